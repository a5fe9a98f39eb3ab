// OTF to PSF: inverse N-dimensional DFT, shift by half the output size, crop.
#include "mex/Otf2Psf/Otf2Psf.h"

#include "Common/CircShift.h"
#include "Fourier/IdFourierN.h"
#include "Fourier/Psf2Otf.h"

namespace {

void ShiftAndCrop(ArrayNT<double>& x, ArrayNT<double>& y, const CVector2<int>& outSize) {
    const int d = outSize.GetSize();
    CVector2<int> shift(d);
    bool crop = false;
    for (int k = 0; k < d; ++k) {
        shift[k] = outSize[k] / 2;
        crop = crop || outSize[k] < x.GetDim(k);
    }
    ArrayNT<double> sx(x.GetDims()), sy(y.GetDims());
    CircShift(x, shift, sx);
    CircShift(y, shift, sy);
    if (crop) CropToSize(sx, sy, d, outSize);
    x = sx;
    y = sy;
}

}  // namespace

void Otf2Psf(const ArrayNT<double>& otf, const CVector2<int>& outSize, ArrayNT<double>& psfRe,
             ArrayNT<double>& psfIm) {
    if (otfpsf::AllZero(otf)) {
        otfpsf::Zeros(outSize, psfRe);
        otfpsf::Zeros(outSize, psfIm);
        return;
    }
    ArrayNT<double> x, y;
    IdFourierN().InvRToC(otf, x, y);
    ShiftAndCrop(x, y, outSize);
    psfRe = x;
    psfIm = y;
}

void Otf2Psf(const ArrayNT<double>& otfRe, const ArrayNT<double>& otfIm, const CVector2<int>& outSize,
             ArrayNT<double>& psfRe, ArrayNT<double>& psfIm) {
    if (otfpsf::AllZero(otfRe) && otfpsf::AllZero(otfIm)) {
        otfpsf::Zeros(outSize, psfRe);
        otfpsf::Zeros(outSize, psfIm);
        return;
    }
    ArrayNT<double> x, y;
    IdFourierN().InvCToC(otfRe, otfIm, x, y);
    ShiftAndCrop(x, y, outSize);
    psfRe = x;
    psfIm = y;
}
