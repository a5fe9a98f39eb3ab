// NHoodSteps: linear offsets of the members of a neighbourhood mask (non-zero cells
// of an ArrayNT<unsigned char>), laid over an array with given element steps.
// ReconSteps: the offsets of a connectivity with the halves ahead of (>= 0) and
// behind (<= 0) an element in raster order.
#ifndef KRT_NHOODSTEPS_H
#define KRT_NHOODSTEPS_H

#include "Vector2.h"

template <class T> class ArrayNT;
template <class T> class Array2dT;

class NHoodSteps {
public:
    // Offsets around the mask's centre ((size - 1) / 2 per dimension), in walk order;
    // a zero offset dropped when skipZero. "Connectivity array must have equal or
    // lower dimension than the image dimension." when the mask has more dimensions
    // than arrayDims.
    static void GetFullStep(int arrayDims, const CVector2<int>& steps, const ArrayNT<unsigned char>& mask,
                            CVector2<int>& offsets, bool skipZero);
    // Entries of full that are >= 0 (leading) / <= 0 (trailing), in order.
    static void GetLeadingStep(const CVector2<int>& full, CVector2<int>& leading, bool unused);
    static void GetTralierStep(const CVector2<int>& full, CVector2<int>& trailing, bool unused);
    // Offsets around the given centre, with each member's linear index in the mask.
    // "Kernel dimensions exceeding array ones." when steps is shorter than the mask's dims.
    static void GetKernelSteps(const CVector2<int>& steps, const ArrayNT<unsigned char>& mask,
                               const CVector2<int>& centre, CVector2<int>& offsets, CVector2<int>& cellIndices);
    static void GetKernelSteps(const CVector2<int>& steps, const ArrayNT<unsigned char>& mask,
                               const CVector2<int>& centre, CVector2<int>& offsets);
    // One row per member: its subscripts minus the centre (width = mask dimensions).
    static void GetKernelSubIndices(const ArrayNT<unsigned char>& mask, const CVector2<int>& centre,
                                    Array2dT<int>& subscripts);
    NHoodSteps& operator=(const NHoodSteps&) { return *this; }
};

class ReconSteps {
public:
    ReconSteps(int arrayDims, const CVector2<int>& steps, const ArrayNT<unsigned char>& connectivity);
    // Shares the three lists.
    ReconSteps(const ReconSteps& other);
    ReconSteps& operator=(const ReconSteps& other);
    ~ReconSteps();

    CVector2<int> full;      // every non-zero offset, walk order
    CVector2<int> leading;   // entries of full >= 0
    CVector2<int> trailing;  // entries of full <= 0
};

#endif  // KRT_NHOODSTEPS_H
