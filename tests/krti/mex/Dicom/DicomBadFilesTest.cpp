// Malformed and hostile files through both readers, each call in a forked child: an
// error, never an abort, and no output.
#include <random>

#include "Dicom/DicomTestSupport.h"
#include "MexTestSupport.h"

namespace {

class DicomBadFilesTest : public EntryPointTest {
protected:
    DicomTempDir dir;

    // Exit status of a child that reads the file with both readers: 0 when both calls
    // ended normally or with an error without outputs, 1 when DicomRead succeeded where
    // it must fail, 2 for outputs left by a failed call; 128 + signal when it died.
    int ReadInChild(const std::string& path, bool mustFail) {
        return RunInChild([&] {
            zoraru::Array file = Text(path);
            for (const char* name : {"DicomReadMex", "DicomInfoMex"}) {
                const int nlhs = std::string(name) == "DicomReadMex" ? 4 : 1;
                zoraru::Result r = ReadCallInProcess(name, nlhs, {file.get()});
                if (r.status == 2) return 3;
                if (r.ok() && mustFail && nlhs == 4) return 1;
                if (!r.ok()) {
                    for (const zoraru::Array& a : r.outputs)
                        if (a) return 2;
                    if (r.error.rfind("Error Message: ", 0) != 0) return 4;
                }
            }
            return 0;
        });
    }
    std::string Write(const std::string& name, const std::vector<unsigned char>& bytes) {
        const std::string path = dir.File(name);
        WriteBytes(path, bytes);
        return path;
    }
};

// A valid file: a nested sequence, a private block and a small grey image.
std::vector<unsigned char> GoodFile() {
    DicomBytes d;
    d.Start(kExplicitLE);
    d.Text(0x0008, 0x0016, "UI", "1.2.840.10008.5.1.4.1.1.7");
    d.Header(0x0008, 0x1140, "SQ", 0xFFFFFFFF, true);
    d.Item(0xFFFFFFFF);
    d.Text(0x0008, 0x1150, "UI", "1.2.3");
    d.Header(0x0008, 0x1155, "SQ", 0xFFFFFFFF, true);
    d.Item(0xFFFFFFFF);
    d.US(0x0028, 0x0010, {2});
    d.ItemEnd();
    d.SequenceEnd();
    d.ItemEnd();
    d.SequenceEnd();
    d.Text(0x0009, 0x0010, "LO", "KRT TEST");
    d.Text(0x0009, 0x1001, "LO", "private");
    d.Text(0x0010, 0x0010, "PN", "A^B");
    d.GreyImage(4, 6);
    return d.b;
}

TEST_F(DicomBadFilesTest, TheFixtureReads) {
    const std::string path = Write("good.dcm", GoodFile());
    zoraru::Array file = Text(path);
    zoraru::Result r = Call("DicomReadMex", 1, {file.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{4, 6}));
    EXPECT_EQ(zoraru::Real<uint8_t>(r.outputs[0].get())[1], 10);
    EXPECT_EQ(ReadInChild(path, false), 0);
}

TEST_F(DicomBadFilesTest, TruncationsAtEveryOffset) {
    const std::vector<unsigned char> good = GoodFile();
    for (std::size_t n = 0; n < good.size(); n += 1) {
        const std::string path = Write("cut.dcm", std::vector<unsigned char>(good.begin(), good.begin() + n));
        // The image is gone: DicomRead must fail; DicomInfo may read a clean cut.
        const int status = RunInChild([&] {
            zoraru::Array file = Text(path);
            zoraru::Result r = ReadCallInProcess("DicomReadMex", 1, {file.get()});
            if (r.ok() || (!r.outputs.empty() && r.outputs[0])) return 1;
            ReadCallInProcess("DicomInfoMex", 1, {file.get()});
            return 0;
        });
        ASSERT_EQ(status, 0) << "cut at " << n;
    }
}

TEST_F(DicomBadFilesTest, SeededByteFlips) {
    const std::vector<unsigned char> good = GoodFile();
    std::mt19937 random(20261217);
    for (int trial = 0; trial < 300; ++trial) {
        std::vector<unsigned char> bytes = good;
        const int flips = 1 + trial % 4;
        for (int k = 0; k < flips; ++k) {
            const std::size_t at = 128 + random() % (bytes.size() - 128);
            bytes[at] = static_cast<unsigned char>(random() & 0xFF);
        }
        const std::string path = Write("flip.dcm", bytes);
        ASSERT_EQ(ReadInChild(path, false), 0) << "trial " << trial;
    }
}

TEST_F(DicomBadFilesTest, StructuralFaultsAreRefused) {
    std::vector<std::pair<std::string, std::vector<unsigned char>>> cases;
    {
        // An element longer than the file (pixel data cut short GDCM reads).
        DicomBytes d;
        d.Start(kExplicitLE);
        d.GreyImage(2, 2);
        d.Header(0x0010, 0x0010, "PN", 0xFFF0, true);
        d.Raw("AB", 2);
        cases.push_back({"length past the end", d.b});
    }
    {
        DicomBytes d;
        d.Start(kExplicitLE);
        d.Header(0x0008, 0x1140, "SQ", 0xFFFFFFFF, true);
        d.Item(0xFFFFFFFF);
        d.Text(0x0008, 0x1150, "UI", "1.2.3");
        cases.push_back({"unterminated sequence", d.b});
    }
    {
        DicomBytes d;
        d.Start(kExplicitLE);
        for (int k = 0; k < 1001; ++k) {
            d.Header(0x0008, 0x1140, "SQ", 0xFFFFFFFF, true);
            d.Item(0xFFFFFFFF);
        }
        for (int k = 0; k < 1001; ++k) {
            d.ItemEnd();
            d.SequenceEnd();
        }
        d.GreyImage(2, 2);
        cases.push_back({"deep nesting", d.b});
    }
    {
        // An item longer than its defined-length sequence.
        DicomBytes d;
        d.Start(kExplicitLE);
        d.Header(0x0008, 0x1140, "SQ", 8, true);
        d.Item(20);
        d.Text(0x0008, 0x1150, "UI", "1.2.3");
        d.GreyImage(2, 2);
        cases.push_back({"item past its sequence", d.b});
    }
    {
        // A pixel data value shorter than the geometry.
        DicomBytes d;
        d.Start(kExplicitLE);
        d.US(0x0028, 0x0002, {1});
        d.Text(0x0028, 0x0004, "CS", "MONOCHROME2");
        d.US(0x0028, 0x0010, {200});
        d.US(0x0028, 0x0011, {200});
        d.US(0x0028, 0x0100, {16});
        d.US(0x0028, 0x0101, {16});
        d.US(0x0028, 0x0102, {15});
        d.Elem(0x7FE0, 0x0010, "OW", "\0\0\0\0", 4);
        cases.push_back({"short pixel data", d.b});
    }
    for (const auto& c : cases) {
        const std::string path = Write("bad.dcm", c.second);
        EXPECT_EQ(ReadInChild(path, true), 0) << c.first;
        zoraru::Array file = Text(path);
        EXPECT_EQ(ErrorOf("DicomReadMex", 1, {file.get()}), Msg("Could not read file: " + path + "\n")) << c.first;
    }
}

// Palette descriptors and tables that do not agree, refused where the map is asked for
// and read where it is not; and the 256-entry 16-bit table on a 16-bit image, on which
// GDCM asserts, read (GDCM is not given the tables).
TEST_F(DicomBadFilesTest, PaletteFaults) {
    struct Case {
        const char* what;
        uint16_t bits, entries[3], first, entryBits;
        uint32_t tableBytes;
        const char* message;  // null: read
    };
    const Case cases[] = {
        {"sizes differ", 8, {4, 4, 2}, 0, 8, 4, "Internal Error:Inconsistent palette size"},
        {"first mapped value", 8, {4, 4, 4}, 1, 8, 4, "Internal Error: Unsupported palette type"},
        {"table too short", 8, {4, 4, 4}, 0, 16, 4, "Internal Error: Unsupported palette type"},
        {"16-bit image, 256 entries", 16, {256, 256, 256}, 0, 16, 512, nullptr},
    };
    for (const Case& k : cases) {
        DicomBytes d;
        d.Start(kExplicitLE);
        d.US(0x0028, 0x0002, {1});
        d.Text(0x0028, 0x0004, "CS", "PALETTE COLOR");
        d.US(0x0028, 0x0010, {2});
        d.US(0x0028, 0x0011, {2});
        d.US(0x0028, 0x0100, {k.bits});
        d.US(0x0028, 0x0101, {k.bits});
        d.US(0x0028, 0x0102, {uint16_t(k.bits - 1)});
        d.US(0x0028, 0x0103, {0});
        for (int c = 0; c < 3; ++c) d.US(0x0028, uint16_t(0x1101 + c), {k.entries[c], k.first, k.entryBits});
        const std::vector<unsigned char> table(k.tableBytes, 0x80);
        for (int c = 0; c < 3; ++c) d.Elem(0x0028, uint16_t(0x1201 + c), "OW", table.data(), table.size());
        const std::vector<unsigned char> pixels(4 * k.bits / 8, 0);
        d.Elem(0x7FE0, 0x0010, k.bits == 8 ? "OB" : "OW", pixels.data(), pixels.size());
        const std::string path = Write("palette.dcm", d.b);
        const int status = RunInChild([&] {
            zoraru::Array file = Text(path);
            zoraru::Result r = zoraru::Call("DicomReadMex", 2, {file.get()});
            if (k.message != nullptr) return r.ok() ? 1 : (r.error == Msg(k.message) ? 0 : 5);
            if (!r.ok()) return 6;
            // Every entry the word 0x8080.
            const std::vector<double> map = zoraru::Real<double>(r.outputs[1].get());
            if (map.size() != 3u * k.entries[0]) return 7;
            for (double v : map)
                if (v != 0x8080 * (1.0 / 65535.0)) return 8;
            return 0;
        });
        EXPECT_EQ(status, 0) << k.what;
        zoraru::Array file = Text(path);
        EXPECT_TRUE(Call("DicomReadMex", 1, {file.get()}).ok()) << k.what << ": the image without its map";
        EXPECT_EQ(ReadInChild(path, false), 0) << k.what;
    }
}

}  // namespace
