// Packed-bit kernels of the binary dilation and erosion (BwDilate, BwErode and their
// compositions in ImDilate.h, ImErode.h, ImTopHat.h, ImBotHat.h).
//
// A 0/1 image is packed eight rows to a byte (BwPack: packed row k, column x holds
// image rows 8k .. 8k + 7 of column x, row 8k + j in bit j), so one byte operation
// handles eight pixels. Each cell of a flat element, at offset (dx, dy) from the
// element's anchor (its leading half-sizes), becomes two shifted byte-row operations:
// with q = floor(dy / 8) and r = dy - 8q, packed row p receives the bits of packed row
// p - q shifted up by r and those of row p - q - 1 shifted down by 8 - r, both read
// dx columns to the left. The dilation kernel thus gives dst(x, y) = OR over the cells
// of src(x - dx, y - dy); the erosion kernel ORs the complemented rows and
// complements the result, AND over the cells of the same pixels. With `reflected`
// the erosion kernel negates every offset (the element reflected through its anchor).
//
// The kernels read the packed source around its region: the caller's margins must
// hold every shifted read ("Region Size Error" otherwise). Region sizes of source and
// destination must agree ("Sizes mismatch").
//
// GetPackedLength (type, n): packed rows of n image rows, ceil(n / 8) for 8-bit and
// ceil(n / 32) for 32-bit unsigned arrays; "Illegal input value" for other types.
// NotLShiftC, NotRShiftC, OrNot: per row NOT of the source, then shifted left or right
// by n into dst, or ORed into srcDst ("Sizes mismatch: Src, Dst" unless the regions
// agree or both are empty; single channel only, "Illegal input value").
#ifndef KRT_MORPHOLOGY_BINARYMORPH_H
#define KRT_MORPHOLOGY_BINARYMORPH_H

#include "ArrayNT.h"
#include "Strel/Strel.h"
#include "ipp.h"

int GetPackedLength(IppDataType type, int n);

IppStatus NotLShiftC(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, int n);
IppStatus NotRShiftC(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, int n);
IppStatus OrNot(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& srcDst);

// One element from a packed source into a packed destination of the same region size.
void DilatePacked(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, const CSingleStrel& element);
void ErodePacked(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, const CSingleStrel& element,
                 bool reflected = false);
// One element in place on the packed region (through a temporary of its size).
void DilatePacked(Array2dT<unsigned char>& packed, const CSingleStrel& element);
void ErodePacked(Array2dT<unsigned char>& packed, const CSingleStrel& element, bool reflected = false);
// Every element of the decomposition in order, in place on the packed region; the
// dilation ignores reflect, the erosion reflects each element when it is set.
void DilatePacked(Array2dT<unsigned char>& packed, const CStrel& se, bool reflect);
void ErodePacked(Array2dT<unsigned char>& packed, const CStrel& se, bool reflect);

// The whole procedure of BwDilate (erode false) and BwErode (erode true): pad the
// source (outside false for dilation, true for erosion), pack, run the elements,
// unpack and crop into dst's region.
void BwMorphPacked(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, const CStrel& se, bool reflect,
                   bool erode);

#endif  // KRT_MORPHOLOGY_BINARYMORPH_H
