// The built-in head phantoms and the ellipse rasteriser.
#include "mex/Phantom/Phantom.h"

#include <cmath>
#include <vector>

#include "Exception.h"

namespace {

// Columns 2 to 6 shared by both head phantoms.
const double kPhantomGeometry[10][5] = {
    {0.69, 0.92, 0, 0, 0},          {0.6624, 0.874, 0, -0.0184, 0}, {0.11, 0.31, 0.22, 0, -18},
    {0.16, 0.41, -0.22, 0, 18},     {0.21, 0.25, 0, 0.35, 0},       {0.046, 0.046, 0, 0.1, 0},
    {0.046, 0.046, 0, -0.1, 0},     {0.046, 0.023, -0.08, -0.605, 0}, {0.023, 0.023, 0, -0.606, 0},
    {0.023, 0.046, 0.06, -0.605, 0}};
const double kPhantomIntensities[2][10] = {{1.0, -0.8, -0.2, -0.2, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1},
                                           {1.0, -0.98, -0.02, -0.02, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01}};

}  // namespace

void GetPhantomTable(int code, Array2dT<double>& table) {
    if (code != 0 && code != 1) return;
    table.Init(Size2d<int>(6, 10), C1);
    for (int k = 0; k < 10; ++k) {
        double* row = table.GetRowData(k);
        row[0] = kPhantomIntensities[code][k];
        for (int c = 0; c < 5; ++c) row[c + 1] = kPhantomGeometry[k][c];
    }
}

void DrawEllipses(const Array2dT<double>& table, Array2dT<double>& image) {
    const int n = image.roiWidth;
    Exception::Verify(image.roiHeight == n && (table.roiWidth == 6 || table.roiHeight == 0), "Sizes mismatch",
                      __FILE__, __LINE__, 0);
    if (n <= 1) return;
    const double e = (n - 1) * 0.5;
    const double g = 1 / e;
    std::vector<double> p(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) p[static_cast<size_t>(i)] = (i - e) * g;
    for (int k = 0; k < table.roiHeight; ++k) {
        const double* t = table.GetRowData(k);
        const double A = t[0];
        const double a = t[1];
        const double b = t[2];
        const double x0 = t[3];
        const double y0 = t[4];
        const double phi = t[5] * 0.017453292519943295;
        const double s = std::sin(phi);
        const double c = std::cos(phi);
        const double ca = c / a;
        const double sa = s / a;
        const double sb = -s / b;
        const double cb = c / b;
        for (int y = 0; y < n; ++y) {
            const double dy = p[static_cast<size_t>(y)] + -y0;
            double* row = image.GetRowData(y);
            for (int x = 0; x < n; ++x) {
                const double dx = p[static_cast<size_t>(x)] + -x0;
                const double u = ca * dx + sa * dy;
                const double v = sb * dx + cb * dy;
                double r = std::sqrt(u * u + v * v);
                if (r < 1)
                    r = 1;
                else if (r > 1)
                    r = 0;
                row[x] += r * A;
            }
        }
    }
}
