// RGB to gray: the weights and their summation order on the float and double roads,
// white and black from every 8-bit layout, layout refusals, a destination of the wrong
// size after the interleaved temporary.
#include <gtest/gtest.h>

#include "ColourTestUtil.h"
#include "NCT/ColorTrans.h"

using namespace colour_test;

TEST(Gray, FloatAndDoubleValues) {
    Array2dT<double> d = Pixels<double>({{1, 1, 1}, {0.2, 0.4, 0.6}}), dg = Image<double>(2, 1, C1);
    RGB2Gray(d, dg);
    // Exact comparison on purpose: rounding in double leaves 0.299 + 0.587 + 0.114 one step short
    // of 1 when summed in this order, so a regrouped sum or a final clamp would show up here.
    EXPECT_EQ(dg.GetRowData(0)[0], 0.9999999999999999);
    EXPECT_EQ(dg.GetRowData(0)[1], (0.2 * 0.299 + 0.4 * 0.587) + 0.6 * 0.114);
    Array2dT<float> f = Pixels<float>({{1, 0, 0}, {0, 1, 0}, {1, 1, 1}}), fg = Image<float>(3, 1, C1);
    RGB2Gray(f, fg);
    // Widening to double lets the literal spell out every digit of 0.299f, so pure red has to
    // return the float weight itself.
    EXPECT_EQ(double(fg.GetRowData(0)[0]), 0.29899999499320984);
    EXPECT_EQ(fg.GetRowData(0)[1], 0.587f);
    EXPECT_EQ(fg.GetRowData(0)[2], 1.0f);
    Array2dT<float> c3 = Image<float>(1, 1, C3, 1.0f), c3g = Image<float>(1, 1, C1);
    RGB2Gray(c3, c3g);
    EXPECT_NEAR(c3g.GetRowData(0)[0], 1.0f, 1e-6);
}

TEST(Gray, EightBitLayouts) {
    for (eChannelsType layout : {C3, AC4, P3}) {
        for (unsigned char v : {0, 255}) {
            // The fill value 7 is neither 0 nor 255, so a gray pixel that was never written cannot
            // pass. The pixel checked is the last one of the last row.
            Array2dT<unsigned char> s = Image<unsigned char>(3, 2, layout, v), g = Image<unsigned char>(3, 2, C1, 7);
            RGB2Gray(s, g);
            EXPECT_EQ(g.GetRowData(1)[2], v) << int(layout);
        }
    }
    // Equal negative channels must come back unchanged, which shows that the signed type is not
    // clamped at zero.
    Array2dT<short> s16 = Image<short>(2, 1, P3, short(-1000)), g16 = Image<short>(2, 1, C1);
    RGB2Gray(s16, g16);
    EXPECT_EQ(g16.GetRowData(0)[0], -1000);
    Array2dT<unsigned short> u16 = Pixels<unsigned short>({{1000, 2000, 3000}}), gu = Image<unsigned short>(1, 1, C1);
    RGB2Gray(u16, gu);
    EXPECT_EQ(gu.GetRowData(0)[0], 1815);  // 299 + 1174 + 342
}

TEST(Gray, Refusals) {
    const std::string illegal = Err("Illegal input value");
    // Interleaved double sources are refused in both layouts, although the test above accepts C3
    // and AC4 for 8-bit samples.
    Array2dT<double> d3 = Image<double>(2, 1, C3), dg = Image<double>(2, 1, C1);
    EXPECT_EQ(ErrorOf([&] { RGB2Gray(d3, dg); }), illegal);
    Array2dT<double> d4 = Image<double>(2, 1, AC4);
    EXPECT_EQ(ErrorOf([&] { RGB2Gray(d4, dg); }), illegal);
    Array2dT<unsigned char> c3 = Image<unsigned char>(2, 1, C3), c3o = Image<unsigned char>(2, 1, C3);
    EXPECT_EQ(ErrorOf([&] { RGB2Gray(c3, c3o); }), illegal);
    // The source layout is valid here, so only the size can be at fault, and the 7 still in place
    // afterwards shows that nothing was written before the refusal.
    Array2dT<unsigned char> p3 = Image<unsigned char>(2, 1, P3, 200), small = Image<unsigned char>(1, 1, C1, 7);
    EXPECT_EQ(ErrorOf([&] { RGB2Gray(p3, small); }), Err("Sizes mismatch: Src, Dst"));
    EXPECT_EQ(small.GetRowData(0)[0], 7);
    Array2dT<float> fp = Image<float>(2, 1, P3), fp3 = Image<float>(2, 1, P3);
    EXPECT_EQ(ErrorOf([&] { RGB2Gray(fp, fp3); }), illegal);
}
