// CIE Lab and Luv: edge values of the piecewise functions, the primaries against the
// CIE formulas written out here, integer encodings, round trips, black pixels, white
// points off the unit scale, refusals and thread independence.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>

#include "ColourTestUtil.h"
#include "ipp.h"
#include "NCT/ColorTrans.h"
#include "NCT/ColorTransformation.h"
#include "NCT/EncodeImage.h"

using namespace colour_test;

namespace {

const double kD65[3] = {0.950455, 1.0, 1.088753};

// The CIE 1976 relations, written independently of the library.
double CieF(double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; }
std::array<double, 3> RefLab(double X, double Y, double Z, const double* w) {
    const double fx = CieF(X / w[0]), fy = CieF(Y / w[1]), fz = CieF(Z / w[2]);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}
std::array<double, 3> RefLuv(double X, double Y, double Z, const double* w) {
    const double t = Y / w[1];
    const double L = t > 216.0 / 24389.0 ? 116 * std::cbrt(t) - 16 : 24389.0 / 27.0 * t;
    const double d = X + 15 * Y + 3 * Z, dn = w[0] + 15 * w[1] + 3 * w[2];
    if (d == 0) return {L, 0, 0};
    return {L, 13 * L * (4 * X / d - 4 * w[0] / dn), 13 * L * (9 * Y / d - 9 * w[1] / dn)};
}
std::array<double, 3> LinearRgbToXyz(double r, double g, double b) {
    return {0.412453 * r + 0.35758 * g + 0.180423 * b, 0.212671 * r + 0.71516 * g + 0.072169 * b,
            0.019334 * r + 0.119193 * g + 0.950227 * b};
}

template <class T>
Array2dT<T> Like(const Array2dT<T>& a, T fill = T(0)) {
    return Image<T>(a.GetWidth(), a.GetHeight(), P3, fill);
}

}  // namespace

TEST(CieLab, EdgeValuesOfTheDoubleAndFloatKernels) {
    // black, Y/Yn at the threshold, Y = -Yn, Y = 8 Yn, the white itself
    const double eps = 216.0 / 24389.0;
    Array2dT<double> xyz = Pixels<double>({{0, 0, 0}, {eps, eps, eps}, {0, -1, 0}, {0, 8, 0}, {0.950455, 1, 1.088753}});
    const double unit[3] = {1, 1, 1};
    Array2dT<double> lab = Like(xyz);
    XYZ2Lab(xyz, lab, unit);
    EXPECT_EQ(At(lab, 0, 0, 0), 0.0);
    EXPECT_EQ(At(lab, 0, 0, 1), 0.0);
    EXPECT_EQ(At(lab, 0, 0, 2), 0.0);
    EXPECT_TRUE(std::signbit(At(lab, 0, 0, 2)));  // (+0) x (-200)
    EXPECT_NEAR(At(lab, 1, 0, 0), 8.0, 1e-12);
    EXPECT_NEAR(At(lab, 2, 0, 0), -24389.0 / 27.0, 1e-9);  // -903.2963
    EXPECT_NEAR(At(lab, 3, 0, 0), 216.0, 1e-12);
    EXPECT_NEAR(At(lab, 4, 0, 1), RefLab(0.950455, 1, 1.088753, unit)[1], 1e-12);

    // Lab -> XYZ, double: L = 100 gives the white exactly, L = 0 gives 0 exactly.
    Array2dT<double> lab2 = Pixels<double>({{100, 0, 0}, {0, 0, 0}, {-16, 0, 0}});
    Array2dT<double> back = Like(lab2);
    Lab2XYZ(lab2, back, kD65);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(At(back, 0, 0, k), kD65[k]);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(At(back, 1, 0, k), 0.0);
    EXPECT_NEAR(At(back, 2, 0, 1), -432.0 / 24389.0, 1e-17);

    // Float: L = 0 gives f^-1(16 x float(1/116)) = -6.598570995164366e-11 times each white value.
    Array2dT<float> lab3 = Pixels<float>({{0, 0, 0}, {8, 0, 0}});
    Array2dT<float> xyz3 = Like(lab3);
    Lab2XYZ(lab3, xyz3, kD65);
    const float tiny = static_cast<float>(-6.598570995164366e-11);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(At(xyz3, 0, 0, k), tiny * static_cast<float>(kD65[k]));
    EXPECT_EQ(At(xyz3, 1, 0, 1), static_cast<float>(0.008856450207531452));  // the float fy falls below 6/29
}

// f(t) of the single kernel (four lanes at a time, then the tail): the cube root at or
// above 216/24389, t x 841/108 + 16/116 in double below it, rounded once to single.
// Rows of every tail length around the threshold (its neighbouring floats), zeros of
// both signs, negatives, subnormals, the largest values, infinities and NaN.
TEST(CieLab, LabFunctionOfSingleValuesOnEveryLaneAndTail) {
    const float eps = static_cast<float>(216.0 / 24389.0);
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> values = {eps, std::nextafter(eps, 0.0f), std::nextafter(eps, 1.0f), 0.0f, -0.0f,
                                       -1.0f, -1e30f, std::numeric_limits<float>::denorm_min(), 1e-30f, 0.5f, 1.0f,
                                       8.0f, std::numeric_limits<float>::max(), inf, -inf, std::nanf(""), 0.004f,
                                       0.0088f, 0.009f, 2.0f, -0.0001f};
    for (int w : {1, 3, 4, 5, 7, 8, 21, 22, 23}) {
        std::vector<float> row(static_cast<std::size_t>(w));
        for (int x = 0; x < w; ++x) row[x] = values[(x * 5 + w) % values.size()];
        Array2dT<float> t = Plane<float>(w, 1, row), f = Image<float>(w, 1, C1);
        ApplyLabF(t, f);
        std::vector<float> roots(row.size());
        ASSERT_EQ(ippsCbrt_32f_A24(row.data(), roots.data(), w), ippStsNoErr);
        for (int x = 0; x < w; ++x) {
            const double v = row[x];
            const float want = v < 216.0 / 24389.0 ? static_cast<float>(v * (841.0 / 108.0) + 16.0 / 116.0) : roots[x];
            const float got = f.GetRowData(0)[x];
            if (std::isnan(want))
                EXPECT_TRUE(std::isnan(got)) << "width " << w << ", x " << x;
            else
                EXPECT_EQ(got, want) << "width " << w << ", x " << x << ", t " << row[x];
        }
    }
}

TEST(CieLab, LinearPrimariesMatchTheCieFormulas) {
    // Red, green, blue with the default white: (53.241, 80.094, 67.202),
    // (87.735, -86.181, 83.177), (32.296, 79.187, -107.862).
    const std::array<std::array<double, 3>, 3> want = {
        {{53.241, 80.094, 67.202}, {87.735, -86.181, 83.177}, {32.296, 79.187, -107.862}}};
    Array2dT<double> rgb = Pixels<double>({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    Array2dT<float> rgbf = Pixels<float>({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    Array2dT<double> lab = Like(rgb);
    Array2dT<float> labf = Like(rgbf);
    RGB2Lab(rgb, lab, D65WhitePoint);
    RGB2Lab(rgbf, labf, D65WhitePoint);
    for (int x = 0; x < 3; ++x) {
        const auto xyz = LinearRgbToXyz(x == 0, x == 1, x == 2);
        const auto ref = RefLab(xyz[0], xyz[1], xyz[2], kD65);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(ref[static_cast<size_t>(k)], want[static_cast<size_t>(x)][static_cast<size_t>(k)], 1e-3);
            EXPECT_NEAR(At(lab, x, 0, k), ref[static_cast<size_t>(k)], 1e-10);
            EXPECT_NEAR(At(labf, x, 0, k), ref[static_cast<size_t>(k)], 2e-4);
        }
    }
}

TEST(CieLab, IntegerImagesHoldTheXyzInSinglePrecision) {
    // 8 bits: red -> (136, 208, 195); white -> (255, 128, 128) and back to white.
    Array2dT<unsigned char> rgb8 = Pixels<unsigned char>({{255, 0, 0}, {255, 255, 255}, {0, 0, 0}});
    Array2dT<unsigned char> lab8 = Like(rgb8), back8 = Like(rgb8);
    RGB2Lab(rgb8, lab8, D65WhitePoint);
    const unsigned char want8[3][3] = {{136, 208, 195}, {255, 128, 128}, {0, 128, 128}};
    for (int x = 0; x < 3; ++x)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(At(lab8, x, 0, k), want8[x][k]) << x << "," << k;
    Lab2RGB(lab8, back8, D65WhitePoint);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(At(back8, 1, 0, k), 255);
        EXPECT_EQ(At(back8, 2, 0, k), 0);
    }
    EXPECT_NEAR(At(back8, 0, 0, 0), 255, 1);
    EXPECT_NEAR(At(back8, 0, 0, 1), 0, 1);
    EXPECT_NEAR(At(back8, 0, 0, 2), 0, 1);
    // 16 bits: white -> (65280, 32768, 32768) and back.
    Array2dT<unsigned short> rgb16 = Pixels<unsigned short>({{65535, 65535, 65535}});
    Array2dT<unsigned short> lab16 = Like(rgb16), back16 = Like(rgb16);
    RGB2Lab(rgb16, lab16, D65WhitePoint);
    EXPECT_EQ(At(lab16, 0, 0, 0), 65280);
    EXPECT_EQ(At(lab16, 0, 0, 1), 32768);
    EXPECT_EQ(At(lab16, 0, 0, 2), 32768);
    Lab2RGB(lab16, back16, D65WhitePoint);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(At(back16, 0, 0, k), 65535);
}

template <class T>
void LabRoundTrip(double scale, double tol) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(0.02, 0.95);
    // XYZ of colours inside the RGB gamut, so that a and b stay inside the integer ranges.
    Array2dT<T> xyz = Image<T>(37, 5, P3);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 37; ++x) {
            const auto c = LinearRgbToXyz(u(rng), u(rng), u(rng));
            for (int k = 0; k < 3; ++k) {
                const double v = c[static_cast<size_t>(k)] * scale;
                At(xyz, x, y, k) = static_cast<T>(std::is_floating_point_v<T> ? v : std::round(v));
            }
        }
    Array2dT<T> lab = Like(xyz), back = Like(xyz);
    XYZ2Lab(xyz, lab, kD65);
    Lab2XYZ(lab, back, kD65);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 37; ++x)
            for (int k = 0; k < 3; ++k)
                ASSERT_NEAR(static_cast<double>(At(back, x, y, k)), static_cast<double>(At(xyz, x, y, k)), tol);
}

TEST(CieLab, RoundTripsForAllFourTypes) {
    LabRoundTrip<double>(1, 1e-12);
    LabRoundTrip<float>(1, 2e-6);
    LabRoundTrip<unsigned short>(32768, 2);  // Lab kept to 1/652.8 and 1/256
    LabRoundTrip<unsigned char>(255, 4);  // L kept to 0.39, a and b to 1: up to 4 codes near white
}

TEST(CieLab, RefusalsWriteNothing) {
    Array2dT<double> rgb = Image<double>(4, 3, P3, 0.5), lab = Image<double>(4, 2, P3, 7.0);
    EXPECT_EQ(ErrorOf([&] { RGB2Lab(rgb, lab, D65WhitePoint); }), Err("Sizes mismatch"));
    EXPECT_EQ(ErrorOf([&] { Lab2RGB(rgb, lab, D65WhitePoint); }), Err("Sizes mismatch"));
    Array2dT<float> rgbC3 = Image<float>(4, 3, C3, 0.5f), labP3 = Image<float>(4, 3, P3, 7.0f);
    EXPECT_EQ(ErrorOf([&] { RGB2Lab(rgbC3, labP3, D65WhitePoint); }), Err("Unsupported channel type"));
    EXPECT_EQ(ErrorOf([&] { Lab2RGB(labP3, rgbC3, D65WhitePoint); }), Err("Unsupported channel type"));
    Array2dT<unsigned char> a = Image<unsigned char>(4, 3, C3, 9), b = Image<unsigned char>(4, 3, C3, 9);
    EXPECT_EQ(ErrorOf([&] { XYZ2Lab(a, b, D65WhitePoint); }), Err("Unsupported channel type"));
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(At(labP3, x, 0, 0), 7.0f);
        EXPECT_EQ(At(b, x, 0, 0), 9);
    }
    EXPECT_EQ(At(lab, 0, 0, 0), 7.0);
    // Empty images convert nothing.
    Array2dT<float> e1 = Image<float>(0, 3, P3), e2 = Image<float>(0, 3, P3);
    EXPECT_EQ(ErrorOf([&] { RGB2Lab(e1, e2, D65WhitePoint); }), "no exception");
    EXPECT_EQ(ErrorOf([&] { XYZ2Luv(e1, e2, D65WhitePoint); }), "no exception");
}

TEST(CieLuv, RedBlackAndTheWhiteConstants) {
    // Red through the double path: (53.241, 175.015, 37.752).
    Array2dT<double> rgb = Pixels<double>({{1, 0, 0}, {0, 0, 0}});
    Array2dT<double> luv = Like(rgb), back = Like(rgb, 5.0);
    RGB2Luv(rgb, luv, D65WhitePoint);
    EXPECT_NEAR(At(luv, 0, 0, 0), 53.241, 1e-3);
    EXPECT_NEAR(At(luv, 0, 0, 1), 175.015, 1e-3);
    EXPECT_NEAR(At(luv, 0, 0, 2), 37.752, 1e-3);
    const auto xyz = LinearRgbToXyz(1, 0, 0);
    const auto ref = RefLuv(xyz[0], xyz[1], xyz[2], kD65);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(At(luv, 0, 0, k), ref[static_cast<size_t>(k)], 1e-10);
    // Black: (0, 0, 0) and back to black, no NaN.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(At(luv, 1, 0, k), 0.0);
    Luv2RGB(luv, back, D65WhitePoint);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(At(back, 0, 0, k), k == 0 ? 1.0 : 0.0, 1e-6);
        EXPECT_EQ(At(back, 1, 0, k), 0.0);
    }
    // Float black too (the zero denominator must not fail the call).
    Array2dT<float> xf = Pixels<float>({{0, 0, 0}}), lf = Like(xf, 3.0f), bf = Like(xf, 3.0f);
    XYZ2Luv(xf, lf, kD65);
    Luv2XYZ(lf, bf, kD65);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(At(lf, 0, 0, k), 0.0f);
        EXPECT_EQ(At(bf, 0, 0, k), 0.0f);
    }
    // D65: 13 u'n = 2.5719100570472144, 13 v'n = 6.088449877538896; the white converts to
    // L = 100, u = v = 0 exactly in double.
    struct Probe : CT_XYZ2Luv<double> {
        using CT_XYZ2Luv<double>::CT_XYZ2Luv;
        double U() const { return un13; }
        double V() const { return vn13; }
    };
    Array2dT<double> w = Pixels<double>({{0.950455, 1.0, 1.088753}}), wl = Like(w);
    const Probe probe(w, wl, kD65);
    EXPECT_DOUBLE_EQ(probe.U(), 2.5719100570472144);
    EXPECT_DOUBLE_EQ(probe.V(), 6.088449877538896);
    XYZ2Luv(w, wl, kD65);
    EXPECT_NEAR(At(wl, 0, 0, 0), 100.0, 1e-12);
    EXPECT_EQ(At(wl, 0, 0, 1), 0.0);
    EXPECT_EQ(At(wl, 0, 0, 2), 0.0);
}

TEST(CieLuv, InverseHonoursTheWhiteLuminanceAndZeroTerms) {
    // A white on the 0..100 scale: L = 100, u = v = 0 gives (Xn, Yn, Zn), and a round
    // trip returns the input.
    const double w100[3] = {95.0455, 100.0, 108.8753};
    Array2dT<double> xyz = Pixels<double>({{95.0455, 100, 108.8753}, {20, 30, 40}, {0.5, 0.5, 0.5}, {0, 0, 0}});
    Array2dT<double> luv = Like(xyz), back = Like(xyz);
    XYZ2Luv(xyz, luv, w100);
    EXPECT_NEAR(At(luv, 2, 0, 0), 4.516481481481482, 1e-12);  // the linear segment of Y/Yn = 0.005
    Luv2XYZ(luv, back, w100);
    for (int x = 0; x < 4; ++x)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(At(back, x, 0, k), At(xyz, x, 0, k), 1e-9) << x << "," << k;
    Array2dT<double> white = Pixels<double>({{100, 0, 0}}), wx = Like(white);
    Luv2XYZ(white, wx, w100);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(At(wx, 0, 0, k), w100[k], 1e-12);

    // u' = 0 (U-term 0): X = 0 and a finite Z = Y (12 - 20 v') / (4 v').
    double un13 = 52 * kD65[0] / ((15 * kD65[1] + kD65[0]) + 3 * kD65[2]);
    double vn13 = 117 * kD65[1] / ((15 * kD65[1] + kD65[0]) + 3 * kD65[2]);
    const double L = 50, v = 10;
    Array2dT<double> uz = Pixels<double>({{L, -un13 * L, v}, {50, 20, -30}});
    Array2dT<double> xz = Like(uz);
    Luv2XYZ(uz, xz, kD65);
    const double Y = std::pow((L + 16) / 116, 3);
    const double vp = (v + vn13 * L) / (13 * L);  // v' from V = 13 L v'
    EXPECT_EQ(At(xz, 0, 0, 0), 0.0);
    EXPECT_NEAR(At(xz, 0, 0, 2), Y * (12 - 20 * vp) / (4 * vp), 1e-12);
    (void)un13;
    (void)vn13;
    // The float and double kernels agree: L 50, u 20, v -30.
    Array2dT<float> uzf = Pixels<float>({{50, 20, -30}}), xzf = Like(uzf);
    Luv2XYZ(uzf, xzf, kD65);
    const double want[3] = {0.2244018, 0.1841865, 0.3130652};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(At(xz, 1, 0, k), want[k], 1e-7);
        EXPECT_NEAR(At(xzf, 0, 0, k), want[k], 1e-6);
    }
}

TEST(CieLuv, EightBitRgbDecodedByTheLuvCodeMatchesTheDoublePath) {
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> q(0, 255);
    const int n = 400;
    Array2dT<unsigned char> rgb8 = Planar<unsigned char>(n, 1, [&](int, int, int) { return q(rng); });
    Array2dT<unsigned char> luv8 = Like(rgb8);
    RGB2Luv(rgb8, luv8, D65WhitePoint);
    Array2dT<float> decoded = Image<float>(n, 1, P3);
    Array2dT<unsigned char> p[3];
    Array2dT<float> f[3];
    for (int k = 0; k < 3; ++k) {
        luv8.GetChannel(k, p[k]);
        decoded.GetChannel(k, f[k]);
    }
    EncodeColorPlanes(p[0], p[1], p[2], f[0], f[1], f[2], CS_uvL);
    // The pixel layer's white is the XYZ of RGB white.
    const double rgbWhite[3] = {0.950456, 1.0, 1.088754};
    Array2dT<double> rgb = Planar<double>(n, 1, [&](int x, int, int k) { return At(rgb8, x, 0, k) / 255.0; });
    Array2dT<double> luv = Like(rgb);
    RGB2Luv(rgb, luv, rgbWhite);
    const double code[3] = {100.0 / 255, 354.0 / 255, 256.0 / 255};
    for (int x = 0; x < n; ++x)
        for (int k = 0; k < 3; ++k)
            ASSERT_NEAR(At(decoded, x, 0, k), At(luv, x, 0, k), code[k] * 1.0001) << x << "," << k;
}

// The operators size their blocks from the cache, which on a large cache makes a test
// image one block; this form of an operator cuts the image as finely as the scheduler
// likes, so the four-thread run really is split.
template <class Op>
struct LabLuvFineBlocks : Op {
    using Op::Op;
    int MemorySizePerRoi() override { return -1; }
};

template <template <class> class Op, class T>
void SameWithOneAndFourThreads(const Array2dT<T>& src) {
    Array2dT<T> one = Like(src), four = Like(src);
    {
        ScopedPool pool(1);
        Op<T> op(src, one, kD65);
        op.Run();
    }
    {
        ScopedPool pool(4);
        LabLuvFineBlocks<Op<T>> op(src, four, kD65);
        op.Run();
    }
    EXPECT_TRUE(SameMemory(one, four));
}

template <class T>
void AllOperatorsSplit(double top) {
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> u(-0.1, 1.2);
    Array2dT<T> src = Planar<T>(211, 67, [&](int, int, int) {
        const double v = u(rng);
        return static_cast<T>(std::is_floating_point_v<T> ? v : std::fabs(v) * top);
    });
    At(src, 3, 3, 0) = At(src, 3, 3, 1) = At(src, 3, 3, 2) = T(0);  // a black pixel
    SameWithOneAndFourThreads<CT_XYZ2Lab, T>(src);
    SameWithOneAndFourThreads<CT_Lab2XYZ, T>(src);
    SameWithOneAndFourThreads<CT_XYZ2Luv, T>(src);
    SameWithOneAndFourThreads<CT_Luv2XYZ, T>(src);
    SameWithOneAndFourThreads<CT_RGB2Lab, T>(src);
    SameWithOneAndFourThreads<CT_Lab2RGB, T>(src);
}

TEST(CieLabLuv, ResultsDoNotDependOnThePoolSize) {
    AllOperatorsSplit<double>(1);
    AllOperatorsSplit<float>(1);
    AllOperatorsSplit<unsigned short>(30000);
    AllOperatorsSplit<unsigned char>(200);
    // The interleaved operators keep the scheduler's fine blocks anyway.
    Array2dT<float> rgb = Planar<float>(211, 67, [](int x, int y, int k) { return float((x * 7 + y * 3 + k) % 50) / 49; });
    Array2dT<float> a = Like(rgb), b = Like(rgb);
    {
        ScopedPool pool(1);
        RGB2Luv(rgb, a, kD65);
    }
    {
        ScopedPool pool(4);
        RGB2Luv(rgb, b, kD65);
    }
    EXPECT_TRUE(SameMemory(a, b));
}
