// Typed IPP memory functions: one name per family, overloaded on the element type,
// so that code templated on T reaches the right IPP primitive by overload alone.
// Every IPP status is checked; failures throw Exception ("Error Message: ...").
//
// The allocators' first argument is a type tag whose value is never read (pass a
// null pointer of the wanted type). Blocks of ippsMalloc and MemAllocType are
// released with IppsFree, blocks of ippiMalloc with IppiFree.
#ifndef KRT_MEMALLOC_H
#define KRT_MEMALLOC_H

#include <cstdint>
#include <memory>

#include "Exception.h"
#include "IppUtils.h"
#include "ipptypes.h"

// n elements, or null for n == 0. "Memory allocation failed" when IPP gives none.
signed char* ippsMalloc(signed char*, int n);
unsigned char* ippsMalloc(unsigned char*, int n);
short* ippsMalloc(short*, int n);
unsigned short* ippsMalloc(unsigned short*, int n);
int* ippsMalloc(int*, int n);
unsigned int* ippsMalloc(unsigned int*, int n);
float* ippsMalloc(float*, int n);
double* ippsMalloc(double*, int n);
std::int64_t* ippsMalloc(std::int64_t*, int n);
std::uint64_t* ippsMalloc(std::uint64_t*, int n);
Ipp8sc* ippsMalloc(Ipp8sc*, int n);
Ipp16sc* ippsMalloc(Ipp16sc*, int n);
Ipp32sc* ippsMalloc(Ipp32sc*, int n);
Ipp32fc* ippsMalloc(Ipp32fc*, int n);
Ipp64sc* ippsMalloc(Ipp64sc*, int n);
Ipp64fc* ippsMalloc(Ipp64fc*, int n);

// width x height pixels of the layout (0, 2, 3, 4, 5, 8, 9 as the element type
// allows); planar layouts are one one-channel image of planes x height rows.
// Null for a zero width or height (step untouched). step receives the row step in
// bytes. "unsupported channels number" for a refused layout.
signed char* ippiMalloc(signed char*, int width, int height, int& step, eChannelsType layout);
unsigned char* ippiMalloc(unsigned char*, int width, int height, int& step, eChannelsType layout);
short* ippiMalloc(short*, int width, int height, int& step, eChannelsType layout);
unsigned short* ippiMalloc(unsigned short*, int width, int height, int& step, eChannelsType layout);
int* ippiMalloc(int*, int width, int height, int& step, eChannelsType layout);
unsigned int* ippiMalloc(unsigned int*, int width, int height, int& step, eChannelsType layout);
float* ippiMalloc(float*, int width, int height, int& step, eChannelsType layout);
double* ippiMalloc(double*, int width, int height, int& step, eChannelsType layout);
std::int64_t* ippiMalloc(std::int64_t*, int width, int height, int& step, eChannelsType layout);
std::uint64_t* ippiMalloc(std::uint64_t*, int width, int height, int& step, eChannelsType layout);
Ipp16sc* ippiMalloc(Ipp16sc*, int width, int height, int& step, eChannelsType layout);
Ipp32sc* ippiMalloc(Ipp32sc*, int width, int height, int& step, eChannelsType layout);
Ipp32fc* ippiMalloc(Ipp32fc*, int width, int height, int& step, eChannelsType layout);
Ipp64sc* ippiMalloc(Ipp64sc*, int width, int height, int& step, eChannelsType layout);
Ipp64fc* ippiMalloc(Ipp64fc*, int width, int height, int& step, eChannelsType layout);

// n elements set to value (unsigned values keep their bit pattern).
void ippsSet(signed char* dst, signed char value, int n);
void ippsSet(unsigned char* dst, unsigned char value, int n);
void ippsSet(short* dst, short value, int n);
void ippsSet(unsigned short* dst, unsigned short value, int n);
void ippsSet(int* dst, int value, int n);
void ippsSet(unsigned int* dst, unsigned int value, int n);
void ippsSet(float* dst, float value, int n);
void ippsSet(double* dst, double value, int n);
void ippsSet(std::int64_t* dst, std::int64_t value, int n);
void ippsSet(std::uint64_t* dst, std::uint64_t value, int n);
void ippsSet(Ipp16sc* dst, Ipp16sc value, int n);
void ippsSet(Ipp32sc* dst, Ipp32sc value, int n);
void ippsSet(Ipp32fc* dst, Ipp32fc value, int n);
void ippsSet(Ipp64fc* dst, Ipp64fc value, int n);

// n elements copied.
void ippsCopy(const signed char* src, signed char* dst, int n);
void ippsCopy(const unsigned char* src, unsigned char* dst, int n);
void ippsCopy(const short* src, short* dst, int n);
void ippsCopy(const unsigned short* src, unsigned short* dst, int n);
void ippsCopy(const int* src, int* dst, int n);
void ippsCopy(const unsigned int* src, unsigned int* dst, int n);
void ippsCopy(const float* src, float* dst, int n);
void ippsCopy(const double* src, double* dst, int n);
void ippsCopy(const std::int64_t* src, std::int64_t* dst, int n);
void ippsCopy(const std::uint64_t* src, std::uint64_t* dst, int n);
void ippsCopy(const Ipp16sc* src, Ipp16sc* dst, int n);
void ippsCopy(const Ipp32sc* src, Ipp32sc* dst, int n);
void ippsCopy(const Ipp32fc* src, Ipp32fc* dst, int n);
void ippsCopy(const Ipp64fc* src, Ipp64fc* dst, int n);

// Region copy (size in pixels, steps in bytes). Nothing for a zero width or height.
// "unsupported channels number" for a refused layout; Ipp64sc always fails with
// "unsupported function".
void ippiCopy(const signed char* src, int srcStep, signed char* dst, int dstStep, IppiSize size, eChannelsType layout);
void ippiCopy(const unsigned char* src, int srcStep, unsigned char* dst, int dstStep, IppiSize size, eChannelsType layout);
void ippiCopy(const short* src, int srcStep, short* dst, int dstStep, IppiSize size, eChannelsType layout);
void ippiCopy(const unsigned short* src, int srcStep, unsigned short* dst, int dstStep, IppiSize size, eChannelsType layout);
void ippiCopy(const int* src, int srcStep, int* dst, int dstStep, IppiSize size, eChannelsType layout);
void ippiCopy(const unsigned int* src, int srcStep, unsigned int* dst, int dstStep, IppiSize size, eChannelsType layout);
void ippiCopy(const float* src, int srcStep, float* dst, int dstStep, IppiSize size, eChannelsType layout);
void ippiCopy(const double* src, int srcStep, double* dst, int dstStep, IppiSize size, eChannelsType layout);
void ippiCopy(const std::int64_t* src, int srcStep, std::int64_t* dst, int dstStep, IppiSize size, eChannelsType layout);
void ippiCopy(const std::uint64_t* src, int srcStep, std::uint64_t* dst, int dstStep, IppiSize size, eChannelsType layout);
void ippiCopy(const Ipp16sc* src, int srcStep, Ipp16sc* dst, int dstStep, IppiSize size, eChannelsType layout);
void ippiCopy(const Ipp32sc* src, int srcStep, Ipp32sc* dst, int dstStep, IppiSize size, eChannelsType layout);
void ippiCopy(const Ipp32fc* src, int srcStep, Ipp32fc* dst, int dstStep, IppiSize size, eChannelsType layout);
void ippiCopy(const Ipp64fc* src, int srcStep, Ipp64fc* dst, int dstStep, IppiSize size, eChannelsType layout);
void ippiCopy(const Ipp64sc* src, int srcStep, Ipp64sc* dst, int dstStep, IppiSize size, eChannelsType layout);

// ippiCopy of the element type of a code (1, 3, 5, 7, 8, 9, 11, 12, 13, 14, 19,
// 20); "unknown type" for any other code.
void ippiCopyType(IppDataType type, const void* src, int srcStep, void* dst, int dstStep, IppiSize size,
                  eChannelsType layout);
// block = ippsMalloc of n elements of the code's type (same twelve codes);
// "Unknown type" for any other code (block unchanged).
void MemAllocType(void*& block, IppDataType type, unsigned int n);

// Release with ippsFree / ippiFree.
void IppsFree(void* block);
void IppiFree(void* block);

// A work block of ippsMalloc, released when it goes out of scope. Large blocks come
// from the pixel layer's huge-page path and are not zeroed: for buffers that are
// written before they are read. "Memory allocation failed" for a negative count or one
// beyond the int range.
struct IppsFreeDeleter {
    void operator()(void* block) const { IppsFree(block); }
};
template <class T>
using IppsBlock = std::unique_ptr<T[], IppsFreeDeleter>;

template <class T>
IppsBlock<T> IppsAllocate(long long n) {
    Require(n >= 0 && n <= 0x7FFFFFFFLL, "Memory allocation failed");
    return IppsBlock<T>(ippsMalloc(static_cast<T*>(nullptr), static_cast<int>(n)));
}

#endif  // KRT_MEMALLOC_H
