// Histogram matching. The error of every (target, source) pair is formed one source
// bin at a time over the m target bins, so no m x n matrix is ever allocated; the
// values and the choice are those of the whole matrix searched column by column.
#include "mex/HistEq/HistEq.h"

#include <cmath>

#include "Exception.h"
#include "ipp.h"

namespace {

// Running sum in double, stored in single precision, times the single-precision
// reciprocal of the total.
void HistEqShares(const float* values, int n, double total, float* shares) {
    double running = 0;
    for (int k = 0; k < n; ++k) {
        running += values[k];
        shares[k] = static_cast<float>(running);
    }
    const float scale = static_cast<float>(1.0 / total);
    for (int k = 0; k < n; ++k) shares[k] *= scale;
}

}  // namespace

void HistEqMap(const VectorNT<float>& hist, const VectorNT<float>& target, VectorNT<int>& map) {
    const int n = hist.GetLength();
    const int m = target.GetLength();
    Require(map.GetLength() == n, "wrong size.");
    const float* h = hist.GetData();
    const float* t = target.GetData();
    double targetSum = 0;
    for (int i = 0; i < m; ++i) targetSum += t[i];
    Require(m > 0 && targetSum > 0 && std::isfinite(targetSum), "Target histogram must have a positive sum");
    int* out = map.GetData();
    if (n == 0) return;
    double sourceSum = 0;
    for (int j = 0; j < n; ++j) sourceSum += h[j];
    if (!(sourceSum > 0) || !std::isfinite(sourceSum)) {
        // Nothing counted: no share to match.
        for (int j = 0; j < n; ++j) out[j] = 0;
        return;
    }

    VectorNT<float> tcdf(m), cdf(n), d(n), err(m);
    HistEqShares(t, m, targetSum, tcdf.GetData());
    HistEqShares(h, n, sourceSum, cdf.GetData());
    const float half = static_cast<float>(0.5 / sourceSum);
    float* dj = d.GetData();
    for (int j = 0; j < n; ++j) {
        const float tol = (j == 0 || j == n - 1) ? 0.0f : h[j] * half;
        dj[j] = tol - cdf.GetData()[j];
    }
    for (int j = 0; j < n; ++j) {
        Exception::VerifyIPP(ippsAddC_32f(tcdf.GetData(), dj[j], err.GetData(), m), __FILE__, __LINE__);
        Exception::VerifyIPP(ippsThreshold_LTVal_32f_I(err.GetData(), m, -1.4901161e-08f, 1.0f), __FILE__, __LINE__);
        float least = 0;
        Exception::VerifyIPP(ippsMinIndx_32f(err.GetData(), m, &least, &out[j]), __FILE__, __LINE__);
    }
    for (int j = 1; j < n; ++j)
        if (out[j] < out[j - 1]) out[j] = out[j - 1];
}
