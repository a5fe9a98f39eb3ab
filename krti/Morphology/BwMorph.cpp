// The named binary operations: fixed-table passes, 3 x 3 square erosion and dilation
// with the outside read as set or clear per operation, the composite thinnings, and
// the skeleton and spur removal. Work images are plain 0/1 images of the region size.
#include "Morphology/BwMorph.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Exception.h"
#include "MatLink.h"
#include "PayingGrain.h"
#include "TOperation.h"
#include "Morphology/BwMorphTables.h"
#include "Morphology/BwSkeleton.h"
#include "Morphology/BwSpur.h"
#include "Morphology/ImBotHat.h"

namespace {

typedef Array2dT<unsigned char> MorphImage;

MorphImage MorphNew(int w, int h) { return MorphImage(Size2d<int>(w, h), C1); }

// A copy of a's region into b's, strips of rows over the pool (a memory-bound copy).
class CMorphCopy : public CTOperation2d {
public:
    CMorphCopy(const MorphImage& a, MorphImage& b) : a(a), b(b) {}
    void InitRegion() override { region = Roi2d<int>(0, 0, a.GetWidth(), a.GetHeight()); }
    bool SetGrainSize() override {
        PayingGrains2d(region.width, region.height, ElementWork{2.0, 1.0, true}, GetThreadPoolSize(), xGrain, yGrain);
        return true;
    }
    void ProcessBlock(Roi2d<int>& block) override {
        for (int y = block.y; y < block.y + block.height; ++y)
            std::memcpy(b.GetRowData(y), a.GetRowData(y), static_cast<size_t>(region.width));
    }

private:
    const MorphImage& a;
    MorphImage& b;
};

void MorphCopy(const MorphImage& a, MorphImage& b) {
    CMorphCopy copy(a, b);
    copy.Run();
}

// out[x] = the larger (smaller) of a[x], b[x] and c[x].
void MorphMax3(const unsigned char* __restrict a, const unsigned char* __restrict b, const unsigned char* __restrict c,
               unsigned char* __restrict out, int n) {
    for (int x = 0; x < n; ++x) out[x] = std::max(std::max(a[x], b[x]), c[x]);
}
// The same with the smaller one, at most `cap`.
void MorphMin3(const unsigned char* __restrict a, const unsigned char* __restrict b, const unsigned char* __restrict c,
               unsigned char* __restrict out, int n, unsigned char cap) {
    for (int x = 0; x < n; ++x) out[x] = std::min(std::min(std::min(a[x], b[x]), c[x]), cap);
}

// 3 x 3 square: maximum (dilate) or minimum (erode) with the outside read as `outside`;
// the erosion's minimum is also taken with 1. The square's extreme is that of its three
// columns' extremes: per row, the columns' extremes over the row and its two neighbours
// (a row outside reads as `outside`) into a scratch row framed by `outside`, then the
// extreme of three neighbouring entries of it. Strips of whole rows over the pool, each
// with its own scratch row.
class CMorphSquare : public CTOperation2d {
public:
    CMorphSquare(const MorphImage& src, MorphImage& dst, bool dilate, unsigned char outside)
        : src(src), dst(dst), dilate(dilate), outside(outside), edge(static_cast<size_t>(src.GetWidth()), outside) {}
    void InitRegion() override { region = Roi2d<int>(0, 0, src.GetWidth(), src.GetHeight()); }
    // Two vector passes over a few bytes a pixel; a small image stays one block.
    bool SetGrainSize() override {
        PayingGrains2d(region.width, region.height, ElementWork{4.0, 1.0}, GetThreadPoolSize(), xGrain, yGrain);
        return true;
    }
    void ProcessBlock(Roi2d<int>& block) override {
        const int w = region.width, h = region.height;
        std::vector<unsigned char> columns(static_cast<size_t>(w) + 2, outside);
        unsigned char* c = columns.data() + 1;
        for (int y = block.y; y < block.y + block.height; ++y) {
            const unsigned char* up = y > 0 ? src.GetRowData(y - 1) : edge.data();
            const unsigned char* mid = src.GetRowData(y);
            const unsigned char* down = y + 1 < h ? src.GetRowData(y + 1) : edge.data();
            unsigned char* d = dst.GetRowData(y);
            if (dilate) {
                MorphMax3(up, mid, down, c, w);
                MorphMax3(columns.data(), c, c + 1, d, w);
            } else {
                MorphMin3(up, mid, down, c, w, 255);
                MorphMin3(columns.data(), c, c + 1, d, w, 1);
            }
        }
    }

private:
    const MorphImage& src;
    MorphImage& dst;
    bool dilate;
    unsigned char outside;
    std::vector<unsigned char> edge;
};

void MorphSquare(const MorphImage& src, MorphImage& dst, bool dilate, unsigned char outside) {
    CMorphSquare square(src, dst, dilate, outside);
    square.Run();
}

// What a step knows of its result: it compared nothing (the caller compares), or it
// knows whether its output equals its input.
enum { kMorphStepUnknown = -1, kMorphStepSame = 0, kMorphStepChanged = 1 };

// Repeats `step` (from `in` into `out`, distinct images) up to count times on dst,
// stopping when a step leaves the image unchanged or brings back the image of two
// steps before. A `monotone` step only clears pixels (or only sets them): the image
// of two steps before cannot come back, and that test is left out. Work images are
// taken from a pool of at most three and reused across the steps.
template <class Step>
void MorphRepeat(const MorphImage& src, MorphImage& dst, int count, bool monotone, Step step) {
    if (count <= 1) {
        step(src, dst);
        return;
    }
    const int w = src.GetWidth(), h = src.GetHeight();
    MorphImage pool[3];
    bool made[3] = {false, false, false};
    const MorphImage* current = &src;
    const MorphImage* before = nullptr;
    for (int i = 0; i < count; ++i) {
        int k = 0;
        while (&pool[k] == current || &pool[k] == before) ++k;
        if (!made[k]) {
            pool[k] = MorphNew(w, h);
            made[k] = true;
        }
        MorphImage& next = pool[k];
        const int known = step(*current, next);
        const bool same = known == kMorphStepUnknown ? SameBinaryImage(next, *current) : known == kMorphStepSame;
        const bool cycle = !same && before != nullptr && SameBinaryImage(next, *before);
        before = monotone ? nullptr : current;
        current = &next;
        if (same || cycle) break;
    }
    MorphCopy(*current, dst);
}

int MorphTableStep(const MorphImage& in, MorphImage& out, const VectorNT<unsigned char>& table) {
    return ApplyNhoodLutPass(in, out, table, false) ? kMorphStepChanged : kMorphStepSame;
}

int MorphClose(const MorphImage& in, MorphImage& out) {
    MorphImage grown = MorphNew(in.GetWidth(), in.GetHeight());
    MorphSquare(in, grown, true, 0);
    MorphSquare(grown, out, false, 1);
    return kMorphStepUnknown;
}

// out(x, y) = out(x, y) & ~marks(x, y) on the sub-lattice of every second row and column
// from (x0, y0): its pixels that a pass marks are cleared, the others keep their values.
// A lattice row is one vector pass through a mask of every second byte; strips of the
// lattice rows over the pool.
class CMorphClearLattice : public CTOperation2d {
public:
    CMorphClearLattice(const MorphImage& marks, MorphImage& out, int x0, int y0)
        : marks(marks), out(out), y0(y0), mask(static_cast<size_t>(out.GetWidth()), 0) {
        for (size_t x = static_cast<size_t>(x0); x < mask.size(); x += 2) mask[x] = 255;
    }
    void InitRegion() override {
        region = Roi2d<int>(0, 0, out.GetWidth(), out.GetHeight() > y0 ? (out.GetHeight() - y0 + 1) / 2 : 0);
    }
    bool SetGrainSize() override {
        PayingGrains2d(region.width, region.height, ElementWork{4.0, 1.0}, GetThreadPoolSize(), xGrain, yGrain);
        return true;
    }
    void ProcessBlock(Roi2d<int>& block) override {
        const int w = region.width;
        const unsigned char* __restrict m = mask.data();
        for (int i = block.y; i < block.y + block.height; ++i) {
            unsigned char* __restrict o = out.GetRowData(y0 + 2 * i);
            const unsigned char* __restrict p = marks.GetRowData(y0 + 2 * i);
            for (int x = 0; x < w; ++x) o[x] = static_cast<unsigned char>(o[x] & ~(p[x] & m[x]));
        }
    }

private:
    const MorphImage& marks;
    MorphImage& out;
    int y0;
    std::vector<unsigned char> mask;
};

// Four passes, one per sub-lattice of every second row and column; `a` is a work image.
int MorphShrinkStep(const MorphImage& in, MorphImage& out, const VectorNT<unsigned char>& table, MorphImage& a) {
    MorphCopy(in, out);
    const int starts[4][2] = {{0, 0}, {1, 1}, {1, 0}, {0, 1}};
    for (const auto& s : starts) {
        ApplyNhoodLutPass(out, a, table, false);
        CMorphClearLattice clear(a, out, s[0], s[1]);
        clear.Run();
    }
    return kMorphStepUnknown;
}

// Both sub-iterations only clear pixels, so the step changed the image exactly when
// one of them did. `c` is a work image.
int MorphThinStep(const MorphImage& in, MorphImage& out, const VectorNT<unsigned char>& t1,
                  const VectorNT<unsigned char>& t2, MorphImage& c) {
    const bool first = ApplyNhoodLutPass(in, c, t1, true);
    const bool second = ApplyNhoodLutPass(c, out, t2, true);
    return first || second ? kMorphStepChanged : kMorphStepSame;
}

int MorphThickenStep(const MorphImage& in, MorphImage& out) {
    const int w = in.GetWidth(), h = in.GetHeight();
    MorphImage d = MorphNew(w, h), m = MorphNew(w, h);
    MorphCopy(in, d);
    // Isolated pixels grow into the pixels of their 3 x 3 square whose own window
    // holds no other set pixel.
    VectorNT<unsigned char> isolated, single;
    MakeIsolatedLut(isolated);
    ApplyNhoodLutPass(d, m, isolated, true);
    bool any = false;
    for (int y = 0; y < h && !any; ++y) {
        const unsigned char* r = m.GetRowData(y);
        for (int x = 0; x < w && !any; ++x) any = r[x] != 0;
    }
    if (any) {
        MorphImage a = MorphNew(w, h), s = MorphNew(w, h);
        MorphSquare(m, a, true, 0);
        MakeSinglePixelLut(single);
        ApplyNhoodLutPass(d, s, single, true);
        for (int y = 0; y < h; ++y) {
            unsigned char* p = d.GetRowData(y);
            const unsigned char *sr = s.GetRowData(y), *ar = a.GetRowData(y);
            for (int x = 0; x < w; ++x) p[x] = static_cast<unsigned char>(p[x] | (sr[x] & ar[x]));
        }
    }
    // One thinning step and one "diag" pass of the complement inside a frame of two set
    // pixels.
    const int gw = w + 4, gh = h + 4;
    MorphImage g = MorphNew(gw, gh), t = MorphNew(gw, gh), dg = MorphNew(gw, gh);
    for (int y = 0; y < gh; ++y) std::memset(g.GetRowData(y), 1, static_cast<size_t>(gw));
    for (int y = 0; y < h; ++y) {
        unsigned char* gr = g.GetRowData(y + 2) + 2;
        const unsigned char* dr = d.GetRowData(y);
        for (int x = 0; x < w; ++x) gr[x] = static_cast<unsigned char>(1 ^ dr[x]);
    }
    BwMorph(g, t, 19, 1);
    BwMorph(t, dg, 4, 1);
    for (int y = 0; y < h; ++y) {
        const unsigned char *gr = g.GetRowData(y + 2) + 2, *tr = t.GetRowData(y + 2) + 2, *dr = dg.GetRowData(y + 2) + 2;
        unsigned char* o = out.GetRowData(y);
        for (int x = 0; x < w; ++x) {
            const unsigned char kept = static_cast<unsigned char>((gr[x] & dr[x] & (tr[x] ^ 1)) | tr[x]);
            o[x] = static_cast<unsigned char>(kept ^ 1);
        }
    }
    return kMorphStepUnknown;
}

// Whether a 0/1 table only clears pixels (every clear centre gives 0) or only sets them
// (every set centre gives 1).
bool MorphTableMonotone(const VectorNT<unsigned char>& table) {
    const unsigned char* t = table.GetData();
    bool clears = true, sets = true;
    for (int i = 0; i < 512; ++i) {
        if (t[i] > 1) return false;
        if ((i & 16) == 0) clears = clears && t[i] == 0;
        else sets = sets && t[i] == 1;
    }
    return clears || sets;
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
            MorphRepeat(src, dst, n, false, [&strel](const MorphImage& in, MorphImage& out) {
                BwBotHat(in, out, strel, false);
                return static_cast<int>(kMorphStepUnknown);
            });
            break;
        }
        case 3: MorphRepeat(src, dst, n, false, MorphClose); break;
        // A dilation only sets pixels, an erosion only clears them.
        case 5:
            MorphRepeat(src, dst, n, true, [](const MorphImage& in, MorphImage& out) {
                MorphSquare(in, out, true, 0);
                return static_cast<int>(kMorphStepUnknown);
            });
            break;
        case 6:
            MorphRepeat(src, dst, n, true, [](const MorphImage& in, MorphImage& out) {
                MorphSquare(in, out, false, 1);
                return static_cast<int>(kMorphStepUnknown);
            });
            break;
        case 11:
            MorphRepeat(src, dst, n, false, [](const MorphImage& in, MorphImage& out) {
                MorphImage e = MorphNew(in.GetWidth(), in.GetHeight());
                MorphSquare(in, e, false, 0);
                MorphSquare(e, out, true, 0);
                return static_cast<int>(kMorphStepUnknown);
            });
            break;
        case 15: {
            // Every sub-lattice pass only clears pixels.
            MorphImage work = MorphNew(w, h);
            MorphRepeat(src, dst, n, true, [&table, &work](const MorphImage& in, MorphImage& out) {
                return MorphShrinkStep(in, out, table, work);
            });
            break;
        }
        case 16: {
            CBwSkeleton skeleton;
            skeleton.Skeletonize(src, dst, n);
            break;
        }
        case 17: BwSpur(src, dst, n); break;
        case 18: MorphRepeat(src, dst, n, false, MorphThickenStep); break;
        case 19: {
            VectorNT<unsigned char> t1, t2;
            MakeThinLut(1, t1);
            MakeThinLut(2, t2);
            MorphImage work = MorphNew(w, h);
            MorphRepeat(src, dst, n, true, [&t1, &t2, &work](const MorphImage& in, MorphImage& out) {
                return MorphThinStep(in, out, t1, t2, work);
            });
            break;
        }
        case 20: {
            MorphImage e = MorphNew(w, h), o = MorphNew(w, h);
            MorphSquare(src, e, false, 1);
            MorphSquare(e, o, true, 0);
            for (int y = 0; y < h; ++y) {
                const unsigned char *sr = src.GetRowData(y), *orow = o.GetRowData(y);
                unsigned char* d = dst.GetRowData(y);
                for (int x = 0; x < w; ++x) d[x] = static_cast<unsigned char>(sr[x] & (orow[x] ^ 1));
            }
            break;
        }
        default:
            MorphRepeat(src, dst, n, MorphTableMonotone(table),
                        [&table](const MorphImage& in, MorphImage& out) { return MorphTableStep(in, out, table); });
            break;
    }
}
