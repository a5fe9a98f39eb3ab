// Distance maps to the zero pixels of an 8-bit image.
//
// Exact Euclidean distance by Meijster's separable method: a column pass gives
// each pixel's vertical distance g to the nearest zero of its column; a row pass
// takes, for each pixel, the lower envelope of the parabolas (x - i)^2 + g(i)^2.
// Everything is integer arithmetic, so the squared distance is exact.
//
// Fast marching: Sethian's method with a binary min-heap indexed by pixel, the
// first-order upwind update of the eikonal equation with unit speed.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>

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

// Buffer: g (int per pixel), then per row s, t (int per column).
std::int64_t EdtBytes(IppiSize roi) {
    const std::int64_t n = static_cast<std::int64_t>(roi.width) * roi.height;
    return Total({n * 4, static_cast<std::int64_t>(roi.width) * 4,
                  static_cast<std::int64_t>(roi.width) * 4});
}

// Floor of a / b for b > 0.
inline std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && (a < 0)) --q;
    return q;
}

IppStatus TrueDistance(const Ipp8u* src, int srcStep, Ipp32f* dst, int dstStep, IppiSize roi,
                       Ipp8u* buffer) {
    const IppStatus st = CheckImages(src, srcStep, dst, dstStep, roi, buffer);
    if (st != ippStsNoErr) return st;
    if (EdtBytes(roi) > INT32_MAX) return ippStsSizeErr;
    const int w = roi.width;
    const int h = roi.height;
    // Larger than any real distance in the region, so a column without a zero
    // never wins against one with a zero; small enough that inf^2 sums fit 64 bits.
    const std::int64_t inf = static_cast<std::int64_t>(w) + h;

    unsigned char* base = AlignPtr(buffer);
    int* g = reinterpret_cast<int*>(base);
    const std::size_t gBytes = AlignUp(static_cast<std::size_t>(w) * h * 4);
    int* s = reinterpret_cast<int*>(base + gBytes);
    int* t = reinterpret_cast<int*>(base + gBytes + AlignUp(static_cast<std::size_t>(w) * 4));

    // Column pass, rows in order so the inner loops run along memory.
    bool anyZero = false;
    {
        const Ipp8u* r0 = src;
        for (int x = 0; x < w; ++x) {
            g[x] = r0[x] == 0 ? 0 : static_cast<int>(inf);
            anyZero |= r0[x] == 0;
        }
        // Branch-free rows, so the compiler vectorises them.
        const int cap = static_cast<int>(inf);
        for (int y = 1; y < h; ++y) {
            const Ipp8u* r = Row(src, srcStep, y);
            int* __restrict gy = g + static_cast<std::ptrdiff_t>(y) * w;
            const int* __restrict gp = gy - w;
            unsigned char zeros = 0;
            for (int x = 0; x < w; ++x) {
                const int up = gp[x] + 1;
                zeros |= static_cast<unsigned char>(r[x] == 0);
                gy[x] = r[x] == 0 ? 0 : (up < cap ? up : cap);
            }
            anyZero |= zeros != 0;
        }
        for (int y = h - 2; y >= 0; --y) {
            int* __restrict gy = g + static_cast<std::ptrdiff_t>(y) * w;
            const int* __restrict gn = gy + w;
            for (int x = 0; x < w; ++x) {
                const int down = gn[x] + 1;
                gy[x] = down < gy[x] ? down : gy[x];
            }
        }
    }
    if (!anyZero) {
        const float infinity = std::numeric_limits<float>::infinity();
        for (int y = 0; y < h; ++y) {
            float* d = Row(dst, dstStep, y);
            for (int x = 0; x < w; ++x) d[x] = infinity;
        }
        return ippStsNoErr;
    }

    // Row pass: lower envelope of parabolas. The separation of two parabolas is the
    // floor of num / den with |num| < 2 (w + h)^2 and 0 < den < 2w: while w + h < 2^16 a
    // quotient within 1 / den below an integer stays below it after rounding to double,
    // so the double quotient's floor is exact and spares the integer division.
    const bool exactInDouble = inf < (std::int64_t{1} << 16);
    for (int y = 0; y < h; ++y) {
        const int* gy = g + static_cast<std::ptrdiff_t>(y) * w;
        auto f = [gy](std::int64_t x, int i) {
            const std::int64_t dx = x - i;
            const std::int64_t gi = gy[i];
            return dx * dx + gi * gi;
        };
        auto sep = [gy, exactInDouble](int i, int u) {
            const std::int64_t gu = gy[u];
            const std::int64_t gi = gy[i];
            const std::int64_t num = static_cast<std::int64_t>(u) * u - static_cast<std::int64_t>(i) * i +
                                     gu * gu - gi * gi;
            const std::int64_t den = 2 * static_cast<std::int64_t>(u - i);
            if (exactInDouble)
                return static_cast<std::int64_t>(std::floor(static_cast<double>(num) / static_cast<double>(den)));
            return FloorDiv(num, den);
        };
        int q = 0;
        s[0] = 0;
        t[0] = 0;
        for (int u = 1; u < w; ++u) {
            while (q >= 0 && f(t[q], s[q]) > f(t[q], u)) --q;
            if (q < 0) {
                q = 0;
                s[0] = u;
            } else {
                const std::int64_t wv = 1 + sep(s[q], u);
                if (wv < w) {
                    ++q;
                    s[q] = u;
                    t[q] = static_cast<int>(wv);
                }
            }
        }
        float* d = Row(dst, dstStep, y);
        for (int u = w - 1; u >= 0; --u) {
            d[u] = static_cast<float>(std::sqrt(static_cast<double>(f(u, s[q]))));
            if (u == t[q]) --q;
        }
    }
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
