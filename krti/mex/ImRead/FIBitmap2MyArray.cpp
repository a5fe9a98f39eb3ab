// Unpacking of one FreeImage bitmap into a ZORARU image and colour map.
#include "mex/ImRead/FIBitmap2MyArray.h"

#include <vector>

#include "ArrayNT.h"
#include "Common/FreeImageAPI.h"
#include "Exception.h"
#include "Morphology/BwPack.h"
#include "TypesConversion/CreateMyNdArray.h"

namespace {

// What a bitmap becomes: element type, samples a pixel, planes and their samples.
struct UnpackPlan {
    // The defaults describe an 8-bit, one-sample image, so the 8-bit case sets nothing but mapped;
    // 4-bit, bit-field, 24-bit and 32-bit bitmaps keep this element type too.
    IppDataType type = ipp8u;
    int samples = 1;
    int planes = 1;
    // order[p] is the index within a pixel of the sample that goes to plane p; entries from planes
    // onward are not used.
    int order[4] = {0, 1, 2, 3};
    // Null means a palette is no error; mapped then decides whether it becomes the colour map or
    // is ignored.
    const char* paletteText = nullptr;  // palette refused with this text
    bool bits1 = false;
    bool bits4 = false;     // two pixels a byte, the left one in the high half
    bool fields16 = false;  // 16-bit pixels of bit fields, made red, green, blue bytes
    bool complex = false;   // two doubles a pixel, real and imaginary
    bool mapped = false;    // the palette, where the bitmap has one, is its colour map
};

// The bitmaps of one element type a sample, samples as stored (a complex pixel's two
// doubles make one plane), and the text that refuses a palette on them.
struct TypedRow {
    FREE_IMAGE_TYPE type;
    // Bits of the whole pixel, not of one sample: three 16-bit samples make 48. It must match the
    // bitmap's own depth exactly.
    unsigned bpp;
    IppDataType element;
    int samples;
    bool complex;
    const char* paletteText;
};
constexpr const char* k16 = "Palette N//A to 16-bit images";
constexpr const char* k32 = "Palette N//A to 32-bit images";
constexpr const char* kFloat = "Palette N//A to floating point images";
constexpr TypedRow kTypedRows[] = {
    {FIT_UINT16, 16, ipp16u, 1, false, k16},    {FIT_INT16, 16, ipp16s, 1, false, k16},
    {FIT_UINT32, 32, ipp32u, 1, false, k32},    {FIT_INT32, 32, ipp32s, 1, false, k32},
    {FIT_FLOAT, 32, ipp32f, 1, false, kFloat},  {FIT_DOUBLE, 64, ipp64f, 1, false, kFloat},
    {FIT_COMPLEX, 128, ipp64f, 2, true, kFloat}, {FIT_RGB16, 48, ipp16u, 3, false, k16},
    {FIT_RGBA16, 64, ipp16u, 4, false, k16},    {FIT_RGBF, 96, ipp32f, 3, false, k32},
    {FIT_RGBAF, 128, ipp32f, 4, false, k32},
};

// Starts from the defaults and changes only what the type and depth call for. swap matters to
// 32-bit standard bitmaps alone: without it their samples keep stored order, while 24-bit ones are
// put in red, green, blue order either way.
UnpackPlan UnpackPlanOf(const FIBitmapRows& bitmap, bool swap) {
    UnpackPlan plan;
    const FREE_IMAGE_TYPE type = bitmap.type;
    const unsigned bpp = bitmap.bpp;
    bool known = false;
    switch (type) {
        case FIT_BITMAP:
            if (bpp == 1) {
                plan.type = ipp1u;
                plan.bits1 = plan.mapped = known = true;
            } else if (bpp == 4) {
                plan.bits4 = plan.mapped = known = true;
            } else if (bpp == 8) {
                plan.mapped = known = true;
            } else if (bpp == 16) {
                plan.samples = plan.planes = 3;
                plan.fields16 = known = true;
            } else if (bpp == 24) {
                plan.samples = plan.planes = 3;
                // The FI_RGBA constants give each colour's byte position in the library's pixel
                // layout. Where blue is stored first, order becomes 2, 1, 0 and plane 0 still
                // receives red.
                plan.order[0] = FI_RGBA_RED;
                plan.order[1] = FI_RGBA_GREEN;
                plan.order[2] = FI_RGBA_BLUE;
                known = true;
            } else if (bpp == 32) {
                plan.samples = plan.planes = 4;
                if (swap) {
                    plan.order[0] = FI_RGBA_RED;
                    plan.order[1] = FI_RGBA_GREEN;
                    plan.order[2] = FI_RGBA_BLUE;
                    plan.order[3] = FI_RGBA_ALPHA;
                }
                known = true;
            }
            break;
        default:
            // The loop does not stop at a match, so a second row for the same type would overwrite
            // the plan and known. Keep one row a type.
            for (const TypedRow& row : kTypedRows) {
                if (row.type != type) continue;
                plan.type = row.element;
                plan.samples = row.samples;
                plan.planes = row.complex ? 1 : row.samples;
                plan.complex = row.complex;
                plan.paletteText = row.paletteText;
                known = bpp == row.bpp;
            }
            break;
    }
    // known is still false for a standard bitmap of another depth, for a type absent from the
    // table, and for a listed type whose depth differs from its row.
    Require(known, "Cannot handle the bit per pixel value");
    return plan;
}

// The bit fields of a 16-bit bitmap: each colour's shift and largest value, from its mask
// where each is a run of bits within 16, apart from the others; else 5-5-5.
struct Fields16 {
    unsigned shift[3];
    std::uint32_t most[3];
};
// The masks are accepted or dropped as a set: one bad mask sends all three colours to 5-5-5, as do
// masks that are all zero.
Fields16 Fields16Of(const std::uint32_t* masks) {
    static const std::uint32_t fiveFiveFive[3] = {0x7C00, 0x3E0, 0x1F};
    bool valid = true;
    std::uint32_t all = 0;
    for (int c = 0; c < 3; ++c) {
        const std::uint32_t m = masks[c];
        // Shifts the mask's lowest set bit down to bit 0. Zero is kept away from __builtin_ctz,
        // whose result is undefined for it.
        const std::uint32_t run = m != 0 ? m >> __builtin_ctz(m) : 0;
        // A contiguous run has the form 2^n - 1, which shares no bit with its successor: 0x7E0
        // gives run 0x3F, and 0x3F & 0x40 is 0. A mask with a gap, such as 5, gives 5 & 6 = 4 and
        // fails.
        valid = valid && m != 0 && m <= 0xFFFF && (m & all) == 0 && (run & (run + 1)) == 0;
        all |= m;
    }
    const std::uint32_t* use = valid ? masks : fiveFiveFive;
    Fields16 f;
    for (int c = 0; c < 3; ++c) {
        f.shift[c] = unsigned(__builtin_ctz(use[c]));
        // Both sources hold nonzero masks here, so most is at least 1 and can serve as a divisor
        // in Fields16Rows.
        f.most[c] = use[c] >> f.shift[c];
    }
    return f;
}

// 16-bit pixels (little-endian words) as rows of red, green, blue bytes, 3 width a row:
// each field's value v of n bits becomes floor(v 255 / (2^n - 1)).
void Fields16Rows(const FIBitmapRows& bitmap, unsigned char* out) {
    const Fields16 f = Fields16Of(bitmap.masks);
    const std::size_t width = std::size_t(bitmap.width);
    for (int y = 0; y < bitmap.height; ++y) {
        const unsigned char* in = bitmap.bits + std::ptrdiff_t(y) * bitmap.pitch;
        unsigned char* o = out + std::size_t(y) * 3 * width;
        for (std::size_t x = 0; x < width; ++x) {
            // Built from single bytes, so the result depends neither on the host's byte order nor
            // on the row's alignment.
            const std::uint32_t v = std::uint32_t(in[2 * x]) | std::uint32_t(in[2 * x + 1]) << 8;
            // A 5-bit value of 16 becomes 16 * 255 / 31 = 131, and the largest, 31, becomes 255.
            // Three separate nonempty fields within 16 bits leave at most 14 bits to one, so the
            // product fits in 32 bits.
            for (int c = 0; c < 3; ++c)
                o[3 * x + std::size_t(c)] =
                    static_cast<unsigned char>(((v >> f.shift[c]) & f.most[c]) * 255u / f.most[c]);
        }
    }
}

// 4-bit pixels as a byte each, width a row.
void Bits4Rows(const FIBitmapRows& bitmap, unsigned char* out) {
    const std::size_t width = std::size_t(bitmap.width);
    for (int y = 0; y < bitmap.height; ++y) {
        const unsigned char* in = bitmap.bits + std::ptrdiff_t(y) * bitmap.pitch;
        unsigned char* o = out + std::size_t(y) * width;
        // Even x takes the high half: byte 0xA3 gives 10, then 3. With an odd width the low half
        // of the last byte used is not read.
        for (std::size_t x = 0; x < width; ++x) o[x] = (x & 1) ? in[x / 2] & 0x0F : in[x / 2] >> 4;
    }
}

// Every element is written by the unpacking (a 1-bit image's as 0 or 1), so the image
// comes uncleared.
AutoPtr<myArray> UnpackCreateImage(const UnpackPlan& plan, int height, int width) {
    CVector2<int> dims(plan.planes > 1 ? 3 : 2);
    dims[0] = height;
    dims[1] = width;
    if (plan.planes > 1) dims[2] = plan.planes;
    return CreateMyNdArrayUncleared(dims, MyType(plan.type), plan.complex);
}

// The palette as N x 3 double, N the used-colour count bounded by 2^bpp.
AutoPtr<myArray> UnpackColorMap(const FIBitmapRows& bitmap, const RGBQUAD* palette) {
    const unsigned bpp = bitmap.bpp;
    unsigned n = bitmap.colorsUsed;
    // Keeps a larger reported count from reading past the palette: at 4 bits a pixel, N is at most
    // 16.
    if (n > (1u << bpp)) n = 1u << bpp;
    AutoPtr<myArray> map = CreateMyMatrix(Size2d<int>(static_cast<int>(n), 3), MyType(mtDouble), false);
    double* m = static_cast<double*>(map->GetPr());
    for (unsigned k = 0; k < n; ++k) {
        // The map is stored by columns: with N = 256, red fills elements 0 to 255, green starts at
        // 256 and blue at 512. Values stay 0 to 255, and the fourth byte of each palette entry is
        // dropped.
        m[k] = palette[k].rgbRed;
        m[k + n] = palette[k].rgbGreen;
        m[k + 2 * n] = palette[k].rgbBlue;
    }
    return map;
}

}  // namespace

// Only gathers the bitmap's description; the work is done in FIBitmapRows2MyArray. rows.bits and
// rows.palette point into the bitmap's own memory, so it must stay loaded until the call returns.
void FIBitmap2MyArray(FIBITMAP* bitmap, AutoPtr<myArray>& image, AutoPtr<myArray>& colorMap, bool swap) {
    Require(bitmap != nullptr, "Null pointer");
    FIBitmapRows rows;
    rows.type = FreeImage_GetImageType(bitmap);
    rows.bpp = FreeImage_GetBPP(bitmap);
    rows.width = static_cast<int>(FreeImage_GetWidth(bitmap));
    rows.height = static_cast<int>(FreeImage_GetHeight(bitmap));
    rows.pitch = FreeImage_GetPitch(bitmap);
    rows.bits = FreeImage_GetBits(bitmap);
    rows.palette = FreeImage_GetPalette(bitmap);
    rows.colorsUsed = FreeImage_GetColorsUsed(bitmap);
    // The masks are read for every bitmap but used only for 16-bit standard ones.
    rows.masks[0] = FreeImage_GetRedMask(bitmap);
    rows.masks[1] = FreeImage_GetGreenMask(bitmap);
    rows.masks[2] = FreeImage_GetBlueMask(bitmap);
    FIBitmapRows2MyArray(rows, image, colorMap, swap);
}

// Works in order: plan, checks, image, then palette. colorMap is assigned only for a mapped bitmap
// with a palette; otherwise it keeps what the caller passed. image is already filled when a
// palette is refused.
void FIBitmapRows2MyArray(const FIBitmapRows& bitmap, AutoPtr<myArray>& image, AutoPtr<myArray>& colorMap,
                          bool swap) {
    const UnpackPlan plan = UnpackPlanOf(bitmap, swap);
    const int width = bitmap.width;
    const int height = bitmap.height;
    const std::ptrdiff_t pitch = bitmap.pitch;
    const unsigned char* bits = bitmap.bits;
    Require(width >= 0 && height >= 0, "Cannot handle the bit per pixel value");
    // Null pixels are accepted only for an empty image, which still gets an array of the planned
    // type and dimensions.
    Require(bits != nullptr || width == 0 || height == 0, "Null pointer");
    image = UnpackCreateImage(plan, height, width);
    void* out = image->GetPr();
    if (width > 0 && height > 0) {
        const std::size_t pixels = std::size_t(width) * std::size_t(height);
        if (plan.bits1) {
            // Rows of pitch bytes unpacked to one byte a pixel (1 for a clear bit).
            Array2dT<unsigned char> packed;
            // The width here is in bytes, padding included, as each byte packs several pixels; the
            // unpacked array below is sized in pixels.
            packed.InitData(bits, Size2d<int>(static_cast<int>(pitch), height), C1);
            Array2dT<unsigned char> unpacked(Size2d<int>(width, height), C1);
            BwUnpackRows(packed, unpacked);
            FreeImageLinesToPlanes<unsigned char>(unpacked.GetData(), unpacked.GetRowStep(), width, height, 1,
                                                  plan.order, 1, static_cast<unsigned char*>(out));
        } else if (plan.bits4) {
            // A scratch copy, one byte a pixel with rows in stored order, lets the same
            // FreeImageLinesToPlanes call serve packed and plain bitmaps.
            std::vector<unsigned char> bytes(pixels);
            Bits4Rows(bitmap, bytes.data());
            FreeImageLinesToPlanes<unsigned char>(bytes.data(), width, width, height, 1, plan.order, 1,
                                                  static_cast<unsigned char*>(out));
        } else if (plan.fields16) {
            std::vector<unsigned char> bytes(3 * pixels);
            Fields16Rows(bitmap, bytes.data());
            // plan.order is still 0, 1, 2, because Fields16Rows has already written red first.
            FreeImageLinesToPlanes<unsigned char>(bytes.data(), 3 * std::ptrdiff_t(width), width, height, 3,
                                                  plan.order, 3, static_cast<unsigned char*>(out));
        } else if (plan.complex) {
            // Real parts, then imaginary parts, each from its sample of the pixel.
            const int real[1] = {0}, imaginary[1] = {1};
            // Complex plans must be caught before the switch: their element type is ipp64f, so the
            // double case would fill only the real parts. Two samples a pixel and one plane make
            // each call take every second double.
            FreeImageLinesToPlanes<double>(bits, pitch, width, height, 2, real, 1, static_cast<double*>(out));
            FreeImageLinesToPlanes<double>(bits, pitch, width, height, 2, imaginary, 1,
                                           static_cast<double*>(image->GetPi()));
        } else {
            // The case picks the C++ type whose size matches one stored sample. ipp1u does not get
            // here, as bits1 is handled above.
            switch (plan.type) {
                case ipp8u:
                    FreeImageLinesToPlanes<unsigned char>(bits, pitch, width, height, plan.samples, plan.order,
                                                          plan.planes, static_cast<unsigned char*>(out));
                    break;
                case ipp16u:
                    FreeImageLinesToPlanes<unsigned short>(bits, pitch, width, height, plan.samples, plan.order,
                                                           plan.planes, static_cast<unsigned short*>(out));
                    break;
                case ipp16s:
                    FreeImageLinesToPlanes<short>(bits, pitch, width, height, plan.samples, plan.order, plan.planes,
                                                  static_cast<short*>(out));
                    break;
                case ipp32u:
                    FreeImageLinesToPlanes<unsigned int>(bits, pitch, width, height, plan.samples, plan.order,
                                                         plan.planes, static_cast<unsigned int*>(out));
                    break;
                case ipp32s:
                    FreeImageLinesToPlanes<int>(bits, pitch, width, height, plan.samples, plan.order, plan.planes,
                                                static_cast<int*>(out));
                    break;
                case ipp64f:
                    FreeImageLinesToPlanes<double>(bits, pitch, width, height, plan.samples, plan.order, plan.planes,
                                                   static_cast<double*>(out));
                    break;
                // Only ipp32f is left: one-sample float and the three- and four-sample float
                // bitmaps.
                default:
                    FreeImageLinesToPlanes<float>(bits, pitch, width, height, plan.samples, plan.order, plan.planes,
                                                  static_cast<float*>(out));
                    break;
            }
        }
    }
    const RGBQUAD* palette = bitmap.palette;
    // Every type in the table has such a text, so these bitmaps end here: an error with a palette,
    // no colour map without one.
    if (plan.paletteText != nullptr) {
        Require(palette == nullptr, plan.paletteText);
        return;
    }
    // A palette on a 16-, 24- or 32-bit standard bitmap is passed over without an error.
    if (palette == nullptr || !plan.mapped) return;
    colorMap = UnpackColorMap(bitmap, palette);
    // Two map rows mean at least two used colours, so palette[1] is there to read. Only the red
    // values are compared.
    if (plan.bits1 && colorMap->GetM() == 2 && palette[1].rgbRed > palette[0].rgbRed) {
        unsigned char* b = static_cast<unsigned char*>(out);
        const std::size_t n = std::size_t(width) * std::size_t(height);
        // Flipping the lowest bit swaps 0 and 1, which relies on the unpacking having left no
        // other value in the image.
        for (std::size_t i = 0; i < n; ++i) b[i] ^= 1;
        double* m = static_cast<double*>(colorMap->GetPr());
        for (int c = 0; c < 3; ++c) {
            m[2 * c] = 255;
            m[2 * c + 1] = 0;
        }
    }
}
