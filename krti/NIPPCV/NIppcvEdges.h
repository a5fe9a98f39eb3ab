// Canny edges over the IPP layer.
//
// ippiCanny: the 0/255 edge map of given derivatives dx (horizontal) and dy
//   (vertical), with the low and high hysteresis thresholds and the caller's work
//   buffer (sized by ippiCannyGetSize for dx's ROI). dx, dy and the edge map must
//   have the same ROI size ("Sizes mismatch"); the one-channel IPP variant runs
//   over dx's ROI.
#ifndef KRT_NIPPCV_NIPPCVEDGES_H
#define KRT_NIPPCV_NIPPCVEDGES_H

#include "ArrayNT.h"
#include "ipptypes.h"

IppStatus ippiCanny(const Array2dT<float>& dx, const Array2dT<float>& dy, Array2dT<unsigned char>& edges,
                    float lowThreshold, float highThreshold, unsigned char* buffer);

#endif  // KRT_NIPPCV_NIPPCVEDGES_H
