// Delaunay triangulation of a set of points of the plane.
//
// Numbers are 1-based throughout: points 1 to n, triangles 1 to triangleCount, edges
// 1 to 3 of a triangle (edge e joins vertex e and vertex e mod 3 + 1).
// Points are a CVector2<double> of 2n values, point k at 2(k-1) (x) and 2(k-1)+1 (y).
//
// DTRIS2 (n, points, triangleCount, triangleVertices, triangleNeighbours) -> code:
//   sorts the points by x (ties by y), builds a fan on the first points that are not
//   all on one line, inserts the others one at a time from outside the hull and swaps
//   diagonals until every triangle has an empty circumcircle. Writes triangleCount
//   and, for triangle t, entries 3(t-1)..3(t-1)+2 of the tables: its vertices
//   (counter-clockwise, y up, numbered in the caller's order) and its neighbours (the
//   triangle across edge e, or for a hull edge -(3u + f - 1): edge f of triangle u is
//   the next hull edge, the one that starts where this one ends).
//   Both tables must hold 6n entries (room for 2n triangles) and the points 2n values;
//   otherwise "sizes mismatch" is raised before anything is touched.
//   Codes: 0 success; 224 two points equal within 100 eps (max(|a|, |b|) + 1) in both
//   coordinates, or a point with a NaN or infinite coordinate; 225 fewer than three
//   points or all on one line; 8 work-stack overflow. Failures print their
//   diagnostic lines to std::cout. The points are back in the caller's order on
//   every return, failures included (the diagnostic of 224 numbers the points in the
//   sorted order).
//
// SWAPEC: the diagonal swaps after inserting point i, driven by the stack of
//   triangles to test; keeps the boundary edge (bt, be) up to date. 0 or 8.
// VISIBLE_EDGES: (rt, re) becomes the last hull edge that point (x, y) sees and
//   (lt, le) the edge before the first one it sees;
//   lt = 0 on entry means only (rt, re) is known.
// LINE_SIDE (U; V1 -> V2, dv): +1 when U lies right of the directed line (within the
//   relative tolerance), -1 left, 0 on it.
// SORT_INDEX_XY: index (resized to n) = the heap-sort permutation that lists the points
//   by x, then y.
// R82VEC_PERMUTE: new point j = old point p[j] (p a permutation of 1..n).
// PERM_INVERSE: p replaced by its inverse (values shifted to base 1 for the work).
//   Both permutation routines check their argument first; a rejected one prints its
//   diagnostic (R82VEC_PERMUTE and a bad n to std::cout, the PERM_CHECK rejection to
//   std::cerr) and returns with nothing changed.
#ifndef KRT_TRIANGULATION_DTRIS2_H
#define KRT_TRIANGULATION_DTRIS2_H

#include "Vector2.h"

int DTRIS2(int n, CVector2<double>& points, int& triangleCount, CVector2<int>& triangleVertices,
           CVector2<int>& triangleNeighbours);

int SWAPEC(int i, int& top, int& bt, int& be, int n, const CVector2<double>& points, CVector2<int>& triangleVertices,
           CVector2<int>& triangleNeighbours, CVector2<int>& stack);

void VISIBLE_EDGES(double x, double y, const CVector2<double>& points, const CVector2<int>& triangleVertices,
                   const CVector2<int>& triangleNeighbours, int& lt, int& le, int& rt, int& re);

int LINE_SIDE(double xu, double yu, double xv1, double yv1, double xv2, double yv2, double dv);

CVector2<int>& SORT_INDEX_XY(int n, const CVector2<double>& points, CVector2<int>& index);

void R82VEC_PERMUTE(int n, CVector2<double>& points, CVector2<int>& p);

void PERM_INVERSE(int n, CVector2<int>& p);

#endif  // KRT_TRIANGULATION_DTRIS2_H
