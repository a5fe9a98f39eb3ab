// Rank, Wiener and grey morphology wrappers: the border rule by anchor, the layouts
// served, mask continuity, the two size-message wordings, the Wiener noise and buffer
// arguments, and results on small known windows.
#include "FilterFixture.h"
#include "NIPPI/NIppi.h"

namespace {

using namespace filterfixture;

// A 4 x 3 source with the given margins through f; the error text.
template <class T, class F>
std::string RankWithMargins(Margins2d m, eChannelsType ch, F&& f) {
    Array2dT<T> src = Bordered<T>(4, 3, ch, m, T(1));
    return ErrorOf([&] { EXPECT_EQ(f(src), ippStsNoErr); });
}

Array2dT<unsigned char> Mask(int w, int h) {
    Array2dT<unsigned char> m(Size2d<int>(w, h), C1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) At(m, x, y) = 1;
    return m;
}

}  // namespace

// A 3 x 3 median anchored at (1, 1) needs a row above; anchored at (1, 0) it needs two
// rows below instead. A 1 x 1 mask needs no margin at all.
TEST(RankFilterWrappers, TheAnchorPlacesTheWindow) {
    Array2dT<unsigned char> dst(Size2d<int>(4, 3), C1);
    auto centred = [&](Array2dT<unsigned char>& s) { return ippiFilterMedian(s, dst, Size2d<int>(3, 3), Point2d<int>(1, 1)); };
    auto topRow = [&](Array2dT<unsigned char>& s) { return ippiFilterMedian(s, dst, Size2d<int>(3, 3), Point2d<int>(1, 0)); };
    EXPECT_EQ(RankWithMargins<unsigned char>(Margins2d(1, 1, 0, 2), C1, centred), kBorders);
    EXPECT_EQ(RankWithMargins<unsigned char>(Margins2d(1, 1, 0, 2), C1, topRow), kNone);
    EXPECT_EQ(RankWithMargins<unsigned char>(Margins2d(1, 1, 0, 1), C1, topRow), kBorders);
    auto single = [&](Array2dT<unsigned char>& s) { return ippiFilterMax(s, dst, Size2d<int>(1, 1), Point2d<int>(0, 0)); };
    EXPECT_EQ(RankWithMargins<unsigned char>(Margins2d(0, 0, 0, 0), C1, single), kNone);

    Array2dT<float> fd(Size2d<int>(4, 3), C1);
    auto wide = [&](Array2dT<float>& s) { return ippiFilterMin(s, fd, Size2d<int>(5, 1), Point2d<int>(4, 0)); };
    EXPECT_EQ(RankWithMargins<float>(Margins2d(4, 0, 0, 0), C1, wide), kNone);
    EXPECT_EQ(RankWithMargins<float>(Margins2d(3, 1, 0, 0), C1, wide), kBorders);
}

TEST(RankFilterWrappers, LayoutsAndResults) {
    // Median of a known window; a two-channel image is refused; AC4 keeps alpha.
    Array2dT<unsigned char> src = Bordered<unsigned char>(1, 1, C1, 1), dst(Size2d<int>(1, 1), C1);
    const unsigned char v[9] = {90, 10, 50, 30, 255, 70, 20, 80, 40};
    for (int i = 0; i < 9; ++i) At(src, i % 3 - 1, i / 3 - 1) = v[i];
    ASSERT_EQ(ippiFilterMedian(src, dst, Size2d<int>(3, 3), Point2d<int>(1, 1)), ippStsNoErr);
    EXPECT_EQ(At(dst, 0, 0), 50);
    ASSERT_EQ(ippiFilterMin(src, dst, Size2d<int>(3, 3), Point2d<int>(1, 1)), ippStsNoErr);
    EXPECT_EQ(At(dst, 0, 0), 10);
    ASSERT_EQ(ippiFilterMax(src, dst, Size2d<int>(2, 2), Point2d<int>(1, 1)), ippStsNoErr);
    EXPECT_EQ(At(dst, 0, 0), 255);

    Array2dT<short> c2 = Bordered<short>(2, 2, C2, 1), d2(Size2d<int>(2, 2), C2);
    EXPECT_EQ(ErrorOf([&] { ippiFilterMedian(c2, d2, Size2d<int>(3, 3), Point2d<int>(1, 1)); }), kIllegal);
    Array2dT<short> a4 = Bordered<short>(2, 2, AC4, 1, short(-4)), b4 = Bordered<short>(2, 2, AC4, 0, short(9));
    ASSERT_EQ(ippiFilterMedian(a4, b4, Size2d<int>(3, 3), Point2d<int>(1, 1)), ippStsNoErr);
    EXPECT_EQ(At(b4, 1, 1, 0), -4);
    EXPECT_EQ(At(b4, 1, 1, 3), 9);
    // An even median mask comes back as IPP's warning.
    Array2dT<unsigned char> big = Bordered<unsigned char>(3, 3, C1, 2), out(Size2d<int>(3, 3), C1);
    EXPECT_EQ(ippiFilterMedian(big, out, Size2d<int>(4, 3), Point2d<int>(2, 1)), ippStsEvenMedianMaskSize);
    // Empty ROIs pass the checks; IPP answers.
    Array2dT<unsigned short> emptyAll = Bordered<unsigned short>(2, 2, C1, 1), empty, dAll(Size2d<int>(2, 2), C1), dEmpty;
    emptyAll.GetRoiView(Roi2d<int>(0, 0, 0, 2), empty);
    dAll.GetRoiView(Roi2d<int>(0, 0, 2, 0), dEmpty);
    EXPECT_EQ(ippiFilterMax(empty, dEmpty, Size2d<int>(3, 3), Point2d<int>(1, 1)), ippStsSizeErr);
    EXPECT_EQ(ErrorOf([&] { ippiFilterMax(emptyAll, dEmpty, Size2d<int>(1, 1), Point2d<int>(0, 0)); }),
              "Error Message: Sizes mismatch: Src, Dst");
}

// The four noise values reach IPP as one array for every layout: a one-channel image
// uses the first; a buffer smaller than the query's answer is refused.
TEST(WienerWrapper, NoiseArrayAndBuffer) {
    Array2dT<float> src = Bordered<float>(1, 1, C1, Margins2d(1, 1, 0, 0)), dst(Size2d<int>(1, 1), C1);
    At(src, -1, 0) = 1.f;
    At(src, 0, 0) = 2.f;
    At(src, 1, 0) = 6.f;
    int bytes = 0;
    ASSERT_EQ(ippiFilterWienerGetBufferSize(Size2d<int>(1, 1), Size2d<int>(3, 1), 1, &bytes), ippStsNoErr);
    int direct = 0;
    ASSERT_EQ(ippiFilterWienerGetBufferSize(IppiSize{1, 1}, IppiSize{3, 1}, 1, &direct), ippStsNoErr);
    EXPECT_EQ(bytes, direct);
    CVector2<unsigned char> buffer(bytes);
    // Window [1, 2, 6]: mean 3, variance 14/3; noise 2 gives 3 - 4/7.
    ASSERT_EQ(ippiFilterWiener(src, dst, Size2d<int>(3, 1), Point2d<int>(1, 0), 2.f, 100.f, 100.f, 100.f, buffer),
              ippStsNoErr);
    EXPECT_NEAR(At(dst, 0, 0), 17.0 / 7.0, 1e-6);

    Array2dT<unsigned char> c3 = Bordered<unsigned char>(3, 2, C3, 1, static_cast<unsigned char>(40));
    Array2dT<unsigned char> d3(Size2d<int>(3, 2), C3);
    ASSERT_EQ(ippiFilterWienerGetBufferSize(Size2d<int>(3, 2), Size2d<int>(3, 3), 3, &bytes), ippStsNoErr);
    CVector2<unsigned char> b3(bytes);
    ASSERT_EQ(ippiFilterWiener(c3, d3, Size2d<int>(3, 3), Point2d<int>(1, 1), 0.1f, 0.1f, 0.1f, 0.f, b3), ippStsNoErr);
    for (const unsigned char v : Roi(d3)) EXPECT_EQ(v, 40);

    CVector2<unsigned char> small(8);
    EXPECT_EQ(ippiFilterWiener(c3, d3, Size2d<int>(3, 3), Point2d<int>(1, 1), 0.1f, 0.1f, 0.1f, 0.f, small),
              ippStsMemAllocErr);
    Array2dT<unsigned char> p3 = Bordered<unsigned char>(2, 2, P3, 1), q3(Size2d<int>(2, 2), P3);
    EXPECT_EQ(ErrorOf([&] { ippiFilterWiener(p3, q3, Size2d<int>(3, 3), Point2d<int>(1, 1), 0, 0, 0, 0, b3); }), kIllegal);
    Array2dT<short> edge = Bordered<short>(2, 2, C1, Margins2d(1, 1, 1, 0)), e(Size2d<int>(2, 2), C1);
    EXPECT_EQ(ErrorOf([&] { ippiFilterWiener(edge, e, Size2d<int>(3, 3), Point2d<int>(1, 1), 0, 0, 0, 0, b3); }), kBorders);
}

// A mask that is the ROI of a wider array is refused; one of its own is continuous.
TEST(MorphologyWrappers, MaskContinuity) {
    Array2dT<unsigned char> src = Bordered<unsigned char>(3, 3, C1, 1), dst(Size2d<int>(3, 3), C1);
    Array2dT<unsigned char> wide = Mask(5, 5), part;
    wide.GetRoiView(Roi2d<int>(1, 1, 3, 3), part);
    EXPECT_EQ(ErrorOf([&] { ippiDilate(src, dst, part, Point2d<int>(1, 1)); }),
              "Error Message: Mask should be continuous memory chunk");
    EXPECT_EQ(ippiDilate(src, dst, Mask(3, 3), Point2d<int>(1, 1)), ippStsNoErr);
}

// A 5 x 1 mask anchored at (2, 0) needs two columns on each side and no row; a mask of
// width 1 anchored at (0, 0) needs only height - 1 rows below.
TEST(MorphologyWrappers, TheAnchorPlacesTheMask) {
    Array2dT<float> dst(Size2d<int>(4, 3), C1);
    const Array2dT<unsigned char> row = Mask(5, 1), column = Mask(1, 3);
    auto erodeRow = [&](Array2dT<float>& s) { return ippiErode(s, dst, row, Point2d<int>(2, 0)); };
    EXPECT_EQ(RankWithMargins<float>(Margins2d(2, 2, 0, 0), C1, erodeRow), kNone);
    EXPECT_EQ(RankWithMargins<float>(Margins2d(2, 1, 0, 0), C1, erodeRow), kBorders);
    auto dilateColumn = [&](Array2dT<float>& s) { return ippiDilate(s, dst, column, Point2d<int>(0, 0)); };
    EXPECT_EQ(RankWithMargins<float>(Margins2d(0, 0, 0, 2), C1, dilateColumn), kNone);
    EXPECT_EQ(RankWithMargins<float>(Margins2d(0, 0, 0, 1), C1, dilateColumn), kBorders);
}

TEST(MorphologyWrappers, SizeWordingsAndLayouts) {
    Array2dT<unsigned char> a = Bordered<unsigned char>(10, 10, C1, 1), b(Size2d<int>(10, 9), C1);
    EXPECT_EQ(ErrorOf([&] { ippiDilate(a, b, Mask(3, 3), Point2d<int>(1, 1)); }), "Error Message: Sizes mismatch: Src,Dst");
    EXPECT_EQ(ErrorOf([&] { ippiDilate3x3(a, b); }), "Error Message: Sizes mismatch: Src, Dst");
    Array2dT<unsigned char> p3(Size2d<int>(2, 2), Margins2d(1, 1, 1, 1), P3);
    EXPECT_EQ(ErrorOf([&] { ippiErode3x3(p3); }), kIllegal);
    Array2dT<unsigned short> s16 = Bordered<unsigned short>(2, 2, C3, 1), d16(Size2d<int>(2, 2), C4);
    EXPECT_EQ(ErrorOf([&] { ippiErode(s16, d16, Mask(3, 3), Point2d<int>(1, 1)); }), kIllegal);

    // 3 x 3 erosion in place and from a source agree; the frame is read.
    Array2dT<unsigned char> img = Bordered<unsigned char>(3, 2, AC4, 1, static_cast<unsigned char>(50));
    At(img, -1, -1, 0) = 5;
    At(img, 1, 1, 3) = 200;
    Array2dT<unsigned char> out = Bordered<unsigned char>(3, 2, AC4, 0, static_cast<unsigned char>(1));
    ASSERT_EQ(ippiErode3x3(img, out), ippStsNoErr);
    ASSERT_EQ(ippiErode3x3(img), ippStsNoErr);
    EXPECT_EQ(At(out, 0, 0, 0), 5);
    EXPECT_EQ(At(out, 1, 0, 0), 50);
    EXPECT_EQ(At(out, 0, 0, 3), 1);  // AC4: alpha untouched
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            for (int c = 0; c < 3; ++c) EXPECT_EQ(At(img, x, y, c), At(out, x, y, c));
    EXPECT_EQ(At(img, 1, 1, 3), 200);
    Array2dT<unsigned char> grown = Bordered<unsigned char>(3, 2, C1, 1);
    At(grown, 3, 2) = 9;  // the frame's corner reaches the last pixel
    Array2dT<unsigned char> g(Size2d<int>(3, 2), C1);
    ASSERT_EQ(ippiDilate3x3(grown, g), ippStsNoErr);
    EXPECT_EQ(Roi(g), (std::vector<unsigned char>{0, 0, 0, 0, 0, 9}));
}

TEST(MorphologyWrappers, FastMarchingBufferQuery) {
    int bytes = 0, direct = 0;
    ASSERT_EQ(ippiFastMarchingGetBufferSize(Size2d<int>(7, 5), &bytes), ippStsNoErr);
    ASSERT_EQ(ippiFastMarchingGetBufferSize_8u32f_C1R(IppiSize{7, 5}, &direct), ippStsNoErr);
    EXPECT_EQ(bytes, direct);
    EXPECT_EQ(ippiFastMarchingGetBufferSize(Size2d<int>(0, 5), &bytes), ippStsSizeErr);
}
