// One boundary of a region of equal-valued pixels, followed by a Moore-neighbour tracer
// with Jacob's stopping rule, from a start pixel (x, y of the image's region).
//
// TraceBoundary (image, start, points, startDirection, counterclockwise, connectivity,
// value, maxLength): points receives the linear indices y * W + x (W the image's row
// step in pixels) of the visited pixels in trace order; a closed trace ends with the
// start pixel again, an isolated or interior pixel gives it twice. Direction codes
// 0 .. 7 are W, SW, S, SE, E, NE, N, NW of the host's display ((dx, dy) = (0, -1),
// (1, -1), (1, 0), (1, 1), (0, 1), (-1, 1), (-1, 0), (-1, -1)); with 8-connectivity a
// code outside 0 .. 7 counts as 0, with 4-connectivity only 0, 2, 4, 6 are accepted
// ("Illegal value"). The trace stops once floor(maxLength) points are recorded;
// maxLength below 1, above 2 w h + 1 or NaN means 2 w h + 1. A start pixel outside the region or not
// holding the value gives an empty list.
// The image needs a frame of at least one pixel of memory around its region ("Array
// dosen't have sufficient borders"), and no pixel the trace can reach outside the
// region may hold the value. Connectivity 4 or 8 ("unsupported value").
#ifndef KRT_MORPHOLOGY_TRACEBOUNDARY_H
#define KRT_MORPHOLOGY_TRACEBOUNDARY_H

#include "ArrayNT.h"
#include "DynamicVector2.h"
#include "Point2d.h"

void TraceBoundary(const Array2dT<unsigned char>& image, const Point2d<int>& start, CDynamicVector2<int>& points,
                   int startDirection, bool counterclockwise, int connectivity, unsigned char value,
                   double maxLength);

#endif  // KRT_MORPHOLOGY_TRACEBOUNDARY_H
