// What the README, docs/conventions.md, docs/files.md and the rows of docs/entry-points.md
// say of image-file depths, the "WIC" road, the classes each writing format takes, and
// DICOM files, shown by the calls on
// files written here byte by byte (TIFF, PNG, EXR, BMP) or by ImWriteMex, and on pydicom's
// sample files; the host's live-array count back after every case.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "IndexStatements.h"

namespace index_statements::d {

class IndexStatementsD : public EntryPointTest {};

using Bytes = std::vector<unsigned char>;
using Dims = std::vector<unsigned>;

const std::string kPydicomFiles = "/usr/lib/python3/dist-packages/pydicom/data/test_files/";

const std::string& Folder() {
    static const TempFolder dir;
    return dir.path();
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Little(Bytes& b, std::uint64_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) b.push_back(static_cast<unsigned char>(v >> (8 * k)));
}
void Big(Bytes& b, std::uint32_t v, int bytes) {
    for (int k = bytes - 1; k >= 0; --k) b.push_back(static_cast<unsigned char>(v >> (8 * k)));
}
void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
template <class T>
void AppendValue(Bytes& b, T v) {
    unsigned char raw[sizeof(T)];
    std::memcpy(raw, &v, sizeof(T));
    b.insert(b.end(), raw, raw + sizeof(T));
}

// ---- files written by hand ---------------------------------------------------------------

// A little-endian TIFF of one uncompressed strip: `samples` samples a pixel of `bits` bits
// in TIFF's sample format `format` (1 unsigned, 2 signed, 3 float, 6 complex float) and
// this photometric interpretation; `pixels` the samples as stored, row after row.
Bytes Tiff(unsigned width, unsigned height, unsigned samples, unsigned bits, unsigned format, unsigned photometric,
           const Bytes& pixels) {
    Bytes b = {'I', 'I', 42, 0};
    const std::uint32_t extra = 8 + std::uint32_t(pixels.size());  // the per-sample arrays
    const std::uint32_t ifd = extra + (samples > 1 ? 4 * samples : 0);
    Little(b, ifd, 4);
    Append(b, pixels);
    if (samples > 1) {
        for (unsigned s = 0; s < samples; ++s) Little(b, bits, 2);
        for (unsigned s = 0; s < samples; ++s) Little(b, format, 2);
    }
    struct Entry {
        std::uint16_t tag, type;
        std::uint32_t count, value;
    };
    const std::vector<Entry> entries = {
        {256, 4, 1, width},
        {257, 4, 1, height},
        {258, 3, samples, samples > 1 ? extra : bits},
        {259, 3, 1, 1},
        {262, 3, 1, photometric},
        {273, 4, 1, 8},
        {277, 3, 1, samples},
        {278, 4, 1, height},
        {279, 4, 1, std::uint32_t(pixels.size())},
        {284, 3, 1, 1},
        {339, 3, samples, samples > 1 ? extra + 2 * samples : format},
    };
    Little(b, entries.size(), 2);
    for (const Entry& e : entries) {
        Little(b, e.tag, 2);
        Little(b, e.type, 2);
        Little(b, e.count, 4);
        Little(b, e.value, e.type == 3 && e.count == 1 ? 2 : 4);
        if (e.type == 3 && e.count == 1) Little(b, 0, 2);
    }
    Little(b, 0, 4);
    return b;
}

// n values of T from `first` in steps of `step`, as stored bytes.
template <class T>
Bytes Samples(std::size_t n, double first, double step) {
    Bytes b;
    for (std::size_t k = 0; k < n; ++k) AppendValue(b, static_cast<T>(first + step * double(k)));
    return b;
}

std::uint32_t Crc32(const unsigned char* p, std::size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t k = 0; k < n; ++k) {
        c ^= p[k];
        for (int bit = 0; bit < 8; ++bit) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

// A 16-bit RGBA PNG of width x height pixels, sample k (row after row, R G B A) 1000 k,
// its image data one stored deflate block.
Bytes Png16Rgba(unsigned width, unsigned height) {
    Bytes raw;
    std::uint32_t k = 0;
    for (unsigned r = 0; r < height; ++r) {
        raw.push_back(0);  // no filter
        for (unsigned s = 0; s < 4 * width; ++s, ++k) Big(raw, 1000 * k, 2);
    }
    std::uint32_t a = 1, b2 = 0;  // Adler-32
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b2 = (b2 + a) % 65521;
    }
    Bytes z = {0x78, 0x01, 0x01};  // one final stored block
    Little(z, raw.size(), 2);
    Little(z, ~raw.size() & 0xFFFF, 2);
    Append(z, raw);
    Big(z, (b2 << 16) | a, 4);
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto chunk = [&png](const char* type, const Bytes& data) {
        Big(png, std::uint32_t(data.size()), 4);
        Bytes typed(type, type + 4);
        Append(typed, data);
        Append(png, typed);
        Big(png, Crc32(typed.data(), typed.size()), 4);
    };
    Bytes ihdr;
    Big(ihdr, width, 4);
    Big(ihdr, height, 4);
    Append(ihdr, {16, 6, 0, 0, 0});
    chunk("IHDR", ihdr);
    chunk("IDAT", z);
    chunk("IEND", {});
    return png;
}

// An uncompressed scan-line EXR of float R, G, B, A, every pixel (0.5, 1, 0.25, 1).
Bytes ExrRgba(unsigned width, unsigned height) {
    auto attribute = [](Bytes& h, const std::string& name, const std::string& type, const Bytes& value) {
        h.insert(h.end(), name.begin(), name.end());
        h.push_back(0);
        h.insert(h.end(), type.begin(), type.end());
        h.push_back(0);
        Little(h, value.size(), 4);
        Append(h, value);
    };
    Bytes channels;
    for (char c : {'A', 'B', 'G', 'R'}) {  // in name order, as the format stores them
        channels.push_back(static_cast<unsigned char>(c));
        channels.push_back(0);
        Little(channels, 2, 4);  // float
        Little(channels, 0, 4);  // linear flag and reserved
        Little(channels, 1, 4);  // x sampling
        Little(channels, 1, 4);  // y sampling
    }
    channels.push_back(0);
    Bytes window;
    for (std::uint32_t v : {0u, 0u, width - 1, height - 1}) Little(window, v, 4);
    Bytes h;
    attribute(h, "channels", "chlist", channels);
    attribute(h, "compression", "compression", {0});
    attribute(h, "dataWindow", "box2i", window);
    attribute(h, "displayWindow", "box2i", window);
    attribute(h, "lineOrder", "lineOrder", {0});
    Bytes one, centre;
    AppendValue(one, 1.0f);
    AppendValue(centre, 0.0f);
    AppendValue(centre, 0.0f);
    attribute(h, "pixelAspectRatio", "float", one);
    attribute(h, "screenWindowCenter", "v2f", centre);
    attribute(h, "screenWindowWidth", "float", one);
    h.push_back(0);
    Bytes exr;
    Little(exr, 20000630, 4);
    Little(exr, 2, 4);
    Append(exr, h);
    const std::size_t lineBytes = 4 * 4 * std::size_t(width), first = exr.size() + 8 * std::size_t(height);
    for (unsigned y = 0; y < height; ++y) Little(exr, first + y * (8 + lineBytes), 8);
    for (unsigned y = 0; y < height; ++y) {
        Little(exr, y, 4);
        Little(exr, lineBytes, 4);
        for (float v : {1.0f, 0.25f, 1.0f, 0.5f})  // A, B, G, R
            for (unsigned x = 0; x < width; ++x) AppendValue(exr, v);
    }
    return exr;
}

// A 16-bit (555) BMP, every pixel 0x7FFF (white).
Bytes Bmp555(unsigned width, unsigned height) {
    const std::uint32_t stride = (2 * width + 3) / 4 * 4, size = stride * height;
    Bytes b = {'B', 'M'};
    Little(b, 54 + size, 4);
    Little(b, 0, 4);
    Little(b, 54, 4);
    for (std::uint32_t v : {40u, width, height}) Little(b, v, 4);
    Little(b, 1, 2);
    Little(b, 16, 2);
    for (std::uint32_t v : {0u, size, 0u, 0u, 0u, 0u}) Little(b, v, 4);
    for (unsigned r = 0; r < height; ++r) {
        for (unsigned c = 0; c < width; ++c) Little(b, 0x7FFF, 2);
        for (unsigned p = 2 * width; p < stride; ++p) b.push_back(0);
    }
    return b;
}

// ---- ImReadMex: depths and the "WIC" road ------------------------------------------------

TEST_F(IndexStatementsD, ImReadReadsOrRefusesDepthsAsStatedAndWicConvertsThemToRgb) {
    const std::string cannot = "Cannot handle the bit per pixel value", frame = "WIC: Failed to retrieve frame";
    struct Case {
        const char* what;
        const char* file;
        Bytes bytes;
        unsigned rows, columns;
        std::string refused;  // without "WIC"; empty: read as `read` says
        std::string wic;      // empty: read as uint8 rows x columns x 3
        int cls = 0;          // the class read without "WIC", and its planes
        unsigned planes = 1;
        bool complex = false;
    };
    const std::vector<Case> cases = {
        {"complex single TIFF", "complex64.tif", Tiff(8, 8, 1, 64, 6, 1, Samples<float>(128, 0, 1)), 8, 8,
         "Memory allocation failed", frame},
        {"complex double TIFF", "complex128.tif", Tiff(8, 8, 1, 128, 6, 1, Samples<double>(128, 0, 1)), 8, 8, "", "",
         kD, 1, true},
        {"three double samples", "rgb64.tif", Tiff(10, 10, 3, 64, 3, 2, Samples<double>(300, 0, 1.0 / 300)), 10, 10,
         "Unable to handle this format: bitspersample = 64, samplesperpixel = 3, photometric = 2", frame},
        {"double TIFF", "double.tif", Tiff(8, 8, 1, 64, 3, 1, Samples<double>(64, 0, 1.0 / 63)), 8, 8, "", "", kD},
        {"int32 TIFF", "int32.tif", Tiff(4, 4, 1, 32, 2, 1, Samples<std::int32_t>(16, 0, 1000)), 4, 4, "", "", kI32},
        {"16-bit RGBA PNG", "rgba16.png", Png16Rgba(4, 3), 3, 4, "", "", kU16, 4},
        {"float RGBA EXR", "rgba.exr", ExrRgba(3, 2), 2, 3, "", "WIC: Failed create decoder", kS, 4},
        {"16-bit BMP", "555.bmp", Bmp555(5, 2), 2, 5, "", "", kU8, 3},
        // 1.0 in IEEE half precision is 0x3C00.
        {"half-float TIFF", "half.tif", Tiff(8, 8, 1, 16, 3, 1, Samples<std::uint16_t>(64, 0x3C00, 0)), 8, 8, cannot,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Folder() + "/" + c.file;
        WriteBytes(path, c.bytes);
        Array image = Text("Image"), name = Text(path), wic = Text("WIC");
        if (!c.refused.empty()) {
            Refused("ImReadMex", 2, {image.get(), name.get()}, c.refused);
        } else {
            std::vector<Array> read = Outputs("ImReadMex", 2, {image.get(), name.get()});
            ASSERT_TRUE(read[0]);
            std::vector<unsigned> dims = {c.rows, c.columns};
            if (c.planes > 1) dims.push_back(c.planes);
            CheckArray(read[0].get(), Expect(0, c.cls, dims));
            EXPECT_EQ(_mx2qv_IsComplex(read[0].get()) != 0, c.complex);
        }
        if (!c.wic.empty()) {
            Refused("ImReadMex", 2, {image.get(), name.get(), wic.get()}, c.wic);
            continue;
        }
        std::vector<Array> out = Outputs("ImReadMex", 2, {image.get(), name.get(), wic.get()});
        ASSERT_TRUE(out[0]);
        CheckArray(out[0].get(), Expect(0, kU8, {c.rows, c.columns, 3}));
        const std::vector<double> v = Values(out[0].get());
        const std::size_t plane = std::size_t(c.rows) * c.columns;
        if (std::string(c.file) == "int32.tif") {
            // 0, 1000, ..., 15000 along the rows: 1000 k onto 0-255 is 17 k, in every plane.
            for (std::size_t p = 0; p < 3; ++p)
                for (unsigned r = 0; r < 4; ++r)
                    for (unsigned col = 0; col < 4; ++col)
                        EXPECT_EQ(v[r + 4 * col + p * plane], 17.0 * (4 * r + col)) << r << ", " << col;
        } else if (std::string(c.file) == "555.bmp") {
            for (double x : v) EXPECT_EQ(x, 255);  // 5-bit white is white
        }
    }

    // Signed 8-bit samples come back as uint8, the stored bytes: -128 as 128, -1 as 255.
    const Bytes stored = {0x80, 0xFF, 0x00, 0x7F, 0x01, 0xFE};
    const std::string path = Folder() + "/int8.tif";
    WriteBytes(path, Tiff(3, 2, 1, 8, 2, 1, stored));
    Array image = Text("Image"), name = Text(path);
    std::vector<Array> out = Outputs("ImReadMex", 2, {image.get(), name.get()});
    ASSERT_TRUE(out[0]);
    CheckArray(out[0].get(), Expect(0, kU8, {2, 3}));
    const std::vector<double> v = Values(out[0].get());
    for (unsigned r = 0; r < 2; ++r)
        for (unsigned c = 0; c < 3; ++c) EXPECT_EQ(v[r + 2 * c], stored[3 * r + c]) << r << ", " << c;
}

// ---- ImWriteMex: classes by format -------------------------------------------------------

TEST_F(IndexStatementsD, ImWriteTakesEachClassAsItsFormatsTableSays) {
    const std::string jpeg = "only 24-bit RGB, 8-bit greyscale/palette or 32-bit CMYK bitmaps can be saved as JPEG",
                      gif = "Only 1, 4, or 8 bpp images supported",
                      exr = "Cannot save: invalid data type.\nConvert the image to float before saving as OpenEXR.",
                      j2k = "Failed while writing image.";
    // The columns of the table: logical, then uint8, uint16, single, double, each grey and
    // RGB. A 32 x 32 image (JPEG 2000's least).
    const unsigned m = 32, n = 32;
    struct Column {
        const char* what;
        int cls;
        unsigned planes;
    };
    const std::vector<Column> columns = {
        {"logical", kL, 1},     {"uint8", kU8, 1},   {"uint8 RGB", kU8, 3},  {"uint16", kU16, 1}, {"uint16 RGB", kU16, 3},
        {"single", kS, 1},      {"single RGB", kS, 3}, {"double", kD, 1},    {"double RGB", kD, 3},
    };
    auto make = [&](const Column& c) {
        const std::size_t count = std::size_t(m) * n * c.planes;
        const Dims dims = c.planes == 1 ? Dims{m, n} : Dims{m, n, c.planes};
        std::vector<double> x(count);
        for (std::size_t k = 0; k < count; ++k) x[k] = double(k % 7) / 6;
        switch (c.cls) {
            case kL: {
                std::vector<bool> b;
                for (double v : x) b.push_back(v > 0.5);
                return zoraru::MakeLogical(b, dims);
            }
            case kU8: return Num<std::uint8_t>(Matrix{dims, [&] { auto y = x; for (double& v : y) v *= 255; return y; }()});
            case kU16:
                return Num<std::uint16_t>(Matrix{dims, [&] { auto y = x; for (double& v : y) v *= 65535; return y; }()});
            case kS: return Num<float>(Matrix{dims, x});
            default: return Num<double>(Matrix{dims, x});
        }
    };
    // A cell: the class read back (and the PNM kind), or the refusal's text.
    struct Cell {
        int cls;  // read back, with the column's planes
        std::string error;
    };
    auto ok = [](int cls) { return Cell{cls, ""}; };
    auto no = [](const std::string& text) { return Cell{0, text}; };
    struct Row {
        std::vector<const char*> extensions;
        std::vector<Cell> cells;  // by column
    };
    const std::vector<Row> rows = {
        {{"png", "tif"}, {ok(kL), ok(kU8), ok(kU8), ok(kU16), ok(kU16), ok(kU8), ok(kU8), ok(kU8), ok(kU8)}},
        {{"jpg"}, {no(jpeg), ok(kU8), ok(kU8), no(jpeg), no(jpeg), ok(kU8), ok(kU8), ok(kU8), ok(kU8)}},
        {{"gif"}, {ok(kL), ok(kU8), no(gif), no(gif), no(gif), ok(kU8), no(gif), ok(kU8), no(gif)}},
        {{"pbm", "pgm", "ppm"}, {ok(kL), ok(kU8), ok(kU8), ok(kU16), ok(kU16), ok(kU8), ok(kU8), ok(kU8), ok(kU8)}},
        {{"exr"}, {no(exr), no(exr), no(exr), no(exr), no(exr), ok(kS), ok(kS), no(exr), no(exr)}},
        {{"j2k", "jp2"}, {no(j2k), ok(kU8), ok(kU8), ok(kU16), ok(kU16), ok(kU8), ok(kU8), ok(kU8), ok(kU8)}},
    };
    for (const Row& row : rows)
        for (const char* extension : row.extensions)
            for (std::size_t k = 0; k < columns.size(); ++k) {
                const Column& c = columns[k];
                const Cell& cell = row.cells[k];
                SCOPED_TRACE(std::string(extension) + ", " + c.what);
                const std::string path = Folder() + "/written." + extension;
                std::remove(path.c_str());
                Array image = make(c), name = Text(path);
                if (!cell.error.empty()) {
                    Refused("ImWriteMex", 0, {image.get(), name.get()}, cell.error);
                    continue;
                }
                Outputs("ImWriteMex", 0, {image.get(), name.get()});
                Array word = Text("Image");
                std::vector<Array> back = Outputs("ImReadMex", 2, {word.get(), name.get()});
                ASSERT_TRUE(back[0]);
                CheckArray(back[0].get(), Expect(0, cell.cls, c.planes == 1 ? Dims{m, n} : Dims{m, n, c.planes}));
                const std::string e(extension);
                if (e == "pbm" || e == "pgm" || e == "ppm") {
                    EXPECT_EQ(ReadText(path).substr(0, 2), c.cls == kL ? "P4" : c.planes == 1 ? "P5" : "P6");
                }
            }
    // The raw PNM names are no format names of the writer.
    Array image = make(columns[1]), name = Text(Folder() + "/raw.pnm");
    for (const char* format : {"PBMRAW", "PGMRAW", "PPMRAW"}) {
        Array word = Text(format);
        Refused("ImWriteMex", 0, {image.get(), name.get(), word.get()},
                "Expecting for one of the following strings: jpg, jpeg, pbm, pgm, png, ppm, tif, tiff, gif, exr, j2k, "
                "jp2 while input string was " +
                    std::string(format));
    }
}

// ---- DICOM ---------------------------------------------------------------------------------

TEST_F(IndexStatementsD, DicomFilesWithoutATransferSyntaxAreRefused) {
    const std::string path = kPydicomFiles + "meta_missing_tsyntax.dcm";
    ASSERT_EQ(access(path.c_str(), R_OK), 0) << path << " (Debian's python3-pydicom)";
    Array name = Text(path);
    Refused("DicomInfoMex", 1, {name.get()}, "Could not read file: " + path + "\n");
    Refused("DicomReadMex", 1, {name.get()}, "Could not read file: " + path + "\n");
}

TEST_F(IndexStatementsD, DicomWriteListsAtAttributesAsNotWritten) {
    const std::string path = Folder() + "/at.dcm";
    Array image = zoraru::MakeNumeric<std::uint8_t>(std::vector<std::uint8_t>(4, 3), {2, 2}), name = Text(path);
    Array meta = zoraru::MakeStruct({1, 1}, {"Name", "Value"});
    zoraru::SetField(meta, 0, "Name", Text("Frame Increment Pointer"));
    zoraru::SetField(meta, 0, "Value", zoraru::MakeNumeric<std::uint16_t>({0x0018, 0x1063}, {1, 2}));
    std::vector<Array> list = Outputs("DicomWriteMex", 1, {image.get(), name.get(), meta.get()});
    ASSERT_TRUE(list[0]);
    ASSERT_EQ(Count(list[0].get()), 1u);
    EXPECT_EQ(zoraru::Text(Field(list[0].get(), "name")), "Frame Increment Pointer");
    EXPECT_EQ(zoraru::Text(Field(list[0].get(), "reason")), "Error Message: AT values are not written");
}

TEST_F(IndexStatementsD, DicomReadPrintsNothingOnStandardError) {
    // The 12-bit JPEG files GDCM's 8-bit decoder refuses before its 12-bit one reads them;
    // then a file that does not decode (its frame declaring 9-bit samples), refused with
    // the call's own text; what the caller writes after reaches its standard error.
    const std::string lossy = kPydicomFiles + "JPEG-lossy.dcm";
    std::ifstream in(lossy, std::ios::binary);
    Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(bytes.empty()) << lossy << " (Debian's python3-pydicom)";
    std::size_t sof = 0;
    for (std::size_t k = 0; k + 4 < bytes.size() && sof == 0; ++k)
        if (bytes[k] == 0xFF && bytes[k + 1] == 0xC1) sof = k;
    ASSERT_TRUE(sof != 0 && bytes[sof + 4] == 12);
    bytes[sof + 4] = 9;
    const std::string broken = Folder() + "/precision9.dcm", captured = Folder() + "/stderr.txt";
    WriteBytes(broken, bytes);

    std::fflush(stderr);
    const int saved = dup(2), sink = open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_TRUE(saved >= 0 && sink >= 0);
    dup2(sink, 2);
    close(sink);
    for (const std::string file : {"JPEG-lossy.dcm", "JPGExtended.dcm"}) {
        Array name = Text(kPydicomFiles + file);
        std::vector<Array> out = Outputs("DicomReadMex", 1, {name.get()});
        EXPECT_TRUE(out[0] && zoraru::Dims(out[0].get()) == Dims({1024, 256})) << file;
    }
    Array name = Text(broken);
    Refused("DicomReadMex", 1, {name.get()}, "Failed decoding image");
    const char mine[] = "the caller's line\n";
    EXPECT_EQ(write(2, mine, sizeof mine - 1), static_cast<ssize_t>(sizeof mine - 1));
    dup2(saved, 2);
    close(saved);
    EXPECT_EQ(ReadText(captured), mine);
}


// ---- ImReadMex: the roads' formats and the headers the walks refuse ------------------------

const std::string kTruncated = "Truncated image file: its pixel data end before the image does",
                  kCorrupt = "Corrupt image file: its headers or coded data do not fit the image",
                  kNoWic = "WIC: Failed create decoder";

Bytes Str(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes Cat(const std::string& text, const Bytes& data) {
    Bytes b = Str(text);
    Append(b, data);
    return b;
}

// ImReadMex of a file by content (or under a format name), through "Image" or "WIC".
zoraru::Result ImRead(const std::string& path, const char* format = nullptr, bool wic = false) {
    std::vector<Array> in;
    in.push_back(Text("Image"));
    in.push_back(Text(path));
    if (format != nullptr) {
        in.push_back(Text(format));
        in.push_back(Empty());
    }
    if (wic) in.push_back(Text("WIC"));
    return zoraru::Call("ImReadMex", 2, Pointers(in));
}

std::string Error(const zoraru::Result& r) { return r.ok() ? "(read)" : r.error; }
std::string Message(const std::string& text) { return "Error Message: " + text; }

// A PCX of 8 bits a plane: planes and lineBytes bytes a plane line, run-length coded (or
// stored), window (0, 0) to (width - 1, height - 1); one plane gets a grey palette.
Bytes Pcx(unsigned width, unsigned height, unsigned planes, unsigned lineBytes, const Bytes& data, bool coded = true) {
    Bytes h(128, 0);
    h[0] = 0x0A;
    h[1] = 5;
    h[2] = coded ? 1 : 0;
    h[3] = 8;
    h[8] = static_cast<unsigned char>(width - 1);
    h[9] = static_cast<unsigned char>((width - 1) >> 8);
    h[10] = static_cast<unsigned char>(height - 1);
    h[11] = static_cast<unsigned char>((height - 1) >> 8);
    h[65] = static_cast<unsigned char>(planes);
    h[66] = static_cast<unsigned char>(lineBytes);
    h[67] = static_cast<unsigned char>(lineBytes >> 8);
    h[68] = 1;
    Append(h, data);
    if (planes == 1) {
        h.push_back(0x0C);
        for (unsigned k = 0; k < 256; ++k) Append(h, {static_cast<unsigned char>(k), static_cast<unsigned char>(k),
                                                      static_cast<unsigned char>(k)});
    }
    return h;
}

// A 24-bit Sun raster of 2 x 2 pixels, stored (type 1: blue, green, red), rows of 6 bytes.
Bytes SunRaster() {
    Bytes b;
    for (std::uint32_t v : {0x59A66A95u, 2u, 2u, 24u, 12u, 1u, 0u, 0u}) Big(b, v, 4);
    for (int k = 0; k < 12; ++k) b.push_back(static_cast<unsigned char>(10 * k));
    return b;
}

// A 2 x 2 RGB PSD of 8 bits, its planes stored.
Bytes Psd() {
    Bytes b = Str("8BPS");
    Big(b, 1, 2);
    Append(b, Bytes(6, 0));
    Big(b, 3, 2);  // channels
    Big(b, 2, 4);  // height
    Big(b, 2, 4);  // width
    Big(b, 8, 2);
    Big(b, 3, 2);  // RGB
    for (int k = 0; k < 3; ++k) Big(b, 0, 4);  // colour mode data, resources, layers
    Big(b, 0, 2);                              // stored
    for (int k = 0; k < 12; ++k) b.push_back(static_cast<unsigned char>(20 * k));
    return b;
}

// An icon of one 2 x 2 24-bit bitmap: every pixel (red, green, blue) = (30, 20, 10).
Bytes Icon() {
    Bytes image;
    for (std::uint32_t v : {40u, 2u, 4u}) Little(image, v, 4);  // the height doubled
    Little(image, 1, 2);
    Little(image, 24, 2);
    Append(image, Bytes(24, 0));
    for (int row = 0; row < 2; ++row) Append(image, {10, 20, 30, 10, 20, 30, 0, 0});  // blue green red, padded
    Append(image, Bytes(8, 0));                                                      // the AND mask: opaque
    Bytes b = {0, 0, 1, 0, 1, 0, 2, 2, 0, 0, 1, 0, 24, 0};
    Little(b, image.size(), 4);
    Little(b, 22, 4);
    Append(b, image);
    return b;
}

// A GIF of 1 x 1 pixel (palette black, white; the pixel white), its LZW first code size
// as given (2 codes the pixel as the format has it).
Bytes Gif(unsigned char codeSize) {
    Bytes b = Str("GIF89a");
    Append(b, {1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255});
    Append(b, {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, codeSize, 2, 0x4C, 0x01, 0, 0x3B});
    return b;
}

// A little-endian TIFF of 8-bit grey width x height from these directory entries (tag,
// type, values), the values that do not fit in 4 bytes after the pixels; entries in tag
// order. Types 3 (short) and 4 (long).
struct TiffEntry {
    std::uint16_t tag, type;
    std::vector<std::uint32_t> values;
};
Bytes TiffOf(const Bytes& pixels, const std::vector<TiffEntry>& entries) {
    Bytes b = {'I', 'I', 42, 0};
    Little(b, 0, 4);  // the directory's offset, set below
    Append(b, pixels);
    std::vector<std::uint32_t> at(entries.size(), 0);
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const unsigned size = entries[k].type == 3 ? 2 : 4;
        if (size * entries[k].values.size() <= 4) continue;
        if (b.size() % 2) b.push_back(0);
        at[k] = std::uint32_t(b.size());
        for (std::uint32_t v : entries[k].values) Little(b, v, int(size));
    }
    if (b.size() % 2) b.push_back(0);
    const std::uint32_t ifd = std::uint32_t(b.size());
    for (int k = 0; k < 4; ++k) b[4 + k] = static_cast<unsigned char>(ifd >> (8 * k));
    Little(b, entries.size(), 2);
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const TiffEntry& e = entries[k];
        const unsigned size = e.type == 3 ? 2 : 4;
        Little(b, e.tag, 2);
        Little(b, e.type, 2);
        Little(b, e.values.size(), 4);
        if (at[k] != 0) {
            Little(b, at[k], 4);
        } else {
            Bytes v;
            for (std::uint32_t x : e.values) Little(v, x, int(size));
            v.resize(4, 0);
            Append(b, v);
        }
    }
    Little(b, 0, 4);
    return b;
}

// A 4 x 4 grey TIFF, pixel k (row after row) 10 k, in strips of `rowsPerStrip` rows from
// byte 8, with these StripByteCounts (none: the tag left out); `rowsTag` the
// RowsPerStrip written where it is not rowsPerStrip; ImageWidth of this type (11: float).
Bytes GreyTiff(unsigned rowsPerStrip, const std::vector<std::uint32_t>& counts, long rowsTag = -1,
               std::uint16_t widthType = 4) {
    Bytes pixels;
    for (int k = 0; k < 16; ++k) pixels.push_back(static_cast<unsigned char>(10 * k));
    std::vector<std::uint32_t> offsets;
    for (unsigned r = 0; r < 4; r += rowsPerStrip) offsets.push_back(8 + 4 * r);
    std::vector<TiffEntry> e = {{256, widthType, {widthType == 11 ? 0x40800000u : 4u}},  // 4, or 4.0f
                                {257, 4, {4}},
                                {258, 3, {8}},
                                {259, 3, {1}},
                                {262, 3, {1}},
                                {273, 4, offsets},
                                {277, 3, {1}},
                                {278, 4, {rowsTag >= 0 ? std::uint32_t(rowsTag) : rowsPerStrip}}};
    if (!counts.empty()) e.push_back({279, 4, counts});
    return TiffOf(pixels, e);
}

TEST_F(IndexStatementsD, ImReadRoadsReadTheirOwnFormatsOnly) {
    // With "WIC": the imaging component's formats (BMP, GIF, ICO, JPEG, PNG, TIFF); every
    // other format, which FreeImage reads without it, fails on that road. The icon only
    // the "WIC" road reads; FreeImage's road refuses it as a format outside its table.
    const std::string dir = Folder();
    Array grey = zoraru::MakeNumeric<std::uint8_t>(std::vector<std::uint8_t>(32 * 32, 100), {32, 32});
    Array j2kName = Text(dir + "/other.j2k");
    Outputs("ImWriteMex", 0, {grey.get(), j2kName.get()});
    WriteBytes(dir + "/other.pgm", Cat("P5 2 2 255\n", {1, 2, 3, 4}));
    WriteBytes(dir + "/other.pcx", Pcx(2, 2, 3, 2, {0xC6, 7, 0xC6, 8}));
    WriteBytes(dir + "/other.ras", SunRaster());
    WriteBytes(dir + "/other.psd", Psd());
    WriteBytes(dir + "/other.exr", ExrRgba(2, 2));
    for (const char* file : {"other.j2k", "other.pgm", "other.pcx", "other.ras", "other.psd", "other.exr"}) {
        SCOPED_TRACE(file);
        const std::string path = dir + "/" + file;
        // Read without "WIC".
        EXPECT_EQ(Error(ImRead(path)), "(read)");
        EXPECT_EQ(Error(ImRead(path, nullptr, true)), Message(kNoWic));
    }
    const std::string icon = dir + "/icon.ico";
    WriteBytes(icon, Icon());
    zoraru::Result r = ImRead(icon, nullptr, true);
    ASSERT_TRUE(r.ok()) << r.error;
    CheckArray(r.outputs[0].get(), Expect(0, kU8, {2, 2, 3}, {30, 30, 30, 30, 20, 20, 20, 20, 10, 10, 10, 10}));
    EXPECT_EQ(Error(ImRead(icon)), Message("Unsupported file format."));
}

TEST_F(IndexStatementsD, ImReadRefusesHeadersItsWalkCannotReadAsTheDecoderDoes) {
    const std::string dir = Folder();
    const Bytes grey = {1, 2, 3, 4, 5, 6};
    // A PNG and a JPEG of ImWriteMex's.
    Array image = zoraru::MakeNumeric<std::uint8_t>(std::vector<std::uint8_t>(16 * 16 * 3, 90), {16, 16, 3});
    Array pngName = Text(dir + "/w.png"), jpgName = Text(dir + "/w.jpg");
    Outputs("ImWriteMex", 0, {image.get(), pngName.get()});
    Outputs("ImWriteMex", 0, {image.get(), jpgName.get()});
    std::ifstream jin(dir + "/w.jpg", std::ios::binary);
    Bytes jpeg{std::istreambuf_iterator<char>(jin), std::istreambuf_iterator<char>()};
    std::size_t sof = 0;
    for (std::size_t k = 2; k + 1 < jpeg.size() && sof == 0; ++k)
        if (jpeg[k] == 0xFF && jpeg[k + 1] == 0xC0) sof = k;
    ASSERT_NE(sof, 0u);
    Bytes stray = jpeg;
    stray.insert(stray.begin() + std::ptrdiff_t(sof), 0x00);  // a byte between two segments

    // The EXR header, walked strictly.
    const Bytes exr = ExrRgba(2, 2);
    auto find = [&exr](const std::string& text) {
        return std::size_t(std::search(exr.begin(), exr.end(), text.begin(), text.end()) - exr.begin());
    };
    Bytes exrPast = exr;  // the channel list's size past the end of the file
    for (int k = 0; k < 4; ++k) exrPast[find("channels") + 16 + k] = k == 3 ? 0x7F : 0xF0;
    Bytes exrOpen(exr.begin(), exr.begin() + std::ptrdiff_t(find("lineOrder") + 3));  // ends in the header
    Bytes exrMissing = exr;  // no lineOrder
    exrMissing[find("lineOrder")] = 'X';
    Bytes exrLong = exr;  // a name of 40 bytes without the long-names flag
    exrLong.insert(exrLong.begin() + std::ptrdiff_t(find("lineOrder")), 31, 'n');
    Bytes exrTwice = exr;  // lineOrder twice
    {
        const std::size_t at = find("lineOrder");
        exrTwice.insert(exrTwice.begin() + std::ptrdiff_t(at), exr.begin() + std::ptrdiff_t(at),
                        exr.begin() + std::ptrdiff_t(at + 10 + 10 + 4 + 1));
    }
    Bytes exrCoding = exr;  // compression 42
    exrCoding[find("compression") + 12 + 12 + 4] = 42;
    Bytes exrPixelType = exr;  // a channel of pixel type 7
    exrPixelType[find("channels") + 16 + 4 + 2] = 7;
    Bytes exrMultiPart = exr, exrDeep = exr;  // the version's flags
    exrMultiPart[5] |= 0x10;
    exrDeep[5] |= 0x08;
    Bytes exrOffset = exr;  // the first chunk's offset into the header
    const std::size_t table = find("screenWindowWidth") + 18 + 6 + 4 + 4 + 1;
    for (int k = 0; k < 8; ++k) exrOffset[table + k] = k == 0 ? 8 : 0;

    // 126 pixels a line of one plane: two runs of 63 (4 bytes) a line.
    Bytes runs;
    for (int y = 0; y < 4; ++y) Append(runs, {0xFF, static_cast<unsigned char>(10 + y), 0xFF,
                                             static_cast<unsigned char>(10 + y)});
    const Bytes threeLines(runs.begin(), runs.begin() + 12);

    struct Case {
        const char* what;
        Bytes file;
        const char* format;  // the format name to read it under, or none
        std::string refused;  // empty: read
        std::string wic;      // empty: read on the "WIC" road too
    };
    const std::vector<Case> cases = {
        // PNM: the header as the format and FreeImage's number scan both read it.
        {"P5 3 2 65535", Cat("P5 3 2 65535\n", Bytes(12, 1)), nullptr, "", kNoWic},
        {"P5 3x 2 255", Cat("P5 3x 2 255\n", grey), nullptr, kCorrupt, kNoWic},
        {"P5 3#2 (digits in a comment after a number)", Cat("P5 3#2\n2 255\n", grey), nullptr, kCorrupt, kNoWic},
        {"P5 2147483648 2 255", Cat("P5 2147483648 2 255\n", grey), nullptr, kCorrupt, kNoWic},
        {"P5 3 2 255x", Cat("P5 3 2 255x", grey), nullptr, kCorrupt, kNoWic},
        {"maxval 0", Cat("P5 3 2 0\n", grey), nullptr, kCorrupt, kNoWic},
        {"maxval 65536", Cat("P5 3 2 65536\n", grey), nullptr, kCorrupt, kNoWic},
        {"text samples apart by commas", Str("P2 3 2 255\n1,2,3,4,5,6\n"), nullptr, kCorrupt, kNoWic},
        {"plain PBM digits apart", Str("P1 3 2\n1 0 1\n0 1 0\n"), nullptr, "", kNoWic},
        {"plain PBM digits run together", Str("P1 3 2\n101\n010\n"), nullptr, kCorrupt, kNoWic},
        // PCX: each line on its own, at least 2 bytes for each 63 of its bytes.
        {"PCX at the bound", Pcx(126, 3, 1, 126, threeLines), nullptr, "", kNoWic},
        {"PCX a line past it", Pcx(126, 4, 1, 126, threeLines), nullptr, kTruncated, kNoWic},
        {"PCX run past the line's end", Pcx(4, 2, 1, 4, {0xC8, 7, 0xC4, 7}), nullptr, kCorrupt, kNoWic},
        {"PCX run of count 0", Pcx(4, 2, 1, 4, {0xC0, 7, 0xC4, 7, 0xC4, 7}), nullptr, kCorrupt, kNoWic},
        {"PCX stored lines, one plane", Pcx(4, 2, 1, 4, {1, 2, 3, 4, 5, 6, 7, 8}, false), nullptr, "", kNoWic},
        {"PCX stored lines, four planes", Pcx(4, 2, 4, 4, Bytes(32, 9), false), nullptr, kCorrupt, kNoWic},
        {"PCX stored lines, three planes", Pcx(2, 2, 3, 2, Bytes(12, 9), false), nullptr, "", kNoWic},
        {"PCX one pixel wide", Pcx(1, 2, 1, 2, {0xC2, 7, 0xC2, 7}), nullptr, "", kNoWic},
        {"PCX one pixel wide, a line of one byte", Pcx(1, 2, 1, 1, {7, 7}), nullptr, kCorrupt, kNoWic},
        {"PCX one pixel high", Pcx(4, 1, 3, 4, {0xCC, 1}), "pcx", "", kNoWic},
        // EXR.
        {"EXR a size past the end", exrPast, nullptr, kTruncated, kNoWic},
        {"EXR a header never closed", exrOpen, nullptr, kTruncated, kNoWic},
        {"EXR a chunk offset into the header", exrOffset, nullptr, kTruncated, kNoWic},
        {"EXR lineOrder missing", exrMissing, nullptr, kCorrupt, kNoWic},
        {"EXR lineOrder twice", exrTwice, nullptr, kCorrupt, kNoWic},
        {"EXR compression 42", exrCoding, nullptr, kCorrupt, kNoWic},
        {"EXR pixel type 7", exrPixelType, nullptr, kCorrupt, kNoWic},
        {"EXR multi-part", exrMultiPart, nullptr, kCorrupt, kNoWic},
        {"EXR deep", exrDeep, nullptr, kCorrupt, kNoWic},
        {"EXR a long name without the flag", exrLong, nullptr, kCorrupt, kNoWic},
        // TIFF: a directory libtiff refuses; one strip's byte count as libtiff estimates it.
        {"TIFF RowsPerStrip 0", GreyTiff(4, {16}, 0), nullptr, kCorrupt, kCorrupt},
        {"TIFF ImageWidth a float", GreyTiff(4, {16}, -1, 11), nullptr, kCorrupt, kCorrupt},
        {"TIFF one strip of count 0", GreyTiff(4, {0}), nullptr, "", ""},
        {"TIFF one strip, no count", GreyTiff(4, {}), nullptr, "", ""},
        {"TIFF one stored strip, count 5", GreyTiff(4, {5}), nullptr, "", ""},
        {"TIFF one stored strip, count past the file", GreyTiff(4, {4000}), nullptr, "", ""},
        {"TIFF two strips, one of no bytes", GreyTiff(2, {8, 0}), nullptr, kTruncated, kTruncated},
        // JPEG, GIF, PNG.
        {"JPEG a byte between segments", stray, nullptr, kCorrupt, kCorrupt},
        {"GIF first code size 2", Gif(2), nullptr, "", ""},
        {"GIF first code size 12", Gif(12), nullptr, kCorrupt, kCorrupt},
        {"GIF first code size 0", Gif(0), nullptr, kCorrupt, kCorrupt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir + "/case.img";
        WriteBytes(path, c.file);
        const std::string road = Error(ImRead(path, c.format));
        EXPECT_EQ(road, c.refused.empty() ? "(read)" : Message(c.refused));
        const std::string wic = Error(ImRead(path, nullptr, true));
        EXPECT_EQ(wic, c.wic.empty() ? "(read)" : Message(c.wic));
        if (std::string(c.what).rfind("TIFF one", 0) == 0) {
            zoraru::Result r = ImRead(path);
            if (r.ok()) {
                std::vector<double> v;
                for (unsigned col = 0; col < 4; ++col)
                    for (unsigned row = 0; row < 4; ++row) v.push_back(10.0 * (4 * row + col));
                CheckArray(r.outputs[0].get(), Expect(0, kU8, {4, 4}, v));
            }
        }
    }
    // A PNG read under the JPEG format's name.
    EXPECT_EQ(Error(ImRead(dir + "/w.png", "jpg")), Message(kCorrupt));
}


// Where `pattern` first stands in b from `from` on, or b.size().
std::size_t Find(const Bytes& b, const Bytes& pattern, std::size_t from = 0) {
    return std::size_t(std::search(b.begin() + std::ptrdiff_t(from), b.end(), pattern.begin(), pattern.end()) -
                       b.begin());
}

// A constant 512 x 512 grey JPEG (every sample 77), arithmetic-coded in 128 bytes, as
// cjpeg -arithmetic -grayscale writes it (JFIF, tables, SOF9, DAC, one scan).
const Bytes kArithmeticGrey = {
    0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,
    0x00, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x08, 0x06, 0x06, 0x07, 0x06, 0x05, 0x08, 0x07, 0x07, 0x07, 0x09, 0x09, 0x08,
    0x0a, 0x0c, 0x14, 0x0d, 0x0c, 0x0b, 0x0b, 0x0c, 0x19, 0x12, 0x13, 0x0f, 0x14, 0x1d, 0x1a, 0x1f, 0x1e, 0x1d, 0x1a,
    0x1c, 0x1c, 0x20, 0x24, 0x2e, 0x27, 0x20, 0x22, 0x2c, 0x23, 0x1c, 0x1c, 0x28, 0x37, 0x29, 0x2c, 0x30, 0x31, 0x34,
    0x34, 0x34, 0x1f, 0x27, 0x39, 0x3d, 0x38, 0x32, 0x3c, 0x2e, 0x33, 0x34, 0x32, 0xff, 0xc9, 0x00, 0x0b, 0x08, 0x02,
    0x00, 0x02, 0x00, 0x01, 0x01, 0x11, 0x00, 0xff, 0xcc, 0x00, 0x06, 0x00, 0x10, 0x10, 0x05, 0xff, 0xda, 0x00, 0x08,
    0x01, 0x01, 0x00, 0x00, 0x3f, 0x00, 0xff, 0x00, 0x9f, 0x77, 0x84, 0x28, 0xff, 0xd9};

TEST_F(IndexStatementsD, ImReadBoundsEachJpegStripOfATiffByItsOwnFrame) {
    // An arithmetic-coded strip has no bound: 128 bytes of 512 x 512 samples read, on both
    // roads. The same strip with a Huffman frame marker would need a bit for each of its
    // 4096 blocks, 512 bytes: refused as truncated.
    auto tiff = [](const Bytes& strip) {
        return TiffOf(strip, {{256, 4, {512}}, {257, 4, {512}}, {258, 3, {8}}, {259, 3, {7}}, {262, 3, {1}},
                              {273, 4, {8}}, {277, 3, {1}}, {278, 4, {512}}, {279, 4, {std::uint32_t(strip.size())}}});
    };
    const std::string path = Folder() + "/arithmetic.tif";
    WriteBytes(path, tiff(kArithmeticGrey));
    for (bool wic : {false, true}) {
        SCOPED_TRACE(wic ? "WIC" : "FreeImage");
        zoraru::Result r = ImRead(path, nullptr, wic);
        ASSERT_TRUE(r.ok()) << r.error;
        const std::vector<double> v = Values(r.outputs[0].get());
        EXPECT_EQ(v.size(), std::size_t(512) * 512 * (wic ? 3 : 1));
        EXPECT_EQ(std::count(v.begin(), v.end(), 77.0), std::ptrdiff_t(v.size()));
    }
    Bytes huffman = kArithmeticGrey;
    const std::size_t sof = Find(huffman, {0xFF, 0xC9});
    ASSERT_LT(sof, huffman.size());
    huffman[sof + 1] = 0xC0;
    const std::string twin = Folder() + "/huffman.tif";
    WriteBytes(twin, tiff(huffman));
    EXPECT_EQ(Error(ImRead(twin)), Message(kTruncated));
    EXPECT_EQ(Error(ImRead(twin, nullptr, true)), Message(kTruncated));
}

TEST_F(IndexStatementsD, ImReadHoldsCodingsWithoutABoundToThePixelLimit) {
    // The same 128-byte arithmetic strip declared 13378 x 13377 (178,957,506 pixels, one row
    // past PIL's 178,956,970), as a JPEG file and as a TIFF strip: refused on both roads
    // before anything is decoded; a TIFF compression libtiff does not know has no bound.
    const std::string tooLarge =
        "Image too large: more than 178956970 pixels in a coding whose data do not bound its size";
    Bytes big = kArithmeticGrey;
    const std::size_t sof = Find(big, {0xFF, 0xC9});
    ASSERT_LT(sof, big.size());
    for (std::size_t k : {std::size_t(5), std::size_t(7)}) {
        const unsigned v = k == 5 ? 13377 : 13378;
        big[sof + k] = static_cast<unsigned char>(v >> 8);
        big[sof + k + 1] = static_cast<unsigned char>(v);
    }
    auto tiff = [](const Bytes& strip, unsigned compression) {
        return TiffOf(strip, {{256, 4, {13378}}, {257, 4, {13377}}, {258, 3, {8}}, {259, 3, {compression}},
                              {262, 3, {1}}, {273, 4, {8}}, {277, 3, {1}}, {278, 4, {13377}},
                              {279, 4, {std::uint32_t(strip.size())}}});
    };
    const std::string jpg = Folder() + "/big.jpg", tif = Folder() + "/big.tif", other = Folder() + "/other.tif";
    WriteBytes(jpg, big);
    WriteBytes(tif, tiff(big, 7));
    WriteBytes(other, tiff(big, 12345));
    for (bool wic : {false, true}) {
        EXPECT_EQ(Error(ImRead(jpg, nullptr, wic)), Message(tooLarge)) << wic;
        EXPECT_EQ(Error(ImRead(tif, nullptr, wic)), Message(tooLarge)) << wic;
        EXPECT_EQ(Error(ImRead(other, nullptr, wic)),
                  Message("Unsupported image coding: no bound is known for its data")) << wic;
    }
}

// ---- DICOM: the library's own decoders and the files GDCM's image reader fails on ----------

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(IndexStatementsD, DicomReadDecodesJpegJpegLsAndJpeg2000ThroughItsOwnDecoders) {
    // Lossless JPEG-LS and JPEG 2000 give the uncompressed file's samples.
    Array plain = Text(kPydicomFiles + "MR_small.dcm");
    std::vector<Array> expected = Outputs("DicomReadMex", 1, {plain.get()});
    ASSERT_TRUE(expected[0]);
    for (const char* file : {"MR_small_jpeg_ls_lossless.dcm", "MR_small_jp2klossless.dcm"}) {
        Array name = Text(kPydicomFiles + file);
        std::vector<Array> out = Outputs("DicomReadMex", 1, {name.get()});
        ASSERT_TRUE(out[0]) << file;
        EXPECT_EQ(zoraru::Dims(out[0].get()), zoraru::Dims(expected[0].get())) << file;
        EXPECT_EQ(Values(out[0].get()), Values(expected[0].get())) << file;
    }
    // An 8-bit baseline JPEG reads; damaged (an end of image in the middle of its scan,
    // which a decoder warns of and fills in), or its frame header declaring more rows than
    // its scan holds, it is refused. The image's size is the frame header's: with the data
    // set's Rows made 120 it still comes back 100 x 100.
    const std::string jpeg = kPydicomFiles + "SC_rgb_jpeg_dcmtk.dcm";
    Array jpegName = Text(jpeg);
    std::vector<Array> rgb = Outputs("DicomReadMex", 1, {jpegName.get()});
    ASSERT_TRUE(rgb[0]);
    EXPECT_EQ(zoraru::Dims(rgb[0].get()), Dims({100, 100, 3}));
    const Bytes bytes = ReadFile(jpeg);
    const std::size_t sos = Find(bytes, {0xFF, 0xDA}), eoi = Find(bytes, {0xFF, 0xD9}, sos);
    ASSERT_TRUE(sos < eoi && eoi < bytes.size());
    Bytes cut = bytes;
    cut[(sos + eoi) / 2] = 0xFF;
    cut[(sos + eoi) / 2 + 1] = 0xD9;
    Bytes taller = bytes;  // the frame header's height 120
    const std::size_t sof = Find(bytes, {0xFF, 0xC0});
    ASSERT_TRUE(sof < sos && bytes[sof + 5] == 0 && bytes[sof + 6] == 100);
    taller[sof + 6] = 120;
    Bytes rowsMore = bytes;  // the data set's Rows 120
    const std::size_t rows = Find(bytes, {0x28, 0x00, 0x10, 0x00, 'U', 'S', 2, 0});
    ASSERT_LT(rows, bytes.size());
    ASSERT_EQ(bytes[rows + 8] | bytes[rows + 9] << 8, 100);
    rowsMore[rows + 8] = 120;
    WriteBytes(Folder() + "/rows.dcm", rowsMore);
    Array rowsName = Text(Folder() + "/rows.dcm");
    std::vector<Array> same = Outputs("DicomReadMex", 1, {rowsName.get()});
    ASSERT_TRUE(same[0]);
    EXPECT_EQ(zoraru::Dims(same[0].get()), Dims({100, 100, 3}));
    EXPECT_EQ(Values(same[0].get()), Values(rgb[0].get()));
    for (const auto& [file, content] : {std::pair<const char*, const Bytes&>{"cut.dcm", cut}, {"taller.dcm", taller}}) {
        SCOPED_TRACE(file);
        const std::string path = Folder() + "/" + file;
        WriteBytes(path, content);
        Array name = Text(path);
        Refused("DicomReadMex", 1, {name.get()}, "Failed decoding image");
    }
}

// A DICOM file byte by byte: the preamble, the file meta group naming this storage class
// and transfer syntax, then the data set (explicit VR little endian) of these elements.
Bytes DicomElement(std::uint16_t group, std::uint16_t element, const std::string& vr, Bytes value) {
    if (value.size() % 2) value.push_back(vr == "UI" || vr == "OB" ? 0 : ' ');
    Bytes b;
    Little(b, group, 2);
    Little(b, element, 2);
    Append(b, Str(vr));
    if (vr == "OB" || vr == "OW") {
        Little(b, 0, 2);
        Little(b, value.size(), 4);
    } else {
        Little(b, value.size(), 2);
    }
    Append(b, value);
    return b;
}
Bytes DicomUS(std::uint16_t element, std::uint16_t v) {
    Bytes value;
    Little(value, v, 2);
    return DicomElement(0x0028, element, "US", value);
}
Bytes DicomFileOf(const std::string& storageClass, const std::string& syntax, const Bytes& dataSet) {
    Bytes meta;
    Append(meta, DicomElement(0x0002, 0x0001, "OB", {0, 1}));
    Append(meta, DicomElement(0x0002, 0x0002, "UI", Str(storageClass)));
    Append(meta, DicomElement(0x0002, 0x0010, "UI", Str(syntax)));
    Bytes b(128, 0);
    Append(b, Str("DICM"));
    Bytes length;
    Little(length, meta.size(), 4);
    Append(b, DicomElement(0x0002, 0x0000, "UL", length));
    Append(b, meta);
    Append(b, dataSet);
    return b;
}
// A 2 x 2 8-bit grey image's elements, Bits Allocated left out where asked.
Bytes GreyDataSet(bool bitsAllocated = true) {
    Bytes b;
    Append(b, DicomUS(0x0002, 1));
    Append(b, DicomElement(0x0028, 0x0004, "CS", Str("MONOCHROME2")));
    Append(b, DicomUS(0x0010, 2));
    Append(b, DicomUS(0x0011, 2));
    if (bitsAllocated) Append(b, DicomUS(0x0100, 8));
    Append(b, DicomUS(0x0101, 8));
    Append(b, DicomUS(0x0102, 7));
    Append(b, DicomUS(0x0103, 0));
    Append(b, DicomElement(0x7FE0, 0x0010, "OB", {1, 2, 3, 4}));
    return b;
}

TEST_F(IndexStatementsD, DicomReadRefusesWhatGdcmsImageReaderWouldEndTheProcessOn) {
    const std::string secondaryCapture = "1.2.840.10008.5.1.4.1.1.7", rtStructureSet = "1.2.840.10008.5.1.4.1.1.481.3",
                      explicitLittle = "1.2.840.10008.1.2.1";
    struct Case {
        const char* what;
        Bytes file;
        bool infoReads;  // DicomInfoMex reads the metadata
    };
    const std::vector<Case> cases = {
        {"the well-formed file", DicomFileOf(secondaryCapture, explicitLittle, GreyDataSet()), true},
        {"an image class under a transfer syntax GDCM does not know",
         DicomFileOf(secondaryCapture, "1.2.3.4", GreyDataSet()), false},
        {"a class that is no image, no SOP Class UID", DicomFileOf(rtStructureSet, explicitLittle, GreyDataSet()),
         true},
        {"no Bits Allocated", DicomFileOf(secondaryCapture, explicitLittle, GreyDataSet(false)), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Folder() + "/meta.dcm";
        WriteBytes(path, c.file);
        Array name = Text(path);
        zoraru::Result info = zoraru::Call("DicomInfoMex", 1, {name.get()});
        EXPECT_EQ(info.ok(), c.infoReads) << info.error;
        if (&c == &cases[0]) {
            std::vector<Array> out = Outputs("DicomReadMex", 1, {name.get()});
            ASSERT_TRUE(out[0]);
            EXPECT_EQ(Values(out[0].get()), std::vector<double>({1, 3, 2, 4}));
            continue;
        }
        Refused("DicomReadMex", 1, {name.get()}, "Could not read file: " + path + "\n");
    }
}

}  // namespace index_statements::d
