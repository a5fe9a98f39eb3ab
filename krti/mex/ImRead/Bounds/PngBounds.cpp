// PNG: the signature, then chunks (length, type, data, CRC), IHDR first. The image is
// the IDAT chunks' data taken together: one zlib stream of the filtered rows (a filter
// byte before each row, of each of the seven passes when interlaced). Text chunks and the
// embedded profile, before the image data and after them, cost what they inflate to; the
// text chunks libpng skips cost nothing.
#include <cstring>

#include "mex/ImRead/Bounds/FormatBounds.h"

namespace imagebounds {

namespace {

struct PngWalk {
    bool valid = false;
    double width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    double idat = 0;   // the IDAT bytes the file holds
    bool cut = false;  // a chunk up to the end of the IDAT run passes the end of the file
    double text = 0, textHeld = 0;  // what the text chunks cost as decoded, the bytes of them
    int transparency = 0;  // a tRNS chunk libpng applies (1), none (0), one it may drop (-1)
    double paletteEntries = 0;
};

// The most libpng inflates a compressed chunk to (its limit of a chunk's memory): beyond, it
// drops the chunk with a warning.
constexpr double kPngChunkMost = 8000000;
// The text chunks libpng keeps: its cache of 1000 chunks counts every tEXt, zTXt and iTXt
// chunk, before the image data and after, and takes the first 998; from the 999th on it
// skips each unread (nothing inflated, nothing copied).
constexpr int kPngTextsKept = 998;

bool PngTextChunk(const unsigned char* type) {
    return std::memcmp(type, "tEXt", 4) == 0 || std::memcmp(type, "zTXt", 4) == 0 || std::memcmp(type, "iTXt", 4) == 0;
}

// What a text chunk (tEXt, zTXt, iTXt) libpng keeps, or an embedded profile (iCCP, each of
// which libpng inflates), costs libpng and FreeImage, which copies each text: its text as
// stored, or as inflated where compressed (up to libpng's limit; counted only up to
// `enough`).
double PngTextCost(const FileView& file, const unsigned char* type, std::uint64_t at, std::uint64_t n,
                   double enough) {
    const auto is = [&](const char* t) { return std::memcmp(type, t, 4) == 0; };
    if (is("tEXt")) return double(n);
    if (!is("zTXt") && !is("iTXt") && !is("iCCP")) return 0;
    // The keyword, up to 79 bytes and a zero.
    std::uint64_t k = 0;
    while (k < n && k < 80 && file.Byte(at + k) != 0) ++k;
    std::uint64_t data = k + 2;  // past the zero and the compression method
    if (is("iTXt")) {
        if (k + 1 >= n || file.Byte(at + k + 1) == 0) return double(n);  // not compressed
        data = k + 3;  // the flag, the method; then the language and the translated keyword
        for (int field = 0; field < 2; ++field) {
            while (data < n && file.Byte(at + data) != 0) ++data;
            ++data;
        }
    }
    if (data >= n) return double(n);
    return std::min(InflatedBytes(file, at + data, n - data, std::min(enough, kPngChunkMost + 1)), kPngChunkMost);
}

int PngChannels(int colour) { return colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1; }

bool PngDepthFits(int colour, int depth) {
    switch (colour) {
        case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case 2: case 4: case 6: return depth == 8 || depth == 16;
        default: return false;
    }
}

// A palette, and a transparency chunk: libpng applies one before the image data, of the
// colour type's length (a grey value, an RGB value, at most an alpha a palette entry), once.
void PngNoteTransparency(const unsigned char* type, std::uint64_t length, bool afterImage, PngWalk& p) {
    if (std::memcmp(type, "PLTE", 4) == 0) p.paletteEntries = double(length / 3);
    if (std::memcmp(type, "tRNS", 4) != 0) return;
    const bool fits = (p.colour == 0 && length == 2) || (p.colour == 2 && length == 6) ||
                      (p.colour == 3 && length >= 1 && double(length) <= p.paletteEntries);
    p.transparency = p.transparency == 0 && fits && !afterImage ? 1 : -1;
}

// What the texts met so far may still cost before they are refused.
double MetadataBudget(const PngWalk& p) { return kMetadataRatio * p.textHeld + kMetadataAllowance - p.text; }

PngWalk WalkPng(const FileView& file) {
    PngWalk p;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    unsigned char head[8], ihdr[13];
    std::uint64_t w, h;
    if (!file.Read(0, head, 8) || std::memcmp(head, kSignature, 8) != 0 || !file.Read(8, head, 8) ||
        std::memcmp(head, "\0\0\0\x0dIHDR", 8) != 0 || !file.Read(16, ihdr, 13) || !file.Uint(16, 4, true, w) ||
        !file.Uint(20, 4, true, h))
        return p;
    p.width = double(w);
    p.height = double(h);
    p.depth = ihdr[8];
    p.colour = ihdr[9];
    p.interlace = ihdr[12];
    p.valid = w > 0 && h > 0 && w <= 0x7FFFFFFF && h <= 0x7FFFFFFF && PngDepthFits(p.colour, p.depth);
    // Chunks up to the end of the IDAT run, then on to IEND for the text chunks after it
    // (libpng reads those too, and FreeImage copies them).
    bool inData = false, afterData = false;
    std::uint64_t texts = 0;  // the text chunks met
    for (std::uint64_t at = 33;;) {
        unsigned char chunk[8];  // length and type, in one read
        if (!file.Read(at, chunk, 8)) {
            p.cut = !inData && !afterData;  // the file ends before any image data (else just before IEND)
            return p;
        }
        const std::uint64_t length = std::uint64_t(chunk[0]) << 24 | std::uint64_t(chunk[1]) << 16 |
                                     std::uint64_t(chunk[2]) << 8 | chunk[3];
        std::memcpy(head, chunk + 4, 4);
        const bool idat = std::memcmp(head, "IDAT", 4) == 0;
        if (inData && !idat) {
            inData = false;
            afterData = true;
        }
        if (std::memcmp(head, "IEND", 4) == 0) {
            p.cut = !afterData;  // no image data at all
            return p;
        }
        if (afterData && (idat || length > file.Size() - at - 8)) return p;  // libpng's own failure
        const bool skipped = PngTextChunk(head) && ++texts > kPngTextsKept;
        if (!idat && !skipped) {
            const std::uint64_t n = std::min<std::uint64_t>(length, file.Size() - at - 8);
            const double cost = PngTextCost(file, head, at + 8, n, MetadataBudget(p) + kMetadataRatio * double(n) + 1);
            if (cost > 0) {
                p.text += cost;
                p.textHeld += double(n);
                if (MetadataCostly(p.text, p.textHeld)) return p;
            }
        }
        if (length > file.Size() - at - 8 || file.Size() - at - 8 - length < 4) {
            p.cut = true;
            if (idat) p.idat += double(file.Size() - at - 8);
            return p;
        }
        if (idat) {
            p.idat += double(length);
            inData = true;
        }
        PngNoteTransparency(head, length, inData || afterData, p);
        at += 12 + length;
    }
}

// Filtered bytes of a pass of w x h pixels.
double PngPassBytes(double w, double h, double bits) { return w > 0 && h > 0 ? h * (1 + std::ceil(w * bits / 8)) : 0; }

}  // namespace

PageExtent PngExtent(const FileView& file, int page) {
    PageExtent e;
    const PngWalk p = WalkPng(file);
    if (page != 1 || !p.valid) return e;
    e.cut = p.cut;
    e.costly = MetadataCostly(p.text, p.textHeld);
    e.metadataBytes = p.text;
    const double bits = double(p.depth) * PngChannels(p.colour);
    const int decodedChannels = p.colour == 0 || p.colour == 3 ? 1 : p.colour == 2 ? 3 : 4;
    e.Declare(p.width, p.height, (p.depth == 16 ? 16 : 8) * decodedChannels);
    e.stored.kind = p.colour;
    e.stored.bits = p.depth;
    e.stored.transparency = p.transparency;
    if (p.interlace == 1) {
        // Adam7: starts and steps of columns and rows of the seven passes.
        static const int kPass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                        {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const auto& s : kPass)
            e.dataNeeds += PngPassBytes(std::ceil((p.width - s[0]) / s[2]), std::ceil((p.height - s[1]) / s[3]), bits);
    } else {
        e.dataNeeds = PngPassBytes(p.width, p.height, bits);
    }
    e.dataGives = DeflateMost(p.idat);
    return e;
}

}  // namespace imagebounds
