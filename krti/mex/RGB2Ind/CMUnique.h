// Compaction of a colour map and the labels that point into it.
//
// CMUnique (labels, colourMap, newLabels, newColourMap): the colours (width K, rows
// red, green, blue) are rounded to multiples of 1/1024, equal colours merge, colours
// no label uses are dropped, and the rest are sorted by blue, then green, then red.
// labels are 0-based rows (truncated; values outside 0 .. K - 1 are taken as the
// nearest row); newLabels (as long as labels, "Sizes mismatch") receive the 1-based
// rows of newColourMap, which is re-initialised to V x 3 for the V colours in use.
// K must be at least 1 ("Color map is empty").
// MarkUsedLabels (labels, used): used (U entries) is cleared, then used[floor(label)]
// = 1 for every label, the index clamped to 0 .. U - 1.
#ifndef KRT_MEX_RGB2IND_CMUNIQUE_H
#define KRT_MEX_RGB2IND_CMUNIQUE_H

#include "ArrayNT.h"
#include "VectorNT.h"

void CMUnique(const VectorNT<double>& labels, const Array2dT<double>& colourMap, VectorNT<double>& newLabels,
              Array2dT<double>& newColourMap);

void MarkUsedLabels(const VectorNT<double>& labels, VectorNT<int>& used);

#endif  // KRT_MEX_RGB2IND_CMUNIQUE_H
