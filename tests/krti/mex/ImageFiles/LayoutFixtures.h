// Files of the layouts whose bitmap FreeImage makes by road or by what their headers name
// beyond their samples, built byte by byte: TIFF pages of one strip (LogLuv among them), JP2
// files of one component through a palette box.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ImageFiles/CodedFixtures.h"

namespace layoutfixtures {

using Bytes = std::vector<unsigned char>;
using codedfixtures::Tag;

// n bytes of a pattern (seed shifts it), every value met.
inline Bytes Pattern(std::size_t n, int seed = 0) {
    Bytes b(n);
    for (std::size_t k = 0; k < n; ++k) b[k] = BYTE(k * 37 + std::size_t(seed) * 11 + (k >> 8) * 5 + 3);
    return b;
}

inline void AppendBE(Bytes& b, std::uint64_t v, int width) {
    for (int k = width - 1; k >= 0; --k) b.push_back(BYTE(v >> (8 * k)));
}

// The tags of a TIFF page of width x height pixels of spp samples of bps bits under
// photometric and compression: SampleFormat where not 1, separate planes, one unassociated
// alpha sample, a colour map of 2^bps entries for a palette.
inline std::vector<Tag> TiffTags(unsigned width, unsigned height, unsigned spp, unsigned bps, unsigned photometric,
                                 unsigned compression = 1, unsigned sampleFormat = 1, bool separate = false,
                                 bool extra = false) {
    std::vector<Tag> t = {{256, 4, {width}},
                          {257, 4, {height}},
                          {258, 3, std::vector<std::uint32_t>(spp, bps)},
                          {259, 3, {compression}},
                          {262, 3, {photometric}},
                          {277, 3, {spp}}};
    if (sampleFormat != 1) t.push_back({339, 3, std::vector<std::uint32_t>(spp, sampleFormat)});
    if (separate) t.push_back({284, 3, {2}});
    if (extra) t.push_back({338, 3, {2}});
    if (photometric == 3) {
        Tag map{320, 3, {}};
        for (unsigned c = 0; c < 3; ++c)
            for (unsigned k = 0; k < (1u << bps); ++k) map.values.push_back((k * (40 + 90 * c)) & 0xFFFF);
        t.push_back(map);
    }
    return t;
}
// One page of those tags and its strips (one a plane when separate).
inline Bytes Tiff(const std::vector<Tag>& tags, const std::vector<Bytes>& strips) {
    codedfixtures::Page page;
    page.tags = tags;
    page.pieces = strips;
    return codedfixtures::Tiff({page});
}

// The 24-bit LogLuv values (luminance and a chroma index, most significant byte first) of n
// pixels.
inline Bytes LogLuv24Data(std::size_t n) {
    Bytes data;
    for (std::size_t k = 0; k < n; ++k) {
        const std::uint32_t v = std::uint32_t((400 + k * 3) % 1024) << 14 | std::uint32_t((5000 + k * 37) % 16000);
        data.insert(data.end(), {BYTE(v >> 16), BYTE(v >> 8), BYTE(v)});
    }
    return data;
}
// LogLuv of 24 bits a pixel (SGILOG24), its tags declaring bps bits of sampleFormat: FreeImage
// asks libtiff for floats whatever they declare.
inline Bytes LogLuv24Tiff(unsigned width, unsigned height, unsigned bps, unsigned sampleFormat) {
    return Tiff(TiffTags(width, height, 3, bps, 32845, 34677, sampleFormat), {LogLuv24Data(std::size_t(width) * height)});
}
// LogLuv of 32 bits a pixel, run-length coded (SGILOG): each row's four byte planes, each one
// run of a value of its own (widths of 2 to 129).
inline Bytes LogLuv32Tiff(unsigned width, unsigned height, unsigned bps, unsigned sampleFormat) {
    Bytes data;
    for (unsigned y = 0; y < height; ++y)
        for (BYTE b : {BYTE(0x40 + y), BYTE(0x10 + 3 * y), BYTE(0x80 + y), BYTE(0x90 - y)})
            data.insert(data.end(), {BYTE(128 + width - 2), b});
    return Tiff(TiffTags(width, height, 3, bps, 32845, 34676, sampleFormat), {data});
}

inline void Box(Bytes& b, const char* type, const Bytes& data) {
    AppendBE(b, 8 + data.size(), 4);
    b.insert(b.end(), type, type + 4);
    b.insert(b.end(), data.begin(), data.end());
}
// A JP2 of a width x height codestream of one 8-bit component through a palette box of 256
// entries of `columns` columns of `depth` bits, mapped by a component mapping box.
inline Bytes Jp2Palette(const Bytes& codestream, unsigned width, unsigned height, unsigned columns, unsigned depth) {
    Bytes ihdr, colr, pclr, cmap, header, b;
    AppendBE(ihdr, height, 4);
    AppendBE(ihdr, width, 4);
    AppendBE(ihdr, 1, 2);
    ihdr.insert(ihdr.end(), {7, 7, 0, 0});
    colr.insert(colr.end(), {1, 0, 0});
    AppendBE(colr, columns >= 3 ? 16 : 17, 4);
    AppendBE(pclr, 256, 2);
    pclr.push_back(BYTE(columns));
    for (unsigned c = 0; c < columns; ++c) pclr.push_back(BYTE(depth - 1));
    for (unsigned e = 0; e < 256; ++e)
        for (unsigned c = 0; c < columns; ++c) AppendBE(pclr, (e * 1009 + c * 333) % (1u << depth), int(depth + 7) / 8);
    for (unsigned c = 0; c < columns; ++c) cmap.insert(cmap.end(), {0, 0, 1, BYTE(c)});
    Box(header, "ihdr", ihdr);
    Box(header, "colr", colr);
    Box(header, "pclr", pclr);
    Box(header, "cmap", cmap);
    Box(b, "jP  ", {'\r', '\n', 0x87, '\n'});
    Box(b, "ftyp", {'j', 'p', '2', ' ', 0, 0, 0, 0, 'j', 'p', '2', ' '});
    Box(b, "jp2h", header);
    Box(b, "jp2c", codestream);
    return b;
}

}  // namespace layoutfixtures
