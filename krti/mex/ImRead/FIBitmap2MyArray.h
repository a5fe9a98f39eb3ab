// A FreeImage bitmap as ZORARU arrays: the image in ZORARU's row and column order
// (row 1 the picture's top row) and, for 1-, 4- and 8-bit standard bitmaps with a
// palette, the N x 3 double colour map of the stored bytes (0..255, not scaled).
//
//   standard bitmap  1 bit   logical H x W
//                    4 bits  uint8 H x W (the stored values, 0..15: indices or grey levels)
//                    8 bits  uint8 H x W
//                    16 bits uint8 H x W x 3: red, green, blue, each field of the pixel
//                            (its bit-field masks; 5-5-5 where they are none such)
//                            scaled onto 0..255 as FreeImage's conversion to 24 bits
//                            scales it, floor(v 255 / (2^n - 1))
//                    24 bits uint8 H x W x 3 (red, green, blue)
//                    32 bits uint8 H x W x 4 (swap set: red, green, blue, alpha;
//                            clear: the stored order)
//   FIT_UINT16 16 uint16, FIT_INT16 16 int16, FIT_UINT32 32 uint32, FIT_INT32 32 int32,
//   FIT_FLOAT 32 single, FIT_DOUBLE 64 double, FIT_COMPLEX 128 complex double (H x W);
//   FIT_RGB16 48 uint16 and FIT_RGBF 96 single (H x W x 3, red, green, blue);
//   FIT_RGBA16 64 uint16 and FIT_RGBAF 128 single (H x W x 4, red, green, blue, alpha).
// Any other type or depth raises "Cannot handle the bit per pixel value" before any
// output is made. A 1-bit image is true on the pixels of palette entry 0,
// unless the palette has two entries and entry 1 is redder: then it is true on entry
// 1 and the map is [255 255 255; 0 0 0]. The palette length is the header's used-
// colour count, at most 2^bpp. Palettes on the types beyond standard bitmaps raise
// "Palette N//A to ..." after the image was handed to its holder.
#ifndef KRT_MEX_IMREAD_FIBITMAP2MYARRAY_H
#define KRT_MEX_IMREAD_FIBITMAP2MYARRAY_H

#include <FreeImage.h>

#include <cstddef>
#include <cstdint>

#include "AutoPtr.h"
#include "MatLink.h"

void FIBitmap2MyArray(FIBITMAP* bitmap, AutoPtr<myArray>& image, AutoPtr<myArray>& colorMap, bool swap);

// A bitmap as its scan lines and what FreeImage says of it: the same unpacking from rows
// held elsewhere (the reading worker's raw block). bits: height rows of pitch bytes, the
// bottom row first; palette: the used colours (at most 2^bpp), null for none.
struct FIBitmapRows {
    FREE_IMAGE_TYPE type = FIT_UNKNOWN;
    unsigned bpp = 0;
    int width = 0, height = 0;
    std::ptrdiff_t pitch = 0;
    const unsigned char* bits = nullptr;
    const RGBQUAD* palette = nullptr;
    unsigned colorsUsed = 0;
    // A 16-bit standard bitmap's red, green and blue bit fields: each a run of bits of its
    // own, else the pixels are read as 5-5-5.
    std::uint32_t masks[3] = {0x7C00, 0x3E0, 0x1F};
};
void FIBitmapRows2MyArray(const FIBitmapRows& bitmap, AutoPtr<myArray>& image, AutoPtr<myArray>& colorMap, bool swap);

#endif  // KRT_MEX_IMREAD_FIBITMAP2MYARRAY_H
