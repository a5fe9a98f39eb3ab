// The bitmap FreeImage makes of a page, by format, from how its walk found the samples
// stored (PageExtent::Stored), and by the road the page reaches it (FreeImageRoad: the load
// flag it is given). Each rule is what FreeImage's readers were seen to make of files PIL
// wrote, files FreeImage wrote and files written byte by byte (the bits per pixel and image
// type of the bitmap, 2^bits palette entries at 8 bits or fewer), on every road:
//   PNG   grey or palette of 1 or 4 bits: 1 or 4; of 2 or 8 bits: 8; any of them with a
//         transparency chunk: 8; grey of 16 bits: FIT_UINT16, with transparency FIT_RGBA16;
//         RGB of 8 bits 24, with transparency 32; of 16 bits FIT_RGB16, with transparency
//         FIT_RGBA16; grey and alpha, RGBA: 32, or FIT_RGBA16 of 16 bits
//   GIF   by the image's colour table (its own, else the screen's): 2 entries 1 bit, up to
//         16 entries 4, more 8; without a table 8
//   JPEG  one component 8, three or four 24 (CMYK converted)
//   TIFF  grey of 1, 4, 8 bits: 1, 4, 8; of 16 bits FIT_UINT16; of 32 bits FIT_UINT32,
//         FIT_INT32 or FIT_FLOAT by the sample format; of 64-bit floats FIT_DOUBLE (black on
//         zero only), of 128-bit complex ones FIT_COMPLEX; palette of 4, 8 bits 4, 8; RGB of 8
//         bits 24, with a fourth sample 32; RGB and a fourth sample of 16 bits FIT_RGBA16, of
//         32-bit floats FIT_RGBAF; CMYK of 8 bits,
//         loaded with TIFF_CMYK, 32 in its stored order (the only bitmap not in red, green,
//         blue, alpha order), without the flag (a page list's handle, the imaging
//         component's road) converted to 24; CMYK of 16 bits FIT_RGBA16 in its stored order with
//         the flag, FIT_RGB16 without; LogLuv (three samples, whatever bits and
//         sample format the tags declare: libtiff is asked for floats) FIT_RGBF
//   BMP   the header's bits, of 1, 4, 8, 16, 24 or 32; PNM 1 (PBM), 8 or FIT_UINT16 (PGM), 24
//         or FIT_RGB16 (PPM) as the largest value passes 255; PCX 1, 4, 8 or 24 (1 bit a plane
//         in one plane or four, or 8 bits of one plane or three); Sun raster the header's 1,
//         8, 24 or 32 bits; JPEG 2000 codestreams of 8 bits 8, 24 or 32 by the components (1,
//         3, 4), of 16 bits FIT_UINT16 (one) or FIT_RGBA16 (four); a JP2's one component
//         through its palette box (mapped
//         by a component mapping box) by the palette's columns (1, 3, 4) and their depth:
//         8 bits or fewer 8, 24 or 32, more FIT_UINT16, FIT_RGB16 or FIT_RGBA16
//   PSD   grey of 8 bits (an alpha channel dropped) 8; RGB of 8 bits 24, with a fourth
//         channel 32; of 16 bits FIT_RGB16, with a fourth FIT_RGBA16; of 32 bits FIT_RGBF,
//         with a fourth FIT_RGBAF;
//         CMYK of 8 bits converted to 24, with a fifth channel 32; Lab of 8 bits 24
//   EXR   (the first part of a multi-part file) R, G, B of halves or floats FIT_RGBF, with A
//         FIT_RGBAF, Y alone FIT_FLOAT
// Every other kind (EXR of other channels, JP2 without a palette, the rarer TIFF, BMP, PCX
// layouts) is bounded only:
// at most 32 bits, or 4 / 3 of the walk's bits (an alpha sample more) where these pass 32,
// and in red, green, blue, alpha order but for a CMYK TIFF. Of such a page the host reads
// only the kinds it read before the rules above knew 4- and 16-bit standard bitmaps, 32-bit
// integers, doubles, complex values and RGBA of 16 bits or floats (FreeImageBoundedRead): a
// page of one of those its rule does not name is a layout nobody has seen FreeImage read
// right (two doubles a pixel come out as four floats), refused as a depth not handled. But
// OpenEXR's RGBA and OpenJPEG's of 16 bits: FIT_RGBAF of an EXR whose walk found four
// channels or more, FIT_RGBA16 of a JP2 whose walk found four components of more than 8 bits.
#include <FreeImage.h>

#include <algorithm>

#include "mex/ImRead/Bounds/ImageBounds.h"

namespace {

FreeImageBitmap Exact(int type, double bits, int swap = 1) {
    FreeImageBitmap b;
    b.exact = true;
    b.type = type;
    b.bits = b.bitsMost = bits;
    b.swap = swap;
    return b;
}

FreeImageBitmap Bounded(const PageExtent& e, int swap = 1) {
    FreeImageBitmap b;
    b.bitsMost = e.bitsPerPixel > 32 ? e.bitsPerPixel * 4 / 3 : 32;
    b.swap = swap;
    return b;
}

FreeImageBitmap PngBitmap(int colour, int depth, bool transparent) {
    switch (colour) {
        case 0:
        case 3:
            if (depth == 16) return transparent ? Exact(FIT_RGBA16, 64) : Exact(FIT_UINT16, 16);
            if (transparent) return Exact(FIT_BITMAP, 8);
            return Exact(FIT_BITMAP, depth == 1 || depth == 4 ? depth : 8);
        case 2:
            if (depth == 16) return transparent ? Exact(FIT_RGBA16, 64) : Exact(FIT_RGB16, 48);
            return Exact(FIT_BITMAP, transparent ? 32 : 24);
        default: return depth == 16 ? Exact(FIT_RGBA16, 64) : Exact(FIT_BITMAP, 32);
    }
}

FreeImageBitmap TiffBitmap(const PageExtent& e, FreeImageRoad road) {
    const PageExtent::Stored& s = e.stored;
    const int photometric = s.kind;
    if ((photometric == 0 || photometric == 1) && s.samples == 1) {
        if (s.bits == 1) return Exact(FIT_BITMAP, 1);
        if (s.bits == 4 && s.sampleFormat == 1) return Exact(FIT_BITMAP, 4);
        if (s.bits == 8 && s.sampleFormat == 1) return Exact(FIT_BITMAP, 8);
        if (s.bits == 16 && s.sampleFormat == 1) return Exact(FIT_UINT16, 16);
        if (s.bits == 32 && s.sampleFormat == 1) return Exact(FIT_UINT32, 32);
        if (s.bits == 32 && s.sampleFormat == 2) return Exact(FIT_INT32, 32);
        if (s.bits == 32 && s.sampleFormat == 3) return Exact(FIT_FLOAT, 32);
        if (s.bits == 64 && s.sampleFormat == 3 && photometric == 1) return Exact(FIT_DOUBLE, 64);
        if (s.bits == 128 && s.sampleFormat == 6) return Exact(FIT_COMPLEX, 128);
    }
    if (photometric == 3 && s.samples == 1 && (s.bits == 4 || s.bits == 8)) return Exact(FIT_BITMAP, s.bits);
    if (photometric == 2 && s.samples == 4 && s.bits == 16 && s.sampleFormat == 1) return Exact(FIT_RGBA16, 64);
    if (photometric == 2 && s.samples == 4 && s.bits == 32 && s.sampleFormat == 3) return Exact(FIT_RGBAF, 128);
    if (photometric == 2 && s.bits == 8 && s.sampleFormat == 1 && (s.samples == 3 || s.samples == 4))
        return Exact(FIT_BITMAP, 8.0 * s.samples);
    if (photometric == 5 && s.samples == 4 && s.bits == 8 && s.sampleFormat == 1)
        return road == FreeImageRoad::loaded ? Exact(FIT_BITMAP, 32, 0) : Exact(FIT_BITMAP, 24);
    if (photometric == 5 && s.samples == 4 && s.bits == 16 && s.sampleFormat == 1)
        return road == FreeImageRoad::loaded ? Exact(FIT_RGBA16, 64) : Exact(FIT_RGB16, 48);
    if (photometric == 32845 && s.samples == 3) return Exact(FIT_RGBF, 96);
    return Bounded(e, photometric == 5 ? -1 : 1);
}

// A JP2's component through its palette's columns of `depth` bits.
FreeImageBitmap Jp2PaletteBitmap(int columns, int depth) {
    if (depth > 8) {
        switch (columns) {
            case 1: return Exact(FIT_UINT16, 16);
            case 3: return Exact(FIT_RGB16, 48);
            default: return Exact(FIT_RGBA16, 64);
        }
    }
    return Exact(FIT_BITMAP, 8.0 * columns);
}

}  // namespace

FreeImageBitmap FreeImageBitmapOf(const PageExtent& e, FreeImageRoad road) {
    const PageExtent::Stored& s = e.stored;
    const double bits = e.bitsPerPixel;
    switch (e.format) {
        case FIF_PNG: {
            if (s.kind < 0) break;
            // A chunk libpng may drop: either bitmap, bounded by the larger.
            if (s.transparency < 0) {
                const FreeImageBitmap with = PngBitmap(s.kind, s.bits, true), without = PngBitmap(s.kind, s.bits, false);
                if (with.type == without.type && with.bits == without.bits) return with;
                FreeImageBitmap b;
                b.bitsMost = std::max(with.bits, without.bits);
                return b;
            }
            return PngBitmap(s.kind, s.bits, s.transparency > 0);
        }
        case FIF_GIF:
            return Exact(FIT_BITMAP, s.entries == 0 ? 8 : s.entries <= 2 ? 1 : s.entries <= 16 ? 4 : 8);
        case FIF_JPEG:
            if (s.samples == 1) return Exact(FIT_BITMAP, 8);
            if (s.samples == 3 || s.samples == 4) return Exact(FIT_BITMAP, 24);
            break;
        case FIF_TIFF: return TiffBitmap(e, road);
        case FIF_BMP:
            if (bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32)
                return Exact(FIT_BITMAP, bits);
            break;
        case FIF_RAS:
            if (bits == 1 || bits == 8 || bits == 24 || bits == 32) return Exact(FIT_BITMAP, bits);
            break;
        case FIF_PBM: case FIF_PBMRAW: case FIF_PGM: case FIF_PGMRAW: case FIF_PPM: case FIF_PPMRAW: {
            if (s.kind < 1) break;
            const bool colour = s.kind == 3 || s.kind == 6, wide = s.bits == 16;
            if (s.kind == 1 || s.kind == 4) return Exact(FIT_BITMAP, 1);
            if (wide) return colour ? Exact(FIT_RGB16, 48) : Exact(FIT_UINT16, 16);
            return Exact(FIT_BITMAP, colour ? 24 : 8);
        }
        case FIF_PCX:
            if ((s.bits == 1 && (s.samples == 1 || s.samples == 4)) || (s.bits == 8 && (s.samples == 1 || s.samples == 3)))
                return Exact(FIT_BITMAP, double(s.bits) * s.samples);
            break;
        case FIF_PSD: {
            const int c = s.samples;
            if (s.kind == 1 && s.bits == 8 && (c == 1 || c == 2)) return Exact(FIT_BITMAP, 8);
            if (s.kind == 3 && s.bits == 8 && (c == 3 || c == 4)) return Exact(FIT_BITMAP, 8.0 * c);
            if (s.kind == 3 && s.bits == 16 && (c == 3 || c == 4)) return c == 3 ? Exact(FIT_RGB16, 48) : Exact(FIT_RGBA16, 64);
            if (s.kind == 3 && s.bits == 32 && (c == 3 || c == 4)) return c == 3 ? Exact(FIT_RGBF, 96) : Exact(FIT_RGBAF, 128);
            if (s.kind == 4 && s.bits == 8 && (c == 4 || c == 5)) return Exact(FIT_BITMAP, c == 4 ? 24 : 32);
            if (s.kind == 9 && s.bits == 8 && c == 3) return Exact(FIT_BITMAP, 24);
            break;
        }
        case FIF_J2K:
            if (s.bits == 8 && (s.samples == 1 || s.samples == 3 || s.samples == 4))
                return Exact(FIT_BITMAP, 8.0 * s.samples);
            if (s.bits == 16 && s.samples == 1) return Exact(FIT_UINT16, 16);
            if (s.bits == 16 && s.samples == 4) return Exact(FIT_RGBA16, 64);
            break;
        case FIF_JP2:
            if (s.kind == PageExtent::Stored::kJp2Palette && (s.samples == 1 || s.samples == 3 || s.samples == 4) &&
                s.bits >= 1 && s.bits <= 16)
                return Jp2PaletteBitmap(s.samples, s.bits);
            break;
        case FIF_EXR:
            if (s.kind == PageExtent::Stored::kExrFloats)
                return s.samples == 1 ? Exact(FIT_FLOAT, 32) : s.samples == 3 ? Exact(FIT_RGBF, 96) : Exact(FIT_RGBAF, 128);
            break;
        default: break;
    }
    return Bounded(e);
}

bool FreeImageBoundedRead(const PageExtent& e, int type, double bits) {
    switch (type) {
        case FIT_BITMAP: return bits == 1 || bits == 8 || bits == 24 || bits == 32;
        case FIT_UINT16: case FIT_INT16: case FIT_FLOAT: case FIT_RGB16: case FIT_RGBF: return true;
        case FIT_RGBAF: return e.format == FIF_EXR && e.bitsPerPixel >= 128;
        case FIT_RGBA16: return e.format == FIF_JP2 && e.bitsPerPixel >= 64;
        default: return false;
    }
}
