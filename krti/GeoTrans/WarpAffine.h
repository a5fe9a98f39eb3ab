// CWarpAffine<T> (T = unsigned char, unsigned short, float): the affine warp as a
// block-parallel operation; each block is one IPP warp of the whole source into the
// block's rectangle. The coefficients hold the origin offset folded in (c02 - x0,
// c12 - y0). Entry point: WarpAffineImage (GeoTrans.h).
#ifndef KRT_GEOTRANS_WARPAFFINE_H
#define KRT_GEOTRANS_WARPAFFINE_H

#include "GeoTrans/GeoTrans.h"

template <class T>
class CWarpAffine : public IOpGeometricalTrans<T> {
public:
    CWarpAffine(const Array2dT<T>& source, const Array2dT<T>& destination, const double coeffs[6],
                const double offset[2], int interpolation);
    void ProcessBlock(Roi2d<int>& block) override;

private:
    double coeffs[2][3];
};

#endif  // KRT_GEOTRANS_WARPAFFINE_H
