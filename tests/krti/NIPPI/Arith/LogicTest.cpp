// Bitwise wrappers: layout dispatch, the fit of the second source, XOR with a
// constant for signed types, and shifts.
#include <gtest/gtest.h>

#include <vector>

#include "ArithFixture.h"
#include "NIPPI/NIppiLogic.h"

using namespace arith;

namespace {
using M = std::vector<unsigned char>;
}

TEST(NippiLogic, DispatchAndRefusals) {
    auto a = Img<unsigned char>(2, 1, {0xF0, 0x0F}), b = Img<unsigned char>(2, 1, {0x3C, 0xFF});
    auto d = Fill<unsigned char>(2, 1, 0);
    EXPECT_EQ(ippiAnd(a, b, d), ippStsNoErr);
    // 0xF0 & 0x3C = 0x30 and 0x0F & 0xFF = 0x0F.
    EXPECT_EQ(Read(d), (M{0x30, 0x0F}));
    // The two-argument form stores into its second image, so b changes here. The XOR below uses
    // the new b: 0xF0 ^ 0xFC = 0x0C and 0x0F ^ 0xFF = 0xF0.
    EXPECT_EQ(ippiOr(a, b), ippStsNoErr);
    EXPECT_EQ(Read(b), (M{0xFC, 0xFF}));
    EXPECT_EQ(ippiXor(a, b, d), ippStsNoErr);
    EXPECT_EQ(Read(d), (M{0x0C, 0xF0}));
    auto c3 = Img<unsigned char>(1, 1, {1, 2, 3}, C3), c1 = Fill<unsigned char>(1, 1, 0);
    EXPECT_EQ(ErrorOf([&] { ippiAnd(c3, c1); }), kIllegal);
    auto p4 = Fill<unsigned char>(1, 1, 0, P4);
    EXPECT_EQ(ErrorOf([&] { ippiNot(p4); }), kIllegal);
    auto ac4 = Img<unsigned char>(1, 1, {0, 1, 2, 9}, AC4);
    EXPECT_EQ(ippiNot(ac4), ippStsNoErr);
    // The three colour samples are inverted, 0 to 255 and so on, while the fourth sample, alpha,
    // keeps its 9.
    EXPECT_EQ(Read(ac4), (M{255, 254, 253, 9}));
    auto out = Fill<unsigned char>(1, 1, 0, C3);
    EXPECT_EQ(ippiNot(c3, out), ippStsNoErr);
    EXPECT_EQ(Read(out), (M{254, 253, 252}));
    // The second source takes no part in the pair but must fit the C3 variant.
    auto src1 = Fill<unsigned char>(4, 2, 1, C3), src2 = Fill<unsigned char>(4, 2, 1), dst = Fill<unsigned char>(4, 2, 0, C3);
    EXPECT_EQ(ErrorOf([&] { ippiOr(src1, src2, dst); }), kMismatch);
    auto wide = Fill<unsigned char>(2, 1, 0, C3);
    // Both images are C3, so the layout pair is accepted and the width difference of 1 against 2
    // is what gets reported.
    EXPECT_EQ(ErrorOf([&] { ippiNot(c3, wide); }), "Error Message: Sizes mismatch: Src, Dst");
}

TEST(NippiLogic, XorWithAConstantIsBitwiseForSignedTypes) {
    auto s = Img<short>(2, 1, {0, -1}), d = Fill<short>(2, 1, 0);
    EXPECT_EQ(ippiXorC(s, d, static_cast<short>(0x7FFF)), ippStsNoErr);
    // -1 is 0xFFFF, and 0xFFFF ^ 0x7FFF = 0x8000, the most negative short. The sign bit is handled
    // like the other bits.
    EXPECT_EQ(Read(d), (std::vector<short>{0x7FFF, static_cast<short>(0x8000)}));
    auto c = Img<signed char>(1, 1, {-128}), cd = Fill<signed char>(1, 1, 0);
    EXPECT_EQ(ippiXorC(c, cd, static_cast<signed char>(-1)), ippStsNoErr);
    // -128 is 0x80, and 0x80 ^ 0xFF = 0x7F = 127. An arithmetic negation would not fit in a signed
    // char.
    EXPECT_EQ(Read(cd), (std::vector<signed char>{127}));
    auto u = Img<unsigned short>(1, 1, {0x00FF});
    EXPECT_EQ(ippiXorC(u, static_cast<unsigned short>(0xFFFF)), ippStsNoErr);
    EXPECT_EQ(Read(u), (std::vector<unsigned short>{0xFF00}));
    auto m = Img<unsigned char>(2, 1, {0, 255});
    // XOR with 255 inverts every bit of a byte, so 0 and 255 trade places.
    EXPECT_EQ(ippiXorC(m, static_cast<unsigned char>(255)), ippStsNoErr);
    EXPECT_EQ(Read(m), (M{255, 0}));
}

TEST(NippiLogic, Shifts) {
    auto a = Img<unsigned char>(2, 1, {0x81, 0x40}), d = Fill<unsigned char>(2, 1, 0);
    EXPECT_EQ(ippiLShiftC(a, d, 1u), ippStsNoErr);
    // 0x81 << 1 is 0x102, and the bit shifted out of the byte is dropped, leaving 0x02; there is
    // no saturation and no carry into the neighbouring pixel.
    EXPECT_EQ(Read(d), (M{0x02, 0x80}));
    EXPECT_EQ(ippiRShiftC(a, d, 6u), ippStsNoErr);
    // Right shifts of unsigned samples fill with zeros: 0x81 >> 6 = 2 and 0x40 >> 6 = 1.
    EXPECT_EQ(Read(d), (M{0x02, 0x01}));
    // The in-place form comes last because the two calls before it need the original contents of
    // a.
    EXPECT_EQ(ippiRShiftC(a, 7u), ippStsNoErr);
    EXPECT_EQ(Read(a), (M{1, 0}));
    auto one = Fill<unsigned char>(1, 1, 0);
    EXPECT_EQ(ErrorOf([&] { ippiLShiftC(a, one, 1u); }), "Error Message: Sizes mismatch: Src, Dst");
}
