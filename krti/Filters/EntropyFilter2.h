// Local entropy of unsigned char images over a 0/1 mask.
//
// CLocalEntropy holds the table of -(c/n) log2(c/n) for c = 0 .. n (entry 0 is 0, so
// 0 log 0 = 0 and no logarithm of 0 is ever taken), evaluated in double and stored in
// single precision (InitEntropyTable). Apply writes, for every pixel of the source's
// region, the sum of the table entries of the counts of the distinct values under the
// mask's ones: H = -sum p log2 p in bits, 0 for a constant window and log2 n for n
// distinct values. A mask without ones gives 0.
//
// CEntropyFilter2 runs Apply block by block on the thread pool over a bordered source
// (margins of w / 2 columns and h / 2 rows for an odd w x h mask, anchor at the centre);
// EntropyFilter2 builds and runs it. "Filter kernel exceeding image borders" when the
// margins do not hold the mask, "Sizes mismatch" for a destination of another size.
#ifndef KRT_FILTERS_ENTROPYFILTER2_H
#define KRT_FILTERS_ENTROPYFILTER2_H

#include <vector>

#include "ArrayNT.h"
#include "Filters/IOpNhood.h"

class CLocalEntropy {
public:
    explicit CLocalEntropy(Array2dT<float>& destination);
    void InitEntropyTable(int n);
    void Apply(const Array2dT<unsigned char>& src, const Array2dT<unsigned char>& mask);

private:
    Array2dT<float>& dst;
    std::vector<float> table;
};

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
