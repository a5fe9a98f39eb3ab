// The bitmaps of pages shown to FreeImage otherwise, put back (see ShownPage.h).
#include "mex/ImRead/ShownPage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

#include "ReadWorker/ReadWire.h"

void AddShownBytes(const ShownPage& shown, std::vector<std::pair<std::uint64_t, unsigned char>>& bytes) {
    // Offsets looked up in a set: a page may be shown tens of thousands of bytes (a PCX row
    // shown after the file's end).
    std::unordered_set<std::uint64_t> held;
    held.reserve(bytes.size() + shown.bytes.size());
    for (const auto& a : bytes) held.insert(a.first);
    for (const auto& b : shown.bytes)
        if (held.insert(b.first).second) bytes.push_back(b);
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

namespace {

// The bitmap of a page of 1 or 8 bits given the palette of the host's walk (shown.palette) in
// place of the decoder's; its rows, where hold holds them, stay in hold.
FIBitmapRows WithWalkPalette(const ShownPage& shown, FIBitmapRows put, std::vector<unsigned char>& hold) {
    if (shown.palette.empty()) return put;
    const std::size_t entries = shown.palette.size() / sizeof(RGBQUAD);
    if (put.type != FIT_BITMAP || put.bpp > 8 || entries != (std::size_t(1) << put.bpp))
        throw ReadWireBroken("a bitmap not of the kind its page was shown as");
    const bool held = put.bits != nullptr && !hold.empty() && put.bits >= hold.data() && put.bits < hold.data() + hold.size();
    const std::size_t rowsAt = held ? std::size_t(put.bits - hold.data()) : 0, at = hold.size();
    hold.insert(hold.end(), shown.palette.begin(), shown.palette.end());
    if (held) put.bits = hold.data() + rowsAt;
    put.palette = reinterpret_cast<const RGBQUAD*>(hold.data() + at);
    put.colorsUsed = unsigned(entries);
    return put;
}

// A PCX shown as a bitmap of at least two rows and columns, its stored 8-bit lines of one
// plane as lines of three (ShownPage::Kind::pcxRows): the picture's width x height pixels.
FIBitmapRows PcxPictureRows(const ShownPage& shown, const FIBitmapRows& made, std::vector<unsigned char>& hold) {
    const int width = int(shown.width), height = int(shown.height), group = shown.rowsPerShown;
    const bool planes = group == 3;
    if (made.type != FIT_BITMAP || made.bits == nullptr || (planes ? made.bpp != 24 : made.bpp > 24) ||
        (group != 1 && !planes) || made.width < width || double(made.height) != std::max(2.0, std::ceil(shown.height / group)))
        throw ReadWireBroken("a bitmap not of the kind its page was shown as");
    FIBitmapRows put = made;
    put.bpp = planes ? 8 : made.bpp;
    put.width = width;
    put.height = height;
    put.pitch = std::ptrdiff_t(std::ceil(double(width) * put.bpp / 32) * 4);
    const std::size_t pitch = std::size_t(put.pitch), h = std::size_t(height), shownRows = std::size_t(made.height);
    hold.assign(pitch * h, 0);
    for (std::size_t y = 0; y < h; ++y) {
        // Picture row y (from the top) of shown row y / group (from the top).
        const unsigned char* in = made.bits + (shownRows - 1 - y / std::size_t(group)) * std::size_t(made.pitch);
        unsigned char* out = hold.data() + (h - 1 - y) * pitch;
        if (!planes) {
            std::memcpy(out, in, std::size_t(std::ceil(double(width) * put.bpp / 8)));
            continue;
        }
        // Stored line y of the shown row's three: its red plane first, then green, blue.
        static const int sample[3] = {FI_RGBA_RED, FI_RGBA_GREEN, FI_RGBA_BLUE};
        const int k = sample[y % 3];
        for (std::size_t x = 0; x < std::size_t(width); ++x) out[x] = in[3 * x + std::size_t(k)];
    }
    put.bits = hold.data();
    put.palette = planes ? nullptr : made.palette;
    put.colorsUsed = planes ? 0 : made.colorsUsed;
    return put;
}

}  // namespace

FIBitmapRows ShownPageRows(const ShownPage& shown, const FIBitmapRows& made, bool& swap,
                           std::vector<unsigned char>& hold) {
    switch (shown.kind) {
        case ShownPage::Kind::rasPalette: case ShownPage::Kind::psdIndexed: {
            if (made.type != FIT_BITMAP || made.bits == nullptr || made.palette == nullptr)
                throw ReadWireBroken("a bitmap not of the kind its page was shown as");
            return WithWalkPalette(shown, made, hold);
        }
        case ShownPage::Kind::pcxRows: return WithWalkPalette(shown, PcxPictureRows(shown, made, hold), hold);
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
