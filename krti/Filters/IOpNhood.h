// IOpNhood<T1, T2>: the base of the block-parallel neighbourhood operations. It holds
// a bordered source `src` (its region is the image, its memory carries the margins the
// window needs) and a destination `dst` of the region's size, both sharing the
// caller's storage. Run() splits the source's region into blocks; each block is handed
// to ComputeRoi as two views of the same block, one inside the bordered source (whose
// margins the subclass may read) and one inside the destination.
//
// Subclasses check sizes and margins themselves (before Run or in ComputeRoi) and may
// fix the block grain with SetGrainSize. A block that leaves src's or dst's memory
// raises "Region Size Error".
#ifndef KRT_FILTERS_IOPNHOOD_H
#define KRT_FILTERS_IOPNHOOD_H

#include "ArrayNT.h"
#include "TOperation.h"

template <class T1, class T2>
class IOpNhood : public CTOperation2d {
public:
    IOpNhood(const ArrayN& source, const ArrayN& destination);
    ~IOpNhood() override;

    // The block's views, then ComputeRoi.
    void ProcessBlock(Roi2d<int>& block) override;
    // The work region is the source's region of interest.
    void InitRegion() override;
    virtual void ComputeRoi(Array2dT<T1>& srcBlock, Array2dT<T2>& dstBlock) = 0;

protected:
    Array2dT<T1> src;
    Array2dT<T2> dst;
};

#endif  // KRT_FILTERS_IOPNHOOD_H
