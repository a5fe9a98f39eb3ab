// Mean and standard deviation of a double array's region of interest.
//
// ippiMean_StdDev (double): mean and sample standard deviation (divisor n - 1, one
//   element gives 0) of every element of the ROI: the ROI rows of every plane, each
//   row ROI width x samples per pixel long. A whole array is one run of its
//   elements; a proper part is taken run by run and the runs are combined. An empty
//   ROI returns IPP's status for a run of length 0 and writes nothing.
// ippsMeanStdDev (double vector): IPP's mean and sample standard deviation of the
//   vector's elements (ippsMeanStdDev_64f over its region width).
// The unsigned char, signed char, unsigned short and float overloads (population
// deviation of a one-channel ROI) are the statistics wrappers of NIPPI
// (NIPPI/NIppiStats.h).
#ifndef KRT_NIPPCV_NIPPCVSTATISTICS_H
#define KRT_NIPPCV_NIPPCVSTATISTICS_H

#include "ArrayNT.h"
#include "VectorNT.h"
#include "ipptypes.h"

IppStatus ippiMean_StdDev(const Array2dT<double>& src, double* mean, double* stdDev);
IppStatus ippsMeanStdDev(const VectorNT<double>& src, double* mean, double* stdDev);

#endif  // KRT_NIPPCV_NIPPCVSTATISTICS_H
