// DicomFileStream (fd, size): the first size bytes of the file open at fd as an
// std::istream, for GDCM's readers (gdcm::Reader::SetStream). The file is read by position
// (pread) through a buffer of the stream's own, from offset 0: the descriptor's offset,
// shared with whoever else holds the descriptor, is never read or moved. Seeks anywhere
// within the size; reads stop at it, also where the file has grown since.
// DicomFileStream (fd, size, lengthAt, valueAt, valueLength): the same file with one
// value left out, the valueLength bytes at valueAt (the stream holds size - valueLength
// bytes, those after the value moved up to it), and the four bytes at lengthAt, the
// value's length field, reading 0: the data set as GDCM is to read it without that value.
// A read the file cannot satisfy (it shrank) ends the stream there. Show (at, bytes): the
// stream shows bytes in place of the file's from stream position at on (before a value
// left out), as GDCM is to read them.
#ifndef KRT_COMMON_DICOMFILESTREAM_H
#define KRT_COMMON_DICOMFILESTREAM_H

#include <cstdint>
#include <istream>
#include <streambuf>
#include <string>

class DicomFileBuffer : public std::streambuf {
public:
    DicomFileBuffer(int fd, std::uint64_t size, std::uint64_t lengthAt, std::uint64_t valueAt,
                    std::uint64_t valueLength);
    DicomFileBuffer(const DicomFileBuffer&) = delete;
    DicomFileBuffer& operator=(const DicomFileBuffer&) = delete;

protected:
    int_type underflow() override;
    std::streamsize xsgetn(char_type* to, std::streamsize n) override;
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override;
    pos_type seekpos(pos_type pos, std::ios_base::openmode) override;
    void ShowBytes(std::uint64_t at, const std::string& bytes);

private:
    pos_type Move(std::int64_t to);
    std::size_t Fill(std::uint64_t at, char* to, std::size_t n);

    const int fd;
    const std::uint64_t size;  // of the stream
    const std::uint64_t lengthAt, valueAt, valueLength;
    const bool leftOut;
    std::uint64_t shownAt = 0;
    std::string shown;
    std::uint64_t start = 0;  // the stream position of buffer[0]
    char buffer[1 << 16];
};

// The buffer is a base, so that it is made before the stream that reads it.
class DicomFileStream : private DicomFileBuffer, public std::istream {
public:
    DicomFileStream(int fd, std::uint64_t size);
    DicomFileStream(int fd, std::uint64_t size, std::uint64_t lengthAt, std::uint64_t valueAt,
                    std::uint64_t valueLength);
    void Show(std::uint64_t at, const std::string& bytes) { ShowBytes(at, bytes); }
};

#endif  // KRT_COMMON_DICOMFILESTREAM_H
