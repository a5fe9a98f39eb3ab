// HostFourier.cpp - shared N-dimensional DFT of the Fourier host functions.
#include "HostFourier.hpp"

#include "Host.hpp"

#include <fftw3.h>

#include <mutex>
#include <string>

namespace host {

// Helpers that carry dense double arrays into FFTW and back. DoubleDims checks an input and yields
// its dimensions, ElementCount turns them into the count that sizes the buffer, ComplexValues
// fills it, TransformInPlace works on it, and NewDouble makes an array for a result. A refusal
// leaves through RaiseIn or Raise as a HostError, so callers test no return codes.
void RaiseIn(const char* name, const char* text) { Raise(std::string(name) + ": " + text); }

std::vector<unsigned> DoubleDims(const char* name, const void* array, const char* what) {
  const auto* a = static_cast<const mxArray*>(array);
  if (a == nullptr || !_mx2qv_IsNumeric(a) || _mx2qv_IsSparse(a) || _mx2qv_GetClassID(a) != 6)
    RaiseIn(name, (std::string(what) + " must be a dense double array.").c_str());
  const unsigned* d = _mx2qv_GetDimensions(a);
  return std::vector<unsigned>(d, d + _mx2qv_GetNumberOfDimensions(a));
}

std::size_t ElementCount(const std::vector<unsigned>& dims) {
  std::size_t n = 1;
  for (unsigned d : dims) n *= d;
  return n;
}

// Interleaves the separate real and imaginary blocks into the layout FFTW takes; count must not
// exceed the array's element count.
std::vector<std::complex<double>> ComplexValues(const void* array, std::size_t count) {
  const auto* a = static_cast<const mxArray*>(array);
  const auto* re = static_cast<const double*>(_mx2qv_GetPr(a));
  const auto* im = static_cast<const double*>(_mx2qv_GetPi(a));
  std::vector<std::complex<double>> v(count);
  for (std::size_t i = 0; i < count; ++i) v[i] = {re[i], im != nullptr ? im[i] : 0.0};
  return v;
}

mxArray* NewDouble(const char* name, const std::vector<unsigned>& dims, bool complex) {
  mxArray* out = _mx2qv_CreateNumericArray(static_cast<int>(dims.size()), dims.data(), 6, complex ? 1 : 0);
  if (out == nullptr) RaiseIn(name, "out of memory.");
  return out;
}

void TransformInPlace(std::vector<std::complex<double>>& data, const std::vector<unsigned>& dims, bool inverse) {
  if (data.empty()) return;
  // FFTW counts the last dimension fastest: the column-major dimensions reversed.
  std::vector<int> n;
  // Dimensions 4 x 3 x 2 become n = {2, 3, 4}.
  for (auto it = dims.rbegin(); it != dims.rend(); ++it) n.push_back(static_cast<int>(*it));
  // FFTW's planner works on shared global state, so planning from several threads needs this call
  // first.
  static std::once_flag once;
  std::call_once(once, [] { fftw_make_planner_thread_safe(); });
  auto* buf = reinterpret_cast<fftw_complex*>(data.data());
  // The vector's storage promises no SIMD alignment, hence FFTW_UNALIGNED. The buffer is already
  // filled, so planning must leave it intact.
  fftw_plan p = fftw_plan_dft(static_cast<int>(n.size()), n.data(), buf, buf, inverse ? FFTW_BACKWARD : FFTW_FORWARD,
                              FFTW_ESTIMATE | FFTW_UNALIGNED);
  if (p == nullptr) Raise("The Fourier transform could not be planned.");
  fftw_execute(p);
  fftw_destroy_plan(p);
  // FFTW does not scale: forward then backward multiplies each value by the element count, 24 for
  // 4 x 3 x 2.
  if (inverse) {
    const double count = static_cast<double>(data.size());
    for (auto& v : data) v /= count;
  }
}

}  // namespace host
