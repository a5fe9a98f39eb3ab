// Corner responses of a two-dimensional grey image from its structure tensor.
//
// For every pixel the central differences Dx = I(x + 1, y) - I(x - 1, y) and
// Dy = I(x, y + 1) - I(x, y - 1) (no factor 1/2) give the products Pxx, Pxy, Pyy on
// the interior pixels; the outermost ring takes the products of its nearest interior
// pixel (replicated), and so does the margin the smoothing reads. The smoothing
// kernel K (kw x kh) is applied as
//     S(x, y) = sum over i, j of K(i, j) * P(x + rx - i, y + ry - j), rx = (kw - 1) / 2,
// (a convolution; the kernels built by CornerMex are symmetric). With a = Sxx,
// b = Sxy and c = Syy of a pixel:
//     MinEigCorner: a/2 + c/2 - sqrt(b*b + (a/2 - c/2)^2), the smaller eigenvalue;
//     HarrisCorner: a*c - b*b - k*(a + c)^2.
// The result is raw: no threshold, no suppression, no normalisation. Both element
// types keep the products as three one-channel arrays and evaluate the responses in
// the arithmetic of T (float responses in double, rounded once). Images with fewer
// than 3 rows or columns have no interior: every response is 0.
#ifndef KRT_MEX_CORNER_CORNER_H
#define KRT_MEX_CORNER_CORNER_H

#include "ArrayNT.h"
#include "Size2d.h"

template <class T>
class Filter {
public:
    virtual ~Filter() {}
    virtual void Apply(const Array2dT<T>& src, Array2dT<T>& dst) = 0;
    virtual Size2d<int> GetKernelSize() const = 0;
};

// The one smoothing filter: the general rectangular filter with the kernel as given,
// anchored at its centre. The kernel's pixels are shared, not copied; its rows must
// be contiguous ("Kernel must be continuous memry region").
template <class T>
class Filter1 : public Filter<T> {
public:
    explicit Filter1(const Array2dT<T>& kernel);
    void Apply(const Array2dT<T>& src, Array2dT<T>& dst) override;
    Size2d<int> GetKernelSize() const override;

    Array2dT<T> kernel;
};

template <class T>
class Corner {
public:
    // Allocates the products (w + 2 rx) x (h + 2 ry) and the smoothed images w x h.
    Corner(const Size2d<int>& size, Filter<T>* filter);
    virtual ~Corner() {}
    // src and dst of the construction size (or both empty: "Sizes mismatch").
    void Compute(const Array2dT<T>& src, Array2dT<T>& dst);
    virtual void Response(const Array2dT<T>& sxx, const Array2dT<T>& sxy, const Array2dT<T>& syy,
                          Array2dT<T>& dst) = 0;

protected:
    Filter<T>* filter;
    Size2d<int> size;
    Array2dT<T> products[3];
    Array2dT<T> smoothed[3];
};

template <class T>
class MinEigCorner : public Corner<T> {
public:
    MinEigCorner(const Size2d<int>& size, Filter<T>* filter) : Corner<T>(size, filter) {}
    void Response(const Array2dT<T>& sxx, const Array2dT<T>& sxy, const Array2dT<T>& syy,
                  Array2dT<T>& dst) override;
};

template <class T>
class HarrisCorner : public Corner<T> {
public:
    HarrisCorner(const Size2d<int>& size, Filter<T>* filter) : Corner<T>(size, filter) {}
    void Response(const Array2dT<T>& sxx, const Array2dT<T>& sxy, const Array2dT<T>& syy,
                  Array2dT<T>& dst) override;
    double sensitivity = 0.04;
};

#endif  // KRT_MEX_CORNER_CORNER_H
