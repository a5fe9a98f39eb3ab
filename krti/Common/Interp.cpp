// One-dimensional interpolation: the uniform and non-uniform kernels, the
// shape-preserving cubic slopes and the fixed-grid cubic. Positions, range masks
// and cell indices are whole-vector IPP operations; the final loops touch each
// query point once. Every scan over the cells stops at the last cell, so neither
// unordered samples nor NaN can carry it past the vectors.
#include "Common/Interp.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "Common/IppVectorSort.h"
#include "Common/Spline.h"
#include "Common/VectorSort.h"
#include "Exception.h"
#include "NIPPEXT/NIppExt.h"
#include "NIPPI/NIppiArithC.h"
#include "NIPPI/NIppiCompare.h"
#include "NIPPI/NIppiConvert.h"
#include "NIPPI/NIppiLogic.h"
#include "Vector2.h"

namespace {

// Interpolates samples at query points by a linear, nearest, shape-preserving cubic or spline
// method. Interp1 checks the sizes and picks a kernel: the uniform one computes a query's cell by
// arithmetic, while the non-uniform one walks a cell index forward through ascending samples. Both
// mark out-of-range queries first and give them the extrapolation value, except for the spline,
// which is handed to CSpline whole. The cubic needs its secants and slopes computed before Hermite
// can evaluate a cell. Interp1CubicGrid is a separate route that works in buffers supplied by the
// caller. Broken preconditions and failed IPP calls are reported through Exception.
void Require(bool condition, const char* message) {
    if (!condition) Exception::Verify(false, message, __FILE__, __LINE__, 0);
}
void Check(IppStatus status) { Exception::VerifyIPP(status, __FILE__, __LINE__); }

// Steps that differ by no more than this (absolute) count as equal.
constexpr double kEqualSpacing = 1.1920928955078125e-07;  // 2^-23

template <class T>
T NaN() {
    return std::numeric_limits<T>::quiet_NaN();
}

// True when some element of v compares with value by op (flags: v's length).
template <class T>
bool Any(const VectorNT<T>& v, T value, IppCmpOp op, VectorNT<unsigned char>& flags) {
    // The comparison writes 255 for a hit and 0 otherwise, so a single 255 in flags answers the
    // question. The contents of flags are overwritten on every call.
    Check(ippiCompareC(v, flags, value, op));
    return FindValue(flags, 255);
}

// out[i] = 255 where q[i] < lo or q[i] > hi; NaN is inside.
template <class T>
void OutOfRange(const VectorNT<T>& q, T lo, T hi, VectorNT<unsigned char>& out) {
    const int m = q.GetLength();
    VectorNT<unsigned char> below(m);
    VectorNT<unsigned char> above(m);
    // NaN fails both comparisons and so stays unmarked; the kernels have to deal with it after
    // testing the mask.
    Check(ippiCompareC(q, below, lo, ippCmpLess));
    Check(ippiCompareC(q, above, hi, ippCmpGreater));
    Check(ippiOr(below, above, out));
}

// t = (q - x0) / h as (q + (-x0)) x (1 / h), and its integer cells by mode.
template <class T>
void GridPositions(const VectorNT<T>& q, T x0, T h, VectorNT<T>& t, VectorNT<int>& cell, IppRoundMode mode) {
    Check(ippiAddC(q, t, -x0));
    // One division serves the whole vector. With x0 = 10, h = 0.5 and q = 11.3 the position is
    // 2.6, which becomes cell 2 when truncated and cell 3 when rounded to nearest.
    const T r = T(1) / h;
    Check(ippiMulC(t, r));
    Check(ippiConvert(t, cell, mode));
}

// The elements of v in reverse order, in a vector of their own.
template <class T>
VectorNT<T> Reversed(const VectorNT<T>& v) {
    const int n = v.GetLength();
    VectorNT<T> r(n);
    const T* s = v.GetData();
    T* d = r.GetData();
    for (int i = 0; i < n; ++i) d[i] = s[n - 1 - i];
    return r;
}

// The cubic Hermite polynomial of a cell of width w with end value y0, end slopes
// d0, d1 and secant delta, at distance s from the cell start (this nesting order
// in every cubic of the module).
template <class T>
T Hermite(T y0, T s, T w, T d0, T d1, T delta) {
    // At s = 0 this is y0, and at s = w the slope terms cancel and leave y0 + w * delta, the next
    // sample. With y0 = 0, w = 2, both slopes 0 and delta = 1, the midpoint s = 1 gives 1.5 - 0.5
    // = 1.
    return y0 + s * (d0 + s * ((T(3) * delta - T(2) * d0 - d1) / w + s * (d0 - T(2) * delta + d1) / (w * w)));
}

// (1 - t) a + t b; single precision forms (1 - t) a in double and rounds the sum.
template <class T>
T Lerp(T t, T a, T b) {
    if constexpr (std::is_same_v<T, float>) {
        // The double product is kept unrounded until the final sum, so float results depend on
        // this order of operations. For finite ends, t = 0 yields a and t = 1 yields b.
        const double left = (1.0 - static_cast<double>(t)) * static_cast<double>(a);
        const float right = t * b;
        return static_cast<float>(left + static_cast<double>(right));
    } else {
        return (1 - t) * a + t * b;
    }
}

int Clamp(int k, int lo, int hi) { return std::min(std::max(k, lo), hi); }

// The spline method: the not-a-knot spline through all samples, in their own order
// (the spline sorts them), evaluated everywhere; the range masks and the
// extrapolation value do not apply.
template <class T>
void SplineInterp(const VectorNT<T>& Xsrc, const VectorNT<T>& Ysrc, const VectorNT<T>& Xdst, VectorNT<T>& Ydst) {
    const CSpline<T> spline(Xsrc, Ysrc);
    spline.Evaluate(Xdst, Ydst);
}

// End slopes from the three points at each end, limited so that the curve keeps
// the direction of the end secant (n >= 3).
template <class T>
void EndSlopes(const T* x, const T* del, T* d, int n) {
    // This is the slope at x[0] of the parabola through the first three points. On unit steps with
    // secants 1 and 2 it is (3 * 1 - 1 * 2) / 2 = 0.5.
    T d0 = ((x[1] + x[2] - T(2) * x[0]) * del[0] - (x[1] - x[0]) * del[1]) / (x[2] - x[0]);
    // A slope against the end secant, or a zero one, is flattened to 0. If the first two secants
    // differ in sign, the slope is capped at three times the end secant: secants 1 and -4 give
    // 3.5, cut to 3.
    if (d0 * del[0] <= 0)
        d0 = 0;
    else if (del[0] * del[1] <= 0 && std::fabs(d0) > std::fabs(T(3) * del[0]))
        d0 = T(3) * del[0];
    d[0] = d0;
    // Mirror image of the start: the same formula and limits, applied to the last two secants.
    T dn = ((T(2) * x[n - 1] - x[n - 2] - x[n - 3]) * del[n - 2] - (x[n - 1] - x[n - 2]) * del[n - 3]) /
           (x[n - 1] - x[n - 3]);
    if (dn * del[n - 2] <= 0)
        dn = 0;
    else if (del[n - 3] * del[n - 2] <= 0 && std::fabs(dn) > std::fabs(T(3) * del[n - 2]))
        dn = T(3) * del[n - 2];
    d[n - 1] = dn;
}

template <class T>
void CheckSlopeArgs(const VectorNT<T>& X, const VectorNT<T>& Y, const VectorNT<T>& D, const VectorNT<T>& Delta) {
    const int n = X.GetLength();
    Require(Y.GetLength() == n, "Sizes mismatch: Y, X");
    Require(D.GetLength() == n, "Sizes mismatch: Y, X");
    Require(Delta.GetLength() == n, "Sizes mismatch: Y, X");
    Require(n >= 2, "At leaset 2 data points are needed");
}

}  // namespace

// ---- Slopes ----------------------------------------------------------------------

template <class T>
void PchipSlopes(const VectorNT<T>& X, const VectorNT<T>& Y, VectorNT<T>& D, VectorNT<T>& Delta) {
    CheckSlopeArgs(X, Y, D, Delta);
    const int n = X.GetLength();
    const T* x = X.GetData();
    const T* y = Y.GetData();
    T* d = D.GetData();
    T* del = Delta.GetData();
    // Fills n - 1 secants; the last entry of Delta is left as it was, although the vector must
    // have length n. Neighbouring X values must differ, since their difference is the divisor.
    for (int k = 0; k + 1 < n; ++k) del[k] = (y[k + 1] - y[k]) / (x[k + 1] - x[k]);
    // Two points define a straight line, and EndSlopes would read a third point that does not
    // exist.
    if (n == 2) {
        d[0] = d[1] = del[0];
        return;
    }
    for (int k = 1; k + 1 < n; ++k) {
        // At a local extremum or beside a flat cell the slope is 0, which keeps the cubic from
        // overshooting the samples. It also guarantees that the secants below share a sign, so the
        // denominator cannot cancel to zero.
        if (del[k - 1] * del[k] <= 0) {
            d[k] = 0;
            continue;
        }
        const T h0 = x[k] - x[k - 1];
        const T h1 = x[k + 1] - x[k];
        // A harmonic mean of the two secants, weighted by the cell widths. With unit widths and
        // secants 1 and 3 it is 3 * 2 * 1 * 3 / (3 * 1 + 3 * 3) = 1.5, nearer the smaller secant
        // than the plain average of 2.
        d[k] = T(3) * (x[k + 1] - x[k - 1]) * del[k - 1] * del[k] /
               ((T(2) * h0 + h1) * del[k - 1] + (h0 + T(2) * h1) * del[k]);
    }
    EndSlopes(x, del, d, n);
}

template <class T>
void PchipSlopesUniform(const VectorNT<T>& X, const VectorNT<T>& Y, VectorNT<T>& D, VectorNT<T>& Delta) {
    CheckSlopeArgs(X, Y, D, Delta);
    const int n = X.GetLength();
    const T* x = X.GetData();
    const T* y = Y.GetData();
    T* d = D.GetData();
    T* del = Delta.GetData();
    // The first step stands for the whole grid; the spacing of the other samples is not checked
    // here.
    const T r = T(1) / (x[1] - x[0]);
    for (int k = 0; k + 1 < n; ++k) del[k] = (y[k + 1] - y[k]) * r;
    if (n == 2) {
        d[0] = d[1] = del[0];
        return;
    }
    for (int k = 1; k + 1 < n; ++k) {
        const T a = del[k - 1];
        const T b = del[k];
        if (a * b <= 0) {
            d[k] = 0;
        } else if constexpr (std::is_same_v<T, float>) {
            const float sum = a + b;
            // With equal widths the weighted mean reduces to 2ab / (a + b), so secants 1 and 3
            // again give 1.5. The sum is rounded to float first, while the product and quotient
            // are formed in double.
            d[k] = static_cast<float>(2.0 * static_cast<double>(a) * static_cast<double>(b) / static_cast<double>(sum));
        } else {
            d[k] = T(2) * a * b / (a + b);
        }
    }
    EndSlopes(x, del, d, n);
}

// ---- Fixed-grid cubic --------------------------------------------------------------

template <class T>
void Interp1CubicGrid(const VectorNT<T>& X, const VectorNT<T>& Y, const VectorNT<T>& Xq, VectorNT<T>& Yq,
                      VectorNT<T>& D, VectorNT<T>& Delta, VectorNT<T>& P, VectorNT<int>& K) {
    const int n = X.GetLength();
    const int m = Xq.GetLength();
    Require(D.GetLength() == n, "Sizes mismatch");
    Require(Delta.GetLength() == n, "Sizes mismatch");
    Require(P.GetLength() == m, "Sizes mismatch");
    Require(K.GetLength() == m, "Sizes mismatch");
    Require(Yq.GetLength() == m, "Sizes mismatch");
    // Runs before the test for an empty query, so D and Delta are filled even when there is
    // nothing to evaluate.
    PchipSlopesUniform(X, Y, D, Delta);
    if (m == 0) return;
    const T* x = X.GetData();
    const T r = T(1) / (x[1] - x[0]);
    // The cell is q / h with no origin subtracted, so the index matches X only for a grid that
    // starts at 0. On 0, 0.5, 1, 1.5 a query of 0.7 gives 1.4, hence cell 1 at distance 0.2.
    Check(ippiMulC(Xq, P, r));
    Check(ippiConvert(P, K, ippRndZero));
    const T* y = Y.GetData();
    const T* d = D.GetData();
    const T* del = Delta.GetData();
    const T* q = Xq.GetData();
    const int* cell = K.GetData();
    T* out = Yq.GetData();
    for (int i = 0; i < m; ++i) {
        const int k = cell[i];
        // Skipped queries keep whatever Yq held, so the caller must fill it beforehand. A query
        // whose position reaches the last sample gets k = n - 1 and is skipped too.
        if (k < 0 || k > n - 2) continue;
        out[i] = Hermite(y[k], q[i] - x[k], x[k + 1] - x[k], d[k], d[k + 1], del[k]);
    }
}

// ---- Uniform kernel ----------------------------------------------------------------

template <class T>
void Interp1Uniform(const VectorNT<T>& Xsrc, const VectorNT<T>& Ysrc, const VectorNT<T>& Xdst, VectorNT<T>& Ydst,
                    eInterpMethod method, T extrap) {
    const int n = Xsrc.GetLength();
    const int m = Xdst.GetLength();
    Require(Ysrc.GetLength() == n, "Sizes mismatch: Ysrc, Xsrc");
    Require(Ydst.GetLength() == m, "Sizes mismatch: Ysrc, Ydst");
    Require(n >= 2, "At leaset 2 data points are needed");
    if (m == 0) return;

    // Equally spaced descending samples are an ascending grid read backwards.
    const bool descending = Xsrc.GetData()[1] < Xsrc.GetData()[0];
    // After this x[0] is the low end of the grid, as the range mask and a positive step h require.
    const VectorNT<T> xs = descending ? Reversed(Xsrc) : Xsrc;
    const VectorNT<T> ys = descending ? Reversed(Ysrc) : Ysrc;
    const T* x = xs.GetData();
    const T* y = ys.GetData();

    VectorNT<unsigned char> out(m);
    OutOfRange(Xdst, x[0], x[n - 1], out);
    const unsigned char* outside = out.GetData();
    const T* q = Xdst.GetData();
    T* result = Ydst.GetData();

    // The spline receives the samples as passed in, not the reversed ones, and leaves before the
    // mask is used.
    if (method == imSpline) {
        SplineInterp(Xsrc, Ysrc, Xdst, Ydst);
        return;
    }
    Require(method == imLinear || method == imPchip || method == imNearest, "Illegal input value");
    const T h = x[1] - x[0];
    Require(h != 0, "Xsrc values must be distinct");
    // Stricter than PchipSlopesUniform, which itself accepts two points.
    if (method == imPchip) Require(n >= 4, "At leaset 4 data points are needed");

    VectorNT<T> t(m);
    VectorNT<int> cell(m);
    // In-range positions are not negative, so truncation finds the cell's left sample, while
    // rounding finds the closer sample directly.
    GridPositions(Xdst, x[0], h, t, cell, method == imNearest ? ippRndNear : ippRndZero);
    const T* pos = t.GetData();
    const int* c = cell.GetData();

    if (method == imNearest) {
        for (int i = 0; i < m; ++i) {
            if (outside[i])
                result[i] = extrap;
            else if (std::isnan(q[i]))
                result[i] = NaN<T>();
            else
                result[i] = y[Clamp(c[i], 0, n - 1)];
        }
        return;
    }

    // Both vectors are filled for the cubic alone; the linear branch does not read through d or
    // del.
    VectorNT<T> D;
    VectorNT<T> Delta;
    if (method == imPchip) {
        D.Init(n);
        Delta.Init(n);
        PchipSlopesUniform(xs, ys, D, Delta);
    }
    const T* d = D.GetData();
    const T* del = Delta.GetData();
    for (int i = 0; i < m; ++i) {
        if (outside[i]) {
            result[i] = extrap;
            continue;
        }
        // Has to precede any use of c[i], because a NaN position has no meaningful integer cell.
        if (std::isnan(q[i])) {
            result[i] = NaN<T>();
            continue;
        }
        // Multiplying by a rounded reciprocal can land a position slightly past the grid, so the
        // index is bounded before it reaches the samples.
        const int k = Clamp(c[i], 0, n - 1);
        // A query on the last sample has no cell to its right, and reading y[k + 1] there would
        // run past the end. Otherwise the linear weight of the left sample is 1 - (pos - k):
        // position 2.25 between values 10 and 20 gives 0.75 * (10 - 20) + 20 = 12.5.
        if (k == n - 1)
            result[i] = y[n - 1];
        else if (method == imLinear)
            result[i] = (T(1) - pos[i] + T(k)) * (y[k] - y[k + 1]) + y[k + 1];
        else
            result[i] = Hermite(y[k], q[i] - x[k], x[k + 1] - x[k], d[k], d[k + 1], del[k]);
    }
}

// ---- Non-uniform kernel ------------------------------------------------------------

template <class T>
void Interp1NonUniform(const VectorNT<T>& Xsrc, const VectorNT<T>& Ysrc, const VectorNT<T>& Xdst,
                       VectorNT<T>& Ydst, eInterpMethod method, eInterpFlags flags, T extrap) {
    const int n = Xsrc.GetLength();
    const int m = Xdst.GetLength();
    Require(Ysrc.GetLength() == n, "Sizes mismatch: Ysrc, Xsrc");
    Require(n >= 2, "At leaset 2 data points are needed");
    Require(Ydst.GetLength() == m, "Sizes mismatch: Ysrc, Ydst");
    if (m == 0) return;

    // Ordered samples: the caller's, or an ascending copy.
    VectorNT<T> dX(n - 1);
    Diff(Xsrc, dX);
    VectorNT<T> xs = Xsrc;
    VectorNT<T> ys = Ysrc;
    // With ifSortedSrc set, neither order nor distinctness is tested, so the caller must pass
    // strictly ascending samples.
    if (!(flags & ifSortedSrc)) {
        VectorNT<unsigned char> f(n - 1);
        Require(!Any(dX, T(0), ippCmpEq, f), "Xsrc values must be distinct");
        if (Any(dX, T(0), ippCmpLess, f)) {
            CVector2<int> order(n);
            GetSortIndex(Xsrc, order, false);
            xs = VectorNT<T>(n);
            ys = VectorNT<T>(n);
            ReorderByIndex(Xsrc, xs, order);
            ReorderByIndex(Ysrc, ys, order);
            Diff(xs, dX);
            // The first test sees only neighbours. Samples 1, 3, 1 pass it with steps 2 and -2,
            // but sorted to 1, 1, 3 they show a zero step, which would later be a divisor.
            Require(!Any(dX, T(0), ippCmpEq, f), "Xsrc values must be distinct");
        }
    }

    // Non-decreasing query points let the cell only move forward.
    bool ordered = false;
    // Setting ifUnorderedDst skips the scan and leaves ordered false, even for a single query. The
    // spline needs no ordering and skips it too.
    if (method != imSpline && !(flags & ifUnorderedDst)) {
        if (m == 1) {
            ordered = true;
        } else {
            VectorNT<T> dq(m - 1);
            Diff(Xdst, dq);
            VectorNT<unsigned char> f(m - 1);
            // Equal neighbouring queries are allowed; one negative difference is enough to count
            // as unordered.
            ordered = !Any(dq, T(0), ippCmpLess, f);
        }
    }

    const T* x = xs.GetData();
    const T* y = ys.GetData();
    VectorNT<unsigned char> out(m);
    OutOfRange(Xdst, x[0], x[n - 1], out);
    const unsigned char* outside = out.GetData();
    const T* q = Xdst.GetData();
    T* result = Ydst.GetData();
    // Shared by all queries and never moved back, so a full pass costs about n + m steps. This is
    // why the queries must be visited in ascending order.
    int k = 0;  // current cell x[k] .. x[k+1]

    switch (method) {
        case imLinear: {
            // From here dX holds reciprocal cell widths, so the loop multiplies instead of
            // dividing.
            Check(ippiDivCRev(dX, T(1)));
            const T* rdx = dX.GetData();
            auto at = [&](int j) {
                if (outside[j]) {
                    result[j] = extrap;
                    return;
                }
                // The strict comparison in the scan leaves a query that equals an inner sample in
                // the cell to its left, at t near 1. NaN does not advance the cell and carries
                // through Lerp into the result.
                const T v = q[j];
                while (k < n - 2 && v > x[k + 1]) ++k;
                const T t = (v - x[k]) * rdx[k];
                result[j] = Lerp(t, y[k], y[k + 1]);
            };
            if (ordered) {
                for (int j = 0; j < m; ++j) at(j);
            } else if constexpr (std::is_same_v<T, double>) {
                // Visits the queries in ascending order but stores each result at its own place:
                // queries 5, 1, 3 are handled as indices 1, 2, 0.
                CVector2<int> order(m);
                GetSortIndex(Xdst, order, false);
                const int* visit = order.GetData();
                for (int j = 0; j < m; ++j) at(visit[j]);
            } else {
                // Single precision has no sorted visit, so unordered queries are refused, as they
                // are for both precisions in the cubic and nearest branches.
                Require(false, "Internal error:Not monotonic");
            }
            return;
        }
        case imPchip: {
            Require(n >= 4, "At leaset 4 data points are needed");
            VectorNT<T> D(n);
            VectorNT<T> Delta(n);
            PchipSlopes(xs, ys, D, Delta);
            Require(ordered, "Internal error:Not monotonic");
            const T* d = D.GetData();
            const T* del = Delta.GetData();
            for (int j = 0; j < m; ++j) {
                if (outside[j]) {
                    result[j] = extrap;
                    continue;
                }
                // Here the scan uses >=, so a query on an inner sample starts the cell to its
                // right at distance 0 and returns that sample's value. The last sample stays in
                // cell n - 2, evaluated at its full width.
                const T v = q[j];
                while (k < n - 2 && v >= x[k + 1]) ++k;
                result[j] = Hermite(y[k], v - x[k], x[k + 1] - x[k], d[k], d[k + 1], del[k]);
            }
            return;
        }
        case imNearest: {
            Require(ordered, "Internal error:Not monotonic");
            for (int j = 0; j < m; ++j) {
                if (outside[j]) {
                    result[j] = extrap;
                    continue;
                }
                const T v = q[j];
                while (k < n - 2 && v > x[k + 1]) ++k;
                // A tie goes to the right-hand sample: between 1 and 2, a query of 1.5 compares
                // 0.5 > 0.5, which is false, and takes y[k + 1].
                result[j] = x[k + 1] - v > v - x[k] ? y[k] : y[k + 1];
            }
            return;
        }
        case imSpline:
            // Passes the caller's samples rather than the sorted copy, since the spline does its
            // own sorting.
            SplineInterp(Xsrc, Ysrc, Xdst, Ydst);
            return;
        default:
            Require(false, "Illegal input value");
    }
}

// ---- Entry -------------------------------------------------------------------------

template <class T>
void Interp1(const VectorNT<T>& Xsrc, const VectorNT<T>& Ysrc, const VectorNT<T>& Xdst, VectorNT<T>& Ydst,
             eInterpMethod method, eInterpFlags flags, T extrap) {
    const int n = Xsrc.GetLength();
    const int m = Xdst.GetLength();
    Require(Ysrc.GetLength() == n, "Sizes mismatch: Xsrc ,Ysrc");
    Require(Ydst.GetLength() == m, "Sizes mismatch: Xdst, Ydst");
    // Comes before the sample count check, so an empty query succeeds with any number of samples.
    if (m == 0) return;
    Require(n >= 2, "At leaset 2 data points are needed");
    // The flag is taken on trust: the spacing is not measured, and the uniform kernel looks at the
    // first step alone.
    if (flags & ifUniform) {
        Interp1Uniform(Xsrc, Ysrc, Xdst, Ydst, method, extrap);
        return;
    }
    VectorNT<T> steps(n - 1);
    Diff(Xsrc, steps);
    VectorNT<unsigned char> equal(n - 1);
    // Compares every step with the first one. Steps 1, 1, 1.5 fail at the third and go to the
    // non-uniform kernel; two samples have a single step and count as uniform.
    Check(ippiCompareEqualEpsC(steps, equal, steps.GetData()[0], static_cast<T>(kEqualSpacing)));
    // Inverting the mask turns unequal steps into 255, so one search finds whether there is any.
    Check(ippiNot(equal));
    if (FindValue(equal, 255))
        Interp1NonUniform(Xsrc, Ysrc, Xdst, Ydst, method, flags, extrap);
    else
        Interp1Uniform(Xsrc, Ysrc, Xdst, Ydst, method, extrap);
}

// The template bodies live in this source file, so other files can link only against the element
// types instantiated here, float and double. A new public template needs its own entry in the
// list.
#define KRT_INTERP_INSTANCES(T)                                                                                   \
    template void Interp1<T>(const VectorNT<T>&, const VectorNT<T>&, const VectorNT<T>&, VectorNT<T>&,           \
                             eInterpMethod, eInterpFlags, T);                                                     \
    template void Interp1Uniform<T>(const VectorNT<T>&, const VectorNT<T>&, const VectorNT<T>&, VectorNT<T>&,    \
                                    eInterpMethod, T);                                                            \
    template void Interp1NonUniform<T>(const VectorNT<T>&, const VectorNT<T>&, const VectorNT<T>&, VectorNT<T>&, \
                                       eInterpMethod, eInterpFlags, T);                                           \
    template void PchipSlopes<T>(const VectorNT<T>&, const VectorNT<T>&, VectorNT<T>&, VectorNT<T>&);            \
    template void PchipSlopesUniform<T>(const VectorNT<T>&, const VectorNT<T>&, VectorNT<T>&, VectorNT<T>&);     \
    template void Interp1CubicGrid<T>(const VectorNT<T>&, const VectorNT<T>&, const VectorNT<T>&, VectorNT<T>&,  \
                                      VectorNT<T>&, VectorNT<T>&, VectorNT<T>&, VectorNT<int>&);
KRT_INTERP_INSTANCES(float)
KRT_INTERP_INSTANCES(double)
#undef KRT_INTERP_INSTANCES
