// A cascade of Haar-feature stages evaluated over every window position of an 8-bit
// image, one scale at a time (a block-parallel operation over the positions).
//
// A stage holds classifiers of 2 or 3 rectangles ({x, y, width, height} offsets in the
// window), one weight per rectangle, and per classifier a threshold and two votes. At
// a window with normalisation v (the standard deviation of the window without its
// one-pixel frame) a classifier's value is the sum of its rectangles' pixel sums times
// their weights scaled by 1 / ((W - 2)(H - 2) s^2) (W x H the unscaled window, s the
// scale); it votes `above` when the value exceeds threshold x v, else `below`. The
// stage accepts when threshold - bias < the sum of the votes (a stage without
// classifiers totals 0). A window is detected when every stage accepts.
//
// SetStage refuses inconsistent arrays ("Sizes mismatch"), classifiers of other than 2
// or 3 rectangles ("Classifiers must have 2 or 3 rectangles") and negative offsets or
// sizes ("Feature rectangles must have non-negative offsets and sizes"); rectangles of
// width or height 0 add nothing (not even to the window's size). Rectangles scale by
// floor(v s + 0.5). The detections of one Detect are appended in position order (row,
// then column) whatever the pool size. The platform classifier states made at every
// scale (they give the window size) are released with the next scale or the detector.
#ifndef KRT_MEX_HAARCLASSIFIER_HAARDETECTOR_H
#define KRT_MEX_HAARCLASSIFIER_HAARDETECTOR_H

#include <mutex>
#include <vector>

#include "ArrayNT.h"
#include "TOperation.h"
#include "Vector2.h"
#include "VectorNT.h"
#include "ipp.h"

struct HaarRect {
    int c0, c1, c2, c3;
};

struct HaarClass {
    IppiHaarClassifier_32f* state = nullptr;
    float threshold = 0.0f;
    float adjustedThreshold = 0.0f;
    int extentWidth = 0;
    int extentHeight = 0;
    std::vector<IppiRect> rectangles;
    std::vector<HaarRect> corners;
    std::vector<float> weights;
    std::vector<float> scaledWeights;
    std::vector<float> thresholds;
    std::vector<float> below;
    std::vector<float> above;
    std::vector<int> counts;
    int twoRectangles = 0;
    int threeRectangles = 0;
};

class HaarDetector : public CTOperation2d {
public:
    explicit HaarDetector(int stageCount);
    ~HaarDetector() override;
    HaarDetector(const HaarDetector&) = delete;
    HaarDetector& operator=(const HaarDetector&) = delete;

    void SetStage(int index, float threshold, const CVector2<IppiRect>& rectangles, const VectorNT<float>& weights,
                  const VectorNT<float>& thresholds, const VectorNT<float>& below, const VectorNT<float>& above,
                  const VectorNT<int>& counts);
    // Plain (offset -2^24) and squared integrals of the image, each one larger than it.
    void ComputeIntegrals(const Array2dT<unsigned char>& image, Array2dT<float>& sum, Array2dT<double>& squareSum);
    // The window at scale s without changing anything: false when a rectangle does not
    // scale to a finite size.
    bool ScaledWindow(double scale, int& width, int& height) const;
    // Prepares every stage for scale s; `step` is the plain integral's row step in
    // elements, `border` the frame left out of the normalisation.
    void SetScale(int step, int border, double bias, double scale);
    int GetWindowWidth() const { return windowWidth; }
    int GetWindowHeight() const { return windowHeight; }
    int GetBaseWidth() const { return baseWidth; }
    int GetBaseHeight() const { return baseHeight; }
    // Tests every position whose mask byte is not 0; the mask has (sum width - window
    // width) x (sum height - window height) bytes.
    void Detect(const Array2dT<float>& sum, const Array2dT<double>& squareSum, const Array2dT<unsigned char>& mask);
    static bool TestStage(const float* element, const HaarClass& stage, float norm);
    const std::vector<IppiRect>& GetDetections() const { return detections; }

    void ProcessBlock(Roi2d<int>& block) override;
    void InitRegion() override;
    bool SetGrainSize() override;

private:
    std::vector<HaarClass> stages;
    std::vector<IppiRect> detections;
    Array2dT<float> integral;
    Array2dT<double> squareIntegral;
    Array2dT<float> normalisation;
    Array2dT<unsigned char> positions;
    int baseWidth;
    int baseHeight;
    int windowWidth;
    int windowHeight;
    // The detections of the blocks of one run, by block start (row, column).
    std::mutex blockLock;
    std::vector<std::pair<std::pair<int, int>, std::vector<IppiRect>>> blockDetections;
};

#endif  // KRT_MEX_HAARCLASSIFIER_HAARDETECTOR_H
