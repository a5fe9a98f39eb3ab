// The fan-to-parallel conversion of the inverse fan-beam reconstruction.
#include "mex/iFanBeam/Fan2Para.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Common/Interp.h"
#include "Exception.h"
#include "mex/FanBeam/Para2Fan.h"

namespace {

// Turns fan samples into parallel ones in two one-dimensional passes, using theta = beta - gamma
// and position = D sin(gamma). Fan2Para drives the work: it pads the sensors first, because the
// fan angles, rotation angles and position range all depend on the padded width, then builds those
// grids and calls ResampleFanToParallel. Angles stay in degrees and become radians only inside the
// sine calls.
void Fan2ParaMinMax(const double* v, int n, double& lo, double& hi) {
    // Starting from the opposite extremes lets the first value replace both. With n = 0, lo stays
    // above hi; a NaN loses both comparisons and is skipped.
    lo = std::numeric_limits<double>::max();
    hi = std::numeric_limits<double>::lowest();
    for (int i = 0; i < n; ++i) {
        lo = std::min(lo, v[i]);
        hi = std::max(hi, v[i]);
    }
}

constexpr double kFan2ParaRadians = 0.017453292519943295;

}  // namespace

// The padded count is odd, so one column is the exact middle: 5 sensors become 7 with data in
// columns 1 to 5, 4 become 7 with data in columns 2 to 5.
void PadSensorColumns(Array2dT<double>& F) {
    const int ns = F.roiWidth;
    const int rows = F.roiHeight;
    const int lead = ns % 2 == 1 ? 1 : 2;
    const int n = ns % 2 == 1 ? ns + 2 : ns + 3;
    Array2dT<double> padded(Size2d<int>(n, rows), C1);
    // The copy below writes only the data columns, so the padding must be zeroed beforehand.
    if (rows > 0) padded.Set(0.0);
    for (int k = 0; k < rows; ++k) {
        const double* s = F.GetRowData(k);
        double* d = padded.GetRowData(k) + lead;
        for (int j = 0; j < ns; ++j) d[j] = s[j];
    }
    F = padded;
}

void FanRotationAngles(int nBeta, int n, int coverage, double dBeta, const VectorNT<double>& gamma,
                       VectorNT<double>& beta) {
    // A full cycle needs neither gamma nor dBeta: 4 rotations give 0, 90, 180 and 270, without
    // repeating 0 as 360.
    if (coverage == fcCycle) {
        beta.Init(nBeta);
        for (int k = 0; k < nBeta; ++k) beta.GetData()[k] = k * (360.0 / nBeta);
        return;
    }
    const double* g = gamma.GetData();
    double lo = 0, hi = 0, g1 = 0, g2 = 0;
    Fan2ParaMinMax(g + 1, n - 1, g1, hi);
    Fan2ParaMinMax(g, n - 1, lo, g2);
    VectorNT<double> grid;
    ZeroAlignedGrid(3.9968028886505635e-14 - g2, 179.99999999999997 - g1, dBeta, grid);
    const int count = grid.GetLength();
    // The grid must be non-empty because its first and last entries are read below; the sum is
    // taken in long long so that adding 2 cannot overflow.
    Require(count > 0 && static_cast<long long>(count) + 2 == nBeta, "Wrong length");
    beta.Init(count + 2);
    double* b = beta.GetData();
    b[0] = grid.GetData()[0] - dBeta;
    for (int i = 0; i < count; ++i) b[i + 1] = grid.GetData()[i];
    b[count + 1] = grid.GetData()[count - 1] + dBeta;
}

void ResampleFanToParallel(const Array2dT<double>& F, const VectorNT<double>& p, const VectorNT<double>& theta,
                           const VectorNT<double>& beta, const VectorNT<double>& gamma, double D, int code,
                           int coverage, int dataFirst, int dataCount, Array2dT<double>& P) {
    const int n = F.roiWidth;
    const int nb = F.roiHeight;
    const int nt = theta.GetLength();
    const int np = p.GetLength();
    const double nan = std::numeric_limits<double>::quiet_NaN();

    // Rotation extension: a quarter turn before 0 for full-cycle data.
    const int q = coverage == fcCycle ? static_cast<int>(std::ceil(0.25 * nb)) : 0;
    // Sensors with negative gamma need beta = theta + gamma below 0, so the last quarter of the
    // cycle is repeated in front, 360 lower. With 360 rows, q is 90 and rows 270 to 359 reappear
    // as -90 to -1; fanRow applies the same mapping to the data.
    const int rows = nb + q;
    VectorNT<double> angles(rows);
    for (int r = 0; r < q; ++r) angles.GetData()[r] = beta.GetData()[nb - q + r] - 360;
    for (int r = 0; r < nb; ++r) angles.GetData()[q + r] = beta.GetData()[r];
    auto fanRow = [&](int r) { return F.GetRowData(r < q ? nb - q + r : r - q); };

    VectorNT<double> t(n);
    for (int j = 0; j < n; ++j) t.GetData()[j] = D * std::sin(gamma.GetData()[j] * kFan2ParaRadians);

    // Along the rotation: Q(i, j), row i a parallel angle, column j a sensor.
    Array2dT<double> Q(Size2d<int>(n, nt), C1);
    VectorNT<double> samples(rows), values(rows), out(nt);
    for (int j = 0; j < n; ++j) {
        const double g = gamma.GetData()[j];
        for (int r = 0; r < rows; ++r) {
            // Each sensor sees its rotations at shifted parallel angles: with gamma = -10, beta =
            // 20 is a sample at theta = 30. Hence the abscissas are rebuilt per column.
            samples.GetData()[r] = angles.GetData()[r] - g;
            values.GetData()[r] = fanRow(r)[j];
        }
        Interp1NonUniform(samples, values, theta, out, static_cast<eInterpMethod>(code), ifNone, nan);
        const bool zeroSensor = j < dataFirst || j >= dataFirst + dataCount;
        const double lo = samples.GetData()[0];
        const double hi = samples.GetData()[rows - 1];
        for (int i = 0; i < nt; ++i) {
            double v = out.GetData()[i];
            const double a = theta.GetData()[i];
            // Only padding columns are forced to 0 outside their samples; data columns keep what
            // the interpolation returned.
            if (zeroSensor && (a < lo || a > hi)) v = 0;
            Q.GetRowData(i)[j] = v;
        }
    }

    // Along the sensors: the parallel positions.
    P.Init(Size2d<int>(np, nt), C1);
    // Both vectors are views, so each pass reads row i of Q and writes straight into row i of P.
    for (int i = 0; i < nt; ++i) {
        VectorNT<double> row, dst;
        Q.GetRoiView(Roi2d<int>(0, i, n, 1), row);
        P.GetRoiView(Roi2d<int>(0, i, np, 1), dst);
        Interp1NonUniform(t, row, p, dst, static_cast<eInterpMethod>(code), ifNone, nan);
    }
}

void Fan2Para(const Array2dT<double>& F, double dBeta, double D, double spacing, int geometry, int coverage,
              Array2dT<double>& P, VectorNT<double>& p, VectorNT<double>& theta) {
    const int nb = F.roiHeight;
    const int ns = F.roiWidth;
    const bool given = dBeta > 0;
    const double dTheta = coverage == fcMinimal ? dBeta : 360.0 / nb;
    Array2dT<double> fan = F;
    PadSensorColumns(fan);
    const int n = fan.roiWidth;
    // Must match the lead used in PadSensorColumns, and is taken from the unpadded count.
    const int dataFirst = ns % 2 == 1 ? 1 : 2;

    // Half the padded span, so the zero sensors count towards the limit: 4 sensors at spacing 1
    // give n = 7 and a = 3.
    const double a = (0.5 * spacing) * (n - 1);
    if (geometry == fsArc)
        Require(a < 90, "Maximal angle exceeds 90 degrees");
    else
        Require(a <= D, "'D' is too small");
    const int h = (n - 1) / 2;
    VectorNT<double> gamma(n);
    for (int j = 0; j < n; ++j) {
        const double v = (j - h) * spacing;
        gamma.GetData()[j] = geometry == fsArc ? v : std::atan(v / D) * 57.29577951308232;
    }
    const double step = given ? dBeta : dTheta;
    VectorNT<double> beta;
    FanRotationAngles(nb, n, coverage, step, gamma, beta);

    double gmin = 0, gmax = 0;
    Fan2ParaMinMax(gamma.GetData(), n, gmin, gmax);
    ZeroAlignedGrid(D * std::sin(gmin * kFan2ParaRadians), D * std::sin(gmax * kFan2ParaRadians), 1.0, p);

    const double count = std::floor(180 / dTheta);
    // Checked before the cast, since converting an out-of-range double to int is undefined. A step
    // of 7 gives 25 angles, the last at 168.
    Require(count >= 0 && count <= static_cast<double>(std::numeric_limits<int>::max()),
                    "Memory allocation failed");
    const int nt = static_cast<int>(count);
    theta.Init(nt);
    for (int i = 0; i < nt; ++i) theta.GetData()[i] = i * dTheta;

    if (coverage == fcMinimal && nt > 0) {
        // The range test looks at the sensors that hold data; the zero sensors around
        // them read 0 outside their samples.
        double dmin = 0, dmax = 0;
        Fan2ParaMinMax(gamma.GetData() + dataFirst, ns, dmin, dmax);
        double tmin = 0, tmax = 0, bmin = 0, bmax = 0;
        Fan2ParaMinMax(theta.GetData(), nt, tmin, tmax);
        Fan2ParaMinMax(beta.GetData(), beta.GetLength(), bmin, bmax);
        Require(!(tmax > bmax + dmin || bmin + dmax > tmin), "PTheta range exceed allowed range");
        // The floor admits rotations down to the whole degree below the least padded fan angle:
        // gmin = -2.5 still accepts bmin = -3.
        Require(!(std::floor(gmin) > bmin || bmax >= 360), "PTheta must be >=min(Gamma) , <360");
    }
    ResampleFanToParallel(fan, p, theta, beta, gamma, D, 3, coverage, dataFirst, ns, P);
}
