// Template-matching maps: the sizes of the three shapes, the checks made before any
// platform call, values against sums written here, and empty inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "../Common/KernelTestUtil.h"
#include "Registration/Registration.h"

namespace {

using namespace kernel_test;

// Checks the normalised template-matching maps by calling the library on small images and
// comparing with results worked out independently in plain loops. The shape code ties the tests
// together: 0 gives a map of the source's size, 1 keeps placements wholly inside the source, and 2
// takes every overlapping placement. The caller allocates the map, so each test first sizes it to
// suit the shape and then reads back what was written. For a 7 x 5 source and a 3 x 2 template,
// shape 1 gives 5 x 4 and shape 2 gives 9 x 6.
TEST(MapSize, ShapesGiveTheirSizes) {
    const struct {
        int shape;
        Size2d<int> source, templ, expected;
    } cases[] = {
        {0, {7, 5}, {3, 2}, {7, 5}},
        {1, {7, 5}, {3, 2}, {5, 4}},
        {2, {7, 5}, {3, 2}, {9, 6}},
        // A template of the source's size.
        {1, {6, 4}, {6, 4}, {1, 1}},
        {2, {6, 4}, {6, 4}, {11, 7}},
        {0, {6, 4}, {6, 4}, {6, 4}},
    };
    for (const auto& c : cases) {
        const Size2d<int> a = GetCrossCorrMapSize(c.source, c.templ, c.shape);
        const Size2d<int> b = GetSqrDistanceMapSize(c.source, c.templ, c.shape);
        EXPECT_EQ(a.width, c.expected.width) << c.shape;
        EXPECT_EQ(a.height, c.expected.height) << c.shape;
        EXPECT_EQ(b.width, c.expected.width) << c.shape;
        EXPECT_EQ(b.height, c.expected.height) << c.shape;
    }
    EXPECT_EQ(ErrorOf([] { GetCrossCorrMapSize({4, 4}, {2, 2}, 3); }), Msg("Illegal value"));
    EXPECT_EQ(ErrorOf([] { GetSqrDistanceMapSize({4, 4}, {2, 2}, -1); }), Msg("Illegal value"));
    // A full map beyond the int range is refused, not wrapped.
    EXPECT_EQ(ErrorOf([] { GetCrossCorrMapSize({0x7fffffff, 1}, {2, 1}, 2); }), Msg("Map size is too large"));
}

// The destinations are prefilled or deliberately mis-sized, so a refusal can be told apart from a
// partial write. A shape 1 map of a 5 x 4 source and a 2 x 2 template is 4 x 3, which makes the 5
// x 3 map wrong in width alone.
TEST(Maps, BadShapeOrMapSizeIsRefusedBeforeAnythingIsWritten) {
    const Array2dT<float> src = Image<float>(5, 4, std::vector<float>(20, 1.0f));
    const Array2dT<float> tpl = Image<float>(2, 2, {1, 2, 3, 4});
    Array2dT<float> wide(Size2d<int>(5, 3), C1);
    Write(wide, std::vector<float>(15, 7.0f));
    EXPECT_EQ(ErrorOf([&] { CrossCorrMap(src, tpl, wide, 1); }), Msg("Sizes mismatch"));
    EXPECT_EQ(ErrorOf([&] { SqrDistanceMap(src, tpl, wide, 1); }), Msg("Sizes mismatch"));
    // The sevens must survive both refused calls, which shows that the size check comes before the
    // first write.
    EXPECT_EQ(Read<float>(wide), std::vector<float>(15, 7.0f));
    // The map is mis-sized here too, yet the shape error is the one reported, so the shape is
    // judged before the sizes.
    EXPECT_EQ(ErrorOf([&] { CrossCorrMap(src, tpl, wide, 3); }), Msg("Illegal value"));
    EXPECT_EQ(ErrorOf([&] { SqrDistanceMap(src, tpl, wide, 3); }), Msg("Illegal value"));

    // The sum of absolute differences computes the valid shape only.
    Array2dT<double> same(Size2d<int>(5, 4), C1), full(Size2d<int>(6, 5), C1), small(Size2d<int>(3, 3), C1);
    // The maps for shapes 0 and 2 have the right sizes for those shapes, 5 x 4 and 6 x 5, so it is
    // the shape alone that gets refused.
    EXPECT_EQ(ErrorOf([&] { AbsDiffMap(src, tpl, same, 0); }), Msg("Illegal value"));
    EXPECT_EQ(ErrorOf([&] { AbsDiffMap(src, tpl, full, 2); }), Msg("Illegal value"));
    EXPECT_EQ(ErrorOf([&] { AbsDiffMap(src, tpl, small, 1); }), Msg("Sizes mismatch"));
}

// Pearson's r of the template and the window at (x, y) of the full placement grid,
// samples outside the source 0 (zero extension); 0 for a flat side.
double Pearson(const std::vector<double>& s, int sw, int sh, const std::vector<double>& t, int tw, int th, int x0,
               int y0) {
    // Counts the whole template area, including cells that fall outside the source, so the zero
    // extension pulls the window's mean down at the borders.
    const double n = static_cast<double>(tw) * th;
    double ss = 0, st = 0;
    for (int j = 0; j < th; ++j)
        for (int i = 0; i < tw; ++i) {
            const int x = x0 + i, y = y0 + j;
            ss += (x >= 0 && y >= 0 && x < sw && y < sh) ? s[y * sw + x] : 0.0;
            st += t[j * tw + i];
        }
    const double ms = ss / n, mt = st / n;
    double num = 0, vs = 0, vt = 0;
    for (int j = 0; j < th; ++j)
        for (int i = 0; i < tw; ++i) {
            const int x = x0 + i, y = y0 + j;
            const double a = ((x >= 0 && y >= 0 && x < sw && y < sh) ? s[y * sw + x] : 0.0) - ms;
            const double b = t[j * tw + i] - mt;
            num += a * b;
            vs += a * a;
            vt += b * b;
        }
    // The exact comparison with 0 works for the small whole numbers used here: a flat window's sum
    // divides back to its own value, so every deviation is exactly 0.
    return vs == 0 || vt == 0 ? 0.0 : num / std::sqrt(vs * vt);
}

TEST(Maps, CrossCorrelationOfEveryShapeMatchesTheDefinition) {
    const int sw = 9, sh = 7, tw = 3, th = 4;
    std::vector<double> s(sw * sh), t(tw * th);
    // Both formulas stay below 23, so the conversion to unsigned char loses nothing. Since 37 and
    // 23 share no factor, 23 consecutive samples are all different, and the 12 template values
    // differ as well, so the template is not flat.
    for (int i = 0; i < sw * sh; ++i) s[i] = (i * 37 + 11) % 23;
    for (int i = 0; i < tw * th; ++i) t[i] = (i * 13 + 5) % 17;
    std::vector<unsigned char> s8(s.begin(), s.end()), t8(t.begin(), t.end());
    const Array2dT<unsigned char> src = Image<unsigned char>(sw, sh, s8);
    const Array2dT<unsigned char> tpl = Image<unsigned char>(tw, th, t8);
    // shape, map size, offset of placement (0, 0) in the full grid
    const struct {
        // Minus binds before the division, which truncates toward zero. For the template height of
        // 4 the shape 0 offset is -3 / 2 = -1, so the window reaches one row above the placement
        // and two below. Shape 2 starts at (-2, -3), where the template's last sample meets the
        // source's first.
        int shape, w, h, dx, dy;
    } shapes[] = {{0, sw, sh, -(tw - 1) / 2, -(th - 1) / 2}, {1, sw - tw + 1, sh - th + 1, 0, 0},
                  {2, sw + tw - 1, sh + th - 1, -(tw - 1), -(th - 1)}};
    for (const auto& c : shapes) {
        Array2dT<float> map(Size2d<int>(c.w, c.h), C1);
        CrossCorrMap(src, tpl, map, c.shape);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                EXPECT_NEAR(RowOf<float>(map, y)[x], Pearson(s, sw, sh, t, tw, th, x + c.dx, y + c.dy), 1e-6)
                    << "shape " << c.shape << " at " << x << ", " << y;
    }
}

TEST(Maps, SquaredDistanceMatchesTheDefinitionAndFlatSidesArePinned) {
    // The zeros at the lower right make the windows at (2, 1) and (2, 2) entirely zero, which is
    // what brings the infinite case into the loop below.
    const std::vector<float> s = {1, 2, 0, 4, 5, 6, 0, 0, 9, 1, 0, 0, 3, 4, 0, 0};
    const Array2dT<float> src = Image<float>(4, 4, s);
    const Array2dT<float> tpl = Image<float>(2, 2, {1, 2, 2, 1});
    Array2dT<float> map(Size2d<int>(3, 3), C1);
    SqrDistanceMap(src, tpl, map, 1);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            double d = 0, es = 0, et = 0;
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i) {
                    const double a = s[(y + j) * 4 + x + i], b = RowOf<float>(tpl, j)[i];
                    d += (a - b) * (a - b);
                    es += a * a;
                    et += b * b;
                }
            // Window (0, 0) holds 1, 2, 5, 6: d = 34, es = 66 and et = 10, giving about 1.323.
            // Over a zero window es is 0 while d is 10, so the division yields +Inf and not NaN.
            const double expected = d / std::sqrt(es * et);
            if (std::isinf(expected))
                EXPECT_EQ(RowOf<float>(map, y)[x], std::numeric_limits<float>::infinity()) << x << ", " << y;
            else
                EXPECT_NEAR(RowOf<float>(map, y)[x], expected, 1e-6) << x << ", " << y;
        }
    // A template of zeros: 0 over a window of zeros, +Inf elsewhere.
    const Array2dT<float> zeros = Image<float>(2, 2, {0, 0, 0, 0});
    SqrDistanceMap(src, zeros, map, 1);
    // The formula alone would give 0 / 0 here, so this value is a convention of the function and
    // not a result of the arithmetic.
    EXPECT_EQ(RowOf<float>(map, 2)[2], 0.0f);
    EXPECT_EQ(RowOf<float>(map, 0)[0], std::numeric_limits<float>::infinity());
}

TEST(Maps, EmptyTemplateFillsTheMapWithoutAPlatformCall) {
    const Array2dT<unsigned char> src = Image<unsigned char>(4, 3, std::vector<unsigned char>(12, 9));
    // With a width of 0 the full map is 4 + 0 - 1 = 3 wide and 3 + 2 - 1 = 4 high, so there are
    // still 12 cells to fill although the template has no samples.
    const Array2dT<unsigned char> tpl(Size2d<int>(0, 2), C1);
    Array2dT<float> map(Size2d<int>(3, 4), C1);
    Write(map, std::vector<float>(12, 5.0f));
    CrossCorrMap(src, tpl, map, 2);
    EXPECT_EQ(Read<float>(map), std::vector<float>(12, 0.0f));
    // The first call left zeros behind, so the fives are restored; otherwise a second call that
    // wrote nothing would pass.
    Write(map, std::vector<float>(12, 5.0f));
    SqrDistanceMap(src, tpl, map, 2);
    EXPECT_EQ(Read<float>(map), std::vector<float>(12, 0.0f));
    // An empty map of an empty shape passes.
    Array2dT<float> none(Size2d<int>(0, 0), C1);
    const Array2dT<unsigned char> emptySrc(Size2d<int>(0, 3), C1);
    // There is no value to compare; returning normally is the whole check.
    CrossCorrMap(emptySrc, tpl, none, 0);
}

}  // namespace
