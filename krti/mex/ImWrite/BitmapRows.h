// The 8-bit pixel move of the image writer: column-order planes straight into FreeImage's
// bottom-up scan lines.
//
// BitmapRows8u (in, columnStep, rows, columns, k, samples, lines, pitch): plane p, column
// c, row r of the image is in[(p columns + c) columnStep + r]; it becomes sample
// samples[p] of pixel c of scan line rows - 1 - r (lines pitch bytes apart, k samples a
// pixel, k = 1 or 3, samples a permutation of 0 .. k - 1, so that every sample of every
// pixel is written). Bands of 64 picture rows over the thread pool, in blocks that pay for
// their threads; inside a band, blocks of 64 columns: every column's 64 bytes are read
// once into a small buffer, its 16 x 16 tiles transposed in vector registers, and each
// scan line's 64 pixels stored at once, so that neither the columns (a power of two
// apart, which the caches hold few of) nor the scan lines are fetched again. The edges
// that fill no tile go byte by byte. The bytes land where the element moves put them.
#ifndef KRT_MEX_IMWRITE_BITMAPROWS_H
#define KRT_MEX_IMWRITE_BITMAPROWS_H

#include <cstddef>

void BitmapRows8u(const unsigned char* in, std::ptrdiff_t columnStep, int rows, int columns, int k, const int* samples,
                  unsigned char* lines, std::ptrdiff_t pitch);

#endif  // KRT_MEX_IMWRITE_BITMAPROWS_H
