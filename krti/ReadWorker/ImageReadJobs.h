// The image reader's jobs in the reading worker (ImReadMex's decoding): FreeImage, and the
// imaging-component stand-in over it, on the descriptor the host passed, read through
// FreeImageDescriptorStream. The host checks the arguments, opens the file and walks it
// (the guard of mex/ImRead/Bounds) between the jobs; each job does one of its FreeImage
// steps and describes what came of it:
//   kImageType        the format FreeImage finds from the content
//   kImageRead        the first page loaded from the stream (its pixels, or with "Exif" its
//                     metadata), or pages of the multi-page handle, after its page count
//                     where asked; after the format is found where the host walked the pages
//                     for the format it expects FreeImage to find; each page's bitmap and
//                     what its decoder showed of its data (short reads, words for data that
//                     ended or are damaged), up to the first page whose reading fails
//   kImageWicType     the imaging component's decoder made from the stream, and its frame
//                     count where asked
//   kImageWicFrame    frames of it (the first unless others are asked) decoded and
//                     converted to 24-bit RGB, up to the first that fails
// The request's arrays are the path (for nothing but the tests' own worker) and the job's
// options, a double row (the fields below). Every job answers with three arrays: its
// facts, a double row (the fields below); a text, FreeImage's message where a step ended on
// one; and the metadata struct of "Exif" (an empty double array otherwise). A job raises
// nothing of its own: what went wrong is among its facts, for the host to weigh in the order
// its reading does. Bulk output goes to the raw block:
//   kImageRead        for each page with a bitmap, in order: its pitch x height bytes of
//                     scan lines as FreeImage holds them, then for 1-, 4- and 8-bit standard
//                     bitmaps with a palette min(colours used, 2^bpp) four-byte entries;
//                     each piece starting at a multiple of kImageRawAlign (ImageRawNext)
//   kImageWicFrame    for each frame copied, in order: its 3 W x H bytes, rows of 3 W
//                     bytes, red, green, blue; each starting at a multiple of kImageRawAlign
#ifndef KRT_READWORKER_IMAGEREADJOBS_H
#define KRT_READWORKER_IMAGEREADJOBS_H

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "ReadWorker/ReadJobs.h"

namespace imageread {

// kImageRead's options: the format code; whether the format is to be found from the
// content first (the pages then read only when FreeImage finds that format: kImageType's
// step and the read in one job); whether the multi-page handle's page count is to be taken
// first (the pages then locked only when every one is among them; with no pages, the count
// alone); the operation (1 pixels, 2 metadata); the load flag; whether the pages come
// through the multi-page handle; the bytes the decoder is shown instead of the file's
// (below); and the page numbers (from 1) to its end.
enum OptionField { kOptFormat, kOptFind, kOptCount, kOptOperation, kOptFlag, kOptMulti, kOptShown };
// kImageWicType's: whether the frames are to be counted. kImageWicFrame's: the bytes its
// decoder is shown instead of the file's, then the frames' indexes (from 0) to its end (none:
// the first frame).
enum WicTypeOption { kWicOptCount };
enum WicFrameOption { kWicOptShown };

// The bytes of the file a decoder is shown as other values (offset, value), where the
// host's walk found that it misreads a page as the file lays it out (mex/ImRead/Bounds/
// ImageBounds.h, ShownPage). In the options: their count n, then n pairs of offset and
// value. The worker shows these (after the format is found, which sees the file as it is)
// and no others; nothing it answers about them is believed.
using ShownBytes = std::vector<std::pair<std::uint64_t, unsigned char>>;
inline void PutShownBytes(const ShownBytes& bytes, std::vector<double>& options) {
    options.push_back(double(bytes.size()));
    for (const auto& b : bytes) {
        options.push_back(double(b.first));
        options.push_back(double(b.second));
    }
}
// The bytes put from options[at]; false where they are not of that form (a count beyond the
// options, an offset or a value not a whole number of its range). next: the option after
// them.
inline bool TakeShownBytes(const std::vector<double>& options, std::size_t at, ShownBytes& bytes, std::size_t& next) {
    const auto whole = [](double v, double most) { return v >= 0 && v <= most && v == double(std::uint64_t(v)); };
    if (at >= options.size() || !whole(options[at], double((options.size() - at - 1) / 2))) return false;
    const std::size_t n = std::size_t(options[at]);
    bytes.clear();
    for (std::size_t k = 0; k < n; ++k) {
        const double offset = options[at + 1 + 2 * k], value = options[at + 2 + 2 * k];
        if (!whole(offset, 9007199254740992.0) || !whole(value, 255)) return false;
        bytes.push_back({std::uint64_t(offset), static_cast<unsigned char>(value)});
    }
    next = at + 1 + 2 * n;
    return true;
}

// kImageType's facts.
enum TypeField { kTypeFormat, kTypeMessage, kTypeFields };
// kImageRead's: the format found (kOptFind; else the one given) and whether finding it
// ended on a message (the text then that message); with kOptCount, whether opening the
// multi-page handle ended on a message, whether a handle came, the count, whether counting
// ended on a message; the pages described (none where the format found is not the one
// given or a page is beyond the count), then kPageFields for each: whether a message came, a
// bitmap, short reads, words for data that ended, words for damaged data; the bitmap's
// image type, bits per pixel, width, height, pitch, whether it holds pixels, whether it has
// a palette, the colours used, and whether its 32-bit samples are put in red, green, blue,
// alpha order (all but CMYK); with "Exif", whether the metadata walk ended on a message
// (the text then that message, the struct empty).
enum ReadField {
    kReadFormat, kReadFormatMessage, kReadOpenMessage, kReadOpened, kReadCount, kReadCountMessage, kReadPages,
    kReadMetadataMessage, kReadFields
};
enum PageField {
    kPageMessage, kPageBitmap, kPageShortRead, kPageRanOut, kPageDamaged, kPageType, kPageBpp, kPageWidth,
    kPageHeight, kPagePitch, kPagePixels, kPagePalette, kPageColorsUsed, kPageSwap, kPageFields
};
// kImageWicType's: whether the decoder was made, the format found, whether the frames were
// counted (asked for, and the count came), their count. kImageWicFrame's, kWicFrameFields for
// each frame described (in the order asked, up to the first that was not decoded or not
// copied): the evidence, whether the frame was decoded, its size (0 x 0 where it was not),
// whether its pixels were copied.
enum WicTypeField { kWicMade, kWicFormat, kWicCounted, kWicCount, kWicTypeFields };
enum WicFrameField {
    kWicShortRead, kWicRanOut, kWicDamaged, kWicDecoded, kWicWidth, kWicHeight, kWicCopied, kWicFrameFields
};

constexpr std::uint64_t kImageRawAlign = 64;

// Where the next piece of the raw block starts after `used` bytes.
inline std::uint64_t ImageRawNext(std::uint64_t used) { return (used + kImageRawAlign - 1) / kImageRawAlign * kImageRawAlign; }

}  // namespace imageread

// FreeImage initialised and its messages routed (the TIFF library's handlers set through the
// copy FreeImage loaded): before the worker's filter, after which nothing is opened or loaded.
__attribute__((visibility("hidden"))) void ImageReadPrepare();

// The job's outputs (three; see above) into plhs, made in the calling process (the worker,
// or the host for the in-process reading). file: the descriptor; raw: the raw block.
__attribute__((visibility("hidden"))) void ImageReadInWorker(ReadJob job, int nlhs, mxArray* plhs[], int nrhs,
                                                             const mxArray* prhs[], int file, ReadRawBlock raw);

#endif  // KRT_READWORKER_IMAGEREADJOBS_H
