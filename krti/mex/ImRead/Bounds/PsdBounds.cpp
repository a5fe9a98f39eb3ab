// PSD (and PSB, version 2): a 26-byte big-endian header (channels, height, width, depth,
// colour mode), three sections each led by its length (the colour mode data, the image
// resources, the layers: 8 bytes long in PSB), then the merged image: a 2-byte coding,
// and the channels' rows stored (0), PackBits-coded behind a table of every row's byte
// count (1: 2-byte counts, 4 in PSB), or deflated (2 and 3).
//
// An indexed image (colour mode 2) of one 8-bit channel keeps its 256 colours in the colour
// mode data (768 bytes: every red, then every green, then every blue); FreeImage's reader
// warns that it has no palette, which ends the read. It is shown as grey (colour mode 1),
// whose indices it reads as they are, and the host gives the bitmap those colours
// (ShownPage::Kind::psdIndexed). Indexed images of other layouts keep FreeImage's warning,
// but those of 16 or 32 bits a sample, which it reads as grey of their depth without a word:
// the format indexes 8-bit samples only, and they are refused as a colour mode it does not
// read (kPsdDeepIndexed, FreeImage's own text for those).
#include <vector>

#include "mex/ImRead/Bounds/FormatBounds.h"

namespace imagebounds {

PageExtent PsdExtent(const FileView& file, int page) {
    PageExtent e;
    std::uint64_t signature, version, channels, height, width, depth;
    if (page != 1 || !file.Uint(0, 4, true, signature) || signature != 0x38425053 || !file.Uint(4, 2, true, version) ||
        (version != 1 && version != 2) || !file.Uint(12, 2, true, channels) || !file.Uint(14, 4, true, height) ||
        !file.Uint(18, 4, true, width) || !file.Uint(22, 2, true, depth) || height == 0 || width == 0)
        return e;
    // 1 to 56 channels of 1, 8, 16 or 32 bits: the decoder sizes its rows by any other depth
    // and runs past them.
    if (channels < 1 || channels > 56 || (depth != 1 && depth != 8 && depth != 16 && depth != 32)) {
        e.known = e.broken = true;
        return e;
    }
    const bool big = version == 2;
    // The three sections; one that runs past the end leaves no image behind it.
    std::uint64_t at = 26;
    for (int section = 0; section < 3; ++section) {
        std::uint64_t length;
        const int bytes = section == 2 && big ? 8 : 4;
        if (!file.Uint(at, bytes, true, length)) return PageExtent::Cut();
        at += std::uint64_t(bytes);
        if (length > file.Size() - at) {
            e.known = e.cut = true;
            return e;
        }
        at += length;
    }
    std::uint64_t coding;
    const double w = double(width), h = double(height), c = double(channels);
    e.Declare(w, h, std::min(c, 4.0) * double(depth));
    std::uint64_t mode = 0;
    e.stored.kind = file.Uint(24, 2, true, mode) ? int(mode) : -1;
    std::uint64_t colours = 0;
    // The format indexes 8-bit samples only: FreeImage reads 16- and 32-bit ones as grey of
    // that depth (uint16, single), indices without their colours.
    if (mode == 2 && depth > 8) e.decoderRefusal = kPsdDeepIndexed;
    if (mode == 2 && channels == 1 && depth == 8 && file.Uint(26, 4, true, colours) && colours == 768) {
        e.shown.palette = FilePalette(file, 30, 256, true);
        e.shown.kind = ShownPage::Kind::psdIndexed;
        e.shown.bytes = {{24, 0}, {25, 1}};
        e.stored.kind = 1;
    }
    e.stored.samples = int(channels);
    e.stored.bits = int(depth);
    e.dataNeeds = c * h * std::ceil(w * double(depth) / 8.0);
    if (!file.Uint(at, 2, true, coding)) {
        e.cut = true;
        return e;
    }
    at += 2;
    if (coding == 0) {
        e.dataGives = StoredMost(BytesFrom(file, at));
    } else if (coding == 1) {
        // The rows' byte counts, then the rows: all must lie within the file.
        const double rows = c * h;
        const int entry = big ? 4 : 2;
        if (rows * entry > BytesFrom(file, at)) {
            e.cut = true;
            return e;
        }
        // The counts are read a batch at a time (the rows' data through the view's window).
        const std::uint64_t n = std::uint64_t(rows);
        FileList counts(file, at, n, entry, true);
        double coded = 0;
        for (std::uint64_t r = 0; r < n; ++r) coded += double(counts.Value(r));
        const std::uint64_t data = at + n * std::uint64_t(entry);
        const double held = BytesFrom(file, data);
        e.cut = coded > held;
        e.dataGives = PackBitsMost(std::min(coded, held));
        // Within the bound, every row must decode to its own length: the decoder writes a
        // row's runs into the row without looking at its end.
        if (!e.cut && e.dataNeeds <= e.dataGives) {
            const double rowBytes = std::ceil(w * double(depth) / 8.0);
            std::uint64_t p = data;
            for (std::uint64_t r = 0; r < n && !e.broken; ++r) {
                // A run past the row's bytes, or decoding past its end, breaks it.
                double out = 0;
                const std::uint64_t end = p + counts.Value(r);
                while (p < end) {
                    const int b = file.Byte(p++);
                    if (b < 128) {
                        out += b + 1;
                        p += std::uint64_t(b) + 1;
                    } else if (b > 128) {
                        out += 257 - b;
                        p += 1;
                    }
                }
                if (out > rowBytes || p > end) e.broken = true;
                if (out < rowBytes) e.cut = true;
                p = end;
            }
        }
    } else if (coding == 2 || coding == 3) {
        e.dataGives = DeflateMost(BytesFrom(file, at));
    }
    return e;
}

// The image resources follow the colour mode data; a JPEG thumbnail among them is read
// from the file's stream, to the end of the file at the most.
bool PsdResources(const FileView& file, PhotoshopResources& ps) {
    std::uint64_t signature, colours, length;
    if (!file.Uint(0, 4, true, signature) || signature != 0x38425053 || !file.Uint(26, 4, true, colours) ||
        colours > file.Size() - 30 || !file.Uint(30 + colours, 4, true, length))
        return false;
    ps.at = 34 + colours;
    ps.end = ps.at + length;
    ps.streamEnd = file.Size();
    ps.psd = true;
    return true;
}

}  // namespace imagebounds
