// Remapping: the source sampled at positions given pixel by pixel.
//
// RemapImage<T> (source, destination, x map, y map, interpolation, fill, offsets):
//   destination pixel (i, j) of its region receives the source sampled at
//   (x map (i, j) + offset x, y map (i, j) + offset y), 0-based positions counted from
//   the source region's first pixel (pixel centres at integers). T = unsigned char,
//   signed char, unsigned short, short, float with float maps, double with double maps;
//   sums and weights in the map type C. The maps must have the same region size (or
//   both be empty): "Sizes mismatch: xMap,yMap"; they must hold the destination region
//   from their own region origin ("Region Size Error"); larger maps are accepted. The
//   offsets are added while sampling; the caller's maps are never written.
//   The checks run on the calling thread; the rows are then shared out over the thread
//   pool in strips that pay for their threads (a small region stays on the calling
//   thread). Each pixel depends on its own map entries alone, so the image is the same
//   for every pool size.
//
// Sampling (one channel on both sides, else "unsupported value"; codes 1, 2, 4, else
// "unsupported value"):
//   nearest  (1): the pixel at the position rounded half away from zero; outside the
//                 source the fill.
//   bilinear (2): for floor(x) in [-1, W - 1] and floor(y) in [-1, H - 1] the 2 x 2
//                 neighbours, those outside the source standing for the fill; else the
//                 fill.
//   bicubic  (4): Catmull-Rom (cubic convolution, a = -0.5) over 4 x 4 neighbours for
//                 floor(x) >= -2, x <= W + 1 (y alike); neighbours outside stand for
//                 the fill; else the fill.
//   A neighbour whose weight is exactly 0 takes no part, so whole-number positions
//   give the pixel itself even with a NaN fill. Integer results are stored once:
//   clamped to the type's range, then rounded half away from zero. A NaN position,
//   or one whose integer part does not fit an int, gives the fill.
#ifndef KRT_GEOTRANS_REMAP_H
#define KRT_GEOTRANS_REMAP_H

#include "GeoTrans/GeoTrans.h"

// Coordinate type of the maps for a pixel type: float, double for double pixels.
template <class T>
struct RemapCoordinate {
    typedef float type;
};
template <>
struct RemapCoordinate<double> {
    typedef double type;
};

template <class C, class C2, class T>
class CRemapD : public IOpGeometricalTrans<T> {
public:
    CRemapD(const Array2dT<T>& source, const Array2dT<T>& destination, const Array2dT<C>& xMap,
            const Array2dT<C>& yMap, int interpolation, T fill, const double offsets[2]);
    void ProcessBlock(Roi2d<int>& block) override;
    bool SetGrainSize() override;
    // The checks of one block's views: map sizes against the destination, one channel
    // on both sides, a known interpolation code.
    void CheckBlock(const Array2dT<T>& source, const Array2dT<C>& xBlock, const Array2dT<C>& yBlock,
                    const Array2dT<T>& destination, int interpolation) const;
    // The per-pixel sampling of one block: positions from the two map blocks plus the
    // map offsets.
    void Remap(const Array2dT<T>& source, const Array2dT<C>& xBlock, const Array2dT<C>& yBlock,
               Array2dT<T>& destination, int interpolation);

private:
    double mapOffset[2];
    C interpolationFill;
    T fill;
    Array2dT<C> xMap;
    Array2dT<C> yMap;
};

template <class T>
void RemapImage(const Array2dT<T>& source, Array2dT<T>& destination,
                const Array2dT<typename RemapCoordinate<T>::type>& xMap,
                const Array2dT<typename RemapCoordinate<T>::type>& yMap, int interpolation, T fill,
                const double offsets[2]);

// The same sampling at n positions (0-based, x along the width) of a one-channel
// source, into values of the map type before any store conversion (an integer image
// sampled midway between 10 and 11 gives 10.5); fill stands for neighbours outside
// and is the value of positions outside the sampled domain.
template <class T>
void SamplePoints(const Array2dT<T>& source, const typename RemapCoordinate<T>::type* x,
                  const typename RemapCoordinate<T>::type* y, int n, int interpolation,
                  typename RemapCoordinate<T>::type fill, typename RemapCoordinate<T>::type* values);

#endif  // KRT_GEOTRANS_REMAP_H
