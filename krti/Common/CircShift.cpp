// Circular shift through index tables, the centring shift and the leading-block crop.
#include "Common/CircShift.h"

#include "Exception.h"
#include "MultiIndexCopy.h"

#include <cstring>

namespace {

// -(c / 2) per entry, the quotient truncated toward zero.
CVector2<int> CentringShift(const CVector2<int>& centreSizes) {
    const int n = centreSizes.GetSize();
    CVector2<int> shift(n);
    // The shift is never positive, which moves content towards lower indices: c = 5 and c = 4 both
    // give -2, so index 2 of the array lands at index 0, while c = 1 or c = 0 gives no shift.
    for (int i = 0; i < n; ++i) shift[i] = -(centreSizes[i] / 2);
    return shift;
}

// Refuses result sizes other than the array's before anything is allocated.
void CheckResultSizes(const ArrayNT<double>& array, const CVector2<int>& resultSizes) {
    const int d = array.GetDimsNum();
    // The length is compared before the loop, so the loop never reads an entry that resultSizes
    // does not have.
    Require(resultSizes.GetSize() == d, "Sizes mismatch");
    for (int i = 0; i < d; ++i) Require(resultSizes[i] == array.GetDim(i), "Sizes mismatch");
}

// A new array holding the leading block of the given sizes.
void CropOne(ArrayNT<double>& array, int dimensionCount, const CVector2<int>& sizes) {
    ArrayNT<double> view(array);
    // A negative dimensionCount becomes a length of 0 here.
    CVector2<int> starts(dimensionCount > 0 ? dimensionCount : 0);
    starts.Fill(0);
    view.SetRoi(starts, sizes);
    // The block is built in an array of its own and assigned last, so an exception from SetRoi or
    // CopyRoi leaves before the assignment.
    ArrayNT<double> cropped(sizes);
    cropped.CopyRoi(view);
    array = cropped;
}

}  // namespace

void CircShift(const ArrayNT<double>& source, const CVector2<int>& shift, ArrayNT<double>& destination) {
    const int d = source.GetDimsNum();
    Require(shift.GetSize() == d, "Sizes mismatch");
    // tables[i][j] is the source index read for destination index j in dimension i. With n = 5 and
    // a shift of 2, start is 3 and the table is 3, 4, 0, 1, 2, so destination 2 reads source 0.
    MultiIndexCopy::IndexTables tables(static_cast<std::size_t>(d));
    for (int i = 0; i < d; ++i) {
        const int n = source.GetDim(i);
        CVector2<int>& table = tables[static_cast<std::size_t>(i)];
        table.Resize(n > 0 ? n : 0);
        // An empty dimension keeps its empty table and must skip the remainder below, which would
        // divide by zero.
        if (n < 1) continue;
        // n - s brought into [0, n); long arithmetic so that no shift overflows.
        long long start = (static_cast<long long>(n) - shift[i]) % n;
        // The remainder takes the sign of the dividend: n = 5 and a shift of 7 give -2, raised
        // here to 3, the same start as for a shift of 2.
        if (start < 0) start += n;
        int v = static_cast<int>(start);
        for (int j = 0; j < n; ++j) {
            table[j] = v;
            if (++v == n) v = 0;
        }
    }
    // Constructing the object performs the copy; nothing else in this function writes the
    // destination.
    MultiIndexCopy copy(source, destination, tables);
    (void)copy;
}

void CircShiftCenter(ArrayNT<double>& array, const CVector2<int>& centreSizes, const CVector2<int>& resultSizes) {
    const CVector2<int> shift = CentringShift(centreSizes);
    Require(shift.GetSize() == array.GetDimsNum(), "Sizes mismatch");
    CheckResultSizes(array, resultSizes);
    // The shifted copy needs memory of its own, because a shift in place would overwrite elements
    // that are still to be read.
    ArrayNT<double> shifted(resultSizes);
    CircShift(array, shift, shifted);
    array = shifted;
}

void CircShiftCenter(ArrayNT<double>& real, ArrayNT<double>& imaginary, const CVector2<int>& centreSizes,
                     const CVector2<int>& resultSizes) {
    const CVector2<int> shift = CentringShift(centreSizes);
    Require(shift.GetSize() == real.GetDimsNum() && shift.GetSize() == imaginary.GetDimsNum(), "Sizes mismatch");
    CheckResultSizes(real, resultSizes);
    CheckResultSizes(imaginary, resultSizes);
    ArrayNT<double> shiftedRe(resultSizes);
    ArrayNT<double> shiftedIm(resultSizes);
    CircShift(real, shift, shiftedRe);
    CircShift(imaginary, shift, shiftedIm);
    // Neither array is assigned until both shifts have succeeded, so a failure in the second one
    // cannot leave the pair half shifted.
    real = shiftedRe;
    imaginary = shiftedIm;
}

void CropToSize(ArrayNT<double>& real, ArrayNT<double>& imaginary, int dimensionCount, const CVector2<int>& sizes) {
    Require(sizes.GetSize() == dimensionCount, "Dimension mismatch");
    CropOne(real, dimensionCount, sizes);
    CropOne(imaginary, dimensionCount, sizes);
}

void CircShift2d(const Array2dT<float>& source, const Point2d<int>& shift, Array2dT<float>& destination) {
    const int w = source.GetWidth(), h = source.GetHeight();
    // Two empty images agree whatever their shapes, for instance 0 x 5 and 3 x 0. The products are
    // formed in 64 bits so that large sizes cannot overflow.
    const bool empty = static_cast<long long>(w) * h == 0 &&
                       static_cast<long long>(destination.GetWidth()) * destination.GetHeight() == 0;
    Require(empty || (w == destination.GetWidth() && h == destination.GetHeight()), "Sizes Mismatch");
    // The return must come before the remainders below, since w or h may be 0 here.
    if (empty) return;
    // Both components brought into [0, size) whatever their sign or length.
    const int sx = static_cast<int>(((static_cast<long long>(shift.x) % w) + w) % w);
    // With h = 5 a component of -3 gives remainder -3, then 2, and the last remainder keeps 2; row
    // 4 is then written to row 1.
    const int sy = static_cast<int>(((static_cast<long long>(shift.y) % h) + h) % h);
    for (int y = 0; y < h; ++y) {
        const float* s = source.GetRowData(y);
        float* d = destination.GetRowData((y + sy) % h);
        // Source columns [0, w - sx) go to [sx, w), columns [w - sx, w) to [0, sx).
        std::memmove(d + sx, s, static_cast<std::size_t>(w - sx) * sizeof(float));
        // For w = 5 and sx = 2, columns 0 to 2 have gone to 2 to 4 and columns 3 and 4 now go to 0
        // and 1; sx = 0 copies no bytes. Source and destination must be separate images, since a
        // row written early may still be needed as a source row.
        std::memmove(d, s + (w - sx), static_cast<std::size_t>(sx) * sizeof(float));
    }
}
