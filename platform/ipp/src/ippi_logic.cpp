// Bitwise image operations: AND, OR, XOR of two images, NOT, XOR with a
// constant, and logical shifts by a constant. Shifts move zeros in; a shift of
// the element's width or more leaves 0.
#include "arith_kernels.h"
#include "ippi_logic.h"

namespace krt::ipp {
namespace {

// Builds the exported ippi and ipps functions by pairing a small per-element functor or lambda
// with a shared Checked* template, which gets the pointers, steps and size along with the
// operation and supplies the returned status. Macros stamp out the and, or, xor, not and
// xor-constant image forms, while the shifts and byte-run forms are written by hand. Shift
// functions pass their count through ShiftCount first, so their lambdas capture a value from 0 to
// 8. Nothing is kept between calls.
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
    // ~ works on the promoted int, so the cast is what brings the result back to a byte: 0x0F
    // becomes 0xFFFFFFF0 and then 0xF0.
    Ipp8u operator()(Ipp8u a) const { return static_cast<Ipp8u>(~a); }
};

// Shift counts of 8 or more clear every bit.
inline int ShiftCount(Ipp32u value) { return value > 8u ? 8 : static_cast<int>(value); }

}  // namespace
}  // namespace krt::ipp

using namespace krt::ipp;

// Calls X once per channel layout and forwards the trailing arguments, so the same list serves the
// two-source macro (NAME, OP) and the NOT macro (OP alone). AC4 differs from C4 only in its third
// value, 3 instead of 4. A layout added here appears in all four expansions below.
#define KRT_LOGIC_CH4(X, ...) X(C1, 1, 1, __VA_ARGS__) X(C3, 3, 3, __VA_ARGS__) X(C4, 4, 4, __VA_ARGS__) X(AC4, 4, 3, __VA_ARGS__)

// Token pasting forms the exported C symbols: CH = AC4 with NAME = And gives ippiAnd_8u_AC4R and
// ippiAnd_8u_AC4IR. Changing a tag or name therefore changes what callers link against.
#define KRT_DEF_LOGIC(CH, K, U, NAME, OP)                                                                      \
    extern "C" IppStatus ippi##NAME##_8u_##CH##R(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2,        \
                                                 int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize) {   \
        return CheckedRegion2<K, U>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize, OP());           \
    }                                                                                                          \
    extern "C" IppStatus ippi##NAME##_8u_##CH##IR(const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst,             \
                                                  int srcDstStep, IppiSize roiSize) {                          \
        return CheckedRegionInPlace<K, U>(pSrc, srcStep, pSrcDst, srcDstStep, roiSize, OP());                  \
    }
// Four layouts times two forms make eight functions per line.
KRT_LOGIC_CH4(KRT_DEF_LOGIC, And, AndOp)
KRT_LOGIC_CH4(KRT_DEF_LOGIC, Or, OrOp)
KRT_LOGIC_CH4(KRT_DEF_LOGIC, Xor, XorOp)

#define KRT_DEF_NOT(CH, K, U, OP)                                                                              \
    extern "C" IppStatus ippiNot_8u_##CH##R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,         \
                                            IppiSize roiSize) {                                               \
        return CheckedRegion1<K, U>(pSrc, srcStep, pDst, dstStep, roiSize, OP());                              \
    }                                                                                                          \
    extern "C" IppStatus ippiNot_8u_##CH##IR(Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize) {              \
        return CheckedRegionSelf<K, U>(pSrcDst, srcDstStep, roiSize, OP());                                    \
    }
KRT_LOGIC_CH4(KRT_DEF_NOT, NotOp)

#define KRT_DEF_XORC(S, T)                                                                                     \
    extern "C" IppStatus ippiXorC_##S##_C1R(const T* pSrc, int srcStep, T value, T* pDst, int dstStep,        \
                                            IppiSize roiSize) {                                               \
        return CheckedRegion1<1, 1>(pSrc, srcStep, pDst, dstStep, roiSize,                                    \
                                    [value](T a) { return static_cast<T>(a ^ value); });                      \
    }                                                                                                          \
    extern "C" IppStatus ippiXorC_##S##_C1IR(T value, T* pSrcDst, int srcDstStep, IppiSize roiSize) {         \
        return CheckedRegionSelf<1, 1>(pSrcDst, srcDstStep, roiSize,                                          \
                                       [value](T a) { return static_cast<T>(a ^ value); });                   \
    }
KRT_DEF_XORC(8u, Ipp8u)
KRT_DEF_XORC(16u, Ipp16u)

// Signal forms over runs of bytes, with the element operations of the image forms.
extern "C" IppStatus ippsAnd_8u(const Ipp8u* pSrc1, const Ipp8u* pSrc2, Ipp8u* pDst, int len) {
    return CheckedRun2(pSrc1, pSrc2, pDst, len, AndOp());
}
extern "C" IppStatus ippsNot_8u(const Ipp8u* pSrc, Ipp8u* pDst, int len) {
    return CheckedRun1(pSrc, pDst, len, NotOp());
}

// Byte-run shifts, or and and-with-constant of the bit packing. A negative count is a
// bad argument; counts of 8 or more clear every bit.
extern "C" IppStatus ippsLShiftC_8u(const Ipp8u* pSrc, int value, Ipp8u* pDst, int len) {
    // The test has to come before the cast: -1 would turn into 4294967295, be limited to 8 and
    // yield zeros instead of an error. It also means a negative count is reported ahead of any
    // pointer or length problem.
    if (value < 0) return ippStsBadArgErr;
    // The limit keeps the shift defined, since shifting an int by 32 or more is undefined in C++.
    // A value of 11 gives k = 8.
    const int k = ShiftCount(static_cast<Ipp32u>(value));
    // With k = 3, 0x81 becomes 0x408 and narrows to 0x08; with k = 8, 0xFF becomes 0xFF00 and
    // narrows to 0.
    return CheckedRun1(pSrc, pDst, len, [k](Ipp8u a) { return static_cast<Ipp8u>(a << k); });
}
extern "C" IppStatus ippsRShiftC_8u(const Ipp8u* pSrc, int value, Ipp8u* pDst, int len) {
    if (value < 0) return ippStsBadArgErr;
    const int k = ShiftCount(static_cast<Ipp32u>(value));
    // The unsigned byte promotes to a non-negative int, so zeros enter from the left: 0x81 >> 3 is
    // 0x10.
    return CheckedRun1(pSrc, pDst, len, [k](Ipp8u a) { return static_cast<Ipp8u>(a >> k); });
}
extern "C" IppStatus ippsRShiftC_8u_I(int value, Ipp8u* pSrcDst, int len) {
    // Returning here leaves the caller's buffer unchanged.
    if (value < 0) return ippStsBadArgErr;
    const int k = ShiftCount(static_cast<Ipp32u>(value));
    return CheckedRunSelf(pSrcDst, len, [k](Ipp8u a) { return static_cast<Ipp8u>(a >> k); });
}
extern "C" IppStatus ippsOr_8u_I(const Ipp8u* pSrc, Ipp8u* pSrcDst, int len) {
    // pSrcDst is passed both as second operand and as destination, so this relies on CheckedRun2
    // accepting a destination equal to its second source.
    return CheckedRun2(pSrc, pSrcDst, pSrcDst, len, OrOp());
}
extern "C" IppStatus ippsAndC_8u(const Ipp8u* pSrc, Ipp8u value, Ipp8u* pDst, int len) {
    return CheckedRun1(pSrc, pDst, len, [value](Ipp8u a) { return static_cast<Ipp8u>(a & value); });
}

// Shifts work in int on the promoted byte; the count is at most 8, so shifted-out
// bits are simply dropped by the narrowing.
extern "C" IppStatus ippiLShiftC_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp32u value, Ipp8u* pDst, int dstStep,
                                        IppiSize roiSize) {
    // The count is unsigned here, so there is no bad-argument path: a negative int converted by
    // the caller arrives as a huge value, becomes 8 and clears the region, where the ipps forms
    // return ippStsBadArgErr.
    const int k = ShiftCount(value);
    return CheckedRegion1<1, 1>(pSrc, srcStep, pDst, dstStep, roiSize,
                                [k](Ipp8u a) { return static_cast<Ipp8u>(a << k); });
}
extern "C" IppStatus ippiRShiftC_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp32u value, Ipp8u* pDst, int dstStep,
                                        IppiSize roiSize) {
    const int k = ShiftCount(value);
    return CheckedRegion1<1, 1>(pSrc, srcStep, pDst, dstStep, roiSize,
                                [k](Ipp8u a) { return static_cast<Ipp8u>(a >> k); });
}
extern "C" IppStatus ippiRShiftC_8u_C1IR(Ipp32u value, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize) {
    const int k = ShiftCount(value);
    return CheckedRegionSelf<1, 1>(pSrcDst, srcDstStep, roiSize,
                                   [k](Ipp8u a) { return static_cast<Ipp8u>(a >> k); });
}
