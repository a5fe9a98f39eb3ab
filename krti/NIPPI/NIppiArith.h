// Element-wise arithmetic of two images: ippiAdd, ippiSub, ippiSubRev, ippiMul,
// ippiDiv, in place (the result replaces SrcDst) or into Dst.
//
// Operand order is IPP's: ippiSub (Src1, Src2, Dst) gives Src2 - Src1 and in place
// SrcDst - Src; ippiSubRev (Src, SrcDst) gives Src - SrcDst; ippiDiv (Denom,
// Numerator, Dst) gives Numerator / Denom and in place SrcDst / Denom. Integer forms
// with a trailing int take IPP's scale factor and pass it unchanged.
//
// Every array an IPP image call reads or writes must fit the variant chosen by the
// layout pair ("Mismatch Channel type" otherwise), and the planar pairs of the float
// forms need a destination of the first source's layout. Row loops and plane loops
// return the first error status of their calls, otherwise the largest warning.
#ifndef KRT_NIPPI_NIPPIARITH_H
#define KRT_NIPPI_NIPPIARITH_H

#include "ArrayNT.h"
#include "ipp.h"

// ---- ippiAdd: Dst = Src1 + Src2; SrcDst = SrcDst + Src ----
IppStatus ippiAdd(const Array2dT<short>& Src, Array2dT<short>& SrcDst, int scaleFactor);
IppStatus ippiAdd(const Array2dT<short>& Src1, const Array2dT<short>& Src2, Array2dT<short>& Dst, int scaleFactor);
IppStatus ippiAdd(const Array2dT<unsigned char>& Src1, const Array2dT<unsigned char>& Src2,
                  Array2dT<unsigned char>& Dst, int scaleFactor);
IppStatus ippiAdd(const Array2dT<float>& Src, Array2dT<float>& SrcDst);
IppStatus ippiAdd(const Array2dT<float>& Src1, const Array2dT<float>& Src2, Array2dT<float>& Dst);
IppStatus ippiAdd(const Array2dT<unsigned char>& Src, Array2dT<float>& SrcDst);
IppStatus ippiAdd(const Array2dT<unsigned short>& Src, Array2dT<float>& SrcDst);
IppStatus ippiAdd(const Array2dT<unsigned short>& Src1, const Array2dT<unsigned short>& Src2,
                  Array2dT<unsigned short>& Dst);
IppStatus ippiAdd(const Array2dT<int>& Src1, const Array2dT<int>& Src2, Array2dT<int>& Dst, int scaleFactor);
IppStatus ippiAdd(const Array2dT<unsigned int>& Src1, const Array2dT<unsigned int>& Src2,
                  Array2dT<unsigned int>& Dst);
IppStatus ippiAdd(const Array2dT<double>& Src1, const Array2dT<double>& Src2, Array2dT<double>& Dst);
IppStatus ippiAdd(const Array2dT<double>& Src, Array2dT<double>& SrcDst);
IppStatus ippiAdd(const Array2dT<signed char>& Src1, const Array2dT<signed char>& Src2,
                  Array2dT<signed char>& Dst);

// ---- ippiSub: Dst = Src2 - Src1; SrcDst = SrcDst - Src ----
IppStatus ippiSub(const Array2dT<short>& Src, Array2dT<short>& SrcDst, int scaleFactor);
IppStatus ippiSub(const Array2dT<short>& Src1, const Array2dT<short>& Src2, Array2dT<short>& Dst, int scaleFactor);
IppStatus ippiSub(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& SrcDst, int scaleFactor);
IppStatus ippiSub(const Array2dT<unsigned char>& Src1, const Array2dT<unsigned char>& Src2,
                  Array2dT<unsigned char>& Dst, int scaleFactor);
IppStatus ippiSub(const Array2dT<float>& Src, Array2dT<float>& SrcDst);
IppStatus ippiSub(const Array2dT<float>& Src1, const Array2dT<float>& Src2, Array2dT<float>& Dst);
IppStatus ippiSub(const Array2dT<unsigned short>& Src1, const Array2dT<unsigned short>& Src2,
                  Array2dT<unsigned short>& Dst, int scaleFactor);
IppStatus ippiSub(const Array2dT<unsigned short>& Src, Array2dT<unsigned short>& SrcDst, int scaleFactor);
IppStatus ippiSub(const Array2dT<double>& Src1, const Array2dT<double>& Src2, Array2dT<double>& Dst);
IppStatus ippiSub(const Array2dT<double>& Src, Array2dT<double>& SrcDst);
IppStatus ippiSub(const Array2dT<signed char>& Src1, const Array2dT<signed char>& Src2,
                  Array2dT<signed char>& Dst);
IppStatus ippiSub(const Array2dT<signed char>& Src, Array2dT<signed char>& SrcDst);

// ---- ippiSubRev: SrcDst = Src - SrcDst ----
IppStatus ippiSubRev(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& SrcDst, int scaleFactor);
IppStatus ippiSubRev(const Array2dT<short>& Src, Array2dT<short>& SrcDst, int scaleFactor);
IppStatus ippiSubRev(const Array2dT<unsigned short>& Src, Array2dT<unsigned short>& SrcDst, int scaleFactor);
IppStatus ippiSubRev(const Array2dT<float>& Src, Array2dT<float>& SrcDst);
IppStatus ippiSubRev(const Array2dT<double>& Src, Array2dT<double>& SrcDst);
IppStatus ippiSubRev(const Array2dT<signed char>& Src, Array2dT<signed char>& SrcDst);

// ---- ippiMul: Dst = Src1 x Src2; SrcDst = SrcDst x Src ----
IppStatus ippiMul(const Array2dT<short>& Src1, const Array2dT<short>& Src2, Array2dT<short>& Dst, int scaleFactor);
IppStatus ippiMul(const Array2dT<unsigned short>& Src1, const Array2dT<unsigned short>& Src2,
                  Array2dT<unsigned short>& Dst, int scaleFactor);
IppStatus ippiMul(const Array2dT<unsigned char>& Src1, const Array2dT<unsigned char>& Src2,
                  Array2dT<unsigned char>& Dst, int scaleFactor);
IppStatus ippiMul(const Array2dT<float>& Src, Array2dT<float>& SrcDst);
IppStatus ippiMul(const Array2dT<float>& Src1, const Array2dT<float>& Src2, Array2dT<float>& Dst);
IppStatus ippiMul(const Array2dT<Ipp32fc>& Src, Array2dT<Ipp32fc>& SrcDst);
IppStatus ippiMul(const Array2dT<short>& Src1, const Array2dT<short>& Src2, Array2dT<float>& Dst);
IppStatus ippiMul(const Array2dT<double>& Src1, const Array2dT<double>& Src2, Array2dT<double>& Dst);
IppStatus ippiMul(const Array2dT<double>& Src, Array2dT<double>& SrcDst);
IppStatus ippiMul(const Array2dT<Ipp64fc>& Src, Array2dT<Ipp64fc>& SrcDst);

// ---- ippiDiv: Dst = Numerator / Denom; SrcDst = SrcDst / Denom ----
IppStatus ippiDiv(const Array2dT<short>& Denom, const Array2dT<short>& Numerator, Array2dT<short>& Dst,
                  int scaleFactor);
IppStatus ippiDiv(const Array2dT<unsigned short>& Denom, const Array2dT<unsigned short>& Numerator,
                  Array2dT<unsigned short>& Dst, int scaleFactor);
IppStatus ippiDiv(const Array2dT<unsigned char>& Denom, const Array2dT<unsigned char>& Numerator,
                  Array2dT<unsigned char>& Dst, int scaleFactor);
IppStatus ippiDiv(const Array2dT<float>& Denom, Array2dT<float>& SrcDst);
IppStatus ippiDiv(const Array2dT<float>& Denom, const Array2dT<float>& Numerator, Array2dT<float>& Dst);
IppStatus ippiDiv(const Array2dT<double>& Denom, const Array2dT<double>& Numerator, Array2dT<double>& Dst);
IppStatus ippiDiv(const Array2dT<double>& Denom, Array2dT<double>& SrcDst);
IppStatus ippiDiv(const Array2dT<Ipp64fc>& Denom, const Array2dT<Ipp64fc>& Numerator, Array2dT<Ipp64fc>& Dst);

#endif  // KRT_NIPPI_NIPPIARITH_H
