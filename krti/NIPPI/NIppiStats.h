// Sums, means, deviations and norms of image regions; the quality index of two
// images; squared integral images and rectangle standard deviations.
//
// Results go to caller variables; the status of the IPP call (or of the loop of row
// calls: the first error, else the largest warning) is returned. Sums and means are
// double; floating-point regions are summed in double.
//
// ippiSum: an array without elements gives 0 at once. unsigned char and float call
//   the region sum on the ROI (no layout check); int and double need a one-channel
//   pair ("Illegal input value") and add the ROI rows: int rows are summed exactly in
//   64 bits, double rows with the signal sum.
// ippiSumRows / ippiMeanRows: one value per ROI row into a vector whose length must
//   equal the ROI height ("Sizes mismatch" / "Sizes mismatch, Src,Mean"); one channel.
// ippiMean: short, unsigned short, float without a layout check; unsigned char one
//   channel; double = the double sum / max(1, number of ROI elements).
// ippiMean_StdDev: population deviation; one channel, else "Illegal channel type".
// ippiStdDev: sample deviation of a double vector's elements; one channel, else
//   "Illegal channel type".
// ippiNorm / ippiNormDiff: normCode 0 = L2, 1 = L1, 2 = infinity norm; any other code
//   "Illegal input value". Two images: "Sizes mismatch: Src1, Src2"; the double forms
//   work on vectors (equal lengths for the difference).
// ippiQualityIndex: "Sizes mismatch: Src1, Src2"; the whole ROI as one window.
// ippiSqrIntegral: Int and IntSqr one pixel wider and higher than Src ("Sizes
//   mismatch: Src, Int", "Sizes mismatch: Src, IntSqr"); one-channel pair of Src, Int.
// ippiRectStdDev: Src (integral) and Sqr (squared integral) of equal size ("Sizes
//   mismatch: Src, Sqr"), large enough for rect moved over Dst ("Sizes mismatch: Src,
//   Dst"); one-channel pair of Src, Dst.
#ifndef KRT_NIPPI_NIPPISTATS_H
#define KRT_NIPPI_NIPPISTATS_H

#include "ArrayNT.h"
#include "VectorNT.h"
#include "ipptypes.h"

IppStatus ippiSum(const Array2dT<unsigned char>& src, double* sum);
IppStatus ippiSum(const Array2dT<int>& src, double* sum);
IppStatus ippiSum(const Array2dT<float>& src, double* sum, IppHintAlgorithm hint);
IppStatus ippiSum(const Array2dT<double>& src, double* sum);

IppStatus ippiSumRows(const Array2dT<float>& src, VectorNT<float>& sums);
IppStatus ippiSumRows(const Array2dT<float>& src, VectorNT<double>& sums);

IppStatus ippiMean(const Array2dT<unsigned char>& src, double* mean);
IppStatus ippiMean(const Array2dT<short>& src, double* mean);
IppStatus ippiMean(const Array2dT<unsigned short>& src, double* mean);
IppStatus ippiMean(const Array2dT<float>& src, double* mean, IppHintAlgorithm hint);
IppStatus ippiMean(const Array2dT<double>& src, double* mean);

IppStatus ippiMeanRows(const Array2dT<float>& src, VectorNT<float>& means, IppHintAlgorithm hint);

IppStatus ippiMean_StdDev(const Array2dT<unsigned char>& src, double* mean, double* stdDev);
IppStatus ippiMean_StdDev(const Array2dT<signed char>& src, double* mean, double* stdDev);
IppStatus ippiMean_StdDev(const Array2dT<unsigned short>& src, double* mean, double* stdDev);
IppStatus ippiMean_StdDev(const Array2dT<float>& src, double* mean, double* stdDev);

IppStatus ippiStdDev(const VectorNT<double>& src, double* stdDev);

IppStatus ippiNorm(const Array2dT<unsigned char>& src, double* value, int normCode);
IppStatus ippiNorm(const Array2dT<short>& src, double* value, int normCode);
IppStatus ippiNorm(const Array2dT<unsigned short>& src, double* value, int normCode);
IppStatus ippiNorm(const Array2dT<float>& src, double* value, IppHintAlgorithm hint, int normCode);
IppStatus ippiNorm(const VectorNT<double>& src, double* value, int normCode);

IppStatus ippiNormDiff(const Array2dT<unsigned char>& src1, const Array2dT<unsigned char>& src2, double* value,
                       int normCode);
IppStatus ippiNormDiff(const Array2dT<short>& src1, const Array2dT<short>& src2, double* value, int normCode);
IppStatus ippiNormDiff(const Array2dT<unsigned short>& src1, const Array2dT<unsigned short>& src2, double* value,
                       int normCode);
IppStatus ippiNormDiff(const Array2dT<float>& src1, const Array2dT<float>& src2, double* value,
                       IppHintAlgorithm hint, int normCode);
IppStatus ippiNormDiff(const VectorNT<double>& src1, const VectorNT<double>& src2, double* value, int normCode);

IppStatus ippiQualityIndex(const Array2dT<unsigned char>& src1, const Array2dT<unsigned char>& src2, float* quality);
IppStatus ippiQualityIndex(const Array2dT<unsigned short>& src1, const Array2dT<unsigned short>& src2,
                           float* quality);
IppStatus ippiQualityIndex(const Array2dT<float>& src1, const Array2dT<float>& src2, float* quality);

IppStatus ippiSqrIntegral(const Array2dT<unsigned char>& src, Array2dT<float>& integral, Array2dT<double>& intSqr,
                          float val, double valSqr);

IppStatus ippiRectStdDev(const Array2dT<float>& src, const Array2dT<double>& sqr, Array2dT<float>& dst,
                         IppiRect rect);

#endif  // KRT_NIPPI_NIPPISTATS_H
