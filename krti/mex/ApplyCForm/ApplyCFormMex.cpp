// ApplyCFormMex(Image, CForm[, ...]) -> the colours of Image converted by the colour form.
// Image: an N x 3 or N x 4 double colour map, an N x 1 column of samples, or an
// M x N x 3 (or 4) image of uint8, uint16, single or double. CForm: a cform struct as
// MakeCFormMex writes it. Inputs 3 to 5 are accepted and ignored. The result's class is
// the form's output type of the input class (uint8 input of a form ending in XYZ gives
// uint16); its shape:
//   colour map N x 3,4         N x C (a list-input form of one input channel reads
//                              the map column by column as 3N or 4N gray samples)
//   column N x 1               N x 1 x C, or N x C for a list-input form
//   image M x N x 3,4          M x N x C
// with C the form's output channels. An input without elements gives the empty
// result of that class and shape once the struct is read.
// Its messages name it "ApplyCFrom".
#include <algorithm>
#include <cstring>

#include "ApplyCForm/CForm.h"
#include "ApplyCForm/CFormMex.h"
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/CreateMyNdArray.h"

namespace {

// Every form converts each pixel on its own, so the samples are taken in runs of at most
// this many pixels: every plane of the input seen as one line, a run of each plane copied
// into a small planar array, converted, and copied into the result. The working arrays
// then stay in the cache and come from the ordinary heap.
const int kApplyCFormRun = 1 << 16;

template <class T>
void ApplyCFormRunIn(const void* data, std::size_t planeLength, std::size_t first, ArrayN& a) {
    const T* src = static_cast<const T*>(data);
    Array2dT<T> view;
    view.Assign(a);
    const int planes = GetChannelPlanesNum(a.GetChannelType());
    for (int p = 0; p < planes; ++p) {
        Array2dT<T> plane;
        view.GetChannel(p, plane);
        std::memcpy(plane.GetRowData(0), src + p * planeLength + first, sizeof(T) * plane.GetRoiSize().width);
    }
}

template <class T>
void ApplyCFormRunOut(const ArrayN& a, void* data, std::size_t planeLength, std::size_t first) {
    T* dst = static_cast<T*>(data);
    Array2dT<T> view;
    view.Assign(a);
    const int planes = GetChannelPlanesNum(a.GetChannelType());
    for (int p = 0; p < planes; ++p) {
        Array2dT<T> plane;
        view.GetChannel(p, plane);
        std::memcpy(dst + p * planeLength + first, plane.GetRowData(0), sizeof(T) * plane.GetRoiSize().width);
    }
}

template <class T>
void ApplyCFormCopyRun(ArrayN& a, void* data, std::size_t planeLength, std::size_t first, bool in) {
    if (in)
        ApplyCFormRunIn<T>(data, planeLength, first, a);
    else
        ApplyCFormRunOut<T>(a, data, planeLength, first);
}

void ApplyCFormCopy(ArrayN& a, void* data, std::size_t planeLength, std::size_t first, bool in) {
    switch (a.GetDataType()) {
        case ipp8u: ApplyCFormCopyRun<unsigned char>(a, data, planeLength, first, in); return;
        case ipp16u: ApplyCFormCopyRun<unsigned short>(a, data, planeLength, first, in); return;
        case ipp32f: ApplyCFormCopyRun<float>(a, data, planeLength, first, in); return;
        case ipp64f: ApplyCFormCopyRun<double>(a, data, planeLength, first, in); return;
        default: Fail("Unsupported type");
    }
}

bool ApplyCFormServedType(IppDataType t) { return t == ipp8u || t == ipp16u || t == ipp32f || t == ipp64f; }

}  // namespace

void CheckApplyCFormArguments(MexArgs& args) {
    ArgumentTable table(3);
    table.names[0] = "Image";
    table.classes[0] = csNumericArray;
    table.attributes[0] = atImage | atReal | at3d;
    table.names[1] = "CForm";
    table.classes[1] = csStruct;
    table.attributes[1] = atVector;
    table.names[2] = "";
    CheckArguments(args, table, 0);
}

extern "C" void ApplyCFormMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("ApplyCFrom", nlhs, 1, 1, nrhs, 2, 5, 1);
        MexArgs args(3);
        for (int i = 0; i < nrhs && i < 3; ++i) args[i] = GetMyA(prhs[i]);
        CheckApplyCFormArguments(args);
        AutoPtr<myArray> image(args[0]);
        AutoPtr<myStructArray> cform(args[1]);
        args[0] = AutoPtr<myA>();
        args[1] = AutoPtr<myA>();

        // The input's shape: colour map, column or image.
        CVector2<int> dims;
        GetMyDims(image, dims);
        Require(dims.GetSize() <= 3, "Expecting planes image");
        const int rows = dims[0], columns = dims[1];
        bool colorMap = false, column = false;
        if (dims.GetSize() == 2) {
            if (columns == 1) {
                column = true;
            } else {
                Require(columns == 3 || columns == 4,
                        "First input can be a color map (size is N x 3,4) or color image (size is N x M x 3,4)");
                Require(image->GetIppDataType() == ipp64f, "Colormap must be of type double");
                colorMap = true;
            }
        }
        Require(IsCFormStruct(cform, 1), "Second input argument is not a valid CForm");
        const std::string encoding = CFormText(cform->GetField(0, 3));
        CheckStringArgument(encoding.c_str(), GetEncodingNames(), GetEncodingCodes(), GetEncodingCount(),
                            "ApplyCForm", "", -1);
        AutoPtr<CForm> form;
        ParseCForm(form, cform, 0);

        const bool list = form->IsListInput();
        const int numIn = form->GetNumInChannels();
        const int numOut = form->GetNumOutChannels();
        const eChannelsType outLayout = Channels2Type(numOut, true);
        int width = 0, height = 1, planes = 1;
        CVector2<int> outDims;
        if (colorMap) {
            if (list && numIn == 1) {
                width = rows * columns;
            } else {
                width = rows;
                planes = columns;
            }
            outDims.Resize(2);
            outDims[0] = width;
            outDims[1] = numOut;
        } else if (column) {
            width = rows;
            outDims.Resize(list ? 2 : 3);
            outDims[0] = rows;
            outDims[1] = list ? numOut : 1;
            if (!list) outDims[2] = numOut;
        } else {
            width = rows;
            height = columns;
            planes = dims[2];
            Require(planes == 1 || planes == 3 || planes == 4, "Illegal dimension value");
            outDims.Resize(3);
            outDims[0] = rows;
            outDims[1] = columns;
            outDims[2] = numOut;
        }
        const IppDataType inType = image->GetIppDataType();
        const IppDataType outType = form->GetOutputType(inType);
        Require(ApplyCFormServedType(inType) && ApplyCFormServedType(outType), "Unsupported type");
        AutoPtr<myArray> result = CreateMyNdArray(outDims, MyType(outType), false);
        const std::size_t planeLength = static_cast<std::size_t>(width) * height;
        for (std::size_t first = 0; first < planeLength; first += kApplyCFormRun) {
            const int n = static_cast<int>(std::min<std::size_t>(kApplyCFormRun, planeLength - first));
            ArrayN source(inType, Size2d<int>(n, 1), Channels2Type(planes, true));
            ApplyCFormCopy(source, image->GetPr(), planeLength, first, true);
            ArrayN destination(outType, Size2d<int>(n, 1), outLayout);
            form->Apply(source, destination);
            ApplyCFormCopy(destination, result->GetPr(), planeLength, first, false);
        }
        AssignOutput(outputs, result, 0);
    });
}
