// Pyramid drivers of PyrSampleMex.
#include "mex/PyrSample/PyrSample.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

#include "Common/RowBands.h"
#include "Exception.h"
#include "NIPPCV/NIppcvPyramid.h"
#include "NIPPI/NIppiCopy.h"
#include "Pyramid/GaussianPyramid.h"
#include "Pyramid/UniversalPyramid.h"
#include "TypesConversion/ConvertImage.h"
#include "mex/PyrSample/ReduceRows.h"

namespace {
constexpr int kCastBandRows = 64;
// Samples per source row times destination rows per band of the reduction: a band's
// strip of about twice that many samples in single precision (some 400 KB) and its level
// stay in a core's cache (512 KB here), its source rows are read in runs long enough to
// stream, and a 2048-wide plane gives 43 bands of 24 rows, shared out more evenly over
// the pool than bands of 32.
constexpr int kStripSamples = 49152;
// Destination rows per band of the double reduction, which keeps no strip: short bands
// share a plane out evenly, and the three source rows a band reads again from the band
// before it are still in the caches.
constexpr int kReduceBandRows = 8;
}  // namespace

template <class T>
CPyramid<T>* CreatePyramid(const Array2dT<T>& plane, int levels, const VectorNT<double>& kernel, double ratio,
                           bool useKernel, bool reduce) {
    if (!useKernel) {
        if (reduce) return new CGaussianPyramid<T>(plane, levels);
        const double width = std::ceil(double(plane.GetWidth()) * ratio);
        std::unique_ptr<CGaussianPyramid<T>> p(new CGaussianPyramid<T>(levels, static_cast<int>(width),
                                                                       plane.GetChannelType()));
        p->Expand(plane, levels);
        return p.release();
    }
    if constexpr (std::is_same<T, float>::value) {
        VectorNT<float> k(kernel.GetLength());
        for (int i = 0; i < kernel.GetLength(); ++i) k.GetData()[i] = static_cast<float>(kernel.GetData()[i]);
        if (reduce) return new CUniversalGaussianPyramid<float, float>(plane, levels, k, float(ratio), 2);
        std::unique_ptr<CUniversalGaussianPyramid<float, float>> p(new CUniversalGaussianPyramid<float, float>(
            plane.GetRoiSize(), levels, k, float(ratio), C1, 2));
        p->Expand(plane);
        return p.release();
    } else {
        Exception::Verify(false, "Unsupported mode", __FILE__, __LINE__, 0);
        return nullptr;
    }
}

template <class T>
void PyrSampleNative(const ArrayNT<T>& source, ArrayNT<T>& destination, const Size2d<int>&,
                     const VectorNT<double>& kernel, bool useKernel, double ratio, int direction) {
    const int planes = source.GetDimsNum() > 2 ? source.GetDim(2) : 1;
    const bool reduce = direction == 2;
    for (int i = 0; i < planes; ++i) {
        Array2dT<T> src, dst;
        source.GetPlane(i, src);
        destination.GetPlane(i, dst);
        std::unique_ptr<CPyramid<T>> pyramid(CreatePyramid(src, 2, kernel, ratio, useKernel, reduce));
        Exception::VerifyIPP(ippiCopy(pyramid->GetLevel(reduce ? 1 : 0), dst), __FILE__, __LINE__);
    }
}

namespace {

// CastImage of a plane in bands of rows over the pool: every sample is converted by
// itself, so the bands change no value. Planes of different sizes go to CastImage whole
// for its own message.
template <class A, class B>
void CastInBands(const Array2dT<A>& source, Array2dT<B>& destination) {
    const int w = source.GetWidth(), h = source.GetHeight();
    if (w != destination.GetWidth() || h != destination.GetHeight() ||
        source.GetChannelType() != destination.GetChannelType()) {
        CastImage(source, destination);
        return;
    }
    const double samples = double(w) * GetPixelChannelsNum(source.GetChannelType());
    const ElementWork rowWork{samples * double(sizeof(A) + sizeof(B)), 1.0};
    RunRowBands(h, kCastBandRows, rowWork, [&](int first, int count) {
        Array2dT<A> from;
        Array2dT<B> to;
        source.GetRoiView(Roi2d<int>(0, first, w, count), from);
        destination.GetRoiView(Roi2d<int>(0, first, w, count), to);
        CastImage(from, to);
    });
}

// What a band of the reduction works in: the strip of source rows in single precision,
// the rows of its step and the step's buffer. Lent to the bands of a plane (a band takes
// one and gives it back), so that no more are made than bands run at once and their
// memory is first touched once.
struct BandScratch {
    Array2dT<float> strip, level;
    std::vector<unsigned char> buffer;
};
class ScratchStore {
public:
    ScratchStore(int width, int bandRows) : width(width), bandRows(bandRows) {}
    std::unique_ptr<BandScratch> Take() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (!spare.empty()) {
                std::unique_ptr<BandScratch> s = std::move(spare.back());
                spare.pop_back();
                return s;
            }
        }
        auto s = std::make_unique<BandScratch>();
        s->strip = Array2dT<float>(Size2d<int>(width, 2 * bandRows + 3), C1);
        s->level = Array2dT<float>(Size2d<int>((width + 1) / 2, bandRows + 2), C1);
        int bytes = 0;
        Exception::VerifyIPP(ippiPyrDownGetBufSize(width, ipp32f, 1, &bytes), __FILE__, __LINE__);
        s->buffer.resize(bytes > 0 ? std::size_t(bytes) : 1);
        return s;
    }
    void Give(std::unique_ptr<BandScratch> s) {
        std::lock_guard<std::mutex> lock(mutex);
        spare.push_back(std::move(s));
    }

private:
    int width, bandRows;
    std::mutex mutex;
    std::vector<std::unique_ptr<BandScratch>> spare;
};

// The Gaussian reduction of a plane through single precision in bands of destination
// rows, each band converting only the source rows its step reads into a strip, small
// enough to stay in cache: rows 2 first - 2 .. 2 (first + count), mirrored about the
// plane's end rows as the step mirrors them. The step of the strip gives count + 2 rows;
// rows 1 .. count have every tap inside the strip and are the plane's rows first ..
// first + count - 1, the same values as the step of the whole plane.
template <class T>
void ReduceViaFloatInBands(const Array2dT<T>& source, Array2dT<T>& destination) {
    const int w = source.GetWidth(), h = source.GetHeight();
    const int dw = destination.GetWidth(), dh = (h + 1) / 2;
    const int bandRows = std::clamp(kStripSamples / std::max(w, 1), 2, 32);
    // A destination row: two source rows read and converted, its step, half a row written.
    const ElementWork rowWork{2.0 * w * double(sizeof(T) + sizeof(float)) + 0.5 * w * double(sizeof(T)), 2.0};
    ScratchStore store(w, bandRows);
    RunRowBands(dh, bandRows, rowWork, [&](int first, int count) {
        const int top = 2 * first - 2, rows = 2 * count + 3;
        std::unique_ptr<BandScratch> scratch = store.Take();
        {
            Array2dT<float> strip, level, levelRows;
            scratch->strip.GetRoiView(Roi2d<int>(0, 0, w, rows), strip);
            auto convert = [&](int from, int to, int n) {
                Array2dT<T> in;
                Array2dT<float> out;
                source.GetRoiView(Roi2d<int>(0, from, w, n), in);
                strip.GetRoiView(Roi2d<int>(0, to, w, n), out);
                CastImage(in, out);
            };
            for (int k = 0; k < rows;) {
                const int y = top + k;
                if (y >= 0 && y < h) {
                    const int end = std::min(rows, h - top);
                    convert(y, k, end - k);
                    k = end;
                } else {
                    int m = y;  // mirrored about the end rows; a plane of one row repeats it
                    if (h == 1) m = 0;
                    while (m < 0 || m >= h) m = m < 0 ? -m : 2 * (h - 1) - m;
                    convert(m, k, 1);
                    ++k;
                }
            }
            scratch->level.GetRoiView(Roi2d<int>(0, 0, dw, count + 2), level);
            Exception::VerifyIPP(ippiPyrDown(strip, level, scratch->buffer.data()), __FILE__, __LINE__);
            Array2dT<T> out;
            level.GetRoiView(Roi2d<int>(0, 1, dw, count), levelRows);
            destination.GetRoiView(Roi2d<int>(0, first, dw, count), out);
            CastImage(levelRows, out);
        }
        store.Give(std::move(scratch));
    });
}

// The Gaussian reduction of a double plane through single precision, both steps and the
// conversions of a band of destination rows at once (ReduceRows.h): the values of
// converting the plane, reducing it in float and widening the level, without the float
// plane.
void ReduceDoubleInBands(const Array2dT<double>& source, Array2dT<double>& destination) {
    const int w = source.GetWidth(), h = source.GetHeight();
    const int dh = (h + 1) / 2;
    // A destination row: two source rows read and half a row written (some 3 us on one
    // thread here for a 2048-wide plane).
    const ElementWork rowWork{2.0 * w * sizeof(double) + 0.5 * w * sizeof(double), 2.0};
    RunRowBands(dh, kReduceBandRows, rowWork, [&](int first, int count) {
        std::vector<double> scratch(krt::pyramid::ReduceScratchDoubles(w));
        krt::pyramid::ReduceRowsThroughSingle(source.GetData(), source.GetRowStep(), w, h, destination.GetData(),
                                              destination.GetRowStep(), first, first + count, scratch.data());
    });
}

}  // namespace

template <class T>
void PyrSampleViaFloat(const ArrayNT<T>& source, ArrayNT<T>& destination, const Size2d<int>& srcSize,
                       const VectorNT<double>& kernel, bool useKernel, double ratio, int direction) {
    const int planes = source.GetDimsNum() > 2 ? source.GetDim(2) : 1;
    const bool reduce = direction == 2;
    Array2dT<float> work;  // the whole plane in single precision, made when a plane needs it
    bool haveWork = false;
    for (int i = 0; i < planes; ++i) {
        Array2dT<T> src, dst;
        source.GetPlane(i, src);
        destination.GetPlane(i, dst);
        // The Gaussian reduction of a one-channel plane in bands; anything else through the
        // whole plane in single precision and its pyramid.
        if (reduce && !useKernel && src.GetChannelType() == C1 && dst.GetChannelType() == C1 &&
            src.GetWidth() == srcSize.width && src.GetHeight() == srcSize.height &&
            dst.GetWidth() == (srcSize.width + 1) / 2 && dst.GetHeight() == (srcSize.height + 1) / 2) {
            if constexpr (std::is_same<T, double>::value)
                ReduceDoubleInBands(src, dst);
            else
                ReduceViaFloatInBands(src, dst);
            continue;
        }
        if (!haveWork) {
            work = Array2dT<float>(srcSize, C1);
            haveWork = true;
        }
        CastInBands(src, work);
        std::unique_ptr<CPyramid<float>> pyramid(CreatePyramid(work, 2, kernel, ratio, useKernel, reduce));
        CastInBands(pyramid->GetLevel(reduce ? 1 : 0), dst);
    }
}

template CPyramid<unsigned char>* CreatePyramid(const Array2dT<unsigned char>&, int, const VectorNT<double>&, double,
                                                bool, bool);
template CPyramid<signed char>* CreatePyramid(const Array2dT<signed char>&, int, const VectorNT<double>&, double, bool,
                                              bool);
template CPyramid<float>* CreatePyramid(const Array2dT<float>&, int, const VectorNT<double>&, double, bool, bool);

#define KRT_NATIVE(T)                                                                                         \
    template void PyrSampleNative<T>(const ArrayNT<T>&, ArrayNT<T>&, const Size2d<int>&, const VectorNT<double>&, \
                                     bool, double, int);
#define KRT_VIA_FLOAT(T)                                                                                        \
    template void PyrSampleViaFloat<T>(const ArrayNT<T>&, ArrayNT<T>&, const Size2d<int>&, const VectorNT<double>&, \
                                       bool, double, int);
KRT_NATIVE(unsigned char)
KRT_NATIVE(signed char)
KRT_NATIVE(float)
KRT_VIA_FLOAT(unsigned char)
KRT_VIA_FLOAT(signed char)
KRT_VIA_FLOAT(unsigned short)
KRT_VIA_FLOAT(short)
KRT_VIA_FLOAT(double)
#undef KRT_NATIVE
#undef KRT_VIA_FLOAT
