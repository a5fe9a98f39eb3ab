// CollectLutHits: the pixels under a mask whose neighbourhood code the decision
// table marks, listed row by row. Runs of unset mask bytes are skipped by IPP's
// byte search, one search per set pixel.
#include "LUT/LUT.h"
#include "LUT/LutInternal.h"
#include "ipp.h"

void CollectLutHits(const Array2dT<short>& codes, const Array2dT<unsigned char>& mask, const VectorNT<int>& table,
                    CDynamicVector2<int>& xs, CDynamicVector2<int>& ys) {
    const int w = codes.roiWidth, h = codes.roiHeight;
    if (h == 0) return;
    // The mask is read at the codes' region size.
    lut::Check(mask.roiWidth >= w && mask.roiHeight >= h, "Sizes mismatch");
    const int* entries = table.GetData();
    const int length = table.GetLength();
    int k = 0;
    for (int y = 0; y < h; ++y) {
        const unsigned char* m = mask.GetRowData(y);
        const short* c = codes.GetRowData(y);
        // A search from the end of the row would be of length 0, which IPP refuses.
        for (int x0 = 0; x0 < w;) {
            int found = -1;
            Exception::VerifyIPP(ippsFindC_8u(m + x0, w - x0, 1, &found), __FILE__, __LINE__);
            if (found < 0) break;
            const int x = x0 + found;
            const int code = c[x];
            if (code >= 0 && code < length && (entries[code] & 0xFFFF) != 0) {
                xs[k] = x;
                ys[k] = y;
                ++k;
            }
            x0 = x + 1;
        }
    }
}
