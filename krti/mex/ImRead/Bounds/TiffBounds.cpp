// TIFF (and BigTIFF): the header, the chain of image file directories to the page's, and
// there its size, samples, coding and where its strips or tiles lie, each read as libtiff
// reads it: the first of a repeated tag, the integer types only for the tags that describe
// the image (a tag libtiff cannot read, or a RowsPerStrip, tile width or tile length of 0,
// makes the page unreadable), byte counts estimated where libtiff estimates them (none
// given, or a single strip's count of 0). Every strip or tile must lie within the file;
// its size is libtiff's (YCbCr data stored in their sampling units, strips and tiles
// alike), and its bytes decode to at most what its coding allows: stored 1, PackBits 128
// from 2, LZW 4096 a code of at least 9 bits, deflate 1032; JPEG by each strip's or
// tile's own frame (Huffman: a bit a block; arithmetic: no bound). Other codings (CCITT,
// LZMA, ...) have no bound here: the list of unbounded codings decides (ImageBounds.cpp).
#include <utility>

#include "mex/ImRead/Bounds/FormatBounds.h"

namespace imagebounds {

namespace {

constexpr int kTiffFormat = 18;  // FreeImage's code: whose chain the view keeps
// How many times what a page decodes to its pieces' decoding may read beyond the file's
// bytes, when pieces share them.
constexpr double kSharedDecodingRatio = 4;

struct TiffEntry {
    bool present = false;
    int type = 0;
    std::uint64_t count = 0, at = 0;  // values, where they lie
};

int TiffTypeSize(int type) {
    switch (type) {
        case 1: case 2: case 6: case 7: return 1;
        case 3: case 8: return 2;
        case 4: case 9: case 11: case 13: return 4;
        case 5: case 10: case 12: case 16: case 17: case 18: return 8;
        default: return 0;
    }
}

// The types libtiff reads an integer tag from: (signed) bytes, shorts, longs and long8s.
bool TiffIntegerType(int type) {
    return type == 1 || type == 3 || type == 4 || type == 16 || type == 6 || type == 8 || type == 9 || type == 17;
}
bool TiffSignedType(int type) { return type == 6 || type == 8 || type == 9 || type == 17; }

class TiffDirectory {
public:
    TiffDirectory(const FileView& file, bool big, bool bigEndian) : file(file), big(big), bigEndian(bigEndian) {}

    enum Outcome { read, cut, unreadable };
    // Reads the directory at `at`: cut when it, or the values of a tag that describes the
    // image, do not lie within the file; unreadable when libtiff would refuse the
    // directory for one of those tags (a type or count it does not read them from).
    Outcome Read(std::uint64_t at) {
        std::uint64_t n;
        const int countBytes = big ? 8 : 2, entryBytes = big ? 20 : 12, word = big ? 8 : 4;
        if (!file.Uint(at, countBytes, bigEndian, n) || n > (file.Size() - at) / std::uint64_t(entryBytes)) return cut;
        const std::uint64_t first = at + std::uint64_t(countBytes);
        for (std::uint64_t k = 0; k < n; ++k) {
            const std::uint64_t e = first + k * std::uint64_t(entryBytes);
            std::uint64_t tag, type, count;
            if (!file.Uint(e, 2, bigEndian, tag) || !file.Uint(e + 2, 2, bigEndian, type) ||
                !file.Uint(e + 4, word, bigEndian, count))
                return cut;
            TiffEntry* slot = Slot(int(tag));
            // Tags not read here; a repeated tag, which libtiff ignores after the first.
            if (slot == nullptr || slot->present) continue;
            const int size = TiffTypeSize(int(type));
            // The tags FreeImage decodes more images from: directories (long, IFD, long8,
            // IFD8) and the Photoshop resources (bytes); of another type libtiff ignores them.
            const bool link = slot == &exif || slot == &subIfds;
            if (link || slot == &photoshop) {
                const bool readable = link ? (type == 4 || type == 13 || type == 16 || type == 18)
                                           : (type == 1 || type == 7);
                if (!readable || count == 0 || (slot == &exif && count != 1)) continue;
            }
            // libtiff ignores a photometric interpretation or a sampling it cannot read
            // (a sampling of other than two values among them) and takes the default, and
            // refuses the directory for the other tags here.
            const bool optional = slot == &photometric || slot == &subsampling || slot == &sampleFormat;
            // Strip and tile lists shorter than the pieces (none at all among them) libtiff
            // pads with zeros, as Value does.
            const bool list = slot == &offsets || slot == &counts || slot == &tileOffsets || slot == &tileCounts;
            if (!link && slot != &photoshop && (!TiffIntegerType(int(type)) || (count == 0 && !list) || (Single(slot) && count != 1) ||
                (slot == &subsampling && count != 2))) {
                if (optional) continue;
                return unreadable;
            }
            const std::uint64_t value = e + 4 + std::uint64_t(word);
            std::uint64_t where = value;
            // Values that do not fit the entry lie elsewhere, and must lie in the file.
            if (count > std::uint64_t(word / size) &&
                (!file.Uint(value, word, bigEndian, where) || where > file.Size() ||
                 count > (file.Size() - where) / std::uint64_t(size)))
                return cut;
            slot->present = true;
            slot->type = int(type);
            slot->count = count;
            slot->at = where;
            // A negative value of a signed type: libtiff's range check refuses it.
            if (TiffSignedType(int(type)) && count <= 64) {
                for (std::uint64_t i = 0; i < count; ++i)
                    if (Value(*slot, i, 0) >> (8 * size - 1)) {
                        if (optional) {
                            slot->present = false;
                            break;
                        }
                        return unreadable;
                    }
            }
        }
        // The next directory's offset: 0 for the last.
        if (!file.Uint(first + n * std::uint64_t(entryBytes), word, bigEndian, next)) return cut;
        return read;
    }
    // The values of a tag as a list read in batches (the strip and tile lists): none when the
    // tag is absent.
    FileList List(const TiffEntry& entry) const {
        const int size = TiffTypeSize(entry.type);
        return FileList(file, entry.at, entry.present && size <= 8 ? entry.count : 0, size, bigEndian);
    }
    // Value i of a tag, or fallback when the tag is absent or has fewer values; through the
    // view's window, for the few values of the tags that describe the image.
    std::uint64_t Value(const TiffEntry& entry, std::uint64_t i, std::uint64_t fallback) const {
        const int size = TiffTypeSize(entry.type);
        if (!entry.present || i >= entry.count || size > 8) return fallback;
        const std::uint64_t at = entry.at + i * std::uint64_t(size);
        std::uint64_t v = 0;
        for (int k = 0; k < size; ++k) {
            const int b = file.Byte(at + std::uint64_t(k));
            if (b < 0) return fallback;
            v |= std::uint64_t(b) << (8 * (bigEndian ? size - 1 - k : k));
        }
        return v;
    }
    TiffEntry width, length, bits, compression, photometric, offsets, samples, rowsPerStrip, counts, planar,
        tileWidth, tileLength, tileOffsets, tileCounts, subsampling, sampleFormat, subIfds, photoshop, exif;
    std::uint64_t next = 0;

private:
    TiffEntry* Slot(int tag) {
        switch (tag) {
            case 256: return &width;
            case 257: return &length;
            case 258: return &bits;
            case 259: return &compression;
            case 262: return &photometric;
            case 273: return &offsets;
            case 277: return &samples;
            case 278: return &rowsPerStrip;
            case 279: return &counts;
            case 284: return &planar;
            case 322: return &tileWidth;
            case 323: return &tileLength;
            case 324: return &tileOffsets;
            case 325: return &tileCounts;
            case 339: return &sampleFormat;
            case 530: return &subsampling;
            case 330: return &subIfds;
            case 34377: return &photoshop;
            case 34665: return &exif;
            default: return nullptr;
        }
    }
    // Tags libtiff reads as one value only.
    bool Single(const TiffEntry* slot) const {
        return slot == &width || slot == &length || slot == &samples || slot == &rowsPerStrip || slot == &planar ||
               slot == &tileWidth || slot == &tileLength;
    }
    const FileView& file;
    bool big, bigEndian;
};

// The directory of page `page` along the view's chain, walked once for all the pages of a
// call with the directories met kept in a set (a loop ends the chain).
enum class TiffFind { found, absent, cut };
TiffFind FindTiffDirectory(const FileView& file, bool big, bool bigEndian, std::uint64_t first, int page,
                           std::uint64_t& at) {
    FileView::PageChain& chain = file.Chain(kTiffFormat);
    if (chain.starts.empty() && chain.end == FileView::PageChain::open) chain.resume = first;
    const int countBytes = big ? 8 : 2, entryBytes = big ? 20 : 12, word = big ? 8 : 4;
    while (chain.starts.size() < std::size_t(page) && chain.end == FileView::PageChain::open) {
        const std::uint64_t d = chain.resume;
        if (d == 0 || !chain.seen.insert(d).second) {
            chain.end = FileView::PageChain::last;
            break;
        }
        chain.starts.push_back(d);
        std::uint64_t n, next;
        // One past the end of the file is cut: the pages after it are not there.
        if (!file.Uint(d, countBytes, bigEndian, n) || n > (file.Size() - d) / std::uint64_t(entryBytes) ||
            !file.Uint(d + std::uint64_t(countBytes) + n * std::uint64_t(entryBytes), word, bigEndian, next)) {
            chain.end = FileView::PageChain::cut;
            break;
        }
        chain.resume = next;
    }
    if (chain.starts.size() >= std::size_t(page)) {
        at = chain.starts[std::size_t(page) - 1];
        return TiffFind::found;
    }
    return chain.end == FileView::PageChain::cut ? TiffFind::cut : TiffFind::absent;
}

// What libtiff's reading of a page's strips or tiles takes from them.
struct TiffLayout {
    double bps = 1, spp = 1;
    bool separate = false;
    std::uint64_t photometric = 0, compression = 1;
    double sh = 2, sv = 2;  // YCbCr sampling
    // Bytes of a strip or tile of width x rows pixels, by libtiff's rule: YCbCr data stored
    // with their samples interleaved in units of sh x sv luminance samples and one of each
    // chroma; every other layout whole scan lines of samples.
    double PieceBytes(double width, double rows) const {
        if (YCbCrUnits()) {
            const double unitsAcross = std::ceil(width / sh), unitsDown = std::ceil(rows / sv);
            return std::ceil(unitsAcross * (sh * sv + 2) * bps / 8) * unitsDown;
        }
        return rows * std::ceil(width * (separate ? bps : bps * spp) / 8);
    }
    // The JPEG codings hand libtiff their pixels already upsampled.
    bool YCbCrUnits() const {
        return !separate && photometric == 6 && spp == 3 && compression != 6 && compression != 7;
    }
};

// Most bytes n coded bytes of one strip or tile decode to, by compression code; infinite
// where no bound is known here.
double TiffPieceMost(std::uint64_t compression, double n) {
    switch (compression) {
        case 1: return StoredMost(n);
        case 5: return LzwMost(n, 9);
        case 8: case 32946: return DeflateMost(n);
        case 32773: return PackBitsMost(n);
        default: return std::numeric_limits<double>::infinity();
    }
}

}  // namespace

namespace {

// The file's header: byte order and version; where page `page`'s directory lies.
struct TiffFile {
    bool big = false, bigEndian = false;
    std::uint64_t at = 0;
};
enum class TiffPage { found, absent, cut, none };
TiffPage FindTiffPage(const FileView& file, int page, TiffFile& t) {
    const int order = file.Byte(0);
    t.bigEndian = order == 'M';
    std::uint64_t version, first;
    if ((order != 'I' && order != 'M') || file.Byte(1) != order || !file.Uint(2, 2, t.bigEndian, version) ||
        (version != 42 && version != 43) || page < 1)
        return file.Size() < 8 ? TiffPage::cut : TiffPage::none;
    t.big = version == 43;
    if (!file.Uint(t.big ? 8 : 4, t.big ? 8 : 4, t.bigEndian, first)) return TiffPage::cut;
    switch (FindTiffDirectory(file, t.big, t.bigEndian, first, page, t.at)) {
        case TiffFind::found: return TiffPage::found;
        case TiffFind::cut: return TiffPage::cut;
        case TiffFind::absent: return TiffPage::absent;
    }
    return TiffPage::none;
}

PageExtent TiffDirectoryExtent(const FileView& file, const TiffFile& t);

}  // namespace

PageExtent TiffExtent(const FileView& file, int page) {
    TiffFile t;
    switch (FindTiffPage(file, page, t)) {
        case TiffPage::found: return TiffDirectoryExtent(file, t);
        case TiffPage::cut: return PageExtent::Cut();
        default: return PageExtent();
    }
}

void TiffEmbedded(const FileView& file, int page, std::vector<PageExtent>& out, std::vector<PhotoshopResources>& ps) {
    TiffFile t;
    if (FindTiffPage(file, page, t) != TiffPage::found) return;
    TiffDirectory d(file, t.big, t.bigEndian);
    if (d.Read(t.at) != TiffDirectory::read) return;  // the page itself is refused
    // An Exif directory in a page that is not the last: the chain's second page.
    if (d.exif.present && d.next != 0) out.push_back(TiffExtent(file, 2));
    // The first SubIFD.
    if (d.subIfds.present) {
        TiffFile sub = t;
        sub.at = d.Value(d.subIfds, 0, 0);
        out.push_back(TiffDirectoryExtent(file, sub));
    }
    if (d.photoshop.present) {
        const std::uint64_t end = d.photoshop.at + d.photoshop.count;
        ps.push_back({d.photoshop.at, end, end});  // read from memory: the JPEG ends with the tag
    }
}

namespace {

PageExtent TiffDirectoryExtent(const FileView& file, const TiffFile& t) {
    PageExtent e;
    TiffDirectory d(file, t.big, t.bigEndian);
    switch (d.Read(t.at)) {
        case TiffDirectory::read: break;
        case TiffDirectory::cut: return PageExtent::Cut();
        case TiffDirectory::unreadable: return PageExtent::Unreadable();
    }
    // The values libtiff and FreeImage copy from the directory and its Exif and GPS ones.
    e.costly = IfdMetadataCostly(file, 0, file.Size(), t.big, t.bigEndian, t.at);
    TiffLayout L;
    const double w = double(d.Value(d.width, 0, 0)), h = double(d.Value(d.length, 0, 0));
    L.bps = double(d.Value(d.bits, 0, 1));
    L.spp = double(d.Value(d.samples, 0, 1));
    L.compression = d.Value(d.compression, 0, 1);
    L.photometric = d.Value(d.photometric, 0, 0);
    L.separate = d.Value(d.planar, 0, 1) == 2;
    L.sh = double(d.Value(d.subsampling, 0, 2));
    L.sv = double(d.Value(d.subsampling, 1, 2));
    // libtiff keys the layout on the tile size's tags, and takes the offsets and counts of
    // the last of the strip and tile tags (tiles' come after strips' in a directory).
    const bool tiled = d.tileWidth.present || d.tileLength.present;
    const TiffEntry& offsets = d.tileOffsets.present ? d.tileOffsets : d.offsets;
    const TiffEntry& counts = d.tileCounts.present ? d.tileCounts : d.counts;
    // libtiff holds BitsPerSample in 16 bits and takes any such value (complex doubles
    // have 128); what FreeImage cannot handle it refuses with its own text.
    if (w <= 0 || h <= 0 || L.bps < 1 || L.bps > 65535 || L.spp < 1 || !offsets.present)
        return PageExtent::Unreadable();
    // Grey and alpha of 8 bits come as 32-bit RGBA; YCbCr in JPEG as 24-bit RGB; RGB of
    // half floats as 32-bit float RGB (grey and RGBA halves keep 16 bits a sample), and
    // LogLuv too, whatever its tags declare (libtiff is asked for floats).
    double bitsPerPixel = L.bps * L.spp;
    if (L.spp == 2 && L.bps == 8)
        bitsPerPixel = 32;
    else if (L.spp == 3 && ((L.bps == 16 && d.Value(d.sampleFormat, 0, 1) == 3) || L.photometric == 32845))
        bitsPerPixel = 96;
    else if (L.photometric == 6 && L.compression == 7)
        bitsPerPixel = 24;
    e.Declare(w, h, std::min(bitsPerPixel, 128.0));
    e.stored.samples = int(std::min(L.spp, 65535.0));
    e.stored.bits = int(L.bps);
    e.stored.kind = int(std::min<std::uint64_t>(L.photometric, 65535));
    e.stored.sampleFormat = int(std::min<std::uint64_t>(d.Value(d.sampleFormat, 0, 1), 65535));
    // RGB, YCbCr, CIE Lab and LogLuv take three samples a pixel at least (the decoder ends
    // its process on LogLuv of fewer); the decoder's tiles of two samples are grey and alpha
    // or nothing (it runs past its rows on others); YCbCr units are 1, 2 or 4 samples each
    // way (libtiff refuses others).
    e.broken = ((L.photometric == 2 || L.photometric == 6 || L.photometric == 8 || L.photometric == 32845) &&
                L.spp < 3) ||
               (tiled && L.spp == 2 && L.photometric > 1) ||
               (L.YCbCrUnits() && ((L.sh != 1 && L.sh != 2 && L.sh != 4) || (L.sv != 1 && L.sv != 2 && L.sv != 4)));

    // The strips or tiles: how many, and the pixels of each.
    const double planes = L.separate ? L.spp : 1;
    double across, down, pieceW, pieceH;
    if (tiled) {
        pieceW = double(d.Value(d.tileWidth, 0, 0));
        pieceH = double(d.Value(d.tileLength, 0, 0));
        if (pieceW <= 0 || pieceH <= 0) return PageExtent::Unreadable();  // libtiff: no tiles
        across = std::ceil(w / pieceW);
        down = std::ceil(h / pieceH);
    } else {
        if (d.rowsPerStrip.present && d.Value(d.rowsPerStrip, 0, 0) == 0) return PageExtent::Unreadable();
        pieceW = w;
        pieceH = std::min(double(d.Value(d.rowsPerStrip, 0, 0xFFFFFFFFull)), h);
        across = 1;
        down = std::ceil(h / pieceH);
    }
    const double perPlane = across * down, pieces = perPlane * planes;
    // The rows of strip or tile row k.
    const auto rowsOf = [&](double k) { return tiled ? pieceH : std::min(pieceH, h - k * pieceH); };
    const auto piecePixels = [&](std::uint64_t i, double& pw, double& ph) {
        pw = pieceW;
        // Piece i's place within its plane (i itself where a plane has more pieces than 64 bits
        // count).
        const std::uint64_t inPlane = perPlane < 18446744073709551616.0 ? i % std::uint64_t(perPlane) : i;
        ph = rowsOf(std::floor(double(inPlane) / across));
    };
    // LogLuv of one plane: libtiff decodes each pixel from 3 coded bytes (SGILOG24) or from
    // a run-length coded byte of each of its 4 byte planes (SGILOG), whatever the tags
    // declare; the data's bound counts those bytes.
    const double logLuvBytes = L.photometric != 32845 || L.separate ? 0
                               : L.compression == 34677            ? 3
                               : L.compression == 34676            ? 4
                                                                   : 0;
    if (logLuvBytes > 0) {
        e.dataNeeds = logLuvBytes * across * ((down - 1) * pieceW * pieceH + pieceW * rowsOf(down - 1));
    } else if (L.compression != 7) {
        const double lastRow = L.PieceBytes(pieceW, rowsOf(down - 1));
        e.dataNeeds = planes * across * ((down - 1) * L.PieceBytes(pieceW, pieceH) + lastRow);
    } else {
        e.unit = PageExtent::Unit::bits;
        e.dataGives = 0;
    }

    // The byte counts: as listed, or libtiff's estimate where it makes one: for no counts
    // (one strip or tile a plane, else the directory is refused), and for one strip whose
    // count is 0 or, stored, does not fit its rows or the file.
    const double first0 = double(d.Value(counts, 0, 0)), offset0 = double(d.Value(offsets, 0, 0));
    bool estimate = !counts.present;
    if (estimate && perPlane > 1) return PageExtent::Unreadable();
    if (!estimate && pieces == 1 && !tiled && offset0 != 0)
        estimate = first0 == 0 || (L.compression == 1 && (offset0 <= double(file.Size()) &&
                                                            (first0 > double(file.Size()) - offset0 ||
                                                             first0 < L.PieceBytes(w, h))));
    if (!estimate && !tiled && !L.separate && pieces > 2 && L.compression == 1) {
        const std::uint64_t c0 = d.Value(counts, 0, 0), c1 = d.Value(counts, 1, 0);
        estimate = c0 != c1 && c0 != 0 && c1 != 0;
    }

    // Every strip or tile the image has and the directory lists, the two lists read in
    // batches side by side.
    const double listed = std::min(pieces, double(offsets.count));
    const double given = estimate ? listed : std::min(listed, double(counts.count));
    FileList offsetList = d.List(offsets), countList = d.List(counts);
    // The bytes each piece decodes from; pieces may share them (strips pointing at one
    // stream), and every byte of the file counts once towards the page.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
    // JPEG pieces, walked once the lists are read: their bytes, and their place in the lists.
    struct JpegPiece {
        std::uint64_t at, end, index;
        bool operator<(const JpegPiece& o) const {
            return at != o.at ? at < o.at : end != o.end ? end < o.end : index < o.index;
        }
    };
    std::vector<JpegPiece> jpegPieces;
    const std::size_t pieceCount = std::size_t(ClampedUint(given, offsets.count));
    if (L.compression != 7)
        ranges.reserve(pieceCount);
    else
        jpegPieces.reserve(pieceCount);
    double decodes = 0;  // the coded bytes the pieces' decoding reads, each piece its own
    for (std::uint64_t i = 0; double(i) < given; ++i) {
        const std::uint64_t offset = offsetList.Value(i, 0);
        const std::uint64_t there = offset < file.Size() ? file.Size() - offset : 0;
        std::uint64_t count;
        if (estimate) {
            // Compressed: to the end of the file at most; stored: the piece's own size.
            double pw, ph;
            piecePixels(i, pw, ph);
            count = L.compression == 1 ? ClampedUint(L.PieceBytes(pw, ph), there) : there;
        } else {
            count = countList.Value(i, 0);
            if (offset > file.Size() || count > there) e.cut = true;
            count = std::min(count, there);
        }
        if (!estimate) decodes += double(count);
        if (L.compression != 7)
            ranges.emplace_back(offset, offset + count);
        else
            jpegPieces.push_back({offset, offset + count, i});
    }
    // JPEG: the piece's own frame decides; Huffman data spend a bit a block of the part of
    // the frame the piece shows. A frame smaller than the piece leaves the rest of it as it
    // was (libtiff says only "Improper JPEG strip/tile size" and goes on): the piece holds
    // less than it declares. A frame larger than the piece libtiff refuses, but for the last
    // strip's (which keeps the strips' full height, as some writers leave it), whose rows
    // beyond the image libtiff drops. Scans that leave a component or a band uncoded are data
    // that end early as well. Each stream is walked once however many pieces share it, in
    // the order the streams lie in the file.
    bool unbounded = false;  // a JPEG piece of a coding without a bound
    std::uint64_t codingPiece = 0;  // the last piece, in the lists' order, that named e.coding
    if (!std::is_sorted(jpegPieces.begin(), jpegPieces.end())) std::sort(jpegPieces.begin(), jpegPieces.end());
    for (std::size_t k = 0; k < jpegPieces.size();) {
        const std::uint64_t offset = jpegPieces[k].at, end = jpegPieces[k].end;
        const JpegStream j = WalkJpeg(file, offset, end);
        JpegScans scans;
        if (j.frame && j.scan && (j.sof.process & 4) == 0) scans = WalkJpegScans(file, j, end);
        bool held = false;  // a piece of the stream counts its bytes
        for (; k < jpegPieces.size() && jpegPieces[k].at == offset && jpegPieces[k].end == end; ++k) {
            double pw, ph;
            piecePixels(jpegPieces[k].index, pw, ph);
            if (j.unreadable || (!j.frame && !j.cut)) {
                e.broken = true;
            } else if (!j.frame || !j.scan) {
                e.cut = true;
            } else if (scans.broken) {
                e.broken = true;
            } else if (scans.count > kJpegMostScans) {
                e.costly = true;
            } else if ((j.sof.process & 4) == 0 && (!scans.complete || j.sof.width < pw || j.sof.height < ph)) {
                e.cut = true;
            } else if (j.sof.process <= 3) {
                e.dataNeeds += JpegLeastBits(j.sof, std::min(pw, j.sof.width), std::min(ph, j.sof.height));
                held = true;
            } else {
                // No bound (arithmetic, hierarchical): the list of unbounded codings decides,
                // by the frame's SOF marker (above the 16 bits of the Compression codes).
                if (!unbounded || jpegPieces[k].index >= codingPiece) {
                    e.coding = 0x10000 | 0xC0 | j.sof.process;
                    codingPiece = jpegPieces[k].index;
                }
                unbounded = true;
            }
        }
        if (held) ranges.emplace_back(j.data, end);
    }
    // Overlapping ranges merged (ranges that only touch stay apart, each by its own bound).
    if (!std::is_sorted(ranges.begin(), ranges.end())) std::sort(ranges.begin(), ranges.end());
    double gives = unbounded ? std::numeric_limits<double>::infinity() : 0;
    for (std::size_t i = 0; i < ranges.size();) {
        std::uint64_t end = ranges[i].second;
        const std::uint64_t start = ranges[i].first;
        for (++i; i < ranges.size() && ranges[i].first < end; ++i) end = std::max(end, ranges[i].second);
        const double n = double(end - start);
        gives += L.compression == 7           ? 8 * n
                 : logLuvBytes == 3             ? StoredMost(n)
                 : logLuvBytes == 4             ? SgiLogRunLengthMost(n)
                                                : TiffPieceMost(L.compression, n);
    }
    if (L.compression != 7 && !std::isfinite(gives)) e.coding = int(std::min<std::uint64_t>(L.compression, 0xFFFF));
    e.dataGives = gives;
    // Pieces may share their bytes, and each is decoded from all of its own: what their
    // decoding reads may pass the file's bytes by a few times what the page decodes to (a
    // piece of incompressible data codes to a little more than its pixels), no more.
    const double decoded = e.unit == PageExtent::Unit::bits ? L.PieceBytes(w, h) * planes : e.dataNeeds;
    e.costly = e.costly || decodes > double(file.Size()) + kSharedDecodingRatio * decoded;
    return e;
}

}  // namespace

}  // namespace imagebounds
