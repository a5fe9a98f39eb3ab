// ippiConvert and ippiReduceBits wrappers: size rule, the layouts each overload takes,
// the row forms, rounding modes, the three-plane double to float form, and the region
// of interest of the views.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Exception.h"
#include "NIPPI/NIppiConvert.h"

namespace {

// Returns the full text of a refusal, prefix included, so it can be compared with kSizes and
// kIllegal. A call that returns normally gives a text equal to neither, even when its status is an
// IPP error.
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

// T has to be named at each call, since neither the size nor the layout lets the compiler deduce
// it.
template <class T>
Array2dT<T> Image(int w, int h, eChannelsType layout = C1) {
    return Array2dT<T>(Size2d<int>(w, h), layout);
}

// Row-major samples of a one-plane image's ROI (width x samples per row).
template <class T>
void Fill(Array2dT<T>& a, const std::vector<T>& v) {
    // Counts samples, not pixels: a C3 image 2 pixels wide has n = 6, and sample x of row y comes
    // from v[y * 6 + x]. The vector must hold at least n times the ROI height, because its length
    // is not checked.
    const int n = a.roiWidth * GetPixelChannelsNum(a.GetChannelType());
    for (int y = 0; y < a.roiHeight; ++y)
        for (int x = 0; x < n; ++x) a.GetRowData(y)[x] = v[static_cast<std::size_t>(y * n + x)];
}
// The inverse of Fill. It goes through the row pointers and the ROI size, so row padding and
// pixels outside a view's ROI are left out, while the fourth sample of an AC4 pixel is included.
template <class T>
std::vector<T> Samples(const Array2dT<T>& a) {
    std::vector<T> v;
    const int n = a.roiWidth * GetPixelChannelsNum(a.GetChannelType());
    for (int y = 0; y < a.roiHeight; ++y)
        for (int x = 0; x < n; ++x) v.push_back(a.GetRowData(y)[x]);
    return v;
}

// Compared as whole strings, so any change to the wording in the wrappers breaks these tests.
const std::string kSizes = "Error Message: Sizes mismatch: Src, Dst";
const std::string kIllegal = "Error Message: Illegal input value";

}  // namespace

TEST(NippiConvert, SizeRule) {
    // Only the heights differ, 4 against 5. The check is tried on both kinds of wrapper: the
    // single IPP call to unsigned char and the row by row form to double.
    auto s = Image<float>(4, 4);
    auto d = Image<unsigned char>(4, 5);
    EXPECT_EQ(ErrorOf([&] { ippiConvert(s, d, ippRndNear); }), kSizes);
    auto dd = Image<double>(4, 5);
    EXPECT_EQ(ErrorOf([&] { ippiConvert(s, dd); }), kSizes);
    // Empty regions of different shapes pass; the row form makes no call for no rows,
    // and the single call hands IPP the empty image, whose error comes back as the
    // status, not thrown.
    auto e1 = Image<float>(0, 4);
    auto e2 = Image<double>(3, 0);
    EXPECT_EQ(ippiConvert(e1, e2), ippStsNoErr);
    auto e3 = Image<unsigned char>(3, 0);
    // Only the sign is tested, because IPP errors are negative; the exact code is left open.
    EXPECT_LT(ippiConvert(e1, e3, ippRndNear), 0);
}

TEST(NippiConvert, SingleCallLayouts) {
    // C3: every sample of the row.
    auto s = Image<unsigned char>(2, 1, C3);
    // Values above 127 would come out negative if the samples were taken as signed.
    Fill<unsigned char>(s, {0, 1, 2, 253, 254, 255});
    auto d = Image<float>(2, 1, C3);
    ASSERT_EQ(ippiConvert(s, d), ippStsNoErr);
    EXPECT_EQ(Samples(d), (std::vector<float>{0, 1, 2, 253, 254, 255}));
    // AC4: the alpha of the destination stays.
    auto a = Image<unsigned short>(1, 1, AC4);
    // 300 does not fit an unsigned char and saturates to 255. The source alpha 9 differs from the
    // 42 already in the destination, so a copied alpha would show.
    Fill<unsigned short>(a, {300, 255, 7, 9});
    auto b = Image<unsigned char>(1, 1, AC4);
    Fill<unsigned char>(b, {1, 1, 1, 42});
    ASSERT_EQ(ippiConvert(a, b), ippStsNoErr);
    EXPECT_EQ(Samples(b), (std::vector<unsigned char>{255, 255, 7, 42}));
    // Layout pairs without a variant.
    auto p = Image<float>(2, 1, P3);
    EXPECT_EQ(ErrorOf([&] { ippiConvert(s, p); }), kIllegal);
    auto c1 = Image<float>(2, 1);
    EXPECT_EQ(ErrorOf([&] { ippiConvert(s, c1); }), kIllegal);
    // short -> unsigned short: one channel only, negative values give 0.
    auto h = Image<short>(3, 1);
    // Fill and Samples work on the row of 3 samples: -5 is clamped to 0, and 32767, the largest
    // short, fits unchanged.
    Fill<short>(h, {-5, 0, 32767});
    auto u = Image<unsigned short>(3, 1);
    ASSERT_EQ(ippiConvert(h, u), ippStsNoErr);
    EXPECT_EQ(Samples(u), (std::vector<unsigned short>{0, 0, 32767}));
    auto h3 = Image<short>(1, 1, C3);
    auto u3 = Image<unsigned short>(1, 1, C3);
    EXPECT_EQ(ErrorOf([&] { ippiConvert(h3, u3); }), kIllegal);
}

TEST(NippiConvert, RoundingModesReachIpp) {
    auto s = Image<float>(4, 1);
    // The values separate the modes. Toward zero gives 2, -2, 2, 3; nearest sends ties to the even
    // neighbour, so 2.5 becomes 2 and 3.5 becomes 4.
    Fill<float>(s, {2.7f, -2.7f, 2.5f, 3.5f});
    auto i = Image<int>(4, 1);
    ASSERT_EQ(ippiConvert(s, i, ippRndZero), ippStsNoErr);
    EXPECT_EQ(Samples(i), (std::vector<int>{2, -2, 2, 3}));
    ASSERT_EQ(ippiConvert(s, i, ippRndNear), ippStsNoErr);
    EXPECT_EQ(Samples(i), (std::vector<int>{3, -3, 2, 4}));
    auto u = Image<unsigned short>(4, 1);
    // Financial rounding sends ties away from zero, so 2.5 gives 3 where nearest gave 2. -2.7 is
    // clamped to 0 in the unsigned destination.
    ASSERT_EQ(ippiConvert(s, u, ippRndFinancial), ippStsNoErr);
    EXPECT_EQ(Samples(u), (std::vector<unsigned short>{3, 0, 3, 4}));
    auto d = Image<double>(3, 1);
    // 1e10 is beyond the int range and saturates to 2147483647; -3.5 is a tie and goes to the even
    // -4.
    Fill<double>(d, {2.5, 1e10, -3.5});
    auto j = Image<int>(3, 1);
    ASSERT_EQ(ippiConvert(d, j, ippRndNear), ippStsNoErr);
    EXPECT_EQ(Samples(j), (std::vector<int>{2, 2147483647, -4}));
}

TEST(NippiConvert, RowFormsTakeOneChannel) {
    // 5 x 3 float to double: 3 rows of 5 samples.
    auto s = Image<float>(5, 3);
    std::vector<float> v;
    // Most multiples of 0.1f are not round in binary, but every float is exactly representable as
    // a double, so the results can be compared for equality. Sample k = 7 lies in row 1, column 2.
    for (int k = 0; k < 15; ++k) v.push_back(0.1f * k);
    Fill(s, v);
    auto d = Image<double>(5, 3);
    ASSERT_EQ(ippiConvert(s, d), ippStsNoErr);
    const std::vector<double> got = Samples(d);
    for (int k = 0; k < 15; ++k) EXPECT_EQ(got[k], static_cast<double>(v[k]));
    // Equal sizes and matching layouts leave the channel count as the only reason for the refusal.
    auto s3 = Image<float>(2, 2, C3);
    auto d3 = Image<double>(2, 2, C3);
    EXPECT_EQ(ErrorOf([&] { ippiConvert(s3, d3); }), kIllegal);

    auto n = Image<int>(3, 1);
    // 16777217 is 2^24 + 1, the first positive int a float cannot hold; it rounds to 16777216,
    // while a double keeps it. The smallest int is written as a subtraction because 2147483648 is
    // not an int literal.
    Fill<int>(n, {16777217, -2147483647 - 1, 7});
    auto f = Image<float>(3, 1);
    auto g = Image<double>(3, 1);
    ASSERT_EQ(ippiConvert(n, f), ippStsNoErr);
    ASSERT_EQ(ippiConvert(n, g), ippStsNoErr);
    EXPECT_EQ(Samples(f), (std::vector<float>{16777216.0f, -2147483648.0f, 7.0f}));
    EXPECT_EQ(Samples(g), (std::vector<double>{16777217.0, -2147483648.0, 7.0}));
}

TEST(NippiConvert, DoubleToShortThroughInt) {
    auto s = Image<double>(5, 2);
    // 1e6 fits an int but not a short, while -1e12 and 1e300 fit neither, so saturation must hold
    // at both widths. Ties go to even: 2.5 gives 2 and 3.5 gives 4. 32767.5 would round to 32768
    // and is clamped to 32767.
    Fill<double>(s, {1e6, -1e12, 2.5, -2.5, 3.5, 32767.5, -32768.5, 0.49, 1e300, -0.0});
    auto d = Image<short>(5, 2);
    ASSERT_EQ(ippiConvert(s, d), ippStsNoErr);
    EXPECT_EQ(Samples(d), (std::vector<short>{32767, -32768, 2, -2, 4, 32767, -32768, 0, 32767, 0}));
    auto s3 = Image<double>(1, 1, C3);
    auto d3 = Image<short>(1, 1, C3);
    EXPECT_EQ(ErrorOf([&] { ippiConvert(s3, d3); }), kIllegal);
}

TEST(NippiConvert, DoubleToFloatPlaneByPlane) {
    auto s = Image<double>(2, 2, P3);
    auto d = Image<float>(2, 2, P3);
    // Fill writes one plane only, so the planes are written by hand. The row step is in bytes,
    // hence the detour through unsigned char pointers before adding y steps. Each sample gets its
    // own value, such as 211.25 for plane 2, row 1, column 1, so swapped planes or rows would
    // show.
    for (int p = 0; p < 3; ++p)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                reinterpret_cast<double*>(reinterpret_cast<unsigned char*>(s.GetPlaneData(p)) + y * s.GetRowStep())[x] =
                    100.0 * p + 10 * y + x + 0.25;
    ASSERT_EQ(ippiConvert(s, d), ippStsNoErr);
    // The destination has its own row step, as its samples are floats; the source's step would
    // land on wrong rows.
    for (int p = 0; p < 3; ++p)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                EXPECT_EQ(reinterpret_cast<const float*>(
                              reinterpret_cast<const unsigned char*>(d.GetPlaneData(p)) + y * d.GetRowStep())[x],
                          static_cast<float>(100.0 * p + 10 * y + x + 0.25))
                    << p << " " << y << " " << x;
    auto c1 = Image<float>(2, 2);
    EXPECT_EQ(ErrorOf([&] { ippiConvert(s, c1); }), kIllegal);
}

TEST(NippiConvert, ConvertsTheRegionOfInterestOnly) {
    auto big = Image<unsigned short>(4, 3);
    // The view at (1, 1) covers 600, 7 in row 1 and 10, 11 in row 2. They land in columns 2 and 3
    // of the destination's rows 0 and 1, with 600 saturated to 255.
    Fill<unsigned short>(big, {1, 2, 3, 4, 5, 600, 7, 8, 9, 10, 11, 12});
    Array2dT<unsigned short> src;
    big.GetRoiView(Roi2d<int>(1, 1, 2, 2), src);
    auto out = Image<unsigned char>(4, 3);
    // The zeros make a write outside the destination view visible when the whole image is read
    // back.
    Fill<unsigned char>(out, std::vector<unsigned char>(12, 0));
    Array2dT<unsigned char> dst;
    out.GetRoiView(Roi2d<int>(2, 0, 2, 2), dst);
    ASSERT_EQ(ippiConvert(src, dst), ippStsNoErr);
    EXPECT_EQ(Samples(out), (std::vector<unsigned char>{0, 0, 255, 7, 0, 0, 10, 11, 0, 0, 0, 0}));
}

TEST(NippiReduceBits, DispatchesAndPassesTheArguments) {
    auto s = Image<unsigned char>(2, 1, C3);
    // With 3 levels the outputs are 0, 128 and 255. The inputs sit on both sides of each switch:
    // 63 stays at 0 and 64 goes to 128, 191 stays at 128 and 192 goes to 255.
    Fill<unsigned char>(s, {0, 63, 64, 191, 192, 255});
    auto d = Image<unsigned char>(2, 1, C3);
    ASSERT_EQ(ippiReduceBits(s, d, 0, ippDitherNone, 3), ippStsNoErr);
    EXPECT_EQ(Samples(d), (std::vector<unsigned char>{0, 0, 128, 128, 255, 255}));
    // A single level is refused by IPP itself, so the error arrives as the returned status and
    // nothing is thrown.
    EXPECT_EQ(ippiReduceBits(s, d, 0, ippDitherNone, 1), ippStsOutOfRangeErr);
    auto f = Image<float>(2, 1);
    // Two levels leave only the ends of the destination range: 0.2 drops to 0 and 0.9 rises to
    // 65535.
    Fill<float>(f, {0.2f, 0.9f});
    auto u = Image<unsigned short>(2, 1);
    ASSERT_EQ(ippiReduceBits(f, u, 0, ippDitherFS, 2), ippStsNoErr);
    EXPECT_EQ(Samples(u), (std::vector<unsigned short>{0, 65535}));
    auto p = Image<unsigned char>(2, 1, P3);
    EXPECT_EQ(ErrorOf([&] { ippiReduceBits(p, p, 0, ippDitherNone, 2); }), kIllegal);
    auto w = Image<short>(2, 2);
    auto x = Image<short>(2, 1);
    EXPECT_EQ(ErrorOf([&] { ippiReduceBits(w, x, 0, ippDitherNone, 2); }), kSizes);
}
