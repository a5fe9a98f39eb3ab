// Linux stand-in for the part of the Windows Imaging Component the image reader uses:
// a decoder made from a stream the caller holds open (the component's IStream), its frame
// count, its frames, a frame's size and its pixels converted to 24-bit RGB. Decoding goes through
// FreeImage.
//
// Every call returns a status: kWicOk (0) or kWicFail (negative, as a failed COM
// call). What each step covers:
//   WicCreateDecoderFromStream: the stream's content, from its start, is a format
//     FreeImage can read (found from the content alone). The stream stays the caller's and
//     must outlive the decoder and its frames.
//   GetContainerFormat: the format found (FreeImage's format code, where the original
//     gives the container's GUID).
//   GetFrameCount: the frames the container holds, as FreeImage's multi-page handle over
//     the stream counts its pages (1 for the formats of one picture).
//   GetFrame (index): frame 0 loads the first page from the stream; frame k > 0 is page
//     k of the multi-page handle (opened without flags at the first such call and kept by
//     the decoder; the page stays locked while its frame lives, so the decoder must
//     outlive its frames, and a second frame of it fails until the first is gone); it
//     fails where the handle holds no such page (FreeImage's readers of one picture lock
//     none). Unless the caller says it has checked the frame's
//     size from the file's headers, a frame whose 24-bit copy would pass 2^31 - 1 bytes is
//     first found from FreeImage's header-only load and kept as its header (not decoded);
//     that load reads a progressive JPEG's coefficients whole.
//   GetSize: the frame's width and height in pixels.
//   CopyPixels24bppRGB: the whole frame, top row first, three bytes a pixel red,
//     green, blue, rows stride bytes apart; fails when stride is below 3 x width,
//     when the buffer is smaller than stride x height or when the frame cannot be
//     converted. Grey and palette images are expanded, alpha is dropped, 16-bit
//     samples keep their high byte, floating-point samples are clamped to [0, 1] and
//     scaled to 0..255 (rounded to nearest).
// FreeImage messages during a step make that step fail. The objects release what they
// hold when destroyed.
//   WicSetDecoderSink: where the decoders' diagnostics go besides (a stand-in's own
//     addition, as the component's decoders keep theirs): each text a decoder reports.
//     (Reads that come short are the stream's to see.)
#pragma once

#include <memory>

namespace krtwin {

typedef long WicStatus;
constexpr WicStatus kWicOk = 0;
constexpr WicStatus kWicFail = -2147467259L;  // 0x80004005

class WicBitmapFrame;

// A stream the caller holds open: reads, seeks and tells as the C runtime's fread, fseek
// and ftell do on a stream over the file (FreeImage's I/O callbacks have these types).
struct WicStream {
    unsigned (*read)(void* buffer, unsigned size, unsigned count, void* handle) = nullptr;
    int (*seek)(void* handle, long offset, int origin) = nullptr;
    long (*tell)(void* handle) = nullptr;
    void* handle = nullptr;
};

class WicBitmapDecoder {
public:
    ~WicBitmapDecoder();
    WicStatus GetContainerFormat(int& container) const;
    WicStatus GetFrameCount(unsigned& count);
    WicStatus GetFrame(unsigned index, std::unique_ptr<WicBitmapFrame>& frame, bool sizeChecked = false);

private:
    friend WicStatus WicCreateDecoderFromStream(const WicStream& stream, std::unique_ptr<WicBitmapDecoder>& decoder);
    WicBitmapDecoder() = default;
    WicBitmapDecoder(const WicBitmapDecoder&) = delete;
    WicBitmapDecoder& operator=(const WicBitmapDecoder&) = delete;
    // The multi-page handle over the stream, opened without flags at the first call and kept;
    // null where FreeImage opens none.
    void* Pages();
    WicStatus GetLockedFrame(unsigned index, std::unique_ptr<WicBitmapFrame>& frame, bool sizeChecked);
    WicStream stream;
    int format = -1;
    void* io = nullptr;     // the FreeImageIO the handle reads through (it keeps the pointer)
    void* pages = nullptr;  // FIMULTIBITMAP*
};

class WicBitmapFrame {
public:
    ~WicBitmapFrame();
    WicStatus GetSize(unsigned& width, unsigned& height) const;
    WicStatus CopyPixels24bppRGB(unsigned stride, unsigned long long bufferSize, unsigned char* buffer) const;

private:
    friend class WicBitmapDecoder;
    WicBitmapFrame() = default;
    WicBitmapFrame(const WicBitmapFrame&) = delete;
    WicBitmapFrame& operator=(const WicBitmapFrame&) = delete;
    void* bitmap = nullptr;  // FIBITMAP*
    void* pages = nullptr;   // the FIMULTIBITMAP* it is locked from; null: loaded
    void* ownIo = nullptr;   // where the frame holds that handle itself: the FreeImageIO it
                             // reads through (the header-only lock), closed with the frame
};

WicStatus WicCreateDecoderFromStream(const WicStream& stream, std::unique_ptr<WicBitmapDecoder>& decoder);

struct WicDecoderSink {
    void (*message)(const char* text) = nullptr;
};
void WicSetDecoderSink(const WicDecoderSink& sink);

}  // namespace krtwin
