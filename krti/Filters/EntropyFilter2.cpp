// Local entropy (see EntropyFilter2.h).
#include "Filters/EntropyFilter2.h"

#include "Exception.h"
#include "Point2d.h"
#include "Size2d.h"

// Compares each pixel's neighbourhood, as mask selects it, against a local entropy measure. The
// constructor settles everything that can be refused, margins and sizes, before Run hands out
// blocks, so ComputeRoi checks nothing itself.
CEntropyFilter2::CEntropyFilter2(const Array2dT<unsigned char>& source, Array2dT<float>& destination,
                                 const Array2dT<unsigned char>& maskIn)
    : IOpNhood<unsigned char, float>(source, destination) {
    mask.ArrayN::operator=(maskIn);
    const int w = maskIn.GetWidth(), h = maskIn.GetHeight();
    // The anchor is the centre by integer halving: a 5 x 3 mask gives (2, 1).
    Exception::Verify(source.isFilterable(Size2d<int>(w, h), Point2d<int>(w / 2, h / 2)),
                      "Filter kernel exceeding image borders", __FILE__, __LINE__, 0);
    Exception::Verify(source.GetWidth() == destination.GetWidth() && source.GetHeight() == destination.GetHeight(),
                      "Sizes mismatch", __FILE__, __LINE__, 0);
}

CEntropyFilter2::~CEntropyFilter2() {}

// The sweep object is made anew in each call, so its state belongs to one block; the blocks share
// mask, set once in the constructor.
void CEntropyFilter2::ComputeRoi(Array2dT<unsigned char>& srcBlock, Array2dT<float>& dstBlock) {
    CLocalEntropy entropy(&dstBlock);
    entropy.Apply(srcBlock, mask);
}

void EntropyFilter2(const Array2dT<unsigned char>& src, Array2dT<float>& dst, const Array2dT<unsigned char>& mask) {
    CEntropyFilter2 op(src, dst, mask);
    op.Run();
}
