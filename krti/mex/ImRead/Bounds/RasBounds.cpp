// Sun raster: a 32-byte big-endian header (width, height, depth, data length, type, colour
// map type and length), the colour map, then the rows, each padded to 16 bits. Type 2
// codes runs as 0x80, a count n and a byte (n + 1 copies) or 0x80 0 (one 0x80 byte).
#include "mex/ImRead/Bounds/FormatBounds.h"

namespace imagebounds {

namespace {

struct RasHeader {
    bool valid = false;
    bool mapped = false;  // a colour map is given
    double width = 0, height = 0;
    int depth = 0;
    std::uint64_t type = 0, offset = 0;
};

RasHeader ReadRasHeader(const FileView& file) {
    RasHeader h;
    std::uint64_t magic, w, ht, depth, map;
    if (!file.Uint(0, 4, true, magic) || magic != 0x59A66A95 || !file.Uint(4, 4, true, w) ||
        !file.Uint(8, 4, true, ht) || !file.Uint(12, 4, true, depth) || !file.Uint(20, 4, true, h.type) ||
        !file.Uint(28, 4, true, map))
        return h;
    h.width = double(w);
    h.height = double(ht);
    h.depth = int(depth);
    h.offset = 32 + map;
    std::uint64_t mapType = 0;
    h.mapped = file.Uint(24, 4, true, mapType) && mapType != 0 && map > 0;
    h.valid = h.width > 0 && h.height > 0 && (h.depth == 1 || h.depth == 8 || h.depth == 24 || h.depth == 32);
    return h;
}

double RasRowBytes(const RasHeader& h) { return std::ceil(h.width * h.depth / 16.0) * 2.0; }

}  // namespace

PageExtent RasExtent(const FileView& file, int page) {
    PageExtent e;
    const RasHeader h = ReadRasHeader(file);
    if (page != 1 || !h.valid) return e;
    e.Declare(h.width, h.height, h.depth);
    // Colours come from a map only for 8 bits or fewer; the decoder writes a map given to a
    // deeper picture into a bitmap that has none.
    e.broken = h.depth > 8 && h.mapped;
    e.dataNeeds = RasRowBytes(h) * h.height;
    const double bytes = BytesFrom(file, h.offset);
    if (h.type == 2)
        e.dataGives = RasRunLengthMost(bytes);
    else if (h.type <= 3)
        e.dataGives = StoredMost(bytes);
    return e;
}

bool RasDataCut(const FileView& file, int page) {
    const RasHeader h = ReadRasHeader(file);
    if (page != 1 || !h.valid || h.type != 2) return false;
    const double total = RasRowBytes(h) * h.height;
    double out = 0;
    std::uint64_t at = h.offset;
    while (out < total) {
        const int c = file.Byte(at++);
        if (c < 0) return true;
        if (c != 0x80) {
            out += 1;
            continue;
        }
        const int n = file.Byte(at++);
        if (n < 0) return true;
        if (n == 0) {
            out += 1;
        } else {
            if (file.Byte(at++) < 0) return true;
            out += n + 1;
        }
    }
    return false;
}

}  // namespace imagebounds
