// Builtins.hpp - host functions that come with the host, registered on first use of the
// registry. Add a host function by writing it in its own source file and listing it in
// kBuiltins (HostFunctions.cpp).
#pragma once

#include "zoraru.h"

namespace host {

// "feval": calls the function handle, or the host function named by the char array,
// given as first input, with the remaining inputs.
int Feval(void* context, int nlhs, void** plhs, int nrhs, void* const* prhs);

// "func2str": the name of the function handle given as input, as a char array.
int Func2Str(void* context, int nlhs, void** plhs, int nrhs, void* const* prhs);

}  // namespace host
