// Plane-by-plane bit reduction with dithering.
#include "mex/ImDither/ImDither.h"

#include "Exception.h"
#include "NIPPI/NIppiConvert.h"

// Reduces the whole view in one call, or cuts it into planes and reduces each through its own pair
// of views, writing straight into dst.
template <class Ts, class Td>
void ImDither(const Array2dT<Ts>& src, Array2dT<Td>& dst, const Size2d<int>& planeSize, double noise, int method,
              int levels, int planes) {
    const double p = noise * 100;
    // The range tests come before the cast, so only values between 0 and 100 are converted to int;
    // 0.29 x 100 falls just under 29 and gives 28.
    const int percent = p > 0 ? (p < 100 ? static_cast<int>(p) : 100) : 0;  // NaN gives 0
    // The number passes through unchanged, so the caller's method codes must equal the
    // IppiDitherType values.
    const IppiDitherType type = static_cast<IppiDitherType>(method);
    if (planes <= 1) {
        Exception::VerifyIPP(ippiReduceBits(src, dst, percent, type, levels), __FILE__, __LINE__);
        return;
    }
    for (int i = 0; i < planes; ++i) {
        // Plane i starts at row i x height: with height 4, plane 2 covers rows 8 to 11.
        const Roi2d<int> region(0, i * planeSize.height, planeSize.width, planeSize.height);
        Array2dT<Ts> srcPlane;
        Array2dT<Td> dstPlane;
        src.GetRoiView(region, srcPlane);
        dst.GetRoiView(region, dstPlane);
        Exception::VerifyIPP(ippiReduceBits(srcPlane, dstPlane, percent, type, levels), __FILE__, __LINE__);
    }
}

// The template body is visible only here, so a new type pair needs its own instantiation to link.
template void ImDither<unsigned char, unsigned char>(const Array2dT<unsigned char>&, Array2dT<unsigned char>&,
                                                     const Size2d<int>&, double, int, int, int);
template void ImDither<unsigned short, unsigned short>(const Array2dT<unsigned short>&, Array2dT<unsigned short>&,
                                                       const Size2d<int>&, double, int, int, int);
template void ImDither<short, short>(const Array2dT<short>&, Array2dT<short>&, const Size2d<int>&, double, int,
                                     int, int);
template void ImDither<float, unsigned short>(const Array2dT<float>&, Array2dT<unsigned short>&, const Size2d<int>&,
                                              double, int, int, int);
