// TIFF pages as libtiff reads them, and each coding's bound from both sides: files built
// byte by byte here (or saved through FreeImage), read on both roads with values worked out
// by hand, or refused with the one text before any decoder reads them.
#include <sys/resource.h>
#include <sys/sysinfo.h>

#include <algorithm>
#include <limits>

#include "ImageFiles/ImageFileTestSupport.h"
#include "ImageFiles/CodedFixtures.h"

// Named, so that the unity build's other sources keep their own helpers.
namespace imreadpages {

using Bytes = std::vector<unsigned char>;

unsigned Get16(const Bytes& b, std::size_t at, bool big) {
    return big ? unsigned(b[at]) << 8 | b[at + 1] : unsigned(b[at + 1]) << 8 | b[at];
}
Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
Bytes Repeat(std::initializer_list<unsigned char> unit, std::size_t times) {
    Bytes out;
    for (std::size_t i = 0; i < times; ++i) out.insert(out.end(), unit.begin(), unit.end());
    return out;
}

using codedfixtures::Image8;
using codedfixtures::kArithmeticGrey;
using codedfixtures::Page;
using codedfixtures::Tag;
using codedfixtures::Tiff;

// A grey page of width x height, stored in strips of `rows` rows, each pixel's value
// its column plus 10 times its row.
Page GreyStrips(unsigned width, unsigned height, unsigned rows) {
    Page p;
    p.tags = Image8(width, height);
    p.tags.push_back({278, 4, {rows}});
    for (unsigned y0 = 0; y0 < height; y0 += rows) {
        Bytes strip;
        for (unsigned y = y0; y < std::min(height, y0 + rows); ++y)
            for (unsigned x = 0; x < width; ++x) strip.push_back(BYTE(x + 10 * y));
        p.pieces.push_back(strip);
    }
    return p;
}
std::vector<double> GreyValues(unsigned width, unsigned height) {
    std::vector<double> v;  // column order
    for (unsigned x = 0; x < width; ++x)
        for (unsigned y = 0; y < height; ++y) v.push_back(double(BYTE(x + 10 * y)));
    return v;
}

// A constant 1024 x 1024 colour (90 140 200) as an arithmetic-coded JPEG of YCbCr 4:2:0:
// 214 bytes, as cjpeg -arithmetic -sample 2x2,1x1,1x1 writes it.
const Bytes kArithmeticColour = {
    0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,
    0x00, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x08, 0x06, 0x06, 0x07, 0x06, 0x05, 0x08, 0x07, 0x07, 0x07, 0x09, 0x09, 0x08,
    0x0a, 0x0c, 0x14, 0x0d, 0x0c, 0x0b, 0x0b, 0x0c, 0x19, 0x12, 0x13, 0x0f, 0x14, 0x1d, 0x1a, 0x1f, 0x1e, 0x1d, 0x1a,
    0x1c, 0x1c, 0x20, 0x24, 0x2e, 0x27, 0x20, 0x22, 0x2c, 0x23, 0x1c, 0x1c, 0x28, 0x37, 0x29, 0x2c, 0x30, 0x31, 0x34,
    0x34, 0x34, 0x1f, 0x27, 0x39, 0x3d, 0x38, 0x32, 0x3c, 0x2e, 0x33, 0x34, 0x32, 0xff, 0xdb, 0x00, 0x43, 0x01, 0x09,
    0x09, 0x09, 0x0c, 0x0b, 0x0c, 0x18, 0x0d, 0x0d, 0x18, 0x32, 0x21, 0x1c, 0x21, 0x32, 0x32, 0x32, 0x32, 0x32, 0x32,
    0x32, 0x32, 0x32, 0x32, 0x32, 0x32, 0x32, 0x32, 0x32, 0x32, 0x32, 0x32, 0x32, 0x32, 0x32, 0x32, 0x32, 0x32, 0x32,
    0x32, 0x32, 0x32, 0x32, 0x32, 0x32, 0x32, 0x32, 0x32, 0x32, 0x32, 0x32, 0x32, 0x32, 0x32, 0x32, 0x32, 0x32, 0x32,
    0x32, 0x32, 0x32, 0x32, 0x32, 0x32, 0xff, 0xc9, 0x00, 0x11, 0x08, 0x04, 0x00, 0x04, 0x00, 0x03, 0x01, 0x22, 0x00,
    0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xff, 0xcc, 0x00, 0x0a, 0x00, 0x10, 0x10, 0x05, 0x01, 0x10, 0x11, 0x05, 0xff,
    0xda, 0x00, 0x0c, 0x03, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x00, 0x3f, 0x00, 0xcc, 0x65, 0xd1, 0x94, 0x19, 0x1a,
    0x10, 0x33, 0xa0, 0xff, 0xd9};

// Where the first scan's data start in a JPEG stream, and the frame header's offset.
void JpegLayout(const Bytes& jpeg, std::size_t& sof, std::size_t& data) {
    sof = data = 0;
    for (std::size_t at = 2; at + 4 <= jpeg.size();) {
        const int m = jpeg[at + 1];
        const std::size_t length = Get16(jpeg, at + 2, true);
        if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC && sof == 0) sof = at;
        at += 2 + length;
        if (m == 0xDA) {
            data = at;
            return;
        }
    }
}
// The fewest bits Huffman data spend on a frame of width x height whose components have
// the sampling factors given: one for every 8 x 8 block of every component.
double JpegBlocks(double width, double height, const std::vector<std::pair<int, int>>& sampling) {
    int hmax = 1, vmax = 1;
    for (const auto& s : sampling) hmax = std::max(hmax, s.first), vmax = std::max(vmax, s.second);
    double blocks = 0;
    for (const auto& s : sampling)
        blocks += std::ceil(std::ceil(width * s.first / hmax) / 8) * std::ceil(std::ceil(height * s.second / vmax) / 8);
    return blocks;
}

class ImReadPagesTest : public EntryPointTest {
protected:
    ImageTempDir dir;

    zoraru::Result Read(const std::string& path, const std::vector<double>& pages, bool wic) {
        std::vector<zoraru::Array> in;
        in.push_back(Text("Image"));
        in.push_back(Text(path));
        if (!pages.empty()) in.push_back(Row<double>(pages));
        if (wic) in.push_back(Text("WIC"));
        std::vector<const mxArray*> p;
        for (const zoraru::Array& a : in) p.push_back(a.get());
        // Cells hold more host arrays than outputs: page lists are checked by the count at
        // the end of the test only.
        return pages.size() > 1 ? zoraru::Call("ImReadMex", 2, p) : Call("ImReadMex", 2, p);
    }
    std::string Write(const std::string& name, const Bytes& bytes) {
        const std::string path = dir.File(name);
        WriteFileBytes(path, bytes);
        return path;
    }
    // Read on the first road as the first page (and, through the imaging component, as its
    // first frame, for the formats that road reads): the grey `values` (column order), on
    // the second road three planes of them.
    void ReadsAs(const std::string& name, const Bytes& file, const std::vector<double>& values, bool wic = true) {
        const std::string path = Write(name, file);
        zoraru::Result r = Read(path, {}, false);
        ASSERT_TRUE(r.ok()) << name << ": " << r.error;
        EXPECT_EQ(ValuesOf<uint8_t>(r.outputs[0].get()), values) << name;
        if (!wic) return;
        zoraru::Result w = Read(path, {}, true);
        ASSERT_TRUE(w.ok()) << name << ", WIC: " << w.error;
        std::vector<double> planes = values;
        for (int c = 1; c < 3; ++c) planes.insert(planes.end(), values.begin(), values.end());
        EXPECT_EQ(ValuesOf<uint8_t>(w.outputs[0].get()), planes) << name << ", WIC";
    }
    // Refused with `message` on both roads (the second for the formats it reads).
    void Refused(const std::string& name, const Bytes& file, const char* message, bool wic = true) {
        const std::string path = Write(name, file);
        EXPECT_EQ(Read(path, {}, false).error, Msg(message)) << name;
        if (wic) {
            EXPECT_EQ(Read(path, {}, true).error, Msg(message)) << name << ", WIC";
        }
    }
};

// A page whose directory libtiff cannot read (RowsPerStrip 0, tile width or length 0, a
// size of a type libtiff reads no integer from, no strip offsets) reaches no decoder: as
// the first page refused as corrupt on both roads; as the second, FreeImage does not count
// it. Tile offsets without a tile size are strips to libtiff, and bound as strips.
TEST_F(ImReadPagesTest, PagesWhoseDirectoryLibtiffCannotReadAreRefused) {
    const Page good = GreyStrips(4, 3, 2);
    Page noRows = good, tileWidth0, tileLength0, rational = good, noOffsets = good;
    for (Tag& t : noRows.tags)
        if (t.tag == 278) t.values = {0};
    for (Tag& t : rational.tags)
        if (t.tag == 256) t = Tag{256, 5, {4, 1}};
    noOffsets.pieces.clear();
    noOffsets.noCounts = true;
    for (const auto& tile : {std::pair<unsigned, unsigned>{0, 16}, {16, 0}}) {
        Page& p = tile.first == 0 ? tileWidth0 : tileLength0;
        p.tags = Image8(4, 3);
        p.tags.push_back({322, 3, {tile.first}});
        p.tags.push_back({323, 3, {tile.second}});
        p.tiled = true;
        p.pieces = {Bytes(256, 9)};
    }
    const struct {
        const char* name;
        Page page;
    } cases[] = {{"rows0", noRows}, {"tilewidth0", tileWidth0}, {"tilelength0", tileLength0},
                 {"rational", rational}, {"nooffsets", noOffsets}};
    for (const auto& c : cases) {
        const std::string name = c.name;
        Refused(name + "-first.tif", Tiff({c.page}), kCorrupt);
        const std::string second = Write(name + "-second.tif", Tiff({good, c.page}));
        EXPECT_EQ(Read(second, {2}, false).error, Msg("Page number exceeds image available pages")) << name;
        EXPECT_EQ(Read(second, {1, 2}, false).error, Msg("Page number exceeds image available pages")) << name;
        zoraru::Result first = Read(second, {1}, false);
        ASSERT_TRUE(first.ok()) << name << ": " << first.error;
        EXPECT_EQ(ValuesOf<uint8_t>(first.outputs[0].get()), GreyValues(4, 3)) << name;
    }
    Page strips = GreyStrips(5, 4, 2);
    strips.tiled = true;  // the offsets and counts under the tiles' tags
    ReadsAs("tilestrips.tif", Tiff({strips}), GreyValues(5, 4));
    const std::string second = Write("tilestrips2.tif", Tiff({good, strips}));
    zoraru::Result r = Read(second, {2}, false);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(ValuesOf<uint8_t>(r.outputs[0].get()), GreyValues(5, 4));
    strips.counts = {10, 100000};  // the second strip past the end of the file
    const Bytes cut = Tiff({good, strips});
    Refused("tilestrips-cut.tif", Tiff({strips}), kTruncated);
    EXPECT_EQ(Read(Write("tilestrips-cut2.tif", cut), {2}, false).error, Msg(kTruncated));
}

// Headers of the other formats that their walks cannot read as the decoder does are
// refused as corrupt too, not handed on: bytes between JPEG segments, a JPEG frame of a
// sampling factor 0, a GIF image 0 pixels wide or of LZW codes of 13 bits at the first, a
// PNG of a depth its colour type has not;
// a file of another format under a format's name.
TEST_F(ImReadPagesTest, HeadersOtherWalksCannotReadAreRefused) {
    FIBITMAP* rgb = MakeBitmap(FIT_BITMAP, 24, 16, 16, [](BYTE* line, int y) {
        for (int i = 0; i < 48; ++i) line[i] = BYTE(y * 3 + i);
    });
    FIBITMAP* grey = FreeImage_ConvertTo8Bits(rgb);
    const std::string jpg = dir.File("j.jpg"), gif = dir.File("g.gif"), png = dir.File("p.png");
    ASSERT_TRUE(FreeImage_Save(FIF_JPEG, rgb, jpg.c_str(), 0));
    ASSERT_TRUE(FreeImage_Save(FIF_GIF, grey, gif.c_str(), 0));
    ASSERT_TRUE(FreeImage_Save(FIF_PNG, grey, png.c_str(), 0));
    FreeImage_Unload(grey);
    FreeImage_Unload(rgb);
    Bytes j = FileBytes(jpg), g = FileBytes(gif), p = FileBytes(png);
    // Bytes between two segments, which libjpeg skips with a warning (FreeImage's header
    // reading of such a file kept its bitmap).
    Bytes junk = j;
    junk.insert(junk.begin() + 2, {0x65, 0x64});
    Refused("junk.jpg", junk, kCorrupt);
    std::size_t sof, data;
    JpegLayout(j, sof, data);
    ASSERT_GT(sof, 0u);
    j[sof + 11] = 0x01;  // the first component's sampling: 0 across
    // The first image descriptor, after the global table and any extensions: 0 pixels wide.
    std::size_t image = 13 + ((g[10] & 0x80) ? std::size_t(3) << ((g[10] & 7) + 1) : 0);
    while (image < g.size() && g[image] == 0x21) {
        image += 2;
        while (g[image] != 0) image += 1 + g[image];
        ++image;
    }
    ASSERT_EQ(g[image], 0x2C);
    Bytes wideCodes = g;
    const int local = g[image + 9];
    wideCodes[image + 10 + ((local & 0x80) ? std::size_t(3) << ((local & 7) + 1) : 0)] = 12;
    Refused("codes12.gif", wideCodes, kCorrupt);
    Put16(g, image + 5, 0);
    p[24] = 3;  // 3 bits a sample of grey
    Refused("sampling0.jpg", j, kCorrupt);
    Refused("width0.gif", g, kCorrupt);
    Refused("depth3.png", p, kCorrupt);
    // A PNG read as a JPEG.
    std::vector<zoraru::Array> in =
        Arrays(Text("Image"), Text(png), Text("jpg"), zoraru::MakeNumeric<double>({}, {0, 0}));
    EXPECT_EQ(Call("ImReadMex", 2, {in[0].get(), in[1].get(), in[2].get(), in[3].get()}).error, Msg(kCorrupt));
}

// A long chain of pages: the last page, and a page list of it many times over, each read
// with its own values (the chain is walked once a call); a chain that loops back ends
// where it meets a directory again.
TEST_F(ImReadPagesTest, LongPageChainsAndLoops) {
    const int n = 20000;
    std::vector<Page> pages;
    for (int k = 0; k < n; ++k) {
        Page p;
        p.tags = Image8(1, 1);
        p.pieces = {Bytes{BYTE(k % 251)}};
        pages.push_back(p);
    }
    const std::string path = Write("many.tif", Tiff(pages));
    zoraru::Result last = Read(path, {double(n)}, false);
    ASSERT_TRUE(last.ok()) << last.error;
    EXPECT_EQ(ValuesOf<uint8_t>(last.outputs[0].get()), std::vector<double>{double((n - 1) % 251)});
    std::vector<double> list(16, double(n));
    list[3] = 2;
    zoraru::Result many = Read(path, list, false);
    ASSERT_TRUE(many.ok()) << many.error;
    for (int i = 0; i < 16; ++i) {
        const double expected = i == 3 ? 1 : double((n - 1) % 251);
        EXPECT_EQ(ValuesOf<uint8_t>(zoraru::Cell(many.outputs[0].get(), i)), std::vector<double>{expected}) << i;
    }
    // A GIF of 2000 one-pixel images, each of index k mod 4 (codes clear, k mod 4, end
    // in 3 bits) under a table of 256 greys.
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x87, 0, 0};
    for (int k = 0; k < 256; ++k) gif.insert(gif.end(), {BYTE(k), BYTE(k), BYTE(k)});
    const int frames = 2000;
    for (int k = 0; k < frames; ++k) {
        const unsigned codes = 4u | unsigned(k % 4) << 3 | 5u << 6;
        gif.insert(gif.end(), {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, BYTE(codes), BYTE(codes >> 8), 0});
    }
    gif.push_back(0x3B);
    const std::string gifPath = Write("many.gif", gif);
    std::vector<double> frameList(16, double(frames));
    frameList[5] = 3;
    zoraru::Result g = Read(gifPath, frameList, false);
    ASSERT_TRUE(g.ok()) << g.error;
    for (int i = 0; i < 16; ++i) {
        const double expected = i == 5 ? 2 : double((frames - 1) % 4);
        EXPECT_EQ(ValuesOf<uint8_t>(zoraru::Cell(g.outputs[0].get(), i)), std::vector<double>{expected}) << i;
    }
    // Three pages whose third directory points back at the second.
    const std::string loop =
        Write("loop.tif", Tiff({GreyStrips(4, 3, 3), GreyStrips(2, 2, 1), GreyStrips(3, 1, 1)}, 1));
    zoraru::Result both = Read(loop, {3, 1}, false);
    ASSERT_TRUE(both.ok()) << both.error;
    EXPECT_EQ(ValuesOf<uint8_t>(zoraru::Cell(both.outputs[0].get(), 0)), GreyValues(3, 1));
    EXPECT_EQ(ValuesOf<uint8_t>(zoraru::Cell(both.outputs[0].get(), 1)), GreyValues(4, 3));
}

// An RGB page of width x height in one strip, sample c of pixel (x, y) (x + 7 y + 50 c + 31
// page) mod 256; its values as the reading gives them (H x W x 3, column order).
Page RgbPage(unsigned width, unsigned height, unsigned page) {
    Page p;
    p.tags = Image8(width, height, 3, 2);
    p.tags.push_back({278, 4, {height}});
    Bytes strip(std::size_t(width) * height * 3);
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            for (unsigned c = 0; c < 3; ++c)
                strip[(std::size_t(y) * width + x) * 3 + c] = BYTE(x + 7 * y + 50 * c + 31 * page);
    p.pieces = {strip};
    return p;
}
std::vector<double> RgbValues(unsigned width, unsigned height, unsigned page) {
    std::vector<double> v(std::size_t(width) * height * 3);
    for (unsigned c = 0; c < 3; ++c)
        for (unsigned x = 0; x < width; ++x)
            for (unsigned y = 0; y < height; ++y)
                v[(std::size_t(c) * width + x) * height + y] = double(BYTE(x + 7 * y + 50 * c + 31 * page));
    return v;
}

// Long page lists of large pages, on both roads: 60 pages of three sizes (2.4 MB, 1 MB and
// 0.2 MB, one of an odd width) in an order that mixes them, each cell with its own page's
// values, after a short list whose block the worker keeps (the long list's first pages fit
// in it, the third does not), and after the long one again: the worker's raw block grows
// many times within a call and out of the block a call before left, and every page keeps
// its bytes.
TEST_F(ImReadPagesTest, LongListsOfLargePagesEachReadWithItsOwnValues) {
    const unsigned sizes[3][2] = {{1024, 768}, {700, 500}, {333, 211}};
    std::vector<Page> pages;
    std::vector<std::vector<double>> values;
    for (unsigned k = 0; k < 3; ++k) {
        pages.push_back(RgbPage(sizes[k][0], sizes[k][1], k));
        values.push_back(RgbValues(sizes[k][0], sizes[k][1], k));
    }
    const std::string path = Write("large.tif", Tiff(pages));
    std::vector<double> list;
    for (int i = 0; i < 60; ++i) list.push_back(double(1 + (i * 7 / 3 + i / 11 + 2) % 3));
    for (bool wic : {false, true}) {
        // Each road from a worker that has given back the large block of the calls before
        // (once idle for half a second).
        usleep(700 * 1000);
        for (const std::vector<double>& asked : {std::vector<double>{3, 2}, list, list}) {
            zoraru::Result r = Read(path, asked, wic);
            ASSERT_TRUE(r.ok()) << r.error << (wic ? " (WIC)" : "");
            for (std::size_t i = 0; i < asked.size(); ++i) {
                const int page = int(asked[i]) - 1;
                const mxArray* cell = zoraru::Cell(r.outputs[0].get(), int(i));
                ASSERT_NE(cell, nullptr);
                EXPECT_EQ(DimsOfArray(cell), (std::vector<unsigned>{sizes[page][1], sizes[page][0], 3}));
                EXPECT_TRUE(ValuesOf<uint8_t>(cell) == values[std::size_t(page)])
                    << "cell " << i << " (page " << page + 1 << ") of " << asked.size() << (wic ? " (WIC)" : "");
            }
        }
    }
}

// A page list whose pixels no reading worker could hold (it holds them all at once, to hand
// them over) is refused before any page is decoded, with the text of a file that cannot be
// read on each road: past the address space a worker may ever have (half the machine's
// memory and 8 GB), and, in a child, past the address-space limit it runs under (the
// worker's too), 2.5 GB above what it holds: a list of 1.25 times that many bytes of pages.
TEST_F(ImReadPagesTest, AListWhosePixelsNoWorkerCanHoldIsRefusedBeforeItIsRead) {
    const std::string path = Write("page.tif", Tiff({RgbPage(1024, 1024, 0)}));
    const double pageBytes = 3.0 * 1024 * 1024;
    struct sysinfo si;
    ASSERT_EQ(sysinfo(&si), 0);
    const double most = double(si.totalram) * si.mem_unit / 2 + 8.0 * 1073741824;
    const std::vector<double> vast(std::size_t(most / pageBytes) + 2, 1.0);
    EXPECT_EQ(Read(path, vast, false).error, Msg("Error opening file"));
    EXPECT_EQ(Read(path, vast, true).error, Msg("WIC: Failed create decoder"));
#if !defined(__SANITIZE_ADDRESS__)
    // (The sanitizers reserve far more address space than any such limit.)
    const int code = ImageRunInChild([&] {
        rlimit limit;
        limit.rlim_cur = limit.rlim_max = rlim_t(StatusKb("VmSize:")) * 1024 + (rlim_t(5) << 29);
        if (setrlimit(RLIMIT_AS, &limit) != 0) return 10;
        const std::vector<double> list(std::size_t(1.25 * double(limit.rlim_max) / pageBytes) + 1, 1.0);
        if (Read(path, list, false).error != Msg("Error opening file")) return 11;
        if (Read(path, list, true).error != Msg("WIC: Failed create decoder")) return 12;
        return 0;
    });
    EXPECT_EQ(code, 0);
#endif
}

// On the imaging component's road a page list reads the pages asked for, as the other road
// does (one page plain, several in 1 x n cells, maps empty): pages 2 and 3, [1 3], [3 1] and
// [2 2] of a TIFF built byte by byte of pages of three sizes, each page's grey values thrice
// and none the first's but page 1's; the last page of a long chain and a list of it many
// times over, and a GIF's frames, each with its own values. A page past the last is refused
// as on the other road, and so is page 0; no page list, or [1], reads the first page.
TEST_F(ImReadPagesTest, TheComponentsRoadReadsEachPageAsked) {
    const unsigned sizes[3][2] = {{4, 3}, {5, 2}, {3, 6}};
    const std::string path =
        Write("three-wic.tif", Tiff({GreyStrips(4, 3, 2), GreyStrips(5, 2, 1), GreyStrips(3, 6, 4)}));
    const auto thrice = [](const std::vector<double>& v) {
        std::vector<double> planes;
        for (int c = 0; c < 3; ++c) planes.insert(planes.end(), v.begin(), v.end());
        return planes;
    };
    const auto expectPage = [&](const mxArray* a, double page, const std::string& what) {
        const unsigned w = sizes[int(page) - 1][0], h = sizes[int(page) - 1][1];
        EXPECT_EQ(DimsOfArray(a), (std::vector<unsigned>{h, w, 3})) << what;
        EXPECT_EQ(ValuesOf<uint8_t>(a), thrice(GreyValues(w, h))) << what;
    };
    for (const std::vector<double>& list : {std::vector<double>{}, {1}, {2}, {3}, {2.7}, {1, 3}, {3, 1}, {2, 2}}) {
        std::string what = "pages";
        for (double p : list) what += " " + std::to_string(p);
        zoraru::Result r = Read(path, list, true);
        ASSERT_TRUE(r.ok()) << what << ": " << r.error;
        if (list.size() <= 1) {
            expectPage(r.outputs[0].get(), list.empty() ? 1 : list[0], what);
            EXPECT_EQ(DimsOfArray(r.outputs[1].get()), (std::vector<unsigned>{0, 0})) << what;
            continue;
        }
        ASSERT_EQ(DimsOfArray(r.outputs[0].get()), (std::vector<unsigned>{1, unsigned(list.size())})) << what;
        ASSERT_EQ(DimsOfArray(r.outputs[1].get()), (std::vector<unsigned>{1, unsigned(list.size())})) << what;
        for (std::size_t i = 0; i < list.size(); ++i) {
            expectPage(zoraru::Cell(r.outputs[0].get(), int(i)), list[i], what);
            EXPECT_EQ(DimsOfArray(zoraru::Cell(r.outputs[1].get(), int(i))), (std::vector<unsigned>{0, 0})) << what;
        }
    }
    EXPECT_EQ(Read(path, {4}, true).error, Msg("Page number exceeds image available pages"));
    EXPECT_EQ(Read(path, {1, 4}, true).error, Msg("Page number exceeds image available pages"));
    EXPECT_EQ(Read(path, {0}, true).error, Msg("Page numbers must be at least 1"));

    const int n = 20000;
    std::vector<Page> chain;
    for (int k = 0; k < n; ++k) {
        Page p;
        p.tags = Image8(1, 1);
        p.pieces = {Bytes{BYTE(k % 251)}};
        chain.push_back(p);
    }
    const std::string many = Write("many-wic.tif", Tiff(chain));
    std::vector<double> list(16, double(n));
    list[3] = 2;
    zoraru::Result r = Read(many, list, true);
    ASSERT_TRUE(r.ok()) << r.error;
    for (int i = 0; i < 16; ++i) {
        const double v = i == 3 ? 1 : double((n - 1) % 251);
        EXPECT_EQ(ValuesOf<uint8_t>(zoraru::Cell(r.outputs[0].get(), i)), (std::vector<double>{v, v, v})) << i;
    }
    EXPECT_EQ(Read(many, {double(n + 1)}, true).error, Msg("Page number exceeds image available pages"));
    // 500 one-pixel images of index k mod 4 (codes clear, k mod 4, end in 3 bits) under a
    // table whose entry j is (10 j, 20 j, 30 j).
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x87, 0, 0};
    for (int k = 0; k < 256; ++k) gif.insert(gif.end(), {BYTE(10 * k), BYTE(20 * k), BYTE(30 * k)});
    const int frames = 500;
    for (int k = 0; k < frames; ++k) {
        const unsigned codes = 4u | unsigned(k % 4) << 3 | 5u << 6;
        gif.insert(gif.end(), {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, BYTE(codes), BYTE(codes >> 8), 0});
    }
    gif.push_back(0x3B);
    const std::string gifPath = Write("many-wic.gif", gif);
    for (const std::vector<double>& frameList : {std::vector<double>{3}, {double(frames), 2, 7}}) {
        zoraru::Result g = Read(gifPath, frameList, true);
        ASSERT_TRUE(g.ok()) << g.error;
        for (std::size_t i = 0; i < frameList.size(); ++i) {
            const double j = double((int(frameList[i]) - 1) % 4);
            const mxArray* a = frameList.size() == 1 ? g.outputs[0].get() : zoraru::Cell(g.outputs[0].get(), int(i));
            EXPECT_EQ(ValuesOf<uint8_t>(a), (std::vector<double>{10 * j, 20 * j, 30 * j})) << frameList[i];
        }
    }
    EXPECT_EQ(Read(gifPath, {double(frames + 1)}, true).error, Msg("Page number exceeds image available pages"));
    // Page numbers beyond any count a file can hold, on both roads.
    for (const double huge : {2147483648.0, 1e10, std::numeric_limits<double>::infinity()})
        for (const bool wic : {false, true}) {
            EXPECT_EQ(Read(gifPath, {huge}, wic).error, Msg("Page number exceeds image available pages"))
                << huge << (wic ? ", WIC" : "");
            EXPECT_EQ(Read(gifPath, {1, huge}, wic).error, Msg("Page number exceeds image available pages"))
                << huge << (wic ? ", WIC" : "");
        }
}

// JPEG in TIFF: each strip's or tile's own frame decides its bound. An arithmetic-coded
// constant grey of 4096 x 4096 in a strip of 128 bytes reads (every pixel 77); the Huffman
// strip of a constant grey reads, and the same strip declared one block past what its bits
// can code is refused.
TEST_F(ImReadPagesTest, JpegStripsAreBoundedByTheirOwnFrames) {
    Page arithmetic;
    arithmetic.tags = Image8(4096, 4096, 1, 1, 7);
    arithmetic.tags.push_back({278, 4, {4096}});
    arithmetic.pieces = {kArithmeticGrey};
    const std::string big = Write("arith.tif", Tiff({arithmetic}));
    for (bool wic : {false, true}) {
        zoraru::Result r = Read(big, {}, wic);
        ASSERT_TRUE(r.ok()) << wic << ": " << r.error;
        const std::vector<uint8_t> v = zoraru::Real<uint8_t>(r.outputs[0].get());
        EXPECT_EQ(v.size(), std::size_t(4096) * 4096 * (wic ? 3 : 1));
        EXPECT_EQ(std::count(v.begin(), v.end(), 77), std::ptrdiff_t(v.size())) << wic;
    }
    // 2048 x 2048 YCbCr 4:2:0 in four 1024 x 1024 tiles of 214 bytes each.
    Page tiles;
    tiles.tags = Image8(2048, 2048, 3, 6, 7);
    tiles.tags.push_back({322, 3, {1024}});
    tiles.tags.push_back({323, 3, {1024}});
    tiles.tags.push_back({530, 3, {2, 2}});
    tiles.tiled = true;
    tiles.pieces = std::vector<Bytes>(4, kArithmeticColour);
    const std::string colour = Write("arith-tiles.tif", Tiff({tiles}));
    for (bool wic : {false, true}) {
        zoraru::Result r = Read(colour, {}, wic);
        ASSERT_TRUE(r.ok()) << wic << ": " << r.error;
        const std::vector<uint8_t> v = zoraru::Real<uint8_t>(r.outputs[0].get());
        ASSERT_EQ(v.size(), std::size_t(2048) * 2048 * 3);
        const std::size_t plane = std::size_t(2048) * 2048;
        for (int c = 0; c < 3; ++c) {
            // A constant plane, within the colour conversion's rounding of the colour coded.
            const auto first = v.begin() + std::ptrdiff_t(c * plane);
            const auto range = std::minmax_element(first, first + std::ptrdiff_t(plane));
            EXPECT_EQ(*range.first, *range.second) << wic << " " << c;
            EXPECT_NEAR(*range.first, (std::vector<int>{90, 140, 200}[std::size_t(c)]), 3) << wic << " " << c;
        }
    }
    // Huffman: a constant 64 x 64 grey saved by FreeImage, as one strip.
    FIBITMAP* grey = MakeBitmap(FIT_BITMAP, 8, 64, 64, [](BYTE* line, int) { std::memset(line, 120, 64); });
    const std::string jpg = dir.File("g.jpg");
    ASSERT_TRUE(FreeImage_Save(FIF_JPEG, grey, jpg.c_str(), JPEG_QUALITYGOOD));
    FreeImage_Unload(grey);
    const Bytes strip = FileBytes(jpg);
    Page huffman;
    huffman.tags = Image8(64, 64, 1, 1, 7);
    huffman.tags.push_back({278, 4, {64}});
    huffman.pieces = {strip};
    ReadsAs("huffman.tif", Tiff({huffman}), std::vector<double>(64 * 64, 120));
    // Declared (the page and its frame) as tall as one block row past the strip's bits.
    std::size_t sof, data;
    JpegLayout(strip, sof, data);
    const double bits = 8.0 * double(strip.size() - data);
    unsigned height = 8;
    while (JpegBlocks(64, height, {{1, 1}}) <= bits) height += 8;
    Bytes taller = strip;
    Put16(taller, sof + 5, height, true);
    huffman.pieces = {taller};
    for (Tag& t : huffman.tags)
        if (t.tag == 257 || t.tag == 278) t.values = {height};
    Refused("huffman-taller.tif", Tiff({huffman}), kTruncated);
}

// Stored YCbCr, 2 x 2 and 2 x 1 sampled, in strips and in 64 x 64 tiles: each piece holds
// its units of sh x sv luminance samples and one of each chroma, as libtiff sizes it. A
// constant luminance of 100 on neutral chroma reads as grey 100; a piece one unit short is
// refused.
TEST_F(ImReadPagesTest, StoredYCbCrPiecesAreSizedByTheirSamplingUnits) {
    for (unsigned sv : {2u, 1u}) {
        const unsigned sh = 2, units = (64 / sh) * (64 / sv);
        Bytes unit(sh * sv, 100);
        unit.insert(unit.end(), {128, 128});
        Bytes piece;
        for (unsigned u = 0; u < units; ++u) piece.insert(piece.end(), unit.begin(), unit.end());
        for (bool tiled : {false, true}) {
            Page p;
            p.tags = Image8(64, 64, 3, 6);
            p.tags.push_back({530, 3, {sh, sv}});
            if (tiled) {
                p.tags.push_back({322, 3, {64}});
                p.tags.push_back({323, 3, {64}});
            } else {
                p.tags.push_back({278, 4, {32}});  // two strips (libtiff estimates a single one's count)
            }
            p.tiled = tiled;
            const Bytes half(piece.begin(), piece.begin() + std::ptrdiff_t(piece.size() / 2));
            p.pieces = tiled ? std::vector<Bytes>{piece} : std::vector<Bytes>{half, half};
            const std::string name = std::string(tiled ? "tiles" : "strip") + std::to_string(sv);
            const std::string path = Write(name + ".tif", Tiff({p}));
            for (bool wic : {false, true}) {
                zoraru::Result r = Read(path, {}, wic);
                ASSERT_TRUE(r.ok()) << name << " " << wic << ": " << r.error;
                const std::vector<uint8_t> v = zoraru::Real<uint8_t>(r.outputs[0].get());
                EXPECT_EQ(v.size(), 64u * 64 * 3) << name;
                EXPECT_EQ(std::count(v.begin(), v.end(), 100), std::ptrdiff_t(v.size())) << name << " " << wic;
            }
            p.pieces.back().resize(p.pieces.back().size() - unit.size());
            Refused(name + "-short.tif", Tiff({p}), kTruncated);
        }
    }
}

// A strip byte count of 0 is taken as none (libtiff estimates the strip from the rows, or
// from the file for a coded one): the page reads as it does without the tag, or with the
// tag but no values. Several
// strips without counts libtiff refuses.
TEST_F(ImReadPagesTest, StripByteCountsOfZeroAreNone) {
    Page zero = GreyStrips(5, 3, 3), none = zero;
    zero.counts = {0};
    none.noCounts = true;
    ReadsAs("zero.tif", Tiff({zero}), GreyValues(5, 3));
    ReadsAs("none.tif", Tiff({none}), GreyValues(5, 3));
    Page empty = none;  // the tag given without values: libtiff pads it with a 0
    empty.tags.push_back({279, 4, {}});
    ReadsAs("empty.tif", Tiff({empty}), GreyValues(5, 3));
    // PackBits, 130 columns of 7 in two runs a row: 4 rows from 16 bytes.
    Page coded;
    coded.tags = Image8(130, 4, 1, 1, 32773);
    coded.tags.push_back({278, 4, {4}});
    coded.pieces = {Repeat({0x81, 7, 0xFF, 7}, 4)};
    coded.counts = {0};
    ReadsAs("zero-packbits.tif", Tiff({coded}), std::vector<double>(130 * 4, 7));
    Page strips = GreyStrips(5, 4, 1);
    strips.noCounts = true;
    Refused("nocounts.tif", Tiff({strips}), kCorrupt);
}

// Each coding's bound from both sides: data that decode to exactly what the bound allows
// read; the same data under an image one step larger are refused as truncated. PackBits
// (TIFF) 128 bytes from 2; Sun raster run length 256 from 3; PSD's PackBits rows.
TEST_F(ImReadPagesTest, RunLengthBoundsFromBothSides) {
    // TIFF PackBits: rows of 128 from one run each (0x81 v: 128 copies of v).
    for (unsigned rows : {4u, 5u}) {
        Page p;
        p.tags = Image8(128, rows, 1, 1, 32773);
        p.tags.push_back({278, 4, {rows}});
        p.pieces = {Repeat({0x81, 33}, 4)};
        if (rows == 4)
            ReadsAs("packbits.tif", Tiff({p}), std::vector<double>(128 * 4, 33));
        else
            Refused("packbits-past.tif", Tiff({p}), kTruncated);
    }
    // Sun raster, 8-bit grey 256 wide: one run a row (0x80 0xFF v: 256 copies of v).
    for (unsigned rows : {3u, 4u}) {
        Bytes h(32, 0);
        Put32(h, 0, 0x59A66A95, true);
        Put32(h, 4, 256, true);
        Put32(h, 8, rows, true);
        Put32(h, 12, 8, true);
        Put32(h, 16, 9, true);
        Put32(h, 20, 2, true);
        const Bytes ras = Concat({h, Repeat({0x80, 0xFF, 44}, 3)});
        if (rows == 3)
            ReadsAs("rle.ras", ras, std::vector<double>(256 * 3, 44), false);
        else
            Refused("rle-past.ras", ras, kTruncated, false);
    }
    // PSD, 8-bit RGB one row: each channel's row one run (0x81 v), 128 wide, then 129.
    for (unsigned width : {128u, 129u}) {
        Bytes h(26 + 12 + 2, 0);
        std::memcpy(h.data(), "8BPS", 4);
        Put16(h, 4, 1, true);
        Put16(h, 12, 3, true);
        Put32(h, 14, 1, true);
        Put32(h, 18, width, true);
        Put16(h, 22, 8, true);
        Put16(h, 24, 3, true);
        Put16(h, 38, 1, true);
        const Bytes psd = Concat({h, {0, 2, 0, 2, 0, 2, 0x81, 50, 0x81, 50, 0x81, 50}});
        if (width == 128)
            ReadsAs("rows.psd", psd, std::vector<double>(128 * 3, 50), false);
        else
            Refused("rows-past.psd", psd, kTruncated, false);
    }
}

// LZW and Huffman JPEG, whose bounds no valid file meets exactly: their best case (a
// constant image, saved by FreeImage) reads, and the same data declared just past the
// bound (by a row of the image, by a row of JPEG blocks) are refused. JPEG: baseline and
// progressive, grey and each chroma sampling.
TEST_F(ImReadPagesTest, LzwAndHuffmanJpegBoundsFromBothSides) {
    // An LZW TIFF of constant grey, one strip: 4096 bytes a code of at least 9 bits.
    // 8 rows of 1024: one strip of FreeImage's.
    FIBITMAP* flat = MakeBitmap(FIT_BITMAP, 8, 1024, 8, [](BYTE* line, int) { std::memset(line, 5, 1024); });
    const std::string lzw = dir.File("l.tif");
    ASSERT_TRUE(FreeImage_Save(FIF_TIFF, flat, lzw.c_str(), TIFF_LZW));
    FreeImage_Unload(flat);
    const Bytes l = FileBytes(lzw);
    zoraru::Result r = Read(lzw, {}, false);
    ASSERT_TRUE(r.ok()) << r.error;
    // Rebuilt as one strip of the data FreeImage wrote, then taller by the rows that pass
    // the bound by a byte.
    {
        std::size_t ifd = l[4] | l[5] << 8 | l[6] << 16 | std::size_t(l[7]) << 24;
        const unsigned n = Get16(l, ifd, false);
        std::uint32_t offset = 0, count = 0, strips = 0;
        for (unsigned k = 0; k < n; ++k) {
            const std::size_t e = ifd + 2 + 12 * k;
            const unsigned tag = Get16(l, e, false);
            const std::uint32_t v = l[e + 8] | l[e + 9] << 8 | l[e + 10] << 16 | std::uint32_t(l[e + 11]) << 24;
            const std::uint32_t c = l[e + 4] | l[e + 5] << 8 | l[e + 6] << 16 | std::uint32_t(l[e + 7]) << 24;
            if (tag == 273) offset = v, strips = c;
            if (tag == 279) count = v;
        }
        ASSERT_EQ(strips, 1u) << "FreeImage wrote several strips";
        const Bytes data(l.begin() + offset, l.begin() + offset + count);
        const double most = 4096 * std::floor(double(count) * 8 / 9);
        const unsigned past = unsigned(std::floor(most / 1024)) + 1;
        Page p;
        p.tags = Image8(1024, past, 1, 1, 5);
        p.tags.push_back({278, 4, {past}});
        p.pieces = {data};
        Refused("lzw-past.tif", Tiff({p}), kTruncated);
    }
    // JPEG.
    const struct {
        const char* name;
        int bpp, flags;
        std::vector<std::pair<int, int>> sampling;
    } jpegs[] = {
        {"grey", 8, JPEG_QUALITYGOOD, {{1, 1}}},
        {"444", 24, JPEG_QUALITYGOOD | JPEG_SUBSAMPLING_444, {{1, 1}, {1, 1}, {1, 1}}},
        {"422", 24, JPEG_QUALITYGOOD | JPEG_SUBSAMPLING_422, {{2, 1}, {1, 1}, {1, 1}}},
        {"420", 24, JPEG_QUALITYGOOD | JPEG_SUBSAMPLING_420, {{2, 2}, {1, 1}, {1, 1}}},
        {"411", 24, JPEG_QUALITYGOOD | JPEG_SUBSAMPLING_411, {{4, 1}, {1, 1}, {1, 1}}},
        {"progressive-grey", 8, JPEG_QUALITYGOOD | JPEG_PROGRESSIVE, {{1, 1}}},
        {"progressive-420", 24, JPEG_QUALITYGOOD | JPEG_PROGRESSIVE | JPEG_SUBSAMPLING_420, {{2, 2}, {1, 1}, {1, 1}}},
    };
    for (const auto& c : jpegs) {
        FIBITMAP* b = MakeBitmap(FIT_BITMAP, c.bpp, 256, 256, [&](BYTE* line, int) {
            std::memset(line, 90, std::size_t(256 * c.bpp / 8));
        });
        const std::string path = dir.File(std::string(c.name) + ".jpg");
        ASSERT_TRUE(FreeImage_Save(FIF_JPEG, b, path.c_str(), c.flags)) << c.name;
        FreeImage_Unload(b);
        Bytes j = FileBytes(path);
        std::size_t sof, data;
        JpegLayout(j, sof, data);
        ASSERT_GT(data, 0u) << c.name;
        for (std::size_t k = 0; k < c.sampling.size(); ++k)
            ASSERT_EQ(j[sof + 11 + 3 * k], (c.sampling[k].first << 4) | c.sampling[k].second) << c.name;
        zoraru::Result read = Read(path, {}, false);
        ASSERT_TRUE(read.ok()) << c.name << ": " << read.error;
        const std::vector<uint8_t> v = zoraru::Real<uint8_t>(read.outputs[0].get());
        EXPECT_EQ(std::count(v.begin(), v.end(), 90), std::ptrdiff_t(v.size())) << c.name;
        // Taller, 16 rows (a block row of every sampling) at a time, until the blocks pass
        // the data's bits.
        const double bits = 8.0 * double(j.size() - data);
        unsigned height = 256;
        while (JpegBlocks(256, height, c.sampling) <= bits) height += 16;
        Put16(j, sof + 5, height, true);
        Refused(std::string(c.name) + "-taller.jpg", j, kTruncated);
    }
}

}  // namespace imreadpages
