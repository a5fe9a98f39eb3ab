// WrittenFile (path, failure): the file a writer writes under the name a caller gave, put
// where that name leads, as a program writing the file itself would put it, yet never half
// written over what was there. The writer encodes into Fd() (empty, at offset 0, open for
// reading and writing, seekable) and then calls Commit(); an object destroyed without a
// successful Commit leaves the path as it found it and no temporary behind.
//
// What the name leads to decides where the bytes go:
// - symbolic links are followed to the final name (at most 40 of them; a relative target is
//   taken from the link's own folder); a link stays a link, and a dangling link's target is
//   created;
// - no file there, or a regular file with no other hard link: the bytes go into a new file
//   beside the final name (created with mode 0666, so that the process's umask and the
//   folder's default permissions give it the mode any new file gets), which is renamed over
//   the final name once complete. An existing file's mode is kept, and its owner and group
//   where the process may set them (the set-user and set-group bits only with the owner);
//   the new contents are synced before the rename, so that the old ones are never lost;
// - a regular file with other hard links: users expect every one of its names to show the
//   new contents, so the file stays one file: the bytes are encoded beside it first, then
//   copied into it in place and its length set. The space is reserved first, so that a
//   full disk shows before the first byte changes (the file-size limit has already held
//   for the copy beside it); only a write the device itself fails part-way (an I/O error)
//   can leave such a file partly new;
// - a character or block device, or a FIFO: opened for writing, never created, truncated
//   or replaced; the bytes are encoded in memory and written into it. A FIFO with no reader
//   is refused rather than waited on, and a reader that goes away ends the write as a
//   failure (no SIGPIPE reaches the process);
// - a directory, a socket, anything else, an existing file the process may not write, or a
//   path that does not resolve: refused, left as it was.
// Every refusal and failure throws the writer's own failure text (Exception). Nothing of
// the process's own state is changed (its umask in particular): calls on several threads
// at once are independent.
#ifndef KRT_COMMON_WRITTENFILE_H
#define KRT_COMMON_WRITTENFILE_H

#include <sys/types.h>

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
    enum Kind { kNew, kReplace, kInPlace, kNode };

    [[noreturn]] void Refuse();
    void Release();
    void MakeTemporary();
    void CopyInto(int to, bool fifo);

    const char* failure;
    Kind kind = kNew;
    std::string final;      // the name the path leads to
    std::string temporary;  // the file beside it, while it exists
    int encoded = -1;       // the temporary, or the bytes in memory (kNode)
    int target = -1;        // the existing file or node written into (kInPlace, kNode)
    mode_t mode = 0;        // of the existing file (kReplace)
    uid_t owner = 0;
    gid_t group = 0;
    bool committed = false;
};

// WrittenFileBuffer (fd): output into the descriptor (a WrittenFile's Fd()) through a buffer
// of its own, for encoders that write to an std::ostream; a write that fails makes the
// stream bad (check it after flushing).
class WrittenFileBuffer : public std::streambuf {
public:
    explicit WrittenFileBuffer(int fd);
    WrittenFileBuffer(const WrittenFileBuffer&) = delete;
    WrittenFileBuffer& operator=(const WrittenFileBuffer&) = delete;

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool Drain();

    const int fd;
    std::vector<char> buffer;
};

#endif  // KRT_COMMON_WRITTENFILE_H
