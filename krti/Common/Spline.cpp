// The not-a-knot cubic spline: slopes from one tridiagonal solve, then the
// coefficients of every piece in Horner form.
#include "Common/Spline.h"

#include <limits>
#include <vector>

#include "Exception.h"
#include "NIPPEXT/NIppExt.h"
#include "NIPPI/NIppsThunks.h"

template <class T>
CSpline<T>::CSpline(const VectorNT<T>& X, const VectorNT<T>& Y) {
    const int n = X.GetLength();
    knots.Init(n);
    T* x = knots.GetData();
    for (int i = 0; i < n; ++i) x[i] = X.GetData()[i];
    Require(Y.GetLength() == n, "Sizes mismatch: Src, Dst");
    std::vector<T> yv(Y.GetData(), Y.GetData() + n);
    T* y = yv.data();
    Require(n >= 2, "length('X') must have >= 2");

    bool sorted = true;
    for (int i = 1; i < n && sorted; ++i) sorted = !(x[i - 1] > x[i]);
    if (!sorted) {
        std::vector<int> index(n);
        Exception::VerifyIPP(ippsSortIndexAscend(x, index.data(), n), __FILE__, __LINE__);
        for (int i = 0; i < n; ++i) y[i] = Y.GetData()[index[i]];
    }
    for (int i = 1; i < n; ++i) Require(x[i - 1] != x[i], "All 'X' values are expected to be distinct");
    Require(n >= 4, "Not enough points for spline interpolation");

    // Steps and secants.
    VectorNT<T> hv(n - 1);
    Diff(knots, hv);
    const T* h = hv.GetData();
    std::vector<T> del(n - 1);
    for (int k = 0; k < n - 1; ++k) del[k] = (y[k + 1] - y[k]) / h[k];
    const T x31 = x[2] - x[0];
    const T xn = x[n - 1] - x[n - 3];

    // The tridiagonal system for the slopes, row r in sub[r], dia[r], sup[r].
    std::vector<T> sub(n, T(0)), dia(n), sup(n, T(0)), s(n);
    dia[0] = h[1];
    sup[0] = x31;
    s[0] = ((T(2) * x31 + h[0]) * h[1] * del[0] + h[0] * h[0] * del[1]) / x31;
    for (int r = 1; r < n - 1; ++r) {
        sub[r] = h[r];
        dia[r] = T(2) * (h[r] + h[r - 1]);
        sup[r] = h[r - 1];
        s[r] = T(3) * (h[r] * del[r - 1] + h[r - 1] * del[r]);
    }
    sub[n - 1] = xn;
    dia[n - 1] = h[n - 3];
    s[n - 1] = (h[n - 2] * h[n - 2] * del[n - 3] + (T(2) * xn + h[n - 2]) * h[n - 3] * del[n - 2]) / xn;

    // Unit lower times upper bidiagonal, no pivoting; then the two substitutions.
    for (int r = 1; r < n; ++r) {
        const T l = sub[r] / dia[r - 1];
        sub[r] = l;
        dia[r] -= l * sup[r - 1];
        s[r] -= l * s[r - 1];
    }
    s[n - 1] /= dia[n - 1];
    for (int r = n - 2; r >= 0; --r) s[r] = (s[r] - sup[r] * s[r + 1]) / dia[r];

    c3.Init(n - 1);
    c2.Init(n - 1);
    c1.Init(n - 1);
    c0.Init(n - 1);
    for (int k = 0; k < n - 1; ++k) {
        const T e = (del[k] - s[k]) / h[k];
        const T f = (s[k + 1] - del[k]) / h[k];
        c3.GetData()[k] = (f - e) / h[k];
        c2.GetData()[k] = T(2) * e - f;
        c1.GetData()[k] = s[k];
        c0.GetData()[k] = y[k];
    }

    breaks.Init(n);
    T* b = breaks.GetData();
    b[0] = -std::numeric_limits<T>::infinity();
    for (int k = 1; k < n - 1; ++k) b[k] = x[k];
    b[n - 1] = std::numeric_limits<T>::infinity();
}

template <class T>
CSpline<T>::~CSpline() = default;

template <class T>
void CSpline<T>::Evaluate(const VectorNT<T>& Xq, VectorNT<T>& Yq) const {
    const int m = Xq.GetLength();
    Require(Yq.GetLength() == m, "Sizes mismatch");
    const int n = knots.GetLength();
    const T* x = knots.GetData();
    const T* b = breaks.GetData();
    const T* a3 = c3.GetData();
    const T* a2 = c2.GetData();
    const T* a1 = c1.GetData();
    const T* a0 = c0.GetData();
    const T* q = Xq.GetData();
    T* out = Yq.GetData();
    // The piece of v is the largest k in 0 ... n - 2 with k = 0 or v >= b[k] (a NaN
    // query: piece 0, evaluating to NaN). A guess from evenly spaced knots, checked
    // against the breaks with a few steps, finds it at once for the usual curves
    // (sampled on a regular grid); the bisection settles any other case. Both give
    // the same piece, so the value does not depend on which one found it.
    const double first = x[0];
    const double span = static_cast<double>(x[n - 1]) - first;
    const double scale = span > 0 ? (n - 1) / span : 0.0;
    for (int i = 0; i < m; ++i) {
        const T v = q[i];
        const double g = (static_cast<double>(v) - first) * scale;
        int lo = g >= 0 && g < n - 1 ? static_cast<int>(g) : (g >= n - 1 ? n - 2 : 0);
        if (lo > n - 2) lo = n - 2;
        for (int step = 0; step < 3 && lo < n - 2 && v >= b[lo + 1]; ++step) ++lo;
        for (int step = 0; step < 3 && lo > 0 && !(v >= b[lo]); ++step) --lo;
        if (!((lo == 0 || v >= b[lo]) && (lo == n - 2 || !(v >= b[lo + 1])))) {
            // Bisection over the breaks; lo stays in 0 ... n - 2 whatever v is.
            lo = 0;
            int hi = n - 1;
            int mid = (n - 1) / 2;
            while (lo < hi - 1) {
                if (v >= b[mid])
                    lo = mid;
                else
                    hi = mid;
                mid = (lo + hi) / 2;
            }
        }
        const T u = v - x[lo];
        out[i] = ((a3[lo] * u + a2[lo]) * u + a1[lo]) * u + a0[lo];
    }
}

template class CSpline<float>;
template class CSpline<double>;
