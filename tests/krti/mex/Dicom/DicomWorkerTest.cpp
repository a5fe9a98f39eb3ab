// DICOM reading in the worker process: the reading's own faults the worker does not make
// right (Number of Frames read as GDCM reads it or refused, image attributes longer than
// 64 bytes read, the fragments of a JPEG image counted against its frames and an
// overlay's size held against its data, both before anything is sized by them); a worker
// killed in the middle of a call, one that overruns its time and one that runs out of its
// memory (the tests' hooks build of the worker in a copy of the library's folder: the call
// refused with the text of a broken file, the host's arrays back, the next call read);
// calls on eight threads at once equal to the same calls one after another; replies larger
// than one write of the socket, or whose data pass the size sent inline, and the deepest
// metadata the walk lets through, equal to the reading in this process; large outputs the
// host's own memory, arranged from the file or from the worker's raw block, which the
// worker reuses without showing one read's samples in another's output and whose rewriting
// after a call changes nothing the caller holds; a forked child's outputs its own; no
// worker left once the process ends; a missing worker program named in the error; and the
// DICOM test files of pydicom and nibabel read through the worker as the reading in this
// process reads them.
#include <dirent.h>
#include <fcntl.h>
#include <dlfcn.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>

#include <gdcmReader.h>
#include <gdcmWriter.h>

#include <sys/mman.h>

#include "Dicom/DicomTestSupport.h"
#include "LimitedChild.h"
#include "MexTestSupport.h"
#include "ReadWorkerFolder.h"

namespace {


bool WorkerSameResult(const zoraru::Result& a, const zoraru::Result& b) {
    if (a.status != b.status || a.error != b.error || a.warnings != b.warnings) return false;
    if (a.outputs.size() != b.outputs.size()) return false;
    for (std::size_t k = 0; k < a.outputs.size(); ++k)
        if (!ReadSameArray(a.outputs[k].get(), b.outputs[k].get())) return false;
    return true;
}

zoraru::Result CallInProcess(const char* name, int nlhs, const std::vector<const mxArray*>& inputs) {
    return ReadCallInProcess(name, nlhs, inputs);
}

// The worker processes of this process (its children running the worker program).
std::vector<pid_t> WorkerProcesses() {
    std::vector<pid_t> found;
    for (const ReadWorkerProcess& w : ReadWorkerChildren(getpid())) found.push_back(w.pid);
    return found;
}

class DicomWorkerTest : public EntryPointTest {
protected:
    DicomTempDir dir;
    std::string Write(const std::string& name, const std::vector<unsigned char>& bytes) { return dir.Write(name, bytes); }
    zoraru::Result Read(const std::string& path, int nlhs = 1) {
        zoraru::Array file = Text(path);
        return Call("DicomReadMex", nlhs, {file.get()});
    }
    static std::string Refused(const std::string& path) { return "Error Message: Could not read file: " + path + "\n"; }
};

// A grey image of rows x columns 8-bit samples, 10 r + c, each attribute given by hand.
struct WorkerGreyFile {
    std::string frames;          // Number of Frames, or none when empty
    std::string photometric = "MONOCHROME2";
    std::vector<uint16_t> samples = {1};
    uint16_t rows = 4, columns = 4, bits = 8;
    std::size_t pixelBytes = 0;  // 0: rows x columns x bytes of a sample
};
std::vector<unsigned char> WorkerGrey(const WorkerGreyFile& f) {
    DicomBytes d;
    d.Start(kExplicitLE);
    d.US(0x0028, 0x0002, f.samples);
    if (!f.photometric.empty()) d.Text(0x0028, 0x0004, "CS", f.photometric);
    if (!f.frames.empty()) d.Text(0x0028, 0x0008, "IS", f.frames);
    d.US(0x0028, 0x0010, {f.rows});
    d.US(0x0028, 0x0011, {f.columns});
    d.US(0x0028, 0x0100, {f.bits});
    d.US(0x0028, 0x0101, {f.bits});
    d.US(0x0028, 0x0102, {uint16_t(f.bits - 1)});
    d.US(0x0028, 0x0103, {0});
    const std::size_t n = f.pixelBytes > 0 ? f.pixelBytes : std::size_t(f.rows) * f.columns * (f.bits / 8);
    std::vector<unsigned char> pixels(n);
    for (std::size_t i = 0; i < n; ++i) pixels[i] = uint8_t(10 * (i / f.columns) + i % f.columns);
    if (pixels.size() % 2) pixels.push_back(0);
    d.Elem(0x7FE0, 0x0010, f.bits == 8 ? "OB" : "OW", pixels.data(), pixels.size());
    return d.b;
}

// Number of Frames as GDCM reads it (the leading integer of its text) against the walk's
// reading of the whole text as a number: "2.0" over one frame was read as two, the second
// out of memory never written; "3000.0" over 16-bit samples past GDCM's buffer; packed
// 12-bit samples asserting. Now the walk reads 2 of "2.0" too and holds the data against
// it; "1A" (pydicom's bad IS value) and "1.5" are one frame, "2.0" over two frames' data
// two.
TEST_F(DicomWorkerTest, NumberOfFramesReadAsGdcmReadsIt) {
    struct Case {
        const char* frames;
        uint16_t bits;
        int dataFrames, readFrames;  // readFrames 0: refused
    };
    const Case cases[] = {
        {"2.0", 8, 1, 0}, {"2\\2", 8, 1, 0}, {"3000.0", 16, 1, 0}, {"1.5", 8, 1, 1}, {"1e0", 8, 1, 1},
        {"1A", 8, 1, 1},  {" 1", 8, 1, 1},     {"1 ", 16, 1, 1},     {"2.0", 8, 2, 2}, {"+2", 8, 2, 2},
    };
    for (const Case& k : cases) {
        WorkerGreyFile f;
        f.frames = k.frames;
        f.bits = k.bits;
        f.pixelBytes = std::size_t(k.dataFrames) * 16 * (k.bits / 8);
        const std::string path = Write("frames.dcm", WorkerGrey(f));
        zoraru::Result r = Read(path);
        if (k.readFrames == 0) {
            EXPECT_EQ(r.error, Refused(path)) << k.frames;
            continue;
        }
        ASSERT_TRUE(r.ok()) << k.frames << ": " << r.error;
        const std::vector<unsigned> dims = DimsOf(r.outputs[0]);
        const std::vector<unsigned> expected =
            k.readFrames == 1 ? std::vector<unsigned>{4, 4} : std::vector<unsigned>{4, 4, 1, 2};
        EXPECT_EQ(dims, expected) << k.frames;
        if (k.bits == 8) {
            // Pixel (r, c) of frame g: 10 (4 g + r) + c.
            const std::vector<uint8_t> v = zoraru::Real<uint8_t>(r.outputs[0].get());
            for (int g = 0; g < k.readFrames; ++g)
                for (int row = 0; row < 4; ++row)
                    for (int c = 0; c < 4; ++c) EXPECT_EQ(v[16 * g + row + 4 * c], 10 * (4 * g + row) + c) << k.frames;
        }
    }
    // Packed 12-bit samples with "2.0": GDCM unpacks two frames' worth from one.
    DicomBytes d;
    d.Start(kExplicitLE);
    d.US(0x0028, 0x0002, {1});
    d.Text(0x0028, 0x0004, "CS", "MONOCHROME2");
    d.Text(0x0028, 0x0008, "IS", "2.0");
    d.US(0x0028, 0x0010, {2});
    d.US(0x0028, 0x0011, {2});
    d.US(0x0028, 0x0100, {12});
    d.US(0x0028, 0x0101, {12});
    d.US(0x0028, 0x0102, {11});
    d.US(0x0028, 0x0103, {0});
    const unsigned char packed[6] = {1, 2, 3, 4, 5, 6};
    d.Elem(0x7FE0, 0x0010, "OB", packed, 6);
    const std::string path = Write("packed.dcm", d.b);
    EXPECT_EQ(Read(path).error, Refused(path));
    // The metadata of such a file still read.
    zoraru::Array file = Text(path);
    EXPECT_TRUE(zoraru::Call("DicomInfoMex", 1, {file.get()}).ok());
}

// Image attributes longer than 64 bytes, which the walk took as absent while GDCM reads
// their first value: a photometric interpretation of three samples padded past 64 bytes
// over one sample's data, or Samples per Pixel 3 with more values, read 8 x 8 x 3 from 64
// bytes (made-up samples); now they are read, and refused for the data they lack. Long
// values that describe the data read; values longer than any writer pads are refused.
TEST_F(DicomWorkerTest, ImageAttributesLongerThan64BytesAreRead) {
    struct Case {
        const char* what;
        std::string photometric;
        std::vector<uint16_t> samples;
        bool reads;
    };
    std::vector<uint16_t> threeAndMore(40, 0);
    threeAndMore[0] = 3;
    std::vector<uint16_t> oneAndMore(40, 0);
    oneAndMore[0] = 1;
    const Case cases[] = {
        {"RGB padded", "RGB" + std::string(77, ' '), {1}, false},
        {"YBR_FULL_422 padded", "YBR_FULL_422" + std::string(68, ' '), {1}, false},
        {"three samples in 80 bytes, no photometric", "", threeAndMore, false},
        {"MONOCHROME2 padded", "MONOCHROME2" + std::string(69, ' '), {1}, true},
        {"one sample in 80 bytes", "MONOCHROME2", oneAndMore, true},
        {"MONOCHROME2 padded past any writer's", "MONOCHROME2" + std::string(2001, ' '), {1}, false},
    };
    for (const Case& k : cases) {
        WorkerGreyFile f;
        f.rows = f.columns = 8;
        f.photometric = k.photometric;
        f.samples = k.samples;
        const std::string path = Write("long.dcm", WorkerGrey(f));
        zoraru::Result r = Read(path);
        if (!k.reads) {
            EXPECT_EQ(r.error, Refused(path)) << k.what;
            continue;
        }
        ASSERT_TRUE(r.ok()) << k.what << ": " << r.error;
        ASSERT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{8, 8})) << k.what;
        const std::vector<uint8_t> v = zoraru::Real<uint8_t>(r.outputs[0].get());
        for (int row = 0; row < 8; ++row)
            for (int c = 0; c < 8; ++c) EXPECT_EQ(v[row + 8 * c], 10 * row + c) << k.what;
    }
}

// Sets Number of Frames (0028,0008) of an explicit little-endian file written by GDCM:
// replaced where it is, else put before Rows.
void WorkerSetFrames(std::vector<unsigned char>& b, const std::string& text) {
    std::string value = text;
    if (value.size() % 2) value += ' ';
    std::vector<unsigned char> element = {0x28, 0x00, 0x08, 0x00, 'I', 'S', uint8_t(value.size()), 0};
    element.insert(element.end(), value.begin(), value.end());
    const unsigned char frames[6] = {0x28, 0x00, 0x08, 0x00, 'I', 'S'};
    const unsigned char rows[6] = {0x28, 0x00, 0x10, 0x00, 'U', 'S'};
    auto at = std::search(b.begin() + 132, b.end(), frames, frames + 6);
    if (at != b.end()) {
        const std::size_t length = std::size_t(at[6]) | (std::size_t(at[7]) << 8);
        at = b.erase(at, at + 8 + std::ptrdiff_t(length));
    } else {
        at = std::search(b.begin() + 132, b.end(), rows, rows + 6);
    }
    b.insert(at, element.begin(), element.end());
}

// The reading in this process, in a child under a memory limit: the outcome's text in
// its note, and its peak.
ChildRun WorkerReadInProcessLimited(const std::string& path, long memoryMB) {
    ChildLimits limits;
    limits.memoryMB = memoryMB;
    limits.seconds = 60;
    return RunLimited(
        [&](int note) {
            zoraru::Array file = zoraru::MakeChar(path);
            zoraru::Result r = CallInProcess("DicomReadMex", 4, {file.get()});
            const std::string text = r.ok() ? "read" : r.error;
            if (write(note, text.data(), text.size()) < 0) return 1;
            return 0;
        },
        limits);
}

// Sizes before counts. A JPEG image declaring 33,554,431 frames in one fragment: an index
// of every declared frame and a buffer for them came before the fragments were counted
// (124 MB, 2 GB reserved, then "Failed decoding image"); an overlay of 40000 x 40000
// over 8 bytes of data made GDCM unpack 1.6 GB. Both refused before anything is sized
// by what they declare; the images they stand on read.
TEST_F(DicomWorkerTest, FragmentsAndOverlayDataAreCountedBeforeTheirSizesAreUsed) {
    const DicomEncoding e{gdcm::TransferSyntax::JPEGBaselineProcess1, 8, 8, false, 1, 8, 8, 1};
    std::vector<long> values(64);
    for (int i = 0; i < 64; ++i) values[i] = (i * 37) % 256;
    std::vector<unsigned char> jpeg = EncodeDicomImage(dir.File("jpeg.dcm"), e, values);
    ASSERT_FALSE(jpeg.empty());
    ASSERT_TRUE(Read(Write("one.dcm", jpeg)).ok());
    WorkerSetFrames(jpeg, "33554431");
    const std::string many = Write("many.dcm", jpeg);
    EXPECT_EQ(Read(many).error, "Error Message: Failed decoding image");
    const ChildRun run = WorkerReadInProcessLimited(many, 64);
    EXPECT_EQ(run.note, "Error Message: Failed decoding image");
    EXPECT_LT(run.GrowthMB(), 64);

    // The overlay.
    DicomImageSpec s;
    s.columns = 8;
    s.rows = 8;
    s.pixels.assign(64, 3);
    s.overlays.push_back(std::vector<unsigned char>(64, 1));
    const std::string overlay = dir.File("overlay.dcm");
    ASSERT_TRUE(WriteDicomImage(overlay, s));
    zoraru::Result read = Read(overlay, 4);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(DimsOf(read.outputs[3]), (std::vector<unsigned>{8, 8}));
    std::vector<unsigned char> b = ReadBytes(overlay);
    const unsigned char rows[6] = {0x00, 0x60, 0x10, 0x00, 'U', 'S'};
    const auto at = std::search(b.begin() + 132, b.end(), rows, rows + 6);
    ASSERT_NE(at, b.end());
    const uint16_t huge = 40000;
    std::memcpy(&*(at + 8), &huge, 2);    // Overlay Rows
    std::memcpy(&*(at + 18), &huge, 2);   // Overlay Columns, the next element
    const std::string big = Write("big-overlay.dcm", b);
    EXPECT_EQ(Read(big, 4).error, Refused(big));
    const ChildRun overlayRun = WorkerReadInProcessLimited(big, 64);
    EXPECT_EQ(overlayRun.note, Refused(big));
    EXPECT_LT(overlayRun.GrowthMB(), 64);
}

// A worker killed in the middle of a call, one that never answers, and one that runs out of
// its address space (the tests' hooks build of the worker, in place of the worker in a copy
// of the library's folder, which this program loads beside the library): the call is
// refused as a broken file, the host's arrays come back, and the next call reads. The
// hanging worker's call ends at its deadline (a small file: 2 s).
TEST_F(DicomWorkerTest, AWorkerKilledOverrunningItsTimeOrItsMemoryRefusesTheCallAndTheNextReads) {
    static ReadWorkerFolder hooksFolder(KRTI_LIBRARY, KRT_HOOKS_WORKER, true);
    ReadWorkerFolder* hooks = &hooksFolder;
    WorkerGreyFile f;
    const std::vector<unsigned char> bytes = WorkerGrey(f);
    const std::string good = Write("good.dcm", bytes), dies = Write("grey.krt-worker-dies", bytes),
                      hangs = Write("grey.krt-worker-hangs", bytes), bloats = Write("grey.krt-worker-bloats", bytes);
    auto read = [&](const std::string& path, const char* entry = "DicomReadMex", int nlhs = 1) {
        zoraru::Array file = Text(path);
        const long live = zoraru_live_arrays();
        zoraru::Result r = hooks->Call(entry, nlhs, {file.get()});
        EXPECT_EQ(zoraru_live_arrays(), live + long(r.outputs.size())) << path;
        return r;
    };
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(read(dies, "DicomReadMex", 4).error, Refused(dies));
        EXPECT_TRUE(read(good).ok());
        EXPECT_EQ(read(dies, "DicomInfoMex").error, Refused(dies));
        if (round == 0) {
            EXPECT_EQ(read(hangs).error, Refused(hangs));
        }
        EXPECT_TRUE(read(good).ok());
        // (Under AddressSanitizer, which takes no address-space limit, its own allocator
        // refuses the allocation and ends the worker, reporting it.)
        if (!KRT_FUZZ_ASAN) {
            EXPECT_EQ(read(bloats).error, Refused(bloats));
        }
        zoraru::Result r = read(good);
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(zoraru::Real<uint8_t>(r.outputs[0].get())[1], 10);
    }
    // The killed and the overrunning workers are gone, not left as zombies.
    for (const ReadWorkerProcess& w : ReadWorkerChildren(getpid())) EXPECT_NE(w.state, 'Z') << w.pid;
}

// Eight threads, each reading a file of its own (sizes, frames, colour, metadata) at the
// same time, many times over: each result equal to the same call made alone.
TEST_F(DicomWorkerTest, CallsOnEightThreadsAtOnceGiveTheirSequentialResults) {
    std::vector<std::string> paths;
    for (int k = 0; k < 8; ++k) {
        DicomImageSpec s;
        s.columns = 16 + 40 * k;
        s.rows = 8 + 24 * k;
        s.frames = k % 3 == 0 ? 0 : unsigned(k + 1);
        s.samples = k % 2 == 0 ? 1 : 3;
        s.photometric = s.samples == 3 ? gdcm::PhotometricInterpretation::RGB : gdcm::PhotometricInterpretation::MONOCHROME2;
        s.type = k % 4 == 2 ? gdcm::PixelFormat::UINT16 : gdcm::PixelFormat::UINT8;
        const std::size_t n = std::size_t(s.columns) * s.rows * s.samples * (s.frames == 0 ? 1 : s.frames) *
                              (s.type == gdcm::PixelFormat::UINT16 ? 2 : 1);
        s.pixels.resize(n);
        for (std::size_t i = 0; i < n; ++i) s.pixels[i] = char(i * 7 + k);
        paths.push_back(dir.File("t" + std::to_string(k) + ".dcm"));
        ASSERT_TRUE(WriteDicomImage(paths.back(), s)) << k;
    }
    auto callOf = [&](int k) {
        zoraru::Array file = zoraru::MakeChar(paths[std::size_t(k)]);
        return zoraru::Call(k == 7 ? "DicomInfoMex" : "DicomReadMex", k == 7 ? 1 : 2, {file.get()});
    };
    std::vector<zoraru::Result> alone;
    for (int k = 0; k < 8; ++k) {
        alone.push_back(callOf(k));
        ASSERT_TRUE(alone.back().ok()) << alone.back().error;
    }
    std::vector<int> same(8, 0);
    std::vector<std::thread> threads;
    for (int k = 0; k < 8; ++k)
        threads.emplace_back([&, k] {
            for (int i = 0; i < 10; ++i) same[std::size_t(k)] += WorkerSameResult(callOf(k), alone[std::size_t(k)]);
        });
    for (std::thread& t : threads) t.join();
    for (int k = 0; k < 8; ++k) EXPECT_EQ(same[std::size_t(k)], 10) << paths[std::size_t(k)];
}

// An image written through GDCM's encoders in a child of its own: GDCM's coding of large
// images leaves this process's heap otherwise than the other tests find it, and what GDCM
// alone does with some broken files (DicomGuardTest) depends on that heap.
bool WorkerEncodeInChild(const std::string& path, const DicomEncoding& e, const std::vector<long>& values) {
    return RunInChild([&] { return EncodeDicomImage(path, e, values).empty() ? 1 : 0; }) == 0;
}

// Large outputs every way they come back: samples the host reads from the file itself
// (native), samples decoded into the worker's raw block (the same image RLE-coded), and a
// colour map whose reply passes the size sent inline (its data in a sealed shared-memory
// file); each the same as the reading in this process.
TEST_F(DicomWorkerTest, LargeOutputsComeBackTheSameEveryWay) {
    DicomEncoding e{gdcm::TransferSyntax::ExplicitVRLittleEndian, 8, 8, false, 3, 200, 300, 5};
    std::vector<long> values(std::size_t(300) * 200 * 3 * 5);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = long((i * 13 + i / 997) % 256);
    const std::string native = dir.File("large.dcm"), rle = dir.File("large-rle.dcm");
    ASSERT_TRUE(WorkerEncodeInChild(native, e, values));
    e.syntax = gdcm::TransferSyntax::RLELossless;
    ASSERT_TRUE(WorkerEncodeInChild(rle, e, values));
    // A palette of 40000 16-bit entries: a map of 40000 x 3 doubles.
    DicomImageSpec p;
    p.type = gdcm::PixelFormat::UINT16;
    p.photometric = gdcm::PhotometricInterpretation::PALETTE_COLOR;
    p.columns = 16;
    p.rows = 8;
    p.pixels.resize(std::size_t(16) * 8 * 2, 1);
    p.lutEntries = 40000;
    p.lutBits = 16;
    for (int c = 0; c < 3; ++c) {
        p.lut[c].resize(2 * std::size_t(p.lutEntries));
        for (std::size_t k = 0; k < p.lut[c].size(); ++k) p.lut[c][k] = uint8_t(k * (c + 3) + k / 509);
    }
    const std::string palette = dir.File("palette.dcm");
    ASSERT_TRUE(WriteDicomImage(palette, p));
    for (const std::string& path : {native, rle, palette}) {
        zoraru::Array file = Text(path);
        const int nlhs = path == palette ? 2 : 1;
        const zoraru::Result here = CallInProcess("DicomReadMex", nlhs, {file.get()});
        ASSERT_TRUE(here.ok()) << path << ": " << here.error;
        EXPECT_TRUE(WorkerSameResult(Call("DicomReadMex", nlhs, {file.get()}), here)) << path;
        if (path == palette) {
            EXPECT_EQ(DimsOf(here.outputs[1]), (std::vector<unsigned>{40000, 3}));
        }
    }
}

// Replies of every size come whole: pixel data sent inline that fill the socket's buffer
// more than once (written in parts), and an information struct of more entries than one
// write takes pieces (each entry's name and value a piece of their own).
TEST_F(DicomWorkerTest, RepliesLargerThanOneWriteComeWhole) {
    DicomImageSpec s;
    s.columns = 400;
    s.rows = 320;  // 256,000 bytes of uint16: inline, beyond the socket's buffer
    s.type = gdcm::PixelFormat::UINT16;
    s.pixels.resize(std::size_t(400) * 320 * 2);
    for (std::size_t i = 0; i < s.pixels.size(); ++i) s.pixels[i] = char(i * 7 + i / 1013);
    const std::string image = dir.File("inline.dcm");
    ASSERT_TRUE(WriteDicomImage(image, s));
    const std::string small = dir.File("small.dcm"), fields = dir.File("fields.dcm");
    DicomImageSpec few;
    few.pixels.assign(12, 7);
    ASSERT_TRUE(WriteDicomImage(small, few));
    {
        gdcm::Reader reader;
        reader.SetFileName(small.c_str());
        ASSERT_TRUE(reader.Read());
        gdcm::DataSet& ds = reader.GetFile().GetDataSet();
        // Private blocks of 256 elements, each with its creator.
        for (unsigned k = 0; k < 700; ++k) {
            const unsigned block = 0x10 + k / 0x100;
            if (k % 0x100 == 0) AddDicomElement(ds, 0x0029, std::uint16_t(block), gdcm::VR::LO, "KRT TEST", 8);
            const std::string value = "v" + std::to_string(100000 + k);  // even length
            AddDicomElement(ds, 0x0029, std::uint16_t(block << 8 | (k % 0x100)), gdcm::VR::LO, value.data(),
                            std::uint32_t(value.size()));
        }
        gdcm::Writer writer;
        writer.SetFileName(fields.c_str());
        writer.SetFile(reader.GetFile());
        ASSERT_TRUE(writer.Write());
    }
    for (const char* name : {"DicomReadMex", "DicomInfoMex"})
        for (const std::string& path : {image, fields}) {
            SCOPED_TRACE(std::string(name) + " " + path);
            zoraru::Array file = Text(path);
            const zoraru::Result here = CallInProcess(name, 1, {file.get()});
            ASSERT_TRUE(here.ok()) << here.error;
            const zoraru::Result worker = zoraru::Call(name, 1, {file.get()});
            ASSERT_TRUE(worker.ok()) << worker.error;
            EXPECT_TRUE(WorkerSameResult(worker, here));
            if (std::string(name) == "DicomInfoMex" && path == fields) {
                EXPECT_GT(_mx2qv_GetM(worker.outputs[0].get()) * _mx2qv_GetN(worker.outputs[0].get()), 700);  // an entry an element
            }
        }
}

// Containers nested in a (without recursion): 0 for an array that holds none.
std::size_t WorkerNesting(const mxArray* top) {
    std::vector<std::pair<const mxArray*, std::size_t>> stack{{top, 0}};
    std::size_t deepest = 0;
    while (!stack.empty()) {
        const auto [a, depth] = stack.back();
        stack.pop_back();
        if (a == nullptr || !(_mx2qv_IsStruct(a) || _mx2qv_IsCell(a))) continue;
        deepest = std::max(deepest, depth + 1);
        std::size_t count = 1;
        for (int k = 0; k < _mx2qv_GetNumberOfDimensions(a); ++k) count *= _mx2qv_GetDimensions(a)[k];
        const int fields = _mx2qv_IsStruct(a) ? _mx2qv_GetNumberOfFields(a) : 1;
        for (std::size_t i = 0; i < count; ++i)
            for (int f = 0; f < fields; ++f)
                stack.push_back({_mx2qv_IsStruct(a) ? _mx2qv_GetFieldByNumber(a, int(i), f) : _mx2qv_GetCell(a, int(i)),
                                 depth + 1});
    }
    return deepest;
}

// The metadata of sequences nested as deep as the walk lets through (1000) come back as the
// reading in this process makes them: each sequence's items are entries of their own, so
// that the metadata nest no deeper than the replies the host takes (16 containers).
TEST_F(DicomWorkerTest, DeeplyNestedSequencesComeBackAsTheReadingMakesThem) {
    DicomBytes d;
    d.Start(kExplicitLE);
    for (int k = 0; k < 1000; ++k) {
        d.Header(0x0008, 0x1140, "SQ", 0xFFFFFFFF, true);
        d.Item(0xFFFFFFFF);
    }
    d.Text(0x0008, 0x1150, "UI", "1.2");
    for (int k = 0; k < 1000; ++k) {
        d.ItemEnd();
        d.SequenceEnd();
    }
    d.GreyImage(2, 2);
    const std::string path = Write("deep.dcm", d.b);
    zoraru::Array file = Text(path);
    const zoraru::Result here = CallInProcess("DicomInfoMex", 1, {file.get()});
    ASSERT_TRUE(here.ok()) << here.error;
    EXPECT_LE(WorkerNesting(here.outputs[0].get()), 16u);
    const zoraru::Result worker = zoraru::Call("DicomInfoMex", 1, {file.get()});
    ASSERT_TRUE(worker.ok()) << worker.error;
    EXPECT_TRUE(WorkerSameResult(worker, here));
}

// The mapping of this process that holds address p, as /proc/self/maps names it (empty
// where none does).
std::string WorkerMappingOf(const void* p) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    while (std::getline(maps, line)) {
        std::uintptr_t from = 0, to = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx", &from, &to) == 2 && at >= from && at < to) {
            const std::size_t slash = line.find('/');
            return slash == std::string::npos ? std::string("[anonymous]") : line.substr(slash);
        }
    }
    return std::string();
}

int WorkerPoolSize(int n) {
    zoraru::Array value = zoraru::MakeScalar(n);
    zoraru::Result r = n > 0 ? zoraru::Call("SetThreadsMex", 1, {value.get()}) : zoraru::Call("SetThreadsMex", 1, {});
    return r.ok() ? zoraru::Real<std::int32_t>(r.outputs[0].get())[0] : -1;
}

// Where the worker's raw block (memfd "krt-read-raw") can be written from this process:
// the mapping this process keeps of it between calls, made writable (the block is sealed
// against shrinking and growing, not against writing), or else the file itself through a
// worker's descriptors. Writes bytes all over it; false where no way was found.
bool WorkerRewriteRawBlocks(unsigned char value) {
    bool wrote = false;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find("/memfd:krt-read-raw") == std::string::npos) continue;
        std::uintptr_t from = 0, to = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx", &from, &to) != 2) continue;
        void* at = reinterpret_cast<void*>(from);
        if (mprotect(at, to - from, PROT_READ | PROT_WRITE) != 0) continue;
        std::memset(at, value, to - from);
        mprotect(at, to - from, PROT_READ);
        wrote = true;
    }
    if (wrote) return true;
    for (pid_t pid : WorkerProcesses()) {
        const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
        DIR* d = opendir(fds.c_str());
        if (d == nullptr) continue;
        while (dirent* e = readdir(d)) {
            char target[256] = {};
            const std::string link = fds + "/" + e->d_name;
            if (readlink(link.c_str(), target, sizeof target - 1) <= 0 || std::strstr(target, "krt-read-raw") == nullptr)
                continue;
            const int f = open(link.c_str(), O_RDWR | O_CLOEXEC);
            struct stat st;
            if (f >= 0 && fstat(f, &st) == 0) {
                const std::vector<unsigned char> bytes(std::size_t(st.st_size), value);
                wrote = pwrite(f, bytes.data(), bytes.size(), 0) == ssize_t(bytes.size()) || wrote;
            }
            if (f >= 0) close(f);
        }
        closedir(d);
    }
    return wrote;
}

// Large outputs are the host's own memory, whether the host read their samples from the
// file itself (native) or took them from the worker's raw block (the same frames
// RLE-coded): the samples as the file holds them (a formula here), the same as in this
// process on 1 and 4 threads, all frames and a selection of them (a size the walk does not
// declare); no shared memory under them, and the raw block rewritten after the call
// changes nothing in them; the arrays' count back once the array is destroyed.
TEST_F(DicomWorkerTest, LargeOutputsAreTheHostsOwnMemory) {
    const unsigned columns = 800, rows = 480, frameCount = 9;
    const std::size_t plane = std::size_t(columns) * rows;
    auto sample = [&](std::size_t f, std::size_t r, std::size_t c) {
        return std::uint16_t((f * 7919 + r * 31 + c * 17 + (r * c) % 251) & 0xFFFF);
    };
    std::vector<long> values(plane * frameCount);
    for (std::size_t f = 0; f < frameCount; ++f)
        for (std::size_t r = 0; r < rows; ++r)
            for (std::size_t c = 0; c < columns; ++c) values[f * plane + r * columns + c] = sample(f, r, c);
    DicomEncoding e{gdcm::TransferSyntax::ExplicitVRLittleEndian, 16, 16, false, 1, rows, columns, frameCount};
    const std::string native = dir.File("frames.dcm"), rle = dir.File("frames-rle.dcm");
    ASSERT_TRUE(WorkerEncodeInChild(native, e, values));
    e.syntax = gdcm::TransferSyntax::RLELossless;
    ASSERT_TRUE(WorkerEncodeInChild(rle, e, values));
    zoraru::Array word = Text("Frames");
    zoraru::Array some = Row<double>({9, 2, 3, 5, 7, 1});
    const std::vector<std::size_t> selected = {8, 1, 2, 4, 6, 0};
    std::vector<std::size_t> all(frameCount);
    for (std::size_t f = 0; f < frameCount; ++f) all[f] = f;
    const int pool = WorkerPoolSize(0);
    for (const std::string& path : {native, rle}) {
        zoraru::Array file = Text(path);
        for (int threads : {1, 4}) {
            WorkerPoolSize(threads);
            for (int selection = 0; selection < 2; ++selection) {
                const std::vector<const mxArray*> inputs =
                    selection == 0 ? std::vector<const mxArray*>{file.get()}
                                   : std::vector<const mxArray*>{file.get(), word.get(), some.get()};
                const std::vector<std::size_t>& frames = selection == 0 ? all : selected;
                const std::string what =
                    path + ", " + std::to_string(threads) + " threads, selection " + std::to_string(selection);
                const zoraru::Result here = CallInProcess("DicomReadMex", 1, inputs);
                ASSERT_TRUE(here.ok()) << here.error;
                const long live = zoraru_live_arrays();
                {
                    zoraru::Result r = Call("DicomReadMex", 1, inputs);
                    ASSERT_TRUE(r.ok()) << r.error;
                    EXPECT_TRUE(WorkerSameResult(r, here)) << what;
                    const mxArray* a = r.outputs[0].get();
                    ASSERT_EQ(std::size_t(_mx2qv_GetM(a)) * _mx2qv_GetN(a), plane * frames.size()) << what;
                    const auto* v = static_cast<const std::uint16_t*>(_mx2qv_GetPr(a));
                    auto wrong = [&] {
                        std::size_t n = 0;
                        for (std::size_t k = 0; k < frames.size(); ++k)
                            for (std::size_t c = 0; c < columns; ++c)
                                for (std::size_t row = 0; row < rows; ++row)
                                    n += v[k * plane + c * rows + row] != sample(frames[k], row, c);
                        return n;
                    };
                    EXPECT_EQ(wrong(), 0u) << what;
                    EXPECT_EQ(WorkerMappingOf(v).find("/memfd:"), std::string::npos) << what << ": " << WorkerMappingOf(v);
                    if (path == rle) {
                        ASSERT_TRUE(WorkerRewriteRawBlocks(0xC3)) << what << ": no raw block found";
                        EXPECT_EQ(wrong(), 0u) << what << ": the raw block rewritten changed the output";
                    }
                    EXPECT_EQ(zoraru_live_arrays(), live + 1) << what;
                }
                EXPECT_EQ(zoraru_live_arrays(), live) << what;
            }
        }
    }
    WorkerPoolSize(pool);
}

// Two files of the same size, each sample a formula of the file, its frame, row and
// column, written as 6 frames of 800 x 480 uint16, RLE-coded (decoded into the worker's
// raw block, a large one).
struct WorkerRawFiles {
    static constexpr unsigned kColumns = 800, kRows = 480, kFrames = 6;
    static std::uint16_t Sample(int file, std::size_t f, std::size_t r, std::size_t c) {
        return std::uint16_t((file * 40503 + f * 7919 + r * 31 + c * 17 + (r * c) % 251) & 0xFFFF);
    }
    static bool Write(const std::string& path, int file) {
        const std::size_t plane = std::size_t(kColumns) * kRows;
        std::vector<long> values(plane * kFrames);
        for (std::size_t f = 0; f < kFrames; ++f)
            for (std::size_t r = 0; r < kRows; ++r)
                for (std::size_t c = 0; c < kColumns; ++c) values[f * plane + r * kColumns + c] = Sample(file, f, r, c);
        const DicomEncoding e{gdcm::TransferSyntax::RLELossless, 16, 16, false, 1, kRows, kColumns, kFrames};
        return WorkerEncodeInChild(path, e, values);
    }
    // Samples of an output (rows x columns x frames, columns first) not those of file.
    static std::size_t Wrong(const std::uint16_t* v, int file) {
        const std::size_t plane = std::size_t(kColumns) * kRows;
        std::size_t wrong = 0;
        for (std::size_t f = 0; f < kFrames; ++f)
            for (std::size_t c = 0; c < kColumns; ++c)
                for (std::size_t r = 0; r < kRows; ++r) wrong += v[f * plane + c * kRows + r] != Sample(file, f, r, c);
        return wrong;
    }
    static std::size_t Wrong(const zoraru::Result& r, int file) {
        if (!r.ok() || r.outputs.empty()) return std::size_t(-1);
        const mxArray* a = r.outputs[0].get();
        if (std::size_t(_mx2qv_GetM(a)) * _mx2qv_GetN(a) != std::size_t(kColumns) * kRows * kFrames) return std::size_t(-1);
        return Wrong(static_cast<const std::uint16_t*>(_mx2qv_GetPr(a)), file);
    }
};

// How many mappings of this process are the workers' raw blocks.
std::size_t WorkerBlockMappings() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    std::size_t n = 0;
    while (std::getline(maps, line)) n += line.find("/memfd:krt-read-raw") != std::string::npos;
    return n;
}

// The worker reuses its raw block from one read to the next, and this process its mapping
// of it: an output held meanwhile keeps its samples whatever is read after it, each read
// shows its own file and never another's, and a long series of reads maps no more blocks
// than a few.
TEST_F(DicomWorkerTest, RawBlocksReusedNeverShowAnotherReadsSamples) {
    const std::string pathA = dir.File("a.dcm"), pathB = dir.File("b.dcm");
    ASSERT_TRUE(WorkerRawFiles::Write(pathA, 0));
    ASSERT_TRUE(WorkerRawFiles::Write(pathB, 1));
    const long live = zoraru_live_arrays();
    // Mappings the earlier tests of this process left (their workers' blocks) count apart.
    const std::size_t mappedBefore = WorkerBlockMappings();
    {
        zoraru::Result a1 = Read(pathA);
        ASSERT_EQ(WorkerRawFiles::Wrong(a1, 0), 0u);
        std::size_t wrong = 0;
        for (int k = 0; k < 6; ++k) {
            zoraru::Result b = Read(pathB);
            wrong += WorkerRawFiles::Wrong(b, 1);
        }
        EXPECT_EQ(wrong, 0u);
        EXPECT_EQ(WorkerRawFiles::Wrong(a1, 0), 0u) << "a held output changed by later reads";
    }
    std::size_t wrong = 0;
    for (int k = 0; k < 40; ++k) {
        zoraru::Result r = Read(k % 3 == 0 ? pathA : pathB);
        wrong += WorkerRawFiles::Wrong(r, k % 3 == 0 ? 0 : 1);
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_LE(WorkerBlockMappings(), mappedBefore + 4u);
    EXPECT_EQ(zoraru_live_arrays(), live);
}

// A forked child holds its own copies of the outputs read before the fork: what it writes
// into them the parent never sees, and the parent's later reads (into the raw block the
// worker reuses) never change the child's.
TEST_F(DicomWorkerTest, AForkedChildsOutputsAreItsOwn) {
    const std::string pathA = dir.File("a.dcm"), pathB = dir.File("b.dcm");
    ASSERT_TRUE(WorkerRawFiles::Write(pathA, 0));
    ASSERT_TRUE(WorkerRawFiles::Write(pathB, 1));
    auto a = std::make_unique<zoraru::Result>(Read(pathA));
    zoraru::Result held = Read(pathA);
    ASSERT_EQ(WorkerRawFiles::Wrong(*a, 0), 0u);
    ASSERT_EQ(WorkerRawFiles::Wrong(held, 0), 0u);
    int go[2], done[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(done), 0);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // The child writes into one output, then waits while the parent reads on.
        const std::size_t n = std::size_t(WorkerRawFiles::kColumns) * WorkerRawFiles::kRows * WorkerRawFiles::kFrames;
        std::memset(_mx2qv_GetPr(held.outputs[0].get()), 0, n * 2);
        char c = 0;
        const bool wrote = write(done[1], &c, 1) == 1;
        const bool woke = read(go[0], &c, 1) == 1;
        _exit(!wrote || !woke ? 3 : WorkerRawFiles::Wrong(*a, 0) == 0 ? 0 : 1);
    }
    char c = 0;
    ASSERT_EQ(read(done[0], &c, 1), 1);
    EXPECT_EQ(WorkerRawFiles::Wrong(held, 0), 0u) << "the child's write reached the parent";
    a.reset();
    std::size_t wrong = 0;
    for (int k = 0; k < 4; ++k) wrong += WorkerRawFiles::Wrong(Read(pathB), 1);
    EXPECT_EQ(wrong, 0u);
    ASSERT_EQ(write(go[1], &c, 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the parent's reads reached the child: " << status;
    for (int fd : {go[0], go[1], done[0], done[1]}) close(fd);
}

// The workers of a process end with it: a child that read files through several exits,
// and none of its workers is left, running or unreaped.
TEST_F(DicomWorkerTest, NoWorkerIsLeftOnceTheProcessEnds) {
    WorkerGreyFile f;
    const std::string path = Write("grey.dcm", WorkerGrey(f));
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        std::vector<std::thread> threads;
        for (int k = 0; k < 3; ++k)
            threads.emplace_back([&] {
                zoraru::Array file = zoraru::MakeChar(path);
                zoraru::Call("DicomReadMex", 1, {file.get()});
            });
        for (std::thread& t : threads) t.join();
        const std::vector<pid_t> workers = WorkerProcesses();
        if (write(pipeFds[1], workers.data(), workers.size() * sizeof(pid_t)) < 0) _exit(2);
        std::exit(0);  // the library's destructors run
    }
    close(pipeFds[1]);
    std::vector<pid_t> workers(16);
    const ssize_t n = read(pipeFds[0], workers.data(), workers.size() * sizeof(pid_t));
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // (Under the sanitizers the leak check at the child's exit may set its status.)
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_GT(n, 0);
    workers.resize(std::size_t(n) / sizeof(pid_t));
    for (pid_t w : workers) EXPECT_TRUE(kill(w, 0) != 0 && errno == ESRCH) << "worker " << w << " left";
}

// A copy of the library without the worker program beside it: the call fails naming the
// program it looked for.
TEST_F(DicomWorkerTest, AMissingWorkerProgramIsNamed) {
    WorkerGreyFile f;
    const std::string path = Write("grey.dcm", WorkerGrey(f));
    const int outcome = RunInChild([&] {
        ReadWorkerFolder bare(KRTI_LIBRARY, "", false);
        zoraru::Array file = zoraru::MakeChar(path);
        const zoraru::Result r = bare.Call("DicomReadMex", 1, {file.get()});
        return r.error == "Error Message: The file reading program is missing: " + bare.dir + "/krt_read_worker" ? 0 : 4;
    });
    EXPECT_EQ(outcome, 0);
}

// A file GDCM ends a process on, which no rule of ours refuses: a private creator held as
// a sequence, which GDCM asserts is bytes when DicomInfoMex names the private element it
// creates. Read in this process, the child dies; through the worker the call is refused
// as a broken file, the host lives and its next call reads.
TEST_F(DicomWorkerTest, AFileGdcmAbortsOnIsRefusedAndTheHostLives) {
    DicomBytes d;
    d.Start(kExplicitLE);
    d.Text(0x0008, 0x0060, "CS", "OT");
    d.Header(0x0009, 0x0010, "SQ", 0xFFFFFFFF, true);
    d.Item(0xFFFFFFFF);
    d.Text(0x0008, 0x1150, "UI", "1.2.3");
    d.ItemEnd();
    d.SequenceEnd();
    d.Text(0x0009, 0x1001, "LO", "private value");
    d.GreyImage(2, 2);
    const std::string path = Write("creator.dcm", d.b);
    zoraru::Array file = Text(path);
    const int here = RunInChild([&] {
        if (std::freopen("/dev/null", "w", stderr) == nullptr) return 3;
        return CallInProcess("DicomInfoMex", 1, {file.get()}).ok() ? 0 : 1;
    });
    EXPECT_GE(here, 128) << "the reading in process does not die on it";
    EXPECT_EQ(ErrorOf("DicomInfoMex", 1, {file.get()}), Refused(path));
    WorkerGreyFile f;
    EXPECT_TRUE(Read(Write("grey.dcm", WorkerGrey(f))).ok());
}

// DICOM files other writers made, as the installed packages hold them for their own
// tests: every file of pydicom's, and the DICOM files of nibabel's (its folders hold
// other formats too). Each reads through the worker as in this process (the reading in a
// child of its own: GDCM may abort there), or is refused with the text of a broken file
// where the reading in process dies.
TEST_F(DicomWorkerTest, OtherWritersFilesReadThroughTheWorkerAsInThisProcess) {
    struct Folder {
        std::string path;
        bool dicomOnly;  // only the names ending ".dcm"
        std::size_t atLeast;
    };
    const std::string nibabel = "/usr/lib/python3/dist-packages/nibabel/";
    const Folder folders[] = {{kPydicomFiles, false, 40},
                              {nibabel + "tests/data/", true, 2},
                              {nibabel + "nicom/tests/data/", true, 5}};
    int read = 0;
    for (const Folder& folder : folders) {
        DIR* d = opendir(folder.path.c_str());
        ASSERT_NE(d, nullptr) << folder.path;
        std::vector<std::string> files;
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            struct stat st;
            const bool dicom = name.size() > 4 && name.compare(name.size() - 4, 4, ".dcm") == 0;
            if ((dicom || !folder.dicomOnly) && stat((folder.path + name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
                files.push_back(name);
        }
        closedir(d);
        std::sort(files.begin(), files.end());
        ASSERT_GE(files.size(), folder.atLeast) << folder.path;
        for (const std::string& name : files) {
            const std::string path = folder.path + name;
            zoraru::Array file = Text(path);
            for (int info = 0; info < 2; ++info) {
                const char* entry = info ? "DicomInfoMex" : "DicomReadMex";
                const int nlhs = info ? 1 : 4;
                zoraru::Result worker = zoraru::Call(entry, nlhs, {file.get()});
                read += worker.ok() && !info;
                const int same = RunInChild([&] {
                    if (std::freopen("/dev/null", "w", stderr) == nullptr) return 3;
                    zoraru::Result here = CallInProcess(info ? "DicomInfoMex" : "DicomReadMex", nlhs, {file.get()});
                    return WorkerSameResult(here, worker) ? 0 : 1;
                });
                if (same >= 128)
                    EXPECT_EQ(worker.error, Refused(path)) << path << " " << entry << " died in process (" << same << ")";
                else
                    EXPECT_EQ(same, 0) << path << " " << entry << ": " << worker.error;
            }
        }
    }
    EXPECT_GT(read, 36);
}

}  // namespace
