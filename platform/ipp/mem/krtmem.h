// krtmem.h - the one allocation path of the large buffers: host arrays and the pixel
// layer's signals and images.
//
// Blocks below krtMemLargeThreshold bytes come from aligned_alloc as before. Larger
// blocks are fresh anonymous mappings, 2 MiB aligned and a whole number of 2 MiB long,
// with transparent huge pages requested: one page fault fills 2 MiB instead of 4 KiB,
// and as the kernel hands the pages out zeroed they are never zeroed again. Released
// large blocks are kept (up to 256 MiB, the oldest unmapped first) and handed out again
// for requests of up to their length, cleared when zeroed memory is asked for (over
// several threads, see krtMemSetClearThreads).
//
// Every block is released with krtMemFree, which tells the two kinds apart.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// Blocks of at least this many bytes are mapped (4 MiB).
extern const size_t krtMemLargeThreshold;

// bytes (> 0) aligned to alignment (a power of two, at most 2 MiB); all zero when
// zeroed != 0. Null for zero bytes, a refused alignment, a size beyond the address
// space, or no memory.
void* krtMemAlloc(size_t bytes, size_t alignment, int zeroed);

// Releases a block of krtMemAlloc; null is ignored.
void krtMemFree(void* block);

// How many threads clear a kept large block handed out zeroed (values below 1 count as
// 1); the pixel layer's thread count, set with it (ippSetNumThreads). The parts run on
// TBB's workers; with 1 the calling thread clears the block alone.
void krtMemSetClearThreads(int threads);

#ifdef __cplusplus
}
#endif
