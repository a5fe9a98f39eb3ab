// The linear and cubic two-dimensional resampling of 8-bit images and the linear one of
// single images (ResampleVector.h), compiled for every vector target and chosen at run
// time. Separate multiplies and adds (no fused multiply-add), so every lane gives the
// bits of the per-point road.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "TFormArray/ResampleVector_hwy.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "TFormArray/ResampleVector.h"

HWY_BEFORE_NAMESPACE();
namespace krt::resample::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// W = float: a value rounded to float.
template <class DD, class DF, class V>
HWY_INLINE V ResampleVectorToFloat(DD dd, DF df, V v) {
    return hn::PromoteTo(dd, hn::DemoteTo(df, v));
}

// The words (lanes of dw) at the byte offsets of the lanes of di from base, read one
// by one through memory: on some processors a gather costs more than its loads.
template <class DW, class DI, class VI>
HWY_INLINE auto ResampleVectorWords(DW dw, DI di, const void* base, VI byteOffsets) {
    using TW = hn::TFromD<DW>;
    constexpr int kMax = 64;  // lanes of the widest vector of doubles, and more
    alignas(64) std::int32_t at[kMax];
    alignas(64) TW got[kMax];
    hn::StoreU(byteOffsets, di, at);
    const unsigned char* bytes = static_cast<const unsigned char*>(base);
    const int lanes = static_cast<int>(hn::Lanes(dw));
    for (int i = 0; i < lanes; ++i) std::memcpy(&got[i], bytes + at[i], sizeof(TW));
    return hn::LoadU(dw, got);
}

// Byte i of every 32-bit word, in double.
template <int I, class DD, class VI>
HWY_INLINE auto ResampleVectorByte(DD dd, VI words) {
    const hn::Rebind<std::int32_t, DD> di;
    return hn::PromoteTo(dd, hn::And(hn::ShiftRight<8 * I>(words), hn::Set(di, 0xFF)));
}

// Where points fall in the block: the base offset of each point's first tap, its
// fractions x - floor(x), y - floor(y), and whether its whole kernel box (rows up to
// the one at offset lastRow) lies inside (NaN fails every comparison; floor equals
// ResampleFloor there).
template <class DD>
struct ResampleVectorPlace {
    using V = hn::Vec<DD>;
    V lo0, hi0, lo1, hi1, step1, lastWord, lastRow;
    ResampleVectorPlace(DD dd, const Block8u& block, double lastRowOffset)
        : lo0(hn::Set(dd, block.lo0)),
          hi0(hn::Set(dd, block.hi0)),
          lo1(hn::Set(dd, block.lo1)),
          hi1(hn::Set(dd, block.hi1)),
          step1(hn::Set(dd, block.step1)),
          lastWord(hn::Set(dd, block.lastWord)),
          lastRow(hn::Set(dd, lastRowOffset)) {}
    HWY_INLINE hn::Mask<DD> Locate(V x, V y, V& base, V& t0, V& t1) const {
        const V fx = hn::Floor(x), fy = hn::Floor(y);
        const auto box = hn::And(hn::And(hn::Ge(fx, lo0), hn::Lt(fx, hi0)), hn::And(hn::Ge(fy, lo1), hn::Lt(fy, hi1)));
        base = hn::Add(fx, hn::Mul(fy, step1));  // exact: the image has fewer than 2^31 elements
        t0 = hn::Sub(x, fx);
        t1 = hn::Sub(y, fy);
        return hn::And(box, hn::Le(hn::Add(base, lastRow), lastWord));
    }
};

template <int Rows, bool Cubic>
void ResampleVectorTarget(const Block8u& block, const double* xs, const double* ys, int n, unsigned char* values,
                          unsigned char* inside) {
    const hn::ScalableTag<double> dd;
    const hn::Rebind<std::int32_t, decltype(dd)> di;
    const hn::Rebind<float, decltype(dd)> df;
    const hn::Rebind<std::uint8_t, decltype(dd)> du8;
    const int lanes = static_cast<int>(hn::Lanes(dd));
    const ResampleVectorPlace<decltype(dd)> place(dd, block, block.rows[Rows - 1]);
    const auto one = hn::Set(dd, 1.0), zero = hn::Zero(dd), top = hn::Set(dd, 255.0), half = hn::Set(dd, 0.5);
    const auto two = hn::Set(dd, 2.0), three = hn::Set(dd, 3.0);
    using V = std::remove_cv_t<decltype(one)>;
    int j = 0;
    for (; j + lanes <= n; j += lanes) {
        V base, t0, t1;
        const auto ok = place.Locate(hn::LoadU(dd, xs + j), hn::LoadU(dd, ys + j), base, t0, t1);
        V r[Rows];
        if constexpr (!Cubic) {
            const auto u0 = hn::Sub(one, t0);
            for (int k = 0; k < Rows; ++k) {
                const auto at = hn::IfThenElse(ok, hn::Add(base, hn::Set(dd, block.rows[k])), zero);
                const auto w = ResampleVectorWords(di, di, block.in, hn::DemoteTo(di, at));
                const auto p0 = ResampleVectorByte<0>(dd, w), p1 = ResampleVectorByte<1>(dd, w);
                r[k] = ResampleVectorToFloat(dd, df, hn::Add(hn::Mul(p0, u0), hn::Mul(p1, t0)));
            }
            const auto u1 = hn::Sub(one, t1);
            const auto v = ResampleVectorToFloat(dd, df, hn::Add(hn::Mul(r[0], u1), hn::Mul(r[1], t1)));
            const auto stored = hn::DemoteTo(di, hn::Add(hn::Min(hn::Max(v, zero), top), half));
            hn::StoreU(hn::DemoteTo(du8, stored), du8, values + j);
        } else {
            // CubicCoefficients<float>: A, B, C, D rounded to float, B and D then halved.
            auto coefficients = [&](V t, V c[4]) HWY_ATTR {
                const auto t2 = hn::Mul(t, t);
                const auto t3 = hn::Mul(t2, t);
                c[0] = ResampleVectorToFloat(dd, df, hn::Add(hn::Sub(one, hn::Mul(three, t2)), hn::Mul(two, t3)));
                c[1] = hn::Mul(half, ResampleVectorToFloat(dd, df, hn::Add(hn::Sub(t3, hn::Mul(two, t2)), t)));
                c[2] = ResampleVectorToFloat(dd, df, hn::Sub(hn::Mul(three, t2), hn::Mul(two, t3)));
                c[3] = hn::Mul(half, ResampleVectorToFloat(dd, df, hn::Sub(t3, t2)));
            };
            // CubicCombine<float>.
            auto combine = [&](const V c[4], V p0, V p1, V p2,
                               V p3) HWY_ATTR {
                const auto s = hn::Add(hn::Add(hn::Mul(c[0], p1), hn::Mul(c[1], hn::Sub(p2, p0))), hn::Mul(c[2], p2));
                return ResampleVectorToFloat(dd, df, hn::Add(s, hn::Mul(c[3], hn::Sub(p3, p1))));
            };
            V c0[4], c1[4];
            coefficients(t0, c0);
            coefficients(t1, c1);
            for (int k = 0; k < Rows; ++k) {
                const auto at = hn::IfThenElse(ok, hn::Add(base, hn::Set(dd, block.rows[k])), zero);
                const auto w = ResampleVectorWords(di, di, block.in, hn::DemoteTo(di, at));
                r[k] = combine(c0, ResampleVectorByte<0>(dd, w), ResampleVectorByte<1>(dd, w),
                               ResampleVectorByte<2>(dd, w), ResampleVectorByte<3>(dd, w));
            }
            const auto v = combine(c1, r[0], r[1], r[2], r[3]);
            const auto stored = hn::DemoteTo(di, hn::Add(hn::Min(hn::Max(v, zero), top), half));
            hn::StoreU(hn::DemoteTo(du8, stored), du8, values + j);
        }
        hn::StoreU(hn::DemoteTo(du8, hn::DemoteTo(di, hn::IfThenElseZero(ok, one))), du8, inside + j);
    }
    for (; j < n; ++j) inside[j] = 0;
}

// The first pass of the two-pass linear kernels over len points (a multiple of the lane
// count): where each point falls. at0, at1: the byte offsets of its taps in the two box
// rows (samples of kBytes bytes; 0 outside), tx, ty: its fractions, inside: 1 or 0.
template <int kBytes, class D, class Place>
HWY_INLINE void ResampleLocateChunk(D dd, const Place& place, const double* rows, const double* xs, const double* ys,
                                    int len, std::int32_t* at0, std::int32_t* at1, double* tx, double* ty,
                                    unsigned char* inside) {
    const hn::Rebind<std::int32_t, D> di;
    const hn::Rebind<std::uint8_t, D> du8;
    const int lanes = static_cast<int>(hn::Lanes(dd));
    const auto one = hn::Set(dd, 1.0), zero = hn::Zero(dd);
    const auto row0 = hn::Set(dd, rows[0]), row1 = hn::Set(dd, rows[1]);
    const auto offset = [&](hn::Mask<D> ok, hn::Vec<D> base, hn::Vec<D> row) HWY_ATTR {
        const auto at = hn::IfThenElse(ok, hn::Add(base, row), zero);
        if constexpr (kBytes == 1) return hn::DemoteTo(di, at);
        else return hn::DemoteTo(di, hn::Mul(at, hn::Set(dd, double(kBytes))));
    };
    for (int i = 0; i < len; i += lanes) {
        hn::Vec<D> base, t0, t1;
        const auto ok = place.Locate(hn::LoadU(dd, xs + i), hn::LoadU(dd, ys + i), base, t0, t1);
        hn::Store(offset(ok, base, row0), di, at0 + i);
        hn::Store(offset(ok, base, row1), di, at1 + i);
        hn::Store(t0, dd, tx + i);
        hn::Store(t1, dd, ty + i);
        hn::StoreU(hn::DemoteTo(du8, hn::DemoteTo(di, hn::IfThenElseZero(ok, one))), du8, inside + i);
    }
}

// The taps i and i + 1 of the single samples at the byte offsets of the lanes of di
// from base (one 64-bit word each, tap i in the low half, little-endian), in double:
// left the taps i, right the taps i + 1. The words go to two half vectors of floats,
// point 2k to word k of the first and point 2k + 1 to word k of the second, so that
// interleaving the two widened halves block by block puts every point in its own lane.
template <class DD, class DI, class VI>
HWY_INLINE void ResampleVectorTapPairs(DD dd, DI di, const void* base, VI byteOffsets, hn::Vec<DD>& left,
                                       hn::Vec<DD>& right) {
    constexpr int kMax = 64;  // lanes of the widest vector of doubles, and more
    alignas(64) std::int32_t at[kMax];
    hn::StoreU(byteOffsets, di, at);
    const unsigned char* bytes = static_cast<const unsigned char*>(base);
#if HWY_TARGET == HWY_SCALAR
    // One lane: the word's two halves.
    float pair[2];
    std::memcpy(pair, bytes + at[0], 8);
    left = hn::Set(dd, pair[0]);
    right = hn::Set(dd, pair[1]);
#else
    const hn::Rebind<float, DD> df;
    alignas(64) float evens[kMax], odds[kMax];
    const int lanes = static_cast<int>(hn::Lanes(dd));
    for (int i = 0; i < lanes; i += 2) std::memcpy(evens + i, bytes + at[i], 8);
    for (int i = 1; i < lanes; i += 2) std::memcpy(odds + i - 1, bytes + at[i], 8);
    const auto even = hn::PromoteTo(dd, hn::LoadU(df, evens)), odd = hn::PromoteTo(dd, hn::LoadU(df, odds));
    left = hn::InterleaveLower(dd, even, odd);
    right = hn::InterleaveUpper(dd, even, odd);
#endif
}

// Single images, linear: the taps i and i + 1 of a row are one 64-bit word (byte order
// little-endian: tap i in the low half). Two passes over chunks of points, as for 8-bit
// images below: where the points fall, then the taps and the arithmetic.
void ResampleLinear32fTarget(const Block8u& block, const double* xs, const double* ys, int n, float* values,
                             unsigned char* inside) {
    const hn::ScalableTag<double> dd;
    const hn::Rebind<float, decltype(dd)> df;
    const hn::Rebind<std::int32_t, decltype(dd)> di;
    using V = hn::Vec<decltype(dd)>;
    const int lanes = static_cast<int>(hn::Lanes(dd));
    const ResampleVectorPlace<decltype(dd)> place(dd, block, block.rows[1]);
    const auto one = hn::Set(dd, 1.0);
    constexpr int kChunk = 256;
    alignas(64) std::int32_t at0[kChunk], at1[kChunk];
    alignas(64) double tx[kChunk], ty[kChunk];
    int j = 0;
    while (j + lanes <= n) {
        const int len = std::min(kChunk, (n - j) / lanes * lanes);
        ResampleLocateChunk<4>(dd, place, block.rows, xs + j, ys + j, len, at0, at1, tx, ty, inside + j);
        for (int i = 0; i < len; i += lanes) {
            const V t0 = hn::Load(dd, tx + i), t1 = hn::Load(dd, ty + i);
            const auto u0 = hn::Sub(one, t0);
            V a0, b0, a1, b1;
            ResampleVectorTapPairs(dd, di, block.in, hn::Load(di, at0 + i), a0, b0);
            ResampleVectorTapPairs(dd, di, block.in, hn::Load(di, at1 + i), a1, b1);
            const auto r0 = ResampleVectorToFloat(dd, df, hn::Add(hn::Mul(a0, u0), hn::Mul(b0, t0)));
            const auto r1 = ResampleVectorToFloat(dd, df, hn::Add(hn::Mul(a1, u0), hn::Mul(b1, t0)));
            const auto u1 = hn::Sub(one, t1);
            const auto v = hn::Add(hn::Mul(r0, u1), hn::Mul(r1, t1));
            hn::StoreU(hn::DemoteTo(df, v), df, values + j + i);
        }
        j += len;
    }
    for (; j < n; ++j) inside[j] = 0;
}

// The linear kernel of 8-bit images in two passes over chunks of points: first where
// the points fall (the tap offsets of both box rows, the fractions, whether inside), then
// the taps and the arithmetic. Each pass has a short chain of dependent operations, so
// the processor overlaps many points; the operations on every point are those of
// ResampleVectorTarget<2, false>.
void ResampleLinear8uTarget(const Block8u& block, const double* xs, const double* ys, int n, unsigned char* values,
                            unsigned char* inside) {
    const hn::ScalableTag<double> dd;
    const hn::Rebind<std::int32_t, decltype(dd)> di;
    const hn::Rebind<float, decltype(dd)> df;
    const hn::Rebind<std::uint8_t, decltype(dd)> du8;
    using V = hn::Vec<decltype(dd)>;
    const int lanes = static_cast<int>(hn::Lanes(dd));
    const ResampleVectorPlace<decltype(dd)> place(dd, block, block.rows[1]);
    const auto one = hn::Set(dd, 1.0), zero = hn::Zero(dd), top = hn::Set(dd, 255.0), half = hn::Set(dd, 0.5);
    const unsigned char* const in = static_cast<const unsigned char*>(block.in);
    constexpr int kChunk = 256;
    alignas(64) std::int32_t at0[kChunk], at1[kChunk];
    alignas(64) double tx[kChunk], ty[kChunk];
    int j = 0;
    while (j + lanes <= n) {
        const int len = std::min(kChunk, (n - j) / lanes * lanes);
        ResampleLocateChunk<1>(dd, place, block.rows, xs + j, ys + j, len, at0, at1, tx, ty, inside + j);
        for (int i = 0; i < len; i += lanes) {
            const V t0 = hn::Load(dd, tx + i), t1 = hn::Load(dd, ty + i);
            const auto u0 = hn::Sub(one, t0);
            const auto w0 = ResampleVectorWords(di, di, in, hn::Load(di, at0 + i));
            const auto w1 = ResampleVectorWords(di, di, in, hn::Load(di, at1 + i));
            const auto r0 = ResampleVectorToFloat(
                dd, df, hn::Add(hn::Mul(ResampleVectorByte<0>(dd, w0), u0), hn::Mul(ResampleVectorByte<1>(dd, w0), t0)));
            const auto r1 = ResampleVectorToFloat(
                dd, df, hn::Add(hn::Mul(ResampleVectorByte<0>(dd, w1), u0), hn::Mul(ResampleVectorByte<1>(dd, w1), t0)));
            const auto u1 = hn::Sub(one, t1);
            const auto v = ResampleVectorToFloat(dd, df, hn::Add(hn::Mul(r0, u1), hn::Mul(r1, t1)));
            const auto stored = hn::DemoteTo(di, hn::Add(hn::Min(hn::Max(v, zero), top), half));
            hn::StoreU(hn::DemoteTo(du8, stored), du8, values + j + i);
        }
        j += len;
    }
    for (; j < n; ++j) inside[j] = 0;
}

void ResampleCubic8uTarget(const Block8u& block, const double* xs, const double* ys, int n, unsigned char* values,
                           unsigned char* inside) {
    ResampleVectorTarget<4, true>(block, xs, ys, n, values, inside);
}

}  // namespace krt::resample::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace krt::resample {
HWY_EXPORT(ResampleLinear8uTarget);
HWY_EXPORT(ResampleCubic8uTarget);
HWY_EXPORT(ResampleLinear32fTarget);

void ResampleLinear32fBlock(const Block8u& block, const double* xs, const double* ys, int n, float* values,
                            unsigned char* inside) {
    HWY_DYNAMIC_DISPATCH(ResampleLinear32fTarget)(block, xs, ys, n, values, inside);
}

void ResampleLinear8uBlock(const Block8u& block, const double* xs, const double* ys, int n, unsigned char* values,
                           unsigned char* inside) {
    HWY_DYNAMIC_DISPATCH(ResampleLinear8uTarget)(block, xs, ys, n, values, inside);
}
void ResampleCubic8uBlock(const Block8u& block, const double* xs, const double* ys, int n, unsigned char* values,
                          unsigned char* inside) {
    HWY_DYNAMIC_DISPATCH(ResampleCubic8uTarget)(block, xs, ys, n, values, inside);
}
}  // namespace krt::resample
#endif
