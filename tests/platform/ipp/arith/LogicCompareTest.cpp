// Bitwise operations, comparisons into masks, and thresholds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Img.h"
#include "ipp.h"

using V8 = std::vector<Ipp8u>;
using V16u = std::vector<Ipp16u>;
using V32f = std::vector<Ipp32f>;

// b is a source for the first two operations and the destination of the last two, so the order
// matters: And and Or need its original bytes, and Not inverts what Xor left.
TEST(IppiLogic, AndOrXorNot) {
    Img<Ipp8u> a(2, 1, 1, {0xF0, 0x0F}), b(2, 1, 1, {0x3C, 0xFF}), d(2, 1, 1);
    ASSERT_EQ(ippiAnd_8u_C1R(a.data(), a.step(), b.data(), b.step(), d.data(), d.step(), a.size()), ippStsNoErr);
    EXPECT_EQ(d.roi(), (V8{0x30, 0x0F}));
    ASSERT_EQ(ippiOr_8u_C1R(a.data(), a.step(), b.data(), b.step(), d.data(), d.step(), a.size()), ippStsNoErr);
    EXPECT_EQ(d.roi(), (V8{0xFC, 0xFF}));
    // 0xF0 ^ 0x3C = 0xCC and 0x0F ^ 0xFF = 0xF0; inverting these next gives 0x33 and 0x0F.
    ASSERT_EQ(ippiXor_8u_C1IR(a.data(), a.step(), b.data(), b.step(), a.size()), ippStsNoErr);
    EXPECT_EQ(b.roi(), (V8{0xCC, 0xF0}));
    ASSERT_EQ(ippiNot_8u_C1IR(b.data(), b.step(), b.size()), ippStsNoErr);
    EXPECT_EQ(b.roi(), (V8{0x33, 0x0F}));
    EXPECT_TRUE(b.padIntact());
    // AC4 leaves alpha; C3 touches every sample.
    Img<Ipp8u> p(1, 1, 4, {0, 0, 0, 7}), q(1, 1, 3, {1, 2, 3}), r(1, 1, 3);
    ASSERT_EQ(ippiNot_8u_AC4IR(p.data(), p.step(), p.size()), ippStsNoErr);
    EXPECT_EQ(p.roi(), (V8{255, 255, 255, 7}));
    ASSERT_EQ(ippiNot_8u_C3R(q.data(), q.step(), r.data(), r.step(), q.size()), ippStsNoErr);
    EXPECT_EQ(r.roi(), (V8{254, 253, 252}));
}

// b stays unmodified through the out-of-place shifts and is overwritten only by the two in-place
// calls at the end, so those must stay last.
TEST(IppiLogic, XorWithAConstantAndShifts) {
    Img<Ipp16u> s(2, 1, 1, {0x0000, 0x8001}), d(2, 1, 1);
    ASSERT_EQ(ippiXorC_16u_C1R(s.data(), s.step(), 0x7FFF, d.data(), d.step(), s.size()), ippStsNoErr);
    EXPECT_EQ(d.roi(), (V16u{0x7FFF, 0xFFFE}));
    Img<Ipp8u> b(3, 1, 1, {0x81, 0x10, 0xFF}), o(3, 1, 1);
    // Bits shifted out are dropped, not saturated: 0x81 << 1 = 0x102 keeps 0x02.
    ASSERT_EQ(ippiLShiftC_8u_C1R(b.data(), b.step(), 1, o.data(), o.step(), b.size()), ippStsNoErr);
    EXPECT_EQ(o.roi(), (V8{0x02, 0x20, 0xFE}));
    // The right shift fills with zeros: 0x81 >> 4 = 0x08.
    ASSERT_EQ(ippiRShiftC_8u_C1R(b.data(), b.step(), 4, o.data(), o.step(), b.size()), ippStsNoErr);
    EXPECT_EQ(o.roi(), (V8{0x08, 0x01, 0x0F}));
    // Counts of 8 and more must clear an 8-bit sample. In C++ a shift by the operand's width or
    // more is undefined, so a huge count cannot simply be passed on to <<; 4000000000 also exceeds
    // the range of a signed 32-bit int.
    for (Ipp32u k : {8u, 9u, 4000000000u}) {
        ASSERT_EQ(ippiLShiftC_8u_C1R(b.data(), b.step(), k, o.data(), o.step(), b.size()), ippStsNoErr);
        EXPECT_EQ(o.roi(), (V8{0, 0, 0})) << k;
    }
    ASSERT_EQ(ippiRShiftC_8u_C1IR(7, b.data(), b.step(), b.size()), ippStsNoErr);
    EXPECT_EQ(b.roi(), (V8{1, 0, 1}));
    // This works on the shifted bytes 1, 0, 1, so the constant 0xFF inverts them to 0xFE, 0xFF,
    // 0xFE.
    ASSERT_EQ(ippiXorC_8u_C1IR(0xFF, b.data(), b.step(), b.size()), ippStsNoErr);
    EXPECT_EQ(b.roi(), (V8{0xFE, 0xFF, 0xFE}));
}

TEST(IppiCompare, EveryRelationOnOneChannel) {
    // The three pairs are one less, one equal and one greater, so each relation has its own
    // pattern of 255 and 0. The -1 also requires a signed comparison: read as unsigned it would be
    // 65535 and greater than 1.
    Img<Ipp16s> a(3, 1, 1, {-1, 2, 3}), b(3, 1, 1, {1, 2, 2});
    Img<Ipp8u> d(3, 1, 1);
    const struct {
        IppCmpOp op;
        V8 expected;
    } cases[] = {
        {ippCmpLess, {255, 0, 0}},      {ippCmpLessEq, {255, 255, 0}}, {ippCmpEq, {0, 255, 0}},
        {ippCmpGreaterEq, {0, 255, 255}}, {ippCmpGreater, {0, 0, 255}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(ippiCompare_16s_C1R(a.data(), a.step(), b.data(), b.step(), d.data(), d.step(), a.size(), c.op),
                  ippStsNoErr);
        // The relation is streamed into the message because all cases share this line.
        EXPECT_EQ(d.roi(), c.expected) << c.op;
    }
    // A value outside the supported relations is refused before anything is written, which the
    // preset 9s show.
    Img<Ipp8u> m(3, 1, 1, {9, 9, 9});
    EXPECT_EQ(ippiCompare_16s_C1R(a.data(), a.step(), b.data(), b.step(), m.data(), m.step(), a.size(),
                                  static_cast<IppCmpOp>(5)),
              ippStsNotSupportedModeErr);
    EXPECT_EQ(m.roi(), (V8{9, 9, 9}));
}

// A multi-channel compare writes one mask byte per pixel, not per channel, so d has a single
// channel.
TEST(IppiCompare, MultiChannelNeedsEveryColourChannelAndNaNNeverHolds) {
    // Pixel 0 holds on all three channels, pixel 1 fails on the second; AC4 ignores alpha.
    Img<Ipp8u> a(2, 1, 4, {1, 1, 1, 9, 1, 5, 1, 0}), b(2, 1, 4, {2, 2, 2, 0, 2, 2, 2, 0}), d(2, 1, 1);
    ASSERT_EQ(ippiCompare_8u_AC4R(a.data(), a.step(), b.data(), b.step(), d.data(), d.step(), a.size(), ippCmpLess),
              ippStsNoErr);
    EXPECT_EQ(d.roi(), (V8{255, 0}));
    // The same pixels with alpha included: pixel 0 now fails because 9 < 0 is false, so its mask
    // drops from 255 to 0.
    ASSERT_EQ(ippiCompare_8u_C4R(a.data(), a.step(), b.data(), b.step(), d.data(), d.step(), a.size(), ippCmpLess),
              ippStsNoErr);
    EXPECT_EQ(d.roi(), (V8{0, 0}));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Img<Ipp32f> f(2, 1, 1, {nan, 1.f}), g(2, 1, 1, {nan, 1.f});
    // NaN against NaN must fail even for the relations that include equality. Only the first
    // sample is checked, since the second, 1 against 1, gives a result that depends on the
    // relation.
    for (IppCmpOp op : {ippCmpLess, ippCmpLessEq, ippCmpEq, ippCmpGreaterEq, ippCmpGreater}) {
        ASSERT_EQ(ippiCompare_32f_C1R(f.data(), f.step(), g.data(), g.step(), d.data(), d.step(), f.size(), op),
                  ippStsNoErr);
        EXPECT_EQ(d.roi()[0], 0) << op;
    }
}

// Multi-channel forms take a pointer to one constant per channel, the single-channel form takes
// the constant by value.
TEST(IppiCompareC, ConstantsPerChannelAndEps) {
    Img<Ipp16u> s(2, 1, 3, {1, 2, 3, 1, 2, 4});
    Img<Ipp8u> d(2, 1, 1);
    const Ipp16u v[3] = {1, 2, 3};
    // Pixel 0 matches all three constants; pixel 1 differs only in its last channel, 4 against 3,
    // and that is enough for 0.
    ASSERT_EQ(ippiCompareC_16u_C3R(s.data(), s.step(), v, d.data(), d.step(), s.size(), ippCmpEq), ippStsNoErr);
    EXPECT_EQ(d.roi(), (V8{255, 0}));
    Img<Ipp8u> b(3, 1, 1, {0, 1, 200}), m(3, 1, 1);
    ASSERT_EQ(ippiCompareC_8u_C1R(b.data(), b.step(), 0, m.data(), m.step(), b.size(), ippCmpGreater), ippStsNoErr);
    EXPECT_EQ(m.roi(), (V8{0, 255, 255}));
    // 1.5 and 0.5 lie exactly on the edge of the tolerance and have exact binary values, so they
    // test that the bound is inclusive. NaN is within no distance of anything and gives 0.
    Img<Ipp32f> f(4, 1, 1, {1.4f, 1.5f, 0.5f, std::numeric_limits<float>::quiet_NaN()});
    Img<Ipp8u> e(4, 1, 1);
    ASSERT_EQ(ippiCompareEqualEpsC_32f_C1R(f.data(), f.step(), 1.f, e.data(), e.step(), f.size(), 0.5f),
              ippStsNoErr);
    EXPECT_EQ(e.roi(), (V8{255, 255, 255, 0}));  // |x - 1| <= 0.5
    EXPECT_EQ(ippiCompareC_16u_C4R(s.data(), s.step(), nullptr, d.data(), d.step(), s.size(), ippCmpEq),
              ippStsNullPtrErr);
}

// The calls on a build on each other: the first raises 10 to 100, the second lowers 200 to 150 in
// the already changed row.
TEST(IppiThreshold, ClampsAndReplacesStrictly) {
    Img<Ipp8u> a(3, 1, 1, {10, 100, 200});
    ASSERT_EQ(ippiThreshold_8u_C1IR(a.data(), a.step(), a.size(), 100, ippCmpLess), ippStsNoErr);
    EXPECT_EQ(a.roi(), (V8{100, 100, 200}));
    ASSERT_EQ(ippiThreshold_8u_C1IR(a.data(), a.step(), a.size(), 150, ippCmpGreater), ippStsNoErr);
    EXPECT_EQ(a.roi(), (V8{100, 100, 150}));
    // Only the strict relations Less and Greater are accepted as threshold modes.
    EXPECT_EQ(ippiThreshold_8u_C1IR(a.data(), a.step(), a.size(), 0, ippCmpEq), ippStsNotSupportedModeErr);
    Img<Ipp16u> u(3, 1, 1, {1, 5, 9}), ud(3, 1, 1);
    // The Val form writes a separate value instead of the threshold: 9 > 5 becomes 0, while 5
    // itself is not strictly above and stays.
    ASSERT_EQ(ippiThreshold_Val_16u_C1R(u.data(), u.step(), ud.data(), ud.step(), u.size(), 5, 0, ippCmpGreater),
              ippStsNoErr);
    EXPECT_EQ(ud.roi(), (V16u{1, 5, 0}));
    EXPECT_EQ(ippiThreshold_Val_16u_C1IR(u.data(), u.step(), u.size(), 5, 0, ippCmpLessEq),
              ippStsNotSupportedModeErr);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Img<Ipp32f> f(4, 1, 1, {-1.f, 0.5f, 2.f, nan});
    // Each bound is followed by its replacement: below 0 becomes -5, above 1 becomes 5. NaN is
    // neither below nor above, so it passes through.
    ASSERT_EQ(ippiThreshold_LTValGTVal_32f_C1IR(f.data(), f.step(), f.size(), 0.f, -5.f, 1.f, 5.f), ippStsNoErr);
    EXPECT_EQ(f.buf[0], -5.f);
    EXPECT_EQ(f.buf[1], 0.5f);
    EXPECT_EQ(f.buf[2], 5.f);
    EXPECT_TRUE(std::isnan(f.buf[3]));
    // A lower bound of 2 above the upper bound of 1 is refused. Had the call run, the -5 in the
    // first sample would have become 0.
    EXPECT_EQ(ippiThreshold_LTValGTVal_32f_C1IR(f.data(), f.step(), f.size(), 2.f, 0.f, 1.f, 0.f),
              ippStsThresholdErr);
    EXPECT_EQ(f.buf[0], -5.f);
}
