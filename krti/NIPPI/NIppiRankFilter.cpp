// Rank and adaptive filter wrappers: one template for the minimum, maximum and
// median (same arguments), one for the Wiener filter.
#include "NIPPI/NIppiRankFilter.h"

#include "NIPPI/NIppiFilterChecks.h"
#include "ipp.h"

namespace {

using namespace nippi;

// Filters the source ROI into the destination ROI with one IPP filter call, made only after the
// sizes and the border have been checked. The public overloads differ in element type and in the
// variant table they build; the arrays and the table must agree on T, or the call does not
// compile. Rank and Wiener pick a table entry by the pair of layouts and bind the arguments in a
// lambda. Wiener first asks IPP how much work memory the filter needs and returns without
// filtering if the caller's buffer is short.
template <class T>
using RankFn = IppStatus (*)(const T*, int, T*, int, IppiSize, IppiSize, IppiPoint);

template <class T>
IppStatus Rank(const Array2dT<T>& src, Array2dT<T>& dst, const Size2d<int>& mask, const Point2d<int>& anchor,
               const Variants<RankFn<T>>& v) {
    // IPP is given one size, the destination's, so equality has to be settled first: a smaller
    // source would be read past its ROI.
    CheckSizes(src, dst, "Src, Dst");
    // The filter reads a mask-sized window around each pixel. A 5 x 3 mask anchored at (2, 1)
    // reaches two columns to either side of the source ROI and one row above and below it, and
    // that memory must exist before the call.
    CheckBorder(src, mask, anchor);
    const ImageArg<const T> s = In(src);
    const ImageArg<T> d = Out(dst);
    // The entries share one signature, so one lambda serves whichever the pair selects. The int
    // argument is ignored because these tables hold interleaved variants only.
    return Dispatch(PairOf(src, dst), v, [&](RankFn<T> fn, int) {
        return fn(s.data, s.step, d.data, d.step, d.size, ToIpp(mask), ToIpp(anchor));
    });
}

// Noise levels and work buffer travel as bare pointers, so the type carries no length for either;
// Wiener has to guarantee both.
template <class T>
using WienerFn = IppStatus (*)(const T*, int, T*, int, IppiSize, IppiSize, IppiPoint, Ipp32f*, Ipp8u*);

template <class T>
IppStatus Wiener(const Array2dT<T>& src, Array2dT<T>& dst, const Size2d<int>& mask, const Point2d<int>& anchor,
                 const float (&noise)[4], CVector2<unsigned char>& buffer, const Variants<WienerFn<T>>& v) {
    CheckSizes(src, dst, "Src, Dst");
    CheckBorder(src, mask, anchor);
    // IPP takes the levels through a pointer to non-const, so it gets a local copy and the
    // caller's const array stays untouched.
    Ipp32f levels[4] = {noise[0], noise[1], noise[2], noise[3]};
    const eChannelsPairType pair = PairOf(src, dst);
    const ImageArg<const T> s = In(src);
    const ImageArg<T> d = Out(dst);
    // A buffer smaller than the filter needs would be overrun: refuse it.
    int channels = 0;
    // The buffer query wants a channel count, not a layout. AC4R counts as four like C4R, since
    // its pixels also occupy four samples. Other pairs are refused here, before the query.
    switch (pair) {
        case C1R: channels = 1; break;
        case C3R: channels = 3; break;
        case C4R:
        case AC4R: channels = 4; break;
        default: IllegalInput();
    }
    int needed = 0;
    // IppiSize arguments select IPP's own query rather than the Size2d overload at the end of the
    // file. If the query fails, needed says nothing, so the size test is skipped and the filter
    // call reports its own status. A buffer of exactly needed bytes passes.
    if (ippiFilterWienerGetBufferSize(d.size, ToIpp(mask), channels, &needed) == ippStsNoErr &&
        buffer.GetSize() < needed)
        return ippStsMemAllocErr;
    return Dispatch(pair, v, [&](WienerFn<T> fn, int) {
        return fn(s.data, s.step, d.data, d.step, d.size, ToIpp(mask), ToIpp(anchor), levels, buffer.GetData());
    });
}

}  // namespace

// Pastes the variant names together: (ippiFilterMin, 8u) gives ippiFilterMin_8u_C1R, _C3R, _C4R
// and _AC4R, typed with Ipp8u. The four have the same type, so a changed order would still compile
// and run the wrong variant.
#define KRT_RANK_VARIANTS(N, S) \
    Interleaved<RankFn<Ipp##S>>(N##_##S##_C1R, N##_##S##_C3R, N##_##S##_C4R, N##_##S##_AC4R)

IppStatus ippiFilterMin(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, const Size2d<int>& mask,
                        const Point2d<int>& anchor) {
    return Rank(src, dst, mask, anchor, KRT_RANK_VARIANTS(ippiFilterMin, 8u));
}
IppStatus ippiFilterMin(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst,
                        const Size2d<int>& mask, const Point2d<int>& anchor) {
    return Rank(src, dst, mask, anchor, KRT_RANK_VARIANTS(ippiFilterMin, 16u));
}
IppStatus ippiFilterMin(const Array2dT<float>& src, Array2dT<float>& dst, const Size2d<int>& mask,
                        const Point2d<int>& anchor) {
    return Rank(src, dst, mask, anchor, KRT_RANK_VARIANTS(ippiFilterMin, 32f));
}
IppStatus ippiFilterMax(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, const Size2d<int>& mask,
                        const Point2d<int>& anchor) {
    return Rank(src, dst, mask, anchor, KRT_RANK_VARIANTS(ippiFilterMax, 8u));
}
IppStatus ippiFilterMax(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst,
                        const Size2d<int>& mask, const Point2d<int>& anchor) {
    return Rank(src, dst, mask, anchor, KRT_RANK_VARIANTS(ippiFilterMax, 16u));
}
IppStatus ippiFilterMax(const Array2dT<float>& src, Array2dT<float>& dst, const Size2d<int>& mask,
                        const Point2d<int>& anchor) {
    return Rank(src, dst, mask, anchor, KRT_RANK_VARIANTS(ippiFilterMax, 32f));
}
IppStatus ippiFilterMedian(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst,
                           const Size2d<int>& mask, const Point2d<int>& anchor) {
    return Rank(src, dst, mask, anchor, KRT_RANK_VARIANTS(ippiFilterMedian, 8u));
}
IppStatus ippiFilterMedian(const Array2dT<short>& src, Array2dT<short>& dst, const Size2d<int>& mask,
                           const Point2d<int>& anchor) {
    return Rank(src, dst, mask, anchor, KRT_RANK_VARIANTS(ippiFilterMedian, 16s));
}

// The function name is fixed here, so the suffix alone selects both the element type and the four
// variants.
#define KRT_WIENER_VARIANTS(S)                                                                               \
    Interleaved<WienerFn<Ipp##S>>(ippiFilterWiener_##S##_C1R, ippiFilterWiener_##S##_C3R, ippiFilterWiener_##S##_C4R, \
                                  ippiFilterWiener_##S##_AC4R)

IppStatus ippiFilterWiener(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst,
                           const Size2d<int>& mask, const Point2d<int>& anchor, float noise0, float noise1,
                           float noise2, float noise3, CVector2<unsigned char>& buffer) {
    // Index i holds the level of channel i. The array has four entries even for C1R, because
    // Wiener accepts only a reference to four floats.
    const float noise[4] = {noise0, noise1, noise2, noise3};
    return Wiener(src, dst, mask, anchor, noise, buffer, KRT_WIENER_VARIANTS(8u));
}
IppStatus ippiFilterWiener(const Array2dT<short>& src, Array2dT<short>& dst, const Size2d<int>& mask,
                           const Point2d<int>& anchor, float noise0, float noise1, float noise2, float noise3,
                           CVector2<unsigned char>& buffer) {
    const float noise[4] = {noise0, noise1, noise2, noise3};
    return Wiener(src, dst, mask, anchor, noise, buffer, KRT_WIENER_VARIANTS(16s));
}
IppStatus ippiFilterWiener(const Array2dT<float>& src, Array2dT<float>& dst, const Size2d<int>& mask,
                           const Point2d<int>& anchor, float noise0, float noise1, float noise2, float noise3,
                           CVector2<unsigned char>& buffer) {
    const float noise[4] = {noise0, noise1, noise2, noise3};
    return Wiener(src, dst, mask, anchor, noise, buffer, KRT_WIENER_VARIANTS(32f));
}

// The converted arguments make this call resolve to IPP's function; passing roi and mask
// unconverted would select this wrapper again and recurse.
IppStatus ippiFilterWienerGetBufferSize(Size2d<int> roi, const Size2d<int>& mask, int channels, int* size) {
    return ippiFilterWienerGetBufferSize(ToIpp(roi), ToIpp(mask), channels, size);
}
