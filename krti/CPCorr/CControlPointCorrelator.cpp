// CControlPointCorrelator<T>: per-point correlation of a template window over a
// search window, peak location and sub-pixel refinement.
#include "CPCorr/CControlPointCorrelator.h"

#include <cmath>

#include "Exception.h"
#include "NIPPI/NIppiExtrema.h"
#include "Registration/Registration.h"
#include "Roi2d.h"

namespace {

// A window of `size` samples starting at `first` along an axis of `extent` samples;
// the far edge is strict. NaN coordinates give no window.
bool Fits(double first, std::int64_t size, int extent) {
    // The comparison is made in double before anything is cast to int, so huge coordinates are
    // refused here. With size 5 and extent 10, first may be 0 to 4; 5 is refused although its last
    // sample would be 9.
    return first >= 0 && first + static_cast<double>(size) < static_cast<double>(extent);
}

}  // namespace

// The centres are the map indices of zero shift: half the base window plus half the template,
// (tplHalf + search) + tplHalf. With tplHalf 3 and search 4 the windows are 15 and 7, the map has
// 21 entries and the centre is 10. Widening before doubling keeps large half sizes from
// overflowing int.
template <class T>
CControlPointCorrelator<T>::CControlPointCorrelator(const Size2d<int>& tplHalf, const Size2d<int>& search,
                                                    double threshold)
    : threshold(static_cast<float>(threshold)),
      rowCentre(static_cast<std::int64_t>(search.width) + 2 * static_cast<std::int64_t>(tplHalf.width)),
      colCentre(static_cast<std::int64_t>(search.height) + 2 * static_cast<std::int64_t>(tplHalf.height)),
      tplHalfRows(tplHalf.width),
      tplHalfCols(tplHalf.height),
      searchRows(search.width),
      searchCols(search.height) {}

// Works in place, one pair at a time, so an error raised midway leaves the earlier pairs already
// moved.
template <class T>
void CControlPointCorrelator<T>::Refine(const VectorNT<double>& baseRows, const VectorNT<double>& baseCols,
                                        const Array2dT<T>& base, VectorNT<double>& inRows, VectorNT<double>& inCols,
                                        const Array2dT<T>& input) const {
    const int n = baseRows.roiWidth;
    Exception::Verify(baseCols.roiWidth == n && inRows.roiWidth == n && inCols.roiWidth == n, "Sizes mismatch",
                      __FILE__, __LINE__, 0);
    // The search margin on each side lets the whole template stay inside the base window for
    // shifts up to the search size.
    const std::int64_t baseHalfRows = static_cast<std::int64_t>(tplHalfRows) + searchRows;
    const std::int64_t baseHalfCols = static_cast<std::int64_t>(tplHalfCols) + searchCols;
    const std::int64_t baseSizeRows = 2 * baseHalfRows + 1, baseSizeCols = 2 * baseHalfCols + 1;
    const std::int64_t tplSizeRows = 2 * static_cast<std::int64_t>(tplHalfRows) + 1;
    const std::int64_t tplSizeCols = 2 * static_cast<std::int64_t>(tplHalfCols) + 1;
    // No window fits: nothing to correlate, and no map of these sizes is made.
    if (n == 0 || baseSizeRows >= base.roiWidth || baseSizeCols >= base.roiHeight || tplSizeRows >= input.roiWidth ||
        tplSizeCols >= input.roiHeight)
        return;

    // Both windows are smaller than their images, so the map size fits an int.
    Array2dT<float> map(Size2d<int>(static_cast<int>(baseSizeRows + tplSizeRows - 1),
                                    static_cast<int>(baseSizeCols + tplSizeCols - 1)),
                        C1);
    const double* br = baseRows.GetData();
    const double* bc = baseCols.GetData();
    double* ir = inRows.GetData();
    double* ic = inCols.GetData();
    for (int k = 0; k < n; ++k) {
        const double rb = std::round(br[k]), cb = std::round(bc[k]);
        const double baseRow0 = rb - static_cast<double>(baseHalfRows);
        const double baseCol0 = cb - static_cast<double>(baseHalfCols);
        // Must come before the casts to int below, which are undefined for NaN or out-of-range
        // values.
        if (!Fits(baseRow0, baseSizeRows, base.roiWidth) || !Fits(baseCol0, baseSizeCols, base.roiHeight)) continue;
        const double ri = std::round(ir[k]), ci = std::round(ic[k]);
        const double tplRow0 = ri - tplHalfRows, tplCol0 = ci - tplHalfCols;
        if (!Fits(tplRow0, tplSizeRows, input.roiWidth) || !Fits(tplCol0, tplSizeCols, input.roiHeight)) continue;

        // The windows sit on whole pixels, so the fractions lost by rounding both points are put
        // back here. For input 20.3 and base 50.4, fr = -0.3 + 0.4 = 0.1; a shift of 1.2 then
        // gives 20.3 + 0.1 - 1.2 = 19.2.
        const double fr = (ri - ir[k]) + (br[k] - rb);
        const double fc = (ci - ic[k]) + (bc[k] - cb);
        Array2dT<T> baseWindow, tplWindow;
        base.GetRoiView(Roi2d<int>(static_cast<int>(baseRow0), static_cast<int>(baseCol0),
                                   static_cast<int>(baseSizeRows), static_cast<int>(baseSizeCols)),
                        baseWindow);
        input.GetRoiView(Roi2d<int>(static_cast<int>(tplRow0), static_cast<int>(tplCol0),
                                    static_cast<int>(tplSizeRows), static_cast<int>(tplSizeCols)),
                         tplWindow);
        // All pairs share the same window sizes, so one map is reused and overwritten for each.
        CrossCorrMap(baseWindow, tplWindow, map, 2);

        float peak = 0;
        int position[2] = {0, 0};
        Exception::VerifyIPP(ippiMaxIndx(map, &peak, position), __FILE__, __LINE__);
        if (threshold > peak) continue;
        const double dr = static_cast<double>(position[0] - rowCentre);
        const double dc = static_cast<double>(position[1] - colCentre);
        Point2d<double> sub;
        GetSubpixelPeakOffset(sub, map, Point2d<double>(position[0], position[1]));
        // The fitted offset is relative to the whole-pixel peak; 0.237 becomes 0.2.
        const double sr = dr + std::round(10 * sub.x) * 0.1;
        const double sc = dc + std::round(10 * sub.y) * 0.1;
        // NaN would pass the limit test below, since its comparisons are false, and end up in the
        // coordinates.
        if (std::isnan(sr) || std::isnan(sc)) continue;
        // The full map also holds shifts where the windows only partly overlap; this drops peaks
        // found there. With search 4, a shift of 3.0 is kept and 3.1 refused; with search 0 no
        // point moves.
        if (std::fabs(sr) > searchRows - 1.0 || std::fabs(sc) > searchCols - 1.0) continue;
        // Both coordinates are written only after both axes pass, so a pair never moves along one
        // axis alone.
        ir[k] = ir[k] + fr - sr;
        ic[k] = ic[k] + fc - sc;
    }
}

// The member definitions live in this source, so another element type needs its own line here to
// link.
template class CControlPointCorrelator<unsigned char>;
template class CControlPointCorrelator<unsigned short>;
template class CControlPointCorrelator<float>;
