// Jet.cpp - the host function "jet": jet(m) is the m x 3 double colour map that runs
// from dark blue through blue, cyan, yellow and red to dark red. With n = ceil(m/4),
// the ramp u_k (k = 1 .. 3n - 1) rises k/n up to k = n, stays 1 below 2n and falls
// (3n - k)/n from 2n on; with s = ceil(n/2) - (1 when m mod 4 is 1), row s + k takes
// green u_k, row s + k + n red u_k and row s + k - n blue u_k wherever those rows lie
// in 1 .. m; every other entry is 0. m must be one real non-negative whole number.
#include "Builtins.hpp"
#include "Host.hpp"
#include "HostFourier.hpp"

#include <cmath>
#include <vector>

namespace host {

int Jet(void*, int, void** plhs, int nrhs, void* const* prhs) {
  const char* refusal = "m must be a non-negative integer.";
  if (nrhs != 1) RaiseIn("jet", refusal);
  const auto* a = static_cast<const mxArray*>(prhs[0]);
  if (_mx2qv_GetClassID(a) != 6 || _mx2qv_IsSparse(a) || _mx2qv_IsComplex(a) || _mx2qv_GetM(a) != 1 ||
      _mx2qv_GetN(a) != 1)
    RaiseIn("jet", refusal);
  const double value = *static_cast<const double*>(_mx2qv_GetPr(a));
  if (!(value >= 0) || value != std::floor(value) || value > 2147483647.0) RaiseIn("jet", refusal);
  const long m = static_cast<long>(value);

  mxArray* out = NewDouble("jet", {static_cast<unsigned>(m), 3u}, false);
  auto* map = static_cast<double*>(_mx2qv_GetPr(out));  // zero-filled, column-major
  if (m > 0) {
    const long n = (m + 3) / 4;
    const long s = (n + 1) / 2 - (m % 4 == 1 ? 1 : 0);
    auto put = [&](long row, int column, double v) {
      if (row >= 1 && row <= m) map[(row - 1) + column * m] = v;
    };
    for (long k = 1; k <= 3 * n - 1; ++k) {
      const double u = k <= n ? static_cast<double>(k) / n
                              : (k < 2 * n ? 1.0 : static_cast<double>(3 * n - k) / n);
      put(s + k, 1, u);
      put(s + k + n, 0, u);
      put(s + k - n, 2, u);
    }
  }
  plhs[0] = out;
  return 0;
}

}  // namespace host
