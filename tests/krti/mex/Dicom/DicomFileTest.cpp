// The file a DICOM reader reads: opened once (a path that names no regular file refused at
// once, in this process and in the readings, a FIFO swapped in for the file between calls
// and during them never holding one), read through the descriptor by position (its offset
// never moves); the walk's memory flat over millions of top-level elements; a deflated
// data set inflated as it is walked, refused as it passes its budget without taking its
// inflated size in memory; valid deflated files other writers make read with their pixels;
// the readings of a file already open (DicomReadFromFile, DicomInfoFromFile) equal to the
// entry points' on the same files and arguments, the descriptor's offset unmoved; and the
// image bytes a file's pixel data can hold by their coding, on hand-worked facts.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include <gdcmReader.h>

#include "Common/DicomFileCheck.h"
#include "Common/DicomFromFile.h"
#include "Common/ReadFile.h"
#include "Dicom/DicomTestSupport.h"
#include "Exception.h"
#include "LimitedChild.h"
#include "MexTestSupport.h"
#include "ReadWorkerFolder.h"

namespace {

class DicomFileTest : public EntryPointTest {
protected:
    DicomTempDir dir;
    std::string Refused(const std::string& path) { return Msg("Could not read file: " + path + "\n"); }
};

// A small grey image, 6 x 4 uint8, pixel (r, c) = 10 r + c.
std::vector<unsigned char> SmallGrey() {
    DicomBytes d;
    d.Start(kExplicitLE);
    d.GreyImage(6, 4);
    return d.b;
}

// What ReadFile throws for path, or "" when it opens it.
std::string ReadFileError(const std::string& path) {
    try {
        const ReadFile file(path);
        return file.Fd() >= 0 ? "" : "no descriptor";
    } catch (const Exception& e) {
        return e.GetErrMessage();
    }
}

// The calls of both readers on path, in this process and through the worker: how many
// did not end with the text of a file that cannot be read.
int CallsNotRefused(const std::string& path) {
    zoraru::Array file = zoraru::MakeChar(path);
    const std::string refused = Msg("Could not read file: " + path + "\n");
    int wrong = 0;
    for (const char* entry : {"DicomReadMex", "DicomInfoMex"}) {
        wrong += zoraru::Call(entry, 1, {file.get()}).error != refused;
        wrong += ReadCallInProcess(entry, 1, {file.get()}).error != refused;
    }
    return wrong + (ReadFileError(path) != refused);
}

// Paths that name no regular file: each refused by the one open every reader goes
// through, and by both readers, in this process and through the worker. A FIFO without
// a writer is refused at once (the open does not wait for one): the calls run first in a
// child the parent kills should they hang.
TEST_F(DicomFileTest, PathsThatNameNoRegularFileAreRefusedAtOnce) {
    const std::string fifo = dir.File("fifo.dcm");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = dir.File("folder.dcm");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string socketPath = dir.File("socket.dcm");
    const int sock = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const std::string cases[] = {fifo, folder, socketPath, "/dev/null", "/dev/zero", dir.File("missing.dcm")};

    const ChildRun guard = RunLimited(
        [&](int) {
            int wrong = 0;
            for (const std::string& path : cases) wrong += CallsNotRefused(path);
            return wrong;
        },
        ChildLimits{60, 256});
    ASSERT_FALSE(guard.timedOut) << "a reading waited on a path that names no regular file";
    ASSERT_EQ(guard.exitCode, 0);

    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        zoraru::Array file = Text(path);
        EXPECT_EQ(ReadFileError(path), Refused(path));
        EXPECT_EQ(ErrorOf("DicomReadMex", 1, {file.get()}), Refused(path));
        EXPECT_EQ(ErrorOf("DicomInfoMex", 1, {file.get()}), Refused(path));
    }
    close(sock);
    rmdir(folder.c_str());
    EXPECT_EQ(ReadFileError(""), Refused(""));
    // A regular file opens, and reads.
    const std::string grey = dir.Write("grey.dcm", SmallGrey());
    EXPECT_EQ(ReadFileError(grey), "");
    zoraru::Array file = Text(grey);
    zoraru::Result r = Call("DicomReadMex", 1, {file.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{6, 4}));
}

// A path swapped between a regular file and a FIFO, over and over, while two threads read
// it with both readers (through the worker and in this process): every call reads the
// file or is refused with the text of a file that cannot be read, and none waits on the
// FIFO. A reading that looked at the path and then opened it again would wait there for a
// writer; the calls run in a child the parent kills should one hang.
TEST_F(DicomFileTest, AFifoSwappedInForTheFileNeverHoldsACall) {
    const std::string valid = dir.Write("valid.dcm", SmallGrey());
    const std::string path = dir.File("swapped.dcm");
    const int callsPerThread = 150;
    const ChildRun run = RunLimited(
        [&](int) {
            std::atomic<bool> done{false};
            std::atomic<long> swaps{0};
            std::thread swapper([&] {
                // Bounded too, should the callers never end.
                for (long k = 0; k < 10000000 && !done; ++k) {
                    unlink(path.c_str());
                    if (mkfifo(path.c_str(), 0600) != 0) continue;
                    std::this_thread::yield();
                    unlink(path.c_str());
                    if (link(valid.c_str(), path.c_str()) != 0) continue;
                    std::this_thread::yield();
                    swaps = k + 1;
                }
            });
            zoraru::Array file = zoraru::MakeChar(path);
            const std::string refused = Msg("Could not read file: " + path + "\n");
            std::atomic<int> wrong{0}, read{0};
            auto caller = [&](int which) {
                // Until the swapper has swapped a few times and a call has met the file as well
                // (on a busy machine calls can end before the swapper is first scheduled, or
                // meet only the FIFO and the gaps), bounded.
                for (int k = 0; k < callsPerThread || ((swaps < 10 || read == 0) && k < 100 * callsPerThread); ++k) {
                    const char* entry = (k + which) % 2 ? "DicomInfoMex" : "DicomReadMex";
                    const zoraru::Result r = (k / 2) % 2 ? zoraru::Call(entry, 1, {file.get()})
                                                         : ReadCallInProcess(entry, 1, {file.get()});
                    if (r.ok())
                        ++read;
                    else if (r.error != refused)
                        ++wrong;
                }
            };
            std::thread a(caller, 0), b(caller, 1);
            a.join();
            b.join();
            done = true;
            swapper.join();
            // Both ways must have been met for the run to show anything.
            if (swaps < 10) return 101;
            if (read == 0) return 102;
            return wrong > 100 ? 100 : int(wrong);
        },
        ChildLimits{300, 512});
    EXPECT_FALSE(run.timedOut) << "a call waited on the FIFO swapped in";
    EXPECT_EQ(run.exitCode, 0);
    unlink(path.c_str());
}

// A readable DICOM file of millions of distinct top-level elements (each of length 0, 8
// bytes in implicit VR) and no image: walked whole by the host's walk, then refused by the
// image checks. The walk's memory does not grow with the elements: the child's resident
// size grows by far less than what keeping one word per element would take.
TEST_F(DicomFileTest, AWalkOverMillionsOfElementsTakesLittleMemory) {
    const std::string path = dir.File("many.dcm");
    std::size_t elements = 0;
    {
        DicomBytes d;
        d.Start(kImplicitLE);
        d.explicitVR = false;
        d.b.reserve(d.b.size() + (std::size_t(6) << 23));
        // 96 odd groups of 65536 elements: 6 Mi tags, in ascending order.
        for (uint32_t g = 0x0011; g < 0x0011 + 2 * 96; g += 2)
            for (uint32_t e = 0; e < 0x10000; ++e) {
                d.Header(uint16_t(g), uint16_t(e), "UN", 0, false);
                ++elements;
            }
        WriteBytes(path, d.b);
    }
    ASSERT_EQ(elements, std::size_t(6) << 20);
    const ChildRun run = RunLimited(
        [&](int) {
            zoraru::Array file = zoraru::MakeChar(path);
            // The image checks refuse it, after the walk passed every element.
            return zoraru::Call("DicomReadMex", 1, {file.get()}).error == Msg("Could not read file: " + path + "\n")
                       ? 0
                       : 1;
        },
        ChildLimits{120, 64});
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_LT(run.GrowthMB(), 64) << "the walk kept what it passed";
    RecordProperty("walk_growth_MB", std::to_string(run.GrowthMB()));
    std::remove(path.c_str());
}

// A deflated data set written by zlib a buffer at a time (raw deflate, run-length
// strategy), after the meta group: head, then values private elements (group,1001),
// (group,1002), ... of zeros, each of bytes bytes.
std::vector<unsigned char> DeflatedZeros(const std::vector<unsigned char>& head, unsigned values = 0,
                                         std::uint32_t bytes = 0, uint16_t group = 0x0009) {
    DicomBytes d;
    d.Start("1.2.840.10008.1.2.1.99");
    z_stream z;
    std::memset(&z, 0, sizeof z);
    if (deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_RLE) != Z_OK) return {};
    std::vector<unsigned char> out(1 << 16), zero(1 << 20, 0);
    auto put = [&](const unsigned char* data, std::size_t n, int flush) {
        z.next_in = const_cast<unsigned char*>(data);
        z.avail_in = uInt(n);
        int status;
        do {
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            status = deflate(&z, flush);
            d.Raw(out.data(), out.size() - z.avail_out);
        } while (z.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    };
    put(head.data(), head.size(), Z_NO_FLUSH);
    for (unsigned k = 0; k < values; ++k) {
        DicomBytes element;
        element.Header(group, uint16_t(0x1001 + k), "OB", bytes, true);
        put(element.b.data(), element.b.size(), Z_NO_FLUSH);
        for (std::uint32_t left = bytes; left > 0;) {
            const std::size_t n = std::min<std::size_t>(left, zero.size());
            put(zero.data(), n, Z_NO_FLUSH);
            left -= std::uint32_t(n);
        }
    }
    put(nullptr, 0, Z_FINISH);
    deflateEnd(&z);
    return d.b;
}

// About a megabyte of deflate that stands for a gigabyte: 128 private values of 8 MB of
// zeros each, after no image or after the image module of a 16-frame image of 65535 x
// 65535 16-bit samples (only pixel data may stand for the image). Both readers refuse
// each, in this process and through the worker, without the host's memory growing by what
// the set inflates to. (The host's time is recorded, not held to: it inflates only up to
// the budget, tens of megabytes.)
TEST_F(DicomFileTest, ADeflatedSetThatInflatesHugelyIsRefusedOnTheWay) {
    DicomBytes plain;
    plain.Text(0x0009, 0x0010, "LO", "KRT");
    DicomBytes declared;
    declared.US(0x0028, 0x0002, {1});
    declared.Text(0x0028, 0x0004, "CS", "MONOCHROME2");
    declared.Text(0x0028, 0x0008, "IS", "16");
    declared.US(0x0028, 0x0010, {65535});
    declared.US(0x0028, 0x0011, {65535});
    declared.US(0x0028, 0x0100, {16});
    declared.US(0x0028, 0x0101, {16});
    declared.US(0x0028, 0x0102, {15});
    declared.US(0x0028, 0x0103, {0});
    declared.Text(0x0029, 0x0010, "LO", "KRT");
    const struct {
        const char* what;
        std::vector<unsigned char> bomb;
    } bombs[] = {{"no image", DeflatedZeros(plain.b, 128, 8u << 20)},
                 {"an image declared", DeflatedZeros(declared.b, 128, 8u << 20, 0x0029)}};
    int index = 0;
    for (const auto& bomb : bombs) {
        SCOPED_TRACE(bomb.what);
        ASSERT_FALSE(bomb.bomb.empty());
        ASSERT_LT(bomb.bomb.size(), std::size_t(2) << 20);
        const std::string path = dir.Write("bomb" + std::to_string(index++) + ".dcm", bomb.bomb);
        const ChildRun run = RunLimited(
            [&](int) {
                zoraru::Array file = zoraru::MakeChar(path);
                const std::string refused = Msg("Could not read file: " + path + "\n");
                int wrong = 0;
                for (const char* entry : {"DicomReadMex", "DicomInfoMex"}) {
                    wrong += zoraru::Call(entry, 1, {file.get()}).error != refused;
                    wrong += ReadCallInProcess(entry, 1, {file.get()}).error != refused;
                }
                return wrong;
            },
            ChildLimits{120, 64});
        ASSERT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_LT(run.GrowthMB(), 64);

        zoraru::Array file = Text(path);
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        EXPECT_EQ(ErrorOf("DicomInfoMex", 1, {file.get()}), Refused(path));
        getrusage(RUSAGE_SELF, &after);
        const double cpu = double(after.ru_utime.tv_sec - before.ru_utime.tv_sec + after.ru_stime.tv_sec -
                                  before.ru_stime.tv_sec) +
                           1e-6 * double(after.ru_utime.tv_usec - before.ru_utime.tv_usec + after.ru_stime.tv_usec -
                                         before.ru_stime.tv_usec);
        RecordProperty(std::string("host_cpu_ms_") + std::to_string(index), std::to_string(int(cpu * 1000)));
    }

    // A stream cut short, and one whose set ends inside an element, are refused too.
    DicomBytes small;
    small.Text(0x0009, 0x0010, "LO", "KRT");
    small.GreyImage(6, 4);
    std::vector<unsigned char> whole = DeflatedZeros(small.b);
    ASSERT_FALSE(whole.empty());
    const std::string wholePath = dir.Write("whole.dcm", whole);
    zoraru::Array wholeFile = Text(wholePath);
    zoraru::Result r = Call("DicomReadMex", 1, {wholeFile.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(IntegerValues(r.outputs[0].get()), (std::vector<long>{0, 10, 20, 30, 40, 50, 1, 11, 21, 31, 41, 51, 2, 12, 22, 32,
                                                        42, 52, 3, 13, 23, 33, 43, 53}));
    whole.resize(whole.size() - 4);
    const std::string cutPath = dir.Write("cut.dcm", whole);
    zoraru::Array cutFile = Text(cutPath);
    EXPECT_EQ(ErrorOf("DicomReadMex", 1, {cutFile.get()}), Refused(cutPath));
    EXPECT_EQ(ErrorOf("DicomInfoMex", 1, {cutFile.get()}), Refused(cutPath));
    std::vector<unsigned char> inside = small.b;
    inside.resize(inside.size() - 3);
    const std::string insidePath = dir.Write("inside.dcm", DeflatedZeros(inside));
    zoraru::Array insideFile = Text(insidePath);
    EXPECT_EQ(ErrorOf("DicomReadMex", 1, {insideFile.get()}), Refused(insidePath));
    EXPECT_EQ(ErrorOf("DicomInfoMex", 1, {insideFile.get()}), Refused(insidePath));
}

// Deflated files pydicom writes (Debian's python3-pydicom): a 16-bit grey image of
// 512 x 512 (its set inflates to more than the walk's window) and three frames of 8-bit
// RGB, read with the pixels they were made from, frames picked by 'Frames', and their
// metadata read.
TEST_F(DicomFileTest, DeflatedFilesPydicomWritesRead) {
    if (access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "no python3";
    const std::string script = R"(
import sys, numpy as np
from pydicom.dataset import Dataset, FileMetaDataset
from pydicom.uid import DeflatedExplicitVRLittleEndian, generate_uid, SecondaryCaptureImageStorage
def write(path, pixels, rows, columns, samples, frames, bits):
    meta = FileMetaDataset()
    meta.MediaStorageSOPClassUID = SecondaryCaptureImageStorage
    meta.MediaStorageSOPInstanceUID = generate_uid()
    meta.TransferSyntaxUID = DeflatedExplicitVRLittleEndian
    ds = Dataset()
    ds.file_meta = meta
    ds.is_little_endian = True
    ds.is_implicit_VR = False
    ds.SOPClassUID = meta.MediaStorageSOPClassUID
    ds.SOPInstanceUID = meta.MediaStorageSOPInstanceUID
    ds.PatientName = 'Deflated^Test'
    ds.Modality = 'OT'
    ds.SamplesPerPixel = samples
    ds.PhotometricInterpretation = 'RGB' if samples == 3 else 'MONOCHROME2'
    if samples == 3:
        ds.PlanarConfiguration = 0
    if frames > 1:
        ds.NumberOfFrames = frames
    ds.Rows = rows
    ds.Columns = columns
    ds.BitsAllocated = bits
    ds.BitsStored = bits
    ds.HighBit = bits - 1
    ds.PixelRepresentation = 0
    ds.PixelData = pixels.tobytes()
    ds.save_as(path, write_like_original=False)
r, c = np.meshgrid(np.arange(512), np.arange(512), indexing='ij')
write(sys.argv[1], ((r * 7 + c * 13) % 65536).astype('<u2'), 512, 512, 1, 1, 16)
f, r, c, s = np.meshgrid(np.arange(3), np.arange(40), np.arange(60), np.arange(3), indexing='ij')
write(sys.argv[2], ((f * 50 + r + 2 * c + 3 * s) % 256).astype('u1'), 40, 60, 3, 3, 8)
)";
    const std::string scriptPath = dir.File("write.py");
    WriteBytes(scriptPath, std::vector<unsigned char>(script.begin(), script.end()));
    const std::string grey = dir.File("grey16.dcm"), colour = dir.File("rgb8.dcm");
    const std::string command = "/usr/bin/python3 " + scriptPath + " " + grey + " " + colour + " 2>/dev/null";
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "pydicom cannot write deflated files";
    // pydicom deflated the data set: the transfer syntax and no readable tags after the meta group.
    const std::vector<unsigned char> bytes = ReadBytes(grey);
    ASSERT_GT(bytes.size(), 200u);
    ASSERT_LT(bytes.size(), std::size_t(512) * 512 * 2);

    zoraru::Array greyFile = Text(grey);
    zoraru::Result g = Call("DicomReadMex", 1, {greyFile.get()});
    ASSERT_TRUE(g.ok()) << g.error;
    ASSERT_EQ(DimsOf(g.outputs[0]), (std::vector<unsigned>{512, 512}));
    const std::vector<uint16_t> greyValues = zoraru::Real<uint16_t>(g.outputs[0].get());
    int wrong = 0;
    for (int col = 0; col < 512; ++col)
        for (int row = 0; row < 512; ++row)
            wrong += greyValues[std::size_t(col) * 512 + row] != uint16_t((row * 7 + col * 13) % 65536);
    EXPECT_EQ(wrong, 0);

    zoraru::Array colourFile = Text(colour);
    zoraru::Array word = Text("Frames");
    zoraru::Array pick = Row<double>({3, 1});
    zoraru::Result k = Call("DicomReadMex", 1, {colourFile.get(), word.get(), pick.get()});
    ASSERT_TRUE(k.ok()) << k.error;
    ASSERT_EQ(DimsOf(k.outputs[0]), (std::vector<unsigned>{40, 60, 3, 2}));
    const std::vector<uint8_t> colourValues = zoraru::Real<uint8_t>(k.outputs[0].get());
    wrong = 0;
    const int frames[2] = {2, 0};
    for (int out = 0; out < 2; ++out)
        for (int s = 0; s < 3; ++s)
            for (int col = 0; col < 60; ++col)
                for (int row = 0; row < 40; ++row)
                    wrong += colourValues[((std::size_t(out) * 3 + s) * 60 + col) * 40 + row] !=
                             uint8_t((frames[out] * 50 + row + 2 * col + 3 * s) % 256);
    EXPECT_EQ(wrong, 0);

    zoraru::Result info = zoraru::Call("DicomInfoMex", 1, {colourFile.get()});
    ASSERT_TRUE(info.ok()) << info.error;
    const mxArray* entries = info.outputs[0].get();
    bool named = false;
    for (unsigned e = 0; e < zoraru::detail::Count(entries); ++e)
        if (zoraru::Text(zoraru::Field(entries, "name", int(e))) == "Patient's Name") {
            const mxArray* value = zoraru::Field(entries, "value", int(e));
            named = zoraru::Text(zoraru::Field(value, "FamilyName")) == "Deflated" &&
                    zoraru::Text(zoraru::Field(value, "GivenName")) == "Test";
        }
    EXPECT_TRUE(named);
}

// The readings of a file already open, given the descriptor, against the entry points
// given the path: the same outputs, warnings and error texts for images of several
// codings (palette, overlays, frames, RLE, JPEG, deflated), 'Frames' values and their
// faults, output counts out of range and a file the walk refuses. The descriptor is left
// where it was (at an offset of its own: its offset is the caller's), and one that names
// no regular file is refused with the path's text.
TEST_F(DicomFileTest, ReadingsOfAFileAlreadyOpenAreTheEntryPoints) {
    DicomImageSpec palette;
    palette.photometric = gdcm::PhotometricInterpretation::PALETTE_COLOR;
    palette.pixels.assign(palette.rows * palette.columns, 1);
    palette.lutEntries = 4;
    palette.lut[0] = {255, 51, 0, 0};
    palette.lut[1] = {0, 255, 51, 0};
    palette.lut[2] = {51, 0, 255, 0};
    palette.overlays.push_back(std::vector<unsigned char>(palette.rows * palette.columns, 1));
    const std::string palettePath = dir.File("palette.dcm");
    ASSERT_TRUE(WriteDicomImage(palettePath, palette));
    DicomImageSpec frames;
    frames.frames = 10;
    for (unsigned i = 0; i < frames.rows * frames.columns * frames.frames; ++i) frames.pixels.push_back(char(i));
    const std::string framesPath = dir.File("frames.dcm");
    ASSERT_TRUE(WriteDicomImage(framesPath, frames));
    std::vector<unsigned char> broken = SmallGrey();
    broken.resize(broken.size() - 5);
    std::vector<std::string> paths = {palettePath, framesPath, dir.Write("grey.dcm", SmallGrey()),
                                      dir.Write("broken.dcm", broken)};
    for (const char* name : {"MR_small_RLE.dcm", "SC_rgb_jpeg_gdcm.dcm", "image_dfl.dcm", "JPEG2000.dcm"})
        if (access((kPydicomFiles + name).c_str(), R_OK) == 0) paths.push_back(kPydicomFiles + name);

    zoraru::Array word = Text("Frames");
    const zoraru::Array values[] = {Row<double>({3, 1, 3}), Text("all"), Text("ALL"), Text("first"),
                                    Row<double>({11}), Row<double>({-1}), Row<double>({2.4})};
    struct Read {
        int nlhs;
        const mxArray* frames;
    };
    std::vector<Read> reads = {{1, nullptr}, {4, nullptr}, {5, nullptr}, {0, nullptr}};
    for (const zoraru::Array& v : values) reads.push_back({1, v.get()});
    int compared = 0;
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(lseek(fd, 13, SEEK_SET), 13);
        zoraru::Array file = Text(path);
        for (const Read& read : reads) {
            std::vector<const mxArray*> inputs = {file.get()};
            if (read.frames != nullptr) inputs = {file.get(), word.get(), read.frames};
            const zoraru::Result entry = Call("DicomReadMex", read.nlhs, inputs);
            const zoraru::Result open = zoraru::Invoke(
                [&](int nlhs, mxArray** plhs, int, const mxArray**) {
                    DicomReadFromFile(nlhs, plhs, fd, path, read.frames);
                },
                read.nlhs);
            EXPECT_EQ(open.status, entry.status) << read.nlhs;
            EXPECT_EQ(open.error, entry.error) << read.nlhs;
            EXPECT_EQ(open.warnings, entry.warnings);
            ASSERT_EQ(open.outputs.size(), entry.outputs.size());
            for (std::size_t k = 0; k < open.outputs.size(); ++k)
                EXPECT_TRUE(ReadSameArray(open.outputs[k].get(), entry.outputs[k].get())) << "output " << k;
            compared += entry.ok();
        }
        for (int nlhs : {1, 2}) {
            const zoraru::Result entry = zoraru::Call("DicomInfoMex", nlhs, {file.get()});
            const zoraru::Result open = zoraru::Invoke(
                [&](int n, mxArray** plhs, int, const mxArray**) { DicomInfoFromFile(n, plhs, fd, path); }, nlhs);
            EXPECT_EQ(open.status, entry.status);
            EXPECT_EQ(open.error, entry.error);
            EXPECT_EQ(open.warnings, entry.warnings);
            ASSERT_EQ(open.outputs.size(), entry.outputs.size());
            for (std::size_t k = 0; k < open.outputs.size(); ++k)
                EXPECT_TRUE(ReadSameArray(open.outputs[k].get(), entry.outputs[k].get()));
        }
        EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 13) << "a reading moved the descriptor's offset";
        close(fd);
    }
    EXPECT_GE(compared, 20);

    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const std::string named = "/a/path/named.dcm";
    const zoraru::Result image = zoraru::Invoke(
        [&](int n, mxArray** plhs, int, const mxArray**) { DicomReadFromFile(n, plhs, pipe[0], named, nullptr); }, 1);
    EXPECT_EQ(image.error, Refused(named));
    const zoraru::Result info = zoraru::Invoke(
        [&](int n, mxArray** plhs, int, const mxArray**) { DicomInfoFromFile(n, plhs, pipe[0], named); }, 1);
    EXPECT_EQ(info.error, Refused(named));
    close(pipe[0]);
    close(pipe[1]);
}

// The walk of a set in implicit VR under an explicit syntax holds only for GDCM's implicit
// reading of it. DicomParsedAsWalked takes GDCM's own parse of such a file that holds a
// sequence of undefined length (GDCM, left to itself, tries explicit readings first,
// which fail on it, and reads it in implicit VR at last), and not the parse of the same
// set in explicit VR, nor one that lacks an element or holds another length; a set walked
// in its own syntax needs no such parse. A set of a few short elements GDCM left to
// itself reads in its reading of 16-bit VRs, into other tags than the file's (2 of the
// length's bytes taken for a VR, 2 for a length, the rest for the next tag): that parse
// is not taken; the readers, which give GDCM the set as implicit, read it (pixels and
// metadata as the explicit twin's).
TEST_F(DicomFileTest, ImplicitSetsUnderAnExplicitSyntaxAreGdcmsImplicitReadingOnly) {
    auto write = [&](const std::string& name, bool explicitVR, bool sequence) {
        DicomBytes group;
        group.explicitVR = explicitVR;
        group.Text(0x0008, 0x0060, "CS", "OT");
        if (sequence) {
            group.Header(0x0008, 0x1140, "SQ", 0xFFFFFFFF, explicitVR);
            group.Item(0xFFFFFFFF);
            group.Text(0x0008, 0x1155, "UI", "1.2.3.4.5");
            group.ItemEnd();
            group.SequenceEnd();
        }
        DicomBytes d;
        d.Start(kExplicitLE);
        d.explicitVR = explicitVR;
        const uint32_t length = uint32_t(group.b.size());
        d.Elem(0x0008, 0x0000, "UL", &length, 4);
        d.Raw(group.b.data(), group.b.size());
        d.Text(0x0010, 0x0010, "PN", "Implicit^Set");
        d.GreyImage(4, 6);
        const std::string path = dir.File(name);
        WriteBytes(path, d.b);
        return path;
    };
    auto walk = [](const std::string& path) {
        const ReadFile file(path);
        DicomFileFacts facts;
        DicomFileCheck(file.Fd(), path, &facts);
        return facts;
    };
    auto parse = [](const std::string& path) {
        gdcm::Reader reader;
        reader.SetFileName(path.c_str());
        EXPECT_TRUE(reader.Read()) << path;
        return reader.GetFile().GetDataSet();
    };
    gdcm::Trace::SetWarning(false);
    gdcm::Trace::SetError(false);
    const std::string implicitPath = write("implicit.dcm", false, true), explicitPath = write("explicit.dcm", true, true);
    const DicomFileFacts implicitFacts = walk(implicitPath), explicitFacts = walk(explicitPath);
    EXPECT_TRUE(implicitFacts.implicitUnderExplicit);
    EXPECT_FALSE(implicitFacts.explicitVR);
    EXPECT_EQ(implicitFacts.topElements, 13u);
    EXPECT_FALSE(explicitFacts.implicitUnderExplicit);
    EXPECT_EQ(implicitFacts.rows, explicitFacts.rows);
    // The headers of the sequence and of the pixel data are 4 bytes longer each in
    // explicit VR (SQ, OB), the others alike.
    EXPECT_EQ(implicitFacts.pixelDataValueAt + 8, explicitFacts.pixelDataValueAt);
    const gdcm::DataSet implicitSet = parse(implicitPath), explicitSet = parse(explicitPath);
    EXPECT_TRUE(DicomParsedAsWalked(implicitSet, implicitFacts));
    EXPECT_FALSE(DicomParsedAsWalked(explicitSet, implicitFacts));
    EXPECT_TRUE(DicomParsedAsWalked(explicitSet, explicitFacts));
    gdcm::DataSet fewer = implicitSet;
    fewer.Remove(gdcm::Tag(0x0008, 0x0060));
    EXPECT_FALSE(DicomParsedAsWalked(fewer, implicitFacts));
    gdcm::DataSet longer = implicitSet;
    gdcm::DataElement name = longer.GetDataElement(gdcm::Tag(0x0010, 0x0010));
    name.SetByteValue("Implicit^Set^X", gdcm::VL(14));
    longer.Replace(name);
    EXPECT_FALSE(DicomParsedAsWalked(longer, implicitFacts));

    const std::string sixteenPath = write("sixteen.dcm", false, false);
    const DicomFileFacts sixteenFacts = walk(sixteenPath);
    EXPECT_TRUE(sixteenFacts.implicitUnderExplicit);
    const gdcm::DataSet sixteenSet = parse(sixteenPath);
    EXPECT_FALSE(sixteenSet.FindDataElement(gdcm::Tag(0x0010, 0x0010)));
    EXPECT_FALSE(DicomParsedAsWalked(sixteenSet, sixteenFacts));
    const std::string sixteenTwin = write("sixteen-explicit.dcm", true, false);
    for (const std::string& path : {implicitPath, sixteenPath}) {
        SCOPED_TRACE(path);
        zoraru::Array file = Text(path), twin = Text(path == implicitPath ? explicitPath : sixteenTwin);
        zoraru::Result r = Call("DicomReadMex", 1, {file.get()}), t = Call("DicomReadMex", 1, {twin.get()});
        ASSERT_TRUE(r.ok() && t.ok()) << r.error << t.error;
        EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{4, 6}));
        EXPECT_EQ(IntegerValues(r.outputs[0].get()), IntegerValues(t.outputs[0].get()));
        zoraru::Result info = zoraru::Call("DicomInfoMex", 1, {file.get()}), twinInfo = zoraru::Call("DicomInfoMex", 1, {twin.get()});
        ASSERT_TRUE(info.ok() && twinInfo.ok()) << info.error;
        ASSERT_EQ(_mx2qv_GetM(info.outputs[0].get()), _mx2qv_GetM(twinInfo.outputs[0].get()));
        for (int k = 0; k < _mx2qv_GetM(info.outputs[0].get()); ++k)
            for (int field = 0; field < 2; ++field) {
                // Names, and the values that are texts (the transfer syntax the file's own).
                const mxArray* a = _mx2qv_GetFieldByNumber(info.outputs[0].get(), k, field);
                const mxArray* b = _mx2qv_GetFieldByNumber(twinInfo.outputs[0].get(), k, field);
                if (a == nullptr || b == nullptr || _mx2qv_GetClassID(a) != 4 || _mx2qv_GetClassID(b) != 4) continue;
                char x[128] = {0}, y[128] = {0};
                _mx2qv_GetString(a, x, sizeof x);
                _mx2qv_GetString(b, y, sizeof y);
                EXPECT_STREQ(x, y) << "entry " << k << ", field " << field;
            }
    }
}

// The image bytes a file's pixel data can hold, worked by hand: what the coding lets the
// value's bytes stand for, no more than the header declares, and the file (with its
// inflated set) on top.
TEST(DicomHoldableBytes, WorkedCases) {
    auto image = [](long long rows, long long columns, long long frames, long long samples, long long bits) {
        DicomFileFacts f;
        f.rows = rows;
        f.columns = columns;
        f.frames = frames;
        f.samples = samples;
        f.bitsAllocated = bits;
        f.hasPixelData = true;
        f.fileSize = 1000;
        return f;
    };
    struct Case {
        const char* what;
        DicomFileFacts facts;
        std::uint64_t holds;
    };
    std::vector<Case> cases;
    // Native 512 x 512 x 16 bits, the value whole: the image, 524288 bytes.
    DicomFileFacts f = image(512, 512, 1, 1, 16);
    f.transferSyntax = "1.2.840.10008.1.2.1";
    f.pixelDataLength = 524288;
    cases.push_back({"native, whole", f, 524288 + 1000});
    // A header that declares 10 frames over one frame's value: the value.
    f.frames = 10;
    cases.push_back({"native, declared more", f, 524288 + 1000});
    // A value longer than declared: the declared image.
    f = image(4, 4, 1, 1, 8);
    f.pixelDataLength = 1 << 20;
    cases.push_back({"native, value longer", f, 16 + 1000});
    // 1-bit samples: a byte each, eight a byte of the value (64 x 64: 512 bytes of value).
    f = image(64, 64, 1, 1, 1);
    f.pixelDataLength = 512;
    cases.push_back({"native, 1 bit", f, 4096 + 1000});
    // Packed 12-bit samples: 3 bytes give two samples of two bytes.
    f = image(10, 10, 1, 1, 12);
    f.pixelDataLength = 150;
    cases.push_back({"native, 12 bits", f, 200 + 1000});
    // YBR_FULL_422: two samples a pixel stored, three read.
    f = image(8, 8, 1, 3, 8);
    f.hasPhotometric = true;
    f.photometric = "YBR_FULL_422";
    f.pixelDataLength = 128;
    cases.push_back({"native, YBR_FULL_422", f, 192 + 1000});
    // Encapsulated, 100 bytes of fragments, a declared image of 4096 x 4096 x 2 bytes.
    f = image(4096, 4096, 1, 1, 16);
    f.pixelDataEncapsulated = true;
    f.pixelDataFragmentBytes = 100;
    const std::pair<const char*, std::uint64_t> codings[] = {
        {"1.2.840.10008.1.2.5", 64},        {"1.2.840.10008.1.2.4.50", 512}, {"1.2.840.10008.1.2.4.57", 512},
        {"1.2.840.10008.1.2.4.70", 512},    {"1.2.840.10008.1.2.4.80", 4096}, {"1.2.840.10008.1.2.4.81", 4096},
        {"1.2.840.10008.1.2.4.90", 4096},   {"1.2.840.10008.1.2.4.91", 4096}, {"1.2.840.10008.1.2.4.100", 1024},
        {"1.2.840.10008.1.2.1", 1024},
    };
    for (const auto& coding : codings) {
        f.transferSyntax = coding.first;
        cases.push_back({coding.first, f, 100 * coding.second + 1000});
    }
    // The same coding over a small declared image: the declared image.
    f = image(16, 16, 1, 1, 8);
    f.pixelDataEncapsulated = true;
    f.pixelDataFragmentBytes = 100;
    f.transferSyntax = "1.2.840.10008.1.2.4.90";
    cases.push_back({"JPEG 2000, declared less", f, 256 + 1000});
    // A deflated set: its pixel data as inflated, and its inflated bytes with the file's.
    f = image(3000, 3000, 1, 1, 16);
    f.transferSyntax = "1.2.840.10008.1.2.1.99";
    f.pixelDataLength = 18000000;
    f.inflatedBytes = 18000400;
    cases.push_back({"deflated", f, 18000000 + 18000400 + 1000});
    // No pixel data, or no geometry: the file alone.
    f = image(512, 512, 1, 1, 16);
    f.hasPixelData = false;
    cases.push_back({"no pixel data", f, 1000});
    f = image(-1, -1, -1, -1, -1);
    f.pixelDataLength = 4096;
    cases.push_back({"no geometry", f, 1000});
    for (const Case& c : cases) EXPECT_EQ(DicomHoldableBytes(c.facts), c.holds) << c.what;
}

}  // namespace
