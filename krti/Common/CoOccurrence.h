// Grey-level co-occurrence: quantisation to levels, pair counts for one offset, the
// joint histogram of two byte images, and the statistics read from such matrices.
//
// Every matrix is an Array2dT whose x index (along the width) is the level or value
// of the first/reference pixel and whose y index that of the second/neighbour.
//
// QuantizeGrayLevels (src, levels, low, high, L): level = round((v - low) (L - 1) /
//   (high - low)), halves away from zero, clamped to 0 .. L - 1 (NaN gives 0); every
//   level 0 when |high - low| < 2^-23. L <= 0: "num of levels must be >0"; images of
//   different sizes: "Sizes mismatch". 8-bit levels for L <= 256, 16-bit up to 4096.
//   Sources of 8 and 16 bits (uchar, schar, ushort, short) are taken by value: their
//   levels are those of the same values in single precision, looked up in a table
//   made once over every value of the type; the rows are shared out over the thread
//   pool (each element on its own).
// GrayCoMatrix (levels, counts, dx, dy): counts (L x L, cleared first) receives one
//   count per reference pixel (x, y) whose neighbour (x + dx, y + dy) lies inside the
//   image, at (level(x, y), level(x + dx, y + dy)). Offsets as large as the image give
//   an all-zero matrix (the ranges are formed in 64 bits). Levels must be below L.
// JointHistogram (a, b, J): J (256 x 256) counts the value pairs (a(x, y), b(x, y));
//   counted in 32-bit integers and converted to single precision once. Images of
//   different sizes, or J not 256 x 256: "Sizes mismatch".
// MutualInformation (J): sum of p log2(p / (pa pb)) over the cells with p > 2^-23, in
//   bits, J normalised to a sum of 1 on a copy; a sum not above 2^-23: "joint
//   distribution must be normalizable".
// GrayCoContrast, GrayCoCorrelation, GrayCoEnergy, GrayCoHomogeneity (p): the
//   statistics of a probability matrix (expected to sum to 1; not normalised here):
//   sum (y - x)^2 p, cov / (sx sy), sum p^2, sum p / (1 + |y - x|). Element-wise work
//   in single precision, sums in double.
#ifndef KRT_COMMON_COOCCURRENCE_H
#define KRT_COMMON_COOCCURRENCE_H

#include "ArrayNT.h"

void QuantizeGrayLevels(const Array2dT<float>& src, Array2dT<unsigned char>& levels, float low, float high, int L);
void QuantizeGrayLevels(const Array2dT<float>& src, Array2dT<short>& levels, float low, float high, int L);
template <class S, class T>
void QuantizeGrayLevels(const Array2dT<S>& src, Array2dT<T>& levels, float low, float high, int L);

void GrayCoMatrix(const Array2dT<unsigned char>& levels, Array2dT<int>& counts, int dx, int dy);
void GrayCoMatrix(const Array2dT<short>& levels, Array2dT<int>& counts, int dx, int dy);

void JointHistogram(const Array2dT<unsigned char>& a, const Array2dT<unsigned char>& b, Array2dT<float>& J);
double MutualInformation(const Array2dT<float>& J);

double GrayCoContrast(const Array2dT<float>& p);
double GrayCoCorrelation(const Array2dT<float>& p);
double GrayCoEnergy(const Array2dT<float>& p);
double GrayCoHomogeneity(const Array2dT<float>& p);

#endif  // KRT_COMMON_COOCCURRENCE_H
