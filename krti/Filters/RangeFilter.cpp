// Local range (see RangeFilter.h): per row band on the thread pool, bordered copies of
// the band's rows whose border loses to every image value, the platform's maximum and
// minimum filters (box filters for an all-ones mask, grey dilation and erosion by the
// mask otherwise), and the difference in single precision; the 3 x 3 all-ones mask on
// integer images in one fused pass per row, with the same values.
#include "Filters/RangeFilter.h"

#include <algorithm>
#include <limits>
#include <type_traits>
#include <vector>

#include "Common/RowBands.h"
#include "Exception.h"
#include "Filters/NhoodBorder.h"
#include "Filters/RangeRows.h"
#include "NIPPI/NIppiMorphology.h"
#include "NIPPI/NIppiRankFilter.h"
#include "Point2d.h"
#include "Size2d.h"

namespace {

// The border fills: one below every value of T for the maximum, one above it for the
// minimum (the infinities for float, so that genuine +-FLT_MAX pixels still win).
template <class T>
T RangeFillForMax() {
    return std::numeric_limits<T>::has_infinity ? -std::numeric_limits<T>::infinity()
                                                : std::numeric_limits<T>::lowest();
}
template <class T>
T RangeFillForMin() {
    return std::numeric_limits<T>::has_infinity ? std::numeric_limits<T>::infinity() : std::numeric_limits<T>::max();
}

// Rows first - top .. first + count + bottom - 1 of the source, each with left and
// right margins, into band (count rows of the source's width, margins top, bottom, left
// and right); rows and columns outside the source hold fill.
template <class T>
void RangeBorderedBand(const Array2dT<T>& src, Array2dT<T>& band, int first, int count, int left, int right, int top,
                       int bottom, T fill) {
    const int W = src.GetWidth(), H = src.GetHeight();
    for (int y = -top; y < count + bottom; ++y) {
        T* row = band.GetRowData(y) - left;
        const int sy = first + y;
        if (sy < 0 || sy >= H) {
            std::fill(row, row + left + W + right, fill);
            continue;
        }
        std::fill(row, row + left, fill);
        const T* s = src.GetRowData(sy);
        std::copy(s, s + W, row + left);
        std::fill(row + left + W, row + left + W + right, fill);
    }
}

// The maximum (or minimum) over the mask of rows first .. first + count - 1 of the
// bordered source into band (count rows of the region's width).
template <class T>
void RangeExtremeBand(const Array2dT<T>& bordered, Array2dT<T>& band, const Array2dT<unsigned char>& mask,
                      bool box, bool isMax, int first, int count) {
    const int w = mask.GetWidth(), h = mask.GetHeight();
    const Point2d<int> anchor(w / 2, h / 2);
    Array2dT<T> src;
    bordered.GetRoiView(Roi2d<int>(0, first, bordered.GetWidth(), count), src);
    IppStatus status;
    if (box)
        status = isMax ? ippiFilterMax(src, band, Size2d<int>(w, h), anchor)
                       : ippiFilterMin(src, band, Size2d<int>(w, h), anchor);
    else
        status = isMax ? ippiDilate(src, band, mask, anchor) : ippiErode(src, band, mask, anchor);
    Exception::VerifyIPP(status, __FILE__, __LINE__);
}

// Pixels none of whose mask positions lies inside the W x H region get 0. Position
// (i, j) of pixel (x, y) lies inside when 0 <= x + i - ax < W and 0 <= y + j - ay < H;
// for each row the columns i of the set cells on usable mask rows are gathered, and
// pixel x needs one of them in [ax - x, ax - x + W).
void RangeClearPixelsOutside(Array2dT<float>& dst, const Array2dT<unsigned char>& mask) {
    const int W = dst.GetWidth(), H = dst.GetHeight();
    const int w = mask.GetWidth(), h = mask.GetHeight();
    const int ax = w / 2, ay = h / 2;
    std::vector<int> before(static_cast<std::size_t>(w) + 1);  // set columns below i
    std::vector<unsigned char> used(static_cast<std::size_t>(w));
    for (int y = 0; y < H; ++y) {
        std::fill(used.begin(), used.end(), 0);
        const long long j0 = std::max<long long>(0, static_cast<long long>(ay) - y);
        const long long j1 = std::min<long long>(h, static_cast<long long>(ay) - y + H);
        for (long long j = j0; j < j1; ++j) {
            const unsigned char* m = mask.GetRowData(static_cast<int>(j));
            for (int i = 0; i < w; ++i) used[static_cast<std::size_t>(i)] |= m[i] != 0;
        }
        before[0] = 0;
        for (int i = 0; i < w; ++i) before[static_cast<std::size_t>(i) + 1] = before[i] + used[i];
        float* d = dst.GetRowData(y);
        for (int x = 0; x < W; ++x) {
            const long long lo = std::max<long long>(0, static_cast<long long>(ax) - x);
            const long long hi = std::min<long long>(w, static_cast<long long>(ax) - x + W);
            if (lo >= hi || before[static_cast<std::size_t>(hi)] == before[static_cast<std::size_t>(lo)]) d[x] = 0.0f;
        }
    }
}

// The 3 x 3 all-ones neighbourhood of an integer image in one pass per row (RangeRows.h):
// the rows above and below an edge row are the row itself, which changes neither
// extreme, so every window holds exactly its positions inside the image.
template <class T>
void RangeBox3x3(const Array2dT<T>& src, Array2dT<float>& dst) {
    const int W = src.GetWidth(), H = src.GetHeight();
    // A row reads three source rows and writes one float row.
    const ElementWork rowWork{(3.0 * sizeof(T) + 4.0) * W, 2.0};
    RunRowBands(H, 64, rowWork, [&](int first, int count) {
        std::vector<T> hi(static_cast<std::size_t>(W) + 2), lo(static_cast<std::size_t>(W) + 2);
        for (int y = first; y < first + count; ++y)
            RangeRow3x3(src.GetRowData(y > 0 ? y - 1 : y), src.GetRowData(y), src.GetRowData(y + 1 < H ? y + 1 : y), W,
                        hi.data(), lo.data(), dst.GetRowData(y));
    });
}

}  // namespace

template <class T>
void RangeFilter(const Array2dT<T>& src, Array2dT<float>& dst, const Array2dT<unsigned char>& mask) {
    Exception::Verify(src.GetWidth() == dst.GetWidth() && src.GetHeight() == dst.GetHeight(), "Sizes mismatch",
                      __FILE__, __LINE__, 0);
    const int W = src.GetWidth(), H = src.GetHeight();
    const int w = mask.GetWidth(), h = mask.GetHeight();
    if (W == 0 || H == 0 || w == 0 || h == 0) {
        for (int y = 0; y < H; ++y) std::fill(dst.GetRowData(y), dst.GetRowData(y) + W, 0.0f);
        return;
    }
    const int ax = w / 2, ay = h / 2;
    bool box = true;
    for (int j = 0; j < h && box; ++j)
        for (int i = 0; i < w; ++i)
            if (mask.GetRowData(j)[i] == 0) {
                box = false;
                break;
            }

    if constexpr (std::is_integral_v<T>) {
        if (box && w == 3 && h == 3) {
            RangeBox3x3(src, dst);
            return;
        }
    }
    // Float extremes combine a window's samples in an order that follows the row
    // within a period of the mask height: bands that are multiples of it keep the
    // order of one whole-image pass, whatever the pool size.
    const int bandRows = BandRowsFor(std::is_floating_point_v<T> ? h : 1);
    const int left = ax, right = w - ax - 1, top = ay, bottom = h - ay - 1;
    // Refused before any band runs when a band's bordered rows do not fit the layout.
    (void)NhoodExactMargins(W, std::min(H, bandRows), left, right, top, bottom, sizeof(T));
    RunRowBands(H, bandRows, [&](int first, int count) {
        // Each band makes its own two bordered copies of the rows its windows reach,
        // with exactly the margins the window reaches: one whose border loses every
        // maximum, one whose border loses every minimum. They hold the values a whole
        // bordered image would hold in those rows, and stay in the cache.
        const Margins2d margins = NhoodExactMargins(W, count, left, right, top, bottom, sizeof(T));
        Array2dT<T> forMax(Size2d<int>(W, count), margins, C1), forMin(Size2d<int>(W, count), margins, C1);
        RangeBorderedBand(src, forMax, first, count, left, right, top, bottom, RangeFillForMax<T>());
        RangeBorderedBand(src, forMin, first, count, left, right, top, bottom, RangeFillForMin<T>());
        Array2dT<T> hi(Size2d<int>(W, count), C1), lo(Size2d<int>(W, count), C1);
        RangeExtremeBand(forMax, hi, mask, box, true, 0, count);
        RangeExtremeBand(forMin, lo, mask, box, false, 0, count);
        for (int y = 0; y < count; ++y) {
            const T* mx = hi.GetRowData(y);
            const T* mn = lo.GetRowData(y);
            float* d = dst.GetRowData(first + y);
            if constexpr (std::is_integral_v<T>) {
                // Exact; negative only where no mask position lies inside the image
                // (fill for the maximum minus fill for the minimum).
                for (int x = 0; x < W; ++x) {
                    const int r = static_cast<int>(mx[x]) - static_cast<int>(mn[x]);
                    d[x] = static_cast<float>(r < 0 ? 0 : r);
                }
            } else {
                for (int x = 0; x < W; ++x) d[x] = mx[x] - mn[x];
            }
        }
    });
    // With its anchor cell set, every pixel has at least itself inside the image.
    if (mask.GetRowData(ay)[ax] == 0) RangeClearPixelsOutside(dst, mask);
}

template void RangeFilter<unsigned char>(const Array2dT<unsigned char>&, Array2dT<float>&,
                                         const Array2dT<unsigned char>&);
template void RangeFilter<unsigned short>(const Array2dT<unsigned short>&, Array2dT<float>&,
                                          const Array2dT<unsigned char>&);
template void RangeFilter<float>(const Array2dT<float>&, Array2dT<float>&, const Array2dT<unsigned char>&);
