// The image reader's jobs on the worker's side (see ImageReadJobs.h).
#include "ReadWorker/ImageReadJobs.h"

#include <FreeImage.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "Common/FreeImageAPI.h"
#include "DynamicVector2.h"
#include "Exception.h"
#include "MatLink.h"
#include "PayingGrain.h"
#include "TOperation.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "krtwic.h"
#include "mex/ImRead/ReadEXIF.h"

namespace {

using namespace imageread;

// The job's three outputs, handed to the caller's slots at the end.
struct ImageJobOutputs {
    std::vector<double> facts;
    std::string text;
    AutoPtr<myA> metadata;

    void Hand(int nlhs, mxArray* plhs[]) {
        AutoPtr<myArray> f = CreateMyMatrix(Size2d<int>(1, static_cast<int>(facts.size())), MyType(mtDouble), false);
        if (!facts.empty()) std::memcpy(f->GetPr(), facts.data(), facts.size() * sizeof(double));
        AutoPtr<myA> outs[3] = {AutoPtr<myA>(f), AutoPtr<myA>(CreateMyString(text.c_str())),
                                metadata.Get() != nullptr ? metadata
                                                          : AutoPtr<myA>(CreateMyMatrix(Size2d<int>(0, 0), MyType(mtDouble), false))};
        for (int k = 0; k < 3 && k < nlhs; ++k) {
            plhs[k] = outs[k]->GetArray();
            outs[k]->SetOwner(false);
        }
    }
};

// The text of a message FreeImage reported, as the host raises it again (without the
// prefix its Exception adds).
std::string ImageJobText(const Exception& e) {
    std::string text = e.GetErrMessage();
    const std::string prefix = "Error Message: ";
    if (text.compare(0, prefix.size(), prefix) == 0) text.erase(0, prefix.size());
    return text;
}

// The recorded message, if any: taken (the record cleared) as its text.
bool ImageJobTakeMessage(std::string& text) {
    if (!FreeImageHasMessage()) return false;
    try {
        FreeImageRaiseMessage();
    } catch (const Exception& e) {
        text = ImageJobText(e);
    }
    return true;
}

void ImageJobType(int file, ImageJobOutputs& out) {
    FreeImageDescriptorStream stream(file);
    FreeImageIO io = FreeImageDescriptorStream::IO();
    FreeImageClearMessage();
    const int format = FreeImage_GetFileTypeFromHandle(&io, stream.Handle(), 0);
    out.facts.assign(kTypeFields, 0);
    out.facts[kTypeFormat] = format;
    out.facts[kTypeMessage] = ImageJobTakeMessage(out.text) ? 1 : 0;
}

// A large copy into the raw block in pieces over the pool (memory-bound: two threads fill
// the bandwidth); a small one on the calling thread.
class ImageRawCopy : public CTOperation1d {
public:
    ImageRawCopy(char* to, const char* from, std::uint64_t bytes) : to(to), from(from), bytes(bytes) {}
    void InitRegion() override { range = Range1d(0, static_cast<int>((bytes + kPiece - 1) / kPiece)); }
    bool SetGrainSize() override {
        ElementWork work;
        work.bytes = 2.0 * kPiece;
        work.memoryBound = true;
        grain = PayingGrain(range.count, work, GetThreadPoolSize());
        return true;
    }
    void ProcessBlock(Range1d& block) override {
        const std::uint64_t a = std::uint64_t(block.begin) * kPiece;
        const std::uint64_t b = std::min(bytes, a + std::uint64_t(block.count) * kPiece);
        std::memcpy(to + a, from + a, std::size_t(b - a));
    }

private:
    static constexpr std::uint64_t kPiece = 1 << 20;
    char* to;
    const char* from;
    std::uint64_t bytes;
};

// The raw block, filled piece by piece.
struct ImageRawWriter {
    ReadRawBlock raw;
    std::uint64_t used = 0;
    bool failed = false;
    // n bytes copied to the next piece.
    void Put(const void* data, std::uint64_t n) {
        if (n == 0 || failed) return;
        const std::uint64_t at = ImageRawNext(used);
        char* block = raw(at + n);
        if (block == nullptr) {
            failed = true;
            return;
        }
        ImageRawCopy copy(block + at, static_cast<const char*>(data), n);
        copy.Run();
        used = at + n;
    }
};

// What a step's decoders showed (FreeImageAPI.h), noted since the step began: the stream's
// short reads, the decoders' words for data that ended or are damaged, and the message that
// ended it (taken, the record cleared).
struct ImageJobEvidence {
    bool shortRead = false, ranOut = false, damaged = false, message = false;
};
ImageJobEvidence ImageJobStepEnded(std::string& text) {
    ImageJobEvidence e;
    e.shortRead = FreeImageDataReadShort();
    e.ranOut = FreeImageDataRanOut(false);
    e.damaged = FreeImageDataDamaged();
    e.message = ImageJobTakeMessage(text);
    return e;
}

// One page's facts; its scan lines (rows) and palette to the raw block.
void ImageJobPage(FIBITMAP* bitmap, const ImageJobEvidence& e, bool rows, ImageRawWriter& raw,
                  std::vector<double>& facts) {
    const std::size_t at = facts.size();
    facts.resize(at + kPageFields, 0);
    double* f = facts.data() + at;
    f[kPageMessage] = e.message ? 1 : 0;
    f[kPageShortRead] = e.shortRead ? 1 : 0;
    f[kPageRanOut] = e.ranOut ? 1 : 0;
    f[kPageDamaged] = e.damaged ? 1 : 0;
    if (bitmap == nullptr) return;
    f[kPageBitmap] = 1;
    const FREE_IMAGE_TYPE type = FreeImage_GetImageType(bitmap);
    const unsigned bpp = FreeImage_GetBPP(bitmap);
    f[kPageType] = type;
    f[kPageBpp] = bpp;
    f[kPageWidth] = FreeImage_GetWidth(bitmap);
    f[kPageHeight] = FreeImage_GetHeight(bitmap);
    f[kPagePitch] = FreeImage_GetPitch(bitmap);
    const BYTE* bits = FreeImage_GetBits(bitmap);
    f[kPagePixels] = bits != nullptr ? 1 : 0;
    const RGBQUAD* palette = FreeImage_GetPalette(bitmap);
    f[kPagePalette] = palette != nullptr ? 1 : 0;
    const unsigned colors = FreeImage_GetColorsUsed(bitmap);
    f[kPageColorsUsed] = colors;
    // Samples of 32-bit bitmaps are held blue, green, red, alpha; only CMYK keeps its
    // stored order.
    f[kPageSwap] = bpp == 32 && type == FIT_BITMAP && FreeImage_GetColorType(bitmap) == FIC_CMYK ? 0 : 1;
    if (!rows) return;
    if (bits != nullptr) raw.Put(bits, std::uint64_t(FreeImage_GetPitch(bitmap)) * FreeImage_GetHeight(bitmap));
    if (palette != nullptr && type == FIT_BITMAP && bpp <= 8) {
        const unsigned n = colors < (1u << bpp) ? colors : (1u << bpp);
        raw.Put(palette, std::uint64_t(n) * sizeof(RGBQUAD));
    }
}

// The metadata struct of a loaded bitmap (ReadEXIF's entries): N x 1 of "Name", "Value",
// "Description", or an empty double array without tags.
AutoPtr<myA> ImageJobMetadata(FIBITMAP* bitmap, std::string& message) {
    CDynamicVector2<EXIF_Entry> entries;
    try {
        ReadEXIF(bitmap, &entries);
    } catch (const Exception& e) {
        message = ImageJobText(e);
        return AutoPtr<myA>();
    }
    const int n = entries.GetSize();
    if (n == 0) return AutoPtr<myA>(CreateMyVector(0, MyType(mtDouble), false));
    unsigned int dims[1] = {static_cast<unsigned int>(n)};
    const char* fields[3] = {"Name", "Value", "Description"};
    AutoPtr<myStructArray> tags = CreateMyStructArray(1, dims, 3, fields);
    for (int i = 0; i < n; ++i) {
        tags->SetField(i, 0, CreateMyString(entries[i].name.c_str()));
        tags->SetField(i, 1, CreateMyString(entries[i].value.c_str()));
        tags->SetField(i, 2, CreateMyString(entries[i].description.c_str()));
    }
    return AutoPtr<myA>(tags);
}

// A page whose reading ends the call whatever the host's walk says: a message, no bitmap,
// data said to have ended or to be damaged.
bool ImagePageEnds(const double* f) {
    return f[kPageMessage] != 0 || f[kPageBitmap] == 0 || f[kPageRanOut] != 0 || f[kPageDamaged] != 0;
}

void ImageJobRead(int file, ReadRawBlock rawBlock, const std::vector<double>& options, ImageJobOutputs& out) {
    out.facts.assign(kReadFields, 0);
    ShownBytes shown;
    std::size_t pages = 0;
    if (options.size() < kOptShown || !TakeShownBytes(options, kOptShown, shown, pages)) return;
    const FREE_IMAGE_FORMAT format = static_cast<FREE_IMAGE_FORMAT>(options[kOptFormat]);
    const int operation = static_cast<int>(options[kOptOperation]);
    const int flag = static_cast<int>(options[kOptFlag]);
    const bool multi = options[kOptMulti] != 0;
    FreeImageDescriptorStream stream(file);
    FreeImageIO io = FreeImageDescriptorStream::IO();
    ImageRawWriter raw{rawBlock};
    out.facts[kReadFormat] = format;
    if (options[kOptFind] != 0) {
        FreeImageClearMessage();
        const int found = FreeImage_GetFileTypeFromHandle(&io, stream.Handle(), 0);
        out.facts[kReadFormat] = found;
        out.facts[kReadFormatMessage] = ImageJobTakeMessage(out.text) ? 1 : 0;
        if (out.facts[kReadFormatMessage] != 0 || found != format) return;
    }
    stream.ShowInstead(std::move(shown));
    if (!multi) {
        FreeImageClearMessage();
        FIBITMAP* bitmap = FreeImage_LoadFromHandle(format, &io, stream.Handle(), flag);
        ImageJobPage(bitmap, ImageJobStepEnded(out.text), operation != 2, raw, out.facts);
        out.facts[kReadPages] = 1;
        if (bitmap != nullptr && !ImagePageEnds(out.facts.data() + kReadFields) && operation == 2) {
            std::string metadataMessage;
            out.metadata = ImageJobMetadata(bitmap, metadataMessage);
            if (out.metadata.Get() == nullptr) {
                out.facts[kReadMetadataMessage] = 1;
                out.text = metadataMessage;
            }
        }
        if (bitmap != nullptr) FreeImage_Unload(bitmap);
    } else {
        FreeImageClearMessage();
        FIMULTIBITMAP* handle = FreeImage_OpenMultiBitmapFromHandle(format, &io, stream.Handle(), 0);
        if (options[kOptCount] != 0) {
            // The page count, and the pages locked only when each is among them.
            bool all = handle != nullptr;
            out.facts[kReadOpenMessage] = ImageJobTakeMessage(out.text) ? 1 : 0;
            out.facts[kReadOpened] = handle != nullptr ? 1 : 0;
            if (handle != nullptr && out.facts[kReadOpenMessage] == 0) {
                const int count = FreeImage_GetPageCount(handle);
                out.facts[kReadCount] = count;
                out.facts[kReadCountMessage] = ImageJobTakeMessage(out.text) ? 1 : 0;
                for (std::size_t k = pages; k < options.size(); ++k) all = all && options[k] <= count;
            }
            if (!all || out.facts[kReadOpenMessage] != 0 || out.facts[kReadCountMessage] != 0) {
                if (handle != nullptr) FreeImage_CloseMultiBitmap(handle, 0);
                return;
            }
        }
        for (std::size_t k = pages; k < options.size(); ++k) {
            FIBITMAP* bitmap = nullptr;
            if (handle != nullptr) {
                FreeImageClearMessage();
                bitmap = FreeImage_LockPage(handle, static_cast<int>(options[k] - 1.0));
            }
            const std::size_t at = out.facts.size();
            ImageJobPage(bitmap, ImageJobStepEnded(out.text), true, raw, out.facts);
            out.facts[kReadPages] += 1;
            if (bitmap != nullptr) FreeImage_UnlockPage(handle, bitmap, FALSE);
            if (ImagePageEnds(out.facts.data() + at)) break;
        }
        if (handle != nullptr) FreeImage_CloseMultiBitmap(handle, 0);
    }
    // Without room in the raw block the host finds the pieces missing (the memory ran out).
    if (raw.used > 0) rawBlock(raw.used);
}

unsigned WicStreamRead(void* buffer, unsigned size, unsigned count, void* handle) {
    return FreeImageDescriptorStream::IO().read_proc(buffer, size, count, handle);
}
int WicStreamSeek(void* handle, long offset, int origin) {
    return FreeImageDescriptorStream::IO().seek_proc(handle, offset, origin);
}
long WicStreamTell(void* handle) { return FreeImageDescriptorStream::IO().tell_proc(handle); }

krtwin::WicStream WicStreamOf(FreeImageDescriptorStream& stream) {
    krtwin::WicStream s;
    s.read = WicStreamRead;
    s.seek = WicStreamSeek;
    s.tell = WicStreamTell;
    s.handle = stream.Handle();
    return s;
}

void ImageJobWicType(int file, const std::vector<double>& options, ImageJobOutputs& out) {
    out.facts.assign(kWicTypeFields, 0);
    FreeImageDescriptorStream stream(file);
    std::unique_ptr<krtwin::WicBitmapDecoder> decoder;
    int format = -1;
    const bool made = krtwin::WicCreateDecoderFromStream(WicStreamOf(stream), decoder) == krtwin::kWicOk &&
                      decoder->GetContainerFormat(format) == krtwin::kWicOk;
    out.facts[kWicMade] = made ? 1 : 0;
    out.facts[kWicFormat] = format;
    unsigned count = 0;
    if (made && options.size() > kWicOptCount && options[kWicOptCount] != 0 &&
        decoder->GetFrameCount(count) == krtwin::kWicOk) {
        out.facts[kWicCounted] = 1;
        out.facts[kWicCount] = count;
    }
}

// Whether the 24-bit copy of a w x h frame, and its 3 w rows, stay within 2^31 - 1 bytes.
bool WicCopyFits(double w, double h) { return 3 * w * h <= INT_MAX && 3 * w <= INT_MAX && h <= INT_MAX; }

// One frame's facts (kWicFrameFields more); its copy to the raw block after the bytes used.
// Whether it was decoded and copied.
bool ImageJobWicOneFrame(krtwin::WicBitmapDecoder& decoder, unsigned index, ReadRawBlock rawBlock,
                         std::uint64_t& used, std::vector<double>& facts) {
    const std::size_t at = facts.size();
    facts.resize(at + kWicFrameFields, 0);
    double* f = facts.data() + at;
    // The decoders' evidence of data that ran out or are damaged, this frame's alone: their
    // texts and the stream's reads that came short.
    FreeImageClearMessage();
    std::unique_ptr<krtwin::WicBitmapFrame> frame;
    const bool decoded = decoder.GetFrame(index, frame, true) == krtwin::kWicOk;
    f[kWicShortRead] = FreeImageDataReadShort() ? 1 : 0;
    f[kWicRanOut] = FreeImageDataRanOut(false) ? 1 : 0;
    f[kWicDamaged] = FreeImageDataDamaged() ? 1 : 0;
    f[kWicDecoded] = decoded ? 1 : 0;
    if (!decoded) return false;
    unsigned w = 0, h = 0;
    if (frame->GetSize(w, h) != krtwin::kWicOk) return false;
    f[kWicWidth] = w;
    f[kWicHeight] = h;
    if (!WicCopyFits(w, h)) return false;
    const std::uint64_t bytes = 3ull * w * h, from = ImageRawNext(used);
    char* block = bytes > 0 ? rawBlock(from + bytes) : nullptr;
    if (bytes > 0 && block == nullptr) return false;
    const bool copied =
        frame->CopyPixels24bppRGB(3u * w, bytes, reinterpret_cast<unsigned char*>(block + from)) == krtwin::kWicOk;
    f[kWicCopied] = copied ? 1 : 0;
    if (bytes > 0) used = from + bytes;
    return copied;
}

void ImageJobWicFrame(int file, ReadRawBlock rawBlock, const std::vector<double>& options, ImageJobOutputs& out) {
    out.facts.clear();
    ShownBytes shown;
    std::size_t end = 0;
    std::vector<unsigned> frames;
    bool listed = TakeShownBytes(options, kWicOptShown, shown, end);
    for (std::size_t k = end; listed && k < options.size(); ++k) {
        listed = options[k] >= 0 && options[k] <= INT_MAX && options[k] == double(unsigned(options[k]));
        if (listed) frames.push_back(unsigned(options[k]));
    }
    if (frames.empty()) frames.push_back(0);
    FreeImageDescriptorStream stream(file);
    std::unique_ptr<krtwin::WicBitmapDecoder> decoder;
    if (!listed || krtwin::WicCreateDecoderFromStream(WicStreamOf(stream), decoder) != krtwin::kWicOk) {
        out.facts.assign(kWicFrameFields, 0);
        return;
    }
    // The decoder reads the stream it was made from: the bytes shown from here on, once it
    // found the format from the file as it is.
    stream.ShowInstead(std::move(shown));
    krtwin::WicDecoderSink sink;
    sink.message = FreeImageNoteMessage;
    krtwin::WicSetDecoderSink(sink);
    std::uint64_t used = 0;
    for (unsigned index : frames)
        if (!ImageJobWicOneFrame(*decoder, index, rawBlock, used, out.facts)) break;
    krtwin::WicSetDecoderSink(krtwin::WicDecoderSink());
    // The raw block ends with the last frame copied (the host reads each frame's place in it).
    if (used > 0) rawBlock(used);
}

std::vector<double> ImageJobOptions(int nrhs, const mxArray* prhs[]) {
    std::vector<double> options;
    if (nrhs < 2 || prhs[1] == nullptr) return options;
    AutoPtr<myArray> a = GetMyArray(prhs[1]);
    if (a->GetMyType() != mtDouble || a->IsComplex()) return options;
    const int n = a->GetNumberOfElements();
    const double* v = static_cast<const double*>(a->GetPr());
    options.assign(v, v + n);
    return options;
}

}  // namespace

void ImageReadPrepare() {
    FreeImage_Initialise(FALSE);
    FreeImageRouteMessages(FreeImageMessageHandler);
}

void ImageReadInWorker(ReadJob job, int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[], int file,
                       ReadRawBlock raw) {
    // FreeImage's messages recorded, the TIFF library's kept as evidence (FreeImageAPI.h).
    FreeImageRouteMessages(FreeImageMessageHandler);
    const std::vector<double> options = ImageJobOptions(nrhs, prhs);
    ImageJobOutputs out;
    switch (job) {
        case ReadJob::kImageType: ImageJobType(file, out); break;
        case ReadJob::kImageRead: ImageJobRead(file, raw, options, out); break;
        case ReadJob::kImageWicType: ImageJobWicType(file, options, out); break;
        case ReadJob::kImageWicFrame: ImageJobWicFrame(file, raw, options, out); break;
        default: break;
    }
    FreeImageClearMessage();
    out.Hand(nlhs, plhs);
}
