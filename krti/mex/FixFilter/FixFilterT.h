// The typed bodies of FixFilterMex for integer and single-precision images. The image
// and the output are seen as one array of width M and height N x P (the P planes of
// M x N stacked along y); every plane is copied into a buffer bordered by the border
// rule (constant 0 for "const") and filtered from there, so planes never mix.
//
// FixFilterEdgeT<Tin, Tout>: the gradient group: code 5 high-pass (3 x 3 or 5 x 5),
//   7 Sobel, 8 Prewitt, 9 Scharr, 10 Roberts, through the platform's fixed filters
//   (DerivativeFilter); the sign corrections of Scharr and Roberts "Down" are the
//   caller's.
// FixFilterKernelT<T>: the smoothing group: 0 Gaussian, 1 Laplacian, 3 unsharp,
//   11 disk, 12 motion (single-precision kernels through ImFilter), 4 low-pass and
//   6 box (platform filters). The kernels take the orientation of GenerateFilter's
//   matrices (a "Size" [r, c] covers r rows and c columns of the image).
// FilterPlanesT<T>: a single-precision kernel applied to every plane with ImFilter.
// p holds ParseFSpecial's parameters; any other code: "Illegal value.".
#ifndef KRT_MEX_FIXFILTER_FIXFILTERT_H
#define KRT_MEX_FIXFILTER_FIXFILTERT_H

#include "ArrayNT.h"
#include "Size2d.h"

template <class Tin, class Tout>
void FixFilterEdgeT(int code, const Array2dT<Tin>& src, Array2dT<Tout>& dst, const double* p,
                    const Size2d<int>& plane, int planes, int borderMode, bool highPass);

template <class T>
void FixFilterKernelT(int code, const Array2dT<T>& src, Array2dT<T>& dst, const double* p, const Size2d<int>& plane,
                      int planes, int borderMode);

template <class T>
void FilterPlanesT(const Array2dT<T>& src, Array2dT<T>& dst, const Array2dT<float>& kernel, const Size2d<int>& plane,
                   int planes, int borderMode);

#endif  // KRT_MEX_FIXFILTER_FIXFILTERT_H
