// Flood fills over the IPP layer, in place on a one-channel image.
//
// The seed (x, y) is relative to the image's ROI; the connected region record is
// written by IPP through `region`; the work buffer belongs to the caller, sized by
// ippiFloodFillGetSize for the ROI size and the fill kind. Connectivity 4 or 8
// chooses the IPP function; any other value fails with "Illegal input value"
// before IPP is called. No size, layout or seed check: IPP reports a seed outside
// the ROI.
//
// ippiFloodFill: the pixels equal to the seed's value.
// ippiFloodFill_Grad: a pixel joins from a filled neighbour within
//   [neighbour - lowDelta, neighbour + upDelta].
// ippiFloodFill_Range: the pixels within [seed - lowDelta, seed + upDelta].
// ippiFloodFillGetSize: kind 0 (gradient fill) asks IPP's gradient query, kinds 1
//   and 2 (plain and range fill) IPP's plain query; any other kind "Illegal input
//   value".
#ifndef KRT_NIPPCV_NIPPCVFLOODFILL_H
#define KRT_NIPPCV_NIPPCVFLOODFILL_H

#include "ArrayNT.h"
#include "Size2d.h"
#include "ipp.h"

IppStatus ippiFloodFill(Array2dT<unsigned char>& image, int x, int y, unsigned char newValue,
                        IppiConnectedComp* region, unsigned char* buffer, int connectivity);
IppStatus ippiFloodFill(Array2dT<float>& image, int x, int y, float newValue, IppiConnectedComp* region,
                        unsigned char* buffer, int connectivity);

IppStatus ippiFloodFill_Grad(Array2dT<unsigned char>& image, int x, int y, unsigned char newValue,
                             unsigned char lowDelta, unsigned char upDelta, IppiConnectedComp* region,
                             unsigned char* buffer, int connectivity);
IppStatus ippiFloodFill_Grad(Array2dT<float>& image, int x, int y, float newValue, float lowDelta,
                             float upDelta, IppiConnectedComp* region, unsigned char* buffer,
                             int connectivity);

IppStatus ippiFloodFill_Range(Array2dT<unsigned char>& image, int x, int y, unsigned char newValue,
                              unsigned char lowDelta, unsigned char upDelta, IppiConnectedComp* region,
                              unsigned char* buffer, int connectivity);
IppStatus ippiFloodFill_Range(Array2dT<float>& image, int x, int y, float newValue, float lowDelta,
                              float upDelta, IppiConnectedComp* region, unsigned char* buffer,
                              int connectivity);

IppStatus ippiFloodFillGetSize(Size2d<int> roiSize, int* size, int kind);

#endif  // KRT_NIPPCV_NIPPCVFLOODFILL_H
