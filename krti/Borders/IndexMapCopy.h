// CIndexMapCopy<T>: writes every element of a destination array from a source
// element chosen through one index map per destination dimension.
//
// Map d has one entry per destination index along d; entry j is the source index
// along d, counted from the first element of the source's region of interest, that
// destination index j takes. Copy() then writes the destination's memory from its
// first element in memory order (dimension 0 fastest): the element at
// (j0, ..., jn-1) receives the source element at sum over d of map_d[j_d] x source
// step d from the source's region start. Elements move bit for bit.
//
// Use: construct from (source, destination), write the maps (GetMap) or call
// CopySymmetric(), which writes them by the symmetric border rule and copies. The
// source and destination may be one array, provided every map sends the region to
// itself (entry start + c = c) and every other entry into the region: then the copy
// fills the border and leaves the region as it was.
//
// Both arrays: element type T ("Types mismatch"), the same number of dimensions
// ("Dimensions mismatch"), one sample per pixel and one plane ("Illegal input
// value"). Copy() refuses map entries that leave the source ("index is out of
// range") before it writes anything. The maps take the sum of the destination's
// sizes in ints; the copy allocates nothing else but a run table for dimension 0.
#ifndef KRT_BORDERS_INDEXMAPCOPY_H
#define KRT_BORDERS_INDEXMAPCOPY_H

#include <vector>

#include "ArrayNT.h"
#include "Vector2.h"

template <class T>
class CIndexMapCopy {
public:
    CIndexMapCopy(const ArrayN& source, const ArrayN& destination);
    ~CIndexMapCopy();
    CIndexMapCopy(const CIndexMapCopy&) = delete;
    CIndexMapCopy& operator=(const CIndexMapCopy&) = delete;

    // Number of dimensions, which is also the number of maps.
    int GetDimsNum() const { return dimsNum; }
    // Map of dimension d, written by the caller ("index is out of range" for a d
    // outside 0 .. dims - 1).
    CVector2<int>& GetMap(int d);

    // Writes the maps by the symmetric rule from the destination's region (start s,
    // size r, extent N per dimension): entry j = g((j - s) mod 2r), g(k) = k for
    // k < r, else 2r - 1 - k; then Copy(). Nothing is written when some region size
    // is 0.
    void CopySymmetric();
    // Writes the whole destination from the source through the maps.
    void Copy();

private:
    // A run of destination indices along dimension 0 whose source indices advance by
    // a fixed step of -1, 0 or 1.
    struct Run {
        int start;   // first destination index
        int length;  // destination indices in the run
        int source;  // source index of the first one
        int delta;   // source index step
    };

    // Dimensions d down to 0 for the destination rows below the source offset
    // `offset` (elements) already chosen by the dimensions above d.
    void CopyDimension(int d, std::ptrdiff_t offset);
    // One destination row along dimension 0.
    void CopyRow(std::ptrdiff_t offset);
    // "index is out of range" unless every map entry lies in the source.
    void CheckMaps() const;
    // Runs of map 0.
    void BuildRuns();

    int dimsNum;
    std::ptrdiff_t position;         // elements written so far
    std::vector<CVector2<int>> maps; // one per destination dimension
    CVector2<Run> runs;              // map 0 as runs
    int runsNum;
    ArrayNT<T> src;                  // shares the source's buffer
    ArrayNT<T> dst;                  // shares the destination's buffer
};

#endif  // KRT_BORDERS_INDEXMAPCOPY_H
