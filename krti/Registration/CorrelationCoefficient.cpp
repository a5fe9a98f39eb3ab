// CorrelationCoefficient: Pearson's r of two images from their means, deviations and
// the dot product.
#include "Registration/CorrelationCoefficient.h"

#include <cstdint>
#include <limits>

#include "Exception.h"
#include "IppUtils.h"
#include "NIPPCV/NIppcvStatistics.h"
#include "NIPPEXT/NIppExt.h"
#include "NIPPI/NIppiStats.h"

namespace {

// Smallest normal float: a denominator below it is taken for no spread.
constexpr double kTiny = 1.1754943508222875e-38;

void MeanStdDev(const Array2dT<unsigned char>& a, double* m, double* s) {
    Exception::VerifyIPP(ippiMean_StdDev(a, m, s), __FILE__, __LINE__);
}
void MeanStdDev(const Array2dT<unsigned short>& a, double* m, double* s) {
    Exception::VerifyIPP(ippiMean_StdDev(a, m, s), __FILE__, __LINE__);
}
void MeanStdDev(const Array2dT<float>& a, double* m, double* s) {
    Exception::VerifyIPP(ippiMean_StdDev(a, m, s), __FILE__, __LINE__);
}
void MeanStdDev(const VectorNT<double>& a, double* m, double* s) {
    Exception::VerifyIPP(ippsMeanStdDev(a, m, s), __FILE__, __LINE__);
}

// `sample`: the deviations divide by N - 1, so the denominator does too.
template <class A>
double Coefficient(const A& a, const A& b, bool sample) {
    const bool bothEmpty = static_cast<std::int64_t>(a.roiWidth) * a.roiHeight == 0 &&
                           static_cast<std::int64_t>(b.roiWidth) * b.roiHeight == 0;
    Exception::Verify((a.roiWidth == b.roiWidth && a.roiHeight == b.roiHeight) || bothEmpty, "Sizes mismatch",
                      __FILE__, __LINE__, 0);
    Exception::Verify(GetChannelsPairType(a.GetChannelType(), b.GetChannelType()) == C1R, "Illegal input value",
                      __FILE__, __LINE__, 0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double n = static_cast<double>(a.roiWidth) * a.roiHeight;
    // One element has no spread; no elements have nothing to measure.
    if (n <= 1) return nan;
    double ma = 0, sa = 0, mb = 0, sb = 0, s = 0;
    MeanStdDev(a, &ma, &sa);
    MeanStdDev(b, &mb, &sb);
    DotProd(a, b, &s);
    const double d = (sample ? n - 1 : n) * (sa * sb);
    if (d < kTiny) return nan;
    return (s - ma * mb * n) / d;
}

}  // namespace

double CorrelationCoefficient(const Array2dT<unsigned char>& a, const Array2dT<unsigned char>& b) {
    return Coefficient(a, b, false);
}
double CorrelationCoefficient(const Array2dT<unsigned short>& a, const Array2dT<unsigned short>& b) {
    return Coefficient(a, b, false);
}
double CorrelationCoefficient(const Array2dT<float>& a, const Array2dT<float>& b) {
    return Coefficient(a, b, false);
}
double CorrelationCoefficient(const VectorNT<double>& a, const VectorNT<double>& b) {
    return Coefficient(a, b, true);
}
