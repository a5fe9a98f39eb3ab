// The typed workers of ImFilterMex (see ImFilterT.h).
#include "mex/ImFilter/ImFilterT.h"

#include <algorithm>

#include "Common/RowBands.h"
#include "Exception.h"
#include "Filters/FilterN.h"
#include "Filters/ImFilter.h"
#include "Margins2d.h"

namespace {

// Dimension i of a (1 beyond its count), and the planes beyond the first two.
long long ImFilterTPlanes(const ArrayN& a) {
    long long p = 1;
    for (int d = 2; d < a.GetDimsNum(); ++d) p *= a.GetDim(d);
    return p;
}

bool ImFilterTPlanePath(const ArrayN& src, const ArrayN& kernel) {
    return kernel.GetDimsNum() < 3 && src.GetDimsNum() <= 3;
}

template <class T>
CVector2<int> ImFilterTAnchor(const ArrayNT<T>& kernel) {
    CVector2<int> a(kernel.GetDimsNum());
    for (int d = 0; d < kernel.GetDimsNum(); ++d) a[d] = (kernel.GetDim(d) - 1) / 2;
    return a;
}

// Index along a dimension of n elements that position k takes by the border rule
// (Borders.h); -1 for a position outside in the constant mode.
int ImFilterBorderIndex(int k, int n, BorderType mode) {
    if (k >= 0 && k < n) return k;
    switch (mode) {
        case kBorderSymmetric: {
            const long long p = 2LL * n, t = ((k % p) + p) % p;
            return static_cast<int>(t < n ? t : p - 1 - t);
        }
        case kBorderReplicate: return k < 0 ? 0 : n - 1;
        case kBorderCircular: return ((k % n) + n) % n;
        default: return -1;
    }
}

// Rows first .. first + count - 1 of plane sp with the border the kernel reaches, into
// band (count rows of the plane's width, with band's margins): the values the bordered
// copy of the whole plane holds in those rows (CopyWithBorders: each dimension by the
// rule on its own; in the constant mode every element outside in either is the value).
template <class T>
void ImFilterBorderedBand(const Array2dT<T>& sp, Array2dT<T>& band, int first, int count, const Margins2d& m,
                          BorderType mode, T value) {
    const int W = sp.GetWidth(), H = sp.GetHeight();
    for (int y = -m.top; y < count + m.bottom; ++y) {
        T* row = band.GetRowData(y) - m.left;
        const int sy = ImFilterBorderIndex(first + y, H, mode);
        if (sy < 0) {
            std::fill(row, row + m.left + W + m.right, value);
            continue;
        }
        const T* s = sp.GetRowData(sy);
        std::copy(s, s + W, row + m.left);
        for (int x = -m.left; x < 0; ++x) {
            const int sx = ImFilterBorderIndex(x, W, mode);
            row[m.left + x] = sx < 0 ? value : s[sx];
        }
        for (int x = W; x < W + m.right; ++x) {
            const int sx = ImFilterBorderIndex(x, W, mode);
            row[m.left + x] = sx < 0 ? value : s[sx];
        }
    }
}

// Rows per band of the plane path: a band's bordered rows take about 256 KiB, so that
// they stay in the cache while the kernel runs over them.
int ImFilterBandRows(int width, int kh, std::size_t elementBytes) {
    const std::size_t row = static_cast<std::size_t>(width) * elementBytes + 1;
    const long long rows = static_cast<long long>((std::size_t{256} << 10) / row) - kh;
    return static_cast<int>(std::clamp<long long>(rows, 16, 256));
}

}  // namespace

template <class K>
void ReverseKernel(const ArrayNT<K>& src, ArrayNT<K>& dst) {
    const int n = src.GetNumRoiEl();
    const K* s = src.ArrayNT<K>::GetData();
    K* d = dst.ArrayNT<K>::GetData();
    for (int i = 0; i < n; ++i) d[n - 1 - i] = s[i];
}

template <class T>
void ImFilterT(const ArrayNT<T>& src, const ArrayNT<double>& kernel, const ArrayNT<ImFilterKernelOf<T>>& kernelReversed,
               ArrayNT<T>& dst, BorderType mode, T value) {
    typedef ImFilterKernelOf<T> K;
    if (!ImFilterTPlanePath(src, kernel)) {
        FilterN<T>(src, dst, kernel, ImFilterTAnchor(kernel), BorderParams<T>(mode, value, false));
        return;
    }
    const int w = src.GetDim(0), h = src.GetDim(1);
    const long long planes = ImFilterTPlanes(src);
    Array2dT<K> k;
    kernelReversed.GetPlane(0, k);
    const int kw = k.GetWidth(), kh = k.GetHeight();
    const int ax = kw / 2, ay = kh / 2;
    const Margins2d margins(ax, kw - ax, ay, kh - ay);
    const bool banded = mode >= kBorderConstant && mode <= kBorderCircular && w > 0 && h > 0;
    const int bandRows = ImFilterBandRows(w + kw, kh, sizeof(T));
    for (long long i = 0; i < planes; ++i) {
        Array2dT<T> sp, dp;
        src.GetPlane(static_cast<int>(i), sp);
        dst.GetPlane(static_cast<int>(i), dp);
        if (!banded) {
            Array2dT<T> buffer(Size2d<int>(w, h), margins, C1);
            CopyWithBorders(sp, buffer, mode, value);
            ImFilter(buffer, dp, k);
            continue;
        }
        // Band by band over the pool: each band's bordered rows, then the filter on them.
        // A band reads only its own rows of the bordered plane, so the result is the
        // whole bordered plane's, whatever the bands or threads.
        const ElementWork rowWork{2.0 * sizeof(T) * w, std::max(1.0, kw * kh / 2.0)};
        RunRowBands(h, bandRows, rowWork, [&](int first, int count) {
            Array2dT<T> band(Size2d<int>(w, count), margins, C1);
            ImFilterBorderedBand(sp, band, first, count, margins, mode, value);
            Array2dT<T> out;
            dp.GetRoiView(Roi2d<int>(0, first, w, count), out);
            ImFilter(band, out, k);
        });
    }
}

template <class T>
void PadImageT(const ArrayNT<T>& image, ArrayNT<T>& padded, const CVector2<int>& kernelDims, BorderType mode,
               T value) {
    const int nd = kernelDims.GetSize();
    ArrayNT<T> view;
    view.ArrayN::operator=(image);
    view.ExtendDimension(nd);
    Require(view.GetDimsNum() == nd, "Dimension mismatch");
    CVector2<int> sizes(nd), margin(nd), shift(nd), full(nd);
    for (int d = 0; d < nd; ++d) {
        const int k = kernelDims[d];
        Require(k >= 1, "Dimension mismatch");
        sizes[d] = view.GetDim(d);
        margin[d] = k - 1;
        shift[d] = -(k / 2);
        full[d] = sizes[d] + k - 1;
    }
    padded.ArrayN::Init(ArrayNT<T>::TypeCode(), sizes, margin, margin);
    CopyWithBorders(view, padded, mode, value);
    padded.SetRoi(shift, full);
}

template <class T>
void ImFilterBorderedT(const ArrayNT<T>& padded, const ArrayNT<double>& kernel,
                       const ArrayNT<ImFilterKernelOf<T>>& kernelReversed, ArrayNT<T>& dst) {
    typedef ImFilterKernelOf<T> K;
    if (!ImFilterTPlanePath(padded, kernel)) {
        ArrayNT<T> d;
        d.ArrayN::operator=(dst);
        d.ExtendDimension(padded.GetDimsNum());
        CVector2<int> a = ImFilterTAnchor(kernel);
        FilterNBordered<T>(padded, d, kernel, a);
        return;
    }
    const long long planes = ImFilterTPlanes(padded);
    Array2dT<K> k;
    kernelReversed.GetPlane(0, k);
    for (long long i = 0; i < planes; ++i) {
        Array2dT<T> sp, dp;
        padded.GetPlane(static_cast<int>(i), sp);
        dst.GetPlane(static_cast<int>(i), dp);
        ImFilter(sp, dp, k);
    }
}

template void ReverseKernel<float>(const ArrayNT<float>&, ArrayNT<float>&);
template void ReverseKernel<double>(const ArrayNT<double>&, ArrayNT<double>&);

#define KRT_IMFILTERT_INSTANCE(T)                                                                              \
    template void ImFilterT<T>(const ArrayNT<T>&, const ArrayNT<double>&, const ArrayNT<ImFilterKernelOf<T>>&, \
                               ArrayNT<T>&, BorderType, T);                                                    \
    template void PadImageT<T>(const ArrayNT<T>&, ArrayNT<T>&, const CVector2<int>&, BorderType, T);           \
    template void ImFilterBorderedT<T>(const ArrayNT<T>&, const ArrayNT<double>&,                              \
                                       const ArrayNT<ImFilterKernelOf<T>>&, ArrayNT<T>&);
KRT_IMFILTERT_INSTANCE(unsigned char)
KRT_IMFILTERT_INSTANCE(signed char)
KRT_IMFILTERT_INSTANCE(unsigned short)
KRT_IMFILTERT_INSTANCE(short)
KRT_IMFILTERT_INSTANCE(float)
KRT_IMFILTERT_INSTANCE(double)
#undef KRT_IMFILTERT_INSTANCE
