// The padders: the index table of a line of 4 under every rule, a dimension of size 0,
// positions at the ends of the int range, and the construction by pad method.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "TFormArray/Padder.h"

namespace {

// A line of n uint8 samples 10, 11, ... as an n x 1 array.
ArrayNT<unsigned char> PadderLine(int n) {
    CVector2<int> dims(2);
    dims[0] = n;
    dims[1] = 1;
    ArrayNT<unsigned char> a(dims);
    for (int i = 0; i < n; ++i) a.GetData()[i] = static_cast<unsigned char>(10 + i);
    return a;
}

// One tap at offset 0 along dimension 0, one sub-element, fill value 99.
std::unique_ptr<CPadder1d<float, double, unsigned char>> PadderOf(int method, const ArrayNT<unsigned char>& a) {
    std::unique_ptr<CPadder1d<float, double, unsigned char>> padder;
    CreatePadder<float, double, unsigned char>(method, a, {0}, {0}, {0}, {0}, {0}, {99.0f}, padder);
    return padder;
}

float PadAt(const CPadder1d<float, double, unsigned char>& padder, int position) {
    float buffer = -1;
    std::int64_t scratch[1];
    padder.Pad(&position, &buffer, scratch);
    return buffer;
}

}  // namespace

TEST(Padders, IndexTableOfALineOfFour) {
    const ArrayNT<unsigned char> line = PadderLine(4);
    const std::vector<int> positions = {-5, -4, -1, 0, 3, 4, 5, 8};
    // Sample index per rule; -1 stands for the fill value.
    const struct {
        int method;
        std::vector<int> index;
    } rules[] = {
        {0, {0, 0, 0, 0, 3, 3, 3, 3}},          // bound: replication inside the pass
        {3, {0, 0, 0, 0, 3, 3, 3, 3}},          // replicate
        {1, {3, 0, 3, 0, 3, 0, 1, 0}},          // circular
        {4, {3, 3, 0, 0, 3, 3, 2, 0}},          // symmetric
        {2, {-1, -1, -1, 0, 3, -1, -1, -1}},    // fill
    };
    for (const auto& rule : rules) {
        auto padder = PadderOf(rule.method, line);
        ASSERT_NE(padder, nullptr);
        for (std::size_t i = 0; i < positions.size(); ++i) {
            const float want = rule.index[i] < 0 ? 99.0f : 10.0f + rule.index[i];
            EXPECT_EQ(PadAt(*padder, positions[i]), want) << "method " << rule.method << " at " << positions[i];
        }
    }
}

TEST(Padders, EmptyDimensionAndIntRangeEnds) {
    // No sample along the dimension: every rule gives the fill value.
    const ArrayNT<unsigned char> none = PadderLine(0);
    for (int method : {0, 1, 2, 3, 4}) EXPECT_EQ(PadAt(*PadderOf(method, none), 0), 99.0f) << method;
    // Tap sums beyond the int range are not wrapped: 2^31 mod 3 is 2 (a wrapped
    // -2^31 would give 1), -2^31 - 1 mod 3 is 0.
    const ArrayNT<unsigned char> three = PadderLine(3);
    std::unique_ptr<CPadder1d<float, double, unsigned char>> up, down;
    CreatePadder<float, double, unsigned char>(1, three, {1}, {0}, {0}, {0}, {0}, {99.0f}, up);
    CreatePadder<float, double, unsigned char>(1, three, {-1}, {0}, {0}, {0}, {0}, {99.0f}, down);
    EXPECT_EQ(PadAt(*up, INT_MAX), 12.0f);
    EXPECT_EQ(PadAt(*down, INT_MIN), 10.0f);
    CreatePadder<float, double, unsigned char>(2, three, {1}, {0}, {0}, {0}, {0}, {99.0f}, up);
    EXPECT_EQ(PadAt(*up, INT_MAX), 99.0f);
}

TEST(Padders, UnknownMethodLeavesTheHolder) {
    const ArrayNT<unsigned char> line = PadderLine(4);
    EXPECT_EQ(PadderOf(5, line), nullptr);
    EXPECT_EQ(PadderOf(-1, line), nullptr);
    std::unique_ptr<CPadder1d<float, double, unsigned char>> padder = PadderOf(1, line);
    CPadder1d<float, double, unsigned char>* before = padder.get();
    CreatePadder<float, double, unsigned char>(7, line, {0}, {0}, {0}, {0}, {0}, {99.0f}, padder);
    EXPECT_EQ(padder.get(), before);
}
