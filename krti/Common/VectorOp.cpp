// Sorting of points by (y, x) and the distinct points of a list.
#include "Common/VectorOp.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "DynamicVector2.h"
#include "Exception.h"
#include "Memalloc.h"
#include "NIPPEXT/ExtractVals.h"

namespace {

// a < b with NaN after every number and NaNs equal to each other.
template <class T>
bool CoordLess(T a, T b) {
    if constexpr (std::is_floating_point_v<T>) {
        // Testing a first makes two NaNs unordered both ways: (NaN, 1) gives false, (1, NaN) true,
        // (NaN, NaN) false.
        if (std::isnan(a)) return false;
        if (std::isnan(b)) return true;
    }
    return a < b;
}

// Neither coordinate orders before the other.
template <class T>
bool CoordEquivalent(T a, T b) {
    // Unlike ==, this treats two NaNs as equivalent, so points with NaN y still fall through to
    // the x comparison in Less.
    return !CoordLess(a, b) && !CoordLess(b, a);
}

}  // namespace

template <class T>
bool CSortXY<T>::Less(const CSortXYEntryInd& a, const CSortXYEntryInd& b) {
    // y decides first: (5, 1) precedes (0, 2), while (2, 3) precedes (7, 3) through x.
    if (CoordLess(a.y, b.y)) return true;
    if (!CoordEquivalent(a.y, b.y)) return false;
    return CoordLess(a.x, b.x);
}

template <class T>
void CSortXY<T>::Sort(CVector2<CSortXYEntryInd>& records) {
    const int n = records.GetSize();
    // Lists of 0 or 1 record are already sorted. std::sort is not stable, so index cannot be
    // relied on to rise among equal points.
    if (n > 1) std::sort(records.GetData(), records.GetData() + n, &CSortXY<T>::Less);
}

template <class T>
void CSortXY<T>::Sort(const T* x, const T* y, int n, T* xSorted, T* ySorted) {
    // A negative n gives an empty list, and both loops below then do nothing.
    CVector2<CSortXYEntryInd> records(n > 0 ? n : 0);
    Require(n <= 0 || records.GetData() != nullptr, "Memory allocation failed");
    for (int k = 0; k < n; ++k) {
        // The input is read completely into the records before any output is written, which is
        // what lets xSorted and ySorted be the input arrays themselves.
        records[k].x = x[k];
        records[k].y = y[k];
        records[k].index = k;
    }
    Sort(records);
    for (int k = 0; k < n; ++k) {
        xSorted[k] = records[k].x;
        ySorted[k] = records[k].y;
    }
}

template <class T>
void CSortXY<T>::Sort(const VectorNT<T>& X, const VectorNT<T>& Y, VectorNT<T>& XSorted, VectorNT<T>& YSorted,
                      VectorNT<int>& I) {
    const int n = X.GetLength();
    Require(Y.GetLength() >= n && XSorted.GetLength() >= n && YSorted.GetLength() >= n && I.GetLength() >= n,
            "sizes mismatch");
    CVector2<CSortXYEntryInd> records(n);
    Require(n == 0 || records.GetData() != nullptr, "Memory allocation failed");
    // k travels with its point through the sort: Y = (3, 1, 2) comes out as (1, 2, 3) with I = (1,
    // 2, 0).
    for (int k = 0; k < n; ++k) records[k] = {X.GetData()[k], Y.GetData()[k], k};
    Sort(records);
    for (int k = 0; k < n; ++k) {
        XSorted.GetData()[k] = records[k].x;
        YSorted.GetData()[k] = records[k].y;
        I.GetData()[k] = records[k].index;
    }
}

template <class T>
void CSortXY<T>::Sort(const CVector2<T>& X, const CVector2<T>& Y, CVector2<T>& XSorted, CVector2<T>& YSorted) {
    const int n = X.GetSize();
    Require(Y.GetSize() >= n && XSorted.GetSize() >= n && YSorted.GetSize() >= n, "sizes mismatch");
    Sort(X.GetData(), Y.GetData(), n, XSorted.GetData(), YSorted.GetData());
}

template <class T>
void CSortXY<T>::Sort(const VectorNT<T>& X, const VectorNT<T>& Y, Array2dT<T>& XSorted, Array2dT<T>& YSorted) {
    const int n = X.GetLength();
    // The regions are measured in elements, in 64 bits so that width times height cannot overflow
    // int.
    Require(Y.GetLength() >= n && static_cast<long long>(XSorted.GetWidth()) * XSorted.GetHeight() >= n &&
                static_cast<long long>(YSorted.GetWidth()) * YSorted.GetHeight() >= n, "sizes mismatch");
    // The pointer form writes n consecutive elements, but rows of a 2D array may be separated by
    // padding, so the sort goes to plain lists first.
    CVector2<T> xs(n), ys(n);
    Sort(X.GetData(), Y.GetData(), n, xs.GetData(), ys.GetData());
    // Row by row through the arrays' regions.
    for (int pass = 0; pass < 2; ++pass) {
        Array2dT<T>& out = pass == 0 ? XSorted : YSorted;
        const T* src = pass == 0 ? xs.GetData() : ys.GetData();
        int k = 0;
        // Filling stops after n elements: 5 points in a region 3 wide take row 0 and two cells of
        // row 1, and the remaining cells keep their old values.
        for (int y = 0; y < out.GetHeight() && k < n; ++y)
            for (int x = 0; x < out.GetWidth() && k < n; ++x) out.GetRowData(y)[x] = src[k++];
    }
}

// The member definitions are in a .cpp, so other element types would need their own instantiation
// here to link.
template class CSortXY<int>;
template class CSortXY<float>;
template class CSortXY<double>;

void SortXY(const VectorNT<int>& x, const VectorNT<int>& y, VectorNT<int>& xSorted, VectorNT<int>& ySorted) {
    const int n = x.GetLength();
    Require(y.GetLength() >= n && xSorted.GetLength() >= n && ySorted.GetLength() >= n, "sizes mismatch");
    CSortXY<int>::Sort(x.GetData(), y.GetData(), n, xSorted.GetData(), ySorted.GetData());
}

void UniquePoints(const VectorNT<int>& x, const VectorNT<int>& y, VectorNT<int>& xOut, VectorNT<int>& yOut) {
    Require(x.GetLength() == y.GetLength(), "sizes mismatch");
    const int n = x.GetLength();
    if (n == 0) return;

    VectorNT<int> xs(n), ys(n);
    SortXY(x, y, xs, ys);

    // Equal points are neighbours after the sort: keep the first of each run. The
    // capacity n is never exceeded, so the vectors never grow.
    CDynamicVector2<int> xu(n), yu(n);
    const int* sx = xs.GetData();
    const int* sy = ys.GetData();
    int u = 0;
    // n is at least 1 here, so the first sorted point can open the first run without a test.
    xu[u] = sx[0];
    yu[u] = sy[0];
    ++u;
    for (int k = 1; k < n; ++k) {
        // A change in either coordinate starts a new run: (1, 1), (1, 1), (2, 1) keeps two points,
        // u = 2.
        if (sx[k] != sx[k - 1] || sy[k] != sy[k - 1]) {
            xu[u] = sx[k];
            yu[u] = sy[k];
            ++u;
        }
    }

    // x and y are not read after the sort, so resizing the outputs this late cannot disturb the
    // input even if a caller passes the same vectors.
    xOut.Init(u);
    yOut.Init(u);
    ippsCopy(xu.GetData(), xOut.GetData(), u);
    ippsCopy(yu.GetData(), yOut.GetData(), u);
}

template <class T>
void GetValuesAt(const Array2dT<T>& source, const VectorNT<int>& xs, const VectorNT<int>& ys, VectorNT<T>& values) {
    ExtractVals(xs, ys, source, values);
}
template void GetValuesAt<float>(const Array2dT<float>&, const VectorNT<int>&, const VectorNT<int>&, VectorNT<float>&);
template void GetValuesAt<Ipp32fc>(const Array2dT<Ipp32fc>&, const VectorNT<int>&, const VectorNT<int>&,
                                   VectorNT<Ipp32fc>&);

void SetValuesAt(const VectorNT<Ipp32fc>& values, const VectorNT<int>& xs, const VectorNT<int>& ys,
                 Array2dT<Ipp32fc>& destination) {
    const int n = xs.GetLength();
    Require(n == ys.GetLength(), "Sizes mismatch");
    Require(n == values.GetLength(), "Sizes mismatch");
    const int* x = xs.GetData();
    const int* y = ys.GetData();
    // Every position is checked in a loop of its own, before the first write, so a bad one leaves
    // destination unchanged.
    for (int i = 0; i < n; ++i) Require(IsInMemory(destination, x[i], y[i]), "Index out of range");
    const Ipp32fc* v = values.GetData();
    // The base class GetData is named explicitly because positions count from the start of the
    // memory, not of the region. The row step is in bytes, hence the byte pointer.
    unsigned char* base = reinterpret_cast<unsigned char*>(destination.ArrayNT<Ipp32fc>::GetData());
    const std::ptrdiff_t step = destination.GetRowStep();
    for (int i = 0; i < n; ++i) reinterpret_cast<Ipp32fc*>(base + y[i] * step)[x[i]] = v[i];
}

void SelectByMask(const VectorNT<int>& values, const VectorNT<int>& mask, VectorNT<int>& output) {
    Require(values.GetLength() == mask.GetLength(), "Sizes mismatch");
    const int n = values.GetLength();
    int kept = 0;
    // Counting first gives selected its exact length; any non-zero mask value counts as one,
    // negative ones included.
    for (int i = 0; i < n; ++i) kept += mask.GetData()[i] != 0 ? 1 : 0;
    VectorNT<int> selected(kept);
    int k = 0;
    for (int i = 0; i < n; ++i)
        if (mask.GetData()[i] != 0) selected.GetData()[k++] = values.GetData()[i];
    // output is assigned only after both inputs have been read, so it may be the same vector as
    // values or mask.
    output = selected;
}
