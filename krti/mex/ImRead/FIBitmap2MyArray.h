// A FreeImage bitmap as ZORARU arrays: the image in ZORARU's row and column order
// (row 1 the picture's top row) and, for 1-bit and 8-bit standard bitmaps with a
// palette, the N x 3 double colour map of the stored bytes (0..255, not scaled).
//
//   standard bitmap  1 bit   logical H x W      8 bits  uint8 H x W
//                    24 bits uint8 H x W x 3 (red, green, blue)
//                    32 bits uint8 H x W x 4 (swap set: red, green, blue, alpha;
//                            clear: the stored order)
//   FIT_UINT16 16 uint16, FIT_INT16 16 int16, FIT_FLOAT 32 single (H x W);
//   FIT_RGB16 48 uint16 and FIT_RGBF 96 single (H x W x 3, red, green, blue).
// Any other type or depth (4-bit and 16-bit standard bitmaps, 32-bit integers,
// double, complex, RGBA16, RGBAF) raises "Cannot handle the bit per pixel value"
// before any output is made. A 1-bit image is true on the pixels of palette entry 0,
// unless the palette has two entries and entry 1 is redder: then it is true on entry
// 1 and the map is [255 255 255; 0 0 0]. The palette length is the header's used-
// colour count, at most 2^bpp. Palettes on 16-bit and float types raise "Palette
// N//A to ..." after the image was handed to its holder.
#ifndef KRT_MEX_IMREAD_FIBITMAP2MYARRAY_H
#define KRT_MEX_IMREAD_FIBITMAP2MYARRAY_H

#include <FreeImage.h>

#include <cstddef>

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
};
void FIBitmapRows2MyArray(const FIBitmapRows& bitmap, AutoPtr<myArray>& image, AutoPtr<myArray>& colorMap, bool swap);

#endif  // KRT_MEX_IMREAD_FIBITMAP2MYARRAY_H
