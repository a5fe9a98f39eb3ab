// Image statistics over a one-channel region: sum, mean, mean with population
// standard deviation, norms, quality index, squared integrals, rectangle
// standard deviations. Integer regions are summed exactly in 64 (or 128) bits;
// floating-point regions in double, row by row with the lane kernels of
// stats_common.h.
#include <cmath>
#include <cstring>

#include "stats_common.h"

namespace krt::ipp {
namespace {

using stats::CheckSrc;

// The order of tests decides which status wins when several arguments are bad: a null b first,
// then whatever CheckSrc finds in a, aStep, roi or out, and bStep last. Callers write their result
// only after ippStsNoErr, so a failed call leaves the output as it was.
inline IppStatus CheckTwo(const void* a, int aStep, const void* b, int bStep, IppiSize roi,
                          const void* out) {
    // A null b has to be refused here, because NormOf takes a null b as a request for the norm of
    // a alone and would return a plausible number for a difference.
    if (b == nullptr) return ippStsNullPtrErr;
    const IppStatus st = CheckSrc(a, aStep, roi, out);
    if (st != ippStsNoErr) return st;
    return bStep <= 0 ? ippStsStepErr : ippStsNoErr;
}

// Adds one row total at a time in the accumulator type stats::SumAcc chooses for T; the conversion
// to double is left to the callers. There is no argument check here, so pointers, step and region
// must be validated first.
template <class T>
stats::SumAcc<T> SumImage(const T* src, int step, IppiSize roi) {
    stats::SumAcc<T> s = 0;
    // Rows are found through the step, which counts bytes, and exactly roi.width elements are read
    // from each, so padding at the end of a row never enters the sum.
    for (int y = 0; y < roi.height; ++y) s += stats::SumRun(Row(src, step, y), roi.width);
    return s;
}

// The cast comes before the product so that it is formed in double: 50000 x 50000 is 2.5e9, which
// does not fit a 32-bit int.
inline double Count(IppiSize roi) { return static_cast<double>(roi.width) * roi.height; }

// For integer types the total is rounded at most once, in the final conversion to double, so
// results up to 2^53 in magnitude are exact.
template <class T>
IppStatus Sum(const T* src, int step, IppiSize roi, Ipp64f* sum) {
    const IppStatus st = CheckSrc(src, step, roi, sum);
    if (st != ippStsNoErr) return st;
    *sum = static_cast<double>(SumImage(src, step, roi));
    return ippStsNoErr;
}

template <class T>
IppStatus Mean(const T* src, int step, IppiSize roi, Ipp64f* mean) {
    // The division below needs at least one pixel, and this check is the only guard ahead of it.
    const IppStatus st = CheckSrc(src, step, roi, mean);
    if (st != ippStsNoErr) return st;
    *mean = static_cast<double>(SumImage(src, step, roi)) / Count(roi);
    return ippStsNoErr;
}

// Mean and population deviation. Integer regions: exact sums of values and
// squares, variance = (n sum x^2 - (sum x)^2) / n^2 from an exact 128-bit
// numerator. Floating point: two passes in double.
template <class T>
IppStatus MeanStdDev(const T* src, int step, IppiSize roi, Ipp64f* mean, Ipp64f* dev) {
    // CheckSrc takes a single output pointer, which is used for mean, so dev is tested separately.
    if (dev == nullptr) return ippStsNullPtrErr;
    const IppStatus st = CheckSrc(src, step, roi, mean);
    if (st != ippStsNoErr) return st;
    const double n = Count(roi);
    if constexpr (std::is_integral_v<T>) {
        // The region totals need more than 64 bits once multiplied by the pixel count: a 4096 x
        // 4096 region of 65535s has a sum of squares near 2^56, and n times that is near 2^80.
        __int128 s = 0, q = 0;
        for (int y = 0; y < roi.height; ++y) {
            const T* r = Row(src, step, y);
            // Row totals fit in 64 bits, which keeps 128-bit arithmetic out of the inner loop. A
            // 16-bit value squares to less than 2^32, so rq could take 2^32 of them, more than an
            // int width can reach.
            std::int64_t rs = 0;
            std::uint64_t rq = 0;
            for (int x = 0; x < roi.width; ++x) {
                // Widening comes before the multiplication, since 65535 * 65535 would overflow the
                // int that a 16-bit value promotes to.
                const std::int64_t v = r[x];
                rs += v;
                rq += static_cast<std::uint64_t>(v * v);
            }
            s += rs;
            q += rq;
        }
        const __int128 count = static_cast<__int128>(roi.width) * roi.height;
        // Pixels 1, 2, 3, 4 give s = 10, q = 30 and num = 4 * 30 - 100 = 20, so the deviation is
        // sqrt(20 / 4 / 4) = 1.118. Subtracting before any rounding keeps small variances on
        // bright regions, where two rounded terms would nearly cancel.
        const __int128 num = count * q - s * s;  // >= 0, exact
        *mean = static_cast<double>(s) / n;
        *dev = std::sqrt(static_cast<double>(num) / n / n);
    } else {
        // The mean must be complete before any deviation is taken, hence the second pass over the
        // source.
        const double m = static_cast<double>(SumImage(src, step, roi)) / n;
        double ss = 0;
        for (int y = 0; y < roi.height; ++y) {
            const T* r = Row(src, step, y);
            // Partial sums are kept per lane and restart on each row. The order of additions is
            // part of the result in floating point, so regrouping them can change the last bits.
            double lane[stats::kLanes] = {};
            int x = 0;
            // With eight lanes and a width of 19, this loop covers pixels 0 to 15 and the tail
            // loop adds the last 3 to lane 0.
            for (; x + stats::kLanes <= roi.width; x += stats::kLanes)
                for (int j = 0; j < stats::kLanes; ++j) {
                    const double d = static_cast<double>(r[x + j]) - m;
                    lane[j] += d * d;
                }
            for (; x < roi.width; ++x) {
                const double d = static_cast<double>(r[x]) - m;
                lane[0] += d * d;
            }
            // The reduction names lanes 0 to 7 explicitly, so it has to be rewritten if
            // stats::kLanes changes.
            ss += ((lane[0] + lane[1]) + (lane[2] + lane[3])) + ((lane[4] + lane[5]) + (lane[6] + lane[7]));
        }
        *mean = m;
        *dev = std::sqrt(ss / n);
    }
    return ippStsNoErr;
}

// The macros near the end paste these enumerator names into the exported function names, so
// renaming one here also means changing the macro arguments, and with them the public symbols.
enum class NormKind { Inf, L1, L2 };

// Only the L2 total needs a final step, the square root. For values 3 and -4 the three kinds give
// 4, 7 and 5.
template <NormKind K, class A>
double Pick(const stats::NormSums<A>& s) {
    if constexpr (K == NormKind::Inf) return static_cast<double>(s.inf);
    else if constexpr (K == NormKind::L1) return static_cast<double>(s.l1);
    else return std::sqrt(static_cast<double>(s.l2));
}

// Norm of the region (b == nullptr) or of the difference a - b.
template <NormKind K, class T>
double NormOf(const T* a, int aStep, const T* b, int bStep, IppiSize roi) {
    if constexpr (std::is_integral_v<T>) {
        // One accumulator spans all rows, so the maximum and both sums cover the whole region
        // before Pick selects one of them.
        stats::NormSums<std::uint64_t> s;
        for (int y = 0; y < roi.height; ++y) {
            const T* ra = Row(a, aStep, y);
            if (b == nullptr) {
                stats::AddNormInt([ra](int i) { return static_cast<std::int64_t>(ra[i]); }, roi.width, s);
            } else {
                const T* rb = Row(b, bStep, y);
                // Both pixels are widened to a signed type before subtracting, so 3 - 5 reaches
                // the kernel as -2 and does not wrap.
                stats::AddNormInt(
                    [ra, rb](int i) { return static_cast<std::int64_t>(ra[i]) - static_cast<std::int64_t>(rb[i]); },
                    roi.width, s);
            }
        }
        return Pick<K>(s);
    } else {
        stats::NormSums<double> s;
        for (int y = 0; y < roi.height; ++y) {
            const T* ra = Row(a, aStep, y);
            if (b == nullptr) {
                stats::AddNormFloat([ra](int i) { return static_cast<double>(ra[i]); }, roi.width, s);
            } else {
                const T* rb = Row(b, bStep, y);
                stats::AddNormFloat(
                    [ra, rb](int i) { return static_cast<double>(ra[i]) - static_cast<double>(rb[i]); },
                    roi.width, s);
            }
        }
        return Pick<K>(s);
    }
}

template <NormKind K, class T>
IppStatus Norm(const T* src, int step, IppiSize roi, Ipp64f* value) {
    // Once this passes, NormOf is called with a null second image; the step of 0 that goes with it
    // is never read.
    const IppStatus st = CheckSrc(src, step, roi, value);
    if (st != ippStsNoErr) return st;
    *value = NormOf<K, T>(src, step, nullptr, 0, roi);
    return ippStsNoErr;
}

template <NormKind K, class T>
IppStatus NormDiff(const T* a, int aStep, const T* b, int bStep, IppiSize roi, Ipp64f* value) {
    const IppStatus st = CheckTwo(a, aStep, b, bStep, roi, value);
    if (st != ippStsNoErr) return st;
    *value = NormOf<K, T>(a, aStep, b, bStep, roi);
    return ippStsNoErr;
}

// Universal quality index, two passes in double.
template <class T>
IppStatus QualityIndex(const T* a, int aStep, const T* b, int bStep, IppiSize roi, Ipp32f* q) {
    const IppStatus st = CheckTwo(a, aStep, b, bStep, roi, q);
    if (st != ippStsNoErr) return st;
    const double n = Count(roi);
    // Both means are needed before the loop below, which gathers deviations from them.
    const double ma = static_cast<double>(SumImage(a, aStep, roi)) / n;
    const double mb = static_cast<double>(SumImage(b, bStep, roi)) / n;
    // These are plain sums, not divided by n. For a = {1, 3} and b = {2, 6} the means are 2 and 4,
    // vab = 4, vaa = 2 and vbb = 8, so the index is 4 * 4 * 2 * 4 / (10 * 20) = 0.64.
    double vab = 0, vaa = 0, vbb = 0;
    bool equal = true;
    for (int y = 0; y < roi.height; ++y) {
        const T* ra = Row(a, aStep, y);
        const T* rb = Row(b, bStep, y);
        for (int x = 0; x < roi.width; ++x) {
            const double da = static_cast<double>(ra[x]) - ma;
            const double db = static_cast<double>(rb[x]) - mb;
            vab += da * db;
            vaa += da * da;
            vbb += db * db;
            // Tracks exact pixel equality, which is used only when the formula has no usable
            // denominator.
            equal = equal && ra[x] == rb[x];
        }
    }
    // Variances and covariance share the divisor, which cancels.
    const double den = (vaa + vbb) * (ma * ma + mb * mb);
    // The denominator is zero when both regions are flat or both means are zero. Two regions
    // filled with 5 then score 1, while one of 5 and one of 7 score 0.
    if (den == 0.0) *q = equal ? 1.0f : 0.0f;
    else *q = static_cast<Ipp32f>(4.0 * vab * ma * mb / den);
    return ippStsNoErr;
}

// Both outputs have one more row and column than roi, so dst and sqr must hold (width + 1) x
// (height + 1) elements. With zero offsets, source rows {1, 2} and {3, 4} give dst rows {0, 0, 0},
// {0, 1, 3}, {0, 4, 10}, and a last sqr row of {0, 10, 30}.
IppStatus SqrIntegral(const Ipp8u* src, int srcStep, Ipp32f* dst, int dstStep, Ipp64f* sqr,
                      int sqrStep, IppiSize roi, Ipp32f val, Ipp64f valSqr) {
    if (src == nullptr || dst == nullptr || sqr == nullptr) return ippStsNullPtrErr;
    if (roi.width <= 0 || roi.height <= 0) return ippStsSizeErr;
    if (srcStep <= 0 || dstStep <= 0 || sqrStep <= 0) return ippStsStepErr;
    const int w = roi.width + 1;
    // Exact running sums of the rows above, per column.
    auto* colSum = static_cast<std::int64_t*>(AlignedAlloc(sizeof(std::int64_t) * w));
    auto* colSqr = static_cast<std::uint64_t*>(AlignedAlloc(sizeof(std::uint64_t) * w));
    // Either allocation may have failed alone, so both pointers are released before returning.
    if (colSum == nullptr || colSqr == nullptr) {
        AlignedFree(colSum);
        AlignedFree(colSqr);
        return ippStsMemAllocErr;
    }
    std::memset(colSum, 0, sizeof(std::int64_t) * w);
    std::memset(colSqr, 0, sizeof(std::uint64_t) * w);
    const double v = val;
    // Row 0 skips the accumulation and writes the cleared totals, which makes it hold just the
    // offsets; output row y takes in source row y - 1.
    for (int y = 0; y <= roi.height; ++y) {
        Ipp32f* d = Row(dst, dstStep, y);
        Ipp64f* q = Row(sqr, sqrStep, y);
        if (y > 0) {
            const Ipp8u* s = Row(src, srcStep, y - 1);
            std::int64_t run = 0;
            std::uint64_t runSq = 0;
            for (int x = 1; x < w; ++x) {
                const std::uint64_t p = s[x - 1];
                run += static_cast<std::int64_t>(p);
                runSq += p * p;
                // run is the sum of this row up to x, and colSum[x] already holds the rows above,
                // so together they give the whole rectangle above and to the left. Column 0 is
                // never added to and stays zero.
                colSum[x] += run;
                colSqr[x] += runSq;
            }
        }
        for (int x = 0; x < w; ++x) {
            // Each element is rounded to float from the exact total, so rounding errors do not
            // build up across the image. A float holds every integer only up to 2^24, which
            // all-255 pixels pass after 65793 of them.
            d[x] = static_cast<Ipp32f>(static_cast<double>(colSum[x]) + v);
            q[x] = static_cast<double>(colSqr[x]) + valSqr;
        }
    }
    AlignedFree(colSum);
    AlignedFree(colSqr);
    return ippStsNoErr;
}

// Reads the kind of tables SqrIntegral writes. Each must supply at least roi.width + rect.x +
// rect.width columns and roi.height + rect.y + rect.height rows; the sizes are not passed in, so
// this rests on the caller.
IppStatus RectStdDev(const Ipp32f* src, int srcStep, const Ipp64f* sqr, int sqrStep, Ipp32f* dst,
                     int dstStep, IppiSize roi, IppiRect rect) {
    if (src == nullptr || sqr == nullptr || dst == nullptr) return ippStsNullPtrErr;
    if (roi.width <= 0 || roi.height <= 0 || rect.width <= 0 || rect.height <= 0 || rect.x < 0 ||
        rect.y < 0)
        return ippStsSizeErr;
    if (srcStep <= 0 || sqrStep <= 0 || dstStep <= 0) return ippStsStepErr;
    const double n = static_cast<double>(rect.width) * rect.height;
    for (int y = 0; y < roi.height; ++y) {
        const Ipp32f* s0 = Row(src, srcStep, y + rect.y);
        const Ipp32f* s1 = Row(src, srcStep, y + rect.y + rect.height);
        const Ipp64f* q0 = Row(sqr, sqrStep, y + rect.y);
        const Ipp64f* q1 = Row(sqr, sqrStep, y + rect.y + rect.height);
        Ipp32f* d = Row(dst, dstStep, y);
        for (int x = 0; x < roi.width; ++x) {
            const int a = x + rect.x, b = a + rect.width;
            // Four corners give the rectangle's sum, and a constant offset in the table cancels.
            // On the 3 x 3 tables in the SqrIntegral example a 2 x 2 rectangle gives sum 10 and sq
            // 30, so var = 30 / 4 - 2.5 * 2.5 = 1.25.
            const double sum = (static_cast<double>(s1[b]) - s1[a]) - (static_cast<double>(s0[b]) - s0[a]);
            const double sq = (q1[b] - q1[a]) - (q0[b] - q0[a]);
            const double mean = sum / n;
            const double var = sq / n - mean * mean;
            // Rounding can push the variance of a flat rectangle slightly below zero; storing 0
            // then avoids the NaN that sqrt would return.
            d[x] = var > 0 ? static_cast<Ipp32f>(std::sqrt(var)) : 0.0f;
        }
    }
    return ippStsNoErr;
}

}  // namespace
}  // namespace krt::ipp

using namespace krt::ipp;

extern "C" IppStatus ippiSum_8u_C1R(const Ipp8u* pSrc, int srcStep, IppiSize roiSize, Ipp64f* pSum) {
    return Sum(pSrc, srcStep, roiSize, pSum);
}
extern "C" IppStatus ippiSum_16u_C1R(const Ipp16u* pSrc, int srcStep, IppiSize roiSize, Ipp64f* pSum) {
    return Sum(pSrc, srcStep, roiSize, pSum);
}
// The hint parameter is unnamed because it has no effect; it is there to match the signature
// callers use.
extern "C" IppStatus ippiSum_32f_C1R(const Ipp32f* pSrc, int srcStep, IppiSize roiSize, Ipp64f* pSum,
                                     IppHintAlgorithm) {
    return Sum(pSrc, srcStep, roiSize, pSum);
}

// S only forms the exported name, while T sets the pointer type from which the Mean template is
// deduced, so the two arguments must be kept in agreement.
#define KRT_DEF_MEAN(S, T)                                                                      \
    extern "C" IppStatus ippiMean_##S##_C1R(const T* pSrc, int srcStep, IppiSize roiSize,       \
                                            Ipp64f* pMean) {                                    \
        return Mean(pSrc, srcStep, roiSize, pMean);                                             \
    }
KRT_DEF_MEAN(8u, Ipp8u)
KRT_DEF_MEAN(16s, Ipp16s)
KRT_DEF_MEAN(16u, Ipp16u)
extern "C" IppStatus ippiMean_32f_C1R(const Ipp32f* pSrc, int srcStep, IppiSize roiSize, Ipp64f* pMean,
                                      IppHintAlgorithm) {
    return Mean(pSrc, srcStep, roiSize, pMean);
}

#define KRT_DEF_MEAN_STDDEV(S, T)                                                               \
    extern "C" IppStatus ippiMean_StdDev_##S##_C1R(const T* pSrc, int srcStep, IppiSize roiSize, \
                                                   Ipp64f* pMean, Ipp64f* pStdDev) {            \
        return MeanStdDev(pSrc, srcStep, roiSize, pMean, pStdDev);                              \
    }
// The integer types take the exact 128-bit branch of MeanStdDev and 32f takes the two-pass one.
KRT_DEF_MEAN_STDDEV(8u, Ipp8u)
KRT_DEF_MEAN_STDDEV(8s, Ipp8s)
KRT_DEF_MEAN_STDDEV(16u, Ipp16u)
KRT_DEF_MEAN_STDDEV(32f, Ipp32f)

#define KRT_DEF_NORM_KIND(K, S, T)                                                              \
    extern "C" IppStatus ippiNorm_##K##_##S##_C1R(const T* pSrc, int srcStep, IppiSize roiSize, \
                                                  Ipp64f* pValue) {                             \
        return Norm<NormKind::K>(pSrc, srcStep, roiSize, pValue);                               \
    }                                                                                           \
    extern "C" IppStatus ippiNormDiff_##K##_##S##_C1R(const T* pSrc1, int src1Step,             \
                                                      const T* pSrc2, int src2Step,             \
                                                      IppiSize roiSize, Ipp64f* pValue) {       \
        return NormDiff<NormKind::K>(pSrc1, src1Step, pSrc2, src2Step, roiSize, pValue);        \
    }
#define KRT_DEF_NORM(S, T) KRT_DEF_NORM_KIND(Inf, S, T) KRT_DEF_NORM_KIND(L1, S, T) KRT_DEF_NORM_KIND(L2, S, T)
KRT_DEF_NORM(8u, Ipp8u)
KRT_DEF_NORM(16s, Ipp16s)
KRT_DEF_NORM(16u, Ipp16u)
KRT_DEF_NORM_KIND(Inf, 32f, Ipp32f)

#define KRT_DEF_NORM_HINT(K)                                                                    \
    extern "C" IppStatus ippiNorm_##K##_32f_C1R(const Ipp32f* pSrc, int srcStep, IppiSize roiSize, \
                                                Ipp64f* pValue, IppHintAlgorithm) {             \
        return Norm<NormKind::K>(pSrc, srcStep, roiSize, pValue);                               \
    }                                                                                           \
    extern "C" IppStatus ippiNormDiff_##K##_32f_C1R(const Ipp32f* pSrc1, int src1Step,          \
                                                    const Ipp32f* pSrc2, int src2Step,          \
                                                    IppiSize roiSize, Ipp64f* pValue,           \
                                                    IppHintAlgorithm) {                         \
        return NormDiff<NormKind::K>(pSrc1, src1Step, pSrc2, src2Step, roiSize, pValue);        \
    }
KRT_DEF_NORM_HINT(L1)
KRT_DEF_NORM_HINT(L2)

#define KRT_DEF_QUALITY(S, T)                                                                   \
    extern "C" IppStatus ippiQualityIndex_##S##_C1R(const T* pSrc1, int src1Step, const T* pSrc2, \
                                                    int src2Step, IppiSize roiSize,             \
                                                    Ipp32f* pQualityIndex) {                    \
        return QualityIndex(pSrc1, src1Step, pSrc2, src2Step, roiSize, pQualityIndex);          \
    }
KRT_DEF_QUALITY(8u32f, Ipp8u)
KRT_DEF_QUALITY(16u32f, Ipp16u)
KRT_DEF_QUALITY(32f, Ipp32f)

extern "C" IppStatus ippiSqrIntegral_8u32f64f_C1R(const Ipp8u* pSrc, int srcStep, Ipp32f* pDst,
                                                  int dstStep, Ipp64f* pSqr, int sqrStep,
                                                  IppiSize roiSize, Ipp32f val, Ipp64f valSqr) {
    return SqrIntegral(pSrc, srcStep, pDst, dstStep, pSqr, sqrStep, roiSize, val, valSqr);
}

extern "C" IppStatus ippiRectStdDev_32f_C1R(const Ipp32f* pSrc, int srcStep, const Ipp64f* pSqr,
                                            int sqrStep, Ipp32f* pDst, int dstStep,
                                            IppiSize roiSize, IppiRect rect) {
    return RectStdDev(pSrc, srcStep, pSqr, sqrStep, pDst, dstStep, roiSize, rect);
}
