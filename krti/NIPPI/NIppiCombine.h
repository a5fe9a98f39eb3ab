// Small arithmetic families beside the image arithmetic: the weighted sum of two
// images (ippiLComb), the element-wise minimum in place (ippiMinEvery for unsigned
// short, short and float), additive uniform and Gaussian noise in place, and the
// column sums of an image (ippiSumCols).
#ifndef KRT_NIPPI_NIPPICOMBINE_H
#define KRT_NIPPI_NIPPICOMBINE_H

#include "ArrayNT.h"
#include "VectorNT.h"
#include "ipp.h"

// Dst = a x X + b x Y. X and Y must be one-channel images of equal ROI sizes
// ("Sizes mismatch: X, Y"), Dst of the same ROI size ("Sizes mismatch: X Dst").
IppStatus ippiLComb(const Array2dT<float>& X, float a, const Array2dT<float>& Y, float b, Array2dT<float>& Dst);
IppStatus ippiLComb(const Array2dT<double>& X, double a, const Array2dT<double>& Y, double b,
                    Array2dT<double>& Dst);

// SrcDst = min(Src, SrcDst). A pair of layouts other than one channel returns -9999
// without raising or writing.
IppStatus ippiMinEvery(const Array2dT<unsigned short>& Src, Array2dT<unsigned short>& SrcDst);
IppStatus ippiMinEvery(const Array2dT<short>& Src, Array2dT<short>& SrcDst);
IppStatus ippiMinEvery(const Array2dT<float>& Src, Array2dT<float>& SrcDst);

// Noise added in place to a C1, C3, C4 or AC4 image; the random state is the
// caller's seed variable.
IppStatus ippiAddRandGauss_Direct(Array2dT<float>& SrcDst, float mean, float stdDev, unsigned int* pSeed);
IppStatus ippiAddRandUniform_Direct(Array2dT<float>& SrcDst, float low, float high, unsigned int* pSeed);

// Dst[x] = sum over the ROI rows of Src(x, y), accumulated in single precision from
// the top row down. Dst's length must be Src's ROI width ("Sizes mismatch").
IppStatus ippiSumCols(const Array2dT<float>& Src, VectorNT<float>& Dst);

#endif  // KRT_NIPPI_NIPPICOMBINE_H
