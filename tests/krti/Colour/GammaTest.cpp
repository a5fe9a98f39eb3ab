// Gamma drivers: the 8- and 16-bit tables, the float and double curves at the break
// point and beyond 1, per-plane runs, missing destination planes, thread independence.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "ColourTestUtil.h"
#include "NCT/ColorTrans.h"

using namespace colour_test;

namespace {

const double kBT709[5] = {0.45, 0.018, -0.099, 1.099, 4.5};

// A w x h x planes array whose element i (memory order) is f(i).
template <class T>
ArrayNT<T> Stack(int w, int h, int planes, const std::function<T(int)>& f) {
    CVector2<int> dims(3);
    dims[0] = w;
    dims[1] = h;
    dims[2] = planes;
    ArrayNT<T> a(dims);
    T* p = a.GetData();
    for (int i = 0; i < w * h * planes; ++i) p[i] = f(i);
    return a;
}

template <class T>
std::vector<int> Table(bool forward, const std::vector<int>& at) {
    std::vector<T> v(at.begin(), at.end());
    Array2dT<T> s = Plane<T>(int(v.size()), 1, v), d = Image<T>(int(v.size()), 1, C1);
    if (forward)
        Gamma(s, d, kBT709);
    else
        iGamma(s, d, kBT709);
    std::vector<int> out;
    for (size_t i = 0; i < v.size(); ++i) out.push_back(d.GetRowData(0)[i]);
    return out;
}

}  // namespace

TEST(Gamma, Tables) {
    EXPECT_EQ(Table<unsigned char>(true, {0, 4, 5, 100, 255}), (std::vector<int>{0, 18, 23, 159, 255}));
    EXPECT_EQ(Table<unsigned char>(false, {0, 18, 100, 255}), (std::vector<int>{0, 4, 43, 255}));
    // Around 0.081 x 65535 the two parts of the inverse do not meet.
    EXPECT_EQ(Table<unsigned short>(false, {5308, 5309, 65535}), (std::vector<int>{1180, 1176, 65535}));
    EXPECT_EQ(Table<unsigned short>(true, {0, 65535}), (std::vector<int>{0, 65535}));
}

template <class T>
void Curves(double tol) {
    const T bp = T(0.018);
    const T below = std::nextafter(bp, T(0));
    Array2dT<T> s = Plane<T>(8, 1, {T(0), T(0.01), T(1), T(2), bp, below, T(-0.5), T(0.5)});
    Array2dT<T> d = Image<T>(8, 1, C1);
    Gamma(s, d, kBT709);
    const auto f = [](double x) { return 1.099 * std::pow(x, 0.45) - 0.099; };
    const T* r = d.GetRowData(0);
    EXPECT_EQ(r[0], T(0));
    EXPECT_NEAR(r[1], 0.045, tol);
    EXPECT_NEAR(r[2], 1.0, tol);
    EXPECT_NEAR(r[3], f(2.0), tol);  // about 1.4023: no clamping
    EXPECT_NEAR(r[3], 1.4023, 1e-4);
    // float(0.018) lies below the break point 0.018: the linear segment.
    if (double(bp) == 0.018)
        EXPECT_NEAR(r[4], f(0.018), tol);
    else
        EXPECT_NEAR(r[4], 4.5 * double(bp), tol);
    EXPECT_NEAR(r[5], 4.5 * double(below), tol);
    // A break point the type holds exactly: the sample equal to it takes the power segment,
    // the one just below the linear one.
    const double exact[5] = {0.5, 0.0625, 0.0, 1.0, 4.0};
    Array2dT<T> e = Plane<T>(2, 1, {T(0.0625), std::nextafter(T(0.0625), T(0))});
    Array2dT<T> eo = Image<T>(2, 1, C1);
    Gamma(e, eo, exact);
    EXPECT_NEAR(eo.GetRowData(0)[0], 0.25, tol);
    EXPECT_NEAR(eo.GetRowData(0)[1], 0.25, 1e-6);
    EXPECT_LT(eo.GetRowData(0)[1], T(0.25));
    EXPECT_NEAR(r[6], -2.25, tol);  // negative samples take the linear segment
    EXPECT_NEAR(r[7], f(0.5), tol);
    // The inverse: a sample at break point x slope takes the power segment.
    Array2dT<T> back = Image<T>(8, 1, C1);
    Array2dT<T> y = Plane<T>(3, 1, {T(0.081), T(0.045), T(0.5)});
    Array2dT<T> x = Image<T>(3, 1, C1);
    iGamma(y, x, kBT709);
    const auto g = [](double v) { return std::pow((v + 0.099) / 1.099, 1.0 / 0.45); };
    EXPECT_NEAR(x.GetRowData(0)[0], g(double(T(0.081))), tol);
    EXPECT_NEAR(x.GetRowData(0)[1], 0.01, tol);
    EXPECT_NEAR(x.GetRowData(0)[2], g(0.5), tol);
    iGamma(d, back, kBT709);
    for (int i : {0, 1, 2, 3, 7}) EXPECT_NEAR(back.GetRowData(0)[i], s.GetRowData(0)[i], 20 * tol);
}

TEST(Gamma, FloatAndDoubleCurves) {
    Curves<float>(2e-6);
    Curves<double>(1e-12);
}

TEST(Gamma, PlanesAndMissingPlanes) {
    ScopedPool pool(1);
    ArrayNT<unsigned char> s = Stack<unsigned char>(5, 4, 3, [](int i) { return (unsigned char)(i * 4); });
    ArrayNT<unsigned char> d = Stack<unsigned char>(5, 4, 3, [](int) { return (unsigned char)7; });
    Gamma(s, d, kBT709);
    const std::vector<int> lut = Table<unsigned char>(true, [] {
        std::vector<int> v(256);
        for (int i = 0; i < 256; ++i) v[size_t(i)] = i;
        return v;
    }());
    for (int i = 0; i < 60; ++i) ASSERT_EQ(d.GetData()[i], lut[size_t(s.GetData()[i])]) << i;
    // Fewer destination planes: the first planes are converted, then the refusal.
    ArrayNT<double> fs = Stack<double>(3, 2, 3, [](int i) { return i / 20.0; });
    ArrayNT<double> fd = Stack<double>(3, 2, 2, [](int) { return -1.0; });
    EXPECT_EQ(ErrorOf([&] { iGamma(fs, fd, kBT709); }), Err("plane index is out of range"));
    for (int i = 0; i < 12; ++i) EXPECT_NE(fd.GetData()[i], -1.0);
    // More destination planes: the extra ones stay.
    ArrayNT<float> gs = Stack<float>(3, 2, 1, [](int i) { return i / 10.0f; });
    ArrayNT<float> gd = Stack<float>(3, 2, 2, [](int) { return -1.0f; });
    Gamma(gs, gd, kBT709);
    for (int i = 6; i < 12; ++i) EXPECT_EQ(gd.GetData()[i], -1.0f);
    // Interleaved planes are refused.
    Array2dT<float> c3 = Image<float>(2, 2, C3), c3b = Image<float>(2, 2, C3);
    EXPECT_EQ(ErrorOf([&] { Gamma(c3, c3b, kBT709); }), Err("Unsupported channel type"));
    // Empty planes.
    ArrayNT<unsigned short> es = Stack<unsigned short>(0, 4, 2, [](int) { return 0; }), ed = es;
    Gamma(es, ed, kBT709);
}

TEST(Gamma, ThreadIndependence) {
    std::mt19937 rng(2);
    std::uniform_real_distribution<double> u(-0.1, 1.2);
    ArrayNT<float> s = Stack<float>(400, 300, 2, [&](int) { return float(u(rng)); });
    ArrayNT<unsigned short> s16 = Stack<unsigned short>(400, 300, 1, [&](int i) { return (unsigned short)(i * 7); });
    ArrayNT<float> a = Stack<float>(400, 300, 2, [](int) { return 0.0f; }), b = Stack<float>(400, 300, 2, [](int) { return 0.0f; });
    ArrayNT<unsigned short> a16 = Stack<unsigned short>(400, 300, 1, [](int) { return 0; });
    ArrayNT<unsigned short> b16 = Stack<unsigned short>(400, 300, 1, [](int) { return 0; });
    {
        ScopedPool pool(1);
        iGamma(s, a, kBT709);
        Gamma(s16, a16, kBT709);
    }
    {
        ScopedPool pool(4);
        iGamma(s, b, kBT709);
        Gamma(s16, b16, kBT709);
    }
    for (int i = 0; i < 400 * 300 * 2; ++i) {
        const float x = a.GetData()[i], y = b.GetData()[i];
        ASSERT_TRUE(x == y || (x != x && y != y)) << i;
    }
    for (int i = 0; i < 400 * 300; ++i) ASSERT_EQ(a16.GetData()[i], b16.GetData()[i]);
}
