// The straight-line Hough transform: axes, the vote, peaks, and the way back from a
// cell to the pixels and segments of its line.
//
// Coordinates are the library's: x the index within a row, y the row. A pixel (x, y)
// votes at angle theta in the distance bin round((x cos theta + y sin theta) / step) + L
// (single precision, halves to even) of the axes made by HoughAxes; votes that fall
// off the distance axis are skipped; with a single distance sample every vote lands in
// bin 0. The accumulator has a row per angle and a column per distance.
//
// HoughAxes (size, thetaResolution degrees, rhoResolution pixels, theta, rho): L =
//   ceil(diagonal / rhoResolution), 2L + 1 distances from -L rhoResolution up; K =
//   ceil(90 / thetaResolution), 2K angles from -pi/2 in steps of (pi/2) / K (running
//   sums in double, stored as float). "Hough array is too large" when the accumulator
//   would exceed 2^31 - 1 cells.
// HoughTransform (image, accumulator, theta, rho, value): the accumulator (rhoCount x
//   thetaCount, or empty with an empty axis: else "Hough array wrong size.") set to the
//   votes of every pixel equal to value; 1000 pixels and more vote block-parallel over
//   the angle rows (HoughT), fewer on the calling thread (HoughAccumulate); the counts
//   are the same either way.
// HoughPeaks (accumulator, peaks, numPeaks, threshold, nhoodWidth, nhoodHeight): up to
//   numPeaks times the first largest cell (row-major) of a working copy, kept when not
//   below the threshold, appended as {x: distance column, y: angle row}, and its
//   neighbourhood (sizes below 1 count as 1; odd sizes centred, even ones reaching one
//   cell further after) cleared to -infinity, so that no cell is found twice; the
//   search ends when nothing but cleared cells is left.
// HoughPixels (A, B, bin {x: angle index, y: distance index}, theta, rho, outA, outB):
//   the pixels (A[i], B[i]) whose distance bin at that angle is bin.y, ordered along
//   the line (by B then A when the B span of the first and last collected pixels
//   exceeds the A span, else by A then B). "Index out of range" for a bin off the axes.
// HoughLines (A, B, peaks, theta, rho, fillGap, minLength, points, lines): per peak
//   (bin form as HoughPixels) its ordered pixels cut where two neighbours lie further
//   apart than fillGap; segments at least minLength long append their start and end
//   points (truncated) and the peak's {rho, theta}.
#ifndef KRT_MEX_HOUGH_HOUGHLINES_H
#define KRT_MEX_HOUGH_HOUGHLINES_H

#include "ArrayNT.h"
#include "DynamicVector2.h"
#include "Size2d.h"
#include "TOperation.h"
#include "VectorNT.h"
#include "ipptypes.h"

struct CPolarLine {
    float rho;
    float theta;
};

void HoughAxes(const Size2d<int>& imageSize, double thetaResolution, double rhoResolution, VectorNT<float>& theta,
               VectorNT<float>& rho);
void HoughTransform(const Array2dT<unsigned char>& image, Array2dT<int>& accumulator,
                    const SafeVectorNT<float>& theta, const SafeVectorNT<float>& rho, unsigned char value);
// Adds the votes of the points on the calling thread.
void HoughAccumulate(const VectorNT<float>& x, const VectorNT<float>& y, Array2dT<int>& accumulator,
                     const SafeVectorNT<float>& theta, const SafeVectorNT<float>& rho);

// The block-parallel vote over the angle rows; constructing it runs it ("Sizes
// mismatch" for point lists of two lengths, "Size of destination buffer doesn't match
// other parameters" for an accumulator that is not rhoCount x thetaCount).
class HoughT : public CTOperation1d {
public:
    HoughT(const VectorNT<float>& x, const VectorNT<float>& y, Array2dT<int>& accumulator,
           const SafeVectorNT<float>& theta, const SafeVectorNT<float>& rho);
    void ProcessBlock(Range1d& block) override;
    void InitRegion() override;

private:
    VectorNT<float> xs;
    VectorNT<float> ys;
    Array2dT<int> accumulator;
    SafeVectorNT<float> theta;
    SafeVectorNT<float> rho;
};

void HoughPeaks(const Array2dT<int>& accumulator, CDynamicVector2<IppiPoint>& peaks, int numPeaks, int threshold,
                int nhoodWidth, int nhoodHeight);
void HoughPeaks(const Array2dT<float>& accumulator, CDynamicVector2<IppiPoint>& peaks, int numPeaks, float threshold,
                int nhoodWidth, int nhoodHeight);
void HoughPeaks(const Array2dT<double>& accumulator, CDynamicVector2<IppiPoint>& peaks, int numPeaks,
                double threshold, int nhoodWidth, int nhoodHeight);

void HoughPixels(const VectorNT<float>& a, const VectorNT<float>& b, const IppiPoint& bin,
                 const SafeVectorNT<float>& theta, const SafeVectorNT<float>& rho, CDynamicVector2<float>& outA,
                 CDynamicVector2<float>& outB);
void HoughLines(const VectorNT<float>& a, const VectorNT<float>& b, const CDynamicVector2<IppiPoint>& peaks,
                const SafeVectorNT<float>& theta, const SafeVectorNT<float>& rho, int fillGap, int minLength,
                CDynamicVector2<IppiPoint>& points, CDynamicVector2<CPolarLine>& lines);

#endif  // KRT_MEX_HOUGH_HOUGHLINES_H
