// Image comparisons into 0/255 masks, and thresholds.
//
// Compare and CompareC write 255 where the relation "first operand op second
// operand" holds and 0 elsewhere; a multi-channel pixel is 255 only when the
// relation holds for every processed channel (AC4: the three colour channels).
// A NaN operand makes every relation false. CompareEqualEpsC marks
// |src - value| <= eps. Thresholds replace values beyond the threshold (strictly
// below for ippCmpLess, strictly above for ippCmpGreater) with the threshold or
// a given value; NaN elements never compare, so they stay. Relations outside
// IppCmpOp, and threshold relations other than ippCmpLess and ippCmpGreater,
// give ippStsNotSupportedModeErr after the pointer, size and step checks;
// LTValGTVal refuses thresholdLT > thresholdGT with ippStsThresholdErr.
#include "arith_kernels.h"
#include "ippi_compare.h"

namespace krt::ipp {
namespace {

struct Lt {
    template <class T>
    bool operator()(T a, T b) const { return a < b; }
};
struct Le {
    template <class T>
    bool operator()(T a, T b) const { return a <= b; }
};
struct Eq {
    template <class T>
    bool operator()(T a, T b) const { return a == b; }
};
struct Ge {
    template <class T>
    bool operator()(T a, T b) const { return a >= b; }
};
struct Gt {
    template <class T>
    bool operator()(T a, T b) const { return a > b; }
};

// Calls run(relation) with the functor of op; false for an unknown op.
template <class Run>
bool WithRelation(IppCmpOp op, Run run) {
    switch (static_cast<int>(op)) {
        case ippCmpLess: run(Lt()); return true;
        case ippCmpLessEq: run(Le()); return true;
        case ippCmpEq: run(Eq()); return true;
        case ippCmpGreaterEq: run(Ge()); return true;
        case ippCmpGreater: run(Gt()); return true;
        default: return false;
    }
}

// Mask of rel over the processed channels of each pixel: against a second image
// (MaskImages) or against one value per channel (MaskValues).
template <int kCh, int kUse, class T, class Rel>
void MaskImages(const T* a, int as, const T* b, int bs, Ipp8u* d, int ds, IppiSize roi, Rel rel) {
    for (int y = 0; y < roi.height; ++y) {
        const T* ra = Row(a, as, y);
        const T* rb = Row(b, bs, y);
        Ipp8u* rd = Row(d, ds, y);
        for (int x = 0; x < roi.width; ++x) {
            bool all = true;
            for (int c = 0; c < kUse; ++c) all &= rel(ra[x * kCh + c], rb[x * kCh + c]);
            rd[x] = all ? Ipp8u(255) : Ipp8u(0);
        }
    }
}
template <int kCh, int kUse, class T, class Rel>
void MaskValues(const T* a, int as, const T* v, Ipp8u* d, int ds, IppiSize roi, Rel rel) {
    T val[kCh] = {};
    for (int c = 0; c < kUse; ++c) val[c] = v[c];
    for (int y = 0; y < roi.height; ++y) {
        const T* ra = Row(a, as, y);
        Ipp8u* rd = Row(d, ds, y);
        for (int x = 0; x < roi.width; ++x) {
            bool all = true;
            for (int c = 0; c < kUse; ++c) all &= rel(ra[x * kCh + c], val[c]);
            rd[x] = all ? Ipp8u(255) : Ipp8u(0);
        }
    }
}

template <int kCh, int kUse, class T>
IppStatus Compare(const T* a, int as, const T* b, int bs, Ipp8u* d, int ds, IppiSize roi, IppCmpOp op) {
    const IppStatus st = CheckRegion3(a, as, b, bs, d, ds, roi);
    if (st != ippStsNoErr) return st;
    const bool known = WithRelation(op, [&](auto rel) { MaskImages<kCh, kUse>(a, as, b, bs, d, ds, roi, rel); });
    return known ? ippStsNoErr : ippStsNotSupportedModeErr;
}

template <int kCh, int kUse, class T>
IppStatus CompareC(const T* a, int as, const T* v, Ipp8u* d, int ds, IppiSize roi, IppCmpOp op) {
    if (v == nullptr) return ippStsNullPtrErr;
    const IppStatus st = CheckRegion(a, as, d, ds, roi);
    if (st != ippStsNoErr) return st;
    const bool known = WithRelation(op, [&](auto rel) { MaskValues<kCh, kUse>(a, as, v, d, ds, roi, rel); });
    return known ? ippStsNoErr : ippStsNotSupportedModeErr;
}

// Threshold replacement: elements with x op threshold (op < or >) become value.
template <class T>
IppStatus ThresholdVal(const T* s, int ss, T* d, int ds, IppiSize roi, T thr, T value, IppCmpOp op) {
    const IppStatus st = CheckRegion(s, ss, d, ds, roi);
    if (st != ippStsNoErr) return st;
    if (op == ippCmpLess) {
        Region1<1, 1>(s, ss, d, ds, roi, [thr, value](T x) { return x < thr ? value : x; });
    } else if (op == ippCmpGreater) {
        Region1<1, 1>(s, ss, d, ds, roi, [thr, value](T x) { return x > thr ? value : x; });
    } else {
        return ippStsNotSupportedModeErr;
    }
    return ippStsNoErr;
}

template <class T>
IppStatus LtValGtVal(const T* s, int ss, T* d, int ds, IppiSize roi, T tLt, T vLt, T tGt, T vGt) {
    const IppStatus st = CheckRegion(s, ss, d, ds, roi);
    if (st != ippStsNoErr) return st;
    if (tLt > tGt) return ippStsThresholdErr;
    Region1<1, 1>(s, ss, d, ds, roi, [=](T x) { return x < tLt ? vLt : (x > tGt ? vGt : x); });
    return ippStsNoErr;
}

}  // namespace
}  // namespace krt::ipp

using namespace krt::ipp;

#define KRT_CMP_CH4(X, ...) X(C1, 1, 1, __VA_ARGS__) X(C3, 3, 3, __VA_ARGS__) X(C4, 4, 4, __VA_ARGS__) X(AC4, 4, 3, __VA_ARGS__)

#define KRT_DEF_COMPARE(CH, K, U, S, T)                                                                          \
    extern "C" IppStatus ippiCompare_##S##_##CH##R(const T* pSrc1, int src1Step, const T* pSrc2, int src2Step, \
                                                   Ipp8u* pDst, int dstStep, IppiSize roiSize,               \
                                                   IppCmpOp ippCmpOp) {                                      \
        return Compare<K, U>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize, ippCmpOp);              \
    }
KRT_CMP_CH4(KRT_DEF_COMPARE, 8u, Ipp8u)
KRT_CMP_CH4(KRT_DEF_COMPARE, 16u, Ipp16u)
KRT_CMP_CH4(KRT_DEF_COMPARE, 16s, Ipp16s)
KRT_CMP_CH4(KRT_DEF_COMPARE, 32f, Ipp32f)

#define KRT_DEF_COMPAREC1(S, T)                                                                                \
    extern "C" IppStatus ippiCompareC_##S##_C1R(const T* pSrc, int srcStep, T value, Ipp8u* pDst, int dstStep, \
                                                IppiSize roiSize, IppCmpOp ippCmpOp) {                        \
        return CompareC<1, 1>(pSrc, srcStep, &value, pDst, dstStep, roiSize, ippCmpOp);                        \
    }
KRT_DEF_COMPAREC1(8u, Ipp8u)
KRT_DEF_COMPAREC1(16u, Ipp16u)
KRT_DEF_COMPAREC1(16s, Ipp16s)
KRT_DEF_COMPAREC1(32f, Ipp32f)

extern "C" IppStatus ippiCompareC_16u_C3R(const Ipp16u* pSrc, int srcStep, const Ipp16u value[3], Ipp8u* pDst,
                                          int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp) {
    return CompareC<3, 3>(pSrc, srcStep, value, pDst, dstStep, roiSize, ippCmpOp);
}
extern "C" IppStatus ippiCompareC_16u_C4R(const Ipp16u* pSrc, int srcStep, const Ipp16u value[4], Ipp8u* pDst,
                                          int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp) {
    return CompareC<4, 4>(pSrc, srcStep, value, pDst, dstStep, roiSize, ippCmpOp);
}
extern "C" IppStatus ippiCompareC_16u_AC4R(const Ipp16u* pSrc, int srcStep, const Ipp16u value[3], Ipp8u* pDst,
                                           int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp) {
    return CompareC<4, 3>(pSrc, srcStep, value, pDst, dstStep, roiSize, ippCmpOp);
}

extern "C" IppStatus ippiCompareEqualEpsC_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f value, Ipp8u* pDst,
                                                  int dstStep, IppiSize roiSize, Ipp32f eps) {
    const IppStatus st = CheckRegion(pSrc, srcStep, pDst, dstStep, roiSize);
    if (st != ippStsNoErr) return st;
    Region1<1, 1>(pSrc, srcStep, pDst, dstStep, roiSize,
                  [value, eps](Ipp32f x) { return std::fabs(x - value) <= eps ? Ipp8u(255) : Ipp8u(0); });
    return ippStsNoErr;
}

// Threshold to the threshold itself.
#define KRT_DEF_THRESHOLD(S, T)                                                                               \
    extern "C" IppStatus ippiThreshold_##S##_C1IR(T* pSrcDst, int srcDstStep, IppiSize roiSize, T threshold, \
                                                  IppCmpOp ippCmpOp) {                                       \
        return ThresholdVal<T>(pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize, threshold, threshold,       \
                               ippCmpOp);                                                                    \
    }
KRT_DEF_THRESHOLD(8u, Ipp8u)
KRT_DEF_THRESHOLD(32f, Ipp32f)

#define KRT_DEF_THRESHOLD_VAL(S, T)                                                                           \
    extern "C" IppStatus ippiThreshold_Val_##S##_C1R(const T* pSrc, int srcStep, T* pDst, int dstStep,        \
                                                     IppiSize roiSize, T threshold, T value, IppCmpOp ippCmpOp) { \
        return ThresholdVal<T>(pSrc, srcStep, pDst, dstStep, roiSize, threshold, value, ippCmpOp);            \
    }                                                                                                         \
    extern "C" IppStatus ippiThreshold_Val_##S##_C1IR(T* pSrcDst, int srcDstStep, IppiSize roiSize,          \
                                                      T threshold, T value, IppCmpOp ippCmpOp) {              \
        return ThresholdVal<T>(pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize, threshold, value, ippCmpOp); \
    }
KRT_DEF_THRESHOLD_VAL(8u, Ipp8u)
KRT_DEF_THRESHOLD_VAL(16u, Ipp16u)
KRT_DEF_THRESHOLD_VAL(32f, Ipp32f)

extern "C" IppStatus ippiThreshold_LTValGTVal_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                                      IppiSize roiSize, Ipp32f thresholdLT, Ipp32f valueLT,
                                                      Ipp32f thresholdGT, Ipp32f valueGT) {
    return LtValGtVal(pSrc, srcStep, pDst, dstStep, roiSize, thresholdLT, valueLT, thresholdGT, valueGT);
}
extern "C" IppStatus ippiThreshold_LTValGTVal_32f_C1IR(Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize,
                                                       Ipp32f thresholdLT, Ipp32f valueLT, Ipp32f thresholdGT,
                                                       Ipp32f valueGT) {
    return LtValGtVal(static_cast<const Ipp32f*>(pSrcDst), srcDstStep, pSrcDst, srcDstStep, roiSize, thresholdLT,
                      valueLT, thresholdGT, valueGT);
}
