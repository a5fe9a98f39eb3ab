// Otf2Psf: the point-spread function of an optical transfer function. The OTF (q(k) per
// dimension) is transformed by the inverse N-dimensional DFT (IdFourierN), shifted
// circularly by +floor(n(k)/2) of the output size n (n(k) <= q(k), one entry per OTF
// dimension; not checked) and cut to its leading block: psf(i) = X((i - floor(n/2)) mod q).
// This undoes the centring of Psf2Otf for every size, odd ones included:
// Otf2Psf(Psf2Otf(psf, any size), size(psf)) is psf again.
// An all-zero OTF (both parts, in the complex form) gives zeros of outSize in both parts.
#ifndef KRT_MEX_OTF2PSF_OTF2PSF_H
#define KRT_MEX_OTF2PSF_OTF2PSF_H

#include "ArrayNT.h"
#include "Vector2.h"

void Otf2Psf(const ArrayNT<double>& otf, const CVector2<int>& outSize, ArrayNT<double>& psfRe,
             ArrayNT<double>& psfIm);
void Otf2Psf(const ArrayNT<double>& otfRe, const ArrayNT<double>& otfIm, const CVector2<int>& outSize,
             ArrayNT<double>& psfRe, ArrayNT<double>& psfIm);

#endif  // KRT_MEX_OTF2PSF_OTF2PSF_H
