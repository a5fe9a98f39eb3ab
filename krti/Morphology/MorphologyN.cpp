// The grey morphology engine: the decomposition drivers, the per-element dispatch,
// the block-parallel plane operations and the N-dimensional walker.
#include "Morphology/MorphologyN.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#include "Borders/Borders.h"
#include "Common/RowBands.h"
#include "Exception.h"
#include "IppUtils.h"
#include "NHoodSteps.h"
#include "NIPPI/NIppiMorphology.h"
#include "Strider.h"
#include "TOperation.h"

namespace {

// ---- Per-pixel kernels ------------------------------------------------------------------

template <class T>
using AccOf = std::conditional_t<std::is_floating_point_v<T>, double, std::int64_t>;

template <class T, bool Erode>
struct Kernel {
    typedef AccOf<T> Acc;

    // Start values: the identities, infinite for float and double, so that a pixel
    // whose members all hold the same infinity keeps it.
    static T Start() { return Erode ? GetMaxValue(T(), true) : GetMinValue(T(), true); }
    static Acc AccStart() {
        if constexpr (std::is_floating_point_v<T>)
            return Erode ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
        else
            return Erode ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    static T Store(Acc a) {
        if constexpr (std::is_floating_point_v<T>) {
            return static_cast<T>(a);
        } else {
            const Acc lo = GetMinValue(T(), false), hi = GetMaxValue(T(), false);
            return static_cast<T>(a < lo ? lo : (a > hi ? hi : a));
        }
    }
    // Minimum (maximum) over the members; a value replaces the running one only when
    // strictly smaller (larger), so NaN never does.
    static T Flat(const T* p, const int* off, int n) {
        T acc = Start();
        for (int k = 0; k < n; ++k) {
            const T x = p[off[k]];
            if (Erode ? x < acc : x > acc) acc = x;
        }
        return acc;
    }
    static T NonFlat(const T* p, const int* off, const Acc* h, int n, const unsigned char* valid) {
        Acc acc = AccStart();
        for (int k = 0; k < n; ++k) {
            if (valid != nullptr && valid[off[k]] == 0) continue;
            const Acc x = static_cast<Acc>(p[off[k]]);
            const Acc c = Erode ? x - h[k] : x + h[k];
            if (Erode ? c < acc : c > acc) acc = c;
        }
        return Store(acc);
    }
};

// Heights of the member cells in the accumulator of T. Integer images: rounded to
// nearest (halves to even) and saturated to 32 bits; for the dilation of unsigned
// char and unsigned short with no negative height (over the whole array) rounded
// halves up and clamped to 0 .. 2^32 - 1.
template <class T, bool Erode>
std::vector<AccOf<T>> MemberHeights(const ArrayNT<double>& height, const CVector2<int>& cells) {
    std::vector<AccOf<T>> h(static_cast<size_t>(cells.GetSize()));
    const double* hd = reinterpret_cast<const double*>(height.memData);
    if constexpr (std::is_floating_point_v<T>) {
        for (int k = 0; k < cells.GetSize(); ++k) h[static_cast<size_t>(k)] = hd[cells[k]];
    } else {
        bool unsignedRule = false;
        if (!Erode && (std::is_same_v<T, unsigned char> || std::is_same_v<T, unsigned short>)) {
            double m = std::numeric_limits<double>::max();
            bool nan = false;
            const int n = height.GetNumEl();
            for (int k = 0; k < n; ++k) {
                nan = nan || std::isnan(hd[k]);
                m = std::min(m, hd[k]);
            }
            unsignedRule = !nan && m >= 0;
        }
        for (int k = 0; k < cells.GetSize(); ++k) {
            const double v = hd[cells[k]];
            double r;
            if (unsignedRule)
                r = v > 4294967295.0 ? 4294967295.0 : std::floor(v + 0.5);
            else if (std::isnan(v))
                r = 0;
            else
                r = std::max(-2147483648.0, std::min(2147483647.0, std::nearbyint(v)));
            h[static_cast<size_t>(k)] = static_cast<std::int64_t>(r);
        }
    }
    return h;
}

// ---- Block-parallel plane operation -------------------------------------------------------

// One element on one plane: flat (heights null) or with heights; `valid` a plane of
// the validity map (integer images with heights under identity padding) or null.
template <class T, bool Erode>
class PlaneBlocks : public CTOperation2d {
public:
    typedef AccOf<T> Acc;
    PlaneBlocks(const Array2dT<T>& s, Array2dT<T>& d, const std::vector<int>& offsets, const Acc* heights,
                const Array2dT<unsigned char>* validPlane)
        : src(s), dst(d), off(offsets), h(heights), valid(validPlane) {
        const bool emptyS = s.GetWidth() == 0 || s.GetHeight() == 0;
        const bool emptyD = d.GetWidth() == 0 || d.GetHeight() == 0;
        Require((s.GetWidth() == d.GetWidth() && s.GetHeight() == d.GetHeight()) || (emptyS && emptyD),
               "Sizes mismatch");
    }
    void InitRegion() override { region = Roi2d<int>(0, 0, dst.GetWidth(), dst.GetHeight()); }
    void ProcessBlock(Roi2d<int>& b) override {
        const int n = static_cast<int>(off.size());
        const int* o = off.data();
        for (int r = b.y; r < b.y + b.height; ++r) {
            const T* s = src.GetRowData(r);
            T* d = dst.GetRowData(r);
            const unsigned char* v = valid != nullptr ? valid->GetRowData(r) : nullptr;
            for (int c = b.x; c < b.x + b.width; ++c) {
                if (h == nullptr)
                    d[c] = Kernel<T, Erode>::Flat(s + c, o, n);
                else
                    d[c] = Kernel<T, Erode>::NonFlat(s + c, o, h, n, v != nullptr ? v + c : nullptr);
            }
        }
    }

private:
    const Array2dT<T>& src;
    Array2dT<T>& dst;
    const std::vector<int>& off;
    const Acc* h;
    const Array2dT<unsigned char>* valid;
};

// The four block operations of one plane: flat erosion and dilation (signed char,
// short, double; the other types' flat planes go to the platform), and erosion and
// dilation with heights (every type). One design, PlaneBlocks, told apart by the
// operation and by whether heights are given.
template <class T>
class Erode2dsBlocks : public PlaneBlocks<T, true> {
public:
    Erode2dsBlocks(const Array2dT<T>& s, Array2dT<T>& d, const std::vector<int>& offsets)
        : PlaneBlocks<T, true>(s, d, offsets, nullptr, nullptr) {}
};
template <class T>
class Dilate2dsBlocks : public PlaneBlocks<T, false> {
public:
    Dilate2dsBlocks(const Array2dT<T>& s, Array2dT<T>& d, const std::vector<int>& offsets)
        : PlaneBlocks<T, false>(s, d, offsets, nullptr, nullptr) {}
};
template <class T>
class Erode2dsNFBlocks : public PlaneBlocks<T, true> {
public:
    Erode2dsNFBlocks(const Array2dT<T>& s, Array2dT<T>& d, const std::vector<int>& offsets, const AccOf<T>* heights,
                     const Array2dT<unsigned char>* valid)
        : PlaneBlocks<T, true>(s, d, offsets, heights, valid) {}
};
template <class T>
class Dilate2dsNFBlocks : public PlaneBlocks<T, false> {
public:
    Dilate2dsNFBlocks(const Array2dT<T>& s, Array2dT<T>& d, const std::vector<int>& offsets, const AccOf<T>* heights,
                      const Array2dT<unsigned char>* valid)
        : PlaneBlocks<T, false>(s, d, offsets, heights, valid) {}
};

std::vector<int> ToStd(const CVector2<int>& v) {
    std::vector<int> r(static_cast<size_t>(v.GetSize()));
    for (int i = 0; i < v.GetSize(); ++i) r[static_cast<size_t>(i)] = v[i];
    return r;
}

// Memory plane index of plane k of the array's region (dimensions 3 and up, the
// third fastest).
int RegionPlane(const ArrayN& a, long long k) {
    long long index = 0, stride = 1;
    for (int i = 2; i < a.GetDimsNum(); ++i) {
        const int size = a.GetRoiSize(i);
        const long long sub = size > 0 ? k % size : 0;
        k = size > 0 ? k / size : 0;
        index += (a.GetStartingPoint(i) + sub) * stride;
        stride *= a.GetDim(i);
    }
    return static_cast<int>(index);
}

long long RegionPlanes(const ArrayN& a) {
    long long p = 1;
    for (int i = 2; i < a.GetDimsNum(); ++i) p *= a.GetRoiSize(i);
    return p;
}

bool IsEmptyElement(const ArrayNT<unsigned char>& mask) {
    const int n = mask.GetNumEl();
    const unsigned char* m = reinterpret_cast<const unsigned char*>(mask.memData);
    for (int k = 0; k < n; ++k)
        if (m[k] != 0) return false;
    return true;
}

template <class T>
constexpr bool kIppFlat = std::is_same_v<T, unsigned char> || std::is_same_v<T, unsigned short> ||
                          std::is_same_v<T, float>;

template <class T, bool Erode>
void IppPlane(const Array2dT<T>& s, Array2dT<T>& d, const Array2dT<unsigned char>& mask, const Point2d<int>& anchor) {
    if constexpr (kIppFlat<T>) {
        IppStatus st = Erode ? ippiErode(s, d, mask, anchor) : ippiDilate(s, d, mask, anchor);
        Exception::VerifyIPP(st, __FILE__, __LINE__);
    }
}

// The element applied to src's region (any dimension count), one element
// operation: flat when height is null.
template <class T, bool Erode>
void ApplyElement(const ArrayNT<T>& src, ArrayNT<T>& dst, const ArrayNT<unsigned char>& maskIn,
                  const ArrayNT<double>* height, const CVector2<int>& anchorIn, const ArrayNT<unsigned char>* valid) {
    if (IsEmptyElement(maskIn)) {
        dst.Set(Kernel<T, Erode>::Start());
        return;
    }
    // Masks of fewer than two dimensions are used as one-row planes.
    ArrayNT<unsigned char> mask(maskIn);
    CVector2<int> anchor;
    anchor.Copy(anchorIn);
    if (mask.GetDimsNum() < 2) {
        mask.ExtendDimension(2);
        CVector2<int> a(2);
        a[0] = anchorIn.GetSize() > 0 ? anchorIn[0] : 0;
        a[1] = 0;
        anchor = a;
    }
    std::vector<AccOf<T>> heights;
    CVector2<int> offsets, cells;
    if (mask.GetDimsNum() <= 2) {
        // Plane by plane.
        Require(src.GetNumRoiEl() == dst.GetNumRoiEl(), "Sizes mismatch");
        const long long planes = RegionPlanes(src);
        if (src.GetNumRoiEl() == 0) return;
        Array2dT<unsigned char> maskPlane;
        mask.GetPlane(0, maskPlane);
        CVector2<int> steps(2);
        steps[0] = 1;
        steps[1] = src.GetStep(1);
        NHoodSteps::GetKernelSteps(steps, mask, anchor, offsets, cells);
        const std::vector<int> off = ToStd(offsets);
        if (height != nullptr) heights = MemberHeights<T, Erode>(*height, cells);
        for (long long k = 0; k < planes; ++k) {
            Array2dT<T> sp, dp;
            src.GetPlane(RegionPlane(src, k), sp);
            dst.GetPlane(RegionPlane(dst, k), dp);
            if (height == nullptr && kIppFlat<T>) {
                // On the calling thread, plane after plane.
                Require(sp.GetWidth() == dp.GetWidth() && sp.GetHeight() == dp.GetHeight(), "Sizes mismatch: Src,Dst");
                if (sp.GetWidth() == 0 || sp.GetHeight() == 0) continue;
                IppPlane<T, Erode>(sp, dp, maskPlane, Point2d<int>(anchor[0], anchor[1]));
                continue;
            }
            Array2dT<unsigned char> vp;
            if (valid != nullptr) valid->GetPlane(RegionPlane(*valid, k), vp);
            const Array2dT<unsigned char>* vpp = valid != nullptr ? &vp : nullptr;
            if (height == nullptr) {
                if constexpr (Erode) {
                    Erode2dsBlocks<T> op(sp, dp, off);
                    op.Run();
                } else {
                    Dilate2dsBlocks<T> op(sp, dp, off);
                    op.Run();
                }
            } else if constexpr (Erode) {
                Erode2dsNFBlocks<T> op(sp, dp, off, heights.data(), vpp);
                op.Run();
            } else {
                Dilate2dsNFBlocks<T> op(sp, dp, off, heights.data(), vpp);
                op.Run();
            }
        }
        return;
    }
    // N-dimensional walker.
    Require(src.GetDimsNum() == dst.GetDimsNum() && src.GetRoiSizes() == dst.GetRoiSizes(), "Dimensions mismatch");
    Require(src.isFilterable(mask.GetDims(), anchor), "Kernel exceed source dimensions.");
    NHoodSteps::GetKernelSteps(src.GetSteps(), mask, anchor, offsets, cells);
    const std::vector<int> off = ToStd(offsets);
    if (height != nullptr) heights = MemberHeights<T, Erode>(*height, cells);
    if (src.GetNumRoiEl() == 0) return;
    const T* s = reinterpret_cast<const T*>(src.memData);
    T* d = reinterpret_cast<T*>(dst.memData);
    const unsigned char* v = valid != nullptr ? valid->memData : nullptr;
    const int n = static_cast<int>(off.size());
    Strider ps = src.GetStrider(), qs = dst.GetStrider();
    for (; !ps.isEnd(); ++ps, ++qs) {
        const int p = ps.GetCurrentIndex();
        if (height == nullptr)
            d[qs.GetCurrentIndex()] = Kernel<T, Erode>::Flat(s + p, off.data(), n);
        else
            d[qs.GetCurrentIndex()] =
                Kernel<T, Erode>::NonFlat(s + p, off.data(), heights.data(), n, v != nullptr ? v + p : nullptr);
    }
}

// Output rows per band of RectangleBands.
constexpr int kRectangleBandRows = 64;

// Row sy of the plane sp into a band's row of left + width + right elements, pad on
// either side; a row outside the plane all pad.
template <class T>
void BandRowOf(const Array2dT<T>& sp, int sy, int left, int right, T pad, T* row) {
    const int w = sp.GetWidth();
    if (sy < 0 || sy >= sp.GetHeight()) {
        std::fill_n(row, left + w + right, pad);
        return;
    }
    std::fill_n(row, left, pad);
    std::copy_n(sp.GetRowData(sy), w, row + left);
    std::fill_n(row + left + w, right, pad);
}

// A full rectangular mask (anchor inside) over src's region extended by the constant
// pad, into dst's region (the two regions of one size), plane by plane and band by band:
// a band's source rows, widened by the rectangle's reach and extended by pad, are copied
// into a buffer of the band's size, which the platform's erosion (dilation) reads. Every
// output pixel sees the same extended image whatever the bands, so the bands share the
// thread pool.
template <class T, bool Erode>
void RectangleBands(const ArrayNT<T>& src, ArrayNT<T>& dst, const ArrayNT<unsigned char>& mask,
                    const CVector2<int>& anchor, T pad) {
    Require(src.GetNumRoiEl() == dst.GetNumRoiEl(), "Sizes mismatch");
    if (src.GetNumRoiEl() == 0) return;
    const int kw = mask.GetDim(0), kh = mask.GetDim(1), ax = anchor[0], ay = anchor[1];
    Array2dT<unsigned char> maskPlane;
    mask.GetPlane(0, maskPlane);
    const long long planes = RegionPlanes(src);
    for (long long k = 0; k < planes; ++k) {
        Array2dT<T> sp, dp;
        src.GetPlane(RegionPlane(src, k), sp);
        dst.GetPlane(RegionPlane(dst, k), dp);
        const int w = sp.GetWidth(), h = sp.GetHeight();
        Require(w == dp.GetWidth() && h == dp.GetHeight(), "Sizes mismatch: Src,Dst");
        if (w == 0 || h == 0) continue;
        // Per row: the copy into the band (read and write) and the result.
        const ElementWork rowWork{3.0 * sizeof(T) * w, 1.0};
        // Bands at least as tall as the rectangle: no band copies more than twice its rows.
        RunRowBands(h, std::max(kRectangleBandRows, kh), rowWork, [&](int y0, int rows) {
            Array2dT<T> band(Size2d<int>(w, rows), Margins2d(ax, kw - 1 - ax, ay, kh - 1 - ay), C1);
            for (int r = 0; r < rows + kh - 1; ++r)
                BandRowOf(sp, y0 - ay + r, ax, kw - 1 - ax, pad,
                          reinterpret_cast<T*>(band.memData + static_cast<std::ptrdiff_t>(r) * band.GetRowStep()));
            Array2dT<T> out;
            dp.GetRoiView(Roi2d<int>(0, y0, w, rows), out);
            IppPlane<T, Erode>(band, out, maskPlane, Point2d<int>(ax, ay));
        });
    }
}

// ---- A flat sequence band by band --------------------------------------------------------

// One flat element of a sequence run by SequenceBands: its mask as one plane, its
// anchor, and the cells its window reaches before (lead) and after (trail) the output
// pixel in x and y.
struct BandElement {
    ArrayNT<unsigned char> mask;  // keeps the plane's memory
    Array2dT<unsigned char> plane;
    Point2d<int> anchor;
    int lead[2];
    int trail[2];
};

// The elements of a sequence of flat elements of at most two dimensions, each with a
// set cell and its anchor inside its mask, whose reaches sum to pre and post (two
// entries at least, none beyond them): the sequence SequenceBands can run. False for
// any other.
bool BandElements(const CStrel& strel, bool reflect, const CVector2<int>& pre, const CVector2<int>& post,
                  std::vector<BandElement>& out) {
    const int n = strel.GetNumSingleStrels();
    if (n < 1 || pre.GetSize() < 2 || post.GetSize() != pre.GetSize()) return false;
    long long sumLead[2] = {0, 0}, sumTrail[2] = {0, 0};
    out.clear();
    out.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const CSingleStrel& e = strel.GetSingleStrel(i);
        const ArrayNT<unsigned char>& m = reflect ? e.reflectedNhood : e.nhood;
        const CVector2<int>& a = e.GetLeading(reflect);
        if (!e.flat || m.GetDimsNum() > 2 || IsEmptyElement(m)) return false;
        BandElement b;
        b.mask = m;
        if (b.mask.GetDimsNum() < 2) b.mask.ExtendDimension(2);
        b.mask.GetPlane(0, b.plane);
        const int ax = a.GetSize() > 0 ? a[0] : 0, ay = a.GetSize() > 1 ? a[1] : 0;
        const int size[2] = {b.plane.GetWidth(), b.plane.GetHeight()};
        const int at[2] = {ax, ay};
        for (int j = 0; j < 2; ++j) {
            if (at[j] < 0 || at[j] >= size[j]) return false;
            b.lead[j] = at[j];
            b.trail[j] = size[j] - 1 - at[j];
            sumLead[j] += b.lead[j];
            sumTrail[j] += b.trail[j];
        }
        b.anchor = Point2d<int>(ax, ay);
        out.push_back(b);
    }
    for (int j = 0; j < pre.GetSize(); ++j) {
        const long long l = j < 2 ? sumLead[j] : 0, t = j < 2 ? sumTrail[j] : 0;
        if (pre[j] != l || post[j] != t) return false;
    }
    return true;
}

// Estimated passes over a row of one element in the platform's erosion (dilation): a
// pass per run of set cells in its rows and per doubling of the longest run.
double ElementPasses(const BandElement& e) {
    const int w = e.plane.GetWidth(), h = e.plane.GetHeight();
    int runs = 0, longest = 1;
    for (int j = 0; j < h; ++j) {
        const unsigned char* m = e.plane.GetRowData(j);
        for (int i = 0; i < w;) {
            if (m[i] == 0) {
                ++i;
                continue;
            }
            int k = i;
            while (k < w && m[k] != 0) ++k;
            ++runs;
            longest = std::max(longest, k - i);
            i = k;
        }
    }
    int doublings = 0;
    while ((2 << doublings) <= longest) ++doublings;
    return runs + doublings;
}

// Output rows per band of SequenceBands, before the rows the sequence reaches beyond.
constexpr int kSequenceBandRows = 64;

// One band of SequenceBands: output rows y0 .. y0 + rows - 1 of the plane dp from the
// plane sp.
template <class T, bool Erode>
void SequenceBand(const Array2dT<T>& sp, Array2dT<T>& dp, const std::vector<BandElement>& elements, int preX,
                  int preY, int postX, int postY, T pad, int y0, int rows) {
    const int w = sp.GetWidth();
    const int width = w + preX + postX, height = rows + preY + postY;
    Array2dT<T> a(Size2d<int>(width, height), C1), b;
    if (elements.size() > 1) b = Array2dT<T>(Size2d<int>(width, height), C1);
    for (int r = 0; r < height; ++r) BandRowOf(sp, y0 - preY + r, preX, postX, pad, a.GetRowData(r));
    // What the element before computed: columns x0 .. x1 - 1, rows t0 .. t1 - 1 of the band.
    int x0 = 0, x1 = width, t0 = 0, t1 = height;
    Array2dT<T>* from = &a;
    Array2dT<T>* to = &b;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const BandElement& e = elements[i];
        x0 += e.lead[0];
        x1 -= e.trail[0];
        t0 += e.lead[1];
        t1 -= e.trail[1];
        const Roi2d<int> part(x0, t0, x1 - x0, t1 - t0);
        Array2dT<T> in, out;
        from->GetRoiView(part, in);
        if (i + 1 == elements.size())
            dp.GetRoiView(Roi2d<int>(0, y0, w, rows), out);
        else
            to->GetRoiView(part, out);
        IppPlane<T, Erode>(in, out, e.plane, e.anchor);
        std::swap(from, to);
    }
}

// A sequence of flat elements (BandElements) over src's region extended by the constant
// pad, into dst's region (the two of one size), plane by plane and band by band: a
// band's source rows, widened by the whole sequence's reach and extended by pad, are
// copied into a buffer, and the elements run one after the other between two buffers of
// the band, each on the part of the band whose window lies inside what the one before
// computed, the last into the band's rows of dst. A band's buffers stay in its thread's
// cache from the first element to the last, and every output pixel is the extreme over
// the same extended image whatever the bands (integer extremes do not depend on the
// order of combination), so the bands share the thread pool.
template <class T, bool Erode>
void SequenceBands(const ArrayNT<T>& src, ArrayNT<T>& dst, const std::vector<BandElement>& elements,
                   const CVector2<int>& pre, const CVector2<int>& post, T pad) {
    const long long planes = RegionPlanes(src);
    const int preX = pre[0], preY = pre[1], postX = post[0], postY = post[1];
    double passes = 0;
    for (const BandElement& e : elements) passes += ElementPasses(e);
    for (long long k = 0; k < planes; ++k) {
        Array2dT<T> sp, dp;
        src.GetPlane(RegionPlane(src, k), sp);
        dst.GetPlane(RegionPlane(dst, k), dp);
        const int w = sp.GetWidth(), h = sp.GetHeight();
        Require(w == dp.GetWidth() && h == dp.GetHeight(), "Sizes mismatch: Src,Dst");
        if (w == 0 || h == 0) continue;
        const int width = w + preX + postX;
        // Per row: the copy into the band, then a pass per estimated pass, each streaming
        // the band's row from the cache at about one operation per element.
        const ElementWork rowWork{sizeof(T) * static_cast<double>(width) * (2.0 + passes), 1.0};
        RunRowBands(h, std::max(kSequenceBandRows, preY + postY), rowWork, [&](int y0, int rows) {
            SequenceBand<T, Erode>(sp, dp, elements, preX, preY, postX, postY, pad, y0, rows);
        });
    }
}

// Shared view of the array whose region is moved by starts and takes sizes.
template <class T>
ArrayNT<T> ShiftedView(const ArrayNT<T>& a, const CVector2<int>& starts, const CVector2<int>& sizes) {
    ArrayNT<T> v(a);
    v.SetRoi(starts, sizes);
    return v;
}

// One or more flat rectangles (every cell set, the anchor inside) on an integer image
// extended by a constant: the successive extremes over them are the one over the
// rectangle whose sides are the sums of theirs less the overlaps, anchored at the sum of
// their anchors, since integer extremes do not depend on the order of combination. The
// sequence then runs as that one element, in one pass over the image. False (nothing
// set) for any other sequence.
bool CombinedRectangle(const CStrel& strel, bool reflect, ArrayNT<unsigned char>& mask, CVector2<int>& anchor) {
    const int n = strel.GetNumSingleStrels();
    if (n < 1) return false;
    std::int64_t size[2] = {1, 1}, at[2] = {0, 0};
    for (int i = 0; i < n; ++i) {
        const CSingleStrel& e = strel.GetSingleStrel(i);
        if (!e.flat) return false;
        const ArrayNT<unsigned char>& m = reflect ? e.reflectedNhood : e.nhood;
        const CVector2<int>& a = e.GetLeading(reflect);
        const int nd = m.GetDimsNum();
        if (nd > 2 || m.GetNumEl() == 0) return false;
        const unsigned char* cells = reinterpret_cast<const unsigned char*>(m.memData);
        for (int k = 0; k < m.GetNumEl(); ++k)
            if (cells[k] == 0) return false;
        for (int j = 0; j < 2; ++j) {
            const int d = j < nd ? m.GetDim(j) : 1;
            const int l = j < a.GetSize() ? a[j] : 0;
            if (l < 0 || l >= d) return false;
            size[j] += d - 1;
            at[j] += l;
        }
    }
    if (size[0] * size[1] > (std::int64_t{1} << 24)) return false;
    CVector2<int> dims(2);
    dims[0] = static_cast<int>(size[0]);
    dims[1] = static_cast<int>(size[1]);
    mask.Init(dims);
    std::fill_n(reinterpret_cast<unsigned char*>(mask.memData), mask.GetNumEl(), static_cast<unsigned char>(1));
    anchor.Resize(2);
    anchor[0] = static_cast<int>(at[0]);
    anchor[1] = static_cast<int>(at[1]);
    return true;
}

template <class T, bool Erode>
void MorphN(const ArrayNT<T>& src, ArrayNT<T>& dst, const CStrel& strel, const MorphPadding<T>& padding,
            bool reflect) {
    const int n = strel.GetNumSingleStrels();
    const int nd = src.GetDimsNum();
    Require(padding.mode >= 0 && padding.mode <= 5, "unsupported value");
    if (n == 0) return;
    CVector2<int> pre, post, mb, ma;
    strel.GetPadSize(pre, post, reflect, nd);
    strel.GetMaxPadSize(mb, ma, reflect, nd);
    Require(pre.GetSize() == nd, "Sizes mismatch");
    if (src.GetNumRoiEl() == 0) return;
    CVector2<int> padded(nd), srcSizes, dstSizes;
    srcSizes.Copy(src.GetRoiSizes());
    dstSizes.Copy(dst.GetRoiSizes());
    for (int i = 0; i < nd; ++i) {
        const long long p = static_cast<long long>(srcSizes[i]) + pre[i] + post[i];
        Require(p + mb[i] + ma[i] <= 0x7fffffff, "Memory allocation failed");
        padded[i] = static_cast<int>(p);
    }
    const bool identity = padding.mode == 5 || padding.mode == 0;
    ArrayNT<unsigned char> rectangle;
    CVector2<int> rectangleAnchor;
    if (std::is_integral_v<T> && kIppFlat<T> && (identity || padding.mode == 1) &&
        CombinedRectangle(strel, reflect, rectangle, rectangleAnchor)) {
        const T pad = !identity ? padding.value
                                : (Erode ? padding.GetErodePadValue(false) : padding.GetDilatePadValue(false));
        if (src.memData != dst.memData) {
            RectangleBands<T, Erode>(src, dst, rectangle, rectangleAnchor, pad);
            return;
        }
        // One array: the bands read the image as it was.
        ArrayNT<T> copy;
        copy.Init(srcSizes);
        copy.CopyRoi(src);
        RectangleBands<T, Erode>(copy, dst, rectangle, rectangleAnchor, pad);
        return;
    }
    std::vector<BandElement> bandElements;
    if (std::is_integral_v<T> && kIppFlat<T> && (identity || padding.mode == 1) && nd >= 2 && srcSizes == dstSizes &&
        BandElements(strel, reflect, pre, post, bandElements)) {
        const T pad = !identity ? padding.value
                                : (Erode ? padding.GetErodePadValue(false) : padding.GetDilatePadValue(false));
        if (src.memData != dst.memData) {
            SequenceBands<T, Erode>(src, dst, bandElements, pre, post, pad);
            return;
        }
        // One array: the bands read the image as it was.
        ArrayNT<T> copy;
        copy.Init(srcSizes);
        copy.CopyRoi(src);
        SequenceBands<T, Erode>(copy, dst, bandElements, pre, post, pad);
        return;
    }
    ArrayNT<T> bufA, bufB;
    bufA.ArrayN::Init(ArrayNT<T>::TypeCode(), padded, mb, ma);
    if (n > 1) bufB.ArrayN::Init(ArrayNT<T>::TypeCode(), padded, mb, ma);

    {
        ArrayNT<T> view = ShiftedView(bufA, pre, srcSizes);
        if (identity) {
            const T pad = Erode ? padding.GetErodePadValue(false) : padding.GetDilatePadValue(false);
            CopyWithBorders(src, view, 1, pad);
        } else {
            CopyWithBorders(src, view, padding.mode, padding.value);
        }
    }
    // Validity maps: needed where identity padding meets heights on integer images.
    const bool track = !std::is_floating_point_v<T> && identity && !strel.IsFlat();
    ArrayNT<unsigned char> valA, valB;
    if (track) {
        valA.ArrayN::Init(ipp8u, padded, mb, ma);
        valB.ArrayN::Init(ipp8u, padded, mb, ma);
        ArrayNT<unsigned char> wa, wb;
        valA.GetMemView(wa);
        valB.GetMemView(wb);
        wa.Set(0);
        wb.Set(0);
        ArrayNT<unsigned char> inner = ShiftedView(valA, pre, srcSizes);
        inner.Set(1);
    }
    ArrayNT<T>* current = &bufA;
    ArrayNT<T>* other = &bufB;
    ArrayNT<unsigned char>* vCur = &valA;
    ArrayNT<unsigned char>* vOther = &valB;
    for (int i = 0; i < n; ++i) {
        const CSingleStrel e = strel.GetSingleStrel(i);
        const ArrayNT<unsigned char>& mask = reflect ? e.reflectedNhood : e.nhood;
        const CVector2<int>& anchor = e.GetLeading(reflect);
        ArrayNT<double> heights;
        if (!e.flat) e.GetHeight(heights, reflect);
        const ArrayNT<double>* h = e.flat ? nullptr : &heights;
        const bool last = i == n - 1;
        if (last) {
            ArrayNT<T> s = ShiftedView(*current, pre, dstSizes);
            ArrayNT<unsigned char> vs;
            if (track) vs = ShiftedView(*vCur, pre, dstSizes);
            ApplyElement<T, Erode>(s, dst, mask, h, anchor, track && h != nullptr ? &vs : nullptr);
        } else {
            ApplyElement<T, Erode>(*current, *other, mask, h, anchor, track && h != nullptr ? vCur : nullptr);
            if (track) ApplyElement<unsigned char, false>(*vCur, *vOther, mask, nullptr, anchor, nullptr);
            std::swap(current, other);
            std::swap(vCur, vOther);
        }
    }
}

}  // namespace

template <class T>
T MorphPadding<T>::GetErodePadValue(bool infinite) const {
    return binary ? static_cast<T>(1) : GetMaxValue(T(), infinite);
}

template <class T>
T MorphPadding<T>::GetDilatePadValue(bool infinite) const {
    return GetMinValue(T(), infinite);
}

template <class T>
void ErodeN(const ArrayNT<T>& src, ArrayNT<T>& dst, const CStrel& strel, const MorphPadding<T>& padding,
            bool reflect) {
    MorphN<T, true>(src, dst, strel, padding, reflect);
}

template <class T>
void DilateN(const ArrayNT<T>& src, ArrayNT<T>& dst, const CStrel& strel, const MorphPadding<T>& padding,
             bool reflect) {
    MorphN<T, false>(src, dst, strel, padding, reflect);
}

template <class T>
void ErodeFlat(const ArrayNT<T>& src, ArrayNT<T>& dst, const ArrayNT<unsigned char>& mask,
               const CVector2<int>& anchor) {
    ApplyElement<T, true>(src, dst, mask, nullptr, anchor, nullptr);
}

template <class T>
void DilateFlat(const ArrayNT<T>& src, ArrayNT<T>& dst, const ArrayNT<unsigned char>& mask,
                const CVector2<int>& anchor) {
    ApplyElement<T, false>(src, dst, mask, nullptr, anchor, nullptr);
}

template <class T>
void ErodeNF(const ArrayNT<T>& src, ArrayNT<T>& dst, const ArrayNT<unsigned char>& mask,
             const ArrayNT<double>& height, const CVector2<int>& anchor, const ArrayNT<unsigned char>* valid) {
    ApplyElement<T, true>(src, dst, mask, &height, anchor, valid);
}

template <class T>
void DilateNF(const ArrayNT<T>& src, ArrayNT<T>& dst, const ArrayNT<unsigned char>& mask,
              const ArrayNT<double>& height, const CVector2<int>& anchor, const ArrayNT<unsigned char>* valid) {
    ApplyElement<T, false>(src, dst, mask, &height, anchor, valid);
}

#define KRT_MORPH_INSTANCES(T)                                                                                    \
    template struct MorphPadding<T>;                                                                              \
    template void ErodeN<T>(const ArrayNT<T>&, ArrayNT<T>&, const CStrel&, const MorphPadding<T>&, bool);        \
    template void DilateN<T>(const ArrayNT<T>&, ArrayNT<T>&, const CStrel&, const MorphPadding<T>&, bool);       \
    template void ErodeFlat<T>(const ArrayNT<T>&, ArrayNT<T>&, const ArrayNT<unsigned char>&, const CVector2<int>&); \
    template void DilateFlat<T>(const ArrayNT<T>&, ArrayNT<T>&, const ArrayNT<unsigned char>&,                   \
                                const CVector2<int>&);                                                            \
    template void ErodeNF<T>(const ArrayNT<T>&, ArrayNT<T>&, const ArrayNT<unsigned char>&, const ArrayNT<double>&, \
                             const CVector2<int>&, const ArrayNT<unsigned char>*);                                \
    template void DilateNF<T>(const ArrayNT<T>&, ArrayNT<T>&, const ArrayNT<unsigned char>&,                     \
                              const ArrayNT<double>&, const CVector2<int>&, const ArrayNT<unsigned char>*);

KRT_MORPH_INSTANCES(unsigned char)
KRT_MORPH_INSTANCES(signed char)
KRT_MORPH_INSTANCES(unsigned short)
KRT_MORPH_INSTANCES(short)
KRT_MORPH_INSTANCES(float)
KRT_MORPH_INSTANCES(double)
