// Perimeter: in two dimensions a direct test of each pixel's neighbours; with a mask,
// the erosion by the mask (the centre included, background read outside the image)
// tells which set pixels have a clear neighbour.
#include "Morphology/BwPerim.h"

#include <vector>

#include "Exception.h"
#include "MatLink.h"
#include "PayingGrain.h"
#include "TOperation.h"
#include "Morphology/BwRows.h"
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
    // A set pixel whose neighbourhood minimum is 0 keeps its value; every other gives 0.
    for (long long i = 0; i < n; ++i) d[i] = d[i] == 0 ? s[i] : 0;
}

bool BwPerimSameSizes(const CVector2<int>& a, const CVector2<int>& b) {
    bool same = a.GetSize() == b.GetSize();
    for (int i = 0; same && i < a.GetSize(); ++i) same = a[i] == b[i];
    return same;
}

// The two-dimensional perimeter straight from the rows: a pixel keeps its value when it
// is set and one of its edge (and, under 8, corner) neighbours is clear or outside.
// Strips of whole rows over the pool; each row reads its two neighbours only.
class CBwPerimRows : public CTOperation2d {
public:
    CBwPerimRows(const Array2dT<unsigned char>& s, Array2dT<unsigned char>& d, bool corners)
        : src(s), dst(d), corners(corners), clear(static_cast<size_t>(s.GetWidth()), 0) {}
    void InitRegion() override { region = Roi2d<int>(0, 0, src.GetWidth(), src.GetHeight()); }
    // Two bytes a pixel, a vector pass over them; a small image stays one block.
    bool SetGrainSize() override {
        PayingGrains2d(region.width, region.height, ElementWork{2.0, 1.0}, GetThreadPoolSize(), xGrain, yGrain);
        return true;
    }
    void ProcessBlock(Roi2d<int>& block) override {
        const int w = region.width, h = region.height;
        for (int y = block.y; y < block.y + block.height; ++y) {
            const unsigned char* up = y > 0 ? src.GetRowData(y - 1) : clear.data();
            const unsigned char* mid = src.GetRowData(y);
            const unsigned char* down = y + 1 < h ? src.GetRowData(y + 1) : clear.data();
            BwPerimRow(up, mid, down, dst.GetRowData(y), static_cast<size_t>(w), corners);
        }
    }

private:
    Array2dT<unsigned char> src;
    Array2dT<unsigned char> dst;
    bool corners;
    std::vector<unsigned char> clear;
};

}  // namespace

void BwPerim(const ArrayNT<unsigned char>& source, ArrayNT<unsigned char>& destination, int connectivity) {
    const int w = source.GetWidth(), h = source.GetHeight();
    const bool bothEmpty = static_cast<long long>(w) * h == 0 &&
                           static_cast<long long>(destination.GetWidth()) * destination.GetHeight() == 0;
    Require(bothEmpty || (destination.GetWidth() == w && destination.GetHeight() == h), "Sizes mismatch: Src, Dst");
    Require(connectivity == 4 || connectivity == 8, "Illegal Value");
    if (static_cast<long long>(w) * h == 0) return;
    Array2dT<unsigned char> src, dst;
    src = source;
    dst = destination;
    CBwPerimRows rows(src, dst, connectivity == 8);
    rows.Run();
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
