/* The bridge and host headers compile as C, and the functions link with C linkage. */
#include "mexlink.h"
#include "zoraru.h"

int mexlink_c_smoke(void) {
  const long before = zoraru_live_arrays();
  unsigned dims[2] = {2, 3};
  mxArray* a = _mx2qv_CreateNumericArray(2, dims, 6, 0);
  if (a == 0 || _mx2qv_GetN(a) != 3 || !_mx2qv_IsNumeric(a)) return 1;
  _mx2qv_DestroyArray(a);
  return zoraru_live_arrays() == before ? 0 : 2;
}
