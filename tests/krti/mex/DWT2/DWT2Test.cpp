// The wavelet engine: the built-in filter tables and the padding rules, including a
// length-3 caller pair whose inverse reads one sample left of and above each component.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "mex/DWT2/DWT2.h"

namespace {

// Checks the wavelet engine directly, without the MEX layer: first the filter tables, then how far
// the transforms read around their inputs. The padding test asks the engine for its margins,
// builds inputs with exactly those margins inside a ring of NaN, and runs both directions; a read
// that strays into the ring shows up as a non-finite output. Refusals are tested by catching the
// exception and comparing its full message, with a FAIL after the call for the case that nothing
// is thrown.
void ExpectTaps(const VectorNT<float>& v, const std::vector<double>& want, const char* what) {
    // The length is asserted first because the loop indexes want by the filter's length. The
    // assertion leaves only this helper, not the calling test.
    ASSERT_EQ(v.GetLength(), static_cast<int>(want.size())) << what;
    // The tolerance is a few float rounding steps for values between 0.5 and 1.
    for (int k = 0; k < v.GetLength(); ++k) EXPECT_NEAR(v.GetData()[k], want[k], 2e-7) << what << " " << k;
}

TEST(WaveletFilters, TablesOfTheBuiltInWavelets) {
    VectorNT<float> fl, fh, il, ih;
    const double h = 0.707106769;
    for (int code : {1, 2}) {
        GetWaveletFilters(code, fl, fh, il, ih);
        ExpectTaps(fl, {h, h}, "haar fl");
        ExpectTaps(fh, {-h, h}, "haar fh");
        ExpectTaps(il, {h, h}, "haar il");
        ExpectTaps(ih, {h, -h}, "haar ih");
    }
    GetWaveletFilters(3, fl, fh, il, ih);
    ExpectTaps(il, {0.482962906, 0.836516321, 0.224143863, -0.129409522}, "db4 il");
    // The high-pass taps are the low-pass ones reversed with alternating signs: tap 1 is minus
    // il[2], or -0.224143863. The forward filters are then the inverse ones reversed.
    ExpectTaps(ih, {-0.129409522, -0.224143863, 0.836516321, -0.482962906}, "db4 ih");
    ExpectTaps(fl, {-0.129409522, 0.224143863, 0.836516321, 0.482962906}, "db4 fl");
    ExpectTaps(fh, {-0.482962906, 0.836516321, -0.224143863, -0.129409522}, "db4 fh");
    GetWaveletFilters(4, fl, fh, il, ih);
    const std::vector<double> l6 = {0.332670569, 0.806891501, 0.459877521, -0.135011032, -0.0854412764, 0.0352262929};
    ExpectTaps(il, l6, "db6 il");
    // The same relations for six taps, checked against the computed il: for k = 1, ih[1] is
    // -il[4], about 0.0854.
    for (int k = 0; k < 6; ++k) {
        EXPECT_FLOAT_EQ(ih.GetData()[k], (k % 2 ? -1.f : 1.f) * il.GetData()[5 - k]);
        EXPECT_FLOAT_EQ(fl.GetData()[k], il.GetData()[5 - k]);
        EXPECT_FLOAT_EQ(fh.GetData()[k], ih.GetData()[5 - k]);
    }
    try {
        // 5 is the first code past the four accepted above.
        GetWaveletFilters(5, fl, fh, il, ih);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.GetErrMessage(), "Error Message: Illegal value");
    }
}

// A buffer of region w x h with margins (lt, rb) around it whose region and margins hold
// finite values and whose every element further out is NaN.
void FencedImage(int w, int h, int lt, int rb, Array2dT<float>& view, Array2dT<float>& whole) {
    const int fence = 2;
    // The size allows for both margins and a fence on both sides: w = 8, lt = 1 and rb = 2 give a
    // width of 8 + 1 + 2 + 4 = 15.
    whole.Init(Size2d<int>(w + lt + rb + 2 * fence, h + lt + rb + 2 * fence), C1);
    // NaN goes everywhere first and the permitted part is overwritten afterwards. NaN survives
    // multiplication even by a zero tap, so one stray read is enough to spoil a sum.
    whole.Set(std::numeric_limits<float>::quiet_NaN());
    for (int y = fence; y < fence + h + lt + rb; ++y)
        for (int x = fence; x < fence + w + lt + rb; ++x) whole.GetRowData(y)[x] = float(std::sin(0.3 * x + y));
    // The view starts lt samples inside the finite part, so the margins remain reachable around it
    // in the larger buffer.
    whole.GetRoiView(Roi2d<int>(fence + lt, fence + lt, w, h), view);
}

TEST(CDWT2Padding, LengthThreeCallerPairReadsOnlyWhatItsMarginsHold) {
    VectorNT<float> low(3), high(3);
    const float l[] = {0.25f, 0.5f, 0.25f}, hp[] = {-0.25f, 0.5f, -0.25f};
    for (int k = 0; k < 3; ++k) {
        low.GetData()[k] = l[k];
        high.GetData()[k] = hp[k];
    }
    // The entry point's anchors for length 3: forward ceil(3/2) = 2, inverse 3 - 1 - 2 = 0.
    const int fa = 2, ia = 0;
    // One pair serves both directions, so the inverse does not restore the image. The test is
    // about which samples are read, and hence checks finiteness instead of values.
    CDWT2 dwt(low, fa, high, fa, low, ia, high, ia, C1);

    int lt = 0, rb = 0;
    CDWT2::ForwardMargins(3, fa, 3, fa, lt, rb);
    Array2dT<float> src, whole;
    // Sizes here are width first: 8 wide and 6 high, halved to 4 by 3 in each output.
    FencedImage(8, 6, lt, rb, src, whole);
    Array2dT<float> a(Size2d<int>(4, 3), C1), x(Size2d<int>(4, 3), C1), y(Size2d<int>(4, 3), C1),
        xy(Size2d<int>(4, 3), C1);
    dwt.Forward(src, a, x, y, xy);
    for (const Array2dT<float>* p : {&a, &x, &y, &xy})
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) EXPECT_TRUE(std::isfinite(p->GetRowData(r)[c]));

    CDWT2::InverseMargins(3, ia, 3, ia, lt, rb);
    EXPECT_GE(lt, 1) << "the inverse reads one sample left and above";
    Array2dT<float> parts[4], wholes[4];
    for (int i = 0; i < 4; ++i) FencedImage(4, 3, lt, rb, parts[i], wholes[i]);
    Array2dT<float> dst(Size2d<int>(8, 6), C1);
    dwt.Inverse(parts[0], parts[1], parts[2], parts[3], dst);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 8; ++c) EXPECT_TRUE(std::isfinite(dst.GetRowData(r)[c])) << c << "," << r;

    // The margins of the anchor rule alone (left and top 0) are refused, not overrun.
    Array2dT<float> bare[4];
    // Margins are given as left, right, top, bottom, so there is room on the right and below but
    // none on the left or above.
    for (int i = 0; i < 4; ++i) bare[i].InitPadded(Size2d<int>(4, 3), Margins2d(0, 3, 0, 3), C1);
    for (Array2dT<float>& b : bare) b.Set(1.f);
    try {
        dwt.Inverse(bare[0], bare[1], bare[2], bare[3], dst);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.GetErrMessage(), "Error Message: Src image must contain sufficient padding");
    }
}

TEST(CDWT2Padding, RefusalsOfTheEngine) {
    VectorNT<float> fl, fh, il, ih;
    GetWaveletFilters(3, fl, fh, il, ih);
    try {
        CDWT2 bad(fl, 2, fh, 2, il, 1, ih, 1, C3);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.GetErrMessage(), "Error Message: Illegal number of channels");
    }
    CDWT2 dwt(fl, 2, fh, 2, il, 1, ih, 1, C1);
    Array2dT<float> src(Size2d<int>(8, 8), Margins2d(2, 2, 1, 2), C1);  // top one short
    src.Set(0.f);
    Array2dT<float> a(Size2d<int>(4, 4), C1);
    try {
        // One array can stand in for all four outputs because the padding check is expected to
        // throw.
        dwt.Forward(src, a, a, a, a);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.GetErrMessage(), "Error Message: Src image must contain sufficient padding");
    }
}

}  // namespace
