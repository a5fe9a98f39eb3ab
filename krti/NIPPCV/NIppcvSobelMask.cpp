// ippiFilterSobelMask: one template over the source type; the table of a type lists
// its five IPP functions by direction.
#include "NIPPCV/NIppcvSobelMask.h"

#include "IppUtils.h"
#include "NIPPI/NIppiFilterChecks.h"
#include "ipp.h"

namespace {

using namespace nippi;

// Holds the IPP functions for one pair of source and destination types, so that SobelMask can
// check its arguments once for all overloads and then pick a function by index. Entry order is the
// contract: direction d is stored at fn[d - 1], so direction 4 reads fn[3], the horizontal filter.
template <class TS, class TD>
struct SobelByDirection {
    IppStatus (*fn[5])(const TS*, int, TD*, int, IppiSize, IppiMaskSize);  // directions 1 to 5
};

const SobelByDirection<Ipp32f, Ipp32f> kSobel32f{
    {ippiFilterSobelVertMask_32f_C1R, ippiFilterSobelHorizSecond_32f_C1R, ippiFilterSobelVertSecond_32f_C1R,
     ippiFilterSobelHorizMask_32f_C1R, ippiFilterSobelCross_32f_C1R}};
const SobelByDirection<Ipp8s, Ipp16s> kSobel8s{
    {ippiFilterSobelVert_8s16s_C1R, ippiFilterSobelHorizSecond_8s16s_C1R, ippiFilterSobelVertSecond_8s16s_C1R,
     ippiFilterSobelHoriz_8s16s_C1R, ippiFilterSobelCross_8s16s_C1R}};
// Results are 16-bit because a derivative is signed and outgrows a byte: with 3 x 3 weights 1, 2,
// 1 it reaches 4 x 255 = 1020 either way.
const SobelByDirection<Ipp8u, Ipp16s> kSobel8u{
    {ippiFilterSobelVert_8u16s_C1R, ippiFilterSobelHorizSecond_8u16s_C1R, ippiFilterSobelVertSecond_8u16s_C1R,
     ippiFilterSobelHoriz_8u16s_C1R, ippiFilterSobelCross_8u16s_C1R}};

template <class T, class U, class TS, class TD>
IppStatus SobelMask(const Array2dT<T>& src, Array2dT<U>& dst, int direction, IppiMaskSize mask,
                    const SobelByDirection<TS, TD>& t) {
    CheckSizes(src, dst);
    const Size2d<int> m = GetMaskSize(mask);
    // Runs before the mask test, so an unsupported mask that also overruns the source memory
    // reports the border error.
    CheckBorder(src, m, GetAnchor(m));
    Require(mask == ippMskSize3x3 || mask == ippMskSize5x5, "Illegal value");
    // Keeps the table index within 0 to 4.
    if (direction < 1 || direction > 5) IllegalInput();
    const ImageArg<const TS> s = Bits<const TS>(In(src));
    const ImageArg<TD> d = Bits<TD>(Out(dst));
    return t.fn[direction - 1](s.data, s.step, d.data, d.step, s.size, mask);
}

}  // namespace

// The table argument fixes TS and TD by deduction, so each overload must pass the table matching
// its element types.
IppStatus ippiFilterSobelMask(const Array2dT<float>& src, Array2dT<float>& dst, int direction, IppiMaskSize mask) {
    return SobelMask(src, dst, direction, mask, kSobel32f);
}
IppStatus ippiFilterSobelMask(const Array2dT<signed char>& src, Array2dT<short>& dst, int direction,
                              IppiMaskSize mask) {
    return SobelMask(src, dst, direction, mask, kSobel8s);
}
IppStatus ippiFilterSobelMask(const Array2dT<unsigned char>& src, Array2dT<short>& dst, int direction,
                              IppiMaskSize mask) {
    return SobelMask(src, dst, direction, mask, kSobel8u);
}
