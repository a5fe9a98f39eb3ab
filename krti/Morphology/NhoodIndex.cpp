// Index images from the column codes of each row (Morphology/NhoodRows.h).
#include "Morphology/NhoodIndex.h"

#include <cstring>

#include "Exception.h"
#include "Memalloc.h"
#include "Morphology/NhoodRows.h"

namespace {

// The 3 x 3 index of every region pixel; without the centre, the centre's bit is
// taken out and the bits above it move down by one.
template <class T>
void NhoodIndexRows(const Array2dT<unsigned char>& source, Array2dT<T>& destination, bool transposeKernel,
                    bool withoutCentre) {
    // Source and destination must not share storage, because row y is read again as the row above
    // y + 1 after its results have been written.
    const int w = source.GetWidth(), h = source.GetHeight();
    // The areas are formed in 64 bits so that large sizes can't overflow. A 0 x 5 source and a 3 x
    // 0 destination both count as empty and pass, although their sizes differ.
    const bool empty = static_cast<long long>(w) * h == 0 &&
                       static_cast<long long>(destination.GetWidth()) * destination.GetHeight() == 0;
    Require(empty || (destination.GetWidth() == w && destination.GetHeight() == h), "Sizes mismatch");
    if (static_cast<long long>(w) * h == 0) return;
    // NhoodRowIndex reads codes x to x + 2 for pixel x, hence two entries more than the row has
    // pixels.
    IppsBlock<unsigned char> codes = IppsAllocate<unsigned char>(static_cast<long long>(w) + 2);
    IppsBlock<unsigned char> clear = IppsAllocate<unsigned char>(w);
    IppsBlock<std::uint16_t> index = IppsAllocate<std::uint16_t>(w);
    std::memset(clear.get(), 0, static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        // The first and last rows take the zero row as their missing neighbour, so no memory
        // outside the region is read.
        const unsigned char* up = y > 0 ? source.GetRowData(y - 1) : clear.get();
        const unsigned char* down = y + 1 < h ? source.GetRowData(y + 1) : clear.get();
        // Both kernels must get the same flag, since it decides which bits of a code stand for up,
        // mid and down.
        NhoodRowCodes(up, source.GetRowData(y), down, codes.get(), static_cast<size_t>(w), !transposeKernel);
        NhoodRowIndex(codes.get(), index.get(), static_cast<size_t>(w), !transposeKernel);
        T* d = destination.GetRowData(y);
        const std::uint16_t* k = index.get();
        // Bits 0 to 3 stay and bits 5 to 8 move to 4 to 7: index 32 becomes 16, 16 (centre alone)
        // becomes 0, and 511 becomes 255.
        if (withoutCentre)
            for (int x = 0; x < w; ++x) d[x] = static_cast<T>((k[x] & 15) | ((k[x] >> 5) << 4));
        else
            for (int x = 0; x < w; ++x) d[x] = static_cast<T>(k[x]);
    }
}

}  // namespace

void ComputeNhoodIndex8(const Array2dT<unsigned char>& source, Array2dT<unsigned char>& destination,
                        bool transposeKernel) {
    NhoodIndexRows(source, destination, transposeKernel, true);
}

void ComputeNhoodIndex9(const Array2dT<unsigned char>& source, Array2dT<short>& destination, bool transposeKernel) {
    NhoodIndexRows(source, destination, transposeKernel, false);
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
    // The whole list is checked before the first write, so a bad position leaves the result
    // untouched.
    for (int i = 0; i < n; ++i)
        Require(px[i] >= 0 && px[i] < w && py[i] >= 0 && py[i] < h, "Position is out of range");
    short* r = result.GetData();
    for (int i = 0; i < n; ++i) {
        const int x = px[i], y = py[i];
        int index = 0;
        // The neighbour (1, 0) sets bit 3 * 2 + 1 = 7, weight 128. The reads may go one pixel
        // outside the region, which the margin check above allows.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (source.GetRowData(y + dy)[x + dx] != 0) index |= 1 << (3 * (dx + 1) + (dy + 1));
        r[i] = static_cast<short>(index);
    }
}
