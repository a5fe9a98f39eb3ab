// The rotation operation, its entry function and the size of a turned image.
#include "GeoTrans/Rotation.h"

#include <climits>
#include <cmath>

#include "Exception.h"
#include "NIPPI/NIppiWarp.h"
#include "ippi_geometry.h"

// The shift stays 0 until ComputeShift has run. The offset goes to the base, and ProcessBlock
// reads it back as originOffset.
template <class T>
CRotation<T>::CRotation(const Array2dT<T>& source, const Array2dT<T>& destination, double a, const double offset[2],
                        const double c[2], int interpolation)
    : IOpGeometricalTrans<T>(source, destination, offset, interpolation), angle(a) {
    centre[0] = c[0];
    centre[1] = c[1];
    shift[0] = 0.0;
    shift[1] = 0.0;
}

// Has to run before the blocks: with the shift still 0 they would turn about the origin. For
// centre (10, 0) and 90 degrees, x' = y + sx and y' = -x + sy keep the centre in place with a
// shift of (10, 10). The result is true whenever the call returns; a bad status goes to VerifyIPP.
template <class T>
bool CRotation<T>::ComputeShift() {
    Exception::VerifyIPP(ippiGetRotateShift(centre[0], centre[1], angle, &shift[0], &shift[1]), __FILE__, __LINE__);
    return true;
}

template <class T>
void CRotation<T>::ProcessBlock(Roi2d<int>& block) {
    if (block.width <= 0 || block.height <= 0) return;
    Array2dT<T> view;
    this->GetBlockView(block, view);
    // Taking the offset off the shift puts the point at the offset on destination pixel 0: a point
    // turned to x = 7 with offset 5 lands at 2. The shift has no term for the block's position, so
    // the blocks share one geometry and differ only in their view.
    Exception::VerifyIPP(ippiRotate(this->source, view, angle, shift[0] - this->originOffset[0],
                                    shift[1] - this->originOffset[1], this->interpolation),
                         __FILE__, __LINE__);
}

template <class T>
void RotateImage(const Array2dT<T>& source, Array2dT<T>& destination, double angle, const double offset[2],
                 const double centre[2], int interpolation) {
    if (destination.GetWidth() <= 0 || destination.GetHeight() <= 0) return;
    CRotation<T> op(source, destination, angle, offset, centre, interpolation);
    op.ComputeShift();
    op.Run();
}

template class CRotation<unsigned char>;
template class CRotation<unsigned short>;
template class CRotation<float>;
template void RotateImage<unsigned char>(const Array2dT<unsigned char>&, Array2dT<unsigned char>&, double,
                                         const double[2], const double[2], int);
template void RotateImage<unsigned short>(const Array2dT<unsigned short>&, Array2dT<unsigned short>&, double,
                                          const double[2], const double[2], int);
template void RotateImage<float>(const Array2dT<float>&, Array2dT<float>&, double, const double[2],
                                 const double[2], int);

namespace {

// 4 ceil(e / 4) + 1 as an int; "Output image is too large" when it is not finite or
// does not fit.
int LooseSide(double extent) {
    // An extent of 10 gives 4 * 3 + 1 = 13, and 8 gives 9. The test comes before the cast because
    // converting a double outside the int range is undefined.
    const double side = 4.0 * std::ceil(extent / 4.0) + 1.0;
    Exception::Verify(std::isfinite(side) && side <= double(INT_MAX), "Output image is too large", __FILE__, __LINE__,
                      0);
    return static_cast<int>(side);
}

}  // namespace

Size2d<int> GetRotatedSize(const Size2d<int>& size, double angle, const double centre[2]) {
    // The quarter-turn count stays in double: no int conversion of a huge angle.
    const double k = std::floor(angle / 90.0 + 0.5);
    // k is the nearest quarter turn: 100 degrees gives 1, -90 gives -1. An infinite angle makes
    // the difference NaN, the comparison fails and the queries below get the angle.
    if (std::fabs(angle - 90.0 * k) < 1.1920928955078125e-7) {
        // The absolute value lets -1 count as odd just as 1 does.
        const bool odd = std::fmod(std::fabs(k), 2.0) == 1.0;
        return odd ? Size2d<int>(size.height, size.width) : size;
    }
    double sx = 0.0, sy = 0.0;
    Exception::VerifyIPP(ippiGetRotateShift(centre[0], centre[1], angle, &sx, &sy), __FILE__, __LINE__);
    double bound[2][2];
    Exception::VerifyIPP(ippiGetRotateBound(Roi2d<int>(0, 0, size.width, size.height), bound, angle, sx, sy),
                         __FILE__, __LINE__);
    // bound[0] is the low corner and bound[1] the high one; the shift moves both alike and drops
    // out of the difference.
    return Size2d<int>(LooseSide(bound[1][0] - bound[0][0]), LooseSide(bound[1][1] - bound[0][1]));
}
