// Local standard deviation (see StdFilt.h): each window's sums taken in double around
// its first value, the rows shared out over the thread pool.
#include "Filters/StdFilt.h"

#include <cmath>
#include <vector>

#include "Common/RowBands.h"
#include "Exception.h"
#include "Point2d.h"
#include "Size2d.h"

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
    const int s = static_cast<int>(offsets.size());
    Exception::Verify(s >= 2, "Mask must contain more than one element", __FILE__, __LINE__, 0);
    const int W = src.GetWidth();
    RunRowBands(src.GetHeight(), 16, [&](int firstRow, int rows) {
        for (int y = firstRow; y < firstRow + rows; ++y) {
            const unsigned char* row = reinterpret_cast<const unsigned char*>(src.GetRowData(y));
            float* d = dst.GetRowData(y);
            for (int x = 0; x < W; ++x) {
                const unsigned char* p = row + static_cast<std::ptrdiff_t>(x) * 4;
                // Shifted by the window's first value so that a constant window sums to 0.
                const double first = *reinterpret_cast<const float*>(p + offsets[0]);
                double sum = 0, squares = 0;
                for (int k = 0; k < s; ++k) {
                    const double v = *reinterpret_cast<const float*>(p + offsets[static_cast<std::size_t>(k)]) - first;
                    sum += v;
                    squares += v * v;
                }
                const double var = (squares - sum * sum / s) / (s - 1);
                d[x] = static_cast<float>(std::sqrt(var > 0 ? var : 0.0));
            }
        }
    });
}
