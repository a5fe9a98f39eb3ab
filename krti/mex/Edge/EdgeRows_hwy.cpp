// The edge detector's row kernels (EdgeRows.h), compiled for every instruction set
// Highway offers and chosen at run time; a row's last pixels, fewer than a vector, take
// the element forms.
#include <cmath>
#include <cstdint>

#include "mex/Edge/EdgeRows.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "mex/Edge/EdgeRows_hwy.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace krt::edge {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

void MagnitudeRow(const float* a, const float* b, float* m, int w) {
    const hn::ScalableTag<float> d;
    const int n = static_cast<int>(hn::Lanes(d));
    int x = 0;
    for (; x + n <= w; x += n) {
        const auto va = hn::LoadU(d, a + x), vb = hn::LoadU(d, b + x);
        hn::StoreU(hn::Sqrt(hn::Add(hn::Mul(va, va), hn::Mul(vb, vb))), d, m + x);
    }
    for (; x < w; ++x) {
        const float s = a[x] * a[x];
        const float t = b[x] * b[x];
        m[x] = std::sqrt(s + t);
    }
}

// Without m the largest magnitude is the root of the largest sum of squares: the
// rounded square root never decreases, so it takes the largest sum to the largest
// magnitude (a NaN sum to a NaN magnitude, and no sum is negative).
void MagnitudeLargestRow(const float* a, const float* b, float* m, int w, float* largest, bool* any) {
    float hi = -HUGE_VALF;
    bool seen = false;
    int x = 0;
#if HWY_TARGET != HWY_SCALAR
    const hn::ScalableTag<float> d;
    const int n = static_cast<int>(hn::Lanes(d));
    if (w >= n) {
        auto vhi = hn::Set(d, -HUGE_VALF);
        auto vseen = hn::Lt(vhi, vhi);  // all false
        for (; x + n <= w; x += n) {
            const auto va = hn::LoadU(d, a + x), vb = hn::LoadU(d, b + x);
            auto v = hn::Add(hn::Mul(va, va), hn::Mul(vb, vb));
            if (m != nullptr) {
                v = hn::Sqrt(v);
                hn::StoreU(v, d, m + x);
            }
            vhi = hn::IfThenElse(hn::Gt(v, vhi), v, vhi);
            vseen = hn::Or(vseen, hn::Eq(v, v));
        }
        HWY_ALIGN float h[hn::MaxLanes(d)];
        hn::Store(vhi, d, h);
        for (int i = 0; i < n; ++i) hi = h[i] > hi ? h[i] : hi;
        seen = !hn::AllFalse(d, vseen);
    }
#endif
    for (; x < w; ++x) {
        const float s = a[x] * a[x];
        const float t = b[x] * b[x];
        float v = s + t;
        if (m != nullptr) {
            v = std::sqrt(v);
            m[x] = v;
        }
        hi = v > hi ? v : hi;
        seen = seen || v == v;
    }
    *largest = m != nullptr || !seen ? hi : std::sqrt(hi);
    *any = seen;
}

// The components' comparisons that let a maximum stand, |a| >= |b| across the row and
// |b| >= |a| across the columns: computed from the components (FromComponents) or read
// from DominanceRow's bits 1 and 2 (FromDominance).
struct FromComponents {
    const float* a;
    const float* b;
    template <class D>
    HWY_INLINE void Vector(D d, int x, hn::Mask<D>& h, hn::Mask<D>& v) const {
        const auto va = hn::Abs(hn::LoadU(d, a + x)), vb = hn::Abs(hn::LoadU(d, b + x));
        h = hn::Ge(va, vb);
        v = hn::Ge(vb, va);
    }
    void Element(int x, bool& h, bool& v) const {
        const float ax = std::fabs(a[x]), bx = std::fabs(b[x]);
        h = ax >= bx;
        v = bx >= ax;
    }
};

struct FromDominance {
    const unsigned char* mask;
    template <class D>
    HWY_INLINE void Vector(D d, int x, hn::Mask<D>& h, hn::Mask<D>& v) const {
        const hn::Rebind<std::int32_t, D> di;
        const hn::Rebind<std::uint8_t, D> d8;
        const auto bits = hn::PromoteTo(di, hn::LoadU(d8, mask + x));
        const auto one = hn::Set(di, 1), two = hn::Set(di, 2);
        h = hn::RebindMask(d, hn::Eq(hn::And(bits, one), one));
        v = hn::RebindMask(d, hn::Eq(hn::And(bits, two), two));
    }
    void Element(int x, bool& h, bool& v) const {
        h = (mask[x] & 1) != 0;
        v = (mask[x] & 2) != 0;
    }
};

// Non-maximum suppression of one row: e[x] is cleared unless m[x] is a maximum against
// its left and right neighbours (where the components allow it, restrictH) or against
// those above and below (restrictV).
template <class Components>
HWY_INLINE void ThinRowBy(const float* m, const float* left, const float* right, const float* up, const float* down,
                          const Components& components, unsigned char* e, int x0, int x1, bool restrictH,
                          bool restrictV) {
    int x = x0;
#if HWY_TARGET != HWY_SCALAR
    const hn::ScalableTag<float> d;
    const hn::Rebind<std::int32_t, decltype(d)> di;
    const hn::Rebind<std::uint8_t, decltype(d)> d8;
    const int n = static_cast<int>(hn::Lanes(d));
    const auto all = hn::Set(di, 255);
    for (; x + n <= x1; x += n) {
        const auto c = hn::LoadU(d, m + x);
        auto h = hn::And(hn::Ge(c, hn::LoadU(d, left + x)), hn::Gt(c, hn::LoadU(d, right + x)));
        auto v = hn::And(hn::Ge(c, hn::LoadU(d, up + x)), hn::Gt(c, hn::LoadU(d, down + x)));
        if (restrictH || restrictV) {
            hn::Mask<decltype(d)> mayH, mayV;
            components.Vector(d, x, mayH, mayV);
            if (restrictH) h = hn::And(h, mayH);
            if (restrictV) v = hn::And(v, mayV);
        }
        const auto keep = hn::DemoteTo(d8, hn::IfThenElseZero(hn::RebindMask(di, hn::Or(h, v)), all));
        hn::StoreU(hn::And(hn::LoadU(d8, e + x), keep), d8, e + x);
    }
#endif
    for (; x < x1; ++x) {
        if (e[x] == 0) continue;
        const float c = m[x];
        bool h = c >= left[x] && c > right[x];
        bool v = c >= up[x] && c > down[x];
        bool mayH, mayV;
        components.Element(x, mayH, mayV);
        if (restrictH) h = h && mayH;
        if (restrictV) v = v && mayV;
        if (!h && !v) e[x] = 0;
    }
}

void ThinRow(const float* m, const float* left, const float* right, const float* up, const float* down,
             const float* a, const float* b, unsigned char* e, int x0, int x1, bool restrictH, bool restrictV) {
    ThinRowBy(m, left, right, up, down, FromComponents{a, b}, e, x0, x1, restrictH, restrictV);
}

void CannyScaleRow(float* a, float* b, int w, float factor, float* m) {
    int x = 0;
#if HWY_TARGET != HWY_SCALAR
    const hn::ScalableTag<float> d;
    const int n = static_cast<int>(hn::Lanes(d));
    const auto f = hn::Set(d, factor);
    for (; x + n <= w; x += n) {
        const auto va = hn::LoadU(d, a + x), vb = hn::LoadU(d, b + x);
        if (m != nullptr) hn::StoreU(hn::Mul(hn::Sqrt(hn::Add(hn::Mul(va, va), hn::Mul(vb, vb))), f), d, m + x);
        hn::StoreU(hn::Mul(va, f), d, a + x);
        hn::StoreU(hn::Mul(vb, f), d, b + x);
    }
#endif
    for (; x < w; ++x) {
        if (m != nullptr) {
            const float s = a[x] * a[x];
            const float t = b[x] * b[x];
            m[x] = std::sqrt(s + t) * factor;
        }
        a[x] *= factor;
        b[x] *= factor;
    }
}

// Four vectors to consecutive places from p.
template <class D, class V>
HWY_INLINE void StoreFour(D d, V a, V b, V c, V e, float* p) {
    const size_t n = hn::Lanes(d);
    hn::StoreU(a, d, p);
    hn::StoreU(b, d, p + n);
    hn::StoreU(c, d, p + 2 * n);
    hn::StoreU(e, d, p + 3 * n);
}

void CannyDerivativeRow(const float* const* rows, const float* kx, const float* ky, int taps, int w, float* dx,
                        float* dy) {
    int x = 0;
#if HWY_TARGET != HWY_SCALAR
    const hn::ScalableTag<float> d;
    const int n = static_cast<int>(hn::Lanes(d));
    // Four vectors of each sum stay in registers across all taps (eight chains of
    // additions, enough to hide their latency); a tap's source is loaded once for both.
    for (; x + 4 * n <= w; x += 4 * n) {
        auto x0 = hn::Zero(d), x1 = hn::Zero(d), x2 = hn::Zero(d), x3 = hn::Zero(d);
        auto y0 = hn::Zero(d), y1 = hn::Zero(d), y2 = hn::Zero(d), y3 = hn::Zero(d);
        for (int t = 0; t < taps; ++t) {
            const float* r = rows[t] + x;
            const auto wx = hn::Set(d, kx[t]), wy = hn::Set(d, ky[t]);
            const auto s0 = hn::LoadU(d, r), s1 = hn::LoadU(d, r + n);
            x0 = hn::Add(x0, hn::Mul(wx, s0));
            y0 = hn::Add(y0, hn::Mul(wy, s0));
            x1 = hn::Add(x1, hn::Mul(wx, s1));
            y1 = hn::Add(y1, hn::Mul(wy, s1));
            const auto s2 = hn::LoadU(d, r + 2 * n), s3 = hn::LoadU(d, r + 3 * n);
            x2 = hn::Add(x2, hn::Mul(wx, s2));
            y2 = hn::Add(y2, hn::Mul(wy, s2));
            x3 = hn::Add(x3, hn::Mul(wx, s3));
            y3 = hn::Add(y3, hn::Mul(wy, s3));
        }
        StoreFour(d, x0, x1, x2, x3, dx + x);
        StoreFour(d, y0, y1, y2, y3, dy + x);
    }
    for (; x + 2 * n <= w; x += 2 * n) {
        auto x0 = hn::Zero(d), x1 = hn::Zero(d), y0 = hn::Zero(d), y1 = hn::Zero(d);
        for (int t = 0; t < taps; ++t) {
            const auto s0 = hn::LoadU(d, rows[t] + x), s1 = hn::LoadU(d, rows[t] + x + n);
            const auto wx = hn::Set(d, kx[t]), wy = hn::Set(d, ky[t]);
            x0 = hn::Add(x0, hn::Mul(wx, s0));
            x1 = hn::Add(x1, hn::Mul(wx, s1));
            y0 = hn::Add(y0, hn::Mul(wy, s0));
            y1 = hn::Add(y1, hn::Mul(wy, s1));
        }
        hn::StoreU(x0, d, dx + x);
        hn::StoreU(x1, d, dx + x + n);
        hn::StoreU(y0, d, dy + x);
        hn::StoreU(y1, d, dy + x + n);
    }
    for (; x + n <= w; x += n) {
        auto x0 = hn::Zero(d), y0 = hn::Zero(d);
        for (int t = 0; t < taps; ++t) {
            const auto s0 = hn::LoadU(d, rows[t] + x);
            x0 = hn::Add(x0, hn::Mul(hn::Set(d, kx[t]), s0));
            y0 = hn::Add(y0, hn::Mul(hn::Set(d, ky[t]), s0));
        }
        hn::StoreU(x0, d, dx + x);
        hn::StoreU(y0, d, dy + x);
    }
#endif
    for (; x < w; ++x) {
        float a = 0.0f, b = 0.0f;
        for (int t = 0; t < taps; ++t) {
            a += kx[t] * rows[t][x];
            b += ky[t] * rows[t][x];
        }
        dx[x] = a;
        dy[x] = b;
    }
}

void CannySmoothRow(const float* const* rows, const float* k, int w, float* out) {
    int x = 0;
#if HWY_TARGET != HWY_SCALAR
    const hn::ScalableTag<float> d;
    const int n = static_cast<int>(hn::Lanes(d));
    // Eight vectors of sums in registers (eight chains of additions), the nine taps
    // in order for each.
    for (; x + 8 * n <= w; x += 8 * n) {
        auto s0 = hn::Zero(d), s1 = hn::Zero(d), s2 = hn::Zero(d), s3 = hn::Zero(d);
        auto s4 = hn::Zero(d), s5 = hn::Zero(d), s6 = hn::Zero(d), s7 = hn::Zero(d);
        for (int t = 0; t < 9; ++t) {
            const float* r = rows[t] + x;
            const auto wt = hn::Set(d, k[t]);
            s0 = hn::Add(s0, hn::Mul(wt, hn::LoadU(d, r)));
            s1 = hn::Add(s1, hn::Mul(wt, hn::LoadU(d, r + n)));
            s2 = hn::Add(s2, hn::Mul(wt, hn::LoadU(d, r + 2 * n)));
            s3 = hn::Add(s3, hn::Mul(wt, hn::LoadU(d, r + 3 * n)));
            s4 = hn::Add(s4, hn::Mul(wt, hn::LoadU(d, r + 4 * n)));
            s5 = hn::Add(s5, hn::Mul(wt, hn::LoadU(d, r + 5 * n)));
            s6 = hn::Add(s6, hn::Mul(wt, hn::LoadU(d, r + 6 * n)));
            s7 = hn::Add(s7, hn::Mul(wt, hn::LoadU(d, r + 7 * n)));
        }
        StoreFour(d, s0, s1, s2, s3, out + x);
        StoreFour(d, s4, s5, s6, s7, out + x + 4 * n);
    }
    for (; x + n <= w; x += n) {
        auto s0 = hn::Zero(d);
        for (int t = 0; t < 9; ++t) s0 = hn::Add(s0, hn::Mul(hn::Set(d, k[t]), hn::LoadU(d, rows[t] + x)));
        hn::StoreU(s0, d, out + x);
    }
#endif
    for (; x < w; ++x) {
        float sum = 0.0f;
        for (int t = 0; t < 9; ++t) sum += k[t] * rows[t][x];
        out[x] = sum;
    }
}

// The 9 x 9 derivative pair of the Canny gradient over finite rows: taps j * 9 + i
// read rows[j][x + i - 4]; dx takes every tap but i = 4, dy every tap but j = 4 (the
// weights there are zero). A zero weight's product of a finite value is a zero, which
// leaves a sum started at +0 as it is (such a sum is never -0), so the sums are those
// of all 81 taps.
//
// A loaded source vector serves both sums from a register: the compiler would otherwise
// load it again as the operand of each product, and the loads, not the arithmetic, would
// bound the loop.
template <class V>
HWY_INLINE V CannyInRegister(V v) {
#if HWY_ARCH_X86 && HWY_TARGET != HWY_EMU128 && HWY_TARGET != HWY_SCALAR
    asm("" : "+x"(v.raw));
#endif
    return v;
}

// One tap of kV vectors of both sums (kX, kY: whether the tap counts for dx, dy): the
// weights are broadcast once, each source vector loaded once.
template <int kV, bool kX, bool kY, class D, class V>
HWY_INLINE void Canny9Tap(D d, const float* r, float kx, float ky, V* sx, V* sy) {
    const int n = static_cast<int>(hn::Lanes(d));
    const auto wx = hn::Set(d, kx), wy = hn::Set(d, ky);
    for (int k = 0; k < kV; ++k) {
        const auto s = CannyInRegister(hn::LoadU(d, r + k * n));
        if (kX) sx[k] = hn::Add(sx[k], hn::Mul(wx, s));
        if (kY) sy[k] = hn::Add(sy[k], hn::Mul(wy, s));
    }
}

// One window row j of kV vectors of sums: dx every tap but i = 4, dy all nine with
// kWithY (j != 4), none otherwise.
template <int kV, bool kWithY, class D, class V>
HWY_INLINE void Canny9Taps(D d, const float* r, const float* kx, const float* ky, V* sx, V* sy) {
    // Loops, not unrolled: unrolled, the taps' loads run ahead and push the sums out
    // of the registers.
#pragma GCC unroll 1
    for (int i = 0; i < 4; ++i) Canny9Tap<kV, true, kWithY>(d, r + i, kx[i], ky[i], sx, sy);
    if (kWithY) Canny9Tap<kV, false, true>(d, r + 4, kx[4], ky[4], sx, sy);
#pragma GCC unroll 1
    for (int i = 5; i < 9; ++i) Canny9Tap<kV, true, kWithY>(d, r + i, kx[i], ky[i], sx, sy);
}

// kV vectors of dx and dy from x on.
template <int kV, class D>
HWY_INLINE void Canny9Block(D d, const float* const* rows, const float* kx, const float* ky, int x, float* dx,
                            float* dy) {
    const int n = static_cast<int>(hn::Lanes(d));
    hn::Vec<D> sx[kV], sy[kV];
    for (int k = 0; k < kV; ++k) sx[k] = sy[k] = hn::Zero(d);
#pragma GCC unroll 1
    for (int j = 0; j < 9; ++j) {
        if (j == 4)
            Canny9Taps<kV, false>(d, rows[j] + x - 4, kx + j * 9, ky + j * 9, sx, sy);
        else
            Canny9Taps<kV, true>(d, rows[j] + x - 4, kx + j * 9, ky + j * 9, sx, sy);
    }
    for (int k = 0; k < kV; ++k) {
        hn::StoreU(sx[k], d, dx + x + k * n);
        hn::StoreU(sy[k], d, dy + x + k * n);
    }
}

void CannyDerivative9Row(const float* const* rows, const float* kx, const float* ky, int w, float* dx, float* dy) {
    int x = 0;
#if HWY_TARGET != HWY_SCALAR
    const hn::ScalableTag<float> d;
    const int n = static_cast<int>(hn::Lanes(d));
    for (; x + 6 * n <= w; x += 6 * n) Canny9Block<6>(d, rows, kx, ky, x, dx, dy);
    for (; x + 2 * n <= w; x += 2 * n) Canny9Block<2>(d, rows, kx, ky, x, dx, dy);
    for (; x + n <= w; x += n) Canny9Block<1>(d, rows, kx, ky, x, dx, dy);
#endif
    for (; x < w; ++x) {
        float a = 0.0f, b = 0.0f;
        for (int j = 0; j < 9; ++j)
            for (int i = 0; i < 9; ++i) {
                const float g = rows[j][x + i - 4];
                if (i != 4) a += kx[j * 9 + i] * g;
                if (j != 4) b += ky[j * 9 + i] * g;
            }
        dx[x] = a;
        dy[x] = b;
    }
}

void ExtremesRow(const float* v, int count, float* lowest, float* highest, bool* any) {
    float lo = HUGE_VALF, hi = -HUGE_VALF;
    bool seen = false;
    int x = 0;
#if HWY_TARGET != HWY_SCALAR
    const hn::ScalableTag<float> d;
    const int n = static_cast<int>(hn::Lanes(d));
    if (count >= n) {
        auto vlo = hn::Set(d, HUGE_VALF), vhi = hn::Set(d, -HUGE_VALF);
        auto vseen = hn::Lt(vlo, vhi);  // all false
        for (; x + n <= count; x += n) {
            const auto a = hn::LoadU(d, v + x);
            vlo = hn::IfThenElse(hn::Lt(a, vlo), a, vlo);
            vhi = hn::IfThenElse(hn::Gt(a, vhi), a, vhi);
            vseen = hn::Or(vseen, hn::Eq(a, a));
        }
        HWY_ALIGN float l[hn::MaxLanes(d)], h[hn::MaxLanes(d)];
        hn::Store(vlo, d, l);
        hn::Store(vhi, d, h);
        for (int i = 0; i < n; ++i) {
            lo = l[i] < lo ? l[i] : lo;
            hi = h[i] > hi ? h[i] : hi;
        }
        seen = !hn::AllFalse(d, vseen);
    }
#endif
    for (; x < count; ++x) {
        const float a = v[x];
        lo = a < lo ? a : lo;
        hi = a > hi ? a : hi;
        seen = seen || a == a;
    }
    *lowest = lo;
    *highest = hi;
    *any = seen;
}

bool AllFinite(const float* v, int count) {
    int x = 0;
#if HWY_TARGET != HWY_SCALAR
    const hn::ScalableTag<float> d;
    const int n = static_cast<int>(hn::Lanes(d));
    auto ok = hn::Eq(hn::Zero(d), hn::Zero(d));
    for (; x + n <= count; x += n) {
        const auto a = hn::LoadU(d, v + x);
        ok = hn::And(ok, hn::Eq(hn::Sub(a, a), hn::Zero(d)));
    }
    if (!hn::AllTrue(d, ok)) return false;
#endif
    for (; x < count; ++x)
        if (!std::isfinite(v[x])) return false;
    return true;
}

void DominanceRow(const float* a, const float* b, int w, unsigned char* mask) {
    int x = 0;
#if HWY_TARGET != HWY_SCALAR
    const hn::ScalableTag<float> d;
    const hn::Rebind<std::int32_t, decltype(d)> di;
    const hn::Rebind<std::uint8_t, decltype(d)> d8;
    const int n = static_cast<int>(hn::Lanes(d));
    const auto one = hn::Set(di, 1), two = hn::Set(di, 2);
    for (; x + n <= w; x += n) {
        const auto va = hn::Abs(hn::LoadU(d, a + x)), vb = hn::Abs(hn::LoadU(d, b + x));
        const auto bits = hn::Or(hn::IfThenElseZero(hn::RebindMask(di, hn::Ge(va, vb)), one),
                                 hn::IfThenElseZero(hn::RebindMask(di, hn::Ge(vb, va)), two));
        hn::StoreU(hn::DemoteTo(d8, bits), d8, mask + x);
    }
#endif
    for (; x < w; ++x) {
        const float ax = std::fabs(a[x]), bx = std::fabs(b[x]);
        mask[x] = static_cast<unsigned char>((ax >= bx ? 1 : 0) | (bx >= ax ? 2 : 0));
    }
}

void ThinRowDominance(const float* m, const float* left, const float* right, const float* up, const float* down,
                      const unsigned char* mask, unsigned char* e, int x0, int x1, bool restrictH, bool restrictV) {
    ThinRowBy(m, left, right, up, down, FromDominance{mask}, e, x0, x1, restrictH, restrictV);
}

// The element form of one value's bin.
inline int CannyBinOne(float v, const float* level, float inverse) {
    if (!(v >= level[0] && v < level[64])) return 64;
    float guess = v * inverse;
    guess = guess > 0.0f ? guess : 0.0f;
    guess = guess < 63.0f ? guess : 63.0f;
    int k = static_cast<int>(guess);
    while (k > 0 && v < level[k]) --k;
    while (k < 63 && v >= level[k + 1]) ++k;
    return k;
}

// Whether the levels and inverse come from a largest value in the range where the
// product's bin is known without reading the levels: a top of at least 2^-100 and at
// most 2^100 (level[1] and level[64] normal, inverse finite).
inline bool CannyBinsByProduct(const float* level, float inverse) {
    return level[1] >= 0x1p-107f && level[64] <= 0x1p100f && inverse <= 0x1p107f;
}

void CannyBinsRow(const float* v, int w, const float* level, float inverse, int* bins) {
    int x = 0;
#if HWY_TARGET != HWY_SCALAR
    const hn::ScalableTag<float> d;
    const hn::Rebind<std::int32_t, decltype(d)> di;
    const int n = static_cast<int>(hn::Lanes(d));
    if (CannyBinsByProduct(level, inverse)) {
        // With level[k] = single(k top / 65) and inverse = single(65 / top), the
        // product q = v x inverse lies within 1.2e-5 of 65 v / top and level[k] within
        // 3.9e-6 (relative to k) of k top / 65, so where q's distance to the nearest
        // integer is at least 2^-14 the bin is q's integer part: bin 0 below 2^-14,
        // outside at or above 64 + 2^-14. A vector with a lane nearer than that to an
        // integer (or NaN, or below 0) takes the element form.
        const auto zero = hn::Zero(d), inv = hn::Set(d, inverse), eps = hn::Set(d, 0x1p-14f);
        const auto upper = hn::Set(d, 1.0f - 0x1p-14f), beyond = hn::Set(d, 64.0f + 0x1p-14f);
        const auto outside = hn::Set(di, 64);
        for (; x + n <= w; x += n) {
            const auto value = hn::LoadU(d, v + x);
            const auto q = hn::Mul(value, inv);
            const auto low = hn::Lt(q, eps), high = hn::Ge(q, beyond);
            // Lanes in the middle: their integer part and the distance above it.
            const auto middle = hn::IfThenElse(hn::Or(low, high), zero, q);
            const auto k = hn::ConvertTo(di, middle);
            const auto f = hn::Sub(middle, hn::ConvertTo(d, k));
            const auto clear = hn::And(hn::Ge(f, eps), hn::Le(f, upper));
            const auto settled = hn::And(hn::Ge(value, zero), hn::Or(hn::Or(low, high), clear));
            if (!hn::AllTrue(d, settled)) {
                for (int i = 0; i < n; ++i) bins[x + i] = CannyBinOne(v[x + i], level, inverse);
                continue;
            }
            hn::StoreU(hn::IfThenElse(hn::RebindMask(di, high), outside,
                                      hn::IfThenZeroElse(hn::RebindMask(di, low), k)),
                       di, bins + x);
        }
    }
    const auto zero = hn::Zero(d), top = hn::Set(d, 63.0f), inv = hn::Set(d, inverse);
    const auto first = hn::Set(d, level[0]), last = hn::Set(d, level[64]);
    const auto one = hn::Set(di, 1), iz = hn::Zero(di), i63 = hn::Set(di, 63), outside = hn::Set(di, 64);
    for (; x + n <= w; x += n) {
        const auto value = hn::LoadU(d, v + x);
        auto guess = hn::Mul(value, inv);
        guess = hn::IfThenElse(hn::Gt(guess, zero), guess, zero);
        guess = hn::IfThenElse(hn::Lt(guess, top), guess, top);
        auto k = hn::ConvertTo(di, guess);
        // One step down, one step up: the guess lies within one bin.
        const auto down =
            hn::And(hn::RebindMask(di, hn::Lt(value, hn::GatherIndex(d, level, k))), hn::Gt(k, iz));
        k = hn::Sub(k, hn::IfThenElseZero(down, one));
        const auto up = hn::And(hn::RebindMask(di, hn::Ge(value, hn::GatherIndex(d, level, hn::Add(k, one)))),
                                hn::Lt(k, i63));
        k = hn::Add(k, hn::IfThenElseZero(up, one));
        const auto in = hn::RebindMask(di, hn::And(hn::Ge(value, first), hn::Lt(value, last)));
        // A lane that took no step lies between its two levels already; one that did
        // is checked on the levels of its new bin.
        if (!hn::AllFalse(di, hn::Or(down, up))) {
            const auto low = hn::GatherIndex(d, level, k), high = hn::GatherIndex(d, level, hn::Add(k, one));
            const auto settled = hn::Or(hn::RebindMask(di, hn::Ge(value, low)), hn::Eq(k, iz));
            const auto below = hn::Or(hn::RebindMask(di, hn::Lt(value, high)), hn::Eq(k, i63));
            if (!hn::AllTrue(di, hn::Or(hn::Not(in), hn::And(settled, below)))) {
                for (int i = 0; i < n; ++i) bins[x + i] = CannyBinOne(v[x + i], level, inverse);
                continue;
            }
        }
        hn::StoreU(hn::IfThenElse(in, k, outside), di, bins + x);
    }
#endif
    for (; x < w; ++x) bins[x] = CannyBinOne(v[x], level, inverse);
}

}  // namespace HWY_NAMESPACE
}  // namespace krt::edge
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace krt::edge {
HWY_EXPORT(MagnitudeRow);
HWY_EXPORT(MagnitudeLargestRow);
HWY_EXPORT(CannyScaleRow);
HWY_EXPORT(ThinRow);
HWY_EXPORT(CannyBinsRow);
HWY_EXPORT(CannyDerivativeRow);
HWY_EXPORT(CannySmoothRow);
HWY_EXPORT(CannyDerivative9Row);
HWY_EXPORT(AllFinite);
HWY_EXPORT(ExtremesRow);
HWY_EXPORT(DominanceRow);
HWY_EXPORT(ThinRowDominance);
}  // namespace krt::edge

void EdgeCannyBinsRow(const float* v, int w, const float* level, float inverse, int* bins) {
    HWY_DYNAMIC_DISPATCH(krt::edge::CannyBinsRow)(v, w, level, inverse, bins);
}

void EdgeCannyDerivativeRow(const float* const* rows, const float* kx, const float* ky, int taps, int w, float* dx,
                            float* dy) {
    HWY_DYNAMIC_DISPATCH(krt::edge::CannyDerivativeRow)(rows, kx, ky, taps, w, dx, dy);
}

void EdgeCannySmoothRow(const float* const* rows, const float* k, int w, float* out) {
    HWY_DYNAMIC_DISPATCH(krt::edge::CannySmoothRow)(rows, k, w, out);
}

void EdgeCannyDerivative9Row(const float* const* rows, const float* kx, const float* ky, int w, float* dx,
                             float* dy) {
    HWY_DYNAMIC_DISPATCH(krt::edge::CannyDerivative9Row)(rows, kx, ky, w, dx, dy);
}

bool EdgeAllFinite(const float* v, int count) { return HWY_DYNAMIC_DISPATCH(krt::edge::AllFinite)(v, count); }

bool EdgeExtremesRow(const float* v, int count, float& lowest, float& highest) {
    bool any = false;
    HWY_DYNAMIC_DISPATCH(krt::edge::ExtremesRow)(v, count, &lowest, &highest, &any);
    return any;
}

void EdgeDominanceRow(const float* a, const float* b, int w, unsigned char* mask) {
    HWY_DYNAMIC_DISPATCH(krt::edge::DominanceRow)(a, b, w, mask);
}

void EdgeThinRowDominance(const float* m, const float* left, const float* right, const float* up, const float* down,
                          const unsigned char* mask, unsigned char* e, int x0, int x1, bool restrictH, bool restrictV) {
    HWY_DYNAMIC_DISPATCH(krt::edge::ThinRowDominance)(m, left, right, up, down, mask, e, x0, x1, restrictH, restrictV);
}

void EdgeCannyScaleRow(float* a, float* b, int w, float factor, float* m) {
    HWY_DYNAMIC_DISPATCH(krt::edge::CannyScaleRow)(a, b, w, factor, m);
}

void EdgeMagnitudeRow(const float* a, const float* b, float* m, int w) {
    HWY_DYNAMIC_DISPATCH(krt::edge::MagnitudeRow)(a, b, m, w);
}
bool EdgeMagnitudeLargestRow(const float* a, const float* b, float* m, int w, float& largest) {
    bool any = false;
    HWY_DYNAMIC_DISPATCH(krt::edge::MagnitudeLargestRow)(a, b, m, w, &largest, &any);
    return any;
}
void EdgeThinRow(const float* m, const float* left, const float* right, const float* up, const float* down,
                 const float* a, const float* b, unsigned char* e, int x0, int x1, bool restrictH, bool restrictV) {
    HWY_DYNAMIC_DISPATCH(krt::edge::ThinRow)(m, left, right, up, down, a, b, e, x0, x1, restrictH, restrictV);
}
#undef HWY_TARGET_INCLUDE
#endif  // HWY_ONCE
