// IdFourierN: forward and inverse N-dimensional DFT of double arrays by the host's
// "fftn" and "ifftn". Each operation copies its sources (whole arrays: a region smaller
// than the array gives "Sizes mismatch: Src, Dst") into a new host array of the first
// source's dimensions, calls the host and copies the result into the destinations, which
// are re-initialised as arrays of the library with the first source's dimensions. The
// host's result array is released before the operation returns, so nothing the
// destinations hold depends on the host call. A real result gets a zero imaginary part.
// Scaling is the host's: forward unscaled, inverse divided by the element count.
// Operations call the host and so run on its calling thread only.
#ifndef KRT_FOURIER_IDFOURIERN_H
#define KRT_FOURIER_IDFOURIERN_H

#include "ArrayNT.h"

class IdFourierN {
public:
    virtual ~IdFourierN() {}
    virtual void FwdCToC(const ArrayNT<double>& srcRe, const ArrayNT<double>& srcIm, ArrayNT<double>& dstRe,
                         ArrayNT<double>& dstIm);
    virtual void FwdRToC(const ArrayNT<double>& src, ArrayNT<double>& dstRe, ArrayNT<double>& dstIm);
    virtual void InvCToC(const ArrayNT<double>& srcRe, const ArrayNT<double>& srcIm, ArrayNT<double>& dstRe,
                         ArrayNT<double>& dstIm);
    virtual void InvRToC(const ArrayNT<double>& src, ArrayNT<double>& dstRe, ArrayNT<double>& dstIm);
};

#endif  // KRT_FOURIER_IDFOURIERN_H
