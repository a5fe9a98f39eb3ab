// Arithmetic with a constant: the own loops of signed char, int and unsigned int,
// the layouts each form serves, its checks, and the division statuses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ArithFixture.h"
#include "NIPPI/NIppiArithC.h"

using namespace arith;

namespace {
using F = std::vector<float>;
using S8 = std::vector<signed char>;
const double kInf = std::numeric_limits<double>::infinity();
}  // namespace

TEST(NippiArithC, UnsignedAndSignedIntOwnLoops) {
    // 4294967290 + 10 would wrap round to 4 in 32 bits. The loop has to stop at 4294967295
    // instead.
    auto u = Img<unsigned int>(3, 1, {5u, 4294967290u, 4294967295u}), ud = Fill<unsigned int>(3, 1, 0u);
    EXPECT_EQ(ippiAddC(u, ud, 10u), ippStsNoErr);
    EXPECT_EQ(Read(ud), (std::vector<unsigned int>{15u, 4294967295u, 4294967295u}));
    auto v = Img<unsigned int>(3, 1, {5u, 10u, 4294967295u});
    // 5 - 10 would wrap to a huge value and is held at 0, and 10 - 10 reaches 0 without clamping.
    EXPECT_EQ(ippiSubC(v, ud, 10u), ippStsNoErr);
    EXPECT_EQ(Read(ud)[0], 0u);
    EXPECT_EQ(Read(ud)[1], 0u);
    EXPECT_EQ(ippiSubC(v, ud, 1u), ippStsNoErr);
    EXPECT_EQ(Read(ud), (std::vector<unsigned int>{4u, 9u, 4294967294u}));
    auto i = Img<int>(2, 1, {-2147483647 - 1, 2147483647}), id = Fill<int>(2, 1, 0);
    // The smallest int minus 1 stays at the smallest int, because signed overflow must not take
    // place in the loop.
    EXPECT_EQ(ippiSubC(i, id, 1), ippStsNoErr);
    EXPECT_EQ(Read(id)[0], -2147483647 - 1);
    // Subtracting -1 is an addition, so this call tests the upper limit with the same function.
    EXPECT_EQ(ippiSubC(i, id, -1), ippStsNoErr);
    EXPECT_EQ(Read(id)[1], 2147483647);
}

TEST(NippiArithC, SignedCharClampsInsteadOfWrapping) {
    auto d = Fill<signed char>(1, 1, 0);
    // The constant is a short and may lie outside the range of signed char. 10 + 200 = 210 is
    // clamped to 127, and the constant must not be narrowed before the subtraction.
    EXPECT_EQ(ippiSubC(Img<signed char>(1, 1, {10}), d, short(-200)), ippStsNoErr);
    EXPECT_EQ(Read(d), (S8{127}));
    EXPECT_EQ(ippiSubC(Img<signed char>(1, 1, {-10}), d, short(200)), ippStsNoErr);
    EXPECT_EQ(Read(d), (S8{-128}));
    // -126 - 5 = -131 would wrap to 125, so the sign of the result tells clamping from wrapping.
    EXPECT_EQ(ippiSubC(Img<signed char>(1, 1, {-126}), d, short(5)), ippStsNoErr);
    EXPECT_EQ(Read(d), (S8{-128}));
    // 120 + 10 = 130 is above the upper limit, and the next addition passes the lower one with
    // -130.
    EXPECT_EQ(ippiAddC(Img<signed char>(1, 1, {120}), d, static_cast<signed char>(10)), ippStsNoErr);
    EXPECT_EQ(Read(d), (S8{127}));
    EXPECT_EQ(ippiAddC(Img<signed char>(1, 1, {-120}), d, static_cast<signed char>(-10)), ippStsNoErr);
    EXPECT_EQ(Read(d), (S8{-128}));
    EXPECT_EQ(ErrorOf([] {
                  auto a = Fill<signed char>(2, 1, 0), b = Fill<signed char>(1, 1, 0);
                  ippiAddC(a, b, static_cast<signed char>(1));
              }),
              "Error Message: Sizes mismatch");
}

TEST(NippiArithC, DoubleReverseDivisionFollowsIeee) {
    auto s = Img<double>(3, 1, {0.0, -0.0, 4.0}), d = Fill<double>(3, 1, 0.0);
    // The constant is the numerator: 1 / 0 gives infinity, 1 / -0 gives minus infinity and 1 / 4
    // gives 0.25. No warning is returned for the zeros.
    EXPECT_EQ(ippiDivCRev(s, d, 1.0), ippStsNoErr);
    EXPECT_EQ(Read(d), (std::vector<double>{kInf, -kInf, 0.25}));
    // Now in place with a numerator of 0, so the first element is 0 / 0, which is NaN.
    EXPECT_EQ(ippiDivCRev(s, 0.0), ippStsNoErr);
    EXPECT_TRUE(std::isnan(Read(s)[0]));
    // The float form runs IPP rows: a zero element is reported as a warning.
    auto f = Img<float>(2, 1, {0.f, 2.f});
    EXPECT_EQ(ippiDivCRev(f, 1.f), ippStsDivByZero);
    // The warning does not stop the row: the element after the zero is still divided, 1 / 2 = 0.5.
    EXPECT_EQ(Read(f)[1], 0.5f);
}

TEST(NippiArithC, FloatMultiplicationServesThreeChannelsAndPlanes) {
    // Two pixels of three channels are six samples in a row, and all six must be doubled.
    auto c3 = Img<float>(2, 1, {1, 2, 3, 4, 5, 6}, C3), o3 = Fill<float>(2, 1, 0, C3);
    EXPECT_EQ(ippiMulC(c3, o3, 2.f), ippStsNoErr);
    EXPECT_EQ(Read(o3), (F{2, 4, 6, 8, 10, 12}));
    // One pixel in three planes: each plane holds a single sample, so a call that handled the
    // first plane alone would leave 2 and 3 unchanged.
    auto p3 = Img<float>(1, 1, {1, 2, 3}, P3);
    EXPECT_EQ(ippiMulC(p3, 3.f), ippStsNoErr);
    EXPECT_EQ(Read(p3), (F{3, 6, 9}));
    EXPECT_EQ(ippiMulC(c3, 0.5f), ippStsNoErr);
    EXPECT_EQ(Read(c3), (F{0.5f, 1, 1.5f, 2, 2.5f, 3}));
    // Four channels are outside the layouts that multiplication serves.
    auto c4 = Fill<float>(1, 1, 1, C4);
    EXPECT_EQ(ErrorOf([&] { ippiMulC(c4, 2.f); }), kIllegal);
    // The in-place addition is narrower than the multiplication: three channels work above and are
    // refused here.
    auto f3 = Fill<float>(1, 1, 1, C3);
    EXPECT_EQ(ErrorOf([&] { ippiAddC(f3, 1.f); }), kIllegal);
}

TEST(NippiArithC, InPlaceIntegerMultiplicationLayouts) {
    auto u8p1 = Fill<unsigned char>(2, 1, 3, P1);
    // The last argument is the scale factor. This form refuses the one-plane layout before it
    // writes, whereas the unsigned short form below accepts it.
    EXPECT_EQ(ErrorOf([&] { ippiMulC(u8p1, static_cast<unsigned char>(2), 0); }), "Error Message: Wrong channel type");
    EXPECT_EQ(Read(u8p1), (std::vector<unsigned char>{3, 3}));
    auto u16p1 = Fill<unsigned short>(2, 1, 30000, P1);
    // 30000 * 3 = 90000 exceeds 16 bits and is held at 65535.
    EXPECT_EQ(ippiMulC(u16p1, static_cast<unsigned short>(3), 0), ippStsNoErr);
    EXPECT_EQ(Read(u16p1), (std::vector<unsigned short>{65535, 65535}));
    auto u8 = Img<unsigned char>(2, 1, {3, 5});
    // A scale factor of 1 halves the product, and ties go to the even neighbour.
    EXPECT_EQ(ippiMulC(u8, static_cast<unsigned char>(1), 1), ippStsNoErr);
    EXPECT_EQ(Read(u8), (std::vector<unsigned char>{2, 2}));  // 1.5 -> 2, 2.5 -> 2
}

TEST(NippiArithC, ReverseSubtractionComplementsThreeChannels) {
    auto s = Img<unsigned char>(2, 1, {0, 10, 255, 1, 2, 3}, C3), d = Fill<unsigned char>(2, 1, 0, C3);
    // The constant is the minuend, so 255 - x gives the complement of each sample: 10 becomes 245
    // and 255 becomes 0.
    EXPECT_EQ(ippiSubCRev(s, d, static_cast<unsigned char>(255), 0), ippStsNoErr);
    EXPECT_EQ(Read(d), (std::vector<unsigned char>{255, 245, 0, 254, 253, 252}));
    auto sh = Img<short>(2, 1, {1, -32768});
    // -32768 - 1 is clamped to -32768, and -32768 + 32768 is exactly 0.
    EXPECT_EQ(ippiSubCRev(sh, static_cast<short>(-32768), 0), ippStsNoErr);
    EXPECT_EQ(Read(sh), (std::vector<short>{-32768, 0}));
    auto s16 = Fill<short>(1, 1, 0, C3), d16 = Fill<short>(1, 1, 0, C3);
    // Three channels are served for unsigned char but not for short.
    EXPECT_EQ(ErrorOf([&] { ippiSubCRev(s16, d16, static_cast<short>(1), 0); }), kIllegal);
}

TEST(NippiArithC, DestinationSizesAreChecked) {
    // The short addition checks its destination too, so IPP never writes Src's ROI
    // size into a smaller Dst.
    auto big = Fill<short>(4, 4, 1), small = Fill<short>(2, 2, 0);
    EXPECT_EQ(ErrorOf([&] { ippiAddC(big, small, static_cast<short>(1), 0); }), "Error Message: Sizes mismatch: Src, Dst");
    // The small image is still all zeros, so the sizes were compared before IPP was called.
    EXPECT_EQ(Read(small), std::vector<short>(4, 0));
    auto i = Fill<int>(2, 2, 1), j = Fill<int>(2, 3, 0);
    // The widths agree and only the heights differ, so both dimensions have to be compared.
    EXPECT_EQ(ErrorOf([&] { ippiAddC(i, j, 1, 0); }), "Error Message: Sizes mismatch");
    auto f = Fill<float>(2, 2, 1), g = Fill<float>(3, 2, 0);
    EXPECT_EQ(ErrorOf([&] { ippiDivC(f, g, 2.f); }), "Error Message: Sizes mismatch: Src, Dst");
    auto s = Img<short>(2, 1, {32767, -5}), d = Fill<short>(2, 1, 0);
    // 32767 + 1 stays at 32767, and -5 + 1 = -4 shows an ordinary sum beside it.
    EXPECT_EQ(ippiAddC(s, d, static_cast<short>(1), 0), ippStsNoErr);
    EXPECT_EQ(Read(d), (std::vector<short>{32767, -4}));
}

TEST(NippiArithC, DivisionByAZeroConstantIsRefusedByIpp) {
    auto f = Img<float>(2, 1, {1, 2});
    // A zero constant is an error and leaves the image as it was. A zero element in the reverse
    // division above is a warning, and the work goes on.
    EXPECT_EQ(ippiDivC(f, 0.f), ippStsDivByZeroErr);
    EXPECT_EQ(Read(f), (F{1, 2}));
    auto d = Img<double>(1, 2, {1, 2}), o = Fill<double>(1, 2, 9.0);
    EXPECT_EQ(ippiDivC(d, o, 0.0), ippStsDivByZeroErr);  // first row's error ends the loop
    EXPECT_EQ(Read(o), (std::vector<double>{9, 9}));
    auto u = Img<unsigned short>(3, 1, {5, 7, 9}), uo = Fill<unsigned short>(3, 1, 0);
    // The quotients 2.5, 3.5 and 4.5 are ties and go to the even neighbours 2, 4 and 4.
    EXPECT_EQ(ippiDivC(u, uo, static_cast<unsigned short>(2), 0), ippStsNoErr);
    EXPECT_EQ(Read(uo), (std::vector<unsigned short>{2, 4, 4}));
}

TEST(NippiArithC, RowLoopsOnEmptyRois) {
    // With height 0 the row loop makes no pass, so no IPP call can object to the size and the
    // status stays clean.
    auto h0 = Fill<double>(3, 0, 0.0);
    EXPECT_EQ(ippiAddC(h0, 1.0), ippStsNoErr);
    EXPECT_EQ(ippiMulC(h0, h0, 2.0), ippStsNoErr);
    auto u0 = Fill<unsigned int>(3, 0, 0u);
    EXPECT_EQ(ippiAddC(u0, u0, 1u), ippStsNoErr);
    // A width of 0 hands IPP rows of length 0: the size error reaches the caller.
    auto w0 = ZeroWidth<double>(2);
    EXPECT_EQ(ippiMulC(w0, 2.0), ippStsSizeErr);
    // Single IPP calls receive the empty size.
    auto f0 = ZeroWidth<float>(2);
    // This form hands the whole region to IPP at once, so the refusal is IPP's own and is not
    // gathered from rows.
    EXPECT_EQ(ippiSubC(f0, 1.f), ippStsSizeErr);
}
