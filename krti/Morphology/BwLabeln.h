// Connected-component labelling of binary images (every non-zero element is set).
//
// BwLabeln (bw, labels, conn) -> n: labels' region (bw's sizes, int) receives 0 for
// background and 1..n for the components, numbered by the position of each
// component's first element in linear order, first dimension fastest (ZORARU's
// column order). A connectivity whose mask is the 4- or 8-neighbourhood labels each
// plane of the first two dimensions on its own; any other mask is followed cell by
// cell (a mask without cells makes every set element its own component). Labels are
// integers throughout, so any number of components stays apart; the double form writes
// the same numbers as doubles. Large images are labelled in blocks on the thread pool;
// the numbering does not depend on the blocks.
// BwLabel (bw, labels, code): one two-dimensional region, code 4 or 8 ("Illegal
// value" otherwise). Failures: "Sizes mismatch" (label region of other sizes),
// "Connectivity array must have equal or lower dimension than the image dimension.",
// "Memory allocation failed".
#ifndef KRT_MORPHOLOGY_BWLABELN_H
#define KRT_MORPHOLOGY_BWLABELN_H

#include "ArrayNT.h"
#include "Strel/Connectivity.h"

int BwLabeln(const ArrayNT<unsigned char>& bw, ArrayNT<int>& labels, const CConnectivity& conn);
int BwLabeln(const ArrayNT<unsigned char>& bw, ArrayNT<double>& labels, const CConnectivity& conn);
int BwLabel(const ArrayNT<unsigned char>& bw, ArrayNT<int>& labels, int code);

#endif  // KRT_MORPHOLOGY_BWLABELN_H
