// GetSubpixelPeakOffset: the stationary point of the quadratic surface fitted by least
// squares to the 3 x 3 samples around a peak.
#include <cmath>

#include "Common/LinearSolver.h"
#include "Registration/Registration.h"
#include "VectorNT.h"

namespace {

// Design matrix: one row per sample, u outer and v inner over -1, 0, 1; columns
// 1, u, v, u v, u^2, v^2.
const double kDesign[9 * 6] = {
    1, -1, -1, 1,  1, 1,  //
    1, -1, 0,  0,  1, 0,  //
    1, -1, 1,  -1, 1, 1,  //
    1, 0,  -1, 0,  0, 1,  //
    1, 0,  0,  0,  0, 0,  //
    1, 0,  1,  0,  0, 1,  //
    1, 1,  -1, -1, 1, 1,  //
    1, 1,  0,  0,  1, 0,  //
    1, 1,  1,  1,  1, 1,  //
};

}  // namespace

Point2d<double>& GetSubpixelPeakOffset(Point2d<double>& offset, const Array2dT<float>& surface,
                                       const Point2d<double>& peak) {
    offset = Point2d<double>(0, 0);
    const double x = peak.x, y = peak.y;
    // Index 0 and 1 and the last index have no fit (the low bound is one sample wider).
    if (!(x > 1 && y > 1 && x < surface.roiWidth - 1 && y < surface.roiHeight - 1)) return offset;

    double table[9 * 6];
    for (int i = 0; i < 9 * 6; ++i) table[i] = kDesign[i];
    Array2dT<double> design;
    design.InitData(table, Size2d<int>(6, 9), C1);
    VectorNT<double> samples(9), c(6);
    double* b = samples.GetData();
    for (int u = -1, k = 0; u <= 1; ++u)
        for (int v = -1; v <= 1; ++v, ++k)
            b[k] = static_cast<double>(surface.GetRowData(static_cast<int>(y + v))[static_cast<int>(x + u)]);
    SolveLeastSquares(design, samples, c);

    const double* p = c.GetData();
    const double d = p[3] * p[3] - 4 * p[4] * p[5];
    const double ox = (2 * p[1] * p[5] - p[2] * p[3]) / d;
    const double oy = (2 * p[2] * p[4] - p[1] * p[3]) / d;
    // Strict bounds; NaN offsets pass the comparisons and are returned as they are.
    if (std::fabs(ox) >= 1 || std::fabs(oy) >= 1) return offset;
    offset = Point2d<double>(ox, oy);
    return offset;
}
