// FloodFillImage: the seeds of one call filled one after another on one working
// image (a later seed sees what the earlier fills wrote), with the region of every
// seed recorded on request, then the working image written into the result.
#include <bit>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "Common/RoundHalfAway.h"
#include "Exception.h"
#include "NIPPCV/NIppcvFloodFill.h"
#include "TypesConversion/ConvertImage.h"
#include "Vector2.h"
#include "mex/FloodFill/FloodFillMex.h"

namespace {

// A user number stored into the working type of an image of class Tout.
template <class Twork, class Tout>
Twork FloodFillWorkValue(double v) {
    if constexpr (std::is_integral_v<Tout>)
        return static_cast<Twork>(SaturateRound<Tout>(v));
    else
        return static_cast<Twork>(v);
}

// Low or High into the working type: a byte image keeps the integer part saturated
// to 0..255 (NaN 0); a float image the nearest single value.
template <class Twork>
Twork FloodFillDelta(double v) {
    if constexpr (std::is_same_v<Twork, unsigned char>) {
        if (!(v > 0)) return 0;
        if (v >= 255) return 255;
        return static_cast<unsigned char>(std::trunc(v));
    } else {
        return static_cast<Twork>(v);
    }
}

// Fill value of the double road's working image: a signalling NaN, which no
// conversion from double produces (conversions quiet NaNs), so after a fill the
// pixels that hold it are exactly the pixels that fill took.
constexpr std::uint32_t kFloodFillMarkBits = 0x7F800001u;

// The 0-based pixel coordinate of a 1-based seed value cut toward zero, or -1 when
// it lies outside 0 .. n - 1 (NaN, infinite and huge values included).
int FloodFillSeedCoordinate(double value, int n) {
    const double c = std::trunc(value) - 1.0;
    if (!(c >= 0.0 && c < static_cast<double>(n))) return -1;
    return static_cast<int>(c);
}

template <class Twork>
IppStatus FloodFillSeed(Array2dT<Twork>& work, int x, int y, int mode, Twork fill, Twork low, Twork high,
                        IppiConnectedComp* region, unsigned char* buffer, int connectivity) {
    switch (mode) {
        case ffNormal: return ippiFloodFill(work, x, y, fill, region, buffer, connectivity);
        case ffGradient: return ippiFloodFill_Grad(work, x, y, fill, low, high, region, buffer, connectivity);
        default: return ippiFloodFill_Range(work, x, y, fill, low, high, region, buffer, connectivity);
    }
}

// The pixels of the region's rectangle that hold the mark take the working fill
// value, and the result the exact one.
void FloodFillTakeMarked(Array2dT<float>& work, Array2dT<double>& out, const IppiRect& rect, float workFill,
                         double fill) {
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        float* w = work.GetRowData(y);
        double* o = out.GetRowData(y);
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
            if (std::bit_cast<std::uint32_t>(w[x]) == kFloodFillMarkBits) {
                w[x] = workFill;
                o[x] = fill;
            }
        }
    }
}

}  // namespace

template <class Twork, class Tout>
void FloodFillImage(Array2dT<Twork>& work, Array2dT<Tout>& out, Array2dT<int>& box, VectorNT<double>& area,
                    const Array2dT<double>& seeds, int mode, int connectivity, double fillValue,
                    const VectorNT<double>& deltas) {
    constexpr bool markFills = std::is_same_v<Tout, double>;
    const bool statistics = area.GetLength() > 0;
    const Size2d<int> size(work.GetWidth(), work.GetHeight());

    int kind = 0;
    switch (mode) {
        case ffNormal:
        case ffGradient:
        case ffRange: kind = mode; break;
        default: Fail("unsupported value");
    }
    int bytes = 0;
    CheckIpp(ippiFloodFillGetSize(size, &bytes, kind));
    CVector2<unsigned char> buffer(bytes);
    const double lowValue = deltas.GetData()[0];
    const double highValue = deltas.GetData()[1];
    if (mode != ffNormal)
        Require(lowValue >= 0 && highValue >= 0, "low and high values must be nonnegative");

    const Twork workFill = FloodFillWorkValue<Twork, Tout>(fillValue);
    const Twork low = FloodFillDelta<Twork>(lowValue);
    const Twork high = FloodFillDelta<Twork>(highValue);
    Twork fill = workFill;
    if constexpr (markFills) fill = std::bit_cast<float>(kFloodFillMarkBits);

    const int count = seeds.GetHeight();
    for (int k = 0; k < count; ++k) {
        const double* seed = seeds.GetRowData(k);
        const int x = FloodFillSeedCoordinate(seed[0], size.width);
        const int y = FloodFillSeedCoordinate(seed[1], size.height);
        IppiConnectedComp region{};
        if (x >= 0 && y >= 0) {
            CheckIpp(FloodFillSeed(work, x, y, mode, fill, low, high, &region, buffer.GetData(), connectivity));
            if constexpr (markFills) FloodFillTakeMarked(work, out, region.rect, workFill, fillValue);
        }
        if (statistics) {
            int* row = box.GetRowData(k);
            row[0] = region.rect.x;
            row[1] = region.rect.x + region.rect.width - 1;
            row[2] = region.rect.y;
            row[3] = region.rect.y + region.rect.height - 1;
            area.GetData()[k] = region.area;
        }
    }
    if constexpr (!markFills) CastImage(work, out);
}

template void FloodFillImage<unsigned char, unsigned char>(Array2dT<unsigned char>&, Array2dT<unsigned char>&,
                                                           Array2dT<int>&, VectorNT<double>&,
                                                           const Array2dT<double>&, int, int, double,
                                                           const VectorNT<double>&);
template void FloodFillImage<float, double>(Array2dT<float>&, Array2dT<double>&, Array2dT<int>&, VectorNT<double>&,
                                            const Array2dT<double>&, int, int, double, const VectorNT<double>&);
template void FloodFillImage<float, float>(Array2dT<float>&, Array2dT<float>&, Array2dT<int>&, VectorNT<double>&,
                                           const Array2dT<double>&, int, int, double, const VectorNT<double>&);
template void FloodFillImage<float, short>(Array2dT<float>&, Array2dT<short>&, Array2dT<int>&, VectorNT<double>&,
                                           const Array2dT<double>&, int, int, double, const VectorNT<double>&);
template void FloodFillImage<float, unsigned short>(Array2dT<float>&, Array2dT<unsigned short>&, Array2dT<int>&,
                                                    VectorNT<double>&, const Array2dT<double>&, int, int, double,
                                                    const VectorNT<double>&);
