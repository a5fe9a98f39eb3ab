// JPEG: marker segments from SOI up to the first scan. The frame header (SOF) gives the
// coding process, the size and each component's sampling factors. Huffman-coded DCT
// spends at least one bit on every 8 x 8 block of every component in the scan that
// codes its DC coefficients (a code of one bit at the least), and those scans lie after
// the first scan's header; a lossless Huffman frame at least one bit on every sample.
// Arithmetic and hierarchical coding have no such bound. The same walk reads the JPEG
// streams of a TIFF's strips and tiles. It keeps nothing of a segment it passes: the APP0
// and APP1 segments that may hold thumbnails are handed on as it meets them, and those
// libjpeg keeps are counted.
#include <cstring>

#include "mex/ImRead/Bounds/FormatBounds.h"

namespace imagebounds {

namespace {

bool JpegFrameMarker(int m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }

// The frame header whose data (precision first) start at `at`; false when the decoder
// would refuse it (no pixels, no components or more than four, a sampling factor outside
// 1 to 4).
bool ReadFrame(const FileView& file, std::uint64_t at, int marker, JpegFrame& f) {
    std::uint64_t y, x;
    const int n = file.Byte(at + 5);
    if (!file.Uint(at + 1, 2, true, y) || !file.Uint(at + 3, 2, true, x) || n < 1 || n > 4) return false;
    for (int c = 0; c < n; ++c) {
        const int s = file.Byte(at + 7 + 3 * std::uint64_t(c));
        f.h[c] = s >> 4;
        f.v[c] = s & 15;
        f.id[c] = file.Byte(at + 6 + 3 * std::uint64_t(c));
        if (s < 0 || f.h[c] < 1 || f.h[c] > 4 || f.v[c] < 1 || f.v[c] > 4) return false;
        f.hmax = std::max(f.hmax, f.h[c]);
        f.vmax = std::max(f.vmax, f.v[c]);
    }
    f.process = marker & 15;
    f.width = double(x);
    f.height = double(y);
    f.components = n;
    return f.width > 0 && f.height > 0;
}

}  // namespace

double JpegLeastBits(const JpegFrame& f, double width, double height) {
    if (f.process > 3) return 0;
    double bits = 0;
    for (int c = 0; c < f.components; ++c) {
        const double cw = std::ceil(width * f.h[c] / f.hmax), ch = std::ceil(height * f.v[c] / f.vmax);
        bits += f.process == 3 ? cw * ch : std::ceil(cw / 8) * std::ceil(ch / 8);
    }
    return bits;
}

JpegStream WalkJpeg(const FileView& file, std::uint64_t start, std::uint64_t end, const JpegAppSegment& app) {
    JpegStream j;
    end = std::min(end, file.Size());
    const auto byte = [&](std::uint64_t at) { return at < end ? file.Byte(at) : -1; };
    if (byte(start) != 0xFF || byte(start + 1) != 0xD8) {
        j.cut = start + 2 > end;
        return j;
    }
    for (std::uint64_t at = start + 2;;) {
        if (byte(at) != 0xFF) {
            j.cut = byte(at) < 0;
            return j;
        }
        while (byte(at + 1) == 0xFF) ++at;
        const int m = byte(at + 1);
        if (m < 0) {
            j.cut = true;
            return j;
        }
        if (m == 0xD9) return j;
        if (m == 0x01 || m == 0xD8 || (m >= 0xD0 && m <= 0xD7)) {
            at += 2;
            continue;
        }
        std::uint64_t length;
        if (at + 4 > end || !file.Uint(at + 2, 2, true, length) || length < 2 || length > end - at - 2) {
            j.cut = true;
            return j;
        }
        if (JpegSavedSegment(m)) ++j.saved;
        if ((m == 0xE0 || m == 0xE1) && app) app(m, at + 4, length - 2);
        if (JpegFrameMarker(m) && !j.frame) {
            if (!ReadFrame(file, at + 4, m, j.sof)) {
                j.unreadable = true;
                return j;
            }
            j.frame = true;
        }
        if (m == 0xDA) {
            j.scan = true;
            j.scanAt = at;
            j.data = at + 2 + length;
            return j;
        }
        at += 2 + length;
    }
}

namespace {

// Where the next marker of the coded data from `at` on lies (its 0xFF, fill bytes skipped),
// stuffed bytes and restart markers passed over; end when there is none before it.
std::uint64_t NextMarker(const FileView& file, std::uint64_t at, std::uint64_t end) {
    while (at < end) {
        const unsigned char* data = nullptr;
        const std::size_t n = std::size_t(std::min<std::uint64_t>(file.Span(at, data), end - at));
        if (n == 0) return end;
        const void* ff = std::memchr(data, 0xFF, n);
        if (ff == nullptr) {
            at += n;
            continue;
        }
        at += std::uint64_t(static_cast<const unsigned char*>(ff) - data);
        std::uint64_t next = at + 1;
        while (next < end && file.Byte(next) == 0xFF) ++next;
        if (next >= end) return end;
        const int m = file.Byte(next);
        if (m == 0x00 || (m >= 0xD0 && m <= 0xD7)) {
            at = next + 1;
            continue;
        }
        return next - 1;
    }
    return end;
}

}  // namespace

JpegScans WalkJpegScans(const FileView& file, const JpegStream& j, std::uint64_t end) {
    JpegScans s;
    end = std::min(end, file.Size());
    if (!j.frame || !j.scan) return s;
    const JpegFrame& f = j.sof;
    const bool progressive = f.process == 2 || f.process == 10;
    // The lowest bit coded so far of each coefficient of each component (-1: none yet); a
    // sequential scan codes all 64 to bit 0 at once.
    int bit[4][64];
    for (auto& c : bit)
        for (int& b : c) b = -1;
    for (std::uint64_t at = j.scanAt;;) {
        // At a marker: a scan's header, another segment, or EOI.
        const int m = at + 1 < end ? file.Byte(at + 1) : -1;
        if (m < 0) break;
        if (m == 0xD9) {
            s.ended = true;
            break;
        }
        std::uint64_t length;
        if (!file.Uint(at + 2, 2, true, length) || length < 2 || length > end - at - 2) break;
        if (JpegSavedSegment(m)) ++s.saved;
        if (m == 0xDA) {
            if (++s.count > kJpegMostScans) return s;
            const int n = file.Byte(at + 4);
            const std::uint64_t tail = at + 5 + 2 * std::uint64_t(n > 0 ? n : 0);
            const int ss = file.Byte(tail), se = file.Byte(tail + 1), a = file.Byte(tail + 2);
            if (n < 1 || n > 4 || length != 6 + 2 * std::uint64_t(n) || a < 0) {
                s.broken = true;
                return s;
            }
            const int ah = a >> 4, al = a & 15;
            if (progressive && (se > 63 || ss > se || (ss == 0) != (se == 0) || (ss > 0 && n != 1) || al > 13 ||
                                (ah != 0 && al != ah - 1))) {
                s.broken = true;
                return s;
            }
            for (int k = 0; k < n; ++k) {
                const int id = file.Byte(at + 5 + 2 * std::uint64_t(k));
                int c = 0;
                while (c < f.components && f.id[c] != id) ++c;
                if (c == f.components) {
                    s.broken = true;
                    return s;
                }
                if (!progressive) {
                    if (bit[c][0] == 0) s.broken = true;
                    for (int& b : bit[c]) b = 0;
                    continue;
                }
                // A band's first scan codes its bits from al on; each later one the next bit
                // below, the DC coefficient's first before any of its AC coefficients.
                if (ss > 0 && bit[c][0] < 0) s.broken = true;
                for (int q = ss; q <= se; ++q) {
                    if (ah == 0 ? bit[c][q] >= 0 : bit[c][q] != ah) s.broken = true;
                    bit[c][q] = al;
                }
            }
            if (s.broken) return s;
        }
        at = NextMarker(file, at + 2 + length, end);
    }
    // Each component's DC coefficients coded (in a sequential frame, the component coded).
    s.complete = true;
    for (int c = 0; c < f.components; ++c) s.complete = s.complete && bit[c][0] >= 0;
    return s;
}

PageExtent JpegExtent(const FileView& file, int page, std::vector<PageExtent>* embedded) {
    return page == 1 ? JpegStreamExtent(file, 0, file.Size(), embedded) : PageExtent();
}

PageExtent JpegStreamExtent(const FileView& file, std::uint64_t start, std::uint64_t end,
                            std::vector<PageExtent>* embedded, int depth) {
    PageExtent e;
    end = std::min(end, file.Size());
    JpegAppSegment thumbnails;
    if (embedded != nullptr)
        thumbnails = [&](int marker, std::uint64_t at, std::uint64_t bytes) {
            JpegSegmentThumbnails(file, marker, at, bytes, depth, *embedded);
        };
    const JpegStream j = WalkJpeg(file, start, end, thumbnails);
    if (j.unreadable) return PageExtent::Unreadable();
    if (!j.frame) return j.cut ? PageExtent::Cut() : e;
    e.cut = j.cut || !j.scan;
    e.Declare(j.sof.width, j.sof.height, 8.0 * (j.sof.components == 2 ? 3 : j.sof.components));
    e.stored.samples = int(j.sof.components);
    e.costly = j.saved > kJpegMostSavedSegments;
    // Every scan up to EOI: a stream that never reaches it is cut; one whose scans leave a
    // component without data (JpegScans::complete) holds less than its image; scans that
    // code a band twice, or more than libjpeg's writers allow, cost decoding without coding
    // more, as do segments libjpeg keeps beyond kJpegMostSavedSegments.
    if (!e.cut && !e.costly && (j.sof.process & 4) == 0) {  // not hierarchical (libjpeg refuses those)
        const JpegScans scans = WalkJpegScans(file, j, end);
        e.broken = scans.broken;
        e.costly = scans.count > kJpegMostScans || j.saved + scans.saved > kJpegMostSavedSegments;
        e.cut = !scans.broken && !e.costly && (!scans.ended || !scans.complete);
    }
    e.unit = PageExtent::Unit::bits;
    e.dataNeeds = JpegLeastBits(j.sof, j.sof.width, j.sof.height);
    e.dataAt = j.data;
    if (j.sof.process <= 3)
        e.dataGives = 8 * double(end - std::min(end, j.data));
    else
        e.coding = 0xC0 | j.sof.process;  // no bound: the list of unbounded codings decides
    return e;
}

// The scans' data walked to EOI from the first scan's header (as the extent's walk found
// it), over stuffed bytes, restart markers and the segments between scans: cut when the
// file ends first, or the segments before the first scan did.
bool JpegDataCut(const FileView& file, const PageExtent& extent) {
    if (!extent.known || extent.broken || extent.cut) return extent.known && !extent.broken;
    for (std::uint64_t at = extent.dataAt;;) {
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
