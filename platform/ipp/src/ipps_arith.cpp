// Signal arithmetic: element runs added, subtracted, multiplied, divided, with a
// second run or a constant; element-wise minimum; value thresholds.
//
// Operand order is IPP's: Sub(src1, src2) gives src2 - src1, Div(src1, src2)
// gives src2 / src1, in-place forms give srcDst op src, SubCRev and DivCRev give
// value op src. Integer results saturate; Sfs forms scale the exact result by
// 2^-scaleFactor rounding to nearest with ties to even (arith_kernels.h).
#include "arith_kernels.h"
#include "ipps_arith.h"

namespace krt::ipp {
namespace {

// ---- generic runs ----

// sd = f(s, sd).
template <class S, class D, class F>
IppStatus BinaryI(const S* s, D* sd, int n, F f) {
    // The status comes back before any element is read or written, so a refused call leaves sd as
    // it was.
    const IppStatus st = CheckRun(s, sd, n);
    if (st != ippStsNoErr) return st;
    // f gets the element of s first and the old sd second, so callers that subtract or divide must
    // write d - s or d / s. Both values are read before the write, so s and sd may be the same
    // run; if s started one element before sd, each step would read the result just written.
    for (int i = 0; i < n; ++i) sd[i] = f(s[i], sd[i]);
    return ippStsNoErr;
}

// Integer two-run operation of exact value op(a, b), scaled and saturated.
template <class T, class Op>
IppStatus IntBinary(const T* a, const T* b, T* d, int n, int sf, Op op) {
    using W = Wide<T>;
    // Both operands are widened before op runs, so the exact value reaches Saturate: 8-bit 10 - 20
    // arrives as -10 and becomes 0 instead of wrapping to 246. The test on sf sits outside the
    // loop, so unscaled runs pay nothing per element for scaling.
    if (sf == 0) return CheckedRun2(a, b, d, n, [op](T x, T y) { return Saturate<T>(op(W(x), W(y))); });
    // Scaling works on the exact wide value and saturation comes last: with sf = 1, a difference
    // of 5 is 2.5 and rounds to the even 2, while 7 is 3.5 and rounds to 4.
    return CheckedRun2(a, b, d, n, [op, sf](T x, T y) { return ScaleSaturate<T>(op(W(x), W(y)), sf); });
}
// In-place counterpart of IntBinary. BinaryI hands op the source first and the old destination
// second, so kSubRev yields srcDst - src: source 3 and destination 10 give 7.
template <class T, class Op>
IppStatus IntBinaryI(const T* s, T* sd, int n, int sf, Op op) {
    using W = Wide<T>;
    if (sf == 0) return BinaryI(s, sd, n, [op](T x, T y) { return Saturate<T>(op(W(x), W(y))); });
    return BinaryI(s, sd, n, [op, sf](T x, T y) { return ScaleSaturate<T>(op(W(x), W(y)), sf); });
}
// Integer operation with a constant: exact op(x), scaled and saturated.
template <class T, class Op>
IppStatus IntUnary(const T* s, T* d, int n, int sf, Op op) {
    // op receives x already widened, but a constant it captures is the caller's to widen; the
    // callers below therefore copy val into a wide variable before they build the lambda.
    if (sf == 0) return CheckedRun1(s, d, n, [op](T x) { return Saturate<T>(op(Wide<T>(x))); });
    return CheckedRun1(s, d, n, [op, sf](T x) { return ScaleSaturate<T>(op(Wide<T>(x)), sf); });
}
// In-place counterpart of IntUnary: the run is both source and destination, and op follows the
// same rule on wide constants.
template <class T, class Op>
IppStatus IntUnaryI(T* sd, int n, int sf, Op op) {
    if (sf == 0) return CheckedRunSelf(sd, n, [op](T x) { return Saturate<T>(op(Wide<T>(x))); });
    return CheckedRunSelf(sd, n, [op, sf](T x) { return ScaleSaturate<T>(op(Wide<T>(x)), sf); });
}

// Generic, so one object serves every element type; the arguments arrive widened and the sum keeps
// their wide type.
const auto kAdd = [](auto x, auto y) { return x + y; };
const auto kSubRev = [](auto x, auto y) { return y - x; };  // second minus first

// Complex products and quotients in double precision (textbook formulas).
inline Ipp64fc CMul(Ipp64fc a, Ipp64fc b) {
    // For example (1 + 2i)(3 + 4i) = (3 - 8) + (4 + 6)i = -5 + 10i. The operands are copies, so
    // the result may overwrite either source element.
    return Ipp64fc{a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
inline Ipp64fc CDiv(Ipp64fc n, Ipp64fc d) {
    // Squared modulus of the divisor. For d = 0 it is 0, and a finite n then gives 0 / 0, NaN in
    // both parts.
    const double m = d.re * d.re + d.im * d.im;
    // n times the conjugate of d, divided by m. With n = -5 + 10i and d = 3 + 4i, m is 25 and the
    // parts are 25 / 25 = 1 and 50 / 25 = 2.
    return Ipp64fc{(n.re * d.re + n.im * d.im) / m, (n.im * d.re - n.re * d.im) / m};
}

// Tells whether a divisor run holds a zero. The result is the warning ippStsDivByZero, not the
// error ippStsDivByZeroErr of the DivC forms: callers still compute every quotient and return the
// warning afterwards. For floating types -0.0 counts as zero and NaN does not.
template <class T>
IppStatus ZeroWarning(const T* den, int n) {
    return RunAny(den, n, [](T v) { return v == T(0); }) ? ippStsDivByZero : ippStsNoErr;
}
// Overload resolution prefers this non-template form for Ipp64fc runs. A complex divisor is zero
// only when both parts are, so 0 + 1i raises no warning.
inline IppStatus ZeroWarning(const Ipp64fc* den, int n) {
    return RunAny(den, n, [](Ipp64fc v) { return v.re == 0.0 && v.im == 0.0; }) ? ippStsDivByZero : ippStsNoErr;
}

}  // namespace
}  // namespace krt::ipp

using namespace krt::ipp;

// ---- two runs ----

extern "C" IppStatus ippsAdd_16u(const Ipp16u* pSrc1, const Ipp16u* pSrc2, Ipp16u* pDst, int len) {
    // No scale parameter, hence the fixed 0: 65000 + 1000 = 66000 saturates to 65535.
    return IntBinary(pSrc1, pSrc2, pDst, len, 0, kAdd);
}
extern "C" IppStatus ippsAdd_32u(const Ipp32u* pSrc1, const Ipp32u* pSrc2, Ipp32u* pDst, int len) {
    return IntBinary(pSrc1, pSrc2, pDst, len, 0, kAdd);
}
extern "C" IppStatus ippsAdd_32s_Sfs(const Ipp32s* pSrc1, const Ipp32s* pSrc2, Ipp32s* pDst, int len,
                                     int scaleFactor) {
    // The sum is formed exactly before it is scaled: twice 2147483647 with scaleFactor 1 gives
    // 4294967294 / 2 = 2147483647, where saturating first would have halved the result.
    return IntBinary(pSrc1, pSrc2, pDst, len, scaleFactor, kAdd);
}
extern "C" IppStatus ippsAdd_32f(const Ipp32f* pSrc1, const Ipp32f* pSrc2, Ipp32f* pDst, int len) {
    // Floating-point forms neither scale nor saturate; a sum beyond the range becomes an infinity.
    return CheckedRun2(pSrc1, pSrc2, pDst, len, [](Ipp32f a, Ipp32f b) { return a + b; });
}
extern "C" IppStatus ippsAdd_32f_I(const Ipp32f* pSrc, Ipp32f* pSrcDst, int len) {
    return BinaryI(pSrc, pSrcDst, len, [](Ipp32f s, Ipp32f d) { return d + s; });
}
extern "C" IppStatus ippsAdd_64f(const Ipp64f* pSrc1, const Ipp64f* pSrc2, Ipp64f* pDst, int len) {
    return CheckedRun2(pSrc1, pSrc2, pDst, len, [](Ipp64f a, Ipp64f b) { return a + b; });
}
extern "C" IppStatus ippsAdd_64f_I(const Ipp64f* pSrc, Ipp64f* pSrcDst, int len) {
    return BinaryI(pSrc, pSrcDst, len, [](Ipp64f s, Ipp64f d) { return d + s; });
}

// S is the type suffix of the exported name and T its element type. kSubRev fixes the order: pSrc1
// = 3 and pSrc2 = 10 store 7.
#define KRT_DEF_SUB_SFS(S, T)                                                                              \
    extern "C" IppStatus ippsSub_##S##_Sfs(const T* pSrc1, const T* pSrc2, T* pDst, int len, int scaleFactor) { \
        return IntBinary(pSrc1, pSrc2, pDst, len, scaleFactor, kSubRev);                                    \
    }
// Unsigned results stop at 0 (8u: 5 - 20 gives 0); signed ones clamp at both ends (16s: 30000 -
// (-10000) = 40000 gives 32767).
KRT_DEF_SUB_SFS(8u, Ipp8u)
KRT_DEF_SUB_SFS(16s, Ipp16s)
KRT_DEF_SUB_SFS(16u, Ipp16u)
extern "C" IppStatus ippsSub_16u_ISfs(const Ipp16u* pSrc, Ipp16u* pSrcDst, int len, int scaleFactor) {
    // The subtrahend is pSrc, as in the two-source form, where it is pSrc1.
    return IntBinaryI(pSrc, pSrcDst, len, scaleFactor, kSubRev);
}
extern "C" IppStatus ippsSub_32f(const Ipp32f* pSrc1, const Ipp32f* pSrc2, Ipp32f* pDst, int len) {
    return CheckedRun2(pSrc1, pSrc2, pDst, len, [](Ipp32f a, Ipp32f b) { return b - a; });
}
extern "C" IppStatus ippsSub_64f(const Ipp64f* pSrc1, const Ipp64f* pSrc2, Ipp64f* pDst, int len) {
    return CheckedRun2(pSrc1, pSrc2, pDst, len, [](Ipp64f a, Ipp64f b) { return b - a; });
}
extern "C" IppStatus ippsSub_64f_I(const Ipp64f* pSrc, Ipp64f* pSrcDst, int len) {
    return BinaryI(pSrc, pSrcDst, len, [](Ipp64f s, Ipp64f d) { return d - s; });
}

// Products beyond 24 significant bits can lose their low bits in the float: 32767 x 32767 =
// 1073676289 is stored as 1073676288.
extern "C" IppStatus ippsMul_16s32f(const Ipp16s* pSrc1, const Ipp16s* pSrc2, Ipp32f* pDst, int len) {
    // The product of two 16-bit values is exact in int and rounds once to float.
    return CheckedRun2(pSrc1, pSrc2, pDst, len,
                  [](Ipp16s a, Ipp16s b) { return static_cast<Ipp32f>(static_cast<int>(a) * b); });
}
extern "C" IppStatus ippsMul_8u16u(const Ipp8u* pSrc1, const Ipp8u* pSrc2, Ipp16u* pDst, int len) {
    // The largest product, 255 x 255 = 65025, fits 16 bits, so no saturation is needed.
    return CheckedRun2(pSrc1, pSrc2, pDst, len,
                  [](Ipp8u a, Ipp8u b) { return static_cast<Ipp16u>(static_cast<unsigned>(a) * b); });
}
extern "C" IppStatus ippsMul_32f_I(const Ipp32f* pSrc, Ipp32f* pSrcDst, int len) {
    return BinaryI(pSrc, pSrcDst, len, [](Ipp32f s, Ipp32f d) { return d * s; });
}
extern "C" IppStatus ippsMul_64f(const Ipp64f* pSrc1, const Ipp64f* pSrc2, Ipp64f* pDst, int len) {
    return CheckedRun2(pSrc1, pSrc2, pDst, len, [](Ipp64f a, Ipp64f b) { return a * b; });
}
extern "C" IppStatus ippsMul_64f_I(const Ipp64f* pSrc, Ipp64f* pSrcDst, int len) {
    return BinaryI(pSrc, pSrcDst, len, [](Ipp64f s, Ipp64f d) { return d * s; });
}
extern "C" IppStatus ippsMul_64fc_I(const Ipp64fc* pSrc, Ipp64fc* pSrcDst, int len) {
    // CMul works on copies of s and d, so the old real part of d is still there when the imaginary
    // part is computed.
    return BinaryI(pSrc, pSrcDst, len, [](Ipp64fc s, Ipp64fc d) { return CMul(d, s); });
}

// The divisors are inspected before the quotients are written: the destination
// may be the divisor run.
extern "C" IppStatus ippsDiv_64f(const Ipp64f* pSrc1, const Ipp64f* pSrc2, Ipp64f* pDst, int len) {
    // Must come first, because ZeroWarning reads pSrc1 over the whole length.
    const IppStatus st = CheckRun3(pSrc1, pSrc2, pDst, len);
    if (st != ippStsNoErr) return st;
    const IppStatus warn = ZeroWarning(pSrc1, len);
    // The first run divides the second: pSrc1 = 4 and pSrc2 = 10 store 2.5. A zero divisor does
    // not stop the run; it leaves an infinity or NaN at its position.
    Run2(pSrc1, pSrc2, pDst, len, [](Ipp64f a, Ipp64f b) { return b / a; });
    return warn;
}
extern "C" IppStatus ippsDiv_64f_I(const Ipp64f* pSrc, Ipp64f* pSrcDst, int len) {
    const IppStatus st = CheckRun(pSrc, pSrcDst, len);
    if (st != ippStsNoErr) return st;
    // With pSrc equal to pSrcDst a scan after the division would miss the zeros, since 0 / 0 has
    // by then turned them into NaN.
    const IppStatus warn = ZeroWarning(pSrc, len);
    // The returned status can be dropped: BinaryI repeats the check that has just passed.
    BinaryI(pSrc, pSrcDst, len, [](Ipp64f s, Ipp64f d) { return d / s; });
    return warn;
}
extern "C" IppStatus ippsDiv_64fc(const Ipp64fc* pSrc1, const Ipp64fc* pSrc2, Ipp64fc* pDst, int len) {
    const IppStatus st = CheckRun3(pSrc1, pSrc2, pDst, len);
    if (st != ippStsNoErr) return st;
    const IppStatus warn = ZeroWarning(pSrc1, len);
    // The arguments are swapped on purpose: CDiv takes the dividend first, and that is pSrc2.
    Run2(pSrc1, pSrc2, pDst, len, [](Ipp64fc a, Ipp64fc b) { return CDiv(b, a); });
    return warn;
}

// ---- a run and a constant ----

extern "C" IppStatus ippsAddC_32f(const Ipp32f* pSrc, Ipp32f val, Ipp32f* pDst, int len) {
    return CheckedRun1(pSrc, pDst, len, [val](Ipp32f x) { return x + val; });
}
extern "C" IppStatus ippsAddC_32f_I(Ipp32f val, Ipp32f* pSrcDst, int len) {
    return CheckedRunSelf(pSrcDst, len, [val](Ipp32f x) { return x + val; });
}
extern "C" IppStatus ippsAddC_64f(const Ipp64f* pSrc, Ipp64f val, Ipp64f* pDst, int len) {
    return CheckedRun1(pSrc, pDst, len, [val](Ipp64f x) { return x + val; });
}
extern "C" IppStatus ippsAddC_64f_I(Ipp64f val, Ipp64f* pSrcDst, int len) {
    return CheckedRunSelf(pSrcDst, len, [val](Ipp64f x) { return x + val; });
}
extern "C" IppStatus ippsAddC_32s_Sfs(const Ipp32s* pSrc, Ipp32s val, Ipp32s* pDst, int len, int scaleFactor) {
    // Held in 64 bits so that x + v cannot overflow: 2147483647 + 1 stays exact and is then scaled
    // or saturated.
    const std::int64_t v = val;
    return IntUnary(pSrc, pDst, len, scaleFactor, [v](std::int64_t x) { return x + v; });
}
extern "C" IppStatus ippsAddC_32s_ISfs(Ipp32s val, Ipp32s* pSrcDst, int len, int scaleFactor) {
    const std::int64_t v = val;
    return IntUnaryI(pSrcDst, len, scaleFactor, [v](std::int64_t x) { return x + v; });
}

extern "C" IppStatus ippsSubC_32s_ISfs(Ipp32s val, Ipp32s* pSrcDst, int len, int scaleFactor) {
    const std::int64_t v = val;
    return IntUnaryI(pSrcDst, len, scaleFactor, [v](std::int64_t x) { return x - v; });
}
extern "C" IppStatus ippsSubC_16u_Sfs(const Ipp16u* pSrc, Ipp16u val, Ipp16u* pDst, int len, int scaleFactor) {
    // An int holds every difference of two 16-bit values; 5 - 9 = -4 reaches the saturation as a
    // negative number and becomes 0.
    const int v = val;
    return IntUnary(pSrc, pDst, len, scaleFactor, [v](int x) { return x - v; });
}
extern "C" IppStatus ippsSubC_64f(const Ipp64f* pSrc, Ipp64f val, Ipp64f* pDst, int len) {
    return CheckedRun1(pSrc, pDst, len, [val](Ipp64f x) { return x - val; });
}

// The constant is the minuend here. It is widened first, so 8u val = 10 and element 30 give -20,
// stored as 0.
#define KRT_DEF_SUBCREV_SFS(S, T)                                                                            \
    extern "C" IppStatus ippsSubCRev_##S##_Sfs(const T* pSrc, T val, T* pDst, int len, int scaleFactor) {    \
        const Wide<T> v = val;                                                                               \
        return IntUnary(pSrc, pDst, len, scaleFactor, [v](Wide<T> x) { return v - x; });                      \
    }
// In-place form; val comes before the run in the parameter list, unlike in the form above.
#define KRT_DEF_SUBCREV_ISFS(S, T)                                                                           \
    extern "C" IppStatus ippsSubCRev_##S##_ISfs(T val, T* pSrcDst, int len, int scaleFactor) {               \
        const Wide<T> v = val;                                                                               \
        return IntUnaryI(pSrcDst, len, scaleFactor, [v](Wide<T> x) { return v - x; });                       \
    }
KRT_DEF_SUBCREV_SFS(8u, Ipp8u)
KRT_DEF_SUBCREV_SFS(16s, Ipp16s)
KRT_DEF_SUBCREV_SFS(16u, Ipp16u)
KRT_DEF_SUBCREV_ISFS(8u, Ipp8u)
KRT_DEF_SUBCREV_ISFS(16s, Ipp16s)
extern "C" IppStatus ippsSubCRev_32f(const Ipp32f* pSrc, Ipp32f val, Ipp32f* pDst, int len) {
    return CheckedRun1(pSrc, pDst, len, [val](Ipp32f x) { return val - x; });
}
extern "C" IppStatus ippsSubCRev_32f_I(Ipp32f val, Ipp32f* pSrcDst, int len) {
    return CheckedRunSelf(pSrcDst, len, [val](Ipp32f x) { return val - x; });
}
extern "C" IppStatus ippsSubCRev_64f(const Ipp64f* pSrc, Ipp64f val, Ipp64f* pDst, int len) {
    return CheckedRun1(pSrc, pDst, len, [val](Ipp64f x) { return val - x; });
}
extern "C" IppStatus ippsSubCRev_64f_I(Ipp64f val, Ipp64f* pSrcDst, int len) {
    return CheckedRunSelf(pSrcDst, len, [val](Ipp64f x) { return val - x; });
}

extern "C" IppStatus ippsMulC_64f(const Ipp64f* pSrc, Ipp64f val, Ipp64f* pDst, int len) {
    return CheckedRun1(pSrc, pDst, len, [val](Ipp64f x) { return x * val; });
}
extern "C" IppStatus ippsMulC_64f_I(Ipp64f val, Ipp64f* pSrcDst, int len) {
    return CheckedRunSelf(pSrcDst, len, [val](Ipp64f x) { return x * val; });
}

// Division by a constant: a zero constant is refused before anything is written.
extern "C" IppStatus ippsDivC_64f(const Ipp64f* pSrc, Ipp64f val, Ipp64f* pDst, int len) {
    const IppStatus st = CheckRun(pSrc, pDst, len);
    if (st != ippStsNoErr) return st;
    // Tested after the run check, so a bad pointer or length is reported ahead of a zero constant.
    // -0.0 is refused too; a NaN constant passes and makes every result NaN.
    if (val == 0.0) return ippStsDivByZeroErr;
    return CheckedRun1(pSrc, pDst, len, [val](Ipp64f x) { return x / val; });
}
extern "C" IppStatus ippsDivC_32f_I(Ipp32f val, Ipp32f* pSrcDst, int len) {
    const IppStatus st = CheckRun1(pSrcDst, len);
    if (st != ippStsNoErr) return st;
    // An error, not the warning of the run forms: pSrcDst keeps its old values.
    if (val == 0.0f) return ippStsDivByZeroErr;
    return CheckedRunSelf(pSrcDst, len, [val](Ipp32f x) { return x / val; });
}
extern "C" IppStatus ippsDivC_16u_Sfs(const Ipp16u* pSrc, Ipp16u val, Ipp16u* pDst, int len, int scaleFactor) {
    const IppStatus st = CheckRun(pSrc, pDst, len);
    if (st != ippStsNoErr) return st;
    if (val == 0) return ippStsDivByZeroErr;
    // The quotient is rounded by the rule at the top of the file: at scaleFactor 0, 7 / 2 = 3.5
    // gives 4 and 5 / 2 = 2.5 gives 2.
    const std::int64_t q = val;
    return CheckedRun1(pSrc, pDst, len, [q, scaleFactor](Ipp16u x) { return DivideScaled<Ipp16u>(x, q, scaleFactor); });
}
// val / srcDst: a zero element gives an infinity (NaN for 0 / 0) and the warning.
extern "C" IppStatus ippsDivCRev_32f_I(Ipp32f val, Ipp32f* pSrcDst, int len) {
    const IppStatus st = CheckRun1(pSrcDst, len);
    if (st != ippStsNoErr) return st;
    // The run is both divisor and destination, so it must be scanned before it is overwritten.
    // Afterwards a former zero would be an infinity or NaN, and a former infinity would be a zero
    // for a finite val.
    const IppStatus warn = ZeroWarning(pSrcDst, len);
    CheckedRunSelf(pSrcDst, len, [val](Ipp32f x) { return val / x; });
    return warn;
}

// ---- element-wise minimum: srcDst = src < srcDst ? src : srcDst (a NaN keeps srcDst) ----

#define KRT_DEF_MINEVERY(S, T)                                                            \
    extern "C" IppStatus ippsMinEvery_##S##_I(const T* pSrc, T* pSrcDst, int len) {      \
        return BinaryI(pSrc, pSrcDst, len, [](T s, T d) { return s < d ? s : d; });      \
    }
// For 32f the order of the comparison matters: with s = 1 and d = NaN, s < d is false and NaN
// stays, whereas d < s ? d : s would store 1.
KRT_DEF_MINEVERY(16u, Ipp16u)
KRT_DEF_MINEVERY(16s, Ipp16s)
KRT_DEF_MINEVERY(32f, Ipp32f)

// ---- thresholds with a replacement value (NaN elements never compare, so stay) ----

extern "C" IppStatus ippsThreshold_LTVal_32f_I(Ipp32f* pSrcDst, int len, Ipp32f level, Ipp32f value) {
    // The comparison is strict, so an element equal to level stays; a NaN level replaces nothing.
    return CheckedRunSelf(pSrcDst, len, [level, value](Ipp32f x) { return x < level ? value : x; });
}
extern "C" IppStatus ippsThreshold_LTVal_64f_I(Ipp64f* pSrcDst, int len, Ipp64f level, Ipp64f value) {
    return CheckedRunSelf(pSrcDst, len, [level, value](Ipp64f x) { return x < level ? value : x; });
}
extern "C" IppStatus ippsThreshold_GTVal_64f_I(Ipp64f* pSrcDst, int len, Ipp64f level, Ipp64f value) {
    return CheckedRunSelf(pSrcDst, len, [level, value](Ipp64f x) { return x > level ? value : x; });
}
extern "C" IppStatus ippsThreshold_LTValGTVal_64f_I(Ipp64f* pSrcDst, int len, Ipp64f levelLT, Ipp64f valueLT,
                                                    Ipp64f levelGT, Ipp64f valueGT) {
    const IppStatus st = CheckRun1(pSrcDst, len);
    if (st != ippStsNoErr) return st;
    // With levelLT <= levelGT no element can meet both tests. Equal levels are allowed, and then
    // only elements equal to the level, and NaN, are kept. A NaN level passes this test and
    // switches off its own side.
    if (levelLT > levelGT) return ippStsThresholdErr;
    // Each element is tested on its original value, and a replacement is not tested again. With
    // levels 0 and 3 and values 5 and 9, -1 becomes 5; an LTVal pass followed by a GTVal pass
    // would turn it into 9.
    return CheckedRunSelf(pSrcDst, len, [=](Ipp64f x) { return x < levelLT ? valueLT : (x > levelGT ? valueGT : x); });
}
extern "C" IppStatus ippsThreshold_LTValGTVal_64f(const Ipp64f* pSrc, Ipp64f* pDst, int len, Ipp64f levelLT,
                                                  Ipp64f valueLT, Ipp64f levelGT, Ipp64f valueGT) {
    const IppStatus st = CheckRun(pSrc, pDst, len);
    if (st != ippStsNoErr) return st;
    // Refused before the first write, so pDst is unchanged when the levels are in the wrong order.
    if (levelLT > levelGT) return ippStsThresholdErr;
    // Elements between the levels are copied, so pDst is filled over the whole length.
    return CheckedRun1(pSrc, pDst, len, [=](Ipp64f x) { return x < levelLT ? valueLT : (x > levelGT ? valueGT : x); });
}
