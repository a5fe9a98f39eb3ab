// The matrix/tone-curve model: the colour matrix, tone curves (gamma, sampled with
// every method, inverted at run time), the drivers' refusals, a forward-inverse round
// trip through the sRGB curve, and thread independence.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "ColourTestUtil.h"
#include "NCT/ColorTrans.h"
#include "NCT/ColorTransformation2.h"

using namespace colour_test;

namespace {

// Narrows the double literals to the sample type. An empty list gives a vector of length 0, which
// the refusal tests rely on.
template <class T>
VectorNT<T> Vec(const std::vector<double>& v) {
    VectorNT<T> r(static_cast<int>(v.size()));
    for (size_t i = 0; i < v.size(); ++i) r.GetData()[i] = static_cast<T>(v[i]);
    return r;
}

// Widening float to double is exact, so results can be compared with ==, provided the expected
// value was rounded to float first, as in double(0.6f).
template <class T>
std::vector<double> Values(const VectorNT<T>& v) {
    std::vector<double> r;
    for (int i = 0; i < v.GetLength(); ++i) r.push_back(v.GetData()[i]);
    return r;
}

// Width comes first, then height, and the values run row by row: Matrix(4, 3, ...) has four
// columns and three rows, and At(m, 0, 2) is the first column of the last row.
Array2dT<double> Matrix(int w, int h, const std::vector<double>& v) { return Plane<double>(w, h, v); }

const std::vector<double> kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// sRGB's tone curve sampled at 256 inputs.
std::vector<double> SrgbCurve() {
    std::vector<double> c(256);
    for (int i = 0; i < 256; ++i) {
        const double x = i / 255.0;
        // The straight part near black ends between codes 10 and 11: 10 / 255 = 0.0392 is divided
        // by 12.92, while 11 / 255 = 0.0431 goes through the power.
        c[static_cast<size_t>(i)] = x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    }
    return c;
}

// Three separate one-channel images, the form in which the matrix/curve drivers take their pixels.
// The constructor allocates each plane and fills it from f(x, y, plane), so destinations are built
// with a constant that later shows whether they were written.
template <class T>
struct Planes {
    Array2dT<T> p[3];
    Planes(int w, int h, const std::function<T(int, int, int)>& f) {
        for (int k = 0; k < 3; ++k) {
            p[k] = Image<T>(w, h, C1);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) p[k].GetRowData(y)[x] = f(x, y, k);
        }
    }
};

// The destination planes must already have the source's size. Each curve vector belongs to one
// plane, and the colour spaces are fixed as sRGB in and XYZ out.
template <class T>
void Forward(const Planes<T>& s, Planes<T>& d, const Array2dT<double>& m, const VectorNT<double>& c0,
             const VectorNT<double>& c1, const VectorNT<double>& c2, int method) {
    ApplyMatTRC(s.p[0], s.p[1], s.p[2], d.p[0], d.p[1], d.p[2], m, c0, c1, c2, method, CS_sRGB, CS_XYZ);
}
// Takes the same forward matrix and forward curves as Forward, since the inversion happens inside
// the call; only the two colour spaces change places.
template <class T>
void Inverse(const Planes<T>& s, Planes<T>& d, const Array2dT<double>& m, const VectorNT<double>& c0,
             const VectorNT<double>& c1, const VectorNT<double>& c2, int method) {
    ApplyInvMatTRC(s.p[0], s.p[1], s.p[2], d.p[0], d.p[1], d.p[2], m, c0, c1, c2, method, CS_XYZ, CS_sRGB);
}

}  // namespace

TEST(MultiplyColorMatrix, LinearAffineAndRefusals) {
    Array2dT<double> a = Plane<double>(3, 1, {1, 0, -2}), b = Plane<double>(3, 1, {2, 0, 0.5}),
                     c = Plane<double>(3, 1, {3, 0, 4});
    Array2dT<double> o0 = Image<double>(3, 1, C1), o1 = Image<double>(3, 1, C1), o2 = Image<double>(3, 1, C1);
    // A 3 x 4 matrix as the region of a larger array: the fourth column is added.
    Array2dT<double> store = Matrix(5, 4, {9, 1, 2, 3, 10, 9, 0, 1, 0, 20, 9, -1, 0, 2, 30, 9, 9, 9, 9, 9});
    Array2dT<double> m4;
    // The region skips the column of nines, so its rows are (1, 2, 3, 10), (0, 1, 0, 20) and (-1,
    // 0, 2, 30), five elements apart in memory. Code that took the matrix as tightly packed would
    // pick up the nines.
    store.GetRoiView(Roi2d<int>(1, 0, 4, 3), m4);
    MultiplyColorMatrix(m4, a, b, c, o0, o1, o2);
    EXPECT_EQ(At(o0, 0, 0), 1 + 4 + 9 + 10.0);
    EXPECT_EQ(At(o0, 1, 0), 10.0);  // all inputs 0: the offset
    EXPECT_EQ(At(o1, 2, 0), 0.5 + 20);
    EXPECT_EQ(At(o2, 2, 0), 2 + 8 + 30.0);
    Array2dT<double> m3;
    // The same rows without their fourth column: the first result falls from 24 to 14 because the
    // offset 10 is no longer added.
    store.GetRoiView(Roi2d<int>(1, 0, 3, 3), m3);
    MultiplyColorMatrix(m3, a, b, c, o0, o1, o2);
    EXPECT_EQ(At(o0, 0, 0), 14.0);
    EXPECT_EQ(At(o2, 0, 0), 5.0);
    // The pairs are width and height. They surround the two accepted shapes, 3 x 3 and four
    // columns by three rows; {3, 4} is the affine matrix turned on its side.
    for (auto wh : {std::pair<int, int>{2, 3}, {5, 3}, {3, 4}, {3, 2}}) {
        Array2dT<float> m = Image<float>(wh.first, wh.second, C1, 1.0f);
        Array2dT<float> i = Image<float>(2, 1, C1, 1.0f), o = Image<float>(2, 1, C1, 7.0f);
        EXPECT_EQ(ErrorOf([&] { MultiplyColorMatrix(m, i, i, i, o, o, o); }), Err("Illegal color matrix size"));
        EXPECT_EQ(At(o, 0, 0), 7.0f);
    }
}

TEST(InvertToneCurve, TieRulesAndFallingCurves) {
    const std::vector<double> p7 = {0, 1 / 6.0, 2 / 6.0, 3 / 6.0, 4 / 6.0, 5 / 6.0, 1};
    VectorNT<double> a, b;
    InvertToneCurve(Vec<double>({0, 0, 0.2, 0.2, 0.5, 0.4, 1}), Vec<double>(p7), a, b);
    // The inverse needs strictly monotone values, so samples are dropped. The leading pair of
    // zeros keeps its last position, p7[1]; the later pair of 0.2 keeps its first, p7[2]; and 0.4
    // goes because it falls back after 0.5.
    EXPECT_EQ(Values(a), (std::vector<double>{0, 0.2, 0.5, 1}));
    EXPECT_EQ(Values(b), (std::vector<double>{p7[1], p7[2], p7[4], p7[6]}));
    const std::vector<double> p5 = {0, 0.25, 0.5, 0.75, 1};
    VectorNT<float> af, bf;
    InvertToneCurve(Vec<float>({1, 0.6, 0.6, 0.3, 0}), Vec<float>(p5), af, bf);
    // On a falling curve an inner tie keeps its last position instead: 0.6 occurs at 0.25 and at
    // 0.5, and 0.5 is returned.
    EXPECT_EQ(Values(af), (std::vector<double>{1, double(0.6f), double(0.3f), 0}));
    EXPECT_EQ(Values(bf), (std::vector<double>{0, 0.5, 0.75, 1}));
    InvertToneCurve(Vec<double>({0.3, 0.3, 0.3}), Vec<double>({0, 0.5, 1}), a, b);
    // A constant curve leaves no pair at all, and the outputs, still filled by the first call, end
    // up empty.
    EXPECT_EQ(a.GetLength(), 0);
    InvertToneCurve(Vec<double>({0, 0, 0, 0.1, 0.2}), Vec<double>(p5), a, b);
    EXPECT_EQ(Values(b), (std::vector<double>{0.5, 0.75, 1}));  // a flat leading run gives its last 0
}

TEST(ToneCurves, GammaIdentityAndClamping) {
    Array2dT<double> s = Plane<double>(5, 1, {-0.5, 0, 0.25, 1, 1.5}), d = Image<double>(5, 1, C1);
    // A vector of one value is an exponent, not a sampled curve, so method 3 accepts it although
    // it refuses three samples. The source is clamped to [0, 1] before the power.
    ApplyToneCurve(s, d, Vec<double>({2.2}), 3);
    const double clamped[5] = {0, 0, 0.25, 1, 1};
    for (int x = 0; x < 5; ++x) EXPECT_EQ(At(d, x, 0), std::pow(clamped[x], 2.2));
    // An identity curve of 11 samples with every method reproduces the clamped source.
    std::vector<double> id(11);
    for (int i = 0; i < 11; ++i) id[static_cast<size_t>(i)] = i / 10.0;
    for (int method : {0, 1, 2, 3}) {
        ApplyToneCurve(s, d, Vec<double>(id), method);
        // The input 0.25 lies halfway between the samples 0.2 and 0.3, so method 2 is allowed half
        // a sample step, 0.05. The other methods must reproduce a straight line almost exactly.
        for (int x = 0; x < 5; ++x) EXPECT_NEAR(At(d, x, 0), clamped[x], method == 2 ? 0.05 : 1e-12) << method;
        EXPECT_EQ(At(d, 3, 0), 1.0);  // an input of 1 gives the last sample
    }
    // Inverse: gamma 2.2 gives x^(1/2.2), gamma 0 the clamped value.
    Array2dT<float> sf = Plane<float>(4, 1, {-1, 0.25f, 0.5f, 2}), df = Image<float>(4, 1, C1);
    ApplyInverseToneCurve(sf, df, Vec<float>({2.2}), 3);
    EXPECT_EQ(At(df, 0, 0), 0.0f);
    EXPECT_NEAR(At(df, 1, 0), std::pow(0.25, 1 / 2.2), 1e-6);
    EXPECT_EQ(At(df, 3, 0), 1.0f);
    // Exponent 0 has no reciprocal, so it is a case of its own: 0.5 comes back as 0.5.
    ApplyInverseToneCurve(sf, df, Vec<float>({0}), 3);
    EXPECT_EQ(At(df, 2, 0), 0.5f);
    // Two-sample curve (0, 1), linear: every clamped value maps to itself.
    ApplyInverseToneCurve(sf, df, Vec<float>({0, 1}), 0);
    EXPECT_EQ(At(df, 1, 0), 0.25f);
    EXPECT_EQ(At(df, 3, 0), 1.0f);
    // A falling curve inverts with the linear method too: y = 1 - x.
    ApplyInverseToneCurve(sf, df, Vec<float>({1, 0.5, 0}), 0);
    // The input 0.25 lies midway between the samples 0.5 at position 0.5 and 0 at position 1,
    // which gives 0.75.
    EXPECT_NEAR(At(df, 1, 0), 0.75f, 1e-7);
    EXPECT_NEAR(At(df, 2, 0), 0.5f, 1e-7);
}

TEST(ToneCurves, Refusals) {
    Array2dT<double> s = Image<double>(4, 2, C1, 0.5), d = Image<double>(4, 2, C1, 7.0);
    EXPECT_EQ(ErrorOf([&] { ApplyToneCurve(s, d, Vec<double>({0, 0.5, 1}), 3); }),
              Err("Not enough points for spline interpolation"));
    EXPECT_EQ(ErrorOf([&] { ApplyToneCurve(s, d, Vec<double>({}), 3); }), Err("At leaset 2 data points are needed"));
    // Four samples are enough for a spline, so it is the method number 7 itself that is refused
    // here.
    EXPECT_EQ(ErrorOf([&] { ApplyToneCurve(s, d, Vec<double>({0, 0.3, 0.6, 1}), 7); }), Err("Illegal input value"));
    EXPECT_EQ(ErrorOf([&] { ApplyInverseToneCurve(s, d, Vec<double>({}), 3); }),
              Err("At leaset 2 data points are needed"));
    // Four samples are given, but a constant curve has no inverse. As in the InvertToneCurve test
    // no pairs are left, which explains the message about two points.
    EXPECT_EQ(ErrorOf([&] { ApplyInverseToneCurve(s, d, Vec<double>({0.4, 0.4, 0.4, 0.4}), 3); }),
              Err("At leaset 2 data points are needed"));
    EXPECT_EQ(ErrorOf([&] { ApplyInverseToneCurve(s, d, Vec<double>({0, 0.5, 1}), 3); }),
              Err("Not enough points for spline interpolation"));
    // One destination differs from the 4 x 2 source in height, the other in width, because the two
    // mismatches are reported with different texts.
    Array2dT<double> shorter = Image<double>(4, 1, C1, 7.0), narrower = Image<double>(3, 2, C1, 7.0);
    EXPECT_EQ(ErrorOf([&] { ApplyToneCurve(s, shorter, Vec<double>({0, 0.3, 0.6, 1}), 3); }),
              Err("Sizes mismatch: Src, Dst"));
    EXPECT_EQ(ErrorOf([&] { ApplyInverseToneCurve(s, shorter, Vec<double>({0, 0.3, 0.6, 1}), 3); }),
              Err("Sizes mismatch: Src, Dst"));
    EXPECT_EQ(ErrorOf([&] { ApplyToneCurve(s, narrower, Vec<double>({0, 0.3, 0.6, 1}), 3); }),
              Err("Sizes mismatch: Xdst, Ydst"));
    EXPECT_EQ(At(shorter, 0, 0), 7.0);
    EXPECT_EQ(At(d, 0, 0), 7.0);
}

// Each call breaks one rule while the rest of its arguments are usable, so the expected message
// shows which check fired. All of them share one destination filled with 7, which is inspected
// once at the end.
TEST(MatTrc, DriversRefuseBeforeAnyPixel) {
    ScopedPool pool(1);
    Planes<double> s(4, 1, [](int x, int, int k) { return 0.1 * (x + k); });
    Planes<double> d(4, 1, [](int, int, int) { return 7.0; });
    const VectorNT<double> g = Vec<double>({2.2});
    const Array2dT<double> id = Matrix(3, 3, kIdentity);
    // Only the middle curve is empty, so looking at the first curve alone would not be enough to
    // refuse.
    EXPECT_EQ(ErrorOf([&] { Forward(s, d, id, g, Vec<double>({}), g, 3); }),
              Err("ippStsSizeErr: Incorrect value for data size"));
    EXPECT_EQ(ErrorOf([&] { Inverse(s, d, id, g, Vec<double>({}), g, 3); }),
              Err("ippStsSizeErr: Incorrect value for data size"));
    EXPECT_EQ(ErrorOf([&] { Forward(s, d, Matrix(2, 3, {1, 0, 0, 1, 0, 0}), g, g, g, 3); }),
              Err("Illegal color matrix size"));
    // A matrix four columns wide suits MultiplyColorMatrix, but the inverse road has to invert it
    // and therefore accepts square ones only.
    EXPECT_EQ(ErrorOf([&] { Inverse(s, d, Matrix(4, 3, std::vector<double>(12, 1.0)), g, g, g, 3); }),
              Err("matrix must be square"));
    const std::string singular = ErrorOf([&] { Inverse(s, d, Matrix(3, 3, {1, 2, 3, 2, 4, 6, 0, 0, 1}), g, g, g, 3); });
    // The second row is twice the first, so no inverse exists. Only the start of the message is
    // compared, which leaves its remaining text free to change.
    EXPECT_EQ(singular.rfind("Error Message: ", 0), 0u) << singular;
    EXPECT_NE(singular, "no exception");
    const VectorNT<double> three = Vec<double>({0, 0.5, 1});
    EXPECT_EQ(ErrorOf([&] { Forward(s, d, id, three, three, three, 3); }),
              Err("Not enough points for spline interpolation"));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(At(d.p[k], 0, 0), 7.0);
}

TEST(MatTrc, ForwardMatrixAfterCurvesAndTheCallersDataUnchanged) {
    // The determinant is 0.75, so the inverse call further down can use this matrix. Its rows are
    // unequal and not symmetric, so a transposed matrix would give other results.
    const Array2dT<double> m = Matrix(3, 3, {0.5, 0.25, 0.25, 0, 1, 0, 1, -1, 2});
    const VectorNT<double> g1 = Vec<double>({1}), g2 = Vec<double>({2}), g3 = Vec<double>({0.5});
    // The first sample is -0.05, which exercises the lower clamp; the largest is 0.55.
    Planes<double> s(3, 2, [](int x, int y, int k) { return 0.2 * x + 0.1 * y + 0.05 * k - 0.05; });
    Planes<double> d(3, 2, [](int, int, int) { return 0.0; });
    Forward(s, d, m, g1, g2, g3, 3);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            auto c = [](double v) { return v < 0 ? 0.0 : v > 1 ? 1.0 : v; };
            // The expected value is built in the order the forward road must keep: clamp, then the
            // plane's own curve, then the matrix.
            const double t0 = c(At(s.p[0], x, y)), t1 = std::pow(c(At(s.p[1], x, y)), 2),
                         t2 = std::sqrt(c(At(s.p[2], x, y)));
            EXPECT_NEAR(At(d.p[0], x, y), 0.5 * t0 + 0.25 * t1 + 0.25 * t2, 1e-15);
            // The result is not clipped. At x = 2, y = 1 it is 0.45 - 0.25 + 2 x 0.742 = 1.68, and
            // the inverse below needs that full value to find its way back.
            EXPECT_NEAR(At(d.p[2], x, y), t0 - t1 + 2 * t2, 1e-15);
        }
    // At takes a non-const array, hence the cast; the matrix is only read.
    EXPECT_EQ(At(const_cast<Array2dT<double>&>(m), 0, 2), 1.0);  // the forward matrix is left alone
    // Inverse with the same data gives back the clamped source.
    Planes<double> back(3, 2, [](int, int, int) { return 0.0; });
    Inverse(d, back, m, g1, g2, g3, 3);
    for (int k = 0; k < 3; ++k)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                const double v = At(s.p[k], x, y);
                // Clamping loses the negative sample for good: -0.05 comes back as 0, so that is
                // what is expected.
                EXPECT_NEAR(At(back.p[k], x, y), v < 0 ? 0 : v, 1e-12);
            }
    // The inverse road must not invert the caller's matrix in place, or a second call with it
    // would use the wrong one.
    EXPECT_EQ(At(const_cast<Array2dT<double>&>(m), 2, 2), 2.0);
}

TEST(MatTrc, SrgbCurveForwardThenInverseIsTheIdentity) {
    const VectorNT<double> c = Vec<double>(SrgbCurve());
    const Array2dT<double> id = Matrix(3, 3, kIdentity);
    std::mt19937 rng(4);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    // The first two columns hold exactly 0 and 1, the ends of the curve, which random numbers
    // would hardly hit.
    Planes<double> s(500, 3, [&](int x, int, int) { return x < 2 ? double(x) : u(rng); });
    Planes<double> d(500, 3, [](int, int, int) { return 0.0; }), back(500, 3, [](int, int, int) { return 0.0; });
    Forward(s, d, id, c, c, c, 3);
    Inverse(d, back, id, c, c, c, 3);
    // Both directions interpolate between 256 samples, so the interpolation and not double
    // precision sets this tolerance.
    for (int k = 0; k < 3; ++k)
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 500; ++x) ASSERT_NEAR(At(back.p[k], x, y), At(s.p[k], x, y), 1e-6) << x;
    // Single precision and 8 bits (sRGB code 0 in and out) agree to their precision.
    Planes<float> sf(50, 1, [](int x, int, int k) { return float((x * 5 + k) % 51) / 50; });
    Planes<float> df(50, 1, [](int, int, int) { return 0.0f; }), bf(50, 1, [](int, int, int) { return 0.0f; });
    Forward(sf, df, id, c, c, c, 3);
    Inverse(df, bf, id, c, c, c, 3);
    for (int x = 0; x < 50; ++x) EXPECT_NEAR(At(bf.p[1], x, 0), At(sf.p[1], x, 0), 2e-5);
    Planes<unsigned char> s8(256, 1, [](int x, int, int) { return static_cast<unsigned char>(x); });
    Planes<unsigned char> d8(256, 1, [](int, int, int) { return 0; });
    // Called directly because Forward fixes XYZ as the output space, while this case needs sRGB
    // coding at both ends.
    ApplyMatTRC(s8.p[0], s8.p[1], s8.p[2], d8.p[0], d8.p[1], d8.p[2], id, c, c, c, 3, CS_sRGB, CS_sRGB);
    const std::vector<double> curve = SrgbCurve();
    // Code x falls exactly on curve sample x, so beyond rounding to a whole code, 0.5, only a tiny
    // error is allowed.
    for (int x = 0; x < 256; ++x) EXPECT_NEAR(At(d8.p[0], x, 0), curve[static_cast<size_t>(x)] * 255, 0.5 + 1e-4);
}

// Runs an operator with its block-size hint replaced by -1, which asks for fine blocks, so that a
// small image is still shared out among several threads. The inherited constructors keep the
// operator's argument list.
template <class Op>
struct FineMatTrc : Op {
    using Op::Op;
    int MemorySizePerRoi() override { return -1; }
};

TEST(MatTrc, ResultsDoNotDependOnThePoolSize) {
    const VectorNT<double> c = Vec<double>(SrgbCurve()), g = Vec<double>({2.2});
    const Array2dT<double> m = Matrix(3, 3, {0.4124, 0.3576, 0.1805, 0.2126, 0.7152, 0.0722, 0.0193, 0.1192, 0.9505});
    Planes<float> s(211, 53, [](int x, int y, int k) { return float((x * 13 + y * 7 + k * 3) % 101) / 100; });
    // The reference comes from the ordinary drivers on one thread, the other result from the
    // fine-block operators on four. Equality therefore covers both the thread count and the way
    // the image is cut.
    for (int inverse = 0; inverse < 2; ++inverse) {
        Planes<float> one(211, 53, [](int, int, int) { return 0.0f; }), four(211, 53, [](int, int, int) { return 0.0f; });
        {
            ScopedPool pool(1);
            if (inverse)
                Inverse(s, one, m, c, g, c, 3);
            else
                Forward(s, one, m, c, g, c, 3);
        }
        {
            ScopedPool pool(4);
            if (inverse) {
                FineMatTrc<CT_Inv_MATTRC<float>> op(s.p[0], s.p[1], s.p[2], four.p[0], four.p[1], four.p[2], m, c, g, c,
                                                   3, CS_XYZ, CS_sRGB);
                op.Run();
            } else {
                FineMatTrc<CT_MATTRC<float>> op(s.p[0], s.p[1], s.p[2], four.p[0], four.p[1], four.p[2], m, c, g, c, 3,
                                               CS_sRGB, CS_XYZ);
                op.Run();
            }
        }
        // The comparison is bit for bit, so a pixel's value may not depend on its place inside a
        // block.
        for (int k = 0; k < 3; ++k) EXPECT_TRUE(SameMemory(one.p[k], four.p[k])) << inverse << "," << k;
    }
}
