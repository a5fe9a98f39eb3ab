// A DICOM file read by position as an std::istream (see DicomFileStream.h).
#include "Common/DicomFileStream.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

// Serves a file, or the file with one value cut out, as a seekable byte stream. Positions in
// start, Move and Fill are stream positions, and Fill alone turns them into file offsets. Small
// reads pass through underflow and the buffer, large ones go from xsgetn straight to Fill, and
// both seeks end in Move. The current position is start plus the offset of gptr in the buffer, so
// whatever empties the buffer must first set start to the position to go on from.
DicomFileBuffer::DicomFileBuffer(int fd, std::uint64_t fileSize, std::uint64_t lengthAt, std::uint64_t valueAt,
                                 std::uint64_t valueLength)
    : fd(fd),
      size(valueLength <= fileSize ? fileSize - valueLength : 0),
      lengthAt(lengthAt),
      valueAt(valueAt),
      valueLength(valueLength),
      leftOut(valueLength > 0 || lengthAt > 0) {
    setg(buffer, buffer, buffer);
}

DicomFileBuffer::int_type DicomFileBuffer::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    // The buffer is used up here, so its end is the next position to read; at the end of the
    // stream start stays there and a later call tries again.
    const std::uint64_t at = start + std::uint64_t(egptr() - eback());
    const std::size_t n = Fill(at, buffer, sizeof buffer);
    start = at;
    setg(buffer, buffer, buffer + n);
    return n == 0 ? traits_type::eof() : traits_type::to_int_type(*gptr());
}

// Large reads (a value GDCM takes whole) go straight to the caller, past the buffer.
std::streamsize DicomFileBuffer::xsgetn(char_type* to, std::streamsize n) {
    std::streamsize done = 0;
    const std::streamsize held = egptr() - gptr();
    if (held > 0) {
        const std::streamsize k = std::min(held, n);
        std::memcpy(to, gptr(), std::size_t(k));
        gbump(int(k));
        done = k;
    }
    // What remains can reach 64 KB only after the held bytes are used up, so gptr stands at egptr
    // and no buffered byte is skipped.
    if (n - done >= std::streamsize(sizeof buffer)) {
        const std::uint64_t at = start + std::uint64_t(gptr() - eback());
        const std::size_t got = Fill(at, to + done, std::size_t(n - done));
        done += std::streamsize(got);
        start = at + got;
        setg(buffer, buffer, buffer);
        return done;
    }
    while (done < n) {
        if (traits_type::eq_int_type(underflow(), traits_type::eof())) break;
        const std::streamsize k = std::min<std::streamsize>(egptr() - gptr(), n - done);
        std::memcpy(to + done, gptr(), std::size_t(k));
        gbump(int(k));
        done += k;
    }
    return done;
}

DicomFileBuffer::pos_type DicomFileBuffer::seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) {
    const std::int64_t base = dir == std::ios_base::beg   ? 0
                              : dir == std::ios_base::end ? std::int64_t(size)
                                                          : std::int64_t(start) + (gptr() - eback());
    return Move(base + off);
}

DicomFileBuffer::pos_type DicomFileBuffer::seekpos(pos_type pos, std::ios_base::openmode) {
    return Move(std::int64_t(pos));
}

DicomFileBuffer::pos_type DicomFileBuffer::Move(std::int64_t to) {
    // A seek to size itself is allowed and the next read gives end of file; a refused seek leaves
    // the position as it was.
    if (to < 0 || std::uint64_t(to) > size) return pos_type(off_type(-1));
    // Within the bytes buffered, the buffer stays.
    if (std::uint64_t(to) >= start && std::uint64_t(to) <= start + std::uint64_t(egptr() - eback())) {
        setg(eback(), eback() + (std::uint64_t(to) - start), egptr());
        return pos_type(to);
    }
    start = std::uint64_t(to);
    setg(buffer, buffer, buffer);
    return pos_type(to);
}

// The stream's bytes from at on into to, up to n of them; fewer at the end or where the
// file cannot be read.
std::size_t DicomFileBuffer::Fill(std::uint64_t at, char* to, std::size_t n) {
    std::size_t filled = 0;
    while (filled < n && at + filled < size) {
        const std::uint64_t v = at + filled;
        // Before the value left out, the file's own bytes; after it, the file's bytes past it.
        const std::uint64_t file = leftOut && v >= valueAt ? v + valueLength : v;
        // One pread must not run across the cut. With valueAt 100 and valueLength 50, a read of 64
        // bytes at 90 takes 10 bytes from file offset 90, then the next round takes stream
        // position 100 from file offset 150.
        const std::uint64_t stop = leftOut && v < valueAt ? valueAt : size;
        const std::size_t want = std::size_t(std::min<std::uint64_t>(n - filled, stop - v));
        const ssize_t got = pread(fd, to + filled, want, off_t(file));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        filled += std::size_t(got);
    }
    // Patched after reading and byte by byte, since the length field may straddle two fills.
    if (leftOut)
        for (std::uint64_t b = lengthAt; b < lengthAt + 4; ++b)
            if (b >= at && b < at + filled) to[b - at] = 0;
    for (std::uint64_t b = shownAt; b < shownAt + shown.size(); ++b)
        if (b >= at && b < at + filled) to[b - at] = shown[b - shownAt];
    return filled;
}

void DicomFileBuffer::ShowBytes(std::uint64_t at, const std::string& bytes) {
    shownAt = at;
    shown = bytes;
    // Nothing buffered before stays.
    start += std::uint64_t(gptr() - eback());
    setg(buffer, buffer, buffer);
}

// Zeros for the last three arguments make leftOut false, so positions equal file offsets and no
// length field is blanked.
DicomFileStream::DicomFileStream(int fd, std::uint64_t size)
    : DicomFileBuffer(fd, size, 0, 0, 0), std::istream(static_cast<DicomFileBuffer*>(this)) {}

DicomFileStream::DicomFileStream(int fd, std::uint64_t size, std::uint64_t lengthAt, std::uint64_t valueAt,
                                 std::uint64_t valueLength)
    : DicomFileBuffer(fd, size, lengthAt, valueAt, valueLength),
      std::istream(static_cast<DicomFileBuffer*>(this)) {}
