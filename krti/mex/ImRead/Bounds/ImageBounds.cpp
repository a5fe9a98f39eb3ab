// The file view, and the formats' bounds dispatched by FreeImage's format code.
#include "mex/ImRead/Bounds/ImageBounds.h"

#include <FreeImage.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "Common/ReadFileAt.h"
#include "Exception.h"
#include "mex/ImRead/Bounds/FormatBounds.h"

const char* const kTruncatedImageFile = "Truncated image file: its pixel data end before the image does";
const char* const kCorruptImageFile = "Corrupt image file: its headers or coded data do not fit the image";
const char* const kUnboundedImageTooLarge =
    "Image too large: more than 178956970 pixels in a coding whose data do not bound its size";
const char* const kUnboundedCoding = "Unsupported image coding: no bound is known for its data";
const char* const kBmpMasksUnsupported =
    "Unsupported image coding: BMP bit fields other than a whole byte each of red, green and blue";
const char* const kBmpMasksUnsupportedWic =
    "WIC: Failed to read BMP bit fields whose red, green and blue bytes are not side by side";
const char* const kRasRawMapUnsupported = "Unsupported image coding: a 1-bit Sun raster of a raw colour map";
const char* const kDepthUnhandled = "Cannot handle the bit per pixel value";
const char* const kPsdDeepIndexed = "Unsupported color mode";
const char* const kCostlyImageFile = "Costly image file: decoding it would cost far more than the image it holds";

namespace {

std::uint64_t DescriptorSize(int fd) {
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) return 0;
    return std::uint64_t(info.st_size);
}

}  // namespace

FileView::FileView(int fd) : fd(fd), size(DescriptorSize(fd)) {}

FileView::FileView(const std::string& path) : fd(open(path.c_str(), O_RDONLY | O_CLOEXEC)), owned(true) {
    size = DescriptorSize(fd);
}

FileView::~FileView() {
    delete[] window;
    if (owned && fd >= 0) close(fd);
}

bool FileView::Read(std::uint64_t offset, void* out, std::size_t n) const {
    if (offset > size || n > size - offset) return false;
    const auto inWindow = [&] { return windowSize > 0 && offset >= windowStart && offset + n <= windowStart + windowSize; };
    // Small reads (the fields of a header walk) through the window, which a walk of a
    // chain of headers moves along the file.
    if (!inWindow() && n <= 64 && Refill(offset) < 0) return false;
    if (inWindow()) {
        std::memcpy(out, window + (offset - windowStart), n);
        return true;
    }
    bytesRead += n;
    return ReadFileAt(fd, offset, out, n);
}

int FileView::Refill(std::uint64_t offset) const {
    if (offset >= size) return -1;
    if (window == nullptr) window = new unsigned char[kWindow];
    const std::uint64_t n = std::min<std::uint64_t>(kWindow, size - offset);
    bytesRead += n;
    if (!ReadFileAt(fd, offset, window, std::size_t(n))) {
        windowSize = 0;
        return -1;
    }
    windowStart = offset;
    windowSize = n;
    return window[0];
}

bool FileView::Uint(std::uint64_t offset, int bytes, bool bigEndian, std::uint64_t& value) const {
    unsigned char b[8];
    if (bytes < 1 || bytes > 8 || !Read(offset, b, std::size_t(bytes))) return false;
    value = 0;
    for (int i = 0; i < bytes; ++i) value |= std::uint64_t(b[bigEndian ? bytes - 1 - i : i]) << (8 * i);
    return true;
}

namespace imagebounds {

FileList::FileList(const FileView& file, std::uint64_t at, std::uint64_t count, int bytes, bool bigEndian)
    : file(file), at(at), count(0), bytes(bytes < 1 ? 1 : bytes > 8 ? 8 : bytes), bigEndian(bigEndian) {
    const std::uint64_t within = at <= file.Size() ? (file.Size() - at) / std::uint64_t(this->bytes) : 0;
    this->count = std::min(count, within);
}

std::uint64_t FileList::Value(std::uint64_t i, std::uint64_t fallback) {
    if (i >= count) return fallback;
    if (i - first >= held) {
        first = i / kBatch * kBatch;
        const std::uint64_t n = std::min(kBatch, count - first);
        batch.resize(std::size_t(n) * std::size_t(bytes));
        held = file.Read(at + first * std::uint64_t(bytes), batch.data(), batch.size()) ? n : 0;
        if (held == 0) return fallback;
    }
    const unsigned char* p = batch.data() + std::size_t(i - first) * std::size_t(bytes);
    std::uint64_t v = 0;
    for (int k = 0; k < bytes; ++k) v |= std::uint64_t(p[bigEndian ? bytes - 1 - k : k]) << (8 * k);
    return v;
}

std::vector<unsigned char> FilePalette(const FileView& file, std::uint64_t at, std::size_t entries, bool planar) {
    std::vector<unsigned char> colours(3 * entries), palette(4 * entries, 0);
    if (!file.Read(at, colours.data(), colours.size())) return {};
    for (std::size_t k = 0; k < entries; ++k)
        for (std::size_t c = 0; c < 3; ++c)
            // Red, green, blue in the file; blue, green, red in FreeImage's entry.
            palette[4 * k + 2 - c] = colours[planar ? c * entries + k : 3 * k + c];
    return palette;
}

std::vector<unsigned char> GreyPalette(std::size_t entries) {
    std::vector<unsigned char> palette(4 * entries, 0);
    for (std::size_t k = 0; k < entries; ++k)
        palette[4 * k] = palette[4 * k + 1] = palette[4 * k + 2] =
            static_cast<unsigned char>(entries > 1 ? 255 * k / (entries - 1) : 0);
    return palette;
}

}  // namespace imagebounds

namespace {

// A JPEG's thumbnails are found along its page's walk, into embedded.
PageExtent ParsePageExtent(const FileView& file, int format, int page, std::vector<PageExtent>& embedded) {
    using namespace imagebounds;
    switch (format) {
        case FIF_BMP: return BmpExtent(file, page);
        case FIF_PBM: case FIF_PBMRAW: case FIF_PGM: case FIF_PGMRAW: case FIF_PPM: case FIF_PPMRAW:
            return PnmExtent(file, page);
        case FIF_PCX: return PcxExtent(file, page);
        case FIF_RAS: return RasExtent(file, page);
        case FIF_PSD: return PsdExtent(file, page);
        case FIF_PNG: return PngExtent(file, page);
        case FIF_JPEG: return JpegExtent(file, page, &embedded);
        case FIF_TIFF: return TiffExtent(file, page);
        case FIF_GIF: return GifExtent(file, page);
        case FIF_J2K: case FIF_JP2: return Jpeg2000Extent(file, page);
        case FIF_EXR: return ExrExtent(file, page);
        case FIF_ICO: return IcoExtent(file, page);
        default: return PageExtent();
    }
}

// The codings whose data bound no size: a few bytes of them can stand for any number of
// pixels. Each decoder named here decodes them (libjpeg's arithmetic coding, libtiff's
// codecs, OpenEXR, OpenJPEG), or refuses them itself before decoding (hierarchical and
// lossless arithmetic JPEG, which libjpeg does not do). A page in one of them is decoded
// up to kUnboundedCodingPixels; every other page needs its walk's bound.
struct UnboundedCodingRow {
    int format;
    int coding;  // -1: every coding of the format
    const char* name;
};
const UnboundedCodingRow kUnboundedCodings[] = {
    {FIF_JPEG, 0xC5, "hierarchical sequential JPEG"},
    {FIF_JPEG, 0xC6, "hierarchical progressive JPEG"},
    {FIF_JPEG, 0xC7, "hierarchical lossless JPEG"},
    {FIF_JPEG, 0xC9, "arithmetic sequential JPEG"},
    {FIF_JPEG, 0xCA, "arithmetic progressive JPEG"},
    {FIF_JPEG, 0xCB, "arithmetic lossless JPEG"},
    {FIF_JPEG, 0xCD, "hierarchical arithmetic sequential JPEG"},
    {FIF_JPEG, 0xCE, "hierarchical arithmetic progressive JPEG"},
    {FIF_JPEG, 0xCF, "hierarchical arithmetic lossless JPEG"},
    // TIFF Compression (16 bits), and 0x10000 + the SOF marker of a JPEG strip or tile not
    // Huffman-coded.
    {FIF_TIFF, 2, "TIFF CCITT modified Huffman"},
    {FIF_TIFF, 3, "TIFF CCITT Group 3"},
    {FIF_TIFF, 4, "TIFF CCITT Group 4"},
    {FIF_TIFF, 6, "TIFF old-style JPEG"},
    {FIF_TIFF, 32771, "TIFF CCITT modified Huffman, word-aligned"},
    {FIF_TIFF, 32766, "TIFF NeXT 2-bit"},
    {FIF_TIFF, 32809, "TIFF ThunderScan"},
    {FIF_TIFF, 32909, "TIFF PixarLog"},
    {FIF_TIFF, 34661, "TIFF JBIG"},
    {FIF_TIFF, 34676, "TIFF SGILog"},
    {FIF_TIFF, 34677, "TIFF SGILog24"},
    {FIF_TIFF, 34887, "TIFF LERC"},
    {FIF_TIFF, 34925, "TIFF LZMA"},
    {FIF_TIFF, 50000, "TIFF ZSTD"},
    {FIF_TIFF, 50001, "TIFF WebP"},
    {FIF_TIFF, 0x100C5, "TIFF JPEG, hierarchical"},
    {FIF_TIFF, 0x100C6, "TIFF JPEG, hierarchical progressive"},
    {FIF_TIFF, 0x100C7, "TIFF JPEG, hierarchical lossless"},
    {FIF_TIFF, 0x100C9, "TIFF JPEG, arithmetic"},
    {FIF_TIFF, 0x100CA, "TIFF JPEG, arithmetic progressive"},
    {FIF_TIFF, 0x100CB, "TIFF JPEG, arithmetic lossless"},
    {FIF_TIFF, 0x100CD, "TIFF JPEG, hierarchical arithmetic"},
    {FIF_TIFF, 0x100CE, "TIFF JPEG, hierarchical arithmetic progressive"},
    {FIF_TIFF, 0x100CF, "TIFF JPEG, hierarchical arithmetic lossless"},
    // EXR compression.
    {FIF_EXR, 4, "EXR PIZ"},
    {FIF_EXR, 8, "EXR DWAA"},
    {FIF_EXR, 9, "EXR DWAB"},
    {FIF_J2K, -1, "JPEG 2000"},
    {FIF_JP2, -1, "JPEG 2000"},
};

}  // namespace

bool UnboundedCodingListed(int format, int coding) {
    for (const UnboundedCodingRow& row : kUnboundedCodings)
        if (row.format == format && (row.coding == -1 || row.coding == coding)) return true;
    return false;
}

PageExtent ImagePageExtent(const FileView& file, int format, int page) {
    FileView::KnownExtent& last = file.LastExtent();
    if (last.format != format || last.page != page) {
        std::vector<PageExtent>().swap(last.embedded);
        last.embeddedKnown = format == FIF_JPEG;
        last.readsAhead = false;
        last.extent = ParsePageExtent(file, format, page, last.embedded);
        last.extent.format = format;
        last.format = format;
        last.page = page;
    }
    return last.extent;
}

void RequireDataHoldImage(const PageExtent& extent) {
    Require(extent.known && !extent.broken, kCorruptImageFile);
    Require(!extent.costly, kCostlyImageFile);
    Require(!extent.Truncated(), kTruncatedImageFile);
    Require(extent.decoderRefusal.empty(), extent.decoderRefusal.c_str());
    if (std::isfinite(extent.dataGives)) return;
    Require(UnboundedCodingListed(extent.format, extent.coding), kUnboundedCoding);
    Require(extent.width * extent.height <= kUnboundedCodingPixels, kUnboundedImageTooLarge);
}

void RequireEmbeddedWithinOnePage(const std::vector<PageExtent>& embedded) {
    double bytes = 0, unbounded = 0;
    for (const PageExtent& e : embedded) {
        if (!e.known) continue;
        bytes += e.PixelBytes();
        if (!std::isfinite(e.dataGives)) unbounded += e.width * e.height;
    }
    Require(bytes <= double(INT_MAX) && unbounded <= kUnboundedCodingPixels, kCostlyImageFile);
}

bool DecoderReadsAhead(int format) {
    // libjpeg's source fills 4096 bytes at a time, OpenJPEG's stream 1 MB, FreeImage's PCX
    // reader 2048; every other reader asks for what it needs.
    return format == FIF_JPEG || format == FIF_J2K || format == FIF_JP2 || format == FIF_PCX;
}

bool ShortReadsOnlyInPadding(const FileView& file, int format, int page) {
    return format == FIF_BMP && imagebounds::BmpPaddingOnlyShort(file, page);
}

bool ImageDataCut(const FileView& file, int format, int page, bool afterRead) {
    using namespace imagebounds;
    switch (format) {
        case FIF_BMP: return BmpDataCut(file, page, afterRead);
        case FIF_PBM: case FIF_PBMRAW: case FIF_PGM: case FIF_PGMRAW: case FIF_PPM: case FIF_PPMRAW:
            return PnmDataCut(file, page);
        case FIF_PCX: return PcxDataCut(file, page);
        case FIF_GIF: return GifDataCut(file, ImagePageExtent(file, format, page));
        case FIF_EXR: return ExrDataCut(file, page);
        case FIF_ICO: return IcoDataCut(file, page, afterRead);
        // OpenJPEG decodes what a cut codestream holds when it can: asked every time.
        case FIF_J2K: case FIF_JP2: return Jpeg2000DataCut(file, page);
        // libpng and libjpeg refuse data that stop early themselves: asked only which
        // failure it was. A PNG's chunks up to the end of its image data were walked for
        // the extent: cut when they run past the end of the file.
        case FIF_PNG: {
            const PageExtent extent = ImagePageExtent(file, format, page);
            return !afterRead && extent.known && extent.cut;
        }
        case FIF_JPEG: return !afterRead && JpegDataCut(file, ImagePageExtent(file, format, page));
        default: {
            if (afterRead) return false;
            const PageExtent extent = ImagePageExtent(file, format, page);
            return !extent.broken && extent.Truncated();
        }
    }
}
