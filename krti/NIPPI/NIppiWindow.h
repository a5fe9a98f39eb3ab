// Window functions: the image times a two-dimensional window that is 1 at the
// centre and falls off towards the edges. ippiWinBartlett and ippiWinHamming are
// radial (from the distance to the centre), the Sep forms the product of a row
// window and a column window.
//
// Every overload checks "Sizes mismatch: Src, Dst" and works on the ROI as one
// channel. unsigned char, unsigned short and float make one IPP call and return its
// status; double computes the window here and returns ippStsNoErr:
//   normalised coordinates x = (j - (W-1)/2) / ((W-1)/2), y likewise with H, r = |(x, y)|
//   radial Bartlett   (1 - r) x src, 0 where r > 1
//   radial Hamming    (0.54 - 0.46 cos(pi r + pi)) x src, 0.08 x src where r > 1
//   separable         (wy[i] x src) x wx[j]; Bartlett wx[j] = (2/(W-1)) ((W-1)/2 - |j - (W-1)/2|),
//                     Hamming wx[j] = 0.54 - 0.46 cos(j 2 pi / (W-1))
// An axis of one sample has the coordinate 0 and the weight 1: a single row or
// column is windowed along its length, a single pixel kept.
#ifndef KRT_NIPPI_NIPPIWINDOW_H
#define KRT_NIPPI_NIPPIWINDOW_H

#include "ArrayNT.h"
#include "ipp.h"

#define KRT_NIPPI_WINDOW_DECL(NAME)                                                       \
    IppStatus NAME(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& Dst);     \
    IppStatus NAME(const Array2dT<unsigned short>& Src, Array2dT<unsigned short>& Dst);   \
    IppStatus NAME(const Array2dT<float>& Src, Array2dT<float>& Dst);                     \
    IppStatus NAME(const Array2dT<double>& Src, Array2dT<double>& Dst);
KRT_NIPPI_WINDOW_DECL(ippiWinBartlett)
KRT_NIPPI_WINDOW_DECL(ippiWinBartlettSep)
KRT_NIPPI_WINDOW_DECL(ippiWinHamming)
KRT_NIPPI_WINDOW_DECL(ippiWinHammingSep)
#undef KRT_NIPPI_WINDOW_DECL

#endif  // KRT_NIPPI_NIPPIWINDOW_H
