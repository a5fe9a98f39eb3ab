// Look-up-table appliers: every element of a two-dimensional one-channel image
// replaced by the table entry it selects. Rows are read through the arrays' row
// accessors and region sizes; tables are vectors read from their first element.
// Every check comes before the first write.
//
// ApplyLookUpTable (src, dst, table): dst = table[index(src)] with index v for uint8
//   and uint16, v + 128 for int8, v + 32768 for int16 (the table runs from the type's
//   smallest value to its largest). Region sizes must agree or both be empty ("Sizes
//   mismatch" for 8 bits, "Sizes mismatch: Src, Dst" for 16 bits); the table must hold
//   exactly 256 entries for 8 bits ("Values array should have 256 values") and 65536
//   for 16 bits ("Values array should have 65536 values"). dst may be src.
// ApplyCodeLut (codes, dst, table): dst = the low 16 bits of table[code] as int16;
//   "Sizes mismatch: Src, Dst" unless the regions agree.
// ApplyCodeLut (codes, table): the same in place; the table must have at least 256
//   entries ("LookUp table has mismatch sizes").
// CollectLutHits (codes, mask, table, xs, ys): for every pixel whose mask byte is 1
//   (row by row from the top, left to right) and whose table entry has non-zero low
//   16 bits, appends (x, y) at the running index k = 0, 1, ... of xs and ys. The mask
//   region must be at least the codes' region ("Sizes mismatch").
//   Codes outside the table (negative, or at or past its end) select nothing: they
//   give 0 in ApplyCodeLut and are no hit in CollectLutHits.
// ApplyLevelLut (src, dst, values, levels, kind): int16 and uint16 images through
//   IPP's level tables, kind 0 linear, 1 cubic, 2 plain (nearest level). "Sizes
//   mismatch: Src, Dst"; values must be exactly one entry shorter than levels
//   ("LookUp table has mismatch sizes"); another kind is "Illegal input value".
//   The linear and cubic kinds use the last value on the last interval too.
// ApplyUnitRangeLut (src, dst, table): single and double images with values in
//   [0, 1] through a table of n entries, entry m standing for m / (n - 1): the index
//   is value x (n - 1) rounded to nearest (halves to even), clamped to 0 .. n - 1, so
//   values below 0 and NaN take the first entry and values above 1 the last.
//   "Sizes mismatch" unless the regions agree; "LookUp table is empty" for a table
//   without entries when there is something to map.
// LookUpByIndex (source, destination, table): destination[i] = table[source[i]], the
//   element copied bit for bit, for unsigned char and unsigned short sources and
//   tables of 1, 2, 4 and 8-byte elements (unsigned char, unsigned short, unsigned int,
//   std::uint64_t) or double. Source and destination must have one length
//   ("Sizes mismatch"); the table must have an entry for every source value (256 or
//   65536, "Sizes mismatch" otherwise).
#ifndef KRT_LUT_LUT_H
#define KRT_LUT_LUT_H

#include "ArrayNT.h"
#include "DynamicVector2.h"
#include "VectorNT.h"

void ApplyLookUpTable(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst,
                      const VectorNT<unsigned char>& table);
void ApplyLookUpTable(const Array2dT<signed char>& src, Array2dT<signed char>& dst,
                      const VectorNT<signed char>& table);
void ApplyLookUpTable(const Array2dT<short>& src, Array2dT<short>& dst, const VectorNT<short>& table);
void ApplyLookUpTable(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst,
                      const VectorNT<unsigned short>& table);

void ApplyCodeLut(const Array2dT<short>& codes, Array2dT<short>& dst, const VectorNT<int>& table);
void ApplyCodeLut(Array2dT<short>& codes, const VectorNT<int>& table);
void CollectLutHits(const Array2dT<short>& codes, const Array2dT<unsigned char>& mask, const VectorNT<int>& table,
                    CDynamicVector2<int>& xs, CDynamicVector2<int>& ys);

void ApplyLevelLut(const Array2dT<short>& src, Array2dT<short>& dst, const VectorNT<int>& values,
                   const VectorNT<int>& levels, int kind);
void ApplyLevelLut(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst, const VectorNT<int>& values,
                   const VectorNT<int>& levels, int kind);

void ApplyUnitRangeLut(const Array2dT<float>& src, Array2dT<float>& dst, const VectorNT<float>& table);
void ApplyUnitRangeLut(const Array2dT<double>& src, Array2dT<double>& dst, const VectorNT<double>& table);

template <class Tin, class Tout>
void LookUpByIndex(const VectorNT<Tin>& source, VectorNT<Tout>& destination, const VectorNT<Tout>& table);

#endif  // KRT_LUT_LUT_H
