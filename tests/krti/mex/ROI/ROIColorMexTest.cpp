// ROIColorMex through the host: the range and list forms on every class against the
// rule written here, the edge cases of the bounds (clamping, rounding inwards, NaN
// bounds, uint64 values above 2^63, int64 extremes, single rounding, NaN elements),
// the result's shape and the refused arguments.
#include <cstdint>
#include <limits>

#include "MexTestSupport.h"

namespace {

using zoraru::Array;

// EveryClass lives in the fixture because it calls Marks, which checks success and shape on each
// call, so the tests state only the marks they expect.
class ROIColorMex : public EntryPointTest {
protected:
    // The first input must be the image, since the result is required to have its dimensions. A
    // failed call yields an empty vector, which then also differs from the caller's non-empty
    // expectation.
    std::vector<bool> Marks(const std::vector<const mxArray*>& inputs) {
        zoraru::Result r = Call("ROIColorMex", 1, inputs);
        EXPECT_TRUE(r.ok()) << r.error;
        // A fatal ASSERT_ cannot be used in a function that returns a value, so this return is
        // what keeps outputs[0] from being read after a failed call.
        if (!r.ok()) return {};
        EXPECT_EQ(DimsOf(r.outputs[0]), zoraru::Dims(inputs[0]));
        return zoraru::Logical(r.outputs[0].get());
    }

    // The image 0, 1, ..., 5 (2 x 3) of class T against the rule: marked when
    // low <= x <= high, or when x equals one of the values.
    template <class T>
    void EveryClass() {
        // Zero to five fit every class under test, so one table of expectations serves them all.
        Array image = zoraru::MakeNumeric<T>({0, 1, 2, 3, 4, 5}, {2, 3});
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // For integer classes 0.5 .. 0.9 holds no whole number: rounding inwards gives 1 .. 0, a
        // crossed range that marks nothing, just like 4 .. 2. The bounds of 1e30 lie beyond every
        // integer class, where a plain cast would be undefined. A NaN bound makes its comparison
        // false for every element.
        const struct {
            double low, high;
            std::vector<bool> expected;
        } ranges[] = {
            {1, 3.5, {false, true, true, true, false, false}},
            {0.5, 0.9, {false, false, false, false, false, false}},
            {4, 2, {false, false, false, false, false, false}},
            {-1e30, 1e30, {true, true, true, true, true, true}},
            {nan, 3, {false, false, false, false, false, false}},
            {1, nan, {false, false, false, false, false, false}},
        };
        for (const auto& k : ranges) {
            Array lo = zoraru::MakeScalar(k.low), hi = zoraru::MakeScalar(k.high);
            EXPECT_EQ(Marks({image.get(), lo.get(), hi.get()}), k.expected)
                << zoraru::ClassOf<T>::value << ": " << k.low << " .. " << k.high;
        }
        // The list is int16 whatever T is, so apart from the int16 run its class differs from the
        // image's. The repeated 4 must not matter: only the elements 2 and 4 are marked.
        Array values = zoraru::MakeNumeric<std::int16_t>({4, 2, 4}, {3, 1});
        EXPECT_EQ(Marks({image.get(), values.get()}), (std::vector<bool>{false, false, true, false, true, false}))
            << zoraru::ClassOf<T>::value;
        // None of these may be forced into the image's class: 1.5 cut to 1 would mark the second
        // element, though no element equals 1.5.
        Array none = Row<double>({1.5, nan, -7});
        EXPECT_EQ(Marks({image.get(), none.get()}), std::vector<bool>(6, false)) << zoraru::ClassOf<T>::value;
    }
};

TEST_F(ROIColorMex, EveryClassFollowsTheRule) {
    EveryClass<std::uint8_t>();
    EveryClass<std::int8_t>();
    EveryClass<std::uint16_t>();
    EveryClass<std::int16_t>();
    EveryClass<std::uint32_t>();
    EveryClass<std::int32_t>();
    EveryClass<std::uint64_t>();
    EveryClass<std::int64_t>();
    EveryClass<float>();
    EveryClass<double>();
}

TEST_F(ROIColorMex, BoundsAtTheEdgesOfEachClass) {
    Array u8 = zoraru::MakeNumeric<std::uint8_t>({0, 2, 3, 4, 5, 6, 255}, {1, 7});
    // The scalars stay in local variables because Marks receives bare pointers and they must live
    // until the call has returned.
    auto range = [&](const Array& image, double low, double high) {
        Array lo = zoraru::MakeScalar(low), hi = zoraru::MakeScalar(high);
        return Marks({image.get(), lo.get(), hi.get()});
    };
    // The bounds round inwards to 3 .. 5, so 2 and 6 stay out although each is only half a unit
    // away.
    EXPECT_EQ(range(u8, 2.5, 5.5), (std::vector<bool>{false, false, true, true, true, false, false}));
    // A range wholly outside the class must mark nothing. Clamping both 300 and 400 to 255 would
    // wrongly mark the last element, and clamping -5 and -1 to 0 would mark the first.
    EXPECT_EQ(range(u8, 300, 400), std::vector<bool>(7, false));
    EXPECT_EQ(range(u8, -5, -1), std::vector<bool>(7, false));
    EXPECT_EQ(range(u8, -10, 1000), std::vector<bool>(7, true));

    Array i16 = zoraru::MakeNumeric<std::int16_t>({-32768, -32767, 0, 32767}, {2, 2});
    EXPECT_EQ(range(i16, -40000, -32768), (std::vector<bool>{true, false, false, false}));
    // 32766.5 rounds up to 32767 while 1e9 comes down to the class's upper end, which leaves a
    // range of one value.
    EXPECT_EQ(range(i16, 32766.5, 1e9), (std::vector<bool>{false, false, false, true}));

    // uint64 above 2^63: the class's own upper end is 2^64 - 1.
    const std::uint64_t big = 9223372036854775808ull, top = std::numeric_limits<std::uint64_t>::max();
    // The last element is 2^63 - 1, which becomes 2^63 when converted to double. A comparison done
    // in double could not tell it from big.
    Array u64 = zoraru::MakeNumeric<std::uint64_t>({0, big, top, 9223372036854775807ull}, {1, 4});
    EXPECT_EQ(range(u64, 0, 1e19), (std::vector<bool>{true, true, false, true}));
    EXPECT_EQ(range(u64, 1e19, INFINITY), (std::vector<bool>{false, false, true, false}));
    // 9.3e18 lies just above 2^63 (about 9.22e18) and 2e19 lies above 2^64 - 1, so only top is
    // inside.
    EXPECT_EQ(range(u64, 9.3e18, 2e19), (std::vector<bool>{false, false, true, false}));
    Array bigValue = zoraru::MakeNumeric<std::uint64_t>({big}, {1, 1});
    EXPECT_EQ(Marks({u64.get(), bigValue.get()}), (std::vector<bool>{false, true, false, false}));
    // 2^63 is a power of two and exact as a double, so it marks big and must leave its neighbour
    // 2^63 - 1 alone.
    Array bigDouble = zoraru::MakeScalar(9223372036854775808.0);
    EXPECT_EQ(Marks({u64.get(), bigDouble.get()}), (std::vector<bool>{false, true, false, false}));

    // int64: every value compares exactly; neighbours of the extremes stay apart.
    const std::int64_t lo64 = std::numeric_limits<std::int64_t>::min();
    Array i64 = zoraru::MakeNumeric<std::int64_t>({lo64, lo64 + 1, -1, 9007199254740993ll}, {4, 1});
    // lo64 + 1 would round to -2^63 in double and be marked too; comparing as int64 keeps it out.
    EXPECT_EQ(range(i64, -1e30, -9223372036854775808.0), (std::vector<bool>{true, false, false, false}));
    Array exact = zoraru::MakeNumeric<std::int64_t>({lo64}, {1, 1});
    EXPECT_EQ(Marks({i64.get(), exact.get()}), (std::vector<bool>{true, false, false, false}));
    // The image holds 2^53 + 1, which has no double of its own and would round to this 2^53. The
    // expected result is therefore no mark at all.
    Array near = zoraru::MakeScalar(9007199254740992.0);
    EXPECT_EQ(Marks({i64.get(), near.get()}), std::vector<bool>(4, false));

    // single: bounds and values rounded to single precision.
    Array f32 = zoraru::MakeNumeric<float>({0.1f, 0.2f, 0.3f}, {1, 3});
    // 0.1f is slightly larger than the double 0.1, so with unrounded bounds the range would miss
    // the element it names.
    EXPECT_EQ(range(f32, 0.1, 0.1), (std::vector<bool>{true, false, false}));
    Array tenth = zoraru::MakeScalar(0.1);
    EXPECT_EQ(Marks({f32.get(), tenth.get()}), (std::vector<bool>{true, false, false}));

    // double: NaN elements never marked, the whole line otherwise.
    Array f64 = zoraru::MakeNumeric<double>({-INFINITY, NAN, 0, INFINITY}, {2, 2});
    // Both ends are inclusive, so the infinities themselves are marked and only the NaN at the
    // second place is left out.
    EXPECT_EQ(range(f64, -INFINITY, INFINITY), (std::vector<bool>{true, false, true, true}));
    Array tenthD = zoraru::MakeNumeric<double>({0.1, 0.2}, {1, 2});
    EXPECT_EQ(range(tenthD, 0.1, 0.1), (std::vector<bool>{true, false}));
}

TEST_F(ROIColorMex, ListsLogicalImagesAndEmptyLists) {
    Array i32 = zoraru::MakeNumeric<std::int32_t>({7, -3, 0, 7, 5}, {1, 5});
    Array values = Row<double>({7, 7, -3});
    EXPECT_EQ(Marks({i32.get(), values.get()}), (std::vector<bool>{true, true, false, true, false}));
    // The image holds the values that a careless conversion of the list would reach: 1.5 becomes 1
    // when cut or 2 when rounded, and 300 becomes 44 when wrapped or 255 when clamped.
    Array u8 = zoraru::MakeNumeric<std::uint8_t>({1, 44, 255, 2}, {2, 2});
    Array odd = Row<double>({1.5, 300, NAN});
    EXPECT_EQ(Marks({u8.get(), odd.get()}), std::vector<bool>(4, false));
    Array e1 = zoraru::MakeNumeric<double>({}, {0, 0}), e2 = zoraru::MakeLogical({}, {1, 0}), e3 = zoraru::MakeChar("");
    // An empty list is accepted and gives a result of the image's shape with four false elements,
    // not an empty one.
    for (const Array* empty : {&e1, &e2, &e3}) EXPECT_EQ(Marks({u8.get(), empty->get()}), std::vector<bool>(4, false));
    Array flags = zoraru::MakeLogical({true, false, false, true, true, false}, {3, 2});
    Array half = zoraru::MakeScalar(0.5), one = zoraru::MakeScalar(1);
    // Logical elements count as 0 and 1, so 0.5 .. 1 marks exactly the true ones.
    EXPECT_EQ(Marks({flags.get(), half.get(), one.get()}), (std::vector<bool>{true, false, false, true, true, false}));
}

TEST_F(ROIColorMex, RefusedArguments) {
    Array image = zoraru::MakeNumeric<double>({1, 2, 3, 4}, {2, 2}), one = zoraru::MakeScalar(1);
    Array colour = zoraru::MakeNumeric<double>(std::vector<double>(12, 1), {2, 2, 3});
    Array pair = Row<double>({1, 2}), matrix = zoraru::MakeNumeric<double>({1, 2, 3, 4}, {2, 2});
    Array flag = zoraru::MakeLogical({true}, {1, 1}), emptyLow = zoraru::MakeNumeric<double>({}, {1, 0});
    Array cx = zoraru::MakeComplex<double>({1, 2, 3, 4}, {1, 0, 0, 0}, {2, 2}), cell = zoraru::MakeCell({0, 0});
    // The number of inputs selects the form, and with it the name in the message: the second
    // argument is "Low" among three inputs but "V" among two.
    const struct {
        std::vector<const mxArray*> inputs;
        std::string error;
    } cases[] = {
        {{colour.get(), one.get(), one.get()}, "Error while checking input argument #1, \"Image\"\nExpecting 2d array."},
        {{image.get(), pair.get(), one.get()}, "Error while checking input argument #2, \"Low\"\nExpecting scalar."},
        {{image.get(), one.get(), emptyLow.get()}, "Error while checking input argument #3, \"High\"\nExpecting non-empty."},
        {{image.get(), matrix.get()}, "Error while checking input argument #2, \"V\"\nExpecting vector."},
        {{cx.get(), one.get(), one.get()},
         "Error while checking input argument #1, \"Image\"\nExpecting a real valued array."},
        {{image.get(), cell.get()}, "Internal Error: Dynamic cast faild"},
    };
    for (const auto& k : cases) EXPECT_EQ(ErrorOf("ROIColorMex", 1, k.inputs), Msg(k.error)) << k.error;
    // rfind with position 0 returns 0 only when the message starts with this text, so the list of
    // types that follows is left unchecked.
    EXPECT_EQ(ErrorOf("ROIColorMex", 1, {image.get(), flag.get(), one.get()})
                  .rfind(Msg("Error while checking input argument #2, \"Low\"\nExpecting one of the types:"), 0),
              0u);
    // The two inputs here form a valid list call, so the output count alone causes the refusal.
    EXPECT_EQ(ErrorOf("ROIColorMex", 0, {image.get(), one.get()}),
              Msg("ROIColor: number of output arguments must be at least 1."));
    EXPECT_EQ(ErrorOf("ROIColorMex", 1, {image.get()}), Msg("ROIColor: number of input arguments must be at least 2."));
}

}  // namespace
