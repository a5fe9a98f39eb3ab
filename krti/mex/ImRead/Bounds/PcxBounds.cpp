// PCX: a 128-byte header (window, bits a pixel a plane, planes, bytes a plane line),
// then the lines, each plane's bytes in turn, run-length coded (a byte of the two top
// bits set counts up to 63 copies of the next byte) or stored. An 8-bit picture of one
// plane keeps its 256 colours in the last 769 bytes of the file, a 12 first; without them it
// is grey.
//
// As FreeImage reads it: the window's right and bottom edges beyond its left and top
// ones; bits 1 or 8 a plane; a line of planes x bytes a plane decoded on its own (a run
// that passes the line's end loses the rest, a count of 0 repeats its byte 256 times);
// stored lines of one or four planes are read with a line's length less one skipped
// after each. Every header is decided here: what the decoder would read otherwise than
// the format (runs that pass a line's end or count 0, stored lines of one or four
// planes, a plane line narrower than the picture, no line at all) is refused as corrupt.
//
// What it refuses or misreads of valid files is shown to it otherwise (ShownPage::Kind::
// pcxRows): a window of one row or one column (PIL writes them; FreeImage's reader refuses
// either as a parsing error) as one of two, the second row decoded from zeros shown after
// the data (runs of 0, stored zeros after the file's end), the second column from the plane
// line's second byte (a line of one byte cannot show it: refused as corrupt); four 1-bit
// planes of an odd width (their last column it makes index 0 in every row) a column wider,
// the plane lines' padding bits giving a column the host drops; stored 8-bit
// lines of one plane as lines of three planes of the same bytes (three stored lines a shown
// row, which it reads without skipping), the last shown row's missing lines from the bytes
// after the data. The host takes the picture's pixels out of the bitmap made so and gives an
// 8-bit picture of one plane the palette the reader takes from the file's end: its 256
// colours behind a 12 in the last 769 bytes, else the grey ramp (an 8-bit picture of one
// plane without a palette is shown as it is for that alone: FreeImage, in a file of fewer
// than 769 bytes, may take its palette from the data). Stored 1-bit lines and stored lines
// of four planes stay refused; so do planes FreeImage makes no bitmap of, by their depth.
#include "mex/ImRead/Bounds/FormatBounds.h"

namespace imagebounds {

namespace {

constexpr std::uint64_t kPcxData = 128, kPcxPalette = 769;

struct PcxHeader {
    bool valid = false;  // a window, bits and planes the decoder reads
    bool coded = false;
    int version = 0, bpp = 0, planes = 0;
    double width = 0, height = 0, lineBytes = 0;
};

PcxHeader ReadPcxHeader(const FileView& file) {
    PcxHeader h;
    std::uint64_t x0, y0, x1, y1, line;
    if (file.Size() < kPcxData || file.Byte(0) != 0x0A || !file.Uint(4, 2, false, x0) ||
        !file.Uint(6, 2, false, y0) || !file.Uint(8, 2, false, x1) || !file.Uint(10, 2, false, y1) ||
        !file.Uint(66, 2, false, line))
        return h;
    h.version = file.Byte(1);
    h.coded = file.Byte(2) == 1;
    h.bpp = file.Byte(3);
    h.planes = file.Byte(65);
    h.width = double(x1) - double(x0) + 1;
    h.height = double(y1) - double(y0) + 1;
    h.lineBytes = double(line);
    h.valid = x0 <= x1 && y0 <= y1 && h.version <= 5 && file.Byte(2) <= 1 && (h.bpp == 1 || h.bpp == 8) &&
              h.planes >= 1;
    return h;
}

// Whether an 8-bit picture of one plane keeps its palette at the file's end: a 12 in the
// last 769 bytes, as FreeImage and PIL look for it (the format's manual: the 12 shows the
// palette is there). The header's version does not tell: FreeImage reads the palette of any,
// and version 5 is written for pictures without one too.
bool PcxHasPalette(const FileView& file, const PcxHeader& h) {
    return h.bpp == 8 && h.planes == 1 && file.Size() >= kPcxPalette && file.Byte(file.Size() - kPcxPalette) == 0x0C;
}

// The lines as the decoder reads them, from the header on: where they end (at), or cut
// when the file ends first, or broken when a run passes its line's end or counts 0.
struct PcxWalk {
    bool cut = false, broken = false;
    std::uint64_t at = kPcxData;
};

PcxWalk WalkPcxLines(const FileView& file, const PcxHeader& h) {
    PcxWalk w;
    const std::uint64_t line = std::uint64_t(h.lineBytes) * std::uint64_t(h.planes);
    const std::uint64_t lines = std::uint64_t(h.height);
    if (!h.coded) {
        const double total = double(line) * double(lines);
        w.cut = BytesFrom(file, w.at) < total;
        w.at += std::uint64_t(std::min(total, BytesFrom(file, w.at)));
        return w;
    }
    std::uint64_t at = kPcxData;
    for (std::uint64_t y = 0; y < lines; ++y) {
        for (std::uint64_t left = line; left > 0;) {
            const unsigned char* p;
            const std::size_t n = file.Span(at, p);
            if (n == 0) {
                w.cut = true;
                w.at = at;
                return w;
            }
            std::size_t i = 0;
            // Within this piece of memory, the last byte excepted (a count's value may
            // lie in the next).
            for (; i + 1 < n && left > 0;) {
                const unsigned c = p[i];
                if (c < 0xC0) {
                    --left;
                    ++i;
                    continue;
                }
                const unsigned count = c & 0x3F;
                if (count == 0 || count > left) {
                    w.broken = true;
                    return w;
                }
                left -= count;
                i += 2;
            }
            if (left > 0 && i + 1 == n) {
                const unsigned c = p[i];
                if (c < 0xC0) {
                    --left;
                    ++i;
                } else {
                    const unsigned count = c & 0x3F;
                    if (count == 0 || count > left) {
                        w.broken = true;
                        return w;
                    }
                    if (file.Byte(at + i + 1) < 0) {
                        w.cut = true;
                        w.at = at + i + 1;
                        return w;
                    }
                    left -= count;
                    i += 2;
                }
            }
            at += i;
        }
    }
    w.at = at;
    return w;
}

// The palette of an 8-bit picture of one plane: the 256 colours behind a 12 in the file's
// last 769 bytes, else the grey ramp (FreeImage's own where it finds no 12 there; in a file
// of fewer than 769 bytes it looks for the 12 at the data's first byte instead, and takes the
// data from there as colours).
std::vector<unsigned char> PcxPalette(const FileView& file, const PcxHeader& h) {
    if (PcxHasPalette(file, h)) {
        std::vector<unsigned char> palette = FilePalette(file, file.Size() - kPcxPalette + 1, 256, false);
        if (!palette.empty()) return palette;
    }
    return GreyPalette(256);
}

// The bytes the decoder reads after the page's data (from `at`) for the shownHeight rows of
// shownPlanes planes it is shown beyond the picture's lines: runs of zeros within the file and after its end for coded lines,
// zeros after the file's end for stored ones (within it the file's own bytes serve).
void PcxShownBytes(const FileView& file, const PcxHeader& h, std::uint64_t at, double shownHeight, int shownPlanes,
                   ShownPage& s) {
    const double line = h.lineBytes * h.planes;
    if (h.coded) {
        // One shown row more at the most (a picture of one row).
        for (double left = (shownHeight - h.height) * line; left > 0;) {
            const unsigned n = unsigned(std::min(left, 63.0));
            s.bytes.push_back({at++, static_cast<unsigned char>(0xC0 | n)});
            s.bytes.push_back({at++, 0});
            left -= n;
        }
        return;
    }
    const std::uint64_t end = at + std::uint64_t(shownHeight * h.lineBytes * shownPlanes - h.height * line);
    for (std::uint64_t p = std::max<std::uint64_t>(at, file.Size()); p < end; ++p) s.bytes.push_back({p, 0});
}

}  // namespace

PageExtent PcxExtent(const FileView& file, int page) {
    PageExtent e;
    if (page != 1) return e;
    const PcxHeader h = ReadPcxHeader(file);
    if (!h.valid) {
        e.Declare(0, 0, 8);
        e.broken = true;
        return e;
    }
    // What the decoder is shown: stored 8-bit lines of one plane as three planes, three lines
    // a shown row; at least two rows and two columns.
    const bool stored8 = !h.coded && h.planes == 1 && h.bpp == 8;
    const int group = stored8 ? 3 : 1, shownPlanes = stored8 ? 3 : h.planes;
    // Four 1-bit planes of an odd width are shown a column wider: FreeImage's reader puts
    // their pixels two a byte and leaves the last one of each row index 0.
    const bool nibbles = h.bpp == 1 && h.planes == 4;
    const double shownWidth = std::max(2.0, nibbles ? 2 * std::ceil(h.width / 2) : h.width);
    const double shownHeight = std::max(2.0, std::ceil(h.height / group));
    // An 8-bit picture of one plane without a palette at the file's end gets the grey ramp
    // from the host: FreeImage's own may be made of the data (in a file of fewer than 769
    // bytes).
    const bool palette = PcxHasPalette(file, h), greyRamp = h.bpp == 8 && h.planes == 1 && !palette;
    const bool shown = stored8 || greyRamp || shownWidth != h.width || shownHeight != h.height;
    e.Declare(shownWidth, shownHeight, double(h.bpp) * shownPlanes);
    e.stored.bits = int(h.bpp);
    e.stored.samples = shownPlanes;
    // Planes FreeImage makes no bitmap of (1 bit in 2, 3 or 5 planes and more, 8 bits in 2 or
    // 4 and more; "DIB allocation failed", which blames the size or memory) are refused as a
    // depth the reader does not handle.
    if (!((h.bpp == 1 && (h.planes == 1 || h.planes == 4)) || (h.bpp == 8 && (h.planes == 1 || h.planes == 3))))
        e.decoderRefusal = kDepthUnhandled;
    // A plane's line must hold the width shown: the decoder reads the width's pixels out of
    // a buffer of the line's bytes. Stored 1-bit lines and stored lines of four planes it
    // misreads.
    e.broken = h.lineBytes * 8 < shownWidth * h.bpp || (!h.coded && h.planes != 3 && !stored8);
    if (e.broken) return e;
    // In coded bytes: the fewest the lines take, against what the file holds for them
    // (less the palette that follows them).
    const double line = h.lineBytes * h.planes;
    const double held = std::max(0.0, BytesFrom(file, kPcxData) - (palette ? double(kPcxPalette) : 0.0));
    e.dataNeeds = h.coded ? PcxLineLeastBytes(line) * h.height : line * h.height;
    e.dataGives = held;
    if (e.Truncated()) return e;
    const PcxWalk w = WalkPcxLines(file, h);
    e.broken = w.broken;
    // With a palette at the end, the lines end before it; without, a 12 after them begins one
    // the file's end cuts.
    e.cut = w.cut || (palette && w.at > file.Size() - kPcxPalette) ||
            (greyRamp && file.Byte(w.at) == 0x0C && file.Size() - w.at < kPcxPalette);
    if (!shown || e.broken || e.Truncated() || !e.decoderRefusal.empty()) return e;
    ShownPage& s = e.shown;
    s.kind = ShownPage::Kind::pcxRows;
    s.width = h.width;
    s.height = h.height;
    s.rowsPerShown = group;
    // Width and height shown (the window from the left and top edges).
    std::uint64_t x0 = 0, y0 = 0;
    file.Uint(4, 2, false, x0);
    file.Uint(6, 2, false, y0);
    const std::uint64_t x1 = x0 + std::uint64_t(shownWidth) - 1, y1 = y0 + std::uint64_t(shownHeight) - 1;
    if (x1 > 0xFFFF || y1 > 0xFFFF) {
        // A window at the edge of the 16 bits cannot be shown wider or taller.
        e.broken = true;
        return e;
    }
    s.bytes = {{8, static_cast<unsigned char>(x1)}, {9, static_cast<unsigned char>(x1 >> 8)},
               {10, static_cast<unsigned char>(y1)}, {11, static_cast<unsigned char>(y1 >> 8)}};
    if (stored8) s.bytes.push_back({65, 3});
    PcxShownBytes(file, h, w.at, shownHeight, shownPlanes, s);
    if (h.bpp == 8 && h.planes == 1) s.palette = PcxPalette(file, h);
    return e;
}

// The lines walked with the header: cut when the file ends before every line is in, or,
// for an 8-bit picture, before its palette.
bool PcxDataCut(const FileView& file, int page) {
    const PageExtent e = PcxExtent(file, page);
    return !e.broken && e.Truncated();
}

}  // namespace imagebounds
