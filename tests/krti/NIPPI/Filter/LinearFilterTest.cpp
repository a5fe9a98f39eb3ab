// Linear filter wrappers: the border rule and its passing twin for every filter,
// kernel continuity, the layouts each filter serves, direction refusals, the
// unsigned char high-pass sequence, the convolution shapes and the size rules.
#include <cmath>

#include "FilterFixture.h"
#include "IppUtils.h"
#include "NIPPI/NIppi.h"

namespace {

using namespace filterfixture;

// A 3 x 3 float kernel of its own, cells 1 .. 9.
Array2dT<float> Kernel3x3() {
    Array2dT<float> k(Size2d<int>(3, 3), C1);
    for (int i = 0; i < 9; ++i) At(k, i % 3, i / 3) = static_cast<float>(i + 1);
    return k;
}
Array2dT<int> IntKernel3x3() {
    Array2dT<int> k(Size2d<int>(3, 3), C1);
    for (int i = 0; i < 9; ++i) At(k, i % 3, i / 3) = i + 1;
    return k;
}

// Runs f on a 4 x 3 ROI with the given margins; the error text ("no exception" when
// the call went through, then its status must be ippStsNoErr).
template <class T, class F>
std::string WithMargins(Margins2d m, eChannelsType ch, F&& f) {
    Array2dT<T> src = Bordered<T>(4, 3, ch, m, T(1));
    return ErrorOf([&] { EXPECT_EQ(f(src), ippStsNoErr); });
}

}  // namespace

// Every 3 x 3 filter needs one pixel of memory on each side of the source's ROI: an
// ROI at column 0 of its memory fails, one with a one-pixel frame passes.
TEST(FilterBorders, ThreeByThreeFiltersNeedAOnePixelFrame) {
    const Array2dT<float> k = Kernel3x3();
    const Array2dT<int> ki = IntKernel3x3();
    using Call = std::function<IppStatus(Array2dT<float>&)>;
    Array2dT<float> dst(Size2d<int>(4, 3), C1);
    Array2dT<short> dst16(Size2d<int>(4, 3), C1);
    const std::vector<std::pair<const char*, Call>> calls = {
        {"Filter", [&](Array2dT<float>& s) { return ippiFilter(s, dst, k, Point2d<int>(1, 1)); }},
        {"Box", [&](Array2dT<float>& s) { return ippiFilterBox(s, dst, Size2d<int>(3, 3), Point2d<int>(1, 1)); }},
        {"Hipass", [&](Array2dT<float>& s) { return ippiFilterHipass(s, dst, ippMskSize3x3); }},
        {"Lowpass", [&](Array2dT<float>& s) { return ippiFilterLowpass(s, dst, ippMskSize3x3); }},
        {"Prewitt", [&](Array2dT<float>& s) { return ippiFilterPrewitt(s, dst, 4); }},
        {"Scharr", [&](Array2dT<float>& s) { return ippiFilterScharr(s, dst, 1); }},
        {"Sobel", [&](Array2dT<float>& s) { return ippiFilterSobel(s, dst, 5, ippMskSize3x3); }},
        {"RobertsUp", [&](Array2dT<float>& s) { return ippiFilterRobertsUp(s, dst); }},
        {"RobertsDown", [&](Array2dT<float>& s) { return ippiFilterRobertsDown(s, dst); }},
    };
    for (const auto& [name, call] : calls) {
        EXPECT_EQ(WithMargins<float>(Margins2d(0, 2, 1, 1), C1, call), kBorders) << name;
        EXPECT_EQ(WithMargins<float>(Margins2d(1, 1, 1, 0), C1, call), kBorders) << name;
        EXPECT_EQ(WithMargins<float>(Margins2d(1, 1, 1, 1), C1, call), kNone) << name;
    }
    // The integer-kernel and 8-bit forms check the same way.
    Array2dT<unsigned char> d8(Size2d<int>(4, 3), C1);
    auto int8 = [&](Array2dT<unsigned char>& s) { return ippiFilter(s, d8, ki, Point2d<int>(1, 1), 9); };
    EXPECT_EQ(WithMargins<unsigned char>(Margins2d(1, 0, 1, 1), C1, int8), kBorders);
    EXPECT_EQ(WithMargins<unsigned char>(Margins2d(1, 1, 1, 1), C1, int8), kNone);
    auto sobel8 = [&](Array2dT<unsigned char>& s) { return ippiFilterSobel(s, dst16, 1, ippMskSize5x5); };
    EXPECT_EQ(WithMargins<unsigned char>(Margins2d(1, 1, 1, 1), C1, sobel8), kBorders);
    EXPECT_EQ(WithMargins<unsigned char>(Margins2d(2, 2, 2, 2), C1, sobel8), kNone);
}

// The window sits by the anchor: a 1 x 3 high-pass needs a row above and below and no
// column; a row filter anchored at 0 needs two columns to the right only; the box
// filter with anchor (0, 2) of a 2 x 3 mask needs two rows above and one column right.
TEST(FilterBorders, TheAnchorPlacesTheWindow) {
    Array2dT<float> dst(Size2d<int>(4, 3), C1);
    auto hipass = [&](Array2dT<float>& s) {
        const IppStatus st = ippiFilterHipass(s, dst, ippMskSize1x3);
        EXPECT_EQ(st, ippStsMaskSizeErr);  // the IPP filter has square masks only
        return ippStsNoErr;
    };
    EXPECT_EQ(WithMargins<float>(Margins2d(0, 0, 1, 1), C1, hipass), kNone);
    EXPECT_EQ(WithMargins<float>(Margins2d(0, 0, 1, 0), C1, hipass), kBorders);

    Array2dT<float> row(Size2d<int>(3, 1), C1);
    At(row, 0, 0) = 1.f;
    auto rowFilter = [&](Array2dT<float>& s) { return ippiFilterRow(s, dst, row, 0); };
    EXPECT_EQ(WithMargins<float>(Margins2d(0, 2, 0, 0), C1, rowFilter), kNone);
    EXPECT_EQ(WithMargins<float>(Margins2d(0, 1, 0, 0), C1, rowFilter), kBorders);

    auto box = [&](Array2dT<float>& s) { return ippiFilterBox(s, dst, Size2d<int>(2, 3), Point2d<int>(0, 2)); };
    EXPECT_EQ(WithMargins<float>(Margins2d(0, 1, 2, 0), C1, box), kNone);
    EXPECT_EQ(WithMargins<float>(Margins2d(0, 1, 1, 0), C1, box), kBorders);
}

// The kernel is the kernel array's ROI: a 3 x 3 ROI of a 5 x 5 array is refused, a
// ROI of whole rows is continuous and its first cell is the kernel's.
TEST(IppiFilterWrapper, KernelContinuityAndRoi) {
    Array2dT<float> src = Bordered<float>(3, 3, C1, 1), dst(Size2d<int>(3, 3), C1);
    At(src, 1, 1) = 1.f;
    Array2dT<float> big = Bordered<float>(3, 3, C1, 1, 0.f), inner;
    big.GetRoiView(Roi2d<int>(0, 0, 3, 3), inner);
    EXPECT_EQ(ErrorOf([&] { ippiFilter(src, dst, inner, Point2d<int>(1, 1)); }),
              "Error Message: Kernel should be defined as continuous memory region");
    Array2dT<float> deep = Bordered<float>(3, 3, C1, 2);  // a 3-high row kernel reaches two rows down
    EXPECT_EQ(ErrorOf([&] { ippiFilterRow(deep, dst, inner, 1); }),
              "Error Message: Kernel should be defined as continuous memory region");

    // Rows 1 .. 3 of a 3 x 5 array: continuous, starting at row 1.
    Array2dT<float> tall(Size2d<int>(3, 5), C1), rows;
    for (int i = 0; i < 15; ++i) At(tall, i % 3, i / 3) = static_cast<float>(i);
    tall.GetRoiView(Roi2d<int>(0, 1, 3, 3), rows);
    ASSERT_EQ(ippiFilter(src, dst, rows, Point2d<int>(1, 1)), ippStsNoErr);
    // The impulse at (1, 1) gives the kernel itself around it: kernel(x, y) at (x, y).
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(At(dst, x, y), At(rows, x, y));
}

TEST(IppiFilterWrapper, IntegerAndDoubleForms) {
    Array2dT<short> s16 = Bordered<short>(2, 2, C3, 1, short(10)), d16(Size2d<int>(2, 2), C3);
    const Array2dT<int> ki = IntKernel3x3();
    ASSERT_EQ(ippiFilter(s16, d16, ki, Point2d<int>(1, 1), 4), ippStsNoErr);  // 450 / 4 = 112.5 -> 112
    for (const short v : Roi(d16)) EXPECT_EQ(v, 112);

    Array2dT<double> s64 = Bordered<double>(4, 2, C1, 1, 0.5), d64(Size2d<int>(4, 2), C1);
    Array2dT<double> k64(Size2d<int>(3, 3), C1);
    for (int i = 0; i < 9; ++i) At(k64, i % 3, i / 3) = 1.0;
    int bytes = 0;
    ASSERT_EQ(ippiFilterGetBufSize_64f_C1R(IppiSize{3, 3}, 4, &bytes), ippStsNoErr);
    CVector2<unsigned char> buffer(bytes);
    ASSERT_EQ(ippiFilter(s64, d64, k64, Point2d<int>(1, 1), buffer), ippStsNoErr);
    for (const double v : Roi(d64)) EXPECT_EQ(v, 4.5);
    // A buffer too small for the ROI is refused before anything is written.
    Array2dT<double> wide = Bordered<double>(40, 2, C1, 1, 0.5), out = Bordered<double>(40, 2, C1, 0, 0.0);
    EXPECT_EQ(ippiFilter(wide, out, k64, Point2d<int>(1, 1), buffer), ippStsMemAllocErr);
    EXPECT_EQ(At(out, 0, 0), 0.0);
    // Double images are one-channel only.
    Array2dT<double> p3(Size2d<int>(1, 1), P3), q3(Size2d<int>(1, 1), P3);
    EXPECT_EQ(ErrorOf([&] { ippiFilter(p3, q3, Array2dT<double>(Size2d<int>(1, 1), C1), Point2d<int>(0, 0), buffer); }),
              kIllegal);
}

// Low-pass and Roberts have no four-channel variant; AC4 images are filtered and keep
// their alpha.
TEST(FixedFilterWrappers, LayoutsServed) {
    Array2dT<float> c4 = Bordered<float>(2, 2, C4, 1, 3.f), d4(Size2d<int>(2, 2), C4);
    EXPECT_EQ(ErrorOf([&] { ippiFilterLowpass(c4, d4, ippMskSize3x3); }), kIllegal);
    EXPECT_EQ(ErrorOf([&] { ippiFilterRobertsUp(c4, d4); }), kIllegal);
    EXPECT_EQ(ErrorOf([&] { ippiFilterRobertsDown(c4, d4); }), kIllegal);
    Array2dT<short> s4 = Bordered<short>(2, 2, AC4, 1, short(3)), a4 = Bordered<short>(2, 2, AC4, 0, short(-7));
    ASSERT_EQ(ippiFilterLowpass(s4, a4, ippMskSize3x3), ippStsNoErr);
    ASSERT_EQ(ippiFilterRobertsDown(s4, a4), ippStsNoErr);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            EXPECT_EQ(At(a4, x, y, 0), 0);   // Roberts of a flat image
            EXPECT_EQ(At(a4, x, y, 3), -7);  // alpha untouched
        }
    // Box, Prewitt and high-pass have all four.
    Array2dT<float> e4(Size2d<int>(2, 2), C4);
    EXPECT_EQ(ippiFilterBox(c4, e4, Size2d<int>(3, 3), Point2d<int>(1, 1)), ippStsNoErr);
    EXPECT_EQ(ippiFilterPrewitt(c4, e4, 1), ippStsNoErr);
    EXPECT_EQ(ippiFilterHipass(c4, e4, ippMskSize3x3), ippStsNoErr);
    // A pair of different layouts is refused.
    Array2dT<float> c3(Size2d<int>(2, 2), C3);
    EXPECT_EQ(ErrorOf([&] { ippiFilterBox(c4, c3, Size2d<int>(3, 3), Point2d<int>(1, 1)); }), kIllegal);
}

TEST(FixedFilterWrappers, DirectionRefusals) {
    Array2dT<float> s = Bordered<float>(2, 2, C1, 2), d(Size2d<int>(2, 2), C1);
    Array2dT<short> s16 = Bordered<short>(2, 2, C1, 2), d16(Size2d<int>(2, 2), C1);
    Array2dT<unsigned char> s8 = Bordered<unsigned char>(2, 2, C1, 2);
    EXPECT_EQ(ErrorOf([&] { ippiFilterPrewitt(s, d, 2); }), kIllegal);
    EXPECT_EQ(ErrorOf([&] { ippiFilterPrewitt(s16, d16, 5); }), kIllegal);
    EXPECT_EQ(ErrorOf([&] { ippiFilterScharr(s, d, 2); }), kIllegal);
    EXPECT_EQ(ErrorOf([&] { ippiFilterScharr(s8, d16, 3); }), kIllegal);
    EXPECT_EQ(ErrorOf([&] { ippiFilterSobel(s, d, 6, ippMskSize3x3); }), kIllegal);
    EXPECT_EQ(ErrorOf([&] { ippiFilterSobel(s8, d16, 0, ippMskSize3x3); }), kIllegal);
    EXPECT_EQ(ErrorOf([&] { ippiFilterSobel(s, d, 1, static_cast<IppiMaskSize>(44)); }),
              "Error Message: unsupported type");
    EXPECT_EQ(ippiFilterPrewitt(s16, d16, 4), ippStsNoErr);
    EXPECT_EQ(ippiFilterScharr(s8, d16, 4), ippStsNoErr);
}

// Direction 2 is the horizontal second derivative (along y) for float, signed and
// unsigned char sources alike: 8 on f = y^2 with the 3 x 3 mask.
TEST(FixedFilterWrappers, SobelSecondDerivativeForEverySource) {
    const Margins2d m(1, 1, 1, 1);
    auto square = [](int, int y, int) { return y * y; };
    Array2dT<float> f = Bordered<float>(3, 2, C1, m), fd(Size2d<int>(3, 2), C1);
    Array2dT<signed char> s = Bordered<signed char>(3, 2, C1, m);
    Array2dT<unsigned char> u = Bordered<unsigned char>(3, 2, C1, m);
    Fill<float>(f, m, [&](int x, int y, int c) { return static_cast<float>(square(x, y, c)); });
    Fill<signed char>(s, m, [&](int x, int y, int c) { return static_cast<signed char>(square(x, y, c) - 3); });
    Fill<unsigned char>(u, m, [&](int x, int y, int c) { return static_cast<unsigned char>(square(x, y, c) + 7); });
    Array2dT<short> sd(Size2d<int>(3, 2), C1), ud(Size2d<int>(3, 2), C1);
    ASSERT_EQ(ippiFilterSobel(f, fd, 2, ippMskSize3x3), ippStsNoErr);
    ASSERT_EQ(ippiFilterSobel(s, sd, 2, ippMskSize3x3), ippStsNoErr);
    ASSERT_EQ(ippiFilterSobel(u, ud, 2, ippMskSize3x3), ippStsNoErr);
    for (const float v : Roi(fd)) EXPECT_EQ(v, 8.f);
    for (const short v : Roi(sd)) EXPECT_EQ(v, 8);
    for (const short v : Roi(ud)) EXPECT_EQ(v, 8);
    // The first derivatives keep their signs: vertical -8 on f = x, horizontal +8 on f = y.
    Fill<float>(f, m, [](int x, int, int) { return static_cast<float>(x); });
    ASSERT_EQ(ippiFilterSobel(f, fd, 1, ippMskSize3x3), ippStsNoErr);
    EXPECT_EQ(At(fd, 1, 1), -8.f);
    Fill<unsigned char>(u, m, [](int, int y, int) { return static_cast<unsigned char>(y + 1); });
    ASSERT_EQ(ippiFilterSobel(u, ud, 4, ippMskSize3x3), ippStsNoErr);
    EXPECT_EQ(At(ud, 1, 1), 8);

    // Three-channel float: direction 2 is one-channel only, direction 1 is filtered.
    Array2dT<float> c3 = Bordered<float>(2, 2, C3, 1), d3(Size2d<int>(2, 2), C3);
    EXPECT_EQ(ErrorOf([&] { ippiFilterSobel(c3, d3, 2, ippMskSize3x3); }), kIllegal);
    EXPECT_EQ(ippiFilterSobel(c3, d3, 1, ippMskSize3x3), ippStsNoErr);
}

// The unsigned char high-pass filter equals converting the source region and its
// margin to short and filtering that with the short form.
TEST(IppiFilterHipassWrapper, UnsignedCharThroughShort) {
    for (const IppiMaskSize mask : {ippMskSize3x3, ippMskSize5x5}) {
        const Margins2d m(2, 2, 2, 2);
        Array2dT<unsigned char> u = Bordered<unsigned char>(5, 4, C3, m);
        Array2dT<short> s = Bordered<short>(5, 4, C3, m);
        Fill<unsigned char>(u, m, [](int x, int y, int c) { return static_cast<unsigned char>((x * 37 + y * 91 + c * 13 + 200) % 256); });
        Fill<short>(s, m, [&](int x, int y, int c) { return static_cast<short>(At(u, x, y, c)); });
        Array2dT<short> fromU(Size2d<int>(5, 4), C3), fromS(Size2d<int>(5, 4), C3);
        ASSERT_EQ(ippiFilterHipass(u, fromU, mask), ippStsNoErr);
        ASSERT_EQ(ippiFilterHipass(s, fromS, mask), ippStsNoErr);
        EXPECT_EQ(Roi(fromU), Roi(fromS));
        // Negative results are kept.
        bool negative = false;
        for (const short v : Roi(fromU)) negative = negative || v < 0;
        EXPECT_TRUE(negative);
    }
    Array2dT<unsigned char> p3(Size2d<int>(2, 2), Margins2d(1, 1, 1, 1), P3);
    Array2dT<short> q3(Size2d<int>(2, 2), P3);
    EXPECT_EQ(ErrorOf([&] { ippiFilterHipass(p3, q3, ippMskSize3x3); }), kIllegal);
    Array2dT<unsigned char> edge = Bordered<unsigned char>(2, 2, C1, Margins2d(0, 1, 1, 1));
    Array2dT<short> d(Size2d<int>(2, 2), C1);
    EXPECT_EQ(ErrorOf([&] { ippiFilterHipass(edge, d, ippMskSize3x3); }), kBorders);
}

// ippiConv of a 5 x 4 image with a 3 x 3 kernel: 3 x 2 valid, 7 x 6 full, 5 x 4 same.
TEST(IppiConvWrapper, ShapesAndSizes) {
    Array2dT<float> a(Size2d<int>(5, 4), C1), k(Size2d<int>(3, 3), C1);
    for (int i = 0; i < 20; ++i) At(a, i % 5, i / 5) = static_cast<float>(i % 7);
    for (int i = 0; i < 9; ++i) At(k, i % 3, i / 3) = static_cast<float>(i % 4) - 1.5f;
    Array2dT<float> valid(Size2d<int>(3, 2), C1), full(Size2d<int>(7, 6), C1), same(Size2d<int>(5, 4), C1);
    ASSERT_EQ(ippiConv(a, k, valid, 1), ippStsNoErr);
    ASSERT_EQ(ippiConv(a, k, full, 2), ippStsNoErr);
    ASSERT_EQ(ippiConv(a, k, same, 0), ippStsNoErr);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 7; ++x) {
            float expect = 0;
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 5; ++i)
                    if (x - i >= 0 && x - i < 3 && y - j >= 0 && y - j < 3) expect += At(a, i, j) * At(k, x - i, y - j);
            EXPECT_EQ(At(full, x, y), expect) << x << "," << y;
        }
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(At(same, x, y), At(full, x + 1, y + 1));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(At(valid, x, y), At(full, x + 2, y + 2));

    const std::string mismatch = "Error Message: Sizes mismatch: Src1,Src2, Dst";
    EXPECT_EQ(ErrorOf([&] { ippiConv(a, k, same, 1); }), mismatch);
    EXPECT_EQ(ErrorOf([&] { ippiConv(a, k, valid, 2); }), mismatch);
    EXPECT_EQ(ErrorOf([&] { ippiConv(a, k, full, 0); }), mismatch);
    // Shape 3 is refused before any size is looked at.
    EXPECT_EQ(ErrorOf([&] { ippiConv(a, k, valid, 3); }), kIllegal);
    // The same shape is one-channel only; valid and full take three channels.
    Array2dT<float> a3(Size2d<int>(5, 4), C3), k3(Size2d<int>(3, 3), C3), s3(Size2d<int>(5, 4), C3);
    Array2dT<float> v3(Size2d<int>(3, 2), C3);
    EXPECT_EQ(ErrorOf([&] { ippiConv(a3, k3, s3, 0); }), kIllegal);
    EXPECT_EQ(ippiConv(a3, k3, v3, 1), ippStsNoErr);
}

// Empty ROIs pass the size checks; what the IPP function answers comes back.
TEST(FilterSizes, EmptyRoisAndMismatches) {
    Array2dT<float> srcAll = Bordered<float>(4, 5, C1, 1), src, dstAll(Size2d<int>(3, 2), C1), dst;
    srcAll.GetRoiView(Roi2d<int>(0, 0, 0, 5), src);
    dstAll.GetRoiView(Roi2d<int>(0, 0, 3, 0), dst);
    EXPECT_EQ(ippiFilterBox(src, dst, Size2d<int>(3, 3), Point2d<int>(1, 1)), ippStsSizeErr);
    EXPECT_EQ(ippiFilter(src, dst, Kernel3x3(), Point2d<int>(1, 1)), ippStsSizeErr);
    EXPECT_EQ(ippiFilterSobel(src, dst, 3, ippMskSize3x3), ippStsSizeErr);
    Array2dT<float> empty1(Size2d<int>(0, 0), C1), empty2(Size2d<int>(0, 0), C1), emptyK(Size2d<int>(0, 0), C1);
    EXPECT_EQ(ippiConv(empty1, emptyK, empty2, 0), ippStsNullPtrErr);

    Array2dT<float> a = Bordered<float>(3, 4, C1, 1), b(Size2d<int>(4, 3), C1);
    const std::string text = "Error Message: Sizes mismatch: Src, Dst";
    EXPECT_EQ(ErrorOf([&] { ippiFilter(a, b, Kernel3x3(), Point2d<int>(1, 1)); }), text);
    EXPECT_EQ(ErrorOf([&] { ippiFilterLowpass(a, b, ippMskSize3x3); }), text);
    EXPECT_EQ(ErrorOf([&] { ippiFilterRobertsUp(a, b); }), text);
    // The size check comes before the border check.
    Array2dT<float> bare(Size2d<int>(3, 4), C1);
    EXPECT_EQ(ErrorOf([&] { ippiFilterPrewitt(bare, b, 1); }), text);
}
