// TIFF (and BigTIFF): the header, the chain of image file directories to the page's, and
// there its size, samples, coding and where its strips or tiles lie. Every strip or tile
// must lie within the file, and their bytes decode to at most what their coding allows:
// stored 1, PackBits 128 from 2, LZW 4096 a code of at least 9 bits, deflate 1032, JPEG
// 192 samples a bit (three samples for each pixel of an 8 x 8 block of the luminance,
// whatever the chroma subsampling, in at least a bit a block). Other codings (CCITT,
// LZMA, ...) have no bound here.
#include <vector>

#include "mex/ImRead/Bounds/FormatBounds.h"

namespace imagebounds {

namespace {

struct TiffEntry {
    bool present = false;
    int type = 0;
    std::uint64_t count = 0, at = 0;  // values, where they lie
};

int TiffTypeSize(int type) {
    switch (type) {
        case 1: case 2: case 6: case 7: return 1;
        case 3: case 8: return 2;
        case 4: case 9: case 11: case 13: return 4;
        case 5: case 10: case 12: case 16: case 17: case 18: return 8;
        default: return 0;
    }
}

class TiffDirectory {
public:
    TiffDirectory(const FileView& file, bool big, bool bigEndian) : file(file), big(big), bigEndian(bigEndian) {}

    // Reads the directory at `at`; false when it, or the values of a tag that describes
    // the image, do not lie within the file.
    bool Read(std::uint64_t at, std::uint64_t& next) {
        std::uint64_t n;
        const int countBytes = big ? 8 : 2, entryBytes = big ? 20 : 12, word = big ? 8 : 4;
        if (!file.Uint(at, countBytes, bigEndian, n) || n > (file.Size() - at) / std::uint64_t(entryBytes)) return false;
        const std::uint64_t first = at + std::uint64_t(countBytes);
        for (std::uint64_t k = 0; k < n; ++k) {
            const std::uint64_t e = first + k * std::uint64_t(entryBytes);
            std::uint64_t tag, type, count;
            if (!file.Uint(e, 2, bigEndian, tag) || !file.Uint(e + 2, 2, bigEndian, type) ||
                !file.Uint(e + 4, word, bigEndian, count))
                return false;
            const int size = TiffTypeSize(int(type));
            TiffEntry* slot = Slot(int(tag));
            if (size == 0 || slot == nullptr || slot->present) continue;
            const std::uint64_t value = e + 4 + std::uint64_t(word);
            std::uint64_t where = value;
            // Values that do not fit the entry lie elsewhere, and must lie in the file.
            if (count > std::uint64_t(word / size) &&
                (!file.Uint(value, word, bigEndian, where) || where > file.Size() ||
                 count > (file.Size() - where) / std::uint64_t(size)))
                return false;
            slot->present = true;
            slot->type = int(type);
            slot->count = count;
            slot->at = where;
        }
        if (!file.Uint(first + n * std::uint64_t(entryBytes), word, bigEndian, next)) next = 0;
        return true;
    }
    // Value i of a tag, or fallback when the tag is absent or has fewer values. Read
    // through the view's window, as the strip lists are read value after value.
    std::uint64_t Value(const TiffEntry& entry, std::uint64_t i, std::uint64_t fallback) const {
        const int size = TiffTypeSize(entry.type);
        if (!entry.present || i >= entry.count || size > 8) return fallback;
        const std::uint64_t at = entry.at + i * std::uint64_t(size);
        std::uint64_t v = 0;
        for (int k = 0; k < size; ++k) {
            const int b = file.Byte(at + std::uint64_t(k));
            if (b < 0) return fallback;
            v |= std::uint64_t(b) << (8 * (bigEndian ? size - 1 - k : k));
        }
        return v;
    }
    TiffEntry width, length, bits, compression, photometric, offsets, samples, rowsPerStrip, counts, planar,
        tileWidth, tileLength, tileOffsets, tileCounts, subsampling;

private:
    TiffEntry* Slot(int tag) {
        switch (tag) {
            case 256: return &width;
            case 257: return &length;
            case 258: return &bits;
            case 259: return &compression;
            case 262: return &photometric;
            case 273: return &offsets;
            case 277: return &samples;
            case 278: return &rowsPerStrip;
            case 279: return &counts;
            case 284: return &planar;
            case 322: return &tileWidth;
            case 323: return &tileLength;
            case 324: return &tileOffsets;
            case 325: return &tileCounts;
            case 530: return &subsampling;
            default: return nullptr;
        }
    }
    const FileView& file;
    bool big, bigEndian;
};

// Most bytes one coded byte decodes to, by compression code; 0 for no bound.
double TiffRatio(std::uint64_t compression, double bitsPerSample) {
    switch (compression) {
        case 1: return 1;
        case 5: return kLzwBytesPerCode * 8 / 9;
        case 8: case 32946: return kDeflateRatio;
        case 32773: return 64;
        case 7: return 192 * 8 * std::ceil(bitsPerSample / 8);
        default: return 0;
    }
}

}  // namespace

PageExtent TiffExtent(const FileView& file, int page) {
    PageExtent e;
    const int order = file.Byte(0);
    const bool bigEndian = order == 'M';
    std::uint64_t version, at;
    if ((order != 'I' && order != 'M') || file.Byte(1) != order || !file.Uint(2, 2, bigEndian, version) ||
        (version != 42 && version != 43) || page < 1)
        return e;
    const bool big = version == 43;
    if (!file.Uint(big ? 8 : 4, big ? 8 : 4, bigEndian, at)) return e;
    // The chain of directories to the page's; one past the end of the file is cut.
    std::vector<std::uint64_t> seen;
    for (int p = 1; p < page; ++p) {
        std::uint64_t n;
        const int countBytes = big ? 8 : 2, entryBytes = big ? 20 : 12, word = big ? 8 : 4;
        for (std::uint64_t s : seen)
            if (s == at) return e;  // a loop: the page is not there
        seen.push_back(at);
        if (at == 0) return e;
        if (!file.Uint(at, countBytes, bigEndian, n) || n > (file.Size() - at) / std::uint64_t(entryBytes) ||
            !file.Uint(at + std::uint64_t(countBytes) + n * std::uint64_t(entryBytes), word, bigEndian, at)) {
            e.known = e.cut = true;
            return e;
        }
    }
    if (at == 0) return e;
    TiffDirectory d(file, big, bigEndian);
    std::uint64_t next;
    if (!d.Read(at, next)) {
        e.known = e.cut = true;
        return e;
    }
    const double w = double(d.Value(d.width, 0, 0)), h = double(d.Value(d.length, 0, 0));
    const double bps = double(d.Value(d.bits, 0, 1)), spp = double(d.Value(d.samples, 0, 1));
    const std::uint64_t compression = d.Value(d.compression, 0, 1), photometric = d.Value(d.photometric, 0, 0);
    const bool separate = d.Value(d.planar, 0, 1) == 2, tiled = d.tileOffsets.present;
    if (w <= 0 || h <= 0 || bps < 1 || bps > 64 || spp < 1) return e;
    const double bitsPerPixel = spp == 2 && bps == 8 ? 32 : photometric == 6 && compression == 7 ? 24 : bps * spp;
    e.Declare(w, h, std::min(bitsPerPixel, 128.0));
    // RGB, YCbCr and CIE Lab take three samples a pixel at least; and the decoder's tiles of
    // two samples are grey and alpha or nothing (it runs past its rows on others).
    e.broken = ((photometric == 2 || photometric == 6 || photometric == 8) && spp < 3) ||
               (tiled && spp == 2 && photometric > 1);

    // What the strips or tiles decode to, and where they lie.
    const double planes = separate ? spp : 1, perPixel = separate ? bps : bps * spp;
    const TiffEntry& offsets = tiled ? d.tileOffsets : d.offsets;
    const TiffEntry& counts = tiled ? d.tileCounts : d.counts;
    double pieces;
    if (tiled) {
        const double tw = double(d.Value(d.tileWidth, 0, 0)), tl = double(d.Value(d.tileLength, 0, 0));
        if (tw <= 0 || tl <= 0) return PageExtent();
        pieces = std::ceil(w / tw) * std::ceil(h / tl) * planes;
        e.decodedBytes = pieces * std::ceil(tw * perPixel / 8) * tl;
    } else {
        const double rows = std::min(double(d.Value(d.rowsPerStrip, 0, 0xFFFFFFFFull)), h);
        if (rows <= 0) return PageExtent();
        pieces = std::ceil(h / rows) * planes;
        const double sh = double(d.Value(d.subsampling, 0, 2)), sv = double(d.Value(d.subsampling, 1, 2));
        if (photometric == 6 && compression != 7 && compression != 6 && !separate && spp == 3 && sh >= 1 && sv >= 1)
            e.decodedBytes = std::ceil(w / sh) * std::ceil(h / sv) * std::ceil((sh * sv + 2) * bps / 8);
        else
            e.decodedBytes = std::ceil(w * perPixel / 8) * h * planes;
    }
    const double ratio = TiffRatio(compression, bps);
    if (!offsets.present || !counts.present) {
        if (!offsets.present) return PageExtent();  // nothing to read: the decoder says so
        return e;  // the decoder estimates the byte counts: no bound
    }
    // Every strip or tile the image has and the directory lists.
    const double listed = std::min({pieces, double(offsets.count), double(counts.count)});
    double held = 0;
    for (std::uint64_t i = 0; double(i) < listed; ++i) {
        const std::uint64_t offset = d.Value(offsets, i, 0), count = d.Value(counts, i, 0);
        if (offset > file.Size() || count > file.Size() - offset) e.cut = true;
        held += double(std::min(count, offset < file.Size() ? file.Size() - offset : 0));
    }
    if (ratio > 0) e.maxDecodedBytes = compression == 5 ? kLzwBytesPerCode * std::floor(held * 8 / 9) : ratio * held;
    return e;
}

}  // namespace imagebounds
