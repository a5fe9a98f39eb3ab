// The vector steps of the cube roots of ipp_cie_cbrt.h, for every Highway target: the
// helpers of ipp_cie_cbrt.cpp's loops and of the fused colour kernels that take cube
// roots inside their own loops (ipp_cie_lab_hwy.cpp). Each step is the element step's
// operation (separate multiplies and adds, no fused ones), so every lane gets the
// element function's value.
//
// Included once per target after hwy/highway.h; the guard toggles with the target.
#if defined(KRT_IPP_CIE_CBRT_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef KRT_IPP_CIE_CBRT_INL_H_
#undef KRT_IPP_CIE_CBRT_INL_H_
#else
#define KRT_IPP_CIE_CBRT_INL_H_
#endif

#include <cfloat>
#include <cstdint>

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

template <class D, class V>
HWY_INLINE V CieCbrtHalleyV(D df, V y, V a) {
    (void)df;
    const V y3 = hn::Mul(hn::Mul(y, y), y);
    return hn::Div(hn::Mul(y, hn::Add(hn::Add(y3, a), a)), hn::Add(hn::Add(y3, y3), a));
}

template <class D, class V>
HWY_INLINE V CieCbrtNewtonV(D df, V y, V a) {
    return hn::Mul(hn::Add(hn::Add(y, y), hn::Div(a, hn::Mul(y, y))), hn::Set(df, 1.0 / 3.0));
}

template <class D, class V>
HWY_INLINE void CieSplitV(D df, V v, V& hi, V& lo) {
    const V c = hn::Mul(v, hn::Set(df, 134217729.0));
    hi = hn::Sub(c, hn::Sub(c, v));
    lo = hn::Sub(v, hi);
}

template <class D, class V>
HWY_INLINE void CieTwoProductV(D df, V u, V v, V& p, V& e) {
    p = hn::Mul(u, v);
    V uh, ul, vh, vl;
    CieSplitV(df, u, uh, ul);
    CieSplitV(df, v, vh, vl);
    e = hn::Add(hn::Add(hn::Add(hn::Sub(hn::Mul(uh, vh), p), hn::Mul(uh, vl)), hn::Mul(ul, vh)), hn::Mul(ul, vl));
}

// The root of CieCbrt32 before its narrowing, for a double vector a of positive
// normal floats: the seed from the float's bits and two Halley steps.
template <class DF>
HWY_INLINE hn::Vec<DF> CieCbrt32Steps(DF df, hn::Vec<DF> a) {
    const hn::RebindToUnsigned<DF> du;
    const auto bits = hn::Sub(hn::ShiftRight<29>(hn::BitCast(du, a)), hn::Set(du, uint64_t{896} << 23));
    const auto seed = hn::Add(CieCbrtThird(du, bits), hn::Set(du, uint64_t{709921077}));
    auto y = hn::BitCast(df, hn::Add(hn::ShiftLeft<29>(seed), hn::Set(du, uint64_t{896} << 52)));
    y = CieCbrtHalleyV(df, y, a);
    return CieCbrtHalleyV(df, y, a);
}

// The cube root of each lane of a float vector xf (dh: the float lanes of the double
// tag df): CieCbrt32's steps, its value in every lane.
template <class DF, class DH>
HWY_INLINE hn::Vec<DH> CieCbrt32V(DF df, DH dh, hn::Vec<DH> xf) {
    const auto zero = hn::Zero(df);
    const auto one = hn::Set(df, 1.0);
    const auto floatMax = hn::Set(df, static_cast<double>(FLT_MAX));
    const auto floatMin = hn::Set(df, static_cast<double>(FLT_MIN));
    const auto scaleIn = hn::Set(df, 16777216.0);
    const auto scaleOut = hn::Set(df, 1.0 / 256.0);
    const auto zeroF = hn::Zero(dh);
    const auto floatMaxF = hn::Set(dh, FLT_MAX);
    const auto x = hn::PromoteTo(df, xf);
    const auto a0 = hn::Abs(x);
    const auto tiny = hn::Lt(a0, floatMin);
    const auto regular = hn::And(hn::Gt(a0, zero), hn::Le(a0, floatMax));
    const auto a = hn::IfThenElse(regular, hn::IfThenElse(tiny, hn::Mul(a0, scaleIn), a0), one);
    auto y = CieCbrt32Steps(df, a);
    y = hn::IfThenElse(tiny, hn::Mul(y, scaleOut), y);
    const auto r = hn::IfThenElse(hn::Lt(x, zero), hn::Neg(y), y);
    const auto a0f = hn::Abs(xf);
    const auto regularF = hn::And(hn::Gt(a0f, zeroF), hn::Le(a0f, floatMaxF));
    return hn::IfThenElse(regularF, hn::DemoteTo(dh, r), xf);
}

// The cube root of each lane of a double vector: CieCbrt64's steps.
template <class DF>
HWY_INLINE hn::Vec<DF> CieCbrt64V(DF df, hn::Vec<DF> x) {
    const hn::RebindToUnsigned<DF> du;
    const auto zero = hn::Zero(df);
    const auto one = hn::Set(df, 1.0);
    const auto doubleMax = hn::Set(df, 1.7976931348623157e308);
    const auto tinyBound = hn::Set(df, 0x1p-969);
    const auto hugeBound = hn::Set(df, 0x1p960);
    const auto seedBias = hn::Set(du, uint64_t{715094163});
    const auto three = hn::Set(df, 3.0);
    const auto a0 = hn::Abs(x);
    const auto regular = hn::And(hn::Gt(a0, zero), hn::Le(a0, doubleMax));
    const auto tiny = hn::Lt(a0, tinyBound);
    const auto huge = hn::Gt(a0, hugeBound);
    const auto scaleIn = hn::IfThenElse(tiny, hn::Set(df, 0x1p162), hn::IfThenElse(huge, hn::Set(df, 0x1p-162), one));
    const auto scaleOut = hn::IfThenElse(tiny, hn::Set(df, 0x1p-54), hn::IfThenElse(huge, hn::Set(df, 0x1p54), one));
    const auto a = hn::IfThenElse(regular, hn::Mul(a0, scaleIn), one);
    const auto word = hn::ShiftRight<32>(hn::BitCast(du, a));
    auto y = hn::BitCast(df, hn::ShiftLeft<32>(hn::Add(CieCbrtThird(du, word), seedBias)));
    y = CieCbrtNewtonV(df, y, a);
    y = CieCbrtNewtonV(df, y, a);
    y = CieCbrtNewtonV(df, y, a);
    y = CieCbrtNewtonV(df, y, a);
    hn::Vec<DF> p2, e2, p3, e3;
    CieTwoProductV(df, y, y, p2, e2);
    CieTwoProductV(df, p2, y, p3, e3);
    const auto r = hn::Add(hn::Add(hn::Sub(p3, a), e3), hn::Mul(e2, y));
    y = hn::Sub(y, hn::Div(r, hn::Mul(three, p2)));
    const auto root = hn::Mul(y, scaleOut);
    const auto signedRoot = hn::IfThenElse(hn::Lt(x, zero), hn::Neg(root), root);
    return hn::IfThenElse(regular, signedRoot, x);
}

}  // namespace HWY_NAMESPACE
}  // namespace krt::ipp
HWY_AFTER_NAMESPACE();

#endif  // KRT_IPP_CIE_CBRT_INL_H_
