// The polygon rasteriser: a polygon given by two vertex lists becomes a 0/1 mask whose
// pixels are 1 where the pixel centre lies inside the polygon by the even-odd rule,
// after the outline has been snapped to a grid of 1/scale pixel (every caller passes
// 5). Coordinates are the mask's, 1-based: x along the columns, y along the rows; the
// centre of the pixel in column c and row r is (c, r).
//
// The callers run, in this order:
//   ClosePolygon (x, y)                      the last vertex made equal to the first
//   GetPolygonEdges (x, y, xe, ye, scale)    the steps of the traced outline from one
//                                            grid column to the next ("edge events")
//   MarkEdges (xe, ye, edges, scale)         events on pixel-centre columns toggled in
//                                            an edge image (width = mask columns,
//                                            height = mask rows)
//   Transpose (edges, view)                  into the mask seen in column order (width
//                                            = mask rows, height = mask columns)
//   FillByParity (view)                      marks turned into runs by parity
// EdgesToMask (xe, ye, view) does the last three steps, PolygonToMask all of them.
//
// Pixel centres exactly on a vertical or horizontal side count as outside on the
// polygon's left and top sides and inside on its right and bottom sides. Crossings
// above the first row count at the first row; columns outside the mask and crossings
// below its last row are dropped.
//
// ClosePolygon: when the last vertex lies within 2^-23 of the first in both
//   coordinates it is set exactly to the first; otherwise both lists gain a copy of
//   the first vertex (new storage: other holders of the old one keep it). n >= 1.
// GetPolygonEdges: "the last vertex must be equal to the first one" for an open list;
//   "Polygon coordinates are too large" when a grid coordinate leaves +-2^30 (NaN
//   included) or the traced outline would pass 2^27 points. xe and ye receive the
//   events (possibly none).
// GetLinePoints (x1, x2, y1, y2, xs, ys): appends the integer points of the segment
//   from (x1, y1) to (x2, y2), both ends included, in that order (the line tracer of
//   DigitizeLine).
// MarkEdges: clears the edge image first; it has no margin.
// FillByParity: each row of the region becomes 1 where the number of marks (pixels of
//   value 1) from the row start up to and including the pixel is odd; marks must be 0/1.
#ifndef KRT_MORPHOLOGY_POLY2MASK_H
#define KRT_MORPHOLOGY_POLY2MASK_H

#include "ArrayNT.h"
#include "DynamicVector2.h"
#include "VectorNT.h"

void ClosePolygon(VectorNT<double>& x, VectorNT<double>& y);
void GetPolygonEdges(const VectorNT<double>& x, const VectorNT<double>& y, VectorNT<int>& xe, VectorNT<int>& ye,
                     int scale);
void GetLinePoints(int x1, int x2, int y1, int y2, CDynamicVector2<int>& xs, CDynamicVector2<int>& ys);
void MarkEdges(const VectorNT<int>& xe, const VectorNT<int>& ye, Array2dT<unsigned char>& edges, int scale);
void FillByParity(Array2dT<unsigned char>& mask);

// Marks the events (sub-pixel factor 5) in an edge image of width = view height and
// height = view width, transposes it into the view and fills the view by parity: the
// view (the mask in column order, without margin) then holds the polygon's 0/1 mask.
void EdgesToMask(const VectorNT<int>& xe, const VectorNT<int>& ye, Array2dT<unsigned char>& view);
// The whole sequence: ClosePolygon (the lists may gain a vertex), GetPolygonEdges at
// the factor 5, EdgesToMask into the view.
void PolygonToMask(VectorNT<double>& x, VectorNT<double>& y, Array2dT<unsigned char>& view);

#endif  // KRT_MORPHOLOGY_POLY2MASK_H
