// The Haar cascade detector (see HaarDetector.h).
#include "mex/HaarClassifier/HaarDetector.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Exception.h"
#include "NIPPCV/NIppcvSegmentation.h"
#include "NIPPI/NIppiStats.h"
#include "NIPPI/NIppsThunks.h"

namespace {

// floor(v s + 0.5) of a model value, in double.
double HaarScaleValue(int v, double s) { return std::floor(v * s + 0.5); }

// Rounding at a small scale can shrink a rectangle to nothing: width 1 at scale 0.4 gives
// floor(0.9) = 0. Such rectangles must not widen the window or be read.
bool HaarHasArea(const IppiRect& r) { return r.width > 0 && r.height > 0; }

// One classifier's vote at the window whose top-left integral element is p.
inline float HaarVote(const float* p, const HaarRect* c, const float* w, int n, float threshold, float below,
                      float above, float norm) {
    // Each rectangle sum is top left - bottom left - top right + bottom right of the integral. The
    // signs cancel, so a constant added to the whole integral image drops out.
    float value = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float sum = ((p[c[i].c0] - p[c[i].c1]) - p[c[i].c2]) + p[c[i].c3];
        value = value + sum * w[i];
    }
    // The threshold is multiplied by the window's norm instead of dividing the value by it, so a
    // flat window with norm 0 causes no division by zero. A value equal to the product votes
    // `below`.
    return value > threshold * norm ? above : below;
}

}  // namespace

HaarDetector::HaarDetector(int stageCount)
    : stages(static_cast<size_t>(stageCount > 0 ? stageCount : 0)),
      baseWidth(0),
      baseHeight(0),
      windowWidth(0),
      windowHeight(0) {
    xGrain = 0;
    yGrain = 0;
}

// Each stage owns the IPP state that SetScale allocated for it.
HaarDetector::~HaarDetector() {
    for (HaarClass& stage : stages) {
        ippiHaarClassifierFree_32f(stage.state);
        stage.state = nullptr;
    }
}

// Validates everything before touching the stage, so a refused call leaves the old stage intact.
// Classifier k owns the next counts[k] entries of `rectangles` and `weights`, in input order.
void HaarDetector::SetStage(int index, float threshold, const CVector2<IppiRect>& rectangles,
                            const VectorNT<float>& weights, const VectorNT<float>& thresholds,
                            const VectorNT<float>& below, const VectorNT<float>& above, const VectorNT<int>& counts) {
    Require(index >= 0 && index < static_cast<int>(stages.size()), "Index out of range");
    const int R = rectangles.GetSize();
    Require(weights.GetLength() == R, "Sizes mismatch");
    const int C = thresholds.GetLength();
    Require(below.GetLength() == C, "Sizes mismatch");
    Require(above.GetLength() == C, "Sizes mismatch");
    Require(counts.GetLength() == C, "Sizes mismatch");
    // Summed in 64 bits so that large counts cannot overflow and match R by accident.
    long long total = 0;
    for (int k = 0; k < C; ++k) total += counts.GetData()[k];
    Require(total == R, "Sizes mismatch");
    for (int k = 0; k < C; ++k)
        Require(counts.GetData()[k] == 2 || counts.GetData()[k] == 3, "Classifiers must have 2 or 3 rectangles");
    for (int r = 0; r < R; ++r) {
        const IppiRect& q = rectangles[r];
        Require(q.x >= 0 && q.y >= 0 && q.width >= 0 && q.height >= 0,
                "Feature rectangles must have non-negative offsets and sizes");
    }

    // Classifiers grouped by rectangle count, two-rectangle ones first (stable).
    std::vector<int> order(static_cast<size_t>(C)), start(static_cast<size_t>(C));
    int e = 0;
    // `start` keeps where each classifier's rectangles begin in the input, because sorting loses
    // that position. Counts 3, 2, 3 give starts 0, 3, 5 and order 1, 0, 2, so rectangles are
    // copied as 3 4, 0 1 2, 5 6 7.
    for (int k = 0; k < C; ++k) {
        order[k] = k;
        start[k] = e;
        e += counts.GetData()[k];
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return counts.GetData()[a] < counts.GetData()[b]; });
    HaarClass& stage = stages[index];
    // The state has to be released before the stage is overwritten, or its pointer would be lost.
    ippiHaarClassifierFree_32f(stage.state);
    stage = HaarClass();
    stage.threshold = threshold;
    for (int k : order) {
        const int n = counts.GetData()[k];
        stage.thresholds.push_back(thresholds.GetData()[k]);
        stage.below.push_back(below.GetData()[k]);
        stage.above.push_back(above.GetData()[k]);
        stage.counts.push_back(n);
        for (int i = 0; i < n; ++i) {
            stage.rectangles.push_back(rectangles[start[k] + i]);
            stage.weights.push_back(weights.GetData()[start[k] + i]);
        }
        if (n == 3)
            ++stage.threeRectangles;
        else
            ++stage.twoRectangles;
    }
    // Until SetScale runs, `corners` holds plain unscaled edges (left, top, right, bottom);
    // SetScale replaces them with offsets into the integral image.
    stage.corners.resize(stage.rectangles.size());
    for (size_t r = 0; r < stage.rectangles.size(); ++r) {
        const IppiRect& q = stage.rectangles[r];
        // Extents beyond any image are kept at INT_MAX / 2: such a stage finds nothing.
        const long long right = std::min<long long>(static_cast<long long>(q.x) + q.width, INT_MAX / 2);
        const long long bottom = std::min<long long>(static_cast<long long>(q.y) + q.height, INT_MAX / 2);
        stage.corners[r] = {q.x, q.y, static_cast<int>(right), static_cast<int>(bottom)};
        if (!HaarHasArea(q)) continue;
        stage.extentWidth = std::max(stage.extentWidth, static_cast<int>(right));
        stage.extentHeight = std::max(stage.extentHeight, static_cast<int>(bottom));
    }
    // The base window is a running maximum over the SetStage calls, and SetScale derives its
    // weight factor from it, so all stages must be set before the first SetScale.
    baseWidth = std::max(baseWidth, stage.extentWidth);
    baseHeight = std::max(baseHeight, stage.extentHeight);
}

void HaarDetector::ComputeIntegrals(const Array2dT<unsigned char>& image, Array2dT<float>& sum,
                                    Array2dT<double>& squareSum) {
    // The sums start at -16777216 (-2^24) instead of 0. Float holds every integer from -2^24 to
    // 2^24, so running totals up to 2^25 are stored exactly; HaarVote's differences cancel the
    // offset.
    CheckIpp(ippiSqrIntegral(image, sum, squareSum, -16777216.0f, 0.0));
}

// Predicts the window size without changing the detector, so a caller can skip a scale before
// SetScale allocates anything. With no rectangle of positive scaled area it returns true with size
// 0 x 0.
bool HaarDetector::ScaledWindow(double scale, int& width, int& height) const {
    width = 0;
    height = 0;
    if (!std::isfinite(scale) || !(scale > 0)) return false;
    double w = 0, h = 0;
    for (const HaarClass& stage : stages)
        for (const IppiRect& q : stage.rectangles) {
            const double sw = HaarScaleValue(q.width, scale), sh = HaarScaleValue(q.height, scale);
            if (!(sw > 0 && sh > 0)) continue;
            // Offset and size are rounded separately, as in SetScale, so the edge may differ from
            // the rounded scaled edge: x = 3, width = 3 at scale 1.5 gives 5 + 5 = 10, not 9.
            w = std::max(w, HaarScaleValue(q.x, scale) + sw);
            h = std::max(h, HaarScaleValue(q.y, scale) + sh);
        }
    // Compared while still double, because casting an out-of-range value to int is undefined.
    if (w > INT_MAX / 2 || h > INT_MAX / 2) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// Prepares all stages for one scale and must precede Detect. It starts from the unscaled
// rectangles and weights each time, so successive scales do not compound. `step` is the integral's
// row pitch in float elements, not bytes, and must belong to the image later passed to Detect.
void HaarDetector::SetScale(int step, int border, double bias, double scale) {
    windowWidth = 0;
    windowHeight = 0;
    // The base window must be larger than 2 * border both ways, or the area is zero or loses its
    // meaning. A 20 x 20 base with border 1 gives 18 * 18 = 324, and at scale 2 the factor is 1 /
    // 1296.
    const double area = static_cast<double>(baseWidth - 2 * border) * (baseHeight - 2 * border);
    const double factor = 1.0 / area / (scale * scale);
    for (HaarClass& stage : stages) {
        // A positive bias lets totals slightly under the model's threshold pass the strict
        // comparison in TestStage.
        stage.adjustedThreshold = static_cast<float>(static_cast<double>(stage.threshold) - bias);
        const int R = static_cast<int>(stage.rectangles.size());
        if (R == 0) continue;
        std::vector<IppiRect> scaled(static_cast<size_t>(R));
        for (int r = 0; r < R; ++r) {
            const IppiRect& q = stage.rectangles[r];
            IppiRect t = {static_cast<int>(HaarScaleValue(q.x, scale)), static_cast<int>(HaarScaleValue(q.y, scale)),
                          static_cast<int>(HaarScaleValue(q.width, scale)),
                          static_cast<int>(HaarScaleValue(q.height, scale))};
            scaled[r] = t;
            // Offsets count from the window's top-left element. With step 101, x 2, y 3, width 4
            // and height 5 they are 305, 810, 309 and 814, in the order HaarVote expects.
            if (HaarHasArea(t))
                stage.corners[r] = {t.x + t.y * step, t.x + (t.y + t.height) * step, (t.x + t.width) + t.y * step,
                                    (t.x + t.width) + (t.y + t.height) * step};
            else
                stage.corners[r] = {0, 0, 0, 0};  // adds nothing, reads nothing outside
        }
        stage.scaledWeights.assign(static_cast<size_t>(R), 0.0f);
        CheckIpp(ippsMulC(stage.weights.data(), static_cast<float>(factor), stage.scaledWeights.data(), R));
        ippiHaarClassifierFree_32f(stage.state);
        // Cleared at once, so that if the allocation below fails the destructor does not free the
        // old state again.
        stage.state = nullptr;
        CheckIpp(ippiHaarClassifierInitAlloc(&stage.state, scaled.data(), stage.scaledWeights.data(),
                                             stage.thresholds.data(), stage.below.data(), stage.above.data(),
                                             stage.counts.data(), static_cast<int>(stage.counts.size())));
        Size2d<int> size(0, 0);
        CheckIpp(ippiGetHaarClassifierSize(stage.state, &size));
        // The window must cover the largest stage, since all stages are tested at the same
        // position.
        windowWidth = std::max(windowWidth, size.width);
        windowHeight = std::max(windowHeight, size.height);
    }
}

// Adds up the votes of one stage. Float addition depends on order, so the four interleaved partial
// sums are part of the result: with m = 10, votes 0 to 7 go to partial[k % 4], and votes 8 and 9
// are added after the partials are combined.
bool HaarDetector::TestStage(const float* element, const HaarClass& stage, float norm) {
    const int m = stage.twoRectangles;
    const int grouped = (m / 4) * 4;
    float partial[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const HaarRect* c = stage.corners.data();
    const float* w = stage.scaledWeights.data();
    for (int k = 0; k < grouped; ++k)
        partial[k % 4] = partial[k % 4] + HaarVote(element, c + 2 * k, w + 2 * k, 2, stage.thresholds[k],
                                                   stage.below[k], stage.above[k], norm);
    float total = ((partial[0] + partial[1]) + partial[2]) + partial[3];
    for (int k = grouped; k < m; ++k)
        total = total + HaarVote(element, c + 2 * k, w + 2 * k, 2, stage.thresholds[k], stage.below[k],
                                 stage.above[k], norm);
    for (int j = 0; j < stage.threeRectangles; ++j) {
        // Relies on SetStage's grouping: two-rectangle classifiers fill the first 2 * m corners.
        // With m = 10, j = 1 is classifier 11 and its rectangles start at 23.
        const int k = m + j, r = 2 * m + 3 * j;
        total = total + HaarVote(element, c + r, w + r, 3, stage.thresholds[k], stage.below[k], stage.above[k], norm);
    }
    return stage.adjustedThreshold < total;
}

// Appends to `detections` without clearing it, so calls for several scales accumulate in call
// order.
void HaarDetector::Detect(const Array2dT<float>& sum, const Array2dT<double>& squareSum,
                          const Array2dT<unsigned char>& mask) {
    if (&sum != &integral) integral = sum;
    if (&squareSum != &squareIntegral) squareIntegral = squareSum;
    if (&mask != &positions) positions = mask;
    // The integral has one more column and row than the image, so this counts window positions:
    // image width 100 and window 20 give 101 - 20 = 81.
    const int W = integral.GetWidth() - windowWidth, H = integral.GetHeight() - windowHeight;
    if (W <= 0 || H <= 0 || windowWidth < 3 || windowHeight < 3) return;
    Require(positions.GetWidth() == W && positions.GetHeight() == H, "Sizes mismatch");
    blockDetections.clear();
    Run();
    // Sorting by block origin (y, then x) makes the output independent of the order in which
    // blocks finished.
    std::sort(blockDetections.begin(), blockDetections.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& block : blockDetections) detections.insert(detections.end(), block.second.begin(), block.second.end());
    blockDetections.clear();
}

// The region spans window positions, not pixels, with one normalisation value for each position.
void HaarDetector::InitRegion() {
    const Roi2d<int> roi = integral.GetRoi();
    region = Roi2d<int>(0, 0, roi.width - windowWidth, roi.height - windowHeight);
    normalisation = Array2dT<float>(Size2d<int>(region.width, region.height), C1);
}

bool HaarDetector::SetGrainSize() {
    // The integral is wider than the region, so this grain covers a full row of positions. Blocks
    // side by side would break the y-then-x order when their lists are joined.
    xGrain = integral.GetWidth();
    yGrain = 20;
    return true;
}

void HaarDetector::ProcessBlock(Roi2d<int>& block) {
    Array2dT<float> norm, sumView;
    Array2dT<double> squareView;
    normalisation.GetRoiView(block, norm);
    // The last position of the block still reads integral elements a whole window further on,
    // hence the view is extended by the window size.
    const Roi2d<int> reach(block.x, block.y, block.width + windowWidth, block.height + windowHeight);
    integral.GetRoiView(reach, sumView);
    squareIntegral.GetRoiView(reach, squareView);
    // Leaves out a one-pixel border, matching a `border` of 1 in SetScale; Detect's minimum window
    // of 3 keeps this rectangle non-empty.
    const IppiRect inner = {1, 1, windowWidth - 2, windowHeight - 2};
    CheckIpp(ippiRectStdDev(sumView, squareView, norm, inner));
    std::vector<IppiRect> found;
    for (int y = block.y; y < block.y + block.height; ++y) {
        const unsigned char* m = positions.GetRowData(y);
        // Rows are taken from the full arrays with absolute coordinates; `norm` was only the
        // block's view for filling `normalisation`.
        const float* v = normalisation.GetRowData(y);
        const float* row = integral.GetRowData(y);
        for (int x = block.x; x < block.x + block.width; ++x) {
            if (m[x] == 0) continue;
            bool accepted = true;
            // The first failing stage rejects the window, so later stages cost nothing for it.
            for (const HaarClass& stage : stages)
                if (!TestStage(row + x, stage, v[x])) {
                    accepted = false;
                    break;
                }
            if (accepted) found.push_back(IppiRect{x, y, windowWidth, windowHeight});
        }
    }
    // Hits are gathered in a local list, so the lock is held only for this push.
    std::lock_guard<std::mutex> guard(blockLock);
    blockDetections.push_back({{block.y, block.x}, std::move(found)});
}
