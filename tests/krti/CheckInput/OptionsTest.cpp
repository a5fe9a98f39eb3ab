// Flag strings, property/value pairs, string options and string look-ups.
#include "CheckInputSupport.h"

namespace {

using zoraru::Array;

// Checks the helpers that pick optional arguments out of a MEX argument list and those that turn
// strings into integer codes. The list cases build a MexArgs, call a helper, then compare its
// result, the arrays still held, or the error text caught by ErrorOf. A flag or property that is
// found is removed from the list, so later calls in a case see what earlier ones left. Held
// compares array addresses, which shows that the survivors are the same arrays in the same order.
class Options : public HostArrays {};

// The ZORARU arrays held by the slots, in order (null for unsupplied ones).
std::vector<const mxArray*> Held(MexArgs& args) {
    std::vector<const mxArray*> held;
    // An unsupplied slot holds a null pointer, so it is tested before GetArray is called through
    // it.
    for (int i = 0; i < args.GetSize(); ++i) held.push_back(args[i].Get() ? args[i]->GetArray() : nullptr);
    return held;
}

TEST_F(Options, FlagsAreTakenOut) {
    const char* flags[] = {"Indexed", "Scaled"};
    const int values[] = {1, 2};
    Array image = zoraru::MakeScalar(1), indexed = zoraru::MakeChar("indexed"), map = zoraru::MakeScalar(2);
    MexArgs args = Args({&image, &indexed, &map});
    // The match ignores case: index 1 gives values[0] = 1 and its slot is dropped, so three slots
    // become two.
    EXPECT_EQ(FindPropertyStart(flags, values, 0, 2, args), 1);
    EXPECT_EQ(Held(args), (std::vector<const mxArray*>{image.get(), map.get()}));
    // The flag is gone now, so the default 0 passed as the third argument comes back.
    EXPECT_EQ(FindPropertyStart(flags, values, 0, 2, args), 0);
    EXPECT_EQ(args.GetSize(), 2);
    // Only the first occurrence goes; a column names a flag like a row; a char
    // matrix never does.
    Array column = zoraru::MakeChar("SCALED", {6, 1});
    // 2 x 7, rows "Indexed" and "Indexed" in storage order: never a flag.
    Array matrix = zoraru::MakeChar("IInnddeexxeedd", {2, 7});
    // Both column slots hold the same array, so one survivor means that a single match was
    // removed.
    MexArgs twice = Args({&matrix, &column, &column});
    EXPECT_EQ(FindPropertyStart(flags, values, 0, 2, twice), 2);
    EXPECT_EQ(Held(twice), (std::vector<const mxArray*>{matrix.get(), column.get()}));
    // By now args holds just two scalars, so the null table is refused even with no flag to match.
    EXPECT_EQ(ErrorOf([&] { FindPropertyStart(flags, nullptr, 0, 2, args); }), Msg("Null pointer"));
}

TEST_F(Options, PropertyValuePairs) {
    Array image = zoraru::MakeScalar(1), name = zoraru::MakeChar("range"), value = Row<double>({0, 1});
    {
        MexArgs args = Args({&image, &name, &value});
        // Name and value are both taken out, which leaves the image alone.
        AutoPtr<myA> got = ParsePropertyValues("Range", args, AutoPtr<myA>(), csNumericArray, atVector);
        EXPECT_EQ(got->GetArray(), value.get());
        EXPECT_EQ(Held(args), (std::vector<const mxArray*>{image.get()}));
    }
    {
        // Absent: the default, the vector unchanged.
        MexArgs args = Args({&image});
        const AutoPtr<myA> fallback = EmptyArray();
        EXPECT_EQ(ParsePropertyValues("Range", args, fallback, csNumericArray, 0).Get(), fallback.Get());
        EXPECT_EQ(args.GetSize(), 1);
    }
    {
        // The value is checked under the property's name, numbered by the name's slot.
        Array text = zoraru::MakeChar("x");
        MexArgs args = Args({&image, &name, &text});
        // The name sits at zero-based index 1 and the value at 2, yet the message says #1.
        EXPECT_EQ(ErrorOf([&] { ParsePropertyValues("Range", args, AutoPtr<myA>(), csDouble, 0); }),
                  Msg("Error while checking input argument #1, \"Range\"\nExpecting one of the types:\ndouble "
                      "precision float (double)\nwhile input is a characters array"));
    }
    const std::string noValue = Msg("Property \"Range\" must be followed by a value.");
    MexArgs last = Args({&image, &name});
    EXPECT_EQ(ErrorOf([&] { ParsePropertyValues("Range", last, AutoPtr<myA>(), 0, 0); }), noValue);
    // An unsupplied slot after the name does not count as a value, so the error is the same as for
    // a name in the last slot.
    MexArgs gap = Args({&image, &name, nullptr});
    EXPECT_EQ(ErrorOf([&] { ParsePropertyValues("Range", gap, AutoPtr<myA>(), 0, 0); }), noValue);
}

TEST_F(Options, StringValuedProperties) {
    static const char* maps[] = {"jet", "gray"};
    static const int codes[] = {4, 7};
    StrVal list;
    list.strings = maps;
    list.values = codes;
    list.count = 2;
    Array name = zoraru::MakeChar("Map"), gray = zoraru::MakeChar("GRAY"), hot = zoraru::MakeChar("hot");
    Array empty = zoraru::MakeNumeric<double>({}, {0, 0});
    MexArgs args = Args({&name, &gray});
    // "map" finds the slot holding "Map", then "GRAY" matches maps[1] and yields codes[1] = 7.
    EXPECT_EQ(ParseArguments("map", args, -1, "f", &list), 7);
    EXPECT_EQ(args.GetSize(), 0);
    // A listed string without the property name before it is not picked up, so the default -1
    // comes back.
    MexArgs absent = Args({&gray});
    EXPECT_EQ(ParseArguments("map", absent, -1, "f", &list), -1);
    MexArgs unknown = Args({&name, &hot});
    EXPECT_EQ(ErrorOf([&] { ParseArguments("Map", unknown, -1, "f", &list); }),
              Msg("Error while evaluating input argument of function f\n expected to be one of the following "
                  "strings:\njet, gray, \nInstead it have value:'hot'."));
    // An empty numeric value passes the check (no class test) and is no text.
    MexArgs numeric = Args({&name, &empty});
    EXPECT_EQ(ErrorOf([&] { ParseArguments("Map", numeric, -1, "f", &list); }), Msg("Types Mismatch"));
}

TEST_F(Options, LeftoverStrings) {
    const char* allowed[] = {"Same", "Full"};
    Array x = zoraru::MakeScalar(1), foo = zoraru::MakeChar("Foo");
    MexArgs args = Args({&x, &x, nullptr, &foo});
    // Index 2 is unsupplied and skipped, so the leftover string is found at index 3, the number in
    // the message. The limit 5 may lie beyond the four slots.
    EXPECT_EQ(ErrorOf([&] { CheckStringOption(allowed, 2, args, 2, 5); }),
              Msg("Error while checking input argument #3, \nExcpecting one of the following strings:\nSame, "
                  "Full.\nInstead, it's value is:'Foo'"));
    // Index 1 holds a number, so there is no text to quote and the message ends after the allowed
    // strings.
    EXPECT_EQ(ErrorOf([&] { CheckStringOption(allowed, 2, args, 1, 2); }),
              Msg("Error while checking input argument #1, \nExcpecting one of the following strings:\nSame, Full."));
    MexArgs clear = Args({&x, nullptr, nullptr});
    EXPECT_EQ(ErrorOf([&] { CheckStringOption(allowed, 2, clear, 1, 3); }), "<no error>");
}

TEST_F(Options, EnumLookUps) {
    const char* words[] = {"jet", "gray", "bone"};
    // -1 is the answer for no match. The negative code matters only when its entry is hit: "GRAY"
    // still gives 2, while "Bone" reaches -3 and raises an error.
    const int values[] = {1, 2, -3};
    EXPECT_EQ(FindEnumValue("GRAY", words, values, 3), 2);
    EXPECT_EQ(FindEnumValue("", words, values, 3), -1);
    EXPECT_EQ(FindEnumValue(nullptr, words, values, 3), -1);
    EXPECT_EQ(ErrorOf([&] { FindEnumValue("Bone", words, values, 3); }), Msg("Illegal enum value"));
    EXPECT_EQ(GetEnumValue("Jet", words, values, 3), 1);
    EXPECT_EQ(ErrorOf([&] { GetEnumValue("hot", words, values, 3); }),
              Msg("Expecting for one of the following strings: jet, gray, bone while input string was hot"));

    const char* maps[] = {"jet", "gray"};
    const int codes[] = {1, 2};
    // One letter is enough when a single entry starts with it. Unlike the look-ups above, the
    // prefix test respects case, so "G" finds nothing.
    EXPECT_EQ(GetEnumValueByPrefix("g", maps, codes, 2), 2);
    EXPECT_EQ(ErrorOf([&] { GetEnumValueByPrefix("G", maps, codes, 2); }),
              Msg("Expecting for one of the following strings: jet, gray while input string was G"));
    EXPECT_EQ(ErrorOf([&] { GetEnumValueByPrefix("", maps, codes, 2); }),
              Msg("String value is ambiguous\n.Expecting for one of the following strings: jet, gray while input "
                  "string was "));
    // "on" equals the first entry but is also a prefix of "one"; a complete match gets no
    // preference.
    const char* onOff[] = {"on", "one"};
    EXPECT_EQ(ErrorOf([&] { GetEnumValueByPrefix("on", onOff, codes, 2); }),
              Msg("String value is ambiguous\n.Expecting for one of the following strings: on, one while input "
                  "string was on"));
}

}  // namespace
