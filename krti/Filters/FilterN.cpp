// N-dimensional correlation (see FilterN.h): a bordered copy, a list of linear offsets
// of the non-zero kernel cells and a gather-multiply-add per output element.
#include "Filters/FilterN.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <type_traits>
#include <vector>

#include "Borders/Borders.h"
#include "Exception.h"

namespace {

template <class T>
T FilterNStore(double s) {
    if constexpr (std::is_same_v<T, double>) {
        return s;
    } else if constexpr (std::is_same_v<T, float>) {
        return static_cast<float>(s);
    } else {
        // NaN fails both range comparisons below and would reach the integer cast, whose result is
        // undefined for it.
        if (!(s == s)) return T(0);
        if (s < static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
        if (s > static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
        // Halves go up rather than away from zero: 2.5 stores 3, -2.5 stores -2. The clamps above
        // have already bounded s, so the rounded value fits T.
        return static_cast<T>(std::floor(s + 0.5));
    }
}

// Address of the first region element (memory base plus region starts times steps).
template <class T>
std::ptrdiff_t FilterNRoiOffset(const ArrayN& a) {
    std::ptrdiff_t o = 0;
    for (int d = 0; d < a.GetDimsNum(); ++d) o += static_cast<std::ptrdiff_t>(a.GetStartingPoint(d)) * a.GetStep(d);
    return o;
}

}  // namespace

template <class T>
void FilterNBordered(const ArrayNT<T>& src, ArrayNT<T>& dst, const ArrayNT<double>& kernel,
                     const CVector2<int>& anchor) {
    const int nd = src.GetDimsNum();
    bool same = nd == dst.GetDimsNum();
    // The flag is tested first, so dst is not asked for the size of a dimension it lacks.
    for (int d = 0; same && d < nd; ++d) same = src.GetRoiSize(d) == dst.GetRoiSize(d);
    Require(same, "Dimensions mismatch");
    const int kd = kernel.GetDimsNum();
    Require(anchor.GetSize() == kd, "Sizes mismatch");
    Require(src.isFilterable(kernel.GetDims(), anchor), "Kernel exceed source dimensions.");
    Require(kd <= nd, "Kernel dimensions exceeding array ones.");

    // Non-zero cells, in linear order (first dimension fastest).
    std::vector<std::ptrdiff_t> offsets;
    std::vector<double> weights;
    // Cells are read with one running index from the memory base, so the kernel must be dense,
    // with no gaps between its rows.
    const double* k = kernel.ArrayNT<double>::GetData();
    const int cells = kernel.GetNumRoiEl();
    std::vector<int> sub(static_cast<std::size_t>(kd), 0);
    for (int c = 0; c < cells; ++c) {
        const double w = k[c];
        if (w != 0.0) {
            std::ptrdiff_t o = 0;
            // Offsets are built from the source's own steps, so the list fits this buffer only.
            // With a step of 1 in dimension 0 and 100 in dimension 1, cell (2, 0) of a kernel
            // anchored at (1, 1) gives 1 * 1 + (-1) * 100 = -99.
            for (int d = 0; d < kd; ++d) o += static_cast<std::ptrdiff_t>(sub[d] - anchor[d]) * src.GetStep(d);
            offsets.push_back(o);
            weights.push_back(w);
        }
        // sub advances like an odometer in step with c: in a 3 x 2 kernel, (2, 0) is followed by
        // (0, 1).
        for (int d = 0; d < kd; ++d) {
            if (++sub[d] < kernel.GetDim(d)) break;
            sub[d] = 0;
        }
    }

    const long long total = src.GetNumRoiEl();
    if (total == 0) return;
    const T* sBase = src.ArrayNT<T>::GetData() + FilterNRoiOffset<T>(src);
    T* dBase = dst.ArrayNT<T>::GetData() + FilterNRoiOffset<T>(dst);
    const std::size_t n = offsets.size();
    const std::ptrdiff_t* off = offsets.data();
    const double* wt = weights.data();
    const int w0 = src.GetRoiSize(0);
    std::vector<int> pos(static_cast<std::size_t>(nd), 0);
    // Each pass writes one line of w0 elements along dimension 0, so pos[0] stays 0 and the carry
    // below starts at dimension 1.
    for (long long done = 0; done < total; done += w0) {
        // Two offsets are kept because the margins give the source other steps than the
        // destination.
        std::ptrdiff_t so = 0, doff = 0;
        for (int d = 1; d < nd; ++d) {
            so += static_cast<std::ptrdiff_t>(pos[d]) * src.GetStep(d);
            doff += static_cast<std::ptrdiff_t>(pos[d]) * dst.GetStep(d);
        }
        const T* s = sBase + so;
        T* o = dBase + doff;
        for (int x = 0; x < w0; ++x) {
            double sum = 0.0;
            const T* p = s + x;
            // The offsets may lead out of the line into the margins, which the isFilterable check
            // has vouched for. A kernel without non-zero cells leaves the sum at 0, so zeros are
            // stored.
            for (std::size_t j = 0; j < n; ++j) sum += static_cast<double>(p[off[j]]) * wt[j];
            o[x] = FilterNStore<T>(sum);
        }
        for (int d = 1; d < nd; ++d) {
            if (++pos[d] < src.GetRoiSize(d)) break;
            pos[d] = 0;
        }
    }
}

template <class T>
void FilterN(const ArrayNT<T>& src, ArrayNT<T>& dst, const ArrayNT<double>& kernel, const CVector2<int>& anchor,
             const BorderParams<T>& border) {
    ArrayNT<T> s;
    ArrayNT<T> d;
    s.ArrayN::operator=(src);
    d.ArrayN::operator=(dst);
    const int kd = kernel.GetDimsNum();
    s.ExtendDimension(kd);
    d.ExtendDimension(kd);
    Require(anchor.GetSize() == kd, "Sizes mismatch");
    CVector2<int> before, after;
    before.Copy(anchor);
    after.Copy(kernel.GetDims());
    // For size 3 and anchor 1 this leaves 2 elements after the region, one more than the kernel's
    // reach of 3 - 1 - 1 = 1.
    after -= anchor;
    CVector2<int> sizes;
    sizes.Copy(s.GetRoiSizes());
    ArrayNT<T> bordered;
    bordered.ArrayN::Init(ArrayNT<T>::TypeCode(), sizes, before, after);
    // Mode 5 is turned into the constant mode with 0, so border.value is ignored there.
    if (border.mode == 5)
        CopyWithBorders(s, bordered, 1, T(0));
    else
        CopyWithBorders(s, bordered, border.mode, border.value);
    // The arithmetic reads only the bordered copy, so dst may share memory with src.
    FilterNBordered<T>(bordered, d, kernel, anchor);
}

#define KRT_FILTERN_INSTANCE(T)                                                                         \
    template void FilterN<T>(const ArrayNT<T>&, ArrayNT<T>&, const ArrayNT<double>&, const CVector2<int>&, \
                             const BorderParams<T>&);                                                   \
    template void FilterNBordered<T>(const ArrayNT<T>&, ArrayNT<T>&, const ArrayNT<double>&, const CVector2<int>&);
// The templates are defined in this source file, so a caller using an element type not listed here
// compiles but does not link.
KRT_FILTERN_INSTANCE(unsigned char)
KRT_FILTERN_INSTANCE(signed char)
KRT_FILTERN_INSTANCE(unsigned short)
KRT_FILTERN_INSTANCE(short)
KRT_FILTERN_INSTANCE(float)
KRT_FILTERN_INSTANCE(double)
#undef KRT_FILTERN_INSTANCE
