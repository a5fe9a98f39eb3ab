// ApplyCFrom(Image, CForm[, ...]) -> the colours of Image converted by the colour form.
// Image: an N x 3 or N x 4 double colour map, an N x 1 column of samples, or an
// M x N x 3 (or 4) image of uint8, uint16, single or double. CForm: a cform struct as
// MakeCFrom writes it. Inputs 3 to 5 are accepted and ignored. The result's class is
// the form's output type of the input class (uint8 input of a form ending in XYZ gives
// uint16); its shape:
//   colour map N x 3,4         N x C (a list-input form of one input channel reads
//                              the map column by column as 3N or 4N gray samples)
//   column N x 1               N x 1 x C, or N x C for a list-input form
//   image M x N x 3,4          M x N x C
// with C the form's output channels. An input without elements gives the empty
// result of that class and shape once the struct is read.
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

// Copies ZORARU's column-major data into the planes of a planar (or one-channel) array.
template <class T>
void ApplyCFormCopyIn(const void* data, ArrayN& a) {
    const T* src = static_cast<const T*>(data);
    Array2dT<T> view;
    view.Assign(a);
    const int planes = GetChannelPlanesNum(a.GetChannelType());
    for (int p = 0; p < planes; ++p) {
        Array2dT<T> plane;
        view.GetChannel(p, plane);
        const Size2d<int> size = plane.GetRoiSize();
        for (int y = 0; y < size.height; ++y) {
            std::memcpy(plane.GetRowData(y), src, sizeof(T) * size.width);
            src += size.width;
        }
    }
}

template <class T>
void ApplyCFormCopyOut(const ArrayN& a, void* data) {
    T* dst = static_cast<T*>(data);
    Array2dT<T> view;
    view.Assign(a);
    const int planes = GetChannelPlanesNum(a.GetChannelType());
    for (int p = 0; p < planes; ++p) {
        Array2dT<T> plane;
        view.GetChannel(p, plane);
        const Size2d<int> size = plane.GetRoiSize();
        for (int y = 0; y < size.height; ++y) {
            std::memcpy(dst, plane.GetRowData(y), sizeof(T) * size.width);
            dst += size.width;
        }
    }
}

void ApplyCFormCopy(const ArrayN& a, void* data, bool in, ArrayN* target) {
    switch (a.GetDataType()) {
        case ipp8u: in ? ApplyCFormCopyIn<unsigned char>(data, *target) : ApplyCFormCopyOut<unsigned char>(a, data); return;
        case ipp16u: in ? ApplyCFormCopyIn<unsigned short>(data, *target) : ApplyCFormCopyOut<unsigned short>(a, data); return;
        case ipp32f: in ? ApplyCFormCopyIn<float>(data, *target) : ApplyCFormCopyOut<float>(a, data); return;
        case ipp64f: in ? ApplyCFormCopyIn<double>(data, *target) : ApplyCFormCopyOut<double>(a, data); return;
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
        if (image->GetNumberOfElements() > 0) {
            ArrayN source(inType, Size2d<int>(width, height), Channels2Type(planes, true));
            ApplyCFormCopy(source, image->GetPr(), true, &source);
            ArrayN destination(outType, Size2d<int>(width, height), outLayout);
            form->Apply(source, destination);
            ApplyCFormCopy(destination, result->GetPr(), false, nullptr);
        }
        AssignOutput(outputs, result, 0);
    });
}
