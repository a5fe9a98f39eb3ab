// ippsCbrt_32f_A24 and ippsCbrt_64f_A50: the steps of ipp_cie_cbrt.h on whole vectors,
// compiled for every instruction set Highway offers and chosen at run time. Each
// vector step is the element step's operation (separate multiplies and adds, no
// fused ones, no reassociation), so every lane gets the element function's value;
// the tail shorter than a vector goes through the element function itself.
//
// The double seed's integer step: the element function divides a 32-bit word by 3;
// here the word sits in a 64-bit lane and the quotient is (word x 0xAAAAAAAB) >> 33,
// exact for every 32-bit word.
#include <cfloat>

#include "ipp_cie.h"
#include "ipp_cie_cbrt.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "ipp_cie_cbrt.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace krt::ipp {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Word / 3 for words below 2^32 held in 64-bit lanes.
template <class D, class V>
HWY_INLINE V CieCbrtThird(D du64, V word) {
#if HWY_TARGET == HWY_SCALAR
    // One lane: the division itself.
    return hn::Set(du64, hn::GetLane(word) / 3u);
#else
    const hn::Repartition<uint32_t, D> du32;
    const auto product = hn::MulEven(hn::BitCast(du32, word), hn::Set(du32, 0xAAAAAAABu));
    return hn::ShiftRight<33>(hn::BitCast(du64, product));
#endif
}


// CieCbrtNewton and CieCbrtSeries on whole vectors of float or double.
template <class D, class V>
HWY_INLINE V CieCbrtNewtonV(D d, V y, V a) {
    using T = hn::TFromD<D>;
    return hn::Mul(hn::Add(hn::Add(y, y), hn::Div(a, hn::Mul(y, y))), hn::Set(d, T(1) / T(3)));
}

template <class D, class V>
HWY_INLINE V CieCbrtSeriesV(D d, V y, V a) {
    using T = hn::TFromD<D>;
    using B = CieCbrtBits<T>;
    const hn::RebindToUnsigned<D> du;
    const auto h = hn::BitCast(d, hn::And(hn::Add(hn::BitCast(du, y), hn::Set(du, B::kHalf)), hn::Set(du, B::kKeep)));
    const auto c = hn::Mul(hn::Mul(h, h), h);
    const auto u = hn::Div(hn::Sub(c, a), c);
    auto p = hn::Add(hn::Set(d, T(5) / T(81)), hn::Mul(u, hn::Set(d, T(10) / T(243))));
    p = hn::Add(hn::Set(d, T(1) / T(9)), hn::Mul(u, p));
    p = hn::Mul(u, hn::Add(hn::Set(d, T(1) / T(3)), hn::Mul(u, p)));
    return hn::Sub(h, hn::Mul(h, p));
}

// CieCbrt32Steps on a whole vector of floats in [2^-60, 2^60].
template <class DF>
HWY_INLINE hn::Vec<DF> CieCbrt32StepsV(DF df, hn::Vec<DF> a) {
    const hn::RebindToSigned<DF> di;
    const auto third = hn::ConvertTo(di, hn::Mul(hn::ConvertTo(df, hn::BitCast(di, a)), hn::Set(df, 1.0f / 3.0f)));
    const auto y0 = hn::BitCast(df, hn::Add(third, hn::Set(di, 709921077)));
    return CieCbrtSeriesV(df, CieCbrtNewtonV(df, y0, a), a);
}

void CieCbrtRun32(const float* s, float* d, int n) {
    const hn::ScalableTag<float> df;
    const int N = static_cast<int>(hn::Lanes(df));
    const auto low = hn::Set(df, kCieCbrt32Low);
    const auto high = hn::Set(df, kCieCbrt32High);
    const auto zero = hn::Zero(df);
    const auto one = hn::Set(df, 1.0f);
    const auto floatMax = hn::Set(df, FLT_MAX);
    int i = 0;
    for (; i + N <= n; i += N) {
        const auto x = hn::LoadU(df, s + i);
        if (hn::AllTrue(df, hn::And(hn::Ge(x, low), hn::Le(x, high)))) {
            // Positive values within the steps' range (the usual vector): no signs,
            // zeros, scaling or non-finite values to handle.
            hn::StoreU(CieCbrt32StepsV(df, x), df, d + i);
            continue;
        }
        const auto a0 = hn::Abs(x);
        const auto regular = hn::And(hn::Gt(a0, zero), hn::Le(a0, floatMax));
        const auto tiny = hn::Lt(a0, low);
        const auto huge = hn::Gt(a0, high);
        const auto scaleIn = hn::IfThenElse(tiny, hn::Set(df, 0x1p90f), hn::IfThenElse(huge, hn::Set(df, 0x1p-90f), one));
        const auto scaleOut = hn::IfThenElse(tiny, hn::Set(df, 0x1p-30f), hn::IfThenElse(huge, hn::Set(df, 0x1p30f), one));
        const auto a = hn::IfThenElse(regular, hn::Mul(a0, scaleIn), one);
        const auto y = hn::Mul(CieCbrt32StepsV(df, a), scaleOut);
        const auto r = hn::IfThenElse(hn::Lt(x, zero), hn::Neg(y), y);
        hn::StoreU(hn::IfThenElse(regular, r, x), df, d + i);
    }
    for (; i < n; ++i) d[i] = CieCbrt32(s[i]);
}

void CieCbrtRun64(const double* s, double* d, int n) {
    const hn::ScalableTag<double> df;
    const hn::RebindToUnsigned<decltype(df)> du;
    const int N = static_cast<int>(hn::Lanes(df));
    const auto zero = hn::Zero(df);
    const auto one = hn::Set(df, 1.0);
    const auto doubleMax = hn::Set(df, 1.7976931348623157e308);
    const auto tinyBound = hn::Set(df, 0x1p-969);
    const auto hugeBound = hn::Set(df, 0x1p960);
    const auto seedBias = hn::Set(du, uint64_t{715094163});
    int i = 0;
    for (; i + N <= n; i += N) {
        const auto x = hn::LoadU(df, s + i);
        const auto a0 = hn::Abs(x);
        const auto regular = hn::And(hn::Gt(a0, zero), hn::Le(a0, doubleMax));
        const auto tiny = hn::Lt(a0, tinyBound);
        const auto huge = hn::Gt(a0, hugeBound);
        const auto scaleIn = hn::IfThenElse(tiny, hn::Set(df, 0x1p162), hn::IfThenElse(huge, hn::Set(df, 0x1p-162), one));
        const auto scaleOut = hn::IfThenElse(tiny, hn::Set(df, 0x1p-54), hn::IfThenElse(huge, hn::Set(df, 0x1p54), one));
        const auto a = hn::IfThenElse(regular, hn::Mul(a0, scaleIn), one);
        const auto word = hn::ShiftRight<32>(hn::BitCast(du, a));
        const auto y0 = hn::BitCast(df, hn::ShiftLeft<32>(hn::Add(CieCbrtThird(du, word), seedBias)));
        const auto y = CieCbrtSeriesV(df, CieCbrtNewtonV(df, CieCbrtNewtonV(df, y0, a), a), a);
        const auto root = hn::Mul(y, scaleOut);
        const auto signedRoot = hn::IfThenElse(hn::Lt(x, zero), hn::Neg(root), root);
        hn::StoreU(hn::IfThenElse(regular, signedRoot, x), df, d + i);
    }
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
