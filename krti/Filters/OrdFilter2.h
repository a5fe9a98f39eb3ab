// Order-statistic filters over a 0/1 mask, block-parallel on IOpNhood.
//
// The source is the bordered image (its region is the image, its memory the margins
// the mask needs); the destination has the region's size. Every destination pixel is
// the value at 0-based position `order` of the source values under the mask's ones,
// sorted ascending (duplicates counted). The mask cell over the pixel (the anchor) is
// ((w - 1) / 2, (h - 1) / 2) for a mask of width w and height h, on every path: an even
// width reaches one pixel further right than left.
//
// OrdFilter2 gathers each window and selects in place (Wirth's partition selection);
// OrdFilter2Hist, for unsigned char, keeps a 256-bin histogram of the window that
// slides along each row (CLocalHist, Filters/INhoodOp.h: two updates per mask run and
// step) and follows the selected value from one window to the next by the count of
// values below it: the same value. OrdFilterRankRoi is that sweep over one block; the
// uint8 median engine uses it for large windows. Checks, before anything is written: "Filter
// kernel exceeding image borders", "Sizes mismatch", "values of mask must be 0,1",
// "Order parameter is out of limits" (order outside 0 .. ones - 1).
//
// NhoodOffsets is the shared window description of these filters and of the median:
// one byte offset per mask one, in the mask's row-major order.
#ifndef KRT_FILTERS_ORDFILTER2_H
#define KRT_FILTERS_ORDFILTER2_H

#include <vector>

#include "ArrayNT.h"
#include "Filters/IOpNhood.h"

// A window of `count` selected positions needs one int offset and one value of
// elementSize bytes per position (the offset table and the value buffer of a block):
// "Neighbourhood is too large for the image" when either table would pass 2^31 - 1
// bytes, the most an array holds. Callers that build the mask themselves check its size
// with it before anything is allocated.
void CheckNhoodWindow(long long count, int elementSize);

// Checks the mask against the source and destination (the messages above, but for the
// order) and returns the byte offsets of its ones relative to the anchored pixel.
std::vector<int> NhoodOffsets(const ArrayN& src, const ArrayN& dst, const Array2dT<unsigned char>& mask,
                              int elementSize);

template <class T>
class COrdFilterBlock : public IOpNhood<T, T> {
public:
    COrdFilterBlock(const Array2dT<T>& source, Array2dT<T>& destination, int order,
                    const Array2dT<unsigned char>& mask);
    ~COrdFilterBlock() override;
    void ComputeRoi(Array2dT<T>& srcBlock, Array2dT<T>& dstBlock) override;

private:
    int order;
    std::vector<int> offsets;
};

class COrdFilterBlockHist : public IOpNhood<unsigned char, unsigned char> {
public:
    COrdFilterBlockHist(const Array2dT<unsigned char>& source, Array2dT<unsigned char>& destination, int order,
                        const Array2dT<unsigned char>& mask);
    ~COrdFilterBlockHist() override;
    void ComputeRoi(Array2dT<unsigned char>& srcBlock, Array2dT<unsigned char>& dstBlock) override;

private:
    int order;
    Array2dT<unsigned char> mask;
};

// The value at sorted position `order` of every window of one block (src and dst are
// block views; src's memory holds the margins), by the sliding histogram; the anchor
// is ((w - 1) / 2, (h - 1) / 2).
void OrdFilterRankRoi(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst,
                      const Array2dT<unsigned char>& mask, int order);

// T = double, float, int, short, unsigned short, signed char, unsigned char.
template <class T>
void OrdFilter2(const Array2dT<T>& src, Array2dT<T>& dst, int order, const Array2dT<unsigned char>& mask);
void OrdFilter2Hist(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, int order,
                    const Array2dT<unsigned char>& mask);

// Wirth's selection of sorted position k in a[0 .. n - 1], in place; returns a[k].
template <class T>
T NhoodSelect(T* a, int n, int k);

#endif  // KRT_FILTERS_ORDFILTER2_H
