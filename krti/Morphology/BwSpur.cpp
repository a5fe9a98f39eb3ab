// Spur removal on a copy framed by background: the end points of the image at the start
// of each cycle are its candidates; each sub-pass removes those of its parity that are
// still end points.
#include "Morphology/BwSpur.h"

#include <vector>

#include "Exception.h"
#include "Morphology/BwMorphTables.h"

void BwSpur(const Array2dT<unsigned char>& source, Array2dT<unsigned char>& destination, int iterations) {
    const int w = source.GetWidth(), h = source.GetHeight();
    Require(destination.GetWidth() == w && destination.GetHeight() == h, "Sizes mismatch");
    if (static_cast<long long>(w) * h == 0) return;
    VectorNT<unsigned char> table;
    MakeSpurLut(table);
    const unsigned char* ends = table.GetData();
    const int W = w + 2;
    std::vector<unsigned char> img(static_cast<size_t>(W) * (h + 2), 0);
    for (int y = 0; y < h; ++y) {
        const unsigned char* s = source.GetRowData(y);
        for (int x = 0; x < w; ++x) img[static_cast<size_t>(y + 1) * W + x + 1] = s[x] != 0 ? 1 : 0;
    }
    // The table reads the inverted image: a bit is set where the pixel is background.
    auto isEnd = [&](int p) {
        if (img[p] == 0) return false;
        int index = 0;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (img[p + dy * W + dx] == 0) index |= 1 << (3 * (dx + 1) + (dy + 1));
        return ends[index] != 0;
    };
    std::vector<int> candidates, removing;
    const int cycles = iterations < 1 ? 1 : iterations;
    for (int c = 0; c < cycles; ++c) {
        candidates.clear();
        for (int y = 1; y <= h; ++y)
            for (int x = 1; x <= w; ++x)
                if (isEnd(y * W + x)) candidates.push_back(y * W + x);
        long long removed = 0;
        // Sub-passes by the parity of (x, y) in the image: (even, even), (odd, even),
        // (even, odd), (odd, odd).
        for (int pass = 0; pass < 4; ++pass) {
            const int px = pass & 1, py = pass >> 1;
            removing.clear();
            for (int p : candidates) {
                const int x = p % W - 1, y = p / W - 1;
                if ((x & 1) == px && (y & 1) == py && isEnd(p)) removing.push_back(p);
            }
            for (int p : removing) img[p] = 0;
            removed += static_cast<long long>(removing.size());
        }
        if (removed == 0) break;
    }
    for (int y = 0; y < h; ++y) {
        unsigned char* d = destination.GetRowData(y);
        for (int x = 0; x < w; ++x) d[x] = img[static_cast<size_t>(y + 1) * W + x + 1];
    }
}
