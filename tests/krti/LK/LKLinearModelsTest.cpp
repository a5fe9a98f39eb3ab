// Linear conformal, similarity, affine, projective and polynomial models: exact
// fits of hand-made maps, noisy fits against a least-squares reference solved in
// long double, the rank texts with and without CheckRank, and the weighting rules.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include "LK/LKModel.h"
#include "LKTestSupport.h"
#include "PModel/PModel.h"

using namespace lktest;

namespace {

// Radians per degree. The fitted angles are in degrees, so a reference angle in radians is divided
// by this, and an angle handed to std::cos or std::sin is multiplied by it.
constexpr double kDeg = 0.017453292519943295;

// Parallel arrays: entry i maps (x[i], y[i]) to (u[i], v[i]). The member order matters, because
// the tests fill this by brace lists as sources x, y and then targets u, v.
struct Points {
    std::vector<double> x, y, u, v;
};

// n random points in [lo, hi]^2 mapped by f, with uniform noise of the amplitude.
Points MakePoints(int n, double lo, double hi, const std::function<void(double, double, double&, double&)>& f,
                  double noise, unsigned seed) {
    // The fixed seed repeats the same points from run to run, so a tolerance that holds once keeps
    // holding on the same standard library.
    std::mt19937 rng(seed);
    // With noise 0 the second distribution has the empty range from -0 to 0 and adds nothing,
    // which is how the exact fits get their data.
    std::uniform_real_distribution<double> d(lo, hi), e(-noise, noise);
    Points p;
    for (int i = 0; i < n; ++i) {
        // Declarators are evaluated left to right, so x takes its draw before y and the point
        // sequence is well defined.
        const double x = d(rng), y = d(rng);
        double u, v;
        f(x, y, u, v);
        p.x.push_back(x);
        p.y.push_back(y);
        // Noise goes on the targets alone. The sources stay exact, which matches a least-squares
        // problem whose errors lie in u and v.
        p.u.push_back(u + e(rng));
        p.v.push_back(v + e(rng));
    }
    return p;
}

// Fits in double precision through the common base class. The count must be the number of
// parameters of the model, since it sizes the output vector.
std::vector<double> FitDouble(const ParametrizedModel& m, const Points& p, int count) {
    VectorNT<double> q(count);
    m.Fit(Vec<double>(p.x), Vec<double>(p.y), Vec<double>(p.u), Vec<double>(p.v), q);
    return Values(q);
}

// The tolerance is mixed: near zero it acts as an absolute bound, for large values as a relative
// one. With tol 1e-9 an expected 99 allows 1e-7, an expected 0 allows 1e-9. A tol of 0 demands
// equality.
void ExpectClose(const std::vector<double>& a, const std::vector<double>& b, double tol) {
    // The size check must come first, because the loop indexes b by the length of a. A failure
    // here leaves this helper but not the calling test.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k) EXPECT_NEAR(a[k], b[k], tol * (1 + std::fabs(b[k]))) << k;
}

// ---- Linear conformal ---------------------------------------------------------------

TEST(LKLConformal, MapsAndFitsTheHandWorkedCases) {
    LKLConformal m;
    Array2dT<float> x = Img<float>(2, 1, {1, -2}), y = Img<float>(2, 1, {3, 0.5});
    Array2dT<float> u(Size2d<int>(2, 1), C1), v(Size2d<int>(2, 1), C1);
    // The parameters are angle in degrees, scale, u shift and v shift. Angle 0, scale 1 and no
    // shift is the identity, and it must return the float inputs bit for bit.
    m.TransformPoints(x, y, u, v, Vec<double>({0, 1, 0, 0}));
    EXPECT_EQ(Values(u), Values(x));
    EXPECT_EQ(Values(v), Values(y));
    // The map is u = s(x cos t + y sin t) + tu and v = s(-x sin t + y cos t) + tv. At 90 degrees
    // (1, 3) goes to (3, -1); the cosine is not exactly 0 in floating point, hence the tolerance.
    m.TransformPoints(x, y, u, v, Vec<double>({90, 1, 0, 0}));
    EXPECT_NEAR(u.GetData()[0], 3, 1e-6);
    EXPECT_NEAR(v.GetData()[0], -1, 1e-6);
    // Scale 2 with shift (3, -1) takes (1, 3) to (5, 5) and (-2, 0.5) to (-1, 0). These values are
    // exact in float, so equality is safe to ask for.
    m.TransformPoints(x, y, u, v, Vec<double>({0, 2, 3, -1}));
    EXPECT_EQ(Values(u), (std::vector<double>{5, -1}));
    EXPECT_EQ(Values(v), (std::vector<double>{5, 0}));

    // A pure shift by (5, -2): for instance (1, 2) goes to (6, 0). The fit must find angle 0 and
    // scale 1 from it.
    Points s{{0, 1, 3}, {0, 2, -1}, {5, 6, 8}, {-2, 0, -3}};
    ExpectClose(FitDouble(m, s, 4), {0, 1, 5, -2}, 1e-12);
    Points r{{0, 1, 3}, {0, 2, -1}, {0, -2, 1}, {0, 1, 3}};  // u = -y, v = x
    std::vector<double> q = FitDouble(m, r, 4);
    // Putting u = -y and v = x into the map needs sin t = -1, so the sign convention makes this
    // turn -90 and not +90.
    EXPECT_NEAR(q[0], -90, 1e-10);
    EXPECT_NEAR(q[1], 1, 1e-12);
}

TEST(LKLConformal, RankTextOnlyWithCheckRank) {
    LKLConformal m;
    m.CheckRank = true;
    // The sevens are markers: if the fit fails before it writes, they are still there afterwards.
    VectorNT<double> p = Vec<double>({7, 7, 7, 7});
    // One pair gives two equations for four unknowns, so the rank test must refuse it.
    EXPECT_EQ(ErrorOf([&] { m.Fit(Vec<double>({1}), Vec<double>({2}), Vec<double>({3}), Vec<double>({4}), p); }),
              Msg("At least 4 linearly-independent point are needed."));
    EXPECT_EQ(Values(p), (std::vector<double>{7, 7, 7, 7}));
    // Two distinct points fit exactly.
    m.Fit(Vec<double>({0, 1}), Vec<double>({0, 0}), Vec<double>({5, 5}), Vec<double>({3, 2}), p);
    // (0, 0) goes to (5, 3), which is the shift. (1, 0) goes to (5, 2), a step of (0, -1), so -sin
    // t = -1 and the angle is 90.
    EXPECT_NEAR(p.GetData()[0], 90, 1e-10);
    EXPECT_NEAR(p.GetData()[2], 5, 1e-12);
    m.CheckRank = false;
    const std::string text =
        ErrorOf([&] { m.Fit(Vec<double>({1}), Vec<double>({2}), Vec<double>({3}), Vec<double>({4}), p); });
    // Without CheckRank the outcome of a deficient fit is left open. The test asks just that the
    // rank text does not appear, so another error or no error both pass.
    EXPECT_EQ(text.find("linearly-independent"), std::string::npos) << text;
}

TEST(LKLConformal, NoisyFitsMatchTheReferenceAndWeightsBehave) {
    // Writing a = s cos t and b = s sin t makes the map linear in a, b and the shifts, so an
    // ordinary least-squares solver can supply the reference.
    const double a = 1.3 * std::cos(25 * kDeg), b = 1.3 * std::sin(25 * kDeg);
    Points p = MakePoints(50, -20, 20, [&](double x, double y, double& u, double& v) {
        u = a * x + b * y + 4;
        v = -b * x + a * y - 7;
    }, 0.3, 11);
    std::vector<std::vector<long double>> rows;
    std::vector<long double> rhs;
    for (int i = 0; i < 50; ++i) {
        // The unknowns are (a, b, tu, tv). A u equation is a*x + b*y + tu.
        rows.push_back({(long double)p.x[i], (long double)p.y[i], 1.0L, 0.0L});
        rhs.push_back(p.u[i]);
    }
    for (int i = 0; i < 50; ++i) {
        // A v equation is a*y - b*x + tv. It shares a and b with the u rows, so both sets have to
        // be solved together in one system.
        rows.push_back({(long double)p.y[i], -(long double)p.x[i], 0.0L, 1.0L});
        rhs.push_back(p.v[i]);
    }
    std::vector<double> ref = ReferenceLeastSquares(rows, rhs);
    LKLConformal m;
    std::vector<double> q = FitDouble(m, p, 4);
    // The linear solution is turned back into model parameters: the angle is atan2(b, a) in
    // degrees and the scale is the length of (a, b).
    ExpectClose(q, {std::atan2(ref[1], ref[0]) / kDeg, std::hypot(ref[0], ref[1]), ref[2], ref[3]}, 1e-9);

    // Equal weights of any size give the float fit; a zero weight removes its point.
    VectorNT<double> f(4), w1(4), w2(4), cut(4), drop(4);
    std::vector<double> weights(50, 3.0);
    // The baseline is refitted from float data because the weighted fit gets floats as well.
    // Against the double fit, the rounding of the inputs alone could exceed the 1e-9 tolerance.
    m.Fit(Vec<float>(p.x), Vec<float>(p.y), Vec<float>(p.u), Vec<float>(p.v), f);
    m.FitWeighted(Vec<float>(p.x), Vec<float>(p.y), Vec<float>(p.u), Vec<float>(p.v), Vec<double>(weights), w1);
    ExpectClose(Values(w1), Values(f), 1e-9);
    weights[0] = 0;
    m.FitWeighted(Vec<float>(p.x), Vec<float>(p.y), Vec<float>(p.u), Vec<float>(p.v), Vec<double>(weights), cut);
    // Points 1 to 49, without the pair whose weight was set to zero. The unweighted fit of these
    // is what the weighted fit of 50 must equal.
    Points rest{std::vector<double>(p.x.begin() + 1, p.x.end()), std::vector<double>(p.y.begin() + 1, p.y.end()),
                std::vector<double>(p.u.begin() + 1, p.u.end()), std::vector<double>(p.v.begin() + 1, p.v.end())};
    m.Fit(Vec<float>(rest.x), Vec<float>(rest.y), Vec<float>(rest.u), Vec<float>(rest.v), drop);
    ExpectClose(Values(cut), Values(drop), 1e-9);
}

TEST(LKLConformal, AlignmentOperations) {
    LKLConformal m;
    VectorNT<double> p = Vec<double>({0.3, 0.2, 4, -1});
    // UpdateParameters works on the relative form, in which zeros stand for the identity, so a
    // zero increment must give the old parameters back.
    m.UpdateParameters(Vec<double>({0, 0, 0, 0}), p);
    ExpectClose(Values(p), {0.3, 0.2, 4, -1}, 1e-12);
    VectorNT<double> wrapped = Vec<double>({4.0, 0.2, 4, -1});
    m.UpdateParameters(Vec<double>({0, 0, 0, 0}), wrapped);
    // Here the angle is in radians and is wrapped: 4.0 lies above pi and comes back as 4 - 2 pi,
    // about -2.283. A caller must not mix this with the degrees used by Fit and TransformPoints.
    EXPECT_NEAR(wrapped.GetData()[0], 4.0 - 2 * 3.14159265358979323846, 1e-12);

    VectorNT<double> q = Vec<double>({10, 2, 3, 4});
    // The relative form stores the scale minus one, so 2 becomes 1; MakeAbsolute adds the one
    // back.
    m.MakeRelative(q);
    EXPECT_EQ(q.GetData()[1], 1.0);
    m.MakeAbsolute(q);
    EXPECT_EQ(Values(q), (std::vector<double>{10, 2, 3, 4}));
    // Two subtractions around one addition would leave a net change if these calls altered the
    // parameters. The unchanged result shows that, reached through LKModel, they leave this model
    // alone.
    LKModel& base = m;
    base.SubtractIdentity(q);
    base.AddIdentity(q);
    base.SubtractIdentity(q);
    EXPECT_EQ(Values(q), (std::vector<double>{10, 2, 3, 4}));

    VectorNT<double> r = Vec<double>({1, 2, 3, 4});
    // Resizing the coordinates by 0.5 halves the two shifts. Angle and scale do not depend on the
    // unit of length and stay.
    m.RescaleParameters(r, 0.5);
    EXPECT_EQ(Values(r), (std::vector<double>{1, 2, 1.5, 2}));

    // J(c, k) is the derivative of output c (0 for u, 1 for v) by parameter k, one value per pixel
    // in row order. On this 3 by 2 grid x runs over 0, 1, 2 and y over 0, 1, without centring.
    JacobianImages J(4);
    m.GetJacobian(J, Size2d<int>(3, 2));
    // At the identity, du/dt = y and dv/dt = -x, with the angle in radians.
    EXPECT_EQ(Values(J(0, 0)), (std::vector<double>{0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(Values(J(1, 0)), (std::vector<double>{0, -1, -2, 0, -1, -2}));
    // The scale column is the point itself: x for u and y for v.
    EXPECT_EQ(Values(J(0, 1)), (std::vector<double>{0, 1, 2, 0, 1, 2}));
    EXPECT_EQ(Values(J(1, 1)), (std::vector<double>{0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(Values(J(0, 2)), std::vector<double>(6, 1.0));
    EXPECT_EQ(Values(J(1, 3)), std::vector<double>(6, 1.0));
    EXPECT_EQ(Values(J(1, 2)), std::vector<double>(6, 0.0));
    EXPECT_EQ(Values(J(0, 3)), std::vector<double>(6, 0.0));

    // Both lists hold zero sets, yet the batch form still throws, so the refusal does not depend
    // on the data.
    CVector2<const double*> inc(0);
    CVector2<double*> par(0);
    EXPECT_EQ(ErrorOf([&] { m.UpdateParameters(inc, par); }), Msg("TBD"));
}

// ---- Similarity ---------------------------------------------------------------------

TEST(LKSimilarity, ChoosesTheMirroringThatFits) {
    LKSimilarity m;
    const double s = 1.5, t = 30 * kDeg;
    // The fifth parameter r is +1 or -1 and multiplies x before the rotation, so r = -1 mirrors
    // the source. Both signs are generated to make the fit choose each of them once.
    for (double r : {1.0, -1.0}) {
        Points p = MakePoints(6, -5, 5, [&](double x, double y, double& u, double& v) {
            u = s * std::cos(t) * (r * x) + s * std::sin(t) * y + 2;
            v = -s * std::sin(t) * (r * x) + s * std::cos(t) * y - 1;
        }, 0.0, 5);
        // The vector is one longer than the five parameters. The 42 at the end must survive, which
        // shows that the fit accepts a longer vector and writes just its own entries.
        VectorNT<double> q = Vec<double>({0, 0, 0, 0, 0, 42});
        m.Fit(Vec<double>(p.x), Vec<double>(p.y), Vec<double>(p.u), Vec<double>(p.v), q);
        ExpectClose(Values(q), {30, 1.5, 2, -1, r, 42}, 1e-9);
        // The images hold floats, so the mapped points are compared to 1e-4, much looser than the
        // parameters fitted in double.
        Array2dT<float> x = Img<float>(6, 1, p.x), y = Img<float>(6, 1, p.y);
        Array2dT<float> u(Size2d<int>(6, 1), C1), v(Size2d<int>(6, 1), C1);
        m.TransformPoints(x, y, u, v, q);
        for (int i = 0; i < 6; ++i) {
            EXPECT_NEAR(u.GetData()[i], p.u[i], 1e-4);
            EXPECT_NEAR(v.GetData()[i], p.v[i], 1e-4);
        }
    }
    // Every source point on x = 0: both candidates fit alike and r stays +1.
    VectorNT<double> q(5);
    // The pairs are (0, y) to (1, 2y), that is scale 2 and shift (1, 0). Since r multiplies an x
    // of 0, the sign has no effect on the residual.
    m.Fit(Vec<double>({0, 0, 0}), Vec<double>({0, 1, 2}), Vec<double>({1, 1, 1}), Vec<double>({0, 2, 4}), q);
    EXPECT_EQ(q.GetData()[4], 1.0);
}

TEST(LKSimilarity, CheckRankReachesTheInnerFits) {
    LKSimilarity m;
    m.CheckRank = true;
    VectorNT<double> q(5);
    // There are two pairs but they are the same one, so the rank is that of a single point. The
    // text is the one LKLConformal gives, as the error comes from the fits inside.
    EXPECT_EQ(ErrorOf([&] { m.Fit(Vec<double>({1, 1}), Vec<double>({2, 2}), Vec<double>({0, 0}),
                                  Vec<double>({0, 0}), q); }),
              Msg("At least 4 linearly-independent point are needed."));
    m.CheckRank = false;
    const std::string text = ErrorOf([&] {
        m.Fit(Vec<double>({1, 1}), Vec<double>({2, 2}), Vec<double>({0, 0}), Vec<double>({0, 0}), q);
    });
    EXPECT_EQ(text.find("linearly-independent"), std::string::npos) << text;

    // Weighted: a common factor changes nothing.
    Points p = MakePoints(10, -5, 5, [](double x, double y, double& u, double& v) {
        u = -0.9 * x + 0.2 * y + 1;
        v = 0.2 * x + 0.9 * y;
    }, 0.1, 3);
    VectorNT<double> a(5), b(5);
    std::vector<double> w(10, 1.0), w2(10, 4.0);
    m.FitWeighted(Vec<float>(p.x), Vec<float>(p.y), Vec<float>(p.u), Vec<float>(p.v), Vec<double>(w), a);
    m.FitWeighted(Vec<float>(p.x), Vec<float>(p.y), Vec<float>(p.u), Vec<float>(p.v), Vec<double>(w2), b);
    ExpectClose(Values(a), Values(b), 1e-9);
    EXPECT_EQ(a.GetData()[4], -1.0);
}

// ---- Affine -------------------------------------------------------------------------

TEST(LKAffine, ExactAndNoisyFits) {
    LKAffine m;
    // The parameters are u = p0 x + p1 y + p2 and v = p3 x + p4 y + p5. The origin gives the shift
    // (5, -1), (1, 0) adds (2, -0.5) and (0, 1) adds (0.5, 3), so three points settle all six.
    Points three{{0, 1, 0}, {0, 0, 1}, {5, 7, 5.5}, {-1, -1.5, 2}};
    ExpectClose(FitDouble(m, three, 6), {2, 0.5, 5, -0.5, 3, -1}, 1e-12);
    m.CheckRank = true;
    VectorNT<double> p(6);
    // Three pairs would be enough in number, but the sources lie on the line y = x, so the x and y
    // columns are equal and the rank falls short.
    EXPECT_EQ(ErrorOf([&] {
                  m.Fit(Vec<double>({0, 1, 2}), Vec<double>({0, 1, 2}), Vec<double>({1, 2, 3}),
                        Vec<double>({0, 0, 0}), p);
              }),
              Msg("At least 6 linearly-independent point are needed."));
    // Here the number itself is too small: two pairs give four equations for six unknowns.
    EXPECT_EQ(ErrorOf([&] { m.Fit(Vec<double>({0, 1}), Vec<double>({0, 0}), Vec<double>({1, 2}),
                                  Vec<double>({0, 0}), p); }),
              Msg("At least 6 linearly-independent point are needed."));

    Points n = MakePoints(50, -30, 30, [](double x, double y, double& u, double& v) {
        u = 1.1 * x - 0.3 * y + 7;
        v = 0.2 * x + 0.8 * y - 3;
    }, 0.5, 17);
    std::vector<std::vector<long double>> rows;
    std::vector<long double> rhs;
    for (int i = 0; i < 50; ++i) {
        // The u and v equations share no unknowns. The zeros keep them apart, so one system of six
        // unknowns solves both halves in parameter order.
        rows.push_back({(long double)n.x[i], (long double)n.y[i], 1.0L, 0, 0, 0});
        rhs.push_back(n.u[i]);
        rows.push_back({0, 0, 0, (long double)n.x[i], (long double)n.y[i], 1.0L});
        rhs.push_back(n.v[i]);
    }
    ExpectClose(FitDouble(m, n, 6), ReferenceLeastSquares(rows, rhs), 1e-9);

    VectorNT<double> f(6), w(6), w2(6);
    m.Fit(Vec<float>(n.x), Vec<float>(n.y), Vec<float>(n.u), Vec<float>(n.v), f);
    m.FitWeighted(Vec<float>(n.x), Vec<float>(n.y), Vec<float>(n.u), Vec<float>(n.v),
                  Vec<double>(std::vector<double>(50, 1.0)), w);
    m.FitWeighted(Vec<float>(n.x), Vec<float>(n.y), Vec<float>(n.u), Vec<float>(n.v),
                  Vec<double>(std::vector<double>(50, 2.0)), w2);
    // Weights of one must agree with the plain fit almost to rounding, while the common factor of
    // 2 below is held to 1e-9.
    ExpectClose(Values(w), Values(f), 1e-12);
    ExpectClose(Values(w2), Values(f), 1e-9);

    Array2dT<float> x = Img<float>(2, 1, {1, -2}), y = Img<float>(2, 1, {3, 4});
    Array2dT<float> u(Size2d<int>(2, 1), C1), v(Size2d<int>(2, 1), C1);
    // (1, 3) goes to (2 + 5, 9 - 1) = (7, 8), and (-2, 4) to (-4 + 5, 12 - 1) = (1, 11).
    m.TransformPoints(x, y, u, v, Vec<double>({2, 0, 5, 0, 3, -1}));
    EXPECT_EQ(Values(u), (std::vector<double>{7, 1}));
    EXPECT_EQ(Values(v), (std::vector<double>{8, 11}));
}

TEST(LKAffine, IdentityFormsUpdatesAndDerivatives) {
    LKAffine m;
    VectorNT<double> p = Vec<double>({1.2, 0.1, 3, -0.2, 0.9, 4});
    // The relative form takes one off the two diagonal entries, p0 and p4. The others, shifts
    // included, are the same in both forms.
    m.MakeRelative(p);
    ExpectClose(Values(p), {0.2, 0.1, 3, -0.2, -0.1, 4}, 1e-15);
    m.MakeAbsolute(p);
    ExpectClose(Values(p), {1.2, 0.1, 3, -0.2, 0.9, 4}, 1e-15);
    // Through the LKModel base the affine parameters are not touched; converting the form is left
    // to MakeRelative and MakeAbsolute.
    static_cast<LKModel&>(m).SubtractIdentity(p);
    ExpectClose(Values(p), {1.2, 0.1, 3, -0.2, 0.9, 4}, 0);

    VectorNT<double> r = Vec<double>({0.2, 0.1, 3, -0.2, -0.1, 4});
    m.UpdateParameters(Vec<double>({0, 0, 0, 0, 0, 0}), r);
    ExpectClose(Values(r), {0.2, 0.1, 3, -0.2, -0.1, 4}, 1e-14);
    // From the identity, the update gives the inverse of the increment's map.
    VectorNT<double> z(6);
    // All zeros is the identity in relative form.
    z.Set(0.0);
    const double d[6] = {0.5, 0.25, 0.1, 1.0, 2.0, -3.0};  // [[1.5, 0.1, 2], [0.25, 2, -3]]
    m.UpdateParameters(Vec<double>(std::vector<double>(d, d + 6)), z);
    // Closed-form inverse of the 2 by 2 part: det = 3 - 0.025 = 2.975, the diagonal entries swap
    // places and the other two change sign.
    const double det = 1.5 * 2 - 0.1 * 0.25;
    const double ia = 2 / det, ib = -0.1 / det, id = -0.25 / det, ie = 1.5 / det;
    // The shift of the inverse map is minus the inverted matrix times the shift (2, -3). The
    // result is stored by rows with one taken off the diagonal, although the increment was given
    // by columns.
    ExpectClose(Values(z), {ia - 1, ib, -(ia * 2 + ib * -3), id, ie - 1, -(id * 2 + ie * -3)}, 1e-12);

    // The derivative columns follow the order of the increment, not that of the stored parameters:
    // first the two factors of x, then the two of y, then the shifts, alternating between u and v.
    JacobianImages J(6);
    m.GetJacobian(J, Size2d<int>(3, 2));
    EXPECT_EQ(Values(J(0, 0)), (std::vector<double>{0, 1, 2, 0, 1, 2}));
    EXPECT_EQ(Values(J(0, 2)), (std::vector<double>{0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(Values(J(1, 1)), (std::vector<double>{0, 1, 2, 0, 1, 2}));
    EXPECT_EQ(Values(J(1, 3)), (std::vector<double>{0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(Values(J(0, 4)), std::vector<double>(6, 1.0));
    EXPECT_EQ(Values(J(1, 5)), std::vector<double>(6, 1.0));
    // The even columns belong to the u equation, so v does not react to them.
    for (int k : {0, 2, 4}) EXPECT_EQ(Values(J(1, k)), std::vector<double>(6, 0.0));
}

TEST(LKAffine, RowFitsAndMasks) {
    LKAffine m;
    // Each image row is a separate problem with w point pairs; R takes its six parameters in the
    // row of the same index.
    const int w = 5, h = 3;
    Array2dT<float> X(Size2d<int>(w, h), C1), Y(Size2d<int>(w, h), C1), U(Size2d<int>(w, h), C1),
        V(Size2d<int>(w, h), C1), Q(Size2d<int>(w, h), C1), R(Size2d<int>(6, h), C1);
    // Five points that do not lie on one line, so rows 0 and 2 can be solved.
    const float xs[5] = {0, 1, 0, 2, 1}, ys[5] = {0, 0, 1, 1, 2};
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j) {
            const float x = i == 1 ? 1.0f : xs[j], y = i == 1 ? 1.0f : ys[j];  // row 1: all points equal
            X.GetRowData(i)[j] = x;
            Y.GetRowData(i)[j] = y;
            // The row index enters the map, so a result written to the wrong row would show. Row 2
            // has u = 3x + 0.5y + 2 and v = -x + 2y - 2.
            U.GetRowData(i)[j] = (i + 1) * x + 0.5f * y + 2;
            V.GetRowData(i)[j] = -x + 2 * y - i;
            Q.GetRowData(i)[j] = 1;
        }
    VectorNT<unsigned char> M(h);
    // A nonzero entry selects the row. FitRows also reports through the same vector, so it has to
    // be set again before the next call.
    M.Set(255);
    m.FitRows(X, Y, U, V, R, M);
    EXPECT_EQ(M.GetData()[0], 255);
    // A row that cannot be solved is cleared in the mask and its parameters are zeroed; no
    // exception is thrown and the other rows are still fitted.
    EXPECT_EQ(M.GetData()[1], 0);
    EXPECT_EQ(M.GetData()[2], 255);
    for (int i : {0, 2}) {
        const double expected[6] = {i + 1.0, 0.5, 2, -1, 2, -1.0 * i};
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(R.GetRowData(i)[k], expected[k], 1e-4) << i << " " << k;
    }
    for (int k = 0; k < 6; ++k) EXPECT_EQ(R.GetRowData(1)[k], 0.0f);

    // A row de-selected on entry stays unsolved.
    M.Set(255);
    // R still holds the good solution of row 2 from the call above, so the zeros checked below
    // show that a skipped row is overwritten and not left stale.
    M.GetData()[2] = 0;
    m.FitRows(X, Y, U, V, R, M);
    EXPECT_EQ(M.GetData()[2], 0);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(R.GetRowData(2)[k], 0.0f);

    // Weights of one: the same maps on the solvable rows (row 1 left out: singular).
    Array2dT<float> R2(Size2d<int>(6, 2), C1);
    // The solvable rows 0 and 2 are packed into two-row images, so output row 1 answers to row 2
    // of the originals.
    Array2dT<float> parts[5];
    const Array2dT<float>* src[5] = {&X, &Y, &U, &V, &Q};
    for (int k = 0; k < 5; ++k) {
        parts[k].Init(Size2d<int>(w, 2), C1);
        for (int j = 0; j < w; ++j) {
            parts[k].GetRowData(0)[j] = src[k]->GetRowData(0)[j];
            parts[k].GetRowData(1)[j] = src[k]->GetRowData(2)[j];
        }
    }
    // The image of ones is passed twice, as the weights and as the last argument.
    m.FitRowsWeighted(parts[0], parts[1], parts[2], parts[3], parts[4], R2, parts[4]);
    // These are the maps of i = 0 and i = 2 from the formulas that filled U and V.
    const double row0[6] = {1, 0.5, 2, -1, 2, 0}, row2[6] = {3, 0.5, 2, -1, 2, -2};
    for (int k = 0; k < 6; ++k) {
        EXPECT_NEAR(R2.GetRowData(0)[k], row0[k], 1e-3) << k;
        EXPECT_NEAR(R2.GetRowData(1)[k], row2[k], 1e-3) << k;
    }
}

// ---- Projective ---------------------------------------------------------------------

void HomographyMap(const double* p, double x, double y, double& u, double& v) {
    const double w = p[6] * x + p[7] * y + 1;
    u = (p[0] * x + p[1] * y + p[2]) / w;
    v = (p[3] * x + p[4] * y + p[5]) / w;
}

TEST(LKHomography, ExactNoisyAndRank) {
    // On the square from 0 to 10, w = 1 + 0.02x - 0.01y stays between 0.9 and 1.2, so the
    // generated targets are well behaved.
    const double h[8] = {1.1, 0.2, 3, -0.1, 0.9, -2, 0.02, -0.01};
    // Four pairs give eight equations for eight unknowns, so the fit has to reproduce the
    // coefficients themselves.
    Points four = MakePoints(4, 0, 10, [&](double x, double y, double& u, double& v) { HomographyMap(h, x, y, u, v); },
                             0.0, 23);
    for (int kind = 0; kind < 2; ++kind) {
        LKHomography lk;
        PHomography ph;
        // The cast gives both branches a common base type, so the reference binds to the object
        // itself. The two classes then run through identical checks.
        ParametrizedModel& m = kind == 0 ? static_cast<ParametrizedModel&>(lk) : ph;
        EXPECT_EQ(m.GetNumberOfParameters(), 8);
        ExpectClose(FitDouble(m, four, 8), std::vector<double>(h, h + 8), 1e-8);

        Points n = MakePoints(50, 0, 10, [&](double x, double y, double& u, double& v) { HomographyMap(h, x, y, u, v); },
                              0.05, 29);
        std::vector<std::vector<long double>> rows;
        std::vector<long double> rhs;
        for (int i = 0; i < 50; ++i) {
            const long double x = n.x[i], y = n.y[i], u = n.u[i], v = n.v[i];
            // Multiplying u = (p0 x + p1 y + p2) / w by w makes it linear: u = p0 x + p1 y + p2 -
            // p6 x u - p7 y u. The error minimised is that of this multiplied equation, not the
            // distance between points.
            rows.push_back({x, y, 1, 0, 0, 0, -x * u, -y * u});
            rhs.push_back(u);
            rows.push_back({0, 0, 0, x, y, 1, -x * v, -y * v});
            rhs.push_back(v);
        }
        ExpectClose(FitDouble(m, n, 8), ReferenceLeastSquares(rows, rhs), 1e-7);

        VectorNT<double> f(8), w1(8), w2(8);
        m.Fit(Vec<float>(n.x), Vec<float>(n.y), Vec<float>(n.u), Vec<float>(n.v), f);
        m.FitWeighted(Vec<float>(n.x), Vec<float>(n.y), Vec<float>(n.u), Vec<float>(n.v),
                      Vec<double>(std::vector<double>(50, 1.0)), w1);
        m.FitWeighted(Vec<float>(n.x), Vec<float>(n.y), Vec<float>(n.u), Vec<float>(n.v),
                      Vec<double>(std::vector<double>(50, 2.0)), w2);
        ExpectClose(Values(w1), Values(f), 1e-12);
        ExpectClose(Values(w2), Values(f), 1e-8);

        m.CheckRank = true;
        VectorNT<double> p(8);
        // Three pairs give six equations for eight unknowns.
        EXPECT_EQ(ErrorOf([&] { m.Fit(Vec<double>({0, 1, 0}), Vec<double>({0, 0, 1}), Vec<double>({0, 1, 0}),
                                      Vec<double>({0, 0, 1}), p); }),
                  Msg("At least 8 linearly-independent point are needed."));
        // Four pairs are enough in number, but (0, 0), (1, 1) and (2, 2) lie on one line, which
        // makes the equations dependent.
        EXPECT_EQ(ErrorOf([&] { m.Fit(Vec<double>({0, 1, 2, 0}), Vec<double>({0, 1, 2, 1}),
                                      Vec<double>({0, 1, 2, 0}), Vec<double>({0, 1, 2, 1}), p); }),
                  Msg("At least 8 linearly-independent point are needed."));
        // The same model object serves the last fit, so the flag has to be cleared for the
        // unchecked path.
        m.CheckRank = false;
        const std::string text = ErrorOf([&] {
            m.Fit(Vec<double>({0, 1, 0}), Vec<double>({0, 0, 1}), Vec<double>({0, 1, 0}), Vec<double>({0, 0, 1}), p);
        });
        EXPECT_EQ(text.find("linearly-independent"), std::string::npos) << text;
    }
}

TEST(LKHomography, TransformFailsOnTheVanishingLine) {
    LKHomography m;
    Array2dT<float> x = Img<float>(2, 1, {1, 2}), y = Img<float>(2, 1, {0, 0});
    Array2dT<float> u(Size2d<int>(2, 1), C1), v(Size2d<int>(2, 1), C1);
    // The identity is run first to show that the images and sizes are fine, so the failure that
    // follows comes from the parameters.
    m.TransformPoints(x, y, u, v, Vec<double>({1, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(Values(u), (std::vector<double>{1, 2}));
    // With p6 = -1 the denominator is 1 - x, which is 0 at the first point. The wording of the
    // error is left open: ErrorOf must just not report that nothing was thrown.
    EXPECT_NE(ErrorOf([&] { m.TransformPoints(x, y, u, v, Vec<double>({1, 0, 0, 0, 1, 0, -1, 0})); }),
              "no exception");
}

TEST(LKHomography, IdentityFormsAndComposition) {
    LKHomography m;
    VectorNT<double> p = Vec<double>({1, 0, 0, 0, 1, 0, 0, 0});
    // Unlike the conformal and affine calls made through LKModel, this one does change the values:
    // the ones at positions 0 and 4 are removed.
    m.SubtractIdentity(p);
    EXPECT_EQ(Values(p), std::vector<double>(8, 0.0));
    m.AddIdentity(p);
    EXPECT_EQ(Values(p), (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0}));

    const double rel[8] = {0.1, 0.05, 2, -0.02, -0.1, 1, 0.001, 0.002};
    VectorNT<double> q = Vec<double>(std::vector<double>(rel, rel + 8));
    // A zero increment composes with the identity and must return the relative parameters
    // unchanged.
    m.UpdateParameters(Vec<double>(std::vector<double>(8, 0.0)), q);
    ExpectClose(Values(q), std::vector<double>(rel, rel + 8), 1e-12);

    // W(new) = W(old) o W(increment)^-1 on points, the increment in column order.
    const double d[8] = {0.02, 0.01, 0.001, -0.03, 0.05, -0.002, 0.5, -0.4};
    VectorNT<double> r = Vec<double>(std::vector<double>(rel, rel + 8));
    m.UpdateParameters(Vec<double>(std::vector<double>(d, d + 8)), r);
    // The old warp in absolute form: the stored parameters are in row order and need one added at
    // positions 0 and 4.
    const double P[8] = {1 + rel[0], rel[1], rel[2], rel[3], 1 + rel[4], rel[5], rel[6], rel[7]};
    // Reorders the column-wise increment into rows: d[0], d[3], d[6] form the first row, d[1],
    // d[4], d[7] the second, and d[2], d[5] the denominator.
    const double D[8] = {1 + d[0], d[3], d[6], d[1], 1 + d[4], d[7], d[2], d[5]};
    const double N[8] = {1 + r.GetData()[0], r.GetData()[1], r.GetData()[2], r.GetData()[3],
                         1 + r.GetData()[4], r.GetData()[5], r.GetData()[6], r.GetData()[7]};
    // Six points, among them four corners of a rectangle. A projective map is fixed by four such
    // points, so agreement here ties down the whole map and not single coefficients.
    for (double x : {0.0, 3.0, -2.0})
        for (double y : {1.0, -4.0}) {
            double a, b, u, v, nu, nv;
            HomographyMap(D, x, y, a, b);  // z = D(x); then N(z) must equal P(x)
            HomographyMap(N, a, b, nu, nv);
            HomographyMap(P, x, y, u, v);
            EXPECT_NEAR(nu, u, 1e-9);
            EXPECT_NEAR(nv, v, 1e-9);
        }

    JacobianImages J(8);
    m.GetJacobian(J, Size2d<int>(2, 2));
    EXPECT_EQ(J(0, 2).GetRowData(0)[1], -2.0f);
    EXPECT_EQ(J(1, 2).GetRowData(0)[1], -1.0f);
    EXPECT_EQ(J(0, 5).GetRowData(1)[0], -1.0f);
    EXPECT_EQ(J(1, 5).GetRowData(1)[0], -2.0f);
    EXPECT_EQ(J(0, 0).GetRowData(1)[1], 1.0f);
    EXPECT_EQ(J(1, 0).GetRowData(1)[1], 0.0f);
    // Columns 6 and 7 are the shifts, in line with the column order of the increment: 1 for their
    // own coordinate and 0 for the other.
    EXPECT_EQ(Values(J(0, 6)), std::vector<double>(4, 1.0));
    EXPECT_EQ(Values(J(1, 7)), std::vector<double>(4, 1.0));
    EXPECT_EQ(Values(J(1, 6)), std::vector<double>(4, 0.0));
}

// ---- Polynomials --------------------------------------------------------------------

TEST(LKPolynomial, EachDegreeReproducesItsPolynomial) {
    LKQuadratic q2;
    LKCubic q3;
    LKQuartic q4;
    LKPolynomial* models[3] = {&q2, &q3, &q4};
    for (LKPolynomial* m : models) {
        // A model has T terms per coordinate (6, 10 or 15) and 2T parameters: the u coefficients
        // first, then those of v.
        const int T = m->GetTermCount();
        std::vector<double> c(2 * T);
        for (int k = 0; k < 2 * T; ++k) c[k] = 0.3 * std::sin(1.7 * k + 0.4);
        auto eval = [&](double x, double y, double& u, double& v) {
            // The order of the monomials is the order of the parameters. Lower degrees come first,
            // so the first 6 entries serve the quadratic, the first 10 the cubic and all 15 the
            // quartic.
            const double mono[15] = {1,         x,         y,         x * y,         x * x,
                                     y * y,     x * x * y, x * y * y, x * x * x,     y * y * y,
                                     x * x * x * y, x * x * y * y, x * y * y * y, x * x * x * x, y * y * y * y};
            u = v = 0;
            for (int k = 0; k < T; ++k) {
                u += c[k] * mono[k];
                v += c[T + k] * mono[k];
            }
        };
        // T pairs are the minimum, and five more make the system overdetermined. Coordinates
        // within -1 and 1 keep the powers of similar size, which helps the accuracy of the fit.
        Points p = MakePoints(T + 5, -1, 1, eval, 0.0, 31 + T);
        ExpectClose(FitDouble(*m, p, 2 * T), c, 1e-8);
        Array2dT<float> x = Img<float>(T + 5, 1, p.x), y = Img<float>(T + 5, 1, p.y);
        Array2dT<float> u(Size2d<int>(T + 5, 1), C1), v(Size2d<int>(T + 5, 1), C1);
        m->TransformPoints(x, y, u, v, Vec<double>(c));
        for (int i = 0; i < T + 5; ++i) {
            double eu, ev;
            // TransformPoints sees the coordinates rounded to float, so the expected value is
            // computed from the same rounded ones. Using the doubles would mix input rounding into
            // the comparison.
            eval(static_cast<float>(p.x[i]), static_cast<float>(p.y[i]), eu, ev);
            EXPECT_FLOAT_EQ(u.GetData()[i], static_cast<float>(eu));
            EXPECT_FLOAT_EQ(v.GetData()[i], static_cast<float>(ev));
        }

        // Noisy fit against the reference.
        Points n = MakePoints(50, -1, 1, eval, 0.01, 41 + T);
        std::vector<std::vector<long double>> rows;
        std::vector<long double> ru, rv;
        for (int i = 0; i < 50; ++i) {
            const long double X = n.x[i], Y = n.y[i];
            // The powers are formed again in long double, so the reference does not inherit the
            // double rounding of eval.
            const long double mono[15] = {1, X, Y, X * Y, X * X, Y * Y, X * X * Y, X * Y * Y, X * X * X, Y * Y * Y,
                                          X * X * X * Y, X * X * Y * Y, X * Y * Y * Y, X * X * X * X, Y * Y * Y * Y};
            rows.emplace_back(mono, mono + T);
            ru.push_back(n.u[i]);
            rv.push_back(n.v[i]);
        }
        // u and v have the same matrix and differ just in the right-hand side. The two solutions
        // are joined in the order u, v to match the parameter vector.
        std::vector<double> ref = ReferenceLeastSquares(rows, ru), refv = ReferenceLeastSquares(rows, rv);
        ref.insert(ref.end(), refv.begin(), refv.end());
        ExpectClose(FitDouble(*m, n, 2 * T), ref, 1e-7);

        // Weights: a common factor changes nothing.
        VectorNT<double> f(2 * T), w(2 * T);
        m->Fit(Vec<float>(n.x), Vec<float>(n.y), Vec<float>(n.u), Vec<float>(n.v), f);
        m->FitWeighted(Vec<float>(n.x), Vec<float>(n.y), Vec<float>(n.u), Vec<float>(n.v),
                       Vec<double>(std::vector<double>(50, 3.0)), w);
        ExpectClose(Values(w), Values(f), 1e-7);
    }
}

TEST(LKPolynomial, RankTextsAndSizeChecks) {
    struct Case {
        LKPolynomial* model;
        const char* text;
    };
    LKQuadratic q2;
    LKCubic q3;
    LKQuartic q4;
    // The texts are compared in full, and the quartic says "points" where the other two say
    // "point".
    const Case cases[] = {{&q2, "At least 6 linearly-independent point are needed."},
                          {&q3, "At least 10 linearly-independent point are needed."},
                          {&q4, "At least 15 linearly-independent points are needed."}};
    std::vector<double> line(20), zero(20, 0.0);
    // Twenty distinct points are more than the 15 terms of the quartic, but both coordinates use
    // this array. On y = x the terms xy, x^2 and y^2 coincide, so the rank fails for each degree.
    for (int i = 0; i < 20; ++i) line[i] = i * 0.5;
    for (const Case& c : cases) {
        const int n = c.model->GetNumberOfParameters();
        VectorNT<double> p(n);
        p.Set(9.0);
        c.model->CheckRank = true;
        EXPECT_EQ(ErrorOf([&] { c.model->Fit(Vec<double>(line), Vec<double>(line), Vec<double>(line),
                                             Vec<double>(zero), p); }),
                  Msg(c.text));
        // The nines set above are still there, so a refused fit does not write partial results.
        EXPECT_EQ(Values(p), std::vector<double>(n, 9.0));
        c.model->CheckRank = false;
        const std::string text = ErrorOf([&] {
            c.model->Fit(Vec<double>(line), Vec<double>(line), Vec<double>(line), Vec<double>(zero), p);
        });
        EXPECT_EQ(text.find("linearly-independent"), std::string::npos) << text;

        // One entry too few: the size is checked before rescaling, and a short vector is refused.
        VectorNT<double> shortP(n - 1);
        EXPECT_EQ(ErrorOf([&] { c.model->RescaleParameters(shortP, 2.0); }), Msg("Region Size Error"));
        // Just y differs, with 2 columns against 3, so this tests the comparison between the two
        // sources.
        Array2dT<float> x(Size2d<int>(3, 1), C1), y(Size2d<int>(2, 1), C1), u(Size2d<int>(3, 1), C1),
            v(Size2d<int>(3, 1), C1);
        EXPECT_EQ(ErrorOf([&] { c.model->TransformPoints(x, y, u, v, p); }), Msg("sizes mismatch"));
        EXPECT_EQ(ErrorOf([&] { c.model->Fit(Vec<double>({1, 2}), Vec<double>({1}), Vec<double>({1, 2}),
                                             Vec<double>({1, 2}), p); }),
                  Msg("Sizes mismatch: Src, Dst"));
    }
    // Quadratic rescaling by 2: degree-d coefficients times 2^(1 - d).
    VectorNT<double> p = Vec<double>(std::vector<double>(12, 1.0));
    // In each half the constant goes from 1 to 2, the two linear terms stay at 1 and the three
    // quadratic ones fall to 0.5.
    q2.RescaleParameters(p, 2.0);
    EXPECT_EQ(Values(p), (std::vector<double>{2, 1, 1, 0.5, 0.5, 0.5, 2, 1, 1, 0.5, 0.5, 0.5}));
    // An empty transform writes nothing.
    Array2dT<float> e(Size2d<int>(0, 0), C1), eu(Size2d<int>(0, 0), C1), ev(Size2d<int>(0, 0), C1);
    // There is no result to compare; the step passes if the call returns without throwing.
    q2.TransformPoints(e, e, eu, ev, p);
}

}  // namespace
