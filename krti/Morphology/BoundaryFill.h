// Flood fills of the boundary tracers: the pixels connected (4 or 8) to a seed and
// holding its value become `value`, over a width x height image with a row step in
// bytes; the bounding rectangle of the filled pixels is returned. One work buffer,
// sized by BoundaryFillBuffer for the largest image filled, serves every fill.
#ifndef KRT_MORPHOLOGY_BOUNDARYFILL_H
#define KRT_MORPHOLOGY_BOUNDARYFILL_H

#include <vector>

#include "ipp.h"

void BoundaryFillBuffer(int width, int height, std::vector<Ipp8u>& buffer);
IppiRect BoundaryFill(Ipp8u* image, int step, int width, int height, int x, int y, Ipp8u value, int connectivity,
                      std::vector<Ipp8u>& buffer);
IppiRect BoundaryFill(Ipp32f* image, int step, int width, int height, int x, int y, Ipp32f value, int connectivity,
                      std::vector<Ipp8u>& buffer);

#endif  // KRT_MORPHOLOGY_BOUNDARYFILL_H
