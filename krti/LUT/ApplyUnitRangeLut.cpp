// ApplyUnitRangeLut: single and double images with values in [0, 1] through a table
// of n entries spread evenly over [0, 1]. A row at a time: IPP scales the row by
// n - 1 and rounds it to 32-bit indices, which are clamped to the table before the
// gather, so no value (negative, above 1, NaN, huge) reads outside it.
#include "LUT/LUT.h"
#include "LUT/LutInternal.h"
#include "ipp.h"

namespace {

template <class T> struct UnitRangeOf;
template <> struct UnitRangeOf<float> {
    static IppStatus Scale(const float* s, float k, float* d, int n) { return ippsMulC_32f(s, k, d, n); }
    static IppStatus Index(const float* s, int* d, int n) { return ippsConvert_32f32s_Sfs(s, d, n, ippRndNear, 0); }
};
template <> struct UnitRangeOf<double> {
    static IppStatus Scale(const double* s, double k, double* d, int n) { return ippsMulC_64f(s, k, d, n); }
    static IppStatus Index(const double* s, int* d, int n) { return ippsConvert_64f32s_Sfs(s, d, n, ippRndNear, 0); }
};

template <class T>
void ApplyUnitRange(const Array2dT<T>& src, Array2dT<T>& dst, const VectorNT<T>& table) {
    using U = UnitRangeOf<T>;
    lut::CheckSameSize(src, dst, "Sizes mismatch");
    if (lut::IsEmpty(src)) return;
    const int n = table.GetLength();
    lut::Check(n > 0, "LookUp table is empty");
    const T* entries = table.GetData();
    const T scale = static_cast<T>(n - 1);
    const int last = n - 1;
    const int w = src.roiWidth, h = src.roiHeight;
    // One pair of work rows for the whole call, released on every way out.
    VectorNT<T> products(w);
    VectorNT<int> index(w);
    T* p = products.GetData();
    int* k = index.GetData();
    for (int y = 0; y < h; ++y) {
        const T* s = src.GetRowData(y);
        T* d = dst.GetRowData(y);
        // NaN converts to index 0; saturated indices are clamped below.
        Exception::VerifyIPP(U::Scale(s, scale, p, w), __FILE__, __LINE__);
        Exception::VerifyIPP(U::Index(p, k, w), __FILE__, __LINE__);
        for (int x = 0; x < w; ++x) {
            const int i = k[x] < 0 ? 0 : (k[x] > last ? last : k[x]);
            d[x] = entries[i];
        }
    }
}

}  // namespace

void ApplyUnitRangeLut(const Array2dT<float>& src, Array2dT<float>& dst, const VectorNT<float>& table) {
    ApplyUnitRange(src, dst, table);
}
void ApplyUnitRangeLut(const Array2dT<double>& src, Array2dT<double>& dst, const VectorNT<double>& table) {
    ApplyUnitRange(src, dst, table);
}
