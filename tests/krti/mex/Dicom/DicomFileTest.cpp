// The file a DICOM reader reads: opened once (a path that names no regular file refused at
// once, in this process and in the readings, a FIFO swapped in for the file between calls
// and during them never holding one), and read through the descriptor by position.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "Common/DicomFileCheck.h"
#include "Common/ReadFile.h"
#include "Dicom/DicomTestSupport.h"
#include "Exception.h"
#include "LimitedChild.h"
#include "MexTestSupport.h"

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
        wrong += DicomCallInProcess(entry, 1, {file.get()}).error != refused;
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
                for (int k = 0; k < callsPerThread; ++k) {
                    const char* entry = (k + which) % 2 ? "DicomInfoMex" : "DicomReadMex";
                    const zoraru::Result r = (k / 2) % 2 ? zoraru::Call(entry, 1, {file.get()})
                                                         : DicomCallInProcess(entry, 1, {file.get()});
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

}  // namespace
