// Host calls: loading an entry-point library, running entry points, first-error
// reporting, warnings, outputs and their ownership, host functions and "feval".
#include "zoraru.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace zoraru;

namespace {

class MexLinkHost : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Load(MEXLINK_TEST_GATEWAYS); }
  void SetUp() override { base_ = LiveArrays(); }
  void TearDown() override { EXPECT_EQ(LiveArrays(), base_) << "arrays left behind"; }
  long Live() const { return LiveArrays() - base_; }
  long base_ = 0;
};

double Scalar(const Array& a) { return Real<double>(a.get()).at(0); }

TEST_F(MexLinkHost, LoadReportsFailureAndToleratesRepeats) {
  EXPECT_NE(zoraru_load("/nonexistent/libNothing.so"), 0);
  EXPECT_STRNE(zoraru_last_error(), "");
  EXPECT_NE(zoraru_load(nullptr), 0);
  EXPECT_EQ(zoraru_load(MEXLINK_TEST_GATEWAYS), 0);
}

// A library that loads but exports no entry point is refused, not kept: the host's own
// library (functions, none named ...Mex) and the C maths library.
TEST_F(MexLinkHost, LoadRefusesALibraryWithoutEntryPoints) {
  const std::string reason = "the library exports no entry point (no function whose name ends in \"Mex\")";
  for (const char* path : {MEXLINK_LIBRARY, "libm.so.6"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(zoraru_load(path), 1);
    EXPECT_EQ(zoraru_last_error(), reason);
    try {
      Load(path);
      ADD_FAILURE() << "Load accepted " << path;
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), "Cannot load " + std::string(path) + ": " + reason);
    }
  }
  // The library of entry points loaded before still answers.
  Array in = MakeScalar(3);
  EXPECT_EQ(Call("CopyMex", 1, {in.get()}).status, 0);
}

TEST_F(MexLinkHost, CopyGivesTheCallerANewArrayAndLeavesTheInput) {
  Array in = MakeNumeric<double>({1, 2, 3, 4, 5, 6}, {2, 3});
  Result r = Call("CopyMex", 1, {in.get()});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.error, "");
  EXPECT_TRUE(r.warnings.empty());
  ASSERT_EQ(r.outputs.size(), 1u);
  EXPECT_NE(r.outputs[0].get(), in.get());
  EXPECT_EQ(Real<double>(r.outputs[0].get()), Real<double>(in.get()));
  EXPECT_EQ(Dims(r.outputs[0].get()), (std::vector<unsigned>{2, 3}));
  EXPECT_EQ(Live(), 2);
}

// A misspelt name: status 2, no outputs and a text that names what was asked for.
TEST_F(MexLinkHost, UnknownEntryPointIsStatusTwoWithItsName) {
  mxArray* out[1] = {reinterpret_cast<mxArray*>(1)};
  EXPECT_EQ(zoraru_call("CopyMexx", 1, out, 0, nullptr), 2);
  EXPECT_STREQ(zoraru_last_error(), "No entry point \"CopyMexx\" in the loaded libraries.");
  EXPECT_EQ(out[0], nullptr);
  EXPECT_EQ(zoraru_call(nullptr, 0, nullptr, 0, nullptr), 2);
  EXPECT_STREQ(zoraru_last_error(), "No entry point name given.");
  Result r = Call("copymex", 2, {});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.error, "No entry point \"copymex\" in the loaded libraries.");
  EXPECT_TRUE(r.outputs.empty());
  // The next call clears the text.
  Array in = MakeScalar(1);
  EXPECT_EQ(Call("CopyMex", 1, {in.get()}).error, "");
}

// Only a function the loaded library itself exports under a gateway's name runs. The
// loader finds much more through the library's handle: the C library's functions, the
// host's own, a data symbol named like a gateway, and the gateway-shaped function of a
// library it links (which a gateway of its own may still call). Each is status 2, with
// no outputs; before, "abort" ended the process and "getpid" ran with a gateway's
// arguments.
TEST_F(MexLinkHost, OnlyTheLibrarysOwnGatewaysRun) {
  for (const char* name : {"abort", "getpid", "malloc", "zoraru_call", "_mx2qv_CreateString",
                           "TableMex", "DependencyMex", "Mex", ""}) {
    SCOPED_TRACE(name);
    mxArray* out[1] = {reinterpret_cast<mxArray*>(1)};
    EXPECT_EQ(zoraru_call(name, 1, out, 0, nullptr), 2);
    EXPECT_EQ(zoraru_last_error(), "No entry point \"" + std::string(name) + "\" in the loaded libraries.");
    EXPECT_EQ(out[0], nullptr);
    EXPECT_EQ(zoraru_warning_count(), 0);
  }
  Result through = Call("CallDependencyMex", 1, {});
  ASSERT_EQ(through.status, 0) << through.error;
  EXPECT_EQ(Scalar(through.outputs[0]), 11);
  // Loaded itself, the other library's gateway is an entry point of its own.
  ASSERT_EQ(zoraru_load(MEXLINK_TEST_DEPENDENCY), 0) << zoraru_last_error();
  Result direct = Call("DependencyMex", 1, {});
  ASSERT_EQ(direct.status, 0) << direct.error;
  EXPECT_EQ(Scalar(direct.outputs[0]), 11);
  EXPECT_EQ(Call("TableMex", 1, {}).status, 2);
}

// Each failing entry point: the first text raised is reported, nothing is left behind.
TEST_F(MexLinkHost, FailingCallsReportTheFirstErrorAndLeaveNothing) {
  struct Case { const char* name; int nlhs; const char* error; std::vector<std::string> warnings; };
  const Case cases[] = {
      {"FailMex", 1, "First failure", {}},
      {"FailTwiceMex", 1, "First failure", {}},
      {"SwallowMex", 1, "Swallowed failure", {}},  // caught and returned normally: still failed
      {"OutputsThenFailMex", 2, "Failed after outputs", {"about to fail"}},
      {"ThrowMex", 0, "Unexpected C++ exception: boom", {}},
      {"ThrowIntMex", 1, "Unexpected C++ exception", {}},
      {"NoOutputMex", 1, "One or more output arguments not assigned during call to \"NoOutputMex\".", {}},
      {"CopyMex", 1, "CopyMex needs one input.", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<mxArray*> out(static_cast<std::size_t>(c.nlhs), reinterpret_cast<mxArray*>(1));
    EXPECT_EQ(zoraru_call(c.name, c.nlhs, out.data(), 0, nullptr), 1);
    EXPECT_STREQ(zoraru_last_error(), c.error);
    ASSERT_EQ(zoraru_warning_count(), static_cast<int>(c.warnings.size()));
    for (std::size_t i = 0; i < c.warnings.size(); ++i)
      EXPECT_EQ(zoraru_warning(static_cast<int>(i)), c.warnings[i]);
    for (mxArray* p : out) EXPECT_EQ(p, nullptr);
    EXPECT_EQ(Live(), 0);
  }
}

TEST_F(MexLinkHost, WarningsOfTheLastCallInOrder) {
  Result r = Call("WarnTwiceMex", 1, {});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.warnings, (std::vector<std::string>{"first warning", "second warning"}));
  EXPECT_STREQ(zoraru_warning(2), "");
  EXPECT_STREQ(zoraru_warning(-1), "");
  Result next = Call("CopyMex", 1, {r.outputs[0].get()});
  EXPECT_TRUE(next.warnings.empty());
  EXPECT_EQ(zoraru_warning_count(), 0);
}

TEST_F(MexLinkHost, AnOutputNobodyAskedForIsDestroyed) {
  Result r = Call("WarnTwiceMex", 0, {});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.outputs.empty());
  EXPECT_EQ(Live(), 0);
  EXPECT_EQ(Call("NoOutputMex", 0, {}).status, 0);
}

TEST_F(MexLinkHost, BadCallArgumentsFailCleanly) {
  EXPECT_EQ(zoraru_call("CopyMex", -1, nullptr, 0, nullptr), 1);
  EXPECT_STREQ(zoraru_last_error(), "Invalid arguments to a host call.");
  EXPECT_EQ(zoraru_call("CopyMex", 1, nullptr, 0, nullptr), 1);
  EXPECT_EQ(zoraru_call("CopyMex", 0, nullptr, 1, nullptr), 1);
}

// Inputs stay the caller's: an entry point can neither hand them out, destroy them nor
// store them away; outputs never share an array.
TEST_F(MexLinkHost, OutputsAreArraysOfTheirOwn) {
  Array in = MakeScalar(4);
  {
    Result r = Call("ReturnInputMex", 1, {in.get()});
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.outputs[0].get(), in.get());
    EXPECT_EQ(Scalar(r.outputs[0]), 4);
  }
  {
    Result r = Call("DestroyInputMex", 1, {in.get()});
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(Scalar(in), 4);
    EXPECT_EQ(Scalar(r.outputs[0]), 7);
  }
  {
    Result r = Call("StoreInputMex", 1, {in.get()});
    ASSERT_EQ(r.status, 0);
    mxArray* stored = _mx2qv_GetCell(r.outputs[0].get(), 0);
    EXPECT_NE(stored, in.get());
    EXPECT_EQ(Real<double>(stored), std::vector<double>{4});
    EXPECT_EQ(Live(), 3);
  }
  {
    Result r = Call("SameTwiceMex", 2, {});
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.outputs[0].get(), r.outputs[1].get());
    EXPECT_EQ(Scalar(r.outputs[1]), 6);
  }
  {
    Array cell = MakeCell({1, 1});
    SetCell(cell, 0, MakeScalar(9));
    Result r = Call("ElementOutputMex", 1, {cell.get()});
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.outputs[0].get(), _mx2qv_GetCell(cell.get(), 0));
    EXPECT_EQ(Scalar(r.outputs[0]), 9);
  }
  EXPECT_EQ(Live(), 1);
}

// ---- host functions -------------------------------------------------------------------------

// A handle that adds its two scalar inputs and counts its calls.
Array AddHandle(std::atomic<int>* calls) {
  return MakeFunctionHandle("add", [calls](int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    ++*calls;
    if (nrhs != 2) _mx2qv_ErrMsgTxt("add needs two inputs");
    plhs[0] = MakeScalar(Real<double>(prhs[0])[0] + Real<double>(prhs[1])[0]).release();
  });
}

TEST_F(MexLinkHost, FevalRunsAFunctionHandleWithTheRemainingInputs) {
  std::atomic<int> calls{0};
  Array add = AddHandle(&calls);
  Array x = MakeScalar(2), y = MakeScalar(3);
  Result r = Call("FevalCatchMex", 1, {add.get(), x.get(), y.get()});
  ASSERT_EQ(r.status, 0) << r.error;
  EXPECT_EQ(Scalar(r.outputs[0]), 5);
  // A copy of a handle calls the same function.
  Array copy = add.Clone();
  Result again = Call("FevalCatchMex", 1, {copy.get(), y.get(), y.get()});
  ASSERT_EQ(again.status, 0) << again.error;
  EXPECT_EQ(Scalar(again.outputs[0]), 6);
  EXPECT_EQ(calls.load(), 2);
}

TEST_F(MexLinkHost, NamedHostFunctionsDirectlyAndThroughFeval) {
  Register("twice", [](int, mxArray* plhs[], int, const mxArray* prhs[]) {
    plhs[0] = MakeScalar(2 * Real<double>(prhs[0])[0]).release();
  });
  Array name = MakeChar("twice"), feval = MakeChar("feval"), x = MakeScalar(21);
  Result direct = Call("CallByNameMex", 1, {name.get(), x.get()});
  ASSERT_EQ(direct.status, 0) << direct.error;
  EXPECT_EQ(Scalar(direct.outputs[0]), 42);
  Result byFeval = Call("CallByNameMex", 1, {feval.get(), name.get(), x.get()});
  ASSERT_EQ(byFeval.status, 0) << byFeval.error;
  EXPECT_EQ(Scalar(byFeval.outputs[0]), 42);
}

TEST_F(MexLinkHost, Func2StrNamesAHandleAndRefusesOtherInputs) {
  std::atomic<int> calls{0};
  Array add = AddHandle(&calls);
  Array name = MakeChar("func2str"), x = MakeScalar(1);
  Result r = Call("CallByNameMex", 1, {name.get(), add.get()});
  ASSERT_EQ(r.status, 0) << r.error;
  EXPECT_EQ(Text(r.outputs[0].get()), "add");
  Result bad = Call("CallByNameMex", 1, {name.get(), x.get()});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.error, "func2str: the input must be a function handle.");
  EXPECT_EQ(calls.load(), 0);
}

// "str2func": a handle named by a char vector; the host function behind the name is
// looked up when the handle runs.
TEST_F(MexLinkHost, Str2FuncMakesAHandleThatRunsTheNamedFunctionWhenCalled) {
  Array str2func = MakeChar("str2func"), feval = MakeChar("feval"), func2str = MakeChar("func2str");
  Array late = MakeChar("tripleLater"), x = MakeScalar(7);
  Result handle = Call("CallByNameMex", 1, {str2func.get(), late.get()});
  ASSERT_EQ(handle.status, 0) << handle.error;
  EXPECT_EQ(_mx2qv_GetClassID(handle.outputs[0].get()), 16);
  Result name = Call("CallByNameMex", 1, {func2str.get(), handle.outputs[0].get()});
  ASSERT_EQ(name.status, 0) << name.error;
  EXPECT_EQ(Text(name.outputs[0].get()), "tripleLater");
  Result undefined = Call("CallByNameMex", 1, {feval.get(), handle.outputs[0].get(), x.get()});
  EXPECT_EQ(undefined.status, 1);
  EXPECT_EQ(undefined.error, "Undefined function \"tripleLater\".");
  Register("tripleLater", [](int, mxArray* plhs[], int, const mxArray* prhs[]) {
    plhs[0] = MakeScalar(3 * Real<double>(prhs[0])[0]).release();
  });
  Result run = Call("CallByNameMex", 1, {feval.get(), handle.outputs[0].get(), x.get()});
  ASSERT_EQ(run.status, 0) << run.error;
  EXPECT_EQ(Scalar(run.outputs[0]), 21);
  Array matrix = MakeChar("abcd", {2, 2});
  for (const mxArray* bad : {static_cast<const mxArray*>(x.get()), static_cast<const mxArray*>(matrix.get())}) {
    Result r = Call("CallByNameMex", 1, {str2func.get(), bad});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.error, "str2func: the input must be a character vector.");
  }
}

int FailingFn(void*, int, void**, int, void* const*) { return 3; }

// What a failing host function does to the call, and what CallFunction answers.
TEST_F(MexLinkHost, HostFunctionFailuresAreErrorsOfTheCall) {
  std::atomic<int> calls{0};
  Array add = AddHandle(&calls);
  Array raising = MakeFunctionHandle("raising", [](int, mxArray* plhs[], int, const mxArray*[]) {
    plhs[0] = MakeScalar(1).release();  // made before failing: must not survive
    _mx2qv_ErrMsgTxt("callback failed");
  });
  Array silent = MakeFunctionHandle("silent", [](int, mxArray*[], int, const mxArray*[]) {});
  Array throwing = MakeFunctionHandle("throwing", [](int, mxArray*[], int, const mxArray*[]) {
    throw std::logic_error("bad state");
  });
  ASSERT_EQ(zoraru_register("failing", &FailingFn, nullptr), 0);
  Array x = MakeScalar(1), nosuch = MakeChar("nosuch"), failing = MakeChar("failing");
  struct Case { std::vector<const mxArray*> inputs; const char* error; };
  const Case cases[] = {
      {{raising.get()}, "callback failed"},  // the first text, not the catcher's
      {{silent.get()}, "One or more output arguments not assigned during call to \"silent\"."},
      {{throwing.get()}, "Unexpected C++ exception: bad state"},
      {{failing.get()}, "Host function \"failing\" failed."},
      {{add.get(), x.get()}, "add needs two inputs"},
      {{nosuch.get(), x.get()}, "Undefined function \"nosuch\"."},
      {{}, "feval: not enough input arguments."},
      {{x.get()}, "feval: the first input must be a function handle or a function name."},
  };
  for (const Case& c : cases) {
    Result r = Call("FevalCatchMex", 1, c.inputs);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.error, c.error);
    EXPECT_TRUE(r.outputs.empty());
  }
  // Unknown function names and unusable arguments are answered, not raised.
  Result unknown = Call("CallByNameMex", 1, {nosuch.get()});
  EXPECT_EQ(unknown.error, "CallFunction returned 2");
  mxArray* out[1] = {reinterpret_cast<mxArray*>(1)};
  EXPECT_EQ(_mx2qv_CallFunction(1, out, 0, nullptr, nullptr), 1);
  EXPECT_EQ(out[0], nullptr);
  EXPECT_EQ(_mx2qv_CallFunction(-1, out, 0, nullptr, "feval"), 1);
  EXPECT_NE(zoraru_register(nullptr, &FailingFn, nullptr), 0);
  EXPECT_NE(zoraru_register("x", nullptr, nullptr), 0);
  EXPECT_EQ(Live(), 7);
}

TEST_F(MexLinkHost, CallbackInputsStayWithTheirOwner) {
  Array keep = MakeFunctionHandle("keep", [](int, mxArray* plhs[], int, const mxArray* prhs[]) {
    _mx2qv_DestroyArray(const_cast<mxArray*>(prhs[0]));  // refused: not its array
    plhs[0] = const_cast<mxArray*>(prhs[0]);             // handed out as a copy
  });
  Array x = MakeScalar(11);
  Result r = Call("FevalCatchMex", 1, {keep.get(), x.get()});
  ASSERT_EQ(r.status, 0) << r.error;
  EXPECT_NE(r.outputs[0].get(), x.get());
  EXPECT_EQ(Scalar(r.outputs[0]), 11);
  EXPECT_EQ(Scalar(x), 11);
}

// ---- host-side code as a call, and errors outside calls ------------------------------------

int NonZero(void*, int, void**, int, void* const*) { return 1; }

TEST_F(MexLinkHost, InvokeRunsHostSideCodeUnderTheCallRules) {
  Array in = MakeScalar(1);
  Result ok = Invoke([](int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    _mx2qv_WarnMsgTxt("careful");
    plhs[0] = _mx2qv_DuplicateArray(prhs[nrhs - 1]);
  }, 1, {in.get()});
  ASSERT_EQ(ok.status, 0);
  EXPECT_EQ(ok.warnings, std::vector<std::string>{"careful"});
  EXPECT_EQ(Scalar(ok.outputs[0]), 1);
  Result bad = Invoke([](int, mxArray*[], int, const mxArray*[]) { _mx2qv_ErrMsgTxt("nope"); }, 0);
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.error, "nope");
  EXPECT_EQ(zoraru_invoke(&NonZero, nullptr, 0, nullptr, 0, nullptr), 1);
  EXPECT_STREQ(zoraru_last_error(), "Host function failed");
  EXPECT_EQ(zoraru_invoke(nullptr, nullptr, 0, nullptr, 0, nullptr), 1);
}

TEST_F(MexLinkHost, ErrorOutsideACallStillNeverReturns) {
  bool returned = false;
  try {
    _mx2qv_ErrMsgTxt("outside");
    returned = true;
  } catch (...) {
  }
  EXPECT_FALSE(returned);
  EXPECT_STREQ(zoraru_last_error(), "outside");
}

// Two threads at once must not crash the host or lose count of arrays.
TEST_F(MexLinkHost, ConcurrentCallsKeepTheCountExact) {
  Array in = MakeNumeric<double>({1, 2, 3}, {1, 3});
  auto work = [&] {
    for (int i = 0; i < 200; ++i) {
      Result r = Call(i % 2 ? "CopyMex" : "OutputsThenFailMex", 2 - i % 2, {in.get()});
      if (i % 2) EXPECT_EQ(r.status, 0);
      else EXPECT_EQ(r.status, 1);
    }
  };
  std::thread a(work), b(work);
  a.join();
  b.join();
  EXPECT_EQ(Live(), 1);
}

// Each calling thread reads the error and warnings of its own last call, however the
// two threads' calls interleave.
TEST_F(MexLinkHost, ConcurrentCallsEachReadTheirOwnTexts) {
  auto work = [](const std::string text) {
    Array in = MakeChar(text);
    for (int i = 0; i < 300; ++i) {
      Result r = Call("EchoFailMex", 0, {in.get()});
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.error, text);
      EXPECT_EQ(r.warnings, std::vector<std::string>{text});
      EXPECT_STREQ(zoraru_last_error(), text.c_str());
    }
  };
  std::thread a(work, "error of thread A"), b(work, "thread B failed");
  a.join();
  b.join();
  EXPECT_EQ(Live(), 0);
}

}  // namespace
