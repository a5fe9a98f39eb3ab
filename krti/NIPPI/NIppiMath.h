// Pixel-wise functions of one image: absolute value, square, square root,
// exponential, natural and base-2 logarithm, power with a constant exponent,
// cosine, sine, ceiling and rounding. In-place forms take SrcDst; the others take
// Src and Dst (of the same ROI size). One IPP image call where IPP has the type and
// layout; otherwise a loop of signal functions over the ROI rows of one-channel
// images, some through a scratch row, returning the first error status of its calls,
// otherwise the largest warning.
#ifndef KRT_NIPPI_NIPPIMATH_H
#define KRT_NIPPI_NIPPIMATH_H

#include "ArrayNT.h"
#include "ipp.h"

IppStatus ippiAbs(Array2dT<short>& SrcDst);
IppStatus ippiAbs(Array2dT<float>& SrcDst);
IppStatus ippiAbs(const Array2dT<float>& Src, Array2dT<float>& Dst);
IppStatus ippiAbs(Array2dT<double>& SrcDst);

// The short forms take IPP's scale factor (the square is divided by 2^scaleFactor).
IppStatus ippiSqr(Array2dT<short>& SrcDst, int scaleFactor);
IppStatus ippiSqr(const Array2dT<short>& Src, Array2dT<short>& Dst, int scaleFactor);
IppStatus ippiSqr(Array2dT<float>& SrcDst);
IppStatus ippiSqr(const Array2dT<float>& Src, Array2dT<float>& Dst);
IppStatus ippiSqr(Array2dT<double>& SrcDst);
IppStatus ippiSqr(const Array2dT<double>& Src, Array2dT<double>& Dst);
// Squared in double precision.
IppStatus ippiSqr(const Array2dT<float>& Src, Array2dT<double>& Dst);

IppStatus ippiSqrt(Array2dT<float>& SrcDst);
IppStatus ippiSqrt(const Array2dT<float>& Src, Array2dT<float>& Dst);

IppStatus ippiExp(Array2dT<float>& SrcDst);
IppStatus ippiExp(Array2dT<double>& SrcDst);

IppStatus ippiLn(Array2dT<float>& SrcDst);
IppStatus ippiLn(const Array2dT<float>& Src, Array2dT<float>& Dst);
IppStatus ippiLn(const Array2dT<double>& Src, Array2dT<double>& Dst);

// ln x divided by ln 2 rounded to single precision (0.6931472).
IppStatus ippiLog2(Array2dT<float>& SrcDst);
IppStatus ippiLog2(const Array2dT<float>& Src, Array2dT<float>& Dst);

IppStatus ippiPowx(const Array2dT<float>& Src, Array2dT<float>& Dst, float exponent);
IppStatus ippiPowx(Array2dT<float>& SrcDst, float exponent);
IppStatus ippiPowx(const Array2dT<double>& Src, Array2dT<double>& Dst, double exponent);
IppStatus ippiPowx(Array2dT<double>& SrcDst, double exponent);

IppStatus ippiCos(const Array2dT<double>& Src, Array2dT<double>& Dst);
IppStatus ippiSin(const Array2dT<double>& Src, Array2dT<double>& Dst);
IppStatus ippiCeil(Array2dT<double>& SrcDst);
// Rows over the Dst ROI; an empty Dst ROI returns ippStsNoErr whatever the layouts.
IppStatus ippiRound(const Array2dT<double>& Src, Array2dT<double>& Dst);

#endif  // KRT_NIPPI_NIPPIMATH_H
