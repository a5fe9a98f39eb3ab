// Distance transforms of binary images, in single precision.
//
// The two-dimensional operations follow the platform's convention: every non-zero
// pixel gets the distance to the nearest zero pixel, zero pixels get 0. The
// N-dimensional operations measure the other way: every element gets the distance to
// the nearest non-zero element, non-zero elements get 0. Callers pass the complement
// to measure from the other side. Without any element to measure from, every
// operation gives +Inf.
//
// BwDistChamfer2d (src, dst, metric, maskCode): metric cityblock or chessboard with
//     the 3 x 3 (mask code 1) or 5 x 5 (mask code 3) chamfer mask, exact for both
//     norms; quasi-euclidean with the 3 x 3 mask (1, 1.41421354) whatever the mask
//     code; euclidean is the exact transform. "Illegal value" for another metric or,
//     with cityblock and chessboard, another mask code.
// BwDistEuclidean2d (src, dst): exact Euclidean distance (the library's own passes for
//     rows too long for the platform's work buffer, with the same results).
// BwDistFastMarching2d (src, dst, radius): the platform's fast-marching distance.
// BwDistEuclideanN (src, dst): exact Euclidean distance in any number of dimensions
//     (separable lower envelopes of parabolas, squared distances in 64 bits; lines
//     split over the thread pool, the result independent of its size).
// BwDistChamferN (src, dst, metric): two raster passes over the 3 x ... x 3
//     neighbourhood with weights sqrt(number of changed subscripts) for euclidean and
//     quasi-euclidean, the number of changed subscripts for cityblock, 1 for
//     chessboard; "Illegal value" for another metric (fastmarching included).
// Regions of source and destination have equal sizes ("Sizes mismatch: Src, Dst";
// two empty two-dimensional regions pass and leave the destination as it is).
#ifndef KRT_MORPHOLOGY_BWDIST_H
#define KRT_MORPHOLOGY_BWDIST_H

#include "ArrayNT.h"

enum DistanceMetric {
    dmEuclidean = 0,
    dmCityBlock = 1,
    dmChessboard = 2,
    dmQuasiEuclidean = 3,
    dmFastMarching = 4
};

void BwDistChamfer2d(const Array2dT<unsigned char>& src, Array2dT<float>& dst, int metric, int maskCode);
void BwDistEuclidean2d(const Array2dT<unsigned char>& src, Array2dT<float>& dst);
void BwDistFastMarching2d(const Array2dT<unsigned char>& src, Array2dT<float>& dst, float radius);
void BwDistEuclideanN(const ArrayNT<unsigned char>& src, ArrayNT<float>& dst);
void BwDistChamferN(const ArrayNT<unsigned char>& src, ArrayNT<float>& dst, int metric);

// BwDistMap (bw, dst, metric, toClear): the distance of every element of a 0/1 image
// to the nearest set element (toClear false) or the nearest clear one (toClear true),
// by the plane transforms above for a matrix (fast marching and the 5 x 5 chamfer
// masks there) and by the N-dimensional ones otherwise; dst has bw's dimensions.
void BwDistMap(const ArrayNT<unsigned char>& bw, ArrayNT<float>& dst, int metric, bool toClear);

#endif  // KRT_MORPHOLOGY_BWDIST_H
