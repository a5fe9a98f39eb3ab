// ippiMirror through the wrappers.
#include "ImageFixture.h"
#include "NIPPI/NIppi.h"

namespace {

using namespace fixture;

TEST(Mirror, DoubleAxes) {
    // The axis is held as a plain int so that the table can also try 7, a number with no named
    // axis.
    struct Row {
        int axis;
        std::vector<double> expected;
    };
    // The source is 1 2 3 over 4 5 6. Axis 0 swaps the rows, 1 reverses each row, 2 does both, and
    // 7 gives an unchanged copy with ippStsNoErr.
    const Row rows[] = {{0, {4, 5, 6, 1, 2, 3}},
                        {1, {3, 2, 1, 6, 5, 4}},
                        {2, {6, 5, 4, 3, 2, 1}},
                        {7, {1, 2, 3, 4, 5, 6}}};
    for (const Row& r : rows) {
        Array2dT<double> src = Counting<double>(3, 2, C1), dst = Filled<double>(3, 2, C1, 0.0);
        ASSERT_EQ(ippiMirror(src, dst, static_cast<IppiAxis>(r.axis)), ippStsNoErr);
        EXPECT_EQ(Read(dst), r.expected) << r.axis;
        // Onto itself.
        ASSERT_EQ(ippiMirror(src, src, static_cast<IppiAxis>(r.axis)), ippStsNoErr);
        // The in-place call has to come second, because it overwrites the source that the call
        // into dst reads.
        EXPECT_EQ(Read(src), r.expected) << r.axis;
    }
    // With three rows the middle one is its own mirror partner, so in place 4 5 6 must still be
    // reversed to 6 5 4 around the fixed centre 5.
    Array2dT<double> odd = Counting<double>(3, 3, C1);
    ASSERT_EQ(ippiMirror(odd, odd, ippAxsBoth), ippStsNoErr);
    EXPECT_EQ(Read(odd), (std::vector<double>{9, 8, 7, 6, 5, 4, 3, 2, 1}));
}

TEST(Mirror, IppTypes) {
    // Pixels trade places but the samples inside each keep their order: (1 2 3)(4 5 6) becomes (4
    // 5 6)(1 2 3), not 6 5 4 3 2 1.
    Array2dT<unsigned char> c3 = Counting<unsigned char>(2, 1, C3), d3 = Filled<unsigned char>(2, 1, C3, 0);
    ASSERT_EQ(ippiMirror(c3, d3, ippAxsVertical), ippStsNoErr);
    EXPECT_EQ(Read(d3), (std::vector<unsigned char>{4, 5, 6, 1, 2, 3}));
    Array2dT<short> s = Counting<short>(1, 3, C1, -1), t = Filled<short>(1, 3, C1, 0);
    ASSERT_EQ(ippiMirror(s, t, ippAxsHorizontal), ippStsNoErr);
    EXPECT_EQ(Read(t), (std::vector<short>{1, 0, -1}));
    // The -1 fill marks the destination's alpha. The source alphas 4 and 8 are not copied, so both
    // fourth samples stay -1.
    Array2dT<float> f = Counting<float>(2, 1, AC4), g = Filled<float>(2, 1, AC4, -1.f);
    ASSERT_EQ(ippiMirror(f, g, ippAxsBoth), ippStsNoErr);
    EXPECT_EQ(Read(g), (std::vector<float>{5, 6, 7, -1, 1, 2, 3, -1}));
    // Here an unknown axis comes back as a status without an exception, unlike double, where axis
    // 7 succeeds as a copy.
    Array2dT<unsigned short> u = Counting<unsigned short>(2, 2, C4), v = Filled<unsigned short>(2, 2, C4, 0);
    ASSERT_EQ(ippiMirror(u, v, static_cast<IppiAxis>(5)), ippStsMirrorFlipErr);
}

TEST(Mirror, RefusalsAndEmpty) {
    Array2dT<unsigned char> p8(Size2d<int>(2, 2), P3), q8(Size2d<int>(2, 2), P3);
    EXPECT_EQ(ErrorOf([&] { ippiMirror(p8, q8, ippAxsBoth); }), kIllegal);
    Array2dT<float> pf(Size2d<int>(2, 2), P3), qf(Size2d<int>(2, 2), P3);
    EXPECT_EQ(ErrorOf([&] { ippiMirror(pf, qf, ippAxsBoth); }), kIllegal);
    Array2dT<double> pd(Size2d<int>(2, 2), P3), qd(Size2d<int>(2, 2), P3);
    EXPECT_EQ(ErrorOf([&] { ippiMirror(pd, qd, ippAxsBoth); }), kIllegal);
    Array2dT<double> d3(Size2d<int>(2, 2), C3), e3(Size2d<int>(2, 2), C3);
    EXPECT_EQ(ErrorOf([&] { ippiMirror(d3, e3, ippAxsBoth); }), kIllegal);
    // Layouts and sizes both differ here, yet the call succeeds: an empty image ends it before
    // either check can refuse the pair.
    Array2dT<short> empty(Size2d<int>(0, 2), P4), other(Size2d<int>(5, 0), C2);
    EXPECT_EQ(ippiMirror(empty, other, ippAxsBoth), ippStsNoErr);
    // Both images hold six pixels, so it is the width and height that are compared, not the pixel
    // count.
    Array2dT<short> a(Size2d<int>(2, 3), C1), b(Size2d<int>(3, 2), C1);
    EXPECT_EQ(ErrorOf([&] { ippiMirror(a, b, ippAxsBoth); }), "Error Message: Sizes mismatch: Src, Dst");
}

}  // namespace
