// Host.hpp - call state of the embedded host and the one routine that runs a function
// (entry point, host function or function handle) under the host's rules.
#pragma once

#include "Store.hpp"

#include <functional>
#include <string>
#include <vector>

namespace host {

// The exception behind _mx2qv_ErrMsgTxt. Private to the host: it carries nothing (the
// text is recorded when raised) and derives from nothing, so that code catching
// std::exception never mistakes it for one of its own.
struct HostError {};

// Records an error of the running call (the first one of a call is the one reported).
void RecordError(const std::string& text);
// Records the error and throws HostError.
[[noreturn]] void Raise(const std::string& text);
// Records a warning of the running call.
void RecordWarning(const std::string& text);

// Runs `body` as a function with nlhs requested outputs:
//  - plhs[0 .. nlhs-1] are set to null first; body writes into a scratch list of at
//    least one entry;
//  - the inputs are pinned while it runs (they cannot be destroyed or stored away);
//  - it fails when an error is raised while it runs, when it throws anything else
//    ("Unexpected C++ exception"), when body returns non-zero (failText is recorded),
//    or when a requested output is left unset;
//  - on success the outputs go to plhs, each one an array of its own (copies replace
//    inputs, repeated outputs and container elements); an output beyond nlhs is freed;
//  - on failure every output it made is freed and plhs stays null.
// Returns true on success. Never throws.
bool RunFunction(const std::string& name, const std::function<int(void** out)>& body,
                 int nlhs, void** plhs, int nrhs, void* const* prhs,
                 const std::string& failText);

// A top-level call: resets the call state when it is the outermost one, runs
// RunFunction, publishes the error and warnings. Returns 0 or 1.
int RunCall(const std::string& name, const std::function<int(void** out)>& body, int nlhs,
            void** plhs, int nrhs, void* const* prhs, const std::string& failText);

// Registry of named host functions (built-ins registered on first use).
struct HostFunction {
  zoraru_fn fn = nullptr;
  void* context = nullptr;
};
bool FindFunction(const std::string& name, HostFunction& out);
void RegisterFunction(const std::string& name, HostFunction f);

// An entry point of a loaded library: its name and the gateway the loader resolved.
using Gateway = void (*)(int, mxArray**, int, const mxArray**);
struct EntryPoint {
  std::string name;
  Gateway gateway = nullptr;
};

// The entry points of a loaded library (a dlopen handle), sorted by name: the functions
// its own dynamic symbol table defines and exports whose names end in "Mex"
// (EntryPointScan.cpp). Empty for a library that holds none. May throw std::bad_alloc.
std::vector<EntryPoint> ScanEntryPoints(void* handle);

// Runs a named host function or function handle as a nested function of the running
// call; returns normally on success and throws HostError on failure.
void CallNested(const std::string& name, HostFunction f, int nlhs, void** plhs, int nrhs,
                void* const* prhs);

}  // namespace host
