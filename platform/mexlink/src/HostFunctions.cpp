// HostFunctions.cpp - the registry of named host functions and _mx2qv_CallFunction.
#include "Builtins.hpp"
#include "Host.hpp"

#include <mutex>
#include <unordered_map>

namespace host {
namespace {

// Maps names to host functions and runs them on request. The map is filled from kBuiltins on first
// use, and one mutex guards lookups and registrations. _mx2qv_CallFunction checks its arguments,
// looks the name up and hands the entry to CallNested, which reports a failure by throwing rather
// than through the return code.
struct Builtin {
  const char* name;
  zoraru_fn fn;
};

// The host functions that come with the host.
constexpr Builtin kBuiltins[] = {
    {"feval", &Feval},
    {"func2str", &Func2Str},
    {"str2func", &Str2Func},
    {"fftn", &Fftn},
    {"ifftn", &Ifftn},
    {"convotf", &ConvOtf},
    {"smldivide", &SmlDivide},
};

struct Registry {
  std::mutex m;
  std::unordered_map<std::string, HostFunction> functions;
  Registry() {
    for (const Builtin& b : kBuiltins) functions[b.name] = HostFunction{b.fn, nullptr};
  }
};

Registry& Functions() {
  static Registry r;
  return r;
}

}  // namespace

bool FindFunction(const std::string& name, HostFunction& out) {
  Registry& r = Functions();
  std::lock_guard<std::mutex> lock(r.m);
  auto it = r.functions.find(name);
  if (it == r.functions.end()) return false;
  // Copied out so that the lock is gone before the function runs, which may then look up or
  // register names itself.
  out = it->second;
  return true;
}

void RegisterFunction(const std::string& name, HostFunction f) {
  Registry& r = Functions();
  std::lock_guard<std::mutex> lock(r.m);
  // Replaces an existing entry, built-ins included.
  r.functions[name] = f;
}

}  // namespace host

extern "C" int _mx2qv_CallFunction(int nlhs, mxArray** plhs, int nrhs, mxArray* const* prhs,
                                   const char* name) {
  // Cleared ahead of the checks, so that codes 1 (bad arguments) and 2 (unknown name) leave null
  // outputs.
  if (nlhs > 0 && plhs != nullptr)
    for (int i = 0; i < nlhs; ++i) plhs[i] = nullptr;
  if (name == nullptr || nlhs < 0 || nrhs < 0 || (nlhs > 0 && plhs == nullptr) ||
      (nrhs > 0 && prhs == nullptr))
    return 1;
  host::HostFunction f;
  if (!host::FindFunction(name, f)) return 2;
  host::CallNested(name, f, nlhs, reinterpret_cast<void**>(plhs), nrhs,
                   reinterpret_cast<void* const*>(prhs));
  return 0;
}
