// The typed bodies of FixFilterMex (see FixFilterT.h).
#include "mex/FixFilter/FixFilterT.h"

#include "Borders/Borders.h"
#include "Exception.h"
#include "Filters/DerivativeFilter.h"
#include "Filters/FSpecial.h"
#include "Filters/ImFilter.h"
#include "Margins2d.h"
#include "NIPPI/NIppiFilter.h"

namespace {

// Only sides 3 and 5 exist for the fixed filters; any other size throws instead of being rounded
// to a neighbour.
IppiMaskSize FixFilterMaskCode(int n) {
    Require(n == 3 || n == 5, "Illegal value");
    return n == 3 ? ippMskSize3x3 : ippMskSize5x5;
}

// Indexed by 3 * row + column: (0, 1) gives 1, (0, 2) gives 3, (1, 0) gives 4, (1, 1) gives 5 and
// (2, 0) gives 2. The remaining pairs give 0, the same as (0, 0).
const int kFixFilterDerivative[9] = {0, 1, 3, 4, 5, 0, 2, 0, 0};

// The order of the arguments matters, since the table is not symmetric: (0, 1) yields 1 but (1, 0)
// yields 4.
int FixFilterDerivativeCode(int row, int column) {
    const int i = 3 * row + column;
    Require(i >= 0 && i < 9, "Illegal value");
    return kFixFilterDerivative[i];
}

Roi2d<int> FixFilterPlane(const Size2d<int>& plane, int i) {
    return Roi2d<int>(0, i * plane.height, plane.width, plane.height);
}

// Runs f(buffer, dst plane) for every plane after filling the bordered buffer.
template <class Tin, class Tout, class F>
void FixFilterEachPlane(const Array2dT<Tin>& src, Array2dT<Tout>& dst, const Size2d<int>& plane, int planes,
                        int borderMode, int rx, int ry, F f) {
    // The buffer is allocated once and refilled for each plane, so f must finish with it before
    // returning and must not reach farther than rx and ry pixels outside the plane.
    Array2dT<Tin> buffer(plane, Margins2d(rx, rx, ry, ry), C1);
    for (int i = 0; i < planes; ++i) {
        Array2dT<Tin> s;
        Array2dT<Tout> d;
        src.GetRoiView(FixFilterPlane(plane, i), s);
        dst.GetRoiView(FixFilterPlane(plane, i), d);
        CopyWithBorders(s, buffer, borderMode, Tin(0));
        f(buffer, d);
    }
}

// Passes each platform status to the exception check. The file and line recorded are those of this
// helper, not of the filter call that failed.
void FixFilterStatus(IppStatus st) { Exception::VerifyIPP(st, __FILE__, __LINE__); }

}  // namespace

// Chooses between the high-pass filter and the derivative family; highPass alone decides, and code
// is looked at only when it is false. In both cases p[0] is the mask side and must be 3 or 5.
template <class Tin, class Tout>
void FixFilterEdgeT(int code, const Array2dT<Tin>& src, Array2dT<Tout>& dst, const double* p,
                    const Size2d<int>& plane, int planes, int borderMode, bool highPass) {
    const int n = static_cast<int>(p[0]);
    if (highPass) {
        const IppiMaskSize mask = FixFilterMaskCode(n);
        const int r = n / 2;
        FixFilterEachPlane(src, dst, plane, planes, borderMode, r, r, [&](const Array2dT<Tin>& b, Array2dT<Tout>& d) {
            FixFilterStatus(ippiFilterHipass(b, d, mask));
        });
        return;
    }
    const int p1 = static_cast<int>(p[1]), p2 = static_cast<int>(p[2]);
    // The type is looked up before the switch, so p1 and p2 must be valid table indices for every
    // derivative filter.
    int kind, type = FixFilterDerivativeCode(p1, p2);
    const int mask = FixFilterMaskCode(n);
    int r = n / 2;
    switch (code) {
        case 7: kind = 3; break;
        case 8: kind = 0; break;
        case 9: kind = 2; break;
        case 10:
            kind = 1;
            // Roberts takes a border of 2 whatever the mask side; n / 2 would leave only 1 for n =
            // 3.
            r = 2;
            // Roberts looks the direction up with the two flags exchanged: p1 = 0, p2 = 1 gives
            // type 4 here, where the other filters get 1.
            type = FixFilterDerivativeCode(p2, p1);
            break;
        default: Require(false, "Illegal value."); return;
    }
    FixFilterEachPlane(src, dst, plane, planes, borderMode, r, r, [&](const Array2dT<Tin>& b, Array2dT<Tout>& d) {
        DerivativeFilter(b, d, kind, type, mask, 0);
    });
}

// The margins follow from the kernel's own size. The kernel goes to ImFilter as given, without the
// half turn FixFilterDouble makes, which changes nothing for a kernel symmetric about its centre.
template <class T>
void FilterPlanesT(const Array2dT<T>& src, Array2dT<T>& dst, const Array2dT<float>& kernel, const Size2d<int>& plane,
                   int planes, int borderMode) {
    FixFilterEachPlane(src, dst, plane, planes, borderMode, kernel.GetWidth() / 2, kernel.GetHeight() / 2,
                       [&](const Array2dT<T>& b, Array2dT<T>& d) { ImFilter(b, d, kernel); });
}

// Builds a single-precision kernel or sets up a platform filter according to code, then runs it
// over each plane. Gradient codes are not accepted here and end in the default case, so the caller
// must have separated the groups first.
template <class T>
void FixFilterKernelT(int code, const Array2dT<T>& src, Array2dT<T>& dst, const double* p, const Size2d<int>& plane,
                      int planes, int borderMode) {
    switch (code) {
        case 0:
            // Size [r, c] covers r rows (x) and c columns (y), as GenerateFilter returns it.
            FilterPlanesT(src, dst,
                          GaussianKernel<float>(Size2d<int>(static_cast<int>(p[1]), static_cast<int>(p[0])), p[3]),
                          plane, planes, borderMode);
            return;
        case 1: FilterPlanesT(src, dst, LaplacianKernel<float>(p[0]), plane, planes, borderMode); return;
        case 3: FilterPlanesT(src, dst, UnsharpKernel<float>(p[0]), plane, planes, borderMode); return;
        case 11: FilterPlanesT(src, dst, DiskKernel<float>(p[0]), plane, planes, borderMode); return;
        case 12:
            // Exchanging the axes mirrors directions about the diagonal, which turns an angle a
            // into 90 - a: 0 becomes 90 and 30 becomes 60.
            FilterPlanesT(src, dst, MotionKernel<float>(static_cast<int>(p[0]), 90.0 - p[1]), plane, planes,
                          borderMode);
            return;
        case 4: {
            const int n = static_cast<int>(p[0]);
            // The side is validated before the margins n / 2 are used: 3 gives a border of 1, 5 a
            // border of 2.
            const IppiMaskSize mask = FixFilterMaskCode(n);
            FixFilterEachPlane(src, dst, plane, planes, borderMode, n / 2, n / 2,
                               [&](const Array2dT<T>& b, Array2dT<T>& d) {
                                   FixFilterStatus(ippiFilterLowpass(b, d, mask));
                               });
            return;
        }
        case 6: {
            // The box's window starts (w - 1) / 2 columns and (h - 1) / 2 rows before the
            // pixel, as on the double road.
            const int w = static_cast<int>(p[1]), h = static_cast<int>(p[0]);
            const Size2d<int> mask(w, h);
            // For an even side the window is lopsided: w = 4 puts the anchor at 1, so it spans one
            // column before the pixel and two after. The margin w / 2 = 2 covers the longer side;
            // for w = 5 the anchor and the margin are both 2.
            const Point2d<int> anchor((w - 1) / 2, (h - 1) / 2);
            FixFilterEachPlane(src, dst, plane, planes, borderMode, w / 2, h / 2,
                               [&](const Array2dT<T>& b, Array2dT<T>& d) {
                                   FixFilterStatus(ippiFilterBox(b, d, mask, anchor));
                               });
            return;
        }
        default: Require(false, "Illegal value.");
    }
}

// The template bodies live in this source file, so callers can link only to the type pairs listed
// here. They match the pairs FixFilterGradient is used with; uint16 images arrive as float.
template void FixFilterEdgeT<unsigned char, short>(int, const Array2dT<unsigned char>&, Array2dT<short>&,
                                                   const double*, const Size2d<int>&, int, int, bool);
template void FixFilterEdgeT<short, short>(int, const Array2dT<short>&, Array2dT<short>&, const double*,
                                           const Size2d<int>&, int, int, bool);
template void FixFilterEdgeT<float, float>(int, const Array2dT<float>&, Array2dT<float>&, const double*,
                                           const Size2d<int>&, int, int, bool);

// Instantiates both smoothing templates for one pixel type. A new pixel type in FixFilterSmooth
// needs its own line below, or the link fails; double has none because FixFilterDouble handles it.
#define KRT_FIXFILTERT_INSTANCE(T)                                                                              \
    template void FixFilterKernelT<T>(int, const Array2dT<T>&, Array2dT<T>&, const double*, const Size2d<int>&, \
                                      int, int);                                                               \
    template void FilterPlanesT<T>(const Array2dT<T>&, Array2dT<T>&, const Array2dT<float>&, const Size2d<int>&, \
                                   int, int);
KRT_FIXFILTERT_INSTANCE(unsigned char)
KRT_FIXFILTERT_INSTANCE(unsigned short)
KRT_FIXFILTERT_INSTANCE(short)
KRT_FIXFILTERT_INSTANCE(float)
#undef KRT_FIXFILTERT_INSTANCE
