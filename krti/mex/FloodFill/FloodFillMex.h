// Flood fill of a two-dimensional image from seed pixels: the argument reader and
// the typed worker of FloodFillMex.
#ifndef KRT_MEX_FLOODFILL_FLOODFILLMEX_H
#define KRT_MEX_FLOODFILL_FLOODFILLMEX_H

#include "ArrayNT.h"
#include "CheckInput/CheckInput.h"
#include "VectorNT.h"

// Fill modes of the worker (also the buffer kind of ippiFloodFillGetSize).
enum FloodFillMode { ffGradient = 0, ffNormal = 1, ffRange = 2 };

// Checks the six argument slots ("Image", "Seed", "FloodVal", "Connectivity",
// "FFType", "[Low,High]") and gives absent ones their defaults (0, 8, "Normal", []).
// Afterwards every slot holds an array and slot 4 the FFType code as int32: 1
// "Normal", 2 "Gradient", 3 "Range".
void ReadFloodFillArguments(MexArgs& args);

// Fills `work` in place from every seed in turn (row k of `seeds`, width 2: the
// 1-based row and column of the seed, cut toward zero; a seed outside the image fills
// nothing), with fill-mode code `mode`, connectivity 4 or 8, and deltas [Low, High]
// for the gradient and range modes ("low and high values must be nonnegative"
// unless both are >= 0). When `area` has elements, area[k] and box row k
// [first row, last row, first column, last column] (0-based; area 0 and [0 -1 0 -1]
// for a seed outside) record seed k's region.
//
// Values into the working type: for an integer output class the fill value is
// rounded (halves away from zero) and saturated to the class, NaN 0; an unsigned char
// work image takes Low and High cut toward zero and saturated to 0..255; a float
// work image takes them rounded to single precision.
// Output: the work image written into `out` keeping values; for a double output only
// the filled pixels are written (with the exact fill value), so the caller copies the
// image into `out` first and unfilled pixels keep their double values.
// Instances <Twork, Tout>: <unsigned char, unsigned char> (uint8, logical),
// <float, double>, <float, float>, <float, short>, <float, unsigned short>.
template <class Twork, class Tout>
void FloodFillImage(Array2dT<Twork>& work, Array2dT<Tout>& out, Array2dT<int>& box, VectorNT<double>& area,
                    const Array2dT<double>& seeds, int mode, int connectivity, double fillValue,
                    const VectorNT<double>& deltas);

#endif  // KRT_MEX_FLOODFILL_FLOODFILLMEX_H
