// OpenEXR: the magic number and version, then attributes (name, type, size, value) up to
// an empty name, then the table of chunk offsets, one 8-byte entry a chunk: a block of scan
// lines (1, 16, 32 or 256 by compression) or a tile, each led by its place and its data's
// length. The data window gives the size and the channel list the samples (half 2 bytes,
// float and uint 4, each channel sampled every x and y pixels). The table and every chunk
// must lie within the file. The codings with a simple bound have it, for blocks of scan
// lines and tiles alike: none 1, RLE 128 from 2, ZIP 1032 (deflate), PXR24 1376 (deflate of
// floats cut to 3 bytes), B44 32 from 3 (a flat 4 x 4 block of halves); PIZ and DWA have
// none (the list of unbounded codings).
// A multi-part file (version flag 0x1000, never with the tiled flag) holds a header of that
// form for each part, each naming the part, its type (scan lines, tiles, deep scan lines,
// deep tiles) and its count of chunks, up to an empty header (a lone zero); then the offset
// table of each part in turn; then the chunks, each led by its part's number. FreeImage
// reads the first part, of scan lines or tiles (a deep first part is refused, as a deep file
// of one part is). OpenEXR reads every header and every table: every header is walked as
// the first, the count it names must be its own, every table lies within the file and its
// entries among the chunks; the first part's chunks are walked as those of a file of one
// part, each of that part. The other parts' chunks are not read.
// OpenEXR's header reader, reached through FreeImage, reads on past the end of the file
// where an attribute or the list does (and, with a multi-part file's empty header left out,
// runs on without end): the headers are walked strictly first (every attribute within the
// file, the list closed, the required ones well formed), and a file the walk does not read
// is never handed on.
#include <zlib.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mex/ImRead/Bounds/FormatBounds.h"

namespace imagebounds {

namespace {

double ExrLinesPerBlock(int compression) {
    switch (compression) {
        case 0: case 1: case 2: return 1;   // none, RLE, ZIPS
        case 3: case 5: return 16;          // ZIP, PXR24
        case 4: case 6: case 7: case 8: return 32;  // PIZ, B44, B44A, DWAA
        case 9: return 256;                 // DWAB
        default: return 0;
    }
}

// Most bytes one coded byte of a scan-line chunk decodes to; 0 for no bound.
double ExrRatio(int compression) {
    switch (compression) {
        case 0: return 1;
        case 1: return 64;
        case 2: case 3: return kDeflateRatio;
        case 5: return kDeflateRatio * 4 / 3;
        case 6: case 7: return 32.0 / 3;
        default: return 0;
    }
}

struct ExrHeader {
    bool valid = false;  // every attribute within the file and the required ones well formed
    bool cut = false;    // the attribute list runs past the end of the file
    bool tiled = false;
    bool deep = false;        // a multi-part file's part of deep scan lines or tiles
    bool tablesCut = false;   // another part's table holds an offset outside the chunks
    std::uint64_t end = 0;    // just past the zero that ends the attribute list
    std::uint64_t chunksFrom = 0;  // where the chunks may start: past every offset table
    std::uint64_t prefix = 0;      // bytes before a chunk's place: its part's number (4)
    double width = 0, height = 0;
    std::size_t channels = 0;
    int compression = -1;
    std::vector<int> sampleBytes, xSampling, ySampling;  // each channel's
    std::string names;        // the channels' names in the list's order, each ended by a zero
    bool oneType = true;      // every channel of the first channel's pixel type, half or float
    double chunks = 0;        // entries of the offset table (the tiles of every level)
    std::uint64_t table = 0;  // where the offset table starts
    double xMin = 0, yMin = 0;          // the data window's corner
    double tileWidth = 0, tileHeight = 0;
    int tileMode = 0;                   // levels (low nibble) and rounding (high)
};

// A zero-ended text of 1 to `longest` bytes at `at` (left past its zero); false when the
// file ends first or it is empty or longer.
bool ExrText(const FileView& file, std::uint64_t& at, std::size_t longest, std::string& text, bool& cut) {
    text.clear();
    for (int c; (c = file.Byte(at++)) != 0;) {
        if (c < 0) {
            cut = true;
            return false;
        }
        if (text.size() == longest) return false;
        text.push_back(char(c));
    }
    return !text.empty();
}

std::int32_t ExrInt(const FileView& file, std::uint64_t at) {
    std::uint64_t v = 0;
    file.Uint(at, 4, false, v);
    return std::int32_t(std::uint32_t(v));
}

float ExrFloat(const FileView& file, std::uint64_t at) {
    const std::uint32_t bits = std::uint32_t(ExrInt(file, at));
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// The channel list of `size` bytes at at: names (zero-ended) each followed by 16 bytes
// (pixel type 0 to 2, linear, reserved, x and y sampling of at least 1), up to an empty
// name that is the list's last byte.
bool ExrChannels(const FileView& file, std::uint64_t at, std::uint64_t size, std::size_t longest, ExrHeader& x) {
    const std::uint64_t end = at + size;
    for (;;) {
        if (at >= end) return false;
        if (file.Byte(at) == 0) return at + 1 == end && !x.sampleBytes.empty();
        std::string name;
        bool cut = false;
        if (!ExrText(file, at, longest, name, cut) || at + 16 > end) return false;
        const std::int32_t type = ExrInt(file, at), xs = ExrInt(file, at + 8), ys = ExrInt(file, at + 12);
        if (type < 0 || type > 2 || xs < 1 || ys < 1) return false;
        if (type == 0 || (!x.sampleBytes.empty() && (type == 1) != (x.sampleBytes[0] == 2))) x.oneType = false;
        x.names += name;
        x.names.push_back('\0');
        x.sampleBytes.push_back(type == 1 ? 2 : 4);
        x.xSampling.push_back(xs);
        x.ySampling.push_back(ys);
        at += 16;
    }
}

// The bytes OpenEXR reads of a value of a type of fixed size, whatever the attribute's
// size says (so the two must agree); 0 for the types it reads by their size.
std::uint64_t ExrFixedSize(const std::string& type) {
    static const struct {
        const char* type;
        std::uint64_t size;
    } kFixed[] = {{"box2i", 16},      {"box2f", 16},    {"chromaticities", 32}, {"compression", 1}, {"double", 8},
                  {"envmap", 1},      {"float", 4},     {"int", 4},             {"keycode", 28},    {"lineOrder", 1},
                  {"m33f", 36},       {"m33d", 72},     {"m44f", 64},           {"m44d", 128},      {"rational", 8},
                  {"tiledesc", 9},    {"timecode", 8},  {"v2i", 8},             {"v2f", 8},         {"v2d", 16},
                  {"v3i", 12},        {"v3f", 12},      {"v3d", 24},            {"deepImageState", 1}};
    for (const auto& f : kFixed)
        if (type == f.type) return f.size;
    return 0;
}

// Levels of a side of n pixels (rounding 0 down, 1 up), and a level's side.
int ExrLevels(double n, int rounding) {
    int levels = 1;
    for (double side = n; side > 1; ++levels) side = rounding == 0 ? std::floor(side / 2) : std::ceil(side / 2);
    return levels;
}
double ExrLevelSide(double n, int level, int rounding) {
    const double side = n / std::ldexp(1.0, level);
    return std::max(1.0, rounding == 0 ? std::floor(side) : std::ceil(side));
}

// The tiles of every level (one level, mip-map or rip-map): entries of the offset table.
double ExrTiles(double w, double h, double tw, double th, int mode) {
    const int rounding = mode >> 4, levels = mode & 0x0F;
    const auto tiles = [&](int lx, int ly) {
        return std::ceil(ExrLevelSide(w, lx, rounding) / tw) * std::ceil(ExrLevelSide(h, ly, rounding) / th);
    };
    double n = 0;
    if (levels == 0) {
        n = tiles(0, 0);
    } else if (levels == 1) {
        for (int l = 0; l < ExrLevels(std::max(w, h), rounding); ++l) n += tiles(l, l);
    } else {
        for (int ly = 0; ly < ExrLevels(h, rounding); ++ly)
            for (int lx = 0; lx < ExrLevels(w, rounding); ++lx) n += tiles(lx, ly);
    }
    return n;
}

// The part types of a multi-part file, as its "type" attribute names them.
const char* const kExrPartTypes[] = {"scanlineimage", "tiledimage", "deepscanline", "deeptile"};

// The header at `at` as OpenEXR reads it, strictly: every attribute's name, type and size
// within the file up to the empty name that ends the list; the required attributes each
// once and of their type, size and range (a multi-part file's part also its name, its type,
// one of the four, and its count of chunks, which must be the part's own).
ExrHeader ReadExrHeader(const FileView& file, std::uint64_t at, std::uint64_t version, bool multi) {
    ExrHeader x;
    bool tiled = (version & 0x200) != 0, deep = false;
    const std::size_t longest = (version & 0x400) != 0 ? 255 : 31;
    std::int32_t box[4] = {0, 0, 0, 0}, display[4] = {0, 0, 0, 0};
    std::uint32_t tile[2] = {0, 0};
    int tileMode = -1, compression = -1, lineOrder = -1, partType = -1;
    std::int32_t chunkCount = -1;
    float aspect = 0;
    unsigned seen = 0;  // the required attributes found, a bit each
    for (;;) {
        std::string name, type;
        if (file.Byte(at) == 0) {
            ++at;
            break;
        }
        bool cut = false;
        if (!ExrText(file, at, longest, name, cut) || !ExrText(file, at, longest, type, cut)) {
            x.cut = cut;
            return x;
        }
        std::uint64_t size;
        if (!file.Uint(at, 4, false, size) || size > file.Size() - at - 4) {
            x.cut = true;
            return x;
        }
        at += 4;
        // OpenEXR reads a preview's width x height pixels and a fixed-size value's own
        // bytes, whatever the size says.
        const std::uint64_t fixed = ExrFixedSize(type);
        if (fixed != 0 && size != fixed) return x;
        if (type == "preview") {
            std::uint64_t pw = 0, ph = 0;
            if (size < 8 || !file.Uint(at, 4, false, pw) || !file.Uint(at + 4, 4, false, ph) ||
                double(size) != 8 + 4 * double(pw) * double(ph))
                return x;
        }
        const struct {
            const char* name;
            const char* type;
            std::uint64_t size;  // 0: any
        } required[] = {{"channels", "chlist", 0},         {"compression", "compression", 1},
                        {"dataWindow", "box2i", 16},       {"displayWindow", "box2i", 16},
                        {"lineOrder", "lineOrder", 1},     {"pixelAspectRatio", "float", 4},
                        {"screenWindowCenter", "v2f", 8},  {"screenWindowWidth", "float", 4},
                        {"tiles", "tiledesc", 9},          {"name", "string", 0},
                        {"type", "string", 0},             {"chunkCount", "int", 4}};
        // A part's name, type and count are a multi-part file's alone.
        for (unsigned k = 0; k < (multi ? 12u : 9u); ++k) {
            if (name != required[k].name) continue;
            if (type != required[k].type || (required[k].size != 0 && size != required[k].size) ||
                (seen & (1u << k)) != 0)
                return x;
            seen |= 1u << k;
            switch (k) {
                case 0:
                    if (!ExrChannels(file, at, size, longest, x)) return x;
                    break;
                case 1: compression = file.Byte(at); break;
                case 2: for (int i = 0; i < 4; ++i) box[i] = ExrInt(file, at + 4 * std::uint64_t(i)); break;
                case 3: for (int i = 0; i < 4; ++i) display[i] = ExrInt(file, at + 4 * std::uint64_t(i)); break;
                case 4: lineOrder = file.Byte(at); break;
                case 5: aspect = ExrFloat(file, at); break;
                case 8:
                    tile[0] = std::uint32_t(ExrInt(file, at));
                    tile[1] = std::uint32_t(ExrInt(file, at + 4));
                    tileMode = file.Byte(at + 8);
                    break;
                case 10:
                    for (int t = 0; t < 4; ++t) {
                        const std::size_t n = std::strlen(kExrPartTypes[t]);
                        char held[16];
                        if (size == n && file.Read(at, held, n) && std::memcmp(held, kExrPartTypes[t], n) == 0)
                            partType = t;
                    }
                    break;
                case 11: chunkCount = ExrInt(file, at); break;
                default: break;
            }
        }
        at += size;
    }
    x.end = at;
    if (multi) {
        if (partType < 0) return x;
        tiled = partType == 1 || partType == 3;
        deep = partType >= 2;
    }
    x.deep = deep;
    x.width = double(box[2]) - double(box[0]) + 1;
    x.height = double(box[3]) - double(box[1]) + 1;
    x.channels = x.sampleBytes.size();
    x.compression = compression;
    x.tiled = tiled;
    x.table = at;
    x.xMin = box[0];
    x.yMin = box[1];
    x.tileWidth = tile[0];
    x.tileHeight = tile[1];
    x.tileMode = tileMode;
    const unsigned needed = (tiled ? 0x1FF : 0xFF) | (multi ? 0xE00 : 0);
    if ((seen & needed) != needed || compression < 0 || compression > 9 || lineOrder < 0 || lineOrder > 2 ||
        x.width < 1 || x.height < 1 || display[2] < display[0] || display[3] < display[1] ||
        !(aspect >= 1e-6f && aspect <= 1e6f))
        return x;
    // Sampled channels cover the window in whole samples; tiles sample every pixel.
    for (std::size_t c = 0; c < x.channels; ++c) {
        const int xs = x.xSampling[c], ys = x.ySampling[c];
        if (std::fmod(double(box[0]), xs) != 0 || std::fmod(double(box[1]), ys) != 0 ||
            std::fmod(x.width, xs) != 0 || std::fmod(x.height, ys) != 0 || (tiled && (xs != 1 || ys != 1)))
            return x;
    }
    if (tiled) {
        if (tile[0] == 0 || tile[1] == 0 || tile[0] > 0x7FFFFFFF || tile[1] > 0x7FFFFFFF || (tileMode & 0x0F) > 2 ||
            (tileMode >> 4) > 1)
            return x;
        x.chunks = ExrTiles(x.width, x.height, tile[0], tile[1], tileMode);
    } else {
        if (lineOrder == 2) return x;
        x.chunks = std::ceil(x.height / ExrLinesPerBlock(compression));
    }
    if (multi && double(chunkCount) != x.chunks) return x;
    x.valid = true;
    return x;
}

// The file's first part (a single part's file: its one part) as OpenEXR reads it, its
// headers walked as ReadExrHeader walks them: a multi-part file's every header up to the
// empty one, every offset table within the file, every entry of the other parts' tables
// among the chunks (else tablesCut). Deep files of one part are not walked (refused), nor a
// multi-part file whose first part is deep.
ExrHeader ReadExrFile(const FileView& file) {
    ExrHeader x;
    std::uint64_t magic, version;
    if (!file.Uint(0, 4, false, magic) || magic != 0x01312F76 || !file.Uint(4, 4, false, version) ||
        (version & 0xFF) != 2)
        return x;
    if ((version & 0x1000) == 0) {
        if ((version & ~std::uint64_t(0x6FF)) != 0) return x;
        x = ReadExrHeader(file, 8, version, false);
        x.chunksFrom = std::uint64_t(std::min(double(x.table) + x.chunks * 8, 1.8e19));
        return x;
    }
    // Multi-part: long names and deep parts may be flagged; never tiles.
    if ((version & ~std::uint64_t(0x1CFF)) != 0) return x;
    std::vector<double> chunks;  // each part's
    std::uint64_t at = 8;
    while (file.Byte(at) != 0) {
        ExrHeader part = ReadExrHeader(file, at, version, true);
        if (!part.valid) return part;
        if (chunks.empty()) {
            if (part.deep) return ExrHeader();
            x = part;
        }
        chunks.push_back(part.chunks);
        at = part.end;
    }
    if (chunks.empty()) return ExrHeader();
    ++at;  // the empty header
    x.table = at;
    x.prefix = 4;
    double tables = 0;
    for (const double n : chunks) tables += n * 8;
    if (tables > BytesFrom(file, at)) {
        x.tablesCut = true;
        x.chunksFrom = file.Size();
        return x;
    }
    x.chunksFrom = at + std::uint64_t(tables);
    std::uint64_t table = at + std::uint64_t(chunks[0]) * 8;
    for (std::size_t p = 1; p < chunks.size() && !x.tablesCut; ++p) {
        const std::uint64_t n = std::uint64_t(chunks[p]);
        FileList list(file, table, n, 8, false);
        for (std::uint64_t i = 0; i < n; ++i) {
            const std::uint64_t offset = list.Value(i, 0);
            if (offset < x.chunksFrom || offset >= file.Size()) {
                x.tablesCut = true;
                break;
            }
        }
        table += n * 8;
    }
    return x;
}

}  // namespace

namespace {

// The bytes the block of the chunk whose place is at `at` holds once decoded: its lines
// (from the line the chunk names) or its tile (of the level it names), every channel's
// samples in them; 0 where the chunk names no block of the image (OpenEXR refuses it
// itself). The channels of one vertical sampling are taken together: a block costs a step
// for each sampling, not for each channel.
class ExrBlockSizes {
public:
    explicit ExrBlockSizes(const ExrHeader& x) : x(x) {
        std::map<int, double> lines;  // the bytes of a sampled line of each sampling's channels
        for (std::size_t c = 0; c < x.sampleBytes.size(); ++c) {
            lines[x.ySampling[c]] += (x.width / x.xSampling[c]) * x.sampleBytes[c];
            sampleBytes += x.sampleBytes[c];
        }
        sampled.assign(lines.begin(), lines.end());
    }
    double Bytes(const FileView& file, std::uint64_t at) const {
        double bytes = 0;
        if (!x.tiled) {
            const double y0 = ExrInt(file, at), lines = ExrLinesPerBlock(x.compression);
            const double y1 = std::min(y0 + lines, x.yMin + x.height);  // one past the last
            if (y0 < x.yMin || y0 >= y1) return 0;
            for (const auto& [ys, lineBytes] : sampled) {
                // The lines y0 <= y < y1 of the sampling (y a multiple of ys).
                const double n = std::floor((y1 - 1) / ys) - std::ceil(y0 / ys) + 1;
                bytes += std::max(0.0, n) * lineBytes;
            }
            return bytes;
        }
        const double tx = ExrInt(file, at), ty = ExrInt(file, at + 4), lx = ExrInt(file, at + 8),
                     ly = ExrInt(file, at + 12);
        const int rounding = x.tileMode >> 4;
        if (tx < 0 || ty < 0 || lx < 0 || ly < 0 || lx > 31 || ly > 31) return 0;
        const double levelW = ExrLevelSide(x.width, int(lx), rounding),
                     levelH = ExrLevelSide(x.height, int(ly), rounding);
        const double w = std::min(x.tileWidth, levelW - tx * x.tileWidth),
                     h = std::min(x.tileHeight, levelH - ty * x.tileHeight);
        if (w <= 0 || h <= 0) return 0;
        return w * h * sampleBytes;
    }

private:
    const ExrHeader& x;
    std::vector<std::pair<int, double>> sampled;
    double sampleBytes = 0;  // of a pixel, every channel's
};

// The bytes `length` bytes of OpenEXR's run-length data at `at` decode to, counted up to
// `enough`: a count byte c, then -c bytes as they are (c < 0) or one byte c + 1 times.
double ExrRunLengthBytes(const FileView& file, std::uint64_t at, std::uint64_t length, double enough) {
    double out = 0;
    for (const std::uint64_t end = at + length; at < end && out < enough;) {
        const int c = file.Byte(at);
        if (c < 0) break;
        const int count = c < 128 ? c : c - 256;
        if (count < 0) {
            out += -count;
            at += std::uint64_t(1 - count);
        } else {
            out += count + 1;
            at += 2;
        }
    }
    return out;
}

// Counts what zlib streams inflate to, one stream after another with one zlib state and one
// pair of buffers for all of them: a walk of many chunks sets neither up again for each.
class InflateCounter {
public:
    InflateCounter() {
        std::memset(&z, 0, sizeof z);
        ready = inflateInit(&z) == Z_OK;
    }
    ~InflateCounter() {
        if (ready) inflateEnd(&z);
    }
    InflateCounter(const InflateCounter&) = delete;
    InflateCounter& operator=(const InflateCounter&) = delete;

    // The bytes the zlib stream of `length` bytes at `at` inflates to, counted (not kept) up to
    // `enough`; read 64 KB at a time.
    double Count(const FileView& file, std::uint64_t at, std::uint64_t length, double enough) {
        if (!ready || (used && inflateReset(&z) != Z_OK)) return 0;
        used = true;
        if (!in) {
            in.reset(new unsigned char[kPiece]);
            out.reset(new unsigned char[kPiece]);
        }
        z.avail_in = 0;
        double total = 0;
        int status = Z_OK;
        for (std::uint64_t done = 0; status == Z_OK && total < enough;) {
            if (z.avail_in == 0) {
                if (done == length) break;
                const std::size_t n = std::size_t(std::min<std::uint64_t>(kPiece, length - done));
                if (!file.Read(at + done, in.get(), n)) break;
                done += n;
                z.next_in = in.get();
                z.avail_in = unsigned(n);
            }
            z.next_out = out.get();
            z.avail_out = unsigned(kPiece);
            status = inflate(&z, Z_NO_FLUSH);
            total += double(kPiece - z.avail_out);
        }
        return total;
    }

private:
    static constexpr std::size_t kPiece = 65536;
    z_stream z;
    bool ready = false, used = false;
    std::unique_ptr<unsigned char[]> in, out;
};

// The chunks the offset table points to: whether they all lie within the file (whole) and,
// in a multi-part file, are the first part's (foreign: one is not), the bytes of data they
// hold, as far as the table's first chunk that does not (held), and, when
// asked (blocks), whether every block of a stored, run-length or ZIP file holds its whole
// block once decoded (full). OpenEXR takes a block whose data are as long as the block as
// stored, and fills nothing in where the data decode to less: the rest of its buffer (zeros,
// or heap values for stored tiles) becomes pixels. Counted without keeping what they decode
// to. The table is read in batches and the chunks visited in the order they lie in the file,
// so that the view's window moves along the file once, whatever order the table gives them.
struct ExrChunks {
    bool whole = false, full = false, foreign = false;
    double held = 0;
};
ExrChunks WalkExrChunks(const FileView& file, const ExrHeader& x, bool blocks) {
    ExrChunks c;
    if (x.chunks * 8 > BytesFrom(file, x.table)) return c;
    const std::uint64_t n = std::uint64_t(x.chunks), head = x.prefix + (x.tiled ? 16 : 4);
    FileList table(file, x.table, n, 8, false);
    std::vector<std::pair<std::uint64_t, std::uint64_t>> order;  // offset, place in the table
    order.reserve(std::size_t(n));
    std::uint64_t bad = n;  // the table's first chunk that does not lie within the file
    for (std::uint64_t i = 0; i < n; ++i) {
        const std::uint64_t offset = table.Value(i, 0);
        // An offset into the headers or the tables (0 where the writer never came back to
        // fill it in) makes OpenEXR rebuild the table from the chunks: as a cut file.
        if (offset < x.chunksFrom || offset > file.Size()) {
            bad = i;
            break;
        }
        order.emplace_back(offset, i);
    }
    if (!std::is_sorted(order.begin(), order.end())) std::sort(order.begin(), order.end());
    std::vector<std::uint32_t> lengths(order.size());
    for (const auto& [offset, i] : order) {
        std::uint64_t length, part = 0;
        if (!file.Uint(offset + head, 4, false, length) || length > file.Size() - offset - head - 4)
            bad = std::min(bad, i);
        else
            lengths[std::size_t(i)] = std::uint32_t(length);
        if (x.prefix != 0 && file.Uint(offset, 4, false, part) && part != 0) c.foreign = true;
    }
    for (std::uint64_t i = 0; i < bad; ++i) c.held += double(lengths[std::size_t(i)]);
    c.whole = bad == n;
    if (!c.whole) return c;
    c.full = true;
    if (!blocks || x.compression < 0 || x.compression > 3) return c;
    const ExrBlockSizes sizes(x);
    InflateCounter inflater;
    for (const auto& [offset, i] : order) {
        const std::uint64_t length = lengths[std::size_t(i)];
        const double block = sizes.Bytes(file, offset + x.prefix);
        if (block == 0 || double(length) >= block) continue;
        const std::uint64_t data = offset + head + 4;
        const double decoded = x.compression == 0   ? double(length)
                               : x.compression == 1 ? ExrRunLengthBytes(file, data, length, block)
                                                    : inflater.Count(file, data, length, block);
        if (decoded < block) {
            c.full = false;
            break;
        }
    }
    return c;
}

}  // namespace

double InflatedBytes(const FileView& file, std::uint64_t at, std::uint64_t length, double enough) {
    InflateCounter counter;
    return counter.Count(file, at, length, enough);
}

PageExtent ExrExtent(const FileView& file, int page) {
    PageExtent e;
    if (page != 1) return e;
    const ExrHeader x = ReadExrFile(file);
    if (!x.valid) {
        // Never handed to OpenEXR, whose header reader runs on past the file's end.
        e.Declare(0, 0, 32);
        e.cut = x.cut;
        e.broken = !x.cut;
        return e;
    }
    e.Declare(x.width, x.height, x.channels >= 4 ? 128 : x.channels == 3 ? 96 : 32);
    // The channels FreeImage reads as they are, without a word: R, G, B (and A), or Y alone,
    // of one pixel type, half or float, sampled at every pixel (the list is in the names'
    // order). Its float bitmap of them: the samples, 32 bits each (FreeImageBitmapOf).
    const bool everyPixel = std::all_of(x.xSampling.begin(), x.xSampling.end(), [](int s) { return s == 1; }) &&
                            std::all_of(x.ySampling.begin(), x.ySampling.end(), [](int s) { return s == 1; });
    static const std::string kRgb("B\0G\0R\0", 6), kRgba("A\0B\0G\0R\0", 8), kGrey("Y\0", 2);
    if (x.oneType && everyPixel && (x.names == kRgb || x.names == kRgba || x.names == kGrey)) {
        e.stored.kind = PageExtent::Stored::kExrFloats;
        e.stored.samples = int(x.channels);
        e.stored.bits = 32;
        e.stored.sampleFormat = 3;
    }
    const ExrChunks chunks = WalkExrChunks(file, x, true);
    const double held = chunks.held;
    e.cut = x.tablesCut || !chunks.whole || !chunks.full;
    e.broken = chunks.foreign;
    // The samples of every channel (whole sampled rows and columns only: never more than
    // the chunks must give).
    for (std::size_t c = 0; c < x.sampleBytes.size(); ++c)
        e.dataNeeds += std::floor(x.width / x.xSampling[c]) * std::floor(x.height / x.ySampling[c]) * x.sampleBytes[c];
    // Tiles hold their pixels as a block of scan lines holds its own: the same bound.
    const double ratio = ExrRatio(x.compression);
    if (ratio > 0)
        e.dataGives = ratio * held;
    else
        e.coding = x.compression;  // no bound: the list of unbounded codings decides
    return e;
}

bool ExrDataCut(const FileView& file, int page) {
    if (page != 1) return false;
    const ExrHeader x = ReadExrFile(file);
    return x.valid && (x.tablesCut || !WalkExrChunks(file, x, false).whole);
}

}  // namespace imagebounds
