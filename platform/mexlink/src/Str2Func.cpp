// Str2Func.cpp - the host function "str2func": a function handle of the name given as a
// char vector. func2str gives the name back; feval of the handle runs the host function
// of that name, found when the handle is called ("Undefined function "NAME"." when there
// is none then).
#include "Builtins.hpp"
#include "Host.hpp"

#include <mutex>
#include <set>

namespace host {
namespace {

// The names of the handles made so far; a handle's context points at its entry, which
// lives as long as the process, like the host's registry.
const std::string* Str2FuncName(const std::string& name) {
  static std::mutex m;
  static std::set<std::string> names;
  std::lock_guard<std::mutex> lock(m);
  return &*names.insert(name).first;
}

int Str2FuncCall(void* context, int nlhs, void** plhs, int nrhs, void* const* prhs) {
  const std::string& name = *static_cast<const std::string*>(context);
  HostFunction named;
  if (!FindFunction(name, named)) Raise("Undefined function \"" + name + "\".");
  return named.fn(named.context, nlhs, plhs, nrhs, prhs);
}

}  // namespace

int Str2Func(void*, int, void** plhs, int nrhs, void* const* prhs) {
  const auto* a = nrhs >= 1 ? static_cast<const ZoraruArray*>(prhs[0]) : nullptr;
  const bool vector = a != nullptr && a->dims.size() == 2 && (a->dims[0] <= 1 || a->dims[1] <= 1);
  if (a == nullptr || a->kind != Kind::Char || !vector)
    Raise("str2func: the input must be a character vector.");
  const std::string name(a->re.begin(),
                         a->re.begin() + static_cast<std::ptrdiff_t>(store::NumberOfElements(*a)));
  const std::string* stored = Str2FuncName(name);
  plhs[0] = zoraru_function_handle(stored->c_str(), &Str2FuncCall,
                                   const_cast<void*>(static_cast<const void*>(stored)));
  return plhs[0] != nullptr ? 0 : 1;
}

}  // namespace host
