// Linux stand-in for the part of the Windows Imaging Component the image reader uses:
// a decoder made from a file name, its first frame, the frame's size and its pixels
// converted to 24-bit RGB. Decoding goes through FreeImage.
//
// Every call returns a status: kWicOk (0) or kWicFail (negative, as a failed COM
// call). What each step covers:
//   WicCreateDecoderFromFilename: the file exists, is a regular file, can be read and
//     its content is a format FreeImage can read (found from the content alone).
//   GetContainerFormat: the format found (FreeImage's format code, where the original
//     gives the container's GUID).
//   GetFrame (0): loads the first page; any other index fails. Unless the caller says it
//     has checked the frame's size from the file's headers, a frame whose 24-bit copy
//     would pass 2^31 - 1 bytes is first found from FreeImage's header-only load and kept
//     as its header (not decoded); that load reads a progressive JPEG's coefficients whole.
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
//     addition, as the component's decoders keep theirs): each text a decoder reports,
//     and each read of the file that got fewer bytes than it asked for.
#pragma once

#include <memory>
#include <string>

namespace krtwin {

typedef long WicStatus;
constexpr WicStatus kWicOk = 0;
constexpr WicStatus kWicFail = -2147467259L;  // 0x80004005

class WicBitmapFrame;

class WicBitmapDecoder {
public:
    ~WicBitmapDecoder();
    WicStatus GetContainerFormat(int& container) const;
    WicStatus GetFrame(unsigned index, std::unique_ptr<WicBitmapFrame>& frame, bool sizeChecked = false);

private:
    friend WicStatus WicCreateDecoderFromFilename(const std::string& name,
                                                  std::unique_ptr<WicBitmapDecoder>& decoder);
    WicBitmapDecoder() = default;
    std::string name;
    int format = -1;
};

class WicBitmapFrame {
public:
    ~WicBitmapFrame();
    WicStatus GetSize(unsigned& width, unsigned& height) const;
    WicStatus CopyPixels24bppRGB(unsigned stride, unsigned long long bufferSize, unsigned char* buffer) const;

private:
    friend class WicBitmapDecoder;
    WicBitmapFrame() = default;
    void* bitmap = nullptr;  // FIBITMAP*
};

WicStatus WicCreateDecoderFromFilename(const std::string& name, std::unique_ptr<WicBitmapDecoder>& decoder);

struct WicDecoderSink {
    void (*message)(const char* text) = nullptr;
    void (*shortRead)(unsigned long long asked, unsigned long long got) = nullptr;
};
void WicSetDecoderSink(const WicDecoderSink& sink);

}  // namespace krtwin
