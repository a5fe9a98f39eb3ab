// The bitmap the host expects of a page (FreeImageBitmapOf) against FreeImage itself. Every
// layout the rule names, and some it only bounds, is written here (byte by byte, by FreeImage's
// own writers, by libjpeg, and by ImageMagick where it is installed) and loaded in this
// process by FreeImage on each road a page reaches it: the first page from the stream with
// its format's load flag, a page locked through a multi-page handle opened without a flag,
// and the imaging component's load without a flag. On each road the rule must give the
// bitmap FreeImage made (its type and depth where the rule names the layout, a bound it
// stays within elsewhere), and ImReadMex, read the same way, must return that bitmap's
// pixels: a page FreeImage decodes is never refused, one it cannot decode never read.
#include <FreeImage.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include <jpeglib.h>

#include "ImageFiles/CodedFixtures.h"
#include "ImageFiles/ImageFileTestSupport.h"
#include "ImageFiles/ImageSeeds.h"
#include "ImageFiles/LayoutFixtures.h"
#include "ImageFiles/WriterFixtures.h"
#include "ReadInProcess.h"
#include "mex/ImRead/Bounds/ImageBounds.h"

namespace imreadrule {

using Bytes = std::vector<unsigned char>;
using codedfixtures::Tag;
using imageseeds::AppendBE;
using layoutfixtures::Jp2Palette;
using layoutfixtures::Pattern;
using layoutfixtures::Tiff;
using imageseeds::Picture;
using imageseeds::Saved;

// Small pictures of the hand-written layouts: odd sizes, so that rows need padding.
constexpr unsigned kW = 13, kH = 7;

// n floats, little endian (big when asked), of quarters: no NaN among them.
Bytes Floats(std::size_t n, bool big = false) {
    Bytes b;
    for (std::size_t k = 0; k < n; ++k) {
        const float v = float(k % 29) * 0.25f - 2.0f;
        std::uint32_t u;
        std::memcpy(&u, &v, 4);
        for (int i = 0; i < 4; ++i) b.push_back(BYTE(u >> (8 * (big ? 3 - i : i))));
    }
    return b;
}

// --- PNG, byte by byte: IHDR, PLTE (colour type 3, 2^depth entries), tRNS, one IDAT ---

void PngChunk(Bytes& b, const char* type, const Bytes& data) {
    AppendBE(b, data.size(), 4);
    const std::size_t at = b.size();
    b.insert(b.end(), type, type + 4);
    b.insert(b.end(), data.begin(), data.end());
    AppendBE(b, crc32(0, &b[at], uInt(b.size() - at)), 4);
}
Bytes Png(int colour, int depth, const Bytes& trns = {}) {
    static const int channels[7] = {1, 0, 3, 1, 2, 0, 4};
    const std::size_t line = (std::size_t(kW) * std::size_t(channels[colour]) * std::size_t(depth) + 7) / 8;
    Bytes raw;
    for (unsigned y = 0; y < kH; ++y) {
        raw.push_back(0);
        const Bytes row = Pattern(line, int(y));
        raw.insert(raw.end(), row.begin(), row.end());
    }
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, ihdr;
    AppendBE(ihdr, kW, 4);
    AppendBE(ihdr, kH, 4);
    ihdr.insert(ihdr.end(), {BYTE(depth), BYTE(colour), 0, 0, 0});
    PngChunk(b, "IHDR", ihdr);
    if (colour == 3) {
        Bytes plte;
        for (int k = 0; k < (1 << depth); ++k) plte.insert(plte.end(), {BYTE(5 * k), BYTE(255 - k), BYTE(3 * k)});
        PngChunk(b, "PLTE", plte);
    }
    if (!trns.empty()) PngChunk(b, "tRNS", trns);
    PngChunk(b, "IDAT", codedfixtures::Zlib(raw));
    PngChunk(b, "IEND", {});
    return b;
}

// --- TIFF, byte by byte: one page of one strip (one a plane when separate) ---

// The tags of a kW x kH page.
std::vector<Tag> TiffTags(unsigned spp, unsigned bps, unsigned photometric, unsigned compression = 1,
                          unsigned sampleFormat = 1, bool separate = false, bool extra = false) {
    return layoutfixtures::TiffTags(kW, kH, spp, bps, photometric, compression, sampleFormat, separate, extra);
}
// n doubles, little endian, of quarters.
Bytes Doubles(std::size_t n) {
    Bytes b;
    for (std::size_t k = 0; k < n; ++k) {
        const double v = double(k % 31) * 0.25 - 3.0;
        std::uint64_t u;
        std::memcpy(&u, &v, 8);
        for (int i = 0; i < 8; ++i) b.push_back(BYTE(u >> (8 * i)));
    }
    return b;
}
// Uncompressed samples of spp x bps bits a pixel, rows padded to a byte (floats where asked:
// doubles of 64 bits, complex doubles of 128).
Bytes TiffPlain(unsigned spp, unsigned bps, unsigned photometric, unsigned sampleFormat = 1, bool extra = false) {
    const std::size_t line = (std::size_t(kW) * spp * bps + 7) / 8;
    const bool doubles = (sampleFormat == 3 && bps == 64) || sampleFormat == 6;
    const Bytes data = doubles ? Doubles(line * kH / 8) : sampleFormat == 3 ? Floats(line * kH / 4) : Pattern(line * kH);
    return Tiff(TiffTags(spp, bps, photometric, 1, sampleFormat, false, extra), {data});
}

// A CMYK JPEG of w x h (Adobe's inverted samples, as libjpeg writes them).
Bytes CmykJpeg(unsigned w, unsigned h) {
    jpeg_compress_struct c;
    jpeg_error_mgr e;
    c.err = jpeg_std_error(&e);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = w;
    c.image_height = h;
    c.input_components = 4;
    c.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    for (unsigned y = 0; y < h; ++y) {
        Bytes row = Pattern(4 * std::size_t(w), int(y));
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    Bytes b(out, out + size);
    jpeg_destroy_compress(&c);
    std::free(out);
    return b;
}

// --- GIF without a colour table, PCX of 1 bit, Sun rasters of 1 and 32 bits ---

Bytes GifWithoutTable() {
    Bytes b = {'G', 'I', 'F', '8', '9', 'a', BYTE(kW), 0, BYTE(kH), 0, 0, 0, 0};
    b.insert(b.end(), {0x2C, 0, 0, 0, 0, BYTE(kW), 0, BYTE(kH), 0, 0, 8});
    const Bytes codes = writerfixtures::GifLzw(Pattern(kW * kH), 8);
    for (std::size_t at = 0; at < codes.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, codes.size() - at);
        b.push_back(BYTE(n));
        b.insert(b.end(), codes.begin() + long(at), codes.begin() + long(at + n));
    }
    b.insert(b.end(), {0, 0x3B});
    return b;
}
Bytes Pcx1() {
    const unsigned line = (kW + 15) / 16 * 2;
    Bytes b(128, 0);
    b[0] = 0x0A;
    b[1] = 5;
    b[2] = 1;
    b[3] = 1;
    Put16(b, 8, kW - 1);
    Put16(b, 10, kH - 1);
    b[16 + 3] = b[16 + 4] = b[16 + 5] = 255;  // entry 1 white, entry 0 black
    b[65] = 1;
    Put16(b, 66, line);
    Put16(b, 68, 1);
    for (unsigned y = 0; y < kH; ++y) {
        std::vector<uint8_t> row = Pattern(line, int(y));
        imageseeds::PcxRuns(b, row);
    }
    return b;
}
Bytes SunRaster1() {
    const unsigned stride = (kW + 15) / 16 * 2;
    const Bytes data = Pattern(std::size_t(stride) * kH);
    Bytes b;
    for (std::uint32_t v : {0x59A66A95u, kW, kH, 1u, std::uint32_t(data.size()), 1u, 0u, 0u}) AppendBE(b, v, 4);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// --- BMP of 16 bits (5-5-5 without masks, 5-6-5 by its bit fields), PCX of four 1-bit
// planes ---

Bytes Bmp16(bool fiveSixFive) {
    const unsigned stride = (2 * kW + 3) / 4 * 4;
    const Bytes data = Pattern(std::size_t(stride) * kH);
    const unsigned masks = fiveSixFive ? 12 : 0, offset = 14 + 40 + masks;
    Bytes b = {'B', 'M'};
    for (unsigned v : {offset + unsigned(data.size()), 0u, offset, 40u, kW, kH}) imageseeds::AppendLE(b, v, 4);
    imageseeds::AppendLE(b, 1, 2);
    imageseeds::AppendLE(b, 16, 2);
    for (unsigned v : {fiveSixFive ? 3u : 0u, unsigned(data.size()), 2835u, 2835u, 0u, 0u}) imageseeds::AppendLE(b, v, 4);
    if (fiveSixFive)
        for (unsigned v : {0xF800u, 0x7E0u, 0x1Fu}) imageseeds::AppendLE(b, v, 4);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}
Bytes Pcx4(unsigned width) {
    const unsigned line = (width + 15) / 16 * 2;
    Bytes b(128, 0);
    b[0] = 0x0A;
    b[1] = 5;
    b[2] = 1;
    b[3] = 1;
    Put16(b, 8, width - 1);
    Put16(b, 10, kH - 1);
    for (unsigned k = 0; k < 48; ++k) b[16 + k] = BYTE(k * 5 + 3);
    b[65] = 4;
    Put16(b, 66, line);
    Put16(b, 68, 1);
    for (unsigned y = 0; y < kH; ++y) {
        std::vector<uint8_t> row = Pattern(4 * line, int(y));
        imageseeds::PcxRuns(b, row);
    }
    return b;
}
// A bitmap of RGBA floats (quarters).
FIBITMAP* RgbaFloats() {
    FIBITMAP* dib = FreeImage_AllocateT(FIT_RGBAF, kW, kH);
    const Bytes f = Floats(4 * std::size_t(kW));
    for (unsigned y = 0; y < kH; ++y) std::memcpy(FreeImage_GetScanLine(dib, int(y)), f.data(), f.size());
    return dib;
}

// --- PSD, byte by byte: no resources or layers, raw channels (big endian) ---

Bytes Psd(int mode, int depth, int channels) {
    Bytes b = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0};
    AppendBE(b, unsigned(channels), 2);
    AppendBE(b, kH, 4);
    AppendBE(b, kW, 4);
    AppendBE(b, unsigned(depth), 2);
    AppendBE(b, unsigned(mode), 2);
    for (int section = 0; section < 3; ++section) AppendBE(b, 0, 4);
    AppendBE(b, 0, 2);
    const std::size_t samples = std::size_t(kW) * kH * std::size_t(channels);
    const Bytes data = depth == 32 ? Floats(samples, true) : Pattern(samples * std::size_t(depth) / 8);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// --- the image ImReadMex makes of a bitmap FreeImage made ---

struct Image {
    int cls = zoraru::kUnknownClass;
    std::vector<unsigned> dims;
    std::vector<double> values;  // in column order, plane after plane (complex: the real
                                 // parts, then the imaginary ones)
};

// Of the bitmap's pixel (x, y), y from the top, sample c as ImReadMex orders them; false for a
// kind of bitmap it gives no image of.
bool ImageOf(FIBITMAP* b, Image& out) {
    const unsigned w = FreeImage_GetWidth(b), h = FreeImage_GetHeight(b), bpp = FreeImage_GetBPP(b);
    const FREE_IMAGE_TYPE type = FreeImage_GetImageType(b);
    unsigned k = 1;
    std::function<double(const BYTE*, unsigned, unsigned)> sample;
    if (type == FIT_BITMAP && bpp == 1) {
        // True for the palette entry of the larger red (entry 0 when they are equal).
        const RGBQUAD* p = FreeImage_GetPalette(b);
        const unsigned on = FreeImage_GetColorsUsed(b) == 2 && p[1].rgbRed > p[0].rgbRed ? 1 : 0;
        out.cls = zoraru::kLogicalClass;
        sample = [on](const BYTE* line, unsigned x, unsigned) { return ((line[x >> 3] >> (7 - (x & 7))) & 1) == on; };
    } else if (type == FIT_BITMAP && bpp == 4) {
        out.cls = zoraru::kUint8Class;
        sample = [](const BYTE* line, unsigned x, unsigned) { return double((line[x / 2] >> (x % 2 ? 0 : 4)) & 15); };
    } else if (type == FIT_BITMAP && bpp == 16) {
        // FreeImage's own conversion to 24 bits.
        FIBITMAP* rgb = FreeImage_ConvertTo24Bits(b);
        const bool made = rgb != nullptr && ImageOf(rgb, out);
        if (rgb != nullptr) FreeImage_Unload(rgb);
        return made;
    } else if (type == FIT_BITMAP && (bpp == 8 || bpp == 24 || bpp == 32)) {
        k = bpp / 8;
        out.cls = zoraru::kUint8Class;
        static const unsigned rgba[4] = {FI_RGBA_RED, FI_RGBA_GREEN, FI_RGBA_BLUE, FI_RGBA_ALPHA};
        const bool stored = k == 1 || FreeImage_GetColorType(b) == FIC_CMYK;
        sample = [k, stored](const BYTE* line, unsigned x, unsigned c) {
            return double(line[k * x + (stored ? c : rgba[c])]);
        };
    } else if (type == FIT_UINT16 || type == FIT_INT16 || type == FIT_RGB16 || type == FIT_RGBA16) {
        k = type == FIT_RGB16 ? 3 : type == FIT_RGBA16 ? 4 : 1;
        out.cls = type == FIT_INT16 ? zoraru::kInt16Class : zoraru::kUint16Class;
        const bool sign = type == FIT_INT16;
        sample = [k, sign](const BYTE* line, unsigned x, unsigned c) {
            const std::uint16_t v = reinterpret_cast<const std::uint16_t*>(line)[k * x + c];
            return sign ? double(std::int16_t(v)) : double(v);
        };
    } else if (type == FIT_FLOAT || type == FIT_RGBF || type == FIT_RGBAF) {
        k = type == FIT_RGBF ? 3 : type == FIT_RGBAF ? 4 : 1;
        out.cls = zoraru::kSingleClass;
        sample = [k](const BYTE* line, unsigned x, unsigned c) {
            return double(reinterpret_cast<const float*>(line)[k * x + c]);
        };
    } else if (type == FIT_UINT32 || type == FIT_INT32) {
        out.cls = type == FIT_INT32 ? zoraru::kInt32Class : zoraru::kUint32Class;
        const bool sign = type == FIT_INT32;
        sample = [sign](const BYTE* line, unsigned x, unsigned) {
            const std::uint32_t v = reinterpret_cast<const std::uint32_t*>(line)[x];
            return sign ? double(std::int32_t(v)) : double(v);
        };
    } else if (type == FIT_DOUBLE || type == FIT_COMPLEX) {
        // A complex pixel's two doubles: its real part's plane, then its imaginary part's.
        const unsigned n = type == FIT_COMPLEX ? 2 : 1;
        out.cls = zoraru::kDoubleClass;
        for (unsigned part = 0; part < n; ++part)
            for (unsigned x = 0; x < w; ++x)
                for (unsigned y = 0; y < h; ++y)
                    out.values.push_back(reinterpret_cast<const double*>(FreeImage_GetScanLine(b, int(h - 1 - y)))[n * x + part]);
        out.dims = {h, w};
        return true;
    } else {
        return false;
    }
    out.dims = k == 1 ? std::vector<unsigned>{h, w} : std::vector<unsigned>{h, w, k};
    out.values.clear();
    for (unsigned c = 0; c < k; ++c)
        for (unsigned x = 0; x < w; ++x)
            for (unsigned y = 0; y < h; ++y) out.values.push_back(sample(FreeImage_GetScanLine(b, int(h - 1 - y)), x, c));
    return true;
}

// The colour map of a bitmap of 8 bits or fewer (N x 3, column order): its palette, or for
// 1 bit where the larger red is entry 1, white then black.
std::vector<double> MapOf(FIBITMAP* b) {
    const RGBQUAD* p = FreeImage_GetPalette(b);
    const unsigned n = FreeImage_GetColorsUsed(b);
    if (FreeImage_GetBPP(b) == 1 && n == 2 && p[1].rgbRed > p[0].rgbRed) return {255, 0, 255, 0, 255, 0};
    std::vector<double> m;
    for (unsigned c = 0; c < 3; ++c)
        for (unsigned e = 0; e < n; ++e) m.push_back(c == 0 ? p[e].rgbRed : c == 1 ? p[e].rgbGreen : p[e].rgbBlue);
    return m;
}

std::vector<double> SamplesOf(const mxArray* a) {
    switch (_mx2qv_GetClassID(a)) {
        case zoraru::kLogicalClass: {
            const std::vector<bool> v = zoraru::Logical(a);
            return std::vector<double>(v.begin(), v.end());
        }
        case zoraru::kUint8Class: return ValuesOf<std::uint8_t>(a);
        case zoraru::kUint16Class: return ValuesOf<std::uint16_t>(a);
        case zoraru::kInt16Class: return ValuesOf<std::int16_t>(a);
        case zoraru::kUint32Class: return ValuesOf<std::uint32_t>(a);
        case zoraru::kInt32Class: return ValuesOf<std::int32_t>(a);
        case zoraru::kSingleClass: return ValuesOf<float>(a);
        case zoraru::kDoubleClass: {
            std::vector<double> v = ValuesOf<double>(a);
            if (_mx2qv_IsComplex(a)) {
                const double* im = static_cast<const double*>(_mx2qv_GetPi(a));
                v.insert(v.end(), im, im + v.size());
            }
            return v;
        }
        default: return {};
    }
}

// --- the layouts and the roads ---

struct Layout {
    std::string name, extension;
    Bytes bytes;
    bool named = true;   // the rule names it (type and depth), else it bounds it
    bool pixels = true;  // ImReadMex gives FreeImage's pixels (not where the host mends them)
};

enum class Road { loaded, locked, component };
const char* RoadName(Road r) {
    return r == Road::loaded ? "the first page" : r == Road::locked ? "a page list" : "\"WIC\"";
}

void SilentMessages(FREE_IMAGE_FORMAT, const char*) {}

// The load flag of the first page's road, by format.
int LoadFlag(FREE_IMAGE_FORMAT f) {
    return f == FIF_JPEG ? JPEG_ACCURATE : f == FIF_TIFF ? TIFF_CMYK : f == FIF_PNG ? PNG_IGNOREGAMMA : 0;
}
bool ComponentReads(FREE_IMAGE_FORMAT f) {
    return f == FIF_BMP || f == FIF_GIF || f == FIF_JPEG || f == FIF_PNG || f == FIF_TIFF;
}

class ImReadBitmapRuleTest : public ImageFileReadTest {
protected:
    // Pages [1 1] through the multi-page handle. Its cells hold arrays of their own: the
    // host's count is checked when the test ends.
    zoraru::Result ReadTwice(const std::string& path) {
        const std::vector<zoraru::Array> in = Arrays(Text("Image"), Text(path), Row(std::vector<double>{1, 1}));
        return zoraru::Call("ImReadMex", 2, {in[0].get(), in[1].get(), in[2].get()});
    }

    // The layout on each road: FreeImage's bitmap here against the rule and ImReadMex's read.
    void Check(const Layout& l) {
        const std::string path = Write("layout." + l.extension, l.bytes);
        FreeImage_SetOutputMessage(SilentMessages);
        const FREE_IMAGE_FORMAT fif = FreeImage_GetFileType(path.c_str(), 0);
        ASSERT_NE(fif, FIF_UNKNOWN) << l.name;
        const FileView view(path);
        const PageExtent extent = ImagePageExtent(view, fif, 1);
        ASSERT_TRUE(extent.known) << l.name;
        for (Road road : {Road::loaded, Road::locked, Road::component}) {
            if (road == Road::component && !ComponentReads(fif)) continue;
            const std::string what = l.name + ", " + RoadName(road);
            FreeImage_SetOutputMessage(SilentMessages);
            FIMULTIBITMAP* multi = nullptr;
            FIBITMAP* b = nullptr;
            if (road == Road::locked) {
                multi = FreeImage_OpenMultiBitmap(fif, path.c_str(), FALSE, TRUE, TRUE, 0);
                if (multi != nullptr) b = FreeImage_LockPage(multi, 0);
            } else {
                b = FreeImage_Load(fif, path.c_str(), road == Road::loaded ? LoadFlag(fif) : 0);
            }
            CheckRoad(l, what, extent, road, b);
            if (multi != nullptr) {
                if (b != nullptr) FreeImage_UnlockPage(multi, b, FALSE);
                FreeImage_CloseMultiBitmap(multi, 0);
            } else if (b != nullptr) {
                FreeImage_Unload(b);
            }
        }
    }

    void CheckRoad(const Layout& l, const std::string& what, const PageExtent& extent, Road road, FIBITMAP* b) {
        const FreeImageRoad rule = road == Road::loaded   ? FreeImageRoad::loaded
                                   : road == Road::locked ? FreeImageRoad::locked
                                                          : FreeImageRoad::component;
        const zoraru::Result r = road == Road::locked      ? ReadTwice(dir.File("layout." + l.extension))
                                 : road == Road::component ? Read(dir.File("layout." + l.extension), nullptr, true)
                                                           : Read(dir.File("layout." + l.extension));
        if (b == nullptr) {
            EXPECT_FALSE(r.ok()) << what << ": FreeImage decodes nothing, yet it was read";
            return;
        }
        // A kind of bitmap ImReadMex gives no image of (4 bits, RGBA of 16 bits) is refused
        // but on the component's road, which converts it.
        Image expected;
        if (!ImageOf(b, expected) && road != Road::component) {
            EXPECT_FALSE(r.ok()) << what << ": an image of a bitmap of type " << FreeImage_GetImageType(b) << ", "
                                 << FreeImage_GetBPP(b) << " bits";
        } else {
            ASSERT_TRUE(r.ok()) << what << ": FreeImage decodes it (type " << FreeImage_GetImageType(b) << ", "
                            << FreeImage_GetBPP(b) << " bits), yet: " << r.error;
        }
        const FreeImageBitmap made = FreeImageBitmapOf(extent, rule);
        if (road != Road::component) {
            EXPECT_EQ(made.exact, l.named) << what;
            if (made.exact) {
                EXPECT_EQ(made.type, int(FreeImage_GetImageType(b))) << what;
                EXPECT_EQ(made.bits, double(FreeImage_GetBPP(b))) << what;
            } else {
                EXPECT_LE(double(FreeImage_GetBPP(b)), made.bitsMost) << what;
            }
        }
        if (!r.ok()) return;
        const mxArray* image = road == Road::locked ? zoraru::Cell(r.outputs[0].get(), 1) : r.outputs[0].get();
        if (road == Road::component) {
            // The component's 24 bits: FreeImage's own conversion of a standard bitmap.
            EXPECT_EQ(_mx2qv_GetClassID(image), zoraru::kUint8Class) << what;
            EXPECT_EQ(DimsOfArray(image), (std::vector<unsigned>{FreeImage_GetHeight(b), FreeImage_GetWidth(b), 3}))
                << what;
            if (FreeImage_GetImageType(b) != FIT_BITMAP || !l.pixels) return;
            FIBITMAP* rgb = FreeImage_ConvertTo24Bits(b);
            ASSERT_NE(rgb, nullptr) << what;
            ASSERT_TRUE(ImageOf(rgb, expected)) << what;
            FreeImage_Unload(rgb);
            EXPECT_EQ(SamplesOf(image), expected.values) << what;
            return;
        }
        if (!l.pixels) return;
        EXPECT_EQ(_mx2qv_GetClassID(image), expected.cls) << what;
        EXPECT_EQ(DimsOfArray(image), expected.dims) << what;
        EXPECT_EQ(SamplesOf(image), expected.values) << what;
        const mxArray* map = road == Road::locked ? zoraru::Cell(r.outputs[1].get(), 1) : r.outputs[1].get();
        if (FreeImage_GetImageType(b) == FIT_BITMAP && FreeImage_GetBPP(b) <= 8) {
            EXPECT_EQ(SamplesOf(map), MapOf(b)) << what;
        } else {
            EXPECT_TRUE(SamplesOf(map).empty()) << what;
        }
        if (road == Road::locked) {
            EXPECT_EQ(SamplesOf(zoraru::Cell(r.outputs[0].get(), 0)), expected.values) << what << ", page 1";
        }
    }

    std::vector<Layout> Layouts() {
        std::vector<Layout> v;
        const auto add = [&](const std::string& name, const std::string& extension, Bytes bytes, bool named = true,
                             bool pixels = true) {
            ASSERT_GT(bytes.size(), 16u) << name << " not written";
            v.push_back({name, extension, std::move(bytes), named, pixels});
        };
        const auto saved = [&](FREE_IMAGE_TYPE type, int bpp, FREE_IMAGE_FORMAT f, int flags = 0, bool colour = false) {
            return Saved(dir, Picture(type, bpp, colour), f, flags);
        };
        // PNG: grey and palette of every depth, with transparency; RGB, grey and alpha, RGBA.
        for (int depth : {1, 2, 4, 8}) {
            const std::string d = std::to_string(depth) + "-bit";
            add("PNG grey " + d, "png", Png(0, depth));
            add("PNG grey " + d + ", transparent", "png", Png(0, depth, {0, 1}));
            add("PNG palette " + d, "png", Png(3, depth));
            add("PNG palette " + d + ", transparent", "png", Png(3, depth, {0, 128}));
        }
        add("PNG grey 16-bit", "png", Png(0, 16));
        add("PNG grey 16-bit, transparent", "png", Png(0, 16, {1, 2}));
        add("PNG RGB 8-bit", "png", Png(2, 8));
        add("PNG RGB 8-bit, transparent", "png", Png(2, 8, {0, 3, 0, 40, 0, 77}));
        add("PNG RGB 16-bit", "png", Png(2, 16));
        add("PNG RGB 16-bit, transparent", "png", Png(2, 16, {1, 3, 0, 40, 0, 77}));
        add("PNG grey and alpha 8-bit", "png", Png(4, 8));
        add("PNG grey and alpha 16-bit", "png", Png(4, 16));
        add("PNG RGBA 8-bit", "png", Png(6, 8));
        add("PNG RGBA 16-bit", "png", Png(6, 16));
        // GIF: tables of 2, 16 and 256 entries (FreeImage's writer), none.
        add("GIF 2-entry table", "gif", saved(FIT_BITMAP, 1, FIF_GIF));
        add("GIF 16-entry table", "gif", saved(FIT_BITMAP, 4, FIF_GIF));
        add("GIF 256-entry table", "gif", saved(FIT_BITMAP, 8, FIF_GIF, 0, true));
        add("GIF without a table", "gif", GifWithoutTable());
        // JPEG: one component, three, four (CMYK).
        add("JPEG grey", "jpg", saved(FIT_BITMAP, 8, FIF_JPEG, JPEG_QUALITYGOOD));
        add("JPEG colour", "jpg", saved(FIT_BITMAP, 24, FIF_JPEG, JPEG_QUALITYGOOD));
        add("JPEG CMYK", "jpg", CmykJpeg(kW, kH));
        // TIFF: grey of 1, 8, 16 bits and floats; palette; RGB, RGBA; CMYK laid out every way;
        // LogLuv whatever its tags declare. Bounded: RGB of 16 bits, LogL.
        add("TIFF grey 1-bit", "tif", TiffPlain(1, 1, 1));
        add("TIFF grey 8-bit", "tif", TiffPlain(1, 8, 1));
        add("TIFF grey 8-bit, white is zero", "tif", TiffPlain(1, 8, 0));
        add("TIFF grey 16-bit", "tif", TiffPlain(1, 16, 1));
        add("TIFF grey 32-bit float", "tif", TiffPlain(1, 32, 1, 3));
        add("TIFF palette 8-bit", "tif", TiffPlain(1, 8, 3));
        add("TIFF RGB 8-bit", "tif", TiffPlain(3, 8, 2));
        add("TIFF RGBA 8-bit", "tif", TiffPlain(4, 8, 2, 1, true));
        add("TIFF CMYK 8-bit", "tif", TiffPlain(4, 8, 5));
        add("TIFF CMYK 8-bit, separate planes", "tif",
            Tiff(TiffTags(4, 8, 5, 1, 1, true), {Pattern(kW * kH, 0), Pattern(kW * kH, 1), Pattern(kW * kH, 2),
                                                   Pattern(kW * kH, 3)}));
        add("TIFF CMYK 8-bit, JPEG-coded", "tif", Tiff(TiffTags(4, 8, 5, 7), {CmykJpeg(kW, kH)}));
        add("TIFF CMYK 8-bit, FreeImage's writer", "tif", saved(FIT_BITMAP, 32, FIF_TIFF, TIFF_CMYK | TIFF_LZW));
        for (const auto& [bps, format] : {std::pair{8u, 1u}, std::pair{16u, 1u}, std::pair{16u, 2u}, std::pair{32u, 3u}}) {
            const std::string d = std::to_string(bps) + "-bit" + (format == 3 ? " float" : format == 2 ? " signed" : "");
            add("TIFF LogLuv 24 declared " + d, "tif", layoutfixtures::LogLuv24Tiff(kW, kH, bps, format));
            add("TIFF LogLuv 32 declared " + d, "tif", layoutfixtures::LogLuv32Tiff(kW, kH, bps, format));
        }
        // FreeImage refuses these in its own words, and so does the reading.
        const Bytes plane = Pattern(kW * kH);
        add("TIFF LogLuv, separate planes", "tif", Tiff(TiffTags(3, 8, 32845, 34677, 1, true), {plane, plane, plane}),
            false);
        add("TIFF LogLuv, not run-length coded", "tif", TiffPlain(3, 8, 32845), false);
        add("TIFF RGB 16-bit", "tif", TiffPlain(3, 16, 2), false);
        // CMYK of 16 bits: its four stored samples with the flag, RGB without.
        add("TIFF CMYK 16-bit", "tif", TiffPlain(4, 16, 5));
        // 4 bits, typed samples, RGBA of 16 bits and of floats.
        add("TIFF grey 4-bit", "tif", TiffPlain(1, 4, 1));
        add("TIFF grey 4-bit, white is zero", "tif", TiffPlain(1, 4, 0));
        add("TIFF palette 4-bit", "tif", TiffPlain(1, 4, 3));
        add("TIFF grey 32-bit unsigned", "tif", TiffPlain(1, 32, 1, 1));
        add("TIFF grey 32-bit signed", "tif", TiffPlain(1, 32, 1, 2));
        add("TIFF grey 64-bit float", "tif", TiffPlain(1, 64, 1, 3));
        add("TIFF grey 128-bit complex", "tif", TiffPlain(1, 128, 1, 6));
        add("TIFF RGBA 16-bit", "tif", TiffPlain(4, 16, 2, 1, true));
        add("TIFF RGBA 32-bit float", "tif", TiffPlain(4, 32, 2, 3, true));
        // BMP of every depth the rule names; PNM; PCX; Sun rasters.
        add("BMP 1-bit", "bmp", saved(FIT_BITMAP, 1, FIF_BMP));
        add("BMP 4-bit", "bmp", saved(FIT_BITMAP, 4, FIF_BMP));
        add("BMP 16-bit 5-5-5", "bmp", Bmp16(false));
        add("BMP 16-bit 5-6-5", "bmp", Bmp16(true));
        add("BMP 8-bit", "bmp", saved(FIT_BITMAP, 8, FIF_BMP, 0, true));
        add("BMP 24-bit", "bmp", saved(FIT_BITMAP, 24, FIF_BMP));
        add("BMP 32-bit", "bmp", saved(FIT_BITMAP, 32, FIF_BMP));
        add("PBM text", "pbm", saved(FIT_BITMAP, 1, FIF_PBM, PNM_SAVE_ASCII));
        add("PBM binary", "pbm", saved(FIT_BITMAP, 1, FIF_PBMRAW));
        add("PGM binary", "pgm", saved(FIT_BITMAP, 8, FIF_PGMRAW));
        add("PGM text 16-bit", "pgm", saved(FIT_UINT16, 16, FIF_PGM, PNM_SAVE_ASCII));
        add("PPM binary", "ppm", saved(FIT_BITMAP, 24, FIF_PPMRAW));
        add("PPM binary 16-bit", "ppm", saved(FIT_RGB16, 48, FIF_PPMRAW));
        add("PCX 1-bit", "pcx", Pcx1());
        add("PCX 8-bit", "pcx", imageseeds::Pcx(1));
        add("PCX 8-bit without a palette", "pcx", imageseeds::Pcx(1, imageseeds::kHeight, true, false));
        add("PCX 24-bit", "pcx", imageseeds::Pcx(3));
        // Four 1-bit planes of an even width: the host shows odd ones a column wider.
        add("PCX 4-bit", "pcx", Pcx4(kW + 1));
        // A 1-bit raster's set bits are black; FreeImage gives them its palette's white.
        add("RAS 1-bit", "ras", SunRaster1(), true, false);
        add("RAS 8-bit", "ras", imageseeds::SunRaster(8, false));
        add("RAS 24-bit", "ras", imageseeds::SunRaster(24, false));
        add("RAS 32-bit", "ras", writerfixtures::SunRaster32(8, 3, 1, Pattern(4 * 8 * 3)));
        // JPEG 2000: codestreams of 1, 3 and 4 components of 8 bits, one of 16; JP2 through a
        // palette of 1, 3 or 4 columns of 8, 12 or 16 bits. Bounded: JP2 without a palette.
        add("J2K grey", "j2k", saved(FIT_BITMAP, 8, FIF_J2K));
        add("J2K RGB", "j2k", saved(FIT_BITMAP, 24, FIF_J2K));
        add("J2K RGBA", "j2k", saved(FIT_BITMAP, 32, FIF_J2K));
        add("J2K grey 16-bit", "j2k", saved(FIT_UINT16, 16, FIF_J2K));
        const Bytes grey = saved(FIT_BITMAP, 8, FIF_J2K);
        for (unsigned columns : {1u, 3u, 4u})
            for (unsigned depth : {8u, 12u, 16u})
                add("JP2 palette of " + std::to_string(columns) + " columns of " + std::to_string(depth) + " bits", "jp2",
                    Jp2Palette(grey, imageseeds::kWidth, imageseeds::kHeight, columns, depth));
        add("JP2 RGB", "jp2", saved(FIT_BITMAP, 24, FIF_JP2), false);
        // PSD: grey (with alpha), RGB (with alpha) of 8, 16 and 32 bits, CMYK (with alpha), Lab.
        // Bounded: grey of 16 bits.
        add("PSD grey 8-bit", "psd", Psd(1, 8, 1));
        add("PSD grey and alpha 8-bit", "psd", Psd(1, 8, 2));
        add("PSD RGB 8-bit", "psd", Psd(3, 8, 3));
        add("PSD RGBA 8-bit", "psd", Psd(3, 8, 4));
        add("PSD RGB 16-bit", "psd", Psd(3, 16, 3));
        add("PSD RGBA 16-bit", "psd", Psd(3, 16, 4));
        add("PSD RGB 32-bit", "psd", Psd(3, 32, 3));
        add("PSD RGBA 32-bit", "psd", Psd(3, 32, 4));
        add("PSD CMYK 8-bit", "psd", Psd(4, 8, 4));
        add("PSD CMYK and alpha 8-bit", "psd", Psd(4, 8, 5));
        add("PSD Lab 8-bit", "psd", Psd(9, 8, 3));
        add("PSD grey 16-bit", "psd", Psd(1, 16, 1), false);
        // EXR: R, G, B (and A) or Y alone, of floats or halves (the picture's bytes as floats:
        // their values not compared); a multi-part file's first part.
        add("EXR RGB float", "exr", saved(FIT_RGBF, 96, FIF_EXR, EXR_FLOAT | EXR_NONE));
        add("EXR RGB half", "exr", saved(FIT_RGBF, 96, FIF_EXR, EXR_ZIP));
        add("EXR RGBA float", "exr", Saved(dir, RgbaFloats(), FIF_EXR, EXR_FLOAT | EXR_ZIP));
        add("EXR Y float", "exr", saved(FIT_FLOAT, 32, FIF_EXR, EXR_FLOAT | EXR_NONE), true, false);
        const Bytes halves = {0, 0, 0x00, 0x34, 0x00, 0x38, 0x00, 0x3C};
        add("EXR of two parts, Y half", "exr",
            codedfixtures::ExrParts({{"scanlineimage", 4, 2, {halves, halves}}, {"scanlineimage", 4, 2, {halves, halves}}}));
        return v;
    }
};

// Every layout on every road it reaches: the rule gives FreeImage's bitmap, ImReadMex its
// pixels.
TEST_F(ImReadBitmapRuleTest, EveryLayoutOnEveryRoadAsFreeImageMakesIt) {
    for (const Layout& l : Layouts()) Check(l);
}

// LogLuv of one or two samples a pixel ends FreeImage's process (it reads them as three, and
// so cannot be loaded here): refused as corrupt before any decoding, on every road.
TEST_F(ImReadBitmapRuleTest, LogLuvOfFewerThanThreeSamplesIsRefusedAsCorrupt) {
    const std::string corrupt = std::string("Error Message: ") + kCorrupt;
    for (unsigned spp : {1u, 2u}) {
        const Bytes data = layoutfixtures::LogLuv24Data(kW * kH);
        const std::string path = Write("luv.tif", Tiff(TiffTags(spp, 8, 32845, 34677), {data}));
        EXPECT_EQ(Read(path).error, corrupt) << spp;
        EXPECT_EQ(ReadTwice(path).error, corrupt) << spp;
        EXPECT_EQ(Read(path, nullptr, true).error, corrupt) << spp;
    }
}

// CMYK TIFFs as ImageMagick writes them (contiguous, separate planes, JPEG-coded), on every
// road: 32 bits in their stored order loaded with the TIFF flag, 24-bit RGB through a page
// list and on the imaging component's road.
TEST_F(ImReadBitmapRuleTest, ImageMagicksCmykTiffsOnEveryRoad) {
    const char* const convert = "/usr/bin/convert-im6.q16";
    if (access(convert, X_OK) != 0) GTEST_SKIP() << "ImageMagick (Debian's imagemagick) is not installed";
    const std::string ppm = Write("picture.ppm", Saved(dir, Picture(FIT_BITMAP, 24), FIF_PPMRAW));
    for (const char* options : {"", "-interlace plane", "-compress jpeg"}) {
        const std::string out = dir.File("im.tif");
        const std::string command = std::string(convert) + " " + ppm + " -colorspace CMYK " + options + " " + out;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        Check({std::string("ImageMagick's CMYK TIFF ") + options, "tif", FileBytes(out)});
    }
}

// --- Forms read otherwise than their format says: read as it defines them, or refused ---

// The 256 colours of the forms' palettes: entry k is (k, 255 - k, 3 k).
Bytes FormColours() {
    Bytes c;
    for (int k = 0; k < 256; ++k) c.insert(c.end(), {BYTE(k), BYTE(255 - k), BYTE(3 * k)});
    return c;
}
Bytes GreyColours() {
    Bytes c;
    for (int k = 0; k < 256; ++k) c.insert(c.end(), {BYTE(k), BYTE(k), BYTE(k)});
    return c;
}
// Indices of a width x height picture, rows from the top, no two rows alike.
Bytes FormIndices(unsigned width, unsigned height) {
    Bytes v;
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) v.push_back(BYTE(37 * y + 11 * x + 5));
    return v;
}

// An RLE8 BMP of width x height and the codes given, its palette FormColours().
Bytes Rle8Form(unsigned width, unsigned height, const Bytes& codes) {
    const Bytes colours = FormColours();
    Bytes b = {'B', 'M'};
    const std::size_t offset = 14 + 40 + 1024;
    const auto le = [&](std::uint64_t v, int n) {
        for (int k = 0; k < n; ++k) b.push_back(BYTE(v >> (8 * k)));
    };
    le(offset + codes.size(), 4);
    le(0, 4);
    le(offset, 4);
    for (std::uint64_t v : {40u, width, height}) le(v, 4);
    le(1, 2);
    le(8, 2);
    for (std::uint64_t v : {std::uint64_t(1), std::uint64_t(codes.size()), std::uint64_t(0), std::uint64_t(0),
                            std::uint64_t(256), std::uint64_t(0)})
        le(v, 4);
    for (int k = 0; k < 256; ++k) b.insert(b.end(), {colours[3 * k + 2], colours[3 * k + 1], colours[3 * k], 0});
    b.insert(b.end(), codes.begin(), codes.end());
    return b;
}

// A PCX: bits a sample, planes, bytes a plane line, the header's version, run-length coded or
// stored lines (lines: each plane's line in turn, rows from the top), and after them, where
// given, a 12 and the palette (or its first `paletteBytes`).
Bytes PcxForm(unsigned width, unsigned height, int bpp, int planes, unsigned lineBytes, int version, bool coded,
              const Bytes& lines, const Bytes& palette = {}, std::size_t paletteBytes = 768) {
    Bytes b(128, 0);
    b[0] = 0x0A;
    b[1] = BYTE(version);
    b[2] = coded ? 1 : 0;
    b[3] = BYTE(bpp);
    Put16(b, 8, width - 1);
    Put16(b, 10, height - 1);
    b[65] = BYTE(planes);
    Put16(b, 66, lineBytes);
    Put16(b, 68, 1);
    const std::size_t line = std::size_t(lineBytes) * std::size_t(planes);
    for (std::size_t at = 0; at < lines.size(); at += line) {
        if (!coded) {
            b.insert(b.end(), lines.begin() + long(at), lines.begin() + long(at + line));
            continue;
        }
        // Each plane's line coded on its own.
        for (std::size_t p = at; p < at + line; p += lineBytes)
            imageseeds::PcxRuns(b, std::vector<uint8_t>(lines.begin() + long(p), lines.begin() + long(p + lineBytes)));
    }
    if (!palette.empty()) {
        b.push_back(0x0C);
        b.insert(b.end(), palette.begin(), palette.begin() + long(paletteBytes));
    }
    return b;
}
// The 8-bit lines of one plane of a picture of indices, each padded to lineBytes.
Bytes PcxIndexLines(const Bytes& indices, unsigned width, unsigned height, unsigned lineBytes) {
    Bytes lines;
    for (unsigned y = 0; y < height; ++y) {
        lines.insert(lines.end(), indices.begin() + long(y * width), indices.begin() + long((y + 1) * width));
        lines.insert(lines.end(), lineBytes - width, 0);
    }
    return lines;
}

// An indexed PSD of width x height, `channels` channels of `depth` bits stored, the colour
// mode data FormColours() (every red, every green, every blue).
Bytes IndexedPsdForm(unsigned width, unsigned height, int depth, int channels) {
    Bytes b = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0};
    AppendBE(b, unsigned(channels), 2);
    AppendBE(b, height, 4);
    AppendBE(b, width, 4);
    AppendBE(b, unsigned(depth), 2);
    AppendBE(b, 2, 2);
    AppendBE(b, 768, 4);
    const Bytes colours = FormColours();
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 256; ++k) b.push_back(colours[std::size_t(3 * k + c)]);
    AppendBE(b, 0, 4);
    AppendBE(b, 0, 4);
    AppendBE(b, 0, 2);
    const Bytes samples = Pattern(std::size_t(width) * height * std::size_t(channels) * std::size_t(depth) / 8);
    b.insert(b.end(), samples.begin(), samples.end());
    return b;
}

// A form, and what each road makes of it: a refusal (its text), or the picture's indices
// through its colours.
struct Form {
    std::string name, extension;
    Bytes bytes;
    std::string refused;       // the first page's, by the content and by the format's name
    std::string pagesRefused;  // a page list's ([1 1])
    std::string wicRefused;    // "WIC"'s
    unsigned width = 0, height = 0;
    Bytes indices;  // rows from the top
    Bytes colours;  // entries x (red, green, blue)
    int entries = 256;
};
// A form every road refuses, with its texts.
Form Refused(const std::string& name, const std::string& extension, const Bytes& bytes, const std::string& refused,
             const std::string& pagesRefused, const std::string& wicRefused) {
    Form f;
    f.name = name;
    f.extension = extension;
    f.bytes = bytes;
    f.refused = refused;
    f.pagesRefused = pagesRefused;
    f.wicRefused = wicRefused;
    return f;
}

// The forms FreeImage alone read otherwise than their format says, on every road, through the
// worker and in this process (the host's walk with FreeImage here): an RLE8 BMP whose runs
// pass their rows' ends (FreeImage cut them and dropped the codes after them, up to the next
// end of line; ImageMagick reads on into the next row; PIL refuses them) is refused as
// corrupt, but where what passes the end is dropped by every decoder (into the row's padding
// before an end of line, as ImageMagick writes its rows; on the last row); an indexed PSD of
// 16 or 32 bits (FreeImage: its indices as uint16 or single, no colours) is refused; an 8-bit
// PCX of one plane without a palette at its end (refused as truncated where the header said
// version 5) reads with the grey ramp, whatever FreeImage makes of its data; PCX planes
// FreeImage makes no bitmap of ("DIB allocation failed") are refused as four 1-bit planes are.
TEST_F(ImReadBitmapRuleTest, FormsReadOtherwiseThanTheirFormatSaysOnEveryRoad) {
    const std::string corrupt = kCorrupt, truncated = kTruncated, noPages = "Page number exceeds image available pages";
    const std::string noDecoder = "WIC: Failed create decoder", depth = "Cannot handle the bit per pixel value";
    const Bytes colours = FormColours(), grey = GreyColours();
    std::vector<Form> forms;
    // RLE8, the 9 x 8: runs of five indices 1, 2, ... read on across the rows' ends,
    // then the end of the bitmap.
    {
        Bytes codes;
        for (int at = 0, k = 1; at < 72; at += 5, ++k) codes.insert(codes.end(), {BYTE(std::min(5, 72 - at)), BYTE(k)});
        codes.insert(codes.end(), {0, 1});
        forms.push_back(Refused("RLE8 9 x 8, runs across the rows' ends", "bmp", Rle8Form(9, 8, codes), corrupt, corrupt, corrupt));
    }
    forms.push_back(Refused("RLE8 9 x 3, rows filled without an end of line", "bmp",
                            Rle8Form(9, 3, {9, 1, 9, 2, 9, 3, 0, 1}), corrupt, corrupt, corrupt));
    // 5 x 3 (rows padded to 8): bottom row 2 x 7 then a run of 7 to x 9, beyond the padding,
    // the next row a run of 2 (PIL: 9 9 0 0 0, ImageMagick: 9 9 8 8 0).
    forms.push_back(Refused("RLE8 5 x 3, a run past the row's padding", "bmp",
                            Rle8Form(5, 3, {2, 7, 7, 8, 0, 0, 2, 9, 0, 0, 5, 10, 0, 1}), corrupt, corrupt, corrupt));
    // Runs to the padding (ImageMagick's rows), then an end of line; the last row's run of 9
    // past its end: every decoder drops what passes the end.
    {
        const Bytes codes = {2, 7, 3, 8, 3, 0, 0, 0, 5, 9, 3, 0, 0, 0, 9, 10, 0, 1};
        forms.push_back({"RLE8 5 x 3, runs into the padding before an end of line, the last row's past its end", "bmp",
                         Rle8Form(5, 3, codes), "", noPages, "", 5, 3,
                         {10, 10, 10, 10, 10, 9, 9, 9, 9, 9, 7, 7, 8, 8, 8}, colours});
    }
    for (const auto& [bits, channels] : {std::pair{16, 1}, std::pair{32, 1}, std::pair{16, 3}})
        forms.push_back(Refused("PSD indexed, " + std::to_string(channels) + " channels of " + std::to_string(bits) +
                                    " bits",
                                "psd", IndexedPsdForm(5, 3, bits, channels), "Unsupported color mode",
                                "Unsupported color mode", noDecoder));
    // 8-bit PCX of one plane without a palette: 7 x 9 (fewer than 769 bytes) and 64 x 64,
    // coded and stored, versions 5 and 3; the grey ramp.
    for (const auto& [width, height] : {std::pair{7u, 9u}, std::pair{64u, 64u}})
        for (bool coded : {true, false})
            for (int version : {5, 3}) {
                const Bytes indices = FormIndices(width, height);
                const unsigned line = width + width % 2;
                forms.push_back({"PCX 8-bit " + std::to_string(width) + " x " + std::to_string(height) +
                                     " without a palette, version " + std::to_string(version) + (coded ? "" : ", stored"),
                                 "pcx", PcxForm(width, height, 8, 1, line, version, coded, PcxIndexLines(indices, width, height, line)),
                                 "", noPages, noDecoder, width, height, indices, grey});
            }
    // A first index of 12 in a file of fewer than 769 bytes: FreeImage alone takes the data
    // from there as the palette.
    {
        Bytes indices = FormIndices(7, 9);
        indices[0] = 12;
        forms.push_back({"PCX 8-bit 7 x 9 without a palette, its first index 12", "pcx",
                         PcxForm(7, 9, 8, 1, 8, 5, true, PcxIndexLines(indices, 7, 9, 8)), "", noPages, noDecoder, 7, 9,
                         indices, grey});
        const Bytes lines = PcxIndexLines(FormIndices(7, 9), 7, 9, 8);
        forms.push_back({"PCX 8-bit 7 x 9, its palette", "pcx", PcxForm(7, 9, 8, 1, 8, 5, true, lines, colours), "",
                         noPages, noDecoder, 7, 9, FormIndices(7, 9), colours});
        forms.push_back(Refused("PCX 8-bit 7 x 9, its palette a byte short", "pcx",
                                PcxForm(7, 9, 8, 1, 8, 5, true, lines, colours, 767), truncated, truncated, noDecoder));
    }
    // 1-bit planes of one row, one column and more (netpbm's ppmtopcx writes 2 or 3 planes of
    // 3 to 8 colours, 4 of 9 to 16), 8-bit ones of 2 or 4: four 1-bit planes make a 4-bit
    // bitmap (its index bit p from plane p; an odd width shown a column wider, which FreeImage
    // alone leaves index 0 in its last column), the others none.
    for (const auto& [bpp, planes] : {std::pair{1, 2}, std::pair{1, 3}, std::pair{1, 4}, std::pair{1, 5}, std::pair{8, 2},
                                      std::pair{8, 4}})
        for (const auto& [width, height] : {std::pair{1u, 7u}, std::pair{9u, 1u}, std::pair{9u, 7u}, std::pair{16u, 3u},
                                            std::pair{33u, 2u}}) {
            const unsigned line = (width * unsigned(bpp) + 15) / 16 * 2;
            if (bpp == 1 && planes == 4) {
                const Bytes lines = Pattern(std::size_t(line) * 4 * height);
                Form f;
                f.name = "PCX 4 planes of 1 bit, " + std::to_string(width) + " x " + std::to_string(height);
                f.extension = "pcx";
                f.bytes = PcxForm(width, height, 1, 4, line, 5, true, lines);
                for (unsigned k = 0; k < 48; ++k) f.bytes[16 + k] = BYTE(7 * k + 1);
                f.colours.assign(f.bytes.begin() + 16, f.bytes.begin() + 64);
                f.entries = 16;
                f.pagesRefused = noPages;
                f.wicRefused = noDecoder;
                f.width = width;
                f.height = height;
                for (unsigned y = 0; y < height; ++y)
                    for (unsigned x = 0; x < width; ++x) {
                        unsigned index = 0;
                        for (unsigned p = 0; p < 4; ++p)
                            index |= unsigned((lines[(y * 4 + p) * line + x / 8] >> (7 - x % 8)) & 1) << p;
                        f.indices.push_back(BYTE(index));
                    }
                forms.push_back(f);
                continue;
            }
            if (width > 9) continue;
            forms.push_back(Refused("PCX " + std::to_string(planes) + " planes of " + std::to_string(bpp) + " bits, " +
                                        std::to_string(width) + " x " + std::to_string(height),
                                    "pcx",
                                    PcxForm(width, height, bpp, planes, line, 5, true,
                                            Pattern(std::size_t(line) * unsigned(planes) * height)),
                                    depth, depth, noDecoder));
        }
    const auto map = [](const Form& f) { return ColumnOrder(f.colours, 3, f.entries, 1); };
    for (const Form& f : forms) {
        const std::string path = Write("form." + f.extension, f.bytes);
        Bytes rgb;
        for (unsigned char i : f.indices) rgb.insert(rgb.end(), f.colours.begin() + 3 * i, f.colours.begin() + 3 * i + 3);
        for (bool here : {false, true}) {
            const auto call = [&](const std::vector<zoraru::Array>& in) {
                std::vector<const mxArray*> p;
                for (const zoraru::Array& a : in) p.push_back(a.get());
                return here ? ReadCallInProcess("ImReadMex", 2, p) : Call("ImReadMex", 2, p);
            };
            const std::string who = f.name + (here ? ", in this process" : ", through the worker");
            for (bool named : {false, true}) {
                const zoraru::Result r = named ? call(Arrays(Text("Image"), Text(path), Text(f.extension),
                                                             zoraru::MakeNumeric<double>({}, {0, 0})))
                                               : call(Arrays(Text("Image"), Text(path)));
                const std::string what = who + (named ? ", named" : "");
                if (!f.refused.empty()) {
                    EXPECT_EQ(r.error, Msg(f.refused)) << what;
                    continue;
                }
                if (!r.ok()) {
                    ADD_FAILURE() << what << ": " << r.error;
                    continue;
                }
                EXPECT_EQ(DimsOfArray(r.outputs[0].get()), (std::vector<unsigned>{f.height, f.width})) << what;
                EXPECT_EQ(ValuesOf<std::uint8_t>(r.outputs[0].get()), ColumnOrder(f.indices, int(f.width), int(f.height), 1))
                    << what;
                EXPECT_EQ(ValuesOf<double>(r.outputs[1].get()), map(f)) << what;
            }
            EXPECT_EQ(call(Arrays(Text("Image"), Text(path), Row(std::vector<double>{1, 1}))).error, Msg(f.pagesRefused))
                << who << ", pages";
            const zoraru::Result wic = call(Arrays(Text("Image"), Text(path), Text("WIC")));
            if (!f.wicRefused.empty()) {
                EXPECT_EQ(wic.error, Msg(f.wicRefused)) << who << ", WIC";
                continue;
            }
            if (!wic.ok()) {
                ADD_FAILURE() << who << ", WIC: " << wic.error;
                continue;
            }
            EXPECT_EQ(ValuesOf<std::uint8_t>(wic.outputs[0].get()), ColumnOrder(rgb, int(f.width), int(f.height), 3))
                << who << ", WIC";
        }
    }
}

}  // namespace imreadrule
