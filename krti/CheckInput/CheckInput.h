// Argument checks of the entry points: the counts of one call, an argument table
// checked position by position (class, realness, values, shape, string options),
// flag strings and property/value pairs taken out of the inputs, and look-ups of
// strings that stand for numbers.
//
// An entry point's inputs are an argument vector, CSafeVector<AutoPtr<myA>>, one slot
// per position it accepts; a null slot means "not supplied" (a slot holding [] is
// supplied). The argument table describes the slots with five vectors of the same
// size: display names, class sets (MyClassSet bits; 0 = not checked), attribute flags
// (below), defaults (null = none) and string lists. ArgumentTable makes the five
// vectors with their neutral contents.
//
// Every failure throws Exception ("Error Message: <text>", code 0).
#ifndef KRT_CHECKINPUT_CHECKINPUT_H
#define KRT_CHECKINPUT_CHECKINPUT_H

#include "AutoPtr.h"
#include "MatLink.h"
#include "Vector2.h"

// Requirements on one argument. The value attributes (0xF80) look at the real parts
// of numeric and logical arrays; 0x1000 is carried by many tables and tested by none.
enum ArgAttribute {
    atNonEmpty = 0x2,
    atScalar = 0x4,
    atVector = 0x8,
    at2d = 0x10,
    at3d = 0x20,
    atReal = 0x40,
    atNonNegative = 0x80,
    atInteger = 0x100,
    atPositive = 0x200,
    atFinite = 0x400,
    atNonNaN = 0x800,
    atImage = 0x1000
};

// The allowed strings of one position and the value each stands for. All zero: no
// string list. The record does not own the arrays.
struct StrVal {
    const char** strings = nullptr;
    const int* values = nullptr;
    int count = 0;
};

typedef CSafeVector<AutoPtr<myA>> MexArgs;

// The five table vectors for n positions: names "", class sets 0, attributes 0, no
// defaults, no string lists.
struct ArgumentTable {
    explicit ArgumentTable(int n);
    CSafeVector<const char*> names;
    CSafeVector<int> classes;
    CSafeVector<int> attributes;
    CSafeVector<AutoPtr<myA>> defaults;
    CSafeVector<StrVal> strings;
};

// Counts of one call under the display name; `hidden` leading inputs that the caller
// side adds itself are subtracted from the input bounds shown in the messages.
void CheckArgsCount(const char* name, int nlhs, int minOut, int maxOut, int nrhs, int minIn, int maxIn,
                    int hidden);

// Gives every unsupplied slot its default, checks every supplied slot with
// CheckArgument, and replaces a string option by a 1 x 1 int32 of its value (when
// that value is 0 or more). Slot i is reported as argument offset + i + 1.
void CheckArguments(MexArgs& args, CSafeVector<AutoPtr<myA>>& defaults, CSafeVector<int>& classes,
                    CSafeVector<int>& attributes, CSafeVector<const char*>& names,
                    CSafeVector<StrVal>& strings, int offset);
// The same with the vectors of an ArgumentTable.
void CheckArguments(MexArgs& args, ArgumentTable& table, int offset);

// Checks one argument against a class set, attribute flags and a string list. A char
// argument in a position with a string list returns the value of its string; -1 in
// every other case. A negative number leaves the number out of the messages.
int CheckArgument(AutoPtr<myA>& arg, int classes, int attributes, const char* name, int number,
                  const StrVal* strings);

// The value of the string equal to text without regard to case; "Error while
// evaluating input argument ..." when none is.
int CheckStringArgument(const char* text, const char** strings, const int* values, int count,
                        const char* function, const char* name, int number);

// A 2-dimensional double N x 3 array with values in [0, 1].
void CheckColormap(AutoPtr<myA>& arg, const char* name, int number);

// Whether the struct has exactly these field names, in this order (case matters).
bool HasFieldNames(AutoPtr<myStructArray>& s, const char** names, int count);

// ---- Flags, properties and string options ------------------------------------------

// Takes the first argument that is a char vector equal to one of the flags (without
// regard to case) out of the vector and returns the flag's value; the default when
// there is none.
int FindPropertyStart(const char** flags, const int* values, int defaultValue, int count, MexArgs& args);

// Takes the pair ('name', value) out of the vector, checking the value against the
// class set and attributes; the default when the name is not there.
AutoPtr<myA> ParsePropertyValues(const char* name, MexArgs& args, const AutoPtr<myA>& defaultValue,
                                 int classes, int attributes);

// A string-valued property: the value of its string in the list, or the default.
int ParseArguments(const char* name, MexArgs& args, int defaultValue, const char* function,
                   const StrVal* strings);

// Fails when a supplied argument stands in positions first .. end - 1, where only the
// given strings (already taken out) could have stood.
void CheckStringOption(const char** strings, int count, MexArgs& args, int first, int end);

// Look-ups of text in a list of strings, without regard to case: the value of the
// match or -1 (FindEnumValue), or a failure (GetEnumValue). GetEnumValueByPrefix
// accepts the one string that starts with text (case matters).
int FindEnumValue(const char* text, const char** strings, const int* values, int count);
int GetEnumValue(const char* text, const char** strings, const int* values, int count);
int GetEnumValueByPrefix(const char* text, const char** strings, const int* values, int count);

// Class-set bit of an element class (MyType code); "Unsupported type" for others.
int ClassSetOfMyType(int code);

#endif  // KRT_CHECKINPUT_CHECKINPUT_H
