// Resizing of a two-dimensional image region into another (T = unsigned char,
// unsigned short, float) with IPP's square-pixel resize, or IPP's plain resize for
// super-sampling (code 8). Pixel i is the square [i, i + 1); the destination square of
// pixel d comes from the source at (d + 0.5 - shift) / factor.
//
// ResizeImage (source, destination, interpolation): factors = destination region size
//   / source region size (double divisions), shifts 0.
// ResizeImage (source, destination, factors, shifts, interpolation): the caller's
//   factors and shifts (code 8 ignores the shifts).
// The whole region is resized by one call (which shares its rows out over the pixel
// layer's threads). Status 1 of the square-pixel resize counts as success. An empty
// destination region returns at once.
#ifndef KRT_GEOTRANS_RESIZE_H
#define KRT_GEOTRANS_RESIZE_H

#include "GeoTrans/GeoTrans.h"

template <class T>
class CImResize : public IOpGeometricalTrans<T> {
public:
    CImResize(const Array2dT<T>& source, const Array2dT<T>& destination, const double factors[2],
              const double shifts[2], int interpolation);
    // One block, resized in the destination's buffer coordinates with shift 0.
    void ProcessBlock(Roi2d<int>& block) override;
    // The whole destination region in one call.
    void ResizeAll();

private:
    double shiftX, shiftY, factorX, factorY;
};

void ResizeImage(const Array2dT<unsigned char>& source, Array2dT<unsigned char>& destination, int interpolation);
void ResizeImage(const Array2dT<unsigned short>& source, Array2dT<unsigned short>& destination,
                 int interpolation);
void ResizeImage(const Array2dT<float>& source, Array2dT<float>& destination, int interpolation);

void ResizeImage(const Array2dT<unsigned char>& source, Array2dT<unsigned char>& destination,
                 const double factors[2], const double shifts[2], int interpolation);
void ResizeImage(const Array2dT<unsigned short>& source, Array2dT<unsigned short>& destination,
                 const double factors[2], const double shifts[2], int interpolation);
void ResizeImage(const Array2dT<float>& source, Array2dT<float>& destination, const double factors[2],
                 const double shifts[2], int interpolation);

#endif  // KRT_GEOTRANS_RESIZE_H
