// ippsCbrt_32f_A24 and ippsCbrt_64f_A50: the steps of ipp_cie_cbrt.h on whole vectors,
// compiled for every instruction set Highway offers and chosen at run time. Each
// vector step is the element step's operation (separate multiplies and adds, no
// fused ones, no reassociation), so every lane gets the element function's value;
// the tail shorter than a vector goes through the element function itself.
//
// The seeds' integer steps: the element functions divide 32-bit words by 3; here the
// word sits in a 64-bit lane and the quotient is (word x 0xAAAAAAAB) >> 33, exact for
// every 32-bit word. The float seed works on the float's bits, which are read from
// the exactly promoted double: for a normal float, double bits >> 29 are the float
// bits plus 896 << 23.
#include <cfloat>

#include "ipp_cie.h"
#include "ipp_cie_cbrt.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "ipp_cie_cbrt.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "ipp_cie_cbrt-inl.h"

HWY_BEFORE_NAMESPACE();
namespace krt::ipp {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

void CieCbrtRun32(const float* s, float* d, int n) {
    const hn::ScalableTag<double> df;
    const hn::Rebind<float, decltype(df)> dh;
    const int N = static_cast<int>(hn::Lanes(df));
    int i = 0;
    for (; i + N <= n; i += N) hn::StoreU(CieCbrt32V(df, dh, hn::LoadU(dh, s + i)), dh, d + i);
    for (; i < n; ++i) d[i] = CieCbrt32(s[i]);
}

void CieCbrtRun64(const double* s, double* d, int n) {
    const hn::ScalableTag<double> df;
    const int N = static_cast<int>(hn::Lanes(df));
    int i = 0;
    for (; i + N <= n; i += N) hn::StoreU(CieCbrt64V(df, hn::LoadU(df, s + i)), df, d + i);
    for (; i < n; ++i) d[i] = CieCbrt64(s[i]);
}

}  // namespace HWY_NAMESPACE
}  // namespace krt::ipp
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace krt::ipp {

HWY_EXPORT(CieCbrtRun32);
HWY_EXPORT(CieCbrtRun64);

void CieCbrtElements32(const float* s, float* d, int n) {
    for (int i = 0; i < n; ++i) d[i] = CieCbrt32(s[i]);
}

void CieCbrtElements64(const double* s, double* d, int n) {
    for (int i = 0; i < n; ++i) d[i] = CieCbrt64(s[i]);
}

}  // namespace krt::ipp

extern "C" {

IppStatus ippsCbrt_32f_A24(const Ipp32f* pSrc, Ipp32f* pDst, Ipp32s len) {
    if (pSrc == nullptr || pDst == nullptr) return ippStsNullPtrErr;
    if (len <= 0) return ippStsSizeErr;
    HWY_DYNAMIC_DISPATCH(krt::ipp::CieCbrtRun32)(pSrc, pDst, len);
    return ippStsNoErr;
}

IppStatus ippsCbrt_64f_A50(const Ipp64f* pSrc, Ipp64f* pDst, Ipp32s len) {
    if (pSrc == nullptr || pDst == nullptr) return ippStsNullPtrErr;
    if (len <= 0) return ippStsSizeErr;
    HWY_DYNAMIC_DISPATCH(krt::ipp::CieCbrtRun64)(pSrc, pDst, len);
    return ippStsNoErr;
}

}  // extern "C"
#undef HWY_TARGET_INCLUDE
#endif  // HWY_ONCE
