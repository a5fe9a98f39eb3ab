// Grey morphology wrappers: one template for the masked dilation and erosion, one
// for each 3 x 3 form, and the fast-marching buffer query for an ROI size.
#include "NIPPI/NIppiMorphology.h"

#include "NIPPI/NIppiFilterChecks.h"
#include "ipp.h"

namespace {

using namespace nippi;

// The mask is passed as a bare pointer and a size, with no row step, which is why Morph insists on
// a mask without gaps.
template <class T>
using MorphFn = IppStatus (*)(const T*, int, T*, int, IppiSize, const Ipp8u*, IppiSize, IppiPoint);

template <class T>
IppStatus Morph(const Array2dT<T>& src, Array2dT<T>& dst, const Array2dT<unsigned char>& mask,
                const Point2d<int>& anchor, const Variants<MorphFn<T>>& v) {
    CheckSizes(src, dst, "Src,Dst");
    // A mask 3 wide cut out of an array 8 wide has a row step of 8 and is refused: IPP would take
    // the fourth byte as the start of the second mask row.
    Require(mask.GetRowStep() == mask.roiWidth, "Mask should be continuous memory chunk");
    // IPP reads source pixels outside the region wherever the mask reaches over its edge. A 5 x 5
    // mask anchored at (2, 2) reaches two pixels beyond each side.
    CheckBorder(src, RoiSizeOf(mask), anchor);
    const ImageArg<const T> s = In(src);
    const ImageArg<T> d = Out(dst);
    // The layout pair picks the function only after the sizes, mask and border have been checked,
    // so those failures are reported first.
    return Dispatch(PairOf(src, dst), v, [&](MorphFn<T> fn, int) {
        return fn(s.data, s.step, d.data, d.step, d.size, mask.GetData(), ToIpp(RoiSizeOf(mask)), ToIpp(anchor));
    });
}

using InPlaceFn = IppStatus (*)(Ipp8u*, int, IppiSize);
using FromSourceFn = IppStatus (*)(const Ipp8u*, int, Ipp8u*, int, IppiSize);

// The neighbourhood is the fixed 3 x 3 square, so neither a mask nor an anchor is passed. One view
// serves as both source and destination.
IppStatus Morph3x3(Array2dT<unsigned char>& image, const Variants<InPlaceFn>& v) {
    const ImageArg<unsigned char> a = Out(image);
    return Dispatch(PairOf(image), v, [&](InPlaceFn fn, int) { return fn(a.data, a.step, a.size); });
}

IppStatus Morph3x3(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst,
                   const Variants<FromSourceFn>& v) {
    // Only the source size goes to IPP, so the destination has to match it.
    CheckSizes(src, dst, "Src, Dst");
    const ImageArg<const unsigned char> s = In(src);
    const ImageArg<unsigned char> d = Out(dst);
    return Dispatch(PairOf(src, dst), v, [&](FromSourceFn fn, int) { return fn(s.data, s.step, d.data, d.step, s.size); });
}

}  // namespace

// Pastes the function name and the type tag: (ippiDilate, 8u) gives ippiDilate_8u_C1R and its C3R,
// C4R and AC4R relatives. The tag also forms the element type Ipp8u, so a tag that does not fit
// the arrays fails to compile in Morph.
#define KRT_MORPH_VARIANTS(N, S) \
    Interleaved<MorphFn<Ipp##S>>(N##_##S##_C1R, N##_##S##_C3R, N##_##S##_C4R, N##_##S##_AC4R)

// Dilation gives each pixel the largest value found under the nonzero mask elements: 10, 50 and 20
// under the mask give 50.
IppStatus ippiDilate(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst,
                     const Array2dT<unsigned char>& mask, const Point2d<int>& anchor) {
    return Morph(src, dst, mask, anchor, KRT_MORPH_VARIANTS(ippiDilate, 8u));
}
// The mask stays a byte array for every pixel type, because it only marks which neighbours take
// part.
IppStatus ippiDilate(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst,
                     const Array2dT<unsigned char>& mask, const Point2d<int>& anchor) {
    return Morph(src, dst, mask, anchor, KRT_MORPH_VARIANTS(ippiDilate, 16u));
}
IppStatus ippiDilate(const Array2dT<float>& src, Array2dT<float>& dst, const Array2dT<unsigned char>& mask,
                     const Point2d<int>& anchor) {
    return Morph(src, dst, mask, anchor, KRT_MORPH_VARIANTS(ippiDilate, 32f));
}
// Erosion takes the smallest value under the nonzero mask elements, so 10, 50 and 20 give 10. It
// shares all checks with dilation through Morph and differs only in the function table.
IppStatus ippiErode(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst,
                    const Array2dT<unsigned char>& mask, const Point2d<int>& anchor) {
    return Morph(src, dst, mask, anchor, KRT_MORPH_VARIANTS(ippiErode, 8u));
}
IppStatus ippiErode(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst,
                    const Array2dT<unsigned char>& mask, const Point2d<int>& anchor) {
    return Morph(src, dst, mask, anchor, KRT_MORPH_VARIANTS(ippiErode, 16u));
}
IppStatus ippiErode(const Array2dT<float>& src, Array2dT<float>& dst, const Array2dT<unsigned char>& mask,
                    const Point2d<int>& anchor) {
    return Morph(src, dst, mask, anchor, KRT_MORPH_VARIANTS(ippiErode, 32f));
}

// The table of in-place functions, with the IR suffix, selects the one-image overload of Morph3x3.
IppStatus ippiDilate3x3(Array2dT<unsigned char>& image) {
    return Morph3x3(image, Interleaved<InPlaceFn>(ippiDilate3x3_8u_C1IR, ippiDilate3x3_8u_C3IR, ippiDilate3x3_8u_C4IR,
                                                  ippiDilate3x3_8u_AC4IR));
}
// Here the table holds the functions with a separate destination, so the source region is left as
// it was.
IppStatus ippiDilate3x3(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst) {
    return Morph3x3(src, dst, Interleaved<FromSourceFn>(ippiDilate3x3_8u_C1R, ippiDilate3x3_8u_C3R,
                                                        ippiDilate3x3_8u_C4R, ippiDilate3x3_8u_AC4R));
}
IppStatus ippiErode3x3(Array2dT<unsigned char>& image) {
    return Morph3x3(image, Interleaved<InPlaceFn>(ippiErode3x3_8u_C1IR, ippiErode3x3_8u_C3IR, ippiErode3x3_8u_C4IR,
                                                  ippiErode3x3_8u_AC4IR));
}
IppStatus ippiErode3x3(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst) {
    return Morph3x3(src, dst, Interleaved<FromSourceFn>(ippiErode3x3_8u_C1R, ippiErode3x3_8u_C3R, ippiErode3x3_8u_C4R,
                                                        ippiErode3x3_8u_AC4R));
}

// No image is needed, only the region size. IPP writes the number of bytes for the work buffer
// through size, and the status tells whether that number can be used.
IppStatus ippiFastMarchingGetBufferSize(Size2d<int> roi, int* size) {
    return ippiFastMarchingGetBufferSize_8u32f_C1R(ToIpp(roi), size);
}
