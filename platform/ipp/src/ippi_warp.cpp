// Rotation, warps and remapping: ippiRotate_*, ippiWarpAffine_*, ippiWarpBilinear_*,
// ippiWarpPerspective_*, ippiRemap_*, and the geometry queries ippiGetRotateShift,
// ippiGetRotateBound, ippiGetAffineQuad, ippiGetPerspectiveQuad.
//
// Every transform walks the destination ROI row by row. The inverse mapping gives,
// per row, a start point and a step along x (affine, rotation), or numerators and
// a denominator that advance linearly (perspective); bilinear warps solve a
// quadratic per pixel, remapping reads the two maps. A destination pixel is written
// only when its source point lies in the clipped source ROI, taken as the union of
// its pixel squares [x0 - 0.5, x1 - 0.5) x [y0 - 0.5, y1 - 0.5); kernel taps beyond
// the ROI repeat its edge pixels.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include <immintrin.h>

#include "geometry_common.h"

namespace {

using namespace krt::ipp;
using namespace krt::ipp::geo;

// Integer part toward minus infinity of a value known to fit an int.
inline int FloorInt(double v) {
    const int i = static_cast<int>(v);
    return v < i ? i - 1 : i;
}

template <class T>
struct Source {
    const T* base;
    int step;
    Clip c;
};

// The cubic weights of the four taps around u (first tap floor(u) - 1).
inline void CubicWeights(double u, int base, float w[4]) {
    for (int j = 0; j < 4; ++j) w[j] = static_cast<float>(CubicBC(u - (base - 1 + j), 0.0, 0.5));
}

// Writes the CS samples of one destination pixel from source point (u, v).
template <class T, int CS, int CP, Kernel K>
__attribute__((always_inline)) inline void Sample(const Source<T>& s, double u, double v, T* out) {
    const Clip& c = s.c;
    if constexpr (K == Kernel::kNearest) {
        const int ix = std::clamp(FloorInt(u + 0.5), c.x0, c.x1 - 1);
        const int iy = std::clamp(FloorInt(v + 0.5), c.y0, c.y1 - 1);
        const T* p = Row(s.base, s.step, iy) + static_cast<std::ptrdiff_t>(ix) * CP;
        for (int ch = 0; ch < CS; ++ch) out[ch] = p[ch];
    } else if constexpr (K == Kernel::kLinear) {
        const int fx = FloorInt(u), fy = FloorInt(v);
        const float tx = static_cast<float>(u - fx), ty = static_cast<float>(v - fy);
        const std::ptrdiff_t x0 = std::clamp(fx, c.x0, c.x1 - 1) * static_cast<std::ptrdiff_t>(CP);
        const std::ptrdiff_t x1 = std::clamp(fx + 1, c.x0, c.x1 - 1) * static_cast<std::ptrdiff_t>(CP);
        const T* r0 = Row(s.base, s.step, std::clamp(fy, c.y0, c.y1 - 1));
        const T* r1 = Row(s.base, s.step, std::clamp(fy + 1, c.y0, c.y1 - 1));
        for (int ch = 0; ch < CS; ++ch) {
            // a + t (b - a): flat regions stay exactly flat.
            const float a0 = static_cast<float>(r0[x0 + ch]), b0 = static_cast<float>(r1[x0 + ch]);
            const float a = a0 + (static_cast<float>(r0[x1 + ch]) - a0) * tx;
            const float b = b0 + (static_cast<float>(r1[x1 + ch]) - b0) * tx;
            out[ch] = Store<T>(a + (b - a) * ty);
        }
    } else {
        const int fx = FloorInt(u), fy = FloorInt(v);
        float wx[4], wy[4];
        CubicWeights(u, fx, wx);
        CubicWeights(v, fy, wy);
        std::ptrdiff_t xs[4];
        for (int j = 0; j < 4; ++j) xs[j] = std::clamp(fx - 1 + j, c.x0, c.x1 - 1) * static_cast<std::ptrdiff_t>(CP);
        // Sums of weighted differences from the first tap (weights sum to one).
        float rows[4][CS];
        for (int i = 0; i < 4; ++i) {
            const T* r = Row(s.base, s.step, std::clamp(fy - 1 + i, c.y0, c.y1 - 1));
            for (int ch = 0; ch < CS; ++ch) {
                const float p0 = static_cast<float>(r[xs[0] + ch]);
                float h = 0.0f;
                for (int j = 1; j < 4; ++j) h += (static_cast<float>(r[xs[j] + ch]) - p0) * wx[j];
                rows[i][ch] = p0 + h;
            }
        }
        for (int ch = 0; ch < CS; ++ch) {
            float v = 0.0f;
            for (int i = 1; i < 4; ++i) v += (rows[i][ch] - rows[0][ch]) * wy[i];
            out[ch] = Store<T>(rows[0][ch] + v);
        }
    }
}

// Taps of a kernel around floor(u): from floor(u) - Lo to floor(u) + Hi.
template <Kernel K>
struct Reach {
    static constexpr int kLo = K == Kernel::kCubic ? 1 : 0;
    static constexpr int kHi = K == Kernel::kCubic ? 2 : 1;
};

// Interior pixels of a row: a point with every tap inside the source needs no
// clamping. The linear sample of the cubic, linear and nearest kernels at an interior
// point equals the clamped one, so the split changes no result.
template <class T, int CS, int CP, Kernel K>
__attribute__((always_inline)) inline void SampleInterior(const Source<T>& s, double u, double v, T* out) {
    if constexpr (K == Kernel::kNearest) {
        const T* p = Row(s.base, s.step, FloorInt(v + 0.5)) + static_cast<std::ptrdiff_t>(FloorInt(u + 0.5)) * CP;
        for (int ch = 0; ch < CS; ++ch) out[ch] = p[ch];
    } else if constexpr (K == Kernel::kLinear) {
        const int fx = FloorInt(u), fy = FloorInt(v);
        const float tx = static_cast<float>(u - fx), ty = static_cast<float>(v - fy);
        const T* r0 = Row(s.base, s.step, fy) + static_cast<std::ptrdiff_t>(fx) * CP;
        const T* r1 = Row(r0, s.step, 1);
        for (int ch = 0; ch < CS; ++ch) {
            const float a0 = static_cast<float>(r0[ch]), b0 = static_cast<float>(r1[ch]);
            const float a = a0 + (static_cast<float>(r0[CP + ch]) - a0) * tx;
            const float b = b0 + (static_cast<float>(r1[CP + ch]) - b0) * tx;
            out[ch] = Store<T>(a + (b - a) * ty);
        }
    } else {
        Sample<T, CS, CP, K>(s, u, v, out);
    }
}

// ---- Eight interior pixels at a time (AVX2, one-channel linear) -----------------------

// The same arithmetic as SampleInterior<T, 1, 1, kLinear>, eight pixels x, x + 1, ...
// at a time: coordinates u0 + du x in double, floor, fractions rounded to float, then
// a + t (b - a) in float and the same rounding into T. Every pixel's taps lie at least
// three pixels inside the row (floor(u) + 3 <= x1 - 1) so the four-byte loads of the
// small types stay in the image.
template <class T>
__attribute__((target("avx2"))) void LinearRowAvx2(const Source<T>& s, double u0, double du, double v0, double dv,
                                                   int x, int groups, T* d) {
    const auto* base = reinterpret_cast<const unsigned char*>(s.base);
    const __m256d step4 = _mm256_set1_pd(4.0);
    __m256d xs = _mm256_setr_pd(x, x + 1.0, x + 2.0, x + 3.0);
    const __m256d vu0 = _mm256_set1_pd(u0), vdu = _mm256_set1_pd(du), vv0 = _mm256_set1_pd(v0),
                  vdv = _mm256_set1_pd(dv);
    const __m256i rowStep = _mm256_set1_epi32(s.step);
    for (int g = 0; g < groups; ++g) {
        __m128i fxh[2], fyh[2];
        __m128 txh[2], tyh[2];
        for (int h = 0; h < 2; ++h) {
            const __m256d u = _mm256_add_pd(vu0, _mm256_mul_pd(vdu, xs));
            const __m256d v = _mm256_add_pd(vv0, _mm256_mul_pd(vdv, xs));
            const __m256d fu = _mm256_floor_pd(u), fv = _mm256_floor_pd(v);
            fxh[h] = _mm256_cvttpd_epi32(fu);
            fyh[h] = _mm256_cvttpd_epi32(fv);
            txh[h] = _mm256_cvtpd_ps(_mm256_sub_pd(u, fu));
            tyh[h] = _mm256_cvtpd_ps(_mm256_sub_pd(v, fv));
            xs = _mm256_add_pd(xs, step4);
        }
        const __m256i fx = _mm256_set_m128i(fxh[1], fxh[0]);
        const __m256i fy = _mm256_set_m128i(fyh[1], fyh[0]);
        const __m256 tx = _mm256_set_m128(txh[1], txh[0]);
        const __m256 ty = _mm256_set_m128(tyh[1], tyh[0]);
        const __m256i rowOff = _mm256_mullo_epi32(fy, rowStep);
        __m256 p00, p01, p10, p11;
        // The taps are loaded one pixel at a time: here a gather costs more than its loads.
        alignas(32) int at[8];
        if constexpr (std::is_same_v<T, Ipp32f>) {
            const __m256i off = _mm256_add_epi32(rowOff, _mm256_slli_epi32(fx, 2));
            _mm256_store_si256(reinterpret_cast<__m256i*>(at), off);
            float t[4][8];
            for (int i = 0; i < 8; ++i) {
                std::memcpy(&t[0][i], base + at[i], 4);
                std::memcpy(&t[1][i], base + at[i] + 4, 4);
                std::memcpy(&t[2][i], base + s.step + at[i], 4);
                std::memcpy(&t[3][i], base + s.step + at[i] + 4, 4);
            }
            p00 = _mm256_loadu_ps(t[0]);
            p01 = _mm256_loadu_ps(t[1]);
            p10 = _mm256_loadu_ps(t[2]);
            p11 = _mm256_loadu_ps(t[3]);
        } else {
            constexpr int kShift = sizeof(T) == 1 ? 8 : 16;
            const __m256i mask = _mm256_set1_epi32(sizeof(T) == 1 ? 0xFF : 0xFFFF);
            const __m256i off = _mm256_add_epi32(rowOff, sizeof(T) == 1 ? fx : _mm256_slli_epi32(fx, 1));
            _mm256_store_si256(reinterpret_cast<__m256i*>(at), off);
            int w[16];
            for (int i = 0; i < 8; ++i) {
                std::memcpy(&w[i], base + at[i], 4);
                std::memcpy(&w[8 + i], base + s.step + at[i], 4);
            }
            const __m256i g0 = _mm256_setr_epi32(w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]);
            const __m256i g1 = _mm256_setr_epi32(w[8], w[9], w[10], w[11], w[12], w[13], w[14], w[15]);
            p00 = _mm256_cvtepi32_ps(_mm256_and_si256(g0, mask));
            p01 = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(g0, kShift), mask));
            p10 = _mm256_cvtepi32_ps(_mm256_and_si256(g1, mask));
            p11 = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(g1, kShift), mask));
        }
        const __m256 a = _mm256_add_ps(p00, _mm256_mul_ps(_mm256_sub_ps(p01, p00), tx));
        const __m256 b = _mm256_add_ps(p10, _mm256_mul_ps(_mm256_sub_ps(p11, p10), tx));
        __m256 r = _mm256_add_ps(a, _mm256_mul_ps(_mm256_sub_ps(b, a), ty));
        T* out = d + 8 * g;
        if constexpr (std::is_same_v<T, Ipp32f>) {
            _mm256_storeu_ps(out, r);
        } else {
            // Store<T>: saturate, truncate, add one when the fraction is at least a half.
            r = _mm256_min_ps(_mm256_max_ps(r, _mm256_setzero_ps()),
                              _mm256_set1_ps(static_cast<float>(std::numeric_limits<T>::max())));
            __m256i t = _mm256_cvttps_epi32(r);
            const __m256 f = _mm256_sub_ps(r, _mm256_cvtepi32_ps(t));
            t = _mm256_sub_epi32(t, _mm256_castps_si256(_mm256_cmp_ps(f, _mm256_set1_ps(0.5f), _CMP_GE_OQ)));
            const __m128i lo = _mm256_castsi256_si128(t), hi = _mm256_extracti128_si256(t, 1);
            const __m128i w16 = _mm_packus_epi32(lo, hi);
            if constexpr (sizeof(T) == 1)
                _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(w16, w16));
            else
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), w16);
        }
    }
}

// Walks the destination rectangle; map.Row(y) gives a row object whose At(x, &u, &v)
// returns false for a point without a source position, and whose Span gives the
// x range of interior points (empty when the map cannot tell).
template <class T, int CS, int CP, Kernel K, class Map>
void Walk(const Source<T>& s, T* dstOrigin, int dstStep, IppiRect dr, const Map& map) {
    const double ulo = s.c.x0 - 0.5, uhi = s.c.x1 - 0.5;
    const double vlo = s.c.y0 - 0.5, vhi = s.c.y1 - 0.5;
    // Interior: floor(u) - Lo >= x0 and floor(u) + Hi <= x1 - 1 (likewise v).
    const double ilo[2] = {static_cast<double>(s.c.x0 + Reach<K>::kLo), static_cast<double>(s.c.y0 + Reach<K>::kLo)};
    const double ihi[2] = {static_cast<double>(s.c.x1 - Reach<K>::kHi), static_cast<double>(s.c.y1 - Reach<K>::kHi)};
    const int xEnd = dr.x + dr.width;
    // The vector rows take 32-bit byte offsets from the image start.
    const bool simd = HasAvx2() && static_cast<long long>(s.step) * (s.c.y1 + 1) < INT_MAX;
    for (int y = dr.y; y < dr.y + dr.height; ++y) {
        T* d = Row(dstOrigin, dstStep, y);
        const auto row = map.Row(y);
        auto general = [&](int from, int to) {
            for (int x = from; x < to; ++x) {
                double u = 0.0, v = 0.0;
                if (!row.At(x, &u, &v)) continue;
                if (!(u >= ulo && u < uhi && v >= vlo && v < vhi)) continue;
                Sample<T, CS, CP, K>(s, u, v, d + static_cast<std::ptrdiff_t>(x) * CP);
            }
        };
        // Pixels outside [from, to) map outside the source area (and are left alone); the
        // interior [a, b) within it needs no edge tests.
        int from = dr.x, to = xEnd;
        row.Reach(ulo, uhi, vlo, vhi, &from, &to);
        if (from >= to) continue;
        int a = to, b = to;
        row.Span(ilo, ihi, from, to, &a, &b);
        general(from, a);
        int x = a;
        if constexpr (K == Kernel::kLinear && CS == 1 && CP == 1 && std::remove_cvref_t<decltype(row)>::kLinearRow) {
            if (simd && b - a >= 16) {
                // Three pixels clear of the right edge for the four-byte gathers.
                const double hi3[2] = {static_cast<double>(s.c.x1 - 3), ihi[1]};
                int sa = b, sb = b;
                row.Span(ilo, hi3, a, b, &sa, &sb);
                if (sa < sb) {
                    for (; x < sa; ++x) {
                        double u, v;
                        row.At(x, &u, &v);
                        SampleInterior<T, CS, CP, K>(s, u, v, d + x);
                    }
                    const int groups = (sb - sa) / 8;
                    LinearRowAvx2<T>(s, row.u0, row.du, row.v0, row.dv, sa, groups, d + sa);
                    x = sa + 8 * groups;
                }
            }
        }
        for (; x < b; ++x) {
            double u, v;
            row.At(x, &u, &v);
            SampleInterior<T, CS, CP, K>(s, u, v, d + static_cast<std::ptrdiff_t>(x) * CP);
        }
        general(b, to);
    }
}

// The x range [a, b) within [from, to) where lo <= p0 + dp x < hi on both axes, kept
// one pixel clear of each end against rounding; a == b == to when empty.
inline void LinearSpan(const double p0[2], const double dp[2], const double lo[2], const double hi[2], int from, int to,
                       int* a, int* b) {
    double xa = from, xb = to;
    for (int k = 0; k < 2; ++k) {
        if (std::fabs(dp[k]) * (std::fabs(static_cast<double>(from)) + std::fabs(static_cast<double>(to)) + 1.0) < 1e-6) {
            // Nearly constant along the row: inside with a margin at both ends, or not at all.
            const double e0 = p0[k] + dp[k] * from, e1 = p0[k] + dp[k] * to;
            if (!(std::min(e0, e1) >= lo[k] + 1e-6 && std::max(e0, e1) < hi[k] - 1e-6)) xa = xb;
        } else {
            double t0 = (lo[k] - p0[k]) / dp[k], t1 = (hi[k] - p0[k]) / dp[k];
            if (t0 > t1) std::swap(t0, t1);
            xa = std::max(xa, t0);
            xb = std::min(xb, t1);
        }
    }
    if (!(xb - xa > 2.0)) {
        *a = *b = to;
        return;
    }
    *a = static_cast<int>(std::ceil(xa)) + 1;
    *b = static_cast<int>(std::floor(xb)) - 1;
    if (*a >= *b) *a = *b = to;
}

// Narrows [*from, *to) to the pixels x whose point p0 + dp x may lie in [lo, hi) on both
// axes: every pixel left out lies more than two pixels' worth of steps outside, far
// beyond the rounding of the points and of the division (the points stay below 1e9 and
// move at least 1e-3 a pixel; other axes are not narrowed), so its own test would have
// left it alone too.
inline void LinearReach(const double p0[2], const double dp[2], const double lo[2], const double hi[2], int* from,
                        int* to) {
    double xa = *from, xb = *to;
    for (int k = 0; k < 2; ++k) {
        const double reach = std::fabs(p0[k]) + std::fabs(dp[k]) * (std::fabs(xa) + std::fabs(xb) + 1.0);
        if (!(std::fabs(dp[k]) >= 1e-3) || !(reach < 1e9)) continue;
        double t0 = (lo[k] - p0[k]) / dp[k], t1 = (hi[k] - p0[k]) / dp[k];
        if (t0 > t1) std::swap(t0, t1);
        if (!(t0 == t0 && t1 == t1)) return;
        xa = std::max(xa, std::floor(t0) - 2.0);
        xb = std::min(xb, std::ceil(t1) + 2.0);
    }
    if (!(xa < xb)) {
        *from = *to;
        return;
    }
    *from = static_cast<int>(xa);
    *to = static_cast<int>(xb);
}

template <class T, int CS, int CP, class Map>
void WalkKernel(Kernel k, const Source<T>& s, T* dstOrigin, int dstStep, IppiRect dr, const Map& map) {
    switch (k) {
        case Kernel::kNearest: Walk<T, CS, CP, Kernel::kNearest>(s, dstOrigin, dstStep, dr, map); break;
        case Kernel::kLinear: Walk<T, CS, CP, Kernel::kLinear>(s, dstOrigin, dstStep, dr, map); break;
        default: Walk<T, CS, CP, Kernel::kCubic>(s, dstOrigin, dstStep, dr, map); break;
    }
}

// ---- Inverse mappings ---------------------------------------------------------------

// Source point = a destination point through a 2 x 3 matrix; per row a start point
// and the step along x.
struct AffineMap {
    double m[2][3];
    struct RowPos {
        static constexpr bool kLinearRow = true;
        double u0, v0, du, dv;
        bool At(int x, double* u, double* v) const {
            *u = u0 + du * x;
            *v = v0 + dv * x;
            return true;
        }
        void Span(const double lo[2], const double hi[2], int from, int to, int* a, int* b) const {
            const double p0[2] = {u0, v0}, dp[2] = {du, dv};
            LinearSpan(p0, dp, lo, hi, from, to, a, b);
        }
        void Reach(double ulo, double uhi, double vlo, double vhi, int* from, int* to) const {
            const double p0[2] = {u0, v0}, dp[2] = {du, dv}, lo[2] = {ulo, vlo}, hi[2] = {uhi, vhi};
            LinearReach(p0, dp, lo, hi, from, to);
        }
    };
    RowPos Row(int y) const { return RowPos{m[0][1] * y + m[0][2], m[1][1] * y + m[1][2], m[0][0], m[1][0]}; }
};

// Source point of a destination point through a 3 x 3 projective matrix.
struct ProjectiveMap {
    double m[3][3];
    struct RowPos {
        static constexpr bool kLinearRow = false;
        double nu, nv, nw, du, dv, dw;
        bool At(int x, double* u, double* v) const {
            const double w = nw + dw * x;
            if (w == 0.0) return false;
            *u = (nu + du * x) / w;
            *v = (nv + dv * x) / w;
            return true;
        }
        void Span(const double*, const double*, int, int to, int* a, int* b) const { *a = *b = to; }
        void Reach(double, double, double, double, int*, int*) const {}
    };
    RowPos Row(int y) const {
        return RowPos{m[0][1] * y + m[0][2], m[1][1] * y + m[1][2], m[2][1] * y + m[2][2],
                      m[0][0],             m[1][0],             m[2][0]};
    }
};

// Inverse of the forward bilinear mapping X = a0 xy + a1 x + a2 y + a3,
// Y = b0 xy + b1 x + b2 y + b3: y solves a quadratic, x follows. Of two roots the
// one inside the source area is taken.
struct BilinearInverse {
    double a[4], b[4];
    Clip c;
    struct RowPos {
        static constexpr bool kLinearRow = false;
        const BilinearInverse* self;
        int y;
        bool At(int x, double* u, double* v) const { return self->Solve(x, y, u, v); }
        void Span(const double*, const double*, int, int to, int* a, int* b) const { *a = *b = to; }
        void Reach(double, double, double, double, int*, int*) const {}
    };
    RowPos Row(int y) const { return RowPos{this, y}; }

    bool XFromY(double X, double Y, double yy, double* xx) const {
        const double d1 = a[0] * yy + a[1];
        const double d2 = b[0] * yy + b[1];
        if (std::fabs(d1) >= std::fabs(d2)) {
            if (d1 == 0.0) return false;
            *xx = (X - a[2] * yy - a[3]) / d1;
        } else {
            *xx = (Y - b[2] * yy - b[3]) / d2;
        }
        return true;
    }
    bool Inside(double u, double v) const {
        return u >= c.x0 - 0.5 && u < c.x1 - 0.5 && v >= c.y0 - 0.5 && v < c.y1 - 0.5;
    }
    bool Solve(double X, double Y, double* u, double* v) const {
        const double qa = a[0] * b[2] - a[2] * b[0];
        const double qb = b[0] * X - a[0] * Y + (a[1] * b[2] - a[2] * b[1]) + (a[0] * b[3] - a[3] * b[0]);
        const double qc = b[1] * X - a[1] * Y + (a[1] * b[3] - a[3] * b[1]);
        double roots[2];
        int n = 0;
        if (std::fabs(qa) <= 1e-12 * (std::fabs(qb) + std::fabs(qc))) {
            if (qb == 0.0) return false;
            roots[n++] = -qc / qb;
        } else {
            const double disc = qb * qb - 4.0 * qa * qc;
            if (disc < 0.0) return false;
            const double sq = std::sqrt(disc);
            // The stable pair of roots.
            const double q = -0.5 * (qb + (qb >= 0.0 ? sq : -sq));
            roots[n++] = q / qa;
            if (q != 0.0) roots[n++] = qc / q;
        }
        bool found = false;
        for (int i = 0; i < n; ++i) {
            double xx;
            if (!XFromY(X, Y, roots[i], &xx)) continue;
            if (!found || Inside(xx, roots[i])) {
                *u = xx;
                *v = roots[i];
                found = true;
                if (Inside(xx, roots[i])) break;
            }
        }
        return found;
    }
};

// Points read from the two coordinate maps.
struct MapsLookup {
    const Ipp32f* xm;
    int xs;
    const Ipp32f* ym;
    int ys;
    struct RowPos {
        static constexpr bool kLinearRow = false;
        const Ipp32f* xr;
        const Ipp32f* yr;
        bool At(int x, double* u, double* v) const {
            *u = xr[x];
            *v = yr[x];
            return true;
        }
        void Span(const double*, const double*, int, int to, int* a, int* b) const { *a = *b = to; }
        void Reach(double, double, double, double, int*, int*) const {}
    };
    RowPos Row(int y) const { return RowPos{Row0(xm, xs, y), Row0(ym, ys, y)}; }
    static const Ipp32f* Row0(const Ipp32f* p, int step, int y) { return krt::ipp::Row(p, step, y); }
};

bool Finite(const double* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// Inverse of a forward affine matrix; false when singular.
bool InvertAffine(const double c[2][3], double inv[2][3]) {
    const double det = c[0][0] * c[1][1] - c[0][1] * c[1][0];
    if (det == 0.0 || !std::isfinite(det)) return false;
    inv[0][0] = c[1][1] / det;
    inv[0][1] = -c[0][1] / det;
    inv[0][2] = (c[0][1] * c[1][2] - c[1][1] * c[0][2]) / det;
    inv[1][0] = -c[1][0] / det;
    inv[1][1] = c[0][0] / det;
    inv[1][2] = (c[1][0] * c[0][2] - c[0][0] * c[1][2]) / det;
    return Finite(&inv[0][0], 6);
}

// Inverse (up to scale) of a projective matrix; false when singular.
bool InvertProjective(const double m[3][3], double inv[3][3]) {
    inv[0][0] = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    inv[0][1] = m[0][2] * m[2][1] - m[0][1] * m[2][2];
    inv[0][2] = m[0][1] * m[1][2] - m[0][2] * m[1][1];
    inv[1][0] = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    inv[1][1] = m[0][0] * m[2][2] - m[0][2] * m[2][0];
    inv[1][2] = m[0][2] * m[1][0] - m[0][0] * m[1][2];
    inv[2][0] = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    inv[2][1] = m[0][1] * m[2][0] - m[0][0] * m[2][1];
    inv[2][2] = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    const double det = m[0][0] * inv[0][0] + m[0][1] * inv[1][0] + m[0][2] * inv[2][0];
    if (det == 0.0 || !std::isfinite(det)) return false;
    return Finite(&inv[0][0], 9);
}

// The source area's corners (pixel-square edges).
void AreaCorners(const Clip& c, double p[4][2]) {
    const double x0 = c.x0 - 0.5, x1 = c.x1 - 0.5, y0 = c.y0 - 0.5, y1 = c.y1 - 0.5;
    const double q[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    std::copy(&q[0][0], &q[0][0] + 8, &p[0][0]);
}

// True when the bounding box of the mapped points holds no destination pixel centre.
bool MissesDestination(const double p[4][2], IppiRect dr) {
    double minx = p[0][0], maxx = p[0][0], miny = p[0][1], maxy = p[0][1];
    for (int i = 1; i < 4; ++i) {
        minx = std::min(minx, p[i][0]);
        maxx = std::max(maxx, p[i][0]);
        miny = std::min(miny, p[i][1]);
        maxy = std::max(maxy, p[i][1]);
    }
    const double eps = 1e-9;
    return maxx < dr.x - eps || minx > dr.x + dr.width - 1 + eps || maxy < dr.y - eps ||
           miny > dr.y + dr.height - 1 + eps;
}

void ForwardAffine(const double c[2][3], double x, double y, double* X, double* Y) {
    *X = c[0][0] * x + c[0][1] * y + c[0][2];
    *Y = c[1][0] * x + c[1][1] * y + c[1][2];
}
void ForwardBilinear(const double c[2][4], double x, double y, double* X, double* Y) {
    *X = c[0][0] * x * y + c[0][1] * x + c[0][2] * y + c[0][3];
    *Y = c[1][0] * x * y + c[1][1] * x + c[1][2] * y + c[1][3];
}
bool ForwardPerspective(const double c[3][3], double x, double y, double* X, double* Y) {
    const double w = c[2][0] * x + c[2][1] * y + c[2][2];
    if (w == 0.0) return false;
    *X = (c[0][0] * x + c[0][1] * y + c[0][2]) / w;
    *Y = (c[1][0] * x + c[1][1] * y + c[1][2]) / w;
    return true;
}

// ---- Calls --------------------------------------------------------------------------

// Arguments of a call after the form-specific part.
template <class T>
struct Call {
    const T* const* src;
    T* const* dst;
    int planes;
    IppiSize srcSize;
    int srcStep;
    IppiRect srcRoi;
    int dstStep;
    IppiRect dstRect;
    int interpolation;
};

// The checks every transform shares; fills the clip and the kernel.
template <class T>
IppStatus Prepare(const Call<T>& q, Clip* clip, KernelSpec* k) {
    if (q.src == nullptr || q.dst == nullptr) return ippStsNullPtrErr;
    if (CheckPlanes(reinterpret_cast<const void* const*>(q.src), q.planes) != ippStsNoErr ||
        CheckPlanes(reinterpret_cast<const void* const*>(q.dst), q.planes) != ippStsNoErr)
        return ippStsNullPtrErr;
    if (q.srcSize.width <= 0 || q.srcSize.height <= 0 || q.srcRoi.width <= 0 || q.srcRoi.height <= 0 ||
        q.dstRect.width <= 0 || q.dstRect.height <= 0 || q.dstRect.x < 0 || q.dstRect.y < 0)
        return ippStsSizeErr;
    if (q.srcStep <= 0 || q.dstStep <= 0) return ippStsStepErr;
    if (!KernelOf(q.interpolation, kAllowBasic, k)) return ippStsInterpolationErr;
    *clip = ClipRoi(q.srcSize, q.srcRoi);
    return ippStsNoErr;
}

template <class T, int CS, int CP, class Map>
void RunPlanes(const Call<T>& q, const Clip& clip, const KernelSpec& k, const Map& map) {
    for (int i = 0; i < q.planes; ++i)
        WalkKernel<T, CS, CP>(k.kind, Source<T>{q.src[i], q.srcStep, clip}, q.dst[i], q.dstStep, q.dstRect, map);
}

template <class T, int CS, int CP>
IppStatus WarpAffine(const Call<T>& q, const double c[2][3]) {
    Clip clip;
    KernelSpec k;
    if (const IppStatus st = Prepare(q, &clip, &k); st != ippStsNoErr) return st;
    if (c == nullptr) return ippStsNullPtrErr;
    AffineMap map;
    if (!Finite(&c[0][0], 6) || !InvertAffine(c, map.m)) return ippStsCoeffErr;
    if (clip.Empty()) return ippStsWrongIntersectROI;
    double p[4][2];
    AreaCorners(clip, p);
    for (auto& pt : p) ForwardAffine(c, pt[0], pt[1], &pt[0], &pt[1]);
    if (MissesDestination(p, q.dstRect)) return ippStsWrongIntersectQuad;
    RunPlanes<T, CS, CP>(q, clip, k, map);
    return ippStsNoErr;
}

// The forward matrix of a rotation by angle degrees followed by a shift.
void RotationMatrix(double angle, double xShift, double yShift, double c[2][3]) {
    double s, co;
    SinCosDegrees(angle, &s, &co);
    c[0][0] = co;
    c[0][1] = s;
    c[0][2] = xShift;
    c[1][0] = -s;
    c[1][1] = co;
    c[1][2] = yShift;
}

template <class T, int CS, int CP>
IppStatus Rotate(const Call<T>& q, double angle, double xShift, double yShift) {
    double c[2][3];
    RotationMatrix(angle, xShift, yShift, c);
    return WarpAffine<T, CS, CP>(q, c);
}

template <class T, int CS, int CP>
IppStatus WarpBilinear(const Call<T>& q, const double c[2][4]) {
    Clip clip;
    KernelSpec k;
    if (const IppStatus st = Prepare(q, &clip, &k); st != ippStsNoErr) return st;
    if (c == nullptr) return ippStsNullPtrErr;
    if (!Finite(&c[0][0], 8)) return ippStsCoeffErr;
    BilinearInverse map;
    std::copy(c[0], c[0] + 4, map.a);
    std::copy(c[1], c[1] + 4, map.b);
    // A mapping without an inverse anywhere (both Jacobian terms identically zero).
    if (map.a[0] * map.b[2] - map.a[2] * map.b[0] == 0.0 && map.a[1] * map.b[2] - map.a[2] * map.b[1] == 0.0 &&
        map.a[0] * map.b[1] - map.a[1] * map.b[0] == 0.0)
        return ippStsCoeffErr;
    if (clip.Empty()) return ippStsWrongIntersectROI;
    map.c = clip;
    double p[4][2];
    AreaCorners(clip, p);
    for (auto& pt : p) ForwardBilinear(c, pt[0], pt[1], &pt[0], &pt[1]);
    if (MissesDestination(p, q.dstRect)) return ippStsWrongIntersectQuad;
    RunPlanes<T, CS, CP>(q, clip, k, map);
    return ippStsNoErr;
}

template <class T, int CS, int CP>
IppStatus WarpPerspective(const Call<T>& q, const double c[3][3]) {
    Clip clip;
    KernelSpec k;
    if (const IppStatus st = Prepare(q, &clip, &k); st != ippStsNoErr) return st;
    if (c == nullptr) return ippStsNullPtrErr;
    ProjectiveMap map;
    if (!Finite(&c[0][0], 9) || !InvertProjective(c, map.m)) return ippStsCoeffErr;
    if (clip.Empty()) return ippStsWrongIntersectROI;
    // The quadrangle test only when the whole source area lies on one side of the
    // horizon (the mapped corners then bound the mapped area).
    double p[4][2];
    AreaCorners(clip, p);
    int positive = 0, negative = 0;
    for (const auto& pt : p) {
        const double w = c[2][0] * pt[0] + c[2][1] * pt[1] + c[2][2];
        positive += w > 0.0;
        negative += w < 0.0;
    }
    if (positive == 4 || negative == 4) {
        for (auto& pt : p) ForwardPerspective(c, pt[0], pt[1], &pt[0], &pt[1]);
        if (MissesDestination(p, q.dstRect)) return ippStsWrongIntersectQuad;
    }
    RunPlanes<T, CS, CP>(q, clip, k, map);
    return ippStsNoErr;
}

template <class T, int CS, int CP>
IppStatus Remap(const Call<T>& q, const Ipp32f* xMap, int xStep, const Ipp32f* yMap, int yStep) {
    Clip clip;
    KernelSpec k;
    if (const IppStatus st = Prepare(q, &clip, &k); st != ippStsNoErr) return st;
    if (xMap == nullptr || yMap == nullptr) return ippStsNullPtrErr;
    if (xStep <= 0 || yStep <= 0) return ippStsStepErr;
    if (clip.Empty()) return ippStsWrongIntersectROI;
    RunPlanes<T, CS, CP>(q, clip, k, MapsLookup{xMap, xStep, yMap, yStep});
    return ippStsNoErr;
}

}  // namespace

// ---- Geometry queries ----------------------------------------------------------------

extern "C" IppStatus ippiGetRotateShift(double xCenter, double yCenter, double angle, double* xShift,
                                        double* yShift) {
    if (xShift == nullptr || yShift == nullptr) return ippStsNullPtrErr;
    // A rotation by an angle that is not finite, or about a centre that is not, has no
    // shift: refused as ippiRotate refuses such an angle.
    if (!std::isfinite(angle) || !std::isfinite(xCenter) || !std::isfinite(yCenter)) return ippStsCoeffErr;
    double s, c;
    SinCosDegrees(angle, &s, &c);
    *xShift = xCenter - (xCenter * c + yCenter * s);
    *yShift = yCenter - (-xCenter * s + yCenter * c);
    return ippStsNoErr;
}

namespace {
// The corner pixel centres of a rectangle: top-left, top-right, bottom-right, bottom-left.
void RectCorners(IppiRect r, double p[4][2]) {
    const double x0 = r.x, y0 = r.y, x1 = r.x + r.width - 1.0, y1 = r.y + r.height - 1.0;
    const double q[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    std::copy(&q[0][0], &q[0][0] + 8, &p[0][0]);
}
}  // namespace

extern "C" IppStatus ippiGetRotateBound(IppiRect srcRoi, double bound[2][2], double angle, double xShift,
                                        double yShift) {
    if (bound == nullptr) return ippStsNullPtrErr;
    if (srcRoi.width <= 0 || srcRoi.height <= 0) return ippStsSizeErr;
    if (!std::isfinite(angle) || !std::isfinite(xShift) || !std::isfinite(yShift)) return ippStsCoeffErr;
    double c[2][3];
    RotationMatrix(angle, xShift, yShift, c);
    double p[4][2];
    RectCorners(srcRoi, p);
    for (auto& pt : p) ForwardAffine(c, pt[0], pt[1], &pt[0], &pt[1]);
    bound[0][0] = bound[1][0] = p[0][0];
    bound[0][1] = bound[1][1] = p[0][1];
    for (int i = 1; i < 4; ++i) {
        bound[0][0] = std::min(bound[0][0], p[i][0]);
        bound[0][1] = std::min(bound[0][1], p[i][1]);
        bound[1][0] = std::max(bound[1][0], p[i][0]);
        bound[1][1] = std::max(bound[1][1], p[i][1]);
    }
    return ippStsNoErr;
}

extern "C" IppStatus ippiGetAffineQuad(IppiRect srcRoi, double quad[4][2], const double coeffs[2][3]) {
    if (quad == nullptr || coeffs == nullptr) return ippStsNullPtrErr;
    if (srcRoi.width <= 0 || srcRoi.height <= 0) return ippStsSizeErr;
    double p[4][2];
    RectCorners(srcRoi, p);
    for (int i = 0; i < 4; ++i) ForwardAffine(coeffs, p[i][0], p[i][1], &quad[i][0], &quad[i][1]);
    return ippStsNoErr;
}

extern "C" IppStatus ippiGetPerspectiveQuad(IppiRect srcRoi, double quad[4][2], const double coeffs[3][3]) {
    if (quad == nullptr || coeffs == nullptr) return ippStsNullPtrErr;
    if (srcRoi.width <= 0 || srcRoi.height <= 0) return ippStsSizeErr;
    double p[4][2];
    RectCorners(srcRoi, p);
    double out[4][2];
    for (int i = 0; i < 4; ++i)
        if (!ForwardPerspective(coeffs, p[i][0], p[i][1], &out[i][0], &out[i][1])) return ippStsCoeffErr;
    std::copy(&out[0][0], &out[0][0] + 8, &quad[0][0]);
    return ippStsNoErr;
}

// ---- Named functions: X(suffix, element type, variant, samples computed, samples per pixel)

#define KRT_DEF_WARPS(S, T, V, CS, CP, PL, SP, DP, SRC, DST)                                               \
    extern "C" IppStatus ippiRotate_##S##_##V(SP pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi,      \
                                              DP pDst, int dstStep, IppiRect dstRoi, double angle,          \
                                              double xShift, double yShift, int interpolation) {            \
        if (!std::isfinite(angle) || !std::isfinite(xShift) || !std::isfinite(yShift)) {                    \
            const Call<T> q{SRC, DST, PL, srcSize, srcStep, srcRoi, dstStep, dstRoi, interpolation};        \
            Clip clip;                                                                                      \
            KernelSpec k;                                                                                   \
            const IppStatus st = Prepare(q, &clip, &k);                                                     \
            return st != ippStsNoErr ? st : ippStsCoeffErr;                                                 \
        }                                                                                                   \
        return Rotate<T, CS, CP>(Call<T>{SRC, DST, PL, srcSize, srcStep, srcRoi, dstStep, dstRoi,           \
                                         interpolation},                                                    \
                                 angle, xShift, yShift);                                                    \
    }                                                                                                       \
    extern "C" IppStatus ippiWarpAffine_##S##_##V(SP pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi,  \
                                                  DP pDst, int dstStep, IppiRect dstRoi,                    \
                                                  const double coeffs[2][3], int interpolation) {           \
        return WarpAffine<T, CS, CP>(Call<T>{SRC, DST, PL, srcSize, srcStep, srcRoi, dstStep, dstRoi,       \
                                             interpolation},                                                \
                                     coeffs);                                                               \
    }                                                                                                       \
    extern "C" IppStatus ippiWarpBilinear_##S##_##V(SP pSrc, IppiSize srcSize, int srcStep,                 \
                                                    IppiRect srcRoi, DP pDst, int dstStep, IppiRect dstRoi, \
                                                    const double coeffs[2][4], int interpolation) {         \
        return WarpBilinear<T, CS, CP>(Call<T>{SRC, DST, PL, srcSize, srcStep, srcRoi, dstStep, dstRoi,     \
                                               interpolation},                                              \
                                       coeffs);                                                             \
    }                                                                                                       \
    extern "C" IppStatus ippiWarpPerspective_##S##_##V(SP pSrc, IppiSize srcSize, int srcStep,              \
                                                       IppiRect srcRoi, DP pDst, int dstStep,               \
                                                       IppiRect dstRoi, const double coeffs[3][3],          \
                                                       int interpolation) {                                 \
        return WarpPerspective<T, CS, CP>(Call<T>{SRC, DST, PL, srcSize, srcStep, srcRoi, dstStep, dstRoi,  \
                                                  interpolation},                                           \
                                          coeffs);                                                          \
    }                                                                                                       \
    extern "C" IppStatus ippiRemap_##S##_##V(SP pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi,       \
                                             const Ipp32f* pxMap, int xMapStep, const Ipp32f* pyMap,        \
                                             int yMapStep, DP pDst, int dstStep, IppiSize dstRoiSize,       \
                                             int interpolation) {                                           \
        return Remap<T, CS, CP>(Call<T>{SRC, DST, PL, srcSize, srcStep, srcRoi, dstStep,                    \
                                        IppiRect{0, 0, dstRoiSize.width, dstRoiSize.height},                \
                                        interpolation},                                                     \
                                pxMap, xMapStep, pyMap, yMapStep);                                          \
    }

// Interleaved variants pass the address of their single pointer; planar ones their array.
#define KRT_WARP_TYPE(S, T)                                                                   \
    KRT_DEF_WARPS(S, T, C1R, 1, 1, 1, const T*, T*, &pSrc, &pDst)                             \
    KRT_DEF_WARPS(S, T, C3R, 3, 3, 1, const T*, T*, &pSrc, &pDst)                             \
    KRT_DEF_WARPS(S, T, C4R, 4, 4, 1, const T*, T*, &pSrc, &pDst)                             \
    KRT_DEF_WARPS(S, T, AC4R, 3, 4, 1, const T*, T*, &pSrc, &pDst)                            \
    KRT_DEF_WARPS(S, T, P3R, 1, 1, 3, const T* const*, T* const*, pSrc, pDst)                 \
    KRT_DEF_WARPS(S, T, P4R, 1, 1, 4, const T* const*, T* const*, pSrc, pDst)

KRT_WARP_TYPE(8u, Ipp8u)
KRT_WARP_TYPE(16u, Ipp16u)
KRT_WARP_TYPE(32f, Ipp32f)
