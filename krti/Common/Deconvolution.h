// Frequency-domain deconvolution of single-precision image planes: the spectral
// helpers, the Wiener cores (a scalar noise-to-signal ratio or image and noise
// autocorrelations), accelerated damped Lucy-Richardson and blind deconvolution.
//
// Conventions. A PSF of size pw x ph is anchored at (pw / 2, ph / 2) (GetAnchor). Its
// optical transfer function (OTF) at a size W x H is the forward transform of the PSF
// zero-padded after its end (cut to its top-left W x H part when larger) and shifted
// circularly so that the anchor lies at (0, 0). Forward transforms are unscaled,
// inverse ones divide by W x H. Packed spectra use the RCPack2D layout of
// CIppRCPack2DBlock<float>. "A x conj(B)" always puts the conjugate on B, so the
// blur of x is F^-1(F(x) H) and its adjoint (a correlation with the PSF) is
// F^-1(F(x) conj(H)).
//
// Helpers:
//   Psf2OtfPack (psf, otf)        otf (already W x H) = packed OTF of the PSF.
//   Psf2OtfComplex (psf, otf)     the same as a full complex spectrum.
//   Otf2PsfPack (otf, psf)        psf (already pw x ph) = the anchored top-left block
//                                 of the inverse transform: undoes Psf2OtfPack.
//   PadToSize (src, dst, value)   the top-left block of src both hold, the rest value.
//
// Wiener: restored spectrum conj(H) Y / (|H|^2 + K). The denominators whose modulus is
// below t = 1.4901e-8 x the largest denominator modulus (over the kept frequencies in
// the correlation form) are replaced by t with their own sign (zero counts as
// positive), so a vanishing OTF gives a finite result; when every denominator is 0
// the spectrum is 0. The scalar ratio is added when its modulus exceeds the smallest
// normal float. The correlation form keeps the frequencies where the image power
// spectrum exceeds 2^-23 x the largest noise power (NoiseToSignalSpectrum) and sets
// the others to 0.
//   WienerDeconvolution (image, result, psf, nsr)
//   WienerDeconvolutionCorr (image, result, psf, imageCorr, noiseCorr)
//   NoiseToSignalSpectrum (imageCorr, noiseCorr, size, ratios, xs, ys): the kept
//       frequencies (rows increasing, columns increasing within a row) and their
//       noise-to-image power ratios. An image correlation of one row is a radial
//       profile (RadialCorrelation); correlations of another size are padded or cut
//       at the top-left (PadToSize, value 0). No kept frequency is refused with the
//       IPP size error.
//   RadialCorrelation (profile, out): out of (2n - 1) x (2n - 1), n = ceil(L / 2),
//       out(c + dx, c + dy) = f(sqrt(dx^2 + dy^2) / (n - 1)), f interpolating the
//       profile linearly from its centre element outwards, its last value beyond 1.
//
// Lucy-Richardson (image J, result X, psf, weights W, iterations N, damping D, readout
// noise R): the weighted data wI = (J + R) x W; each iteration extrapolates the
// estimate (factor from the last two differences, clamped to [0, 1]), re-blurs it,
// takes the ratio wI / (blur + R) (the correction step, damped when D x D / 2 >
// 2^-23), correlates it with the PSF and multiplies by the estimate and by
// 1 / (F^-1(F(W) conj(H)) + 3.4527e-6); negative values become 0.
//   LucyRichardson, LucyRichardsonIterate, LucyRichardsonCorrection
// Blind (image J, result X, initial psf P0, result psf P, W, N, D, R): alternating
// updates of the image and of the PSF from one correction per iteration; the PSF
// estimate stays non-negative with sum 1 (or all 0).
//   BlindDeconvolution, BlindDeconvolutionIterate
//
// The transforms share their rows and columns out over the platform layer's threads
// (large images), and the ratio form of the Wiener core its elementwise steps over the
// pool in bands of rows; every value is computed the same way whatever the thread
// count. The rest runs on the calling thread; work arrays live for one call. Unequal
// sizes fail with "Sizes mismatch" before any work; IPP statuses go through
// Exception::VerifyIPP.
#ifndef KRT_COMMON_DECONVOLUTION_H
#define KRT_COMMON_DECONVOLUTION_H

#include "ArrayNT.h"
#include "Fourier/Fourier2.h"
#include "IppRCPack2DBlock.h"
#include "Size2d.h"
#include "VectorNT.h"
#include "ipptypes.h"

void Psf2OtfPack(const Array2dT<float>& psf, CIppRCPack2DBlock<float>& otf);
void Psf2OtfComplex(const Array2dT<float>& psf, Array2dT<Ipp32fc>& otf);
void Otf2PsfPack(const CIppRCPack2DBlock<float>& otf, Array2dT<float>& psf);
void PadToSize(const Array2dT<float>& src, Array2dT<float>& dst, float value);

void WienerDeconvolution(const Array2dT<float>& image, Array2dT<float>& result, const Array2dT<float>& psf,
                         float nsr);
void WienerDeconvolutionCorr(const Array2dT<float>& image, Array2dT<float>& result, const Array2dT<float>& psf,
                             const Array2dT<float>& imageCorr, const Array2dT<float>& noiseCorr);
void NoiseToSignalSpectrum(const Array2dT<float>& imageCorr, const Array2dT<float>& noiseCorr,
                           const Size2d<int>& size, VectorNT<float>& ratios, VectorNT<int>& xs, VectorNT<int>& ys);
void RadialCorrelation(const VectorNT<float>& profile, Array2dT<float>& out);

void LucyRichardson(const Array2dT<float>& image, Array2dT<float>& result, const Array2dT<float>& psf,
                    const Array2dT<float>& weights, int iterations, float damping, float readoutNoise);
void LucyRichardsonIterate(const Array2dT<float>& image, Array2dT<float>& estimate, Array2dT<float>& previous,
                           Array2dT<float>& difference, Array2dT<float>& previousDifference,
                           const Array2dT<float>& psf, const Array2dT<float>& weights, int iterations, float damping,
                           float readoutNoise);
void LucyRichardsonCorrection(const Array2dT<float>& prediction, const Array2dT<float>& weighted,
                              const CIppRCPack2DBlock<float>& otf, CIppRCPack2DBlock<float>& correction,
                              float d22, float readoutNoise, IFourier2& transform);

void BlindDeconvolution(const Array2dT<float>& image, Array2dT<float>& result, const Array2dT<float>& psf0,
                        Array2dT<float>& psf, const Array2dT<float>& weights, int iterations, float damping,
                        float readoutNoise);
void BlindDeconvolutionIterate(const Array2dT<float>& image, Array2dT<float>& estimate, Array2dT<float>& previous,
                               Array2dT<float>& difference, Array2dT<float>& previousDifference,
                               const Array2dT<float>& psf0, Array2dT<float>& psf, Array2dT<float>& previousPsf,
                               Array2dT<float>& psfDifference, Array2dT<float>& previousPsfDifference,
                               const Array2dT<float>& weights, int iterations, float damping, float readoutNoise);

#endif  // KRT_COMMON_DECONVOLUTION_H
