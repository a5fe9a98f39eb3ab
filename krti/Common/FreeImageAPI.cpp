// FreeImage stream callbacks, the message recorder and the scan-line/plane moves.
#include "Common/FreeImageAPI.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Exception.h"

unsigned DLL_CALLCONV FileReadProc(void* buffer, unsigned size, unsigned count, fi_handle handle) {
    return static_cast<unsigned>(std::fread(buffer, size, count, static_cast<FILE*>(handle)));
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

namespace {

// Entry points run on ZORARU's calling thread, one at a time.
struct FreeImageMessageRecord {
    bool set = false;
    std::string text;
};
FreeImageMessageRecord gFreeImageMessage;

void FreeImageRecord(const char* message) {
    if (gFreeImageMessage.set) return;
    gFreeImageMessage.set = true;
    try {
        gFreeImageMessage.text = message != nullptr ? message : "";
    } catch (...) {
        gFreeImageMessage.text.clear();
    }
}

}  // namespace

void DLL_CALLCONV FreeImageMessageHandler(FREE_IMAGE_FORMAT, const char* message) { FreeImageRecord(message); }
void DLL_CALLCONV ExifMessageHandler(FREE_IMAGE_FORMAT, const char* message) { FreeImageRecord(message); }

void FreeImageClearMessage() {
    gFreeImageMessage.set = false;
    gFreeImageMessage.text.clear();
}

bool FreeImageHasMessage() { return gFreeImageMessage.set; }

void FreeImageRaiseMessage() {
    if (!gFreeImageMessage.set) return;
    const std::string text = gFreeImageMessage.text;
    FreeImageClearMessage();
    Fail(text.c_str());
}

namespace {
constexpr int kFreeImageTile = 64;
}

template <class T>
void FreeImageLinesToPlanes(const unsigned char* lines, std::ptrdiff_t pitch, int width, int height, int k,
                            const int* samples, int planes, T* out) {
    const std::size_t plane = std::size_t(width) * std::size_t(height);
    for (int r0 = 0; r0 < height; r0 += kFreeImageTile) {
        const int r1 = std::min(height, r0 + kFreeImageTile);
        for (int c0 = 0; c0 < width; c0 += kFreeImageTile) {
            const int c1 = std::min(width, c0 + kFreeImageTile);
            for (int p = 0; p < planes; ++p) {
                T* o = out + p * plane;
                const int s = samples[p];
                for (int c = c0; c < c1; ++c) {
                    T* column = o + std::size_t(c) * height;
                    const std::size_t at = std::size_t(c) * k + s;
                    for (int r = r0; r < r1; ++r) {
                        const T* line = reinterpret_cast<const T*>(lines + (height - 1 - r) * pitch);
                        column[r] = line[at];
                    }
                }
            }
        }
    }
}

template <class T>
void FreeImagePlanesToLines(const T* in, std::ptrdiff_t columnStep, int rows, int columns, int planes,
                            const int* samples, int k, unsigned char* lines, std::ptrdiff_t pitch) {
    const unsigned char* base = reinterpret_cast<const unsigned char*>(in);
    for (int r0 = 0; r0 < rows; r0 += kFreeImageTile) {
        const int r1 = std::min(rows, r0 + kFreeImageTile);
        for (int c0 = 0; c0 < columns; c0 += kFreeImageTile) {
            const int c1 = std::min(columns, c0 + kFreeImageTile);
            for (int r = r0; r < r1; ++r) {
                T* line = reinterpret_cast<T*>(lines + (rows - 1 - r) * pitch);
                for (int p = 0; p < planes; ++p) {
                    const int s = samples[p];
                    for (int c = c0; c < c1; ++c) {
                        const T* column =
                            reinterpret_cast<const T*>(base + (std::ptrdiff_t(p) * columns + c) * columnStep);
                        line[std::size_t(c) * k + s] = column[r];
                    }
                }
            }
        }
    }
}

#define KRT_FREEIMAGE_MOVES(T)                                                                                  \
    template void FreeImageLinesToPlanes<T>(const unsigned char*, std::ptrdiff_t, int, int, int, const int*, int, \
                                            T*);                                                                \
    template void FreeImagePlanesToLines<T>(const T*, std::ptrdiff_t, int, int, int, const int*, int, unsigned char*, \
                                            std::ptrdiff_t);
KRT_FREEIMAGE_MOVES(unsigned char)
KRT_FREEIMAGE_MOVES(unsigned short)
KRT_FREEIMAGE_MOVES(short)
KRT_FREEIMAGE_MOVES(float)
#undef KRT_FREEIMAGE_MOVES
