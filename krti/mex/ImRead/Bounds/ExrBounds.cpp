// OpenEXR (single part): the magic number and version, then attributes (name, type,
// size, value) up to an empty name, then the table of chunk offsets, one 8-byte entry
// a chunk: a block of scan lines (1, 16, 32 or 256 by compression) or a tile, each led by
// its place and its data's length. The data window gives the size and the channel list
// the samples (half 2 bytes, float and uint 4, each channel sampled every x and y
// pixels). The table and every chunk must lie within the file. The scan-line codings with
// a simple bound have it: none 1, RLE 128 from 2, ZIP 1032 (deflate), PXR24 1376 (deflate
// of floats cut to 3 bytes), B44 32 from 3 (a flat 4 x 4 block of halves); PIZ, DWA and
// tiled files have none here.
#include <cstring>
#include <string>
#include <vector>

#include "mex/ImRead/Bounds/FormatBounds.h"

namespace imagebounds {

namespace {

double ExrLinesPerBlock(int compression) {
    switch (compression) {
        case 0: case 1: case 2: return 1;   // none, RLE, ZIPS
        case 3: case 5: return 16;          // ZIP, PXR24
        case 4: case 6: case 7: case 8: return 32;  // PIZ, B44, B44A, DWAA
        case 9: return 256;                 // DWAB
        default: return 0;
    }
}

// Most bytes one coded byte of a scan-line chunk decodes to; 0 for no bound.
double ExrRatio(int compression) {
    switch (compression) {
        case 0: return 1;
        case 1: return 64;
        case 2: case 3: return kDeflateRatio;
        case 5: return kDeflateRatio * 4 / 3;
        case 6: case 7: return 32.0 / 3;
        default: return 0;
    }
}

struct ExrHeader {
    bool valid = false;
    bool tiled = false;
    double width = 0, height = 0;
    int channels = 0;
    int compression = -1;
    std::vector<int> sampleBytes, xSampling, ySampling;  // each channel's
    double chunks = 0;        // of the first level: entries of the offset table
    std::uint64_t table = 0;  // where the offset table starts
};

ExrHeader ReadExrHeader(const FileView& file) {
    ExrHeader x;
    std::uint64_t magic, version;
    if (!file.Uint(0, 4, false, magic) || magic != 0x01312F76 || !file.Uint(4, 4, false, version) ||
        (version & 0x1800) != 0)  // multi-part and deep files: not walked
        return x;
    bool window = false;
    const bool tiled = (version & 0x200) != 0;
    std::int32_t box[4] = {0, 0, 0, 0};
    std::uint32_t tile[2] = {0, 0};
    int compression = -1, channels = 0;
    std::uint64_t at = 8;
    for (int attribute = 0;; ++attribute) {
        std::string name, type;
        for (std::string* text : {&name, &type}) {
            for (int c; (c = file.Byte(at++)) != 0;) {
                if (c < 0 || text->size() > 255) return x;
                text->push_back(char(c));
            }
            if (text == &name && name.empty()) break;
        }
        if (name.empty()) break;
        std::uint64_t size;
        if (attribute > 10000 || !file.Uint(at, 4, false, size) || size > file.Size() - at - 4) return x;
        at += 4;
        if (name == "dataWindow" && type == "box2i" && size == 16) {
            window = file.Read(at, box, 16);
        } else if (name == "compression" && size == 1) {
            compression = file.Byte(at);
        } else if (name == "tiles" && type == "tiledesc" && size >= 8) {
            file.Read(at, tile, 8);
        } else if (name == "channels" && type == "chlist") {
            // Names (zero-ended) each followed by 16 bytes (pixel type, linear, reserved,
            // x and y sampling), up to an empty name.
            for (std::uint64_t c = at; c < at + size && file.Byte(c) > 0; ++channels) {
                while (file.Byte(c) > 0) ++c;
                std::uint64_t type = 0, xs = 0, ys = 0;
                file.Uint(c + 1, 4, false, type);
                file.Uint(c + 9, 4, false, xs);
                file.Uint(c + 13, 4, false, ys);
                x.sampleBytes.push_back(type == 1 ? 2 : 4);
                x.xSampling.push_back(int(std::min<std::uint64_t>(std::max<std::uint64_t>(xs, 1), 1u << 30)));
                x.ySampling.push_back(int(std::min<std::uint64_t>(std::max<std::uint64_t>(ys, 1), 1u << 30)));
                c += 17;
            }
        }
        at += size;
    }
    x.width = double(box[2]) - double(box[0]) + 1;
    x.height = double(box[3]) - double(box[1]) + 1;
    x.channels = channels;
    x.compression = compression;
    x.tiled = tiled;
    x.table = at;
    x.valid = window && x.width > 0 && x.height > 0 && channels > 0;
    if (tiled) {
        if (tile[0] > 0 && tile[1] > 0) x.chunks = std::ceil(x.width / tile[0]) * std::ceil(x.height / tile[1]);
    } else if (ExrLinesPerBlock(compression) > 0) {
        x.chunks = std::ceil(x.height / ExrLinesPerBlock(compression));
    }
    return x;
}

}  // namespace

// The chunks the offset table points to: whether they all lie within the file, and the
// bytes of data they hold.
bool ExrChunksWhole(const FileView& file, const ExrHeader& x, double& held) {
    held = 0;
    if (x.chunks * 8 > BytesFrom(file, x.table)) return false;
    const std::uint64_t head = x.tiled ? 16 : 4;
    for (std::uint64_t i = 0; double(i) < x.chunks; ++i) {
        std::uint64_t offset, length;
        if (!file.Uint(x.table + 8 * i, 8, false, offset)) return false;
        if (!file.Uint(offset + head, 4, false, length) || length > file.Size() - offset - head - 4) return false;
        held += double(length);
    }
    return true;
}

PageExtent ExrExtent(const FileView& file, int page) {
    PageExtent e;
    const ExrHeader x = ReadExrHeader(file);
    if (page != 1 || !x.valid) return e;
    e.Declare(x.width, x.height, x.channels >= 4 ? 128 : x.channels == 3 ? 96 : 32);
    double held = 0;
    e.cut = !ExrChunksWhole(file, x, held);
    // The samples of every channel (whole sampled rows and columns only: never more than
    // the chunks must give).
    for (std::size_t c = 0; c < x.sampleBytes.size(); ++c)
        e.dataNeeds += std::floor(x.width / x.xSampling[c]) * std::floor(x.height / x.ySampling[c]) * x.sampleBytes[c];
    const double ratio = ExrRatio(x.compression);
    if (!x.tiled && ratio > 0) e.dataGives = ratio * held;
    return e;
}

bool ExrDataCut(const FileView& file, int page) {
    const ExrHeader x = ReadExrHeader(file);
    double held;
    return page == 1 && x.valid && !ExrChunksWhole(file, x, held);
}

}  // namespace imagebounds
