// In-place border fills, checked element by element against the definitions of the
// modes in BorderTestUtil.h: every mode, every element type, borders of 0, 1, 2 and
// wider than the region, corners included; images and volumes.
#include "BorderTestUtil.h"

#include <cmath>
#include <limits>

namespace {

using namespace bt;

template <class T>
class FillBordersTyped : public ::testing::Test {};
TYPED_TEST_SUITE(FillBordersTyped, AllTypes);

// FillBordersT over the table of region sizes and margins.
TYPED_TEST(FillBordersTyped, EveryModeMatchesItsDefinition) {
    using T = TypeParam;
    for (BorderType mode = kBorderNone; mode <= kBorderCircular; ++mode)
        for (const Case2d& c : Cases2d()) {
            Array2dT<T> image = Bordered<T>(c.w, c.h, c.m);
            FillBordersT(image, mode, static_cast<T>(kFill));
            EXPECT_EQ(Memory2d<T>(image, 1), Expected2d(mode, c.w, c.h, c.m)) << Describe(mode, c.w, c.h, c.m);
        }
}

// The public entry of six types; mode 3 of five of them goes through IPP.
template <class T>
class FillBordersEntry : public ::testing::Test {};
TYPED_TEST_SUITE(FillBordersEntry, EntryTypes);

TYPED_TEST(FillBordersEntry, EveryModeMatchesItsDefinition) {
    using T = TypeParam;
    for (BorderType mode = kBorderNone; mode <= kBorderCircular; ++mode)
        for (const Case2d& c : Cases2d()) {
            Array2dT<T> image = Bordered<T>(c.w, c.h, c.m);
            FillBorders(image, mode, static_cast<T>(kFill));
            EXPECT_EQ(Memory2d<T>(image, 1), Expected2d(mode, c.w, c.h, c.m)) << Describe(mode, c.w, c.h, c.m);
        }
}

// Volumes: the border lies in all three dimensions.
TYPED_TEST(FillBordersTyped, VolumesAreFilledInEveryDimension) {
    using T = TypeParam;
    for (BorderType mode = kBorderNone; mode <= kBorderCircular; ++mode)
        for (const CaseN& c : Cases3d()) {
            ArrayNT<T> volume = BorderedN<T>(c.size, c.before, c.after);
            FillBordersT(volume, mode, static_cast<T>(kFill));
            EXPECT_EQ(MemoryN<T>(volume), ExpectedN(mode, c.size, c.before, c.after)) << DescribeN(mode, c);
        }
}

// An empty region: nothing to take values from, so modes 2 to 4 leave the border as
// it is (no division by a zero size, no read of row -1), while mode 1 sets it all.
TYPED_TEST(FillBordersTyped, EmptyRegion) {
    using T = TypeParam;
    const Roi2d<int> regions[] = {Roi2d<int>(2, 1, 0, 3), Roi2d<int>(1, 0, 3, 0), Roi2d<int>(0, 4, 0, 0),
                                  Roi2d<int>(5, 0, 0, 4)};
    for (const Roi2d<int>& r : regions)
        for (BorderType mode = kBorderNone; mode <= kBorderCircular; ++mode) {
            Array2dT<T> all = Bordered<T>(5, 4, Margins2d()), view;
            const std::vector<double> before = Memory2d<T>(all, 1);
            const std::vector<double> expected = mode == kBorderConstant ? std::vector<double>(20, kFill) : before;
            all.GetRoiView(r, view);
            FillBordersT(view, mode, static_cast<T>(kFill));
            EXPECT_EQ(Memory2d<T>(all, 1), expected) << "mode " << mode;
            if constexpr (requires(ArrayNT<T>& a) { FillBorders(a, kBorderNone, T()); }) {
                Array2dT<T> all2 = Bordered<T>(5, 4, Margins2d()), view2;
                all2.GetRoiView(r, view2);
                FillBorders(view2, mode, static_cast<T>(kFill));
                EXPECT_EQ(Memory2d<T>(all2, 1), expected) << "FillBorders mode " << mode;
            }
        }
    // A volume whose region is empty in its last dimension.
    for (BorderType mode = kBorderSymmetric; mode <= kBorderCircular; ++mode) {
        ArrayNT<T> volume = BorderedN<T>({2, 2, 1}, {1, 1, 1}, {1, 1, 1});
        volume.SetRoi(Vec({0, 0, 0}), Vec({2, 2, 0}));
        const std::vector<double> before = MemoryN<T>(volume);
        FillBordersT(volume, mode, static_cast<T>(kFill));
        EXPECT_EQ(MemoryN<T>(volume), before) << "mode " << mode;
    }
}

TYPED_TEST(FillBordersTyped, ModesOutsideTheTableAreRefused) {
    using T = TypeParam;
    for (BorderType mode : {5, -1, 100}) {
        Array2dT<T> image = Bordered<T>(3, 2, Margins2d(1, 1, 1, 1));
        const std::vector<double> before = Memory2d<T>(image, 1);
        EXPECT_EQ(ErrorOf([&] { FillBordersT(image, mode, T()); }), kUnsupported);
        EXPECT_EQ(Memory2d<T>(image, 1), before);
        if constexpr (requires(ArrayNT<T>& a) { FillBorders(a, kBorderNone, T()); }) {
            EXPECT_EQ(ErrorOf([&] { FillBorders(image, mode, T()); }), kUnsupported);
        }
    }
}

// Hand-worked cases: the definitions in BorderTestUtil.h are the library's, written
// out here once more element by element.
TEST(FillBorders, HandWorkedRowsAndCorners) {
    // Replicate: memory 5 x 4, region (1, 1) of 2 x 2 holding a b / c d.
    Array2dT<unsigned char> r = Bordered<unsigned char>(2, 2, Margins2d(1, 2, 1, 1));  // a=1 b=2 c=3 d=4
    FillBordersT(r, kBorderReplicate, 0);
    EXPECT_EQ(Memory2d<unsigned char>(r, 1),
              (std::vector<double>{1, 1, 2, 2, 2, 1, 1, 2, 2, 2, 3, 3, 4, 4, 4, 3, 3, 4, 4, 4}));
    // Circular along a row: a b c at column 4 of a 12-wide row.
    Array2dT<short> c = Bordered<short>(3, 1, Margins2d(4, 5, 0, 0));
    FillBordersT(c, kBorderCircular, 0);
    EXPECT_EQ(Memory2d<short>(c, 1), (std::vector<double>{3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2}));
    // Symmetric: a b c with 7 on each side.
    Array2dT<float> s = Bordered<float>(3, 1, Margins2d(7, 7, 0, 0));
    FillBordersT(s, kBorderSymmetric, 0.f);
    EXPECT_EQ(Memory2d<float>(s, 1),
              (std::vector<double>{1, 1, 2, 3, 3, 2, 1, 1, 2, 3, 3, 2, 1, 1, 2, 3, 3}));
    // Symmetric corners: 1 2 / 3 4 with a border of 1.
    Array2dT<double> q = Bordered<double>(2, 2, Margins2d(1, 1, 1, 1));
    FillBordersT(q, kBorderSymmetric, 0.0);
    EXPECT_EQ(Memory2d<double>(q, 1), (std::vector<double>{1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4}));
    // Circular corners: above-left of the region its bottom-right element, below-right
    // its top-left one.
    Array2dT<int> w = Bordered<int>(3, 2, Margins2d(1, 1, 1, 1));
    FillBordersT(w, kBorderCircular, 0);
    EXPECT_EQ(Row<int>(w, 0)[0], 6);
    EXPECT_EQ(Row<int>(w, 3)[4], 1);
    EXPECT_EQ(Row<int>(w, 0)[4], 4);
    EXPECT_EQ(Row<int>(w, 3)[0], 3);
}

// Interleaved pixels move whole; with alpha, the alpha of border pixels stays.
TEST(FillBorders, InterleavedPixels) {
    for (BorderType mode = kBorderSymmetric; mode <= kBorderCircular; ++mode)
        for (const Case2d& c : Cases2d()) {
            Array2dT<unsigned char> c3 = Bordered<unsigned char>(c.w, c.h, c.m, C3);
            FillBordersT(c3, mode, 0);
            EXPECT_EQ(Memory2d<unsigned char>(c3, 3), Expected2d(mode, c.w, c.h, c.m, 3, 3))
                << "C3 " << Describe(mode, c.w, c.h, c.m);
            Array2dT<double> d3 = Bordered<double>(c.w, c.h, c.m, C3);
            FillBordersT(d3, mode, 0.0);
            EXPECT_EQ(Memory2d<double>(d3, 3), Expected2d(mode, c.w, c.h, c.m, 3, 3))
                << "double C3 " << Describe(mode, c.w, c.h, c.m);
            Array2dT<float> f4 = Bordered<float>(c.w, c.h, c.m, C4);
            FillBordersT(f4, mode, 0.f);
            EXPECT_EQ(Memory2d<float>(f4, 4), Expected2d(mode, c.w, c.h, c.m, 4, 4))
                << "C4 " << Describe(mode, c.w, c.h, c.m);
            Array2dT<unsigned short> a4 = Bordered<unsigned short>(c.w, c.h, c.m, AC4);
            FillBordersT(a4, mode, 0);
            EXPECT_EQ(Memory2d<unsigned short>(a4, 4), Expected2d(mode, c.w, c.h, c.m, 4, 3))
                << "AC4 " << Describe(mode, c.w, c.h, c.m);
        }
    // Through IPP (mode 3 of FillBorders): the same pixels.
    for (const Case2d& c : Cases2d()) {
        Array2dT<unsigned char> c3 = Bordered<unsigned char>(c.w, c.h, c.m, C3);
        FillBorders(c3, kBorderReplicate, 0);
        EXPECT_EQ(Memory2d<unsigned char>(c3, 3), Expected2d(kBorderReplicate, c.w, c.h, c.m, 3, 3));
        Array2dT<short> a4 = Bordered<short>(c.w, c.h, c.m, AC4);
        FillBorders(a4, kBorderReplicate, 0);
        EXPECT_EQ(Memory2d<short>(a4, 4), Expected2d(kBorderReplicate, c.w, c.h, c.m, 4, 3));
    }
    // The constant fill puts the value into every channel.
    Array2dT<unsigned char> k3 = Bordered<unsigned char>(2, 1, Margins2d(1, 1, 1, 1), C3);
    FillBordersT(k3, kBorderConstant, static_cast<unsigned char>(kFill));
    EXPECT_EQ(Memory2d<unsigned char>(k3, 3), Expected2d(kBorderConstant, 2, 1, Margins2d(1, 1, 1, 1), 3, 3));
}

TEST(FillBorders, LayoutsWithoutAFill) {
    const Margins2d m(1, 1, 1, 1);
    // Planes: the rows of the other planes are no border of the first.
    for (BorderType mode = kBorderConstant; mode <= kBorderCircular; ++mode) {
        Array2dT<float> p3 = Bordered<float>(3, 2, m, P3);
        const std::vector<double> before = Memory2d<float>(p3, 1);
        EXPECT_EQ(ErrorOf([&] { FillBordersT(p3, mode, 0.f); }), kIllegal) << "mode " << mode;
        EXPECT_EQ(ErrorOf([&] { FillBorders(p3, mode, 0.f); }), kIllegal) << "mode " << mode;
        EXPECT_EQ(Memory2d<float>(p3, 1), before);
        Array2dT<int> c2 = Bordered<int>(3, 2, m, C2);
        EXPECT_EQ(ErrorOf([&] { FillBordersT(c2, mode, 0); }), kIllegal) << "mode " << mode;
    }
    // Alpha in the constant mode, wider pixels than the type allows.
    Array2dT<unsigned char> a4 = Bordered<unsigned char>(3, 2, m, AC4);
    const std::vector<double> before = Memory2d<unsigned char>(a4, 4);
    EXPECT_EQ(ErrorOf([&] { FillBordersT(a4, kBorderConstant, 0); }), kIllegal);
    EXPECT_EQ(Memory2d<unsigned char>(a4, 4), before);
    Array2dT<double> d4 = Bordered<double>(3, 2, m, C4);
    EXPECT_EQ(ErrorOf([&] { FillBordersT(d4, kBorderReplicate, 0.0); }), kIllegal);
    Array2dT<std::int64_t> l3 = Bordered<std::int64_t>(3, 2, m, C3);
    EXPECT_EQ(ErrorOf([&] { FillBordersT(l3, kBorderCircular, 0); }), kIllegal);
    // Nothing to fill: any layout passes.
    Array2dT<int> whole = Bordered<int>(3, 2, Margins2d(), C2);
    FillBordersT(whole, kBorderCircular, 0);
}

// Elements move bit for bit, and the fill value is written as it is.
TEST(FillBorders, BitsAreKept) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Array2dT<float> f = Bordered<float>(2, 1, Margins2d(2, 2, 1, 1));
    Row<float>(f, 1)[2] = -0.0f;
    Row<float>(f, 1)[3] = -nan;
    for (BorderType mode : {kBorderReplicate, kBorderSymmetric, kBorderCircular}) {
        FillBorders(f, mode, 0.f);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 6; ++x) {
                const int sx = Expected(mode, x - 2, 2);
                EXPECT_EQ(BitsOf(Row<float>(f, y)[x]), BitsOf(Row<float>(f, 1)[2 + sx])) << mode << " " << x << y;
            }
    }
    FillBordersT(f, kBorderConstant, -0.0f);
    EXPECT_EQ(BitsOf(Row<float>(f, 0)[0]), BitsOf(-0.0f));

    Array2dT<unsigned short> u = Bordered<unsigned short>(1, 1, Margins2d(1, 1, 1, 1));
    Row<unsigned short>(u, 1)[1] = 65000;
    FillBorders(u, kBorderReplicate, 0);
    EXPECT_EQ(Memory2d<unsigned short>(u, 1), std::vector<double>(9, 65000));

    Array2dT<std::int64_t> l = Bordered<std::int64_t>(1, 1, Margins2d(1, 1, 1, 1));
    const std::int64_t big = (std::int64_t(1) << 53) + 1;
    FillBordersT(l, kBorderConstant, big);
    EXPECT_EQ(Row<std::int64_t>(l, 0)[0], big);
    EXPECT_EQ(Row<std::int64_t>(l, 2)[2], big);
    Row<std::int64_t>(l, 1)[1] = -big;
    FillBordersT(l, kBorderSymmetric, 0);
    EXPECT_EQ(Row<std::int64_t>(l, 2)[0], -big);
}

// The dedicated fills of modes 3 and 4.
TEST(FillBorders, ReplicateAndCircularEntries) {
    for (const Case2d& c : Cases2d()) {
        Array2dT<std::uint64_t> r = Bordered<std::uint64_t>(c.w, c.h, c.m);
        FillBordersReplicate(r);
        EXPECT_EQ(Memory2d<std::uint64_t>(r, 1), Expected2d(kBorderReplicate, c.w, c.h, c.m));
        Array2dT<unsigned int> w = Bordered<unsigned int>(c.w, c.h, c.m);
        FillBordersCircular(w);
        EXPECT_EQ(Memory2d<unsigned int>(w, 1), Expected2d(kBorderCircular, c.w, c.h, c.m));
    }
}

// A region that leaves the memory is refused before anything is written.
TEST(FillBorders, RegionOutsideTheMemory) {
    CVector2<int> dims = Vec({4, 3});
    ArrayNT<short> a(dims);
    for (int i = 0; i < 12; ++i) reinterpret_cast<short*>(a.memData)[i] = 5;
    // A two-dimensional region that runs past the rows of the first two dimensions.
    a.roiX = 1;
    a.roiY = 2;
    a.roiWidth = 2;
    a.roiHeight = 2;
    for (BorderType mode = kBorderConstant; mode <= kBorderCircular; ++mode) {
        EXPECT_EQ(ErrorOf([&] { FillBordersT(a, mode, short(9)); }), "Error Message: Region Size Error");
        EXPECT_EQ(ErrorOf([&] { FillBorders(a, mode, short(9)); }), "Error Message: Region Size Error");
    }
    EXPECT_EQ(MemoryN<short>(a), std::vector<double>(12, 5));
}

TEST(BorderBand, RectanglesAndViews) {
    // 10 x 8 memory, region (2, 1, 5, 4).
    Array2dT<int> image = Bordered<int>(5, 4, Margins2d(2, 3, 1, 3));
    const int expected[4][4] = {{7, 0, 3, 8}, {2, 0, 5, 1}, {0, 0, 2, 8}, {2, 5, 5, 3}};
    int elements = 0;
    for (BorderSide side = 0; side < 4; ++side) {
        Array2dT<int> band;
        GetBorderBand(image, band, side);
        EXPECT_EQ(band.GetRoi(), Roi2d<int>(expected[side][0], expected[side][1], expected[side][2], expected[side][3]))
            << "side " << side;
        EXPECT_EQ(band.GetData(), Row<int>(image, expected[side][1]) + expected[side][0]);
        elements += band.roiWidth * band.roiHeight;
    }
    EXPECT_EQ(elements, 80 - 20);
    // A region covering the memory: four empty bands.
    Array2dT<int> whole = Bordered<int>(3, 2, Margins2d());
    for (BorderSide side = 0; side < 4; ++side) {
        Array2dT<int> band;
        GetBorderBand(whole, band, side);
        EXPECT_EQ(band.roiWidth * band.roiHeight, 0);
    }
    // Unknown sides leave the output alone.
    Array2dT<int> band;
    GetBorderBand(image, band, kBorderSideTop);
    for (BorderSide side : {4, -1}) {
        EXPECT_EQ(ErrorOf([&] { GetBorderBand(image, band, side); }), kUnsupported);
        EXPECT_EQ(band.GetRoi(), Roi2d<int>(2, 0, 5, 1));
    }
    // Three channels: the right band holds whole pixels.
    Array2dT<unsigned char> c3 = Bordered<unsigned char>(2, 2, Margins2d(1, 1, 0, 0), C3);
    Array2dT<unsigned char> right;
    GetBorderBand(c3, right, kBorderSideRight);
    EXPECT_EQ(right.GetChannelType(), C3);
    EXPECT_EQ(right.GetData(), Row<unsigned char>(c3, 0) + 9);
    // Several planes: one channel, two dimensions.
    Array2dT<float> p3 = Bordered<float>(2, 2, Margins2d(1, 1, 0, 0), P3);
    Array2dT<float> left;
    GetBorderBand(p3, left, kBorderSideLeft);
    EXPECT_EQ(left.GetChannelType(), C1);
    EXPECT_EQ(left.GetDimsNum(), 2);
    // A volume has no two-dimensional bands.
    ArrayNT<float> volume = BorderedN<float>({2, 2, 2}, {1, 1, 1}, {1, 1, 1});
    EXPECT_EQ(ErrorOf([&] { GetBorderBand(volume, left, kBorderSideLeft); }), "Error Message: Dimension mismatch");
}

}  // namespace
