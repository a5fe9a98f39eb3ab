// CorrelationCoefficient: Pearson's r for every element type against the formula
// written here, and the NaN and refusal cases.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../Common/KernelTestUtil.h"
#include "Registration/CorrelationCoefficient.h"

namespace {

using namespace kernel_test;

// Takes the means in one pass and the deviations in a second. The sums stay undivided because the
// factor 1/n cancels between numerator and root. b must be at least as long as a, and a constant
// input gives 0 / 0, so NaN.
double Pearson(const std::vector<double>& a, const std::vector<double>& b) {
    const double n = static_cast<double>(a.size());
    double ma = 0, mb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ma += a[i] / n;
        mb += b[i] / n;
    }
    double num = 0, va = 0, vb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        num += (a[i] - ma) * (b[i] - mb);
        va += (a[i] - ma) * (a[i] - ma);
        vb += (b[i] - mb) * (b[i] - mb);
    }
    return num / std::sqrt(va * vb);
}

// Whole numbers from 0 to 12, which every tested element type holds exactly, so one reference
// value serves them all. The deviation sums are 112, about 134.92 and 130, hence r is about 0.846.
const std::vector<double> kA = {3, 7, 1, 9, 4, 4, 12, 0, 5, 8, 2, 6};
const std::vector<double> kB = {2, 9, 3, 7, 5, 1, 11, 2, 6, 6, 0, 8};

template <class T>
Array2dT<T> Make(int w, int h, const std::vector<double>& v) {
    return Image<T>(w, h, std::vector<T>(v.begin(), v.end()));
}

TEST(CorrelationCoefficient, PearsonForEveryType) {
    const double r = Pearson(kA, kB);
    EXPECT_NEAR(CorrelationCoefficient(Make<unsigned char>(4, 3, kA), Make<unsigned char>(4, 3, kB)), r, 1e-12);
    EXPECT_NEAR(CorrelationCoefficient(Make<unsigned short>(4, 3, kA), Make<unsigned short>(4, 3, kB)), r, 1e-12);
    EXPECT_NEAR(CorrelationCoefficient(Make<float>(4, 3, kA), Make<float>(4, 3, kB)), r, 1e-12);
    // The vector form divides by N - 1 with its sample deviations: the same r.
    VectorNT<double> a(12), b(12);
    for (int i = 0; i < 12; ++i) {
        a.GetData()[i] = kA[i];
        b.GetData()[i] = kB[i];
    }
    EXPECT_NEAR(CorrelationCoefficient(a, b), r, 1e-12);
    // An image with itself, and a negated copy.
    std::vector<double> neg(kA.size());
    // Subtracting from 20 flips the sign of each deviation and shifts the mean, which r ignores,
    // so the result is exactly opposed to kA.
    for (std::size_t i = 0; i < kA.size(); ++i) neg[i] = 20 - kA[i];
    EXPECT_NEAR(CorrelationCoefficient(Make<float>(4, 3, kA), Make<float>(4, 3, kA)), 1.0, 1e-12);
    EXPECT_NEAR(CorrelationCoefficient(Make<float>(4, 3, kA), Make<float>(4, 3, neg)), -1.0, 1e-12);
}

TEST(CorrelationCoefficient, NoSpreadGivesNaN) {
    // A single sample equals its own mean, so both deviations are zero, even though the two images
    // differ.
    EXPECT_TRUE(std::isnan(CorrelationCoefficient(Make<unsigned char>(1, 1, {4}), Make<unsigned char>(1, 1, {9}))));
    VectorNT<double> one(1), other(1);
    one.GetData()[0] = 1;
    other.GetData()[0] = 2;
    EXPECT_TRUE(std::isnan(CorrelationCoefficient(one, other)));
    const std::vector<double> flat(12, 5.0);
    // One flat side is enough, and it is tried on either side. The empty image below gives NaN as
    // well, not a refusal.
    EXPECT_TRUE(std::isnan(CorrelationCoefficient(Make<unsigned short>(4, 3, flat), Make<unsigned short>(4, 3, kB))));
    EXPECT_TRUE(std::isnan(CorrelationCoefficient(Make<float>(4, 3, kA), Make<float>(4, 3, flat))));
    const Array2dT<float> empty(Size2d<int>(0, 0), C1);
    EXPECT_TRUE(std::isnan(CorrelationCoefficient(empty, empty)));
}

TEST(CorrelationCoefficient, RefusesOtherSizesAndLayouts) {
    // Both images have 12 pixels: the shape must match, not just the count.
    EXPECT_EQ(ErrorOf([] { CorrelationCoefficient(Make<float>(4, 3, kA), Make<float>(3, 4, kB)); }),
              Msg("Sizes mismatch"));
    // 2 x 2 pixels of three channels take 12 values. The same image on both sides rules out a size
    // mismatch, leaving the channel layout as the reason for the refusal.
    const Array2dT<unsigned char> rgb = Image<unsigned char>(2, 2, std::vector<unsigned char>(12, 1), C3);
    EXPECT_EQ(ErrorOf([&] { CorrelationCoefficient(rgb, rgb); }), Msg("Illegal input value"));
}

}  // namespace
