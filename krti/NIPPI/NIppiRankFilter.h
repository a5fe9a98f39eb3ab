// Rank and adaptive filters on the ROIs of arrays: minimum, maximum and median over a
// rectangular mask, the adaptive Wiener filter, and the Wiener work-buffer query.
//
// Every filter: "Sizes mismatch: Src, Dst" (equal ROIs, or both empty); "Filter kernel
// exceeding image borders" unless the source's memory holds the mask at the anchor
// around its ROI (ArrayN::isFilterable); the pair of (source, destination) layouts,
// C1R, C3R, C4R or AC4R, else "Illegal input value"; one IPP call on the ROIs, whose
// status is returned for Exception::VerifyIPP (an even median mask comes back as
// ippStsEvenMedianMaskSize).
#ifndef KRT_NIPPI_NIPPIRANKFILTER_H
#define KRT_NIPPI_NIPPIRANKFILTER_H

#include "ArrayNT.h"
#include "Point2d.h"
#include "Size2d.h"
#include "Vector2.h"
#include "ipptypes.h"

IppStatus ippiFilterMin(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, const Size2d<int>& mask,
                        const Point2d<int>& anchor);
IppStatus ippiFilterMin(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst,
                        const Size2d<int>& mask, const Point2d<int>& anchor);
IppStatus ippiFilterMin(const Array2dT<float>& src, Array2dT<float>& dst, const Size2d<int>& mask,
                        const Point2d<int>& anchor);

IppStatus ippiFilterMax(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, const Size2d<int>& mask,
                        const Point2d<int>& anchor);
IppStatus ippiFilterMax(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst,
                        const Size2d<int>& mask, const Point2d<int>& anchor);
IppStatus ippiFilterMax(const Array2dT<float>& src, Array2dT<float>& dst, const Size2d<int>& mask,
                        const Point2d<int>& anchor);

IppStatus ippiFilterMedian(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst,
                           const Size2d<int>& mask, const Point2d<int>& anchor);
IppStatus ippiFilterMedian(const Array2dT<short>& src, Array2dT<short>& dst, const Size2d<int>& mask,
                           const Point2d<int>& anchor);

// The four noise variances (one per channel, in the [0, 1] scale of the type; 0 asks
// for the estimate) are passed to IPP as one four-element array whatever the layout.
// The buffer is the caller's, sized by ippiFilterWienerGetBufferSize for the
// destination ROI, the mask and the channel count; a smaller one gives
// ippStsMemAllocErr and nothing is written.
IppStatus ippiFilterWiener(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst,
                           const Size2d<int>& mask, const Point2d<int>& anchor, float noise0, float noise1,
                           float noise2, float noise3, CVector2<unsigned char>& buffer);
IppStatus ippiFilterWiener(const Array2dT<short>& src, Array2dT<short>& dst, const Size2d<int>& mask,
                           const Point2d<int>& anchor, float noise0, float noise1, float noise2, float noise3,
                           CVector2<unsigned char>& buffer);
IppStatus ippiFilterWiener(const Array2dT<float>& src, Array2dT<float>& dst, const Size2d<int>& mask,
                           const Point2d<int>& anchor, float noise0, float noise1, float noise2, float noise3,
                           CVector2<unsigned char>& buffer);

// IPP's buffer query for (ROI width, ROI height, mask width, mask height, channels).
IppStatus ippiFilterWienerGetBufferSize(Size2d<int> roi, const Size2d<int>& mask, int channels, int* size);

#endif  // KRT_NIPPI_NIPPIRANKFILTER_H
