// Private to the arithmetic, comparison, logic and math wrappers of NIPPI: the loop
// shapes they share on top of NIppiConventions.h (a signal function per ROI row, an
// element loop per ROI row, and the merge of several calls made for one row).
#ifndef KRT_NIPPI_NIPPIARITHLOOPS_H
#define KRT_NIPPI_NIPPIARITHLOOPS_H

#include "NIPPI/NIppiConventions.h"

namespace nippi {

// Row loop over a signal function: the pair must be C1R (or C3R where allowed, with
// rows three times as long); row(y, n) is called for each ROI row of ref with the row
// length n, under the loop status rule.
template <class F>
IppStatus SignalRows(eChannelsPairType pair, const ArrayN& ref, F&& row, bool allowC3 = false) {
    const int n = RowSamples(pair, ref, allowC3);
    return ForRows(ref.roiHeight, [&](int y) { return row(y, n); });
}

// Element loop of the types IPP lacks: row(y, width) for each ROI row of ref; the
// result is always ippStsNoErr.
template <class F>
IppStatus ElementRows(const ArrayN& ref, F&& row) {
    for (int y = 0; y < ref.roiHeight; ++y) row(y, ref.roiWidth);
    return ippStsNoErr;
}

// Two calls made for one row, in this order (each a callable returning a status);
// the second is skipped after an error of the first. The result follows the loop
// status rule: the first error, else the largest warning.
template <class First, class Second>
IppStatus RowCalls(First&& first, Second&& second) {
    LoopStatus s;
    if (s.Take(static_cast<IppStatus>(first()))) s.Take(static_cast<IppStatus>(second()));
    return s.Result();
}

}  // namespace nippi

#endif  // KRT_NIPPI_NIPPIARITHLOOPS_H
