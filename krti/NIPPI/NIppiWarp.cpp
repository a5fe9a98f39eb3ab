// ippiRotate, ippiWarpAffine, ippiWarpBilinear, ippiWarpPerspective, ippiRemap and
// the geometry queries. One template per destination form; a table per element type
// and operation names its six IPP variants.
#include "NIPPI/NIppiWarp.h"

#include "NIPPI/NIppiGeometryArgs.h"
#include "ipp.h"

namespace {

using namespace nippi;

// Rectangle-form transforms: (source, destination memory start, step, ROI rectangle, extra...).
template <class T, class Extra>
using RectI = IppStatus (*)(const T*, IppiSize, int, IppiRect, T*, int, IppiRect, Extra, int);
// The planar form takes arrays of plane pointers, while size, step and ROI are given once and hold
// for all planes.
template <class T, class Extra>
using RectP = IppStatus (*)(const T* const*, IppiSize, int, IppiRect, T* const*, int, IppiRect, Extra, int);
// Rotation needs its own type because three doubles (angle, x shift, y shift) stand where the
// other warps have a single coefficient pointer.
template <class T>
using RotI = IppStatus (*)(const T*, IppiSize, int, IppiRect, T*, int, IppiRect, double, double, double, int);
template <class T>
using RotP = IppStatus (*)(const T* const*, IppiSize, int, IppiRect, T* const*, int, IppiRect, double, double,
                           double, int);
// The destination is described by a size without a position, unlike the rectangle forms, so its
// pointer must already stand at the ROI's first pixel.
template <class T>
using RemapI = IppStatus (*)(const T*, IppiSize, int, IppiRect, const Ipp32f*, int, const Ipp32f*, int, T*, int,
                             IppiSize, int);
template <class T>
using RemapP = IppStatus (*)(const T* const*, IppiSize, int, IppiRect, const Ipp32f*, int, const Ipp32f*, int,
                             T* const*, int, IppiSize, int);

using Affine = const double (*)[3];
using Bilinear = const double (*)[4];
using Perspective = const double (*)[3];

// Pastes the IPP names together: ippiRotate with 8u gives ippiRotate_8u_C1R, ippiRotate_8u_C3R and
// so on. The names fill GeoVariants by position, four interleaved variants and then two planar
// ones, so their order must follow that type.
#define KRT_GEO_TABLE(NAME, S) \
    { NAME##_##S##_C1R, NAME##_##S##_C3R, NAME##_##S##_C4R, NAME##_##S##_AC4R, NAME##_##S##_P3R, NAME##_##S##_P4R }

// The five operations of one element type.
template <class T>
struct WarpTable {
    GeoVariants<RotI<T>, RotP<T>> rotate;
    GeoVariants<RectI<T, Affine>, RectP<T, Affine>> affine;
    GeoVariants<RectI<T, Bilinear>, RectP<T, Bilinear>> bilinear;
    // Affine and Perspective are the same pointer type, so the compiler would not notice if the
    // affine and perspective tables were swapped. Bilinear has rows of four and would be caught.
    GeoVariants<RectI<T, Perspective>, RectP<T, Perspective>> perspective;
    GeoVariants<RemapI<T>, RemapP<T>> remap;
};
// The five tables are matched to the fields of WarpTable by position; a field that is moved or
// added must be moved or added here too.
#define KRT_WARP_TABLE(S)                                                                                  \
    {                                                                                                      \
        KRT_GEO_TABLE(ippiRotate, S), KRT_GEO_TABLE(ippiWarpAffine, S), KRT_GEO_TABLE(ippiWarpBilinear, S), \
            KRT_GEO_TABLE(ippiWarpPerspective, S), KRT_GEO_TABLE(ippiRemap, S)                              \
    }
// The tables are compile-time constants, and each entry must convert to its function pointer type,
// so an IPP function with a different signature stops the build.
constexpr WarpTable<Ipp8u> kWarp8u KRT_WARP_TABLE(8u);
constexpr WarpTable<Ipp16u> kWarp16u KRT_WARP_TABLE(16u);
constexpr WarpTable<Ipp32f> kWarp32f KRT_WARP_TABLE(32f);
#undef KRT_WARP_TABLE
#undef KRT_GEO_TABLE

// Destination in the rectangle form: memory start (plane pointers from it), row step
// and ROI rectangle; the scalars follow in IPP's order.
template <class T, class FnI, class FnP, class... Scalars>
IppStatus RectForm(const Array2dT<T>& src, Array2dT<T>& dst, const GeoVariants<FnI, FnP>& v, Scalars... scalars) {
    // The pair is worked out from both images, so a source and destination of different layouts
    // can be refused or matched to a variant in one place.
    const eChannelsPairType pair = PairOf(src, dst);
    const WholeArg<const T> s = WholeIn(src);
    const WholeArg<T> d = WholeOut(dst);
    // GeoDispatch calls one of the two lambdas, depending on whether the pair is interleaved or
    // planar. Both pass the same arguments and differ only in pixel pointers versus plane pointer
    // arrays.
    return GeoDispatch(
        pair, v, [&](FnI fn) { return fn(s.mem, s.size, s.step, s.roi, d.mem, d.step, d.roi, scalars...); },
        [&](FnP fn, auto planes) {
            // planes carries the plane count in its type, which makes n a constant usable as a
            // template argument; an ordinary int parameter could not serve here.
            constexpr int n = decltype(planes)::value;
            // Plane pointers start from the memory start, not the ROI, because the ROI rectangle
            // passed along already holds the offset. Starting at the ROI would apply that offset
            // twice.
            const auto sp = s.template Planes<n>(s.mem);
            const auto dp = d.template Planes<n>(d.mem);
            return fn(sp.data(), s.size, s.step, s.roi, dp.data(), d.step, d.roi, scalars...);
        });
}

template <class T>
IppStatus RemapForm(const Array2dT<T>& src, const Array2dT<float>& xMap, const Array2dT<float>& yMap,
                    Array2dT<T>& dst, int interpolation, const WarpTable<T>& t) {
    // IPP gets no size for the maps and reads one entry from each per destination pixel, so both
    // must match the destination ROI before the call.
    CheckSizes(xMap, dst, "xMap, Dst");
    CheckSizes(yMap, dst, "yMap, Dst");
    const eChannelsPairType pair = PairOf(src, dst);
    const WholeArg<const T> s = WholeIn(src);
    const WholeArg<T> d = WholeOut(dst);
    const IppiSize dstSize{dst.roiWidth, dst.roiHeight};
    // The maps run from destination to source: if xMap holds 12.5 and yMap 7.25 for a pixel, that
    // pixel is interpolated at x = 12.5, y = 7.25 of the source.
    const float* xm = xMap.GetData();
    const float* ym = yMap.GetData();
    return GeoDispatch(
        pair, t.remap,
        [&](RemapI<T> fn) {
            return fn(s.mem, s.size, s.step, s.roi, xm, xMap.GetRowStep(), ym, yMap.GetRowStep(), d.roiData, d.step,
                      dstSize, interpolation);
        },
        [&](RemapP<T> fn, auto planes) {
            constexpr int n = decltype(planes)::value;
            const auto sp = s.template Planes<n>(s.mem);
            // The destination planes start at the ROI data while the source planes start at the
            // memory start: only the source is passed with a rectangle. Using d.mem here would
            // write to the image's corner instead of its ROI.
            const auto dp = d.template Planes<n>(d.roiData);
            return fn(sp.data(), s.size, s.step, s.roi, xm, xMap.GetRowStep(), ym, yMap.GetRowStep(), dp.data(),
                      d.step, dstSize, interpolation);
        });
}

}  // namespace

// Generates the five public overloads of one element type. The coefficient arrays decay to
// pointers to rows, which is the type the tables expect; the column count is therefore checked by
// the compiler, but the number of rows is not.
#define KRT_WARP_WRAPPERS(T, TABLE)                                                                            \
    IppStatus ippiRotate(const Array2dT<T>& src, Array2dT<T>& dst, double angle, double xShift, double yShift, \
                         int interpolation) {                                                                  \
        return RectForm(src, dst, TABLE.rotate, angle, xShift, yShift, interpolation);                         \
    }                                                                                                          \
    IppStatus ippiWarpAffine(const Array2dT<T>& src, Array2dT<T>& dst, const double coeffs[2][3],              \
                             int interpolation) {                                                              \
        return RectForm(src, dst, TABLE.affine, coeffs, interpolation);                                        \
    }                                                                                                          \
    IppStatus ippiWarpBilinear(const Array2dT<T>& src, Array2dT<T>& dst, const double coeffs[2][4],            \
                               int interpolation) {                                                            \
        return RectForm(src, dst, TABLE.bilinear, coeffs, interpolation);                                      \
    }                                                                                                          \
    IppStatus ippiWarpPerspective(const Array2dT<T>& src, Array2dT<T>& dst, const double coeffs[3][3],         \
                                  int interpolation) {                                                         \
        return RectForm(src, dst, TABLE.perspective, coeffs, interpolation);                                   \
    }                                                                                                          \
    IppStatus ippiRemap(const Array2dT<T>& src, const Array2dT<float>& xMap, const Array2dT<float>& yMap,      \
                        Array2dT<T>& dst, int interpolation) {                                                 \
        return RemapForm(src, xMap, yMap, dst, interpolation, TABLE);                                          \
    }

// T must be the type behind the table's Ipp type, as unsigned char is for Ipp8u, or template
// deduction from image and table fails.
KRT_WARP_WRAPPERS(unsigned char, kWarp8u)
KRT_WARP_WRAPPERS(unsigned short, kWarp16u)
KRT_WARP_WRAPPERS(float, kWarp32f)
#undef KRT_WARP_WRAPPERS

IppStatus ippiGetRotateBound(Roi2d<int> srcRoi, double bound[2][2], double angle, double xShift, double yShift) {
    // ToRect is what selects IPP's function of the same name, which takes an IppiRect. Passing
    // srcRoi as it is would match this wrapper again and recurse without end.
    return ::ippiGetRotateBound(ToRect(srcRoi), bound, angle, xShift, yShift);
}
// quad receives the four transformed corners as x, y pairs. With rows {1, 0, 5} and {0, 1, 3} the
// point (2, 1) moves to (7, 4).
IppStatus ippiGetAffineQuad(Roi2d<int> srcRoi, double quad[4][2], const double coeffs[2][3]) {
    return ::ippiGetAffineQuad(ToRect(srcRoi), quad, coeffs);
}
// Here the third coefficient row acts as a divisor: {0, 0, 2} halves both coordinates that the
// first two rows produce.
IppStatus ippiGetPerspectiveQuad(Roi2d<int> srcRoi, double quad[4][2], const double coeffs[3][3]) {
    return ::ippiGetPerspectiveQuad(ToRect(srcRoi), quad, coeffs);
}
