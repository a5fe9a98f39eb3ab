// Co-occurrence matrices and their statistics, written as direct loops over the
// regions: element-wise steps in single precision, every sum in double.
#include "Common/CoOccurrence.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "Common/RowBands.h"
#include "Exception.h"

namespace {

// Serves both as the width below which a grey range counts as flat and as the smallest sum,
// marginal or probability that MutualInformation works with.
const float kCoOccurrenceEps = 1.1920928955078125e-7f;  // 2^-23

// Two empty regions match even when their shapes differ, so callers that loop over one region must
// not assume that the other has the same number of rows.
bool CoOccurrenceSameSize(const ArrayN& a, const ArrayN& b) {
    const bool aEmpty = a.roiWidth == 0 || a.roiHeight == 0;
    const bool bEmpty = b.roiWidth == 0 || b.roiHeight == 0;
    return (a.roiWidth == b.roiWidth && a.roiHeight == b.roiHeight) || (aEmpty && bEmpty);
}

// cOffset rounds the offset c = -low h to single precision (the 16-bit form).
template <class T>
void CoOccurrenceQuantize(const Array2dT<float>& src, Array2dT<T>& levels, float low, float high, int L,
                          bool cOffsetSingle) {
    Require(L > 0, "num of levels must be >0");
    Require(CoOccurrenceSameSize(src, levels), "Sizes mismatch");
    const int w = src.roiWidth, h = src.roiHeight;
    // A flat range would make the scale below divide by zero or by almost nothing, so every
    // element gets level 0 instead.
    if (std::fabs(high - low) < kCoOccurrenceEps) {
        for (int y = 0; y < h; ++y) std::fill(levels.GetRowData(y), levels.GetRowData(y) + w, static_cast<T>(0));
        return;
    }
    // For low = 0, high = 255 and L = 8 the scale is 7 / 255. A value of 128 gives about 3.51, and
    // adding 0.5 and taking the floor makes it level 4.
    const double scale = (L - 1) / (static_cast<double>(high) - static_cast<double>(low));
    double c = -static_cast<double>(low) * scale;
    // Narrowing c changes a, b and the sign test together, so the two level types can differ for
    // values very close to a rounding boundary.
    if (cOffsetSingle) c = static_cast<float>(c);
    // The half and the offset are folded together for the two rounding directions: floor(t + a) is
    // used from 0 upwards, -floor(b - t) below it. A scaled value of 2.5 thus becomes 3, and -2.5
    // becomes -3.
    const double a = 0.5 + c, b = 0.5 - c;
    const double top = L - 1;
    for (int y = 0; y < h; ++y) {
        const float* s = src.GetRowData(y);
        T* d = levels.GetRowData(y);
        for (int x = 0; x < w; ++x) {
            const double t = static_cast<double>(s[x]) * scale;
            const double level = c + t >= 0 ? std::floor(t + a) : -std::floor(b - t);
            // NaN and everything below 0 give 0.
            d[x] = static_cast<T>(level >= 0 ? (level > top ? top : level) : 0.0);
        }
    }
}

template <class T>
void CoOccurrenceCount(const Array2dT<T>& levels, Array2dT<int>& counts, int dx, int dy) {
    // Clearing comes before the range test, so an offset that leaves no pairs still returns a
    // zeroed matrix rather than old counts.
    for (int y = 0; y < counts.roiHeight; ++y)
        std::fill(counts.GetRowData(y), counts.GetRowData(y) + counts.roiWidth, 0);
    const std::int64_t w = levels.roiWidth, h = levels.roiHeight;
    // x0 and x1 bound the reference columns whose neighbour is inside the image. For w = 10, dx =
    // 3 gives columns 0 to 6 and dx = -3 gives 3 to 9. Widening before the negation keeps even the
    // lowest int from overflowing.
    const std::int64_t x0 = std::max<std::int64_t>(0, -static_cast<std::int64_t>(dx));
    const std::int64_t x1 = w - std::max<std::int64_t>(0, dx);  // exclusive
    const std::int64_t y0 = std::max<std::int64_t>(0, -static_cast<std::int64_t>(dy));
    const std::int64_t y1 = h - std::max<std::int64_t>(0, dy);
    // Past this test the width and the number of rows are positive, which the band arithmetic
    // below relies on.
    if (x0 >= x1 || y0 >= y1) return;
    // Pairs of the rows y0 .. y1 - 1 counted in bands, each band into its own L x L
    // counter when the counters are small (L <= 256), the counters then added: integer
    // sums, the same for every pool size.
    const int L = counts.roiWidth;
    // A band covers about 65536 pairs but at least 64 rows: 1000 columns give 65 rows, 100 columns
    // give 648. Above 256 levels the value 0 selects a single pass, as a private L x L counter per
    // band would grow too large.
    const int bandRows = L <= 256 ? static_cast<int>(std::max<std::int64_t>(64, 65536 / (x1 - x0 + 1))) : 0;
    const int nRows = static_cast<int>(y1 - y0);
    // Rounded up so that a short last band gets its own counter: 200 rows in bands of 65 make 4
    // bands.
    const int bands = bandRows > 0 ? (nRows + bandRows - 1) / bandRows : 1;
    // Small matrices (L <= 64) count into four copies taken in turn, so that runs of
    // one pair do not wait on one cell, added into cells at the end.
    auto countRows = [&](std::int64_t from, std::int64_t to, int* cells, std::size_t rowStride) {
        // Counts are added to cells and never set, so the caller must pass zeroed cells. Both
        // callers do: counts was cleared above and partial starts at 0.
        if (L <= 64) {
            const std::size_t n = static_cast<std::size_t>(L) * L;
            std::vector<int> lanes(4 * n, 0);
            int* c0 = lanes.data();
            int* c1 = c0 + n;
            int* c2 = c1 + n;
            int* c3 = c2 + n;
            for (std::int64_t y = from; y < to; ++y) {
                const T* ref = levels.GetRowData(static_cast<int>(y));
                // Shifting the pointer by dx lets one x address both pixels of a pair. The pointer
                // may lie outside the row, but x stays within x0 and x1, so nb[x] is always an
                // element of the row.
                const T* nb = levels.GetRowData(static_cast<int>(y + dy)) + dx;
                std::int64_t x = x0;
                for (; x + 4 <= x1; x += 4) {
                    // The neighbour's level picks the row and the reference level the column.
                    // Nothing checks the levels here: one outside 0 to L - 1 would index outside
                    // the counter.
                    ++c0[static_cast<std::size_t>(nb[x]) * L + static_cast<std::size_t>(ref[x])];
                    ++c1[static_cast<std::size_t>(nb[x + 1]) * L + static_cast<std::size_t>(ref[x + 1])];
                    ++c2[static_cast<std::size_t>(nb[x + 2]) * L + static_cast<std::size_t>(ref[x + 2])];
                    ++c3[static_cast<std::size_t>(nb[x + 3]) * L + static_cast<std::size_t>(ref[x + 3])];
                }
                // The up to three pairs left after the groups of four all go to the first copy;
                // the sum below does not depend on which copy counted a pair.
                for (; x < x1; ++x) ++c0[static_cast<std::size_t>(nb[x]) * L + static_cast<std::size_t>(ref[x])];
            }
            for (int q = 0; q < L; ++q)
                for (int p = 0; p < L; ++p) {
                    const std::size_t k = static_cast<std::size_t>(q) * L + p;
                    // The copies are packed with L cells per row, while the target may have longer
                    // rows, hence the two different strides.
                    cells[static_cast<std::size_t>(q) * rowStride + p] += c0[k] + c1[k] + c2[k] + c3[k];
                }
            return;
        }
        for (std::int64_t y = from; y < to; ++y) {
            const T* ref = levels.GetRowData(static_cast<int>(y));
            const T* nb = levels.GetRowData(static_cast<int>(y + dy)) + dx;
            for (std::int64_t x = x0; x < x1; ++x)
                cells[static_cast<std::size_t>(nb[x]) * rowStride + static_cast<std::size_t>(ref[x])] += 1;
        }
    };
    if (bands <= 1) {
        // The row step is in bytes, so it is divided by the element size to give a stride in cells
        // that includes any row padding.
        countRows(y0, y1, counts.GetRowData(0), static_cast<std::size_t>(counts.GetRowStep()) / sizeof(int));
        return;
    }
    const std::size_t cellsPerBand = static_cast<std::size_t>(L) * L;
    std::vector<int> partial(cellsPerBand * static_cast<std::size_t>(bands), 0);
    RunRowBands(nRows, bandRows, [&](int first, int n) {
        // Bands are numbered from row 0 of the counted range, so y0 is added back. The quotient
        // selects the band's own counter: first = 130 with 65 rows per band is band 2. No two
        // bands share a cell, so no locking is needed.
        countRows(y0 + first, y0 + first + n, partial.data() + cellsPerBand * static_cast<std::size_t>(first / bandRows),
                  static_cast<std::size_t>(L));
    });
    // Merging is sequential and needs every band to be finished, so it must stay after
    // RunRowBands.
    for (int b = 0; b < bands; ++b) {
        const int* c = partial.data() + cellsPerBand * static_cast<std::size_t>(b);
        for (int q = 0; q < L; ++q) {
            int* row = counts.GetRowData(q);
            for (int p = 0; p < L; ++p) row[p] += c[static_cast<std::size_t>(q) * L + p];
        }
    }
}

// Sum of f(x, y, p) over the matrix, f in single precision, the sum in double.
template <class F>
double CoOccurrenceSum(const Array2dT<float>& p, F f) {
    double s = 0;
    for (int y = 0; y < p.roiHeight; ++y) {
        const float* row = p.GetRowData(y);
        // Each term is computed in single precision and widened only when added, so a change of
        // the type in f would change the results of the statistics.
        for (int x = 0; x < p.roiWidth; ++x) s += static_cast<double>(f(static_cast<float>(x), static_cast<float>(y), row[x]));
    }
    return s;
}

}  // namespace

void QuantizeGrayLevels(const Array2dT<float>& src, Array2dT<unsigned char>& levels, float low, float high, int L) {
    CoOccurrenceQuantize(src, levels, low, high, L, false);
}

void QuantizeGrayLevels(const Array2dT<float>& src, Array2dT<short>& levels, float low, float high, int L) {
    CoOccurrenceQuantize(src, levels, low, high, L, true);
}

template <class S, class T>
void QuantizeGrayLevels(const Array2dT<S>& src, Array2dT<T>& levels, float low, float high, int L) {
    // These checks are repeated although the inner call makes them too: the inner call sees only
    // the value row and the table, which always match, and never src and levels.
    Require(L > 0, "num of levels must be >0");
    Require(CoOccurrenceSameSize(src, levels), "Sizes mismatch");
    // Every value of S in single precision, quantised as an image element would be.
    constexpr int lowest = std::numeric_limits<S>::min();
    // For signed char this is 127 + 128 + 1 = 256 entries, for the 16-bit types 65536.
    constexpr int count = static_cast<int>(std::numeric_limits<S>::max()) - lowest + 1;
    Array2dT<float> values(Size2d<int>(count, 1), C1);
    for (int v = 0; v < count; ++v) values.GetRowData(0)[v] = static_cast<float>(lowest + v);
    Array2dT<T> table(Size2d<int>(count, 1), C1);
    // With a float source, overload resolution prefers the non-template form, so this does not
    // recurse into the template.
    QuantizeGrayLevels(values, table, low, high, L);
    // The pointer is biased by the lowest value so that a source value indexes the table directly:
    // for signed char, -128 selects entry 0. For unsigned types the bias is 0.
    const T* t = table.GetRowData(0) - lowest;
    const int w = src.roiWidth;
    if (w == 0) return;
    RunRowBands(src.roiHeight, 64, [&](int first, int rows) {
        for (int y = first; y < first + rows; ++y) {
            const S* s = src.GetRowData(y);
            T* d = levels.GetRowData(y);
            for (int x = 0; x < w; ++x) d[x] = t[s[x]];
        }
    });
}

#define KRT_COOCCURRENCE_QUANTIZE_INSTANCE(S)                                                                    \
    template void QuantizeGrayLevels<S, unsigned char>(const Array2dT<S>&, Array2dT<unsigned char>&, float, float, \
                                                       int);                                                       \
    template void QuantizeGrayLevels<S, short>(const Array2dT<S>&, Array2dT<short>&, float, float, int);
// The template body is not in the header, so each further source type needs its own line here to
// be linkable from other files.
KRT_COOCCURRENCE_QUANTIZE_INSTANCE(unsigned char)
KRT_COOCCURRENCE_QUANTIZE_INSTANCE(signed char)
KRT_COOCCURRENCE_QUANTIZE_INSTANCE(unsigned short)
KRT_COOCCURRENCE_QUANTIZE_INSTANCE(short)
#undef KRT_COOCCURRENCE_QUANTIZE_INSTANCE

void GrayCoMatrix(const Array2dT<unsigned char>& levels, Array2dT<int>& counts, int dx, int dy) {
    CoOccurrenceCount(levels, counts, dx, dy);
}

void GrayCoMatrix(const Array2dT<short>& levels, Array2dT<int>& counts, int dx, int dy) {
    CoOccurrenceCount(levels, counts, dx, dy);
}

void JointHistogram(const Array2dT<unsigned char>& a, const Array2dT<unsigned char>& b, Array2dT<float>& J) {
    Require(CoOccurrenceSameSize(a, b), "Sizes mismatch");
    Require(J.roiWidth == 256 && J.roiHeight == 256, "Sizes mismatch");
    CSafeVector<int> counts(256 * 256);
    std::fill(counts.GetData(), counts.GetData() + 256 * 256, 0);
    int* c = counts.GetData();
    // The width test matters when both images are empty with different shapes, such as 0 x 5 and 3
    // x 0: without it the loop would ask b for rows it does not have.
    for (int y = 0; y < a.roiHeight && a.roiWidth > 0; ++y) {
        const unsigned char* pa = a.GetRowData(y);
        const unsigned char* pb = b.GetRowData(y);
        // The value of b picks the row and that of a the column; a = 3 and b = 2 count in cell 2 *
        // 256 + 3 = 515.
        for (int x = 0; x < a.roiWidth; ++x) c[pb[x] * 256 + pa[x]] += 1;
    }
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) J.GetRowData(y)[x] = static_cast<float>(c[y * 256 + x]);
}

double MutualInformation(const Array2dT<float>& J) {
    const int w = J.roiWidth, h = J.roiHeight;
    const double S = CoOccurrenceSum(J, [](float, float, float v) { return v; });
    // A NaN sum fails this comparison as well and is refused, so r below is formed only from a
    // positive sum.
    Require(S > static_cast<double>(kCoOccurrenceEps), "joint distribution must be normalizable");
    const float r = static_cast<float>(1.0 / S);
    // Marginals of the normalised matrix: R over each row (fixed y), C over each column.
    CSafeVector<float> R(h), C(w);
    std::fill(C.GetData(), C.GetData() + w, 0.0f);
    for (int y = 0; y < h; ++y) {
        const float* row = J.GetRowData(y);
        double rowSum = 0;
        for (int x = 0; x < w; ++x) {
            const float p = row[x] * r;
            rowSum += p;
            // Column sums build up in single precision, row sums in double with one rounding at
            // the end, so the two marginals are not rounded alike.
            C[x] += p;
        }
        R[y] = static_cast<float>(rowSum);
    }
    const float ln2 = 0.6931472f;
    auto logMarginal = [&](float v) {
        // A marginal too small for a meaningful logarithm, or rounded above 1, is treated as 1,
        // whose logarithm is 0. This keeps the minus infinity of log(0) out of the sum.
        if (v < kCoOccurrenceEps || v > 1.0f) v = 1.0f;
        return std::log(v) / ln2;
    };
    // From here on R and C hold base-2 logarithms, no longer probabilities.
    for (int y = 0; y < h; ++y) R[y] = logMarginal(R[y]);
    for (int x = 0; x < w; ++x) C[x] = logMarginal(C[x]);
    double mi = 0;
    for (int y = 0; y < h; ++y) {
        const float* row = J.GetRowData(y);
        for (int x = 0; x < w; ++x) {
            const float p = row[x] * r;
            // Cells at or near 0 contribute nothing and must be skipped before the logarithm. As
            // an example, two diagonal cells of 0.5 have marginals of 0.5, so t = -1 + 1 + 1 = 1
            // and the result is 2 * 0.5 = 1 bit.
            if (std::fabs(p) <= kCoOccurrenceEps) continue;
            float t = std::log(p) / ln2;
            t = t - R[y];
            t = t - C[x];
            mi += static_cast<double>(t * p);
        }
    }
    return mi;
}

double GrayCoContrast(const Array2dT<float>& p) {
    return CoOccurrenceSum(p, [](float x, float y, float v) {
        const float d = y - x;
        return (d * d) * v;
    });
}

double GrayCoEnergy(const Array2dT<float>& p) {
    return CoOccurrenceSum(p, [](float, float, float v) { return v * v; });
}

double GrayCoHomogeneity(const Array2dT<float>& p) {
    // Adding 1 keeps the divisor at 1 or more, so diagonal cells count in full and a cell two
    // levels off the diagonal counts a third.
    return CoOccurrenceSum(p, [](float x, float y, float v) { return v / (std::fabs(y - x) + 1.0f); });
}

double GrayCoCorrelation(const Array2dT<float>& p) {
    // The means must be known before the deviations and the covariance, so the matrix is walked
    // five times.
    const double mx = CoOccurrenceSum(p, [](float x, float, float v) { return x * v; });
    const double my = CoOccurrenceSum(p, [](float, float y, float v) { return y * v; });
    // The means are negated and narrowed once, so that all three later sums centre the indices
    // with the same rounded value.
    const float nx = static_cast<float>(-mx), ny = static_cast<float>(-my);
    const double sx = std::sqrt(CoOccurrenceSum(p, [nx](float x, float, float v) {
        const float d = x + nx;
        return (d * d) * v;
    }));
    const double sy = std::sqrt(CoOccurrenceSum(p, [ny](float, float y, float v) {
        const float d = y + ny;
        return (d * d) * v;
    }));
    const double cov = CoOccurrenceSum(p, [nx, ny](float x, float y, float v) { return ((x + nx) * (y + ny)) * v; });
    // With 0.5 at (0, 0) and at (1, 1), both means and both deviations are 0.5 and the covariance
    // is 0.25, giving 1. A single cell of 1 has no spread: the quotient is 0 / 0 and the caller
    // receives NaN.
    return cov / (sx * sy);
}
