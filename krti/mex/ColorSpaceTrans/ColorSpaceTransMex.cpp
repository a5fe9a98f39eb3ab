// ColorSpaceTransMex(ColorSpace, Image[, 'WhitePoint', [x y z]]) -> the converted image.
// ColorSpace (any case): RGB2GRAY, RGB2HSV, HSV2RGB, RGB2HLS, HLS2RGB, RGB2YCbCr,
// YCbCr2RGB, XYZ2Lab, Lab2XYZ, XYZ2Luv, Luv2XYZ, Lab2RGB, RGB2Lab, Lab2Lch, Lch2Lab,
// RGB2XYZ, XYZ2RGB, RGB2Luv, Luv2RGB, XYZ2xyY, xyY2XYZ, RGB2NTSC, NTSC2RGB,
// XYZ2Temprature, RGB2YUV, YUV2RGB (the first input is passed by the host-side
// wrapper, so Image is argument 1). Image: M x N x 3 or an N x 3 colour map of uint8,
// uint16, single, double or char (read as uint8). The result has the input's class
// (single for RGB2NTSC on 8- and 16-bit input) and shape (M x N for RGB2GRAY on an
// image; a colour map keeps N x 3, with three equal columns for RGB2GRAY). The white
// point (default D65) serves the CIE transforms. Their RGB is linear: the sRGB matrix
// without the transfer curve, so a 0.5 grey has L = 76.07; sRGB pictures go through
// MakeCFormMex("srgb2lab") and ApplyCFormMex (L = 53.39).
// Its messages name it "Color Transformation".
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "mex/ColorSpaceTrans/ColorSpaceTrans.h"

namespace {

const char* kColorSpaceTransNames[] = {"RGB2GRAY",  "RGB2HSV",  "HSV2RGB",  "RGB2HLS",  "HLS2RGB",
                                       "RGB2YCbCr", "YCbCr2RGB", "XYZ2Lab", "Lab2XYZ",  "XYZ2Luv",
                                       "Luv2XYZ",   "Lab2RGB",  "RGB2Lab",  "Lab2Lch",  "Lch2Lab",
                                       "RGB2XYZ",   "XYZ2RGB",  "RGB2Luv",  "Luv2RGB",  "XYZ2xyY",
                                       "xyY2XYZ",   "RGB2NTSC", "NTSC2RGB", "XYZ2Temprature", "RGB2YUV",
                                       "YUV2RGB"};
const int kColorSpaceTransCodes[] = {1,  2,  3,  27, 28, 4,  5,  6,  7,  29, 30, 8,  9,
                                     10, 11, 12, 13, 16, 17, 18, 19, 20, 21, 22, 25, 26};

}  // namespace

void CheckColorSpaceTransArguments(MexArgs& args) {
    ArgumentTable table(args.GetSize());
    table.names[0] = "ColorSpace";
    table.classes[0] = csChar;
    table.attributes[0] = atNonEmpty | atVector;
    table.strings[0].strings = kColorSpaceTransNames;
    table.strings[0].values = kColorSpaceTransCodes;
    table.strings[0].count = 26;
    if (args.GetSize() > 1) {
        table.names[1] = "Image";
        table.classes[1] = csUint8 | csUint16 | csSingle | csDouble | csChar;
        table.attributes[1] = atReal | at3d | atImage;
    }
    CheckArguments(args, table, -1);
}

extern "C" void ColorSpaceTransMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("Color Transformation", nlhs, 1, 1, nrhs, 2, 5, 1);
        MexArgs args(nrhs);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        CheckColorSpaceTransArguments(args);
        int code = 0;
        GetValue(AutoPtr<myArray>(args[0]), code, 0);
        AutoPtr<myArray> image(args[1]);
        args[0] = AutoPtr<myA>();
        args[1] = AutoPtr<myA>();
        AutoPtr<myA> wp =
            ParsePropertyValues("WhitePoint", args, AutoPtr<myA>(EmptyArray()), csNumericArray, atVector | atReal | atPositive);

        CVector2<int> dims;
        GetMyDims(image, dims);
        bool colorMap = false;
        int rows = dims[0], columns = dims[1], planes = 3;
        if (dims.GetSize() == 2) {
            Require(columns == 3, "First input can be a color map (size is N x 3) or color image (size is N x M x 3)");
            colorMap = true;
        } else {
            planes = dims[2];
        }
        static const char* allowed[] = {"WhitePoint"};
        CheckStringOption(allowed, 1, args, 0, args.GetSize());
        double white[3] = {0.950455, 1.0, 1.088753};
        if (!wp->IsEmpty()) {
            Require(wp->GetNumberOfElements() == 3, "'WhitePoint' must be followed by [x,y,z] values");
            AutoPtr<myArray> w(wp);
            for (int i = 0; i < 3; ++i) GetValue(w, white[i], i);
        }
        Require(planes == 3, "number of planes should be 3");

        const IppDataType type = image->GetIppDataType();
        const int outPlanes = (code == 1 && !colorMap) ? 1 : 3;
        CVector2<int> outDims(3);
        if (colorMap) {
            outDims[0] = rows;
            outDims[1] = 3;
            outDims[2] = 1;
        } else {
            outDims[0] = rows;
            outDims[1] = columns;
            outDims[2] = outPlanes;
        }
        const bool single = code == 20 && type != ipp64f;
        // Every conversion writes every element of its result (a failed call's outputs are
        // dropped by the host), so the result is not cleared first.
        AutoPtr<myArray> result = CreateMyNdArrayUncleared(outDims, single ? MyType(mtSingle) : MyType(type));
        AssignOutput(outputs, result, 0);
        if (image->GetNumberOfElements() == 0) return;
        switch (type) {
            case ipp8u: ColorSpaceTrans<unsigned char>(image, result, code, white, colorMap); return;
            case ipp16u: ColorSpaceTrans<unsigned short>(image, result, code, white, colorMap); return;
            case ipp32f: ColorSpaceTrans<float>(image, result, code, white, colorMap); return;
            case ipp64f: ColorSpaceTrans<double>(image, result, code, white, colorMap); return;
            default: Fail("Unsupported type");
        }
    });
}
