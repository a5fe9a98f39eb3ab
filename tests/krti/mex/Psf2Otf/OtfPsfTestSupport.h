// Shared helpers of the PSF/OTF entry-point tests.
#pragma once

#include "FrequencyTestSupport.h"
#include "MexTestSupport.h"

namespace otftest {

using freqtest::cd;

// Both parts of a double result (imaginary zeros for a real one) and whether it was real.
struct Values {
    std::vector<unsigned> dims;
    std::vector<cd> v;
    bool real = false;
};

inline Values Read(const zoraru::Array& a) {
    Values r;
    r.dims = zoraru::Dims(a.get());
    const std::vector<double> re = zoraru::Real<double>(a.get());
    const std::vector<double> im = zoraru::Imag<double>(a.get());
    r.real = im.empty();
    r.v = freqtest::ToComplex(re, im);
    return r;
}

// The PSF of m0 x m1 padded to n0 x n1 and shifted so that its element floor(m/2)
// lands at 0: R(i, j) = A((i + m0/2) mod n0, (j + m1/2) mod n1).
inline std::vector<double> CentredPsf(const std::vector<double>& psf, unsigned m0, unsigned m1, unsigned n0,
                                      unsigned n1) {
    std::vector<double> padded(n0 * n1, 0.0), r(n0 * n1);
    for (unsigned j = 0; j < m1; ++j)
        for (unsigned i = 0; i < m0; ++i) padded[i + n0 * j] = psf[i + m0 * j];
    for (unsigned j = 0; j < n1; ++j)
        for (unsigned i = 0; i < n0; ++i) r[i + n0 * j] = padded[(i + m0 / 2) % n0 + n0 * ((j + m1 / 2) % n1)];
    return r;
}

}  // namespace otftest
