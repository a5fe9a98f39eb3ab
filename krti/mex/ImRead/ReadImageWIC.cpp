// The imaging-component read path: decoder, frames, size, 24-bit RGB, planes. The
// component's steps run in the reading worker on the file the host opened (ImReadJobCall.h):
// the decoder made from it (kImageWicType; for a page list again, its frames counted), then,
// once the walk here passed every frame asked for, the frames decoded and converted
// (kImageWicFrame), their pixels through the raw block.
#include "mex/ImRead/ReadImageWIC.h"

#include <FreeImage.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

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

// The formats whose decoders hold frames beyond the first (FreeImage's readers of pages);
// the others' one picture is no page of a list.
bool WicHasPages(int format) { return format == FIF_TIFF || format == FIF_GIF || format == FIF_ICO; }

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
// column order at out: one pass over the rows in stretches of a few MB. From the worker's
// raw block (release), each stretch's pages are let go once moved, so that this process
// holds the planes and one stretch of the rows at most (blockEnd: the frame ends the block).
void WicPlanesOfRows(const unsigned char* raw, int w, int h, const std::vector<int>& rows, const int* rgb,
                     bool release, bool blockEnd, unsigned char* out) {
    if (w <= 0 || h <= 0) return;
    const std::size_t line = 3 * std::size_t(w);
    const int stretch = int(std::max<std::size_t>(64, (std::size_t(8) << 20) / line / 64 * 64));
    // Row k (from the top) is line h - 1 - k counted from the last row.
    const unsigned char* last = raw + (std::size_t(h) - 1) * line;
    const unsigned char* mapped = raw;
    for (int r = 0; r < h; r += stretch) {
        const int end = std::min(h, r + stretch);
        FreeImageLinesToPlanesRows<unsigned char>(last, -std::ptrdiff_t(line), w, h, 3, rgb, 3, out, r, end);
        if (release) mapped = WicReleaseRead(mapped, raw + std::size_t(end) * line, blockEnd && end == h);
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

int ReadImageWIC(const ImReadSide& side, const std::vector<double>& pages, bool list, const WicPlanes& planes) {
    Require(side.file >= 0, "WIC: Failed create decoder");
    const FileView view(side.file);
    const double fileBytes = double(view.Size());
    ImReadJob make;
    make.job = ReadJob::kImageWicType;
    make.options = {0};
    make.workBytes = WicBytes(fileBytes);
    std::string text;
    const std::vector<double> made =
        ImReadJobFacts(side, make, {{0, 1}, {-1, 36}, {0, 0}, {0, 0}}, text);
    Require(made[imageread::kWicMade] != 0, "WIC: Failed create decoder");
    const int format = int(made[imageread::kWicFormat]);
    Require(WicDecodes(format), "WIC: Failed create decoder");
    // A page list other than [1]: the frames of a container of them, counted first (as the
    // multi-page handle of the other road counts its pages); a format of one picture holds
    // no pages to list, as on the other road.
    if (list) {
        Require(WicHasPages(format), kPageBeyondFile);
        for (double p : pages) Require(format != FIF_TIFF || p < kTiffPagesAddressed + 1, kTiffPageUnaddressed);
        ImReadJob count;
        count.job = ReadJob::kImageWicType;
        count.options = {1};
        count.workBytes = WicBytes(5 * fileBytes);
        bool counted = false;
        double frames = 0;
        ImReadRunJob(side, count, [&](ImReadAnswer& a) {
            using namespace imageread;
            if (a.factCount != kWicTypeFields || a.rawSize != 0) throw ReadWireBroken("not this job's facts");
            for (int k : {int(kWicMade), int(kWicCounted)})
                if (a.facts[k] != 0 && a.facts[k] != 1) throw ReadWireBroken("a fact out of its range");
            const double n = a.facts[kWicCount];
            if (!(n >= 0 && n <= INT_MAX) || n != std::floor(n)) throw ReadWireBroken("a fact out of its range");
            // The decoder the first job made, of the same format.
            if (a.facts[kWicMade] != 1 || a.facts[kWicFormat] != format) throw ReadWireBroken("another decoder made");
            counted = a.facts[kWicCounted] != 0;
            frames = counted ? n : 0;
        });
        Require(counted, "WIC: Failed to retrieve frame");
        for (double p : pages) Require(p <= frames, kPageBeyondFile);
    }
    // Every page's walk before any is decoded: its 24-bit copy must fit and the file's bytes
    // must hold it; after, the decoder must not have filled in data that ended early: the
    // rules of the other road, from the same headers.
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
    const std::size_t n = pages.size();
    std::vector<int> numbers(n);
    std::vector<PageExtent> extents(n);
    std::vector<double> embeddedCost(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        numbers[i] = static_cast<int>(pages[i]);
        extents[i] = ImagePageExtent(view, format, numbers[i]);
        check(extents[i]);
        const std::vector<PageExtent> embedded = EmbeddedImageExtents(view, format, numbers[i]);
        for (const PageExtent& e : embedded) {
            check(e);
            embeddedCost[i] += 4 * e.PixelBytes();
        }
        RequireEmbeddedWithinOnePage(embedded);
    }
    // The worker holds, for each frame, the decoder's bitmap, its metadata and its
    // thumbnails, the 24-bit conversion and the copy in the raw block; through a page list
    // the multi-page handle besides, which walks the file to count its frames and to each
    // frame locked again (as on the other road).
    ImReadJob decode;
    decode.job = ReadJob::kImageWicFrame;
    double cost = fileBytes + (list ? 4 * fileBytes : 0);
    std::uint64_t raw = 0;
    // A frame the decoder misreads as the file lays it out is shown to it otherwise, and put
    // back here (ShownPage.h): an interlaced GIF's rows come in the order they are stored.
    // A BMP's bit fields: its copy keeps bytes 0 to 2 of what the decoder reads as a pixel
    // (as red byte 2, green 1, blue 0), the data shown from wicShift bytes on; each plane
    // from the byte of its colour.
    imageread::ShownBytes shown;
    std::vector<std::array<int, 3>> rgbs(n, std::array<int, 3>{0, 1, 2});
    for (std::size_t i = 0; i < n; ++i) {
        const PageExtent& extent = extents[i];
        // Its bitmap is the one the rule knows for this road where that is the deeper.
        PageExtent deepest = extent;
        const FreeImageBitmap bitmap = FreeImageBitmapOf(extent, FreeImageRoad::component);
        if (bitmap.exact) deepest.bitsPerPixel = std::max(extent.bitsPerPixel, bitmap.bits);
        cost += 4 * deepest.PixelBytes() + 6 * extent.width * extent.height +
                kImReadMetadataCost * extent.metadataBytes + embeddedCost[i] + (list ? 1024.0 * numbers[i] : 0);
        raw = imageread::ImageRawNext(raw) + 3 * std::uint64_t(extent.width) * std::uint64_t(extent.height);
        ShownPage page = extent.shown;
        if (page.kind == ShownPage::Kind::bmpMasks) {
            Require(page.wicShift >= 0, kBmpMasksUnsupportedWic);
            for (int c = 0; c < 3; ++c) rgbs[i][c] = page.wicShift + 2 - page.sampleBytes[c];
        }
        if (page.kind == ShownPage::Kind::bmpMasks || page.kind == ShownPage::Kind::bmpFields16) page.bytes = page.wicBytes;
        AddShownBytes(page, shown);
    }
    decode.workBytes = WicBytes(cost);
    decode.rawBytes = raw;
    imageread::PutShownBytes(shown, decode.options);
    for (int p : numbers) decode.options.push_back(double(p - 1));
    int status = 0;
    ImReadRunJob(side, decode, [&](ImReadAnswer& a) {
        using namespace imageread;
        if (a.factCount == 0 || a.factCount % kWicFrameFields != 0 || a.factCount / kWicFrameFields > n)
            throw ReadWireBroken("not the frames' facts");
        const std::size_t described = a.factCount / kWicFrameFields;
        // Every frame's facts checked, and its place in the raw block found, before any pixel
        // is moved.
        std::vector<std::uint64_t> at(n, 0);
        std::uint64_t used = 0;
        for (std::size_t i = 0; i < n; ++i) {
            // The worker stops after the first frame it could not decode or copy, which is
            // refused below.
            if (i >= described) throw ReadWireBroken("a frame missing");
            const double* f = a.facts + i * kWicFrameFields;
            const auto whole = [&](int k, double most) {
                const double v = f[k];
                if (!(v >= 0 && v <= most) || v != std::floor(v)) throw ReadWireBroken("a fact out of its range");
                return v;
            };
            const bool shortRead = whole(kWicShortRead, 1) != 0, ranOut = whole(kWicRanOut, 1) != 0;
            const bool damaged = whole(kWicDamaged, 1) != 0, decoded = whole(kWicDecoded, 1) != 0;
            const double w = whole(kWicWidth, UINT_MAX), h = whole(kWicHeight, UINT_MAX);
            const bool copied = whole(kWicCopied, 1) != 0;
            const PageExtent& extent = extents[i];
            // The frame the walk declared, before anything else is read of it (a frame not
            // decoded has no size): a worker that says otherwise is not believed, whatever
            // the file's own refusal would be.
            if (decoded ? w != extent.width || h != extent.height : w != 0 || h != 0)
                throw ReadWireBroken("a frame not of its declared size");
            // The decoders' evidence of data that ran out or are damaged, as on the other
            // road: their texts and the reads that came short.
            const bool shortReads = !DecoderReadsAhead(format) && !ShortReadsOnlyInPadding(view, format, numbers[i]);
            Require(!(ranOut || (shortReads && shortRead)) && !ImageDataCut(view, format, numbers[i], decoded),
                    kTruncatedImageFile);
            Require(!damaged, kCorruptImageFile);
            Require(decoded, "WIC: Failed to retrieve frame");
            Require(WicFits(w, h), "WIC: Failed to read image dimensions");
            Require(copied, "WIC: Failed to decode image");
            // Its copy all there, after the frames before.
            const std::uint64_t bytes = 3 * std::uint64_t(w) * std::uint64_t(h);
            if (bytes > 0) {
                at[i] = ImageRawNext(used);
                if (a.raw == nullptr || at[i] > a.rawSize || bytes > a.rawSize - at[i])
                    throw ReadWireBroken("a frame's copy missing");
                used = at[i] + bytes;
            }
        }
        if (a.rawSize != used) throw ReadWireBroken("a frame's copy missing");
        for (std::size_t i = 0; i < n; ++i) {
            const int W = static_cast<int>(extents[i].width), H = static_cast<int>(extents[i].height);
            unsigned char* out = planes(i, W, H);
            std::vector<int> rows;
            if (extents[i].shown.kind == ShownPage::Kind::gifPasses) rows = GifPassRows(H);
            WicPlanesOfRows(reinterpret_cast<const unsigned char*>(a.raw) + at[i], W, H, rows, rgbs[i].data(),
                            !side.here, i + 1 == n, out);
            if (extents[i].shown.kind == ShownPage::Kind::bmpFields16)
                BmpFieldsPlanes(extents[i].shown, out, std::size_t(W) * H);
        }
    });
    return status;
}
