// ippiFilterMin and ippiFilterMax: the minimum or maximum over the mask-sized
// rectangle placed by the anchor, by the van Herk / Gil-Werman method
// (minmax_kernels.h): a constant number of comparisons per sample for any mask.
#include "ippi_rank.h"
#include "minmax_kernels.h"

namespace krt::ipp {
namespace {

template <class T, int C, int Wr, class Op>
IppStatus FilterRank(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi, IppiSize mask,
                     IppiPoint anchor) {
    IppStatus st = flt::CheckFilter(src, srcStep, dst, dstStep, roi);
    if (st != ippStsNoErr) return st;
    if ((st = flt::CheckWindow(mask, anchor, ippStsMaskSizeErr)) != ippStsNoErr) return st;
    return flt::RectRank<T, C, Wr, Op>(src, srcStep, dst, dstStep, roi, mask, anchor);
}

}  // namespace
}  // namespace krt::ipp

#define KRT_DEF_FILTER_RANK(N, OP, S, T, V, C, W)                                              \
    extern "C" IppStatus ippiFilter##N##_##S##_##V(const T* pSrc, int srcStep, T* pDst,         \
                                                   int dstStep, IppiSize roi, IppiSize maskSize, \
                                                   IppiPoint anchor) {                         \
        return krt::ipp::FilterRank<T, C, W, krt::ipp::flt::OP>(pSrc, srcStep, pDst, dstStep, roi, \
                                                                 maskSize, anchor);            \
    }
KRT_IPP_FILTER_LAYOUTS4(KRT_DEF_FILTER_RANK, Min, MinOp, 8u, Ipp8u)
KRT_IPP_FILTER_LAYOUTS4(KRT_DEF_FILTER_RANK, Min, MinOp, 16u, Ipp16u)
KRT_IPP_FILTER_LAYOUTS4(KRT_DEF_FILTER_RANK, Min, MinOp, 32f, Ipp32f)
KRT_IPP_FILTER_LAYOUTS4(KRT_DEF_FILTER_RANK, Max, MaxOp, 8u, Ipp8u)
KRT_IPP_FILTER_LAYOUTS4(KRT_DEF_FILTER_RANK, Max, MaxOp, 16u, Ipp16u)
KRT_IPP_FILTER_LAYOUTS4(KRT_DEF_FILTER_RANK, Max, MaxOp, 32f, Ipp32f)
