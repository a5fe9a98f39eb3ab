// What FreeImage decodes besides the page, and pages the walks must read as the decoders
// do: hostile thumbnails (TIFF's Exif-chain page and SubIFD, Photoshop resources in TIFF
// and PSD, a JPEG's Exif and JFXX thumbnails) refused as a page would be, each beside a
// valid twin that reads; TIFF pages beyond what FreeImage addresses; strips sharing
// bytes; BMP and Sun raster fields as their decoders read them; comments in plain PNM
// rasters.
#include <algorithm>

#include "ImageFiles/CodedFixtures.h"
#include "ImageFiles/ImageFileTestSupport.h"

namespace imreadembedded {

using Bytes = std::vector<unsigned char>;

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
Bytes Be32(std::uint32_t v) { return {BYTE(v >> 24), BYTE(v >> 16), BYTE(v >> 8), BYTE(v)}; }
Bytes Be16(unsigned v) { return {BYTE(v >> 8), BYTE(v)}; }
Bytes Le32(std::uint32_t v) { return {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)}; }
Bytes Le16(unsigned v) { return {BYTE(v), BYTE(v >> 8)}; }

// A little-endian TIFF put together a directory at a time: data first, then the
// directories that point at it, each tag inline when its value fits.
class TiffWriter {
public:
    struct Tag {
        unsigned tag, type;
        std::uint32_t count;
        Bytes value;
    };
    static Tag Long(unsigned tag, std::uint32_t v) { return {tag, 4, 1, Le32(v)}; }
    static Tag Short(unsigned tag, unsigned v) { return {tag, 3, 1, Le16(v)}; }

    std::uint32_t Data(const Bytes& d) {
        if (b.size() % 2) b.push_back(0);
        const std::uint32_t at = std::uint32_t(b.size());
        b.insert(b.end(), d.begin(), d.end());
        return at;
    }
    std::uint32_t Dir(std::vector<Tag> tags, std::uint32_t next = 0) {
        std::sort(tags.begin(), tags.end(), [](const Tag& x, const Tag& y) { return x.tag < y.tag; });
        std::vector<std::uint32_t> where(tags.size(), 0);
        for (std::size_t k = 0; k < tags.size(); ++k)
            if (tags[k].value.size() > 4) where[k] = Data(tags[k].value);
        if (b.size() % 2) b.push_back(0);
        const std::uint32_t at = std::uint32_t(b.size());
        const auto append = [&](const Bytes& d) { b.insert(b.end(), d.begin(), d.end()); };
        append(Le16(unsigned(tags.size())));
        for (std::size_t k = 0; k < tags.size(); ++k) {
            Bytes value = tags[k].value.size() > 4 ? Le32(where[k]) : tags[k].value;
            value.resize(4, 0);
            append(Join({Le16(tags[k].tag), Le16(tags[k].type), Le32(tags[k].count), value}));
        }
        append(Le32(next));
        return at;
    }
    // An 8-bit grey page of one strip.
    std::uint32_t Grey(std::uint32_t w, std::uint32_t h, unsigned compression, const Bytes& strip,
                       std::vector<Tag> more = {}, std::uint32_t next = 0) {
        const std::uint32_t at = Data(strip);
        std::vector<Tag> tags = {Long(256, w), Long(257, h), Short(258, 8), Short(259, compression), Short(262, 1),
                                 Long(273, at), Short(277, 1), Long(278, h), Long(279, std::uint32_t(strip.size()))};
        tags.insert(tags.end(), more.begin(), more.end());
        return Dir(tags, next);
    }
    Bytes File(std::uint32_t first) {
        Bytes out = b;
        Put32(out, 4, first);
        return out;
    }
    Bytes b{'I', 'I', 42, 0, 0, 0, 0, 0};
};

// A JPEG of a w x h constant picture through FreeImage, and the same with its frame
// header declaring another size (its data then hold far less than the picture).
Bytes Jpeg(int w, int h, int bpp = 24) {
    FIBITMAP* dib = MakeBitmap(FIT_BITMAP, bpp, w, h, [&](BYTE* line, int) { std::memset(line, 90, std::size_t(w * bpp / 8)); });
    FIMEMORY* mem = FreeImage_OpenMemory();
    FreeImage_SaveToMemory(FIF_JPEG, dib, mem, JPEG_BASELINE);
    BYTE* data = nullptr;
    DWORD n = 0;
    FreeImage_AcquireMemory(mem, &data, &n);
    Bytes out(data, data + n);
    FreeImage_CloseMemory(mem);
    FreeImage_Unload(dib);
    return out;
}
Bytes Resized(Bytes jpeg, unsigned w, unsigned h) {
    for (std::size_t i = 2; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC9)) {
            Put16(jpeg, i + 5, h, true);
            Put16(jpeg, i + 7, w, true);
            break;
        }
    return jpeg;
}
// A JPEG with a segment inserted after SOI.
Bytes WithSegment(const Bytes& jpeg, int marker, const Bytes& data) {
    return Join({Bytes(jpeg.begin(), jpeg.begin() + 2), {0xFF, BYTE(marker)}, Be16(unsigned(data.size() + 2)), data,
                 Bytes(jpeg.begin() + 2, jpeg.end())});
}
// An Exif segment whose IFD1 points at `thumbnail`.
Bytes ExifWithThumbnail(const Bytes& thumbnail) {
    Bytes tiff = {'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0, 14, 0, 0, 0};  // IFD0 of no entries, then IFD1 at 14
    tiff = Join({tiff, Le16(2), Le16(513), Le16(4), Le32(1), Le32(44), Le16(514), Le16(4), Le32(1),
                 Le32(std::uint32_t(thumbnail.size())), Le32(0), thumbnail});
    return Join({{'E', 'x', 'i', 'f', 0, 0}, tiff});
}
// Photoshop resources holding a JPEG thumbnail (resource 1036).
Bytes PhotoshopThumbnail(const Bytes& jpeg, unsigned w, unsigned h) {
    Bytes data = Join({Be32(1), Be32(w), Be32(h), Be32(3 * w), Be32(3 * w * h), Be32(std::uint32_t(jpeg.size())),
                       Be16(24), Be16(1), jpeg});
    if (data.size() % 2) data.push_back(0);
    return Join({{'8', 'B', 'I', 'M'}, Be16(1036), {0, 0}, Be32(std::uint32_t(data.size())), data});
}
// A 2 x 2 grey PSD of stored rows with the given image resources.
Bytes Psd(const Bytes& resources) {
    Bytes header = Join({{'8', 'B', 'P', 'S'}, Be16(1), Bytes(6, 0), Be16(1), Be32(2), Be32(2), Be16(8), Be16(1)});
    return Join({header, Be32(0), Be32(std::uint32_t(resources.size())), resources, Be32(0), Be16(0), {11, 12, 13, 14}});
}
// A Sun raster header and its data.
Bytes Ras(std::uint32_t w, std::uint32_t h, std::uint32_t depth, std::uint32_t type, std::uint32_t mapType,
          std::uint32_t mapLength, const Bytes& data) {
    return Join({Be32(0x59A66A95), Be32(w), Be32(h), Be32(depth), Be32(std::uint32_t(data.size())), Be32(type),
                 Be32(mapType), Be32(mapLength), data});
}
// A 24-bit BMP of stored rows whose coding field says `compression`.
Bytes Bmp24(std::uint32_t w, std::uint32_t h, std::uint32_t compression, const Bytes& rows) {
    Bytes b(54, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, std::uint32_t(54 + rows.size()));
    Put32(b, 10, 54);
    Put32(b, 14, 40);
    Put32(b, 18, w);
    Put32(b, 22, h);
    Put16(b, 26, 1);
    Put16(b, 28, 24);
    Put32(b, 30, compression);
    return Join({b, rows});
}

class ImReadEmbeddedTest : public ImageFileReadTest {
protected:
    zoraru::Result ReadPages(const std::string& path, const std::vector<double>& pages) {
        zoraru::Array type = Text("Image"), name = Text(path);
        zoraru::Array list = zoraru::MakeNumeric<double>(pages, {1, unsigned(pages.size())});
        // Directly: the outputs may be cells, whose contents the host counts too.
        return zoraru::Call("ImReadMex", 2, {type.get(), name.get(), list.get()});
    }
    // Refused with `message` on "Image" and "Exif", and on the "WIC" road when it reads the
    // format; the twin reads on every road that reads it, and FreeImage alone makes its
    // thumbnail, `width` pixels wide.
    void RefusedBesideTwin(const std::string& label, const Bytes& bad, const Bytes& twin, const char* message,
                           bool wic, unsigned width = 8) {
        const std::string b = Write("bad_" + label, bad), t = Write("twin_" + label, twin);
        for (const char* operation : {"Image", "Exif"})
            EXPECT_EQ(Read(b, nullptr, false, operation).error, Msg(message)) << label << ", " << operation;
        zoraru::Result r = Read(t);
        EXPECT_TRUE(r.ok()) << label << " twin: " << r.error;
        // After a call: libtiff's notes kept off standard error by the library's handlers.
        FreeImage_SetOutputMessage(nullptr);
        FIBITMAP* dib = FreeImage_Load(FreeImage_GetFileType(t.c_str(), 0), t.c_str(), 0);
        ASSERT_NE(dib, nullptr) << label;
        FIBITMAP* thumbnail = FreeImage_GetThumbnail(dib);
        EXPECT_EQ(thumbnail != nullptr ? FreeImage_GetWidth(thumbnail) : 0u, width) << label;
        FreeImage_Unload(dib);
        if (!wic) return;
        EXPECT_EQ(Read(b, nullptr, true).error, Msg(message)) << label << ", WIC";
        r = Read(t, nullptr, true);
        EXPECT_TRUE(r.ok()) << label << " twin, WIC: " << r.error;
    }
};

// Each thumbnail FreeImage decodes declares 20000 x 20000 pixels its data cannot hold (its
// page would be refused as truncated); in the twin it is 8 x 8. The first page, 8 x 8 of
// 5, is what the caller asks for.
TEST_F(ImReadEmbeddedTest, ThumbnailsAreBoundedAsPagesAre) {
    const Bytes page(64, 5), tiny(64, 7), hostile(64, 0);
    const auto exifPage = [&](bool bad) {
        TiffWriter t;
        const std::uint32_t second = bad ? t.Grey(20000, 20000, 8, hostile) : t.Grey(8, 8, 1, tiny);
        const std::uint32_t exif = t.Dir({{36864, 7, 4, {'0', '2', '3', '0'}}});
        return t.File(t.Grey(8, 8, 1, page, {TiffWriter::Long(34665, exif)}, second));
    };
    const auto subIfd = [&](bool bad) {
        TiffWriter t;
        const std::uint32_t sub = bad ? t.Grey(20000, 20000, 8, hostile) : t.Grey(8, 8, 1, tiny);
        return t.File(t.Grey(8, 8, 1, page, {TiffWriter::Long(330, sub)}));
    };
    const Bytes small = Jpeg(8, 8), huge = Resized(small, 20000, 20000);
    const auto photoshopTag = [&](bool bad) {
        TiffWriter t;
        const Bytes resources = PhotoshopThumbnail(bad ? huge : small, 8, 8);
        return t.File(t.Grey(8, 8, 1, page, {{34377, 7, std::uint32_t(resources.size()), resources}}));
    };
    RefusedBesideTwin("exif.tif", exifPage(true), exifPage(false), kTruncated, true);
    RefusedBesideTwin("subifd.tif", subIfd(true), subIfd(false), kTruncated, true);
    RefusedBesideTwin("photoshop.tif", photoshopTag(true), photoshopTag(false), kTruncated, true);
    RefusedBesideTwin("resources.psd", Psd(PhotoshopThumbnail(huge, 8, 8)), Psd(PhotoshopThumbnail(small, 8, 8)),
                      kTruncated, false);
    RefusedBesideTwin("exif.jpg", WithSegment(small, 0xE1, ExifWithThumbnail(huge)),
                      WithSegment(small, 0xE1, ExifWithThumbnail(small)), kTruncated, true);
    // A JFXX thumbnail (FreeImage warns about it in a file of JFIF 1.01, so no twin).
    const std::string jfxx = Write("jfxx.jpg", WithSegment(small, 0xE0, Join({{'J', 'F', 'X', 'X', 0, 0x10}, huge})));
    EXPECT_EQ(Read(jfxx).error, Msg(kTruncated));
    EXPECT_EQ(Read(jfxx, nullptr, true).error, Msg(kTruncated));
    // The twins' page is the page asked for.
    zoraru::Result r = Read(Write("twin.tif", subIfd(false)));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(ValuesOf<uint8_t>(r.outputs[0].get()), std::vector<double>(64, 5));
    // An arithmetic-coded thumbnail, whose bytes bound no size, is held to the pixel limit
    // of such codings as a page is: 20000 x 20000 refused, 4096 x 4096 read.
    const Bytes arithmetic = codedfixtures::kArithmeticGrey;
    RefusedBesideTwin("arithmetic.jpg", WithSegment(small, 0xE1, ExifWithThumbnail(Resized(arithmetic, 20000, 20000))),
                      WithSegment(small, 0xE1, ExifWithThumbnail(arithmetic)),
                      "Image too large: more than 178956970 pixels in a coding whose data do not bound its size", true,
                      4096);
    // A thumbnail of the thumbnail: found as deep as it lies.
    const Bytes nested = WithSegment(small, 0xE1, ExifWithThumbnail(WithSegment(small, 0xE1, ExifWithThumbnail(huge))));
    EXPECT_EQ(Read(Write("nested.jpg", nested)).error, Msg(kTruncated));
}

// FreeImage's own writer stores a bitmap's thumbnail: in TIFF as a SubIFD, in JPEG as a
// JFXX segment. Both files read, on both roads, with the page's values.
TEST_F(ImReadEmbeddedTest, ThumbnailsFreeImageWritesRead) {
    // JPEG first: its reads install the library's quiet TIFF handlers before the TIFF file
    // is written (libtiff would print its writer's notes on the thumbnail's directory).
    for (FREE_IMAGE_FORMAT format : {FIF_JPEG, FIF_TIFF}) {
        FIBITMAP* page = MakeBitmap(FIT_BITMAP, 24, 64, 48, [](BYTE* line, int) { std::memset(line, 120, 64 * 3); });
        FIBITMAP* thumbnail = MakeBitmap(FIT_BITMAP, 24, 16, 12, [](BYTE* line, int) { std::memset(line, 30, 16 * 3); });
        FreeImage_SetThumbnail(page, thumbnail);
        FreeImage_Unload(thumbnail);
        const std::string path = dir.File(format == FIF_TIFF ? "thumb.tif" : "thumb.jpg");
        ASSERT_TRUE(SaveBitmap(page, format, path));
        FreeImage_SetOutputMessage(nullptr);
        FIBITMAP* back = FreeImage_Load(format, path.c_str(), 0);
        ASSERT_NE(back, nullptr);
        ASSERT_NE(FreeImage_GetThumbnail(back), nullptr) << path;
        EXPECT_EQ(FreeImage_GetWidth(FreeImage_GetThumbnail(back)), 16u) << path;
        FreeImage_Unload(back);
        for (bool wic : {false, true}) {
            zoraru::Result r = Read(path, nullptr, wic);
            ASSERT_TRUE(r.ok()) << path << (wic ? ", WIC: " : ": ") << r.error;
            EXPECT_EQ(DimsOfArray(r.outputs[0].get()), (std::vector<unsigned>{48, 64, 3})) << path;
            const std::vector<double> values = ValuesOf<uint8_t>(r.outputs[0].get());
            EXPECT_EQ(std::count(values.begin(), values.end(), 120.0), std::ptrdiff_t(values.size())) << path;
        }
    }
}

// FreeImage alone decodes the hostile thumbnail whole: here 4000 x 4000 pixels made up from
// a few hundred bytes, which the guarded call refuses.
TEST_F(ImReadEmbeddedTest, FreeImageAloneDecodesTheThumbnail) {
    const Bytes small = Jpeg(8, 8);
    const std::string path = Write("exif.jpg", WithSegment(small, 0xE1, ExifWithThumbnail(Resized(small, 4000, 4000))));
    FreeImage_SetOutputMessage(nullptr);  // libjpeg's warnings on the thumbnail's missing data
    FIBITMAP* dib = FreeImage_Load(FIF_JPEG, path.c_str(), 0);
    ASSERT_NE(dib, nullptr);
    FIBITMAP* thumbnail = FreeImage_GetThumbnail(dib);
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(FreeImage_GetWidth(thumbnail), 4000u);
    EXPECT_EQ(FreeImage_GetHeight(thumbnail), 4000u);
    FreeImage_Unload(dib);
    EXPECT_EQ(Read(path).error, Msg(kTruncated));
}

// FreeImage keeps a TIFF page index in 16 bits: page 65,537 would be page 1. Pages up to
// 65,536 read, alone and in a list; beyond, the page is refused before any is read. Each
// 1 x 1 RGB page k holds k in its three bytes.
TEST_F(ImReadEmbeddedTest, TiffPagesBeyondWhatFreeImageAddressesAreRefused) {
    TiffWriter t;
    const std::uint32_t n = 65537;
    std::vector<std::uint32_t> dirs;
    for (std::uint32_t k = 1; k <= n; ++k) {
        const std::uint32_t strip = t.Data({BYTE(k >> 16), BYTE(k >> 8), BYTE(k), 0});
        dirs.push_back(t.Dir({TiffWriter::Long(256, 1), TiffWriter::Long(257, 1), {258, 3, 3, {8, 0, 8, 0, 8, 0}},
                              TiffWriter::Short(259, 1), TiffWriter::Short(262, 2), TiffWriter::Long(273, strip),
                              TiffWriter::Short(277, 3), TiffWriter::Long(278, 1), TiffWriter::Long(279, 3)}));
    }
    Bytes file = t.File(dirs[0]);
    for (std::uint32_t k = 0; k + 1 < n; ++k) Put32(file, dirs[k] + 2 + 12 * 9, dirs[k + 1]);
    const std::string path = Write("many.tif", file);
    const char* beyond = "Page number exceeds the 65536 pages the TIFF reader can address";
    zoraru::Result r = ReadPages(path, {65536});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(ValuesOf<uint8_t>(r.outputs[0].get()), (std::vector<double>{1, 0, 0}));
    r = ReadPages(path, {2, 65536});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(ValuesOf<uint8_t>(zoraru::Cell(r.outputs[0].get(), 0)), (std::vector<double>{0, 0, 2}));
    EXPECT_EQ(ValuesOf<uint8_t>(zoraru::Cell(r.outputs[0].get(), 1)), (std::vector<double>{1, 0, 0}));
    EXPECT_EQ(ReadPages(path, {65537}).error, Msg(beyond));
    EXPECT_EQ(ReadPages(path, {1, 65537}).error, Msg(beyond));
}

// Fourteen strips of 1024 x 64 pointing at one deflate stream of a constant strip: within
// the bound of each strip, but not of the bytes they share (counted once). Fourteen copies
// of the stream read, every sample 7.
TEST_F(ImReadEmbeddedTest, StripsSharingBytesCountThemOnce) {
    const Bytes strip(1024 * 64, 7);
    Bytes packed(strip.size());
    packed.resize(FreeImage_ZLibCompress(packed.data(), DWORD(packed.size()), const_cast<BYTE*>(strip.data()),
                                         DWORD(strip.size())));
    ASSERT_GT(packed.size() * 1032, strip.size());
    ASSERT_LT(packed.size() * 1032, 14 * strip.size());
    const auto file = [&](bool shared) {
        TiffWriter t;
        Bytes offsets, counts;
        const std::uint32_t one = t.Data(packed);
        for (int k = 0; k < 14; ++k) {
            offsets = Join({offsets, Le32(shared ? one : t.Data(packed))});
            counts = Join({counts, Le32(std::uint32_t(packed.size()))});
        }
        return t.File(t.Dir({TiffWriter::Long(256, 1024), TiffWriter::Long(257, 14 * 64), TiffWriter::Short(258, 8),
                             TiffWriter::Short(259, 8), TiffWriter::Short(262, 1), {273, 4, 14, offsets},
                             TiffWriter::Short(277, 1), TiffWriter::Long(278, 64), {279, 4, 14, counts}}));
    };
    const std::string shared = Write("shared.tif", file(true)), copies = Write("copies.tif", file(false));
    EXPECT_EQ(Read(shared).error, Msg(kTruncated));
    EXPECT_EQ(Read(shared, nullptr, true).error, Msg(kTruncated));
    zoraru::Result r = Read(copies);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(ValuesOf<uint8_t>(r.outputs[0].get()), std::vector<double>(1024 * 14 * 64, 7));
    EXPECT_TRUE(Read(copies, nullptr, true).ok());
}

// BMP of 24 bits under a run-length coding field: FreeImage reads stored rows. They read
// with their values; 2000 x 2000 of them in 40 KB are refused as truncated.
TEST_F(ImReadEmbeddedTest, DeepBmpRowsAreStoredWhateverTheCodingSays) {
    // 2 x 2, bottom row first: blue, green, red bytes, rows padded to 8.
    const Bytes rows = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
    for (std::uint32_t coding : {1u, 2u}) {
        const std::string path = Write("rle24.bmp", Bmp24(2, 2, coding, rows));
        for (bool wic : {false, true}) {
            zoraru::Result r = Read(path, nullptr, wic);
            ASSERT_TRUE(r.ok()) << coding << ": " << r.error;
            // Top row (7..12) first; planes red, green, blue.
            EXPECT_EQ(ValuesOf<uint8_t>(r.outputs[0].get()),
                      (std::vector<double>{9, 3, 12, 6, 8, 2, 11, 5, 7, 1, 10, 4}))
                << coding << (wic ? ", WIC" : "");
        }
        const std::string big = Write("big.bmp", Bmp24(2000, 2000, coding, Bytes(40000, 1)));
        EXPECT_EQ(Read(big).error, Msg(kTruncated)) << coding;
        EXPECT_EQ(Read(big, nullptr, true).error, Msg(kTruncated)) << coding;
    }
}

// Sun raster as FreeImage reads it: types 4 and 5 as stored data (34 bytes declaring
// 1 x 2,189,056 refused as truncated; a stored 2 x 1 reads); 32-bit rows of odd width with
// the fill byte the decoder reads after each, and without it as the format lays them out
// (the same pixels; a byte short of either refused); runs that pass the image's end; a map
// length given with map type 0, which the decoder does not skip.
TEST_F(ImReadEmbeddedTest, SunRasterFieldsReadAsTheDecoderReadsThem) {
    for (std::uint32_t type : {4u, 5u}) {
        EXPECT_EQ(Read(Write("tall.ras", Ras(1, 2189056, 8, type, 0, 0, {1, 2}))).error, Msg(kTruncated)) << type;
        zoraru::Result r = Read(Write("small.ras", Ras(2, 1, 8, type, 0, 0, {40, 50})));
        ASSERT_TRUE(r.ok()) << type << ": " << r.error;
        EXPECT_EQ(ValuesOf<uint8_t>(r.outputs[0].get()), (std::vector<double>{40, 50}));
    }
    // 3 x 1 pixels of alpha, blue, green, red, and the fill byte; without it, the same.
    const Bytes bare = {200, 1, 2, 3, 201, 4, 5, 6, 202, 7, 8, 9};
    const Bytes row = Join({bare, {99}});
    for (const Bytes& data : {Join({row, row}), Join({bare, bare})}) {
        zoraru::Result r = Read(Write("odd.ras", Ras(3, 2, 32, 1, 0, 0, data)));
        ASSERT_TRUE(r.ok()) << data.size() << ": " << r.error;
        EXPECT_EQ(DimsOfArray(r.outputs[0].get()), (std::vector<unsigned>{2, 3, 4}));
        EXPECT_EQ(ValuesOf<uint8_t>(r.outputs[0].get()),
                  (std::vector<double>{3, 3, 6, 6, 9, 9, 2, 2, 5, 5, 8, 8, 1, 1, 4, 4, 7, 7, 200, 200, 201, 201, 202, 202}))
            << data.size();
        const Bytes cut(data.begin(), data.end() - 1);
        EXPECT_EQ(Read(Write("cut.ras", Ras(3, 2, 32, 1, 0, 0, cut))).error, Msg(kTruncated)) << data.size();
    }
    // A run past the image's end: the decoder keeps its leftover copies (in a static) for
    // the next run-length raster it reads. FreeImage alone, in a child, gives the next
    // file's two literal bytes as the leftover 7s; the guarded call refuses the run as
    // corrupt before decoding, so the next file reads as it is.
    const std::string over = Write("over.ras", Ras(1, 1, 8, 2, 0, 0, {0x80, 5, 7}));
    const std::string next = Write("next.ras", Ras(2, 1, 8, 2, 0, 0, {1, 2}));
    EXPECT_EQ(ImageRunInChild([&] {
                  FreeImage_SetOutputMessage(nullptr);
                  if (FIBITMAP* a = FreeImage_Load(FIF_RAS, over.c_str(), 0)) FreeImage_Unload(a);
                  FIBITMAP* b = FreeImage_Load(FIF_RAS, next.c_str(), 0);
                  const int first = b != nullptr ? FreeImage_GetScanLine(b, 0)[0] : -1;
                  if (b != nullptr) FreeImage_Unload(b);
                  return first;
              }),
              7);
    EXPECT_EQ(Read(over).error, Msg(kCorrupt));
    zoraru::Result r = Read(next);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(ValuesOf<uint8_t>(r.outputs[0].get()), (std::vector<double>{1, 2}));
    // Map type 0 with a length of 3: the runs start right after the header.
    r = Read(Write("nomap.ras", Ras(4, 1, 8, 2, 0, 3, {0x80, 3, 9})));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(ValuesOf<uint8_t>(r.outputs[0].get()), (std::vector<double>{9, 9, 9, 9}));
}

// Plain PNM with comment lines between raster samples, as netpbm and PIL read them.
TEST_F(ImReadEmbeddedTest, PlainPnmCommentsInsideTheRasterRead) {
    const std::string text = "P2\n3 2\n255\n1 2\n# comment 9 9\n3 4\n#\n5 6\n";
    zoraru::Result r = Read(Write("c.pgm", Bytes(text.begin(), text.end())));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(ValuesOf<uint8_t>(r.outputs[0].get()), (std::vector<double>{1, 4, 2, 5, 3, 6}));
    const std::string rgb = "P3 2 1 255\n1 2 3 # one\n#two 8\r\n4 5 6\n";
    r = Read(Write("c.ppm", Bytes(rgb.begin(), rgb.end())));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(ValuesOf<uint8_t>(r.outputs[0].get()), (std::vector<double>{1, 4, 2, 5, 3, 6}));
    // A comment that the file ends in before the last sample: truncated.
    const std::string cut = "P2 2 1 255\n1 # no end";
    EXPECT_EQ(Read(Write("cut.pgm", Bytes(cut.begin(), cut.end()))).error, Msg(kTruncated));
}

}  // namespace imreadembedded
