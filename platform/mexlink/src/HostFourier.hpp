// HostFourier.hpp - the N-dimensional discrete Fourier transform behind the host
// functions "fftn", "ifftn" and "convotf": double precision on FFTW, every dimension,
// zero frequency first, minus sign forward, inverse divided by the element count.
// Plans are made per call with FFTW_ESTIMATE (no data is touched while planning) and run
// on the calling thread with one FFTW thread.
#pragma once

#include "mexlink.h"
#include "zoraru.h"

#include <complex>
#include <vector>

namespace host {

// The dimensions of a dense double array, or raises "<name>: ..." for anything else.
std::vector<unsigned> DoubleDims(const char* name, const void* array, const char* what);

// The product of the dimensions.
std::size_t ElementCount(const std::vector<unsigned>& dims);

// In-place unscaled transform of column-major data of the given dimensions.
void TransformInPlace(std::vector<std::complex<double>>& data, const std::vector<unsigned>& dims, bool inverse);

// The array's values (imaginary parts 0 for a real array).
std::vector<std::complex<double>> ComplexValues(const void* array, std::size_t count);

// A new double array of those dimensions, complex or real; raises when the host refuses.
mxArray* NewDouble(const char* name, const std::vector<unsigned>& dims, bool complex);

// Raises "<name>: <text>".
[[noreturn]] void RaiseIn(const char* name, const char* text);

}  // namespace host
