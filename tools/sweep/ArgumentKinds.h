// The hostile argument kinds of the sweep and the base argument lists they are mixed
// into. A kind has a short label (how a call is written in the report) and makes a new
// host array each time it is asked; the arrays are made inside the child that makes
// the call, so nothing of one call reaches another.
#ifndef KRT_TOOLS_SWEEP_ARGUMENTKINDS_H
#define KRT_TOOLS_SWEEP_ARGUMENTKINDS_H

#include <functional>
#include <string>
#include <vector>

#include "zoraru.hpp"

struct ArgumentKind {
    std::string label;
    std::function<zoraru::Array()> make;
};

// Every kind, in a fixed order (the report refers to them by label).
const std::vector<ArgumentKind>& ArgumentKinds();

// The index of the kind with this label; throws std::out_of_range if there is none.
int KindIndex(const std::string& label);

// Base argument lists (kind indices, as many as the longest call takes): a hostile kind
// replaces one position of a base, the others keep the base's plausible values.
const std::vector<std::vector<int>>& BaseLists();

#endif  // KRT_TOOLS_SWEEP_ARGUMENTKINDS_H
