// Linear index <-> subscripts. Sub2Ind counts subscripts from the region's start;
// Ind2Sub gives subscripts of the whole array (every dimension wraps).
#include "Sub2Ind.h"

#include "ArrayNT.h"
#include "CoreVerify.h"
#include "VectorNT.h"

namespace {

const char* const kCountMismatch = "Number of sub-indices must match the array dimensions.";

// Element (r, i) of a subscript matrix: row r of its two-dimensional region.
inline int* MatrixRow(const ArrayN& m, int r) {
    // rowStep counts bytes, since roiData is a byte pointer; widening r keeps the product from
    // overflowing int.
    return reinterpret_cast<int*>(m.roiData + static_cast<long long>(r) * m.rowStep);
}

// Reads dimsNum subscripts without knowing how many there are, so callers check the count first.
// With roiStarts {1, 2} and steps {1, 4}, subscripts {2, 0} give (2+1)*1 + (0+2)*4 = 11.
int IndexOf(const ArrayN& array, const int* subscripts) {
    int index = 0;
    for (int i = 0; i < array.dimsNum; ++i) index += (subscripts[i] + array.roiStarts[i]) * array.steps[i];
    return index;
}

// Peels off one dimension per turn: the remainder is the subscript, the quotient carries on to the
// next. For dims {4, 3}, index 11 gives 11 % 4 = 3, then 2 % 3 = 2; index 12 wraps to {0, 0}. A
// count below dimsNum drops the quotient that is left over.
void SubscriptsOf(const ArrayN& array, int index, int* subscripts, int count) {
    CORE_VERIFY(count <= array.dimsNum, kCountMismatch);
    for (int i = 0; i < count; ++i) {
        const int size = array.dims[i];
        CORE_VERIFY(size != 0, "index is out of range");  // no valid index in an empty dimension
        subscripts[i] = index % size;
        index /= size;
    }
}

}  // namespace

void Ind2Sub(const ArrayN& array, const int& index, CVector2<int>& subscripts) {
    SubscriptsOf(array, index, subscripts.GetData(), subscripts.GetSize());
}

void Ind2Sub(const ArrayN& array, const VectorNT<int>& indices, ArrayNT<int>& subscripts) {
    // The caller sizes the matrix beforehand, one column per dimension and one row per index;
    // nothing is resized here.
    CORE_VERIFY(subscripts.roiWidth == array.dimsNum, kCountMismatch);
    CORE_VERIFY(subscripts.roiHeight == indices.GetLength(), "Sub, Ind sizes mismatch.");
    const int* idx = indices.GetData();
    for (int r = 0; r < subscripts.roiHeight; ++r)
        SubscriptsOf(array, idx[r], MatrixRow(subscripts, r), subscripts.roiWidth);
}

int Sub2Ind(const CVector2<int>& steps, const CVector2<int>& offsets, const CVector2<int>& subscripts) {
    const int n = subscripts.GetSize();
    // Longer steps or offsets are accepted and their surplus entries ignored; no subscripts at all
    // give index 0.
    CORE_VERIFY(steps.GetSize() >= n && offsets.GetSize() >= n, "Sizes mismatch");
    int index = 0;
    for (int i = 0; i < n; ++i) index += (subscripts[i] + offsets[i]) * steps[i];
    return index;
}

int Sub2Ind(const ArrayN& array, const CVector2<int>& subscripts) {
    // Must come before IndexOf, which would read past the end of a shorter vector.
    CORE_VERIFY(subscripts.GetSize() == array.dimsNum, kCountMismatch);
    return IndexOf(array, subscripts.GetData());
}

int Sub2Ind(const ArrayN& array, const VectorNT<int>& subscripts) {
    CORE_VERIFY(subscripts.GetLength() == array.dimsNum, kCountMismatch);
    return IndexOf(array, subscripts.GetData());
}

void Sub2Ind(const ArrayN& array, const ArrayNT<int>& subscripts, VectorNT<int>& indices) {
    CORE_VERIFY(subscripts.roiWidth == array.dimsNum, kCountMismatch);
    CORE_VERIFY(subscripts.roiHeight == indices.GetLength(), "Sub, Ind sizes mismatch.");
    int* out = indices.GetData();
    for (int r = 0; r < subscripts.roiHeight; ++r) out[r] = IndexOf(array, MatrixRow(subscripts, r));
}
