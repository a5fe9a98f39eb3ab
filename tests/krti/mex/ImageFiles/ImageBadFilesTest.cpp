// Truncated and corrupted image files and Analyze pairs, each read in a forked child:
// an error or a result, never a crash, and no output when the call fails.
#include <sys/resource.h>

#include <random>

#include "ImageFiles/ImageFileTestSupport.h"
#include "ImageFiles/ImageSeeds.h"

namespace {

// Address space of a sweeping child: the program and its libraries fit easily.
constexpr rlim_t kBadFilesAddressSpace = rlim_t(3) << 30;

class ImageBadFilesTest : public EntryPointTest {
protected:
    ImageTempDir dir;

    // One entry-point call on text arguments: 0 when it ended normally or with an
    // "Error Message: " error and no outputs; 1 an error of another form, 2 outputs
    // left by a failed call.
    static int CheckedCall(const std::string& name, const std::vector<std::string>& texts) {
        std::vector<zoraru::Array> in;
        std::vector<const mxArray*> p;
        for (const std::string& t : texts) {
            in.push_back(Text(t));
            p.push_back(in.back().get());
        }
        zoraru::Result r = zoraru::Call(name, name == "ImReadMex" ? 2 : 1, p);
        if (r.ok()) return 0;
        if (r.error.rfind("Error Message: ", 0) != 0) return 1;
        for (const zoraru::Array& a : r.outputs)
            if (a) return 2;
        return 0;
    }
    // Runs every case in one forked child (forking per case is slow): case k writes
    // the files it needs, then makes its calls. On a failure or a crash the number of
    // the case reached is reported.
    void SweepInChild(const std::string& what, int cases, const std::function<int(int)>& run) {
        const std::string progress = dir.File("progress");
        const int status = ImageRunInChild([&] {
            // A damaged header may ask for gigabytes: let such allocations fail at once.
            // (Not under AddressSanitizer, whose shadow memory alone exceeds the limit.)
#if !defined(__SANITIZE_ADDRESS__)
            const rlimit limit = {kBadFilesAddressSpace, kBadFilesAddressSpace};
            setrlimit(RLIMIT_AS, &limit);
#endif
            for (int k = 0; k < cases; ++k) {
                WriteFileBytes(progress, std::vector<unsigned char>(reinterpret_cast<unsigned char*>(&k),
                                                                    reinterpret_cast<unsigned char*>(&k) + sizeof k));
                if (const int failed = run(k)) return failed;
            }
            return 0;
        });
        int reached = -1;
        const std::vector<unsigned char> bytes = FileBytes(progress);
        if (bytes.size() == sizeof reached) std::memcpy(&reached, bytes.data(), sizeof reached);
        EXPECT_EQ(status, 0) << what << ": case " << reached << " of " << cases;
    }
    // Truncations at `cuts` offsets spread over the file, then `flips` seeded corruptions,
    // each read through both decoders and the metadata reader; binary PNM also by its
    // format's name (`named`), besides the format content detection gives.
    void Sweep(const std::string& name, const std::vector<unsigned char>& good, int cuts, int flips,
               const std::string& named = "") {
        const std::string path = dir.File(name);
        SweepInChild(name, cuts + flips, [&](int k) {
            std::vector<unsigned char> bytes = good;
            if (k < cuts) {
                bytes.resize(good.size() * k / cuts);
            } else {
                std::mt19937 random(20261217 + k);
                for (int f = 0; f <= k % 4; ++f) bytes[random() % bytes.size()] = static_cast<unsigned char>(random());
            }
            WriteFileBytes(path, bytes);
            int failed = CheckedCall("ImReadMex", {"Image", path}) | CheckedCall("ImReadMex", {"Exif", path}) |
                         CheckedCall("ImReadMex", {"Image", path, "WIC"});
            if (!named.empty()) failed |= CheckedCall("ImReadMex", {"Image", path, named});
            return failed;
        });
    }
};

std::vector<unsigned char> Fixture(const ImageTempDir& dir, FREE_IMAGE_FORMAT format, const std::string& name, int bpp) {
    const std::string path = dir.File("fixture_" + name);
    SaveBitmap(MakeBitmap(FIT_BITMAP, bpp, 12, 9,
                          [bpp](BYTE* line, int y) {
                              for (int i = 0; i < 12 * bpp / 8; ++i) line[i] = BYTE(y * 31 + i * 7);
                          }),
               format, path);
    std::vector<unsigned char> bytes = FileBytes(path);
    std::remove(path.c_str());
    return bytes;
}

TEST_F(ImageBadFilesTest, ImageFormats) {
    const struct {
        FREE_IMAGE_FORMAT format;
        const char* name;
        int bpp;
        const char* named;
    } formats[] = {{FIF_PNG, "f.png", 24, ""}, {FIF_TIFF, "f.tif", 24, ""}, {FIF_JPEG, "f.jpg", 24, ""},
                   {FIF_BMP, "f.bmp", 8, ""},  {FIF_GIF, "f.gif", 8, ""},   {FIF_PGM, "f.pgm", 8, "pgm"}};
    for (const auto& f : formats) {
        const std::vector<unsigned char> good = Fixture(dir, f.format, f.name, f.bpp);
        ASSERT_GT(good.size(), 20u) << f.name;
        const std::string path = dir.File(f.name);
        WriteFileBytes(path, good);
        zoraru::Array op = Text("Image"), file = Text(path);
        zoraru::Result r = Call("ImReadMex", 2, {op.get(), file.get()});
        ASSERT_TRUE(r.ok()) << f.name << r.error;
        Sweep(f.name, good, 12, 12, f.named);
    }
}

// The same sweep over a seed of every format and variant ImReadMex reads (PCX, Sun raster,
// PSD, JPEG 2000 and EXR among them, binary PNM by its format's name too).
TEST_F(ImageBadFilesTest, EveryFormatAndVariant) {
    const std::vector<imageseeds::Seed> seeds = imageseeds::MakeSeeds(dir);
    ASSERT_GT(seeds.size(), 40u);
    for (const imageseeds::Seed& s : seeds) Sweep("s." + s.extension, s.bytes, 6, 6, s.named);
}

TEST_F(ImageBadFilesTest, AnalyzePairs) {
    std::vector<unsigned char> header(348, 0);
    const auto put16 = [&](int at, int16_t v) { std::memcpy(&header[at], &v, 2); };
    const int32_t size = 348;
    std::memcpy(&header[0], &size, 4);
    put16(40, 3);
    put16(42, 4);
    put16(44, 3);
    put16(46, 2);
    put16(70, 4);
    put16(72, 16);
    const std::string base = dir.File("v");
    const auto pairCalls = [&] {
        return ImageRunInChild([&] {
            return CheckedCall("Analyze75InfoMex", {base + ".hdr"}) | CheckedCall("Analyze75ReadMex", {base + ".img"});
        });
    };
    WriteFileBytes(base + ".img", std::vector<unsigned char>(48, 1));
    SweepInChild("analyze header", 30 + 40, [&](int k) {
        std::vector<unsigned char> bytes = header;
        if (k < 30) {
            bytes.resize(std::size_t(k) * 12);
        } else {
            std::mt19937 random(7 + k);
            for (int f = 0; f <= k % 3; ++f) bytes[40 + random() % 40] = static_cast<unsigned char>(random());
        }
        WriteFileBytes(base + ".hdr", bytes);
        return CheckedCall("Analyze75InfoMex", {base + ".hdr"}) | CheckedCall("Analyze75ReadMex", {base + ".img"});
    });
    // Hostile extents: 32767^3 voxels of doubles, negative extents, a 347-byte header.
    std::vector<unsigned char> hostile = header;
    for (int i = 1; i <= 3; ++i) std::memcpy(&hostile[40 + 2 * i], "\xFF\x7F", 2);
    std::memcpy(&hostile[70], "\x40\x00", 2);
    WriteFileBytes(base + ".hdr", hostile);
    EXPECT_EQ(pairCalls(), 0);
    zoraru::Array name = Text(base + ".img");
    EXPECT_EQ(ErrorOf("Analyze75ReadMex", 1, {name.get()}), Msg("Error while reading file"));
    std::memcpy(&hostile[42], "\xFC\xFF", 2);
    std::memcpy(&hostile[44], "\x00\x80", 2);
    std::memcpy(&hostile[46], "\x00\x00", 2);
    WriteFileBytes(base + ".hdr", hostile);
    EXPECT_EQ(pairCalls(), 0);
    WriteFileBytes(base + ".hdr", std::vector<unsigned char>(header.begin(), header.begin() + 347));
    EXPECT_EQ(ErrorOf("Analyze75ReadMex", 1, {name.get()}), Msg("Error while reading file"));
}

}  // namespace
