// The named structuring-element shapes and their decompositions.
#include "Strel/SpecialStrel.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "Common/LinSpace.h"
#include "Common/Interp.h"
#include "Common/Round.h"
#include "DynamicVector2.h"
#include "Morphology/DigitizeLine.h"
#include "Strel/StrelArrays.h"
#include "VectorNT.h"

using namespace strel_detail;

namespace {

// In this file it sets the angle step of the disk directions and the line lengths and profile
// range of the ball; LineStrel converts degrees with its own factor.
const double kStrelPi = 3.14159265358979323846;

// An m x n mask of zeros (first dimension m); "Structuring element is too large"
// beyond the cell limit.
ArrayNT<unsigned char> Mask2d(std::int64_t m, std::int64_t n, unsigned char value = 0) {
    // Both extents are bounded before the product is formed, so m * n stays within 2^52 and cannot
    // overflow, and the casts to int below are exact. A zero extent passes and gives an empty
    // mask.
    Verify(m >= 0 && n >= 0 && m <= kMaxStrelCells && n <= kMaxStrelCells && m * n <= kMaxStrelCells,
           "Structuring element is too large");
    ArrayNT<unsigned char> a;
    MakeFilled(a, {static_cast<int>(m), static_cast<int>(n)}, value);
    return a;
}

// The first dimension varies fastest, so cell (i, j) lies at i + j * rows. There is no range
// check: callers must derive i and j from the extents they gave to Mask2d.
inline void SetCell(ArrayNT<unsigned char>& a, int i, int j, unsigned char v = 1) {
    a.GetData()[i + static_cast<std::int64_t>(j) * a.GetDim(0)] = v;
}

// One flat element of the mask, and the mask as the whole neighbourhood.
CStrel OneElement(const ArrayNT<unsigned char>& mask) {
    // The constructor fills only the decomposition, so the whole shape has to be set separately;
    // the height of the result stays empty.
    CStrel s(mask);
    s.SetNhood(mask);
    return s;
}

// The (2a + 1) x (2a + 1) mask of the cells whose offsets (x, y) from the centre
// satisfy f(x, y) <= t, evaluated in single precision.
template <class F>
ArrayNT<unsigned char> GridMask(int a, float t, F f) {
    // A negative a gives a negative n, which Mask2d refuses before the loops run. For a = 2 the
    // mask is 5 x 5 and offset (-2, 1) lands in cell (0, 3).
    const std::int64_t n = 2 * static_cast<std::int64_t>(a) + 1;
    ArrayNT<unsigned char> m = Mask2d(n, n);
    for (int j = -a; j <= a; ++j)
        for (int i = -a; i <= a; ++i)
            if (f(static_cast<float>(i), static_cast<float>(j)) <= t) SetCell(m, i + a, j + a);
    return m;
}

// Halves move away from zero on both sides, 2.5 to 3 and -2.5 to -3, so opposite directions get
// mirrored end points. The range is checked before the cast because converting an out-of-range
// double to int is undefined.
int RoundHalfAway(double x) {
    const double r = x >= 0 ? std::floor(x + 0.5) : -std::floor(0.5 - x);
    Verify(std::fabs(r) <= kMaxStrelCells, "Structuring element is too large");
    return static_cast<int>(r);
}

// The four cells at distance o from the centre of a (2o + 1)-square along the axes.
ArrayNT<unsigned char> Rim(int o) {
    // The centre itself stays 0. For o = 2 the mask is 5 x 5 with cells (2, 0), (0, 2), (2, 4) and
    // (4, 2). Mask2d also bounds s, so 2 * o below fits an int.
    const std::int64_t s = 2 * static_cast<std::int64_t>(o);
    ArrayNT<unsigned char> m = Mask2d(s + 1, s + 1);
    SetCell(m, o, 0);
    SetCell(m, 0, o);
    SetCell(m, o, 2 * o);
    SetCell(m, 2 * o, o);
    return m;
}

}  // namespace

CStrel RectangleStrel(Size2d<int> size) {
    const std::int64_t w = size.width, h = size.height;
    const std::int64_t product = w * h;
    if (product == 0) return CStrel();
    // Mask2d refuses negative extents here, before the division by w + h, which could be zero for
    // extents of opposite sign.
    const ArrayNT<unsigned char> nhood = Mask2d(w, h, 1);
    // The ratio compares the cells of the whole mask with those of the two lines. A 4 x 4 square
    // gives 16 / 8 = 2 and is split; 3 x 5 gives 15 / 8 = 1.875 and stays whole.
    const double ratio = static_cast<double>(product) / static_cast<double>(w + h);
    if (ratio < 2.0) return OneElement(nhood);
    CStrel s;
    s.Append(CSingleStrel(Mask2d(w, 1, 1)));
    s.Append(CSingleStrel(Mask2d(1, h, 1)));
    s.SetNhood(nhood);
    return s;
}

CStrel SquareStrel(int size) { return RectangleStrel(Size2d<int>(size, size)); }

CStrel BoxStrel(CVector2<int> dims) {
    const int n = dims.GetSize();
    if (n == 0) return CStrel();
    std::int64_t product = 1, sum = 0;
    for (int k = 0; k < n; ++k) {
        if (dims[k] == 0) return CStrel();
        product *= dims[k];
        sum += dims[k];
        // Checking inside the loop keeps the next multiplication within 64 bits. It also means
        // that extents {16384, 16384, 0} fail at the second one, before the zero that would return
        // an empty element is reached.
        Verify(product <= kMaxStrelCells, "Structuring element is too large");
    }
    ArrayNT<unsigned char> nhood;
    MakeFilled(nhood, ToStd(dims), static_cast<unsigned char>(1));
    if (static_cast<double>(product) / static_cast<double>(sum) < 2.0) return OneElement(nhood);
    CStrel s;
    for (int k = 0; k < n; ++k) {
        std::vector<int> line(static_cast<size_t>(n), 1);
        line[static_cast<size_t>(k)] = dims[k];
        ArrayNT<unsigned char> m;
        MakeFilled(m, line, static_cast<unsigned char>(1));
        // An extent of 1 yields a one-cell line, which Append drops unless it is the first.
        // Extents {1, 9, 9} therefore keep three elements, {9, 1, 9} only two.
        s.Append(CSingleStrel(m));
    }
    s.SetNhood(nhood);
    return s;
}

CStrel DiamondStrel(int a) {
    if (a <= 2) {
        ArrayNT<unsigned char> m =
            GridMask(a, static_cast<float>(a), [](float x, float y) { return std::fabs(x) + std::fabs(y); });
        CStrel s;
        s.Append(CSingleStrel(m));
        s.SetNhood(m);
        return s;
    }
    CStrel s;
    ArrayNT<unsigned char> cross = Mask2d(3, 3, 1);
    SetCell(cross, 0, 0, 0);
    SetCell(cross, 0, 2, 0);
    SetCell(cross, 2, 0, 0);
    SetCell(cross, 2, 2, 0);
    s.Append(CSingleStrel(cross));
    // The cross and the m rims of radius 1, 2, 4, ... add up to radius 2^m, which is the value of
    // o after the loop. For a = 5, m is 2, the radii 1 + 1 + 2 make 4, and r = 1 completes the
    // shape.
    const int m = static_cast<int>(std::floor(std::log(static_cast<double>(a)) / std::log(2.0)));
    int o = 1;
    for (int k = 0; k < m; ++k) {
        s.Append(CSingleStrel(Rim(o)));
        o *= 2;
    }
    const int r = a - o;
    // A rim leaves no holes only while its radius is at most the radius already built. That holds
    // in the loop, where each rim equals the sum so far, and here, where r is the remainder below
    // the next doubling.
    if (r > 0) s.Append(CSingleStrel(Rim(r)));
    return s;
}

CStrel OctagonStrel(int a) {
    const float t = static_cast<float>(a + a / 3.0);
    ArrayNT<unsigned char> nhood =
        GridMask(a, t, [](float x, float y) { return std::fabs(x) + std::fabs(y); });
    CStrel s;
    s.SetNhood(nhood);
    const int k = a / 3;
    static const int lines[4][3][2] = {{{1, 0}, {1, 1}, {1, 2}},
                                       {{0, 1}, {1, 1}, {2, 1}},
                                       {{0, 0}, {1, 1}, {2, 2}},
                                       {{0, 2}, {1, 1}, {2, 0}}};
    // One group reaches 3 cells along each axis and 4 in |di| + |dj|, so a / 3 groups reach a and
    // 4a / 3, the same bounds as the mask above. For a = 6 that is two groups, reach 6 and t = 8.
    for (int g = 0; g < k; ++g)
        for (const auto& line : lines) {
            ArrayNT<unsigned char> m = Mask2d(3, 3);
            for (const auto& cell : line) SetCell(m, cell[0], cell[1]);
            s.Append(CSingleStrel(m));
        }
    return s;
}

CStrel PairStrel(int c, int r) {
    const std::int64_t ar = std::llabs(static_cast<std::int64_t>(r)), ac = std::llabs(static_cast<std::int64_t>(c));
    // The odd extents keep the origin on the centre cell whatever the signs. For c = 2, r = -1 the
    // mask is 3 x 5, the origin is (1, 2) and the second cell is (0, 4). With both offsets 0 the
    // two writes hit the same cell.
    ArrayNT<unsigned char> m = Mask2d(2 * ar + 1, 2 * ac + 1);
    SetCell(m, static_cast<int>(ar), static_cast<int>(ac));
    SetCell(m, static_cast<int>(ar + r), static_cast<int>(ac + c));
    return OneElement(m);
}

CStrel PeriodicLineStrel(int p, int c, int r) {
    const std::int64_t P = p < 0 ? 0 : p;
    const std::int64_t ar = std::llabs(static_cast<std::int64_t>(r)), ac = std::llabs(static_cast<std::int64_t>(c));
    ArrayNT<unsigned char> m = Mask2d(2 * P * ar + 1, 2 * P * ac + 1);
    // The term k * r runs between -P * ar and P * ar, so every index stays inside the mask. For p
    // = 2, c = 1, r = -3 the mask is 13 x 5 and the cells run from (12, 0) through (6, 2) to (0,
    // 4).
    for (std::int64_t k = -P; k <= P; ++k) SetCell(m, static_cast<int>(P * ar + k * r), static_cast<int>(P * ac + k * c));
    return OneElement(m);
}

CStrel LineStrel(int length, double angle) {
    Verify(std::isfinite(angle), "Input \"Angle\" must be finite");
    const double t = angle * 0.017453292519943295;
    const double half = (length - 1) * 0.5;
    // The half length is rounded and then used on both sides, so the mask has odd extents. Length
    // 6 at angle 0 gives 2.5, rounded to 3, and hence 7 cells.
    const int c = RoundHalfAway(half * std::cos(t));
    const int s = RoundHalfAway(half * std::sin(t));
    CDynamicVector2<int> xs, ys;
    // The second coordinate goes from s down to -s because row indices grow downwards; this makes
    // positive angles turn counter-clockwise. Angles past 90 degrees make c negative, hence the
    // absolute values for the extents.
    DigitizeLine(-c, c, s, -s, xs, ys);
    const int as = std::abs(s), ac = std::abs(c);
    ArrayNT<unsigned char> m = Mask2d(2 * static_cast<std::int64_t>(as) + 1, 2 * static_cast<std::int64_t>(ac) + 1);
    for (int k = 0; k < xs.GetSize(); ++k) SetCell(m, as + ys[k], ac + xs[k]);
    return OneElement(m);
}

CStrel DiskStrel(int a, int n) {
    Verify(n == 0 || n == 4 || n == 6 || n == 8, "Illegal value");
    if (n == 0 || a <= 2) {
        ArrayNT<unsigned char> m = GridMask(a, static_cast<float>(a), [](float x, float y) {
            return std::sqrt(x * x + y * y);
        });
        CStrel s;
        s.Append(CSingleStrel(m));
        s.SetNhood(m);
        return s;
    }
    static const int dirs4[][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}};
    static const int dirs6[][2] = {{1, 0}, {1, 2}, {2, 1}, {0, 1}, {-1, 2}, {-2, 1}};
    static const int dirs8[][2] = {{1, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 1}, {-1, 2}, {-1, 1}, {-2, 1}};
    const int(*dirs)[2] = n == 4 ? dirs4 : (n == 6 ? dirs6 : dirs8);
    const double theta = kStrelPi / (2.0 * n);
    // K is the half length wanted from each line. Dividing it by the step length below gives lines
    // of similar real length in all directions: a = 10, n = 4 has K = 3.98, so p is 3 along the
    // axes and 2 on the diagonals.
    const double K = 2.0 * a / ((std::cos(theta) + 1.0) / std::sin(theta));
    CStrel s;
    // The reach of the periodic lines along the second dimension: the sum of p |c|.
    std::int64_t reach = 0;
    for (int d = 0; d < n; ++d) {
        const int r = dirs[d][0], c = dirs[d][1];
        const int p = static_cast<int>(std::floor(K / std::sqrt(static_cast<double>(r * r + c * c))));
        // When p is 0 the line is a single cell, kept only as the first element. For a = 3, n = 8
        // K is about 0.59, so one such cell remains and the two closing lines of 5 cells give the
        // shape its extent.
        s.AppendStrel(PeriodicLineStrel(p, c, r));
        reach += static_cast<std::int64_t>(p) * std::abs(c);
    }
    // The direction tables are symmetric in r and c, so one reach serves both dimensions. For a =
    // 10, n = 4 it is 2 + 3 + 2 = 7, d is 3, and lines of 5 cells are added. With d = 1 they would
    // be single cells.
    const std::int64_t d = a - reach;
    if (d >= 2) {
        const int len = static_cast<int>(2 * d - 1);
        s.AppendStrel(LineStrel(len, 90.0));
        s.AppendStrel(LineStrel(len, 0.0));
    }
    return s;
}

CStrel BallStrel(int R, double H, int n) {
    Verify(n >= 0 && n % 2 == 0, "Illegal value");
    CStrel s;
    // A zero radius is handled first because the other branches divide by R.
    if (R == 0) {
        ArrayNT<unsigned char> m = Mask2d(1, 1, 1);
        ArrayNT<double> h;
        MakeFilled(h, {1, 1}, 1.0);
        s.Append(CSingleStrel(m, h));
        s.SetNhood(m);
        s.SetHeight(h);
        return s;
    }
    if (n == 0) {
        const std::int64_t size = 2 * static_cast<std::int64_t>(R) + 1;
        ArrayNT<unsigned char> m = Mask2d(size, size);
        ArrayNT<double> h;
        MakeFilled(h, {static_cast<int>(size), static_cast<int>(size)}, 0.0);
        const float r2 = static_cast<float>(static_cast<double>(R) * R);
        const float scale = static_cast<float>(H / R);
        for (int j = -R; j <= R; ++j)
            for (int i = -R; i <= R; ++i) {
                const float x = static_cast<float>(i), y = static_cast<float>(j);
                float z = x * x + y * y;
                const std::int64_t at = (i + R) + static_cast<std::int64_t>(j + R) * size;
                // Membership is tested before z is clamped. The clamp then keeps the square root
                // real outside the ball, where the height becomes 0. For R = 2, H = 1 cell offset
                // (1, 1) gets sqrt(4 - 2) * 0.5 = 0.707.
                if (z <= r2) m.GetData()[at] = 1;
                if (z > r2) z = r2;
                z = r2 - z;
                z = std::sqrt(z);
                z = z * scale;
                h.GetData()[at] = static_cast<double>(z);
            }
        CSingleStrel e(m, h);
        s.SetNhood(m);
        s.SetHeight(h);
        s.Append(e);
        return s;
    }
    // Profile of the ball along a line: abscissae Pf = t - sin t cos t - pi/2 and
    // values Q = sin^2 t over t in [0, pi].
    VectorNT<double> t(100), pf(100), q(100);
    LinSpace(0.0, kStrelPi, 100, t);
    for (int k = 0; k < 100; ++k) {
        const double st = std::sin(t.GetData()[k]), ct = std::cos(t.GetData()[k]);
        pf.GetData()[k] = (t.GetData()[k] - st * ct) + -1.5707963267948966;
        q.GetData()[k] = st * st;
    }
    const int m = n / 2;
    // Half the length of a line. At this distance the scaled argument below equals pi/2, the end
    // of the profile, where the height is 0.
    const double w2 = (R * kStrelPi / n) * 0.5;
    std::vector<int> dx(static_cast<size_t>(n)), dy(static_cast<size_t>(n));
    for (int i = 0; i < m; ++i) {
        const double ai = i * kStrelPi / n;
        dx[static_cast<size_t>(i)] = Round(w2 * std::cos(ai));
        dy[static_cast<size_t>(i)] = Round(w2 * std::sin(ai));
        // The second half of the directions is the first turned by 90 degrees after rounding, so
        // perpendicular lines match exactly.
        dx[static_cast<size_t>(i + m)] = -dy[static_cast<size_t>(i)];
        dy[static_cast<size_t>(i + m)] = dx[static_cast<size_t>(i)];
    }
    for (int j = 0; j < n; ++j) {
        CDynamicVector2<int> xs, ys;
        DigitizeLine(0, dx[static_cast<size_t>(j)], 0, dy[static_cast<size_t>(j)], xs, ys);
        const int D = xs.GetSize();
        for (int k = 1; k < D; ++k) {
            const int x = xs[k], y = ys[k];
            // The half line from the origin is mirrored onto the other side. D is fixed before the
            // vector grows, and k starts at 1 so that the origin is not repeated: 3 digitized
            // cells become 5.
            xs[D + k - 1] = -x;
            ys[D + k - 1] = -y;
        }
        const int count = xs.GetSize();
        VectorNT<double> dist(count), hs(count);
        int mx = 0, my = 0;
        for (int k = 0; k < count; ++k) {
            const double x = xs[k], y = ys[k];
            // Rounding can carry an end slightly past the profile: R = 10, n = 4 gives dx = 4 and
            // the argument 1.6, above pi/2 = 1.571.
            dist.GetData()[k] = std::sqrt(x * x + y * y) * (static_cast<double>(n) / R);
            mx = std::min(mx, xs[k]);
            my = std::min(my, ys[k]);
        }
        Interp1NonUniform(pf, q, dist, hs, imLinear, ifNone, 0.0);
        // The line is symmetric, so the minima alone fix the extents, and -my, -mx is the centre.
        // With my = -1 and mx = -4 the mask is 3 x 9.
        ArrayNT<unsigned char> mask = Mask2d(1 - 2 * static_cast<std::int64_t>(my), 1 - 2 * static_cast<std::int64_t>(mx));
        ArrayNT<double> h;
        MakeFilled(h, {1 - 2 * my, 1 - 2 * mx}, 0.0);
        for (int k = 0; k < count; ++k) {
            const std::int64_t at = (ys[k] - my) + static_cast<std::int64_t>(xs[k] - mx) * (1 - 2 * my);
            mask.GetData()[at] = 1;
            // The profile is about 1 at the origin, so n lines of H / n add up to about H there.
            h.GetData()[at] = hs.GetData()[k] * H / n;
        }
        s.Append(CSingleStrel(mask, h));
    }
    return s;
}
