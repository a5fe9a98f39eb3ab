// Host.cpp - the host's calls: loading entry-point libraries, running an entry point or
// a host-side function, and keeping the errors and warnings of each thread's last call.
#include "Host.hpp"

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace host {
namespace {

// Errors and warnings. A thread that runs a call collects the texts raised on it in its
// own in-flight state (nested calls included); each call reports the slice raised since
// it began and publishes it as the last call's. errorSeq counts every error raised on the
// thread, so that a run knows whether one was raised while it ran. Texts raised on a
// thread that runs no call go straight to the published state.
//
// The published state (the last call's error and warnings) belongs to the calling
// thread too: two threads calling at once each read their own texts, and a pointer
// returned by zoraru_last_error stays valid until that thread's next call.
struct InFlight {
  int depth = 0;
  std::uint64_t errorSeq = 0;
  std::vector<std::string> errors, warnings;
};

thread_local InFlight t_call;

struct Published {
  std::string lastError;
  std::vector<std::string> lastWarnings;
};

thread_local Published t_published;

Published& State() { return t_published; }

std::uint64_t ErrorSeq() { return t_call.errorSeq; }

// Marks the inputs of a run as borrowed for its duration. The input list belongs to the
// caller and outlives the run, so nothing needs to be allocated here.
class PinInputs {
 public:
  PinInputs(int nrhs, void* const* prhs) : nrhs_(nrhs), prhs_(prhs) {
    for (int i = 0; i < nrhs_; ++i)
      if (auto* a = static_cast<ZoraruArray*>(prhs_[i])) ++a->pins;
  }
  ~PinInputs() {
    for (int i = 0; i < nrhs_; ++i)
      if (auto* a = static_cast<ZoraruArray*>(prhs_[i])) --a->pins;
  }
  PinInputs(const PinInputs&) = delete;
  PinInputs& operator=(const PinInputs&) = delete;

 private:
  int nrhs_;
  void* const* prhs_;
};

// Frees the outputs a run made itself (not inputs, not container elements), each once.
void FreeOwnOutputs(std::vector<void*>& out) {
  for (std::size_t i = 0; i < out.size(); ++i) {
    auto* a = static_cast<ZoraruArray*>(out[i]);
    if (a == nullptr) continue;
    bool seen = std::find(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(i), out[i]) !=
                out.begin() + static_cast<std::ptrdiff_t>(i);
    if (!seen && !store::IsBorrowed(a)) store::FreeArray(a);
  }
  std::fill(out.begin(), out.end(), nullptr);
}

// The loaded libraries in the order they were loaded, each with its entry points (sorted
// by name): a call by name runs only a gateway found there, never another symbol the
// loader would find through a library's handle.
struct Library {
  void* handle = nullptr;
  std::vector<EntryPoint> entryPoints;
};

struct Libraries {
  std::mutex m;
  std::vector<Library> list;
};

Libraries& Libs() {
  static Libraries l;
  return l;
}

Gateway FindEntryPoint(const char* name) {
  Libraries& libs = Libs();
  std::lock_guard<std::mutex> lock(libs.m);
  for (const Library& library : libs.list) {
    const auto at = std::lower_bound(
        library.entryPoints.begin(), library.entryPoints.end(), name,
        [](const EntryPoint& e, const char* n) { return e.name.compare(n) < 0; });
    if (at != library.entryPoints.end() && at->name == name) return at->gateway;
  }
  return nullptr;
}

// The text of a call by a name that no loaded library exports.
std::string UnknownEntryPoint(const char* name) {
  if (name == nullptr) return "No entry point name given.";
  return std::string("No entry point \"") + name + "\" in the loaded libraries.";
}

}  // namespace

void RecordError(const std::string& text) {
  ++t_call.errorSeq;
  if (t_call.depth > 0) {
    t_call.errors.push_back(text);
    return;
  }
  Published& s = State();
  s.lastError = text;
}

void Raise(const std::string& text) {
  RecordError(text);
  throw HostError{};
}

void RecordWarning(const std::string& text) {
  if (t_call.depth > 0) {
    t_call.warnings.push_back(text);
    return;
  }
  Published& s = State();
  s.lastWarnings.push_back(text);
}

bool RunFunction(const std::string& name, const std::function<int(void** out)>& body,
                 int nlhs, void** plhs, int nrhs, void* const* prhs,
                 const std::string& failText) {
  for (int i = 0; i < nlhs; ++i) plhs[i] = nullptr;
  const std::uint64_t seq0 = ErrorSeq();
  PinInputs pins(nrhs, prhs);
  std::vector<void*> out;
  try {
    // Room for one output even when none is asked for: the first output may always be set.
    out.assign(static_cast<std::size_t>(std::max(nlhs, 1)), nullptr);
  } catch (...) {
    RecordError("Out of memory.");
    return false;
  }
  int rc = 0;
  try {
    rc = body(out.data());
  } catch (const HostError&) {
  } catch (const std::exception& e) {
    RecordError(std::string("Unexpected C++ exception: ") + e.what());
  } catch (...) {
    RecordError("Unexpected C++ exception");
  }
  bool failed = ErrorSeq() != seq0;
  if (!failed && rc != 0) {
    RecordError(failText);
    failed = true;
  }
  for (int i = 0; i < nlhs && !failed; ++i) {
    if (out[static_cast<std::size_t>(i)] == nullptr) {
      RecordError("One or more output arguments not assigned during call to \"" + name + "\".");
      failed = true;
    }
  }
  if (failed) {
    FreeOwnOutputs(out);
    return false;
  }
  // Each output handed out must be an array of the caller's alone.
  std::vector<void*> result(out.size(), nullptr);
  for (int i = 0; i < nlhs; ++i) {
    auto* a = static_cast<ZoraruArray*>(out[static_cast<std::size_t>(i)]);
    bool repeated = std::find(out.begin(), out.begin() + i, a) != out.begin() + i;
    if (repeated || store::IsBorrowed(a)) {
      ZoraruArray* copy = store::Duplicate(a);
      if (copy == nullptr) {
        for (int j = 0; j < i; ++j)
          if (result[static_cast<std::size_t>(j)] != out[static_cast<std::size_t>(j)])
            store::FreeArray(static_cast<ZoraruArray*>(result[static_cast<std::size_t>(j)]));
        FreeOwnOutputs(out);
        RecordError("Out of memory.");
        return false;
      }
      result[static_cast<std::size_t>(i)] = copy;
    } else {
      result[static_cast<std::size_t>(i)] = a;
    }
  }
  // A first output nobody asked for is dropped.
  if (nlhs == 0) FreeOwnOutputs(out);
  for (int i = 0; i < nlhs; ++i) plhs[i] = result[static_cast<std::size_t>(i)];
  return true;
}

int RunCall(const std::string& name, const std::function<int(void** out)>& body, int nlhs,
            void** plhs, int nrhs, void* const* prhs, const std::string& failText) {
  InFlight& c = t_call;
  if (c.depth == 0) {
    c.errors.clear();
    c.warnings.clear();
  }
  ++c.depth;
  const std::size_t errorMark = c.errors.size();
  const std::size_t warningMark = c.warnings.size();
  bool ok;
  if (nlhs < 0 || nrhs < 0 || (nlhs > 0 && plhs == nullptr) || (nrhs > 0 && prhs == nullptr)) {
    RecordError("Invalid arguments to a host call.");
    ok = false;
  } else {
    ok = RunFunction(name, body, nlhs, plhs, nrhs, prhs, failText);
  }
  --c.depth;
  Published& s = State();
  s.lastError = c.errors.size() > errorMark ? c.errors[errorMark] : std::string();
  s.lastWarnings.assign(c.warnings.begin() + static_cast<std::ptrdiff_t>(warningMark),
                        c.warnings.end());
  return ok ? 0 : 1;
}

void CallNested(const std::string& name, HostFunction f, int nlhs, void** plhs, int nrhs,
                void* const* prhs) {
  auto body = [&](void** out) { return f.fn(f.context, nlhs, out, nrhs, prhs); };
  if (!RunFunction(name, body, nlhs, plhs, nrhs, prhs,
                   "Host function \"" + name + "\" failed."))
    throw HostError{};
}

}  // namespace host

using namespace host;

extern "C" {

int zoraru_load(const char* path) {
  if (path == nullptr) return 1;
  void* h = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  Library library;
  library.handle = h;
  bool outOfMemory = false;
  if (h != nullptr) {
    try {
      library.entryPoints = ScanEntryPoints(h);
    } catch (const std::bad_alloc&) {
      outOfMemory = true;
    }
  }
  if (h == nullptr || library.entryPoints.empty()) {
    Published& s = State();
    if (h == nullptr) {
      const char* msg = dlerror();
      s.lastError = msg != nullptr ? msg : "Cannot load library.";
    } else {
      // A library without entry points would load and then fail every call by name.
      dlclose(h);
      s.lastError = outOfMemory ? "Out of memory."
                                : "the library exports no entry point (no function whose name ends in \"Mex\")";
    }
    s.lastWarnings.clear();
    return 1;
  }
  Libraries& libs = Libs();
  std::lock_guard<std::mutex> lock(libs.m);
  const bool known = std::any_of(libs.list.begin(), libs.list.end(),
                                 [h](const Library& l) { return l.handle == h; });
  if (known) {
    dlclose(h);  // already loaded: drop the extra reference
    return 0;
  }
  try {
    libs.list.push_back(std::move(library));
  } catch (const std::bad_alloc&) {
    dlclose(h);
    Published& s = State();
    s.lastError = "Out of memory.";
    s.lastWarnings.clear();
    return 1;
  }
  return 0;
}

int zoraru_call(const char* name, int nlhs, ZoraruArray** plhs, int nrhs,
                ZoraruArray* const* prhs) {
  Gateway gw = name != nullptr ? FindEntryPoint(name) : nullptr;
  if (gw == nullptr) {
    if (plhs != nullptr)
      for (int i = 0; i < nlhs; ++i) plhs[i] = nullptr;
    Published& s = State();
    s.lastError = UnknownEntryPoint(name);
    s.lastWarnings.clear();
    return 2;
  }
  auto body = [&](void** out) {
    gw(nlhs, reinterpret_cast<mxArray**>(out), nrhs,
       const_cast<const mxArray**>(reinterpret_cast<mxArray* const*>(prhs)));
    return 0;
  };
  // The call machinery keeps its lists as untyped pointers, of the same representation.
  return RunCall(name, body, nlhs, reinterpret_cast<void**>(plhs), nrhs,
                 reinterpret_cast<void* const*>(prhs), "");
}

int zoraru_invoke(zoraru_fn fn, void* context, int nlhs, void** plhs, int nrhs,
                  void* const* prhs) {
  auto body = [&](void** out) {
    if (fn == nullptr) Raise("Invalid arguments to a host call.");
    return fn(context, nlhs, out, nrhs, prhs);
  };
  return RunCall("host function", body, nlhs, plhs, nrhs, prhs, "Host function failed");
}

const char* zoraru_last_error(void) {
  Published& s = State();
  return s.lastError.c_str();
}

int zoraru_warning_count(void) {
  Published& s = State();
  return static_cast<int>(s.lastWarnings.size());
}

const char* zoraru_warning(int i) {
  Published& s = State();
  if (i < 0 || static_cast<std::size_t>(i) >= s.lastWarnings.size()) return "";
  return s.lastWarnings[static_cast<std::size_t>(i)].c_str();
}

void* zoraru_function_handle(const char* name, zoraru_fn fn, void* context) {
  if (fn == nullptr) return nullptr;
  ZoraruArray* a = nullptr;
  try {
    a = store::NewArray();
    a->kind = Kind::Function;
    a->classId = kFunction;
    a->dims = {1u, 1u};
    a->fnName = name != nullptr ? name : "";
    a->fn = fn;
    a->fnContext = context;
    return a;
  } catch (...) {
    store::FreeArray(a);
    return nullptr;
  }
}

int zoraru_register(const char* name, zoraru_fn fn, void* context) {
  if (name == nullptr || fn == nullptr) return 1;
  try {
    RegisterFunction(name, HostFunction{fn, context});
  } catch (...) {
    return 1;
  }
  return 0;
}

long zoraru_live_arrays(void) { return store::LiveArrays(); }

void* zoraru_adopt_numeric(int ndim, const unsigned int* dims, int classId, void* block, size_t bytes) {
  return store::CreateDenseAdopting(ndim, dims, classId, block, nullptr, bytes);
}

void* zoraru_adopt_complex(int ndim, const unsigned int* dims, int classId, void* re, void* im, size_t bytes) {
  if (im == nullptr) return nullptr;
  return store::CreateDenseAdopting(ndim, dims, classId, re, im, bytes);
}

}  // extern "C"
