// The perspective warp operation: one IPP warp per block of the destination.
#include "GeoTrans/WarpPerspective.h"

#include "Exception.h"
#include "NIPPI/NIppiWarp.h"

template <class T>
CWarpPerspective<T>::CWarpPerspective(const Array2dT<T>& source, const Array2dT<T>& destination,
                                      const double c[9], const double offset[2], int interpolation)
    : IOpGeometricalTrans<T>(source, destination, offset, interpolation) {
    // With first row [1 0 30], last row [0 0 1] and x offset 10, the first row becomes [1 0 20].
    for (int k = 0; k < 3; ++k) {
        coeffs[0][k] = c[k] - offset[0] * c[6 + k];
        coeffs[1][k] = c[3 + k] - offset[1] * c[6 + k];
        coeffs[2][k] = c[6 + k];
    }
}

template <class T>
void CWarpPerspective<T>::ProcessBlock(Roi2d<int>& block) {
    // IPP refuses an empty size, so an empty block leaves before the call.
    if (block.width <= 0 || block.height <= 0) return;
    Array2dT<T> view;
    this->GetBlockView(block, view);
    // Each block gets the whole source, since its pixels may come from anywhere in it.
    Exception::VerifyIPP(ippiWarpPerspective(this->source, view, coeffs, this->interpolation), __FILE__, __LINE__);
}

// The template bodies are defined here, so another element type needs its own line to link.
template class CWarpPerspective<unsigned char>;
template class CWarpPerspective<unsigned short>;
template class CWarpPerspective<float>;
