// DctMtx (N, dst): dst(x, y) = sqrt(2/N) cos(pi (2x + 1) y / (2N)), the y = 0 elements
// further multiplied by 0.7071067811865475, built by whole-array operations over two
// index grids. dst must be N x N ("Matrix Size must be NxN"). Transposed, it is the
// orthonormal DCT-II matrix: row k holds the k-th cosine basis vector.
#ifndef KRT_MEX_DCTMTX_DCTMTX_H
#define KRT_MEX_DCTMTX_DCTMTX_H

#include "ArrayNT.h"

void DctMtx(int N, Array2dT<double>& dst);

#endif  // KRT_MEX_DCTMTX_DCTMTX_H
