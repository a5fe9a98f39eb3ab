// The row kernels of the Canny operator (canny_kernels.h), compiled for every vector
// target the processor may offer and chosen at run time. The direction of a pixel is
// chosen by masks from the same products and comparisons as the element form, and its
// two neighbours picked from the eight loaded around it; a row's last pixels, fewer
// than a word of 64, take the element form.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "ippcv_canny_hwy.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <cmath>
#include <cstdint>

#include "canny_kernels.h"

HWY_BEFORE_NAMESPACE();
namespace krt::ipp::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

void MagnitudeRowTarget(const Ipp32f* dx, const Ipp32f* dy, Ipp32f* m, int w) {
    const hn::ScalableTag<float> d;
    const int n = static_cast<int>(hn::Lanes(d));
    int x = 0;
    for (; x + n <= w; x += n) {
        const auto a = hn::LoadU(d, dx + x), b = hn::LoadU(d, dy + x);
        hn::StoreU(hn::Sqrt(hn::Add(hn::Mul(a, a), hn::Mul(b, b))), d, m + x);
    }
    for (; x < w; ++x) {
        const float gx2 = dx[x] * dx[x];
        const float gy2 = dy[x] * dy[x];
        m[x] = std::sqrt(gx2 + gy2);
    }
}

// The element form of one pixel: 0 suppressed, 1 candidate, 2 above the high threshold.
inline int SuppressOne(const Ipp32f* above, const Ipp32f* row, const Ipp32f* below, float gx, float gy, int x,
                       float low, float high) {
    const float m = row[x];
    if (!(m > low)) return 0;
    const float ax = std::fabs(gx), ay = std::fabs(gy);
    float before, after;
    if (ay <= ax * kCannyTan22) {
        before = row[x - 1];
        after = row[x + 1];
    } else if (ay > ax * kCannyTan67) {
        before = above[x];
        after = below[x];
    } else if ((gx > 0) == (gy > 0)) {
        before = above[x - 1];
        after = below[x + 1];
    } else {
        before = above[x + 1];
        after = below[x - 1];
    }
    if (!(m > before && m >= after)) return 0;
    return m > high ? 2 : 1;
}

#if HWY_TARGET != HWY_SCALAR
// The bits of a mask of at most 64 lanes, lane i at bit i.
template <class D, class M>
HWY_INLINE std::uint64_t MaskWord(D d, M mask) {
    std::uint8_t bytes[8] = {};
    hn::StoreMaskBits(d, mask, bytes);
    std::uint64_t word = 0;
    for (size_t i = 0; i < (hn::Lanes(d) + 7) / 8; ++i) word |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    return word;
}
#endif

void SuppressRowTarget(const Ipp32f* above, const Ipp32f* row, const Ipp32f* below, const Ipp32f* dx,
                       const Ipp32f* dy, int w, Ipp32f low, Ipp32f high, std::uint64_t* candidates,
                       std::uint64_t* edges) {
    int x = 0;
#if HWY_TARGET != HWY_SCALAR
    const hn::ScalableTag<float> d;
    const int n = static_cast<int>(hn::Lanes(d));
    const auto zero = hn::Zero(d), tan22 = hn::Set(d, kCannyTan22), tan67 = hn::Set(d, kCannyTan67);
    const auto vlow = hn::Set(d, low), vhigh = hn::Set(d, high);
    for (; 64 % n == 0 && x + 64 <= w; x += 64) {
        std::uint64_t kept = 0, strong = 0;
        for (int k = 0; k < 64; k += n) {
            const int p = x + k;
            const auto m = hn::LoadU(d, row + p);
            const auto gx = hn::LoadU(d, dx + p), gy = hn::LoadU(d, dy + p);
            const auto ax = hn::Abs(gx), ay = hn::Abs(gy);
            const auto horizontal = hn::Le(ay, hn::Mul(ax, tan22));
            const auto vertical = hn::AndNot(horizontal, hn::Gt(ay, hn::Mul(ax, tan67)));
            const auto axis = hn::Or(horizontal, vertical);
            const auto alike = hn::Not(hn::Xor(hn::Gt(gx, zero), hn::Gt(gy, zero)));
            const auto leading = hn::AndNot(axis, alike);  // above left, below right
            auto before = hn::LoadU(d, above + p + 1), after = hn::LoadU(d, below + p - 1);  // the other diagonal
            before = hn::IfThenElse(leading, hn::LoadU(d, above + p - 1), before);
            after = hn::IfThenElse(leading, hn::LoadU(d, below + p + 1), after);
            before = hn::IfThenElse(vertical, hn::LoadU(d, above + p), before);
            after = hn::IfThenElse(vertical, hn::LoadU(d, below + p), after);
            before = hn::IfThenElse(horizontal, hn::LoadU(d, row + p - 1), before);
            after = hn::IfThenElse(horizontal, hn::LoadU(d, row + p + 1), after);
            const auto keep = hn::And(hn::Gt(m, vlow), hn::And(hn::Gt(m, before), hn::Ge(m, after)));
            kept |= MaskWord(d, keep) << k;
            strong |= MaskWord(d, hn::And(keep, hn::Gt(m, vhigh))) << k;
        }
        candidates[x / 64] = kept;
        edges[x / 64] = strong;
    }
#endif
    for (; x < w; x += 64) {
        std::uint64_t kept = 0, strong = 0;
        for (int i = 0; i < 64 && x + i < w; ++i) {
            const int s = SuppressOne(above, row, below, dx[x + i], dy[x + i], x + i, low, high);
            kept |= static_cast<std::uint64_t>(s != 0) << i;
            strong |= static_cast<std::uint64_t>(s == 2) << i;
        }
        candidates[x / 64] = kept;
        edges[x / 64] = strong;
    }
}

void EdgeBytesRowTarget(const std::uint64_t* edges, Ipp8u* out, int w) {
    int x = 0;
#if HWY_TARGET != HWY_SCALAR
    const hn::ScalableTag<std::uint8_t> d;
    const int n = static_cast<int>(hn::Lanes(d));
    const auto all = hn::Set(d, 255);
    const std::uint8_t* bits = reinterpret_cast<const std::uint8_t*>(edges);
    // Lane i of the vector at x is bit (x + i) % 8 of byte (x + i) / 8 of the words
    // (little-endian words: byte k holds pixels 8 k .. 8 k + 7).
    for (; n % 8 == 0 && x + n <= w; x += n)
        hn::StoreU(hn::IfThenElseZero(hn::LoadMaskBits(d, bits + x / 8), all), d, out + x);
#endif
    for (; x < w; ++x) out[x] = (edges[x / 64] >> (x % 64)) & 1 ? 255 : 0;
}

}  // namespace krt::ipp::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace krt::ipp {
HWY_EXPORT(MagnitudeRowTarget);
HWY_EXPORT(SuppressRowTarget);
HWY_EXPORT(EdgeBytesRowTarget);

void CannyMagnitudeRow(const Ipp32f* dx, const Ipp32f* dy, Ipp32f* m, int w) {
    HWY_DYNAMIC_DISPATCH(MagnitudeRowTarget)(dx, dy, m, w);
}
void CannySuppressRow(const Ipp32f* above, const Ipp32f* row, const Ipp32f* below, const Ipp32f* dx,
                      const Ipp32f* dy, int w, Ipp32f low, Ipp32f high, std::uint64_t* candidates,
                      std::uint64_t* edges) {
    HWY_DYNAMIC_DISPATCH(SuppressRowTarget)(above, row, below, dx, dy, w, low, high, candidates, edges);
}
void CannyEdgeBytesRow(const std::uint64_t* edges, Ipp8u* out, int w) {
    HWY_DYNAMIC_DISPATCH(EdgeBytesRowTarget)(edges, out, w);
}
}  // namespace krt::ipp
#undef HWY_TARGET_INCLUDE
#endif  // HWY_ONCE
