// Monotone-chain convex hull over points ordered by x, then y.
#include "RegionProperties/ConvexHull.h"

#include "Common/VectorOp.h"
#include "Exception.h"

namespace {

// (Q - P) x (R - P).
inline double Cross(double px, double py, double qx, double qy, double rx, double ry) {
    return (qx - px) * (ry - py) - (rx - px) * (qy - py);
}

}  // namespace

int ChainHull(const VectorNT<double>& X, const VectorNT<double>& Y, VectorNT<double>& HX, VectorNT<double>& HY,
              VectorNT<int>& HI) {
    const int n = X.GetLength();
    Require(Y.GetLength() == n && HX.GetLength() == n + 1 && HY.GetLength() == n + 1 && HI.GetLength() == n + 1,
           "sizes mismatch");
    return ChainHull(X.GetData(), Y.GetData(), n, HX.GetData(), HY.GetData(), HI.GetData());
}

int ChainHull(const double* x, const double* y, int n, double* hx, double* hy, int* hi) {
    if (n <= 0) return 0;
    int top = -1;
    auto push = [&](int i) {
        Require(top + 1 <= n, "Index out of range");
        ++top;
        hx[top] = x[i];
        hy[top] = y[i];
        hi[top] = i;
    };
    // Left turn H[top-1] -> H[top] -> P[k] (false for NaN).
    auto turnsLeft = [&](int k) { return Cross(hx[top - 1], hy[top - 1], hx[top], hy[top], x[k], y[k]) > 0; };
    // A NaN compares as different.
    auto differs = [](double a, double b) { return !(a == b); };

    int a = 1;
    while (a < n && !differs(x[a], x[0])) ++a;
    const int minmax = a - 1;
    if (a == n) {
        push(0);
        if (differs(y[n - 1], y[0])) push(n - 1);
        push(0);
        return top + 1;
    }
    int b = n - 2;
    while (b >= 0 && !differs(x[b], x[n - 1])) --b;
    const int maxmin = b + 1;

    // Lower chain from P0 to P[maxmin], points on or above its chord skipped.
    push(0);
    for (int k = minmax + 1; k <= maxmin; ++k) {
        if (k < maxmin && Cross(x[0], y[0], x[maxmin], y[maxmin], x[k], y[k]) >= 0) continue;
        while (top > 0 && !turnsLeft(k)) --top;
        push(k);
    }
    // Copies of an end point are left out, so no vertex appears twice.
    auto same = [&](int i, int j) { return x[i] == x[j] && y[i] == y[j]; };
    if (maxmin != n - 1 && !same(maxmin, n - 1)) push(n - 1);

    // Upper chain back from P[n-1] to P[minmax].
    const int bot = top;
    for (int i = maxmin - 1; i >= minmax; --i) {
        if (i > minmax && Cross(x[n - 1], y[n - 1], x[minmax], y[minmax], x[i], y[i]) >= 0) continue;
        const int k = (i == minmax && same(minmax, 0)) ? 0 : i;
        while (top > bot && !turnsLeft(k)) --top;
        push(k);
    }
    if (minmax != 0 && !same(minmax, 0)) push(0);
    return top + 1;
}

void ConvexHull(const VectorNT<double>& X, const VectorNT<double>& Y, VectorNT<int>& I) {
    const int n = X.GetLength();
    Require(Y.GetLength() == n, "sizes mismatch");

    // The sorter orders by its y first: x goes there, so the order is by x, then y.
    using Sorter = CSortXY<double>;
    CVector2<Sorter::CSortXYEntryInd> records(n);
    Require(n == 0 || records.GetData() != nullptr, "Memory allocation failed");
    const double* x = X.GetData();
    const double* y = Y.GetData();
    for (int k = 0; k < n; ++k) {
        records[k].x = y[k];
        records[k].y = x[k];
        records[k].index = k;
    }
    Sorter::Sort(records);

    VectorNT<double> xs(n), ys(n);
    VectorNT<int> order(n);
    for (int k = 0; k < n; ++k) {
        xs.GetData()[k] = records[k].y;
        ys.GetData()[k] = records[k].x;
        order.GetData()[k] = records[k].index;
    }
    VectorNT<double> hx(n + 1), hy(n + 1);
    VectorNT<int> hi(n + 1);
    const int h = ChainHull(xs, ys, hx, hy, hi);

    I.Init(h);
    for (int k = 0; k < h; ++k) I.GetData()[k] = order.GetData()[hi.GetData()[k]];
}

void ConvexHullSorted(const VectorNT<double>& X, const VectorNT<double>& Y, VectorNT<int>& I) {
    const int n = X.GetLength();
    Require(Y.GetLength() == n, "sizes mismatch");
    VectorNT<double> hx(n + 1), hy(n + 1);
    VectorNT<int> hi(n + 1);
    const int h = ChainHull(X, Y, hx, hy, hi);
    I.Init(h);
    for (int k = 0; k < h; ++k) I.GetData()[k] = hi.GetData()[k];
}
