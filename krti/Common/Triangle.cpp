// Triangle search, triangle affine maps, chain collinearity and flipped triangles.
// Near-zero tests use the single-precision epsilon as an absolute threshold.
#include "Common/Triangle.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Exception.h"

namespace {

constexpr double kEpsilon = 1.1920928955078125e-07;  // 2^-23

// Elements readable from an array's data pointer: its length, but never past the
// end of its buffer (a view's data pointer may start inside the buffer).
int Count(const ArrayNT<double>& a) {
    const double* data = a.GetData();
    if (data == nullptr || a.memBase == nullptr || a.pixelSize <= 0) return 0;
    const std::int64_t skipped = (reinterpret_cast<const unsigned char*>(data) - a.memBase) / a.pixelSize;
    const std::int64_t rest = static_cast<std::int64_t>(a.length) - skipped;
    return static_cast<int>(std::max<std::int64_t>(0, std::min<std::int64_t>(rest, a.GetLength())));
}

// The vertex-index table (or neighbour table) of a triangulation: 3 rows, one
// column per triangle.
struct Table {
    const int* row[3];
    int count;
    explicit Table(const Array2dT<int>& t) : count(t.roiWidth) {
        Require(t.roiHeight >= 3 || t.roiWidth == 0, "Sizes mismatch");
        for (int k = 0; k < 3; ++k) row[k] = count > 0 ? t.GetRowData(k) : nullptr;
    }
};

// The three vertex indices of triangle t, each checked against the vertex count.
void Vertices(const Table& tri, int t, int vertices, int i[3]) {
    for (int k = 0; k < 3; ++k) {
        i[k] = tri.row[k][t];
        Require(i[k] >= 0 && i[k] < vertices, "index is out of range");
    }
}

// The six coefficients from the three source and target points (no check of out's
// size: both callers have room for six).
void AffineCoeffs(const double p[3], const double q[3], const double x[3], const double y[3], double* out) {
    const double dx1 = x[1] - x[0], dx2 = x[2] - x[0];
    const double dy1 = y[1] - y[0], dy2 = y[2] - y[0];
    const double D = dx1 * dy2 - dy1 * dx2;
    // A NaN determinant passes: the coefficients then come out NaN.
    Require(!(std::fabs(D) < kEpsilon), "Input points cannot be colinear");
    const double dp1 = p[1] - p[0], dp2 = p[2] - p[0];
    const double dq1 = q[1] - q[0], dq2 = q[2] - q[0];
    const double k1 = y[0] * dx2 - x[0] * dy2;
    const double k2 = x[0] * dy1 - y[0] * dx1;
    out[0] = (dy2 * dp1 - dy1 * dp2) / D;
    out[1] = (dx1 * dp2 - dx2 * dp1) / D;
    out[2] = p[0] + dp1 * k1 / D + dp2 * k2 / D;
    out[3] = (dy2 * dq1 - dy1 * dq2) / D;
    out[4] = (dx1 * dq2 - dx2 * dq1) / D;
    out[5] = q[0] + dq1 * k1 / D + dq2 * k2 / D;
}

// Minus twice the signed area of the triangle (i0, i1, i2) of a placement.
double Orientation(const double* x, const double* y, const int i[3]) {
    return (x[i[1]] - x[i[0]]) * (y[i[0]] + y[i[1]]) + (x[i[2]] - x[i[1]]) * (y[i[1]] + y[i[2]]) +
           (x[i[0]] - x[i[2]]) * (y[i[0]] + y[i[2]]);
}

}  // namespace

int FindTriangle(const double& px, const double& py, const ArrayNT<double>& X, const ArrayNT<double>& Y,
                 const Array2dT<int>& T, const Array2dT<int>& N, int start) {
    return CTriangleWalk(X, Y, T, N).Find(px, py, start);
}

CTriangleWalk::CTriangleWalk(const ArrayNT<double>& X, const ArrayNT<double>& Y, const Array2dT<int>& T,
                             const Array2dT<int>& N) {
    const Table t(T);
    const Table n(N);
    for (int k = 0; k < 3; ++k) {
        tri[k] = t.row[k];
        next[k] = n.row[k];
    }
    count = t.count;
    nextCount = n.count;
    vertices = std::min(Count(X), Count(Y));
    xs = X.GetData();
    ys = Y.GetData();
}

int CTriangleWalk::Find(double px, double py, int start) const {
    if (count == 0) return -1;
    Require(nextCount >= count, "Sizes mismatch");
    Require(start >= 0 && start < count, "index is out of range");
    // A NaN point lies in no triangle (every test would send it across edge P1-P2).
    if (std::isnan(px) || std::isnan(py)) return -1;
    int t = start;
    // The walk is deterministic: once it has made as many moves as there are
    // triangles it has entered some triangle twice and would go round for ever.
    for (int moves = 0;; ) {
        int i[3];
        for (int k = 0; k < 3; ++k) {
            i[k] = tri[k][t];
            Require(i[k] >= 0 && i[k] < vertices, "index is out of range");
        }
        const double x0 = xs[i[0]], y0 = ys[i[0]];
        const double x1 = xs[i[1]], y1 = ys[i[1]];
        const double x2 = xs[i[2]], y2 = ys[i[2]];
        // A product below zero, or NaN, puts the point beyond the edge.
        int across;
        double s = (py - y1) * (x2 - x1) - (px - x1) * (y2 - y1);
        double r = (y0 - y1) * (x2 - x1) - (x0 - x1) * (y2 - y1);
        if (!(s * r >= 0)) {
            across = 1;
        } else {
            s = (py - y0) * (x2 - x0) - (px - x0) * (y2 - y0);
            r = (y1 - y0) * (x2 - x0) - (x1 - x0) * (y2 - y0);
            if (!(s * r >= 0)) {
                across = 2;
            } else {
                s = (py - y0) * (x1 - x0) - (px - x0) * (y1 - y0);
                r = (y2 - y0) * (x1 - x0) - (x2 - x0) * (y1 - y0);
                if (!(s * r >= 0))
                    across = 0;
                else
                    return t;
            }
        }
        const int n = next[across][t];
        if (n < 0) return -1;
        Require(n < count, "index is out of range");
        if (++moves >= count) return -1;
        t = n;
    }
}

void TriangleAffineCoeffs(const double p[3], const double q[3], const double x[3], const double y[3],
                          double out[6]) {
    AffineCoeffs(p, q, x, y, out);
}

void TriangleAffineCoeffs(const Array2dT<double>& target, const Array2dT<double>& source, Array2dT<double>& out) {
    Require(out.isContinuousRowsMemory(), "Output must be a continuous memory region");
    Require(static_cast<std::int64_t>(out.roiWidth) * out.roiHeight >= 6, "Sizes mismatch");
    Require(target.roiWidth >= 3 && target.roiHeight >= 2 && source.roiWidth >= 3 && source.roiHeight >= 2,
          "Sizes mismatch");
    AffineCoeffs(target.GetRowData(0), target.GetRowData(1), source.GetRowData(0), source.GetRowData(1),
                 out.GetData());
}

bool IsCollinearWithChain(const CVector2<double>& xs, const CVector2<double>& ys, const double& px,
                          const double& py) {
    const int n = xs.GetSize();
    Require(ys.GetSize() == n, "sizes mismatch");
    const double* x = xs.GetData();
    const double* y = ys.GetData();
    for (int i = 0; i + 1 < n; ++i) {
        const double w = (x[i + 1] - x[i]) * (py - y[i]) - (y[i + 1] - y[i]) * (px - x[i]);
        if (std::fabs(w) < kEpsilon) return true;
    }
    return false;
}

void FindFlippedTriangles(const ArrayNT<double>& ax, const ArrayNT<double>& ay, const ArrayNT<double>& bx,
                          const ArrayNT<double>& by, const Array2dT<int>& T, CVector2<bool>& flags) {
    const Table tri(T);
    Require(flags.GetSize() >= tri.count, "Sizes mismatch");
    const int vertices = std::min(std::min(Count(ax), Count(ay)), std::min(Count(bx), Count(by)));
    bool* out = flags.GetData();
    for (int t = 0; t < tri.count; ++t) {
        int i[3];
        Vertices(tri, t, vertices, i);
        const double sa = Orientation(ax.GetData(), ay.GetData(), i);
        const double sb = Orientation(bx.GetData(), by.GetData(), i);
        out[t] = sa * sb < 0;
    }
}
