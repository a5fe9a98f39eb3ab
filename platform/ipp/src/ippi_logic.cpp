// Bitwise image operations: AND, OR, XOR of two images, NOT, XOR with a
// constant, and logical shifts by a constant. Shifts move zeros in; a shift of
// the element's width or more leaves 0.
#include "arith_kernels.h"
#include "ippi_logic.h"

namespace krt::ipp {
namespace {

struct AndOp {
    Ipp8u operator()(Ipp8u a, Ipp8u b) const { return static_cast<Ipp8u>(a & b); }
};
struct OrOp {
    Ipp8u operator()(Ipp8u a, Ipp8u b) const { return static_cast<Ipp8u>(a | b); }
};
struct XorOp {
    Ipp8u operator()(Ipp8u a, Ipp8u b) const { return static_cast<Ipp8u>(a ^ b); }
};
struct NotOp {
    Ipp8u operator()(Ipp8u a) const { return static_cast<Ipp8u>(~a); }
};

template <int kCh, int kUse, class Op>
IppStatus Bin(const Ipp8u* a, int as, const Ipp8u* b, int bs, Ipp8u* d, int ds, IppiSize roi) {
    const IppStatus st = CheckRegion3(a, as, b, bs, d, ds, roi);
    if (st != ippStsNoErr) return st;
    Region2<kCh, kUse>(a, as, b, bs, d, ds, roi, Op());
    return ippStsNoErr;
}
template <int kCh, int kUse, class Op>
IppStatus BinI(const Ipp8u* s, int ss, Ipp8u* sd, int sds, IppiSize roi) {
    const IppStatus st = CheckRegion(s, ss, sd, sds, roi);
    if (st != ippStsNoErr) return st;
    RegionInPlace<kCh, kUse>(s, ss, sd, sds, roi, Op());
    return ippStsNoErr;
}
template <int kCh, int kUse, class T, class F>
IppStatus Map(const T* s, int ss, T* d, int ds, IppiSize roi, F f) {
    const IppStatus st = CheckRegion(s, ss, d, ds, roi);
    if (st != ippStsNoErr) return st;
    Region1<kCh, kUse>(s, ss, d, ds, roi, f);
    return ippStsNoErr;
}
template <int kCh, int kUse, class T, class F>
IppStatus MapI(T* sd, int sds, IppiSize roi, F f) {
    const IppStatus st = CheckRegion1(sd, sds, roi);
    if (st != ippStsNoErr) return st;
    RegionSelf<kCh, kUse>(sd, sds, roi, f);
    return ippStsNoErr;
}

// Shift counts of 8 or more clear every bit.
inline int ShiftCount(Ipp32u value) { return value > 8u ? 8 : static_cast<int>(value); }

}  // namespace
}  // namespace krt::ipp

using namespace krt::ipp;

#define KRT_LOGIC_CH4(X, ...) X(C1, 1, 1, __VA_ARGS__) X(C3, 3, 3, __VA_ARGS__) X(C4, 4, 4, __VA_ARGS__) X(AC4, 4, 3, __VA_ARGS__)

#define KRT_DEF_LOGIC(CH, K, U, NAME, OP)                                                                      \
    extern "C" IppStatus ippi##NAME##_8u_##CH##R(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2,        \
                                                 int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize) {   \
        return Bin<K, U, OP>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize);                        \
    }                                                                                                          \
    extern "C" IppStatus ippi##NAME##_8u_##CH##IR(const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst,             \
                                                  int srcDstStep, IppiSize roiSize) {                          \
        return BinI<K, U, OP>(pSrc, srcStep, pSrcDst, srcDstStep, roiSize);                                    \
    }
KRT_LOGIC_CH4(KRT_DEF_LOGIC, And, AndOp)
KRT_LOGIC_CH4(KRT_DEF_LOGIC, Or, OrOp)
KRT_LOGIC_CH4(KRT_DEF_LOGIC, Xor, XorOp)

#define KRT_DEF_NOT(CH, K, U, OP)                                                                              \
    extern "C" IppStatus ippiNot_8u_##CH##R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,         \
                                            IppiSize roiSize) {                                               \
        return Map<K, U>(pSrc, srcStep, pDst, dstStep, roiSize, OP());                                         \
    }                                                                                                          \
    extern "C" IppStatus ippiNot_8u_##CH##IR(Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize) {              \
        return MapI<K, U>(pSrcDst, srcDstStep, roiSize, OP());                                                 \
    }
KRT_LOGIC_CH4(KRT_DEF_NOT, NotOp)

#define KRT_DEF_XORC(S, T)                                                                                     \
    extern "C" IppStatus ippiXorC_##S##_C1R(const T* pSrc, int srcStep, T value, T* pDst, int dstStep,        \
                                            IppiSize roiSize) {                                               \
        return Map<1, 1>(pSrc, srcStep, pDst, dstStep, roiSize, [value](T a) { return static_cast<T>(a ^ value); }); \
    }                                                                                                          \
    extern "C" IppStatus ippiXorC_##S##_C1IR(T value, T* pSrcDst, int srcDstStep, IppiSize roiSize) {         \
        return MapI<1, 1>(pSrcDst, srcDstStep, roiSize, [value](T a) { return static_cast<T>(a ^ value); });   \
    }
KRT_DEF_XORC(8u, Ipp8u)
KRT_DEF_XORC(16u, Ipp16u)

// Signal forms over runs of bytes, with the element operations of the image forms.
extern "C" IppStatus ippsAnd_8u(const Ipp8u* pSrc1, const Ipp8u* pSrc2, Ipp8u* pDst, int len) {
    const IppStatus st = CheckRun3(pSrc1, pSrc2, pDst, len);
    if (st != ippStsNoErr) return st;
    Run2(pSrc1, pSrc2, pDst, len, AndOp());
    return ippStsNoErr;
}
extern "C" IppStatus ippsNot_8u(const Ipp8u* pSrc, Ipp8u* pDst, int len) {
    const IppStatus st = CheckRun(pSrc, pDst, len);
    if (st != ippStsNoErr) return st;
    Run1(pSrc, pDst, len, NotOp());
    return ippStsNoErr;
}

// Shifts work in int on the promoted byte; the count is at most 8, so shifted-out
// bits are simply dropped by the narrowing.
extern "C" IppStatus ippiLShiftC_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp32u value, Ipp8u* pDst, int dstStep,
                                        IppiSize roiSize) {
    const int k = ShiftCount(value);
    return Map<1, 1>(pSrc, srcStep, pDst, dstStep, roiSize, [k](Ipp8u a) { return static_cast<Ipp8u>(a << k); });
}
extern "C" IppStatus ippiRShiftC_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp32u value, Ipp8u* pDst, int dstStep,
                                        IppiSize roiSize) {
    const int k = ShiftCount(value);
    return Map<1, 1>(pSrc, srcStep, pDst, dstStep, roiSize, [k](Ipp8u a) { return static_cast<Ipp8u>(a >> k); });
}
extern "C" IppStatus ippiRShiftC_8u_C1IR(Ipp32u value, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize) {
    const int k = ShiftCount(value);
    return MapI<1, 1>(pSrcDst, srcDstStep, roiSize, [k](Ipp8u a) { return static_cast<Ipp8u>(a >> k); });
}
