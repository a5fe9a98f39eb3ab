// One-dimensional kernels of the separable resampler: each turns runs of taps into
// single values, in place in the gather buffer, with one fractional position t for
// every run of a call.
//
// Apply (buffer, cursor, t, count, stride): for i = 0 .. count - 1, tap j is
//   buffer[cursor[j]]; output i is stored at buffer[i]; then cursor moves on by stride
//   entries. Callers give output i taps at indices >= i, so no second buffer is needed.
//   Tap j of a K-tap kernel is the sample at floor(x) - K/2 + 1 + j (x one-based
//   position, t = x - floor(x)).
//   NNResample1d      copies tap 0 (t unused)
//   LinearResample1d  tap0 (1 - t) + tap1 t, in double, one rounding to W at the store
//   CubicResample1d   Catmull-Rom (cubic convolution, a = -0.5):
//                     ((A p1 + B (p2 - p0)) + C p2) + D (p3 - p1) with A = 1 - 3t^2 + 2t^3,
//                     B = (t^3 - 2t^2 + t) / 2, C = 3t^2 - 2t^3, D = (t^3 - t^2) / 2; for
//                     W = float A, C and the bracketed parts of B and D are rounded to
//                     float first
//   LUTResample1d     a custom kernel: n values v[0] .. v[n-1] sample one half of a
//                     symmetric kernel from its centre to width / 2; tap j weighs the
//                     kernel at distance j + 1 - t - width / 2, interpolated linearly
//                     in the mirrored table; products and sum in W. A NaN t gives NaN
//                     weights and reads nothing.
//   The table kernel's weights are rewritten by every Apply: one object serves one
//   thread; Clone gives a worker its own.
// Instances W = float and W = double (the second parameter, the type of t, is double).
#ifndef KRT_TFORMARRAY_RESAMPLE1D_H
#define KRT_TFORMARRAY_RESAMPLE1D_H

#include <vector>

#include "Vector2.h"

// The arithmetic of the linear and cubic kernels, shared with the resampling pass's
// two-dimensional fast paths so that both give the same bits.
template <class W>
inline W LinearCombine(double u, double t, double p0, double p1) {
    return static_cast<W>(p0 * u + p1 * t);
}
// A, B, C, D of the cubic kernel for t; for W = float A, C and the bracketed parts of B
// and D are rounded to float before B and D are halved.
template <class W>
inline void CubicCoefficients(double t, double c[4]) {
    const double t2 = t * t;
    const double t3 = t2 * t;
    double a = 1.0 - 3.0 * t2 + 2.0 * t3, b = t3 - 2.0 * t2 + t, cc = 3.0 * t2 - 2.0 * t3, d = t3 - t2;
    if (sizeof(W) == sizeof(float)) {
        a = static_cast<float>(a);
        b = static_cast<float>(b);
        cc = static_cast<float>(cc);
        d = static_cast<float>(d);
    }
    c[0] = a;
    c[1] = 0.5 * b;
    c[2] = cc;
    c[3] = 0.5 * d;
}
template <class W>
inline W CubicCombine(const double c[4], double p0, double p1, double p2, double p3) {
    return static_cast<W>(((c[0] * p1 + c[1] * (p2 - p0)) + c[2] * p2) + c[3] * (p3 - p1));
}

template <class W, class F>
class Resample1d {
public:
    virtual ~Resample1d() {}
    virtual void Apply(W*& buffer, const int*& cursor, const F& t, const int& count, const int& stride) = 0;
    virtual Resample1d* Clone() const = 0;
};

template <class W, class F>
class NNResample1d : public Resample1d<W, F> {
public:
    void Apply(W*& buffer, const int*& cursor, const F& t, const int& count, const int& stride) override;
    Resample1d<W, F>* Clone() const override { return new NNResample1d(); }
};

template <class W, class F>
class LinearResample1d : public Resample1d<W, F> {
public:
    void Apply(W*& buffer, const int*& cursor, const F& t, const int& count, const int& stride) override;
    Resample1d<W, F>* Clone() const override { return new LinearResample1d(); }
};

template <class W, class F>
class CubicResample1d : public Resample1d<W, F> {
public:
    void Apply(W*& buffer, const int*& cursor, const F& t, const int& count, const int& stride) override;
    Resample1d<W, F>* Clone() const override { return new CubicResample1d(); }
};

template <class W, class F>
class LUTResample1d : public Resample1d<W, F> {
public:
    // "Kernel size is too small" for width <= 0, "Number of kernel values is too small"
    // for fewer than width + 1 values.
    LUTResample1d(const CVector2<W>& values, int width);
    void Apply(W*& buffer, const int*& cursor, const F& t, const int& count, const int& stride) override;
    Resample1d<W, F>* Clone() const override { return new LUTResample1d(*this); }

    double scale;           // table positions per unit of distance: (2n - 2) / width
    int width;              // taps
    std::vector<W> weights; // per call
    std::vector<W> table;   // 2n entries: v mirrored about the centre, then a guard entry
};

#endif  // KRT_TFORMARRAY_RESAMPLE1D_H
