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

#if HWY_TARGET == HWY_AVX2
// AVX2 (processors without AVX-512): the linear kernels in two passes over chunks of
// points, as below. The bases are tested as 32-bit integers (floor(x) converts exactly,
// and a NaN or a floor beyond the int range converts to INT_MIN, below every interior),
// and the taps are read one word at a time by scalar loads (cheaper here than the
// gather instruction). The single kernel's lanes run the scalar formula's operations in
// its order, four points per group; the 8-bit kernel's eight points per group in
// single precision, falling back to that formula wherever the two could round apart
// (Linear8uAvx2Group).
struct LinearAvx2Bounds {
    __m256i loBelow, hiAbove;  // lo - 1 and hi: the first dimension in the low half
    __m128i step1, lastBase;   // a base above lastBase reads a word past the image
    __m128i row0, row1;        // element offsets of the box's rows from the base
};

// The bounds as 32-bit integers, or false where they do not fit (the caller then takes
// the general vector kernel).
inline bool LinearAvx2Setup(const Block8u& block, LinearAvx2Bounds& b) {
    const double values[] = {block.lo0, block.hi0, block.lo1, block.hi1, block.step1, block.rows[0], block.rows[1],
                             block.lastWord};
    for (double v : values)
        if (!(v >= -1073741824.0 && v <= 1073741823.0) || v != static_cast<double>(static_cast<std::int64_t>(v)))
            return false;
    if (block.lo0 < 0 || block.lo1 < 0 || block.step1 < 0) return false;  // bases inside are >= 0
    const int lo0 = static_cast<int>(block.lo0), lo1 = static_cast<int>(block.lo1);
    const int hi0 = static_cast<int>(block.hi0), hi1 = static_cast<int>(block.hi1);
    b.loBelow = _mm256_setr_epi32(lo0 - 1, lo0 - 1, lo0 - 1, lo0 - 1, lo1 - 1, lo1 - 1, lo1 - 1, lo1 - 1);
    b.hiAbove = _mm256_setr_epi32(hi0, hi0, hi0, hi0, hi1, hi1, hi1, hi1);
    b.step1 = _mm_set1_epi32(static_cast<int>(block.step1));
    b.lastBase = _mm_set1_epi32(static_cast<int>(block.lastWord - block.rows[1]));
    b.row0 = _mm_set1_epi32(static_cast<int>(block.rows[0]));
    b.row1 = _mm_set1_epi32(static_cast<int>(block.rows[1]));
    return true;
}

// Four points: the fractions, the base offsets and the lanes inside (all ones).
HWY_INLINE __m128i LinearAvx2Locate(const LinearAvx2Bounds& b, const double* xs, const double* ys, __m256d& t0,
                                    __m256d& t1, __m128i& base) {
    const __m256d x = _mm256_loadu_pd(xs), y = _mm256_loadu_pd(ys);
    const __m256d fx = _mm256_floor_pd(x), fy = _mm256_floor_pd(y);
    t0 = _mm256_sub_pd(x, fx);
    t1 = _mm256_sub_pd(y, fy);
    const __m128i ix = _mm256_cvttpd_epi32(fx), iy = _mm256_cvttpd_epi32(fy);
    const __m256i ixy = _mm256_set_m128i(iy, ix);
    const __m256i within = _mm256_and_si256(_mm256_cmpgt_epi32(ixy, b.loBelow), _mm256_cmpgt_epi32(b.hiAbove, ixy));
    const __m128i ok = _mm_and_si128(_mm256_castsi256_si128(within), _mm256_extracti128_si256(within, 1));
    base = _mm_add_epi32(ix, _mm_mullo_epi32(iy, b.step1));  // exact where ok
    return _mm_andnot_si128(_mm_cmpgt_epi32(base, b.lastBase), ok);
}

// inside[] bytes of four lanes' mask bits.
HWY_INLINE void LinearAvx2Inside(__m128i ok, unsigned char* inside) {
    static constexpr std::uint32_t kBytes[16] = {
        0x00000000, 0x00000001, 0x00000100, 0x00000101, 0x00010000, 0x00010001, 0x00010100, 0x00010101,
        0x01000000, 0x01000001, 0x01000100, 0x01000101, 0x01010000, 0x01010001, 0x01010100, 0x01010101};
    std::memcpy(inside, &kBytes[_mm_movemask_ps(_mm_castsi128_ps(ok))], 4);
}

HWY_INLINE __m256d LinearAvx2Float(__m256d v) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(v)); }

// The first pass over len points (a multiple of four): per group of four, the element
// offsets of the taps of both box rows (at[8 g .. 8 g + 3] and at[8 g + 4 .. 8 g + 7],
// times kBytes; 0 outside), the fractions and inside[].
template <int kBytes>
HWY_INLINE void LinearAvx2LocateChunk(const LinearAvx2Bounds& b, const double* xs, const double* ys, int len,
                                      std::int32_t* at, double* tx, double* ty, unsigned char* inside) {
    for (int i = 0; i < len; i += 4) {
        __m256d t0, t1;
        __m128i base;
        const __m128i ok = LinearAvx2Locate(b, xs + i, ys + i, t0, t1, base);
        LinearAvx2Inside(ok, inside + i);
        __m128i a0 = _mm_add_epi32(base, b.row0), a1 = _mm_add_epi32(base, b.row1);
        if constexpr (kBytes == 4) {
            a0 = _mm_slli_epi32(a0, 2);
            a1 = _mm_slli_epi32(a1, 2);
        }
        _mm_store_si128(reinterpret_cast<__m128i*>(at + 2 * i), _mm_and_si128(ok, a0));
        _mm_store_si128(reinterpret_cast<__m128i*>(at + 2 * i + 4), _mm_and_si128(ok, a1));
        _mm256_store_pd(tx + i, t0);
        _mm256_store_pd(ty + i, t1);
    }
}

constexpr int kLinearAvx2Chunk = 256;

// The 8-bit kernel's stored value is round(v) of the formula's float v (a half up;
// the clamp to 0 .. 255 changes nothing: taps in 0 .. 255 under weights 1 - t and t stay
// there through the roundings), and v lies within 3.05e-5 of the real bilinear value V
// of the taps (two roundings to float of values up to 255; the double roundings add
// under 1e-12). Eight points at a time the kernel forms, in single precision from the
// fractions rounded to float, w = r0 + (r1 - r0) t1 with r = p0 + (p1 - p0) t0 per box
// row, which lies within 9.2e-5 of V (each rounding at most 255 x 2^-24, each fraction
// off by at most 2^-25), and rounds w + 0.5 to float within 7.7e-6. Where w + 0.5 lies
// farther than kLinear8uMargin (2^-12, 1.9 times the sum 1.29e-4) from an integer, both
// round to that same integer; a group with any point nearer takes the formula whole.
constexpr float kLinear8uMargin = 1.0f / 4096;

// The first pass for the 8-bit kernel over len points (a multiple of four), eight at a
// time while they last: the element offsets of the taps of the first box row (0
// outside), the fractions rounded to float, and inside[].
HWY_INLINE void Linear8uAvx2LocateChunk(const LinearAvx2Bounds& b, const double* xs, const double* ys, int len,
                                        std::int32_t* at, float* fx, float* fy, unsigned char* inside) {
    const __m256i loBelow0 = _mm256_permute2x128_si256(b.loBelow, b.loBelow, 0x00);
    const __m256i loBelow1 = _mm256_permute2x128_si256(b.loBelow, b.loBelow, 0x11);
    const __m256i hiAbove0 = _mm256_permute2x128_si256(b.hiAbove, b.hiAbove, 0x00);
    const __m256i hiAbove1 = _mm256_permute2x128_si256(b.hiAbove, b.hiAbove, 0x11);
    const __m256i step1 = _mm256_broadcastsi128_si256(b.step1), lastBase = _mm256_broadcastsi128_si256(b.lastBase);
    const __m256i row0 = _mm256_broadcastsi128_si256(b.row0);
    int i = 0;
    for (; i + 8 <= len; i += 8) {
        const __m256d x0 = _mm256_loadu_pd(xs + i), x1 = _mm256_loadu_pd(xs + i + 4);
        const __m256d y0 = _mm256_loadu_pd(ys + i), y1 = _mm256_loadu_pd(ys + i + 4);
        const __m256d fx0 = _mm256_floor_pd(x0), fx1 = _mm256_floor_pd(x1);
        const __m256d fy0 = _mm256_floor_pd(y0), fy1 = _mm256_floor_pd(y1);
        _mm_store_ps(fx + i, _mm256_cvtpd_ps(_mm256_sub_pd(x0, fx0)));
        _mm_store_ps(fx + i + 4, _mm256_cvtpd_ps(_mm256_sub_pd(x1, fx1)));
        _mm_store_ps(fy + i, _mm256_cvtpd_ps(_mm256_sub_pd(y0, fy0)));
        _mm_store_ps(fy + i + 4, _mm256_cvtpd_ps(_mm256_sub_pd(y1, fy1)));
        const __m256i ix = _mm256_set_m128i(_mm256_cvttpd_epi32(fx1), _mm256_cvttpd_epi32(fx0));
        const __m256i iy = _mm256_set_m128i(_mm256_cvttpd_epi32(fy1), _mm256_cvttpd_epi32(fy0));
        const __m256i within = _mm256_and_si256(
            _mm256_and_si256(_mm256_cmpgt_epi32(ix, loBelow0), _mm256_cmpgt_epi32(hiAbove0, ix)),
            _mm256_and_si256(_mm256_cmpgt_epi32(iy, loBelow1), _mm256_cmpgt_epi32(hiAbove1, iy)));
        const __m256i base = _mm256_add_epi32(ix, _mm256_mullo_epi32(iy, step1));
        const __m256i ok = _mm256_andnot_si256(_mm256_cmpgt_epi32(base, lastBase), within);
        _mm256_store_si256(reinterpret_cast<__m256i*>(at + i), _mm256_and_si256(ok, _mm256_add_epi32(base, row0)));
        const std::uint64_t bytes =
            _pdep_u64(static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(ok))), 0x0101010101010101ull);
        std::memcpy(inside + i, &bytes, 8);
    }
    for (; i < len; i += 4) {
        __m256d t0, t1;
        __m128i base;
        const __m128i ok = LinearAvx2Locate(b, xs + i, ys + i, t0, t1, base);
        LinearAvx2Inside(ok, inside + i);
        _mm_store_si128(reinterpret_cast<__m128i*>(at + i), _mm_and_si128(ok, _mm_add_epi32(base, b.row0)));
        _mm_store_ps(fx + i, _mm256_cvtpd_ps(t0));
        _mm_store_ps(fy + i, _mm256_cvtpd_ps(t1));
    }
}

// The four bytes at p as one word.
HWY_INLINE std::int32_t Linear8uAvx2Word(const unsigned char* p) {
    std::int32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

// Four 8-bit points by the formula, in double: their stored values as 32-bit integers. row1:
// the image seen from the second box row.
HWY_INLINE __m128i Linear8uAvx2Exact(const unsigned char* in, const unsigned char* row1, const std::int32_t* at,
                                     const double* xs, const double* ys) {
    auto word = [&](const unsigned char* from, int i) HWY_ATTR { return Linear8uAvx2Word(from + at[i]); };
    const __m128i w0 = _mm_setr_epi32(word(in, 0), word(in, 1), word(in, 2), word(in, 3));
    const __m128i w1 = _mm_setr_epi32(word(row1, 0), word(row1, 1), word(row1, 2), word(row1, 3));
    const __m128i byte0 = _mm_setr_epi8(0, -1, -1, -1, 4, -1, -1, -1, 8, -1, -1, -1, 12, -1, -1, -1);
    const __m128i byte1 = _mm_setr_epi8(1, -1, -1, -1, 5, -1, -1, -1, 9, -1, -1, -1, 13, -1, -1, -1);
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d x = _mm256_loadu_pd(xs), y = _mm256_loadu_pd(ys);
    const __m256d t0 = _mm256_sub_pd(x, _mm256_floor_pd(x)), t1 = _mm256_sub_pd(y, _mm256_floor_pd(y));
    const __m256d u0 = _mm256_sub_pd(one, t0), u1 = _mm256_sub_pd(one, t1);
    const __m256d p00 = _mm256_cvtepi32_pd(_mm_shuffle_epi8(w0, byte0));
    const __m256d p01 = _mm256_cvtepi32_pd(_mm_shuffle_epi8(w0, byte1));
    const __m256d p10 = _mm256_cvtepi32_pd(_mm_shuffle_epi8(w1, byte0));
    const __m256d p11 = _mm256_cvtepi32_pd(_mm_shuffle_epi8(w1, byte1));
    const __m256d r0 = LinearAvx2Float(_mm256_add_pd(_mm256_mul_pd(p00, u0), _mm256_mul_pd(p01, t0)));
    const __m256d r1 = LinearAvx2Float(_mm256_add_pd(_mm256_mul_pd(p10, u0), _mm256_mul_pd(p11, t0)));
    const __m256d v = LinearAvx2Float(_mm256_add_pd(_mm256_mul_pd(r0, u1), _mm256_mul_pd(r1, t1)));
    return _mm256_cvttpd_epi32(_mm256_add_pd(v, _mm256_set1_pd(0.5)));
}

// Eight 8-bit points from the first pass, stored at out.
HWY_INLINE void Linear8uAvx2Group(const unsigned char* in, const unsigned char* row1, const std::int32_t* at,
                                  const float* fx, const float* fy, const double* xs, const double* ys,
                                  unsigned char* out) {
    auto word = [&](const unsigned char* from, int i) HWY_ATTR { return Linear8uAvx2Word(from + at[i]); };
    const __m256i w0 = _mm256_setr_epi32(word(in, 0), word(in, 1), word(in, 2), word(in, 3), word(in, 4),
                                         word(in, 5), word(in, 6), word(in, 7));
    const __m256i w1 = _mm256_setr_epi32(word(row1, 0), word(row1, 1), word(row1, 2), word(row1, 3),
                                         word(row1, 4), word(row1, 5), word(row1, 6), word(row1, 7));
    const __m256i byte = _mm256_set1_epi32(0xFF);
    const __m256 t0 = _mm256_load_ps(fx), t1 = _mm256_load_ps(fy);
    const __m256i q00 = _mm256_and_si256(w0, byte), q10 = _mm256_and_si256(w1, byte);
    const __m256i q01 = _mm256_and_si256(_mm256_srli_epi32(w0, 8), byte);
    const __m256i q11 = _mm256_and_si256(_mm256_srli_epi32(w1, 8), byte);
    const __m256 r0 = _mm256_add_ps(_mm256_cvtepi32_ps(q00),
                                    _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_sub_epi32(q01, q00)), t0));
    const __m256 r1 = _mm256_add_ps(_mm256_cvtepi32_ps(q10),
                                    _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_sub_epi32(q11, q10)), t0));
    const __m256 h = _mm256_add_ps(_mm256_add_ps(r0, _mm256_mul_ps(_mm256_sub_ps(r1, r0), t1)), _mm256_set1_ps(0.5f));
    const __m256 off = _mm256_sub_ps(h, _mm256_round_ps(h, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
    const __m256 near = _mm256_cmp_ps(_mm256_andnot_ps(_mm256_set1_ps(-0.0f), off), _mm256_set1_ps(kLinear8uMargin),
                                      _CMP_LE_OQ);
    __m128i lo, hi;
    if (HWY_LIKELY(_mm256_movemask_ps(near) == 0)) {
        const __m256i q = _mm256_cvttps_epi32(h);  // h > 0: its floor
        lo = _mm256_castsi256_si128(q);
        hi = _mm256_extracti128_si256(q, 1);
    } else {
        lo = Linear8uAvx2Exact(in, row1, at, xs, ys);
        hi = Linear8uAvx2Exact(in, row1, at + 4, xs + 4, ys + 4);
    }
    const __m128i w = _mm_packs_epi32(lo, hi);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(w, w));
}

// Returns false where the bounds do not suit it (nothing written).
bool Linear8uAvx2(const Block8u& block, const double* xs, const double* ys, int n, unsigned char* values,
                  unsigned char* inside) {
    LinearAvx2Bounds b;
    if (!LinearAvx2Setup(block, b)) return false;
    // The second row's taps are read at the first row's offsets from row1; a point
    // outside reads offset 0 of both, which must lie in the image.
    const double rowStep = block.rows[1] - block.rows[0];
    if (!(rowStep >= 0 && rowStep <= block.lastWord)) return false;
    const unsigned char* in = static_cast<const unsigned char*>(block.in);
    const unsigned char* row1 = in + static_cast<std::ptrdiff_t>(rowStep);
    alignas(32) std::int32_t at[kLinearAvx2Chunk];
    alignas(32) float fx[kLinearAvx2Chunk], fy[kLinearAvx2Chunk];
    int j = 0;
    while (j + 4 <= n) {
        const int len = std::min(kLinearAvx2Chunk, (n - j) / 4 * 4);
        Linear8uAvx2LocateChunk(b, xs + j, ys + j, len, at, fx, fy, inside + j);
        int i = 0;
        for (; i + 8 <= len; i += 8) Linear8uAvx2Group(in, row1, at + i, fx + i, fy + i, xs + j + i, ys + j + i, values + j + i);
        if (i < len) {
            const __m128i q = Linear8uAvx2Exact(in, row1, at + i, xs + j + i, ys + j + i);
            const __m128i w = _mm_packs_epi32(q, q);
            const int four = _mm_cvtsi128_si32(_mm_packus_epi16(w, w));
            std::memcpy(values + j + i, &four, 4);
        }
        j += len;
    }
    for (; j < n; ++j) inside[j] = 0;
    return true;
}

// Four single points from the first pass: their values rounded to float.
HWY_INLINE __m128 Linear32fAvx2Group(const unsigned char* bytes, const std::int32_t* at, const double* tx,
                                     const double* ty) {
    // Two points' taps (i, i + 1) as [i i + 1 i i + 1].
    auto pairs = [&](int i) HWY_ATTR {
        std::int64_t a, c;
        std::memcpy(&a, bytes + at[i], 8);
        std::memcpy(&c, bytes + at[i + 1], 8);
        return _mm_castsi128_ps(_mm_set_epi64x(c, a));
    };
    const __m128 a01 = pairs(0), a23 = pairs(2), b01 = pairs(4), b23 = pairs(6);
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d t0 = _mm256_load_pd(tx), t1 = _mm256_load_pd(ty);
    const __m256d u0 = _mm256_sub_pd(one, t0), u1 = _mm256_sub_pd(one, t1);
    const __m256d p00 = _mm256_cvtps_pd(_mm_shuffle_ps(a01, a23, _MM_SHUFFLE(2, 0, 2, 0)));
    const __m256d p01 = _mm256_cvtps_pd(_mm_shuffle_ps(a01, a23, _MM_SHUFFLE(3, 1, 3, 1)));
    const __m256d p10 = _mm256_cvtps_pd(_mm_shuffle_ps(b01, b23, _MM_SHUFFLE(2, 0, 2, 0)));
    const __m256d p11 = _mm256_cvtps_pd(_mm_shuffle_ps(b01, b23, _MM_SHUFFLE(3, 1, 3, 1)));
    const __m256d r0 = LinearAvx2Float(_mm256_add_pd(_mm256_mul_pd(p00, u0), _mm256_mul_pd(p01, t0)));
    const __m256d r1 = LinearAvx2Float(_mm256_add_pd(_mm256_mul_pd(p10, u0), _mm256_mul_pd(p11, t0)));
    return _mm256_cvtpd_ps(_mm256_add_pd(_mm256_mul_pd(r0, u1), _mm256_mul_pd(r1, t1)));
}

bool Linear32fAvx2(const Block8u& block, const double* xs, const double* ys, int n, float* values,
                   unsigned char* inside) {
    LinearAvx2Bounds b;
    if (!LinearAvx2Setup(block, b)) return false;
    const unsigned char* bytes = static_cast<const unsigned char*>(block.in);
    alignas(32) std::int32_t at[2 * kLinearAvx2Chunk];
    alignas(32) double tx[kLinearAvx2Chunk], ty[kLinearAvx2Chunk];
    int j = 0;
    while (j + 4 <= n) {
        const int len = std::min(kLinearAvx2Chunk, (n - j) / 4 * 4);
        LinearAvx2LocateChunk<4>(b, xs + j, ys + j, len, at, tx, ty, inside + j);
        for (int i = 0; i < len; i += 4)
            _mm_storeu_ps(values + j + i, Linear32fAvx2Group(bytes, at + 2 * i, tx + i, ty + i));
        j += len;
    }
    for (; j < n; ++j) inside[j] = 0;
    return true;
}
#endif

// Single images, linear: the taps i and i + 1 of a row are one 64-bit word (byte order
// little-endian: tap i in the low half). Two passes over chunks of points, as for 8-bit
// images below: where the points fall, then the taps and the arithmetic.
void ResampleLinear32fTarget(const Block8u& block, const double* xs, const double* ys, int n, float* values,
                             unsigned char* inside) {
#if HWY_TARGET == HWY_AVX2
    if (Linear32fAvx2(block, xs, ys, n, values, inside)) return;
#endif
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
#if HWY_TARGET == HWY_AVX2
    if (Linear8uAvx2(block, xs, ys, n, values, inside)) return;
#endif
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
