// Reduction of an image to a number of levels by the platform's bit reduction, plane
// by plane.
//
// ImDither<Ts, Td> (src, dst, planeSize, noise, method, levels, planes): src and dst
//     are the whole two-dimensional views (width M, height N) of an image of `planes`
//     planes of planeSize each, stacked down the height. noise is a fraction: it
//     becomes the percentage trunc(noise x 100) limited to 0 .. 100 (NaN gives 0).
//     method is the dither type (0 none, 1 Floyd-Steinberg, 2 Jarvis-Judice-Ninke,
//     3 Stucki, 4 Bayer). Each plane is reduced on its own, so no error diffuses from
//     one plane into the next; IPP statuses go through Exception::VerifyIPP.
//     Instances: (unsigned char, unsigned char), (unsigned short, unsigned short),
//     (short, short), (float, unsigned short) (float samples in [0, 1]).
#ifndef KRT_MEX_IMDITHER_IMDITHER_H
#define KRT_MEX_IMDITHER_IMDITHER_H

#include "ArrayNT.h"
#include "Size2d.h"

template <class Ts, class Td>
void ImDither(const Array2dT<Ts>& src, Array2dT<Td>& dst, const Size2d<int>& planeSize, double noise, int method,
              int levels, int planes);

#endif  // KRT_MEX_IMDITHER_IMDITHER_H
