// BMP: the file header's data offset and the info header's size, depth and coding.
// Stored rows (BI_RGB; every coding of 16, 24 and 32 bits, which the decoder reads as
// stored) lie from the data offset on, each padded to 4 bytes. The last row's padding may
// be missing, as some writers leave it: the file then holds every pixel, and the decoder,
// which reads the whole bitmap at once (refusing a read that comes short at 1, 4 and 8
// bits, keeping what it read at 16, 24 and 32), is shown the padding after the file's end
// (ShownPage::Kind::bmpPadding), at every depth alike. Run-length bitmaps (RLE8 of 8 bits,
// RLE4 of 4) are bounded by their codes, which are walked after decoding too. The decoder
// refuses RLE8 codes that leave the bitmap before its end code (an end of line on the last
// row, as the usual encoders end it): that code is shown as the end of the bitmap
// (ShownPage::Kind::bmpRunEnd). An RLE8 run that draws past its row's end, which the
// decoders read each their own way (but into the row's padding, followed by an end of line,
// as ImageMagick writes them), is refused as corrupt. 32-bit rows of bit fields (their masks
// after the 40-byte header, inside the longer ones) are read as blue, green, red, alpha
// whatever the masks say: masks of a whole byte each for red, green and blue in another
// order are applied by the host (ShownPage::Kind::bmpMasks), any others refused
// (kBmpMasksUnsupported).
// 16-bit ones are read as 5-5-5 unless their masks are 5-6-5: the host takes each colour from
// its own mask (PageExtent::Stored::masks16), and on the imaging component's road applies the
// others itself (ShownPage::Kind::bmpFields16).
#include <climits>
#include <cstdlib>

#include "mex/ImRead/Bounds/FormatBounds.h"

namespace imagebounds {

namespace {

struct BmpHeader {
    bool valid = false;
    std::uint64_t offset = 0;  // of the pixel data
    double width = 0, height = 0;
    int bpp = 0;
    int compression = 0;  // 0 none, 1 RLE8, 2 RLE4, 3 bit fields, ... as the Windows header
};

// A field of 4 bytes read as the signed 32-bit value the decoder takes it for.
double Signed32(std::uint64_t v) { return v >= 0x80000000u ? double(v) - 4294967296.0 : double(v); }

BmpHeader ReadBmpHeader(const FileView& file) {
    BmpHeader h;
    std::uint64_t offset = 0, info = 0, w = 0, ht = 0, bpp = 0, compression = 0;
    if (file.Byte(0) != 'B' || file.Byte(1) != 'M' || !file.Uint(10, 4, false, offset) ||
        !file.Uint(14, 4, false, info))
        return h;
    if (info == 12) {
        if (!file.Uint(18, 2, false, w) || !file.Uint(20, 2, false, ht) || !file.Uint(24, 2, false, bpp)) return h;
        h.width = double(w);
        h.height = double(ht);
    } else if (info >= 16 && info <= 124) {
        if (!file.Uint(18, 4, false, w) || !file.Uint(22, 4, false, ht) || !file.Uint(28, 2, false, bpp)) return h;
        if (info >= 20 && !file.Uint(30, 4, false, compression)) return h;
        h.width = Signed32(w);
        h.height = std::fabs(Signed32(ht));
    } else {
        return h;
    }
    h.bpp = int(bpp);  // 2 bytes
    h.compression = int(std::min<std::uint64_t>(compression, INT_MAX));
    h.offset = offset;
    h.valid = h.width > 0 && h.height > 0 &&
              (h.bpp == 1 || h.bpp == 4 || h.bpp == 8 || h.bpp == 16 || h.bpp == 24 || h.bpp == 32);
    return h;
}

// FreeImage's decoder reads the coding field for 1, 4 and 8 bits only, and there only run
// length of the depth's own kind (RLE8 for 8 bits, RLE4 for 4); deeper rows are read as
// stored whatever the field says.
bool BmpRunLength(const BmpHeader& h) {
    return (h.compression == 1 && h.bpp == 8) || (h.compression == 2 && h.bpp == 4);
}
bool BmpStored(const BmpHeader& h) {
    return h.bpp >= 16 || h.compression == 0;
}

// The RLE8 codes from the data offset as the decoder takes them, up to their end code or
// the file's end: where they first leave the bitmap before that code (the offset of the code
// that leaves: an end of line on the last row, a delta past the top; 0 where they never do),
// and whether a run draws past its row's end where the decoders part. The format does not
// say how such a run is drawn: FreeImage's RLE8 reader cuts it at the row's end and drops
// every later code up to the next end of line, ImageMagick's goes on into the next row, PIL's
// cuts it and then refuses the file ("not enough image data"). They agree where what passes
// the end is dropped: on the last row, and on another where the run ends within the row's
// padding (to 4 bytes) and an end of line follows, as ImageMagick's writer codes every row.
struct BmpRunLengthWalk {
    std::uint64_t leaves = 0;
    bool passesRowEnd = false;
};

BmpRunLengthWalk WalkBmpRunLength8(const FileView& file, const BmpHeader& h) {
    BmpRunLengthWalk w;
    double x = 0, y = 0;
    std::uint64_t at = h.offset;
    for (;;) {
        const int count = file.Byte(at), code = file.Byte(at + 1);
        if (count < 0 || code < 0) return w;
        if (count > 0) {
            if (y < h.height - 1 && x + count > h.width &&
                (x + count > BitmapPitch(h.width, 8) || file.Byte(at + 2) != 0 || file.Byte(at + 3) != 0)) {
                w.passesRowEnd = true;
                return w;
            }
            x += count;
            at += 2;
        } else if (code == 0) {
            if (y + 1 >= h.height) {
                w.leaves = at;
                return w;
            }
            x = 0;
            y += 1;
            at += 2;
        } else if (code == 1) {
            return w;
        } else if (code == 2) {
            const int dx = file.Byte(at + 2), dy = file.Byte(at + 3);
            if (dx < 0 || dy < 0) return w;
            if (y + dy >= h.height) {
                w.leaves = at;
                return w;
            }
            x += dx;
            y += dy;
            at += 4;
        } else {
            x += code;
            at += 2 + std::uint64_t(code) + (code & 1);
        }
    }
}

constexpr std::uint64_t kBmpMasksAt = 14 + 40;  // red, green, blue after the 40 bytes

// The bit fields of a 32-bit BMP the decoder reads as stored, onto shown: nothing where they
// are FreeImage's own order (or the rows are not bit fields); the byte of each sample where
// each colour is a whole byte of its own; false where they are neither.
bool BmpMasks(const FileView& file, const BmpHeader& h, ShownPage& shown) {
    if (h.bpp != 32 || h.compression != 3) return true;
    std::uint64_t mask[3] = {0, 0, 0};
    for (int c = 0; c < 3; ++c)
        if (!file.Uint(kBmpMasksAt + 4 * std::uint64_t(c), 4, false, mask[c])) return false;
    // FreeImage's order, or no masks at all (read as stored, as PIL reads them too).
    if ((mask[0] == 0xFF0000 && mask[1] == 0xFF00 && mask[2] == 0xFF) || (mask[0] | mask[1] | mask[2]) == 0)
        return true;
    int bytes[4] = {-1, -1, -1, -1};
    bool used[4] = {false, false, false, false};
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 4; ++k)
            if (mask[c] == std::uint64_t(0xFF) << (8 * k) && !used[k]) {
                bytes[c] = k;
                used[k] = true;
            }
    if (bytes[0] < 0 || bytes[1] < 0 || bytes[2] < 0) return false;
    for (int k = 0; k < 4; ++k)
        if (!used[k]) bytes[3] = k;
    shown.kind = ShownPage::Kind::bmpMasks;
    std::copy(bytes, bytes + 4, shown.sampleBytes);
    // The imaging component's road keeps bytes 0 to 2 of what the decoder reads as a pixel:
    // with the colours in bytes 1 to 3, the data are shown from a byte on (the data offset
    // one more; the last pixel's fourth byte, past the file's end, a zero).
    shown.wicShift = bytes[3] == 3 ? 0 : bytes[3] == 0 ? 1 : -1;
    if (shown.wicShift == 1) {
        const std::uint64_t offset = h.offset + 1;
        for (int k = 0; k < 4; ++k)
            shown.wicBytes.push_back({10 + std::uint64_t(k), static_cast<unsigned char>(offset >> (8 * k))});
        const double end = double(offset) + BitmapPitch(h.width, h.bpp) * h.height;
        if (end > double(file.Size())) shown.wicBytes.push_back({file.Size(), 0});
    }
    return true;
}

// The bit fields of a 16-bit BMP, onto shown and stored (the masks its pixels are read by):
// nothing shown where FreeImage reads them itself (5-6-5, 5-5-5, no masks: 5-5-5); masks of
// their own (each a run of bits, apart from the others) shown to the imaging component's road
// as 5-6-5; false where they are no such masks.
bool BmpFields16(const FileView& file, const BmpHeader& h, ShownPage& shown, std::uint32_t* stored) {
    if (h.bpp != 16 || h.compression != 3) return true;
    std::uint64_t mask[3] = {0, 0, 0};
    for (int c = 0; c < 3; ++c)
        if (!file.Uint(kBmpMasksAt + 4 * std::uint64_t(c), 4, false, mask[c])) return false;
    if (mask[0] == 0xF800 && mask[1] == 0x7E0 && mask[2] == 0x1F) {
        for (int c = 0; c < 3; ++c) stored[c] = std::uint32_t(mask[c]);
        return true;
    }
    if ((mask[0] == 0x7C00 && mask[1] == 0x3E0 && mask[2] == 0x1F) || (mask[0] | mask[1] | mask[2]) == 0) return true;
    std::uint64_t all = 0;
    for (std::uint64_t m : mask) {
        const std::uint64_t run = m >> __builtin_ctzll(m | 1ull << 63);
        if (m == 0 || m > 0xFFFF || (m & all) != 0 || (run & (run + 1)) != 0) return false;
        all |= m;
    }
    shown.kind = ShownPage::Kind::bmpFields16;
    for (int c = 0; c < 3; ++c) shown.masks16[c] = stored[c] = std::uint32_t(mask[c]);
    const std::uint32_t fiveSixFive[3] = {0xF800, 0x7E0, 0x1F};
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 4; ++k)
            shown.wicBytes.push_back({kBmpMasksAt + 4 * std::uint64_t(c) + std::uint64_t(k),
                                      static_cast<unsigned char>(fiveSixFive[c] >> (8 * k))});
    return true;
}

}  // namespace

PageExtent BmpExtent(const FileView& file, int page) {
    PageExtent e;
    const BmpHeader h = ReadBmpHeader(file);
    if (page != 1 || !h.valid) return e;
    e.Declare(h.width, h.height, h.bpp);
    e.dataNeeds = BitmapPitch(h.width, h.bpp) * (h.height - 1) + std::ceil(h.width * h.bpp / 8.0);
    // A palette bitmap of another coding the decoder refuses only after allocating it.
    e.broken = !BmpStored(h) && !BmpRunLength(h);
    if (BmpStored(h)) {
        e.dataGives = StoredMost(BytesFrom(file, h.offset));
        // The padding the last row lacks (3 bytes at most), shown after the file's end.
        const double missing = BitmapPitch(h.width, h.bpp) * h.height - BytesFrom(file, h.offset);
        if (missing > 0 && BmpPaddingOnlyShort(file, page)) {
            e.shown.kind = ShownPage::Kind::bmpPadding;
            for (std::uint64_t k = 0; double(k) < missing; ++k) e.shown.bytes.push_back({file.Size() + k, 0});
        }
    } else if (BmpRunLength(h)) {
        // Counted in pixels: a few bytes whose codes end the bitmap at once may stand for
        // a small image, not for gigapixels of background.
        e.unit = PageExtent::Unit::samples;
        e.dataNeeds = h.width * h.height;
        e.dataGives = BmpRunLengthMost(BytesFrom(file, h.offset));
        if (h.compression == 1) {
            const BmpRunLengthWalk w = WalkBmpRunLength8(file, h);
            e.broken = e.broken || w.passesRowEnd;
            if (w.leaves != 0) {
                e.shown.kind = ShownPage::Kind::bmpRunEnd;
                e.shown.bytes.push_back({w.leaves + 1, 1});
            }
        }
    }
    if (!BmpMasks(file, h, e.shown)) e.decoderRefusal = kBmpMasksUnsupported;
    // Masks that overlap, or leave gaps within one colour's bits: headers that do not fit.
    if (!BmpFields16(file, h, e.shown, e.stored.masks16)) e.broken = true;
    return e;
}

// Stored rows: the file holds every pixel from the data offset (the last row without its
// padding), so that the decoder's read of whole padded rows comes short in padding alone.
bool BmpPaddingOnlyShort(const FileView& file, int page) {
    const BmpHeader h = ReadBmpHeader(file);
    if (page != 1 || !h.valid || !BmpStored(h)) return false;
    const double needs = BitmapPitch(h.width, h.bpp) * (h.height - 1) + std::ceil(h.width * h.bpp / 8.0);
    return BytesFrom(file, h.offset) >= needs;
}

// Run-length codes from the data offset: complete at the end-of-bitmap code or once the
// last row is reached and filled; cut when the file ends first. Stored rows whose last
// row's padding is missing pass the bound; where the decoder refused them for it, they
// are cut.
bool BmpDataCut(const FileView& file, int page, bool afterRead) {
    const BmpHeader h = ReadBmpHeader(file);
    if (page != 1 || !h.valid) return false;
    if (!BmpRunLength(h)) return !afterRead && BytesFrom(file, h.offset) < BitmapPitch(h.width, h.bpp) * h.height;
    const bool four = h.compression == 2;
    double x = 0, y = 0;
    std::uint64_t at = h.offset;
    for (;;) {
        if (y >= h.height || (y == h.height - 1 && x >= h.width)) return false;
        const int count = file.Byte(at), code = file.Byte(at + 1);
        if (count < 0 || code < 0) return true;
        at += 2;
        if (count > 0) {
            x += count;
        } else if (code == 0) {
            x = 0;
            y += 1;
        } else if (code == 1) {
            return false;
        } else if (code == 2) {
            const int dx = file.Byte(at), dy = file.Byte(at + 1);
            if (dx < 0 || dy < 0) return true;
            at += 2;
            x += dx;
            y += dy;
        } else {
            const std::uint64_t bytes = four ? (std::uint64_t(code) + 1) / 2 : std::uint64_t(code);
            at += bytes + (bytes & 1);
            if (at > file.Size()) return true;
            x += code;
        }
    }
}

}  // namespace imagebounds
