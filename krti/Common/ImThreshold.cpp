// Otsu and maximum-entropy thresholds over single-precision histograms.
#include "Common/ImThreshold.h"

#include <cmath>
#include <vector>

#include "Exception.h"

namespace {

// Turns a histogram into shares of its total, scores the splits of the bins into a lower and an
// upper class, and returns the best split as a fraction of the index range. Both methods start
// with ImThresholdShares, build running sums over the bins so that a split's score needs no inner
// loop, and finish in ImThresholdSelect. The criterion vector belongs to the caller and doubles as
// the working array for the scores.
const float kImThresholdEps = 1.1920928955078125e-7f;  // 2^-23

// Running sum accumulated in double, each partial sum stored in single precision.
std::vector<float> ImThresholdRunningSum(const std::vector<float>& v) {
    std::vector<float> out(v.size());
    double sum = 0;
    for (std::size_t k = 0; k < v.size(); ++k) out[k] = static_cast<float>(sum += v[k]);
    return out;
}

// Base-2 logarithm in single precision, values below 2^-23 taken as 1 (log 0).
float ImThresholdLog2(float x) {
    // An empty bin thus contributes p * log2(p) = 0 instead of 0 times minus infinity, which would
    // be NaN.
    if (x < kImThresholdEps) x = 1.0f;
    return static_cast<float>(std::log(x) / std::log(2.0f));
}

// The shares p = hist * single(1 / total); false when the total is at most 2^-23.
bool ImThresholdShares(const VectorNT<float>& hist, VectorNT<float>& criterion, std::vector<float>& p) {
    const int n = hist.GetLength();
    Require(criterion.GetLength() == n, "Sizes mismatch");
    double total = 0;
    for (int i = 0; i < n; ++i) total += hist.GetData()[i];
    // Written as a negated comparison so that a NaN total is refused as well.
    if (!(total > kImThresholdEps)) return false;
    const float c = static_cast<float>(1.0 / total);
    p.resize(n);
    for (int i = 0; i < n; ++i) p[i] = hist.GetData()[i] * c;
    return true;
}

// Mean index of the exact maximisers over n - 1; `largest` receives the maximum.
double ImThresholdSelect(const float* criterion, int n, float& largest) {
    largest = criterion[0];
    for (int k = 1; k < n; ++k)
        if (criterion[k] > largest) largest = criterion[k];
    float indices = 0;
    int count = 0;
    for (int k = 0; k < n; ++k)
        if (criterion[k] == largest) {
            indices += static_cast<float>(k);
            ++count;
        }
    // With NaN in criterion[0] nothing compares greater or equal, count stays 0 and the mean is
    // taken as 0.
    const float mean = count > 0 ? indices / static_cast<float>(count) : 0.0f;
    return static_cast<double>(mean) / (n - 1.0);
}

}  // namespace

double COtsuThreshold::ComputeThreshold(const VectorNT<float>& hist, VectorNT<float>& criterion) {
    double effectiveness = 0;
    return ComputeThreshold(hist, criterion, effectiveness);
}

double COtsuThreshold::ComputeThreshold(const VectorNT<float>& hist, VectorNT<float>& criterion,
                                        double& effectiveness) {
    std::vector<float> p;
    if (!ImThresholdShares(hist, criterion, p)) return 0;
    const int n = static_cast<int>(p.size());
    const std::vector<float> omega = ImThresholdRunningSum(p);
    std::vector<float> w(n);
    for (int i = 0; i < n; ++i) w[i] = static_cast<float>(i + 1) * p[i];
    const std::vector<float> mu = ImThresholdRunningSum(w);
    const float muT = mu[n - 1];
    float* crit = criterion.GetData();
    for (int k = 0; k < n; ++k) {
        // For the histogram 1, 0, 0, 1, muT is 2.5 and split 0 gives (0.5 * 2.5 - 0.5)^2 / 0.25 =
        // 2.25. Splits 1 and 2 tie with it, so the mean index is 1 and the threshold 1/3.
        float between = omega[k] * muT - mu[k];
        between = between * between;
        float d = (1.0f - omega[k]) * omega[k];
        if (d < kImThresholdEps) d = kImThresholdEps;
        crit[k] = between / d;
    }
    float largest = 0;
    // The selection must come before crit is overwritten with the within-class values below.
    const double t = ImThresholdSelect(crit, n, largest);

    double mean = 0, second = 0;
    for (int i = 0; i < n; ++i) {
        // Indices count from 0 here and from 1 in mu; a shift of origin changes neither variance
        // nor between-class term.
        const float j = static_cast<float>(i);
        mean += static_cast<double>(p[i]) * j;
        second += static_cast<double>(p[i]) * static_cast<double>(j * j);
    }
    const double variance = second - mean * mean;
    const float varianceSingle = static_cast<float>(variance);
    for (int k = 0; k < n; ++k) crit[k] = varianceSingle - crit[k];
    effectiveness = largest / variance;
    return t;
}

double CMaxEntropyThreshold::ComputeThreshold(const VectorNT<float>& hist, VectorNT<float>& criterion) {
    std::vector<float> p;
    if (!ImThresholdShares(hist, criterion, p)) return 0;
    const int n = static_cast<int>(p.size());
    std::vector<float> q(n);
    for (int i = 0; i < n; ++i) q[i] = p[i] * ImThresholdLog2(p[i]);
    std::vector<float> P = ImThresholdRunningSum(p);
    const std::vector<float> H = ImThresholdRunningSum(q);
    std::vector<unsigned char> empty(n);
    std::vector<float> X(n);
    for (int k = 0; k < n; ++k) {
        // The flag has to be taken before P[k] is raised to the floor, which would hide the empty
        // class.
        empty[k] = P[k] < kImThresholdEps;
        const float lp = ImThresholdLog2(P[k]);
        if (P[k] < kImThresholdEps) P[k] = kImThresholdEps;
        // X and Y are the negated entropies of the two classes. With four shares of 0.25, split 1
        // has H = -1 and P = 0.5, so X = -2 + 1 = -1; Y is also -1 and the criterion becomes 2
        // bits.
        X[k] = H[k] / P[k] - lp;
    }
    const float Pn = P[n - 1];
    float* crit = criterion.GetData();
    for (int k = 0; k < n; ++k) {
        float Q = Pn - P[k];
        const float rest = H[n - 1] - H[k];
        if (Q < kImThresholdEps) Q = kImThresholdEps;
        const float Y = rest / Q - ImThresholdLog2(Q);
        crit[k] = empty[k] ? 0.0f : X[k] + Y;
        crit[k] = 0.0f - crit[k];
    }
    crit[n - 1] = 0;
    float largest = 0;
    return ImThresholdSelect(crit, n, largest);
}
