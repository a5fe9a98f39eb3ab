// Whole-image boundary tracing on a copy framed by one pixel of 0: each object is
// traced from its first pixel and then filled with a marking value so that it is not
// found again; for holes the background reached from the frame is marked first, so
// the 0 pixels left in the region are the holes.
#include "Morphology/FindBoundaries.h"

#include <vector>

#include "Exception.h"
#include "Morphology/BoundaryFill.h"
#include "Morphology/TraceBoundary.h"

namespace {

// The framed work image (and, for the labelled driver, its float twin).
struct BoundaryWork {
    int w, h, W, H;  // region and memory sizes (W the row step)
    Array2dT<unsigned char> image;
    std::vector<Ipp8u> buffer;

    BoundaryWork(const Array2dT<unsigned char>& source)
        : w(source.GetWidth()), h(source.GetHeight()), W(0), H(h + 2),
          image(Size2d<int>(w, h), Margins2d(1, 1, 1, 1), C1) {
        // The memory width is the row step: any padding at the row ends is frame too.
        W = image.GetRowStep();
        unsigned char* m = Memory();
        for (long long i = 0; i < static_cast<long long>(W) * H; ++i) m[i] = 0;
        for (int y = 0; y < h; ++y) {
            const unsigned char* s = source.GetRowData(y);
            unsigned char* d = image.GetRowData(y);
            for (int x = 0; x < w; ++x) d[x] = s[x];
        }
        BoundaryFillBuffer(W, H, buffer);
    }
    unsigned char* Memory() { return image.GetRowData(0) - W - 1; }
    // The first region pixel holding v at or after p in raster order (y major).
    bool FindNext(Point2d<int>& p, unsigned char v) {
        for (int y = p.y; y < h; ++y) {
            const unsigned char* r = image.GetRowData(y);
            for (int x = y == p.y ? p.x : 0; x < w; ++x)
                if (r[x] == v) {
                    p = Point2d<int>(x, y);
                    return true;
                }
        }
        return false;
    }
    // Traces the region through p and appends its record.
    void Trace(const Point2d<int>& p, int connectivity, unsigned char v,
               CDynamicPointerVector2<Array2dT<int>>& boundaries) {
        CDynamicVector2<int> points(1024);
        TraceBoundary(image, p, points, 0, true, connectivity, v, 0);
        Array2dT<int>* record = new Array2dT<int>(Size2d<int>(points.GetSize(), 2), C1);
        const int slot = boundaries.GetSize();
        boundaries[slot] = record;
        CopyBoundaryPoints(points, *record, W);
    }
    // Fills the region through p (region coordinates) with v.
    void Fill(const Point2d<int>& p, unsigned char v, int connectivity) {
        BoundaryFill(Memory(), W, W, H, p.x + 1, p.y + 1, v, connectivity, buffer);
    }
    // Marks the background reached from the frame.
    void MarkOutside(unsigned char v, int connectivity) { BoundaryFill(Memory(), W, W, H, 0, 0, v, connectivity, buffer); }
};

int BoundaryComplement(int connectivity) { return connectivity == 8 ? 4 : 8; }

}  // namespace

void CopyBoundaryPoints(const CDynamicVector2<int>& points, Array2dT<int>& boundary, int memoryWidth) {
    const int n = points.GetSize();
    Require(boundary.GetWidth() == n && boundary.GetHeight() == 2, "Sizes mismatch");
    int* xs = boundary.GetRowData(0);
    int* ys = boundary.GetRowData(1);
    for (int i = 0; i < n; ++i) {
        const int v = points[i];
        ys[i] = v / memoryWidth;
        xs[i] = v - memoryWidth * ys[i];
    }
}

int FindBoundaries(const Array2dT<unsigned char>& image, CDynamicPointerVector2<Array2dT<int>>& boundaries,
                   bool holes, int connectivity, unsigned char value) {
    Require(value != 0, "Illegal value");
    if (static_cast<long long>(image.GetWidth()) * image.GetHeight() == 0) return boundaries.GetSize();
    const unsigned char mark = static_cast<unsigned char>(value + 1) == 0 ? 128 : static_cast<unsigned char>(value + 1);
    BoundaryWork work(image);
    Point2d<int> p(0, 0);
    while (work.FindNext(p, value)) {
        work.Trace(p, connectivity, value, boundaries);
        work.Fill(p, mark, connectivity);
    }
    if (holes) {
        const int other = BoundaryComplement(connectivity);
        work.MarkOutside(mark, other);
        p = Point2d<int>(0, 0);
        while (work.FindNext(p, 0)) {
            work.Trace(p, other, 0, boundaries);
            work.Fill(p, 128, other);
        }
    }
    return boundaries.GetSize();
}

int FindLabeledBoundaries(const Array2dT<unsigned char>& image, CDynamicPointerVector2<Array2dT<int>>& boundaries,
                          Array2dT<float>& labels, bool holes, int connectivity, unsigned char value) {
    Require(value != 0, "Illegal value");
    const int w = image.GetWidth(), h = image.GetHeight();
    if (static_cast<long long>(w) * h == 0) return 0;
    Require(labels.GetWidth() == w && labels.GetHeight() == h, "Sizes mismatch");
    const unsigned char mark = value == 128 ? 129 : 128;
    BoundaryWork work(image);
    // The float twin of the work image: the image's values, frame 0; each region
    // traced is filled there with its number.
    const int W = work.W, H = work.H;
    std::vector<Ipp32f> named(static_cast<size_t>(W) * H, 0.0f);
    for (int y = 0; y < h; ++y) {
        const unsigned char* s = image.GetRowData(y);
        Ipp32f* l = named.data() + static_cast<size_t>(y + 1) * W + 1;
        for (int x = 0; x < w; ++x) l[x] = s[x];
    }
    const int floatStep = W * static_cast<int>(sizeof(Ipp32f));
    float t = 1;
    Point2d<int> p(0, 0);
    while (work.FindNext(p, value)) {
        work.Trace(p, connectivity, value, boundaries);
        work.Fill(p, mark, connectivity);
        BoundaryFill(named.data(), floatStep, W, H, p.x + 1, p.y + 1, t, connectivity, work.buffer);
        t += 1;
    }
    const int objects = static_cast<int>(t) - 1;
    if (holes) {
        const int other = BoundaryComplement(connectivity);
        work.MarkOutside(mark, other);
        p = Point2d<int>(0, 0);
        while (work.FindNext(p, 0)) {
            work.Trace(p, other, 0, boundaries);
            work.Fill(p, mark, other);
            BoundaryFill(named.data(), floatStep, W, H, p.x + 1, p.y + 1, t, other, work.buffer);
            t += 1;
        }
    }
    for (int y = 0; y < h; ++y) {
        const Ipp32f* l = named.data() + static_cast<size_t>(y + 1) * W + 1;
        float* d = labels.GetRowData(y);
        for (int x = 0; x < w; ++x) d[x] = l[x];
    }
    return objects;
}
