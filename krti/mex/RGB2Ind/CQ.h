// CQ: variance-based colour quantisation of 8-bit RGB pixels (Wu's method).
//
// Pixels fall into 32 x 32 x 32 cells (each channel >> 3); cumulative moment tables of
// the cells (count, channel sums, sum of squares) give the sums of any box in eight
// reads. Starting from the whole cube, the box of largest variance is cut, again and
// again, at the plane that maximises the between-part variance, until K boxes exist or
// no box can be cut. Box k's colour is the mean of its pixels (integer division); every
// pixel is labelled with its box. Ties go to the red axis, then green; to the lowest
// plane; to the lowest box. The channel sums are 64-bit, so any image size is exact.
//
// CQ::Quantize (colours, K, colourMap, labels):
//   colours    P x 3 (width P, row 0 red, 1 green, 2 blue)
//   K          in: the colours wanted (1 or more); out: the colours made (<= K)
//   colourMap  re-initialised to K x 3 (width K, rows red, green, blue)
//   labels     P 0-based colour numbers ("Sizes mismatch" unless it holds P)
// Without pixels K becomes 1 with the colour (0, 0, 0).
#ifndef KRT_MEX_RGB2IND_CQ_H
#define KRT_MEX_RGB2IND_CQ_H

#include <cstdint>
#include <vector>

#include "ArrayNT.h"
#include "VectorNT.h"

class CQ {
public:
    struct box {
        int r0, r1, g0, g1, b0, b1, vol;
    };

    CQ();
    void Quantize(const Array2dT<unsigned char>& colours, int& K, Array2dT<unsigned char>& colourMap,
                  VectorNT<unsigned short>& labels);

    void AccumulateMoments();
    float BoxVariance(const box& b) const;
    // The best cut of b along axis (0 red, 1 green, 2 blue) between first and last - 1;
    // cut -1 when no plane leaves pixels on both sides.
    float BestCut(const box& b, int axis, int first, int last, int& cut, std::int64_t wholeR, std::int64_t wholeG,
                  std::int64_t wholeB, std::int64_t wholeW) const;
    // Cuts box1 in two (box1 keeps the lower part); false when it cannot be cut.
    bool SplitBox(box& box1, box& box2) const;

private:
    template <class T>
    static T Volume(const box& b, const std::vector<T>& table);
    template <class T>
    static T Bottom(const box& b, int axis, const std::vector<T>& table);
    template <class T>
    static T Top(const box& b, int axis, int position, const std::vector<T>& table);

    std::vector<std::int64_t> weight, red, green, blue;
    std::vector<float> squares;
};

#endif  // KRT_MEX_RGB2IND_CQ_H
