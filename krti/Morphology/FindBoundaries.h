// The boundaries of every object of a two-dimensional 8-bit image (a connected set of
// pixels holding `value` under connectivity 4 or 8) and, on request, of every hole (0
// pixels that cannot reach the outside under the complementary connectivity).
//
// Each boundary is appended to the list as an Array2dT<int> of width n (the traced
// points) and height 2: row 0 the x, row 1 the y of each point (0-based, relative to
// the image's region), in trace order (counterclockwise in the host's display, from
// and back to the region's first pixel in raster order, y major). Objects come in
// raster order of their first pixel, then the holes likewise. Records already in the
// list stay in front.
//
// FindBoundaries (image, boundaries, holes, connectivity, value) -> the list's count.
// FindLabeledBoundaries (image, boundaries, labels, holes, connectivity, value) -> the
//     number of objects traced: labels (float, the image's region size) receives 0
//     for background, k on the k-th object, objects + j on the j-th hole when holes
//     are traced; other pixel values of the image are copied unchanged.
// CopyBoundaryPoints (points, boundary, memoryWidth): linear indices y * W + x into
//     the columns of a 2-row record of the list's length ("Sizes mismatch").
// value must not be 0; connectivity 4 or 8 ("unsupported value" once an object is
// traced). An image without pixels adds nothing.
#ifndef KRT_MORPHOLOGY_FINDBOUNDARIES_H
#define KRT_MORPHOLOGY_FINDBOUNDARIES_H

#include "ArrayNT.h"
#include "DynamicVector2.h"

int FindBoundaries(const Array2dT<unsigned char>& image, CDynamicPointerVector2<Array2dT<int>>& boundaries,
                   bool holes, int connectivity, unsigned char value);
int FindLabeledBoundaries(const Array2dT<unsigned char>& image, CDynamicPointerVector2<Array2dT<int>>& boundaries,
                          Array2dT<float>& labels, bool holes, int connectivity, unsigned char value);
void CopyBoundaryPoints(const CDynamicVector2<int>& points, Array2dT<int>& boundary, int memoryWidth);

#endif  // KRT_MORPHOLOGY_FINDBOUNDARIES_H
