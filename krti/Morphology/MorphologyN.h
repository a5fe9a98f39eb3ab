// Grey erosion and dilation of N-dimensional images by a decomposed structuring
// element, for unsigned char, signed char, unsigned short, short, float and double.
//
// ErodeN / DilateN (src, dst, strel, padding, reflect): the image (src's region) is
// copied once into a work buffer padded by the reach of the whole decomposition,
// extended by the padding rule, and the elements are applied one after the other
// between two work buffers; the last writes dst's region, which must have src's
// region sizes. src and dst may be the same array. reflect = false applies each
// element as stored (mask, heights, anchor `leading`): erosion is the minimum over
// the members c of src(p + c - anchor) - height(c), dilation the maximum of
// src(p + c - anchor) + height(c); reflect = true applies the reflected element
// (anchor `trailing`), which is dilation in the textbook sense.
//
// Padding (MorphPadding<T>, also called PaddingOption<T>): mode 1-4 a BorderType
// with its value (constant, symmetric, replicate, circular); mode 5, and mode 0,
// the operation's identity: the type's largest finite value for erosion (1 when
// `binary` is set), its smallest for dilation. Identity padding never takes part
// in a result: for integer images with heights, cells that only padding reaches
// are left out of every element (as +-infinity would be), so a decomposed element
// gives exactly the successive application on the image extended by the padding.
//
// Per element: a pixel takes the minimum (maximum) of its members starting from the
// identity: the type's largest value for erosion, its smallest for dilation, +-Inf
// for float and double, so members that all hold the same infinity give it back; an
// element without any set cell gives that start value everywhere. Flat
// elements of at most two dimensions run plane by plane through the platform's
// erosion and dilation (unsigned char, unsigned short, float) or the block-parallel
// Erode2dsBlocks / Dilate2dsBlocks; elements with heights of at most two dimensions
// through Erode2dsNFBlocks / Dilate2dsNFBlocks; elements of three or more
// dimensions through an N-dimensional walker on the calling thread. Integer images
// form source +- height in 64 bits and clamp once to the type (heights rounded to
// nearest, halves to even, saturated to 32 bits; for unsigned char and unsigned
// short dilation with no negative height, halves up and clamped to 0..2^32 - 1);
// float images accumulate in double and round once to float. A NaN never replaces
// the running value.
//
// Failures (Exception): "Sizes mismatch" (an element with more dimensions than the
// image), "unsupported value" (a padding mode outside 0-5), "Dimensions mismatch" /
// "Kernel exceed source dimensions." (walkers), "Memory allocation failed".
#ifndef KRT_MORPHOLOGY_MORPHOLOGYN_H
#define KRT_MORPHOLOGY_MORPHOLOGYN_H

#include "ArrayNT.h"
#include "Strel/Strel.h"

template <class T>
struct MorphPadding {
    int mode;
    T value;
    bool binary;

    MorphPadding(int m = 5, T v = T(), bool b = false) : mode(m), value(v), binary(b) {}
    T GetErodePadValue(bool infinite) const;
    T GetDilatePadValue(bool infinite) const;
};

template <class T>
using PaddingOption = MorphPadding<T>;

template <class T>
void ErodeN(const ArrayNT<T>& src, ArrayNT<T>& dst, const CStrel& strel, const MorphPadding<T>& padding,
            bool reflect);
template <class T>
void DilateN(const ArrayNT<T>& src, ArrayNT<T>& dst, const CStrel& strel, const MorphPadding<T>& padding,
             bool reflect);

// One element on a bordered source (its memory must reach the element around the
// region); dst's region has src's region sizes. `valid` (integer images with
// heights only, may be null): a map of src's shape; cells where it is 0 take no
// part.
template <class T>
void ErodeFlat(const ArrayNT<T>& src, ArrayNT<T>& dst, const ArrayNT<unsigned char>& mask,
               const CVector2<int>& anchor);
template <class T>
void DilateFlat(const ArrayNT<T>& src, ArrayNT<T>& dst, const ArrayNT<unsigned char>& mask,
                const CVector2<int>& anchor);
template <class T>
void ErodeNF(const ArrayNT<T>& src, ArrayNT<T>& dst, const ArrayNT<unsigned char>& mask,
             const ArrayNT<double>& height, const CVector2<int>& anchor, const ArrayNT<unsigned char>* valid = nullptr);
template <class T>
void DilateNF(const ArrayNT<T>& src, ArrayNT<T>& dst, const ArrayNT<unsigned char>& mask,
              const ArrayNT<double>& height, const CVector2<int>& anchor, const ArrayNT<unsigned char>* valid = nullptr);

#endif  // KRT_MORPHOLOGY_MORPHOLOGYN_H
