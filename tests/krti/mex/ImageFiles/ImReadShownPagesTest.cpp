// Valid files that FreeImage misreads as they are laid out, read with their writers' pixels:
// interlaced GIFs as pamtogif writes them (FreeImage alone leaves every row but the first of
// 2 to 4 rows at index 0), and 32-bit Sun rasters of odd width as ImageMagick writes them
// (FreeImage alone reads a fill byte after each row, and the guard refused them as cut). The
// files FreeImage reads right keep their outcome, cut ones stay refused.
#include <unistd.h>

#include <cstdlib>

#include "ImageFiles/ImageFileTestSupport.h"
#include "ImageFiles/WriterFixtures.h"

namespace imreadshown {

using namespace writerfixtures;

// A table of 256 distinct colours: entry k is (k, 255 - k, 7 k mod 256).
Bytes Table() {
    Bytes t;
    for (int k = 0; k < 256; ++k) t.insert(t.end(), {BYTE(k), BYTE(255 - k), BYTE(7 * k)});
    return t;
}

// Indices of a width x height picture, rows from the top, no two rows alike.
Bytes Indices(int width, int height, int seed = 0) {
    Bytes v;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) v.push_back(BYTE(37 * y + 11 * x + 5 + seed));
    return v;
}

class ImReadShownPagesTest : public ImageFileReadTest {
protected:
    // A page list's cells hold arrays of their own: the host's count is checked when the
    // test ends.
    zoraru::Result ReadPages(const std::string& path, const std::vector<double>& pages) {
        const std::vector<zoraru::Array> in = Arrays(Text("Image"), Text(path), Row(pages));
        return zoraru::Call("ImReadMex", 2, {in[0].get(), in[1].get(), in[2].get()});
    }
    // The image and colour map of one GIF page: its indices, and the table as doubles.
    void ExpectIndexed(const mxArray* image, const mxArray* map, int width, int height, const Bytes& indices,
                       const std::string& what) {
        EXPECT_EQ(DimsOfArray(image), (std::vector<unsigned>{unsigned(height), unsigned(width)})) << what;
        EXPECT_EQ(ValuesOf<uint8_t>(image), ColumnOrder(indices, width, height, 1)) << what;
        EXPECT_EQ(ValuesOf<double>(map), ColumnOrder(Table(), 3, 256, 1)) << what;
    }
};

// Interlaced GIFs of 1 to 9 rows and widths 1, 2, 7, 13 and 64 read exactly on every road:
// by the file name, under the format name "gif", through the multi-page handle (pages
// [1 1]) with their indices and table, and through the imaging component with the table's
// colours; the same pictures stored without interlace read the same.
TEST_F(ImReadShownPagesTest, InterlacedGifsOfEveryHeightReadWithTheirIndicesAndTable) {
    const Bytes table = Table();
    for (bool interlace : {true, false})
        for (int height = 1; height <= 9; ++height)
            for (int width : {1, 2, 7, 13, 64}) {
                const std::string what = std::to_string(width) + " x " + std::to_string(height) +
                                         (interlace ? ", interlaced" : "");
                const Bytes indices = Indices(width, height);
                const std::string path =
                    Write("picture.gif", PamtogifGif({{width, height, indices, interlace}}, table));
                for (const char* format : {static_cast<const char*>(nullptr), "gif"}) {
                    const zoraru::Result r = Read(path, format);
                    ASSERT_TRUE(r.ok()) << what << ": " << r.error;
                    ExpectIndexed(r.outputs[0].get(), r.outputs[1].get(), width, height, indices,
                                  what + (format ? ", \"gif\"" : ""));
                }
                const zoraru::Result twice = ReadPages(path, {1, 1});
                ASSERT_TRUE(twice.ok()) << what << ": " << twice.error;
                for (int k = 0; k < 2; ++k)
                    ExpectIndexed(zoraru::Cell(twice.outputs[0].get(), k), zoraru::Cell(twice.outputs[1].get(), k),
                                  width, height, indices, what + ", pages [1 1]");
                const zoraru::Result wic = Read(path, nullptr, true);
                ASSERT_TRUE(wic.ok()) << what << ": " << wic.error;
                Bytes rgb;
                for (unsigned char i : indices) rgb.insert(rgb.end(), table.begin() + 3 * i, table.begin() + 3 * i + 3);
                EXPECT_EQ(DimsOfArray(wic.outputs[0].get()), (std::vector<unsigned>{unsigned(height), unsigned(width), 3}))
                    << what;
                EXPECT_EQ(ValuesOf<uint8_t>(wic.outputs[0].get()), ColumnOrder(rgb, width, height, 3)) << what << ", WIC";
            }
}

// The same on the files netpbm's pamtogif writes itself (-interlace, the 256 colours of a map
// file, which it sorts into a table of its own), when it is installed: each road gives the
// picture's colours, through the colour map by the file name and under "gif", as RGB through
// the imaging component.
TEST_F(ImReadShownPagesTest, InterlacedGifsPamtogifWritesReadWithTheirColours) {
    const char* const pamtogif = "/usr/bin/pamtogif";
    if (access(pamtogif, X_OK) != 0) GTEST_SKIP() << "netpbm's pamtogif is not installed";
    const Bytes table = Table();
    Bytes map = {'P', '6', '\n', '2', '5', '6', ' ', '1', '\n', '2', '5', '5', '\n'};
    map.insert(map.end(), table.begin(), table.end());
    const std::string mapFile = Write("map.ppm", map);
    for (int height = 2; height <= 9; ++height)
        for (int width : {1, 2, 7, 13, 64}) {
            const std::string what = std::to_string(width) + " x " + std::to_string(height);
            Bytes ppm;
            const std::string head = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
            ppm.insert(ppm.end(), head.begin(), head.end());
            Bytes rgb;
            for (unsigned char i : Indices(width, height)) rgb.insert(rgb.end(), table.begin() + 3 * i, table.begin() + 3 * i + 3);
            ppm.insert(ppm.end(), rgb.begin(), rgb.end());
            const std::string in = Write("picture.ppm", ppm), out = dir.File("picture.gif");
            const std::string command =
                std::string(pamtogif) + " -interlace -mapfile=" + mapFile + " " + in + " > " + out + " 2>/dev/null";
            ASSERT_EQ(std::system(command.c_str()), 0) << what;
            const std::vector<double> expected = ColumnOrder(rgb, width, height, 3);
            for (const char* format : {static_cast<const char*>(nullptr), "gif"}) {
                const zoraru::Result r = Read(out, format);
                ASSERT_TRUE(r.ok()) << what << ": " << r.error;
                const std::vector<double> index = ValuesOf<uint8_t>(r.outputs[0].get());
                const std::vector<double> colours = ValuesOf<double>(r.outputs[1].get());
                ASSERT_EQ(index.size(), std::size_t(width) * height) << what;
                ASSERT_EQ(colours.size(), 256u * 3) << what;
                std::vector<double> got(expected.size());
                for (std::size_t e = 0; e < index.size(); ++e)
                    for (std::size_t c = 0; c < 3; ++c) got[c * index.size() + e] = colours[c * 256 + std::size_t(index[e])];
                EXPECT_EQ(got, expected) << what << (format ? ", \"gif\"" : "");
            }
            const zoraru::Result wic = Read(out, nullptr, true);
            ASSERT_TRUE(wic.ok()) << what << ": " << wic.error;
            EXPECT_EQ(ValuesOf<uint8_t>(wic.outputs[0].get()), expected) << what << ", WIC";
        }
}

// Two interlaced images of 3 and 2 rows in one file: page 2 alone and pages [1 2] each with
// its own indices.
TEST_F(ImReadShownPagesTest, InterlacedPagesOfOneGifEachReadWithItsOwnRows) {
    const Bytes first = Indices(5, 3), second = Indices(4, 2, 100);
    const std::string path = Write("pages.gif", PamtogifGif({{5, 3, first, true}, {4, 2, second, true}}, Table()));
    const zoraru::Result two = ReadPages(path, {2});
    ASSERT_TRUE(two.ok()) << two.error;
    ExpectIndexed(two.outputs[0].get(), two.outputs[1].get(), 4, 2, second, "page 2");
    const zoraru::Result both = ReadPages(path, {1, 2});
    ASSERT_TRUE(both.ok()) << both.error;
    ExpectIndexed(zoraru::Cell(both.outputs[0].get(), 0), zoraru::Cell(both.outputs[1].get(), 0), 5, 3, first, "[1 2] 1");
    ExpectIndexed(zoraru::Cell(both.outputs[0].get(), 1), zoraru::Cell(both.outputs[1].get(), 1), 4, 2, second, "[1 2] 2");
}

// Interlaced GIFs whose codes stop after the first stored row, or whose data are cut by a
// byte or at half their length, are refused as truncated on every road.
TEST_F(ImReadShownPagesTest, CutInterlacedGifsAreRefused) {
    for (const auto& [width, height] : {std::pair{1, 2}, std::pair{7, 3}, std::pair{13, 4}, std::pair{64, 9}}) {
        const Bytes indices = Indices(width, height);
        const Bytes whole = PamtogifGif({{width, height, indices, true}}, Table());
        GifImage firstRow{width, height, indices, true};
        firstRow.coded = std::size_t(width);
        // The last data byte, the terminator and the trailer gone: the last sub-block comes
        // short. The data start after the screen, its table, the descriptor and the code
        // size.
        const std::size_t data = 13 + 768 + 10 + 1;
        const std::vector<std::pair<const char*, Bytes>> cut = {
            {"codes of the first row", PamtogifGif({firstRow}, Table())},
            {"a byte short", Bytes(whole.begin(), whole.end() - 3)},
            {"half the data", Bytes(whole.begin(), whole.begin() + std::ptrdiff_t((data + whole.size()) / 2))}};
        for (const auto& [how, bytes] : cut) {
            const std::string path = Write("cut.gif", bytes);
            const std::string what = std::to_string(width) + " x " + std::to_string(height) + ", " + how;
            EXPECT_EQ(Read(path).error, Msg(kTruncated)) << what;
            EXPECT_EQ(Read(path, "gif").error, Msg(kTruncated)) << what;
            EXPECT_EQ(Read(path, nullptr, true).error, Msg(kTruncated)) << what << ", WIC";
        }
    }
}

// The pixels of a width x height RGBA picture, rows from the top: runs of equal bytes (a
// pixel of 0x80s every fifth, then the last two rows alike in one value, runs crossing from
// row to row), the rest distinct.
Bytes Rgba(int width, int height) {
    Bytes v;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (y >= height - 2 && height > 2)
                v.insert(v.end(), {9, 9, 9, 9});
            else if (x % 5 == 2)
                v.insert(v.end(), {0x80, 0x80, 0x80, 0x80});
            else
                v.insert(v.end(), {BYTE(29 * x + 71 * y + 3), BYTE(13 * x + 17 * y + 100), BYTE(7 * x + 5 * y + 60),
                                   BYTE(x % 3 != 0 ? 255 : 41 * x + y)});
        }
    return v;
}

// 32-bit Sun rasters laid out as ImageMagick writes them, rows of 4 x width bytes without
// fill (alpha first, then red, green, blue in type 3, blue, green, red in type 1), of
// widths 1, 7, 17 and 16385 (two shown rows a picture row) and the even 6, stored (types 1
// and 3) and run-length coded (type 2): each reads as the writer's pixels (red, green, blue,
// alpha; no colour map) by the file name, under "ras" and with "Exif" (no tags); the same
// pixels with the fill byte FreeImage reads after each odd-width row read as they always
// did. Cut by a byte or by a row, either layout is refused as truncated, and so are runs
// that decode a byte past the format's rows; a raster of 32771 (prime) x 2, whose rows
// cannot be shown within the rows FreeImage counts, stays refused.
TEST_F(ImReadShownPagesTest, SunRastersOf32BitsReadWithTheWritersPixels) {
    for (const auto& [width, height] : {std::pair{1, 4}, std::pair{7, 4}, std::pair{17, 3}, std::pair{6, 4},
                                        std::pair{16385, 2}})
        for (int type : {1, 3, 2}) {
            const std::string what = std::to_string(width) + " x " + std::to_string(height) + ", type " +
                                     std::to_string(type);
            const Bytes rgba = Rgba(width, height);
            const std::vector<double> expected = ColumnOrder(rgba, width, height, 4);
            const bool odd = width % 2 != 0;
            for (bool fill : {false, true}) {
                if (fill && !odd) continue;
                const Bytes rows = SunRows32(width, height, rgba, type, fill);
                const std::string path = Write("picture.ras", SunRaster32(width, height, type, rows));
                const std::string how = what + (fill ? ", fill bytes" : "");
                for (const char* format : {static_cast<const char*>(nullptr), "ras"}) {
                    const zoraru::Result r = Read(path, format);
                    ASSERT_TRUE(r.ok()) << how << ": " << r.error;
                    EXPECT_EQ(DimsOfArray(r.outputs[0].get()), (std::vector<unsigned>{unsigned(height), unsigned(width), 4}))
                        << how;
                    EXPECT_EQ(ValuesOf<uint8_t>(r.outputs[0].get()), expected) << how;
                    EXPECT_TRUE(ValuesOf<double>(r.outputs[1].get()).empty()) << how;
                }
                const zoraru::Result exif = Read(path, nullptr, false, "Exif");
                EXPECT_TRUE(exif.ok()) << how << ": " << exif.error;
                // Cut: a byte short of the data; a row short (stored: its bytes; runs: the
                // last row not coded); the fill layout cut by height bytes reads as the
                // format's only by accident (its one-row case), so heights here are 2 or more.
                const std::size_t row = 4 * std::size_t(width) + (fill && odd ? 1 : 0);
                Bytes shortRow(rows.begin(), rows.end() - std::ptrdiff_t(row));
                Bytes oneShort = SunRaster32(width, height, type, rows);
                oneShort.pop_back();
                for (const Bytes& cut : {oneShort, SunRaster32(width, height, type, shortRow)})
                    EXPECT_EQ(Read(Write("cut.ras", cut)).error, Msg(kTruncated)) << how << ", " << cut.size();
            }
            if (type == 2 && odd) {
                // One byte more at the end than the format's rows hold (a 0x80).
                Bytes coded = SunRunLength(SunRows32(width, height, rgba, type, false));
                coded.insert(coded.end(), {0x80, 0x00});
                EXPECT_EQ(Read(Write("over.ras", SunRaster32Data(width, height, 2, coded))).error, Msg(kTruncated))
                    << what;
            }
        }
    const Bytes rgba = Rgba(32771, 2);
    const std::string prime = Write("prime.ras", SunRaster32(32771, 2, 1, SunRows32(32771, 2, rgba, 1, false)));
    EXPECT_EQ(Read(prime).error, Msg(kTruncated));
}

}  // namespace imreadshown
