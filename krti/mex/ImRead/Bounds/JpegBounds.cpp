// JPEG: marker segments from SOI up to the first scan. The frame header (SOF) gives the
// coding process, the size and each component's sampling factors. Huffman-coded DCT
// spends at least one bit on every 8 x 8 block of every component in the scan that
// codes its DC coefficients (a code of one bit at the least), and those scans lie after
// the first scan's header; a lossless Huffman frame at least one bit on every sample.
// Arithmetic and hierarchical coding have no such bound.
#include "mex/ImRead/Bounds/FormatBounds.h"

namespace imagebounds {

namespace {

struct JpegWalk {
    bool frame = false;       // an SOF was read
    int process = 0;          // the SOF marker's low nibble: 0-2 Huffman DCT, 3 lossless, ...
    double units = 0;         // blocks (or samples, lossless) the data must code
    double width = 0, height = 0;
    int components = 0;
    std::uint64_t data = 0;   // just past the first scan's header
    bool scan = false;        // the first scan's header was reached
};

bool JpegFrameMarker(int m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }

// The frame header whose data (precision first) start at `at`.
bool ReadFrame(const FileView& file, std::uint64_t at, int marker, JpegWalk& j) {
    std::uint64_t y, x;
    const int n = file.Byte(at + 5);
    if (!file.Uint(at + 1, 2, true, y) || !file.Uint(at + 3, 2, true, x) || n < 1 || n > 4) return false;
    int hmax = 1, vmax = 1, h[4], v[4];
    for (int c = 0; c < n; ++c) {
        const int f = file.Byte(at + 7 + 3 * std::uint64_t(c));
        h[c] = f >> 4;
        v[c] = f & 15;
        if (f < 0 || h[c] < 1 || h[c] > 4 || v[c] < 1 || v[c] > 4) return false;
        hmax = std::max(hmax, h[c]);
        vmax = std::max(vmax, v[c]);
    }
    j.process = marker & 15;
    j.width = double(x);
    j.height = double(y);
    j.components = n;
    for (int c = 0; c < n; ++c) {
        const double cw = std::ceil(j.width * h[c] / hmax), ch = std::ceil(j.height * v[c] / vmax);
        j.units += j.process == 3 ? cw * ch : std::ceil(cw / 8) * std::ceil(ch / 8);
    }
    return j.width > 0 && j.height > 0;
}

// Marker segments from SOI to the first scan's header.
JpegWalk WalkJpeg(const FileView& file, bool& cut) {
    JpegWalk j;
    cut = false;
    if (file.Byte(0) != 0xFF || file.Byte(1) != 0xD8) return j;
    for (std::uint64_t at = 2;;) {
        if (file.Byte(at) != 0xFF) {
            cut = file.Byte(at) < 0;
            return j;
        }
        while (file.Byte(at + 1) == 0xFF) ++at;
        const int m = file.Byte(at + 1);
        if (m < 0) {
            cut = true;
            return j;
        }
        if (m == 0xD9) return j;
        if (m == 0x01 || m == 0xD8 || (m >= 0xD0 && m <= 0xD7)) {
            at += 2;
            continue;
        }
        std::uint64_t length;
        if (!file.Uint(at + 2, 2, true, length) || length < 2 || length > file.Size() - at - 2) {
            cut = true;
            return j;
        }
        if (JpegFrameMarker(m) && !j.frame) {
            if (!ReadFrame(file, at + 4, m, j)) return JpegWalk();
            j.frame = true;
        }
        at += 2 + length;
        if (m == 0xDA) {
            j.scan = true;
            j.data = at;
            return j;
        }
    }
}

}  // namespace

PageExtent JpegExtent(const FileView& file, int page) {
    PageExtent e;
    bool cut = false;
    const JpegWalk j = WalkJpeg(file, cut);
    if (page != 1 || !j.frame) return e;
    e.cut = cut || !j.scan;
    e.Declare(j.width, j.height, 8.0 * (j.components == 2 ? 3 : j.components));
    // Counted in bits: one a unit at the least.
    e.decodedBytes = j.units;
    if (j.process <= 3) e.maxDecodedBytes = 8 * BytesFrom(file, j.data);
    return e;
}

// The scans' data walked to EOI, over stuffed bytes, restart markers and the segments
// between scans: cut when the file ends first.
bool JpegDataCut(const FileView& file, int page) {
    bool cut = false;
    const JpegWalk j = WalkJpeg(file, cut);
    if (page != 1 || cut) return page == 1 && cut;
    if (!j.scan) return false;
    for (std::uint64_t at = j.data;;) {
        const int c = file.Byte(at++);
        if (c < 0) return true;
        if (c != 0xFF) continue;
        int m = file.Byte(at);
        while (m == 0xFF) m = file.Byte(++at);
        if (m < 0) return true;
        ++at;
        if (m == 0x00 || (m >= 0xD0 && m <= 0xD7)) continue;
        if (m == 0xD9) return false;
        std::uint64_t length;
        if (!file.Uint(at, 2, true, length) || length < 2 || length > file.Size() - at) return true;
        at += length;
    }
}

}  // namespace imagebounds
