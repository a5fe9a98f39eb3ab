// Parametric tone curves of colour profiles: a function type 0 to 4 and the
// parameters g, a, b, c, d, e, f (in this order), forward (device value to
// connection-space value) or inverse.
//   type 0  y = x^g                                  (1 parameter)
//   type 1  y = (a x + b)^g for x > -b/a, else 0     (3)
//   type 2  y = (a x + b)^g + c for x > -b/a, else c (4)
//   type 3  y = (a x + b)^g for x > d, else c x      (5)
//   type 4  y = (a x + b)^g + e for x > d, else c x + f (7)
// A negative base t raised to q gives |t|^q cos(q pi) (the real part of the complex
// power). The inverse of each type follows the same branches backwards; degenerate
// parameters (g = 0, a = 0, c = 0) give the fixed values documented in the source.
// "Wrong number of parameters for parametric curve" for too few parameters, "Sizes
// mismatch" when source and destination differ in length, "Illegal value" for a type
// outside 0 to 4; nothing is written then.
#ifndef KRT_NCT_PARAMETRICCURVE_H
#define KRT_NCT_PARAMETRICCURVE_H

#include "VectorNT.h"

void ApplyParametricCurve(const VectorNT<double>& source, VectorNT<double>& destination, int functionType,
                          const VectorNT<double>& parameters, bool forward);

#endif  // KRT_NCT_PARAMETRICCURVE_H
