// One-level two-dimensional wavelet transforms of float images over the IPP layer:
// transform setups from a low-pass and a high-pass filter (taps and anchor), their
// release, the work-buffer size, the forward transform (one image into an
// approximation and three details of half its size) and the inverse. The variant
// (one channel, three interleaved channels) follows the setup's type.
// Setups and buffer belong to the caller; every wrapper returns the status
// of its one IPP call.
//
// Checks, in order, before IPP is called:
//   forward  "Size(Src) should be equal to 2*Size(ApproxDst)" (exactly twice, empty
//            images included), then detail XY, X, Y against the approximation:
//            "Sizes mismatch: ApproxDst, DetailYXDst", "...: ApproxDst, DetailXDst",
//            "...: ApproxDst, DetailYDst"
//   inverse  "Size(Dst) should be equal to 2*Size(ApproxSrc)", then
//            one channel:    X, Y, XY against the approximation
//            three channels: X against Y, Y against XY, XY against the approximation
//            with "Sizes mismatch: DetailXDst, DetailYDst", "...: DetailYDst,
//            DetailXYDst", "...: DetailXYDst, Dst"
//   then every image must have the variant's samples per pixel (1 or 3), else
//   "Mismatch Channel type", so IPP never reads or writes past a row.
// The images' borders around their ROIs are read as the IPP layer documents.
#ifndef KRT_NIPPI_NIPPIWAVELET_H
#define KRT_NIPPI_NIPPIWAVELET_H

#include "ArrayNT.h"
#include "VectorNT.h"
#include "ipp.h"

IppStatus ippiWTFwdInitAlloc(IppiWTFwdSpec_32f_C1R** spec, const VectorNT<float>& lowTaps, int lowAnchor,
                             const VectorNT<float>& highTaps, int highAnchor);
IppStatus ippiWTFwdInitAlloc(IppiWTFwdSpec_32f_C3R** spec, const VectorNT<float>& lowTaps, int lowAnchor,
                             const VectorNT<float>& highTaps, int highAnchor);
IppStatus ippiWTInvInitAlloc(IppiWTInvSpec_32f_C1R** spec, const VectorNT<float>& lowTaps, int lowAnchor,
                             const VectorNT<float>& highTaps, int highAnchor);
IppStatus ippiWTInvInitAlloc(IppiWTInvSpec_32f_C3R** spec, const VectorNT<float>& lowTaps, int lowAnchor,
                             const VectorNT<float>& highTaps, int highAnchor);

IppStatus ippiWTFwdFree(IppiWTFwdSpec_32f_C1R* spec);
IppStatus ippiWTFwdFree(IppiWTFwdSpec_32f_C3R* spec);
IppStatus ippiWTInvFree(IppiWTInvSpec_32f_C1R* spec);
IppStatus ippiWTInvFree(IppiWTInvSpec_32f_C3R* spec);

IppStatus ippiWTFwdGetBufSize(const IppiWTFwdSpec_32f_C1R* spec, int* size);
IppStatus ippiWTInvGetBufSize(const IppiWTInvSpec_32f_C1R* spec, int* size);

IppStatus ippiWTFwd(const Array2dT<float>& Src, Array2dT<float>& ApproxDst, Array2dT<float>& DetailXDst,
                    Array2dT<float>& DetailYDst, Array2dT<float>& DetailXYDst, const IppiWTFwdSpec_32f_C1R* spec,
                    Ipp8u* buffer);
IppStatus ippiWTFwd(const Array2dT<float>& Src, Array2dT<float>& ApproxDst, Array2dT<float>& DetailXDst,
                    Array2dT<float>& DetailYDst, Array2dT<float>& DetailXYDst, const IppiWTFwdSpec_32f_C3R* spec,
                    Ipp8u* buffer);
IppStatus ippiWTInv(const Array2dT<float>& ApproxSrc, const Array2dT<float>& DetailXSrc,
                    const Array2dT<float>& DetailYSrc, const Array2dT<float>& DetailXYSrc, Array2dT<float>& Dst,
                    const IppiWTInvSpec_32f_C1R* spec, Ipp8u* buffer);
IppStatus ippiWTInv(const Array2dT<float>& ApproxSrc, const Array2dT<float>& DetailXSrc,
                    const Array2dT<float>& DetailYSrc, const Array2dT<float>& DetailXYSrc, Array2dT<float>& Dst,
                    const IppiWTInvSpec_32f_C3R* spec, Ipp8u* buffer);

#endif  // KRT_NIPPI_NIPPIWAVELET_H
