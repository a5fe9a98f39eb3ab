// Small extensions built from several IPP calls: complex-image parts and first
// differences, value searches and replacement, flood fills and mask subtraction,
// dot products. Unlike the NIPPI wrappers they return no IPP status: they check
// IPP's answer themselves (or need not), and return truth values, counts or nothing.
// Every refusal is an Exception ("Error Message: <text>", code 0) raised before
// anything is written.
//
// Complex parts (rows of the ROI, row length = the source ROI width; an empty
// source ROI does nothing):
//   Conj          imaginary parts negated in place (0 - im, so -0 becomes +0); 0
//   CplxToReal    real and imaginary parts into two images   "Size mismatch"
//   Real          real parts                                 "Size mismatch"
//   RealToCplx    source values become the real parts, imaginary parts untouched
//   ImagToCplx    source values become the imaginary parts, real parts untouched
//   Diff          dst[i] = src[i + 1] - src[i]; dst one shorter ("sizes mismatch")
//   A failing row throws "Ipp Error" after the loop (earlier rows stay written).
//
// Value searches (positions (x, y) relative to the ROI):
//   FindValue, FindFirstValue      the first pixel equal to the value, row by row
//   FindNextValue                  from a start position (included) onwards;
//                                  a start row outside 0 .. height - 1 finds nothing
//   FindNextPositive               the first float > 0 from the start onwards; the
//                                  masked form also needs a non-zero mask byte
//                                  ("Sizes mismatch: Src, Mask")
//   A start column below 0 fails with "Start position is out of range".
//   GetValueBoundingBox            box of the pixels equal to the value; without a
//                                  hit it holds (w, h, 1 - w, 1 - h) and is not to be used
//   IsAllValue                     true when no ROI pixel differs from the value
//   FindValueIndices, FindValueSubs  every hit, written from index 0 of the caller's
//                                  growing vectors (their used count is never lowered);
//                                  the result is the number of hits. The N-d form lists
//                                  storage indices and needs rows without gaps
//                                  ("Linear index cannot be applied").
//   SetValueAtSubs                 value written at listed positions: the dynamic-vector
//                                  form relative to the ROI, the VectorNT form relative to
//                                  the memory start; "Sizes mismatch" for lists of
//                                  unequal length, "Index out of range" for a position
//                                  outside (nothing written then)
//   ReplaceValue                   every ROI byte equal to old becomes new
//   IsUnique                       no value occurs twice (true for fewer than two)
//
// Flood fills (in place on the ROI; seed relative to the ROI):
//   FloodFill      connectivity 4 or 8, else "Illegal value"; the work buffer must
//                  hold FloodFillGetSize(ROI size) bytes, else "Buffer is too small";
//                  IPP's status goes through Exception::VerifyIPP
//   FloodFill4/8   the same with the connectivity fixed
//   AndNot         dst = src AND NOT mask, row by row ("Sizes mismatch")
//
// Dot products (rows of the ROI, each array with its own row step):
//   DotProd        sum of element products in double: unsigned char and unsigned
//                  short over the first plane, float and double over every plane
//                  ("Mismatch Channel type" for unequal plane counts, after the result
//                  was set to 0); "sizes mismatch" for unequal ROIs
//   DotProdRows    one value per ROI row and plane (rows of plane 0 first), into a
//                  vector of height x planes elements ("sizes mismatch"); the three-
//                  and four-image forms multiply b x c (x d) in single precision first;
//                  a, b and c need equal plane counts and the four-image a one plane
//                  ("Mismatch Channel type"). An empty row gives 0.
#ifndef KRT_NIPPEXT_NIPPEXT_H
#define KRT_NIPPEXT_NIPPEXT_H

#include "ArrayNT.h"
#include "DynamicVector2.h"
#include "Point2d.h"
#include "Roi2d.h"
#include "Size2d.h"
#include "Vector2.h"
#include "VectorNT.h"
#include "ipp.h"

// ---- Complex parts and first differences ----------------------------------------
IppStatus Conj(Array2dT<Ipp32fc>& image);
void CplxToReal(const Array2dT<Ipp32fc>& src, Array2dT<float>& re, Array2dT<float>& im);
void Real(const Array2dT<Ipp32fc>& src, Array2dT<float>& dst);
void Real(const Array2dT<Ipp64fc>& src, Array2dT<double>& dst);
void RealToCplx(const Array2dT<float>& src, Array2dT<Ipp32fc>& dst);
void ImagToCplx(const Array2dT<float>& src, Array2dT<Ipp32fc>& dst);
void Diff(const VectorNT<float>& src, VectorNT<float>& dst);
void Diff(const VectorNT<double>& src, VectorNT<double>& dst);

// ---- Value search and replacement -----------------------------------------------
bool FindValue(const Array2dT<unsigned char>& image, unsigned char value);
bool IsAllValue(const Array2dT<unsigned char>& image, unsigned char value);
bool GetValueBoundingBox(const Array2dT<unsigned char>& image, Roi2d<int>& box, unsigned char value);
bool FindFirstValue(const Array2dT<unsigned char>& image, Point2d<int>& position, unsigned char value);
bool FindNextValue(const Array2dT<unsigned char>& image, Point2d<int>& position, const Point2d<int>& start,
                   unsigned char value);
bool FindNextPositive(const Array2dT<float>& image, Point2d<int>& position, const Point2d<int>& start);
bool FindNextPositive(const Array2dT<float>& image, const Array2dT<unsigned char>& mask, Point2d<int>& position,
                      const Point2d<int>& start);
int FindValueIndices(const VectorNT<unsigned char>& vector, unsigned char value, CDynamicVector2<int>& indices);
int FindValueIndices(const ArrayNT<unsigned char>& array, unsigned char value, CDynamicVector2<int>& indices);
int FindValueSubs(const Array2dT<unsigned char>& image, unsigned char value, CDynamicVector2<int>& xs,
                  CDynamicVector2<int>& ys);
int FindValueSubs(const Array2dT<short>& image, unsigned short value, CDynamicVector2<int>& xs,
                  CDynamicVector2<int>& ys);
void SetValueAtSubs(Array2dT<unsigned char>& image, const CDynamicVector2<int>& xs, const CDynamicVector2<int>& ys,
                    unsigned char value);
void SetValueAtSubs(Array2dT<unsigned char>& image, const VectorNT<int>& xs, const VectorNT<int>& ys,
                    unsigned char value);
void ReplaceValue(Array2dT<unsigned char>& image, unsigned char oldValue, unsigned char newValue);
bool IsUnique(const VectorNT<int>& values);

// ---- Flood fill and mask subtraction --------------------------------------------
void FloodFill(Array2dT<unsigned char>& image, int x, int y, unsigned char newValue, IppiConnectedComp* region,
               CVector2<unsigned char>& buffer, int connectivity);
void FloodFill(Array2dT<float>& image, int x, int y, float newValue, IppiConnectedComp* region,
               CVector2<unsigned char>& buffer, int connectivity);
void FloodFill8(Array2dT<unsigned char>& image, int x, int y, unsigned char newValue, IppiConnectedComp* region,
                CVector2<unsigned char>& buffer);
void FloodFill4(Array2dT<unsigned char>& image, int x, int y, unsigned char newValue, IppiConnectedComp* region,
                CVector2<unsigned char>& buffer);
int FloodFillGetSize(const Size2d<int>& roiSize);
void AndNot(const Array2dT<unsigned char>& src, const Array2dT<unsigned char>& mask, Array2dT<unsigned char>& dst);

// ---- Dot products ---------------------------------------------------------------
void DotProd(const Array2dT<unsigned char>& a, const Array2dT<unsigned char>& b, double* result);
void DotProd(const Array2dT<unsigned short>& a, const Array2dT<unsigned short>& b, double* result);
void DotProd(const Array2dT<float>& a, const Array2dT<float>& b, double* result);
void DotProd(const Array2dT<double>& a, const Array2dT<double>& b, double* result);
void DotProd(const VectorNT<float>& a, const VectorNT<double>& b, double* result);
void DotProdRows(const Array2dT<float>& a, const Array2dT<float>& b, VectorNT<float>& out);
void DotProdRows(const Array2dT<float>& a, const Array2dT<float>& b, VectorNT<double>& out);
void DotProdRows(const Array2dT<float>& a, const Array2dT<float>& b, const Array2dT<float>& c, VectorNT<float>& out);
void DotProdRows(const Array2dT<float>& a, const Array2dT<float>& b, const Array2dT<float>& c, VectorNT<double>& out);
void DotProdRows(const Array2dT<float>& a, const Array2dT<float>& b, const Array2dT<float>& c,
                 const Array2dT<float>& d, VectorNT<double>& out);

#endif  // KRT_NIPPEXT_NIPPEXT_H
