// The named structuring-element shapes. Each builder takes parameters already
// checked by ParseStrel and returns a CStrel whose decomposition, applied element
// after element, is the shape; `nhood` holds the whole shape where the builder
// knows it (empty for the decomposed diamond, disk and ball: CStrel::ComputeNhood
// composes it).
//
// Masks are written (i, j): i along the first array dimension (rows of a ZORARU
// matrix), j along the second; member cells hold 1. Masks defined by an inequality
// are evaluated in single precision on the offsets from the centre.
//
//   SquareStrel (s)                RectangleStrel {s, s}
//   RectangleStrel {w, h}          w x h ones; split into a w x 1 and a 1 x h line
//                                  when w*h >= 2(w + h)
//   BoxStrel (d)                   ones of extents d; split into one line per
//                                  dimension when prod(d) >= 2 sum(d)
//   DiamondStrel (a)               |di| + |dj| <= a; from a = 3 a cross followed by
//                                  four-cell rims of radius 1, 2, 4, ... and the rest
//   OctagonStrel (a)               |di| + |dj| <= 4a/3 in the (2a+1)-square, a a
//                                  multiple of 3; a/3 groups of four 3-cell lines
//   PairStrel (c, r)               the origin and the cell at row r, column c
//   PeriodicLineStrel (p, c, r)    2p + 1 cells spaced by (r, c) around the origin
//   LineStrel (L, angle)           digital segment of about L cells through the
//                                  origin, angle in degrees counter-clockwise from
//                                  the direction of growing columns
//   DiskStrel (a, n)               n = 0 (or a <= 2): exact disk; n = 4, 6, 8:
//                                  periodic lines in n directions and two lines
//   BallStrel (R, H, n)            n = 0: exact ball of heights (H/R) sqrt(R^2-r^2);
//                                  even n > 0: n non-flat lines
//
// Sizes are formed in 64 bits; a shape of more than kMaxStrelCells cells fails with
// "Structuring element is too large". DiskStrel refuses n outside {0, 4, 6, 8} with
// "Illegal value"; BallStrel refuses an odd or negative n with "Illegal value".
#ifndef KRT_STREL_SPECIALSTREL_H
#define KRT_STREL_SPECIALSTREL_H

#include "Size2d.h"
#include "Strel/Strel.h"

CStrel SquareStrel(int size);
CStrel RectangleStrel(Size2d<int> size);
CStrel BoxStrel(CVector2<int> dims);
CStrel DiamondStrel(int radius);
CStrel OctagonStrel(int size);
CStrel PairStrel(int columnOffset, int rowOffset);
CStrel PeriodicLineStrel(int p, int columnOffset, int rowOffset);
CStrel LineStrel(int length, double angle);
CStrel DiskStrel(int radius, int n);
CStrel BallStrel(int radius, double height, int n);

#endif  // KRT_STREL_SPECIALSTREL_H
