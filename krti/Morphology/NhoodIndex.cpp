// Index images by a direct weighted sum over a copy framed by one pixel of 0.
#include "Morphology/NhoodIndex.h"

#include <vector>

#include "Exception.h"

namespace {

// Sum of weight(dx, dy) * pixel over the 3 x 3 window of every region pixel.
template <class T>
void NhoodIndexSum(const Array2dT<unsigned char>& source, Array2dT<T>& destination, bool transposeKernel,
                   bool withoutCentre) {
    const int w = source.GetWidth(), h = source.GetHeight();
    const bool empty = static_cast<long long>(w) * h == 0 &&
                       static_cast<long long>(destination.GetWidth()) * destination.GetHeight() == 0;
    Require(empty || (destination.GetWidth() == w && destination.GetHeight() == h), "Sizes mismatch");
    if (static_cast<long long>(w) * h == 0) return;
    const int W = w + 2;
    std::vector<unsigned char> framed(static_cast<size_t>(W) * (h + 2), 0);
    for (int y = 0; y < h; ++y) {
        const unsigned char* s = source.GetRowData(y);
        unsigned char* f = framed.data() + static_cast<size_t>(y + 1) * W + 1;
        for (int x = 0; x < w; ++x) f[x] = s[x];
    }
    int weight[3][3];  // [dy + 1][dx + 1]
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int bit = transposeKernel ? (dx + 1) + 3 * (dy + 1) : 3 * (dx + 1) + (dy + 1);
            int value = 1 << bit;
            if (withoutCentre) value = bit == 4 ? 0 : bit > 4 ? value / 2 : value;
            weight[dy + 1][dx + 1] = value;
        }
    for (int y = 0; y < h; ++y) {
        T* d = destination.GetRowData(y);
        const unsigned char* r[3] = {framed.data() + static_cast<size_t>(y) * W + 1,
                                     framed.data() + static_cast<size_t>(y + 1) * W + 1,
                                     framed.data() + static_cast<size_t>(y + 2) * W + 1};
        for (int x = 0; x < w; ++x) {
            int sum = 0;
            for (int j = 0; j < 3; ++j)
                sum += weight[j][0] * r[j][x - 1] + weight[j][1] * r[j][x] + weight[j][2] * r[j][x + 1];
            d[x] = static_cast<T>(sum);
        }
    }
}

}  // namespace

void ComputeNhoodIndex8(const Array2dT<unsigned char>& source, Array2dT<unsigned char>& destination,
                        bool transposeKernel) {
    NhoodIndexSum(source, destination, transposeKernel, true);
}

void ComputeNhoodIndex9(const Array2dT<unsigned char>& source, Array2dT<short>& destination, bool transposeKernel) {
    NhoodIndexSum(source, destination, transposeKernel, false);
}

void ComputeNhoodIndexAt(const Array2dT<unsigned char>& source, const VectorNT<int>& xs, const VectorNT<int>& ys,
                         VectorNT<short>& result) {
    Require(source.isFilterable(Size2d<int>(3, 3), Point2d<int>(1, 1)), "Filter kernel exceeding image borders");
    const int n = xs.GetLength();
    Require(ys.GetLength() == n, "Sizes mismatch");
    Require(result.GetLength() == n, "Sizes mismatch");
    const int w = source.GetWidth(), h = source.GetHeight();
    const int* px = xs.GetData();
    const int* py = ys.GetData();
    for (int i = 0; i < n; ++i)
        Require(px[i] >= 0 && px[i] < w && py[i] >= 0 && py[i] < h, "Position is out of range");
    short* r = result.GetData();
    for (int i = 0; i < n; ++i) {
        const int x = px[i], y = py[i];
        int index = 0;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (source.GetRowData(y + dy)[x + dx] != 0) index |= 1 << (3 * (dx + 1) + (dy + 1));
        r[i] = static_cast<short>(index);
    }
}
