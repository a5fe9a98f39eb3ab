// The Gaussian reduction of double planes through single precision (ReduceRows.h),
// compiled for every vector target and chosen at run time.
//
// Two destination rows at a time: the seven source rows they read are loaded once, each
// sample rounded to float and back, and the column sums of both rows go to rows of even
// and odd columns (column 2 i to even[i], 2 i + 1 to odd[i]), one entry before and after
// each holding the mirrored column; the row sums at x = 2 xd then read even[xd - 1],
// even[xd], even[xd + 1], odd[xd - 1] and odd[xd], whole vectors without shuffles. The
// division by 256 is a multiplication by 2^-8: the same real quotient, rounded once, so
// the same double.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "mex/PyrSample/ReduceRows_hwy.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <cstddef>

#include "mex/PyrSample/ReduceRows.h"

HWY_BEFORE_NAMESPACE();
namespace krt::pyramid::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Index i of a line of n pixels mirrored about its end pixels; a line of one pixel
// repeats it.
inline int Mirror(int i, int n) {
    if (n == 1) return 0;
    while (i < 0 || i >= n) {
        if (i < 0) i = -i;
        if (i >= n) i = 2 * (n - 1) - i;
    }
    return i;
}

inline double Single(double v) { return static_cast<double>(static_cast<float>(v)); }

// The column sum of column x of the five rows r[0 .. 4].
inline double ColumnSum(const double* const* r, int x) {
    const double s0 = Single(r[0][x]), s1 = Single(r[1][x]), s2 = Single(r[2][x]);
    const double s3 = Single(r[3][x]), s4 = Single(r[4][x]);
    return (s0 + s4) + 4.0 * (s1 + s3) + 6.0 * s2;
}

// The column sums of R destination rows (1 or 2) from the 2 R + 3 source rows r: row k
// from r[2 k .. 2 k + 4], into even[k] and odd[k].
template <int R>
void Columns(const double* const* r, int w, double* const* even, double* const* odd) {
    int x = 0;
#if HWY_TARGET != HWY_SCALAR
    const hn::ScalableTag<double> d;
    const hn::Rebind<float, decltype(d)> df;
    using V = hn::Vec<decltype(d)>;
    const int n = static_cast<int>(hn::Lanes(d));
    const V four = hn::Set(d, 4.0), six = hn::Set(d, 6.0);
    const auto single = [&](const double* p) HWY_ATTR { return hn::PromoteTo(d, hn::DemoteTo(df, hn::LoadU(d, p))); };
    const auto sum = [&](V s0, V s1, V s2, V s3, V s4) HWY_ATTR {
        return hn::Add(hn::Add(hn::Add(s0, s4), hn::Mul(four, hn::Add(s1, s3))), hn::Mul(six, s2));
    };
    constexpr int kRows = 2 * R + 3;
    for (; x + 2 * n <= w; x += 2 * n) {
        V lo[kRows], hi[kRows];
        for (int k = 0; k < kRows; ++k) {
            lo[k] = single(r[k] + x);
            hi[k] = single(r[k] + x + n);
        }
        for (int k = 0; k < R; ++k) {
            const V a = sum(lo[2 * k], lo[2 * k + 1], lo[2 * k + 2], lo[2 * k + 3], lo[2 * k + 4]);
            const V b = sum(hi[2 * k], hi[2 * k + 1], hi[2 * k + 2], hi[2 * k + 3], hi[2 * k + 4]);
            hn::StoreU(hn::ConcatEven(d, b, a), d, even[k] + x / 2);
            hn::StoreU(hn::ConcatOdd(d, b, a), d, odd[k] + x / 2);
        }
    }
#endif
    for (; x < w; ++x) {
        double* const* half = x % 2 == 0 ? even : odd;
        for (int k = 0; k < R; ++k) half[k][x / 2] = ColumnSum(r + 2 * k, x);
    }
}

// The entries around the column sums of a row of w: even[-1], odd[-1], even[dw] and, for
// an odd w, odd[dw - 1], each the column its index mirrors to.
void Borders(double* even, double* odd, int w) {
    const int dw = (w + 1) / 2;
    const auto at = [&](int x) { return x % 2 == 0 ? even[x / 2] : odd[x / 2]; };
    even[-1] = at(Mirror(-2, w));
    odd[-1] = at(Mirror(-1, w));
    even[dw] = at(Mirror(2 * dw, w));
    if (w % 2 != 0) odd[dw - 1] = at(Mirror(2 * dw - 1, w));
}

// The dw samples of a destination row from its column sums.
void RowSums(const double* even, const double* odd, int dw, double* out) {
    int xd = 0;
#if HWY_TARGET != HWY_SCALAR
    const hn::ScalableTag<double> d;
    const hn::Rebind<float, decltype(d)> df;
    const int n = static_cast<int>(hn::Lanes(d));
    const auto four = hn::Set(d, 4.0), six = hn::Set(d, 6.0), scale = hn::Set(d, 1.0 / 256.0);
    for (; xd + n <= dw; xd += n) {
        const auto outer = hn::Add(hn::LoadU(d, even + xd - 1), hn::LoadU(d, even + xd + 1));
        const auto in = hn::Add(hn::LoadU(d, odd + xd - 1), hn::LoadU(d, odd + xd));
        const auto s = hn::Add(hn::Add(outer, hn::Mul(four, in)), hn::Mul(six, hn::LoadU(d, even + xd)));
        hn::StoreU(hn::PromoteTo(d, hn::DemoteTo(df, hn::Mul(s, scale))), d, out + xd);
    }
#endif
    for (; xd < dw; ++xd) {
        const double s = ((even[xd - 1] + even[xd + 1]) + 4.0 * (odd[xd - 1] + odd[xd])) + 6.0 * even[xd];
        out[xd] = Single(s / 256.0);
    }
}

void ReduceRowsTarget(const double* src, std::ptrdiff_t srcStep, int w, int h, double* dst, std::ptrdiff_t dstStep,
                      int y0, int y1, double* scratch) {
    const int dw = (w + 1) / 2;
    const std::ptrdiff_t len = dw + 2;
    double* even[2] = {scratch + 1, scratch + 1 + len};
    double* odd[2] = {scratch + 1 + 2 * len, scratch + 1 + 3 * len};
    const auto row = [&](int y) {
        return reinterpret_cast<const double*>(reinterpret_cast<const char*>(src) + Mirror(y, h) * srcStep);
    };
    const auto out = [&](int yd) { return reinterpret_cast<double*>(reinterpret_cast<char*>(dst) + yd * dstStep); };
    for (int yd = y0; yd < y1;) {
        const int y = 2 * yd;
        const double* r[7];
        const int pair = yd + 1 < y1 ? 2 : 1;
        for (int k = 0; k < 2 * pair + 3; ++k) r[k] = row(y - 2 + k);
        if (pair == 2)
            Columns<2>(r, w, even, odd);
        else
            Columns<1>(r, w, even, odd);
        for (int k = 0; k < pair; ++k) {
            Borders(even[k], odd[k], w);
            RowSums(even[k], odd[k], dw, out(yd + k));
        }
        yd += pair;
    }
}

}  // namespace krt::pyramid::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace krt::pyramid {
HWY_EXPORT(ReduceRowsTarget);

std::size_t ReduceScratchDoubles(int w) { return 4 * (static_cast<std::size_t>(w > 0 ? (w + 1) / 2 : 0) + 2); }

void ReduceRowsThroughSingle(const double* src, std::ptrdiff_t srcStep, int w, int h, double* dst,
                             std::ptrdiff_t dstStep, int y0, int y1, double* scratch) {
    HWY_DYNAMIC_DISPATCH(ReduceRowsTarget)(src, srcStep, w, h, dst, dstStep, y0, y1, scratch);
}
}  // namespace krt::pyramid
#endif  // HWY_ONCE
