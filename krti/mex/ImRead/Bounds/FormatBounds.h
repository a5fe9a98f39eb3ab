// The per-format halves of ImageBounds: each format's header walk (its extent) and,
// where its decoder can be fooled by data that stop early, its walk of the coded data
// (whether they are cut). Pages are counted from 1; single-page formats know page 1.
#ifndef KRT_MEX_IMREAD_BOUNDS_FORMATBOUNDS_H
#define KRT_MEX_IMREAD_BOUNDS_FORMATBOUNDS_H

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "mex/ImRead/Bounds/ImageBounds.h"

namespace imagebounds {

// Most bytes one byte of deflate data decodes to (a 258-byte match in 2 bits).
constexpr double kDeflateRatio = 1032.0;
// Most bytes one LZW code decodes to.
constexpr double kLzwBytesPerCode = 4096.0;

// Bytes of a FreeImage scan line of width pixels of bpp bits (rows padded to 4 bytes).
inline double BitmapPitch(double width, double bpp) { return std::ceil(width * bpp / 32.0) * 4.0; }
// The file's bytes from offset to its end (0 when offset lies beyond it).
inline double BytesFrom(const FileView& file, std::uint64_t offset) {
    return offset < file.Size() ? double(file.Size() - offset) : 0.0;
}
// Most bytes a run-length coding yields from n bytes, whose best unit turns `in` bytes
// into `out`.
inline double RunLengthMax(double n, double in, double out) { return std::ceil(n / in) * out; }

PageExtent BmpExtent(const FileView& file, int page);
bool BmpDataCut(const FileView& file, int page, bool afterRead);
PageExtent PnmExtent(const FileView& file, int page);
bool PnmDataCut(const FileView& file, int page);
PageExtent PcxExtent(const FileView& file, int page);
bool PcxDataCut(const FileView& file, int page);
PageExtent RasExtent(const FileView& file, int page);
bool RasDataCut(const FileView& file, int page);
PageExtent PsdExtent(const FileView& file, int page);
PageExtent PngExtent(const FileView& file, int page);
bool PngDataCut(const FileView& file, int page);
PageExtent JpegExtent(const FileView& file, int page);
bool JpegDataCut(const FileView& file, int page);
PageExtent TiffExtent(const FileView& file, int page);
PageExtent GifExtent(const FileView& file, int page);
bool GifDataCut(const FileView& file, int page);
PageExtent Jpeg2000Extent(const FileView& file, int page);
bool Jpeg2000DataCut(const FileView& file, int page);
PageExtent ExrExtent(const FileView& file, int page);
bool ExrDataCut(const FileView& file, int page);
PageExtent IcoExtent(const FileView& file, int page);
bool IcoDataCut(const FileView& file, int page, bool afterRead);

}  // namespace imagebounds

#endif  // KRT_MEX_IMREAD_BOUNDS_FORMATBOUNDS_H
