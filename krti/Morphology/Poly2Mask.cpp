// The polygon rasteriser: closing, outline tracing on the sub-pixel grid, edge events,
// their marks on pixel-centre columns and the parity fill (see Poly2Mask.h).
#include "Morphology/Poly2Mask.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Common/Transpose.h"
#include "Exception.h"
#include "Morphology/DigitizeLine.h"

namespace {

// Grid coordinates stay within +-2^30, so differences of two of them fit an int, and
// the traced outline within 2^27 points (each point costs two ints twice over).
constexpr double kPolygonGridLimit = 1073741824.0;
constexpr std::int64_t kPolygonPointLimit = std::int64_t(1) << 27;

// A point list that can be emptied while keeping its storage.
class PolygonPointList : public CDynamicVector2<int> {
public:
    explicit PolygonPointList(int capacity) : CDynamicVector2<int>(capacity) {}
    void Clear() { usedSize = 0; }
};

// Grid coordinates C(v * scale + o): o = float(1 + float(1e-6) - scale / 2), so that
// coordinates exactly halfway between grid points round upwards; the sum is rounded
// to the nearest integer, ties to even.
void PolygonToGrid(const VectorNT<double>& v, int scale, std::vector<int>& grid) {
    const double offset = static_cast<double>(static_cast<float>(1.0000009999999975 - scale / 2.0));
    const int n = v.GetLength();
    const double* values = v.GetData();
    grid.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        double t = values[i] * scale;
        t += offset;
        const double r = std::nearbyint(t);
        Require(std::fabs(r) <= kPolygonGridLimit, "Polygon coordinates are too large");
        grid[static_cast<size_t>(i)] = static_cast<int>(r);
    }
}

}  // namespace

void ClosePolygon(VectorNT<double>& x, VectorNT<double>& y) {
    const int n = x.GetLength();
    double* px = x.GetData();
    double* py = y.GetData();
    const double tolerance = 1.1920928955078125e-07;
    if (std::fabs(px[0] - px[n - 1]) <= tolerance && std::fabs(py[0] - py[n - 1]) <= tolerance) {
        px[n - 1] = px[0];
        py[n - 1] = py[0];
        return;
    }
    VectorNT<double> cx(n + 1), cy(n + 1);
    std::memcpy(cx.GetData(), px, sizeof(double) * static_cast<size_t>(n));
    std::memcpy(cy.GetData(), py, sizeof(double) * static_cast<size_t>(n));
    cx.GetData()[n] = px[0];
    cy.GetData()[n] = py[0];
    x = cx;
    y = cy;
}

void GetLinePoints(int x1, int x2, int y1, int y2, CDynamicVector2<int>& xs, CDynamicVector2<int>& ys) {
    DigitizeLine(x1, x2, y1, y2, xs, ys);
}

void GetPolygonEdges(const VectorNT<double>& x, const VectorNT<double>& y, VectorNT<int>& xe, VectorNT<int>& ye,
                     int scale) {
    const int n = x.GetLength();
    const double* px = x.GetData();
    const double* py = y.GetData();
    Require(n >= 1 && px[0] == px[n - 1] && py[0] == py[n - 1], "the last vertex must be equal to the first one");

    std::vector<int> gx, gy;
    PolygonToGrid(x, scale, gx);
    PolygonToGrid(y, scale, gy);

    // Every side adds max(|dx|, |dy|) + 1 points to the outline, and one event per
    // step of its grid column: |dx|, since neighbouring points differ by at most one
    // column and a side runs one way.
    std::int64_t points = 0, events = 0;
    for (int k = 0; k + 1 < n; ++k) {
        const std::int64_t dx = std::llabs(static_cast<std::int64_t>(gx[k + 1]) - gx[k]);
        const std::int64_t dy = std::llabs(static_cast<std::int64_t>(gy[k + 1]) - gy[k]);
        points += (dx > dy ? dx : dy) + 1;
        events += dx;
    }
    Require(points <= kPolygonPointLimit, "Polygon coordinates are too large");

    // Consecutive sides share their vertex, so the step from one side's last point to
    // the next side's first point keeps its column and makes no event: the events of
    // the outline are those of its sides taken one by one.
    xe.Init(static_cast<int>(events));
    ye.Init(static_cast<int>(events));
    int* ex = xe.GetData();
    int* ey = ye.GetData();
    int e = 0;
    PolygonPointList sx(1024), sy(1024);
    for (int k = 0; k + 1 < n; ++k) {
        sx.Clear();
        sy.Clear();
        GetLinePoints(gx[k], gx[k + 1], gy[k], gy[k + 1], sx, sy);
        const int m = sx.GetSize();
        const int* qx = sx.GetData();
        const int* qy = sy.GetData();
        for (int i = 0; i + 1 < m; ++i) {
            if (qx[i + 1] == qx[i]) continue;
            Require(e < events, "Sizes mismatch");
            ex[e] = qx[i + 1] > qx[i] ? qx[i] : qx[i] - 1;
            ey[e] = qy[i + 1] < qy[i] ? qy[i + 1] : qy[i];
            ++e;
        }
    }
    Require(e == events, "Sizes mismatch");
}

void MarkEdges(const VectorNT<int>& xe, const VectorNT<int>& ye, Array2dT<unsigned char>& edges, int scale) {
    const int width = edges.GetWidth();
    const int height = edges.GetHeight();
    for (int row = 0; row < height; ++row) std::memset(edges.GetRowData(row), 0, static_cast<size_t>(width));
    const double h = (scale - 1) * 0.5;
    const double onCentre = 9.999999974752427e-07;
    const int count = xe.GetLength();
    const int* px = xe.GetData();
    const int* py = ye.GetData();
    for (int i = 0; i < count; ++i) {
        const double u = (px[i] + h) / scale - 1;
        if (!(u - std::floor(u) < onCentre) || u < 0 || u > width - 1) continue;
        double v = std::ceil((py[i] + h) / scale) - 1;
        if (v > height - 1) continue;
        if (v < 0) v = 0;
        unsigned char& pixel = edges.GetRowData(static_cast<int>(v))[static_cast<int>(u)];
        pixel = static_cast<unsigned char>((pixel + 1) & 1);
    }
}

void FillByParity(Array2dT<unsigned char>& mask) {
    const int width = mask.GetWidth();
    const int height = mask.GetHeight();
    for (int row = 0; row < height; ++row) {
        unsigned char* line = mask.GetRowData(row);
        bool odd = false;
        int last = -1;
        int at = 0;
        while (at < width) {
            const void* hit = std::memchr(line + at, 1, static_cast<size_t>(width - at));
            if (hit == nullptr) break;
            const int mark = static_cast<int>(static_cast<const unsigned char*>(hit) - line);
            if (odd) {
                std::memset(line + last + 1, 1, static_cast<size_t>(mark - last - 1));
                line[mark] = 0;
            } else {
                last = mark;
            }
            odd = !odd;
            at = mark + 1;
        }
        if (odd) std::memset(line + last + 1, 1, static_cast<size_t>(width - last - 1));
    }
}

void EdgesToMask(const VectorNT<int>& xe, const VectorNT<int>& ye, Array2dT<unsigned char>& view) {
    const int rows = view.GetWidth();
    const int columns = view.GetHeight();
    if (rows == 0 || columns == 0) return;
    Array2dT<unsigned char> edges(Size2d<int>(columns, rows), C1);
    MarkEdges(xe, ye, edges, 5);
    Transpose(edges, view);
    FillByParity(view);
}

void PolygonToMask(VectorNT<double>& x, VectorNT<double>& y, Array2dT<unsigned char>& view) {
    ClosePolygon(x, y);
    VectorNT<int> xe, ye;
    GetPolygonEdges(x, y, xe, ye, 5);
    EdgesToMask(xe, ye, view);
}
