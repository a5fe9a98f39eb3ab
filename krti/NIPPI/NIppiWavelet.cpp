// Wavelet wrappers: argument passing to the IPP layer, with the size rules of the
// transforms (a source exactly twice the quarter images) checked first.
#include "NIPPI/NIppiWavelet.h"

#include <initializer_list>

#include "NIPPI/NIppiConventions.h"

namespace {

using namespace nippi;

// Both filters travel as pointer, length and anchor, low-pass first. Each length comes from its
// own vector, so the two filters may differ in length: a 5-tap low-pass and a 3-tap high-pass are
// passed on as 5 and 3. Spec and Fn are deduced, so a setup type that does not fit the IPP
// function fails to compile.
template <class Spec, class Fn>
IppStatus InitAlloc(Spec** spec, const VectorNT<float>& low, int lowAnchor, const VectorNT<float>& high,
                    int highAnchor, Fn fn) {
    // Nothing is checked here, so a bad length or anchor shows up only in the status IPP returns.
    return fn(spec, low.GetData(), low.GetLength(), lowAnchor, high.GetData(), high.GetLength(), highAnchor);
}

// The full image is exactly twice the quarter image in both directions.
void CheckTwice(const ArrayN& full, const ArrayN& quarter, const char* message) {
    // The comparison is exact, with no rounding: 640x480 fits quarters of 320x240, while a full
    // image 641 wide fits no quarter, so odd sizes have to be padded or cropped by the caller.
    Require(full.roiWidth == 2 * quarter.roiWidth && full.roiHeight == 2 * quarter.roiHeight, message);
}

// Every image of a transform must hold `samples` interleaved samples per pixel.
void CheckSamples(int samples, std::initializer_list<const ArrayN*> images) {
    // The IPP function is fixed at compile time but the channel type is known only at run time. A
    // three-channel call on a one-channel image would walk three floats per pixel along rows that
    // hold one.
    for (const ArrayN* a : images)
        Require(GetPixelChannelsNum(a->GetChannelType()) == samples, "Mismatch Channel type");
}

// kSamples is given by the caller because it cannot be deduced; it has to match the channel count
// of fn. All checks come before the IPP call, so a failed check leaves the four outputs unwritten.
template <int kSamples, class Spec, class Fn>
IppStatus Forward(const Array2dT<float>& src, Array2dT<float>& approx, Array2dT<float>& dx, Array2dT<float>& dy,
                  Array2dT<float>& dxy, const Spec* spec, Ipp8u* buffer, Fn fn) {
    // Together with the next three checks this ties all five sizes to the approximation, which is
    // why a single size is enough for the IPP call.
    CheckTwice(src, approx, "Size(Src) should be equal to 2*Size(ApproxDst)");
    CheckSizes(dxy, approx, "ApproxDst, DetailYXDst");
    CheckSizes(dx, approx, "ApproxDst, DetailXDst");
    CheckSizes(dy, approx, "ApproxDst, DetailYDst");
    CheckSamples(kSamples, {&src, &approx, &dx, &dy, &dxy});
    const ImageArg<const float> s = In(src);
    const ImageArg<float> a = Out(approx), x = Out(dx), y = Out(dy), xy = Out(dxy);
    // IPP takes the size of one destination quarter here, not of the source: for a 640x480 source
    // it is 320x240. Passing s.size would make it write far beyond the quarters. The details go in
    // the order X, Y, XY, unlike the checks above.
    return fn(s.data, s.step, a.data, a.step, x.data, x.step, y.data, y.step, xy.data, xy.step, a.size, spec,
              buffer);
}

// Mirror of Forward: the four quarters are inputs and the full image is the one output, written
// only once the size and channel checks have passed.
template <int kSamples, class Spec, class Fn>
IppStatus Inverse(const Array2dT<float>& approx, const Array2dT<float>& dx, const Array2dT<float>& dy,
                  const Array2dT<float>& dxy, Array2dT<float>& dst, const Spec* spec, Ipp8u* buffer, Fn fn) {
    CheckTwice(dst, approx, "Size(Dst) should be equal to 2*Size(ApproxSrc)");
    // The one-channel variant compares each detail with the approximation; the
    // three-channel one chains the details.
    CheckSizes(dx, kSamples == 1 ? approx : dy, "DetailXDst, DetailYDst");
    // Both forms accept the same images and differ only in the message. If XY alone has the wrong
    // size, the one-channel form passes X and Y and fails at the next check, while the chained
    // form already fails here.
    CheckSizes(dy, kSamples == 1 ? approx : dxy, "DetailYDst, DetailXYDst");
    // This closes the chain: with X equal to Y and Y equal to XY, it makes all three details equal
    // to the approximation.
    CheckSizes(dxy, approx, "DetailXYDst, Dst");
    CheckSamples(kSamples, {&approx, &dx, &dy, &dxy, &dst});
    const ImageArg<const float> a = In(approx), x = In(dx), y = In(dy), xy = In(dxy);
    const ImageArg<float> d = Out(dst);
    // As in Forward, the size is that of a quarter, here the source side; the destination is
    // filled at twice that width and height.
    return fn(a.data, a.step, x.data, x.step, y.data, y.step, xy.data, xy.step, a.size, d.data, d.step, spec,
              buffer);
}

}  // namespace

// IPP allocates the setup and stores its address through spec. The pointer's type selects the
// overload, and the same type later selects the matching release and transform.
IppStatus ippiWTFwdInitAlloc(IppiWTFwdSpec_32f_C1R** spec, const VectorNT<float>& lowTaps, int lowAnchor,
                             const VectorNT<float>& highTaps, int highAnchor) {
    return InitAlloc(spec, lowTaps, lowAnchor, highTaps, highAnchor, ippiWTFwdInitAlloc_32f_C1R);
}
IppStatus ippiWTFwdInitAlloc(IppiWTFwdSpec_32f_C3R** spec, const VectorNT<float>& lowTaps, int lowAnchor,
                             const VectorNT<float>& highTaps, int highAnchor) {
    return InitAlloc(spec, lowTaps, lowAnchor, highTaps, highAnchor, ippiWTFwdInitAlloc_32f_C3R);
}
// Inverse setups are types of their own, so a forward setup cannot be handed to ippiWTInv by
// mistake; a round trip needs one of each.
IppStatus ippiWTInvInitAlloc(IppiWTInvSpec_32f_C1R** spec, const VectorNT<float>& lowTaps, int lowAnchor,
                             const VectorNT<float>& highTaps, int highAnchor) {
    return InitAlloc(spec, lowTaps, lowAnchor, highTaps, highAnchor, ippiWTInvInitAlloc_32f_C1R);
}
IppStatus ippiWTInvInitAlloc(IppiWTInvSpec_32f_C3R** spec, const VectorNT<float>& lowTaps, int lowAnchor,
                             const VectorNT<float>& highTaps, int highAnchor) {
    return InitAlloc(spec, lowTaps, lowAnchor, highTaps, highAnchor, ippiWTInvInitAlloc_32f_C3R);
}

// Overload resolution pairs each setup with the release function of its own variant; the pointer
// is passed by value, so the caller's copy still holds the old address afterwards.
IppStatus ippiWTFwdFree(IppiWTFwdSpec_32f_C1R* spec) { return ippiWTFwdFree_32f_C1R(spec); }
IppStatus ippiWTFwdFree(IppiWTFwdSpec_32f_C3R* spec) { return ippiWTFwdFree_32f_C3R(spec); }
IppStatus ippiWTInvFree(IppiWTInvSpec_32f_C1R* spec) { return ippiWTInvFree_32f_C1R(spec); }
IppStatus ippiWTInvFree(IppiWTInvSpec_32f_C3R* spec) { return ippiWTInvFree_32f_C3R(spec); }

// The size is in bytes and depends on the setup, so create the setup first, then ask for the size,
// then allocate the buffer handed to the transform.
IppStatus ippiWTFwdGetBufSize(const IppiWTFwdSpec_32f_C1R* spec, int* size) {
    return ippiWTFwdGetBufSize_C1R(spec, size);
}
IppStatus ippiWTInvGetBufSize(const IppiWTInvSpec_32f_C1R* spec, int* size) {
    return ippiWTInvGetBufSize_C1R(spec, size);
}

IppStatus ippiWTFwd(const Array2dT<float>& Src, Array2dT<float>& ApproxDst, Array2dT<float>& DetailXDst,
                    Array2dT<float>& DetailYDst, Array2dT<float>& DetailXYDst, const IppiWTFwdSpec_32f_C1R* spec,
                    Ipp8u* buffer) {
    // The 1 has to agree with the C1R function beside it, since the compiler does not compare the
    // two.
    return Forward<1>(Src, ApproxDst, DetailXDst, DetailYDst, DetailXYDst, spec, buffer, ippiWTFwd_32f_C1R);
}
IppStatus ippiWTFwd(const Array2dT<float>& Src, Array2dT<float>& ApproxDst, Array2dT<float>& DetailXDst,
                    Array2dT<float>& DetailYDst, Array2dT<float>& DetailXYDst, const IppiWTFwdSpec_32f_C3R* spec,
                    Ipp8u* buffer) {
    return Forward<3>(Src, ApproxDst, DetailXDst, DetailYDst, DetailXYDst, spec, buffer, ippiWTFwd_32f_C3R);
}
IppStatus ippiWTInv(const Array2dT<float>& ApproxSrc, const Array2dT<float>& DetailXSrc,
                    const Array2dT<float>& DetailYSrc, const Array2dT<float>& DetailXYSrc, Array2dT<float>& Dst,
                    const IppiWTInvSpec_32f_C1R* spec, Ipp8u* buffer) {
    return Inverse<1>(ApproxSrc, DetailXSrc, DetailYSrc, DetailXYSrc, Dst, spec, buffer, ippiWTInv_32f_C1R);
}
IppStatus ippiWTInv(const Array2dT<float>& ApproxSrc, const Array2dT<float>& DetailXSrc,
                    const Array2dT<float>& DetailYSrc, const Array2dT<float>& DetailXYSrc, Array2dT<float>& Dst,
                    const IppiWTInvSpec_32f_C3R* spec, Ipp8u* buffer) {
    // Here the 3 selects both the chained size checks and the three-sample test in Inverse.
    return Inverse<3>(ApproxSrc, DetailXSrc, DetailYSrc, DetailXYSrc, Dst, spec, buffer, ippiWTInv_32f_C3R);
}
