// PBM, PGM and PPM, plain (text) and raw (binary): the magic number, width, height and
// (but for bitmaps) the largest sample value, separated by white space and comments.
// Raw samples start one white-space byte after the header, one or two bytes each (eight
// pixels a byte in raw bitmaps, rows whole bytes). Plain samples are decimal numbers
// apart by white space (plain bitmaps: one digit a pixel, separators optional), so n
// samples need 2 n - 1 bytes (n for bitmaps); after decoding they are counted.
#include "mex/ImRead/Bounds/FormatBounds.h"

namespace imagebounds {

namespace {

struct PnmHeader {
    bool valid = false;
    int kind = 0;  // 1 to 6, as the magic number
    double width = 0, height = 0, maxValue = 1;
    std::uint64_t end = 0;  // just past the header's last digit
};

bool PnmSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Skips white space and comments from at; the position of the next other byte.
std::uint64_t PnmSkip(const FileView& file, std::uint64_t at) {
    for (;;) {
        const int c = file.Byte(at);
        if (c == '#') {
            while (file.Byte(at) >= 0 && file.Byte(at) != '\n' && file.Byte(at) != '\r') ++at;
        } else if (PnmSpace(c)) {
            ++at;
        } else {
            return at;
        }
    }
}

// A decimal number of at most 10 digits from at (after white space and comments).
bool PnmNumber(const FileView& file, std::uint64_t& at, double& value) {
    at = PnmSkip(file, at);
    int digits = 0;
    value = 0;
    for (int c = file.Byte(at); c >= '0' && c <= '9'; c = file.Byte(++at)) {
        if (++digits > 10) return false;
        value = value * 10 + (c - '0');
    }
    return digits > 0;
}

PnmHeader ReadPnmHeader(const FileView& file) {
    PnmHeader h;
    const int kind = file.Byte(1) - '0';
    if (file.Byte(0) != 'P' || kind < 1 || kind > 6) return h;
    h.kind = kind;
    std::uint64_t at = 2;
    if (!PnmNumber(file, at, h.width) || !PnmNumber(file, at, h.height)) return h;
    if (kind != 1 && kind != 4 && !PnmNumber(file, at, h.maxValue)) return h;
    h.end = at;
    h.valid = h.width > 0 && h.height > 0 && h.maxValue >= 1 && h.maxValue <= 65535;
    return h;
}

double PnmSamples(const PnmHeader& h) { return h.width * h.height * (h.kind == 3 || h.kind == 6 ? 3 : 1); }

}  // namespace

PageExtent PnmExtent(const FileView& file, int page) {
    PageExtent e;
    const PnmHeader h = ReadPnmHeader(file);
    if (page != 1 || !h.valid) return e;
    const bool bitmap = h.kind == 1 || h.kind == 4, wide = h.maxValue > 255;
    const double samples = PnmSamples(h);
    e.Declare(h.width, h.height, bitmap ? 1 : (wide ? 16 : 8) * (h.kind % 3 == 0 ? 3 : 1));
    if (h.kind == 4) {
        e.dataNeeds = std::ceil(h.width / 8) * h.height;
        e.dataGives = BytesFrom(file, h.end + 1);
    } else if (h.kind >= 5) {
        e.dataNeeds = samples * (wide ? 2 : 1);
        e.dataGives = BytesFrom(file, h.end + 1);
    } else {
        // Counted in samples: a digit each, and a separator between them but in bitmaps.
        const double bytes = BytesFrom(file, h.end);
        e.unit = PageExtent::Unit::samples;
        e.dataNeeds = samples;
        e.dataGives = h.kind == 1 ? bytes : std::floor((bytes + 1) / 2);
    }
    return e;
}

// Plain samples counted up to the image's; raw ones are held by the bound exactly.
bool PnmDataCut(const FileView& file, int page) {
    const PnmHeader h = ReadPnmHeader(file);
    if (page != 1 || !h.valid || h.kind > 3) return false;
    const double samples = PnmSamples(h);
    double seen = 0;
    std::uint64_t at = h.end;
    while (seen < samples) {
        at = PnmSkip(file, at);
        const int c = file.Byte(at);
        if (c < 0) return true;
        if (c < '0' || c > '9') return false;  // not a sample: the decoder's own error
        ++seen;
        if (h.kind == 1) {
            ++at;
        } else {
            while (file.Byte(at) >= '0' && file.Byte(at) <= '9') ++at;
        }
    }
    return false;
}

}  // namespace imagebounds
