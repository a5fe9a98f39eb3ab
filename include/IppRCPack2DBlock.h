// CIppRCPack2DBlock<T>: an image that holds a two-dimensional real-input spectrum in
// the RCPack2D layout (platform/ipp/include/ipp_pack.h). It adds nothing to
// Array2dT<T> but its name, so a packed spectrum is not taken for a plain image.
#ifndef KRT_IPPRCPACK2DBLOCK_H
#define KRT_IPPRCPACK2DBLOCK_H

#include "ArrayNT.h"

template <class T>
class CIppRCPack2DBlock : public Array2dT<T> {
public:
    CIppRCPack2DBlock() {}
    CIppRCPack2DBlock(const Size2d<int>& size, eChannelsType ch) : Array2dT<T>(size, ch) {}
    virtual ~CIppRCPack2DBlock() {}
};

#endif  // KRT_IPPRCPACK2DBLOCK_H
