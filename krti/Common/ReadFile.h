// ReadFile (path): the file a reader reads, opened once for the whole call. Every reading
// of the call (the reader's own walk, the decoders, a worker the descriptor is handed to)
// goes through this one descriptor, so the file read is the file checked: a path looked at
// and then opened again can name another file by then. The path is opened with O_RDONLY |
// O_NONBLOCK | O_CLOEXEC | O_NOCTTY and the descriptor itself (never the path) is asked
// what it names: anything but a regular file (a directory, a FIFO, a device, a socket) is
// refused with "Could not read file: " + path + line feed, as is a path that does not open.
// A FIFO swapped in for the file cannot hold the call: the open does not wait for a writer,
// and nothing is read from it. Readers read the descriptor by position only (ReadFileAt,
// pread): its offset is shared with whoever else holds it and is never moved.
// Size(): the file's size when it was opened.
#ifndef KRT_COMMON_READFILE_H
#define KRT_COMMON_READFILE_H

#include <cstdint>
#include <string>

class ReadFile {
public:
    explicit ReadFile(const std::string& path);
    ~ReadFile();
    ReadFile(const ReadFile&) = delete;
    ReadFile& operator=(const ReadFile&) = delete;

    int Fd() const { return fd; }
    std::uint64_t Size() const { return size; }
    const std::string& Path() const { return path; }

private:
    int fd = -1;
    std::uint64_t size = 0;
    std::string path;
};

// The refusal of a file a reader cannot read: throws "Could not read file: " + path + line
// feed (as Exception::Verify gives it, after "Error Message: ").
[[noreturn]] void RefuseReadFile(const std::string& path);

#endif  // KRT_COMMON_READFILE_H
