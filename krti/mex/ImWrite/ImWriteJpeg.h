// ImWriteJpeg (planes, columnStep, rows, columns, planeCount, flags, fd, failure): an 8-bit
// picture of one plane (grey) or three (red, green, blue) encoded as the JPEG that
// FreeImage's JPEG encoder writes for the bitmap Array2FIBitmap builds of it (a grey ramp
// palette for one plane, no colour map), byte for byte, into the empty file open at fd.
//
// planes: rows x columns x planeCount in column order, the columns columnStep bytes apart
// (column c of plane p is column p columns + c), as the writer's 8-bit view holds it.
// flags: the writer's JPEG save flags (0 .. 100), read as FreeImage reads them: the
// quality, 0 standing for 75. The encoder gets the rows top first, a band of them at a
// time moved out of the planes as it asks for them (on a pool of several threads, the
// next bands moved out by the pool meanwhile: the same bytes on every pool size); the
// settings are the encoder's defaults with that quality and FreeImage's density (72 dots
// an inch, its bitmaps' 2835 dots a metre), no other marker.
//
// A text the encoder reports (a picture wider or taller than it takes, among others)
// raises Exception in its own words, as FreeImage's message would; a write to fd that
// fails raises `failure`.
#ifndef KRT_MEX_IMWRITE_IMWRITEJPEG_H
#define KRT_MEX_IMWRITE_IMWRITEJPEG_H

#include <cstddef>

void ImWriteJpeg(const unsigned char* planes, std::ptrdiff_t columnStep, int rows, int columns, int planeCount,
                 int flags, int fd, const char* failure);

#endif  // KRT_MEX_IMWRITE_IMWRITEJPEG_H
