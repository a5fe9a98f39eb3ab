// The file a writer writes, where the name it was given leads (see WrittenFile.h).
#include "Common/WrittenFile.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdint>
#include <vector>

#include "Exception.h"

namespace {

constexpr int kLinkHops = 40;

// The folder part of a name, with its last slash; empty for a name in the current folder.
std::string FolderOf(const std::string& name) {
    const std::string::size_type slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// The name `path` leads to, links followed; st holds what lstat gives for it, and exists
// is false when nothing is there (a missing file, a dangling link's target). False when
// the path cannot be resolved (a loop of links, a folder that cannot be looked at).
bool FinalName(const std::string& path, std::string& name, struct stat& st, bool& exists) {
    name = path;
    for (int hops = 0;; ++hops) {
        if (lstat(name.c_str(), &st) != 0) {
            exists = false;
            return errno == ENOENT;
        }
        if (!S_ISLNK(st.st_mode)) {
            exists = true;
            return true;
        }
        if (hops == kLinkHops) return false;
        std::vector<char> text(st.st_size > 0 ? std::size_t(st.st_size) + 1 : 256);
        ssize_t n;
        while ((n = readlink(name.c_str(), text.data(), text.size())) >= 0 && std::size_t(n) == text.size())
            text.resize(text.size() * 2);
        if (n <= 0) return false;
        const std::string to(text.data(), std::size_t(n));
        name = to[0] == '/' ? to : FolderOf(name) + to;
    }
}

// Random letters for a temporary's name: the kernel's generator, else a mix of the clock,
// the process and a counter (the name is taken with O_EXCL either way).
std::string RandomLetters() {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz012345";
    static std::atomic<std::uint64_t> counter{0};
    unsigned char bytes[12];
    if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != ssize_t(sizeof bytes)) {
        std::uint64_t x = std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                          (std::uint64_t(getpid()) << 32) ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
        for (unsigned char& b : bytes) {
            x ^= x >> 33;
            x *= 0xFF51AFD7ED558CCDull;
            b = static_cast<unsigned char>(x >> 56);
        }
    }
    std::string letters;
    for (unsigned char b : bytes) letters += kLetters[b & 31];
    return letters;
}

bool WriteAll(int fd, const char* data, std::size_t n) {
    while (n > 0) {
        const ssize_t done = write(fd, data, n);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        data += done;
        n -= std::size_t(done);
    }
    return true;
}

}  // namespace

WrittenFile::WrittenFile(const std::string& path, const char* failureText) : failure(failureText) {
    struct stat st;
    bool exists = false;
    if (path.empty() || !FinalName(path, final, st, exists)) Refuse();
    if (!exists) {
        kind = kNew;
        MakeTemporary();
        return;
    }
    if (S_ISREG(st.st_mode)) {
        // A file the process may not write stays as it is, as it would for a program
        // opening it for writing.
        if (faccessat(AT_FDCWD, final.c_str(), W_OK, AT_EACCESS) != 0) Refuse();
        if (st.st_nlink > 1) {
            kind = kInPlace;
            do {
                target = open(final.c_str(), O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
            } while (target < 0 && errno == EINTR);
            struct stat opened;
            if (target < 0 || fstat(target, &opened) != 0 || !S_ISREG(opened.st_mode) ||
                opened.st_ino != st.st_ino || opened.st_dev != st.st_dev)
                Refuse();
        } else {
            kind = kReplace;
            mode = st.st_mode & 07777;
            owner = st.st_uid;
            group = st.st_gid;
        }
        MakeTemporary();
        return;
    }
    if (!S_ISCHR(st.st_mode) && !S_ISBLK(st.st_mode) && !S_ISFIFO(st.st_mode)) Refuse();
    // A device or FIFO: never created or replaced, nothing put in its folder. A FIFO is
    // opened without waiting: with no reader the open fails at once (ENXIO).
    kind = kNode;
    const bool fifo = S_ISFIFO(st.st_mode);
    do {
        target = open(final.c_str(), O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC | (fifo ? O_NONBLOCK : 0));
    } while (target < 0 && errno == EINTR);
    struct stat opened;
    if (target < 0 || fstat(target, &opened) != 0 || (opened.st_mode & S_IFMT) != (st.st_mode & S_IFMT)) Refuse();
    if (fifo) {
        const int flags = fcntl(target, F_GETFL);
        if (flags < 0 || fcntl(target, F_SETFL, flags & ~O_NONBLOCK) != 0) Refuse();
    }
    encoded = memfd_create("krt-written-file", MFD_CLOEXEC);
    if (encoded < 0) Refuse();
}

WrittenFile::~WrittenFile() { Release(); }

void WrittenFile::Release() {
    if (encoded >= 0) close(encoded);
    if (target >= 0) close(target);
    if (!temporary.empty()) unlink(temporary.c_str());
    encoded = target = -1;
    temporary.clear();
}

// Also from the constructor, whose throw runs no destructor: what was made goes first.
void WrittenFile::Refuse() {
    Release();
    Fail(failure);
}

// A new file beside the final name under a random name, mode 0666 before the umask.
void WrittenFile::MakeTemporary() {
    const std::string folder = FolderOf(final);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = folder + ".krt-" + RandomLetters();
        const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            encoded = fd;
            temporary = name;
            return;
        }
        if (errno != EEXIST && errno != EINTR) break;
    }
    Refuse();
}

// The encoded bytes written into `to` from its start. For a FIFO, SIGPIPE is held back in
// this thread while it writes (a reader that leaves gives EPIPE), and one it caused is
// taken before the thread's mask is restored.
void WrittenFile::CopyInto(int to, bool fifo) {
    sigset_t pipeSignal, old;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    bool pendingBefore = false;
    if (fifo) {
        pthread_sigmask(SIG_BLOCK, &pipeSignal, &old);
        sigset_t pending;
        sigpending(&pending);
        pendingBefore = sigismember(&pending, SIGPIPE) == 1;
    }
    std::vector<char> buffer(std::size_t{1} << 20);
    bool good = true, broken = false;
    for (off_t at = 0;;) {
        const ssize_t n = pread(encoded, buffer.data(), buffer.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) good = false;
        if (n <= 0) break;
        if (!WriteAll(to, buffer.data(), std::size_t(n))) {
            broken = errno == EPIPE;
            good = false;
            break;
        }
        at += n;
    }
    if (fifo) {
        if (broken && !pendingBefore) {
            const timespec zero = {0, 0};
            while (sigtimedwait(&pipeSignal, nullptr, &zero) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
    }
    if (!good) Refuse();
}

void WrittenFile::Commit() {
    Require(!committed && encoded >= 0, failure);
    switch (kind) {
        case kNew:
            // Nothing was there when the call began: a file made there since is not
            // replaced (filesystems without the flag take a plain rename).
            if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, final.c_str(), RENAME_NOREPLACE) != 0) {
                if (errno != EINVAL && errno != ENOSYS) Refuse();
                if (std::rename(temporary.c_str(), final.c_str()) != 0) Refuse();
            }
            temporary.clear();
            break;
        case kReplace: {
            // The owner first: a change of owner clears the set-user and set-group bits.
            mode_t kept = mode;
            if (fchown(encoded, owner, group) != 0) {
                kept &= ~mode_t(S_ISUID | S_ISGID);
                (void)!fchown(encoded, uid_t(-1), group);
            }
            if (fchmod(encoded, kept) != 0 || fsync(encoded) != 0) Refuse();
            if (std::rename(temporary.c_str(), final.c_str()) != 0) Refuse();
            temporary.clear();
            break;
        }
        case kInPlace: {
            struct stat encodedStat, old;
            if (fstat(encoded, &encodedStat) != 0 || fstat(target, &old) != 0) Refuse();
            // The space first (the file-size limit already held for the encoded copy).
            const off_t length = encodedStat.st_size;
            if (length > old.st_size && fallocate(target, FALLOC_FL_KEEP_SIZE, 0, length) != 0 &&
                errno != EOPNOTSUPP && errno != ENOSYS)
                Refuse();
            CopyInto(target, false);
            if (ftruncate(target, length) != 0 || fsync(target) != 0) Refuse();
            break;
        }
        case kNode: {
            struct stat st;
            CopyInto(target, fstat(target, &st) == 0 && S_ISFIFO(st.st_mode));
            break;
        }
    }
    committed = true;
}

WrittenFileBuffer::WrittenFileBuffer(int fileFd) : fd(fileFd), buffer(std::size_t{1} << 20) {
    setp(buffer.data(), buffer.data() + buffer.size());
}

bool WrittenFileBuffer::Drain() {
    const bool good = WriteAll(fd, pbase(), std::size_t(pptr() - pbase()));
    setp(buffer.data(), buffer.data() + buffer.size());
    return good;
}

WrittenFileBuffer::int_type WrittenFileBuffer::overflow(int_type c) {
    if (!Drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int WrittenFileBuffer::sync() { return Drain() ? 0 : -1; }
