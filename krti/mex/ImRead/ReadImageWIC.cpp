// The imaging-component read path: decoder, first frame, size, 24-bit RGB, planes.
#include "mex/ImRead/ReadImageWIC.h"

#include <climits>
#include <cstdint>

#include "Common/FreeImageAPI.h"
#include "Exception.h"
#include "Vector2.h"
#include "krtwic.h"
#include "mex/ImRead/Bounds/ImageBounds.h"

int ReadImageWIC(std::string name, Array2dT<unsigned char>& out) {
    // The decoders here are FreeImage's too: the TIFF library under it kept off standard
    // error as on the other road.
    FreeImageRouteMessages(FreeImageMessageHandler);
    std::unique_ptr<krtwin::WicBitmapDecoder> decoder;
    Require(krtwin::WicCreateDecoderFromFilename(name, decoder) == krtwin::kWicOk, "WIC: Failed create decoder");
    // The file's bytes must hold the frame before it is decoded, and the decoder must not
    // have filled in data that ended early: the rules of the other road.
    int format = -1;
    decoder->GetContainerFormat(format);
    const FileView view(name);
    RequireDataHoldImage(ImagePageExtent(view, format, 1));
    std::unique_ptr<krtwin::WicBitmapFrame> frame;
    const bool decoded = decoder->GetFrame(0, frame) == krtwin::kWicOk;
    Require(!ImageDataCut(view, format, 1, decoded), kTruncatedImageFile);
    Require(decoded, "WIC: Failed to retrieve frame");
    unsigned w = 0, h = 0;
    Require(frame->GetSize(w, h) == krtwin::kWicOk, "WIC: Failed to read image dimensions");
    const std::int64_t bytes = 3 * std::int64_t(w) * std::int64_t(h);
    Require(bytes <= INT_MAX && 3 * std::int64_t(w) <= INT_MAX && std::int64_t(h) <= INT_MAX,
            "WIC: Failed to read image dimensions");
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
