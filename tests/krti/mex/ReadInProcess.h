// The readings of DicomReadMex, DicomInfoMex and ImReadMex in the calling process, as the
// reading worker runs them (DicomReadInProcess, DicomInfoInProcess, ImReadInProcess): for
// the fuzz targets that see the decoders' coverage and count what ends a process, and for
// the tests' children that show a damaged file never ends, stalls or bloats the reading,
// where its time and memory are theirs. libKRTIWJX.so does not export them: a program that
// calls them links the library's archive (KrtiCodeStatic). Status 2 for a name without
// such a reading.
#pragma once

#include <string>
#include <vector>

#include "zoraru.hpp"

extern "C" void DicomReadInProcess(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);
extern "C" void DicomInfoInProcess(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);
extern "C" void ImReadInProcess(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);

inline zoraru::Result ReadCallInProcess(const std::string& name, int nlhs, const std::vector<const mxArray*>& inputs) {
    using Gateway = void (*)(int, mxArray**, int, const mxArray**);
    const Gateway fn = name == "DicomReadMex"   ? &DicomReadInProcess
                       : name == "DicomInfoMex" ? &DicomInfoInProcess
                       : name == "ImReadMex"    ? &ImReadInProcess
                                                : nullptr;
    if (fn == nullptr) return zoraru::Result{2, {}, "no reading in this process for " + name, {}};
    return zoraru::Invoke([fn](int n, mxArray** plhs, int nrhs, const mxArray** prhs) { fn(n, plhs, nrhs, prhs); },
                          nlhs, inputs);
}
