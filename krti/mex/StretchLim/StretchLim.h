// Contrast-stretch limits of every channel of an image.
//
// GetStretchLimBins (image): 256 bins for a uint8 image, 65536 for every other class.
// StretchLim (image, result, C, B, low, high, columnsAsPlanes): row c of result
//   (width 2, height at least C) receives the limits of channel c (plane c; with
//   columnsAsPlanes, column c of a two-dimensional N x C array, as for colour maps):
//   the channel's histogram of B bins (Histogram, default levels) and its running sum
//   H; N = the pixels binned (NaN pixels are skipped); low limit = the first bin k with
//   H[k] > low N, high limit = the first bin with H[k] >= high N (B when none), each
//   divided by B - 1; both in one bin, or a channel without pixels, give (0, 1).
//   uint8, uint16, int16, single and double images ("Unsupported type" otherwise); a
//   channel past the image's planes: "plane index is out of range".
#ifndef KRT_MEX_STRETCHLIM_STRETCHLIM_H
#define KRT_MEX_STRETCHLIM_STRETCHLIM_H

#include "ArrayNT.h"
#include "AutoPtr.h"
#include "MatLink.h"

int GetStretchLimBins(const AutoPtr<myArray>& image);

void StretchLim(const AutoPtr<myArray>& image, Array2dT<double>& result, int channels, int bins, const double* low,
                const double* high, bool columnsAsPlanes = false);

template <class T>
void ComputeStretchLimits(const ArrayNT<T>& image, Array2dT<double>& result, int channels, int bins, double low,
                          double high);

#endif  // KRT_MEX_STRETCHLIM_STRETCHLIM_H
