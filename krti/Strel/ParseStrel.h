// ParseStrel: the parameters of the "Construct" method of StrelMex, checked and
// given their defaults, for the shape builders (StrelShape codes below), or the
// neighbourhood and height arrays of the "Arbitrary" shape.
//
// p1, p2, p3 are the parameter arguments (an empty pointer or an empty array is a
// missing argument); params is a vector of three doubles that ParseStrel fills for
// the shape; nhood (0/1) and height are written for "Arbitrary" only.
//
// Besides the argument checks of each shape, every number a builder turns into a
// size, a count or an offset (sizes, radii, lengths, p, offsets) must be finite and
// at most kMaxStrelParam in magnitude, and the line's angle and the ball's height
// must be finite: "Input \"<name>\" must be finite and at most 16777216 in
// magnitude" / "Input \"<name>\" must be finite".
#ifndef KRT_STREL_PARSESTREL_H
#define KRT_STREL_PARSESTREL_H

#include "ArrayNT.h"
#include "AutoPtr.h"
#include "MatLink.h"
#include "VectorNT.h"

enum StrelShape {
    ssArbitrary = 0,
    ssDiamond = 1,
    ssDisk = 2,
    ssLine = 3,
    ssOctagon = 4,
    ssPair = 5,
    ssPeriodicLine = 6,
    ssRectangle = 7,
    ssSquare = 8,
    ssBall = 9
};

const double kMaxStrelParam = 16777216.0;

void ParseStrel(AutoPtr<myA> p1, AutoPtr<myA> p2, AutoPtr<myA> p3, int shape, SafeVectorNT<double>& params,
                ArrayNT<unsigned char>& nhood, ArrayNT<double>& height);

#endif  // KRT_STREL_PARSESTREL_H
