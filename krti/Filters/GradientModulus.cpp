// Gradients by central and one-sided differences (see GradientModulus.h).
#include "Filters/GradientModulus.h"

#include <cmath>
#include <type_traits>

#include "Common/RowBands.h"
#include "Exception.h"
#include "Filters/DerivativeFilter.h"

namespace {

template <class T>
void GradientByDifferences(const Array2dT<T>& src, Array2dT<T>& gx, Array2dT<T>& gy) {
    const int w = src.GetWidth(), h = src.GetHeight();
    Require(gx.GetWidth() == w && gx.GetHeight() == h && gy.GetWidth() == w && gy.GetHeight() == h,
                   "Sizes mismatch");
    if (w == 0 || h == 0) return;
    Require(w >= 3 && h >= 3, "Filter kernel exceeding image borders");
    const T half = T(0.5);
    // Every output row reads its own source row and its two neighbours: bands of rows
    // over the pool (three rows read and two written per row).
    const ElementWork rowWork{5.0 * sizeof(T) * w, 1.0};
    RunRowBands(h, 64, rowWork, [&](int first, int count) {
        for (int y = first; y < first + count; ++y) {
            const T* s = src.GetRowData(y);
            T* d = gx.GetRowData(y);
            d[0] = s[1] - s[0];
            for (int x = 1; x < w - 1; ++x) d[x] = half * s[x + 1] - half * s[x - 1];
            d[w - 1] = s[w - 1] - s[w - 2];
        }
        for (int y = first; y < first + count; ++y) {
            const T* a = src.GetRowData(y == 0 ? 0 : y - 1);
            const T* b = src.GetRowData(y == h - 1 ? h - 1 : y + 1);
            T* d = gy.GetRowData(y);
            if (y == 0 || y == h - 1)
                for (int x = 0; x < w; ++x) d[x] = b[x] - a[x];
            else
                for (int x = 0; x < w; ++x) d[x] = half * b[x] - half * a[x];
        }
    });
}

int GradientKind(int op) {
    switch (op) {
        case 0: return 3;
        case 1: return 1;
        case 2: return 0;
        default: break;
    }
    Require(false, "Illegal Value");
    return 0;
}

// modulus (+)= a^2 (double sums of the squares, stored in M).
template <class A, class M>
void GradientSquare(const Array2dT<A>& a, Array2dT<M>& modulus, bool add, int scale) {
    Require(a.GetWidth() == modulus.GetWidth() && a.GetHeight() == modulus.GetHeight(), "Sizes mismatch");
    for (int y = 0; y < a.GetHeight(); ++y) {
        const A* s = a.GetRowData(y);
        M* d = modulus.GetRowData(y);
        if constexpr (std::is_floating_point_v<M>) {
            // Two plain loops (the choice made once per row), which the compiler
            // vectorises.
            if (add)
                for (int x = 0; x < a.GetWidth(); ++x) d[x] = d[x] + static_cast<M>(s[x]) * static_cast<M>(s[x]);
            else
                for (int x = 0; x < a.GetWidth(); ++x) d[x] = static_cast<M>(s[x]) * static_cast<M>(s[x]);
        } else {
            for (int x = 0; x < a.GetWidth(); ++x) {
                const double q = std::nearbyint(std::ldexp(static_cast<double>(s[x]) * s[x], -scale));
                const double v = add ? q + d[x] : q;
                d[x] = static_cast<M>(v > 32767.0 ? 32767.0 : (v < -32768.0 ? -32768.0 : v));
            }
        }
    }
}

template <class S, class G, class M>
void GradientModulusT(const Array2dT<S>& src, Array2dT<M>& modulus, Array2dT<G>& gx, Array2dT<G>& gy, int op,
                      int norm, int scale) {
    const int kind = GradientKind(op);
    Require(norm >= 0 && norm <= 2, "Illegal value");
    auto pass = [&](const Array2dT<S>& s, Array2dT<M>& m, Array2dT<G>& x, Array2dT<G>& y) {
        DerivativeFilter(s, x, kind, 1, 33, 1);
        DerivativeFilter(s, y, kind, 4, 33, 1);
        if (norm != 2) GradientSquare(x, m, false, scale);
        if (norm != 1) GradientSquare(y, m, norm == 0, scale);
    };
    // Every output pixel depends on its own window only, so bands of rows over the
    // pool give the whole image's result. A source without the border every operator
    // needs (one pixel all round; two for Roberts), or arrays of other sizes, take the
    // whole-image pass, which reports the fault; so do images of one band.
    const int w = src.GetWidth(), h = src.GetHeight();
    const int reach = kind == 1 ? 2 : 1;
    const bool sameSize = modulus.GetWidth() == w && modulus.GetHeight() == h && gx.GetWidth() == w &&
                          gx.GetHeight() == h && gy.GetWidth() == w && gy.GetHeight() == h;
    if (!sameSize || w == 0 || h <= 64 ||
        !src.isFilterable(Size2d<int>(2 * reach + 1, 2 * reach + 1), Point2d<int>(reach, reach))) {
        pass(src, modulus, gx, gy);
        return;
    }
    RunRowBands(h, 64, [&](int first, int count) {
        const Roi2d<int> band(0, first, w, count);
        Array2dT<S> s;
        Array2dT<M> m;
        Array2dT<G> x, y;
        src.GetRoiView(band, s);
        modulus.GetRoiView(band, m);
        gx.GetRoiView(band, x);
        gy.GetRoiView(band, y);
        pass(s, m, x, y);
    });
}

}  // namespace

void GradientModulus(const Array2dT<float>& src, Array2dT<float>& modulus, Array2dT<float>& gx, Array2dT<float>& gy,
                     int op, int norm) {
    GradientModulusT(src, modulus, gx, gy, op, norm, 0);
}

void GradientModulus(const Array2dT<float>& src, Array2dT<float>& modulus, int op, int norm) {
    Array2dT<float> gx(src.GetRoiSize(), C1), gy(src.GetRoiSize(), C1);
    GradientModulusT(src, modulus, gx, gy, op, norm, 0);
}

void GradientModulus(const Array2dT<unsigned char>& src, Array2dT<float>& modulus, Array2dT<short>& gx,
                     Array2dT<short>& gy, int op, int, int norm) {
    GradientModulusT(src, modulus, gx, gy, op, norm, 0);
}

void GradientModulus(const Array2dT<unsigned char>& src, Array2dT<short>& modulus, int op, int scale, int norm) {
    Array2dT<short> gx(src.GetRoiSize(), C1), gy(src.GetRoiSize(), C1);
    GradientModulusT(src, modulus, gx, gy, op, norm, scale);
}

void ImageGradient(const Array2dT<double>& src, Array2dT<double>& gx, Array2dT<double>& gy) {
    GradientByDifferences(src, gx, gy);
}
void ImageGradient(const Array2dT<float>& src, Array2dT<float>& gx, Array2dT<float>& gy) {
    GradientByDifferences(src, gx, gy);
}
