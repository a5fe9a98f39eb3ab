// Element-type and channel-layout traits.
#include <gtest/gtest.h>

#include <cstdint>

#include "Exception.h"
#include "IppUtils.h"
#include "ErrorMessage.h"

namespace {
// The tests compare this with MessageWithCodeZero, so each such check covers the text and an error
// code of 0 together.
const char* const kIllegal = "Error Message: Illegal input value";
}  // namespace

// The null pointers only carry a static type, which selects the result. Comparing with plain
// numbers pins the code values themselves, not just the enum names.
TEST(IppUtils, GetIppDataTypeCodes) {
    EXPECT_EQ(GetIppDataType(static_cast<unsigned char*>(nullptr)), 1);
    EXPECT_EQ(GetIppDataType(static_cast<signed char*>(nullptr)), 3);
    EXPECT_EQ(GetIppDataType(static_cast<unsigned short*>(nullptr)), 5);
    EXPECT_EQ(GetIppDataType(static_cast<short*>(nullptr)), 7);
    EXPECT_EQ(GetIppDataType(static_cast<unsigned int*>(nullptr)), 9);
    EXPECT_EQ(GetIppDataType(static_cast<int*>(nullptr)), 11);
    EXPECT_EQ(GetIppDataType(static_cast<float*>(nullptr)), 13);
    EXPECT_EQ(GetIppDataType(static_cast<Ipp32fc*>(nullptr)), 14);
    EXPECT_EQ(GetIppDataType(static_cast<std::uint64_t*>(nullptr)), 15);
    EXPECT_EQ(GetIppDataType(static_cast<std::int64_t*>(nullptr)), 17);
    EXPECT_EQ(GetIppDataType(static_cast<double*>(nullptr)), 19);
    EXPECT_EQ(GetIppDataType(static_cast<Ipp64fc*>(nullptr)), 20);
}

TEST(IppUtils, GetPixelSizeType) {
    // Indexed by type code, with -1 for a code that must be refused. Code 13 (float) gives 4
    // bytes, code 14 (Ipp32fc) gives 8, and code 2 must raise "unknown type".
    const int sizes[21] = {1, 1, -1, 1, -1, 2, -1, 2, 4, 4, -1, 4, 8, 4, 8, 8, -1, 8, -1, 8, 16};
    for (int code = 0; code <= 20; ++code) {
        if (sizes[code] > 0) {
            EXPECT_EQ(GetPixelSizeType(static_cast<IppDataType>(code)), sizes[code]) << code;
        } else {
            EXPECT_EQ(MessageWithCodeZero([&] { GetPixelSizeType(static_cast<IppDataType>(code)); }),
                      "Error Message: unknown type")
                << code;
        }
    }
    // 21 is the first value past the table, so this checks the upper end of the accepted range.
    EXPECT_EQ(MessageWithCodeZero([] { GetPixelSizeType(static_cast<IppDataType>(21)); }), "Error Message: unknown type");
}

// In each column the channel count equals samples per pixel times planes. Layout 5 has 4 samples
// in 1 plane and so 4 channels, while layout 8 has 1 sample in 3 planes and so 3 channels. A new
// layout has to keep the three functions consistent in this way.
TEST(IppUtils, LayoutCounts) {
    //                      0  1  2  3  4  5  6  7  8  9 10 11 12 13
    const int samples[14] = {1, 2, 2, 3, 4, 4, 1, 1, 1, 1, 1, 1, 1, 1};
    const int planes[14] = {1, 1, 1, 1, 1, 1, 1, 2, 3, 4, 2, 3, 4, 5};
    const int channels[14] = {1, 2, 2, 3, 4, 4, 1, 2, 3, 4, 2, 3, 4, 5};
    for (int v = 0; v < 14; ++v) {
        const auto t = static_cast<eChannelsType>(v);
        EXPECT_EQ(GetPixelChannelsNum(t), samples[v]) << v;
        EXPECT_EQ(GetChannelPlanesNum(t), planes[v]) << v;
        EXPECT_EQ(GetChannelsNum(t), channels[v]) << v;
    }
    // -1 and 14 lie just outside the valid range 0 to 13, and 100 lies far beyond it.
    for (int v : {-1, 14, 100}) {
        const auto t = static_cast<eChannelsType>(v);
        EXPECT_EQ(MessageWithCodeZero([&] { GetPixelChannelsNum(t); }), kIllegal);
        EXPECT_EQ(MessageWithCodeZero([&] { GetChannelPlanesNum(t); }), kIllegal);
        EXPECT_EQ(MessageWithCodeZero([&] { GetChannelsNum(t); }), kIllegal);
    }
}

TEST(IppUtils, Channels2Type) {
    // Entry 0 is a filler, because the loop starts at one channel. A single channel gives layout 0
    // in both forms, while three channels give 3 interleaved or 8 planar.
    const int interleaved[5] = {-1, 0, 2, 3, 4};
    const int planar[5] = {-1, 0, 7, 8, 9};
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(Channels2Type(n, false), interleaved[n]);
        EXPECT_EQ(Channels2Type(n, true), planar[n]);
    }
    // These are the counts next to the accepted range of 1 to 4, one on each side.
    EXPECT_EQ(MessageWithCodeZero([] { Channels2Type(5, false); }), kIllegal);
    EXPECT_EQ(MessageWithCodeZero([] { Channels2Type(0, true); }), kIllegal);
}

// The order of the two layouts matters: (5, 3) gives 9 but (3, 5) gives 13, and (8, 3) gives 18
// but (3, 8) gives 19. Layouts 0 and 6 are interchangeable when paired with each other or with
// themselves, and all four combinations give 0.
TEST(IppUtils, GetChannelsPairTypeTable) {
    struct Case {
        int first, second, pair;
    } accepted[] = {
        {0, 0, 0},   {6, 6, 0},   {0, 6, 0},   {6, 0, 0},   {2, 2, 2},   {3, 3, 3},   {4, 4, 4},
        {4, 9, 5},   {5, 5, 6},   {5, 0, 7},   {3, 0, 8},   {5, 3, 9},   {4, 0, 10},  {0, 3, 11},
        {6, 8, 12},  {3, 5, 13},  {0, 4, 14},  {0, 9, 15},  {8, 8, 16},  {8, 0, 17},  {8, 3, 18},
        {3, 8, 19},  {9, 9, 20},  {9, 0, 21},  {9, 4, 22},  {5, 9, 24},
    };
    for (const Case& c : accepted)
        EXPECT_EQ(GetChannelsPairType(static_cast<eChannelsType>(c.first), static_cast<eChannelsType>(c.second)),
                  c.pair)
            << c.first << "," << c.second;
    // A refusal can depend on order or on the partner. (4, 9) is accepted above but (9, 5) is not,
    // and 6 pairs with 0 or 8 but not as the second of 3 or 5. The last pair uses 14, which is no
    // valid layout.
    const int refused[][2] = {{3, 6}, {2, 0}, {1, 1}, {7, 7}, {10, 0}, {13, 13}, {9, 5}, {5, 6}, {14, 0}};
    for (const auto& r : refused)
        EXPECT_EQ(MessageWithCodeZero([&] {
                      GetChannelsPairType(static_cast<eChannelsType>(r[0]), static_cast<eChannelsType>(r[1]));
                  }),
                  kIllegal)
            << r[0] << "," << r[1];
}
