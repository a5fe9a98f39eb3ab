// Distance maps to the zero pixels of an 8-bit image.
//
// Exact Euclidean distance by Meijster's separable method: a column pass gives
// each pixel's vertical distance g to the nearest zero of its column; a row pass
// takes, for each pixel, the lower envelope of the parabolas (x - i)^2 + g(i)^2.
// Everything is integer arithmetic, so the squared distance is exact.
//
// Fast marching: Sethian's method with a binary min-heap indexed by pixel, the
// first-order upwind update of the eikonal equation with unit speed.
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>

#include "ipp_internal.h"

namespace krt::ipp {
namespace {

unsigned char* AlignPtr(unsigned char* p) {
    const auto v = reinterpret_cast<std::uintptr_t>(p);
    return reinterpret_cast<unsigned char*>((v + kAlignment - 1) / kAlignment * kAlignment);
}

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
        for (int y = 1; y < h; ++y) {
            const Ipp8u* r = Row(src, srcStep, y);
            int* gy = g + static_cast<std::ptrdiff_t>(y) * w;
            const int* gp = gy - w;
            for (int x = 0; x < w; ++x) {
                if (r[x] == 0) {
                    gy[x] = 0;
                    anyZero = true;
                } else {
                    gy[x] = gp[x] >= inf ? static_cast<int>(inf) : gp[x] + 1;
                }
            }
        }
        for (int y = h - 2; y >= 0; --y) {
            int* gy = g + static_cast<std::ptrdiff_t>(y) * w;
            const int* gn = gy + w;
            for (int x = 0; x < w; ++x)
                if (gn[x] + 1 < gy[x]) gy[x] = gn[x] + 1;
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

    // Row pass: lower envelope of parabolas.
    for (int y = 0; y < h; ++y) {
        const int* gy = g + static_cast<std::ptrdiff_t>(y) * w;
        auto f = [gy](std::int64_t x, int i) {
            const std::int64_t dx = x - i;
            const std::int64_t gi = gy[i];
            return dx * dx + gi * gi;
        };
        auto sep = [gy](int i, int u) {
            const std::int64_t gu = gy[u];
            const std::int64_t gi = gy[i];
            const std::int64_t num = static_cast<std::int64_t>(u) * u - static_cast<std::int64_t>(i) * i +
                                     gu * gu - gi * gi;
            return FloorDiv(num, 2 * static_cast<std::int64_t>(u - i));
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

// ---- fast marching -----------------------------------------------------------------

// Buffer: tentative distance (double per pixel), heap (int per pixel), heap
// position (int per pixel), state (byte per pixel).
std::int64_t FmmBytes(IppiSize roi) {
    const std::int64_t n = static_cast<std::int64_t>(roi.width) * roi.height;
    return Total({n * 8, n * 4, n * 4, n});
}

// Min-heap of pixel indices keyed by their tentative distances.
class Heap {
public:
    Heap(int* items, int* pos, const double* key) : items_(items), pos_(pos), key_(key) {}
    bool Empty() const { return n_ == 0; }
    void Push(int i) {
        items_[n_] = i;
        pos_[i] = n_;
        Up(n_++);
    }
    // Re-sorts i after its key went down.
    void Decreased(int i) { Up(pos_[i]); }
    int Pop() {
        const int top = items_[0];
        --n_;
        if (n_ > 0) {
            items_[0] = items_[n_];
            pos_[items_[0]] = 0;
            Down(0);
        }
        return top;
    }

private:
    void Up(int k) {
        const int it = items_[k];
        while (k > 0) {
            const int parent = (k - 1) / 2;
            if (!(key_[it] < key_[items_[parent]])) break;
            items_[k] = items_[parent];
            pos_[items_[k]] = k;
            k = parent;
        }
        items_[k] = it;
        pos_[it] = k;
    }
    void Down(int k) {
        const int it = items_[k];
        for (;;) {
            int c = 2 * k + 1;
            if (c >= n_) break;
            if (c + 1 < n_ && key_[items_[c + 1]] < key_[items_[c]]) ++c;
            if (!(key_[items_[c]] < key_[it])) break;
            items_[k] = items_[c];
            pos_[items_[k]] = k;
            k = c;
        }
        items_[k] = it;
        pos_[it] = k;
    }
    int* items_;
    int* pos_;
    const double* key_;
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
    const std::int64_t n64 = static_cast<std::int64_t>(w) * h;
    if (FmmBytes(roiSize) > INT32_MAX) return ippStsSizeErr;
    const int n = static_cast<int>(n64);

    unsigned char* base = AlignPtr(pBuffer);
    const std::size_t intBytes = AlignUp(static_cast<std::size_t>(n) * 4);
    double* dist = reinterpret_cast<double*>(base);
    const std::size_t distBytes = AlignUp(static_cast<std::size_t>(n) * 8);
    int* items = reinterpret_cast<int*>(base + distBytes);
    int* pos = reinterpret_cast<int*>(base + distBytes + intBytes);
    unsigned char* state = base + distBytes + 2 * intBytes;  // 0 far, 1 trial, 2 known

    const double infinity = std::numeric_limits<double>::infinity();
    Heap heap(items, pos, dist);
    for (int y = 0; y < h; ++y) {
        const Ipp8u* r = Row(pSrc, srcStep, y);
        for (int x = 0; x < w; ++x) {
            const int i = y * w + x;
            if (r[x] == 0) {
                dist[i] = 0.0;
                state[i] = 2;
            } else {
                dist[i] = infinity;
                state[i] = 0;
            }
        }
    }
    // Smallest known neighbour along one axis (infinity when none).
    auto axisMin = [&](int a, bool hasA, int b, bool hasB) {
        double v = infinity;
        if (hasA && state[a] == 2) v = dist[a];
        if (hasB && state[b] == 2 && dist[b] < v) v = dist[b];
        return v;
    };
    auto update = [&](int i) {
        const int x = i % w;
        const int y = i / w;
        const double a = axisMin(i - 1, x > 0, i + 1, x + 1 < w);
        const double b = axisMin(i - w, y > 0, i + w, y + 1 < h);
        double t;
        if (a == infinity || b == infinity || std::fabs(a - b) >= 1.0) {
            t = (a < b ? a : b) + 1.0;
        } else {
            const double d = a - b;
            t = 0.5 * (a + b + std::sqrt(2.0 - d * d));
        }
        if (t < dist[i]) {
            dist[i] = t;
            if (state[i] == 0) {
                state[i] = 1;
                heap.Push(i);
            } else {
                heap.Decreased(i);
            }
        }
    };
    auto visitNeighbours = [&](int i) {
        const int x = i % w;
        const int y = i / w;
        if (x > 0 && state[i - 1] != 2) update(i - 1);
        if (x + 1 < w && state[i + 1] != 2) update(i + 1);
        if (y > 0 && state[i - w] != 2) update(i - w);
        if (y + 1 < h && state[i + w] != 2) update(i + w);
    };
    for (int i = 0; i < n; ++i)
        if (state[i] == 2) visitNeighbours(i);
    while (!heap.Empty()) {
        const int i = heap.Pop();
        state[i] = 2;
        visitNeighbours(i);
    }
    for (int y = 0; y < h; ++y) {
        float* d = Row(pDst, dstStep, y);
        for (int x = 0; x < w; ++x) d[x] = static_cast<float>(dist[y * w + x]);
    }
    return ippStsNoErr;
}
