// Comparisons into masks and thresholds: IPP dispatch, the element loops of signed
// char, int and double with their clearing, and the threshold forms.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ArithFixture.h"
#include "NIPPI/NIppiCompare.h"

using namespace arith;

namespace {
using M = std::vector<unsigned char>;
// Ordered and equality comparisons with NaN are false, so a NaN pixel must come out as 0 in a mask
// and must survive a threshold unchanged.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
}  // namespace

TEST(NippiCompare, DoubleImagesWithNaN) {
    auto a = Img<double>(3, 1, {1, kNaN, 3});
    auto b = Img<double>(3, 1, {2, kNaN, 3});
    // The mask starts with a value that is neither 0 nor 255, so an element the call failed to
    // write would show up.
    auto m = Fill<unsigned char>(3, 1, 7);
    EXPECT_EQ(ippiCompare(a, b, m, ippCmpLess), ippStsNoErr);
    // 1 < 2 holds, NaN < NaN does not, and 3 < 3 is not strict. With equality below, the NaN pair
    // still yields 0 and the pair of 3s yields 255.
    EXPECT_EQ(Read(m), (M{255, 0, 0}));
    EXPECT_EQ(ippiCompare(a, b, m, ippCmpEq), ippStsNoErr);
    EXPECT_EQ(Read(m), (M{0, 0, 255}));
    // The mask still holds {0, 0, 255} from the equality call, so the zeros read afterwards come
    // from this refused call.
    EXPECT_EQ(ErrorOf([&] { ippiCompare(a, b, m, ippCmpLessEq); }), kIllegal);
    EXPECT_EQ(Read(m), (M{0, 0, 0}));  // refused after the clearing
}

TEST(NippiCompare, SignedCharIsSignedAndClearsBeforeRefusing) {
    auto a = Img<signed char>(1, 1, {-1});
    auto b = Img<signed char>(1, 1, {1});
    auto m = Fill<unsigned char>(1, 1, 9);
    // Read as unsigned bytes, -1 would be 255 and the comparison with 1 would fail, so the 255 in
    // the mask depends on a signed comparison.
    EXPECT_EQ(ippiCompare(a, b, m, ippCmpLess), ippStsNoErr);
    EXPECT_EQ(Read(m), (M{255}));
    EXPECT_EQ(ErrorOf([&] { ippiCompare(a, b, m, ippCmpEq); }), kIllegal);
    // The mask held 255 from the successful call. Callers cannot expect the previous mask to
    // survive an operation refused at this stage.
    EXPECT_EQ(Read(m), (M{0}));
    auto m3 = Fill<unsigned char>(1, 1, 9, C3);
    EXPECT_EQ(ErrorOf([&] { ippiCompare(a, b, m3, ippCmpLess); }), kIllegal);
    EXPECT_EQ(Read(m3), (M{9, 9, 9}));  // the pair is refused before any clearing
}

TEST(NippiCompare, IppImagesDispatchOnSrc1AndTheMask) {
    // A three-channel comparison writes one byte per pixel through a C3 mask array.
    auto a = Img<unsigned char>(2, 1, {1, 1, 1, 1, 5, 1}, C3), b = Img<unsigned char>(2, 1, {2, 2, 2, 2, 2, 2}, C3);
    auto m = Fill<unsigned char>(2, 1, 7, C3);
    EXPECT_EQ(ippiCompare(a, b, m, ippCmpLess), ippStsNoErr);
    const M got = Read(m);
    // A pixel passes when all its channels pass. The first has 1 < 2 three times and gives 255;
    // the second has a 5 in its middle channel and gives 0. Only the first two bytes are read,
    // because the results are packed at the start of the row and not spread over the C3 pixels.
    EXPECT_EQ(got[0], 255);
    EXPECT_EQ(got[1], 0);
    // Src2 takes no part in the pair but must fit the three-channel variant.
    auto b1 = Fill<unsigned char>(2, 1, 2);
    EXPECT_EQ(ErrorOf([&] { ippiCompare(a, b1, m, ippCmpLess); }), kMismatch);
    auto f1 = Img<float>(2, 1, {1.f, 2.f});
    auto f2 = Img<float>(2, 1, {1.f, 1.f});
    auto fm = Fill<unsigned char>(2, 1, 0);
    EXPECT_EQ(ippiCompare(f1, f2, fm, ippCmpGreaterEq), ippStsNoErr);
    EXPECT_EQ(Read(fm), (M{255, 255}));
    auto wide = Fill<unsigned char>(3, 1, 0);
    // f1 and f2 agree in size, so the check that fails is the one between the second source and
    // the mask.
    EXPECT_EQ(ErrorOf([&] { ippiCompare(f1, f2, wide, ippCmpEq); }), "Error Message: Sizes mismatch: Src2, Dst");
}

TEST(NippiCompare, CompareWithAConstant) {
    auto d = Img<double>(3, 1, {1, 2, 3});
    auto m = Fill<unsigned char>(3, 1, 0);
    // The pixel equal to the constant tells the inclusive operators from the strict ones: 2 <= 2
    // here and 2 >= 2 below both set the middle byte.
    EXPECT_EQ(ippiCompareC(d, m, 2.0, ippCmpLessEq), ippStsNoErr);
    EXPECT_EQ(Read(m), (M{255, 255, 0}));
    EXPECT_EQ(ippiCompareC(d, m, 2.0, ippCmpGreaterEq), ippStsNoErr);
    EXPECT_EQ(Read(m), (M{0, 255, 255}));
    // The cast makes an operator value past the last IppCmpOp enumerator. For double images the
    // operator is settled before the mask is touched, so the result of the previous call is still
    // there.
    EXPECT_EQ(ErrorOf([&] { ippiCompareC(d, m, 2.0, static_cast<IppCmpOp>(5)); }), kIllegal);
    EXPECT_EQ(Read(m), (M{0, 255, 255}));  // refused before anything is written
    auto i = Img<int>(3, 1, {-1, 0, 5});
    EXPECT_EQ(ippiCompareC(i, m, 0, ippCmpGreater), ippStsNoErr);
    EXPECT_EQ(Read(m), (M{0, 0, 255}));
    EXPECT_EQ(ErrorOf([&] { ippiCompareC(i, m, 0, ippCmpEq); }), kIllegal);
    // The int form clears first and refuses afterwards, so the {0, 0, 255} of the previous call is
    // gone. This differs from the double form above, and code that reads the mask after an error
    // must not treat the two alike.
    EXPECT_EQ(Read(m), (M{0, 0, 0}));
    // The 16u form replicates the value into every channel.
    auto u = Img<unsigned short>(2, 1, {4, 4, 4, 4, 3, 4}, C3);
    auto um = Fill<unsigned char>(2, 1, 0, C3);
    EXPECT_EQ(ippiCompareC(u, um, static_cast<unsigned short>(4), ippCmpEq), ippStsNoErr);
    // The first pixel equals {4, 4, 4} and gives 255. The second has a 3 in one channel and gives
    // 0. As in the C3 image comparison, the bytes lie next to each other at the start of the row.
    EXPECT_EQ(Read(um)[0], 255);
    EXPECT_EQ(Read(um)[1], 0);
    auto b = Img<unsigned char>(2, 1, {0, 9}), bm = Fill<unsigned char>(2, 1, 0);
    EXPECT_EQ(ippiCompareC(b, bm, static_cast<unsigned char>(0), ippCmpGreater), ippStsNoErr);
    EXPECT_EQ(Read(bm), (M{0, 255}));
}

TEST(NippiCompare, EqualWithinEps) {
    auto d = Img<double>(3, 1, {1.4, 1.5, kNaN});
    auto m = Fill<unsigned char>(3, 1, 3);
    // The distances from 1.0 are 0.4, 0.5 and NaN. Only the first is below eps; 1.5 is
    // representable exactly, so its distance is exactly 0.5 and tests the open bound.
    EXPECT_EQ(ippiCompareEqualEpsC(d, m, 1.0, 0.5), ippStsNoErr);
    EXPECT_EQ(Read(m), (M{255, 0, 0}));  // strictly within eps
    auto f = Img<float>(2, 1, {1.4f, 3.f});
    auto fm = Fill<unsigned char>(2, 1, 0);
    EXPECT_EQ(ippiCompareEqualEpsC(f, fm, 1.f, 0.5f), ippStsNoErr);
    EXPECT_EQ(Read(fm), (M{255, 0}));
    auto m3 = Fill<unsigned char>(1, 1, 3, C3);
    auto d3 = Fill<double>(1, 1, 1.0, C3);
    // The image and mask agree in size and layout, so the refusal comes from three channels not
    // being served for double.
    EXPECT_EQ(ErrorOf([&] { ippiCompareEqualEpsC(d3, m3, 1.0, 0.5); }), kIllegal);
    EXPECT_EQ(Read(m3), (M{0, 0, 0}));  // cleared, then refused
}

TEST(NippiCompare, Thresholds) {
    auto d = Img<double>(4, 1, {-2, 0, kNaN, 1});
    // Works in place: -2 and 0 satisfy <= 0 and become -1, while 1 stays. The comparison with NaN
    // is false, so that pixel is kept.
    EXPECT_EQ(ippiThreshold_Val(d, 0.0, -1.0, ippCmpLessEq), ippStsNoErr);
    const auto v = Read(d);
    EXPECT_EQ(v[0], -1.0);
    EXPECT_EQ(v[1], -1.0);
    // NaN is not equal to itself, so comparing the whole vector would fail even on a correct
    // result; the elements are checked one at a time.
    EXPECT_TRUE(std::isnan(v[2]));
    EXPECT_EQ(v[3], 1.0);
    EXPECT_EQ(ErrorOf([&] { ippiThreshold_Val(d, 0.0, -1.0, ippCmpEq); }), kIllegal);
    auto g = Img<double>(3, 1, {-1, 0, 2});
    EXPECT_EQ(ippiThreshold_Val(g, 0.0, 5.0, ippCmpLess), ippStsNoErr);
    // The strict operator leaves the 0 that sits on the threshold. The next call starts from this
    // result: 5 and 2 are >= 1 and become 9, and 0 stays.
    EXPECT_EQ(Read(g), (std::vector<double>{5, 0, 2}));
    EXPECT_EQ(ippiThreshold_Val(g, 1.0, 9.0, ippCmpGreaterEq), ippStsNoErr);
    EXPECT_EQ(Read(g), (std::vector<double>{9, 0, 9}));
    auto u = Img<unsigned char>(3, 1, {10, 100, 200});
    // Without a separate replacement value, samples below the threshold are raised to the
    // threshold itself: 10 becomes 100.
    EXPECT_EQ(ippiThreshold(u, static_cast<unsigned char>(100), ippCmpLess), ippStsNoErr);
    EXPECT_EQ(Read(u), (M{100, 100, 200}));
    auto us = Img<unsigned short>(2, 1, {1, 9}), ud = Fill<unsigned short>(2, 1, 0);
    EXPECT_EQ(ippiThreshold_Val(us, ud, static_cast<unsigned short>(5), static_cast<unsigned short>(0), ippCmpGreater),
              ippStsNoErr);
    // 9 > 5 is replaced by 0, and 1 is copied through unchanged, so the destination is complete
    // and not just patched where the test holds.
    EXPECT_EQ(Read(ud), (std::vector<unsigned short>{1, 0}));
    auto f = Img<float>(3, 1, {-1, 0.5f, 3}), fo = Fill<float>(3, 1, 0);
    // Samples below 0 become -5, samples above 1 become 5, and those between the limits are
    // copied. The double form below must give the same answer for the same data.
    EXPECT_EQ(ippiThreshold_LTValGTVal(f, fo, 0.f, -5.f, 1.f, 5.f), ippStsNoErr);
    EXPECT_EQ(Read(fo), (std::vector<float>{-5, 0.5f, 5}));
    auto dd = Img<double>(3, 1, {-1, 0.5, 3}), dout = Fill<double>(3, 1, 0.0);
    EXPECT_EQ(ippiThreshold_LTValGTVal(dd, dout, 0.0, -5.0, 1.0, 5.0), ippStsNoErr);
    EXPECT_EQ(Read(dout), (std::vector<double>{-5, 0.5, 5}));
    // A lower limit of 2 above an upper limit of 1 is reported as a returned status, whereas an
    // unserved layout throws.
    EXPECT_EQ(ippiThreshold_LTValGTVal(dd, 2.0, 0.0, 1.0, 0.0), ippStsThresholdErr);
    auto c3 = Fill<double>(1, 1, 0.0, C3);
    EXPECT_EQ(ErrorOf([&] { ippiThreshold_LTValGTVal(c3, 0.0, 0.0, 1.0, 1.0); }), kIllegal);
}

TEST(NippiCompare, ReplaceValue) {
    auto a = Img<unsigned short>(3, 1, {7, 65535, 7});
    EXPECT_EQ(ippiReplaceC(a, static_cast<unsigned short>(7), static_cast<unsigned short>(1)), ippStsNoErr);
    // 65535, the top of the 16-bit range, is not the value being replaced and has to come through
    // intact.
    EXPECT_EQ(Read(a), (std::vector<unsigned short>{1, 65535, 1}));
    auto empty3 = Fill<unsigned short>(0, 2, 0, C3);
    // An image without pixels succeeds even in C3, a layout that is refused below as soon as there
    // is one pixel. The emptiness test therefore comes before the layout test.
    EXPECT_EQ(ippiReplaceC(empty3, static_cast<unsigned short>(0), static_cast<unsigned short>(1)), ippStsNoErr);
    auto c3 = Fill<unsigned short>(1, 1, 0, C3);
    EXPECT_EQ(ErrorOf([&] { ippiReplaceC(c3, static_cast<unsigned short>(0), static_cast<unsigned short>(1)); }),
              kIllegal);
}

TEST(NippiCompare, ReplaceValueOnSixteenBitImages) {
    // Only the region changes; the pixel outside it keeps the replaced value.
    Array2dT<unsigned short> whole = Img<unsigned short>(3, 2, {255, 1, 255, 65535, 255, 7});
    Array2dT<unsigned short> view;
    whole.GetRoiView(Roi2d<int>(0, 0, 2, 2), view);
    EXPECT_EQ(ReplaceValue(view, static_cast<unsigned short>(255), static_cast<unsigned short>(65535)), ippStsNoErr);
    // The view covers {255, 1} and {65535, 255}. Both 255s become 65535, the sample that already
    // had this value stays, and index 2, also 255, lies outside the view.
    EXPECT_EQ(Read(whole), (std::vector<unsigned short>{65535, 1, 255, 65535, 65535, 7}));
    // int16: negative values are ordinary 16-bit patterns.
    auto s = Img<short>(4, 1, {-1, 0, -1, -32768});
    // -1 is the pattern 0xFFFF and -32768 is 0x8000, the two patterns most easily upset by a wrong
    // sign conversion.
    EXPECT_EQ(ReplaceValue(s, static_cast<short>(-1), static_cast<short>(-32768)), ippStsNoErr);
    EXPECT_EQ(Read(s), (std::vector<short>{-32768, 0, -32768, -32768}));
    EXPECT_EQ(ReplaceValue(s, static_cast<short>(-32768), static_cast<short>(32767)), ippStsNoErr);
    // Three samples change: the two written by the previous call and the one that was -32768 from
    // the start.
    EXPECT_EQ(Read(s), (std::vector<short>{32767, 0, 32767, 32767}));
    auto empty3 = Fill<short>(0, 2, 0, C3);
    // As with ippiReplaceC, the empty C3 image returns success and the same layout with one pixel
    // is refused.
    EXPECT_EQ(ReplaceValue(empty3, static_cast<short>(0), static_cast<short>(1)), ippStsNoErr);
    auto c3 = Fill<short>(1, 1, 0, C3);
    EXPECT_EQ(ErrorOf([&] { ReplaceValue(c3, static_cast<short>(0), static_cast<short>(1)); }), kIllegal);
}
