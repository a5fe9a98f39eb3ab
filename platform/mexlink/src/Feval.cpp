// Feval.cpp - the host function "feval": feval(f, x1, ..., xn) calls f with x1 .. xn,
// where f is a function handle or the name (char array) of a host function.
#include "Builtins.hpp"
#include "Host.hpp"

namespace host {

int Feval(void*, int nlhs, void** plhs, int nrhs, void* const* prhs) {
  if (nrhs < 1) Raise("feval: not enough input arguments.");
  const auto* f = static_cast<const ZoraruArray*>(prhs[0]);
  if (f != nullptr && f->kind == Kind::Function) {
    CallNested(f->fnName, HostFunction{f->fn, f->fnContext}, nlhs, plhs, nrhs - 1, prhs + 1);
    return 0;
  }
  if (f != nullptr && f->kind == Kind::Char) {
    const std::string name(f->re.begin(),
                           f->re.begin() + static_cast<std::ptrdiff_t>(store::NumberOfElements(*f)));
    HostFunction named;
    if (!FindFunction(name, named)) Raise("Undefined function \"" + name + "\".");
    CallNested(name, named, nlhs, plhs, nrhs - 1, prhs + 1);
    return 0;
  }
  Raise("feval: the first input must be a function handle or a function name.");
}

}  // namespace host
