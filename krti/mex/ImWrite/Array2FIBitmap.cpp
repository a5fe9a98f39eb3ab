// Bitmap builders of the image writer.
#include "mex/ImWrite/Array2FIBitmap.h"

#include <climits>
#include <cstring>

#include "Common/FreeImageAPI.h"
#include "Common/Transpose.h"
#include "Exception.h"
#include "Morphology/BwPack.h"
#include "krtmem.h"

// The bitmap may be only a header over pixels, so it goes before the memory it points into. After
// FIBitmapAllocate pixels is still null, and krtMemFree is called with that null.
FIBitmapHolder::~FIBitmapHolder() {
    if (bitmap != nullptr) FreeImage_Unload(bitmap);
    krtMemFree(pixels);
}

namespace {

FIBITMAP* FIBitmapAllocate(FREE_IMAGE_TYPE type, const Size2d<int>& size, int bpp, FIBitmapHolder& holder) {
    FreeImageClearMessage();
    // Stored in the holder before the checks, so that a bitmap that fails one is still unloaded by
    // the holder's destructor.
    holder.bitmap = FreeImage_AllocateT(type, size.width, size.height, bpp, 0, 0, 0);
    FreeImageRaiseMessage();
    Require(holder.bitmap != nullptr && FreeImage_GetBits(holder.bitmap) != nullptr, "Memory allocation failed");
    return holder.bitmap;
}

// A bitmap of FreeImage's layout (scan lines of the pitch FreeImage gives such a bitmap,
// bottom-up) over pixel memory of the holder's, uncleared.
FIBITMAP* FIBitmapOverPixels(FREE_IMAGE_TYPE type, const Size2d<int>& size, int bpp, FIBitmapHolder& holder) {
    // Bits of a line rounded up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 +
    // 31) / 32 = 4 words, a pitch of 16 bytes.
    const unsigned long long pitch = (static_cast<unsigned long long>(size.width) * bpp + 31) / 32 * 4;
    const unsigned long long bytes = pitch * static_cast<unsigned long long>(size.height);
    // The width is tested first, so pitch is at least 4 when it divides. The quotient differs from
    // the height if the product above wrapped, and the pitch must fit the int passed to FreeImage
    // below. Empty images are refused here as well.
    Require(size.width > 0 && size.height > 0 && pitch <= INT_MAX && bytes / pitch == static_cast<unsigned>(size.height),
            "Memory allocation failed");
    holder.pixels = krtMemAlloc(static_cast<std::size_t>(bytes), 64, 0);
    Require(holder.pixels != nullptr, "Memory allocation failed");
    FreeImageClearMessage();
    // The first FALSE makes FreeImage use the given memory instead of copying it, so the holder's
    // pixels must outlive the bitmap; the last FALSE declares the lines bottom-up.
    holder.bitmap = FreeImage_ConvertFromRawBitsEx(FALSE, static_cast<BYTE*>(holder.pixels), type, size.width,
                                                   size.height, static_cast<int>(pitch), bpp, 0, 0, 0, FALSE);
    FreeImageRaiseMessage();
    Require(holder.bitmap != nullptr && FreeImage_GetBits(holder.bitmap) == holder.pixels &&
                FreeImage_GetPitch(holder.bitmap) == pitch,
            "Memory allocation failed");
    return holder.bitmap;
}

// The bytes after the pixels of every scan line, as FreeImage clears them.
void FIBitmapClearLineEnds(FIBITMAP* bitmap) {
    // For 5 pixels of 24 bits line is 15 and pitch 16, so one byte a line is cleared. The pixel
    // memory starts uncleared, and the pixel move is not relied on to fill these bytes.
    const unsigned line = FreeImage_GetLine(bitmap), pitch = FreeImage_GetPitch(bitmap);
    if (line == pitch) return;
    const unsigned height = FreeImage_GetHeight(bitmap);
    BYTE* bits = FreeImage_GetBits(bitmap);
    for (unsigned y = 0; y < height; ++y) std::memset(bits + static_cast<std::size_t>(y) * pitch + line, 0, pitch - line);
}

// A colour-map component as a palette byte: truncated, clamped to 0..255.
BYTE FIBitmapPaletteByte(float value) {
    const float scaled = value * 255.0f;
    // Written as a negation so that NaN gives 0 too; with the test below, only values inside the
    // byte's range reach the integer conversion.
    if (!(scaled > 0.0f)) return 0;
    if (scaled >= 255.0f) return 255;
    return static_cast<BYTE>(static_cast<int>(scaled));
}

template <class T>
void FIBitmapBuild(const Array2dT<T>& image, const Size2d<int>& planeSize, const Size2d<int>& bitmapSize, int planes,
                const Array2dT<float>& colorMap, FIBitmapHolder& holder, FREE_IMAGE_TYPE oneType,
                FREE_IMAGE_TYPE threeType, const char* paletteText) {
    Require(planes == 1 || planes == 3, "Unsupported channel type");
    const int bpp = planes * 8 * static_cast<int>(sizeof(T));
    FIBITMAP* bitmap = FIBitmapOverPixels(planes == 1 ? oneType : threeType, bitmapSize, bpp, holder);
    int samples[3] = {0, 1, 2};
    // Only 8-bit colour follows FreeImage's byte order for FIT_BITMAP; the 16-bit and float colour
    // types keep red, green, blue, the order already in samples.
    if (sizeof(T) == 1 && planes == 3) {
        samples[0] = FI_RGBA_RED;
        samples[1] = FI_RGBA_GREEN;
        samples[2] = FI_RGBA_BLUE;
    }
    FreeImagePlanesToLines<T>(image.GetData(), image.GetRowStep(), planeSize.width, planeSize.height, planes, samples,
                              planes, FreeImage_GetBits(bitmap), FreeImage_GetPitch(bitmap));
    FIBitmapClearLineEnds(bitmap);
    const int n = colorMap.GetWidth();
    RGBQUAD* palette = FreeImage_GetPalette(bitmap);
    if (sizeof(T) == 1 && planes == 1 && palette != nullptr) {
        const int length = static_cast<int>(FreeImage_GetColorsUsed(bitmap));
        // Checked before the loop, since a longer map would be cut short silently. The holder
        // already owns the bitmap by now, so a refusal leaks nothing.
        Require(n <= length, "Color Map is length exceeds the maximum size.");
        for (int i = 0; i < length; ++i) {
            if (n == 0) {
                palette[i].rgbRed = palette[i].rgbGreen = palette[i].rgbBlue = static_cast<BYTE>(i);
            } else {
                // With n = 2, entries 0 and 1 take the map's colours and entries 2 onwards repeat
                // colour 1.
                const int e = i < n ? i : n - 1;
                palette[i].rgbRed = FIBitmapPaletteByte(colorMap.GetRowData(0)[e]);
                palette[i].rgbGreen = FIBitmapPaletteByte(colorMap.GetRowData(1)[e]);
                palette[i].rgbBlue = FIBitmapPaletteByte(colorMap.GetRowData(2)[e]);
            }
        }
        return;
    }
    Require(palette == nullptr && n == 0, paletteText);
}

}  // namespace

void LogicalArray2FIBitmap(const Array2dT<unsigned char>& image, const Size2d<int>& planeSize,
                           const Size2d<int>& bitmapSize, int planes, const Array2dT<float>&, FIBitmapHolder& holder) {
    Require(planes == 1, "Unsupported channel type");
    FIBITMAP* bitmap = FIBitmapAllocate(FIT_BITMAP, bitmapSize, 1, holder);
    Array2dT<unsigned char> rows(bitmapSize, C1);
    Array2dT<unsigned char> view;
    // The view is M wide and N high; Transpose turns it into N-wide picture rows, which can then
    // be packed into bits.
    image.GetRoiView(Roi2d<int>(0, 0, planeSize.width, planeSize.height), view);
    Transpose(view, rows);
    Array2dT<unsigned char> packed;
    BwPackRows(rows, packed);
    // Only the bytes that hold pixels are copied: 10 pixels of 1 bit need 2 bytes, though the
    // pitch is 4.
    const unsigned line = FreeImage_GetLine(bitmap);
    const int M = bitmapSize.height;
    for (int i = 0; i < M; ++i) std::memcpy(FreeImage_GetScanLine(bitmap, i), packed.GetRowData(M - 1 - i), line);
    RGBQUAD* palette = FreeImage_GetPalette(bitmap);
    if (palette != nullptr) {
        palette[0].rgbBlue = palette[0].rgbGreen = palette[0].rgbRed = 255;
        palette[1].rgbBlue = palette[1].rgbGreen = palette[1].rgbRed = 0;
    }
}

void Array2FIBitmap(const Array2dT<unsigned char>& image, const Size2d<int>& planeSize, const Size2d<int>& bitmapSize,
                    int planes, const Array2dT<float>& colorMap, FIBitmapHolder& holder) {
    FIBitmapBuild(image, planeSize, bitmapSize, planes, colorMap, holder, FIT_BITMAP, FIT_BITMAP,
               "24bits image cannot have palette");
}

void Array2FIBitmap(const Array2dT<unsigned short>& image, const Size2d<int>& planeSize,
                    const Size2d<int>& bitmapSize, int planes, const Array2dT<float>& colorMap, FIBitmapHolder& holder) {
    // The text is chosen before planes is validated, but FIBitmapBuild refuses counts other than 1
    // and 3 before it can use it.
    FIBitmapBuild(image, planeSize, bitmapSize, planes, colorMap, holder, FIT_UINT16, FIT_RGB16,
               planes == 1 ? "Palette N//A to 16-bit images" : "24bits image cannot have palette");
}

void Array2FIBitmap(const Array2dT<float>& image, const Size2d<int>& planeSize, const Size2d<int>& bitmapSize,
                    int planes, const Array2dT<float>& colorMap, FIBitmapHolder& holder) {
    FIBitmapBuild(image, planeSize, bitmapSize, planes, colorMap, holder, FIT_FLOAT, FIT_RGBF,
               "Floating point image cannot have palette");
}
