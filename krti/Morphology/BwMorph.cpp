// The named binary operations: fixed-table passes, 3 x 3 square erosion and dilation
// with the outside read as set or clear per operation, the composite thinnings, and
// the skeleton and spur removal. Work images are plain 0/1 images of the region size.
#include "Morphology/BwMorph.h"

#include <vector>

#include "Exception.h"
#include "Morphology/BwMorphTables.h"
#include "Morphology/BwSkeleton.h"
#include "Morphology/BwSpur.h"
#include "Morphology/ImBotHat.h"

namespace {

typedef Array2dT<unsigned char> MorphImage;

MorphImage MorphNew(int w, int h) { return MorphImage(Size2d<int>(w, h), C1); }

void MorphCopy(const MorphImage& a, MorphImage& b) {
    for (int y = 0; y < a.GetHeight(); ++y) {
        const unsigned char* p = a.GetRowData(y);
        unsigned char* q = b.GetRowData(y);
        for (int x = 0; x < a.GetWidth(); ++x) q[x] = p[x];
    }
}

// 3 x 3 square: maximum (dilate) or minimum (erode) with the outside read as `outside`.
void MorphSquare(const MorphImage& src, MorphImage& dst, bool dilate, unsigned char outside) {
    const int w = src.GetWidth(), h = src.GetHeight();
    for (int y = 0; y < h; ++y) {
        unsigned char* d = dst.GetRowData(y);
        for (int x = 0; x < w; ++x) {
            unsigned char v = dilate ? 0 : 1;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int a = x + dx, b = y + dy;
                    const unsigned char p = (a < 0 || b < 0 || a >= w || b >= h) ? outside : src.GetRowData(b)[a];
                    v = dilate ? (p > v ? p : v) : (p < v ? p : v);
                }
            d[x] = v;
        }
    }
}

// Repeats `step` (from `in` into `out`) up to count times on dst, stopping when a step
// leaves the image unchanged or brings back the image of two steps before.
template <class Step>
void MorphRepeat(const MorphImage& src, MorphImage& dst, int count, Step step) {
    const int w = src.GetWidth(), h = src.GetHeight();
    MorphImage current = MorphNew(w, h), before = MorphNew(w, h), next = MorphNew(w, h);
    MorphCopy(src, current);
    bool haveBefore = false;
    for (int i = 0; i < count; ++i) {
        step(current, next);
        if (SameBinaryImage(next, current) || (haveBefore && SameBinaryImage(next, before))) {
            MorphCopy(next, current);
            break;
        }
        MorphCopy(current, before);
        haveBefore = true;
        MorphCopy(next, current);
    }
    MorphCopy(current, dst);
}

void MorphTableStep(const MorphImage& in, MorphImage& out, const VectorNT<unsigned char>& table) {
    ApplyNhoodLut(in, out, table, 1);
}

void MorphClose(const MorphImage& in, MorphImage& out) {
    MorphImage grown = MorphNew(in.GetWidth(), in.GetHeight());
    MorphSquare(in, grown, true, 0);
    MorphSquare(grown, out, false, 1);
}

void MorphShrinkStep(const MorphImage& in, MorphImage& out, const VectorNT<unsigned char>& table) {
    const int w = in.GetWidth(), h = in.GetHeight();
    MorphImage a = MorphNew(w, h);
    MorphCopy(in, out);
    const int starts[4][2] = {{0, 0}, {1, 1}, {1, 0}, {0, 1}};
    for (const auto& s : starts) {
        ApplyNhoodLut(out, a, table, 1);
        for (int y = 0; y < h; ++y) {
            const unsigned char* o = out.GetRowData(y);
            unsigned char* p = a.GetRowData(y);
            for (int x = 0; x < w; ++x) p[x] = static_cast<unsigned char>(o[x] & ~p[x]);
        }
        CopySubLattice(a, Size2d<int>(2, 2), out, Size2d<int>(2, 2), Size2d<int>(s[0], s[1]), Size2d<int>(s[0], s[1]));
    }
}

void MorphThinStep(const MorphImage& in, MorphImage& out, const VectorNT<unsigned char>& t1,
                   const VectorNT<unsigned char>& t2) {
    const int w = in.GetWidth(), h = in.GetHeight();
    MorphImage c = MorphNew(w, h), index = MorphNew(w, h);
    ApplyNhoodLutPass(in, c, t1, index, true);
    ApplyNhoodLutPass(c, out, t2, index, true);
}

void MorphThickenStep(const MorphImage& in, MorphImage& out) {
    const int w = in.GetWidth(), h = in.GetHeight();
    MorphImage d = MorphNew(w, h), index = MorphNew(w, h), m = MorphNew(w, h);
    MorphCopy(in, d);
    // Isolated pixels grow into the pixels of their 3 x 3 square whose own window
    // holds no other set pixel.
    VectorNT<unsigned char> isolated, single;
    MakeIsolatedLut(isolated);
    ApplyNhoodLutPass(d, m, isolated, index, true);
    bool any = false;
    for (int y = 0; y < h && !any; ++y)
        for (int x = 0; x < w; ++x) any = any || m.GetRowData(y)[x] != 0;
    if (any) {
        MorphImage a = MorphNew(w, h), s = MorphNew(w, h);
        MorphSquare(m, a, true, 0);
        MakeSinglePixelLut(single);
        ApplyNhoodLutPass(d, s, single, index, true);
        for (int y = 0; y < h; ++y) {
            unsigned char* p = d.GetRowData(y);
            for (int x = 0; x < w; ++x) p[x] = static_cast<unsigned char>(p[x] | (s.GetRowData(y)[x] & a.GetRowData(y)[x]));
        }
    }
    // One thinning step and one "diag" pass of the complement inside a frame of two set
    // pixels.
    const int gw = w + 4, gh = h + 4;
    MorphImage g = MorphNew(gw, gh), t = MorphNew(gw, gh), dg = MorphNew(gw, gh);
    for (int y = 0; y < gh; ++y)
        for (int x = 0; x < gw; ++x) g.GetRowData(y)[x] = 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) g.GetRowData(y + 2)[x + 2] = static_cast<unsigned char>(1 ^ d.GetRowData(y)[x]);
    BwMorph(g, t, 19, 1);
    BwMorph(t, dg, 4, 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char gv = g.GetRowData(y + 2)[x + 2], tv = t.GetRowData(y + 2)[x + 2],
                                dv = dg.GetRowData(y + 2)[x + 2];
            const unsigned char kept = static_cast<unsigned char>((gv & dv & (tv ^ 1)) | tv);
            out.GetRowData(y)[x] = static_cast<unsigned char>(kept ^ 1);
        }
}

}  // namespace

void BwMorph(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, int op, int count) {
    Require(op >= 0 && op <= 20, "Illegal Value");
    const int w = src.GetWidth(), h = src.GetHeight();
    Require(dst.GetWidth() == w && dst.GetHeight() == h, "Sizes mismatch");
    if (static_cast<long long>(w) * h == 0) return;
    const int n = count < 1 ? 1 : count;
    VectorNT<unsigned char> table;
    switch (op) {
        case 1: MakeBridgeLut(table); break;
        case 2: MakeCleanLut(table); break;
        case 4: MakeDiagLut(table); break;
        case 7: MakeFattenLut(table); break;
        case 8: MakeFillLut(table); break;
        case 9: MakeHBreakLut(table); break;
        case 10: MakeMajorityLut(table); break;
        case 12: MakePerim4Lut(table); break;
        case 13: MakePerim8Lut(table); break;
        case 14: MakeRemoveLut(table); break;
        case 15: MakeShrinkLut(table); break;
        default: break;
    }
    switch (op) {
        case 0: {
            // The packed-bit bottom-hat with the 3 x 3 square.
            CVector2<int> square(2);
            square[0] = square[1] = 3;
            ArrayNT<unsigned char> mask(square);
            mask.Set(1);
            const CStrel strel(mask);
            MorphRepeat(src, dst, n,
                        [&strel](const MorphImage& in, MorphImage& out) { BwBotHat(in, out, strel, false); });
            break;
        }
        case 3: MorphRepeat(src, dst, n, MorphClose); break;
        case 5:
            MorphRepeat(src, dst, n, [](const MorphImage& in, MorphImage& out) { MorphSquare(in, out, true, 0); });
            break;
        case 6:
            MorphRepeat(src, dst, n, [](const MorphImage& in, MorphImage& out) { MorphSquare(in, out, false, 1); });
            break;
        case 11:
            MorphRepeat(src, dst, n, [](const MorphImage& in, MorphImage& out) {
                MorphImage e = MorphNew(in.GetWidth(), in.GetHeight());
                MorphSquare(in, e, false, 0);
                MorphSquare(e, out, true, 0);
            });
            break;
        case 15:
            MorphRepeat(src, dst, n,
                        [&table](const MorphImage& in, MorphImage& out) { MorphShrinkStep(in, out, table); });
            break;
        case 16: {
            CBwSkeleton skeleton;
            skeleton.Skeletonize(src, dst, n);
            break;
        }
        case 17: BwSpur(src, dst, n); break;
        case 18: MorphRepeat(src, dst, n, MorphThickenStep); break;
        case 19: {
            VectorNT<unsigned char> t1, t2;
            MakeThinLut(1, t1);
            MakeThinLut(2, t2);
            MorphRepeat(src, dst, n,
                        [&t1, &t2](const MorphImage& in, MorphImage& out) { MorphThinStep(in, out, t1, t2); });
            break;
        }
        case 20: {
            MorphImage e = MorphNew(w, h), o = MorphNew(w, h);
            MorphSquare(src, e, false, 1);
            MorphSquare(e, o, true, 0);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    dst.GetRowData(y)[x] = static_cast<unsigned char>(src.GetRowData(y)[x] & (o.GetRowData(y)[x] ^ 1));
            break;
        }
        default:
            MorphRepeat(src, dst, n, [&table](const MorphImage& in, MorphImage& out) { MorphTableStep(in, out, table); });
            break;
    }
}
