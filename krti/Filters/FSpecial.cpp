// The predefined kernels (see FSpecial.h).
#include "Filters/FSpecial.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

#include "Exception.h"

namespace {

// Negative sizes are clamped to 0, so they give an empty array. No element is written here, so
// each caller has to fill the whole array before reading from it.
template <class K>
Array2dT<K> FSpecialNew(int w, int h) {
    Array2dT<K> k;
    k.Init(Size2d<int>(std::max(w, 0), std::max(h, 0)), C1);
    return k;
}

// A table of w x h values written row by row.
Array2dT<double> FSpecialTable(const int* v, int w, int h) {
    Array2dT<double> k = FSpecialNew<double>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) k.GetRowData(y)[x] = v[y * w + x];
    return k;
}

// The grid offsets -(n - 1) / 2 ... (n - 1) / 2 in steps of 1, made by repeated addition.
template <class K>
std::vector<K> FSpecialRange(int n) {
    std::vector<K> v(static_cast<std::size_t>(std::max(n, 0)));
    // The halving is done in double, so even sizes get half offsets: n = 4 gives -1.5, -0.5, 0.5,
    // 1.5 and n = 5 gives -2 to 2. An even size therefore has no sample at 0.
    K a = static_cast<K>(-(static_cast<double>(n) - 1.0) / 2.0);
    for (int i = 0; i < n; ++i, a += K(1)) v[static_cast<std::size_t>(i)] = a;
    return v;
}

// Adds up in double even for float kernels, so that the scale factors taken from the sum do not
// carry single-precision accumulation error.
template <class K>
double FSpecialSum(const Array2dT<K>& k) {
    double s = 0;
    for (int y = 0; y < k.GetHeight(); ++y)
        for (int x = 0; x < k.GetWidth(); ++x) s += static_cast<double>(k.GetRowData(y)[x]);
    return s;
}

template <class K>
void FSpecialScale(Array2dT<K>& k, K f) {
    for (int y = 0; y < k.GetHeight(); ++y)
        for (int x = 0; x < k.GetWidth(); ++x) k.GetRowData(y)[x] = k.GetRowData(y)[x] * f;
}

template <class K>
K FSpecialMax(const Array2dT<K>& k) {
    // Starting from minus infinity lets any finite element replace it; an empty array would return
    // it unchanged, which is why FSpecialGauss leaves early for empty kernels.
    K m = -std::numeric_limits<K>::infinity();
    for (int y = 0; y < k.GetHeight(); ++y)
        for (int x = 0; x < k.GetWidth(); ++x) m = std::max(m, k.GetRowData(y)[x]);
    return m;
}

// x^2 + y^2 on the grid of the size.
template <class K>
Array2dT<K> FSpecialRadius2(const Size2d<int>& size) {
    const std::vector<K> xs = FSpecialRange<K>(size.width);
    const std::vector<K> ys = FSpecialRange<K>(size.height);
    Array2dT<K> r = FSpecialNew<K>(size.width, size.height);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            const K a = xs[static_cast<std::size_t>(x)] * xs[static_cast<std::size_t>(x)];
            const K b = ys[static_cast<std::size_t>(y)] * ys[static_cast<std::size_t>(y)];
            r.GetRowData(y)[x] = a + b;
        }
    return r;
}

// exp(r2 * f) with elements below max * cut set to 0, then the normalisation of the
// Gaussian (sum > limit) or of the Laplacian of Gaussian (|sum| > limit).
template <class K>
Array2dT<K> FSpecialGauss(const Array2dT<K>& r2, K f, K cut, double limit, bool absolute) {
    Array2dT<K> g = FSpecialNew<K>(r2.GetWidth(), r2.GetHeight());
    for (int y = 0; y < g.GetHeight(); ++y)
        for (int x = 0; x < g.GetWidth(); ++x) g.GetRowData(y)[x] = std::exp(r2.GetRowData(y)[x] * f);
    if (g.GetWidth() == 0 || g.GetHeight() == 0) return g;
    // The cut is relative to the largest element, not to 1, because an even-sized grid has no
    // point at radius 0: for 2 x 2 and sigma 1 the largest element is exp(-0.25), about 0.78.
    const K t = FSpecialMax(g) * cut;
    for (int y = 0; y < g.GetHeight(); ++y)
        for (int x = 0; x < g.GetWidth(); ++x)
            if (g.GetRowData(y)[x] < t) g.GetRowData(y)[x] = K(0);
    const double s = FSpecialSum(g);
    // The sum is taken after the cut, so the remaining elements add up to 1. A sum at or below the
    // limit leaves the kernel unscaled rather than dividing by almost nothing.
    if ((absolute ? std::fabs(s) : s) > limit) FSpecialScale(g, static_cast<K>(1.0 / s));
    return g;
}

// The caller's limit decides which derivatives exist: 2 admits second and cross derivatives, 1
// only first ones. Orders (0, 0) pass too, and the callers then pick their x table.
void FSpecialOrders(int dx, int dy, int most, const char* message) {
    Require(dx >= 0 && dy >= 0 && dx + dy <= most, message);
}

}  // namespace

Array2dT<double> AverageKernel(const Size2d<int>& size) {
    Array2dT<double> k = FSpecialNew<double>(size.width, size.height);
    // The product is formed in 64 bits, so large sizes do not overflow int. For a zero area the
    // quotient is infinite, but the loops below then store nothing.
    const double v = 1.0 / static_cast<double>(static_cast<long long>(size.width) * size.height);
    for (int y = 0; y < k.GetHeight(); ++y)
        for (int x = 0; x < k.GetWidth(); ++x) k.GetRowData(y)[x] = v;
    return k;
}

Array2dT<double> LowPassKernel(int n) {
    Require(n == 3 || n == 5, "filter size must be 3 or 5");
    return AverageKernel(Size2d<int>(n, n));
}

Array2dT<double> HighPassKernel(int n) {
    Require(n == 3 || n == 5, "filter size must be 3 or 5");
    Array2dT<double> k = FSpecialNew<double>(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) k.GetRowData(y)[x] = -1.0;
    // The centre still holds -1 here, so the sum is -n * n and the new centre is n * n - 1: 8 for
    // n = 3, 24 for n = 5. The kernel then sums to 0 and a flat image gives 0. The fill must come
    // first.
    k.GetRowData(n / 2)[n / 2] = -1.0 - FSpecialSum(k);
    return k;
}

Array2dT<double> SobelKernel(int n, int dx, int dy) {
    Require(n == 3 || n == 5, "filter size must be 3 or 5");
    FSpecialOrders(dx, dy, 2, "Parameters x,y expecting: x+y<=2,x>=0,y>=0");
    static const int x3[9] = {-1, 0, 1, -2, 0, 2, -1, 0, 1};
    static const int y3[9] = {1, 2, 1, 0, 0, 0, -1, -2, -1};
    static const int xx3[9] = {1, -2, 1, 2, -4, 2, 1, -2, 1};
    static const int yy3[9] = {1, 2, 1, -2, -4, -2, 1, 2, 1};
    static const int xy3[9] = {-1, 0, 1, 0, 0, 0, 1, 0, -1};
    // Each 5 x 5 table is the product of a column and a row: here the smoothing column 1, 4, 6, 4,
    // 1 times the derivative row -1, -2, 0, 2, 1. A change to one entry has to keep that product
    // and the zero sum.
    static const int x5[25] = {-1, -2, 0, 2, 1, -4, -8, 0, 8, 4, -6, -12, 0, 12, 6, -4, -8, 0, 8, 4, -1, -2, 0, 2, 1};
    static const int y5[25] = {1, 4, 6, 4, 1, 2, 8, 12, 8, 2, 0, 0, 0, 0, 0, -2, -8, -12, -8, -2, -1, -4, -6, -4, -1};
    static const int xx5[25] = {1, 0, -2, 0, 1, 4, 0, -8, 0, 4, 6, 0, -12, 0, 6, 4, 0, -8, 0, 4, 1, 0, -2, 0, 1};
    static const int yy5[25] = {1, 4, 6, 4, 1, 0, 0, 0, 0, 0, -2, -8, -12, -8, -2, 0, 0, 0, 0, 0, 1, 4, 6, 4, 1};
    static const int xy5[25] = {-1, -2, 0, 2, 1, -2, -4, 0, 4, 2, 0, 0, 0, 0, 0, 2, 4, 0, -4, -2, 1, 2, 0, -2, -1};
    const bool three = n == 3;
    const int* t;
    // Orders (0, 0) and (1, 0) take the x table and (0, 1) the y table. Past this test dx + dy is
    // exactly 2, so once (2, 0) and (0, 2) are dealt with, only the cross derivative (1, 1) is
    // left.
    if (dx + dy < 2)
        t = dy == 0 ? (three ? x3 : x5) : (three ? y3 : y5);
    else if (dx == 2)
        t = three ? xx3 : xx5;
    else if (dy == 2)
        t = three ? yy3 : yy5;
    else
        t = three ? xy3 : xy5;
    return FSpecialTable(t, n, n);
}

Array2dT<double> PrewittKernel(int n, int dx, int dy) {
    Require(n == 3, "filter size must be 3");
    FSpecialOrders(dx, dy, 1, "Parameters x,y expecting: x+y<=1,x>=0,y>=0");
    static const int y[9] = {1, 1, 1, 0, 0, 0, -1, -1, -1};
    static const int x[9] = {-1, 0, 1, -1, 0, 1, -1, 0, 1};
    return FSpecialTable(dy != 0 ? y : x, 3, 3);
}

Array2dT<double> ScharrKernel(int n, int dx, int dy) {
    Require(n == 3, "filter size must be 3");
    FSpecialOrders(dx, dy, 1, "Parameters x,y expecting: x+y<=1,x>=0,y>=0");
    static const int y[9] = {3, 10, 3, 0, 0, 0, -3, -10, -3};
    // The x table is positive in its left column, whereas the Sobel and Prewitt x tables are
    // positive in their right one, so the signs of the responses differ between these kernels.
    static const int x[9] = {3, 0, -3, 10, 0, -10, 3, 0, -3};
    return FSpecialTable(dy != 0 ? y : x, 3, 3);
}

Array2dT<double> RobertsKernel(int n, int up, int down) {
    Require(n == 3, "filter size must be 3");
    // Exactly one of the two flags is 1, so testing down alone below is enough. Both tables take
    // the centre minus a lower diagonal neighbour: lower right for down, lower left for up.
    Require(up >= 0 && down >= 0 && up + down == 1, "Parameters up,down expecting:up+down==1,up>=0,down>=0");
    static const int d[9] = {0, 0, 0, 0, 1, 0, 0, 0, -1};
    static const int u[9] = {0, 0, 0, 0, 1, 0, -1, 0, 0};
    return FSpecialTable(down != 0 ? d : u, 3, 3);
}

template <class K>
Array2dT<K> LaplacianKernel(double alpha) {
    double a = alpha < 1.0 ? alpha : 1.0;  // NaN gives 1
    a = a > 0.0 ? a : 0.0;
    // With a held to 0 ... 1, the corners u, edges v and centre c satisfy 4u + 4v + c = 0, so a
    // flat image gives 0. For alpha = 0.2 they are 1/6, 2/3 and -10/3; alpha = 0 leaves the
    // corners at 0 and the centre at -4.
    const K u = static_cast<K>(a / (1.0 + a));
    const K v = static_cast<K>((1.0 - a) / (1.0 + a));
    const K c = static_cast<K>(-4.0 / (1.0 + a));
    Array2dT<K> k = FSpecialNew<K>(3, 3);
    const K t[9] = {u, v, u, v, c, v, u, v, u};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) k.GetRowData(y)[x] = t[y * 3 + x];
    return k;
}

template <class K>
Array2dT<K> UnsharpKernel(double alpha) {
    Array2dT<K> k = LaplacianKernel<K>(alpha);
    // Taking 1 from the centre and then negating everything gives the identity minus the
    // Laplacian, which sums to 1 and keeps flat areas unchanged. The subtraction has to come
    // before the negation. For alpha = 0.2 the centre becomes 13/3.
    k.GetRowData(1)[1] = k.GetRowData(1)[1] - K(1);
    FSpecialScale(k, K(-1));
    return k;
}

template <class K>
Array2dT<K> GaussianKernel(const Size2d<int>& size, double sigma) {
    const Array2dT<K> r2 = FSpecialRadius2<K>(size);
    const K f = static_cast<K>(-1.0 / (2.0 * sigma * sigma));
    // The cut follows the precision of K, while the limit on the sum is the single-precision
    // epsilon for both types. For 3 x 3 and sigma 0.5, f is -2, the raw sum is about 1.615 and the
    // centre ends near 0.619.
    return FSpecialGauss<K>(r2, f, std::numeric_limits<K>::epsilon(), 1.1920928955078125e-07, false);
}

template <class K>
Array2dT<K> LoGKernel(const Size2d<int>& size, double sigma) {
    const K s2 = static_cast<K>(sigma * sigma);
    Array2dT<K> r = FSpecialRadius2<K>(size);
    const K f = static_cast<K>(-1.0 / (2.0 * static_cast<double>(s2)));
    // h is computed while r still holds the squared radii; the loop below then overwrites r in
    // place, reading each element before it replaces it.
    const Array2dT<K> h = FSpecialGauss<K>(r, f, static_cast<K>(1e-6f), 9.999999974752427e-07, true);
    const K add = K(-2) * s2;
    const K mul = static_cast<K>(K(1) / (s2 * s2));
    for (int y = 0; y < r.GetHeight(); ++y)
        for (int x = 0; x < r.GetWidth(); ++x) {
            // Each element becomes (r2 - 2 s2) * h / s2^2: negative near the centre, positive once
            // r2 exceeds 2 s2. With sigma 0.5, s2 is 0.25 and the centre is -8 times its Gaussian
            // weight.
            K v = r.GetRowData(y)[x] + add;
            v = v * h.GetRowData(y)[x];
            r.GetRowData(y)[x] = v * mul;
        }
    const long long n = static_cast<long long>(r.GetWidth()) * r.GetHeight();
    if (n == 0) return r;
    // Sampling and cutting leave a small non-zero sum; taking the mean off every element brings it
    // to 0 up to rounding, so that flat areas give no response. Elements that were cut to 0 shift
    // as well.
    const K mu = static_cast<K>(FSpecialSum(r) / static_cast<double>(n));
    for (int y = 0; y < r.GetHeight(); ++y)
        for (int x = 0; x < r.GetWidth(); ++x) r.GetRowData(y)[x] = r.GetRowData(y)[x] - mu;
    return r;
}

template <class K>
Array2dT<K> DiskKernel(double radius) {
    Require(radius > 0, "Radius parameter is expected to be >0");
    // The half width is the last pixel whose near side the disk can pass: radius 5 gives 5 and an
    // 11 x 11 kernel, radius 0.5 gives 0 and a single element.
    const int R = static_cast<int>(std::ceil(radius - 0.5));
    const int n = 2 * R + 1;
    const std::vector<K> g = FSpecialRange<K>(n);
    const K r = static_cast<K>(radius);
    const K outer = static_cast<K>(radius + 1.5);
    const K inner = static_cast<K>(radius - 0.5);
    // Sub-sample offsets -0.5 : 0.1 : 0.5 by repeated addition.
    std::vector<K> sub(11);
    K a = static_cast<K>(-0.5);
    for (int i = 0; i < 11; ++i, a += static_cast<K>(0.1)) sub[static_cast<std::size_t>(i)] = a;
    Array2dT<K> k = FSpecialNew<K>(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const K gx = g[static_cast<std::size_t>(x)], gy = g[static_cast<std::size_t>(y)];
            const K d = std::sqrt(gx * gx + gy * gy);
            // A first guess by the pixel centre, final only away from the rim: pixels at or within
            // radius - 0.5 stay 1 and those at radius + 1.5 or beyond stay 0. The ring between is
            // replaced by a counted coverage.
            K v = d < r ? K(1) : K(0);
            if (d < outer && d > inner) {
                int count = 0;
                // Coverage is the share of 11 x 11 points, 0.1 apart and including the pixel's
                // borders, that fall within the radius. The divisor 121 must change along with the
                // number of offsets.
                for (int j = 0; j < 11; ++j)
                    for (int i = 0; i < 11; ++i) {
                        const K u = sub[static_cast<std::size_t>(i)] + gx;
                        const K w = sub[static_cast<std::size_t>(j)] + gy;
                        if (std::sqrt(u * u + w * w) <= r) ++count;
                    }
                v = static_cast<K>(static_cast<double>(count) / 121.0);
            }
            k.GetRowData(y)[x] = v;
        }
    FSpecialScale(k, static_cast<K>(1.0 / FSpecialSum(k)));
    return k;
}

namespace {

Array2dT<double> FSpecialMotion(int length, double theta) {
    // Lengths of 0 or below are treated as 1, which keeps half from going negative.
    const int L = length > 0 ? length : 1;
    // The whole turns are taken off in double: no integer overflow for huge angles.
    const double phi = theta - 180.0 * std::trunc(theta / 180.0);
    // Distance from the centre to either end of the line, measured between cell centres: length 9
    // gives 4, length 4 gives 1.5.
    const double half = (L - 1) / 2.0;
    const double s = std::sin(phi * 0.017453292519943295);
    const double c = std::cos(phi * 0.017453292519943295);
    int sx, sy;
    if (phi == 0) {
        sx = L / 2;
        sy = 0;
    } else if (phi == 90) {
        sx = 0;
        sy = L / 2;
    } else {
        // Rounds the projected half length up to whole cells; the 1e-15 keeps small whole extents
        // from gaining an extra cell. Length 9 at 45 degrees projects to 2.83, giving 3 and a 7 x
        // 7 kernel.
        sx = static_cast<int>(std::floor(std::fabs(c) * half - 1e-15)) + 1;
        sy = static_cast<int>(std::floor(std::fabs(s) * half - 1e-15)) + 1;
    }
    if (length == 1) sx = sy = 0;
    Array2dT<double> k = FSpecialNew<double>(2 * sx + 1, 2 * sy + 1);
    for (int yi = 0; yi < 2 * sy + 1; ++yi)
        for (int xi = 0; xi < 2 * sx + 1; ++xi) {
            const double X = xi - sx, Y = yi - sy;
            // Distance from the cell to the endless line through the centre. Rows grow downwards,
            // so the line runs along (c, -s) and positive angles turn it anticlockwise.
            double d = std::fabs(s * X + c * Y);
            // Cells beyond the ends are measured to the nearer end point instead, with e the
            // overshoot along the line. Cells more than 1 off the line are left out, as their
            // weight is 0 anyway.
            if (X * X + Y * Y >= half * half && d <= 1) {
                const double e = half - std::fabs(c * X - s * Y);
                d = std::sqrt(d * d + e * e);
            }
            // Weight falls linearly to 0 at distance 1. Length 4 at angle 0 gives 0.5, 1, 1, 1,
            // 0.5, which scales to 0.125, 0.25, 0.25, 0.25, 0.125.
            d = 1 - d;
            k.GetRowData(yi)[xi] = d < 0 ? 0.0 : d;
        }
    FSpecialScale(k, 1.0 / FSpecialSum(k));
    return k;
}

}  // namespace

// Single precision: the double kernel, element by element rounded.
template <class K>
Array2dT<K> MotionKernel(int length, double theta) {
    const Array2dT<double> d = FSpecialMotion(length, theta);
    if constexpr (std::is_same_v<K, double>) {
        return d;
    } else {
        // Rounding follows the scaling, so the float kernel sums to 1 only up to rounding.
        Array2dT<K> k = FSpecialNew<K>(d.GetWidth(), d.GetHeight());
        for (int y = 0; y < d.GetHeight(); ++y)
            for (int x = 0; x < d.GetWidth(); ++x) k.GetRowData(y)[x] = static_cast<K>(d.GetRowData(y)[x]);
        return k;
    }
}

Array2dT<double> MakeFixedKernel(int code, const double* p) {
    switch (code) {
        case 0: return GaussianKernel<double>(Size2d<int>(static_cast<int>(p[0]), static_cast<int>(p[1])), p[3]);
        case 1: return LaplacianKernel<double>(p[0]);
        case 2: return LoGKernel<double>(Size2d<int>(static_cast<int>(p[0]), static_cast<int>(p[1])), p[2]);
        case 3: return UnsharpKernel<double>(p[0]);
        case 4: return LowPassKernel(static_cast<int>(p[0]));
        case 5: return HighPassKernel(static_cast<int>(p[0]));
        case 6: return AverageKernel(Size2d<int>(static_cast<int>(p[0]), static_cast<int>(p[1])));
        case 7: return SobelKernel(static_cast<int>(p[0]), static_cast<int>(p[1]), static_cast<int>(p[2]));
        case 8: return PrewittKernel(static_cast<int>(p[0]), static_cast<int>(p[1]), static_cast<int>(p[2]));
        case 9: return ScharrKernel(static_cast<int>(p[0]), static_cast<int>(p[1]), static_cast<int>(p[2]));
        case 10: return RobertsKernel(static_cast<int>(p[0]), static_cast<int>(p[1]), static_cast<int>(p[2]));
        case 11: return DiskKernel<double>(p[0]);
        case 12: return MotionKernel<double>(static_cast<int>(p[0]), p[1]);
        default: break;
    }
    Exception::Verify(false, "Illegal value.", __FILE__, __LINE__, 0);
    return Array2dT<double>();
}

// The template bodies are in this .cpp, so other files can link only to the types instantiated
// here. A new kernel template needs a line in the macro, a new element type a further use of it.
#define KRT_FSPECIAL_INSTANCE(K)                                               \
    template Array2dT<K> LaplacianKernel<K>(double);                           \
    template Array2dT<K> UnsharpKernel<K>(double);                             \
    template Array2dT<K> GaussianKernel<K>(const Size2d<int>&, double);        \
    template Array2dT<K> LoGKernel<K>(const Size2d<int>&, double);             \
    template Array2dT<K> DiskKernel<K>(double);                                \
    template Array2dT<K> MotionKernel<K>(int, double);
KRT_FSPECIAL_INSTANCE(double)
KRT_FSPECIAL_INSTANCE(float)
#undef KRT_FSPECIAL_INSTANCE
