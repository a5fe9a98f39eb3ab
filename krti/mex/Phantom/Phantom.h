// Ellipse phantoms: images in which each ellipse of a table adds its intensity to
// every pixel inside it or on its boundary.
//
// An ellipse table is an Array2dT<double> of width 6, one ellipse per row: intensity
// A, semi-axes a and b, centre x0 and y0, and the angle of the first axis from the
// horizontal in degrees (counter-clockwise); lengths are in half image widths.
//
// GetPhantomTable (code, table): code 0 the "shepp-logan" head phantom, 1 the
//   "modified shepp-logan" one (10 ellipses each, same geometry, different
//   intensities); any other code leaves table unchanged.
// DrawEllipses (table, image): adds every ellipse into the square image (n x n), whose
//   element (x, y) stands for the point (p[x], p[y]), p running from -1 to 1 in n
//   steps; n <= 1 draws nothing. "Sizes mismatch" unless the image is square and the
//   table 6 wide.
#ifndef KRT_MEX_PHANTOM_PHANTOM_H
#define KRT_MEX_PHANTOM_PHANTOM_H

#include "ArrayNT.h"

void GetPhantomTable(int code, Array2dT<double>& table);
void DrawEllipses(const Array2dT<double>& table, Array2dT<double>& image);

#endif  // KRT_MEX_PHANTOM_PHANTOM_H
