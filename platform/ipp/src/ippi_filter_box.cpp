// ippiFilterBox: the mean of the mask-sized window placed by the anchor, by running
// sums. A row of column sums (one per sample of the widened row) holds the sum of
// the window's rows; moving down one row adds the entering source row and
// subtracts the leaving one. Along the row a running sum over the column sums
// moves the same way, so every pixel costs a constant number of additions whatever
// the mask size.
//
// Sums are exact for the integer types (32 bits for 8u, 64 for 16u and 16s) and kept
// in double for 32f. Integer means are rounded to nearest (halves to even). 8u runs
// both passes on the vector unit (FilterBox8uVector), its row sums built by doubling.
#include <algorithm>
#include <cmath>
#include <limits>

#include "filter_kernels.h"
#include "ippi_filter.h"

namespace krt::ipp {

// The 8-bit passes on the widest vector unit present (filter_box_hwy.cpp): column sums
// moved down a row (out may be null: in only added), and one output row of nOut
// samples from n column sums, c samples per pixel, mw pixels per window; cur and acc
// are scratch rows of n sums.
void BoxColumnsStep8u(const Ipp8u* in, const Ipp8u* out, std::int32_t* col, std::size_t n);
void BoxMeanRow8u(const std::int32_t* col, std::size_t n, std::size_t nOut, int mw, std::size_t c, float area,
                  std::int32_t* cur, std::int32_t* acc, Ipp8u* out);

namespace {

// 8-bit images whose mask has fewer than 2^16 cells: window sums below 2^24, exact in
// single precision, so the quotient is the one BoxIntegerRow's single-precision path
// takes; the sums along a row come from the column sums by doubling (exact, order-free).
template <int C, int Wr>
IppStatus FilterBox8uVector(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi, IppiSize mask,
                            IppiPoint anchor) {
    const int mw = mask.width, mh = mask.height;
    const std::size_t n = (static_cast<std::size_t>(roi.width) + mw - 1) * C;
    const std::size_t nOut = static_cast<std::size_t>(roi.width) * C;
    flt::Scratch<std::int32_t> sums(3 * n);
    flt::Scratch<Ipp8u> rowOut(Wr == C ? 0 : nOut);
    if (!sums.ok() || !rowOut.ok()) return ippStsNoMemErr;
    std::int32_t* col = sums.get();
    const float area = static_cast<float>(mw) * static_cast<float>(mh);
    auto srcRow = [&](int r) { return Row(src, srcStep, r - anchor.y) - static_cast<std::ptrdiff_t>(anchor.x) * C; };
    std::fill(col, col + n, 0);
    for (int r = 0; r < mh; ++r) BoxColumnsStep8u(srcRow(r), nullptr, col, n);
    for (int y = 0; y < roi.height; ++y) {
        if (y > 0) BoxColumnsStep8u(srcRow(y + mh - 1), srcRow(y - 1), col, n);
        Ipp8u* d = Row(dst, dstStep, y);
        if constexpr (Wr == C) {
            BoxMeanRow8u(col, n, nOut, mw, C, area, col + n, col + 2 * n, d);
        } else {
            Ipp8u* m = rowOut.get();
            BoxMeanRow8u(col, n, nOut, mw, C, area, col + n, col + 2 * n, m);
            for (int x = 0; x < roi.width; ++x)
                for (int c = 0; c < Wr; ++c) d[x * C + c] = m[x * C + c];
        }
    }
    return ippStsNoErr;
}

template <class T>
using BoxSum = std::conditional_t<std::is_floating_point_v<T>, double,
                                  std::conditional_t<sizeof(T) == 1, std::int32_t, std::int64_t>>;

// One output row of an integer image from its column sums: window sums along the row
// as differences of running prefixes (one serial addition per sample, the rest in
// whole-row passes), then the mean rounded to nearest, halves to even, as RoundSat
// rounds the general path's double quotient. Q is the precision of the division: the
// caller picks single precision only where it cannot change a result (see FilterBox).
// Integer means lie within the type's range, so nothing saturates.
template <class T, int C, int Wr, class S, class Q>
void BoxIntegerRow(const S* col, std::size_t n, S* prefix, Q* mean, T* d, int width, int mw, Q area) {
    for (int c = 0; c < C; ++c) prefix[c] = S(0);
    for (std::size_t k = 0; k < n; ++k) prefix[k + C] = prefix[k] + col[k];
    const std::size_t nOut = static_cast<std::size_t>(width) * C;
    const std::size_t reach = static_cast<std::size_t>(mw) * C;
    for (std::size_t k = 0; k < nOut; ++k)
        mean[k] = NearestEven(static_cast<Q>(prefix[k + reach] - prefix[k]) / area);
    if constexpr (Wr == C) {
        for (std::size_t k = 0; k < nOut; ++k) d[k] = static_cast<T>(mean[k]);
    } else {
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < Wr; ++c) d[x * C + c] = static_cast<T>(mean[x * C + c]);
    }
}

template <class T, int C, int Wr>
IppStatus FilterBox(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi, IppiSize mask,
                    IppiPoint anchor) {
    IppStatus st = flt::CheckFilter(src, srcStep, dst, dstStep, roi);
    if (st != ippStsNoErr) return st;
    if ((st = flt::CheckWindow(mask, anchor, ippStsMaskSizeErr)) != ippStsNoErr) return st;
    if constexpr (sizeof(T) == 1) {
        if (static_cast<double>(mask.width) * mask.height < 65536.0)
            return FilterBox8uVector<C, Wr>(src, srcStep, dst, dstStep, roi, mask, anchor);
    }
    using S = BoxSum<T>;
    const int mw = mask.width, mh = mask.height;
    const std::size_t n = (static_cast<std::size_t>(roi.width) + mw - 1) * C;
    flt::Scratch<S> colSum(n);
    if (!colSum.ok()) return ippStsNoMemErr;
    S* col = colSum.get();
    const double area = static_cast<double>(mw) * mh;
    // Row r of the widened source: ROI row r - anchor.y, from column -anchor.x.
    auto srcRow = [&](int r) { return Row(src, srcStep, r - anchor.y) - static_cast<std::ptrdiff_t>(anchor.x) * C; };

    for (std::size_t k = 0; k < n; ++k) col[k] = S(0);
    for (int r = 0; r < mh; ++r) {
        const T* s = srcRow(r);
        for (std::size_t k = 0; k < n; ++k) col[k] += static_cast<S>(s[k]);
    }
    // Integer images whose running prefixes along a row cannot overflow take the
    // whole-row path. Its quotient is single precision when that gives the same nearest
    // integer as the exact mean: window sums below 2^24 are exact in single precision
    // and the quotient is correctly rounded; a mean that is not a half-integer lies at
    // least 1 / (2 area) from one, more than half a unit in the last place of means
    // below 2^8 (2^16) when the area is below 2^16 (2^8), so rounding never crosses one;
    // an exact half stays exact.
    bool integerRows = false, singleQuotient = false;
    if constexpr (std::is_integral_v<T>) {
        const double top = std::max(std::fabs(static_cast<double>(std::numeric_limits<T>::min())),
                                    static_cast<double>(std::numeric_limits<T>::max()));
        const double bound = top * mh * (static_cast<double>(roi.width) + mw);
        integerRows = bound < static_cast<double>(std::numeric_limits<S>::max()) && bound < 2251799813685248.0;
        singleQuotient = area < (sizeof(T) == 1 ? 65536.0 : 256.0);
    }
    flt::Scratch<S> prefixRow(integerRows ? n + C : 0);
    flt::Scratch<double> meanRow(integerRows && !singleQuotient ? static_cast<std::size_t>(roi.width) * C : 0);
    flt::Scratch<float> meanRowF(integerRows && singleQuotient ? static_cast<std::size_t>(roi.width) * C : 0);
    if (!prefixRow.ok() || !meanRow.ok() || !meanRowF.ok()) return ippStsNoMemErr;
    for (int y = 0; y < roi.height; ++y) {
        if (y > 0) {
            const T* in = srcRow(y + mh - 1);
            const T* out = srcRow(y - 1);
            for (std::size_t k = 0; k < n; ++k) col[k] += static_cast<S>(in[k]) - static_cast<S>(out[k]);
        }
        T* d = Row(dst, dstStep, y);
        if (integerRows) {
            if (singleQuotient)
                BoxIntegerRow<T, C, Wr>(col, n, prefixRow.get(), meanRowF.get(), d, roi.width, mw,
                                        static_cast<float>(area));
            else
                BoxIntegerRow<T, C, Wr>(col, n, prefixRow.get(), meanRow.get(), d, roi.width, mw, area);
            continue;
        }
        for (int c = 0; c < Wr; ++c) {
            S sum = S(0);
            for (int p = 0; p < mw; ++p) sum += col[p * C + c];
            d[c] = flt::RoundSat<T>(static_cast<double>(sum) / area);
            for (int x = 1; x < roi.width; ++x) {
                sum += col[(x + mw - 1) * C + c] - col[(x - 1) * C + c];
                d[x * C + c] = flt::RoundSat<T>(static_cast<double>(sum) / area);
            }
        }
    }
    return ippStsNoErr;
}

}  // namespace
}  // namespace krt::ipp

#define KRT_DEF_FILTER_BOX(S, T, V, C, W)                                                      \
    extern "C" IppStatus ippiFilterBox_##S##_##V(const T* pSrc, int srcStep, T* pDst,           \
                                                 int dstStep, IppiSize roi, IppiSize maskSize,  \
                                                 IppiPoint anchor) {                           \
        return krt::ipp::FilterBox<T, C, W>(pSrc, srcStep, pDst, dstStep, roi, maskSize, anchor); \
    }
KRT_IPP_FILTER_LAYOUTS4(KRT_DEF_FILTER_BOX, 8u, Ipp8u)
KRT_IPP_FILTER_LAYOUTS4(KRT_DEF_FILTER_BOX, 16u, Ipp16u)
KRT_IPP_FILTER_LAYOUTS4(KRT_DEF_FILTER_BOX, 16s, Ipp16s)
KRT_IPP_FILTER_LAYOUTS4(KRT_DEF_FILTER_BOX, 32f, Ipp32f)
