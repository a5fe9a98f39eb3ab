// Resampling handed to a resampler's own function in the host.
#include "TFormArray/TFormArrayByFunction.h"

#include <cmath>
#include <cstring>
#include <vector>
#include <algorithm>

#include "ArrayNT.h"
#include "Common/MeshGrid.h"
#include "Exception.h"
#include "MexArrays.h"
#include "TypesConversion/CreateMyNdArray.h"

namespace {

// Widens the ints to a 1 x n double row, the form in which the host function receives both size
// vectors.
AutoPtr<myArray> ByFunctionRow(const CVector2<int>& values) {
    const int n = values.GetSize();
    AutoPtr<myArray> row = CreateMyMatrix(Size2d<int>(1, n), MyType(mtDouble), false);
    double* p = static_cast<double*>(row->GetPr());
    for (int i = 0; i < n; ++i) p[i] = values[i];
    return row;
}

// The grid's points as one block, coordinate after coordinate (its rows may be padded).
std::vector<double> ByFunctionGrid(const CVector2<int>& lo, const CVector2<int>& hi, int& count) {
    ArrayNT<double> grid;
    GridPoints(lo, hi, grid);
    count = grid.GetWidth();
    const int k = lo.GetSize();
    std::vector<double> values(static_cast<std::size_t>(count) * k);
    for (int c = 0; c < k && count > 0; ++c) {
        const double* row = grid.GetRowData(c);
        // Copying row by row drops the padding, so coordinate c of point i lands at c * count + i.
        // For a 2 x 3 grid, count is 6, the first coordinate fills 0 to 5 and the second 6 to 11.
        std::copy(row, row + count, values.begin() + static_cast<std::ptrdiff_t>(c) * count);
    }
    return values;
}

// values must hold as many doubles as the product of shape; the length is taken from the new array
// and not checked against the source.
AutoPtr<myArray> ByFunctionArray(const CVector2<int>& shape, const double* values) {
    AutoPtr<myArray> a = CreateMyNdArray(shape, MyType(mtDouble), false);
    const int n = a->GetNumberOfElements();
    if (n > 0) std::memcpy(a->GetPr(), values, sizeof(double) * static_cast<std::size_t>(n));
    return a;
}

}  // namespace

void TFormArrayByFunction(AutoPtr<myA>& result, const AutoPtr<myArray>& A, const AutoPtr<myStructArray>& R,
                          const AutoPtr<myArray>& tdimsA, const AutoPtr<myArray>& tdimsB,
                          const AutoPtr<myArray>& tsizeB, const AutoPtr<myArray>& tmapB,
                          const AutoPtr<myArray>& fillValues, const CVector2<int>& fsizeA,
                          const CVector2<int>& fsizeB, const AutoPtr<CTForm>& tform) {
    AutoPtr<myArray> sizeRowB = ByFunctionRow(fsizeB);
    AutoPtr<myArray> sizeRowA = ByFunctionRow(fsizeA);
    AutoPtr<myStructArray> r(R);
    // The conversion to a function holder is where a field of another type is refused; the test
    // below then catches a holder without an object.
    AutoPtr<myFunction> function(r->GetField(0, 2));
    Require(function.Get() != nullptr, "pointer was not initialized.");
    AutoPtr<myA> fill;
    if (fillValues.Get() != nullptr)
        fill = fillValues;
    else
        fill = CreateMyMatrix(Size2d<int>(0, 0), MyType(mtDouble), false);

    // An empty map counts as no map, and the output size is then required.
    const bool hasMap = tmapB.Get() != nullptr && !tmapB->IsEmpty();
    CVector2<int> sizes;
    int k = 0;
    if (hasMap) {
        // The point dimensions, one per output transform dimension, then the
        // coordinates (a trailing 1 the host drops counts as 1).
        CVector2<int> dims;
        GetMyDims(tmapB, dims);
        // With tdimsB given, k comes from its length and not from the map's own rank. A 5 x 4 map
        // with two transform dimensions therefore reads as 5 x 4 x 1, that is 20 points of one
        // coordinate.
        k = tdimsB.Get() != nullptr ? tdimsB->GetNumberOfElements() : dims.GetSize() - 1;
        sizes.Resize(k + 1);
        for (int i = 0; i <= k; ++i) sizes[i] = i < dims.GetSize() ? dims[i] : 1;
    } else {
        Require(tsizeB.Get() != nullptr && !tsizeB->IsEmpty(), "Either 'Output Size' or 'Coordinates Map' must be provided");
        Require(tsizeB->GetIppDataType() == ipp64f, "Types Mismatch");
        k = tsizeB->GetNumberOfElements();
        sizes.Resize(k);
        const double* v = static_cast<const double*>(tsizeB->GetPr());
        for (int i = 0; i < k; ++i) {
            const double t = std::trunc(v[i]);
            // The range tests come before the cast, which is undefined for NaN and for values
            // outside int. So 3.9 gives 3, -2 and NaN give 0, and 1e10 gives 2147483647.
            sizes[i] = t > 2147483647.0 ? 2147483647 : (t < 0 || t != t ? 0 : static_cast<int>(t));
        }
    }
    // Entry i of the sizes belongs to output transform dimension i.
    CVector2<int> lo(k), hi(k);
    for (int i = 0; i < k; ++i) {
        lo[i] = 1;
        // The upper bound is exclusive: size 3 gives lo 1 and hi 4, and size 0 gives hi equal to
        // lo and no points. The largest int is kept as it is, because adding 1 would overflow.
        hi[i] = sizes[i] == 2147483647 ? sizes[i] : sizes[i] + 1;
    }

    AutoPtr<myA> map;
    if (tform.Get() != nullptr) {
        // Declared outside the branches because points may refer into it and is still read by
        // Inverse below; a map's points are read in place instead.
        std::vector<double> grid;
        const double* points = nullptr;
        int count = 0, c = k;
        if (hasMap) {
            c = sizes[k];
            // The last dimension counts coordinates, so a 5 x 4 x 2 map holds 40 / 2 = 20 points.
            // A coordinate count of 0 is kept away from the division.
            count = c > 0 ? tmapB->GetNumberOfElements() / c : 0;
            Require(tmapB->GetIppDataType() == ipp64f, "Types Mismatch");
            points = static_cast<const double*>(tmapB->GetPr());
        } else {
            grid = ByFunctionGrid(lo, hi, count);
            points = grid.data();
        }
        Require(c == tform->ndimsOut, "Sizes mismatch");
        // Inverse goes from output space to input space: points come in with ndimsOut coordinates
        // and leave with ndimsIn, which becomes the last dimension of the map.
        const int out = tform->ndimsIn;
        std::vector<double> mapped(static_cast<std::size_t>(count) * out);
        if (count > 0) tform->Inverse(points, mapped.data(), count);
        CVector2<int> shape(k + 1);
        for (int i = 0; i < k; ++i) shape[i] = hasMap ? sizes[i] : hi[i] - 1;
        shape[k] = out;
        map = ByFunctionArray(shape, mapped.data());
    } else if (!hasMap) {
        int count = 0;
        const std::vector<double> grid = ByFunctionGrid(lo, hi, count);
        CVector2<int> shape(k + 1);
        for (int i = 0; i < k; ++i) shape[i] = hi[i] - 1;
        // Without a transform the grid itself is the map, so a point has as many coordinates as
        // there are output dimensions.
        shape[k] = k;
        map = ByFunctionArray(shape, grid.data());
    } else {
        map = tmapB;
    }

    AutoPtr<myA> inputs[8] = {A, map, tdimsA, tdimsB, sizeRowA, sizeRowB, fill, R};
    AutoPtr<myA> outputs[1];
    function->Call(1, outputs, 8, inputs);
    // Assigned last, so an exception anywhere above leaves the caller's holder untouched.
    result = outputs[0];
}
