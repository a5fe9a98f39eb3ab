// The allocation hooks of the sweep (see AllocationWatch.h).
#include "AllocationWatch.h"

#include <cerrno>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)

// Returns false because AddressSanitizer has its own allocator here, so the record is left
// untouched.
bool StartAllocationWatch(AllocationRecord*, std::size_t) { return false; }

#else

#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void* __libc_valloc(std::size_t);
void* __libc_pvalloc(std::size_t);
}

namespace {

AllocationRecord* g_record = nullptr;
std::size_t g_huge = ~std::size_t(0);

// Runs inside malloc, so it must not allocate itself. With a 512 MB threshold, a refused request
// for 600 MB raises both failed and huge and sets largest to 629145600, while a granted 100 MB
// changes nothing.
void Note(std::size_t bytes, bool ok) {
    AllocationRecord* r = g_record;
    if (r == nullptr) return;
    if (!ok) ++r->failed;
    if (bytes >= g_huge) ++r->huge;
    if ((!ok || bytes >= g_huge) && bytes > r->largest) r->largest = bytes;
}

void* Noted(void* p, std::size_t bytes) {
    // A null result for zero bytes is allowed by the C standard and does not count as a refusal.
    Note(bytes, p != nullptr || bytes == 0);
    return p;
}

bool PowerOfTwo(std::size_t a) { return a != 0 && (a & (a - 1)) == 0; }

}  // namespace

bool StartAllocationWatch(AllocationRecord* record, std::size_t hugeBytes) {
    g_huge = hugeBytes;
    g_record = record;
    return true;
}

extern "C" {

void* malloc(std::size_t n) noexcept { return Noted(__libc_malloc(n), n); }

void* calloc(std::size_t n, std::size_t size) noexcept {
    std::size_t bytes = 0;
    if (__builtin_mul_overflow(n, size, &bytes)) {
        // The product does not fit in size_t, as with calloc(2^33, 2^33), so the largest possible
        // size stands in for it in the record.
        Note(~std::size_t(0), false);
        errno = ENOMEM;
        return nullptr;
    }
    return Noted(__libc_calloc(n, size), bytes);
}

void* realloc(void* p, std::size_t n) noexcept {
    void* q = __libc_realloc(p, n);
    Note(n, q != nullptr || n == 0);
    return q;
}

void* memalign(std::size_t alignment, std::size_t n) noexcept { return Noted(__libc_memalign(alignment, n), n); }

void* aligned_alloc(std::size_t alignment, std::size_t n) noexcept { return Noted(__libc_memalign(alignment, n), n); }

int posix_memalign(void** out, std::size_t alignment, std::size_t n) noexcept {
    // With 8-byte pointers 16 passes, while 4 and 24 are rejected. The error is returned, not put
    // in errno, and *out stays unwritten.
    if (!PowerOfTwo(alignment) || alignment % sizeof(void*) != 0) return EINVAL;
    void* p = __libc_memalign(alignment, n);
    Note(n, p != nullptr || n == 0);
    if (p == nullptr && n != 0) return ENOMEM;
    *out = p;
    return 0;
}

void* valloc(std::size_t n) noexcept { return Noted(__libc_valloc(n), n); }

void* pvalloc(std::size_t n) noexcept { return Noted(__libc_pvalloc(n), n); }

void* mmap(void* addr, std::size_t length, int prot, int flags, int fd, off_t offset) noexcept {
    // Goes straight to the kernel, because a call to mmap by name would come back to this
    // definition.
    const long r = syscall(SYS_mmap, addr, length, prot, flags, fd, offset);
    const bool ok = r != -1;
    // Mappings of files are left out, since they do not ask for fresh memory.
    if (fd == -1 || (flags & MAP_ANONYMOUS)) Note(length, ok);
    return ok ? reinterpret_cast<void*>(r) : MAP_FAILED;
}

void* mmap64(void* addr, std::size_t length, int prot, int flags, int fd, off_t offset) noexcept {
    return mmap(addr, length, prot, flags, fd, offset);
}

}  // extern "C"

#endif
