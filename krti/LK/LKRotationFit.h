// The angle fit shared by the rotation and rigid models (not part of their
// interface): per point pair the cosine and sine of the angle from source to target
// (0 and 0 where the magnitude product is below 2^-23), computed in the coordinates'
// precision, and the angle in degrees of their (weighted) sums.
#ifndef KRT_LK_LKROTATIONFIT_H
#define KRT_LK_LKROTATIONFIT_H

#include "ArrayNT.h"
#include "LK/LKModel.h"
#include "Size2d.h"
#include "VectorNT.h"

template <class T>
void LKRotationTerms(const T* x1, const T* y1, const T* x2, const T* y2, int n, double* cosines, double* sines);
double LKRotationAngle(const double* cosines, const double* sines, const double* weights, int n);
// The angle (degrees) of the pairs into params[0]; weights may be null.
template <class T>
void LKRotationFitAngle(const VectorNT<T>& x1, const VectorNT<T>& y1, const VectorNT<T>& x2, const VectorNT<T>& y2,
                        const VectorNT<double>* weights, VectorNT<double>& params);
// RotateImage about the source centre by angle (radians), offsets (OffsetX + dx,
// OffsetY + dy), linear interpolation.
template <class T>
void LKRotationWarp(const LKModel& model, const Array2dT<T>& src, Array2dT<T>& dst, double angle, double dx,
                    double dy);
// Axes from -w/2 to w/2 and -h/2 to h/2 (w and h values) of a template.
void LKRotateCentredAxes(const Size2d<int>& size, VectorNT<float>& xs, VectorNT<float>& ys);

#endif  // KRT_LK_LKROTATIONFIT_H
