// The rows of RangeRows.h: the extremes down the three rows into hi and lo (with the
// edge columns repeated beside them), then across three columns, their difference
// (exact: the largest is never below the smallest) widened to float; whole vectors
// first, the tail element by element.
#include <algorithm>
#include <cstdint>

#include "Filters/RangeRows.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "Filters/RangeRows_hwy.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace krt::range {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET != HWY_SCALAR
// The lanes of v (unsigned, 8 or 16 bits) as floats at dst: halves promoted step by step
// to 32-bit integers, then converted (exact).
template <class D, class V>
HWY_INLINE void StoreWidened(D d, V v, float* dst) {
    if constexpr (sizeof(hn::TFromD<D>) == 1) {
        const hn::Half<D> dh;
        const hn::Rebind<std::uint16_t, decltype(dh)> d16;
        StoreWidened(d16, hn::PromoteTo(d16, hn::LowerHalf(dh, v)), dst);
        StoreWidened(d16, hn::PromoteTo(d16, hn::UpperHalf(dh, v)), dst + hn::Lanes(d16));
    } else {
        const hn::Half<D> dh;
        const hn::Rebind<std::int32_t, decltype(dh)> d32;
        const hn::Rebind<float, decltype(d32)> df;
        hn::StoreU(hn::ConvertTo(df, hn::PromoteTo(d32, hn::LowerHalf(dh, v))), df, dst);
        hn::StoreU(hn::ConvertTo(df, hn::PromoteTo(d32, hn::UpperHalf(dh, v))), df, dst + hn::Lanes(d32));
    }
}
#endif

template <class T>
void RangeRowTarget(const T* up, const T* mid, const T* down, int width, T* hi, T* lo, float* dst) {
    const int n = width;
    int x = 0;
#if HWY_TARGET != HWY_SCALAR
    {
        const hn::ScalableTag<T> d;
        const int lanes = static_cast<int>(hn::Lanes(d));
        for (; x + lanes <= n; x += lanes) {
            const auto a = hn::LoadU(d, up + x), b = hn::LoadU(d, mid + x), c = hn::LoadU(d, down + x);
            hn::StoreU(hn::Max(hn::Max(a, b), c), d, hi + 1 + x);
            hn::StoreU(hn::Min(hn::Min(a, b), c), d, lo + 1 + x);
        }
    }
#endif
    for (; x < n; ++x) {
        hi[1 + x] = std::max(std::max(up[x], mid[x]), down[x]);
        lo[1 + x] = std::min(std::min(up[x], mid[x]), down[x]);
    }
    hi[0] = hi[1];
    lo[0] = lo[1];
    hi[n + 1] = hi[n];
    lo[n + 1] = lo[n];
    // The differences across three columns, widened to float in registers and stored
    // (the difference of the integer type is exact, and so is its conversion).
    x = 0;
#if HWY_TARGET != HWY_SCALAR
    {
        const hn::ScalableTag<T> d;
        const int lanes = static_cast<int>(hn::Lanes(d));
        for (; x + lanes <= n; x += lanes) {
            const auto top = hn::Max(hn::Max(hn::LoadU(d, hi + x), hn::LoadU(d, hi + x + 1)), hn::LoadU(d, hi + x + 2));
            const auto bottom = hn::Min(hn::Min(hn::LoadU(d, lo + x), hn::LoadU(d, lo + x + 1)), hn::LoadU(d, lo + x + 2));
            StoreWidened(d, hn::Sub(top, bottom), dst + x);
        }
    }
#endif
    for (; x < n; ++x) {
        const T top = std::max(std::max(hi[x], hi[x + 1]), hi[x + 2]);
        const T bottom = std::min(std::min(lo[x], lo[x + 1]), lo[x + 2]);
        dst[x] = static_cast<float>(static_cast<T>(top - bottom));
    }
}

void RangeRow8Target(const std::uint8_t* up, const std::uint8_t* mid, const std::uint8_t* down, int width,
                     std::uint8_t* hi, std::uint8_t* lo, float* dst) {
    RangeRowTarget(up, mid, down, width, hi, lo, dst);
}
void RangeRow16Target(const std::uint16_t* up, const std::uint16_t* mid, const std::uint16_t* down, int width,
                      std::uint16_t* hi, std::uint16_t* lo, float* dst) {
    RangeRowTarget(up, mid, down, width, hi, lo, dst);
}

}  // namespace HWY_NAMESPACE
}  // namespace krt::range
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace krt::range {
HWY_EXPORT(RangeRow8Target);
HWY_EXPORT(RangeRow16Target);
}  // namespace krt::range

void RangeRow3x3(const std::uint8_t* up, const std::uint8_t* mid, const std::uint8_t* down, int width,
                 std::uint8_t* hi, std::uint8_t* lo, float* dst) {
    HWY_DYNAMIC_DISPATCH(krt::range::RangeRow8Target)(up, mid, down, width, hi, lo, dst);
}
void RangeRow3x3(const std::uint16_t* up, const std::uint16_t* mid, const std::uint16_t* down, int width,
                 std::uint16_t* hi, std::uint16_t* lo, float* dst) {
    HWY_DYNAMIC_DISPATCH(krt::range::RangeRow16Target)(up, mid, down, width, hi, lo, dst);
}
#endif
