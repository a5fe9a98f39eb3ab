// The guard fails closed: headers its walk cannot read as the decoder will (PNM fields
// FreeImage's number scan would find elsewhere, PCX lines it would decode otherwise,
// EXR headers OpenEXR would read past the file's end, icons) are refused before any
// decoding, on both roads; valid files at each bound read with hand-worked values and
// their twins one step past it are refused.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "ImageFiles/CodedFixtures.h"
#include "ImageFiles/ImageFileTestSupport.h"

namespace imreadguard {

using Bytes = std::vector<unsigned char>;

const char* const kNoWicDecoder = "WIC: Failed create decoder";

void Append32(Bytes& b, std::uint32_t v) {
    b.insert(b.end(), 4, 0);
    Put32(b, b.size() - 4, v);
}
void AppendText(Bytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }
Bytes Concat(const std::string& text, const Bytes& data) {
    Bytes b(text.begin(), text.end());
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// A PCX of bits a pixel a plane, planes and lineBytes bytes a plane line, run-length coded
// (or stored), window (0, 0) to (width - 1, height - 1); an 8-bit picture of one plane gets
// a grey palette after its data.
Bytes Pcx(int width, int height, int bpp, int planes, int lineBytes, const Bytes& data, bool coded = true) {
    Bytes h(128, 0);
    h[0] = 0x0A;
    h[1] = 5;
    h[2] = coded ? 1 : 0;
    h[3] = BYTE(bpp);
    Put16(h, 8, unsigned(width - 1));
    Put16(h, 10, unsigned(height - 1));
    h[65] = BYTE(planes);
    Put16(h, 66, unsigned(lineBytes));
    h[68] = 1;
    h.insert(h.end(), data.begin(), data.end());
    if (bpp == 8 && planes == 1) {
        h.push_back(0x0C);
        for (int k = 0; k < 256; ++k) h.insert(h.end(), {BYTE(k), BYTE(k), BYTE(k)});
    }
    return h;
}

// A scan-line EXR of width x height half samples of channel "Y" in one chunk of `data`
// under `compression` (0 none, 1 RLE: one line; 6 B44: up to 32 lines).
Bytes ExrLine(int width, int compression, const Bytes& data, int height = 1) {
    Bytes b;
    Append32(b, 20000630);
    Append32(b, 2);
    const auto attribute = [&](const std::string& name, const std::string& type, const Bytes& value) {
        AppendText(b, name);
        b.push_back(0);
        AppendText(b, type);
        b.push_back(0);
        Append32(b, std::uint32_t(value.size()));
        b.insert(b.end(), value.begin(), value.end());
    };
    const auto ints = [](std::initializer_list<std::uint32_t> v) {
        Bytes out;
        for (std::uint32_t x : v) Append32(out, x);
        return out;
    };
    Bytes channels = {'Y', 0};
    const Bytes half = ints({1, 0, 1, 1});  // pixel type half, linear 0 (and reserved), sampling 1 1
    channels.insert(channels.end(), half.begin(), half.end());
    channels.push_back(0);
    const std::uint32_t one = 0x3F800000;  // 1.0f
    attribute("channels", "chlist", channels);
    attribute("compression", "compression", {BYTE(compression)});
    const Bytes window = ints({0, 0, std::uint32_t(width - 1), std::uint32_t(height - 1)});
    attribute("dataWindow", "box2i", window);
    attribute("displayWindow", "box2i", window);
    attribute("lineOrder", "lineOrder", {0});
    attribute("pixelAspectRatio", "float", ints({one}));
    attribute("screenWindowCenter", "v2f", ints({0, 0}));
    attribute("screenWindowWidth", "float", ints({one}));
    b.push_back(0);
    const std::uint64_t chunk = b.size() + 8;
    Append32(b, std::uint32_t(chunk));
    Append32(b, 0);
    Append32(b, 0);  // y
    Append32(b, std::uint32_t(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// An icon of one 24-bit width x height bitmap: the directory, the 40-byte header (height
// doubled), the XOR rows (bottom up, 3 bytes a pixel blue green red, rows padded to 4)
// from rgb (top row first, red green blue), the AND rows (0: opaque).
Bytes Icon24(int width, int height, const std::vector<int>& rgb) {
    const std::size_t pitch = std::size_t((width * 24 + 31) / 32 * 4), mask = std::size_t((width + 31) / 32 * 4);
    Bytes image(40, 0);
    Put32(image, 0, 40);
    Put32(image, 4, std::uint32_t(width));
    Put32(image, 8, std::uint32_t(2 * height));
    Put16(image, 12, 1);
    Put16(image, 14, 24);
    for (int y = height - 1; y >= 0; --y) {
        Bytes row(pitch, 0);
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) row[std::size_t(3 * x + c)] = BYTE(rgb[std::size_t(3 * (y * width + x) + 2 - c)]);
        image.insert(image.end(), row.begin(), row.end());
    }
    image.insert(image.end(), mask * std::size_t(height), 0);
    Bytes b(6 + 16, 0);
    Put16(b, 2, 1);
    Put16(b, 4, 1);
    b[6] = BYTE(width);
    b[7] = BYTE(height);
    Put16(b, 10, 1);
    Put16(b, 12, 24);
    Put32(b, 14, std::uint32_t(image.size()));
    Put32(b, 18, 22);
    b.insert(b.end(), image.begin(), image.end());
    return b;
}

class ImReadGuardTest : public ImageFileReadTest {
protected:
    // Refused with `message` by content and (when given) under its format's name, through
    // "Image" and "Exif"; on the "WIC" road with wicMessage.
    void ExpectRefused(const std::string& label, const Bytes& file, const char* named, const char* message,
                       const char* wicMessage) {
        const std::string path = Write("refused", file);
        for (const char* operation : {"Image", "Exif"}) {
            EXPECT_EQ(Read(path, nullptr, false, operation).error, Msg(message)) << label << ", " << operation;
            if (named != nullptr) {
                EXPECT_EQ(Read(path, named, false, operation).error, Msg(message)) << label << ", " << named;
            }
        }
        EXPECT_EQ(Read(path, nullptr, true).error, Msg(wicMessage)) << label << ", WIC";
    }
};

// PNM headers: what the format and FreeImage's number scan read alike reads (white space
// of each kind, comments, a comment straight after a number); every header they part on,
// or whose fields are out of range, is refused as corrupt before FreeImage is asked (its
// scan would skip the junk, find a field inside a comment or past the header, or wrap the
// number). The 3 x 2 raw grey image is rows 1 2 3 and 4 5 6.
TEST_F(ImReadGuardTest, PnmHeadersReadAsFormatAndDecoderAlikeOrRefused) {
    const Bytes grey = {1, 2, 3, 4, 5, 6};
    const std::vector<double> values = {1, 4, 2, 5, 3, 6};
    for (const char* header : {"P5\n3 2\n255\n", "P5 3 2 255 ", "P5\t3\t2\t255\r", "P5\r\n3\r\n2\r\n255\n",
                               "P5\n# a comment\n3 2\n# and one more\n255\n", "P5 3#no digits here\n2 255\n",
                               "P5#straight after the magic number\n3 2 255\n", "P5 003 2 00255\n"}) {
        zoraru::Result r = Read(Write("ok.pgm", Concat(header, grey)));
        ASSERT_TRUE(r.ok()) << header << ": " << r.error;
        EXPECT_EQ(ValuesOf<uint8_t>(r.outputs[0].get()), values) << header;
    }
    for (const char* header : {
             "P5 3x 2 255\n",          // a byte that is neither white space nor a comment
             "P5 3 x2 255\n",          //
             "P5 3 2 255x",            // the header ended by another byte than white space
             "P5 3 2 255#\n",          // a comment where the samples start
             "P53 2 255\n",            // no white space after the magic number
             "P5 3#2\n2 255\n",        // FreeImage takes the comment's 2 as the height
             "P5 #c\r3 2 255\n",       // a comment ended by CR alone: FreeImage reads on to LF
             "P5 3 2 0\n",             // maxval out of range
             "P5 3 2 65536\n",         //
             "P5 0 2 255\n",           // no pixels
             "P5 4294967299 2 255\n",  // 2^32 + 3: FreeImage's int wraps to 3
             "P5 3 2",                 // no maxval
             "P2 1l999999999/1",       // found by the fuzzer: 1 x 999,999,999 for FreeImage
         })
        ExpectRefused(header, Concat(header, grey), "pgm", kCorrupt, kNoWicDecoder);
    // The fault's kind: junk between fields of a raw bitmap, and FreeImage's scan finds a
    // height of 184,298,154 further on in the file.
    Bytes junk = Concat("P4\n4 x\x01\x02", Bytes(40, 0xFF));
    AppendText(junk, "184298154\n");
    ExpectRefused("junk P4", junk, "pbm", kCorrupt, kNoWicDecoder);
}

// The maxval forms and the text forms: 8 bits up to 255 (scaled by FreeImage to 0..255),
// 16 bits big endian beyond; text samples apart by white space. A text raster holding
// anything else (a plain bitmap's digits run together, which FreeImage reads as one
// number, junk it would skip, or a comment ended by a lone carriage return, where netpbm
// ends it and FreeImage does not) is refused; one that ends before the image as truncated.
TEST_F(ImReadGuardTest, PnmMaxvalFormsAndTextSamples) {
    zoraru::Result r = Read(Write("one.pgm", Concat("P5 3 1 1\n", {0, 1, 1})));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(ValuesOf<uint8_t>(r.outputs[0].get()), (std::vector<double>{0, 255, 255}));
    // maxval 256: (65535 x level) / 256 truncated; 65535: the samples as they are.
    r = Read(Write("wide.pgm", Concat("P5 3 1 256\n", {0, 0, 0, 128, 1, 0})));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(ValuesOf<uint16_t>(r.outputs[0].get()), (std::vector<double>{0, 32767, 65535}));
    r = Read(Write("full.pgm", Concat("P5 2 1 65535\n", {0x12, 0x34, 0xFF, 0xFE})));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(ValuesOf<uint16_t>(r.outputs[0].get()), (std::vector<double>{0x1234, 0xFFFE}));
    r = Read(Write("t.pgm", Concat("P2\n3 2\n255\n1 2 3\n\t4  5\r\n6\n", {})));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(ValuesOf<uint8_t>(r.outputs[0].get()), (std::vector<double>{1, 4, 2, 5, 3, 6}));
    // A plain bitmap: 1 black, logical 0 (white is FreeImage's brighter palette entry).
    r = Read(Write("t.pbm", Concat("P1 3 2\n1 0 1\n0 1 0\n", {})));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(zoraru::Logical(r.outputs[0].get()), (std::vector<bool>{0, 1, 1, 0, 0, 1}));
    for (const char* text : {"P1 3 2\n101\n010\n", "P1 3 2\n1 0 2 0 1 0\n", "P2 3 2 255\n1 2 x 3 4 5 6\n",
                             "P2 3 2 255\n1,2,3,4,5,6\n", "P2 2 1 255\n1 #c\r2\n3\n"})
        ExpectRefused(text, Concat(text, {}), nullptr, kCorrupt, kNoWicDecoder);
    for (const char* text : {"P2 3 2 255\n1 2 3 4 5", "P2 3 2 255\n1 2 3 4 5 6", "P1 3 2\n1 0 1 0 1"})
        ExpectRefused(text, Concat(text, {}), nullptr, kTruncated, kNoWicDecoder);
}

// PCX: the run-length bound as FreeImage decodes (each line of planes x bytes a plane on
// its own): a file exactly at it reads, its twin of one line more is refused; runs that
// pass a line's end or count 0, stored lines FreeImage misreads and cannot be shown
// otherwise (1 bit) and headers it cannot read are refused as corrupt; stored 8-bit lines
// of one plane, one pixel wide and one line high (which it reads when shown otherwise) read. The fault: 133 bytes of 8 bits in 3 planes declaring
// 27,917 x 11,412 with no bytes a line (a 956 MB image on both roads).
TEST_F(ImReadGuardTest, PcxLinesBoundAndRefusedAsFreeImageWouldMisreadThem) {
    // One plane, 126 pixels a line: two runs of 63 (4 bytes) a line, lines of 10, 11, 12.
    Bytes runs;
    for (int y = 0; y < 3; ++y) runs.insert(runs.end(), {0xFF, BYTE(10 + y), 0xFF, BYTE(10 + y)});
    zoraru::Result r = Read(Write("edge.pcx", Pcx(126, 3, 8, 1, 126, runs)));
    ASSERT_TRUE(r.ok()) << r.error;
    std::vector<double> expected;
    for (int x = 0; x < 126; ++x) expected.insert(expected.end(), {10, 11, 12});
    EXPECT_EQ(ValuesOf<uint8_t>(r.outputs[0].get()), expected);
    ExpectRefused("one line past the bound", Pcx(126, 4, 8, 1, 126, runs), "pcx", kTruncated, kNoWicDecoder);
    // Three planes of 2 bytes: one run of 6 a line covers red, green and blue.
    const Bytes rgb = {0xC6, 7, 0xC6, 8};
    r = Read(Write("edge24.pcx", Pcx(2, 2, 8, 3, 2, rgb)));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(ValuesOf<uint8_t>(r.outputs[0].get()), (std::vector<double>{7, 8, 7, 8, 7, 8, 7, 8, 7, 8, 7, 8}));
    ExpectRefused("three planes, one line past", Pcx(2, 3, 8, 3, 2, rgb), "pcx", kTruncated, kNoWicDecoder);
    // Stored lines of three planes read; of one plane FreeImage alone skips a line's length
    // less one after each line, shown as three planes it reads them.
    r = Read(Write("stored24.pcx", Pcx(2, 2, 8, 3, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, false)));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(ValuesOf<uint8_t>(r.outputs[0].get()), (std::vector<double>{1, 7, 2, 8, 3, 9, 4, 10, 5, 11, 6, 12}));
    r = Read(Write("stored8.pcx", Pcx(4, 2, 8, 1, 4, {1, 2, 3, 4, 5, 6, 7, 8}, false)));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(ValuesOf<uint8_t>(r.outputs[0].get()), (std::vector<double>{1, 5, 2, 6, 3, 7, 4, 8}));
    // One pixel wide, one line high (FreeImage alone refuses either window).
    r = Read(Write("thin.pcx", Pcx(1, 2, 8, 1, 2, {0xC2, 7, 0xC2, 7})));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(ValuesOf<uint8_t>(r.outputs[0].get()), (std::vector<double>{7, 7}));
    r = Read(Write("flat.pcx", Pcx(4, 1, 8, 3, 4, {0xCC, 1})), "pcx");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(ValuesOf<uint8_t>(r.outputs[0].get()), std::vector<double>(12, 1));
    const struct {
        const char* label;
        Bytes file;
    } corrupt[] = {
        {"a run past the line's end", Pcx(4, 2, 8, 1, 4, {0xC8, 7, 0xC4, 7})},
        {"a run of count 0", Pcx(4, 2, 8, 1, 4, {0xC0, 7, 0xC4, 7, 0xC4, 7})},
        {"stored 1-bit lines", Pcx(16, 2, 1, 1, 2, {1, 2, 3, 4}, false)},
        {"one pixel wide, a line of one byte", Pcx(1, 2, 8, 1, 1, {7, 7})},
        {"no bytes a line (133 bytes, 27,917 x 11,412)", Pcx(27917, 11412, 8, 3, 0, {0xC1, 5, 0xC1, 5, 5})},
    };
    for (const auto& c : corrupt) ExpectRefused(c.label, c.file, "pcx", kCorrupt, kNoWicDecoder);
    EXPECT_EQ(corrupt[4].file.size(), 133u);
}

// EXR: a chunk's data bound its scan lines by the coding's ratio (stored 1, RLE 128 from 2,
// B44 32 from 3):
// at the bound it reads, one column past it is refused. Headers OpenEXR would read past
// the end of the file, or without the attributes it needs, are refused before it is
// asked, through "Image" and "Exif"; the WIC road has no EXR decoder.
TEST_F(ImReadGuardTest, ExrHeadersWalkedStrictlyAndCodingsBounded) {
    // RLE: count 127 repeats the next byte 128 times; all bytes 128 undo the predictor to
    // 128, so each half sample is 0x8080: -2^-17.
    const Bytes rle = {127, 128};
    zoraru::Result r = Read(Write("rle.exr", ExrLine(64, 1, rle)));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(ValuesOf<float>(r.outputs[0].get()), std::vector<double>(64, -std::ldexp(1.0, -17)));
    ExpectRefused("RLE, one column past", ExrLine(65, 1, rle), "exr", kTruncated, kNoWicDecoder);
    // B44: a flat 4 x 4 block of halves in 3 bytes (the ordered value 0x3C00 | 0x8000, then
    // 0xFC), 32 from 3: a 4 x 32 chunk of 8 blocks in 24 bytes, all 1.0.
    Bytes flat;
    for (int k = 0; k < 8; ++k) flat.insert(flat.end(), {0xBC, 0x00, 0xFC});
    r = Read(Write("b44.exr", ExrLine(4, 6, flat, 32)));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(ValuesOf<float>(r.outputs[0].get()), std::vector<double>(4 * 32, 1.0));
    ExpectRefused("B44, one column past", ExrLine(5, 6, flat, 32), "exr", kTruncated, kNoWicDecoder);
    Bytes stored;
    for (int x = 0; x < 4; ++x) stored.insert(stored.end(), {0x00, 0x3C});  // 1.0 in half
    r = Read(Write("stored.exr", ExrLine(4, 0, stored)));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(ValuesOf<float>(r.outputs[0].get()), std::vector<double>(4, 1.0));
    ExpectRefused("stored, one column past", ExrLine(5, 0, stored), "exr", kTruncated, kNoWicDecoder);

    const Bytes good = ExrLine(4, 0, stored);
    const auto find = [&](const std::string& text) {
        return std::size_t(std::search(good.begin(), good.end(), text.begin(), text.end()) - good.begin());
    };
    const std::size_t channels = find("channels"), compression = find("compression"), order = find("lineOrder");
    Bytes past = good;  // the channel list's size beyond the file
    Put32(past, channels + 9 + 7, 0x7FFFFFF0);
    Bytes open = good;  // the attribute list never closed: the file ends inside it
    open.resize(order + 3);
    Bytes missing = good;  // no lineOrder
    missing[order + 8] = 'X';
    Bytes coding = good;  // compression 42
    coding[compression + 12 + 12 + 4] = 42;
    Bytes pixelType = good;  // a channel of pixel type 7
    pixelType[channels + 9 + 7 + 4 + 2] = 7;
    Bytes name = good;  // an attribute name of 40 bytes without the long-names flag
    name.insert(name.begin() + std::ptrdiff_t(order), 32, 'n');
    Bytes aspect = good;  // a float of 8 bytes: OpenEXR would read 4 and the next attribute from the rest
    const std::size_t ratio = find("pixelAspectRatio") + 17 + 6;
    Put32(aspect, ratio, 8);
    aspect.insert(aspect.begin() + std::ptrdiff_t(ratio + 8), 4, 0);
    Bytes unfilled = good;  // a chunk offset of 0: OpenEXR would rebuild the table from the data
    Put32(unfilled, good.size() - stored.size() - 16, 0);
    const struct {
        const char* label;
        const Bytes& file;
        const char* message;
    } cases[] = {{"a float of 8 bytes", aspect, kCorrupt},    {"an offset of 0", unfilled, kTruncated},
                 {"a size past the end", past, kTruncated},   {"a list never closed", open, kTruncated},
                 {"lineOrder missing", missing, kCorrupt},     {"compression 42", coding, kCorrupt},
                 {"pixel type 7", pixelType, kCorrupt},        {"a name too long", name, kCorrupt}};
    for (const auto& c : cases) ExpectRefused(c.label, c.file, "exr", c.message, kNoWicDecoder);
}

// Icons on the WIC road: a bitmap icon reads (its XOR rows bottom up, the AND mask after
// them), as does a PNG one; directories, headers and masks FreeImage's reader would take
// otherwise or read past the file's end for are refused. The other road refuses icons as
// a format outside its table. The fault: 29 bytes read as 6,520,832 x 93 x 3 after 21 s.
TEST_F(ImReadGuardTest, IconsReadOnTheWicRoadThroughTheirWalk) {
    const std::vector<int> rgb = {7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6};  // top row first
    const Bytes icon = Icon24(2, 2, rgb);
    const std::string path = Write("i.ico", icon);
    zoraru::Result r = Read(path, nullptr, true);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(DimsOfArray(r.outputs[0].get()), (std::vector<unsigned>{2, 2, 3}));
    EXPECT_EQ(ValuesOf<uint8_t>(r.outputs[0].get()), (std::vector<double>{7, 1, 10, 4, 8, 2, 11, 5, 9, 3, 12, 6}));
    EXPECT_EQ(Read(path).error, Msg("Unsupported file format."));
    // A PNG icon: FreeImage's own PNG of a 3 x 2 grey ramp behind one directory entry.
    FIBITMAP* ramp = MakeBitmap(FIT_BITMAP, 8, 3, 2, [](BYTE* line, int y) {
        for (int x = 0; x < 3; ++x) line[x] = BYTE(40 * x + 100 * y);
    });
    const std::string pngPath = dir.File("ramp.png");
    ASSERT_TRUE(SaveBitmap(ramp, FIF_PNG, pngPath));
    const Bytes png = FileBytes(pngPath);
    Bytes pngIcon(22, 0);
    Put16(pngIcon, 2, 1);
    Put16(pngIcon, 4, 1);
    pngIcon[6] = 3;
    pngIcon[7] = 2;
    Put32(pngIcon, 14, std::uint32_t(png.size()));
    Put32(pngIcon, 18, 22);
    pngIcon.insert(pngIcon.end(), png.begin(), png.end());
    r = Read(Write("p.ico", pngIcon), nullptr, true);
    ASSERT_TRUE(r.ok()) << r.error;
    // Rows top first: 100 140 180 over 0 40 80 (FreeImage's line 0 is the bottom one).
    EXPECT_EQ(ValuesOf<uint8_t>(r.outputs[0].get()),
              (std::vector<double>{100, 0, 140, 40, 180, 80, 100, 0, 140, 40, 180, 80, 100, 0, 140, 40, 180, 80}));

    Bytes tiny(icon.begin(), icon.begin() + 29);  // the header cut after 7 of its 40 bytes
    Bytes core = icon;                            // a 12-byte header
    Put32(core, 22, 12);
    Bytes odd = icon;  // a height of 3 halves
    Put32(odd, 22 + 8, 3);
    Bytes rle = icon;  // compressed
    Put32(rle, 22 + 16, 1);
    Bytes depth = icon;  // 2 bits
    Put16(depth, 22 + 14, 2);
    Bytes masks(icon.begin(), icon.end() - 7);  // one byte of the AND mask's two rows
    Put32(masks, 14, std::uint32_t(masks.size() - 22));
    Bytes beyond = icon;                        // the image's offset past the end
    Put32(beyond, 18, 4096);
    Bytes count = icon;  // two images, the second's entry beyond the file
    Put16(count, 4, 800);
    Bytes cutPng(pngIcon.begin(), pngIcon.end() - 30);  // inside its IDAT
    Put32(cutPng, 14, std::uint32_t(cutPng.size() - 22));
    const struct {
        const char* label;
        const Bytes& file;
        const char* message;
    } cases[] = {{"29 bytes", tiny, kTruncated},        {"12-byte header", core, kCorrupt},
                 {"odd doubled height", odd, kCorrupt}, {"compressed", rle, kCorrupt},
                 {"2 bits", depth, kCorrupt},           {"AND mask short", masks, kTruncated},
                 {"offset beyond", beyond, kTruncated}, {"directory beyond", count, kTruncated},
                 {"PNG cut", cutPng, kTruncated}};
    for (const auto& c : cases) {
        const std::string bad = Write("bad.ico", c.file);
        EXPECT_EQ(Read(bad, nullptr, true).error, Msg(c.message)) << c.label;
        EXPECT_EQ(Read(bad).error, Msg("Unsupported file format.")) << c.label;
    }
    EXPECT_EQ(tiny.size(), 29u);
}

// Formats the imaging component has no decoder of are refused on its road whatever
// FreeImage could read of them (a TARGA file, which neither road reads; JPEG 2000 and raw
// PNM files, which the other road does).
TEST_F(ImReadGuardTest, WicRoadRefusesFormatsWithoutADecoderOfTheComponent) {
    for (FREE_IMAGE_FORMAT format : {FIF_TARGA, FIF_J2K, FIF_PPMRAW}) {
        FIBITMAP* dib = MakeBitmap(FIT_BITMAP, 24, 4, 3, [](BYTE* line, int y) {
            for (int i = 0; i < 12; ++i) line[i] = BYTE(y + i);
        });
        const std::string path = dir.File("other." + std::to_string(int(format)));
        if (!SaveBitmap(dib, format, path)) continue;  // a format FreeImage cannot write
        EXPECT_EQ(Read(path, nullptr, true).error, Msg(kNoWicDecoder)) << format;
    }
}

}  // namespace imreadguard

namespace imreadguard {

// A JPEG whose frame header the walk cannot reach (a stray byte before it), which once
// went to FreeImage's header-only load and leaked the header bitmap it returned with
// libjpeg's warning: refused as corrupt on both roads before FreeImage reads any of it,
// call after call (the sanitizers' leak check shows nothing is held).
TEST_F(ImReadGuardTest, JpegFrameTheWalkCannotReachIsRefusedCallAfterCall) {
    FIBITMAP* dib = MakeBitmap(FIT_BITMAP, 24, 16, 8, [](BYTE* line, int y) {
        for (int i = 0; i < 48; ++i) line[i] = BYTE(y * 11 + i);
    });
    const std::string clean = dir.File("clean.jpg");
    ASSERT_TRUE(SaveBitmap(dib, FIF_JPEG, clean));
    Bytes bytes = FileBytes(clean);
    const Bytes sof = {0xFF, 0xC0};
    const auto at = std::search(bytes.begin(), bytes.end(), sof.begin(), sof.end());
    ASSERT_NE(at, bytes.end());
    bytes.insert(at, 0x00);
    const std::string stray = Write("stray.jpg", bytes);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Read(stray).error, Msg(kCorrupt));
    EXPECT_EQ(Read(stray, nullptr, true).error, Msg(kCorrupt));
}

}  // namespace imreadguard

namespace imreadguard {

// OpenEXR's own writer (through FreeImage) at each coding's best: a constant image (196 KB
// of halves in 685 bytes of ZIP file) reads with its value under every coding; the header
// walk takes every attribute OpenEXR writes.
TEST_F(ImReadGuardTest, ConstantExrOfEveryCodingReads) {
    FIBITMAP* rgb = MakeBitmap(FIT_RGBF, 96, 512, 64, [](BYTE* line, int) {
        float* f = reinterpret_cast<float*>(line);
        for (int i = 0; i < 512 * 3; ++i) f[i] = 0.5f;
    });
    for (int flags : {EXR_NONE, EXR_ZIP, EXR_PXR24, EXR_B44, EXR_PIZ, EXR_ZIP | EXR_FLOAT, EXR_PXR24 | EXR_FLOAT}) {
        const std::string path = dir.File("constant.exr");
        ASSERT_TRUE(FreeImage_Save(FIF_EXR, rgb, path.c_str(), flags)) << flags;
        zoraru::Result r = Read(path);
        ASSERT_TRUE(r.ok()) << flags << ": " << r.error;
        EXPECT_EQ(ValuesOf<float>(r.outputs[0].get()), std::vector<double>(512 * 64 * 3, 0.5)) << flags;
    }
    FreeImage_Unload(rgb);
}

// Where a multi-part OpenEXR's attributes lie: each part's (name: value's offset and
// size), and where the offset tables start.
struct ExrLayout {
    std::vector<std::map<std::string, std::pair<std::size_t, std::size_t>>> parts;
    std::size_t tables = 0;
};
ExrLayout LayoutOfExr(const Bytes& b) {
    ExrLayout l;
    std::size_t at = 8;
    const auto text = [&] {
        const std::string t(reinterpret_cast<const char*>(&b[at]));
        at += t.size() + 1;
        return t;
    };
    while (b.at(at) != 0) {
        l.parts.emplace_back();
        while (b.at(at) != 0) {
            const std::string name = text();
            text();
            const std::size_t size = std::size_t(b[at]) | std::size_t(b[at + 1]) << 8 | std::size_t(b[at + 2]) << 16;
            l.parts.back()[name] = {at + 4, size};
            at += 4 + size;
        }
        ++at;
    }
    l.tables = at + 1;
    return l;
}

// The picture of the multi-part files: RGB floats 129 x 97, red x / 4, green r / 2 (r the
// row from the top), blue (x + r) mod 7, exact in halves too; and a grey one 50 x 40 of
// x + 100 r. What ImReadMex gives of each: single, column after column, plane after plane.
float ExrRed(int x, int) { return float(x) * 0.25f; }
float ExrGreen(int, int r) { return float(r) * 0.5f; }
float ExrBlue(int x, int r) { return float((x + r) % 7); }
std::vector<double> ExrRgbValues() {
    std::vector<double> v;
    for (const auto channel : {ExrRed, ExrGreen, ExrBlue})
        for (int x = 0; x < 129; ++x)
            for (int r = 0; r < 97; ++r) v.push_back(channel(x, r));
    return v;
}
std::vector<double> ExrGreyValues() {
    std::vector<double> v;
    for (int x = 0; x < 50; ++x)
        for (int r = 0; r < 40; ++r) v.push_back(x + 100 * r);
    return v;
}

class ImReadMultiPartExrTest : public ImReadGuardTest {
protected:
    // The pictures as FreeImage writes them: rgb.exr (floats, stored), rgb-zip.exr (halves,
    // ZIP), grey.exr (floats, stored); OpenEXR's exrmaketiled makes of the first tiles of
    // 16 x 16 (tiled.exr) and mip-map levels of 32 x 32 (levels.exr).
    void SetUp() override {
        ImReadGuardTest::SetUp();
        FIBITMAP* rgb = MakeBitmap(FIT_RGBF, 96, 129, 97, [](BYTE* line, int y) {
            FIRGBF* p = reinterpret_cast<FIRGBF*>(line);
            for (int x = 0; x < 129; ++x) p[x] = {ExrRed(x, 96 - y), ExrGreen(x, 96 - y), ExrBlue(x, 96 - y)};
        });
        ASSERT_TRUE(FreeImage_Save(FIF_EXR, rgb, dir.File("rgb.exr").c_str(), EXR_FLOAT | EXR_NONE));
        ASSERT_TRUE(FreeImage_Save(FIF_EXR, rgb, dir.File("rgb-zip.exr").c_str(), EXR_ZIP));
        FreeImage_Unload(rgb);
        FIBITMAP* grey = MakeBitmap(FIT_FLOAT, 32, 50, 40, [](BYTE* line, int y) {
            float* p = reinterpret_cast<float*>(line);
            for (int x = 0; x < 50; ++x) p[x] = float(x + 100 * (39 - y));
        });
        ASSERT_TRUE(SaveBitmap(grey, FIF_EXR, dir.File("grey.exr"), EXR_FLOAT | EXR_NONE));
        Tool("exrmaketiled -t 16 16 " + dir.File("rgb.exr") + " " + dir.File("tiled.exr"));
        Tool("exrmaketiled -m -t 32 32 " + dir.File("rgb.exr") + " " + dir.File("levels.exr"));
    }
    void Tool(const std::string& command) {
        ASSERT_EQ(std::system((command + " > /dev/null 2>&1").c_str()), 0) << command;
    }
    // OpenEXR's exrmultipart of the files named (the shared attributes taken from the first).
    std::string Combined(const std::string& name, const std::vector<std::string>& files) {
        std::string command = "exrmultipart -combine -override 1 -i";
        for (const std::string& f : files) command += " " + dir.File(f);
        Tool(command + " -o " + dir.File(name));
        return dir.File(name);
    }
    void ExpectReads(const std::string& label, const std::string& path, const std::vector<unsigned>& dims,
                     const std::vector<double>& values) {
        for (const char* named : {static_cast<const char*>(nullptr), "exr"}) {
            const zoraru::Result r = Read(path, named);
            ASSERT_TRUE(r.ok()) << label << ": " << r.error;
            EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), 7) << label;  // single
            EXPECT_EQ(DimsOfArray(r.outputs[0].get()), dims) << label;
            EXPECT_EQ(ValuesOf<float>(r.outputs[0].get()), values) << label;
            EXPECT_EQ(_mx2qv_GetM(r.outputs[1].get()) * _mx2qv_GetN(r.outputs[1].get()), 0) << label;
        }
        EXPECT_TRUE(Read(path, nullptr, false, "Exif").ok()) << label << ", Exif";
        EXPECT_EQ(Read(path, nullptr, true).error, Msg(kNoWicDecoder)) << label << ", WIC";
    }
};

// OpenEXR's exrmultipart of files FreeImage wrote (and of exrmaketiled's tiles and levels):
// FreeImage reads the first part, of scan lines or tiles, whatever the parts after it are,
// and so does the reading, its values exact; the "WIC" road has no EXR decoder, as for a
// file of one part.
TEST_F(ImReadMultiPartExrTest, MultiPartFilesReadTheirFirstPart) {
    const std::vector<unsigned> rgb = {97, 129, 3}, grey = {40, 50};
    ExpectReads("RGB, grey", Combined("rgb-grey.exr", {"rgb.exr", "grey.exr"}), rgb, ExrRgbValues());
    ExpectReads("grey, RGB", Combined("grey-rgb.exr", {"grey.exr", "rgb.exr"}), grey, ExrGreyValues());
    ExpectReads("RGB ZIP, grey, tiles", Combined("three.exr", {"rgb-zip.exr", "grey.exr", "tiled.exr"}), rgb,
                ExrRgbValues());
    ExpectReads("tiles, grey", Combined("tiles-grey.exr", {"tiled.exr", "grey.exr"}), rgb, ExrRgbValues());
    ExpectReads("levels, grey", Combined("levels-grey.exr", {"levels.exr", "grey.exr"}), rgb, ExrRgbValues());
    ExpectReads("grey, levels", Combined("grey-levels.exr", {"grey.exr", "levels.exr"}), grey, ExrGreyValues());
    // The second part's last chunk cut: FreeImage reads only the first part's chunks.
    Bytes cut = FileBytes(dir.File("rgb-grey.exr"));
    cut.resize(cut.size() - 10);
    ExpectReads("the second part cut", Write("cut.exr", cut), rgb, ExrRgbValues());
}

// Multi-part files of parts no tool here writes, built byte by byte: a first part of scan
// lines or tiles reads whatever follows it (a deep part, tiles), a file of one part too; a
// deep first part is refused as corrupt, as a deep file of one part is.
TEST_F(ImReadMultiPartExrTest, UnusualPartsReadAsFreeImageReadsThem) {
    using codedfixtures::ExrPart;
    using codedfixtures::ExrParts;
    // Scan lines of 4 x 2 halves 0, 0.25, 0.5, 0.75 and 1, 0.75, 0.5, 0.25.
    const Bytes line0 = {0, 0, 0x00, 0x34, 0x00, 0x38, 0x00, 0x3A};
    const Bytes line1 = {0x00, 0x3C, 0x00, 0x3A, 0x00, 0x38, 0x00, 0x34};
    const std::vector<double> lines = {0, 1, 0.25, 0.75, 0.5, 0.5, 0.75, 0.25};
    const ExrPart scan{"scanlineimage", 4, 2, {line0, line1}};
    const Bytes deepLine = codedfixtures::ExrDeepLine(3);
    const ExrPart deep{"deepscanline", 3, 2, {deepLine, deepLine}};
    // Tiles of 2 x 2 over 4 x 2: the left tile the columns 0 and 1 of both lines, the right
    // one the others.
    const Bytes left = {0, 0, 0x00, 0x34, 0x00, 0x3C, 0x00, 0x3A}, right = {0x00, 0x38, 0x00, 0x3A, 0x00, 0x38, 0x00, 0x34};
    const ExrPart tiled{"tiledimage", 4, 2, {left, right}, 2, 2};
    const std::vector<unsigned> dims = {2, 4};
    ExpectReads("scan lines, deep", Write("scan-deep.exr", ExrParts({scan, deep})), dims, lines);
    ExpectReads("scan lines alone", Write("scan.exr", ExrParts({scan})), dims, lines);
    ExpectReads("tiles, scan lines", Write("tiles-scan.exr", ExrParts({tiled, scan})), dims, lines);
    ExpectReads("scan lines, tiles, deep", Write("three.exr", ExrParts({scan, tiled, deep})), dims, lines);
    ExpectRefused("deep, scan lines", ExrParts({deep, scan}), "exr", kCorrupt, kNoWicDecoder);
}

// A part list that lies is refused before OpenEXR reads it (which, with the empty header
// missing, runs on without end): a count of chunks not the part's own or missing, a part
// without its name or type or of a type OpenEXR does not know, the tiled flag beside the
// multi-part one, a first part's chunk of another part as corrupt; a table entry into the
// headers or tables (0: OpenEXR would rebuild the tables from the chunks) or past the end,
// in any part's table, and tables the file ends in, as truncated.
TEST_F(ImReadMultiPartExrTest, PartListsThatLieAreRefused) {
    const Bytes good = FileBytes(Combined("rgb-grey.exr", {"rgb.exr", "grey.exr"}));
    const ExrLayout l = LayoutOfExr(good);
    ASSERT_EQ(l.parts.size(), 2u);
    const std::size_t chunks0 = 97, table1 = l.tables + 8 * chunks0;
    ASSERT_EQ(good[l.parts[0].at("chunkCount").first], chunks0);
    const auto with32 = [&](std::size_t at, std::uint32_t v) {
        Bytes b = good;
        Put32(b, at, v);
        return b;
    };
    // The attribute `name` of type `type` of a part under another name (its last letter X).
    const auto renamed = [&](std::size_t part, const std::string& name, const std::string& type) {
        Bytes b = good;
        b[l.parts[part].at(name).first - 4 - (type.size() + 1) - 2] = 'X';
        return b;
    };
    Bytes open = good;  // the empty header left out
    open.erase(open.begin() + std::ptrdiff_t(l.tables - 1));
    Bytes foreign = good;  // the first part's first chunk of part 1
    std::size_t first = 0;
    for (int k = 0; k < 4; ++k) first |= std::size_t(good[l.tables + std::size_t(k)]) << (8 * k);
    Put32(foreign, first, 1);
    Bytes unknown = good;  // the first part's type "scanlineimagf"
    unknown[l.parts[0].at("type").first + 12] = 'f';
    Bytes unknown1 = good;
    unknown1[l.parts[1].at("type").first + 12] = 'f';
    Bytes tablesCut = good;
    tablesCut.resize(table1 + 8 * 20);
    const struct {
        const char* label;
        Bytes file;
        const char* message;
    } cases[] = {
        {"part 0 counting a chunk less", with32(l.parts[0].at("chunkCount").first, 96), kCorrupt},
        {"part 1 counting a chunk more", with32(l.parts[1].at("chunkCount").first, 41), kCorrupt},
        {"part 0 without its count", renamed(0, "chunkCount", "int"), kCorrupt},
        {"part 1 without its name", renamed(1, "name", "string"), kCorrupt},
        {"part 0 without its type", renamed(0, "type", "string"), kCorrupt},
        {"part 0 of an unknown type", unknown, kCorrupt},
        {"part 1 of an unknown type", unknown1, kCorrupt},
        {"the tiled flag", with32(4, 0x1202), kCorrupt},
        {"the empty header left out", open, kCorrupt},
        {"a chunk of part 1 in part 0's table", foreign, kCorrupt},
        {"part 0's first entry 0", with32(l.tables, 0), kTruncated},
        {"part 0's last entry into the tables", with32(l.tables + 8 * (chunks0 - 1), std::uint32_t(table1)),
         kTruncated},
        {"part 0's entry past the end", with32(l.tables + 8 * 5, std::uint32_t(good.size() + 8)), kTruncated},
        {"part 1's first entry 0", with32(table1, 0), kTruncated},
        {"part 1's last entry past the end", with32(table1 + 8 * 39, std::uint32_t(good.size())), kTruncated},
        {"the file ending in part 1's table", tablesCut, kTruncated},
    };
    for (const auto& c : cases) ExpectRefused(c.label, c.file, "exr", c.message, kNoWicDecoder);
    // The same bytes as they were read.
    ExpectReads("as written", Write("good.exr", good), {97, 129, 3}, ExrRgbValues());
}

}  // namespace imreadguard
