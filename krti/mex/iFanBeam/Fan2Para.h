// Resampling of fan-beam data into parallel projections (the inverse of Para2Fan).
//
// Fan data F: width = sensors (n_s), height = rotation angles (n_beta); sensor j at
// fan angle (j - h) spacing degrees ("Arc") or at position (j - h) spacing pixels on
// the line through the centre ("Line"), h the middle sensor after padding.
//
// PadSensorColumns (F): zero sensors around the data: one on each side for an odd
//   count, two before and one after for an even one (the count becomes odd).
// FanRotationAngles (n_beta, n, coverage, dBeta, gamma, beta): "Cycle" (0): k 360 /
//   n_beta; "Minimal" (1): the zero-aligned grid from -g2 to 180 - g1 in dBeta steps
//   (g1 the least fan angle but the first, g2 the largest but the last) with one step
//   more at each end ("Wrong length" unless it has n_beta angles).
// ResampleFanToParallel (F, p, theta, beta, gamma, D, code, coverage, dataFirst,
//   dataCount, P): P (width = positions p, height = angles theta) from the padded F
//   by two one-dimensional interpolations: along the rotation at beta = theta + gamma
//   for every sensor (a quarter turn prepended for "Cycle"), then along the sensors at
//   the parallel positions. The zero sensors outside [dataFirst, dataFirst +
//   dataCount) read 0 wherever the angle falls outside their samples.
// Fan2Para (F, dBeta (or none: <= 0), D, spacing, geometry, coverage, P, p, theta): the
//   parallel projections at positions spaced 1 pixel within the fan and angles
//   0 .. < 180 in steps of 360 / n_beta ("Cycle") or dBeta ("Minimal"), through
//   not-a-knot splines. Messages: "Maximal angle exceeds 90 degrees" (arc half span
//   of 90 degrees or more), "'D' is too small" (line half span beyond D), "Wrong
//   length", "PTheta range exceed allowed range", "PTheta must be >=min(Gamma) , <360".
#ifndef KRT_MEX_IFANBEAM_FAN2PARA_H
#define KRT_MEX_IFANBEAM_FAN2PARA_H

#include "ArrayNT.h"
#include "VectorNT.h"

enum eFanCoverage { fcCycle = 0, fcMinimal = 1 };

void PadSensorColumns(Array2dT<double>& F);
void FanRotationAngles(int nBeta, int n, int coverage, double dBeta, const VectorNT<double>& gamma,
                       VectorNT<double>& beta);
void ResampleFanToParallel(const Array2dT<double>& F, const VectorNT<double>& p, const VectorNT<double>& theta,
                           const VectorNT<double>& beta, const VectorNT<double>& gamma, double D, int code,
                           int coverage, int dataFirst, int dataCount, Array2dT<double>& P);
void Fan2Para(const Array2dT<double>& F, double dBeta, double D, double spacing, int geometry, int coverage,
              Array2dT<double>& P, VectorNT<double>& p, VectorNT<double>& theta);

#endif  // KRT_MEX_IFANBEAM_FAN2PARA_H
