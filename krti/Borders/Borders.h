// Border handling: the values around an array's region of interest (ROI) that a
// neighbourhood operation reads when its kernel runs over the region's edges.
//
// BorderType, the border mode; along one dimension with the region at s .. s + n - 1,
// a position k outside the region takes the region element at offset f(k), m = k - s:
//   0 none       the border is not written
//   1 constant   the fill value
//   2 symmetric  t = m mod 2n; f = t when t < n, else 2n - 1 - t (edge element repeated)
//   3 replicate  f = 0 before the region, n - 1 after it (nearest edge element)
//   4 circular   f = m mod n (the region repeated periodically)
// In several dimensions each dimension follows the rule on its own, so corners take
// the element mirrored, clamped or wrapped in every dimension; in constant mode every
// element outside the region in at least one dimension takes the value. Borders may
// be wider than the region. Any other mode, negative ones included, is refused with
// "unsupported value". Elements are moved and values written bit for bit.
//
// In place:
//   FillBordersT<T> (image, mode, value)   ten element types
//   FillBorders (image, mode, value)       uint8, int8, uint16, int16, float, double;
//                                          mode 3 of the first five through IPP's
//                                          in-place replication
//   FillBordersReplicate<T>, FillBordersCircular<T> (image)   modes 3 and 4 alone
// The image's memory rectangle is its first two dimension sizes (rows of memory
// width pixels, row step apart); the border is that rectangle minus the ROI, and the
// ROI itself is never written. Arrays of more than two dimensions are filled in all
// their dimensions (single-channel arrays only). An empty region leaves the border
// untouched in modes 2 to 4 (there is nothing to take values from), while mode 1
// sets the whole memory. Layouts: one channel everywhere; three or four interleaved
// channels (four with alpha: the alpha of border pixels is left as it was) for the
// one- to four-byte types, three for double; the constant mode accepts what ippiSet
// accepts for the type. Layouts of several planes, and any other layout, fail with
// "Illegal input value" before anything is written.
//
// Copies:
//   CopyWithBorders (src, dst, mode, value)    ten element types: src goes into dst's
//       ROI and dst's border is filled; two-dimensional arrays by IPP's border copies
//       or a copy followed by FillBordersT, other dimension counts and the symmetric
//       mode by CopyWithBordersN.
//   CopyWithBordersN<T> (src, dst, mode, value)   any number of dimensions.
//
// GetBorderBand<T> (image, band, side) makes `band` a view of one of the four bands
// of the image's border (BorderSide); no element is copied.
#ifndef KRT_BORDERS_BORDERS_H
#define KRT_BORDERS_BORDERS_H

#include <cstdint>
#include <type_traits>

#include "ArrayNT.h"

// Border mode (see above).
typedef int BorderType;
const BorderType kBorderNone = 0;
const BorderType kBorderConstant = 1;
const BorderType kBorderSymmetric = 2;
const BorderType kBorderReplicate = 3;
const BorderType kBorderCircular = 4;

// One band of the border, in memory coordinates of the image (ROI at X, Y, size
// W x H; memory M x N, the first two dimension sizes):
//   0 right   (X + W, 0, M - X - W, N)   full height: owns the right corners
//   1 top     (X, 0, W, Y)               the ROI's columns only
//   2 left    (0, 0, X, N)               full height: owns the left corners
//   3 bottom  (X, Y + H, W, N - Y - H)   the ROI's columns only
typedef int BorderSide;
const BorderSide kBorderSideRight = 0;
const BorderSide kBorderSideTop = 1;
const BorderSide kBorderSideLeft = 2;
const BorderSide kBorderSideBottom = 3;

// band becomes a view of the side's band: the image's buffer shared, its layout (a
// layout of several planes seen as one channel over the stacked rows), its row step,
// ROI = the band rectangle. "unsupported value" for another side code (band
// untouched); "Region Size Error" when the band leaves the memory; "Dimension
// mismatch" for an image of more than two dimensions (unless every dimension past
// the second has size 1).
template <class T>
void GetBorderBand(const ArrayNT<T>& image, Array2dT<T>& band, BorderSide side);

// In-place fill of the border in the given mode; value is read by mode 1 only.
// "unsupported value" for a mode outside 0 .. 4; "Region Size Error" for a ROI that
// does not lie in the memory.
template <class T>
void FillBordersT(ArrayNT<T>& image, BorderType mode, std::type_identity_t<T> value);

// Every border element becomes the nearest ROI element (its column and row clamped
// into the ROI).
template <class T>
void FillBordersReplicate(ArrayNT<T>& image);

// Every border element becomes the ROI element at its column and row taken modulo
// the ROI's width and height from the ROI origin.
template <class T>
void FillBordersCircular(ArrayNT<T>& image);

void FillBorders(ArrayNT<unsigned char>& image, BorderType mode, unsigned char value);
void FillBorders(ArrayNT<signed char>& image, BorderType mode, signed char value);
void FillBorders(ArrayNT<unsigned short>& image, BorderType mode, unsigned short value);
void FillBorders(ArrayNT<short>& image, BorderType mode, short value);
void FillBorders(ArrayNT<float>& image, BorderType mode, float value);
void FillBorders(ArrayNT<double>& image, BorderType mode, double value);

// src's region goes into dst's region (equal sizes: "Sizes mismatch: Src, Dst" for
// two-dimensional sources, "Dimension mismatch" otherwise) and the rest of dst is
// filled by the mode. A src without elements only sets dst's region to value. A
// two-dimensional src needs a two-dimensional dst ("Dimension mismatch"), except in
// mode 2, where the dimension counts must match ("Dimensions mismatch"). src and dst
// must not share memory.
void CopyWithBorders(const ArrayNT<unsigned char>& src, ArrayNT<unsigned char>& dst, BorderType mode,
                     unsigned char value);
void CopyWithBorders(const ArrayNT<signed char>& src, ArrayNT<signed char>& dst, BorderType mode, signed char value);
void CopyWithBorders(const ArrayNT<unsigned short>& src, ArrayNT<unsigned short>& dst, BorderType mode,
                     unsigned short value);
void CopyWithBorders(const ArrayNT<short>& src, ArrayNT<short>& dst, BorderType mode, short value);
void CopyWithBorders(const ArrayNT<unsigned int>& src, ArrayNT<unsigned int>& dst, BorderType mode,
                     unsigned int value);
void CopyWithBorders(const ArrayNT<int>& src, ArrayNT<int>& dst, BorderType mode, int value);
void CopyWithBorders(const ArrayNT<float>& src, ArrayNT<float>& dst, BorderType mode, float value);
void CopyWithBorders(const ArrayNT<double>& src, ArrayNT<double>& dst, BorderType mode, double value);
void CopyWithBorders(const ArrayNT<std::uint64_t>& src, ArrayNT<std::uint64_t>& dst, BorderType mode,
                     std::uint64_t value);
void CopyWithBorders(const ArrayNT<std::int64_t>& src, ArrayNT<std::int64_t>& dst, BorderType mode,
                     std::int64_t value);

// The bordered copy for any number of dimensions (equal in src and dst, else
// "Dimensions mismatch"; then "unsupported value" for a bad mode). src's region is
// read in every mode and must have dst's region sizes, or be empty as dst's is
// ("Dimension mismatch").
// Mode 0 copies the region only, mode 1 sets all of dst's memory and copies the
// region, modes 2 to 4 write every element of dst through index maps; those need
// single-channel arrays of one plane ("Illegal input value") and leave dst
// untouched when the region is empty.
template <class T>
void CopyWithBordersN(const ArrayNT<T>& src, ArrayNT<T>& dst, BorderType mode, std::type_identity_t<T> value);

#endif  // KRT_BORDERS_BORDERS_H
