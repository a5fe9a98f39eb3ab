// Single elements, texts, extremes and struct fields of ZORARU arrays.
//
// Positions are zero-based linear indices in ZORARU's column order (element (i, j) of
// an M x N array is i + j*M), valid from 0 to numel - 1 ("Position is out of range").
// Readers convert the element by the element type the array reports: into an
// integer type the value saturates at the type's range, a floating value is truncated
// toward zero and NaN reads as 0; logical reads as 0 or 1; into bool any non-zero
// value but NaN is true. SetValue converts the same way into the array's class:
// integer classes saturate, logical arrays receive 0 or 1, char elements (one byte
// in this host) saturate at 0..255. Char elements are unsigned bytes both ways: a
// char read or written is taken as the byte it holds (0x80..0xFF included), never as
// a negative number.
// Failures throw Exception: "unsupported type" for a class without a conversion.
#ifndef KRT_TYPESCONVERSION_GETVALUE_H
#define KRT_TYPESCONVERSION_GETVALUE_H

#include <cstdint>
#include <string>

#include "AutoPtr.h"
#include "MatLink.h"
#include "Vector2.h"

// int and unsigned int.
template <class T>
void GetValue(const AutoPtr<myArray>& array, T& value, int pos);

void GetValue(const AutoPtr<myArray>& array, double& value, int pos);
void GetValue(const AutoPtr<myArray>& array, float& value, int pos);
void GetValue(const AutoPtr<myArray>& array, unsigned char& value, int pos);
void GetValue(const AutoPtr<myArray>& array, signed char& value, int pos);
// The element as a byte: char arrays give the byte itself, numbers saturate at 0..255.
void GetValue(const AutoPtr<myArray>& array, char& value, int pos);
void GetValue(const AutoPtr<myArray>& array, short& value, int pos);
void GetValue(const AutoPtr<myArray>& array, unsigned short& value, int pos);
void GetValue(const AutoPtr<myArray>& array, bool& value, int pos);

// output[i] = element positions[i] as double. The vectors must have the same size
// ("Sizes mismatch"); a position outside the array fails with "Index out of range"
// after the elements before it were written. 64-bit integer arrays are refused.
void GetValues(const AutoPtr<myArray>& array, CVector2<double>& output, const CVector2<int>& positions);

// Writes one element; T = char (the byte it holds, 0..255), unsigned char, signed
// char, unsigned short, short, unsigned int, int, 64-bit integer, float, double.
template <class T>
void SetValue(AutoPtr<myArray> array, const T& value, int pos);
template <>
void SetValue<char>(AutoPtr<myArray> array, const char& value, int pos);

// The text of a char array, zero-terminated ("Types Mismatch" for another class).
void GetString(const AutoPtr<myArray>& array, CVector2<char>& text);
// The name of a function handle in a buffer of 200 characters.
void GetFunctionName(const AutoPtr<myFunction>& function, CVector2<char>& name);

// Smallest and largest element (NaN and NaN for an empty array); int8 and the
// 64-bit integer classes are refused.
void GetMinMax(const AutoPtr<myArray>& array, double& minimum, double& maximum);

// Index of the first field whose name equals name without regard to case; false and
// the field count when there is none.
bool FindFieldName(const AutoPtr<myStructArray>& s, const std::string& name, int& index);
bool HasField(const AutoPtr<myStructArray>& s, const std::string& name);

#endif  // KRT_TYPESCONVERSION_GETVALUE_H
