// Gaussian pyramid steps, pyramid layers and level sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <type_traits>
#include <vector>

#include "CvTestImage.h"
#include "ipp.h"

namespace {

// Asks the library for the work buffer size and adds one byte. The spare byte lets a test pass
// data() + 1 and still stay inside the vector. The status is tested with EXPECT because the ASSERT
// macros return without a value, which does not compile in a function returning a vector.
template <class T>
std::vector<Ipp8u> GaussBuffer(int width, IppDataType type, int channels) {
    int size = 0;
    EXPECT_EQ(ippiPyrDownGetBufSize_Gauss5x5(width, type, channels, &size), ippStsNoErr);
    return std::vector<Ipp8u>(static_cast<size_t>(size) + 1);
}

}  // namespace

TEST(IppCvPyramid, PyrDownOfADeltaIsTheMirroredKernel) {
    // 5 x 5 with 256 in the middle: the 3 x 3 result holds the 2-d kernel
    // [1 4 6 4 1]^2 / 256 at even positions, mirrored at the borders (the taps
    // at -2 and +2 both land on the middle for the edge outputs).
    TestImage<Ipp8u> src(5, 5);
    // An 8u sample holds at most 255, so the integer results fall just short of the float ones and
    // meet the same table through rounding.
    src.at(2, 2) = 255;
    TestImage<Ipp32f> srcf(5, 5);
    srcf.at(2, 2) = 256.0f;
    std::vector<Ipp8u> buf = GaussBuffer<Ipp32f>(5, ipp32f, 1);
    TestImage<Ipp32f> dstf(3, 3);
    // The work buffer starts one byte into the vector, so the step must not count on an aligned
    // buffer.
    ASSERT_EQ(ippiPyrDown_Gauss5x5_32f_C1R(srcf.ptr(), srcf.step(), dstf.ptr(), dstf.step(), srcf.size(),
                                           buf.data() + 1),
              ippStsNoErr);
    // The 2-d weights are products of the two 1-d weights. An edge output gives the middle sample
    // 1 + 1 = 2, a centre output 6: corners 2 * 2 = 4, edge middles 2 * 6 = 12, centre 6 * 6 = 36.
    // The input of 256 cancels the division by 256.
    const float want[3][3] = {{4, 12, 4}, {12, 36, 12}, {4, 12, 4}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(dstf.at(x, y), want[y][x]) << x << "," << y;
    EXPECT_TRUE(dstf.MarginIntact());
    // 8u: 255 * 36 / 256 = 35.86 -> 36; 255 * 12 / 256 = 11.95 -> 12; 255 * 4 / 256 = 3.98 -> 4.
    TestImage<Ipp8u> dst(3, 3);
    ASSERT_EQ(ippiPyrDown_Gauss5x5_8u_C1R(src.ptr(), src.step(), dst.ptr(), dst.step(), src.size(),
                                          buf.data()),
              ippStsNoErr);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(dst.at(x, y), want[y][x]);
}

// Sides of 1 and 2 are shorter than the reach of the kernel, so the border rule has to hold even
// where a tap is reflected more than once. Constants survive because the weights add up to the
// divisor, 16 * 16 = 256 down and 8 * 8 = 64 up.
TEST(IppCvPyramid, SizesAndConstantsArePreserved) {
    // Odd and even sizes, one and three channels: the destination is
    // ((w + 1) / 2) x ((h + 1) / 2) down and 2w x 2h up (margins untouched), and
    // a constant image stays the same constant.
    for (int w : {1, 2, 5, 6}) {
        for (int h : {1, 3, 4}) {
            const IppiSize s{w, h};
            // One buffer serves all six calls of the round. It is requested for 2w pixels of three
            // 32f channels, the widest row and the largest sample type used here.
            std::vector<Ipp8u> buf = GaussBuffer<Ipp32f>(2 * w, ipp32f, 3);
            TestImage<Ipp8u> a(w, h, 201, 3);
            TestImage<Ipp8u> down(( w + 1) / 2, (h + 1) / 2, 0, 3), up(2 * w, 2 * h, 0, 3);
            ASSERT_EQ(ippiPyrDown_Gauss5x5_8u_C3R(a.ptr(), a.step(), down.ptr(), down.step(), s, buf.data()),
                      ippStsNoErr);
            ASSERT_EQ(ippiPyrUp_Gauss5x5_8u_C3R(a.ptr(), a.step(), up.ptr(), up.step(), s, buf.data()),
                      ippStsNoErr);
            for (const TestImage<Ipp8u>* r : {&down, &up}) {
                EXPECT_TRUE(r->MarginIntact()) << w << "x" << h;
                // The x argument of at() counts samples, not pixels, so a row of a three-channel
                // image runs to w * 3.
                for (int y = 0; y < r->h; ++y)
                    for (int x = 0; x < r->w * 3; ++x) EXPECT_EQ(r->at(x, y), 201);
            }
            TestImage<Ipp8s> b(w, h, -77);
            TestImage<Ipp8s> bd((w + 1) / 2, (h + 1) / 2), bu(2 * w, 2 * h);
            ASSERT_EQ(ippiPyrDown_Gauss5x5_8s_C1R(b.ptr(), b.step(), bd.ptr(), bd.step(), s, buf.data()),
                      ippStsNoErr);
            ASSERT_EQ(ippiPyrUp_Gauss5x5_8s_C1R(b.ptr(), b.step(), bu.ptr(), bu.step(), s, buf.data()),
                      ippStsNoErr);
            // A negative constant shows which way the rounding goes. Down, the sum is -77 * 256 =
            // -19712; adding 128 and shifting right by 8 gives floor(-76.5) = -77, while a
            // division that truncates towards zero would give -76.
            EXPECT_EQ(bd.at(bd.w - 1, bd.h - 1), -77);
            EXPECT_EQ(bu.at(bu.w - 1, bu.h - 1), -77);
            EXPECT_EQ(bu.at(0, 0), -77);
            TestImage<Ipp32f> c(w, h, 0.3f);
            TestImage<Ipp32f> cd((w + 1) / 2, (h + 1) / 2), cu(2 * w, 2 * h);
            ASSERT_EQ(ippiPyrDown_Gauss5x5_32f_C1R(c.ptr(), c.step(), cd.ptr(), cd.step(), s, buf.data()),
                      ippStsNoErr);
            ASSERT_EQ(ippiPyrUp_Gauss5x5_32f_C1R(c.ptr(), c.step(), cu.ptr(), cu.step(), s, buf.data()),
                      ippStsNoErr);
            // The comparison is exact on purpose: 0.3f fills the whole float mantissa, so an error
            // left over from the weighted sums would show up here.
            for (int y = 0; y < cu.h; ++y)
                for (int x = 0; x < cu.w; ++x) EXPECT_EQ(cu.at(x, y), 0.3f);
            for (int y = 0; y < cd.h; ++y)
                for (int x = 0; x < cd.w; ++x) EXPECT_EQ(cd.at(x, y), 0.3f);
            EXPECT_TRUE(cu.MarginIntact() && cd.MarginIntact());
        }
    }
}

TEST(IppCvPyramid, LinearRampsSurviveAwayFromTheBorders) {
    // f = x + 2y: the symmetric kernel keeps it exactly inside; down gives f at
    // (2x, 2y), up interpolates halfway between the samples.
    TestImage<Ipp32f> src(12, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) src.at(x, y) = static_cast<float>(x + 2 * y);
    std::vector<Ipp8u> buf = GaussBuffer<Ipp32f>(24, ipp32f, 1);
    TestImage<Ipp32f> down(6, 5), up(24, 20);
    ASSERT_EQ(ippiPyrDown_Gauss5x5_32f_C1R(src.ptr(), src.step(), down.ptr(), down.step(), src.size(),
                                           buf.data()),
              ippStsNoErr);
    // Output x reads source columns 2x - 2 to 2x + 2. For x = 1 that is 0 to 4 and for x = 4 it is
    // 6 to 10, all inside the 12 columns. Output 5 would need column 12, which is mirrored to 10
    // and bends the ramp. Rows work alike: output 3 ends at row 8 of 10.
    for (int y = 1; y < 4; ++y)
        for (int x = 1; x < 5; ++x) EXPECT_EQ(down.at(x, y), static_cast<float>(2 * x + 4 * y));
    ASSERT_EQ(ippiPyrUp_Gauss5x5_32f_C1R(src.ptr(), src.step(), up.ptr(), up.step(), src.size(), buf.data()),
              ippStsNoErr);
    // Even outputs read the source samples on both sides of x / 2, odd ones the two samples around
    // it. Output 21 lies between columns 10 and 11, while 22 would need the missing column 12. In
    // source coordinates the value is x / 2 + 2 * (y / 2), hence 0.5x + y.
    for (int y = 2; y < 18; ++y)
        for (int x = 2; x < 22; ++x) EXPECT_EQ(up.at(x, y), 0.5f * x + y) << x << "," << y;
}

TEST(IppCvPyramid, IntegerResultsRoundHalvesUpwards) {
    // One row [0, 1] up: outputs 1/4, 1/2, 3/4, 1 of the step -> 0, 1, 1, 1; and
    // for [0, -1]: -1/4, -1/2, -3/4, -1 -> 0, 0, -1, -1.
    std::vector<Ipp8u> buf = GaussBuffer<Ipp8u>(4, ipp8u, 1);
    TestImage<Ipp8u> a({{0, 1}}), au(4, 2);
    ASSERT_EQ(ippiPyrUp_Gauss5x5_8u_C1R(a.ptr(), a.step(), au.ptr(), au.step(), a.size(), buf.data()),
              ippStsNoErr);
    TestImage<Ipp8s> b({{0, -1}}), bu(4, 2);
    ASSERT_EQ(ippiPyrUp_Gauss5x5_8s_C1R(b.ptr(), b.step(), bu.ptr(), bu.step(), b.size(), buf.data()),
              ippStsNoErr);
    // With a single source row both output rows weigh it by 8. Across [0, 1] the sums are then 16,
    // 32, 48 and 64, each to be divided by 64. Adding 32 and shifting right by 6 gives 0, 1, 1, 1.
    // For [0, -1] the same steps turn -16, -32, -48 and -64 into 0, 0, -1, -1. So +1/2 goes to 1
    // but -1/2 goes to 0.
    const int wantA[4] = {0, 1, 1, 1}, wantB[4] = {0, 0, -1, -1};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(au.at(x, y), wantA[x]) << x;
            EXPECT_EQ(bu.at(x, y), wantB[x]) << x;
        }
}

// The general layer takes its rate and kernel at run time, the Gauss step has both built in. At
// rate 2 with the same five taps they must agree in every pixel, borders included. The integer
// kernel is passed unscaled, with sum 16, so scaling it is the work of the layer.
TEST(IppCvPyramid, LayerDownWithTheGaussianKernelMatchesPyrDown) {
    TestImage<Ipp8u> src(9, 7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) src.at(x, y) = static_cast<Ipp8u>((x * 37 + y * 91) % 256);
    const Ipp16s kernel[5] = {1, 4, 6, 4, 1};
    IppiPyramidDownState_8u_C1R* state = nullptr;
    ASSERT_EQ(ippiPyramidLayerDownInitAlloc_8u_C1R(&state, src.size(), 2.0f, kernel, 5, 2), ippStsNoErr);
    IppiSize dsize{0, 0};
    ASSERT_EQ(ippiGetPyramidDownROI(src.size(), &dsize, 2.0f), ippStsNoErr);
    ASSERT_EQ(dsize.width, 5);
    ASSERT_EQ(dsize.height, 4);
    TestImage<Ipp8u> layer(5, 4), gauss(5, 4);
    ASSERT_EQ(ippiPyramidLayerDown_8u_C1R(src.ptr(), src.step(), src.size(), layer.ptr(), layer.step(),
                                          dsize, state),
              ippStsNoErr);
    std::vector<Ipp8u> buf = GaussBuffer<Ipp8u>(9, ipp8u, 1);
    ASSERT_EQ(ippiPyrDown_Gauss5x5_8u_C1R(src.ptr(), src.step(), gauss.ptr(), gauss.step(), src.size(),
                                          buf.data()),
              ippStsNoErr);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(layer.at(x, y), gauss.at(x, y)) << x << "," << y;
    // A state of another variant, or a larger source, is refused.
    IppiPyramidDownState_8u_C3R* wrong = state;
    EXPECT_EQ(ippiPyramidLayerDown_8u_C3R(src.ptr(), src.step(), IppiSize{3, 3}, layer.ptr(), layer.step(),
                                          IppiSize{2, 2}, wrong),
              ippStsContextMatchErr);
    // Ten columns halve to 5 just as nine do, so dsize still fits the source. What is exceeded is
    // the size of 9 x 7 that the state was initialised for.
    EXPECT_EQ(ippiPyramidLayerDown_8u_C1R(src.ptr(), src.step(), IppiSize{10, 7}, layer.ptr(), layer.step(),
                                          dsize, state),
              ippStsSizeErr);
    EXPECT_EQ(ippiPyramidLayerDownFree_8u_C1R(state), ippStsNoErr);
}

TEST(IppCvPyramid, LayerUpKeepsConstantsAndFillsTheLargestSize) {
    const float rate = 1.5f;
    TestImage<Ipp32f> src(5, 4, 2.5f, 3);
    IppiSize lo{0, 0}, hi{0, 0};
    ASSERT_EQ(ippiGetPyramidUpROI(src.size(), &lo, &hi, rate), ippStsNoErr);
    EXPECT_EQ(lo.width, 7);   // floor(4 * 1.5) + 1
    EXPECT_EQ(hi.width, 7);   // floor(5 * 1.5)
    EXPECT_EQ(lo.height, 5);  // floor(3 * 1.5) + 1
    EXPECT_EQ(hi.height, 6);  // floor(4 * 1.5)
    const Ipp32f kernel[3] = {0.25f, 0.5f, 0.25f};
    IppiPyramidUpState_32f_C3R* state = nullptr;
    // The up state is initialised with the destination size, here the largest one allowed, whereas
    // the down state above took the source size.
    ASSERT_EQ(ippiPyramidLayerUpInitAlloc_32f_C3R(&state, hi, rate, kernel, 3, 2), ippStsNoErr);
    TestImage<Ipp32f> dst(hi.width, hi.height, 0.0f, 3);
    ASSERT_EQ(ippiPyramidLayerUp_32f_C3R(src.ptr(), src.step(), src.size(), dst.ptr(), dst.step(), hi, state),
              ippStsNoErr);
    // EXPECT_FLOAT_EQ allows 4 units in the last place. At rate 1.5 the outputs do not fall on a
    // regular half-sample grid, so this check is looser than the exact ones used for the Gauss
    // steps.
    for (int y = 0; y < dst.h; ++y)
        for (int x = 0; x < dst.w * 3; ++x) EXPECT_FLOAT_EQ(dst.at(x, y), 2.5f);
    EXPECT_TRUE(dst.MarginIntact());
    // Down again gives back the source size.
    IppiSize back{0, 0};
    // The way down rounds up: 7 / 1.5 = 4.67 gives 5, and 6 / 1.5 gives 4. The lower limit of 5
    // rows gives 3.33 and so 4 as well, which means both ends of the range return to 5 x 4.
    ASSERT_EQ(ippiGetPyramidDownROI(hi, &back, rate), ippStsNoErr);
    EXPECT_EQ(back.width, 5);
    EXPECT_EQ(back.height, 4);
    ASSERT_EQ(ippiGetPyramidDownROI(lo, &back, rate), ippStsNoErr);
    EXPECT_EQ(back.width, 5);
    EXPECT_EQ(back.height, 4);
    EXPECT_EQ(ippiPyramidLayerUpFree_32f_C3R(state), ippStsNoErr);
}

TEST(IppCvPyramid, RefusesBadArguments) {
    int size = 0;
    EXPECT_EQ(ippiPyrDownGetBufSize_Gauss5x5(8, ipp16u, 1, &size), ippStsDataTypeErr);
    EXPECT_EQ(ippiPyrDownGetBufSize_Gauss5x5(8, ipp8u, 2, &size), ippStsNumChannelsErr);
    EXPECT_EQ(ippiPyrDownGetBufSize_Gauss5x5(0, ipp8u, 1, &size), ippStsSizeErr);
    IppiSize out;
    EXPECT_EQ(ippiGetPyramidDownROI(IppiSize{4, 4}, &out, 10.5f), ippStsBadArgErr);
    EXPECT_EQ(ippiGetPyramidDownROI(IppiSize{4, 4}, &out, 0.5f), ippStsBadArgErr);
    EXPECT_EQ(ippiGetPyramidUpROI(IppiSize{0, 4}, &out, &out, 2.0f), ippStsSizeErr);
    // The names tell why each kernel is refused. The first has an even number of taps and so no
    // middle one; the second adds up to 1 - 2 + 1 = 0 and cannot be scaled to sum 1.
    const Ipp16s even[4] = {1, 3, 3, 1}, zero[3] = {1, -2, 1};
    IppiPyramidDownState_8u_C1R* state = nullptr;
    EXPECT_EQ(ippiPyramidLayerDownInitAlloc_8u_C1R(&state, IppiSize{4, 4}, 2.0f, even, 4, 2), ippStsSizeErr);
    EXPECT_EQ(ippiPyramidLayerDownInitAlloc_8u_C1R(&state, IppiSize{4, 4}, 2.0f, zero, 3, 2), ippStsBadArgErr);
    // Cut to three taps the kernel is {1, 3, 3}, with an odd length and sum 7, so here the last
    // argument, 1 instead of 2, is what gets refused.
    EXPECT_EQ(ippiPyramidLayerDownInitAlloc_8u_C1R(&state, IppiSize{4, 4}, 2.0f, even, 3, 1), ippStsBadArgErr);
    EXPECT_EQ(state, nullptr);
    TestImage<Ipp8u> a(4, 4), d(2, 2);
    EXPECT_EQ(ippiPyrDown_Gauss5x5_8u_C1R(a.ptr(), a.step(), d.ptr(), d.step(), a.size(), nullptr),
              ippStsNullPtrErr);
    // Both the height and the buffer are bad, and the null pointer is the error reported: pointers
    // are checked before sizes.
    EXPECT_EQ(ippiPyrUp_Gauss5x5_8u_C1R(a.ptr(), a.step(), d.ptr(), d.step(), IppiSize{4, 0}, nullptr),
              ippStsNullPtrErr);
}

TEST(IppCvPyramid, RecordHoldsTheLevelsAskedForWithOneRatePerLevel) {
    IppiPyramid* p = nullptr;
    ASSERT_EQ(ippiPyramidInitAlloc(&p, 4, IppiSize{5, 3}, 2.0f), ippStsNoErr);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->level, 4);  // not capped although level 3 is already 1 x 1
    // Each level halves the one before and rounds up: 5, 3, 2, 1 across and 3, 2, 1, 1 down. A
    // side that has reached 1 stays at 1.
    const int widths[4] = {5, 3, 2, 1}, heights[4] = {3, 2, 1, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p->pRoi[i].width, widths[i]) << i;
        EXPECT_EQ(p->pRoi[i].height, heights[i]) << i;
        // The record keeps the reciprocal of the rate passed in, 1 / 2.0 = 0.5, which is exact in
        // binary and can be compared with ==.
        EXPECT_EQ(p->pRate[i], 0.5) << i;
    }
    EXPECT_EQ(ippiPyramidFree(p), ippStsNoErr);
    EXPECT_EQ(ippiPyramidInitAlloc(&p, 0, IppiSize{5, 3}, 2.0f), ippStsBadArgErr);
    EXPECT_EQ(ippiPyramidInitAlloc(&p, 2, IppiSize{5, 3}, 10.5f), ippStsBadArgErr);
    EXPECT_EQ(ippiPyramidInitAlloc(&p, 2, IppiSize{0, 3}, 2.0f), ippStsSizeErr);
    EXPECT_EQ(ippiPyramidInitAlloc(nullptr, 2, IppiSize{5, 3}, 2.0f), ippStsNullPtrErr);
    // A null record is an error here, unlike ippiHaarClassifierFree_32f, which accepts null.
    EXPECT_EQ(ippiPyramidFree(nullptr), ippStsNullPtrErr);
}

namespace {

// Reflects an index into 0 .. n - 1 without repeating the border sample: for n = 5, -1 becomes 1
// and 5 becomes 3. The loop is needed on short sides: for n = 2, -2 becomes 2 and then 0. The case
// n == 1 must return first, since 1 would turn into -1 and back again without end.
int Mirrored(int i, int n) {
    if (n == 1) return 0;
    while (i < 0 || i >= n) i = i < 0 ? -i : 2 * (n - 1) - i;
    return i;
}

// The steps as the layer defines them, one sample at a time: down, the column sums
// (s(-2) + s(2)) + 4 (s(-1) + s(1)) + 6 s(0), then the same along the row at even
// positions, / 256; up, even rows (s(-1) + 6 s(0)) + s(1) and odd rows 4 (s(0) + s(1))
// (the last row repeated), the same along the row, / 64. Float sums in double; integer
// results rounded with halves upwards and saturated.
template <class T>
T Finished(double s, int shift) {
    if constexpr (std::is_same_v<T, Ipp32f>) {
        // Dividing a double by a power of two is exact at these magnitudes, so the float result is
        // rounded once, in the cast.
        return static_cast<float>(s / double(1 << shift));
    } else {
        // For integer samples s is a whole number, so the cast loses nothing. The right shift of a
        // negative value rounds down, which together with the added half sends halves upwards. The
        // weights are positive and add up to 1 << shift, so even a full 255 ends at (255 * 256 +
        // 128) >> 8 = 255.
        const int v = (static_cast<int>(s) + (1 << (shift - 1))) >> shift;
        return static_cast<T>(std::clamp(v, int(std::numeric_limits<T>::min()), int(std::numeric_limits<T>::max())));
    }
}

// Builds one row of unscaled column sums and then filters that row at every second pixel. Nothing
// is rounded between the two passes; the whole factor 16 * 16 = 256 is taken out at the end by the
// shift of 8. An integer step that rounded after the first pass would not match.
template <class T>
TestImage<T> ReferenceDown(const TestImage<T>& s) {
    const int w = s.w, h = s.h, C = s.c, dw = (w + 1) / 2, dh = (h + 1) / 2;
    TestImage<T> d(dw, dh, T(), C);
    std::vector<double> acc(static_cast<size_t>(w) * C);
    for (int yd = 0; yd < dh; ++yd) {
        const int y = 2 * yd;
        // Here i is a sample index, channel included, and stays as it is; the mirroring applies to
        // the row alone.
        auto at = [&](int dy, int i) { return static_cast<double>(s.at(i, Mirrored(y + dy, h))); };
        for (int i = 0; i < w * C; ++i) acc[i] = (at(-2, i) + at(2, i)) + 4 * (at(-1, i) + at(1, i)) + 6 * at(0, i);
        for (int xd = 0; xd < dw; ++xd)
            for (int c = 0; c < C; ++c) {
                // The mirroring is done on pixels and the channel is added afterwards, so channels
                // do not mix. With w = 5, C = 3, xd = 0, dx = -2 and c = 1, pixel -2 becomes 2 and
                // the sample read is 2 * 3 + 1 = 7.
                auto a = [&](int dx) { return acc[static_cast<size_t>(Mirrored(2 * xd + dx, w)) * C + c]; };
                d.at(xd * C + c, yd) = Finished<T>((a(-2) + a(2)) + 4 * (a(-1) + a(1)) + 6 * a(0), 8);
            }
    }
    return d;
}

// Each source row yields two rows of unscaled sums, even for output row 2y and odd for 2y + 1, and
// each of these is widened to twice its length. Both kinds of sum weigh 8 in total, 1 + 6 + 1 or 4
// + 4, so the same shift of 6 (8 * 8 = 64) fits all four kinds of output.
template <class T>
TestImage<T> ReferenceUp(const TestImage<T>& s) {
    const int w = s.w, h = s.h, C = s.c;
    TestImage<T> d(2 * w, 2 * h, T(), C);
    std::vector<double> even(static_cast<size_t>(w) * C), odd(even.size());
    for (int y = 0; y < h; ++y) {
        // Two border rules meet here. The even sums mirror, the odd ones repeat the last row. For
        // h = 3 and y = 2, yp is 1 but yn is 2. The columns follow the same pair of rules with xp
        // and xn.
        const int ym = Mirrored(y - 1, h), yp = Mirrored(y + 1, h), yn = std::min(y + 1, h - 1);
        for (int i = 0; i < w * C; ++i) {
            const double m = s.at(i, y);
            even[i] = (double(s.at(i, ym)) + 6 * m) + double(s.at(i, yp));
            odd[i] = 4 * (m + double(s.at(i, yn)));
        }
        for (int half = 0; half < 2; ++half) {
            const std::vector<double>& a = half == 0 ? even : odd;
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < C; ++c) {
                    const int xm = Mirrored(x - 1, w), xp = Mirrored(x + 1, w), xn = std::min(x + 1, w - 1);
                    auto v = [&](int i) { return a[static_cast<size_t>(i) * C + c]; };
                    d.at(2 * x * C + c, 2 * y + half) = Finished<T>((v(xm) + 6 * v(x)) + v(xp), 6);
                    d.at((2 * x + 1) * C + c, 2 * y + half) = Finished<T>(4 * (v(x) + v(xn)), 6);
                }
        }
    }
    return d;
}

// Fills a source with reproducible pseudo-random samples, computes both results with the reference
// functions, then demands the same bits from the library with one thread and with four. The seed
// depends on the size, so a failing case can be repeated on its own.
template <class T>
void ExpectStepsAsDefined(int w, int h, int C) {
    TestImage<T> src(w, h, T(), C);
    unsigned r = 12345u + w * 7 + h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * C; ++x) {
            // The generator relies on unsigned wrap-around. Its lowest bits repeat after short
            // periods, so the samples are taken from bit 8 upwards. Floats range from -500 to
            // about 870; integers cover the full range of T, for 8s 0 .. 255 shifted to -128 ..
            // 127.
            r = r * 1103515245u + 12345u;
            if constexpr (std::is_same_v<T, Ipp32f>)
                src.at(x, y) = static_cast<float>((r >> 8) % 100000) * 0.0137f - 500.0f;
            else
                src.at(x, y) = static_cast<T>(static_cast<int>((r >> 8) % 256) + int(std::numeric_limits<T>::min()));
        }
    const TestImage<T> wantDown = ReferenceDown(src), wantUp = ReferenceUp(src);
    const IppDataType type = std::is_same_v<T, Ipp32f> ? ipp32f : (std::is_same_v<T, Ipp8u> ? ipp8u : ipp8s);
    std::vector<Ipp8u> buf = GaussBuffer<T>(w, type, C);
    for (int threads : {1, 4}) {
        ASSERT_EQ(ippSetNumThreads(threads), ippStsNoErr);
        TestImage<T> down(wantDown.w, wantDown.h, T(), C), up(2 * w, 2 * h, T(), C);
        IppStatus sd, su;
        // The branches must be if constexpr: the function names carry the sample type, and
        // src.ptr() of one T would not compile in the calls for another.
        if constexpr (std::is_same_v<T, Ipp32f>) {
            sd = C == 1 ? ippiPyrDown_Gauss5x5_32f_C1R(src.ptr(), src.step(), down.ptr(), down.step(), src.size(), buf.data())
                        : ippiPyrDown_Gauss5x5_32f_C3R(src.ptr(), src.step(), down.ptr(), down.step(), src.size(), buf.data());
            su = C == 1 ? ippiPyrUp_Gauss5x5_32f_C1R(src.ptr(), src.step(), up.ptr(), up.step(), src.size(), buf.data())
                        : ippiPyrUp_Gauss5x5_32f_C3R(src.ptr(), src.step(), up.ptr(), up.step(), src.size(), buf.data());
        } else if constexpr (std::is_same_v<T, Ipp8u>) {
            sd = C == 1 ? ippiPyrDown_Gauss5x5_8u_C1R(src.ptr(), src.step(), down.ptr(), down.step(), src.size(), buf.data())
                        : ippiPyrDown_Gauss5x5_8u_C3R(src.ptr(), src.step(), down.ptr(), down.step(), src.size(), buf.data());
            su = C == 1 ? ippiPyrUp_Gauss5x5_8u_C1R(src.ptr(), src.step(), up.ptr(), up.step(), src.size(), buf.data())
                        : ippiPyrUp_Gauss5x5_8u_C3R(src.ptr(), src.step(), up.ptr(), up.step(), src.size(), buf.data());
        } else {
            sd = C == 1 ? ippiPyrDown_Gauss5x5_8s_C1R(src.ptr(), src.step(), down.ptr(), down.step(), src.size(), buf.data())
                        : ippiPyrDown_Gauss5x5_8s_C3R(src.ptr(), src.step(), down.ptr(), down.step(), src.size(), buf.data());
            su = C == 1 ? ippiPyrUp_Gauss5x5_8s_C1R(src.ptr(), src.step(), up.ptr(), up.step(), src.size(), buf.data())
                        : ippiPyrUp_Gauss5x5_8s_C3R(src.ptr(), src.step(), up.ptr(), up.step(), src.size(), buf.data());
        }
        ASSERT_EQ(sd, ippStsNoErr);
        ASSERT_EQ(su, ippStsNoErr);
        // This compares everything the images hold, not just the visible pixels. The expected
        // images are created with the same size, fill and channels as the results, so a write
        // outside the image makes the buffers differ too.
        EXPECT_TRUE(down.buf == wantDown.buf) << w << " x " << h << " x " << C << ", threads " << threads;
        EXPECT_TRUE(up.buf == wantUp.buf) << w << " x " << h << " x " << C << ", threads " << threads;
    }
    // The thread count outlasts this function, so it is set back to 1 for the tests that run
    // later.
    ASSERT_EQ(ippSetNumThreads(1), ippStsNoErr);
}

}  // namespace

TEST(IppCvPyramid, StepsAreTheDefinedSumsOnEverySizeAndThreadCount) {
    // One or two pixels on a side, odd sides, sides that are no multiple of a vector,
    // and regions large enough for the steps to be cut into bands; margins untouched
    // (the whole buffers compared).
    const struct {
        int w, h, channels;
    } sizes[] = {{1, 1, 1}, {1, 6, 1}, {6, 1, 1}, {2, 2, 1}, {3, 5, 1}, {5, 3, 1}, {13, 9, 1}, {301, 450, 1},
                 {1, 1, 3}, {1, 6, 3}, {6, 1, 3}, {2, 2, 3}, {3, 5, 3}, {5, 3, 3}, {13, 9, 3}, {1030, 1025, 1},
                 {520, 700, 3}};
    // Every size runs with all three sample types. A side of 1 takes the early return in Mirrored,
    // a side of 2 the double reflection.
    for (const auto& s : sizes) {
        ExpectStepsAsDefined<Ipp32f>(s.w, s.h, s.channels);
        ExpectStepsAsDefined<Ipp8u>(s.w, s.h, s.channels);
        ExpectStepsAsDefined<Ipp8s>(s.w, s.h, s.channels);
    }
}
