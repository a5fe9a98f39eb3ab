// Fftn.cpp - the host function "fftn": the unscaled N-dimensional DFT of one double
// array (real or complex), complex double of the same dimensions.
#include "Builtins.hpp"
#include "Host.hpp"
#include "HostFourier.hpp"

namespace host {

int Fftn(void*, int, void** plhs, int nrhs, void* const* prhs) {
  if (nrhs != 1) RaiseIn("fftn", "exactly one input is expected.");
  const std::vector<unsigned> dims = DoubleDims("fftn", prhs[0], "the input");
  const std::size_t count = ElementCount(dims);
  std::vector<std::complex<double>> data = ComplexValues(prhs[0], count);
  TransformInPlace(data, dims, false);
  mxArray* out = NewDouble("fftn", dims, true);
  auto* re = static_cast<double*>(_mx2qv_GetPr(out));
  auto* im = static_cast<double*>(_mx2qv_GetPi(out));
  for (std::size_t i = 0; i < count; ++i) {
    re[i] = data[i].real();
    im[i] = data[i].imag();
  }
  plhs[0] = out;
  return 0;
}

}  // namespace host
