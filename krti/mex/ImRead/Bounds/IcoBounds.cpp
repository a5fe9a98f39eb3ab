// Windows icons (the imaging component's road only): a 6-byte directory head (reserved
// 0, type 1, the image count), 16 bytes an image (width, height, colours, reserved,
// planes, bits, the image's byte count and offset), then each image's data: PNG data
// whole, or a bitmap without its file header: a 40-byte BITMAPINFOHEADER whose height
// counts the XOR mask and the AND mask together, the palette of a depth up to 8, the XOR
// rows (the picture, rows padded to 4 bytes) and the AND rows (one bit a pixel, padded
// likewise; held to whole bytes a row here, as PIL writes them).
//
// FreeImage's reader decodes the page's image only (the first unless asked): PNG data
// through its PNG reader from the image's offset on, bounded here as a PNG file; a
// bitmap read as 40 header bytes whatever their size field says, a palette of 2^bits
// entries whatever the used count, and the XOR rows uncompressed whatever the
// compression: a header of another size, another compression or planes, an odd or
// negative height, or a depth FreeImage has no bitmap for is refused as corrupt; a
// directory, an image or a mask that runs past the end of the file as truncated.
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "mex/ImRead/Bounds/FormatBounds.h"

namespace imagebounds {

namespace {

constexpr std::uint64_t kIcoHead = 6, kIcoEntry = 16;

struct IcoImage {
    bool found = false;  // the directory read and the page's image in it
    bool cut = false;    // the directory or an image's bytes run past the end of the file
    bool broken = false;
    bool png = false;
    std::uint64_t offset = 0;
};

IcoImage FindIcoImage(const FileView& file, int page) {
    IcoImage m;
    std::uint64_t reserved, type, count;
    if (!file.Uint(0, 2, false, reserved) || !file.Uint(2, 2, false, type) || !file.Uint(4, 2, false, count) ||
        reserved != 0 || type != 1 || count == 0) {
        m.broken = true;
        return m;
    }
    const std::uint64_t directory = kIcoHead + kIcoEntry * count;
    if (directory > file.Size()) {
        m.cut = true;
        return m;
    }
    if (page < 1 || std::uint64_t(page) > count) return m;
    // Every image lies after the directory and within the file.
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t bytes, offset;
        file.Uint(kIcoHead + kIcoEntry * i + 8, 4, false, bytes);
        file.Uint(kIcoHead + kIcoEntry * i + 12, 4, false, offset);
        if (offset < directory || bytes == 0) m.broken = true;
        else if (offset + bytes > file.Size()) m.cut = true;
        if (i + 1 == std::uint64_t(page)) m.offset = offset;
    }
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    unsigned char head[8];
    m.png = file.Read(m.offset, head, 8) && std::memcmp(head, kPng, 8) == 0;
    m.found = true;
    return m;
}

// The file from offset on as a file of its own (in memory), for the PNG walk; -1 when it
// cannot be made.
int IcoTail(const FileView& file, std::uint64_t offset) {
    const int fd = memfd_create("krt-ico-png", MFD_CLOEXEC);
    if (fd < 0) return -1;
    std::vector<unsigned char> piece(1 << 16);
    for (std::uint64_t at = offset; at < file.Size();) {
        const std::size_t n = std::size_t(std::min<std::uint64_t>(piece.size(), file.Size() - at));
        if (!file.Read(at, piece.data(), n) || write(fd, piece.data(), n) != ssize_t(n)) {
            close(fd);
            return -1;
        }
        at += n;
    }
    return fd;
}

PageExtent IcoBitmapExtent(const FileView& file, std::uint64_t at) {
    PageExtent e;
    std::uint64_t size, planes, bits, compression, w, h;
    if (!file.Uint(at, 4, false, size) || !file.Uint(at + 4, 4, false, w) || !file.Uint(at + 8, 4, false, h) ||
        !file.Uint(at + 12, 2, false, planes) || !file.Uint(at + 14, 2, false, bits) ||
        !file.Uint(at + 16, 4, false, compression)) {
        e.Declare(0, 0, 8);
        e.cut = true;
        return e;
    }
    const double width = double(std::int32_t(std::uint32_t(w))), height = double(std::int32_t(std::uint32_t(h)));
    const bool depth = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    if (size != 40 || planes != 1 || compression != 0 || !depth || width < 1 || height < 2 ||
        std::fmod(height, 2) != 0) {
        e.Declare(0, 0, 8);
        e.broken = true;
        return e;
    }
    const double rows = height / 2;
    e.Declare(width, rows, double(bits));
    const double palette = bits <= 8 ? 4.0 * double(1u << bits) : 0;
    // The AND rows at their least: PIL writes them unpadded (FreeImage does not read them).
    e.dataNeeds = palette + BitmapPitch(width, double(bits)) * rows + std::ceil(width / 8) * rows;
    e.dataGives = StoredMost(BytesFrom(file, at + 40));
    return e;
}

}  // namespace

PageExtent IcoExtent(const FileView& file, int page) {
    const IcoImage m = FindIcoImage(file, page);
    PageExtent e;
    if (!m.found) {
        if (m.cut || m.broken) {
            e.Declare(0, 0, 8);
            e.cut = m.cut;
            e.broken = m.broken;
        }
        return e;
    }
    if (m.png) {
        const int fd = IcoTail(file, m.offset);
        if (fd >= 0) {
            const FileView tail(fd);
            e = PngExtent(tail, 1);
            close(fd);
        }
        if (!e.known) {
            e.Declare(0, 0, 8);
            e.broken = true;
        }
    } else {
        e = IcoBitmapExtent(file, m.offset);
    }
    e.cut = e.cut || m.cut;
    e.broken = e.broken || m.broken;
    return e;
}

// PNG data that end early are found by their walk when libpng failed; the bitmap's rows
// are held by the bound exactly.
bool IcoDataCut(const FileView& file, int page, bool afterRead) {
    const IcoImage m = FindIcoImage(file, page);
    if (!m.found) return m.cut;
    if (!m.png) return !afterRead && IcoExtent(file, page).Truncated();
    if (afterRead) return false;
    const int fd = IcoTail(file, m.offset);
    if (fd < 0) return false;
    const FileView tail(fd);
    const PageExtent png = PngExtent(tail, 1);
    const bool cut = png.known && png.cut;
    close(fd);
    return cut;
}

}  // namespace imagebounds
