// AccumulateRadon: parallel projections of weighted points by sub-pixel splatting.
// Each point is four quarter-value sub-samples a quarter pixel from its centre;
// each sub-sample is shared linearly between the two bins around its projected
// position. Computed entirely in the precision of T.
#include <algorithm>
#include <cmath>
#include <vector>

#include "ICC/ICC.h"
#include "ICC/IccInternal.h"
#include "NIPPI/NIppiSet.h"

namespace {

// Adds weight w at position p of a row of len bins: bin i = floor(p) receives
// w - f w and bin i + 1 receives f w (f = p - i). Shares on bins outside the row are
// dropped; a NaN position adds nothing.
template <class T>
inline void RadonDepositInside(T* row, T p, T w) {
    const int i = static_cast<int>(p);
    const T f = p - static_cast<T>(i);
    row[i + 1] += f * w;
    row[i] = (w - f * w) + row[i];
}

template <class T>
inline void RadonDeposit(T* row, int len, T p, T w) {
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
void AccumulateRadonT(const VectorNT<T>& X, const VectorNT<T>& Y, const VectorNT<T>& V, Array2dT<T>& result,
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
    if (na == 0 || n == 0) return;
    // The four sub-sample offsets of every angle, formed once.
    std::vector<T> offsets(static_cast<size_t>(na) * 4);
    std::vector<T> sines(static_cast<size_t>(na));
    std::vector<T> cosines(static_cast<size_t>(na));
    for (int k = 0; k < na; ++k) {
        const T s = std::sin(theta[k]);
        const T c = std::cos(theta[k]);
        sines[static_cast<size_t>(k)] = s;
        cosines[static_cast<size_t>(k)] = c;
        T* o = offsets.data() + static_cast<size_t>(k) * 4;
        o[0] = (-c - s) * quarter + c0;
        o[1] = (s - c) * quarter + c0;
        o[2] = (c - s) * quarter + c0;
        o[3] = (c + s) * quarter + c0;
    }
    // Points in chunks that stay in the cache while every angle reads them; each row
    // still receives its points in list order, so the sums do not change.
    constexpr int kChunk = 4096;
    for (int first = 0; first < n; first += kChunk) {
        const int last = std::min(n, first + kChunk);
        for (int k = 0; k < na; ++k) {
            const T s = sines[static_cast<size_t>(k)];
            const T c = cosines[static_cast<size_t>(k)];
            // Held in locals: the row's stores could otherwise alias them.
            const T* o = offsets.data() + static_cast<size_t>(k) * 4;
            const T o0 = o[0], o1 = o[1], o2 = o[2], o3 = o[3];
            const T lowest = std::min(std::min(o0, o1), std::min(o2, o3));
            const T highest = std::max(std::max(o0, o1), std::max(o2, o3));
            const T end = static_cast<T>(len - 1);
            T* row = result.GetRowData(k);
            for (int j = first; j < last; ++j) {
                const T w = v[j] * quarter;
                const T t = x[j] * c + y[j] * s;
                if (lowest + t >= 0 && highest + t < end) {
                    // All four sub-samples fall inside the row (the usual case).
                    RadonDepositInside(row, o0 + t, w);
                    RadonDepositInside(row, o1 + t, w);
                    RadonDepositInside(row, o2 + t, w);
                    RadonDepositInside(row, o3 + t, w);
                } else {
                    RadonDeposit(row, len, o0 + t, w);
                    RadonDeposit(row, len, o1 + t, w);
                    RadonDeposit(row, len, o2 + t, w);
                    RadonDeposit(row, len, o3 + t, w);
                }
            }
        }
    }
}

}  // namespace

void AccumulateRadon(const VectorNT<float>& X, const VectorNT<float>& Y, const VectorNT<float>& V,
                     Array2dT<float>& result, const VectorNT<float>& angles, const VectorNT<float>& axis) {
    AccumulateRadonT(X, Y, V, result, angles, axis);
}
void AccumulateRadon(const VectorNT<double>& X, const VectorNT<double>& Y, const VectorNT<double>& V,
                     Array2dT<double>& result, const VectorNT<double>& angles, const VectorNT<double>& axis) {
    AccumulateRadonT(X, Y, V, result, angles, axis);
}
