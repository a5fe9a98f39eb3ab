// Psf2Otf: the optical transfer function of a point-spread function. The PSF (m(k) per
// dimension) is padded with zeros after it to outSize n (n(k) >= m(k), one entry per
// PSF dimension; not checked), shifted circularly so that its element floor(m(k)/2) lands
// at index 0, and transformed by the forward N-dimensional DFT (IdFourierN).
// Real form: an all-zero or empty PSF gives otfRe = zeros of outSize and leaves otfIm as
// it was. Complex form: both parts all zero (or empty) give zeros in both.
// Runs on the host's calling thread (the transform calls the host).
#ifndef KRT_FOURIER_PSF2OTF_H
#define KRT_FOURIER_PSF2OTF_H

#include "ArrayNT.h"
#include "Vector2.h"

void Psf2Otf(const ArrayNT<double>& psf, const CVector2<int>& outSize, ArrayNT<double>& otfRe,
             ArrayNT<double>& otfIm);
void Psf2Otf(const ArrayNT<double>& psfRe, const ArrayNT<double>& psfIm, const CVector2<int>& outSize,
             ArrayNT<double>& otfRe, ArrayNT<double>& otfIm);

// Helpers shared with the OTF-to-PSF conversion and both entry points.
namespace otfpsf {
// The smallest and largest element (0 and 0 for an empty array).
void Extremes(const ArrayNT<double>& a, double& minimum, double& maximum);
// True when every element is exactly 0 (NaN is not 0); true for an empty array.
bool AllZero(const ArrayNT<double>& a);
// A new array of dims filled with 0.
void Zeros(const CVector2<int>& dims, ArrayNT<double>& a);
// log2 by the natural logarithm times log2(e).
double Log2(double x);
// Real result test: E * 2^-52 > aIm / aRe, E = count * sum log2 dims(k).
bool IsNegligibleImaginary(const ArrayNT<double>& re, const ArrayNT<double>& im, long long count,
                           const CVector2<int>& dims);
}  // namespace otfpsf

#endif  // KRT_FOURIER_PSF2OTF_H
