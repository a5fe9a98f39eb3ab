// Grey morphology by a flat mask: ippiDilate (maximum) and ippiErode (minimum)
// over the mask's non-zero cells, and the fixed 3 x 3 forms of 8-bit images, in
// place and from a source to a destination. A mask whose cells are all set is a
// rectangle and runs by the van Herk / Gil-Werman method (minmax_kernels.h).
#include "ippi_morph.h"
#include "minmax_kernels.h"

namespace krt::ipp {
namespace {

template <class T, int C, int Wr, class Op>
IppStatus Morph(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi, const Ipp8u* mask,
                IppiSize maskSize, IppiPoint anchor) {
    IppStatus st = flt::CheckFilter(src, srcStep, dst, dstStep, roi);
    if (st != ippStsNoErr) return st;
    if (mask == nullptr) return ippStsNullPtrErr;
    if ((st = flt::CheckWindow(maskSize, anchor, ippStsMaskSizeErr)) != ippStsNoErr) return st;
    return flt::Guarded([&] {
        return flt::MaskRank<T, C, Wr, Op>(src, srcStep, dst, dstStep, roi, mask, maskSize, anchor);
    });
}

constexpr IppiSize k3x3{3, 3};
constexpr IppiPoint kCentre{1, 1};

template <int C, int Wr, class Op>
IppStatus Morph3x3(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi) {
    const IppStatus st = flt::CheckFilter(src, srcStep, dst, dstStep, roi);
    if (st != ippStsNoErr) return st;
    return flt::RectRank<Ipp8u, C, Wr, Op>(src, srcStep, dst, dstStep, roi, k3x3, kCentre);
}

// In place: the region and its one-pixel frame are copied first, so every result
// reads the original values.
template <int C, int Wr, class Op>
IppStatus Morph3x3InPlace(Ipp8u* image, int step, IppiSize roi) {
    const IppStatus st = flt::CheckFilter(image, step, image, step, roi);
    if (st != ippStsNoErr) return st;
    const int copyStep = (roi.width + 2) * C;
    flt::Scratch<Ipp8u> copy(static_cast<std::size_t>(copyStep) * (roi.height + 2));
    if (!copy.ok()) return ippStsNoMemErr;
    for (int r = -1; r <= roi.height; ++r) {
        const Ipp8u* s = Row(static_cast<const Ipp8u*>(image), step, r) - C;
        std::copy(s, s + copyStep, copy.get() + static_cast<std::size_t>(r + 1) * copyStep);
    }
    return flt::RectRank<Ipp8u, C, Wr, Op>(copy.get() + copyStep + C, copyStep, image, step, roi,
                                           k3x3, kCentre);
}

}  // namespace
}  // namespace krt::ipp

#define KRT_DEF_MORPH(N, OP, S, T, V, C, W)                                                    \
    extern "C" IppStatus ippi##N##_##S##_##V(const T* pSrc, int srcStep, T* pDst, int dstStep,  \
                                             IppiSize roi, const Ipp8u* pMask, IppiSize maskSize, \
                                             IppiPoint anchor) {                               \
        return krt::ipp::Morph<T, C, W, krt::ipp::flt::OP>(pSrc, srcStep, pDst, dstStep, roi, pMask, \
                                                           maskSize, anchor);                  \
    }
KRT_IPP_FILTER_LAYOUTS4(KRT_DEF_MORPH, Dilate, MaxOp, 8u, Ipp8u)
KRT_IPP_FILTER_LAYOUTS4(KRT_DEF_MORPH, Dilate, MaxOp, 16u, Ipp16u)
KRT_IPP_FILTER_LAYOUTS4(KRT_DEF_MORPH, Dilate, MaxOp, 32f, Ipp32f)
KRT_IPP_FILTER_LAYOUTS4(KRT_DEF_MORPH, Erode, MinOp, 8u, Ipp8u)
KRT_IPP_FILTER_LAYOUTS4(KRT_DEF_MORPH, Erode, MinOp, 16u, Ipp16u)
KRT_IPP_FILTER_LAYOUTS4(KRT_DEF_MORPH, Erode, MinOp, 32f, Ipp32f)

#define KRT_DEF_MORPH3(N, OP, V, C, W)                                                         \
    extern "C" IppStatus ippi##N##3x3_8u_##V(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst,       \
                                             int dstStep, IppiSize roi) {                      \
        return krt::ipp::Morph3x3<C, W, krt::ipp::flt::OP>(pSrc, srcStep, pDst, dstStep, roi);  \
    }
KRT_IPP_FILTER_LAYOUTS4(KRT_DEF_MORPH3, Dilate, MaxOp)
KRT_IPP_FILTER_LAYOUTS4(KRT_DEF_MORPH3, Erode, MinOp)

// In-place variants: C1IR, C3IR, C4IR, AC4IR.
#define KRT_DEF_MORPH3_IN_PLACE(N, OP, V, C, W)                                                \
    extern "C" IppStatus ippi##N##3x3_8u_##V(Ipp8u* pSrcDst, int srcDstStep, IppiSize roi) {    \
        return krt::ipp::Morph3x3InPlace<C, W, krt::ipp::flt::OP>(pSrcDst, srcDstStep, roi);    \
    }
#define KRT_IPP_IN_PLACE_LAYOUTS(X, ...) \
    X(__VA_ARGS__, C1IR, 1, 1) X(__VA_ARGS__, C3IR, 3, 3) X(__VA_ARGS__, C4IR, 4, 4) X(__VA_ARGS__, AC4IR, 4, 3)
KRT_IPP_IN_PLACE_LAYOUTS(KRT_DEF_MORPH3_IN_PLACE, Dilate, MaxOp)
KRT_IPP_IN_PLACE_LAYOUTS(KRT_DEF_MORPH3_IN_PLACE, Erode, MinOp)
