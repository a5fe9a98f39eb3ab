// GatherByIndex and ScatterByIndex: copies through an index list, sizes and indices
// checked before anything is written.
#include "../CommonTestUtil.h"
#include "Common/GatherByIndex.h"

using common_test::ErrorOf;
using common_test::Msg;
using common_test::Values;
using common_test::Vec;

// Each index picks one source element, so 3, 0, 3 reads 13, 10, 13. An index may repeat, and the
// call returns how many elements it copied.
TEST(GatherByIndex, CopiesThroughTheIndexList) {
    const VectorNT<float> source = Vec<float>({10, 11, 12, 13});
    VectorNT<float> destination(3);
    EXPECT_EQ(GatherByIndex(source, destination, Vec<int>({3, 0, 3})), 3);
    EXPECT_EQ(Values(destination), (std::vector<float>{13, 10, 13}));

    VectorNT<float> target = Vec<float>({0, 0, 0, 0});
    // Scatter turns the roles round: value k lands at position index[k], so 5 goes to 2 and 6 to
    // 0. Positions 1 and 3 are not listed and keep their zeros.
    EXPECT_EQ(ScatterByIndex(Vec<float>({5, 6}), target, Vec<int>({2, 0})), 2);
    EXPECT_EQ(Values(target), (std::vector<float>{6, 0, 5, 0}));
}

TEST(GatherByIndex, RefusesSizesAndIndicesOutsideTheVector) {
    const VectorNT<float> source = Vec<float>({1, 2});
    VectorNT<float> two = Vec<float>({7, 7});
    EXPECT_EQ(ErrorOf([&] { GatherByIndex(source, two, Vec<int>({0})); }), Msg("Sizes mismatch"));
    // The valid index 0 precedes the bad one, so a copy that checked as it went would already have
    // changed two[0].
    EXPECT_EQ(ErrorOf([&] { GatherByIndex(source, two, Vec<int>({0, 2})); }), Msg("index is out of range"));
    EXPECT_EQ(ErrorOf([&] { ScatterByIndex(source, two, Vec<int>({1})); }), Msg("Sizes mismatch"));
    EXPECT_EQ(ErrorOf([&] { ScatterByIndex(source, two, Vec<int>({-1, 0})); }), Msg("index is out of range"));
    EXPECT_EQ(Values(two), (std::vector<float>{7, 7}));  // nothing written
}
