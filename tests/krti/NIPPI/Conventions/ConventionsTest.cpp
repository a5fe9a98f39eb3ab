// The shared wrapper conventions: size rule and messages, layout pairs, dispatch of a
// pair onto variants and plane loops, and the status rule of loops of calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Exception.h"
#include "NIPPI/NIppiConventions.h"

namespace {

using nippi::Dispatch;
using nippi::Variants;

// Turns a call's outcome into text that can be compared. A call that does not throw yields "no
// exception", which matches none of the expected messages and so fails the comparison. The error
// code is checked with EXPECT, not ASSERT, because ASSERT cannot be used in a function that
// returns a value.
template <class F>
std::string ErrorOf(F&& f) {
    try {
        f();
    } catch (const Exception& e) {
        EXPECT_EQ(e.GetErrCode(), 0);
        return e.GetErrMessage();
    }
    return "no exception";
}

// No sample values are set here, because the tests built on it compare sizes, steps, layouts and
// pointers, not contents.
Array2dT<float> Image(int w, int h, eChannelsType layout = C1) { return Array2dT<float>(Size2d<int>(w, h), layout); }

TEST(Conventions, SizeRule) {
    // Equal ROIs pass, empty ROIs pass whatever their shapes.
    nippi::CheckSizes(Image(3, 4), Image(3, 4), "Src, Dst");
    // Both images are empty here, 0 x 5 and 3 x 0, so the differing shapes do not matter.
    nippi::CheckSizes(Image(0, 5), Image(3, 0), "Src, Dst");
    EXPECT_EQ(ErrorOf([] { nippi::CheckSizes(Image(3, 4), Image(4, 3), "Src, Dst"); }),
              "Error Message: Sizes mismatch: Src, Dst");
    // One empty side is not enough: 0 x 4 against 4 x 3 is still a mismatch.
    EXPECT_EQ(ErrorOf([] { nippi::CheckSizes(Image(0, 4), Image(4, 3), "Src1, Src2"); }),
              "Error Message: Sizes mismatch: Src1, Src2");
    // Without a list of names the message ends after "mismatch", with no colon.
    EXPECT_EQ(ErrorOf([] { nippi::CheckSizes(Image(2, 2), Image(2, 3)); }), "Error Message: Sizes mismatch");
    // CheckSameSize takes the whole message from its caller, so the lower-case text comes back
    // unchanged behind the common prefix.
    EXPECT_EQ(ErrorOf([] { nippi::CheckSameSize(Image(2, 2), Image(2, 3), "sizes mismatch"); }),
              "Error Message: sizes mismatch");
    EXPECT_TRUE(nippi::IsEmpty(Image(0, 7)));
    EXPECT_FALSE(nippi::IsEmpty(Image(1, 1)));
}

TEST(Conventions, PairsAndLayoutChecks) {
    // Two images give the pair from the first layout to the second; a single image, as on the next
    // line, gives the pair of its layout with itself.
    EXPECT_EQ(nippi::PairOf(Image(2, 2, C3), Image(2, 2, P3)), C3P3R);
    EXPECT_EQ(nippi::PairOf(Image(2, 2, P4)), P4R);
    EXPECT_EQ(ErrorOf([] { nippi::PairOf(Image(2, 2, C3), Image(2, 2, P1)); }), "Error Message: Illegal input value");
    // The planar dst check applies to planar-loop pairs only.
    nippi::CheckPlanarDst(C3R, Image(2, 2, C1), Image(2, 2, C3));
    // This call and the refused one below differ only in the first image, P3 against C1, so it is
    // the first image whose layout is judged.
    nippi::CheckPlanarDst(P3C1R, Image(2, 2, P3), Image(2, 2, P3));
    EXPECT_EQ(ErrorOf([] { nippi::CheckPlanarDst(P3C1R, Image(2, 2, C1), Image(2, 2, P3)); }),
              "Error Message: Mismatch Channel type");
    // The result is ROI width times channels: 5 x 1 = 5 for C1R and 5 x 3 = 15 for C3R. Three
    // channels need the extra true argument, and C4R is refused even with it.
    EXPECT_EQ(nippi::RowSamples(C1R, Image(5, 2)), 5);
    EXPECT_EQ(nippi::RowSamples(C3R, Image(5, 2, C3), true), 15);
    EXPECT_EQ(ErrorOf([] { nippi::RowSamples(C3R, Image(5, 2, C3)); }), "Error Message: Illegal input value");
    EXPECT_EQ(ErrorOf([] { nippi::RowSamples(C4R, Image(5, 2, C4), true); }), "Error Message: Illegal input value");
}

// A stand-in IPP variant family that records what it was given.
struct Call {
    // The template number of the Fake that ran, which tells the tests which slot of Variants was
    // chosen.
    int variant;
    const float* src;
    float* dst;
    IppiSize size;
};
// Shared by all tests and filled by Fake. Its size is also the index of the next reply, so it has
// to be cleared before each dispatch that is to be checked on its own; otherwise old entries shift
// both the call counts and the replies.
std::vector<Call> calls;
std::vector<IppStatus> replies;  // statuses returned by successive calls (0 when used up)

// Each V gives a distinct function with the same signature, so all of them fit the one pointer
// type Fn and can sit in the same Variants table.
template <int V>
IppStatus Fake(const float* src, int, float* dst, int, IppiSize size) {
    // Taken before the push, so the first call reads replies[0] and the second replies[1].
    const std::size_t i = calls.size();
    calls.push_back(Call{V, src, dst, size});
    return i < replies.size() ? replies[i] : ippStsNoErr;
}
using Fn = decltype(&Fake<1>);

// Dispatch chooses the function and the plane index p; the lambda turns p into addresses on both
// sides. Steps and size are the same for each plane, so only the two pointers change between calls
// of a planar loop.
IppStatus RunPair(eChannelsPairType pair, const Array2dT<float>& s, Array2dT<float>& d, const Variants<Fn>& v) {
    const auto a = nippi::In(s);
    const auto o = nippi::Out(d);
    return Dispatch(pair, v, [&](Fn fn, int p) { return fn(a.Plane(p), a.step, o.Plane(p), o.step, a.size); });
}

TEST(Conventions, DispatchPicksTheVariantOfThePair) {
    // The slots are one channel, three channels, four channels, AC4, then the flags of the planar
    // pairs served. AC4 carries the tag 5 so that it can be told apart from C4, and the 0 serves
    // no planar pair.
    const Variants<Fn> v{Fake<1>, Fake<3>, Fake<4>, Fake<5>, 0};
    struct Row {
        eChannelsType layout;
        eChannelsPairType pair;
        int variant;
    };
    const Row rows[] = {{C1, C1R, 1}, {C3, C3R, 3}, {C4, C4R, 4}, {AC4, AC4R, 5}};
    for (const Row& r : rows) {
        calls.clear();
        replies.clear();
        Array2dT<float> s = Image(3, 2, r.layout), d = Image(3, 2, r.layout);
        EXPECT_EQ(RunPair(r.pair, s, d, v), ippStsNoErr);
        // Must stop the test on failure, since calls[0] below would otherwise read past the end of
        // an empty vector.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].variant, r.variant);
        EXPECT_EQ(calls[0].src, s.GetData());
        EXPECT_EQ(calls[0].dst, d.GetData());
        EXPECT_EQ(calls[0].size.width, 3);
        EXPECT_EQ(calls[0].size.height, 2);
    }
    // A variant left null, and a planar pair not served, are refused before any call.
    calls.clear();
    // Only the one-channel slot is filled and only P3R is flagged. C3R therefore meets a null
    // slot, and P4R is refused although the one-channel function it would loop over is present.
    const Variants<Fn> c1Only{Fake<1>, nullptr, nullptr, nullptr, nippi::kServeP3R};
    Array2dT<float> s3 = Image(2, 2, C3), d3 = Image(2, 2, C3), p4 = Image(2, 2, P4);
    EXPECT_EQ(ErrorOf([&] { RunPair(C3R, s3, d3, c1Only); }), "Error Message: Illegal input value");
    EXPECT_EQ(ErrorOf([&] { RunPair(P4R, p4, p4, c1Only); }), "Error Message: Illegal input value");
    // C2R is refused even with v, whose four function slots are all filled: no slot stands for two
    // channels.
    EXPECT_EQ(ErrorOf([&] { RunPair(C2R, s3, d3, v); }), "Error Message: Illegal input value");
    EXPECT_TRUE(calls.empty());
}

TEST(Conventions, PlanarPairsRunTheOneChannelVariantPerPlane) {
    // Planar pairs run on the one-channel slot, so the null slots for the interleaved layouts are
    // never needed here.
    const Variants<Fn> v{Fake<1>, nullptr, nullptr, nullptr, nippi::kServeAllPlanar};
    Array2dT<float> p3a = Image(4, 2, P3), p3b = Image(4, 2, P3), c1 = Image(4, 2, C1);
    calls.clear();
    replies.clear();
    EXPECT_EQ(RunPair(P3R, p3a, p3b, v), ippStsNoErr);
    ASSERT_EQ(calls.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(calls[i].variant, 1);
        EXPECT_EQ(calls[i].src, p3a.GetPlaneData(i));
        EXPECT_EQ(calls[i].dst, p3b.GetPlaneData(i));
    }
    // P3C1R: the planar source walks its planes, the one-channel image is reused.
    calls.clear();
    EXPECT_EQ(RunPair(P3C1R, p3a, c1, v), ippStsNoErr);
    ASSERT_EQ(calls.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(calls[i].src, p3a.GetPlaneData(i));
        EXPECT_EQ(calls[i].dst, c1.GetData());
    }
    Array2dT<float> p4 = Image(4, 2, P4);
    calls.clear();
    // The mirror case: the one-channel source is passed four times while the destination moves
    // from plane 0 to plane 3, so the last call pairs c1's data with plane 3.
    EXPECT_EQ(RunPair(C1P4R, c1, p4, v), ippStsNoErr);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[3].src, c1.GetData());
    EXPECT_EQ(calls[3].dst, p4.GetPlaneData(3));
}

TEST(Conventions, LoopStatusRule) {
    struct Row {
        std::vector<IppStatus> replies;
        IppStatus expected;
        // Tells an early end of the loop from a full run: 3 means all planes of P3R were
        // processed, 2 means the loop stopped at the second.
        std::size_t callsMade;
    };
    // IPP warnings are positive and errors negative, so neither a plain maximum nor the last
    // status would do. In the last row the overflow warning is replaced by the step error at call
    // 2, and the null pointer status is never returned because no third call is made.
    const Row rows[] = {
        {{}, ippStsNoErr, 3},
        // The largest warning survives.
        {{ippStsDivByZero, ippStsNoErr, ippStsNoOperation}, ippStsDivByZero, 3},
        // A failing plane is reported even when later ones succeed, and ends the loop.
        {{ippStsNoErr, ippStsSizeErr, ippStsNoErr}, ippStsSizeErr, 2},
        // The first error wins over warnings before it and other errors.
        {{ippStsOverflow, ippStsStepErr, ippStsNullPtrErr}, ippStsStepErr, 2},
    };
    const Variants<Fn> v{Fake<1>, nullptr, nullptr, nullptr, nippi::kServeP3R};
    Array2dT<float> a = Image(2, 2, P3), b = Image(2, 2, P3);
    for (const Row& r : rows) {
        calls.clear();
        // Replaces the previous row's statuses; with calls cleared just above, reply 0 again
        // belongs to plane 0.
        replies = r.replies;
        EXPECT_EQ(RunPair(P3R, a, b, v), r.expected);
        EXPECT_EQ(calls.size(), r.callsMade);
    }
    replies.clear();
    int rowsSeen = 0;
    // With no rows the callback must not run at all: its error status would otherwise come back,
    // and rowsSeen would not stay 0.
    EXPECT_EQ(nippi::ForRows(0, [&](int) { ++rowsSeen; return ippStsSizeErr; }), ippStsNoErr);
    EXPECT_EQ(rowsSeen, 0);
    // Rows run from 0 to 3, so an error at y == 3 proves that the last row is visited and its
    // status kept.
    EXPECT_EQ(nippi::ForRows(4, [&](int y) { return y == 3 ? ippStsSizeErr : ippStsNoErr; }), ippStsSizeErr);
    // The warning of row 1 must outlive the successes of rows 2 and 3.
    EXPECT_EQ(nippi::ForRows(4, [&](int y) { return y == 1 ? ippStsOverflow : ippStsNoErr; }), ippStsOverflow);
}

TEST(Conventions, ImageArguments) {
    Array2dT<float> big = Image(6, 5, C3);
    Array2dT<float> view;
    // The ROI is x, y, width, height: 3 x 2 pixels starting at column 1, row 2 of the 6 x 5 image.
    // The view keeps the row step of the big image, so moving down a row skips the pixels outside
    // the ROI.
    big.GetRoiView(Roi2d<int>(1, 2, 3, 2), view);
    const auto a = nippi::In(static_cast<const Array2dT<float>&>(view));
    EXPECT_EQ(a.data, view.GetData());
    EXPECT_EQ(a.step, big.GetRowStep());
    EXPECT_EQ(a.size.width, 3);
    EXPECT_EQ(a.size.height, 2);
    EXPECT_EQ(a.Row(1), view.GetRowData(1));
    EXPECT_EQ(a.Plane(2), view.GetData());  // interleaved: every plane is the ROI
    Array2dT<float> p3 = Image(4, 3, P3);
    const auto o = nippi::Out(p3);
    const auto planes = nippi::PlanePointers<3>(o);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(planes[i], p3.GetPlaneData(i));
    // The arguments are plane, then row. A row of this image is 4 floats with no padding, so row 1
    // of plane 2 starts 4 samples after the plane's first.
    EXPECT_EQ(o.Row(2, 1), p3.GetPlaneData(2) + 4);
    const auto v = nippi::Replicate<4>(2.5f);
    for (float x : v) EXPECT_EQ(x, 2.5f);
}

}  // namespace
