// Image moments through IPP's moment state, and histograms.
//
// ippiMoments64f: the layout pair of Src with itself: C1R, C3R or AC4R; any other pair
//   (C4 included) "Illegal input value". The state belongs to the caller.
// ippiGetSpatialMoment / ippiGetCentralMoment / ippiGetHuMoments: read the state;
//   IPP's status is returned.
// ippiHistogramRange: counts between levels (nLevels = the levels vector's length;
//   counts receive nLevels - 1 values). The counts vector must hold them: "Sizes
//   mismatch" otherwise, before anything is written.
// ippiHistogram (unsigned char, short, unsigned short) and ippiHistogramUnit (float,
//   double in [0, 1]): the counts are cleared, then every ROI element adds 1 to the bin
//   its value maps to (the element type's range spread over the n = counts length
//   bins); at most 256 (unsigned char) or 65535 (16-bit) entries ("maximum number of
//   entries is 256" / "... 65535", raised after the clearing); an empty counts vector
//   is refused ("minimum number of entries is 1"). Every value has a bin: indices are
//   clamped into 0 .. n - 1; NaN is counted nowhere. No layout check; rows are
//   ROI-width elements long.
#ifndef KRT_NIPPI_NIPPIMOMENTS_H
#define KRT_NIPPI_NIPPIMOMENTS_H

#include "ArrayNT.h"
#include "VectorNT.h"
#include "ipp.h"

IppStatus ippiMoments64f(const Array2dT<unsigned char>& src, IppiMomentState_64f* state);
IppStatus ippiMoments64f(const Array2dT<unsigned short>& src, IppiMomentState_64f* state);
IppStatus ippiMoments64f(const Array2dT<float>& src, IppiMomentState_64f* state);

IppStatus ippiGetSpatialMoment(const IppiMomentState_64f* state, int mOrd, int nOrd, int nChannel,
                               IppiPoint roiOffset, double* value);
IppStatus ippiGetCentralMoment(const IppiMomentState_64f* state, int mOrd, int nOrd, double* value, int nChannel);
IppStatus ippiGetHuMoments(const IppiMomentState_64f* state, IppiHuMoment_64f hu, int nChannel);

IppStatus ippiHistogramRange(const Array2dT<unsigned char>& src, VectorNT<int>& counts, const VectorNT<int>& levels);
IppStatus ippiHistogramRange(const Array2dT<short>& src, VectorNT<int>& counts, const VectorNT<int>& levels);
IppStatus ippiHistogramRange(const Array2dT<unsigned short>& src, VectorNT<int>& counts,
                             const VectorNT<int>& levels);
IppStatus ippiHistogramRange(const Array2dT<float>& src, VectorNT<int>& counts, const VectorNT<float>& levels);

IppStatus ippiHistogram(const Array2dT<unsigned char>& src, VectorNT<int>& counts);
IppStatus ippiHistogram(const Array2dT<short>& src, VectorNT<int>& counts);
IppStatus ippiHistogram(const Array2dT<unsigned short>& src, VectorNT<int>& counts);

IppStatus ippiHistogramUnit(const Array2dT<float>& src, VectorNT<int>& counts);
IppStatus ippiHistogramUnit(const Array2dT<double>& src, VectorNT<int>& counts);

#endif  // KRT_NIPPI_NIPPIMOMENTS_H
