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

// "str2func": a handle to the host function registered under the name given as a
// char row ("Undefined function "<name>"." when none is).
int Str2Func(void* context, int nlhs, void** plhs, int nrhs, void* const* prhs);

// "fftn", "ifftn": the N-dimensional DFT of a double array and its inverse (divided by
// the element count); complex double results of the input's dimensions.
int Fftn(void* context, int nlhs, void** plhs, int nrhs, void* const* prhs);
int Ifftn(void* context, int nlhs, void** plhs, int nrhs, void* const* prhs);

// "convotf": real(ifftn(fftn(image) .* otf)) of a real double image and a double OTF.
int ConvOtf(void* context, int nlhs, void** plhs, int nrhs, void* const* prhs);

// "smldivide": the solution of a sparse n x n system given by zero-based triplets.
int SmlDivide(void* context, int nlhs, void** plhs, int nrhs, void* const* prhs);

}  // namespace host
