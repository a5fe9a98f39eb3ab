// The glue between the image-file entry points and FreeImage.
//
// Stream callbacks (FileReadProc, FileWriteProc, FileSeekProc, FileTellProc) let
// FreeImage read a C runtime FILE stream that the caller opened; each forwards to
// fread, fwrite, fseek or ftell unchanged. The reading worker, which opens no file, reads
// the descriptor its host passed through FreeImageDescriptorStream instead: the same
// results as those four give on a stream over the file, from reads at a position of its
// own (pread), but for the few bytes the host has the decoder shown otherwise.
//
// Messages. FreeImage reports failures (and some warnings) through one process-wide
// output-message callback. Throwing from it would unwind through the C code of the
// codecs (libpng, libjpeg, libtiff), so the handler only records the first text of
// the current FreeImage call. The caller clears the record before a call
// (FreeImageClearMessage) and after it releases what the call returned and raises
// (FreeImageRaiseMessage): "Error Message: " + the recorded text, code 0. Every
// message therefore still ends the entry point's call, in FreeImage's own words.
// ExifMessageHandler is the same recorder under the metadata reader's name.
//
// Evidence of data that ran out. Decoders fill in what a file does not hold (libjpeg
// feeds zeros after a fake end marker, libtiff's codecs leave the rest of a strip, OpenEXR
// leaves a block short) and often say so only in a warning, or not at all. Every read
// FileReadProc makes and every text the decoders report (FreeImage's messages, and the
// TIFF library's errors and warnings, which would otherwise be dropped) are noted: a read
// that got fewer bytes than it asked for, and a text that says the data ended ("Premature
// end of JPEG file", "Not enough data at scanline", "Read error on strip", "Early end of
// file", ...), and a text that says the data are damaged ("Corrupt JPEG data: ...", "Improper
// JPEG strip/tile size", ...: FreeImageDataDamaged). FreeImageDataRanOut tells whether
// either of the first two was seen since the last clear; short reads count only for decoders that read exactly what they need (those that fill a
// buffer ahead, libjpeg's 4096 bytes, OpenJPEG's 1 MB, the PCX reader's 2048, reach the end
// of every valid file so).
//
// Pixel layout. A FreeImage bitmap of width W and height H holds H scan lines of
// pitch bytes, the first stored line being the picture's bottom row. A ZORARU image
// of the picture is H x W (x k planes) in column order, its row 1 the picture's top
// row. FreeImageLinesToPlanes and FreeImagePlanesToLines move the samples between
// the two layouts in one pass over cache-sized tiles: output plane p holds sample
// samples[p] of each pixel (k samples a pixel in the scan lines). The work is split
// into bands of 64 picture rows over the thread pool; 8-bit
// samples of 1, 3 or 4 a pixel move in 16 x 16 tiles transposed in vector registers
// (FreeImageTiles.h).
#ifndef KRT_COMMON_FREEIMAGEAPI_H
#define KRT_COMMON_FREEIMAGEAPI_H

#include <FreeImage.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

unsigned DLL_CALLCONV FileReadProc(void* buffer, unsigned size, unsigned count, fi_handle handle);
unsigned DLL_CALLCONV FileWriteProc(void* buffer, unsigned size, unsigned count, fi_handle handle);
int DLL_CALLCONV FileSeekProc(fi_handle handle, long offset, int origin);
long DLL_CALLCONV FileTellProc(fi_handle handle);

// The record of the four callbacks, in FreeImage's member order.
FreeImageIO FreeImageFileIO();

// A file read through a descriptor the caller holds open, at a position of its own (pread:
// the descriptor's own offset is never used), buffered as a C runtime stream is, so that
// readers that take a byte at a time (the PNM text reader) make no system call a byte.
// Its callbacks (IO(), the handle this object) give what fread, fseek and ftell give on a
// stream over the file opened "rb": whole elements read, a position that may lie beyond
// the end, -1 for a position before the start. A read that comes short is noted as
// FileReadProc notes it (FreeImageNoteRead).
class FreeImageDescriptorStream {
public:
    explicit FreeImageDescriptorStream(int fd) : fd(fd) {}
    FreeImageDescriptorStream(const FreeImageDescriptorStream&) = delete;
    FreeImageDescriptorStream& operator=(const FreeImageDescriptorStream&) = delete;
    static FreeImageIO IO();
    fi_handle Handle() { return this; }

    // Bytes of the file to be read as other values from now on (offset, value), where the
    // caller's walk of the file found that the decoder misreads them (ImageBounds.h,
    // ShownPage): only these, and only where they lie within the file, or run on from its
    // end one after another (bytes its writer left out that hold no pixel): those the stream
    // reads after the file's, as if it held them.
    void ShowInstead(std::vector<std::pair<std::uint64_t, unsigned char>> bytes);

    // Up to n bytes at the position into out, the position moved past them; the count read.
    std::uint64_t Read(void* out, std::uint64_t n);
    // fseek's origins 0, 1, 2; -1 for a position before the start or another origin.
    int Seek(long long offset, int origin);
    long long Tell() const { return static_cast<long long>(position); }

private:
    // Read without the bytes shown instead.
    std::uint64_t ReadFile(unsigned char* to, std::uint64_t n);
    // The file's size as the stream first found it (-1 where it cannot tell).
    long long FileSize();
    static constexpr std::size_t kBuffer = 65536;
    int fd;
    std::uint64_t position = 0;
    std::unique_ptr<unsigned char[]> buffer;  // kBuffer bytes, once a small read needs it
    std::uint64_t bufferAt = 0, bufferSize = 0;  // the file's bytes the buffer holds
    long long size = -1;                         // the file's, once asked for
    std::vector<std::pair<std::uint64_t, unsigned char>> shown;  // by offset
    std::uint64_t extension = 0;  // of them, those that run on from the file's end
};

// FreeImage's messages go to handler; the TIFF library under it is kept off the process's
// standard error (once per process).
void FreeImageRouteMessages(FreeImage_OutputMessageFunction handler);

void DLL_CALLCONV FreeImageMessageHandler(FREE_IMAGE_FORMAT format, const char* message);
void DLL_CALLCONV ExifMessageHandler(FREE_IMAGE_FORMAT format, const char* message);

// Forgets a recorded message, and the evidence of data that ran out.
void FreeImageClearMessage();
// A read of `asked` bytes that got `got` (noted by FileReadProc, and by other roads'
// stream procedures); a text a decoder reported (noted by the handlers).
void FreeImageNoteRead(unsigned long long asked, unsigned long long got);
void FreeImageNoteMessage(const char* text);
// Whether a decoder reported that its data ended early since the last clear, or (when
// shortReads) a read got fewer bytes than it asked for.
bool FreeImageDataRanOut(bool shortReads);
// Whether a read got fewer bytes than it asked for since the last clear.
bool FreeImageDataReadShort();
// Whether a decoder reported damaged data since the last clear (and went on, or failed).
bool FreeImageDataDamaged();
// Whether a message was recorded since the last clear.
bool FreeImageHasMessage();
// Raises the recorded message, if any; the record is cleared first.
void FreeImageRaiseMessage();

// lines: H scan lines of pitch bytes (line 0 the bottom row; a negative pitch takes rows
// stored top first, lines then pointing at the last), k samples of T a pixel.
// out: H x W x planes, column order. T = unsigned char, unsigned short, short, unsigned
// int, int, float, double.
template <class T>
void FreeImageLinesToPlanes(const unsigned char* lines, std::ptrdiff_t pitch, int width, int height, int k,
                            const int* samples, int planes, T* out);
// The same for picture rows [rowsFrom, rowsTo) alone (counted from the top), the rest of
// out untouched: a caller may move a large picture a stretch of rows at a time.
template <class T>
void FreeImageLinesToPlanesRows(const unsigned char* lines, std::ptrdiff_t pitch, int width, int height, int k,
                                const int* samples, int planes, T* out, int rowsFrom, int rowsTo);
// The reverse: in is M x N x planes in column order (M picture rows, N columns), its
// columns columnStep bytes apart (column c of plane p is column p N + c); the bitmap
// has N pixels a line and M lines; plane p goes to sample samples[p].
template <class T>
void FreeImagePlanesToLines(const T* in, std::ptrdiff_t columnStep, int rows, int columns, int planes,
                            const int* samples, int k, unsigned char* lines, std::ptrdiff_t pitch);
// The same for picture rows [rowsFrom, rowsTo) alone, on the calling thread, into rows of
// the caller's: picture row r goes to out + (r - rowsFrom) rowStep (top first for a
// positive step), for an encoder that takes a few rows at a time.
template <class T>
void FreeImagePlanesToRows(const T* in, std::ptrdiff_t columnStep, int columns, int planes, const int* samples, int k,
                           unsigned char* out, std::ptrdiff_t rowStep, int rowsFrom, int rowsTo);

#endif  // KRT_COMMON_FREEIMAGEAPI_H
