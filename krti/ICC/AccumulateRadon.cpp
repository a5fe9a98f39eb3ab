// AccumulateRadon: parallel projections of weighted points by sub-pixel splatting.
// Each point is four quarter-value sub-samples a quarter pixel from its centre;
// each sub-sample is shared linearly between the two bins around its projected
// position. Computed entirely in the precision of T.
#include <cmath>

#include "ICC/ICC.h"
#include "ICC/IccInternal.h"
#include "NIPPI/NIppiSet.h"

namespace {

// Adds weight w at position p of a row of len bins: bin i = floor(p) receives
// w - f w and bin i + 1 receives f w (f = p - i). Shares on bins outside the row are
// dropped; a NaN position adds nothing.
template <class T>
inline void Deposit(T* row, int len, T p, T w) {
    if (p >= 0 && p < static_cast<T>(len - 1)) {
        const int i = static_cast<int>(p);
        const T f = p - static_cast<T>(i);
        row[i + 1] += f * w;
        row[i] = (w - f * w) + row[i];
        return;
    }
    // Near or past either end (or NaN, which fails both tests).
    if (!(p > static_cast<T>(-1) && p < static_cast<T>(len))) return;
    const int i = static_cast<int>(std::floor(p));
    const T f = p - static_cast<T>(i);
    if (i + 1 < len) row[i + 1] += f * w;
    if (i >= 0) row[i] = (w - f * w) + row[i];
}

template <class T>
void Accumulate(const VectorNT<T>& X, const VectorNT<T>& Y, const VectorNT<T>& V, Array2dT<T>& result,
                const VectorNT<T>& angles, const VectorNT<T>& axis) {
    const int n = X.GetLength();
    const int na = angles.GetLength();
    icc::Check(Y.GetLength() == n, "sizes mismatch");
    // Values for every point and a row for every angle, or the loops below would
    // read and write past the arrays.
    icc::Check(V.GetLength() >= n && result.roiHeight >= na, "sizes mismatch");
    const int nb = axis.GetLength();
    const T c0 = static_cast<T>(nb / 2);
    Exception::VerifyIPP(ippiSet(result, static_cast<T>(0)), __FILE__, __LINE__);
    const int len = result.roiWidth;
    const T quarter = static_cast<T>(0.25);
    const T* x = X.GetData();
    const T* y = Y.GetData();
    const T* v = V.GetData();
    const T* theta = angles.GetData();
    for (int k = 0; k < na; ++k) {
        const T s = std::sin(theta[k]);
        const T c = std::cos(theta[k]);
        const T offsets[4] = {(-c - s) * quarter + c0, (s - c) * quarter + c0, (c - s) * quarter + c0,
                              (c + s) * quarter + c0};
        T* row = result.GetRowData(k);
        for (int j = 0; j < n; ++j) {
            const T w = v[j] * quarter;
            const T t = x[j] * c + y[j] * s;
            for (int o = 0; o < 4; ++o) Deposit(row, len, offsets[o] + t, w);
        }
    }
}

}  // namespace

void AccumulateRadon(const VectorNT<float>& X, const VectorNT<float>& Y, const VectorNT<float>& V,
                     Array2dT<float>& result, const VectorNT<float>& angles, const VectorNT<float>& axis) {
    Accumulate(X, Y, V, result, angles, axis);
}
void AccumulateRadon(const VectorNT<double>& X, const VectorNT<double>& Y, const VectorNT<double>& V,
                     Array2dT<double>& result, const VectorNT<double>& angles, const VectorNT<double>& axis) {
    Accumulate(X, Y, V, result, angles, axis);
}
