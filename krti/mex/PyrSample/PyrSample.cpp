// Pyramid drivers of PyrSampleMex.
#include "mex/PyrSample/PyrSample.h"

#include <cmath>
#include <memory>
#include <type_traits>

#include "Common/RowBands.h"
#include "Exception.h"
#include "NIPPI/NIppiCopy.h"
#include "Pyramid/GaussianPyramid.h"
#include "Pyramid/UniversalPyramid.h"
#include "TypesConversion/ConvertImage.h"

namespace {
constexpr int kCastBandRows = 64;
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

}  // namespace

template <class T>
void PyrSampleViaFloat(const ArrayNT<T>& source, ArrayNT<T>& destination, const Size2d<int>& srcSize,
                       const VectorNT<double>& kernel, bool useKernel, double ratio, int direction) {
    const int planes = source.GetDimsNum() > 2 ? source.GetDim(2) : 1;
    const bool reduce = direction == 2;
    Array2dT<float> work(srcSize, C1);
    for (int i = 0; i < planes; ++i) {
        Array2dT<T> src, dst;
        source.GetPlane(i, src);
        destination.GetPlane(i, dst);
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
