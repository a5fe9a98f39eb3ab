// The resampling pass: an output array filled from an input array, given the one-based
// input coordinates of every output point and a set-up CSeparableResampler<W>.
//
// ResampleArray<T,W> (input, tdimsA, output, tdimsB, coords, resampler, fillValues,
// offset): coords is a k x N point matrix (width N points, height k coordinates);
// coordinate column c addresses input dimension tdimsA[c]; point t is the t-th
// position of a walk over the output dimensions tdimsB (tdimsB[0] fastest). Each point
// writes one value per sub-element (every position of the carried dimensions) at its
// output element plus offset. The second form takes the points from a coordinate
// source, which may map them block by block on the worker threads.
//
// Per point and transform dimension (ascending input dimension): the coordinate is
// clamped to +-2^30; a nearest dimension takes r = round-half-away(x) - 1, the others
// base floor(x) and fraction x - floor(x). A point whose kernel box lies inside the
// input is gathered directly; any other point is, by the resampler's pad method:
//   "bound"  filled when some dimension has x <= 0 or x >= n + 1 (nearest: r < 0 or
//            r >= n), otherwise padded by replication;
//   "fill"   filled when some dimension has x <= fillLo or x >= fillHi (nearest: r < 0
//            or r >= n), otherwise padded with the fill values;
//   others   padded by their rule.
// A point with a NaN coordinate takes the fill values under every pad method. Filled
// points take the fill values converted once to T; other results are stored through
// resample::SaturateRound for integer T, unchanged for floating T.
//
// Failures, all before the first element is written: "Sizes mismatch" (tdimsB, then
// tdimsA, against k), "Resampler structure is illegal" for a custom slot without a
// table, "Number of sub-indices must match the array dimensions." when the input's
// dimension count differs from the resampler's, the fill-value checks; "pointer was not
// initialized." at the first point that needs padding under an unknown pad method (its
// earlier points are written).
//
// The points are split over the thread pool; every point depends on its own inputs
// only, so the result is the same for every pool size. A source that is not
// concurrent (a transform that calls back into the host) is mapped on the calling
// thread, all points at once.
//
// Instances (T, W): (uint8, float), (int8, float), (uint16, float), (int16, float),
// (single, float), (int32, double), (uint32, double), (single, double), (double, double).
#ifndef KRT_TFORMARRAY_RESAMPLEARRAY_H
#define KRT_TFORMARRAY_RESAMPLEARRAY_H

#include <cstdint>
#include <memory>
#include <vector>

#include "ArrayNT.h"
#include "TFormArray/Padder.h"
#include "TFormArray/SeparableResampler.h"
#include "Vector2.h"

// Where the pass takes the coordinates of its points from.
class CCoordinateSource {
public:
    virtual ~CCoordinateSource() {}
    virtual int GetCoordinateCount() const = 0;      // k
    virtual std::int64_t GetPointCount() const = 0;  // N
    // Coordinates of points begin .. begin + count - 1: coordinate c of point p at
    // destination[c * count + (p - begin)].
    virtual void Map(std::int64_t begin, int count, double* destination) const = 0;
    // Whether Map may run on several threads at once.
    virtual bool IsConcurrent() const { return true; }
};

// The points of a k x N matrix (width N, height k).
class CMatrixCoordinates : public CCoordinateSource {
public:
    explicit CMatrixCoordinates(const Array2dT<double>& coords) : coords(coords) {}
    int GetCoordinateCount() const override { return coords.GetHeight(); }
    std::int64_t GetPointCount() const override { return coords.GetWidth(); }
    void Map(std::int64_t begin, int count, double* destination) const override;

private:
    const Array2dT<double>& coords;
};

// The points of a block of values: coordinate c of point p at values[c * n + p] (a
// ZORARU n x k matrix). The values are not copied.
class CPointCoordinates : public CCoordinateSource {
public:
    CPointCoordinates(const double* values, int k, std::int64_t n) : values(values), k(k), n(n) {}
    int GetCoordinateCount() const override { return k; }
    std::int64_t GetPointCount() const override { return n; }
    void Map(std::int64_t begin, int count, double* destination) const override;

private:
    const double* values;
    int k;
    std::int64_t n;
};

// What PrepareSampling sets up for one pass; entry i of the per-dimension vectors
// belongs to input dimension sortedA[i].
template <class T, class W>
struct SamplingPlan {
    std::unique_ptr<CPadder1d<W, double, T>> padder;  // none for an unknown pad method
    std::vector<T> fill;                              // per sub-element, in T
    std::vector<W> subFill;                           // per sub-element, in W
    std::vector<std::int64_t> sampleOffsets;          // taps x sub-elements, from the base sample
    std::vector<std::int64_t> inSteps, inSizes, lo, hi, fillLo, fillHi;
    int nonSampledCount = 0;
    int tapCount = 0;
    // The tables behind them.
    std::vector<int> gatherSpans, bufSubOffsets, bufTapOffsets, padDims, tapOffsets;
    std::vector<std::int64_t> srcSubOffsets, srcTapOffsets;
    std::int64_t centreOffset = 0;
    std::vector<W> fillBlock;  // the expanded fill values in gather-buffer layout
};

template <class T, class W>
void PrepareSampling(const ArrayNT<T>& input, const CSeparableResampler<W>& resampler,
                     const std::vector<int>& sortedA, const ArrayNT<double>& fillValues, SamplingPlan<T, W>& plan);

template <class T, class W>
void ResampleArray(const ArrayNT<T>& input, const CVector2<int>& tdimsA, ArrayNT<T>& output,
                   const CVector2<int>& tdimsB, const Array2dT<double>& coords, CSeparableResampler<W>& resampler,
                   const ArrayNT<double>& fillValues, int offset);

template <class T, class W>
void ResampleArray(const ArrayNT<T>& input, const CVector2<int>& tdimsA, ArrayNT<T>& output,
                   const CVector2<int>& tdimsB, const CCoordinateSource& coords, CSeparableResampler<W>& resampler,
                   const ArrayNT<double>& fillValues, int offset);

#endif  // KRT_TFORMARRAY_RESAMPLEARRAY_H
