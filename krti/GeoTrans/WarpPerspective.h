// CWarpPerspective<T> (T = unsigned char, unsigned short, float): the perspective
// warp as a block-parallel operation, built like CWarpAffine. The origin offset is
// folded into the first two rows as the product with the translation by (-x0, -y0):
// c0k - x0 c2k and c1k - y0 c2k. Entry point: WarpPerspectiveImage (GeoTrans.h).
#ifndef KRT_GEOTRANS_WARPPERSPECTIVE_H
#define KRT_GEOTRANS_WARPPERSPECTIVE_H

#include "GeoTrans/GeoTrans.h"

template <class T>
class CWarpPerspective : public IOpGeometricalTrans<T> {
public:
    CWarpPerspective(const Array2dT<T>& source, const Array2dT<T>& destination, const double coeffs[9],
                     const double offset[2], int interpolation);
    void ProcessBlock(Roi2d<int>& block) override;

private:
    double coeffs[3][3];
};

#endif  // KRT_GEOTRANS_WARPPERSPECTIVE_H
