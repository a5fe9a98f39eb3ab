// ippmCopy_ma_*_SS: copies of arrays of small matrices whose matrices, rows and
// elements are placed by byte strides on each side (used, among others, to move
// real values into the real parts of a complex image: element stride 4 or 8 on the
// source, 8 or 16 on the destination).
#include <cstddef>

#include "ipp_internal.h"
#include "ippm_copy.h"

namespace krt::ipp {
namespace {

template <class T>
inline const T* At(const T* base, std::ptrdiff_t bytes) {
    return reinterpret_cast<const T*>(reinterpret_cast<const unsigned char*>(base) + bytes);
}
template <class T>
inline T* At(T* base, std::ptrdiff_t bytes) {
    return reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(base) + bytes);
}

template <class T>
IppStatus CopyMatrices(const T* src, int s0, int s1, int s2, T* dst, int d0, int d1, int d2, int width,
                       int height, int count) {
    if (src == nullptr || dst == nullptr) return ippStsNullPtrErr;
    if (width <= 0 || height <= 0 || count <= 0) return ippStsSizeErr;
    if (s1 <= 0 || s2 <= 0 || d1 <= 0 || d2 <= 0 || s0 < 0 || d0 < 0) return ippStsStrideErr;
    for (int k = 0; k < count; ++k) {
        for (int i = 0; i < height; ++i) {
            const T* s = At(src, static_cast<std::ptrdiff_t>(k) * s0 + static_cast<std::ptrdiff_t>(i) * s1);
            T* d = At(dst, static_cast<std::ptrdiff_t>(k) * d0 + static_cast<std::ptrdiff_t>(i) * d1);
            if (s2 == static_cast<int>(sizeof(T)) && d2 == static_cast<int>(sizeof(T))) {
                for (int j = 0; j < width; ++j) d[j] = s[j];
            } else {
                for (int j = 0; j < width; ++j)
                    *At(d, static_cast<std::ptrdiff_t>(j) * d2) = *At(s, static_cast<std::ptrdiff_t>(j) * s2);
            }
        }
    }
    return ippStsNoErr;
}

}  // namespace
}  // namespace krt::ipp

#define KRT_DEF_MCOPY(S, T)                                                                          \
    extern "C" IppStatus ippmCopy_ma_##S##_SS(const T* pSrc, int srcStride0, int srcStride1,          \
                                              int srcStride2, T* pDst, int dstStride0, int dstStride1, \
                                              int dstStride2, int width, int height, int count) {     \
        return krt::ipp::CopyMatrices(pSrc, srcStride0, srcStride1, srcStride2, pDst, dstStride0,     \
                                      dstStride1, dstStride2, width, height, count);                  \
    }
KRT_DEF_MCOPY(32f, Ipp32f)
KRT_DEF_MCOPY(64f, Ipp64f)
#undef KRT_DEF_MCOPY
