// WrittenFile (path, failure): the file a writer writes under the name a caller gave, put
// where that name leads, as a program writing the file itself would put it, yet never half
// written over what was there. The writer encodes into Fd() (empty, at offset 0, open for
// reading and writing, seekable), best through a WrittenFileOutput, and then calls
// Commit(); an object destroyed without a successful Commit leaves the path as it found it
// and no temporary behind.
//
// The name. Symbolic links are followed to the final name (at most 40 of them; a relative
// target is taken from the link's own folder); a link stays a link, and a dangling link's
// target is created. The name is looked up from its folder's descriptor, so that any path
// the kernel takes can be written, whatever the length of the temporary's name. The
// regular file found there, if any, is opened then (O_PATH) and is "the examined file":
// the only file this object ever writes in place. A directory, a socket, anything else, a
// file the process may not write (as a program opening it for writing would be refused),
// an immutable or append-only file, or a path that does not resolve: refused, left as it
// was. What the name leads to decides the road:
//
// The rename road (no file there, or a regular file of one link). The bytes go into a new
// file beside the final name, ".NAME.krt-XXXXXX" (NAME shortened to fit the folder's
// longest name), which is renamed over the final name once complete; a writer killed on
// the way leaves that file, which says whose it is.
// - Attributes. A new name gets mode 0666, so that the umask and the folder's default
//   permissions give it what any new file gets. Over an existing file, the new one is kept
//   to its owner (0600) while it is written, then takes, before the rename, everything the
//   old one had: owner and group, extended attributes and access control list (extra ones
//   the folder gave it removed), the file flags its owner may set (chattr's A, c, C, d, j, m,
//   P, s, S, t, u, x: those the folder gave it and the old one lacks taken away), and the
//   mode. The set-id bits follow the kernel's rule for new contents: without CAP_FSETID the
//   set-user bit is cleared, and the set-group bit where group execute is set (root keeps
//   both); file capabilities (security.capability) are never carried over, as the kernel
//   drops them on any write. Times, inode number and anything the file system alone sets
//   are a new file's. Where any of these cannot be given (an owner the process may not give
//   a file, an attribute or flag it may not set or the file system refuses), the examined
//   file is written in place instead (below).
// - Folders. A folder that takes no new file (no write permission) while the file may be
//   written: the file is written in place, from memory; a new name there is refused. A
//   folder that keeps its names (append-only or immutable): no temporary is made there (it
//   could never be removed), the file is written in place from memory, a new name refused.
//   A rename the folder refuses (EBUSY: a mount point on the name; EPERM) over the examined
//   file: the temporary is removed, then the file is written in place.
// - Full disk. Any failure before the rename (no space, no inode, the file-size limit, an
//   I/O error) removes the temporary and leaves the old file whole. The contents are synced
//   before the rename and the folder after it, so that a success survives a crash.
// - A race on the name. What is at the name when the rename comes decides: a file that is
//   not the examined one (a writer renaming over the name, a name swapped for a hard link
//   of another file) is replaced by the rename, taking that file's attributes as above (the
//   write is refused where they cannot be given); its contents and its other names are
//   never touched. Two writers of one name: the last to finish wins, whole; a writer that
//   finds a new name taken replaces the file there as if it had been there from the start.
//   A name swapped for a link or a non-regular file is refused.
//
// The in-place road (the examined file has other hard links, or a road above falls back to
// it). Users expect every name of the file to show the new contents, so the file stays one
// file, keeping its inode, links, owner, mode, attributes and flags (the kernel clears the
// set-id bits and capabilities on the write, as for any program writing it): the bytes are
// encoded beside it (or in memory, when the folder takes no new file) first, then copied
// into it from its start and its length set, synced.
// - Full disk. Before the first byte changes, blocks for the whole new length are reserved
//   (fallocate, holes of a sparse file included). Where the file system reserves nothing
//   (ext2, some network file systems) the copy goes ahead only when it needs no new block:
//   the new length within the old one, no hole in that range (SEEK_HOLE) and at least as
//   many bytes in blocks; otherwise the write is refused with the old bytes whole. The
//   file-size limit has already held for the copy beside it. Left to chance: a device that
//   fails a write part-way (an I/O error), and a copy-on-write file system (btrfs, shared
//   extents), where an overwrite needs new blocks that no reservation holds; either can
//   leave the file partly new.
// - A race on the name. Only the examined file is written: a road that falls back at the
//   commit opens the name again and writes it only when it still leads to that file (same
//   device and inode), looking again otherwise; a road chosen at the start writes the file
//   it opened then, whatever happened to its names since. Writers of one file in place take
//   turns (a lock on a byte past any end, waited for up to a minute), so that the last to
//   finish wins, whole.
//
// The node road (a character or block device, or a FIFO): opened for writing, never
// created, truncated or replaced; the bytes are encoded in memory and written into it. A
// FIFO with no reader is refused rather than waited on; a full device fails the write.
// Nothing is put in the node's folder and its attributes stay as they are.
//
// A write that fails never ends the process: from construction to destruction, SIGXFSZ (the
// file-size limit) and SIGPIPE (a FIFO's reader that leaves) are held back in the calling
// thread, so that the write fails instead, and one the writing caused is taken before the
// thread's mask is restored. The object is made, used and destroyed on one thread.
// Every refusal and failure throws the writer's own failure text (Exception). Nothing of
// the process's own state is changed (its umask in particular): calls on several threads
// at once are independent.
#ifndef KRT_COMMON_WRITTENFILE_H
#define KRT_COMMON_WRITTENFILE_H

#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <streambuf>
#include <string>
#include <vector>

class WrittenFile {
public:
    WrittenFile(const std::string& path, const char* failure);
    ~WrittenFile();
    WrittenFile(const WrittenFile&) = delete;
    WrittenFile& operator=(const WrittenFile&) = delete;

    // Where the writer encodes the file.
    int Fd() const { return encoded; }
    // Puts the encoded bytes where the path leads; throws the failure text when that fails.
    void Commit();

private:
    enum Kind { kRename, kInPlace, kNode };

    // SIGXFSZ and SIGPIPE held back in this thread for the object's life.
    class HeldSignals {
    public:
        HeldSignals();
        ~HeldSignals();
        HeldSignals(const HeldSignals&) = delete;
        HeldSignals& operator=(const HeldSignals&) = delete;

    private:
        sigset_t old;
        bool take[2] = {false, false};
    };

    [[noreturn]] void Refuse();
    void Release();
    bool MakeTemporary(bool replacing);
    bool TakeOver(int existing, const struct stat& st);
    int OpenForWriting();
    bool WriteExaminedInPlace();
    void WriteInPlace(int to);
    void CopyInto(int to);
    void SyncFolder();

    HeldSignals held;  // first: held before anything is written, released last
    const char* failure;
    Kind kind = kRename;
    int folder = -1;        // the final name's folder (O_PATH)
    std::string base;       // the final name within it
    std::string temporary;  // the file beside it (in folder), while it exists
    int encoded = -1;       // the temporary, or the bytes in memory
    int target = -1;        // the file or node written into (kInPlace, kNode)
    int examined = -1;      // the regular file the name led to at the start (O_PATH)
    struct stat examinedStat {};
    mode_t fresh = 0;       // the mode the temporary was created with
    bool committed = false;
};

// WrittenFileOutput (fd): writes into the descriptor (a WrittenFile's Fd()) at positions of
// its own, through a buffer, for encoders. It never fails them: once a write has failed (a
// full disk, the file-size limit, an I/O error), the rest is counted and dropped, so that an
// encoder runs to its end on a stream that stays good whatever it does next (some assert
// or misbehave on one that went bad); Finish tells whether every byte reached the file.
class WrittenFileOutput {
public:
    explicit WrittenFileOutput(int fd, std::size_t buffer = std::size_t{1} << 20);
    WrittenFileOutput(const WrittenFileOutput&) = delete;
    WrittenFileOutput& operator=(const WrittenFileOutput&) = delete;

    void Write(const void* data, std::size_t n);
    // What the file holds at the position (what was written so far, while every write got
    // through); the number of bytes read.
    std::size_t Read(void* data, std::size_t n);
    // fseek's origins; false for a position before the start.
    bool Seek(long long offset, int origin);
    long long Tell() const { return at; }
    // Writes out what is buffered; true when every write reached the file.
    bool Finish();

private:
    void Flush();
    void WriteOut(const char* data, std::size_t n, long long where);

    const int fd;
    std::vector<char> buffer;
    long long start = 0;   // the file position of buffer[0]
    std::size_t held = 0;  // bytes buffered
    long long at = 0;      // the stream's position
    long long end = 0;     // the stream's length
    bool failed = false;
};

// WrittenFileBuffer (fd): a WrittenFileOutput as an std::streambuf, for encoders that write
// to an std::ostream: the stream never goes bad; Finish tells whether the file got it all.
class WrittenFileBuffer : public std::streambuf {
public:
    explicit WrittenFileBuffer(int fd);
    WrittenFileBuffer(const WrittenFileBuffer&) = delete;
    WrittenFileBuffer& operator=(const WrittenFileBuffer&) = delete;
    bool Finish();

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize n) override;
    int sync() override;

private:
    WrittenFileOutput output;
};

#endif  // KRT_COMMON_WRITTENFILE_H
