// The voxel block of an Analyze 7.5 image file as a ZORARU array.
//
// ReadAnalyze75Image<T> (result, sizes, file, swap): sizes are the extents in file
// order (x fastest, then y, then the others; at least two, all positive); the file is
// read from its current position, sizes product items of T, reversed byte by byte when
// swap (a big-endian data set). result becomes a new array of T's class of sizes
// (y, x, further...): element (r, c, k, ...) is the voxel x = c - 1, y = r - 1.
// The caller has made sure the file holds the block; a short read still raises "Error
// while reading file". T = unsigned char, short, int, float, double.
#ifndef KRT_MEX_ANALYZE75READ_ANALYZE75READ_H
#define KRT_MEX_ANALYZE75READ_ANALYZE75READ_H

#include <cstdio>

#include "AutoPtr.h"
#include "MatLink.h"
#include "Vector2.h"

template <class T>
void ReadAnalyze75Image(AutoPtr<myArray>& result, const CSafeVector<int>& sizes, FILE* file, bool swap);

#endif  // KRT_MEX_ANALYZE75READ_ANALYZE75READ_H
