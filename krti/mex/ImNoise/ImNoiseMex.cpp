// ImNoiseMex(Image, NoiseType, ...) -> Image with noise, in its class and dimensions
//   'gaussian' [Mean = 0, Std = 0.1 x range]   additive Gaussian, clamped
//   'localvar' Var                             Gaussian of per-element variance
//                                              (Var in class units squared), clamped
//   'poisson'                                  Poisson counts of the values (single
//                                              and double: of the values x 1e12)
//   'saltnpepper', 'salt & pepper' [Density = 0.05]  Density / 2 zeros and ones each
//   'Speckle' [Intensity = 0.04]               times 1 + uniform noise of that variance
//   'uniform' [Low = 0, High = 0.2 x range]    additive uniform, clamped
// Mean, Std, Low and High are in the image's class units (range: 1 for logical,
// single and double, 255 for 8-bit, 65535 for 16-bit classes). Noise types match in
// any letter case. The seed of each call comes from the processor clock.
// Its messages name it "ImNoise", "ImNoise - Local Variance", "ImNoise - Poisson",
// "ImNoise - Salt & Pepper", "ImNoise - Speckle" or "ImNoise - Uniform" (by operation).
#include <cstdint>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "IppUtils.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "NIPPI/NIppiArithC.h"
#include "NIPPI/NIppiCompare.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "ipp.h"
#include "mex/ImNoise/ImNoise.h"

namespace {

enum eNoiseType { ntGaussian = 0, ntLocalVar = 1, ntPoisson = 2, ntSaltPepper = 3, ntSpeckle = 4, ntUniform = 5 };

const char* kNoiseNames[] = {"gaussian", "localvar", "poisson", "saltnpepper", "salt & pepper", "Speckle", "uniform"};
const int kNoiseCodes[] = {ntGaussian, ntLocalVar, ntPoisson, ntSaltPepper, ntSaltPepper, ntSpeckle, ntUniform};

const int kNoiseScalar = atReal | atScalar | atNonEmpty;
const int kNoiseNonNegativeScalar = kNoiseScalar | atNonNegative;

// The mode's parameters: arguments 3 and 4 with their names, attributes and defaults.
void NoiseCheckParameters(MexArgs& params, const char* name3, int attributes3, double default3,
                          const char* name4 = nullptr, int attributes4 = 0, double default4 = 0) {
    ArgumentTable table(2);
    table.names[0] = name3;
    table.classes[0] = csNumericArray;
    table.attributes[0] = attributes3;
    table.defaults[0] = SimpleArray(default3);
    if (name4 != nullptr) {
        table.names[1] = name4;
        table.classes[1] = csNumericArray;
        table.attributes[1] = attributes4;
        table.defaults[1] = SimpleArray(default4);
    }
    CheckArguments(params, table, 2);
}

double NoiseParameter(MexArgs& params, int slot) {
    AutoPtr<myArray> value(params[slot]);
    double v = 0;
    GetValue(value, v, 0);
    return v;
}

// The image as single-precision values in [0, 1] with its own dimensions.
Array2dT<float> NoiseScaledCopy(const AutoPtr<myArray>& image, const CVector2<int>& dims) {
    Array2dT<float> work;
    work.Init(dims);
    ConvertMyArray(image, work, true);
    return work;
}

void NoiseClamp(Array2dT<float>& work) {
    Exception::VerifyIPP(ippiThreshold_LTValGTVal(work, 0.0f, 0.0f, 1.0f, 1.0f), __FILE__, __LINE__);
}

}  // namespace

void CheckImNoiseArguments(MexArgs& args) {
    ArgumentTable table(2);
    table.names[0] = "Image";
    table.classes[0] = csNumericArray | csLogical | UINT8Types();
    table.attributes[0] = atReal | at3d;
    table.names[1] = "NoiseType";
    table.classes[1] = csChar;
    table.attributes[1] = atReal | atVector | atNonEmpty;
    table.strings[1].strings = kNoiseNames;
    table.strings[1].values = kNoiseCodes;
    table.strings[1].count = 7;
    CheckArguments(args, table, 0);
}

extern "C" void ImNoiseMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("ImNoise", nlhs, 1, 1, nrhs, 2, 4, 0);

        MexArgs args(2);
        for (int i = 0; i < 2; ++i) args[i] = GetMyA(prhs[i]);
        CheckImNoiseArguments(args);
        AutoPtr<myArray> image(args[0]);
        AutoPtr<myArray> noiseType(args[1]);
        args[0].Reset();
        args[1].Reset();

        MexArgs params(2);
        for (int i = 2; i < nrhs; ++i) {
            GetMyArray(prhs[i]);  // numeric, logical or char arrays only
            params[i - 2] = GetMyA(prhs[i]);
        }

        unsigned int seed = static_cast<unsigned int>(ippGetCpuClocks() & 0xFFFFu);
        int mode = -1;
        GetValue(noiseType, mode, 0);

        CVector2<int> dims;
        GetMyDims(image, dims);
        const IppDataType type = image->GetIppDataType();
        AutoPtr<myArray> output = CreateMyNdArray(dims, MyType(type), false);
        AssignOutput(outputs, output, 0);
        if (image->GetNumberOfElements() == 0) return;

        const double range = GetRangeMaxType(type) - GetRangeMinType(type);
        switch (mode) {
            case ntGaussian: {
                NoiseCheckParameters(params, "Mean", kNoiseScalar, 0.0, "Std", kNoiseNonNegativeScalar, 0.1 * range);
                const double mean = NoiseParameter(params, 0);
                const double deviation = NoiseParameter(params, 1);
                Array2dT<float> work = NoiseScaledCopy(image, dims);
                AddGaussianNoise(&seed, work, static_cast<float>(mean / range), static_cast<float>(deviation / range));
                NoiseClamp(work);
                ConvertToMyArray(work, output, true);
                return;
            }
            case ntLocalVar: {
                CheckArgsCount("ImNoise - Local Variance", nlhs, 1, 1, nrhs, 3, 3, 0);
                ArgumentTable table(2);  // the count check leaves the second slot empty
                table.names[0] = "Var";
                table.classes[0] = csNumericArray;
                table.attributes[0] = atReal | at3d | atNonEmpty | atNonNegative;
                CheckArguments(params, table, 2);
                AutoPtr<myArray> var(params[0]);
                Array2dT<float> work = NoiseScaledCopy(image, dims);
                CVector2<int> varDims;
                GetMyDims(var, varDims);
                Exception::Verify(varDims == dims, "Size of local variance array must be the same as the size of the image.",
                                  __FILE__, __LINE__, 0);
                Array2dT<float> variance;
                variance.Init(dims);
                ConvertMyArray(var, variance, false);
                // Var is in class units squared, like Std squared: it is divided by
                // the square of the range.
                if (range != 1.0)
                    Exception::VerifyIPP(ippiMulC(variance, static_cast<float>(1.0 / (range * range))), __FILE__,
                                         __LINE__);
                AddLocalVarNoise(&seed, work, variance);
                NoiseClamp(work);
                ConvertToMyArray(work, output, true);
                return;
            }
            case ntPoisson: {
                CheckArgsCount("ImNoise - Poisson", nlhs, 1, 1, nrhs, 2, 2, 0);
                VectorNT<float> counts(image->GetNumberOfElements());
                ConvertMyArray(image, counts, false);
                const bool floating = type == ipp32f || type == ipp64f;
                if (floating) Exception::VerifyIPP(ippiMulC(counts, 1.0e12f), __FILE__, __LINE__);
                PoissonNoise(&seed, counts);
                if (floating) Exception::VerifyIPP(ippiMulC(counts, 1.0e-12f), __FILE__, __LINE__);
                ConvertToMyArray(counts, output, false);
                return;
            }
            case ntSaltPepper: {
                CheckArgsCount("ImNoise - Salt & Pepper", nlhs, 1, 1, nrhs, 2, 3, 0);
                NoiseCheckParameters(params, "Density", kNoiseNonNegativeScalar, 0.05);
                const double density = NoiseParameter(params, 0);
                Array2dT<float> work = NoiseScaledCopy(image, dims);
                SaltPepperNoise(&seed, work, static_cast<float>(density));
                ConvertToMyArray(work, output, true);
                return;
            }
            case ntSpeckle: {
                CheckArgsCount("ImNoise - Speckle", nlhs, 1, 1, nrhs, 2, 3, 0);
                NoiseCheckParameters(params, "Intensity", kNoiseNonNegativeScalar, 0.04);
                const double intensity = NoiseParameter(params, 0);
                Array2dT<float> work = NoiseScaledCopy(image, dims);
                SpeckleNoise(&seed, work, static_cast<float>(intensity));
                ConvertToMyArray(work, output, true);
                return;
            }
            case ntUniform: {
                CheckArgsCount("ImNoise - Uniform", nlhs, 1, 1, nrhs, 2, 4, 0);
                NoiseCheckParameters(params, "Low", kNoiseScalar, 0.0, "High", kNoiseNonNegativeScalar, 0.2 * range);
                const double low = NoiseParameter(params, 0);
                const double high = NoiseParameter(params, 1);
                Array2dT<float> work = NoiseScaledCopy(image, dims);
                Exception::Verify(low <= high, "Low value must be <= High value", __FILE__, __LINE__, 0);
                AddUniformNoise(&seed, work, static_cast<float>(low / range), static_cast<float>(high / range));
                NoiseClamp(work);
                ConvertToMyArray(work, output, true);
                return;
            }
            default: Exception::Verify(false, "unsupported mode", __FILE__, __LINE__, 0);
        }
    });
}
