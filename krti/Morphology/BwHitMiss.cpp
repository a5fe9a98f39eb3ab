// Hit-or-miss from the grey erosion (outside reads 1) and dilation (outside reads 0).
#include "Morphology/BwHitMiss.h"

#include "Exception.h"
#include "Morphology/MorphologyN.h"

void BwHitMiss(const ArrayNT<unsigned char>& source, ArrayNT<unsigned char>& destination, const CStrel& hit,
               const CStrel& miss) {
    const CVector2<int>& a = source.GetRoiSizes();
    const CVector2<int>& b = destination.GetRoiSizes();
    bool same = a.GetSize() == b.GetSize();
    for (int i = 0; same && i < a.GetSize(); ++i) same = a[i] == b[i];
    Require(same, "Sizes mismatch: Src, Dst");
    CVector2<int> dims;
    dims.Copy(a);
    long long count = 1;
    for (int i = 0; i < dims.GetSize(); ++i) count *= dims[i];
    if (count == 0) return;
    // Both passes write new contiguous arrays; the destination's region receives the result.
    ArrayNT<unsigned char> hits(dims), misses(dims);
    ErodeN(source, hits, hit, MorphPadding<unsigned char>(1, 1), false);
    DilateN(source, misses, miss, MorphPadding<unsigned char>(1, 0), false);
    unsigned char* h = hits.GetData();
    const unsigned char* m = misses.GetData();
    for (long long i = 0; i < count; ++i) h[i] = static_cast<unsigned char>(h[i] & ~m[i]);
    destination.CopyRoi(hits);
}
