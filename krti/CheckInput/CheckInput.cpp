// Argument counts, argument tables and the checks of one argument; flag strings,
// property/value pairs and string look-ups.
#include "CheckInput/CheckInput.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <strings.h>

#include "CheckInput/ValueFailures.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "NIPPI/NIppiExtrema.h"
#include "PayingGrain.h"
#include "TOperation.h"
#include "TypesConversion/GetValue.h"

namespace {

// The numeric classes that bit csNumericArray of a class set stands for; fetched
// once when the library is loaded.
const int g_numericClass = NumericClass();

void CheckNotNull(const void* p) { Require(p != nullptr, "Null pointer"); }

bool EqualNoCase(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

// The characters of a char array, read from its storage in element order; rows and
// columns alike, so a char column names its option as a row does.
std::string CharText(const myA& arg) {
    // An argument that is not a plain array, or holds no data, gives an empty text instead of a
    // failure.
    const myArray* array = dynamic_cast<const myArray*>(&arg);
    if (array == nullptr) return std::string();
    const int n = array->GetNumberOfElements();
    const char* data = static_cast<const char*>(array->GetPr());
    if (n <= 0 || data == nullptr) return std::string();
    // The length is given explicitly, so the storage needs no terminating zero.
    return std::string(data, data + n);
}

// Includes the null test, so the loops over the slots may dereference an argument as soon as this
// returns true.
bool IsCharArray(const AutoPtr<myA>& arg) { return arg.Get() != nullptr && arg->GetClassSet() == csChar; }

// Removes count slots from position `at` on: the slots behind move down, the freed
// slots at the end are released and the vector shrinks.
void RemoveSlots(MexArgs& args, int at, int count) {
    const int n = args.GetSize();
    // Slots are copied in ascending order, so each source is read before it is overwritten. With
    // five slots a b c d e, at 1 and count 2, d and e land in slots 1 and 2, slots 3 and 4 are
    // reset and the size becomes 3.
    for (int i = at; i + count < n; ++i) args[i] = args[i + count];
    for (int i = n - count; i < n; ++i) args[i].Reset();
    args.SetSize(n - count);
}

// With "a", "b" and the separator ", " the result is "a, b", or "a, b, " when trailing is set. A
// null entry fails instead of being skipped.
std::string JoinStrings(const char** strings, int count, const char* separator, bool trailing) {
    std::string text;
    for (int j = 0; j < count; ++j) {
        CheckNotNull(strings[j]);
        text += strings[j];
        if (trailing || j + 1 < count) text += separator;
    }
    return text;
}

// Names of the classes of a class set, one per line.
std::string TypeListText(int set) {
    static const struct {
        int bit;
        const char* text;
    } numeric[] = {
        {csUint8, "unsigned 8-bit integer (uint8), \n"},   {csInt8, "signed 8-bit integer (int8), \n"},
        {csUint16, "unsigned 16-bit integer (uint16), \n"}, {csInt16, "signed 16-bit integer (int16), \n"},
        {csUint32, "unsigned 32-bit integer (uint32), \n"}, {csInt32, "signed 32-bit integer (int32), \n"},
        {csSingle, "single precision float (single), \n"},  {csDouble, "double precision float (double), \n"},
        {csUint64, "unsigned 64-bit integer (uint64), \n"}, {csInt64, "signed 64-bit integer (int64), \n"},
    };
    static const struct {
        int bit;
        const char* text;
    } others[] = {
        {csChar, "character (char), \n"},         {csCell, "cell array (cell), \n"},
        {csStruct, "structured array (struct), \n"}, {csSparse, "sparse matrix (sparse), \n"},
        {csFunction, "function handler, \n"},
    };
    const int allNumeric = 0xFFC;
    std::string text;
    if (set & csLogical) text += "logical, \n";
    // A set holding the whole numeric mask is named by the single word "numeric"; otherwise its
    // classes are listed one by one.
    const bool all = (set & allNumeric) == allNumeric;
    if (all || (set & csNumericArray)) text += "numeric, \n";
    if (!all)
        for (const auto& e : numeric)
            if (set & e.bit) text += e.text;
    for (const auto& e : others)
        if (set & e.bit) text += e.text;
    // Every entry ends in a comma, a space and a newline, so cutting three characters removes the
    // last separator. The size test keeps the subtraction from wrapping when no bit gave a text.
    if (text.size() > 2) text.erase(text.size() - 3);
    return text;
}

// Turns the bit returned by ValueTest into the words of the message. A value attribute added there
// needs a case here, or it is reported as "non-NAN".
const char* AttributeWord(int bit) {
    switch (bit) {
        case atNonEmpty: return "non-empty";
        case atScalar: return "scalar";
        case atVector: return "vector";
        case at2d: return "2d array";
        case at3d: return "3d array";
        case atReal: return "real values";
        case atNonNegative: return "non-negative values";
        case atPositive: return "positive values";
        case atInteger: return "integer values";
        case atFinite: return "finite values";
        default: return "non-NAN";
    }
}

// The smallest element of a flat view, through the image minimum of the type.
template <class T>
T Minimum(const AutoPtr<myArray>& array) {
    // CheckArgument runs the value tests on non-empty arrays only, so there is at least one
    // element to take the minimum of.
    VectorNT<T> view;
    GetVectorNT(array, view);
    T minimum = T();
    Exception::VerifyIPP(ippiMin(view, &minimum), __FILE__, __LINE__);
    return minimum;
}

// The failures of a float array's elements (ValueFailures.h), in blocks over the
// pool; the bits are ORed, so the result does not depend on the blocks.
template <class T>
class CFloatFailures : public CTOperation1d {
public:
    CFloatFailures(const T* x, int n) : x(x), n(n) {}
    void InitRegion() override { range = Range1d(0, n); }
    // One vector pass over the elements; a small array stays one block.
    bool SetGrainSize() override {
        grain = PayingGrain(n, ElementWork{static_cast<double>(sizeof(T)), 1.0}, GetThreadPoolSize());
        return true;
    }
    void ProcessBlock(Range1d& block) override {
        const int bits = FloatValueFailures(x + block.begin, static_cast<std::size_t>(block.count));
        // Relaxed order is enough: blocks only add bits to this one word and pass no other data to
        // each other through it.
        found.fetch_or(bits, std::memory_order_relaxed);
    }
    int Found() const { return found.load(std::memory_order_relaxed); }

private:
    // Not owned; the array behind it must outlive the run.
    const T* x;
    int n;
    std::atomic<int> found{0};
};

// The first value attribute that the elements fail, 0 when none, in this order: a
// value that is not an integer (NaN aside), then a non-finite value (or, without
// atFinite, NaN for atNonNaN), then NaN for atInteger, then a value not >= 0, then a
// value not > 0. NaN is neither an integer, nor positive, nor non-negative: every
// comparison with it is false, so each test asks for the property rather than for its
// opposite. One pass finds every failure; the order picks the one reported.
template <class T>
int FloatValueTest(const AutoPtr<myArray>& array, int attributes) {
    VectorNT<T> view;
    GetVectorNT(array, view);
    CFloatFailures<T> failures(view.GetData(), view.GetLength());
    failures.Run();
    const int found = failures.Found();
    // An infinity sets both vfNonInteger and vfNonFinite, so with atInteger and atFinite together
    // it is reported as "integer values". A NaN leaves vfNonInteger clear and is reported as
    // "finite values".
    if ((attributes & atInteger) && (found & vfNonInteger)) return atInteger;
    // vfNonFinite covers NaN, so atNonNaN needs its own test only when atFinite is not asked for.
    if (attributes & atFinite) {
        if (found & vfNonFinite) return atFinite;
    } else if ((attributes & atNonNaN) && (found & vfNaN)) {
        return atNonNaN;
    }
    // Reached with a NaN only when neither atFinite nor atNonNaN was asked for; without this test
    // NaN would pass as an integer, because vfNonInteger leaves it out.
    if ((attributes & atInteger) && (found & vfNaN)) return atInteger;
    if ((attributes & atNonNegative) && (found & vfNegative)) return atNonNegative;
    if ((attributes & atPositive) && (found & vfNonPositive)) return atPositive;
    return 0;
}

// The type itself guarantees integer, finite and non-negative values, so only atPositive can fail,
// and it does exactly when the minimum is 0: {3, 0, 7} fails, {3, 1, 7} passes.
template <class T>
int UnsignedValueTest(const AutoPtr<myArray>& array, int attributes) {
    if ((attributes & atPositive) && Minimum<T>(array) == 0) return atPositive;
    return 0;
}

template <class T>
int SignedValueTest(const AutoPtr<myArray>& array, int attributes) {
    // The remaining value attributes hold for every integer type, so the pass over the data is
    // skipped when neither sign test is wanted.
    if (!(attributes & (atPositive | atNonNegative))) return 0;
    const T minimum = Minimum<T>(array);
    // For integers, below 1 means not positive. With both flags and a minimum of -2 this reports
    // atPositive, whereas FloatValueTest tests atNonNegative first and reports that.
    if ((attributes & atPositive) && minimum < 1) return atPositive;
    if ((attributes & atNonNegative) && minimum < 0) return atNonNegative;
    return 0;
}

// The value attributes of a numeric or logical array, on its real data.
int ValueTest(const AutoPtr<myArray>& array, int attributes) {
    switch (array->GetIppDataType()) {
        case ipp1u:
        case ipp8u: return UnsignedValueTest<unsigned char>(array, attributes);
        case ipp16u: return UnsignedValueTest<unsigned short>(array, attributes);
        case ipp32u: return UnsignedValueTest<unsigned int>(array, attributes);
        case ipp64u: return UnsignedValueTest<std::uint64_t>(array, attributes);
        case ipp8s: return SignedValueTest<signed char>(array, attributes);
        case ipp16s: return SignedValueTest<short>(array, attributes);
        case ipp32s: return SignedValueTest<int>(array, attributes);
        case ipp64s: return SignedValueTest<std::int64_t>(array, attributes);
        case ipp32f: return FloatValueTest<float>(array, attributes);
        case ipp64f: return FloatValueTest<double>(array, attributes);
        // ErrMsgTxt does not return, so this branch needs no value.
        default: ErrMsgTxt("Unsupported type");
    }
}

}  // namespace

// ---- Counts and tables ------------------------------------------------------------------

ArgumentTable::ArgumentTable(int n) : names(n), classes(n), attributes(n), defaults(n), strings(n) {
    // The names start as "" and not as null, because CheckArguments refuses a supplied argument
    // whose name is null.
    names.Fill("");
    classes.Fill(0);
    attributes.Fill(0);
}

void CheckArgsCount(const char* name, int nlhs, int minOut, int maxOut, int nrhs, int minIn, int maxIn,
                    int hidden) {
    // The texts are made only for a count that fails: every call passes here.
    auto fail = [&](const char* what, int count) {
        const std::string who = std::string(name != nullptr ? name : "") + ": number of ";
        Fail((who + what + std::to_string(count) + ".").c_str());
    };
    // The bounds are tested against the full count, but the message shows what the user can
    // supply: with minIn 3 and hidden 1, a call with nrhs 2 is told "at least 2". Output bounds
    // are shown unchanged.
    if (!(nrhs >= minIn)) fail("input arguments must be at least ", minIn - hidden);
    if (!(nrhs <= maxIn)) fail("input arguments must be at most ", maxIn - hidden);
    if (!(nlhs >= minOut)) fail("output arguments must be at least ", minOut);
    if (!(nlhs <= maxOut)) fail("output arguments must be at most ", maxOut);
}

void CheckArguments(MexArgs& args, CSafeVector<AutoPtr<myA>>& defaults, CSafeVector<int>& classes,
                    CSafeVector<int>& attributes, CSafeVector<const char*>& names,
                    CSafeVector<StrVal>& strings, int offset) {
    const int n = args.GetSize();
    // The argument vector must already have one slot per table position, with null in the slots
    // not supplied. The other table vectors are indexed by the same i and must be as long.
    Require(defaults.GetSize() == n, "Argument number is too small.");
    for (int i = 0; i < n; ++i) {
        // The default is put in before the check, so it has to meet the same classes and
        // attributes as a user's argument, and a default string is replaced by its value too.
        if (args[i].Get() == nullptr) args[i] = defaults[i];
        if (args[i].Get() == nullptr) continue;
        // A null name closes a position: leaving it unsupplied and without a default is fine,
        // while an argument there is one too many.
        Require(names[i] != nullptr, "Too many input arguments");
        const StrVal list = strings[i];
        const int value = CheckArgument(args[i], classes[i], attributes[i], names[i], offset + i + 1, &list);
        // A value of -1 means there was no string to replace, so the argument stays as it is. A
        // list that maps a string to a negative number would leave the text in the slot.
        if (value >= 0) args[i] = SimpleArray(value);
    }
}

void CheckArguments(MexArgs& args, ArgumentTable& table, int offset) {
    CheckArguments(args, table.defaults, table.classes, table.attributes, table.names, table.strings, offset);
}

// ---- One argument -------------------------------------------------------------------------

int CheckArgument(AutoPtr<myA>& arg, int classes, int attributes, const char* name, int number,
                  const StrVal* strings) {
    // Class set 0 switches off the whole check, attributes and string list included, and comes
    // before the name test, so such a position may have a null name.
    if (classes == 0) return -1;
    // The general numeric bit is widened to the bits of single classes, because the numeric case
    // below compares against the one bit of the array's own class. The "Expecting one of" text
    // then lists the widened set.
    if (classes & csNumericArray) classes |= g_numericClass;
    CheckNotNull(name);
    // The texts are made only for an argument that fails: every argument passes here.
    auto prefix = [&] {
        return number >= 0 ? "Error while checking input argument #" + std::to_string(number) + ", \"" + name + "\"\n"
                           : std::string("Error while checking input argument \"") + name + "\"\n";
    };
    auto expecting = [&] { return prefix() + "Expecting one of the types:\n" + TypeListText(classes); };
    auto check = [](bool condition, auto&& text) {
        if (!condition) Fail(text().c_str());
    };
    // Class, realness and value tests are for non-empty arguments. An empty one, such as [],
    // passes in a position of any class and meets only the shape tests further down.
    if (!arg->IsEmpty()) {
        const int kind = arg->GetClassSet();
        switch (kind) {
            case csChar:
                check((classes & csChar) != 0, [&] { return expecting() + "\nwhile input is a characters array"; });
                // With a string list the look-up decides alone: it returns the value or throws, so
                // the shape tests below are not reached. Without a list the text goes on to them
                // like any other array.
                if (strings != nullptr && strings->count > 0) {
                    const std::string text = CharText(*arg);
                    return CheckStringArgument(text.c_str(), strings->strings, strings->values, strings->count, "",
                                               name, number);
                }
                break;
            case csCell:
                check((classes & csCell) != 0, [&] { return expecting() + "\nwhile input is a cell array."; });
                break;
            case csStruct:
                check((classes & csStruct) != 0, [&] { return expecting() + "\nwhile input is a structured array."; });
                break;
            case csSparse:
                check((classes & csSparse) != 0, [&] { return expecting() + "\nwhile input is a sparse array."; });
                break;
            case csFunction:
                check((classes & csFunction) != 0, [&] { return expecting() + "\nwhile input is a function handler."; });
                break;
            case csNumericArray: {
                AutoPtr<myArray> array(arg);
                // For an array of type mtUint8 the bit is csUint8. If the position takes only
                // csSingle and csDouble, the message lists those two and ends with "while input is
                // unsigned 8-bit integer (uint8)."
                const int bit = ClassSetOfMyType(array->GetMyType());
                check((classes & bit) != 0, [&] { return expecting() + "\nwhile input is " + TypeListText(bit) + "."; });
                // Tested ahead of the values, because ValueTest reads the real part only and would
                // pass over an imaginary one.
                check(!((attributes & atReal) && array->IsComplex()),
                      [&] { return prefix() + "Expecting a real valued array."; });
                // The mask joins the five value attributes from atNonNegative to atNonNaN. Without
                // one of them the elements are not read, which spares a pass over large arrays.
                if (attributes & 0xF80) {
                    const int failed = ValueTest(array, attributes);
                    check(failed == 0, [&] { return prefix() + "Expecting " + AttributeWord(failed) + "."; });
                }
                break;
            }
            default: check(false, [&] { return prefix() + "Unknown class"; });
        }
    }
    const int rows = arg->GetM();
    const int columns = arg->GetN();
    if (attributes & atNonEmpty) {
        // Both sides must be below 1 to count as empty here, so 1 x 0 and 0 x 1 pass. A function
        // handle is asked directly instead of being judged by its sides.
        const bool empty = arg->GetClassSet() == csFunction ? arg->IsEmpty() : (rows < 1 && columns < 1);
        check(!empty, [&] { return prefix() + "Expecting non-empty."; });
    }
    // Only sides above 1 are refused by the next two tests: 1 x 3 fails as a scalar but passes as
    // a vector, 2 x 3 fails both, and 1 x 0 passes both.
    check(!((attributes & atScalar) && (rows > 1 || columns > 1)), [&] { return prefix() + "Expecting scalar."; });
    check(!((attributes & atVector) && rows > 1 && columns > 1), [&] { return prefix() + "Expecting vector."; });
    check(!((attributes & at2d) && arg->GetNumberOfDimensions() > 2), [&] { return prefix() + "Expecting 2d array."; });
    check(!((attributes & at3d) && arg->GetNumberOfDimensions() > 3), [&] { return prefix() + "Expecting 3d array."; });
    return -1;
}

int CheckStringArgument(const char* text, const char** strings, const int* values, int count,
                        const char* function, const char* /*name*/, int number) {
    CheckNotNull(text);
    // A count of 0 allows a null list; the loop is then skipped and the call ends in the failure
    // message.
    if (count > 0) CheckNotNull(strings);
    for (int j = 0; j < count; ++j) {
        CheckNotNull(strings[j]);
        // The first equal entry wins, so an alias may share a value with another string, but a
        // repeated string is found only at its first place.
        if (EqualNoCase(text, strings[j])) {
            CheckNotNull(values);
            return values[j];
        }
    }
    const std::string fn = function != nullptr ? function : "";
    std::string message = number >= 0 ? "Error while evaluating input argument #" + std::to_string(number) +
                                            " of function " + fn + "\n"
                                      : "Error while evaluating input argument of function " + fn + "\n";
    message += " expected to be one of the following strings:\n";
    message += JoinStrings(strings, count, ", ", true);
    message += std::string("\nInstead it have value:'") + text + "'" + ".";
    Require(false, message);
    // Not reached, as the failed Require throws; it only gives the function a return value on
    // every path. The look-ups below end the same way.
    return -1;
}

void CheckColormap(AutoPtr<myA>& arg, const char* /*name*/, int number) {
    const std::string n = std::to_string(number);
    const std::string shape = "Input argument #" + n +
                              " is expected to be a colormap: a 2-dimensional 'double' matrix of size [N x 3].";
    // The class is tested before the argument is taken as a myArray, so the size and type tests
    // that follow deal with a numeric array.
    Require(arg->GetClassSet() == csNumericArray, shape);
    AutoPtr<myArray> map(arg);
    Require(map->GetNumberOfDimensions() == 2 && map->GetN() == 3 && map->GetIppDataType() == ipp64f, shape);
    Array2dT<double> view;
    GetArray2dT(map, view);
    double low = 0, high = 0;
    Exception::VerifyIPP(ippiMinMax(view, &low, &high), __FILE__, __LINE__);
    // The two extremes stand for the whole map: a map scaled 0 to 255 gives high = 255 and is
    // refused, while one reaching exactly 0 and 1 passes.
    Require(!(low < 0 || high > 1),
          "Input argument #" + n + " is expected to be a colormap, with values between 0 to 1.");
}

bool HasFieldNames(AutoPtr<myStructArray>& s, const char** names, int count) {
    // Equal counts come first, so f is a valid field index in the loop and an extra field cannot
    // go unnoticed. With count 0 and no fields the result is true even for a null names pointer.
    if (s->GetNumberOfFields() != count) return false;
    for (int f = 0; f < count; ++f)
        if (names == nullptr || names[f] == nullptr || std::strcmp(s->GetFieldName(f), names[f]) != 0)
            return false;
    return true;
}

// ---- Flags, properties and string options ------------------------------------------------

int FindPropertyStart(const char** flags, const int* values, int defaultValue, int count, MexArgs& args) {
    CheckNotNull(values);
    CheckNotNull(flags);
    // The outer loop runs over the arguments, so the earliest matching argument decides, not the
    // earliest flag in the list.
    for (int i = 0; i < args.GetSize(); ++i) {
        if (!IsCharArray(args[i])) continue;
        if (args[i]->GetM() > 1 && args[i]->GetN() > 1) continue;
        const std::string text = CharText(*args[i]);
        for (int j = 0; j < count; ++j) {
            CheckNotNull(flags[j]);
            if (EqualNoCase(text.c_str(), flags[j])) {
                // One match is removed per call. The return follows at once, because the removal
                // shifts the later slots and ends the use of i. A second matching flag stays in
                // the vector for the caller to deal with.
                RemoveSlots(args, i, 1);
                return values[j];
            }
        }
    }
    return defaultValue;
}

AutoPtr<myA> ParsePropertyValues(const char* name, MexArgs& args, const AutoPtr<myA>& defaultValue,
                                 int classes, int attributes) {
    CheckNotNull(name);
    for (int i = 0; i < args.GetSize(); ++i) {
        if (!IsCharArray(args[i])) continue;
        if (args[i]->GetM() != 1 && args[i]->GetN() != 1) continue;
        if (!EqualNoCase(CharText(*args[i]).c_str(), name)) continue;
        // A name in the last slot, or one followed by an unsupplied slot, fails here, so the value
        // can be dereferenced below.
        Require(i + 1 < args.GetSize() && args[i + 1].Get() != nullptr,
              std::string("Property \"") + name + "\" must be followed by a value.");
        // The empty list keeps a char value from being looked up: it is checked for class and
        // attributes only and handed back as text.
        const StrVal none;
        CheckArgument(args[i + 1], classes, attributes, name, i, &none);
        // The value is held before the pair is removed, since RemoveSlots overwrites or resets its
        // slot. From ("Size", 5, x) the caller gets 5 and the vector keeps x.
        AutoPtr<myA> value = args[i + 1];
        RemoveSlots(args, i, 2);
        return value;
    }
    return defaultValue;
}

int ParseArguments(const char* name, MexArgs& args, int defaultValue, const char* function,
                   const StrVal* strings) {
    CheckNotNull(name);
    // The default passed on is null, so a null result means that the property is absent, and
    // defaultValue is returned without looking at the string list.
    const AutoPtr<myA> value = ParsePropertyValues(name, args, AutoPtr<myA>(), csChar, atVector);
    if (value.Get() == nullptr) return defaultValue;
    CVector2<char> text;
    GetString(AutoPtr<myArray>(value), text);
    CheckNotNull(strings);
    // The position in the shortened vector would mean nothing to the user, so -1 leaves the number
    // out and the function name identifies the call.
    return CheckStringArgument(text.GetData(), strings->strings, strings->values, strings->count, function, name,
                               -1);
}

void CheckStringOption(const char** strings, int count, MexArgs& args, int first, int end) {
    CheckNotNull(strings);
    // Slots past the end of a vector that options were taken out of are not supplied.
    if (end > args.GetSize()) end = args.GetSize();
    for (int k = first < 0 ? 0 : first; k < end; ++k) {
        // Null slots are fine; the first supplied argument in the range ends the call with the
        // message below.
        if (args[k].Get() == nullptr) continue;
        std::string message = "Error while checking input argument #" + std::to_string(k) +
                              ", \nExcpecting one of the following strings:\n" +
                              JoinStrings(strings, count, ", ", false) + ".";
        AutoPtr<myArray> leftover(args[k]);
        if (leftover->GetClassSet() == csChar) message += "\nInstead, it's value is:'" + CharText(*leftover) + "'";
        Require(false, message);
    }
}

int FindEnumValue(const char* text, const char** strings, const int* values, int count) {
    if (text == nullptr) return -1;
    if (count > 0) CheckNotNull(strings);
    for (int j = 0; j < count; ++j) {
        // Null entries are skipped here, unlike in CheckStringArgument and GetEnumValueByPrefix,
        // where they fail.
        if (strings[j] == nullptr || !EqualNoCase(text, strings[j])) continue;
        CheckNotNull(values);
        // Values must be 0 or more, because -1 is the answer for "no match" and GetEnumValue takes
        // any negative result as a failed look-up.
        Require(values[j] >= 0, "Illegal enum value");
        return values[j];
    }
    return -1;
}

int GetEnumValue(const char* text, const char** strings, const int* values, int count) {
    if (text != nullptr && count > 0) {
        const int value = FindEnumValue(text, strings, values, count);
        if (value >= 0) return value;
    }
    CheckNotNull(strings);
    std::string message = "Expecting for one of the following strings: " + JoinStrings(strings, count, ", ", false);
    // A null text skips the look-up and is stopped here, before it is appended to the message.
    CheckNotNull(text);
    Require(false, message + " while input string was " + text);
    return -1;
}

int GetEnumValueByPrefix(const char* text, const char** strings, const int* values, int count) {
    CheckNotNull(text);
    CheckNotNull(strings);
    CheckNotNull(values);
    const std::size_t length = std::strlen(text);
    int matches = 0;
    int value = -1;
    // The loop does not stop at the first match, because the number of matches decides. For
    // "linear", "lanczos" and "cubic", the text "li" gives the value of "linear", while "l"
    // matches two and is ambiguous.
    for (int j = 0; j < count; ++j) {
        CheckNotNull(strings[j]);
        if (std::strlen(strings[j]) >= length && std::strncmp(strings[j], text, length) == 0) {
            ++matches;
            value = values[j];
        }
    }
    // A full match has no priority over longer strings: with both "area" and "areaMax" in the
    // list, "area" counts two matches and fails.
    if (matches == 1) return value;
    std::string message = matches >= 2 ? "String value is ambiguous\n." : "";
    message += "Expecting for one of the following strings: " + JoinStrings(strings, count, ", ", false) +
               " while input string was " + text;
    Require(false, message);
    return -1;
}

// Each code gives a single bit, which lets CheckArgument test it against a class set with one AND
// and name the class through TypeListText. A new element type needs a case here before it can pass
// a table check.
int ClassSetOfMyType(int code) {
    switch (code) {
        case mtLogical: return csLogical;
        case mtUint8: return csUint8;
        case mtInt8: return csInt8;
        case mtChar: return csChar;
        case mtUint16: return csUint16;
        case mtInt16: return csInt16;
        case mtUint32: return csUint32;
        case mtInt32: return csInt32;
        case mtSingle: return csSingle;
        case mtUint64: return csUint64;
        case mtInt64: return csInt64;
        case mtDouble: return csDouble;
        case mtFunction: return csFunction;
        default: Require(false, "Unsupported type"); return 0;
    }
}
