// Whether an image file's bytes can hold the image its headers declare.
//
// A cut file, or a few bytes whose header declares gigapixels, must not reach the
// decoders: FreeImage allocates the whole bitmap from the header, then fills what the
// data do not give (zeros, a repeated byte, the background). Before decoding, the
// headers of the page to be read are parsed here (no pixel is decoded) into what the
// page's coded data must decode to and the most that the bytes the file holds for them
// can decode to, by the coding's own bound (FormatBounds.h holds each bound once):
//   uncompressed data (BMP, binary PNM, TIFF, Sun raster, PSD)  1 byte a byte
//   text PNM                     one sample needs a digit and a separator
//   deflate (PNG, TIFF, PSD)     1032 bytes a byte (a 258-byte match in 2 bits)
//   PackBits (TIFF, PSD)         128 bytes from 2
//   PCX run length               63 bytes from 2; Sun raster run length 256 from 3
//   LZW (GIF, TIFF)              4096 bytes a code of at least the first code size
//   Huffman JPEG (and JPEG       one bit at least for every 8 x 8 block of every
//   strips and tiles in TIFF)    component (in the scan that holds its DC), one for every
//                                sample of a lossless one; each TIFF strip or tile by its
//                                own frame
// and whether the structure itself runs past the end of the file (a strip, a chunk, a
// sub-block, a table). What decoding costs beyond the pixels is counted too, and a file
// whose decoding would cost far more than it holds is refused (kCostlyImageFile): JPEG
// scans that code nothing new or more than 100 of them, JPEG segments libjpeg keeps beyond
// 4096, JPEG 2000 tiles and code-blocks beyond what the samples take (every component
// counted), strips whose decoding reads their shared bytes over and over, metadata whose
// entries share their values or whose texts inflate from a few bytes (FormatBounds.h:
// MetadataCostly), thumbnails beyond 64 or together beyond one page's limits. Data that
// cannot give every pixel, though the decoder would not say so, count as cut: JPEG 2000
// tiles absent, JPEG scans that never code a component (in a progressive frame, its DC), a
// TIFF JPEG strip whose frame is smaller than the strip. Codings without such a bound
// (arithmetic JPEG, JPEG 2000, CCITT, old-style JPEG and the rarer TIFF codings, EXR PIZ
// and DWA) are named in one list (ImageBounds.cpp): a page in one of them is decoded only
// up to kUnboundedCodingPixels pixels, the limit the field sets against decompression
// bombs (PIL's), whatever its bytes.
//
// The guard fails closed, by one rule (RequireDataHoldImage): a page is decoded only
// when its walk declared it and gave a finite bound, or its coding is in that list;
// anything else is refused. A page whose headers a walk cannot read as its decoder reads
// them (the same fields, the same defaults, nothing skipped that the walk does not
// account for) is refused as corrupt, or as truncated where the file ends within them.
// The pages of a chained format (TIFF directories, GIF images) are found along one walk
// of the chain a call.
//
// Where FreeImage misreads or refuses a valid page (its GIF reader an interlaced image of 2
// to 4 rows, its Sun raster reader a 32-bit raster of odd width or a full colour map, its
// BMP reader RLE8 codes that leave the bitmap before its end and bit fields other than its
// own, its PCX reader a window of one row or column, its PSD reader an indexed image), the
// walk names the bytes of the stream it is shown instead, so that it reads the page right in
// another arrangement, and how the host then puts its bitmap back (ShownPage); the page's
// extent is that of the bitmap the decoder makes so, and every rule above applies to it.
//
// After decoding, data that met the bound but still ended before the image did are
// found by walking the coded data without decoding them (run lengths, LZW code lengths,
// text samples, JPEG markers): ImageDataCut. The decoders that fill in missing pixels
// (BMP, PNM, PCX, GIF) are asked after every read (a Sun raster's runs are walked whole
// with its headers, before decoding); every format is asked
// when its decoder failed, so that a cut file gets the one message whichever decoder
// noticed it.
#ifndef KRT_MEX_IMREAD_BOUNDS_IMAGEBOUNDS_H
#define KRT_MEX_IMREAD_BOUNDS_IMAGEBOUNDS_H

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

// The refusal of a file whose bytes cannot hold its image (cut or lying about its size).
extern const char* const kTruncatedImageFile;
// The refusal of headers or coded data that contradict themselves where a decoder would
// read or write beyond its buffers for them (FreeImage's PSD, PCX, Sun raster and TIFF
// readers trust them).
extern const char* const kCorruptImageFile;
// The refusal of a file whose decoding would cost far more than what it holds: scans, tiles,
// code-blocks, strips sharing their bytes, metadata sharing its values or inflated from a few
// bytes, thumbnails beyond one page's limit.
extern const char* const kCostlyImageFile;
// The refusal of a page in a coding without a bound in bytes beyond kUnboundedCodingPixels.
extern const char* const kUnboundedImageTooLarge;
// The refusal of a page whose walk gave no bound, in a coding not listed as unbounded.
extern const char* const kUnboundedCoding;
// The refusals of 32-bit BMPs whose bit fields cannot be read right: masks other than a
// whole byte each of red, green and blue; on the imaging component's road, bytes of red,
// green and blue that lie apart (the alpha byte between them).
extern const char* const kBmpMasksUnsupported;
extern const char* const kBmpMasksUnsupportedWic;
// The refusal of a 1-bit Sun raster whose colour map is a raw one (map type 2) with entries:
// nothing tells its two colours.
extern const char* const kRasRawMapUnsupported;
// The refusal of a picture of a depth the reader gives no image of (the unpacker's text,
// FIBitmap2MyArray), where the walk knows it before decoding: PCX planes FreeImage makes no
// bitmap of.
extern const char* const kDepthUnhandled;
// The refusal of an indexed PSD of 16 or 32 bits a sample (the format indexes 8-bit samples
// only): FreeImage's text for the colour modes it does not read.
extern const char* const kPsdDeepIndexed;
// The most pixels a page in a coding without a bound in bytes is decoded to: PIL's
// decompression-bomb limit (2^31 bytes / 4 / 3 x 2, 12 bytes a pixel of FreeImage's float
// RGB just within 2^31 - 1 bytes; OpenCV's is 2^30).
constexpr double kUnboundedCodingPixels = 178956970;

// A valid page that its FreeImage reader misreads as the file lays it out, and reads right
// when a few of the stream's bytes are shown to it otherwise: those bytes (offset, value; in
// the page's headers), and how the host puts the bitmap the reader then makes back into the
// page's (mex/ImRead/ShownPage.h). The page's extent is that of the bitmap made so. The host
// gives the worker these bytes and believes nothing it says of them: the bitmap it answers
// with is checked against the extent as any other.
struct ShownPage {
    enum class Kind {
        none,
        // A GIF image stored interlaced (its rows in four passes): FreeImage leaves every row
        // but the first of an image of 2 to 4 rows as it allocated them. Shown without the
        // interlace flag it decodes the rows in the order they are stored, and the host puts
        // them in the passes' order (GifPassRows).
        gifPasses,
        // A Sun raster of 32 bits and odd width laid out as the format lays it out, rows of
        // 4 x width bytes: FreeImage reads a fill byte after each row as after an odd-length
        // row of 8 bits. Shown as 8-bit rows of the same bytes (width, height, depth and
        // colour map type replaced), rowsPerRow of them a picture row, it reads each byte as
        // stored or decoded from its runs; the host makes of them the 32-bit pixels FreeImage
        // makes of rows it reads right.
        rasWords,
        // A BMP of stored rows whose last row lacks its padding (as some writers leave it):
        // FreeImage's reader of 1, 4 and 8 bits refuses the read of its whole bitmap that
        // comes short. Shown the padding as zeros after the file's end, it reads every row
        // as stored; nothing to put back.
        bmpPadding,
        // An RLE8 BMP whose codes leave the bitmap (an end of line on its last row, as the
        // usual encoders end it, or a delta past its top) before the end-of-bitmap code:
        // FreeImage's reader refuses the move. Shown that code's second byte as the end of the
        // bitmap (no code after it can draw), it reads every row; nothing to put back.
        bmpRunEnd,
        // A 32-bit BMP whose bit fields give red, green and blue a byte each but not those
        // FreeImage assumes (blue, green, red, then alpha, from the pixel's first byte): its
        // reader ignores the masks. Shown as it is, the host takes each sample from the byte
        // the walk's masks name (sampleBytes); the imaging component's road, whose 24-bit copy
        // keeps three of the four bytes, is shown the data from wicShift bytes on (wicBytes).
        bmpMasks,
        // A 16-bit BMP whose bit fields are neither 5-6-5 nor 5-5-5: FreeImage reads it as
        // 5-5-5 (the host's unpacker refuses 16-bit bitmaps; the imaging component's road
        // converts them). That road is shown the masks as 5-6-5 (wicBytes), which keep every
        // bit through the 24-bit copy, and the host takes each colour from its own mask
        // (masks16) scaled onto 0-255 as FreeImage scales 5 and 6 bits (BmpFieldsPlanes).
        bmpFields16,
        // A Sun raster of 1 or 8 bits whose colours FreeImage gets wrong: a colour map of all
        // 2^depth entries (what writers make) it refuses as "Invalid palette", and a 1-bit
        // raster without a map, whose set bits are black, it gives white. A full map is shown
        // as one it skips (map type 2: the data start where they do); the host gives the
        // bitmap the palette of its own walk (palette).
        rasPalette,
        // A PCX FreeImage refuses or misreads: a window of one row or one column (it refuses
        // either as a parsing error), and 8-bit lines of one plane stored without runs (it
        // skips a line's length less one after each). Shown a window of at least two rows
        // and columns (the second row decoded from zeros shown after the data) and stored
        // 8-bit lines of one plane as lines of three planes (rowsPerShown picture rows a
        // shown row: red, green, blue), it reads every stored line right; the host takes the
        // picture's width x height out of that bitmap and, for 8 bits of one plane, gives it
        // the palette FreeImage reads from the file's end (palette).
        pcxRows,
        // An indexed PSD: FreeImage warns that it has no palette (its colours lie in the
        // colour mode data). Shown as grey (colour mode 1), it reads the indices; the host
        // gives the bitmap the colour mode data's palette (palette).
        psdIndexed,
    };
    Kind kind = Kind::none;
    std::vector<std::pair<std::uint64_t, unsigned char>> bytes;
    // rasWords: the picture's width and height, the shown rows that hold one of its rows, and
    // whether its samples are stored red first (type 3, "RGB") rather than blue first.
    double width = 0, height = 0;
    double rowsPerRow = 1;
    bool redFirst = false;
    // bmpMasks: the byte of the pixel's four (from its first in the file) that holds its red,
    // green, blue and alpha (alpha: the byte no colour mask names, as FreeImage's fourth);
    // for the imaging component's road, the data shown from wicShift bytes on (0 or 1, so
    // that the three bytes its copy keeps are the colours; -1 where no such shift holds
    // them) and the bytes that show them so.
    int sampleBytes[4] = {2, 1, 0, 3};
    int wicShift = 0;
    std::vector<std::pair<std::uint64_t, unsigned char>> wicBytes;
    // bmpFields16: the red, green and blue masks.
    std::uint32_t masks16[3] = {0, 0, 0};
    // rasPalette, pcxRows, psdIndexed: the palette the host gives the bitmap in place of the
    // decoder's, four bytes an entry (blue, green, red, 0), from its own walk of the file;
    // empty: the decoder's is kept. pcxRows: the picture's width and height above, and the
    // picture rows one shown row holds (3 for stored 8-bit lines of one plane, else 1).
    std::vector<unsigned char> palette;
    int rowsPerShown = 1;
};

// What the headers of one page declare, against what the file holds for it.
struct PageExtent {
    // What the two figures of the coded data count.
    enum class Unit { bytes, bits, samples };

    bool known = false;        // the headers were read as the decoder reads them
    double width = 0, height = 0, bitsPerPixel = 0;  // of the bitmap the decoder makes
    Unit unit = Unit::bytes;
    double dataNeeds = 0;      // what the page's coded data must decode to
    double dataGives = std::numeric_limits<double>::infinity();  // the most the data the
                               // file holds for the page can decode to
    bool cut = false;          // the page's structure runs past the end of the file
    bool broken = false;       // its coded data break their structure (kCorruptImageFile)
    bool costly = false;       // decoding it would cost far more than it holds (kCostlyImageFile)
    double metadataBytes = 0;  // what its decoder keeps of its metadata beyond the file's own
                               // bytes (texts as inflated), where the walk counts them
    std::string decoderRefusal;  // the text its decoder would refuse it with once decoded,
                               // read from its headers: refused with it before
    std::uint64_t dataAt = 0;  // where its coded data start, for the scan of them after
                               // decoding (where the format's walk gives it)
    int format = -1;           // FreeImage's format code (set by ImagePageExtent)
    int coding = -1;           // the format's own code for the page's coding where the walk
                               // gives no bound for it (TIFF Compression, or 0x10000 + the
                               // SOF marker of a TIFF JPEG strip; JPEG SOF marker; EXR
                               // compression): looked up in the list of codings without a
                               // bound in bytes
    ShownPage shown;           // what its decoder is shown instead of the file's bytes
    // How the page's samples are stored, as its walk read them (FreeImageBitmapOf makes of
    // them the bitmap FreeImage makes): samples a pixel, bits a sample, the format's own code
    // of their kind (PNG colour type, TIFF Photometric, PNM magic number), a TIFF's
    // SampleFormat, the entries of a GIF image's colour table, and whether a PNG's
    // transparency chunk is one libpng applies (1), none (0), or one it may drop (-1).
    // A JP2 whose one component goes through its palette box (mapped by a component mapping
    // box) is of kind kJp2Palette, its samples the palette's columns, its bits theirs. An
    // OpenEXR's first part of the channels FreeImage reads as they are is of kind kExrFloats,
    // its samples the channels (ExrBounds.cpp).
    // A 16-bit BMP's red, green and blue bit fields as its pixels are to be read (5-5-5 for
    // rows without masks, as FreeImage reads them).
    struct Stored {
        static constexpr int kJp2Palette = 3, kExrFloats = 1;
        int samples = 0, bits = 0, kind = -1, sampleFormat = 1, entries = 0, transparency = 0;
        std::uint32_t masks16[3] = {0x7C00, 0x3E0, 0x1F};
    } stored;

    // The headers were read: the page is width x height pixels of bitsPerPixel bits in the
    // decoder's bitmap.
    void Declare(double w, double h, double bits) {
        known = true;
        width = w;
        height = h;
        bitsPerPixel = bits;
    }
    // Headers that the walk could not read to the end because the file ends within them.
    static PageExtent Cut() {
        PageExtent e;
        e.known = e.cut = true;
        return e;
    }
    // Headers that the walk could not read as the decoder would: refused as corrupt.
    static PageExtent Unreadable() {
        PageExtent e;
        e.known = e.broken = true;
        return e;
    }
    // What a page's decoder makes besides its pixels (its metadata) would cost far more than
    // the file holds for it: refused for that alone.
    static PageExtent Costly() {
        PageExtent e;
        e.known = e.costly = true;
        return e;
    }
    // Known, and the data cannot hold the page (cut, or beyond their coding's bound).
    bool Truncated() const { return known && (cut || dataNeeds > dataGives); }
    // The decoder's bitmap: rows padded to 4 bytes.
    double PixelBytes() const { return std::ceil(width * bitsPerPixel / 32) * 4 * height; }
};

// The bitmap FreeImage makes of a page, by its format's rule (FreeImageBitmap.cpp): its
// image type and bits per pixel where the rule knows them from the walk, else at most
// bitsMost; and whether its 32-bit samples come in red, green, blue, alpha order (swap 1;
// 0 for CMYK, which keeps the stored order; -1 either). FreeImage gives every bitmap of 8
// bits or fewer a palette of 2^bits entries, and none to deeper ones (FreeImageHasPalette).
struct FreeImageBitmap {
    bool exact = false;
    int type = 0;
    double bits = 0;
    double bitsMost = 128;
    int swap = 1;
};
// The roads a page reaches FreeImage by, each with its own flags: loaded from the stream
// with its format's load flag (the first page; TIFF_CMYK keeps a CMYK TIFF's four samples),
// locked through the multi-page handle (opened without a flag), or loaded without a flag for
// the imaging component's road (its bitmap then converted to 24 bits).
enum class FreeImageRoad { loaded, locked, component };
FreeImageBitmap FreeImageBitmapOf(const PageExtent& extent, FreeImageRoad road);
// Whether the host reads a bitmap of that type and depth of a page its rule only bounds:
// not the kinds no bounded page was ever seen to come right in (FreeImageBitmap.cpp).
bool FreeImageBoundedRead(const PageExtent& extent, int type, double bits);
inline bool FreeImageHasPalette(int type, double bits) { return type == 1 && bits <= 8; }
inline double FreeImagePaletteEntries(int type, double bits) {
    return FreeImageHasPalette(type, bits) ? std::ldexp(1.0, int(bits)) : 0;
}

// A file read at any offset without moving anyone's stream position (pread): small
// reads at given offsets for header walks, and a window for byte-by-byte scans.
class FileView {
public:
    // Over an open descriptor, which stays the caller's.
    explicit FileView(int fd);
    // Opens path for reading; Size() is 0 when it cannot be opened.
    explicit FileView(const std::string& path);
    ~FileView();
    FileView(const FileView&) = delete;
    FileView& operator=(const FileView&) = delete;

    std::uint64_t Size() const { return size; }
    // n bytes at offset into out; false when they do not all lie within the file.
    bool Read(std::uint64_t offset, void* out, std::size_t n) const;
    // The byte at offset, or -1 beyond the end.
    int Byte(std::uint64_t offset) const {
        if (offset - windowStart < windowSize) return window[offset - windowStart];
        return Refill(offset);
    }
    // The bytes from offset on that lie in one piece of memory (at least one unless the
    // file ends at offset, then none): data points at them. For scans of coded data.
    std::size_t Span(std::uint64_t offset, const unsigned char*& data) const {
        if (offset - windowStart >= windowSize && Refill(offset) < 0) return 0;
        data = window + (offset - windowStart);
        return std::size_t(windowSize - (offset - windowStart));
    }
    // Unsigned integers of 1 to 8 bytes, little or big endian; false beyond the end.
    bool Uint(std::uint64_t offset, int bytes, bool bigEndian, std::uint64_t& value) const;
    // The bytes read from the file so far (the window's refills and the reads beside it):
    // what a walk costs in reads, which stays a few times the file's size on any file.
    std::uint64_t BytesRead() const { return bytesRead; }

    // Where the pages of a chained format (a TIFF's directories, a GIF's images) start, as
    // far as a walk has followed the chain: kept with the view, so that the pages of one
    // call (a page list, the checks before and after decoding) walk it once.
    struct PageChain {
        int format = -1;                    // whose chain this is; -1 none walked yet
        std::vector<std::uint64_t> starts;  // page k + 1 starts at starts[k]
        std::uint64_t resume = 0;           // where the walk goes on from
        enum End { open, last, cut, unreadable } end = open;  // why it stopped, if it did
        std::unordered_set<std::uint64_t> seen;  // directories met (a loop ends the chain)
    };
    PageChain& Chain(int format) const {
        if (chain.format != format) chain = PageChain{format, {}, 0, PageChain::open, {}};
        return chain;
    }
    // The extent last found for a page (ImagePageExtent): the checks before and after a
    // page's decoding, and a page list's repeats, parse its headers once.
    // With it, once found, the bitmaps FreeImage makes besides the page (EmbeddedImageExtents;
    // a JPEG's found along its page's walk) and whether one is decoded by a decoder that
    // reads ahead.
    struct KnownExtent {
        int format = -1, page = 0;
        PageExtent extent;
        bool embeddedKnown = false;
        std::vector<PageExtent> embedded;
        bool readsAhead = false;
    };
    KnownExtent& LastExtent() const { return lastExtent; }

private:
    int Refill(std::uint64_t offset) const;
    int fd = -1;
    bool owned = false;
    std::uint64_t size = 0;
    static constexpr std::size_t kWindow = 65536;
    mutable unsigned char* window = nullptr;
    mutable std::uint64_t windowStart = 0, windowSize = 0;
    mutable std::uint64_t bytesRead = 0;
    mutable PageChain chain;
    mutable KnownExtent lastExtent;
};

// The extent of page `page` (from 1) of a file in FreeImage's format `format`; unknown for
// formats not parsed here and pages a format does not have.
PageExtent ImagePageExtent(const FileView& file, int format, int page);

// The bitmaps FreeImage makes besides page `page` when it decodes it (thumbnails,
// sub-images: EmbeddedImages.cpp lists them), each as the extent of its own headers, to
// be checked as a page's is.
std::vector<PageExtent> EmbeddedImageExtents(const FileView& file, int format, int page);
// Whether one of them is decoded from the file's own stream by a decoder that reads ahead
// (a PSD's JPEG thumbnail): short reads are then no evidence of missing data.
bool EmbeddedImagesReadAhead(const FileView& file, int format, int page);

// Refuses a page whose headers were not read as its decoder reads them, or whose data break
// their structure (kCorruptImageFile), or whose decoding would cost far more than it holds
// (kCostlyImageFile), or whose data cannot hold it (kTruncatedImageFile), or that its
// decoder would refuse once decoded (in the decoder's words); then a page
// without a finite bound unless its coding is listed as unbounded (kUnboundedCoding), and
// one in such a coding beyond kUnboundedCodingPixels (kUnboundedImageTooLarge): no page
// reaches a decoder unless its walk read it and bounded it, or the list names its coding.
void RequireDataHoldImage(const PageExtent& extent);
// Refuses the bitmaps FreeImage makes besides a page (EmbeddedImageExtents) when together
// they pass one page's limits (2^31 - 1 bytes of pixels; kUnboundedCodingPixels in codings
// without a bound in bytes): kCostlyImageFile. Each is checked as a page besides.
void RequireEmbeddedWithinOnePage(const std::vector<PageExtent>& embedded);
// Whether the list of codings without a bound in bytes names `coding` of `format`.
bool UnboundedCodingListed(int format, int coding);

// Whether FreeImage's decoder of `format` reads ahead in buffers of a fixed size (JPEG,
// JPEG 2000, PCX), so that a read reaching past the end of the file is no sign of a cut.
bool DecoderReadsAhead(int format);

// Whether a read of the page's data that came short can only have missed bytes that hold no
// pixel: a BMP of stored rows whose last row lacks its padding (as some writers leave it)
// holds every pixel, and its decoder's one read of the whole bitmap comes short by the
// padding alone.
bool ShortReadsOnlyInPadding(const FileView& file, int format, int page);

// Whether the page's pixel data end before its image does. afterRead: asked after a read
// that succeeded, when only the decoders that fill in missing pixels need asking.
bool ImageDataCut(const FileView& file, int format, int page, bool afterRead);

#endif  // KRT_MEX_IMREAD_BOUNDS_IMAGEBOUNDS_H
