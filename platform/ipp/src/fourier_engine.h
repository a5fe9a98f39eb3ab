// The engine under the Fourier and cosine transform families (ipps_fft.cpp,
// ippi_fft.cpp, ipp_dct.cpp): one specification record for every kind, FFTW plans
// made once per process for each operation, precision and size, and the transforms
// themselves over strided images. A one-dimensional transform of n points is the
// image transform of n x 1 pixels (the Pack layout is RCPack2D of height 1).
//
// Plans are executed with FFTW's new-array interface on scratch blocks aligned to
// kAlignment, always out of place, so source and destination may be the same memory (a
// single complex row whose destination is aligned like the blocks takes the plan's
// output straight, from the copy of its source).
// A large image's plan runs as its own row and column loops shared out over the layer's
// threads where those loops' plans are known to be the whole plan's (see Split in
// fourier_engine.cpp); otherwise on the calling thread. Either way every row and column
// goes through the same operations, so results do not depend on the thread count.
#ifndef KRT_IPP_FOURIER_ENGINE_H
#define KRT_IPP_FOURIER_ENGINE_H

#include <atomic>
#include <cstdint>

#include "ipptypes.h"

namespace krt::ipp::fourier {

// Kind tags: family | domain | data. A specification handed to a function of another
// kind is refused with ippStsContextMatchErr.
enum : std::uint32_t {
    kMagic = 0x4B460000u,
    kFFT = 0x1000u,
    kDFT = 0x2000u,
    kDCTFwd = 0x3000u,
    kDCTInv = 0x4000u,
    kSignal = 0x100u,
    kImage = 0x200u,
    kR32f = 1u,
    kC32fc = 2u,
    kR64f = 3u,
    kC64fc = 4u,
    kR32s = 5u,
    k16s = 6u
};

struct Spec {
    std::uint32_t tag = 0;
    int width = 0;   // samples along x (the length of a one-dimensional transform)
    int height = 0;  // rows (1 for one-dimensional transforms)
    int bufBytes = 0;
    // The FFTW plans of this record's operations (one slot per kind of plan), looked
    // up once in the process-wide table and kept here, so that transforms of many rows
    // with one record take no lock after the first.
    mutable std::atomic<void*> plans[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    // The splits of those plans into row and column loops (see fourier_engine.cpp), kept
    // the same way.
    mutable std::atomic<const void*> splits[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    // The factors of a one-dimensional DCT (see Cosine), kept the same way.
    mutable std::atomic<const double*> factors = nullptr;
};

// Makes a specification of kind tag and size width x height. flagChecked: the FFT
// families check flag == IPP_FFT_DIV_INV_BY_N (the DCT families pass 2).
IppStatus Create(void** out, std::uint32_t tag, int width, int height, int flag);
// ippStsSizeErr / ippStsFftOrderErr checks of the InitAlloc arguments, by family.
IppStatus OrderToSize(int order, int& size);
IppStatus Free(void* spec, std::uint32_t tag);
IppStatus BufSize(const void* spec, std::uint32_t tag, int* size);
// The transform setup when its tag matches, else null and *status set.
const Spec* Checked(const void* spec, std::uint32_t tag, IppStatus* status);

// Transforms over images of spec's size; steps in bytes; 1-D callers pass one row.
template <class R>
IppStatus Complex(const Spec& s, const void* src, int srcStep, void* dst, int dstStep, bool forward,
                  Ipp8u* buffer);
template <class R>
IppStatus RealToPack(const Spec& s, const R* src, int srcStep, R* dst, int dstStep, Ipp8u* buffer);
template <class R>
IppStatus PackToReal(const Spec& s, const R* src, int srcStep, R* dst, int dstStep, Ipp8u* buffer);
// Orthonormal DCT of every one of `channels` channels (of `samples` interleaved values
// per pixel).
template <class R>
IppStatus Cosine(const Spec& s, const R* src, int srcStep, R* dst, int dstStep, bool forward, int samples,
                 int channels, Ipp8u* buffer);

}  // namespace krt::ipp::fourier

#endif  // KRT_IPP_FOURIER_ENGINE_H
