// The file a writer writes, where the name it was given leads (see WrittenFile.h).
#include "Common/WrittenFile.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "Exception.h"

namespace {

constexpr int kLinkHops = 40;

int Closed(int fd) {
    if (fd >= 0) close(fd);
    return -1;
}

// openat, taken again when a signal interrupts it.
int OpenAt(int dir, const char* name, int flags) {
    int fd;
    do {
        fd = openat(dir, name, flags);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// The final name `path` leads to, links followed: its folder (an O_PATH descriptor, the
// caller's) and its name there; st holds what lstat gives for it, and exists is false when
// nothing is there (a missing file, a dangling link's target). False when the path cannot
// be resolved (a loop of links, a folder that cannot be looked at, a name ending in a
// slash). Every step is taken from the folder the previous one found, so that no path
// longer than the kernel takes is ever formed.
bool FinalName(const std::string& path, int& folder, std::string& base, struct stat& st, bool& exists) {
    folder = -1;
    std::string name = path;
    int from = AT_FDCWD;  // what `name` is taken from: the current folder, or `folder`
    for (int hops = 0;; ++hops) {
        const std::string::size_type slash = name.rfind('/');
        const std::string part = slash == std::string::npos ? std::string(".") : name.substr(0, slash + 1);
        base = slash == std::string::npos ? name : name.substr(slash + 1);
        const int next = OpenAt(name[0] == '/' ? AT_FDCWD : from, part.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        folder = Closed(folder);
        if (next < 0 || base.empty()) {
            Closed(next);
            return false;
        }
        folder = next;
        if (fstatat(folder, base.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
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
        while ((n = readlinkat(folder, base.c_str(), text.data(), text.size())) >= 0 && std::size_t(n) == text.size())
            text.resize(text.size() * 2);
        if (n <= 0) return false;
        name.assign(text.data(), std::size_t(n));
        from = folder;
    }
}

// Random letters for a temporary's name: the kernel's generator, else a mix of the clock,
// the process and a counter (the name is taken with O_EXCL either way).
std::string RandomLetters(std::size_t count) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz012345";
    static std::atomic<std::uint64_t> counter{0};
    unsigned char bytes[16];
    count = std::min(count, sizeof bytes);
    if (getrandom(bytes, count, GRND_NONBLOCK) != ssize_t(count)) {
        std::uint64_t x = std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                          (std::uint64_t(getpid()) << 32) ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
        for (std::size_t i = 0; i < count; ++i) {
            x ^= x >> 33;
            x *= 0xFF51AFD7ED558CCDull;
            bytes[i] = static_cast<unsigned char>(x >> 56);
        }
    }
    std::string letters;
    for (std::size_t i = 0; i < count; ++i) letters += kLetters[bytes[i] & 31];
    return letters;
}

// The temporary's name for the final name: ".NAME.krt-" and six letters, NAME shortened
// (never inside a UTF-8 sequence) so that the whole fits into `longest` bytes.
std::string TemporaryName(const std::string& base, long longest) {
    static const char kMark[] = ".krt-";
    const std::size_t letters = 6, fixed = 1 + (sizeof kMark - 1) + letters;
    std::size_t keep = base.size();
    if (longest > 0 && std::size_t(longest) < fixed + keep) {
        keep = std::size_t(longest) > fixed ? std::size_t(longest) - fixed : 0;
        for (int back = 0; back < 3 && keep > 0 && (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80; ++back)
            --keep;
    }
    return "." + base.substr(0, keep) + kMark + RandomLetters(letters);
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

// A file's extended attributes (names and values), read through an O_PATH descriptor by
// its /proc name (the access list among them: system.posix_acl_access). False when they
// cannot be read; a filesystem without attributes has none.
bool AttributesOf(int fd, bool opath, std::map<std::string, std::string>& out) {
    char proc[64];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    auto list = [&](char* names, std::size_t size) {
        return opath ? listxattr(proc, names, size) : flistxattr(fd, names, size);
    };
    auto get = [&](const char* name, void* value, std::size_t size) {
        return opath ? getxattr(proc, name, value, size) : fgetxattr(fd, name, value, size);
    };
    std::vector<char> names;
    for (;;) {
        const ssize_t size = list(nullptr, 0);
        if (size < 0) return errno == ENOTSUP;
        names.resize(std::size_t(size) + 1);
        const ssize_t got = list(names.data(), names.size());
        if (got >= 0) {
            names.resize(std::size_t(got));
            break;
        }
        if (errno != ERANGE) return false;
    }
    for (std::size_t i = 0; i < names.size();) {
        const std::string name(names.data() + i);
        i += name.size() + 1;
        std::vector<char> value;
        for (;;) {
            const ssize_t size = get(name.c_str(), nullptr, 0);
            if (size < 0 && errno == ENODATA) break;
            if (size < 0) return false;
            value.resize(std::size_t(size) + 1);
            const ssize_t got = get(name.c_str(), value.data(), value.size());
            if (got >= 0) {
                out[name].assign(value.data(), std::size_t(got));
                break;
            }
            if (errno != ERANGE) return false;
        }
    }
    return true;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether this thread holds the capability in its effective set.
bool Capable(int capability) {
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0) return false;
    return (data[capability / 32].effective >> (capability % 32)) & 1u;
}

// The file flags (chattr's) a file's owner may give a file, and so a replacement: all but
// immutable and append-only, which no replacement can take (such a file is refused). The
// others a file system shows (extents, inline data, encryption...) are its own.
constexpr int kOwnersFlags = (FS_FL_USER_MODIFIABLE | FS_NOCOMP_FL | FS_JOURNAL_DATA_FL | FS_NOCOW_FL | FS_DAX_FL |
                              FS_PROJINHERIT_FL) &
                             ~(FS_IMMUTABLE_FL | FS_APPEND_FL);

// A file's flags through a descriptor that is not O_PATH; 0 where the file system has none.
// False when it cannot tell.
bool FlagsOf(int fd, int& flags) {
    flags = 0;
    if (ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) return true;
    flags = 0;
    return errno == ENOTTY || errno == EOPNOTSUPP || errno == EINVAL || errno == ENOSYS;
}

// The flags of the file an O_PATH descriptor holds, read through a descriptor opened anew
// on that very file (by its /proc name: never another file of the name); false when the
// process cannot open it or the file system cannot tell.
bool FlagsOfPath(int opath, int& flags) {
    char proc[64];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", opath);
    for (const int mode : {O_RDONLY, O_WRONLY}) {
        const int fd = OpenAt(AT_FDCWD, proc, mode | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        const bool known = FlagsOf(fd, flags);
        close(fd);
        return known;
    }
    flags = 0;
    return false;
}

// Whether a folder (O_PATH) keeps every name it has: append-only or immutable; a temporary
// made there could never be removed or renamed.
bool KeepsItsNames(int folder) {
    struct statx sx;
    const unsigned keeping = STATX_ATTR_APPEND | STATX_ATTR_IMMUTABLE;
    if (statx(folder, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, 0, &sx) == 0 && (sx.stx_attributes_mask & keeping) == keeping)
        return (sx.stx_attributes & keeping) != 0;
    const int fd = OpenAt(folder, ".", O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    int flags = 0;
    const bool known = fd >= 0 && FlagsOf(fd, flags);
    Closed(fd);
    return known && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
}

// Whether the file open at fd (st) can take `length` bytes from its start without a block
// it does not have yet: no longer than it is, no hole in that range (where the file system
// says where its holes are), and as many bytes in blocks as the range holds (a file with
// fewer has holes somewhere, or packs its data: either way a new block may be needed).
bool NeedsNoNewBlock(int fd, const struct stat& st, off_t length) {
    if (length > st.st_size || off_t(st.st_blocks) * 512 < length) return false;
    if (length == 0) return true;
    const off_t hole = lseek(fd, 0, SEEK_HOLE);
    return hole < 0 ? errno == EINVAL : hole >= length;
}

// Writers of one file in place take turns: a lock of the open file description on a byte
// far past any file's end (so that it meets no lock another program takes on the file's
// contents), waited for up to a minute (a writer that holds it longer is stuck: go on).
class InPlaceTurn {
public:
    explicit InPlaceTurn(int fd) : fd(fd) {
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = kAt;
        lock.l_len = 1;
        for (int waited = 0; waited < 60000; waited += 5) {
            if (fcntl(fd, F_OFD_SETLK, &lock) == 0) {
                held = true;
                return;
            }
            if (errno != EAGAIN && errno != EACCES && errno != EINTR) return;
            const timespec pause = {0, 5000000};
            nanosleep(&pause, nullptr);
        }
    }
    ~InPlaceTurn() {
        if (!held) return;
        struct flock lock = {};
        lock.l_type = F_UNLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = kAt;
        lock.l_len = 1;
        fcntl(fd, F_OFD_SETLK, &lock);
    }
    InPlaceTurn(const InPlaceTurn&) = delete;
    InPlaceTurn& operator=(const InPlaceTurn&) = delete;

private:
    static constexpr off_t kAt = off_t(0x7FFFFFFFFFFFFFFEll);
    const int fd;
    bool held = false;
};

// Whether sig is pending for this thread or the process.
bool Pending(int sig) {
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    return sigismember(&pending, sig) == 1;
}

const int kHeldSignals[2] = {SIGXFSZ, SIGPIPE};

}  // namespace

// A signal is taken at the end only when this hold blocked it and it was not pending
// before (then it was the writing's, at least most likely: another one sent meanwhile
// from outside is lost with it).
WrittenFile::HeldSignals::HeldSignals() {
    sigset_t both;
    sigemptyset(&both);
    for (const int sig : kHeldSignals) sigaddset(&both, sig);
    pthread_sigmask(SIG_BLOCK, &both, &old);
    for (int i = 0; i < 2; ++i) take[i] = sigismember(&old, kHeldSignals[i]) != 1 && !Pending(kHeldSignals[i]);
}

WrittenFile::HeldSignals::~HeldSignals() {
    for (int i = 0; i < 2; ++i) {
        if (!take[i] || !Pending(kHeldSignals[i])) continue;
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, kHeldSignals[i]);
        const timespec zero = {0, 0};
        while (sigtimedwait(&one, nullptr, &zero) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

WrittenFile::WrittenFile(const std::string& path, const char* failureText) : failure(failureText) {
    struct stat st;
    bool exists = false;
    // The file the name leads to is examined through a descriptor of its own, opened now:
    // whatever happens to the name later, this is the one file ever written in place. A
    // name that changes between the look and the open (a writer renaming over it) is
    // looked at again.
    for (int attempt = 0;; ++attempt) {
        if (attempt == 10 || path.empty() || !FinalName(path, folder, base, st, exists)) Refuse();
        if (!exists || !S_ISREG(st.st_mode)) break;
        examined = OpenAt(folder, base.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (examined >= 0 && fstat(examined, &examinedStat) == 0 && S_ISREG(examinedStat.st_mode)) {
            st = examinedStat;
            break;
        }
        examined = Closed(examined);
        folder = Closed(folder);
    }
    const bool keepsNames = KeepsItsNames(folder);
    if (!exists) {
        // A folder that keeps its names would keep the temporary too, and take no rename.
        kind = kRename;
        if (keepsNames || !MakeTemporary(false)) Refuse();
        return;
    }
    if (S_ISREG(st.st_mode)) {
        // A file the process may not write stays as it is, as it would for a program
        // opening it for writing; so does an immutable or append-only one.
        int flags = 0;
        if (faccessat(folder, base.c_str(), W_OK, AT_EACCESS) != 0 ||
            (FlagsOfPath(examined, flags) && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0))
            Refuse();
        kind = st.st_nlink > 1 ? kInPlace : kRename;
        if (kind == kInPlace) {
            target = OpenForWriting();
            if (target < 0) Refuse();
        }
        if (!keepsNames) {
            if (MakeTemporary(true)) return;
            // A folder that takes no new file: the file is written in place, from memory.
            if (errno != EACCES && errno != EPERM) Refuse();
        }
        if (kind == kRename) {
            kind = kInPlace;
            target = OpenForWriting();
            if (target < 0) Refuse();
        }
        encoded = memfd_create("krt-written-file", MFD_CLOEXEC);
        if (encoded < 0) Refuse();
        return;
    }
    if (!S_ISCHR(st.st_mode) && !S_ISBLK(st.st_mode) && !S_ISFIFO(st.st_mode)) Refuse();
    // A device or FIFO: never created or replaced, nothing put in its folder. A FIFO is
    // opened without waiting: with no reader the open fails at once (ENXIO).
    kind = kNode;
    const bool fifo = S_ISFIFO(st.st_mode);
    target = OpenAt(folder, base.c_str(), O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC | (fifo ? O_NONBLOCK : 0));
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
    encoded = Closed(encoded);
    target = Closed(target);
    examined = Closed(examined);
    if (!temporary.empty()) unlinkat(folder, temporary.c_str(), 0);
    temporary.clear();
    folder = Closed(folder);
}

// Also from the constructor, whose throw runs no destructor: what was made goes first.
void WrittenFile::Refuse() {
    Release();
    Fail(failure);
}

// The final name opened for writing (never created or truncated) when it still leads to
// the file examined at the start; -1 otherwise.
int WrittenFile::OpenForWriting() {
    if (examined < 0) return -1;
    int fd = OpenAt(folder, base.c_str(), O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat opened;
    if (fd >= 0 && (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || !SameFile(opened, examinedStat)))
        fd = Closed(fd);
    return fd;
}

// A new file beside the final name, mode 0666 before the umask; one that is to replace a
// file is kept to its owner until it takes the file's own mode. False with errno set.
bool WrittenFile::MakeTemporary(bool replacing) {
    const long longest = fpathconf(folder, _PC_NAME_MAX);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = TemporaryName(base, longest > 0 ? longest : NAME_MAX);
        const int fd = openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            encoded = fd;
            temporary = name;
            struct stat st;
            if (fstat(fd, &st) != 0 || (replacing && fchmod(fd, 0600) != 0)) {
                errno = EIO;
                return false;
            }
            fresh = st.st_mode & 07777;
            return true;
        }
        if (errno != EEXIST && errno != EINTR) return false;
    }
    return false;
}

// The temporary made to look as the existing file (st, open as `existing`, O_PATH) looks:
// its owner and group, its extended attributes and no others (the access list among them,
// so that nobody gets what the old list withheld), the file flags its owner may set, its
// mode. False when any of them cannot be given (the file is then written in place, or the
// write refused). File capabilities are not carried over, and the set-id bits only as the
// kernel keeps them when a file is written: both go whenever new contents reach a file,
// as they would for a program writing this one.
bool WrittenFile::TakeOver(int existing, const struct stat& st) {
    struct stat mine;
    if (fstat(encoded, &mine) != 0) return false;
    if ((mine.st_uid != st.st_uid || mine.st_gid != st.st_gid) && fchown(encoded, st.st_uid, st.st_gid) != 0)
        return false;
    std::map<std::string, std::string> wanted, given;
    if (!AttributesOf(existing, true, wanted) || !AttributesOf(encoded, false, given)) return false;
    wanted.erase("security.capability");
    for (const auto& [name, value] : given)
        if (wanted.count(name) == 0 && fremovexattr(encoded, name.c_str()) != 0 && errno != ENODATA) return false;
    for (const auto& [name, value] : wanted) {
        if (fsetxattr(encoded, name.c_str(), value.data(), value.size(), 0) == 0) continue;
        // One the process may not set may be there already with its value (a security label).
        const auto has = given.find(name);
        if (has == given.end() || has->second != value) return false;
    }
    // The flags: those the folder gave the new file and the old one lacks taken away too.
    int old = 0, now = 0;
    if (!FlagsOfPath(existing, old) || !FlagsOf(encoded, now)) return false;
    if ((old & kOwnersFlags) != (now & kOwnersFlags)) {
        int flags = (now & ~kOwnersFlags) | (old & kOwnersFlags);
        if (ioctl(encoded, FS_IOC_SETFLAGS, &flags) != 0 || !FlagsOf(encoded, now) ||
            (old & kOwnersFlags) != (now & kOwnersFlags))
            return false;
    }
    // The mode last: it sets the access list's mask from its group bits (the old list's
    // mask is the old mode's group bits), and a change of owner cleared the set-id bits.
    // Without CAP_FSETID a write clears the set-user bit, and the set-group bit of a file
    // its group may run.
    mode_t mode = st.st_mode & 07777;
    if (!Capable(CAP_FSETID)) {
        mode &= ~mode_t(S_ISUID);
        if (mode & S_IXGRP) mode &= ~mode_t(S_ISGID);
    }
    if (fchmod(encoded, mode) != 0 || fstat(encoded, &mine) != 0) return false;
    return (mine.st_mode & 07777) == mode && mine.st_uid == st.st_uid && mine.st_gid == st.st_gid;
}

// The encoded bytes written into `to` from its start.
void WrittenFile::CopyInto(int to) {
    std::vector<char> buffer(std::size_t{1} << 20);
    for (off_t at = 0;;) {
        const ssize_t n = pread(encoded, buffer.data(), buffer.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Refuse();
        if (n == 0) return;
        if (!WriteAll(to, buffer.data(), std::size_t(n))) Refuse();
        at += n;
    }
}

// The encoded bytes written over the regular file open at `to`, which keeps its inode,
// links, owner, mode and attributes. Before the first byte changes, the blocks for the
// whole new length are reserved (the holes among them); where the file system reserves
// none, the copy goes ahead only when it needs no new block, and is refused otherwise.
// The file-size limit has already held for the encoded copy.
void WrittenFile::WriteInPlace(int to) {
    const InPlaceTurn turn(to);
    struct stat encodedStat, old;
    if (fstat(encoded, &encodedStat) != 0 || fstat(to, &old) != 0) Refuse();
    const off_t length = encodedStat.st_size;
    if (length > 0) {
        int reserved;
        do {
            reserved = fallocate(to, FALLOC_FL_KEEP_SIZE, 0, length);
        } while (reserved != 0 && errno == EINTR);
        if (reserved != 0 && ((errno != EOPNOTSUPP && errno != ENOSYS && errno != EINVAL) ||
                              !NeedsNoNewBlock(to, old, length)))
            Refuse();
    }
    if (lseek(to, 0, SEEK_SET) != 0) Refuse();
    CopyInto(to);
    if (ftruncate(to, length) != 0 || fsync(to) != 0) Refuse();
}

// The folder's entries made durable; a folder the process may not read is left to the
// filesystem, as one that cannot be synced.
void WrittenFile::SyncFolder() {
    const int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    const bool synced = fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    close(fd);
    if (!synced) Refuse();
}

// The examined file written in place from the encoded bytes, when the final name still
// leads to it; false (nothing written) when it does not.
bool WrittenFile::WriteExaminedInPlace() {
    target = OpenForWriting();
    if (target < 0) return false;
    WriteInPlace(target);
    committed = true;
    Release();
    return true;
}

void WrittenFile::Commit() {
    Require(!committed && encoded >= 0, failure);
    switch (kind) {
        case kRename:
            // What is at the final name now decides (it may have changed since the call
            // began: see the header on a race on the name).
            for (int attempt = 0;; ++attempt) {
                if (attempt == 10) Refuse();
                struct stat st;
                if (fstatat(folder, base.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                    if (errno != ENOENT) Refuse();
                    // A new name (or one whose file went away since): a new file's mode.
                    if (fchmod(encoded, fresh) != 0 || fsync(encoded) != 0) Refuse();
                    if (renameat2(folder, temporary.c_str(), folder, base.c_str(), RENAME_NOREPLACE) != 0) {
                        if (errno == EEXIST) continue;
                        // Filesystems without the flag take a plain rename.
                        if ((errno != EINVAL && errno != ENOSYS) ||
                            renameat(folder, temporary.c_str(), folder, base.c_str()) != 0)
                            Refuse();
                    }
                    temporary.clear();
                    break;
                }
                if (!S_ISREG(st.st_mode) || faccessat(folder, base.c_str(), W_OK, AT_EACCESS) != 0) Refuse();
                const int existing = OpenAt(folder, base.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
                struct stat opened;
                if (existing < 0 || fstat(existing, &opened) != 0 || !SameFile(opened, st)) {
                    Closed(existing);
                    continue;
                }
                // Only the file examined at the start is ever written in place: one of
                // several names, as users expect every name to show the new contents.
                // Any other file the name now leads to is replaced, never written.
                const bool same = examined >= 0 && SameFile(opened, examinedStat);
                const bool kept = !(same && opened.st_nlink > 1) && TakeOver(existing, opened);
                Closed(existing);
                if (!kept) {
                    // Hard links, or what the process cannot give a new file: written in place.
                    if (!same) Refuse();
                    if (WriteExaminedInPlace()) return;
                    continue;
                }
                if (fsync(encoded) != 0) Refuse();
                if (renameat(folder, temporary.c_str(), folder, base.c_str()) != 0) {
                    // A name the folder will not move (a mount point on it, a folder that
                    // refuses) over a file that may be written: in place, the temporary
                    // gone first.
                    if ((errno != EBUSY && errno != EPERM) || !same ||
                        unlinkat(folder, temporary.c_str(), 0) != 0)
                        Refuse();
                    temporary.clear();
                    if (WriteExaminedInPlace()) return;
                    Refuse();
                }
                temporary.clear();
                break;
            }
            SyncFolder();
            break;
        case kInPlace: WriteInPlace(target); break;
        case kNode: CopyInto(target); break;
    }
    committed = true;
}

WrittenFileOutput::WrittenFileOutput(int fileFd, std::size_t size) : fd(fileFd), buffer(size) {}

void WrittenFileOutput::WriteOut(const char* data, std::size_t n, long long where) {
    while (n > 0 && !failed) {
        const ssize_t done = pwrite(fd, data, n, off_t(where));
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) {
            failed = true;
            break;
        }
        data += done;
        n -= std::size_t(done);
        where += done;
    }
}

void WrittenFileOutput::Flush() {
    WriteOut(buffer.data(), held, start);
    held = 0;
}

void WrittenFileOutput::Write(const void* data, std::size_t n) {
    const char* bytes = static_cast<const char*>(data);
    if (n == 0) return;
    // Within or just after what is buffered, and room for it: into the buffer.
    if (held > 0 && at >= start && at <= start + (long long)held &&
        std::size_t(at - start) + n <= buffer.size()) {
        std::memcpy(buffer.data() + (at - start), bytes, n);
        held = std::max(held, std::size_t(at - start) + n);
    } else {
        Flush();
        if (n >= buffer.size()) {
            WriteOut(bytes, n, at);
        } else {
            std::memcpy(buffer.data(), bytes, n);
            start = at;
            held = n;
        }
    }
    at += (long long)n;
    end = std::max(end, at);
}

std::size_t WrittenFileOutput::Read(void* data, std::size_t n) {
    Flush();
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = pread(fd, static_cast<char*>(data) + got, n - got, off_t(at) + off_t(got));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += std::size_t(r);
    }
    at += (long long)got;
    return got;
}

bool WrittenFileOutput::Seek(long long offset, int origin) {
    const long long from = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? at : end;
    if ((origin != SEEK_SET && origin != SEEK_CUR && origin != SEEK_END) || from + offset < 0) return false;
    at = from + offset;
    return true;
}

bool WrittenFileOutput::Finish() {
    Flush();
    return !failed;
}

WrittenFileBuffer::WrittenFileBuffer(int fd) : output(fd) {}

WrittenFileBuffer::int_type WrittenFileBuffer::overflow(int_type c) {
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        const char byte = traits_type::to_char_type(c);
        output.Write(&byte, 1);
    }
    return traits_type::not_eof(c);
}

std::streamsize WrittenFileBuffer::xsputn(const char* data, std::streamsize n) {
    if (n > 0) output.Write(data, std::size_t(n));
    return n;
}

int WrittenFileBuffer::sync() { return 0; }

bool WrittenFileBuffer::Finish() { return output.Finish(); }
