// DicomReadMex keeps GDCM and the JPEG decoders it carries off the caller's standard
// error: pydicom's 12-bit JPEG files (GDCM's 8-bit decoder refuses their precision before
// its 12-bit one reads them, and the decoder warns of their scan parameters) read with
// nothing written on descriptor 2; a file that fails still fails with its own text; and
// descriptor 2 is the caller's again after every call, however it ended.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "Dicom/DicomTestSupport.h"
#include "MexTestSupport.h"

namespace {

class DicomStandardErrorTest : public EntryPointTest {
protected:
    DicomTempDir dir;
};

// Descriptor 2 pointed at a file for the lifetime of the object; Text() gives what was
// written on it, after giving it back.
class CapturedStandardError {
public:
    explicit CapturedStandardError(const std::string& path) : path_(path) {
        std::fflush(stderr);
        saved_ = dup(2);
        const int sink = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (saved_ >= 0 && sink >= 0) dup2(sink, 2);
        if (sink >= 0) close(sink);
    }
    ~CapturedStandardError() { Restore(); }
    std::string Text() {
        Restore();
        std::ifstream in(path_);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    bool ok() const { return saved_ >= 0; }

private:
    void Restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        saved_ = -1;
    }
    std::string path_;
    int saved_ = -1;
};

// What the caller writes on descriptor 2 after the calls, which must reach it.
void WriteMarker() {
    const char marker[] = "the caller's own line\n";
    ASSERT_EQ(write(2, marker, sizeof marker - 1), static_cast<ssize_t>(sizeof marker - 1));
}

TEST_F(DicomStandardErrorTest, TwelveBitJpegFilesReadWithNothingOnStandardError) {
    for (const char* file : {"JPEG-lossy.dcm", "JPGExtended.dcm"})
        ASSERT_EQ(access((kPydicomFiles + file).c_str(), R_OK), 0) << file << " (Debian's python3-pydicom)";
    CapturedStandardError captured(dir.File("stderr.txt"));
    ASSERT_TRUE(captured.ok());
    for (const char* file : {"JPEG-lossy.dcm", "JPGExtended.dcm"}) {
        SCOPED_TRACE(file);
        zoraru::Array name = Text(kPydicomFiles + file);
        zoraru::Result r = Call("DicomReadMex", 1, {name.get()});
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kUint16Class);
        ASSERT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{1024, 256}));
        // Two pixels pydicom's tests took from another viewer, (420, 140) and
        // (230, 120) from 0.
        const std::vector<std::uint16_t> v = zoraru::Real<std::uint16_t>(r.outputs[0].get());
        EXPECT_EQ(v[420 + 1024 * 140], 244);
        EXPECT_EQ(v[230 + 1024 * 120], 95);
    }
    WriteMarker();
    EXPECT_EQ(captured.Text(), "the caller's own line\n");
}

TEST_F(DicomStandardErrorTest, AFailedDecodeKeepsItsTextAndGivesStandardErrorBack) {
    // JPEG-lossy.dcm with its frame header declaring 9-bit samples, which none of GDCM's
    // decoders takes (refused as its header is read), and with its scan's first entropy-
    // coded bytes replaced by end-of-image markers (refused as its frame is decoded).
    const std::vector<unsigned char> bytes = ReadBytes(kPydicomFiles + "JPEG-lossy.dcm");
    ASSERT_FALSE(bytes.empty()) << "JPEG-lossy.dcm (Debian's python3-pydicom)";
    auto marker = [&bytes](unsigned char code) {
        for (std::size_t k = 0; k + 400 < bytes.size(); ++k)
            if (bytes[k] == 0xFF && bytes[k + 1] == code) return k;
        return std::size_t(0);
    };
    const std::size_t sof = marker(0xC1), sos = marker(0xDA);
    ASSERT_NE(sof, 0u);
    ASSERT_NE(sos, 0u);
    ASSERT_EQ(bytes[sof + 4], 12) << "the frame's precision";
    std::vector<unsigned char> precision = bytes, scan = bytes;
    precision[sof + 4] = 9;
    for (std::size_t k = sos + 20; k < sos + 400; k += 2) {
        scan[k] = 0xFF;
        scan[k + 1] = 0xD9;
    }
    const std::string path = dir.File("precision9.dcm"), cut = dir.File("scan.dcm");
    WriteBytes(path, precision);
    WriteBytes(cut, scan);
    zoraru::Array name = Text(path), scanName = Text(cut), good = Text(kPydicomFiles + "JPGExtended.dcm");

    CapturedStandardError captured(dir.File("stderr.txt"));
    ASSERT_TRUE(captured.ok());
    EXPECT_EQ(ErrorOf("DicomReadMex", 1, {name.get()}), Msg("Failed decoding image"));
    EXPECT_EQ(ErrorOf("DicomReadMex", 1, {scanName.get()}), Msg("Failed decoding image"));
    // Several threads at once, reads and failures interleaved: the last to finish gives
    // descriptor 2 back.
    std::vector<std::thread> threads;
    std::vector<zoraru::Result> results(4);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] { results[t] = zoraru::Call("DicomReadMex", 1, {(t % 2 ? scanName : good).get()}); });
    for (std::thread& t : threads) t.join();
    for (int t = 0; t < 4; ++t) {
        SCOPED_TRACE("thread " + std::to_string(t));
        if (t % 2 != 0) {
            EXPECT_EQ(results[t].error, Msg("Failed decoding image"));
        } else {
            EXPECT_TRUE(results[t].ok()) << results[t].error;
        }
    }
    results.clear();
    WriteMarker();
    EXPECT_EQ(captured.Text(), "the caller's own line\n");
}

}  // namespace
