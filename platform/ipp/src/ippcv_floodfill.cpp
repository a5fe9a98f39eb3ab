// Flood fills by scanlines. A filled run of one row (a span) is found by walking
// left and right from a pixel; its neighbouring rows are then scanned for pixels
// that may join, each of which starts a new span. Membership is recorded in a
// byte mask, so the decisions see the values before the fill and a fill value
// equal to the old one cannot loop; the new value is written at the end.
//
// Buffer: mask (byte per pixel), then a stack of spans (start pixel index and
// length, two ints). Spans are disjoint, so w x h entries always suffice.
#include <cstdint>
#include <cstring>

#include "ipp_internal.h"

namespace krt::ipp {
namespace {

std::int64_t FillBytes(IppiSize roi) {
    const std::int64_t n = static_cast<std::int64_t>(roi.width) * roi.height;
    return static_cast<std::int64_t>(kAlignment + AlignUp(static_cast<std::size_t>(n)) +
                                     AlignUp(static_cast<std::size_t>(n) * 8));
}

IppStatus GetSize(IppiSize roi, int* size) {
    if (size == nullptr) return ippStsNullPtrErr;
    if (roi.width <= 0 || roi.height <= 0) return ippStsSizeErr;
    const std::int64_t b = FillBytes(roi);
    if (b > INT32_MAX) return ippStsSizeErr;
    *size = static_cast<int>(b);
    return ippStsNoErr;
}

// Wide type of the bounds: no wrap-around for 8u, double for float.
template <class T> struct Bound { using type = double; };
template <> struct Bound<Ipp8u> { using type = int; };

// Joins when the value equals the seed's.
template <class T>
struct EqualRule {
    static constexpr bool kFromNeighbour = false;
    T seed;
    bool Joins(T v) const { return v == seed; }
};
// Joins when the value lies in [seed - lo, seed + hi].
template <class T>
struct RangeRule {
    static constexpr bool kFromNeighbour = false;
    typename Bound<T>::type low, high;
    bool Joins(T v) const { return v >= low && v <= high; }
};
// Joins from a filled neighbour u when u - lo <= v <= u + hi.
template <class T>
struct GradRule {
    static constexpr bool kFromNeighbour = true;
    typename Bound<T>::type lo, hi;
    bool Joins(T v, T u) const {
        using B = typename Bound<T>::type;
        return static_cast<B>(v) >= static_cast<B>(u) - lo && static_cast<B>(v) <= static_cast<B>(u) + hi;
    }
};

template <class T, class Rule>
class Filler {
public:
    Filler(T* image, int step, IppiSize roi, const Rule& rule, unsigned char* buffer)
        : image_(image), step_(step), w_(roi.width), h_(roi.height), rule_(rule) {
        unsigned char* base = AlignPtr(buffer);
        const std::size_t n = static_cast<std::size_t>(w_) * h_;
        mask_ = base;
        stack_ = reinterpret_cast<int*>(base + AlignUp(n));
        std::memset(mask_, 0, n);
    }

    // Fills from (sx, sy) with connectivity 4 or 8; returns the region record.
    void Run(int sx, int sy, int conn, T newVal, IppiConnectedComp* region) {
        minX_ = maxX_ = sx;
        minY_ = maxY_ = sy;
        area_ = 0;
        // The seed always belongs.
        Mark(sx, sy);
        Grow(sx, sy);
        while (top_ > 0) {
            top_ -= 2;
            const int start = stack_[top_];
            const int len = stack_[top_ + 1];
            const int y = start / w_;
            const int xl = start % w_;
            const int xr = xl + len - 1;
            if (y > 0) ScanRow(y - 1, y, xl, xr, conn);
            if (y + 1 < h_) ScanRow(y + 1, y, xl, xr, conn);
        }
        for (int y = minY_; y <= maxY_; ++y) {
            T* r = Row(image_, step_, y);
            const unsigned char* m = mask_ + static_cast<std::ptrdiff_t>(y) * w_;
            for (int x = minX_; x <= maxX_; ++x)
                if (m[x]) r[x] = newVal;
        }
        region->area = static_cast<double>(area_);
        region->value[0] = static_cast<double>(newVal);
        region->value[1] = 0.0;
        region->value[2] = 0.0;
        region->rect.x = minX_;
        region->rect.y = minY_;
        region->rect.width = maxX_ - minX_ + 1;
        region->rect.height = maxY_ - minY_ + 1;
    }

private:
    T At(int x, int y) const { return Row(static_cast<const T*>(image_), step_, y)[x]; }
    bool Marked(int x, int y) const { return mask_[static_cast<std::ptrdiff_t>(y) * w_ + x] != 0; }
    void Mark(int x, int y) {
        mask_[static_cast<std::ptrdiff_t>(y) * w_ + x] = 1;
        ++area_;
        if (x < minX_) minX_ = x;
        if (x > maxX_) maxX_ = x;
        if (y < minY_) minY_ = y;
        if (y > maxY_) maxY_ = y;
    }
    // Whether (x, y) joins from its filled neighbour (nx, ny).
    bool JoinsFrom(int x, int y, int nx, int ny) const {
        if constexpr (Rule::kFromNeighbour)
            return rule_.Joins(At(x, y), At(nx, ny));
        else
            return rule_.Joins(At(x, y));
    }
    // (x, y) is marked: extend its span left and right and push the span.
    void Grow(int x, int y) {
        int xl = x;
        while (xl > 0 && !Marked(xl - 1, y) && JoinsFrom(xl - 1, y, xl, y)) Mark(--xl, y);
        int xr = x;
        while (xr + 1 < w_ && !Marked(xr + 1, y) && JoinsFrom(xr + 1, y, xr, y)) Mark(++xr, y);
        stack_[top_++] = y * w_ + xl;
        stack_[top_++] = xr - xl + 1;
    }
    // Row ny next to the span [xl, xr] of row y: start a span at every pixel that
    // joins from a span pixel it touches.
    void ScanRow(int ny, int y, int xl, int xr, int conn) {
        const int reach = conn == 8 ? 1 : 0;
        const int from = xl - reach < 0 ? 0 : xl - reach;
        const int to = xr + reach >= w_ ? w_ - 1 : xr + reach;
        for (int x = from; x <= to; ++x) {
            if (Marked(x, ny)) continue;
            bool joins = false;
            if constexpr (Rule::kFromNeighbour) {
                const int a = x - reach < xl ? xl : x - reach;
                const int b = x + reach > xr ? xr : x + reach;
                for (int px = a; px <= b && !joins; ++px) joins = JoinsFrom(x, ny, px, y);
            } else {
                joins = rule_.Joins(At(x, ny));
            }
            if (joins) {
                Mark(x, ny);
                Grow(x, ny);
            }
        }
    }

    T* image_;
    int step_;
    int w_, h_;
    Rule rule_;
    unsigned char* mask_;
    int* stack_;
    int top_ = 0;
    long long area_ = 0;
    int minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
};

template <class T>
IppStatus Check(T* image, int step, IppiSize roi, IppiPoint seed, IppiConnectedComp* region,
                const Ipp8u* buffer) {
    if (image == nullptr || region == nullptr || buffer == nullptr) return ippStsNullPtrErr;
    if (roi.width <= 0 || roi.height <= 0) return ippStsSizeErr;
    if (FillBytes(roi) > INT32_MAX) return ippStsSizeErr;
    if (step <= 0) return ippStsStepErr;
    if (seed.x < 0 || seed.y < 0 || seed.x >= roi.width || seed.y >= roi.height)
        return ippStsOutOfRangeErr;
    return ippStsNoErr;
}

template <class T, class Rule>
IppStatus Fill(T* image, int step, IppiSize roi, IppiPoint seed, T newVal, const Rule& rule,
               IppiConnectedComp* region, Ipp8u* buffer, int conn) {
    Filler<T, Rule> filler(image, step, roi, rule, buffer);
    filler.Run(seed.x, seed.y, conn, newVal, region);
    return ippStsNoErr;
}

template <class T>
IppStatus FillEqual(T* image, int step, IppiSize roi, IppiPoint seed, T newVal,
                    IppiConnectedComp* region, Ipp8u* buffer, int conn) {
    const IppStatus st = Check(image, step, roi, seed, region, buffer);
    if (st != ippStsNoErr) return st;
    const EqualRule<T> rule{Row(static_cast<const T*>(image), step, seed.y)[seed.x]};
    return Fill(image, step, roi, seed, newVal, rule, region, buffer, conn);
}

template <class T>
IppStatus FillRange(T* image, int step, IppiSize roi, IppiPoint seed, T newVal, T minDelta,
                    T maxDelta, IppiConnectedComp* region, Ipp8u* buffer, int conn) {
    const IppStatus st = Check(image, step, roi, seed, region, buffer);
    if (st != ippStsNoErr) return st;
    using B = typename Bound<T>::type;
    const B s = static_cast<B>(Row(static_cast<const T*>(image), step, seed.y)[seed.x]);
    const RangeRule<T> rule{s - static_cast<B>(minDelta), s + static_cast<B>(maxDelta)};
    return Fill(image, step, roi, seed, newVal, rule, region, buffer, conn);
}

template <class T>
IppStatus FillGrad(T* image, int step, IppiSize roi, IppiPoint seed, T newVal, T minDelta,
                   T maxDelta, IppiConnectedComp* region, Ipp8u* buffer, int conn) {
    const IppStatus st = Check(image, step, roi, seed, region, buffer);
    if (st != ippStsNoErr) return st;
    using B = typename Bound<T>::type;
    const GradRule<T> rule{static_cast<B>(minDelta), static_cast<B>(maxDelta)};
    return Fill(image, step, roi, seed, newVal, rule, region, buffer, conn);
}

}  // namespace
}  // namespace krt::ipp

extern "C" IppStatus ippiFloodFillGetSize(IppiSize roiSize, int* pBufSize) {
    return krt::ipp::GetSize(roiSize, pBufSize);
}
extern "C" IppStatus ippiFloodFillGetSize_Grad(IppiSize roiSize, int* pBufSize) {
    return krt::ipp::GetSize(roiSize, pBufSize);
}

// The four variants of each fill: X(connectivity, suffix, element type).
#define KRT_FLOODFILL_VARIANTS(X) X(4, 8u, Ipp8u) X(8, 8u, Ipp8u) X(4, 32f, Ipp32f) X(8, 32f, Ipp32f)

#define KRT_DEF_FLOODFILL(N, S, T)                                                              \
    extern "C" IppStatus ippiFloodFill_##N##Con_##S##_C1IR(T* pImage, int imageStep,             \
                                                           IppiSize roiSize, IppiPoint seed,     \
                                                           T newVal, IppiConnectedComp* pRegion, \
                                                           Ipp8u* pBuffer) {                     \
        return krt::ipp::FillEqual<T>(pImage, imageStep, roiSize, seed, newVal, pRegion,         \
                                      pBuffer, N);                                               \
    }
#define KRT_DEF_FLOODFILL_DELTA(K, F, N, S, T)                                                   \
    extern "C" IppStatus ippiFloodFill_##K##N##Con_##S##_C1IR(                                   \
        T* pImage, int imageStep, IppiSize roiSize, IppiPoint seed, T newVal, T minDelta,        \
        T maxDelta, IppiConnectedComp* pRegion, Ipp8u* pBuffer) {                                \
        return krt::ipp::F<T>(pImage, imageStep, roiSize, seed, newVal, minDelta, maxDelta,      \
                              pRegion, pBuffer, N);                                              \
    }
#define KRT_DEF_FLOODFILL_GRAD(N, S, T) KRT_DEF_FLOODFILL_DELTA(Grad, FillGrad, N, S, T)
#define KRT_DEF_FLOODFILL_RANGE(N, S, T) KRT_DEF_FLOODFILL_DELTA(Range, FillRange, N, S, T)
KRT_FLOODFILL_VARIANTS(KRT_DEF_FLOODFILL)
KRT_FLOODFILL_VARIANTS(KRT_DEF_FLOODFILL_GRAD)
KRT_FLOODFILL_VARIANTS(KRT_DEF_FLOODFILL_RANGE)
