// Colour-conversion wrappers. Three shapes serve every overload: a three-channel
// conversion (C3R, AC4R and, where IPP has it, P3R in one call with plane pointers),
// the gray conversion (C3C1R, AC4C1R, and the library's own planar forms) and the
// demosaic (C1C3R). Each checks the ROI sizes, forms the layout pair of source and
// destination and calls the IPP variant of the pair.
#include "NCT/NCT.h"

#include "Exception.h"
#include "NIPPCV/NIppcvAccumulation.h"
#include "NIPPI/NIppiArithC.h"
#include "NIPPI/NIppiConventions.h"
#include "ipp.h"

namespace {

using namespace nippi;


// Signature shared by IPP's interleaved conversions: source and its step, destination and its
// step, then the ROI. Steps are in bytes.
template <class T>
using PackedFn = IppStatus (*)(const T*, int, T*, int, IppiSize);
// Planar form: each image passes an array of plane pointers but a single step, so its planes must
// share one row pitch.
template <class T>
using PlanarFn = IppStatus (*)(const T* const*, int, T* const*, int, IppiSize);
// The matrix comes last and, as a parameter, decays to a pointer to rows of four floats, so
// passing it on copies no coefficients.
template <class T>
using TwistFn = IppStatus (*)(const T*, int, T*, int, IppiSize, const Ipp32f[3][4]);
template <class T>
using TwistPlanarFn = IppStatus (*)(const T* const*, int, T* const*, int, IppiSize, const Ipp32f[3][4]);

// A three-channel conversion: C3R, AC4R, and P3R when p3 is given (the source's ROI
// size).
template <class T>
IppStatus Convert3(const Array2dT<T>& src, Array2dT<T>& dst, PackedFn<T> c3, PackedFn<T> ac4,
                   PlanarFn<T> p3 = nullptr) {
    // Sizes are compared before the layouts, so a size mismatch is reported ahead of an
    // unsupported pair.
    CheckSizes(src, dst, kSrcDst);
    const eChannelsPairType pair = PairOf(src, dst);
    const auto s = In(src);
    const auto d = Out(dst);
    switch (pair) {
        case C3R: return c3(s.data, s.step, d.data, d.step, s.size);
        case AC4R: return ac4(s.data, s.step, d.data, d.step, s.size);
        case P3R:
            // Conversions defined without a planar function arrive with a null p3 and end in the
            // same refusal as an unlisted pair.
            if (p3 == nullptr) break;
            // The temporaries returned by PlanePointers live until the end of the full expression,
            // so they outlast the IPP call.
            return p3(PlanePointers<3>(s).data(), s.step, PlanePointers<3>(d).data(), d.step, s.size);
        default: break;
    }
    // No return follows, so the function relies on IllegalInput not coming back.
    IllegalInput();
}

// The colour twist: C3R and AC4R with the source's ROI size, P3R in one call with the
// destination's.
template <class T>
IppStatus Twist(const Array2dT<T>& src, Array2dT<T>& dst, const Ipp32f twist[3][4], TwistFn<T> c3, TwistFn<T> ac4,
                TwistPlanarFn<T> p3) {
    CheckSizes(src, dst, kSrcDst);
    const eChannelsPairType pair = PairOf(src, dst);
    const auto s = In(src);
    const auto d = Out(dst);
    switch (pair) {
        case C3R: return c3(s.data, s.step, d.data, d.step, s.size, twist);
        case AC4R: return ac4(s.data, s.step, d.data, d.step, s.size, twist);
        case P3R: return p3(PlanePointers<3>(s).data(), s.step, PlanePointers<3>(d).data(), d.step, d.size, twist);
        default: IllegalInput();
    }
}

// Gray from interleaved pixels: C3C1R, AC4C1R.
template <class T>
IppStatus GrayPacked(eChannelsPairType pair, const Array2dT<T>& src, Array2dT<T>& dst, PackedFn<T> c3c1,
                     PackedFn<T> ac4c1) {
    // Sizes are not compared here: Gray and the float ippiRGBToGray do that before they form the
    // pair, and a new caller has to do the same.
    const auto s = In(src);
    const auto d = Out(dst);
    switch (pair) {
        case C3C1R: return c3c1(s.data, s.step, d.data, d.step, s.size);
        case AC4C1R: return ac4c1(s.data, s.step, d.data, d.step, s.size);
        default: IllegalInput();
    }
}

template <class T>
IppStatus Gray(const Array2dT<T>& src, Array2dT<T>& dst, PackedFn<T> c3c1, PackedFn<T> ac4c1) {
    CheckSizes(src, dst, kSrcDst);
    return GrayPacked(PairOf(src, dst), src, dst, c3c1, ac4c1);
}

// Gray from three float planes in three single-precision passes over Dst.
IppStatus GrayFromPlanes(const Array2dT<float>& src, Array2dT<float>& dst) {
    Array2dT<float> plane;
    src.GetChannel(0, plane);
    // ippiMulC overwrites dst, while the two later passes add to it, so this pass must run first.
    // For plane values 100, 200 and 50, dst goes through 29.9 and 147.3 to 153.0.
    Exception::VerifyIPP(ippiMulC(plane, dst, 0.299f), __FILE__, __LINE__);
    src.GetChannel(1, plane);
    Exception::VerifyIPP(ippiAddProductC(plane, 0.587f, dst), __FILE__, __LINE__);
    src.GetChannel(2, plane);
    Exception::VerifyIPP(ippiAddProductC(plane, 0.114f, dst), __FILE__, __LINE__);
    // The status of each pass has already gone to VerifyIPP, so only success is left to report.
    return ippStsNoErr;
}

// Unlike in the other aliases, the rectangle to convert and the size of the source stand before
// the source step.
template <class T>
using CfaFn = IppStatus (*)(const T*, IppiRect, IppiSize, int, T*, int, IppiBayerGrid, int);

// The demosaic of the source's ROI as a mosaic of its own.
template <class T>
IppStatus Cfa(const Array2dT<T>& src, Array2dT<T>& dst, IppiBayerGrid grid, int interpolation, CfaFn<T> fn) {
    CheckSizes(src, dst, kSrcDst);
    if (PairOf(src, dst) != C1C3R) IllegalInput();
    const auto s = In(src);
    const auto d = Out(dst);
    // grid describes the mosaic as seen from s.data. If the source ROI moves one column to the
    // right, a BGGR mosaic reads as GBRG, and the caller has to pass that code instead.
    return fn(s.data, IppiRect{0, 0, s.size.width, s.size.height}, s.size, s.step, d.data, d.step, grid,
              interpolation);
}

}  // namespace

// ---- Three-channel conversions ----------------------------------------------------------

#define KRT_NCT_PACKED(NAME, T, S)                                                      \
    IppStatus NAME(const Array2dT<T>& Src, Array2dT<T>& Dst) {                          \
        return Convert3<T>(Src, Dst, NAME##_##S##_C3R, NAME##_##S##_AC4R);              \
    }
// Token pasting builds the IPP names: ippiRGBToYUV with 8u gives ippiRGBToYUV_8u_C3R, _AC4R and
// _P3R. IPP must declare all three, so a conversion without a planar variant belongs in
// KRT_NCT_PACKED or it will not compile.
#define KRT_NCT_PACKED_PLANAR(NAME, T, S)                                               \
    IppStatus NAME(const Array2dT<T>& Src, Array2dT<T>& Dst) {                          \
        return Convert3<T>(Src, Dst, NAME##_##S##_C3R, NAME##_##S##_AC4R, NAME##_##S##_P3R); \
    }
// One use defines three overloads, so IPP must offer the conversion for all three pixel types; HSV
// is expanded type by type below because it has no float overload here.
#define KRT_NCT_THREE_TYPES(NAME) \
    KRT_NCT_PACKED(NAME, unsigned char, 8u) KRT_NCT_PACKED(NAME, unsigned short, 16u) KRT_NCT_PACKED(NAME, float, 32f)

// Each expansion is a complete function definition, so no semicolon follows. The overloads do not
// clash with IPP's functions, whose names carry type and layout suffixes.
KRT_NCT_THREE_TYPES(ippiRGBToXYZ)
KRT_NCT_THREE_TYPES(ippiXYZToRGB)
KRT_NCT_THREE_TYPES(ippiRGBToHLS)
KRT_NCT_THREE_TYPES(ippiHLSToRGB)
KRT_NCT_THREE_TYPES(ippiRGBToLUV)
KRT_NCT_THREE_TYPES(ippiLUVToRGB)
KRT_NCT_PACKED(ippiRGBToHSV, unsigned char, 8u)
KRT_NCT_PACKED(ippiRGBToHSV, unsigned short, 16u)
KRT_NCT_PACKED(ippiHSVToRGB, unsigned char, 8u)
KRT_NCT_PACKED(ippiHSVToRGB, unsigned short, 16u)
KRT_NCT_PACKED_PLANAR(ippiRGBToYCbCr, unsigned char, 8u)
KRT_NCT_PACKED_PLANAR(ippiYCbCrToRGB, unsigned char, 8u)
KRT_NCT_PACKED_PLANAR(ippiRGBToYUV, unsigned char, 8u)

// ---- Colour twist -------------------------------------------------------------------------

IppStatus ippiColorTwist(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& Dst, const Ipp32f twist[3][4]) {
    // In these names 32f is the matrix type and 8u the pixel type; the float overload's functions
    // carry a single 32f. The explicit template argument makes a function for another pixel type a
    // compile error.
    return Twist<unsigned char>(Src, Dst, twist, ippiColorTwist32f_8u_C3R, ippiColorTwist32f_8u_AC4R,
                                ippiColorTwist32f_8u_P3R);
}
IppStatus ippiColorTwist(const Array2dT<unsigned short>& Src, Array2dT<unsigned short>& Dst,
                         const Ipp32f twist[3][4]) {
    return Twist<unsigned short>(Src, Dst, twist, ippiColorTwist32f_16u_C3R, ippiColorTwist32f_16u_AC4R,
                                 ippiColorTwist32f_16u_P3R);
}
IppStatus ippiColorTwist(const Array2dT<float>& Src, Array2dT<float>& Dst, const Ipp32f twist[3][4]) {
    return Twist<float>(Src, Dst, twist, ippiColorTwist_32f_C3R, ippiColorTwist_32f_AC4R, ippiColorTwist_32f_P3R);
}

// ---- Gray ----------------------------------------------------------------------------------

IppStatus ippiRGBToGray(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& Dst) {
    return Gray<unsigned char>(Src, Dst, ippiRGBToGray_8u_C3C1R, ippiRGBToGray_8u_AC4C1R);
}
IppStatus ippiRGBToGray(const Array2dT<unsigned short>& Src, Array2dT<unsigned short>& Dst) {
    return Gray<unsigned short>(Src, Dst, ippiRGBToGray_16u_C3C1R, ippiRGBToGray_16u_AC4C1R);
}
IppStatus ippiRGBToGray(const Array2dT<short>& Src, Array2dT<short>& Dst) {
    return Gray<short>(Src, Dst, ippiRGBToGray_16s_C3C1R, ippiRGBToGray_16s_AC4C1R);
}
IppStatus ippiRGBToGray(const Array2dT<float>& Src, Array2dT<float>& Dst) {
    CheckSizes(Src, Dst, kSrcDst);
    const eChannelsPairType pair = PairOf(Src, Dst);
    // The planar pair is taken out before GrayPacked, whose switch knows only interleaved sources.
    if (pair == P3C1R) return GrayFromPlanes(Src, Dst);
    return GrayPacked<float>(pair, Src, Dst, ippiRGBToGray_32f_C3C1R, ippiRGBToGray_32f_AC4C1R);
}
IppStatus ippiRGBToGray(const Array2dT<double>& Src, Array2dT<double>& Dst) {
    CheckSizes(Src, Dst, kSrcDst);
    // Interleaved double images are refused as well, since the loop reads three separate planes.
    if (PairOf(Src, Dst) != P3C1R) IllegalInput();
    const auto s = In(Src);
    const auto d = Out(Dst);
    for (int y = 0; y < s.size.height; ++y) {
        const double* r = s.Row(0, y);
        const double* g = s.Row(1, y);
        const double* b = s.Row(2, y);
        double* o = d.Row(y);
        // The brackets fix the order of the additions and with it the rounding of the last bits.
        // The weights add up to 1, so a pixel with equal channels keeps its value up to rounding.
        for (int x = 0; x < s.size.width; ++x) o[x] = (r[x] * 0.299 + g[x] * 0.587) + b[x] * 0.114;
    }
    return ippStsNoErr;
}

// ---- Demosaic -----------------------------------------------------------------------------

IppStatus ippiCFAToRGB(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& Dst, IppiBayerGrid grid,
                       int interpolation) {
    // grid and interpolation are left for IPP to judge; a rejection comes back as the returned
    // status.
    return Cfa<unsigned char>(Src, Dst, grid, interpolation, ippiCFAToRGB_8u_C1C3R);
}
IppStatus ippiCFAToRGB(const Array2dT<unsigned short>& Src, Array2dT<unsigned short>& Dst, IppiBayerGrid grid,
                       int interpolation) {
    return Cfa<unsigned short>(Src, Dst, grid, interpolation, ippiCFAToRGB_16u_C1C3R);
}
