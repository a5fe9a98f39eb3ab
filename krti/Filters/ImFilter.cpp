// The two-dimensional filtering engine (see ImFilter.h). Every route ends in the
// platform's general filter, which applies its kernel reversed over the window whose
// first element lies (pa.x, pa.y) before the pixel; handing it the kernel unchanged
// with pa = (w - 1 - ax, h - 1 - ay) gives the convolution about (ax, ay) that the
// callers rely on, for even kernel sizes too.
#include "Filters/ImFilter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Exception.h"
#include "MatLink.h"
#include "NIPPI/NIppiFilter.h"
#include "PayingGrain.h"
#include "ipp.h"

namespace {

bool ImFilterEmpty(const ArrayN& a) { return a.GetWidth() == 0 || a.GetHeight() == 0; }

// The anchor of the contract turned into the platform's window placement.
template <class K>
Point2d<int> ImFilterPlatformAnchor(const Array2dT<K>& kernel, const Point2d<int>& anchor) {
    return Point2d<int>(kernel.GetWidth() - 1 - anchor.x, kernel.GetHeight() - 1 - anchor.y);
}

// Size, border and kernel-layout checks shared by every route.
template <class T, class K>
void ImFilterCheck(const Array2dT<T>& src, const Array2dT<T>& dst, const Array2dT<K>& kernel,
                   const Point2d<int>& pa, bool sizes) {
    if (sizes)
        Require((src.GetWidth() == dst.GetWidth() && src.GetHeight() == dst.GetHeight()) ||
                           (ImFilterEmpty(src) && ImFilterEmpty(dst)),
                       "Sizes mismatch: Src, Dst");
    Require(kernel.GetWidth() > 0 && kernel.GetHeight() > 0 && pa.x >= 0 && pa.y >= 0 &&
                       src.isFilterable(kernel.GetRoiSize(), pa),
                   "Filter kernel exceeding image borders");
    Require(kernel.isContinuousRowsMemory(), "Kernel should be defined as continuous memory region");
}

// The direct route of one element type, block by block through the platform filter.
template <class T>
class CImFilterBlocksDirect : public IOpNhood<T, T> {
public:
    CImFilterBlocksDirect(const Array2dT<T>& s, Array2dT<T>& d, const Array2dT<float>& k, const Point2d<int>& pa)
        : IOpNhood<T, T>(s, d), kernel(k), anchor(pa) {}
    // Strips of whole rows that pay for their threads: a pixel reads and writes a sample
    // and takes a multiply-add per kernel tap; a small image stays one block.
    bool SetGrainSize() override {
        const double taps = static_cast<double>(kernel.GetWidth()) * kernel.GetHeight();
        const ElementWork work{2.0 * sizeof(T), std::max(1.0, taps / 2)};
        PayingGrains2d(this->region.width, this->region.height, work, GetThreadPoolSize(), this->xGrain, this->yGrain);
        return true;
    }
    void ComputeRoi(Array2dT<T>& s, Array2dT<T>& d) override {
        Exception::VerifyIPP(ippiFilter(s, d, kernel, anchor), __FILE__, __LINE__);
    }

private:
    const Array2dT<float>& kernel;
    Point2d<int> anchor;
};

template <class T>
void ImFilterDirect(const Array2dT<T>& src, Array2dT<T>& dst, const Array2dT<float>& kernel,
                    const Point2d<int>& anchor) {
    const Point2d<int> pa = ImFilterPlatformAnchor(kernel, anchor);
    ImFilterCheck(src, dst, kernel, pa, true);
    if (ImFilterEmpty(src)) return;
    CImFilterBlocksDirect<T> op(src, dst, kernel, pa);
    op.Run();
}

// A result W stored into T: rounded to nearest (halves to even, the platform's rule)
// and saturated; NaN gives 0.
template <class T, class W>
T ImFilterNarrow(W v) {
    const double x = static_cast<double>(v);
    if (!(x == x)) return T(0);
    if (x <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (x >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(std::nearbyint(x));
}

// The working-copy route: the whole bordered source widened to W, filtered as W, the
// result narrowed back into dst.
template <class T, class W>
void ImFilterWorking(const Array2dT<T>& src, Array2dT<T>& dst, const Array2dT<float>& kernel,
                     const Point2d<int>& anchor) {
    const Point2d<int> pa = ImFilterPlatformAnchor(kernel, anchor);
    ImFilterCheck(src, dst, kernel, pa, true);
    Require(src.GetChannelType() == C1 && dst.GetChannelType() == C1, "Illegal input value");
    if (ImFilterEmpty(src)) return;
    Array2dT<T> whole;
    src.GetMemView(whole);
    Array2dT<W> work(whole.GetRoiSize(), C1);
    for (int y = 0; y < whole.GetHeight(); ++y) {
        const T* s = whole.GetRowData(y);
        W* w = work.GetRowData(y);
        for (int x = 0; x < whole.GetWidth(); ++x) w[x] = static_cast<W>(s[x]);
    }
    Array2dT<W> workRoi;
    work.GetRoiView(src.GetRoi(), workRoi);
    Array2dT<W> result(dst.GetRoiSize(), C1);
    ImFilterDirect(workRoi, result, kernel, anchor);
    for (int y = 0; y < dst.GetHeight(); ++y) {
        const W* r = result.GetRowData(y);
        T* d = dst.GetRowData(y);
        for (int x = 0; x < dst.GetWidth(); ++x) d[x] = ImFilterNarrow<T>(r[x]);
    }
}

template <class K>
Point2d<int> ImFilterCentre(const Array2dT<K>& kernel) {
    return Point2d<int>(kernel.GetWidth() / 2, kernel.GetHeight() / 2);
}

}  // namespace

// ---- CImFilterBlocks64f -------------------------------------------------------------

CImFilterBlocks64f::CImFilterBlocks64f(const Array2dT<double>& source, Array2dT<double>& destination,
                                       const Array2dT<double>& kernelIn, const Point2d<int>& platformAnchor)
    : IOpNhood<double, double>(source, destination),
      kernel(kernelIn.GetRoiSize(), C1),
      anchor(platformAnchor) {
    for (int y = 0; y < kernelIn.GetHeight(); ++y)
        std::copy(kernelIn.GetRowData(y), kernelIn.GetRowData(y) + kernelIn.GetWidth(), kernel.GetRowData(y));
}

CImFilterBlocks64f::~CImFilterBlocks64f() {}

bool CImFilterBlocks64f::SetGrainSize() {
    xGrain = 512;
    yGrain = 32;
    return true;
}

void CImFilterBlocks64f::ComputeRoi(Array2dT<double>& srcBlock, Array2dT<double>& dstBlock) {
    int size = 0;
    const IppiSize ks = {kernel.GetWidth(), kernel.GetHeight()};
    Exception::VerifyIPP(ippiFilterGetBufSize_64f_C1R(ks, srcBlock.GetWidth(), &size), __FILE__, __LINE__);
    CVector2<unsigned char> buffer(std::max(size, 1));
    Exception::VerifyIPP(ippiFilter(srcBlock, dstBlock, kernel, anchor, buffer), __FILE__, __LINE__);
}

// ---- Overloads ------------------------------------------------------------------------

void ImFilter(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, const Array2dT<float>& kernel,
              const Point2d<int>& anchor) {
    ImFilterDirect(src, dst, kernel, anchor);
}
void ImFilter(const Array2dT<short>& src, Array2dT<short>& dst, const Array2dT<float>& kernel,
              const Point2d<int>& anchor) {
    ImFilterDirect(src, dst, kernel, anchor);
}
void ImFilter(const Array2dT<float>& src, Array2dT<float>& dst, const Array2dT<float>& kernel,
              const Point2d<int>& anchor) {
    ImFilterDirect(src, dst, kernel, anchor);
}
void ImFilter(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst, const Array2dT<float>& kernel,
              const Point2d<int>& anchor) {
    ImFilterWorking<unsigned short, float>(src, dst, kernel, anchor);
}
void ImFilter(const Array2dT<signed char>& src, Array2dT<signed char>& dst, const Array2dT<float>& kernel,
              const Point2d<int>& anchor) {
    ImFilterWorking<signed char, short>(src, dst, kernel, anchor);
}
void ImFilter(const Array2dT<double>& src, Array2dT<double>& dst, const Array2dT<double>& kernel,
              const Point2d<int>& anchor) {
    Require(src.GetChannelType() == C1 && dst.GetChannelType() == C1, "Channel type mismatch");
    const Point2d<int> pa = ImFilterPlatformAnchor(kernel, anchor);
    ImFilterCheck(src, dst, kernel, pa, true);
    if (ImFilterEmpty(src)) return;
    CImFilterBlocks64f op(src, dst, kernel, pa);
    op.Run();
}

void ImFilter(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, const Array2dT<float>& kernel) {
    ImFilter(src, dst, kernel, ImFilterCentre(kernel));
}
void ImFilter(const Array2dT<signed char>& src, Array2dT<signed char>& dst, const Array2dT<float>& kernel) {
    ImFilter(src, dst, kernel, ImFilterCentre(kernel));
}
void ImFilter(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst, const Array2dT<float>& kernel) {
    ImFilter(src, dst, kernel, ImFilterCentre(kernel));
}
void ImFilter(const Array2dT<short>& src, Array2dT<short>& dst, const Array2dT<float>& kernel) {
    ImFilter(src, dst, kernel, ImFilterCentre(kernel));
}
void ImFilter(const Array2dT<float>& src, Array2dT<float>& dst, const Array2dT<float>& kernel) {
    ImFilter(src, dst, kernel, ImFilterCentre(kernel));
}
void ImFilter(const Array2dT<double>& src, Array2dT<double>& dst, const Array2dT<double>& kernel) {
    ImFilter(src, dst, kernel, ImFilterCentre(kernel));
}
