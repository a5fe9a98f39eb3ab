// CGaussianPyramid<T>: the pyramid of IPP's fixed 5 x 5 Gaussian steps (Pyramid.h).
#ifndef KRT_PYRAMID_GAUSSIANPYRAMID_H
#define KRT_PYRAMID_GAUSSIANPYRAMID_H

#include "Pyramid/Pyramid.h"
#include "VectorNT.h"

template <class T>
class CGaussianPyramid : public CPyramid<T> {
public:
    // Reduces the image through `levels` levels.
    CGaussianPyramid(const Array2dT<T>& image, int levels);
    // An empty pyramid for Expand; width is that of the largest level to be made.
    CGaussianPyramid(int levels, int width, eChannelsType channels);
    // The image becomes level levels - 1; every level below doubles it.
    void Expand(const Array2dT<T>& image, int levels);

    double GetRate(int) const override { return 0.5; }
    double GetInverseRate(int) const override { return 2.0; }
    Size2d<int> GetReservedSize1(int, int) const override { return Size2d<int>(0, 0); }
    Size2d<int> GetReservedSize2(int, int) const override { return Size2d<int>(0, 0); }

private:
    void InitBuffer(int width);
    eChannelsType channels;
    VectorNT<unsigned char> buffer;
};

#endif  // KRT_PYRAMID_GAUSSIANPYRAMID_H
