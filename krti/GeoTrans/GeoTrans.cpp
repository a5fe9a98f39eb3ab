// The geometric operation base, the affine and perspective entry functions and the
// bounds and inversions of their coefficients.
#include "GeoTrans/GeoTrans.h"

#include <algorithm>
#include <limits>

#include "Common/LinearSolver.h"
#include "Exception.h"
#include "GeoTrans/WarpAffine.h"
#include "GeoTrans/WarpPerspective.h"
#include "NIPPI/NIppiWarp.h"
#include "ippm_algebra.h"

// Holds what the geometric operations share and the entry points of the affine and perspective
// warps. The base keeps the views and parameters of an operation, sets its region from the
// destination and hands out views of blocks of it. The warp functions build an operation on the
// stack and run it, unless the destination is empty. The remaining functions work on coefficients
// alone: they frame the warped corners of an image or invert a mapping, and pass failing IPP
// statuses to Exception::VerifyIPP.
template <class T>
IOpGeometricalTrans<T>::IOpGeometricalTrans(const Array2dT<T>& src, const Array2dT<T>& dst, const double offset[2],
                                            int interp)
    : source(src), destination(dst), interpolation(interp) {
    originOffset[0] = offset[0];
    originOffset[1] = offset[1];
    // The region stays empty and the grains stay 0 until later steps set them; InitRegion supplies
    // the region.
    region = Roi2d<int>(0, 0, 0, 0);
    xGrain = 0;
    yGrain = 0;
}

template <class T>
IOpGeometricalTrans<T>::~IOpGeometricalTrans() {}

template <class T>
void IOpGeometricalTrans<T>::InitRegion() {
    // The origin is (0, 0) because blocks are counted from the destination's region of interest,
    // not from its buffer.
    region = Roi2d<int>(0, 0, destination.GetWidth(), destination.GetHeight());
}

template <class T>
void IOpGeometricalTrans<T>::GetBlockView(const Roi2d<int>& block, Array2dT<T>& view) const {
    destination.GetRoiView(block, view);
}

template <class T>
bool IOpGeometricalTrans<T>::EmptyDestination() const {
    return destination.GetWidth() <= 0 || destination.GetHeight() <= 0;
}

// The member definitions are in this source file, so the base can be linked only for the element
// types instantiated here; a new type needs its own line.
template class IOpGeometricalTrans<unsigned char>;
template class IOpGeometricalTrans<signed char>;
template class IOpGeometricalTrans<unsigned short>;
template class IOpGeometricalTrans<short>;
template class IOpGeometricalTrans<float>;
template class IOpGeometricalTrans<double>;

template <class T>
void WarpAffineImage(const Array2dT<T>& source, Array2dT<T>& destination, const double coeffs[6],
                     const double offset[2], int interpolation) {
    // Tested before the operation is built, so an empty destination never reaches its constructor
    // or Run.
    if (destination.GetWidth() <= 0 || destination.GetHeight() <= 0) return;
    CWarpAffine<T> op(source, destination, coeffs, offset, interpolation);
    op.Run();
}

template <class T>
void WarpPerspectiveImage(const Array2dT<T>& source, Array2dT<T>& destination, const double coeffs[9],
                          const double offset[2], int interpolation) {
    if (destination.GetWidth() <= 0 || destination.GetHeight() <= 0) return;
    CWarpPerspective<T> op(source, destination, coeffs, offset, interpolation);
    op.Run();
}

#define KRT_WARP_INSTANCES(T)                                                                                  \
    template void WarpAffineImage<T>(const Array2dT<T>&, Array2dT<T>&, const double[6], const double[2], int); \
    template void WarpPerspectiveImage<T>(const Array2dT<T>&, Array2dT<T>&, const double[9], const double[2], int);
// The warps are instantiated for fewer element types than the base class; a call with signed char,
// short or double would not link.
KRT_WARP_INSTANCES(unsigned char)
KRT_WARP_INSTANCES(unsigned short)
KRT_WARP_INSTANCES(float)
#undef KRT_WARP_INSTANCES

namespace {

// The box of four points, each extreme over all of them.
Roi2d<double> BoxOfQuad(const double quad[4][2]) {
    // Starting from the first corner rather than from 0 keeps the origin out of the box when all
    // corners lie away from it.
    double x0 = quad[0][0], x1 = quad[0][0], y0 = quad[0][1], y1 = quad[0][1];
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, quad[i][0]);
        x1 = std::max(x1, quad[i][0]);
        y0 = std::min(y0, quad[i][1]);
        y1 = std::max(y1, quad[i][1]);
    }
    return Roi2d<double>(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace

// Mirroring x of a 4 x 3 image with coefficients -1 0 0; 0 1 0 sends the corners to x from -4 to
// -1 and y from 1 to 3, so the box is (-4, 1, 3, 2).
Roi2d<double> GetAffineWarpBounds(const Size2d<int>& size, const double coeffs[6]) {
    const double c[2][3] = {{coeffs[0], coeffs[1], coeffs[2]}, {coeffs[3], coeffs[4], coeffs[5]}};
    double quad[4][2];
    Exception::VerifyIPP(ippiGetAffineQuad(Roi2d<int>(1, 1, size.width, size.height), quad, c), __FILE__, __LINE__);
    return BoxOfQuad(quad);
}

Roi2d<double> GetPerspectiveWarpBounds(const Size2d<int>& size, const double coeffs[9]) {
    // A corner on or behind the horizon (denominator not above 0) has no image in
    // front of the viewer: the box is the whole plane.
    const double xs[4] = {1.0, double(size.width), double(size.width), 1.0};
    // Paired with xs by index, these run through the corners (1, 1), (w, 1), (w, h), (1, h). The
    // denominator is linear in x and y, so if it is above 0 at all four it is above 0 across the
    // image.
    const double ys[4] = {1.0, 1.0, double(size.height), double(size.height)};
    for (int i = 0; i < 4; ++i) {
        const double w = coeffs[6] * xs[i] + coeffs[7] * ys[i] + coeffs[8];
        // The negated test also catches a NaN denominator. With c20 = -0.01, c21 = 0, c22 = 1 and
        // a width of 200, w is -1 at the right corners and the box becomes infinite.
        if (!(w > 0.0)) {
            const double inf = std::numeric_limits<double>::infinity();
            return Roi2d<double>(-inf, -inf, inf, inf);
        }
    }
    const double c[3][3] = {{coeffs[0], coeffs[1], coeffs[2]},
                            {coeffs[3], coeffs[4], coeffs[5]},
                            {coeffs[6], coeffs[7], coeffs[8]}};
    double quad[4][2];
    Exception::VerifyIPP(ippiGetPerspectiveQuad(Roi2d<int>(1, 1, size.width, size.height), quad, c), __FILE__,
                         __LINE__);
    return BoxOfQuad(quad);
}

// The 2 x 3 coefficients are completed with the row 0 0 1 to a square matrix that can be inverted.
// For 2 0 3; 0 1 0, which is x' = 2x + 3, the result is 0.5 0 -1.5; 0 1 0.
void InvertAffineCoeffs(const double in[6], double out[6]) {
    Array2dT<double> m(Size2d<int>(3, 3), C1), inverse(Size2d<int>(3, 3), C1);
    for (int k = 0; k < 3; ++k) {
        m.GetRowData(0)[k] = in[k];
        m.GetRowData(1)[k] = in[3 + k];
        m.GetRowData(2)[k] = k == 2 ? 1.0 : 0.0;
    }
    InvertMatrix(m, inverse);
    // The inverse of an affine matrix again ends in the row 0 0 1, so its first two rows are the
    // whole answer. The input has been read in full by now, so out may be the same array as in.
    for (int k = 0; k < 3; ++k) {
        out[k] = inverse.GetRowData(0)[k];
        out[3 + k] = inverse.GetRowData(1)[k];
    }
}

void InvertPerspectiveCoeffs(const double in[9], double out[9]) {
    double buffer[12];
    double result[9];
    // IPP takes its strides in bytes: 24 from row to row here, and 8 from element to element.
    const int stride = 3 * sizeof(double);
    Exception::VerifyIPP(ippmInvert_m_64f(in, stride, sizeof(double), buffer, result, stride, sizeof(double), 3),
                         __FILE__, __LINE__);
    // Copying from a local result lets out be the same array as in. The scale is left as it comes:
    // twice the identity inverts to half the identity, which is the same mapping once the division
    // by the third row is done.
    std::copy(result, result + 9, out);
}
