// FreeImage bitmaps built from ZORARU images for writing.
//
// Every builder takes the image as the library's view of ZORARU data (width M = the
// image's rows, height planes x N, one ZORARU column a view row), the plane size
// (M, N), the bitmap size (N, M), the plane count, the colour map (width n entries,
// height 3: red, green, blue rows, values meant in [0, 1]; width 0 = none) and the
// caller's holder, which receives the bitmap as soon as it is allocated (the holder
// unloads it on every path). ZORARU element (r, c) of plane p becomes sample p of pixel
// c of the picture's row r (FreeImage scan line M - 1 - r); 8-bit colour samples lie
// blue, green, red in memory.
//
// The 8-bit, 16-bit and single-precision bitmaps are FreeImage headers over pixel memory
// of the holder's (FreeImage's own scan-line layout and pitch), which the samples are
// moved into once: it comes from the large-block allocator, so a written picture's
// memory is neither cleared first nor faulted in again for the next one. The bytes
// after a scan line's pixels are zero, as in a bitmap of FreeImage's.
//
//   LogicalArray2FIBitmap: 1 bit a pixel, true pixels white (palette entry 0), false
//     black; more than one plane: "Unsupported channel type".
//   Array2FIBitmap 8-bit: 1 plane 8 bits with a palette (the colour map, its last
//     colour repeated to the end, or a grey ramp); 3 planes 24 bits.
//   Array2FIBitmap 16-bit: FIT_UINT16 or FIT_RGB16; single: FIT_FLOAT or FIT_RGBF.
// Refusals: planes other than 1 and 3 "Unsupported channel type"; a colour map longer
// than the palette "Color Map is length exceeds the maximum size."; a colour map with
// three planes "24bits image cannot have palette", with 16-bit one plane "Palette
// N//A to 16-bit images", with single "Floating point image cannot have palette".
// Colour-map components are truncated (0.5 gives 127) and clamped to 0..255.
#ifndef KRT_MEX_IMWRITE_ARRAY2FIBITMAP_H
#define KRT_MEX_IMWRITE_ARRAY2FIBITMAP_H

#include <FreeImage.h>

#include "ArrayNT.h"
#include "Size2d.h"

// A bitmap and the pixel memory it may stand on: the bitmap is unloaded first, then the
// memory released.
struct FIBitmapHolder {
    FIBITMAP* bitmap = nullptr;
    void* pixels = nullptr;
    FIBitmapHolder() = default;
    FIBitmapHolder(const FIBitmapHolder&) = delete;
    FIBitmapHolder& operator=(const FIBitmapHolder&) = delete;
    ~FIBitmapHolder();
};

void LogicalArray2FIBitmap(const Array2dT<unsigned char>& image, const Size2d<int>& planeSize,
                           const Size2d<int>& bitmapSize, int planes, const Array2dT<float>& colorMap,
                           FIBitmapHolder& holder);
void Array2FIBitmap(const Array2dT<unsigned char>& image, const Size2d<int>& planeSize, const Size2d<int>& bitmapSize,
                    int planes, const Array2dT<float>& colorMap, FIBitmapHolder& holder);
void Array2FIBitmap(const Array2dT<unsigned short>& image, const Size2d<int>& planeSize,
                    const Size2d<int>& bitmapSize, int planes, const Array2dT<float>& colorMap, FIBitmapHolder& holder);
void Array2FIBitmap(const Array2dT<float>& image, const Size2d<int>& planeSize, const Size2d<int>& bitmapSize,
                    int planes, const Array2dT<float>& colorMap, FIBitmapHolder& holder);

#endif  // KRT_MEX_IMWRITE_ARRAY2FIBITMAP_H
