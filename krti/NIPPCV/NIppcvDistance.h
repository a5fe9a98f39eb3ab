// Distance maps over the IPP layer: every pixel's distance from the nearest zero
// pixel of an unsigned char source, into a float destination.
//
// ippiTrueDistanceTransform: the exact Euclidean distance. The ROI sizes must agree
//   ("Sizes mismatch."); the work buffer is sized by IPP (a failing size query is
//   raised at once) and owned by the call. No layout check.
// ippiFastMarching: the fast-marching distance with the radius and the caller's
//   buffer (ippiFastMarchingGetBufferSize for the ROI). "Sizes mismatch: Src, Dst";
//   both arrays one-channel ("Illegal input value").
// ippiFastMarchingGetBufferSize: IPP's buffer size for a width and height.
#ifndef KRT_NIPPCV_NIPPCVDISTANCE_H
#define KRT_NIPPCV_NIPPCVDISTANCE_H

#include "ArrayNT.h"
#include "ipptypes.h"

IppStatus ippiTrueDistanceTransform(const Array2dT<unsigned char>& src, Array2dT<float>& dst);

IppStatus ippiFastMarching(const Array2dT<unsigned char>& src, Array2dT<float>& dst, float radius,
                           unsigned char* buffer);
IppStatus ippiFastMarchingGetBufferSize(int width, int height, int* size);

#endif  // KRT_NIPPCV_NIPPCVDISTANCE_H
