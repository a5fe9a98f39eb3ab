// FreeImage stream callbacks, the message recorder and the scan-line/plane moves.
#include "Common/FreeImageAPI.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>

#include "Common/FreeImageTiles.h"
#include "Exception.h"
#include "MatLink.h"
#include "PayingGrain.h"
#include "TOperation.h"

unsigned DLL_CALLCONV FileReadProc(void* buffer, unsigned size, unsigned count, fi_handle handle) {
    const unsigned got = static_cast<unsigned>(std::fread(buffer, size, count, static_cast<FILE*>(handle)));
    if (got < count) FreeImageNoteRead(1ull * size * count, 1ull * size * got);
    return got;
}
unsigned DLL_CALLCONV FileWriteProc(void* buffer, unsigned size, unsigned count, fi_handle handle) {
    return static_cast<unsigned>(std::fwrite(buffer, size, count, static_cast<FILE*>(handle)));
}
int DLL_CALLCONV FileSeekProc(fi_handle handle, long offset, int origin) {
    return std::fseek(static_cast<FILE*>(handle), offset, origin);
}
long DLL_CALLCONV FileTellProc(fi_handle handle) { return std::ftell(static_cast<FILE*>(handle)); }

FreeImageIO FreeImageFileIO() {
    FreeImageIO io;
    io.read_proc = FileReadProc;
    io.write_proc = FileWriteProc;
    io.seek_proc = FileSeekProc;
    io.tell_proc = FileTellProc;
    return io;
}

void FreeImageDescriptorStream::ShowInstead(std::vector<std::pair<std::uint64_t, unsigned char>> bytes) {
    std::sort(bytes.begin(), bytes.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    shown = std::move(bytes);
    extension = 0;
    const long long end = FileSize();
    if (end < 0) return;
    auto s = std::lower_bound(shown.begin(), shown.end(), std::uint64_t(end),
                              [](const auto& b, std::uint64_t at) { return b.first < at; });
    for (; s != shown.end() && s->first == std::uint64_t(end) + extension; ++s) ++extension;
}

std::uint64_t FreeImageDescriptorStream::Read(void* out, std::uint64_t n) {
    unsigned char* to = static_cast<unsigned char*>(out);
    const std::uint64_t from = position;
    std::uint64_t done = ReadFile(to, n);
    // At the file's end, on through the bytes shown after it.
    if (done < n && extension > 0 && size >= 0 && position >= std::uint64_t(size) &&
        position - std::uint64_t(size) < extension) {
        const std::uint64_t k = std::min(n - done, extension - (position - std::uint64_t(size)));
        done += k;
        position += k;
    }
    // The bytes shown instead among those read.
    auto s = std::lower_bound(shown.begin(), shown.end(), from,
                              [](const auto& b, std::uint64_t at) { return b.first < at; });
    for (; s != shown.end() && s->first - from < done; ++s) to[s->first - from] = s->second;
    return done;
}

std::uint64_t FreeImageDescriptorStream::ReadFile(unsigned char* to, std::uint64_t n) {
    std::uint64_t done = 0;
    while (done < n) {
        if (position >= bufferAt && position - bufferAt < bufferSize) {
            const std::uint64_t k = std::min(n - done, bufferSize - (position - bufferAt));
            std::memcpy(to + done, buffer.get() + (position - bufferAt), std::size_t(k));
            done += k;
            position += k;
            continue;
        }
        // Large reads straight into the caller's memory, small ones through the buffer.
        const std::uint64_t left = n - done;
        const bool direct = left >= kBuffer;
        if (!direct && !buffer) buffer.reset(new unsigned char[kBuffer]);
        const std::size_t ask = direct ? std::size_t(std::min<std::uint64_t>(left, 1u << 30)) : kBuffer;
        if (position > std::uint64_t(INT64_MAX) - ask) break;
        const ssize_t got = pread(fd, direct ? to + done : buffer.get(), ask, off_t(position));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        if (direct) {
            done += std::uint64_t(got);
            position += std::uint64_t(got);
        } else {
            bufferAt = position;
            bufferSize = std::uint64_t(got);
        }
    }
    return done;
}

int FreeImageDescriptorStream::Seek(long long offset, int origin) {
    long long base;
    if (origin == SEEK_SET) {
        base = 0;
    } else if (origin == SEEK_CUR) {
        base = static_cast<long long>(position);
    } else if (origin == SEEK_END) {
        if (FileSize() < 0) return -1;
        base = size + static_cast<long long>(extension);
    } else {
        return -1;
    }
    if ((offset < 0 && base + offset < 0) || (offset > 0 && base > LLONG_MAX - offset)) return -1;
    position = static_cast<std::uint64_t>(base + offset);
    return 0;
}

long long FreeImageDescriptorStream::FileSize() {
    // Taken once: the decoders ask for it many times a page.
    if (size < 0) {
        struct stat info;
        if (fstat(fd, &info) != 0) return -1;
        size = static_cast<long long>(info.st_size);
    }
    return size;
}

namespace {

unsigned DLL_CALLCONV DescriptorReadProc(void* buffer, unsigned size, unsigned count, fi_handle handle) {
    if (size == 0 || count == 0) return 0;
    const std::uint64_t asked = 1ull * size * count;
    const std::uint64_t read = static_cast<FreeImageDescriptorStream*>(handle)->Read(buffer, asked);
    const unsigned got = static_cast<unsigned>(read / size);
    if (got < count) FreeImageNoteRead(asked, 1ull * size * got);
    return got;
}
unsigned DLL_CALLCONV DescriptorWriteProc(void*, unsigned, unsigned, fi_handle) { return 0; }
int DLL_CALLCONV DescriptorSeekProc(fi_handle handle, long offset, int origin) {
    return static_cast<FreeImageDescriptorStream*>(handle)->Seek(offset, origin);
}
long DLL_CALLCONV DescriptorTellProc(fi_handle handle) {
    return static_cast<long>(static_cast<FreeImageDescriptorStream*>(handle)->Tell());
}

}  // namespace

FreeImageIO FreeImageDescriptorStream::IO() {
    FreeImageIO io;
    io.read_proc = DescriptorReadProc;
    io.write_proc = DescriptorWriteProc;
    io.seek_proc = DescriptorSeekProc;
    io.tell_proc = DescriptorTellProc;
    return io;
}

namespace {

// FreeImage, its libraries' handlers and the stream procedures run on the thread that
// called FreeImage, and calls may come from several threads at once: each thread keeps
// its own record, so that one call's message or evidence is never another's.
struct FreeImageMessageRecord {
    bool set = false;
    std::string text;
};
thread_local FreeImageMessageRecord gFreeImageMessage;

// What the decoders showed of data that ran out since the last clear.
struct FreeImageEvidence {
    bool shortRead = false;  // a read got fewer bytes than it asked for
    bool ranOut = false;     // a decoder said its data ended
    bool damaged = false;    // a decoder said its data were damaged and went on
};
thread_local FreeImageEvidence gFreeImageEvidence;

// The decoders' words for data that ended before the image did (matched without regard to
// letter case): libjpeg's "Premature end of JPEG file", "Premature end of input file" and
// "Corrupt JPEG data: premature end of data segment"; libtiff's "Read error on strip",
// "Read error at scanline", "Not enough data at scanline", "Premature EOF" (CCITT);
// libpng's "Not enough image data" and FreeImage's "Read Error" under it; OpenEXR's "Early
// end of file" and "Unexpected end of file"; OpenJPEG's "Stream too short". (An LZW strip
// "not terminated with EOI code" is not among them: writers leave the code out of whole
// strips.)
const char* const kDataEndedTexts[] = {"premature end",   "premature eof",         "read error",
                                       "not enough data", "not enough image data", "early end",
                                       "unexpected end",  "stream too short"};

// The decoders' words for data that are there but damaged, after which they go on with
// pixels of their own: libjpeg's "Corrupt JPEG data: ..." (extraneous bytes before a
// marker, a bad Huffman or arithmetic code, a marker found in place of a restart),
// "Inconsistent progression sequence ..." and "Invalid SOS parameters for sequential JPEG"
// (scans that leave coefficients uncoded or code them twice), whether libjpeg reports them
// through FreeImage or through libtiff's JPEG codec; libtiff's "Improper JPEG strip/tile
// size" (a strip's or tile's frame smaller than the strip or tile: the rest of it is left as
// it was), its LZW codec's "Corrupted LZW table" and "Wrong length of decoded string", and
// its deflate codec's "Decoding error" (FreeImage's TIFF reader goes on after a strip that
// failed). libtiff's "JPEG strip size exceeds expected dimensions" is not among them: a last
// strip whose frame keeps the strips' full height is decoded whole, and libtiff takes the
// rows the image has.
const char* const kDataDamagedTexts[] = {"corrupt jpeg data",       "inconsistent progression sequence",
                                         "invalid sos parameters",  "improper jpeg strip/tile size",
                                         "corrupted lzw table",     "wrong length of decoded string",
                                         "decoding error"};

bool TextSays(const char* text, const char* const* words, std::size_t n) {
    if (text == nullptr) return false;
    std::string lower(text);
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (std::size_t k = 0; k < n; ++k)
        if (lower.find(words[k]) != std::string::npos) return true;
    return false;
}
bool TextSaysDataEnded(const char* text) {
    return TextSays(text, kDataEndedTexts, sizeof kDataEndedTexts / sizeof kDataEndedTexts[0]);
}
bool TextSaysDataDamaged(const char* text) {
    return TextSays(text, kDataDamagedTexts, sizeof kDataDamagedTexts / sizeof kDataDamagedTexts[0]);
}

void FreeImageRecord(const char* message) {
    FreeImageNoteMessage(message);
    if (gFreeImageMessage.set) return;
    gFreeImageMessage.set = true;
    try {
        gFreeImageMessage.text = message != nullptr ? message : "";
    } catch (...) {
        gFreeImageMessage.text.clear();
    }
}

// The TIFF library FreeImage reads through prints its own diagnostics on the process's
// standard error unless given handlers (dozens of "unknown tag" lines for an ordinary
// TIFF with EXIF fields). FreeImage reports most failures that matter through its own
// messages, so the TIFF library's texts are kept off standard error; what they say of data
// that ran out is noted (FreeImage passes those over). The library is reached through the
// copy FreeImage already loaded; without one there is nothing to quiet.
void QuietTiffLibrary() {
    using Handler = void (*)(const char*, const char*, va_list);
    using SetHandler = Handler (*)(Handler);
    for (const char* name : {"libtiff.so.6", "libtiff.so.5"}) {
        void* tiff = dlopen(name, RTLD_NOW | RTLD_NOLOAD);
        if (tiff == nullptr) continue;
        // Only their evidence of data that ran out or are damaged is kept (a JPEG strip
        // cut short or smaller than the strip, a strip read short, a codec's stream ended
        // early or broken: FreeImage goes on with the pixels the codec left).
        const Handler quiet = [](const char*, const char* format, va_list args) {
            char text[512];
            std::vsnprintf(text, sizeof text, format != nullptr ? format : "", args);
            FreeImageNoteMessage(text);
        };
        for (const char* setter : {"TIFFSetErrorHandler", "TIFFSetWarningHandler"})
            if (void* set = dlsym(tiff, setter)) reinterpret_cast<SetHandler>(set)(quiet);
        dlclose(tiff);  // only drops the reference NOLOAD took
        return;
    }
}

}  // namespace

void FreeImageRouteMessages(FreeImage_OutputMessageFunction handler) {
    static std::once_flag tiffQuieted;
    std::call_once(tiffQuieted, QuietTiffLibrary);
    FreeImage_SetOutputMessage(handler);
}

void DLL_CALLCONV FreeImageMessageHandler(FREE_IMAGE_FORMAT, const char* message) { FreeImageRecord(message); }
void DLL_CALLCONV ExifMessageHandler(FREE_IMAGE_FORMAT, const char* message) { FreeImageRecord(message); }

void FreeImageClearMessage() {
    gFreeImageMessage.set = false;
    gFreeImageMessage.text.clear();
    gFreeImageEvidence = FreeImageEvidence();
}

void FreeImageNoteRead(unsigned long long asked, unsigned long long got) {
    if (got < asked) gFreeImageEvidence.shortRead = true;
}

void FreeImageNoteMessage(const char* text) {
    if (TextSaysDataEnded(text))
        gFreeImageEvidence.ranOut = true;
    else if (TextSaysDataDamaged(text))
        gFreeImageEvidence.damaged = true;
}

bool FreeImageDataRanOut(bool shortReads) {
    return gFreeImageEvidence.ranOut || (shortReads && gFreeImageEvidence.shortRead);
}

bool FreeImageDataReadShort() { return gFreeImageEvidence.shortRead; }

bool FreeImageDataDamaged() { return gFreeImageEvidence.damaged; }

bool FreeImageHasMessage() { return gFreeImageMessage.set; }

void FreeImageRaiseMessage() {
    if (!gFreeImageMessage.set) return;
    const std::string text = gFreeImageMessage.text;
    FreeImageClearMessage();
    Fail(text.c_str());
}

namespace {

constexpr int kFreeImageTile = 64;

// The element moves over picture rows [r0, r1) and columns [c0, c1), in cache-sized
// tiles (see FreeImageAPI.h for the layouts).
template <class T>
void LinesToPlanesRect(const unsigned char* lines, std::ptrdiff_t pitch, int width, int height, int k,
                       const int* samples, int planes, T* out, int r0, int r1, int c0, int c1) {
    const std::size_t plane = std::size_t(width) * std::size_t(height);
    for (int ta = r0; ta < r1; ta += kFreeImageTile) {
        const int tb = std::min(r1, ta + kFreeImageTile);
        for (int ua = c0; ua < c1; ua += kFreeImageTile) {
            const int ub = std::min(c1, ua + kFreeImageTile);
            for (int p = 0; p < planes; ++p) {
                T* o = out + p * plane;
                const int s = samples[p];
                for (int c = ua; c < ub; ++c) {
                    T* column = o + std::size_t(c) * height;
                    const std::size_t at = std::size_t(c) * k + s;
                    for (int r = ta; r < tb; ++r) {
                        const T* line = reinterpret_cast<const T*>(lines + (height - 1 - r) * pitch);
                        column[r] = line[at];
                    }
                }
            }
        }
    }
}

// Picture row r goes to the line at first + (r - r0) rowStep.
template <class T>
void PlanesToLinesRect(const T* in, std::ptrdiff_t columnStep, int columns, int planes, const int* samples, int k,
                       unsigned char* first, std::ptrdiff_t rowStep, int r0, int r1, int c0, int c1) {
    const unsigned char* base = reinterpret_cast<const unsigned char*>(in);
    for (int ta = r0; ta < r1; ta += kFreeImageTile) {
        const int tb = std::min(r1, ta + kFreeImageTile);
        for (int ua = c0; ua < c1; ua += kFreeImageTile) {
            const int ub = std::min(c1, ua + kFreeImageTile);
            for (int r = ta; r < tb; ++r) {
                T* line = reinterpret_cast<T*>(first + (r - r0) * rowStep);
                for (int p = 0; p < planes; ++p) {
                    const int s = samples[p];
                    for (int c = ua; c < ub; ++c) {
                        const T* column =
                            reinterpret_cast<const T*>(base + (std::ptrdiff_t(p) * columns + c) * columnStep);
                        line[std::size_t(c) * k + s] = column[r];
                    }
                }
            }
        }
    }
}

// Whether the writing tiles serve the call: every sample of a pixel comes from a plane.
bool PlanesToLinesTilesServe(int planes, const int* samples, int k) {
    if (planes != k || !FreeImageTilesServe(k)) return false;
    bool seen[4] = {false, false, false, false};
    for (int p = 0; p < planes; ++p) {
        if (samples[p] < 0 || samples[p] >= k || seen[samples[p]]) return false;
        seen[samples[p]] = true;
    }
    return true;
}

bool LinesToPlanesTilesServe(int planes, const int* samples, int k) {
    if (!FreeImageTilesServe(k) || planes > 4) return false;
    for (int p = 0; p < planes; ++p)
        if (samples[p] < 0 || samples[p] >= k) return false;
    return true;
}

// Bands of kFreeImageTile rows over the thread pool, taken together into blocks that pay
// for their threads (a row reads and writes rowBytes; a small picture is one block on
// the calling thread); each band writes its own part of the output, so the result does
// not depend on the split.
class FreeImageBands : public CTOperation1d {
public:
    // Rows [first, extent), in bands of kFreeImageTile from first.
    FreeImageBands(int extent, double rowBytes, std::function<void(int, int)> move, int first = 0)
        : first(first), extent(extent), rowBytes(rowBytes), move(std::move(move)) {}
    void InitRegion() override {
        range = Range1d(0, (extent - first + kFreeImageTile - 1) / kFreeImageTile);
    }
    bool SetGrainSize() override {
        grain = PayingGrain(range.count, ElementWork{rowBytes * kFreeImageTile, 1.0}, GetThreadPoolSize());
        return true;
    }
    void ProcessBlock(Range1d& block) override {
        const int a = first + static_cast<int>(block.begin) * kFreeImageTile;
        move(a, std::min(extent, a + block.count * kFreeImageTile));
    }

private:
    int first, extent;
    double rowBytes;
    std::function<void(int, int)> move;
};

}  // namespace

template <class T>
void FreeImageLinesToPlanes(const unsigned char* lines, std::ptrdiff_t pitch, int width, int height, int k,
                            const int* samples, int planes, T* out) {
    FreeImageLinesToPlanesRows(lines, pitch, width, height, k, samples, planes, out, 0, height);
}

template <class T>
void FreeImageLinesToPlanesRows(const unsigned char* lines, std::ptrdiff_t pitch, int width, int height, int k,
                                const int* samples, int planes, T* out, int rowsFrom, int rowsTo) {
    rowsFrom = std::max(0, rowsFrom);
    rowsTo = std::min(height, rowsTo);
    if (width <= 0 || height <= 0 || rowsTo <= rowsFrom) return;
    const bool tiles = std::is_same_v<T, unsigned char> && LinesToPlanesTilesServe(planes, samples, k);
    // Bands of picture rows: a band reads its scan lines as one run of memory and
    // writes a run of kFreeImageTile elements down every output column.
    const double rowBytes = static_cast<double>(width) * (k + planes * static_cast<double>(sizeof(T)));
    FreeImageBands bands(rowsTo, rowBytes, [&](int r0, int r1) {
        if (tiles) {
            // Whole tiles by vectors, the right and bottom edges element by element.
            const int r16 = r0 + (r1 - r0) / kFreeImageTileSide * kFreeImageTileSide;
            const int c16 = width / kFreeImageTileSide * kFreeImageTileSide;
            if (r16 > r0 && c16 > 0)
                FreeImageLinesToPlanesTiles8u(lines, pitch, height, k, samples, planes,
                                              reinterpret_cast<unsigned char*>(out),
                                              std::size_t(width) * std::size_t(height), r0, r16, 0, c16);
            LinesToPlanesRect(lines, pitch, width, height, k, samples, planes, out, r0, r16, c16, width);
            LinesToPlanesRect(lines, pitch, width, height, k, samples, planes, out, r16, r1, 0, width);
        } else {
            LinesToPlanesRect(lines, pitch, width, height, k, samples, planes, out, r0, r1, 0, width);
        }
    }, rowsFrom);
    bands.Run();
}

namespace {

// Picture rows [r0, r1) of the planes to the lines, row r at first + (r - r0) rowStep:
// whole tiles by vectors, the right and bottom edges element by element.
template <class T>
void PlanesToLinesBand(const T* in, std::ptrdiff_t columnStep, int columns, int planes, const int* samples, int k,
                       bool tiles, unsigned char* first, std::ptrdiff_t rowStep, int r0, int r1) {
    if (tiles) {
        const int r16 = r0 + (r1 - r0) / kFreeImageTileSide * kFreeImageTileSide;
        const int c16 = columns / kFreeImageTileSide * kFreeImageTileSide;
        if (r16 > r0 && c16 > 0)
            FreeImagePlanesToLinesTiles8u(reinterpret_cast<const unsigned char*>(in), columnStep, columns, k, samples,
                                          first, rowStep, r0, r16, 0, c16);
        PlanesToLinesRect(in, columnStep, columns, planes, samples, k, first, rowStep, r0, r16, c16, columns);
        if (r16 < r1)
            PlanesToLinesRect(in, columnStep, columns, planes, samples, k, first + (r16 - r0) * rowStep, rowStep, r16,
                              r1, 0, columns);
    } else {
        PlanesToLinesRect(in, columnStep, columns, planes, samples, k, first, rowStep, r0, r1, 0, columns);
    }
}

}  // namespace

template <class T>
void FreeImagePlanesToLines(const T* in, std::ptrdiff_t columnStep, int rows, int columns, int planes,
                            const int* samples, int k, unsigned char* lines, std::ptrdiff_t pitch) {
    if (rows <= 0 || columns <= 0) return;
    const bool tiles = std::is_same_v<T, unsigned char> && PlanesToLinesTilesServe(planes, samples, k);
    const double rowBytes = static_cast<double>(columns) * (k + planes * static_cast<double>(sizeof(T)));
    FreeImageBands bands(rows, rowBytes, [&](int r0, int r1) {
        PlanesToLinesBand(in, columnStep, columns, planes, samples, k, tiles, lines + (rows - 1 - r0) * pitch, -pitch,
                          r0, r1);
    });
    bands.Run();
}

template <class T>
void FreeImagePlanesToRows(const T* in, std::ptrdiff_t columnStep, int columns, int planes, const int* samples, int k,
                           unsigned char* out, std::ptrdiff_t rowStep, int rowsFrom, int rowsTo) {
    if (columns <= 0 || rowsTo <= rowsFrom) return;
    const bool tiles = std::is_same_v<T, unsigned char> && PlanesToLinesTilesServe(planes, samples, k);
    PlanesToLinesBand(in, columnStep, columns, planes, samples, k, tiles, out, rowStep, rowsFrom, rowsTo);
}

#define KRT_FREEIMAGE_MOVES(T)                                                                                  \
    template void FreeImageLinesToPlanes<T>(const unsigned char*, std::ptrdiff_t, int, int, int, const int*, int, \
                                            T*);                                                                \
    template void FreeImageLinesToPlanesRows<T>(const unsigned char*, std::ptrdiff_t, int, int, int, const int*, int, \
                                                T*, int, int);                                                  \
    template void FreeImagePlanesToLines<T>(const T*, std::ptrdiff_t, int, int, int, const int*, int, unsigned char*, \
                                            std::ptrdiff_t);                                                    \
    template void FreeImagePlanesToRows<T>(const T*, std::ptrdiff_t, int, int, const int*, int, unsigned char*,     \
                                           std::ptrdiff_t, int, int);
KRT_FREEIMAGE_MOVES(unsigned char)
KRT_FREEIMAGE_MOVES(unsigned short)
KRT_FREEIMAGE_MOVES(short)
KRT_FREEIMAGE_MOVES(float)
KRT_FREEIMAGE_MOVES(unsigned int)
KRT_FREEIMAGE_MOVES(int)
KRT_FREEIMAGE_MOVES(double)
#undef KRT_FREEIMAGE_MOVES
