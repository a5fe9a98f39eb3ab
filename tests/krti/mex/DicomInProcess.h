// The reading of DicomReadMex or DicomInfoMex in the calling process, as the DICOM worker
// process runs it (DicomReadInProcess, DicomInfoInProcess, found in the loaded library by
// name): for the fuzz target that counts what GDCM ends a process on, and for the tests'
// children that show a damaged file never ends, stalls or bloats the reading, where its
// time and memory are theirs. Status 2 when the library has no such reading.
#pragma once

#include <dlfcn.h>

#include <string>
#include <vector>

#include "zoraru.hpp"

#ifndef KRTI_LIBRARY
#error "KRTI_LIBRARY: the path of libKRTIWJX.so"
#endif

inline zoraru::Result DicomCallInProcess(const std::string& name, int nlhs, const std::vector<const mxArray*>& inputs) {
    using Gateway = void (*)(int, mxArray**, int, const mxArray**);
    std::string reading = name;
    if (reading.size() > 3 && reading.compare(reading.size() - 3, 3, "Mex") == 0) reading.resize(reading.size() - 3);
    reading += "InProcess";
    void* library = dlopen(KRTI_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    const Gateway fn = library != nullptr ? reinterpret_cast<Gateway>(dlsym(library, reading.c_str())) : nullptr;
    if (fn == nullptr) return zoraru::Result{2, {}, "no reading " + reading, {}};
    return zoraru::Invoke([fn](int n, mxArray** plhs, int nrhs, const mxArray** prhs) { fn(n, plhs, nrhs, prhs); },
                          nlhs, inputs);
}
