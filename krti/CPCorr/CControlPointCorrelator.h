// CControlPointCorrelator<T>: refinement of control-point pairs by correlation.
//
// For each pair, a template window of (2 TplHalfRows + 1) x (2 TplHalfCols + 1)
// around the rounded input point is correlated ("full" CrossCorrMap) over a base
// window of (2 (TplHalfRows + SearchRows) + 1) x (2 (TplHalfCols + SearchCols) + 1)
// around the rounded base point. The peak, refined by GetSubpixelPeakOffset and
// quantised to tenths, gives the shift by which the input point moves. "Rows" run
// along the image width (ZORARU's rows), "columns" along its height; coordinates are
// counted from 0 and rounded to nearest, halves away from zero.
//
// A point keeps its coordinates when a window does not lie inside its image (the far
// edge is strict: a window ending on the last row or column is refused), when the
// peak is below the threshold, when the shift exceeds SearchRows - 1 or
// SearchCols - 1, or when the sub-pixel fit gives no number. Flat windows score 0
// under the correlation, below any threshold above 0. Window and map sizes are worked
// out in 64 bits; when no window of these sizes can fit the images no map is made and
// every point is kept.
//
// Refine: "Sizes mismatch" unless the four coordinate vectors have one length.
// T = unsigned char, unsigned short, float.
#ifndef KRT_CPCORR_CCONTROLPOINTCORRELATOR_H
#define KRT_CPCORR_CCONTROLPOINTCORRELATOR_H

#include <cstdint>

#include "ArrayNT.h"
#include "Size2d.h"
#include "VectorNT.h"

template <class T>
class CControlPointCorrelator {
public:
    // Sizes in the order (rows, columns).
    CControlPointCorrelator(const Size2d<int>& tplHalf, const Size2d<int>& search, double threshold);

    void Refine(const VectorNT<double>& baseRows, const VectorNT<double>& baseCols, const Array2dT<T>& base,
                VectorNT<double>& inRows, VectorNT<double>& inCols, const Array2dT<T>& input) const;

private:
    float threshold;
    std::int64_t rowCentre;  // SearchRows + 2 TplHalfRows
    std::int64_t colCentre;  // SearchCols + 2 TplHalfCols
    int tplHalfRows;
    int tplHalfCols;
    int searchRows;
    int searchCols;
};

#endif  // KRT_CPCORR_CCONTROLPOINTCORRELATOR_H
