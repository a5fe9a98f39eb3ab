// Small valid files of every format ImReadMex reads, for the damaged-file runs: 64 x 48
// pictures of ramps, a fixed texture and a flat band (so that run-length coders meet runs,
// of bytes of 0xC0 and above too), written by FreeImage where it writes the format and the
// variant well, and byte by byte where it does not (PCX, Sun raster, PSD, tiled TIFF, RLE8,
// top-down and OS/2 BMP, interlaced GIF, extended sequential JPEG).
#pragma once

#include <FreeImage.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ImageFiles/ImageFileTestSupport.h"
#include "ImageFiles/LayoutFixtures.h"
#include "ImageFiles/WriterFixtures.h"

namespace imageseeds {

using Bytes = std::vector<unsigned char>;

constexpr int kWidth = 64, kHeight = 48;

inline uint64_t GetLE(const Bytes& b, std::size_t at, int width) {
    uint64_t v = 0;
    for (int k = width - 1; k >= 0; --k) v = v << 8 | b[at + std::size_t(k)];
    return v;
}
inline uint64_t GetBE(const Bytes& b, std::size_t at, int width) {
    uint64_t v = 0;
    for (int k = 0; k < width; ++k) v = v << 8 | b[at + std::size_t(k)];
    return v;
}
inline void PutLE(Bytes& b, std::size_t at, uint64_t v, int width) {
    for (int k = 0; k < width; ++k) b[at + std::size_t(k)] = uint8_t(v >> (8 * k));
}
inline void PutBE(Bytes& b, std::size_t at, uint64_t v, int width) {
    for (int k = 0; k < width; ++k) b[at + std::size_t(k)] = uint8_t(v >> (8 * (width - 1 - k)));
}
inline void AppendLE(Bytes& b, uint64_t v, int width) {
    b.resize(b.size() + std::size_t(width));
    PutLE(b, b.size() - std::size_t(width), v, width);
}
inline void AppendBE(Bytes& b, uint64_t v, int width) {
    b.resize(b.size() + std::size_t(width));
    PutBE(b, b.size() - std::size_t(width), v, width);
}

// Sample c of the picture's pixel (x, y), row 0 at the top; page 1 and 2 differ.
inline uint8_t Sample(int x, int y, int c, int page = 1) {
    if (x >= 40 && x < 56) return uint8_t(200 + 10 * c + page);
    uint32_t t = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ uint32_t(c + 4 * page) * 83492791u;
    t = (t ^ (t >> 13)) * 0x5bd1e995u;
    return uint8_t(x * 3 + y * 4 + c * 60 + 90 * (page - 1) + ((t >> 24) & 31));
}
// The colour palette of the indexed seeds.
inline void ColourPalette(RGBQUAD* palette) {
    for (int k = 0; k < 256; ++k) {
        palette[k].rgbRed = BYTE(k);
        palette[k].rgbGreen = BYTE(k * 7);
        palette[k].rgbBlue = BYTE(255 - k);
    }
}

// The colour palette in a BMP file at `at`: entries of blue, green, red (and a reserved
// byte when entryBytes is 4).
inline void PutBmpPalette(Bytes& b, std::size_t at, int entryBytes) {
    RGBQUAD palette[256];
    ColourPalette(palette);
    for (std::size_t k = 0; k < 256; ++k) {
        BYTE* entry = &b[at + std::size_t(entryBytes) * k];
        entry[0] = palette[k].rgbBlue;
        entry[1] = palette[k].rgbGreen;
        entry[2] = palette[k].rgbRed;
    }
}

// The picture as a FreeImage bitmap: 1, 8 (grey or colour palette), 24 or 32 bits, 16-bit
// grey, 48-bit RGB or float RGB.
inline FIBITMAP* Picture(FREE_IMAGE_TYPE type, int bpp, bool colourPalette = false, int page = 1) {
    FIBITMAP* dib = MakeBitmap(type, bpp, kWidth, kHeight, [&](BYTE* line, int scan) {
        const int y = kHeight - 1 - scan;
        for (int x = 0; x < kWidth; ++x) {
            if (type == FIT_UINT16) {
                reinterpret_cast<uint16_t*>(line)[x] = uint16_t(Sample(x, y, 0, page) * 257 ^ x);
            } else if (type == FIT_RGB16) {
                FIRGB16& p = reinterpret_cast<FIRGB16*>(line)[x];
                p.red = uint16_t(Sample(x, y, 0, page) * 257 ^ x);
                p.green = uint16_t(Sample(x, y, 1, page) * 257);
                p.blue = uint16_t(Sample(x, y, 2, page) * 257 ^ y);
            } else if (type == FIT_RGBF) {
                FIRGBF& p = reinterpret_cast<FIRGBF*>(line)[x];
                p.red = Sample(x, y, 0, page) / 255.0f;
                p.green = Sample(x, y, 1, page) / 255.0f;
                p.blue = Sample(x, y, 2, page) / 128.0f;
            } else if (bpp == 1) {
                if (Sample(x, y, 0, page) & 0x80) line[x >> 3] = BYTE(line[x >> 3] | (0x80 >> (x & 7)));
            } else if (bpp == 8) {
                line[x] = Sample(x, y, 0, page);
            } else {
                const int k = bpp / 8;
                line[k * x + FI_RGBA_RED] = Sample(x, y, 0, page);
                line[k * x + FI_RGBA_GREEN] = Sample(x, y, 1, page);
                line[k * x + FI_RGBA_BLUE] = Sample(x, y, 2, page);
                if (k == 4) line[k * x + FI_RGBA_ALPHA] = BYTE(255 - x);
            }
        }
    });
    if (dib != nullptr && colourPalette && bpp == 8) ColourPalette(FreeImage_GetPalette(dib));
    return dib;
}

// A comment, which the metadata reader returns.
inline void AddComment(FIBITMAP* dib, const char* text) {
    FITAG* tag = FreeImage_CreateTag();
    const DWORD length = DWORD(std::strlen(text) + 1);
    FreeImage_SetTagKey(tag, "Comment");
    FreeImage_SetTagType(tag, FIDT_ASCII);
    FreeImage_SetTagCount(tag, length);
    FreeImage_SetTagLength(tag, length);
    FreeImage_SetTagValue(tag, text);
    FreeImage_SetMetadata(FIMD_COMMENTS, dib, "Comment", tag);
    FreeImage_DeleteTag(tag);
}

// The bytes FreeImage writes for the bitmap (unloaded here); none when it cannot.
inline Bytes Saved(const ImageTempDir& dir, FIBITMAP* dib, FREE_IMAGE_FORMAT format, int flags = 0) {
    const std::string path = dir.File("seed");
    std::remove(path.c_str());
    if (!SaveBitmap(dib, format, path, flags)) return {};
    return FileBytes(path);
}
// Pages written through FreeImage's multi-page interface.
inline Bytes SavedPages(const ImageTempDir& dir, FREE_IMAGE_FORMAT format, const std::vector<FIBITMAP*>& pages,
                        int flags = 0) {
    const std::string path = dir.File(format == FIF_GIF ? "seed.gif" : "seed.tif");
    std::remove(path.c_str());
    FIMULTIBITMAP* multi = FreeImage_OpenMultiBitmap(format, path.c_str(), TRUE, FALSE, TRUE, 0);
    for (FIBITMAP* page : pages) {
        if (multi != nullptr && page != nullptr) FreeImage_AppendPage(multi, page);
        if (page != nullptr) FreeImage_Unload(page);
    }
    if (multi == nullptr || !FreeImage_CloseMultiBitmap(multi, flags)) return {};
    return FileBytes(path);
}

// --- Formats FreeImage does not write, or not in this variant ---

// PCX run-length coding of one plane of a scan line: a byte of 0xC0 | n repeats the next
// n times (n up to 63); a single byte below 0xC0 stands for itself.
inline void PcxRuns(Bytes& out, const std::vector<uint8_t>& line) {
    for (std::size_t i = 0; i < line.size();) {
        std::size_t run = 1;
        while (i + run < line.size() && run < 63 && line[i + run] == line[i]) ++run;
        if (run > 1 || line[i] >= 0xC0) out.push_back(uint8_t(0xC0 | run));
        out.push_back(line[i]);
        i += run;
    }
}
// PCX of 8-bit samples in `planes` planes: 1, an indexed picture with its 256-colour
// palette at the end (or none: grey); 3, RGB; of `height` rows, run-length coded or stored.
inline Bytes Pcx(int planes, int height = kHeight, bool coded = true, bool palette = true) {
    const int bytesPerLine = (kWidth + 1) / 2 * 2;
    Bytes b(128, 0);
    b[0] = 0x0A;  // manufacturer
    b[1] = 5;     // version
    b[2] = coded ? 1 : 0;  // run-length coded
    b[3] = 8;     // bits per sample
    PutLE(b, 8, kWidth - 1, 2);
    PutLE(b, 10, height - 1, 2);
    PutLE(b, 12, 72, 2);
    PutLE(b, 14, 72, 2);
    b[65] = uint8_t(planes);
    PutLE(b, 66, bytesPerLine, 2);
    PutLE(b, 68, 1, 2);
    std::vector<uint8_t> line(std::size_t(bytesPerLine), 0);
    for (int y = 0; y < height; ++y)
        for (int p = 0; p < planes; ++p) {
            for (int x = 0; x < kWidth; ++x) line[std::size_t(x)] = Sample(x, y, p);
            if (coded)
                PcxRuns(b, line);
            else
                b.insert(b.end(), line.begin(), line.end());
        }
    if (planes == 1 && palette) {
        RGBQUAD colours[256];
        ColourPalette(colours);
        b.push_back(0x0C);
        for (const RGBQUAD& q : colours) b.insert(b.end(), {q.rgbRed, q.rgbGreen, q.rgbBlue});
    }
    return b;
}
// PCX of 1-bit samples in `planes` planes (2 or 3: what netpbm's ppmtopcx writes of 3 to 8
// colours), run-length coded, a 16-colour palette in the header.
inline Bytes PcxOfPlanes(int planes) {
    const int bytesPerLine = (kWidth + 15) / 16 * 2;
    Bytes b(128, 0);
    b[0] = 0x0A;
    b[1] = 5;
    b[2] = 1;
    b[3] = 1;
    PutLE(b, 8, kWidth - 1, 2);
    PutLE(b, 10, kHeight - 1, 2);
    for (int k = 0; k < 48; ++k) b[16 + std::size_t(k)] = uint8_t(k * 5);
    b[65] = uint8_t(planes);
    PutLE(b, 66, bytesPerLine, 2);
    PutLE(b, 68, 1, 2);
    std::vector<uint8_t> line(std::size_t(bytesPerLine), 0);
    for (int y = 0; y < kHeight; ++y)
        for (int p = 0; p < planes; ++p) {
            std::fill(line.begin(), line.end(), 0);
            for (int x = 0; x < kWidth; ++x)
                if (Sample(x, y, p) & 0x40) line[std::size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
            PcxRuns(b, line);
        }
    return b;
}

// Sun raster: 8-bit indexed with a colour map of 255 entries (FreeImage alone refuses a map
// of all 256, which it is shown as one it skips), or `entries` of them, or 24-bit (blue,
// green, red); rows padded to an even length; the data as they are or run-length coded
// (0x80 n v: n + 1 bytes v; 0x80 0: one byte 0x80).
inline Bytes SunRaster(int depth, bool runLength, int entries = 255) {
    const int stride = (kWidth * depth / 8 + 1) / 2 * 2;
    Bytes data;
    for (int y = 0; y < kHeight; ++y) {
        const std::size_t start = data.size();
        for (int x = 0; x < kWidth; ++x) {
            if (depth == 8)
                data.push_back(uint8_t(Sample(x, y, 0) % 255));
            else
                data.insert(data.end(), {Sample(x, y, 2), Sample(x, y, 1), Sample(x, y, 0)});
        }
        data.resize(start + std::size_t(stride), 0);
    }
    if (runLength) {
        Bytes coded;
        for (std::size_t i = 0; i < data.size();) {
            std::size_t run = 1;
            while (i + run < data.size() && run < 256 && data[i + run] == data[i]) ++run;
            if (run >= 3 || data[i] == 0x80) {
                coded.insert(coded.end(), {0x80, uint8_t(run - 1)});
                if (run > 1) coded.push_back(data[i]);
            } else {
                coded.insert(coded.end(), data.begin() + long(i), data.begin() + long(i + run));
            }
            i += run;
        }
        data = coded;
    }
    Bytes b;
    const bool map = depth == 8;
    for (uint32_t v : {0x59A66A95u, uint32_t(kWidth), uint32_t(kHeight), uint32_t(depth), uint32_t(data.size()),
                       runLength ? 2u : 1u, map ? 1u : 0u, map ? 3u * uint32_t(entries) : 0u})
        AppendBE(b, v, 4);
    if (map) {
        RGBQUAD palette[256];
        ColourPalette(palette);
        for (int k = 0; k < entries; ++k) b.push_back(palette[k].rgbRed);
        for (int k = 0; k < entries; ++k) b.push_back(palette[k].rgbGreen);
        for (int k = 0; k < entries; ++k) b.push_back(palette[k].rgbBlue);
    }
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// A 24-bit BMP turned top-down: its rows in the other order and a negative height.
inline Bytes TopDown(Bytes bmp) {
    if (bmp.size() < 54) return {};
    const std::size_t offset = GetLE(bmp, 10, 4), stride = (kWidth * 3 + 3) / 4 * 4;
    if (offset + stride * kHeight > bmp.size()) return {};
    const Bytes rows(bmp.begin() + long(offset), bmp.begin() + long(offset + stride * kHeight));
    for (int y = 0; y < kHeight; ++y)
        std::copy(rows.begin() + long(stride * std::size_t(kHeight - 1 - y)),
                  rows.begin() + long(stride * std::size_t(kHeight - y)),
                  bmp.begin() + long(offset + stride * std::size_t(y)));
    PutLE(bmp, 22, uint32_t(-kHeight), 4);
    return bmp;
}

// A kWidth x kHeight RLE8 BMP of the codes `data`, with the colour palette.
inline Bytes Rle8BmpOf(const Bytes& data) {
    const std::size_t offset = 14 + 40 + 4 * 256;
    Bytes b(offset, 0);
    b[0] = 'B';
    b[1] = 'M';
    PutLE(b, 2, offset + data.size(), 4);
    PutLE(b, 10, offset, 4);
    PutLE(b, 14, 40, 4);
    PutLE(b, 18, kWidth, 4);
    PutLE(b, 22, kHeight, 4);
    PutLE(b, 26, 1, 2);
    PutLE(b, 28, 8, 2);
    PutLE(b, 30, 1, 4);
    PutLE(b, 34, data.size(), 4);
    PutLE(b, 46, 256, 4);
    PutBmpPalette(b, 54, 4);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// An 8-bit run-length coded BMP (RLE8; FreeImage's own writer makes data its reader
// refuses): a run of 2 to 255 bytes as (count, value); 3 to 255 bytes that do not repeat as
// (0, count, bytes, a pad to an even length); a single byte as a run of 1; each row closed
// by (0, 0), the last by (0, 1).
inline Bytes Rle8Bmp() {
    Bytes data;
    for (int scan = 0; scan < kHeight; ++scan) {
        std::vector<uint8_t> row(kWidth);
        for (int x = 0; x < kWidth; ++x) row[std::size_t(x)] = Sample(x, kHeight - 1 - scan, 0);
        for (std::size_t i = 0; i < row.size();) {
            std::size_t run = 1;
            while (i + run < row.size() && run < 255 && row[i + run] == row[i]) ++run;
            if (run >= 2) {
                data.insert(data.end(), {uint8_t(run), row[i]});
                i += run;
                continue;
            }
            std::size_t j = i;
            while (j < row.size() && j - i < 255 && (j + 1 == row.size() || row[j] != row[j + 1])) ++j;
            if (j - i >= 3) {
                data.insert(data.end(), {0, uint8_t(j - i)});
                data.insert(data.end(), row.begin() + long(i), row.begin() + long(j));
                if ((j - i) % 2) data.push_back(0);
            } else {
                for (std::size_t k = i; k < j; ++k) data.insert(data.end(), {1, row[k]});
            }
            i = j;
        }
        data.insert(data.end(), {0, uint8_t(scan + 1 == kHeight ? 1 : 0)});
    }
    return Rle8BmpOf(data);
}
// The picture's rows coded on without an end of line, runs of 5 across the rows' ends (as
// ImageMagick reads them; FreeImage cuts each at its row's end, PIL refuses them).
inline Bytes Rle8BmpReadOn() {
    Bytes data;
    for (int at = 0; at < kWidth * kHeight; at += 5) {
        const int scan = at / kWidth, x = at % kWidth;
        data.insert(data.end(), {uint8_t(std::min(5, kWidth * kHeight - at)), Sample(x, kHeight - 1 - scan, 0)});
    }
    data.insert(data.end(), {0, 1});
    return Rle8BmpOf(data);
}

// An 8-bit BMP with the OS/2 core header: 16-bit width and height, a palette of 3-byte
// entries.
inline Bytes Os2Bmp() {
    const std::size_t stride = (kWidth + 3) / 4 * 4, offset = 14 + 12 + 3 * 256;
    Bytes b(offset + stride * kHeight, 0);
    b[0] = 'B';
    b[1] = 'M';
    PutLE(b, 2, b.size(), 4);
    PutLE(b, 10, offset, 4);
    PutLE(b, 14, 12, 4);
    PutLE(b, 18, kWidth, 2);
    PutLE(b, 20, kHeight, 2);
    PutLE(b, 22, 1, 2);
    PutLE(b, 24, 8, 2);
    PutBmpPalette(b, 26, 3);
    for (int scan = 0; scan < kHeight; ++scan)
        for (int x = 0; x < kWidth; ++x)
            b[offset + stride * std::size_t(scan) + std::size_t(x)] = Sample(x, kHeight - 1 - scan, 0);
    return b;
}

// An RGB TIFF of uncompressed 16 x 16 tiles (4 x 3 of them), little endian.
inline Bytes TiledTiff() {
    constexpr int kTile = 16, across = kWidth / kTile, down = kHeight / kTile;
    Bytes b = {'I', 'I', 42, 0, 0, 0, 0, 0};
    std::vector<uint32_t> offsets, counts;
    for (int ty = 0; ty < down; ++ty)
        for (int tx = 0; tx < across; ++tx) {
            offsets.push_back(uint32_t(b.size()));
            for (int y = ty * kTile; y < (ty + 1) * kTile; ++y)
                for (int x = tx * kTile; x < (tx + 1) * kTile; ++x)
                    for (int c = 0; c < 3; ++c) b.push_back(Sample(x, y, c));
            counts.push_back(uint32_t(b.size() - offsets.back()));
        }
    const uint32_t bitsAt = uint32_t(b.size());
    for (int c = 0; c < 3; ++c) AppendLE(b, 8, 2);
    const uint32_t offsetsAt = uint32_t(b.size());
    for (uint32_t o : offsets) AppendLE(b, o, 4);
    const uint32_t countsAt = uint32_t(b.size());
    for (uint32_t n : counts) AppendLE(b, n, 4);
    if (b.size() % 2) b.push_back(0);
    PutLE(b, 4, b.size(), 4);
    const struct {
        uint16_t tag, type;
        uint32_t count, value;
    } entries[] = {{256, 3, 1, kWidth},
                   {257, 3, 1, kHeight},
                   {258, 3, 3, bitsAt},
                   {259, 3, 1, 1},
                   {262, 3, 1, 2},
                   {277, 3, 1, 3},
                   {284, 3, 1, 1},
                   {322, 3, 1, kTile},
                   {323, 3, 1, kTile},
                   {324, 4, uint32_t(offsets.size()), offsetsAt},
                   {325, 4, uint32_t(counts.size()), countsAt}};
    AppendLE(b, std::size(entries), 2);
    for (const auto& e : entries) {
        AppendLE(b, e.tag, 2);
        AppendLE(b, e.type, 2);
        AppendLE(b, e.count, 4);
        AppendLE(b, e.value, 4);
    }
    AppendLE(b, 0, 4);
    return b;
}

// PackBits coding of a row: a run of 2 to 128 bytes as (1 - n, byte), up to 128 bytes that
// do not repeat as (n - 1, bytes).
inline void PackBits(Bytes& out, const std::vector<uint8_t>& row) {
    for (std::size_t i = 0; i < row.size();) {
        std::size_t run = 1;
        while (i + run < row.size() && run < 128 && row[i + run] == row[i]) ++run;
        if (run >= 2) {
            out.insert(out.end(), {uint8_t(1 - int(run)), row[i]});
            i += run;
            continue;
        }
        std::size_t j = i;
        while (j < row.size() && j - i < 128 && (j + 1 == row.size() || row[j] != row[j + 1])) ++j;
        out.push_back(uint8_t(j - i - 1));
        out.insert(out.end(), row.begin() + long(i), row.begin() + long(j));
        i = j;
    }
}

// An 8-bit RGB PSD without resources or layers: its channels one after the other, as they
// are or each row PackBits coded after a table of the rows' coded lengths. (FreeImage's own
// writer leaks a block on every file.)
inline Bytes Psd(bool runLength) {
    Bytes b = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0};
    AppendBE(b, 3, 2);
    AppendBE(b, kHeight, 4);
    AppendBE(b, kWidth, 4);
    AppendBE(b, 8, 2);
    AppendBE(b, 3, 2);  // RGB
    for (int section = 0; section < 3; ++section) AppendBE(b, 0, 4);
    AppendBE(b, runLength ? 1 : 0, 2);
    Bytes counts, data;
    std::vector<uint8_t> row(kWidth);
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) row[std::size_t(x)] = Sample(x, y, c);
            const std::size_t start = data.size();
            if (runLength)
                PackBits(data, row);
            else
                data.insert(data.end(), row.begin(), row.end());
            AppendBE(counts, data.size() - start, 2);
        }
    if (runLength) b.insert(b.end(), counts.begin(), counts.end());
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// Where a GIF's blocks start: after the header, the logical screen and the global table.
inline std::size_t GifBlocks(const Bytes& b) { return 13 + ((b[10] & 0x80) ? 3u << ((b[10] & 7) + 1) : 0u); }

// An interlaced GIF: the picture's rows stored in the order of the four passes (rows 0, 8,
// ...; 4, 12, ...; 2, 6, ...; 1, 3, ...) and the image descriptor's interlace flag set.
inline Bytes InterlacedGif(const ImageTempDir& dir) {
    std::vector<int> order;
    for (const auto& [first, step] : {std::pair{0, 8}, std::pair{4, 8}, std::pair{2, 4}, std::pair{1, 2}})
        for (int y = first; y < kHeight; y += step) order.push_back(y);
    FIBITMAP* dib = MakeBitmap(FIT_BITMAP, 8, kWidth, kHeight, [&](BYTE* line, int scan) {
        for (int x = 0; x < kWidth; ++x) line[x] = Sample(x, order[std::size_t(kHeight - 1 - scan)], 0);
    });
    if (dib != nullptr) ColourPalette(FreeImage_GetPalette(dib));
    Bytes b = Saved(dir, dib, FIF_GIF);
    if (b.size() < 13) return {};
    for (std::size_t at = GifBlocks(b); at < b.size();) {
        if (b[at] == 0x2C) {
            b[at + 9] |= 0x40;
            return b;
        }
        if (b[at] != 0x21) break;
        at += 2;
        while (at < b.size() && b[at] != 0) at += 1 + b[at];
        ++at;
    }
    return {};
}

// A baseline JPEG relabelled as extended sequential (SOF1): the same Huffman-coded data.
inline Bytes ExtendedSequential(Bytes jpeg) {
    for (std::size_t at = 2; at + 4 <= jpeg.size() && jpeg[at] == 0xFF;) {
        if (jpeg[at + 1] == 0xC0) {
            jpeg[at + 1] = 0xC1;
            return jpeg;
        }
        at += 2 + GetBE(jpeg, at + 2, 2);
    }
    return {};
}

// The bitmap with a 16 x 12 RGB thumbnail of its own, which FreeImage's writers store (TIFF
// as a SubIFD, JPEG as a JFXX segment, PSD as image resource 1036).
inline FIBITMAP* WithThumbnail(FIBITMAP* dib) {
    FIBITMAP* thumbnail = FreeImage_Rescale(dib, 16, 12, FILTER_BOX);
    FIBITMAP* rgb = thumbnail != nullptr ? FreeImage_ConvertTo24Bits(thumbnail) : nullptr;
    if (rgb != nullptr) FreeImage_SetThumbnail(dib, rgb);
    if (rgb != nullptr) FreeImage_Unload(rgb);
    if (thumbnail != nullptr) FreeImage_Unload(thumbnail);
    return dib;
}

// A Sun raster under another type code the decoder reads as stored data (0, 3, 4 or 5).
inline Bytes RasTyped(Bytes ras, uint32_t type) {
    PutBE(ras, 20, type, 4);
    return ras;
}

// A 1-bit Sun raster without a colour map (set bits black), stored or run-length coded.
inline Bytes OneBitSunRaster(bool runLength) {
    const int stride = (kWidth + 15) / 16 * 2;
    Bytes rows(std::size_t(stride) * kHeight, 0);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (Sample(x, y, 0) & 1) rows[std::size_t(y * stride + x / 8)] |= uint8_t(0x80 >> (x % 8));
    const Bytes data = runLength ? writerfixtures::SunRunLength(rows) : rows;
    Bytes b;
    for (uint32_t v : {0x59A66A95u, uint32_t(kWidth), uint32_t(kHeight), 1u, uint32_t(data.size()), runLength ? 2u : 1u,
                       0u, 0u})
        AppendBE(b, v, 4);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// An indexed PSD of one channel of `depth` bits stored, its 256 colours in the colour mode
// data (every red, every green, every blue; FreeImage alone warns that it has no palette at 8
// bits, and reads 16 as grey without a word).
inline Bytes IndexedPsd(int depth = 8) {
    Bytes b = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0};
    AppendBE(b, 1, 2);
    AppendBE(b, kHeight, 4);
    AppendBE(b, kWidth, 4);
    AppendBE(b, uint64_t(depth), 2);
    AppendBE(b, 2, 2);  // indexed
    AppendBE(b, 768, 4);
    RGBQUAD palette[256];
    ColourPalette(palette);
    for (const RGBQUAD& q : palette) b.push_back(q.rgbRed);
    for (const RGBQUAD& q : palette) b.push_back(q.rgbGreen);
    for (const RGBQUAD& q : palette) b.push_back(q.rgbBlue);
    AppendBE(b, 0, 4);
    AppendBE(b, 0, 4);
    AppendBE(b, 0, 2);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int k = 0; k < depth / 8; ++k) b.push_back(Sample(x, y, k));
    return b;
}

// An interlaced GIF of 3 rows as pamtogif writes it (FreeImage is shown it without the
// interlace flag), the picture's top rows under a grey table.
inline Bytes ShortInterlacedGif() {
    Bytes indices, table;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < kWidth; ++x) indices.push_back(Sample(x, y, 0));
    for (int k = 0; k < 256; ++k) table.insert(table.end(), {uint8_t(k), uint8_t(k), uint8_t(k)});
    return writerfixtures::PamtogifGif({{kWidth, 3, indices, true}}, table);
}

// A 32-bit Sun raster of odd width (one column less than the picture) as ImageMagick writes
// it, rows of 4 x width bytes without fill, stored (type 1) or run-length coded (type 2).
inline Bytes OddSunRaster32(int type) {
    const int width = kWidth - 1;
    Bytes rgba;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < width; ++x)
            rgba.insert(rgba.end(), {Sample(x, y, 0), Sample(x, y, 1), Sample(x, y, 2), uint8_t(x < width / 2 ? 255 : y)});
    return writerfixtures::SunRaster32(width, kHeight, type, writerfixtures::SunRows32(width, kHeight, rgba, type, false));
}

// --- The seeds ---

struct Seed {
    std::string name;       // e.g. "PNG RGB, interlaced"
    std::string extension;  // of the files written from it
    Bytes bytes;
    std::string named;  // binary PNM: the format name it is also read by (content
                        // detection gives FreeImage's PBM code for every PNM file)
    bool twoPages = false;
};

// Every seed; a seed that cannot be written is a failure of the test that asks.
inline std::vector<Seed> MakeSeeds(const ImageTempDir& dir) {
    // FreeImage's TIFF writer has libtiff print a line on stderr for each EXIF tag it does
    // not know: not the test's output.
    std::fflush(stderr);
    const int err = dup(2), null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, 2);
    struct Restore {
        int err, null;
        ~Restore() {
            if (err >= 0) dup2(err, 2);
            if (err >= 0) close(err);
            if (null >= 0) close(null);
        }
    } restore{err, null};
    std::vector<Seed> seeds;
    auto add = [&](const std::string& name, const std::string& extension, Bytes bytes, const std::string& named = "",
                   bool twoPages = false) {
        if (bytes.size() < 16) {
            ADD_FAILURE() << "seed " << name << " not written";
            return;
        }
        seeds.push_back({name, extension, std::move(bytes), named, twoPages});
    };
    auto picture = [](FREE_IMAGE_TYPE type, int bpp, bool colour = false) { return Picture(type, bpp, colour); };
    // BMP
    add("BMP 8-bit palette", "bmp", Saved(dir, picture(FIT_BITMAP, 8, true), FIF_BMP));
    const Bytes bmp24 = Saved(dir, picture(FIT_BITMAP, 24), FIF_BMP);
    add("BMP 24-bit", "bmp", bmp24);
    add("BMP 32-bit", "bmp", Saved(dir, picture(FIT_BITMAP, 32), FIF_BMP));
    add("BMP RLE8", "bmp", Rle8Bmp());
    add("BMP 24-bit top-down", "bmp", TopDown(bmp24));
    add("BMP OS/2 core header, 8-bit", "bmp", Os2Bmp());
    // PNM, text and binary
    add("PNM P1", "pbm", Saved(dir, picture(FIT_BITMAP, 1), FIF_PBM, PNM_SAVE_ASCII));
    add("PNM P2", "pgm", Saved(dir, picture(FIT_BITMAP, 8), FIF_PGM, PNM_SAVE_ASCII));
    add("PNM P3", "ppm", Saved(dir, picture(FIT_BITMAP, 24), FIF_PPM, PNM_SAVE_ASCII));
    add("PNM P4", "pbm", Saved(dir, picture(FIT_BITMAP, 1), FIF_PBMRAW), "pbm");
    add("PNM P5", "pgm", Saved(dir, picture(FIT_BITMAP, 8), FIF_PGMRAW), "pgm");
    add("PNM P6", "ppm", Saved(dir, picture(FIT_BITMAP, 24), FIF_PPMRAW), "ppm");
    add("PNM P5 16-bit", "pgm", Saved(dir, picture(FIT_UINT16, 16), FIF_PGMRAW), "pgm");
    add("PNM P6 16-bit", "ppm", Saved(dir, picture(FIT_RGB16, 48), FIF_PPMRAW), "ppm");
    // PCX
    add("PCX 8-bit, palette at the end", "pcx", Pcx(1));
    add("PCX 24-bit, 3 planes", "pcx", Pcx(3));
    // PNG
    FIBITMAP* rgb = picture(FIT_BITMAP, 24);
    if (rgb != nullptr) AddComment(rgb, "KRT seed");
    add("PNG grey", "png", Saved(dir, picture(FIT_BITMAP, 8), FIF_PNG));
    add("PNG RGB", "png", Saved(dir, rgb, FIF_PNG));
    add("PNG palette", "png", Saved(dir, picture(FIT_BITMAP, 8, true), FIF_PNG));
    add("PNG RGB, interlaced", "png", Saved(dir, picture(FIT_BITMAP, 24), FIF_PNG, PNG_INTERLACED));
    add("PNG RGBA, stored in several IDAT chunks", "png",
        Saved(dir, picture(FIT_BITMAP, 32), FIF_PNG, PNG_Z_NO_COMPRESSION));
    add("PNG grey 16-bit", "png", Saved(dir, picture(FIT_UINT16, 16), FIF_PNG));
    add("PNG RGB 16-bit", "png", Saved(dir, picture(FIT_RGB16, 48), FIF_PNG));
    // JPEG
    FIBITMAP* commented = picture(FIT_BITMAP, 24);
    if (commented != nullptr) AddComment(commented, "KRT seed");
    const Bytes baseline = Saved(dir, commented, FIF_JPEG, JPEG_QUALITYGOOD);
    add("JPEG baseline grey", "jpg", Saved(dir, picture(FIT_BITMAP, 8), FIF_JPEG, JPEG_QUALITYGOOD));
    add("JPEG baseline colour 4:2:0", "jpg", baseline);
    add("JPEG baseline colour 4:4:4", "jpg", Saved(dir, picture(FIT_BITMAP, 24), FIF_JPEG, JPEG_SUBSAMPLING_444));
    add("JPEG extended sequential colour", "jpg", ExtendedSequential(baseline));
    add("JPEG progressive grey", "jpg", Saved(dir, picture(FIT_BITMAP, 8), FIF_JPEG, JPEG_PROGRESSIVE));
    add("JPEG progressive colour", "jpg", Saved(dir, picture(FIT_BITMAP, 24), FIF_JPEG, JPEG_PROGRESSIVE));
    add("JPEG with a JFXX thumbnail", "jpg", Saved(dir, WithThumbnail(picture(FIT_BITMAP, 24)), FIF_JPEG));
    // TIFF
    add("TIFF uncompressed strips", "tif", Saved(dir, picture(FIT_BITMAP, 24), FIF_TIFF, TIFF_NONE));
    add("TIFF grey, uncompressed strips", "tif", Saved(dir, picture(FIT_BITMAP, 8), FIF_TIFF, TIFF_NONE));
    add("TIFF deflate", "tif", Saved(dir, picture(FIT_BITMAP, 24), FIF_TIFF, TIFF_ADOBE_DEFLATE));
    add("TIFF LZW", "tif", Saved(dir, picture(FIT_BITMAP, 24), FIF_TIFF, TIFF_LZW));
    add("TIFF PackBits", "tif", Saved(dir, picture(FIT_BITMAP, 24), FIF_TIFF, TIFF_PACKBITS));
    add("TIFF JPEG strips", "tif", Saved(dir, picture(FIT_BITMAP, 24), FIF_TIFF, TIFF_JPEG));
    add("TIFF tiled", "tif", TiledTiff());
    add("TIFF with a SubIFD thumbnail", "tif", Saved(dir, WithThumbnail(picture(FIT_BITMAP, 24)), FIF_TIFF, TIFF_LZW));
    add("TIFF two pages", "tif",
        SavedPages(dir, FIF_TIFF, {Picture(FIT_BITMAP, 24), Picture(FIT_BITMAP, 24, false, 2)}, TIFF_LZW), "", true);
    // GIF
    add("GIF one frame", "gif", Saved(dir, picture(FIT_BITMAP, 8, true), FIF_GIF));
    add("GIF two frames", "gif",
        SavedPages(dir, FIF_GIF, {Picture(FIT_BITMAP, 8, true), Picture(FIT_BITMAP, 8, true, 2)}), "", true);
    add("GIF interlaced", "gif", InterlacedGif(dir));
    add("GIF interlaced, 3 rows", "gif", ShortInterlacedGif());
    // JPEG 2000, EXR, PSD, Sun raster
    add("J2K codestream", "j2k", Saved(dir, picture(FIT_BITMAP, 24), FIF_J2K));
    add("JP2 colour", "jp2", Saved(dir, picture(FIT_BITMAP, 24), FIF_JP2));
    add("JP2 grey", "jp2", Saved(dir, picture(FIT_BITMAP, 8), FIF_JP2));
    add("EXR float, uncompressed", "exr", Saved(dir, picture(FIT_RGBF, 96), FIF_EXR, EXR_FLOAT | EXR_NONE));
    add("EXR half, zip", "exr", Saved(dir, picture(FIT_RGBF, 96), FIF_EXR, EXR_ZIP));
    {
        // Multi-part: scan lines of 4 x 2 halves, then tiles of them, then deep lines.
        const Bytes line = {0, 0, 0x00, 0x34, 0x00, 0x38, 0x00, 0x3C}, deep = codedfixtures::ExrDeepLine(3);
        add("EXR multi-part, scan lines, tiles, deep", "exr",
            codedfixtures::ExrParts({{"scanlineimage", 4, 2, {line, line}},
                                     {"tiledimage", 4, 2, {line, line}, 2, 2},
                                     {"deepscanline", 3, 2, {deep, deep}}}));
        add("EXR multi-part, tiles first", "exr",
            codedfixtures::ExrParts({{"tiledimage", 4, 2, {line, line}, 2, 2}, {"scanlineimage", 4, 2, {line, line}}}));
    }
    add("PSD RGB, raw", "psd", Psd(false));
    add("PSD RGB, run-length", "psd", Psd(true));
    add("RAS 8-bit colour map", "ras", SunRaster(8, false));
    add("RAS 24-bit", "ras", SunRaster(24, false));
    add("RAS 8-bit run-length", "ras", SunRaster(8, true));
    // The other four types the decoder reads: old (0), RGB order (3), TIFF and IFF (4, 5).
    add("RAS 8-bit colour map, type 0", "ras", RasTyped(SunRaster(8, false), 0));
    add("RAS 24-bit, type 3", "ras", RasTyped(SunRaster(24, false), 3));
    add("RAS 24-bit, type 4", "ras", RasTyped(SunRaster(24, false), 4));
    add("RAS 8-bit colour map, type 5", "ras", RasTyped(SunRaster(8, false), 5));
    // 32 bits of odd width, rows without fill (FreeImage is shown them as 8-bit rows).
    add("RAS 32-bit odd width", "ras", OddSunRaster32(1));
    add("RAS 32-bit odd width, run-length", "ras", OddSunRaster32(2));
    // Layouts whose bitmap depends on the road (CMYK TIFF) or on what the headers name beyond
    // the samples (LogLuv, a JP2 palette).
    add("TIFF CMYK, two pages", "tif",
        SavedPages(dir, FIF_TIFF, {Picture(FIT_BITMAP, 32), Picture(FIT_BITMAP, 32, false, 2)}, TIFF_CMYK | TIFF_LZW),
        "", true);
    add("TIFF LogLuv declared 8-bit", "tif", layoutfixtures::LogLuv24Tiff(kWidth, kHeight, 8, 1));
    add("JP2 palette of 16-bit entries", "jp2",
        layoutfixtures::Jp2Palette(Saved(dir, picture(FIT_BITMAP, 8), FIF_J2K), kWidth, kHeight, 3, 16));
    // Forms FreeImage alone misreads (or reads with a warning), read here from the host's own
    // walk: 1 bit without a map; stored 8-bit lines of one plane; an indexed PSD.
    add("RAS 1-bit", "ras", OneBitSunRaster(false));
    add("RAS 1-bit, run-length", "ras", OneBitSunRaster(true));
    add("PCX 8-bit stored", "pcx", Pcx(1, kHeight, false));
    add("PSD indexed", "psd", IndexedPsd());
    return seeds;
}

// Seeds of forms FreeImage alone refuses or misreads (the field-aware fuzz test takes only
// seeds FreeImage reads right): those the host shows it otherwise (a Sun raster's full colour
// map, PCX of one row, an 8-bit PCX without a palette, which FreeImage may take from the
// data), and those the walk refuses (RLE8 runs across their rows' ends, PCX of 2 or 3 1-bit
// planes, an indexed PSD of 16 bits).
inline std::vector<Seed> ShownFormSeeds() {
    return {{"RAS 8-bit full colour map", "ras", SunRaster(8, false, 256), "", false},
            {"RAS 8-bit full colour map, run-length", "ras", SunRaster(8, true, 256), "", false},
            {"PCX 8-bit, one row", "pcx", Pcx(1, 1), "", false},
            {"PCX 24-bit, one row", "pcx", Pcx(3, 1), "", false},
            {"PCX 8-bit without a palette", "pcx", Pcx(1, kHeight, true, false), "", false},
            {"PCX 8-bit stored, without a palette, 3 rows", "pcx", Pcx(1, 3, false, false), "", false},
            {"PCX 1-bit, 3 planes", "pcx", PcxOfPlanes(3), "", false},
            {"PCX 1-bit, 2 planes", "pcx", PcxOfPlanes(2), "", false},
            {"BMP RLE8 runs across the rows' ends", "bmp", Rle8BmpReadOn(), "", false},
            {"PSD indexed 16-bit", "psd", IndexedPsd(16), "", false}};
}

}  // namespace imageseeds
