// A libFuzzer target: the calls of FuzzCalls.h that KRT_FUZZ_TARGET names (each target is
// this source built with its own name).
#include <cstring>

#include "FuzzCalls.h"

namespace {
void (*run)(const uint8_t*, std::size_t) = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    for (const krtfuzz::Target& t : krtfuzz::kTargets)
        if (std::strcmp(t.name, KRT_FUZZ_TARGET) == 0) run = t.run;
    if (run == nullptr) krtfuzz::Fail("no target " KRT_FUZZ_TARGET);
    krtfuzz::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    run(data, size);
    return 0;
}
