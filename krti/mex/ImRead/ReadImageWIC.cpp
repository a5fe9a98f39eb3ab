// The imaging-component read path: decoder, first frame, size, 24-bit RGB, planes.
#include "mex/ImRead/ReadImageWIC.h"

#include <FreeImage.h>

#include <climits>
#include <cstdint>

#include "Common/FreeImageAPI.h"
#include "Exception.h"
#include "Vector2.h"
#include "krtwic.h"
#include "mex/ImRead/Bounds/ImageBounds.h"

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

}  // namespace

int ReadImageWIC(std::string name, Array2dT<unsigned char>& out) {
    // The decoders here are FreeImage's too: the TIFF library under it kept off standard
    // error as on the other road.
    FreeImageRouteMessages(FreeImageMessageHandler);
    std::unique_ptr<krtwin::WicBitmapDecoder> decoder;
    Require(krtwin::WicCreateDecoderFromFilename(name, decoder) == krtwin::kWicOk, "WIC: Failed create decoder");
    // Before the frame is decoded, its 24-bit copy must fit and the file's bytes must hold
    // it; after, the decoder must not have filled in data that ended early: the rules of
    // the other road, from the same headers.
    int format = -1;
    decoder->GetContainerFormat(format);
    Require(WicDecodes(format), "WIC: Failed create decoder");
    const FileView view(name);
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
    check(ImagePageExtent(view, format, 1));
    const std::vector<PageExtent> embedded = EmbeddedImageExtents(view, format, 1);
    for (const PageExtent& e : embedded) check(e);
    RequireEmbeddedWithinOnePage(embedded);
    // The decoders' evidence of data that ran out or are damaged, as on the other road:
    // their texts and the reads that came short.
    krtwin::WicDecoderSink sink;
    sink.message = FreeImageNoteMessage;
    sink.shortRead = FreeImageNoteRead;
    krtwin::WicSetDecoderSink(sink);
    FreeImageClearMessage();
    std::unique_ptr<krtwin::WicBitmapFrame> frame;
    const bool decoded = decoder->GetFrame(0, frame, true) == krtwin::kWicOk;
    krtwin::WicSetDecoderSink(krtwin::WicDecoderSink());
    const bool shortReads = !DecoderReadsAhead(format) && !ShortReadsOnlyInPadding(view, format, 1);
    Require(!FreeImageDataRanOut(shortReads) && !ImageDataCut(view, format, 1, decoded), kTruncatedImageFile);
    Require(!FreeImageDataDamaged(), kCorruptImageFile);
    Require(decoded, "WIC: Failed to retrieve frame");
    unsigned w = 0, h = 0;
    Require(frame->GetSize(w, h) == krtwin::kWicOk && WicFits(w, h), "WIC: Failed to read image dimensions");
    const std::int64_t bytes = 3 * std::int64_t(w) * std::int64_t(h);
    const int W = static_cast<int>(w), H = static_cast<int>(h);
    out.Init(Size2d<int>(H, 3 * W), C1);
    CVector2<unsigned char> buffer(static_cast<int>(bytes));
    const krtwin::WicStatus status = frame->CopyPixels24bppRGB(3u * w, static_cast<unsigned long long>(bytes),
                                                               buffer.GetData());
    Require(status == krtwin::kWicOk, "WIC: Failed to decode image");
    const unsigned char* p = buffer.GetData();
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x, p += 3) {
            out.GetRowData(x)[y] = p[0];
            out.GetRowData(W + x)[y] = p[1];
            out.GetRowData(2 * W + x)[y] = p[2];
        }
    }
    return static_cast<int>(status);
}
