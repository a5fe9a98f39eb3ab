// Valid Sun raster, PCX and PSD files that FreeImage refuses or misreads as they are laid out,
// written byte by byte as their writers lay them out, read with their writers' pixels:
// 8-bit (and 1-bit) Sun rasters with a full colour map ("Invalid palette" from FreeImage
// alone), 1-bit Sun rasters without a map (FreeImage alone makes set bits white), PCX of one
// row or one column (a parsing error from FreeImage alone), 8-bit PCX of one plane stored
// without runs (FreeImage alone skips bytes after each line), indexed PSD (FreeImage alone
// warns that it has no palette). What stays refused keeps its text; cut files stay refused.
#include <cmath>
#include <tuple>
#include <type_traits>

#include "ImageFiles/ImageFileTestSupport.h"
#include "ImageFiles/WriterFixtures.h"

namespace imreadsunpcxpsd {

using namespace writerfixtures;

// n colours (red, green, blue an entry), no two alike: entry k is (k, 255 - k, 7 k + 3).
Bytes Colours(int n) {
    Bytes c;
    for (int k = 0; k < n; ++k) c.insert(c.end(), {BYTE(k), BYTE(255 - k), BYTE(7 * k + 3)});
    return c;
}
// The same colours as a Sun raster or PSD map lays them out: every red, every green, every blue.
Bytes Planar(const Bytes& colours) {
    const std::size_t n = colours.size() / 3;
    Bytes p(colours.size());
    for (std::size_t k = 0; k < n; ++k)
        for (std::size_t c = 0; c < 3; ++c) p[c * n + k] = colours[3 * k + c];
    return p;
}
// A colour map as ZORARU gets it: n x 3 doubles.
std::vector<double> MapOf(const Bytes& colours) { return ColumnOrder(colours, 3, int(colours.size() / 3), 1); }

// Indices of a width x height picture, rows from the top, no two rows alike.
Bytes Indices(int width, int height) {
    Bytes v;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) v.push_back(BYTE(37 * y + 11 * x + 5));
    return v;
}

// An output's elements as doubles: logical (T bool) or numeric of class T.
template <typename T>
std::vector<double> Samples(const mxArray* a) {
    if constexpr (std::is_same_v<T, bool>) {
        const std::vector<bool> v = zoraru::Logical(a);
        return std::vector<double>(v.begin(), v.end());
    } else {
        return ValuesOf<T>(a);
    }
}

class ImReadSunPcxPsdTest : public ImageFileReadTest {
protected:
    // The file read by its name and under `format` (the formats have no pages: the multi-page
    // handle does not open them) gives image values (of class T) and the colour map, and its
    // metadata ("Exif") read too; `what` names the case.
    template <typename T>
    void ExpectReads(const std::string& path, const char* format, const std::vector<unsigned>& dims,
                     const std::vector<double>& image, const std::vector<double>& map, const std::string& what) {
        for (const char* f : {static_cast<const char*>(nullptr), format}) {
            const zoraru::Result r = Read(path, f);
            const std::string how = what + (f != nullptr ? ", as \"" + std::string(f) + "\"" : "");
            ASSERT_TRUE(r.ok()) << how << ": " << r.error;
            EXPECT_EQ(DimsOfArray(r.outputs[0].get()), dims) << how;
            EXPECT_EQ(Samples<T>(r.outputs[0].get()), image) << how;
            EXPECT_EQ(ValuesOf<double>(r.outputs[1].get()), map) << how;
        }
        const zoraru::Result exif = Read(path, nullptr, false, "Exif");
        EXPECT_TRUE(exif.ok()) << what << ", Exif: " << exif.error;
    }
};

// --- Sun raster ---

// A Sun raster: the big-endian header (its data length that of the data), the map, the data.
Bytes SunRaster(int width, int height, int depth, int type, int mapType, const Bytes& map, const Bytes& data) {
    Bytes b;
    for (std::uint32_t v : {0x59A66A95u, std::uint32_t(width), std::uint32_t(height), std::uint32_t(depth),
                            std::uint32_t(data.size()), std::uint32_t(type), std::uint32_t(mapType),
                            std::uint32_t(map.size())})
        for (int k = 3; k >= 0; --k) b.push_back(static_cast<unsigned char>(v >> (8 * k)));
    b.insert(b.end(), map.begin(), map.end());
    b.insert(b.end(), data.begin(), data.end());
    return b;
}
// 8-bit rows of the indices (rows from the top), each padded to 16 bits.
Bytes SunRows8(const Bytes& indices, int width, int height) {
    Bytes rows;
    for (int y = 0; y < height; ++y) {
        rows.insert(rows.end(), indices.begin() + std::ptrdiff_t(y) * width, indices.begin() + std::ptrdiff_t(y + 1) * width);
        if (width % 2 != 0) rows.push_back(0);
    }
    return rows;
}
// 1-bit rows of the bits (rows from the top, 1 set), the first pixel the top bit, each row
// padded to 16 bits.
Bytes SunRows1(const std::vector<int>& bits, int width, int height) {
    const int bytes = (width + 15) / 16 * 2;
    Bytes rows(std::size_t(bytes) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (bits[std::size_t(y) * width + x]) rows[std::size_t(y) * bytes + x / 8] |= BYTE(0x80 >> (x % 8));
    return rows;
}

// 8-bit rasters with a map of all 256 entries (every reading of pnmtorast's output: FreeImage
// alone refuses them, "Invalid palette"), stored and run-length coded, of odd and even widths,
// read as their indices with the map's colours on every road; a map of 255 entries (which
// FreeImage alone reads) reads as before, its 256th entry FreeImage's (the grey ramp's). Cut within the map or the
// data: refused as truncated.
TEST_F(ImReadSunPcxPsdTest, SunRastersWithAFullColourMapReadThroughIt) {
    for (const auto& [width, height] : {std::pair{1, 1}, std::pair{7, 3}, std::pair{16, 5}})
        for (int type : {1, 2}) {
            const std::string what = std::to_string(width) + " x " + std::to_string(height) + ", type " +
                                     std::to_string(type);
            const Bytes indices = Indices(width, height), rows = SunRows8(indices, width, height);
            const Bytes data = type == 2 ? SunRunLength(rows) : rows;
            const Bytes full = SunRaster(width, height, 8, type, 1, Planar(Colours(256)), data);
            const std::vector<unsigned> dims = {unsigned(height), unsigned(width)};
            ExpectReads<uint8_t>(Write("full.ras", full), "ras", dims, ColumnOrder(indices, width, height, 1),
                                 MapOf(Colours(256)), what);
            Bytes fewer = Colours(255), rampLast = fewer;
            rampLast.insert(rampLast.end(), {255, 255, 255});
            ExpectReads<uint8_t>(Write("fewer.ras", SunRaster(width, height, 8, type, 1, Planar(fewer), data)), "ras",
                                 dims, ColumnOrder(indices, width, height, 1), MapOf(rampLast), what + ", 255 entries");
            for (std::size_t end : {std::size_t(32 + 700), full.size() - 1})
                EXPECT_EQ(Read(Write("cut.ras", Bytes(full.begin(), full.begin() + std::ptrdiff_t(end)))).error,
                          Msg(kTruncated))
                    << what << ", cut at " << end;
        }
}

// 1-bit rasters: a set bit is black. Without a map (map type 0, or a map type with no
// entries) the image is true (white) where the bit is clear, the map white then black;
// FreeImage alone gives set bits white (or, with an empty map, black and black). A map of
// both entries (FreeImage alone: "Invalid palette") gives its colours: true on the redder
// entry, as every 1-bit image. Stored and run-length coded, widths 1, 5, 16 and 17.
TEST_F(ImReadSunPcxPsdTest, OneBitSunRastersReadWithSetBitsBlack) {
    const Bytes whiteBlack = {255, 255, 255, 0, 0, 0};
    struct Case {
        const char* what;
        int mapType;
        Bytes map;
        bool trueOnSet;     // the image is true where the bit is set
        Bytes colours;      // the colour map returned
    } cases[] = {
        {"no map", 0, {}, false, whiteBlack},
        {"map type 1 without entries", 1, {}, false, whiteBlack},
        {"map type 2 without entries", 2, {}, false, whiteBlack},
        {"a map of two entries, the second redder", 1, Planar({10, 20, 30, 200, 210, 220}), true, whiteBlack},
        {"a map of two entries, the first redder", 1, Planar({200, 210, 220, 10, 20, 30}), false,
         {200, 210, 220, 10, 20, 30}},
    };
    for (const Case& c : cases)
        for (const auto& [width, height] : {std::pair{1, 2}, std::pair{5, 3}, std::pair{16, 2}, std::pair{17, 4}})
            for (int type : {1, 2}) {
                const std::string what = std::string(c.what) + ", " + std::to_string(width) + " x " +
                                         std::to_string(height) + ", type " + std::to_string(type);
                std::vector<int> bits;
                Bytes expected;
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x) {
                        bits.push_back((x * 3 + y) % 4 < 2 ? 1 : 0);
                        expected.push_back(BYTE(bits.back() == (c.trueOnSet ? 1 : 0)));
                    }
                const Bytes rows = SunRows1(bits, width, height);
                const Bytes file = SunRaster(width, height, 1, type, c.mapType, c.map, type == 2 ? SunRunLength(rows) : rows);
                ExpectReads<bool>(Write("bits.ras", file), "ras", {unsigned(height), unsigned(width)},
                                  ColumnOrder(expected, width, height, 1), MapOf(c.colours), what);
            }
}

// A 1-bit raster of a raw colour map with entries tells nothing of its two colours (netpbm
// and PIL refuse it; FreeImage alone makes both entries black): refused in words, by name
// and by content, for either coding; without entries it is a raster without a map.
TEST_F(ImReadSunPcxPsdTest, OneBitSunRasterOfARawMapIsRefused) {
    const std::string refused = Msg("Unsupported image coding: a 1-bit Sun raster of a raw colour map");
    const std::vector<int> bits = {1, 0, 1, 1, 0, 0, 1, 0};
    const Bytes rows = SunRows1(bits, 4, 2);
    for (int type : {1, 2})
        for (const Bytes& map : {Bytes{0, 255, 0, 255, 0, 255}, Bytes{7}}) {
            const std::string path =
                Write("raw.ras", SunRaster(4, 2, 1, type, 2, map, type == 2 ? SunRunLength(rows) : rows));
            EXPECT_EQ(Read(path).error, refused) << "type " << type << ", " << map.size() << " map bytes";
            EXPECT_EQ(Read(path, "ras").error, refused) << "type " << type << ", " << map.size() << " map bytes";
        }
}

// --- PCX ---

// A PCX of bits a pixel a plane, planes and lineBytes bytes a plane line, run-length coded or
// stored, window (left, top) to (left + width - 1, top + height - 1); given a palette (256
// colours), version 5 with a 12 and the palette after the data, else version 3 (whose 8-bit
// pictures of one plane need none).
Bytes Pcx(int width, int height, int bpp, int planes, int lineBytes, const Bytes& data, bool coded,
          const Bytes& palette = {}, int left = 0, int top = 0) {
    Bytes h(128, 0);
    h[0] = 0x0A;
    h[1] = palette.empty() ? 3 : 5;
    h[2] = coded ? 1 : 0;
    h[3] = BYTE(bpp);
    Put16(h, 4, unsigned(left));
    Put16(h, 6, unsigned(top));
    Put16(h, 8, unsigned(left + width - 1));
    Put16(h, 10, unsigned(top + height - 1));
    h[65] = BYTE(planes);
    Put16(h, 66, unsigned(lineBytes));
    h[68] = 1;
    h.insert(h.end(), data.begin(), data.end());
    if (!palette.empty()) {
        h.push_back(0x0C);
        h.insert(h.end(), palette.begin(), palette.end());
    }
    return h;
}
// PCX runs as PIL writes them: a run of 2 to 63 equal bytes, or a byte of the two top bits
// set, as 0xC0 + count and the byte; any other byte as it is. Each line coded on its own.
Bytes PcxRuns(const Bytes& lines, std::size_t lineLength) {
    Bytes coded;
    for (std::size_t at = 0; at < lines.size(); at += lineLength)
        for (std::size_t i = at; i < at + lineLength;) {
            std::size_t run = 1;
            while (i + run < at + lineLength && run < 63 && lines[i + run] == lines[i]) ++run;
            if (run > 1 || lines[i] >= 0xC0)
                coded.insert(coded.end(), {BYTE(0xC0 | run), lines[i]});
            else
                coded.push_back(lines[i]);
            i += run;
        }
    return coded;
}
// The lines of a picture's samples (rows from the top, planes samples a pixel; 1-bit samples
// packed eight a byte, the first pixel the top bit), each plane's line of lineBytes bytes in turn.
Bytes PcxLines(const Bytes& samples, int width, int height, int bpp, int planes, int lineBytes) {
    Bytes lines;
    for (int y = 0; y < height; ++y)
        for (int p = 0; p < planes; ++p) {
            Bytes line(std::size_t(lineBytes), 0);
            for (int x = 0; x < width; ++x) {
                const unsigned char v = samples[(std::size_t(y) * width + x) * planes + p];
                if (bpp == 8)
                    line[std::size_t(x)] = v;
                else if (v)
                    line[std::size_t(x / 8)] |= BYTE(0x80 >> (x % 8));
            }
            lines.insert(lines.end(), line.begin(), line.end());
        }
    return lines;
}

// PCX of one row or one column (as PIL writes them: lines of an even byte count, run-length
// coded; FreeImage alone refuses them as a parsing error), of 8 bits in one plane (through
// its palette), 8 bits in three and 1 bit, and stored lines of three planes, each read as its
// samples on every road; one 8-bit picture with no palette after its data gets the grey ramp,
// as a taller one does; the window need not start at 0.
TEST_F(ImReadSunPcxPsdTest, PcxOfOneRowOrOneColumnRead) {
    const Bytes palette = Colours(256);
    for (const auto& [width, height] : {std::pair{1, 1}, std::pair{5, 1}, std::pair{1, 4}, std::pair{70, 1},
                                        std::pair{1, 70}, std::pair{2, 1}, std::pair{3, 2}, std::pair{65533, 1}})
        for (const auto& [bpp, planes, coded] : {std::tuple{8, 1, true}, std::tuple{8, 3, true}, std::tuple{1, 1, true},
                                                 std::tuple{8, 3, false}}) {
            const std::string what = std::to_string(width) + " x " + std::to_string(height) + ", " +
                                     std::to_string(bpp) + " bits, " + std::to_string(planes) + " planes" +
                                     (coded ? "" : ", stored");
            Bytes samples;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    for (int p = 0; p < planes; ++p)
                        samples.push_back(bpp == 1 ? BYTE((x + y) % 3 == 0) : BYTE(0xC3 + 29 * x + 71 * y + 101 * p));
            int lineBytes = (width * bpp + 7) / 8;
            lineBytes += lineBytes % 2;
            const Bytes lines = PcxLines(samples, width, height, bpp, planes, lineBytes);
            const Bytes data = coded ? PcxRuns(lines, std::size_t(lineBytes * planes)) : lines;
            const bool indexed = bpp == 8 && planes == 1;
            const std::vector<unsigned> dims = planes == 3 ? std::vector<unsigned>{unsigned(height), unsigned(width), 3}
                                                           : std::vector<unsigned>{unsigned(height), unsigned(width)};
            const std::vector<double> image = ColumnOrder(samples, width, height, planes);
            const std::string path =
                Write("line.pcx", Pcx(width, height, bpp, planes, lineBytes, data, coded, indexed ? palette : Bytes{}, 3, 9));
            if (bpp == 1) {
                // 1 bit: FreeImage's black and white entries, true on the white (set bits).
                ExpectReads<bool>(path, "pcx", dims, image, MapOf({255, 255, 255, 0, 0, 0}), what);
            } else {
                ExpectReads<uint8_t>(path, "pcx", dims, image, indexed ? MapOf(palette) : std::vector<double>{}, what);
            }
            if (indexed) {
                Bytes grey;
                for (int k = 0; k < 256; ++k) grey.insert(grey.end(), {BYTE(k), BYTE(k), BYTE(k)});
                ExpectReads<uint8_t>(Write("grey.pcx", Pcx(width, height, 8, 1, lineBytes, data, coded)), "pcx", dims,
                                     image, MapOf(grey), what + ", no palette");
            }
            // Cut by a byte of the data (a palette is still at its end): truncated.
            Bytes cut = Pcx(width, height, bpp, planes, lineBytes, Bytes(data.begin(), data.end() - 1), coded,
                            indexed ? palette : Bytes{});
            EXPECT_EQ(Read(Write("cut.pcx", cut)).error, Msg(kTruncated)) << what;
        }
    // A column whose 8-bit line holds one byte, or at the window's last column (65535), cannot
    // be shown two columns wide: corrupt, as before; one short of it can.
    EXPECT_EQ(Read(Write("narrow.pcx", Pcx(1, 3, 8, 1, 1, {7, 8, 9}, true, palette))).error, Msg(kCorrupt));
    EXPECT_EQ(Read(Write("edge.pcx", Pcx(1, 3, 8, 1, 2, {7, 0, 8, 0, 9, 0}, true, palette, 65535))).error, Msg(kCorrupt));
    const zoraru::Result inside = Read(Write("inside.pcx", Pcx(1, 3, 8, 1, 2, {7, 0, 8, 0, 9, 0}, true, palette, 65534, 65533)));
    ASSERT_TRUE(inside.ok()) << inside.error;
    EXPECT_EQ(ValuesOf<uint8_t>(inside.outputs[0].get()), (std::vector<double>{7, 8, 9}));
}

// 8-bit PCX of one plane stored without runs (FreeImage alone skips a line's length less one
// after each line: most samples wrong), of 1 to 7 rows and widths 1, 2, 5 and 300 (odd and
// even line lengths), read as their indices with the palette after the data (or the grey
// ramp without one); a byte short, refused as truncated. Stored 1-bit lines stay refused as
// corrupt.
TEST_F(ImReadSunPcxPsdTest, StoredPcxOfOnePlaneReadAsStored) {
    const Bytes palette = Colours(256);
    Bytes grey;
    for (int k = 0; k < 256; ++k) grey.insert(grey.end(), {BYTE(k), BYTE(k), BYTE(k)});
    for (int width : {1, 2, 5, 300})
        for (int height = 1; height <= 7; ++height)
            for (int lineBytes : {width + width % 2, width + 1}) {
                if (lineBytes < 2) continue;
                const std::string what = std::to_string(width) + " x " + std::to_string(height) + ", lines of " +
                                         std::to_string(lineBytes);
                const Bytes indices = Indices(width, height);
                const Bytes lines = PcxLines(indices, width, height, 8, 1, lineBytes);
                const std::vector<unsigned> dims = {unsigned(height), unsigned(width)};
                const std::vector<double> image = ColumnOrder(indices, width, height, 1);
                ExpectReads<uint8_t>(Write("stored.pcx", Pcx(width, height, 8, 1, lineBytes, lines, false, palette)),
                                     "pcx", dims, image, MapOf(palette), what);
                ExpectReads<uint8_t>(Write("plain.pcx", Pcx(width, height, 8, 1, lineBytes, lines, false)), "pcx",
                                     dims, image, MapOf(grey), what + ", no palette");
                const Bytes cut = Pcx(width, height, 8, 1, lineBytes, Bytes(lines.begin(), lines.end() - 1), false, palette);
                EXPECT_EQ(Read(Write("cut.pcx", cut)).error, Msg(kTruncated)) << what;
            }
    EXPECT_EQ(Read(Write("bits.pcx", Pcx(16, 2, 1, 1, 2, {1, 2, 3, 4}, false))).error, Msg(kCorrupt));
}

// --- PSD ---

// A PSD of one 8-bit channel in colour mode `mode` with the colour mode data given, its merged
// image stored (0) or PackBits-coded (1; one literal run a row).
Bytes Psd8(int width, int height, int mode, const Bytes& colourData, const Bytes& indices, int coding) {
    Bytes b = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0, 0, 1};
    const auto be32 = [&](std::uint32_t v) {
        for (int k = 3; k >= 0; --k) b.push_back(BYTE(v >> (8 * k)));
    };
    be32(std::uint32_t(height));
    be32(std::uint32_t(width));
    b.insert(b.end(), {0, 8, 0, BYTE(mode)});
    be32(std::uint32_t(colourData.size()));
    b.insert(b.end(), colourData.begin(), colourData.end());
    be32(0);
    be32(0);
    b.insert(b.end(), {0, BYTE(coding)});
    if (coding == 0) {
        b.insert(b.end(), indices.begin(), indices.end());
        return b;
    }
    // Rows of up to 128 bytes: a literal run each.
    for (int y = 0; y < height; ++y) b.insert(b.end(), {0, BYTE(width + 1)});
    for (int y = 0; y < height; ++y) {
        b.push_back(BYTE(width - 1));
        b.insert(b.end(), indices.begin() + std::ptrdiff_t(y) * width, indices.begin() + std::ptrdiff_t(y + 1) * width);
    }
    return b;
}

// Indexed PSDs (FreeImage alone: "Indexed image has no palette. Using the default grayscale
// one.", which ends the read) read as their indices with the colour mode data's 256 colours,
// stored and PackBits-coded; cut, refused as truncated. One whose colour mode data are not
// 768 bytes keeps FreeImage's warning; a grey PSD reads as before (the grey ramp).
TEST_F(ImReadSunPcxPsdTest, IndexedPsdReadThroughItsColourModeData) {
    const Bytes colours = Colours(256);
    for (const auto& [width, height] : {std::pair{1, 1}, std::pair{7, 5}, std::pair{100, 3}})
        for (int coding : {0, 1}) {
            const std::string what = std::to_string(width) + " x " + std::to_string(height) + ", coding " +
                                     std::to_string(coding);
            const Bytes indices = Indices(width, height);
            const Bytes file = Psd8(width, height, 2, Planar(colours), indices, coding);
            ExpectReads<uint8_t>(Write("indexed.psd", file), "psd", {unsigned(height), unsigned(width)},
                                 ColumnOrder(indices, width, height, 1), MapOf(colours), what);
            EXPECT_EQ(Read(Write("cut.psd", Bytes(file.begin(), file.end() - 1))).error, Msg(kTruncated)) << what;
        }
    const Bytes indices = Indices(4, 2);
    const std::string warning = "Indexed image has no palette. Using the default grayscale one.";
    EXPECT_EQ(Read(Write("short.psd", Psd8(4, 2, 2, Bytes(765, 9), indices, 0))).error, Msg(warning.c_str()));
    Bytes grey;
    for (int k = 0; k < 256; ++k) grey.insert(grey.end(), {BYTE(k), BYTE(k), BYTE(k)});
    ExpectReads<uint8_t>(Write("grey.psd", Psd8(4, 2, 1, {}, indices, 0)), "psd", {2, 4}, ColumnOrder(indices, 4, 2, 1),
                         MapOf(grey), "grey");
}

}  // namespace imreadsunpcxpsd
