// Fan-beam geometry and the resampling of parallel projections into fan data.
//
// A fan ray at rotation angle beta and fan angle gamma (degrees) is the parallel ray
// at angle theta = beta - gamma and signed distance D sin gamma from the centre. All
// arithmetic is in double precision. Vectors are re-initialised to the lengths given.
//
// UniformAngles (half, n, out, step): step = 180 / n (half) or 360 / n; out[i] = i step.
// ZeroAlignedGrid (low, high, step, out): the whole multiples of step in [low, high]
//   that a grid through 0 holds: c = floor(-low / step) + 1 values in [low, 0] when low
//   <= 0, e = floor((high - step) / step) + 1 in (0, high] when step <= high; each value
//   an integer times the step. Counts beyond the int range (or not numbers) are
//   "Memory allocation failed", before anything is allocated.
// ProjectionPositions (w, spacing, out): i spacing - h, h = floor((w - 1) / 2), for the
//   h + floor(w / 2) + 1 samples of a padded projection.
// FanSensorAngles (p, D, spacing, geometry, gamma, s): the fan angles (radians) of the
//   sensors that see the positions p: "Line" (1) sensors s at whole multiples of the
//   spacing (pixels) with gamma = atan(s / D); "Arc" (0) fan angles at whole multiples
//   of the spacing (degrees) within asin(min p / D) .. asin(max p / D).
// CycleRotationAngles (dBeta, beta): 0, dBeta, ... below 360;
//   "'FanRotationIncrement' must divide 360" unless 360 / dBeta is whole.
// Para2Fan (p, theta, gamma, D, dBeta, P, kind, F, G, beta): the fan data F (width =
//   rotation angles, height = sensors) of the parallel projections P (row i at theta[i]
//   degrees over [0, 180), column k at p[k]), through two one-dimensional
//   interpolations of the given kind (codes of Interp1NonUniform); rays that meet no
//   sample give 0. G receives the fan angles in degrees.
// ExtendToFullCycle, PeriodicAnglePadding: the angle extensions of Para2Fan (rows of Y
//   are angles, columns sensors).
#ifndef KRT_MEX_FANBEAM_PARA2FAN_H
#define KRT_MEX_FANBEAM_PARA2FAN_H

#include "ArrayNT.h"
#include "VectorNT.h"

enum eFanSensorGeometry { fsArc = 0, fsLine = 1 };

void UniformAngles(bool half, int n, VectorNT<double>& out, double& step);
void ZeroAlignedGrid(double low, double high, double step, VectorNT<double>& out);
void ProjectionPositions(int w, double spacing, VectorNT<double>& out);
void FanSensorAngles(const VectorNT<double>& p, double D, double spacing, int geometry, VectorNT<double>& gamma,
                     VectorNT<double>& s);
void CycleRotationAngles(double dBeta, VectorNT<double>& beta);
void ExtendToFullCycle(Array2dT<double>& Y, VectorNT<double>& Z);
void PeriodicAnglePadding(int k, int m, Array2dT<double>& Y, VectorNT<double>& Z);
void Para2Fan(const VectorNT<double>& p, const VectorNT<double>& theta, const VectorNT<double>& gamma, double D,
              double dBeta, const Array2dT<double>& P, int kind, Array2dT<double>& F, VectorNT<double>& G,
              VectorNT<double>& beta);

#endif  // KRT_MEX_FANBEAM_PARA2FAN_H
