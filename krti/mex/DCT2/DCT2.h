// CDCT2: the orthonormal two-dimensional DCT (forward DCT-II, inverse DCT-III) of a
// single-precision image. One channel: the rows, then the columns, one-dimensional
// transforms in blocks on the thread pool (DctRows, DctColumns), the same bits for every
// pool size; three or four channels: one call of the IPP layer's image DCT on the
// caller's thread. Built for one size; Fwd and Inv take a source and a destination whose regions
// have exactly that size ("Sizes mismatch: Src, Dst" otherwise: the transform takes its
// size from the transform setup and would overrun smaller regions), one channel (C1R),
// three (C3R), four (C4R) or four with alpha (AC4R, alpha untouched); any other layout
// pair gives "Illegal input value". They return IPP's status without raising it.
#ifndef KRT_MEX_DCT2_DCT2_H
#define KRT_MEX_DCT2_DCT2_H

#include "ArrayNT.h"
#include "VectorNT.h"
#include "ipp.h"

class CDCT2 {
public:
    // Both specifications and work buffers for size; IPP's refusal (a width or height
    // below 1 gives its size error) is raised.
    explicit CDCT2(const Size2d<int>& size);
    virtual ~CDCT2();
    IppStatus Fwd(const Array2dT<float>& src, Array2dT<float>& dst);
    IppStatus Inv(const Array2dT<float>& src, Array2dT<float>& dst);

private:
    CDCT2(const CDCT2&) = delete;
    CDCT2& operator=(const CDCT2&) = delete;
    void Release();
    void Check(const Array2dT<float>& src, const Array2dT<float>& dst) const;

    int width;
    int height;
    IppiDCTFwdSpec_32f* fwdSpec = nullptr;
    IppiDCTInvSpec_32f* invSpec = nullptr;
    VectorNT<unsigned char> fwdBuffer;
    VectorNT<unsigned char> invBuffer;
};

#endif  // KRT_MEX_DCT2_DCT2_H
