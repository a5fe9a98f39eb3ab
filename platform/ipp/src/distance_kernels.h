// Row kernels of the exact Euclidean distance map (ippcv_distance.cpp), on the widest
// vector unit present (distance_hwy.cpp).
//
// Vertical distances g: 0 on a zero pixel, the distance to the nearest zero pixel of the
// same column seen so far otherwise, and the largest value of the type ("none") while
// the column has shown no zero yet. The row pass's short search works on 16-bit squared
// distances: g^2 below 256, kEdtFar from there on (none included).
#ifndef KRT_IPP_DISTANCE_KERNELS_H
#define KRT_IPP_DISTANCE_KERNELS_H

#include <cstddef>
#include <cstdint>

#include "ipptypes.h"

namespace krt::ipp::dist {

// A squared distance beyond any that the short search settles.
inline constexpr std::uint16_t kEdtFar = 0xFFFF;

// Top-down sweep of one row: g[x] = 0 where src[x] == 0, else above[x] + 1 (none stays
// none), or none on the first row (above null). True when the row has a zero pixel.
bool EdtDownRow(const Ipp8u* src, const std::uint16_t* above, std::uint16_t* g, std::size_t w);
bool EdtDownRow(const Ipp8u* src, const std::uint32_t* above, std::uint32_t* g, std::size_t w);

// Bottom-up sweep of one row: below[x] (the next row's final g; not read for the last
// row) becomes min(down[x], below[x] + 1), this row's final g, in place; sq[x] receives
// its square, or kEdtFar from 256 on.
void EdtUpRow(const std::uint16_t* down, std::uint16_t* below, bool last, std::uint16_t* sq, std::size_t w);
void EdtUpRow(const std::uint32_t* down, std::uint32_t* below, bool last, std::uint16_t* sq, std::size_t w);

// Row pass by a short search (reach at most 240), from column `from` on, whole vectors
// at a time: d[x] = min over |k| <= K of sq[x + k] + k^2, with K the reach or a little
// beyond (whole steps of 8), where no farther column can undercut it (the minimum is at
// most (K + 1)^2). Stops at the first vector holding a pixel that it cannot settle and
// returns that pixel's column (w when every pixel is settled); d holds kEdtFar there.
// sq must be readable from sq - reach - kEdtPad to sq + w + reach + kEdtPad (kEdtFar
// outside the row), d writable up to d + w + kEdtPad.
std::size_t EdtShortRow(const std::uint16_t* sq, std::uint16_t* d, std::size_t from, std::size_t w, int reach);
inline constexpr std::size_t kEdtPad = 64;

// out[x] = sqrt(d[x]) rounded once to single precision.
void EdtSqrtRow(const std::uint16_t* d, Ipp32f* out, std::size_t w);

}  // namespace krt::ipp::dist

#endif  // KRT_IPP_DISTANCE_KERNELS_H
