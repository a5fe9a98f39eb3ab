// Element-wise arithmetic of an image with one constant: ippiAddC (image + value),
// ippiSubC (image - value), ippiSubCRev (value - image), ippiMulC (image x value),
// ippiDivC (image / value), ippiDivCRev (value / image), in place (SrcDst) or into
// Dst. Integer forms with a trailing int take IPP's scale factor unchanged.
//
// The one-channel forms that look at no layout call the one-channel IPP function on
// whatever layout they get (their callers pass one-channel images); every form that
// writes a destination checks its size against the source. Row loops return the
// first error status of their rows, otherwise the largest warning.
#ifndef KRT_NIPPI_NIPPIARITHC_H
#define KRT_NIPPI_NIPPIARITHC_H

#include "ArrayNT.h"
#include "ipp.h"

// ---- ippiAddC ----
IppStatus ippiAddC(const Array2dT<short>& Src, Array2dT<short>& Dst, short value, int scaleFactor);
IppStatus ippiAddC(const Array2dT<unsigned short>& Src, Array2dT<unsigned short>& Dst, unsigned short value,
                   int scaleFactor);
IppStatus ippiAddC(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& Dst, unsigned char value,
                   int scaleFactor);
IppStatus ippiAddC(Array2dT<float>& SrcDst, float value);
IppStatus ippiAddC(const Array2dT<float>& Src, Array2dT<float>& Dst, float value);
IppStatus ippiAddC(Array2dT<double>& SrcDst, double value);
IppStatus ippiAddC(const Array2dT<double>& Src, Array2dT<double>& Dst, double value);
IppStatus ippiAddC(Array2dT<int>& SrcDst, int value);
IppStatus ippiAddC(const Array2dT<int>& Src, Array2dT<int>& Dst, int value, int scaleFactor);
IppStatus ippiAddC(const Array2dT<signed char>& Src, Array2dT<signed char>& Dst, signed char value);
IppStatus ippiAddC(const Array2dT<unsigned int>& Src, Array2dT<unsigned int>& Dst, unsigned int value);

// ---- ippiSubC ----
IppStatus ippiSubC(Array2dT<float>& SrcDst, float value);
IppStatus ippiSubC(const Array2dT<short>& Src, Array2dT<short>& Dst, short value, int scaleFactor);
IppStatus ippiSubC(const Array2dT<float>& Src, Array2dT<float>& Dst, float value);
IppStatus ippiSubC(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& Dst, unsigned char value,
                   int scaleFactor);
IppStatus ippiSubC(Array2dT<int>& SrcDst, int value, int scaleFactor);
IppStatus ippiSubC(const Array2dT<double>& Src, Array2dT<double>& Dst, double value);
IppStatus ippiSubC(const Array2dT<unsigned short>& Src, Array2dT<unsigned short>& Dst, unsigned short value,
                   int scaleFactor);
IppStatus ippiSubC(const Array2dT<signed char>& Src, Array2dT<signed char>& Dst, short value);
IppStatus ippiSubC(const Array2dT<unsigned int>& Src, Array2dT<unsigned int>& Dst, unsigned int value);
IppStatus ippiSubC(const Array2dT<int>& Src, Array2dT<int>& Dst, int value);

// ---- ippiSubCRev ----
IppStatus ippiSubCRev(const Array2dT<float>& Src, Array2dT<float>& Dst, float value);
IppStatus ippiSubCRev(Array2dT<float>& SrcDst, float value);
IppStatus ippiSubCRev(const Array2dT<double>& Src, Array2dT<double>& Dst, double value);
IppStatus ippiSubCRev(Array2dT<double>& SrcDst, double value);
IppStatus ippiSubCRev(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& Dst, unsigned char value,
                      int scaleFactor);
IppStatus ippiSubCRev(const Array2dT<short>& Src, Array2dT<short>& Dst, short value, int scaleFactor);
IppStatus ippiSubCRev(const Array2dT<unsigned short>& Src, Array2dT<unsigned short>& Dst, unsigned short value,
                      int scaleFactor);
IppStatus ippiSubCRev(Array2dT<short>& SrcDst, short value, int scaleFactor);
IppStatus ippiSubCRev(Array2dT<unsigned char>& SrcDst, unsigned char value, int scaleFactor);

// ---- ippiMulC ----
IppStatus ippiMulC(Array2dT<unsigned short>& SrcDst, unsigned short value, int scaleFactor);
IppStatus ippiMulC(Array2dT<float>& SrcDst, float value);
IppStatus ippiMulC(Array2dT<unsigned char>& SrcDst, unsigned char value, int scaleFactor);
IppStatus ippiMulC(const Array2dT<short>& Src, Array2dT<short>& Dst, short value, int scaleFactor);
IppStatus ippiMulC(const Array2dT<unsigned short>& Src, Array2dT<unsigned short>& Dst, unsigned short value,
                   int scaleFactor);
IppStatus ippiMulC(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& Dst, unsigned char value,
                   int scaleFactor);
IppStatus ippiMulC(const Array2dT<float>& Src, Array2dT<float>& Dst, float value);
IppStatus ippiMulC(const Array2dT<double>& Src, Array2dT<double>& Dst, double value);
IppStatus ippiMulC(Array2dT<double>& SrcDst, double value);

// ---- ippiDivC ----
IppStatus ippiDivC(Array2dT<float>& SrcDst, float value);
IppStatus ippiDivC(const Array2dT<short>& Src, Array2dT<short>& Dst, short value, int scaleFactor);
IppStatus ippiDivC(const Array2dT<float>& Src, Array2dT<float>& Dst, float value);
IppStatus ippiDivC(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& Dst, unsigned char value,
                   int scaleFactor);
IppStatus ippiDivC(const Array2dT<double>& Src, Array2dT<double>& Dst, double value);
IppStatus ippiDivC(const Array2dT<unsigned short>& Src, Array2dT<unsigned short>& Dst, unsigned short value,
                   int scaleFactor);

// ---- ippiDivCRev ----
IppStatus ippiDivCRev(Array2dT<float>& SrcDst, float value);
IppStatus ippiDivCRev(Array2dT<double>& SrcDst, double value);
IppStatus ippiDivCRev(const Array2dT<double>& Src, Array2dT<double>& Dst, double value);

#endif  // KRT_NIPPI_NIPPIARITHC_H
