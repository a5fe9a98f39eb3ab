// TestDependency.cpp - a library that the test gateways' library links: its gateway-shaped
// function is reachable through that library's handle, yet it is not one of its entry
// points.
#include "mexlink.h"

extern "C" void DependencyMex(int, mxArray* plhs[], int, const mxArray*[]) {
  const unsigned dims[2] = {1, 1};
  plhs[0] = _mx2qv_CreateNumericArray(2, dims, 6, 0);
  *static_cast<double*>(_mx2qv_GetPr(plhs[0])) = 11;
}
