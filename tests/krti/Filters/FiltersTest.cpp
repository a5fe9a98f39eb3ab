// The filtering engines on the library's own arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ArrayNT.h"
#include "Exception.h"
#include "Filters/DerivativeFilter.h"
#include "Filters/FSpecial.h"
#include "Filters/FilterN.h"
#include "Filters/GradientModulus.h"
#include "Filters/ImFilter.h"
#include "Margins2d.h"
#include "mex/ImFilter/ImFilterT.h"

namespace {

// Runs f and turns the outcome into a string, so that one EXPECT_EQ covers both whether a call was
// refused and with which message. A call that returns normally yields "no failure", which cannot
// match an expected message. An exception of another type is not caught here and fails the test by
// itself.
template <class F>
std::string FiltersError(F&& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.GetErrMessage();
    }
    return "no failure";
}

// Builds a w x h image without margins from values listed row by row: element (x, y) comes from
// v[y * w + x], so v must hold at least w * h values. Writing through GetRowData keeps this
// independent of the distance between rows in memory. The values are cast, not saturated, so they
// must fit T.
template <class T>
Array2dT<T> FiltersImage(int w, int h, const std::vector<double>& v) {
    Array2dT<T> a(Size2d<int>(w, h), C1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) a.GetRowData(y)[x] = static_cast<T>(v[static_cast<std::size_t>(y * w + x)]);
    return a;
}

TEST(ImFilterEngine, EvenKernelReadsOneLeftTwoRight) {
    // Width-4 kernel, anchor column 2: dst(x) = sum k(i) src(x + 2 - i).
    const std::vector<float> k = {1, 10, 100, 1000};
    Array2dT<float> kernel = FiltersImage<float>(4, 1, {1, 10, 100, 1000});
    Array2dT<float> src(Size2d<int>(3, 1), Margins2d(1, 2, 0, 0), C1);
    // A view over the margins as well as the region: filling it also sets the columns the kernel
    // reads outside the region. Region column x is column x + 1 here, because the left margin is
    // 1.
    Array2dT<float> whole;
    src.GetMemView(whole);
    for (int x = 0; x < 6; ++x) whole.GetRowData(0)[x] = static_cast<float>(x + 1);  // memory 1..6, region 2..4
    Array2dT<float> dst(Size2d<int>(3, 1), C1);
    ImFilter(src, dst, kernel);
    for (int x = 0; x < 3; ++x) {
        double want = 0;
        // Source column x + 2 - i is memory column x + 3 - i, which holds x + 4 - i. For x = 0
        // that gives 1*4 + 10*3 + 100*2 + 1000*1 = 1234; a kernel applied unreversed would give
        // 4321.
        for (int i = 0; i < 4; ++i) want += k[i] * (x + 1 + 2 - i + 1);
        EXPECT_EQ(dst.GetRowData(0)[x], want) << x;
    }
    // One margin column fewer on the left is refused before anything is written.
    Array2dT<float> narrow(Size2d<int>(3, 1), Margins2d(0, 2, 0, 0), C1);
    // A marker value: it must still be there after the refused call.
    dst.Set(-1);
    EXPECT_EQ(FiltersError([&] { ImFilter(narrow, dst, kernel); }), "Error Message: Filter kernel exceeding image borders");
    EXPECT_EQ(dst.GetRowData(0)[0], -1);
    Array2dT<float> small(Size2d<int>(2, 1), C1);
    EXPECT_EQ(FiltersError([&] { ImFilter(src, small, kernel); }), "Error Message: Sizes mismatch: Src, Dst");
}

// A 1 x 1 kernel reads no neighbours, so sources without margins are enough and each result is one
// product. The weight 1.5 is exact in binary, which makes the halves true ties.
TEST(ImFilterEngine, OneByOneKernelScalesEveryType) {
    const std::vector<double> v = {0, 1, 2, 100, 200, 255};
    Array2dT<float> k = FiltersImage<float>(1, 1, {1.5});
    Array2dT<unsigned char> s8 = FiltersImage<unsigned char>(6, 1, v), d8(Size2d<int>(6, 1), C1);
    ImFilter(s8, d8, k);
    // 200 and 255 give 300 and 382.5, both stored as 255.
    const std::vector<int> want8 = {0, 2, 3, 150, 255, 255};  // 1.5 -> 2 (halves to even)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(d8.GetRowData(0)[x], want8[static_cast<std::size_t>(x)]);
    Array2dT<signed char> ss = FiltersImage<signed char>(3, 1, {-100, 3, 100}), ds(Size2d<int>(3, 1), C1);
    ImFilter(ss, ds, k);
    // -100 * 1.5 = -150 saturates at the lower end of the type and 150 at the upper one.
    EXPECT_EQ(ds.GetRowData(0)[0], -128);
    EXPECT_EQ(ds.GetRowData(0)[1], 4);  // 4.5 -> 4
    EXPECT_EQ(ds.GetRowData(0)[2], 127);
    Array2dT<unsigned short> su = FiltersImage<unsigned short>(2, 1, {50000, 7}), du(Size2d<int>(2, 1), C1);
    ImFilter(su, du, k);
    // 50000 * 1.5 = 75000, above the largest 16-bit value.
    EXPECT_EQ(du.GetRowData(0)[0], 65535);
    EXPECT_EQ(du.GetRowData(0)[1], 10);  // 10.5 -> 10
    Array2dT<double> kd = FiltersImage<double>(1, 1, {-0.25});
    Array2dT<double> sd = FiltersImage<double>(2, 1, {4, 1}), dd(Size2d<int>(2, 1), C1);
    ImFilter(sd, dd, kd);
    // Floating-point results are stored without rounding or saturation.
    EXPECT_EQ(dd.GetRowData(0)[0], -1.0);
    EXPECT_EQ(dd.GetRowData(0)[1], -0.25);
}

TEST(FilterNEngine, IntegerStoresRoundHalvesUpAndSaturate) {
    // A 1 x 1 kernel of weight w on single elements gives the sums directly.
    auto run = [](double value, double w) {
        CVector2<int> d(2);
        d[0] = d[1] = 1;
        ArrayNT<double> k(d);
        k.GetData()[0] = w;
        ArrayNT<short> s(d), o(d);
        s.GetData()[0] = static_cast<short>(value);
        CVector2<int> a(2);
        a[0] = a[1] = 0;
        FilterN<short>(s, o, k, a, BorderParams<short>(1, 0, false));
        return o.GetData()[0];
    };
    // The sum is -1.5. Halves go up to -1 here, while rounding halves to even, as ImFilter does
    // above, would give -2.
    EXPECT_EQ(run(-3, 0.5), -1);
    EXPECT_EQ(run(3, 0.5), 2);
    EXPECT_EQ(run(-5, 0.5), -2);
    EXPECT_EQ(run(-20000, 2), -32768);
    // A NaN sum has no integer value; the store must yield 0.
    EXPECT_EQ(run(5, std::nan("")), 0);
    auto run8 = [](double w) {
        CVector2<int> d(2);
        d[0] = d[1] = 1;
        ArrayNT<double> k(d);
        k.GetData()[0] = w;
        ArrayNT<unsigned char> s(d), o(d);
        s.GetData()[0] = 1;
        CVector2<int> a(2);
        a[0] = a[1] = 0;
        FilterN<unsigned char>(s, o, k, a, BorderParams<unsigned char>(1, 0, false));
        return static_cast<int>(o.GetData()[0]);
    };
    // The source element is 1, so the weight passed to run8 is itself the sum that gets rounded
    // and stored.
    EXPECT_EQ(run8(-0.3), 0);
    // Another tie that separates the two rules: halves to even would give 2.
    EXPECT_EQ(run8(2.5), 3);
    EXPECT_EQ(run8(254.5), 255);
    EXPECT_EQ(run8(255.4), 255);
    EXPECT_EQ(run8(300), 255);
    // An anchor of the wrong length.
    CVector2<int> d(2);
    d[0] = d[1] = 2;
    ArrayNT<double> k(d);
    ArrayNT<float> s(d), o(d);
    // One anchor entry for arrays of two dimensions.
    CVector2<int> a(1);
    a[0] = 0;
    EXPECT_EQ(FiltersError([&] { FilterN<float>(s, o, k, a, BorderParams<float>(1, 0, false)); }),
              "Error Message: Sizes mismatch");
}

// Reflection along every axis reverses the linear order. In the 3 x 2 case element (x, y) at x +
// 3y moves to (2 - x, 1 - y), which is at 5 - (x + 3y); the 2 x 2 x 2 case likewise maps i to 7 -
// i.
TEST(ReverseKernelTest, ReflectsThroughTheCentre) {
    CVector2<int> d(2);
    d[0] = 3;
    d[1] = 2;
    ArrayNT<double> k(d), r(d);
    for (int i = 0; i < 6; ++i) k.GetData()[i] = i;
    ReverseKernel(k, r);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(r.GetData()[i], 5 - i);
    CVector2<int> d3(3);
    d3[0] = d3[1] = d3[2] = 2;
    ArrayNT<float> k3(d3), r3(d3);
    for (int i = 0; i < 8; ++i) k3.GetData()[i] = static_cast<float>(i);
    ReverseKernel(k3, r3);
    EXPECT_EQ(r3.GetData()[0], 7);
    EXPECT_EQ(r3.GetData()[7], 0);
}

TEST(DerivativeFilterTest, OperatorsAndMessages) {
    // A ramp f = x on a 5 x 5 image with two pixels of margin everywhere.
    Array2dT<float> src(Size2d<int>(5, 5), Margins2d(2, 2, 2, 2), C1);
    Array2dT<float> whole;
    // The ramp has to run on through the margins, since masks at the region's border read there.
    // Region column x therefore holds x + 2, an offset that a derivative ignores.
    src.GetMemView(whole);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) whole.GetRowData(y)[x] = static_cast<float>(x);
    Array2dT<float> dst(Size2d<int>(5, 5), C1);
    DerivativeFilter(src, dst, 3, 1, 33, 0);
    // Columns x - 1 and x + 1 of the ramp differ by 2, so -8 means side columns weighing 4 in
    // total, and the 32 below means 16 with the opposite sign.
    EXPECT_EQ(dst.GetRowData(2)[2], -8);
    DerivativeFilter(src, dst, 2, 1, 33, 0);
    EXPECT_EQ(dst.GetRowData(2)[2], 32);
    DerivativeFilter(src, dst, 3, 4, 55, 0);
    // The derivative across the ramp's direction vanishes.
    EXPECT_EQ(dst.GetRowData(2)[2], 0);
    // The 5 x 5 first derivative along x: smoothing 1 4 6 4 1 (sum 16) across and the
    // weights 1 2 0 -2 -1 along, so (1 * -2 + 2 * -1 - 2 * 1 - 1 * 2) * 16 = -128 on
    // f = x, where the 3 x 3 mask gives -8; along y likewise +128 on f = y.
    DerivativeFilter(src, dst, 3, 1, 55, 0);
    EXPECT_EQ(dst.GetRowData(2)[2], -128);
    // The same memory now becomes a ramp along y, so the calls that follow see f = y.
    src.GetMemView(whole);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) whole.GetRowData(y)[x] = static_cast<float>(y);
    DerivativeFilter(src, dst, 3, 4, 55, 0);
    EXPECT_EQ(dst.GetRowData(2)[2], 128);
    DerivativeFilter(src, dst, 3, 4, 33, 0);
    EXPECT_EQ(dst.GetRowData(2)[2], 8);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) whole.GetRowData(y)[x] = static_cast<float>(x);
    Array2dT<short> s16(Size2d<int>(3, 3), Margins2d(1, 1, 1, 1), C1), d16(Size2d<int>(3, 3), C1);
    // The argument values 3, 1, 33, 0 were accepted above with float arrays; with short source and
    // destination they are refused.
    EXPECT_EQ(FiltersError([&] { DerivativeFilter(s16, d16, 3, 1, 33, 0); }), "Error Message: Illegal value");
    EXPECT_EQ(FiltersError([&] { DerivativeFilter(s16, d16, 2, 1, 33, 0); }), "Error Message: Illegal value");
    EXPECT_EQ(FiltersError([&] { DerivativeFilter(s16, d16, 1, 2, 33, 0); }), "Error Message: Illegal derivative type");
    EXPECT_EQ(FiltersError([&] { DerivativeFilter(src, dst, 4, 1, 33, 0); }), "Error Message: Illegal value");
    // One margin pixel is enough for a 3 x 3 mask, but a 5 x 5 mask reaches two.
    Array2dT<float> thin(Size2d<int>(5, 5), Margins2d(1, 1, 1, 1), C1);
    EXPECT_EQ(FiltersError([&] { DerivativeFilter(thin, dst, 3, 1, 55, 0); }),
              "Error Message: Filter kernel exceeding image borders");
    Array2dT<float> wrong(Size2d<int>(4, 5), C1);
    EXPECT_EQ(FiltersError([&] { DerivativeFilter(src, wrong, 0, 1, 33, 0); }), "Error Message: Sizes mismatch");
}

TEST(GradientTest, ImageGradientAndModulus) {
    // s = x^2 on columns 0..3: gx = 1, 2, 4, 5; gy = 0.
    Array2dT<double> s = FiltersImage<double>(4, 3, {0, 1, 4, 9, 0, 1, 4, 9, 0, 1, 4, 9});
    Array2dT<double> gx(Size2d<int>(4, 3), C1), gy(Size2d<int>(4, 3), C1);
    ImageGradient(s, gx, gy);
    // Inner columns use half the difference of both neighbours, (4 - 0) / 2 = 2 and (9 - 1) / 2 =
    // 4. The end columns use the one-sided differences 1 - 0 = 1 and 9 - 4 = 5, so the source
    // needs no margins.
    const double want[4] = {1, 2, 4, 5};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(gx.GetRowData(y)[x], want[x]);
            EXPECT_EQ(gy.GetRowData(y)[x], 0);
        }
    // Squared Sobel modulus of the ramp f = x: gx = -8, gy = 0.
    Array2dT<unsigned char> ramp(Size2d<int>(4, 4), Margins2d(1, 2, 1, 2), C1);
    Array2dT<unsigned char> mem;
    ramp.GetMemView(mem);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) mem.GetRowData(y)[x] = static_cast<unsigned char>(3 * x);
    Array2dT<float> modulus(Size2d<int>(4, 4), C1);
    Array2dT<short> sx(Size2d<int>(4, 4), C1), sy(Size2d<int>(4, 4), C1);
    GradientModulus(ramp, modulus, sx, sy, 0, 0, 0);
    // The bytes written rise by 3 per column, so gx is 3 * -8 = -24 and the squared modulus is 24
    // * 24 = 576.
    EXPECT_EQ(sx.GetRowData(1)[1], -24);
    EXPECT_EQ(sy.GetRowData(1)[1], 0);
    EXPECT_EQ(modulus.GetRowData(1)[1], 576);
    Array2dT<short> m16(Size2d<int>(4, 4), C1);
    GradientModulus(ramp, m16, 0, 2, 1);
    // The same ramp through the overload without derivative outputs: a quarter of 576.
    EXPECT_EQ(m16.GetRowData(1)[1], 144);
    // The two overloads differ in the capital of "Value", and the comparison is exact.
    EXPECT_EQ(FiltersError([&] { GradientModulus(ramp, m16, 3, 0, 0); }), "Error Message: Illegal Value");
    EXPECT_EQ(FiltersError([&] { GradientModulus(ramp, modulus, sx, sy, 0, 0, 3); }), "Error Message: Illegal value");
}

TEST(KernelBuilders, SinglePrecisionVariants) {
    for (double r : {1.0, 1.5, 2.3}) {
        const Array2dT<float> k = DiskKernel<float>(r);
        const Array2dT<double> kd = DiskKernel<double>(r);
        const int n = k.GetWidth();
        ASSERT_EQ(n, kd.GetWidth());
        double sum = 0;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Mirrored elements must be identical, not merely close; only the comparison with
                // the double kernel and the sum allow a tolerance.
                EXPECT_EQ(k.GetRowData(y)[x], k.GetRowData(n - 1 - y)[x]);
                EXPECT_EQ(k.GetRowData(y)[x], k.GetRowData(y)[n - 1 - x]);
                EXPECT_NEAR(k.GetRowData(y)[x], kd.GetRowData(y)[x], 1e-6);
                sum += k.GetRowData(y)[x];
            }
        EXPECT_NEAR(sum, 1, 1e-6);
    }
    const Array2dT<float> g = GaussianKernel<float>(Size2d<int>(4, 1), 1.0);
    // With an even width the centre lies between columns 1 and 2, at offsets -0.5 and 0.5, so
    // these two are equal and larger than the outer ones.
    EXPECT_EQ(g.GetRowData(0)[1], g.GetRowData(0)[2]);
    EXPECT_GT(g.GetRowData(0)[1], g.GetRowData(0)[0]);
    const Array2dT<float> log = LoGKernel<float>(Size2d<int>(5, 5), 0.5);
    EXPECT_NEAR(log.GetRowData(2)[2], -4.9048, 1e-4);
    // The elements of this kernel sum to zero, which leaves a single element no value but 0.
    EXPECT_EQ(LoGKernel<double>(Size2d<int>(1, 1), 0.5).GetRowData(0)[0], 0);
    // The corner is 12 pixels from the centre on both axes, and exp(-288 / 0.5) is about 1e-250,
    // still representable in a double. An exact 0 therefore requires tiny values to be cut off.
    EXPECT_EQ(GaussianKernel<double>(Size2d<int>(25, 25), 0.5).GetRowData(0)[0], 0);
    EXPECT_EQ(FiltersError([] { DiskKernel<double>(0); }), "Error Message: Radius parameter is expected to be >0");
    EXPECT_EQ(FiltersError([] { HighPassKernel(4); }), "Error Message: filter size must be 3 or 5");
    EXPECT_EQ(FiltersError([] { PrewittKernel(5, 1, 0); }), "Error Message: filter size must be 3");
    EXPECT_EQ(FiltersError([] { SobelKernel(3, 2, 1); }), "Error Message: Parameters x,y expecting: x+y<=2,x>=0,y>=0");
    EXPECT_EQ(FiltersError([] { RobertsKernel(3, 1, 1); }),
              "Error Message: Parameters up,down expecting:up+down==1,up>=0,down>=0");
    // The usual formula has centre -4 / (a + 1) and corners a / (a + 1), which divides by zero at
    // a = -1. The expected -4 and 0 are its values at a = 0.
    const Array2dT<double> lap = LaplacianKernel<double>(-1);
    EXPECT_EQ(lap.GetRowData(1)[1], -4);
    EXPECT_EQ(lap.GetRowData(0)[0], 0);
}

}  // namespace
