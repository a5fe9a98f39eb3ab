// Accumulation of one-channel images (AbsDiff, AddProduct, AddSquare), the signal
// AddProductC, and the two-pass mean and deviation of a run of doubles.
#include <cmath>

#include "ipp_internal.h"

namespace krt::ipp {
namespace {

// Checks of a two-source, one-destination region function.
inline IppStatus CheckRegion3(const void* a, int aStep, const void* b, int bStep, const void* d,
                              int dStep, IppiSize roi) {
    // The first failing test decides the status: a null pointer is reported before a bad size, and
    // a bad size before a bad step.
    if (a == nullptr || b == nullptr || d == nullptr) return ippStsNullPtrErr;
    if (roi.width <= 0 || roi.height <= 0) return ippStsSizeErr;
    // Steps must be positive, so images laid out bottom up with a negative step are refused.
    if (aStep <= 0 || bStep <= 0 || dStep <= 0) return ippStsStepErr;
    return ippStsNoErr;
}

// d = op(a, b) for every pixel of the region.
template <class T, class Op>
IppStatus Binary(const T* a, int aStep, const T* b, int bStep, T* d, int dStep, IppiSize roi, Op op) {
    // On a failed check the destination stays untouched.
    const IppStatus st = CheckRegion3(a, aStep, b, bStep, d, dStep, roi);
    if (st != ippStsNoErr) return st;
    for (int y = 0; y < roi.height; ++y) {
        const T* ra = Row(a, aStep, y);
        const T* rb = Row(b, bStep, y);
        T* rd = Row(d, dStep, y);
        // The op also gets the old destination pixel, so one loop serves both overwriting and
        // accumulating ops. Each pixel is read before it is written, so d may be the same image as
        // a or b with the same step.
        for (int x = 0; x < roi.width; ++x) rd[x] = op(ra[x], rb[x], rd[x]);
    }
    return ippStsNoErr;
}

struct AbsDiffOp {
    template <class T>
    T operator()(T a, T b, T) const {
        // Subtracting the smaller from the larger keeps unsigned pixels from wrapping: 3 and 10
        // give 10 - 3 = 7. The cast undoes the promotion to int for the narrow types.
        return a > b ? static_cast<T>(a - b) : static_cast<T>(b - a);
    }
};
struct AddProductOp {
    float operator()(float a, float b, float d) const {
        // The product is rounded to float before the sum; fusing both into one rounding could
        // change the last bit.
        const float p = a * b;
        return d + p;
    }
};

template <class T>
IppStatus AbsDiff(const T* a, int aStep, const T* b, int bStep, T* d, int dStep, IppiSize roi) {
    return Binary(a, aStep, b, bStep, d, dStep, roi, AbsDiffOp());
}

}  // namespace
}  // namespace krt::ipp

// S becomes part of the exported name and T is the pixel type; extern "C" keeps that name
// unmangled.
#define KRT_DEF_ABSDIFF(S, T)                                                                     \
    extern "C" IppStatus ippiAbsDiff_##S##_C1R(const T* pSrc1, int src1Step, const T* pSrc2,      \
                                               int src2Step, T* pDst, int dstStep,                \
                                               IppiSize roiSize) {                                \
        return krt::ipp::AbsDiff<T>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize);   \
    }
KRT_DEF_ABSDIFF(8u, Ipp8u)
KRT_DEF_ABSDIFF(16u, Ipp16u)
KRT_DEF_ABSDIFF(32f, Ipp32f)
#undef KRT_DEF_ABSDIFF

extern "C" IppStatus ippiAddProduct_32f_C1IR(const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2,
                                             int src2Step, Ipp32f* pSrcDst, int srcDstStep,
                                             IppiSize roiSize) {
    return krt::ipp::Binary(pSrc1, src1Step, pSrc2, src2Step, pSrcDst, srcDstStep, roiSize,
                            krt::ipp::AddProductOp());
}

extern "C" IppStatus ippiAddSquare_32f_C1IR(const Ipp32f* pSrc, int srcStep, Ipp32f* pSrcDst,
                                            int srcDstStep, IppiSize roiSize) {
    // The source stands in for both factors, so a pixel of 3 over an accumulator of 10 gives 10 +
    // 3 * 3 = 19.
    return krt::ipp::Binary(pSrc, srcStep, pSrc, srcStep, pSrcDst, srcDstStep, roiSize,
                            krt::ipp::AddProductOp());
}

extern "C" IppStatus ippsAddProductC_32f(const Ipp32f* pSrc, const Ipp32f val, Ipp32f* pSrcDst,
                                         int len) {
    const IppStatus st = krt::ipp::CheckRun(pSrc, pSrcDst, len);
    if (st != ippStsNoErr) return st;
    for (int i = 0; i < len; ++i) {
        const float p = pSrc[i] * val;
        pSrcDst[i] = pSrcDst[i] + p;
    }
    return ippStsNoErr;
}

extern "C" IppStatus ippsMeanStdDev_64f(const Ipp64f* pSrc, int len, Ipp64f* pMean,
                                        Ipp64f* pStdDev) {
    if (pSrc == nullptr || pMean == nullptr || pStdDev == nullptr) return ippStsNullPtrErr;
    // An empty run has no mean; refusing it also keeps the division by len defined.
    if (len <= 0) return ippStsSizeErr;
    double sum = 0.0;
    for (int i = 0; i < len; ++i) sum += pSrc[i];
    const double mean = sum / len;
    // The second pass needs the finished mean. For 1, 2, 3, 4 the mean is 2.5 and ss is 5, so the
    // deviation is sqrt(5 / 3), about 1.29; the divisor is len - 1, hence the separate result of 0
    // for a single sample.
    double ss = 0.0;
    for (int i = 0; i < len; ++i) {
        const double d = pSrc[i] - mean;
        ss += d * d;
    }
    *pMean = mean;
    *pStdDev = len > 1 ? std::sqrt(ss / (len - 1)) : 0.0;
    return ippStsNoErr;
}
