/* Marker-controlled watershed segmentation of an 8-bit relief over 16-bit seeds.
 *
 * ippiSegmentWatershed_8u16u_C1IR floods the relief pSrc from the seeds of
 * pMarker (every non-zero marker is a seed and keeps its label) in the order of
 * rising grey level; within one level pixels are taken first in, first out, so a
 * plateau is shared by breadth-first distance from its flooded border. A pixel
 * takes the label of the neighbour that reached it first. The norm chooses the
 * neighbourhood of the flooding: ippiNormL1 four neighbours, ippiNormInf,
 * ippiNormL2 and ippiNormFM eight. The two methods (IPP_SEGMENT_QUEUE,
 * IPP_SEGMENT_DISTANCE) take the same order with these neighbourhoods and give
 * the same result.
 *
 * Line marking: with IPP_SEGMENT_BORDER_8 a pixel that has a four-neighbour of
 * another label when it is reached becomes a line pixel (the lines are
 * eight-connected and no two segments touch along a side); with
 * IPP_SEGMENT_BORDER_4 any of the eight neighbours counts (four-connected lines,
 * no two segments touch at all). Line pixels hold 255 and flood nothing further;
 * a pixel that only line pixels reach is a line pixel too. Without a border flag
 * every pixel connected to a seed gets a label. With no seed the markers are left
 * as they are.
 *
 * Statuses: ippStsNullPtrErr, ippStsSizeErr (width or height <= 0, or a buffer
 * size that does not fit an int), ippStsStepErr (a step <= 0), ippStsBadArgErr
 * (a norm outside 0..3, a flag without exactly one method bit, with both border
 * bits, or with other bits); nothing is written then. The buffer holds the bytes
 * ippiSegmentWatershedGetBufferSize_8u16u_C1R reports and need not be aligned. */
#ifndef KRT_IPPCV_SEGMENT_H
#define KRT_IPPCV_SEGMENT_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Distance norms of the segmentation. */
typedef enum IPP_ENUM_INT {
    ippiNormInf = 0,  /* eight neighbours */
    ippiNormL1  = 1,  /* four neighbours */
    ippiNormL2  = 2,  /* approximated Euclidean */
    ippiNormFM  = 3   /* fast-marching distance */
} IppiNorm;

/* Flag word: one method, optionally one border kind. */
#define IPP_SEGMENT_QUEUE    0x01
#define IPP_SEGMENT_DISTANCE 0x02
#define IPP_SEGMENT_BORDER_4 0x40
#define IPP_SEGMENT_BORDER_8 0x80

IppStatus ippiSegmentWatershedGetBufferSize_8u16u_C1R(IppiSize roiSize, int* pBufSize);
IppStatus ippiSegmentWatershed_8u16u_C1IR(const Ipp8u* pSrc, int srcStep, Ipp16u* pMarker,
                                          int markerStep, IppiSize roiSize, IppiNorm norm,
                                          int flag, Ipp8u* pBuffer);

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPCV_SEGMENT_H */
