// TestGateways.cpp - gateway-shaped entry points used to exercise the host's calls.
#include "mexlink.h"

#include <stdexcept>
#include <string>

namespace {

mxArray* Scalar(double v) {
  const unsigned dims[2] = {1, 1};
  mxArray* a = _mx2qv_CreateNumericArray(2, dims, 6, 0);
  *static_cast<double*>(_mx2qv_GetPr(a)) = v;
  return a;
}

mxArray* In(const mxArray* a) { return const_cast<mxArray*>(a); }

}  // namespace

extern "C" {

// In the library that TestDependency.cpp builds, which this one links.
void DependencyMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);

// A data symbol named as a gateway would be: not an entry point.
double TableMex[4] = {1, 2, 3, 4};

// Runs the dependency's gateway-shaped function, which is no entry point of this library.
void CallDependencyMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  DependencyMex(nlhs, plhs, nrhs, prhs);
}

// plhs[0] = deep copy of prhs[0].
void CopyMex(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs < 1) _mx2qv_ErrMsgTxt("CopyMex needs one input.");
  plhs[0] = _mx2qv_DuplicateArray(prhs[0]);
}

void FailMex(int, mxArray*[], int, const mxArray*[]) { _mx2qv_ErrMsgTxt("First failure"); }

// Catches its own error and raises a second text, as entry points do with catch(...).
void FailTwiceMex(int, mxArray*[], int, const mxArray*[]) {
  try {
    _mx2qv_ErrMsgTxt("First failure");
  } catch (...) {
    _mx2qv_ErrMsgTxt("Second failure");
  }
}

// Swallows its error and returns normally with an output.
void SwallowMex(int, mxArray* plhs[], int, const mxArray*[]) {
  try {
    _mx2qv_ErrMsgTxt("Swallowed failure");
  } catch (...) {
  }
  plhs[0] = Scalar(1);
}

void WarnTwiceMex(int, mxArray* plhs[], int, const mxArray*[]) {
  _mx2qv_WarnMsgTxt("first warning");
  _mx2qv_WarnMsgTxt("second warning");
  plhs[0] = Scalar(2);
}

// Makes two outputs (one a cell holding arrays) and then fails.
void OutputsThenFailMex(int, mxArray* plhs[], int, const mxArray*[]) {
  plhs[0] = Scalar(3);
  const unsigned dims[2] = {1, 2};
  plhs[1] = _mx2qv_CreateCellArray(2, dims);
  _mx2qv_SetCell(plhs[1], 0, Scalar(4));
  _mx2qv_SetCell(plhs[1], 1, _mx2qv_CreateString("text"));
  _mx2qv_WarnMsgTxt("about to fail");
  _mx2qv_ErrMsgTxt("Failed after outputs");
}

void ThrowMex(int, mxArray*[], int, const mxArray*[]) { throw std::runtime_error("boom"); }

void ThrowIntMex(int, mxArray* plhs[], int, const mxArray*[]) {
  plhs[0] = Scalar(5);
  throw 42;
}

// Leaves its requested output unset.
void NoOutputMex(int, mxArray*[], int, const mxArray*[]) {}

// Hands its input back as its output.
void ReturnInputMex(int, mxArray* plhs[], int, const mxArray* prhs[]) { plhs[0] = In(prhs[0]); }

// Hands the same new array out twice.
void SameTwiceMex(int, mxArray* plhs[], int, const mxArray*[]) {
  plhs[0] = Scalar(6);
  plhs[1] = plhs[0];
}

// Hands out the first element of its input cell.
void ElementOutputMex(int, mxArray* plhs[], int, const mxArray* prhs[]) {
  plhs[0] = _mx2qv_GetCell(prhs[0], 0);
}

// Tries to destroy its input, then answers a scalar.
void DestroyInputMex(int, mxArray* plhs[], int, const mxArray* prhs[]) {
  _mx2qv_DestroyArray(In(prhs[0]));
  plhs[0] = Scalar(7);
}

// Stores its input into a new 1 x 1 cell and hands the cell out.
void StoreInputMex(int, mxArray* plhs[], int, const mxArray* prhs[]) {
  const unsigned dims[2] = {1, 1};
  plhs[0] = _mx2qv_CreateCellArray(2, dims);
  _mx2qv_SetCell(plhs[0], 0, In(prhs[0]));
}

// Calls the host function named by its first input (a char array) with the others.
void CallByNameMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  char name[64];
  if (nrhs < 1 || _mx2qv_GetString(prhs[0], name, sizeof name) != 0)
    _mx2qv_ErrMsgTxt("CallByNameMex needs a function name.");
  const int rc = _mx2qv_CallFunction(nlhs, plhs, nrhs - 1,
                                     const_cast<mxArray* const*>(prhs + 1), name);
  if (rc != 0) _mx2qv_ErrMsgTxt(("CallFunction returned " + std::to_string(rc)).c_str());
}

// feval of its inputs; a failure of the called function is caught and raised again with
// another text, as an entry point's catch(...) would.
void FevalCatchMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  try {
    _mx2qv_CallFunction(nlhs, plhs, nrhs, const_cast<mxArray* const*>(prhs), "feval");
  } catch (...) {
    _mx2qv_ErrMsgTxt("Caught callback failure");
  }
}

// Warns with the text of prhs[0], then fails with it.
void EchoFailMex(int, mxArray*[], int nrhs, const mxArray* prhs[]) {
  char text[64] = "";
  if (nrhs > 0) _mx2qv_GetString(prhs[0], text, sizeof text);
  _mx2qv_WarnMsgTxt(text);
  _mx2qv_ErrMsgTxt(text);
}

}  // extern "C"
