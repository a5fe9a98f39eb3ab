// Edge tapering of N-dimensional double arrays.
//
// EdgeTaper (image A, psf B, result C): C = w A + (1 - w) G, where G is A blurred by
// the PSF (the host function "convotf" with the OTF of the normalised PSF) and, at an
// element x, w = prod over d of (1 - profile_d[x_d]). The profile of a dimension in
// which the PSF extends (h_d > 1) is the circular autocorrelation of the PSF's
// projection onto it over n_d - 1 points, scaled to maximum 1 and closed with its
// first value (1 at both ends); elsewhere it is 0. A PSF without negative values is
// scaled to sum 1 first.
//   "Dimension mismatch": B and A differ in number of dimensions, or C in sizes;
//   "PSF size must be < (1/2 * Image size) in every dimension" unless 2 h_d < n_d;
//   "PSF must have a non-zero projection onto every dimension" when the projection
//   onto a dimension in which the PSF extends is all 0 (an all-zero PSF among them);
//   "Types Mismatch", "Sizes mismatch" for a blurred copy that is not a real double
//   array of A's element count.
// ComputeTaperProfiles (Bn, dims, profiles): one profile per dimension of dims.
// AutocorrelationProfile (p, n, b): b (length n, "Sizes mismatch") from the
// projection p.
// Runs on the host's calling thread.
#ifndef KRT_MEX_EDGETAPER_EDGETAPER_H
#define KRT_MEX_EDGETAPER_EDGETAPER_H

#include <vector>

#include "ArrayNT.h"
#include "Vector2.h"
#include "VectorNT.h"

void EdgeTaper(const ArrayNT<double>& image, const ArrayNT<double>& psf, ArrayNT<double>& result);
void ComputeTaperProfiles(const ArrayNT<double>& psf, const CVector2<int>& dims,
                          std::vector<VectorNT<double>>& profiles);
void AutocorrelationProfile(const VectorNT<double>& projection, int n, VectorNT<double>& profile);

#endif  // KRT_MEX_EDGETAPER_EDGETAPER_H
