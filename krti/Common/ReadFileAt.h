// ReadFileAt (fd, offset, out, n): the n bytes of the file at offset into out, read by
// position (the descriptor's own offset is left as it is), retried where a read is
// interrupted or comes back short; false when the file ends first or a read fails.
#ifndef KRT_COMMON_READFILEAT_H
#define KRT_COMMON_READFILEAT_H

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

inline bool ReadFileAt(int fd, std::uint64_t offset, void* out, std::size_t n) {
    char* to = static_cast<char*>(out);
    while (n > 0) {
        const ssize_t got = pread(fd, to, n, off_t(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        to += got;
        offset += std::uint64_t(got);
        n -= std::size_t(got);
    }
    return true;
}

#endif  // KRT_COMMON_READFILEAT_H
