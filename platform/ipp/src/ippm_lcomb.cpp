// Linear combination of two vector arrays (ippmLComb_vava): count vectors of
// len elements each, Dst = scale1 x Src1 + scale2 x Src2 element by element,
// each product rounded to the element type before the sum. Strides are byte
// distances: stride0 between the starts of consecutive vectors, stride2 between
// consecutive elements of a vector.
#include "arith_kernels.h"
#include "ippm.h"

namespace krt::ipp {
namespace {

// Element i of vector v (T may be const).
template <class T>
T* At(T* base, int stride0, int stride2, int v, int i) {
    using Byte = std::conditional_t<std::is_const_v<T>, const unsigned char, unsigned char>;
    return reinterpret_cast<T*>(reinterpret_cast<Byte*>(base) + static_cast<std::ptrdiff_t>(stride0) * v +
                                static_cast<std::ptrdiff_t>(stride2) * i);
}

template <class T>
IppStatus LComb(const T* x, int x0, int x2, T a, const T* y, int y0, int y2, T b, T* d, int d0, int d2, int len,
                int count) {
    if (x == nullptr || y == nullptr || d == nullptr) return ippStsNullPtrErr;
    if (len <= 0 || count <= 0) return ippStsSizeErr;
    if (x0 <= 0 || x2 <= 0 || y0 <= 0 || y2 <= 0 || d0 <= 0 || d2 <= 0) return ippStsStrideErr;
    const bool dense = x2 == static_cast<int>(sizeof(T)) && y2 == static_cast<int>(sizeof(T)) &&
                       d2 == static_cast<int>(sizeof(T));
    for (int v = 0; v < count; ++v) {
        if (dense) {
            const T* rx = At(x, x0, x2, v, 0);
            const T* ry = At(y, y0, y2, v, 0);
            T* rd = At(d, d0, d2, v, 0);
            for (int i = 0; i < len; ++i) {
                const T p = a * rx[i];
                const T q = b * ry[i];
                rd[i] = p + q;
            }
        } else {
            for (int i = 0; i < len; ++i) {
                const T p = a * *At(x, x0, x2, v, i);
                const T q = b * *At(y, y0, y2, v, i);
                *At(d, d0, d2, v, i) = p + q;
            }
        }
    }
    return ippStsNoErr;
}

}  // namespace
}  // namespace krt::ipp

using namespace krt::ipp;

#define KRT_DEF_LCOMB(S, T)                                                                                  \
    extern "C" IppStatus ippmLComb_vava_##S(const T* pSrc1, int src1Stride0, int src1Stride2, T scale1,     \
                                            const T* pSrc2, int src2Stride0, int src2Stride2, T scale2,     \
                                            T* pDst, int dstStride0, int dstStride2, int len, int count) {  \
        return LComb<T>(pSrc1, src1Stride0, src1Stride2, scale1, pSrc2, src2Stride0, src2Stride2, scale2,   \
                        pDst, dstStride0, dstStride2, len, count);                                          \
    }
KRT_DEF_LCOMB(32f, Ipp32f)
KRT_DEF_LCOMB(64f, Ipp64f)
