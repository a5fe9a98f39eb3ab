// Distance maps to the zero pixels of an 8-bit image.
//
// Exact Euclidean distance by Meijster's separable method: a column pass gives
// each pixel's vertical distance g to the nearest zero of its column; a row pass
// takes, for each pixel, the smallest of (x - i)^2 + g(i)^2 over the columns i: by a
// short vector search where the nearest zero is close, by the lower envelope of the
// parabolas elsewhere. Everything is integer arithmetic, so the squared distance is
// exact; the result is its square root rounded once to single precision.
//
// Fast marching: Sethian's method with a binary min-heap indexed by pixel, the
// first-order upwind update of the eikonal equation with unit speed.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <utility>

#include "bands.h"
#include "distance_kernels.h"
#include "ipp_internal.h"

namespace krt::ipp {
namespace {

IppStatus CheckImages(const void* src, int srcStep, const void* dst, int dstStep, IppiSize roi,
                      const void* buffer) {
    if (src == nullptr || dst == nullptr || buffer == nullptr) return ippStsNullPtrErr;
    if (roi.width <= 0 || roi.height <= 0) return ippStsSizeErr;
    if (srcStep <= 0 || dstStep <= 0) return ippStsStepErr;
    return ippStsNoErr;
}

// Bytes of a buffer made of parts, each aligned, plus room to align its start.
std::int64_t Total(std::initializer_list<std::int64_t> parts) {
    std::int64_t t = static_cast<std::int64_t>(kAlignment);
    for (std::int64_t p : parts) t += static_cast<std::int64_t>(AlignUp(static_cast<std::size_t>(p)));
    return t;
}

IppStatus ReportSize(std::int64_t bytes, int* size) {
    if (bytes > INT32_MAX) return ippStsSizeErr;
    *size = static_cast<int>(bytes);
    return ippStsNoErr;
}

// ---- exact Euclidean distance ------------------------------------------------------

// How far the row pass searches with whole vectors before it hands a stretch of the
// row to the lower envelope: a search step costs a few operations per vector of 16 to
// 32 pixels, the envelope some tens per pixel, so the search pays up to about this far.
constexpr int kEdtReach = 64;
// After a row that the search left mostly to the envelope, the next rows go to the
// envelope whole, and one in kEdtRetry tries the search again.
constexpr int kEdtRetry = 8;
// Regions narrower than this take the lower envelope for every row, with the column
// sweeps done here: vectors would not pay for their calls.
constexpr int kEdtNarrow = 32;

// On more than one thread the image is cut into bands of whole rows by its size:
// bands of about kEdtBandArea pixels, at most kEdtBandsMax of them (and no more than
// keep the buffer within a quarter of the int range), one band for a region below
// kEdtSplitArea pixels (threads would not pay). A first pass gives each
// band, column by column, its distances to the nearest zero pixel above it and below it
// (from each band's own zeros, carried from band to band); every band then runs both
// column sweeps and the row pass on its own rows, the bands at once on the layer's
// threads (bands.h). One thread takes the region as one band, without the first pass.
// Every distance is exact, so every cut gives the same bits.
constexpr std::int64_t kEdtSplitArea = 1 << 16;
constexpr std::int64_t kEdtBandArea = 1 << 15;
constexpr int kEdtBandsMax = 64;

struct EdtSplit {
    int bandRows, bands;
};

// A band's part of the buffer: one row of final vertical distances (4 bytes per column
// at most), the row's squared distances with margins of kEdtReach + kEdtPad columns, the
// short search's result (2 bytes per column each), the lower envelope's s and t (int per
// column), the stretches of a row left to it (two ints per column at most), and the
// band's distances to the zeros above and below it (4 bytes per column each). The
// band's own vertical distances live in its destination rows until each row's result
// replaces them.
std::int64_t EdtBandBytes(IppiSize roi) {
    const std::int64_t w = roi.width;
    const std::int64_t pad = static_cast<std::int64_t>(dist::kEdtPad);
    return Total({(w + pad) * 4, (w + 2 * (kEdtReach + pad)) * 2, (w + pad) * 2, w * 4, w * 4, w * 8, w * 4, w * 4});
}

EdtSplit EdtSplitOf(IppiSize roi) {
    const std::int64_t w = roi.width, h = roi.height, area = w * h;
    if (area < kEdtSplitArea) return {roi.height, 1};
    // No more bands than keep the buffer within a quarter of the int range.
    const std::int64_t room = std::max<std::int64_t>(1, (std::int64_t{INT32_MAX} / 4) / EdtBandBytes(roi));
    const std::int64_t most = std::min<std::int64_t>({kEdtBandsMax, h, room});
    const std::int64_t bands = std::clamp<std::int64_t>(area / kEdtBandArea, 1, most);
    const std::int64_t rows = (h + bands - 1) / bands;
    return {static_cast<int>(rows), static_cast<int>((h + rows - 1) / rows)};
}

std::int64_t EdtBytes(IppiSize roi) {
    return EdtSplitOf(roi).bands * EdtBandBytes(roi) + static_cast<std::int64_t>(kAlignment);
}

// The column sweeps of one row of a narrow region (the vector kernels' rules).
template <class G>
bool EdtDownRowNarrow(const Ipp8u* src, const G* above, G* g, int w) {
    const G none = std::numeric_limits<G>::max();
    bool any = false;
    for (int x = 0; x < w; ++x) {
        const G a = above == nullptr ? none : above[x];
        any |= src[x] == 0;
        g[x] = src[x] == 0 ? G{0} : a == none ? none : static_cast<G>(a + 1);
    }
    return any;
}
template <class G>
void EdtUpRowNarrow(const G* down, G* below, bool last, int w) {
    const G none = std::numeric_limits<G>::max();
    for (int x = 0; x < w; ++x) {
        const G b = last || below[x] == none ? none : static_cast<G>(below[x] + 1);
        below[x] = b < down[x] ? b : down[x];
    }
}

// Floor of a / b for b > 0.
inline std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && (a < 0)) --q;
    return q;
}

// Exact distances of the columns a..b of one row whose final vertical distances are g,
// where a is the row's start or a zero pixel (g = 0) and b its end or a zero pixel:
// no column outside a..b is nearer to one inside. Lower envelope of the parabolas
// (x - i)^2 + g(i)^2; a column without any zero counts as `far` (w + h), which no real
// distance reaches.
template <class G>
void EdtEnvelope(const G* g, int a, int b, std::int64_t far, Ipp32f* out, int* s, int* t) {
    constexpr G none = std::numeric_limits<G>::max();
    auto height = [g, far](int i) { return g[i] == none ? far : static_cast<std::int64_t>(g[i]); };
    auto f = [&height](std::int64_t x, int i) {
        const std::int64_t dx = x - i;
        const std::int64_t gi = height(i);
        return dx * dx + gi * gi;
    };
    // The separation of two parabolas is the floor of num / den with |num| < 2 far^2 and
    // 0 < den < 2 far: while far < 2^16 a quotient within 1 / den below an integer stays
    // below it after rounding to double, so the double quotient's floor is exact.
    const bool exactInDouble = far < (std::int64_t{1} << 16);
    auto sep = [&height, exactInDouble](int i, int u) {
        const std::int64_t gu = height(u), gi = height(i);
        const std::int64_t num = static_cast<std::int64_t>(u) * u - static_cast<std::int64_t>(i) * i + gu * gu - gi * gi;
        const std::int64_t den = 2 * static_cast<std::int64_t>(u - i);
        if (exactInDouble)
            return static_cast<std::int64_t>(std::floor(static_cast<double>(num) / static_cast<double>(den)));
        return FloorDiv(num, den);
    };
    int q = 0;
    s[0] = a;
    t[0] = a;
    for (int u = a + 1; u <= b; ++u) {
        while (q >= 0 && f(t[q], s[q]) > f(t[q], u)) --q;
        if (q < 0) {
            q = 0;
            s[0] = u;
            t[0] = a;
        } else {
            const std::int64_t wv = 1 + sep(s[q], u);
            if (wv <= b) {
                ++q;
                s[q] = u;
                t[q] = static_cast<int>(wv);
            }
        }
    }
    for (int u = b; u >= a; --u) {
        out[u] = static_cast<float>(std::sqrt(static_cast<double>(f(u, s[q]))));
        if (u == t[q]) --q;
    }
}

// One band's share of Meijster's separable passes, rows y0 .. y1 - 1, with its part of
// the buffer at base. `above` holds, per column, the distance from row y0 - 1 to the
// nearest zero at or above it (null for the first band), `below` the distance from row
// y1 to the nearest zero at or below it (null for the last band); "none" where there is
// none. Top-down, each row's vertical distances to the nearest zero above go to the
// start of its destination row (G is 16-bit while the height allows). Bottom-up, each
// row takes the nearest zero below as well, then the row pass: a search over the columns
// within kEdtReach, whole vectors at a time, settles every pixel whose nearest zero lies
// that close; the stretches between zero pixels that hold a farther one take the lower
// envelope. Every distance is exact either way.
template <class G>
void EdtBand(const Ipp8u* src, int srcStep, Ipp32f* dst, int dstStep, int w, int h, int y0, int y1, const G* above,
             const G* below, unsigned char* base) {
    const std::size_t n = static_cast<std::size_t>(w);
    const bool narrow = w < kEdtNarrow;
    bool anyZero = false;
    for (int y = y0; y < y1; ++y) {
        const G* up = y == y0 ? above : reinterpret_cast<const G*>(Row(dst, dstStep, y - 1));
        G* g = reinterpret_cast<G*>(Row(dst, dstStep, y));
        anyZero |= narrow ? EdtDownRowNarrow(Row(src, srcStep, y), up, g, w) : dist::EdtDownRow(Row(src, srcStep, y), up, g, n);
    }
    if (!anyZero && above == nullptr && below == nullptr) {  // the whole region, without a zero
        const float infinity = std::numeric_limits<float>::infinity();
        for (int y = y0; y < y1; ++y) std::fill_n(Row(dst, dstStep, y), w, infinity);
        return;
    }
    const std::size_t pad = dist::kEdtPad, margin = kEdtReach + pad;
    G* g = reinterpret_cast<G*>(base);
    unsigned char* p = base + AlignUp((n + pad) * 4);
    std::uint16_t* sq = reinterpret_cast<std::uint16_t*>(p) + margin;
    p += AlignUp((n + 2 * margin) * 2);
    std::uint16_t* d = reinterpret_cast<std::uint16_t*>(p);
    p += AlignUp((n + pad) * 2);
    int* s = reinterpret_cast<int*>(p);
    p += AlignUp(n * 4);
    int* t = reinterpret_cast<int*>(p);
    p += AlignUp(n * 4);
    int* stretches = reinterpret_cast<int*>(p);
    std::fill_n(sq - margin, margin, dist::kEdtFar);
    std::fill_n(sq + n, margin, dist::kEdtFar);
    if (below != nullptr) std::copy_n(below, n, g);
    const std::int64_t far = static_cast<std::int64_t>(w) + h;
    int wholeRows = 0;
    for (int y = y1 - 1; y >= y0; --y) {
        Ipp32f* out = Row(dst, dstStep, y);
        // The row's top-down distances are read before its results overwrite them.
        const G* down = reinterpret_cast<const G*>(out);
        const bool last = y == y1 - 1 && below == nullptr;
        if (narrow) {
            EdtUpRowNarrow(down, g, last, w);
            EdtEnvelope(g, 0, w - 1, far, out, s, t);
            continue;
        }
        dist::EdtUpRow(down, g, last, sq, n);
        if (wholeRows > 0) {
            --wholeRows;
            EdtEnvelope(g, 0, w - 1, far, out, s, t);
            continue;
        }
        // The search runs up to a pixel it cannot settle; the stretch between the zero
        // pixels around that one goes to the envelope, and the search goes on after it.
        int count = 0;
        std::size_t open = 0;
        for (std::size_t x = 0; x < n;) {
            const std::size_t r = dist::EdtShortRow(sq, d, x, n, kEdtReach);
            if (r >= n) break;
            int a = static_cast<int>(r), b = a;
            while (a > 0 && g[a] != 0) --a;
            while (b < w - 1 && g[b] != 0) ++b;
            stretches[2 * count] = a;
            stretches[2 * count + 1] = b;
            ++count;
            open += static_cast<std::size_t>(b - a + 1);
            x = static_cast<std::size_t>(b) + 1;
        }
        dist::EdtSqrtRow(d, out, n);
        for (int k = 0; k < count; ++k) EdtEnvelope(g, stretches[2 * k], stretches[2 * k + 1], far, out, s, t);
        if (2 * open > n) wholeRows = kEdtRetry - 1;
    }
}

template <class G>
void EdtRun(const Ipp8u* src, int srcStep, Ipp32f* dst, int dstStep, IppiSize roi, unsigned char* buffer) {
    constexpr G none = std::numeric_limits<G>::max();
    const int w = roi.width, h = roi.height;
    const std::size_t n = static_cast<std::size_t>(w);
    const EdtSplit cut = EdtSplitOf(roi);
    const EdtSplit split = BandThreads(cut.bands) > 1 ? cut : EdtSplit{h, 1};
    const std::size_t bandBytes = static_cast<std::size_t>(EdtBandBytes(roi));
    auto part = [&](int k) { return buffer + static_cast<std::size_t>(k) * bandBytes; };
    // Each band's distances to the zeros above and below it, at the end of its part.
    const std::size_t edges = bandBytes - 2 * AlignUp(n * 4) - kAlignment;
    auto lastZero = [&](int k) { return reinterpret_cast<G*>(part(k) + edges); };
    auto firstZero = [&](int k) { return reinterpret_cast<G*>(part(k) + edges + AlignUp(n * 4)); };
    // Band k's rows y0 .. y1 - 1; the end is reckoned in 64 bits, since bands times their
    // rows may pass the int range when the height is within a band of it.
    auto rows = [&](int k) {
        const std::int64_t r = split.bandRows;
        return std::pair(static_cast<int>(k * r), static_cast<int>(std::min<std::int64_t>(h, (k + 1) * r)));
    };
    // The band's own zeros: the distance from its last row to the nearest one at or above
    // it, and from its first row to the nearest one at or below it.
    RunBands(split.bands, [&](int k) {
        if (split.bands == 1) return;
        const auto [y0, y1] = rows(k);
        G* down = lastZero(k);
        G* up = firstZero(k);
        std::fill_n(down, n, none);
        std::fill_n(up, n, none);
        for (int y = y0; y < y1; ++y) dist::EdtDownRow(Row(src, srcStep, y), down, down, n);
        for (int y = y1 - 1; y >= y0; --y) dist::EdtDownRow(Row(src, srcStep, y), up, up, n);
    });
    // Carried from band to band: lastZero(k) becomes the distance from band k's last row
    // to the nearest zero at or above it anywhere, firstZero(k) from band k's first row to
    // the nearest one at or below it.
    bool anyZero = true;
    if (split.bands > 1) {
        auto carry = [n](G* own, const G* from, int height) {
            for (std::size_t x = 0; x < n; ++x)
                if (own[x] == none && from[x] != none) own[x] = static_cast<G>(from[x] + height);
        };
        for (int k = 1; k < split.bands; ++k) {
            const auto [y0, y1] = rows(k);
            carry(lastZero(k), lastZero(k - 1), y1 - y0);
        }
        for (int k = split.bands - 2; k >= 0; --k) {
            const auto [y0, y1] = rows(k);
            carry(firstZero(k), firstZero(k + 1), y1 - y0);
        }
        const G* all = lastZero(split.bands - 1);
        anyZero = std::any_of(all, all + n, [](G v) { return v != none; });
    }
    RunBands(split.bands, [&](int k) {
        const auto [y0, y1] = rows(k);
        if (!anyZero) {
            const float infinity = std::numeric_limits<float>::infinity();
            for (int y = y0; y < y1; ++y) std::fill_n(Row(dst, dstStep, y), w, infinity);
            return;
        }
        const G* above = k == 0 ? nullptr : lastZero(k - 1);
        const G* below = k == split.bands - 1 ? nullptr : firstZero(k + 1);
        EdtBand<G>(src, srcStep, dst, dstStep, w, h, y0, y1, above, below, part(k));
    });
}

IppStatus TrueDistance(const Ipp8u* src, int srcStep, Ipp32f* dst, int dstStep, IppiSize roi,
                       Ipp8u* buffer) {
    const IppStatus st = CheckImages(src, srcStep, dst, dstStep, roi, buffer);
    if (st != ippStsNoErr) return st;
    if (EdtBytes(roi) > INT32_MAX) return ippStsSizeErr;
    unsigned char* base = AlignPtr(buffer);
    // 16-bit vertical distances while the height keeps every real one (at most h - 1,
    // plus one on the way) below "none", 0xFFFF. The short search's squares are 16-bit at
    // any size: below 256^2 or the far value, and a pixel counts as settled only at a
    // distance within its reach, far below the saturation.
    if (roi.height < 65535)
        EdtRun<std::uint16_t>(src, srcStep, dst, dstStep, roi, base);
    else
        EdtRun<std::uint32_t>(src, srcStep, dst, dstStep, roi, base);
    return ippStsNoErr;
}

// ---- chamfer distance -------------------------------------------------------------

struct ChamferStep {
    int dx, dy;
    float weight;
};

// The forward half of the mask (steps that precede a pixel in raster order); the
// backward pass uses the same steps negated.
int ChamferSteps(int kernel, const Ipp32f* metrics, ChamferStep* steps) {
    int n = 0;
    steps[n++] = {-1, 0, metrics[0]};
    steps[n++] = {0, -1, metrics[0]};
    steps[n++] = {-1, -1, metrics[1]};
    steps[n++] = {1, -1, metrics[1]};
    if (kernel == 5) {
        steps[n++] = {-2, -1, metrics[2]};
        steps[n++] = {2, -1, metrics[2]};
        steps[n++] = {-1, -2, metrics[2]};
        steps[n++] = {1, -2, metrics[2]};
    }
    return n;
}

IppStatus Chamfer(const Ipp8u* src, int srcStep, Ipp32f* dst, int dstStep, IppiSize roi, const Ipp32f* metrics,
                  int kernel) {
    if (src == nullptr || dst == nullptr || metrics == nullptr) return ippStsNullPtrErr;
    if (roi.width <= 0 || roi.height <= 0) return ippStsSizeErr;
    if (srcStep <= 0 || dstStep <= 0) return ippStsStepErr;
    const int weights = kernel == 5 ? 3 : 2;
    for (int k = 0; k < weights; ++k)
        if (!(metrics[k] > 0.0f) || !std::isfinite(metrics[k])) return ippStsBadArgErr;
    ChamferStep steps[8];
    const int n = ChamferSteps(kernel, metrics, steps);
    const int w = roi.width, h = roi.height;
    const float infinity = std::numeric_limits<float>::infinity();
    for (int y = 0; y < h; ++y) {
        const Ipp8u* r = Row(src, srcStep, y);
        float* d = Row(dst, dstStep, y);
        for (int x = 0; x < w; ++x) d[x] = r[x] == 0 ? 0.0f : infinity;
    }
    // One pass; sign +1 forward (steps as listed), -1 backward (steps negated).
    auto pass = [&](int sign) {
        const int y0 = sign > 0 ? 0 : h - 1, y1 = sign > 0 ? h : -1;
        const int x0 = sign > 0 ? 0 : w - 1, x1 = sign > 0 ? w : -1;
        for (int y = y0; y != y1; y += sign) {
            float* d = Row(dst, dstStep, y);
            for (int x = x0; x != x1; x += sign) {
                float v = d[x];
                if (v == 0.0f) continue;
                for (int k = 0; k < n; ++k) {
                    const int nx = x + sign * steps[k].dx, ny = y + sign * steps[k].dy;
                    if (nx < 0 || nx >= w || ny < 0 || ny >= h) continue;
                    const float c = Row(dst, dstStep, ny)[nx] + steps[k].weight;
                    if (c < v) v = c;
                }
                d[x] = v;
            }
        }
    };
    pass(1);
    pass(-1);
    return ippStsNoErr;
}

// ---- fast marching -----------------------------------------------------------------

// Buffer: tentative distance (double per pixel), heap entries (key and pixel,
// 16 bytes per pixel), heap position (int per pixel), state (byte per pixel).
struct HeapEntry {
    double key;
    int index;
};

std::int64_t FmmBytes(IppiSize roi) {
    const std::int64_t n = static_cast<std::int64_t>(roi.width) * roi.height;
    return Total({n * 8, n * static_cast<std::int64_t>(sizeof(HeapEntry)), n * 4, n});
}

// Min-heap of pixels keyed by their tentative distances; the keys sit in the
// entries so sifting touches only the heap array.
class Heap {
public:
    Heap(HeapEntry* items, int* pos) : items_(items), pos_(pos) {}
    bool Empty() const { return n_ == 0; }
    void Push(int i, double key) {
        pos_[i] = n_;
        Up(n_++, HeapEntry{key, i});
    }
    // i's key went down to key.
    void Decreased(int i, double key) { Up(pos_[i], HeapEntry{key, i}); }
    int Pop() {
        const int top = items_[0].index;
        --n_;
        if (n_ > 0) Down(0, items_[n_]);
        return top;
    }

private:
    void Place(int k, const HeapEntry& e) {
        items_[k] = e;
        pos_[e.index] = k;
    }
    void Up(int k, HeapEntry e) {
        while (k > 0) {
            const int parent = (k - 1) / 2;
            if (!(e.key < items_[parent].key)) break;
            Place(k, items_[parent]);
            k = parent;
        }
        Place(k, e);
    }
    void Down(int k, HeapEntry e) {
        for (;;) {
            int c = 2 * k + 1;
            if (c >= n_) break;
            if (c + 1 < n_ && items_[c + 1].key < items_[c].key) ++c;
            if (!(items_[c].key < e.key)) break;
            Place(k, items_[c]);
            k = c;
        }
        Place(k, e);
    }
    HeapEntry* items_;
    int* pos_;
    int n_ = 0;
};

}  // namespace
}  // namespace krt::ipp

extern "C" IppStatus ippiTrueDistanceTransformGetBufferSize_8u32f_C1R(IppiSize roiSize,
                                                                       int* pBufferSize) {
    if (pBufferSize == nullptr) return ippStsNullPtrErr;
    if (roiSize.width <= 0 || roiSize.height <= 0) return ippStsSizeErr;
    return krt::ipp::ReportSize(krt::ipp::EdtBytes(roiSize), pBufferSize);
}

extern "C" IppStatus ippiTrueDistanceTransform_8u32f_C1R(const Ipp8u* pSrc, int srcStep,
                                                         Ipp32f* pDst, int dstStep,
                                                         IppiSize roiSize, Ipp8u* pBuffer) {
    return krt::ipp::TrueDistance(pSrc, srcStep, pDst, dstStep, roiSize, pBuffer);
}

extern "C" IppStatus ippiFastMarchingGetBufferSize_8u32f_C1R(IppiSize roiSize, int* pBufferSize) {
    if (pBufferSize == nullptr) return ippStsNullPtrErr;
    if (roiSize.width <= 0 || roiSize.height <= 0) return ippStsSizeErr;
    return krt::ipp::ReportSize(krt::ipp::FmmBytes(roiSize), pBufferSize);
}

extern "C" IppStatus ippiFastMarching_8u32f_C1R(const Ipp8u* pSrc, int srcStep, Ipp32f* pDst,
                                                int dstStep, IppiSize roiSize, Ipp32f radius,
                                                Ipp8u* pBuffer) {
    using namespace krt::ipp;
    const IppStatus st = CheckImages(pSrc, srcStep, pDst, dstStep, roiSize, pBuffer);
    if (st != ippStsNoErr) return st;
    if (!(radius >= 0.0f)) return ippStsBadArgErr;
    const int w = roiSize.width;
    const int h = roiSize.height;
    if (FmmBytes(roiSize) > INT32_MAX) return ippStsSizeErr;

    unsigned char* base = AlignPtr(pBuffer);
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    double* dist = reinterpret_cast<double*>(base);
    base += AlignUp(n * 8);
    HeapEntry* items = reinterpret_cast<HeapEntry*>(base);
    base += AlignUp(n * sizeof(HeapEntry));
    int* pos = reinterpret_cast<int*>(base);
    base += AlignUp(n * 4);
    unsigned char* state = base;  // 0 far, 1 trial, 2 known

    const double infinity = std::numeric_limits<double>::infinity();
    Heap heap(items, pos);
    for (int y = 0; y < h; ++y) {
        const Ipp8u* r = Row(pSrc, srcStep, y);
        for (int x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * w + x;
            const bool zero = r[x] == 0;
            dist[i] = zero ? 0.0 : infinity;
            state[i] = zero ? 2 : 0;
        }
    }
    // Smallest known neighbour along one axis (infinity when none).
    auto known = [&](int i) { return state[i] == 2 ? dist[i] : infinity; };
    // The upwind update of (x, y) from its known neighbours.
    // Pixel indices in int: the buffer, an int of bytes, holds 29 bytes per pixel.
    auto update = [&](int x, int y) {
        const int i = y * w + x;
        if (state[i] == 2) return;
        double a = x > 0 ? known(i - 1) : infinity;
        if (x + 1 < w) a = std::min(a, known(i + 1));
        double b = y > 0 ? known(i - w) : infinity;
        if (y + 1 < h) b = std::min(b, known(i + w));
        double t;
        if (a == infinity || b == infinity || std::fabs(a - b) >= 1.0) {
            t = std::min(a, b) + 1.0;
        } else {
            const double d = a - b;
            t = 0.5 * (a + b + std::sqrt(2.0 - d * d));
        }
        if (t < dist[i]) {
            dist[i] = t;
            if (state[i] == 0) {
                state[i] = 1;
                heap.Push(i, t);
            } else {
                heap.Decreased(i, t);
            }
        }
    };
    auto visitNeighbours = [&](int x, int y) {
        if (x > 0) update(x - 1, y);
        if (x + 1 < w) update(x + 1, y);
        if (y > 0) update(x, y - 1);
        if (y + 1 < h) update(x, y + 1);
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (state[static_cast<std::size_t>(y) * w + x] == 2) visitNeighbours(x, y);
    while (!heap.Empty()) {
        const int i = heap.Pop();
        state[i] = 2;
        visitNeighbours(i % w, i / w);
    }
    for (int y = 0; y < h; ++y) {
        float* d = Row(pDst, dstStep, y);
        for (int x = 0; x < w; ++x) d[x] = static_cast<float>(dist[y * w + x]);
    }
    return ippStsNoErr;
}

extern "C" IppStatus ippiDistanceTransform_3x3_8u32f_C1R(const Ipp8u* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                                         IppiSize roiSize, const Ipp32f* pMetrics) {
    return krt::ipp::Chamfer(pSrc, srcStep, pDst, dstStep, roiSize, pMetrics, 3);
}

extern "C" IppStatus ippiDistanceTransform_5x5_8u32f_C1R(const Ipp8u* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                                         IppiSize roiSize, const Ipp32f* pMetrics) {
    return krt::ipp::Chamfer(pSrc, srcStep, pDst, dstStep, roiSize, pMetrics, 5);
}

extern "C" IppStatus ippiGetDistanceTransformMask_32f(int kerSize, IppiNorm norm, Ipp32f* pMetrics) {
    if (pMetrics == nullptr) return ippStsNullPtrErr;
    if (kerSize != 3 && kerSize != 5) return ippStsMaskSizeErr;
    if (norm != ippiNormL1 && norm != ippiNormInf) return ippStsNotSupportedModeErr;
    const bool l1 = norm == ippiNormL1;
    pMetrics[0] = 1.0f;
    pMetrics[1] = l1 ? 2.0f : 1.0f;
    if (kerSize == 5) pMetrics[2] = l1 ? 3.0f : 2.0f;
    return ippStsNoErr;
}
