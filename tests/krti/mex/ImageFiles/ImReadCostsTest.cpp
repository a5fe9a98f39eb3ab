// What decoding costs, and pixels no decoder may make up: hostile files whose decoding would
// cost far more than they hold (JPEG 2000 components, tiles and code-blocks, PNG texts
// inflated, metadata sharing its values, repeated or surplus JPEG scans, strips sharing one
// JPEG stream, thumbnails beyond one page's limit) and files whose decoders would fill in what
// they lack without failing (JPEG 2000 tiles absent, JPEG scans that leave a component or a
// band uncoded, TIFF JPEG strips smaller than their strip or damaged), each refused before
// decoding (the host's memory grows by less than 64 MB) on both roads where the road reads the
// format, each beside a valid twin read with values worked out here or by libjpeg's own
// decoding. A BMP whose last row lacks its padding holds every pixel: it reads.
#include <jpeglib.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "ImageFiles/CodedFixtures.h"
#include "ImageFiles/ImageFileTestSupport.h"

namespace imreadcosts {

using Bytes = std::vector<unsigned char>;

const char* const kCostly = "Costly image file: decoding it would cost far more than the image it holds";

// The growth of the process's resident memory over a call, in MB: the peak (VmHWM, reset
// before the call) less what was resident before it.
double GrowthMb(const std::function<void()>& call) {
    { std::ofstream("/proc/self/clear_refs") << "5"; }
    const long before = StatusKb("VmRSS:");
    call();
    return double(StatusKb("VmHWM:") - before) / 1024.0;
}
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMeasured = false;  // the sanitizer's shadow memory moves the figures
#else
constexpr bool kMeasured = true;
#endif

void AppendBe16(Bytes& b, unsigned v) { b.insert(b.end(), {BYTE(v >> 8), BYTE(v)}); }
void AppendBe32(Bytes& b, std::uint32_t v) { b.insert(b.end(), {BYTE(v >> 24), BYTE(v >> 16), BYTE(v >> 8), BYTE(v)}); }
void AppendLe16(Bytes& b, unsigned v) { b.insert(b.end(), {BYTE(v), BYTE(v >> 8)}); }
void AppendLe32(Bytes& b, std::uint32_t v) { b.insert(b.end(), {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)}); }

// JPEG through libjpeg: width x height of `components` samples (1 grey, 3 RGB) given by
// sample(x, y, c), with libjpeg's defaults (4:2:0 for colour), quality 90, and the scans
// given (libjpeg's own progression when `progressive` and none are given), restart markers
// every `restartRows` MCU rows, arithmetic coding when asked.
struct JpegOptions {
    int components = 1;
    bool progressive = false;
    std::vector<jpeg_scan_info> scans;
    int restartRows = 0;
    bool arithmetic = false;
    std::vector<std::pair<int, int>> sampling;  // each component's factors (cjpeg's -sample); libjpeg's by default
};
Bytes EncodeJpeg(unsigned width, unsigned height, const std::function<int(unsigned, unsigned, int)>& sample,
                 const JpegOptions& o = {}) {
    jpeg_compress_struct c;
    jpeg_error_mgr error;
    c.err = jpeg_std_error(&error);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = width;
    c.image_height = height;
    c.input_components = o.components;
    c.in_color_space = o.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    c.arith_code = o.arithmetic ? TRUE : FALSE;
    c.restart_in_rows = o.restartRows;
    for (std::size_t k = 0; k < o.sampling.size(); ++k) {
        c.comp_info[k].h_samp_factor = o.sampling[k].first;
        c.comp_info[k].v_samp_factor = o.sampling[k].second;
    }
    if (!o.scans.empty()) {
        c.scan_info = o.scans.data();
        c.num_scans = int(o.scans.size());
    } else if (o.progressive) {
        jpeg_simple_progression(&c);
    }
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(std::size_t(width) * std::size_t(o.components));
    while (c.next_scanline < height) {
        for (unsigned x = 0; x < width; ++x)
            for (int k = 0; k < o.components; ++k)
                row[std::size_t(x) * std::size_t(o.components) + std::size_t(k)] = BYTE(sample(x, c.next_scanline, k));
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    Bytes jpeg(out, out + size);
    jpeg_destroy_compress(&c);
    std::free(out);
    return jpeg;
}

// libjpeg's own decoding (the accurate integer transform, as the "Image" road asks FreeImage
// for it; fast: the fast one without smooth upsampling, as the "WIC" road's FreeImage decodes
// by default), in the host's layout: height x width (x 3) in column order.
std::vector<double> DecodeJpeg(const Bytes& jpeg, bool fast = false) {
    jpeg_decompress_struct d;
    jpeg_error_mgr error;
    d.err = jpeg_std_error(&error);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&d, TRUE);
    d.dct_method = fast ? JDCT_IFAST : JDCT_ISLOW;
    d.do_fancy_upsampling = fast ? FALSE : TRUE;
    jpeg_start_decompress(&d);
    const unsigned w = d.output_width, h = d.output_height, k = unsigned(d.output_components);
    std::vector<unsigned char> rows(std::size_t(w) * h * k);
    while (d.output_scanline < h) {
        JSAMPROW row[1] = {rows.data() + std::size_t(d.output_scanline) * w * k};
        jpeg_read_scanlines(&d, row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    std::vector<double> v;
    for (unsigned c = 0; c < k; ++c)
        for (unsigned x = 0; x < w; ++x)
            for (unsigned y = 0; y < h; ++y) v.push_back(rows[(std::size_t(y) * w + x) * k + c]);
    return v;
}

// Where the JPEG's scans start (each SOS marker), in order.
std::vector<std::size_t> ScanStarts(const Bytes& j) {
    std::vector<std::size_t> starts;
    for (std::size_t at = 2; at + 4 <= j.size();) {
        if (j[at] != 0xFF) {
            ++at;
            continue;
        }
        const int m = j[at + 1];
        if (m == 0x00 || m == 0xFF || (m >= 0xD0 && m <= 0xD7)) {
            at += m == 0xFF ? 1 : 2;
            continue;
        }
        if (m == 0xD9) break;
        const std::size_t length = std::size_t(j[at + 2]) << 8 | j[at + 3];
        if (m == 0xDA) starts.push_back(at);
        at += 2 + length;
    }
    return starts;
}
// The JPEG cut before scan k (from 0), its EOI kept.
Bytes ScansBefore(const Bytes& j, std::size_t k) {
    Bytes cut(j.begin(), j.begin() + std::ptrdiff_t(ScanStarts(j)[k]));
    cut.insert(cut.end(), {0xFF, 0xD9});
    return cut;
}

int Noise(unsigned x, unsigned y, int c) { return int((x * 37u + y * 91u + unsigned(c) * 53u + (x * y) % 13u) & 255u); }
int Smooth(unsigned x, unsigned y, int c) { return int((x * 3u + y * 2u + unsigned(c) * 60u) & 255u); }

class ImReadCostsTest : public ImageFileReadTest {
protected:
    // Refused with `message` by content, under `named` when given, through "Image" and
    // "Exif", and on the "WIC" road when it reads the format; each call within 64 MB of
    // growth: refused before anything is decoded.
    void ExpectRefused(const std::string& label, const Bytes& file, const std::string& message, bool wic,
                       const char* named = nullptr) {
        const std::string path = Write("refused", file);
        for (const char* operation : {"Image", "Exif"}) {
            const double mb = GrowthMb([&] {
                EXPECT_EQ(Read(path, nullptr, false, operation).error, Msg(message)) << label << ", " << operation;
            });
            if (kMeasured) {
                EXPECT_LT(mb, 64) << label << ", " << operation;
            }
            if (named != nullptr) {
                EXPECT_EQ(Read(path, named, false, operation).error, Msg(message)) << label << ", " << named;
            }
        }
        if (wic) {
            const double mb = GrowthMb([&] { EXPECT_EQ(Read(path, nullptr, true).error, Msg(message)) << label << ", WIC"; });
            if (kMeasured) {
                EXPECT_LT(mb, 64) << label << ", WIC";
            }
        }
    }
    // Reads on the first road (and the "WIC" one when asked) with `values` (uint8).
    void ExpectReads(const std::string& label, const Bytes& file, const std::vector<double>& values, bool wic,
                     const std::vector<double>& wicValues = {}) {
        const std::string path = Write("read", file);
        zoraru::Result r = Read(path);
        ASSERT_TRUE(r.ok()) << label << ": " << r.error;
        EXPECT_EQ(ValuesOf<uint8_t>(r.outputs[0].get()), values) << label;
        if (wic) {
            zoraru::Result w = Read(path, nullptr, true);
            ASSERT_TRUE(w.ok()) << label << ", WIC: " << w.error;
            EXPECT_EQ(ValuesOf<uint8_t>(w.outputs[0].get()), wicValues.empty() ? values : wicValues) << label;
        }
    }
};

// Grey values as the WIC road gives them: the three planes alike.
std::vector<double> Thrice(const std::vector<double>& grey) {
    std::vector<double> v;
    for (int k = 0; k < 3; ++k) v.insert(v.end(), grey.begin(), grey.end());
    return v;
}

}  // namespace imreadcosts

namespace imreadcosts {

// A JPEG 2000 codestream of `components` 8-bit components, tiles of tw x th, code-blocks
// of 2^xcb x 2^ycb (from 2 to 10), no wavelet levels, one layer, whose tiles (those listed;
// all by default) hold one empty packet a component: every sample decodes to the level
// shift, 128.
Bytes J2k(std::uint32_t w, std::uint32_t h, unsigned components, std::uint32_t tw, std::uint32_t th, int xcb = 6,
          int ycb = 6, std::vector<unsigned> tiles = {}) {
    Bytes b = {0xFF, 0x4F, 0xFF, 0x51};
    AppendBe16(b, 38 + 3 * components);
    AppendBe16(b, 0);
    for (std::uint32_t v : {w, h, 0u, 0u, tw, th, 0u, 0u}) AppendBe32(b, v);
    AppendBe16(b, components);
    for (unsigned c = 0; c < components; ++c) b.insert(b.end(), {7, 1, 1});
    b.insert(b.end(), {0xFF, 0x52, 0, 12, 0, 0, 0, 1, 0, 0, BYTE(xcb - 2), BYTE(ycb - 2), 0, 1});  // COD
    b.insert(b.end(), {0xFF, 0x5C, 0, 4, 0x40, 0x40});                                              // QCD
    const unsigned count = ((w + tw - 1) / tw) * ((h + th - 1) / th);
    if (tiles.empty())
        for (unsigned t = 0; t < count; ++t) tiles.push_back(t);
    for (unsigned t : tiles) {
        b.insert(b.end(), {0xFF, 0x90, 0, 10});
        AppendBe16(b, t);
        AppendBe32(b, 12 + 2 + components);
        b.insert(b.end(), {0, 1, 0xFF, 0x93});
        b.insert(b.end(), components, 0);  // an empty packet a component
    }
    b.insert(b.end(), {0xFF, 0xD9});
    return b;
}

// Every component decoded whatever FreeImage keeps (1000 of 512 x 512 in 4 KB: 1 GB): a
// count or a mix FreeImage does not take is refused in FreeImage's own words before
// OpenJPEG decodes; three components read. Every tile of the grid must be there: 16 cut
// after 8 (EOC kept) are refused as truncated, all 16 read. Tiles and code-blocks cost
// OpenJPEG's bookkeeping: 65,535 tiles of 8 x 8 (one present) and 4096 x 4096 in code-blocks
// of 4 x 4 (82 bytes) are refused for it; the same image in code-blocks of 64 x 64 reads.
TEST_F(ImReadCostsTest, Jpeg2000ComponentsTilesAndCodeBlocksCounted) {
    const Bytes many = J2k(512, 512, 1000, 512, 512);
    EXPECT_LT(many.size(), 4100u);
    ExpectRefused("1000 components", many, "Warning: image contains 1000 greyscale components. Only the first will be loaded.\n",
                  false, "j2k");
    ExpectRefused("2 components", J2k(64, 64, 2, 64, 64),
                  "Warning: image contains 2 greyscale components. Only the first will be loaded.\n", false);
    ExpectReads("3 components", J2k(64, 64, 3, 64, 64), std::vector<double>(64 * 64 * 3, 128), false);

    ExpectRefused("16 tiles, 8 present", J2k(64, 64, 1, 16, 16, 6, 6, {0, 1, 2, 3, 4, 5, 6, 7}), kTruncated, false);
    ExpectReads("16 tiles", J2k(64, 64, 1, 16, 16), std::vector<double>(64 * 64, 128), false);
    ExpectRefused("65,535 tiles, one present", J2k(2040, 2056, 1, 8, 8, 6, 6, {0}), kCostly, false);
    ExpectRefused("16,384 tiles of 8 x 8", J2k(1024, 1024, 1, 8, 8), kCostly, false);
    ExpectReads("256 tiles of 64 x 64", J2k(1024, 1024, 1, 64, 64), std::vector<double>(1024 * 1024, 128), false);

    const Bytes small = J2k(4096, 4096, 1, 4096, 4096, 2, 2);
    EXPECT_EQ(small.size(), 82u);
    ExpectRefused("4 x 4 code-blocks", small, kCostly, false, "j2k");
    const std::string path = Write("cb64.j2k", J2k(4096, 4096, 1, 4096, 4096));
    zoraru::Result r = Read(path);
    ASSERT_TRUE(r.ok()) << r.error;
    const std::vector<uint8_t> v = zoraru::Real<uint8_t>(r.outputs[0].get());
    EXPECT_EQ(std::count(v.begin(), v.end(), 128), 4096 * 4096);
    ExpectReads("8 x 8 code-blocks", J2k(512, 512, 1, 512, 512, 3, 3), std::vector<double>(512 * 512, 128), false);
}

}  // namespace imreadcosts

namespace imreadcosts {

Bytes PngChunk(const char* type, const Bytes& data) {
    Bytes b;
    AppendBe32(b, std::uint32_t(data.size()));
    const std::size_t start = b.size();
    b.insert(b.end(), type, type + 4);
    b.insert(b.end(), data.begin(), data.end());
    AppendBe32(b, std::uint32_t(crc32(0, b.data() + start, uInt(b.size() - start))));
    return b;
}
Bytes Deflate(const Bytes& raw) {
    uLongf n = compressBound(uLong(raw.size()));
    Bytes out(n);
    compress2(out.data(), &n, raw.data(), uLong(raw.size()), 9);
    out.resize(n);
    return out;
}
// An 8 x 8 grey PNG of value 3 x + 5 y, with the chunks given before its IDAT and after it.
Bytes TextPng(const Bytes& before, const Bytes& after) {
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header(13, 0);
    Put32(header, 0, 8, true);
    Put32(header, 4, 8, true);
    header[8] = 8;
    const Bytes ihdr = PngChunk("IHDR", header);
    b.insert(b.end(), ihdr.begin(), ihdr.end());
    Bytes rows;
    for (unsigned y = 0; y < 8; ++y) {
        rows.push_back(0);
        for (unsigned x = 0; x < 8; ++x) rows.push_back(BYTE(3 * x + 5 * y));
    }
    const Bytes idat = PngChunk("IDAT", Deflate(rows));
    b.insert(b.end(), before.begin(), before.end());
    b.insert(b.end(), idat.begin(), idat.end());
    b.insert(b.end(), after.begin(), after.end());
    const Bytes iend = PngChunk("IEND", {});
    b.insert(b.end(), iend.begin(), iend.end());
    return b;
}
Bytes TextPng(const Bytes& texts, bool after) { return after ? TextPng(Bytes(), texts) : TextPng(texts, Bytes()); }
std::vector<double> TextPngValues() {
    std::vector<double> v;
    for (unsigned x = 0; x < 8; ++x)
        for (unsigned y = 0; y < 8; ++y) v.push_back(3 * x + 5 * y);
    return v;
}

// PNG texts cost what they inflate to: 23 zTXt chunks of 8 MB each in 180 KB (libpng
// inflates each up to its 8 MB limit, FreeImage copies it) are refused before libpng reads
// them, before the image data or after, as zTXt or compressed iTXt, on both roads. A comment
// of 190 KB that compresses far reads, and "Exif" gives it back (as FreeImage writes a text
// out).
TEST_F(ImReadCostsTest, PngTextsCountedAsInflated) {
    const Bytes eight = Deflate(Bytes(7999000, 'a'));
    Bytes z, i;
    for (int k = 0; k < 23; ++k) {
        Bytes data = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
        data.insert(data.end(), eight.begin(), eight.end());
        const Bytes chunk = PngChunk("zTXt", data);
        z.insert(z.end(), chunk.begin(), chunk.end());
        Bytes intl = {'X', 'M', 'L', 0, 1, 0, 0, 0};
        intl.insert(intl.end(), eight.begin(), eight.end());
        const Bytes ichunk = PngChunk("iTXt", intl);
        i.insert(i.end(), ichunk.begin(), ichunk.end());
    }
    EXPECT_LT(TextPng(z, false).size(), 190000u);
    ExpectRefused("zTXt before the image data", TextPng(z, false), kCostly, true, "png");
    ExpectRefused("zTXt after the image data", TextPng(z, true), kCostly, true);
    ExpectRefused("iTXt", TextPng(i, false), kCostly, true);

    std::string text;
    for (int k = 0; k < 5000; ++k) text += "forty bytes of a comment, said again. ";
    Bytes data = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
    const Bytes packed = Deflate(Bytes(text.begin(), text.end()));
    data.insert(data.end(), packed.begin(), packed.end());
    const Bytes png = TextPng(PngChunk("zTXt", data), false);
    ExpectReads("a 190 KB comment", png, TextPngValues(), true, Thrice(TextPngValues()));
    // (zoraru::Call itself: the fixture's call counts the outputs, not the struct's fields.)
    zoraru::Array exif = Text("Exif"), name = Text(Write("comment.png", png));
    zoraru::Result r = zoraru::Call("ImReadMex", 2, {exif.get(), name.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    bool found = false;
    const mxArray* tags = r.outputs[0].get();
    for (std::size_t k = 0; k < zoraru::Dims(tags)[0]; ++k)
        found = found || zoraru::Text(_mx2qv_GetFieldByNumber(tags, int(k), zoraru::FieldNumber(tags, "Value"))) ==
                             text.substr(0, 511);  // as FreeImage writes a text out: 511 characters at most
    EXPECT_TRUE(found);
}

}  // namespace imreadcosts

namespace imreadcosts {

// A little-endian TIFF assembled by hand: data, then one directory of the entries given
// (tag, type, count, the value or where it lies), in tag order.
struct RawEntry {
    unsigned tag, type;
    std::uint32_t count, value;
};
struct RawTiff {
    Bytes b{'I', 'I', 42, 0, 0, 0, 0, 0};
    std::uint32_t Data(const Bytes& d) {
        if (b.size() % 2) b.push_back(0);
        const std::uint32_t at = std::uint32_t(b.size());
        b.insert(b.end(), d.begin(), d.end());
        return at;
    }
    Bytes File(std::vector<RawEntry> entries) {
        std::sort(entries.begin(), entries.end(), [](const RawEntry& x, const RawEntry& y) { return x.tag < y.tag; });
        if (b.size() % 2) b.push_back(0);
        Bytes out = b;
        Put32(out, 4, std::uint32_t(out.size()));
        AppendLe16(out, unsigned(entries.size()));
        for (const RawEntry& e : entries) {
            AppendLe16(out, e.tag);
            AppendLe16(out, e.type);
            AppendLe32(out, e.count);
            AppendLe32(out, e.value);
        }
        AppendLe32(out, 0);
        return out;
    }
};
// The entries of a width x height 8-bit grey page whose strips lie at `offsets` (a list at
// offsetsAt when more than one) with `counts` (at countsAt), rowsPerStrip rows each.
std::vector<RawEntry> GreyEntries(std::uint32_t w, std::uint32_t h, unsigned compression, std::uint32_t rowsPerStrip,
                                  std::uint32_t strips, std::uint32_t offsets, std::uint32_t counts) {
    return {{256, 4, 1, w},          {257, 4, 1, h},      {258, 3, 1, 8},     {259, 3, 1, compression},
            {262, 3, 1, 1},          {273, 4, strips, offsets}, {277, 3, 1, 1}, {278, 4, 1, rowsPerStrip},
            {279, 4, strips, counts}};
}
Bytes Le32List(const std::vector<std::uint32_t>& v) {
    Bytes b;
    for (std::uint32_t x : v) AppendLe32(b, x);
    return b;
}

// Metadata whose entries share their values: libtiff and FreeImage copy each entry's value
// (4000 TIFF tags over one 100 KB run: +547 MB), and "Exif" writes each out as text. Refused
// before any is read, on both roads: 4000 tags over one run, 2000 entries of a JPEG's Exif
// IFD0 over one 30 KB run. Forty tags of 100 KB each of their own, and twenty Exif entries of
// 1 KB each, read.
TEST_F(ImReadCostsTest, MetadataSharingItsValuesIsRefused) {
    std::vector<double> grey;
    Bytes pixels;
    for (unsigned y = 0; y < 8; ++y)
        for (unsigned x = 0; x < 8; ++x) pixels.push_back(BYTE(9 * x + 4 * y));
    for (unsigned x = 0; x < 8; ++x)
        for (unsigned y = 0; y < 8; ++y) grey.push_back(9 * x + 4 * y);
    const auto tiff = [&](int tags, bool shared) {
        RawTiff t;
        const std::uint32_t strip = t.Data(pixels);
        const Bytes run(100000, 'v');
        std::vector<RawEntry> e = GreyEntries(8, 8, 1, 8, 1, strip, 64);
        const std::uint32_t one = t.Data(run);
        for (int k = 0; k < tags; ++k) e.push_back({unsigned(45000 + k), 1, 100000, shared ? one : t.Data(run)});
        return t.File(e);
    };
    ExpectRefused("4000 tags over one run", tiff(4000, true), kCostly, true, "tif");
    ExpectReads("forty tags of their own", tiff(40, false), grey, true, Thrice(grey));

    const auto exif = [&](int entries, std::uint32_t bytes, bool shared) {
        Bytes t = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0};
        AppendLe16(t, unsigned(entries));
        const std::uint32_t values = 8 + 2 + 12 * std::uint32_t(entries) + 4;
        for (int k = 0; k < entries; ++k) {
            AppendLe16(t, unsigned(0xC000 + k));
            AppendLe16(t, 7);
            AppendLe32(t, bytes);
            AppendLe32(t, values + (shared ? 0 : std::uint32_t(k) * bytes));
        }
        AppendLe32(t, 0);
        for (int k = 0; k < (shared ? 1 : entries); ++k) t.insert(t.end(), bytes, BYTE('a' + k % 26));
        Bytes app1 = {0xFF, 0xE1};
        AppendBe16(app1, unsigned(t.size() + 2));
        app1.insert(app1.end(), t.begin(), t.end());
        Bytes jpeg = EncodeJpeg(8, 8, [](unsigned, unsigned, int) { return 100; });
        jpeg.insert(jpeg.begin() + 2, app1.begin(), app1.end());
        return jpeg;
    };
    const Bytes plain = EncodeJpeg(8, 8, [](unsigned, unsigned, int) { return 100; });
    ExpectRefused("2000 Exif entries over one run", exif(2000, 30000, true), kCostly, true, "jpg");
    ExpectReads("twenty Exif entries of their own", exif(20, 1000, false), DecodeJpeg(plain), true,
                Thrice(DecodeJpeg(plain, true)));
}

}  // namespace imreadcosts

namespace imreadcosts {

// The end of the scan at `start` (an SOS marker): where the next marker after its coded data
// lies.
std::size_t ScanEnd(const Bytes& j, std::size_t start) {
    std::size_t at = start + 2 + (std::size_t(j[start + 2]) << 8 | j[start + 3]);
    while (at + 1 < j.size() && !(j[at] == 0xFF && j[at + 1] != 0x00 && j[at + 1] != 0xFF &&
                                  !(j[at + 1] >= 0xD0 && j[at + 1] <= 0xD7)))
        ++at;
    return at;
}
jpeg_scan_info Scan(int component, int ss, int se, int ah, int al) {
    jpeg_scan_info s{};
    s.comps_in_scan = 1;
    s.component_index[0] = component;
    s.Ss = ss;
    s.Se = se;
    s.Ah = ah;
    s.Al = al;
    return s;
}

// Progressive JPEG: a scan repeated (the first AC scan of a 4096 x 2048 picture 2500 times in
// 60 KB, which libjpeg decodes every time without a word) is refused as corrupt before any
// decoding; the file without the repeats reads as libjpeg decodes it. More scans than cjpeg
// and jpegtran allow (102, each coding new bits) are refused for their cost; 100 read.
TEST_F(ImReadCostsTest, JpegScansRepeatedOrTooManyAreRefused) {
    JpegOptions progressive;
    progressive.progressive = true;
    const Bytes flat = EncodeJpeg(4096, 2048, [](unsigned, unsigned, int) { return 77; }, progressive);
    const std::vector<std::size_t> starts = ScanStarts(flat);
    ASSERT_GE(starts.size(), 3u);
    const std::size_t end = ScanEnd(flat, starts[1]);
    Bytes repeated(flat.begin(), flat.begin() + std::ptrdiff_t(end));
    for (int k = 0; k < 2500; ++k) repeated.insert(repeated.end(), flat.begin() + std::ptrdiff_t(starts[1]), flat.begin() + std::ptrdiff_t(end));
    repeated.insert(repeated.end(), flat.begin() + std::ptrdiff_t(end), flat.end());
    EXPECT_LT(repeated.size(), 100000u);
    ExpectRefused("a scan 2500 times", repeated, kCorrupt, true, "jpg");
    ExpectReads("each scan once", flat, std::vector<double>(4096 * 2048, 77), true, std::vector<double>(4096 * 2048 * 3, 77));

    const auto scans = [](int singles) {
        JpegOptions o;
        o.scans.push_back(Scan(0, 0, 0, 0, 0));
        for (int k = 1; k <= singles; ++k) {
            o.scans.push_back(Scan(0, k, k, 0, 1));
            o.scans.push_back(Scan(0, k, k, 1, 0));
        }
        o.scans.push_back(Scan(0, singles + 1, 63, 0, 0));
        return EncodeJpeg(64, 64, Noise, o);
    };
    const Bytes hundred = scans(49), more = scans(50);
    ASSERT_EQ(ScanStarts(hundred).size(), 100u);
    ASSERT_EQ(ScanStarts(more).size(), 102u);
    ExpectReads("100 scans", hundred, DecodeJpeg(hundred), true, Thrice(DecodeJpeg(hundred, true)));
    ExpectRefused("102 scans", more, kCostly, true);
}

// A DC scan of the components given (one interleaved scan when more than one).
jpeg_scan_info DcScan(std::vector<int> components, int ah = 0, int al = 0) {
    jpeg_scan_info s = Scan(components[0], 0, 0, ah, al);
    s.comps_in_scan = int(components.size());
    for (std::size_t k = 0; k < components.size(); ++k) s.component_index[k] = components[k];
    return s;
}

// A component no scan codes has no data at all (libjpeg leaves it zero, saying nothing): three
// one-component sequential scans cut after the luma one (EOI kept), and a progression of a DC
// scan a component cut after the first two, are refused as truncated on both roads; whole,
// they read as libjpeg decodes them.
TEST_F(ImReadCostsTest, JpegScansLeavingAComponentUncodedAreRefused) {
    JpegOptions separate;
    separate.components = 3;
    separate.scans = {Scan(0, 0, 63, 0, 0), Scan(1, 0, 63, 0, 0), Scan(2, 0, 63, 0, 0)};
    const Bytes three = EncodeJpeg(48, 32, Smooth, separate);
    ASSERT_EQ(ScanStarts(three).size(), 3u);
    ExpectReads("three scans", three, DecodeJpeg(three), true, DecodeJpeg(three, true));
    ExpectRefused("the luma scan alone", ScansBefore(three, 1), kTruncated, true, "jpg");
    ExpectRefused("the luma and one chroma scan", ScansBefore(three, 2), kTruncated, true);

    JpegOptions dc;
    dc.components = 3;
    dc.progressive = true;
    dc.scans = {DcScan({0}), DcScan({1}), DcScan({2}), Scan(0, 1, 63, 0, 0)};
    const Bytes four = EncodeJpeg(48, 32, Smooth, dc);
    ASSERT_EQ(ScanStarts(four).size(), 4u);
    ExpectReads("every component's DC", four, DecodeJpeg(four), true, DecodeJpeg(four, true));
    ExpectRefused("no DC scan of the last component", ScansBefore(four, 2), kTruncated, true);
}

// A progression may code any subset of the bands and stop after any scan (the coefficients no
// scan codes are zero; libjpeg's encoder asks of a scan script only that every component's DC
// be sent): progressive files whose scans code the DC coefficients only, as cjpeg writes them
// with scan scripts, and cjpeg's own progression ended after its second scan (EOI then), read
// on both roads as libjpeg decodes them (the "WIC" road as djpeg -dct fast -nosmooth).
TEST_F(ImReadCostsTest, ProgressiveJpegsCodingPartOfTheirBandsRead) {
    struct Case {
        const char* label;
        unsigned width, height;
        int components;
        std::vector<std::pair<int, int>> sampling;
        std::vector<jpeg_scan_info> scans;
    };
    const std::vector<Case> cases = {
        {"grey 1003 x 1001, one DC scan", 1003, 1001, 1, {}, {DcScan({0})}},
        {"2x2 chroma, one interleaved DC scan", 99, 61, 3, {{2, 2}, {1, 1}, {1, 1}}, {DcScan({0, 1, 2})}},
        {"4x4 luma, a DC scan a component", 131, 67, 3, {{4, 4}, {1, 1}, {1, 1}}, {DcScan({0}), DcScan({1}), DcScan({2})}},
        {"1x4 and 4x1, a DC scan a component", 97, 75, 3, {{1, 4}, {4, 1}, {1, 1}}, {DcScan({0}), DcScan({1}), DcScan({2})}},
        {"DC by successive approximation", 99, 61, 3, {{2, 2}, {1, 1}, {1, 1}},
         {DcScan({0, 1, 2}, 0, 2), DcScan({0, 1, 2}, 2, 1), DcScan({0, 1, 2}, 1, 0)}},
        {"DC's first scan alone", 99, 61, 3, {{2, 2}, {1, 1}, {1, 1}}, {DcScan({0, 1, 2}, 0, 1)}},
    };
    for (const Case& c : cases) {
        JpegOptions o;
        o.components = c.components;
        o.progressive = true;
        o.sampling = c.sampling;
        o.scans = c.scans;
        const Bytes jpeg = EncodeJpeg(c.width, c.height, Noise, o);
        ASSERT_EQ(ScanStarts(jpeg).size(), c.scans.size()) << c.label;
        const std::vector<double> fast = DecodeJpeg(jpeg, true);
        ExpectReads(c.label, jpeg, DecodeJpeg(jpeg), true, c.components == 1 ? Thrice(fast) : fast);
    }

    JpegOptions progressive;
    progressive.components = 3;
    progressive.progressive = true;
    const Bytes ten = EncodeJpeg(48, 32, Smooth, progressive);
    ASSERT_EQ(ScanStarts(ten).size(), 10u);
    ExpectReads("ten scans", ten, DecodeJpeg(ten), true, DecodeJpeg(ten, true));
    for (std::size_t scans : {1u, 2u, 9u}) {
        const Bytes cut = ScansBefore(ten, scans);
        ExpectReads(std::to_string(scans) + " of ten scans", cut, DecodeJpeg(cut), true, DecodeJpeg(cut, true));
    }
}

}  // namespace imreadcosts

namespace imreadcosts {

// A TIFF of 8-bit grey JPEG strips (one stream a strip, rowsPerStrip rows each).
Bytes JpegStrips(std::uint32_t w, std::uint32_t h, std::uint32_t rowsPerStrip, const std::vector<Bytes>& strips) {
    RawTiff t;
    std::vector<std::uint32_t> offsets, counts;
    for (const Bytes& s : strips) {
        offsets.push_back(t.Data(s));
        counts.push_back(std::uint32_t(s.size()));
    }
    const std::uint32_t n = std::uint32_t(strips.size());
    const std::uint32_t o = n == 1 ? offsets[0] : t.Data(Le32List(offsets));
    const std::uint32_t c = n == 1 ? counts[0] : t.Data(Le32List(counts));
    return t.File(GreyEntries(w, h, 7, rowsPerStrip, n, o, c));
}
// libjpeg's decoding of strips stacked: rows of the image from each strip's frame in turn.
std::vector<double> Stacked(const std::vector<Bytes>& strips, unsigned w, unsigned rowsPerStrip, unsigned h) {
    std::vector<std::vector<double>> decoded;
    for (const Bytes& s : strips) decoded.push_back(DecodeJpeg(s));
    std::vector<double> v;
    for (unsigned x = 0; x < w; ++x)
        for (unsigned y = 0; y < h; ++y) {
            const std::vector<double>& d = decoded[y / rowsPerStrip];
            const std::size_t frameH = d.size() / w;
            v.push_back(d[std::size_t(x) * frameH + y % rowsPerStrip]);
        }
    return v;
}

// TIFF JPEG strips: a frame smaller than its strip (libtiff says "Improper JPEG strip/tile
// size" and leaves the rest: 48 of 64 rows made up) is refused as truncated before decoding,
// on both roads; a last strip whose frame keeps the strips' full height (as some writers
// leave it: libtiff drops the rows beyond the image) reads, as does the last strip of the
// rows left. Damaged coded data in a strip, which libjpeg decodes past saying "Corrupt JPEG
// data: 2 extraneous bytes before marker 0xd0", are refused as corrupt on both roads, in a
// strip as in a JPEG file; whole, both read.
TEST_F(ImReadCostsTest, TiffJpegStripsThatHoldLessOrDamagedDataAreRefused) {
    const auto part = [](unsigned rows, unsigned y0) {
        return EncodeJpeg(64, rows, [y0](unsigned x, unsigned y, int c) { return Smooth(x, y + y0, c); });
    };
    ExpectRefused("16 rows for 64", JpegStrips(64, 64, 64, {part(16, 0)}), kTruncated, true, "tif");
    ExpectReads("64 rows for 64", JpegStrips(64, 64, 64, {part(64, 0)}), Stacked({part(64, 0)}, 64, 64, 64), true,
                Thrice(Stacked({part(64, 0)}, 64, 64, 64)));
    const std::vector<Bytes> tall = {part(16, 0), part(16, 16), part(16, 32)};
    ExpectReads("a last strip of full height", JpegStrips(64, 40, 16, tall), Stacked(tall, 64, 16, 40), true,
                Thrice(Stacked(tall, 64, 16, 40)));
    const std::vector<Bytes> left = {part(16, 0), part(16, 16), part(8, 32)};
    ExpectReads("a last strip of the rows left", JpegStrips(64, 40, 16, left), Stacked(left, 64, 16, 40), true,
                Thrice(Stacked(left, 64, 16, 40)));
    ExpectRefused("a middle strip of 8 rows", JpegStrips(64, 40, 16, {part(16, 0), part(8, 16), part(8, 32)}),
                  kTruncated, true);

    JpegOptions restarts;
    restarts.restartRows = 1;
    const Bytes whole = EncodeJpeg(64, 64, Noise, restarts);
    Bytes damaged = whole;
    const Bytes rst0 = {0xFF, 0xD0};
    const auto at = std::search(damaged.begin() + std::ptrdiff_t(ScanStarts(damaged)[0]), damaged.end(), rst0.begin(), rst0.end());
    ASSERT_NE(at, damaged.end());
    damaged.insert(at, {0x12, 0x34});
    ExpectReads("whole", JpegStrips(64, 64, 64, {whole}), DecodeJpeg(whole), true, Thrice(DecodeJpeg(whole)));
    ExpectRefused("damaged, in a strip", JpegStrips(64, 64, 64, {damaged}), kCorrupt, true);
    ExpectReads("whole, a file", whole, DecodeJpeg(whole), true, Thrice(DecodeJpeg(whole, true)));
    ExpectRefused("damaged, in a file", damaged, kCorrupt, true);
}

// Strips that point at one JPEG stream are each decoded from all of it: 7500 strips of 8 x 8
// over one 120 KB stream (its frame behind 30,000 empty comments) are refused for their cost,
// the stream walked once; four strips over one plain stream read, its rows four times.
TEST_F(ImReadCostsTest, StripsSharingOneJpegStreamAreBoundedByWhatTheyDecode) {
    const Bytes frame = EncodeJpeg(8, 8, Noise);
    Bytes padded = {0xFF, 0xD8};
    for (int k = 0; k < 30000; ++k) padded.insert(padded.end(), {0xFF, 0xFE, 0x00, 0x02});
    padded.insert(padded.end(), frame.begin() + 2, frame.end());
    const auto shared = [](const Bytes& stream, std::uint32_t strips) {
        RawTiff t;
        const std::uint32_t one = t.Data(stream);
        const std::uint32_t o = t.Data(Le32List(std::vector<std::uint32_t>(strips, one)));
        const std::uint32_t c = t.Data(Le32List(std::vector<std::uint32_t>(strips, std::uint32_t(stream.size()))));
        return t.File(GreyEntries(8, 8 * strips, 7, 8, strips, o, c));
    };
    ExpectRefused("7500 strips over 120 KB", shared(padded, 7500), kCostly, true, "tif");
    ExpectReads("four strips over one stream", shared(frame, 4), Stacked({frame, frame, frame, frame}, 8, 8, 32), true,
                Thrice(Stacked({frame, frame, frame, frame}, 8, 8, 32)));
}

}  // namespace imreadcosts

namespace imreadcosts {

// An 8 x 8 JPEG of value 100 with a JFXX thumbnail segment for each JPEG given, its JFIF
// segment saying version 1.02 (which has them; FreeImage warns of them in a file of 1.01).
Bytes WithThumbnails(const std::vector<Bytes>& thumbnails) {
    Bytes jpeg = EncodeJpeg(8, 8, [](unsigned, unsigned, int) { return 100; });
    if (std::equal(jpeg.begin() + 6, jpeg.begin() + 11, "JFIF")) jpeg[12] = 2;
    Bytes segments;
    for (const Bytes& t : thumbnails) {
        segments.insert(segments.end(), {0xFF, 0xE0});
        AppendBe16(segments, unsigned(t.size() + 2 + 6));
        segments.insert(segments.end(), {'J', 'F', 'X', 'X', 0, 0x10});
        segments.insert(segments.end(), t.begin(), t.end());
    }
    jpeg.insert(jpeg.begin() + 2, segments.begin(), segments.end());
    return jpeg;
}
// A 2 x 2 grey PSD of value 5 with the image resources given (id, data).
Bytes Psd(const std::vector<std::pair<unsigned, Bytes>>& resources) {
    Bytes b = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0, 0, 1};
    AppendBe32(b, 2);
    AppendBe32(b, 2);
    AppendBe16(b, 8);
    AppendBe16(b, 1);
    AppendBe32(b, 0);
    Bytes list;
    for (const auto& r : resources) {
        list.insert(list.end(), {'8', 'B', 'I', 'M'});
        AppendBe16(list, r.first);
        list.insert(list.end(), {0, 0});
        AppendBe32(list, std::uint32_t(r.second.size()));
        list.insert(list.end(), r.second.begin(), r.second.end());
        if (r.second.size() % 2) list.push_back(0);
    }
    AppendBe32(b, std::uint32_t(list.size()));
    b.insert(b.end(), list.begin(), list.end());
    AppendBe32(b, 0);
    b.insert(b.end(), {0, 0, 5, 5, 5, 5});
    return b;
}
// The TIFF structure of an Exif block whose IFD1 points at `thumbnail`.
Bytes ExifThumbnailTiff(const Bytes& thumbnail) {
    Bytes t = {'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0, 14, 0, 0, 0};  // IFD0: no entries, then IFD1 at 14
    AppendLe16(t, 2);
    for (unsigned tag : {513u, 514u}) {
        AppendLe16(t, tag);
        AppendLe16(t, 4);
        AppendLe32(t, 1);
        AppendLe32(t, tag == 513 ? 14 + 2 + 24 + 4 : std::uint32_t(thumbnail.size()));
    }
    AppendLe32(t, 0);
    t.insert(t.end(), thumbnail.begin(), thumbnail.end());
    return t;
}

// Thumbnails together get one page's limit: eight arithmetic thumbnails of 12000 x 12000 in
// a 2 KB JPEG (each within the limit of a page, 1.15 billion pixels together) are refused for
// their cost before any is decoded, on both roads; two of 64 x 64 read. A PSD's Exif
// resource (1058) holds an Exif block whose IFD1 thumbnail FreeImage decodes: one declaring
// 20000 x 20000 in a few bytes is refused as truncated, one of 8 x 8 reads. Its second Exif
// resource (1059), on which FreeImage's PSD loader stops the process (an assertion), is
// refused as corrupt; empty, it reads.
TEST_F(ImReadCostsTest, ThumbnailsAndPhotoshopExifCountedAgainstOnePage) {
    const Bytes page = EncodeJpeg(8, 8, [](unsigned, unsigned, int) { return 100; });
    const std::vector<double> values = DecodeJpeg(page), fast = DecodeJpeg(page, true);
    const Bytes big = codedfixtures::JpegSized(codedfixtures::kArithmeticGrey, 12000, 12000);
    const Bytes eight = WithThumbnails(std::vector<Bytes>(8, big));
    EXPECT_LT(eight.size(), 2100u);
    ExpectRefused("eight of 12000 x 12000", eight, kCostly, true, "jpg");
    JpegOptions arithmetic;
    arithmetic.arithmetic = true;
    const Bytes small = EncodeJpeg(64, 64, Noise, arithmetic);
    ExpectReads("two of 64 x 64", WithThumbnails({small, small}), values, true, Thrice(fast));

    const Bytes thumbnail = EncodeJpeg(8, 8, [](unsigned, unsigned, int) { return 50; });
    const Bytes huge = Psd({{1058, ExifThumbnailTiff(codedfixtures::JpegSized(thumbnail, 20000, 20000))}});
    EXPECT_LT(huge.size(), 500u);
    ExpectRefused("a 20000 x 20000 Exif thumbnail", huge, kTruncated, false, "psd");
    ExpectReads("an 8 x 8 Exif thumbnail", Psd({{1058, ExifThumbnailTiff(thumbnail)}}), {5, 5, 5, 5}, false);
    ExpectRefused("a second Exif resource", Psd({{1059, Bytes(100, 'x')}}), kCorrupt, false, "psd");
    ExpectReads("an empty second Exif resource", Psd({{1059, {}}}), {5, 5, 5, 5}, false);
}

// A w x h BMP of `bpp` bits (1 and 8 with a grey palette, entry k of 8 bits k, black and
// white of 1), sample c of pixel (x, y) from the top given by value (1 bit: value & 1), rows
// stored bottom first (top first when topDown), each padded to 4 bytes.
Bytes Bmp(unsigned w, unsigned h, int bpp, const std::function<unsigned(unsigned, unsigned, unsigned)>& value,
          bool topDown = false) {
    const unsigned colours = bpp <= 8 ? 1u << bpp : 0, pitch = (w * unsigned(bpp) + 31) / 32 * 4;
    Bytes b = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Put32(b, 10, 54 + 4 * colours);
    Bytes info(40, 0);
    Put32(info, 0, 40);
    Put32(info, 4, w);
    Put32(info, 8, topDown ? std::uint32_t(-std::int32_t(h)) : h);
    Put16(info, 12, 1);
    Put16(info, 14, unsigned(bpp));
    b.insert(b.end(), info.begin(), info.end());
    for (unsigned k = 0; k < colours; ++k) {
        const BYTE grey = BYTE(colours == 2 ? 255 * k : k);
        b.insert(b.end(), {grey, grey, grey, 0});
    }
    for (unsigned row = 0; row < h; ++row) {
        const unsigned y = topDown ? row : h - 1 - row;
        Bytes line(pitch, 0);
        for (unsigned x = 0; x < w; ++x) {
            if (bpp == 1)
                line[x / 8] = BYTE(line[x / 8] | (value(x, y, 0) & 1) << (7 - x % 8));
            else if (bpp == 8)
                line[x] = BYTE(value(x, y, 0));
            else
                for (int c = 0; c < bpp / 8; ++c)  // blue, green, red, alpha
                    line[x * unsigned(bpp) / 8 + unsigned(c)] = BYTE(value(x, y, c < 3 ? 2 - unsigned(c) : 3));
        }
        b.insert(b.end(), line.begin(), line.end());
    }
    return b;
}

// A BMP whose last row lacks its padding holds every pixel: FreeImage's decoder, whose one read
// of the whole bitmap comes short in the padding alone (which it refuses at 1 and 8 bits), is
// shown the padding, and the file reads on both roads as PIL reads it, at every depth the
// reader takes, the padding missing whole or in part, rows stored bottom first or top first;
// a pixel's byte missing besides, it is refused as truncated.
TEST_F(ImReadCostsTest, BmpLastRowWithoutItsPaddingReads) {
    const auto value = [](unsigned x, unsigned y, unsigned c) { return (40 * x + 70 * y + 20 * c + x * y) % 256; };
    struct Case {
        unsigned width;
        int bpp;
        bool topDown;
    };
    const std::vector<Case> cases = {{10, 1, false}, {33, 1, false}, {6, 8, false}, {5, 8, false}, {6, 8, true},
                                     {5, 24, false}, {2, 24, false}, {7, 24, true}, {5, 32, false}};
    const unsigned h = 3;
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.width) + " pixels of " + std::to_string(c.bpp) + " bits" +
                                  (c.topDown ? ", top first" : "");
        const Bytes whole = Bmp(c.width, h, c.bpp, value, c.topDown);
        const std::size_t padding = (4 - (c.width * unsigned(c.bpp) + 7) / 8 % 4) % 4;
        // The image as the host gives it (logical for 1 bit, the palette's indices for 8),
        // and on the "WIC" road in RGB.
        std::vector<double> image, rgb;
        const unsigned planes = c.bpp <= 8 ? 1 : unsigned(c.bpp) / 8;
        for (unsigned p = 0; p < planes; ++p)
            for (unsigned x = 0; x < c.width; ++x)
                for (unsigned y = 0; y < h; ++y) image.push_back(c.bpp == 1 ? value(x, y, 0) & 1 : value(x, y, p));
        for (unsigned p = 0; p < 3; ++p)
            for (unsigned x = 0; x < c.width; ++x)
                for (unsigned y = 0; y < h; ++y)
                    rgb.push_back(c.bpp == 1 ? 255.0 * (value(x, y, 0) & 1) : value(x, y, c.bpp == 8 ? 0 : p));
        const auto reads = [&](const std::string& how, const Bytes& file) {
            const std::string path = Write("padding.bmp", file);
            zoraru::Result r = Read(path);
            ASSERT_TRUE(r.ok()) << label << ", " << how << ": " << r.error;
            std::vector<double> got;
            if (c.bpp == 1)
                for (bool v : zoraru::Logical(r.outputs[0].get())) got.push_back(v);
            else
                got = ValuesOf<uint8_t>(r.outputs[0].get());
            EXPECT_EQ(got, image) << label << ", " << how;
            zoraru::Result w = Read(path, nullptr, true);
            ASSERT_TRUE(w.ok()) << label << ", " << how << ", WIC: " << w.error;
            EXPECT_EQ(ValuesOf<uint8_t>(w.outputs[0].get()), rgb) << label << ", " << how << ", WIC";
        };
        reads("padded", whole);
        if (padding > 0) reads("the last row's padding missing", Bytes(whole.begin(), whole.end() - std::ptrdiff_t(padding)));
        if (padding > 1) reads("part of it missing", Bytes(whole.begin(), whole.end() - 1));
        ExpectRefused(label + ", a pixel's byte missing besides",
                      Bytes(whole.begin(), whole.end() - std::ptrdiff_t(padding + 1)), kTruncated, true, "bmp");
    }
}

}  // namespace imreadcosts

namespace imreadcosts {

// FreeImage's Sun raster decoder counts rows in 16 bits: it reads 65,535 rows and never
// finishes a raster of more, so those are refused before it starts (and were refused only
// at the worker's deadline, its CPU spent).
TEST_F(ImReadCostsTest, SunRastersTallerThanTheDecoderCountsAreRefused) {
    const auto raster = [](std::uint32_t rows) {
        Bytes b;
        for (std::uint32_t v : {0x59A66A95u, 1u, rows, 8u, 2 * rows, 1u, 0u, 0u}) AppendBe32(b, v);
        for (std::uint32_t y = 0; y < rows; ++y) b.insert(b.end(), {BYTE(y % 251), 0});  // a byte and its fill
        return b;
    };
    std::vector<double> column(65535);
    for (std::size_t y = 0; y < column.size(); ++y) column[y] = double(y % 251);
    ExpectReads("65,535 rows", raster(65535), column, false);
    ExpectRefused("65,536 rows", raster(65536), kCostly, false, "ras");
    ExpectRefused("70,000 rows", raster(70000), kCostly, false);
}

}  // namespace imreadcosts

namespace imreadcosts {

// The "WIC" road's copy of a large frame costs the host the result and a few MB beside it
// (the worker's rows read a stretch at a time, straight into the result, each stretch let
// go), read right: an arithmetic-coded grey JPEG of 4000 x 3000 in a few hundred bytes,
// every pixel 128, after a small one has started the worker and the threads.
TEST_F(ImReadCostsTest, WicRoadHoldsTheResultAndAFewMegabytes) {
    JpegOptions o;
    o.arithmetic = true;
    const auto grey = [](unsigned, unsigned, int) { return 128; };
    for (unsigned side : {64u, 1024u}) {
        const std::string small = Write("small.jpg", EncodeJpeg(side, side, grey, o));
        ASSERT_TRUE(Read(small, nullptr, true).ok());
    }
    const unsigned w = 4000, h = 3000;
    const Bytes jpeg = EncodeJpeg(w, h, grey, o);
    EXPECT_LT(jpeg.size(), 1000u);
    const std::string path = Write("large.jpg", jpeg);
    zoraru::Result r;
    const double mb = GrowthMb([&] { r = Read(path, nullptr, true); });
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(DimsOfArray(r.outputs[0].get()), (std::vector<unsigned>{h, w, 3}));
    const BYTE* v = static_cast<const BYTE*>(_mx2qv_GetPr(r.outputs[0].get()));
    EXPECT_EQ(std::count(v, v + 3 * std::size_t(w) * h, BYTE(128)), std::ptrdiff_t(3 * std::size_t(w) * h));
    const double result = 3.0 * w * h / (1 << 20);
    if (kMeasured) {
        EXPECT_LT(mb, result + 24) << "the result is " << result << " MB";
    }
}

// The APPn and COM segments of a JPEG cost its decoder as their count squared (libjpeg appends
// each to a list it walks from the head: 100,000 empty ones take it 13 s, 4 million hours);
// beyond 4096 (an ICC profile takes 255 at most) a file is refused for their cost. The host's
// own walk, which runs in the caller's thread before any of the worker's limits, keeps no
// record of them: 4,000,000 empty APP1 segments before a JPEG's frame (16 MB) are refused so
// on both roads, the host growing by far less than a record a segment (24 bytes: 96 MB) would
// take; 4096 of them, as APP1 or comments and some between the scans of a progressive file,
// read as libjpeg decodes the file, 4097 are refused. Each thumbnail FreeImage decodes is
// listed, up to 64 of them: 64 JFXX thumbnails read, 65 are refused for their cost.
TEST_F(ImReadCostsTest, JpegSegmentsCountedWithoutARecordEach) {
    const Bytes plain = EncodeJpeg(8, 8, Noise);
    const auto segments = [&](int n, unsigned marker) {
        Bytes b(plain.begin(), plain.begin() + 2);
        b.reserve(4 * std::size_t(n) + plain.size());
        for (int k = 0; k < n; ++k) b.insert(b.end(), {0xFF, BYTE(marker), 0x00, 0x02});
        b.insert(b.end(), plain.begin() + 2, plain.end());
        return b;
    };
    const std::string path = Write("segments.jpg", segments(4000000, 0xE1));
    for (bool wic : {false, true}) {
        const double mb = GrowthMb([&] { EXPECT_EQ(Read(path, nullptr, wic).error, Msg(kCostly)) << wic; });
        if (kMeasured) {
            EXPECT_LT(mb, 24) << (wic ? "WIC" : "Image");
        }
    }
    // The JFIF segment libjpeg's writer puts first is one of them.
    ExpectReads("4095 APP1 segments", segments(4095, 0xE1), DecodeJpeg(plain), true, Thrice(DecodeJpeg(plain, true)));
    ExpectRefused("4096 APP1 segments", segments(4096, 0xE1), kCostly, true, "jpg");
    ExpectRefused("4096 comments", segments(4096, 0xFE), kCostly, true);
    JpegOptions progressive;
    progressive.progressive = true;
    const Bytes scans = EncodeJpeg(32, 32, Noise, progressive);
    const auto between = [&](int n) {
        Bytes b = scans;
        const std::size_t second = ScanStarts(b)[1];
        Bytes padding;
        for (int k = 0; k < n; ++k) padding.insert(padding.end(), {0xFF, 0xE5, 0x00, 0x02});
        b.insert(b.begin() + std::ptrdiff_t(second), padding.begin(), padding.end());
        return b;
    };
    ExpectReads("4095 between the scans", between(4095), DecodeJpeg(scans), true, Thrice(DecodeJpeg(scans, true)));
    ExpectRefused("4096 between the scans", between(4096), kCostly, true);

    const Bytes page = EncodeJpeg(8, 8, [](unsigned, unsigned, int) { return 100; });
    const Bytes thumbnail = EncodeJpeg(8, 8, Noise);
    ExpectReads("64 thumbnails", WithThumbnails(std::vector<Bytes>(64, thumbnail)), DecodeJpeg(page), true,
                Thrice(DecodeJpeg(page, true)));
    ExpectRefused("65 thumbnails", WithThumbnails(std::vector<Bytes>(65, thumbnail)), kCostly, true, "jpg");
}

// libpng keeps the first 998 text chunks (its cache of 1000 chunks counts tEXt, zTXt and iTXt
// together, before the image data and after) and skips the others unread: the walk inflates
// none of those. 3000 text chunks, 500 before the image data, the 998 first of the three
// kinds and small, each from the 999th on a zTXt inflating to 8 MB (16 MB of them): read,
// "Exif" giving back the 998 texts; the 998th among those of 8 MB besides, the file is
// refused for its cost, on both roads.
TEST_F(ImReadCostsTest, PngTextsLibpngSkipsAreNotInflated) {
    const Bytes eight = Deflate(Bytes(7999000, 'a'));
    const auto png = [&](int small) {
        Bytes before, after;
        for (int k = 0; k < 3000; ++k) {
            const std::string key = "k" + std::to_string(k);
            Bytes data(key.begin(), key.end());
            data.push_back(0);
            const char* type = "zTXt";
            if (k >= small) {
                data.push_back(0);
                data.insert(data.end(), eight.begin(), eight.end());
            } else if (k % 3 == 0) {
                type = "tEXt";
                data.push_back('t');
            } else if (k % 3 == 1) {
                data.push_back(0);
                const Bytes z = Deflate({'z'});
                data.insert(data.end(), z.begin(), z.end());
            } else {
                type = "iTXt";
                data.insert(data.end(), {0, 0, 0, 0, 'i'});  // not compressed, no language
            }
            const Bytes chunk = PngChunk(type, data);
            Bytes& to = k < 500 ? before : after;
            to.insert(to.end(), chunk.begin(), chunk.end());
        }
        return TextPng(before, after);
    };
    const Bytes kept = png(998);
    EXPECT_GT(kept.size(), 15000000u);
    ExpectReads("the 999th on of 8 MB", kept, TextPngValues(), true, Thrice(TextPngValues()));
    zoraru::Array exif = Text("Exif"), name = Text(Write("texts.png", kept));
    zoraru::Result r = zoraru::Call("ImReadMex", 2, {exif.get(), name.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(zoraru::Dims(r.outputs[0].get())[0], 998u);
    ExpectRefused("the 998th on of 8 MB", png(997), kCostly, true, "png");
}

// The texts libpng keeps are held by the decoder as inflated, and the reading's memory
// allows for them: 998 zTXt chunks, each inflating 14 times to 300 KB (21 MB of file, 300 MB
// of texts the decoder holds, within what the walk lets texts cost), read on both roads, and
// "Exif" gives back the 998 texts.
TEST_F(ImReadCostsTest, PngTextsTheDecoderKeepsAreAllowedFor) {
    Bytes text;
    std::uint32_t seed = 1;
    for (int block = 0; block < 520; ++block) {
        Bytes run(64);
        for (BYTE& b : run) b = BYTE('a' + ((seed = seed * 1103515245u + 12345u) >> 16) % 16);
        for (int k = 0; k < 9; ++k) text.insert(text.end(), run.begin(), run.end());
    }
    const Bytes z = Deflate(text);
    ASSERT_GT(double(text.size()) / double(z.size()), 12.0);
    ASSERT_LT(double(text.size()) / double(z.size()), 16.0);
    Bytes before;
    for (int k = 0; k < 998; ++k) {
        const std::string key = "k" + std::to_string(k);
        Bytes data(key.begin(), key.end());
        data.insert(data.end(), {0, 0});
        data.insert(data.end(), z.begin(), z.end());
        const Bytes chunk = PngChunk("zTXt", data);
        before.insert(before.end(), chunk.begin(), chunk.end());
    }
    const Bytes png = TextPng(before, {});
    ExpectReads("998 texts of 300 KB", png, TextPngValues(), true, Thrice(TextPngValues()));
    zoraru::Array exif = Text("Exif"), name = Text(Write("kept-texts.png", png));
    zoraru::Result r = zoraru::Call("ImReadMex", 2, {exif.get(), name.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(zoraru::Dims(r.outputs[0].get())[0], 998u);
}

}  // namespace imreadcosts
