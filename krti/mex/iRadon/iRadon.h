// Filtered back projection: the ramp filter, the filtering of a projection set and
// the block-parallel back projection behind the inverse Radon and inverse fan-beam
// entry points.
//
// A projection set is an Array2dT<T> (T float or double) whose width is the number of
// samples of one projection and whose height the number of projections: row i is the
// projection at angle i.
//
// DesignRampFilter (code, len, d, filter): the ramp response for projections of len
//   samples, Nf = max(64, next power of two >= 2 len) complex bins (imaginary parts 0)
//   in FFT bin order; bin k <= Nf / 2 holds 2k / Nf times the window of the code (0
//   "ram-lak" none, 1 "shepp-logan" sin(s)/s with s = w / (2d), 2 "cosine" cos(w /
//   (2d)), 3 "hamming" 0.54 + 0.46 cos(w / d), 4 "hann" 0.5 + 0.5 cos(w / d); w the
//   bin's angular frequency), or 0 where w > pi d (plus 1e-6): only the kept bins are
//   windowed, so d = 0 gives the all-zero response for every code. "Illegal Value"
//   for another code (the filter is left as it was).
// FilterProjections (projections, filtered, filter): each projection zero-padded to
//   the filter's length, multiplied by the response in the frequency domain, and its
//   first len samples written to the same row of filtered ("mismatch sizes" unless both
//   arrays have one size; the filter's length must be a power of two not below len).
// InverseRadon (projections, filter, angles, N, rows, columns, image, interpolation):
//   image (len(rows) x len(columns)) = the unscaled sum over the angles phi (radians)
//   of the filtered projections read at t = rows[x] cos phi + (c + columns[y] sin phi),
//   c the index of position 0 of the (zero-padded to 1 + 2 ceil(N / sqrt 2) samples)
//   projections. Interpolation: 0 linear, 1 shape-preserving cubic, 2 nearest, 3
//   not-a-knot spline; any other code is "Unsupported interpolation type". Positions
//   outside the samples add 0 for the first three, the spline extends its end pieces;
//   a position that is not a number adds 0 for every method. There must be one angle
//   per projection row at most (angle i belongs to row i; "Region Size Error") and a
//   coordinate per output row and column ("Sizes mismatch"). The output is divided
//   into blocks of 32 rows and up to 256 columns; the result does not depend on the
//   number of threads.
#ifndef KRT_MEX_IRADON_IRADON_H
#define KRT_MEX_IRADON_IRADON_H

#include "ArrayNT.h"
#include "TOperation.h"
#include "VectorNT.h"
#include "ipp.h"

void DesignRampFilter(int filterCode, int projectionLength, float frequencyScale, VectorNT<Ipp64fc>& filter);

void FilterProjections(const Array2dT<float>& projections, Array2dT<float>& filtered,
                       const VectorNT<Ipp64fc>& filter);
void FilterProjections(const Array2dT<double>& projections, Array2dT<double>& filtered,
                       const VectorNT<Ipp64fc>& filter);

void InverseRadon(const Array2dT<float>& projections, const VectorNT<Ipp64fc>& filter, const VectorNT<float>& angles,
                  int outputSize, const VectorNT<float>& rowCoordinates, const VectorNT<float>& columnCoordinates,
                  Array2dT<float>& image, int interpolation);
void InverseRadon(const Array2dT<double>& projections, const VectorNT<Ipp64fc>& filter,
                  const VectorNT<double>& angles, int outputSize, const VectorNT<double>& rowCoordinates,
                  const VectorNT<double>& columnCoordinates, Array2dT<double>& image, int interpolation);

// The back projection; constructing it filters, pads and runs the whole sum.
template <class T, class Tf>
class TiRadon;

template <class T>
class TiRadon<T, Ipp64fc> : public CTOperation2d {
public:
    TiRadon(const Array2dT<T>& projections, const VectorNT<Ipp64fc>& filter, const VectorNT<T>& angles,
            int outputSize, const VectorNT<T>& rowCoordinates, const VectorNT<T>& columnCoordinates,
            Array2dT<T>& output, int interpolation);
    ~TiRadon() override;
    void ProcessBlock(Roi2d<int>& block) override;
    void InitRegion() override;
    bool SetGrainSize() override;

private:
    Array2dT<T> filtered;
    Array2dT<T> projections;
    VectorNT<Ipp64fc> filter;
    VectorNT<T> angles;
    VectorNT<T> rowCoordinates;
    VectorNT<T> columnCoordinates;
    Array2dT<T> output;
    int interpolation;
    int centre;
};

#endif  // KRT_MEX_IRADON_IRADON_H
