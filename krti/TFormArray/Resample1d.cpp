// The four one-dimensional kernels of the separable resampler.
#include "TFormArray/Resample1d.h"

#include <cmath>

#include "Exception.h"

// The Apply methods share one contract: output i is written to b[i] in the same buffer the inputs
// come from, so the cursor offsets must not make a later output read a slot already overwritten.
// The cursor moves on by count times stride for the next call, and a count of zero leaves it
// alone.
template <class W, class F>
void NNResample1d<W, F>::Apply(W*& buffer, const int*& cursor, const F&, const int& count, const int& stride) {
    W* b = buffer;
    const int* c = cursor;
    for (int i = 0; i < count; ++i, c += stride) b[i] = b[c[0]];
    if (count > 0) cursor = c;
}

template <class W, class F>
void LinearResample1d<W, F>::Apply(W*& buffer, const int*& cursor, const F& t, const int& count,
                                   const int& stride) {
    W* b = buffer;
    const int* c = cursor;
    // The weights are formed once in double for the whole run: t = 0.25 gives 0.75 for the first
    // sample and 0.25 for the second.
    const double u = 1.0 - t;
    const double v = t;
    for (int i = 0; i < count; ++i, c += stride) b[i] = LinearCombine<W>(u, v, b[c[0]], b[c[1]]);
    if (count > 0) cursor = c;
}

template <class W, class F>
void CubicResample1d<W, F>::Apply(W*& buffer, const int*& cursor, const F& t, const int& count,
                                  const int& stride) {
    double k[4];
    CubicCoefficients<W>(t, k);
    W* b = buffer;
    const int* c = cursor;
    for (int i = 0; i < count; ++i, c += stride) b[i] = CubicCombine<W>(k, b[c[0]], b[c[1]], b[c[2]], b[c[3]]);
    if (count > 0) cursor = c;
}

// Expands a half kernel, given from its centre outwards, into a full symmetric table: values {a,
// b, c} become c b a b c c. Requiring more values than the width also ensures n is at least 2, so
// the scale is positive.
template <class W, class F>
LUTResample1d<W, F>::LUTResample1d(const CVector2<W>& values, int width) : scale(0.0), width(width) {
    Require(width > 0, "Kernel size is too small");
    const int n = values.GetSize();
    Require(static_cast<long long>(n) >= static_cast<long long>(width) + 1, "Number of kernel values is too small");
    table.resize(2 * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) table[i] = values[n - 1 - i];
    for (int m = 1; m < n; ++m) table[n - 1 + m] = values[m];
    // The repeated last value lets interpolation read tab[e + 1] even at the final position, 2n -
    // 2.
    table[2 * static_cast<std::size_t>(n) - 1] = values[n - 1];
    // Table steps per tap: 5 values over width 4 give 8 / 4 = 2.
    scale = (2.0 * n - 2.0) / width;
    weights.resize(static_cast<std::size_t>(width));
}

template <class W, class F>
void LUTResample1d<W, F>::Apply(W*& buffer, const int*& cursor, const F& t, const int& count, const int& stride) {
    if (count <= 0) return;
    const int k = width;
    // The weights live in a member reused by each call, so one object must not run Apply on two
    // threads at once.
    W* w = weights.data();
    // True only for NaN, which cannot be converted to a table index; it is passed into the
    // weights, so the outputs become NaN too.
    if (t != t) {
        for (int j = 0; j < k; ++j) w[j] = static_cast<W>(t);
    } else {
        const long long last = static_cast<long long>(table.size()) - 2;  // 2n - 2
        const W* tab = table.data();
        for (int j = 0; j < k; ++j) {
            // With scale 2 and t = 0.25, tap 0 falls at x = 1.5, so e = 1, f = 0.5 and the weight
            // is the mean of tab[1] and tab[2].
            const double x = (j + (1.0 - t)) * scale;
            long long e = static_cast<long long>(x);
            if (e < 0) e = 0;
            if (e > last) e = last;
            const double f = x - static_cast<double>(e);
            w[j] = static_cast<W>((1.0 - f) * static_cast<double>(tab[e]) + f * static_cast<double>(tab[e + 1]));
        }
    }
    W* b = buffer;
    const int* c = cursor;
    for (int i = 0; i < count; ++i, c += stride) {
        // The weights are applied as they come, without dividing by their sum, so the table's own
        // scaling carries into the output.
        W sum = 0;
        for (int j = 0; j < k; ++j) sum = sum + w[j] * b[c[j]];
        b[i] = sum;
    }
    cursor = c;
}

template class NNResample1d<float, double>;
template class NNResample1d<double, double>;
template class LinearResample1d<float, double>;
template class LinearResample1d<double, double>;
template class CubicResample1d<float, double>;
template class CubicResample1d<double, double>;
template class LUTResample1d<float, double>;
template class LUTResample1d<double, double>;
