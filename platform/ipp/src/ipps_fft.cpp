// One-dimensional Fourier transforms (FFT of 2^order points, DFT of any length) on the
// shared Fourier engine: a row of n points is an n x 1 image.
#include "fourier_engine.h"
#include "ipps_fft.h"

using namespace krt::ipp::fourier;

namespace {

// Turns the order into a point count before creating the spec: order 10 means 1024 points. The
// caller's pointer is cleared first, so a rejected order leaves it null rather than stale.
template <class Spec>
IppStatus InitFFT(Spec** spec, std::uint32_t tag, int order, int flag) {
    // This test has to come before the next statement, which writes through spec.
    if (spec == nullptr) return ippStsNullPtrErr;
    *spec = nullptr;
    int n = 0;
    const IppStatus st = OrderToSize(order, n);
    if (st != ippStsNoErr) return st;
    // The 1 is the image height, since a signal is handled as a single row. The tag given here
    // must be the one later passed to the run, free and buffer-size calls for this spec.
    return Create(reinterpret_cast<void**>(spec), tag, n, 1, flag);
}

// Takes the length as it is, with no power-of-two conversion, so 100 means 100 points. Unlike
// InitFFT it tests nothing itself and returns whatever status Create gives.
template <class Spec>
IppStatus InitDFT(Spec** spec, std::uint32_t tag, int length, int flag) {
    return Create(reinterpret_cast<void**>(spec), tag, length, 1, flag);
}

// Forward and inverse complex transforms share this body. R is the scalar type of one part, not
// the complex type, and must match the element type named in the tag, because src and dst arrive
// as untyped pointers.
template <class R>
IppStatus RunComplex(const void* spec, std::uint32_t tag, const void* src, void* dst, bool forward, Ipp8u* buf) {
    IppStatus st;
    // The status variable has no initial value and is read only when Checked returns null.
    const Spec* s = Checked(spec, tag, &st);
    if (s == nullptr) return st;
    // Steps are in bytes and count two scalars per point: 1024 points of float parts give 2 * 4 *
    // 1024 = 8192. The width comes from the spec, so this must follow the null test.
    const int step = static_cast<int>(2 * sizeof(R)) * s->width;
    return Complex<R>(*s, src, step, dst, step, forward, buf);
}

// Real counterpart of RunComplex. The forward direction reads a signal and writes a packed
// spectrum; the inverse swaps those roles, so src and dst change meaning with the flag.
template <class R>
IppStatus RunReal(const void* spec, std::uint32_t tag, const R* src, R* dst, bool forward, Ipp8u* buf) {
    IppStatus st;
    const Spec* s = Checked(spec, tag, &st);
    if (s == nullptr) return st;
    // One scalar per point, so 1024 floats give 4096 bytes. The same step serves both sides: the
    // packed spectrum fills a row of as many reals as the signal.
    const int step = static_cast<int>(sizeof(R)) * s->width;
    return forward ? RealToPack<R>(*s, src, step, dst, step, buf) : PackToReal<R>(*s, src, step, dst, step, buf);
}

}  // namespace

// Generates the create, free and buffer-size functions of one spec type. The size argument is an
// order when INIT is InitFFT and a length when it is InitDFT. The hint parameter is unnamed and
// has no effect.
#define KRT_DEF_SPEC(KIND, SUF, TAG, INIT)                                                               \
    extern "C" IppStatus ipps##KIND##InitAlloc_##SUF(Ipps##KIND##Spec_##SUF** ppSpec, int size, int flag, \
                                                      IppHintAlgorithm) {                                 \
        return INIT(ppSpec, TAG, size, flag);                                                             \
    }                                                                                                     \
    extern "C" IppStatus ipps##KIND##Free_##SUF(Ipps##KIND##Spec_##SUF* pSpec) { return Free(pSpec, TAG); } \
    extern "C" IppStatus ipps##KIND##GetBufSize_##SUF(const Ipps##KIND##Spec_##SUF* pSpec, int* pSize) {  \
        return BufSize(pSpec, TAG, pSize);                                                                \
    }

// Each tag joins the transform kind, the signal flag and the element type. The same combinations
// are repeated in the transform tables below, so a change to one here must be made there too, or
// specs would be created with one tag and checked against another.
KRT_DEF_SPEC(FFT, R_32f, kFFT | kSignal | kR32f, InitFFT)
KRT_DEF_SPEC(FFT, C_32fc, kFFT | kSignal | kC32fc, InitFFT)
KRT_DEF_SPEC(FFT, R_64f, kFFT | kSignal | kR64f, InitFFT)
KRT_DEF_SPEC(FFT, C_64fc, kFFT | kSignal | kC64fc, InitFFT)
KRT_DEF_SPEC(DFT, R_32f, kDFT | kSignal | kR32f, InitDFT)
KRT_DEF_SPEC(DFT, C_32fc, kDFT | kSignal | kC32fc, InitDFT)
KRT_DEF_SPEC(DFT, R_64f, kDFT | kSignal | kR64f, InitDFT)
KRT_DEF_SPEC(DFT, C_64fc, kDFT | kSignal | kC64fc, InitDFT)
#undef KRT_DEF_SPEC

#define KRT_DEF_CTOC(KIND, DIR, T, R, SUF, TAG, FWD)                                                      \
    extern "C" IppStatus ipps##KIND##DIR##_CToC_##SUF(const T* pSrc, T* pDst, const Ipps##KIND##Spec_C_##SUF* pSpec, \
                                                      Ipp8u* pBuffer) {                                   \
        return RunComplex<R>(pSpec, TAG, pSrc, pDst, FWD, pBuffer);                                       \
    }
KRT_DEF_CTOC(FFT, Fwd, Ipp32fc, float, 32fc, kFFT | kSignal | kC32fc, true)
KRT_DEF_CTOC(FFT, Inv, Ipp32fc, float, 32fc, kFFT | kSignal | kC32fc, false)
KRT_DEF_CTOC(FFT, Fwd, Ipp64fc, double, 64fc, kFFT | kSignal | kC64fc, true)
KRT_DEF_CTOC(FFT, Inv, Ipp64fc, double, 64fc, kFFT | kSignal | kC64fc, false)
KRT_DEF_CTOC(DFT, Fwd, Ipp32fc, float, 32fc, kDFT | kSignal | kC32fc, true)
KRT_DEF_CTOC(DFT, Inv, Ipp32fc, float, 32fc, kDFT | kSignal | kC32fc, false)
KRT_DEF_CTOC(DFT, Fwd, Ipp64fc, double, 64fc, kDFT | kSignal | kC64fc, true)
KRT_DEF_CTOC(DFT, Inv, Ipp64fc, double, 64fc, kDFT | kSignal | kC64fc, false)
#undef KRT_DEF_CTOC

#define KRT_DEF_REAL(KIND, T, SUF, TAG)                                                                   \
    extern "C" IppStatus ipps##KIND##Fwd_RToPack_##SUF(const T* pSrc, T* pDst, const Ipps##KIND##Spec_R_##SUF* pSpec, \
                                                       Ipp8u* pBuffer) {                                  \
        return RunReal<T>(pSpec, TAG, pSrc, pDst, true, pBuffer);                                         \
    }                                                                                                     \
    extern "C" IppStatus ipps##KIND##Inv_PackToR_##SUF(const T* pSrc, T* pDst, const Ipps##KIND##Spec_R_##SUF* pSpec, \
                                                       Ipp8u* pBuffer) {                                  \
        return RunReal<T>(pSpec, TAG, pSrc, pDst, false, pBuffer);                                        \
    }
KRT_DEF_REAL(FFT, Ipp32f, 32f, kFFT | kSignal | kR32f)
KRT_DEF_REAL(FFT, Ipp64f, 64f, kFFT | kSignal | kR64f)
KRT_DEF_REAL(DFT, Ipp32f, 32f, kDFT | kSignal | kR32f)
KRT_DEF_REAL(DFT, Ipp64f, 64f, kDFT | kSignal | kR64f)
#undef KRT_DEF_REAL
