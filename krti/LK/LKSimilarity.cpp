// Similarity model: the linear conformal map after an optional mirroring of x,
// u = s (cos t (r x) + sin t y) + tx, v = s (-sin t (r x) + cos t y) + ty, r = +1 or -1.
// A fit fits the linear conformal model to the points as given and with x negated,
// and keeps the candidate with the smaller mean distance between mapped and target
// points (ties and NaN errors keep r = +1). The inner fits take this model's
// CheckRank, so a degenerate set fails with the conformal model's rank text.
#include <cmath>

#include "LK/LKConformalMap.h"
#include "LK/LKModel.h"
#include "LK/LKShared.h"

namespace {

// Mean (weighted: sum of w d / sum of w) distance between the conformal map of
// (x, y) with q and the targets, in T.
template <class T>
double SimilarityError(const VectorNT<T>& x, const VectorNT<T>& y, const VectorNT<T>& u, const VectorNT<T>& v,
                       const VectorNT<double>& q, const VectorNT<double>* weights) {
    const int n = x.GetLength();
    VectorNT<T> ru(n), rv(n);
    const double* p = q.GetData();
    const double a = p[1] * std::cos(p[0] * kLKDegree), b = p[1] * std::sin(p[0] * kLKDegree);
    LKConformalMap<T>(x, y, ru, rv, a, b, -b, a, p[2], p[3]);
    double sum = 0.0, total = 0.0;
    for (int i = 0; i < n; ++i) {
        const T du = ru.GetData()[i] - u.GetData()[i];
        const T dv = rv.GetData()[i] - v.GetData()[i];
        const T m = std::sqrt(du * du + dv * dv);
        const double w = weights ? weights->GetData()[i] : 1.0;
        sum += weights ? static_cast<double>(m) * w : static_cast<double>(m);
        total += w;
    }
    if (weights) return sum / total;
    return sum / (n > 1 ? n : 1);
}

template <class T>
void SimilarityFit(const VectorNT<T>& x1, const VectorNT<T>& y1, const VectorNT<T>& x2, const VectorNT<T>& y2,
                   const VectorNT<double>* weights, bool checkRank, VectorNT<double>& params) {
    LKRequireParams(params, 5);
    LKRequireFitVectors(x1, y1, x2, y2);
    const int n = x1.GetLength();
    VectorNT<double> p1(4), p2(4);
    LKConformalFit(x1, y1, x2, y2, weights, checkRank, p1);
    VectorNT<T> xm(n);
    for (int i = 0; i < n; ++i) xm.GetData()[i] = 0 - x1.GetData()[i];
    LKConformalFit(xm, y1, x2, y2, weights, checkRank, p2);
    const double e1 = SimilarityError(x1, y1, x2, y2, p1, weights);
    const double e2 = SimilarityError(xm, y1, x2, y2, p2, weights);
    const bool mirrored = e1 > e2;
    double* p = params.GetData();
    for (int k = 0; k < 4; ++k) p[k] = mirrored ? p2.GetData()[k] : p1.GetData()[k];
    p[4] = mirrored ? -1.0 : 1.0;
}

template <class T>
void SimilarityTransform(const Array2dT<T>& x, const Array2dT<T>& y, Array2dT<T>& xOut, Array2dT<T>& yOut,
                         const VectorNT<double>& params) {
    LKRequireParams(params, 5);
    const double* p = params.GetData();
    const double t = p[0] * kLKDegree, s = p[1], r = p[4];
    const double c = std::cos(t), sn = std::sin(t);
    LKConformalMap(x, y, xOut, yOut, r * s * c, s * sn, -r * s * sn, s * c, p[2], p[3]);
}

}  // namespace

void LKSimilarity::TransformPoints(const Array2dT<float>& x, const Array2dT<float>& y, Array2dT<float>& xOut,
                                   Array2dT<float>& yOut, const VectorNT<double>& params) const {
    SimilarityTransform(x, y, xOut, yOut, params);
}
void LKSimilarity::TransformPoints(const Array2dT<double>& x, const Array2dT<double>& y, Array2dT<double>& xOut,
                                   Array2dT<double>& yOut, const VectorNT<double>& params) const {
    SimilarityTransform(x, y, xOut, yOut, params);
}

void LKSimilarity::FitWeighted(const VectorNT<float>& x1, const VectorNT<float>& y1, const VectorNT<float>& x2,
                               const VectorNT<float>& y2, const VectorNT<double>& weights,
                               VectorNT<double>& params) const {
    SimilarityFit(x1, y1, x2, y2, &weights, CheckRank, params);
}
void LKSimilarity::Fit(const VectorNT<double>& x1, const VectorNT<double>& y1, const VectorNT<double>& x2,
                       const VectorNT<double>& y2, VectorNT<double>& params) const {
    SimilarityFit(x1, y1, x2, y2, nullptr, CheckRank, params);
}
void LKSimilarity::Fit(const VectorNT<float>& x1, const VectorNT<float>& y1, const VectorNT<float>& x2,
                       const VectorNT<float>& y2, VectorNT<double>& params) const {
    SimilarityFit(x1, y1, x2, y2, nullptr, CheckRank, params);
}

void LKSimilarity::RescaleParameters(VectorNT<double>& params, double factor) const {
    LKRequireParams(params, 5);
    params.GetData()[2] *= factor;
    params.GetData()[3] *= factor;
}
