// Str2Func.cpp - the host function "str2func": a function handle to the host function
// registered under the name held by a char row. The handle runs the same callable with
// the same context, so "func2str" gives the name back and "feval" runs it.
#include "Builtins.hpp"
#include "Host.hpp"

namespace host {

int Str2Func(void*, int, void** plhs, int nrhs, void* const* prhs) {
  const auto* a = nrhs >= 1 ? static_cast<const ZoraruArray*>(prhs[0]) : nullptr;
  const bool row = a != nullptr && a->kind == Kind::Char && a->dims.size() == 2 &&
                   a->dims[0] == 1 && a->dims[1] >= 1;
  if (!row) Raise("str2func: the input must be a function name.");
  const std::string name(a->re.begin(),
                         a->re.begin() + static_cast<std::ptrdiff_t>(store::NumberOfElements(*a)));
  HostFunction f;
  if (!FindFunction(name, f)) Raise("Undefined function \"" + name + "\".");
  plhs[0] = zoraru_function_handle(name.c_str(), f.fn, f.context);
  return plhs[0] != nullptr ? 0 : 1;
}

}  // namespace host
