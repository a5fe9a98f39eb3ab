#include "Common/TForm/PiecewiseAffineTForm.h"

#include <algorithm>
#include <limits>

#include "Common/Triangle.h"
#include "Exception.h"

CPiecewiseAffineTForm::CPiecewiseAffineTForm(const VectorNT<double>& x, const VectorNT<double>& y,
                                             const Array2dT<int>& t, const Array2dT<int>& n,
                                             const Array2dT<double>& a, bool forward)
    : controlX(x), controlY(y), triangles(t), neighbours(n), affineData(a), isForward(forward) {
    kind = tfPiecewise;
    ndimsIn = ndimsOut = 2;
    SetParameters();
}

namespace {
// Smallest and largest entry of an int table (none: INT_MAX and INT_MIN).
void PiecewiseTableRange(const Array2dT<int>& table, int& lo, int& hi) {
    lo = std::numeric_limits<int>::max();
    hi = std::numeric_limits<int>::min();
    for (int r = 0; r < table.roiHeight; ++r) {
        const int* row = table.GetRowData(r);
        for (int c = 0; c < table.roiWidth; ++c) {
            lo = std::min(lo, row[c]);
            hi = std::max(hi, row[c]);
        }
    }
}
}  // namespace

void CPiecewiseAffineTForm::SetParameters() const {
    const int V = controlX.GetLength();
    const int T = triangles.roiWidth;
    Require(controlY.GetLength() == V, "Sizes mismatch");
    int lo = 0, hi = 0;
    PiecewiseTableRange(triangles, lo, hi);
    Require(T * triangles.roiHeight == 0 || (lo >= 0 && hi < V), "Triangle list must match the number of vertices");
    const bool bothEmpty = T * triangles.roiHeight == 0 && neighbours.roiWidth * neighbours.roiHeight == 0;
    Require(bothEmpty || (neighbours.roiWidth == T && neighbours.roiHeight == triangles.roiHeight),
            "Sizes mismatch");
    Require(triangles.roiHeight == 3 || T == 0, "Wrong size");
    Require(affineData.roiWidth == 6 && affineData.roiHeight == T, "Wrong size");
    // A neighbour at or above T would lead the walk outside the table; negative
    // values are "no neighbour".
    PiecewiseTableRange(neighbours, lo, hi);
    Require(T == 0 || hi < T, "Triangle neighbours must match the number of triangles");
}

void CPiecewiseAffineTForm::Forward(const double* source, double* destination, int count) const {
    Require(isForward, "Function handler is empty");
    ApplyMatrix(source, destination, count, forwardData, 2, 2);
}

void CPiecewiseAffineTForm::Inverse(const double* source, double* destination, int count) const {
    Require(!isForward, "Function handler is empty");
    ApplyMatrix(source, destination, count, inverseData, 2, 2);
}

void CPiecewiseAffineTForm::CreateInverse(AutoPtr<CTForm>& result) const {
    result = HoldTForm(new CPiecewiseAffineTForm(controlX, controlY, triangles, neighbours, affineData, !isForward));
}

void CPiecewiseAffineTForm::ApplyMatrix(const double* source, double* destination, int count,
                                        const std::vector<double>&, int inDims, int outDims) const {
    Require(inDims == 2 && outDims == 2, "Sizes mismatch");
    if (count < 1) return;
    const size_t P = static_cast<size_t>(count);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const bool empty = triangles.roiWidth == 0;
    // Piece by piece over the pool. The walk of each point starts in the triangle of
    // the point before it, the first point of a piece in triangle 0: the pieces are
    // fixed, so a point on a shared edge gets the same triangle whatever the pool.
    if (empty) {
        for (size_t j = 0; j < 2 * P; ++j) destination[j] = nan;
        return;
    }
    const CTriangleWalk walk(controlX, controlY, triangles, neighbours);
    ForEachTFormPointBlock(count, [&](size_t first, size_t n) {
        int start = 0;
        for (size_t j = first; j < first + n; ++j) {
            const double p = source[j], q = source[P + j];
            const int t = walk.Find(p, q, start);
            if (t < 0) {
                destination[j] = nan;
                destination[P + j] = nan;
                continue;
            }
            const double* a = affineData.GetRowData(t);
            destination[j] = p * a[0] + q * a[1] + a[2];
            destination[P + j] = p * a[3] + q * a[4] + a[5];
            start = t;
        }
    });
}
