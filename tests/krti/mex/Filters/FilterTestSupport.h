// Shared pieces of the filtering tests: N-dimensional arrays in column order, the
// border rules written out, a direct correlation sum and the stores of each class.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "MexTestSupport.h"

namespace filtertest {

struct Nd {
    std::vector<unsigned> dims;
    std::vector<double> v;
    std::size_t Count() const {
        std::size_t n = 1;
        for (unsigned d : dims) n *= d;
        return n;
    }
    unsigned Dim(std::size_t d) const { return d < dims.size() ? dims[d] : 1u; }
};

// Deterministic small values, 0 .. range - 1 (or shifted by offset).
inline Nd Make(const std::vector<unsigned>& dims, int seed, int range = 10, int offset = 0) {
    Nd a;
    a.dims = dims;
    a.v.resize(a.Count());
    unsigned s = static_cast<unsigned>(seed) * 2654435761u + 12345u;
    for (double& x : a.v) {
        s = s * 1103515245u + 12345u;
        x = static_cast<double>((s >> 16) % static_cast<unsigned>(range)) + offset;
    }
    return a;
}

// Border rules along one dimension of size n: 1 constant (-1 marks the constant),
// 2 symmetric, 3 replicate, 4 circular.
inline long Fold(long m, long n, int mode) {
    if (m >= 0 && m < n) return m;
    switch (mode) {
        case 2: {
            long t = ((m % (2 * n)) + 2 * n) % (2 * n);
            return t < n ? t : 2 * n - 1 - t;
        }
        case 3: return m < 0 ? 0 : n - 1;
        case 4: return ((m % n) + n) % n;
        default: return -1;
    }
}

inline double Ext(const Nd& a, const std::vector<long>& idx, int mode, double pad) {
    std::size_t lin = 0, step = 1;
    const std::size_t nd = std::max(a.dims.size(), idx.size());
    for (std::size_t d = 0; d < nd; ++d) {
        const long n = a.Dim(d);
        const long m = d < idx.size() ? idx[d] : 0;
        const long f = Fold(m, n, mode);
        if (f < 0) return pad;
        lin += static_cast<std::size_t>(f) * step;
        step *= static_cast<std::size_t>(n);
    }
    return a.v[lin];
}

// out(p) = sum over q of C(q) * ext(p + q - shift), shift = (k - 1) / 2 ("Same") or
// k - 1 ("Full"); out has the image's size, or size + k - 1.
inline Nd Correlate(const Nd& img, const Nd& ker, int mode, double pad, bool full) {
    const std::size_t nd = std::max(img.dims.size(), ker.dims.size());
    Nd out;
    for (std::size_t d = 0; d < nd; ++d) out.dims.push_back(full ? img.Dim(d) + ker.Dim(d) - 1 : img.Dim(d));
    out.v.assign(out.Count(), 0.0);
    std::vector<long> p(nd, 0), q(nd, 0), idx(nd, 0);
    for (std::size_t o = 0; o < out.v.size(); ++o) {
        std::size_t r = o;
        for (std::size_t d = 0; d < nd; ++d) {
            p[d] = static_cast<long>(r % out.Dim(d));
            r /= out.Dim(d);
        }
        double s = 0;
        for (std::size_t c = 0; c < ker.v.size(); ++c) {
            std::size_t t = c;
            for (std::size_t d = 0; d < nd; ++d) {
                q[d] = static_cast<long>(t % ker.Dim(d));
                t /= ker.Dim(d);
                const long k = ker.Dim(d);
                idx[d] = p[d] + q[d] - (full ? k - 1 : (k - 1) / 2);
            }
            s += ker.v[c] * Ext(img, idx, mode, pad);
        }
        out.v[o] = s;
    }
    return out;
}

// The kernel reversed in every dimension.
inline Nd Reversed(const Nd& k) {
    Nd r = k;
    for (std::size_t i = 0; i < k.v.size(); ++i) r.v[i] = k.v[k.v.size() - 1 - i];
    return r;
}

template <class T>
double Store(double s) {
    if constexpr (std::is_floating_point_v<T>) {
        return static_cast<double>(static_cast<T>(s));
    } else {
        if (!(s == s)) return 0;
        const double lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
        return s < lo ? lo : (s > hi ? hi : std::floor(s + 0.5));
    }
}

template <class T>
zoraru::Array ToHost(const Nd& a) {
    return zoraru::MakeNumeric<T>(std::vector<T>(a.v.begin(), a.v.end()), a.dims);
}

template <class T>
std::vector<double> FromHost(const mxArray* a) {
    const std::vector<T> v = zoraru::Real<T>(a);
    return std::vector<double>(v.begin(), v.end());
}

}  // namespace filtertest
