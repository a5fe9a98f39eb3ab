// The calls docs/entry-points.md documents, one row per entry point: the call column as
// it stands in the index, the outputs it needs and can give, and small valid inputs for
// its minimal call (the inputs the call column shows without a default, in order).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "zoraru.hpp"

struct IndexCall {
    std::string name;                                  // "LabelCCMex"
    std::string call;                                  // "[L, n] = LabelCCMex(BW, conn = 8)"
    int minOutputs;                                    // the outputs the call needs
    int maxOutputs;                                    // the outputs it can give
    std::function<std::vector<zoraru::Array>()> inputs;  // the minimal call's inputs
};

// The rows, by the index's sections: threads to filtering; geometry to histograms;
// arithmetic to image files.
std::vector<IndexCall> IndexCallsA();
std::vector<IndexCall> IndexCallsB();
std::vector<IndexCall> IndexCallsC();
