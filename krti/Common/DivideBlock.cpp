// Block grids and the clipped region of one block.
#include "Common/DivideBlock.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "Exception.h"

namespace {

// Element (column j, row r) of an int array's region of interest.
int At(const ArrayNT<int>& a, int j, int r) {
    const unsigned char* row = a.roiData + static_cast<std::ptrdiff_t>(r) * a.rowStep;
    return reinterpret_cast<const int*>(row)[j];
}
int* At(ArrayNT<int>& a, int j, int r) {
    unsigned char* row = a.roiData + static_cast<std::ptrdiff_t>(r) * a.rowStep;
    return reinterpret_cast<int*>(row) + j;
}

// floor(extent / block) + 1 corner lines, at least 2. The quotient of two
// non-negative ints is exact in integers; a single-precision quotient agrees with it
// below 2^24 and can round up past the true quotient above, which would put a corner
// beyond the region's edge.
std::int64_t CornerCount(int extent, int block) {
    return std::max<std::int64_t>(2, static_cast<std::int64_t>(extent / block) + 1);
}

}  // namespace

int MakeBlockGrid(const Roi2d<int>& region, const Size2d<int>& blockSize, ArrayNT<int>& X, ArrayNT<int>& Y) {
    const int w = region.width;
    const int h = region.height;
    const int bw = blockSize.width;
    const int bh = blockSize.height;
    Require(bw > 0 && bh > 0, "Block size must be positive");
    Require(w >= 0 && h >= 0, "Region size must not be negative");
    const std::int64_t nx64 = CornerCount(w, bw);
    const std::int64_t ny64 = CornerCount(h, bh);
    Require(nx64 * ny64 <= INT_MAX, "Too many blocks");
    const int nx = static_cast<int>(nx64);
    const int ny = static_cast<int>(ny64);

    X.Init(Size2d<int>(nx, ny), C1);
    Y.Init(Size2d<int>(nx, ny), C1);
    for (int r = 0; r < ny; ++r) {
        for (int j = 0; j < nx; ++j) {
            // (nx - 2) * bw <= w and (ny - 2) * bh <= h: no product overflows.
            *At(X, j, r) = j < nx - 1 ? j * bw : w;
            *At(Y, j, r) = r < ny - 1 ? r * bh : h;
        }
    }
    return (nx - 1) * (ny - 1);
}

Roi2d<int> DivideBlock(int bx, int by, const ArrayNT<int>& X, const ArrayNT<int>& Y, const Margins2d& margins) {
    const bool xEmpty = X.roiWidth * X.roiHeight == 0;
    const bool yEmpty = Y.roiWidth * Y.roiHeight == 0;
    Require((X.roiWidth == Y.roiWidth && X.roiHeight == Y.roiHeight) || (xEmpty && yEmpty), "size mismatch.");
    const int nx = X.roiWidth;
    const int ny = X.roiHeight;
    Require(bx >= 0 && bx < nx - 1, "x out of range.");
    Require(by >= 0 && by < ny - 1, "y out of range.");

    const int lastX = At(X, nx - 1, ny - 1);
    const int lastY = At(Y, nx - 1, ny - 1);
    // Sums in 64 bits: large margins must clip, not wrap.
    const std::int64_t x0 = std::max<std::int64_t>(0, static_cast<std::int64_t>(At(X, bx, by)) - margins.left);
    const std::int64_t y0 = std::max<std::int64_t>(0, static_cast<std::int64_t>(At(Y, bx, by)) - margins.top);
    const std::int64_t x1 = std::min<std::int64_t>(static_cast<std::int64_t>(At(X, bx + 1, by)) + margins.right, lastX);
    const std::int64_t y1 = std::min<std::int64_t>(static_cast<std::int64_t>(At(Y, bx, by + 1)) + margins.bottom, lastY);
    return Roi2d<int>(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0));
}
