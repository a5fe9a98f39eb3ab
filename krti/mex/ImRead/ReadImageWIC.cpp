// The imaging-component read path: decoder, first frame, size, 24-bit RGB, planes. The
// component's steps run in the reading worker on the file the host opened (ImReadJobCall.h):
// the decoder made from it (kImageWicType), then, once the walk here passed the frame, the
// frame decoded and converted (kImageWicFrame), its pixels through the raw block.
#include "mex/ImRead/ReadImageWIC.h"

#include <FreeImage.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "Common/FreeImageAPI.h"
#include "Exception.h"
#include "ReadWorker/ImageReadJobs.h"
#include "ReadWorker/ReadWire.h"
#include "mex/ImRead/Bounds/ImageBounds.h"
#include "mex/ImRead/ShownPage.h"

namespace {

// Whether the 24-bit copy of a w x h frame, and its 3 w rows, stay within 2^31 - 1 bytes.
bool WicFits(double w, double h) { return 3 * w * h <= INT_MAX && 3 * w <= INT_MAX && h <= INT_MAX; }

// The component's own decoders: what this road reads, each through its header walk.
bool WicDecodes(int format) {
    switch (format) {
        case FIF_BMP: case FIF_GIF: case FIF_ICO: case FIF_JPEG: case FIF_PNG: case FIF_TIFF: return true;
        default: return false;
    }
}

std::uint64_t WicBytes(double v) { return v >= 9.0e18 ? std::uint64_t(9.0e18) : std::uint64_t(v); }

// The pages of the worker's raw block from `from` up to `to` no longer mapped here (`to`
// rounded down to a page, up where it is the block's end, whose mapping ends on a page):
// this process has read them, and its own copy of the frame is all it keeps of them. The
// block is the worker's shared memory, so they stay there for the mapping's next reader.
// The start of the pages still mapped is returned.
const unsigned char* WicReleaseRead(const unsigned char* from, const unsigned char* to, bool end) {
    const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t a = (std::uintptr_t(from) + page - 1) / page * page;
    const std::uintptr_t b = (std::uintptr_t(to) + (end ? page - 1 : 0)) / page * page;
    if (b <= a) return from;
    (void)madvise(reinterpret_cast<void*>(a), b - a, MADV_DONTNEED);
    return reinterpret_cast<const unsigned char*>(b);
}

// The frame's h rows of 3 w bytes (red, green, blue), its k-th row picture row rows[k]
// (rows empty: row k), plane c from byte rgb[c] of each pixel, into three h x w planes in
// column order at out: one pass over the
// rows in stretches of a few MB. From the worker's raw block (release), each stretch's
// pages are let go once moved, so that this process holds the planes and one stretch of
// the rows at most.
void WicPlanesOfRows(const unsigned char* raw, int w, int h, const std::vector<int>& rows, const int* rgb,
                     bool release, unsigned char* out) {
    if (w <= 0 || h <= 0) return;
    const std::size_t line = 3 * std::size_t(w);
    const int stretch = int(std::max<std::size_t>(64, (std::size_t(8) << 20) / line / 64 * 64));
    // Row k (from the top) is line h - 1 - k counted from the last row.
    const unsigned char* last = raw + (std::size_t(h) - 1) * line;
    const unsigned char* mapped = raw;
    for (int r = 0; r < h; r += stretch) {
        const int end = std::min(h, r + stretch);
        FreeImageLinesToPlanesRows<unsigned char>(last, -std::ptrdiff_t(line), w, h, 3, rgb, 3, out, r, end);
        if (release) mapped = WicReleaseRead(mapped, raw + std::size_t(end) * line, end == h);
    }
    if (rows.empty()) return;
    // The rows came in another order: put each column's samples in place.
    std::vector<unsigned char> column(static_cast<std::size_t>(h));
    for (std::size_t c = 0; c < 3 * std::size_t(w); ++c) {
        unsigned char* o = out + c * std::size_t(h);
        std::copy(o, o + h, column.begin());
        for (int k = 0; k < h; ++k) o[rows[std::size_t(k)]] = column[std::size_t(k)];
    }
}

}  // namespace

int ReadImageWIC(const ImReadSide& side, const WicPlanes& planes) {
    Require(side.file >= 0, "WIC: Failed create decoder");
    const FileView view(side.file);
    const double fileBytes = double(view.Size());
    ImReadJob make;
    make.job = ReadJob::kImageWicType;
    make.workBytes = WicBytes(fileBytes);
    std::string text;
    const std::vector<double> made = ImReadJobFacts(side, make, {{0, 1}, {-1, 36}}, text);
    Require(made[imageread::kWicMade] != 0, "WIC: Failed create decoder");
    // Before the frame is decoded, its 24-bit copy must fit and the file's bytes must hold
    // it; after, the decoder must not have filled in data that ended early: the rules of
    // the other road, from the same headers.
    const int format = int(made[imageread::kWicFormat]);
    Require(WicDecodes(format), "WIC: Failed create decoder");
    // The decoder's own bitmap comes before the copy: it must fit too. A frame whose
    // headers the walk could not read is not decoded.
    // So must every other bitmap the decoder makes with the frame (its thumbnails), each and
    // all of them together.
    const auto check = [](const PageExtent& extent) {
        Require(extent.known, kCorruptImageFile);
        Require(WicFits(extent.width, extent.height) && extent.PixelBytes() <= INT_MAX,
                "WIC: Failed to read image dimensions");
        RequireDataHoldImage(extent);
    };
    const PageExtent extent = ImagePageExtent(view, format, 1);
    check(extent);
    const std::vector<PageExtent> embedded = EmbeddedImageExtents(view, format, 1);
    for (const PageExtent& e : embedded) check(e);
    RequireEmbeddedWithinOnePage(embedded);
    // The worker holds the decoder's bitmap, its metadata and its thumbnails, the 24-bit
    // conversion and the copy in the raw block.
    ImReadJob decode;
    decode.job = ReadJob::kImageWicFrame;
    // Its bitmap is the one the rule knows for this road where that is the deeper.
    PageExtent deepest = extent;
    const FreeImageBitmap bitmap = FreeImageBitmapOf(extent, FreeImageRoad::component);
    if (bitmap.exact) deepest.bitsPerPixel = std::max(extent.bitsPerPixel, bitmap.bits);
    double cost = fileBytes + 4 * deepest.PixelBytes() + 6 * extent.width * extent.height +
                  kImReadMetadataCost * extent.metadataBytes;
    for (const PageExtent& e : embedded) cost += 4 * e.PixelBytes();
    decode.workBytes = WicBytes(cost);
    decode.rawBytes = WicBytes(3 * extent.width * extent.height);
    // A frame the decoder misreads as the file lays it out is shown to it otherwise, and put
    // back here (ShownPage.h): an interlaced GIF's rows come in the order they are stored.
    // A BMP's bit fields: its copy keeps bytes 0 to 2 of what the decoder reads as a pixel
    // (as red byte 2, green 1, blue 0), the data shown from wicShift bytes on; each plane
    // from the byte of its colour.
    imageread::ShownBytes shown;
    int rgb[3] = {0, 1, 2};
    if (extent.shown.kind == ShownPage::Kind::bmpMasks) {
        Require(extent.shown.wicShift >= 0, kBmpMasksUnsupportedWic);
        shown = extent.shown.wicBytes;
        for (int c = 0; c < 3; ++c) rgb[c] = extent.shown.wicShift + 2 - extent.shown.sampleBytes[c];
    } else if (extent.shown.kind == ShownPage::Kind::bmpFields16) {
        shown = extent.shown.wicBytes;
    } else {
        AddShownBytes(extent.shown, shown);
    }
    imageread::PutShownBytes(shown, decode.options);
    std::vector<int> rows;
    if (extent.shown.kind == ShownPage::Kind::gifPasses) rows = GifPassRows(int(extent.height));
    int status = 0;
    ImReadRunJob(side, decode, [&](ImReadAnswer& a) {
        using namespace imageread;
        const auto whole = [&](int k, double most) {
            const double v = a.facts[k];
            if (!(v >= 0 && v <= most) || v != std::floor(v)) throw ReadWireBroken("a fact out of its range");
            return v;
        };
        if (a.factCount != kWicFrameFields) throw ReadWireBroken("not a frame's facts");
        const bool shortRead = whole(kWicShortRead, 1) != 0, ranOut = whole(kWicRanOut, 1) != 0;
        const bool damaged = whole(kWicDamaged, 1) != 0, decoded = whole(kWicDecoded, 1) != 0;
        const double w = whole(kWicWidth, UINT_MAX), h = whole(kWicHeight, UINT_MAX);
        const bool copied = whole(kWicCopied, 1) != 0;
        // The decoders' evidence of data that ran out or are damaged, as on the other road:
        // their texts and the reads that came short.
        const bool shortReads = !DecoderReadsAhead(format) && !ShortReadsOnlyInPadding(view, format, 1);
        Require(!(ranOut || (shortReads && shortRead)) && !ImageDataCut(view, format, 1, decoded), kTruncatedImageFile);
        Require(!damaged, kCorruptImageFile);
        Require(decoded, "WIC: Failed to retrieve frame");
        Require(WicFits(w, h), "WIC: Failed to read image dimensions");
        // The frame the walk declared, its copy all there.
        if (w != extent.width || h != extent.height) throw ReadWireBroken("a frame not of its declared size");
        Require(copied, "WIC: Failed to decode image");
        const std::uint64_t bytes = 3 * std::uint64_t(w) * std::uint64_t(h);
        if (a.rawSize != bytes || (bytes > 0 && a.raw == nullptr)) throw ReadWireBroken("a frame's copy missing");
        const int W = static_cast<int>(w), H = static_cast<int>(h);
        unsigned char* out = planes(W, H);
        WicPlanesOfRows(reinterpret_cast<const unsigned char*>(a.raw), W, H, rows, rgb, !side.here, out);
        if (extent.shown.kind == ShownPage::Kind::bmpFields16) BmpFieldsPlanes(extent.shown, out, std::size_t(W) * H);
    });
    return status;
}
