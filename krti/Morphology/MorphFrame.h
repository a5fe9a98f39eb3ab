// MorphFrame: the framed working layout of the neighbourhood engines (reconstruction,
// regional extrema, labelling, filling, watershed).
//
// An image region of sizes s is copied into a dense buffer one (or more) elements
// larger on each side of every dimension, first dimension fastest. The frame holds a
// value chosen by the operation, so neighbours are reached by fixed linear offsets
// without bounds tests. `runStarts` lists the linear index of the first interior
// element of every interior run along dimension 0 (each `runLength` long), in
// increasing order: walking the runs visits the region in memory order.
//
//   FrameLoad / FrameStore  copy an array's region into / out of the interior
//   FrameFill               set a whole buffer to a value
//   FrameRuns               where an array's region runs start, to write results
//                           straight from a framed buffer
//   MorphFrame::Offsets     the linear offsets of a connectivity mask's set cells,
//                           centre excluded, in the mask's order (first dimension
//                           fastest); "Connectivity array must have equal or lower
//                           dimension than the image dimension." for a mask with
//                           more dimensions than the frame
//   Conn2dCode              4 or 8 when the connectivity's mask is two-dimensional
//                           and marks exactly the 4- or 8-neighbourhood, else 0:
//                           the test that lets an operation take a two-dimensional
//                           route (a count alone does not say which cells are set)
//
// Sizes whose framed element count does not fit an int fail with "Memory allocation
// failed", as does a buffer that cannot be had.
#ifndef KRT_MORPHOLOGY_MORPHFRAME_H
#define KRT_MORPHOLOGY_MORPHFRAME_H

#include <limits>
#include <vector>

#include "ArrayNT.h"
#include "Strel/Connectivity.h"

class MorphFrame {
public:
    // Region sizes (one per dimension, at least one dimension), frame width `border`.
    MorphFrame(const CVector2<int>& sizes, int border = 1);
    MorphFrame(const std::vector<int>& sizes, int border = 1);
    // The layout of a dense array that carries its own frame: memory dims, the
    // region's starts and sizes (border is then -1 and Index is not used).
    static MorphFrame OfArray(const ArrayN& a);

    void Offsets(const ArrayNT<unsigned char>& mask, std::vector<int>& full) const;
    // Linear index of the interior element with zero-based region subscripts sub.
    int Index(const int* sub) const;
    // Number of interior elements.
    long long RegionCount() const { return static_cast<long long>(runLength) * static_cast<long long>(runStarts.size()); }

    int dimsNum;
    int border;
    std::vector<int> sizes;   // region sizes
    std::vector<int> padded;  // sizes + 2 x border
    std::vector<int> steps;   // element steps of the framed buffer
    int count;                // framed element count
    int runLength;
    std::vector<int> runStarts;

private:
    void Build(const std::vector<int>& s, int b);
};

// The sizes of an array's region (its region sizes for every dimension).
std::vector<int> RegionSizes(const ArrayN& a);

// A buffer of n elements; "Memory allocation failed" when it cannot be had.
template <class T>
void FrameAllocate(std::vector<T>& buffer, long long n);

template <class T>
void FrameFill(std::vector<T>& buffer, T value);
// src's region (of the frame's sizes) into the interior of buf; "Sizes mismatch" when
// the region sizes differ.
template <class T>
void FrameLoad(const ArrayNT<T>& src, const MorphFrame& frame, T* buf);
// The interior of buf into dst's region; "Sizes mismatch" when the sizes differ.
template <class T>
void FrameStore(const T* buf, const MorphFrame& frame, ArrayNT<T>& dst);
// The first element of every run of a's region along dimension 0, in the order of a
// frame's runStarts (empty for an empty region).
template <class T>
void FrameRuns(ArrayNT<T>& a, std::vector<T*>& runs);
template <class T>
void FrameRuns(const ArrayNT<T>& a, std::vector<const T*>& runs);

int Conn2dCode(const CConnectivity& conn);

// The neutral extremes of the engines: minus and plus infinity for float and double,
// the type's range ends for the integer types.
template <class T>
inline T MorphLowest() {
    return std::numeric_limits<T>::has_infinity ? -std::numeric_limits<T>::infinity()
                                                : std::numeric_limits<T>::lowest();
}
template <class T>
inline T MorphHighest() {
    return std::numeric_limits<T>::has_infinity ? std::numeric_limits<T>::infinity()
                                                : std::numeric_limits<T>::max();
}

// The order-reversing complement that the reconstruction-based operations work with:
// the bitwise complement of the integer types (maximum + minimum - x) and the exact
// negation -x of float and double, which comes back unchanged when applied twice
// (ImComplement, the image complement offered to users, keeps 1 - x).
template <class T>
inline T MorphFlip(T x) {
    if constexpr (std::numeric_limits<T>::is_integer)
        return static_cast<T>(~x);
    else
        return -x;
}

#endif  // KRT_MORPHOLOGY_MORPHFRAME_H
