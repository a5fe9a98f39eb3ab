// The typed workers of ImFilterMex (see ImFilterT.h).
#include "mex/ImFilter/ImFilterT.h"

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
    for (long long i = 0; i < planes; ++i) {
        Array2dT<T> sp, dp;
        src.GetPlane(static_cast<int>(i), sp);
        dst.GetPlane(static_cast<int>(i), dp);
        Array2dT<T> buffer(Size2d<int>(w, h), Margins2d(ax, kw - ax, ay, kh - ay), C1);
        CopyWithBorders(sp, buffer, mode, value);
        ImFilter(buffer, dp, k);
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
