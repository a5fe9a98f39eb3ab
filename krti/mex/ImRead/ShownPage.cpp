// The bitmaps of pages shown to FreeImage otherwise, put back (see ShownPage.h).
#include "mex/ImRead/ShownPage.h"

#include <algorithm>
#include <cstring>

#include "ReadWorker/ReadWire.h"

void AddShownBytes(const ShownPage& shown, std::vector<std::pair<std::uint64_t, unsigned char>>& bytes) {
    for (const auto& b : shown.bytes)
        if (std::none_of(bytes.begin(), bytes.end(), [&](const auto& a) { return a.first == b.first; }))
            bytes.push_back(b);
}

// An interlaced GIF stores its rows in four passes: every eighth row from row 0, every eighth
// from row 4, every fourth from row 2, every second from row 1. FreeImage's reader, shown the
// interlace flag, goes from the end of the first pass to the second's first row, and stops
// where that lies beyond the image: rows 1 to 3 of an image of 2 to 4 rows are never written
// (from 5 rows on it reads them right). Shown the image as not interlaced, it decodes its rows
// in the order they are stored, which this order puts back.
std::vector<int> GifPassRows(int height) {
    static const int first[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    std::vector<int> rows;
    rows.reserve(std::size_t(height > 0 ? height : 0));
    for (int pass = 0; pass < 4; ++pass)
        for (int y = first[pass]; y < height; y += step[pass]) rows.push_back(y);
    return rows;
}

FIBitmapRows ShownPageRows(const ShownPage& shown, const FIBitmapRows& made, bool& swap,
                           std::vector<unsigned char>& hold) {
    switch (shown.kind) {
        case ShownPage::Kind::none: case ShownPage::Kind::bmpPadding: case ShownPage::Kind::bmpRunEnd:
        case ShownPage::Kind::bmpFields16: return made;
        case ShownPage::Kind::gifPasses: {
            // Rows of any depth move whole; a bitmap without pixels is left to the unpacker.
            if (made.bits == nullptr || made.height < 2) return made;
            const std::size_t pitch = std::size_t(made.pitch), h = std::size_t(made.height);
            const std::vector<int> rows = GifPassRows(made.height);
            hold.resize(pitch * h);
            // Stored row k is FreeImage's k-th from the top (scan line h - 1 - k).
            for (std::size_t k = 0; k < h; ++k)
                std::memcpy(hold.data() + (h - 1 - std::size_t(rows[k])) * pitch, made.bits + (h - 1 - k) * pitch, pitch);
            FIBitmapRows put = made;
            put.bits = hold.data();
            return put;
        }
        case ShownPage::Kind::rasWords: {
            // rowsPerRow shown 8-bit rows a picture row, each 4 x width / rowsPerRow bytes.
            const int width = int(shown.width), height = int(shown.height), split = int(shown.rowsPerRow);
            if (made.type != FIT_BITMAP || made.bpp != 8 || made.bits == nullptr || split < 1 ||
                double(made.width) * split != 4 * shown.width || double(made.height) != shown.height * split)
                throw ReadWireBroken("a bitmap not of the kind its page was shown as");
            const std::size_t shownBytes = std::size_t(made.width), line = 4 * std::size_t(width);
            const std::size_t h = std::size_t(height), shownRows = std::size_t(made.height);
            hold.resize(line * h);
            for (std::size_t y = 0; y < h; ++y) {
                // Picture row y (from the top): shown rows y split ... y split + split - 1.
                unsigned char* out = hold.data() + (h - 1 - y) * line;
                for (std::size_t j = 0; j < std::size_t(split); ++j)
                    std::memcpy(out + j * shownBytes,
                                made.bits + (shownRows - 1 - (y * split + j)) * std::size_t(made.pitch), shownBytes);
                // FreeImage's 32-bit pixel of a Sun raster: blue, green, red, alpha, from the
                // stored samples alpha (or a pad byte) first, then blue, green, red (type 3:
                // red, green, blue).
                for (std::size_t x = 0; x < line; x += 4) {
                    unsigned char* p = out + x;
                    const unsigned char a = p[0], c1 = p[1], c2 = p[2], c3 = p[3];
                    p[FI_RGBA_BLUE] = shown.redFirst ? c3 : c1;
                    p[FI_RGBA_GREEN] = c2;
                    p[FI_RGBA_RED] = shown.redFirst ? c1 : c3;
                    p[FI_RGBA_ALPHA] = a;
                }
            }
            FIBitmapRows put;
            put.type = FIT_BITMAP;
            put.bpp = 32;
            put.width = width;
            put.height = height;
            put.pitch = std::ptrdiff_t(line);
            put.bits = hold.data();
            swap = true;  // not CMYK
            return put;
        }
        case ShownPage::Kind::bmpMasks: {
            // FreeImage's pixel holds the stored bytes in their order; each sample is taken
            // from the byte the walk's masks name.
            if (made.type != FIT_BITMAP || made.bpp != 32 || made.bits == nullptr || made.height < 0 || made.width < 0)
                throw ReadWireBroken("a bitmap not of the kind its page was shown as");
            const std::size_t line = 4 * std::size_t(made.width), h = std::size_t(made.height);
            const int* from = shown.sampleBytes;
            hold.resize(line * h);
            for (std::size_t y = 0; y < h; ++y) {
                const unsigned char* in = made.bits + y * std::size_t(made.pitch);
                unsigned char* out = hold.data() + y * line;
                for (std::size_t x = 0; x < line; x += 4) {
                    out[x + FI_RGBA_RED] = in[x + std::size_t(from[0])];
                    out[x + FI_RGBA_GREEN] = in[x + std::size_t(from[1])];
                    out[x + FI_RGBA_BLUE] = in[x + std::size_t(from[2])];
                    out[x + FI_RGBA_ALPHA] = in[x + std::size_t(from[3])];
                }
            }
            FIBitmapRows put = made;
            put.pitch = std::ptrdiff_t(line);
            put.bits = hold.data();
            swap = true;
            return put;
        }
    }
    return made;
}

void BmpFieldsPlanes(const ShownPage& shown, unsigned char* planes, std::size_t pixels) {
    // Bits and shift of each colour's mask.
    unsigned shift[3], most[3];
    for (int c = 0; c < 3; ++c) {
        const std::uint32_t m = shown.masks16[c];
        shift[c] = m != 0 ? unsigned(__builtin_ctz(m)) : 0;
        most[c] = m >> shift[c];
    }
    unsigned char* r = planes;
    unsigned char* g = planes + pixels;
    unsigned char* b = planes + 2 * pixels;
    // FreeImage's 8-bit value of n bits is floor(v 255 / (2^n - 1)): within 1 of v 255 /
    // (2^n - 1), so that the nearest v of it, at 5 and 6 bits, is the stored one.
    const auto back = [](unsigned y, unsigned top) { return (y * top + 127) / 255; };
    for (std::size_t e = 0; e < pixels; ++e) {
        const std::uint32_t v = back(r[e], 31) << 11 | back(g[e], 63) << 5 | back(b[e], 31);
        unsigned char* out[3] = {r + e, g + e, b + e};
        for (int c = 0; c < 3; ++c)
            *out[c] = most[c] == 0 ? 0
                                   : static_cast<unsigned char>(((v & shown.masks16[c]) >> shift[c]) * 255u / most[c]);
    }
}
