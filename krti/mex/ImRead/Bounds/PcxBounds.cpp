// PCX: a 128-byte header (window, bits a pixel a plane, planes, bytes a plane line),
// then the lines, each plane's bytes in turn, run-length coded (a byte of the two top
// bits set counts up to 63 copies of the next byte) or stored. An 8-bit picture of one
// plane keeps its 256 colours in the last 769 bytes of the file, a 12 first.
#include "mex/ImRead/Bounds/FormatBounds.h"

namespace imagebounds {

namespace {

constexpr std::uint64_t kPcxData = 128, kPcxPalette = 769;

struct PcxHeader {
    bool valid = false;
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
    h.valid = h.width > 0 && h.height > 0 && h.bpp > 0 && h.planes > 0 && h.lineBytes > 0;
    return h;
}

bool PcxHasPalette(const PcxHeader& h) { return h.version == 5 && h.bpp == 8 && h.planes == 1; }

}  // namespace

PageExtent PcxExtent(const FileView& file, int page) {
    PageExtent e;
    const PcxHeader h = ReadPcxHeader(file);
    if (page != 1 || !h.valid) return e;
    e.Declare(h.width, h.height, double(h.bpp) * h.planes);
    // A plane's line must hold the picture's width: the decoder reads the width's pixels
    // out of a buffer of the line's bytes.
    e.broken = h.lineBytes * 8 < h.width * h.bpp;
    e.dataNeeds = h.lineBytes * h.planes * h.height;
    const double bytes = BytesFrom(file, kPcxData);
    e.dataGives = h.coded ? PcxRunLengthMost(bytes) : StoredMost(bytes);
    return e;
}

// The runs counted from the header on: cut when the file ends before every line is in,
// or, for an 8-bit picture, before its palette.
bool PcxDataCut(const FileView& file, int page) {
    const PcxHeader h = ReadPcxHeader(file);
    if (page != 1 || !h.valid) return false;
    const double total = h.lineBytes * h.planes * h.height;
    std::uint64_t at = kPcxData;
    if (!h.coded) {
        if (BytesFrom(file, at) < total) return true;
        at += std::uint64_t(total);
    } else {
        const std::uint64_t whole = std::uint64_t(total);
        std::uint64_t out = 0;
        bool value = false;  // a count byte's value is the next byte
        while (out < whole || value) {
            const unsigned char* p;
            const std::size_t n = file.Span(at, p);
            if (n == 0) return true;
            std::size_t i = 0;
            if (value) {
                value = false;
                i = 1;
            }
            // Without branches on the data: a count byte takes its value byte along.
            for (; i < n && out < whole;) {
                const unsigned c = p[i];
                const bool run = c >= 0xC0;
                out += run ? (c & 0x3F) : 1;
                i += 1 + std::size_t(run);
            }
            if (i > n) {  // the last run's value lies beyond this piece
                value = true;
                i = n;
            }
            at += i;
        }
    }
    return PcxHasPalette(h) && (file.Size() < kPcxPalette || at > file.Size() - kPcxPalette);
}

}  // namespace imagebounds
