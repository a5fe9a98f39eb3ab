// Linear filter wrappers: kernel in an array, row kernel, box, high-pass (with the
// unsigned char sequence through a short work image), low-pass, Prewitt, Scharr,
// Sobel, Roberts, and the convolution of two images in its three shapes. One
// template per form; the overloads name the IPP variants of their element type.
#include "NIPPI/NIppiFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Exception.h"
#include "IppUtils.h"
#include "MatLink.h"
#include "NIPPI/NIppiConvert.h"
#include "NIPPI/NIppiCopy.h"
#include "NIPPI/NIppiFilterChecks.h"
#include "PayingGrain.h"
#include "Roi2d.h"
#include "TOperation.h"
#include "ipp.h"

namespace {

using namespace nippi;

const Size2d<int> k3x3(3, 3);
const Point2d<int> kCentre3x3(1, 1);

// ---- Kernel in an array ----------------------------------------------------------

// Steps 1 to 3 of the kernel filters.
template <class T, class U, class K>
void CheckKernelFilter(const Array2dT<T>& src, const Array2dT<U>& dst, const Array2dT<K>& kernel,
                       const Point2d<int>& anchor) {
    CheckSizes(src, dst, "Src, Dst");
    CheckBorder(src, RoiSizeOf(kernel), anchor);
    Require(kernel.isContinuousRowsMemory(), "Kernel should be defined as continuous memory region");
}

// The kernel filter through the variants of its element type; extra: the divisor of
// the integer-kernel forms.
template <class T, class K, class Fn, class... Extra>
IppStatus KernelFilter(const Array2dT<T>& src, Array2dT<T>& dst, const Array2dT<K>& kernel,
                       const Point2d<int>& anchor, const Variants<Fn>& v, Extra... extra) {
    CheckKernelFilter(src, dst, kernel, anchor);
    const ImageArg<const T> s = In(src);
    const ImageArg<T> d = Out(dst);
    const IppiSize ks = ToIpp(RoiSizeOf(kernel));
    return Dispatch(PairOf(src, dst), v, [&](Fn fn, int) {
        return fn(s.data, s.step, d.data, d.step, d.size, kernel.GetData(), ks, ToIpp(anchor), extra...);
    });
}

// ---- Fixed kernels ---------------------------------------------------------------

// A filter whose IPP function takes nothing after the ROI size (Prewitt, Roberts) or
// the mask code (high-pass, low-pass), dispatched on the layout pair.
template <class TS, class TD, class Fn, class... Extra>
IppStatus PairFilter(eChannelsPairType pair, const Array2dT<TS>& src, Array2dT<TD>& dst, const Variants<Fn>& v,
                     Extra... extra) {
    const ImageArg<const TS> s = In(src);
    const ImageArg<TD> d = Out(dst);
    return Dispatch(pair, v, [&](Fn fn, int) { return fn(s.data, s.step, d.data, d.step, s.size, extra...); });
}

// The one-channel call on the ROIs whatever the layouts (Scharr, the 8-bit Sobel).
template <class TS, class TD, class Fn, class... Extra>
IppStatus RoiCall(Fn fn, const Array2dT<TS>& src, Array2dT<TD>& dst, Extra... extra) {
    const ImageArg<const TS> s = In(src);
    const ImageArg<TD> d = Out(dst);
    return fn(s.data, s.step, d.data, d.step, s.size, extra...);
}

// Size and border checks of a mask-code filter; the mask's size and centre anchor.
template <class TS, class TD>
void CheckMaskFilter(const Array2dT<TS>& src, const Array2dT<TD>& dst, IppiMaskSize mask) {
    CheckSizes(src, dst, "Src, Dst");
    const Size2d<int> m = GetMaskSize(mask);
    CheckBorder(src, m, GetAnchor(m));
}

template <class T, class Fn>
IppStatus MaskFilter(const Array2dT<T>& src, Array2dT<T>& dst, IppiMaskSize mask, const Variants<Fn>& v) {
    CheckMaskFilter(src, dst, mask);
    return PairFilter(PairOf(src, dst), src, dst, v, mask);
}

template <class T, class Fn>
IppStatus Fixed3x3Filter(const Array2dT<T>& src, Array2dT<T>& dst, const Variants<Fn>& v) {
    CheckSizes(src, dst, "Src, Dst");
    CheckBorder(src, k3x3, kCentre3x3);
    return PairFilter(PairOf(src, dst), src, dst, v);
}

template <class T>
using FixedFn = IppStatus (*)(const T*, int, T*, int, IppiSize);
template <class T>
using MaskedFn = IppStatus (*)(const T*, int, T*, int, IppiSize, IppiMaskSize);

// Prewitt: the pair first, then the direction (1 vertical, 4 horizontal).
template <class T>
IppStatus Prewitt(const Array2dT<T>& src, Array2dT<T>& dst, int direction, const Variants<FixedFn<T>>& vert,
                  const Variants<FixedFn<T>>& horiz) {
    CheckSizes(src, dst, "Src, Dst");
    CheckBorder(src, k3x3, kCentre3x3);
    const eChannelsPairType pair = PairOf(src, dst);
    switch (direction) {
        case 1: return PairFilter(pair, src, dst, vert);
        case 4: return PairFilter(pair, src, dst, horiz);
        default: IllegalInput();
    }
}

// Scharr: the direction only; the one-channel variant on the ROIs.
template <class TS, class TD>
IppStatus Scharr(const Array2dT<TS>& src, Array2dT<TD>& dst, int direction,
                 IppStatus (*vert)(const TS*, int, TD*, int, IppiSize),
                 IppStatus (*horiz)(const TS*, int, TD*, int, IppiSize)) {
    CheckSizes(src, dst, "Src, Dst");
    CheckBorder(src, k3x3, kCentre3x3);
    switch (direction) {
        case 1: return RoiCall(vert, src, dst);
        case 4: return RoiCall(horiz, src, dst);
        default: IllegalInput();
    }
}

// The 8-bit Sobel filters: the direction only, the mask passed, one channel.
template <class TS>
struct Sobel8Table {
    IppStatus (*fn[5])(const TS*, int, Ipp16s*, int, IppiSize, IppiMaskSize);  // directions 1 to 5
};
const Sobel8Table<Ipp8s> kSobel8s{{ippiFilterSobelVert_8s16s_C1R, ippiFilterSobelHorizSecond_8s16s_C1R,
                                   ippiFilterSobelVertSecond_8s16s_C1R, ippiFilterSobelHoriz_8s16s_C1R,
                                   ippiFilterSobelCross_8s16s_C1R}};
const Sobel8Table<Ipp8u> kSobel8u{{ippiFilterSobelVert_8u16s_C1R, ippiFilterSobelHorizSecond_8u16s_C1R,
                                   ippiFilterSobelVertSecond_8u16s_C1R, ippiFilterSobelHoriz_8u16s_C1R,
                                   ippiFilterSobelCross_8u16s_C1R}};

template <class T, class TS>
IppStatus Sobel8(const Array2dT<T>& src, Array2dT<short>& dst, int direction, IppiMaskSize mask,
                 const Sobel8Table<TS>& t) {
    CheckMaskFilter(src, dst, mask);
    if (direction < 1 || direction > 5) IllegalInput();
    const ImageArg<const TS> s = Bits<const TS>(In(src));
    const ImageArg<short> d = Out(dst);
    return t.fn[direction - 1](s.data, s.step, d.data, d.step, s.size, mask);
}

const Variants<FixedFn<Ipp32f>> kSobelVert32f = Interleaved<FixedFn<Ipp32f>>(
    ippiFilterSobelVert_32f_C1R, ippiFilterSobelVert_32f_C3R, ippiFilterSobelVert_32f_C4R, ippiFilterSobelVert_32f_AC4R);
const Variants<FixedFn<Ipp32f>> kSobelHoriz32f = Interleaved<FixedFn<Ipp32f>>(
    ippiFilterSobelHoriz_32f_C1R, ippiFilterSobelHoriz_32f_C3R, ippiFilterSobelHoriz_32f_C4R,
    ippiFilterSobelHoriz_32f_AC4R);

// ---- Convolution -----------------------------------------------------------------

// The size rule of ippiConv: the expected and the destination sizes agree, or both
// areas are 0.
void CheckConvSize(int ew, int eh, int dw, int dh) {
    const bool ok = (ew == dw && eh == dh) || (ew * eh == 0 && dw * dh == 0);
    Require(ok, "Sizes mismatch: Src1,Src2, Dst");
}

using ConvFn = IppStatus (*)(const Ipp32f*, int, IppiSize, const Ipp32f*, int, IppiSize, Ipp32f*, int);

IppStatus ConvCall(ConvFn fn, const ImageArg<const float>& a, const ImageArg<const float>& b, const ImageArg<float>& d) {
    return fn(a.data, a.step, a.size, b.data, b.step, b.size, d.data, d.step);
}

IppStatus ConvByPair(eChannelsPairType pair, ConvFn c1, ConvFn c3, ConvFn ac4, const Array2dT<float>& src1,
                     const Array2dT<float>& src2, Array2dT<float>& dst) {
    const Variants<ConvFn> v{c1, c3, nullptr, ac4, 0u};
    return Dispatch(pair, v, [&](ConvFn fn, int) { return ConvCall(fn, In(src1), In(src2), Out(dst)); });
}

// The three shapes of the one-channel convolution as valid convolutions of the image
// framed by zeros: the image sits at (ox, oy) of a frame of ox + w1 + ex by
// oy + h1 + ey pixels, and destination (x, y) is the valid convolution of that frame
// at (x, y). Full: ox = w2 - 1 = ex; same: ox = w2 - 1 - w2 / 2, ex = w2 / 2. The
// valid convolution takes its terms in the same order as the full one and a zero of
// the frame adds +0 to a sum that is never -0 (it starts at +0), so the results equal
// the full convolution's wherever the kernel is finite. Rows of the destination are
// cut into blocks run on the thread pool; the part of a block that reaches the frame
// works on framed copies of the source rows it needs, the rest reads the image in place.
class ConvFramedBlocks : public CTOperation2d {
public:
    ConvFramedBlocks(const Array2dT<float>& image, const Array2dT<float>& kernel, Array2dT<float>& dst, int ox,
                     int oy)
        : a(In(image)), k(In(kernel)), d(Out(dst)), ox(ox), oy(oy) {}
    void InitRegion() override { region = Roi2d<int>(0, 0, d.size.width, d.size.height); }
    bool SetGrainSize() override {
        // Strips that pay for their threads: an output pixel reads and writes a sample
        // and takes a multiply-add per kernel tap.
        const double taps = static_cast<double>(k.size.width) * k.size.height;
        PayingGrains2d(region.width, region.height, ElementWork{8.0, std::max(1.0, taps / 4)}, GetThreadPoolSize(),
                       xGrain, yGrain);
        return true;
    }
    // The part of the block whose windows lie inside the image reads the image in place;
    // the rows above and below it, and the columns left and right of it, work on framed
    // copies (the same values, zeros outside the image, in the same order).
    void ProcessBlock(Roi2d<int>& b) override {
        const int w2 = k.size.width, h2 = k.size.height;
        // Destination pixels whose window lies inside the image.
        const int xi0 = std::clamp(ox, b.x, b.x + b.width), xi1 = std::clamp(a.size.width - w2 + 1 + ox, xi0, b.x + b.width);
        const int yi0 = std::clamp(oy, b.y, b.y + b.height), yi1 = std::clamp(a.size.height - h2 + 1 + oy, yi0, b.y + b.height);
        Rect(b.x, b.y, b.width, yi0 - b.y);
        Rect(b.x, yi0, xi0 - b.x, yi1 - yi0);
        Rect(xi0, yi0, xi1 - xi0, yi1 - yi0);
        Rect(xi1, yi0, b.x + b.width - xi1, yi1 - yi0);
        Rect(b.x, yi1, b.width, b.y + b.height - yi1);
    }

    // Destination pixels x0 .. x0 + width - 1, y0 .. y0 + height - 1.
    void Rect(int x0, int y0, int width, int height) {
        if (width <= 0 || height <= 0) return;
        const int w2 = k.size.width, h2 = k.size.height;
        // Frame pixels (x0 .. x0 + tw, y0 .. y0 + th) feed these.
        const int tw = width + w2 - 1, th = height + h2 - 1;
        const int ix = x0 - ox, iy = y0 - oy;  // the same corner in image pixels
        float* out = d.Row(y0) + x0;
        IppStatus st;
        if (ix >= 0 && iy >= 0 && ix + tw <= a.size.width && iy + th <= a.size.height) {
            st = ippiConvValid_32f_C1R(a.Row(iy) + ix, a.step, IppiSize{tw, th}, k.data, k.step, k.size, out, d.step);
        } else {
            std::vector<float> tile(static_cast<size_t>(tw) * th);
            for (int y = 0; y < th; ++y) {
                float* t = tile.data() + static_cast<size_t>(y) * tw;
                const int sy = iy + y;
                if (sy < 0 || sy >= a.size.height) {
                    std::fill(t, t + tw, 0.0f);
                    continue;
                }
                const float* s = a.Row(sy);
                const int c0 = std::max(0, -ix), c1 = std::min(tw, a.size.width - ix);
                std::fill(t, t + std::max(0, c0), 0.0f);
                if (c1 > c0) std::memcpy(t + c0, s + ix + c0, sizeof(float) * static_cast<size_t>(c1 - c0));
                std::fill(t + std::max(c0, c1), t + tw, 0.0f);
            }
            st = ippiConvValid_32f_C1R(tile.data(), tw * static_cast<int>(sizeof(float)), IppiSize{tw, th}, k.data,
                                       k.step, k.size, out, d.step);
        }
        Exception::VerifyIPP(st, __FILE__, __LINE__);
    }

private:
    ImageArg<const float> a, k;
    ImageArg<float> d;
    int ox, oy;
};

// Whether the one-channel convolution can run framed: a finite kernel with no more
// elements than the image (the full convolution swaps its operands otherwise).
bool ConvFramable(const Array2dT<float>& src1, const Array2dT<float>& src2, const Array2dT<float>& dst) {
    if (PairOf(src1, dst) != C1R || PairOf(src2) != C1R) return false;
    const int w2 = src2.roiWidth, h2 = src2.roiHeight;
    if (w2 <= 0 || h2 <= 0 || src1.roiWidth <= 0 || src1.roiHeight <= 0) return false;
    if (static_cast<long long>(w2) * h2 > static_cast<long long>(src1.roiWidth) * src1.roiHeight) return false;
    for (int y = 0; y < h2; ++y) {
        const float* r = src2.GetRowData(y);
        for (int x = 0; x < w2; ++x)
            if (!std::isfinite(r[x])) return false;
    }
    return true;
}

}  // namespace

// ---- ippiFilter ----
IppStatus ippiFilter(const Array2dT<short>& src, Array2dT<short>& dst, const Array2dT<int>& kernel,
                     const Point2d<int>& anchor, int divisor) {
    using Fn = decltype(&ippiFilter_16s_C1R);
    return KernelFilter(src, dst, kernel, anchor,
                        Interleaved<Fn>(ippiFilter_16s_C1R, ippiFilter_16s_C3R, ippiFilter_16s_C4R, ippiFilter_16s_AC4R),
                        divisor);
}
IppStatus ippiFilter(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst,
                     const Array2dT<int>& kernel, const Point2d<int>& anchor, int divisor) {
    using Fn = decltype(&ippiFilter_8u_C1R);
    return KernelFilter(src, dst, kernel, anchor,
                        Interleaved<Fn>(ippiFilter_8u_C1R, ippiFilter_8u_C3R, ippiFilter_8u_C4R, ippiFilter_8u_AC4R),
                        divisor);
}
IppStatus ippiFilter(const Array2dT<float>& src, Array2dT<float>& dst, const Array2dT<float>& kernel,
                     const Point2d<int>& anchor) {
    using Fn = decltype(&ippiFilter_32f_C1R);
    return KernelFilter(src, dst, kernel, anchor,
                        Interleaved<Fn>(ippiFilter_32f_C1R, ippiFilter_32f_C3R, ippiFilter_32f_C4R, ippiFilter_32f_AC4R));
}
IppStatus ippiFilter(const Array2dT<short>& src, Array2dT<short>& dst, const Array2dT<float>& kernel,
                     const Point2d<int>& anchor) {
    using Fn = decltype(&ippiFilter32f_16s_C1R);
    return KernelFilter(src, dst, kernel, anchor,
                        Interleaved<Fn>(ippiFilter32f_16s_C1R, ippiFilter32f_16s_C3R, ippiFilter32f_16s_C4R,
                                        ippiFilter32f_16s_AC4R));
}
IppStatus ippiFilter(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst,
                     const Array2dT<float>& kernel, const Point2d<int>& anchor) {
    using Fn = decltype(&ippiFilter32f_8u_C1R);
    return KernelFilter(src, dst, kernel, anchor,
                        Interleaved<Fn>(ippiFilter32f_8u_C1R, ippiFilter32f_8u_C3R, ippiFilter32f_8u_C4R,
                                        ippiFilter32f_8u_AC4R));
}
IppStatus ippiFilter(const Array2dT<double>& src, Array2dT<double>& dst, const Array2dT<double>& kernel,
                     const Point2d<int>& anchor, CVector2<unsigned char>& buffer) {
    CheckKernelFilter(src, dst, kernel, anchor);
    if (PairOf(src, dst) != C1R) IllegalInput();
    const ImageArg<const double> s = In(src);
    const ImageArg<double> d = Out(dst);
    const IppiSize ks = ToIpp(RoiSizeOf(kernel));
    // A buffer smaller than the filter needs would be overrun: refuse it.
    int needed = 0;
    if (ippiFilterGetBufSize_64f_C1R(ks, d.size.width, &needed) == ippStsNoErr && buffer.GetSize() < needed)
        return ippStsMemAllocErr;
    return ippiFilter_64f_C1R(s.data, s.step, d.data, d.step, d.size, kernel.GetData(), ks, ToIpp(anchor),
                              buffer.GetData());
}

IppStatus ippiFilterRow(const Array2dT<float>& src, Array2dT<float>& dst, const Array2dT<float>& kernel,
                        int xAnchor) {
    CheckKernelFilter(src, dst, kernel, Point2d<int>(xAnchor, 0));
    using Fn = decltype(&ippiFilterRow_32f_C1R);
    const Variants<Fn> v = Interleaved<Fn>(ippiFilterRow_32f_C1R, ippiFilterRow_32f_C3R, ippiFilterRow_32f_C4R,
                                           ippiFilterRow_32f_AC4R);
    const ImageArg<const float> s = In(src);
    const ImageArg<float> d = Out(dst);
    return Dispatch(PairOf(src, dst), v, [&](Fn fn, int) {
        return fn(s.data, s.step, d.data, d.step, d.size, kernel.GetData(), kernel.roiWidth, xAnchor);
    });
}

// ---- ippiFilterBox ----
namespace {
template <class T, class Fn>
IppStatus Box(const Array2dT<T>& src, Array2dT<T>& dst, const Size2d<int>& mask, const Point2d<int>& anchor,
              const Variants<Fn>& v) {
    CheckSizes(src, dst, "Src, Dst");
    CheckBorder(src, mask, anchor);
    const ImageArg<const T> s = In(src);
    const ImageArg<T> d = Out(dst);
    return Dispatch(PairOf(src, dst), v,
                    [&](Fn fn, int) { return fn(s.data, s.step, d.data, d.step, d.size, ToIpp(mask), ToIpp(anchor)); });
}
}  // namespace

IppStatus ippiFilterBox(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, const Size2d<int>& mask,
                        const Point2d<int>& anchor) {
    using Fn = decltype(&ippiFilterBox_8u_C1R);
    return Box(src, dst, mask, anchor,
               Interleaved<Fn>(ippiFilterBox_8u_C1R, ippiFilterBox_8u_C3R, ippiFilterBox_8u_C4R, ippiFilterBox_8u_AC4R));
}
IppStatus ippiFilterBox(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst,
                        const Size2d<int>& mask, const Point2d<int>& anchor) {
    using Fn = decltype(&ippiFilterBox_16u_C1R);
    return Box(src, dst, mask, anchor,
               Interleaved<Fn>(ippiFilterBox_16u_C1R, ippiFilterBox_16u_C3R, ippiFilterBox_16u_C4R,
                               ippiFilterBox_16u_AC4R));
}
IppStatus ippiFilterBox(const Array2dT<short>& src, Array2dT<short>& dst, const Size2d<int>& mask,
                        const Point2d<int>& anchor) {
    using Fn = decltype(&ippiFilterBox_16s_C1R);
    return Box(src, dst, mask, anchor,
               Interleaved<Fn>(ippiFilterBox_16s_C1R, ippiFilterBox_16s_C3R, ippiFilterBox_16s_C4R,
                               ippiFilterBox_16s_AC4R));
}
IppStatus ippiFilterBox(const Array2dT<float>& src, Array2dT<float>& dst, const Size2d<int>& mask,
                        const Point2d<int>& anchor) {
    using Fn = decltype(&ippiFilterBox_32f_C1R);
    return Box(src, dst, mask, anchor,
               Interleaved<Fn>(ippiFilterBox_32f_C1R, ippiFilterBox_32f_C3R, ippiFilterBox_32f_C4R,
                               ippiFilterBox_32f_AC4R));
}

// ---- High-pass and low-pass ----
namespace {
const Variants<MaskedFn<Ipp16s>> kHipass16s = Interleaved<MaskedFn<Ipp16s>>(
    ippiFilterHipass_16s_C1R, ippiFilterHipass_16s_C3R, ippiFilterHipass_16s_C4R, ippiFilterHipass_16s_AC4R);
}  // namespace

IppStatus ippiFilterHipass(const Array2dT<short>& src, Array2dT<short>& dst, IppiMaskSize mask) {
    return MaskFilter(src, dst, mask, kHipass16s);
}
IppStatus ippiFilterHipass(const Array2dT<float>& src, Array2dT<float>& dst, IppiMaskSize mask) {
    return MaskFilter(src, dst, mask,
                      Interleaved<MaskedFn<Ipp32f>>(ippiFilterHipass_32f_C1R, ippiFilterHipass_32f_C3R,
                                                    ippiFilterHipass_32f_C4R, ippiFilterHipass_32f_AC4R));
}
IppStatus ippiFilterHipass(const Array2dT<unsigned char>& src, Array2dT<short>& dst, IppiMaskSize mask) {
    CheckMaskFilter(src, dst, mask);
    const eChannelsPairType pair = PairOf(src, dst);
    // Only the interleaved pairs have a short filter; a planar pair would fail in the
    // conversion below with the same text, so it is refused before the work image.
    if (pair != C1R && pair != C3R && pair != C4R && pair != AC4R) IllegalInput();
    const Size2d<int> m = GetMaskSize(mask);
    const int hx = (m.width - 1) / 2, hy = (m.height - 1) / 2;
    // The source ROI and its margin, as short, in a work image whose ROI is the source's.
    Array2dT<short> work(Size2d<int>(src.roiWidth, src.roiHeight), Margins2d(hx, hx, hy, hy), src.GetChannelType());
    Array2dT<short> workMemory;
    work.GetMemView(workMemory);
    Array2dT<unsigned char> widened;
    src.GetRoiView(Roi2d<int>(-hx, -hy, src.roiWidth + 2 * hx, src.roiHeight + 2 * hy), widened);
    Exception::VerifyIPP(ippiConvert(widened, workMemory), __FILE__, __LINE__);
    return PairFilter(pair, static_cast<const Array2dT<short>&>(work), dst, kHipass16s, mask);
}

IppStatus ippiFilterLowpass(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, IppiMaskSize mask) {
    using Fn = MaskedFn<Ipp8u>;
    return MaskFilter(src, dst, mask, Variants<Fn>{ippiFilterLowpass_8u_C1R, ippiFilterLowpass_8u_C3R, nullptr,
                                                   ippiFilterLowpass_8u_AC4R, 0u});
}
IppStatus ippiFilterLowpass(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst,
                            IppiMaskSize mask) {
    using Fn = MaskedFn<Ipp16u>;
    return MaskFilter(src, dst, mask, Variants<Fn>{ippiFilterLowpass_16u_C1R, ippiFilterLowpass_16u_C3R, nullptr,
                                                   ippiFilterLowpass_16u_AC4R, 0u});
}
IppStatus ippiFilterLowpass(const Array2dT<short>& src, Array2dT<short>& dst, IppiMaskSize mask) {
    using Fn = MaskedFn<Ipp16s>;
    return MaskFilter(src, dst, mask, Variants<Fn>{ippiFilterLowpass_16s_C1R, ippiFilterLowpass_16s_C3R, nullptr,
                                                   ippiFilterLowpass_16s_AC4R, 0u});
}
IppStatus ippiFilterLowpass(const Array2dT<float>& src, Array2dT<float>& dst, IppiMaskSize mask) {
    using Fn = MaskedFn<Ipp32f>;
    return MaskFilter(src, dst, mask, Variants<Fn>{ippiFilterLowpass_32f_C1R, ippiFilterLowpass_32f_C3R, nullptr,
                                                   ippiFilterLowpass_32f_AC4R, 0u});
}

// ---- Prewitt, Scharr, Sobel, Roberts ----
IppStatus ippiFilterPrewitt(const Array2dT<short>& src, Array2dT<short>& dst, int direction) {
    using Fn = FixedFn<Ipp16s>;
    return Prewitt(src, dst, direction,
                   Interleaved<Fn>(ippiFilterPrewittVert_16s_C1R, ippiFilterPrewittVert_16s_C3R,
                                   ippiFilterPrewittVert_16s_C4R, ippiFilterPrewittVert_16s_AC4R),
                   Interleaved<Fn>(ippiFilterPrewittHoriz_16s_C1R, ippiFilterPrewittHoriz_16s_C3R,
                                   ippiFilterPrewittHoriz_16s_C4R, ippiFilterPrewittHoriz_16s_AC4R));
}
IppStatus ippiFilterPrewitt(const Array2dT<float>& src, Array2dT<float>& dst, int direction) {
    using Fn = FixedFn<Ipp32f>;
    return Prewitt(src, dst, direction,
                   Interleaved<Fn>(ippiFilterPrewittVert_32f_C1R, ippiFilterPrewittVert_32f_C3R,
                                   ippiFilterPrewittVert_32f_C4R, ippiFilterPrewittVert_32f_AC4R),
                   Interleaved<Fn>(ippiFilterPrewittHoriz_32f_C1R, ippiFilterPrewittHoriz_32f_C3R,
                                   ippiFilterPrewittHoriz_32f_C4R, ippiFilterPrewittHoriz_32f_AC4R));
}

IppStatus ippiFilterScharr(const Array2dT<float>& src, Array2dT<float>& dst, int direction) {
    return Scharr(src, dst, direction, ippiFilterScharrVert_32f_C1R, ippiFilterScharrHoriz_32f_C1R);
}
IppStatus ippiFilterScharr(const Array2dT<unsigned char>& src, Array2dT<short>& dst, int direction) {
    return Scharr(src, dst, direction, ippiFilterScharrVert_8u16s_C1R, ippiFilterScharrHoriz_8u16s_C1R);
}

IppStatus ippiFilterSobel(const Array2dT<float>& src, Array2dT<float>& dst, int direction, IppiMaskSize mask) {
    CheckMaskFilter(src, dst, mask);
    switch (direction) {
        case 1: return PairFilter(PairOf(src, dst), src, dst, kSobelVert32f);
        case 4: return PairFilter(PairOf(src, dst), src, dst, kSobelHoriz32f);
        case 2:
        case 3:
        case 5: {
            if (PairOf(src, dst) != C1R) IllegalInput();
            const MaskedFn<Ipp32f> fn = direction == 2   ? ippiFilterSobelHorizSecond_32f_C1R
                                        : direction == 3 ? ippiFilterSobelVertSecond_32f_C1R
                                                         : ippiFilterSobelCross_32f_C1R;
            return RoiCall(fn, src, dst, mask);
        }
        default: IllegalInput();
    }
}
IppStatus ippiFilterSobel(const Array2dT<signed char>& src, Array2dT<short>& dst, int direction,
                          IppiMaskSize mask) {
    return Sobel8(src, dst, direction, mask, kSobel8s);
}
IppStatus ippiFilterSobel(const Array2dT<unsigned char>& src, Array2dT<short>& dst, int direction,
                          IppiMaskSize mask) {
    return Sobel8(src, dst, direction, mask, kSobel8u);
}

IppStatus ippiFilterRobertsUp(const Array2dT<short>& src, Array2dT<short>& dst) {
    using Fn = FixedFn<Ipp16s>;
    return Fixed3x3Filter(src, dst, Variants<Fn>{ippiFilterRobertsUp_16s_C1R, ippiFilterRobertsUp_16s_C3R, nullptr,
                                                 ippiFilterRobertsUp_16s_AC4R, 0u});
}
IppStatus ippiFilterRobertsUp(const Array2dT<float>& src, Array2dT<float>& dst) {
    using Fn = FixedFn<Ipp32f>;
    return Fixed3x3Filter(src, dst, Variants<Fn>{ippiFilterRobertsUp_32f_C1R, ippiFilterRobertsUp_32f_C3R, nullptr,
                                                 ippiFilterRobertsUp_32f_AC4R, 0u});
}
IppStatus ippiFilterRobertsDown(const Array2dT<short>& src, Array2dT<short>& dst) {
    using Fn = FixedFn<Ipp16s>;
    return Fixed3x3Filter(src, dst, Variants<Fn>{ippiFilterRobertsDown_16s_C1R, ippiFilterRobertsDown_16s_C3R,
                                                 nullptr, ippiFilterRobertsDown_16s_AC4R, 0u});
}
IppStatus ippiFilterRobertsDown(const Array2dT<float>& src, Array2dT<float>& dst) {
    using Fn = FixedFn<Ipp32f>;
    return Fixed3x3Filter(src, dst, Variants<Fn>{ippiFilterRobertsDown_32f_C1R, ippiFilterRobertsDown_32f_C3R,
                                                 nullptr, ippiFilterRobertsDown_32f_AC4R, 0u});
}

// ---- ippiConv ----
IppStatus ippiConv(const Array2dT<float>& src1, const Array2dT<float>& src2, Array2dT<float>& dst, int shape) {
    const int w1 = src1.roiWidth, h1 = src1.roiHeight, w2 = src2.roiWidth, h2 = src2.roiHeight;
    const int dw = dst.roiWidth, dh = dst.roiHeight;
    switch (shape) {
        case 1: {
            const eChannelsPairType pair = PairOf(src1, dst);
            CheckConvSize(w1 - w2 + 1, h1 - h2 + 1, dw, dh);
            if (dw > 0 && dh > 0 && ConvFramable(src1, src2, dst)) {
                ConvFramedBlocks(src1, src2, dst, 0, 0).Run();
                return ippStsNoErr;
            }
            return ConvByPair(pair, ippiConvValid_32f_C1R, ippiConvValid_32f_C3R, ippiConvValid_32f_AC4R, src1, src2,
                              dst);
        }
        case 2: {
            const eChannelsPairType pair = PairOf(src1, dst);
            CheckConvSize(w1 + w2, h1 + h2, dw + 1, dh + 1);
            if (dw > 0 && dh > 0 && ConvFramable(src1, src2, dst)) {
                ConvFramedBlocks(src1, src2, dst, w2 - 1, h2 - 1).Run();
                return ippStsNoErr;
            }
            return ConvByPair(pair, ippiConvFull_32f_C1R, ippiConvFull_32f_C3R, ippiConvFull_32f_AC4R, src1, src2, dst);
        }
        case 0: {
            const eChannelsPairType pair = PairOf(src1, dst);
            CheckConvSize(w1, h1, dw, dh);
            if (dw > 0 && dh > 0 && ConvFramable(src1, src2, dst)) {
                ConvFramedBlocks(src1, src2, dst, w2 - 1 - w2 / 2, h2 - 1 - h2 / 2).Run();
                return ippStsNoErr;
            }
            // Otherwise the full convolution into a work image; its centre part is the result.
            const int fw = w1 + w2 - 1, fh = h1 + h2 - 1;
            Array2dT<float> full(fw > 0 && fh > 0 ? Size2d<int>(fw, fh) : Size2d<int>(0, 0), C1);
            if (pair != C1R) IllegalInput();
            const IppStatus status = ConvCall(ippiConvFull_32f_C1R, In(src1), In(src2), Out(full));
            Array2dT<float> centre;
            full.GetRoiView(Roi2d<int>(w2 / 2, h2 / 2, dw, dh), centre);
            // A failed convolution left the work image unwritten: its status goes back
            // without copying that memory into the destination.
            if (status < 0) return status;
            Exception::VerifyIPP(ippiCopy(centre, dst), __FILE__, __LINE__);
            return status;
        }
        default: IllegalInput();
    }
}
