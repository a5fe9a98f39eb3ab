// Sun raster: a 32-byte big-endian header (width, height, depth, data length, type, colour
// map type and length), the colour map, then the rows, each padded to 16 bits (as the
// decoder reads them: ReadRasHeader). Type 2 codes runs as 0x80, a count n and a byte
// (n + 1 copies) or 0x80 0 (one 0x80 byte), walked before decoding; the other types the
// decoder reads are stored.
#include "mex/ImRead/Bounds/FormatBounds.h"

namespace imagebounds {

namespace {

struct RasHeader {
    bool valid = false;
    bool mapped = false;  // a colour map is given
    bool readAsDeclared = true;  // the decoder's rows hold the picture's (below)
    double width = 0, height = 0;
    int depth = 0;
    std::uint64_t type = 0, offset = 0;
    double rowBytes = 0;  // as the decoder reads a row, its fill byte included
};

// As FreeImage's decoder reads the header: the colour map is skipped for map type 2 only,
// read in whole triples for map type 1, and not at all for map type 0 (whatever length is
// given); a row is read as width bytes of each sample (a byte a pixel, eight pixels a byte
// for 1 bit) counted in 16 bits, and one fill byte more where that count is odd, 32-bit
// rows too. Types 0, 1, 3, 4 and 5 are stored, 2 run length; others it refuses.
RasHeader ReadRasHeader(const FileView& file) {
    RasHeader h;
    std::uint64_t magic, w, ht, depth, map, mapType = 0;
    if (!file.Uint(0, 4, true, magic) || magic != 0x59A66A95 || !file.Uint(4, 4, true, w) ||
        !file.Uint(8, 4, true, ht) || !file.Uint(12, 4, true, depth) || !file.Uint(20, 4, true, h.type) ||
        !file.Uint(24, 4, true, mapType) || !file.Uint(28, 4, true, map))
        return h;
    h.width = double(w);
    h.height = double(ht);
    h.depth = int(depth);
    h.offset = 32 + (mapType == 2 ? map : mapType == 1 ? map / 3 * 3 : 0);
    h.mapped = mapType != 0 && map > 0;
    h.valid = h.width > 0 && h.height > 0 && (h.depth == 1 || h.depth == 8 || h.depth == 24 || h.depth == 32);
    const double line = h.depth == 1 ? std::ceil(h.width / 8) : h.width;
    const double counted = double(std::uint64_t(line) & 0xFFFF);
    const double fill = std::fmod(counted, 2);
    if (h.depth <= 8) {
        // Rows past 65535 bytes are read short, the rest of the bitmap left as allocated.
        h.readAsDeclared = counted == line;
        h.rowBytes = counted + fill;
    } else {
        h.rowBytes = h.width * h.depth / 8 + fill;
    }
    return h;
}

// The runs from the data offset on, before decoding: cut when the file ends before the
// image does; broken when the last run passes the image's end. The decoder keeps a run's
// remaining count from one call to the next (in a static), so the copies left over would
// be the first pixels of the next run-length raster it reads, whichever file that is.
void WalkRasRuns(const FileView& file, const RasHeader& h, PageExtent& e) {
    const double total = h.rowBytes * h.height;
    double out = 0;
    std::uint64_t at = h.offset;
    while (out < total) {
        const int c = file.Byte(at++);
        const int n = c == 0x80 ? file.Byte(at++) : 0;
        if (c < 0 || n < 0 || (n > 0 && file.Byte(at++) < 0)) {
            e.cut = true;
            return;
        }
        out += n + 1;
    }
    e.broken = out > total;
}

}  // namespace

PageExtent RasExtent(const FileView& file, int page) {
    PageExtent e;
    const RasHeader h = ReadRasHeader(file);
    if (page != 1 || !h.valid) return e;
    e.Declare(h.width, h.height, h.depth);
    // Colours come from a map only for 8 bits or fewer; the decoder writes a map given to a
    // deeper picture into a bitmap that has none. A type it does not read it refuses only
    // after allocating the bitmap.
    e.broken = (h.depth > 8 && h.mapped) || !h.readAsDeclared || h.type > 5;
    e.dataNeeds = h.rowBytes * h.height;
    const double bytes = BytesFrom(file, h.offset);
    e.dataGives = h.type == 2 ? RasRunLengthMost(bytes) : StoredMost(bytes);
    if (h.type == 2 && !e.broken && !e.Truncated()) WalkRasRuns(file, h, e);
    return e;
}

}  // namespace imagebounds
