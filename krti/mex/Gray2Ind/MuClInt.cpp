// MuClInt: multiply, round to nearest (ties to even) and clip into an index type.
#include "mex/Gray2Ind/MuClInt.h"

#include <cmath>
#include <type_traits>

#include "Exception.h"

// Scales, rounds and clamps the values in one pass, holding the product as float for every source
// type; the length check comes first because the loop indexes both vectors with one counter.
template <class Tin, class Tout>
void MuClInt(const VectorNT<Tin>& source, VectorNT<Tout>& destination, double m, int top) {
    Require(source.GetLength() == destination.GetLength(), "Sizes mismatch: Src, Dst");
    const int n = source.GetLength();
    const Tin* s = source.GetData();
    Tout* d = destination.GetData();
    const float mf = static_cast<float>(m);
    const float limit = static_cast<float>(top);
    for (int i = 0; i < n; ++i) {
        float v;
        if constexpr (std::is_same_v<Tin, double>)
            v = static_cast<float>(s[i] * m);
        else
            v = static_cast<float>(s[i]) * mf;
        v = std::nearbyint(v);
        // Tested before the cast, since converting NaN to an integer type is undefined.
        if (!(v > 0))  // NaN and everything at or below 0
            d[i] = 0;
        else
            d[i] = static_cast<Tout>(v > limit ? limit : v);
    }
}

// The template body lives in this .cpp, so other files can link only to the pairs instantiated
// here: four source types by two index types.
#define KRT_MUCLINT(Tin)                                                                                       \
    template void MuClInt<Tin, unsigned char>(const VectorNT<Tin>&, VectorNT<unsigned char>&, double, int);   \
    template void MuClInt<Tin, unsigned short>(const VectorNT<Tin>&, VectorNT<unsigned short>&, double, int);
KRT_MUCLINT(unsigned char)
KRT_MUCLINT(unsigned short)
KRT_MUCLINT(float)
KRT_MUCLINT(double)
#undef KRT_MUCLINT
