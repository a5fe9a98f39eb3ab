// PBM, PGM and PPM, plain (text) and raw (binary): the magic number, width, height and
// (but for bitmaps) the largest sample value, separated by white space and comments.
// Raw samples start one white-space byte after the header, one or two bytes each (eight
// pixels a byte in raw bitmaps, rows whole bytes). Plain samples are decimal numbers
// apart by white space.
//
// FreeImage's reader is more lenient than the format: its number scan skips every byte
// that is not a digit (a '#' to the next line feed as a comment), digits in a comment
// that follows a number without a space count, numbers wrap past 2^31 - 1, and the one
// byte after the last field is taken as the separator whatever it is. So the header is
// read twice, as the format reads it and as FreeImage does, and a file both do not read
// alike (the same fields, the samples at the same offset) is refused as corrupt; so is a
// text raster holding anything but samples apart by white space (FreeImage would skip
// it, and read the digits of a plain bitmap run together as one sample); comments after
// white space are read alike by all.
#include <climits>

#include "mex/ImRead/Bounds/FormatBounds.h"

namespace imagebounds {

namespace {

struct PnmHeader {
    bool magic = false;  // "P1" to "P6"
    bool valid = false;  // read alike by the format and by the decoder, every field in range
    int kind = 0;        // 1 to 6, as the magic number
    double width = 0, height = 0, maxValue = 1;
    std::uint64_t data = 0;  // where the samples start
};

// The format's white space.
bool PnmSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// FreeImage's number scan from at: bytes skipped up to a digit (a '#' to the next line
// feed), the digits, and the byte that ends them (at is left past it). False where the
// file ends first (the decoder fails there). value saturates beyond INT_MAX.
bool DecoderNumber(const FileView& file, std::uint64_t& at, std::uint64_t& value) {
    int c = file.Byte(at++);
    for (;;) {
        if (c < 0) return false;
        if (c == '#') {
            do c = file.Byte(at++);
            while (c >= 0 && c != '\n');
            if (c < 0) return false;
        }
        if (c >= '0' && c <= '9') break;
        c = file.Byte(at++);
    }
    value = 0;
    while (c >= '0' && c <= '9') {
        if (value <= std::uint64_t(INT_MAX)) value = value * 10 + std::uint64_t(c - '0');
        c = file.Byte(at++);
    }
    return c >= 0;
}

// The format's reading of a header field from at: at least one separator (white space, or
// a comment from '#' to the next CR or LF), then digits, ended by white space or a
// comment. at is left at the byte that ends the digits.
bool FormatNumber(const FileView& file, std::uint64_t& at, std::uint64_t& value) {
    bool separated = false;
    for (;;) {
        const int c = file.Byte(at);
        if (PnmSpace(c)) {
            ++at;
        } else if (c == '#') {
            while (file.Byte(at) >= 0 && file.Byte(at) != '\n' && file.Byte(at) != '\r') ++at;
        } else {
            break;
        }
        separated = true;
    }
    if (!separated) return false;
    value = 0;
    int digits = 0;
    for (int c = file.Byte(at); c >= '0' && c <= '9'; c = file.Byte(++at)) {
        if (++digits > 10) return false;
        value = value * 10 + std::uint64_t(c - '0');
    }
    const int end = file.Byte(at);
    return digits > 0 && (PnmSpace(end) || end == '#');
}

PnmHeader ReadPnmHeader(const FileView& file) {
    PnmHeader h;
    const int kind = file.Byte(1) - '0';
    if (file.Byte(0) != 'P' || kind < 1 || kind > 6) return h;
    h.magic = true;
    h.kind = kind;
    const int fields = kind == 1 || kind == 4 ? 2 : 3;
    std::uint64_t format = 2, decoder = 2, value[3] = {0, 0, 1};
    for (int i = 0; i < fields; ++i) {
        std::uint64_t seen = 0;
        if (!FormatNumber(file, format, value[i]) || !DecoderNumber(file, decoder, seen) || seen != value[i])
            return h;
    }
    // One byte of white space ends the header; the decoder has just taken it.
    if (!PnmSpace(file.Byte(format)) || decoder != format + 1) return h;
    h.data = decoder;
    h.width = double(value[0]);
    h.height = double(value[1]);
    h.maxValue = double(value[2]);
    h.valid = value[0] > 0 && value[1] > 0 && value[0] <= std::uint64_t(INT_MAX) &&
              value[1] <= std::uint64_t(INT_MAX) && value[2] >= 1 && value[2] <= 65535;
    return h;
}

double PnmSamples(const PnmHeader& h) { return h.width * h.height * (h.kind == 3 || h.kind == 6 ? 3 : 1); }

// The text samples from the header on, as the decoder reads them (every sample a number
// and the byte after it). Corrupt when anything but white space lies between them, or a
// bitmap's sample is not one digit 0 or 1 (comments between samples, after white space,
// are read past as netpbm, PIL and the decoder read them); cut when the file ends first.
void WalkPnmText(const FileView& file, const PnmHeader& h, PageExtent& e) {
    const double samples = PnmSamples(h);
    std::uint64_t at = h.data;
    for (double seen = 0; seen < samples; ++seen) {
        int c;
        for (;;) {
            while (PnmSpace(c = file.Byte(at))) ++at;
            if (c != '#') break;
            // A comment, from '#' to the end of its line: the decoder ends it at a line
            // feed, the format at a carriage return too, so a lone carriage return would
            // have them read what follows apart.
            while ((c = file.Byte(at)) >= 0 && c != '\n' && c != '\r') ++at;
            if (c == '\r' && file.Byte(at + 1) >= 0 && file.Byte(at + 1) != '\n') {
                e.broken = true;
                return;
            }
            if (c < 0) break;
        }
        if (c < 0) {
            e.cut = true;
            return;
        }
        const std::uint64_t start = at;
        while (file.Byte(at) >= '0' && file.Byte(at) <= '9') ++at;
        const int end = file.Byte(at);
        if (at == start || (end >= 0 && !PnmSpace(end)) || (h.kind == 1 && (at - start != 1 || c > '1'))) {
            e.broken = true;
            return;
        }
        if (end < 0) {  // the decoder wants the byte after the last digit
            e.cut = true;
            return;
        }
        ++at;
    }
}

}  // namespace

PageExtent PnmExtent(const FileView& file, int page) {
    PageExtent e;
    if (page != 1) return e;
    const PnmHeader h = ReadPnmHeader(file);
    if (!h.valid) {
        // A header the decoder would read otherwise than the format, or not at all.
        e.Declare(0, 0, 8);
        e.broken = true;
        return e;
    }
    const bool bitmap = h.kind == 1 || h.kind == 4, wide = h.maxValue > 255;
    const double samples = PnmSamples(h);
    e.Declare(h.width, h.height, bitmap ? 1 : (wide ? 16 : 8) * (h.kind % 3 == 0 ? 3 : 1));
    e.stored.kind = h.kind;
    e.stored.bits = bitmap ? 1 : wide ? 16 : 8;
    const double bytes = BytesFrom(file, h.data);
    if (h.kind == 4) {
        e.dataNeeds = std::ceil(h.width / 8) * h.height;
        e.dataGives = StoredMost(bytes);
    } else if (h.kind >= 5) {
        e.dataNeeds = samples * (wide ? 2 : 1);
        e.dataGives = StoredMost(bytes);
    } else {
        // Counted in samples: a digit each and the byte after it (a digit each in a plain
        // bitmap as the format has it; run together, the walk refuses them).
        e.unit = PageExtent::Unit::samples;
        e.dataNeeds = samples;
        e.dataGives = h.kind == 1 ? bytes : std::floor(bytes / 2);
        if (!e.Truncated()) WalkPnmText(file, h, e);
    }
    return e;
}

// Raw samples are held by the bound exactly, text ones walked with the header.
bool PnmDataCut(const FileView& file, int page) {
    const PageExtent e = PnmExtent(file, page);
    return !e.broken && e.Truncated();
}

}  // namespace imagebounds
