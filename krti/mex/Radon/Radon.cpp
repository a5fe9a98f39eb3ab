// The Radon driver: bin axis, point list of the non-zero pixels and the
// block-parallel accumulation over the angles.
#include "mex/Radon/Radon.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "Exception.h"
#include "ICC/ICC.h"
#include "NIPPI/NIppiSet.h"

namespace {

// Pixels whose single-precision magnitude is at most this are not projected.
constexpr float kRadonZeroEps = 9.999999974752427e-07f;

}  // namespace

// With size 5 x 3 and centre (2, 1), a = 2 and b = 1, so r = sqrt(5) = 2.24, h = 3 + 1 = 4 and nb
// = 9 bins, -4 .. 4.
template <class T>
void RadonBinPositions(const Size2d<int>& size, VectorNT<T>& bins, const T centre[2]) {
    std::int64_t a = 0;
    std::int64_t b = 0;
    if constexpr (std::is_same_v<T, float>) {
        // The float path truncates the centre before subtracting, the double path truncates the
        // difference. They agree for whole-number centres, which RadonRun passes; width 5 with
        // centre 1.5 would give 3 here and 2 there.
        a = static_cast<std::int64_t>(size.width) - static_cast<std::int64_t>(centre[0]) - 1;
        b = static_cast<std::int64_t>(size.height) - static_cast<std::int64_t>(centre[1]) - 1;
    } else {
        a = static_cast<std::int64_t>((static_cast<double>(size.width) - 1.0) - centre[0]);
        b = static_cast<std::int64_t>((static_cast<double>(size.height) - 1.0) - centre[1]);
    }
    const std::int64_t squares = a * a + b * b;
    const double r = std::sqrt(static_cast<double>(squares));
    const double h = std::ceil(r) + 1.0;
    const std::int64_t nb = 2 * static_cast<std::int64_t>(h) + 1;
    // Must precede the narrowing of h and nb to int below.
    Exception::Verify(nb <= std::numeric_limits<int>::max(), "Memory allocation failed", __FILE__, __LINE__, 0);
    const int half = static_cast<int>(h);
    bins.Init(static_cast<int>(nb));
    T* p = bins.GetData();
    for (int i = 0; i < static_cast<int>(nb); ++i) p[i] = static_cast<T>(i - half);
}

template <class T>
OpRadonTransformT<T>::OpRadonTransformT(const VectorNT<T>& xOffsets, const VectorNT<T>& yOffsets,
                                        const VectorNT<T>& values, const Array2dT<T>& projections,
                                        const VectorNT<T>& angles, const VectorNT<T>& bins)
    : xOffsets(xOffsets),
      yOffsets(yOffsets),
      values(values),
      projections(projections),
      angles(angles),
      bins(bins) {
    // Comes last because the blocks read the members set above. Virtual calls made during
    // construction reach this class's overrides, not those of a class derived from it.
    Run();
}

template <class T>
OpRadonTransformT<T>::~OpRadonTransformT() {}

template <class T>
void OpRadonTransformT<T>::InitRegion() {
    // One work item per angle, which is also one row of projections.
    range.begin = 0;
    range.count = angles.GetLength();
}

template <class T>
bool OpRadonTransformT<T>::SetGrainSize() {
    grain = 5;
    return true;
}

template <class T>
void OpRadonTransformT<T>::ProcessBlock(Range1d& block) {
    if (block.count <= 0) return;
    const int first = static_cast<int>(block.begin);
    Array2dT<T> rows;
    // Both views start at the same index and have the same length, so row i of one belongs to
    // angle i of the other. A block with begin 10 and count 5 covers rows and angles 10 .. 14, and
    // blocks with disjoint ranges write disjoint rows.
    projections.GetRoiView(Roi2d<int>(0, first, projections.roiWidth, block.count), rows);
    VectorNT<T> blockAngles;
    angles.GetRoiView(Roi2d<int>(first, 0, block.count, 1), blockAngles);
    AccumulateRadon(xOffsets, yOffsets, values, rows, blockAngles, bins);
}

template <class T>
void RadonTransform(const Array2dT<T>& image, Array2dT<T>& projections, const VectorNT<T>& angles,
                    const VectorNT<T>& bins, const T centre[2]) {
    Exception::Verify(projections.roiWidth == bins.GetLength() && projections.roiHeight == angles.GetLength(),
                      "Sizes mismatch", __FILE__, __LINE__, 0);
    // Clearing comes before the early returns, so an empty or all-zero image yields zero
    // projections. The guard matters because ippiSet reports an error for an empty region, as when
    // there are no angles.
    if (projections.roiWidth > 0 && projections.roiHeight > 0)
        Exception::VerifyIPP(ippiSet(projections, static_cast<T>(0)), __FILE__, __LINE__);
    const int width = image.roiWidth;
    const int height = image.roiHeight;
    if (width <= 0 || height <= 0 || angles.GetLength() == 0) return;

    // The pixels to project, in storage order (y ascending, x ascending within y).
    std::int64_t count = 0;
    // This pass only sizes the lists, so its test must select exactly the pixels the filling pass
    // keeps. The negated comparison counts NaN, which the second pass also lets through.
    for (int y = 0; y < height; ++y) {
        const T* row = image.GetRowData(y);
        for (int x = 0; x < width; ++x)
            if (!(std::fabs(static_cast<float>(row[x])) <= kRadonZeroEps)) ++count;
    }
    if (count == 0) return;
    const int n = static_cast<int>(count);
    VectorNT<T> xs(n);
    VectorNT<T> ys(n);
    VectorNT<T> vs(n);
    T* px = xs.GetData();
    T* py = ys.GetData();
    T* pv = vs.GetData();
    int k = 0;
    for (int y = 0; y < height; ++y) {
        const T* row = image.GetRowData(y);
        for (int x = 0; x < width; ++x) {
            // Double pixels are compared after rounding to single, but stored below in full
            // precision.
            if (std::fabs(static_cast<float>(row[x])) <= kRadonZeroEps) continue;
            // Offsets run from pixel to centre: with centre[0] = 2, column 0 gives 2 and column 4
            // gives -2.
            px[k] = centre[0] - static_cast<T>(x);
            py[k] = centre[1] - static_cast<T>(y);
            pv[k] = row[x];
            ++k;
        }
    }
    OpRadonTransformT<T> op(xs, ys, vs, projections, angles, bins);
}

// The template bodies live in this source file, so other files can link only against the element
// types instantiated here.
template class OpRadonTransformT<float>;
template class OpRadonTransformT<double>;
template void RadonBinPositions<float>(const Size2d<int>&, VectorNT<float>&, const float[2]);
template void RadonBinPositions<double>(const Size2d<int>&, VectorNT<double>&, const double[2]);
template void RadonTransform<float>(const Array2dT<float>&, Array2dT<float>&, const VectorNT<float>&,
                                    const VectorNT<float>&, const float[2]);
template void RadonTransform<double>(const Array2dT<double>&, Array2dT<double>&, const VectorNT<double>&,
                                     const VectorNT<double>&, const double[2]);
