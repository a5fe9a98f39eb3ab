// Perimeter as the source XOR its erosion by the connectivity's neighbourhood (the
// centre included), with background read outside the image.
#include "Morphology/BwPerim.h"

#include "Exception.h"
#include "Morphology/MorphologyN.h"
#include "Strel/Strel.h"

namespace {

// source and destination are contiguous arrays of equal sizes.
void BwPerimByErosion(const ArrayNT<unsigned char>& source, ArrayNT<unsigned char>& destination,
                      const ArrayNT<unsigned char>& neighbourhood) {
    const CStrel element(neighbourhood);
    ErodeN(source, destination, element, MorphPadding<unsigned char>(1, 0), false);
    const unsigned char* s = source.GetData();
    unsigned char* d = destination.GetData();
    const long long n = source.GetNumEl();
    for (long long i = 0; i < n; ++i) d[i] = static_cast<unsigned char>(d[i] ^ s[i]);
}

bool BwPerimSameSizes(const CVector2<int>& a, const CVector2<int>& b) {
    bool same = a.GetSize() == b.GetSize();
    for (int i = 0; same && i < a.GetSize(); ++i) same = a[i] == b[i];
    return same;
}

}  // namespace

void BwPerim(const ArrayNT<unsigned char>& source, ArrayNT<unsigned char>& destination, int connectivity) {
    const int w = source.GetWidth(), h = source.GetHeight();
    const bool bothEmpty = static_cast<long long>(w) * h == 0 &&
                           static_cast<long long>(destination.GetWidth()) * destination.GetHeight() == 0;
    Require(bothEmpty || (destination.GetWidth() == w && destination.GetHeight() == h), "Sizes mismatch: Src, Dst");
    Require(connectivity == 4 || connectivity == 8, "Illegal Value");
    if (static_cast<long long>(w) * h == 0) return;
    // The two-dimensional regions (plane 0) as contiguous arrays.
    CVector2<int> dims(2);
    dims[0] = w;
    dims[1] = h;
    ArrayNT<unsigned char> image(dims), perimeter(dims);
    Array2dT<unsigned char> src;
    src = source;
    for (int y = 0; y < h; ++y) {
        const unsigned char* r = src.GetRowData(y);
        unsigned char* o = image.GetData() + static_cast<long long>(y) * w;
        for (int x = 0; x < w; ++x) o[x] = r[x];
    }
    CVector2<int> three(2);
    three[0] = three[1] = 3;
    ArrayNT<unsigned char> neighbourhood(three);
    static const unsigned char kBwPerimCross[9] = {0, 1, 0, 1, 1, 1, 0, 1, 0};
    for (int i = 0; i < 9; ++i) neighbourhood.GetData()[i] = connectivity == 8 ? 1 : kBwPerimCross[i];
    BwPerimByErosion(image, perimeter, neighbourhood);
    Array2dT<unsigned char> dst;
    dst = destination;
    for (int y = 0; y < h; ++y) {
        const unsigned char* r = perimeter.GetData() + static_cast<long long>(y) * w;
        unsigned char* o = dst.GetRowData(y);
        for (int x = 0; x < w; ++x) o[x] = r[x];
    }
}

void BwPerim(const ArrayNT<unsigned char>& source, ArrayNT<unsigned char>& destination, CConnectivity conn) {
    Require(BwPerimSameSizes(source.GetRoiSizes(), destination.GetRoiSizes()), "Sizes mismatch: Src, Dst");
    if (source.GetNumRoiEl() == 0) return;
    CVector2<int> dims;
    dims.Copy(source.GetRoiSizes());
    ArrayNT<unsigned char> image(dims), perimeter(dims);
    image.CopyRoi(source);
    // The mask with its centre: the pixel itself takes part in the minimum.
    ArrayNT<unsigned char> neighbourhood(conn.mask.GetDims());
    neighbourhood.CopyRoi(conn.mask);
    const long long cells = neighbourhood.GetNumEl();
    if (cells > 0) neighbourhood.GetData()[(cells - 1) / 2] = 1;
    BwPerimByErosion(image, perimeter, neighbourhood);
    destination.CopyRoi(perimeter);
}
