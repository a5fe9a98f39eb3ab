// Region property engine: pixels gathered per label in one scan, each region cut out
// over its bounding box and measured lazily.
#include "RegionProperties/RegionProperties.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <functional>
#include <new>
#include <vector>

#include "Common/Moments.h"
#include "Common/RowBands.h"
#include "Exception.h"
#include "Morphology/BwEuler.h"
#include "Morphology/FindBoundaries.h"
#include "Morphology/ImFill.h"
#include "Morphology/Poly2Mask.h"
#include "NIPPEXT/NIppExt.h"
#include "RegionProperties/ConvexHull.h"
#include "MatLink.h"
#include "PayingGrain.h"
#include "TOperation.h"

namespace {

inline bool RegionRequested(const unsigned char* request, int id) { return request[id] != 0; }

void RegionZeroRows(Array2dT<unsigned char>& image) {
    for (int y = 0; y < image.GetHeight(); ++y)
        std::memset(image.GetRowData(y), 0, static_cast<std::size_t>(image.GetWidth()));
}


// A copy with storage of its own.
void RegionCopyImage(const Array2dT<unsigned char>& source, Array2dT<unsigned char>& destination) {
    const int w = source.GetWidth(), h = source.GetHeight();
    destination = Array2dT<unsigned char>(Size2d<int>(w, h), C1);
    for (int y = 0; y < h; ++y)
        std::memcpy(destination.GetRowData(y), source.GetRowData(y), static_cast<std::size_t>(w));
}

// Whether the set pixels of every row form one unbroken run.
bool RegionRowsAreRuns(const Array2dT<unsigned char>& image) {
    const int w = image.GetWidth();
    for (int y = 0; y < image.GetHeight(); ++y) {
        const unsigned char* row = image.GetRowData(y);
        int x = 0;
        while (x < w && row[x] == 0) ++x;
        while (x < w && row[x] != 0) ++x;
        while (x < w && row[x] == 0) ++x;
        if (x < w) return false;
    }
    return true;
}

double RegionImageSum(const Array2dT<unsigned char>& image) {
    double sum = 0;
    for (int y = 0; y < image.GetHeight(); ++y) {
        const unsigned char* row = image.GetRowData(y);
        long long s = 0;
        for (int x = 0; x < image.GetWidth(); ++x) s += row[x];
        sum += static_cast<double>(s);
    }
    return sum;
}

// Calls body(b) for every band b of 0 .. bands - 1, the bands over the pool (one band on
// the calling thread). The bodies only read shared data and write their own.
void RegionForBands(int bands, const std::function<void(int)>& body) {
    if (bands <= 1) {
        if (bands == 1) body(0);
        return;
    }
    RunRowBands(bands, 1, [&](int first, int count) {
        for (int b = first; b < first + count; ++b) body(b);
    });
}

// Frees what a record holds besides its numbers.
void RegionReleaseData(RegionProperties& r) {
    std::vector<double>().swap(r.hullX);
    std::vector<double>().swap(r.hullY);
    std::vector<double>().swap(r.pixelX);
    std::vector<double>().swap(r.pixelY);
    r.convexImage.reset();
    r.filledImage.reset();
    r.image.reset();
}

}  // namespace

// The per-label pixel lists of the scan: the pixels of label k are entries
// offsets[k - 1] .. offsets[k] - 1 of xs and ys, in linear-index order. One counting
// pass replaces growing lists per label; the order is the same.
class CRegionProperties::TGetProps : public CTOperation1d {
public:
    TGetProps(CRegionProperties& owner, const CVector2<int>& xs, const CVector2<int>& ys,
              const CVector2<long long>& offsets, const unsigned char* request, unsigned char foreground)
        : owner(owner), xs(xs), ys(ys), offsets(offsets), request(request), foreground(foreground) {}
    ~TGetProps() override {}

    void ProcessBlock(Range1d& block) override {
        for (int k = 0; k < block.count; ++k) {
            const int i = static_cast<int>(block.begin) + k;
            if (failures == nullptr) {
                if (Measure(i) && owner.visitor != nullptr) Visit(i);
                continue;
            }
            // A window's labels on the pool: each label's failure kept for its turn.
            try {
                Measure(i);
            } catch (...) {
                (*failures)[static_cast<std::size_t>(i - window.begin)] = std::current_exception();
            }
        }
    }

    // The record of label i + 1 measured; false for a label without pixels.
    bool Measure(int i) {
        const long long start = offsets[i], end = offsets[i + 1];
        if (end == start) return false;
        Require(i < owner.GetSize(), "index is out of range");
        RegionProperties& r = *owner[i];
        const int n = static_cast<int>(end - start);
        const int* px = xs.GetData() + start;
        const int* py = ys.GetData() + start;
        int xmin = px[0], xmax = px[0], ymin = py[0], ymax = py[0];
        for (int j = 1; j < n; ++j) {
            if (px[j] < xmin) xmin = px[j];
            if (px[j] > xmax) xmax = px[j];
            if (py[j] < ymin) ymin = py[j];
            if (py[j] > ymax) ymax = py[j];
        }
        r.scanX0 = xmin;
        r.scanY0 = ymin;
        r.scanWidth = xmax - xmin + 1;
        r.scanHeight = ymax - ymin + 1;

        Array2dT<unsigned char> image(Size2d<int>(r.scanWidth, r.scanHeight), C1);
        RegionZeroRows(image);
        for (int j = 0; j < n; ++j) image.GetRowData(py[j] - ymin)[px[j] - xmin] = foreground;

        if (RegionRequested(request, rpConvexHull) || RegionRequested(request, rpConvexImage) ||
            RegionRequested(request, rpPixelIdxList) || RegionRequested(request, rpPixelList)) {
            r.pixelX.assign(px, px + n);
            r.pixelY.assign(py, py + n);
            r.computed[rpPixelLists] = 1;
        }
        owner.Dispatch(image, request, r);
        return true;
    }

    // Hands the record of label i + 1 to the visitor, then frees its lists and images.
    void Visit(int i) {
        RegionProperties& r = *owner[i];
        owner.visitor->Region(i, r);
        RegionReleaseData(r);
    }

    // Measures the labels of [first, first + count) over the pool, then, on the calling
    // thread and in label order, raises the first label's failure or hands each record
    // to the visitor: what the one-thread pass does, label after label.
    void RunWindow(int first, int count, long long windowPixels) {
        window = Range1d(static_cast<unsigned int>(first), count);
        std::vector<std::exception_ptr> caught(static_cast<std::size_t>(count));
        failures = &caught;
        // The pixels of a region are written into its image and read by its measures.
        work = ElementWork{24.0 * static_cast<double>(windowPixels) / count, 1.0};
        Run();
        failures = nullptr;
        for (int k = 0; k < count; ++k) {
            if (caught[static_cast<std::size_t>(k)]) std::rethrow_exception(caught[static_cast<std::size_t>(k)]);
            const int i = first + k;
            if (offsets[i + 1] > offsets[i] && owner.visitor != nullptr) Visit(i);
        }
    }

    bool SetGrainSize() override {
        grain = PayingGrain(range.count, work, GetThreadPoolSize());
        return true;
    }

    void InitRegion() override { range = failures != nullptr ? window : Range1d(0, owner.GetSize()); }

private:
    std::vector<std::exception_ptr>* failures = nullptr;
    Range1d window;
    ElementWork work;
    CRegionProperties& owner;
    const CVector2<int>& xs;
    const CVector2<int>& ys;
    const CVector2<long long>& offsets;
    const unsigned char* request;
    unsigned char foreground;
};

CRegionProperties::CRegionProperties(const Array2dT<int>& labels, const unsigned char* requestFlags,
                                     unsigned char foregroundValue, int connectivityValue, CRegionVisitor* visitorValue)
    : foreground(foregroundValue), connectivity(connectivityValue), width(labels.GetWidth()),
      height(labels.GetHeight()), visitor(visitorValue) {
    std::memcpy(request, requestFlags, sizeof(request));
    const long long pixels = static_cast<long long>(width) * height;

    // Bands of rows over the pool: the largest label of each band, then each band's
    // count of every label, then each band's pixels written from its own starting
    // offsets (label k's pixels of band b follow those of bands before b), so the lists
    // come out in scan order for any number of bands.
    const int threads = GetThreadPoolSize();
    int bandRows = height;
    if (threads > 1 && height > 0)
        bandRows = PayingGrain(height, ElementWork{4.0 * width, 1.0}, threads);
    int bands = height > 0 ? (height + bandRows - 1) / bandRows : 1;

    CVector2<int> bandMaximum(bands);
    Require(bandMaximum.GetData() != nullptr, "Memory allocation failed");
    RegionForBands(bands, [&](int b) {
        int m = 0;
        const int end = std::min(height, (b + 1) * bandRows);
        for (int y = b * bandRows; y < end; ++y) {
            const int* row = labels.GetRowData(y);
            for (int x = 0; x < width; ++x)
                if (row[x] > m) m = row[x];
        }
        bandMaximum[b] = m;
    });
    int L = 0;
    for (int b = 0; b < bands; ++b) L = std::max(L, bandMaximum[b]);
    Require(L <= pixels, "Label values must not exceed the number of pixels");

    // A count table of L + 1 entries per band: with many labels against the pixels,
    // fewer bands (one band is the serial scan).
    const long long entries = static_cast<long long>(L) + 1;
    if (bands > 1 && entries * bands > pixels / 4) {
        const long long most = std::max<long long>(1, pixels / 4 / entries);
        if (most < bands) {
            bands = static_cast<int>(most);
            bandRows = (height + bands - 1) / bands;
            bands = (height + bandRows - 1) / bandRows;
        }
    }

    // Band b's counts, then its starting offsets, at starts[b * (L + 1) + k].
    CVector2<long long> starts(static_cast<int>(entries * bands));
    Require(starts.GetData() != nullptr, "Memory allocation failed");
    std::memset(starts.GetData(), 0, sizeof(long long) * static_cast<std::size_t>(entries * bands));
    RegionForBands(bands, [&](int b) {
        long long* count = starts.GetData() + entries * b;
        const int end = std::min(height, (b + 1) * bandRows);
        for (int y = b * bandRows; y < end; ++y) {
            const int* row = labels.GetRowData(y);
            for (int x = 0; x < width; ++x)
                if (row[x] > 0) ++count[row[x]];
        }
    });
    CVector2<long long> offsets(L + 1);
    Require(offsets.GetData() != nullptr, "Memory allocation failed");
    std::memset(offsets.GetData(), 0, sizeof(long long) * (L + 1));
    for (int b = 0; b < bands; ++b) {
        const long long* count = starts.GetData() + entries * b;
        for (int k = 1; k <= L; ++k) offsets[k] += count[k];
    }
    for (int k = 1; k <= L; ++k) offsets[k] += offsets[k - 1];
    {
        // Label k's pixels start at offsets[k - 1]; band by band after that.
        CVector2<long long> next(L + 1);
        Require(next.GetData() != nullptr, "Memory allocation failed");
        next[0] = 0;
        for (int k = 1; k <= L; ++k) next[k] = offsets[k - 1];
        for (int b = 0; b < bands; ++b) {
            long long* band = starts.GetData() + entries * b;
            for (int k = 1; k <= L; ++k) {
                const long long c = band[k];
                band[k] = next[k];
                next[k] += c;
            }
        }
    }
    const long long total = offsets[L];
    CVector2<int> xs(static_cast<int>(total)), ys(static_cast<int>(total));
    Require(total == 0 || (xs.GetData() != nullptr && ys.GetData() != nullptr), "Memory allocation failed");
    RegionForBands(bands, [&](int b) {
        long long* next = starts.GetData() + entries * b;
        int* px = xs.GetData();
        int* py = ys.GetData();
        const int end = std::min(height, (b + 1) * bandRows);
        for (int y = b * bandRows; y < end; ++y) {
            const int* row = labels.GetRowData(y);
            for (int x = 0; x < width; ++x) {
                const int c = row[x];
                if (c <= 0) continue;
                const long long at = next[c]++;
                px[at] = x;
                py[at] = y;
            }
        }
    });

    Resize(L);
    for (int k = 0; k < L; ++k) (*this)[k] = offsets[k + 1] > offsets[k] ? new RegionProperties() : nullptr;

    if (visitor != nullptr) visitor->Begin(L);
    TGetProps operation(*this, xs, ys, offsets, request, foreground);
    if (threads <= 1 || L < 2) {
        operation.InitRegion();
        Range1d all(0, L);
        operation.ProcessBlock(all);
        return;
    }
    // Windows of labels over the pool. Records that keep lists or images until they
    // are visited hold those of one window at most: windows of about an eighth of
    // the image's pixels then.
    const bool keeps = request[rpConvexHull] || request[rpConvexImage] || request[rpConvexArea] ||
                       request[rpSolidity] || request[rpImage] || request[rpFilledImage] || request[rpFilledArea] ||
                       request[rpPixelIdxList] || request[rpPixelList] || request[rpExtrema];
    const long long budget = keeps && visitor != nullptr ? std::max<long long>(1 << 20, total / 8) : total;
    for (int first = 0; first < L;) {
        int end = first;
        long long windowPixels = 0;
        while (end < L && (end == first || windowPixels + (offsets[end + 1] - offsets[end]) <= budget)) {
            windowPixels += offsets[end + 1] - offsets[end];
            ++end;
        }
        operation.RunWindow(first, end - first, std::max<long long>(windowPixels, 1));
        first = end;
    }
}

CRegionProperties::~CRegionProperties() {
    for (int k = 0; k < GetSize(); ++k) delete (*this)[k];
}

RegionProperties* CRegionProperties::GetRegion(int i) {
    Require(i >= 0 && i < GetSize(), "index out of range");
    RegionProperties* r = (*this)[i];
    Require(r != nullptr, "Null pointer");
    return r;
}

void CRegionProperties::Area(const Array2dT<unsigned char>& image, const unsigned char*, RegionProperties& r) {
    if (r.computed[rpArea]) return;
    r.area = RegionImageSum(image) / foreground;
    r.computed[rpArea] = 1;
}

// The region image is its scan box, whose every side holds a pixel of the region: the
// box of the foreground is the scan box itself.
void CRegionProperties::BoundingBox(const Array2dT<unsigned char>&, const unsigned char*, RegionProperties& r) {
    if (r.computed[rpBoundingBox]) return;
    r.boxX = r.scanX0;
    r.boxY = r.scanY0;
    r.boxWidth = r.scanWidth;
    r.boxHeight = r.scanHeight;
    r.computed[rpBoundingBox] = 1;
}

void CRegionProperties::MomentGroup(const Array2dT<unsigned char>& image, const unsigned char* request,
                                    RegionProperties& r) {
    if (r.computed[rpMomentGroup]) return;
    Area(image, request, r);
    const double A = r.area;
    CMoments<unsigned char> moments;
    moments.ComputeMoments(image);
    const double fg = foreground;
    // The moments weigh each pixel by its value.
    const double m01 = moments.GetSpatialMoment(0, 1) / fg;
    const double m10 = moments.GetSpatialMoment(1, 0) / fg;
    r.centroidY = m01 / A + r.scanY0;
    r.centroidX = m10 / A + r.scanX0;
    r.computed[rpCentroid] = 1;

    const double mu02 = moments.GetCentralMoment(0, 2) / fg;
    const double mu20 = moments.GetCentralMoment(2, 0) / fg;
    const double mu11 = moments.GetCentralMoment(1, 1) / fg;
    const double vy = mu02 / A + 0.08333333333333333;
    const double vx = mu20 / A + 0.08333333333333333;
    const double cxy = mu11 / (0 - A);
    const double common = std::sqrt((vy - vx) * (vy - vx) + 4 * cxy * cxy);
    r.majorAxisLength = 2.8284271247461903 * std::sqrt(vy + vx + common);
    r.minorAxisLength = 2.8284271247461903 * std::sqrt(vy + vx - common);
    const double halfMajor = 0.5 * r.majorAxisLength, halfMinor = 0.5 * r.minorAxisLength;
    r.eccentricity = 2 * std::sqrt(halfMajor * halfMajor - halfMinor * halfMinor) / r.majorAxisLength;
    double num, den;
    if (vx > vy) {
        num = vx - vy + common;
        den = 2 * cxy;
    } else {
        num = 2 * cxy;
        den = vy - vx + common;
    }
    r.orientation = (num == 0 && den == 0) ? 0 : std::atan2(num, den) * 57.29577951308232;
    r.computed[rpMajorAxisLength] = r.computed[rpMinorAxisLength] = 1;
    r.computed[rpEccentricity] = r.computed[rpOrientation] = 1;
    r.computed[rpMomentGroup] = 1;
}

void CRegionProperties::PixelLists(const Array2dT<unsigned char>& image, const unsigned char*, RegionProperties& r) {
    if (r.computed[rpPixelLists]) return;
    CDynamicVector2<int> xs(64), ys(64);
    const int n = FindValueSubs(image, foreground, xs, ys);
    r.pixelX.resize(n);
    r.pixelY.resize(n);
    for (int j = 0; j < n; ++j) {
        r.pixelX[j] = xs[j] + r.scanX0;
        r.pixelY[j] = ys[j] + r.scanY0;
    }
    r.computed[rpPixelLists] = 1;
}

// The hull of the midpoints of the region's outer pixel edges.
void CRegionProperties::Hull(const Array2dT<unsigned char>& image, const unsigned char* request,
                             RegionProperties& r) {
    if (r.computed[rpConvexHull]) return;
    PixelLists(image, request, r);
    const int w = image.GetWidth(), h = image.GetHeight();
    // The first and last pixel of every row of the region image (the pixel lists run
    // row by row): a pixel with region pixels on both sides in its row has all four
    // edge midpoints on segments between theirs, so these outer pixels give the hull
    // of all the region's edge midpoints, as the perimeter pixels would.
    const int n = static_cast<int>(r.pixelX.size());
    std::vector<int> px, py;
    px.reserve(2 * static_cast<std::size_t>(h));
    py.reserve(2 * static_cast<std::size_t>(h));
    for (int j = 0; j < n;) {
        int e = j;
        while (e + 1 < n && r.pixelY[e + 1] == r.pixelY[j]) ++e;
        px.push_back(static_cast<int>(r.pixelX[j]) - r.scanX0);
        py.push_back(static_cast<int>(r.pixelY[j]) - r.scanY0);
        if (e != j) {
            px.push_back(static_cast<int>(r.pixelX[e]) - r.scanX0);
            py.push_back(static_cast<int>(r.pixelY[e]) - r.scanY0);
        }
        j = e + 1;
    }
    const int np = static_cast<int>(px.size());

    // Their edge midpoints on the half-pixel grid (2x + 1, 2y), (2x, 2y + 1),
    // (2x + 2, 2y + 1), (2x + 1, 2y + 2), each once, row by row (grid y, then x).
    const long long gridWidth = 2LL * w + 1;
    std::vector<long long> keys;
    keys.reserve(4 * static_cast<std::size_t>(np));
    for (int j = 0; j < np; ++j) {
        const long long gx = 2LL * px[j], gy = 2LL * py[j];
        keys.push_back(gy * gridWidth + gx + 1);
        keys.push_back((gy + 1) * gridWidth + gx);
        keys.push_back((gy + 1) * gridWidth + gx + 2);
        keys.push_back((gy + 2) * gridWidth + gx + 1);
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    const int m = static_cast<int>(keys.size());
    std::vector<double> X(m), Y(m);
    for (int j = 0; j < m; ++j) {
        X[j] = static_cast<double>(keys[j] % gridWidth) * 0.5 - 0.5;
        Y[j] = static_cast<double>(keys[j] / gridWidth) * 0.5 - 0.5;
    }
    // Row order: the order the chain takes for pixel-edge points (as ConvexHullSorted).
    std::vector<double> hx(m + 1), hy(m + 1);
    std::vector<int> positions(m + 1);
    const int k = ChainHull(X.data(), Y.data(), m, hx.data(), hy.data(), positions.data());
    r.hullX.resize(k);
    r.hullY.resize(k);
    // Stored in reverse order.
    for (int i = 0; i < k; ++i) {
        const int p = positions[k - 1 - i];
        r.hullX[i] = r.scanX0 + X[p];
        r.hullY[i] = r.scanY0 + Y[p];
    }
    if (k > 0) {
        r.hullX[k - 1] = r.hullX[0];
        r.hullY[k - 1] = r.hullY[0];
    }
    r.computed[rpConvexHull] = 1;
}

void CRegionProperties::ConvexImage(const Array2dT<unsigned char>& image, const unsigned char* request,
                                    RegionProperties& r) {
    if (r.computed[rpConvexImage] && r.computed[rpConvexArea]) return;
    Hull(image, request, r);
    // The hull as a closed polygon over the box, 1-based: columns from y, rows from x.
    const int k = static_cast<int>(r.hullX.size());
    VectorNT<double> columns(k), rows(k);
    for (int i = 0; i < k; ++i) {
        columns.GetData()[i] = r.hullY[i] + (1 - r.scanY0);
        rows.GetData()[i] = r.hullX[i] + (1 - r.scanX0);
    }
    VectorNT<int> xe, ye;
    GetPolygonEdges(columns, rows, xe, ye, 5);
    // The mask in column order is the box image itself (width = box rows).
    auto convex = std::make_unique<Array2dT<unsigned char>>(Size2d<int>(image.GetWidth(), image.GetHeight()), C1);
    EdgesToMask(xe, ye, *convex);
    r.convexArea = RegionImageSum(*convex) / foreground;
    r.convexImage = std::move(convex);
    r.computed[rpConvexArea] = 1;
    r.computed[rpConvexImage] = 1;
}

// The eight outermost points of the region on its pixel edges.
void CRegionProperties::Extrema(const Array2dT<unsigned char>& image, const unsigned char* request,
                                RegionProperties& r) {
    if (r.computed[rpExtrema]) return;
    BoundingBox(image, request, r);
    PixelLists(image, request, r);
    const int xl = r.boxX, xh = r.boxX + r.boxWidth - 1, yl = r.boxY, yh = r.boxY + r.boxHeight - 1;
    const int n = static_cast<int>(r.pixelX.size());
    const double* px = r.pixelX.data();
    const double* py = r.pixelY.data();
    double yTopMin = 0, yTopMax = 0, yBotMin = 0, yBotMax = 0;
    double xLeftMin = 0, xLeftMax = 0, xRightMin = 0, xRightMax = 0;
    bool top = false, bot = false, left = false, right = false;
    auto extend = [](bool& seen, double& lo, double& hi, double v) {
        if (!seen) {
            lo = hi = v;
            seen = true;
        } else {
            if (v < lo) lo = v;
            if (v > hi) hi = v;
        }
    };
    for (int j = 0; j < n; ++j) {
        if (px[j] == xl) extend(top, yTopMin, yTopMax, py[j]);
        if (px[j] == xh) extend(bot, yBotMin, yBotMax, py[j]);
        if (py[j] == yl) extend(left, xLeftMin, xLeftMax, px[j]);
        if (py[j] == yh) extend(right, xRightMin, xRightMax, px[j]);
    }
    const double ys[8] = {yTopMin - 0.5, yTopMax + 0.5, yh + 0.5, yh + 0.5,
                          yBotMax + 0.5, yBotMin - 0.5, yl - 0.5, yl - 0.5};
    const double xs[8] = {xl - 0.5, xl - 0.5, xRightMin - 0.5, xRightMax + 0.5,
                          xh + 0.5, xh + 0.5, xLeftMax + 0.5, xLeftMin - 0.5};
    for (int k = 0; k < 8; ++k) {
        r.extrema[k] = ys[k];
        r.extrema[8 + k] = xs[k];
    }
    r.computed[rpExtrema] = 1;
}

// The region with its holes (background not joined to the outside by 4-connected
// background) filled.
void CRegionProperties::FilledImage(const Array2dT<unsigned char>& image, const unsigned char*,
                                    RegionProperties& r) {
    if (r.computed[rpFilledImage]) return;
    if (RegionRowsAreRuns(image)) {
        // Every background pixel reaches the box's side along its row: no holes, and
        // the record shares the region image.
        r.filledImage = std::make_unique<Array2dT<unsigned char>>(image);
    } else {
        auto filled = std::make_unique<Array2dT<unsigned char>>();
        RegionCopyImage(image, *filled);
        FillHoles2d(*filled, foreground, 4);
        r.filledImage = std::move(filled);
    }
    r.computed[rpFilledImage] = 1;
}

// The length of the outer boundary of every piece of the region.
void CRegionProperties::Perimeter(const Array2dT<unsigned char>& image, const unsigned char*, RegionProperties& r) {
    if (r.computed[rpPerimeter]) return;
    CDynamicPointerVector2<Array2dT<int>> boundaries;
    FindBoundaries(image, boundaries, false, connectivity, foreground);
    double perimeter = 0;
    for (int b = 0; b < boundaries.GetSize(); ++b) {
        const Array2dT<int>& points = *boundaries[b];
        const int n = points.GetWidth();
        const int* xs = points.GetRowData(0);
        const int* ys = points.GetRowData(1);
        for (int j = 0; j + 1 < n; ++j) {
            const int dx = xs[j + 1] - xs[j], dy = ys[j + 1] - ys[j];
            perimeter += std::sqrt(static_cast<float>(dx * dx) + static_cast<float>(dy * dy));
        }
    }
    r.perimeter = perimeter;
    r.computed[rpPerimeter] = 1;
}

void CRegionProperties::Dispatch(const Array2dT<unsigned char>& image, const unsigned char* q, RegionProperties& r) {
    if (q[rpArea]) Area(image, q, r);
    if (q[rpBoundingBox] || q[rpSubarrayIdx]) {
        BoundingBox(image, q, r);
        r.computed[rpSubarrayIdx] = 1;
    }
    if (q[rpCentroid] || q[rpMajorAxisLength] || q[rpMinorAxisLength] || q[rpEccentricity] || q[rpOrientation] ||
        q[rpMomentGroup])
        MomentGroup(image, q, r);
    if (q[rpConvexHull]) Hull(image, q, r);
    if (q[rpConvexImage] || q[rpConvexArea]) ConvexImage(image, q, r);
    if (q[rpEquivDiameter] && !r.computed[rpEquivDiameter]) {
        Area(image, q, r);
        r.equivDiameter = 2 * std::sqrt(r.area * 0.3183098861837907);
        r.computed[rpEquivDiameter] = 1;
    }
    if (q[rpEulerNumber] && !r.computed[rpEulerNumber]) {
        r.eulerNumber = BwEuler(image, connectivity);
        r.computed[rpEulerNumber] = 1;
    }
    if (q[rpExtent] && !r.computed[rpExtent]) {
        Area(image, q, r);
        BoundingBox(image, q, r);
        r.extent = r.area / (static_cast<double>(r.boxWidth) * r.boxHeight);
        r.computed[rpExtent] = 1;
    }
    if (q[rpExtrema]) Extrema(image, q, r);
    if (q[rpFilledArea] && !r.computed[rpFilledArea]) {
        FilledImage(image, q, r);
        r.filledArea = RegionImageSum(*r.filledImage) / foreground;
        r.computed[rpFilledArea] = 1;
    }
    if (q[rpFilledImage]) FilledImage(image, q, r);
    if (q[rpImage] && !r.computed[rpImage]) {
        // The region image is not written after it is made: the record shares it.
        r.image = std::make_unique<Array2dT<unsigned char>>(image);
        r.computed[rpImage] = 1;
    }
    if (q[rpPerimeter]) Perimeter(image, q, r);
    if (q[rpPixelIdxList] || q[rpPixelList]) {
        PixelLists(image, q, r);
        r.computed[rpPixelIdxList] = r.computed[rpPixelList] = 1;
    }
    if (q[rpSolidity] && !r.computed[rpSolidity]) {
        Area(image, q, r);
        if (!r.computed[rpConvexArea]) ConvexImage(image, q, r);
        r.solidity = r.area / r.convexArea;
        r.computed[rpSolidity] = 1;
    }
}
