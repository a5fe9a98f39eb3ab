// Translation, rotation, scale and rigid models: hand-worked fits and mappings, the
// weighting rules, per-row fits against per-row Fit, derivative tables and updates.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "LK/LKModel.h"
#include "LKTestSupport.h"

using namespace lktest;

namespace {

TEST(LKTranslate, FitsAndMapsTheHandWorkedSets) {
    LKTranslate m;
    VectorNT<double> p(2);
    // The fitted shift is the mean of the differences: 1, 1 and 2 give 4/3 in x, and y has none.
    m.Fit(Vec<double>({0, 1, 2}), Vec<double>({0, 0, 0}), Vec<double>({1, 2, 4}), Vec<double>({0, 0, 0}), p);
    EXPECT_DOUBLE_EQ(p.GetData()[0], 4.0 / 3.0);
    EXPECT_DOUBLE_EQ(p.GetData()[1], 0.0);

    for (double scale : {1.0, 2.0}) {
        // The zero weight drops the difference of 2 and leaves the mean of 1 and 1. Doubling the
        // other weights must not matter, because the sum is divided by the total weight.
        m.FitWeighted(Vec<float>({0, 1, 2}), Vec<float>({0, 0, 0}), Vec<float>({1, 2, 4}), Vec<float>({0, 0, 0}),
                      Vec<double>({scale, scale, 0}), p);
        EXPECT_DOUBLE_EQ(p.GetData()[0], 1.0);
    }

    Array2dT<float> x = Img<float>(2, 1, {0, 10}), y = Img<float>(2, 1, {0, 10});
    Array2dT<float> u(Size2d<int>(2, 1), C1), v(Size2d<int>(2, 1), C1);
    m.TransformPoints(x, y, u, v, Vec<double>({1.5, -2}));
    EXPECT_EQ(Values(u), (std::vector<double>{1.5, 11.5}));
    EXPECT_EQ(Values(v), (std::vector<double>{-2, 8}));

    VectorNT<double> q = Vec<double>({4, -6});
    m.RescaleParameters(q, 0.5);
    EXPECT_EQ(Values(q), (std::vector<double>{2, -3}));

    VectorNT<double> r = Vec<double>({3, 3});
    // The increment is subtracted: (3, 3) with (1, -1) gives (2, 4).
    m.UpdateParameters(Vec<double>({1, -1}), r);
    EXPECT_EQ(Values(r), (std::vector<double>{2, 4}));
}

TEST(LKTranslate, RowFitsEqualPerRowFits) {
    LKTranslate m;
    Array2dT<float> X1 = Img<float>(3, 2, {0, 1, 2, 5, 6, 7});
    Array2dT<float> Y1 = Img<float>(3, 2, {1, 1, 1, 2, 2, 2});
    Array2dT<float> X2 = Img<float>(3, 2, {1, 2, 3, 7, 8, 9});
    Array2dT<float> Y2 = Img<float>(3, 2, {1, 1, 1, 2, 2, 2});
    // Width 2 for the two shifts, height 2 for the two rows of points.
    Array2dT<float> out(Size2d<int>(2, 2), C1);
    m.FitRows(X1, Y1, X2, Y2, out);
    EXPECT_EQ(Values(out), (std::vector<double>{1, 0, 2, 0}));

    Array2dT<float> W = Img<float>(3, 2, {1, 1, 0, 2, 0, 0});
    Array2dT<float> X3 = Img<float>(3, 2, {1, 2, 9, 8, 0, 0});
    // Row 0 keeps the differences 1 and 1 and gives weight 0 to the 7. Row 1 has a single weighted
    // pair, 5 to 8, so its shift is 3.
    m.FitRowsWeighted(X1, Y1, X3, Y2, W, out);
    EXPECT_EQ(Values(out), (std::vector<double>{1, 0, 3, 0}));

    // One column cannot hold two parameters, so the size check has to refuse it before writing.
    Array2dT<float> narrow(Size2d<int>(1, 2), C1);
    EXPECT_EQ(ErrorOf([&] { m.FitRows(X1, Y1, X2, Y2, narrow); }), Msg("Region Size Error"));
}

TEST(LKRotate, FitsTheQuarterTurnAndIgnoresPairsAtTheOrigin) {
    LKRotate m;
    VectorNT<double> p(1);
    // A positive angle takes (1, 0) to (0, -1) and (0, 1) to (1, 0), from u = x cos t + y sin t
    // and v = -x sin t + y cos t.
    m.Fit(Vec<double>({1, 0}), Vec<double>({0, 1}), Vec<double>({0, 1}), Vec<double>({-1, 0}), p);
    EXPECT_NEAR(p.GetData()[0], 90.0, 1e-12);
    Array2dT<float> x = Img<float>(2, 1, {1, 0}), y = Img<float>(2, 1, {0, 1});
    Array2dT<float> u(Size2d<int>(2, 1), C1), v(Size2d<int>(2, 1), C1);
    m.TransformPoints(x, y, u, v, Vec<double>({90}));
    EXPECT_NEAR(u.GetData()[0], 0, 1e-7);
    EXPECT_NEAR(v.GetData()[0], -1, 1e-7);
    EXPECT_NEAR(u.GetData()[1], 1, 1e-7);
    EXPECT_NEAR(v.GetData()[1], 0, 1e-7);

    // A pair at the origin changes nothing; only such pairs give 0.
    m.Fit(Vec<double>({1, 0, 0}), Vec<double>({0, 1, 0}), Vec<double>({0, 1, 7}), Vec<double>({-1, 0, 3}), p);
    EXPECT_NEAR(p.GetData()[0], 90.0, 1e-12);
    // With the source at the origin no angle is better than another, and the result is defined as
    // exactly 0, not NaN.
    m.Fit(Vec<double>({0}), Vec<double>({0}), Vec<double>({2}), Vec<double>({5}), p);
    EXPECT_EQ(p.GetData()[0], 0.0);
    // Half a turn: +-180.
    m.Fit(Vec<double>({1, 0}), Vec<double>({0, 1}), Vec<double>({-1, 0}), Vec<double>({0, -1}), p);
    // +180 and -180 are the same rotation and rounding may pick either sign, so the size alone is
    // compared.
    EXPECT_NEAR(std::fabs(p.GetData()[0]), 180.0, 1e-12);
}

TEST(LKRotate, WeightsScaleFreeAndZeroWeightRemovesThePair) {
    LKRotate m;
    VectorNT<double> a(1), b(1), c(1);
    // The third pair is far from the turn that the first two suggest, so it would move the angle
    // visibly if its zero weight were ignored.
    auto x1 = Vec<float>({1, 2, 0.5f}), y1 = Vec<float>({0, 1, 3}), x2 = Vec<float>({0.2f, 1.5f, -9}),
         y2 = Vec<float>({-1, -1.5f, 4});
    m.FitWeighted(x1, y1, x2, y2, Vec<double>({1, 2, 0}), a);
    m.FitWeighted(x1, y1, x2, y2, Vec<double>({3, 6, 0}), b);
    // The same two pairs without the third, which is the reference for removal by a zero weight.
    m.FitWeighted(Vec<float>({1, 2}), Vec<float>({0, 1}), Vec<float>({0.2f, 1.5f}), Vec<float>({-1, -1.5f}),
                  Vec<double>({1, 2}), c);
    EXPECT_NEAR(a.GetData()[0], b.GetData()[0], 1e-12);
    EXPECT_NEAR(a.GetData()[0], c.GetData()[0], 1e-12);
}

TEST(LKRotate, RowFitsEqualPerRowFits) {
    LKRotate m;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> d(-5, 5);
    const int w = 6, h = 4;
    Array2dT<float> X1(Size2d<int>(w, h), C1), Y1(Size2d<int>(w, h), C1), X2(Size2d<int>(w, h), C1),
        Y2(Size2d<int>(w, h), C1), W(Size2d<int>(w, h), C1), angles(Size2d<int>(1, h), C1),
        weighted(Size2d<int>(1, h), C1);
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j) {
            // Sources and targets are drawn independently, so no rotation fits them exactly. The
            // row code has to find the same best angle as Fit, not just recover a known one.
            X1.GetRowData(i)[j] = d(rng);
            Y1.GetRowData(i)[j] = d(rng);
            X2.GetRowData(i)[j] = d(rng);
            Y2.GetRowData(i)[j] = d(rng);
            // One constant weight keeps the weighted problem equal to the plain one, so both
            // outputs can share a reference.
            W.GetRowData(i)[j] = 2.0f;
        }
    m.FitRows(X1, Y1, X2, Y2, angles);
    m.FitRowsWeighted(X1, Y1, X2, Y2, W, weighted);
    for (int i = 0; i < h; ++i) {
        // The row is copied into vectors because the reference Fit takes vectors and not image
        // rows.
        VectorNT<float> a(w), b(w), c(w), e(w);
        for (int j = 0; j < w; ++j) {
            a.GetData()[j] = X1.GetRowData(i)[j];
            b.GetData()[j] = Y1.GetRowData(i)[j];
            c.GetData()[j] = X2.GetRowData(i)[j];
            e.GetData()[j] = Y2.GetRowData(i)[j];
        }
        VectorNT<double> p(1);
        m.Fit(a, b, c, e, p);
        // The row results are stored as float, so they are compared with the double result to 1e-3
        // degrees.
        EXPECT_NEAR(angles.GetRowData(i)[0], p.GetData()[0], 1e-3) << i;
        EXPECT_NEAR(weighted.GetRowData(i)[0], p.GetData()[0], 1e-3) << i;
    }
}

TEST(LKScale, HandWorkedFits) {
    LKScale m;
    VectorNT<double> p(1);
    m.Fit(Vec<double>({1, 0}), Vec<double>({0, 2}), Vec<double>({3, 0}), Vec<double>({0, 6}), p);
    EXPECT_DOUBLE_EQ(p.GetData()[0], 3.0);
    // The pair at the origin has no ratio and is left out of the mean as well as of the count; (1,
    // 0) to (2, 0) alone gives 2.
    m.Fit(Vec<double>({0, 1}), Vec<double>({0, 0}), Vec<double>({5, 2}), Vec<double>({5, 0}), p);
    EXPECT_DOUBLE_EQ(p.GetData()[0], 2.0);
    // The ratios are 0/1 and 4/2, and their mean is 1. A least-squares scale would be 8/5 = 1.6,
    // so this set tells the two rules apart.
    m.Fit(Vec<double>({1, 2}), Vec<double>({0, 0}), Vec<double>({0, 4}), Vec<double>({0, 0}), p);
    EXPECT_DOUBLE_EQ(p.GetData()[0], 1.0);
    m.Fit(Vec<float>({0}), Vec<float>({0}), Vec<float>({1}), Vec<float>({1}), p);
    // When no pair has a usable ratio the result is NaN, unlike the rotation fit, which gives 0.
    // Callers have to test for it.
    EXPECT_TRUE(std::isnan(p.GetData()[0]));
    for (double k : {1.0, 2.0}) {
        // Ratios 2 and 4 with weights k and 3k give (2 + 12) / 4 = 3.5 for both values of k.
        m.FitWeighted(Vec<float>({1, 1}), Vec<float>({0, 0}), Vec<float>({2, 4}), Vec<float>({0, 0}),
                      Vec<double>({k, 3 * k}), p);
        EXPECT_DOUBLE_EQ(p.GetData()[0], 3.5);
    }
    Array2dT<float> x = Img<float>(1, 1, {1}), y = Img<float>(1, 1, {-2});
    Array2dT<float> u(Size2d<int>(1, 1), C1), v(Size2d<int>(1, 1), C1);
    m.TransformPoints(x, y, u, v, Vec<double>({3}));
    EXPECT_EQ(u.GetData()[0], 3.0f);
    EXPECT_EQ(v.GetData()[0], -6.0f);
}

TEST(LKScale, BothUpdateFormsFollowOneRule) {
    LKScale m;
    VectorNT<double> p = Vec<double>({0.5});
    // The parameter is the scale minus one, and the update divides the scales: (1 + 0.5) / (1 + 1)
    // - 1 = -0.25.
    m.UpdateParameters(Vec<double>({1}), p);
    EXPECT_DOUBLE_EQ(p.GetData()[0], -0.25);
    // The batch form applies the same rule to every set.
    double a = 0.5, b = 0.5, c = 1.0, d = -0.5;
    // The batch form takes pointers to the parameter sets and writes the results through them, so
    // a and c themselves change.
    CVector2<const double*> inc(2);
    CVector2<double*> par(2);
    inc[0] = &b;
    par[0] = &a;
    inc[1] = &d;
    par[1] = &c;
    m.UpdateParameters(inc, par);
    // 1.5 / 1.5 - 1 = 0 for the first set, and 2 / 0.5 - 1 = 3 for the second.
    EXPECT_DOUBLE_EQ(a, 0.0);
    EXPECT_DOUBLE_EQ(c, 3.0);
}

TEST(LKRigid, HandWorkedFitsAndOperations) {
    LKRigid m;
    VectorNT<double> p(3);
    // (0, 0) to (5, 3) gives the shift. The step to (5, 2) is (0, -1) for a source step of (1, 0),
    // which is a turn of +90.
    m.Fit(Vec<double>({0, 1}), Vec<double>({0, 0}), Vec<double>({5, 5}), Vec<double>({3, 2}), p);
    EXPECT_NEAR(p.GetData()[0], 90, 1e-12);
    EXPECT_NEAR(p.GetData()[1], 5, 1e-12);
    EXPECT_NEAR(p.GetData()[2], 3, 1e-12);
    Array2dT<float> x = Img<float>(2, 1, {0, 1}), y = Img<float>(2, 1, {0, 0});
    Array2dT<float> u(Size2d<int>(2, 1), C1), v(Size2d<int>(2, 1), C1);
    m.TransformPoints(x, y, u, v, p);
    EXPECT_NEAR(u.GetData()[1], 5, 1e-6);
    EXPECT_NEAR(v.GetData()[1], 2, 1e-6);

    // A plain shift by 2, with points away from the origin. The shift applies after a turn about
    // the origin, so a small angle error would be multiplied by the distance of about 14.
    m.Fit(Vec<float>({10, 11}), Vec<float>({10, 10}), Vec<float>({12, 13}), Vec<float>({10, 10}), p);
    EXPECT_NEAR(p.GetData()[0], 0, 1e-9);
    EXPECT_NEAR(p.GetData()[1], 2, 1e-5);
    EXPECT_NEAR(p.GetData()[2], 0, 1e-5);

    VectorNT<double> a(3), b(3);
    auto x1 = Vec<float>({1, 4, -2}), y1 = Vec<float>({0, 2, 3}), x2 = Vec<float>({3, 1, 5}),
         y2 = Vec<float>({-1, 6, 2});
    m.Fit(x1, y1, x2, y2, a);
    // Equal weights other than one must cancel and give the unweighted result.
    m.FitWeighted(x1, y1, x2, y2, Vec<double>({2.5, 2.5, 2.5}), b);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(a.GetData()[k], b.GetData()[k], 1e-4);

    VectorNT<double> q = Vec<double>({30, 4, -6});
    // The shifts scale with the coordinates, the angle does not.
    m.RescaleParameters(q, 2);
    EXPECT_EQ(Values(q), (std::vector<double>{30, 8, -12}));
    VectorNT<double> r = Vec<double>({10, 1, 1});
    // The angle adds up, 10 + 2 = 12, while the shifts are reduced, 1 - 0.5 = 0.5.
    m.UpdateParameters(Vec<double>({2, 0.5, 0.5}), r);
    EXPECT_EQ(Values(r), (std::vector<double>{12, 0.5, 0.5}));
    // The batch form moves the shifts as well.
    double s[3] = {10, 1, 1};
    const double t[3] = {2, 0.5, 0.5};
    CVector2<const double*> inc(1);
    CVector2<double*> par(1);
    inc[0] = t;
    par[0] = s;
    m.UpdateParameters(inc, par);
    EXPECT_EQ(std::vector<double>(s, s + 3), (std::vector<double>{12, 0.5, 0.5}));
}

TEST(LKModels, DerivativeTablesAsTabled) {
    {
        JacobianImages J(2);
        LKTranslate().GetJacobian(J, Size2d<int>(4, 3));
        EXPECT_EQ(Values(J(0, 0)), std::vector<double>(12, 1.0));
        EXPECT_EQ(Values(J(1, 1)), std::vector<double>(12, 1.0));
        EXPECT_EQ(Values(J(0, 1)), std::vector<double>(12, 0.0));
        EXPECT_EQ(Values(J(1, 0)), std::vector<double>(12, 0.0));
        EXPECT_EQ(J(0, 0).GetWidth(), 4);
        EXPECT_EQ(J(0, 0).GetHeight(), 3);
    }
    {
        JacobianImages J(1);
        LKRotate().GetJacobian(J, Size2d<int>(4, 3));
        // The grid is centred and stretched to the full image size: for 3 rows y is -1.5, 0, 1.5,
        // and for 4 columns x is -2, -2/3, 2/3, 2. The angle column holds y for u.
        for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(J(0, 0).GetRowData(2)[j], 1.5f);
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(J(1, 0).GetRowData(i)[3], -2.0f);
        // For v the angle column holds -x, so column 1 with x = -2/3 gives +2/3.
        EXPECT_NEAR(J(1, 0).GetRowData(0)[1], 2.0 / 3.0, 1e-6);
        EXPECT_FLOAT_EQ(J(0, 0).GetRowData(1)[0], 0.0f);
    }
    {
        JacobianImages J(1);
        LKScale().GetJacobian(J, Size2d<int>(4, 3));
        // The scale column is the centred point itself: x for u and y for v.
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(J(0, 0).GetRowData(i)[0], -2.0f);
        for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(J(1, 0).GetRowData(0)[j], -1.5f);
    }
    {
        JacobianImages J(3);
        LKRigid().GetJacobian(J, Size2d<int>(4, 3));
        EXPECT_EQ(Values(J(0, 1)), std::vector<double>(12, 1.0));
        EXPECT_EQ(Values(J(1, 1)), std::vector<double>(12, 0.0));
        EXPECT_EQ(Values(J(0, 2)), std::vector<double>(12, 0.0));
        EXPECT_EQ(Values(J(1, 2)), std::vector<double>(12, 1.0));
        // The rigid angle column uses the same centred y as the rotation; the shifts are constant
        // ones and zeros.
        EXPECT_FLOAT_EQ(J(0, 0).GetRowData(2)[1], 1.5f);
    }
    JacobianImages small(1);
    // The translation has two parameters but there is room for one, so the access to the second
    // column must throw.
    EXPECT_EQ(ErrorOf([&] { LKTranslate().GetJacobian(small, Size2d<int>(2, 2)); }), Msg("index is out of range"));
}

TEST(LKModels, OffsetsAndNewObjects) {
    LKRotate m;
    // The offsets grow by half the size difference: (100 - 60) / 2 = 20 and (80 - 40) / 2 = 20,
    // which keeps the centre in place.
    m.ShiftOffset(Size2d<int>(100, 80), Size2d<int>(60, 40));
    EXPECT_EQ(m.OffsetX, 20.0);
    EXPECT_EQ(m.OffsetY, 20.0);
    m.CheckRank = true;
    // CreateNew gives an object of the same class with default settings, not a copy: neither the
    // offsets nor CheckRank set above carry over. The caller owns it and has to release it.
    LKModel* fresh = m.CreateNew();
    EXPECT_EQ(fresh->OffsetX, 0.0);
    EXPECT_EQ(fresh->OffsetY, 0.0);
    EXPECT_FALSE(fresh->CheckRank);
    EXPECT_NE(dynamic_cast<LKRotate*>(fresh), nullptr);
    DeleteParametrizedModel(fresh);
    LKTranslate t;
    t.ShiftOffset(Size2d<int>(100, 80), Size2d<int>(60, 40));
    // A translation leaves its offset at 0 in the same call.
    EXPECT_EQ(t.OffsetX, 0.0);
}

TEST(LKModels, RescalingScalesTheMapping) {
    // Transform(Rescale(P, f), f x) = f Transform(P, x) for every class.
    struct Case {
        // The models are held by base pointer, so the loop below relies on virtual calls alone.
        // The objects live on the stack of the test and outlive the table.
        ParametrizedModel* model;
        std::vector<double> p;
    };
    LKTranslate t;
    LKRotate r;
    LKScale s;
    LKRigid g;
    LKLConformal c;
    LKSimilarity m;
    LKAffine a;
    LKHomography h;
    LKQuadratic q;
    LKCubic cu;
    LKQuartic qu;
    // Six coefficients for u, then six for v, in the order 1, x, y, xy, x^2, y^2.
    std::vector<double> quadratic = {0.5, 1.1, -0.2, 0.01, 0.02, -0.03, -1, 0.1, 0.9, 0.03, -0.01, 0.02};
    std::vector<double> cubic(20), quartic(30);
    // The larger sets are filled by formula with small, varied, nonzero values, so a coefficient
    // scaled by the wrong power shows up in the result.
    for (int k = 0; k < 20; ++k) cubic[k] = 0.1 * std::sin(k + 1.0);
    for (int k = 0; k < 30; ++k) quartic[k] = 0.05 * std::cos(k + 1.0);
    const Case cases[] = {{&t, {1.5, -2}},
                          {&r, {30}},
                          {&s, {1.7}},
                          {&g, {25, 3, -1}},
                          {&c, {40, 1.3, 2, -3}},
                          {&m, {-20, 0.8, 1, 4, -1}},
                          {&a, {1.1, 0.2, 3, -0.1, 0.9, -2}},
                          {&h, {1.1, 0.2, 3, -0.1, 0.9, -2, 0.01, -0.02}},
                          {&q, quadratic},
                          {&cu, cubic},
                          {&qu, quartic}};
    const double f = 2.5;
    Array2dT<float> x = Img<float>(3, 1, {1, -2, 0.5}), y = Img<float>(3, 1, {2, 0.25, -1});
    // With f = 2.5 the scaled coordinates, such as -5 and 0.625, are exact in float, so the inputs
    // add no rounding error.
    Array2dT<float> fx = Img<float>(3, 1, {f * 1, f * -2, f * 0.5}), fy = Img<float>(3, 1, {f * 2, f * 0.25, f * -1});
    for (const Case& k : cases) {
        Array2dT<float> u(Size2d<int>(3, 1), C1), v(Size2d<int>(3, 1), C1), fu(Size2d<int>(3, 1), C1),
            fv(Size2d<int>(3, 1), C1);
        VectorNT<double> p = Vec<double>(k.p);
        // This must run before the next call, because RescaleParameters overwrites p in place.
        k.model->TransformPoints(x, y, u, v, p);
        // What changes depends on the class: a shift of 2 becomes 5, a conformal scale stays, and
        // a quadratic coefficient of 0.02 falls to 0.008.
        k.model->RescaleParameters(p, f);
        k.model->TransformPoints(fx, fy, fu, fv, p);
        for (int i = 0; i < 3; ++i) {
            // The parameter count in the message tells which model failed; rotation and scale both
            // report 1.
            EXPECT_NEAR(fu.GetData()[i], f * u.GetData()[i], 1e-4) << k.model->GetNumberOfParameters();
            EXPECT_NEAR(fv.GetData()[i], f * v.GetData()[i], 1e-4) << k.model->GetNumberOfParameters();
        }
    }
}

}  // namespace
