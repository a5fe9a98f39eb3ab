// The upper triangle of an image.
#include "Common/Triu.h"

#include <algorithm>

#include "Exception.h"
#include "NIPPI/NIppiSet.h"

// Zeroes the whole destination, then copies each row's tail from column i + k on. The fill runs
// before source is read, so the two images must not share pixels.
void Triu(const Array2dT<float>& source, Array2dT<float>& destination, int k) {
    const int w = source.GetWidth(), h = source.GetHeight();
    const bool empty = static_cast<long long>(w) * h == 0 &&
                       static_cast<long long>(destination.GetWidth()) * destination.GetHeight() == 0;
    Exception::Verify(empty || (w == destination.GetWidth() && h == destination.GetHeight()), "Sizes mismatch",
                      __FILE__, __LINE__, 0);
    if (empty) return;
    Exception::VerifyIPP(ippiSet(destination, 0.f), __FILE__, __LINE__);
    for (int i = 0; i < h; ++i) {
        // A negative i + k clamps to column 0: k = -2 copies rows 0 to 2 whole.
        const long long first = std::max(0LL, static_cast<long long>(i) + k);
        const float* s = source.GetRowData(i);
        float* d = destination.GetRowData(i);
        for (long long j = first; j < w; ++j) d[j] = s[j];
    }
}
