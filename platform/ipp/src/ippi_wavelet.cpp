// One-level two-dimensional wavelet transforms of float images (one channel or
// three interleaved channels): the filter setups, the work-buffer size,
// and the forward and inverse transforms, one template each over the channel
// count. Every output sample is computed on its own from the filter taps: the sums
// along x go to the work buffer, then they are combined along y, all in double, and
// the result is rounded once.
#include <cstdint>
#include <initializer_list>
#include <new>
#include <vector>

#include "ipp_internal.h"
#include "ippi_wavelet.h"

namespace krt::ipp {

// The setup's contents; the public setup types below derive from it, so it lives
// outside the file's anonymous namespace.
struct WaveletFilter {
    // Taps arrive as Ipp32f and are widened to double without loss, so the products and sums in
    // the transforms are not rounded to float on the way.
    std::vector<double> taps;
    // Index of the tap that meets the sample at the output position itself, always in
    // 0..Length()-1 once CheckFilter has passed. Taps below it read samples to the right or
    // further down, taps above it read to the left or further up.
    int anchor = 0;
    int Length() const { return static_cast<int>(taps.size()); }
};

// Kind tags: a setup handed to a function of another direction or channel
// count is refused instead of being misread.
constexpr std::uint32_t kForwardTag = 0x57544600u;  // "WTF\0"
constexpr std::uint32_t kInverseTag = 0x57544900u;  // "WTI\0"
// The low byte of both direction constants is zero, so the channel count can be placed there:
// forward with one channel gives 0x57544601, inverse with three gives 0x57544903. A count above
// 255 would spill into the direction bytes.
constexpr std::uint32_t Tag(std::uint32_t direction, int channels) {
    return direction | static_cast<std::uint32_t>(channels);
}

struct WaveletSpec {
    // Zero matches no value that Tag() yields here, so a setup is accepted by the other functions
    // only after InitAlloc has stored the real tag.
    std::uint32_t tag = 0;
    WaveletFilter low;
    WaveletFilter high;
};

namespace {

// Bytes of the work buffer: the x-sums of both filters for every row that one
// output sample needs, plus room to align them.
int BufferBytes(const WaveletSpec& s) {
    // Two doubles per tap, because the forward transform keeps a low-pass and a high-pass x-sum
    // for every row. With 4 and 4 taps that is 2 * 8 * 8 = 128 bytes plus kAlignment. The inverse
    // needs just one double per tap, so the same size covers it. The region size does not matter,
    // since the sums are overwritten for each output sample.
    return static_cast<int>(2 * (s.low.taps.size() + s.high.taps.size()) * sizeof(double) + kAlignment);
}
double* BufferSums(Ipp8u* buffer) {
    // The caller's buffer may start at any address; the kAlignment bytes added in BufferBytes pay
    // for the bytes skipped here. Both functions have to change together.
    const auto address = reinterpret_cast<std::uintptr_t>(buffer);
    return reinterpret_cast<double*>(AlignUp(address));
}

// The anchor has to name an existing tap: with len 4 the values 0 to 3 pass and 4 is refused. Its
// being non-negative also lets the inverse take the parity of n + anchor with a plain bit test.
IppStatus CheckFilter(const Ipp32f* taps, int len, int anchor) {
    if (taps == nullptr) return ippStsNullPtrErr;
    if (len < 1) return ippStsSizeErr;
    if (anchor < 0 || anchor >= len) return ippStsAnchorErr;
    return ippStsNoErr;
}

// On any failure after the null check the caller's pointer is left null, so handing it to Free
// afterwards is harmless. Spec is the public type, and Free deletes through that same type, which
// is why no virtual destructor is needed.
template <class Spec>
IppStatus InitAlloc(Spec** spec, std::uint32_t tag, const Ipp32f* tapsLow, int lenLow, int anchorLow,
                    const Ipp32f* tapsHigh, int lenHigh, int anchorHigh) {
    if (spec == nullptr) return ippStsNullPtrErr;
    *spec = nullptr;
    // The low-pass filter is judged first; when both are bad, its status is the one returned.
    IppStatus st = CheckFilter(tapsLow, lenLow, anchorLow);
    if (st == ippStsNoErr) st = CheckFilter(tapsHigh, lenHigh, anchorHigh);
    if (st != ippStsNoErr) return st;
    Spec* s = new (std::nothrow) Spec();
    if (s == nullptr) return ippStsMemAllocErr;
    // The nothrow new covers the object alone, while the vectors allocate with the throwing
    // allocator. The exception is turned into a status here because the callers are extern "C"
    // functions, and the half-filled object is released first.
    try {
        s->low.taps.assign(tapsLow, tapsLow + lenLow);
        s->high.taps.assign(tapsHigh, tapsHigh + lenHigh);
    } catch (const std::bad_alloc&) {
        delete s;
        return ippStsMemAllocErr;
    }
    s->low.anchor = anchorLow;
    s->high.anchor = anchorHigh;
    s->tag = tag;
    *spec = s;
    return ippStsNoErr;
}

template <class Spec>
IppStatus Free(Spec* spec, std::uint32_t tag) {
    // Freeing null counts as success. A setup with another tag is refused and left allocated,
    // still owned by the caller.
    if (spec == nullptr) return ippStsNoErr;
    if (spec->tag != tag) return ippStsContextMatchErr;
    spec->tag = 0;
    delete spec;
    return ippStsNoErr;
}

template <class Spec>
IppStatus GetBufSize(const Spec* spec, std::uint32_t tag, int* size) {
    // The pointer test has to precede the tag test, which reads through spec. The size is written
    // only on success.
    if (spec == nullptr || size == nullptr) return ippStsNullPtrErr;
    if (spec->tag != tag) return ippStsContextMatchErr;
    *size = BufferBytes(*spec);
    return ippStsNoErr;
}

// Argument checks shared by both directions, which differ just in which images and steps they
// list. The first failing test decides the status: pointers, then tag, region and steps. Nothing
// is written to an image before all of them pass.
IppStatus CheckTransform(const WaveletSpec* spec, std::uint32_t tag, const Ipp8u* buffer, IppiSize roi,
                         std::initializer_list<const void*> images, std::initializer_list<int> steps) {
    if (spec == nullptr || buffer == nullptr) return ippStsNullPtrErr;
    for (const void* p : images)
        if (p == nullptr) return ippStsNullPtrErr;
    if (spec->tag != tag) return ippStsContextMatchErr;
    if (roi.width <= 0 || roi.height <= 0) return ippStsSizeErr;
    for (int s : steps)
        if (s <= 0) return ippStsStepErr;
    return ippStsNoErr;
}

// Sample c of pixel x of a row with C interleaved channels (x may be negative).
template <int C>
inline double Sample(const Ipp32f* row, int x, int c) {
    // Widening before the multiplication keeps the index signed and out of int overflow. For x =
    // -1, C = 3, c = 2 the index is -1, the last channel of the pixel left of the row start.
    return static_cast<double>(row[static_cast<std::ptrdiff_t>(x) * C + c]);
}

// Forward: sum_k t[k] in[2m + a - k] along x of one row.
template <int C>
inline double ForwardX(const Ipp32f* row, int m, int c, const WaveletFilter& f) {
    double s = 0.0;
    // With m = 0, anchor 1 and four taps the samples read are x = 1, 0, -1, -2. No border handling
    // is done, so the source must be readable from anchor - (len - 1) up to 2 * (width - 1) +
    // anchor for both filters, and likewise for rows.
    const int base = 2 * m + f.anchor;
    for (int k = 0; k < f.Length(); ++k) s += f.taps[k] * Sample<C>(row, base - k, c);
    return s;
}

// roi is the size of each quarter image, so the source spans twice that in both directions plus
// the filter borders. Source rows are read again for later output samples, so a destination
// overlapping the source would change results still to be computed.
template <int C>
IppStatus Forward(const Ipp32f* src, int srcStep, Ipp32f* const dst[4], const int dstStep[4], IppiSize roi,
                  const WaveletSpec* spec, Ipp8u* buffer) {
    const IppStatus st = CheckTransform(spec, Tag(kForwardTag, C), buffer, roi,
                                        {src, dst[0], dst[1], dst[2], dst[3]},
                                        {srcStep, dstStep[0], dstStep[1], dstStep[2], dstStep[3]});
    if (st != ippStsNoErr) return st;
    const WaveletFilter& lo = spec->low;
    const WaveletFilter& hi = spec->high;
    const int nLo = lo.Length();
    const int nHi = hi.Length();
    // Rows of the low-pass y filter first, then those of the high-pass one; for
    // each, the low-pass x-sum then the high-pass x-sum.
    double* sums = BufferSums(buffer);
    for (int y = 0; y < roi.height; ++y) {
        for (int x = 0; x < roi.width; ++x) {
            for (int c = 0; c < C; ++c) {
                for (int k = 0; k < nLo; ++k) {
                    // Going down the taps goes up the image: for y = 0 and anchor 1, k = 0 reads
                    // row 1, k = 1 row 0 and k = 2 row -1.
                    const Ipp32f* row = Row(src, srcStep, 2 * y + lo.anchor - k);
                    sums[2 * k] = ForwardX<C>(row, x, c, lo);
                    sums[2 * k + 1] = ForwardX<C>(row, x, c, hi);
                }
                // The high-pass filter has its own length and anchor and so its own set of rows;
                // its x-sums start after the 2 * nLo low-pass slots. With nLo = 2 and nHi = 2 the
                // low part uses slots 0..3 and this one 4..7.
                for (int k = 0; k < nHi; ++k) {
                    const Ipp32f* row = Row(src, srcStep, 2 * y + hi.anchor - k);
                    sums[2 * (nLo + k)] = ForwardX<C>(row, x, c, lo);
                    sums[2 * (nLo + k) + 1] = ForwardX<C>(row, x, c, hi);
                }
                // The names give the axis that was high-passed: detailX is low-pass along y and
                // high-pass along x, detailY the reverse, and detailXY is high-pass along both.
                double approx = 0.0, detailX = 0.0, detailY = 0.0, detailXY = 0.0;
                for (int k = 0; k < nLo; ++k) {
                    approx += lo.taps[k] * sums[2 * k];
                    detailX += lo.taps[k] * sums[2 * k + 1];
                }
                for (int k = 0; k < nHi; ++k) {
                    detailY += hi.taps[k] * sums[2 * (nLo + k)];
                    detailXY += hi.taps[k] * sums[2 * (nLo + k) + 1];
                }
                const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(x) * C + c;
                Row(dst[0], dstStep[0], y)[at] = static_cast<Ipp32f>(approx);
                Row(dst[1], dstStep[1], y)[at] = static_cast<Ipp32f>(detailX);
                Row(dst[2], dstStep[2], y)[at] = static_cast<Ipp32f>(detailY);
                Row(dst[3], dstStep[3], y)[at] = static_cast<Ipp32f>(detailXY);
            }
        }
    }
    return ippStsNoErr;
}

// Inverse: sum_k t[k] up[n + a - k] along x of one row of a quarter image; only the
// taps that meet an even position of the upsampled row contribute.
template <int C>
inline double InverseX(const Ipp32f* row, int n, int c, const WaveletFilter& f) {
    double s = 0.0;
    const int base = n + f.anchor;
    // Starting at the parity of base and stepping by 2 keeps base - k even, so the halving is
    // exact for negative values too. For n = 2, anchor 1 and four taps, base is 3, k takes 1 and
    // 3, and samples 1 and 0 are read; for n = 0 and anchor 0, k = 2 reads sample -1. A one-tap
    // filter at odd base contributes nothing.
    for (int k = base & 1; k < f.Length(); k += 2) s += f.taps[k] * Sample<C>(row, (base - k) / 2, c);
    return s;
}

// quarter[0..3]: approximation, detail X, detail Y, detail XY.
template <int C>
IppStatus Inverse(const Ipp32f* const quarter[4], const int quarterStep[4], IppiSize roi, Ipp32f* dst,
                  int dstStep, const WaveletSpec* spec, Ipp8u* buffer) {
    // Here roi is the size of one quarter image; the output is twice as wide and twice as high.
    // The quarters need readable borders: with anchor 1 the last output row, 2 * roi.height - 1,
    // already reads quarter row roi.height.
    const IppStatus st = CheckTransform(spec, Tag(kInverseTag, C), buffer, roi,
                                        {quarter[0], quarter[1], quarter[2], quarter[3], dst},
                                        {quarterStep[0], quarterStep[1], quarterStep[2], quarterStep[3], dstStep});
    if (st != ippStsNoErr) return st;
    const WaveletFilter& lo = spec->low;
    const WaveletFilter& hi = spec->high;
    const int nLo = lo.Length();
    double* sums = BufferSums(buffer);
    const int width = 2 * roi.width;
    const int height = 2 * roi.height;
    for (int n = 0; n < height; ++n) {
        Ipp32f* out = Row(dst, dstStep, n);
        for (int m = 0; m < width; ++m) {
            for (int c = 0; c < C; ++c) {
                // x-sums of the rows that the low-pass y filter meets (approximation
                // and detail X), then of those the high-pass one meets (detail Y, XY).
                const int baseLo = n + lo.anchor;
                // Same parity rule as in InverseX, now for rows. Slots of the other parity are not
                // written and still hold old values, so the summing loops below must start and
                // step exactly as these do.
                for (int k = baseLo & 1; k < nLo; k += 2) {
                    const int r = (baseLo - k) / 2;
                    // Both quarters that share the low-pass y filter can be added before the
                    // y-sum, as they are multiplied by the same tap. One slot per tap is therefore
                    // enough.
                    sums[k] = InverseX<C>(Row(quarter[0], quarterStep[0], r), m, c, lo) +
                              InverseX<C>(Row(quarter[1], quarterStep[1], r), m, c, hi);
                }
                const int baseHi = n + hi.anchor;
                for (int k = baseHi & 1; k < hi.Length(); k += 2) {
                    const int r = (baseHi - k) / 2;
                    sums[nLo + k] = InverseX<C>(Row(quarter[2], quarterStep[2], r), m, c, lo) +
                                    InverseX<C>(Row(quarter[3], quarterStep[3], r), m, c, hi);
                }
                // The two halves stay in double and are added before the conversion to Ipp32f, so
                // the reconstructed sample is rounded only there.
                double low = 0.0, high = 0.0;
                for (int k = baseLo & 1; k < nLo; k += 2) low += lo.taps[k] * sums[k];
                for (int k = baseHi & 1; k < hi.Length(); k += 2) high += hi.taps[k] * sums[nLo + k];
                out[static_cast<std::ptrdiff_t>(m) * C + c] = static_cast<Ipp32f>(low + high);
            }
        }
    }
    return ippStsNoErr;
}

}  // namespace
}  // namespace krt::ipp

// Four distinct empty types let the compiler reject a setup passed to the wrong function, while
// the tag catches one that was cast. They convert implicitly to WaveletSpec, which is what Forward
// and Inverse take.
struct IppiWTFwdSpec_32f_C1R : krt::ipp::WaveletSpec {};
struct IppiWTFwdSpec_32f_C3R : krt::ipp::WaveletSpec {};
struct IppiWTInvSpec_32f_C1R : krt::ipp::WaveletSpec {};
struct IppiWTInvSpec_32f_C3R : krt::ipp::WaveletSpec {};

using namespace krt::ipp;

// Defines the init, free and transform functions of both directions for one layout. The arrays
// must keep the order approximation, detail X, detail Y, detail XY, since the templates address
// the images by index, and the steps must follow the same order.
#define KRT_DEF_WT(CH, NCH)                                                                                    \
    extern "C" IppStatus ippiWTFwdInitAlloc_32f_##CH(IppiWTFwdSpec_32f_##CH** pSpec, const Ipp32f* pTapsLow,  \
                                                     int lenLow, int anchorLow, const Ipp32f* pTapsHigh,      \
                                                     int lenHigh, int anchorHigh) {                           \
        return InitAlloc(pSpec, Tag(kForwardTag, NCH), pTapsLow, lenLow, anchorLow, pTapsHigh, lenHigh,       \
                         anchorHigh);                                                                         \
    }                                                                                                          \
    extern "C" IppStatus ippiWTInvInitAlloc_32f_##CH(IppiWTInvSpec_32f_##CH** pSpec, const Ipp32f* pTapsLow,  \
                                                     int lenLow, int anchorLow, const Ipp32f* pTapsHigh,      \
                                                     int lenHigh, int anchorHigh) {                           \
        return InitAlloc(pSpec, Tag(kInverseTag, NCH), pTapsLow, lenLow, anchorLow, pTapsHigh, lenHigh,       \
                         anchorHigh);                                                                         \
    }                                                                                                          \
    extern "C" IppStatus ippiWTFwdFree_32f_##CH(IppiWTFwdSpec_32f_##CH* pSpec) {                               \
        return Free(pSpec, Tag(kForwardTag, NCH));                                                             \
    }                                                                                                          \
    extern "C" IppStatus ippiWTInvFree_32f_##CH(IppiWTInvSpec_32f_##CH* pSpec) {                               \
        return Free(pSpec, Tag(kInverseTag, NCH));                                                             \
    }                                                                                                          \
    extern "C" IppStatus ippiWTFwd_32f_##CH(const Ipp32f* pSrc, int srcStep, Ipp32f* pApproxDst,              \
                                            int approxStep, Ipp32f* pDetailXDst, int detailXStep,             \
                                            Ipp32f* pDetailYDst, int detailYStep, Ipp32f* pDetailXYDst,       \
                                            int detailXYStep, IppiSize dstRoiSize,                            \
                                            const IppiWTFwdSpec_32f_##CH* pSpec, Ipp8u* pBuffer) {            \
        Ipp32f* const dst[4] = {pApproxDst, pDetailXDst, pDetailYDst, pDetailXYDst};                          \
        const int steps[4] = {approxStep, detailXStep, detailYStep, detailXYStep};                            \
        return Forward<NCH>(pSrc, srcStep, dst, steps, dstRoiSize, pSpec, pBuffer);                            \
    }                                                                                                          \
    extern "C" IppStatus ippiWTInv_32f_##CH(const Ipp32f* pApproxSrc, int approxStep,                          \
                                            const Ipp32f* pDetailXSrc, int detailXStep,                       \
                                            const Ipp32f* pDetailYSrc, int detailYStep,                       \
                                            const Ipp32f* pDetailXYSrc, int detailXYStep,                     \
                                            IppiSize srcRoiSize, Ipp32f* pDst, int dstStep,                   \
                                            const IppiWTInvSpec_32f_##CH* pSpec, Ipp8u* pBuffer) {            \
        const Ipp32f* const quarter[4] = {pApproxSrc, pDetailXSrc, pDetailYSrc, pDetailXYSrc};                \
        const int steps[4] = {approxStep, detailXStep, detailYStep, detailXYStep};                            \
        return Inverse<NCH>(quarter, steps, srcRoiSize, pDst, dstStep, pSpec, pBuffer);                        \
    }
// CH only forms the names, while NCH sets both the tag and the template's channel count, so the
// two arguments must describe the same layout.
KRT_DEF_WT(C1R, 1)
KRT_DEF_WT(C3R, 3)

extern "C" IppStatus ippiWTFwdGetBufSize_C1R(const IppiWTFwdSpec_32f_C1R* pSpec, int* pSize) {
    return GetBufSize(pSpec, Tag(kForwardTag, 1), pSize);
}
// The formula is the forward one; just the expected tag differs, so a forward setup is refused
// here.
extern "C" IppStatus ippiWTInvGetBufSize_C1R(const IppiWTInvSpec_32f_C1R* pSpec, int* pSize) {
    return GetBufSize(pSpec, Tag(kInverseTag, 1), pSize);
}
