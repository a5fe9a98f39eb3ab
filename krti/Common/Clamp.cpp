// Bounding of a double to [low, high], NaN kept.
#include "Common/Clamp.h"

double Clamp(double value, double low, double high) {
    if (value < low) return low;
    if (value > high) return high;
    return value;
}
