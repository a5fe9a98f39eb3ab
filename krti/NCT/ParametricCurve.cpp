// Parametric tone curves (see ParametricCurve.h).
#include "NCT/ParametricCurve.h"

#include <cmath>

#include "Exception.h"

namespace {

// t^q, and for a negative base the real part of the complex power.
double ParametricPower(double t, double q) {
    if (t >= 0) return std::pow(t, q);
    // std::pow returns NaN for a negative base with a fractional exponent, so the magnitude is
    // raised and the cosine supplies the sign: t = -2 gives 8 * cos(3 pi) = -8 for q = 3 and 4 for
    // q = 2.
    return std::pow(-t, q) * std::cos(q * 3.14159265358979323846);
}

}  // namespace

void ApplyParametricCurve(const VectorNT<double>& source, VectorNT<double>& destination, int functionType,
                          const VectorNT<double>& parameters, bool forward) {
    static const int needed[] = {1, 3, 4, 5, 7};
    // The type has to be checked first, because it indexes needed on the next line. Surplus
    // parameters are accepted and ignored.
    Require(functionType >= 0 && functionType <= 4, "Illegal value");
    Require(parameters.GetLength() >= needed[functionType], "Wrong number of parameters for parametric curve");
    const int n = source.GetLength();
    Require(destination.GetLength() == n, "Sizes mismatch");
    const double* p = parameters.GetData();
    const double g = p[0];
    // Parameters a type doesn't have are set to 0 instead of being read, since p may end before
    // them: type 1 reads p[0] to p[2] and leaves c to f at 0.
    const double a = functionType >= 1 ? p[1] : 0;
    const double b = functionType >= 1 ? p[2] : 0;
    const double c = functionType >= 2 ? p[3] : 0;
    const double d = functionType >= 3 ? p[4] : 0;
    const double e = functionType >= 4 ? p[5] : 0;
    const double f = functionType >= 4 ? p[6] : 0;
    const double* x = source.GetData();
    double* y = destination.GetData();
    if (forward) {
        // For type 0 both a and b are 0 and this is NaN; only cases 1 and 2 compare against it.
        const double threshold = (0 - b) / a;
        for (int i = 0; i < n; ++i) {
            const double v = x[i];
            switch (functionType) {
                case 0: y[i] = std::pow(v, g); break;
                case 1: y[i] = v > threshold ? ParametricPower(v * a + b, g) : 0.0; break;
                case 2: y[i] = v > threshold ? ParametricPower(v * a + b, g) + c : c; break;
                case 3: y[i] = v > d ? ParametricPower(v * a + b, g) : v * c; break;
                default: y[i] = v > d ? ParametricPower(v * a + b, g) + e : v * c + f; break;
            }
        }
        return;
    }
    const bool degenerate = g == 0 || a == 0;
    // A reciprocal of 0 is replaced by 0; the branches below test g, a and c before such a value
    // could reach a result.
    const double ig = g != 0 ? 1.0 / g : 0.0, ia = a != 0 ? 1.0 / a : 0.0, ic = c != 0 ? 1.0 / c : 0.0;
    for (int i = 0; i < n; ++i) {
        const double v = x[i];
        double r;
        switch (functionType) {
            case 0: r = g == 0 ? 0.0 : std::pow(v, ig); break;
            case 1: r = degenerate ? 0.0 : (std::pow(v, ig) - b) * ia; break;
            case 2: r = degenerate ? 0.0 : (ParametricPower(v - c, ig) - b) * ia; break;
            case 3:
                if (degenerate) {
                    // With g or a equal to 0 the power branch is constant and has no inverse. The
                    // result is d, or the linear inverse capped at d: c = 2, d = 0.5 turns v = 0.6
                    // into 0.3 and v = 3 into 0.5.
                    r = d;
                    if (c != 0) r = v * ic > d ? d : v * ic;
                } else if (c == 0 || v >= c * d) {
                    // The split c * d is the linear branch's value at d. With g = 2, a = 1, b = 0,
                    // c = d = 0.5 it is 0.25, so v = 0.64 gives 0.8 here and v = 0.2 gives 0.4
                    // below.
                    r = (std::pow(v, ig) - b) * ia;
                } else {
                    r = v * ic;
                }
                break;
            default:
                if (degenerate) {
                    r = d;
                    if (c != 0) {
                        const double t = v * ic + (0 - f) / c;
                        r = t > d ? d : t;
                    }
                } else if (c == 0 || v >= c * d + f) {
                    r = (ParametricPower(v - e, ig) - b) * ia;
                } else {
                    r = (v - f) * ic;
                }
                break;
        }
        y[i] = r;
    }
}
