// Dot products of runs, accumulated in double in the independent lanes of the
// statistics kernels, so the loop vectorises without any reassociation the
// compiler was not told about: the result is the same on every run.
#include "ipps_dotprod.h"
#include "stats_common.h"

namespace krt::ipp {
namespace {

template <class T>
double DotRun(const T* a, const T* b, int n) {
    constexpr int kLanes = stats::kLanes;
    double lane[kLanes] = {};
    int i = 0;
    for (; i + kLanes <= n; i += kLanes)
        for (int j = 0; j < kLanes; ++j)
            lane[j] += static_cast<double>(a[i + j]) * static_cast<double>(b[i + j]);
    for (; i < n; ++i) lane[0] += static_cast<double>(a[i]) * static_cast<double>(b[i]);
    return ((lane[0] + lane[1]) + (lane[2] + lane[3])) + ((lane[4] + lane[5]) + (lane[6] + lane[7]));
}

template <class T, class R>
IppStatus DotProd(const T* a, const T* b, int n, R* result) {
    if (a == nullptr || b == nullptr || result == nullptr) return ippStsNullPtrErr;
    if (n <= 0) return ippStsSizeErr;
    *result = static_cast<R>(DotRun(a, b, n));
    return ippStsNoErr;
}

}  // namespace
}  // namespace krt::ipp

extern "C" IppStatus ippsDotProd_32f(const Ipp32f* pSrc1, const Ipp32f* pSrc2, int len, Ipp32f* pDp) {
    return krt::ipp::DotProd(pSrc1, pSrc2, len, pDp);
}
extern "C" IppStatus ippsDotProd_32f64f(const Ipp32f* pSrc1, const Ipp32f* pSrc2, int len, Ipp64f* pDp) {
    return krt::ipp::DotProd(pSrc1, pSrc2, len, pDp);
}
extern "C" IppStatus ippsDotProd_64f(const Ipp64f* pSrc1, const Ipp64f* pSrc2, int len, Ipp64f* pDp) {
    return krt::ipp::DotProd(pSrc1, pSrc2, len, pDp);
}
