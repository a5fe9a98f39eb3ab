// Wavelet wrappers: the size checks in their order and wording for both variants,
// the layout check, and a forward-then-inverse round trip through the wrappers that
// gives the image back (one and three channels).
#include <gtest/gtest.h>

#include <vector>

#include "../Stats/StatsFixture.h"
#include "NIPPI/NIppiWavelet.h"

namespace {

using sfix::ErrorOf;
using sfix::Filled;

// Forward and inverse word the same factor-of-two rule differently, so each direction has its own
// text to compare with.
const char* const kFwdTwice = "Error Message: Size(Src) should be equal to 2*Size(ApproxDst)";
const char* const kInvTwice = "Error Message: Size(Dst) should be equal to 2*Size(ApproxSrc)";

// Haar filters that need no borders: forward mean and half difference (anchor 1),
// inverse sum and difference (anchor 0).
struct Haar {
    // The pointers start as null, so a failed allocation leaves a null pointer behind instead of
    // an indeterminate one.
    IppiWTFwdSpec_32f_C1R* fwd1 = nullptr;
    IppiWTFwdSpec_32f_C3R* fwd3 = nullptr;
    IppiWTInvSpec_32f_C1R* inv1 = nullptr;
    IppiWTInvSpec_32f_C3R* inv3 = nullptr;
    std::vector<Ipp8u> buffer;
    Haar() {
        // Two samples 10 and 4 become the mean 7 and the half difference 3; 7 + 3 and 7 - 3
        // restore them. The taps 0.5 and 1 are exact in binary, so no filter rounding enters the
        // round trip.
        const VectorNT<float> lo = sfix::Vector<float>({0.5f, 0.5f}), hi = sfix::Vector<float>({-0.5f, 0.5f});
        const VectorNT<float> ilo = sfix::Vector<float>({1, 1}), ihi = sfix::Vector<float>({1, -1});
        // The specs are checked with EXPECT because googletest's fatal assertions return from the
        // function, which a constructor does not allow.
        EXPECT_EQ(ippiWTFwdInitAlloc(&fwd1, lo, 1, hi, 1), ippStsNoErr);
        EXPECT_EQ(ippiWTFwdInitAlloc(&fwd3, lo, 1, hi, 1), ippStsNoErr);
        EXPECT_EQ(ippiWTInvInitAlloc(&inv1, ilo, 0, ihi, 0), ippStsNoErr);
        EXPECT_EQ(ippiWTInvInitAlloc(&inv3, ilo, 0, ihi, 0), ippStsNoErr);
        int f = 0, i = 0;
        EXPECT_EQ(ippiWTFwdGetBufSize(fwd1, &f), ippStsNoErr);
        EXPECT_EQ(ippiWTInvGetBufSize(inv1, &i), ippStsNoErr);
        // Both directions share this work buffer, so it takes the larger of the two sizes asked
        // for.
        buffer.resize(static_cast<std::size_t>(f > i ? f : i));
    }
    // The struct owns its specs and releases each with the function of its direction. The tests
    // keep it as a local, so this also runs when a fatal assertion leaves the test early.
    ~Haar() {
        EXPECT_EQ(ippiWTFwdFree(fwd1), ippStsNoErr);
        EXPECT_EQ(ippiWTFwdFree(fwd3), ippStsNoErr);
        EXPECT_EQ(ippiWTInvFree(inv1), ippStsNoErr);
        EXPECT_EQ(ippiWTInvFree(inv3), ippStsNoErr);
    }
};

TEST(NippiWavelet, ForwardChecksInOrder) {
    Haar h;
    // Quarters of 3 x 4 belong to a 6 x 8 source. The two odd ones each miss in a single
    // dimension: small in width, other in height.
    Array2dT<float> a = Filled<float>(3, 4), x = Filled<float>(3, 4), y = Filled<float>(3, 4), xy = Filled<float>(3, 4);
    Array2dT<float> small = Filled<float>(2, 4), other = Filled<float>(3, 3);
    EXPECT_EQ(ErrorOf([&] { ippiWTFwd(Filled<float>(7, 8), a, x, y, xy, h.fwd1, h.buffer.data()); }), kFwdTwice);
    // Both the X and the XY quarter are wrong, yet the message names YX, so that pair is checked
    // first. The next call has X and Y wrong and reports X; the one after leaves just Y.
    EXPECT_EQ(ErrorOf([&] { ippiWTFwd(Filled<float>(6, 8), a, other, y, small, h.fwd1, h.buffer.data()); }),
              "Error Message: Sizes mismatch: ApproxDst, DetailYXDst");
    EXPECT_EQ(ErrorOf([&] { ippiWTFwd(Filled<float>(6, 8), a, other, small, xy, h.fwd1, h.buffer.data()); }),
              "Error Message: Sizes mismatch: ApproxDst, DetailXDst");
    EXPECT_EQ(ErrorOf([&] { ippiWTFwd(Filled<float>(6, 8), a, x, small, xy, h.fwd1, h.buffer.data()); }),
              "Error Message: Sizes mismatch: ApproxDst, DetailYDst");
    // Exactly twice, empty images included: 0 x 3 needs 0 x 6, and IPP refuses the size.
    Array2dT<float> e = sfix::View(a, 0, 0, 0, 3);
    // The widths 0 and 0 and the heights 6 and 3 satisfy the rule, so the wrapper lets the call
    // through and the answer is a status, not an exception.
    EXPECT_EQ(ippiWTFwd(sfix::View(Filled<float>(2, 6), 0, 0, 0, 6), e, e, e, e, h.fwd1, h.buffer.data()),
              ippStsSizeErr);
    // With 0 x 0 quarters the width still fits, and the height 5 against 2 * 0 is what fails. An
    // empty source is thus not exempt from the rule.
    Array2dT<float> none = sfix::View(a, 0, 0, 0, 0);
    EXPECT_EQ(ErrorOf([&] {
                  ippiWTFwd(sfix::View(Filled<float>(2, 6), 0, 0, 0, 5), none, none, none, none, h.fwd1,
                            h.buffer.data());
              }),
              kFwdTwice);
    // The three-channel variant needs three samples per pixel.
    EXPECT_EQ(ErrorOf([&] { ippiWTFwd(Filled<float>(6, 8), a, x, y, xy, h.fwd3, h.buffer.data()); }),
              "Error Message: Mismatch Channel type");
}

TEST(NippiWavelet, InverseChecksDifferBetweenVariants) {
    Haar h;
    Array2dT<float> q = Filled<float>(4, 4), q2 = Filled<float>(4, 4), other = Filled<float>(3, 4);
    Array2dT<float> dst = Filled<float>(8, 8);
    Array2dT<float> tall = Filled<float>(8, 7);
    // The quarters are 4 x 4 and need 8 x 8; the destination is one row short. One array can stand
    // for all four quarters because they are inputs.
    EXPECT_EQ(ErrorOf([&] { ippiWTInv(q, q, q, q, tall, h.inv1, h.buffer.data()); }), kInvTwice);
    // One channel: each detail against the approximation.
    EXPECT_EQ(ErrorOf([&] { ippiWTInv(q, other, other, other, dst, h.inv1, h.buffer.data()); }),
              "Error Message: Sizes mismatch: DetailXDst, DetailYDst");
    // From here a single detail is wrong at a time, first Y and then XY. The names in the message
    // do not tell which arrays were compared, so the expected text has to be kept as it is.
    EXPECT_EQ(ErrorOf([&] { ippiWTInv(q, q2, other, q2, dst, h.inv1, h.buffer.data()); }),
              "Error Message: Sizes mismatch: DetailYDst, DetailXYDst");
    EXPECT_EQ(ErrorOf([&] { ippiWTInv(q, q2, q2, other, dst, h.inv1, h.buffer.data()); }),
              "Error Message: Sizes mismatch: DetailXYDst, Dst");
    // Three channels: X against Y, Y against XY, XY against the approximation.
    Array2dT<float> c = Filled<float>(4, 4, C3), cOther = Filled<float>(3, 4, C3), cDst = Filled<float>(8, 8, C3);
    // X is 4 x 4 and Y is 3 x 4, so the first comparison fails. In the next call X and Y agree and
    // the fault moves on to Y against XY.
    EXPECT_EQ(ErrorOf([&] { ippiWTInv(c, c, cOther, c, cDst, h.inv3, h.buffer.data()); }),
              "Error Message: Sizes mismatch: DetailXDst, DetailYDst");
    EXPECT_EQ(ErrorOf([&] { ippiWTInv(c, cOther, cOther, c, cDst, h.inv3, h.buffer.data()); }),
              "Error Message: Sizes mismatch: DetailYDst, DetailXYDst");
    // The three details agree with one another at 3 x 4 and pass the first two comparisons, so the
    // approximation is what shows the mismatch. The same arrangement in the one-channel variant is
    // reported by its first message instead.
    EXPECT_EQ(ErrorOf([&] { ippiWTInv(c, cOther, cOther, cOther, cDst, h.inv3, h.buffer.data()); }),
              "Error Message: Sizes mismatch: DetailXYDst, Dst");
    // 4 x 4 quarters and an 8 x 8 destination pass in both variants.
    EXPECT_EQ(ippiWTInv(q, q2, q2, q2, dst, h.inv1, h.buffer.data()), ippStsNoErr);
    EXPECT_EQ(ippiWTInv(c, c, c, c, cDst, h.inv3, h.buffer.data()), ippStsNoErr);
}

void RoundTrip(eChannelsType layout) {
    Haar h;
    const int samples = GetPixelChannelsNum(layout);
    std::vector<float> values;
    // The samples are whole numbers from -50 to 50. As 37 shares no factor with 101, any 101
    // consecutive samples differ, so swapped pixels or channels would show.
    for (int i = 0; i < 8 * 6 * samples; ++i) values.push_back(static_cast<float>((i * 37) % 101) - 50.0f);
    // The margin of 1000 lies far outside the sample range; a filter that read past the ROI would
    // change the result visibly.
    const Array2dT<float> src = sfix::Image<float>(8, 6, values, layout, 1000.0f);
    Array2dT<float> a = Filled<float>(4, 3, layout), x = Filled<float>(4, 3, layout);
    Array2dT<float> y = Filled<float>(4, 3, layout), xy = Filled<float>(4, 3, layout);
    Array2dT<float> back = Filled<float>(8, 6, layout, 0.0f);
    // The spec types are tied to a channel count, so the spec also selects the overload. Both
    // branches must make the same two calls.
    if (samples == 1) {
        ASSERT_EQ(ippiWTFwd(src, a, x, y, xy, h.fwd1, h.buffer.data()), ippStsNoErr);
        ASSERT_EQ(ippiWTInv(a, x, y, xy, back, h.inv1, h.buffer.data()), ippStsNoErr);
    } else {
        ASSERT_EQ(ippiWTFwd(src, a, x, y, xy, h.fwd3, h.buffer.data()), ippStsNoErr);
        ASSERT_EQ(ippiWTInv(a, x, y, xy, back, h.inv3, h.buffer.data()), ippStsNoErr);
    }
    Array2dT<float> copy = src;
    // Exact comparison works because the means and half differences of whole numbers are multiples
    // of 0.25 here, which a float holds without rounding.
    EXPECT_EQ(sfix::Read(back), sfix::Read(copy));
    // The approximation is the mean of each 2 x 2 block.
    EXPECT_EQ(sfix::At(a, 0, 0), (values[0] + values[samples] + values[8 * samples] + values[9 * samples]) / 4);
}

TEST(NippiWavelet, RoundTripOneChannel) { RoundTrip(C1); }
TEST(NippiWavelet, RoundTripThreeChannels) { RoundTrip(C3); }

}  // namespace
