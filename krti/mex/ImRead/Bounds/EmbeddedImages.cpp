// What FreeImage (3.18) decodes for a call besides the page asked for: the whole list, by
// format, of the bitmaps its loaders make from a file's other images, whatever the load
// flags (its JPEG loader decodes thumbnails on header-only loads too). Each is found here
// as its loader finds it and gets the walk and the bound of a page (its extent, through
// the checks a page's extent goes through), so that no bitmap of a call is decoded
// unbounded.
//
//   JPEG  APP0 "JFXX" of type 0x10: the JPEG of the segment's bytes after the type byte.
//         APP1 "Exif": the JPEG that IFD1's JPEGInterchangeFormat and its length point
//         at, as FreeImage's Exif reader finds them (each tag's value read as 32 bits,
//         whatever its type; the last of a repeated tag; no thumbnail where IFD1 runs
//         past the segment or its bytes do).
//         Each segment before the first scan, every one of them: FreeImage decodes the
//         thumbnail of each in turn (each replacing the one before as the bitmap's) and
//         reads the metadata of every Exif segment. They are met along the walk of the
//         stream's segments that finds its page (JpegStreamExtent), no list of the
//         segments kept; a segment that holds none costs nothing here.
//   TIFF  The chain's second directory, when the page's directory holds an Exif IFD
//         and is not the chain's last (FreeImage takes it for the Exif thumbnail).
//         The page's first SubIFD.
//         The Photoshop resources of tag 34377 (below), read from the tag's bytes.
//         FreeImage stops at the first of the three it loads; each one present is
//         checked, whichever it would stop at.
//   PSD   Its image resources (below), read from the file's stream; the thumbnail of the
//         Exif resource (1058), which FreeImage reads as an Exif segment's TIFF structure
//         (without the segment's "Exif" signature).
//   EXR   The preview attribute, width x height RGBA bytes held in the header: bounded
//         by the header walk of every page (ExrBounds.cpp), not listed here.
//   Others (BMP, PNM, PCX, Sun raster, PNG, GIF, JPEG 2000): nothing besides the page;
//   an ICO's PNG images are its pages (IcoBounds.cpp).
//
// Photoshop resources 1033 and 1036 are thumbnails: a 28-byte header (format, width,
// height, row bytes, sizes, bits a pixel, planes), then a JPEG (format 1) or rows stored.
// FreeImage's parser reads the list as 4-byte groups, "8BIM" ones opening a resource; after
// a JPEG thumbnail it goes on 28 bytes short of the resource's end.
//
// The metadata of an Exif segment or resource (its directories' values, MetadataBounds.cpp)
// are checked on the way: where they cost too much, an extent that says so is listed.
//
// A JPEG thumbnail is loaded as a JPEG, with thumbnails of its own: nested ones are found
// the same way, to a depth no camera writes, past which the file is refused.
//
// Each bitmap costs its decoder's setup besides its pixels, and the list a record: past
// kMostEmbedded of them (a camera writes one or two) the file is refused for their cost, and
// the list ends there. The list of a page is found once a call (kept with the file's view).
#include <FreeImage.h>

#include <vector>

#include "mex/ImRead/Bounds/FormatBounds.h"

namespace imagebounds {

namespace {

constexpr int kMostNested = 4;     // thumbnails within thumbnails
constexpr int kMostEmbedded = 64;  // bitmaps besides a page

// A bitmap FreeImage makes besides the page, added to the list; past kMostEmbedded of them the
// list ends with the refusal of their cost, and nothing more is added.
void AddEmbedded(std::vector<PageExtent>& out, const PageExtent& e) {
    if (out.size() < std::size_t(kMostEmbedded))
        out.push_back(e);
    else if (out.size() == std::size_t(kMostEmbedded))
        out.push_back(PageExtent::Costly());
}
bool EmbeddedListFull(const std::vector<PageExtent>& out) { return out.size() > std::size_t(kMostEmbedded); }

// A JPEG thumbnail in [start, end): its own extent, then what it holds (found along the same
// walk of its segments, listed after it).
void JpegThumbnail(const FileView& file, std::uint64_t start, std::uint64_t end, int depth,
                   std::vector<PageExtent>& out) {
    if (EmbeddedListFull(out)) return;
    if (depth > kMostNested) {
        AddEmbedded(out, PageExtent::Unreadable());
        return;
    }
    const std::size_t at = out.size();
    AddEmbedded(out, PageExtent());
    PageExtent e = JpegStreamExtent(file, start, end, &out, depth);
    e.format = FIF_JPEG;
    if (at < out.size() && at < std::size_t(kMostEmbedded)) out[at] = e;
}

// The thumbnail of an Exif segment's IFD1: the TIFF structure starts at tiff and holds n
// bytes. Where FreeImage's reader reads beyond the segment for the fields it needs, the
// walk cannot tell what it finds there: refused.
void ExifThumbnail(const FileView& file, std::uint64_t tiff, std::uint64_t n, int depth,
                   std::vector<PageExtent>& out) {
    std::uint64_t order, ifd0, entries, next;
    if (!file.Uint(tiff, 4, true, order) || (order != 0x49492A00 && order != 0x4D4D002A)) return;
    const bool big = order == 0x4D4D002A;
    if (!file.Uint(tiff + 4, 4, big, ifd0) || ifd0 > n) return;
    const auto within = [&](std::uint64_t at, std::uint64_t bytes) { return at <= n && bytes <= n - at; };
    if (!within(ifd0, 2) || !file.Uint(tiff + ifd0, 2, big, entries) || !within(ifd0 + 2 + 12 * entries, 4)) {
        AddEmbedded(out, PageExtent::Unreadable());
        return;
    }
    file.Uint(tiff + ifd0 + 2 + 12 * entries, 4, big, next);
    if (next == 0 || next >= n) return;
    if (!within(next, 2)) {
        AddEmbedded(out, PageExtent::Unreadable());
        return;
    }
    file.Uint(tiff + next, 2, big, entries);
    std::uint64_t offset = 0, bytes = 0;
    for (std::uint64_t k = 0; k < entries; ++k) {
        const std::uint64_t entry = next + 2 + 12 * k;
        if (entry + 12 >= n) return;  // FreeImage drops the thumbnail
        std::uint64_t tag, value;
        file.Uint(tiff + entry, 2, big, tag);
        file.Uint(tiff + entry + 8, 4, big, value);
        if (tag == 513) offset = value;
        if (tag == 514) bytes = value;
    }
    if (offset == 0 || bytes == 0) return;
    // FreeImage sums the two in 32 bits: a sum that wraps would have it read outside the
    // segment.
    if (offset + bytes > 0xFFFFFFFFull && ((offset + bytes) & 0xFFFFFFFFull) <= n) {
        AddEmbedded(out, PageExtent::Unreadable());
        return;
    }
    if (offset + bytes > n) return;
    JpegThumbnail(file, tiff + offset, tiff + offset + bytes, depth + 1, out);
}

}  // namespace

// FreeImage's loader decodes the thumbnail of every such segment in turn (each replacing the
// one before as the bitmap's), and reads the metadata of every Exif segment.
void JpegSegmentThumbnails(const FileView& file, int marker, std::uint64_t at, std::uint64_t bytes, int depth,
                           std::vector<PageExtent>& out) {
    unsigned char id[6] = {};
    if (EmbeddedListFull(out) || bytes < 6 || !file.Read(at, id, 6)) return;
    if (marker == 0xE0 && std::equal(id, id + 5, "JFXX") && id[5] == 0x10) {
        JpegThumbnail(file, at + 6, at + bytes, depth + 1, out);
    } else if (marker == 0xE1 && std::equal(id, id + 6, "Exif\0")) {
        if (ExifMetadataCostly(file, at + 6, bytes - 6)) AddEmbedded(out, PageExtent::Costly());
        ExifThumbnail(file, at + 6, bytes - 6, depth, out);
    }
}

namespace {

// The resources FreeImage's parser reads as structures of a fixed size (resolution,
// display information, copyright, angle, colour count, transparency index); 0 for others.
std::uint64_t PhotoshopFixedBytes(std::uint64_t id) {
    switch (id) {
        case 1000: return 10;
        case 1005: return 16;
        case 1007: return 14;
        case 1034: case 1046: case 1047: return 2;
        case 1037: return 4;
        default: return 0;
    }
}
// Those it reads whole by their size (IPTC, ICC profile, Exif, XMP).
bool PhotoshopReadWhole(std::uint64_t id) {
    return id == 1028 || id == 1039 || id == 1058 || id == 1059 || id == 1060;
}

// The thumbnails among Photoshop resources, walked as FreeImage's parser walks them.
void PhotoshopThumbnails(const FileView& file, const PhotoshopResources& ps, std::vector<PageExtent>& out,
                         bool& readsAhead) {
    const std::uint64_t total = ps.end - ps.at;
    std::uint64_t done = 0;  // bytes of the list the parser has taken
    while (done < total) {
        std::uint64_t type, id, size;
        const std::uint64_t at = ps.at + done;
        if (!file.Uint(at, 4, true, type) || at + 4 > ps.end) return;  // the parser fails: refused
        done += 4;
        if (type != 0x3842494D) continue;  // not "8BIM": the next 4 bytes
        const int nameBytes = file.Byte(at + 6);
        if (!file.Uint(at + 4, 2, true, id) || nameBytes < 0) return;
        const std::uint64_t sizeAt = at + 7 + std::uint64_t(nameBytes) + (nameBytes % 2 == 0 ? 1 : 0);
        if (!file.Uint(sizeAt, 4, true, size)) return;
        size += size & 1;
        const std::uint64_t data = sizeAt + 4;
        done = data - ps.at;
        if (size == 0) continue;
        if (id != 1033 && id != 1036) {
            // Some the parser reads as fixed structures whatever their size says; those it
            // reads by their size must lie within the list; the others it skips, to the
            // list's end at the most.
            const std::uint64_t fixed = PhotoshopFixedBytes(id);
            if (fixed != 0) {
                done += fixed;
            } else if (PhotoshopReadWhole(id)) {
                if (size > total - std::min(total, done)) {
                    AddEmbedded(out, PageExtent::Unreadable());
                    return;
                }
                // The Exif resource FreeImage reads as an Exif segment's TIFF structure,
                // IFD1's thumbnail among it; the second Exif resource FreeImage's PSD loader
                // stops the process on (an assertion of its own), whatever it holds.
                if (id == 1058) {
                    if (ExifMetadataCostly(file, data, size)) AddEmbedded(out, PageExtent::Costly());
                    ExifThumbnail(file, data, size, 0, out);
                }
                if (id == 1059 && ps.psd) {
                    AddEmbedded(out, PageExtent::Unreadable());
                    return;
                }
                done += size;
            } else {
                done += std::min(size, total - std::min(total, done));
            }
            continue;
        }
        // A thumbnail: its header, then a JPEG read from the stream, or rows stored.
        std::uint64_t format, width, height, rowBytes, bpp, planes;
        if (size < 28 || !file.Uint(data, 4, true, format) || !file.Uint(data + 4, 4, true, width) ||
            !file.Uint(data + 8, 4, true, height) || !file.Uint(data + 12, 4, true, rowBytes) ||
            !file.Uint(data + 24, 2, true, bpp) || !file.Uint(data + 26, 2, true, planes)) {
            AddEmbedded(out, PageExtent::Unreadable());
            return;
        }
        if (format == 1) {
            // The parser seeks back before the JPEG's start on a resource too short.
            if (size < 56) {
                AddEmbedded(out, PageExtent::Unreadable());
                return;
            }
            JpegThumbnail(file, data + 28, ps.streamEnd, 1, out);
            readsAhead = readsAhead || ps.streamEnd == file.Size();
            done = data + size - 28 - ps.at;
            continue;
        }
        // Stored rows: FreeImage allocates width x height of the bits given and copies each
        // row from a buffer of the row bytes given. Only 24-bit RGB, rows that hold their
        // pixels and lie within the resource, are read as it does.
        PageExtent rows;
        rows.format = FIF_PSD;
        rows.Declare(double(width), double(height), double(bpp));
        rows.dataNeeds = double(height) * double(rowBytes);
        rows.dataGives = StoredMost(double(size - 28));
        rows.broken = bpp != 24 || planes != 1 || width == 0 || height == 0 || double(rowBytes) < 3.0 * double(width);
        AddEmbedded(out, rows);
        done = data + size - ps.at;
    }
}

}  // namespace

}  // namespace imagebounds

namespace {

// The list's bitmaps for page `page`; readsAhead: one of them is decoded by libjpeg from
// the file's own stream, which it reads 4096 bytes at a time.
std::vector<PageExtent> FindEmbedded(const FileView& file, int format, int page, bool& readsAhead) {
    using namespace imagebounds;
    std::vector<PageExtent> out;
    std::vector<PhotoshopResources> ps;
    switch (format) {
        case FIF_JPEG:  // found with the page (ImagePageExtent)
            break;
        case FIF_TIFF:
            TiffEmbedded(file, page, out, ps);
            for (PageExtent& e : out) e.format = FIF_TIFF;
            break;
        case FIF_PSD: {
            PhotoshopResources resources;
            if (page == 1 && PsdResources(file, resources)) ps.push_back(resources);
            break;
        }
        default: break;
    }
    for (const PhotoshopResources& r : ps) PhotoshopThumbnails(file, r, out, readsAhead);
    return out;
}

// The page's list, found once: after its extent, whose walk finds a JPEG's on the way.
const FileView::KnownExtent& KnownEmbedded(const FileView& file, int format, int page) {
    ImagePageExtent(file, format, page);
    FileView::KnownExtent& last = file.LastExtent();
    if (!last.embeddedKnown) {
        last.readsAhead = false;
        last.embedded = FindEmbedded(file, format, page, last.readsAhead);
        last.embeddedKnown = true;
    }
    return last;
}

}  // namespace

std::vector<PageExtent> EmbeddedImageExtents(const FileView& file, int format, int page) {
    return KnownEmbedded(file, format, page).embedded;
}

bool EmbeddedImagesReadAhead(const FileView& file, int format, int page) {
    return KnownEmbedded(file, format, page).readsAhead;
}
