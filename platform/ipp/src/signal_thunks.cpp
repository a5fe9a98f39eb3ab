// Signal runs that only the pointer-level thunks of the wrapper layer call: float
// forms of the elementwise arithmetic, the sum of products, floor, and the real part
// of a complex run. Operand order is IPP's: in-place forms give srcDst op src.
// Statuses: ippStsNullPtrErr, ippStsSizeErr for len <= 0 (nothing written); a zero
// divisor element gives the warning ippStsDivByZero with the IEEE result.
#include <cmath>

#include "ipp_internal.h"

namespace krt::ipp {
namespace {

// d[i] = f(a[i], b[i]); d may be a or b.
template <class A, class B, class D, class F>
IppStatus Binary(const A* a, const B* b, D* d, int n, F f) {
    if (b == nullptr) return ippStsNullPtrErr;
    const IppStatus st = CheckRun(a, d, n);
    if (st != ippStsNoErr) return st;
    for (int i = 0; i < n; ++i) d[i] = f(a[i], b[i]);
    return ippStsNoErr;
}

// d[i] = f(s[i]); d may be s.
template <class S, class D, class F>
IppStatus Unary(const S* s, D* d, int n, F f) {
    const IppStatus st = CheckRun(s, d, n);
    if (st != ippStsNoErr) return st;
    for (int i = 0; i < n; ++i) d[i] = f(s[i]);
    return ippStsNoErr;
}

// sd[i] = sd[i] + a[i] * b[i], the product rounded before the sum.
template <class T>
IppStatus AddProduct(const T* a, const T* b, T* sd, int n) {
    if (a == nullptr || b == nullptr || sd == nullptr) return ippStsNullPtrErr;
    if (n <= 0) return ippStsSizeErr;
    for (int i = 0; i < n; ++i) {
        const T p = a[i] * b[i];
        sd[i] = sd[i] + p;
    }
    return ippStsNoErr;
}

template <class T>
IppStatus DivI(const T* s, T* sd, int n) {
    const IppStatus st = Binary(sd, s, sd, n, [](T num, T den) { return num / den; });
    if (st != ippStsNoErr) return st;
    for (int i = 0; i < n; ++i)
        if (s[i] == T(0)) return ippStsDivByZero;
    return ippStsNoErr;
}

}  // namespace
}  // namespace krt::ipp

extern "C" IppStatus ippsAddProduct_32f(const Ipp32f* pSrc1, const Ipp32f* pSrc2, Ipp32f* pSrcDst, int len) {
    return krt::ipp::AddProduct(pSrc1, pSrc2, pSrcDst, len);
}
extern "C" IppStatus ippsAddProduct_64f(const Ipp64f* pSrc1, const Ipp64f* pSrc2, Ipp64f* pSrcDst, int len) {
    return krt::ipp::AddProduct(pSrc1, pSrc2, pSrcDst, len);
}
extern "C" IppStatus ippsDiv_32f_I(const Ipp32f* pSrc, Ipp32f* pSrcDst, int len) {
    return krt::ipp::DivI(pSrc, pSrcDst, len);
}
extern "C" IppStatus ippsSub_32f_I(const Ipp32f* pSrc, Ipp32f* pSrcDst, int len) {
    return krt::ipp::Binary(pSrcDst, pSrc, pSrcDst, len, [](Ipp32f a, Ipp32f b) { return a - b; });
}
extern "C" IppStatus ippsMul_32f(const Ipp32f* pSrc1, const Ipp32f* pSrc2, Ipp32f* pDst, int len) {
    return krt::ipp::Binary(pSrc1, pSrc2, pDst, len, [](Ipp32f a, Ipp32f b) { return a * b; });
}
extern "C" IppStatus ippsMulC_32f(const Ipp32f* pSrc, Ipp32f val, Ipp32f* pDst, int len) {
    return krt::ipp::Unary(pSrc, pDst, len, [val](Ipp32f a) { return a * val; });
}
extern "C" IppStatus ippsMulC_32f_I(Ipp32f val, Ipp32f* pSrcDst, int len) {
    return krt::ipp::Unary(pSrcDst, pSrcDst, len, [val](Ipp32f a) { return a * val; });
}
extern "C" IppStatus ippsFloor_32f(const Ipp32f* pSrc, Ipp32f* pDst, int len) {
    return krt::ipp::Unary(pSrc, pDst, len, [](Ipp32f a) { return std::floor(a); });
}
extern "C" IppStatus ippsFloor_64f(const Ipp64f* pSrc, Ipp64f* pDst, int len) {
    return krt::ipp::Unary(pSrc, pDst, len, [](Ipp64f a) { return std::floor(a); });
}
namespace krt::ipp {
namespace {
const auto kRealPart = [](auto a) { return a.re; };
}  // namespace
}  // namespace krt::ipp

extern "C" IppStatus ippsReal_32fc(const Ipp32fc* pSrc, Ipp32f* pDstRe, int len) {
    return krt::ipp::Unary(pSrc, pDstRe, len, krt::ipp::kRealPart);
}
extern "C" IppStatus ippsReal_64fc(const Ipp64fc* pSrc, Ipp64f* pDstRe, int len) {
    return krt::ipp::Unary(pSrc, pDstRe, len, krt::ipp::kRealPart);
}
