// The box filter's passes over 8-bit rows, compiled for every vector target the
// processor may offer and chosen at run time: the column sums moved down one row (the
// entering row added, the leaving one subtracted) and one output row from its column
// sums. Window sums along the row are exact integer sums, built by doubling (sums of
// 2, 4, 8 .. columns, then the binary pieces of the mask width added), so the order of
// the additions never shows; the mean is the single-precision quotient rounded to
// nearest, halves to even, as the scalar path computes it.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "filter_box_hwy.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <cstdint>

#include "ipp_internal.h"

HWY_BEFORE_NAMESPACE();
namespace krt::ipp::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// col[k] += in[k], or col[k] += in[k] - out[k] when a leaving row is given.
void BoxColumnsStep8uTarget(const Ipp8u* in, const Ipp8u* out, std::int32_t* col, std::size_t n) {
    const hn::ScalableTag<std::int32_t> d;
    const hn::Rebind<Ipp8u, decltype(d)> d8;
    const std::size_t N = hn::Lanes(d);
    std::size_t k = 0;
    if (out == nullptr) {
        for (; k + N <= n; k += N)
            hn::StoreU(hn::Add(hn::LoadU(d, col + k), hn::PromoteTo(d, hn::LoadU(d8, in + k))), d, col + k);
        for (; k < n; ++k) col[k] += in[k];
        return;
    }
    for (; k + N <= n; k += N) {
        const auto diff = hn::Sub(hn::PromoteTo(d, hn::LoadU(d8, in + k)), hn::PromoteTo(d, hn::LoadU(d8, out + k)));
        hn::StoreU(hn::Add(hn::LoadU(d, col + k), diff), d, col + k);
    }
    for (; k < n; ++k) col[k] += static_cast<std::int32_t>(in[k]) - static_cast<std::int32_t>(out[k]);
}

// to[k] = a[k] + b[k + shift], k < len (to may be a).
void BoxAddShifted(const std::int32_t* a, const std::int32_t* b, std::size_t shift, std::int32_t* to,
                   std::size_t len) {
    const hn::ScalableTag<std::int32_t> d;
    const std::size_t N = hn::Lanes(d);
    std::size_t k = 0;
    for (; k + N <= len; k += N) hn::StoreU(hn::Add(hn::LoadU(d, a + k), hn::LoadU(d, b + k + shift)), d, to + k);
    for (; k < len; ++k) to[k] = a[k] + b[k + shift];
}

// d[k] = the mean of the window sum a[k] (+ b[k + shift] when b is given), k < nOut.
void BoxMeanOut(const std::int32_t* a, const std::int32_t* b, std::size_t shift, float area, Ipp8u* out,
                std::size_t nOut) {
    const hn::ScalableTag<std::int32_t> d;
    const hn::Rebind<float, decltype(d)> df;
    const hn::Rebind<Ipp8u, decltype(d)> d8;
    const std::size_t N = hn::Lanes(d);
    const auto vArea = hn::Set(df, area);
    const auto magic = hn::Set(df, 12582912.0f);
    std::size_t k = 0;
    for (; k + N <= nOut; k += N) {
        auto s = hn::LoadU(d, a + k);
        if (b != nullptr) s = hn::Add(s, hn::LoadU(d, b + k + shift));
        const auto q = hn::Sub(hn::Add(hn::Div(hn::ConvertTo(df, s), vArea), magic), magic);
        hn::StoreU(hn::DemoteTo(d8, hn::ConvertTo(d, q)), d8, out + k);
    }
    for (; k < nOut; ++k) {
        const std::int32_t s = a[k] + (b != nullptr ? b[k + shift] : 0);
        out[k] = static_cast<Ipp8u>(NearestEven(static_cast<float>(s) / area));
    }
}

// One output row (nOut samples) from the column sums col (n samples, c per pixel) of a
// window mw pixels wide; cur and acc are scratch rows of n samples.
void BoxMeanRow8uTarget(const std::int32_t* col, std::size_t n, std::size_t nOut, int mw, std::size_t c,
                        float area, std::int32_t* cur, std::int32_t* acc, Ipp8u* out) {
    // Low bits of mw first: acc holds the sums over accLen pixels, src those over len.
    const std::int32_t* src = col;
    const std::int32_t* sum = nullptr;
    std::size_t len = 1, accLen = 0;
    const std::size_t width = static_cast<std::size_t>(mw);
    for (;;) {
        if ((width & len) != 0) {
            const bool last = (width & ~(2 * len - 1)) == 0;
            if (last) {
                BoxMeanOut(sum != nullptr ? sum : src, sum != nullptr ? src : nullptr, accLen * c, area, out, nOut);
                return;
            }
            if (sum == nullptr) {
                if (src == col) {
                    sum = col;
                } else {
                    for (std::size_t k = 0; k + (len - 1) * c < n; ++k) acc[k] = src[k];
                    sum = acc;
                }
            } else {
                BoxAddShifted(sum, src, accLen * c, acc, n - (accLen + len - 1) * c);
                sum = acc;
            }
            accLen += len;
        }
        BoxAddShifted(src, src, len * c, cur, n - (2 * len - 1) * c);
        src = cur;
        len *= 2;
    }
}

}  // namespace krt::ipp::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace krt::ipp {
HWY_EXPORT(BoxColumnsStep8uTarget);
HWY_EXPORT(BoxMeanRow8uTarget);

void BoxColumnsStep8u(const Ipp8u* in, const Ipp8u* out, std::int32_t* col, std::size_t n) {
    HWY_DYNAMIC_DISPATCH(BoxColumnsStep8uTarget)(in, out, col, n);
}
void BoxMeanRow8u(const std::int32_t* col, std::size_t n, std::size_t nOut, int mw, std::size_t c, float area,
                  std::int32_t* cur, std::int32_t* acc, Ipp8u* out) {
    HWY_DYNAMIC_DISPATCH(BoxMeanRow8uTarget)(col, n, nOut, mw, c, area, cur, acc, out);
}
}  // namespace krt::ipp
#endif
