// Row kernels of the edge detector on the widest vector unit present (EdgeRows_hwy.cpp):
// the same single-precision operations as the element forms described here, lane by
// lane, so the results are those of the element forms.
#ifndef KRT_MEX_EDGE_EDGEROWS_H
#define KRT_MEX_EDGE_EDGEROWS_H

// m[x] = sqrt(a[x] a[x] + b[x] b[x]) for x < w (the two squares, then their sum).
void EdgeMagnitudeRow(const float* a, const float* b, float* m, int w);

// EdgeMagnitudeRow's values (into m unless m is null) and their largest that is not NaN;
// false (largest -inf) when every one is NaN. A magnitude is never -0.
bool EdgeMagnitudeLargestRow(const float* a, const float* b, float* m, int w, float& largest);

// The normalisation of a row of Canny derivatives: with m given, m[x] = sqrt(a[x] a[x] +
// b[x] b[x]) x factor (EdgeMagnitudeRow's value times factor); then a[x] = a[x] x factor
// and b[x] = b[x] x factor, for x < w.
void EdgeCannyScaleRow(float* a, float* b, int w, float factor, float* m);

// One row of the gradient thinning over x in [x0, x1): an edge byte e[x] is kept where
// m[x] >= left[x] and m[x] > right[x] (and, with restrictH, |a[x]| >= |b[x]|), or where
// m[x] >= up[x] and m[x] > down[x] (and, with restrictV, |b[x]| >= |a[x]|); otherwise it
// becomes 0. The neighbour rows are given already moved to the pixel's own x.
void EdgeThinRow(const float* m, const float* left, const float* right, const float* up, const float* down,
                 const float* a, const float* b, unsigned char* e, int x0, int x1, bool restrictH, bool restrictV);

// mask[x] = 1 where |a[x]| >= |b[x]|, plus 2 where |b[x]| >= |a[x]|, for x < w: what
// the thinning asks of two components, in one byte.
void EdgeDominanceRow(const float* a, const float* b, int w, unsigned char* mask);

// EdgeThinRow with the components' comparisons given as EdgeDominanceRow's bytes:
// restrictH asks for bit 1, restrictV for bit 2.
void EdgeThinRowDominance(const float* m, const float* left, const float* right, const float* up, const float* down,
                          const unsigned char* mask, unsigned char* e, int x0, int x1, bool restrictH, bool restrictV);

// The bins of w values among the 65 ascending levels of the Canny threshold histogram:
// bins[x] = k where level[k] <= v[x] < level[k + 1] (k < 64), or 64 where v[x] lies
// outside [level[0], level[64]) or is NaN. The levels are level[i] = single(i x top /
// 65) of a top > 0 and inverse = single(65 / top) (the double quotients rounded); the bin
// is v x inverse's integer part where that product is not too near an integer for the
// levels' rounding to matter, else found on the levels.
void EdgeCannyBinsRow(const float* v, int w, const float* level, float inverse, int* bins);

// Two filters of one row over the same taps: dx[x] = sum over t < taps of kx[t] x
// rows[t][x], dy[x] the same with ky, for x < w; each sum starts at 0 and takes its
// terms in tap order (a product, then an addition), the arithmetic of the platform's
// general filter when the taps are listed in its order.
void EdgeCannyDerivativeRow(const float* const* rows, const float* kx, const float* ky, int taps, int w, float* dx,
                            float* dy);

// One row of the Canny smoothing: out[x] = sum over t < 9 of k[t] x rows[t][x] for x < w,
// each sum from 0 with its terms in tap order (a product, then an addition).
void EdgeCannySmoothRow(const float* const* rows, const float* k, int w, float* out);

// EdgeCannyDerivativeRow over the 81 taps of a 9 x 9 window whose weights are zero at
// i = 4 for kx and at j = 4 for ky (tap j * 9 + i reads rows[j][x + i - 4]), for rows
// of finite values only: those taps' terms are left out, which gives the same sums.
void EdgeCannyDerivative9Row(const float* const* rows, const float* kx, const float* ky, int w, float* dx,
                             float* dy);

// Whether the count values from v are all finite (no infinity, no NaN).
bool EdgeAllFinite(const float* v, int count);

// The smallest and the largest of the count values from v that are not NaN; false
// (lowest +inf, highest -inf) when there are none. Of a +0 and a -0 either may be
// given: for values compared by value only, or known never to be -0.
bool EdgeExtremesRow(const float* v, int count, float& lowest, float& highest);

#endif  // KRT_MEX_EDGE_EDGEROWS_H
