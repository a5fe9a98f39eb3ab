// Row kernels of the edge detector on the widest vector unit present (EdgeRows_hwy.cpp):
// the same single-precision operations as the element forms described here, lane by
// lane, so the results are those of the element forms.
#ifndef KRT_MEX_EDGE_EDGEROWS_H
#define KRT_MEX_EDGE_EDGEROWS_H

// m[x] = sqrt(a[x] a[x] + b[x] b[x]) for x < w (the two squares, then their sum).
void EdgeMagnitudeRow(const float* a, const float* b, float* m, int w);

// One row of the gradient thinning over x in [x0, x1): an edge byte e[x] is kept where
// m[x] >= left[x] and m[x] > right[x] (and, with restrictH, a[x] >= b[x]), or where
// m[x] >= up[x] and m[x] > down[x] (and, with restrictV, b[x] >= a[x]); otherwise it
// becomes 0. The neighbour rows are given already moved to the pixel's own x.
void EdgeThinRow(const float* m, const float* left, const float* right, const float* up, const float* down,
                 const float* a, const float* b, unsigned char* e, int x0, int x1, bool restrictH, bool restrictV);

#endif  // KRT_MEX_EDGE_EDGEROWS_H
