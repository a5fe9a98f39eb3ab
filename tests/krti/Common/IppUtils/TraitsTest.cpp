// Value limits, nominal ranges, storage codes and neighbourhood traits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "Exception.h"
#include "IppUtils.h"

namespace {

// Checks the lookup functions that turn an element type, a type code, a connectivity code or a
// mask code into limits, ranges or sizes. The limit and range functions for values choose their
// answer by the argument's C++ type, while the others switch on a runtime code. Accepted inputs
// are compared by exact equality, since the results are constants. Codes that must be refused go
// through one shared helper, which demands an Exception with a given text and error code 0.
template <class F>
void ExpectError(F&& f, const char* text) {
    try {
        f();
        // FAIL returns from this helper only, so a caller's loop still goes on to its remaining
        // codes.
        FAIL() << "no exception, expected " << text;
    } catch (const Exception& e) {
        // The stored message carries a prefix, so callers pass only the text after it.
        EXPECT_EQ(e.GetErrMessage(), std::string("Error Message: ") + text);
        EXPECT_EQ(e.GetErrCode(), 0);
    }
}

TEST(Traits, IntegerLimits) {
    EXPECT_EQ(GetMaxValue(static_cast<unsigned char>(0), false), 255);
    // The 9 only selects the overload: the result is the type's minimum, whatever value is passed.
    // For integers the flag changes nothing either.
    EXPECT_EQ(GetMinValue(static_cast<unsigned char>(9), true), 0);
    EXPECT_EQ(GetMaxValue(static_cast<signed char>(0), false), 127);
    EXPECT_EQ(GetMinValue(static_cast<signed char>(0), false), -128);
    EXPECT_EQ(GetMaxValue(static_cast<unsigned short>(0), false), 65535);
    EXPECT_EQ(GetMinValue(static_cast<unsigned short>(0), false), 0);
    EXPECT_EQ(GetMaxValue(static_cast<short>(0), true), 32767);
    EXPECT_EQ(GetMinValue(static_cast<short>(0), true), -32768);
    EXPECT_EQ(GetMaxValue(0u, false), 4294967295u);
    EXPECT_EQ(GetMinValue(0u, false), 0u);
    EXPECT_EQ(GetMaxValue(0, false), 2147483647);
    // Written as a subtraction because 2147483648 does not fit in int, so negating that literal
    // would give a wider type.
    EXPECT_EQ(GetMinValue(0, false), -2147483647 - 1);
    // The unsigned 64-bit maximum is the signed one.
    EXPECT_EQ(GetMaxValue(std::uint64_t{0}, false), std::uint64_t{9223372036854775807ull});
    EXPECT_EQ(GetMinValue(std::uint64_t{5}, false), std::uint64_t{0});
    EXPECT_EQ(GetMaxValue(std::int64_t{0}, true), std::int64_t{9223372036854775807ll});
    EXPECT_EQ(GetMinValue(std::int64_t{0}, true), std::numeric_limits<std::int64_t>::min());
}

TEST(Traits, FloatLimits) {
    // For floating types the flag matters: true gives an infinity, false the largest finite value
    // of that sign.
    EXPECT_TRUE(std::isinf(GetMaxValue(0.0f, true)) && GetMaxValue(0.0f, true) > 0);
    EXPECT_EQ(GetMaxValue(0.0f, false), 3.4028235e38f);
    EXPECT_TRUE(std::isinf(GetMinValue(0.0f, true)) && GetMinValue(0.0f, true) < 0);
    EXPECT_EQ(GetMinValue(0.0f, false), -3.4028235e38f);
    EXPECT_TRUE(std::isinf(GetMaxValue(0.0, true)) && GetMaxValue(0.0, true) > 0);
    EXPECT_EQ(GetMaxValue(0.0, false), 1.7976931348623157e308);
    EXPECT_TRUE(std::isinf(GetMinValue(0.0, true)) && GetMinValue(0.0, true) < 0);
    EXPECT_EQ(GetMinValue(0.0, false), -1.7976931348623157e308);
    // The nominal range of floating samples is 0 to 1, unlike their value limits; the 7 lies
    // outside it and still has no effect.
    EXPECT_EQ(GetRangeMax(0.0f), 1.0f);
    EXPECT_EQ(GetRangeMin(7.0f), 0.0f);
    EXPECT_EQ(GetRangeMax(0.0), 1.0);
    EXPECT_EQ(GetRangeMin(7.0), 0.0);
}

TEST(Traits, NominalRangeOfTypeCodes) {
    struct Row {
        IppDataType type;
        double min;
        double max;
    };
    // Double holds each of these bounds exactly, including 4294967295, so no tolerance is needed.
    const Row rows[] = {
        {ipp1u, 0, 1},          {ipp8u, 0, 255},         {ipp8s, -128, 127},
        {ipp16u, 0, 65535},     {ipp16s, -32768, 32767}, {ipp32u, 0, 4294967295.0},
        {ipp32s, -2147483648.0, 2147483647.0},           {ipp32f, 0, 1},
        {ipp64f, 0, 1},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(GetRangeMinType(r.type), r.min) << r.type;
        EXPECT_EQ(GetRangeMaxType(r.type), r.max) << r.type;
    }
    for (IppDataType t : {ipp64s, ipp64u, ipp32fc, ipp64fc, ipp16sc}) {
        ExpectError([&] { GetRangeMaxType(t); }, "unsupported type");
        ExpectError([&] { GetRangeMinType(t); }, "unsupported type");
    }
}

TEST(Traits, FloatAndStorageCodes) {
    // The sweep uses raw integers, so neither function may throw for a code from -1 to 20.
    for (int code = -1; code <= 20; ++code) {
        const IppDataType t = static_cast<IppDataType>(code);
        EXPECT_EQ(IsFloatType(t), code == ipp32f || code == ipp64f) << code;
        EXPECT_EQ(GetStorageType(t), code == ipp1u ? ipp8u : t) << code;
    }
}

TEST(Traits, Connectivity) {
    // Volume codes reduce to their in-plane neighbours: 6 gives 4, while 18 and 26 give 8. -1 is
    // accepted as 8, but -2 is refused.
    const int four[] = {4, 6};
    const int eight[] = {8, 18, 26, -1};
    for (int c : four) EXPECT_EQ(GetConn2d(c), 4) << c;
    for (int c : eight) EXPECT_EQ(GetConn2d(c), 8) << c;
    for (int c : {0, 1, 5, 9, 27, -2}) ExpectError([&] { GetConn2d(c); }, "unsupported connectivity type");
}

TEST(Traits, MaskSizesAndAnchors) {
    struct Row {
        IppiMaskSize mask;
        int width;
        int height;
    };
    const Row rows[] = {{ippMskSize1x3, 1, 3}, {ippMskSize1x5, 1, 5}, {ippMskSize3x1, 3, 1},
                        {ippMskSize3x3, 3, 3}, {ippMskSize5x1, 5, 1}, {ippMskSize5x5, 5, 5}};
    for (const Row& r : rows) {
        const Size2d<int> s = GetMaskSize(r.mask);
        EXPECT_EQ(s.width, r.width);
        EXPECT_EQ(s.height, r.height);
    }
    ExpectError([] { GetMaskSize(static_cast<IppiMaskSize>(44)); }, "unsupported type");
    // The anchor is each dimension halved with integer division: 1x3 gives (0, 1), and 4x4 gives
    // (2, 2), the later of the two middle cells.
    EXPECT_EQ(GetAnchor(Size2d<int>(1, 3)), Point2d<int>(0, 1));
    EXPECT_EQ(GetAnchor(Size2d<int>(4, 4)), Point2d<int>(2, 2));
    EXPECT_EQ(GetAnchor(Size2d<int>(5, 2)), Point2d<int>(2, 1));
}

}  // namespace
