// krtmem.h - the one allocation path of the large buffers: host arrays and the pixel
// layer's signals and images.
//
// Blocks below krtMemLargeThreshold bytes come from malloc (aligned inside); each thread
// keeps some of the smallest it released for reuse (of up to 256 bytes aligned to 64,
// what an array's dimensions take), handed out again before malloc is asked. Larger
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

// Shared large blocks, for two processes that hand arrays' data to each other without a
// copy: a lender (krtMemShareLarge) whose large blocks are shared-memory files of their
// own, and an adopter that maps them. A block stays the lender's: lent, it is not reused
// until the adopter gives it back, and the adopter keeps its mapping once released, so
// that the next loan of the same block maps nothing and faults in nothing on either side.
// Loans are numbered by the lender (never reused); the adopter names a lender by a number
// of its own (owner).
//
// Lender: with on != 0, large blocks made from then on are shared-memory files.
void krtMemShareLarge(int on);
// Lends the block in use that starts at block: its file (this library's; -1 where the
// block is not a shared one) and, in *id, its loan number.
int krtMemLendShared(const void* block, unsigned long long* id);
// The adopter gave loan id back: the block is reused once released here.
void krtMemReturnShared(unsigned long long id);
// Takes up to max loan numbers of lent blocks unmapped here since the last call (to
// keep the kept blocks within their bound), for the adopter to let go of.
size_t krtMemDroppedShared(unsigned long long* ids, size_t max);

// Adopter: a block of bytes over loan id of owner: the kept mapping of an earlier loan of
// it, or a mapping (populated) of the file fd, which stays the caller's. Released with
// krtMemFree, which keeps the mapping and notes the loan as given back. Null where the
// file is shorter or cannot be mapped.
void* krtMemAdoptShared(unsigned long long owner, unsigned long long id, int fd, size_t bytes);
// Takes up to max loan numbers of owner's blocks released here since the last call.
size_t krtMemReturnedShared(unsigned long long owner, unsigned long long* ids, size_t max);
// Owner let go of loan id (all != 0: of every loan; it is gone): a kept mapping is
// unmapped, one in use is unmapped when released and not given back.
void krtMemDropShared(unsigned long long owner, unsigned long long id, int all);

#ifdef __cplusplus
}
#endif
