// Unpacking of one FreeImage bitmap into a ZORARU image and colour map.
#include "mex/ImRead/FIBitmap2MyArray.h"

#include "ArrayNT.h"
#include "Common/FreeImageAPI.h"
#include "Exception.h"
#include "Morphology/BwPack.h"
#include "TypesConversion/CreateMyNdArray.h"

namespace {

// What a bitmap becomes: element type, samples a pixel, planes and their samples.
struct UnpackPlan {
    IppDataType type = ipp8u;
    int samples = 1;
    int planes = 1;
    int order[4] = {0, 1, 2, 3};
    const char* paletteText = nullptr;  // palette refused with this text
    bool bits1 = false;
};

UnpackPlan UnpackPlanOf(const FIBitmapRows& bitmap, bool swap) {
    UnpackPlan plan;
    const FREE_IMAGE_TYPE type = bitmap.type;
    const unsigned bpp = bitmap.bpp;
    bool known = false;
    switch (type) {
        case FIT_BITMAP:
            if (bpp == 1) {
                plan.type = ipp1u;
                plan.bits1 = known = true;
            } else if (bpp == 8) {
                known = true;
            } else if (bpp == 24) {
                plan.samples = plan.planes = 3;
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
        case FIT_UINT16:
            plan.type = ipp16u;
            plan.paletteText = "Palette N//A to 16-bit images";
            known = bpp == 16;
            break;
        case FIT_INT16:
            plan.type = ipp16s;
            plan.paletteText = "Palette N//A to 16-bit images";
            known = bpp == 16;
            break;
        case FIT_FLOAT:
            plan.type = ipp32f;
            plan.paletteText = "Palette N//A to floating point images";
            known = bpp == 32;
            break;
        case FIT_RGB16:
            plan.type = ipp16u;
            plan.samples = plan.planes = 3;
            plan.paletteText = "Palette N//A to 16-bit images";
            known = bpp == 48;
            break;
        case FIT_RGBF:
            plan.type = ipp32f;
            plan.samples = plan.planes = 3;
            plan.paletteText = "Palette N//A to 32-bit images";
            known = bpp == 96;
            break;
        default: break;
    }
    Require(known, "Cannot handle the bit per pixel value");
    return plan;
}

// Every element is written by the unpacking (a 1-bit image's as 0 or 1), so the image
// comes uncleared.
AutoPtr<myArray> UnpackCreateImage(const UnpackPlan& plan, int height, int width) {
    CVector2<int> dims(plan.planes > 1 ? 3 : 2);
    dims[0] = height;
    dims[1] = width;
    if (plan.planes > 1) dims[2] = plan.planes;
    return CreateMyNdArrayUncleared(dims, MyType(plan.type));
}

// The palette as N x 3 double, N the used-colour count bounded by 2^bpp.
AutoPtr<myArray> UnpackColorMap(const FIBitmapRows& bitmap, const RGBQUAD* palette) {
    const unsigned bpp = bitmap.bpp;
    unsigned n = bitmap.colorsUsed;
    if (n > (1u << bpp)) n = 1u << bpp;
    AutoPtr<myArray> map = CreateMyMatrix(Size2d<int>(static_cast<int>(n), 3), MyType(mtDouble), false);
    double* m = static_cast<double*>(map->GetPr());
    for (unsigned k = 0; k < n; ++k) {
        m[k] = palette[k].rgbRed;
        m[k + n] = palette[k].rgbGreen;
        m[k + 2 * n] = palette[k].rgbBlue;
    }
    return map;
}

}  // namespace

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
    FIBitmapRows2MyArray(rows, image, colorMap, swap);
}

void FIBitmapRows2MyArray(const FIBitmapRows& bitmap, AutoPtr<myArray>& image, AutoPtr<myArray>& colorMap,
                          bool swap) {
    const UnpackPlan plan = UnpackPlanOf(bitmap, swap);
    const int width = bitmap.width;
    const int height = bitmap.height;
    const std::ptrdiff_t pitch = bitmap.pitch;
    const unsigned char* bits = bitmap.bits;
    Require(width >= 0 && height >= 0, "Cannot handle the bit per pixel value");
    Require(bits != nullptr || width == 0 || height == 0, "Null pointer");
    image = UnpackCreateImage(plan, height, width);
    void* out = image->GetPr();
    if (width > 0 && height > 0) {
        if (plan.bits1) {
            // Rows of pitch bytes unpacked to one byte a pixel (1 for a clear bit).
            Array2dT<unsigned char> packed;
            packed.InitData(bits, Size2d<int>(static_cast<int>(pitch), height), C1);
            Array2dT<unsigned char> unpacked(Size2d<int>(width, height), C1);
            BwUnpackRows(packed, unpacked);
            FreeImageLinesToPlanes<unsigned char>(unpacked.GetData(), unpacked.GetRowStep(), width, height, 1,
                                                  plan.order, 1, static_cast<unsigned char*>(out));
        } else {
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
                default:
                    FreeImageLinesToPlanes<float>(bits, pitch, width, height, plan.samples, plan.order, plan.planes,
                                                  static_cast<float*>(out));
                    break;
            }
        }
    }
    const RGBQUAD* palette = bitmap.palette;
    if (plan.paletteText != nullptr) {
        Require(palette == nullptr, plan.paletteText);
        return;
    }
    if (palette == nullptr || (plan.type != ipp1u && plan.samples != 1)) return;
    colorMap = UnpackColorMap(bitmap, palette);
    if (plan.bits1 && colorMap->GetM() == 2 && palette[1].rgbRed > palette[0].rgbRed) {
        unsigned char* b = static_cast<unsigned char*>(out);
        const std::size_t n = std::size_t(width) * std::size_t(height);
        for (std::size_t i = 0; i < n; ++i) b[i] ^= 1;
        double* m = static_cast<double*>(colorMap->GetPr());
        for (int c = 0; c < 3; ++c) {
            m[2 * c] = 255;
            m[2 * c + 1] = 0;
        }
    }
}
