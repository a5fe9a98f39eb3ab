// WatershedSegmentation (image, markers, norm, flag): marker-controlled watershed of
// a uint8 relief into the uint16 seeds in place (norm: 0 infinity, 1 L1, 2 L2, 3 fast
// marching; flag: 1 priority queue or 2 distance, OR 0x40 / 0x80 line marking, whose
// pixels receive 255). Owns the platform's work buffer for the call. Failures: the
// platform's status text, "Sizes mismatch", "Illegal input value".
#ifndef KRT_MEX_WATERSHED_SEGMENTATION_H
#define KRT_MEX_WATERSHED_SEGMENTATION_H

#include "ArrayNT.h"

void WatershedSegmentation(const Array2dT<unsigned char>& image, Array2dT<unsigned short>& markers, int norm,
                           int flag);

#endif  // KRT_MEX_WATERSHED_SEGMENTATION_H
