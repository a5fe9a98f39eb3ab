// Image files written byte by byte as other writers lay them out: GIFs as pamtogif writes
// them (its LZW codes to the byte), and 32-bit Sun rasters laid out as ImageMagick writes
// them, with the variant FreeImage reads otherwise (a fill byte after each odd-width row).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace writerfixtures {

using Bytes = std::vector<unsigned char>;

// The picture row of each stored row of an interlaced GIF image, in stored order: every
// eighth row from 0, every eighth from 4, every fourth from 2, every second from 1.
inline std::vector<int> GifStoredRows(int height, bool interlace) {
    std::vector<int> rows;
    if (!interlace) {
        for (int y = 0; y < height; ++y) rows.push_back(y);
        return rows;
    }
    const int first[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = first[pass]; y < height; y += step[pass]) rows.push_back(y);
    return rows;
}

// The LZW codes of `indices` as GIF writers make them: a clear code first, codes of code size
// + 1 bits widening as the table fills (to 12; a clear code again when it is full), the end
// code, the bits packed from each byte's least significant.
inline Bytes GifLzw(const Bytes& indices, int codeSize) {
    const int clear = 1 << codeSize, end = clear + 1;
    Bytes out;
    std::uint32_t bits = 0;
    int held = 0, size = codeSize + 1;
    const auto put = [&](int code) {
        bits |= std::uint32_t(code) << held;
        for (held += size; held >= 8; held -= 8, bits >>= 8) out.push_back(static_cast<unsigned char>(bits));
    };
    std::map<std::pair<int, int>, int> table;  // (prefix code, byte) -> code
    int next = end + 1, prefix = -1;
    put(clear);
    for (unsigned char p : indices) {
        if (prefix < 0) {
            prefix = p;
            continue;
        }
        const auto found = table.find({prefix, p});
        if (found != table.end()) {
            prefix = found->second;
            continue;
        }
        put(prefix);
        if (next < 4096) {
            table[{prefix, p}] = next;
            if (next++ == (1 << size) && size < 12) ++size;
        } else {
            put(clear);
            table.clear();
            next = end + 1;
            size = codeSize + 1;
        }
        prefix = p;
    }
    if (prefix >= 0) put(prefix);
    put(end);
    if (held > 0) out.push_back(static_cast<unsigned char>(bits));
    return out;
}

// One image of a GIF: its size, its indices (picture rows from the top), whether it is
// stored interlaced, and how many of its stored pixels the codes hold (all by default).
struct GifImage {
    int width = 0, height = 0;
    Bytes indices;
    bool interlace = false;
    std::size_t coded = std::size_t(-1);
};

// A GIF as pamtogif writes it: "GIF87a" (one image; "GIF89a" for several), a logical screen
// of the largest image's size with a global table of 256 colours (flags 0xF7, background 0,
// no aspect), then each image: its descriptor at (0, 0) with the interlace flag 0x40 when
// stored interlaced, code size 8, the codes of its rows in stored order in sub-blocks of up
// to 255 bytes, the terminator; then the trailer. table: 256 red, green, blue triples.
inline Bytes PamtogifGif(const std::vector<GifImage>& images, const Bytes& table) {
    int w = 0, h = 0;
    for (const GifImage& g : images) {
        w = g.width > w ? g.width : w;
        h = g.height > h ? g.height : h;
    }
    Bytes b = {'G', 'I', 'F', '8', static_cast<unsigned char>(images.size() > 1 ? '9' : '7'), 'a'};
    const auto le16 = [&](int v) {
        b.push_back(static_cast<unsigned char>(v));
        b.push_back(static_cast<unsigned char>(v >> 8));
    };
    le16(w);
    le16(h);
    b.insert(b.end(), {0xF7, 0, 0});
    b.insert(b.end(), table.begin(), table.end());
    for (const GifImage& g : images) {
        b.push_back(0x2C);
        le16(0);
        le16(0);
        le16(g.width);
        le16(g.height);
        b.push_back(g.interlace ? 0x40 : 0);
        b.push_back(8);
        Bytes stored;
        for (int y : GifStoredRows(g.height, g.interlace))
            stored.insert(stored.end(), g.indices.begin() + std::ptrdiff_t(y) * g.width,
                          g.indices.begin() + std::ptrdiff_t(y + 1) * g.width);
        if (g.coded < stored.size()) stored.resize(g.coded);
        const Bytes codes = GifLzw(stored, 8);
        for (std::size_t at = 0; at < codes.size(); at += 255) {
            const std::size_t n = codes.size() - at < 255 ? codes.size() - at : 255;
            b.push_back(static_cast<unsigned char>(n));
            b.insert(b.end(), codes.begin() + std::ptrdiff_t(at), codes.begin() + std::ptrdiff_t(at + n));
        }
        b.push_back(0);
    }
    b.push_back(0x3B);
    return b;
}

// Sun raster run-length coding as its writers make it: a run of 3 to 256 equal bytes as
// 0x80, the count less one and the byte; a 0x80 byte (or two) as 0x80, the count less one
// (and the byte); any other byte as it is.
inline Bytes SunRunLength(const Bytes& data) {
    Bytes coded;
    for (std::size_t i = 0; i < data.size();) {
        std::size_t run = 1;
        while (i + run < data.size() && run < 256 && data[i + run] == data[i]) ++run;
        if (run >= 3 || data[i] == 0x80) {
            coded.insert(coded.end(), {0x80, static_cast<unsigned char>(run - 1)});
            if (run > 1) coded.push_back(data[i]);
        } else {
            coded.insert(coded.end(), data.begin() + std::ptrdiff_t(i), data.begin() + std::ptrdiff_t(i + run));
        }
        i += run;
    }
    return coded;
}

// The rows of a 32-bit Sun raster of the pixels (red, green, blue, alpha; picture rows from
// the top): per pixel alpha, then blue, green, red (the standard type 1), or red, green,
// blue (type 3, which ImageMagick writes), 4 x width bytes a row as the format lays them
// out and ImageMagick writes them, or with the fill byte FreeImage reads after each row of
// odd width.
inline Bytes SunRows32(int width, int height, const Bytes& rgba, int type, bool fill) {
    Bytes rows;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = &rgba[4 * (std::size_t(y) * width + x)];
            if (type == 3)
                rows.insert(rows.end(), {p[3], p[0], p[1], p[2]});
            else
                rows.insert(rows.end(), {p[3], p[2], p[1], p[0]});
        }
        if (fill && width % 2 != 0) rows.push_back(0);
    }
    return rows;
}

// A 32-bit Sun raster without a colour map: the big-endian header (its data length that of
// the data that follow), then the data.
inline Bytes SunRaster32Data(int width, int height, int type, const Bytes& data) {
    Bytes b;
    for (std::uint32_t v : {0x59A66A95u, std::uint32_t(width), std::uint32_t(height), 32u, std::uint32_t(data.size()),
                            std::uint32_t(type), 0u, 0u})
        for (int k = 3; k >= 0; --k) b.push_back(static_cast<unsigned char>(v >> (8 * k)));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}
// The rows as they are (type 1, 3) or run-length coded (type 2).
inline Bytes SunRaster32(int width, int height, int type, const Bytes& rows) {
    return SunRaster32Data(width, height, type, type == 2 ? SunRunLength(rows) : rows);
}

// Samples of a picture (rows from the top, k samples a pixel) in ZORARU's order: H x W x k.
inline std::vector<double> ColumnOrder(const Bytes& samples, int width, int height, int k) {
    std::vector<double> v(samples.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < k; ++c)
                v[(std::size_t(c) * width + x) * height + y] = samples[(std::size_t(y) * width + x) * k + c];
    return v;
}

}  // namespace writerfixtures
