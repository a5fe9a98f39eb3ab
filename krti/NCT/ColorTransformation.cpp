// Colour operator bases, the HSV, HLS, Lab/LCh and gamma operators and their row
// kernels (see ColorTransformation.h).
#include "NCT/ColorTransformation.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "Exception.h"
#include "LUT/LUT.h"
#include "MatLink.h"
#include "NCT/CieLabRows.h"
#include "NCT/ColorTrans.h"
#include "NCT/EncodeImage.h"
#include "NCT/NCT.h"
#include "NIPPCV/NIppcvAccumulation.h"
#include "NIPPI/NIppiArith.h"
#include "NIPPI/NIppiArithC.h"
#include "NIPPI/NIppiCopy.h"
#include "PayingGrain.h"
#include "TypesConversion/ConvertImage.h"
#include "ipp.h"

// The per-pixel colour loops are the hot paths of the colour conversions: the build
// compiles this file for vectorisation (krti/CMakeLists.txt).

namespace {

// A negative extent counts as empty too, so each ProcessBlock below can return before it takes
// views, and CColorTrans before it divides by the block's width.
bool IsEmpty(const Roi2d<int>& r) { return r.width <= 0 || r.height <= 0; }

// True for the two pixel types whose samples carry a colour encoding or go through a gamma table.
// float and double give false, and so would unsigned int, so code for a further integer type has
// to extend this test first.
template <class T>
constexpr bool IsIntegerPixel() {
    return std::is_same_v<T, unsigned char> || std::is_same_v<T, unsigned short>;
}

// Typed view of an untyped array ("Types mismatch" for another element type).
template <class T>
Array2dT<T> TypedView(const ArrayN& a) {
    // The view refers to the caller's memory. Operators write their results through such views, so
    // the caller's arrays must outlive the operator.
    Array2dT<T> view;
    view.Assign(a);
    return view;
}

// View of a block of an image; a block of a planar image must lie inside one plane
// ("Region Size Error"), not merely inside the stacked planes' memory.
template <class T>
void ViewOfBlock(const Array2dT<T>& image, const Roi2d<int>& block, Array2dT<T>& view) {
    // The probe view is thrown away; taking it is the check. With three stacked planes of 100
    // rows, a block of rows 90 to 109 fits in the 300 stacked rows but not in plane 0, so it fails
    // here instead of running on into the next plane.
    if (GetChannelPlanesNum(image.GetChannelType()) > 1) {
        Array2dT<T> plane, probe;
        image.GetChannel(0, plane);
        plane.GetRoiView(block, probe);
    }
    image.GetRoiView(block, view);
}

}  // namespace

// ---- colour-space codes -----------------------------------------------------------------

const char* ColorSpaceName(eColorSpace code) {
    // Code 5 has no case and gets the default text, as does a number outside 0 to 10. The texts
    // are string literals, so the caller must not free them.
    switch (static_cast<int>(code)) {
        case 0: return "sRGB";
        case 1: return "Lab";
        case 2: return "uvL";
        case 3: return "XYZ";
        case 4: return "xyl";
        case 6: return "Lch";
        case 7: return "HSV";
        case 8: return "CYMK";
        case 9: return "u'v'L";
        case 10: return "Gray";
        default: return "Unknow";
    }
}

// Stands in for the white point in the constructor that takes six separate planes, since that one
// has no white argument.
const double UnitWhitePoint[3] = {1.0, 1.0, 1.0};

// ---- planar base --------------------------------------------------------------------------

template <class T>
CColorTrans<T>::CColorTrans(const ArrayN& source, const ArrayN& destination, const double white[3],
                            eColorSpace in, eColorSpace out)
    : colorSpaceIn(in), colorSpaceOut(out) {
    // The region stays empty and the grains zero until InitRegion and the grain setting have run,
    // so an operator that has only been constructed describes no work.
    region = Roi2d<int>(0, 0, 0, 0);
    xGrain = 0;
    yGrain = 0;
    // The three values are copied, so the caller's white array need not live as long as the
    // operator.
    for (int i = 0; i < 3; ++i) whitePoint[i] = white[i];
    // The layout is settled before a plane is taken, because GetChannel with indexes 1 and 2 makes
    // sense only for a three-plane image on both sides.
    if (GetChannelsPairType(source.GetChannelType(), destination.GetChannelType()) != P3R)
        Fail("Unsupported channel type");
    const Array2dT<T> s = TypedView<T>(source);
    const Array2dT<T> d = TypedView<T>(destination);
    s.GetChannel(0, srcPlane0);
    s.GetChannel(1, srcPlane1);
    s.GetChannel(2, srcPlane2);
    d.GetChannel(0, dstPlane0);
    d.GetChannel(1, dstPlane1);
    d.GetChannel(2, dstPlane2);
}

// Takes six planes as they are, without a check of their layout or sizes. The planes may come from
// different images, so code that uses this form cannot count on one row step shared by the three
// planes of a side.
template <class T>
CColorTrans<T>::CColorTrans(const Array2dT<T>& s0, const Array2dT<T>& s1, const Array2dT<T>& s2,
                            const Array2dT<T>& d0, const Array2dT<T>& d1, const Array2dT<T>& d2, eColorSpace in,
                            eColorSpace out)
    : srcPlane0(s0), srcPlane1(s1), srcPlane2(s2), dstPlane0(d0), dstPlane1(d1), dstPlane2(d2),
      colorSpaceIn(in), colorSpaceOut(out) {
    region = Roi2d<int>(0, 0, 0, 0);
    xGrain = 0;
    yGrain = 0;
    for (int i = 0; i < 3; ++i) whitePoint[i] = UnitWhitePoint[i];
}

template <class T>
CColorTrans<T>::~CColorTrans() {}

// The region comes from the first source plane alone. The other five planes are not compared here;
// one that is too small shows up when ProcessBlock asks it for a view of a block.
template <class T>
void CColorTrans<T>::InitRegion() {
    region = Roi2d<int>(0, 0, srcPlane0.GetWidth(), srcPlane0.GetHeight());
}

// Chooses the road by pixel type. float planes go straight to Transform32f; double planes go to
// Transform64f when the operator reports one; all else is decoded to float strips, run through
// Transform32f and encoded back. On the direct roads the kernel sees the caller's planes
// themselves, so whether source and destination may share memory depends on the kernel.
template <class T>
void CColorTrans<T>::ProcessBlock(Roi2d<int>& block) {
    if (IsEmpty(block)) return;
    Array2dT<T> s0, s1, s2, d0, d1, d2;
    srcPlane0.GetRoiView(block, s0);
    srcPlane1.GetRoiView(block, s1);
    srcPlane2.GetRoiView(block, s2);
    dstPlane0.GetRoiView(block, d0);
    dstPlane1.GetRoiView(block, d1);
    dstPlane2.GetRoiView(block, d2);
    if constexpr (std::is_same_v<T, float>) {
        Transform32f(s0, s1, s2, d0, d1, d2);
        return;
    } else {
        if constexpr (std::is_same_v<T, double>) {
            if (HasTransform64f()) {
                Transform64f(s0, s1, s2, d0, d1, d2);
                return;
            }
        }
        // The float road, strip by strip (rows of about 64 KiB of floats per plane, the
        // float planes made once per block), so that it runs in the cache; the kernels are
        // per pixel, so strips give the values of the whole block. Each strip of the
        // source is read before that strip is written, so the source and the destination
        // may be one array.
        if constexpr (IsIntegerPixel<T>()) {
            // Checked before the temporaries are made and before a sample is written, so an input
            // space without an integer encoding leaves the destination untouched.
            if (!IsEncodableColorSpace(colorSpaceIn)) Fail("Unsupported mode");
        }
        const int w = block.width;
        const int h = block.height;
        // 16384 floats are 64 KiB. A block 1000 wide gives strips of 16 rows; one 20000 wide gives
        // 16384 / 20000 = 0, which is raised to one row so that the loop advances. The width
        // cannot be zero here because empty blocks have already returned.
        const int rows = std::max(1, std::min(h, 16384 / w));
        const Size2d<int> size(w, rows);
        // Planes 0 to 2 receive the decoded source and planes 3 to 5 the kernel's results. They
        // belong to this call, so blocks that run in parallel do not share them.
        Array2dT<float> t[6];
        for (auto& plane : t) plane = Array2dT<float>(size, C1);
        for (int y0 = 0; y0 < h; y0 += rows) {
            // The last strip may be shorter: 100 rows in strips of 16 end with a strip of 4 rows
            // starting at row 96. The temporaries are cut to the same height below, because the
            // kernels take their size from the planes they are given.
            const Roi2d<int> r(0, y0, w, std::min(rows, h - y0));
            const Roi2d<int> local(0, 0, r.width, r.height);
            Array2dT<T> a0, a1, a2, b0, b1, b2;
            s0.GetRoiView(r, a0);
            s1.GetRoiView(r, a1);
            s2.GetRoiView(r, a2);
            d0.GetRoiView(r, b0);
            d1.GetRoiView(r, b1);
            d2.GetRoiView(r, b2);
            Array2dT<float> v[6];
            for (int k = 0; k < 6; ++k) t[k].GetRoiView(local, v[k]);
            // Decodes the strip from the pixel type to float in the units of the input space. The
            // same function with float planes first does the encoding after the kernel.
            EncodeColorPlanes(a0, a1, a2, v[0], v[1], v[2], colorSpaceIn);
            Transform32f(v[0], v[1], v[2], v[3], v[4], v[5]);
            if constexpr (IsIntegerPixel<T>()) {
                // The test stands after the kernel but before the first write to the destination,
                // so an output space without an integer encoding also fails without changing the
                // caller's image.
                if (!IsEncodableColorSpace(colorSpaceOut)) Fail("Unsupported mode");
            }
            EncodeColorPlanes(v[3], v[4], v[5], b0, b1, b2, colorSpaceOut);
        }
    }
}

// Reached when an operator reports a double kernel through HasTransform64f but does not override
// this function, so the two have to be overridden together.
template <class T>
void CColorTrans<T>::Transform64f(const Array2dT<double>&, const Array2dT<double>&, const Array2dT<double>&,
                                  Array2dT<double>&, Array2dT<double>&, Array2dT<double>&) {
    Fail("dummy function");
}
// ProcessBlock of this class calls neither this function nor Transform8u; integer samples take the
// float road instead. An operator that wants its own integer kernel must therefore override
// ProcessBlock as well.
template <class T>
void CColorTrans<T>::Transform16u(const Array2dT<unsigned short>&, const Array2dT<unsigned short>&,
                                  const Array2dT<unsigned short>&, Array2dT<unsigned short>&,
                                  Array2dT<unsigned short>&, Array2dT<unsigned short>&) {
    Fail("dummy function");
}
template <class T>
void CColorTrans<T>::Transform8u(const Array2dT<unsigned char>&, const Array2dT<unsigned char>&,
                                 const Array2dT<unsigned char>&, Array2dT<unsigned char>&, Array2dT<unsigned char>&,
                                 Array2dT<unsigned char>&) {
    Fail("dummy function");
}
// With false, double planes are rounded to float, converted and widened again, so an operator that
// needs double precision has to return true and supply Transform64f.
template <class T>
bool CColorTrans<T>::HasTransform64f() const {
    return false;
}

// The members are defined in this source file, so these lists fix the pixel types that other files
// can link against. A new pixel type needs its line here and in the list of each operator built on
// it.
template class CColorTrans<unsigned char>;
template class CColorTrans<unsigned short>;
template class CColorTrans<float>;
template class CColorTrans<double>;

// ---- interleaved base ---------------------------------------------------------------------

template <class T>
COpInterleavePlanar<T>::COpInterleavePlanar(const ArrayN& source, const ArrayN& destination)
    : src(TypedView<T>(source)), dst(TypedView<T>(destination)) {
    region = Roi2d<int>(0, 0, 0, 0);
    xGrain = 0;
    yGrain = 0;
}

template <class T>
COpInterleavePlanar<T>::~COpInterleavePlanar() {}

template <class T>
void COpInterleavePlanar<T>::InitRegion() {
    region = Roi2d<int>(0, 0, src.GetWidth(), src.GetHeight());
}

// The rows of one strip of a region w pixels wide: about 192 KiB of three-sample pixels
// a temporary, so that the two stay in a core's cache (smaller strips cost more in the
// views and calls of every strip than they save).
template <class T>
static int InterleaveStripRows(int w) {
    // For unsigned char this is 65536 pixels, so a region 1000 wide gets 65 rows; for float it is
    // 16384 pixels and 16 rows. A float region 20000 wide would get 0 and is raised to one row.
    // The inner maximum keeps a zero width from dividing.
    const int pixels = 65536 / static_cast<int>(sizeof(T));
    return std::max(1, pixels / std::max(1, w));
}

template <class T>
bool COpInterleavePlanar<T>::SetGrainSize() {
    // Strips of whole rows that pay for their threads (a pixel reads and writes three
    // samples, with some operations per byte), whatever cache size the machine reports;
    // each pixel is converted on its own, so the split never shows.
    const ElementWork work{6.0 * sizeof(T), 4.0};
    // Reads the size from region, so InitRegion must have run before this. For float the work is
    // 24 bytes per pixel: three samples of 4 bytes read and three written.
    PayingGrains2d(region.width, region.height, work, GetThreadPoolSize(), xGrain, yGrain);
    return true;
}

// The kernel works in the layout opposite to the images: planar images are gathered into
// interleaved temporaries and go to TransformC3, interleaved ones are split into planes and go to
// TransformP3. An operator therefore serves planar images by overriding TransformC3, and the
// layout change is done here once for all of them.
template <class T>
void COpInterleavePlanar<T>::ProcessBlock(Roi2d<int>& block) {
    if (IsEmpty(block)) return;
    Array2dT<T> s, d;
    ViewOfBlock(src, block, s);
    ViewOfBlock(dst, block, d);
    // The pair is found from the two views of the block. Source and destination must have the same
    // layout, since a mixed pair matches neither case.
    const eChannelsPairType pair = GetChannelsPairType(s.GetChannelType(), d.GetChannelType());
    eChannelsType inner;
    if (pair == P3R)
        inner = C3;
    else if (pair == C3R)
        inner = P3;
    else {
        Fail("Illegal input value");
        return;
    }
    // The two temporaries hold a strip of the block's rows, made once per block and
    // used strip after strip, so that the layout changes and the kernel run in the
    // cache; the kernels are per pixel, so strips give the values of the whole block.
    // Each strip of the source is read before that strip of the destination is
    // written, so the two may be one array.
    const int w = block.width;
    const int h = block.height;
    const int rows = std::min(h, InterleaveStripRows<T>(w));
    // Both temporaries are as high as the longest strip. Shorter last strips use views of their
    // first rows, so nothing is allocated inside the loop.
    Array2dT<T> a(Size2d<int>(w, rows), inner), b(Size2d<int>(w, rows), inner);
    for (int y0 = 0; y0 < h; y0 += rows) {
        const Roi2d<int> r(0, y0, w, std::min(rows, h - y0));
        const Roi2d<int> local(0, 0, r.width, r.height);
        Array2dT<T> sv, dv, av, bv;
        s.GetRoiView(r, sv);
        d.GetRoiView(r, dv);
        a.GetRoiView(local, av);
        b.GetRoiView(local, bv);
        // This copy is also the layout change: the two views differ in channel type, and the copy
        // after the kernel undoes it on the way to the destination.
        CheckIpp(ippiCopy(sv, av));
        if (pair == P3R)
            TransformC3(av, bv);
        else
            TransformP3(av, bv);
        CheckIpp(ippiCopy(bv, dv));
    }
}

// The default for an operator that has no interleaved kernel. It is met when planar images reach
// such an operator, as the default TransformP3 is met by interleaved images.
template <class T>
bool COpInterleavePlanar<T>::TransformC3(const Array2dT<T>&, Array2dT<T>&) {
    Fail("missing function!");
    return false;
}
template <class T>
bool COpInterleavePlanar<T>::TransformP3(const Array2dT<T>&, Array2dT<T>&) {
    Fail("missing function!");
    return false;
}

template class COpInterleavePlanar<unsigned char>;
template class COpInterleavePlanar<unsigned short>;
template class COpInterleavePlanar<float>;

// ---- HSV and HLS: interleaved family ------------------------------------------------------

template <class T>
bool CT_RGB2HSV_C3<T>::TransformC3(const Array2dT<T>& s, Array2dT<T>& d) {
    // The status of the IPP call goes to VerifyIPP together with the place of the call, so an
    // error can be traced to the conversion that raised it. The other interleaved operators follow
    // the same pattern.
    return Exception::VerifyIPP(ippiRGBToHSV(s, d), __FILE__, __LINE__);
}
template <class T>
bool CT_HSV2RGB_C3<T>::TransformC3(const Array2dT<T>& s, Array2dT<T>& d) {
    return Exception::VerifyIPP(ippiHSVToRGB(s, d), __FILE__, __LINE__);
}
template <class T>
bool CT_RGB2HLS<T>::TransformC3(const Array2dT<T>& s, Array2dT<T>& d) {
    return Exception::VerifyIPP(ippiRGBToHLS(s, d), __FILE__, __LINE__);
}
template <class T>
bool CT_HLS2RGB<T>::TransformC3(const Array2dT<T>& s, Array2dT<T>& d) {
    return Exception::VerifyIPP(ippiHLSToRGB(s, d), __FILE__, __LINE__);
}

// HSV is built here for the integer types only, because float and double HSV run through the
// planar operators further down. HLS has a float version as well, which leaves only double to its
// planar operators.
template class CT_RGB2HSV_C3<unsigned char>;
template class CT_RGB2HSV_C3<unsigned short>;
template class CT_HSV2RGB_C3<unsigned char>;
template class CT_HSV2RGB_C3<unsigned short>;
template class CT_RGB2HLS<unsigned char>;
template class CT_RGB2HLS<unsigned short>;
template class CT_RGB2HLS<float>;
template class CT_HLS2RGB<unsigned char>;
template class CT_HLS2RGB<unsigned short>;
template class CT_HLS2RGB<float>;

// ---- HSV and HLS: row kernels -------------------------------------------------------------

namespace {

// Runs pixel(a, b, c, x, y, z) over n pixels in chunks held on the stack: the chunk's
// inputs are all read before its outputs are stored, so the rows may be the same
// memory, and the pixel loop works on storage the compiler knows to be distinct.
template <class T, class Pixel>
inline void Chunked(const T* a, const T* b, const T* c, T* x, T* y, T* z, int n, Pixel pixel) {
    // 600 pixels run as chunks of 256, 256 and 88. For double the three buffers take 6 KiB of
    // stack. Output rows may be exactly the input rows, but not shifted against them: an output
    // row starting one sample later would overwrite the first input of the next chunk.
    constexpr int kChunk = 256;
    alignas(64) T ox[kChunk];
    alignas(64) T oy[kChunk];
    alignas(64) T oz[kChunk];
    for (int i0 = 0; i0 < n; i0 += kChunk) {
        const int m = n - i0 < kChunk ? n - i0 : kChunk;
        const T* pa = a + i0;
        const T* pb = b + i0;
        const T* pc = c + i0;
        for (int i = 0; i < m; ++i) pixel(pa[i], pb[i], pc[i], ox[i], oy[i], oz[i]);
        std::memcpy(x + i0, ox, sizeof(T) * static_cast<size_t>(m));
        std::memcpy(y + i0, oy, sizeof(T) * static_cast<size_t>(m));
        std::memcpy(z + i0, oz, sizeof(T) * static_cast<size_t>(m));
    }
}

// RGB to HSV: the largest component by the tests r > g and r > b, then r > g (so
// r <= b), then g > b, else b; a comparison with NaN is false and falls through.
// The pixel loops are written without branches (the cases become selects) so that they
// vectorise; every value is the one of the case-by-case description.
template <class T>
int RGB2HSVRowT(const T* rr, const T* gg, const T* bb, T* hh, T* ss, T* vv, int n) {
    Chunked(rr, gg, bb, hh, ss, vv, n, [](T r, T g, T b, T& ho, T& so, T& vo) {
        // Single ampersands on purpose: they evaluate both sides and leave no branch, which the
        // vectoriser needs. At most one of the three flags is set; with none set, blue is the
        // largest and red the smallest.
        const bool c1 = (r > g) & (r > b);
        const bool c2 = !c1 & (r > g);
        const bool c3 = !c1 & !c2 & (g > b);
        const T minGB = g < b ? g : b;
        const T minRB = r < b ? r : b;
        const T v = c1 ? r : c3 ? g : b;
        const T mn = c1 ? minGB : c2 ? g : c3 ? minRB : r;
        // The numerator is the difference of the two components that are not the largest, and the
        // base counts sixths of the circle: 0 for red, 2 for green, 4 for blue. For (1, 0, 0.5)
        // red leads, so t = (0 - 0.5) / 1 = -0.5, the hue is -0.5 / 6 = -0.083, which wraps to
        // 0.917, and the saturation is 1.
        const T num = c1 ? g - b : c3 ? b - r : r - g;
        const T base = c1 ? T(0) : c3 ? T(2) : T(4);
        const T d = v - mn;
        // The division runs for grey and black pixels too, where it gives NaN or infinity. The
        // selects below replace those results by 0, so the tests on d and v must stay after the
        // quotients.
        const T t = num / d;
        const T q = c1 ? t : base + t;
        T h = q / T(6);
        h = h < T(0) ? T(1) + h : h;
        const bool grey = d == T(0);
        const T ratio = d / v;
        const T sat = v != T(0) ? ratio : T(0);
        ho = grey ? T(0) : h;
        so = grey ? T(0) : sat;
        vo = v;
    });
    return 0;
}

// (numerator x 1/6) / denominator + offset; the float kernel evaluates it in double.
template <class T>
T HueQuotient(T numerator, T denominator, double offset) {
    // For float the whole expression is evaluated in double and rounded once at the end, so the
    // result can differ in the last bit from one computed in float throughout.
    if constexpr (std::is_same_v<T, float>)
        return static_cast<float>((static_cast<double>(numerator) * (1.0 / 6.0)) / static_cast<double>(denominator) +
                                  offset);
    else
        return (numerator * (1.0 / 6.0)) / denominator + offset;
}

template <class T>
int RGB2HLSRowT(const T* rr, const T* gg, const T* bb, T* hh, T* ll, T* ss, int n) {
    for (int i = 0; i < n; ++i) {
        const T r = rr[i], g = gg[i], b = bb[i];
        const int k = (r <= g ? 1 : 0) + 2 * (b < g ? 1 : 0) + 4 * (b <= r ? 1 : 0);
        T mx, mn, h;
        switch (k) {
            case 0: mx = b; mn = g; h = HueQuotient<T>(r - g, b - g, 2.0 / 3.0); break;
            case 1: mx = b; mn = r; h = HueQuotient<T>(r - g, b - r, 2.0 / 3.0); break;
            case 3: mx = g; mn = r; h = HueQuotient<T>(b - r, g - r, 1.0 / 3.0); break;
            case 4: mx = r; mn = g; h = HueQuotient<T>(g - b, r - g, 0.0); break;
            case 6: mx = r; mn = b; h = HueQuotient<T>(g - b, r - b, 0.0); break;
            case 7: mx = g; mn = b; h = HueQuotient<T>(b - r, g - b, 1.0 / 3.0); break;
            // In case 5 the comparisons read r <= g <= b <= r, so all three are equal. Leaving
            // early matters, because each of the quotients above would divide by zero.
            default:  // grey (5; 2 cannot occur)
                hh[i] = T(0);
                ll[i] = b;
                ss[i] = T(0);
                continue;
        }
        const T l = (mx + mn) * T(0.5);
        // For samples in 0..1 neither denominator is zero: the first is used with a largest value
        // above a smallest one that is not negative, the second when the sum is above 1 but still
        // below 2, since the smallest value is below the largest.
        const T s = l <= T(0.5) ? (mx - mn) / (mx + mn) : (mx - mn) / (T(2) - mx - mn);
        // Only case 4 can give a negative hue, where red leads and blue is at least green. The
        // offsets 1/3 and 2/3 of the other cases outweigh their quotients, which are no lower than
        // -1/6.
        if (h < T(0)) h = h + T(1);
        hh[i] = h;
        ll[i] = l;
        ss[i] = s;
    }
    return 0;
}

// One channel as a function of its shifted hue: it rises from m1 to m2 over the first sixth of the
// circle, stays at m2 for two sixths, falls back over the fourth and rests at m1 for the remaining
// two.
template <class T>
T HLSChannel(T m1, T m2, T x) {
    const T t = x * T(6);
    int k = -1;
    // Converting a float outside the range of int, or a NaN, to int is undefined in C++. Such
    // values keep k = -1 and end as m1. The limit 2147483520 is the largest float below 2 to the
    // power 31, so it is exact in both precisions.
    if (t > T(-2147483520.0) && t < T(2147483520.0)) k = static_cast<int>(t);
    if (k == 0) return m1 + (m2 - m1) * t;
    if (k == 1 || k == 2) return m2;
    if (k == 3) return m1 + (m2 - m1) * (T(4) - t);
    return m1;
}

template <class T>
int HLS2RGBRowT(const T* hh, const T* ll, const T* ss, T* rr, T* gg, T* bb, int n) {
    for (int i = 0; i < n; ++i) {
        const T h = hh[i], l = ll[i], s = ss[i];
        // m2 is the highest and m1 the lowest channel value, and their mean is the lightness. For
        // hue 0, lightness 0.5 and saturation 1, m2 = 2 x 0.5 = 1 and m1 = 0; red looks up 1/3 and
        // gets 1, green looks up 0 and blue 2/3, and both get 0.
        const T m2 = l <= T(0.5) ? (s + T(1)) * l : (l + s) - s * l;
        const T m1 = T(2) * l - m2;
        // Red and blue use the same curve a third of the circle ahead and behind. One step of 1 is
        // enough to bring them back because the hue is expected in 0..1; a hue far outside is not
        // reduced here, unlike in the HSV kernel.
        T xr = static_cast<T>(static_cast<double>(h) + 1.0 / 3.0);
        if (xr > T(1)) xr = xr - T(1);
        T xb = static_cast<T>(static_cast<double>(h) - 1.0 / 3.0);
        if (xb < T(0)) xb = xb + T(1);
        const T r = HLSChannel(m1, m2, xr);
        const T g = HLSChannel(m1, m2, h);
        const T b = HLSChannel(m1, m2, xb);
        rr[i] = r;
        gg[i] = g;
        bb[i] = b;
    }
    return 0;
}

// One pass per pixel with the arithmetic of the whole-block steps: T6 = 6h, I = trunc
// T6, F = T6 - I, P = (1 - s) v, Q = (1 - s F) v, T = (1 - (1 - F) s) v. A hue outside
// [0, 1) is first taken modulo 1; a NaN hue takes sector 0.
// One pass per pixel with the arithmetic of the whole-block steps: T6 = 6h, I = trunc
// T6, F = T6 - I, P = (1 - s) v, Q = (1 - s F) v, T = (1 - (1 - F) s) v. A hue outside
// [0, 1) is first taken modulo 1; a NaN hue takes sector 0 (its channels from F are
// NaN). The sector is a branch, not a select: on this loop the branch is the faster.
template <class T>
int HSV2RGBPlanesT(const Array2dT<T>& hp, const Array2dT<T>& sp, const Array2dT<T>& vp, Array2dT<T>& rp,
                   Array2dT<T>& gp, Array2dT<T>& bp) {
    // The size comes from the hue plane; the other five planes must be at least as large, as
    // nothing compares them.
    const int w = hp.GetWidth();
    const int n = hp.GetHeight();
    if (w <= 0 || n <= 0) return 0;
    for (int y = 0; y < n; ++y) {
        const T* H = hp.GetRowData(y);
        const T* S = sp.GetRowData(y);
        const T* V = vp.GetRowData(y);
        T* R = rp.GetRowData(y);
        T* G = gp.GetRowData(y);
        T* B = bp.GetRowData(y);
        for (int x = 0; x < w; ++x) {
            const T s = S[x], v = V[x];
            T h = H[x];
            // The condition is written as a negation so that NaN enters the branch too. A hue of
            // 1.25 becomes 0.25 and -0.25 becomes 0.75.
            if (!(h >= T(0) && h < T(1))) {
                h = h - std::floor(h);
                // A tiny negative hue such as -1e-20 gives 1 after the subtraction, because the
                // sum rounds up. It is the same angle as 0 and is set to it, which keeps the
                // sector below 6.
                if (h >= T(1)) h = T(0);
            }
            const T t6 = h * T(6);
            // The second range test is for NaN, which fails both comparisons and takes sector 0
            // instead of going through an undefined conversion to int.
            const int k = (t6 >= T(0) && t6 < T(6)) ? static_cast<int>(t6) : 0;
            const T f = t6 - static_cast<T>(k);
            const T p = (T(1) - s) * v;
            const T q = (T(1) - s * f) * v;
            const T t = (T(1) - (T(1) - f) * s) * v;
            T r, g, b;
            // In each sector one channel holds v, one holds p, and the third moves between them
            // through q (falling) or t (rising). Hue 0.5 with s = v = 1 gives t6 = 3, sector 3, f
            // = 0, p = 0 and q = 1, which is cyan (0, 1, 1).
            switch (k) {
                case 0: r = v; g = t; b = p; break;
                case 1: r = q; g = v; b = p; break;
                case 2: r = p; g = v; b = t; break;
                case 3: r = p; g = q; b = v; break;
                case 4: r = t; g = p; b = v; break;
                default: r = v; g = p; b = q; break;
            }
            // Written after all three inputs of the pixel have been read, so the output planes may
            // be the input planes.
            R[x] = r;
            G[x] = g;
            B[x] = b;
        }
    }
    return 0;
}

// The planar row loop: the kernel on row y of the six views, for every row.
template <class T, class K>
void RowLoop(K kernel, const Array2dT<T>& s0, const Array2dT<T>& s1, const Array2dT<T>& s2, Array2dT<T>& d0,
             Array2dT<T>& d1, Array2dT<T>& d2) {
    // Size from the first source plane. A height of zero needs no test because the row loop then
    // does not run.
    const int w = s0.GetWidth();
    const int n = s0.GetHeight();
    if (w <= 0) return;
    for (int y = 0; y < n; ++y)
        kernel(s0.GetRowData(y), s1.GetRowData(y), s2.GetRowData(y), d0.GetRowData(y), d1.GetRowData(y),
               d2.GetRowData(y), w);
}

}  // namespace

// The row functions for HSV and HLS return 0 in each case; they have no failing input, and the
// lambdas that feed RowLoop drop the value. The output rows may be the input rows.
int RGB2HSVRow(const float* r, const float* g, const float* b, float* h, float* s, float* v, int n) {
    return RGB2HSVRowT(r, g, b, h, s, v, n);
}
int RGB2HSVRow(const double* r, const double* g, const double* b, double* h, double* s, double* v, int n) {
    return RGB2HSVRowT(r, g, b, h, s, v, n);
}
int RGB2HLSRow(const float* r, const float* g, const float* b, float* h, float* l, float* s, int n) {
    return RGB2HLSRowT(r, g, b, h, l, s, n);
}
int RGB2HLSRow(const double* r, const double* g, const double* b, double* h, double* l, double* s, int n) {
    return RGB2HLSRowT(r, g, b, h, l, s, n);
}
int HLS2RGBRow(const float* h, const float* l, const float* s, float* r, float* g, float* b, int n) {
    return HLS2RGBRowT(h, l, s, r, g, b, n);
}
int HLS2RGBRow(const double* h, const double* l, const double* s, double* r, double* g, double* b, int n) {
    return HLS2RGBRowT(h, l, s, r, g, b, n);
}
int HSV2RGBPlanes(const Array2dT<float>& h, const Array2dT<float>& s, const Array2dT<float>& v, Array2dT<float>& r,
                  Array2dT<float>& g, Array2dT<float>& b) {
    return HSV2RGBPlanesT(h, s, v, r, g, b);
}
int HSV2RGBPlanes(const Array2dT<double>& h, const Array2dT<double>& s, const Array2dT<double>& v,
                  Array2dT<double>& r, Array2dT<double>& g, Array2dT<double>& b) {
    return HSV2RGBPlanesT(h, s, v, r, g, b);
}

// ---- Lab and LCh kernels ------------------------------------------------------------------

namespace {

// Declared without a body, so a kernel instantiated for a type other than float or double fails to
// compile. The float constants are rounded beforehand, so the float kernel does its arithmetic
// without widening to double.
template <class T>
struct LchConstants;
template <>
struct LchConstants<float> {
    static constexpr float twoPi = 6.2831855f;
    static constexpr float toDegrees = 57.29578f;
    static constexpr float toRadians = 0.017453292f;
};
template <>
struct LchConstants<double> {
    static constexpr double twoPi = 6.283185307179586;
    static constexpr double toDegrees = 57.29577951308232;
    static constexpr double toRadians = 0.017453292519943295;
};

// Chroma is the length of (a, b) and hue its angle. atan2 gives -pi to pi; adding a full turn
// makes it positive, which in degrees is 180 to 540, and one subtraction of 360 then suffices. For
// a = 0, b = 1 the steps are 90, 450 and 90 degrees; for b = -1 they are -90 and 270.
template <class T>
void Lab2LchT(const Array2dT<T>& L, const Array2dT<T>& a, const Array2dT<T>& b, Array2dT<T>& Lo, Array2dT<T>& C,
              Array2dT<T>& h) {
    using K = LchConstants<T>;
    const int w = L.GetWidth();
    const int n = L.GetHeight();
    if (w <= 0 || n <= 0) return;
    for (int y = 0; y < n; ++y) {
        const T* pL = L.GetRowData(y);
        const T* pa = a.GetRowData(y);
        const T* pb = b.GetRowData(y);
        T* oL = Lo.GetRowData(y);
        T* oC = C.GetRowData(y);
        T* oh = h.GetRowData(y);
        for (int x = 0; x < w; ++x) {
            // All three samples are taken before an output is stored, so the planes may be
            // converted in place. A neutral pixel with a = b = 0 has chroma 0, and its hue carries
            // no information.
            const T l = pL[x], av = pa[x], bv = pb[x];
            const T c = std::sqrt(av * av + bv * bv);
            T phi = std::atan2(bv, av);
            phi = phi + K::twoPi;
            phi = phi * K::toDegrees;
            if (phi >= T(360)) phi = phi - T(360);
            oL[x] = l;
            oC[x] = c;
            oh[x] = phi;
        }
    }
}

// Turns the hue into radians less one full turn, which leaves sine and cosine unchanged apart from
// rounding. Hue 270 becomes about -1.571, so a is close to 0 and b is close to -C. The hue is read
// before the first store, so this also works in place.
template <class T>
void Lch2LabT(const Array2dT<T>& L, const Array2dT<T>& C, const Array2dT<T>& h, Array2dT<T>& Lo, Array2dT<T>& a,
              Array2dT<T>& b) {
    using K = LchConstants<T>;
    const int w = L.GetWidth();
    const int n = L.GetHeight();
    if (w <= 0 || n <= 0) return;
    for (int y = 0; y < n; ++y) {
        const T* pL = L.GetRowData(y);
        const T* pC = C.GetRowData(y);
        const T* ph = h.GetRowData(y);
        T* oL = Lo.GetRowData(y);
        T* oa = a.GetRowData(y);
        T* ob = b.GetRowData(y);
        for (int x = 0; x < w; ++x) {
            const T l = pL[x], c = pC[x];
            T phi = ph[x] * K::toRadians;
            phi = phi + (-K::twoPi);
            oL[x] = l;
            oa[x] = c * std::cos(phi);
            ob[x] = c * std::sin(phi);
        }
    }
}

// Integer LCh images hold L, C and h as fractions of their ranges.
const float kLchRange[3] = {100.0f, static_cast<float>(128.0 * 1.4142135623730951), 360.0f};

// Works in place for both directions. Dividing by the range, rather than multiplying by its
// reciprocal, makes the end of the range exactly 1: a hue of 360 gives 360 / 360 = 1, and 180
// gives 0.5, which the other direction turns back into 180.
void ScalePlane(Array2dT<float>& p, float factor, bool divide) {
    const int w = p.GetWidth();
    const int n = p.GetHeight();
    for (int y = 0; y < n; ++y) {
        float* r = p.GetRowData(y);
        for (int x = 0; x < w; ++x) r[x] = divide ? r[x] / factor : r[x] * factor;
    }
}

}  // namespace

// The public kernels use the natural units, L as it is and hue in degrees, for float and double
// alike. The scaling for integer images is added by Lab2LchFloat and Lch2LabFloat below and not
// here.
void Lab2Lch_P3(const Array2dT<float>& L, const Array2dT<float>& a, const Array2dT<float>& b, Array2dT<float>& Lo,
                Array2dT<float>& C, Array2dT<float>& h) {
    Lab2LchT(L, a, b, Lo, C, h);
}
void Lab2Lch_P3(const Array2dT<double>& L, const Array2dT<double>& a, const Array2dT<double>& b,
                Array2dT<double>& Lo, Array2dT<double>& C, Array2dT<double>& h) {
    Lab2LchT(L, a, b, Lo, C, h);
}
void Lch2Lab_P3(const Array2dT<float>& L, const Array2dT<float>& C, const Array2dT<float>& h, Array2dT<float>& Lo,
                Array2dT<float>& a, Array2dT<float>& b) {
    Lch2LabT(L, C, h, Lo, a, b);
}
void Lch2Lab_P3(const Array2dT<double>& L, const Array2dT<double>& C, const Array2dT<double>& h,
                Array2dT<double>& Lo, Array2dT<double>& a, Array2dT<double>& b) {
    Lch2LabT(L, C, h, Lo, a, b);
}

// ---- planar operators -----------------------------------------------------------------------

#define KRT_PLANAR_OPERATOR_BODY(Name, Figure, Call64, Call32)                                                  \
    template <class T>                                                                                        \
    int Name<T>::MemorySizePerRoi() {                                                                         \
        return Figure;                                                                                        \
    }                                                                                                         \
    template <class T>                                                                                        \
    void Name<T>::Transform64f(const Array2dT<double>& s0, const Array2dT<double>& s1, const Array2dT<double>& s2, \
                               Array2dT<double>& d0, Array2dT<double>& d1, Array2dT<double>& d2) {            \
        Call64;                                                                                               \
    }                                                                                                         \
    template <class T>                                                                                        \
    void Name<T>::Transform32f(const Array2dT<float>& s0, const Array2dT<float>& s1, const Array2dT<float>& s2, \
                               Array2dT<float>& d0, Array2dT<float>& d1, Array2dT<float>& d2) {               \
        Call32;                                                                                               \
    }

namespace {
// These lambdas give each overload a type of its own. RowLoop deduces the kernel's type from its
// argument, which the bare overloaded name would not allow. The planes passed along must have the
// same precision as the lambda.
const auto kRGB2HSV64 = [](const double* a, const double* b, const double* c, double* d, double* e, double* f,
                           int n) { RGB2HSVRow(a, b, c, d, e, f, n); };
const auto kRGB2HSV32 = [](const float* a, const float* b, const float* c, float* d, float* e, float* f, int n) {
    RGB2HSVRow(a, b, c, d, e, f, n);
};
const auto kRGB2HLS64 = [](const double* a, const double* b, const double* c, double* d, double* e, double* f,
                           int n) { RGB2HLSRow(a, b, c, d, e, f, n); };
const auto kRGB2HLS32 = [](const float* a, const float* b, const float* c, float* d, float* e, float* f, int n) {
    RGB2HLSRow(a, b, c, d, e, f, n);
};
const auto kHLS2RGB64 = [](const double* a, const double* b, const double* c, double* d, double* e, double* f,
                           int n) { HLS2RGBRow(a, b, c, d, e, f, n); };
const auto kHLS2RGB32 = [](const float* a, const float* b, const float* c, float* d, float* e, float* f, int n) {
    HLS2RGBRow(a, b, c, d, e, f, n);
};
}  // namespace

namespace {
// The float kernels of the Lab/LCh operators. On integer images the LCh side is held
// as fractions of L 0..100, C 0..128 sqrt 2 and h 0..360.
template <class T>
void Lab2LchFloat(const Array2dT<float>& s0, const Array2dT<float>& s1, const Array2dT<float>& s2,
                  Array2dT<float>& d0, Array2dT<float>& d1, Array2dT<float>& d2) {
    // T is the pixel type of the images, while the planes are float in both cases. For integer
    // images the results are brought into 0..1 so that they can be encoded afterwards: L = 50
    // becomes 0.5 and hue 90 becomes 0.25.
    Lab2Lch_P3(s0, s1, s2, d0, d1, d2);
    if constexpr (IsIntegerPixel<T>()) {
        ScalePlane(d0, kLchRange[0], true);
        ScalePlane(d1, kLchRange[1], true);
        ScalePlane(d2, kLchRange[2], true);
    }
}

template <class T>
void Lch2LabFloat(const Array2dT<float>& s0, const Array2dT<float>& s1, const Array2dT<float>& s2,
                  Array2dT<float>& d0, Array2dT<float>& d1, Array2dT<float>& d2) {
    if constexpr (IsIntegerPixel<T>()) {
        // The source planes are const and must not be scaled in place, so the integer case works
        // on copies brought back to 0..100, 0..128 sqrt 2 and degrees. It is the inverse of the
        // scaling in Lab2LchFloat and has to use the same ranges in the same order.
        const Size2d<int> size(s0.GetWidth(), s0.GetHeight());
        // Leaves before arrays of zero size would be made and copied.
        if (size.width <= 0 || size.height <= 0) return;
        Array2dT<float> L(size, C1), C(size, C1), h(size, C1);
        const Array2dT<float>* from[3] = {&s0, &s1, &s2};
        Array2dT<float>* to[3] = {&L, &C, &h};
        for (int k = 0; k < 3; ++k) {
            CheckIpp(ippiCopy(*from[k], *to[k]));
            ScalePlane(*to[k], kLchRange[k], false);
        }
        Lch2Lab_P3(L, C, h, d0, d1, d2);
    } else {
        Lch2Lab_P3(s0, s1, s2, d0, d1, d2);
    }
}
}  // namespace

// The call texts use s0 to s2 and d0 to d2, which are the parameter names the macro gives to both
// functions. Where the two texts are equal, as for HSV2RGBPlanes, the overload follows from the
// planes' type. The number is what MemorySizePerRoi returns.
KRT_PLANAR_OPERATOR_BODY(CT_RGB2HSV_P3, 48, RowLoop(kRGB2HSV64, s0, s1, s2, d0, d1, d2),
                         RowLoop(kRGB2HSV32, s0, s1, s2, d0, d1, d2))
KRT_PLANAR_OPERATOR_BODY(CT_HSV2RGB_P3, 88, HSV2RGBPlanes(s0, s1, s2, d0, d1, d2),
                         HSV2RGBPlanes(s0, s1, s2, d0, d1, d2))
KRT_PLANAR_OPERATOR_BODY(CT_RGB2HLS_P3, 80, RowLoop(kRGB2HLS64, s0, s1, s2, d0, d1, d2),
                         RowLoop(kRGB2HLS32, s0, s1, s2, d0, d1, d2))
KRT_PLANAR_OPERATOR_BODY(CT_HLS2RGB_P3, 48, RowLoop(kHLS2RGB64, s0, s1, s2, d0, d1, d2),
                         RowLoop(kHLS2RGB32, s0, s1, s2, d0, d1, d2))
KRT_PLANAR_OPERATOR_BODY(CT_Lab2Lch, 48, Lab2Lch_P3(s0, s1, s2, d0, d1, d2), Lab2LchFloat<T>(s0, s1, s2, d0, d1, d2))
KRT_PLANAR_OPERATOR_BODY(CT_Lch2Lab, 56, Lch2Lab_P3(s0, s1, s2, d0, d1, d2), Lch2LabFloat<T>(s0, s1, s2, d0, d1, d2))

#undef KRT_PLANAR_OPERATOR_BODY

template class CT_RGB2HSV_P3<float>;
template class CT_RGB2HSV_P3<double>;
template class CT_HSV2RGB_P3<float>;
template class CT_HSV2RGB_P3<double>;
// The planar HLS operators are built for double only, since float HLS has the interleaved
// operators above.
template class CT_RGB2HLS_P3<double>;
template class CT_HLS2RGB_P3<double>;
// The integer types are listed as well because Lab/LCh has no interleaved operator in this file;
// their blocks take the float road of CColorTrans.
template class CT_Lab2Lch<unsigned char>;
template class CT_Lab2Lch<unsigned short>;
template class CT_Lab2Lch<float>;
template class CT_Lab2Lch<double>;
template class CT_Lch2Lab<unsigned char>;
template class CT_Lch2Lab<unsigned short>;
template class CT_Lch2Lab<float>;
template class CT_Lch2Lab<double>;

// ---- gamma --------------------------------------------------------------------------------

template <class T>
CGammaTrans<T>::CGammaTrans(const Array2dT<T>& source, Array2dT<T>& destination, const double parameters[5])
    : src(source), dst(destination) {
    region = Roi2d<int>(0, 0, 0, 0);
    xGrain = 0;
    yGrain = 0;
    // One operator handles a single plane. A multi-plane image therefore needs one operator for
    // each plane.
    if (GetChannelsPairType(src.GetChannelType(), dst.GetChannelType()) != C1R) Fail("Unsupported channel type");
    // The order is exponent, break point, offset, gain, slope, as the calls of ApplyGammaCurve
    // below read them. The copy must be complete before BuildTables runs, which the derived
    // constructors ensure by calling it after this one.
    for (int i = 0; i < 5; ++i) params[i] = parameters[i];
}

template <class T>
CGammaTrans<T>::~CGammaTrans() {}

template <class T>
void CGammaTrans<T>::InitRegion() {
    region = Roi2d<int>(0, 0, src.GetWidth(), src.GetHeight());
}

// Integer blocks are looked up in tables made at construction, floating-point blocks run the curve
// itself. The tables are only read here, so blocks may run in parallel.
template <class T>
void CGammaTrans<T>::ProcessBlock(Roi2d<int>& block) {
    if (IsEmpty(block)) return;
    Array2dT<T> s, d;
    src.GetRoiView(block, s);
    dst.GetRoiView(block, d);
    if constexpr (std::is_same_v<T, unsigned char>)
        Transform8u(s, d);
    else if constexpr (std::is_same_v<T, unsigned short>)
        Transform16u(s, d);
    else if constexpr (std::is_same_v<T, float>)
        Transform32f(s, d);
    else
        Transform64f(s, d);
}

// BuildTables and double blocks end up here if a derived curve does not override it.
template <class T>
void CGammaTrans<T>::Transform64f(const Array2dT<double>&, Array2dT<double>&) {
    Fail("dummy function");
}
template <class T>
void CGammaTrans<T>::Transform16u(const Array2dT<unsigned short>& s, Array2dT<unsigned short>& d) {
    ApplyLookUpTable(s, d, lut16);
}
template <class T>
void CGammaTrans<T>::Transform8u(const Array2dT<unsigned char>& s, Array2dT<unsigned char>& d) {
    ApplyLookUpTable(s, d, lut8);
}

// Evaluates the curve in double once for each possible sample and stores it in the pixel type; for
// float and double it does nothing. It calls Transform64f of the derived class, so it has to be
// called from the derived constructor: during the base constructor the call would reach the base's
// failing version.
template <class T>
void CGammaTrans<T>::BuildTables() {
    if constexpr (IsIntegerPixel<T>()) {
        constexpr int n = std::is_same_v<T, unsigned char> ? 256 : 65536;
        VectorNT<double> in(n), out(n);
        double* x = in.GetData();
        // Maps the samples onto 0..1 with both ends included: for 8 bits 0 gives 0, 128 gives 128
        // / 255 = 0.502 and 255 gives exactly 1.
        for (int k = 0; k < n; ++k) x[k] = k / static_cast<double>(n - 1);
        Transform64f(in, out);
        if constexpr (std::is_same_v<T, unsigned char>) {
            lut8.Init(n);
            ConvertImage(out, lut8);
        } else {
            lut16.Init(n);
            ConvertImage(out, lut16);
        }
    }
}

template <class T>
CT_Gamma<T>::CT_Gamma(const Array2dT<T>& source, Array2dT<T>& destination, const double parameters[5])
    : CGammaTrans<T>(source, destination, parameters) {
    // Must stay in this constructor's body, when the parameters are stored and the object already
    // is a CT_Gamma. The inverse curve below does the same.
    this->BuildTables();
}
template <class T>
void CT_Gamma<T>::Transform64f(const Array2dT<double>& s, Array2dT<double>& d) {
    const double* p = this->params;
    ApplyGammaCurve(s, d, p[0], p[1], p[2], p[3], p[4]);
}
template <class T>
void CT_Gamma<T>::Transform32f(const Array2dT<float>& s, Array2dT<float>& d) {
    const double* p = this->params;
    ApplyGammaCurve(s, d, p[0], p[1], p[2], p[3], p[4]);
}

template <class T>
CT_iGamma<T>::CT_iGamma(const Array2dT<T>& source, Array2dT<T>& destination, const double parameters[5])
    : CGammaTrans<T>(source, destination, parameters) {
    this->BuildTables();
}
template <class T>
void CT_iGamma<T>::Transform64f(const Array2dT<double>& s, Array2dT<double>& d) {
    const double* p = this->params;
    // One row of scratch space, made for each call, so parallel blocks do not share it. When
    // BuildTables calls this, the row is the whole vector of samples.
    VectorNT<double> work(s.GetWidth());
    ApplyInverseGammaCurve(s, d, work, p[0], p[1], p[2], p[3], p[4]);
}
template <class T>
void CT_iGamma<T>::Transform32f(const Array2dT<float>& s, Array2dT<float>& d) {
    const double* p = this->params;
    VectorNT<float> work(s.GetWidth());
    ApplyInverseGammaCurve(s, d, work, p[0], p[1], p[2], p[3], p[4]);
}

template class CGammaTrans<unsigned char>;
template class CGammaTrans<unsigned short>;
template class CGammaTrans<float>;
template class CGammaTrans<double>;
template class CT_Gamma<unsigned char>;
template class CT_Gamma<unsigned short>;
template class CT_Gamma<float>;
template class CT_Gamma<double>;
template class CT_iGamma<unsigned char>;
template class CT_iGamma<unsigned short>;
template class CT_iGamma<float>;
template class CT_iGamma<double>;

// The power step of a negative base gives NaN with a success status, so samples below
// the break point, negative ones included, end with the linear segment.
void ApplyGammaCurve(const Array2dT<float>& source, Array2dT<float>& destination, double exponent,
                     double breakPoint, double offset, double gain, double slope) {
    // Computes gain x s^exponent + offset for the row and then replaces the samples below the
    // break point by s x slope. With exponent 0.5, break point 0.01, offset 0, gain 1 and slope
    // 10, a sample of 0.25 gives 0.5 and one of 0.005 gives 0.05.
    const int w = source.GetWidth();
    const int h = source.GetHeight();
    if (w <= 0 || h <= 0) return;
    for (int y = 0; y < h; ++y) {
        const float* s = source.GetRowData(y);
        float* d = destination.GetRowData(y);
        CheckIpp(ippsPowx_32f_A21(s, static_cast<float>(exponent), d, w));
        CheckIpp(ippsMulC_32f_I(static_cast<float>(gain), d, w));
        CheckIpp(ippsAddC_32f_I(static_cast<float>(offset), d, w));
        // Reads the source sample again after the destination row has been written, so the two
        // rows must not be the same memory. A NaN sample fails the comparison and keeps the result
        // of the power step.
        for (int j = 0; j < w; ++j)
            if (breakPoint > static_cast<double>(s[j])) d[j] = static_cast<float>(static_cast<double>(s[j]) * slope);
    }
}

void ApplyGammaCurve(const Array2dT<double>& source, Array2dT<double>& destination, double exponent,
                     double breakPoint, double offset, double gain, double slope) {
    const int w = source.GetWidth();
    const int h = source.GetHeight();
    if (w <= 0 || h <= 0) return;
    for (int y = 0; y < h; ++y) {
        const double* s = source.GetRowData(y);
        double* d = destination.GetRowData(y);
        // The double version takes the more accurate power function and compares and multiplies
        // without rounding to float. The order of power, gain and offset is the same, and so is
        // the need for separate rows.
        CheckIpp(ippsPowx_64f_A50(s, exponent, d, w));
        CheckIpp(ippsMulC_64f_I(gain, d, w));
        CheckIpp(ippsAddC_64f_I(offset, d, w));
        for (int j = 0; j < w; ++j)
            if (breakPoint > s[j]) d[j] = s[j] * slope;
    }
}

void ApplyInverseGammaCurve(const Array2dT<float>& source, Array2dT<float>& destination, VectorNT<float>& work,
                            double exponent, double breakPoint, double offset, double gain, double slope) {
    const int w = source.GetWidth();
    const int h = source.GetHeight();
    if (w <= 0 || h <= 0) return;
    // The inverse undoes the steps in reverse order: subtract the offset, divide by the gain,
    // raise to 1 / exponent. Gain, exponent and slope act as divisors, so they must not be zero; a
    // zero turns into an infinity and not into an error.
    const double negOffset = 0.0 - offset;
    const double invGain = 1.0 / gain;
    const double invExponent = 1.0 / exponent;
    // The break point seen from the output side of the forward curve. With break point 0.01 and
    // slope 10 the threshold is 0.1: a sample of 0.05 is linear and gives 0.005, while 0.5 goes
    // through the power and, for exponent 0.5 and gain 1, gives 0.25.
    const double threshold = breakPoint * slope;
    const double invSlope = 1.0 / slope;
    float* t = work.GetData();
    for (int y = 0; y < h; ++y) {
        const float* s = source.GetRowData(y);
        float* d = destination.GetRowData(y);
        // The shifted row goes to the work buffer, which must hold at least w samples, so the
        // source row stays as it was for the threshold test below. For the same reason the
        // destination must not be the source's memory.
        CheckIpp(ippsAddC_32f(s, static_cast<float>(negOffset), t, w));
        CheckIpp(ippsMulC_32f_I(static_cast<float>(invGain), t, w));
        CheckIpp(ippsPowx_32f_A21(t, static_cast<float>(invExponent), d, w));
        for (int j = 0; j < w; ++j)
            if (threshold > static_cast<double>(s[j]))
                d[j] = static_cast<float>(static_cast<double>(s[j]) * invSlope);
    }
}

void ApplyInverseGammaCurve(const Array2dT<double>& source, Array2dT<double>& destination, VectorNT<double>& work,
                            double exponent, double breakPoint, double offset, double gain, double slope) {
    const int w = source.GetWidth();
    const int h = source.GetHeight();
    if (w <= 0 || h <= 0) return;
    const double negOffset = 0.0 - offset;
    const double invGain = 1.0 / gain;
    const double invExponent = 1.0 / exponent;
    const double threshold = breakPoint * slope;
    const double invSlope = 1.0 / slope;
    // The same buffer rule as in the float version: at least one row long and not shared between
    // calls that run at the same time.
    double* t = work.GetData();
    for (int y = 0; y < h; ++y) {
        const double* s = source.GetRowData(y);
        double* d = destination.GetRowData(y);
        CheckIpp(ippsAddC_64f(s, negOffset, t, w));
        CheckIpp(ippsMulC_64f_I(invGain, t, w));
        CheckIpp(ippsPowx_64f_A50(t, invExponent, d, w));
        for (int j = 0; j < w; ++j)
            if (threshold > s[j]) d[j] = s[j] * invSlope;
    }
}

// ---- CIE Lab and Luv ------------------------------------------------------------------------

namespace {

// CIE 1976 constants.
constexpr double kCieEpsilon = 216.0 / 24389.0;         // 0.008856451679035631
// The constants belong together, so that the linear and the cubic parts meet. The slope is kappa /
// 116, the inverse threshold 6/29 is the cube root of epsilon, and at epsilon both parts give
// 7.787 x 0.008856 + 0.1379 = 0.2069. Changing one of them alone opens a step in the curve.
constexpr double kCieKappa = 24389.0 / 27.0;            // 903.2962962962963
constexpr double kCieInvKappa = 27.0 / 24389.0;         // 0.0011070564598794539
constexpr double kCieSlope = 841.0 / 108.0;             // 7.787037037037037
constexpr double kCieOffset = 16.0 / 116.0;             // 0.13793103448275862
constexpr double kCieInvThreshold = 6.0 / 29.0;         // 0.20689655172413793
constexpr double kCieInvSlope = 108.0 / 841.0;          // 0.12841854934601665

bool CieEmpty(const ArrayN& a) { return a.GetWidth() <= 0 || a.GetHeight() <= 0; }

IppStatus CieCbrt(const float* s, float* d, int n) { return ippsCbrt_32f_A24(s, d, n); }
IppStatus CieCbrt(const double* s, double* d, int n) { return ippsCbrt_64f_A50(s, d, n); }
IppStatus CieSqr(const float* s, float* d, int n) { return ippsSqr_32f(s, d, n); }
IppStatus CieSqr(const double* s, double* d, int n) { return ippsSqr_64f(s, d, n); }
IppStatus CieMulI(const float* s, float* d, int n) { return ippsMul_32f_I(s, d, n); }
IppStatus CieMulI(const double* s, double* d, int n) { return ippsMul_64f_I(s, d, n); }
IppStatus CieMulC(const float* s, float c, float* d, int n) { return ippsMulC_32f(s, c, d, n); }
IppStatus CieMulC(const double* s, double c, double* d, int n) { return ippsMulC_64f(s, c, d, n); }
IppStatus CieMulCI(float c, float* d, int n) { return ippsMulC_32f_I(c, d, n); }
IppStatus CieMulCI(double c, double* d, int n) { return ippsMulC_64f_I(c, d, n); }
IppStatus CieAddCI(float c, float* d, int n) { return ippsAddC_32f_I(c, d, n); }
IppStatus CieAddCI(double c, double* d, int n) { return ippsAddC_64f_I(c, d, n); }
IppStatus CieAddC(const float* s, float c, float* d, int n) { return ippsAddC_32f(s, c, d, n); }
IppStatus CieAddC(const double* s, double c, double* d, int n) { return ippsAddC_64f(s, c, d, n); }

// The linear part of f below the threshold, over a row whose cube roots are in d.
// Single values four at a time: each pair widened to double, the same compare,
// multiply, add and rounding as one at a time, the lanes above the threshold kept.
inline int CieLabFLinearQuads(const float* s, float* d, int n) {
    // Returns the number of samples done, a multiple of four, and leaves the rest to the caller's
    // scalar loop: for n = 10 it returns 8. Since d already holds the cube roots, it only has to
    // replace the lanes below the threshold.
    const __m128d eps = _mm_set1_pd(kCieEpsilon), slope = _mm_set1_pd(kCieSlope), offset = _mm_set1_pd(kCieOffset);
    int j = 0;
    for (; j + 4 <= n; j += 4) {
        const __m128 v = _mm_loadu_ps(s + j);
        const __m128d lo = _mm_cvtps_pd(v), hi = _mm_cvtps_pd(_mm_movehl_ps(v, v));
        // Each double comparison gives two masks of 64 bits. The shuffle takes the lower half of
        // each, which makes one mask of 32 bits for each of the four floats. NaN compares false
        // and keeps its lane, as in the scalar loop.
        const __m128 below = _mm_shuffle_ps(_mm_castpd_ps(_mm_cmplt_pd(lo, eps)), _mm_castpd_ps(_mm_cmplt_pd(hi, eps)),
                                            _MM_SHUFFLE(2, 0, 2, 0));
        // Groups with all four samples above the threshold keep their cube roots and need no
        // store.
        if (_mm_movemask_ps(below) == 0) continue;
        const __m128 f = _mm_movelh_ps(_mm_cvtpd_ps(_mm_add_pd(_mm_mul_pd(lo, slope), offset)),
                                       _mm_cvtpd_ps(_mm_add_pd(_mm_mul_pd(hi, slope), offset)));
        const __m128 old = _mm_loadu_ps(d + j);
        _mm_storeu_ps(d + j, _mm_or_ps(_mm_and_ps(below, f), _mm_andnot_ps(below, old)));
    }
    return j;
}
// For double nothing is done in groups; the 0 makes the scalar loop start at the first sample.
inline int CieLabFLinearQuads(const double*, double*, int) { return 0; }

// Takes the cube root of the whole row and then overwrites the samples below epsilon with the
// linear part: 0.125 gives 0.5, and 0 gives 0.1379. The second pass reads the input again, so
// input and output must be different planes. CieXYZ2LabStrip keeps to this by scaling into its own
// temporaries.
template <class K>
void CieApplyLabF(const Array2dT<K>& t, Array2dT<K>& out) {
    const int n = t.GetWidth();
    const int h = t.GetHeight();
    if (n <= 0 || h <= 0) return;
    for (int y = 0; y < h; ++y) {
        const K* s = t.GetRowData(y);
        K* d = out.GetRowData(y);
        CheckIpp(CieCbrt(s, d, n));
        for (int j = CieLabFLinearQuads(s, d, n); j < n; ++j) {
            const double v = s[j];
            if (v < kCieEpsilon) d[j] = static_cast<K>(v * kCieSlope + kCieOffset);
        }
    }
}

// The square times the input gives the cube, and inputs below 6/29 are replaced by the linear
// part: 0.5 gives 0.125, and 0.1379 gives 0. The input is used in both steps after the output has
// been written, so the two planes must be distinct.
template <class K>
void CieApplyLabFInverse(const Array2dT<K>& t, Array2dT<K>& out) {
    const int n = t.GetWidth();
    const int h = t.GetHeight();
    if (n <= 0 || h <= 0) return;
    for (int y = 0; y < h; ++y) {
        const K* s = t.GetRowData(y);
        K* d = out.GetRowData(y);
        CheckIpp(CieSqr(s, d, n));
        CheckIpp(CieMulI(s, d, n));
        for (int j = 0; j < n; ++j) {
            const double v = s[j];
            if (v < kCieInvThreshold) d[j] = static_cast<K>((v - kCieOffset) * kCieInvSlope);
        }
    }
}

// L* of Y / Yn; the scale r = 1 / Yn in the kernel's precision.
template <class K>
void CieY2L(K Yn, const Array2dT<K>& Y, Array2dT<K>& L, VectorNT<K>& buffer) {
    // The scaled row is kept in the buffer, which must hold one row, because the threshold test
    // needs the ratio after L has been written. A ratio of 0.125 gives 116 x 0.5 - 16 = 42, and
    // one of 0.001 takes the linear part and gives 0.903. Yn must not be zero.
    const int n = Y.GetWidth();
    const int h = Y.GetHeight();
    if (n <= 0 || h <= 0) return;
    const K r = K(1) / Yn;
    K* t = buffer.GetData();
    for (int y = 0; y < h; ++y) {
        K* l = L.GetRowData(y);
        CheckIpp(CieMulC(Y.GetRowData(y), r, t, n));
        CheckIpp(CieCbrt(t, l, n));
        CheckIpp(CieMulCI(K(116), l, n));
        CheckIpp(CieAddCI(K(-16), l, n));
        for (int j = 0; j < n; ++j) {
            const double v = t[j];
            if (v < kCieEpsilon) l[j] = static_cast<K>(v * kCieKappa);
        }
    }
}

// Y (for Yn = 1) of L*.
template <class K>
void CieL2Y(const Array2dT<K>& L, Array2dT<K>& Y, VectorNT<K>& buffer) {
    // The inverse of CieY2L for a white of 1; the caller multiplies by Yn. L = 42 gives (58 / 116)
    // cubed = 0.125. The switch is at 8 because 116 x 6/29 - 16 = 8. That test reads L after Y has
    // been written, so the two must not share memory.
    const int n = Y.GetWidth();
    const int h = Y.GetHeight();
    if (n <= 0 || h <= 0) return;
    K* t = buffer.GetData();
    const K c = static_cast<K>(1.0 / 116.0);
    for (int y = 0; y < h; ++y) {
        const K* l = L.GetRowData(y);
        K* d = Y.GetRowData(y);
        CheckIpp(CieAddC(l, K(16), t, n));
        CheckIpp(CieMulCI(c, t, n));
        CheckIpp(CieSqr(t, d, n));
        CheckIpp(CieMulI(t, d, n));
        for (int j = 0; j < n; ++j)
            if (l[j] < K(8)) d[j] = static_cast<K>(static_cast<double>(l[j]) * kCieInvKappa);
    }
}

// The kernels work through a block in strips of rows whose planes take about 64 KiB
// each, with their temporaries made once per block, so a strip's passes stay in the
// cache however large the block; every step is element-wise, so the strips give the
// same values as whole planes.
constexpr int kCieStripBytes = 64 * 1024;

// Returns a view and not a copy: what the kernels write through it lands in the plane it was taken
// from.
template <class K>
Array2dT<K> CieView(const Array2dT<K>& a, const Roi2d<int>& r) {
    Array2dT<K> v;
    a.GetRoiView(r, v);
    return v;
}

// Calls strip(region of the strip, temporary maker) for every strip of a w x h block;
// temporary i of a strip is a one-channel plane of the strip's size.
template <class K, class Strip>
void CieByStrips(int w, int h, int temporaries, Strip strip) {
    if (w <= 0 || h <= 0) return;
    // For float a width of 1000 gives 65536 / 4000 = 16 rows, for double 8. A float width of 20000
    // gives 0, which the next line raises to 1 so that the loop advances. The test for an empty
    // block must come first, as the width is a divisor.
    const int byRows = kCieStripBytes / static_cast<int>(static_cast<size_t>(w) * sizeof(K));
    const int rows = std::max(1, std::min(h, byRows));
    // All temporaries are slices of this one plane: number i starts at row i x rows. They
    // therefore share one row step, which the float CieMatrixStrip insists on.
    Array2dT<K> store(Size2d<int>(w, rows * std::max(temporaries, 1)), C1);
    for (int y0 = 0; y0 < h; y0 += rows) {
        const Roi2d<int> r(0, y0, w, std::min(rows, h - y0));
        // The offset uses the full strip height and the size the current one, so the slices do not
        // overlap in a shorter last strip either. An index must stay below the number of
        // temporaries asked for, or the slice lies outside the store.
        auto temp = [&](int i) { return CieView(store, Roi2d<int>(0, i * rows, r.width, r.height)); };
        strip(r, temp);
    }
}

// XYZ -> Lab on one strip; the white point's reciprocals in the kernel's precision.
template <class K>
void CieXYZ2LabStrip(const Array2dT<K>& X, const Array2dT<K>& Y, const Array2dT<K>& Z, Array2dT<K>& L,
                     Array2dT<K>& a, Array2dT<K>& b, const double white[3], Array2dT<K>& sY, Array2dT<K>& sX,
                     Array2dT<K>& sZ, Array2dT<K>& fY) {
    // f(Y) is computed first because L, a and b all need it, and it must stay unchanged until b is
    // done. L is written before X and Z are read, so the output planes must not be the input
    // planes. For the white point all three ratios are 1, which gives L = 100 and a = b = 0.
    CheckIpp(ippiMulC(Y, sY, static_cast<K>(1.0 / white[1])));
    CieApplyLabF(sY, fY);
    CheckIpp(ippiMulC(fY, L, K(116)));
    CheckIpp(ippiAddC(L, K(-16)));
    CheckIpp(ippiMulC(X, sX, static_cast<K>(1.0 / white[0])));
    CieApplyLabF(sX, a);
    // The in-place subtraction leaves f(X) - f(Y) in a, hence the factor 500. The one for b leaves
    // f(Z) - f(Y), the reverse of what b needs, which is why its factor is negative.
    CheckIpp(ippiSub(fY, a));
    CheckIpp(ippiMulC(a, K(500)));
    CheckIpp(ippiMulC(Z, sZ, static_cast<K>(1.0 / white[2])));
    CieApplyLabF(sZ, b);
    CheckIpp(ippiSub(fY, b));
    CheckIpp(ippiMulC(b, K(-200)));
}

template <class K>
void CieLab2XYZStrip(const Array2dT<K>& L, const Array2dT<K>& a, const Array2dT<K>& b, Array2dT<K>& X,
                     Array2dT<K>& Y, Array2dT<K>& Z, const double white[3], Array2dT<K>& fy, Array2dT<K>& fx,
                     Array2dT<K>& fz) {
    // fy holds (L + 16) / 116 and is added to both a / 500 and -b / 200, so the inverse curve
    // writes to Y and leaves fy alone. L = 100 with a = b = 0 makes all three values 1 and returns
    // the white point. X, Y and Z must not be the input planes, since Y is written before a is
    // read.
    CheckIpp(ippiAddC(L, fy, K(16)));
    CheckIpp(ippiMulC(fy, static_cast<K>(1.0 / 116.0)));
    CieApplyLabFInverse(fy, Y);
    CheckIpp(ippiMulC(Y, static_cast<K>(white[1])));
    CheckIpp(ippiMulC(a, fx, static_cast<K>(0.002)));
    CheckIpp(ippiAdd(fy, fx));
    CieApplyLabFInverse(fx, X);
    CheckIpp(ippiMulC(X, static_cast<K>(white[0])));
    CheckIpp(ippiMulC(b, fz, static_cast<K>(-0.005)));
    CheckIpp(ippiAdd(fy, fz));
    CieApplyLabFInverse(fz, Z);
    CheckIpp(ippiMulC(Z, static_cast<K>(white[2])));
}

// Runs a three-in, three-out strip kernel over a block: f(views of the six planes,
// temporary maker).
template <class K, class F>
void CieSixPlanes(const Array2dT<K>& s0, const Array2dT<K>& s1, const Array2dT<K>& s2, Array2dT<K>& d0,
                  Array2dT<K>& d1, Array2dT<K>& d2, int temporaries, F f) {
    // Strips are cut from the first source plane's size and run one after another, so the
    // temporaries can be used again by the next strip. The kernel gets views of equal size and
    // needs no offsets.
    CieByStrips<K>(s0.GetWidth(), s0.GetHeight(), temporaries, [&](const Roi2d<int>& r, auto& temp) {
        const Array2dT<K> a = CieView(s0, r), b = CieView(s1, r), c = CieView(s2, r);
        Array2dT<K> x = CieView(d0, r), y = CieView(d1, r), z = CieView(d2, r);
        f(a, b, c, x, y, z, temp);
    });
}

template <class K>
void CieXYZ2Lab(const Array2dT<K>& X, const Array2dT<K>& Y, const Array2dT<K>& Z, Array2dT<K>& L, Array2dT<K>& a,
                Array2dT<K>& b, const double white[3]) {
    // The count 4 has to match the highest index passed to temp plus one. The same holds for the
    // other callers of CieSixPlanes, so a kernel that gains a temporary needs a larger count here.
    CieSixPlanes(X, Y, Z, L, a, b, 4, [&](const auto& x, const auto& y, const auto& z, auto& l, auto& aa, auto& bb,
                                          auto& temp) {
        Array2dT<K> t0 = temp(0), t1 = temp(1), t2 = temp(2), t3 = temp(3);
        CieXYZ2LabStrip(x, y, z, l, aa, bb, white, t0, t1, t2, t3);
    });
}

template <class K>
void CieLab2XYZ(const Array2dT<K>& L, const Array2dT<K>& a, const Array2dT<K>& b, Array2dT<K>& X, Array2dT<K>& Y,
                Array2dT<K>& Z, const double white[3]) {
    CieSixPlanes(L, a, b, X, Y, Z, 3, [&](const auto& l, const auto& aa, const auto& bb, auto& x, auto& y, auto& z,
                                          auto& temp) {
        Array2dT<K> t0 = temp(0), t1 = temp(1), t2 = temp(2);
        CieLab2XYZStrip(l, aa, bb, x, y, z, white, t0, t1, t2);
    });
}

// 13 u'n and 13 v'n of the white point.
void CieWhiteUV(const double white[3], double& un13, double& vn13) {
    // u' = 4X / d and v' = 9Y / d, each multiplied by the factor 13 of the Luv formulas, which
    // gives 52 and 117. For the white (0.950455, 1, 1.088753), d is 19.2167 and the results are
    // 2.5719 and 6.0885. A white whose weighted sum d is zero cannot be used.
    const double d = (15.0 * white[1] + white[0]) + 3.0 * white[2];
    un13 = (52.0 * white[0]) / d;
    vn13 = (117.0 * white[1]) / d;
}

template <class K>
void CieXYZ2LuvStrip(const Array2dT<K>& X, const Array2dT<K>& Y, const Array2dT<K>& Z, Array2dT<K>& L,
                     Array2dT<K>& u, Array2dT<K>& v, double Yn, double un13, double vn13, Array2dT<K>& D,
                     Array2dT<K>& R, VectorNT<K>& buffer) {
    const int w = X.GetWidth();
    const int h = X.GetHeight();
    // D becomes X + 15 Y + 3 Z in three passes; it is both the denominator for u and v and the
    // later test for black. Both u and v are written while Y is still to be read, so the outputs
    // must not be the input planes.
    CheckIpp(ippiMulC(Y, D, K(15)));
    CheckIpp(ippiAdd(X, D));
    CheckIpp(ippiAddProductC(Z, K(3), D));
    // 1 / D; a zero denominator (black) gets the reciprocal 0 and u = v = 0 below.
    for (int y = 0; y < h; ++y) {
        const K* d = D.GetRowData(y);
        K* r = R.GetRowData(y);
        for (int j = 0; j < w; ++j) r[j] = d[j] == K(0) ? K(0) : K(1) / d[j];
    }
    CheckIpp(ippiMulC(X, u, K(52)));
    CheckIpp(ippiMul(R, u));
    CheckIpp(ippiMulC(Y, v, K(117)));
    CheckIpp(ippiMul(R, v));
    // At this point u holds 13 u' and v holds 13 v'. Subtracting the white's values and
    // multiplying by L gives u and v, so L must be complete before the two products.
    CheckIpp(ippiAddC(u, static_cast<K>(0.0 - un13)));
    CheckIpp(ippiAddC(v, static_cast<K>(0.0 - vn13)));
    CieY2L(static_cast<K>(Yn), Y, L, buffer);
    CheckIpp(ippiMul(L, v));
    CheckIpp(ippiMul(L, u));
    for (int y = 0; y < h; ++y) {
        const K* d = D.GetRowData(y);
        K* pu = u.GetRowData(y);
        K* pv = v.GetRowData(y);
        // Clears u and v where the reciprocal was set to 0 by hand. There they hold -un13 x L and
        // -vn13 x L, which is not zero if samples of opposite sign cancel in D while L is not
        // zero.
        for (int j = 0; j < w; ++j)
            if (d[j] == K(0)) pu[j] = pv[j] = K(0);
    }
}

template <class K>
void CieLuv2XYZStrip(const Array2dT<K>& L, const Array2dT<K>& u, const Array2dT<K>& v, Array2dT<K>& X,
                     Array2dT<K>& Y, Array2dT<K>& Z, double Yn, double un13, double vn13, Array2dT<K>& U,
                     Array2dT<K>& V, VectorNT<K>& buffer) {
    const int w = X.GetWidth();
    const int h = X.GetHeight();
    // Y is written first and used by X and Z, so the Y plane must not be the plane of u, which is
    // still to be read. The buffer must hold one row.
    CieL2Y(L, Y, buffer);
    CheckIpp(ippiMulC(Y, static_cast<K>(Yn)));
    // U = u + un13 x L is 13 L u', and V is 13 L v' in the same way. The factor L cancels in U /
    // V, so X = 2.25 x Y x U / V. For L = 100, u = v = 0 and the white above, U / V = 0.4224,
    // which gives X = 0.9505.
    CheckIpp(ippiMulC(L, U, static_cast<K>(un13)));
    CheckIpp(ippiAdd(u, U));
    CheckIpp(ippiMulC(L, V, static_cast<K>(vn13)));
    CheckIpp(ippiAdd(v, V));
    (void)ippiDiv(V, U, X);  // zero divisors are settled below
    CheckIpp(ippiMulC(X, K(2.25)));
    CheckIpp(ippiMul(Y, X));
    // Z is built as X x (52 L / (3 U) - 1/3) - 5 Y. X must be finished before it is multiplied in,
    // and U must still hold its sum when it divides.
    CheckIpp(ippiMulC(L, Z, static_cast<K>(52.0 / 3.0)));
    (void)ippiDiv(U, Z);
    CheckIpp(ippiAddC(Z, static_cast<K>(-1.0 / 3.0)));
    CheckIpp(ippiMul(X, Z));
    CheckIpp(ippiAddProductC(Y, K(-5), Z));
    // Where V = 0 (black): X = Z = 0. Where only U = 0: Z from the relation without U.
    for (int y = 0; y < h; ++y) {
        const K* pu = U.GetRowData(y);
        const K* pv = V.GetRowData(y);
        const K* pl = L.GetRowData(y);
        const K* py = Y.GetRowData(y);
        K* px = X.GetRowData(y);
        K* pz = Z.GetRowData(y);
        for (int j = 0; j < w; ++j) {
            if (pv[j] == K(0)) {
                px[j] = K(0);
                pz[j] = K(0);
            } else if (pu[j] == K(0)) {
                // With U = 0 the quotient above is not usable. Putting X = 2.25 Y U / V into the
                // term 52 L X / (3 U) cancels U and leaves 39 L Y / V, since 2.25 x 52 / 3 = 39;
                // the other two terms stay as they were.
                const double l = pl[j], yy = py[j], vv = pv[j], xx = px[j];
                pz[j] = static_cast<K>(39.0 * l * yy / vv - xx / 3.0 - 5.0 * yy);
            }
        }
    }
}

template <class K>
void CieXYZ2Luv(const Array2dT<K>& X, const Array2dT<K>& Y, const Array2dT<K>& Z, Array2dT<K>& L, Array2dT<K>& u,
                Array2dT<K>& v, double Yn, double un13, double vn13) {
    // Returns before the buffer is made with no elements. The single buffer serves all strips,
    // because they run in sequence on this thread.
    if (CieEmpty(X)) return;
    VectorNT<K> buffer(X.GetWidth());
    CieSixPlanes(X, Y, Z, L, u, v, 2, [&](const auto& x, const auto& y, const auto& z, auto& l, auto& uu, auto& vv,
                                          auto& temp) {
        Array2dT<K> t0 = temp(0), t1 = temp(1);
        CieXYZ2LuvStrip(x, y, z, l, uu, vv, Yn, un13, vn13, t0, t1, buffer);
    });
}

template <class K>
void CieLuv2XYZ(const Array2dT<K>& L, const Array2dT<K>& u, const Array2dT<K>& v, Array2dT<K>& X, Array2dT<K>& Y,
                Array2dT<K>& Z, double Yn, double un13, double vn13) {
    if (CieEmpty(X)) return;
    VectorNT<K> buffer(X.GetWidth());
    CieSixPlanes(L, u, v, X, Y, Z, 2, [&](const auto& l, const auto& uu, const auto& vv, auto& x, auto& y, auto& z,
                                          auto& temp) {
        Array2dT<K> t0 = temp(0), t1 = temp(1);
        CieLuv2XYZStrip(l, uu, vv, x, y, z, Yn, un13, vn13, t0, t1, buffer);
    });
}

// The linear RGB matrix of a strip: three planes of one row step each side (the
// planes of one image, or temporaries of one size).
void CieMatrixStrip(const double m[12], const Array2dT<float>& a, const Array2dT<float>& b, const Array2dT<float>& c,
                    Array2dT<float>& x, Array2dT<float>& y, Array2dT<float>& z) {
    // The IPP call takes one row step for the three source planes and one for the three
    // destination planes, so planes with differing steps cannot be passed. The two sides may
    // differ from each other, as when an image is converted into temporaries.
    if (a.GetRowStep() != b.GetRowStep() || a.GetRowStep() != c.GetRowStep() || x.GetRowStep() != y.GetRowStep() ||
        x.GetRowStep() != z.GetRowStep())
        Fail("Illegal input value");
    Ipp32f twist[3][4];
    // The twelve doubles lie row after row, three factors and an offset, which is the layout of
    // the 3 x 4 twist, so one conversion fills it.
    CheckIpp(ippsConvert_64f32f(m, &twist[0][0], 12));
    const Ipp32f* src[3] = {a.GetRowData(0), b.GetRowData(0), c.GetRowData(0)};
    Ipp32f* dst[3] = {x.GetRowData(0), y.GetRowData(0), z.GetRowData(0)};
    CheckIpp(ippiColorTwist_32f_P3R(src, a.GetRowStep(), dst, x.GetRowStep(), IppiSize{a.GetWidth(), a.GetHeight()},
                                    twist));
}
// Double planes: the products of ApplyColorMatrix (the offsets of these matrices are 0).
void CieMatrixStrip(const double m[12], const Array2dT<double>& a, const Array2dT<double>& b,
                    const Array2dT<double>& c, Array2dT<double>& x, Array2dT<double>& y, Array2dT<double>& z) {
    const double* e[9];
    // The IPP function takes a pointer to each of the nine elements. Stepping by 4 in m skips the
    // offset at positions 3, 7 and 11, so a matrix with offsets that are not zero would lose them
    // here.
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) e[3 * r + k] = &m[4 * r + k];
    for (int row = 0; row < a.GetHeight(); ++row) {
        const double* in[3] = {a.GetRowData(row), b.GetRowData(row), c.GetRowData(row)};
        double* out[3] = {x.GetRowData(row), y.GetRowData(row), z.GetRowData(row)};
        // One call multiplies a whole row: each pixel is a vector whose three components come from
        // three separate rows, and 8 bytes is the step from one double to the next.
        CheckIpp(ippmMul_mva_64f_P(e, 0, 3, 3, in, 0, 8, 3, out, 0, 8, a.GetWidth()));
    }
}

// Seven temporaries: three hold the XYZ between the two steps and four belong to CieXYZ2LabStrip.
// As XYZ is kept in temporaries, the matrix step does not write to the destination.
template <class K>
void CieRGB2LabPlanes(const Array2dT<K>& R, const Array2dT<K>& G, const Array2dT<K>& B, Array2dT<K>& L,
                      Array2dT<K>& a, Array2dT<K>& b, const double white[3]) {
    CieSixPlanes(R, G, B, L, a, b, 7, [&](const auto& r, const auto& g, const auto& bl, auto& l, auto& aa, auto& bb,
                                          auto& temp) {
        Array2dT<K> X = temp(0), Y = temp(1), Z = temp(2), t0 = temp(3), t1 = temp(4), t2 = temp(5), t3 = temp(6);
        CieMatrixStrip(RGB2XYZ_D65, r, g, bl, X, Y, Z);
        CieXYZ2LabStrip(X, Y, Z, l, aa, bb, white, t0, t1, t2, t3);
    });
}

// Six temporaries: three for XYZ and three for CieLab2XYZStrip. The matrix comes last and writes
// straight to the destination, so for float the three destination planes must share one row step.
template <class K>
void CieLab2RGBPlanes(const Array2dT<K>& L, const Array2dT<K>& a, const Array2dT<K>& b, Array2dT<K>& R,
                      Array2dT<K>& G, Array2dT<K>& B, const double white[3]) {
    CieSixPlanes(L, a, b, R, G, B, 6, [&](const auto& l, const auto& aa, const auto& bb, auto& r, auto& g, auto& bl,
                                          auto& temp) {
        Array2dT<K> X = temp(0), Y = temp(1), Z = temp(2), t0 = temp(3), t1 = temp(4), t2 = temp(5);
        CieLab2XYZStrip(l, aa, bb, X, Y, Z, white, t0, t1, t2);
        CieMatrixStrip(XYZ2RGB_D65, X, Y, Z, r, g, bl);
    });
}

}  // namespace

// For all four functions input and output must be different planes, because the linear part is
// computed from the input after the output row has been written.
void ApplyLabF(const Array2dT<float>& s, Array2dT<float>& d) { CieApplyLabF(s, d); }
void ApplyLabF(const Array2dT<double>& s, Array2dT<double>& d) { CieApplyLabF(s, d); }
void ApplyLabFInverse(const Array2dT<float>& s, Array2dT<float>& d) { CieApplyLabFInverse(s, d); }
void ApplyLabFInverse(const Array2dT<double>& s, Array2dT<double>& d) { CieApplyLabFInverse(s, d); }
// The buffer of Y2L and L2Y must hold at least one row and must not be used by two threads at the
// same time.
void Y2L(float Yn, const Array2dT<float>& Y, Array2dT<float>& L, VectorNT<float>& b) { CieY2L(Yn, Y, L, b); }
void Y2L(double Yn, const Array2dT<double>& Y, Array2dT<double>& L, VectorNT<double>& b) { CieY2L(Yn, Y, L, b); }
void L2Y(const Array2dT<float>& L, Array2dT<float>& Y, VectorNT<float>& b) { CieL2Y(L, Y, b); }
void L2Y(const Array2dT<double>& L, Array2dT<double>& Y, VectorNT<double>& b) { CieL2Y(L, Y, b); }

// The two colour-space codes tell how integer samples are decoded and encoded; the kernels
// themselves see plain XYZ and Lab values.
template <class T>
CT_XYZ2Lab<T>::CT_XYZ2Lab(const ArrayN& s, const ArrayN& d, const double white[3])
    : CColorTrans<T>(s, d, white, CS_XYZ, CS_Lab) {}
template <class T>
void CT_XYZ2Lab<T>::Transform64f(const Array2dT<double>& X, const Array2dT<double>& Y, const Array2dT<double>& Z,
                                 Array2dT<double>& L, Array2dT<double>& a, Array2dT<double>& b) {
    CieXYZ2Lab(X, Y, Z, L, a, b, this->whitePoint);
}
template <class T>
void CT_XYZ2Lab<T>::Transform32f(const Array2dT<float>& X, const Array2dT<float>& Y, const Array2dT<float>& Z,
                                 Array2dT<float>& L, Array2dT<float>& a, Array2dT<float>& b) {
    CieXYZ2Lab(X, Y, Z, L, a, b, this->whitePoint);
}

template <class T>
CT_Lab2XYZ<T>::CT_Lab2XYZ(const ArrayN& s, const ArrayN& d, const double white[3])
    : CColorTrans<T>(s, d, white, CS_Lab, CS_XYZ) {}
template <class T>
void CT_Lab2XYZ<T>::Transform64f(const Array2dT<double>& L, const Array2dT<double>& a, const Array2dT<double>& b,
                                 Array2dT<double>& X, Array2dT<double>& Y, Array2dT<double>& Z) {
    CieLab2XYZ(L, a, b, X, Y, Z, this->whitePoint);
}
template <class T>
void CT_Lab2XYZ<T>::Transform32f(const Array2dT<float>& L, const Array2dT<float>& a, const Array2dT<float>& b,
                                 Array2dT<float>& X, Array2dT<float>& Y, Array2dT<float>& Z) {
    CieLab2XYZ(L, a, b, X, Y, Z, this->whitePoint);
}

template <class T>
CT_RGB2Lab<T>::CT_RGB2Lab(const ArrayN& s, const ArrayN& d, const double white[3])
    : CColorTrans<T>(s, d, white, CS_sRGB, CS_Lab) {}
template <class T>
void CT_RGB2Lab<T>::Transform64f(const Array2dT<double>& R, const Array2dT<double>& G, const Array2dT<double>& B,
                                 Array2dT<double>& L, Array2dT<double>& a, Array2dT<double>& b) {
    CieRGB2LabPlanes(R, G, B, L, a, b, this->whitePoint);
}
template <class T>
void CT_RGB2Lab<T>::Transform32f(const Array2dT<float>& R, const Array2dT<float>& G, const Array2dT<float>& B,
                                 Array2dT<float>& L, Array2dT<float>& a, Array2dT<float>& b) {
    CieRGB2LabPlanes(R, G, B, L, a, b, this->whitePoint);
}

namespace {

// One block of the RGB -> Lab (matrix RGB2XYZ_D65) or XYZ -> Lab (matrix null) chain
// through the one-pass Lab rows (CieLabRows.h), row by row: the chain of the Transform
// kernels with the decoding of colour space in and the Lab encoding, value for value.
template <class T>
void CieLabOnePass(const Array2dT<T>* planes, const Roi2d<int>& block, const double white[3], const double* matrix,
                   eColorSpace in) {
    // The planes come in the order of three sources and three destinations. The caller chooses the
    // chain: with a matrix the samples are multiplied first, with a null pointer they are taken as
    // XYZ.
    if (IsEmpty(block)) return;
    Array2dT<T> v[6];
    for (int k = 0; k < 6; ++k) planes[k].GetRoiView(block, v[k]);
    const int w = block.width;
    // Collects the six row pointers for each row and hands them to the row function of the pixel
    // type, so the branches below differ only in that function and its constants.
    auto rows = [&](auto run) {
        for (int y = 0; y < block.height; ++y) {
            const T* src[3] = {v[0].GetRowData(y), v[1].GetRowData(y), v[2].GetRowData(y)};
            T* dst[3] = {v[3].GetRowData(y), v[4].GetRowData(y), v[5].GetRowData(y)};
            run(src, dst);
        }
    };
    if constexpr (std::is_same_v<T, double>) {
        CieLabSteps64f steps;
        steps.multiplied = matrix != nullptr;
        for (int r = 0; r < 3; ++r) {
            // The pointer is tested in the loop condition, so a null matrix is not read and the
            // flag set above tells the rows to skip the multiplication. Only three columns are
            // copied here, while the float chain below copies the offsets too.
            for (int k = 0; k < 3 && matrix; ++k) steps.matrix[r][k] = matrix[4 * r + k];
            steps.scale[r] = 1.0 / white[r];
        }
        rows([&](const T* const* src, T* const* dst) { CieLabRows64f(src, dst, w, steps); });
    } else {
        // The single-precision chain: the twist's float coefficients, the white's
        // reciprocals in float, the decoding of colour space in and the Lab encoding.
        CieLabSteps32f steps;
        constexpr bool sixteen = std::is_same_v<T, unsigned short>;
        steps.twisted = matrix != nullptr;
        // The factor is asked for plane 0 and used for all three, so the input space must decode
        // its planes alike. The Lab encoding differs between L and the other two and is therefore
        // fetched for each plane.
        steps.decode = static_cast<float>(ColorDecodeAffine(in, 0, sixteen).factor);
        for (int r = 0; r < 3; ++r) {
            for (int k = 0; k < 4 && matrix; ++k) steps.twist[r][k] = static_cast<float>(matrix[4 * r + k]);
            steps.scale[r] = static_cast<float>(1.0 / white[r]);
            const ColorCodeAffine e = ColorEncodeAffine(CS_Lab, r, sixteen);
            steps.encodeOffset[r] = static_cast<float>(e.offset);
            steps.encodeFactor[r] = static_cast<float>(e.factor);
        }
        rows([&](const T* const* src, T* const* dst) {
            if constexpr (std::is_same_v<T, unsigned char>) CieLabRows8u(src, dst, w, steps);
            else if constexpr (std::is_same_v<T, unsigned short>) CieLabRows16u(src, dst, w, steps);
            else CieLabRows32f(src, dst, w, steps);
        });
    }
}

// Whole rows of about 32K pixels (at least one row).
void CieLabGrains(const Roi2d<int>& region, int& xGrain, int& yGrain) {
    // A region 1000 wide gives blocks of 32 rows; one 100000 wide gives single rows. The lower
    // limit on the width comes first because it is the divisor of the next line, so an empty
    // region is harmless here.
    xGrain = std::max(region.width, 1);
    yGrain = std::max(1, 32768 / xGrain);
}

}  // namespace

// Uses the size in region, so it must run after InitRegion. The grain depends on the width alone
// and not on the number of threads, unlike the one of the interleaved operators.
template <class T>
bool CT_RGB2Lab<T>::SetGrainSize() {
    CieLabGrains(this->region, this->xGrain, this->yGrain);
    return true;
}

template <class T>
bool CT_XYZ2Lab<T>::SetGrainSize() {
    CieLabGrains(this->region, this->xGrain, this->yGrain);
    return true;
}

// Replaces the base's strips of decoding, kernel and encoding by the one-pass rows for all four
// pixel types. Blocks of this operator therefore do not pass through Transform32f or Transform64f,
// and a change to the Lab formulas has to be made in both places to keep them equal.
template <class T>
void CT_RGB2Lab<T>::ProcessBlock(Roi2d<int>& block) {
    const Array2dT<T> planes[6] = {this->srcPlane0, this->srcPlane1, this->srcPlane2,
                                   this->dstPlane0, this->dstPlane1, this->dstPlane2};
    CieLabOnePass(planes, block, this->whitePoint, RGB2XYZ_D65, CS_sRGB);
}

// The same one-pass road without a matrix: the source already is XYZ, and its code selects the
// decoding of integer samples.
template <class T>
void CT_XYZ2Lab<T>::ProcessBlock(Roi2d<int>& block) {
    const Array2dT<T> planes[6] = {this->srcPlane0, this->srcPlane1, this->srcPlane2,
                                   this->dstPlane0, this->dstPlane1, this->dstPlane2};
    CieLabOnePass(planes, block, this->whitePoint, nullptr, CS_XYZ);
}

// Lab is the input here, so the codes are swapped against CT_RGB2Lab; the white point must be the
// one used for the forward conversion if the colours are to come back.
template <class T>
CT_Lab2RGB<T>::CT_Lab2RGB(const ArrayN& s, const ArrayN& d, const double white[3])
    : CColorTrans<T>(s, d, white, CS_Lab, CS_sRGB) {}
template <class T>
void CT_Lab2RGB<T>::Transform64f(const Array2dT<double>& L, const Array2dT<double>& a, const Array2dT<double>& b,
                                 Array2dT<double>& R, Array2dT<double>& G, Array2dT<double>& B) {
    CieLab2RGBPlanes(L, a, b, R, G, B, this->whitePoint);
}
template <class T>
void CT_Lab2RGB<T>::Transform32f(const Array2dT<float>& L, const Array2dT<float>& a, const Array2dT<float>& b,
                                 Array2dT<float>& R, Array2dT<float>& G, Array2dT<float>& B) {
    CieLab2RGBPlanes(L, a, b, R, G, B, this->whitePoint);
}

template <class T>
CT_XYZ2Luv<T>::CT_XYZ2Luv(const ArrayN& s, const ArrayN& d, const double white[3])
    : CColorTrans<T>(s, d, white, CS_XYZ, CS_uvL) {
    // The white's chromaticity terms are computed once for the operator and are only read by the
    // kernels, so parallel blocks can share them. Yn is taken from the stored white point instead.
    CieWhiteUV(white, un13, vn13);
}
template <class T>
void CT_XYZ2Luv<T>::Transform64f(const Array2dT<double>& X, const Array2dT<double>& Y, const Array2dT<double>& Z,
                                 Array2dT<double>& L, Array2dT<double>& u, Array2dT<double>& v) {
    CieXYZ2Luv(X, Y, Z, L, u, v, this->whitePoint[1], un13, vn13);
}
template <class T>
void CT_XYZ2Luv<T>::Transform32f(const Array2dT<float>& X, const Array2dT<float>& Y, const Array2dT<float>& Z,
                                 Array2dT<float>& L, Array2dT<float>& u, Array2dT<float>& v) {
    CieXYZ2Luv(X, Y, Z, L, u, v, this->whitePoint[1], un13, vn13);
}

template <class T>
CT_Luv2XYZ<T>::CT_Luv2XYZ(const ArrayN& s, const ArrayN& d, const double white[3])
    : CColorTrans<T>(s, d, white, CS_uvL, CS_XYZ) {
    // The same two terms as in CT_XYZ2Luv. Both directions must use the same white point, as the
    // inverse adds back what the forward one subtracted.
    CieWhiteUV(white, un13, vn13);
}
template <class T>
void CT_Luv2XYZ<T>::Transform64f(const Array2dT<double>& L, const Array2dT<double>& u, const Array2dT<double>& v,
                                 Array2dT<double>& X, Array2dT<double>& Y, Array2dT<double>& Z) {
    CieLuv2XYZ(L, u, v, X, Y, Z, this->whitePoint[1], un13, vn13);
}
template <class T>
void CT_Luv2XYZ<T>::Transform32f(const Array2dT<float>& L, const Array2dT<float>& u, const Array2dT<float>& v,
                                 Array2dT<float>& X, Array2dT<float>& Y, Array2dT<float>& Z) {
    CieLuv2XYZ(L, u, v, X, Y, Z, this->whitePoint[1], un13, vn13);
}

// IPP's conversion is given no white point, so its results need not agree with those of CT_XYZ2Luv
// for a white chosen by the caller.
template <class T>
bool CT_RGB2Luv<T>::TransformC3(const Array2dT<T>& s, Array2dT<T>& d) {
    return Exception::VerifyIPP(ippiRGBToLUV(s, d), __FILE__, __LINE__);
}
template <class T>
bool CT_Luv2RGB<T>::TransformC3(const Array2dT<T>& s, Array2dT<T>& d) {
    return Exception::VerifyIPP(ippiLUVToRGB(s, d), __FILE__, __LINE__);
}

template class CT_XYZ2Lab<unsigned char>;
template class CT_XYZ2Lab<unsigned short>;
template class CT_XYZ2Lab<float>;
template class CT_XYZ2Lab<double>;
template class CT_Lab2XYZ<unsigned char>;
template class CT_Lab2XYZ<unsigned short>;
template class CT_Lab2XYZ<float>;
template class CT_Lab2XYZ<double>;
template class CT_RGB2Lab<unsigned char>;
template class CT_RGB2Lab<unsigned short>;
template class CT_RGB2Lab<float>;
template class CT_RGB2Lab<double>;
template class CT_Lab2RGB<unsigned char>;
template class CT_Lab2RGB<unsigned short>;
template class CT_Lab2RGB<float>;
template class CT_Lab2RGB<double>;
template class CT_XYZ2Luv<unsigned char>;
template class CT_XYZ2Luv<unsigned short>;
template class CT_XYZ2Luv<float>;
template class CT_XYZ2Luv<double>;
template class CT_Luv2XYZ<unsigned char>;
template class CT_Luv2XYZ<unsigned short>;
template class CT_Luv2XYZ<float>;
template class CT_Luv2XYZ<double>;
// Not built for double, because COpInterleavePlanar above has no double version; double images
// need the planar XYZ and Luv operators.
template class CT_RGB2Luv<unsigned char>;
template class CT_RGB2Luv<unsigned short>;
template class CT_RGB2Luv<float>;
template class CT_Luv2RGB<unsigned char>;
template class CT_Luv2RGB<unsigned short>;
template class CT_Luv2RGB<float>;
