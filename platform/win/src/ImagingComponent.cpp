// The imaging-component stand-in over FreeImage (see krtwic.h).
#include <FreeImage.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "krtwic.h"

namespace krtwin {

namespace {

// Set by the recorder, cleared by WicStartStep and read after the FreeImage calls of a step, so
// that a message turns into kWicFail even when the call returned something usable. One flag serves
// all decoders, so steps are taken to run one at a time.
bool gWicMessage = false;
WicDecoderSink gWicSink;

// FreeImage passes no severity along with the text, so a mere warning marks the step failed just
// as an error does.
void DLL_CALLCONV WicMessageRecorder(FREE_IMAGE_FORMAT, const char* text) {
    gWicMessage = true;
    if (gWicSink.message != nullptr) gWicSink.message(text);
}

// Fills the write slot of FreeImageIO; zero items written tells FreeImage that a write failed.
unsigned DLL_CALLCONV WicWrite(void*, unsigned, unsigned, fi_handle) { return 0; }

// Holds the callbacks alone: the stream's handle travels separately, as an argument of each
// FreeImage call that gets this structure.
FreeImageIO WicIO(const WicStream& stream) {
    FreeImageIO io;
    io.read_proc = stream.read;
    io.write_proc = WicWrite;
    io.seek_proc = stream.seek;
    io.tell_proc = stream.tell;
    return io;
}

// The stream's first page decoded with `flags` (FreeImage_Load's work), from its start.
FIBITMAP* WicLoad(FREE_IMAGE_FORMAT fif, const WicStream& stream, int flags) {
    // Format detection and earlier loads leave the position anywhere, and FreeImage reads from
    // where the stream stands.
    if (stream.seek(stream.handle, 0, SEEK_SET) != 0) return nullptr;
    // A local is enough here, since a plain load is done with it on return; the multi-page handle
    // in Pages keeps the pointer and needs a heap copy.
    FreeImageIO io = WicIO(stream);
    return FreeImage_LoadFromHandle(fif, &io, stream.handle, flags);
}

// Starts a step: FreeImage messages from here on mark it failed.
void WicStartStep() {
    // FreeImage has one message handler for the whole process, so it is set again at each step in
    // case other code replaced it.
    FreeImage_SetOutputMessage(WicMessageRecorder);
    gWicMessage = false;
}

unsigned char WicScaleFloat(float v) {
    // Written as a negation so that NaN, which fails every comparison, gives 0 too and never
    // reaches the cast.
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    // Here v lies strictly between 0 and 1, so the result stays within 0..255: 0.5 gives 127.5 +
    // 0.5 = 128.
    return static_cast<unsigned char>(std::floor(v * 255.0f + 0.5f));
}

// A floating-point frame (grey, RGB or RGBA) into RGB bytes.
void WicCopyFloat(FIBITMAP* dib, unsigned stride, unsigned char* buffer) {
    const unsigned w = FreeImage_GetWidth(dib), h = FreeImage_GetHeight(dib);
    const FREE_IMAGE_TYPE type = FreeImage_GetImageType(dib);
    // Floats per pixel. The caller admits three types, so what is left for 4 is FIT_RGBAF.
    const unsigned k = type == FIT_FLOAT ? 1 : type == FIT_RGBF ? 3 : 4;
    for (unsigned y = 0; y < h; ++y) {
        const float* line = reinterpret_cast<const float*>(FreeImage_GetScanLine(dib, static_cast<int>(h - 1 - y)));
        unsigned char* out = buffer + static_cast<std::size_t>(y) * stride;
        for (unsigned x = 0; x < w; ++x) {
            const float* p = line + static_cast<std::size_t>(x) * k;
            // Grey repeats its one sample three times; with k = 4 the fourth float, alpha, is
            // never read. Float pixels are stored red first, so no reordering is needed.
            for (unsigned c = 0; c < 3; ++c) out[3 * x + c] = WicScaleFloat(p[k == 1 ? 0 : c]);
        }
    }
}

}  // namespace

// The sink is copied, so the caller's structure may go away; a default one switches the reports
// off.
void WicSetDecoderSink(const WicDecoderSink& sink) { gWicSink = sink; }

WicStatus WicCreateDecoderFromStream(const WicStream& stream, std::unique_ptr<WicBitmapDecoder>& decoder) {
    // The null tests come first, so the seek callback is not called unless it is there. The
    // caller's decoder is replaced only once the format is accepted.
    if (stream.read == nullptr || stream.seek == nullptr || stream.tell == nullptr ||
        stream.seek(stream.handle, 0, SEEK_SET) != 0)
        return kWicFail;
    WicStartStep();
    FreeImageIO io = WicIO(stream);
    const FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeFromHandle(&io, stream.handle, 0);
    if (gWicMessage || format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format)) return kWicFail;
    decoder.reset(new WicBitmapDecoder);
    decoder->stream = stream;
    decoder->format = format;
    return kWicOk;
}

WicBitmapDecoder::~WicBitmapDecoder() {
    // The handle reads through io, so it must be closed before io is deleted.
    if (pages != nullptr) FreeImage_CloseMultiBitmap(static_cast<FIMULTIBITMAP*>(pages), 0);
    delete static_cast<FreeImageIO*>(io);
}

// Does not clear the message flag itself: call WicStartStep first, or an old message would discard
// a handle that opened well. A failed opening is not remembered; the next call tries again with
// the same io.
void* WicBitmapDecoder::Pages() {
    if (pages != nullptr) return pages;
    if (io == nullptr) io = new FreeImageIO(WicIO(stream));
    if (stream.seek(stream.handle, 0, SEEK_SET) != 0) return nullptr;
    pages = FreeImage_OpenMultiBitmapFromHandle(static_cast<FREE_IMAGE_FORMAT>(format), static_cast<FreeImageIO*>(io),
                                                stream.handle, 0);
    // A handle whose opening FreeImage reported on is not kept.
    if (pages != nullptr && gWicMessage) {
        FreeImage_CloseMultiBitmap(static_cast<FIMULTIBITMAP*>(pages), 0);
        pages = nullptr;
    }
    return pages;
}

WicStatus WicBitmapDecoder::GetFrameCount(unsigned& count) {
    WicStartStep();
    FIMULTIBITMAP* handle = static_cast<FIMULTIBITMAP*>(Pages());
    if (handle == nullptr || gWicMessage) return kWicFail;
    const int n = FreeImage_GetPageCount(handle);
    if (gWicMessage || n < 0) return kWicFail;
    count = static_cast<unsigned>(n);
    return kWicOk;
}

WicStatus WicBitmapDecoder::GetContainerFormat(int& container) const {
    container = format;
    return kWicOk;
}

// Frame 0 is decoded on its own, outside the multi-page handle, so it holds no page lock. On
// failure the caller's frame stays as it was.
WicStatus WicBitmapDecoder::GetFrame(unsigned index, std::unique_ptr<WicBitmapFrame>& frame, bool sizeChecked) {
    const FREE_IMAGE_FORMAT fif = static_cast<FREE_IMAGE_FORMAT>(format);
    if (index > 0) return GetLockedFrame(index, frame, sizeChecked);
    if (!sizeChecked && FreeImage_FIFSupportsNoPixels(fif)) {
        // A frame whose 24-bit copy would pass 2^31 - 1 bytes is kept as its header: its
        // size can be asked, its pixels are not decoded (nor allocated).
        WicStartStep();
        FIBITMAP* header = WicLoad(fif, stream, FIF_LOAD_NOPIXELS);
        // Starting with 3.0 keeps the product in double, where it cannot wrap: 30000 x 30000 gives
        // 2.7e9 and stays a header, 20000 x 20000 gives 1.2e9 and is decoded.
        if (header != nullptr && !gWicMessage &&
            3.0 * FreeImage_GetWidth(header) * double(FreeImage_GetHeight(header)) > 2147483647.0) {
            frame.reset(new WicBitmapFrame);
            frame->bitmap = header;
            return kWicOk;
        }
        if (header != nullptr) FreeImage_Unload(header);
    }
    // A fresh step: trouble in the header-only pass must not fail the real decoding.
    WicStartStep();
    FIBITMAP* dib = WicLoad(fif, stream, 0);
    if (dib == nullptr || gWicMessage || !FreeImage_HasPixels(dib)) {
        if (dib != nullptr) FreeImage_Unload(dib);
        return kWicFail;
    }
    frame.reset(new WicBitmapFrame);
    frame->bitmap = dib;
    return kWicOk;
}

WicStatus WicBitmapDecoder::GetLockedFrame(unsigned index, std::unique_ptr<WicBitmapFrame>& frame, bool sizeChecked) {
    const FREE_IMAGE_FORMAT fif = static_cast<FREE_IMAGE_FORMAT>(format);
    // FreeImage numbers pages with int; a larger index would turn into a negative page.
    if (index > unsigned(INT_MAX)) return kWicFail;
    const int page = static_cast<int>(index);
    if (!sizeChecked && FreeImage_FIFSupportsNoPixels(fif)) {
        // As for the first frame: one whose 24-bit copy would pass 2^31 - 1 bytes is kept as
        // its header, locked from a header-only handle of its own.
        WicStartStep();
        // Separate from the decoder's io because an oversized frame takes it along and deletes it
        // itself.
        FreeImageIO* headerIo = new FreeImageIO(WicIO(stream));
        FIMULTIBITMAP* headers = stream.seek(stream.handle, 0, SEEK_SET) == 0
                                     ? FreeImage_OpenMultiBitmapFromHandle(fif, headerIo, stream.handle, FIF_LOAD_NOPIXELS)
                                     : nullptr;
        FIBITMAP* header = headers != nullptr && !gWicMessage ? FreeImage_LockPage(headers, page) : nullptr;
        if (header != nullptr && !gWicMessage &&
            3.0 * FreeImage_GetWidth(header) * double(FreeImage_GetHeight(header)) > 2147483647.0) {
            // The frame now owns the locked page, the handle and its io, so nothing is released on
            // this path.
            frame.reset(new WicBitmapFrame);
            frame->bitmap = header;
            frame->pages = headers;
            frame->ownIo = headerIo;
            return kWicOk;
        }
        // Release runs from the inside out: the page belongs to the handle, and the handle reads
        // through headerIo.
        if (header != nullptr) FreeImage_UnlockPage(headers, header, FALSE);
        if (headers != nullptr) FreeImage_CloseMultiBitmap(headers, 0);
        delete headerIo;
    }
    WicStartStep();
    FIMULTIBITMAP* handle = static_cast<FIMULTIBITMAP*>(Pages());
    if (handle == nullptr || gWicMessage) return kWicFail;
    FIBITMAP* dib = FreeImage_LockPage(handle, page);
    if (dib == nullptr || gWicMessage || !FreeImage_HasPixels(dib)) {
        if (dib != nullptr) FreeImage_UnlockPage(handle, dib, FALSE);
        return kWicFail;
    }
    frame.reset(new WicBitmapFrame);
    frame->bitmap = dib;
    // With ownIo left null, the frame's destructor unlocks the page but leaves the handle open for
    // the decoder.
    frame->pages = handle;
    return kWicOk;
}

// Tells three origins apart: no handle means a loaded bitmap to unload; a handle alone means a
// page to unlock; a handle with ownIo is closed as well, before the io it reads through is
// deleted.
WicBitmapFrame::~WicBitmapFrame() {
    FIBITMAP* dib = static_cast<FIBITMAP*>(bitmap);
    FIMULTIBITMAP* handle = static_cast<FIMULTIBITMAP*>(pages);
    if (handle == nullptr) {
        if (dib != nullptr) FreeImage_Unload(dib);
        return;
    }
    if (dib != nullptr) FreeImage_UnlockPage(handle, dib, FALSE);
    if (ownIo != nullptr) {
        FreeImage_CloseMultiBitmap(handle, 0);
        delete static_cast<FreeImageIO*>(ownIo);
    }
}

WicStatus WicBitmapFrame::GetSize(unsigned& width, unsigned& height) const {
    FIBITMAP* dib = static_cast<FIBITMAP*>(bitmap);
    width = FreeImage_GetWidth(dib);
    height = FreeImage_GetHeight(dib);
    return kWicOk;
}

WicStatus WicBitmapFrame::CopyPixels24bppRGB(unsigned stride, unsigned long long bufferSize,
                                            unsigned char* buffer) const {
    FIBITMAP* dib = static_cast<FIBITMAP*>(bitmap);
    const unsigned w = FreeImage_GetWidth(dib), h = FreeImage_GetHeight(dib);
    // Refuses frames kept as headers. The sizes are compared in 64 bits, and the last row counts
    // with its padding: 5 x 4 pixels at stride 16 need 64 bytes, not 63.
    if (!FreeImage_HasPixels(dib) || buffer == nullptr || static_cast<unsigned long long>(stride) < 3ull * w ||
        bufferSize < static_cast<unsigned long long>(stride) * h)
        return kWicFail;
    const FREE_IMAGE_TYPE type = FreeImage_GetImageType(dib);
    if (type == FIT_FLOAT || type == FIT_RGBF || type == FIT_RGBAF) {
        WicCopyFloat(dib, stride, buffer);
        return kWicOk;
    }
    // Handled apart from the other types below, whose linear scaling would make the result depend
    // on the picture's own range. Here 0xABCD always gives 0xAB.
    if (type == FIT_UINT16) {
        // Grey 16-bit samples keep their high byte.
        for (unsigned y = 0; y < h; ++y) {
            const unsigned short* line =
                reinterpret_cast<const unsigned short*>(FreeImage_GetScanLine(dib, static_cast<int>(h - 1 - y)));
            unsigned char* out = buffer + static_cast<std::size_t>(y) * stride;
            for (unsigned x = 0; x < w; ++x) out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = BYTE(line[x] >> 8);
        }
        return kWicOk;
    }
    WicStartStep();
    FIBITMAP* rgb = nullptr;
    if (type == FIT_BITMAP || type == FIT_RGB16 || type == FIT_RGBA16) {
        rgb = FreeImage_ConvertTo24Bits(dib);
    } else {
        // TRUE stretches the picture's smallest..largest sample to 0..255. A type FreeImage cannot
        // convert gives null, which ends in the failure below.
        FIBITMAP* standard = FreeImage_ConvertToStandardType(dib, TRUE);
        if (standard != nullptr) {
            rgb = FreeImage_ConvertTo24Bits(standard);
            FreeImage_Unload(standard);
        }
    }
    if (rgb == nullptr || gWicMessage || FreeImage_GetBPP(rgb) != 24 || FreeImage_GetWidth(rgb) != w ||
        FreeImage_GetHeight(rgb) != h) {
        if (rgb != nullptr) FreeImage_Unload(rgb);
        return kWicFail;
    }
    for (unsigned y = 0; y < h; ++y) {
        const unsigned char* line = FreeImage_GetScanLine(rgb, static_cast<int>(h - 1 - y));
        unsigned char* out = buffer + static_cast<std::size_t>(y) * stride;
        for (unsigned x = 0; x < w; ++x) {
            // The FI_RGBA constants give each colour's place in FreeImage's pixel, which is blue
            // first on little-endian builds, so the copy comes out red first on either order.
            out[3 * x] = line[3 * x + FI_RGBA_RED];
            out[3 * x + 1] = line[3 * x + FI_RGBA_GREEN];
            out[3 * x + 2] = line[3 * x + FI_RGBA_BLUE];
        }
    }
    FreeImage_Unload(rgb);
    return kWicOk;
}

}  // namespace krtwin
