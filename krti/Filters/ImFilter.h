// ImFilter (src, dst, kernel[, anchor]): two-dimensional filtering of the region of
// interest of a bordered source into the region of interest of dst (equal sizes, or
// both empty: "Sizes mismatch: Src, Dst").
//
// The kernel is applied in convolution orientation about the anchor (ax, ay), which
// defaults to (kernel width / 2, kernel height / 2):
//     dst(x, y) = sum over kernel cells (i, j) of kernel(i, j) * src(x + ax - i, y + ay - j)
// for every element type, so a kernel turned by half a turn gives the correlation with
// the kernel as stored; for odd sizes the anchor is the centre, for an even width 4 it
// is column 2 and the window reaches 1 column left and 2 right of the pixel. The source
// memory must hold every pixel the window reaches ("Filter kernel exceeding image
// borders"); nothing outside it is read. Kernel rows must be contiguous ("Kernel should
// be defined as continuous memory region").
//
// Arithmetic: unsigned char, short and float through the platform filter with a float
// kernel (single precision sums, integers rounded to nearest and saturated); unsigned
// short through a float working copy of the bordered source, signed char through a
// short one (converted back rounding / clamping); double with a double kernel in double
// precision. Every route runs block-parallel (CImFilterBlocks64f for double, 512 x 32
// blocks); results do not depend on the pool size.
#ifndef KRT_FILTERS_IMFILTER_H
#define KRT_FILTERS_IMFILTER_H

#include "ArrayNT.h"
#include "Filters/IOpNhood.h"
#include "Point2d.h"

void ImFilter(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, const Array2dT<float>& kernel);
void ImFilter(const Array2dT<signed char>& src, Array2dT<signed char>& dst, const Array2dT<float>& kernel);
void ImFilter(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst, const Array2dT<float>& kernel);
void ImFilter(const Array2dT<short>& src, Array2dT<short>& dst, const Array2dT<float>& kernel);
void ImFilter(const Array2dT<float>& src, Array2dT<float>& dst, const Array2dT<float>& kernel);
void ImFilter(const Array2dT<double>& src, Array2dT<double>& dst, const Array2dT<double>& kernel);

void ImFilter(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, const Array2dT<float>& kernel,
              const Point2d<int>& anchor);
void ImFilter(const Array2dT<signed char>& src, Array2dT<signed char>& dst, const Array2dT<float>& kernel,
              const Point2d<int>& anchor);
void ImFilter(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst, const Array2dT<float>& kernel,
              const Point2d<int>& anchor);
void ImFilter(const Array2dT<short>& src, Array2dT<short>& dst, const Array2dT<float>& kernel,
              const Point2d<int>& anchor);
void ImFilter(const Array2dT<float>& src, Array2dT<float>& dst, const Array2dT<float>& kernel,
              const Point2d<int>& anchor);
void ImFilter(const Array2dT<double>& src, Array2dT<double>& dst, const Array2dT<double>& kernel,
              const Point2d<int>& anchor);

// The double route's block operation: each block through the platform's double filter
// with a work buffer of its own. `kernel` is the operation's own contiguous copy of the
// caller's kernel and `anchor` the placement handed to the platform (the window's first
// element lies anchor.x columns left of and anchor.y rows above the pixel).
class CImFilterBlocks64f : public IOpNhood<double, double> {
public:
    CImFilterBlocks64f(const Array2dT<double>& source, Array2dT<double>& destination,
                       const Array2dT<double>& kernelIn, const Point2d<int>& platformAnchor);
    ~CImFilterBlocks64f() override;
    bool SetGrainSize() override;
    void ComputeRoi(Array2dT<double>& srcBlock, Array2dT<double>& dstBlock) override;

private:
    Array2dT<double> kernel;
    Point2d<int> anchor;
};

#endif  // KRT_FILTERS_IMFILTER_H
