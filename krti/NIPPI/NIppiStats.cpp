// Sums, means, deviations and norms over the IPP layer. One template per operation;
// the overloads below only name the IPP functions of their element type.
#include "NIPPI/NIppiStats.h"

#include <algorithm>
#include <cstdint>

#include "NIPPI/NIppiConventions.h"

namespace {

using namespace nippi;

// Refuses every pair but one channel with one channel.
void RequireC1(eChannelsPairType pair, const char* message) { Require(pair == C1R, message); }

// Region sum through an IPP image function; an array without elements sums to 0.
template <class T, class Fn, class... Hint>
IppStatus SumImage(const Array2dT<T>& src, double* sum, Fn fn, Hint... hint) {
    // The test looks at the element count before In is called, so an empty array yields 0 without
    // reaching IPP and without any demand on its ROI or layout.
    if (src.GetLength() == 0) {
        *sum = 0.0;
        // An empty array counts as success, so a caller cannot tell from the status whether 0 came
        // from dark pixels or from no pixels.
        return ippStsNoErr;
    }
    // In turns the array into the pointer, row step and size that IPP expects. No layout test is
    // made here, and the C1R functions passed in read one sample per pixel, so callers must bring
    // one-channel images.
    const ImageArg<const T> s = In(src);
    // The hint pack expands to nothing for the unsigned char sum and to one IppHintAlgorithm for
    // the float sum, which lets one template fit both IPP signatures.
    return fn(s.data, s.step, s.size, sum, hint...);
}

// Double region sum: the rows' signal sums added up.
IppStatus SumDouble(const Array2dT<double>& src, double* sum) {
    *sum = 0.0;
    // The return stands before PairOf, so an empty array passes whatever its layout; the sum has
    // already been set to 0.
    if (src.GetLength() == 0) return ippStsNoErr;
    // RowSamples receives the layout pair and refuses anything but one channel, so n is the number
    // of doubles to add in a ROI row.
    const int n = RowSamples(PairOf(src), src);
    const ImageArg<const double> s = In(src);
    // The loop runs over ROI rows because the signal function knows no row step: one call across
    // the whole image would also add the bytes between the end of one row and the start of the
    // next.
    return ForRows(s.size.height, [&](int y) {
        double row = 0.0;
        // ippsSum_64f overwrites its output, so each row gets its own variable and is then added
        // to the running total. Passing sum directly would leave just the last row's result.
        const IppStatus st = ippsSum_64f(s.Row(y), n, &row);
        *sum += row;
        // The row's status goes back to ForRows, which merges the statuses into the one that
        // SumDouble returns.
        return st;
    });
}

// Int region sum, exact: every row is added in 64 bits (a 32-bit row sum would
// saturate long before a double total loses precision).
IppStatus SumInt(const Array2dT<int>& src, double* sum) {
    *sum = 0.0;
    // As in SumDouble, emptiness is settled before the layout is examined.
    if (src.GetLength() == 0) return ippStsNoErr;
    const int n = RowSamples(PairOf(src), src);
    const ImageArg<const int> s = In(src);
    // The total stays an integer until the end, so no rounding happens per row; the single
    // conversion to double can round only when the magnitude exceeds 2^53.
    std::int64_t total = 0;
    for (int y = 0; y < s.size.height; ++y) {
        const int* row = s.Row(y);
        std::int64_t rowSum = 0;
        // Each int is widened before it is added. Two pixels of 2,000,000,000 give 4,000,000,000,
        // which a 32-bit sum could not hold. A whole row cannot overflow either: fewer than 2^31
        // samples of magnitude up to 2^31 stay below 2^62.
        for (int x = 0; x < n; ++x) rowSum += row[x];
        total += rowSum;
    }
    *sum = static_cast<double>(total);
    // No IPP call takes part in the int sum, so there is no other status to report.
    return ippStsNoErr;
}

// One value per ROI row into out[y]; the vector must hold exactly one per row.
template <class V, class RowFn>
IppStatus PerRow(const Array2dT<float>& src, VectorNT<V>& out, const char* message, RowFn rowFn) {
    // This check protects the writes below, which index the vector by row number: a ROI of 480
    // rows needs exactly 480 elements. It comes before the layout test, so a wrong length is
    // reported first.
    Require(src.roiHeight == out.GetLength(), message);
    const int n = RowSamples(PairOf(src), src);
    const ImageArg<const float> s = In(src);
    V* values = out.GetData();
    // Row y writes through values + y and touches no other element. The row function gets the
    // whole ImageArg, not just a row pointer, because one of the callers also needs the step.
    return ForRows(s.size.height, [&](int y) { return rowFn(s, y, n, values + y); });
}

// Mean and deviation come from a single IPP pass. Fn is deduced from the function passed in, so an
// overload for another element type needs only its C1R function.
template <class T, class Fn>
IppStatus MeanStdDev(const Array2dT<T>& src, double* mean, double* stdDev, Fn fn) {
    RequireC1(PairOf(src), "Illegal channel type");
    const ImageArg<const T> s = In(src);
    return fn(s.data, s.step, s.size, mean, stdDev);
}

// The norm code: 0 L2, 1 L1, 2 infinity.
template <class L2, class L1, class Inf>
IppStatus ByNormCode(int normCode, L2&& l2, L1&& l1, Inf&& inf) {
    // The three branches are callables, not results, so exactly one IPP function runs, and none
    // runs for an unknown code. For pixels 3 and -4, code 0 gives 5, code 1 gives 7 and code 2
    // gives 4.
    switch (normCode) {
        case 0: return l2();
        case 1: return l1();
        case 2: return inf();
        // IllegalInput must not come back, since no return follows it in this branch.
        default: IllegalInput();
    }
}

// Signature shared by the integer norms, which take no hint. The float L2 and L1 functions have an
// extra hint parameter and do not fit it, so the float overload calls ByNormCode itself.
template <class T>
using NormFn = IppStatus (*)(const T*, int, IppiSize, Ipp64f*);
// Each source has its own row step, but there is one size for both, so the two ROIs must agree
// before such a function is called.
template <class T>
using NormDiffFn = IppStatus (*)(const T*, int, const T*, int, IppiSize, Ipp64f*);

// Only the chosen function touches value; an illegal code leaves it as it was. The layout is not
// tested in this template, so one-channel input is a precondition.
template <class T>
IppStatus Norm(const Array2dT<T>& src, double* value, int normCode, NormFn<T> l2, NormFn<T> l1, NormFn<T> inf) {
    const ImageArg<const T> s = In(src);
    // call only wraps a function for later use. The inner lambda copies fn because fn is a
    // parameter of the outer one and is gone when ByNormCode runs; s and value may be held by
    // reference since they outlive the call.
    auto call = [&](NormFn<T> fn) { return [&, fn] { return fn(s.data, s.step, s.size, value); }; };
    return ByNormCode(normCode, call(l2), call(l1), call(inf));
}

// CheckSizes has to come first: a.size is handed to IPP for both images, and a smaller second
// image would be read past its ROI.
template <class T>
IppStatus NormDiff(const Array2dT<T>& src1, const Array2dT<T>& src2, double* value, int normCode,
                   NormDiffFn<T> l2, NormDiffFn<T> l1, NormDiffFn<T> inf) {
    CheckSizes(src1, src2, "Src1, Src2");
    const ImageArg<const T> a = In(src1), b = In(src2);
    auto call = [&](NormDiffFn<T> fn) { return [&, fn] { return fn(a.data, a.step, b.data, b.step, a.size, value); }; };
    return ByNormCode(normCode, call(l2), call(l1), call(inf));
}

// The size check serves the same purpose as in NormDiff, as the first image's size stands for
// both. The index comes back as float, not double.
template <class T, class Fn>
IppStatus QualityIndex(const Array2dT<T>& src1, const Array2dT<T>& src2, float* quality, Fn fn) {
    CheckSizes(src1, src2, "Src1, Src2");
    const ImageArg<const T> a = In(src1), b = In(src2);
    return fn(a.data, a.step, b.data, b.step, a.size, quality);
}

// An integral image one pixel wider and higher than its source.
bool IntegralSize(const ArrayN& src, const ArrayN& integral) {
    // The extra row and column hold the starting values of the running sums, so a 640 x 480 source
    // needs a 641 x 481 integral.
    return integral.roiWidth == src.roiWidth + 1 && integral.roiHeight == src.roiHeight + 1;
}

}  // namespace

IppStatus ippiSum(const Array2dT<unsigned char>& src, double* sum) { return SumImage(src, sum, ippiSum_8u_C1R); }
IppStatus ippiSum(const Array2dT<int>& src, double* sum) { return SumInt(src, sum); }
// Only the float sum exposes a hint, which lets the caller choose between speed and accuracy
// inside IPP.
IppStatus ippiSum(const Array2dT<float>& src, double* sum, IppHintAlgorithm hint) {
    return SumImage(src, sum, ippiSum_32f_C1R, hint);
}
IppStatus ippiSum(const Array2dT<double>& src, double* sum) { return SumDouble(src, sum); }

// The row total is produced as a float by the signal function, so long rows carry float precision;
// the overload with a double vector avoids that.
IppStatus ippiSumRows(const Array2dT<float>& src, VectorNT<float>& sums) {
    return PerRow(src, sums, "Sizes mismatch", [](const ImageArg<const float>& s, int y, int n, float* out) {
        return ippsSum_32f(s.Row(y), n, out, ippAlgHintNone);
    });
}
IppStatus ippiSumRows(const Array2dT<float>& src, VectorNT<double>& sums) {
    // The image sum is used here because it delivers a double from float pixels. Each row is
    // passed as a region n wide and 1 high, so the step never leads to another row.
    return PerRow(src, sums, "Sizes mismatch", [](const ImageArg<const float>& s, int y, int n, double* out) {
        return ippiSum_32f_C1R(s.Row(y), s.step, IppiSize{n, 1}, out, ippAlgHintNone);
    });
}

IppStatus ippiMean(const Array2dT<unsigned char>& src, double* mean) {
    // The failure text differs from the one MeanStdDev uses for the same condition; callers that
    // compare messages depend on the difference.
    RequireC1(PairOf(src), "Illegal input value");
    const ImageArg<const unsigned char> s = In(src);
    return ippiMean_8u_C1R(s.data, s.step, s.size, mean);
}
IppStatus ippiMean(const Array2dT<short>& src, double* mean) {
    const ImageArg<const short> s = In(src);
    return ippiMean_16s_C1R(s.data, s.step, s.size, mean);
}
IppStatus ippiMean(const Array2dT<unsigned short>& src, double* mean) {
    const ImageArg<const unsigned short> s = In(src);
    return ippiMean_16u_C1R(s.data, s.step, s.size, mean);
}
IppStatus ippiMean(const Array2dT<float>& src, double* mean, IppHintAlgorithm hint) {
    const ImageArg<const float> s = In(src);
    return ippiMean_32f_C1R(s.data, s.step, s.size, mean, hint);
}
// The mean is written even when the row loop reports an error, so the status must be looked at
// before the value is used. An empty image gives 0 / max(1, 0) = 0 instead of a division by zero;
// six pixels summing to 12 give 2.
IppStatus ippiMean(const Array2dT<double>& src, double* mean) {
    double sum = 0.0;
    const IppStatus st = SumDouble(src, &sum);
    *mean = sum / std::max(1.0, static_cast<double>(src.GetNumRoiEl()));
    return st;
}

IppStatus ippiMeanRows(const Array2dT<float>& src, VectorNT<float>& means, IppHintAlgorithm hint) {
    // The hint is captured by value and applies to every row; the rest of the row handling is that
    // of PerRow.
    return PerRow(src, means, "Sizes mismatch, Src,Mean", [hint](const ImageArg<const float>& s, int y, int n, float* out) {
        return ippsMean_32f(s.Row(y), n, out, hint);
    });
}

IppStatus ippiMean_StdDev(const Array2dT<unsigned char>& src, double* mean, double* stdDev) {
    return MeanStdDev(src, mean, stdDev, ippiMean_StdDev_8u_C1R);
}
IppStatus ippiMean_StdDev(const Array2dT<signed char>& src, double* mean, double* stdDev) {
    return MeanStdDev(src, mean, stdDev, ippiMean_StdDev_8s_C1R);
}
IppStatus ippiMean_StdDev(const Array2dT<unsigned short>& src, double* mean, double* stdDev) {
    return MeanStdDev(src, mean, stdDev, ippiMean_StdDev_16u_C1R);
}
IppStatus ippiMean_StdDev(const Array2dT<float>& src, double* mean, double* stdDev) {
    return MeanStdDev(src, mean, stdDev, ippiMean_StdDev_32f_C1R);
}

// The divisor is n - 1, unlike the population deviation of ippiMean_StdDev: the elements 1 and 3
// give about 1.414 here, where the population form would give 1.
IppStatus ippiStdDev(const VectorNT<double>& src, double* stdDev) {
    RequireC1(PairOf(src), "Illegal channel type");
    return ippsStdDev_64f(src.GetData(), src.GetLength(), stdDev);
}

IppStatus ippiNorm(const Array2dT<unsigned char>& src, double* value, int normCode) {
    return Norm<Ipp8u>(src, value, normCode, ippiNorm_L2_8u_C1R, ippiNorm_L1_8u_C1R, ippiNorm_Inf_8u_C1R);
}
IppStatus ippiNorm(const Array2dT<short>& src, double* value, int normCode) {
    return Norm<Ipp16s>(src, value, normCode, ippiNorm_L2_16s_C1R, ippiNorm_L1_16s_C1R, ippiNorm_Inf_16s_C1R);
}
IppStatus ippiNorm(const Array2dT<unsigned short>& src, double* value, int normCode) {
    return Norm<Ipp16u>(src, value, normCode, ippiNorm_L2_16u_C1R, ippiNorm_L1_16u_C1R, ippiNorm_Inf_16u_C1R);
}
// The hint reaches L2 and L1 only. The infinity norm just looks for the largest magnitude, and its
// IPP function has no hint parameter, so the argument has no effect for code 2.
IppStatus ippiNorm(const Array2dT<float>& src, double* value, IppHintAlgorithm hint, int normCode) {
    const ImageArg<const float> s = In(src);
    return ByNormCode(
        normCode, [&] { return ippiNorm_L2_32f_C1R(s.data, s.step, s.size, value, hint); },
        [&] { return ippiNorm_L1_32f_C1R(s.data, s.step, s.size, value, hint); },
        [&] { return ippiNorm_Inf_32f_C1R(s.data, s.step, s.size, value); });
}
// A vector is one contiguous run for the signal functions, so a pointer and a length are enough
// and no step is passed.
IppStatus ippiNorm(const VectorNT<double>& src, double* value, int normCode) {
    const double* p = src.GetData();
    const int n = src.GetLength();
    return ByNormCode(
        normCode, [&] { return ippsNorm_L2_64f(p, n, value); }, [&] { return ippsNorm_L1_64f(p, n, value); },
        [&] { return ippsNorm_Inf_64f(p, n, value); });
}

IppStatus ippiNormDiff(const Array2dT<unsigned char>& src1, const Array2dT<unsigned char>& src2, double* value,
                       int normCode) {
    return NormDiff<Ipp8u>(src1, src2, value, normCode, ippiNormDiff_L2_8u_C1R, ippiNormDiff_L1_8u_C1R,
                           ippiNormDiff_Inf_8u_C1R);
}
IppStatus ippiNormDiff(const Array2dT<short>& src1, const Array2dT<short>& src2, double* value, int normCode) {
    return NormDiff<Ipp16s>(src1, src2, value, normCode, ippiNormDiff_L2_16s_C1R, ippiNormDiff_L1_16s_C1R,
                            ippiNormDiff_Inf_16s_C1R);
}
IppStatus ippiNormDiff(const Array2dT<unsigned short>& src1, const Array2dT<unsigned short>& src2, double* value,
                       int normCode) {
    return NormDiff<Ipp16u>(src1, src2, value, normCode, ippiNormDiff_L2_16u_C1R, ippiNormDiff_L1_16u_C1R,
                            ippiNormDiff_Inf_16u_C1R);
}
IppStatus ippiNormDiff(const Array2dT<float>& src1, const Array2dT<float>& src2, double* value,
                       IppHintAlgorithm hint, int normCode) {
    // Needed for the same reason as in NormDiff, which this overload bypasses because of the hint.
    CheckSizes(src1, src2, "Src1, Src2");
    const ImageArg<const float> a = In(src1), b = In(src2);
    return ByNormCode(
        normCode, [&] { return ippiNormDiff_L2_32f_C1R(a.data, a.step, b.data, b.step, a.size, value, hint); },
        [&] { return ippiNormDiff_L1_32f_C1R(a.data, a.step, b.data, b.step, a.size, value, hint); },
        [&] { return ippiNormDiff_Inf_32f_C1R(a.data, a.step, b.data, b.step, a.size, value); });
}
IppStatus ippiNormDiff(const VectorNT<double>& src1, const VectorNT<double>& src2, double* value, int normCode) {
    // n is taken from src1 alone, so unequal lengths would make IPP read beyond the shorter
    // vector. With {1, 5} and {4, 1} the differences are -3 and 4: L2 gives 5, L1 gives 7,
    // infinity gives 4.
    Require(src1.GetLength() == src2.GetLength(), "Sizes mismatch: Src1, Src2");
    const double* a = src1.GetData();
    const double* b = src2.GetData();
    const int n = src1.GetLength();
    return ByNormCode(
        normCode, [&] { return ippsNormDiff_L2_64f(a, b, n, value); },
        [&] { return ippsNormDiff_L1_64f(a, b, n, value); }, [&] { return ippsNormDiff_Inf_64f(a, b, n, value); });
}

IppStatus ippiQualityIndex(const Array2dT<unsigned char>& src1, const Array2dT<unsigned char>& src2,
                           float* quality) {
    return QualityIndex(src1, src2, quality, ippiQualityIndex_8u32f_C1R);
}
IppStatus ippiQualityIndex(const Array2dT<unsigned short>& src1, const Array2dT<unsigned short>& src2,
                           float* quality) {
    return QualityIndex(src1, src2, quality, ippiQualityIndex_16u32f_C1R);
}
IppStatus ippiQualityIndex(const Array2dT<float>& src1, const Array2dT<float>& src2, float* quality) {
    return QualityIndex(src1, src2, quality, ippiQualityIndex_32f_C1R);
}

IppStatus ippiSqrIntegral(const Array2dT<unsigned char>& src, Array2dT<float>& integral, Array2dT<double>& intSqr,
                          float val, double valSqr) {
    // Both outputs are checked before any pointer is taken, because IPP is told only the source
    // size and writes one more row and column than that.
    Require(IntegralSize(src, integral), "Sizes mismatch: Src, Int");
    Require(IntegralSize(src, intSqr), "Sizes mismatch: Src, IntSqr");
    RequireC1(PairOf(src, integral), "Illegal input value");
    const ImageArg<const unsigned char> s = In(src);
    const ImageArg<float> i = Out(integral);
    const ImageArg<double> q = Out(intSqr);
    // s.size is the source's size, not that of the integrals. Passing an integral's size would
    // make IPP read and write one row and column too many.
    return ippiSqrIntegral_8u32f64f_C1R(s.data, s.step, i.data, i.step, q.data, q.step, s.size, val, valSqr);
}

IppStatus ippiRectStdDev(const Array2dT<float>& src, const Array2dT<double>& sqr, Array2dT<float>& dst,
                         IppiRect rect) {
    CheckSizes(src, sqr, "Src, Sqr");
    // Widened to 64 bits so that the additions cannot wrap and let a huge rectangle pass. A
    // destination 100 wide with a rectangle of width 7 at x = 1 needs a source at least 108 wide.
    const std::int64_t needW = static_cast<std::int64_t>(dst.roiWidth) + rect.width + rect.x;
    const std::int64_t needH = static_cast<std::int64_t>(dst.roiHeight) + rect.height + rect.y;
    // Testing src is enough for both inputs, since CheckSizes has already made sqr the same size.
    Require(src.roiWidth >= needW && src.roiHeight >= needH, "Sizes mismatch: Src, Dst");
    RequireC1(PairOf(src, dst), "Illegal input value");
    const ImageArg<const float> s = In(src);
    const ImageArg<const double> q = In(sqr);
    const ImageArg<float> d = Out(dst);
    // The destination's size sets how many rectangle positions are computed; the inputs are larger
    // by at least the rectangle's extent and offset.
    return ippiRectStdDev_32f_C1R(s.data, s.step, q.data, q.step, d.data, d.step, d.size, rect);
}
