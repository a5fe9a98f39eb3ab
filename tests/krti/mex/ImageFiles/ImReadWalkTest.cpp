// The host's own walk of a file, which runs in the caller's thread before the worker decodes:
// its reads stay a few times the file's size whatever the file lays out. Files built to make
// a walk work (a TIFF's 500,000 one-byte strips or 40,000 tiles with their offsets and byte
// counts far apart, its JPEG strips scattered over the file, its Exif directories sharing
// their entries, an OpenEXR's 200,000 scan-line chunks in the table's order, deflated, and
// scattered over it, a JPEG 2000 codestream of 65,536 tile-parts) read right through
// ImReadMex, with values worked out here, or are refused as before; the walk of each (the
// page's extent, what is decoded besides it, the scan of its data) is counted in bytes read
// through the library's archive. What the host spent on each (its thread's CPU and the
// process's peak, the worker being a process of its own) is printed for the record, never
// asserted.
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <numeric>

#include "ImageFiles/CodedFixtures.h"
#include "ImageFiles/ImageFileTestSupport.h"
#include "mex/ImRead/Bounds/ImageBounds.h"

namespace imreadwalk {

using Bytes = std::vector<unsigned char>;

double ThreadCpuSeconds() {
    rusage u;
    getrusage(RUSAGE_THREAD, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void Append32(Bytes& b, std::uint32_t v) { b.insert(b.end(), {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)}); }

// Where piece k of n lies among the pieces' data when scattered: the even pieces in the first
// half, the odd ones in the second, so that neighbours in the lists lie half the data apart.
std::size_t ScatteredSlot(std::size_t k, std::size_t n) { return k % 2 == 0 ? k / 2 : (n + 1) / 2 + k / 2; }

// A little-endian TIFF of one page whose directory (the tags given, sorted) comes first, then
// the list of the pieces' offsets, their data (in the lists' order, or scattered), and the
// list of their byte counts last: each piece's offset and count lie the data's length apart.
Bytes FarApartTiff(std::vector<codedfixtures::Tag> tags, bool tiled, const std::vector<Bytes>& pieces,
                   bool scattered = false) {
    const std::uint32_t n = std::uint32_t(pieces.size());
    tags.push_back({tiled ? 324u : 273u, 4, {}});
    tags.push_back({tiled ? 325u : 279u, 4, {}});
    std::sort(tags.begin(), tags.end(), [](const codedfixtures::Tag& x, const codedfixtures::Tag& y) { return x.tag < y.tag; });
    const std::uint32_t dir = 8, lists = dir + 2 + 12 * std::uint32_t(tags.size()) + 4;
    std::uint32_t data = lists + 4 * n, bytes = 0;
    for (const Bytes& p : pieces) bytes += std::uint32_t(p.size());
    const std::uint32_t counts = data + bytes + (bytes % 2);
    Bytes b = {'I', 'I', 42, 0};
    Append32(b, dir);
    b.insert(b.end(), {BYTE(tags.size()), BYTE(tags.size() >> 8)});
    for (const codedfixtures::Tag& t : tags) {
        b.insert(b.end(), {BYTE(t.tag), BYTE(t.tag >> 8), BYTE(t.type), 0});
        if (t.values.empty()) {  // a list of the pieces
            Append32(b, n);
            Append32(b, t.tag == 273 || t.tag == 324 ? lists : counts);
            continue;
        }
        Append32(b, 1);
        Append32(b, t.type == 3 ? t.values[0] & 0xFFFF : t.values[0]);
    }
    Append32(b, 0);
    std::vector<std::size_t> inSlot(n);  // the piece in each slot of the data
    for (std::size_t k = 0; k < n; ++k) inSlot[scattered ? ScatteredSlot(k, n) : k] = k;
    std::vector<std::uint32_t> offsets(n);
    for (std::size_t k : inSlot) {
        offsets[k] = data;
        data += std::uint32_t(pieces[k].size());
    }
    for (std::uint32_t at : offsets) Append32(b, at);
    for (std::size_t k : inSlot) b.insert(b.end(), pieces[k].begin(), pieces[k].end());
    if (b.size() % 2) b.push_back(0);
    for (const Bytes& p : pieces) Append32(b, std::uint32_t(p.size()));
    return b;
}

using codedfixtures::QuarterHalf;
using codedfixtures::Zlib;

// The quarter of scan line y.
double Quarter(std::size_t y) { return double(y % 4) * 0.25; }

// An OpenEXR of `lines` scan lines of one half sample each, stored, a line a chunk: the
// chunks in the table's order, or (scattered) laid out so that the table's neighbours lie half
// the file apart (chunk k at slot k / 2 of the first half for even k, of the second for odd).
Bytes ExrLines(std::size_t lines, bool scattered) {
    std::vector<Bytes> chunks;
    for (std::size_t y = 0; y < lines; ++y) {
        const unsigned h = QuarterHalf(Quarter(y));
        chunks.push_back({BYTE(h), BYTE(h >> 8)});
    }
    Bytes b = codedfixtures::Exr(1, unsigned(lines), 0, chunks);
    if (!scattered) return b;
    // Every chunk takes 10 bytes (its line, its length, its sample) after the table.
    const std::size_t table = b.size() - 18 * lines, first = table + 8 * lines;
    Bytes moved(b.begin(), b.end());
    for (std::size_t k = 0; k < lines; ++k) {
        const std::size_t slot = ScatteredSlot(k, lines);
        std::copy(b.begin() + std::ptrdiff_t(first + 10 * k), b.begin() + std::ptrdiff_t(first + 10 * k + 10),
                  moved.begin() + std::ptrdiff_t(first + 10 * slot));
        const std::uint64_t at = first + 10 * slot;
        for (int i = 0; i < 8; ++i) moved[table + 8 * k + std::size_t(i)] = BYTE(at >> (8 * i));
    }
    return moved;
}

// A stored 1 x 1 grey TIFF whose directory holds besides `links` Exif directory tags, link k
// pointing at entry k % r of a run of r entries of tag 40965 (each read as a directory's count
// where a directory starts): directories that share all but their first entries.
Bytes SharedExifTiff(std::uint32_t links, std::uint32_t r) {
    const std::vector<std::pair<unsigned, std::uint32_t>> tags = {
        {256, 1}, {257, 1}, {258, 8}, {259, 1}, {262, 1}, {273, 0}, {277, 1}, {278, 1}, {279, 1}};
    const std::uint32_t n = std::uint32_t(tags.size()) + links, pixel = 8 + 2 + 12 * n + 4, run = pixel + 2;
    Bytes b = {'I', 'I', 42, 0};
    Append32(b, 8);
    b.insert(b.end(), {BYTE(n), BYTE(n >> 8)});
    const auto entry = [&](unsigned tag, std::uint32_t value) {
        b.insert(b.end(), {BYTE(tag), BYTE(tag >> 8), 4, 0});
        Append32(b, 1);
        Append32(b, value);
    };
    for (const auto& [tag, value] : tags) entry(tag, tag == 273 ? pixel : value);
    for (std::uint32_t k = 0; k < links; ++k) entry(34665, run + 12 * (k % r));
    Append32(b, 0);
    b.insert(b.end(), {7, 0});
    for (std::uint32_t k = 0; k < r; ++k) entry(40965, 0);
    return b;
}

// A JPEG 2000 codestream of 256 x 256 grey samples in tiles of one sample, each tile one
// tile-part of 24 bytes: its SOT and a comment segment, no SOD.
Bytes OneSampleTilesJ2k() {
    Bytes b = {0xFF, 0x4F, 0xFF, 0x51, 0, 41, 0, 0};
    const auto be32 = [&](std::uint32_t v) { b.insert(b.end(), {BYTE(v >> 24), BYTE(v >> 16), BYTE(v >> 8), BYTE(v)}); };
    for (std::uint32_t v : {256u, 256u, 0u, 0u, 1u, 1u, 0u, 0u}) be32(v);
    b.insert(b.end(), {0, 1, 7, 1, 1});                                      // one 8-bit component
    b.insert(b.end(), {0xFF, 0x52, 0, 12, 0, 0, 0, 1, 0, 0, 2, 2, 0, 0});   // COD: no levels
    for (unsigned t = 0; t < 65536; ++t) {
        b.insert(b.end(), {0xFF, 0x90, 0, 10, BYTE(t >> 8), BYTE(t)});
        be32(24);
        b.insert(b.end(), {0, 1, 0xFF, 0x64, 0, 10});
        b.insert(b.end(), 8, 0);
    }
    b.insert(b.end(), {0xFF, 0xD9});
    return b;
}

class ImReadWalkTest : public ImageFileReadTest {
protected:
    // The bytes the host's walk of page 1 reads: its extent, what FreeImage decodes besides it,
    // and the scan of its data for a cut, as ImReadMex asks for them.
    static std::uint64_t WalkReads(const std::string& path, int format, double& cpu, double& peak) {
        { std::ofstream("/proc/self/clear_refs") << "5"; }
        const long before = StatusKb("VmRSS:");
        const double start = ThreadCpuSeconds();
        const FileView view(path);
        ImagePageExtent(view, format, 1);
        EmbeddedImageExtents(view, format, 1);
        ImageDataCut(view, format, 1, true);
        cpu = ThreadCpuSeconds() - start;
        peak = double(StatusKb("VmHWM:") - before) / 1024;
        return view.BytesRead();
    }
    // Reads the file through ImReadMex, checks the walk's reads against its size, and prints
    // what the host spent on the call and on the walk alone.
    zoraru::Result ReadCounted(const std::string& name, const Bytes& file, int format) {
        const std::string path = Write(name, file);
        { std::ofstream("/proc/self/clear_refs") << "5"; }
        const long before = StatusKb("VmRSS:");
        const double start = ThreadCpuSeconds();
        zoraru::Result r = Read(path);
        const double call = ThreadCpuSeconds() - start;
        const double peak = double(StatusKb("VmHWM:") - before) / 1024;
        double walk = 0, walkPeak = 0;
        const std::uint64_t reads = WalkReads(path, format, walk, walkPeak);
        const double mb = double(file.size()) / 1048576;
        std::printf("[ figures  ] %s: %.1f MB; the call: host CPU %.3f s, peak +%.1f MB; the walk alone: CPU %.3f s, "
                    "peak +%.1f MB, reads %.1f MB\n",
                    name.c_str(), mb, call, peak, walk, walkPeak, double(reads) / 1048576);
        // Each byte a few times at most (the lists once, the data and headers through the
        // window), and a few MB besides (windows refilled where a walk turns back, the entries
        // the metadata's allowance takes): never a refill for every entry.
        EXPECT_LE(reads, 6 * file.size() + 2 * 1048576) << name;
        return r;
    }
};

TEST_F(ImReadWalkTest, TiffStripListsFarApartAreReadOnce) {
    const std::size_t n = 500000;
    std::vector<Bytes> strips;
    std::vector<double> expected;
    for (std::size_t y = 0; y < n; ++y) {
        const BYTE v = BYTE(y * 7 + y / 256);
        strips.push_back({v});
        expected.push_back(v);
    }
    std::vector<codedfixtures::Tag> tags = codedfixtures::Image8(1, unsigned(n));
    tags.push_back({278, 4, {1}});
    const zoraru::Result r = ReadCounted("strips.tif", FarApartTiff(tags, false, strips), FIF_TIFF);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(DimsOfArray(r.outputs[0].get()), (std::vector<unsigned>{unsigned(n), 1}));
    EXPECT_EQ(ValuesOf<std::uint8_t>(r.outputs[0].get()), expected);
}

TEST_F(ImReadWalkTest, TiffTileListsFarApartAreReadOnce) {
    // 200 x 200 tiles of 16 x 16, each a PackBits run of 128 twice of its own value.
    const unsigned across = 200, down = 200;
    std::vector<Bytes> tiles;
    for (unsigned t = 0; t < across * down; ++t) tiles.push_back({0x81, BYTE(t % 251), 0x81, BYTE(t % 251)});
    std::vector<codedfixtures::Tag> tags = codedfixtures::Image8(16 * across, 16 * down, 1, 1, 32773);
    tags.push_back({322, 3, {16}});
    tags.push_back({323, 3, {16}});
    const zoraru::Result r = ReadCounted("tiles.tif", FarApartTiff(tags, true, tiles), FIF_TIFF);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(DimsOfArray(r.outputs[0].get()), (std::vector<unsigned>{16 * down, 16 * across}));
    const std::vector<double> got = ValuesOf<std::uint8_t>(r.outputs[0].get());
    std::size_t wrong = 0;
    for (unsigned x = 0; x < 16 * across; ++x)
        for (unsigned y = 0; y < 16 * down; ++y)
            wrong += got[std::size_t(x) * 16 * down + y] != double((y / 16 * across + x / 16) % 251);
    EXPECT_EQ(wrong, 0u);
}

// 60,000 Exif directories over one run of 40,000 entries: their metadata is walked no
// further than it takes to find it costly (FreeImage's Exif reader takes every directory it
// is pointed at, each entry copied: as if the run were there 60,000 times).
TEST_F(ImReadWalkTest, TiffExifDirectoriesSharingTheirEntriesAreCostly) {
    EXPECT_EQ(ReadCounted("shared-exif.tif", SharedExifTiff(60000, 40000), FIF_TIFF).error,
              Msg("Costly image file: decoding it would cost far more than the image it holds"));
    const zoraru::Result one = ReadCounted("one-exif.tif", SharedExifTiff(1, 40000), FIF_TIFF);
    ASSERT_TRUE(one.ok()) << one.error;
    EXPECT_EQ(ValuesOf<std::uint8_t>(one.outputs[0].get()), std::vector<double>{7});
}

// 65,536 tile-parts without a start of data: each tile's header is read within its own
// tile-part, as OpenJPEG reads it, not on through the ones after it.
TEST_F(ImReadWalkTest, Jpeg2000TilePartHeadersAreReadWithinTheirTilePart) {
    EXPECT_EQ(ReadCounted("tile-parts.j2k", OneSampleTilesJ2k(), FIF_J2K).error,
              Msg("Costly image file: decoding it would cost far more than the image it holds"));
}

// JPEG strips (each a whole stream of 8 x 8 of one grey, as FreeImage saves it) scattered over
// the file: each stream is walked once, in the order they lie.
TEST_F(ImReadWalkTest, TiffJpegStripsScatteredAreWalkedInFileOrder) {
    const std::size_t n = 2000;
    const BYTE greys[4] = {16, 77, 160, 240};
    std::vector<Bytes> jpegs;
    for (BYTE g : greys) {
        const std::string path = dir.File("grey.jpg");
        ASSERT_TRUE(SaveBitmap(MakeBitmap(FIT_BITMAP, 8, 8, 8, [&](BYTE* line, int) { std::memset(line, g, 8); }),
                               FIF_JPEG, path, JPEG_QUALITYSUPERB));
        jpegs.push_back(FileBytes(path));
    }
    std::vector<Bytes> strips;
    for (std::size_t k = 0; k < n; ++k) strips.push_back(jpegs[k % 4]);
    std::vector<codedfixtures::Tag> tags = codedfixtures::Image8(8, unsigned(8 * n), 1, 1, 7);
    tags.push_back({278, 4, {8}});
    const zoraru::Result r = ReadCounted("jpeg-strips.tif", FarApartTiff(tags, false, strips, true), FIF_TIFF);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(DimsOfArray(r.outputs[0].get()), (std::vector<unsigned>{unsigned(8 * n), 8}));
    const std::vector<double> got = ValuesOf<std::uint8_t>(r.outputs[0].get());
    std::size_t wrong = 0;
    for (std::size_t x = 0; x < 8; ++x)
        for (std::size_t y = 0; y < 8 * n; ++y) wrong += got[x * 8 * n + y] != greys[y / 8 % 4];
    EXPECT_EQ(wrong, 0u);
}

TEST_F(ImReadWalkTest, ExrChunksInOrderOrScatteredAreReadOnce) {
    const std::size_t n = 200000;
    std::vector<double> expected;
    for (std::size_t y = 0; y < n; ++y) expected.push_back(Quarter(y));
    const zoraru::Result r = ReadCounted("lines.exr", ExrLines(n, false), FIF_EXR);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(DimsOfArray(r.outputs[0].get()), (std::vector<unsigned>{unsigned(n), 1}));
    EXPECT_EQ(ValuesOf<float>(r.outputs[0].get()), expected);
    // Deflated a line a chunk, each chunk's data shorter than its line: each is inflated to
    // count what it gives, one zlib state for all.
    const unsigned width = 64, lines = 50000;
    std::vector<Bytes> zipped;
    std::vector<double> zippedValues(std::size_t(width) * lines);
    for (unsigned y = 0; y < lines; ++y) {
        const unsigned h = QuarterHalf(Quarter(y));
        Bytes raw;
        for (unsigned x = 0; x < width; ++x) raw.insert(raw.end(), {BYTE(h), BYTE(h >> 8)});
        zipped.push_back(Zlib(codedfixtures::ExrPredicted(raw)));
        for (unsigned x = 0; x < width; ++x) zippedValues[std::size_t(x) * lines + y] = Quarter(y);
    }
    ASSERT_LT(zipped[1].size(), 2u * width);
    const zoraru::Result z = ReadCounted("zips.exr", codedfixtures::Exr(width, lines, 2, zipped), FIF_EXR);
    ASSERT_TRUE(z.ok()) << z.error;
    EXPECT_EQ(ValuesOf<float>(z.outputs[0].get()), zippedValues);
    // Chunks of increasing lines out of the lines' order: OpenEXR reads on from where the
    // chunk before ended and finds another line there.
    EXPECT_EQ(ReadCounted("scattered.exr", ExrLines(n, true), FIF_EXR).error,
              Msg("Error reading pixel data from image file \"\". Unexpected data block y coordinate."));
}

}  // namespace imreadwalk
