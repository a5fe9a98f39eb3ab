// What the README and the rows of docs/entry-points.md say of image-file depths, the "WIC"
// road, the classes each writing format takes, and DICOM files, shown by the calls on
// files written here byte by byte (TIFF, PNG, EXR, BMP) or by ImWriteMex, and on pydicom's
// sample files; the host's live-array count back after every case.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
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

TEST_F(IndexStatementsD, ImReadRefusesDepthsWithTheirTextsAndWicConvertsThemToRgb) {
    const std::string cannot = "Cannot handle the bit per pixel value", frame = "WIC: Failed to retrieve frame";
    struct Case {
        const char* what;
        const char* file;
        Bytes bytes;
        unsigned rows, columns;
        std::string refused;  // without "WIC"
        std::string wic;      // empty: read as uint8 rows x columns x 3
    };
    const std::vector<Case> cases = {
        {"complex single TIFF", "complex64.tif", Tiff(8, 8, 1, 64, 6, 1, Samples<float>(128, 0, 1)), 8, 8,
         "Memory allocation failed", frame},
        {"complex double TIFF", "complex128.tif", Tiff(8, 8, 1, 128, 6, 1, Samples<double>(128, 0, 1)), 8, 8, cannot,
         ""},
        {"three double samples", "rgb64.tif", Tiff(10, 10, 3, 64, 3, 2, Samples<double>(300, 0, 1.0 / 300)), 10, 10,
         "Unable to handle this format: bitspersample = 64, samplesperpixel = 3, photometric = 2", frame},
        {"double TIFF", "double.tif", Tiff(8, 8, 1, 64, 3, 1, Samples<double>(64, 0, 1.0 / 63)), 8, 8, cannot, ""},
        {"int32 TIFF", "int32.tif", Tiff(4, 4, 1, 32, 2, 1, Samples<std::int32_t>(16, 0, 1000)), 4, 4, cannot, ""},
        {"16-bit RGBA PNG", "rgba16.png", Png16Rgba(4, 3), 3, 4, cannot, ""},
        {"float RGBA EXR", "rgba.exr", ExrRgba(3, 2), 2, 3, cannot, "WIC: Failed create decoder"},
        {"16-bit BMP", "555.bmp", Bmp555(5, 2), 2, 5, cannot, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Folder() + "/" + c.file;
        WriteBytes(path, c.bytes);
        Array image = Text("Image"), name = Text(path), wic = Text("WIC");
        Refused("ImReadMex", 2, {image.get(), name.get()}, c.refused);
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

}  // namespace index_statements::d
