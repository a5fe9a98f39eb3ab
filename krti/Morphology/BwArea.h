// Area of the foreground of a binary image (an element not 0 is set): the sum over every
// 2 x 2 window of the image framed by background of a weight by the window's pattern,
// one set pixel 1/4, two sharing an edge 1/2, two on a diagonal 3/4, three 7/8, four 1.
// An isolated pixel has area 1, a filled W x H rectangle W x H; an empty image 0.
#ifndef KRT_MORPHOLOGY_BWAREA_H
#define KRT_MORPHOLOGY_BWAREA_H

#include "ArrayNT.h"

double BwArea(const Array2dT<unsigned char>& image);

#endif  // KRT_MORPHOLOGY_BWAREA_H
