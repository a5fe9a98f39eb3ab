// The edge detector behind EdgeMex: a single-precision (or 8-bit) grey image into a
// 0/255 edge map by a gradient method (Sobel, Prewitt, Roberts), Laplacian-of-Gaussian
// zero crossings, or Canny. x is the index within a memory row (ZORARU's first
// dimension), y the row.
//
// Detect (src, edges, gradient1, gradient2, params): src's region is the image and
// the memory around it a replicated border (1 pixel for Sobel and Prewitt, 2 for
// Roberts, half the kernel for method 4, 5 for Canny). edges and the gradients have
// the image's size, or all are empty ("Sizes mismatch"); method 3 and codes above 5:
// "Illegal Value".
//   Gradient methods: squared magnitude g1^2 + g2^2 (direction 1: g1^2, 2: g2^2) of
//     the fixed derivative filters (GradientModulus); automatic threshold
//     t^2 = scale x mean (4 Sobel and Prewitt, 6 Roberts), `threshold` = sqrt(t^2);
//     edges where the squared magnitude > t^2; thinning keeps the local maxima across
//     the edge. The gradients are written when thinning or `gradients` is set.
//   Method 4: S = the image filtered with the kernel (ImFilter: S(x, y) =
//     sum K(i, j) src(x + kw/2 - i, y + kh/2 - j)); automatic threshold 0.75 mean |S|;
//     ZeroCrossing.
//   Canny: Gaussian smoothing, 9 x 9 derivative-of-Gaussian dx and dy normalised by
//     the largest magnitude (into gradient1 and gradient2); automatic thresholds from a
//     64-bin histogram of the magnitude (CannyThresholds), else high = `threshold`,
//     low = `lowThreshold`; the platform's Canny. An image without gradient (largest
//     magnitude 0) has no edges and automatic thresholds [0 0].
// Detect (src, edges, params): the same with internal gradient arrays; the gradient
//   methods keep their components band by band only (no arrays of the image's size).
// Detect (8-bit src, edges, params): needs no border; method 3 counts as 4; the
//   gradient methods through 16-bit components (thinning block-parallel), methods 4
//   and 5 through a bordered float copy.
// DetectCanny (size, source, edges, gradient1, gradient2, params): Detect's Canny path
//   on an image of that size given row by row (SourceRows) instead of a bordered array;
//   edges and the gradients of that size ("Sizes mismatch").
// CannyFromDerivatives (dx, dy, edges, gradient1, gradient2, params): Canny on given
//   derivatives (dx along x), which replace the smoothed ones; sizes as Detect.
#ifndef KRT_MEX_EDGE_EDGEDETECTOR_H
#define KRT_MEX_EDGE_EDGEDETECTOR_H

#include <functional>

#include "ArrayNT.h"
#include "VectorNT.h"
#include "mex/Edge/EdgeParams.h"

class CEdgeDetector {
public:
    class CThinning32f;
    class CThinning8u;
    class CZeroCrossing;

    static void Detect(const Array2dT<float>& src, Array2dT<unsigned char>& edges, Array2dT<float>& gradient1,
                       Array2dT<float>& gradient2, EdgeParams& params);
    static void Detect(const Array2dT<float>& src, Array2dT<unsigned char>& edges, EdgeParams& params);
    static void Detect(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& edges, EdgeParams& params);
    // Rows y .. y + count - 1 (count at most kSourceChunk, all below the height) of an
    // image as a bordered source holds them: each row's values, the first and the last
    // repeated in the four places before and after. Returns the first row's start and
    // sets step to the values from one row's start to the next. The rows may be made in
    // buffer (room for kSourceChunk rows of width + 8 values) or be the source's own
    // memory. Called from the pool's threads, each with its own buffer.
    static constexpr int kSourceChunk = 8;
    using SourceRows = std::function<const float*(int y, int count, float* buffer, std::ptrdiff_t& step)>;
    static void DetectCanny(const Size2d<int>& size, const SourceRows& source, Array2dT<unsigned char>& edges,
                            Array2dT<float>& gradient1, Array2dT<float>& gradient2, EdgeParams& params);
    static void CannyFromDerivatives(const Array2dT<float>& dx, const Array2dT<float>& dy,
                                     Array2dT<unsigned char>& edges, Array2dT<float>& gradient1,
                                     Array2dT<float>& gradient2, EdgeParams& params);

    // (o0, o1, o2, o3): the horizontal pair (x - 1, y + o0), (x + 1, y + o1) and the
    // vertical pair (x + o2, y - 1), (x + o3, y + 1) of the thinning; 0 for Sobel and
    // Prewitt, (1, -1, -1, 1) for Roberts; other methods leave the vector as it is.
    static void GetThinningOffsets(int method, VectorNT<int>& offsets);
    // edges = 255 at the negative pixel of a sign change towards a 4-neighbour whose
    // difference exceeds the threshold, and at a zero pixel between a positive and a
    // negative neighbour differing by more than twice the threshold; the one-pixel
    // frame stays 0 (an image below 3 pixels wide or high has no edges).
    static void ZeroCrossing(const Array2dT<float>& response, Array2dT<unsigned char>& edges, float threshold);
    // Smoothing and derivatives of a source with a border of 5 (4 is enough): the
    // magnitude sqrt(dx^2 + dy^2) and the two derivatives, not normalised.
    static void CannyGradient(const Array2dT<float>& src, Array2dT<float>& magnitude, Array2dT<float>& dx,
                              Array2dT<float>& dy);
    // high = max x 1.5 x n / 64 with n the bins of a 64-bin histogram (levels i x max /
    // 65) walked up to the first at which the running count exceeds 70 % of the
    // pixels; low = 0.4 x high.
    static void CannyThresholds(const Array2dT<float>& magnitude, double& low, double& high);
};

#endif  // KRT_MEX_EDGE_EDGEDETECTOR_H
