// Signal math: absolute value, square, exponential, natural logarithm, power,
// cosine, sine, ceiling, rounding, and the float-to-double conversion.
//
// Results are those of the C library in the element's precision (the 32f power
// is computed in double and rounded once). Only the square root and logarithm
// families report argument warnings (README.md); every other function returns
// ippStsNoErr for valid arguments, whatever the values (infinities and NaN
// included).
#include <cmath>

#include "arith_kernels.h"
#include "ipps_math.h"

namespace krt::ipp {
namespace {

// Logarithm with its argument warning; the arguments are inspected before the
// results are written (the run may be in place).
template <class T>
IppStatus Ln(const T* s, T* d, int n) {
    const IppStatus st = CheckRun(s, d, n);
    if (st != ippStsNoErr) return st;
    const IppStatus warn = LnStatus(RunAny(s, n, IsNegative()), RunAny(s, n, IsZero()));
    Run1(s, d, n, LnOf());
    return warn;
}

}  // namespace
}  // namespace krt::ipp

using namespace krt::ipp;

extern "C" IppStatus ippsAbs_64f_I(Ipp64f* pSrcDst, int len) { return CheckedRunSelf(pSrcDst, len, AbsOf()); }
extern "C" IppStatus ippsSqr_64f_I(Ipp64f* pSrcDst, int len) { return CheckedRunSelf(pSrcDst, len, SqrOf()); }
extern "C" IppStatus ippsSqr_64f(const Ipp64f* pSrc, Ipp64f* pDst, int len) {
    return CheckedRun1(pSrc, pDst, len, SqrOf());
}
extern "C" IppStatus ippsExp_64f_I(Ipp64f* pSrcDst, int len) { return CheckedRunSelf(pSrcDst, len, ExpOf()); }

extern "C" IppStatus ippsConvert_32f64f(const Ipp32f* pSrc, Ipp64f* pDst, int len) {
    return CheckedRun1(pSrc, pDst, len, [](Ipp32f v) { return static_cast<Ipp64f>(v); });
}

extern "C" IppStatus ippsLn_32f(const Ipp32f* pSrc, Ipp32f* pDst, int len) { return Ln(pSrc, pDst, len); }
extern "C" IppStatus ippsLn_32f_I(Ipp32f* pSrcDst, int len) { return Ln<Ipp32f>(pSrcDst, pSrcDst, len); }
extern "C" IppStatus ippsLn_64f(const Ipp64f* pSrc, Ipp64f* pDst, int len) { return Ln(pSrc, pDst, len); }

// The 21-bit and the 24-bit forms share one body: both are computed in double and
// rounded once, which meets either accuracy.
namespace {
IppStatus Powx32f(const Ipp32f* pSrc1, Ipp32f ConstValue, Ipp32f* pDst, Ipp32s len) {
    const double e = ConstValue;
    return CheckedRun1(pSrc1, pDst, len,
                       [e](Ipp32f v) { return static_cast<Ipp32f>(std::pow(static_cast<double>(v), e)); });
}
}  // namespace
extern "C" IppStatus ippsPowx_32f_A21(const Ipp32f* pSrc1, const Ipp32f ConstValue, Ipp32f* pDst, Ipp32s len) {
    return Powx32f(pSrc1, ConstValue, pDst, len);
}
extern "C" IppStatus ippsPowx_32f_A24(const Ipp32f* pSrc1, const Ipp32f ConstValue, Ipp32f* pDst, Ipp32s len) {
    return Powx32f(pSrc1, ConstValue, pDst, len);
}
extern "C" IppStatus ippsPowx_64f_A50(const Ipp64f* pSrc1, const Ipp64f ConstValue, Ipp64f* pDst, Ipp32s len) {
    return CheckedRun1(pSrc1, pDst, len, [ConstValue](Ipp64f v) { return std::pow(v, ConstValue); });
}
extern "C" IppStatus ippsCos_64f_A50(const Ipp64f* pSrc, Ipp64f* pDst, Ipp32s len) {
    return CheckedRun1(pSrc, pDst, len, [](Ipp64f v) { return std::cos(v); });
}
extern "C" IppStatus ippsSin_64f_A50(const Ipp64f* pSrc, Ipp64f* pDst, Ipp32s len) {
    return CheckedRun1(pSrc, pDst, len, [](Ipp64f v) { return std::sin(v); });
}
extern "C" IppStatus ippsCeil_64f(const Ipp64f* pSrc, Ipp64f* pDst, Ipp32s len) {
    return CheckedRun1(pSrc, pDst, len, [](Ipp64f v) { return std::ceil(v); });
}
// Halfway cases are rounded away from zero.
extern "C" IppStatus ippsRound_64f(const Ipp64f* pSrc, Ipp64f* pDst, Ipp32s len) {
    return CheckedRun1(pSrc, pDst, len, [](Ipp64f v) { return std::round(v); });
}
