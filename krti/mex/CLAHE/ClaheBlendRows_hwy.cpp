// The CLAHE blend rows of ClaheBlendRows.h, one generic body per element type compiled
// for every instruction set Highway offers. A vector of pixels takes its weights from
// its offsets in the cell (integers converted to single precision, as the scalar form
// converts them), its mapping values by gathers from the tables (the byte rows fetch
// left and right values as one 64-bit pair and split them), and the sums in
// the order of the scalar form; the pixels after the last whole vector go through that
// scalar form.
#include <cstdint>

#include "mex/CLAHE/ClaheBlendRows.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "mex/CLAHE/ClaheBlendRows_hwy.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#ifndef KRT_CLAHE_BLEND_SCALAR_ONCE
#define KRT_CLAHE_BLEND_SCALAR_ONCE
namespace {

// The bin of x among n bins (see ClaheBlendRows.h).
inline int ClaheBlendBin(float x, int n, float top) {
    if (!(x >= 0.0f)) return 0;
    if (x > 1.0f) return n - 1;
    const float f = x * top + 0.5f;
    return f >= top ? n - 1 : static_cast<int>(f);
}

inline float ClaheBlendOne(int x, const ClaheRowWeights& w, float a, float b, float c, float e) {
    const float wx = static_cast<float>(x), wxc = static_cast<float>(w.cellW - x);
    float v = (wxc * w.wyc) * a;
    v = v + (wx * w.wyc) * b;
    v = v + (wxc * w.wy) * c;
    v = v + (wx * w.wy) * e;
    return v * w.inverse;
}

inline unsigned char ClaheBlendByte(float r, bool logical) {
    if (logical) return r >= 0.5f ? 1 : 0;
    const float magic = 12582912.0f;  // 1.5 2^23: the addition rounds to an integer, ties to even
    float v = r * 255.0f;
    v = v >= 0.0f ? (v > 255.0f ? 255.0f : v) : 0.0f;
    return static_cast<unsigned char>((v + magic) - magic);
}

}  // namespace
#endif  // KRT_CLAHE_BLEND_SCALAR_ONCE

HWY_BEFORE_NAMESPACE();
namespace krt::clahe {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using DF = hn::ScalableTag<float>;
using DI = hn::RebindToSigned<DF>;
using VF = hn::Vec<DF>;
using VI = hn::Vec<DI>;

// The blended value of the lanes at offsets xi, from the four gathered mapping values.
HWY_INLINE VF BlendLanes(DF df, VI xi, const ClaheRowWeights& w, VF a, VF b, VF c, VF e) {
    const DI di;
    const VF wx = hn::ConvertTo(df, xi);
    const VF wxc = hn::ConvertTo(df, hn::Sub(hn::Set(di, w.cellW), xi));
    const VF wy = hn::Set(df, w.wy), wyc = hn::Set(df, w.wyc);
    VF v = hn::Mul(hn::Mul(wxc, wyc), a);
    v = hn::Add(v, hn::Mul(hn::Mul(wx, wyc), b));
    v = hn::Add(v, hn::Mul(hn::Mul(wxc, wy), c));
    v = hn::Add(v, hn::Mul(hn::Mul(wx, wy), e));
    return hn::Mul(v, hn::Set(df, w.inverse));
}

void BlendRow32f(const float* s, float* d, int n, const ClaheRowWeights& w, const float* mTL, const float* mTR,
                 const float* mBL, const float* mBR, int nBins) {
    const DF df;
    const DI di;
    const int N = static_cast<int>(hn::Lanes(df));
    const float top = static_cast<float>(nBins - 1);
    const VF vTop = hn::Set(df, top), half = hn::Set(df, 0.5f), one = hn::Set(df, 1.0f), zero = hn::Zero(df);
    const VI last = hn::Set(di, nBins - 1);
    const VI iota = hn::Iota(di, 0);
    int j = 0;
    for (; j + N <= n; j += N) {
        const VF x = hn::LoadU(df, s + j);
        const VF f = hn::Add(hn::Mul(x, vTop), half);
        // Lanes out of [0, 1] or NaN are replaced before their truncation is used.
        const VF fSafe = hn::IfThenElse(hn::And(hn::Ge(x, zero), hn::Le(x, one)), f, zero);
        VI b = hn::IfThenElse(hn::RebindMask(di, hn::Ge(fSafe, vTop)), last, hn::ConvertTo(di, fSafe));
        b = hn::IfThenElse(hn::RebindMask(di, hn::Gt(x, one)), last, b);
        b = hn::IfThenElseZero(hn::RebindMask(di, hn::Ge(x, zero)), b);
        const VF a = hn::GatherIndex(df, mTL, b), bb = hn::GatherIndex(df, mTR, b);
        const VF c = hn::GatherIndex(df, mBL, b), e = hn::GatherIndex(df, mBR, b);
        const VI xi = hn::Add(iota, hn::Set(di, w.x0 + j));
        hn::StoreU(BlendLanes(df, xi, w, a, bb, c, e), df, d + j);
    }
    for (; j < n; ++j) {
        const int b = ClaheBlendBin(s[j], nBins, top);
        d[j] = ClaheBlendOne(w.x0 + j, w, mTL[b], mTR[b], mBL[b], mBR[b]);
    }
}

void BlendRow8u(const unsigned char* s, unsigned char* d, int n, const ClaheRowWeights& w, const float* top,
                const float* bottom, bool logical) {
    int j = 0;
#if HWY_TARGET != HWY_SCALAR
    const DF df;
    const DI di;
    const hn::Rebind<std::uint8_t, DF> d8;
    const hn::Half<DI> dih;
    const hn::Repartition<std::uint64_t, DF> d64;
    const hn::RebindToSigned<decltype(d64)> di64;
    const std::uint64_t* top64 = reinterpret_cast<const std::uint64_t*>(top);
    const std::uint64_t* bottom64 = reinterpret_cast<const std::uint64_t*>(bottom);
    const int N = static_cast<int>(hn::Lanes(df));
    const VI iota = hn::Iota(di, 0);
    const VF zero = hn::Zero(df), halfV = hn::Set(df, 0.5f), scale = hn::Set(df, 255.0f);
    const VF magic = hn::Set(df, 12582912.0f);
    for (; j + N <= n; j += N) {
        const VI b = hn::PromoteTo(di, hn::LoadU(d8, s + j));
        const auto lo = hn::PromoteTo(di64, hn::LowerHalf(dih, b));
        const auto hi = hn::PromoteTo(di64, hn::UpperHalf(dih, b));
        // Pairs (left, right) of the lower and upper lanes, split into their two members.
        const VF t0 = hn::BitCast(df, hn::GatherIndex(d64, top64, lo));
        const VF t1 = hn::BitCast(df, hn::GatherIndex(d64, top64, hi));
        const VF b0 = hn::BitCast(df, hn::GatherIndex(d64, bottom64, lo));
        const VF b1 = hn::BitCast(df, hn::GatherIndex(d64, bottom64, hi));
        const VF a = hn::ConcatEven(df, t1, t0), bb = hn::ConcatOdd(df, t1, t0);
        const VF c = hn::ConcatEven(df, b1, b0), e = hn::ConcatOdd(df, b1, b0);
        const VI xi = hn::Add(iota, hn::Set(di, w.x0 + j));
        const VF r = BlendLanes(df, xi, w, a, bb, c, e);
        VI out;
        if (logical) {
            out = hn::IfThenElseZero(hn::RebindMask(di, hn::Ge(r, halfV)), hn::Set(di, 1));
        } else {
            const VF v = hn::Mul(r, scale);
            const VF clamped = hn::IfThenElse(hn::Ge(v, zero), hn::Min(v, scale), zero);
            out = hn::ConvertTo(di, hn::Sub(hn::Add(clamped, magic), magic));
        }
        hn::StoreU(hn::DemoteTo(d8, out), d8, d + j);
    }
#endif
    for (; j < n; ++j) {
        const unsigned b = s[j];
        d[j] = ClaheBlendByte(ClaheBlendOne(w.x0 + j, w, top[2 * b], top[2 * b + 1], bottom[2 * b], bottom[2 * b + 1]),
                              logical);
    }
}

}  // namespace HWY_NAMESPACE
}  // namespace krt::clahe
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace krt::clahe {
HWY_EXPORT(BlendRow32f);
HWY_EXPORT(BlendRow8u);
}  // namespace krt::clahe

void ClaheBlendRow32f(const float* s, float* d, int n, const ClaheRowWeights& w, const float* mTL, const float* mTR,
                      const float* mBL, const float* mBR, int nBins) {
    HWY_DYNAMIC_DISPATCH(krt::clahe::BlendRow32f)(s, d, n, w, mTL, mTR, mBL, mBR, nBins);
}

void ClaheBlendRow8u(const unsigned char* s, unsigned char* d, int n, const ClaheRowWeights& w, const float* top,
                     const float* bottom, bool logical) {
    HWY_DYNAMIC_DISPATCH(krt::clahe::BlendRow8u)(s, d, n, w, top, bottom, logical);
}
#endif  // HWY_ONCE
