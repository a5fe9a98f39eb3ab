// Arithmetic of two images: size messages, layout dispatch and planar fallbacks,
// operand order, the own loops of signed char, reverse subtraction, row-loop
// statuses, and the layout checks that keep IPP inside every array it touches.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ArithFixture.h"
#include "NIPPI/NIppiArith.h"

using namespace arith;

namespace {
using F = std::vector<float>;
using D = std::vector<double>;
using S8 = std::vector<signed char>;
}  // namespace

TEST(NippiArith, SizeMessagesFollowEachForm) {
    auto f22 = Fill<float>(2, 2, 1), f23 = Fill<float>(2, 3, 1);
    auto d22 = Fill<double>(2, 2, 1), d23 = Fill<double>(2, 3, 1);
    auto s22 = Fill<short>(2, 2, 1), s23 = Fill<short>(2, 3, 1);
    auto i22 = Fill<int>(2, 2, 1), i23 = Fill<int>(2, 3, 1);
    auto c22 = Fill<signed char>(2, 2, 1), c23 = Fill<signed char>(2, 3, 1);
    auto u22 = Fill<unsigned char>(2, 2, 1), u23 = Fill<unsigned char>(2, 3, 1);
    // Each entry has one array of a different height, so one pair fails and its message shows
    // which pair was compared. The wording differs between types and between the in-place and
    // three-array forms, so a change in one form must not be copied to the others.
    const struct {
        std::function<void()> call;
        std::string message;
    } cases[] = {
        {[&] { ippiAdd(s22, s23, 0); }, "Sizes mismatch: Src, SrcDst"},
        {[&] { ippiAdd(s22, s23, s22, 0); }, "Sizes mismatch: Src1, Src2"},
        {[&] { ippiAdd(s22, s22, s23, 0); }, "Sizes mismatch: Src2, Dst"},
        {[&] { ippiAdd(i22, i22, i23, 0); }, "Sizes mismatch"},
        {[&] { ippiAdd(d23, d22, d22); }, "Sizes mismatch"},
        {[&] { ippiSub(d22, d23); }, "Sizes mismatch"},
        {[&] { ippiSub(c22, c23, c22); }, "Sizes mismatch: Src, SrcDst"},
        {[&] { ippiSub(c22, c22, c23); }, "Sizes mismatch: Src, SrcDst"},
        {[&] { ippiSubRev(u22, u23, 0); }, "Sizes mismatch"},
        {[&] { ippiMul(d22, d23); }, "Sizes mismatch: Src2, Dst"},
        {[&] { ippiMul(f22, f22, f23); }, "Sizes mismatch: Src2, Dst"},
        {[&] { ippiDiv(f22, f23); }, "Sizes mismatch: Denom, SrcDst"},
        {[&] { ippiDiv(d22, d23); }, "Sizes mismatch: Denom, Numerator"},
        {[&] { ippiDiv(f22, f23, f22); }, "Sizes mismatch: Denom, Numerator"},
        {[&] { ippiDiv(f22, f22, f23); }, "Sizes mismatch: Numerator, Dst"},
    };
    // The prefix is added here once, and the table holds the part that varies.
    for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.call), "Error Message: " + c.message);
    // Two empty ROIs pass whatever their shapes; the row loop then makes no call.
    auto e05 = Fill<double>(0, 5, 0.0), e30 = Fill<double>(3, 0, 0.0);
    // 3 x 0 and 0 x 5 share neither width nor height, so comparing the dimensions alone would
    // refuse them.
    EXPECT_EQ(ippiAdd(e30, e05), ippStsNoErr);
}

TEST(NippiArith, SignedCharSaturatesInItsOwnLoops) {
    // The sums are 200, -200 and -1. The first two leave the range and are clamped to 127 and
    // -128, and the third shows that values in range pass unchanged.
    auto a = Img<signed char>(3, 1, {100, -100, 127}), b = Img<signed char>(3, 1, {100, -100, -128});
    auto d = Fill<signed char>(3, 1, 0);
    EXPECT_EQ(ippiAdd(a, b, d), ippStsNoErr);
    EXPECT_EQ(Read(d), (S8{127, -128, -1}));
    auto s1 = Img<signed char>(1, 1, {100}), s2 = Img<signed char>(1, 1, {-100}), diff = Fill<signed char>(1, 1, 0);
    EXPECT_EQ(ippiSub(s1, s2, diff), ippStsNoErr);
    EXPECT_EQ(Read(diff), (S8{-128}));  // Src2 - Src1 = -200
    auto src = Img<signed char>(1, 1, {-100}), sd = Img<signed char>(1, 1, {100});
    // In place, the source is subtracted from the destination: 100 - (-100) = 200, clamped to 127.
    EXPECT_EQ(ippiSub(src, sd), ippStsNoErr);
    EXPECT_EQ(Read(sd), (S8{127}));
    // This continues with the 127 left by the previous call, so the order of these calls matters.
    // The destination is now the subtrahend.
    EXPECT_EQ(ippiSubRev(Img<signed char>(1, 1, {-100}), sd), ippStsNoErr);
    EXPECT_EQ(Read(sd), (S8{-128}));  // -100 - 127
    auto c3 = Fill<signed char>(1, 1, 0, C3);
    // The loops of signed char take no three-channel images and refuse them before touching a
    // pixel.
    EXPECT_EQ(ErrorOf([&] { ippiAdd(c3, c3, c3); }), kIllegal);
}

TEST(NippiArith, OperandOrderOfSubtractionAndDivision) {
    auto s1 = Img<short>(1, 1, {5}), s2 = Img<short>(1, 1, {3}), sd = Fill<short>(1, 1, 0);
    // The first source is the one subtracted: 3 - 5 = -2. Swapping the sources would give 2.
    EXPECT_EQ(ippiSub(s1, s2, sd, 0), ippStsNoErr);
    EXPECT_EQ(Read(sd), (std::vector<short>{-2}));
    auto den = Img<float>(1, 1, {4}), num = Img<float>(1, 1, {2}), q = Fill<float>(1, 1, 0);
    // The denominator comes first in the argument list, so this is 2 / 4 and not 4 / 2.
    EXPECT_EQ(ippiDiv(den, num, q), ippStsNoErr);
    EXPECT_EQ(Read(q), (F{0.5f}));
    auto dd = Img<double>(2, 1, {4, 8}), dn = Img<double>(2, 1, {1, 2}), dq = Fill<double>(2, 1, 0.0);
    // Both elements give 0.25, from 1 / 4 and 2 / 8. The opposite order would give 4 for both.
    EXPECT_EQ(ippiDiv(dd, dn, dq), ippStsNoErr);
    EXPECT_EQ(Read(dq), (D{0.25, 0.25}));
    // The in-place form reads its numerator from the array that it overwrites, so dn must still
    // hold 1 and 2 at this point.
    EXPECT_EQ(ippiDiv(dd, dn), ippStsNoErr);  // SrcDst / Denom
    EXPECT_EQ(Read(dn), (D{0.25, 0.25}));
    auto ud = Img<unsigned short>(2, 1, {10, 1}), us = Img<unsigned short>(2, 1, {3, 9});
    auto uo = Fill<unsigned short>(2, 1, 0);
    // 3 - 10 is negative and becomes 0 in the unsigned type, while 9 - 1 = 8.
    EXPECT_EQ(ippiSub(ud, us, uo, 0), ippStsNoErr);
    EXPECT_EQ(Read(uo), (std::vector<unsigned short>{0, 8}));
}

TEST(NippiArith, ReverseSubtractionThroughAScratchRow) {
    auto src = Img<unsigned char>(2, 2, {200, 10, 7, 255}), sd = Img<unsigned char>(2, 2, {50, 20, 3, 0});
    // The second array is both subtrahend and destination. The results are 200 - 50 = 150, 10 - 20
    // held at 0, 7 - 3 = 4 and 255 - 0 = 255, and two rows show that each row gets its own values.
    EXPECT_EQ(ippiSubRev(src, sd, 0), ippStsNoErr);
    EXPECT_EQ(Read(sd), (std::vector<unsigned char>{150, 0, 4, 255}));
    // Float C3 rows are three times the width: every channel is treated.
    auto fs = Img<float>(2, 1, {1, 2, 3, 4, 5, 6}, C3), fd = Img<float>(2, 1, {1, 1, 1, 1, 1, 1}, C3);
    // Each of the six samples loses 1. A row length counted in pixels would stop after two samples
    // and leave the others at 1.
    EXPECT_EQ(ippiSubRev(fs, fd), ippStsNoErr);
    EXPECT_EQ(Read(fd), (F{0, 1, 2, 3, 4, 5}));
    auto u16s = Img<unsigned short>(1, 1, {60000}), u16d = Img<unsigned short>(1, 1, {1});
    EXPECT_EQ(ippiSubRev(u16s, u16d, 1), ippStsNoErr);
    EXPECT_EQ(Read(u16d), (std::vector<unsigned short>{30000}));  // 59999 / 2 = 29999.5 -> 30000
    auto d4 = Fill<double>(1, 1, 0.0, C4);
    // Three channels of float are served above, but four channels of double are not.
    EXPECT_EQ(ErrorOf([&] { ippiSubRev(d4, d4); }), kIllegal);
}

TEST(NippiArith, PackedLayoutsDispatchToTheirVariants) {
    // AC4 leaves alpha: Src1 + Src2 on the colour channels only.
    auto a = Img<short>(1, 1, {1, 2, 3, 4}, AC4), b = Img<short>(1, 1, {10, 10, 10, 10}, AC4);
    // The alpha of the destination starts at -7. A variant that treated it as a colour would write
    // 4 + 10 = 14 there.
    auto d = Img<short>(1, 1, {0, 0, 0, -7}, AC4);
    EXPECT_EQ(ippiAdd(a, b, d, 0), ippStsNoErr);
    EXPECT_EQ(Read(d), (std::vector<short>{11, 12, 13, -7}));
    auto f4 = Img<float>(1, 1, {1, 2, 3, 4}, C4), g4 = Img<float>(1, 1, {2, 2, 2, 2}, C4), o4 = Fill<float>(1, 1, 0, C4);
    // In the plain four-channel layout the fourth sample is added like the others, 4 + 2 = 6,
    // unlike the alpha above.
    EXPECT_EQ(ippiAdd(f4, g4, o4), ippStsNoErr);
    EXPECT_EQ(Read(o4), (F{3, 4, 5, 6}));
    // Multiplication has no four-channel variant.
    EXPECT_EQ(ErrorOf([&] { ippiMul(f4, g4, o4); }), kIllegal);
    auto c3 = Img<float>(1, 1, {1, 2, 3}, C3), c1 = Fill<float>(1, 1, 0);
    // The layout of the sources has a variant, so the refusal here is about the destination not
    // matching them.
    EXPECT_EQ(ErrorOf([&] { ippiMul(c3, c3, c1); }), kMismatch);
    auto u3 = Fill<unsigned short>(1, 1, 1, C3);
    // Which layouts are served depends on the element type: unsigned short has no three-channel
    // addition.
    EXPECT_EQ(ErrorOf([&] { ippiAdd(u3, u3, u3); }), kIllegal);
    auto s2 = Fill<short>(1, 1, 1, C2);
    // The short form serves the four-sample layout with alpha above, but not two channels.
    EXPECT_EQ(ErrorOf([&] { ippiAdd(s2, s2, s2, 0); }), kIllegal);
    auto cplx = Img<Ipp32fc>(1, 1, {Ipp32fc{1, 2}}), cplxD = Img<Ipp32fc>(1, 1, {Ipp32fc{3, 4}});
    // (1 + 2i)(3 + 4i) = 3 - 8 + (4 + 6)i = -5 + 10i. Multiplying the parts separately would give
    // 3 and 8.
    EXPECT_EQ(ippiMul(cplx, cplxD), ippStsNoErr);
    EXPECT_EQ(Read(cplxD)[0].re, -5.f);
    EXPECT_EQ(Read(cplxD)[0].im, 10.f);
}

TEST(NippiArith, PlanarFallbacksRunPlaneByPlane) {
    // One channel added in place to each of three planes.
    auto one = Img<float>(2, 1, {1, 2});
    auto p3 = Img<float>(2, 1, {10, 20, 30, 40, 50, 60}, P3);
    // The source pair 1, 2 is used again for every plane: 10 + 1 and 20 + 2, then 30 + 1 and 40 +
    // 2, and so on.
    EXPECT_EQ(ippiAdd(one, p3), ippStsNoErr);
    EXPECT_EQ(Read(p3), (F{11, 22, 31, 42, 51, 62}));
    // Planar Src1 with a one-channel Src2: Dst plane i = Src2 - Src1 plane i.
    auto src1 = Img<float>(1, 1, {1, 2, 3}, P3), src2 = Img<float>(1, 1, {10});
    auto dst = Fill<float>(1, 1, 0, P3);
    EXPECT_EQ(ippiSub(src1, src2, dst), ippStsNoErr);
    EXPECT_EQ(Read(dst), (F{9, 8, 7}));
    // Planar and one-channel sources may be combined, but the destination needs a plane for each
    // plane of the first source.
    auto wrong = Fill<float>(1, 1, 0);
    EXPECT_EQ(ErrorOf([&] { ippiSub(src1, src2, wrong); }), kMismatch);
    auto q4 = Img<float>(1, 1, {1, 2, 3, 4}, P4), r4 = Fill<float>(1, 1, 0, P4);
    // Each plane is multiplied with the same plane of the other source, so the squares 1, 4, 9 and
    // 16 appear in plane order.
    EXPECT_EQ(ippiMul(q4, q4, r4), ippStsNoErr);
    EXPECT_EQ(Read(r4), (F{1, 4, 9, 16}));
    // This works on the squares from the call above and doubles each plane with a single
    // one-channel factor.
    EXPECT_EQ(ippiMul(Img<float>(1, 1, {2}), r4), ippStsNoErr);
    EXPECT_EQ(Read(r4), (F{2, 8, 18, 32}));
}

TEST(NippiArith, ArraysOutsideThePairMustFitTheVariant) {
    // Without these checks the three-channel variants would run past one-channel rows.
    auto c3 = Fill<float>(4, 2, 1, C3), c1 = Fill<float>(4, 2, 0);
    EXPECT_EQ(ErrorOf([&] { ippiAdd(c3, c3, c1); }), kMismatch);  // Dst outside the source pair
    EXPECT_EQ(ErrorOf([&] { ippiSub(c3, c3, c1); }), kMismatch);
    auto s3 = Fill<short>(4, 2, 1, C3), s1 = Fill<short>(4, 2, 1), sd3 = Fill<short>(4, 2, 0, C3);
    // The first source and the destination agree here, so comparing those two alone would let the
    // short second source through.
    EXPECT_EQ(ErrorOf([&] { ippiAdd(s3, s1, sd3, 0); }), kMismatch);  // Src2 outside the Src1/Dst pair
    auto u3 = Fill<unsigned char>(4, 2, 1, C3), u1 = Fill<unsigned char>(4, 2, 1), ud3 = Fill<unsigned char>(4, 2, 0, C3);
    EXPECT_EQ(ErrorOf([&] { ippiDiv(u3, u1, ud3, 0); }), kMismatch);   // Numerator
    EXPECT_EQ(ErrorOf([&] { ippiMul(u3, u1, ud3, 0); }), kMismatch);
    // A one-plane layout and one channel fit each other.
    auto p1 = Fill<float>(4, 2, 2, P1);
    auto out = Fill<float>(4, 2, 0);
    EXPECT_EQ(ippiAdd(p1, p1, out), ippStsNoErr);
    // All eight pixels must be 2 + 2 = 4, which shows that the accepted mix of layouts also
    // computes the right result.
    EXPECT_EQ(Read(out), F(8, 4.f));
}

TEST(NippiArith, MixedTypes) {
    auto u8 = Img<unsigned char>(2, 1, {255, 1});
    auto u16 = Img<unsigned short>(2, 1, {65535, 2});
    auto f = Img<float>(2, 1, {0.5f, 0.5f});
    EXPECT_EQ(ippiAdd(u8, f), ippStsNoErr);
    // The float image collects both sums: 0.5 + 255 + 65535 = 65790.5 and 0.5 + 1 + 2 = 3.5. Both
    // are exact in float.
    EXPECT_EQ(ippiAdd(u16, f), ippStsNoErr);
    EXPECT_EQ(Read(f), (F{65790.5f, 3.5f}));
    auto a = Img<short>(2, 1, {-32768, 3}), b = Img<short>(2, 1, {-32768, -7});
    auto prod = Fill<float>(2, 1, 0);
    // The product of two shorts goes straight to float. 32768 squared is 2^30, far outside a short
    // but exact in float as a power of two.
    EXPECT_EQ(ippiMul(a, b, prod), ippStsNoErr);
    EXPECT_EQ(Read(prod), (F{1073741824.f, -21.f}));
    auto den = Img<Ipp64fc>(1, 1, {Ipp64fc{3, 4}}), num = Img<Ipp64fc>(1, 1, {Ipp64fc{-5, 10}});
    auto quo = Img<Ipp64fc>(1, 1, {Ipp64fc{0, 0}});
    // (-5 + 10i) / (3 + 4i) = (25 + 50i) / 25 = 1 + 2i, again with the denominator as the first
    // argument.
    EXPECT_EQ(ippiDiv(den, num, quo), ippStsNoErr);
    EXPECT_EQ(Read(quo)[0].re, 1.0);
    EXPECT_EQ(Read(quo)[0].im, 2.0);
    // Multiplying the quotient by the denominator must bring back the numerator, whose real part
    // is -5.
    EXPECT_EQ(ippiMul(den, quo), ippStsNoErr);
    EXPECT_EQ(Read(quo)[0].re, -5.0);
}

TEST(NippiArith, RowLoopsReportTheFirstErrorOtherwiseTheLargestWarning) {
    // ROI width 0: every row call is refused with a size error, which reaches the
    // caller instead of being dropped for 0.
    auto e = ZeroWidth<double>(3);
    EXPECT_EQ(ippiMul(e, e, e), ippStsSizeErr);
    EXPECT_EQ(ippiAdd(e, e, e), ippStsSizeErr);
    // A warning of one row survives the clean rows around it.
    auto den = Img<double>(1, 3, {1, 0, 1}), num = Img<double>(1, 3, {1, 1, 1}), q = Fill<double>(1, 3, 0.0);
    EXPECT_EQ(ippiDiv(den, num, q), ippStsDivByZero);
    // The warning does not prevent the division: 1 / 0 is stored as infinity.
    EXPECT_EQ(Read(q)[1], std::numeric_limits<double>::infinity());
    // No rows: nothing is called and nothing touched.
    auto h0 = Fill<double>(4, 0, 0.0);
    EXPECT_EQ(ippiMul(h0, h0, h0), ippStsNoErr);
    // The loops of int and signed char must accept an empty height in the same way as the double
    // form.
    auto i0 = Fill<int>(4, 0, 0);
    EXPECT_EQ(ippiAdd(i0, i0, i0, 0), ippStsNoErr);
    auto c0 = Fill<signed char>(4, 0, 0);
    EXPECT_EQ(ippiAdd(c0, c0, c0), ippStsNoErr);
}

TEST(NippiArith, RowLoopsOfTheIntegerTypes) {
    auto a = Img<int>(2, 1, {2147483647, -3}), b = Img<int>(2, 1, {1, 0}), d = Fill<int>(2, 1, 0);
    // The scale factor 1 halves the sum. 2147483647 + 1 overflows an int but is 1073741824 after
    // halving, so clamping before scaling would give a wrong result. -3 / 2 = -1.5 goes to the
    // even -2.
    EXPECT_EQ(ippiAdd(a, b, d, 1), ippStsNoErr);
    EXPECT_EQ(Read(d), (std::vector<int>{1073741824, -2}));
    auto u = Img<unsigned int>(1, 1, {4294967290u}), v = Img<unsigned int>(1, 1, {10u}), w = Fill<unsigned int>(1, 1, 0u);
    // The sum 4294967300 passes the limit by 5 and is clamped, where wrapping would give 4.
    EXPECT_EQ(ippiAdd(u, v, w), ippStsNoErr);
    EXPECT_EQ(Read(w), (std::vector<unsigned int>{4294967295u}));
    auto p = Img<unsigned short>(1, 1, {65535}), q = Fill<unsigned short>(1, 1, 0);
    // This form takes no scale factor. 65535 + 65535 = 131070 is held at 65535.
    EXPECT_EQ(ippiAdd(p, p, q), ippStsNoErr);
    EXPECT_EQ(Read(q), (std::vector<unsigned short>{65535}));
}
