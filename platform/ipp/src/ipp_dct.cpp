// Orthonormal DCT-II (forward) and DCT-III (inverse), one-dimensional in double and
// two-dimensional in single precision, on the shared Fourier engine (FFTW's REDFT10 and
// REDFT01 kinds, scaled).
#include "fourier_engine.h"
#include "ipp_dct.h"
#include "ipps_fft.h"

using namespace krt::ipp::fourier;

// Expands to the InitAlloc, Free and GetBufSize functions of one signal spec type. All three build
// the same tag, FAMILY | kSignal | DATA, and the transforms further down pass that tag again to
// Checked, so a change to it here has to be made there too. SUF forms the type and function names
// while DATA goes into the tag; nothing ties the two together, so each use must pair them
// correctly. The length becomes the width, with a height of 1. The hint is ignored, and the
// normalisation flag is the same for both directions.
#define KRT_DEF_SSPEC(DIR, FAMILY, SUF, DATA)                                                             \
    extern "C" IppStatus ippsDCT##DIR##InitAlloc_##SUF(IppsDCT##DIR##Spec_##SUF** ppSpec, int len,        \
                                                       IppHintAlgorithm) {                                \
        return Create(reinterpret_cast<void**>(ppSpec), FAMILY | kSignal | DATA, len, 1, IPP_FFT_DIV_INV_BY_N); \
    }                                                                                                     \
    extern "C" IppStatus ippsDCT##DIR##Free_##SUF(IppsDCT##DIR##Spec_##SUF* pSpec) {                      \
        return Free(pSpec, FAMILY | kSignal | DATA);                                                     \
    }                                                                                                     \
    extern "C" IppStatus ippsDCT##DIR##GetBufSize_##SUF(const IppsDCT##DIR##Spec_##SUF* pSpec, int* pSize) { \
        return BufSize(pSpec, FAMILY | kSignal | DATA, pSize);                                           \
    }
// Six uses of three functions each give 18 C entry points; the one with Fwd and 32f, for example,
// defines ippsDCTFwdInitAlloc_32f, ippsDCTFwdFree_32f and ippsDCTFwdGetBufSize_32f.
KRT_DEF_SSPEC(Fwd, kDCTFwd, 16s, k16s)
KRT_DEF_SSPEC(Inv, kDCTInv, 16s, k16s)
KRT_DEF_SSPEC(Fwd, kDCTFwd, 32f, kR32f)
KRT_DEF_SSPEC(Inv, kDCTInv, 32f, kR32f)
KRT_DEF_SSPEC(Fwd, kDCTFwd, 64f, kR64f)
KRT_DEF_SSPEC(Inv, kDCTInv, 64f, kR64f)
#undef KRT_DEF_SSPEC

namespace {
// R is deduced from the sample pointers, whereas the spec arrives as void*, so the compiler can't
// notice an R that disagrees with the data type in tag. Each caller has to keep the two in step.
template <class R>
IppStatus SignalDCT(const void* spec, std::uint32_t tag, const R* src, R* dst, bool forward, Ipp8u* buf) {
    // Left without a value because it is read only when Checked returns null; Checked must
    // therefore have set it by then.
    IppStatus st;
    const Spec* s = Checked(spec, tag, &st);
    if (s == nullptr) return st;
    // A signal is handled as an image of one row, whose step is its packed length in bytes: a
    // width of 1024 gives 4096 for float and 8192 for double.
    const int step = static_cast<int>(sizeof(R)) * s->width;
    return Cosine<R>(*s, src, step, dst, step, forward, 1, 1, buf);
}
// Samples is the number of values per pixel and channels the number to transform; they differ only
// for AC4R, which passes 4 and 3.
IppStatus ImageDCT(const void* spec, std::uint32_t tag, const Ipp32f* src, int srcStep, Ipp32f* dst, int dstStep,
                   bool forward, int samples, int channels, Ipp8u* buf) {
    IppStatus st;
    const Spec* s = Checked(spec, tag, &st);
    if (s == nullptr) return st;
    return Cosine<float>(*s, src, srcStep, dst, dstStep, forward, samples, channels, buf);
}
}  // namespace

// The direction is given twice, as kDCTFwd in the tag and as true for Cosine; both must change
// together.
extern "C" IppStatus ippsDCTFwd_32f(const Ipp32f* pSrc, Ipp32f* pDst, const IppsDCTFwdSpec_32f* pSpec, Ipp8u* pBuffer) {
    return SignalDCT(pSpec, kDCTFwd | kSignal | kR32f, pSrc, pDst, true, pBuffer);
}
extern "C" IppStatus ippsDCTInv_32f(const Ipp32f* pSrc, Ipp32f* pDst, const IppsDCTInvSpec_32f* pSpec, Ipp8u* pBuffer) {
    return SignalDCT(pSpec, kDCTInv | kSignal | kR32f, pSrc, pDst, false, pBuffer);
}
extern "C" IppStatus ippsDCTFwd_64f(const Ipp64f* pSrc, Ipp64f* pDst, const IppsDCTFwdSpec_64f* pSpec, Ipp8u* pBuffer) {
    return SignalDCT(pSpec, kDCTFwd | kSignal | kR64f, pSrc, pDst, true, pBuffer);
}
extern "C" IppStatus ippsDCTInv_64f(const Ipp64f* pSrc, Ipp64f* pDst, const IppsDCTInvSpec_64f* pSpec, Ipp8u* pBuffer) {
    return SignalDCT(pSpec, kDCTInv | kSignal | kR64f, pSrc, pDst, false, pBuffer);
}

// The image counterpart of the signal macro, with kImage in the tag and both region dimensions. No
// channel count is stored at creation, so one spec type serves C1R, C3R, C4R and AC4R, which
// supply theirs with each call.
#define KRT_DEF_ISPEC(DIR, FAMILY)                                                                        \
    extern "C" IppStatus ippiDCT##DIR##InitAlloc_32f(IppiDCT##DIR##Spec_32f** ppSpec, IppiSize roiSize,   \
                                                     IppHintAlgorithm) {                                  \
        return Create(reinterpret_cast<void**>(ppSpec), FAMILY | kImage | kR32f, roiSize.width, roiSize.height, \
                      IPP_FFT_DIV_INV_BY_N);                                                              \
    }                                                                                                     \
    extern "C" IppStatus ippiDCT##DIR##Free_32f(IppiDCT##DIR##Spec_32f* pSpec) {                          \
        return Free(pSpec, FAMILY | kImage | kR32f);                                                     \
    }                                                                                                     \
    extern "C" IppStatus ippiDCT##DIR##GetBufSize_32f(const IppiDCT##DIR##Spec_32f* pSpec, int* pSize) {  \
        return BufSize(pSpec, FAMILY | kImage | kR32f, pSize);                                           \
    }
KRT_DEF_ISPEC(Fwd, kDCTFwd)
KRT_DEF_ISPEC(Inv, kDCTInv)
#undef KRT_DEF_ISPEC

#define KRT_DEF_IDCT(CH, SAMPLES, CHANNELS)                                                               \
    extern "C" IppStatus ippiDCTFwd_32f_##CH(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,  \
                                             const IppiDCTFwdSpec_32f* pSpec, Ipp8u* pBuffer) {           \
        return ImageDCT(pSpec, kDCTFwd | kImage | kR32f, pSrc, srcStep, pDst, dstStep, true, SAMPLES, CHANNELS, \
                        pBuffer);                                                                         \
    }                                                                                                     \
    extern "C" IppStatus ippiDCTInv_32f_##CH(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,  \
                                             const IppiDCTInvSpec_32f* pSpec, Ipp8u* pBuffer) {           \
        return ImageDCT(pSpec, kDCTInv | kImage | kR32f, pSrc, srcStep, pDst, dstStep, false, SAMPLES, CHANNELS, \
                        pBuffer);                                                                         \
    }
KRT_DEF_IDCT(C1R, 1, 1)
KRT_DEF_IDCT(C3R, 3, 3)
KRT_DEF_IDCT(C4R, 4, 4)
KRT_DEF_IDCT(AC4R, 4, 3)
#undef KRT_DEF_IDCT
