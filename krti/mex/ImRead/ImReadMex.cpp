// [A, map] = ImReadMex(type, fileName [, format] [, pages] [, 'WIC']): an image file read
// through FreeImage, or through the imaging component with 'WIC'.
//
// type "Image" returns the pixels (FIBitmap2MyArray) and the colour map: whenever an 8-,
// 4- or 1-bit bitmap has a palette, an N x 3 double array of its 0..255 bytes with the
// row count FreeImage gives (256 for 8-bit PNG and BMP files, so an 8-bit grey PNG
// gives the grey ramp; 16 at 4 bits), else an empty double array (16-bit BMPs as uint8
// RGB, typed TIFF samples and RGBA of 16 bits or floats in their own classes). A 1-bit image is logical, 1 where
// the pixel's palette entry has the larger red byte; when that is the second entry,
// the map becomes [255 255 255; 0 0 0], else it is the file's two entries (for black
// and white the same map either way, which shows the image inverted). "Exif" returns the metadata tags as an N x 1
// struct of "Name", "Value", "Description" (an empty double array when there are
// none) and an empty double array second. A third output, when asked for, is an empty
// double array. The format is found from the content unless a format name
// (ImReadFormatTable) is given. pages: page numbers from 1 (truncated); [1], none, or
// (with a format name) [] read the first page from the stream; one other number gives
// plain arrays, several give 1 x n cell arrays. 'WIC' (any case, any slot) decodes the
// pages' frames to H x W x 3 uint8 through the imaging component (its own formats: BMP,
// GIF, ICO, JPEG, PNG, TIFF; others "WIC: Failed create decoder"), the pages as on the other
// road (one plain, several in cells, a page beyond the file or a list on a format of one
// picture refused as there), second an empty double array or a cell of them. Before a page
// (or a frame) is decoded, its headers decide (Bounds/ImageBounds.h): beyond 2^31 - 1 bytes of
// pixels "Memory allocation failed"; headers the walk cannot read as the decoder does, or
// that the decoders would run past, "Corrupt image file: ..."; bytes that cannot hold the
// image "Truncated image file: ..."; more than 178,956,970 pixels in a coding whose bytes
// bound no size "Image too large: ...", a coding without a known bound "Unsupported image
// coding: ..."; after it, data a decoder filled in, failed on for ending early, said had
// ended or read past the end of the file for are refused as truncated too.
// FreeImage's other messages end the call with FreeImage's own text. Pages it misreads as
// the file lays them out (an interlaced GIF image of 2 to 4 rows, a 32-bit Sun raster of
// odd width without fill bytes, RLE8 BMP codes that leave the bitmap before its end code,
// 32-bit BMP bit fields in another byte order) are shown to it otherwise and put back here
// (ShownPage.h); so are those it refuses or colours wrongly (a Sun raster's full colour map,
// a 1-bit one's set bits, a PCX of one row or column, stored 8-bit PCX lines of one plane, an
// indexed PSD, a PCX of four 1-bit planes of odd width), their palettes the host's own walk's.
// BMP bit fields of 32 bits not a byte a colour are refused.
// The arguments are checked, the file opened (once, a regular file only, else "Error
// opening file") and walked here; FreeImage runs in the reading worker
// (ReadWorker/ImageReadJobs.h) on that descriptor, one step a job: the format from the
// content, the page count, the pages (their scan lines through the worker's raw block,
// unpacked here into this call's arrays), the metadata. A worker that dies, passes its
// allowance (time and memory from what the walks declared the call makes) or answers
// outside what they declared (a bitmap other than the one its page's format makes of what
// the walk read, by one rule a format: Bounds/FreeImageBitmap.cpp) ends the call with "Error
// opening file" ("WIC: Failed create decoder" with 'WIC'); the worker holds the stream, the bitmaps and the multi-page handle
// and releases them before it answers.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <FreeImage.h>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "ReadWorker/ImageReadJobs.h"
#include "ReadWorker/ReadWire.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "mex/ImRead/Bounds/ImageBounds.h"
#include "mex/ImRead/FIBitmap2MyArray.h"
#include "mex/ImRead/ImReadJobCall.h"
#include "mex/ImRead/ReadImageWIC.h"
#include "mex/ImRead/ShownPage.h"

namespace {

const char* kImReadFormatNames[16] = {"jpg", "jpeg", "tif", "tiff", "png", "gif", "bmp", "ppm",
                                      "pgm", "pbm",  "j2k", "jp2",  "exr", "psd", "pcx", "ras"};
const int kImReadFormatCodes[16] = {FIF_JPEG, FIF_JPEG, FIF_TIFF, FIF_TIFF, FIF_PNG, FIF_GIF, FIF_BMP, FIF_PPM,
                                    FIF_PGM,  FIF_PBM,  FIF_J2K,  FIF_JP2,  FIF_EXR, FIF_PSD, FIF_PCX, FIF_RAS};
const char* kImReadOperationNames[2] = {"Image", "Exif"};
const int kImReadOperationValues[2] = {1, 2};

void ImReadCommonRows(ArgumentTable& table) {
    static StrVal operations;
    operations.strings = kImReadOperationNames;
    operations.values = kImReadOperationValues;
    operations.count = 2;
    table.names[0] = "Operation Type";
    table.classes[0] = csChar;
    table.attributes[0] = atVector;
    table.strings[0] = operations;
    table.names[1] = "File Name";
    table.classes[1] = csChar;
    table.attributes[1] = atVector;
}

AutoPtr<myArray> ImReadEmpty() { return CreateMyMatrix(Size2d<int>(0, 0), MyType(mtDouble), false); }

int ImReadLoadFlag(int format) {
    switch (format) {
        case FIF_JPEG: return JPEG_ACCURATE;
        case FIF_TIFF: return TIFF_CMYK;
        case FIF_PNG: return PNG_IGNOREGAMMA;
        default: return 0;
    }
}

// The file, opened once for the walks and the decoding (a regular file only: a FIFO or a
// device put in its place cannot hold the call, nor a path swapped after the check); -1
// when it cannot be. The worker reads the same descriptor.
struct ImReadFile {
    explicit ImReadFile(const std::string& path) {
        if (path.empty()) return;
        fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        struct stat st;
        if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
            close(fd);
            fd = -1;
        }
    }
    ~ImReadFile() {
        if (fd >= 0) close(fd);
    }
    ImReadFile(const ImReadFile&) = delete;
    ImReadFile& operator=(const ImReadFile&) = delete;
    int fd = -1;
};

// FreeImage's format codes run to 36 (JXR).
constexpr double kImReadFormatsMost = 36;

bool ImReadAccepted(int fif) {
    for (int code : kImReadFormatCodes)
        if (code == fif) return true;
    return false;
}

// The format of ImReadFormatTable that a file's first bytes name by its signature, the one
// FreeImage finds for such files (no reader it asks before claims them); FIF_UNKNOWN where
// they name none. Only a guess: FreeImage's own finding decides.
int ImReadLikelyFormat(const FileView& view) {
    unsigned char b[12] = {};
    if (!view.Read(0, b, sizeof b)) return FIF_UNKNOWN;
    const auto starts = [&](const char* sig, std::size_t n) { return std::memcmp(b, sig, n) == 0; };
    if (starts("\x89PNG\r\n\x1a\n", 8)) return FIF_PNG;
    if (starts("\xff\xd8\xff", 3)) return FIF_JPEG;
    if (starts("II*\0", 4) || starts("MM\0*", 4)) return FIF_TIFF;
    if (starts("GIF87a", 6) || starts("GIF89a", 6)) return FIF_GIF;
    if (starts("BM", 2)) return FIF_BMP;
    if (starts("8BPS", 4)) return FIF_PSD;
    if (starts("\x76\x2f\x31\x01", 4)) return FIF_EXR;
    if (starts("\xff\x4f\xff\x51", 4)) return FIF_J2K;
    if (starts("\0\0\0\x0cjP  \r\n\x87\n", 12)) return FIF_JP2;
    return FIF_UNKNOWN;
}

// Before page `page` is decoded, from the format's headers as parsed here: refused when
// its pixels would pass 2^31 - 1 bytes, then when the file's bytes cannot hold it (cut, or
// a header declaring more than its data can give). A page whose headers the parse could
// not read as the decoder reads them is refused as corrupt before FreeImage reads any of
// it.
// Every other bitmap FreeImage makes with the page (its thumbnails) is checked the same way,
// and all of them together against one page's limits.
void ImReadCheckPage(const FileView& view, FREE_IMAGE_FORMAT format, int page) {
    const auto check = [](const PageExtent& extent) {
        if (extent.known)
            Require(extent.PixelBytes() <= double(INT_MAX), "Memory allocation failed");
        RequireDataHoldImage(extent);
    };
    check(ImagePageExtent(view, format, page));
    const std::vector<PageExtent> embedded = EmbeddedImageExtents(view, format, page);
    for (const PageExtent& e : embedded) check(e);
    RequireEmbeddedWithinOnePage(embedded);
}

// Whether page `page` in format fif passes its walk (ImReadCheckPage), its refusal left for
// the reading to make in its order once FreeImage found the format and counted the pages.
bool ImReadPagePasses(const FileView& view, int fif, int page) {
    try {
        ImReadCheckPage(view, static_cast<FREE_IMAGE_FORMAT>(fif), page);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

// What decoding a page holds in the worker, for each byte of the bitmap its walk declared:
// the bitmap and its copy in the raw block, and the decoder's own buffers beside them. Measured
// on 3000 x 2000 files of PIL and FreeImage (the worker's peak address space above its own
// before the call): 2 for PNG, TIFF of every coding PIL writes, BMP, PNM, PCX, PSD and EXR
// (OpenEXR's frame beside FreeImage's float one), 2.7 for GIF, 2.9 for progressive JPEG of
// 4:2:0 and 3.9 of 4:4:4 and grey (libjpeg holds every coefficient), 6.5 for JPEG 2000
// (OpenJPEG's 32-bit samples and code-blocks); here with a margin.
double ImReadCodingCost(FREE_IMAGE_FORMAT format) {
    switch (format) {
        case FIF_J2K: case FIF_JP2: return 8;
        case FIF_JPEG: return 5;
        default: return 3;
    }
}
double ImReadPageCost(const FileView& view, FREE_IMAGE_FORMAT format, int page) {
    const PageExtent& extent = ImagePageExtent(view, format, page);
    double cost = ImReadCodingCost(format) * extent.PixelBytes() + kImReadMetadataCost * extent.metadataBytes;
    for (const PageExtent& e : EmbeddedImageExtents(view, format, page))
        if (e.known) cost += ImReadCodingCost(FREE_IMAGE_FORMAT(e.format < 0 ? format : e.format)) * e.PixelBytes();
    return cost;
}

// The raw block's bytes a page takes at most: the scan lines of a bitmap of the size its
// walk declared and of the depth its format's rule gives on its road (FreeImageBitmapOf:
// FreeImage's own, or its bound), its palette, the pieces' alignment.
double ImReadPageRaw(const FileView& view, FREE_IMAGE_FORMAT format, int page, FreeImageRoad road) {
    PageExtent e = ImagePageExtent(view, format, page);
    const FreeImageBitmap made = FreeImageBitmapOf(e, road);
    e.bitsPerPixel = made.exact ? made.bits : made.bitsMost;
    return e.PixelBytes() + 256 * 4 + 2 * double(imageread::kImageRawAlign);
}

std::uint64_t ImReadBytes(double v) { return v >= 9.0e18 ? std::uint64_t(9.0e18) : std::uint64_t(v); }

// A whole number in [least, most] among a job's facts, else the answer is not the job's.
double ImReadWhole(double v, double least, double most) {
    if (!(v >= least && v <= most) || v != std::floor(v)) throw ReadWireBroken("a fact out of its range");
    return v;
}

// A page as the worker decoded it: what its decoder showed, and its bitmap in the raw block.
struct ImReadPage {
    bool message = false, bitmap = false, shortRead = false, ranOut = false, damaged = false, swap = true;
    // A bitmap of a kind the host does not read of a page its format's rule only bounds
    // (FreeImageBoundedRead): refused once the page's other checks passed.
    bool unhandled = false;
    FIBitmapRows rows;
};

// The palette of a bitmap whose entries are not read: one only its presence is asked of.
const RGBQUAD kImReadNoEntries = {0, 0, 0, 0};

// The pages of a kImageRead answer, taken in order, each checked before it is used: its
// facts whole and within range, its bitmap of the size its walk declared with FreeImage's
// pitch for its depth, its scan lines and palette within the raw block after the pieces
// before (rows: the scan lines were asked for).
class ImReadPages {
public:
    ImReadPages(const ImReadAnswer& a, std::size_t asked, bool rows) : a(a), rows(rows) {
        using namespace imageread;
        if (a.factCount < kReadFields) throw ReadWireBroken("no pages");
        format = int(ImReadWhole(a.facts[kReadFormat], -1, kImReadFormatsMost));
        formatMessage = ImReadWhole(a.facts[kReadFormatMessage], 0, 1) != 0;
        openMessage = ImReadWhole(a.facts[kReadOpenMessage], 0, 1) != 0;
        opened = ImReadWhole(a.facts[kReadOpened], 0, 1) != 0;
        count = ImReadWhole(a.facts[kReadCount], 0, INT_MAX);
        countMessage = ImReadWhole(a.facts[kReadCountMessage], 0, 1) != 0;
        reported = std::size_t(ImReadWhole(a.facts[kReadPages], 0, double(asked)));
        if (a.factCount != kReadFields + reported * kPageFields) throw ReadWireBroken("pages described wrongly");
        metadataMessage = ImReadWhole(a.facts[kReadMetadataMessage], 0, 1) != 0;
    }
    int format = -1;             // the format found, or the one given
    bool formatMessage = false;  // finding it ended on FreeImage's message
    // The multi-page handle's count where asked for: opening it ended on a message, it
    // opened, its count, counting ended on a message.
    bool openMessage = false, opened = false, countMessage = false;
    double count = 0;
    bool metadataMessage = false;

    // The next page, as FreeImage made it on `road`.
    ImReadPage Next(const PageExtent& declared, FreeImageRoad road) {
        using namespace imageread;
        if (next >= reported) throw ReadWireBroken("a page missing");
        const double* f = a.facts + kReadFields + next++ * kPageFields;
        const auto flag = [&](int k) { return ImReadWhole(f[k], 0, 1) != 0; };
        ImReadPage p;
        p.message = flag(kPageMessage);
        p.bitmap = flag(kPageBitmap);
        p.shortRead = flag(kPageShortRead);
        p.ranOut = flag(kPageRanOut);
        p.damaged = flag(kPageDamaged);
        if (!p.bitmap) return p;
        const bool pixels = flag(kPagePixels), palette = flag(kPagePalette);
        if (!pixels) throw ReadWireBroken("a bitmap without its pixels");
        p.swap = flag(kPageSwap);
        FIBitmapRows& b = p.rows;
        b.type = static_cast<FREE_IMAGE_TYPE>(int(ImReadWhole(f[kPageType], 0, FIT_RGBAF)));
        b.bpp = unsigned(ImReadWhole(f[kPageBpp], 1, 128));
        b.width = int(ImReadWhole(f[kPageWidth], 0, INT_MAX));
        b.height = int(ImReadWhole(f[kPageHeight], 0, INT_MAX));
        b.colorsUsed = unsigned(ImReadWhole(f[kPageColorsUsed], 0, UINT_MAX));
        if (!declared.known || b.width != declared.width || b.height != declared.height)
            throw ReadWireBroken("a bitmap not of its declared size");
        // The bitmap FreeImage makes of the page on its road by its format's rule: its type
        // and depth (or a depth within the rule's bound), the palette FreeImage gives every
        // bitmap of 8 bits or fewer, the channel order of 32-bit samples (stored only for
        // CMYK loaded with its flag).
        const FreeImageBitmap made = FreeImageBitmapOf(declared, road);
        if (made.exact ? b.type != made.type || b.bpp != made.bits : b.bpp > made.bitsMost)
            throw ReadWireBroken("a bitmap not of its page's kind");
        p.unhandled = !made.exact && !FreeImageBoundedRead(declared, b.type, b.bpp);
        if (palette != FreeImageHasPalette(b.type, b.bpp) || b.colorsUsed != FreeImagePaletteEntries(b.type, b.bpp))
            throw ReadWireBroken("a palette not FreeImage's");
        const bool fourSamples = b.type == FIT_BITMAP && b.bpp == 32;
        if (fourSamples ? made.swap >= 0 && p.swap != (made.swap != 0) : !p.swap)
            throw ReadWireBroken("samples not in FreeImage's order");
        const double pitch = std::ceil(double(b.width) * b.bpp / 32) * 4;
        if (ImReadWhole(f[kPagePitch], 0, INT_MAX) != pitch) throw ReadWireBroken("a pitch not FreeImage's");
        b.pitch = std::ptrdiff_t(pitch);
        // A 16-bit bitmap's bit fields are the walk's, whatever the worker's bitmap held.
        std::copy(declared.stored.masks16, declared.stored.masks16 + 3, b.masks);
        if (rows) b.bits = reinterpret_cast<const unsigned char*>(Piece(std::uint64_t(pitch) * b.height));
        if (palette) {
            b.palette = &kImReadNoEntries;
            if (rows) b.palette = reinterpret_cast<const RGBQUAD*>(Piece(std::uint64_t(b.colorsUsed) * sizeof(RGBQUAD)));
        }
        return p;
    }

    // The raw block's pages read so far (up to the page the next piece may start in) no
    // longer mapped here: the pages' own arrays are all this process keeps of them, so that a
    // list holds its pages and one page's raw bytes at most. The block is the worker's shared
    // memory: they stay there for the mapping's next reader.
    void ReleaseRead() {
        if (a.raw == nullptr) return;
        const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
        const std::uintptr_t from = (std::uintptr_t(a.raw + released) + page - 1) / page * page;
        const std::uintptr_t to = std::uintptr_t(a.raw + used) / page * page;
        if (to <= from) return;
        (void)madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
        released = to - std::uintptr_t(a.raw);
    }

private:
    const char* Piece(std::uint64_t bytes) {
        if (bytes == 0) return nullptr;
        const std::uint64_t at = imageread::ImageRawNext(used);
        if (a.raw == nullptr || at > a.rawSize || bytes > a.rawSize - at) throw ReadWireBroken("a piece outside the raw block");
        used = at + bytes;
        return a.raw + at;
    }
    const ImReadAnswer& a;
    bool rows;
    std::size_t reported = 0, next = 0;
    std::uint64_t used = 0, released = 0;
};

// After FreeImage decoded page `page`, or failed to: data that ended before the image did
// are refused as truncated, whether the decoder noticed (and failed, or said so and went
// on), asked for bytes the file does not hold, or filled in what was missing where the
// walk of its data can tell (a short read that falls only in the padding of the last row
// is none of these); any other failure with FreeImage's message (text).
// Data a decoder said were damaged, and went on from with pixels of its own, are refused
// as corrupt.
void ImReadCheckDecoded(const ImReadPage& p, const std::string& text, const FileView& view, FREE_IMAGE_FORMAT format,
                        int page) {
    const bool failed = p.message || !p.bitmap;
    const bool shortReads = !DecoderReadsAhead(format) && !EmbeddedImagesReadAhead(view, format, page) &&
                            !ShortReadsOnlyInPadding(view, format, page);
    if (p.ranOut || (shortReads && p.shortRead) || ImageDataCut(view, format, page, !failed)) Fail(kTruncatedImageFile);
    if (p.damaged) Fail(kCorruptImageFile);
    if (p.message) Fail(text.c_str());
}

// The metadata struct the worker made, of the form ReadEXIF's entries give (N x 1 of
// "Name", "Value", "Description", each a row of text; an empty double array without tags),
// handed to output 0.
void ImReadTakeMetadata(CSafeVector<mxArray*>& outputs, mxArray*& metadata) {
    const mxArray* m = metadata;
    auto broken = [] { throw ReadWireBroken("metadata not of ReadEXIF's form"); };
    if (m == nullptr || _mx2qv_GetNumberOfDimensions(m) != 2) broken();
    const std::size_t n = std::size_t(_mx2qv_GetM(m)) * std::size_t(_mx2qv_GetN(m));
    if (!_mx2qv_IsStruct(m)) {
        if (_mx2qv_GetClassID(m) != 6 || _mx2qv_IsComplex(m) || n != 0) broken();
    } else {
        const char* names[3] = {"Name", "Value", "Description"};
        if (_mx2qv_GetN(m) != 1 || n == 0 || _mx2qv_GetNumberOfFields(m) != 3) broken();
        for (int f = 0; f < 3; ++f) {
            const char* name = _mx2qv_GetFieldNameByNumber(m, f);
            if (name == nullptr || std::strcmp(name, names[f]) != 0) broken();
        }
        for (std::size_t i = 0; i < n; ++i)
            for (int f = 0; f < 3; ++f) {
                const mxArray* t = _mx2qv_GetFieldByNumber(m, int(i), f);
                if (t == nullptr || !_mx2qv_IsChar(t) || _mx2qv_GetNumberOfDimensions(t) != 2 || _mx2qv_GetM(t) > 1)
                    broken();
            }
    }
    outputs[0] = metadata;
    metadata = nullptr;
}

// The outputs of n pages: page i's image and map (an empty map for none) from page(i,
// image, map), taken in order; one page as plain arrays, several as 1 x n cell arrays.
void ImReadAssignPages(CSafeVector<mxArray*>& outputs, std::size_t n,
                       const std::function<void(std::size_t, AutoPtr<myArray>&, AutoPtr<myArray>&)>& page) {
    if (n == 1) {
        AutoPtr<myArray> image, map;
        page(0, image, map);
        AssignOutput(outputs, image, 0);
        AssignOutput(outputs, map.Get() != nullptr ? map : ImReadEmpty(), 1);
        return;
    }
    unsigned int dims[2] = {1u, static_cast<unsigned int>(n)};
    AutoPtr<myCellArray> images = CreateMyCellArray(2, dims);
    AutoPtr<myCellArray> maps = CreateMyCellArray(2, dims);
    AssignOutput(outputs, images, 0);
    AssignOutput(outputs, maps, 1);
    for (std::size_t i = 0; i < n; ++i) {
        AutoPtr<myArray> image, map;
        page(i, image, map);
        images->SetCell(int(i), image);
        maps->SetCell(int(i), map.Get() != nullptr ? map : ImReadEmpty());
    }
}

// The "WIC" road: each page's frame as H x W x 3 uint8 and an empty double array second;
// several pages as 1 x n cell arrays of them, as the other road gives them.
void ImReadWIC(CSafeVector<mxArray*>& outputs, const ImReadSide& side, const std::vector<double>& pages, bool list,
               int nlhs) {
    std::vector<AutoPtr<myArray>> images(pages.size());
    ReadImageWIC(side, pages, list, [&](std::size_t page, int w, int h) {
        CVector2<int> dims(3);
        dims[0] = h;
        dims[1] = w;
        dims[2] = 3;
        images[page] = CreateMyNdArrayUncleared(dims, MyType(mtUint8));
        return static_cast<unsigned char*>(images[page]->GetPr());
    });
    ImReadAssignPages(outputs, images.size(),
                      [&](std::size_t i, AutoPtr<myArray>& image, AutoPtr<myArray>&) { image = images[i]; });
    if (nlhs > 2) AssignOutput(outputs, ImReadEmpty(), 2);
}
}  // namespace

// Three-argument form: type, name, page list.
void CheckImReadArgs(MexArgs& args) {
    ArgumentTable table(args.GetSize());
    ImReadCommonRows(table);
    table.names[2] = "Parameter";
    table.classes[2] = csNumericArray;
    table.attributes[2] = atNonEmpty | atVector | atReal | atNonNegative;
    CheckArguments(args, table, -1);
}

// Four-argument form: type, name, format name, page list.
void CheckImReadArgsFormat(MexArgs& args) {
    static StrVal formats;
    formats.strings = kImReadFormatNames;
    formats.values = kImReadFormatCodes;
    formats.count = 16;
    ArgumentTable table(args.GetSize());
    ImReadCommonRows(table);
    table.names[2] = "File Format";
    table.classes[2] = csChar;
    table.attributes[2] = atVector;
    table.strings[2] = formats;
    table.names[3] = "Parameter";
    table.classes[3] = csNumericArray;
    table.attributes[3] = atVector | atReal | atNonNegative;
    table.defaults[3] = EmptyArray();
    CheckArguments(args, table, -1);
}

namespace {

// The whole call: the arguments, the file's walks and the outputs here; FreeImage's steps in
// the reading worker (ImReadJobCall.h), or here too for the in-process reading.
void ImReadBody(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[], bool here) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("ImRead", nlhs, 2, 3, nrhs, 2, 5, 1);
        MexArgs args(5);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        const char* wicName[1] = {"WIC"};
        const int wicValue[1] = {1};
        const bool wic = FindPropertyStart(wicName, wicValue, 0, 1, args) != 0;
        bool formatForm = false;
        if (args[2].Get() != nullptr) formatForm = AutoPtr<myArray>(args[2])->GetMyType() == mtChar;
        if (formatForm)
            CheckImReadArgsFormat(args);
        else
            CheckImReadArgs(args);
        AutoPtr<myArray> operation(args[0]), fileName(args[1]), format, pageArg;
        if (formatForm) {
            format = AutoPtr<myArray>(args[2]);
            if (args[3].Get() != nullptr) pageArg = AutoPtr<myArray>(args[3]);
        } else if (args[2].Get() != nullptr) {
            pageArg = AutoPtr<myArray>(args[2]);
        }
        const std::string name = GetStdString(fileName);
        std::vector<double> pages;
        if (pageArg.Get() != nullptr && !pageArg->IsEmpty()) {
            const int n = pageArg->GetNumberOfElements();
            pages.resize(n);
            for (int i = 0; i < n; ++i) {
                GetValue(pageArg, pages[i], i);
                Require(pages[i] >= 1.0, "Page numbers must be at least 1");
            }
        } else {
            pages.assign(1, 1.0);
        }
        if (wic) {
            // The pages' frames, whatever the operation. A file the component cannot read: the
            // text of its decoder's making.
            const ImReadFile file(name);
            const bool list = !(pages.size() == 1 && pages[0] == 1.0);
            ImReadWIC(outputs, ImReadSide{here, file.fd, name, "WIC: Failed create decoder"}, pages, list, nlhs);
            return;
        }
        int op = 0;
        GetValue(operation, op, 0);

        const ImReadFile file(name);
        Require(file.fd >= 0, "Error opening file");
        // A worker that dies, passes its allowance or answers wrongly: a file that cannot be
        // read.
        const ImReadSide side{here, file.fd, name, "Error opening file"};
        const FileView view(file.fd);
        const double fileBytes = double(view.Size());
        const bool single = op == 2 || (pages.size() == 1 && pages[0] == 1.0);
        if (single) pages.assign(1, 1.0);
        // The decoding job of the pages in format fif (the first from the stream, or through
        // the multi-page handle; find: the format found first, the pages read only where it is
        // fif; count: the page count taken first, the pages read only where each is among
        // them; without pages, the count alone): its allowance from what their walks declared.
        const auto readJob = [&](int fif, bool find, bool count, bool decode) {
            const FREE_IMAGE_FORMAT f = static_cast<FREE_IMAGE_FORMAT>(fif);
            ImReadJob job;
            job.job = ReadJob::kImageRead;
            job.options = {double(fif), find ? 1.0 : 0.0, count ? 1.0 : 0.0, double(op), double(ImReadLoadFlag(fif)),
                           single ? 0.0 : 1.0};
            double cost = fileBytes, raw = 0;
            // A multi-page handle walks the file's directories (or blocks) to count them, and
            // to each page locked again: as many as the bytes hold, and as the pages' numbers.
            if (!single) cost += 4 * fileBytes;
            imageread::ShownBytes shown;
            if (decode)
                for (double p : pages) {
                    AddShownBytes(ImagePageExtent(view, f, int(p)).shown, shown);
                    cost += ImReadPageCost(view, f, int(p)) + (single ? 0 : 1024 * p);
                    raw += ImReadPageRaw(view, f, int(p), single ? FreeImageRoad::loaded : FreeImageRoad::locked);
                }
            imageread::PutShownBytes(shown, job.options);
            if (decode) job.options.insert(job.options.end(), pages.begin(), pages.end());
            // "Exif": the metadata as FreeImage holds them (as many bytes as the walk lets them
            // cost: MetadataCostly) and as texts.
            const double texts = op == 2 ? 16.0 * 1048576 + 64 * fileBytes : 0;
            job.workBytes = ImReadBytes(cost + 2 * texts);
            job.rawBytes = op == 2 ? 0 : ImReadBytes(raw);
            job.replyBytes = ImReadBytes(1048576 + 256.0 * double(pages.size()) + texts);
            return job;
        };
        // The multi-page handle's count, as an answer with kOptCount gave it: every page
        // among the pages it counts.
        const auto counted = [&](const ImReadPages& read, const std::string& text) {
            if (read.openMessage) Fail(text.c_str());
            Require(read.opened, "Page number exceeds image available pages");
            if (read.countMessage) Fail(text.c_str());
            for (double p : pages) Require(p <= read.count, "Page number exceeds image available pages");
        };
        // A page's image and colour map from its bitmap in the raw block, put back into the
        // page's where it was shown to the decoder otherwise (ShownPage.h).
        const auto unpack = [&](const ImReadPage& page, FREE_IMAGE_FORMAT f, int number, AutoPtr<myArray>& image,
                                AutoPtr<myArray>& map) {
            Require(!page.unhandled, kDepthUnhandled);
            bool swap = page.swap;
            std::vector<unsigned char> hold;
            const FIBitmapRows rows = ShownPageRows(ImagePageExtent(view, f, number).shown, page.rows, swap, hold);
            FIBitmapRows2MyArray(rows, image, map, swap);
        };
        // The pages as the worker read them, each checked as the reading checks it before it
        // is used; the images (or the metadata) and colour maps to the outputs.
        const auto readPages = [&](ImReadAnswer& a, ImReadPages& read, FREE_IMAGE_FORMAT f) {
            if (single) {
                const ImReadPage page = read.Next(ImagePageExtent(view, f, 1), FreeImageRoad::loaded);
                ImReadCheckDecoded(page, a.text, view, f, 1);
                Require(page.bitmap, "Failed to load image");
                if (op == 2) {
                    if (read.metadataMessage) Fail(a.text.c_str());
                    ImReadTakeMetadata(outputs, *a.metadata);
                    AssignOutput(outputs, ImReadEmpty(), 1);
                    return;
                }
                AutoPtr<myArray> image, map;
                unpack(page, f, 1, image, map);
                AssignOutput(outputs, image, 0);
                AssignOutput(outputs, map.Get() != nullptr ? map : ImReadEmpty(), 1);
                return;
            }
            // Page p as its lock gave it.
            const auto locked = [&](double p) {
                const int page = static_cast<int>(p);
                const ImReadPage got = read.Next(ImagePageExtent(view, f, page), FreeImageRoad::locked);
                ImReadCheckDecoded(got, a.text, view, f, page);
                Require(got.bitmap, "Page number exceeds image available pages");
                return got;
            };
            ImReadAssignPages(outputs, pages.size(),
                              [&](std::size_t i, AutoPtr<myArray>& image, AutoPtr<myArray>& map) {
                                  unpack(locked(pages[i]), f, int(pages[i]), image, map);
                                  if (!side.here) read.ReleaseRead();
                              });
        };

        // The checks before decoding that need no FreeImage, for format f: the TIFF reader's
        // page numbers, and every page's walk. Where they pass for the format named, or the
        // one the file's first bytes name, the format is found (where not named), the pages
        // counted (where more than the first) and read in one job, where FreeImage agrees;
        // else each step in turn, in the reading's order, the refusal the first that fails.
        const auto passes = [&](int f) {
            if (f == FIF_UNKNOWN || !ImReadAccepted(f)) return false;
            // A page beyond any count a file can hold (Inf among them) is refused by the
            // count, below, before a walk takes its number as an int.
            for (double p : pages)
                if (p > double(std::numeric_limits<int>::max())) return false;
            for (double p : pages)
                if (f == FIF_TIFF && p >= kTiffPagesAddressed + 1) return false;
            for (double p : pages)
                if (!ImReadPagePasses(view, f, int(p))) return false;
            return true;
        };
        int fif = FIF_UNKNOWN;
        bool found = false;
        if (formatForm) {
            GetValue(format, fif, 0);
            found = true;
        }
        const int guess = formatForm ? fif : ImReadLikelyFormat(view);
        if (passes(guess)) {
            bool read = false;
            ImReadRunJob(side, readJob(guess, !formatForm, !single, true), [&](ImReadAnswer& a) {
                ImReadPages answer(a, pages.size(), op != 2);
                if (answer.formatMessage) Fail(a.text.c_str());
                fif = answer.format;
                found = true;
                if (fif != guess) return;
                if (!single) counted(answer, a.text);
                read = true;
                readPages(a, answer, static_cast<FREE_IMAGE_FORMAT>(fif));
            });
            if (read) {
                if (nlhs > 2) AssignOutput(outputs, ImReadEmpty(), 2);
                return;
            }
        }
        if (!found) {
            ImReadJob job;
            job.job = ReadJob::kImageType;
            job.workBytes = ImReadBytes(fileBytes);
            std::string text;
            const std::vector<double> facts = ImReadJobFacts(side, job, {{-1, kImReadFormatsMost}, {0, 1}}, text);
            if (facts[imageread::kTypeMessage] != 0) Fail(text.c_str());
            fif = int(facts[imageread::kTypeFormat]);
        }
        Require(fif != FIF_UNKNOWN, "Unrecognized file format");
        Require(ImReadAccepted(fif), "Unsupported file format.");
        const FREE_IMAGE_FORMAT fiFormat = static_cast<FREE_IMAGE_FORMAT>(fif);
        if (!single) {
            for (double p : pages) Require(fiFormat != FIF_TIFF || p < kTiffPagesAddressed + 1, kTiffPageUnaddressed);
            ImReadRunJob(side, readJob(fif, false, true, false), [&](ImReadAnswer& a) {
                ImReadPages answer(a, 0, true);
                counted(answer, a.text);
            });
        }
        for (double p : pages) ImReadCheckPage(view, fiFormat, static_cast<int>(p));
        ImReadRunJob(side, readJob(fif, false, false, true), [&](ImReadAnswer& a) {
            ImReadPages answer(a, pages.size(), op != 2);
            if (answer.format != fif) throw ReadWireBroken("another format read");
            readPages(a, answer, fiFormat);
        });
        if (nlhs > 2) AssignOutput(outputs, ImReadEmpty(), 2);
    });
}

}  // namespace

extern "C" void ImReadMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    ImReadBody(nlhs, plhs, nrhs, prhs, false);
}

// The whole reading in the calling process, FreeImage included (the in-process fuzz targets,
// and the tests that compare it with the worker's). Not exported: they link it from the
// library's archive (KrtiCodeStatic), and no caller of the library decodes a file in its
// own process.
extern "C" __attribute__((visibility("hidden")))
void ImReadInProcess(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    ImReadBody(nlhs, plhs, nrhs, prhs, true);
}
