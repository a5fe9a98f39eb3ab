// Bordered copies, checked element by element against the definitions of the modes
// in BorderTestUtil.h: images through every route (IPP border copies, copy and
// fill, index maps), volumes and rows through the index maps; every element type.
#include "BorderTestUtil.h"

#include <cmath>
#include <limits>

#include "Borders/IndexMapCopy.h"

namespace {

using namespace bt;

template <class T>
class CopyWithBordersTyped : public ::testing::Test {};
TYPED_TEST_SUITE(CopyWithBordersTyped, AllTypes);

// The source region sits inside other data, which must not leak into the copy.
template <class T>
Array2dT<T> Source2d(int w, int h) {
    Array2dT<T> all = Bordered<T>(w, h, Margins2d(1, 2, 2, 1));
    for (int y = 0; y < all.memHeight; ++y)
        for (int x = 0; x < all.memWidth; ++x)
            if (x < 1 || x >= 1 + w || y < 2 || y >= 2 + h) Row<T>(all, y)[x] = static_cast<T>(55);
    return all;
}

TYPED_TEST(CopyWithBordersTyped, ImagesMatchTheDefinition) {
    using T = TypeParam;
    for (BorderType mode = kBorderNone; mode <= kBorderCircular; ++mode)
        for (const Case2d& c : Cases2d()) {
            const Array2dT<T> src = Source2d<T>(c.w, c.h);
            Array2dT<T> all = Bordered<T>(c.w, c.h, c.m);
            // The region of the destination starts empty of the source's values.
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x) Row<T>(all, y + c.m.top)[x + c.m.left] = static_cast<T>(kSentinel);
            CopyWithBorders(src, all, mode, static_cast<T>(kFill));
            EXPECT_EQ(Memory2d<T>(all, 1), Expected2d(mode, c.w, c.h, c.m)) << Describe(mode, c.w, c.h, c.m);
        }
}

// A source of three dimensions read from its region, whatever the mode.
TYPED_TEST(CopyWithBordersTyped, VolumesMatchTheDefinition) {
    using T = TypeParam;
    for (BorderType mode = kBorderNone; mode <= kBorderCircular; ++mode)
        for (const CaseN& c : Cases3d()) {
            // Source: the region inside a larger volume of other values.
            std::vector<int> before = {1, 2, 1}, after = {2, 1, 1};
            ArrayNT<T> src = BorderedN<T>(c.size, before, after);
            T* s = reinterpret_cast<T*>(src.memData);
            const std::vector<double> reference = ExpectedN(kBorderNone, c.size, before, after);
            for (int i = 0; i < src.GetNumEl(); ++i)
                if (reference[static_cast<std::size_t>(i)] == kSentinel) s[i] = static_cast<T>(55);
            ArrayNT<T> dst = BorderedN<T>(c.size, c.before, c.after);
            T* d = reinterpret_cast<T*>(dst.memData);
            for (int i = 0; i < dst.GetNumEl(); ++i) d[i] = static_cast<T>(kSentinel);
            CopyWithBorders(src, dst, mode, static_cast<T>(kFill));
            EXPECT_EQ(MemoryN<T>(dst), ExpectedN(mode, c.size, c.before, c.after)) << DescribeN(mode, c);
        }
}

// One dimension: the whole copy is one row.
TYPED_TEST(CopyWithBordersTyped, RowsMatchTheDefinition) {
    using T = TypeParam;
    for (BorderType mode = kBorderNone; mode <= kBorderCircular; ++mode)
        for (const CaseN& c : std::vector<CaseN>{{{3}, {4}, {4}}, {{3}, {0}, {11}}, {{1}, {3}, {2}}, {{4}, {9}, {0}}}) {
            ArrayNT<T> src = BorderedN<T>(c.size, {2}, {1});
            ArrayNT<T> dst = BorderedN<T>(c.size, c.before, c.after);
            T* d = reinterpret_cast<T*>(dst.memData);
            for (int i = 0; i < dst.GetNumEl(); ++i) d[i] = static_cast<T>(kSentinel);
            CopyWithBordersN(src, dst, mode, static_cast<T>(kFill));
            EXPECT_EQ(MemoryN<T>(dst), ExpectedN(mode, c.size, c.before, c.after)) << DescribeN(mode, c);
        }
}

// A source without elements sets the destination's region and nothing else, for
// any mode; dimensions are not compared.
TYPED_TEST(CopyWithBordersTyped, EmptySource) {
    using T = TypeParam;
    const ArrayNT<T> none;
    for (BorderType mode : {0, 2, 7, -1}) {
        Array2dT<T> dst = Bordered<T>(2, 2, Margins2d(1, 1, 1, 1));
        CopyWithBorders(none, dst, mode, static_cast<T>(kFill));
        const std::vector<double> m = Memory2d<T>(dst, 1);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                const bool inside = x >= 1 && x < 3 && y >= 1 && y < 3;
                EXPECT_EQ(m[static_cast<std::size_t>(y * 4 + x)], inside ? kFill : kSentinel) << mode;
            }
    }
}

// A source with elements but an empty region: the constant mode sets the whole
// destination, the modes that read the region leave it alone; IPP's border copies,
// which need a region, are not asked.
TYPED_TEST(CopyWithBordersTyped, EmptySourceRegion) {
    using T = TypeParam;
    for (BorderType mode = kBorderNone; mode <= kBorderCircular; ++mode) {
        Array2dT<T> src = Bordered<T>(3, 2, Margins2d()), empty;
        src.GetRoiView(Roi2d<int>(1, 0, 0, 2), empty);
        Array2dT<T> all = Bordered<T>(3, 2, Margins2d()), dst;
        all.GetRoiView(Roi2d<int>(2, 1, 0, 1), dst);
        const std::vector<double> before = Memory2d<T>(all, 1);
        CopyWithBorders(empty, dst, mode, static_cast<T>(kFill));
        EXPECT_EQ(Memory2d<T>(all, 1), mode == kBorderConstant ? std::vector<double>(6, kFill) : before) << mode;
    }
}

// One-channel int and unsigned int holding the same bits copy to the same bits,
// although int uses IPP's border copies and unsigned int copies and fills.
TEST(CopyWithBorders, SignedAndUnsignedRoutesAgree) {
    for (BorderType mode = kBorderNone; mode <= kBorderCircular; ++mode) {
        Array2dT<int> si(Size2d<int>(3, 2), C1);
        Array2dT<unsigned int> su(Size2d<int>(3, 2), C1);
        for (int i = 0; i < 6; ++i) {
            Row<int>(si, 0)[i] = -1000000 * (i + 1);
            Row<unsigned int>(su, 0)[i] = static_cast<unsigned int>(-1000000 * (i + 1));
        }
        Array2dT<int> di(Size2d<int>(3, 2), Margins2d(2, 3, 3, 1), C1);
        Array2dT<unsigned int> du(Size2d<int>(3, 2), Margins2d(2, 3, 3, 1), C1);
        for (int i = 0; i < 8 * 6; ++i) Row<int>(di, 0)[i] = 7, Row<unsigned int>(du, 0)[i] = 7;
        CopyWithBorders(si, di, mode, -5);
        CopyWithBorders(su, du, mode, static_cast<unsigned int>(-5));
        for (int i = 0; i < 8 * 6; ++i)
            EXPECT_EQ(static_cast<unsigned int>(Row<int>(di, 0)[i]), Row<unsigned int>(du, 0)[i]) << mode << " " << i;
    }
}

TEST(CopyWithBorders, HandWorkedRow) {
    // a b c with borders of 4: the values 1 2 3.
    const std::vector<std::vector<double>> rows = {
        {kSentinel, kSentinel, kSentinel, kSentinel, 1, 2, 3, kSentinel, kSentinel, kSentinel, kSentinel},
        {9, 9, 9, 9, 1, 2, 3, 9, 9, 9, 9},
        {3, 3, 2, 1, 1, 2, 3, 3, 2, 1, 1},
        {1, 1, 1, 1, 1, 2, 3, 3, 3, 3, 3},
        {3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1},
    };
    for (BorderType mode = kBorderNone; mode <= kBorderCircular; ++mode) {
        Array2dT<short> src = Bordered<short>(3, 1, Margins2d());
        Array2dT<short> dst = Bordered<short>(3, 1, Margins2d(4, 4, 0, 0));
        CopyWithBorders(src, dst, mode, short(9));
        EXPECT_EQ(Memory2d<short>(dst, 1), rows[static_cast<std::size_t>(mode)]) << mode;
    }
    // Corners: replicate takes the nearest region corner, circular the opposite one.
    Array2dT<float> src = Bordered<float>(3, 2, Margins2d());
    Array2dT<float> r = Bordered<float>(3, 2, Margins2d(1, 1, 1, 1));
    CopyWithBorders(src, r, kBorderReplicate, 0.f);
    EXPECT_EQ(Row<float>(r, 0)[0], 1);
    EXPECT_EQ(Row<float>(r, 3)[4], 6);
    Array2dT<float> w = Bordered<float>(3, 2, Margins2d(1, 1, 1, 1));
    CopyWithBorders(src, w, kBorderCircular, 0.f);
    EXPECT_EQ(Row<float>(w, 0)[0], 6);
    EXPECT_EQ(Row<float>(w, 3)[4], 1);
}

// Layouts of more than one channel: whole pixels in every mode.
TEST(CopyWithBorders, InterleavedImages) {
    for (BorderType mode = kBorderNone; mode <= kBorderCircular; ++mode)
        for (const Case2d& c : Cases2d()) {
            Array2dT<unsigned char> src = Bordered<unsigned char>(c.w, c.h, Margins2d(), C3);
            Array2dT<unsigned char> dst = Bordered<unsigned char>(c.w, c.h, c.m, C3);
            CopyWithBorders(src, dst, mode, static_cast<unsigned char>(kFill));
            EXPECT_EQ(Memory2d<unsigned char>(dst, 3), Expected2d(mode, c.w, c.h, c.m, 3, 3))
                << "C3 " << Describe(mode, c.w, c.h, c.m);
            Array2dT<float> s4 = Bordered<float>(c.w, c.h, Margins2d(), C4);
            Array2dT<float> d4 = Bordered<float>(c.w, c.h, c.m, C4);
            CopyWithBorders(s4, d4, mode, static_cast<float>(kFill));
            EXPECT_EQ(Memory2d<float>(d4, 4), Expected2d(mode, c.w, c.h, c.m, 4, 4))
                << "C4 " << Describe(mode, c.w, c.h, c.m);
        }
    // Planes cannot be bordered.
    Array2dT<float> p = Bordered<float>(2, 2, Margins2d(), P3), q = Bordered<float>(2, 2, Margins2d(1, 1, 1, 1), P3);
    const std::vector<double> before = Memory2d<float>(q, 1);
    for (BorderType mode = kBorderConstant; mode <= kBorderCircular; ++mode)
        EXPECT_EQ(ErrorOf([&] { CopyWithBorders(p, q, mode, 0.f); }), kIllegal) << mode;
    EXPECT_EQ(Memory2d<float>(q, 1), before);
}

TEST(CopyWithBorders, Refusals) {
    // Regions of different sizes: nothing written.
    Array2dT<unsigned char> src = Bordered<unsigned char>(5, 5, Margins2d());
    Array2dT<unsigned char> dst = Bordered<unsigned char>(4, 5, Margins2d(1, 1, 1, 1));
    const std::vector<double> before = Memory2d<unsigned char>(dst, 1);
    for (BorderType mode = kBorderNone; mode <= kBorderCircular; ++mode) {
        if (mode == kBorderSymmetric) continue;
        EXPECT_EQ(ErrorOf([&] { CopyWithBorders(src, dst, mode, 0); }), "Error Message: Sizes mismatch: Src, Dst");
    }
    EXPECT_EQ(ErrorOf([&] { CopyWithBorders(src, dst, kBorderSymmetric, 0); }), "Error Message: Dimension mismatch");
    EXPECT_EQ(Memory2d<unsigned char>(dst, 1), before);

    // Two dimensions into three.
    Array2dT<float> flat = Bordered<float>(2, 2, Margins2d());
    ArrayNT<float> volume = BorderedN<float>({2, 2, 1}, {1, 1, 1}, {1, 1, 1});
    for (BorderType mode : {0, 1, 3, 4})
        EXPECT_EQ(ErrorOf([&] { CopyWithBorders(flat, volume, mode, 0.f); }), "Error Message: Dimension mismatch");
    EXPECT_EQ(ErrorOf([&] { CopyWithBorders(flat, volume, kBorderSymmetric, 0.f); }),
              "Error Message: Dimensions mismatch");
    EXPECT_EQ(ErrorOf([&] { CopyWithBorders(volume, flat, 9, 0.f); }), "Error Message: Dimensions mismatch");

    // An unknown mode: two-dimensional sources are copied first, the border stays.
    Array2dT<unsigned char> s = Bordered<unsigned char>(2, 1, Margins2d());
    for (BorderType mode : {5, -1}) {
        Array2dT<unsigned char> d = Bordered<unsigned char>(2, 1, Margins2d(1, 1, 1, 1));
        for (int x = 1; x < 3; ++x) Row<unsigned char>(d, 1)[x] = 0;
        EXPECT_EQ(ErrorOf([&] { CopyWithBorders(s, d, mode, 0); }), kUnsupported);
        EXPECT_EQ(Memory2d<unsigned char>(d, 1), Expected2d(kBorderNone, 2, 1, Margins2d(1, 1, 1, 1)));
        ArrayNT<unsigned char> v = BorderedN<unsigned char>({2, 1, 1}, {1, 1, 1}, {1, 1, 1});
        const std::vector<double> vb = MemoryN<unsigned char>(v);
        EXPECT_EQ(ErrorOf([&] { CopyWithBorders(v, v, mode, 0); }), kUnsupported);
        EXPECT_EQ(MemoryN<unsigned char>(v), vb);
    }

    // Volumes whose regions differ: refused before anything is written, in every mode.
    ArrayNT<double> a = BorderedN<double>({2, 2, 2}, {0, 0, 0}, {0, 0, 0});
    ArrayNT<double> b = BorderedN<double>({2, 3, 2}, {1, 1, 1}, {1, 1, 1});
    const std::vector<double> bb = MemoryN<double>(b);
    for (BorderType mode = kBorderNone; mode <= kBorderCircular; ++mode) {
        EXPECT_EQ(ErrorOf([&] { CopyWithBorders(a, b, mode, 0.0); }), "Error Message: Dimension mismatch") << mode;
        EXPECT_EQ(MemoryN<double>(b), bb) << mode;
    }
}

// The index maps read the source's region even for a source whose data pointer is
// its memory start, and refuse a source region of another size than the
// destination's instead of reading past the source.
TEST(CopyWithBorders, VolumeSourceIsReadFromItsRegion) {
    ArrayNT<int> src = BorderedN<int>({2, 1, 1}, {3, 2, 1}, {0, 0, 0});  // region at the far end
    for (BorderType mode = kBorderSymmetric; mode <= kBorderCircular; ++mode) {
        ArrayNT<int> dst = BorderedN<int>({2, 1, 1}, {1, 0, 0}, {1, 0, 0});
        CopyWithBordersN(src, dst, mode, 0);
        EXPECT_EQ(MemoryN<int>(dst), ExpectedN(mode, {2, 1, 1}, {1, 0, 0}, {1, 0, 0})) << mode;
    }
    // Two dimensions held as a plain array: its region, not its memory start.
    ArrayNT<int> flat = BorderedN<int>({3, 2}, {2, 1}, {1, 2});
    for (BorderType mode = kBorderNone; mode <= kBorderCircular; ++mode) {
        ArrayNT<int> dst = BorderedN<int>({3, 2}, {2, 3}, {4, 1});
        int* d = reinterpret_cast<int*>(dst.memData);
        for (int i = 0; i < dst.GetNumEl(); ++i) d[i] = kSentinel;
        CopyWithBorders(flat, dst, mode, kFill);
        EXPECT_EQ(MemoryN<int>(dst), ExpectedN(mode, {3, 2}, {2, 3}, {4, 1})) << mode;
    }
    ArrayNT<int> wide = BorderedN<int>({3, 1, 1}, {1, 1, 1}, {1, 1, 1});
    ArrayNT<int> small = BorderedN<int>({2, 1, 1}, {0, 0, 0}, {0, 0, 0});
    for (BorderType mode = kBorderSymmetric; mode <= kBorderCircular; ++mode)
        EXPECT_EQ(ErrorOf([&] { CopyWithBordersN(small, wide, mode, 0); }), "Error Message: Dimension mismatch");
}

// Bits of doubles and 64-bit integers survive the index maps; the fill value of the
// constant mode reaches every plane of a planar volume.
TEST(CopyWithBorders, BitsAndPlanes) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    ArrayNT<double> src = BorderedN<double>({2, 1, 1}, {0, 0, 0}, {0, 0, 0});
    reinterpret_cast<double*>(src.memData)[0] = -nan;
    reinterpret_cast<double*>(src.memData)[1] = -0.0;
    ArrayNT<double> dst = BorderedN<double>({2, 1, 1}, {2, 1, 1}, {2, 1, 1});
    CopyWithBorders(src, dst, kBorderCircular, 0.0);
    const double* d = reinterpret_cast<const double*>(dst.memData);
    for (int i = 0; i < dst.GetNumEl(); ++i)
        EXPECT_EQ(BitsOf(d[i]), BitsOf(i % 2 == 0 ? -nan : -0.0)) << i;

    ArrayNT<std::uint64_t> big = BorderedN<std::uint64_t>({1, 1}, {0, 0}, {0, 0});
    reinterpret_cast<std::uint64_t*>(big.memData)[0] = (std::uint64_t(1) << 63) + 3;
    Array2dT<std::uint64_t> out = Bordered<std::uint64_t>(1, 1, Margins2d(2, 2, 2, 2));
    CopyWithBorders(big, out, kBorderSymmetric, 0);
    EXPECT_EQ(Memory2d<std::uint64_t>(out, 1), std::vector<double>(25, static_cast<double>((std::uint64_t(1) << 63) + 3)));
    EXPECT_EQ(Row<std::uint64_t>(out, 4)[4], (std::uint64_t(1) << 63) + 3);

    // A volume of three planes: mode 1 sets all of its memory before the region copy.
    ArrayNT<short> planar;
    CVector2<int> dims = Vec({3, 3, 2});
    planar.ArrayN::Init(ipp16s, dims, P3);
    planar.SetRoi(Vec({1, 1, 0}), Vec({1, 1, 2}));
    ArrayNT<short> one = BorderedN<short>({1, 1, 2}, {0, 0, 0}, {0, 0, 0});
    CopyWithBorders(one, planar, kBorderConstant, short(-7));
    const short* p = reinterpret_cast<const short*>(planar.memData);
    int values = 0;
    for (int i = 0; i < 3 * 3 * 2 * 3; ++i) values += p[i] == -7;
    EXPECT_EQ(values, 3 * 3 * 2 * 3 - 2);
}

// The copier itself.
TEST(IndexMapCopy, MapsAndChecks) {
    ArrayNT<short> src = BorderedN<short>({4, 2}, {0, 0}, {0, 0});  // 1 2 3 4 / 5 6 7 8
    ArrayNT<short> dst(Vec({3, 2}));
    {
        CIndexMapCopy<short> copier(src, dst);
        const int m0[] = {3, 1, 0}, m1[] = {1, 0};
        for (int j = 0; j < 3; ++j) copier.GetMap(0)[j] = m0[j];
        for (int j = 0; j < 2; ++j) copier.GetMap(1)[j] = m1[j];
        copier.Copy();
        EXPECT_EQ(MemoryN<short>(dst), (std::vector<double>{8, 6, 5, 4, 2, 1}));
    }
    {
        // An index past the source: nothing written.
        CIndexMapCopy<short> copier(src, dst);
        for (int j = 0; j < 3; ++j) copier.GetMap(0)[j] = j;
        copier.GetMap(1)[0] = 0;
        copier.GetMap(1)[1] = 2;
        EXPECT_EQ(ErrorOf([&] { copier.Copy(); }), "Error Message: index is out of range");
        EXPECT_EQ(MemoryN<short>(dst), (std::vector<double>{8, 6, 5, 4, 2, 1}));
        EXPECT_EQ(ErrorOf([&] { copier.GetMap(2); }), "Error Message: index is out of range");
    }
    // In place: the region stays, the border is mirrored.
    ArrayNT<short> image = BorderedN<short>({2, 2}, {1, 2}, {2, 1});
    CIndexMapCopy<short> self(image, image);
    self.CopySymmetric();
    EXPECT_EQ(MemoryN<short>(image), ExpectedN(kBorderSymmetric, {2, 2}, {1, 2}, {2, 1}));

    ArrayNT<short> flat(Vec({3}));
    EXPECT_EQ(ErrorOf([&] { CIndexMapCopy<short> c(flat, dst); }), "Error Message: Dimensions mismatch");
    Array2dT<short> c3(Size2d<int>(2, 2), C3);
    EXPECT_EQ(ErrorOf([&] { CIndexMapCopy<short> c(c3, c3); }), kIllegal);
    EXPECT_EQ(ErrorOf([&] { CIndexMapCopy<int> c(src, src); }), "Error Message: Types mismatch");
}

}  // namespace
