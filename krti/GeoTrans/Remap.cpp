// The remap operation and its sampling: nearest, bilinear and bicubic (Catmull-Rom)
// interpolation of a one-channel source at per-pixel positions.
#include "GeoTrans/Remap.h"

#include <climits>
#include <cmath>
#include <limits>
#include <type_traits>

#include "Exception.h"
#include "GeoTrans/RemapRows.h"
#include "MatLink.h"
#include "PayingGrain.h"

namespace {

// Destinations stored past the caches (16 MB: with the maps, 48 MB and more are read and
// written, beyond the caches of the processors here).
constexpr double kStreamBytes = 16.0 * (1 << 20);

// floor(v) as an int; INT_MIN (outside every source) for NaN or beyond int.
template <class C>
int FloorIndex(C v) {
    const double f = std::floor(double(v));
    if (!(f >= double(INT_MIN) && f <= double(INT_MAX))) return INT_MIN;
    return static_cast<int>(f);
}

// Nearest integer, halves away from zero, in double; INT_MIN as above.
template <class C>
int NearestIndex(C v) {
    const double d = double(v);
    const double r = d >= 0 ? std::floor(d + 0.5) : -std::floor(0.5 - d);
    if (!(r >= double(INT_MIN) && r <= double(INT_MAX))) return INT_MIN;
    return static_cast<int>(r);
}

// Store conversion: integer types clamp in double, then round half away from zero;
// floating types keep the value.
template <class T, class C>
T Store(C value) {
    if constexpr (std::numeric_limits<T>::is_integer) {
        double v = double(value);
        const double lo = double(std::numeric_limits<T>::min());
        const double hi = double(std::numeric_limits<T>::max());
        if (std::isnan(v)) return T(0);
        v = v < lo ? lo : (v > hi ? hi : v);
        v = v >= 0 ? std::floor(v + 0.5) : -std::floor(0.5 - v);
        return static_cast<T>(v);
    } else {
        return static_cast<T>(value);
    }
}

// Catmull-Rom weights of the taps at -1, 0, 1, 2 for a fraction u.
template <class C>
void CubicWeights(C u, C w[4]) {
    const C u2 = u * u;
    const C u3 = u2 * u;
    const C h00 = C(1) - C(3) * u2 + C(2) * u3;
    const C h01 = C(3) * u2 - C(2) * u3;
    const C h10 = u - C(2) * u2 + u3;
    const C h11 = u3 - u2;
    w[0] = -C(0.5) * h10;
    w[1] = h00 - C(0.5) * h11;
    w[2] = h01 + C(0.5) * h10;
    w[3] = C(0.5) * h11;
}

// Reader of source pixels in C: inside the region the pixel, outside the fill.
template <class T, class C>
struct Neighbours {
    const unsigned char* base;
    int step;
    int width;
    int height;
    C fill;
    C At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return fill;
        return C(reinterpret_cast<const T*>(base + static_cast<std::ptrdiff_t>(y) * step)[x]);
    }
    C AtInside(int x, int y) const {
        return C(reinterpret_cast<const T*>(base + static_cast<std::ptrdiff_t>(y) * step)[x]);
    }
};

// The value at (x, y) (0-based, x along the width) before any store conversion;
// outside the sampled domain `outside` is set and the value is 0.
template <class T, class C>
C SampleValue(const Neighbours<T, C>& src, C x, C y, int interpolation, bool& outside) {
    const int W = src.width;
    const int H = src.height;
    outside = false;
    if (interpolation == 1) {
        const int k = NearestIndex(x);
        const int l = NearestIndex(y);
        if (k >= 0 && k < W && l >= 0 && l < H) return src.AtInside(k, l);
        outside = true;
        return C(0);
    }
    const int U = FloorIndex(x);
    const int V = FloorIndex(y);
    if (interpolation == 2) {
        if (U < -1 || U > W - 1 || V < -1 || V > H - 1) {
            outside = true;
            return C(0);
        }
        const C fx = x - C(U);
        const C fy = y - C(V);
        const bool interior = U >= 0 && U <= W - 2 && V >= 0 && V <= H - 2;
        // Taps of weight 0 are left out, so a NaN fill does not reach a whole-number
        // position.
        const auto row = [&](int r) -> C {
            const C p0 = interior ? src.AtInside(U, r) : src.At(U, r);
            if (fx == C(0)) return p0;
            const C p1 = interior ? src.AtInside(U + 1, r) : src.At(U + 1, r);
            return p0 * (C(1) - fx) + p1 * fx;
        };
        const C top = row(V);
        return fy == C(0) ? top : (C(1) - fy) * top + fy * row(V + 1);
    }
    if (U < -2 || !(x <= C(W + 1)) || V < -2 || !(y <= C(H + 1))) {
        outside = true;
        return C(0);
    }
    C wx[4], wy[4];
    CubicWeights(C(x - C(U)), wx);
    CubicWeights(C(y - C(V)), wy);
    const bool interior = U >= 1 && U <= W - 3 && V >= 1 && V <= H - 3;
    C value = C(0);
    for (int b = 0; b < 4; ++b) {
        if (wy[b] == C(0)) continue;
        C r = C(0);
        for (int a = 0; a < 4; ++a) {
            if (wx[a] == C(0)) continue;
            r += wx[a] * (interior ? src.AtInside(U - 1 + a, V - 1 + b) : src.At(U - 1 + a, V - 1 + b));
        }
        value += wy[b] * r;
    }
    return value;
}

}  // namespace

template <class C, class C2, class T>
CRemapD<C, C2, T>::CRemapD(const Array2dT<T>& source, const Array2dT<T>& destination, const Array2dT<C>& xm,
                           const Array2dT<C>& ym, int interpolation, T f, const double offsets[2])
    : IOpGeometricalTrans<T>(source, destination, offsets, interpolation),
      interpolationFill(C(f)),
      fill(f),
      xMap(xm),
      yMap(ym) {
    mapOffset[0] = offsets[0];
    mapOffset[1] = offsets[1];
}

template <class C, class C2, class T>
bool CRemapD<C, C2, T>::SetGrainSize() {
    // Strips of whole rows that pay for their threads. A destination pixel reads its two
    // map entries and (mostly from cache) its source neighbours and writes one pixel; the
    // arithmetic per byte, measured on one thread: the vectorised bilinear rows of double
    // images about 3 ns a pixel, the scalar roads about 4 times as much per byte (their
    // roundings), the 4 x 4 cubic taps 16 times.
    const double bytes = 2.0 * sizeof(C) + 2.0 * sizeof(T);
    const bool vectorised = std::is_same_v<T, double> && this->interpolation == 2;
    const double ops = this->interpolation == 4 ? 32.0 : (vectorised ? 2.0 : 8.0);
    PayingGrains2d(this->region.width, this->region.height, ElementWork{bytes, ops}, GetThreadPoolSize(),
                   this->xGrain, this->yGrain);
    return true;
}

template <class C, class C2, class T>
void CRemapD<C, C2, T>::ProcessBlock(Roi2d<int>& block) {
    Array2dT<C> xView, yView;
    xMap.GetRoiView(block, xView);
    yMap.GetRoiView(block, yView);
    Array2dT<T> view;
    this->destination.GetRoiView(block, view);
    Remap(this->source, xView, yView, view, this->interpolation);
}

template <class C, class C2, class T>
void CRemapD<C, C2, T>::CheckBlock(const Array2dT<T>& source, const Array2dT<C>& xBlock, const Array2dT<C>& yBlock,
                                   const Array2dT<T>& destination, int interpolation) const {
    const auto sameSize = [&](const ArrayN& map) {
        return (map.GetWidth() == destination.GetWidth() && map.GetHeight() == destination.GetHeight()) ||
               (map.GetWidth() * map.GetHeight() == 0 && destination.GetWidth() * destination.GetHeight() == 0);
    };
    Exception::Verify(sameSize(xBlock), "Sizes mismatch: xMap, Dst", __FILE__, __LINE__, 0);
    Exception::Verify(sameSize(yBlock), "Sizes mismatch: yMap, Dst", __FILE__, __LINE__, 0);
    const eChannelsPairType pair = GetChannelsPairType(source.GetChannelType(), destination.GetChannelType());
    Exception::Verify(pair == C1R, "unsupported value", __FILE__, __LINE__, 0);
    Exception::Verify(interpolation == 1 || interpolation == 2 || interpolation == 4, "unsupported value", __FILE__,
                      __LINE__, 0);
}

template <class C, class C2, class T>
void CRemapD<C, C2, T>::Remap(const Array2dT<T>& source, const Array2dT<C>& xBlock, const Array2dT<C>& yBlock,
                              Array2dT<T>& destination, int interpolation) {
    CheckBlock(source, xBlock, yBlock, destination, interpolation);

    const Neighbours<T, C> src{reinterpret_cast<const unsigned char*>(source.GetData()), source.GetRowStep(),
                               source.GetWidth(), source.GetHeight(), interpolationFill};
    const C ox = C(mapOffset[0]);
    const C oy = C(mapOffset[1]);
    const int w = destination.GetWidth();
    const int h = destination.GetHeight();

    // Double images: bilinear runs of interior positions a vector at a time, the rest
    // (and every other case) pixel by pixel below.
    krt::remap::LinearSource64f vectorSource;
    bool vectors = false;
    if constexpr (std::is_same_v<T, double> && std::is_same_v<C, double>) {
        vectorSource.base = source.GetData();
        vectorSource.step = source.GetRowStep();
        vectorSource.width = src.width;
        vectorSource.height = src.height;
        vectorSource.ox = ox;
        vectorSource.oy = oy;
        // A destination of kStreamBytes or more, read beside maps twice its size, is
        // beyond the caches: when several threads share it out its rows are stored past
        // them, so that no line of it is read before it is written (a 2048 x 2048 remap on
        // 15 threads here 2.3 ms instead of 2.7; on one thread 12.2 instead of 12.0).
        vectorSource.stream = GetThreadPoolSize() > 1 &&
                              double(sizeof(double)) * this->region.width * this->region.height >= kStreamBytes;
        vectors = interpolation == 2 && vectorSource.Fits();
    }
    for (int j = 0; j < h; ++j) {
        const C* xr = xBlock.GetRowData(j);
        const C* yr = yBlock.GetRowData(j);
        T* out = destination.GetRowData(j);
        for (int i = 0; i < w; ++i) {
            if constexpr (std::is_same_v<T, double> && std::is_same_v<C, double>) {
                // A vector run from here; the pixel that stopped it (or the tail) goes
                // the scalar road, then the next run starts after it.
                if (vectors) {
                    i += krt::remap::RemapLinearInterior64f(vectorSource, xr + i, yr + i, w - i, out + i);
                    if (i >= w) break;
                }
            }
            const C x = C(xr[i] + ox);
            const C y = C(yr[i] + oy);
            if (interpolation == 2 && x >= C(0) && y >= C(0) && x < C(src.width - 1) && y < C(src.height - 1)) {
                // Interior: the four neighbours are inside (a NaN position fails the test).
                const int U = static_cast<int>(x), V = static_cast<int>(y);
                const C fx = x - C(U), fy = y - C(V);
                const T* r0 = reinterpret_cast<const T*>(src.base + static_cast<std::ptrdiff_t>(V) * src.step) + U;
                const T* r1 = reinterpret_cast<const T*>(src.base + static_cast<std::ptrdiff_t>(V + 1) * src.step) + U;
                const C top = fx == C(0) ? C(r0[0]) : C(r0[0]) * (C(1) - fx) + C(r0[1]) * fx;
                C value = top;
                if (fy != C(0)) {
                    const C bottom = fx == C(0) ? C(r1[0]) : C(r1[0]) * (C(1) - fx) + C(r1[1]) * fx;
                    value = (C(1) - fy) * top + fy * bottom;
                }
                out[i] = Store<T>(value);
                continue;
            }
            bool outside = false;
            const C value = SampleValue(src, x, y, interpolation, outside);
            if (outside) out[i] = fill;
            else if (interpolation == 1) out[i] = static_cast<T>(value);
            else out[i] = Store<T>(value);
        }
    }
}

template <class T>
void RemapImage(const Array2dT<T>& source, Array2dT<T>& destination,
                const Array2dT<typename RemapCoordinate<T>::type>& xMap,
                const Array2dT<typename RemapCoordinate<T>::type>& yMap, int interpolation, T fill,
                const double offsets[2]) {
    typedef typename RemapCoordinate<T>::type C;
    CRemapD<C, C, T> op(source, destination, xMap, yMap, interpolation, fill, offsets);
    const bool sameMaps = (xMap.GetWidth() == yMap.GetWidth() && xMap.GetHeight() == yMap.GetHeight()) ||
                          (xMap.GetWidth() * xMap.GetHeight() == 0 && yMap.GetWidth() * yMap.GetHeight() == 0);
    Exception::Verify(sameMaps, "Sizes mismatch: xMap,yMap", __FILE__, __LINE__, 0);
    // The checks of the whole region here on the calling thread, so that their messages
    // reach the caller as they are; then the rows in strips over the pool. Every pixel
    // depends on its own map entries alone: the image is the same for every split.
    const Size2d<int> size(destination.GetWidth(), destination.GetHeight());
    Roi2d<int> whole(0, 0, size.width, size.height);
    Array2dT<C> xView, yView;
    xMap.GetRoiView(whole, xView);
    yMap.GetRoiView(whole, yView);
    op.CheckBlock(source, xView, yView, destination, interpolation);
    if (size.width * size.height == 0) return;
    op.Run();
}

template class CRemapD<float, float, unsigned char>;
template class CRemapD<float, float, signed char>;
template class CRemapD<float, float, unsigned short>;
template class CRemapD<float, float, short>;
template class CRemapD<float, float, float>;
template class CRemapD<double, double, double>;

#define KRT_REMAP_INSTANCE(T)                                                                              \
    template void RemapImage<T>(const Array2dT<T>&, Array2dT<T>&, const Array2dT<RemapCoordinate<T>::type>&, \
                                const Array2dT<RemapCoordinate<T>::type>&, int, T, const double[2]);
KRT_REMAP_INSTANCE(unsigned char)
KRT_REMAP_INSTANCE(signed char)
KRT_REMAP_INSTANCE(unsigned short)
KRT_REMAP_INSTANCE(short)
KRT_REMAP_INSTANCE(float)
KRT_REMAP_INSTANCE(double)
#undef KRT_REMAP_INSTANCE

template <class T>
void SamplePoints(const Array2dT<T>& source, const typename RemapCoordinate<T>::type* x,
                  const typename RemapCoordinate<T>::type* y, int n, int interpolation,
                  typename RemapCoordinate<T>::type fill, typename RemapCoordinate<T>::type* values) {
    typedef typename RemapCoordinate<T>::type C;
    Exception::Verify(GetChannelsPairType(source.GetChannelType(), source.GetChannelType()) == C1R,
                      "unsupported value", __FILE__, __LINE__, 0);
    Exception::Verify(interpolation == 1 || interpolation == 2 || interpolation == 4, "unsupported value", __FILE__,
                      __LINE__, 0);
    const Neighbours<T, C> src{reinterpret_cast<const unsigned char*>(source.GetData()), source.GetRowStep(),
                               source.GetWidth(), source.GetHeight(), fill};
    for (int i = 0; i < n; ++i) {
        bool outside = false;
        const C v = SampleValue(src, x[i], y[i], interpolation, outside);
        values[i] = outside ? fill : v;
    }
}

#define KRT_SAMPLE_INSTANCE(T)                                                                                \
    template void SamplePoints<T>(const Array2dT<T>&, const RemapCoordinate<T>::type*,                         \
                                  const RemapCoordinate<T>::type*, int, int, RemapCoordinate<T>::type,          \
                                  RemapCoordinate<T>::type*);
KRT_SAMPLE_INSTANCE(unsigned char)
KRT_SAMPLE_INSTANCE(signed char)
KRT_SAMPLE_INSTANCE(unsigned short)
KRT_SAMPLE_INSTANCE(short)
KRT_SAMPLE_INSTANCE(float)
KRT_SAMPLE_INSTANCE(double)
#undef KRT_SAMPLE_INSTANCE
