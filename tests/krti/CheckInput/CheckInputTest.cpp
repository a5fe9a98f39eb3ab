// Argument counts, argument tables and the checks of one argument.
#include <cmath>
#include <limits>

#include <new>
#include <vector>

#include "CheckInput/MexGateway.h"
#include "CheckInputSupport.h"
#include "TypesConversion/GetValue.h"

namespace {

using zoraru::Array;

// Adds nothing to the base, whose constructor records the number of live host arrays and whose
// destructor compares it again. The locals of a test body are gone by then, so arrays and wrappers
// must stay local to the body; one held in a static variable would fail the test that made it.
class CheckInput : public HostArrays {};

// Fits only the calls that pass "Arg" and number 1, which are the defaults of CheckOne. A test
// with another name or number has to spell out its whole message.
const std::string kPrefix = "Error while checking input argument #1, \"Arg\"\n";

// CheckArgument of one host array; "" when it passes.
std::string CheckOne(const Array& a, int classes, int attributes, int number = 1) {
    // The wrapping happens outside ErrorOf, so a failure there ends the test instead of passing
    // for a result of the check. The value CheckArgument returns is dropped; tests that need it
    // call CheckArgument themselves.
    AutoPtr<myA> arg = Wrap(a);
    const StrVal none;
    const std::string e = ErrorOf([&] { CheckArgument(arg, classes, attributes, "Arg", number, &none); });
    return e == "<no error>" ? "" : e;
}

TEST_F(CheckInput, CountsReportTheFirstBrokenBound) {
    // The hidden inputs are included in nrhs and in both input bounds but are taken off in the
    // message. With bounds 2 to 3 and one hidden input, nrhs 1 is reported as below "at least 1"
    // and nrhs 4 as above "at most 2", while nrhs 2 is accepted and the check goes on to the
    // outputs.
    const struct {
        int nlhs, minOut, maxOut, nrhs, minIn, maxIn, hidden;
        const char* error;
    } cases[] = {
        {1, 0, 1, 1, 0, 1, 0, nullptr},
        {0, 0, 1, 2, 0, 1, 0, "F: number of input arguments must be at most 1."},
        {2, 0, 1, 1, 0, 1, 0, "F: number of output arguments must be at most 1."},
        {1, 1, 1, 1, 2, 3, 1, "F: number of input arguments must be at least 1."},
        {1, 1, 1, 4, 2, 3, 1, "F: number of input arguments must be at most 2."},
        {0, 1, 1, 2, 2, 3, 1, "F: number of output arguments must be at least 1."},
        // Inputs and outputs both out of bounds: the inputs are reported.
        {5, 1, 1, 0, 2, 3, 0, "F: number of input arguments must be at least 2."},
    };
    for (const auto& c : cases) {
        const std::string e =
            ErrorOf([&] { CheckArgsCount("F", c.nlhs, c.minOut, c.maxOut, c.nrhs, c.minIn, c.maxIn, c.hidden); });
        EXPECT_EQ(e, c.error ? Msg(c.error) : "<no error>");
    }
}

TEST_F(CheckInput, TableFillsDefaultsAndChecksEverySuppliedSlot) {
    // This array exists but has no elements, which differs from an argument that is not supplied.
    // Slot 0 is also given a default of 9.0, so the zero element count checked below shows that
    // the default did not displace the supplied array.
    Array empty = zoraru::MakeNumeric<double>({}, {0, 0});
    Array two = zoraru::MakeScalar(2);
    MexArgs args = Args({&empty, nullptr, nullptr, &two});
    ArgumentTable table(4);
    for (int i = 0; i < 4; ++i) {
        table.names[i] = "Arg";
        table.classes[i] = csDouble;
    }
    // A second handle to the default stays here so that its address can be compared with what
    // lands in args[1].
    const AutoPtr<myA> fallback = SimpleArray(5.0);
    table.defaults[0] = SimpleArray(9.0);
    table.defaults[1] = fallback;
    // Slot 2 has no default: it stays unsupplied and unchecked despite its flags.
    table.attributes[2] = atNonEmpty | atScalar;
    // Fills and checks in one call, writing the defaults into args itself. Slots 0 and 3 keep
    // their arrays, slot 1 takes the default and slot 2 stays null.
    CheckArguments(args, table, 0);
    EXPECT_EQ(args[0]->GetNumberOfElements(), 0);  // a supplied [] keeps its place
    EXPECT_EQ(args[1].Get(), fallback.Get());      // shared, not copied
    EXPECT_EQ(args[2].Get(), nullptr);
    EXPECT_EQ(args[3]->GetArray(), two.get());
}

// Each block builds its own arguments and table, because CheckArguments writes into the vector it
// is given and the blocks change different table fields.
TEST_F(CheckInput, TableRefusals) {
    Array x = zoraru::MakeScalar(2.5);
    {
        MexArgs args = Args({&x, &x});
        ArgumentTable table(2);
        // One default for two arguments. This is refused with a message of its own, unlike a short
        // classes vector, which fails with the index error in the last block.
        CSafeVector<AutoPtr<myA>> shortDefaults(1);
        EXPECT_EQ(ErrorOf([&] {
                      CheckArguments(args, shortDefaults, table.classes, table.attributes, table.names,
                                     table.strings, 0);
                  }),
                  Msg("Argument number is too small."));
    }
    {
        // No argument may stand where the name is null, even an unchecked one.
        MexArgs args = Args({&x, &x});
        ArgumentTable table(2);
        table.names[1] = nullptr;
        EXPECT_EQ(ErrorOf([&] { CheckArguments(args, table, 0); }), Msg("Too many input arguments"));
    }
    {
        // A default is checked like a supplied argument; the offset numbers the slots.
        MexArgs args = Args({&x, nullptr});
        // Only slot 1 is set up. The 0.5 passes the numeric class test and then fails as a
        // non-integer, and the reported number is the slot index plus the offset plus one: 1 + 3 +
        // 1 = 5.
        ArgumentTable table(2);
        table.names[1] = "Step";
        table.classes[1] = csNumericArray;
        table.attributes[1] = atInteger;
        table.defaults[1] = SimpleArray(0.5);
        EXPECT_EQ(ErrorOf([&] { CheckArguments(args, table, 3); }),
                  Msg("Error while checking input argument #5, \"Step\"\nExpecting integer values."));
    }
    {
        // The empty default passes everything but non-empty.
        MexArgs args = Args({nullptr});
        ArgumentTable table(1);
        table.names[0] = "Arg";
        table.classes[0] = csDouble;
        table.attributes[0] = atScalar | atInteger | atPositive | at2d;
        table.defaults[0] = EmptyArray();
        EXPECT_EQ(ErrorOf([&] { CheckArguments(args, table, 0); }), "<no error>");
        table.attributes[0] = atNonEmpty;
        // A fresh vector is needed because the call before has already put the default into
        // args[0]; reusing args would test a supplied argument instead. With offset -1 the number
        // is 0 - 1 + 1 = 0, which is still printed, whereas a negative number is left out of the
        // text.
        MexArgs again = Args({nullptr});
        EXPECT_EQ(ErrorOf([&] { CheckArguments(again, table, -1); }),
                  Msg("Error while checking input argument #0, \"Arg\"\nExpecting non-empty."));
    }
    {
        // A table vector shorter than the arguments stops at its end.
        MexArgs args = Args({&x, &x});
        ArgumentTable table(2);
        // Slot 0 has class set 0 and so passes unchecked. The failure comes when slot 1 asks for
        // classes[1], which the bounds check of the vector turns into an exception.
        CSafeVector<int> classes(1);
        classes[0] = 0;
        EXPECT_EQ(ErrorOf([&] {
                      CheckArguments(args, table.defaults, classes, table.attributes, table.names, table.strings,
                                     0);
                  }),
                  Msg("index is out of range"));
    }
}

TEST_F(CheckInput, StringOptionsBecomeTheirValues) {
    // The table entries take bare pointers to these two arrays plus a count, so the arrays must
    // live until the check returns, and words[i] belongs to values[i].
    static const char* words[] = {"Low", "High", "Odd"};
    static const int values[] = {0, 2, -4};
    // The letter case differs from the list on purpose, since the lookup ignores case. Both texts
    // have more than one character, so atScalar would refuse them if it were applied.
    Array high = zoraru::MakeChar("high"), odd = zoraru::MakeChar("ODD");
    MexArgs args = Args({&high, &odd});
    ArgumentTable table(2);
    for (int i = 0; i < 2; ++i) {
        table.names[i] = "Mode";
        table.classes[i] = csChar;
        table.attributes[i] = atScalar;  // not applied to a string of the list
        table.strings[i].strings = words;
        table.strings[i].values = values;
        table.strings[i].count = 3;
    }
    // "high" matches the second word, whose value 2 is not negative, so args[0] is replaced by an
    // int32 array holding 2. "ODD" matches the third, whose value -4 leaves args[1] as the host's
    // own char array.
    CheckArguments(args, table, 0);
    AutoPtr<myArray> mode(args[0]);
    EXPECT_EQ(static_cast<int>(mode->GetMyType()), mtInt32);
    int value = -1;
    GetValue(mode, value, 0);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(args[1]->GetArray(), odd.get());  // a negative value leaves the string
}

TEST_F(CheckInput, ClassesAndTheirNames) {
    Array text = zoraru::MakeChar("abc");
    Array u8 = Row<std::uint8_t>({1});
    Array mask = zoraru::MakeLogical({true}, {1, 1});
    Array cell = zoraru::MakeCell({1, 1});
    Array s = zoraru::MakeStruct({1, 1}, {"a"});
    Array sparse = zoraru::MakeSparse(2, 2, {0}, {0, 1, 1}, {3.0});
    Array handle = zoraru::MakeFunctionHandle("f", [](int, mxArray**, int, const mxArray**) {});
    Array matrix = zoraru::MakeNumeric<double>(std::vector<double>(25, 1.0), {5, 5});
    const std::string expecting = kPrefix + "Expecting one of the types:\n";
    // The names stand in the order in which the message lists them, each but the last followed by
    // a comma, a space and a line break. The case below relies on this layout when it cuts one
    // name out.
    const std::string all =
        "logical, \nunsigned 8-bit integer (uint8), \nsigned 8-bit integer (int8), \nunsigned 16-bit integer "
        "(uint16), \nsigned 16-bit integer (int16), \nunsigned 32-bit integer (uint32), \nsigned 32-bit integer "
        "(int32), \nsingle precision float (single), \ndouble precision float (double), \nunsigned 64-bit integer "
        "(uint64), \nsigned 64-bit integer (int64), \ncharacter (char), \ncell array (cell), \nstructured array "
        "(struct), \nsparse matrix (sparse), \nfunction handler";
    // The rows hold pointers, so the arrays above must outlive the table. An empty error means the
    // check passes. The single word "numeric" stands for the numeric classes only when all their
    // bits are set; otherwise each class is named by itself.
    const struct {
        const Array* arg;
        int classes;
        int attributes;
        std::string error;
    } cases[] = {
        {&matrix, 0, atScalar, ""},  // class set 0: nothing is checked
        {&text, csLogical | csUint8 | csNumericArray, 0,
         expecting + "logical, \nnumeric\nwhile input is a characters array"},
        {&u8, csDouble, 0, expecting + "double precision float (double)\nwhile input is unsigned 8-bit integer (uint8)."},
        {&mask, csNumericArray, 0, expecting + "numeric\nwhile input is logical."},
        {&mask, csLogical, 0, ""},
        {&cell, csNumericArray, 0, expecting + "numeric\nwhile input is a cell array."},
        {&s, csChar, 0, expecting + "character (char)\nwhile input is a structured array."},
        {&sparse, csDouble, 0, expecting + "double precision float (double)\nwhile input is a sparse array."},
        {&handle, csCell, 0, expecting + "cell array (cell)\nwhile input is a function handler."},
        {&handle, csFunction, atNonEmpty, ""},
        {&sparse, csSparse, 0, ""},
        // Every name, in order, when all numeric bits are named one by one.
        {&cell, 0x2 | 0xFFC | csChar | csStruct | csSparse | csFunction, 0,
         expecting + "logical, \nnumeric, \ncharacter (char), \nstructured array (struct), \nsparse matrix (sparse), "
                     "\nfunction handler\nwhile input is a cell array."},
        {&cell, 0x2 | 0x3FC | csChar | csCell | csStruct | csSparse | csFunction | 0xC00, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckOne(*c.arg, c.classes, c.attributes), c.error.empty() ? "" : Msg(c.error)) << c.error;
    // The widest list text: every bit but one numeric class, so no "numeric" line.
    Array i64 = Row<std::int64_t>({1});
    // 0x7FC is 0xFFC without the bit 0x800, so the numeric set is incomplete and the message has
    // to name the remaining classes one by one.
    const std::string e = CheckOne(i64, 0x2 | 0x7FC | csChar | csCell | csStruct | csSparse | csFunction, 0);
    const std::string int64Line = "signed 64-bit integer (int64), \n";
    std::string list = all;
    // The erased text includes its own separator, so the neighbours join up as they do in the real
    // message. Without that, the expected list would hold a doubled comma and line break.
    list.erase(list.find(int64Line), int64Line.size());
    EXPECT_EQ(e, Msg(expecting + list + "\nwhile input is signed 64-bit integer (int64)."));
}

TEST_F(CheckInput, ValuesAndShapes) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    Array emptyU8 = zoraru::MakeNumeric<std::uint8_t>({}, {0, 0});
    // Each row owns its array, and all of them are released with the table before the fixture
    // counts again. The rows also pin some edges: atNonEmpty refuses 0 by 0 but accepts 0 by 5, a
    // complex array has its real part tested for sign, and the integer test accepts -2147483648
    // but not 2147483648, which no longer fits an int.
    const struct {
        Array arg;
        int classes;
        int attributes;
        const char* error;  // after the prefix; null: passes
    } cases[] = {
        {emptyU8.Clone(), csDouble, atScalar | atPositive, nullptr},  // empty: no class or value test
        {emptyU8.Clone(), csDouble, atNonEmpty, "Expecting non-empty."},
        {zoraru::MakeNumeric<double>({}, {0, 5}), csDouble, atNonEmpty, nullptr},
        {zoraru::MakeComplex<double>({1}, {2}, {1, 1}), csDouble, atReal | atNonNegative,
         "Expecting a real valued array."},
        {zoraru::MakeComplex<double>({-1}, {2}, {1, 1}), csDouble, atNonNegative, "Expecting non-negative values."},
        {Row<double>({1, 2.5}), csDouble, atInteger, "Expecting integer values."},
        {Row<double>({1e10}), csDouble, atInteger, "Expecting integer values."},
        {Row<double>({-2147483648.0, 3}), csDouble, atInteger, nullptr},
        {Row<double>({2147483648.0}), csDouble, atInteger, "Expecting integer values."},
        {Row<double>({1 + 1e-8}), csDouble, atInteger, nullptr},  // within 2^-23
        {Row<float>({1.5f}), csSingle, atInteger, "Expecting integer values."},
        {Row<double>({nan}), csDouble, atInteger | atFinite, "Expecting finite values."},
        {Row<double>({inf}), csDouble, atFinite, "Expecting finite values."},
        {Row<double>({1, nan}), csDouble, atNonNaN, "Expecting non-NAN."},
        {Row<float>({1, 2}), csSingle, atNonNaN, nullptr},
        {Row<double>({-1, 2}), csDouble, atNonNegative, "Expecting non-negative values."},
        {Row<double>({0, 2}), csDouble, atNonNegative, nullptr},
        {Row<double>({0, 2}), csDouble, atPositive, "Expecting positive values."},
        {Row<std::int8_t>({0, 3}), csInt8, atPositive, "Expecting positive values."},
        {Row<std::int16_t>({-1, 3}), csInt16, atNonNegative, "Expecting non-negative values."},
        {Row<std::int64_t>({1, 3}), csInt64, atPositive | atNonNegative, nullptr},
        {Row<std::uint16_t>({0, 3}), csUint16, atPositive, "Expecting positive values."},
        {Row<std::uint32_t>({1, 3}), csUint32, atPositive, nullptr},
        {zoraru::MakeLogical({true, false}, {1, 2}), csLogical, atPositive, "Expecting positive values."},
        {zoraru::MakeNumeric<double>(std::vector<double>(24, 1.0), {2, 3, 4}), csDouble, at2d,
         "Expecting 2d array."},
        {zoraru::MakeNumeric<double>(std::vector<double>(24, 1.0), {2, 3, 4}), csDouble, at3d, nullptr},
        {zoraru::MakeNumeric<double>(std::vector<double>(120, 1.0), {2, 3, 4, 5}), csDouble, at3d,
         "Expecting 3d array."},
        {Row<double>({1, 2, 3, 4, 5}), csDouble, atVector, nullptr},
        {zoraru::MakeNumeric<double>(std::vector<double>(10, 1.0), {2, 5}), csDouble, atVector, "Expecting vector."},
        {zoraru::MakeScalar(1), csDouble, atScalar, nullptr},
        {Row<double>({1, 2}), csDouble, atScalar, "Expecting scalar."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckOne(c.arg, c.classes, c.attributes), c.error ? Msg(kPrefix + c.error) : "")
            << (c.error ? c.error : "passes");
    // A negative number leaves the number out.
    Array x = Row<double>({1, 2});
    // The array has two elements, so it fails atScalar. With number -1 the text goes straight from
    // "argument" to the quoted name, so kPrefix cannot be used here.
    EXPECT_EQ(CheckOne(x, csDouble, atScalar, -1),
              Msg("Error while checking input argument \"Arg\"\nExpecting scalar."));
}

// NaN fails every value attribute with that attribute's own message: it is not an
// integer, not positive and not non-negative, wherever it stands among other values.
TEST_F(CheckInput, NaNFailsEveryValueAttribute) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const float nanf = std::numeric_limits<float>::quiet_NaN();
    // The rows with two attributes pin which message wins. For {1.5, NaN} with integer and finite
    // the answer is integer, because 1.5 fails the earlier integer test; for NaN alone with
    // integer and non-NaN it is non-NaN.
    const struct {
        Array arg;
        int classes;
        int attributes;
        const char* error;
    } cases[] = {
        {Row<double>({nan}), csDouble, atInteger, "Expecting integer values."},
        {Row<double>({3, nan}), csDouble, atInteger, "Expecting integer values."},
        {Row<float>({nanf, 2}), csSingle, atInteger, "Expecting integer values."},
        {Row<double>({nan}), csDouble, atPositive, "Expecting positive values."},
        {Row<double>({4, nan, 5}), csDouble, atPositive, "Expecting positive values."},
        {Row<float>({1, nanf}), csSingle, atPositive, "Expecting positive values."},
        {Row<double>({nan}), csDouble, atNonNegative, "Expecting non-negative values."},
        {Row<double>({0, nan}), csDouble, atNonNegative, "Expecting non-negative values."},
        {Row<float>({nanf}), csSingle, atNonNegative, "Expecting non-negative values."},
        {Row<double>({nan}), csDouble, atFinite, "Expecting finite values."},
        {Row<double>({nan}), csDouble, atNonNaN, "Expecting non-NAN."},
        // With finite or non-NaN asked for as well, those name NaN; otherwise the
        // first of integer, non-negative, positive does.
        {Row<double>({nan}), csDouble, atInteger | atNonNaN, "Expecting non-NAN."},
        {Row<double>({1.5, nan}), csDouble, atInteger | atFinite, "Expecting integer values."},
        {Row<double>({2, nan}), csDouble, atInteger | atPositive, "Expecting integer values."},
        {Row<double>({2, nan}), csDouble, atNonNegative | atPositive, "Expecting non-negative values."},
        {Row<double>({2, nan}), csDouble, atFinite | atPositive, "Expecting finite values."},
        {Row<double>({2, 3}), csDouble, atInteger | atPositive | atNonNegative | atFinite, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckOne(c.arg, c.classes, c.attributes), c.error ? Msg(kPrefix + c.error) : "")
            << (c.error ? c.error : "passes");
}

// The value tests as five passes in order, each stopping at its first failure: the
// reference the one-pass test is held to.
template <class T>
int ReferenceValueTest(const std::vector<T>& x, int attributes) {
    // Out-of-range values are not cast, since that conversion is undefined in C++; they get the
    // smallest int instead. For 3e9 the difference is then about 5.1e9, far above the tolerance,
    // so it is no integer. NaN also takes that branch, but its difference is NaN and the
    // comparison is false, so this lambda accepts NaN and a later pass must catch it.
    auto integer = [](T v) {
        // 2^31 is exact in both float and double. The upper comparison is strict because
        // 2147483648 itself does not fit an int, while -2147483648 does.
        const T limit = static_cast<T>(2147483648.0);
        const int t = (v >= -limit && v < limit) ? static_cast<int>(v) : -2147483647 - 1;
        return !(std::fabs(v - static_cast<T>(t)) > static_cast<T>(1.1920928955078125e-7));
    };
    // Stops at the first failing element and returns false for an empty vector, so an empty input
    // passes all five tests.
    auto any = [&](auto&& fails) {
        for (T v : x)
            if (fails(v)) return true;
        return false;
    };
    if ((attributes & atInteger) && any([&](T v) { return !integer(v); })) return atInteger;
    // With atFinite set, NaN is reported as not finite and atNonNaN is not looked at, even when
    // both are set.
    if (attributes & atFinite) {
        if (any([](T v) { return !std::isfinite(v); })) return atFinite;
    } else if ((attributes & atNonNaN) && any([](T v) { return std::isnan(v); })) {
        return atNonNaN;
    }
    // Catches the NaN that the integer lambda let through. It finds something only when neither
    // atFinite nor atNonNaN was asked for, as either one has already returned for a NaN. It must
    // come before the sign tests, so that {2, NaN} with integer and positive answers integer.
    if ((attributes & atInteger) && any([](T v) { return std::isnan(v); })) return atInteger;
    // Written as a negated comparison because any ordered comparison with NaN is false: v < 0
    // would let NaN pass, while !(v >= 0) refuses it. Negative zero passes here and fails the
    // positive test that follows.
    if ((attributes & atNonNegative) && any([](T v) { return !(v >= 0); })) return atNonNegative;
    if ((attributes & atPositive) && any([](T v) { return !(v > 0); })) return atPositive;
    return 0;
}

// Turns a result of ReferenceValueTest into the text CheckOne returns, with 0 giving the empty
// string of a pass. Any value not listed gets the message for positive, so only the five value
// attributes and 0 may be passed.
std::string ValueMessage(int attribute) {
    switch (attribute) {
        case 0: return "";
        case atInteger: return Msg(kPrefix + "Expecting integer values.");
        case atFinite: return Msg(kPrefix + "Expecting finite values.");
        case atNonNaN: return Msg(kPrefix + "Expecting non-NAN.");
        case atNonNegative: return Msg(kPrefix + "Expecting non-negative values.");
        default: return Msg(kPrefix + "Expecting positive values.");
    }
}

// Arrays long enough for the pool to split into many blocks, with mixtures of bad
// values placed together at the start, apart in distant blocks, or in the elements
// past the last whole vector: the message is that of the five ordered passes, on one
// thread and on four.
template <class T>
void CheckMixtures(int classes) {
    // The class set must be the one of T, or each check would end in a class error before any
    // value is tested.
    const T nan = std::numeric_limits<T>::quiet_NaN();
    const T inf = std::numeric_limits<T>::infinity();
    const int label2rgb = atInteger | atFinite | atNonNegative;
    const int integerNaN = atInteger | atNonNaN | atPositive;
    // Expected is the first attribute to fail in the order of the tests, not the first bad element
    // in the array. In {NaN, 2.5} the NaN stands first, but 2.5 fails the integer test before
    // finiteness is tested; in {-1, NaN} the finite test fails before the sign test. The row
    // without bad values covers a long array that passes.
    const struct {
        std::vector<T> bad;
        int attributes;
        int expected;
    } cases[] = {
        {{nan, static_cast<T>(2.5)}, label2rgb, atInteger},
        {{nan, inf}, label2rgb, atInteger},  // inf is no integer
        {{nan, inf}, atFinite | atNonNegative, atFinite},
        {{static_cast<T>(-1), nan}, label2rgb, atFinite},
        {{static_cast<T>(-1), static_cast<T>(-0.5)}, label2rgb, atInteger},
        {{static_cast<T>(-1), 0}, label2rgb, atNonNegative},
        {{static_cast<T>(3e9), static_cast<T>(-1)}, label2rgb, atInteger},
        {{static_cast<T>(-3e9)}, label2rgb, atInteger},
        {{-inf}, atNonNegative | atPositive, atNonNegative},
        {{nan, 0}, integerNaN, atNonNaN},
        {{nan, static_cast<T>(-0.5)}, integerNaN, atInteger},
        {{0, static_cast<T>(-1)}, integerNaN, atPositive},
        {{nan}, atInteger | atPositive, atInteger},
        {{0, nan}, atNonNegative | atPositive, atNonNegative},
        {{0}, atNonNegative | atPositive, atPositive},
        {{inf, nan, static_cast<T>(-1), 0}, atNonNegative, atNonNegative},
        {{static_cast<T>(-2147483648.0), static_cast<T>(1e6)}, label2rgb | atNonNaN, atNonNegative},
        {{}, label2rgb | atPositive | atNonNaN, 0},
    };
    const int n = 2000003;  // an odd length: the last element lies past the whole vectors
    // The pool size outlives this function, so it is kept here and put back at the end for the
    // tests that follow.
    const int saved = GetThreadPoolSize();
    for (const auto& c : cases) {
        const int m = static_cast<int>(c.bad.size());
        // The three layouts are the first elements, steps of 611111 back from the end, and the
        // last elements. Four bad values land at 2000002, 1388891, 777780 and 166669 in the second
        // layout. A fifth would give -444442, so a row may hold at most four unless the step is
        // made smaller.
        const std::vector<std::vector<int>> placements = {
            [&] { std::vector<int> p(m); for (int j = 0; j < m; ++j) p[j] = j; return p; }(),
            [&] { std::vector<int> p(m); for (int j = 0; j < m; ++j) p[j] = n - 1 - j * 611111; return p; }(),
            [&] { std::vector<int> p(m); for (int j = 0; j < m; ++j) p[j] = n - 1 - j; return p; }(),
        };
        for (const auto& place : placements) {
            // The filler 7 meets all five value attributes, so only the bad values can cause a
            // failure.
            std::vector<T> x(n, static_cast<T>(7));
            for (int j = 0; j < m; ++j) x[place[j]] = c.bad[j];
            const Array a = Row<T>(x);
            // The failures depend on the values present alone: the reference takes those.
            std::vector<T> present = c.bad;
            present.push_back(static_cast<T>(7));
            // Checks the row itself before the library is measured against it. ASSERT_EQ returns
            // from the enclosing function on failure, which is why this function has to return
            // void.
            ASSERT_EQ(ReferenceValueTest(present, c.attributes), c.expected);
            // The same array is checked with both pool sizes, so a message that depended on which
            // block finished first could show up as a difference.
            for (int threads : {1, 4}) {
                SetThreadPoolSize(threads);
                EXPECT_EQ(CheckOne(a, classes, c.attributes), ValueMessage(c.expected))
                    << m << " bad values from " << (m > 0 ? place[0] : -1) << ", " << threads << " threads";
            }
        }
    }
    // Every combination of the value attributes on one mixture spread over the blocks.
    std::vector<T> x(n, static_cast<T>(1));
    // x only stores the bad values at their positions. Each entry of fills names the positions to
    // copy into y, which is otherwise all ones, so {5, 700001} gives an array with one 2.5 and one
    // NaN far apart.
    x[5] = static_cast<T>(2.5);
    x[700001] = nan;
    x[1400001] = static_cast<T>(-1);
    x[n - 1] = 0;
    const std::vector<std::vector<int>> fills = {{5}, {5, 700001}, {700001, 1400001}, {1400001, n - 1}, {n - 1}};
    for (const auto& kept : fills) {
        // The reference runs on the handful of values in present instead of the two million in y.
        // The leading 1 stands for the filler.
        std::vector<T> y(n, static_cast<T>(1)), present = {static_cast<T>(1)};
        for (int i : kept) {
            y[i] = x[i];
            present.push_back(x[i]);
        }
        const Array a = Row<T>(y);
        for (int bits = 0; bits < 32; ++bits) {
            // Each of the five bits switches one attribute. For example, 5 is integer with
            // non-NaN: for NaN and -1 the expected message is non-NaN, since the integer test
            // alone lets NaN through at first. With no bit set nothing is tested and the expected
            // text is empty.
            const int attributes = ((bits & 1) ? atInteger : 0) | ((bits & 2) ? atFinite : 0) |
                                   ((bits & 4) ? atNonNaN : 0) | ((bits & 8) ? atNonNegative : 0) |
                                   ((bits & 16) ? atPositive : 0);
            const std::string expected = ValueMessage(ReferenceValueTest(present, attributes));
            for (int threads : {1, 4}) {
                SetThreadPoolSize(threads);
                EXPECT_EQ(CheckOne(a, classes, attributes), expected) << bits << ", " << threads << " threads";
            }
        }
    }
    SetThreadPoolSize(saved);
}

TEST_F(CheckInput, MixedValueFailuresInLongArrays) {
    CheckMixtures<double>(csDouble);
    CheckMixtures<float>(csSingle);
}

// Short arrays of every length up to a few vectors: the vector lanes and the elements
// past them alike, each bad value at every position.
TEST_F(CheckInput, ValueFailuresAtEveryPosition) {
    // Some values sit on an edge. 1 + 1e-8 is an integer within the tolerance, -0.0 is
    // non-negative but not positive, and 2147483647 is the largest int.
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(), -0.5, 2.5, -1, 0, 3e9, -3e9, 2147483647.0,
                          1 + 1e-8, -0.0};
    for (int n = 1; n <= 19; ++n)
        for (double v : bad)
            for (int at = 0; at < n; ++at) {
                std::vector<double> x(n, 4.0);
                x[at] = v;
                // Narrowing can change the answer: 2147483647 becomes 2147483648 as a float and is
                // no longer in int range. The expected message for the single array is therefore
                // worked out from xf and not taken over from the double one.
                std::vector<float> xf(x.begin(), x.end());
                const Array a = Row<double>(x), af = Row<float>(xf);
                // The casts give all elements the type int, because a braced list in a range-for
                // needs one common type.
                for (int attributes : {int(atInteger), int(atFinite), int(atNonNaN), int(atNonNegative), int(atPositive),
                                       atInteger | atFinite | atNonNegative, atInteger | atPositive}) {
                    EXPECT_EQ(CheckOne(a, csDouble, attributes), ValueMessage(ReferenceValueTest(x, attributes)))
                        << v << " at " << at << " of " << n << ", " << attributes;
                    EXPECT_EQ(CheckOne(af, csSingle, attributes), ValueMessage(ReferenceValueTest(xf, attributes)))
                        << v << " at " << at << " of " << n << ", " << attributes << " (single)";
                }
            }
}

TEST_F(CheckInput, StringArguments) {
    static const char* words[] = {"LOGICAL", "UINT8"};
    static const int values[] = {0, 1};
    StrVal list;
    list.strings = words;
    list.values = values;
    list.count = 2;
    // Here each value equals its index, so this line cannot tell one from the other; the option
    // test above, with 0, 2 and -4, does.
    EXPECT_EQ(CheckStringArgument("uint8", words, values, 2, "f", "Type", 1), 1);
    // "uint" is only the start of "UINT8", so the whole word has to match. In the message each
    // word is followed by a comma and a space, the last one too.
    EXPECT_EQ(ErrorOf([&] { CheckStringArgument("uint", words, values, 2, "f", "Type", 3); }),
              Msg("Error while evaluating input argument #3 of function f\n expected to be one of the following "
                  "strings:\nLOGICAL, UINT8, \nInstead it have value:'uint'."));
    EXPECT_EQ(ErrorOf([&] { CheckStringArgument("x", words, values, 2, "f", "Type", -1); }),
              Msg("Error while evaluating input argument of function f\n expected to be one of the following "
                  "strings:\nLOGICAL, UINT8, \nInstead it have value:'x'."));
    EXPECT_EQ(ErrorOf([&] { CheckStringArgument(nullptr, words, values, 2, "f", "Type", 1); }), Msg("Null pointer"));
    // Through CheckArgument: the value of the string, whatever the shape flags say; an
    // empty char array is not looked up.
    Array logical = zoraru::MakeChar("Logical"), none = zoraru::MakeChar("", {0, 0});
    AutoPtr<myA> a = Wrap(logical), b = Wrap(none);
    // The text has seven characters, yet atScalar does not refuse it. The result 0 is the list
    // value of LOGICAL, not a sign of failure; -1 is what comes back when nothing was looked up.
    EXPECT_EQ(CheckArgument(a, csChar, atScalar, "Type", 1, &list), 0);
    EXPECT_EQ(CheckArgument(b, csChar, 0, "Type", 1, &list), -1);
    EXPECT_EQ(ErrorOf([&] { CheckArgument(a, csChar, 0, nullptr, 1, &list); }), Msg("Null pointer"));
}

TEST_F(CheckInput, Colormaps) {
    // Holds both 0 and 1, so the limits themselves are allowed. The bright map below differs only
    // in one value, 1.5 in place of 0.3, which ties its failure to the range alone.
    Array good = zoraru::MakeNumeric<double>({0, 0.5, 1, 0.2, 0, 1, 0, 0.3, 1, 1, 0, 0.1}, {4, 3});
    // Right size and values in range, but the wrong class. It gets the same message as a wrong
    // number of columns or a cell array; only the range has a text of its own.
    Array single = zoraru::MakeNumeric<float>(std::vector<float>(12, 0.5f), {4, 3});
    Array bright = zoraru::MakeNumeric<double>({0, 0.5, 1, 0.2, 0, 1, 0, 1.5, 1, 1, 0, 0.1}, {4, 3});
    Array wide = zoraru::MakeNumeric<double>(std::vector<double>(8, 0.5), {2, 4});
    Array cell = zoraru::MakeCell({4, 3});
    const std::string shape =
        Msg("Input argument #2 is expected to be a colormap: a 2-dimensional 'double' matrix of size [N x 3].");
    auto check = [](const Array& a) {
        AutoPtr<myA> arg = Wrap(a);
        return ErrorOf([&] { CheckColormap(arg, "Map", 2); });
    };
    EXPECT_EQ(check(good), "<no error>");
    EXPECT_EQ(check(single), shape);
    EXPECT_EQ(check(wide), shape);
    EXPECT_EQ(check(cell), shape);
    EXPECT_EQ(check(bright), Msg("Input argument #2 is expected to be a colormap, with values between 0 to 1."));
}

TEST_F(CheckInput, FieldNames) {
    // Unlike the string options, field names are compared with their case. The count must also
    // match: with one name given, the answer is false even though "Width" is present. A null
    // handle throws instead of answering false.
    Array s = zoraru::MakeStruct({1, 1}, {"Width", "height"});
    AutoPtr<myStructArray> st = GetMyStructArray(s.get());
    const char* exact[] = {"Width", "height"};
    const char* otherCase[] = {"width", "height"};
    EXPECT_TRUE(HasFieldNames(st, exact, 2));
    EXPECT_FALSE(HasFieldNames(st, otherCase, 2));
    EXPECT_FALSE(HasFieldNames(st, exact, 1));
    AutoPtr<myStructArray> none;
    EXPECT_EQ(ErrorOf([&] { HasFieldNames(none, exact, 2); }), Msg("pointer was not initialized."));
}

TEST_F(CheckInput, ClassSetBits) {
    EXPECT_EQ(ClassSetOfMyType(mtLogical), csLogical);
    EXPECT_EQ(ClassSetOfMyType(mtChar), csChar);
    EXPECT_EQ(ClassSetOfMyType(mtInt64), csInt64);
    EXPECT_EQ(ClassSetOfMyType(mtFunction), csFunction);
    // A code without a class bit must throw. Returning 0 would be misleading, because a class set
    // of 0 means that nothing is checked.
    EXPECT_EQ(ErrorOf([] { ClassSetOfMyType(11); }), Msg("Unsupported type"));
}

// The catch blocks of every entry point: what each kind of failure reaches the host as.
// Memory that could not be had, in a container or a plain allocation, is the system's
// own "Memory allocation failed", never an unknown exception.
TEST_F(CheckInput, EntryPointCatchBlocks) {
    // Only an Exception and the memory failures arrive with the "Error Message: " prefix; a thrown
    // C string and the unknown case reach the host as bare text.
    const struct {
        const char* what;
        std::function<void()> body;
        std::string error;
    } cases[] = {
        {"Exception", [] { Exception::Verify(false, "Sizes mismatch", __FILE__, __LINE__, 0); }, Msg("Sizes mismatch")},
        {"C string", [] { throw "plain text"; }, "plain text"},
        {"bad_alloc", [] { throw std::bad_alloc(); }, Msg("Memory allocation failed")},
        {"array new", [] { throw std::bad_array_new_length(); }, Msg("Memory allocation failed")},
        {"vector length",
         [] {
             // Asking for more than max_size makes reserve throw std::length_error. That type is
             // not derived from std::bad_alloc, as std::bad_array_new_length is, so a handler for
             // bad_alloc alone would not catch it.
             std::vector<double> v;
             v.reserve(v.max_size() + 1);
         },
         Msg("Memory allocation failed")},
        {"anything else", [] { throw 7; }, "Unknown Exception"},
    };
    for (const auto& c : cases) {
        // The body runs inside a host call with no outputs and no inputs, so what is compared is
        // the error text as the host receives it, after RunMexBody has caught the exception.
        const zoraru::Result r = zoraru::Invoke([&](int, mxArray**, int, const mxArray**) { RunMexBody(c.body); }, 0);
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_EQ(r.error, c.error) << c.what;
    }
}

}  // namespace
