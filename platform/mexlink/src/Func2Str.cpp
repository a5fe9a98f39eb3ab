// Func2Str.cpp - the host function "func2str": the name of a function handle as a
// one-row char array.
#include "Builtins.hpp"
#include "Host.hpp"

namespace host {

int Func2Str(void*, int, void** plhs, int nrhs, void* const* prhs) {
  const auto* f = nrhs >= 1 ? static_cast<const ZoraruArray*>(prhs[0]) : nullptr;
  if (f == nullptr || f->kind != Kind::Function)
    Raise("func2str: the input must be a function handle.");
  plhs[0] = _mx2qv_CreateString(f->fnName.c_str());
  return plhs[0] != nullptr ? 0 : 1;
}

}  // namespace host
