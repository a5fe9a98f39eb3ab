// Grey morphology on the ROIs of arrays: dilation and erosion by a flat mask, the
// fixed 3 x 3 forms of unsigned char images, and the buffer query of the fast-marching
// distance map (whose wrapper, ippiFastMarching, is declared with the distance maps in
// NIPPCV/NIppcvDistance.h).
//
// ippiDilate / ippiErode: "Sizes mismatch: Src,Dst" (equal ROIs, or both empty);
// "Mask should be continuous memory chunk" unless the mask's row step in bytes equals
// its ROI width; "Filter kernel exceeding image borders" unless the source's memory
// holds the mask's ROI at the anchor around the source ROI; then the pair of (source,
// destination) layouts, C1R, C3R, C4R or AC4R, else "Illegal input value". The
// destination pixel takes the maximum (minimum) of the source over the mask's non-zero
// cells, the mask laid with its anchor cell on the pixel.
// ippiDilate3x3 / ippiErode3x3: no border check (the caller provides one pixel of memory
// around the ROI); in place on the image's own layout pair, or from a source with
// "Sizes mismatch: Src, Dst" first; C1R, C3R, C4R, AC4R, else "Illegal input value".
// Every wrapper returns the IPP status for Exception::VerifyIPP.
#ifndef KRT_NIPPI_NIPPIMORPHOLOGY_H
#define KRT_NIPPI_NIPPIMORPHOLOGY_H

#include "ArrayNT.h"
#include "Point2d.h"
#include "Size2d.h"
#include "ipptypes.h"

IppStatus ippiDilate(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst,
                     const Array2dT<unsigned char>& mask, const Point2d<int>& anchor);
IppStatus ippiDilate(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst,
                     const Array2dT<unsigned char>& mask, const Point2d<int>& anchor);
IppStatus ippiDilate(const Array2dT<float>& src, Array2dT<float>& dst, const Array2dT<unsigned char>& mask,
                     const Point2d<int>& anchor);

IppStatus ippiErode(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst,
                    const Array2dT<unsigned char>& mask, const Point2d<int>& anchor);
IppStatus ippiErode(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst,
                    const Array2dT<unsigned char>& mask, const Point2d<int>& anchor);
IppStatus ippiErode(const Array2dT<float>& src, Array2dT<float>& dst, const Array2dT<unsigned char>& mask,
                    const Point2d<int>& anchor);

IppStatus ippiDilate3x3(Array2dT<unsigned char>& image);
IppStatus ippiDilate3x3(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst);
IppStatus ippiErode3x3(Array2dT<unsigned char>& image);
IppStatus ippiErode3x3(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst);

// IPP's buffer query (ippiFastMarchingGetBufferSize_8u32f_C1R) for the ROI size.
IppStatus ippiFastMarchingGetBufferSize(Size2d<int> roi, int* size);

#endif  // KRT_NIPPI_NIPPIMORPHOLOGY_H
