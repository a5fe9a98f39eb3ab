// Typed IPP memory functions. Each family is one template over the element type T
// and the IPP primitive's element type P (same width; bits are moved unchanged),
// instantiated per overload with the primitive the type maps to.
#include "Memalloc.h"

#include <climits>
#include <cstring>
#include <type_traits>

#include "CoreVerify.h"
#include "ipp.h"

namespace {

// ---- ippsMalloc ------------------------------------------------------------------------

template <class T, class P>
T* SignalAlloc(int n, P* (*alloc)(int)) {
    // An empty request succeeds with a null pointer, so null from this function means zero
    // elements and never a failed allocation.
    if (n == 0) return nullptr;
    P* p = alloc(n);
    CORE_VERIFY(p != nullptr, "Memory allocation failed");
    return reinterpret_cast<T*>(p);
}

// ---- ippiMalloc ------------------------------------------------------------------------

template <class P>
using ImageAllocFn = P* (*)(int, int, int*);

// Allocators serving layouts 0, 2, 3, 4, 5 (null: refused); planar layouts 8 and 9
// use the one-channel allocator with 3 or 4 times the height when `planar`.
// widthFactor: allocator pixels per element for types without an image allocator.
template <class P>
struct ImageAllocators {
    // The tables below fill these members by position, so their order must not change. A null
    // entry makes ImageAlloc refuse that layout.
    ImageAllocFn<P> c1, c2, c3, c4, ac4;
    bool planar;
    int widthFactor;
};

// T is named by the caller and P is deduced from the table. A planar image is one tall block: P3
// at 640 x 480 asks for 640 x 1440 one-channel pixels, and plane 1 begins 480 * step bytes into
// it. The planes share one step and are released together.
template <class T, class P>
T* ImageAlloc(const ImageAllocators<P>& a, int width, int height, int& step, eChannelsType layout) {
    // This test precedes the layout check, so an empty image of an unsupported layout also returns
    // null without an error. The caller's step keeps its old value.
    if (width == 0 || height == 0) return nullptr;
    ImageAllocFn<P> fn = nullptr;
    // Held in 64 bits because three or four times a large int height can pass the int range.
    long long rows = height;
    switch (layout) {
        case C1: fn = a.c1; break;
        case C2: fn = a.c2; break;
        case C3: fn = a.c3; break;
        case C4: fn = a.c4; break;
        case AC4: fn = a.ac4; break;
        case P3: if (a.planar) { fn = a.c1; rows = 3LL * height; } break;
        case P4: if (a.planar) { fn = a.c1; rows = 4LL * height; } break;
        default: break;
    }
    // Reached with a null function for layouts outside the switch, for null table entries, and for
    // P3 or P4 when the table is not planar.
    CORE_VERIFY(fn != nullptr, "unsupported channels number");
    // Converts elements to allocator pixels. For 640 doubles the factor 2 gives 1280 floats, which
    // is 5120 bytes per row before any padding.
    const long long w = static_cast<long long>(width) * a.widthFactor;
    P* p = nullptr;
    int s = 0;
    // A size past the int range skips the call and leaves p null, so it fails with the same
    // message as a refused allocation instead of being cut down by the casts.
    if (w <= INT_MAX && rows <= INT_MAX) p = fn(static_cast<int>(w), static_cast<int>(rows), &s);
    CORE_VERIFY(p != nullptr, "Memory allocation failed");
    // Written only after the check, so a failed call leaves the caller's step unchanged.
    step = s;
    return reinterpret_cast<T*>(p);
}

// The alpha slot repeats the C4 allocator: both layouts hold four samples per pixel and need the
// same memory.
const ImageAllocators<Ipp8u> k8u{ippiMalloc_8u_C1, ippiMalloc_8u_C2, ippiMalloc_8u_C3, ippiMalloc_8u_C4,
                                 ippiMalloc_8u_C4, true, 1};
const ImageAllocators<Ipp16s> k16s{ippiMalloc_16s_C1, ippiMalloc_16s_C2, ippiMalloc_16s_C3,
                                   ippiMalloc_16s_C4, ippiMalloc_16s_C4, true, 1};
const ImageAllocators<Ipp16u> k16u{ippiMalloc_16u_C1, ippiMalloc_16u_C2, ippiMalloc_16u_C3,
                                   ippiMalloc_16u_C4, ippiMalloc_16u_C4, true, 1};
const ImageAllocators<Ipp32s> k32s{ippiMalloc_32s_C1, ippiMalloc_32s_C2, ippiMalloc_32s_C3,
                                   ippiMalloc_32s_C4, ippiMalloc_32s_C4, true, 1};
const ImageAllocators<Ipp32f> k32f{ippiMalloc_32f_C1, ippiMalloc_32f_C2, ippiMalloc_32f_C3,
                                   ippiMalloc_32f_C4, ippiMalloc_32f_C4, true, 1};
// Ipp16sc (4 bytes) shares the 32s allocators but has no four-channel alpha form.
const ImageAllocators<Ipp32s> k16sc{ippiMalloc_32s_C1, ippiMalloc_32s_C2, ippiMalloc_32s_C3,
                                    ippiMalloc_32s_C4, nullptr, true, 1};
const ImageAllocators<Ipp32sc> k32sc{ippiMalloc_32sc_C1, ippiMalloc_32sc_C2, ippiMalloc_32sc_C3,
                                     ippiMalloc_32sc_C4, ippiMalloc_32sc_AC4, true, 1};
const ImageAllocators<Ipp32fc> k32fc{ippiMalloc_32fc_C1, ippiMalloc_32fc_C2, ippiMalloc_32fc_C3,
                                     ippiMalloc_32fc_C4, ippiMalloc_32fc_AC4, true, 1};
// 8- and 16-byte elements: one-channel float images of 2 or 4 floats per pixel.
const ImageAllocators<Ipp32f> k8byte{ippiMalloc_32f_C1, nullptr, nullptr, nullptr, nullptr, false, 2};
// With only c1 set and planar false, layouts other than C1 are refused. A row of 100 elements asks
// for 400 floats, or 1600 bytes.
const ImageAllocators<Ipp32f> k16byte{ippiMalloc_32f_C1, nullptr, nullptr, nullptr, nullptr, false, 4};

// ---- ippsSet / ippsCopy ------------------------------------------------------------------

template <class T, class P>
void SetAs(T* dst, T value, int n, IppStatus (*set)(P, P*, int)) {
    // The memcpy below reads sizeof(P) bytes from a T, and n counts elements of both types, so the
    // widths must match.
    static_assert(sizeof(T) == sizeof(P));
    P v;
    // Copies the bits instead of converting the value. An unsigned short 65535 travels as the
    // Ipp16s -1 and reads back from the destination as 65535.
    std::memcpy(&v, &value, sizeof(P));
    CORE_VERIFY_IPP(set(v, reinterpret_cast<P*>(dst), n));
}

template <class T, class P>
void CopyAs(const T* src, T* dst, int n, IppStatus (*copy)(const P*, P*, int)) {
    static_assert(sizeof(T) == sizeof(P));
    // There is no shortcut for a zero count here, unlike in the image copies: n goes to the
    // primitive as it is, and the status it returns decides.
    CORE_VERIFY_IPP(copy(reinterpret_cast<const P*>(src), reinterpret_cast<P*>(dst), n));
}

// ---- ippiCopy ----------------------------------------------------------------------------

template <class P>
using ImageCopyFn = IppStatus (*)(const P*, int, P*, int, IppiSize);

template <class P>
struct ImageCopies {
    // Positional like the allocator table, but without a two-channel slot, so ImageCopy refuses
    // C2.
    ImageCopyFn<P> c1, c3, c4, ac4;
};

// Members with an IPP region copy: layouts 0, 3, 4, 5.
template <class T, class P>
void ImageCopy(const ImageCopies<P>& c, const T* src, int srcStep, T* dst, int dstStep, IppiSize size,
               eChannelsType layout) {
    static_assert(sizeof(T) == sizeof(P));
    // An empty region returns before the layout is looked at, so it succeeds for every layout.
    if (size.width == 0 || size.height == 0) return;
    ImageCopyFn<P> fn = nullptr;
    switch (layout) {
        case C1: fn = c.c1; break;
        case C3: fn = c.c3; break;
        case C4: fn = c.c4; break;
        case AC4: fn = c.ac4; break;
        default: break;
    }
    CORE_VERIFY(fn != nullptr, "unsupported channels number");
    // Steps are in bytes and the size is in pixels. With the AC4 primitive the destination keeps
    // its own alpha values.
    CORE_VERIFY_IPP(fn(reinterpret_cast<const P*>(src), srcStep, reinterpret_cast<P*>(dst), dstStep, size));
}

// Members without one: layout 0 only, row by row with the signal copy.
template <class T, class P>
void RowCopy(IppStatus (*copy)(const P*, P*, int), const T* src, int srcStep, T* dst, int dstStep,
             IppiSize size, eChannelsType layout) {
    static_assert(sizeof(T) == sizeof(P));
    if (size.width == 0 || size.height == 0) return;
    // The signal copy below takes size.width as a count of elements, which matches pixels only
    // when there is one sample per pixel.
    CORE_VERIFY(layout == C1, "unsupported channels number");
    const unsigned char* s = reinterpret_cast<const unsigned char*>(src);
    unsigned char* d = reinterpret_cast<unsigned char*>(dst);
    // Steps are in bytes, so rows are reached through byte pointers: row 3 with a step of 5120
    // starts at byte 15360. The product is taken in 64 bits because row times step can pass the
    // int range. If a row fails, the rows before it are already copied.
    for (int r = 0; r < size.height; ++r) {
        CORE_VERIFY_IPP(copy(reinterpret_cast<const P*>(s + static_cast<long long>(r) * srcStep),
                             reinterpret_cast<P*>(d + static_cast<long long>(r) * dstStep), size.width));
    }
}

const ImageCopies<Ipp8u> kCopy8u{ippiCopy_8u_C1R, ippiCopy_8u_C3R, ippiCopy_8u_C4R, ippiCopy_8u_AC4R};
const ImageCopies<Ipp16s> kCopy16s{ippiCopy_16s_C1R, ippiCopy_16s_C3R, ippiCopy_16s_C4R, ippiCopy_16s_AC4R};
// Also serves int and unsigned int further down. The pointers are reinterpreted, so the 32-bit
// patterns are moved and no integer becomes a float.
const ImageCopies<Ipp32f> kCopy32f{ippiCopy_32f_C1R, ippiCopy_32f_C3R, ippiCopy_32f_C4R, ippiCopy_32f_AC4R};

}  // namespace

// ---- Overloads ---------------------------------------------------------------------------

#define KRT_SMALLOC(T, FN) \
    T* ippsMalloc(T*, int n) { return SignalAlloc<T>(n, FN); }
// Each line defines one overload whose unnamed pointer parameter only selects the type. The
// allocator must have elements as wide as T, since SignalAlloc just reinterprets the pointer and
// has no width check; the 64-bit unsigned form therefore can share ippsMalloc_64s.
KRT_SMALLOC(signed char, ippsMalloc_8s)
KRT_SMALLOC(unsigned char, ippsMalloc_8u)
KRT_SMALLOC(short, ippsMalloc_16s)
KRT_SMALLOC(unsigned short, ippsMalloc_16u)
KRT_SMALLOC(int, ippsMalloc_32s)
KRT_SMALLOC(unsigned int, ippsMalloc_32u)
KRT_SMALLOC(float, ippsMalloc_32f)
KRT_SMALLOC(double, ippsMalloc_64f)
KRT_SMALLOC(std::int64_t, ippsMalloc_64s)
KRT_SMALLOC(std::uint64_t, ippsMalloc_64s)
KRT_SMALLOC(Ipp8sc, ippsMalloc_8sc)
KRT_SMALLOC(Ipp16sc, ippsMalloc_16sc)
KRT_SMALLOC(Ipp32sc, ippsMalloc_32sc)
KRT_SMALLOC(Ipp32fc, ippsMalloc_32fc)
KRT_SMALLOC(Ipp64sc, ippsMalloc_64sc)
KRT_SMALLOC(Ipp64fc, ippsMalloc_64fc)

#define KRT_IMALLOC(T, TABLE)                                                           \
    T* ippiMalloc(T*, int width, int height, int& step, eChannelsType layout) {         \
        return ImageAlloc<T>(TABLE, width, height, step, layout);                       \
    }
KRT_IMALLOC(signed char, k8u)
KRT_IMALLOC(unsigned char, k8u)
KRT_IMALLOC(short, k16s)
KRT_IMALLOC(unsigned short, k16u)
KRT_IMALLOC(int, k32s)
KRT_IMALLOC(unsigned int, k32s)
KRT_IMALLOC(float, k32f)
KRT_IMALLOC(Ipp16sc, k16sc)
KRT_IMALLOC(Ipp32sc, k32sc)
KRT_IMALLOC(Ipp32fc, k32fc)
KRT_IMALLOC(double, k8byte)
KRT_IMALLOC(std::int64_t, k8byte)
KRT_IMALLOC(std::uint64_t, k8byte)
KRT_IMALLOC(Ipp64sc, k16byte)
KRT_IMALLOC(Ipp64fc, k16byte)

// The members of the signal set and copy: each moves its bits through the primitive
// of its width.
#define KRT_SIGNAL_MEMBERS(X) \
    X(signed char, 8u)        \
    X(unsigned char, 8u)      \
    X(short, 16s)             \
    X(unsigned short, 16s)    \
    X(int, 32s)               \
    X(unsigned int, 32s)      \
    X(float, 32f)             \
    X(double, 64f)            \
    X(std::int64_t, 64s)      \
    X(std::uint64_t, 64s)     \
    X(Ipp16sc, 16sc)          \
    X(Ipp32sc, 32sc)          \
    X(Ipp32fc, 32fc)          \
    X(Ipp64fc, 64fc)

#define KRT_SSET(T, P) \
    void ippsSet(T* dst, T value, int n) { SetAs(dst, value, n, ippsSet_##P); }
#define KRT_SCOPY(T, P) \
    void ippsCopy(const T* src, T* dst, int n) { CopyAs(src, dst, n, ippsCopy_##P); }
KRT_SIGNAL_MEMBERS(KRT_SSET)
KRT_SIGNAL_MEMBERS(KRT_SCOPY)

#define KRT_ICOPY(T, TABLE)                                                                         \
    void ippiCopy(const T* src, int srcStep, T* dst, int dstStep, IppiSize size, eChannelsType layout) { \
        ImageCopy(TABLE, src, srcStep, dst, dstStep, size, layout);                                 \
    }
KRT_ICOPY(signed char, kCopy8u)
KRT_ICOPY(unsigned char, kCopy8u)
KRT_ICOPY(short, kCopy16s)
KRT_ICOPY(unsigned short, kCopy16s)
KRT_ICOPY(int, kCopy32f)
KRT_ICOPY(unsigned int, kCopy32f)
KRT_ICOPY(float, kCopy32f)

#define KRT_IROWCOPY(T, FN)                                                                         \
    void ippiCopy(const T* src, int srcStep, T* dst, int dstStep, IppiSize size, eChannelsType layout) { \
        RowCopy(FN, src, srcStep, dst, dstStep, size, layout);                                      \
    }
KRT_IROWCOPY(Ipp16sc, ippsCopy_16sc)
KRT_IROWCOPY(Ipp32sc, ippsCopy_32sc)
KRT_IROWCOPY(Ipp32fc, ippsCopy_32fc)
KRT_IROWCOPY(double, ippsCopy_64f)
KRT_IROWCOPY(std::int64_t, ippsCopy_64s)
KRT_IROWCOPY(std::uint64_t, ippsCopy_64s)
KRT_IROWCOPY(Ipp64fc, ippsCopy_64fc)

void ippiCopy(const Ipp64sc*, int, Ipp64sc*, int, IppiSize, eChannelsType) {
    // Throws for any arguments, even an empty size, which the other ippiCopy overloads accept.
    CORE_VERIFY(false, "unsupported function");
}

// ---- Dispatchers on a type code -------------------------------------------------------------

namespace {
// Calls f with a null pointer of the element type of code; false for other codes.
template <class F>
bool DispatchType(IppDataType type, F&& f) {
    // The null pointer carries only a type and must not be dereferenced by f. The body of f is
    // compiled for each type listed, so a new case needs matching ippsMalloc and ippiCopy
    // overloads. ipp1u, ipp64s and ipp64u are among the codes that give false.
    switch (type) {
        case ipp8u: f(static_cast<unsigned char*>(nullptr)); return true;
        case ipp8s: f(static_cast<signed char*>(nullptr)); return true;
        case ipp16u: f(static_cast<unsigned short*>(nullptr)); return true;
        case ipp16s: f(static_cast<short*>(nullptr)); return true;
        case ipp16sc: f(static_cast<Ipp16sc*>(nullptr)); return true;
        case ipp32u: f(static_cast<unsigned int*>(nullptr)); return true;
        case ipp32s: f(static_cast<int*>(nullptr)); return true;
        case ipp32sc: f(static_cast<Ipp32sc*>(nullptr)); return true;
        case ipp32f: f(static_cast<float*>(nullptr)); return true;
        case ipp32fc: f(static_cast<Ipp32fc*>(nullptr)); return true;
        case ipp64f: f(static_cast<double*>(nullptr)); return true;
        case ipp64fc: f(static_cast<Ipp64fc*>(nullptr)); return true;
        default: return false;
    }
}
}  // namespace

void ippiCopyType(IppDataType type, const void* src, int srcStep, void* dst, int dstStep, IppiSize size,
                  eChannelsType layout) {
    // The generic lambda recovers the element type from the tag, so overload resolution picks the
    // typed ippiCopy. Errors thrown inside pass through; the flag reports only whether the code
    // was recognised.
    const bool known = DispatchType(type, [&](auto* tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        ippiCopy(static_cast<const T*>(src), srcStep, static_cast<T*>(dst), dstStep, size, layout);
    });
    CORE_VERIFY(known, "unknown type");
}

void MemAllocType(void*& block, IppDataType type, unsigned int n) {
    // Counts beyond the int range cannot be allocated by the typed allocators.
    void* result = nullptr;
    const bool known = DispatchType(type, [&](auto* tag) {
        // Must come before the cast, which would turn a larger count into a negative int. As it
        // sits inside the lambda, an unknown type is reported as such whatever the count.
        CORE_VERIFY(n <= static_cast<unsigned int>(INT_MAX), "Memory allocation failed");
        result = ippsMalloc(tag, static_cast<int>(n));
    });
    CORE_VERIFY(known, "Unknown type");
    // Assigned last, so a throw leaves the caller's pointer as it was. An earlier block is not
    // released here; the caller must do that first. A count of 0 stores null.
    block = result;
}

// Releases blocks from the ippsMalloc family, including those of MemAllocType. Image blocks from
// ippiMalloc belong to IppiFree, and the two must not be swapped.
void IppsFree(void* block) { ippsFree(block); }

void IppiFree(void* block) { ippiFree(block); }
