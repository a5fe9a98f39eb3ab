// Local entropy of unsigned char images over a 0/1 mask, block-parallel.
//
// CEntropyFilter2 runs one CLocalEntropy sweep (Filters/INhoodOp.h) per block of the
// thread pool over a bordered source (margins of w / 2 columns and h / 2 rows for an
// odd w x h mask, anchor at the centre); EntropyFilter2 builds and runs it. "Filter
// kernel exceeding image borders" when the margins do not hold the mask, "Sizes
// mismatch" for a destination of another size.
#ifndef KRT_FILTERS_ENTROPYFILTER2_H
#define KRT_FILTERS_ENTROPYFILTER2_H

#include "ArrayNT.h"
#include "Filters/INhoodOp.h"
#include "Filters/IOpNhood.h"

class CEntropyFilter2 : public IOpNhood<unsigned char, float> {
public:
    CEntropyFilter2(const Array2dT<unsigned char>& source, Array2dT<float>& destination,
                    const Array2dT<unsigned char>& mask);
    ~CEntropyFilter2() override;
    void ComputeRoi(Array2dT<unsigned char>& srcBlock, Array2dT<float>& dstBlock) override;

private:
    Array2dT<unsigned char> mask;
};

void EntropyFilter2(const Array2dT<unsigned char>& src, Array2dT<float>& dst, const Array2dT<unsigned char>& mask);

#endif  // KRT_FILTERS_ENTROPYFILTER2_H
