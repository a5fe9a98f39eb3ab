// The per-format halves of ImageBounds: each format's header walk (its extent) and,
// where its decoder can be fooled by data that stop early, its walk of the coded data
// (whether they are cut). Pages are counted from 1; single-page formats know page 1.
#ifndef KRT_MEX_IMREAD_BOUNDS_FORMATBOUNDS_H
#define KRT_MEX_IMREAD_BOUNDS_FORMATBOUNDS_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "mex/ImRead/Bounds/ImageBounds.h"

namespace imagebounds {

// Most bytes one byte of deflate data decodes to (a 258-byte match in 2 bits).
constexpr double kDeflateRatio = 1032.0;
// Most bytes one LZW code decodes to.
constexpr double kLzwBytesPerCode = 4096.0;

// A list of `count` unsigned values of `bytes` bytes each (1 to 8) from `at`, in the given
// byte order, read a batch at a time into a buffer of its own: a walk along one list or two
// at once (a TIFF's strip offsets and byte counts, an OpenEXR's offset table beside the
// chunks it points at, a PSD's row counts beside the rows) reads each list once, and the
// view's window stays with the rest of the walk.
class FileList {
public:
    FileList(const FileView& file, std::uint64_t at, std::uint64_t count, int bytes, bool bigEndian);
    // Value i, or fallback where the list has no value i or it does not lie wholly within the
    // file. In order, a batch is read every kBatch values.
    std::uint64_t Value(std::uint64_t i, std::uint64_t fallback = 0);

private:
    static constexpr std::uint64_t kBatch = 4096;
    const FileView& file;
    std::uint64_t at, count;  // count: the values that lie within the file
    int bytes;
    bool bigEndian;
    std::vector<unsigned char> batch;
    std::uint64_t first = 0, held = 0;  // the values in the batch
};

// A value derived from a file as an unsigned integer of at most `most`: NaN and whatever does
// not lie below `most` give `most`, what lies below 0 gives 0, the rest its whole part.
inline std::uint64_t ClampedUint(double v, std::uint64_t most) {
    if (!(v < double(most))) return most;
    return v > 0 ? std::min(std::uint64_t(v), most) : 0;
}

// Bytes of a FreeImage scan line of width pixels of bpp bits (rows padded to 4 bytes).
inline double BitmapPitch(double width, double bpp) { return std::ceil(width * bpp / 32.0) * 4.0; }
// The file's bytes from offset to its end (0 when offset lies beyond it).
inline double BytesFrom(const FileView& file, std::uint64_t offset) {
    return offset < file.Size() ? double(file.Size() - offset) : 0.0;
}
// A palette as FreeImage holds it (blue, green, red, 0 an entry) from `entries` colours of the
// file at `at`: planar (every red, then every green, then every blue: Sun raster and PSD maps)
// or interleaved (red, green, blue an entry: PCX); empty where they do not lie within the file.
std::vector<unsigned char> FilePalette(const FileView& file, std::uint64_t at, std::size_t entries, bool planar);
// The grey ramp of `entries` entries FreeImage gives a palette bitmap without colours of its own.
std::vector<unsigned char> GreyPalette(std::size_t entries);

// Most bytes a run-length coding yields from n bytes, whose best unit turns `in` bytes
// into `out`.
inline double RunLengthMax(double n, double in, double out) { return std::ceil(n / in) * out; }

// The bytes the zlib stream of `length` bytes at `at` inflates to, counted (not kept) up to
// `enough`.
double InflatedBytes(const FileView& file, std::uint64_t at, std::uint64_t length, double enough);

// What the metadata of a page may cost its decoder (the values it copies, once for each
// entry that names them; texts as inflated): at most kMetadataRatio times the bytes of the
// file that hold them, counted once, and kMetadataAllowance besides.
constexpr double kMetadataRatio = 16, kMetadataAllowance = 4 * 1048576.0;
inline bool MetadataCostly(double cost, double held) { return cost > kMetadataRatio * held + kMetadataAllowance; }

// Whether the metadata FreeImage reads from the TIFF-structured directory at `ifd` (and the
// Exif, GPS and interoperability directories it links to) costs too much: offsets count
// from base, values lie within limit bytes of it (MetadataBounds.cpp). The Exif form: the
// TIFF structure of an Exif segment or resource, n bytes from `tiff`.
bool IfdMetadataCostly(const FileView& file, std::uint64_t base, std::uint64_t limit, bool big, bool bigEndian,
                       std::uint64_t ifd);
bool ExifMetadataCostly(const FileView& file, std::uint64_t tiff, std::uint64_t n);

// The bounds of the codings, each in one place: the most that n coded bytes (of one strip,
// tile, chunk or image) can decode to, in bytes.
// Stored data: a byte a byte.
inline double StoredMost(double n) { return n; }
// Deflate (PNG, TIFF, PSD, EXR): 1032 bytes a byte (a 258-byte match in 2 bits).
inline double DeflateMost(double n) { return kDeflateRatio * n; }
// PackBits (TIFF, PSD): 128 bytes from 2.
inline double PackBitsMost(double n) { return RunLengthMax(n, 2, 128); }
// SGI's LogLuv run length (TIFF): 129 bytes of a byte plane from 2.
inline double SgiLogRunLengthMost(double n) { return RunLengthMax(n, 2, 129); }
// PCX run length, whose runs stop at each line's end (63 bytes from 2): the fewest coded
// bytes a line of n bytes takes, runs of 63 at 2 bytes each and what is left, a byte or a
// run. Its bound is counted this way round, in coded bytes a line.
inline double PcxLineLeastBytes(double n) {
    const double runs = std::floor(n / 63), rest = n - runs * 63;
    return 2 * runs + (rest == 0 ? 0 : rest == 1 ? 1 : 2);
}
// BMP run length (RLE8, RLE4): 255 pixels from 2 bytes; pixels its codes skip (a line or
// the bitmap ended early, a delta) are the decoder's background, not the file's.
inline double BmpRunLengthMost(double n) { return RunLengthMax(n, 2, 255); }
// Sun raster run length: 256 bytes from 3.
inline double RasRunLengthMost(double n) { return RunLengthMax(n, 3, 256); }
// LZW (GIF, TIFF): 4096 bytes a code, every code of at least the first code size in bits.
inline double LzwMost(double n, double firstCodeBits) { return kLzwBytesPerCode * std::floor(n * 8 / firstCodeBits); }

// A JPEG frame header (SOF) as the decoder reads it.
struct JpegFrame {
    int process = 0;  // the SOF marker's low nibble: 0-2 Huffman DCT, 3 lossless, ...
    double width = 0, height = 0;
    int components = 0;
    int h[4] = {1, 1, 1, 1}, v[4] = {1, 1, 1, 1};  // each component's sampling factors
    int id[4] = {0, 0, 0, 0};                      // and its identifier, which scans name
    int hmax = 1, vmax = 1;
};
// Huffman JPEG: the fewest bits its data spend on width x height pixels of the frame: one
// for every 8 x 8 block of every component (in the scan that codes its DC), one for every
// sample of a lossless frame. 0 for codings without such a bound (arithmetic,
// hierarchical).
double JpegLeastBits(const JpegFrame& frame, double width, double height);
// The marker segments of the JPEG stream in [start, end), from SOI to the first scan's
// header.
struct JpegStream {
    bool frame = false;       // a frame header was read
    JpegFrame sof;
    bool scan = false;        // the first scan's header was reached
    std::uint64_t scanAt = 0; // where it starts (its marker)
    std::uint64_t data = 0;   // just past it
    bool cut = false;         // the segments run past the end
    bool unreadable = false;  // a frame header the decoder refuses
    std::uint64_t saved = 0;  // the APPn and COM segments met (JpegSavedSegment)
};
// The segments FreeImage's loader has libjpeg keep (every APPn and COM segment of the stream,
// before the first scan and between scans), each appended to a list that libjpeg walks from
// its head: their cost grows as their count squared (40,000 empty ones take it 2 s).
inline bool JpegSavedSegment(int marker) { return marker == 0xFE || (marker >= 0xE0 && marker <= 0xEF); }
// The most of them a stream is decoded with (an ICC profile takes 255 at most; 4096 cost
// libjpeg some 20 ms).
constexpr std::uint64_t kJpegMostSavedSegments = 4096;
// Each APP0 and APP1 segment before the first scan (FreeImage's loader reads its thumbnails
// from them), as the walk meets it: its marker, where its data start, how many bytes. No
// list of them is kept.
using JpegAppSegment = std::function<void(int marker, std::uint64_t at, std::uint64_t bytes)>;
JpegStream WalkJpeg(const FileView& file, std::uint64_t start, std::uint64_t end, const JpegAppSegment& app = nullptr);
// The scans of the stream, their headers read from the first one's to EOI over the coded
// data between them (no decoding): whether each component is coded at all, and whether a
// scan codes what one before it did (libjpeg decodes a scan that codes nothing new, or one
// that codes a band twice, without a word).
struct JpegScans {
    bool ended = false;     // EOI was reached within the stream
    // The evidence that the scans hold the image (one rule, set by WalkJpegScans): in a
    // sequential frame every component coded by some scan (one no scan codes has no data at
    // all: libjpeg leaves it zero); in a progressive frame every component's DC coefficients
    // coded by their first scan. A progression may code any subset of the AC bands and of
    // the refinements, and stop after any scan: the coefficients no scan codes are zero, and
    // the image is the coarser one the file codes.
    bool complete = false;
    bool broken = false;    // a scan codes what one before it did, or out of the progression's order
    int count = 0;          // the scans
    std::uint64_t saved = 0;  // the APPn and COM segments between them (JpegSavedSegment)
};
JpegScans WalkJpegScans(const FileView& file, const JpegStream& stream, std::uint64_t end);
// The most scans a frame is decoded with: what cjpeg and jpegtran allow a scan script (the
// fullest progression of four components takes far fewer).
constexpr int kJpegMostScans = 100;
// The extent of the JPEG stream in [start, end) as FreeImage's loader decodes it (a file,
// or a thumbnail within one). With `embedded`: the thumbnails FreeImage decodes with it,
// found along the same walk of its segments (JpegSegmentThumbnails), the stream itself
// nested `depth` deep.
PageExtent JpegStreamExtent(const FileView& file, std::uint64_t start, std::uint64_t end,
                            std::vector<PageExtent>* embedded = nullptr, int depth = 0);
// The thumbnails FreeImage decodes from one APP0 or APP1 segment (marker; data at `at`,
// `bytes` long) of a JPEG stream nested `depth` deep, and the cost of its Exif metadata,
// added to out (EmbeddedImages.cpp).
void JpegSegmentThumbnails(const FileView& file, int marker, std::uint64_t at, std::uint64_t bytes, int depth,
                           std::vector<PageExtent>& out);

// Photoshop image resources that FreeImage's PSD parser reads (its thumbnails among them),
// in [at, end) of the file; a JPEG thumbnail is decoded from the stream the parser reads,
// which ends at streamEnd.
struct PhotoshopResources {
    std::uint64_t at, end, streamEnd;
    bool psd = false;  // a PSD file's own (FreeImage's PSD loader reads them, not its TIFF one)
};
// What FreeImage decodes besides TIFF page `page` (EmbeddedImages.cpp): the extents of the
// directories it loads as thumbnails, into out; the Photoshop resources of its tag, into ps.
void TiffEmbedded(const FileView& file, int page, std::vector<PageExtent>& out, std::vector<PhotoshopResources>& ps);
// A PSD's image resources section; false when the file has none to read.
bool PsdResources(const FileView& file, PhotoshopResources& ps);

PageExtent BmpExtent(const FileView& file, int page);
bool BmpDataCut(const FileView& file, int page, bool afterRead);
bool BmpPaddingOnlyShort(const FileView& file, int page);
PageExtent PnmExtent(const FileView& file, int page);
bool PnmDataCut(const FileView& file, int page);
PageExtent PcxExtent(const FileView& file, int page);
bool PcxDataCut(const FileView& file, int page);
PageExtent RasExtent(const FileView& file, int page);
PageExtent PsdExtent(const FileView& file, int page);
PageExtent PngExtent(const FileView& file, int page);
// A JPEG file's page; with `embedded`, its thumbnails, found along the same walk.
PageExtent JpegExtent(const FileView& file, int page, std::vector<PageExtent>* embedded = nullptr);
bool JpegDataCut(const FileView& file, const PageExtent& extent);
PageExtent TiffExtent(const FileView& file, int page);
PageExtent GifExtent(const FileView& file, int page);
bool GifDataCut(const FileView& file, const PageExtent& extent);
PageExtent Jpeg2000Extent(const FileView& file, int page);
bool Jpeg2000DataCut(const FileView& file, int page);
PageExtent ExrExtent(const FileView& file, int page);
bool ExrDataCut(const FileView& file, int page);
PageExtent IcoExtent(const FileView& file, int page);
bool IcoDataCut(const FileView& file, int page, bool afterRead);

}  // namespace imagebounds

#endif  // KRT_MEX_IMREAD_BOUNDS_FORMATBOUNDS_H
