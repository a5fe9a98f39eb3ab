/* Haar-feature classifier states.
 *
 * ippiHaarClassifierInitAlloc_32f makes a state holding copies of a stage of
 * `length` classifiers: classifier k has pNum[k] rectangles (taken in order
 * from pFeature, with their weights from pWeight), the threshold pThreshold[k]
 * and the results pVal1[k] (below the threshold) and pVal2[k] (above it).
 * ippiGetHaarClassifierSize_32f gives the smallest window that holds every
 * rectangle: the largest x + width and the largest y + height (rectangles of
 * width or height 0 add nothing).
 * ippiHaarClassifierFree_32f releases a state (null is accepted).
 *
 * Statuses: ippStsNullPtrErr; ippStsSizeErr for length <= 0, a count <= 0, or a
 * rectangle with a negative x, y, width or height;
 * ippStsMemAllocErr when no memory is left. No state is made on an error. */
#ifndef KRT_IPPCV_HAAR_H
#define KRT_IPPCV_HAAR_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KrtHaarClassifier_32f IppiHaarClassifier_32f;

IppStatus ippiHaarClassifierInitAlloc_32f(IppiHaarClassifier_32f** pState, const IppiRect* pFeature,
                                          const Ipp32f* pWeight, const Ipp32f* pThreshold,
                                          const Ipp32f* pVal1, const Ipp32f* pVal2, const int* pNum,
                                          int length);
IppStatus ippiHaarClassifierFree_32f(IppiHaarClassifier_32f* pState);
IppStatus ippiGetHaarClassifierSize_32f(IppiHaarClassifier_32f* pState, IppiSize* pSize);

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPCV_HAAR_H */
