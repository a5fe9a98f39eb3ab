// FanBeamMex end to end: the geometry of the one-pixel case, rotation increments and
// sensor grids, the fan relation against direct parallel projections, and refusals.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ProjectionTestSupport.h"

namespace {

using zoraru::Array;

constexpr double kPi = 3.141592653589793;

class FanBeam : public ProjectionTest {};

TEST_F(FanBeam, OnePixelAtDistanceTen) {
    Array image = zoraru::MakeScalar(1.0);
    Array D = zoraru::MakeScalar(10.0);
    std::vector<Array> out = Ok("FanBeamMex", 3, {image.get(), D.get()});
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(DimsOf(out[0]), (std::vector<unsigned>{23, 360}));
    EXPECT_EQ(DimsOf(out[1]), (std::vector<unsigned>{23, 1}));
    EXPECT_EQ(DimsOf(out[2]), (std::vector<unsigned>{1, 360}));
    const std::vector<double> G = zoraru::Real<double>(out[1].get());
    for (int j = 0; j < 23; ++j) EXPECT_NEAR(G[static_cast<std::size_t>(j)], j - 11, 1e-12);
    const std::vector<double> beta = zoraru::Real<double>(out[2].get());
    for (int k = 0; k < 360; ++k) EXPECT_EQ(beta[static_cast<std::size_t>(k)], k);

    // The central sensor sees most of the pixel, the outer ones (1.9 pixels out) almost
    // nothing.
    const std::vector<double> F = zoraru::Real<double>(out[0].get());
    for (int k = 0; k < 360; k += 7) {
        const double* column = F.data() + 23 * k;
        EXPECT_EQ(*std::max_element(column, column + 23), column[11]) << k;
        EXPECT_LT(std::fabs(column[0]), 0.01 * column[11]);
        EXPECT_LT(std::fabs(column[22]), 0.01 * column[11]);
    }
}

TEST_F(FanBeam, ARoundObjectAtTheCentreLooksTheSameFromEveryAngle) {
    // A broad round blob. The pixels of a diagonal projection fall between the bins, so
    // the projections at odd multiples of 45 degrees ripple by a few per cent.
    const unsigned n = 41;
    std::vector<double> x(n * n);
    for (unsigned j = 0; j < n; ++j)
        for (unsigned i = 0; i < n; ++i) x[i + n * j] = std::exp(-((i - 20.0) * (i - 20.0) + (j - 20.0) * (j - 20.0)) / 50.0);
    Array image = zoraru::MakeNumeric<double>(x, {n, n});
    Array D = zoraru::MakeScalar(40.0);
    std::vector<Array> out = Ok("FanBeamMex", 1, {image.get(), D.get()});
    ASSERT_EQ(out.size(), 1u);
    const std::vector<unsigned> dims = DimsOf(out[0]);
    const std::vector<double> F = zoraru::Real<double>(out[0].get());
    const double peak = *std::max_element(F.begin(), F.end());
    for (unsigned k = 1; k < dims[1]; ++k)
        for (unsigned j = 0; j < dims[0]; ++j) EXPECT_NEAR(F[j + dims[0] * k], F[j], 3e-2 * peak) << j << "," << k;
    // Symmetric about the central sensor.
    for (unsigned j = 0; j < dims[0]; ++j) EXPECT_NEAR(F[j], F[dims[0] - 1 - j], 1e-2 * peak) << j;
}

TEST_F(FanBeam, RotationIncrementsAndSensorGrids) {
    Array image = zoraru::MakeNumeric<double>(projtest::Values(49, 2), {7, 7});
    Array D = zoraru::MakeScalar(12.0);
    Array inc = Text("FanRotationIncrement");
    for (auto [step, count] : {std::pair<double, unsigned>{0.5, 720}, {7.2, 50}, {90, 4}}) {
        Array v = zoraru::MakeScalar(step);
        std::vector<Array> out = Ok("FanBeamMex", 3, {image.get(), D.get(), inc.get(), v.get()});
        ASSERT_EQ(out.size(), 3u);
        EXPECT_EQ(DimsOf(out[2]), (std::vector<unsigned>{1, count}));
        EXPECT_EQ(zoraru::Real<double>(out[2].get()).back(), (count - 1) * step);
    }
    Array bad = zoraru::MakeScalar(0.7);
    EXPECT_EQ(ErrorOf("FanBeamMex", 1, {image.get(), D.get(), inc.get(), bad.get()}),
              Msg("'FanRotationIncrement' must divide 360"));

    // "Line" sensors at whole multiples of the spacing within the padded projection
    // (7 x 7: 13 bins, 15 padded positions, -7 .. 7), symmetric about 0.
    Array geometry = Text("FanSensorGeometry"), line = Text("line"), spacing = Text("FanSensorSpacing");
    Array three = zoraru::MakeScalar(3.0);
    std::vector<Array> out = Ok("FanBeamMex", 2, {image.get(), D.get(), geometry.get(), line.get(), spacing.get(), three.get()});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(zoraru::Real<double>(out[1].get()), (std::vector<double>{-6, -3, 0, 3, 6}));
    EXPECT_EQ(DimsOf(out[0])[0], 5u);
    // "Arc" with spacing 2.5 degrees: within asin(7 / 12) = 35.7 degrees.
    Array arcSpacing = zoraru::MakeScalar(2.5);
    out = Ok("FanBeamMex", 2, {image.get(), D.get(), spacing.get(), arcSpacing.get()});
    ASSERT_EQ(out.size(), 2u);
    const std::vector<double> G = zoraru::Real<double>(out[1].get());
    ASSERT_EQ(G.size(), 29u);
    for (std::size_t j = 0; j < G.size(); ++j) EXPECT_NEAR(G[j], 2.5 * (static_cast<double>(j) - 14), 1e-12);
}

TEST_F(FanBeam, FanRaysAreParallelRaysAtBetaMinusGamma) {
    // A smooth blob: F(j, k) is the parallel projection at theta = beta_k - gamma_j and
    // t = D sin gamma_j, here read from RadonMex at that angle.
    const unsigned n = 31;
    std::vector<double> x(n * n);
    for (unsigned j = 0; j < n; ++j)
        for (unsigned i = 0; i < n; ++i)
            x[i + n * j] = std::exp(-((i - 12.0) * (i - 12.0) + (j - 18.0) * (j - 18.0)) / 18.0);
    Array image = zoraru::MakeNumeric<double>(x, {n, n});
    Array D = zoraru::MakeScalar(40.0);
    Array inc = Text("FanRotationIncrement"), ten = zoraru::MakeScalar(10.0);
    std::vector<Array> out = Ok("FanBeamMex", 3, {image.get(), D.get(), inc.get(), ten.get()});
    ASSERT_EQ(out.size(), 3u);
    const std::vector<double> F = zoraru::Real<double>(out[0].get());
    const std::vector<double> G = zoraru::Real<double>(out[1].get());
    const std::vector<double> beta = zoraru::Real<double>(out[2].get());
    const std::size_t ng = G.size();
    double peak = 0;
    for (double v : F) peak = std::max(peak, v);
    int checked = 0;
    for (std::size_t k = 0; k < beta.size(); k += 5)
        for (std::size_t j = 0; j < ng; j += 4) {
            Array theta = zoraru::MakeScalar(beta[k] - G[j]);
            std::vector<Array> r = Ok("RadonMex", 2, {image.get(), theta.get()});
            ASSERT_EQ(r.size(), 2u);
            const std::vector<double> R = zoraru::Real<double>(r[0].get());
            const std::vector<double> xp = zoraru::Real<double>(r[1].get());
            const double t = 40.0 * std::sin(G[j] * kPi / 180);
            const double pos = t - xp[0];
            // Rays that miss the sampled range read 0 (a position before the first bin
            // must not wrap round to a huge index).
            const double fb = std::floor(pos);
            const std::size_t b = fb >= 0 ? static_cast<std::size_t>(fb) : R.size();
            const double want = b + 1 < R.size() ? R[b] + (pos - fb) * (R[b + 1] - R[b]) : 0.0;
            EXPECT_NEAR(F[j + ng * k], want, 0.02 * peak) << j << "," << k;
            ++checked;
        }
    EXPECT_GT(checked, 20);
}

TEST_F(FanBeam, RefusalsCarryTheirTexts) {
    Array image = zoraru::MakeNumeric<double>(std::vector<double>(100, 1.0), {10, 10});  // 19 bins
    Array small = zoraru::MakeScalar(8.9), enough = zoraru::MakeScalar(9.0);
    EXPECT_EQ(ErrorOf("FanBeamMex", 1, {image.get(), small.get()}), Msg("'D' is too small"));
    EXPECT_EQ(Ok("FanBeamMex", 1, {image.get(), enough.get()}).size(), 1u);
    Array geometry = Text("FanSensorGeometry"), lin = Text("Lin");
    EXPECT_EQ(ErrorOf("FanBeamMex", 1, {image.get(), enough.get(), geometry.get(), lin.get()}),
              Msg("Error while evaluating input argument of function Para2Fun\n expected to be one of the following "
                  "strings:\nArc, Line, \nInstead it have value:'Lin'."));
    Array inc = Text("FanRotationIncrement");
    EXPECT_EQ(ErrorOf("FanBeamMex", 1, {image.get(), enough.get(), inc.get()}),
              Msg("Property \"FanRotationIncrement\" must be followed by a value."));
    Array zero = zoraru::MakeScalar(0.0);
    EXPECT_NE(ErrorOf("FanBeamMex", 1, {image.get(), zero.get()}).find("#2, \"D\""), std::string::npos);
    Array spacing = Text("FanSensorSpacing"), one = zoraru::MakeScalar(1.0);
    EXPECT_EQ(ErrorOf("FanBeamMex", 1, {spacing.get(), one.get(), image.get()}), Msg("index is out of range"));
    EXPECT_EQ(ErrorOf("FanBeamMex", 4, {image.get(), enough.get()}),
              Msg("FanBeam: number of output arguments must be at most 3."));
    // Counts beyond the int range are refused before anything is made.
    Array tinyStep = zoraru::MakeScalar(360.0 / 4294967296.0), tinySpacing = zoraru::MakeScalar(1e-12);
    EXPECT_EQ(ErrorOf("FanBeamMex", 1, {image.get(), enough.get(), inc.get(), tinyStep.get()}),
              Msg("Memory allocation failed"));
    EXPECT_EQ(ErrorOf("FanBeamMex", 1, {image.get(), enough.get(), spacing.get(), tinySpacing.get()}),
              Msg("Memory allocation failed"));
    Array i8 = zoraru::MakeNumeric<std::int8_t>({1, 2, 3, 4}, {2, 2});
    Array d5 = zoraru::MakeScalar(5.0);
    // Every numeric class is read by value.
    Array d = zoraru::MakeNumeric<double>({1, 2, 3, 4}, {2, 2});
    EXPECT_EQ(zoraru::Real<double>(Ok("FanBeamMex", 1, {i8.get(), d5.get()})[0].get()),
              zoraru::Real<double>(Ok("FanBeamMex", 1, {d.get(), d5.get()})[0].get()));
}

}  // namespace
