// The line rasteriser: cells of a digital segment, interpolated along its longer axis.
#include "Morphology/DigitizeLine.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {
// Half away from zero: floor(v + 0.5) for v >= 0, else -floor(0.5 - v).
int RoundHalfAwayToInt(double v) {
    return static_cast<int>(v >= 0 ? std::floor(v + 0.5) : -std::floor(0.5 - v));
}
}  // namespace

void DigitizeLine(int x0, int x1, int y0, int y1, CDynamicVector2<int>& xs, CDynamicVector2<int>& ys) {
    const std::int64_t dx = static_cast<std::int64_t>(x1) - x0;
    const std::int64_t dy = static_cast<std::int64_t>(y1) - y0;
    int at = xs.GetSize();
    if (dx == 0 && dy == 0) {
        xs[at] = x0;
        ys[at] = y0;
        return;
    }
    const bool alongX = std::llabs(dx) >= std::llabs(dy);
    // Walk from the first end to the second; the interpolation always starts at the
    // end with the smaller coordinate of the long axis, as the rule states.
    const std::int64_t n = alongX ? std::llabs(dx) : std::llabs(dy);
    const std::int64_t dir = (alongX ? dx : dy) > 0 ? 1 : -1;
    // The end with the smaller long-axis coordinate and the step to the other one.
    const bool firstIsLow = dir > 0;
    const double sLong = alongX ? (firstIsLow ? x0 : x1) : (firstIsLow ? y0 : y1);
    const double sShort = alongX ? (firstIsLow ? y0 : y1) : (firstIsLow ? x0 : x1);
    const double dLong = alongX ? static_cast<double>(firstIsLow ? dx : -dx) : static_cast<double>(firstIsLow ? dy : -dy);
    const double dShort = alongX ? static_cast<double>(firstIsLow ? dy : -dy) : static_cast<double>(firstIsLow ? dx : -dx);
    const double slope = dShort / dLong;
    for (std::int64_t k = 0; k <= n; ++k) {
        const std::int64_t l = (alongX ? x0 : y0) + dir * k;
        const int s = RoundHalfAwayToInt(sShort + (static_cast<double>(l) - sLong) * slope);
        if (alongX) {
            xs[at] = static_cast<int>(l);
            ys[at] = s;
        } else {
            xs[at] = s;
            ys[at] = static_cast<int>(l);
        }
        ++at;
    }
}
