// Watershed segmentation and Haar classifier states over the IPP layer.
//
// ippiSegmentWatershed: marker-controlled watershed of an unsigned char relief
//   into unsigned short markers in place, with IPP's norm code and flag word and
//   the caller's buffer (ippiSegmentWatershedGetBufferSize for the ROI). The ROI
//   sizes must agree ("Sizes mismatch") and both arrays be one-channel ("Illegal
//   input value").
// ippiSegmentWatershedGetBufferSize: IPP's buffer size for a ROI size.
// ippiHaarClassifierInitAlloc / ippiGetHaarClassifierSize: IPP's classifier state
//   made from a stage's arrays (the state belongs to the caller, who releases it
//   with IPP's ippiHaarClassifierFree_32f) and the window size it needs.
#ifndef KRT_NIPPCV_NIPPCVSEGMENTATION_H
#define KRT_NIPPCV_NIPPCVSEGMENTATION_H

#include "ArrayNT.h"
#include "Size2d.h"
#include "ipp.h"

IppStatus ippiSegmentWatershed(const Array2dT<unsigned char>& image, Array2dT<unsigned short>& markers,
                               int norm, int flag, unsigned char* buffer);
IppStatus ippiSegmentWatershedGetBufferSize(Size2d<int> roiSize, int* size);

IppStatus ippiHaarClassifierInitAlloc(IppiHaarClassifier_32f** state, const IppiRect* rectangles,
                                      const float* weights, const float* thresholds, const float* below,
                                      const float* above, const int* counts, int classifiers);
IppStatus ippiGetHaarClassifierSize(IppiHaarClassifier_32f* state, Size2d<int>* size);

#endif  // KRT_NIPPCV_NIPPCVSEGMENTATION_H
