// ImDitherMex(Image, [DitherMethod], [Levels], [Noise]) -> Image reduced to Levels levels
// Image: uint8, uint16, int16, single or double, real, at most three dimensions; the
// planes of a three-dimensional image are dithered one by one. DitherMethod: "None",
// "FS" (default), "JJN", "Stucki" or "Bayer". Levels (default 2): 2 .. 256 for uint8,
// 2 .. 65535 for uint16 and int16, 2 or more for single and double (whose values are
// clamped to [0, 1] and reduced through 16 bits; the platform refuses more than 65536
// levels). Noise (default 0): a fraction, 0.5 asking for 50 percent, 1 or more for
// 100, NaN for none. The result has Image's class and dimensions.
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "NIPPI/NIppiCompare.h"
#include "TypesConversion/ConvertImage.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "mex/ImDither/ImDither.h"

namespace {

enum eDitherMethod { dmNone = 0, dmFS = 1, dmJJN = 2, dmStucki = 3, dmBayer = 4 };

const char* kDitherNames[] = {"None", "FS", "JJN", "Stucki", "Bayer"};
const int kDitherCodes[] = {dmNone, dmFS, dmJJN, dmStucki, dmBayer};

void DitherCheckLevels(bool inside, const char* message) { Exception::Verify(inside, message, __FILE__, __LINE__, 0); }

// The integer classes in place: views of the image and the output.
template <class T>
void DitherInPlace(const AutoPtr<myArray>& image, const AutoPtr<myArray>& output, const Size2d<int>& planeSize,
                   double noise, int method, int levels, int planes) {
    Array2dT<T> src, dst;
    GetArray2dT(image, src);
    GetArray2dT(output, dst);
    ImDither(src, dst, planeSize, noise, method, levels, planes);
}

// Single and double: a float copy clamped to [0, 1], reduced into 16 bits, written
// back as x / 65535.
template <class T>
void DitherFloating(Array2dT<float>& clamped, const AutoPtr<myArray>& output, const Size2d<int>& planeSize,
                    double noise, int method, int levels, int planes) {
    Array2dT<unsigned short> reduced(Size2d<int>(clamped.roiWidth, clamped.roiHeight), C1);
    ImDither(clamped, reduced, planeSize, noise, method, levels, planes);
    Array2dT<T> dst;
    GetArray2dT(output, dst);
    ConvertImage(reduced, dst);
}

}  // namespace

void CheckImDitherArguments(MexArgs& args) {
    ArgumentTable table(4);
    table.names[0] = "Image";
    table.classes[0] = UINT8Types() | csUint16 | csInt16 | csSingle | csDouble;
    table.attributes[0] = atReal | at3d;
    table.names[1] = "DitherMethod";
    table.classes[1] = csChar;
    table.attributes[1] = atNonEmpty | atVector;
    table.defaults[1] = SimpleArray("FS");
    table.strings[1].strings = kDitherNames;
    table.strings[1].values = kDitherCodes;
    table.strings[1].count = 5;
    table.names[2] = "Levels";
    table.classes[2] = csNumericArray;
    table.attributes[2] = atScalar | atNonNegative | atInteger;
    table.defaults[2] = SimpleArray(2.0);
    table.names[3] = "Noise";
    table.classes[3] = csNumericArray;
    table.attributes[3] = atScalar | atNonNegative;
    table.defaults[3] = SimpleArray(0.0);
    CheckArguments(args, table, 0);
}

extern "C" void ImDitherMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("ImDither", nlhs, 1, 1, nrhs, 1, 4, 0);

        MexArgs args(4);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        CheckImDitherArguments(args);
        AutoPtr<myArray> image(args[0]);
        AutoPtr<myArray> methodArg(args[1]);
        AutoPtr<myArray> levelsArg(args[2]);
        AutoPtr<myArray> noiseArg(args[3]);

        CVector2<int> dims;
        GetMyDims(image, dims);
        const int planes = dims.GetSize() == 3 ? dims[2] : 1;
        const int m = image->GetM();
        const int n = image->GetN();

        int method = -1;
        GetValue(methodArg, method, 0);
        Exception::Verify(method >= dmNone && method <= dmBayer, "Illegal value", __FILE__, __LINE__, 0);
        int levels = 0;
        GetValue(levelsArg, levels, 0);
        double noise = 0;
        GetValue(noiseArg, noise, 0);

        const IppDataType type = image->GetIppDataType();
        AutoPtr<myArray> output = CreateMyNdArray(dims, MyType(type), false);
        AssignOutput(outputs, output, 0);
        if (image->GetNumberOfElements() == 0) return;

        const Size2d<int> planeSize(m, n / planes);
        switch (type) {
            case ipp8u:
                DitherCheckLevels(levels >= 2 && levels <= 256, "Number of levels must be between 2 to 256");
                DitherInPlace<unsigned char>(image, output, planeSize, noise, method, levels, planes);
                return;
            case ipp16u:
                DitherCheckLevels(levels >= 2 && levels <= 65535, "Number of levels must be between 2 to 2^16");
                DitherInPlace<unsigned short>(image, output, planeSize, noise, method, levels, planes);
                return;
            case ipp16s:
                DitherCheckLevels(levels >= 2 && levels <= 65535, "Number of levels must be between 2 to 2^15");
                DitherInPlace<short>(image, output, planeSize, noise, method, levels, planes);
                return;
            case ipp32f: {
                DitherCheckLevels(levels >= 2, "Number of levels must be >= 2 ");
                Array2dT<float> src;
                GetArray2dT(image, src);
                Array2dT<float> clamped(Size2d<int>(m, n), C1);
                Exception::VerifyIPP(ippiThreshold_LTValGTVal(src, clamped, 0.0f, 0.0f, 1.0f, 1.0f), __FILE__,
                                     __LINE__);
                DitherFloating<float>(clamped, output, planeSize, noise, method, levels, planes);
                return;
            }
            case ipp64f: {
                DitherCheckLevels(levels >= 2, "Number of levels must be >= 2 ");
                Array2dT<float> clamped(Size2d<int>(m, n), C1);
                ConvertMyArray(image, clamped, false);
                Exception::VerifyIPP(ippiThreshold_LTValGTVal(clamped, 0.0f, 0.0f, 1.0f, 1.0f), __FILE__, __LINE__);
                DitherFloating<double>(clamped, output, planeSize, noise, method, levels, planes);
                return;
            }
            default: Exception::Verify(false, "Unsupported type", __FILE__, __LINE__, 0);
        }
    });
}
