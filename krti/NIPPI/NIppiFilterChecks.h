// Checks and argument conversions shared by the neighbourhood-filter wrappers
// (linear, rank and morphology filters, and the Sobel mask forms).
#ifndef KRT_NIPPI_NIPPIFILTERCHECKS_H
#define KRT_NIPPI_NIPPIFILTERCHECKS_H

#include "ArrayN.h"
#include "NIPPI/NIppiConventions.h"
#include "Point2d.h"
#include "Size2d.h"
#include "ipptypes.h"

namespace nippi {

// "Filter kernel exceeding image borders" unless the source's memory holds the
// kernel's footprint around its ROI at the anchor (ArrayN::isFilterable).
inline void CheckBorder(const ArrayN& src, const Size2d<int>& kernel, const Point2d<int>& anchor) {
    Require(src.isFilterable(kernel, anchor), "Filter kernel exceeding image borders");
}

inline IppiSize ToIpp(const Size2d<int>& s) { return IppiSize{s.width, s.height}; }
inline IppiPoint ToIpp(const Point2d<int>& p) { return IppiPoint{p.x, p.y}; }
inline Size2d<int> RoiSizeOf(const ArrayN& a) { return Size2d<int>(a.roiWidth, a.roiHeight); }

// The four interleaved variants of one signature (no planar pairs).
template <class Fn>
Variants<Fn> Interleaved(Fn c1, Fn c3, Fn c4, Fn ac4) {
    return Variants<Fn>{c1, c3, c4, ac4, 0u};
}

}  // namespace nippi

#endif  // KRT_NIPPI_NIPPIFILTERCHECKS_H
