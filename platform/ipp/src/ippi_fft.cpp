// Two-dimensional Fourier transforms of one-channel images (FFT of 2^orderX x 2^orderY
// pixels, DFT of any size) on the shared Fourier engine.
#include "fourier_engine.h"
#include "ippi_fft.h"

using namespace krt::ipp::fourier;

namespace {

template <class Spec>
IppStatus InitFFT(Spec** spec, std::uint32_t tag, int orderX, int orderY, int flag) {
    if (spec == nullptr) return ippStsNullPtrErr;
    *spec = nullptr;
    int w = 0, h = 0;
    IppStatus st = OrderToSize(orderX, w);
    if (st == ippStsNoErr) st = OrderToSize(orderY, h);
    if (st != ippStsNoErr) return st;
    return Create(reinterpret_cast<void**>(spec), tag, w, h, flag);
}

template <class Spec>
IppStatus InitDFT(Spec** spec, std::uint32_t tag, IppiSize size, int flag) {
    return Create(reinterpret_cast<void**>(spec), tag, size.width, size.height, flag);
}

IppStatus RunComplex(const void* spec, std::uint32_t tag, const void* src, int srcStep, void* dst, int dstStep,
                     bool forward, Ipp8u* buf) {
    IppStatus st;
    const Spec* s = Checked(spec, tag, &st);
    if (s == nullptr) return st;
    return Complex<float>(*s, src, srcStep, dst, dstStep, forward, buf);
}

IppStatus RunReal(const void* spec, std::uint32_t tag, const Ipp32f* src, int srcStep, Ipp32f* dst, int dstStep,
                  bool forward, Ipp8u* buf) {
    IppStatus st;
    const Spec* s = Checked(spec, tag, &st);
    if (s == nullptr) return st;
    return forward ? RealToPack<float>(*s, src, srcStep, dst, dstStep, buf)
                   : PackToReal<float>(*s, src, srcStep, dst, dstStep, buf);
}

}  // namespace

#define KRT_DEF_SPEC(SUF, DATA)                                                                           \
    extern "C" IppStatus ippiFFTInitAlloc_##SUF(IppiFFTSpec_##SUF** ppSpec, int orderX, int orderY, int flag, \
                                                IppHintAlgorithm) {                                       \
        return InitFFT(ppSpec, kFFT | kImage | DATA, orderX, orderY, flag);                              \
    }                                                                                                     \
    extern "C" IppStatus ippiFFTFree_##SUF(IppiFFTSpec_##SUF* pSpec) { return Free(pSpec, kFFT | kImage | DATA); } \
    extern "C" IppStatus ippiFFTGetBufSize_##SUF(const IppiFFTSpec_##SUF* pSpec, int* pSize) {             \
        return BufSize(pSpec, kFFT | kImage | DATA, pSize);                                              \
    }                                                                                                     \
    extern "C" IppStatus ippiDFTInitAlloc_##SUF(IppiDFTSpec_##SUF** ppSpec, IppiSize roiSize, int flag,   \
                                                IppHintAlgorithm) {                                       \
        return InitDFT(ppSpec, kDFT | kImage | DATA, roiSize, flag);                                     \
    }                                                                                                     \
    extern "C" IppStatus ippiDFTFree_##SUF(IppiDFTSpec_##SUF* pSpec) { return Free(pSpec, kDFT | kImage | DATA); } \
    extern "C" IppStatus ippiDFTGetBufSize_##SUF(const IppiDFTSpec_##SUF* pSpec, int* pSize) {             \
        return BufSize(pSpec, kDFT | kImage | DATA, pSize);                                              \
    }
KRT_DEF_SPEC(R_32f, kR32f)
KRT_DEF_SPEC(C_32fc, kC32fc)
KRT_DEF_SPEC(R_32s, kR32s)
#undef KRT_DEF_SPEC

#define KRT_DEF_TRANSFORMS(KIND, FAMILY)                                                                  \
    extern "C" IppStatus ippi##KIND##Fwd_CToC_32fc_C1R(const Ipp32fc* pSrc, int srcStep, Ipp32fc* pDst,   \
                                                       int dstStep, const Ippi##KIND##Spec_C_32fc* pSpec, \
                                                       Ipp8u* pBuffer) {                                  \
        return RunComplex(pSpec, FAMILY | kImage | kC32fc, pSrc, srcStep, pDst, dstStep, true, pBuffer); \
    }                                                                                                     \
    extern "C" IppStatus ippi##KIND##Inv_CToC_32fc_C1R(const Ipp32fc* pSrc, int srcStep, Ipp32fc* pDst,   \
                                                       int dstStep, const Ippi##KIND##Spec_C_32fc* pSpec, \
                                                       Ipp8u* pBuffer) {                                  \
        return RunComplex(pSpec, FAMILY | kImage | kC32fc, pSrc, srcStep, pDst, dstStep, false, pBuffer); \
    }                                                                                                     \
    extern "C" IppStatus ippi##KIND##Fwd_RToPack_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst,   \
                                                         int dstStep, const Ippi##KIND##Spec_R_32f* pSpec, \
                                                         Ipp8u* pBuffer) {                                \
        return RunReal(pSpec, FAMILY | kImage | kR32f, pSrc, srcStep, pDst, dstStep, true, pBuffer);     \
    }                                                                                                     \
    extern "C" IppStatus ippi##KIND##Inv_PackToR_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst,   \
                                                         int dstStep, const Ippi##KIND##Spec_R_32f* pSpec, \
                                                         Ipp8u* pBuffer) {                                \
        return RunReal(pSpec, FAMILY | kImage | kR32f, pSrc, srcStep, pDst, dstStep, false, pBuffer);    \
    }
KRT_DEF_TRANSFORMS(FFT, kFFT)
KRT_DEF_TRANSFORMS(DFT, kDFT)
#undef KRT_DEF_TRANSFORMS
