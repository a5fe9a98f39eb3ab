// Coordinate grids, outer products and the axis-to-pixel mapping.
#include "Common/MeshGrid.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "Exception.h"
#include "NIPPI/NIppiCopy.h"
#include "NIPPI/NIppiSet.h"
#include "ipp.h"

namespace {

// Number of values of start:step:stop computed in T: floor((stop - start) / step) + 1,
// or 0 when that is not a count an array can have (NaN, infinite, below 1, 2^31 or
// more).
template <class T>
int RangeCount(T start, T step, T stop) {
    const T q = (stop - start) / step;
    if (!std::isfinite(q)) return 0;
    // For 0:0.25:1 the quotient is 4 and the count 5, as both ends belong to the range.
    const T count = std::floor(q) + T(1);
    // The upper bound is 2^31 because float holds it exactly, unlike 2^31 - 1; whatever stays
    // below it fits the int cast.
    if (!(count >= T(1)) || count >= T(2147483648.0)) return 0;
    return static_cast<int>(count);
}

// One-row view of row r of an array's region, n elements wide.
template <class T>
void RowView(const Array2dT<T>& array, int r, int n, Array2dT<T>& view) {
    array.GetRoiView(Roi2d<int>(0, r, n, 1), view);
}

}  // namespace

// The box includes lo and excludes hi. Each point is a column of the result and each coordinate a
// row: lo {0, 5} and hi {2, 7} give (0,5), (1,5), (0,6), (1,6).
void GridPoints(const CVector2<int>& lo, const CVector2<int>& hi, ArrayNT<double>& points) {
    Require(lo.GetSize() == hi.GetSize(), "Sizes mismatch");
    const int d = lo.GetSize();
    // The point count in 64 bits: a 32-bit product wraps for large boxes and would
    // make an array too small for the walk below.
    std::int64_t count = d > 0 ? 1 : 0;
    for (int i = 0; i < d && count > 0; ++i) {
        const std::int64_t extent = static_cast<std::int64_t>(hi[i]) - lo[i];
        count = extent > 0 ? count * extent : 0;
        // Checking after every factor keeps the next product within 64 bits: a count below 2^31
        // times an extent below 2^32 stays under 2^63.
        Require(count <= INT_MAX, "Grid has too many points");
    }
    // The array stores d values per point, so the element total must fit an int as well.
    Require(count * d <= INT_MAX, "Grid has too many points");

    points.Init(Size2d<int>(0, 0), C1);
    if (d == 0) return;
    const int p = static_cast<int>(count);
    points.Init(Size2d<int>(p, d), C1);
    if (p == 0) return;

    CVector2<double*> rows(d);
    CVector2<int> point(d);
    for (int i = 0; i < d; ++i) {
        rows[i] = points.GetRowData(i);
        point[i] = lo[i];
    }
    for (int k = 0; k < p; ++k) {
        for (int i = 0; i < d; ++i) rows[i][k] = static_cast<double>(point[i]);
        // Odometer step, first coordinate fastest.
        for (int i = 0; i < d; ++i) {
            // A coordinate that reaches hi returns to lo and carries into the next one; the break
            // stops the carry. After the last point all of them wrap back to lo, where the outer
            // loop ends.
            if (++point[i] < hi[i]) break;
            point[i] = lo[i];
        }
    }
}

// The destinations must already have the grid's size, x along the width and y along the height.
// Every row of X repeats x, and row r of Y holds y[r] throughout. When either axis is empty, empty
// destinations of a different shape are accepted too.
template <class T>
void MeshGrid(const VectorNT<T>& x, const VectorNT<T>& y, Array2dT<T>& X, Array2dT<T>& Y) {
    const int n = x.GetLength();
    const int m = y.GetLength();
    const bool none = static_cast<std::int64_t>(n) * m == 0;
    Require((X.roiWidth == n && X.roiHeight == m) || (X.roiWidth * X.roiHeight == 0 && none), "Sizes mismatch");
    Require((Y.roiWidth == n && Y.roiHeight == m) || (Y.roiWidth * Y.roiHeight == 0 && none), "Sizes mismatch");

    Array2dT<T> row;
    for (int r = 0; r < m; ++r) {
        RowView(X, r, n, row);
        Exception::VerifyIPP(ippiCopy(x, row), __FILE__, __LINE__);
    }
    const T* yv = y.GetData();
    for (int r = 0; r < m; ++r) {
        RowView(Y, r, n, row);
        Exception::VerifyIPP(ippiSet(row, yv[r]), __FILE__, __LINE__);
    }
}

template <class T>
void MeshGrid(T xStart, T xStep, T xStop, T yStart, T yStep, T yStop, ArrayNT<T>& X, ArrayNT<T>& Y) {
    // Written as negated equalities, so a NaN step passes here; RangeCount then returns 0 and both
    // outputs end up empty.
    Require(!(xStep == T(0)) && !(yStep == T(0)), "Step must be different from 0");
    const int nx = RangeCount(xStart, xStep, xStop);
    const int ny = RangeCount(yStart, yStep, yStop);
    // A step pointing away from the stop value also lands here: 0:1:-1 has quotient -1 and count
    // 0.
    if (nx == 0 || ny == 0) {
        X.Init(Size2d<int>(0, 0), C1);
        Y.Init(Size2d<int>(0, 0), C1);
        return;
    }
    X.Init(Size2d<int>(nx, ny), C1);
    Y.Init(Size2d<int>(nx, ny), C1);

    // Values by repeated addition, as the callers' ranges are defined.
    T* first = X.GetData();
    // Rounding builds up along the additions, so a late value can differ slightly from xStart + j
    // * xStep. Row 0 is computed once and copied, which keeps the rows of X identical.
    T v = xStart;
    for (int j = 0; j < nx; ++j) {
        first[j] = v;
        v += xStep;
    }
    Array2dT<T> gx, gy, row0, row;
    gx = X;
    gy = Y;
    RowView(gx, 0, nx, row0);
    for (int r = 1; r < ny; ++r) {
        RowView(gx, r, nx, row);
        Exception::VerifyIPP(ippiCopy(row0, row), __FILE__, __LINE__);
    }
    T w = yStart;
    for (int r = 0; r < ny; ++r) {
        RowView(gy, r, nx, row);
        Exception::VerifyIPP(ippiSet(row, w), __FILE__, __LINE__);
        w += yStep;
    }
}

template void MeshGrid<double>(const VectorNT<double>&, const VectorNT<double>&, Array2dT<double>&,
                               Array2dT<double>&);
template void MeshGrid<float>(const VectorNT<float>&, const VectorNT<float>&, Array2dT<float>&, Array2dT<float>&);
template void MeshGrid<double>(double, double, double, double, double, double, ArrayNT<double>&,
                               ArrayNT<double>&);
template void MeshGrid<float>(float, float, float, float, float, float, ArrayNT<float>&, ArrayNT<float>&);

// Row i of M is x scaled by y[i]: x = {1, 2} and y = {3, 4} give the rows {3, 6} and {4, 8}.
void OuterProduct(const VectorNT<float>& x, const VectorNT<float>& y, ArrayNT<float>& M) {
    const int a = x.GetLength();
    const int b = y.GetLength();
    Require(M.roiWidth == a && M.roiHeight == b, "Sizes mismatch");
    if (a == 0) return;
    const float* xv = x.GetData();
    const float* yv = y.GetData();
    for (int i = 0; i < b; ++i) ippsMulC_32f(xv, yv[i], M.GetRowData(i), a);
}

// Maps first to 1 and last to n linearly, in place. With n = 5, first = 10 and last = 20 the scale
// is 0.4, so 15 becomes 3. Coinciding ends use scale 1 instead of dividing by 0, which leaves a
// pure shift.
void Axes2Pix(const int& n, const double& first, const double& last, VectorNT<double>& values) {
    const double d = last - first;
    const double s = d != 0.0 ? (static_cast<double>(n) - 1.0) / d : 1.0;
    // Here the mapping is the identity, so the values are left untouched.
    if (s == 1.0 && first == 1.0) return;
    double* v = values.GetData();
    const int count = values.GetLength();
    for (int i = 0; i < count; ++i) v[i] = (v[i] - first) * s + 1.0;
}
