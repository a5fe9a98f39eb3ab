// ParseFSpecial (A, B, type, p): the numeric parameters of a predefined filter
// kernel, read from its two optional ZORARU parameter arguments A and B.
//
// type is the kernel code: 0 gaussian, 1 laplacian, 2 LoG, 3 unsharp, 4 lowpass,
// 5 highpass, 6 box/average, 7 sobel, 8 prewitt, 9 scharr, 10 roberts, 11 disc/disk,
// 12 motion; above 12: "Illegal value.". An empty argument (or none at all) selects
// the parameter's default. p holds at least four entries, which the caller has set
// to zero; entries 0 to 3 receive:
//
//   0      p[0], p[1] = size (second, first element; default 3, 3); p[2] = 0;
//          p[3] = standard deviation (default 0.5)
//   1, 3   p[0] = alpha in [0, 1] (default 0.2)
//   2      p[0], p[1] = size (default 5, 5); p[2] = standard deviation (default 0.5)
//   4, 5   p[0] = mask size 3 or 5 (default 3)
//   6      p[0], p[1] = size (default 3, 3)
//   7      p[0] = mask size 3 or 5 (default 3); p[1], p[2] = the counts of 'x' and
//          'y' in the derivative text (default 0, 1), 1 or 2 in all
//   8, 9   p[0] = 3; p[1], p[2] as for 7, exactly 1 in all
//   10     p[0] = 3; p[1] = 1 by default, "Up" adds 1 to p[1], "Down" 1 to p[2]
//   11     p[0] = radius (default 5)
//   12     p[0] = length (default 9); p[1] = angle in degrees (default 0)
//
// Kernel sizes are positive whole numbers with at most 16777216 elements in the
// kernel; a radius is a positive finite number of at most 2047, a length a positive
// whole number of at most 4095 and an angle finite. Class and attribute failures
// carry the messages of CheckArgument; the others are listed in ParseFSpecial.cpp.
// Entries written before a failure keep their new values.
#ifndef KRT_COMMON_PARSEFSPECIAL_H
#define KRT_COMMON_PARSEFSPECIAL_H

#include "AutoPtr.h"
#include "MatLink.h"
#include "VectorNT.h"

void ParseFSpecial(const AutoPtr<myA>& A, const AutoPtr<myA>& B, unsigned int type, SafeVectorNT<double>& p);

#endif  // KRT_COMMON_PARSEFSPECIAL_H
