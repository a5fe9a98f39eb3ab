// Local range (see RangeFilter.h).
#include "Filters/RangeFilter.h"

#include <vector>

#include "Exception.h"

template <class T>
void RangeFilter(const Array2dT<T>& src, Array2dT<float>& dst, const Array2dT<unsigned char>& mask) {
    Exception::Verify(src.GetWidth() == dst.GetWidth() && src.GetHeight() == dst.GetHeight(), "Sizes mismatch",
                      __FILE__, __LINE__, 0);
    const int w = mask.GetWidth(), h = mask.GetHeight();
    const int ax = w / 2, ay = h / 2;
    std::vector<int> dx, dy;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (mask.GetRowData(j)[i] != 0) {
                dx.push_back(i - ax);
                dy.push_back(j - ay);
            }
    const int n = static_cast<int>(dx.size());
    const int W = src.GetWidth(), H = src.GetHeight();
    for (int y = 0; y < H; ++y) {
        float* d = dst.GetRowData(y);
        for (int x = 0; x < W; ++x) {
            bool any = false;
            T lo = T(0), hi = T(0);
            for (int k = 0; k < n; ++k) {
                const int sx = x + dx[k], sy = y + dy[k];
                if (sx < 0 || sy < 0 || sx >= W || sy >= H) continue;
                const T v = src.GetRowData(sy)[sx];
                if (!any) {
                    lo = hi = v;
                    any = true;
                } else {
                    if (v < lo) lo = v;
                    if (v > hi) hi = v;
                }
            }
            d[x] = any ? static_cast<float>(hi - lo) : 0.0f;
        }
    }
}

template void RangeFilter<unsigned char>(const Array2dT<unsigned char>&, Array2dT<float>&,
                                         const Array2dT<unsigned char>&);
template void RangeFilter<unsigned short>(const Array2dT<unsigned short>&, Array2dT<float>&,
                                          const Array2dT<unsigned char>&);
template void RangeFilter<float>(const Array2dT<float>&, Array2dT<float>&, const Array2dT<unsigned char>&);
