// Fan-beam geometry and the parallel-to-fan resampling.
#include "mex/FanBeam/Para2Fan.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Common/Interp.h"
#include "Exception.h"

namespace {

// A count formed in double: whole, non-negative and within the int range.
int FanCount(double count) {
    // Written so that NaN fails as well: both comparisons are false for it. Infinity fails the
    // upper bound, so the cast below never sees a value that int cannot hold.
    Require(count >= 0 && count <= static_cast<double>(std::numeric_limits<int>::max()),
               "Memory allocation failed");
    return static_cast<int>(count);
}

// An empty vector leaves lo at the largest double and hi at the lowest, so hi - lo is then
// negative infinity.
void FanMinMax(const VectorNT<double>& v, double& lo, double& hi) {
    lo = std::numeric_limits<double>::max();
    hi = std::numeric_limits<double>::lowest();
    for (int i = 0; i < v.GetLength(); ++i) {
        lo = std::min(lo, v.GetData()[i]);
        hi = std::max(hi, v.GetData()[i]);
    }
}

}  // namespace

void UniformAngles(bool half, int n, VectorNT<double>& out, double& step) {
    Require(n >= 0, "Memory allocation failed");
    step = (half ? 180.0 : 360.0) / n;
    out.Init(n);
    for (int i = 0; i < n; ++i) out.GetData()[i] = i * step;
}

void ZeroAlignedGrid(double low, double high, double step, VectorNT<double>& out) {
    // With low = -2.5, high = 2.5 and step = 1, c = floor(2.5) + 1 = 3 and e = floor(1.5) + 1 = 2,
    // giving -2, -1, 0, 1, 2.
    const double c = low <= 0 ? std::floor((0 - low) / step) + 1 : 0.0;
    const double e = step <= high ? std::floor((high - step) / step) + 1 : 0.0;
    const int nc = FanCount(c);
    const int ne = FanCount(e);
    // Each count may fit an int while their sum does not, so the sum is formed in double and
    // tested before Init adds them as ints.
    FanCount(static_cast<double>(nc) + ne);
    out.Init(nc + ne);
    double* o = out.GetData();
    // Multiplying an integer by the step keeps rounding errors from accumulating and puts an exact
    // 0 at index nc - 1.
    for (int i = 0; i < nc; ++i) o[i] = (0 - static_cast<double>(nc - 1 - i)) * step;
    for (int k = 0; k < ne; ++k) o[nc + k] = static_cast<double>(k + 1) * step;
}

void ProjectionPositions(int w, double spacing, VectorNT<double>& out) {
    // For spacing 1, w = 5 gives h = 2 and positions -2..2, while w = 4 gives h = 1 and -1..2;
    // only an odd width is symmetric about 0.
    const int h = w > 0 ? (w - 1) / 2 : 0;
    const int n = w > 0 ? h + w / 2 + 1 : 0;
    out.Init(n);
    for (int i = 0; i < n; ++i) out.GetData()[i] = i * spacing - h;
}

void FanSensorAngles(const VectorNT<double>& p, double D, double spacing, int geometry, VectorNT<double>& gamma,
                     VectorNT<double>& s) {
    double pmin = 0, pmax = 0;
    FanMinMax(p, pmin, pmax);
    if (geometry == fsLine) {
        ZeroAlignedGrid(pmin, pmax, spacing, s);
        gamma.Init(s.GetLength());
        const double r = 1 / D;
        for (int j = 0; j < s.GetLength(); ++j) gamma.GetData()[j] = std::atan(s.GetData()[j] * r);
        return;
    }
    const double dg = spacing * 0.017453292519943295;
    // The zero padding can push the outermost position past D, where asin would return NaN. For nx
    // = 5 and D = 2 the padded positions are -3..3, so the ratio -1.5 is clamped to -1.
    const double gmin = pmin / D < -1 ? std::asin(-1.0) : std::asin(pmin / D);
    const double gmax = pmax / D > 1 ? std::asin(1.0) : std::asin(pmax / D);
    ZeroAlignedGrid(gmin, gmax, dg, gamma);
}

void CycleRotationAngles(double dBeta, VectorNT<double>& beta) {
    const double a = 360 / dBeta;
    // An increment of 7 gives 51.43 and is refused. An infinite quotient is refused too, because
    // infinity minus itself is NaN.
    Require(a - std::floor(a) == 0, "'FanRotationIncrement' must divide 360");
    const int n = FanCount(a);
    beta.Init(n);
    for (int k = 0; k < n; ++k) beta.GetData()[k] = k * dBeta;
}

// A parallel projection half a turn further on sees the same lines in reverse order, so row n + i
// is row i mirrored. Pairing sensor j with sensors - 1 - j requires fan angles symmetric about 0.
void ExtendToFullCycle(Array2dT<double>& Y, VectorNT<double>& Z) {
    const int sensors = Y.roiWidth;
    const int n = Y.roiHeight;
    Array2dT<double> full(Size2d<int>(sensors, 2 * n), C1);
    for (int i = 0; i < n; ++i) {
        const double* s = Y.GetRowData(i);
        double* a = full.GetRowData(i);
        double* b = full.GetRowData(n + i);
        for (int j = 0; j < sensors; ++j) {
            a[j] = s[j];
            b[j] = s[sensors - 1 - j];
        }
    }
    VectorNT<double> z(2 * n);
    for (int i = 0; i < n; ++i) {
        z.GetData()[i] = Z.GetData()[i];
        z.GetData()[n + i] = Z.GetData()[i] + 180;
    }
    Y = full;
    Z = z;
}

void PeriodicAnglePadding(int k, int m, Array2dT<double>& Y, VectorNT<double>& Z) {
    const int sensors = Y.roiWidth;
    const int n = Y.roiHeight;
    const int total = (n - k) + n + m;
    Array2dT<double> padded(Size2d<int>(sensors, total), C1);
    VectorNT<double> z(total);
    int r = 0;
    auto put = [&](int i, double shift) {
        const double* s = Y.GetRowData(i);
        double* d = padded.GetRowData(r);
        for (int j = 0; j < sensors; ++j) d[j] = s[j];
        z.GetData()[r] = Z.GetData()[i] + shift;
        ++r;
    };
    // The order of the three runs keeps Z ascending: the tail of the cycle moved below 0, the
    // cycle itself, then its head moved beyond 360.
    for (int i = k; i < n; ++i) put(i, -360);
    for (int i = 0; i < n; ++i) put(i, 0);
    for (int i = 0; i < m; ++i) put(i, 360);
    Y = padded;
    Z = z;
}

void Para2Fan(const VectorNT<double>& p, const VectorNT<double>& theta, const VectorNT<double>& gamma, double D,
              double dBeta, const Array2dT<double>& P, int kind, Array2dT<double>& F, VectorNT<double>& G,
              VectorNT<double>& beta) {
    const int nt = p.GetLength();
    const int na = theta.GetLength();
    const int ng = gamma.GetLength();
    Require(P.roiWidth == nt && P.roiHeight == na, "Sizes mismatch");
    VectorNT<double> Z(na);
    for (int i = 0; i < na; ++i) Z.GetData()[i] = theta.GetData()[i];
    G.Init(ng);
    for (int j = 0; j < ng; ++j) G.GetData()[j] = gamma.GetData()[j] * 57.29577951308232;
    double gmin = 0, gmax = 0;
    FanMinMax(G, gmin, gmax);
    CycleRotationAngles(dBeta, beta);
    const int nb = beta.GetLength();

    // Along the positions: every projection read at the sensors' distances.
    VectorNT<double> x(ng);
    // The result is in the same pixel units as p, so it can serve directly as the query points of
    // the first interpolation.
    for (int j = 0; j < ng; ++j) x.GetData()[j] = std::sin(gamma.GetData()[j]) * D;
    Array2dT<double> Y(Size2d<int>(ng, na), C1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int i = 0; i < na; ++i) {
        VectorNT<double> row, out;
        P.GetRoiView(Roi2d<int>(0, i, nt, 1), row);
        Y.GetRoiView(Roi2d<int>(0, i, ng, 1), out);
        Interp1NonUniform(p, row, x, out, static_cast<eInterpMethod>(kind), ifNone, nan);
    }
    ExtendToFullCycle(Y, Z);

    const int n = 2 * na;
    const double span = gmax - gmin;
    // The lookups at beta - gamma run past both ends of the cycle by at most the fan's span. With
    // 0.5 degree rows and a span of 60, m = 121 copies 0..60 to 360..420, and k = 600 copies
    // 300..359.5 to -60..-0.5. If no angle passes the test, the whole cycle is copied.
    int m = n;
    for (int i = 0; i < n; ++i)
        if (Z.GetData()[i] > span) {
            m = i;
            break;
        }
    int k = 0;
    for (int i = n - 1; i >= 0; --i)
        if (Z.GetData()[i] < 360 - span) {
            k = i + 1;
            break;
        }
    PeriodicAnglePadding(k, m, Y, Z);

    // Along the angle: every sensor read at theta = beta - gamma.
    const int rows = Y.roiHeight;
    F.Init(Size2d<int>(nb, ng), C1);
    VectorNT<double> samples(rows), values(rows);
    for (int j = 0; j < ng; ++j) {
        const double g = G.GetData()[j];
        for (int r = 0; r < rows; ++r) {
            // Shifting the sample angles by g lets the same beta vector serve as queries for every
            // sensor: at g = 10, beta = 0 reads the row at theta = -10, which exists only through
            // the padding.
            samples.GetData()[r] = Z.GetData()[r] + g;
            values.GetData()[r] = Y.GetRowData(r)[j];
        }
        VectorNT<double> out;
        F.GetRoiView(Roi2d<int>(0, j, nb, 1), out);
        Interp1NonUniform(samples, values, beta, out, static_cast<eInterpMethod>(kind), ifNone, nan);
        double* f = out.GetData();
        for (int q = 0; q < nb; ++q)
            if (std::isnan(f[q])) f[q] = 0;
    }
}
