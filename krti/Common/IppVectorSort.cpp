// SortIndex and GetSortIndex over the IPP index sorts.
#include "Common/IppVectorSort.h"

#include "Exception.h"
#include "Memalloc.h"
#include "ipp.h"

namespace {

// The index sorts of an element type, ascending and descending.
template <class T>
struct IndexSort;
template <>
struct IndexSort<int> {
    // These IPP sorts work in place: they reorder v and fill index in the same pass. The status
    // goes back unexamined, so whoever calls Run has to check it.
    static IppStatus Run(int* v, int* index, int n, bool descending) {
        return descending ? ippsSortIndexDescend_32s_I(v, index, n) : ippsSortIndexAscend_32s_I(v, index, n);
    }
};
template <>
struct IndexSort<float> {
    static IppStatus Run(float* v, int* index, int n, bool descending) {
        return descending ? ippsSortIndexDescend_32f_I(v, index, n) : ippsSortIndexAscend_32f_I(v, index, n);
    }
};
template <>
struct IndexSort<double> {
    static IppStatus Run(double* v, int* index, int n, bool descending) {
        return descending ? ippsSortIndexDescend_64f_I(v, index, n) : ippsSortIndexAscend_64f_I(v, index, n);
    }
};

// The index receives n entries: a shorter one would be written past its end.
void CheckIndex(const CVector2<int>& index, int n) {
    if (index.GetSize() < n) Exception::Verify(false, "sizes mismatch", __FILE__, __LINE__, 0);
}

// The size check runs before the sort, so an index that is too short leaves the values in their
// old order. With values {30, 10, 20} ascending, values become {10, 20, 30} and index {1, 2, 0}.
// Index entries beyond n keep what they held.
template <class T>
void SortInPlace(T* values, int n, CVector2<int>& index, bool descending) {
    CheckIndex(index, n);
    Exception::VerifyIPP(IndexSort<T>::Run(values, index.GetData(), n, descending), __FILE__, __LINE__);
}

template <class T>
void SortCopy(const VectorNT<T>& values, CVector2<int>& index, bool descending) {
    const int n = values.GetLength();
    CheckIndex(index, n);
    VectorNT<T> scratch(n);  // IPP memory, released on every way out
    // The sort overwrites its input, so it must run on the copy to keep the const values intact.
    ippsCopy(values.GetData(), scratch.GetData(), n);
    Exception::VerifyIPP(IndexSort<T>::Run(scratch.GetData(), index.GetData(), n, descending), __FILE__, __LINE__);
}

}  // namespace

void SortIndex(CVector2<int>& values, CVector2<int>& index, bool descending) {
    SortInPlace(values.GetData(), values.GetSize(), index, descending);
}

void SortIndex(VectorNT<double>& values, CVector2<int>& index, bool descending) {
    SortInPlace(values.GetData(), values.GetLength(), index, descending);
}

void GetSortIndex(const VectorNT<float>& values, CVector2<int>& index, bool descending) {
    // This return comes before the size check, so an empty float vector accepts an index of
    // whatever size. The double overload has no such exit and hands length 0 on to SortCopy.
    if (values.GetLength() == 0) return;
    SortCopy(values, index, descending);
}

void GetSortIndex(const VectorNT<double>& values, CVector2<int>& index, bool descending) {
    SortCopy(values, index, descending);
}
