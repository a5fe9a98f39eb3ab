// Sun raster: a 32-byte big-endian header (width, height, depth, data length, type, colour
// map type and length), the colour map, then the rows, each padded to 16 bits (as the
// decoder reads them: ReadRasHeader). Type 2 codes runs as 0x80, a count n and a byte
// (n + 1 copies) or 0x80 0 (one 0x80 byte), walked before decoding; the other types the
// decoder reads are stored.
//
// 32-bit rows of odd width: the format lays each out in 4 x width bytes, already a multiple
// of 16 bits (as ImageMagick writes them), but the decoder reads a fill byte after each, as
// after an 8-bit row of odd length. Which layout a file has is told by where its data end
// (RasWordsLayout):
//   - data that hold the decoder's layout, (4 x width + 1) x height bytes stored or decoded
//     from their runs, are read as the decoder reads them;
//   - data that end exactly where rows of 4 x width bytes do (stored, or decoded from runs
//     that end with the file) hold the format's: the page is shown to the decoder as 8-bit
//     rows of those bytes (ShownPage::Kind::rasWords), which it reads without fill;
//   - any other end is a cut (short of either by a byte, a row, ...), refused as truncated.
// The format's layout is height bytes shorter than the decoder's, so the two fit one file
// only by accident: a file of the decoder's layout cut by exactly height bytes reads as the
// format's (for one row: the fill byte missing, the same pixels), and one of the format's
// followed by height bytes or more of anything reads as the decoder's.
// Shown rows split a picture row that passes the 65534 bytes the decoder counts a row in
// (16 bits), so long as they stay within the 65535 rows it counts (it never ends past them);
// a raster they cannot hold so stays refused.
//
// Colours of 1 and 8 bits (RasColours): a colour map of 2^depth entries, all reds, then all
// greens, then all blues, is what writers make (netpbm's pnmtorast for every grey picture),
// but the decoder reads only a shorter one and refuses a full one ("Invalid palette"): it is
// shown the map as one it skips (type 2, whose data start at the same place) and the host
// gives the bitmap the map's colours. A 1-bit raster without a map is black where a bit is
// set (white 0, black 1, as netpbm and PIL read it); the decoder gives it the grey ramp, set
// bits white: the host gives it white and black. Shorter maps the decoder reads as the format
// lays them out.
#include <climits>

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
    std::uint64_t mapType = 0, mapLength = 0;
    double rowBytes = 0;  // as the decoder reads a row, its fill byte included
    bool words = false;   // 32-bit rows of odd width, which the format lays out without fill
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
    h.depth = int(std::min<std::uint64_t>(depth, INT_MAX));
    h.offset = 32 + (mapType == 2 ? map : mapType == 1 ? map / 3 * 3 : 0);
    h.mapped = mapType != 0 && map > 0;
    h.mapType = mapType;
    h.mapLength = map;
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
        h.words = h.depth == 32 && fill != 0;
    }
    return h;
}

// The runs from the data offset on, before decoding: cut when the file ends before the
// image does; broken when the last run passes the image's end. The decoder keeps a run's
// remaining count from one call to the next (in a static), so the copies left over would
// be the first pixels of the next run-length raster it reads, whichever file that is.
// Returns what the runs decoded to where the file ended, when it ended with a run (-1 when
// it ended within one, or the walk stopped before it ended).
double WalkRasRuns(const FileView& file, const RasHeader& h, PageExtent& e) {
    const double total = h.rowBytes * h.height;
    double out = 0;
    std::uint64_t at = h.offset;
    while (out < total) {
        const int c = file.Byte(at++);
        const int n = c == 0x80 ? file.Byte(at++) : 0;
        if (c < 0 || n < 0 || (n > 0 && file.Byte(at++) < 0)) {
            e.cut = true;
            return c < 0 ? out : -1;
        }
        out += n + 1;
    }
    e.broken = out > total;
    return -1;
}

// The fewest shown rows a picture row of 4 x width bytes (width odd) splits into, each of an
// even number of bytes (no fill byte) and at most 65534 (the decoder counts a row's bytes in
// 16 bits): the least divisor of 2 x width that leaves rows that short (2 x width itself
// leaves rows of 2 bytes).
double RasWordsRowSplit(double width) {
    const std::uint64_t twice = 2 * std::uint64_t(width);
    const std::uint64_t least = (4 * std::uint64_t(width) + 65533) / 65534;
    std::uint64_t best = twice;
    for (std::uint64_t d = 1; d * d <= twice; ++d) {
        if (twice % d != 0) continue;
        if (d >= least && d < best) best = d;
        if (twice / d >= least && twice / d < best) best = twice / d;
    }
    return double(best);
}

void PutBigEndian32(std::vector<std::pair<std::uint64_t, unsigned char>>& bytes, std::uint64_t at, std::uint64_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back({at + std::uint64_t(i), static_cast<unsigned char>(v >> (24 - 8 * i))});
}

// A 32-bit raster of odd width whose data the decoder's layout does not fit (e truncated):
// when they end exactly where the format's rows of 4 x width bytes do (stored: the file's
// bytes from the data offset; runs: what they decoded to when the file ended with one),
// the extent of the page shown as 8-bit rows of those bytes; else e as it is.
void RasWordsLayout(const RasHeader& h, double stored, double decoded, PageExtent& e) {
    const double bytes = 4 * h.width * h.height;
    if (!(h.type == 2 ? e.cut && decoded == bytes : stored == bytes)) return;
    const double split = RasWordsRowSplit(h.width);
    const double rowBytes = 4 * h.width / split, rows = h.height * split;
    // The decoder counts rows in 16 bits too: past 65535 it never ends.
    if (rows > 65535) return;
    PageExtent shown;
    shown.Declare(rowBytes, rows, 8);
    shown.dataNeeds = bytes;
    shown.dataGives = e.dataGives;
    ShownPage& s = shown.shown;
    s.kind = ShownPage::Kind::rasWords;
    // Width, height, depth 8 and no colour map (the data follow the header either way: a
    // 32-bit raster with a map is refused).
    PutBigEndian32(s.bytes, 4, std::uint64_t(rowBytes));
    PutBigEndian32(s.bytes, 8, std::uint64_t(rows));
    PutBigEndian32(s.bytes, 12, 8);
    PutBigEndian32(s.bytes, 24, 0);
    s.width = h.width;
    s.height = h.height;
    s.rowsPerRow = split;
    s.redFirst = h.type == 3;
    e = shown;
}

// The palette the host gives a raster of 1 or 8 bits whose colours the decoder gets wrong,
// and the map type it is shown (RasColours above); nothing for the rest.
void RasColours(const FileView& file, const RasHeader& h, PageExtent& e) {
    if (h.depth != 1 && h.depth != 8) return;
    const std::size_t entries = std::size_t(1) << h.depth;
    ShownPage& s = e.shown;
    if (h.mapType == 1 && h.mapLength == 3 * entries) {
        s.palette = FilePalette(file, 32, entries, true);
        if (s.palette.empty()) {
            e.cut = true;
            return;
        }
        PutBigEndian32(s.bytes, 24, 2);
    } else if (h.depth == 1 && (h.mapType == 0 || h.mapLength == 0)) {
        s.palette = {255, 255, 255, 0, 0, 0, 0, 0};
    } else if (h.depth == 1 && h.mapType == 2) {
        // A raw map says nothing of the two colours (netpbm and PIL refuse it); FreeImage
        // gives both entries black, a picture of one colour.
        e.decoderRefusal = kRasRawMapUnsupported;
        return;
    } else {
        return;
    }
    s.kind = ShownPage::Kind::rasPalette;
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
    // Rows of 4 x width bytes (the format's, for 32 bits of odd width) are walked too where
    // the bound holds them but not the decoder's.
    const bool words = h.words && !e.broken && e.dataGives >= 4 * h.width * h.height;
    double decoded = -1;
    if (h.type == 2 && !e.broken && (!e.Truncated() || words)) decoded = WalkRasRuns(file, h, e);
    if (words && !e.broken && e.Truncated()) RasWordsLayout(h, bytes, decoded, e);
    if (!e.broken) RasColours(file, h, e);
    // It counts rows in 16 bits as well: a raster of more than 65535 that its data hold it
    // would never end reading (a cut one stays refused as cut).
    e.costly = h.height > 65535 && !e.broken && !e.Truncated();
    return e;
}

}  // namespace imagebounds
