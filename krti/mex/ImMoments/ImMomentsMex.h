// Typed drivers of ImMomentsMex: the moments of one image as the result array R.
//
// ComputeImMoments (image, kind, R): kind 0 spatial moments with rows and columns
// counted from 1, kind 1 central moments (both 4 x 4, R(x = q, y = p) the moment of
// x-order p and y-order q, NaN where p + q > 3), kind 2 Hu's seven invariants (R of
// width 7 and height 1). R is re-initialised. The IPP engines (unsigned char,
// unsigned short, float) pass IPP's statuses on; the double engine derives central
// moments and invariants from its sums by IEEE arithmetic, without checks.
#ifndef KRT_MEX_IMMOMENTS_IMMOMENTSMEX_H
#define KRT_MEX_IMMOMENTS_IMMOMENTSMEX_H

#include "ArrayNT.h"

template <class T>
void ComputeImMoments(const Array2dT<T>& image, int kind, Array2dT<double>& R);
void ComputeImMoments(const Array2dT<double>& image, int kind, Array2dT<double>& R);

#endif  // KRT_MEX_IMMOMENTS_IMMOMENTSMEX_H
