// ApplyLevelLut: 16-bit images through IPP's level tables (linear, cubic or plain).
#include "LUT/LUT.h"
#include "LUT/LutInternal.h"
#include "Vector2.h"
#include "ipp.h"

namespace {

template <class T>
using LevelFn = IppStatus (*)(const T*, int, T*, int, IppiSize, const Ipp32s*, const Ipp32s*, int);

// The IPP functions of kinds 0 (linear), 1 (cubic) and 2 (plain).
template <class T> struct LevelFnsOf;
template <> struct LevelFnsOf<short> {
    static constexpr LevelFn<Ipp16s> kinds[3] = {ippiLUT_Linear_16s_C1R, ippiLUT_Cubic_16s_C1R, ippiLUT_16s_C1R};
};
template <> struct LevelFnsOf<unsigned short> {
    static constexpr LevelFn<Ipp16u> kinds[3] = {ippiLUT_Linear_16u_C1R, ippiLUT_Cubic_16u_C1R, ippiLUT_16u_C1R};
};

template <class T>
void Apply(const Array2dT<T>& src, Array2dT<T>& dst, const VectorNT<int>& values, const VectorNT<int>& levels,
           int kind) {
    lut::CheckSameSize(src, dst, "Sizes mismatch: Src, Dst");
    const int nValues = values.GetLength();
    const int nLevels = levels.GetLength();
    lut::Check(nValues + 1 == nLevels, "LookUp table has mismatch sizes");
    lut::Check(kind >= 0 && kind <= 2, "Illegal input value");
    // IPP refuses an empty region; there is nothing to map.
    if (lut::IsEmpty(src)) return;
    const int* v = values.GetData();
    // The linear and cubic forms read one value per level, one more than the table
    // holds: they get a copy that repeats the last value, so the last interval is
    // flat instead of reading past the table.
    CVector2<int> extended;
    if (kind != 2 && nValues > 0) {
        extended.Resize(nLevels);
        for (int i = 0; i < nValues; ++i) extended[i] = v[i];
        extended[nValues] = v[nValues - 1];
        v = extended.GetData();
    }
    const IppStatus status = LevelFnsOf<T>::kinds[kind](src.GetData(), src.GetRowStep(), dst.GetData(),
                                                         dst.GetRowStep(), IppiSize{src.roiWidth, src.roiHeight},
                                                         v, levels.GetData(), nLevels);
    Exception::VerifyIPP(status, __FILE__, __LINE__);
}

}  // namespace

void ApplyLevelLut(const Array2dT<short>& src, Array2dT<short>& dst, const VectorNT<int>& values,
                   const VectorNT<int>& levels, int kind) {
    Apply(src, dst, values, levels, kind);
}
void ApplyLevelLut(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst, const VectorNT<int>& values,
                   const VectorNT<int>& levels, int kind) {
    Apply(src, dst, values, levels, kind);
}
