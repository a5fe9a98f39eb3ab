// ImageEncoderMex(Image, ColorSpace, OutType) -> Image in the samples of OutType
// Image: an N x 3 colour map (each column one plane) or an N x M x 3 image of uint8,
// uint16, single or double. ColorSpace: "XYZ", "Lab" or "Luv" (any case). OutType:
// "uint8", "uint16", "single" or "double" (any case). The samples are decoded,
// encoded, re-encoded or copied plane by plane with the colour space's integer
// encoding (see NCT/EncodeImage.h); the output has the input's shape. An image without
// elements (0 x 3, N x 0 x 3) gives an empty output of the asked class.
// Its messages name it "EnocodeColor".
#include <EncodeImage.h>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

namespace {
const char* kImageEncoderSpaces[] = {"XYZ", "Lab", "Luv"};
const int kImageEncoderSpaceCodes[] = {3, 1, 2};
const char* kImageEncoderTypes[] = {"uint8", "uint16", "single", "double"};
const int kImageEncoderTypeCodes[] = {mtUint8, mtUint16, mtSingle, mtDouble};
}  // namespace

void CheckImageEncoderArguments(MexArgs& args) {
    ArgumentTable table(3);
    table.names[0] = "Image";
    table.classes[0] = csUint8 | csUint16 | csInt16 | csSingle | csDouble;
    table.attributes[0] = atImage | atReal | at3d | atNonEmpty;
    table.names[1] = "ColorSpace";
    table.classes[1] = csChar;
    table.attributes[1] = atNonEmpty | atVector;
    table.strings[1].strings = kImageEncoderSpaces;
    table.strings[1].values = kImageEncoderSpaceCodes;
    table.strings[1].count = 3;
    table.names[2] = "OutType";
    table.classes[2] = csChar;
    table.attributes[2] = atNonEmpty | atVector;
    table.strings[2].strings = kImageEncoderTypes;
    table.strings[2].values = kImageEncoderTypeCodes;
    table.strings[2].count = 4;
    CheckArguments(args, table, 0);
}

template <class Tin, class Tout>
void RunImageEncoder(ArrayNT<Tin>& image, AutoPtr<myArray>& output, CVector2<int>& reshape, int code,
                     bool colorMap) {
    ArrayNT<Tout> out;
    GetArrayNT(output, out);
    if (colorMap) out.Reshape(reshape);
    Array2dT<Tin> i1, i2, i3;
    Array2dT<Tout> o1, o2, o3;
    image.GetPlane(0, i1);
    image.GetPlane(1, i2);
    image.GetPlane(2, i3);
    out.GetPlane(0, o1);
    out.GetPlane(1, o2);
    out.GetPlane(2, o3);
    CEncodeImage<Tin, Tout> operation(i1, i2, i3, o1, o2, o3, code);
}

namespace {
template <class Tin>
void ImageEncoderDispatchOut(const AutoPtr<myArray>& imageArg, AutoPtr<myArray>& output, CVector2<int>& reshape,
                             int code, bool colorMap) {
    ArrayNT<Tin> image;
    GetArrayNT(imageArg, image);
    if (colorMap) image.Reshape(reshape);
    switch (output->GetIppDataType()) {
        case ipp8u: RunImageEncoder<Tin, unsigned char>(image, output, reshape, code, colorMap); return;
        case ipp16u: RunImageEncoder<Tin, unsigned short>(image, output, reshape, code, colorMap); return;
        case ipp32f: RunImageEncoder<Tin, float>(image, output, reshape, code, colorMap); return;
        case ipp64f: RunImageEncoder<Tin, double>(image, output, reshape, code, colorMap); return;
        default: Fail("unsupported encoding operation");
    }
}
}  // namespace

extern "C" void ImageEncoderMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("EnocodeColor", nlhs, 1, 1, nrhs, 1, 3, 0);

        MexArgs args(3);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        CheckImageEncoderArguments(args);
        AutoPtr<myArray> image(args[0]);
        AutoPtr<myArray> spaceArg(args[1]);
        AutoPtr<myArray> typeArg(args[2]);

        CVector2<int> dims;
        GetMyDims(image, dims);
        CVector2<int> reshape(3);
        bool colorMap = false;
        if (dims.GetSize() == 2) {
            Require(image->GetN() == 3,
                    "First input can be a color map (size is N x 3) or color image (size is N x M x 3)");
            reshape[0] = dims[0];
            reshape[1] = 1;
            reshape[2] = dims[1];
            colorMap = true;
        } else {
            Require(dims.GetSize() == 3, "The number of image planes should be 3");
            Require(dims[2] == 3, "number of planes should be 3");
        }
        int code = 0, outType = 0;
        GetValue(spaceArg, code, 0);
        GetValue(typeArg, outType, 0);

        AutoPtr<myArray> output = CreateMyNdArray(dims, MyType(outType), false);
        AssignOutput(outputs, output, 0);
        const IppDataType inType = image->GetIppDataType();
        Require(inType == ipp8u || inType == ipp16u || inType == ipp32f || inType == ipp64f, "unsupported type");
        // Nothing to convert in an image without elements (0 x 3, N x 0 x 3).
        if (image->GetNumberOfElements() == 0) return;
        switch (inType) {
            case ipp8u: ImageEncoderDispatchOut<unsigned char>(image, output, reshape, code, colorMap); return;
            case ipp16u: ImageEncoderDispatchOut<unsigned short>(image, output, reshape, code, colorMap); return;
            case ipp32f: ImageEncoderDispatchOut<float>(image, output, reshape, code, colorMap); return;
            default: ImageEncoderDispatchOut<double>(image, output, reshape, code, colorMap); return;
        }
    });
}
