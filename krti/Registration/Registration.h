// Template matching: one similarity value per placement of a template over a source
// image, written into a map the caller has sized; the correlation coefficient of two
// images; the sub-pixel position of a correlation peak.
//
// Shape codes and map sizes (Ws x Hs source, Wt x Ht template, region sizes):
//   0 "same"   Ws x Hs
//   1 "valid"  (Ws - Wt + 1) x (Hs - Ht + 1)
//   2 "full"   (Ws + Wt - 1) x (Hs + Ht - 1)
// Any other code is "Illegal value". A size beyond the int range is "Map size is too
// large" (sizes are worked out in 64 bits).
//
// CrossCorrMap (source, template, map, shape): the correlation coefficient of the
//   template and each covered window, both means removed (the platform's _NormLevel
//   functions); SqrDistanceMap: sum (S - T)^2 / sqrt(sum T^2 sum S^2) (the _Norm
//   squared distance). "full" places the template's first sample from x - Wt + 1,
//   "same" is the centre of the full map (anchor (Wt - 1) / 2); source samples outside
//   the image are 0 and enter the window sums and means. A window or template without
//   variance scores 0 in the correlation; in the distance two zero-energy sides give 0
//   and one gives +Inf. A map whose region is not the shape's size (and not, like the
//   expected size, without elements) is "Sizes mismatch" and nothing is written. A
//   source or template without elements calls no platform function: the map (if any)
//   is filled with 0, the score of a window without variance or energy on both sides.
// AbsDiffMap (source, template, map, shape): SADMap of the same types; only shape 1.
// GetSubpixelPeakOffset (offset, surface, peak): least-squares quadratic surface
//   c0 + c1 u + c2 v + c3 u v + c4 u^2 + c5 v^2 through the 3 x 3 samples around the
//   peak (x along the width, y along the height); the offset of its stationary point,
//   or (0, 0) when the peak lies at index 0, 1 or the last index of an axis, or when
//   an offset reaches 1 in magnitude. A fit with D = c3^2 - 4 c4 c5 = 0 and zero
//   numerators gives a NaN pair. The offset is filled and returned.
#ifndef KRT_REGISTRATION_REGISTRATION_H
#define KRT_REGISTRATION_REGISTRATION_H

#include "ArrayNT.h"
#include "Point2d.h"
#include "Registration/CorrelationCoefficient.h"
#include "Size2d.h"

Size2d<int> GetCrossCorrMapSize(const Size2d<int>& source, const Size2d<int>& templ, int shape);
Size2d<int> GetSqrDistanceMapSize(const Size2d<int>& source, const Size2d<int>& templ, int shape);

void CrossCorrMap(const Array2dT<float>& source, const Array2dT<float>& templ, Array2dT<float>& map, int shape);
void CrossCorrMap(const Array2dT<unsigned char>& source, const Array2dT<unsigned char>& templ, Array2dT<float>& map,
                  int shape);
void CrossCorrMap(const Array2dT<signed char>& source, const Array2dT<signed char>& templ, Array2dT<float>& map,
                  int shape);
void CrossCorrMap(const Array2dT<unsigned short>& source, const Array2dT<unsigned short>& templ,
                  Array2dT<float>& map, int shape);

void SqrDistanceMap(const Array2dT<float>& source, const Array2dT<float>& templ, Array2dT<float>& map, int shape);
void SqrDistanceMap(const Array2dT<unsigned char>& source, const Array2dT<unsigned char>& templ,
                    Array2dT<float>& map, int shape);
void SqrDistanceMap(const Array2dT<signed char>& source, const Array2dT<signed char>& templ, Array2dT<float>& map,
                    int shape);
void SqrDistanceMap(const Array2dT<unsigned short>& source, const Array2dT<unsigned short>& templ,
                    Array2dT<float>& map, int shape);

void AbsDiffMap(const Array2dT<float>& source, const Array2dT<float>& templ, Array2dT<double>& map, int shape);
void AbsDiffMap(const Array2dT<unsigned char>& source, const Array2dT<unsigned char>& templ, Array2dT<double>& map,
                int shape);
void AbsDiffMap(const Array2dT<unsigned short>& source, const Array2dT<unsigned short>& templ,
                Array2dT<double>& map, int shape);

Point2d<double>& GetSubpixelPeakOffset(Point2d<double>& offset, const Array2dT<float>& surface,
                                       const Point2d<double>& peak);

#endif  // KRT_REGISTRATION_REGISTRATION_H
