// The 8-bit moves between FreeImage's scan lines and column-order planes (FreeImageAPI.h)
// in tiles of 16 x 16 pixels: sixteen lines' pixels are split into their samples and each
// sample's 16 x 16 bytes transposed in vector registers (FreeImageTiles_hwy.cpp, compiled
// for every instruction set Highway offers and chosen at run time). The same bytes land
// where the element moves of FreeImageAPI.cpp put them.
#ifndef KRT_COMMON_FREEIMAGETILES_H
#define KRT_COMMON_FREEIMAGETILES_H

#include <cstddef>

// The tile side: the rectangles handed to the functions below have rows and columns in
// multiples of it.
constexpr int kFreeImageTileSide = 16;

// Whether the tiles serve k samples a pixel: 1, 3 or 4.
inline bool FreeImageTilesServe(int k) { return k == 1 || k == 3 || k == 4; }

// Lines to planes over picture rows [r0, r1) and columns [c0, c1): picture row r is line
// height - 1 - r of lines (pitch bytes apart); output plane p, column c, row r is
// out[p width height + c height + r] and holds sample samples[p] (< k) of the pixel.
void FreeImageLinesToPlanesTiles8u(const unsigned char* lines, std::ptrdiff_t pitch, int height, int k,
                                   const int* samples, int planes, unsigned char* out, std::size_t plane, int r0,
                                   int r1, int c0, int c1);

// Planes to lines over picture rows [r0, r1) and columns [c0, c1): plane p column c row r
// is in[(p columns + c) columnStep + r] (bytes); it goes to sample samples[p] of the
// pixel of the line at first + (r - r0) rowStep (the line of row r0 first; a negative
// step for FreeImage's bottom-up lines, a positive one for rows top first). planes == k
// and samples is a permutation of 0 .. k - 1, so that every sample of the tile's pixels
// is written.
void FreeImagePlanesToLinesTiles8u(const unsigned char* in, std::ptrdiff_t columnStep, int columns, int k,
                                   const int* samples, unsigned char* first, std::ptrdiff_t rowStep, int r0, int r1,
                                   int c0, int c1);

#endif  // KRT_COMMON_FREEIMAGETILES_H
