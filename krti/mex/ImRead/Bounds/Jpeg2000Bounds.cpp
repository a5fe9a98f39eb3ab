// JPEG 2000 codestreams, bare or in a JP2 file's 'jp2c' box: the SIZ segment after SOC
// gives the image area, the tile grid, the components and their precision. Its coding has
// no simple bound: the size is known here, for the host's limit, and what OpenJPEG keeps
// besides the samples; every tile must have a tile-part.
#include <string>
#include <vector>

#include "mex/ImRead/Bounds/FormatBounds.h"

namespace imagebounds {

namespace {

// Where the codestream starts: at 0, or in the first 'jp2c' box of a JP2 file.
bool FindCodestream(const FileView& file, std::uint64_t& at) {
    std::uint64_t marker;
    if (file.Uint(0, 2, true, marker) && marker == 0xFF4F) {
        at = 0;
        return true;
    }
    for (at = 0; at < file.Size();) {
        std::uint64_t length, type;
        if (!file.Uint(at, 4, true, length) || !file.Uint(at + 4, 4, true, type)) return false;
        std::uint64_t header = 8;
        if (length == 1) {
            if (!file.Uint(at + 8, 8, true, length)) return false;
            header = 16;
        }
        if (type == 0x6A703263) {  // 'jp2c'
            at += header;
            return true;
        }
        if (length == 0 || length < header || length > file.Size() - at) return false;
        at += length;
    }
    return false;
}

}  // namespace

// The codestream's tile-parts, each led by an SOT segment that gives its length (0: up to
// the end of the codestream), followed from the first to EOC: cut when one runs past the
// end of the file or the file ends before EOC.
bool Jpeg2000DataCut(const FileView& file, int page) {
    std::uint64_t at, marker, length;
    if (page != 1 || !FindCodestream(file, at) || !file.Uint(at, 2, true, marker) || marker != 0xFF4F) return false;
    // The main header's segments, up to the first SOT.
    for (at += 2;;) {
        if (!file.Uint(at, 2, true, marker)) return true;
        if (marker == 0xFF90) break;
        if (marker == 0xFFD9) return false;
        if ((marker >> 8) != 0xFF || !file.Uint(at + 2, 2, true, length) || length < 2) return false;
        at += 2 + length;
    }
    for (;;) {
        if (!file.Uint(at, 2, true, marker)) return true;
        if (marker == 0xFFD9) return false;
        std::uint64_t part;
        if (marker != 0xFF90) return false;  // not a tile-part: the decoder's own error
        if (!file.Uint(at + 6, 4, true, part)) return true;
        if (part == 0) {
            std::uint64_t last;
            return !file.Uint(file.Size() - 2, 2, true, last) || last != 0xFFD9;
        }
        if (part < 14) return false;
        if (part > file.Size() - at) return true;
        at += part;
    }
}

namespace {

// What OpenJPEG keeps of a codestream beyond its samples, in bytes, as measured on its
// decoding (2.5): each tile's coding parameters (read with the main header, for every tile
// of the grid whether present or not) and their part of each component, and each code-block
// of the tile being decoded.
constexpr double kTileBytes = 8704, kTileComponentBytes = 1280, kCodeBlockBytes = 320;
// Bookkeeping below this is never refused, whatever the samples take.
constexpr double kBookkeepingAllowance = 16 * 1048576.0;

// The code-block and precinct sizes (as exponents) and the decomposition levels of a COD or
// COC segment's coding style of a component, its data from `at` (the number of levels).
struct J2kCoding {
    int levels = 0, xcb = 6, ycb = 6;
    int ppx[33], ppy[33];
    J2kCoding() {
        for (int r = 0; r < 33; ++r) ppx[r] = ppy[r] = 15;
    }
};
bool ReadJ2kCoding(const FileView& file, std::uint64_t at, bool precincts, std::uint64_t end, J2kCoding& c) {
    const int levels = file.Byte(at), xcb = file.Byte(at + 1), ycb = file.Byte(at + 2);
    if (levels < 0 || levels > 32 || xcb < 0 || ycb < 0 || xcb > 8 || ycb > 8) return false;
    c.levels = levels;
    c.xcb = xcb + 2;
    c.ycb = ycb + 2;
    for (int r = 0; r <= levels; ++r) {
        const int p = precincts && at + 5 + std::uint64_t(r) < end ? file.Byte(at + 5 + std::uint64_t(r)) : 0xFF;
        c.ppx[r] = p & 15;
        c.ppy[r] = p >> 4;
    }
    return true;
}

// Code-blocks of a tile-component of w x h samples under coding c.
double J2kCodeBlocks(double w, double h, const J2kCoding& c) {
    double n = 0;
    for (int r = 0; r <= c.levels; ++r) {
        const double scale = std::ldexp(1.0, c.levels - r);
        const double rw = std::ceil(w / scale), rh = std::ceil(h / scale);
        const int xcb = std::min(c.xcb, r == 0 ? c.ppx[r] : c.ppx[r] - 1);
        const int ycb = std::min(c.ycb, r == 0 ? c.ppy[r] : c.ppy[r] - 1);
        const double cw = std::ldexp(1.0, std::max(xcb, 0)), ch = std::ldexp(1.0, std::max(ycb, 0));
        if (r == 0) {
            n += std::ceil(rw / cw) * std::ceil(rh / ch);
        } else {
            const double bw = std::ceil(rw / 2), bh = std::ceil(rh / 2);
            n += 3 * std::ceil(bw / cw) * std::ceil(bh / ch);
        }
    }
    return n;
}

// A JP2 file's palette box, as OpenJPEG applies it: its columns and their depths, and
// whether a component mapping box maps the component through it (without one OpenJPEG leaves
// the component as coded).
struct Jp2Palette {
    bool present = false, mapped = false;
    int columns = 0, depth = 0;  // the deepest column's bits
    bool alike = true;           // every column of that depth
};
Jp2Palette Jp2PaletteOf(const FileView& file, std::uint64_t codestream) {
    Jp2Palette p;
    for (std::uint64_t at = 0; at + 8 <= codestream;) {
        std::uint64_t length, type;
        if (!file.Uint(at, 4, true, length) || !file.Uint(at + 4, 4, true, type)) break;
        if (type == 0x6A703268) {  // 'jp2h': its boxes
            at += 8;
            continue;
        }
        if (type == 0x70636C72 && !p.present) {  // 'pclr': entries, columns, their depths
            p.present = true;
            std::uint64_t columns;
            if (length >= 11 && file.Uint(at + 10, 1, true, columns) && length >= 11 + columns) {
                p.columns = int(columns);
                for (std::uint64_t c = 0; c < columns; ++c) {
                    const int b = file.Byte(at + 11 + c);
                    const int depth = b < 0 ? 0 : (b & 0x7F) + 1;
                    if (c > 0 && depth != p.depth) p.alike = false;
                    p.depth = std::max(p.depth, depth);
                }
            }
        }
        if (type == 0x636D6170) p.mapped = true;  // 'cmap'
        if (length < 8) break;
        at += length;
    }
    return p;
}

}  // namespace

// The main header's SIZ (the image area, the tile grid, each component's sampling and
// precision), COD and COC; then every tile-part (SOT) to EOC, each tile's first one's COD and
// COC among its header's segments. A tile of the grid without a tile-part is left as zeros
// by OpenJPEG: the page holds less than it declares (cut). The cost counted: every
// component's samples (OpenJPEG decodes them all, 4 bytes each), and the bookkeeping of the
// tiles and of the code-blocks of the largest tile under the smallest code-blocks any
// header sets; bookkeeping beyond what the samples take (and an allowance) is refused.
// FreeImage makes a bitmap of one, three or four components alike in sampling and
// precision; others it decodes whole and then refuses, in its own words, refused here with
// them before decoding (but where a JP2 palette makes the components).
PageExtent Jpeg2000Extent(const FileView& file, int page) {
    PageExtent e;
    std::uint64_t at, soc, siz, x, y, x0, y0, tw, th, tx0, ty0, components;
    if (page != 1 || !FindCodestream(file, at) || !file.Uint(at, 2, true, soc) || soc != 0xFF4F ||
        !file.Uint(at + 2, 2, true, siz) || siz != 0xFF51 || !file.Uint(at + 8, 4, true, x) ||
        !file.Uint(at + 12, 4, true, y) || !file.Uint(at + 16, 4, true, x0) || !file.Uint(at + 20, 4, true, y0) ||
        !file.Uint(at + 24, 4, true, tw) || !file.Uint(at + 28, 4, true, th) || !file.Uint(at + 32, 4, true, tx0) ||
        !file.Uint(at + 36, 4, true, ty0) || !file.Uint(at + 40, 2, true, components) || x <= x0 || y <= y0 ||
        components == 0)
        return e;
    const std::uint64_t codestream = at;
    const int precision = (file.Byte(at + 42) & 0x7F) + 1;
    const double samples = std::min(double(components), 4.0);
    e.Declare(double(x - x0), double(y - y0), samples * (precision > 8 ? 16 : 8));
    e.stored.samples = int(samples);
    e.stored.bits = precision;
    // One component through a palette: the bitmap is of the palette's columns and depth.
    const Jp2Palette palette = Jp2PaletteOf(file, codestream);
    if (palette.present && palette.mapped && components == 1 && palette.columns > 0) {
        const double columns = std::min(double(palette.columns), 4.0);
        e.Declare(e.width, e.height, columns * (palette.depth > 8 ? 16 : 8));
        e.stored.samples = palette.columns;
        e.stored.bits = palette.depth;
        if (palette.alike) e.stored.kind = PageExtent::Stored::kJp2Palette;
    }
    std::uint64_t sizLength;
    if (!file.Uint(at + 4, 2, true, sizLength) || sizLength < 38 + 3 * components || tw == 0 || th == 0 ||
        tx0 > x0 || ty0 > y0 || tx0 + tw <= x0 || ty0 + th <= y0) {
        e.broken = true;
        return e;
    }
    // Every component's samples; whether FreeImage takes them alike.
    double sampleBytes = 0;
    bool alike = components == 1 || components == 3 || components == 4;
    int first[3] = {-1, -1, -1};
    for (std::uint64_t c = 0; c < components; ++c) {
        const std::uint64_t ci = at + 42 + 3 * c;
        const int prec = (file.Byte(ci) & 0x7F) + 1, dx = file.Byte(ci + 1), dy = file.Byte(ci + 2);
        if (dx < 1 || dy < 1) {
            e.broken = true;
            return e;
        }
        sampleBytes += 4 * std::ceil(double(x) / dx - std::floor(double(x0) / dx)) *
                       std::ceil(double(y) / dy - std::floor(double(y0) / dy));
        if (c == 0) first[0] = prec, first[1] = dx, first[2] = dy;
        alike = alike && prec == first[0] && dx == first[1] && dy == first[2];
    }
    if (!alike && !palette.present)
        e.decoderRefusal = "Warning: image contains " + std::to_string(components) +
                           " greyscale components. Only the first will be loaded.\n";
    const double across = std::ceil(double(x - tx0) / double(tw)), down = std::ceil(double(y - ty0) / double(th));
    const double tiles = across * down;
    // The smallest code-blocks and precincts, the most levels any COD or COC sets.
    J2kCoding worst;
    bool coded = false;
    const auto note = [&](int marker, std::uint64_t seg, std::uint64_t length) {
        const std::uint64_t end = seg + 2 + length;
        std::uint64_t data;
        int scod;
        if (marker == 0xFF52) {
            scod = file.Byte(seg + 4);
            data = seg + 9;
        } else {
            data = seg + 4 + (components < 257 ? 1 : 2);
            scod = file.Byte(data);
            data += 1;
        }
        J2kCoding c;
        if (scod < 0 || !ReadJ2kCoding(file, data, (scod & 1) != 0, end, c)) return false;
        coded = true;
        worst.levels = std::max(worst.levels, c.levels);
        worst.xcb = std::min(worst.xcb, c.xcb);
        worst.ycb = std::min(worst.ycb, c.ycb);
        for (int r = 0; r < 33; ++r) {
            worst.ppx[r] = std::min(worst.ppx[r], c.ppx[std::min(r, c.levels)]);
            worst.ppy[r] = std::min(worst.ppy[r], c.ppy[std::min(r, c.levels)]);
        }
        return true;
    };
    // The main header's segments, up to the first SOT.
    std::uint64_t marker, length;
    for (at += 2;;) {
        if (!file.Uint(at, 2, true, marker) || !file.Uint(at + 2, 2, true, length)) {
            e.cut = true;
            return e;
        }
        if (marker == 0xFF90) break;
        if ((marker >> 8) != 0xFF || length < 2) {
            e.broken = true;
            return e;
        }
        if ((marker == 0xFF52 || marker == 0xFF53) && !note(int(marker), at, length)) {
            e.broken = true;
            return e;
        }
        at += 2 + length;
    }
    // The tile-parts to EOC.
    std::vector<bool> present(std::size_t(std::min(tiles, 65536.0)), false);
    double missing = tiles;
    for (;;) {
        if (!file.Uint(at, 2, true, marker)) {
            e.cut = true;
            break;
        }
        if (marker == 0xFFD9) break;
        std::uint64_t tile, part;
        if (marker != 0xFF90 || !file.Uint(at + 4, 2, true, tile) || !file.Uint(at + 6, 4, true, part)) {
            e.cut = marker == 0xFF90;
            e.broken = !e.cut;
            break;
        }
        if (double(tile) >= tiles || (part != 0 && part < 14)) {
            e.broken = true;
            break;
        }
        if (!present[std::size_t(tile)]) {
            present[std::size_t(tile)] = true;
            --missing;
            // This tile's first tile-part header: its coding styles. OpenJPEG reads its
            // segments within the tile-part's length (to the end of the stream for the last),
            // and refuses one that passes it: the scan stops there.
            const std::uint64_t partEnd = part != 0 && part <= file.Size() - at ? at + part : file.Size();
            for (std::uint64_t seg = at + 12; seg + 4 <= partEnd;) {
                std::uint64_t m, l;
                if (!file.Uint(seg, 2, true, m) || m == 0xFF93 || !file.Uint(seg + 2, 2, true, l) || l < 2 ||
                    l + 2 > partEnd - seg)
                    break;
                if ((m == 0xFF52 || m == 0xFF53) && !note(int(m), seg, l)) e.broken = true;
                seg += 2 + l;
            }
        }
        if (part == 0) break;  // the last tile-part, up to EOC
        if (part > file.Size() - at) {
            e.cut = true;
            break;
        }
        at += part;
    }
    if (missing > 0) e.cut = true;
    if (!coded) e.broken = true;  // OpenJPEG needs a coding style
    // The bookkeeping, against what the samples take.
    double blocks = 0;
    const double pieceW = std::min(double(tw), double(x - x0)), pieceH = std::min(double(th), double(y - y0));
    for (std::uint64_t c = 0; c < components; ++c) {
        const int dx = file.Byte(codestream + 42 + 3 * c + 1), dy = file.Byte(codestream + 42 + 3 * c + 2);
        blocks += J2kCodeBlocks(std::ceil(pieceW / dx), std::ceil(pieceH / dy), worst);
    }
    const double bookkeeping =
        tiles * (kTileBytes + kTileComponentBytes * double(components)) + blocks * kCodeBlockBytes;
    e.costly = bookkeeping > std::max(kBookkeepingAllowance, sampleBytes);
    return e;
}

}  // namespace imagebounds
