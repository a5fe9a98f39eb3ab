// The neighbourhood tables, each entry computed from the rule of its table.
#include "Morphology/BwMorphTables.h"

#include <atomic>
#include <cstring>
#include <vector>

#include "Exception.h"
#include "MatLink.h"
#include "Memalloc.h"
#include "Morphology/NhoodRows.h"
#include "PayingGrain.h"
#include "TOperation.h"

namespace {

// Pixel (dx, dy) of pattern i in the row-first numbering (the tables' own).
bool LutPixel(int i, int dx, int dy) { return ((i >> (3 * (dx + 1) + (dy + 1))) & 1) != 0; }

// The eight neighbours in cyclic order around the centre, starting at a 4-neighbour.
const int kLutRingDx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
const int kLutRingDy[8] = {0, 1, 1, 1, 0, -1, -1, -1};

int LutNeighbours(int i) {
    int n = 0;
    for (int k = 0; k < 8; ++k) n += LutPixel(i, kLutRingDx[k], kLutRingDy[k]);
    return n;
}

template <class Rule>
void LutFill(VectorNT<unsigned char>& table, Rule rule) {
    table.Init(512);
    unsigned char* t = table.GetData();
    for (int i = 0; i < 512; ++i) t[i] = rule(i) ? 1 : 0;
}

bool LutBridge(int i) {
    if (LutPixel(i, 0, 0)) return true;
    // Groups of set neighbours joined through neighbours at most one step apart.
    int group[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    int groups = 0, set = 0;
    for (int k = 0; k < 8; ++k) {
        if (!LutPixel(i, kLutRingDx[k], kLutRingDy[k]) || group[k] != 0) continue;
        group[k] = ++groups;
        for (bool grown = true; grown;) {
            grown = false;
            for (int a = 0; a < 8; ++a) {
                if (group[a] != groups) continue;
                for (int b = 0; b < 8; ++b) {
                    if (group[b] != 0 || !LutPixel(i, kLutRingDx[b], kLutRingDy[b])) continue;
                    const int ddx = kLutRingDx[a] - kLutRingDx[b], ddy = kLutRingDy[a] - kLutRingDy[b];
                    if (ddx >= -1 && ddx <= 1 && ddy >= -1 && ddy <= 1) {
                        group[b] = groups;
                        grown = true;
                    }
                }
            }
        }
    }
    for (int k = 0; k < 8; ++k) set += group[k] != 0;
    if (groups < 2) return false;
    if (set == 2) {
        // Two corners of one side of the window.
        int a = -1, b = -1;
        for (int k = 0; k < 8; ++k)
            if (group[k] != 0) (a < 0 ? a : b) = k;
        const bool corners = kLutRingDx[a] != 0 && kLutRingDy[a] != 0 && kLutRingDx[b] != 0 && kLutRingDy[b] != 0;
        if (corners && (kLutRingDx[a] == kLutRingDx[b] || kLutRingDy[a] == kLutRingDy[b])) return false;
    }
    return true;
}

bool LutDiag(int i) {
    if (LutPixel(i, 0, 0)) return true;
    for (int cx = -1; cx <= 1; cx += 2)
        for (int cy = -1; cy <= 1; cy += 2)
            if (LutPixel(i, cx, 0) && LutPixel(i, 0, cy) && !LutPixel(i, cx, cy)) return true;
    return false;
}

bool LutClear4(int i) {
    return !LutPixel(i, 1, 0) || !LutPixel(i, -1, 0) || !LutPixel(i, 0, 1) || !LutPixel(i, 0, -1);
}

bool LutShrink(int i) {
    if (!LutPixel(i, 0, 0)) return false;
    int y[10];
    for (int k = 0; k < 8; ++k) y[k + 1] = LutPixel(i, kLutRingDx[k], kLutRingDy[k]) ? 0 : 1;
    y[9] = y[1];
    int n = 0;
    for (int k = 1; k <= 7; k += 2) n += y[k] - y[k] * y[k + 1] * y[k + 2 > 8 ? 1 : k + 2];
    return n == 1;
}

bool LutSpur(int i) {
    if (LutPixel(i, 0, 0)) return false;
    int clear = 0, first = -1;
    for (int k = 0; k < 8; ++k)
        if (!LutPixel(i, kLutRingDx[k], kLutRingDy[k])) ++clear;
    if (clear < 1 || clear > 3) return false;
    // The clear neighbours must follow each other around the centre: find a clear
    // one whose predecessor is set, then count the run from it.
    for (int k = 0; k < 8; ++k) {
        const int p = (k + 7) % 8;
        if (!LutPixel(i, kLutRingDx[k], kLutRingDy[k]) && LutPixel(i, kLutRingDx[p], kLutRingDy[p])) first = k;
    }
    if (first < 0) return false;
    bool sameDx = true, sameDy = true;
    for (int r = 0; r < clear; ++r) {
        const int k = (first + r) % 8;
        if (LutPixel(i, kLutRingDx[k], kLutRingDy[k])) return false;
        sameDx = sameDx && kLutRingDx[k] == kLutRingDx[first];
        sameDy = sameDy && kLutRingDy[k] == kLutRingDy[first];
    }
    return sameDx || sameDy;
}

// Thinning, on the column-first numbering: x_1 .. x_8 as the rule lists them.
bool LutThinKept(int i, int k) {
    auto b = [i](int dx, int dy) { return ((i >> ((dx + 1) + 3 * (dy + 1))) & 1) != 0; };
    if (!b(0, 0)) return false;
    const int ox[9] = {0, 0, -1, -1, -1, 0, 1, 1, 1};
    const int oy[9] = {0, 1, 1, 0, -1, -1, -1, 0, 1};
    int x[10];
    for (int n = 1; n <= 8; ++n) x[n] = b(ox[n], oy[n]) ? 1 : 0;
    x[9] = x[1];
    int X = 0, P = 0, Q = 0;
    for (int m = 1; m <= 4; ++m) {
        X += x[2 * m - 1] == 0 && (x[2 * m] == 1 || x[2 * m + 1] == 1);
        P += x[2 * m - 1] == 1 || x[2 * m] == 1;
        Q += x[2 * m] == 1 || x[2 * m + 1] == 1;
    }
    const int least = P < Q ? P : Q;
    const bool side = k == 1 ? ((x[2] || x[3] || !x[8]) && x[1]) : ((x[6] || x[7] || !x[4]) && x[5]);
    const bool deleted = X == 1 && least >= 2 && least <= 3 && !side;
    return !deleted;
}

}  // namespace

void MakeBridgeLut(VectorNT<unsigned char>& table) { LutFill(table, LutBridge); }
void MakeCleanLut(VectorNT<unsigned char>& table) {
    LutFill(table, [](int i) { return LutPixel(i, 0, 0) && LutNeighbours(i) > 0; });
}
void MakeDiagLut(VectorNT<unsigned char>& table) { LutFill(table, LutDiag); }
void MakeFattenLut(VectorNT<unsigned char>& table) {
    LutFill(table, [](int i) { return LutPixel(i, 0, 0) || (LutNeighbours(i) > 0 && !LutBridge(i)); });
}
void MakeFillLut(VectorNT<unsigned char>& table) {
    LutFill(table, [](int i) { return LutPixel(i, 0, 0) || !LutClear4(i); });
}
void MakeHBreakLut(VectorNT<unsigned char>& table) {
    LutFill(table, [](int i) { return LutPixel(i, 0, 0) && i != 381 && i != 471; });
}
void MakeMajorityLut(VectorNT<unsigned char>& table) {
    LutFill(table, [](int i) { return LutNeighbours(i) + LutPixel(i, 0, 0) >= 5; });
}
void MakePerim4Lut(VectorNT<unsigned char>& table) {
    LutFill(table, [](int i) { return LutPixel(i, 0, 0) && LutClear4(i); });
}
void MakePerim8Lut(VectorNT<unsigned char>& table) {
    LutFill(table, [](int i) { return LutPixel(i, 0, 0) && LutNeighbours(i) < 8; });
}
void MakeRemoveLut(VectorNT<unsigned char>& table) { MakePerim4Lut(table); }
void MakeShrinkLut(VectorNT<unsigned char>& table) {
    LutFill(table, LutShrink);
    unsigned char* t = table.GetData();
    for (int i = 0; i < 512; ++i) t[i] = t[i] != 0 ? 255 : 0;
}
void MakeIsolatedLut(VectorNT<unsigned char>& table) {
    LutFill(table, [](int i) { return i == 16; });
}
void MakeSinglePixelLut(VectorNT<unsigned char>& table) {
    LutFill(table, [](int i) { return i != 0 && (i & (i - 1)) == 0; });
}
void MakeSpurLut(VectorNT<unsigned char>& table) { LutFill(table, LutSpur); }
void MakeThinLut(int k, VectorNT<unsigned char>& table) {
    Require(k == 1 || k == 2, "Illegal Value");
    LutFill(table, [k](int i) { return LutThinKept(i, k); });
}

namespace {

// Whether the byte ranges of two images' regions meet.
bool LutImagesOverlap(const Array2dT<unsigned char>& a, const Array2dT<unsigned char>& b) {
    const unsigned char* a0 = a.GetRowData(0);
    const unsigned char* a1 = a.GetRowData(a.GetHeight() - 1) + a.GetWidth();
    const unsigned char* b0 = b.GetRowData(0);
    const unsigned char* b1 = b.GetRowData(b.GetHeight() - 1) + b.GetWidth();
    return a0 < b1 && b0 < a1;
}

// A pass from src into dst, which hold distinct memory of the same region size: strips
// of whole rows over the pool. A row reads its two neighbours in src and writes its own
// row of dst only, so the strips are independent; each has its own row of codes, and the
// strips that changed a pixel set one flag.
class CLutPassRows : public CTOperation2d {
public:
    CLutPassRows(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, const unsigned char* table,
                 bool yFirst)
        : src(src), dst(dst), table(table), yFirst(yFirst), clear(static_cast<size_t>(src.GetWidth()), 0) {
        // Tables of two values (all the named operations' tables) are read as bits, a
        // vector at a time; others per pixel.
        twoValued = MakeNhoodLutBits(table, bits);
    }
    void InitRegion() override { region = Roi2d<int>(0, 0, src.GetWidth(), src.GetHeight()); }
    // The codes pass and the table pass, each a vector pass over a few bytes a pixel; a
    // small image stays one block.
    bool SetGrainSize() override {
        PayingGrains2d(region.width, region.height, ElementWork{4.0, 1.0}, GetThreadPoolSize(), xGrain, yGrain);
        return true;
    }
    void ProcessBlock(Roi2d<int>& block) override {
        const int w = region.width, h = region.height;
        const size_t n = static_cast<size_t>(w);
        IppsBlock<unsigned char> codes = IppsAllocate<unsigned char>(static_cast<long long>(w) + 2);
        bool blockChanged = false;
        for (int y = block.y; y < block.y + block.height; ++y) {
            const unsigned char* up = y > 0 ? src.GetRowData(y - 1) : clear.data();
            const unsigned char* down = y + 1 < h ? src.GetRowData(y + 1) : clear.data();
            const unsigned char* mid = src.GetRowData(y);
            NhoodRowCodes(up, mid, down, codes.get(), n, yFirst);
            unsigned char* out = dst.GetRowData(y);
            const bool rowChanged = twoValued ? NhoodRowLutBits(codes.get(), mid, bits, out, n, yFirst)
                                              : NhoodRowLut(codes.get(), mid, table, out, n, yFirst);
            blockChanged = rowChanged || blockChanged;
        }
        if (blockChanged) changed.store(true, std::memory_order_relaxed);
    }
    bool Changed() const { return changed.load(); }

private:
    const Array2dT<unsigned char>& src;
    Array2dT<unsigned char>& dst;
    const unsigned char* table;
    bool yFirst;
    std::vector<unsigned char> clear;
    NhoodLutBits bits;
    bool twoValued = false;
    std::atomic<bool> changed{false};
};

bool LutPassRows(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, const unsigned char* table,
                 bool yFirst) {
    CLutPassRows pass(src, dst, table, yFirst);
    pass.Run();
    return pass.Changed();
}

}  // namespace

namespace {

// Whether two images differ in a row: strips of rows over the pool (a memory-bound
// comparison); a strip stops at the first row found to differ by any strip.
class CLutSameRows : public CTOperation2d {
public:
    CLutSameRows(const Array2dT<unsigned char>& a, const Array2dT<unsigned char>& b) : a(a), b(b) {}
    void InitRegion() override { region = Roi2d<int>(0, 0, a.GetWidth(), a.GetHeight()); }
    bool SetGrainSize() override {
        PayingGrains2d(region.width, region.height, ElementWork{2.0, 1.0, true}, GetThreadPoolSize(), xGrain, yGrain);
        return true;
    }
    void ProcessBlock(Roi2d<int>& block) override {
        for (int y = block.y; y < block.y + block.height && !differ.load(std::memory_order_relaxed); ++y)
            if (std::memcmp(a.GetRowData(y), b.GetRowData(y), static_cast<size_t>(region.width)) != 0)
                differ.store(true, std::memory_order_relaxed);
    }
    bool Differ() const { return differ.load(); }

private:
    const Array2dT<unsigned char>& a;
    const Array2dT<unsigned char>& b;
    std::atomic<bool> differ{false};
};

}  // namespace

bool SameBinaryImage(const Array2dT<unsigned char>& a, const Array2dT<unsigned char>& b) {
    CLutSameRows rows(a, b);
    rows.Run();
    return !rows.Differ();
}

bool ApplyNhoodLutPass(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst,
                       const VectorNT<unsigned char>& table, bool transposeKernel) {
    const int w = src.GetWidth(), h = src.GetHeight();
    if (static_cast<long long>(w) * h == 0) return false;
    Require(table.GetNumEl() == 512, "Sizes mismatch");
    Require(dst.GetWidth() == w && dst.GetHeight() == h, "Sizes mismatch");
    if (!LutImagesOverlap(src, dst)) return LutPassRows(src, dst, table.GetData(), !transposeKernel);
    Array2dT<unsigned char> copy(Size2d<int>(w, h), C1);
    for (int y = 0; y < h; ++y) std::memcpy(copy.GetRowData(y), src.GetRowData(y), static_cast<size_t>(w));
    return LutPassRows(copy, dst, table.GetData(), !transposeKernel);
}

void ApplyNhoodLut(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst,
                   const VectorNT<unsigned char>& table, int count) {
    const int w = src.GetWidth(), h = src.GetHeight();
    Require(dst.GetWidth() == w && dst.GetHeight() == h, "Sizes mismatch");
    if (static_cast<long long>(w) * h == 0) return;
    // A pass that changes nothing would give the same image again: stop there.
    bool changed = ApplyNhoodLutPass(src, dst, table, false);
    if (count <= 1 || !changed) return;
    Array2dT<unsigned char> other(Size2d<int>(w, h), C1);
    bool inOther = false;
    for (int i = 1; i < count && changed; ++i) {
        changed = inOther ? LutPassRows(other, dst, table.GetData(), true)
                          : LutPassRows(dst, other, table.GetData(), true);
        inOther = !inOther;
    }
    if (inOther)
        for (int y = 0; y < h; ++y) std::memcpy(dst.GetRowData(y), other.GetRowData(y), static_cast<size_t>(w));
}

void CopySubLattice(const Array2dT<unsigned char>& src, const Size2d<int>& srcStep, Array2dT<unsigned char>& dst,
                    const Size2d<int>& dstStep, const Size2d<int>& srcStart, const Size2d<int>& dstStart) {
    Require(srcStep.width > 0 && srcStep.height > 0, "Illegal value");
    for (int n = 0;; ++n) {
        const int sy = srcStart.height + n * srcStep.height;
        if (sy >= src.GetHeight()) break;
        const int dy = dstStart.height + n * dstStep.height;
        Require(dy >= 0 && dy < dst.GetHeight(), "Sizes mismatch");
        for (int m = 0;; ++m) {
            const int sx = srcStart.width + m * srcStep.width;
            if (sx >= src.GetWidth()) break;
            const int dx = dstStart.width + m * dstStep.width;
            Require(dx >= 0 && dx < dst.GetWidth(), "Sizes mismatch");
            dst.GetRowData(dy)[dx] = src.GetRowData(sy)[sx];
        }
    }
}
