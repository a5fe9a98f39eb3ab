// Colour names, trimming, splitting and replacing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../CommonTestUtil.h"
#include "Common/String2Color.h"

using common_test::ErrorOf;
using common_test::Msg;

namespace {

// Checks the text helpers: colour names turned into three components, removal of outer spaces,
// splitting at a delimiter and repeated replacement. Each test runs a table of inputs through one
// function. Trimming and replacing change their string in place, splitting appends to a vector,
// and the colour lookup fills a vector that must already have length 3. Refused calls are compared
// by message and must leave their target as it was.
std::vector<double> Colour(const std::string& name) {
    CSafeVector<double> c(3);
    String2Color(name, c);
    return {c[0], c[1], c[2]};
}

}  // namespace

// A name may be shortened to a prefix. "b" and "bl" mean blue although black starts the same way;
// black is reached only by "k" or the full word.
TEST(String2Color, NamesAndPrefixes) {
    struct Case {
        const char* name;
        std::vector<double> rgb;
    } cases[] = {
        {"r", {1, 0, 0}},       {"red", {1, 0, 0}},   {"b", {0, 0, 1}},       {"bl", {0, 0, 1}},
        {"k", {0, 0, 0}},       {"black", {0, 0, 0}}, {"y", {1, 1, 0}},       {"ma", {1, 0, 1}},
        {"cyan", {0, 1, 1}},    {"g", {0, 1, 0}},     {"whit", {1, 1, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(Colour(c.name), c.rgb) << c.name;
}

TEST(String2Color, RefusedNamesLeaveTheColourAlone) {
    const std::string list =
        "Expecting for one of the following strings: yellow, magenta, cyan, red, green, blue, white, k"
        " while input string was ";
    // Matching is case-sensitive, and text longer than a name, such as "reds", does not match.
    // "blac" is no prefix of blue and black takes no shortened form. The empty string is a prefix
    // of every name, hence the message about ambiguity.
    struct Case {
        const char* name;
        std::string message;
    } cases[] = {
        {"blac", Msg(list + "blac")},
        {"Black", Msg(list + "Black")},
        {"Red", Msg(list + "Red")},
        {"reds", Msg(list + "reds")},
        {"", Msg("String value is ambiguous\n." + list)},
    };
    for (const Case& c : cases) {
        CSafeVector<double> colour(3);
        // No colour in the table uses 0.25, so any write would show.
        colour.Fill(0.25);
        EXPECT_EQ(ErrorOf([&] { String2Color(c.name, colour); }), c.message) << c.name;
        EXPECT_EQ(colour[0], 0.25);
        EXPECT_EQ(colour[2], 0.25);
    }
    CSafeVector<double> two(2);
    // The name is valid here, so the refusal comes from the vector's length alone.
    EXPECT_EQ(ErrorOf([&] { String2Color("red", two); }), Msg("Color vector must be of length 3"));
}

TEST(TrimSpaces, OnlySpacesAreTrimmed) {
    // Tabs and line breaks stay. The last case gives explicit lengths because building a string
    // from a plain literal would stop at the zero character, which must be kept as ordinary text.
    struct Case {
        std::string in, out;
    } cases[] = {
        {"  a b  ", "a b"}, {"   ", ""}, {"", ""}, {"\ta ", "\ta"}, {"a\n", "a\n"},
        {std::string(" x\0 ", 4), std::string("x\0", 2)},
    };
    // Taken by value, because TrimSpaces changes the string it is given.
    for (Case c : cases) {
        TrimSpaces(c.in);
        EXPECT_EQ(c.in, c.out);
    }
}

// The result counts delimiters found, not pieces: "a,,b" gives 2 whether three pieces are kept or
// two. When none is found the count is 0 and nothing is stored, not even the whole text, so a
// caller must handle that case itself.
TEST(SplitString, PiecesBetweenOccurrences) {
    struct Case {
        std::string text, delimiter;
        bool keepEmpty;
        int count;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a,,b", ",", true, 2, {"a", "", "b"}},
        {"a,,b", ",", false, 2, {"a", "b"}},
        {"a,", ",", true, 1, {"a", ""}},
        {"a,", ",", false, 1, {"a"}},
        {",a", ",", true, 1, {"", "a"}},
        {",a", ",", false, 1, {"a"}},
        {"abc", ",", true, 0, {}},
        {"", ",", true, 0, {}},
        {"abc", "", true, 0, {}},
        {"xababy", "ab", true, 2, {"x", "", "y"}},
        {"aaa", "aa", true, 1, {"", "a"}},  // occurrences do not overlap
        {"Smith^John^^^", "^", true, 4, {"Smith", "John", "", "", ""}},
    };
    for (const Case& c : cases) {
        // The existing entry shows that pieces are appended and the vector is not cleared first.
        std::vector<std::string> pieces = {"kept"};
        EXPECT_EQ(SplitString(c.text, c.delimiter, pieces, c.keepEmpty), c.count) << c.text;
        std::vector<std::string> expected = {"kept"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(pieces, expected) << c.text;
    }
}

// The search repeats over the changed text: "aaab" becomes "aab", then "ab", then "b". A single
// pass would stop at "aab".
TEST(ReplaceAll, ReplacesUntilNoneIsLeft) {
    struct Case {
        std::string text, from, to, out;
    } cases[] = {
        {"Contrast Energy", " ", ",", "Contrast,Energy"},
        {"a;b;;c", ";", ",", "a,b,,c"},
        {"aab", "ab", "b", "b"},  // the replacement joins a new occurrence
        {"aaab", "ab", "b", "b"},
        {"xyz", "q", "r", "xyz"},
        {"", "a", "b", ""},
        {"abab", "ab", "", ""},
    };
    for (Case c : cases) {
        ReplaceAll(c.text, c.from, c.to);
        EXPECT_EQ(c.text, c.out);
    }
}

TEST(ReplaceAll, RefusesReplacementsThatNeverEnd) {
    const std::string message = Msg("Text to replace must not be empty nor occur in its replacement");
    std::string text = "a b";
    EXPECT_EQ(ErrorOf([&] { ReplaceAll(text, "", "x"); }), message);
    // Each replacement of one space by two would leave more to replace, so the loop could not end;
    // an empty search text would match everywhere.
    EXPECT_EQ(ErrorOf([&] { ReplaceAll(text, " ", "  "); }), message);
    EXPECT_EQ(text, "a b");
}
