// Bayer demosaicing (ippiCFAToRGB): bilinear interpolation of the two missing
// colours of every pixel of a colour-filter-array mosaic.
//
// At a red or blue site the green value is the mean of the four edge neighbours and
// the opposite colour the mean of the four corner neighbours; at a green site each
// missing colour is the mean of the two neighbours of that colour (left and right,
// or above and below). Neighbours outside the mosaic are mirrored about its edge
// pixels (index -1 reads 1), which keeps the colour pattern. Means are rounded to
// nearest, halves to even.
#include <cmath>

#include "ipp_internal.h"
#include "ippcc.h"

namespace krt::ipp {
namespace {

enum Colour { kR = 0, kG = 1, kB = 2 };

// Colour at (x, y) of the mosaic for a grid: the 2 x 2 cell at (0, 0), row by row.
constexpr Colour kCells[4][4] = {
    {kB, kG, kG, kR},  // BGGR
    {kR, kG, kG, kB},  // RGGB
    {kG, kB, kR, kG},  // GBRG
    {kG, kR, kB, kG},  // GRBG
};

inline int Mirror(int i, int n) {
    if (i < 0) return -i;
    if (i >= n) return 2 * (n - 1) - i;
    return i;
}

template <class T>
IppStatus CfaToRgb(const T* src, IppiRect roi, IppiSize size, int srcStep, T* dst, int dstStep, int grid,
                   int interpolation) {
    if (src == nullptr || dst == nullptr) return ippStsNullPtrErr;
    if (size.width < 2 || size.height < 2 || roi.width <= 0 || roi.height <= 0 || roi.x < 0 || roi.y < 0 ||
        roi.x > size.width - roi.width || roi.y > size.height - roi.height)
        return ippStsSizeErr;
    if (srcStep < static_cast<std::int64_t>(size.width) * static_cast<std::int64_t>(sizeof(T)) || dstStep <= 0)
        return ippStsStepErr;
    if (grid < 0 || grid > 3 || interpolation != 0) return ippStsBadArgErr;
    const Colour* cell = kCells[grid];
    const auto at = [&](int x, int y) -> double {
        return Row(src, srcStep, Mirror(y, size.height))[Mirror(x, size.width)];
    };
    const auto round = [](double v) { return static_cast<T>(std::nearbyint(v)); };
    for (int j = 0; j < roi.height; ++j) {
        const int y = roi.y + j;
        T* d = Row(dst, dstStep, j);
        for (int i = 0; i < roi.width; ++i) {
            const int x = roi.x + i;
            const Colour here = cell[(y & 1) * 2 + (x & 1)];
            double rgb[3];
            rgb[here] = at(x, y);
            if (here == kG) {
                // The colour beside it in this row, and the other one above and below.
                const Colour side = cell[(y & 1) * 2 + ((x + 1) & 1)];
                const Colour vertical = side == kR ? kB : kR;
                rgb[side] = (at(x - 1, y) + at(x + 1, y)) / 2;
                rgb[vertical] = (at(x, y - 1) + at(x, y + 1)) / 2;
            } else {
                const Colour other = here == kR ? kB : kR;
                rgb[kG] = (at(x - 1, y) + at(x + 1, y) + at(x, y - 1) + at(x, y + 1)) / 4;
                rgb[other] = (at(x - 1, y - 1) + at(x + 1, y - 1) + at(x - 1, y + 1) + at(x + 1, y + 1)) / 4;
            }
            T* p = d + static_cast<std::ptrdiff_t>(i) * 3;
            p[0] = round(rgb[kR]);
            p[1] = round(rgb[kG]);
            p[2] = round(rgb[kB]);
        }
    }
    return ippStsNoErr;
}

}  // namespace
}  // namespace krt::ipp

#define KRT_DEF_CFA(S, T)                                                                                   \
    extern "C" IppStatus ippiCFAToRGB_##S##_C1C3R(const T* pSrc, IppiRect srcRoi, IppiSize srcSize,         \
                                                  int srcStep, T* pDst, int dstStep, IppiBayerGrid grid,    \
                                                  int interpolation) {                                      \
        return krt::ipp::CfaToRgb<T>(pSrc, srcRoi, srcSize, srcStep, pDst, dstStep, static_cast<int>(grid), \
                                     interpolation);                                                        \
    }
KRT_DEF_CFA(8u, Ipp8u)
KRT_DEF_CFA(16u, Ipp16u)
