// Region iterator: walk order, indices, ends, backward steps, copies.
#include <gtest/gtest.h>

#include "ArrayProbe.h"
#include "Strider.h"

using Ints = std::vector<int>;

namespace {
Ints Walk(Strider s) {
    Ints out;
    for (; !s.isEnd(); ++s) out.push_back(s.GetCurrentIndex());
    return out;
}
}  // namespace

TEST(Strider, BoxInAnArrayWithSteps) {
    Strider s(V({1, 2}), V({4, 5}), V({10, 10}), V({1, 10}));
    EXPECT_EQ(s.GetStartIndex(), 21);
    EXPECT_EQ(s.GetEndIndex(), 43);
    EXPECT_EQ(s.GetDim(), 2);
    EXPECT_EQ(Walk(s), (Ints{21, 22, 23, 31, 32, 33, 41, 42, 43}));
    // jumps[1] = (1 - 4) x 1 + 10 = 7: from 23 to 31 after the wrap.
    for (int i = 0; i < 3; ++i) ++s;
    EXPECT_EQ(s.GetCurrentIndex(), 31);
    EXPECT_EQ(Std(s.GetIndex()), (Ints{1, 3}));
}

TEST(Strider, DenseConstructorAndSubscripts) {
    Strider s(V({0, 0}), V({3, 2}));
    std::vector<Ints> subs;
    Ints idx;
    for (; !s.isEnd(); ++s) {
        idx.push_back(s.GetCurrentIndex());
        subs.push_back(Std(s.GetIndex()));
    }
    EXPECT_EQ(idx, (Ints{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(subs, (std::vector<Ints>{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}));
    // Past the end: subscript 0 at its end, the others at their last value.
    EXPECT_EQ(Std(s.GetIndex()), (Ints{3, 1}));
    EXPECT_EQ(s.GetCurrentIndex(), s.GetEndIndex() + 1);
}

TEST(Strider, OneElementBox) {
    Strider s(V({2, 3, 1}), V({3, 4, 2}), V({5, 5, 5}), V({1, 5, 25}));
    EXPECT_EQ(s.GetStartIndex(), s.GetEndIndex());
    EXPECT_EQ(s.GetStartIndex(), 2 + 15 + 25);
    EXPECT_FALSE(s.isEnd());
    ++s;
    EXPECT_TRUE(s.isEnd());
}

TEST(Strider, BackwardSteps) {
    Strider s(V({1, 2}), V({4, 5}), V({10, 10}), V({1, 10}));
    --s;
    EXPECT_TRUE(s.isStart());
    EXPECT_EQ(Std(s.GetIndex()), (Ints{3, 4}));
    s.GotoEnd();
    EXPECT_EQ(s.GetCurrentIndex(), 43);
    EXPECT_EQ(Std(s.GetIndex()), (Ints{3, 4}));
    --s;
    EXPECT_EQ(s.GetCurrentIndex(), 42);
    --s;
    --s;
    EXPECT_EQ(s.GetCurrentIndex(), 33);  // back across the row
    EXPECT_EQ(Std(s.GetIndex()), (Ints{3, 3}));
    s.GotoStart();
    EXPECT_EQ(s.GetCurrentIndex(), 21);
    EXPECT_EQ(Std(s.GetIndex()), (Ints{1, 2}));
    EXPECT_FALSE(s.isStart());
}

TEST(Strider, Refusals) {
    EXPECT_EQ(ErrorOf([] { Strider(V({0, 0}), V({1, 1, 1})); }), "Error Message: sizes mismatch");
    EXPECT_EQ(ErrorOf([] { Strider(V({0, 0}), V({1, 1, 1}), V({1, 1, 1}), V({1, 1, 1})); }),
              "Error Message: sizes mismatch");
    EXPECT_EQ(ErrorOf([] { Strider(CVector2<int>(), CVector2<int>()); }), "Error Message: index is out of range");
    EXPECT_EQ(ErrorOf([] { Strider(V({0, 0}), V({2, 2}), V({2, 2}), V({1})); }),
              "Error Message: index is out of range");
    Strider s(V({0}), V({2}));
    EXPECT_EQ(ErrorOf([&] { s.GetSubIndex(1); }), "Error Message: index is out of range");
    EXPECT_EQ(s.GetSubIndex(0), 0);
}

TEST(Strider, CopiesWalkIndependently) {
    Strider source(V({0, 0}), V({3, 2}));
    Strider copy(source);
    ++copy;
    ++copy;
    EXPECT_EQ(copy.GetCurrentIndex(), 2);
    EXPECT_EQ(Std(copy.GetIndex()), (Ints{2, 0}));
    // The source stands where it stood, subscripts included.
    EXPECT_EQ(source.GetCurrentIndex(), 0);
    EXPECT_EQ(Std(source.GetIndex()), (Ints{0, 0}));
    EXPECT_EQ(Walk(source), (Ints{0, 1, 2, 3, 4, 5}));

    Strider other(V({1, 2}), V({4, 5}), V({10, 10}), V({1, 10}));
    Strider assigned(V({0}), V({1}));
    assigned = other;
    ++assigned;
    EXPECT_EQ(Std(other.GetIndex()), (Ints{1, 2}));
    EXPECT_EQ(assigned.GetCurrentIndex(), 22);
    EXPECT_EQ(assigned.GetDim(), 2);
    assigned = assigned;
    EXPECT_EQ(assigned.GetCurrentIndex(), 22);
}

TEST(Strider, EmptyBoxEndsAtOnce) {
    Strider s(V({0, 0}), V({0, 3}), V({4, 4}), V({1, 4}));
    EXPECT_TRUE(s.isEnd());
}
