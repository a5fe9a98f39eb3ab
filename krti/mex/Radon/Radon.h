// Parallel-beam projections of an image (the Radon transform).
//
// RadonBinPositions (size, bins, centre): the bin axis of the projections of an
//   image of width M and height N about the centre (cx, cy): h = ceil(sqrt(a^2 +
//   b^2)) + 1 with a, b the distances from the centre to the last row and column,
//   nb = 2h + 1 bins at -h .. h. The squares are summed in 64 bits, so every image the
//   host can hold gets its axis.
// RadonTransform (image, projections, angles, bins, centre): row i of projections
//   (width = length of bins, height = number of angles) receives the projection at
//   angles[i] (radians, counted as the Radon entry point passes them: theta - 90
//   degrees) of the pixels whose magnitude exceeds 1e-6. Each pixel is split into
//   four quarter-value samples shared linearly between neighbouring bins. A NaN or
//   infinite angle contributes nothing. Angles are processed in parallel blocks of 5;
//   the result does not depend on the number of threads.
#ifndef KRT_MEX_RADON_RADON_H
#define KRT_MEX_RADON_RADON_H

#include "ArrayNT.h"
#include "Size2d.h"
#include "TOperation.h"
#include "VectorNT.h"

template <class T>
void RadonBinPositions(const Size2d<int>& size, VectorNT<T>& bins, const T centre[2]);

template <class T>
void RadonTransform(const Array2dT<T>& image, Array2dT<T>& projections, const VectorNT<T>& angles,
                    const VectorNT<T>& bins, const T centre[2]);

// The block-parallel accumulation over the angles; constructing it runs it.
template <class T>
class OpRadonTransformT : public CTOperation1d {
public:
    OpRadonTransformT(const VectorNT<T>& xOffsets, const VectorNT<T>& yOffsets, const VectorNT<T>& values,
                      const Array2dT<T>& projections, const VectorNT<T>& angles, const VectorNT<T>& bins);
    ~OpRadonTransformT() override;
    void ProcessBlock(Range1d& block) override;
    void InitRegion() override;
    bool SetGrainSize() override;

private:
    VectorNT<T> xOffsets;
    VectorNT<T> yOffsets;
    VectorNT<T> values;
    Array2dT<T> projections;
    VectorNT<T> angles;
    VectorNT<T> bins;
};

typedef OpRadonTransformT<float> OpRadonTransform;
typedef OpRadonTransformT<double> OpRadonTransformD;

#endif  // KRT_MEX_RADON_RADON_H
