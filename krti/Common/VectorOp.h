// Point lists ordered by (y, x).
//
// CSortXY<T> (T = int, float, double) sorts points by y, then by x. Its records
// CSortXYEntryInd hold x, y and the point's position in the input list; the position
// takes no part in the order, and the order of equal points after a sort is not
// defined. A NaN coordinate sorts after every number, so the order stays a strict
// weak order and the sort stays within its records.
//
// SortXY (x, y, xSorted, ySorted): the n = length(x) points sorted by (y, x) into
// the first n elements of xSorted and ySorted. y must hold n elements and the
// outputs at least n ("sizes mismatch").
//
// UniquePoints (x, y, xOut, yOut): the distinct points of the list in (y, x) order;
// xOut and yOut become vectors of that many elements. x and y must have one length
// ("sizes mismatch", nothing written); an empty list leaves the outputs as they were.
//
// GetValuesAt (source, xs, ys, values), T = float or Ipp32fc: values[i] = the element
// of source at column xs[i], row ys[i], counted from the start of its memory (the
// callers pass whole arrays) (ExtractVals: "Sizes mismatch" when xs, ys and
// values differ in length, "Index out of range" for a position outside the image).
// SetValuesAt (values, xs, ys, destination): the element at (xs[i], ys[i]) becomes
// values[i], in list order (a repeated position keeps the last value); the same
// checks, and nothing is written on a refusal.
//
// SelectByMask (values, mask, output): output becomes the values whose mask element is
// not 0, in order ("Sizes mismatch" when values and mask differ in length).
//
// Failures throw Exception ("Error Message: <text>").
#ifndef KRT_COMMON_VECTOROP_H
#define KRT_COMMON_VECTOROP_H

#include "ArrayNT.h"
#include "Vector2.h"
#include "VectorNT.h"
#include "ipptypes.h"

template <class T>
class CSortXY {
public:
    struct CSortXYEntryInd {
        T x;
        T y;
        int index;
    };

    // a before b: a.y < b.y, or equal y and a.x < b.x.
    static bool Less(const CSortXYEntryInd& a, const CSortXYEntryInd& b);
    // Sorts the records in place.
    static void Sort(CVector2<CSortXYEntryInd>& records);
    // Sorts the n points (x[k], y[k]) into xSorted and ySorted; "Memory allocation
    // failed" when the records cannot be had.
    static void Sort(const T* x, const T* y, int n, T* xSorted, T* ySorted);
    // The list forms: n = length of X; Y and the outputs must hold at least n elements
    // ("sizes mismatch"). The first also returns I[k] = the input position of the k-th
    // sorted point (used with T = double); the second sorts lists in place when the
    // outputs are the inputs (T = float); the third fills arrays (T = int).
    static void Sort(const VectorNT<T>& X, const VectorNT<T>& Y, VectorNT<T>& XSorted, VectorNT<T>& YSorted,
                     VectorNT<int>& I);
    static void Sort(const CVector2<T>& X, const CVector2<T>& Y, CVector2<T>& XSorted, CVector2<T>& YSorted);
    static void Sort(const VectorNT<T>& X, const VectorNT<T>& Y, Array2dT<T>& XSorted, Array2dT<T>& YSorted);
};

void SortXY(const VectorNT<int>& x, const VectorNT<int>& y, VectorNT<int>& xSorted, VectorNT<int>& ySorted);

void UniquePoints(const VectorNT<int>& x, const VectorNT<int>& y, VectorNT<int>& xOut, VectorNT<int>& yOut);

template <class T>
void GetValuesAt(const Array2dT<T>& source, const VectorNT<int>& xs, const VectorNT<int>& ys, VectorNT<T>& values);

void SetValuesAt(const VectorNT<Ipp32fc>& values, const VectorNT<int>& xs, const VectorNT<int>& ys,
                 Array2dT<Ipp32fc>& destination);

void SelectByMask(const VectorNT<int>& values, const VectorNT<int>& mask, VectorNT<int>& output);

#endif  // KRT_COMMON_VECTOROP_H
