// Structuring elements.
//
// CSingleStrel: one element of a decomposition: its mask (`nhood`, a cell is a
// member when non-zero), the mask reversed in linear order (`reflectedNhood`, the
// point reflection of the whole array), one height per cell (`height`, 0 on
// non-member cells) and the heights reversed, the cells before (`leading`,
// (size - 1) >> 1) and after (`trailing`, size - 1 - leading) the origin in every
// dimension, and `flat`, set when every height is within 2^-52 of 0.
//
// CStrel: the ordered decomposition (`decomposition`, applied one element after the
// other) and an optional description of the whole element (`nhood`, `height`),
// which the morphology engine never reads. Copies of a CStrel share the
// decomposition (an element appended through one copy is seen by all) and the
// arrays; copies of a CSingleStrel share its arrays. `flag` is carried by copies and
// read by nobody.
//
// Origin rule, for every array here: the origin of a dimension of size d is cell
// (d - 1) >> 1, the centre for odd sizes and the lower of the two central cells for
// even ones. Reflection and translation grow arrays by zero cells where the
// transformed origin would otherwise leave that cell.
//
// Every failure throws Exception ("Error Message: <text>").
#ifndef KRT_STREL_STREL_H
#define KRT_STREL_STREL_H

#include <cstdint>
#include <vector>

#include "ArrayNT.h"
#include "AutoPtr.h"
#include "Vector2.h"

// Largest number of cells of any array a structuring element builds; larger
// requests fail with "Structuring element is too large" before anything is
// allocated.
const std::int64_t kMaxStrelCells = std::int64_t(1) << 26;

// Product of the sizes in 64 bits; "Structuring element is too large" above
// kMaxStrelCells, "Illegal value" for a negative size.
std::int64_t StrelCellCount(const CVector2<int>& sizes);

class CSingleStrel {
public:
    // Flat element of the mask (the mask's region must be the whole mask).
    explicit CSingleStrel(const ArrayNT<unsigned char>& mask);
    // Element of the mask and heights; heights of non-member cells become 0.
    CSingleStrel(const ArrayNT<unsigned char>& mask, const ArrayNT<double>& heights);
    // Copies share the arrays.
    CSingleStrel(const CSingleStrel& other) = default;
    CSingleStrel& operator=(const CSingleStrel& other) = default;
    ~CSingleStrel() = default;

    void SetNhood(const ArrayNT<unsigned char>& mask);
    void SetNhood(const ArrayNT<unsigned char>& mask, const ArrayNT<double>& heights);

    int GetDimsNum() const { return nhood.GetDimsNum(); }
    // Number of cells of the mask.
    int GetNumCells() const { return nhood.GetNumEl(); }
    // out shares `reflectedHeight` (reflected) or `height`.
    void GetHeight(ArrayNT<double>& out, bool reflected) const;
    // Cells before the origin in the orientation applied: `trailing` when
    // reflected, else `leading`.
    const CVector2<int>& GetLeading(bool reflected) const { return reflected ? trailing : leading; }
    const CVector2<int>& GetOrigin(bool reflected) const { return GetLeading(reflected); }

    // Point reflection through the origin (even sizes grow by one zero cell at the end).
    CSingleStrel Reflect() const;
    // Moved by offset (one entry per dimension at least; more entries add dimensions).
    CSingleStrel Translate(const CVector2<int>& offset) const;
    // Keeps the slice through the origin (n smaller) or adds dimensions of size 1.
    void SetDimsNum(int n);

    ArrayNT<unsigned char> nhood;
    ArrayNT<unsigned char> reflectedNhood;
    bool flat;
    ArrayNT<double> height;
    ArrayNT<double> reflectedHeight;
    CVector2<int> leading;
    CVector2<int> trailing;
};

class CSingleStrelVector : public std::vector<CSingleStrel> {};

class CStrel {
public:
    CStrel();
    // One flat element of the mask; `nhood` and `height` stay empty.
    explicit CStrel(const ArrayNT<unsigned char>& mask);
    CStrel(const CStrel& other) = default;
    CStrel& operator=(const CStrel& other) = default;
    ~CStrel() = default;

    // Appends a copy of the element, except a one-cell flat element when the
    // decomposition is not empty (the identity; "Empty strel input is illegal"
    // when its cell is 0).
    void Append(const CSingleStrel& element);
    // Appends the elements of other in order, through Append.
    void AppendStrel(const CStrel& other);
    int GetNumSingleStrels() const { return static_cast<int>(decomposition->size()); }
    // Element i; "index is out of range" outside 0 .. count - 1.
    CSingleStrel& GetSingleStrel(int i);
    const CSingleStrel& GetSingleStrel(int i) const;

    // Cells before and after the origin of the whole decomposition (sum over the
    // elements) and of its largest element (maximum); max(dimsNum, n) entries;
    // exchanged when reflect is set.
    void GetPadSize(CVector2<int>& before, CVector2<int>& after, bool reflect, int n) const;
    void GetMaxPadSize(CVector2<int>& before, CVector2<int>& after, bool reflect, int n) const;
    // Margins of the packed-bit binary operations, max(dimsNum, 2) entries: per
    // dimension the sum of the elements' leading (lead) or trailing (trail)
    // half-sizes, plus the largest of them, plus one; exchanged when reflect is set
    // (Morphology/BinaryMorph.cpp).
    void GetBinaryPadSize(CVector2<int>& lead, CVector2<int>& trail, bool reflect) const;

    // force: every element flat; otherwise each element's flag from its heights
    // (flat when every height is within 1.1754943508222875e-38 of 0).
    void SetFlat(bool force);
    // True when every element is flat (or there is none).
    bool IsFlat() const;

    // Copies of the whole neighbourhood and heights.
    void SetNhood(const ArrayNT<unsigned char>& mask);
    void SetHeight(const ArrayNT<double>& heights);

    CStrel Reflect() const;
    CStrel Translate(const CVector2<int>& offset) const;

    // Fills `nhood` (and `height` for a sequence with heights) by dilating a single
    // point by the decomposition; implemented with the morphology engine
    // (Morphology/ComputeNhood.cpp). Nothing for an empty decomposition.
    void ComputeNhood();
    void ComposeNhood() { ComputeNhood(); }

    int dimsNum;
    bool flag;
    ArrayNT<unsigned char> nhood;
    ArrayNT<double> height;
    AutoPtr<CSingleStrelVector> decomposition;
};

// Deep copies of a whole array (its region) into a fresh dense array.
void CopyStrelArray(const ArrayNT<unsigned char>& src, ArrayNT<unsigned char>& dst);
void CopyStrelArray(const ArrayNT<double>& src, ArrayNT<double>& dst);

#endif  // KRT_STREL_STREL_H
