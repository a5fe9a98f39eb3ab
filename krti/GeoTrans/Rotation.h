// Rotation of a two-dimensional image about a centre (T = unsigned char, unsigned
// short, float), block-parallel over IPP's rotation.
//
// RotateImage (source, destination, angle, offset, centre, interpolation): turns the
//   source by the angle in degrees (IPP's sense: x' = x cos a + y sin a, y' = -x sin a
//   + y cos a, counter-clockwise on screen with rows running downward) about the centre
//   (0-based buffer position of the source). Destination pixel (i, j) shows the turned
//   image at (i + offset x, j + offset y); pixels the turned source does not reach keep
//   their values. An empty destination region returns at once.
// GetRotatedSize (size, angle, centre): the size that holds the whole turned image.
//   Within 2^-23 of a multiple of 90 degrees it is the size or the exchanged size
//   (the quarter-turn count is formed in double, so any finite angle is safe);
//   otherwise each side is 4 ceil(e / 4) + 1, e the extent of the turned corner pixel
//   centres along that axis. An angle or centre that is not finite fails with the
//   queries' coefficient status; a side beyond int with "Output image is too large".
#ifndef KRT_GEOTRANS_ROTATION_H
#define KRT_GEOTRANS_ROTATION_H

#include "GeoTrans/GeoTrans.h"

template <class T>
class CRotation : public IOpGeometricalTrans<T> {
public:
    CRotation(const Array2dT<T>& source, const Array2dT<T>& destination, double angle, const double offset[2],
              const double centre[2], int interpolation);
    // The shifts that make IPP's turn about the origin a turn about the centre.
    virtual bool ComputeShift();
    void ProcessBlock(Roi2d<int>& block) override;

private:
    double centre[2];
    double shift[2];
    double angle;
};

template <class T>
void RotateImage(const Array2dT<T>& source, Array2dT<T>& destination, double angle, const double offset[2],
                 const double centre[2], int interpolation);

Size2d<int> GetRotatedSize(const Size2d<int>& size, double angle, const double centre[2]);

#endif  // KRT_GEOTRANS_ROTATION_H
