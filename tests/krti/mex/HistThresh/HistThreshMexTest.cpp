// HistThreshMex ("ImThreshold") through the embedded host: Otsu against the
// between-class variance and maximum entropy against the two class entropies, both
// computed here in double precision, plus ties, degenerate histograms and shapes.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "MexTestSupport.h"

namespace {

using zoraru::Array;

// Compares HistThreshMex with plain double-precision versions of both criteria. A test builds a
// histogram, scores every split with BetweenClass or Entropies, and takes the mean index of the
// best splits from MeanArgMax; Run makes the call and collects the outputs in a Thresh. Split k
// puts bins 0..k on one side and the rest on the other. The returned threshold is not the index
// itself but n * index / (n - 1), with n the number of bins.
struct Thresh {
    double threshold = 0;
    std::vector<float> criterion;
    // Stays at -1 when the third output was not requested or the call failed.
    double effectiveness = -1;
};

class HistThreshMexTest : public EntryPointTest {
protected:
    // A failed call is recorded without stopping the test, and the default Thresh is returned.
    // Outputs beyond nlhs are not touched.
    Thresh Run(const Array& hist, const std::string& method, int nlhs = 3) {
        const Array m = Text(method);
        zoraru::Result r = Call("HistThreshMex", nlhs, {hist.get(), m.get()});
        Thresh t;
        EXPECT_TRUE(r.ok()) << r.error;
        if (!r.ok()) return t;
        t.threshold = zoraru::Real<double>(r.outputs[0].get())[0];
        EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{1, 1}));
        if (nlhs >= 2) {
            EXPECT_EQ(_mx2qv_GetClassID(r.outputs[1].get()), zoraru::kSingleClass);
            // The criterion is a single-precision column with one entry per bin, also when the
            // histogram is a row.
            EXPECT_EQ(DimsOf(r.outputs[1]), (std::vector<unsigned>{static_cast<unsigned>(zoraru::detail::Count(hist.get())), 1}));
            t.criterion = zoraru::Real<float>(r.outputs[1].get());
        }
        if (nlhs >= 3) t.effectiveness = zoraru::Real<double>(r.outputs[2].get())[0];
        return t;
    }
};

// Two overlapping bumps over every bin (no empty bin, so one best split).
std::vector<double> Bimodal(int n, double a, double b, double wa, double wb) {
    // a and b are the centres in bins, wa and wb the heights; the spreads are n / 12 and n / 10.
    // The added 1 keeps each bin filled, so every split before the last has mass on both sides.
    std::vector<double> h(n);
    for (int i = 0; i < n; ++i)
        h[i] = std::round(1 + wa * std::exp(-0.5 * std::pow((i - a) / (n / 12.0), 2)) +
                          wb * std::exp(-0.5 * std::pow((i - b) / (n / 10.0), 2)));
    return h;
}

// Indices of the largest values within a relative margin, and their mean.
double MeanArgMax(const std::vector<double>& v) {
    // Equal splits can differ by rounding, so values within a millionth of the best count as ties.
    // {1, 3, 3, 0} gives (1 + 2) / 2 = 1.5.
    double best = -INFINITY;
    for (double x : v) best = std::max(best, x);
    double sum = 0;
    int count = 0;
    for (std::size_t k = 0; k < v.size(); ++k)
        if (v[k] >= best - 1e-6 * std::fabs(best)) sum += k, ++count;
    return sum / count;
}

// w is the mass of bins 0..k and mu their part of the mean. For {1, 0, 1} the overall mean is 1;
// splits 0 and 1 both have w = 0.5 and mu = 0, which gives 0.25 / 0.25 = 1. The total must be
// positive.
std::vector<double> BetweenClass(const std::vector<double>& h) {
    double total = 0, muT = 0;
    for (std::size_t i = 0; i < h.size(); ++i) total += h[i], muT += i * h[i];
    muT /= total;
    std::vector<double> out(h.size());
    double w = 0, mu = 0;
    for (std::size_t k = 0; k < h.size(); ++k) {
        w += h[k] / total;
        mu += k * h[k] / total;
        // A split with one side empty would divide by zero, so it scores 0.
        out[k] = w > 0 && w < 1 ? (muT * w - mu) * (muT * w - mu) / (w * (1 - w)) : 0;
    }
    return out;
}

// Background plus foreground entropy in bits for the splits with mass on both sides.
std::vector<double> Entropies(const std::vector<double>& h) {
    double total = 0;
    for (double x : h) total += x;
    const int n = static_cast<int>(h.size());
    // Splits with no mass on one side keep minus infinity and cannot win. For {1, 1, 2}, split 0
    // scores 0 + 0.918 and split 1 scores 1 + 0, so split 1 is best.
    std::vector<double> out(n, -INFINITY);
    for (int k = 0; k + 1 < n; ++k) {
        double P = 0;
        for (int i = 0; i <= k; ++i) P += h[i] / total;
        if (P <= 0 || P >= 1) continue;
        double hb = 0, hf = 0;
        // Empty bins are skipped because 0 * log2(0) would turn the sum into NaN.
        for (int i = 0; i <= k; ++i)
            if (h[i] > 0) hb -= (h[i] / total / P) * std::log2(h[i] / total / P);
        for (int i = k + 1; i < n; ++i)
            if (h[i] > 0) hf -= (h[i] / total / (1 - P)) * std::log2(h[i] / total / (1 - P));
        out[k] = hb + hf;
    }
    return out;
}

TEST_F(HistThreshMexTest, OtsuMaximisesTheBetweenClassVariance) {
    for (const auto& h : {Bimodal(256, 60, 180, 500, 300), Bimodal(256, 100, 140, 800, 800), Bimodal(64, 10, 50, 40, 90)}) {
        const int n = static_cast<int>(h.size());
        const std::vector<double> between = BetweenClass(h);
        const Thresh t = Run(Row<double>(h), "Otsu");
        EXPECT_NEAR(t.threshold, n * MeanArgMax(between) / (n - 1), 1e-9);
        double total = 0, mean = 0, second = 0;
        for (int i = 0; i < n; ++i) total += h[i];
        // The comma puts both sums under the same loop; second is the mean of the squared index.
        for (int i = 0; i < n; ++i) mean += i * h[i] / total, second += double(i) * i * h[i] / total;
        const double variance = second - mean * mean;
        double best = 0;
        for (double b : between) best = std::max(best, b);
        // Effectiveness is the share of the total variance that the best split explains.
        EXPECT_NEAR(t.effectiveness, best / variance, 1e-4);
        // The criterion handed back is the within-class variance.
        for (int k = 0; k < n; ++k) EXPECT_NEAR(t.criterion[k], variance - between[k], 1e-3 * variance) << k;
    }
}

TEST_F(HistThreshMexTest, MaximumEntropyMaximisesTheClassEntropies) {
    for (const auto& h : {Bimodal(256, 60, 180, 500, 300), Bimodal(32, 8, 25, 50, 20)}) {
        const int n = static_cast<int>(h.size());
        const std::vector<double> entropy = Entropies(h);
        const Thresh t = Run(Row<double>(h), "MaxEnt");
        EXPECT_NEAR(t.threshold, n * MeanArgMax(entropy) / (n - 1), 1e-9);
        // The last split has no foreground: the reference holds minus infinity there, while the
        // entry point reports 0, which is checked separately.
        for (int k = 0; k + 1 < n; ++k) EXPECT_NEAR(t.criterion[k], entropy[k], 5e-3) << k;
        EXPECT_EQ(t.criterion[n - 1], 0.0f);
        EXPECT_EQ(t.effectiveness, 0.0);
    }
}

TEST_F(HistThreshMexTest, TiesAverageTheirIndices) {
    // Two equal spikes at 100 and 155: every split between them is as good.
    std::vector<std::uint32_t> h(256, 0);
    h[100] = h[155] = 1000;
    const Array hist = zoraru::MakeNumeric<std::uint32_t>(h, {256, 1});
    const Thresh t = Run(hist, "Otsu");
    // Splits 100 to 154 tie, their mean index is 127, and 256 * 127 / 255 = 127.498.
    EXPECT_DOUBLE_EQ(t.threshold, 127.49803921568628);
    // Each class is a single spike, so nothing of the total variance is left within the classes.
    EXPECT_NEAR(t.effectiveness, 1.0, 1e-6);
}

TEST_F(HistThreshMexTest, DegenerateHistograms) {
    // With no mass there is nothing to divide by, yet the results must be plain zeros and not NaN.
    const Thresh zeros = Run(Row<double>({0, 0, 0, 0}), "Otsu");
    EXPECT_EQ(zeros.threshold, 0.0);
    EXPECT_EQ(zeros.criterion, std::vector<float>(4, 0.0f));
    EXPECT_EQ(zeros.effectiveness, 0.0);
    EXPECT_EQ(Run(Row<double>({0, 0, 0}), "MaxEnt").threshold, 0.0);
    // With one bin the scaling becomes 0 / 0. NaN equals nothing, itself included, hence isnan.
    EXPECT_TRUE(std::isnan(Run(zoraru::MakeScalar(5), "Otsu").threshold));
    EXPECT_TRUE(std::isnan(Run(zoraru::MakeScalar(5), "MaxEnt").threshold));
    // All mass in the last bin: every split scores 0, the mean index is (n - 1) / 2.
    const Thresh last = Run(Row<double>({0, 0, 0, 0, 7}), "MaxEnt");
    // The mean of indices 0..4 is 2, and 5 * 2 / 4 = 2.5.
    EXPECT_DOUBLE_EQ(last.threshold, 2.5);
    EXPECT_EQ(last.criterion, std::vector<float>(5, 0.0f));
    // Fewer outputs: the same threshold.
    const std::vector<double> h = Bimodal(64, 10, 50, 40, 90);
    EXPECT_EQ(Run(Row<double>(h), "Otsu", 1).threshold, Run(Row<double>(h), "Otsu").threshold);
    // A column histogram of another class gives the same as the double row.
    std::vector<std::uint16_t> u(h.begin(), h.end());
    // Bimodal returns rounded values, so the conversion to uint16 loses nothing and the thresholds
    // can be compared exactly.
    EXPECT_EQ(Run(zoraru::MakeNumeric<std::uint16_t>(u, {64, 1}), "MaxEnt").threshold,
              Run(Row<double>(h), "MaxEnt").threshold);
}

TEST_F(HistThreshMexTest, Refusals) {
    const Array hist = Row<double>({1, 2, 3});
    const Array otsu = Text("Otsu"), other = Text("Median");
    // Asking for no output is refused as well as asking for more than three.
    EXPECT_NE(ErrorOf("HistThreshMex", 0, {hist.get(), otsu.get()}).find("at least"), std::string::npos);
    EXPECT_NE(ErrorOf("HistThreshMex", 4, {hist.get(), otsu.get()}).find("ImThreshold"), std::string::npos);
    EXPECT_FALSE(ErrorOf("HistThreshMex", 1, {hist.get()}).empty());
    // Only this part of the message is compared, so the list of accepted names may change without
    // touching the test.
    EXPECT_NE(ErrorOf("HistThreshMex", 1, {hist.get(), other.get()}).find("expected to be one of the following strings:"),
              std::string::npos);
    const Array matrix = zoraru::MakeNumeric<double>({1, 2, 3, 4}, {2, 2});
    EXPECT_NE(ErrorOf("HistThreshMex", 1, {matrix.get(), otsu.get()}).find("Expecting vector."), std::string::npos);
    const Array logical = zoraru::MakeLogical({true, false}, {1, 2});
    EXPECT_NE(ErrorOf("HistThreshMex", 1, {logical.get(), otsu.get()}).find("Histogram"), std::string::npos);
    const Array empty = zoraru::MakeNumeric<double>({}, {0, 0});
    EXPECT_FALSE(ErrorOf("HistThreshMex", 1, {empty.get(), otsu.get()}).empty());
}

}  // namespace
