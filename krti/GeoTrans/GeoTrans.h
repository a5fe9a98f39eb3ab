// Geometric operations on two-dimensional images: the common base of the rotation,
// the affine and perspective warps, the resize and the remap, and the free functions
// of the affine and perspective warps.
//
// IOpGeometricalTrans<T> binds a source and a destination as shared views of the
// caller's arrays (no pixel is copied), an origin offset and an interpolation code
// (1 nearest, 2 linear, 4 cubic; resizes also 8 super-sampling, 16 Lanczos). Its
// region is the destination's region of interest; a block of it is written through a
// view of the destination that keeps the destination's buffer origin, so every block
// works in the destination's own buffer coordinates with the same parameters and the
// result does not depend on how the region is cut.
//
// Coordinates of the warps are 0-based pixel centres counted from the first pixel of
// each image's buffer. The origin offset (x0, y0) is the transformed position that
// lands on the destination's first buffer pixel: destination pixel (i, j) shows the
// transformed image at (i + x0, j + y0).
//
// WarpAffineImage (c00 c01 c02; c10 c11 c12) maps a source position (x, y) forward to
//   (c00 x + c01 y + c02, c10 x + c11 y + c12); WarpPerspectiveImage divides the first two
//   rows by c20 x + c21 y + c22. Destination pixels the warped source does not reach
//   keep their values (callers fill the destination first). An empty destination
//   region returns at once.
// GetAffineWarpBounds / GetPerspectiveWarpBounds: the box (x, y, width, height) of the
//   images of the four corner pixel centres (1, 1), (w, 1), (w, h), (1, h) in 1-based
//   positions; every extreme is taken over all four corners, so mirrored or turned
//   images are framed whole. The identity gives (1, 1, w - 1, h - 1).
// InvertAffineCoeffs / InvertPerspectiveCoeffs: the coefficients of the inverse
//   mapping (the perspective inverse is not scaled); a singular matrix raises IPP's
//   status text.
#ifndef KRT_GEOTRANS_GEOTRANS_H
#define KRT_GEOTRANS_GEOTRANS_H

#include "ArrayNT.h"
#include "Roi2d.h"
#include "Size2d.h"
#include "TOperation.h"

template <class T>
class IOpGeometricalTrans : public CTOperation2d {
public:
    IOpGeometricalTrans(const Array2dT<T>& source, const Array2dT<T>& destination, const double offset[2],
                        int interpolation);
    ~IOpGeometricalTrans() override;
    // The region: (0, 0, destination region width, destination region height).
    void InitRegion() override;

protected:
    // A view of the destination showing one block of the region.
    void GetBlockView(const Roi2d<int>& block, Array2dT<T>& view) const;
    // Whether the destination region holds no pixel.
    bool EmptyDestination() const;

    double originOffset[2];
    Array2dT<T> source;
    Array2dT<T> destination;
    int interpolation;
};

template <class T>
void WarpAffineImage(const Array2dT<T>& source, Array2dT<T>& destination, const double coeffs[6],
                     const double offset[2], int interpolation);
template <class T>
void WarpPerspectiveImage(const Array2dT<T>& source, Array2dT<T>& destination, const double coeffs[9],
                          const double offset[2], int interpolation);

Roi2d<double> GetAffineWarpBounds(const Size2d<int>& size, const double coeffs[6]);
Roi2d<double> GetPerspectiveWarpBounds(const Size2d<int>& size, const double coeffs[9]);
void InvertAffineCoeffs(const double in[6], double out[6]);
void InvertPerspectiveCoeffs(const double in[9], double out[9]);

#endif  // KRT_GEOTRANS_GEOTRANS_H
