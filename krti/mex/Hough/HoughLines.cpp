// The straight-line Hough transform (see HoughLines.h).
#include "mex/Hough/HoughLines.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include "Common/VectorOp.h"
#include "Exception.h"
#include "NIPPEXT/NIppExt.h"
#include "NIPPI/NIppiSet.h"

namespace {

// Counts line votes for a set of pixels, finds the strongest cells and goes back from a cell to
// the pixels and segments behind it. HoughTransform collects the matching pixels and has
// HoughVoteRows count them, directly or through HoughT in blocks of angle rows. HoughPeaksT
// searches a working copy of the counts; HoughLines calls HoughPixels for a peak and cuts the
// ordered pixels into segments. The same theta and rho axes must serve the vote and the way back,
// or a cell index points to a different line.
const double kHoughPi = 3.141592653589793;

// scale = 1 / (rho[1] - rho[0]) and offset = (rho[n-1] - rho[0]) / 2 x scale: the
// distance of a point turned into its bin. A single sample puts everything in bin 0.
struct HoughBinRule {
    double scale = 0.0;
    float offset = 0.0f;
};

// The offset is half the span, which puts distance 0 in the middle bin, so the axis has to be
// evenly spaced and symmetric about 0. For rho = -5 .. 5 in steps of 1 the scale is 1 and the
// offset 5: distance -5 goes to bin 0 and 0 to bin 5.
HoughBinRule HoughMakeBinRule(const SafeVectorNT<float>& rho) {
    HoughBinRule rule;
    const int n = rho.GetLength();
    if (n < 2) return rule;
    const float step = rho[1] - rho[0];
    rule.scale = 1.0 / static_cast<double>(step);
    const float span = rho[n - 1] - rho[0];
    rule.offset = static_cast<float>(static_cast<double>(span) * 0.5 * rule.scale);
    return rule;
}

// The votes of every point at the angle rows [first, first + count).
void HoughVoteRows(const float* x, const float* y, int points, Array2dT<int>& accumulator,
                   const SafeVectorNT<float>& theta, const HoughBinRule& rule, int first, int count) {
    const int rhoCount = accumulator.GetWidth();
    for (int t = first; t < first + count; ++t) {
        const float angle = theta[t];
        const float c = static_cast<float>(static_cast<double>(std::cos(angle)) * rule.scale);
        const float s = static_cast<float>(static_cast<double>(std::sin(angle)) * rule.scale);
        int* row = accumulator.GetRowData(t);
        for (int k = 0; k < points; ++k) {
            const float p = x[k] * c;
            const float q = y[k] * s;
            const float v = (p + q) + rule.offset;
            const float bin = std::nearbyint(v);
            // The range is tested while the value is still a float, so a NaN or a value too large
            // for int is dropped before the cast. A v of -0.4 rounds to -0, which passes and
            // counts in bin 0.
            if (bin >= 0.0f && bin < static_cast<float>(rhoCount)) ++row[static_cast<int>(bin)];
        }
    }
}

void HoughCheckAccumulator(const Array2dT<int>& accumulator, const SafeVectorNT<float>& theta,
                           const SafeVectorNT<float>& rho) {
    Require(accumulator.GetWidth() == rho.GetLength(), "Size of destination buffer doesn't match other parameters");
    Require(accumulator.GetHeight() == theta.GetLength(),
            "Size of destination buffer doesn't match other parameters");
}

// The first largest cell in row-major order that is not -infinity (x -1 when none).
template <class W>
void HoughFindMaximum(const Array2dT<W>& work, W& best, int& bx, int& by) {
    best = -std::numeric_limits<W>::infinity();
    bx = -1;
    by = -1;
    for (int y = 0; y < work.GetHeight(); ++y) {
        const W* row = work.GetRowData(y);
        for (int x = 0; x < work.GetWidth(); ++x)
            if (row[x] > best) {
                // The strict comparison keeps the earlier cell on a tie and passes over NaN cells.
                best = row[x];
                bx = x;
                by = y;
            }
    }
}

// W is the type of the working copy and needs an infinity to mark cleared cells, which is why
// integer counts are searched as float. Peaks come out in falling order of value, so the first one
// below the threshold can end the search.
template <class T, class W>
void HoughPeaksT(const Array2dT<T>& accumulator, CDynamicVector2<IppiPoint>& peaks, int numPeaks, W threshold,
                 int nhoodWidth, int nhoodHeight) {
    const int width = accumulator.GetWidth(), height = accumulator.GetHeight();
    Array2dT<W> work(Size2d<int>(width, height), C1);
    for (int y = 0; y < height; ++y) {
        const T* s = accumulator.GetRowData(y);
        W* d = work.GetRowData(y);
        for (int x = 0; x < width; ++x) d[x] = static_cast<W>(s[x]);
    }
    if (nhoodWidth < 1) nhoodWidth = 1;
    if (nhoodHeight < 1) nhoodHeight = 1;
    // An even size puts the extra cell after the peak: size 4 gives half 1, so a peak at x = 10
    // clears columns 9 to 12; size 5 gives half 2 and clears 8 to 12.
    const int halfWidth = (nhoodWidth - 1) >> 1, halfHeight = (nhoodHeight - 1) >> 1;
    for (int i = 0; i < numPeaks; ++i) {
        W best;
        int x = -1, y = -1;
        HoughFindMaximum(work, best, x, y);
        if (x < 0 || threshold > best) break;
        IppiPoint p = {x, y};
        peaks[peaks.GetSize()] = p;
        // 64-bit sums keep a very large neighbourhood from overflowing before it is clipped. The
        // window is cut off at the edges and does not wrap from the last angle row to the first.
        const long long x0 = std::max<long long>(static_cast<long long>(x) - halfWidth, 0);
        const long long x1 = std::min<long long>(static_cast<long long>(x) - halfWidth + nhoodWidth, width);
        const long long y0 = std::max<long long>(static_cast<long long>(y) - halfHeight, 0);
        const long long y1 = std::min<long long>(static_cast<long long>(y) - halfHeight + nhoodHeight, height);
        for (long long r = y0; r < y1; ++r) {
            W* row = work.GetRowData(static_cast<int>(r));
            for (long long c = x0; c < x1; ++c) row[c] = -std::numeric_limits<W>::infinity();
        }
    }
}

}  // namespace

// Distances are measured between pixel centres, hence the size less 1. A 4 x 5 image at resolution
// 1 has w = 3, h = 4, a diagonal of 5 and L = 5, so 11 distances; 1 degree gives K = 90 and 180
// angles, -90 to 89 degrees.
void HoughAxes(const Size2d<int>& imageSize, double thetaResolution, double rhoResolution, VectorNT<float>& theta,
               VectorNT<float>& rho) {
    const double w = imageSize.width - 1.0, h = imageSize.height - 1.0;
    const double L = std::ceil(std::sqrt(w * w + h * h) / rhoResolution);
    const double K = std::ceil(90.0 / thetaResolution);
    const double rhoCount = 2.0 * L + 1.0, thetaCount = 2.0 * K;
    // Tested in double before the casts below, so that counts beyond int are refused; a NaN fails
    // the comparisons too.
    Require(L >= 0 && K >= 1 && rhoCount * thetaCount <= static_cast<double>(INT_MAX), "Hough array is too large");
    const int nr = static_cast<int>(rhoCount), nt = static_cast<int>(thetaCount);
    rho = VectorNT<float>(nr);
    double value = -L * rhoResolution;
    const double step = nr > 1 ? (2.0 * L * rhoResolution) / (nr - 1) : 0.0;
    for (int i = 0; i < nr; ++i) {
        rho.GetData()[i] = static_cast<float>(value);
        value += step;
    }
    theta = VectorNT<float>(nt);
    const double dTheta = (kHoughPi / 2.0) / K;
    // The axis stops one step short of pi/2, because that angle describes the same lines as -pi/2
    // with the distance negated.
    double angle = -kHoughPi / 2.0;
    for (int i = 0; i < nt; ++i) {
        theta.GetData()[i] = static_cast<float>(angle);
        angle += dTheta;
    }
}

void HoughAccumulate(const VectorNT<float>& x, const VectorNT<float>& y, Array2dT<int>& accumulator,
                     const SafeVectorNT<float>& theta, const SafeVectorNT<float>& rho) {
    Require(x.GetLength() == y.GetLength(), "Sizes mismatch");
    HoughCheckAccumulator(accumulator, theta, rho);
    HoughVoteRows(x.GetData(), y.GetData(), x.GetLength(), accumulator, theta, HoughMakeBinRule(rho), 0,
                  theta.GetLength());
}

HoughT::HoughT(const VectorNT<float>& x, const VectorNT<float>& y, Array2dT<int>& accumulatorIn,
               const SafeVectorNT<float>& thetaIn, const SafeVectorNT<float>& rhoIn)
    : xs(x), ys(y), accumulator(accumulatorIn), theta(thetaIn), rho(rhoIn) {
    Require(x.GetLength() == y.GetLength(), "Sizes mismatch");
    HoughCheckAccumulator(accumulator, theta, rho);
    // Has to come last: the blocks read the members set above and rely on the sizes just checked.
    // Called from the constructor, it reaches the overrides of HoughT but not those of a class
    // derived from it.
    Run();
}

void HoughT::InitRegion() { range = Range1d(0, theta.GetLength()); }

// A block writes whole angle rows, from block.begin on, and leaves the points and axes unchanged,
// so blocks with separate rows can vote at the same time without a lock.
void HoughT::ProcessBlock(Range1d& block) {
    HoughVoteRows(xs.GetData(), ys.GetData(), xs.GetLength(), accumulator, theta, HoughMakeBinRule(rho),
                  static_cast<int>(block.begin), block.count);
}

void HoughTransform(const Array2dT<unsigned char>& image, Array2dT<int>& accumulator,
                    const SafeVectorNT<float>& theta, const SafeVectorNT<float>& rho, unsigned char value) {
    const long long cells = static_cast<long long>(theta.GetLength()) * rho.GetLength();
    const bool empty = accumulator.GetWidth() == 0 || accumulator.GetHeight() == 0;
    Require((accumulator.GetWidth() == rho.GetLength() && accumulator.GetHeight() == theta.GetLength()) ||
                (empty && cells == 0),
            "Hough array wrong size.");
    const int capacity = static_cast<int>(static_cast<double>(image.GetWidth()) * image.GetHeight() * 0.1);
    CDynamicVector2<int> xs(capacity), ys(capacity);
    const int n = FindValueSubs(image, value, xs, ys);
    // Cleared before the early return, so an image without matching pixels leaves zeros and not
    // old counts.
    if (!empty) CheckIpp(ippiSet(accumulator, 0));
    if (n == 0 || empty) return;
    VectorNT<float> x(n), y(n);
    for (int i = 0; i < n; ++i) {
        x.GetData()[i] = static_cast<float>(xs[i]);
        y.GetData()[i] = static_cast<float>(ys[i]);
    }
    if (n >= 1000) {
        HoughT vote(x, y, accumulator, theta, rho);
    } else {
        HoughAccumulate(x, y, accumulator, theta, rho);
    }
}

void HoughPeaks(const Array2dT<int>& accumulator, CDynamicVector2<IppiPoint>& peaks, int numPeaks, int threshold,
                int nhoodWidth, int nhoodHeight) {
    HoughPeaksT<int, float>(accumulator, peaks, numPeaks, static_cast<float>(threshold), nhoodWidth, nhoodHeight);
}
void HoughPeaks(const Array2dT<float>& accumulator, CDynamicVector2<IppiPoint>& peaks, int numPeaks, float threshold,
                int nhoodWidth, int nhoodHeight) {
    HoughPeaksT<float, float>(accumulator, peaks, numPeaks, threshold, nhoodWidth, nhoodHeight);
}
void HoughPeaks(const Array2dT<double>& accumulator, CDynamicVector2<IppiPoint>& peaks, int numPeaks,
                double threshold, int nhoodWidth, int nhoodHeight) {
    HoughPeaksT<double, double>(accumulator, peaks, numPeaks, threshold, nhoodWidth, nhoodHeight);
}

// The bin is {angle index, distance index}, the reverse of what HoughPeaks emits, so its peaks
// must be swapped before they come here. The out vectors must arrive empty: the ordering at the
// end runs over all they hold.
void HoughPixels(const VectorNT<float>& a, const VectorNT<float>& b, const IppiPoint& bin,
                 const SafeVectorNT<float>& theta, const SafeVectorNT<float>& rho, CDynamicVector2<float>& outA,
                 CDynamicVector2<float>& outB) {
    Require(a.GetLength() == b.GetLength(), "Sizes mismatch");
    const int rhoCount = rho.GetLength();
    const float angle = theta[bin.x];
    (void)rho[bin.y];
    double scale = 0.0;
    float origin = 0.0f;
    if (rhoCount >= 2) {
        const float span = rho[rhoCount - 1] - rho[0];
        // For rho = -5 .. 5 the scale is 10 / 10 = 1 and the origin -5; the pixel (3, 4) at angle
        // 0 gives 3, plus 5 is 8, so it belongs to bin 8.
        scale = static_cast<double>(rhoCount - 1) / static_cast<double>(span);
        origin = rho[0];
    }
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    const float shift = 0.0f - origin, factor = static_cast<float>(scale);
    const float* pa = a.GetData();
    const float* pb = b.GetData();
    for (int i = 0; i < a.GetLength(); ++i) {
        float t = pa[i] * c;
        const float u = pb[i] * s;
        t = t + u;
        t = t + shift;
        t = t * factor;
        if (std::nearbyint(t) == static_cast<float>(bin.y)) {
            const int m = outA.GetSize();
            outA[m] = pa[i];
            outB[m] = pb[i];
        }
    }
    const int m = outA.GetSize();
    if (m == 0) return;
    // Sorting by the coordinate that spreads more keeps neighbours along the line next to each
    // other in the list. For (5, 0), (6, 1), (5, 2) the spans are 0 and 2, so B leads and the
    // order stays; sorting by A would give (5, 0), (5, 2), (6, 1).
    const float spanA = std::fabs(outA[m - 1] - outA[0]);
    const float spanB = std::fabs(outB[m - 1] - outB[0]);
    CVector2<float> sortedA(m), sortedB(m);
    if (spanB > spanA) {
        CSortXY<float>::Sort(outA.GetData(), outB.GetData(), m, sortedA.GetData(), sortedB.GetData());
    } else {
        CSortXY<float>::Sort(outB.GetData(), outA.GetData(), m, sortedB.GetData(), sortedA.GetData());
    }
    for (int i = 0; i < m; ++i) {
        outA[i] = sortedA[i];
        outB[i] = sortedB[i];
    }
}

void HoughLines(const VectorNT<float>& a, const VectorNT<float>& b, const CDynamicVector2<IppiPoint>& peaks,
                const SafeVectorNT<float>& theta, const SafeVectorNT<float>& rho, int fillGap, int minLength,
                CDynamicVector2<IppiPoint>& points, CDynamicVector2<CPolarLine>& lines) {
    if (peaks.GetSize() == 0) return;
    // Distances are compared squared to save the roots, and the square is taken in 64 bits, as
    // 50000 x 50000 already exceeds int.
    const float gap2 = static_cast<float>(static_cast<std::int64_t>(fillGap) * fillGap);
    const float length2 = static_cast<float>(static_cast<std::int64_t>(minLength) * minLength);
    for (int p = 0; p < peaks.GetSize(); ++p) {
        const IppiPoint peak = peaks[p];
        const float angle = theta[peak.x];
        const float distance = rho[peak.y];
        CDynamicVector2<float> pa(50), pb(50);
        HoughPixels(a, b, peak, theta, rho, pa, pb);
        const int n = pa.GetSize();
        int i = 0;
        while (i < n) {
            const IppiPoint start = {static_cast<int>(pa[i]), static_cast<int>(pb[i])};
            int e = i;
            while (e < n - 1) {
                const float da = pa[e + 1] - pa[e], db = pb[e + 1] - pb[e];
                // With fillGap 20 the limit is 400: a step of (12, 16) gives 144 + 256 = 400 and
                // stays in the run, (13, 16) gives 425 and cuts it.
                const float d2 = da * da + db * db;
                if (!(d2 <= gap2)) break;
                ++e;
            }
            const float la = pa[e] - static_cast<float>(start.x), lb = pb[e] - static_cast<float>(start.y);
            // This is the distance between the end pixels, not a pixel count: 41 pixels in a row
            // span 40 and pass a minLength of 40, while 40 pixels span 39 and do not.
            const float l2 = la * la + lb * lb;
            if (l2 >= length2) {
                const IppiPoint end = {static_cast<int>(pa[e]), static_cast<int>(pb[e])};
                // Two points go in for one line, so line k owns points 2k and 2k + 1 as long as
                // both vectors start empty; HoughLinesOperation reads them that way.
                points[points.GetSize()] = start;
                points[points.GetSize()] = end;
                CPolarLine line = {distance, angle};
                lines[lines.GetSize()] = line;
            }
            i = e + 1;
        }
    }
}
