// Two real images as the parts of one complex image, complex images, and spectra in
// the packed real-FFT layout (ipp_pack.h).
//
// Row loops (ippiAtan2, ippiCartToPolar, ippiPolarToCart, ippiMagnitude,
// ippiPowerSpectr) need a one-channel pair of the two arrays named below ("Illegal
// input value") and return the first error of their row calls, else the largest
// warning:
//   ippiAtan2 (Src1, Src2, Dst): Dst = atan2(Src1, Src2), Src1 the ordinate; Src1 and
//     Src2 against Dst ("Sizes mismatch: Src, Dst"); pair Src1, Src2.
//   ippiCartToPolar (Re, Im, Magnitude, Phase) and ippiPolarToCart (Magnitude, Phase,
//     Re, Im): Re against Magnitude, Phase, Im in this order ("Sizes mismatch: Src,
//     Dst"); pair Re, Im.
//   ippiMagnitude (Re, Im, Dst): Re and Im against Dst ("Sizes mismatch: Src, Dst");
//     pair Re, Im. (Ipp32fc Src, double Dst): "Sizes mismatch: Src, Dst"; pair Src, Dst;
//     each row is widened to double in a scratch row first.
//   ippiPowerSpectr (Re, Im, Dst): Re^2 + Im^2; Re and Im against Dst ("Sizes
//     mismatch"); pair Re, Dst. (Ipp64fc Src, double Dst): "Sizes mismatch"; pair Src, Dst.
// Packed spectra, one IPP call on the ROI:
//   ippiMulPack (Src, SrcDst): SrcDst = SrcDst x Src; ippiMulPackConj (Src, SrcDst):
//     SrcDst = SrcDst x conj(Src); "Sizes mismatch: Src, SrcDst"; pairs C1R, C3R, C4R,
//     AC4R of Src and SrcDst.
//   ippiMulPackConj (Src1, Src2, Dst): Dst = Src1 x conj(Src2); Src1 against Src2 and
//     against Dst ("Sizes mismatch: Src, SrcDst"); pairs C1R, C3R, C4R, AC4R of Src1
//     and Src2; Dst must have Src1's samples per pixel ("Mismatch Channel type").
//   ippiMagnitudePack (Src, Dst): the modulus of every frequency; "Sizes mismatch: Src,
//     Dst"; pairs C1R, C3R.
//   ippiPackToCplxExtend (Src, Dst): the full complex spectrum; "Sizes mismatch: Src,
//     Dst"; no layout check.
#ifndef KRT_NIPPI_NIPPICOMPLEX_H
#define KRT_NIPPI_NIPPICOMPLEX_H

#include "ArrayNT.h"
#include "ipptypes.h"

IppStatus ippiAtan2(const Array2dT<float>& src1, const Array2dT<float>& src2, Array2dT<float>& dst);

IppStatus ippiCartToPolar(const Array2dT<float>& re, const Array2dT<float>& im, Array2dT<float>& magnitude,
                          Array2dT<float>& phase);
IppStatus ippiCartToPolar(const Array2dT<double>& re, const Array2dT<double>& im, Array2dT<double>& magnitude,
                          Array2dT<double>& phase);
IppStatus ippiPolarToCart(const Array2dT<float>& magnitude, const Array2dT<float>& phase, Array2dT<float>& re,
                          Array2dT<float>& im);
IppStatus ippiPolarToCart(const Array2dT<double>& magnitude, const Array2dT<double>& phase, Array2dT<double>& re,
                          Array2dT<double>& im);

IppStatus ippiMagnitude(const Array2dT<float>& re, const Array2dT<float>& im, Array2dT<float>& dst);
IppStatus ippiMagnitude(const Array2dT<double>& re, const Array2dT<double>& im, Array2dT<double>& dst);
IppStatus ippiMagnitude(const Array2dT<Ipp32fc>& src, Array2dT<double>& dst);

IppStatus ippiPowerSpectr(const Array2dT<float>& re, const Array2dT<float>& im, Array2dT<float>& dst);
IppStatus ippiPowerSpectr(const Array2dT<double>& re, const Array2dT<double>& im, Array2dT<double>& dst);
IppStatus ippiPowerSpectr(const Array2dT<Ipp64fc>& src, Array2dT<double>& dst);

IppStatus ippiMulPack(const Array2dT<float>& src, Array2dT<float>& srcDst);
IppStatus ippiMulPackConj(const Array2dT<float>& src, Array2dT<float>& srcDst);
IppStatus ippiMulPackConj(const Array2dT<float>& src1, const Array2dT<float>& src2, Array2dT<float>& dst);
IppStatus ippiMagnitudePack(const Array2dT<float>& src, Array2dT<float>& dst);
IppStatus ippiPackToCplxExtend(const Array2dT<float>& src, Array2dT<Ipp32fc>& dst);

#endif  // KRT_NIPPI_NIPPICOMPLEX_H
