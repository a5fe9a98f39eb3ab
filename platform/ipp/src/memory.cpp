// Signal and image allocation. Blocks are aligned to kAlignment (64 bytes); image
// rows are padded to a multiple of it, so every row start is aligned as well.
// ippsFree and ippiFree release blocks of either family. Large blocks (4 MiB and up)
// are 2 MiB-aligned huge-page mappings (see krtmem.h); their contents start at zero,
// but callers must not rely on that.
#include <climits>
#include <cstdint>

#include "ipp_internal.h"
#include "krtmem.h"

namespace krt::ipp {

void* AlignedAlloc(std::size_t bytes) {
    if (bytes == 0 || bytes > SIZE_MAX - kAlignment) return nullptr;
    return krtMemAlloc(AlignUp(bytes), kAlignment, 0);
}

void AlignedFree(void* p) { krtMemFree(p); }

// n elements of T, or null for n <= 0 or no memory.
template <class T>
T* SignalMalloc(int n) {
    if (n <= 0) return nullptr;
    return static_cast<T*>(AlignedAlloc(static_cast<std::size_t>(n) * sizeof(T)));
}

// width x height pixels of C samples of T; rows padded to kAlignment bytes.
template <class T, int C>
T* ImageMalloc(int width, int height, int* step) {
    if (width <= 0 || height <= 0 || step == nullptr) return nullptr;
    const std::size_t row = AlignUp(static_cast<std::size_t>(width) * C * sizeof(T));
    if (row > static_cast<std::size_t>(INT_MAX)) return nullptr;  // step must fit an int
    T* p = static_cast<T*>(AlignedAlloc(row * static_cast<std::size_t>(height)));
    if (p != nullptr) *step = static_cast<int>(row);
    return p;
}

}  // namespace krt::ipp

#define KRT_DEF_SIGNAL_MALLOC(S, T) \
    extern "C" T* ippsMalloc_##S(int len) { return krt::ipp::SignalMalloc<T>(len); }
KRT_IPP_SIGNAL_ALLOC_TYPES(KRT_DEF_SIGNAL_MALLOC)

#define KRT_DEF_IMAGE_MALLOC(S, T, V, C)                               \
    extern "C" T* ippiMalloc_##S##_##V(int w, int h, int* step) {      \
        return krt::ipp::ImageMalloc<T, C>(w, h, step);                \
    }
KRT_IPP_IMAGE_ALLOC_TYPES(KRT_DEF_IMAGE_MALLOC)

extern "C" void ippsFree(void* ptr) { krt::ipp::AlignedFree(ptr); }
extern "C" void ippiFree(void* ptr) { krt::ipp::AlignedFree(ptr); }
