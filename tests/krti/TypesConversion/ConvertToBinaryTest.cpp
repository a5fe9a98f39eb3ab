// Conversion to 0/255 binary images: which elements count as set for each type, NaN,
// logical data, the own loops' checks.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TypesConversion/ConvertImage.h"
#include "ConvertTestUtil.h"

using namespace convert_test;

namespace {
using u8 = unsigned char;
using s8 = signed char;
using u16 = unsigned short;
using s16 = short;
using u32 = unsigned int;
using s32 = int;
using s64 = std::int64_t;
using u64 = std::uint64_t;
}  // namespace

TEST(ConvertToBinary, SetElementsPerType) {
    // The compare route takes x > 0: a negative element gives 0.
    ExpectRow<u8, u8>(ConvertToBinary, {0, 1, 255}, {0, 255, 255});  // logical data too
    // 65535 must be read as unsigned: taken as a signed 16-bit value it would be -1, fail x > 0
    // and give 0.
    ExpectRow<u16, u8>(ConvertToBinary, {0, 1, 65535}, {0, 255, 255});
    ExpectRow<s16, u8>(ConvertToBinary, {-3, 0, 1, -32768, 32767}, {0, 0, 255, 0, 255});
    ExpectRow<s32, u8>(ConvertToBinary, {-3, 0, 1, -2147483647 - 1, 2147483647}, {0, 0, 255, 0, 255});
    // NaN fails x > 0 and so gives 0, where x != 0 would give 255. -0.0 equals 0 and stays clear.
    ExpectRow<float, u8>(ConvertToBinary, {-0.5f, 0.0f, -0.0f, 0.001f, kNaNf, kInff, -kInff},
                         {0, 0, 0, 255, 0, 255, 0});
    // 1e-300 underflows to 0 as a float, so 255 here shows that the comparison is made in double.
    ExpectRow<double, u8>(ConvertToBinary, {-1e-300, 0.0, 1e-300, kNaN, kInf}, {0, 0, 255, 0, 255});
    // The own loops take x != 0: a negative element gives 255.
    ExpectRow<s8, u8>(ConvertToBinary, {-3, 0, 1, -128, 127}, {255, 0, 255, 255, 255});
    ExpectRow<u32, u8>(ConvertToBinary, {0u, 1u, 4294967295u}, {0, 255, 255});
    // INT64_MIN and 4294967296 (2^32) have zero low 32 bits, so a loop that narrowed to int before
    // testing would give 0 for both.
    ExpectRow<s64, u8>(ConvertToBinary, {-1, 0, INT64_MIN, 4294967296LL}, {255, 0, 255, 255});
    ExpectRow<u64, u8>(ConvertToBinary, {0ULL, 18446744073709551615ULL, 1ULL << 40}, {0, 255, 255});
}

TEST(ConvertToBinary, OwnLoopChecks) {
    auto s = Image<s8>(2, 2);
    auto c3 = Image<u8>(2, 2, C3);
    // Both images are 2 x 2, so only the three channels of the destination can cause this error.
    EXPECT_EQ(ErrorOf([&] { ConvertToBinary(s, c3); }), "Error Message: Illegal input value");
    auto small = Image<u8>(2, 1);
    EXPECT_EQ(ErrorOf([&] { ConvertToBinary(s, small); }), "Error Message: Src & Dst sizes must have equal sizes");
    // Both empty, different shapes: nothing written, no error.
    auto e = Image<u64>(0, 3);
    auto f = Image<u8>(2, 0);
    // There is no expectation here: an exception leaving the call fails the test by itself.
    ConvertToBinary(e, f);
}

TEST(ConvertToBinary, CompareRouteChecks) {
    auto s = Image<float>(2, 2);
    auto d = Image<u8>(3, 2);
    // The text differs from the own loops' size message, which also pins the route that float
    // takes.
    EXPECT_EQ(ErrorOf([&] { ConvertToBinary(s, d); }), "Error Message: Sizes mismatch: Src, Dst");
}

TEST(ConvertToBinary, RegionOnly) {
    auto big = Image<double>(3, 2);
    Fill<double>(big, {1, -1, 2, 0, 3, 0});
    Array2dT<double> src;
    big.GetRoiView(Roi2d<int>(1, 0, 2, 2), src);
    auto out = Image<u8>(3, 2);
    Fill<u8>(out, std::vector<u8>(6, 7));
    Array2dT<u8> dst;
    out.GetRoiView(Roi2d<int>(0, 0, 2, 2), dst);
    // The source view holds -1, 2 / 3, 0 and gives 0, 255 / 255, 0. Both views are narrower than
    // their parents, so the rows are not contiguous, and the 7s in the last column show any write
    // past the view.
    ConvertToBinary(src, dst);
    EXPECT_EQ(Samples(out), (std::vector<u8>{0, 255, 7, 255, 0, 7}));
}
