// ImTransform's output grid through a chain of boxes and affine maps
// (ImTransformGridVector.h), compiled for every vector target and chosen at run time:
// separate multiplies and adds, the whole chain in registers.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "mex/ImTransform/ImTransformGrid_hwy.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "mex/ImTransform/ImTransformGridVector.h"

HWY_BEFORE_NAMESPACE();
namespace krt::imtransform::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The chain of ImTransform's own grid: the output box, one affine map, the input box,
// with every coefficient in a register. The operations of the general loop below, in
// its order: y through the first box; x, one value, through the box and multiplied by
// the affine map's m0 and m3 once; then the affine map and the second box per point.
// Returns the points done (a multiple of the lane count).
int GridBoxAffineBox(const double* m, double x0, double y0, int n, double* ox, double* oy) {
    const hn::ScalableTag<double> d;
    using V = hn::Vec<decltype(d)>;
    const int lanes = static_cast<int>(hn::Lanes(d));
    const double* b0 = m;
    const double* a = m + 6;
    const double* b2 = m + 12;
    const double cx = x0 * b0[0] + b0[2];
    const V by1 = hn::Set(d, b0[1]), by3 = hn::Set(d, b0[3]);
    const V ax = hn::Set(d, cx * a[0]), ay = hn::Set(d, cx * a[3]);
    const V a1 = hn::Set(d, a[1]), a2 = hn::Set(d, a[2]), a4 = hn::Set(d, a[4]), a5 = hn::Set(d, a[5]);
    const V cx0 = hn::Set(d, b2[0]), cx2 = hn::Set(d, b2[2]), cy1 = hn::Set(d, b2[1]), cy3 = hn::Set(d, b2[3]);
    const V iota = hn::Iota(d, 0.0);
    auto point = [&](V y, double* px, double* py) HWY_ATTR {
        y = hn::Add(hn::Mul(y, by1), by3);
        const V x = hn::Add(hn::Add(ax, hn::Mul(y, a1)), a2);
        y = hn::Add(hn::Add(ay, hn::Mul(y, a4)), a5);
        hn::StoreU(hn::Add(hn::Mul(x, cx0), cx2), d, px);
        hn::StoreU(hn::Add(hn::Mul(y, cy1), cy3), d, py);
    };
    // The points' y0 + p, two vectors stepped by whole numbers (exact): a conversion
    // of p per vector would chain through the conversion's register.
    V ya = hn::Add(iota, hn::Set(d, y0));
    V yb = hn::Add(ya, hn::Set(d, static_cast<double>(lanes)));
    const V step = hn::Set(d, static_cast<double>(2 * lanes));
    int p = 0;
    for (; p + 2 * lanes <= n; p += 2 * lanes) {
        point(ya, ox + p, oy + p);
        point(yb, ox + p + lanes, oy + p + lanes);
        ya = hn::Add(ya, step);
        yb = hn::Add(yb, step);
    }
    if (p + lanes <= n) {
        point(ya, ox + p, oy + p);
        p += lanes;
    }
    return p;
}

void GridChainTarget(const unsigned char* box, const double* m, int steps, double x0, double y0, int n, double* ox,
                     double* oy) {
    const hn::ScalableTag<double> d;
    using V = hn::Vec<decltype(d)>;
    const int lanes = static_cast<int>(hn::Lanes(d));
    const auto iota = hn::Iota(d, 0.0);
    int p = 0;
    if (steps == 3 && box[0] && !box[1] && box[2]) p = GridBoxAffineBox(m, x0, y0, n, ox, oy);
    // Four vectors per walk through the chain: the walk's tests and loads once for them.
    constexpr int kGroup = 4;
    for (; p + kGroup * lanes <= n; p += kGroup * lanes) {
        V y[kGroup], x[kGroup];
        for (int g = 0; g < kGroup; ++g) {
            y[g] = hn::Add(iota, hn::Set(d, y0 + (p + g * lanes)));  // integers: exact
            x[g] = hn::Zero(d);
        }
        double cx = x0;
        bool one = true;  // x is cx for every lane
        for (int k = 0; k < steps; ++k) {
            const double* c = m + 6 * k;
            const V c0 = hn::Set(d, c[0]), c1 = hn::Set(d, c[1]), c2 = hn::Set(d, c[2]);
            const V c3 = hn::Set(d, c[3]), c4 = hn::Set(d, c[4]), c5 = hn::Set(d, c[5]);
            if (box[k]) {
                if (one)
                    cx = cx * c[0] + c[2];
                else
                    for (int g = 0; g < kGroup; ++g) x[g] = hn::Add(hn::Mul(x[g], c0), c2);
                for (int g = 0; g < kGroup; ++g) y[g] = hn::Add(hn::Mul(y[g], c1), c3);
            } else if (one) {
                const V ax = hn::Set(d, cx * c[0]), ay = hn::Set(d, cx * c[3]);
                for (int g = 0; g < kGroup; ++g) {
                    const V nx = hn::Add(hn::Add(ax, hn::Mul(y[g], c1)), c2);
                    y[g] = hn::Add(hn::Add(ay, hn::Mul(y[g], c4)), c5);
                    x[g] = nx;
                }
                one = false;
            } else {
                for (int g = 0; g < kGroup; ++g) {
                    const V nx = hn::Add(hn::Add(hn::Mul(x[g], c0), hn::Mul(y[g], c1)), c2);
                    y[g] = hn::Add(hn::Add(hn::Mul(x[g], c3), hn::Mul(y[g], c4)), c5);
                    x[g] = nx;
                }
            }
        }
        for (int g = 0; g < kGroup; ++g) {
            hn::StoreU(one ? hn::Set(d, cx) : x[g], d, ox + p + g * lanes);
            hn::StoreU(y[g], d, oy + p + g * lanes);
        }
    }
    for (; p + lanes <= n; p += lanes) {
        V y = hn::Add(iota, hn::Set(d, y0 + p));  // integers: exact
        V x = hn::Zero(d);
        double cx = x0;
        bool one = true;  // x is cx for every lane
        for (int k = 0; k < steps; ++k) {
            const double* c = m + 6 * k;
            if (box[k]) {
                if (one)
                    cx = cx * c[0] + c[2];
                else
                    x = hn::Add(hn::Mul(x, hn::Set(d, c[0])), hn::Set(d, c[2]));
                y = hn::Add(hn::Mul(y, hn::Set(d, c[1])), hn::Set(d, c[3]));
            } else if (one) {
                const V nx = hn::Add(hn::Add(hn::Set(d, cx * c[0]), hn::Mul(y, hn::Set(d, c[1]))), hn::Set(d, c[2]));
                y = hn::Add(hn::Add(hn::Set(d, cx * c[3]), hn::Mul(y, hn::Set(d, c[4]))), hn::Set(d, c[5]));
                x = nx;
                one = false;
            } else {
                const V nx = hn::Add(hn::Add(hn::Mul(x, hn::Set(d, c[0])), hn::Mul(y, hn::Set(d, c[1]))),
                                     hn::Set(d, c[2]));
                y = hn::Add(hn::Add(hn::Mul(x, hn::Set(d, c[3])), hn::Mul(y, hn::Set(d, c[4]))), hn::Set(d, c[5]));
                x = nx;
            }
        }
        hn::StoreU(one ? hn::Set(d, cx) : x, d, ox + p);
        hn::StoreU(y, d, oy + p);
    }
    for (; p < n; ++p) {
        double y = y0 + p, x = 0.0, cx = x0;
        bool one = true;
        for (int k = 0; k < steps; ++k) {
            const double* c = m + 6 * k;
            if (box[k]) {
                if (one)
                    cx = cx * c[0] + c[2];
                else
                    x = x * c[0] + c[2];
                y = y * c[1] + c[3];
            } else {
                const double u = one ? cx : x;
                const double nx = (u * c[0] + y * c[1]) + c[2];
                y = (u * c[3] + y * c[4]) + c[5];
                x = nx;
                one = false;
            }
        }
        ox[p] = one ? cx : x;
        oy[p] = y;
    }
}

}  // namespace krt::imtransform::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace krt::imtransform {
HWY_EXPORT(GridChainTarget);

void GridChainVector(const unsigned char* box, const double* m, int steps, double x0, double y0, int n, double* ox,
                     double* oy) {
    HWY_DYNAMIC_DISPATCH(GridChainTarget)(box, m, steps, x0, y0, n, ox, oy);
}
}  // namespace krt::imtransform
#endif
