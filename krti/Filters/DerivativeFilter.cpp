// The fixed derivative operators (see DerivativeFilter.h), through the platform's
// Prewitt, Roberts, Scharr and Sobel filters. Sobel takes the mask forms for every
// direction, so that a 5 x 5 mask gives the 5 x 5 first derivatives too.
#include "Filters/DerivativeFilter.h"

#include "Exception.h"
#include "Margins2d.h"
#include "NIPPCV/NIppcvSobelMask.h"
#include "NIPPI/NIppiFilter.h"

namespace {

void DerivativeCheck(int status) { Exception::VerifyIPP(static_cast<IppStatus>(status), __FILE__, __LINE__); }

template <class A, class B>
void DerivativeSizes(const Array2dT<A>& s, const Array2dT<B>& d) {
    const bool emptyS = s.GetWidth() == 0 || s.GetHeight() == 0;
    const bool emptyD = d.GetWidth() == 0 || d.GetHeight() == 0;
    Require((s.GetWidth() == d.GetWidth() && s.GetHeight() == d.GetHeight()) || (emptyS && emptyD),
                     "Sizes mismatch");
}

// Roberts on short or float: up reads the window moved down by rowShift rows, down the
// window moved by one column and one row.
template <class T>
void DerivativeRoberts(const Array2dT<T>& src, Array2dT<T>& dst, int type, int rowShift) {
    Array2dT<T> view;
    if (type == 1) {
        src.GetRoiView(Roi2d<int>(0, rowShift, src.GetWidth(), src.GetHeight()), view);
        DerivativeCheck(ippiFilterRobertsUp(view, dst));
    } else if (type == 4) {
        src.GetRoiView(Roi2d<int>(1, 1, src.GetWidth(), src.GetHeight()), view);
        DerivativeCheck(ippiFilterRobertsDown(view, dst));
    } else {
        Require(false, "Illegal derivative type");
    }
}

IppiMaskSize DerivativeMask(int mask) {
    Require(mask == 33 || mask == 55, "Illegal value");
    return static_cast<IppiMaskSize>(mask);
}

}  // namespace

void DerivativeFilter(const Array2dT<unsigned char>& src, Array2dT<short>& dst, int kind, int type, int mask,
                      unsigned char) {
    DerivativeSizes(src, dst);
    const int w = src.GetWidth(), h = src.GetHeight();
    switch (kind) {
        case 0:
        case 1: {
            // A short working copy of the region and the margin the operator reads.
            const bool down = kind == 1 && type == 4;
            if (kind == 1) Require(type == 1 || type == 4, "Illegal derivative type");
            Array2dT<unsigned char> grown;
            if (down)
                src.GetRoiView(Roi2d<int>(0, 0, w + 2, h + 2), grown);
            else
                src.GetRoiView(Roi2d<int>(-1, -1, w + 2, h + 2), grown);
            Array2dT<short> work(Size2d<int>(w, h), Margins2d(1, down ? 2 : 1, 1, down ? 2 : 1), C1);
            Array2dT<short> whole;
            work.GetMemView(whole);
            for (int y = 0; y < h + 2; ++y) {
                const unsigned char* s = grown.GetRowData(y);
                short* d = whole.GetRowData(y);
                for (int x = 0; x < w + 2; ++x) d[x] = s[x];
            }
            if (kind == 0) {
                DerivativeCheck(ippiFilterPrewitt(work, dst, type));
            } else if (!down) {
                DerivativeCheck(ippiFilterRobertsUp(work, dst));
            } else {
                // work(x, y) of the region holds src(x + 1, y + 1).
                DerivativeCheck(ippiFilterRobertsDown(work, dst));
            }
            return;
        }
        case 2: DerivativeCheck(ippiFilterScharr(src, dst, type)); return;
        case 3: DerivativeCheck(ippiFilterSobelMask(src, dst, type, DerivativeMask(mask))); return;
        default: Require(false, "Illegal value");
    }
}

void DerivativeFilter(const Array2dT<short>& src, Array2dT<short>& dst, int kind, int type, int, unsigned char rowShift) {
    DerivativeSizes(src, dst);
    switch (kind) {
        case 0: DerivativeCheck(ippiFilterPrewitt(src, dst, type)); return;
        case 1: DerivativeRoberts(src, dst, type, rowShift ? 1 : 0); return;
        default: Require(false, "Illegal value");
    }
}

void DerivativeFilter(const Array2dT<float>& src, Array2dT<float>& dst, int kind, int type, int mask,
                      unsigned char rowShift) {
    DerivativeSizes(src, dst);
    switch (kind) {
        case 0: DerivativeCheck(ippiFilterPrewitt(src, dst, type)); return;
        case 1: DerivativeRoberts(src, dst, type, rowShift ? 1 : 0); return;
        case 2: DerivativeCheck(ippiFilterScharr(src, dst, type)); return;
        case 3: DerivativeCheck(ippiFilterSobelMask(src, dst, type, DerivativeMask(mask))); return;
        default: Require(false, "Illegal value");
    }
}
