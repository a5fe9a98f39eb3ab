// Triangles of a triangulation: the walk to the triangle that holds a point, the
// affine map of one triangle onto three points, collinearity with the edges of a
// point chain, and the triangles whose orientation differs between two placements.
//
// Vertex coordinates are double arrays read from their data pointer (the region
// start of a VectorNT or Array2dT): vertex k is (X[k], Y[k]).
// A triangle table is an int array of 3 rows and one column per triangle (its region
// width): rows 0, 1, 2 hold the vertex indices P0, P1, P2. A neighbour table has the
// same shape: row 0 names the triangle across edge P0-P1, row 1 across P1-P2, row 2
// across P2-P0; a negative entry marks a boundary edge.
// Affine coefficients (a, b, c, d, e, f) map (x, y) to (a x + b y + c, d x + e y + f).
//
// FindTriangle (px, py, X, Y, T, N, start): a visibility walk from triangle `start`,
//   crossing the first edge (P1-P2, P2-P0, P0-P1) that separates the point from the
//   current triangle; returns the triangle that holds the point (its boundary
//   included), or -1 when the walk leaves the mesh. A point with a NaN coordinate,
//   an empty table, or a walk that comes back to a triangle it has left (possible only
//   with NaN vertices or inconsistent neighbours) gives -1. "index is out of range"
//   for a start, neighbour or vertex index outside its table; "Sizes mismatch" when
//   T has fewer than 3 rows or N is smaller than T.
// CTriangleWalk (X, Y, T, N): the same walk for many points, the tables read once
//   (their "Sizes mismatch" raised by the constructor); Find (px, py, start) gives
//   what FindTriangle gives. The arrays must outlive it.
// TriangleAffineCoeffs (p, q, x, y, out): the map with p[k] = a x[k] + b y[k] + c and
//   q[k] = d x[k] + e y[k] + f, k = 0, 1, 2; "Input points cannot be colinear" when
//   twice the source area is below 2^-23 in magnitude (out is then not written).
// TriangleAffineCoeffs (target, source, out): the same with rows 0 and 1 of the
//   2 x 3 arrays as x and y; the output region must have contiguous rows ("Output
//   must be a continuous memory region") and hold six elements, and the inputs must
//   be at least 3 wide and 2 high ("Sizes mismatch").
// IsCollinearWithChain (xs, ys, px, py): true when the point lies (within 2^-23) on
//   the line through some pair of consecutive chain points; the closing pair (last,
//   first) is not tested. "sizes mismatch" when xs and ys differ in length.
// FindFlippedTriangles (ax, ay, bx, by, T, flags): flags[t] = 1 when triangle t has
//   opposite orientations in the placements a and b, else 0. "Sizes mismatch" when
//   flags has fewer entries than triangles, "index is out of range" for a vertex
//   index outside the coordinate arrays.
#ifndef KRT_COMMON_TRIANGLE_H
#define KRT_COMMON_TRIANGLE_H

#include "ArrayNT.h"
#include "Vector2.h"

int FindTriangle(const double& px, const double& py, const ArrayNT<double>& X, const ArrayNT<double>& Y,
                 const Array2dT<int>& T, const Array2dT<int>& N, int start);

class CTriangleWalk {
public:
    CTriangleWalk(const ArrayNT<double>& X, const ArrayNT<double>& Y, const Array2dT<int>& T, const Array2dT<int>& N);
    int Find(double px, double py, int start) const;

private:
    const double* xs;
    const double* ys;
    int vertices;
    const int* tri[3];
    const int* next[3];
    int count;
    int nextCount;
};

void TriangleAffineCoeffs(const double p[3], const double q[3], const double x[3], const double y[3],
                          double out[6]);
void TriangleAffineCoeffs(const Array2dT<double>& target, const Array2dT<double>& source, Array2dT<double>& out);

bool IsCollinearWithChain(const CVector2<double>& xs, const CVector2<double>& ys, const double& px,
                          const double& py);

void FindFlippedTriangles(const ArrayNT<double>& ax, const ArrayNT<double>& ay, const ArrayNT<double>& bx,
                          const ArrayNT<double>& by, const Array2dT<int>& T, CVector2<bool>& flags);

#endif  // KRT_COMMON_TRIANGLE_H
