// Nesting of the regions labelled by FindLabeledBoundaries: parents (n + 1 elements
// for labels 1 .. n) receives for every region the label of the region that
// immediately encloses it, 0 when none does; element 0 is 0.
//
// FindBoundaryParents (labels, parents, holes, connectivity): with holes labelled, a
// region's parent is the label left of its first pixel in raster order (0 on the
// first row of the host's display); with objects only, the parent of an object is
// the object in one of whose holes it lies (AssignNestedParents, recursive over the
// holes of each object). connectivity is the objects' (4 or 8, "Illegal value").
// A label beyond the parent vector fails with "Sizes mismatch".
#ifndef KRT_MORPHOLOGY_FINDBOUNDARYPARENTS_H
#define KRT_MORPHOLOGY_FINDBOUNDARYPARENTS_H

#include "ArrayNT.h"
#include "VectorNT.h"

void FindBoundaryParents(const Array2dT<float>& labels, VectorNT<int>& parents, bool holes, int connectivity);

#endif  // KRT_MORPHOLOGY_FINDBOUNDARYPARENTS_H
