// Object selection: the seeded objects are filled with a marker, the others cleared.
#include "Morphology/BwSelect.h"

#include <vector>

#include "Exception.h"
#include "Morphology/BoundaryFill.h"

// Copies the source, fills the object under each seed with a temporary marker, then turns what is
// left of `value` to 0 and the marker back to `value`.
void BwSelect(const Array2dT<unsigned char>& source, Array2dT<unsigned char>& destination, const VectorNT<int>& xs,
              const VectorNT<int>& ys, unsigned char value, int connectivity) {
    const int w = source.GetWidth(), h = source.GetHeight();
    // Two images without pixels match even when their sides differ, such as 0 x 5 and 3 x 0.
    const bool empty = static_cast<long long>(w) * h == 0 &&
                       static_cast<long long>(destination.GetWidth()) * destination.GetHeight() == 0;
    Require(empty || (destination.GetWidth() == w && destination.GetHeight() == h), "Sizes mismatch");
    Require(xs.GetNumEl() == ys.GetNumEl(), "Sizes mismatch");
    if (static_cast<long long>(w) * h == 0) return;
    // The marker has to differ from `value`, or filled objects could not be told from untouched
    // ones: 128 normally, 255 when `value` is 128.
    const unsigned char marker = value == 128 ? 255 : 128;
    for (int y = 0; y < h; ++y) {
        const unsigned char* s = source.GetRowData(y);
        unsigned char* d = destination.GetRowData(y);
        for (int x = 0; x < w; ++x) d[x] = s[x];
    }
    Require(connectivity == 4 || connectivity == 8, "Illegal value");
    std::vector<Ipp8u> buffer;
    BoundaryFillBuffer(w, h, buffer);
    for (int i = 0; i < xs.GetNumEl(); ++i) {
        const int x = xs.GetData()[i], y = ys.GetData()[i];
        if (x < 0 || y < 0 || x >= w || y >= h) continue;
        // A second seed in an object already filled finds the marker here and is skipped.
        if (destination.GetRowData(y)[x] != value) continue;
        BoundaryFill(destination.GetRowData(0), destination.GetRowStep(), w, h, x, y, marker, connectivity, buffer);
    }
    for (int y = 0; y < h; ++y) {
        unsigned char* d = destination.GetRowData(y);
        for (int x = 0; x < w; ++x) d[x] = d[x] == value ? 0 : d[x] == marker ? value : d[x];
    }
}
