// The affine warp operation: one IPP warp per block of the destination.
#include "GeoTrans/WarpAffine.h"

#include "Exception.h"
#include "NIPPI/NIppiWarp.h"

template <class T>
CWarpAffine<T>::CWarpAffine(const Array2dT<T>& source, const Array2dT<T>& destination, const double c[6],
                            const double offset[2], int interpolation)
    : IOpGeometricalTrans<T>(source, destination, offset, interpolation) {
    // c holds the x row in c[0..2] and the y row in c[3..5].
    for (int k = 0; k < 3; ++k) {
        coeffs[0][k] = c[k];
        coeffs[1][k] = c[3 + k];
    }
    // With offset 10, a point mapped to x = 12 lands on pixel 2. ProcessBlock must not subtract
    // the offset again.
    coeffs[0][2] -= offset[0];
    coeffs[1][2] -= offset[1];
}

template <class T>
void CWarpAffine<T>::ProcessBlock(Roi2d<int>& block) {
    if (block.width <= 0 || block.height <= 0) return;
    Array2dT<T> view;
    this->GetBlockView(block, view);
    const IppStatus status = ippiWarpAffine(this->source, view, coeffs, this->interpolation);
    // This status means the warped source does not meet the block, which is normal once a
    // destination is split; the block keeps its pixels.
    if (status != ippStsWrongIntersectQuad) Exception::VerifyIPP(status, __FILE__, __LINE__);
}

template class CWarpAffine<unsigned char>;
template class CWarpAffine<unsigned short>;
template class CWarpAffine<float>;
