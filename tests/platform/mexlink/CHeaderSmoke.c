/* The bridge and host headers compile as C, and the functions link with C linkage. The
 * arrays a C program creates go into zoraru_call as they are (this file is compiled with
 * incompatible pointer types as errors, so a signature that needs a cast fails the build). */
#include "mexlink.h"
#include "zoraru.h"

int mexlink_c_smoke(void) {
  const long before = zoraru_live_arrays();
  unsigned dims[2] = {2, 3};
  mxArray* a = _mx2qv_CreateNumericArray(2, dims, 6, 0);
  if (a == 0 || _mx2qv_GetN(a) != 3 || !_mx2qv_IsNumeric(a)) return 1;
  _mx2qv_DestroyArray(a);
  if (zoraru_live_arrays() != before) return 2;

  /* A call from C: the copy is a new array of the caller's, equal to the input. */
  if (zoraru_load(MEXLINK_TEST_GATEWAYS) != 0) return 3;
  mxArray* in[1] = {_mx2qv_CreateNumericArray(2, dims, 6, 0)};
  mxArray* out[1] = {0};
  double* values = (double*)_mx2qv_GetPr(in[0]);
  values[5] = 7;
  if (zoraru_call("CopyMex", 1, out, 1, in) != 0 || out[0] == in[0] ||
      ((const double*)_mx2qv_GetPr(out[0]))[5] != 7)
    return 4;
  _mx2qv_DestroyArray(out[0]);
  _mx2qv_DestroyArray(in[0]);
  return zoraru_live_arrays() == before ? 0 : 5;
}
