// The structuring element model: set-up of single elements from masks and heights,
// the decomposition, its border sizes and flat flags, and the three
// transformations (reflection, translation, change of the number of dimensions).
#include "Strel/Strel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Strel/StrelArrays.h"

using namespace strel_detail;

namespace {

// The pointer must be the CSingleStrelVector allocated by the CStrel constructor; the cast
// restores its type so that delete runs the right destructor.
void DeleteSequence(void* p) { delete static_cast<CSingleStrelVector*>(p); }

// The region of src becomes the whole of dst, so a mask that was a window into a larger array ends
// up dense. The linear indexing used throughout depends on this. Nothing is copied when either
// side is empty.
template <class T>
void CopyDense(const ArrayNT<T>& src, ArrayNT<T>& dst) {
    CVector2<int> sizes;
    sizes.Copy(src.GetRoiSizes());
    dst.Init(sizes);
    if (dst.GetNumEl() > 0 && src.GetNumEl() > 0) dst.CopyRoi(src);
}

// dst = the cells of the dense src in reverse linear order, same dimensions.
template <class T>
void Reverse(const ArrayNT<T>& src, ArrayNT<T>& dst) {
    CVector2<int> sizes;
    sizes.Copy(src.GetDims());
    dst.Init(sizes);
    const int n = src.GetNumEl();
    const T* s = src.GetData();
    T* d = dst.GetData();
    // Reversing the linear order reverses every subscript at once. In a 2 x 3 array cell (0, 1) is
    // number 2 and goes to number 3, which is cell (1, 1).
    for (int k = 0; k < n; ++k) d[k] = s[n - 1 - k];
}

}  // namespace

std::int64_t StrelCellCount(const CVector2<int>& sizes) {
    std::int64_t n = 1;
    for (int i = 0; i < sizes.GetSize(); ++i) {
        Verify(sizes[i] >= 0, "Illegal value");
        // The running product is at most 2^26 before each step, so multiplying by an int cannot
        // overflow 64 bits. An empty size list gives 1, and a zero size makes the result 0.
        n *= sizes[i];
        Verify(n <= kMaxStrelCells, "Structuring element is too large");
    }
    return n;
}

void CopyStrelArray(const ArrayNT<unsigned char>& src, ArrayNT<unsigned char>& dst) { CopyDense(src, dst); }
void CopyStrelArray(const ArrayNT<double>& src, ArrayNT<double>& dst) { CopyDense(src, dst); }

// ---- CSingleStrel ---------------------------------------------------------------------

CSingleStrel::CSingleStrel(const ArrayNT<unsigned char>& mask) : flat(true) { SetNhood(mask); }

CSingleStrel::CSingleStrel(const ArrayNT<unsigned char>& mask, const ArrayNT<double>& heights) : flat(true) {
    SetNhood(mask, heights);
}

// Everything else in the element is derived from the mask here, so code that changes nhood
// directly leaves the reflection, the origin and the heights stale until this is called again.
// Earlier heights are discarded.
void CSingleStrel::SetNhood(const ArrayNT<unsigned char>& mask) {
    CopyDense(mask, nhood);
    Reverse(nhood, reflectedNhood);
    const int n = nhood.GetDimsNum();
    leading.Resize(n);
    trailing.Resize(n);
    for (int i = 0; i < n; ++i) {
        const int d = nhood.GetDims()[i];
        // Size 5 gives 2 cells before and 2 after the origin; size 4 gives 1 and 2. An empty
        // dimension gets leading 0 and trailing -1, which PadSizes turns into a border of 0.
        leading[i] = d > 0 ? (d - 1) >> 1 : 0;
        trailing[i] = d - leading[i] - 1;
    }
    const std::vector<int> dims = ToStd(nhood.GetDims());
    MakeFilled(height, dims, 0.0);
    MakeFilled(reflectedHeight, dims, 0.0);
    flat = true;
}

void CSingleStrel::SetNhood(const ArrayNT<unsigned char>& mask, const ArrayNT<double>& heights) {
    // The mask is set first because it resets the heights and the origin. A height mismatch found
    // below throws after that, so the element then already holds the new mask.
    SetNhood(mask);
    CopyDense(heights, height);
    const int n = nhood.GetNumEl();
    if (n == 0) {
        flat = true;
        return;
    }
    // The heights must cover the mask cell for cell: the same first dimension and the
    // same number of cells.
    Verify(height.GetNumEl() == n && height.GetDim(0) == nhood.GetDim(0), "Sizes mismatch: Dst, Mask");
    const unsigned char* m = nhood.GetData();
    double* h = height.GetData();
    for (int k = 0; k < n; ++k)
        if (m[k] == 0) h[k] = 0.0;
    Reverse(height, reflectedHeight);
    flat = true;
    for (int k = 0; k < n; ++k)
        if (!(std::fabs(h[k]) <= 2.220446049250313e-16)) flat = false;
}

void CSingleStrel::GetHeight(ArrayNT<double>& out, bool reflected) const {
    out = reflected ? reflectedHeight : height;
}

CSingleStrel CSingleStrel::Reflect() const {
    const int n = nhood.GetDimsNum();
    const std::vector<int> dims = ToStd(nhood.GetDims());
    // An element without cells has nothing to reflect.
    if (nhood.GetNumEl() == 0) return CSingleStrel(nhood, height);
    std::vector<int> grown(dims);
    bool changed = false;
    for (int i = 0; i < n; ++i) {
        // An even size gains one cell, an odd one none. In size 4 the origin cell 1 moves to cell
        // 2 when reversed, which is the origin of size 5 but not of size 4.
        grown[static_cast<size_t>(i)] += trailing[i] - leading[i];
        changed = changed || trailing[i] != leading[i];
    }
    // With odd sizes only, the origin is the centre and the stored reversed arrays are already the
    // answer.
    if (!changed) return CSingleStrel(reflectedNhood, reflectedHeight);
    StrelCellCount(FromStd(grown));
    ArrayNT<unsigned char> m;
    ArrayNT<double> h;
    MakeFilled(m, grown, static_cast<unsigned char>(0));
    MakeFilled(h, grown, 0.0);
    const std::vector<int> zero(dims.size(), 0);
    // Placing the reversed cells at the start puts the added zero cell at the far end of each even
    // dimension.
    PlaceBox(reflectedNhood.GetData(), dims, m.GetData(), grown, zero);
    PlaceBox(reflectedHeight.GetData(), dims, h.GetData(), grown, zero);
    return CSingleStrel(m, h);
}

CSingleStrel CSingleStrel::Translate(const CVector2<int>& offset) const {
    const int c = std::max(offset.GetSize(), nhood.GetDimsNum());
    const std::vector<int> dims = SizesOf(nhood, c);
    if (nhood.GetNumEl() == 0) return CSingleStrel(nhood, height);
    std::vector<int> start(static_cast<size_t>(c), 0), grown(static_cast<size_t>(c), 0);
    bool changed = false;
    std::int64_t cells = 1;
    for (int i = 0; i < c; ++i) {
        const size_t u = static_cast<size_t>(i);
        std::int64_t j = i < offset.GetSize() ? offset[i] : 0;
        std::int64_t s = 0, size = dims[u];
        // An even size is first made odd, which leaves one spare cell. It goes in front for
        // offsets of 0 or more; for negative ones it goes behind and already accounts for one
        // step, hence j += 1. Size 4 moved by -1 becomes size 5 with start 0: the old origin cell
        // 1 is one below the new origin 2.
        if (dims[u] % 2 == 0) {
            s = 1;
            size = dims[u] + 1;
            if (j < 0) {
                s = 0;
                j += 1;
            }
        }
        // Each remaining step adds two cells, on the side the element moves away from. Size 3
        // moved by 2 gives size 7 and start 4, so the old origin lands in cell 5, two past the new
        // origin 3.
        s += 2 * std::max<std::int64_t>(j, 0);
        size += 2 * std::llabs(j);
        // The size is checked before it enters the product, and both before the casts to int.
        Verify(size <= kMaxStrelCells, "Structuring element is too large");
        cells *= size;
        Verify(cells <= kMaxStrelCells, "Structuring element is too large");
        start[u] = static_cast<int>(s);
        grown[u] = static_cast<int>(size);
        changed = changed || grown[u] != dims[u];
    }
    // This is reached only for odd sizes and a zero offset, since even sizes grow even when
    // nothing moves.
    if (!changed) return CSingleStrel(nhood, height);
    ArrayNT<unsigned char> m;
    ArrayNT<double> h;
    MakeFilled(m, grown, static_cast<unsigned char>(0));
    MakeFilled(h, grown, 0.0);
    PlaceBox(nhood.GetData(), dims, m.GetData(), grown, start);
    PlaceBox(height.GetData(), dims, h.GetData(), grown, start);
    return CSingleStrel(m, h);
}

void CSingleStrel::SetDimsNum(int n) {
    const int m = nhood.GetDimsNum();
    if (n == m || n < 1) return;
    if (n < m) {
        const std::vector<int> dims = ToStd(nhood.GetDims());
        std::vector<int> kept(dims.begin(), dims.begin() + n);
        ArrayNT<unsigned char> mask;
        ArrayNT<double> h;
        MakeFilled(mask, kept, static_cast<unsigned char>(0));
        MakeFilled(h, kept, 0.0);
        const std::int64_t count = Count(kept);
        std::vector<int> s, full(static_cast<size_t>(m));
        for (std::int64_t k = 0; k < count; ++k) {
            Subscripts(k, kept, s);
            // Dropped dimensions are read at their origin cell, so the slice passes through the
            // origin: going from 3 x 3 x 5 to two dimensions reads third subscript 2.
            for (int i = 0; i < m; ++i) full[static_cast<size_t>(i)] = i < n ? s[static_cast<size_t>(i)] : leading[i];
            const std::int64_t src = Linear(full, dims);
            mask.GetData()[k] = nhood.GetData()[src];
            h.GetData()[k] = height.GetData()[src];
        }
        // Going through SetNhood rebuilds the reflection, the origin and the flat flag for the new
        // dimensions.
        SetNhood(mask, h);
        return;
    }
    ArrayNT<unsigned char> mask(nhood);
    ArrayNT<double> h(height);
    mask.ExtendDimension(n);
    h.ExtendDimension(n);
    SetNhood(mask, h);
}

// ---- CStrel ---------------------------------------------------------------------------

CStrel::CStrel() : dimsNum(0), flag(false), decomposition(new CSingleStrelVector, &DeleteSequence) {}

// The decomposition is still empty at this point, so even a one-cell mask is kept.
CStrel::CStrel(const ArrayNT<unsigned char>& mask) : CStrel() { Append(CSingleStrel(mask)); }

void CStrel::Append(const CSingleStrel& element) {
    // A flat single cell changes nothing in a sequence, so it is left out, and its number of
    // dimensions does not count towards dimsNum. A single cell with a non-zero height is kept
    // because it still raises values; the ball relies on this for its short lines.
    if (element.GetNumCells() == 1 && element.flat && !decomposition->empty()) {
        Verify(element.nhood.GetData()[0] != 0, "Empty strel input is illegal");
        return;
    }
    decomposition->push_back(element);
    dimsNum = std::max(dimsNum, element.GetDimsNum());
}

// Only the elements are taken over, not the nhood and height of other, so the whole shape is not
// updated here.
void CStrel::AppendStrel(const CStrel& other) {
    const int count = other.GetNumSingleStrels();
    for (int i = 0; i < count; ++i) Append(other.GetSingleStrel(i));
}

CSingleStrel& CStrel::GetSingleStrel(int i) {
    CSingleStrelVector& v = *decomposition;
    Verify(i >= 0 && i < static_cast<int>(v.size()), "index is out of range");
    return v[static_cast<size_t>(i)];
}

const CSingleStrel& CStrel::GetSingleStrel(int i) const {
    const CSingleStrelVector& v = *decomposition;
    Verify(i >= 0 && i < static_cast<int>(v.size()), "index is out of range");
    return v[static_cast<size_t>(i)];
}

namespace {
// Common part of the two border queries. Elements applied one after another need the sum of their
// borders, a single pass only the largest. For sizes 5 and 4 the sums are 3 before and 4 after,
// the maxima 2 and 2.
void PadSizes(const CStrel& s, CVector2<int>& before, CVector2<int>& after, bool reflect, int n, bool sum) {
    const int size = std::max(s.dimsNum, n);
    before.Resize(size);
    after.Resize(size);
    before.Fill(0);
    after.Fill(0);
    const int count = s.GetNumSingleStrels();
    for (int e = 0; e < count; ++e) {
        const CSingleStrel& el = s.GetSingleStrel(e);
        // Copies share the decomposition but each has its own dimsNum, so an element can have more
        // dimensions than the result has entries; the minimum keeps the writes in range.
        const int nd = std::min(el.GetDimsNum(), size);
        for (int j = 0; j < nd; ++j) {
            const int d = el.nhood.GetDims()[j];
            const int l = el.leading[j];
            const int a = d - l > 1 ? d - l - 1 : 0;
            const int b = l > 0 ? l : 0;
            if (sum) {
                after[j] += a;
                before[j] += b;
            } else {
                after[j] = std::max(after[j], a);
                before[j] = std::max(before[j], b);
            }
        }
    }
    if (reflect) {
        // The exchange goes through a temporary because before is overwritten first.
        CVector2<int> t;
        t.Copy(before);
        before.Copy(after);
        after.Copy(t);
    }
}
}  // namespace

void CStrel::GetPadSize(CVector2<int>& before, CVector2<int>& after, bool reflect, int n) const {
    PadSizes(*this, before, after, reflect, n, true);
}

void CStrel::GetMaxPadSize(CVector2<int>& before, CVector2<int>& after, bool reflect, int n) const {
    PadSizes(*this, before, after, reflect, n, false);
}

// The flags live in the shared decomposition, so a change here shows in all copies. Forcing leaves
// the stored heights alone, and a later call with force unset can restore the flags from them.
void CStrel::SetFlat(bool force) {
    const int count = GetNumSingleStrels();
    for (int e = 0; e < count; ++e) {
        CSingleStrel& el = GetSingleStrel(e);
        if (force || el.height.GetNumEl() == 0) {
            el.flat = true;
            continue;
        }
        const int n = el.height.GetNumEl();
        const double* h = el.height.GetData();
        bool flatNow = true;
        for (int k = 0; k < n; ++k)
            if (!(std::fabs(h[k]) <= 1.1754943508222875e-38)) flatNow = false;
        el.flat = flatNow;
    }
}

bool CStrel::IsFlat() const {
    const int count = GetNumSingleStrels();
    // Only the stored flags are consulted, so after a forced SetFlat the answer is true even with
    // non-zero heights.
    for (int e = 0; e < count; ++e)
        if (!GetSingleStrel(e).flat) return false;
    return true;
}

void CStrel::SetNhood(const ArrayNT<unsigned char>& mask) { CopyDense(mask, nhood); }

void CStrel::SetHeight(const ArrayNT<double>& heights) { CopyDense(heights, height); }

CStrel CStrel::Reflect() const {
    CStrel r;
    const int count = GetNumSingleStrels();
    // Reflecting a dilation sequence is the same as reflecting each element, so the order is kept.
    // The results go into a fresh CStrel, and copies sharing this decomposition are unaffected.
    for (int e = 0; e < count; ++e) r.Append(GetSingleStrel(e).Reflect());
    const int n = nhood.GetNumEl();
    if (n > 0) {
        // Once nhood is filled, height must have the same number of cells, or the call throws; an
        // empty nhood skips the whole-shape part.
        Verify(height.GetNumEl() == n, "Sizes mismatch");
        ArrayNT<unsigned char> m;
        ArrayNT<double> h;
        Reverse(nhood, m);
        CVector2<int> dims;
        dims.Copy(nhood.GetDims());
        h.Init(dims);
        for (int k = 0; k < n; ++k) h.GetData()[k] = height.GetData()[n - 1 - k];
        const std::vector<int> old = ToStd(dims);
        std::vector<int> grown(old);
        bool changed = false;
        for (int j = 0; j < std::min(dimsNum, static_cast<int>(old.size())); ++j) {
            // Even sizes get one more cell, as for single elements: a 4 x 3 shape becomes 5 x 3,
            // with the reversed cells placed at the start.
            grown[static_cast<size_t>(j)] += (old[static_cast<size_t>(j)] + 1) % 2;
            changed = changed || grown[static_cast<size_t>(j)] != old[static_cast<size_t>(j)];
        }
        if (!changed) {
            r.nhood = m;
            r.height = h;
        } else {
            StrelCellCount(FromStd(grown));
            const std::vector<int> zero(old.size(), 0);
            MakeFilled(r.nhood, grown, static_cast<unsigned char>(0));
            MakeFilled(r.height, grown, 0.0);
            PlaceBox(m.GetData(), old, r.nhood.GetData(), grown, zero);
            PlaceBox(h.GetData(), old, r.height.GetData(), grown, zero);
        }
    }
    return r;
}

CStrel CStrel::Translate(const CVector2<int>& offset) const {
    CStrel r;
    const int count = GetNumSingleStrels();
    if (count == 0) return r;
    // Offsets add up along the sequence, so moving one element moves the whole shape; moving each
    // of them would repeat the offset count times.
    r.Append(GetSingleStrel(0).Translate(offset));
    for (int e = 1; e < count; ++e) r.Append(GetSingleStrel(e));
    const int n = nhood.GetNumEl();
    if (n == 0) return r;
    Verify(height.GetNumEl() == n, "Sizes mismatch");
    const int m = std::max(dimsNum, std::max(offset.GetSize(), nhood.GetDimsNum()));
    const std::vector<int> dims = SizesOf(nhood, m);
    std::vector<std::int64_t> reach(static_cast<size_t>(m), 0);
    std::vector<int> s;
    for (int k = 0; k < n; ++k) {
        if (nhood.GetData()[k] == 0) continue;
        Subscripts(k, dims, s);
        for (int i = 0; i < m; ++i) {
            const std::int64_t o = i < offset.GetSize() ? offset[i] : 0;
            const std::int64_t centre = (dims[static_cast<size_t>(i)] - 1) / 2;
            // The reach is the largest distance of a member cell from the origin after the move. A
            // full 3 x 3 shape moved by (2, 0) has reaches 3 and 1, giving a 7 x 3 result. Since
            // only members count, empty margins of the old array are not carried over.
            reach[static_cast<size_t>(i)] =
                std::max<std::int64_t>(reach[static_cast<size_t>(i)], std::llabs(s[static_cast<size_t>(i)] + o - centre));
        }
    }
    std::vector<int> sizes(static_cast<size_t>(m));
    std::int64_t cells = 1;
    for (int i = 0; i < m; ++i) {
        const std::int64_t size = 2 * reach[static_cast<size_t>(i)] + 1;
        Verify(size <= kMaxStrelCells, "Structuring element is too large");
        cells *= size;
        Verify(cells <= kMaxStrelCells, "Structuring element is too large");
        sizes[static_cast<size_t>(i)] = static_cast<int>(size);
    }
    MakeFilled(r.nhood, sizes, static_cast<unsigned char>(0));
    MakeFilled(r.height, sizes, 0.0);
    std::vector<int> p(static_cast<size_t>(m));
    for (int k = 0; k < n; ++k) {
        const unsigned char v = nhood.GetData()[k];
        if (v == 0) continue;
        Subscripts(k, dims, s);
        for (int i = 0; i < m; ++i) {
            const size_t u = static_cast<size_t>(i);
            const std::int64_t o = i < offset.GetSize() ? offset[i] : 0;
            // The subscript is taken relative to the old origin, moved, and counted from the new
            // origin, which is cell reach. In the example row 0 goes to 0 + 3 + 2 - 1 = 4. The
            // reach came from the same cells, so p stays within sizes.
            p[u] = static_cast<int>(s[u] + reach[u] + o - (dims[u] - 1) / 2);
        }
        const std::int64_t at = Linear(p, sizes);
        r.nhood.GetData()[at] = v;
        r.height.GetData()[at] = height.GetData()[k];
    }
    return r;
}
