// PadArrayMex end to end: every method and direction against the index rules written
// out here, for 1-D, 2-D, 3-D and 5-plane arrays and every class, the pad value's
// conversion, option words anywhere, and the refusals.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "NhoodTestSupport.h"

using filtertest::Nd;
using zoraru::Array;

namespace {

const char* kPadMethods[] = {"const", "symmetric", "replicate", "circular"};  // modes 1 .. 4

// The padded array by the rules: output index i along d takes input index i - pre[d]
// folded by the mode (constant: the pad value outside).
Nd PadDirect(const Nd& a, const std::vector<unsigned>& sizes, int mode, int direction, double pad) {
    // The result is built by going over the output and asking for the source of each element, so
    // pads longer than the array need no special case here.
    Nd out;
    const std::size_t nd = a.dims.size();
    std::vector<long> pre(nd, 0);
    for (std::size_t d = 0; d < nd; ++d) {
        // Dimensions beyond the given sizes are not padded.
        const unsigned p = d < sizes.size() ? sizes[d] : 0;
        // Direction 0 is "pre", 1 is "post" and 2 is "both". Only elements put in front shift the
        // input, so "post" leaves the offset at 0.
        pre[d] = direction == 1 ? 0 : p;
        // "both" adds the pad twice. A length of 3 with a pad of 2 becomes 7, and the input starts
        // at index 2.
        out.dims.push_back(a.dims[d] + (direction == 2 ? 2 * p : p));
    }
    out.v.resize(out.Count());
    std::vector<long> idx(nd);
    for (std::size_t o = 0; o < out.v.size(); ++o) {
        // The linear index is split into one index per dimension, the first running fastest. In a
        // 4 x 7 output, o = 14 gives row 14 % 4 = 2 and column 14 / 4 = 3. Subtracting the front
        // pad turns these into input coordinates, which may be negative or too large.
        std::size_t r = o;
        for (std::size_t d = 0; d < nd; ++d) {
            idx[d] = static_cast<long>(r % out.dims[d]) - pre[d];
            r /= out.dims[d];
        }
        // Coordinates outside the input are folded back by the mode, or replaced by the pad in the
        // constant mode.
        out.v[o] = filtertest::Ext(a, idx, mode, pad);
    }
    return out;
}

class PadArray : public EntryPointTest {
protected:
    // The pad is handed to the call as given, while storedPad is the value expected in the output
    // after conversion to T.
    template <class T>
    void Expect(const Nd& a, const std::vector<unsigned>& sizes, int mode, int direction, double pad,
                double storedPad) {
        Array image = filtertest::ToHost<T>(a);
        Array sz = zoraru::MakeNumeric<double>(std::vector<double>(sizes.begin(), sizes.end()),
                                               {1u, static_cast<unsigned>(sizes.size())});
        Array p = zoraru::MakeScalar(pad);
        Array m = Text(kPadMethods[mode - 1]);
        // The order of these words must match the direction numbers used by PadDirect.
        const char* dirs[] = {"pre", "post", "both"};
        Array dir = Text(dirs[direction]);
        zoraru::Result r = Call("PadArrayMex", 1, {image.get(), sz.get(), p.get(), m.get(), dir.get()});
        ASSERT_TRUE(r.ok()) << r.error;
        const Nd want = PadDirect(a, sizes, mode, direction, storedPad);
        // The host drops trailing dimensions of length 1 beyond the second, so {2, 3, 1} is
        // expected as {2, 3}. The element order is not affected.
        std::vector<unsigned> wantDims = want.dims;
        while (wantDims.size() > 2 && wantDims.back() == 1) wantDims.pop_back();
        EXPECT_EQ(DimsOf(r.outputs[0]), wantDims);
        // Padding copies values and computes none, so the comparison is exact in all classes.
        EXPECT_EQ(filtertest::FromHost<T>(r.outputs[0].get()), want.v)
            << "mode " << mode << " direction " << direction;
    }
};

TEST_F(PadArray, RowExamplesOfEveryMethod) {
    Array row = Row<double>({1, 2, 3});
    // The rows get no pad and the columns get four on each side, so 3 becomes 3 + 2 * 4 = 11. No
    // direction is given, which makes "both" the default.
    Array sz = Row<double>({0, 4});
    // Four is more than the row holds, so the last pad element comes from a second fold. Going
    // left from the first element, "symmetric" reads 1, 2, 3 and then 3 again, while "circular"
    // reads 3, 2, 1 and then 3.
    const std::vector<std::pair<std::string, std::vector<double>>> cases = {
        {"replicate", {1, 1, 1, 1, 1, 2, 3, 3, 3, 3, 3}},
        {"circular", {3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1}},
        {"symmetric", {3, 3, 2, 1, 1, 2, 3, 3, 2, 1, 1}},
        {"const", {0, 0, 0, 0, 1, 2, 3, 0, 0, 0, 0}},
    };
    for (const auto& [word, want] : cases) {
        Array m = Text(word);
        // The method word stands directly after the sizes, with no pad value between them. The
        // "const" case therefore also shows that the default pad is 0.
        zoraru::Result r = Call("PadArrayMex", 1, {row.get(), sz.get(), m.get()});
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{1, 11}));
        EXPECT_EQ(zoraru::Real<double>(r.outputs[0].get()), want) << word;
    }
}

TEST_F(PadArray, TwoByThreeWithDefaults) {
    Array a = zoraru::MakeNumeric<double>({1, 2, 3, 4, 5, 6}, {2, 3});
    Array sz = Row<double>({1, 2});
    zoraru::Result r = Call("PadArrayMex", 1, {a.get(), sz.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    // 2 + 2 * 1 = 4 rows and 3 + 2 * 2 = 7 columns.
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{4, 7}));
    std::vector<double> want(28, 0);
    // The input value at (i, j) is 1 + i + 2 * j. It lands one row down and two columns to the
    // right, in an output with columns of length 4.
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 2; ++i) want[(i + 1) + (j + 2) * 4] = 1 + i + 2 * j;
    EXPECT_EQ(zoraru::Real<double>(r.outputs[0].get()), want);
    // The two words differ in case, and both must be understood.
    Array pre = Text("pre"), post = Text("POST");
    r = Call("PadArrayMex", 1, {a.get(), sz.get(), pre.get()});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{3, 5}));
    EXPECT_EQ(zoraru::Real<double>(r.outputs[0].get())[14], 6.0);  // bottom-right corner
    r = Call("PadArrayMex", 1, {a.get(), sz.get(), post.get()});
    ASSERT_TRUE(r.ok());
    // With "post" nothing stands in front, so the first element of the input is also the first of
    // the output.
    EXPECT_EQ(zoraru::Real<double>(r.outputs[0].get())[0], 1.0);
    // [0 0] is a copy of the same class.
    Array zero = Row<double>({0, 0});
    // A class other than double shows that the result keeps the class of the input even when
    // nothing is padded.
    Array u16 = zoraru::MakeNumeric<std::uint16_t>({1, 2, 3, 4, 5, 6}, {2, 3});
    r = Call("PadArrayMex", 1, {u16.get(), zero.get()});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(zoraru::Real<std::uint16_t>(r.outputs[0].get()), zoraru::Real<std::uint16_t>(u16.get()));
}

TEST_F(PadArray, EveryMethodAndDirectionIn1d2d3dAnd5Planes) {
    const std::vector<std::pair<std::vector<unsigned>, std::vector<unsigned>>> shapes = {
        {{1, 4}, {0, 6}},       // pads longer than the row
        {{5, 1}, {3}},          // one pad size: the first dimension only
        {{3, 4}, {2, 5}},       // plane
        {{3, 2, 3}, {1, 2, 2}}, // pads along the third dimension
        {{2, 3, 5}, {2, 1}},    // five planes, two pad sizes
        {{2, 2, 2, 2}, {1, 0, 3, 1}},
    };
    // The six shapes run under all four methods and three directions, 72 comparisons in all. The
    // pad value matters only to the constant method.
    for (const auto& [dims, sizes] : shapes)
        for (int mode = 1; mode <= 4; ++mode)
            for (int direction = 0; direction < 3; ++direction) Expect<double>(filtertest::Make(dims, 7, 50), sizes, mode, direction, 9, 9);
}

TEST_F(PadArray, EveryClass) {
    // The third dimension lets the cases mix two sizes, which leave it alone, with three sizes,
    // which may pad it.
    const Nd a = filtertest::Make({3, 2, 5}, 8, 100);
    for (int mode = 1; mode <= 4; ++mode) {
        Expect<std::uint8_t>(a, {2, 3}, mode, 2, 7, 7);
        Expect<std::int8_t>(a, {2, 3}, mode, 0, -7, -7);
        // Here all three dimensions grow, and only at the end.
        Expect<std::uint16_t>(a, {1, 1, 1}, mode, 1, 7, 7);
        Expect<std::int16_t>(a, {2, 3}, mode, 2, 7, 7);
        Expect<std::uint32_t>(a, {2, 3}, mode, 2, 7, 7);
        Expect<std::int32_t>(a, {2, 3, 1}, mode, 2, 7, 7);
        Expect<float>(a, {4, 3}, mode, 2, 7, 7);
        Expect<std::uint64_t>(a, {2, 3}, mode, 2, 7, 7);
        // A zero between two sizes leaves the columns alone while the third dimension is still
        // padded.
        Expect<std::int64_t>(a, {2, 0, 2}, mode, 2, 7, 7);
    }
    // Two-dimensional arrays with pads longer than the array, every class.
    const Nd p = filtertest::Make({3, 2}, 10, 100);
    for (int mode = 1; mode <= 4; ++mode)
        for (int direction = 0; direction < 3; ++direction) {
            // Pads of 4 and 5 on a 3 x 2 array go past one full copy of it in both dimensions, so
            // the folding has to repeat in each class.
            Expect<std::uint8_t>(p, {4, 5}, mode, direction, 7, 7);
            Expect<std::int8_t>(p, {4, 5}, mode, direction, 7, 7);
            Expect<std::uint16_t>(p, {4, 5}, mode, direction, 7, 7);
            Expect<std::int16_t>(p, {4, 5}, mode, direction, 7, 7);
            Expect<std::uint32_t>(p, {4, 5}, mode, direction, 7, 7);
            Expect<std::int32_t>(p, {4, 5}, mode, direction, 7, 7);
            Expect<float>(p, {4, 5}, mode, direction, 7, 7);
            Expect<std::uint64_t>(p, {4, 5}, mode, direction, 7, 7);
            Expect<std::int64_t>(p, {4, 5}, mode, direction, 7, 7);
        }
}

TEST_F(PadArray, PadValuesRoundAndSaturateOnce) {
    const Nd a = filtertest::Make({2, 2}, 9, 5);
    // Mode 1 is the constant method, the one that writes the pad value itself. 300 and -1 stop at
    // the limits of the class and do not wrap.
    Expect<std::uint8_t>(a, {1, 1}, 1, 2, 300, 255);
    Expect<std::uint8_t>(a, {1, 1}, 1, 2, -1, 0);
    Expect<std::int8_t>(a, {1, 1}, 1, 2, 200, 127);
    // 2.7 becomes 3 and -2.7 becomes -3. Cutting off the fraction would give 2 and -2.
    Expect<std::int8_t>(a, {1, 1}, 1, 2, 2.7, 3);
    Expect<std::int8_t>(a, {1, 1}, 1, 2, -2.7, -3);
    // NaN is stored as 0 in an integer class.
    Expect<std::int16_t>(a, {1, 1}, 1, 2, std::nan(""), 0);
    Expect<std::int32_t>(a, {1, 1}, 1, 2, 1e12, std::numeric_limits<std::int32_t>::max());
    Expect<std::uint32_t>(a, {1, 1}, 1, 2, -5, 0);
    // The expected value goes through float first, because 0.1f widened to double is not equal to
    // 0.1.
    Expect<float>(a, {1, 1}, 1, 2, 0.1, static_cast<double>(0.1f));
    // A logical array stays logical; its pad is 0 or 1.
    Array lg = zoraru::MakeLogical({true, false, true, true}, {2, 2});
    // One row above and one below turn 2 x 2 into 4 x 2, which is the eight elements expected
    // below.
    Array sz = Row<double>({1, 0});
    for (double v : {5.0, 1.0, 0.0, -3.0}) {
        Array p = zoraru::MakeScalar(v);
        zoraru::Result r = Call("PadArrayMex", 1, {lg.get(), sz.get(), p.get()});
        ASSERT_TRUE(r.ok()) << r.error;
        const std::vector<bool> got = zoraru::Logical(r.outputs[0].get());
        ASSERT_EQ(got.size(), 8u);
        // Element 0 is the pad above the first column: 5 and 1 give true, 0 and -3 give false.
        // Elements 1 and 2 are that column's own values, true and false, untouched by the pad.
        EXPECT_EQ(got[0], v > 0.5);
        EXPECT_EQ(got[1], true);
        EXPECT_EQ(got[2], false);
    }
}

TEST_F(PadArray, OptionWordsAnywhereAndThePadValPair) {
    Array a = zoraru::MakeNumeric<double>({1, 2, 3}, {3, 1});
    Array two = zoraru::MakeScalar(2), one = zoraru::MakeScalar(1);
    Array both = Text("BOTH");
    // The word comes before the image, so the remaining arguments are counted without it. A single
    // size pads the first dimension alone, and 3 rows become 3 + 2 * 2 = 7.
    zoraru::Result r = Call("PadArrayMex", 1, {both.get(), a.get(), two.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(zoraru::Real<double>(r.outputs[0].get()), (std::vector<double>{0, 0, 1, 2, 3, 0, 0}));
    // An empty array in the third slot stands for a pad value that is not given there.
    Array empty = zoraru::MakeNumeric<double>({}, {0, 0});
    Array word = Text("PadVal"), seven = zoraru::MakeScalar(7);
    // With the third slot empty, the name "PadVal" and the value after it supply the pad.
    r = Call("PadArrayMex", 1, {a.get(), one.get(), empty.get(), word.get(), seven.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(zoraru::Real<double>(r.outputs[0].get()), (std::vector<double>{7, 1, 2, 3, 7}));
    // Without the pair, the empty slot falls back to 0.
    r = Call("PadArrayMex", 1, {a.get(), one.get(), empty.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(zoraru::Real<double>(r.outputs[0].get()), (std::vector<double>{0, 1, 2, 3, 0}));
    // The pair does not replace the third slot: placed there, the name itself is taken for the pad
    // value and refused.
    EXPECT_NE(ErrorOf("PadArrayMex", 1, {a.get(), one.get(), word.get(), seven.get()}).find("\"PadVal\""),
              std::string::npos);
    // Two values pass as an argument but are refused afterwards, with a message of their own.
    Array twoVals = Row<double>({1, 2});
    EXPECT_EQ(ErrorOf("PadArrayMex", 1, {a.get(), one.get(), empty.get(), word.get(), twoVals.get()}),
              Msg("Padding val must be a scalar"));
}

TEST_F(PadArray, EmptyInputIsFilledWithThePadValue) {
    // There is no element to replicate, so the pad value fills the whole output even though
    // another method is named.
    Array e = zoraru::MakeNumeric<std::int16_t>({}, {0, 3});
    Array sz = Row<double>({1, 1});
    Array rep = Text("replicate"), p = zoraru::MakeScalar(4);
    zoraru::Result r = Call("PadArrayMex", 1, {e.get(), sz.get(), p.get(), rep.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    // The empty dimension grows from 0 to 2 and the other from 3 to 5, which gives the ten
    // elements compared below.
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{2, 5}));
    EXPECT_EQ(zoraru::Real<std::int16_t>(r.outputs[0].get()), std::vector<std::int16_t>(10, 4));
}

TEST_F(PadArray, Errors) {
    Array a = zoraru::MakeNumeric<double>({1, 2, 3, 4}, {2, 2});
    // A 2 x 2 array has two dimensions, so a third size is one too many. Fewer sizes than
    // dimensions are accepted.
    Array three = Row<double>({1, 1, 1}), one = zoraru::MakeScalar(1);
    EXPECT_EQ(ErrorOf("PadArrayMex", 1, {a.get(), three.get()}),
              Msg("The padding vector length can't exceed the number of dimensions."));
    Array rep = Text("replicate"), circ = Text("circular"), pre = Text("pre"), post = Text("post");
    // The word is taken out as an option, which leaves no sizes behind it.
    EXPECT_EQ(ErrorOf("PadArrayMex", 1, {a.get(), rep.get()}), Msg("pointer was not initialized."));
    // The third slot is filled here, so both words are read as options. One method is allowed, and
    // the message lists the accepted words.
    const std::string twoMethods = ErrorOf("PadArrayMex", 1, {a.get(), one.get(), one.get(), rep.get(), circ.get()});
    EXPECT_NE(twoMethods.find("const, circular, replicate, symmetric, pre, post, both"), std::string::npos)
        << twoMethods;
    // Two directions clash in the same way as two methods.
    EXPECT_NE(ErrorOf("PadArrayMex", 1, {a.get(), one.get(), one.get(), pre.get(), post.get()})
                  .find("const, circular, replicate, symmetric, pre, post, both"),
              std::string::npos);
    // The same word in the third slot is refused by the class test of "PadVal".
    EXPECT_NE(ErrorOf("PadArrayMex", 1, {a.get(), one.get(), rep.get(), circ.get()}).find("\"PadVal\""),
              std::string::npos);
    // A pad size has to be finite, whole and not negative. Each of these breaks one of the three
    // conditions.
    Array neg = Row<double>({-1, 0}), frac = Row<double>({0.5, 0}), inf = Row<double>({INFINITY, 0});
    for (const Array* bad : {&neg, &frac, &inf})
        EXPECT_NE(ErrorOf("PadArrayMex", 1, {a.get(), bad->get()}).find("\"PadSize\""), std::string::npos);
    Array ch = Text("ab");
    EXPECT_NE(ErrorOf("PadArrayMex", 1, {ch.get(), one.get()}).find("\"Image\""), std::string::npos);
    // Complex input is refused by the same argument check as text.
    Array cx = zoraru::MakeComplex<double>({1, 2}, {1, 0}, {1, 2});
    EXPECT_NE(ErrorOf("PadArrayMex", 1, {cx.get(), one.get()}).find("\"Image\""), std::string::npos);
    EXPECT_NE(ErrorOf("PadArrayMex", 0, {a.get(), one.get()}).find("PadArray"), std::string::npos);
    // Sizes whose padded dimension cannot be held are refused before allocating.
    Array huge = Row<double>({2147483647.0, 0});
    EXPECT_EQ(ErrorOf("PadArrayMex", 1, {a.get(), huge.get()}), Msg("Padded size exceeds the largest array size"));
    // Each dimension would be 2 + 2 * 1,000,000 = 2,000,002, which is possible by itself. It is
    // their product that no array can hold.
    Array big = Row<double>({1e6, 1e6});
    EXPECT_EQ(ErrorOf("PadArrayMex", 1, {a.get(), big.get()}), Msg("Padded size exceeds the largest array size"));
    // Within the host's element count, past the bytes an array holds: 16384 x 16384
    // doubles (2^31 bytes).
    Array d = zoraru::MakeNumeric<double>({1, 2, 3, 4}, {2, 2}), bytes = Row<double>({8191, 8191});
    EXPECT_EQ(ErrorOf("PadArrayMex", 1, {d.get(), bytes.get()}), Msg("Padded size exceeds the largest array size"));
}

}  // namespace
