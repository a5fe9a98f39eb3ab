// Skeleton: every element of a cycle judges all pixels on the image as the previous
// element left it, then removes its matches together.
#include "Morphology/BwSkeleton.h"

#include <cstddef>
#include <vector>

#include "Exception.h"

namespace {

// Window indices that each element removes, one row per element; -1 pads the rows that hold only
// four.
const int kSkeletonEntries[8][8] = {{89, 91, 217, 219, -1, -1, -1, -1},
                                    {152, 153, 216, 217, 408, 409, 472, 473},
                                    {23, 31, 55, 63, -1, -1, -1, -1},
                                    {26, 27, 30, 31, 90, 91, 94, 95},
                                    {464, 472, 496, 504, -1, -1, -1, -1},
                                    {50, 51, 54, 55, 306, 307, 310, 311},
                                    {308, 310, 436, 438, -1, -1, -1, -1},
                                    {176, 180, 240, 244, 432, 436, 496, 500}};

}  // namespace

// Expands the index lists into 0/1 tables, so that testing a pixel against an element is one
// lookup. The zeroing comes first because the entries only set ones, and the -1 padding must not
// be used as an index.
CBwSkeleton::CBwSkeleton() {
    for (int j = 0; j < 8; ++j) {
        for (int i = 0; i < 512; ++i) removeTables[j][i] = 0;
        for (int k = 0; k < 8; ++k)
            if (kSkeletonEntries[j][k] >= 0) removeTables[j][kSkeletonEntries[j][k]] = 1;
    }
}

void CBwSkeleton::Skeletonize(const Array2dT<unsigned char>& source, Array2dT<unsigned char>& destination,
                              int iterations) {
    const int w = source.GetWidth(), h = source.GetHeight();
    Require(destination.GetWidth() == w && destination.GetHeight() == h, "Sizes mismatch");
    if (static_cast<long long>(w) * h == 0) return;
    // The image inside a frame of 0.
    const int W = w + 2;
    // The frame lets the 3 x 3 window of a border pixel be read without range tests.
    std::vector<unsigned char> img(static_cast<size_t>(W) * (h + 2), 0);
    for (int y = 0; y < h; ++y) {
        const unsigned char* s = source.GetRowData(y);
        for (int x = 0; x < w; ++x) img[static_cast<size_t>(y + 1) * W + x + 1] = s[x] != 0 ? 1 : 0;
    }
    // Positions in the framed copy, which may hold 2^31 pixels and more.
    std::vector<std::ptrdiff_t> hits;
    const int cycles = iterations < 1 ? 1 : iterations;
    for (int c = 0; c < cycles; ++c) {
        long long removed = 0;
        for (int j = 0; j < 8; ++j) {
            hits.clear();
            for (int y = 1; y <= h; ++y)
                for (int x = 1; x <= w; ++x) {
                    const std::ptrdiff_t p = static_cast<std::ptrdiff_t>(y) * W + x;
                    if (img[p] == 0) continue;
                    int index = 0;
                    // dx is the outer loop, so the weights run down each column: left neighbour 2,
                    // centre 16, right neighbour 128. The inside of a horizontal line gives 2 + 16
                    // + 128 = 146, which no element lists, so it stays.
                    for (int dx = -1; dx <= 1; ++dx)
                        for (int dy = -1; dy <= 1; ++dy)
                            if (img[p + static_cast<std::ptrdiff_t>(dy) * W + dx]) index |= 1 << (3 * (dx + 1) + (dy + 1));
                    if (removeTables[j][index]) hits.push_back(p);
                }
            // Clearing waits until the scan ends; done inside it, a removal would change the index
            // of pixels visited later.
            for (std::ptrdiff_t p : hits) img[p] = 0;
            removed += static_cast<long long>(hits.size());
        }
        // Tested after all eight elements, since one that matches nothing says nothing about the
        // next. A full cycle without removals leaves the image unchanged, so further cycles would
        // do the same.
        if (removed == 0) break;
    }
    // The destination is first written here, when the source has already been read in full.
    for (int y = 0; y < h; ++y) {
        unsigned char* d = destination.GetRowData(y);
        for (int x = 0; x < w; ++x) d[x] = img[static_cast<size_t>(y + 1) * W + x + 1];
    }
}
