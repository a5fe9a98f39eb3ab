// ImageFuncMex(Func, Image) -> one statistic of the whole image as a double scalar.
// Func ("Entropy", "Std", "Mean", any letter case) comes first; the image may have any
// number of dimensions. "Mean": the mean of all elements (complex for a complex
// image). "Std": the sample standard deviation (divisor n - 1; 0 for one element; for
// a complex image sqrt(s_re^2 + s_im^2)); a double image holding Inf or NaN gives NaN.
// Both give NaN for an image without elements. "Entropy": -sum p log2 p over the 256
// levels of the image (logical: its two values; uint16 x -> round(x / 257), single and
// double x -> round(255 x) limited to 0..255), shares below 2^-23 left out; logical,
// uint8, uint16, single or double, real, non-empty; an image with a zero dimension
// gives NaN.
// Its messages name it "Entropy".
#include <cmath>
#include <limits>
#include <type_traits>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Common/Histogram.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "NIPPI/NIppiStats.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

namespace {

const double kImageFuncNaN = std::numeric_limits<double>::quiet_NaN();
const double kImageFuncEps = 1.1920928955078125e-7;  // 2^-23

const char* kImageFuncNames[] = {"Entropy", "Std", "Mean"};
const int kImageFuncCodes[] = {0, 1, 2};

template <class T>
double ImageFuncMeanOf(const AutoPtr<myArray>& image) {
    Array2dT<T> view;
    GetArray2dT(image, view);
    double mean = 0;
    if constexpr (std::is_same_v<T, signed char>) {
        double deviation = 0;
        CheckIpp(ippiMean_StdDev(view, &mean, &deviation));
    } else if constexpr (std::is_same_v<T, float>) {
        CheckIpp(ippiMean(view, &mean, ippAlgHintNone));
    } else {
        CheckIpp(ippiMean(view, &mean));
    }
    return mean;
}

// The population deviation of the IPP image statistics, made the sample one.
template <class T>
double ImageFuncStdOf(const AutoPtr<myArray>& image, double n) {
    Array2dT<T> view;
    GetArray2dT(image, view);
    double mean = 0, deviation = 0;
    CheckIpp(ippiMean_StdDev(view, &mean, &deviation));
    return deviation * std::sqrt(n / (n - 1));
}

double ImageFuncSampleStd(const VectorNT<double>& values) {
    double deviation = 0;
    CheckIpp(ippiStdDev(values, &deviation));
    return deviation;
}

}  // namespace

// The mean of all elements (the real data of the wrapper).
double ComputeImageMean(const AutoPtr<myArray>& image, const CVector2<int>& dims) {
    (void)dims;
    switch (image->GetIppDataType()) {
        case ipp1u:
        case ipp8u: return ImageFuncMeanOf<unsigned char>(image);
        case ipp8s: return ImageFuncMeanOf<signed char>(image);
        case ipp16u: return ImageFuncMeanOf<unsigned short>(image);
        case ipp16s: return ImageFuncMeanOf<short>(image);
        case ipp32f: return ImageFuncMeanOf<float>(image);
        case ipp64f: return ImageFuncMeanOf<double>(image);
        default: {
            Array2dT<double> copy(Size2d<int>(image->GetM(), image->GetN()), C1);
            ConvertMyArray(image, copy, false);
            double mean = 0;
            CheckIpp(ippiMean(copy, &mean));
            return mean;
        }
    }
}

// The sample standard deviation of all n elements (n >= 2).
double ComputeImageStd(const AutoPtr<myArray>& image, const CVector2<int>& dims, double n) {
    (void)dims;
    switch (image->GetIppDataType()) {
        case ipp1u:
        case ipp8u: return ImageFuncStdOf<unsigned char>(image, n);
        case ipp8s: return ImageFuncStdOf<signed char>(image, n);
        case ipp16u: return ImageFuncStdOf<unsigned short>(image, n);
        case ipp32f: return ImageFuncStdOf<float>(image, n);
        case ipp64f: {
            VectorNT<double> values;
            GetVectorNT(image, values);
            double total = 0;
            for (int i = 0; i < values.GetLength(); ++i) total += values.GetData()[i];
            if (!std::isfinite(total)) return kImageFuncNaN;
            return ImageFuncSampleStd(values);
        }
        default: {
            VectorNT<double> values(image->GetNumberOfElements());
            ConvertMyArray(image, values, false);
            return ImageFuncSampleStd(values);
        }
    }
}

namespace {

double ImageFuncEntropy(const AutoPtr<myArray>& image) {
    AutoPtr<myA> checked(image);
    CheckArgument(checked, UINT8Types() | csLogical | csUint16 | csSingle | csDouble, atNonEmpty | atReal | atImage,
                  "Image", 1, nullptr);
    const int n = image->GetNumberOfElements();
    if (n == 0) return kImageFuncNaN;  // one zero dimension: no shares to take
    const IppDataType type = image->GetIppDataType();
    double E = 0;
    if (type == ipp1u) {
        Array2dT<unsigned char> view;
        GetArray2dT(image, view);
        VectorNT<double> counts(2);
        HistogramLogical(view, counts);
        double p0 = counts.GetData()[0] / n, p1 = counts.GetData()[1] / n;
        if (p0 < kImageFuncEps) p0 = 1;
        if (p1 < kImageFuncEps) p1 = 1;
        E = (p1 * std::log(p1) + p0 * std::log(p0)) * 1.4426950408889634;
        return -E;
    }
    Array2dT<unsigned char> bytes;
    if (type == ipp8u) {
        GetArray2dT(image, bytes);
    } else {
        bytes.Init(Size2d<int>(n, 1), C1);
        ConvertMyArray(image, bytes);
    }
    VectorNT<double> counts(256), levels;
    Histogram(bytes, counts, levels, false);
    const double share = 1.0 / n;
    for (int k = 0; k < 256; ++k) {
        double p = counts.GetData()[k] * share;
        if (p < kImageFuncEps) p = 1;
        E += std::log(p) * p;
    }
    E = E / 0.6931471805599453;
    return -E;
}

}  // namespace

extern "C" void ImageFuncMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("Entropy", nlhs, 1, 1, nrhs, 1, 2, 1);
        MexArgs args(2);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        ArgumentTable table(2);
        table.names[0] = "Func";
        table.classes[0] = csChar;
        table.attributes[0] = atImage | atVector;
        table.strings[0].strings = kImageFuncNames;
        table.strings[0].values = kImageFuncCodes;
        table.strings[0].count = 3;
        table.names[1] = "Image";
        table.classes[1] = csNumericArray | csLogical;
        table.attributes[1] = atImage;
        CheckArguments(args, table, -1);
        int code = -1;
        GetValue(AutoPtr<myArray>(args[0]), code, 0);
        AutoPtr<myArray> image(args[1]);

        double re = kImageFuncNaN, im = 0;
        bool complexResult = false;
        const int n = image->GetNumberOfElements();
        CVector2<int> dims;
        GetMyDims(image, dims);
        switch (code) {
            case 2:
                if (n > 0) {
                    re = ComputeImageMean(image, dims);
                    if (image->IsComplex()) {
                        im = ComputeImageMean(GetMyCArray(prhs[1]), dims);
                        complexResult = true;
                    }
                }
                break;
            case 1:
                if (n == 1) {
                    re = 0;
                } else if (n > 1) {
                    re = ComputeImageStd(image, dims, n);
                    if (image->IsComplex()) {
                        const double sIm = ComputeImageStd(GetMyCArray(prhs[1]), dims, n);
                        re = std::sqrt(re * re + sIm * sIm);
                    }
                }
                break;
            case 0: re = ImageFuncEntropy(image); break;
            default: Fail("Illegal value");
        }
        AutoPtr<myArray> result = CreateMyVector(1, MyType(mtDouble), complexResult);
        AssignOutput(outputs, result, 0);
        static_cast<double*>(result->GetPr())[0] = re;
        if (complexResult) static_cast<double*>(result->GetPi())[0] = im;
    });
}
