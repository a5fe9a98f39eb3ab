// PNG: the signature, then chunks (length, type, data, CRC), IHDR first. The image is
// the IDAT chunks' data taken together: one zlib stream of the filtered rows (a filter
// byte before each row, of each of the seven passes when interlaced).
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
};

int PngChannels(int colour) { return colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1; }

bool PngDepthFits(int colour, int depth) {
    switch (colour) {
        case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case 2: case 4: case 6: return depth == 8 || depth == 16;
        default: return false;
    }
}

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
    // Chunks up to the end of the IDAT run.
    bool inData = false;
    for (std::uint64_t at = 33;;) {
        unsigned char chunk[8];  // length and type, in one read
        if (!file.Read(at, chunk, 8)) {
            p.cut = !inData;  // the file ends before any image data (else just before IEND)
            return p;
        }
        const std::uint64_t length = std::uint64_t(chunk[0]) << 24 | std::uint64_t(chunk[1]) << 16 |
                                     std::uint64_t(chunk[2]) << 8 | chunk[3];
        std::memcpy(head, chunk + 4, 4);
        const bool idat = std::memcmp(head, "IDAT", 4) == 0;
        if (inData && !idat) return p;
        if (std::memcmp(head, "IEND", 4) == 0) {
            p.cut = true;  // no image data at all
            return p;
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
    const double bits = double(p.depth) * PngChannels(p.colour);
    const int decodedChannels = p.colour == 0 || p.colour == 3 ? 1 : p.colour == 2 ? 3 : 4;
    e.Declare(p.width, p.height, (p.depth == 16 ? 16 : 8) * decodedChannels);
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
