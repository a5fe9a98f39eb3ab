// Median filter over a 0/1 mask, block-parallel on IOpNhood.
//
// The source is the bordered image (its region is the image, its memory the margins
// the mask needs); the destination has the region's size. Every destination pixel is
// the median of the source values under the mask's ones, the lower of the two middle
// values for an even count. Anchor ((w - 1) / 2, (h - 1) / 2): an even width of 4
// covers x - 1 .. x + 2. Windows of 3, 5, 7 and 9 values go through fixed exchange
// networks, other counts through partition selection (NhoodSelect), except for
// unsigned char, whose larger windows take the sliding histogram of the order filter
// (OrdFilterRankRoi): the same values.
//
// Checks, before anything is written: "Filter kernel exceeding image borders", "Sizes
// mismatch", "values of mask must be 0,1", and "Mask must contain at least one
// element" for a mask without ones (there is no median to take).
#ifndef KRT_FILTERS_MEDFILTER2_H
#define KRT_FILTERS_MEDFILTER2_H

#include <vector>

#include "ArrayNT.h"
#include "Filters/IOpNhood.h"

template <class T>
class CMedFilterBlock : public IOpNhood<T, T> {
public:
    CMedFilterBlock(const Array2dT<T>& source, Array2dT<T>& destination, const Array2dT<unsigned char>& mask);
    ~CMedFilterBlock() override;
    void ComputeRoi(Array2dT<T>& srcBlock, Array2dT<T>& dstBlock) override;

private:
    std::vector<int> offsets;
    Array2dT<unsigned char> mask;
};

// The median of every window of one block (src and dst are block views).
template <class T>
void MedFilterRoi(const Array2dT<T>& src, Array2dT<T>& dst, const std::vector<int>& offsets);

// T = unsigned char, signed char, unsigned short, short, float, double.
template <class T>
void MedFilter2(const Array2dT<T>& src, Array2dT<T>& dst, const Array2dT<unsigned char>& mask);

// The platform median (odd w and h, anchor at the centre) run block by block on the
// thread pool, for T = unsigned char and short: src is the bordered image as above.
template <class T>
void MedFilter2Platform(const Array2dT<T>& src, Array2dT<T>& dst, int w, int h);

#endif  // KRT_FILTERS_MEDFILTER2_H
