// Coded files for the image-file tests: TIFF files built byte by byte (pages of tags and
// strips or tiles, their directories chained as a writer lays them out), OpenEXR files of
// one channel (their half samples, zlib streams; of one part or several), and an
// arithmetic-coded JPEG.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "ImageFiles/ImageFileTestSupport.h"

namespace codedfixtures {

using Bytes = std::vector<unsigned char>;

// One tag of a TIFF directory: shorts (type 3), longs (4) or another type's raw values.
struct Tag {
    unsigned tag, type;
    std::vector<std::uint32_t> values;
};

// One page of a little-endian TIFF: its tags (but the offsets and byte counts), and its
// strips or tiles. counts: the byte counts written, one for each piece (by default their
// lengths; none when `noCounts`).
struct Page {
    std::vector<Tag> tags;
    std::vector<Bytes> pieces;
    bool tiled = false;
    bool noCounts = false;
    std::vector<std::uint32_t> counts;
};

// A JPEG stream with its frame header's size set to width x height.
inline Bytes JpegSized(Bytes jpeg, unsigned width, unsigned height) {
    for (std::size_t at = 2; at + 9 <= jpeg.size();) {
        const int m = jpeg[at + 1];
        if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
            Put16(jpeg, at + 5, height, true);
            Put16(jpeg, at + 7, width, true);
            return jpeg;
        }
        at += 2 + (std::size_t(jpeg[at + 2]) << 8 | jpeg[at + 3]);
    }
    return jpeg;
}

// The pages' data first, then their directories, each followed by the values that do not
// fit its entries; the directories chained in page order (the last one's next 0, or
// `loopTo` when given: the directory of that page, counted from 0).
inline Bytes Tiff(const std::vector<Page>& pages, int loopTo = -1) {
    Bytes b = {'I', 'I', 42, 0, 0, 0, 0, 0};
    std::vector<std::vector<Tag>> dirs;
    for (const Page& p : pages) {
        std::vector<Tag> tags = p.tags;
        Tag offsets{p.tiled ? 324u : 273u, 4, {}}, counts{p.tiled ? 325u : 279u, 4, {}};
        for (std::size_t k = 0; k < p.pieces.size(); ++k) {
            offsets.values.push_back(std::uint32_t(b.size()));
            counts.values.push_back(k < p.counts.size() ? p.counts[k] : std::uint32_t(p.pieces[k].size()));
            b.insert(b.end(), p.pieces[k].begin(), p.pieces[k].end());
            if (b.size() % 2) b.push_back(0);
        }
        tags.push_back(offsets);
        if (!p.noCounts) tags.push_back(counts);
        std::sort(tags.begin(), tags.end(), [](const Tag& x, const Tag& y) { return x.tag < y.tag; });
        dirs.push_back(tags);
    }
    std::vector<std::size_t> starts, nexts;
    for (const std::vector<Tag>& tags : dirs) {
        const std::size_t at = b.size();
        starts.push_back(at);
        b.resize(at + 2 + 12 * tags.size() + 4, 0);
        Put16(b, at, unsigned(tags.size()));
        for (std::size_t k = 0; k < tags.size(); ++k) {
            const Tag& t = tags[k];
            const std::size_t e = at + 2 + 12 * k;
            const std::size_t size = t.type == 3 ? 2 : 4;
            Put16(b, e, t.tag);
            Put16(b, e + 2, t.type);
            Put32(b, e + 4, std::uint32_t(t.type == 5 ? t.values.size() / 2 : t.values.size()));
            Bytes values(t.values.size() * size, 0);
            for (std::size_t i = 0; i < t.values.size(); ++i)
                size == 2 ? Put16(values, 2 * i, t.values[i]) : Put32(values, 4 * i, t.values[i]);
            if (values.size() <= 4) {
                std::copy(values.begin(), values.end(), b.begin() + std::ptrdiff_t(e + 8));
            } else {
                Put32(b, e + 8, std::uint32_t(b.size()));
                b.insert(b.end(), values.begin(), values.end());
            }
        }
        nexts.push_back(at + 2 + 12 * tags.size());
        if (b.size() % 2) b.push_back(0);
    }
    Put32(b, 4, std::uint32_t(starts[0]));
    for (std::size_t k = 0; k + 1 < starts.size(); ++k) Put32(b, nexts[k], std::uint32_t(starts[k + 1]));
    if (loopTo >= 0) Put32(b, nexts.back(), std::uint32_t(starts[std::size_t(loopTo)]));
    return b;
}

// The tags of an 8-bit image of `samples` samples under `photometric` and `compression`.
inline std::vector<Tag> Image8(unsigned width, unsigned height, unsigned samples = 1, unsigned photometric = 1,
                               unsigned compression = 1) {
    return {{256, 4, {width}},       {257, 4, {height}},      {258, 3, std::vector<std::uint32_t>(samples, 8)},
            {259, 3, {compression}}, {262, 3, {photometric}}, {277, 3, {samples}}};
}

// A constant 4096 x 4096 grey JPEG (value 77), arithmetic-coded: 128 bytes, as cjpeg
// -arithmetic -grayscale writes it (JFIF, tables, SOF9, DAC, one scan).
inline const Bytes kArithmeticGrey = {
    0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,
    0x00, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x08, 0x06, 0x06, 0x07, 0x06, 0x05, 0x08, 0x07, 0x07, 0x07, 0x09, 0x09, 0x08,
    0x0a, 0x0c, 0x14, 0x0d, 0x0c, 0x0b, 0x0b, 0x0c, 0x19, 0x12, 0x13, 0x0f, 0x14, 0x1d, 0x1a, 0x1f, 0x1e, 0x1d, 0x1a,
    0x1c, 0x1c, 0x20, 0x24, 0x2e, 0x27, 0x20, 0x22, 0x2c, 0x23, 0x1c, 0x1c, 0x28, 0x37, 0x29, 0x2c, 0x30, 0x31, 0x34,
    0x34, 0x34, 0x1f, 0x27, 0x39, 0x3d, 0x38, 0x32, 0x3c, 0x2e, 0x33, 0x34, 0x32, 0xff, 0xc9, 0x00, 0x0b, 0x08, 0x10,
    0x00, 0x10, 0x00, 0x01, 0x01, 0x11, 0x00, 0xff, 0xcc, 0x00, 0x06, 0x00, 0x10, 0x10, 0x05, 0xff, 0xda, 0x00, 0x08,
    0x01, 0x01, 0x00, 0x00, 0x3f, 0x00, 0xff, 0x00, 0x9f, 0x77, 0x84, 0x28, 0xff, 0xd9};

// Pieces of an OpenEXR header: a little-endian int32 appended, an attribute (name, type,
// size, value) appended, int32s as bytes.
inline void ExrInt32(Bytes& b, std::uint32_t v) {
    b.insert(b.end(), 4, 0);
    Put32(b, b.size() - 4, v);
}
inline void ExrAttribute(Bytes& b, const std::string& name, const std::string& type, const Bytes& value) {
    b.insert(b.end(), name.begin(), name.end());
    b.push_back(0);
    b.insert(b.end(), type.begin(), type.end());
    b.push_back(0);
    ExrInt32(b, std::uint32_t(value.size()));
    b.insert(b.end(), value.begin(), value.end());
}
inline Bytes ExrInts(std::initializer_list<std::uint32_t> v) {
    Bytes out(4 * v.size(), 0);
    std::size_t k = 0;
    for (std::uint32_t x : v) Put32(out, 4 * k++, x);
    return out;
}

// An OpenEXR file of width x height half samples of one channel "Y" under `compression`,
// its chunks' data given: blocks of scan lines from the top, or (tileWidth > 0) tiles of
// one level, row by row.
inline Bytes Exr(unsigned width, unsigned height, int compression, const std::vector<Bytes>& chunks,
                 unsigned tileWidth = 0, unsigned tileHeight = 0) {
    Bytes b;
    const auto int32 = [&](std::uint32_t v) { ExrInt32(b, v); };
    const auto attribute = [&](const std::string& name, const std::string& type, const Bytes& value) {
        ExrAttribute(b, name, type, value);
    };
    const auto ints = ExrInts;
    int32(20000630);
    int32(tileWidth > 0 ? 0x202 : 2);
    Bytes channels = {'Y', 0};
    const Bytes half = ints({1, 0, 1, 1});  // half, linear 0 (and reserved), sampling 1 1
    channels.insert(channels.end(), half.begin(), half.end());
    channels.push_back(0);
    attribute("channels", "chlist", channels);
    attribute("compression", "compression", {BYTE(compression)});
    const Bytes window = ints({0, 0, width - 1, height - 1});
    attribute("dataWindow", "box2i", window);
    attribute("displayWindow", "box2i", window);
    attribute("lineOrder", "lineOrder", {0});
    attribute("pixelAspectRatio", "float", ints({0x3F800000}));
    attribute("screenWindowCenter", "v2f", ints({0, 0}));
    attribute("screenWindowWidth", "float", ints({0x3F800000}));
    if (tileWidth > 0) {
        Bytes tiles = ints({tileWidth, tileHeight});
        tiles.push_back(0);  // one level, rounded down
        attribute("tiles", "tiledesc", tiles);
    }
    b.push_back(0);
    const unsigned lines = compression == 3 ? 16 : compression == 0 || compression == 1 || compression == 2 ? 1 : 32;
    const unsigned across = tileWidth > 0 ? (width + tileWidth - 1) / tileWidth : 1;
    std::size_t at = b.size() + 8 * chunks.size();
    for (const Bytes& c : chunks) {
        int32(std::uint32_t(at));
        int32(0);
        at += (tileWidth > 0 ? 20 : 8) + c.size();
    }
    for (std::size_t k = 0; k < chunks.size(); ++k) {
        if (tileWidth > 0) {
            for (std::uint32_t v : {std::uint32_t(k % across), std::uint32_t(k / across), 0u, 0u}) int32(v);
        } else {
            int32(std::uint32_t(k * lines));
        }
        int32(std::uint32_t(chunks[k].size()));
        b.insert(b.end(), chunks[k].begin(), chunks[k].end());
    }
    return b;
}

// A part of a multi-part OpenEXR file (ExrParts): width x height half samples of one channel
// "Y", stored, of `type` ("scanlineimage", "tiledimage", "deepscanline", "deeptile"), its
// chunks' data given (after each chunk's part number and place, its data's length for
// images; deep chunks as they are: their sizes, offset table and samples), a line a chunk
// or tiles of one level row by row.
struct ExrPart {
    std::string type;
    unsigned width = 0, height = 0;
    std::vector<Bytes> chunks;
    unsigned tileWidth = 0, tileHeight = 0;
};

// A multi-part OpenEXR file as OpenEXR's writer lays it out: the magic number, the version
// with the multi-part flag (and the deep one where a part is deep), each part's header (its
// name "p<k>", type and chunk count besides the attributes of a part of one file; the display
// window the largest part's, which every part shares), the empty header, each part's offset
// table, then the chunks, part after part, each led by its part's number.
inline Bytes ExrParts(const std::vector<ExrPart>& parts) {
    Bytes b;
    const auto int32 = [&](std::uint32_t v) { ExrInt32(b, v); };
    const auto attribute = [&](const std::string& name, const std::string& type, const Bytes& value) {
        ExrAttribute(b, name, type, value);
    };
    const auto ints = ExrInts;
    unsigned wide = 0, tall = 0;
    bool deep = false;
    for (const ExrPart& p : parts) {
        wide = std::max(wide, p.width);
        tall = std::max(tall, p.height);
        deep = deep || p.type.rfind("deep", 0) == 0;
    }
    int32(20000630);
    int32(deep ? 0x1802 : 0x1002);
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const ExrPart& p = parts[k];
        Bytes channels = {'Y', 0};
        const Bytes half = ints({1, 0, 1, 1});
        channels.insert(channels.end(), half.begin(), half.end());
        channels.push_back(0);
        attribute("channels", "chlist", channels);
        attribute("chunkCount", "int", ints({std::uint32_t(p.chunks.size())}));
        attribute("compression", "compression", {0});
        attribute("dataWindow", "box2i", ints({0, 0, p.width - 1, p.height - 1}));
        attribute("displayWindow", "box2i", ints({0, 0, wide - 1, tall - 1}));
        attribute("lineOrder", "lineOrder", {0});
        const std::string name = "p" + std::to_string(k);
        attribute("name", "string", Bytes(name.begin(), name.end()));
        attribute("pixelAspectRatio", "float", ints({0x3F800000}));
        attribute("screenWindowCenter", "v2f", ints({0, 0}));
        attribute("screenWindowWidth", "float", ints({0x3F800000}));
        if (p.tileWidth > 0) {
            Bytes tiles = ints({p.tileWidth, p.tileHeight});
            tiles.push_back(0);  // one level, rounded down
            attribute("tiles", "tiledesc", tiles);
        }
        attribute("type", "string", Bytes(p.type.begin(), p.type.end()));
        if (p.type.rfind("deep", 0) == 0) attribute("version", "int", ints({1}));
        b.push_back(0);
    }
    b.push_back(0);
    std::size_t tables = 0;
    for (const ExrPart& p : parts) tables += 8 * p.chunks.size();
    std::size_t at = b.size() + tables;
    for (const ExrPart& p : parts) {
        const bool isDeep = p.type.rfind("deep", 0) == 0;
        for (const Bytes& c : p.chunks) {
            int32(std::uint32_t(at));
            int32(0);
            at += 4 + (p.tileWidth > 0 ? 16 : 4) + (isDeep ? 0 : 4) + c.size();
        }
    }
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const ExrPart& p = parts[k];
        const unsigned across = p.tileWidth > 0 ? (p.width + p.tileWidth - 1) / p.tileWidth : 1;
        for (std::size_t i = 0; i < p.chunks.size(); ++i) {
            int32(std::uint32_t(k));
            if (p.tileWidth > 0) {
                for (std::uint32_t v : {std::uint32_t(i % across), std::uint32_t(i / across), 0u, 0u}) int32(v);
            } else {
                int32(std::uint32_t(i));
            }
            if (p.type.rfind("deep", 0) != 0) int32(std::uint32_t(p.chunks[i].size()));
            b.insert(b.end(), p.chunks[i].begin(), p.chunks[i].end());
        }
    }
    return b;
}

// A stored deep line of `width` pixels of one half sample each (1.0), as a deep part's chunk
// holds it after its part number and line: the sizes of its offset table, of its samples
// packed and unpacked, the table (the samples up to each pixel), the samples.
inline Bytes ExrDeepLine(unsigned width) {
    Bytes b;
    for (std::uint64_t v : {4ull * width, 2ull * width, 2ull * width})
        for (int k = 0; k < 8; ++k) b.push_back(BYTE(v >> (8 * k)));
    for (std::uint32_t n = 1; n <= width; ++n)
        for (int k = 0; k < 4; ++k) b.push_back(BYTE(n >> (8 * k)));
    for (unsigned n = 0; n < width; ++n) b.insert(b.end(), {0x00, 0x3C});
    return b;
}

// The half of v, for the quarters 0 to 1.
inline unsigned QuarterHalf(double v) {
    return v == 0 ? 0 : v == 0.25 ? 0x3400 : v == 0.5 ? 0x3800 : v == 0.75 ? 0x3A00 : 0x3C00;
}

// A zlib stream of raw, at zlib's best compression.
inline Bytes Zlib(const Bytes& raw) {
    uLongf n = compressBound(uLong(raw.size()));
    Bytes out(n);
    compress2(out.data(), &n, raw.data(), uLong(raw.size()), 9);
    out.resize(n);
    return out;
}

// A block's bytes as OpenEXR's run-length and ZIP coders prepare them before coding: the
// even bytes then the odd ones, each byte then replaced by its difference from the one
// before, plus 128 (modulo 256).
inline Bytes ExrPredicted(const Bytes& raw) {
    Bytes t;
    for (std::size_t i = 0; i < raw.size(); i += 2) t.push_back(raw[i]);
    for (std::size_t i = 1; i < raw.size(); i += 2) t.push_back(raw[i]);
    for (std::size_t i = t.size(); i-- > 1;) t[i] = BYTE(t[i] - t[i - 1] + 128);
    return t;
}

}  // namespace codedfixtures
