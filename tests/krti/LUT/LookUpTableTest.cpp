// ApplyLookUpTable: the entry each value selects, the size and table checks.
#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>
#include <vector>

#include "../Common/KernelTestUtil.h"
#include "LUT/LUT.h"

#include <hwy/targets.h>

namespace {

using namespace kernel_test;

// A table whose entry i is f(i), for a type of `n` values.
template <class T, class F>
VectorNT<T> Table(int n, F f) {
    VectorNT<T> t(n);
    for (int i = 0; i < n; ++i) t.GetData()[i] = static_cast<T>(f(i));
    return t;
}

TEST(ApplyLookUpTable, EntriesRunFromTheSmallestValue) {
    // Each table's entry i holds a value that names i, so the result shows the entry read.
    const VectorNT<unsigned char> u8 = Table<unsigned char>(256, [](int i) { return 255 - i; });
    const Array2dT<unsigned char> a8 = Image<unsigned char>(3, 1, {0, 1, 255});
    Array2dT<unsigned char> b8 = Filled<unsigned char>(3, 1, 7);
    ApplyLookUpTable(a8, b8, u8);
    EXPECT_EQ(Read<unsigned char>(b8), (std::vector<unsigned char>{255, 254, 0}));

    const VectorNT<signed char> s8 = Table<signed char>(256, [](int i) { return i - 128; });
    const Array2dT<signed char> as = Image<signed char>(3, 1, {-128, 0, 127});
    Array2dT<signed char> bs = Filled<signed char>(3, 1, 0);
    const VectorNT<signed char> s8rev = Table<signed char>(256, [](int i) { return 127 - i; });
    ApplyLookUpTable(as, bs, s8rev);  // entry 0 -> 127, 128 -> -1, 255 -> -128
    EXPECT_EQ(Read<signed char>(bs), (std::vector<signed char>{127, -1, -128}));
    ApplyLookUpTable(as, bs, s8);  // the identity ordering
    EXPECT_EQ(Read<signed char>(bs), (std::vector<signed char>{-128, 0, 127}));

    const VectorNT<short> s16 = Table<short>(65536, [](int i) { return i / 2 - 16384; });
    const Array2dT<short> a16 = Image<short>(3, 1, {-32768, 0, 32767});
    Array2dT<short> b16 = Filled<short>(3, 1, short(0));
    ApplyLookUpTable(a16, b16, s16);  // entries 0, 32768, 65535
    EXPECT_EQ(Read<short>(b16), (std::vector<short>{-16384, 0, 16383}));

    const VectorNT<unsigned short> u16 = Table<unsigned short>(65536, [](int i) { return 65535 - i; });
    const Array2dT<unsigned short> a16u = Image<unsigned short>(3, 1, {0, 1000, 65535});
    Array2dT<unsigned short> b16u = Filled<unsigned short>(3, 1, 0);
    ApplyLookUpTable(a16u, b16u, u16);
    EXPECT_EQ(Read<unsigned short>(b16u), (std::vector<unsigned short>{65535, 64535, 0}));
}

// Byte images go through vectors: every value of the type in rows of odd widths (a
// vector tail, a row shorter than a vector), a table with no pattern, against the
// entry looked up one element at a time; in place as well.
template <class T>
void CheckBytesAgainstTheTable() {
    const VectorNT<T> table = Table<T>(256, [](int i) { return (i * 167 + 89) % 256 - (std::is_signed_v<T> ? 128 : 0); });
    for (int w : {1, 15, 16, 63, 64, 65, 257, 301}) {
        const int h = 3;
        std::vector<T> values(static_cast<std::size_t>(w) * h);
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = static_cast<T>(static_cast<int>((i * 37 + i / 256) % 256) - (std::is_signed_v<T> ? 128 : 0));
        const Array2dT<T> a = Image<T>(w, h, values);
        std::vector<T> want(values.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            want[i] = table.GetData()[static_cast<int>(values[i]) + (std::is_signed_v<T> ? 128 : 0)];
        Array2dT<T> b = Filled<T>(w, h, 7);
        ApplyLookUpTable(a, b, table);
        EXPECT_EQ(Read<T>(b), want) << w;
        Array2dT<T> c = Image<T>(w, h, values);
        ApplyLookUpTable(c, c, table);
        EXPECT_EQ(Read<T>(c), want) << w << " in place";
    }
}

TEST(ApplyLookUpTable, BytesInVectorsEqualTheTableEntries) {
    for (std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
        hwy::SetSupportedTargetsForTest(target);
        SCOPED_TRACE(hwy::TargetName(target));
        CheckBytesAgainstTheTable<unsigned char>();
        CheckBytesAgainstTheTable<signed char>();
    }
    hwy::SetSupportedTargetsForTest(0);
}

TEST(ApplyLookUpTable, InPlaceAndRegions) {
    const VectorNT<unsigned char> plus1 = Table<unsigned char>(256, [](int i) { return (i + 1) & 255; });
    Array2dT<unsigned char> a = Image<unsigned char>(2, 2, {0, 1, 254, 255});
    ApplyLookUpTable(a, a, plus1);
    EXPECT_EQ(Read<unsigned char>(a), (std::vector<unsigned char>{1, 2, 255, 0}));
    // Only the 1 x 2 region at (1, 0) of a 3 x 2 image is mapped.
    Array2dT<unsigned char> whole = Image<unsigned char>(3, 2, {10, 20, 30, 40, 50, 60});
    Array2dT<unsigned char> view;
    whole.GetRoiView(Roi2d<int>(1, 0, 1, 2), view);
    ApplyLookUpTable(view, view, plus1);
    EXPECT_EQ(Read<unsigned char>(whole), (std::vector<unsigned char>{10, 21, 30, 40, 51, 60}));
}

TEST(ApplyLookUpTable, Checks) {
    const VectorNT<unsigned char> good = Table<unsigned char>(256, [](int i) { return i; });
    // Empty regions of different shapes pass; nothing is written.
    Array2dT<unsigned char> e1(Size2d<int>(0, 5), C1), e2(Size2d<int>(3, 0), C1);
    EXPECT_EQ(ErrorOf([&] { ApplyLookUpTable(e1, e2, good); }), "no exception");

    const Array2dT<unsigned char> src = Image<unsigned char>(2, 1, {1, 2});
    Array2dT<unsigned char> dst = Filled<unsigned char>(2, 1, 9);
    Array2dT<unsigned char> other = Filled<unsigned char>(1, 2, 9);
    for (int n : {255, 257}) {
        const VectorNT<unsigned char> bad = Table<unsigned char>(n, [](int i) { return i; });
        EXPECT_EQ(ErrorOf([&] { ApplyLookUpTable(src, dst, bad); }), Msg("Values array should have 256 values"));
        // The size check comes first.
        EXPECT_EQ(ErrorOf([&] { ApplyLookUpTable(src, other, bad); }), Msg("Sizes mismatch"));
    }
    EXPECT_EQ(Read<unsigned char>(dst), (std::vector<unsigned char>{9, 9}));
    const Array2dT<signed char> s8 = Image<signed char>(1, 1, {0});
    Array2dT<signed char> d8 = Filled<signed char>(2, 1, 0);
    const VectorNT<signed char> t8 = Table<signed char>(256, [](int i) { return i; });
    EXPECT_EQ(ErrorOf([&] { ApplyLookUpTable(s8, d8, t8); }), Msg("Sizes mismatch"));

    // 16 bits: their own size message, and a short table is refused rather than read
    // past its end.
    const Array2dT<short> s16 = Image<short>(2, 1, {1, 2});
    Array2dT<short> d16 = Filled<short>(1, 1, short(0));
    const VectorNT<short> t16 = Table<short>(65536, [](int) { return 0; });
    EXPECT_EQ(ErrorOf([&] { ApplyLookUpTable(s16, d16, t16); }), Msg("Sizes mismatch: Src, Dst"));
    const Array2dT<unsigned short> s16u = Image<unsigned short>(2, 1, {1, 60000});
    Array2dT<unsigned short> d16u = Filled<unsigned short>(2, 1, 0);
    const VectorNT<unsigned short> shortTable = Table<unsigned short>(256, [](int i) { return i; });
    EXPECT_EQ(ErrorOf([&] { ApplyLookUpTable(s16u, d16u, shortTable); }),
              Msg("Values array should have 65536 values"));
    EXPECT_EQ(Read<unsigned short>(d16u), (std::vector<unsigned short>{0, 0}));
}

}  // namespace
