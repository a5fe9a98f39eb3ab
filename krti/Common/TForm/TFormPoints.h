// The point mapping of the TFormFwd and TFormInv entry points, one body for both:
//   X = f(TForm, U), [X1, ..., Xm] = f(TForm, U), X = f(TForm, U1, ..., Un),
//   [X1, ..., Xm] = f(TForm, U1, ..., Un), X = f(U, TForm), [X1, ..., Xm] = f(U, TForm).
// A single U holds one coordinate per index of its last dimension; separate Ui hold
// coordinate i of every point. The forward mapping takes ndimsIn coordinates per
// point and returns ndimsOut, the inverse the other way round; the single result
// has the input's shape with the returned count as its last dimension, and m
// results (m = the returned count) one coordinate each.
//
// RemoveTrailingSingletons: drops trailing entries not greater than 1, keeping the
// first entry.
#ifndef KRT_COMMON_TFORM_TFORMPOINTS_H
#define KRT_COMMON_TFORM_TFORMPOINTS_H

#include <vector>

#include "mexlink.h"

void RemoveTrailingSingletons(std::vector<int>& dims);
void MapTFormPointsMex(bool forward, int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);

#endif  // KRT_COMMON_TFORM_TFORMPOINTS_H
