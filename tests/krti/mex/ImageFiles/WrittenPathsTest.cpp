// Where the two file writers, ImWriteMex and DicomWriteMex, put a file: through symbolic
// links to their targets, into devices and FIFOs without replacing them, over existing
// files keeping their mode, owner, hard links and file flags, never over a folder or a
// socket, never into a file the name did not lead to when the write began, and nothing
// lost or left behind when the write fails (a full disk included, on small file systems
// the tests mount where they may). Every path lies in the test's own temporary folder.
#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <set>
#include <thread>

#include "ImageFiles/ImageFileTestSupport.h"

namespace {

// The writers, each with its failure text and the reader its files are read back with.
struct Writer {
    const char* label;
    const char* write;
    const char* failure;
};
const Writer kWriters[] = {{"ImWrite", "ImWriteMex", "Failed while writing image."},
                           {"DicomWrite", "DicomWriteMex", "Fail while writing to file"}};
void PrintTo(const Writer& w, std::ostream* out) { *out << w.label; }

// An M x N uint8 image whose samples depend on seed; at 300 x 300 its encoded file is larger
// than a pipe's buffer (the samples do not compress).
std::vector<uint8_t> Pixels(int seed, unsigned m = 8, unsigned n = 6) {
    std::vector<uint8_t> v(std::size_t(m) * n);
    for (std::size_t i = 0; i < v.size(); ++i) {
        std::uint64_t x = (std::uint64_t(seed) << 32) + i + 0x9E3779B97F4A7C15ull;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        v[i] = uint8_t((x ^ (x >> 31)) >> 56);
    }
    return v;
}

// Whether this process holds CAP_FSETID (keeps set-id bits on what it writes).
bool HoldsFsetid() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("CapEff:", 0) == 0) return (std::strtoull(line.c_str() + 7, nullptr, 16) >> 4) & 1u;
    return false;
}

// A file's or folder's chattr flags, -1 when they cannot be read; SetFlags gives them.
int FlagsOf(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    int flags = -1;
    if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) flags = -1;
    if (fd >= 0) close(fd);
    return flags;
}
bool SetFlags(const std::string& path, int flags) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const bool done = fd >= 0 && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0) close(fd);
    return done;
}

// A small file system of the test's own, mounted on a folder inside the test's folder: a
// tmpfs, or an ext2 or ext4 made on a file there and mounted through a loop device (as
// root, with mkfs and loop devices). Where it cannot be mounted, why says so. Unmounted
// (lazily) when it goes.
class ScratchFileSystem {
public:
    ScratchFileSystem(const ImageTempDir& dir, const std::string& type, unsigned kilobytes)
        : path(dir.File("mnt-" + type)), image(dir.File("image-" + type)) {
        if (mkdir(path.c_str(), 0755) != 0) {
            why = "no folder to mount on";
            return;
        }
        if (geteuid() != 0) {
            why = "not root: no file system of the test's own can be mounted";
            return;
        }
        if (type == "tmpfs") {
            const std::string options = "size=" + std::to_string(kilobytes) + "k";
            mounted = mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) == 0;
            if (!mounted) why = std::string("tmpfs cannot be mounted here (") + std::strerror(errno) + ")";
        } else {
            const std::string command = "truncate -s " + std::to_string(kilobytes) + "K '" + image + "' && mkfs." +
                                        type + " -q -F -m 0 '" + image + "' >/dev/null 2>&1";
            // A loop device can be taken by another mount at the same moment: try again.
            for (int attempt = 0; attempt < 3 && !mounted; ++attempt)
                mounted = std::system(command.c_str()) == 0 &&
                          std::system(("mount -o loop '" + image + "' '" + path + "' >/dev/null 2>&1").c_str()) == 0;
            if (!mounted) why = "no " + type + " on a loop device here (mkfs." + type + ", mount or loop devices missing)";
        }
        if (mounted) chmod(path.c_str(), 0777);
    }
    ~ScratchFileSystem() {
        if (mounted) umount2(path.c_str(), MNT_DETACH);
    }
    ScratchFileSystem(const ScratchFileSystem&) = delete;
    ScratchFileSystem& operator=(const ScratchFileSystem&) = delete;

    bool Ready() const { return mounted; }
    std::string File(const std::string& name) const { return path + "/" + name; }
    long long Free() const {
        sync();
        struct statvfs st;
        return statvfs(path.c_str(), &st) == 0 ? (long long)st.f_bavail * (long long)st.f_frsize : 0;
    }
    // Fills the file system with a file of zeros until about `bytes` are left free (never
    // fewer); false when it cannot.
    bool Leave(long long bytes) {
        const std::string filler = File("filler");
        const int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        const std::vector<char> zeros(65536, 0);
        for (long long left = Free() - bytes; left > 0;) {
            const ssize_t n = write(fd, zeros.data(), std::size_t(std::min<long long>(left, (long long)zeros.size())));
            if (n <= 0) break;
            left -= n;
        }
        fsync(fd);
        for (int round = 0; round < 20 && Free() < bytes; ++round) {
            struct stat st;
            fstat(fd, &st);
            if (ftruncate(fd, std::max<off_t>(0, st.st_size - off_t(bytes - Free()) - 4096)) != 0) break;
            fsync(fd);
        }
        close(fd);
        return Free() >= bytes && Free() < bytes + (256 << 10);
    }

    const std::string path, image;
    std::string why;

private:
    bool mounted = false;
};

// A sparse file of `size` bytes: 4 KiB of 0x5A, then 4 KiB of hole, and so on.
std::vector<unsigned char> WriteSparse(const std::string& path, off_t size) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    std::vector<unsigned char> bytes(std::size_t(size), 0);
    const std::vector<unsigned char> block(4096, 0x5A);
    for (off_t at = 0; fd >= 0 && at < size; at += 8192) {
        EXPECT_EQ(pwrite(fd, block.data(), block.size(), at), ssize_t(block.size()));
        std::fill(bytes.begin() + at, bytes.begin() + at + 4096, 0x5A);
    }
    if (fd >= 0) {
        EXPECT_EQ(ftruncate(fd, size), 0);
        close(fd);
    }
    return bytes;
}

// The process's umask as the kernel reports it.
mode_t UmaskNow() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("Umask:", 0) == 0) return mode_t(std::strtol(line.c_str() + 6, nullptr, 8));
    return mode_t(-1);
}

struct stat LStat(const std::string& path) {
    struct stat st;
    std::memset(&st, 0, sizeof st);
    if (lstat(path.c_str(), &st) != 0) st.st_mode = 0;
    return st;
}

// How many entries a folder holds.
int EntriesIn(const std::string& folder) {
    int n = 0;
    if (DIR* d = opendir(folder.c_str())) {
        while (const dirent* e = readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) ++n;
        closedir(d);
    }
    return n;
}

// The names a folder holds.
std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (const dirent* e = readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

// In a forked child: the process becomes uid and gid 65534 with no other group when it
// runs as root (and stays who it is otherwise); false when that fails.
bool BecomeOrdinaryUser() {
    return geteuid() != 0 ||
           (setgroups(0, nullptr) == 0 && setresgid(65534, 65534, 65534) == 0 && setresuid(65534, 65534, 65534) == 0);
}

// An extended attribute's value, or "<none>".
std::string Attribute(const std::string& path, const char* name) {
    char value[4096];
    const ssize_t n = lgetxattr(path.c_str(), name, value, sizeof value);
    return n < 0 ? std::string("<none>") : std::string(value, std::size_t(n));
}

// A POSIX access control list in the kernel's attribute form (version 2, then entries of
// tag, permissions, id, little-endian), entries in the order the kernel wants: the owner,
// named users, the owning group, named groups, the mask, the others.
struct AclEntry {
    std::uint16_t tag;
    std::uint16_t perm;
    std::uint32_t id;
};
enum : std::uint16_t { kAclUserObj = 1, kAclUser = 2, kAclGroupObj = 4, kAclGroup = 8, kAclMask = 0x10, kAclOther = 0x20 };
std::string AclBytes(const std::vector<AclEntry>& entries) {
    std::string bytes;
    auto put = [&](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) bytes += char((v >> (8 * i)) & 0xFF);
    };
    put(2, 4);
    for (const AclEntry& e : entries) {
        put(e.tag, 2);
        put(e.perm, 2);
        put(e.id, 4);
    }
    return bytes;
}

std::string LinkText(const std::string& path) {
    char text[4096];
    const ssize_t n = readlink(path.c_str(), text, sizeof text);
    return n < 0 ? std::string("<not a link>") : std::string(text, std::size_t(n));
}

// A reader of a FIFO, present from its construction on (opened without waiting), that
// takes what the writers who open it afterwards write, until the last of them closes it,
// or until it has `leaveAfter` bytes, when it closes its end.
class FifoReader {
public:
    explicit FifoReader(const std::string& path, std::size_t leaveAfter = std::size_t(-1)) {
        fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        EXPECT_GE(fd, 0) << path;
        thread = std::thread([this, leaveAfter] { Run(leaveAfter); });
    }
    ~FifoReader() { Finish(); }
    std::vector<unsigned char> Finish() {
        if (thread.joinable()) thread.join();
        if (fd >= 0) close(fd);
        fd = -1;
        return bytes;
    }

private:
    void Run(std::size_t leaveAfter) {
        // POLLHUP comes only once a writer has opened and closed the FIFO.
        pollfd p{fd, POLLIN, 0};
        while (fd >= 0 && poll(&p, 1, 30000) > 0) {
            char buffer[65536];
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) break;
            if (n > 0) bytes.insert(bytes.end(), buffer, buffer + n);
            if (bytes.size() >= leaveAfter) {
                close(fd);
                fd = -1;
            }
        }
    }
    int fd = -1;
    std::vector<unsigned char> bytes;
    std::thread thread;
};

class WrittenPathsTest : public EntryPointTest, public ::testing::WithParamInterface<Writer> {
protected:
    ImageTempDir dir;
    const Writer& w = GetParam();

    // The image of `seed` written to path.
    zoraru::Result Write(const std::string& path, int seed, unsigned m = 8, unsigned n = 6) {
        zoraru::Array image = zoraru::MakeNumeric<uint8_t>(Pixels(seed, m, n), {m, n}), file = Text(path);
        zoraru::Array format = Text("png");
        if (std::string(w.write) == "ImWriteMex") return Call(w.write, 0, {image.get(), file.get(), format.get()});
        return Call(w.write, 0, {image.get(), file.get()});
    }
    // The same call without the fixture's checks of the host's count (in a forked child or
    // on several threads at once), giving its error text.
    static std::string WriteUnchecked(const Writer& w, const std::string& path, int seed, unsigned m, unsigned n) {
        return WriteArray(w, path, zoraru::MakeNumeric<uint8_t>(Pixels(seed, m, n), {m, n}));
    }
    static std::string WriteArray(const Writer& w, const std::string& path, const zoraru::Array& image) {
        zoraru::Array file = Text(path), format = Text("png");
        if (std::string(w.write) == "ImWriteMex") return zoraru::Call(w.write, 0, {image.get(), file.get(), format.get()}).error;
        return zoraru::Call(w.write, 0, {image.get(), file.get()}).error;
    }
    // The pixels of the file at path, read back through the writer's reader.
    std::vector<uint8_t> ReadBack(const std::string& path) {
        zoraru::Array file = Text(path), what = Text("Image");
        zoraru::Result r = std::string(w.write) == "ImWriteMex" ? Call("ImReadMex", 2, {what.get(), file.get()})
                                                                 : Call("DicomReadMex", 1, {file.get()});
        if (!r.ok()) return {};
        return zoraru::Real<uint8_t>(r.outputs[0].get());
    }
    // The last bytes of the file the image of `seed` makes: PNG's end chunk; the pixel data
    // a DICOM file ends with (rows one after another).
    std::vector<unsigned char> Tail(int seed, unsigned m = 8, unsigned n = 6) {
        if (std::string(w.write) == "ImWriteMex") return {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
        const std::vector<uint8_t> v = Pixels(seed, m, n);
        std::vector<unsigned char> rows;
        for (unsigned r = 0; r < m; ++r)
            for (unsigned c = 0; c < n; ++c) rows.push_back(v[std::size_t(c) * m + r]);
        return rows;
    }
    static bool EndsWith(const std::vector<unsigned char>& bytes, const std::vector<unsigned char>& tail) {
        return bytes.size() >= tail.size() && std::equal(tail.begin(), tail.end(), bytes.end() - long(tail.size()));
    }
    std::string Refused() const { return Msg(w.failure); }
};

// A link stays a link, with the same text, and the file it leads to holds the new image;
// a dangling link's target is created, with the mode the umask gives a new file; a loop of
// links is refused. Nothing else appears in the folders.
TEST_P(WrittenPathsTest, LinksAreWrittenThrough) {
    const struct {
        const char* label;
        std::vector<std::pair<std::string, std::string>> links;  // name, text ('@': in the folder)
        const char* write;                                     // the name written
        const char* target;                                    // where the image lands
        bool targetExists;
        int top, sub;  // entries of the folder and of its subfolder afterwards
    } cases[] = {
        {"absolute link", {{"l", "@/t"}}, "l", "t", true, 3, 0},
        {"relative link in another folder", {{"sub/l", "../t"}}, "sub/l", "t", true, 2, 1},
        {"chain of links", {{"l1", "t"}, {"l2", "l1"}}, "l2", "t", true, 4, 0},
        {"link to a link in a subfolder", {{"sub/l1", "../t"}, {"l2", "sub/l1"}}, "l2", "t", true, 3, 1},
        {"dangling link", {{"l", "made"}}, "l", "made", false, 3, 0},
        {"dangling link into a subfolder", {{"l", "sub/made"}}, "l", "sub/made", false, 2, 1},
    };
    const mode_t fresh = 0666 & ~UmaskNow();
    int seed = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.label);
        ImageTempDir here;
        ASSERT_EQ(mkdir(here.File("sub").c_str(), 0755), 0);
        if (k.targetExists) {
            WriteFileBytes(here.File(k.target), std::vector<unsigned char>(5000, 0xAB));
            ASSERT_EQ(chmod(here.File(k.target).c_str(), 0640), 0);
        }
        for (const auto& [name, text] : k.links) {
            const std::string to = text[0] == '@' ? here.path + text.substr(1) : text;
            ASSERT_EQ(symlink(to.c_str(), here.File(name).c_str()), 0) << name;
        }
        ++seed;
        const zoraru::Result r = Write(here.File(k.write), seed);
        ASSERT_TRUE(r.ok()) << r.error;
        for (const auto& [name, text] : k.links)
            EXPECT_EQ(LinkText(here.File(name)), text[0] == '@' ? here.path + text.substr(1) : text) << name;
        const struct stat st = LStat(here.File(k.target));
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, k.targetExists ? mode_t(0640) : fresh);
        EXPECT_EQ(ReadBack(here.File(k.target)), Pixels(seed));
        EXPECT_EQ(here.Count(), k.top);
        EXPECT_EQ(EntriesIn(here.File("sub")), k.sub);
    }
    // A loop of links names no file.
    ASSERT_EQ(symlink("b", dir.File("a").c_str()), 0);
    ASSERT_EQ(symlink("a", dir.File("b").c_str()), 0);
    EXPECT_EQ(Write(dir.File("a"), 1).error, Refused());
    EXPECT_EQ(LinkText(dir.File("a")), "b");
    EXPECT_EQ(LinkText(dir.File("b")), "a");
    EXPECT_EQ(dir.Count(), 2);
}

// An existing file keeps its mode (the set-user bit too, where the process holds
// CAP_FSETID), and its owner and group where the process may set them (as root: any
// owner); a file with a second hard link stays one file with it, whether the new file is shorter (it ends where its format ends) or longer, over
// more than one block of the copy (1 MiB).
TEST_P(WrittenPathsTest, ExistingFilesKeepModeOwnerAndLinks) {
    const bool root = geteuid() == 0;
    const struct {
        mode_t mode;
        bool hardLink;
        unsigned m, n;
    } cases[] = {{0600, false, 8, 6},  {0640, false, 8, 6}, {0751, false, 8, 6},
                 {04750, false, 8, 6}, {0600, true, 8, 6},  {0644, true, 1100, 1000}};
    int seed = 10;
    for (const auto& k : cases) {
        char label[64];
        std::snprintf(label, sizeof label, "mode %04o%s, %u x %u", unsigned(k.mode), k.hardLink ? " with a hard link" : "",
                      k.m, k.n);
        SCOPED_TRACE(label);
        ImageTempDir here;
        const std::string file = here.File("f"), other = here.File("g");
        WriteFileBytes(file, std::vector<unsigned char>(200000, 0xAB));
        if (root) {
            ASSERT_EQ(chown(file.c_str(), 4321, 4322), 0);
        }
        ASSERT_EQ(chmod(file.c_str(), k.mode), 0);  // after the owner, which clears the set-user bit
        if (k.hardLink) {
            ASSERT_EQ(link(file.c_str(), other.c_str()), 0);
        }
        const struct stat before = LStat(file);
        ++seed;
        const zoraru::Result r = Write(file, seed, k.m, k.n);
        ASSERT_TRUE(r.ok()) << r.error;
        const struct stat after = LStat(file);
        // Without CAP_FSETID new contents clear the set-user bit (as the kernel does).
        EXPECT_EQ(after.st_mode & 07777, HoldsFsetid() ? k.mode : k.mode & ~mode_t(S_ISUID));
        if (root) {
            EXPECT_EQ(after.st_uid, 4321u);
            EXPECT_EQ(after.st_gid, 4322u);
        }
        EXPECT_EQ(ReadBack(file), Pixels(seed, k.m, k.n));
        EXPECT_TRUE(EndsWith(FileBytes(file), Tail(seed, k.m, k.n)));
        if (k.m > 8) {
            EXPECT_GT(after.st_size, 1 << 20);
        }
        if (k.hardLink) {
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_nlink, 2u);
            EXPECT_EQ(LStat(other).st_ino, before.st_ino);
            EXPECT_EQ(FileBytes(other), FileBytes(file));
        }
        EXPECT_EQ(here.Count(), k.hardLink ? 2 : 1) << "no temporary left";
    }
    if (!root) std::printf("[  NOTE    ] not root: the owner and group of a file are not changed here\n");
}

// A character device stays the device it was (a node with the null device's numbers takes
// the file; one with the full device's numbers refuses it, and the writer says so); nothing
// is made beside it.
TEST_P(WrittenPathsTest, DevicesAreWrittenIntoNeverReplaced) {
    const struct {
        const char* label;
        dev_t numbers;
        bool accepts;
    } cases[] = {{"null", makedev(1, 3), true}, {"full", makedev(1, 7), false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.label);
        const std::string node = dir.File(k.label);
        if (mknod(node.c_str(), S_IFCHR | 0666, k.numbers) != 0)
            GTEST_SKIP() << "the process may not make a device node here (" << std::strerror(errno) << ")";
        const int probe = open(node.c_str(), O_WRONLY | O_CLOEXEC);
        if (probe < 0) GTEST_SKIP() << "this filesystem does not open device nodes (" << std::strerror(errno) << ")";
        close(probe);
        const int before = dir.Count();
        const zoraru::Result r = Write(node, 3);
        if (k.accepts)
            EXPECT_TRUE(r.ok()) << r.error;
        else
            EXPECT_EQ(r.error, Refused());
        const struct stat st = LStat(node);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
        EXPECT_EQ(st.st_rdev, k.numbers);
        EXPECT_EQ(dir.Count(), before);
    }
}

// A FIFO with a reader gets the whole file, and stays a FIFO. With no reader the write is
// refused at once rather than waiting for one; a reader that leaves part-way makes the
// write fail with the writer's text, and the process lives on (each of these two in a child,
// under an alarm, so that a hang or a SIGPIPE shows as a failure).
TEST_P(WrittenPathsTest, FifosAreWrittenIntoNeverReplaced) {
    const std::string fifo = dir.File("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // 300 x 300 is more than a pipe's buffer holds. The reader that leaves takes at most
    // one buffer's worth of a 600 x 600 image: the rest cannot fit into the pipe.
    const unsigned m = 300, n = 300;
    std::vector<unsigned char> received;
    {
        FifoReader reader(fifo);
        const zoraru::Result r = Write(fifo, 7, m, n);
        ASSERT_TRUE(r.ok()) << r.error;
        received = reader.Finish();
    }
    EXPECT_TRUE(S_ISFIFO(LStat(fifo).st_mode));
    EXPECT_EQ(dir.Count(), 1);
    const std::string copy = dir.File("received");
    WriteFileBytes(copy, received);
    EXPECT_EQ(ReadBack(copy), Pixels(7, m, n));
    EXPECT_TRUE(EndsWith(received, Tail(7, m, n)));

    const Writer writer = w;
    for (const std::size_t leaveAfter : {std::size_t(0), std::size_t(1)}) {
        SCOPED_TRACE(leaveAfter == 0 ? "no reader" : "the reader leaves");
        const int code = ImageRunInChild([&] {
            alarm(60);
            std::unique_ptr<FifoReader> reader;
            if (leaveAfter > 0) reader = std::make_unique<FifoReader>(fifo, leaveAfter);
            const std::string error = WriteUnchecked(writer, fifo, 8, 600, 600);
            if (reader) reader->Finish();
            return error == Msg(writer.failure) ? 0 : 1;
        });
        EXPECT_EQ(code, 0) << "1: another outcome than the writer's failure text; 128 + signal: killed";
        EXPECT_TRUE(S_ISFIFO(LStat(fifo).st_mode));
    }
    EXPECT_EQ(dir.Count(), 2);
}

// A folder and a socket are refused with the writer's text and left as they were.
TEST_P(WrittenPathsTest, FoldersAndSocketsAreRefused) {
    const std::string folder = dir.File("folder"), socketName = dir.File("socket");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    WriteFileBytes(folder + "/inside", {1, 2, 3});
    const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(s, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketName.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketName.c_str());
    ASSERT_EQ(bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    for (const std::string& path : {folder, folder + "/", socketName}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(Write(path, 2).error, Refused());
    }
    close(s);
    EXPECT_TRUE(S_ISDIR(LStat(folder).st_mode));
    EXPECT_EQ(FileBytes(folder + "/inside"), (std::vector<unsigned char>{1, 2, 3}));
    EXPECT_TRUE(S_ISSOCK(LStat(socketName).st_mode));
    EXPECT_EQ(dir.Count(), 2);
    EXPECT_EQ(EntriesIn(folder), 1);
}

// A file the process may not write is refused and kept, as a program opening it for writing
// would be refused, though its folder would take a new file beside it (the write runs in a
// child, as an ordinary user when the test runs as root).
TEST_P(WrittenPathsTest, AFileTheProcessMayNotWriteIsKept) {
    const std::string folder = dir.File("open"), file = folder + "/f";
    ASSERT_EQ(chmod(dir.path.c_str(), 0711), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    WriteFileBytes(file, {1, 2, 3});
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    const Writer writer = w;
    const int code = ImageRunInChild([&] {
        if (!BecomeOrdinaryUser()) return 2;
        return WriteUnchecked(writer, file, 4, 8, 6) == Msg(writer.failure) ? 0 : 1;
    });
    EXPECT_EQ(code, 0) << "1: another outcome than the writer's failure text; 2: no ordinary user";
    EXPECT_EQ(FileBytes(file), (std::vector<unsigned char>{1, 2, 3}));
    EXPECT_EQ(LStat(file).st_mode & 07777, mode_t(0444));
    EXPECT_EQ(EntriesIn(folder), 1);
}

// A write the kernel stops part-way (the file-size limit, in a child, with SIGXFSZ left to
// its default action and ignored) is the writer's refusal: the process lives on, an
// existing file keeps its bytes (with or without a second hard link, and in a folder the
// process may not write, where the file is written in place), a new name stays free, and
// no temporary is left. The limits fall at the file's first byte, its second, at 256 KiB,
// its middle and its last. The DICOM image is the size of a multi-frame study (20 frames of 512 x 512
// uint16, 10 MiB): GDCM's encoder asserted on the stream once a write had failed.
TEST_P(WrittenPathsTest, AWriteStoppedPartWayLosesNothing) {
    const bool dicom = std::string(w.write) == "DicomWriteMex";
    std::vector<uint16_t> words;
    if (dicom) {
        words.resize(std::size_t(512) * 512 * 20);
        for (std::size_t i = 0; i < words.size(); ++i) words[i] = uint16_t(i * 2654435761u >> 7);
    }
    const zoraru::Array image = dicom ? zoraru::MakeNumeric<uint16_t>(words, {512, 512, 1, 20})
                                      : zoraru::MakeNumeric<uint8_t>(Pixels(9, 300, 300), {300, 300});
    const std::string sized = dir.File("sized");
    ASSERT_EQ(WriteArray(w, sized, image), "");
    const off_t size = LStat(sized).st_size;
    ASSERT_GT(size, 1000);
    ASSERT_EQ(unlink(sized.c_str()), 0);
    ASSERT_EQ(chmod(dir.path.c_str(), 0711), 0);
    // The limit that falls on the file's last bytes: a DICOM file's generated UIDs make its
    // length vary by a few bytes from one write to the next, so its limit falls among the
    // pixel data's last 64 bytes rather than on the last byte of this one write.
    const off_t last = dicom ? size - 64 : size - 1;

    const std::vector<unsigned char> old(1000, 0x5A);
    const struct {
        const char* label;
        bool exists, hardLink, closedFolder;
    } cases[] = {{"over a file", true, false, false},
                 {"over a file with a second link", true, true, false},
                 {"a new name", false, false, false},
                 {"over a file in a folder the process may not write", true, false, true}};
    const Writer writer = w;
    for (const auto& k : cases)
        for (const off_t limit : {off_t(0), off_t(1), off_t(256 << 10), size / 2, last})
            for (const bool ignored : {false, true}) {
                if (limit >= size) continue;
                char label[160];
                std::snprintf(label, sizeof label, "%s, limit %lld, SIGXFSZ %s", k.label, (long long)limit,
                              ignored ? "ignored" : "at its default");
                SCOPED_TRACE(label);
                const std::string folder = dir.File("f" + std::to_string(&k - cases) + "_" + std::to_string(limit) +
                                                    (ignored ? "i" : "d"));
                ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
                ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
                const std::string file = folder + "/f";
                if (k.exists) {
                    WriteFileBytes(file, old);
                    ASSERT_EQ(chmod(file.c_str(), 0666), 0);
                }
                if (k.hardLink) {
                    ASSERT_EQ(link(file.c_str(), (folder + "/g").c_str()), 0);
                }
                if (k.closedFolder) {
                    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
                }
                const int before = EntriesIn(folder);
                const int code = ImageRunInChild([&] {
                    if (k.closedFolder && !BecomeOrdinaryUser()) return 2;
                    if (ignored) std::signal(SIGXFSZ, SIG_IGN);
                    const rlimit fileSize = {rlim_t(limit), rlim_t(limit)};
                    setrlimit(RLIMIT_FSIZE, &fileSize);
                    const std::string error = WriteArray(writer, file, image);
                    if (error == Msg(writer.failure)) return 0;
                    std::fprintf(stderr, "%s\n", error.c_str());
                    return 1;
                });
                EXPECT_EQ(code, 0) << "1: another outcome than the writer's failure text; 2: no ordinary user; "
                                      "128 + signal: killed";
                EXPECT_EQ(EntriesIn(folder), before) << "no temporary left";
                if (k.exists) {
                    EXPECT_EQ(FileBytes(file), old);
                } else {
                    EXPECT_FALSE(FileExists(file));
                }
                if (k.hardLink) {
                    EXPECT_EQ(FileBytes(folder + "/g"), old);
                }
                chmod(folder.c_str(), 0777);
            }
}

// A file's extended attributes and access control list come through a rewrite unchanged,
// and so does its mode (whose group bits are the list's mask): a 0640 file that user 4321
// may also write, its group only read (ls shows 0660), keeps the list and its attribute,
// and its group gains nothing. A file without a list, in a folder whose default list
// would give a new file one, stays without (its group and group 4444 gain nothing). An
// ordinary user writing a file of root's that the list lets it write keeps the file
// root's, with its list and attribute. Skipped where the filesystem takes no lists.
TEST_P(WrittenPathsTest, AttributesAndAccessListsAreKept) {
    const std::string file = dir.File("f"), plain = dir.File("plain");
    WriteFileBytes(file, std::vector<unsigned char>(3000, 1));
    WriteFileBytes(plain, std::vector<unsigned char>(3000, 2));
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    ASSERT_EQ(chmod(plain.c_str(), 0600), 0);
    const std::string acl = AclBytes({{kAclUserObj, 6, 0xFFFFFFFF},
                                      {kAclUser, 6, 4321},
                                      {kAclGroupObj, 4, 0xFFFFFFFF},
                                      {kAclMask, 6, 0xFFFFFFFF},
                                      {kAclOther, 0, 0xFFFFFFFF}});
    const std::string inherited = AclBytes({{kAclUserObj, 7, 0xFFFFFFFF},
                                            {kAclGroupObj, 7, 0xFFFFFFFF},
                                            {kAclGroup, 7, 4444},
                                            {kAclMask, 7, 0xFFFFFFFF},
                                            {kAclOther, 5, 0xFFFFFFFF}});
    if (setxattr(file.c_str(), "user.comment", "kept", 4, 0) != 0 ||
        setxattr(file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0 ||
        setxattr(dir.path.c_str(), "system.posix_acl_default", inherited.data(), inherited.size(), 0) != 0) {
        std::printf("[  SKIPPED ] this filesystem takes no attributes or access lists (%s)\n", std::strerror(errno));
        GTEST_SKIP();
    }
    ASSERT_EQ(LStat(file).st_mode & 07777, mode_t(0660));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first write" : "second write");
        ASSERT_TRUE(Write(file, 20 + round).ok());
        ASSERT_TRUE(Write(plain, 30 + round).ok());
        EXPECT_EQ(ReadBack(file), Pixels(20 + round));
        EXPECT_EQ(Attribute(file, "system.posix_acl_access"), acl);
        EXPECT_EQ(Attribute(file, "user.comment"), "kept");
        EXPECT_EQ(LStat(file).st_mode & 07777, mode_t(0660));
        EXPECT_EQ(ReadBack(plain), Pixels(30 + round));
        EXPECT_EQ(Attribute(plain, "system.posix_acl_access"), "<none>");
        EXPECT_EQ(LStat(plain).st_mode & 07777, mode_t(0600));
    }
    EXPECT_EQ(dir.Count(), 2);

    if (geteuid() != 0) {
        std::printf("[  NOTE    ] not root: no file of another owner is written here\n");
        return;
    }
    const std::string open = dir.File("open"), theirs = open + "/theirs";
    ASSERT_EQ(chmod(dir.path.c_str(), 0711), 0);
    ASSERT_EQ(mkdir(open.c_str(), 0777), 0);
    ASSERT_EQ(chmod(open.c_str(), 0777), 0);
    WriteFileBytes(theirs, std::vector<unsigned char>(3000, 3));
    ASSERT_EQ(chmod(theirs.c_str(), 0640), 0);
    const std::string theirAcl = AclBytes({{kAclUserObj, 6, 0xFFFFFFFF},
                                           {kAclUser, 6, 65534},
                                           {kAclGroupObj, 4, 0xFFFFFFFF},
                                           {kAclMask, 6, 0xFFFFFFFF},
                                           {kAclOther, 0, 0xFFFFFFFF}});
    ASSERT_EQ(setxattr(theirs.c_str(), "user.comment", "theirs", 6, 0), 0);
    ASSERT_EQ(setxattr(theirs.c_str(), "system.posix_acl_access", theirAcl.data(), theirAcl.size(), 0), 0);
    const Writer writer = w;
    const int code = ImageRunInChild([&] {
        if (!BecomeOrdinaryUser()) return 2;
        return WriteUnchecked(writer, theirs, 40, 8, 6).empty() ? 0 : 1;
    });
    EXPECT_EQ(code, 0) << "1: the write failed; 2: no ordinary user";
    const struct stat st = LStat(theirs);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_gid, 0u);
    EXPECT_EQ(st.st_mode & 07777, mode_t(0660));
    EXPECT_EQ(Attribute(theirs, "system.posix_acl_access"), theirAcl);
    EXPECT_EQ(Attribute(theirs, "user.comment"), "theirs");
    EXPECT_EQ(ReadBack(theirs), Pixels(40));
    EXPECT_EQ(EntriesIn(open), 1);
}

// What an ordinary user may write through opening the file, it may write here too: a file
// of another owner (0666, 1234:5678, in a folder anyone may write) keeps its owner, group
// and mode, as root only; a 0666 file in a 0555 folder is written (in place: no temporary
// can be made beside it), while a new name there is refused.
TEST_P(WrittenPathsTest, WhatAnOrdinaryUserMayOpenItMayWrite) {
    ASSERT_EQ(chmod(dir.path.c_str(), 0711), 0);
    const std::string open = dir.File("open"), closed = dir.File("closed");
    ASSERT_EQ(mkdir(open.c_str(), 0777), 0);
    ASSERT_EQ(chmod(open.c_str(), 0777), 0);
    ASSERT_EQ(mkdir(closed.c_str(), 0777), 0);
    const std::string theirs = open + "/theirs", inClosed = closed + "/f";
    WriteFileBytes(theirs, std::vector<unsigned char>(3000, 1));
    WriteFileBytes(inClosed, std::vector<unsigned char>(3000, 2));
    ASSERT_EQ(chmod(theirs.c_str(), 0666), 0);
    ASSERT_EQ(chmod(inClosed.c_str(), 0666), 0);
    ASSERT_EQ(chmod(closed.c_str(), 0555), 0);
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(theirs.c_str(), 1234, 5678), 0);
        ASSERT_EQ(chmod(theirs.c_str(), 0666), 0);
    }
    const Writer writer = w;
    const int code = ImageRunInChild([&] {
        if (!BecomeOrdinaryUser()) return 2;
        if (root && !WriteUnchecked(writer, theirs, 50, 8, 6).empty()) return 3;
        if (!WriteUnchecked(writer, inClosed, 51, 300, 300).empty()) return 4;
        if (WriteUnchecked(writer, closed + "/new", 52, 8, 6) != Msg(writer.failure)) return 5;
        return 0;
    });
    EXPECT_EQ(code, 0) << "2: no ordinary user; 3: the file of another owner refused; 4: the file in the closed "
                          "folder refused; 5: a new name in the closed folder not refused";
    if (root) {
        const struct stat st = LStat(theirs);
        EXPECT_EQ(st.st_uid, 1234u);
        EXPECT_EQ(st.st_gid, 5678u);
        EXPECT_EQ(st.st_mode & 07777, mode_t(0666));
        EXPECT_EQ(ReadBack(theirs), Pixels(50));
        EXPECT_EQ(EntriesIn(open), 1);
    } else {
        std::printf("[  NOTE    ] not root: no file of another owner is written here\n");
    }
    EXPECT_EQ(LStat(inClosed).st_mode & 07777, mode_t(0666));
    EXPECT_EQ(ReadBack(inClosed), Pixels(51, 300, 300));
    EXPECT_TRUE(EndsWith(FileBytes(inClosed), Tail(51, 300, 300)));
    EXPECT_EQ(NamesIn(closed), std::vector<std::string>{"f"});
    chmod(closed.c_str(), 0755);
}

// A path of 4,095 bytes (the longest the kernel takes), in folders nested in the test's own,
// to an existing file and to a new name: written, and nothing else left in the folder. The
// name is 1 byte long (the temporary's name is longer, and a path to it would be too long)
// or 255 (the longest a name may be: the temporary's name is shortened).
TEST_P(WrittenPathsTest, TheLongestPathsAreWritten) {
    int seed = 60;
    for (const std::size_t length : {std::size_t(1), std::size_t(255)}) {
        SCOPED_TRACE(length);
        ImageTempDir here;
        std::string folder = here.path;
        while (folder.size() + 1 + 200 + 1 + length < 4095) {
            folder += "/" + std::string(200, 'd');
            ASSERT_EQ(mkdir(folder.c_str(), 0755), 0) << std::strerror(errno);
        }
        const std::size_t last = 4095 - folder.size() - 2 - length;
        ASSERT_GE(last, 1u);
        folder += "/" + std::string(last, 'e');
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0) << std::strerror(errno);
        const std::string existing = folder + "/" + std::string(length, 'n');
        std::string fresh = existing;
        fresh.back() = 'm';
        ASSERT_EQ(existing.size(), 4095u);
        WriteFileBytes(existing, std::vector<unsigned char>(3000, 1));
        ASSERT_EQ(chmod(existing.c_str(), 0640), 0);
        const zoraru::Result over = Write(existing, ++seed), made = Write(fresh, ++seed);
        EXPECT_TRUE(over.ok()) << over.error;
        EXPECT_TRUE(made.ok()) << made.error;
        EXPECT_EQ(ReadBack(existing), Pixels(seed - 1));
        EXPECT_EQ(ReadBack(fresh), Pixels(seed));
        EXPECT_EQ(LStat(existing).st_mode & 07777, mode_t(0640));
        EXPECT_EQ(EntriesIn(folder), 2);
    }
}

// A writer killed while it encodes (SIGKILL, in a child) leaves at most a temporary named
// after its file: ".NAME.krt-" and six letters, the name shortened so that the whole fits
// into 255 bytes; the file itself is the old one or a new one whole.
TEST_P(WrittenPathsTest, AKilledWritersLeftoverNamesItsFile) {
    for (const std::string& name : {std::string("picture.png"), std::string(255, 'p')}) {
        SCOPED_TRACE(name.size());
        ImageTempDir here;
        const std::string file = here.File(name);
        WriteFileBytes(file, {1, 2, 3});
        const Writer writer = w;
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            for (int seed = 70;; ++seed) WriteUnchecked(writer, file, seed, 1000, 1000);
        }
        ASSERT_GT(pid, 0);
        std::string leftover;
        for (int tries = 0; tries < 20000 && leftover.empty(); ++tries) {
            for (const std::string& n : NamesIn(here.path))
                if (n != name) leftover = n;
            if (leftover.empty()) usleep(500);
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        ASSERT_FALSE(leftover.empty()) << "no temporary seen";
        const std::string prefix = "." + name.substr(0, std::min<std::size_t>(name.size(), 255 - 12)) + ".krt-";
        for (const std::string& n : NamesIn(here.path)) {
            if (n == name) continue;
            EXPECT_EQ(n.size(), std::min<std::size_t>(name.size() + 12, 255)) << n;
            EXPECT_EQ(n.substr(0, prefix.size()), prefix) << n;
        }
        const std::vector<unsigned char> bytes = FileBytes(file);
        if (bytes != std::vector<unsigned char>{1, 2, 3}) {
            EXPECT_EQ(ReadBack(file).size(), 1000000u) << "a new file, whole";
        }
    }
}

// Writers of one new name on eight threads at once, again and again: every call succeeds
// (the last one to finish wins, as over an existing file) and the file is one image whole,
// with the mode a new file gets; no temporary is left.
TEST_P(WrittenPathsTest, WritersOfOneNewNameLeaveOneFileWhole) {
    const int threads = 8, rounds = 10;
    const mode_t fresh = 0666 & ~UmaskNow();
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        const std::string file = dir.File("new");
        std::vector<std::string> errors(threads);
        std::vector<std::thread> running;
        for (int t = 0; t < threads; ++t)
            running.emplace_back([&, t] { errors[std::size_t(t)] = WriteUnchecked(w, file, 100 * round + t, 40, 30); });
        for (std::thread& t : running) t.join();
        for (int t = 0; t < threads; ++t) EXPECT_EQ(errors[std::size_t(t)], "") << t;
        const std::vector<uint8_t> got = ReadBack(file);
        bool one = false;
        for (int t = 0; t < threads; ++t) one = one || got == Pixels(100 * round + t, 40, 30);
        EXPECT_TRUE(one) << "the file is one writer's image";
        EXPECT_EQ(LStat(file).st_mode & 07777, fresh);
        EXPECT_EQ(dir.Count(), 1) << "no temporary left";
        ASSERT_EQ(unlink(file.c_str()), 0);
    }
}

// Writers of one file of two hard links on eight threads at once, each image of another
// length, written in place: they take turns, and the file is one image whole under both
// names (no bytes of a longer one after a shorter one's end).
TEST_P(WrittenPathsTest, WritersInPlaceLeaveOneFileWhole) {
    const int threads = 8;
    const std::string file = dir.File("f"), other = dir.File("g");
    WriteFileBytes(file, std::vector<unsigned char>(100, 1));
    ASSERT_EQ(link(file.c_str(), other.c_str()), 0);
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::string> errors(threads);
        std::vector<std::thread> running;
        for (int t = 0; t < threads; ++t)
            running.emplace_back([&, t] {
                errors[std::size_t(t)] = WriteUnchecked(w, file, 100 * round + t, 100 + 40 * unsigned(t), 90);
            });
        for (std::thread& t : running) t.join();
        for (int t = 0; t < threads; ++t) EXPECT_EQ(errors[std::size_t(t)], "") << t;
        const std::vector<uint8_t> got = ReadBack(file);
        const std::vector<unsigned char> bytes = FileBytes(file);
        int whole = -1;
        for (int t = 0; t < threads; ++t)
            if (got == Pixels(100 * round + t, 100 + 40 * unsigned(t), 90) &&
                EndsWith(bytes, Tail(100 * round + t, 100 + 40 * unsigned(t), 90)))
                whole = t;
        EXPECT_GE(whole, 0) << "the file is one writer's image, whole";
        EXPECT_EQ(FileBytes(other), bytes);
        EXPECT_EQ(LStat(file).st_ino, LStat(other).st_ino);
        EXPECT_EQ(dir.Count(), 2) << "no temporary left";
    }
}

// Writers on eight threads at once leave the process's umask as it was, and every new file
// with the mode that umask gives (and every existing one with its own). The umask is set to
// 027 for the test (and put back) so that it shows against the usual 022.
TEST_P(WrittenPathsTest, ThreadsLeaveTheUmaskAlone) {
    const mode_t saved = umask(027);
    ASSERT_EQ(UmaskNow(), mode_t(027));
    const int threads = 8, each = 6;
    for (int t = 0; t < threads; ++t) {
        WriteFileBytes(dir.File("old" + std::to_string(t)), {1});
        ASSERT_EQ(chmod(dir.File("old" + std::to_string(t)).c_str(), 0600), 0);
    }
    std::vector<int> good(threads, 0);
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t)
        running.emplace_back([&, t] {
            for (int i = 0; i < each; ++i) {
                const std::string name = i % 2 ? "old" + std::to_string(t) : "new" + std::to_string(t) + "_" + std::to_string(i);
                good[std::size_t(t)] += WriteUnchecked(w, dir.File(name), t * each + i, 8, 6).empty() ? 1 : 0;
            }
        });
    for (std::thread& t : running) t.join();
    EXPECT_EQ(UmaskNow(), mode_t(027));
    umask(saved);
    for (int t = 0; t < threads; ++t) {
        EXPECT_EQ(good[std::size_t(t)], each) << "thread " << t;
        EXPECT_EQ(LStat(dir.File("old" + std::to_string(t))).st_mode & 07777, mode_t(0600)) << t;
        for (int i = 0; i < each; i += 2)
            EXPECT_EQ(LStat(dir.File("new" + std::to_string(t) + "_" + std::to_string(i))).st_mode & 07777, mode_t(0640))
                << t << " " << i;
    }
    EXPECT_EQ(dir.Count(), threads + threads * (each / 2)) << "no temporary left";
}

// A file with holes rewritten in place on a nearly full file system (tmpfs and ext4, where
// the test may mount them): a file of two hard links, whose new bytes are made beside it
// first, with room for them but not for the holes they fall on; and a 0666 file in a 0555
// folder written by an ordinary user from memory, with less room than the holes. Each is
// refused before a byte changes: the old bytes whole under both names, nothing left
// beside. With room for all, the same write succeeds.
TEST_P(WrittenPathsTest, HolesRewrittenOnANearlyFullDiskKeepTheOldBytes) {
    const unsigned m = 300, n = 300;  // about 90 kB in either format, on holes of 45 kB
    const std::string probe = dir.File("probe");
    ASSERT_TRUE(Write(probe, 1, m, n).ok());
    const long long length = LStat(probe).st_size;
    ASSERT_EQ(unlink(probe.c_str()), 0);
    ASSERT_EQ(chmod(dir.path.c_str(), 0711), 0);
    const Writer writer = w;
    int seed = 200;
    for (const std::string type : {"tmpfs", "ext4"}) {
        SCOPED_TRACE(type);
        ScratchFileSystem fs(dir, type, 8192);
        if (!fs.Ready()) {
            std::printf("[  SKIPPED ] %s\n", fs.why.c_str());
            continue;
        }
        const struct {
            const char* label;
            bool closedFolder;
            long long room;  // free bytes left for the write
            bool fits;
        } cases[] = {{"two hard links", false, length + 16384, false},
                     {"a 0666 file in a 0555 folder", true, 16384, false},
                     {"two hard links, room for all", false, 2 * length + (256 << 10), true},
                     {"a 0666 file in a 0555 folder, room for all", true, length + (256 << 10), true}};
        for (const auto& k : cases) {
            SCOPED_TRACE(k.label);
            const std::string folder = fs.File("d" + std::to_string(seed)), file = folder + "/f", other = folder + "/g";
            ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
            ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
            const std::vector<unsigned char> old = WriteSparse(file, 256 << 10);
            ASSERT_EQ(chmod(file.c_str(), 0666), 0);
            if (!k.closedFolder) {
                ASSERT_EQ(link(file.c_str(), other.c_str()), 0);
            }
            if (k.closedFolder) {
                ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
            }
            ASSERT_TRUE(fs.Leave(k.room)) << "free " << fs.Free();
            const std::vector<std::string> names = NamesIn(folder);
            ++seed;
            const int code = ImageRunInChild([&] {
                if (k.closedFolder && !BecomeOrdinaryUser()) return 2;
                const std::string error = WriteUnchecked(writer, file, seed, m, n);
                if (error.empty()) return 0;
                if (error == Msg(writer.failure)) return 1;
                std::fprintf(stderr, "%s\n", error.c_str());
                return 3;
            });
            if (k.fits) {
                EXPECT_EQ(code, 0) << "1: refused; 2: no ordinary user; 3: another text";
                EXPECT_EQ(ReadBack(file), Pixels(seed, m, n));
            } else {
                EXPECT_EQ(code, 1) << "0: written; 2: no ordinary user; 3: another text";
                EXPECT_EQ(FileBytes(file), old) << "the old bytes whole";
            }
            if (!k.closedFolder) {
                EXPECT_EQ(FileBytes(other), FileBytes(file));
            }
            EXPECT_EQ(NamesIn(folder), names) << "nothing left beside";
            ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
            ASSERT_EQ(unlink(fs.File("filler").c_str()), 0);
        }
    }
}

// Where the file system reserves no blocks (ext2 has no fallocate), a file written in
// place takes only what needs no new block: a new file longer than the old one, or one
// falling on the old one's holes, is refused with the old bytes whole though the disk has
// room; one within the old file's blocks is written. Both in-place roads: a file of two
// hard links, and a file in a folder the writer may not write.
TEST_P(WrittenPathsTest, WhereNoBlockCanBeReservedOnlyTheOldBlocksAreWritten) {
    ScratchFileSystem fs(dir, "ext2", 16384);
    if (!fs.Ready()) GTEST_SKIP() << fs.why;
    ASSERT_EQ(chmod(dir.path.c_str(), 0711), 0);
    const unsigned m = 300, n = 300;  // about 90 kB
    const Writer writer = w;
    const struct {
        const char* label;
        off_t size;
        bool sparse, fits;
    } olds[] = {{"16 KiB, shorter than the new file", 16 << 10, false, false},
                {"256 KiB with holes", 256 << 10, true, false},
                {"256 KiB without holes", 256 << 10, false, true}};
    int seed = 300;
    for (const bool closedFolder : {false, true})
        for (const auto& k : olds) {
            SCOPED_TRACE(std::string(k.label) + (closedFolder ? ", closed folder" : ", two hard links"));
            const std::string folder = fs.File("d" + std::to_string(seed)), file = folder + "/f";
            ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
            ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
            const std::vector<unsigned char> old =
                k.sparse ? WriteSparse(file, k.size) : std::vector<unsigned char>(std::size_t(k.size), 0x5A);
            if (!k.sparse) WriteFileBytes(file, old);
            ASSERT_EQ(chmod(file.c_str(), 0666), 0);
            if (closedFolder) {
                ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
            } else {
                ASSERT_EQ(link(file.c_str(), (folder + "/g").c_str()), 0);
            }
            ++seed;
            const int code = ImageRunInChild([&] {
                if (closedFolder && !BecomeOrdinaryUser()) return 2;
                const std::string error = WriteUnchecked(writer, file, seed, m, n);
                return error.empty() ? 0 : error == Msg(writer.failure) ? 1 : 3;
            });
            if (k.fits) {
                EXPECT_EQ(code, 0) << "1: refused; 2: no ordinary user; 3: another text";
                EXPECT_EQ(ReadBack(file), Pixels(seed, m, n));
                EXPECT_TRUE(EndsWith(FileBytes(file), Tail(seed, m, n)));
            } else {
                EXPECT_EQ(code, 1) << "0: written; 2: no ordinary user; 3: another text";
                EXPECT_EQ(FileBytes(file), old) << "the old bytes whole";
            }
            EXPECT_EQ(EntriesIn(folder), closedFolder ? 1 : 2);
            chmod(folder.c_str(), 0777);
        }
}

// The name swapped, while the writer writes, for a hard link of another file (a private
// 0600 file in a folder of its own): that file keeps its bytes and its one other name. A
// name that led to a file of one link is replaced (the new image at the name); a name that
// led to a file of two links has that file written in place, under its other name.
TEST_P(WrittenPathsTest, ANameSwappedDuringTheWriteLeavesTheOtherFileAlone) {
    const std::string secretFolder = dir.File("private"), secret = secretFolder + "/secret";
    ASSERT_EQ(mkdir(secretFolder.c_str(), 0700), 0);
    const std::vector<unsigned char> secretBytes(6000, 0x42);
    WriteFileBytes(secret, secretBytes);
    ASSERT_EQ(chmod(secret.c_str(), 0600), 0);
    const std::string folder = dir.File("d"), name = folder + "/f", second = folder + "/g";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const unsigned m = 600, n = 600;
    for (const bool twoLinks : {false, true}) {
        SCOPED_TRACE(twoLinks ? "a file of two links" : "a file of one link");
        int swapped = 0;
        for (int round = 0; round < 10; ++round) {
            SCOPED_TRACE(round);
            unlink(name.c_str());
            unlink(second.c_str());
            WriteFileBytes(name, std::vector<unsigned char>(100, 1));
            if (twoLinks) {
                ASSERT_EQ(link(name.c_str(), second.c_str()), 0);
            }
            const int seed = 400 + round + (twoLinks ? 50 : 0);
            std::string error = "not run";
            std::atomic<bool> done{false};
            std::thread writing([&] {
                error = WriteUnchecked(w, name, seed, m, n);
                done = true;
            });
            // The swap once the writer has begun: its temporary is there.
            bool swap = false;
            while (!done && !swap) {
                for (const std::string& entry : NamesIn(folder))
                    if (entry.find(".krt-") != std::string::npos) swap = true;
            }
            if (swap) {
                ASSERT_EQ(link(secret.c_str(), (folder + "/t").c_str()), 0);
                ASSERT_EQ(rename((folder + "/t").c_str(), name.c_str()), 0);
            }
            writing.join();
            EXPECT_EQ(error, "");
            EXPECT_EQ(FileBytes(secret), secretBytes) << "the other file untouched";
            if (twoLinks) {
                EXPECT_EQ(ReadBack(second), Pixels(seed, m, n)) << "the file the name led to, written in place";
                EXPECT_EQ(LStat(secret).st_nlink, swap ? 2u : 1u);
                swapped += swap ? 1 : 0;
            } else if (swap && LStat(name).st_ino == LStat(secret).st_ino) {
                // The swap came after the writer's rename (the temporary was seen just
                // before it went): nothing to replace.
                EXPECT_EQ(LStat(secret).st_nlink, 2u);
            } else {
                EXPECT_EQ(ReadBack(name), Pixels(seed, m, n)) << "the name replaced";
                EXPECT_EQ(LStat(secret).st_nlink, 1u);
                swapped += swap ? 1 : 0;
            }
            EXPECT_EQ(LStat(secret).st_mode & 07777, mode_t(0600));
            for (const std::string& entry : NamesIn(folder)) EXPECT_EQ(entry.find(".krt-"), std::string::npos) << entry;
        }
        EXPECT_GT(swapped, 0) << "no write was caught on the way";
    }
}

// A folder that takes no rename over a file that may be written: an append-only folder
// (chattr +a) and a file bind-mounted over the name (the rename fails with EBUSY). The file
// is written in place, as a program opening it would write it, and nothing is left beside
// it; a new name in the append-only folder is refused with nothing made. As root only.
TEST_P(WrittenPathsTest, AFolderThatTakesNoRenameHasItsFileWrittenInPlace) {
    if (geteuid() != 0) GTEST_SKIP() << "not root: no folder can be made append-only, nothing mounted";
    const std::string folder = dir.File("append"), file = folder + "/file.png";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    WriteFileBytes(file, std::vector<unsigned char>(3000, 7));
    const int flags = FlagsOf(folder);
    if (flags < 0 || !SetFlags(folder, flags | FS_APPEND_FL)) {
        std::printf("[  SKIPPED ] this file system makes no folder append-only (%s)\n", std::strerror(errno));
    } else {
        struct Clear {
            std::string folder;
            int flags;
            ~Clear() { SetFlags(folder, flags); }
        } clear{folder, flags};
        const zoraru::Result r = Write(file, 500);
        EXPECT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(ReadBack(file), Pixels(500));
        EXPECT_EQ(Write(folder + "/new.png", 501).error, Refused());
        EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"file.png"});
    }

    const std::string mounts = dir.File("mounts"), source = mounts + "/source", over = mounts + "/name.png";
    ASSERT_EQ(mkdir(mounts.c_str(), 0755), 0);
    WriteFileBytes(source, std::vector<unsigned char>(3000, 8));
    WriteFileBytes(over, std::vector<unsigned char>(10, 9));
    if (mount(source.c_str(), over.c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "no bind mount here (" << std::strerror(errno) << ")";
    const zoraru::Result r = Write(over, 502);
    EXPECT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(ReadBack(over), Pixels(502));
    EXPECT_EQ(umount2(over.c_str(), MNT_DETACH), 0);
    EXPECT_EQ(ReadBack(source), Pixels(502)) << "the mounted file written";
    EXPECT_EQ(FileBytes(over), std::vector<unsigned char>(10, 9)) << "the file under the mount untouched";
    EXPECT_EQ(EntriesIn(mounts), 2) << "nothing left beside";
}

// The file flags the owner set (chattr +A +d +S) come through a rewrite; a flag the folder
// gives new files (+A here) does not reach a rewritten file that lacked it. Immutable and
// append-only files are refused (as root, who may set those), their bytes whole.
TEST_P(WrittenPathsTest, TheOwnersFileFlagsAreKept) {
    const std::string file = dir.File("f"), inheriting = dir.File("noatime"), plain = inheriting + "/plain";
    WriteFileBytes(file, std::vector<unsigned char>(3000, 1));
    ASSERT_EQ(mkdir(inheriting.c_str(), 0755), 0);
    WriteFileBytes(plain, std::vector<unsigned char>(3000, 2));
    const int kept = FS_NOATIME_FL | FS_NODUMP_FL | FS_SYNC_FL, before = FlagsOf(file);
    if (before < 0 || !SetFlags(file, before | kept) || FlagsOf(inheriting) < 0 ||
        !SetFlags(inheriting, FlagsOf(inheriting) | FS_NOATIME_FL))
        GTEST_SKIP() << "this file system keeps no A, d and S flags (" << std::strerror(errno) << ")";
    ASSERT_EQ(FlagsOf(plain) & FS_NOATIME_FL, 0);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const zoraru::Result r = Write(file, 600 + round), q = Write(plain, 610 + round);
        ASSERT_TRUE(r.ok()) << r.error;
        ASSERT_TRUE(q.ok()) << q.error;
        EXPECT_EQ(ReadBack(file), Pixels(600 + round));
        EXPECT_EQ(FlagsOf(file) & (kept | FS_IMMUTABLE_FL | FS_APPEND_FL), kept);
        EXPECT_EQ(ReadBack(plain), Pixels(610 + round));
        EXPECT_EQ(FlagsOf(plain) & FS_NOATIME_FL, 0);
    }
    EXPECT_EQ(dir.Count(), 2);
    EXPECT_EQ(EntriesIn(inheriting), 1);

    if (geteuid() != 0) {
        std::printf("[  NOTE    ] not root: no file is made immutable or append-only here\n");
        return;
    }
    for (const int flag : {FS_IMMUTABLE_FL, FS_APPEND_FL}) {
        SCOPED_TRACE(flag == FS_IMMUTABLE_FL ? "immutable" : "append-only");
        const std::string locked = dir.File("locked");
        const std::vector<unsigned char> old(3000, 3);
        WriteFileBytes(locked, old);
        ASSERT_TRUE(SetFlags(locked, FlagsOf(locked) | flag));
        EXPECT_EQ(Write(locked, 620).error, Refused());
        EXPECT_TRUE(SetFlags(locked, FlagsOf(locked) & ~flag));
        EXPECT_EQ(FileBytes(locked), old);
        EXPECT_EQ(dir.Count(), 3);
        ASSERT_EQ(unlink(locked.c_str()), 0);
    }
}

// Set-id bits on new contents follow the kernel's rule for a process without CAP_FSETID
// (an ordinary user, in a child, writing its own files): the set-user bit cleared, the
// set-group bit cleared where group execute is set and kept where it is not; the same on
// the rename road (a file of one link) and in place (a file of two).
TEST_P(WrittenPathsTest, SetIdBitsFollowTheKernelsRule) {
    ASSERT_EQ(chmod(dir.path.c_str(), 0711), 0);
    const std::string folder = dir.File("mine");
    ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    const struct {
        mode_t before, after;
    } modes[] = {{04755, 0755}, {02775, 0775}, {02745, 02745}, {06755, 0755}};
    const bool root = geteuid() == 0;
    std::vector<std::string> files;
    for (const auto& k : modes)
        for (const bool twoLinks : {false, true}) {
            const std::string file = folder + "/f" + std::to_string(files.size());
            files.push_back(file);
            WriteFileBytes(file, std::vector<unsigned char>(3000, 4));
            if (root) {
                ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
            }
            ASSERT_EQ(chmod(file.c_str(), k.before), 0);
            if (twoLinks) {
                ASSERT_EQ(link(file.c_str(), (file + "-link").c_str()), 0);
            }
        }
    const Writer writer = w;
    const int code = ImageRunInChild([&] {
        if (!BecomeOrdinaryUser()) return 2;
        if (HoldsFsetid()) return 3;
        for (std::size_t i = 0; i < files.size(); ++i)
            if (!WriteUnchecked(writer, files[i], 700 + int(i), 8, 6).empty()) return 1;
        return 0;
    });
    if (code == 3) GTEST_SKIP() << "this process keeps CAP_FSETID as an ordinary user";
    ASSERT_EQ(code, 0) << "1: a write refused; 2: no ordinary user";
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i]);
        EXPECT_EQ(LStat(files[i]).st_mode & 07777, modes[i / 2].after);
        EXPECT_EQ(ReadBack(files[i]), Pixels(700 + int(i)));
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, WrittenPathsTest, ::testing::ValuesIn(kWriters),
                         [](const ::testing::TestParamInfo<Writer>& info) { return std::string(info.param.label); });

// Every format ImWriteMex writes, stopped by the file-size limit (in a child, SIGXFSZ at its
// default action) at the file's first byte, its second, its middle and its last: the
// writer's refusal, the old bytes kept, no temporary left. None of FreeImage's encoders
// may end the process on a write that fails.
class ImWriteLimitTest : public EntryPointTest {
protected:
    ImageTempDir dir;
};

TEST_F(ImWriteLimitTest, EveryFormatStoppedPartWayIsRefused) {
    const unsigned m = 300, n = 300;
    const std::vector<uint8_t> grey = Pixels(90, m, n);
    std::vector<uint8_t> colour = Pixels(91, m, n * 3);
    std::vector<bool> bits;
    std::vector<float> floats;
    for (const uint8_t v : grey) {
        bits.push_back(v & 1);
        floats.push_back(float(v) / 255);
    }
    const zoraru::Array greyImage = zoraru::MakeNumeric<uint8_t>(grey, {m, n});
    const zoraru::Array colourImage = zoraru::MakeNumeric<uint8_t>(colour, {m, n, 3});
    const zoraru::Array bitImage = zoraru::MakeLogical(bits, {m, n});
    const zoraru::Array floatImage = zoraru::MakeNumeric<float>(floats, {m, n});
    const struct {
        const char* format;
        const zoraru::Array& image;
    } formats[] = {{"jpg", greyImage}, {"pbm", bitImage}, {"pgm", greyImage}, {"png", colourImage},
                   {"ppm", colourImage}, {"tif", colourImage}, {"gif", greyImage}, {"exr", floatImage},
                   {"j2k", colourImage}, {"jp2", greyImage}};
    const std::vector<unsigned char> old(1000, 0x5A);
    for (const auto& f : formats) {
        SCOPED_TRACE(f.format);
        const zoraru::Array format = Text(f.format);
        const std::string file = dir.File("f"), sized = dir.File("sized");
        const zoraru::Array sizedName = Text(sized), fileName = Text(file);
        const zoraru::Result r = Call("ImWriteMex", 0, {f.image.get(), sizedName.get(), format.get()});
        ASSERT_TRUE(r.ok()) << r.error;
        const off_t size = LStat(sized).st_size;
        ASSERT_GT(size, 2);
        ASSERT_EQ(unlink(sized.c_str()), 0);
        for (const off_t limit : {off_t(0), off_t(1), size / 2, size - 1}) {
            SCOPED_TRACE(limit);
            WriteFileBytes(file, old);
            const int code = ImageRunInChild([&] {
                const rlimit fileSize = {rlim_t(limit), rlim_t(limit)};
                setrlimit(RLIMIT_FSIZE, &fileSize);
                const std::string error = zoraru::Call("ImWriteMex", 0, {f.image.get(), fileName.get(), format.get()}).error;
                if (error == Msg("Failed while writing image.")) return 0;
                std::fprintf(stderr, "%s\n", error.c_str());
                return 1;
            });
            EXPECT_EQ(code, 0) << "1: another outcome than the writer's failure text; 128 + signal: killed";
            EXPECT_EQ(FileBytes(file), old);
            EXPECT_EQ(dir.Count(), 1) << "no temporary left";
        }
    }
}

}  // namespace
