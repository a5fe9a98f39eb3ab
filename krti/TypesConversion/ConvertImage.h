// Conversion of whole images between element types.
//
// ConvertImage maps the nominal range of the source type onto that of the
// destination type: the whole value range of an integer type, [0, 1] for float and
// double, {0, 1} for logical data (held as unsigned char and converted by
// ConvertLogicalImage). CastImage keeps the values, rounding to nearest (halves to
// even) and saturating where the destination cannot hold them. ConvertToBinary makes
// a 0/255 unsigned char image from any numeric type.
//
// The typed overloads are the working code; the two ArrayN overloads read both
// arrays' IppDataType, make typed views and call the typed overload of the pair:
//   ConvertImage: sources unsigned char, unsigned short, float, double; destinations
//                 unsigned char, unsigned short, short, float, double;
//   CastImage:    the same, except unsigned short to short;
// every other code fails with "Unsupported type" before anything is written. The
// destination exists beforehand with its type, size and layout; nothing is resized.
//
// Row-walking converters check "Sizes mismatch" (equal ROI sizes, or both empty) and
// "Channel types mismatch" (equal layouts), then convert rows = ROI height x planes of
// n = ROI width x samples per pixel samples, reading row pointer r of each array
// (memory-based for an ArrayNT, region-based for an Array2dT). The converters that
// call one wrapper of the IPP layer (copies, ippiConvert, ippiCompareC, ippiSet)
// raise that wrapper's messages and accept its layouts; their IPP statuses are
// verified. Failures throw Exception.
#ifndef KRT_TYPESCONVERSION_CONVERTIMAGE_H
#define KRT_TYPESCONVERSION_CONVERTIMAGE_H

#include <cstdint>

#include "ArrayNT.h"
#include "ipptypes.h"

// ---- Range mapping ----------------------------------------------------------------------

void ConvertImage(const ArrayN& source, ArrayN& destination);

void ConvertLogicalImage(const ArrayNT<unsigned char>& source, ArrayNT<float>& destination);
void ConvertLogicalImage(const ArrayNT<unsigned char>& source, ArrayNT<double>& destination);
void ConvertLogicalImage(const ArrayNT<unsigned char>& source, ArrayNT<unsigned char>& destination);
void ConvertLogicalImage(const ArrayNT<unsigned char>& source, ArrayNT<short>& destination);
void ConvertLogicalImage(const ArrayNT<unsigned char>& source, ArrayNT<unsigned short>& destination);

void ConvertImage(const ArrayNT<unsigned char>& source, ArrayNT<float>& destination);
void ConvertImage(const ArrayNT<signed char>& source, ArrayNT<float>& destination);
void ConvertImage(const ArrayNT<unsigned short>& source, ArrayNT<float>& destination);
void ConvertImage(const ArrayNT<short>& source, ArrayNT<float>& destination);
void ConvertImage(const ArrayNT<unsigned int>& source, ArrayNT<float>& destination);
void ConvertImage(const ArrayNT<int>& source, ArrayNT<float>& destination);
void ConvertImage(const ArrayNT<float>& source, ArrayNT<float>& destination);
void ConvertImage(const ArrayNT<double>& source, ArrayNT<float>& destination);

void ConvertImage(const ArrayNT<unsigned char>& source, ArrayNT<double>& destination);
void ConvertImage(const ArrayNT<signed char>& source, ArrayNT<double>& destination);
void ConvertImage(const ArrayNT<unsigned short>& source, ArrayNT<double>& destination);
void ConvertImage(const ArrayNT<short>& source, ArrayNT<double>& destination);
void ConvertImage(const ArrayNT<unsigned int>& source, ArrayNT<double>& destination);
void ConvertImage(const ArrayNT<int>& source, ArrayNT<double>& destination);
void ConvertImage(const ArrayNT<float>& source, ArrayNT<double>& destination);
void ConvertImage(const ArrayNT<double>& source, ArrayNT<double>& destination);

void ConvertImage(const ArrayNT<unsigned char>& source, ArrayNT<unsigned char>& destination);
void ConvertImage(const ArrayNT<signed char>& source, ArrayNT<unsigned char>& destination);
void ConvertImage(const ArrayNT<unsigned short>& source, ArrayNT<unsigned char>& destination);
void ConvertImage(const ArrayNT<short>& source, ArrayNT<unsigned char>& destination);
void ConvertImage(const ArrayNT<int>& source, ArrayNT<unsigned char>& destination);
void ConvertImage(const ArrayNT<float>& source, ArrayNT<unsigned char>& destination);
void ConvertImage(const ArrayNT<double>& source, ArrayNT<unsigned char>& destination);

void ConvertImage(const ArrayNT<unsigned char>& source, ArrayNT<signed char>& destination);
void ConvertImage(const ArrayNT<short>& source, ArrayNT<signed char>& destination);

void ConvertImage(const ArrayNT<unsigned char>& source, ArrayNT<short>& destination);
void ConvertImage(const ArrayNT<signed char>& source, ArrayNT<short>& destination);
void ConvertImage(const ArrayNT<unsigned short>& source, ArrayNT<short>& destination);
void ConvertImage(const ArrayNT<float>& source, ArrayNT<short>& destination);
void ConvertImage(const ArrayNT<double>& source, ArrayNT<short>& destination);

void ConvertImage(const ArrayNT<unsigned char>& source, ArrayNT<unsigned short>& destination);
void ConvertImage(const ArrayNT<signed char>& source, ArrayNT<unsigned short>& destination);
void ConvertImage(const ArrayNT<unsigned short>& source, ArrayNT<unsigned short>& destination);
void ConvertImage(const ArrayNT<short>& source, ArrayNT<unsigned short>& destination);
void ConvertImage(const ArrayNT<float>& source, ArrayNT<unsigned short>& destination);
void ConvertImage(const ArrayNT<double>& source, ArrayNT<unsigned short>& destination);

void ConvertImage(const ArrayNT<double>& source, ArrayNT<int>& destination);

// ---- Value keeping ----------------------------------------------------------------------

void CastImage(const ArrayN& source, ArrayN& destination);

void CastLogicalImage(const ArrayNT<unsigned char>& source, ArrayNT<float>& destination);
void CastLogicalImage(const ArrayNT<unsigned char>& source, ArrayNT<double>& destination);

// Row walks.
void CastImage(const ArrayNT<unsigned char>& source, ArrayNT<float>& destination);
void CastImage(const ArrayNT<signed char>& source, ArrayNT<float>& destination);
void CastImage(const ArrayNT<unsigned short>& source, ArrayNT<float>& destination);
void CastImage(const ArrayNT<short>& source, ArrayNT<float>& destination);
void CastImage(const ArrayNT<int>& source, ArrayNT<float>& destination);
void CastImage(const ArrayNT<double>& source, ArrayNT<float>& destination);
void CastImage(const ArrayNT<unsigned char>& source, ArrayNT<double>& destination);
void CastImage(const ArrayNT<signed char>& source, ArrayNT<double>& destination);
void CastImage(const ArrayNT<unsigned short>& source, ArrayNT<double>& destination);
void CastImage(const ArrayNT<short>& source, ArrayNT<double>& destination);
void CastImage(const ArrayNT<int>& source, ArrayNT<double>& destination);
void CastImage(const ArrayNT<float>& source, ArrayNT<unsigned char>& destination);
void CastImage(const ArrayNT<float>& source, ArrayNT<signed char>& destination);
void CastImage(const ArrayNT<float>& source, ArrayNT<unsigned short>& destination);
void CastImage(const ArrayNT<float>& source, ArrayNT<short>& destination);
void CastImage(const ArrayNT<float>& source, ArrayNT<int>& destination);
void CastImage(const ArrayNT<double>& source, ArrayNT<int>& destination);
void CastImage(const ArrayNT<double>& source, ArrayNT<unsigned char>& destination);
void CastImage(const ArrayNT<double>& source, ArrayNT<unsigned short>& destination);
void CastImage(const ArrayNT<double>& source, ArrayNT<short>& destination);
// Halves up: floor(x + 0.5); below 0 gives 0, above 4294967295 gives 4294967295.
void CastImage(const ArrayNT<double>& source, ArrayNT<unsigned int>& destination);

// Over one wrapper of the IPP layer.
void CastImage(const ArrayNT<unsigned char>& source, ArrayNT<unsigned char>& destination);
void CastImage(const ArrayNT<unsigned short>& source, ArrayNT<unsigned short>& destination);
void CastImage(const ArrayNT<float>& source, ArrayNT<float>& destination);
void CastImage(const ArrayNT<double>& source, ArrayNT<double>& destination);
void CastImage(const ArrayNT<unsigned char>& source, ArrayNT<unsigned short>& destination);
void CastImage(const ArrayNT<unsigned char>& source, ArrayNT<short>& destination);
void CastImage(const ArrayNT<unsigned short>& source, ArrayNT<unsigned char>& destination);
void CastImage(const ArrayNT<short>& source, ArrayNT<unsigned short>& destination);
void CastImage(const ArrayNT<float>& source, ArrayNT<double>& destination);

// Widening to int ("Src & Dst sizes must have equal sizes"; ROI width samples a row).
void CastImage(const ArrayNT<unsigned char>& source, ArrayNT<int>& destination);
void CastImage(const ArrayNT<unsigned short>& source, ArrayNT<int>& destination);
void CastImage(const ArrayNT<short>& source, ArrayNT<int>& destination);

// Real to complex (imaginary parts 0) and between the complex precisions.
void CastImage(const ArrayNT<float>& source, ArrayNT<Ipp32fc>& destination);
void CastImage(const ArrayNT<double>& source, ArrayNT<Ipp64fc>& destination);
void CastImage(const ArrayNT<Ipp32fc>& source, ArrayNT<Ipp64fc>& destination);
void CastImage(const ArrayNT<Ipp64fc>& source, ArrayNT<Ipp32fc>& destination);

// Element by element (one-channel destination): the nearest float or double.
void CastImage(const ArrayNT<unsigned int>& source, ArrayNT<float>& destination);
void CastImage(const ArrayNT<unsigned int>& source, ArrayNT<double>& destination);
void CastImage(const ArrayNT<std::int64_t>& source, ArrayNT<float>& destination);
void CastImage(const ArrayNT<std::int64_t>& source, ArrayNT<double>& destination);
void CastImage(const ArrayNT<std::uint64_t>& source, ArrayNT<float>& destination);
void CastImage(const ArrayNT<std::uint64_t>& source, ArrayNT<double>& destination);

// ---- Binary images ----------------------------------------------------------------------

// 255 where the element is set, else 0. Through ippiCompareC (x > 0): unsigned char
// (also logical data), unsigned short, short, int, float, double. Own loop (x != 0;
// "Src & Dst sizes must have equal sizes", one-channel destination): signed char,
// unsigned int, __int64, unsigned __int64.
void ConvertToBinary(const ArrayNT<unsigned char>& source, ArrayNT<unsigned char>& destination);
void ConvertToBinary(const ArrayNT<signed char>& source, ArrayNT<unsigned char>& destination);
void ConvertToBinary(const ArrayNT<unsigned short>& source, ArrayNT<unsigned char>& destination);
void ConvertToBinary(const ArrayNT<short>& source, ArrayNT<unsigned char>& destination);
void ConvertToBinary(const ArrayNT<int>& source, ArrayNT<unsigned char>& destination);
void ConvertToBinary(const ArrayNT<unsigned int>& source, ArrayNT<unsigned char>& destination);
void ConvertToBinary(const ArrayNT<std::int64_t>& source, ArrayNT<unsigned char>& destination);
void ConvertToBinary(const ArrayNT<std::uint64_t>& source, ArrayNT<unsigned char>& destination);
void ConvertToBinary(const ArrayNT<float>& source, ArrayNT<unsigned char>& destination);
void ConvertToBinary(const ArrayNT<double>& source, ArrayNT<unsigned char>& destination);

#endif  // KRT_TYPESCONVERSION_CONVERTIMAGE_H
