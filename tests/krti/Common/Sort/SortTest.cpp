// Index sorts and reordering of vectors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/IppVectorSort.h"
#include "Common/VectorSort.h"
#include "Exception.h"

namespace {

// Checks that sorting a vector yields both the ordered values and, for each place in the result,
// the position the value came from, and that such an index can then reorder other vectors. Small
// helpers turn std::vector literals into the library's vector types and back, so results compare
// as plain vectors. Failures go through a wrapper that turns a thrown Exception into its message
// and code. The tests also pin down what stays untouched when a call is refused.
CVector2<int> Ints(const std::vector<int>& v) {
    CVector2<int> c(static_cast<int>(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i) c[static_cast<int>(i)] = v[i];
    return c;
}
std::vector<int> Values(const CVector2<int>& c) { return std::vector<int>(c.GetData(), c.GetData() + c.GetSize()); }

template <class T>
VectorNT<T> Vec(const std::vector<T>& v) {
    VectorNT<T> out(static_cast<int>(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i) out.GetData()[i] = v[i];
    return out;
}
template <class T>
std::vector<T> Values(const VectorNT<T>& v) {
    return std::vector<T>(v.GetData(), v.GetData() + v.GetLength());
}

// Runs the call and turns an Exception into its message and code. The "no exception" pair with
// code 0 makes a call that wrongly succeeds fail the comparison; other exception types pass
// through to the test framework.
template <class F>
std::pair<std::string, int> ErrorOf(F&& f) {
    try {
        f();
    } catch (const Exception& e) {
        return {e.GetErrMessage(), e.GetErrCode()};
    }
    return {"no exception", 0};
}

TEST(SortIndex, IntsInPlace) {
    CVector2<int> v = Ints({30, 10, 20}), index(3);
    SortIndex(v, index, false);
    EXPECT_EQ(Values(v), (std::vector<int>{10, 20, 30}));
    // Each entry is the old position of the value now there: 10 came from position 1, 20 from 2
    // and 30 from 0.
    EXPECT_EQ(Values(index), (std::vector<int>{1, 2, 0}));
    // The first call sorted v in place, so it is loaded afresh to keep the expected positions
    // relative to {30, 10, 20}.
    v = Ints({30, 10, 20});
    SortIndex(v, index, true);
    EXPECT_EQ(Values(v), (std::vector<int>{30, 20, 10}));
    EXPECT_EQ(Values(index), (std::vector<int>{0, 2, 1}));
    // A longer index is fine; its tail stays.
    CVector2<int> longer = Ints({-1, -1, -1, 9});
    v = Ints({3, 1, 2});
    SortIndex(v, longer, false);
    EXPECT_EQ(Values(longer), (std::vector<int>{1, 2, 0, 9}));
}

TEST(SortIndex, DoubleAndErrors) {
    VectorNT<double> d = Vec<double>({2.5, -1, 0});
    CVector2<int> index(3);
    SortIndex(d, index, true);
    EXPECT_EQ(Values(d), (std::vector<double>{2.5, 0, -1}));
    EXPECT_EQ(Values(index), (std::vector<int>{0, 2, 1}));
    // An index shorter than the values would be written past its end.
    CVector2<int> shortIndex(2);
    EXPECT_EQ(ErrorOf([&] { SortIndex(d, shortIndex, false); }).first, "Error Message: sizes mismatch");
    // Still the descending order left by the first sort. An ascending sort would have given {-1,
    // 0, 2.5}, so the refusal came before any value moved.
    EXPECT_EQ(Values(d), (std::vector<double>{2.5, 0, -1}));
    // An empty vector reaches IPP (no storage, length 0), and the status check throws.
    CVector2<int> none;
    const auto e = ErrorOf([&] { SortIndex(none, index, false); });
    EXPECT_EQ(e.first, "Error Message: ippStsNullPtrErr: Null pointer error");
    // The error code carries the IPP status, offset by 100000.
    EXPECT_EQ(e.second, 100000 + ippStsNullPtrErr);
}

TEST(GetSortIndex, LeavesTheValues) {
    const VectorNT<float> f = Vec<float>({0.5f, -1.f, 2.f});
    CVector2<int> index(3);
    GetSortIndex(f, index, false);
    EXPECT_EQ(Values(index), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(Values(f), (std::vector<float>{0.5f, -1.f, 2.f}));
    const VectorNT<double> d = Vec<double>({0.5, -1, 2});
    GetSortIndex(d, index, true);
    EXPECT_EQ(Values(index), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(Values(d), (std::vector<double>{0.5, -1, 2}));
    // Empty: the float form returns without touching the index, the double form throws.
    CVector2<int> untouched = Ints({7, 7});
    GetSortIndex(VectorNT<float>(0), untouched, false);
    EXPECT_EQ(Values(untouched), (std::vector<int>{7, 7}));
    EXPECT_EQ(ErrorOf([&] { GetSortIndex(VectorNT<double>(0), untouched, false); }).second, 100000 + ippStsNullPtrErr);
}

TEST(ReorderByIndex, MovesAndChecks) {
    const CVector2<int> perm = Ints({2, 0, 1});
    CVector2<int> out(3);
    // Entry i of the output is the input at perm[i]: out[0] = in[2] = 30, out[1] = in[0] = 10,
    // out[2] = in[1] = 20.
    ReorderByIndex(Ints({10, 20, 30}), out, perm);
    EXPECT_EQ(Values(out), (std::vector<int>{30, 10, 20}));
    VectorNT<float> fout(3);
    ReorderByIndex(Vec<float>({1.5f, 2.5f, 3.5f}), fout, perm);
    EXPECT_EQ(Values(fout), (std::vector<float>{3.5f, 1.5f, 2.5f}));
    // Onto itself.
    VectorNT<double> same = Vec<double>({1, 2, 3});
    // A plain forward copy onto itself would read values already overwritten and end as {3, 3, 3};
    // the expected {3, 1, 2} needs the old values kept until they are read.
    ReorderByIndex(same, same, perm);
    EXPECT_EQ(Values(same), (std::vector<double>{3, 1, 2}));

    VectorNT<double> three = Vec<double>({1, 2, 3}), four(4);
    EXPECT_EQ(ErrorOf([&] { ReorderByIndex(three, four, perm); }).first, "Error Message: sizes mismatch");
    VectorNT<double> out3(3);
    EXPECT_EQ(ErrorOf([&] { ReorderByIndex(three, out3, Ints({0, 1})); }).first, "Error Message: sizes mismatch");
    // An entry outside the input is refused before anything is written.
    out3.GetData()[0] = -7;
    EXPECT_EQ(ErrorOf([&] { ReorderByIndex(three, out3, Ints({0, 3, 1})); }).first,
              "Error Message: index is out of range");
    // The first index entry, 0, is valid and would have put 1 here, so the surviving -7 shows that
    // the whole index is checked before the first write.
    EXPECT_EQ(out3.GetData()[0], -7);
}

}  // namespace
