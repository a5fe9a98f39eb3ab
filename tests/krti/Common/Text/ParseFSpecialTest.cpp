// Parameters of the predefined filter kernels: defaults, values read, and the checks
// with their messages.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "../CommonTestUtil.h"
#include "Common/ParseFSpecial.h"

using common_test::ErrorOf;
using common_test::Msg;

namespace {

// Checks how two optional arguments and a numeric kernel type are turned into a short vector of
// parameters for a filter kernel. Helpers build 1 x n arrays of doubles, 32-bit integers or
// characters, and Parse runs the reader on a zeroed vector and returns its first four entries.
// Each test walks a table of cases, one for defaults, one for accepted values and two for refusals
// with their exact messages. What a parameter slot holds depends on the type, so expected vectors
// can only be read together with the type code.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// A 1 x n double array.
AutoPtr<myA> Num(const std::vector<double>& values) {
    unsigned int dims[2] = {1, static_cast<unsigned int>(values.size())};
    AutoPtr<myArray> a = SimpleArray(2, dims, mtDouble, false);
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!values.empty()) std::memcpy(a->GetPr(), values.data(), sizeof(double) * values.size());
    return a;
}

// A 1 x n int32 array.
AutoPtr<myA> Int32(const std::vector<int>& values) {
    unsigned int dims[2] = {1, static_cast<unsigned int>(values.size())};
    AutoPtr<myArray> a = SimpleArray(2, dims, mtInt32, false);
    std::memcpy(a->GetPr(), values.data(), sizeof(int) * values.size());
    return a;
}

// A 1 x n char array.
AutoPtr<myA> Text(const std::string& text) {
    unsigned int dims[2] = {1, static_cast<unsigned int>(text.size())};
    AutoPtr<myArray> a = SimpleArray(2, dims, mtChar, false);
    if (!text.empty()) std::memcpy(a->GetPr(), text.data(), text.size());
    return a;
}

// An argument that is present but has no elements, as opposed to a null AutoPtr; the defaults test
// covers both.
AutoPtr<myA> Empty() { return EmptyArray(); }

// The first four entries after a call on a zeroed six-entry vector.
std::vector<double> Parse(const AutoPtr<myA>& a, const AutoPtr<myA>& b, unsigned int type) {
    SafeVectorNT<double> p(6);
    // Slots a kernel type does not use keep this zero, which lets the tables state all four
    // values. Without it, unused entries would be compared with whatever the vector held.
    p.Set(0.0);
    ParseFSpecial(a, b, type, p);
    return {p[0], p[1], p[2], p[3]};
}

// The parsed values are dropped; only the message of the refusal matters here.
std::string ParseError(const AutoPtr<myA>& a, const AutoPtr<myA>& b, unsigned int type) {
    return ErrorOf([&] { Parse(a, b, type); });
}

// "Error while checking input argument #n, "name"" followed by what was expected.
std::string ArgMsg(int number, const std::string& name, const std::string& expected) {
    // For example, ArgMsg(2, "Size", "Expecting positive values.") gives: Error while checking
    // input argument #2, "Size", then a line break and the expectation. The number belongs to the
    // message of each check and is not the position in the ParseFSpecial call: Radius and Length
    // are reported as #1 although they arrive as the first array, just like Size, which is #2.
    return Msg("Error while checking input argument #" + std::to_string(number) + ", \"" + name + "\"\n" +
               expected);
}

}  // namespace

TEST(ParseFSpecial, DefaultsOfEmptyAndMissingArguments) {
    // Types 0 to 12 are valid and each has its own default. Types 0 and 2 both take a size and a
    // deviation, but type 0 keeps the deviation in slot 3 and type 2 in slot 2, so the default 0.5
    // appears in different places.
    struct Case {
        unsigned int type;
        std::vector<double> expected;
    } cases[] = {
        {0, {3, 3, 0, 0.5}}, {1, {0.2, 0, 0, 0}}, {2, {5, 5, 0.5, 0}}, {3, {0.2, 0, 0, 0}},
        {4, {3, 0, 0, 0}},   {5, {3, 0, 0, 0}},   {6, {3, 3, 0, 0}},   {7, {3, 0, 1, 0}},
        {8, {3, 0, 1, 0}},   {9, {3, 0, 1, 0}},   {10, {3, 1, 0, 0}},  {11, {5, 0, 0, 0}},
        {12, {9, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Parse(Empty(), Empty(), c.type), c.expected) << c.type;
        // A null argument has to give the same defaults as an empty one.
        EXPECT_EQ(Parse(AutoPtr<myA>(), AutoPtr<myA>(), c.type), c.expected) << c.type;
    }
}

// The two size values are stored swapped: {7, 5} is read as 5 in slot 0 and 7 in slot 1. Integer
// arrays are converted and follow the same order, so {3, 9} becomes {9, 3}.
TEST(ParseFSpecial, ValuesRead) {
    // For types 7 to 9, slot 1 counts the letter x and slot 2 the letter y: "xy" gives 1 and 1,
    // "xx" gives 2 and 0. Only lower case counts, so "y-X" gives 0 and 1. Type 10 instead compares
    // whole words without regard to case, and "UP" is accepted.
    struct Case {
        unsigned int type;
        // Types 8, 9 and 10 take their text as the first argument, whereas type 7 takes the mask
        // size first and the text second.
        AutoPtr<myA> a, b;
        std::vector<double> expected;
    } cases[] = {
        {0, Num({7, 5}), Num({2}), {5, 7, 0, 2}},
        {0, Int32({3, 9}), Empty(), {9, 3, 0, 0.5}},
        {0, Num({4096, 4096}), Empty(), {4096, 4096, 0, 0.5}},  // 2^24 elements: the largest kernel
        {1, Num({1}), Empty(), {1, 0, 0, 0}},
        {3, Num({0}), Empty(), {0, 0, 0, 0}},
        {2, Num({7, 5}), Num({1.5}), {5, 7, 1.5, 0}},
        {4, Num({5}), Empty(), {5, 0, 0, 0}},
        {5, Num({3}), Num({99}), {3, 0, 0, 0}},  // B is not read
        {6, Num({4, 6}), Empty(), {6, 4, 0, 0}},
        {7, Num({5}), Text("xy"), {5, 1, 1, 0}},
        {7, Empty(), Text("xx"), {3, 2, 0, 0}},
        {7, Empty(), Text("y-X"), {3, 0, 1, 0}},  // other characters count nothing
        {8, Text("y"), Empty(), {3, 0, 1, 0}},
        {9, Text("x"), Empty(), {3, 1, 0, 0}},
        {10, Text("down"), Empty(), {3, 0, 1, 0}},
        {10, Text("UP"), Empty(), {3, 1, 0, 0}},
        {11, Num({2.5}), Empty(), {2.5, 0, 0, 0}},  // the disc takes any positive radius
        {11, Num({2047}), Empty(), {2047, 0, 0, 0}},
        {12, Num({5}), Num({-30}), {5, -30, 0, 0}},
        {12, Num({4095}), Empty(), {4095, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(Parse(c.a, c.b, c.type), c.expected) << c.type;
}

TEST(ParseFSpecial, MessagesOfTheChecks) {
    // The list of choices ends in a comma and a space before the line break, and the refused value
    // is quoted as it was given.
    const std::string roberts =
        "Error while evaluating input argument #3 of function (\"Roberts\",...)\n"
        " expected to be one of the following strings:\nUp, Down, \nInstead it have value:'left'.";
    // Some inputs break more than one rule, and the message shows which check runs first. A mask
    // size of 3.5 is reported as not an integer, before the test for 3 or 5. For types 1 and 3 a
    // NaN or an out-of-range value gets the same message about the range 0 to 1.
    struct Case {
        // Both the first code past the valid range and the largest unsigned value are refused, the
        // latter even with a usable size.
        unsigned int type;
        AutoPtr<myA> a, b;
        // The derivative order is the number of x and y letters together. "xxx" makes 3, above the
        // limit of 2 for type 7; "X" makes 0 and is refused too. Types 8 and 9 accept only 1, so
        // "xy" fails there.
        std::string message;
    } cases[] = {
        {13, Empty(), Empty(), Msg("Illegal value.")},
        {0xFFFFFFFFu, Num({3, 3}), Empty(), Msg("Illegal value.")},
        {0, Num({3}), Empty(), Msg("Gaussian Kernel expecting \"size\" to be [w,h]")},
        {0, Empty(), Num({0}), ArgMsg(3, "Std", "Expecting positive values.")},
        {2, Num({3, 3, 3}), Empty(), Msg("LoG Kernel expecting \"size\" to be [w,h]")},
        {6, Num({3}), Empty(), Msg("\"Box\" Kernel expecting \"size\" to be [w,h]")},
        {1, Num({1.0001}), Empty(), Msg("Parameter legal values are between 0 and 1")},
        {3, Num({kNaN}), Empty(), Msg("Parameter legal values are between 0 and 1")},
        {1, Num({0.5, 0.5}), Empty(), ArgMsg(2, "Param1", "Expecting scalar.")},
        {4, Num({4}), Empty(), Msg("LowPass mask size can be 3, 5")},
        {4, Num({3.5}), Empty(), ArgMsg(2, "Mask Size", "Expecting integer values.")},
        {5, Num({7}), Empty(), Msg("HighPass mask size can be 3, 5")},
        {7, Num({4}), Text("x"), Msg("Sobel mask size can be 3, 5")},
        {7, Empty(), Text("xxx"), Msg("The order of the derivative must be 1,2")},
        {7, Empty(), Text("X"), Msg("The order of the derivative must be 1,2")},
        {8, Text("xy"), Empty(), Msg("The order of the derivative must be 1")},
        {9, Text("z"), Empty(), Msg("The order of the derivative must be 1")},
        {8, Num({1}), Empty(),
         ArgMsg(2, "Derivative",
                "Expecting one of the types:\ncharacter (char)\nwhile input is double precision float (double).")},
        {10, Text("left"), Empty(), Msg(roberts)},
        {11, Num({1, 2}), Empty(), Msg("Disc Kernel expecting \"Radius\" to be scalar")},
        {12, Num({0}), Empty(), ArgMsg(1, "Length", "Expecting positive values.")},
        {12, Num({2.5}), Empty(), ArgMsg(1, "Length", "Expecting integer values.")},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseError(c.a, c.b, c.type), c.message) << c.type;
}

// Sizes, radii and lengths reach the kernel builders as array extents: they must be
// whole (radii excepted), positive, finite and small enough for one kernel.
TEST(ParseFSpecial, SizesAndRadiiAreBounded) {
    // 16777216 is 4096 * 4096. A size of 4097 x 4096 has 16781312 elements, just over the limit,
    // and 1e9 x 1e9 has far more than an int can count, yet it must get this same message.
    const std::string tooLarge = Msg("Kernel \"size\" is too large: at most 16777216 elements");
    // NaN and infinity do not always meet the same check: in a size, NaN is reported as not finite
    // but infinity as not an integer, while a radius reports both as not finite.
    struct Case {
        // The value 1e-7 gets past the positive and integer checks, so the separate lower limit of
        // 1 is what stops a size or length that would become zero as an extent.
        unsigned int type;
        // Both entries of a size are checked: {3, -3} and {0, 3} fail alike. The radius limit is
        // exact, since 2047 is accepted and 2047.5 is not rounded down to it.
        AutoPtr<myA> a, b;
        std::string message;
    } cases[] = {
        {0, Num({0, 3}), Empty(), ArgMsg(2, "Size", "Expecting positive values.")},
        {0, Num({3, -3}), Empty(), ArgMsg(2, "Size", "Expecting positive values.")},
        {0, Num({kNaN, 3}), Empty(), ArgMsg(2, "Size", "Expecting finite values.")},
        {0, Num({3, kInf}), Empty(), ArgMsg(2, "Size", "Expecting integer values.")},
        {0, Num({2.5, 3}), Empty(), ArgMsg(2, "Size", "Expecting integer values.")},
        {0, Num({1e-7, 3}), Empty(), Msg("Kernel \"size\" values must be at least 1")},
        {0, Num({5000, 5000}), Empty(), tooLarge},
        {0, Int32({0, 3}), Empty(), ArgMsg(2, "Size", "Expecting positive values.")},
        {2, Num({-5, 5}), Empty(), ArgMsg(2, "Size", "Expecting positive values.")},
        {2, Num({1e9, 1e9}), Empty(), tooLarge},
        {6, Num({0, 0}), Empty(), ArgMsg(2, "size", "Expecting positive values.")},
        {6, Num({4097, 4096}), Empty(), tooLarge},
        {11, Num({0}), Empty(), ArgMsg(1, "Radius", "Expecting positive values.")},
        {11, Num({-1}), Empty(), ArgMsg(1, "Radius", "Expecting positive values.")},
        {11, Num({kNaN}), Empty(), ArgMsg(1, "Radius", "Expecting finite values.")},
        {11, Num({kInf}), Empty(), ArgMsg(1, "Radius", "Expecting finite values.")},
        {11, Num({2047.5}), Empty(), Msg("Disc Kernel expecting \"Radius\" to be at most 2047")},
        {12, Num({kNaN}), Empty(), ArgMsg(1, "Length", "Expecting finite values.")},
        {12, Num({4096}), Empty(), Msg("Motion Kernel expecting \"Length\" to be between 1 and 4095")},
        {12, Num({1e-7}), Empty(), Msg("Motion Kernel expecting \"Length\" to be between 1 and 4095")},
        {12, Num({9}), Num({kNaN}), ArgMsg(1, "Theta", "Expecting finite values.")},
        {12, Num({9}), Num({-kInf}), ArgMsg(1, "Theta", "Expecting finite values.")},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseError(c.a, c.b, c.type), c.message) << c.type;
}
