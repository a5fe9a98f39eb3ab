// Histogram matching: the map from the bins of a source histogram to the bins of a
// target histogram.
//
// HistEqMap (hist, target, map): n source bins, m target bins, map of n entries
//     ("wrong size." otherwise). Both histograms are normalised to cumulative shares
//     (single precision, accumulated in double); source bin j goes to the target bin i
//     whose error tcdf[i] - cdf[j] + tol[j] is smallest, tol[j] being half the share of
//     bin j (0 for the first and last bin) and errors below -2^-26 counting as 1; the
//     lowest index wins a tie, and the map is then made non-decreasing. A target that
//     is empty or whose sum is not a positive finite number is refused ("Target
//     histogram must have a positive sum"); a source that counted nothing maps every
//     bin to 0.
#ifndef KRT_MEX_HISTEQ_HISTEQ_H
#define KRT_MEX_HISTEQ_HISTEQ_H

#include "VectorNT.h"

void HistEqMap(const VectorNT<float>& hist, const VectorNT<float>& target, VectorNT<int>& map);

#endif  // KRT_MEX_HISTEQ_HISTEQ_H
