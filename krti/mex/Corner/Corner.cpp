// Corner responses: products of the central differences, replicated margins, the
// general filter, then the measure of each pixel.
#include "mex/Corner/Corner.h"

#include <cmath>

#include "Borders/Borders.h"
#include "Exception.h"
#include "Filters/ImFilter.h"

namespace {

// Two empty sizes match even when their extents differ, such as 0 x 5 and 3 x 0; the area is
// computed in 64 bits so that large extents cannot overflow.
bool CornerSameSize(const ArrayN& a, const ArrayN& b) {
    const Size2d<int> sa = a.GetRoiSize(), sb = b.GetRoiSize();
    const bool emptyA = static_cast<long long>(sa.width) * sa.height == 0;
    const bool emptyB = static_cast<long long>(sb.width) * sb.height == 0;
    return sa == sb || (emptyA && emptyB);
}

}  // namespace

template <class T>
Filter1<T>::Filter1(const Array2dT<T>& k) : kernel(k) {
    Require(k.isContinuousRowsMemory(), "Kernel must be continuous memry region");
}

template <class T>
void Filter1<T>::Apply(const Array2dT<T>& src, Array2dT<T>& dst) {
    ImFilter(src, dst, kernel);
}

template <class T>
Size2d<int> Filter1<T>::GetKernelSize() const {
    return kernel.GetRoiSize();
}

// The work buffers are allocated here for one image size and overwritten by each Compute, so an
// object serves one call at a time.
template <class T>
Corner<T>::Corner(const Size2d<int>& s, Filter<T>* f) : filter(f), size(s) {
    Require(f != nullptr, "Null pointer");
    const Size2d<int> k = f->GetKernelSize();
    // Each margin is the kernel's reach to either side of its centre: a width of 5 gives rx = 2,
    // so filtering the edge pixels still reads inside the buffer.
    const int rx = (k.width - 1) / 2, ry = (k.height - 1) / 2;
    for (int i = 0; i < 3; ++i) {
        products[i].InitPadded(size, Margins2d(rx, rx, ry, ry), C1);
        smoothed[i] = Array2dT<T>(size, C1);
    }
}

template <class T>
void Corner<T>::Compute(const Array2dT<T>& src, Array2dT<T>& dst) {
    Require(CornerSameSize(src, smoothed[0]) && CornerSameSize(dst, smoothed[0]), "Sizes mismatch");
    const int w = size.width, h = size.height;
    if (w < 3 || h < 3) {
        // No interior pixel: no derivative, every response 0.
        for (int y = 0; y < dst.GetHeight(); ++y) {
            T* d = dst.GetRowData(y);
            for (int x = 0; x < dst.GetWidth(); ++x) d[x] = T(0);
        }
        return;
    }
    Array2dT<T> interior[3];
    // These views alias the padded products without the image's outer one-pixel ring, where a
    // central difference lacks a neighbour; a 5 x 4 image has a 3 x 2 interior, and image row t is
    // interior row t - 1.
    for (int i = 0; i < 3; ++i) products[i].GetRoiView(Roi2d<int>(1, 1, w - 2, h - 2), interior[i]);
    for (int t = 1; t < h - 1; ++t) {
        const T* up = src.GetRowData(t - 1);
        const T* row = src.GetRowData(t);
        const T* down = src.GetRowData(t + 1);
        T* pxx = interior[0].GetRowData(t - 1);
        T* pxy = interior[1].GetRowData(t - 1);
        T* pyy = interior[2].GetRowData(t - 1);
        for (int x = 1; x < w - 1; ++x) {
            // The differences are not halved: a ramp rising by 1 per pixel gives dx = 2 and dx *
            // dx = 4, which sets the scale of the responses.
            const T dx = row[x + 1] - row[x - 1];
            const T dy = down[x] - up[x];
            pxx[x - 1] = dx * dx;
            pxy[x - 1] = dx * dy;
            pyy[x - 1] = dy * dy;
        }
    }
    for (int i = 0; i < 3; ++i) {
        // The fill must precede the filter: it replicates outwards from the interior, covering the
        // ring that got no derivative as well as the margins the kernel reads.
        FillBordersReplicate<T>(interior[i]);
        filter->Apply(products[i], smoothed[i]);
    }
    Response(smoothed[0], smoothed[1], smoothed[2], dst);
}

template <class T>
void MinEigCorner<T>::Response(const Array2dT<T>& sxx, const Array2dT<T>& sxy, const Array2dT<T>& syy,
                               Array2dT<T>& dst) {
    Require(CornerSameSize(sxx, dst), "Sizes mismatch");
    for (int y = 0; y < dst.GetHeight(); ++y) {
        const T* a = sxx.GetRowData(y);
        const T* b = sxy.GetRowData(y);
        const T* c = syy.GetRowData(y);
        T* d = dst.GetRowData(y);
        for (int x = 0; x < dst.GetWidth(); ++x) {
            const double ha = static_cast<double>(a[x]) / 2, hc = static_cast<double>(c[x]) / 2;
            const double bb = static_cast<double>(b[x]) * b[x];
            // This is the smaller eigenvalue of the symmetric matrix [a b; b c], worked in double
            // even for float data: a = 5, b = 2, c = 2 gives 3.5 - sqrt(4 + 2.25) = 1.
            d[x] = static_cast<T>(ha + hc - std::sqrt(bb + (ha - hc) * (ha - hc)));
        }
    }
}

template <class T>
void HarrisCorner<T>::Response(const Array2dT<T>& sxx, const Array2dT<T>& sxy, const Array2dT<T>& syy,
                               Array2dT<T>& dst) {
    Require(CornerSameSize(sxx, dst), "Sizes mismatch");
    const double k = sensitivity;
    for (int y = 0; y < dst.GetHeight(); ++y) {
        const T* a = sxx.GetRowData(y);
        const T* b = sxy.GetRowData(y);
        const T* c = syy.GetRowData(y);
        T* d = dst.GetRowData(y);
        for (int x = 0; x < dst.GetWidth(); ++x) {
            const double av = a[x], bv = b[x], cv = c[x];
            // Determinant minus k times the squared trace: with k = 0.04, a = 5, b = 2, c = 2
            // gives 6 - 0.04 * 49 = 4.04, while a straight edge with a = 10, b = c = 0 gives -4.
            d[x] = static_cast<T>(av * cv - bv * bv - k * ((av + cv) * (av + cv)));
        }
    }
}

template class Filter1<float>;
template class Filter1<double>;
template class Corner<float>;
template class Corner<double>;
template class MinEigCorner<float>;
template class MinEigCorner<double>;
template class HarrisCorner<float>;
template class HarrisCorner<double>;
