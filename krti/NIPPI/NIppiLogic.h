// Bitwise operations on images: AND, OR, XOR of two images, NOT, XOR with a
// constant, and shifts by a constant. One IPP call on the whole ROI each.
#ifndef KRT_NIPPI_NIPPILOGIC_H
#define KRT_NIPPI_NIPPILOGIC_H

#include "ArrayNT.h"
#include "ipp.h"

IppStatus ippiAnd(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& SrcDst);
IppStatus ippiAnd(const Array2dT<unsigned char>& Src1, const Array2dT<unsigned char>& Src2,
                  Array2dT<unsigned char>& Dst);
IppStatus ippiOr(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& SrcDst);
IppStatus ippiOr(const Array2dT<unsigned char>& Src1, const Array2dT<unsigned char>& Src2,
                 Array2dT<unsigned char>& Dst);
IppStatus ippiXor(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& SrcDst);
IppStatus ippiXor(const Array2dT<unsigned char>& Src1, const Array2dT<unsigned char>& Src2,
                  Array2dT<unsigned char>& Dst);

IppStatus ippiNot(Array2dT<unsigned char>& SrcDst);
IppStatus ippiNot(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& Dst);

// The value is XORed bit for bit (signed types through the unsigned function of
// their size); the one-channel function is used whatever the layouts.
IppStatus ippiXorC(Array2dT<unsigned char>& SrcDst, unsigned char value);
IppStatus ippiXorC(Array2dT<unsigned short>& SrcDst, unsigned short value);
IppStatus ippiXorC(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& Dst, unsigned char value);
IppStatus ippiXorC(const Array2dT<signed char>& Src, Array2dT<signed char>& Dst, signed char value);
IppStatus ippiXorC(const Array2dT<unsigned short>& Src, Array2dT<unsigned short>& Dst, unsigned short value);
IppStatus ippiXorC(const Array2dT<short>& Src, Array2dT<short>& Dst, short value);

IppStatus ippiLShiftC(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& Dst, unsigned int shift);
IppStatus ippiRShiftC(Array2dT<unsigned char>& SrcDst, unsigned int shift);
IppStatus ippiRShiftC(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& Dst, unsigned int shift);

#endif  // KRT_NIPPI_NIPPILOGIC_H
