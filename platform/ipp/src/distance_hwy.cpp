// Row kernels of the exact Euclidean distance map (distance_kernels.h), compiled for
// every vector target the processor may offer and chosen at run time. Integer
// arithmetic throughout; the one floating-point step is a square root of an integer
// below 2^24, exact in single precision as an input, so the single-precision root is the
// double-precision root rounded once to single precision.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "distance_hwy.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <cmath>
#include <limits>

#include "distance_kernels.h"

HWY_BEFORE_NAMESPACE();
namespace krt::ipp::dist::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

template <class G>
bool EdtDownRowTarget(const Ipp8u* src, const G* above, G* g, std::size_t w) {
    const hn::ScalableTag<G> d;
    const hn::Rebind<Ipp8u, decltype(d)> d8;
    const std::size_t N = hn::Lanes(d);
    const G none = std::numeric_limits<G>::max();
    const auto vNone = hn::Set(d, none), vOne = hn::Set(d, G{1}), vZero = hn::Zero(d);
    auto zeros = hn::FirstN(d, 0);
    std::size_t x = 0;
    for (; x + N <= w; x += N) {
        const auto isZero = hn::Eq(hn::PromoteTo(d, hn::LoadU(d8, src + x)), vZero);
        zeros = hn::Or(zeros, isZero);
        auto next = vNone;
        if (above != nullptr) {
            const auto a = hn::LoadU(d, above + x);
            next = hn::IfThenElse(hn::Eq(a, vNone), a, hn::Add(a, vOne));
        }
        hn::StoreU(hn::IfThenZeroElse(isZero, next), d, g + x);
    }
    bool any = !hn::AllFalse(d, zeros);
    for (; x < w; ++x) {
        const G a = above == nullptr ? none : above[x];
        const G next = a == none ? none : static_cast<G>(a + 1);
        any |= src[x] == 0;
        g[x] = src[x] == 0 ? G{0} : next;
    }
    return any;
}

template <class G>
void EdtUpRowTarget(const G* down, G* below, bool last, std::uint16_t* sq, std::size_t w) {
    const G none = std::numeric_limits<G>::max();
    std::size_t x = 0;
    if constexpr (sizeof(G) == 2) {
        const hn::ScalableTag<std::uint16_t> d;
        const std::size_t N = hn::Lanes(d);
        const auto vOne = hn::Set(d, std::uint16_t{1}), vLimit = hn::Set(d, std::uint16_t{256});
        const auto vFar = hn::Set(d, kEdtFar);
        for (; x + N <= w; x += N) {
            auto g = hn::LoadU(d, down + x);
            if (!last) g = hn::Min(g, hn::SaturatedAdd(hn::LoadU(d, below + x), vOne));
            hn::StoreU(g, d, below + x);
            hn::StoreU(hn::IfThenElse(hn::Lt(g, vLimit), hn::Mul(g, g), vFar), d, sq + x);
        }
    }
    for (; x < w; ++x) {
        G g = down[x];
        if (!last) {
            const G b = below[x] == none ? none : static_cast<G>(below[x] + 1);
            g = b < g ? b : g;
        }
        below[x] = g;
        sq[x] = g < 256 ? static_cast<std::uint16_t>(g * g) : kEdtFar;
    }
}

std::size_t EdtShortRowTarget(const std::uint16_t* sq, std::uint16_t* out, std::size_t from, std::size_t w,
                              int reach) {
    const hn::ScalableTag<std::uint16_t> d;
    const std::size_t N = hn::Lanes(d);
    const auto vUnknown = hn::Set(d, kEdtFar);
    for (std::size_t x = from; x < w; x += N) {
        // Lanes past the row's end count as settled. The count of lanes inside the row is
        // given at most a vector's worth: below AVX-512 FirstN compares it as a lane value
        // (signed 16 bits here), so a remainder of 32768 or more would wrap and mark every
        // lane as outside.
        const auto outside = hn::Not(hn::FirstN(d, HWY_MIN(w - x, N)));
        auto best = hn::LoadU(d, sq + x);
        // Eight distances per step, then the test: every column k or more away adds at
        // least k^2, so a lane whose best is at most that is settled.
        for (int k = 1;; k += 8) {
            const auto settled = hn::Or(outside, hn::Not(hn::Gt(best, hn::Set(d, static_cast<std::uint16_t>(k * k)))));
            if (hn::AllTrue(d, settled)) break;
            if (k > reach) {
                hn::StoreU(hn::IfThenElse(settled, best, vUnknown), d, out + x);
                return x + static_cast<std::size_t>(hn::FindFirstTrue(d, hn::Not(settled)));
            }
            for (int j = k; j < k + 8; ++j) {
                const auto c = hn::Min(hn::LoadU(d, sq + x - j), hn::LoadU(d, sq + x + j));
                best = hn::Min(best, hn::SaturatedAdd(c, hn::Set(d, static_cast<std::uint16_t>(j * j))));
            }
        }
        hn::StoreU(best, d, out + x);
    }
    return w;
}

void EdtSqrtRowTarget(const std::uint16_t* v, Ipp32f* out, std::size_t w) {
    const hn::ScalableTag<std::int32_t> d;
    const hn::Rebind<float, decltype(d)> df;
    const hn::Rebind<std::uint16_t, decltype(d)> d16;
    const std::size_t N = hn::Lanes(d);
    std::size_t x = 0;
    for (; x + N <= w; x += N)
        hn::StoreU(hn::Sqrt(hn::ConvertTo(df, hn::PromoteTo(d, hn::LoadU(d16, v + x)))), df, out + x);
    for (; x < w; ++x) out[x] = std::sqrt(static_cast<float>(v[x]));
}

bool EdtDownRow16Target(const Ipp8u* src, const std::uint16_t* above, std::uint16_t* g, std::size_t w) {
    return EdtDownRowTarget(src, above, g, w);
}
bool EdtDownRow32Target(const Ipp8u* src, const std::uint32_t* above, std::uint32_t* g, std::size_t w) {
    return EdtDownRowTarget(src, above, g, w);
}
void EdtUpRow16Target(const std::uint16_t* down, std::uint16_t* below, bool last, std::uint16_t* sq, std::size_t w) {
    EdtUpRowTarget(down, below, last, sq, w);
}
void EdtUpRow32Target(const std::uint32_t* down, std::uint32_t* below, bool last, std::uint16_t* sq, std::size_t w) {
    EdtUpRowTarget(down, below, last, sq, w);
}

}  // namespace krt::ipp::dist::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace krt::ipp::dist {
HWY_EXPORT(EdtDownRow16Target);
HWY_EXPORT(EdtDownRow32Target);
HWY_EXPORT(EdtUpRow16Target);
HWY_EXPORT(EdtUpRow32Target);
HWY_EXPORT(EdtShortRowTarget);
HWY_EXPORT(EdtSqrtRowTarget);

bool EdtDownRow(const Ipp8u* src, const std::uint16_t* above, std::uint16_t* g, std::size_t w) {
    return HWY_DYNAMIC_DISPATCH(EdtDownRow16Target)(src, above, g, w);
}
bool EdtDownRow(const Ipp8u* src, const std::uint32_t* above, std::uint32_t* g, std::size_t w) {
    return HWY_DYNAMIC_DISPATCH(EdtDownRow32Target)(src, above, g, w);
}
void EdtUpRow(const std::uint16_t* down, std::uint16_t* below, bool last, std::uint16_t* sq, std::size_t w) {
    HWY_DYNAMIC_DISPATCH(EdtUpRow16Target)(down, below, last, sq, w);
}
void EdtUpRow(const std::uint32_t* down, std::uint32_t* below, bool last, std::uint16_t* sq, std::size_t w) {
    HWY_DYNAMIC_DISPATCH(EdtUpRow32Target)(down, below, last, sq, w);
}
std::size_t EdtShortRow(const std::uint16_t* sq, std::uint16_t* d, std::size_t from, std::size_t w, int reach) {
    return HWY_DYNAMIC_DISPATCH(EdtShortRowTarget)(sq, d, from, w, reach);
}
void EdtSqrtRow(const std::uint16_t* d, Ipp32f* out, std::size_t w) {
    HWY_DYNAMIC_DISPATCH(EdtSqrtRowTarget)(d, out, w);
}
}  // namespace krt::ipp::dist
#endif  // HWY_ONCE
