// The per-type driver of TFormArrayMex.
#include "mex/TFormArray/TFormArray.h"

#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "Common/MeshGrid.h"
#include "Exception.h"
#include "MexArrays.h"
#include "TFormArray/ParseResampler.h"
#include "TFormArray/ResampleArray.h"
#include "TFormArray/SeparableResampler.h"

template <class P>
void TFormArrayT(const AutoPtr<myArray>& A, const AutoPtr<myStructArray>& R, const AutoPtr<myArray>& outputSize,
                 const AutoPtr<myArray>& map, const AutoPtr<myArray>& output, const AutoPtr<CTForm>& tform,
                 CSafeVector<int> tdimsB, CSafeVector<int> tdimsA, ArrayNT<double> fillValues) {
    typedef typename std::conditional<std::is_same_v<P, double> || std::is_same_v<P, float> ||
                                          std::is_same_v<P, int> || std::is_same_v<P, unsigned int>,
                                      double, float>::type W;
    ArrayNT<P> in;
    GetArrayNT(A, in);
    // The points, coordinate after coordinate.
    std::vector<double> grid;
    const double* points = nullptr;
    int k = 0;
    std::int64_t n = 0;
    if (map.Get() == nullptr || map->IsEmpty()) {
        Require(outputSize->GetIppDataType() == ipp64f, "Types Mismatch");
        k = outputSize->GetNumberOfElements();
        const double* sizes = static_cast<const double*>(outputSize->GetPr());
        CVector2<int> lo(k), hi(k);
        for (int i = 0; i < k; ++i) {
            const double t = std::trunc(sizes[i]);
            lo[i] = 1;
            hi[i] = t >= 2147483647.0 ? 2147483647 : static_cast<int>(t) + 1;
        }
        ArrayNT<double> gridArray;
        GridPoints(lo, hi, gridArray);
        n = k > 0 ? gridArray.GetWidth() : 0;
        grid.resize(static_cast<std::size_t>(n) * k);
        for (int c = 0; c < k && n > 0; ++c) {
            const double* row = gridArray.GetRowData(c);
            std::copy(row, row + n, grid.begin() + static_cast<std::ptrdiff_t>(c * n));
        }
        points = grid.data();
    } else {
        Require(map->GetIppDataType() == ipp64f, "Types Mismatch");
        CVector2<int> dims;
        GetMyDims(map, dims);
        // Its dimension after the nB point dimensions holds the coordinates (1 when the
        // host dropped it as a trailing 1).
        const int nB = tdimsB.GetSize();
        k = dims.GetSize() > nB ? dims[nB] : 1;
        n = k > 0 ? map->GetNumberOfElements() / k : 0;
        points = static_cast<const double*>(map->GetPr());
    }
    CVector2<int> dimsA(in.GetDimsNum());
    for (int i = 0; i < in.GetDimsNum(); ++i) dimsA[i] = in.GetDim(i);
    CSeparableResampler<W> resampler;
    ParseResampler<W>(R, tdimsA, dimsA, resampler);
    ArrayNT<P> out;
    GetArrayNT(output, out);
    std::vector<double> mapped;
    if (tform.Get() != nullptr) {
        Require(tform->ndimsOut == k, "Sizes mismatch");
        const int coordinates = tform->ndimsIn;
        mapped.resize(static_cast<std::size_t>(n) * coordinates);
        if (n > 0) tform->Inverse(points, mapped.data(), static_cast<int>(n));
        points = mapped.data();
        k = coordinates;
    }
    CPointCoordinates coords(points, k, n);
    ResampleArray<P, W>(in, tdimsA, out, tdimsB, coords, resampler, fillValues, 0);
}

#define KRT_TFORMARRAY_DRIVER(P)                                                                                 \
    template void TFormArrayT<P>(const AutoPtr<myArray>&, const AutoPtr<myStructArray>&, const AutoPtr<myArray>&, \
                                 const AutoPtr<myArray>&, const AutoPtr<myArray>&, const AutoPtr<CTForm>&,       \
                                 CSafeVector<int>, CSafeVector<int>, ArrayNT<double>);
KRT_TFORMARRAY_DRIVER(unsigned char)
KRT_TFORMARRAY_DRIVER(signed char)
KRT_TFORMARRAY_DRIVER(unsigned short)
KRT_TFORMARRAY_DRIVER(short)
KRT_TFORMARRAY_DRIVER(unsigned int)
KRT_TFORMARRAY_DRIVER(int)
KRT_TFORMARRAY_DRIVER(float)
KRT_TFORMARRAY_DRIVER(double)
#undef KRT_TFORMARRAY_DRIVER
