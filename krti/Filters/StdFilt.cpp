// Local standard deviation (see StdFilt.h): each window's sums taken in double around
// its first value, row by row (one pass over the row for each mask element, so the
// loops run along the row), the rows shared out over the thread pool.
#include "Filters/StdFilt.h"

#include <cmath>
#include <vector>

#include "Common/RowBands.h"
#include "Exception.h"
#include "Point2d.h"
#include "Size2d.h"

namespace {

// Row y of the destination: for every pixel x the window's values, shifted by the
// window's first value so that a constant window sums to 0, summed in mask order.
void StdFiltRow(const unsigned char* row, float* d, int width, const std::vector<std::ptrdiff_t>& offsets,
                double* first, double* sum, double* squares) {
    const int s = static_cast<int>(offsets.size());
    const float* p0 = reinterpret_cast<const float*>(row + offsets[0]);
    for (int x = 0; x < width; ++x) {
        first[x] = p0[x];
        sum[x] = 0;
        squares[x] = 0;
    }
    for (int k = 0; k < s; ++k) {
        const float* p = reinterpret_cast<const float*>(row + offsets[static_cast<std::size_t>(k)]);
        for (int x = 0; x < width; ++x) {
            const double v = static_cast<double>(p[x]) - first[x];
            sum[x] += v;
            squares[x] += v * v;
        }
    }
    for (int x = 0; x < width; ++x) {
        const double var = (squares[x] - sum[x] * sum[x] / s) / (s - 1);
        d[x] = static_cast<float>(std::sqrt(var > 0 ? var : 0.0));
    }
}

}  // namespace

void StdFilt(const Array2dT<float>& src, Array2dT<float>& dst, const Array2dT<unsigned char>& mask) {
    const int w = mask.GetWidth(), h = mask.GetHeight();
    const int ax = w / 2, ay = h / 2;
    Exception::Verify(src.isFilterable(Size2d<int>(w, h), Point2d<int>(ax, ay)),
                      "Filter kernel exceeding image borders", __FILE__, __LINE__, 0);
    Exception::Verify(src.GetWidth() == dst.GetWidth() && src.GetHeight() == dst.GetHeight(), "Sizes mismatch",
                      __FILE__, __LINE__, 0);
    std::vector<std::ptrdiff_t> offsets;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (mask.GetRowData(j)[i] != 0)
                offsets.push_back(static_cast<std::ptrdiff_t>(j - ay) * src.GetRowStep() +
                                  static_cast<std::ptrdiff_t>(i - ax) * 4);
    Exception::Verify(offsets.size() >= 2, "Mask must contain more than one element", __FILE__, __LINE__, 0);
    const int W = src.GetWidth();
    RunRowBands(src.GetHeight(), 16, [&](int firstRow, int rows) {
        std::vector<double> work(static_cast<std::size_t>(W) * 3);
        for (int y = firstRow; y < firstRow + rows; ++y)
            StdFiltRow(reinterpret_cast<const unsigned char*>(src.GetRowData(y)), dst.GetRowData(y), W, offsets,
                       work.data(), work.data() + W, work.data() + 2 * static_cast<std::size_t>(W));
    });
}
