// Image math: absolute value, square, square root, exponential and natural
// logarithm of each sample, in place or into a destination.
//
// Float results are those of the C library in single precision. The 16s square
// is exact, then scaled by 2^-scaleFactor (ties to even) and saturated; the 16s
// absolute value saturates -32768 to 32767. A negative square-root argument gives
// NaN and the warning ippStsSqrtNegArg (-0 is not negative); the logarithm warns
// as the signal form does (ippStsLnNegArg before ippStsLnZeroArg). Arguments are
// inspected before any result is written.
#include <cmath>

#include "arith_kernels.h"
#include "ippi_math.h"

namespace krt::ipp {
namespace {

// Square of a short, exact in int, then the Sfs rule.
struct SqrSfs {
    // Power of two the square is divided by. With sf = 1, an input of 3 gives 9, then 4.5, which
    // rounds to 4. The largest square, 2^30 from -32768, still fits int: sf = 15 leaves 32768,
    // which saturates to 32767, and sf = 16 gives 16384.
    int sf;
    Ipp16s operator()(Ipp16s v) const { return ScaleSaturate<Ipp16s>(static_cast<int>(v) * v, sf); }
};

// Serves both the R and the IR entry points; the latter pass one buffer and step as source and
// destination. The scan and the computing pass must use the same kCh and kUse, so that the fourth
// sample of an AC4 pixel neither raises the warning nor gets a result.
template <int kCh, int kUse>
IppStatus Sqrt(const Ipp32f* s, int ss, Ipp32f* d, int ds, IppiSize roi) {
    // An error status leaves before any sample is read or written.
    const IppStatus st = CheckRegion(s, ss, d, ds, roi);
    if (st != ippStsNoErr) return st;
    // Must run before the results are stored: in place, s and d are the same memory, and the
    // negative arguments would be gone by the time they were looked for.
    const bool neg = RegionAny<kCh, kUse>(s, ss, roi, IsNegative());
    // A negative argument does not stop the pass. The samples 4, -1, 9 become 2, NaN, 3, and the
    // caller gets the warning with a complete result.
    Region1<kCh, kUse>(s, ss, d, ds, roi, SqrtOf());
    return neg ? ippStsSqrtNegArg : ippStsNoErr;
}

// Same order as Sqrt, but with two read-only scans ahead of the computing pass, because negative
// and zero arguments have separate warnings.
template <int kCh, int kUse>
IppStatus Ln(const Ipp32f* s, int ss, Ipp32f* d, int ds, IppiSize roi) {
    const IppStatus st = CheckRegion(s, ss, d, ds, roi);
    if (st != ippStsNoErr) return st;
    // Both scans finish before LnStatus picks one status. For the samples -1, 0, 1 both flags are
    // true and the negative warning wins, while the results are NaN, minus infinity and 0.
    const IppStatus warn =
        LnStatus(RegionAny<kCh, kUse>(s, ss, roi, IsNegative()), RegionAny<kCh, kUse>(s, ss, roi, IsZero()));
    // In place this overwrites the arguments, so scanning afterwards would test logarithms
    // instead: a valid 1 becomes 0 and a valid 0.5 becomes about -0.69, and both would raise false
    // warnings.
    Region1<kCh, kUse>(s, ss, d, ds, roi, LnOf());
    return warn;
}

}  // namespace
}  // namespace krt::ipp

using namespace krt::ipp;

// Channel variants: X(suffix, samples per pixel, samples processed[, ...]).
#define KRT_MATH_CH4(X, ...)                                                                   \
    X(C1, 1, 1 __VA_OPT__(, ) __VA_ARGS__) X(C3, 3, 3 __VA_OPT__(, ) __VA_ARGS__)             \
    X(C4, 4, 4 __VA_OPT__(, ) __VA_ARGS__) X(AC4, 4, 3 __VA_OPT__(, ) __VA_ARGS__)
// The list without C4, used for the out-of-place square root; the in-place one takes the full
// list. __VA_OPT__ adds the comma only when extra arguments follow, so a three-parameter X
// receives no empty fourth one.
#define KRT_MATH_CH3A(X, ...)                                                                  \
    X(C1, 1, 1 __VA_OPT__(, ) __VA_ARGS__) X(C3, 3, 3 __VA_OPT__(, ) __VA_ARGS__)             \
    X(AC4, 4, 3 __VA_OPT__(, ) __VA_ARGS__)
#define KRT_MATH_CH2(X, ...) X(C1, 1, 1 __VA_OPT__(, ) __VA_ARGS__) X(C3, 3, 3 __VA_OPT__(, ) __VA_ARGS__)

// S is the type tag pasted into the exported name and T the matching C type: AC4, 4, 3, Abs, 32f
// yields ippiAbs_32f_AC4R. F is default-constructed here, so an operation with a run-time
// parameter, such as SqrSfs, needs its own macro.
#define KRT_DEF_MAP_R(CH, K, U, NAME, S, T, F)                                                              \
    extern "C" IppStatus ippi##NAME##_##S##_##CH##R(const T* pSrc, int srcStep, T* pDst, int dstStep,       \
                                                    IppiSize roiSize) {                                     \
        return CheckedRegion1<K, U>(pSrc, srcStep, pDst, dstStep, roiSize, F());                            \
    }
// In-place counterpart: one pointer and one step go to CheckedRegionSelf, and the name ends in IR.
#define KRT_DEF_MAP_IR(CH, K, U, NAME, S, T, F)                                                             \
    extern "C" IppStatus ippi##NAME##_##S##_##CH##IR(T* pSrcDst, int srcDstStep, IppiSize roiSize) {        \
        return CheckedRegionSelf<K, U>(pSrcDst, srcDstStep, roiSize, F());                                  \
    }

// A CH4 line defines four exported functions and the CH2 line two, so removing a line or changing
// its tag changes the C symbols callers link to. The 16s absolute value and the exponential are
// defined in place only.
KRT_MATH_CH4(KRT_DEF_MAP_IR, Abs, 16s, Ipp16s, AbsOf)
KRT_MATH_CH4(KRT_DEF_MAP_IR, Abs, 32f, Ipp32f, AbsOf)
KRT_MATH_CH4(KRT_DEF_MAP_R, Abs, 32f, Ipp32f, AbsOf)
KRT_MATH_CH4(KRT_DEF_MAP_IR, Sqr, 32f, Ipp32f, SqrOf)
KRT_MATH_CH4(KRT_DEF_MAP_R, Sqr, 32f, Ipp32f, SqrOf)
KRT_MATH_CH2(KRT_DEF_MAP_IR, Exp, 32f, Ipp32f, ExpOf)

#define KRT_DEF_SQR_SFS(CH, K, U)                                                                             \
    extern "C" IppStatus ippiSqr_16s_##CH##RSfs(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep,  \
                                                IppiSize roiSize, int scaleFactor) {                          \
        return CheckedRegion1<K, U>(pSrc, srcStep, pDst, dstStep, roiSize, SqrSfs{scaleFactor});              \
    }                                                                                                         \
    extern "C" IppStatus ippiSqr_16s_##CH##IRSfs(Ipp16s* pSrcDst, int srcDstStep, IppiSize roiSize,           \
                                                 int scaleFactor) {                                           \
        return CheckedRegionSelf<K, U>(pSrcDst, srcDstStep, roiSize, SqrSfs{scaleFactor});                    \
    }
KRT_MATH_CH4(KRT_DEF_SQR_SFS)

#define KRT_DEF_SQRT_R(CH, K, U)                                                                             \
    extern "C" IppStatus ippiSqrt_32f_##CH##R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,   \
                                              IppiSize roiSize) {                                           \
        return Sqrt<K, U>(pSrc, srcStep, pDst, dstStep, roiSize);                                           \
    }
#define KRT_DEF_SQRT_IR(CH, K, U)                                                                            \
    extern "C" IppStatus ippiSqrt_32f_##CH##IR(Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize) {         \
        return Sqrt<K, U>(pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize);                               \
    }
KRT_MATH_CH3A(KRT_DEF_SQRT_R)
KRT_MATH_CH4(KRT_DEF_SQRT_IR)

#define KRT_DEF_LN(CH, K, U)                                                                                 \
    extern "C" IppStatus ippiLn_32f_##CH##R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,     \
                                            IppiSize roiSize) {                                             \
        return Ln<K, U>(pSrc, srcStep, pDst, dstStep, roiSize);                                             \
    }                                                                                                        \
    extern "C" IppStatus ippiLn_32f_##CH##IR(Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize) {           \
        return Ln<K, U>(pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize);                                 \
    }
KRT_MATH_CH2(KRT_DEF_LN)
