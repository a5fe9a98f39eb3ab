// The resize operation and its two entry forms.
#include "GeoTrans/Resize.h"

#include "Exception.h"
#include "NIPPI/NIppiResize.h"
#include "ippi_geometry.h"

namespace {

// Status 1 of the square-pixel resize is success; every other goes to the check.
void CheckSqrPixelStatus(IppStatus status) {
    if (status != 1) Exception::VerifyIPP(status, __FILE__, __LINE__);
}

// The work buffer is sized from the regions of source and whole, while the pixels go to
// destination. ResizeAll passes its destination for both, so the size query and the resize see the
// same region.
template <class T>
void SqrPixel(const Array2dT<T>& source, Array2dT<T>& destination, const Array2dT<T>& whole, double fx, double fy,
              double sx, double sy, int interpolation) {
    int bytes = 0;
    const Roi2d<int> srcRoi = source.GetRoi();
    const Roi2d<int> dstRoi = whole.GetRoi();
    Exception::VerifyIPP(
        ippiResizeGetBufSize(srcRoi, dstRoi, GetChannelsNum(whole.GetChannelType()), interpolation, &bytes), __FILE__,
        __LINE__);
    // A size of 0 or less gives an empty buffer, so no negative length reaches the vector.
    CVector2<unsigned char> buffer(bytes > 0 ? bytes : 0);
    CheckSqrPixelStatus(ippiResizeSqrPixel(source, destination, fx, fy, sx, sy, interpolation, buffer));
}

}  // namespace

// The shifts also go to the base constructor, in the place where the rotation and the affine warp
// hand over their origin offset. The zeros written afterwards take them out of originOffset again;
// they live on in shiftX and shiftY, which ResizeAll passes to the resize.
template <class T>
CImResize<T>::CImResize(const Array2dT<T>& source, const Array2dT<T>& destination, const double factors[2],
                        const double shifts[2], int interpolation)
    : IOpGeometricalTrans<T>(source, destination, shifts, interpolation),
      shiftX(shifts[0]),
      shiftY(shifts[1]),
      factorX(factors[0]),
      factorY(factors[1]) {
    this->originOffset[0] = 0.0;
    this->originOffset[1] = 0.0;
}

template <class T>
void CImResize<T>::ProcessBlock(Roi2d<int>& block) {
    if (block.width <= 0 || block.height <= 0) return;
    Array2dT<T> view;
    this->GetBlockView(block, view);
    // The resize takes work memory of the block's own size.
    CVector2<unsigned char> none;
    CheckSqrPixelStatus(ippiResizeSqrPixel(this->source, view, factorX, factorY, 0.0, 0.0, this->interpolation, none));
}

// Must stay behind the empty test, so that no IPP call sees a region without pixels. Code 8 goes
// to the plain resize, which is given the factors alone.
template <class T>
void CImResize<T>::ResizeAll() {
    if (this->EmptyDestination()) return;
    if (this->interpolation == IPPI_INTER_SUPER) {
        Exception::VerifyIPP(ippiResize(this->source, this->destination, factorX, factorY, this->interpolation),
                             __FILE__, __LINE__);
        return;
    }
    // One call for the whole region: the resize builds its tables once and shares its
    // rows out over the pixel layer's threads itself.
    SqrPixel(this->source, this->destination, this->destination, factorX, factorY, shiftX, shiftY,
             this->interpolation);
}

// The member bodies are in this file alone, so other files can link only to the pixel types
// instantiated here; a new type needs its own line.
template class CImResize<unsigned char>;
template class CImResize<unsigned short>;
template class CImResize<float>;

namespace {

// Calls ResizeAll directly and not the block runner, so ProcessBlock plays no part in the
// ResizeImage calls.
template <class T>
void ResizeWith(const Array2dT<T>& source, Array2dT<T>& destination, const double factors[2], const double shifts[2],
                int interpolation) {
    CImResize<T> op(source, destination, factors, shifts, interpolation);
    op.ResizeAll();
}

template <class T>
void ResizeToTarget(const Array2dT<T>& source, Array2dT<T>& destination, int interpolation) {
    // Both sizes become double before the division, which keeps the fraction: a source 200 wide
    // and a destination 50 wide give 0.25, where an int division would give 0. Destination pixel 0
    // then samples at 0.5 / 0.25 = 2, the middle of the source span [0, 4).
    const double factors[2] = {double(destination.GetWidth()) / double(source.GetWidth()),
                               double(destination.GetHeight()) / double(source.GetHeight())};
    const double shifts[2] = {0.0, 0.0};
    ResizeWith(source, destination, factors, shifts, interpolation);
}

}  // namespace

void ResizeImage(const Array2dT<unsigned char>& s, Array2dT<unsigned char>& d, int interpolation) {
    ResizeToTarget(s, d, interpolation);
}
void ResizeImage(const Array2dT<unsigned short>& s, Array2dT<unsigned short>& d, int interpolation) {
    ResizeToTarget(s, d, interpolation);
}
void ResizeImage(const Array2dT<float>& s, Array2dT<float>& d, int interpolation) {
    ResizeToTarget(s, d, interpolation);
}
// The factors are taken as given and are not compared with the two region sizes.
void ResizeImage(const Array2dT<unsigned char>& s, Array2dT<unsigned char>& d, const double factors[2],
                 const double shifts[2], int interpolation) {
    ResizeWith(s, d, factors, shifts, interpolation);
}
void ResizeImage(const Array2dT<unsigned short>& s, Array2dT<unsigned short>& d, const double factors[2],
                 const double shifts[2], int interpolation) {
    ResizeWith(s, d, factors, shifts, interpolation);
}
void ResizeImage(const Array2dT<float>& s, Array2dT<float>& d, const double factors[2], const double shifts[2],
                 int interpolation) {
    ResizeWith(s, d, factors, shifts, interpolation);
}
