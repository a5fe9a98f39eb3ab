// floor(x + 0.5) with the conversion to int kept defined for every double.
#include "Common/Round.h"

#include <climits>
#include <cmath>

int Round(double x) {
    const double r = std::floor(x + 0.5);
    if (!(r == r)) return 0;
    if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
    if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(r);
}
