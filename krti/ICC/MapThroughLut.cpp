// MapThroughLut: a single-precision image with values in [0, 1] through a table of
// n entries, entry m standing for m / (n - 1); values outside [0, 1] and NaN take
// the end entries.
#include <cmath>

#include "ICC/ICC.h"
#include "ICC/IccInternal.h"

void MapThroughLut(const Array2dT<float>& src, Array2dT<float>& dst, const VectorNT<float>& table) {
    const int w = src.roiWidth, h = src.roiHeight;
    if (w == 0 || h == 0) return;
    icc::Check(dst.roiWidth >= w && dst.roiHeight >= h, "Sizes mismatch");
    const int n = table.GetLength();
    icc::Check(n > 0, "LookUp table is empty");
    const float* entries = table.GetData();
    const int last = n - 1;
    const float scale = static_cast<float>(last);
    for (int y = 0; y < h; ++y) {
        const float* s = src.GetRowData(y);
        float* d = dst.GetRowData(y);
        for (int x = 0; x < w; ++x) {
            const float v = s[x];
            int m;
            if (v < 0.0f || std::isnan(v)) {
                m = 0;
            } else if (v > 1.0f) {
                m = last;
            } else {
                // In single precision, scale (n - 1) + 0.5 can round up to n for a
                // table of more than 2^23 entries: keep the index inside.
                m = static_cast<int>(v * scale + 0.5f);
                if (m > last) m = last;
            }
            d[x] = entries[m];
        }
    }
}
