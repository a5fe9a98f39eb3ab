// CUniversalPyramid<T, U> and CUniversalGaussianPyramid<T, U>: pyramids of IPP's
// pyramid layers with a caller's kernel and rate (Pyramid.h).
#ifndef KRT_PYRAMID_UNIVERSALPYRAMID_H
#define KRT_PYRAMID_UNIVERSALPYRAMID_H

#include "Pyramid/Pyramid.h"
#include "VectorNT.h"
#include "ippcv_pyramid.h"

template <class T, class U>
class CUniversalPyramid : public CPyramid<T> {
public:
    ~CUniversalPyramid() override;
    // The image becomes the top level; every level below is the largest up size.
    void Expand(const Array2dT<T>& image);

    double GetRate(int level) const override;
    double GetInverseRate(int level) const override;
    Size2d<int> GetReservedSize1(int, int) const override { return Size2d<int>(0, 0); }
    Size2d<int> GetReservedSize2(int, int) const override { return Size2d<int>(0, 0); }

protected:
    // The record for levels of level-0 size `size`, the rate, mode, layout and kernel.
    CUniversalPyramid(int levels, const Size2d<int>& size, const VectorNT<U>& kernel, float rate,
                      eChannelsType channels, int mode);
    void Reduce(const Array2dT<T>& image);

private:
    IppiPyramid* record = nullptr;
    void* downState = nullptr;
    float rate;
    int mode;
    eChannelsType channels;
    VectorNT<U> kernel;
};

template <class T, class U>
class CUniversalGaussianPyramid : public CUniversalPyramid<T, U> {
public:
    // Reduces the image through `levels` levels.
    CUniversalGaussianPyramid(const Array2dT<T>& image, int levels, const VectorNT<U>& kernel, float rate, int mode);
    // An empty pyramid for Expand.
    CUniversalGaussianPyramid(const Size2d<int>& size, int levels, const VectorNT<U>& kernel, float rate,
                              eChannelsType channels, int mode);
};

#endif  // KRT_PYRAMID_UNIVERSALPYRAMID_H
