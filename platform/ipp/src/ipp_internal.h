// Internal helpers of the IPP layer: the argument checks shared by every family,
// the alignment rule, and the type tables through which one template per
// operation is instantiated into the named C functions.
//
// Adding a family: write the template once, then a one-line macro that expands one
// C function from (suffix, element type[, channels]) and apply it to a table, e.g.
//     #define KRT_DEF_SET(S, T) extern "C" IppStatus ippsSet_##S(T v, T* d, int n) { ... }
//     KRT_IPP_SET_COPY_TYPES(KRT_DEF_SET)
#ifndef KRT_IPP_INTERNAL_H
#define KRT_IPP_INTERNAL_H

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "ipp.h"

namespace krt::ipp {

// Every block of ippsMalloc/ippiMalloc and every row start of ippiMalloc is
// aligned to this many bytes (wide enough for 512-bit vector loads).
inline constexpr std::size_t kAlignment = 64;

// Rounds bytes up to the next multiple of kAlignment.
inline constexpr std::size_t AlignUp(std::size_t bytes) {
    return (bytes + kAlignment - 1) / kAlignment * kAlignment;
}

// The first kAlignment boundary at or after p: where a family lays its tables out in
// a work buffer that the caller allocated.
inline unsigned char* AlignPtr(unsigned char* p) {
    return reinterpret_cast<unsigned char*>(AlignUp(reinterpret_cast<std::uintptr_t>(p)));
}

// An aligned block of at least `bytes` bytes, or null (0 bytes or no memory).
void* AlignedAlloc(std::size_t bytes);
void AlignedFree(void* p);

// Checks common to the element-run functions.
inline IppStatus CheckRun(const void* a, const void* b, int len) {
    if (a == nullptr || b == nullptr) return ippStsNullPtrErr;
    if (len <= 0) return ippStsSizeErr;
    return ippStsNoErr;
}

// Checks common to the region functions with one source and one destination.
inline IppStatus CheckRegion(const void* src, int srcStep, const void* dst, int dstStep,
                             IppiSize roi) {
    if (src == nullptr || dst == nullptr) return ippStsNullPtrErr;
    if (roi.width <= 0 || roi.height <= 0) return ippStsSizeErr;
    if (srcStep <= 0 || dstStep <= 0) return ippStsStepErr;
    return ippStsNoErr;
}

// Row r of an image with a byte step.
template <class T>
inline T* Row(T* base, int step, int r) {
    return reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(base) +
                                static_cast<std::ptrdiff_t>(step) * r);
}
template <class T>
inline const T* Row(const T* base, int step, int r) {
    return reinterpret_cast<const T*>(reinterpret_cast<const unsigned char*>(base) +
                                      static_cast<std::ptrdiff_t>(step) * r);
}

// Nearest integer of x, halves to even (the default rounding mode), for |x| below 2^51
// (double) or 2^22 (float): adding 1.5 x 2^52 (1.5 x 2^23) leaves a spacing of one
// between values, so the addition does the rounding. It inlines and vectorises where
// nearbyint is a library call; without fast-math the compiler keeps both operations.
template <class R>
inline R NearestEven(R x) {
    static_assert(std::is_floating_point_v<R>, "NearestEven rounds float or double");
    constexpr R magic = std::is_same_v<R, float> ? R(12582912.0f) : R(6755399441055744.0);
    return (x + magic) - magic;
}

}  // namespace krt::ipp

// ---- Type tables: X(suffix, element type) ----------------------------------------

// Element types with a signal allocator.
#define KRT_IPP_SIGNAL_ALLOC_TYPES(X) \
    X(8u, Ipp8u) X(8s, Ipp8s) X(16u, Ipp16u) X(16s, Ipp16s) X(32u, Ipp32u) X(32s, Ipp32s) \
    X(32f, Ipp32f) X(64u, Ipp64u) X(64s, Ipp64s) X(64f, Ipp64f) X(8sc, Ipp8sc)           \
    X(16sc, Ipp16sc) X(32sc, Ipp32sc) X(32fc, Ipp32fc) X(64sc, Ipp64sc) X(64fc, Ipp64fc)

// Element types of ippsSet and ippsCopy.
#define KRT_IPP_SET_COPY_TYPES(X)                                                      \
    X(8u, Ipp8u) X(16s, Ipp16s) X(32s, Ipp32s) X(32f, Ipp32f) X(64s, Ipp64s)            \
    X(64f, Ipp64f) X(16sc, Ipp16sc) X(32sc, Ipp32sc) X(32fc, Ipp32fc) X(64fc, Ipp64fc)

// Image allocators: X(suffix, element type, channel suffix, samples per pixel).
#define KRT_IPP_IMAGE_ALLOC_CHANNELS(X, S, T) \
    X(S, T, C1, 1) X(S, T, C2, 2) X(S, T, C3, 3) X(S, T, C4, 4) X(S, T, AC4, 4)
#define KRT_IPP_IMAGE_ALLOC_TYPES(X)                                                   \
    KRT_IPP_IMAGE_ALLOC_CHANNELS(X, 8u, Ipp8u) KRT_IPP_IMAGE_ALLOC_CHANNELS(X, 16u, Ipp16u) \
    KRT_IPP_IMAGE_ALLOC_CHANNELS(X, 16s, Ipp16s) KRT_IPP_IMAGE_ALLOC_CHANNELS(X, 32s, Ipp32s) \
    KRT_IPP_IMAGE_ALLOC_CHANNELS(X, 32f, Ipp32f) KRT_IPP_IMAGE_ALLOC_CHANNELS(X, 32sc, Ipp32sc) \
    KRT_IPP_IMAGE_ALLOC_CHANNELS(X, 32fc, Ipp32fc)

// Region copies: X(suffix, element type, variant, samples per pixel, samples written).
#define KRT_IPP_IMAGE_COPY_CHANNELS(X, S, T) \
    X(S, T, C1R, 1, 1) X(S, T, C3R, 3, 3) X(S, T, C4R, 4, 4) X(S, T, AC4R, 4, 3)
#define KRT_IPP_IMAGE_COPY_TYPES(X)                                                    \
    KRT_IPP_IMAGE_COPY_CHANNELS(X, 8u, Ipp8u) KRT_IPP_IMAGE_COPY_CHANNELS(X, 16s, Ipp16s) \
    KRT_IPP_IMAGE_COPY_CHANNELS(X, 32f, Ipp32f)

#endif  // KRT_IPP_INTERNAL_H
