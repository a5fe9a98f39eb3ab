// The noise generators with fixed seeds: repeatable, the seed advanced as documented,
// the Poisson split at mean 50, and the salt-and-pepper shares.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ArrayNT.h"
#include "Exception.h"
#include "VectorNT.h"
#include "ipp.h"
#include "mex/ImNoise/ImNoise.h"

namespace {

Array2dT<float> Filled(int w, int h, float v) {
    Array2dT<float> a(Size2d<int>(w, h), C1);
    a.Set(v);
    return a;
}

std::vector<float> All(const Array2dT<float>& a) {
    std::vector<float> v;
    for (int y = 0; y < a.roiHeight; ++y) {
        const float* r = a.GetRowData(y);
        v.insert(v.end(), r, r + a.roiWidth);
    }
    return v;
}

VectorNT<float> Means(const std::vector<float>& v) {
    VectorNT<float> m(static_cast<int>(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i) m.GetData()[i] = v[i];
    return m;
}

std::string ErrorText(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.GetErrMessage();
    }
    return "no exception";
}

}  // namespace

// Equal seeds give bit-identical noise, and each image-wide draw leaves the seed one
// past where the platform's generator leaves it.
TEST(NoiseGenerators, RepeatableWithTheSeedAdvanced) {
    const auto run = [](unsigned int seed, int kind, unsigned int& after) {
        Array2dT<float> a = Filled(37, 11, 0.5f);
        Array2dT<float> var = Filled(37, 11, 0.01f);
        switch (kind) {
            case 0: AddUniformNoise(&seed, a, -0.1f, 0.3f); break;
            case 1: AddGaussianNoise(&seed, a, 0.0f, 0.2f); break;
            case 2: AddLocalVarNoise(&seed, a, var); break;
            case 3: SaltPepperNoise(&seed, a, 0.3f); break;
            default: SpeckleNoise(&seed, a, 0.04f); break;
        }
        after = seed;
        return All(a);
    };
    for (int kind = 0; kind < 5; ++kind) {
        unsigned int s1 = 0, s2 = 0;
        const std::vector<float> a = run(777, kind, s1);
        EXPECT_EQ(a, run(777, kind, s2)) << kind;
        EXPECT_EQ(s1, s2);
        EXPECT_NE(a, run(778, kind, s2)) << kind;
    }
    // The uniform generator: the platform's draw, then one more step of the seed.
    unsigned int seed = 31, platformSeed = 31;
    Array2dT<float> a = Filled(10, 3, 0.0f);
    AddUniformNoise(&seed, a, 0.0f, 1.0f);
    std::vector<float> direct(30);
    ASSERT_EQ(ippsRandUniform_Direct_32f(direct.data(), 30, 0.0f, 1.0f, &platformSeed), ippStsNoErr);
    EXPECT_EQ(All(a), direct);
    EXPECT_EQ(seed, platformSeed + 1);
}

// Means of 50 and more take the normal approximation with one Gaussian run and no
// counting pass: the result is floor(lambda + 0.5 + sqrt(lambda) z) with the run's z.
TEST(NoiseGenerators, PoissonLargeMeansUseOneGaussianRun) {
    const std::vector<float> lambda = {50.0f, 100.0f, 1234.5f, 5e11f, 50.0f};
    VectorNT<float> means = Means(lambda);
    unsigned int seed = 9, platformSeed = 9;
    PoissonNoise(&seed, means);
    std::vector<float> z(lambda.size());
    ASSERT_EQ(ippsRandGauss_Direct_32f(z.data(), static_cast<int>(z.size()), 0.0f, 1.0f, &platformSeed), ippStsNoErr);
    EXPECT_EQ(seed, platformSeed);  // no uniform pass, and no extra step
    for (std::size_t i = 0; i < lambda.size(); ++i) {
        const float expected = std::floor((0.5f + lambda[i]) + std::sqrt(lambda[i]) * z[i]);
        EXPECT_EQ(means.GetData()[i], expected) << i;
    }
    EXPECT_GT(means.GetData()[3], 4.9e11f);  // far above the 32-bit range, positive
}

// Means below 50 count uniform draws; means of 0 or below give 0 after one draw each.
TEST(NoiseGenerators, PoissonSmallMeans) {
    VectorNT<float> zeros = Means({0.0f, -3.0f, 0.0f});
    unsigned int seed = 5, platformSeed = 5;
    PoissonNoise(&seed, zeros);
    EXPECT_EQ(All(zeros), (std::vector<float>{0, 0, 0}));
    std::vector<float> u(3);
    ASSERT_EQ(ippsRandUniform_Direct_32f(u.data(), 3, 0.0f, 1.0f, &platformSeed), ippStsNoErr);
    EXPECT_EQ(seed, platformSeed);  // exactly one pass, no Gaussian run

    const int n = 20000;
    VectorNT<float> counts = Means(std::vector<float>(n, 4.0f));
    seed = 123;
    PoissonNoise(&seed, counts);
    double sum = 0, sq = 0;
    for (float c : All(counts)) {
        EXPECT_EQ(c, std::floor(c));
        EXPECT_GE(c, 0.0f);
        sum += c;
        sq += c * c;
    }
    const double mean = sum / n, var = sq / n - mean * mean;
    EXPECT_NEAR(mean, 4.0, 5 * std::sqrt(4.0 / n));
    EXPECT_NEAR(var, 4.0, 5 * 4.0 * std::sqrt(2.0 / n) * 1.2);
}

TEST(NoiseGenerators, SaltAndPepperShares) {
    const int w = 400, h = 250;
    Array2dT<float> a = Filled(w, h, 0.5f);
    unsigned int seed = 1;
    SaltPepperNoise(&seed, a, 0.2f);
    int zeros = 0, ones = 0;
    for (float v : All(a)) {
        zeros += v == 0.0f;
        ones += v == 1.0f;
    }
    const double n = w * h, se = std::sqrt(0.1 * 0.9 / n);
    EXPECT_NEAR(zeros / n, 0.1, 5 * se);
    EXPECT_NEAR(ones / n, 0.1, 5 * se);
    // Density 1: every element changes, about half each way.
    Array2dT<float> b = Filled(w, h, 0.5f);
    SaltPepperNoise(&seed, b, 1.0f);
    zeros = ones = 0;
    for (float v : All(b)) {
        zeros += v == 0.0f;
        ones += v == 1.0f;
    }
    EXPECT_EQ(zeros + ones, w * h);
    EXPECT_NEAR(zeros / n, 0.5, 5 * std::sqrt(0.25 / n));
}

TEST(NoiseGenerators, LocalVarianceNeedsTheImageSize) {
    Array2dT<float> a = Filled(4, 3, 0.5f);
    Array2dT<float> var = Filled(3, 4, 0.1f);
    unsigned int seed = 0;
    EXPECT_EQ(ErrorText([&] { AddLocalVarNoise(&seed, a, var); }), "Error Message: Sizes mismatch");
    EXPECT_EQ(All(a), std::vector<float>(12, 0.5f));
}
