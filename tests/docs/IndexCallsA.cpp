// Rows of the entry-point index's call test; see IndexCalls.h.
#include "IndexCalls.h"

std::vector<IndexCall> IndexCallsA() {
    return {};
}
