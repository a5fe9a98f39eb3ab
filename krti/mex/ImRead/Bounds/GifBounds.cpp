// GIF: the screen descriptor and its colour table, then blocks: extensions (a label and
// sub-blocks), images (a descriptor of place and size, a local colour table, the LZW
// code size and the data's sub-blocks) and the trailer. A page is an image. Its data are
// LZW codes of at least the first code size (the code size + 1) in bits, each code at
// most 4096 bytes; after decoding, the codes' lengths are followed (no pixel is made) to
// see that they cover the image. An interlaced image is shown to the decoder without its
// interlace flag (ShownPage::Kind::gifPasses).
#include <vector>

#include "mex/ImRead/Bounds/FormatBounds.h"

namespace imagebounds {

namespace {

struct GifImage {
    bool found = false;
    bool cut = false;       // the blocks run past the end of the file before the page's end
    double width = 0, height = 0;
    int codeSize = 0;       // the LZW minimum code size
    std::uint64_t data = 0; // the first sub-block of the image's data
    double dataBytes = 0;   // what its sub-blocks hold
    std::uint64_t flagsAt = 0;  // the descriptor's flags (local table, interlace, ...)
    int flags = 0;
};

constexpr int kGifInterlaced = 0x40;

// Skips sub-blocks from at; false when they run past the end of the file.
bool SkipSubBlocks(const FileView& file, std::uint64_t& at, double* bytes) {
    for (;;) {
        const int n = file.Byte(at);
        if (n < 0) return false;
        at += 1 + std::uint64_t(n);
        if (n == 0) return true;
        if (at > file.Size()) return false;
        if (bytes != nullptr) *bytes += n;
    }
}

constexpr int kGifFormat = 25;  // FreeImage's code: whose chain the view keeps

// Where the image descriptor of page `page` lies, along the view's chain of blocks, walked
// once for all the pages of a call: cut when the blocks before it run past the end of the
// file (or its own descriptor does).
bool FindGifDescriptor(const FileView& file, int page, std::uint64_t& at, bool& cut) {
    FileView::PageChain& chain = file.Chain(kGifFormat);
    cut = false;
    if (chain.starts.empty() && chain.end == FileView::PageChain::open) {
        const int flags = file.Byte(10);
        if (flags < 0) {
            chain.end = FileView::PageChain::last;
        } else {
            chain.resume = 13 + ((flags & 0x80) ? 3ull << ((flags & 7) + 1) : 0);
        }
    }
    while (chain.starts.size() < std::size_t(page) && chain.end == FileView::PageChain::open) {
        std::uint64_t p = chain.resume;
        const int block = file.Byte(p++);
        if (block == 0x21) {
            if (file.Byte(p++) < 0 || !SkipSubBlocks(file, p, nullptr)) chain.end = FileView::PageChain::cut;
        } else if (block == 0x2C) {
            const int local = file.Byte(p + 8);
            if (local < 0) {
                chain.end = FileView::PageChain::cut;
                break;
            }
            chain.starts.push_back(p);
            p += 9 + ((local & 0x80) ? 3ull << ((local & 7) + 1) : 0);
            if (file.Byte(p++) < 0 || !SkipSubBlocks(file, p, nullptr)) chain.end = FileView::PageChain::cut;
        } else {
            chain.end = FileView::PageChain::last;  // the trailer, or no block: no more pages
        }
        chain.resume = p;
    }
    if (chain.starts.size() >= std::size_t(page)) {
        at = chain.starts[std::size_t(page) - 1];
        return true;
    }
    cut = chain.end == FileView::PageChain::cut;
    return false;
}

GifImage FindGifImage(const FileView& file, int page) {
    GifImage g;
    unsigned char head[6];
    std::uint64_t at;
    if (!file.Read(0, head, 6) || head[0] != 'G' || head[1] != 'I' || head[2] != 'F' || page < 1) return g;
    if (!FindGifDescriptor(file, page, at, g.cut)) return g;
    std::uint64_t w, h;
    const int local = file.Byte(at + 8);
    if (!file.Uint(at + 4, 2, false, w) || !file.Uint(at + 6, 2, false, h) || local < 0) {
        g.cut = true;
        return g;
    }
    g.flagsAt = at + 8;
    g.flags = local;
    at += 9 + ((local & 0x80) ? 3ull << ((local & 7) + 1) : 0);
    const int codeSize = file.Byte(at++);
    double bytes = 0;
    const std::uint64_t data = at;
    const bool whole = codeSize >= 0 && SkipSubBlocks(file, at, &bytes);
    g.found = true;
    g.cut = !whole;
    g.width = double(w);
    g.height = double(h);
    g.codeSize = codeSize;
    g.data = data;
    g.dataBytes = bytes;
    return g;
}

}  // namespace

PageExtent GifExtent(const FileView& file, int page) {
    PageExtent e;
    const GifImage g = FindGifImage(file, page);
    if (!g.found && !g.cut) return e;
    e.cut = g.cut;
    if (g.width <= 0 || g.height <= 0) {
        e.known = g.cut;  // blocks cut before the page's image, or within its descriptor
        return e;
    }
    e.Declare(g.width, g.height, 8);
    // The image's own colour table, else the screen's.
    const int screen = file.Byte(10);
    const int table = (g.flags & 0x80) ? g.flags : screen >= 0 && (screen & 0x80) ? screen : 0;
    e.stored.entries = table != 0 ? 2 << (table & 7) : 0;
    // LZW of a first code size of 1 to 11 bits only: the decoder takes any, and fills in
    // what codes it cannot follow make of the image.
    e.broken = !g.cut && (g.codeSize < 1 || g.codeSize > 11);
    e.dataNeeds = g.width * g.height;
    e.dataAt = g.data - 1;  // the code size, then the sub-blocks
    const double firstCodeBits = std::min(std::max(g.codeSize + 1, 2), 12);
    e.dataGives = LzwMost(g.dataBytes, firstCodeBits);
    // An interlaced image is decoded as stored, its rows then put in the passes' order: the
    // decoder, shown the flag, leaves all rows but the first of 2 to 4 as it allocated them.
    if (g.flags & kGifInterlaced) {
        e.shown.kind = ShownPage::Kind::gifPasses;
        e.shown.bytes = {{g.flagsAt, static_cast<unsigned char>(g.flags & ~kGifInterlaced)}};
    }
    return e;
}

// The LZW codes followed from where the extent's walk found them to the end code or the
// end of the data, adding up the lengths of the strings they stand for: cut when they come
// short of the image.
bool GifDataCut(const FileView& file, const PageExtent& extent) {
    if (extent.cut) return extent.known;
    if (!extent.known || extent.broken) return false;
    GifImage g;
    g.width = extent.width;
    g.height = extent.height;
    g.codeSize = file.Byte(extent.dataAt);
    // The walk refused any other code size; read again here, it is checked again before it
    // becomes a shift.
    if (g.codeSize < 1 || g.codeSize > 11) return true;
    g.data = extent.dataAt + 1;
    const std::uint64_t pixels = std::uint64_t(g.width) * std::uint64_t(g.height);
    const int clear = 1 << g.codeSize, end = clear + 1;
    std::vector<std::uint16_t> length(4096, 1);
    int size = g.codeSize + 1, next = clear + 2, previous = -1;
    std::uint64_t out = 0;
    std::uint32_t bits = 0;
    int held = 0;
    // One byte of data: 0 go on, 1 the image is whole, 2 the codes end before it is.
    const auto feed = [&](unsigned byte) {
        bits |= std::uint32_t(byte) << held;
        for (held += 8; held >= size; ) {
            const int code = int(bits & ((1u << size) - 1));
            bits >>= size;
            held -= size;
            if (code == clear) {
                size = g.codeSize + 1;
                next = clear + 2;
                previous = -1;
                continue;
            }
            if (code == end) return 2;
            if (previous < 0) {
                if (code >= clear) return 2;  // a code the table does not hold
                out += 1;
            } else if (code <= next) {
                // A string of the table, or (code == next) the previous one and its first byte.
                if (next < 4096) {
                    length[next] = std::uint16_t(length[previous] + 1);
                    if (++next == (1 << size) && size < 12) ++size;
                }
                out += length[code];
            } else {
                return 2;
            }
            previous = code;
            if (out >= pixels) return 1;
        }
        return 0;
    };
    for (std::uint64_t at = g.data;;) {
        int left = file.Byte(at++);  // the sub-block's length
        if (left <= 0) return true;  // the data end (or the file does)
        while (left > 0) {
            const unsigned char* p;
            const std::size_t n = std::min<std::size_t>(file.Span(at, p), std::size_t(left));
            if (n == 0) return true;
            for (std::size_t i = 0; i < n; ++i)
                if (const int state = feed(p[i])) return state == 2;
            at += n;
            left -= int(n);
        }
    }
}

}  // namespace imagebounds
