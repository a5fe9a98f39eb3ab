// Black-point compensation, absolute-colorimetric scaling and the chromaticity
// conversions: hand-worked values, guards, bit copies of the luminance, 16-bit
// encodings and refusals, and thread independence.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "ColourTestUtil.h"
#include "NCT/ColorTrans.h"
#include "NCT/ColorTransformation2.h"

using namespace colour_test;

namespace {

const double kFormWhite[3] = {0.964202880859375, 1.0, 0.82489013671875};

template <class T>
Array2dT<T> LikeP3(const Array2dT<T>& a, T fill = T(0)) {
    return Image<T>(a.GetWidth(), a.GetHeight(), P3, fill);
}

template <class Op>
struct ProfileFineBlocks : Op {
    using Op::Op;
    int MemorySizePerRoi() override { return -1; }
};

}  // namespace

TEST(BlackPoint, MovesBlackAndKeepsWhite) {
    Array2dT<double> xyz = Pixels<double>({{0, 0, 0}, {kFormWhite[0], kFormWhite[1], kFormWhite[2]}, {0.001, 0.5, 0}});
    Array2dT<double> up = LikeP3(xyz), down = LikeP3(xyz), copy = LikeP3(xyz);
    BlackPoint(xyz, up, kFormWhite, 1);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(At(up, 0, 0, k), kFormWhite[k] * 0.0034731);  // each channel its own white
        EXPECT_NEAR(At(up, 1, 0, k), kFormWhite[k], 1e-15);
    }
    EXPECT_NEAR(At(up, 0, 0, 0), 0.0033488, 1e-7);
    EXPECT_NEAR(At(up, 0, 0, 2), 0.0028649, 1e-7);
    BlackPoint(up, down, kFormWhite, -1);
    for (int x = 0; x < 3; ++x)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(At(down, x, 0, k), At(xyz, x, 0, k), 1e-15);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(At(down, 0, 0, k), 0.0);
    // Below the offset the inverse goes negative; nothing is clamped.
    EXPECT_LT(At(down, 2, 0, 2), 1e-15);
    Array2dT<double> low = Pixels<double>({{0, 0, 0}}), lowOut = LikeP3(low);
    BlackPoint(low, lowOut, kFormWhite, -1);
    EXPECT_NEAR(At(lowOut, 0, 0, 1), -0.0034731 * 1.0034852044636227, 1e-17);
    BlackPoint(xyz, copy, kFormWhite, 0);
    EXPECT_TRUE(SameMemory(copy, xyz));

    // Float: single-precision steps; 16 bits: through the XYZ encoding (x 32768).
    Array2dT<float> xf = Pixels<float>({{0, 0, 0}}), uf = LikeP3(xf);
    BlackPoint(xf, uf, kFormWhite, 1);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(At(uf, 0, 0, k), static_cast<float>(kFormWhite[k] * 0.0034731));
    Array2dT<unsigned short> x16 = Pixels<unsigned short>({{0, 0, 0}, {32768, 32768, 32768}}), u16 = LikeP3(x16);
    BlackPoint(x16, u16, kFormWhite, 1);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(At(u16, 0, 0, k), std::lround(kFormWhite[k] * 0.0034731 * 32768));
    EXPECT_EQ(At(u16, 1, 0, 1), 32768);
}

TEST(BlackPoint, IllegalDirectionWritesNothing) {
    for (int up : {2, -2}) {
        Array2dT<float> xf = Pixels<float>({{0.5f, 0.5f, 0.5f}}), d = LikeP3(xf, 7.0f);
        EXPECT_EQ(ErrorOf([&] { BlackPoint(xf, d, kFormWhite, up); }), Err("Illegal value"));
        for (int k = 0; k < 3; ++k) EXPECT_EQ(At(d, 0, 0, k), 7.0f);
    }
    Array2dT<double> c3 = Image<double>(2, 2, C3), p3 = Image<double>(2, 2, P3);
    EXPECT_EQ(ErrorOf([&] { BlackPoint(c3, c3, kFormWhite, 5); }), Err("Unsupported channel type"));
    (void)p3;
}

TEST(AbsoluteColorimetric, ScalesEachChannelByItsRatio) {
    const double sw[3] = {0.5, 1, 2}, dw[3] = {1, 1, 1}, zero[3] = {0, 1, 1};
    Array2dT<double> xyz = Pixels<double>({{0.3, 0.4, 0.5}, {0, 1, 2}}), out = LikeP3(xyz), same = LikeP3(xyz);
    AbsoluteColorimetric(xyz, out, sw, dw);
    EXPECT_EQ(At(out, 0, 0, 0), 0.15);
    EXPECT_EQ(At(out, 0, 0, 1), 0.4);
    EXPECT_EQ(At(out, 0, 0, 2), 1.0);
    AbsoluteColorimetric(xyz, same, kFormWhite, kFormWhite);
    EXPECT_TRUE(SameMemory(same, xyz));
    Array2dT<float> xf = Pixels<float>({{0.3f, 0.4f, 0.5f}, {0, 1, 2}}), of = LikeP3(xf), sf = LikeP3(xf);
    AbsoluteColorimetric(xf, sf, kFormWhite, kFormWhite);
    EXPECT_TRUE(SameMemory(sf, xf));
    // A zero destination component: infinite factor, NaN where the sample is 0; no error.
    AbsoluteColorimetric(xf, of, sw, zero);
    EXPECT_EQ(At(of, 0, 0, 0), std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(At(of, 1, 0, 0)));
    EXPECT_EQ(At(of, 0, 0, 2), 1.0f);
    Array2dT<unsigned short> x16 = Pixels<unsigned short>({{1000, 1000, 1000}}), o16 = LikeP3(x16);
    AbsoluteColorimetric(x16, o16, sw, dw);
    EXPECT_EQ(At(o16, 0, 0, 0), 500);
    EXPECT_EQ(At(o16, 0, 0, 1), 1000);
    EXPECT_EQ(At(o16, 0, 0, 2), 2000);
}

TEST(Chromaticity, D65WhiteAndBack) {
    Array2dT<double> w = Pixels<double>({{0.950455, 1, 1.088753}});
    Array2dT<double> uvL = LikeP3(w), upvpL = LikeP3(w), xyL = LikeP3(w);
    XYZ2uvL(w, uvL);
    XYZ2upvpL(w, upvpL);
    XYZ2xyL(w, xyL);
    const double D = 0.950455 + 15 + 3 * 1.088753;
    EXPECT_NEAR(At(uvL, 0, 0, 0), 0.197839, 5e-7);
    EXPECT_NEAR(At(uvL, 0, 0, 1), 0.312228, 5e-7);
    EXPECT_NEAR(At(upvpL, 0, 0, 1), 0.468342, 5e-7);
    EXPECT_NEAR(At(upvpL, 0, 0, 1), 9 / D, 1e-15);
    EXPECT_NEAR(At(xyL, 0, 0, 0), 0.312731, 5e-7);
    EXPECT_NEAR(At(xyL, 0, 0, 1), 0.329033, 5e-7);
    for (const auto* a : {&uvL, &upvpL, &xyL}) EXPECT_EQ(At(*const_cast<Array2dT<double>*>(a), 0, 0, 2), 1.0);
    Array2dT<double> b1 = LikeP3(w), b2 = LikeP3(w), b3 = LikeP3(w);
    uvL2XYZ(uvL, b1);
    upvpL2XYZ(upvpL, b2);
    xyL2XYZ(xyL, b3);
    for (const auto* b : {&b1, &b2, &b3}) {
        Array2dT<double>& r = *const_cast<Array2dT<double>*>(b);
        EXPECT_EQ(At(r, 0, 0, 0), 0.950455);
        EXPECT_EQ(At(r, 0, 0, 1), 1.0);
    }
    EXPECT_EQ(At(b3, 0, 0, 2), 1.088753);
    EXPECT_EQ(At(b1, 0, 0, 2), 1.0887529999999996);
    EXPECT_EQ(At(b2, 0, 0, 2), 1.0887529999999996);
}

template <class T>
void GuardsAndCopies(T bigU) {
    const T nan = std::numeric_limits<T>::quiet_NaN();
    Array2dT<T> xyz = Pixels<T>({{0, 0, 0}, {-1, 0, 0}, {nan, 0.5, 0.5}, {0.2, T(-0.0), 0.3}});
    // A NaN with a payload in the luminance of the last pixel.
    T payload;
    if constexpr (sizeof(T) == 4) {
        const std::uint32_t bits = 0x7FC01234u;
        std::memcpy(&payload, &bits, 4);
    } else {
        const std::uint64_t bits = 0x7FF8000000001234ull;
        std::memcpy(&payload, &bits, 8);
    }
    Array2dT<T> withPayload = Pixels<T>({{0.2, payload, 0.3}});
    for (auto f : {static_cast<void (*)(const Array2dT<T>&, Array2dT<T>&)>(XYZ2uvL),
                   static_cast<void (*)(const Array2dT<T>&, Array2dT<T>&)>(XYZ2upvpL),
                   static_cast<void (*)(const Array2dT<T>&, Array2dT<T>&)>(XYZ2xyL)}) {
        Array2dT<T> out = LikeP3(xyz), out2 = LikeP3(withPayload);
        f(xyz, out);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(At(out, 0, 0, k), T(0));  // denominator epsilon, numerators 0
        EXPECT_TRUE(std::isnan(At(out, 2, 0, 0)) && std::isnan(At(out, 2, 0, 1)));
        EXPECT_EQ(At(out, 2, 0, 2), T(0.5));
        EXPECT_TRUE(std::signbit(At(out, 3, 0, 2)));  // -0.0 copied
        f(withPayload, out2);
        EXPECT_EQ(std::memcmp(&At(out2, 0, 0, 2), &payload, sizeof(T)), 0);
    }
    Array2dT<T> u = LikeP3(xyz);
    XYZ2uvL(xyz, u);
    EXPECT_EQ(At(u, 1, 0, 0), bigU);  // -4 / epsilon
    EXPECT_EQ(At(u, 1, 0, 1), T(0));
    // uvL (u, 0, 0) -> (0, 0, 0); the Y output is the L input bit for bit.
    Array2dT<T> uv = Pixels<T>({{0.3, 0, 0}, {0.2, 0.3, payload}}), back = LikeP3(uv);
    uvL2XYZ(uv, back);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(At(back, 0, 0, k), T(0));
    EXPECT_EQ(std::memcmp(&At(back, 1, 0, 1), &payload, sizeof(T)), 0);
}

TEST(Chromaticity, GuardsNaNAndLuminanceBits) {
    GuardsAndCopies<float>(-33554432.0f);
    GuardsAndCopies<double>(-1.8014398509481984e16);
}

TEST(Chromaticity, SixteenBitsRunForUvLOnly) {
    ScopedPool pool(1);
    Array2dT<unsigned short> xyz = Pixels<unsigned short>({{31148, 32768, 35676}}), uvL = LikeP3<unsigned short>(xyz, 7);
    XYZ2uvL(xyz, uvL);
    // The uvL planes take the Luv code 2 scales by position: u as L (x 655.35), v as u
    // ((v + 134) x 65535 / 354), L as v ((L + 140) x 65535 / 256).
    const double X = 31148 / 32768.0, Y = 1.0, Z = 35676 / 32768.0, D = (15 * Y + X) + 3 * Z;
    EXPECT_NEAR(At(uvL, 0, 0, 0), 4 * X / D * 655.35, 0.5 + 1e-3);
    EXPECT_NEAR(At(uvL, 0, 0, 1), (6 * Y / D + 134) * 65535 / 354, 0.5 + 1e-3);
    EXPECT_NEAR(At(uvL, 0, 0, 2), (Y + 140) * 65535 / 256, 0.5 + 1e-3);
    Array2dT<unsigned short> back = LikeP3(xyz);
    uvL2XYZ(uvL, back);
    // u is kept to 1/655.35 (0.8% of the white's u), which Z feels most.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(At(back, 0, 0, k), At(xyz, 0, 0, k), 0.03 * At(xyz, 0, 0, k));
    using F = void (*)(const Array2dT<unsigned short>&, Array2dT<unsigned short>&);
    for (F f : {static_cast<F>(XYZ2upvpL), static_cast<F>(upvpL2XYZ), static_cast<F>(XYZ2xyL),
                static_cast<F>(xyL2XYZ)}) {
        Array2dT<unsigned short> d = LikeP3<unsigned short>(xyz, 7);
        EXPECT_EQ(ErrorOf([&] { f(xyz, d); }), Err("Unsupported mode"));
        for (int k = 0; k < 3; ++k) EXPECT_EQ(At(d, 0, 0, k), 7);
    }
    Array2dT<float> c3 = Image<float>(2, 2, C3), p3 = Image<float>(2, 2, P3, 4.0f);
    EXPECT_EQ(ErrorOf([&] { XYZ2xyL(c3, p3); }), Err("Unsupported channel type"));
    EXPECT_EQ(At(p3, 0, 0, 0), 4.0f);
}

template <template <class> class Op, class T>
void ChromaSplit(const Array2dT<T>& src, eColorSpace in, eColorSpace out) {
    Array2dT<T> one = LikeP3(src), four = LikeP3(src);
    {
        ScopedPool pool(1);
        Op<T> op(src, one, UnitWhitePoint, in, out);
        op.Run();
    }
    {
        ScopedPool pool(4);
        ProfileFineBlocks<Op<T>> op(src, four, UnitWhitePoint, in, out);
        op.Run();
    }
    EXPECT_TRUE(SameMemory(one, four));
}

TEST(CieProfileSteps, ResultsDoNotDependOnThePoolSize) {
    std::mt19937 rng(2);
    std::uniform_real_distribution<double> u(-0.1, 1.1);
    Array2dT<double> d = Planar<double>(199, 71, [&](int, int, int) { return u(rng); });
    Array2dT<float> f = Planar<float>(199, 71, [&](int, int, int) { return static_cast<float>(u(rng)); });
    ChromaSplit<CT_XYZ2uvLMat>(d, CS_XYZ, CS_uvL);
    ChromaSplit<CT_uvL2XYZMat>(f, CS_uvL, CS_XYZ);
    ChromaSplit<CT_XYZ2upvpLMat>(f, CS_XYZ, CS_upvpL);
    ChromaSplit<CT_upvpL2XYZMat>(d, CS_upvpL, CS_XYZ);
    ChromaSplit<CT_XYZ2xyL>(d, CS_XYZ, CS_xyL);
    ChromaSplit<CT_xyL2XYZ>(f, CS_xyL, CS_XYZ);
    Array2dT<double> a1 = LikeP3(d), a4 = LikeP3(d);
    {
        ScopedPool pool(1);
        CT_BlackPoint<double> op(d, a1, kFormWhite, 1);
        op.Run();
    }
    {
        ScopedPool pool(4);
        ProfileFineBlocks<CT_BlackPoint<double>> op(d, a4, kFormWhite, 1);
        op.Run();
    }
    EXPECT_TRUE(SameMemory(a1, a4));
    const double sw[3] = {0.5, 1, 2};
    Array2dT<float> c1 = LikeP3(f), c4 = LikeP3(f);
    {
        ScopedPool pool(1);
        CT_AbsoluteColorimetric<float> op(f, c1, sw, kFormWhite);
        op.Run();
    }
    {
        ScopedPool pool(4);
        ProfileFineBlocks<CT_AbsoluteColorimetric<float>> op(f, c4, sw, kFormWhite);
        op.Run();
    }
    EXPECT_TRUE(SameMemory(c1, c4));
}
