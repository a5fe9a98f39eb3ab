// Skeleton by sequential hit-or-miss thinning: eight 3 x 3 elements (the four
// orientations of an edge and of a corner template) applied in turn, each removing at
// once every object pixel it matches; the cycle repeats until a cycle removes nothing
// or `iterations` cycles have run (below 1 counts as 1). Pixels outside the image are
// background. Source and destination: 0/1 images of equal region sizes.
#ifndef KRT_MORPHOLOGY_BWSKELETON_H
#define KRT_MORPHOLOGY_BWSKELETON_H

#include "ArrayNT.h"

class CBwSkeleton {
public:
    CBwSkeleton();
    virtual ~CBwSkeleton() = default;
    void Skeletonize(const Array2dT<unsigned char>& source, Array2dT<unsigned char>& destination, int iterations);

private:
    // removeTables[j][i]: a pixel of 3 x 3 index i (column-first weights) goes under element j.
    unsigned char removeTables[8][512];
};

#endif  // KRT_MORPHOLOGY_BWSKELETON_H
