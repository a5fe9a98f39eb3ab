// Image pyramids: one image per level, level 0 the largest.
//
// CPyramid<T> holds the levels; a level shares the buffer of the image set into it.
// CGaussianPyramid<T> (T = unsigned char, signed char, float) halves or doubles each
// side between neighbouring levels with the fixed 5 x 5 Gaussian:
//   - from an image: reduces it through the levels ((w + 1) / 2 x (h + 1) / 2);
//   - for expansion (levels, width of the largest level, layout), then Expand(image,
//     levels): the image is the top level, each level below twice its size.
// CUniversalPyramid<T, U> ((unsigned char, short) and (float, float)) filters with a
// caller's odd kernel (normalised by its sum) at a rate of 1 to 10 between levels:
//   - from an image (levels, kernel, rate, mode): level i has the down size
//     ceil(w / r) of level i - 1;
//   - for expansion (level-0 size, levels, kernel, rate, layout, mode), then
//     Expand(image): the image is the top level, each level below the largest up
//     size floor(w r) of the one above.
// CUniversalGaussianPyramid<T, U> is the universal pyramid that is created.
// Failures: fewer than one level "pyramid must have at least one level" (both
// families); a rate outside 1..10 or NaN "rate exceeding allowed values"; a kernel
// of even length or shorter than 3 "Kernel size must be odd >2"; IPP statuses.
#ifndef KRT_PYRAMID_PYRAMID_H
#define KRT_PYRAMID_PYRAMID_H

#include "ArrayNT.h"
#include "RefCounter.h"
#include "Size2d.h"
#include "Vector2.h"

template <class T>
class CPyramid : public CRefCounter {
public:
    explicit CPyramid(int levels);
    CPyramid(const CPyramid&) = delete;
    CPyramid& operator=(const CPyramid&) = delete;
    ~CPyramid() override;

    virtual double GetRate(int level) const = 0;
    virtual double GetInverseRate(int level) const = 0;
    virtual Size2d<int> GetReservedSize1(int a, int b) const = 0;
    virtual Size2d<int> GetReservedSize2(int a, int b) const = 0;
    // The level shares the image's buffer and shape.
    virtual void SetLevel(int level, const Array2dT<T>& image);

    const Array2dT<T>& GetLevel(int level) const;
    int GetLevelsNum() const { return levels.GetSize(); }

protected:
    CVector2<Array2dT<T>> levels;
};

// "pyramid must have at least one level" unless levels >= 1.
void CheckPyramidLevels(int levels);

#endif  // KRT_PYRAMID_PYRAMID_H
