// ConvertImage (range mapping), CastImage (value keeping), their dispatchers on the
// arrays' IppDataType, and ConvertToBinary.
//
// Row-walking converters share one frame (Walk): the size and layout checks, the
// geometry (planes x ROI height rows of ROI width x samples per pixel samples), an
// optional scratch row made once per call, and one row operation per row. The row
// operations are chains of IPP signal calls whose order fixes every rounding step, so
// the results are those of the written single- and double-precision expressions. The
// statuses of these calls are not examined: their arguments are valid by construction
// and none of them reports anything for valid arguments.
#include "TypesConversion/ConvertImage.h"

#include <cmath>
#include <cstddef>
#include <type_traits>

#include "Exception.h"
#include "NIPPI/NIppiCompare.h"
#include "NIPPI/NIppiConventions.h"
#include "NIPPI/NIppiConvert.h"
#include "NIPPI/NIppiCopy.h"
#include "NIPPI/NIppiSet.h"
#include "VectorNT.h"
#include "ipp.h"

namespace {

using nippi::Fail;
using nippi::Require;

// Scale factors: the float or double nearest to each quantity.
constexpr float kR255f = 1.0f / 255.0f;           // 0.003921568859368563
constexpr float kR65535f = 1.0f / 65535.0f;       // 1.5259021893143654e-05
constexpr float kR257f = 1.0f / 257.0f;           // 255 / 65535
constexpr float kR32f = 2.3283064365386963e-10f;  // 2^-32, also the float nearest to 1 / (2^32 - 1)
constexpr double kR255d = 1.0 / 255.0;
constexpr double kR65535d = 1.0 / 65535.0;
constexpr double kR4294967295d = 1.0 / 4294967295.0;

// ---- views -------------------------------------------------------------------------------

// The two-dimensional view a wrapper takes: the array's buffer and shape, with the data
// pointer the array's own accessor gives (memory start for an ArrayNT, region start
// for an Array2dT), so a single-call converter reads the same block as a row walk.
template <class T>
Array2dT<T> View2d(const ArrayNT<T>& a) {
    Array2dT<T> v;
    v = a;
    v.roiData = reinterpret_cast<unsigned char*>(const_cast<T*>(a.GetData()));
    return v;
}

// The typed view of an untyped array (shares its storage and its whole geometry).
template <class T>
ArrayNT<T> TypedView(const ArrayN& a) {
    ArrayNT<T> v;
    v.Assign(a);
    return v;
}

// ---- the row-walking frame ---------------------------------------------------------------

struct Geometry {
    int planes;       // planes of the layout
    int rows;         // ROI rows of each plane
    int n;            // samples per row
    int planeStep[2]; // source, destination
    bool Empty() const { return planes <= 0 || rows <= 0 || n <= 0; }
};

// "Sizes mismatch" and "Channel types mismatch", then the geometry of the source.
template <class A, class B>
Geometry Frame(const ArrayNT<A>& s, const ArrayNT<B>& d) {
    nippi::CheckSizes(s, d);
    Require(s.GetChannelType() == d.GetChannelType(), "Channel types mismatch");
    const eChannelsType layout = s.GetChannelType();
    return Geometry{GetChannelPlanesNum(layout), s.roiHeight, s.roiWidth * GetPixelChannelsNum(layout),
                    {s.GetPlaneStep(), d.GetPlaneStep()}};
}

template <class T>
T* Shifted(T* p, std::ptrdiff_t bytes) {
    using Byte = std::conditional_t<std::is_const_v<T>, const unsigned char, unsigned char>;
    return reinterpret_cast<T*>(reinterpret_cast<Byte*>(p) + bytes);
}

// op(sourceRow, destinationRow, n) for every row of every plane. The planes of a
// planar layout are taken one plane step apart, each from its own ROI rows.
template <class A, class B, class Op>
void EachRow(const ArrayNT<A>& s, ArrayNT<B>& d, const Geometry& g, Op&& op) {
    for (int p = 0; p < g.planes; ++p)
        for (int r = 0; r < g.rows; ++r)
            op(Shifted(s.GetRowData(r), static_cast<std::ptrdiff_t>(p) * g.planeStep[0]),
               Shifted(d.GetRowData(r), static_cast<std::ptrdiff_t>(p) * g.planeStep[1]), g.n);
}

// The frame without scratch: op(sourceRow, destinationRow, n).
template <class A, class B, class Op>
void Walk(const ArrayNT<A>& s, ArrayNT<B>& d, Op&& op) {
    const Geometry g = Frame(s, d);
    if (g.Empty()) return;
    EachRow(s, d, g, op);
}

// The frame with a scratch row of n elements of T: op(sourceRow, destinationRow, n, t).
template <class T, class A, class B, class Op>
void WalkWith(const ArrayNT<A>& s, ArrayNT<B>& d, Op&& op) {
    const Geometry g = Frame(s, d);
    if (g.Empty()) return;
    VectorNT<T> scratch(g.n);
    T* t = scratch.GetData();
    EachRow(s, d, g, [&](const A* x, B* y, int n) { op(x, y, n, t); });
}

// The same with two scratch rows, of T and of U.
template <class T, class U, class A, class B, class Op>
void WalkWith2(const ArrayNT<A>& s, ArrayNT<B>& d, Op&& op) {
    const Geometry g = Frame(s, d);
    if (g.Empty()) return;
    VectorNT<T> scratch1(g.n);
    VectorNT<U> scratch2(g.n);
    T* t = scratch1.GetData();
    U* u = scratch2.GetData();
    EachRow(s, d, g, [&](const A* x, B* y, int n) { op(x, y, n, t, u); });
}

// ---- the other frames --------------------------------------------------------------------

// "Src & Dst sizes must have equal sizes" (equal ROIs, or both empty).
void CheckEqualSizes(const ArrayN& s, const ArrayN& d) {
    nippi::CheckSameSize(s, d, "Src & Dst sizes must have equal sizes");
}

// The one-channel destination of the element-wise and complex forms.
void CheckOneChannel(const ArrayN& d) {
    if (nippi::PairOf(d) != C1R) nippi::IllegalInput();
}

// Element by element over the destination's ROI rows: y = f(x).
template <class A, class B, class F>
void EachElement(const ArrayNT<A>& s, ArrayNT<B>& d, F&& f) {
    const int w = d.roiWidth;
    for (int r = 0; r < d.roiHeight; ++r) {
        const A* x = s.GetRowData(r);
        B* y = d.GetRowData(r);
        for (int i = 0; i < w; ++i) y[i] = f(x[i]);
    }
}

// The low byte of each short, as a signed char.
void LowBytes(const short* t, signed char* y, int n) {
    for (int i = 0; i < n; ++i) y[i] = static_cast<signed char>(static_cast<unsigned char>(t[i] & 0xFF));
}

// ---- dispatch ----------------------------------------------------------------------------

// Calls fn on a typed view of the destination, whose type is one of the five the
// dispatchers serve; any other type fails with "Unsupported type".
template <class Ts, class Call>
void ToDestination(const ArrayNT<Ts>& s, ArrayN& destination, Call&& call) {
    switch (destination.GetDataType()) {
        case ipp8u: { ArrayNT<unsigned char> d = TypedView<unsigned char>(destination); call(s, d); return; }
        case ipp16u: { ArrayNT<unsigned short> d = TypedView<unsigned short>(destination); call(s, d); return; }
        case ipp16s: { ArrayNT<short> d = TypedView<short>(destination); call(s, d); return; }
        case ipp32f: { ArrayNT<float> d = TypedView<float>(destination); call(s, d); return; }
        case ipp64f: { ArrayNT<double> d = TypedView<double>(destination); call(s, d); return; }
        default: Fail("Unsupported type");
    }
}

template <class Call>
void FromSource(const ArrayN& source, ArrayN& destination, Call&& call) {
    switch (source.GetDataType()) {
        case ipp8u: ToDestination(TypedView<unsigned char>(source), destination, call); return;
        case ipp16u: ToDestination(TypedView<unsigned short>(source), destination, call); return;
        case ipp32f: ToDestination(TypedView<float>(source), destination, call); return;
        case ipp64f: ToDestination(TypedView<double>(source), destination, call); return;
        default: Fail("Unsupported type");
    }
}

// The typed overload of exactly this pair (a compile error if it does not exist).
template <class Ts, class Td>
void ConvertTyped(const ArrayNT<Ts>& s, ArrayNT<Td>& d) {
    void (*fn)(const ArrayNT<Ts>&, ArrayNT<Td>&) = &ConvertImage;
    fn(s, d);
}
template <class Ts, class Td>
void CastTyped(const ArrayNT<Ts>& s, ArrayNT<Td>& d) {
    if constexpr (std::is_same_v<Ts, unsigned short> && std::is_same_v<Td, short>) {
        Fail("Unsupported type");
    } else {
        void (*fn)(const ArrayNT<Ts>&, ArrayNT<Td>&) = &CastImage;
        fn(s, d);
    }
}

}  // namespace

// =========================================================================================
// Range mapping
// =========================================================================================

void ConvertImage(const ArrayN& source, ArrayN& destination) {
    FromSource(source, destination, [](const auto& s, auto& d) { ConvertTyped(s, d); });
}

// ---- to float ----------------------------------------------------------------------------

void ConvertLogicalImage(const ArrayNT<unsigned char>& s, ArrayNT<float>& d) {
    Walk(s, d, [](const Ipp8u* x, float* y, int n) { ippsConvert_8u32f(x, y, n); });
}
void ConvertImage(const ArrayNT<unsigned char>& s, ArrayNT<float>& d) {
    Walk(s, d, [](const Ipp8u* x, float* y, int n) {
        ippsConvert_8u32f(x, y, n);
        ippsMulC_32f_I(kR255f, y, n);
    });
}
void ConvertImage(const ArrayNT<signed char>& s, ArrayNT<float>& d) {
    Walk(s, d, [](const Ipp8s* x, float* y, int n) {
        ippsConvert_8s32f(x, y, n);
        ippsAddC_32f_I(128.0f, y, n);
        ippsMulC_32f_I(kR255f, y, n);
    });
}
void ConvertImage(const ArrayNT<unsigned short>& s, ArrayNT<float>& d) {
    Walk(s, d, [](const Ipp16u* x, float* y, int n) {
        ippsConvert_16u32f(x, y, n);
        ippsMulC_32f_I(kR65535f, y, n);
    });
}
void ConvertImage(const ArrayNT<short>& s, ArrayNT<float>& d) {
    Walk(s, d, [](const Ipp16s* x, float* y, int n) {
        ippsConvert_16s32f(x, y, n);
        ippsAddC_32f_I(32768.0f, y, n);
        ippsMulC_32f_I(kR65535f, y, n);
    });
}
void ConvertImage(const ArrayNT<unsigned int>& s, ArrayNT<float>& d) {
    Walk(s, d, [](const unsigned int* x, float* y, int n) {
        for (int i = 0; i < n; ++i) y[i] = static_cast<float>(x[i]) * kR32f;
    });
}
void ConvertImage(const ArrayNT<int>& s, ArrayNT<float>& d) {
    Walk(s, d, [](const Ipp32s* x, float* y, int n) {
        ippsConvert_32s32f(x, y, n);
        ippsAddC_32f_I(2147483648.0f, y, n);
        ippsMulC_32f_I(kR32f, y, n);
    });
}
void ConvertImage(const ArrayNT<float>& s, ArrayNT<float>& d) {
    Array2dT<float> a = View2d(s), b = View2d(d);
    CheckIpp(ippiCopy(a, b));
}
void ConvertImage(const ArrayNT<double>& s, ArrayNT<float>& d) {
    Walk(s, d, [](const double* x, float* y, int n) { ippsConvert_64f32f(x, y, n); });
}

// ---- to double ---------------------------------------------------------------------------

void ConvertLogicalImage(const ArrayNT<unsigned char>& s, ArrayNT<double>& d) {
    WalkWith<float>(s, d, [](const Ipp8u* x, double* y, int n, float* t) {
        ippsConvert_8u32f(x, t, n);
        ippsConvert_32f64f(t, y, n);
    });
}
// Both widenings are exact: one pass, the one double product per sample.
void ConvertImage(const ArrayNT<unsigned char>& s, ArrayNT<double>& d) {
    Walk(s, d, [](const Ipp8u* x, double* y, int n) {
        for (int i = 0; i < n; ++i) y[i] = static_cast<double>(x[i]) * kR255d;
    });
}
// Computed in single precision and widened: 0 gives 0.501960813999176, not 128 / 255.
void ConvertImage(const ArrayNT<signed char>& s, ArrayNT<double>& d) {
    WalkWith<float>(s, d, [](const Ipp8s* x, double* y, int n, float* t) {
        ippsConvert_8s32f(x, t, n);
        ippsAddC_32f_I(128.0f, t, n);
        ippsMulC_32f_I(kR255f, t, n);
        ippsConvert_32f64f(t, y, n);
    });
}
void ConvertImage(const ArrayNT<unsigned short>& s, ArrayNT<double>& d) {
    Walk(s, d, [](const Ipp16u* x, double* y, int n) {
        for (int i = 0; i < n; ++i) y[i] = static_cast<double>(x[i]) * kR65535d;
    });
}
void ConvertImage(const ArrayNT<short>& s, ArrayNT<double>& d) {
    Walk(s, d, [](const Ipp16s* x, double* y, int n) {
        ippsConvert_16s64f_Sfs(x, y, n, 0);
        ippsAddC_64f_I(32768.0, y, n);
        ippsMulC_64f_I(kR65535d, y, n);
    });
}
void ConvertImage(const ArrayNT<unsigned int>& s, ArrayNT<double>& d) {
    Walk(s, d, [](const unsigned int* x, double* y, int n) {
        for (int i = 0; i < n; ++i) y[i] = static_cast<double>(x[i]) * kR4294967295d;
    });
}
void ConvertImage(const ArrayNT<int>& s, ArrayNT<double>& d) {
    Walk(s, d, [](const Ipp32s* x, double* y, int n) {
        ippsConvert_32s64f(x, y, n);
        ippsAddC_64f_I(2147483648.0, y, n);
        ippsMulC_64f_I(kR4294967295d, y, n);
    });
}
void ConvertImage(const ArrayNT<float>& s, ArrayNT<double>& d) {
    Array2dT<float> a = View2d(s);
    Array2dT<double> b = View2d(d);
    CheckIpp(ippiConvert(a, b));
}
void ConvertImage(const ArrayNT<double>& s, ArrayNT<double>& d) {
    Array2dT<double> a = View2d(s), b = View2d(d);
    CheckIpp(ippiCopy(a, b));
}

// ---- to unsigned char --------------------------------------------------------------------

void ConvertLogicalImage(const ArrayNT<unsigned char>& s, ArrayNT<unsigned char>& d) {
    Array2dT<unsigned char> a = View2d(s), b = View2d(d);
    CheckIpp(ippiCompareC(a, b, static_cast<unsigned char>(0), ippCmpGreater));
}
void ConvertImage(const ArrayNT<unsigned char>& s, ArrayNT<unsigned char>& d) {
    Array2dT<unsigned char> a = View2d(s), b = View2d(d);
    CheckIpp(ippiCopy(a, b));
}
void ConvertImage(const ArrayNT<signed char>& s, ArrayNT<unsigned char>& d) {
    WalkWith<short>(s, d, [](const Ipp8s* x, Ipp8u* y, int n, short* t) {
        ippsConvert_8s16s(x, t, n);
        ippsAddC_16s_I(128, t, n);
        ippiConvert_16s8u_C1R(t, 2 * n, y, 2 * n, IppiSize{n, 1});
    });
}
void ConvertImage(const ArrayNT<unsigned short>& s, ArrayNT<unsigned char>& d) {
    WalkWith<float>(s, d, [](const Ipp16u* x, Ipp8u* y, int n, float* t) {
        ippsConvert_16u32f(x, t, n);
        ippsMulC_32f_I(kR257f, t, n);
        ippsConvert_32f8u_Sfs(t, y, n, ippRndNear, 0);
    });
}
void ConvertImage(const ArrayNT<short>& s, ArrayNT<unsigned char>& d) {
    WalkWith<float>(s, d, [](const Ipp16s* x, Ipp8u* y, int n, float* t) {
        ippsConvert_16s32f(x, t, n);
        ippsAddC_32f_I(32768.0f, t, n);
        ippsMulC_32f_I(kR257f, t, n);
        ippsConvert_32f8u_Sfs(t, y, n, ippRndNear, 0);
    });
}
// Value kept: saturated to 0..255.
void ConvertImage(const ArrayNT<int>& s, ArrayNT<unsigned char>& d) {
    Array2dT<int> a = View2d(s);
    Array2dT<unsigned char> b = View2d(d);
    CheckIpp(ippiConvert(a, b));
}
void ConvertImage(const ArrayNT<float>& s, ArrayNT<unsigned char>& d) {
    WalkWith<float>(s, d, [](const float* x, Ipp8u* y, int n, float* t) {
        ippsMulC_32f(x, 255.0f, t, n);
        ippsConvert_32f8u_Sfs(t, y, n, ippRndNear, 0);
    });
}
// Narrowed to float before the scaling.
void ConvertImage(const ArrayNT<double>& s, ArrayNT<unsigned char>& d) {
    WalkWith<float>(s, d, [](const double* x, Ipp8u* y, int n, float* t) {
        ippsConvert_64f32f(x, t, n);
        ippsMulC_32f_I(255.0f, t, n);
        ippsConvert_32f8u_Sfs(t, y, n, ippRndNear, 0);
    });
}

// ---- to signed char ----------------------------------------------------------------------

void ConvertImage(const ArrayNT<unsigned char>& s, ArrayNT<signed char>& d) {
    WalkWith<short>(s, d, [](const Ipp8u* x, Ipp8s* y, int n, short* t) {
        ippiConvert_8u16s_C1R(x, n, t, 2 * n, IppiSize{n, 1});
        ippsAddC_16s_I(-128, t, n);
        LowBytes(t, y, n);
    });
}
// Value kept: clamped to -128..127.
void ConvertImage(const ArrayNT<short>& s, ArrayNT<signed char>& d) {
    WalkWith<short>(s, d, [](const Ipp16s* x, Ipp8s* y, int n, short* t) {
        ippsThreshold_16s(x, t, n, 127, ippCmpGreater);
        ippsThreshold_16s_I(t, n, -128, ippCmpLess);
        LowBytes(t, y, n);
    });
}

// ---- to short ----------------------------------------------------------------------------

// -32768 everywhere, then 32767 where the source (as mask) is not 0. The masked fill's
// size rule is checked before the first fill, so a refused call writes nothing.
void ConvertLogicalImage(const ArrayNT<unsigned char>& s, ArrayNT<short>& d) {
    Array2dT<unsigned char> mask = View2d(s);
    Array2dT<short> b = View2d(d);
    nippi::CheckSizes(b, mask, "Dst, Mask");
    CheckIpp(ippiSet(b, static_cast<short>(-32768)));
    CheckIpp(ippiSet(b, mask, static_cast<short>(32767)));
}
void ConvertImage(const ArrayNT<unsigned char>& s, ArrayNT<short>& d) {
    const Geometry g = Frame(s, d);
    if (g.Empty()) return;
    short table[256];
    for (int i = 0; i < 256; ++i) table[i] = static_cast<short>(i * 257 - 32768);
    EachRow(s, d, g, [&table](const Ipp8u* x, short* y, int n) {
        for (int i = 0; i < n; ++i) y[i] = table[x[i]];
    });
}
// Value kept.
void ConvertImage(const ArrayNT<signed char>& s, ArrayNT<short>& d) {
    Walk(s, d, [](const Ipp8s* x, short* y, int n) { ippsConvert_8s16s(x, y, n); });
}
// x - 32768, by flipping the top bit.
void ConvertImage(const ArrayNT<unsigned short>& s, ArrayNT<short>& d) {
    Walk(s, d, [](const Ipp16u* x, short* y, int n) {
        for (int i = 0; i < n; ++i) y[i] = static_cast<short>(x[i] ^ 0x8000u);
    });
}
void ConvertImage(const ArrayNT<float>& s, ArrayNT<short>& d) {
    WalkWith<float>(s, d, [](const float* x, short* y, int n, float* t) {
        ippsMulC_32f(x, 65535.0f, t, n);
        ippsAddC_32f_I(-32768.0f, t, n);
        ippsConvert_32f16s_Sfs(t, y, n, ippRndNear, 0);
    });
}
// Scaled in double precision, narrowed to float, then rounded.
void ConvertImage(const ArrayNT<double>& s, ArrayNT<short>& d) {
    WalkWith2<double, float>(s, d, [](const double* x, short* y, int n, double* t, float* u) {
        ippsMulC_64f(x, 65535.0, t, n);
        ippsAddC_64f_I(-32768.0, t, n);
        ippsConvert_64f32f(t, u, n);
        ippsConvert_32f16s_Sfs(u, y, n, ippRndNear, 0);
    });
}

// ---- to unsigned short -------------------------------------------------------------------

// 0 everywhere, then 65535 where the source (as mask) is not 0 (sizes checked first).
void ConvertLogicalImage(const ArrayNT<unsigned char>& s, ArrayNT<unsigned short>& d) {
    Array2dT<unsigned char> mask = View2d(s);
    Array2dT<unsigned short> b = View2d(d);
    nippi::CheckSizes(b, mask, "Dst, Mask");
    CheckIpp(ippiSet(b, static_cast<unsigned short>(0)));
    CheckIpp(ippiSet(b, mask, static_cast<unsigned short>(65535)));
}
// x * 257: the value-keeping wrapper, then a multiplication of every converted sample
// (the destination's alpha of an AC4 image, which the wrapper leaves alone, is not
// multiplied either).
void ConvertImage(const ArrayNT<unsigned char>& s, ArrayNT<unsigned short>& d) {
    const Geometry g = Frame(s, d);
    Array2dT<unsigned char> a = View2d(s);
    Array2dT<unsigned short> b = View2d(d);
    CheckIpp(ippiConvert(a, b));
    if (g.Empty()) return;
    if (s.GetChannelType() == AC4) {
        EachRow(s, d, g, [](const Ipp8u*, Ipp16u* y, int n) {
            for (int i = 0; i < n; i += 4)
                for (int c = 0; c < 3; ++c) y[i + c] = static_cast<Ipp16u>(y[i + c] * 257u);
        });
        return;
    }
    EachRow(s, d, g, [](const Ipp8u*, Ipp16u* y, int n) { ippsMulC_16u_ISfs(257, y, n, 0); });
}
// Through an unsigned char intermediate of the source's dimensions (one channel, the
// whole array as region): (x + 128) * 257.
void ConvertImage(const ArrayNT<signed char>& s, ArrayNT<unsigned short>& d) {
    Frame(s, d);
    ArrayNT<unsigned char> middle(s.GetDims());
    ConvertImage(s, middle);
    ConvertImage(middle, d);
}
void ConvertImage(const ArrayNT<unsigned short>& s, ArrayNT<unsigned short>& d) {
    Array2dT<unsigned short> a = View2d(s), b = View2d(d);
    CheckIpp(ippiCopy(a, b));
}
// x + 32768, by flipping the top bit.
void ConvertImage(const ArrayNT<short>& s, ArrayNT<unsigned short>& d) {
    Walk(s, d, [](const Ipp16s* x, Ipp16u* y, int n) {
        for (int i = 0; i < n; ++i) y[i] = static_cast<Ipp16u>(static_cast<Ipp16u>(x[i]) ^ 0x8000u);
    });
}
void ConvertImage(const ArrayNT<float>& s, ArrayNT<unsigned short>& d) {
    WalkWith<float>(s, d, [](const float* x, Ipp16u* y, int n, float* t) {
        ippsMulC_32f(x, 65535.0f, t, n);
        ippsConvert_32f16u_Sfs(t, y, n, ippRndNear, 0);
    });
}
void ConvertImage(const ArrayNT<double>& s, ArrayNT<unsigned short>& d) {
    WalkWith<float>(s, d, [](const double* x, Ipp16u* y, int n, float* t) {
        ippsConvert_64f32f(x, t, n);
        ippsMulC_32f_I(65535.0f, t, n);
        ippsConvert_32f16u_Sfs(t, y, n, ippRndNear, 0);
    });
}

// ---- to int ------------------------------------------------------------------------------

// Value kept: nearest (halves to even), saturated.
void ConvertImage(const ArrayNT<double>& s, ArrayNT<int>& d) {
    Walk(s, d, [](const double* x, Ipp32s* y, int n) { ippsConvert_64f32s_Sfs(x, y, n, ippRndNear, 0); });
}

// =========================================================================================
// Value keeping
// =========================================================================================

void CastImage(const ArrayN& source, ArrayN& destination) {
    FromSource(source, destination, [](const auto& s, auto& d) { CastTyped(s, d); });
}

void CastLogicalImage(const ArrayNT<unsigned char>& s, ArrayNT<float>& d) { CastImage(s, d); }
void CastLogicalImage(const ArrayNT<unsigned char>& s, ArrayNT<double>& d) { CastImage(s, d); }

// ---- row walks ---------------------------------------------------------------------------

void CastImage(const ArrayNT<unsigned char>& s, ArrayNT<float>& d) {
    Walk(s, d, [](const Ipp8u* x, float* y, int n) { ippsConvert_8u32f(x, y, n); });
}
void CastImage(const ArrayNT<signed char>& s, ArrayNT<float>& d) {
    Walk(s, d, [](const Ipp8s* x, float* y, int n) { ippsConvert_8s32f(x, y, n); });
}
void CastImage(const ArrayNT<unsigned short>& s, ArrayNT<float>& d) {
    Walk(s, d, [](const Ipp16u* x, float* y, int n) { ippsConvert_16u32f(x, y, n); });
}
void CastImage(const ArrayNT<short>& s, ArrayNT<float>& d) {
    Walk(s, d, [](const Ipp16s* x, float* y, int n) { ippsConvert_16s32f(x, y, n); });
}
void CastImage(const ArrayNT<int>& s, ArrayNT<float>& d) {
    Walk(s, d, [](const Ipp32s* x, float* y, int n) { ippsConvert_32s32f(x, y, n); });
}
void CastImage(const ArrayNT<double>& s, ArrayNT<float>& d) {
    Walk(s, d, [](const double* x, float* y, int n) { ippsConvert_64f32f(x, y, n); });
}
void CastImage(const ArrayNT<unsigned char>& s, ArrayNT<double>& d) {
    WalkWith<float>(s, d, [](const Ipp8u* x, double* y, int n, float* t) {
        ippsConvert_8u32f(x, t, n);
        ippsConvert_32f64f(t, y, n);
    });
}
void CastImage(const ArrayNT<signed char>& s, ArrayNT<double>& d) {
    WalkWith<float>(s, d, [](const Ipp8s* x, double* y, int n, float* t) {
        ippsConvert_8s32f(x, t, n);
        ippsConvert_32f64f(t, y, n);
    });
}
void CastImage(const ArrayNT<unsigned short>& s, ArrayNT<double>& d) {
    WalkWith<float>(s, d, [](const Ipp16u* x, double* y, int n, float* t) {
        ippsConvert_16u32f(x, t, n);
        ippsConvert_32f64f(t, y, n);
    });
}
void CastImage(const ArrayNT<short>& s, ArrayNT<double>& d) {
    Walk(s, d, [](const Ipp16s* x, double* y, int n) { ippsConvert_16s64f_Sfs(x, y, n, 0); });
}
void CastImage(const ArrayNT<int>& s, ArrayNT<double>& d) {
    Walk(s, d, [](const Ipp32s* x, double* y, int n) { ippsConvert_32s64f(x, y, n); });
}
void CastImage(const ArrayNT<float>& s, ArrayNT<unsigned char>& d) {
    Walk(s, d, [](const float* x, Ipp8u* y, int n) { ippsConvert_32f8u_Sfs(x, y, n, ippRndNear, 0); });
}
void CastImage(const ArrayNT<float>& s, ArrayNT<signed char>& d) {
    Walk(s, d, [](const float* x, Ipp8s* y, int n) { ippsConvert_32f8s_Sfs(x, y, n, ippRndNear, 0); });
}
void CastImage(const ArrayNT<float>& s, ArrayNT<unsigned short>& d) {
    Walk(s, d, [](const float* x, Ipp16u* y, int n) { ippsConvert_32f16u_Sfs(x, y, n, ippRndNear, 0); });
}
void CastImage(const ArrayNT<float>& s, ArrayNT<short>& d) {
    Walk(s, d, [](const float* x, Ipp16s* y, int n) { ippsConvert_32f16s_Sfs(x, y, n, ippRndNear, 0); });
}
void CastImage(const ArrayNT<float>& s, ArrayNT<int>& d) {
    Walk(s, d, [](const float* x, Ipp32s* y, int n) { ippsConvert_32f32s_Sfs(x, y, n, ippRndNear, 0); });
}
void CastImage(const ArrayNT<double>& s, ArrayNT<int>& d) {
    Walk(s, d, [](const double* x, Ipp32s* y, int n) { ippsConvert_64f32s_Sfs(x, y, n, ippRndNear, 0); });
}
// Rounded to float first, then as from float.
void CastImage(const ArrayNT<double>& s, ArrayNT<unsigned char>& d) {
    WalkWith<float>(s, d, [](const double* x, Ipp8u* y, int n, float* t) {
        ippsConvert_64f32f(x, t, n);
        ippsConvert_32f8u_Sfs(t, y, n, ippRndNear, 0);
    });
}
void CastImage(const ArrayNT<double>& s, ArrayNT<unsigned short>& d) {
    WalkWith<float>(s, d, [](const double* x, Ipp16u* y, int n, float* t) {
        ippsConvert_64f32f(x, t, n);
        ippsConvert_32f16u_Sfs(t, y, n, ippRndNear, 0);
    });
}
void CastImage(const ArrayNT<double>& s, ArrayNT<short>& d) {
    WalkWith<float>(s, d, [](const double* x, Ipp16s* y, int n, float* t) {
        ippsConvert_64f32f(x, t, n);
        ippsConvert_32f16s_Sfs(t, y, n, ippRndNear, 0);
    });
}
// Halves up. NaN gives 0.
void CastImage(const ArrayNT<double>& s, ArrayNT<unsigned int>& d) {
    Walk(s, d, [](const double* x, unsigned int* y, int n) {
        for (int i = 0; i < n; ++i) {
            const double v = x[i];
            if (!(v >= 0.0))
                y[i] = 0u;
            else if (v > 4294967295.0)
                y[i] = 4294967295u;
            else
                y[i] = static_cast<unsigned int>(std::floor(v + 0.5));
        }
    });
}

// ---- over one wrapper --------------------------------------------------------------------

void CastImage(const ArrayNT<unsigned char>& s, ArrayNT<unsigned char>& d) { ConvertImage(s, d); }
void CastImage(const ArrayNT<unsigned short>& s, ArrayNT<unsigned short>& d) { ConvertImage(s, d); }
void CastImage(const ArrayNT<float>& s, ArrayNT<float>& d) { ConvertImage(s, d); }
void CastImage(const ArrayNT<double>& s, ArrayNT<double>& d) { ConvertImage(s, d); }
void CastImage(const ArrayNT<float>& s, ArrayNT<double>& d) { ConvertImage(s, d); }
void CastImage(const ArrayNT<unsigned char>& s, ArrayNT<unsigned short>& d) {
    Array2dT<unsigned char> a = View2d(s);
    Array2dT<unsigned short> b = View2d(d);
    CheckIpp(ippiConvert(a, b));
}
void CastImage(const ArrayNT<unsigned char>& s, ArrayNT<short>& d) {
    Array2dT<unsigned char> a = View2d(s);
    Array2dT<short> b = View2d(d);
    CheckIpp(ippiConvert(a, b));
}
void CastImage(const ArrayNT<unsigned short>& s, ArrayNT<unsigned char>& d) {
    Array2dT<unsigned short> a = View2d(s);
    Array2dT<unsigned char> b = View2d(d);
    CheckIpp(ippiConvert(a, b));
}
void CastImage(const ArrayNT<short>& s, ArrayNT<unsigned short>& d) {
    Array2dT<short> a = View2d(s);
    Array2dT<unsigned short> b = View2d(d);
    CheckIpp(ippiConvert(a, b));
}

// ---- widening to int ---------------------------------------------------------------------

namespace {

// One IPP call on the ROI; both arrays must be one channel, and an empty region
// converts nothing.
template <class T>
void WidenToInt(const ArrayNT<T>& s, ArrayNT<int>& d, IppStatus (*fn)(const T*, int, Ipp32s*, int, IppiSize)) {
    CheckEqualSizes(s, d);
    if (nippi::PairOf(s, d) != C1R) nippi::IllegalInput();
    if (nippi::IsEmpty(s)) return;
    CheckIpp(fn(s.GetData(), s.GetRowStep(), d.GetData(), d.GetRowStep(), IppiSize{s.roiWidth, s.roiHeight}));
}

}  // namespace

void CastImage(const ArrayNT<unsigned char>& s, ArrayNT<int>& d) { WidenToInt(s, d, ippiConvert_8u32s_C1R); }
void CastImage(const ArrayNT<unsigned short>& s, ArrayNT<int>& d) { WidenToInt(s, d, ippiConvert_16u32s_C1R); }
void CastImage(const ArrayNT<short>& s, ArrayNT<int>& d) { WidenToInt(s, d, ippiConvert_16s32s_C1R); }

// ---- complex -----------------------------------------------------------------------------

namespace {

// Clears the destination, then copies the real values into the real parts, as one
// matrix of ROI width x height elements with the arrays' row steps.
template <class R, class C>
void RealToComplex(const ArrayNT<R>& s, ArrayNT<C>& d,
                   IppStatus (*copy)(const R*, int, int, int, R*, int, int, int, int, int, int)) {
    CheckEqualSizes(s, d);
    Array2dT<C> b = View2d(d);
    CheckIpp(ippiSet(b, C{0, 0}));
    if (nippi::IsEmpty(s)) return;
    R* re = reinterpret_cast<R*>(d.GetData());
    CheckIpp(copy(s.GetData(), 0, s.GetRowStep(), sizeof(R), re, 0, d.GetRowStep(), sizeof(C), s.roiWidth,
                s.roiHeight, 1));
}

// Real and imaginary parts alike, 2 x ROI width values a row; the first failing row's
// status is verified.
template <class A, class B, class RA, class RB>
void ComplexToComplex(const ArrayNT<A>& s, ArrayNT<B>& d, IppStatus (*convert)(const RA*, RB*, int)) {
    CheckEqualSizes(s, d);
    CheckOneChannel(d);
    if (nippi::IsEmpty(d)) return;
    const int n = 2 * d.roiWidth;
    CheckIpp(nippi::ForRows(d.roiHeight, [&](int r) {
        return convert(reinterpret_cast<const RA*>(s.GetRowData(r)), reinterpret_cast<RB*>(d.GetRowData(r)), n);
    }));
}

}  // namespace

void CastImage(const ArrayNT<float>& s, ArrayNT<Ipp32fc>& d) { RealToComplex(s, d, ippmCopy_ma_32f_SS); }
void CastImage(const ArrayNT<double>& s, ArrayNT<Ipp64fc>& d) { RealToComplex(s, d, ippmCopy_ma_64f_SS); }
void CastImage(const ArrayNT<Ipp32fc>& s, ArrayNT<Ipp64fc>& d) { ComplexToComplex(s, d, ippsConvert_32f64f); }
void CastImage(const ArrayNT<Ipp64fc>& s, ArrayNT<Ipp32fc>& d) { ComplexToComplex(s, d, ippsConvert_64f32f); }

// ---- element by element ------------------------------------------------------------------

namespace {

template <class A, class B>
void CastElements(const ArrayNT<A>& s, ArrayNT<B>& d) {
    CheckEqualSizes(s, d);
    CheckOneChannel(d);
    EachElement(s, d, [](A x) { return static_cast<B>(x); });
}

}  // namespace

void CastImage(const ArrayNT<unsigned int>& s, ArrayNT<float>& d) { CastElements(s, d); }
void CastImage(const ArrayNT<unsigned int>& s, ArrayNT<double>& d) { CastElements(s, d); }
void CastImage(const ArrayNT<std::int64_t>& s, ArrayNT<float>& d) { CastElements(s, d); }
void CastImage(const ArrayNT<std::int64_t>& s, ArrayNT<double>& d) { CastElements(s, d); }
void CastImage(const ArrayNT<std::uint64_t>& s, ArrayNT<float>& d) { CastElements(s, d); }
void CastImage(const ArrayNT<std::uint64_t>& s, ArrayNT<double>& d) { CastElements(s, d); }

// =========================================================================================
// Binary images
// =========================================================================================

namespace {

// 255 where x > 0 (NaN gives 0), through the comparison wrapper of the type.
template <class T>
void BinaryByCompare(const ArrayNT<T>& s, ArrayNT<unsigned char>& d) {
    Array2dT<T> a = View2d(s);
    Array2dT<unsigned char> b = View2d(d);
    CheckIpp(ippiCompareC(a, b, static_cast<T>(0), ippCmpGreater));
}

// 255 where x != 0 (the whole value of 64-bit elements).
template <class T>
void BinaryByLoop(const ArrayNT<T>& s, ArrayNT<unsigned char>& d) {
    CheckEqualSizes(s, d);
    CheckOneChannel(d);
    EachElement(s, d, [](T x) { return static_cast<unsigned char>(x != 0 ? 255 : 0); });
}

}  // namespace

void ConvertToBinary(const ArrayNT<unsigned char>& s, ArrayNT<unsigned char>& d) { BinaryByCompare(s, d); }
void ConvertToBinary(const ArrayNT<unsigned short>& s, ArrayNT<unsigned char>& d) { BinaryByCompare(s, d); }
void ConvertToBinary(const ArrayNT<short>& s, ArrayNT<unsigned char>& d) { BinaryByCompare(s, d); }
void ConvertToBinary(const ArrayNT<int>& s, ArrayNT<unsigned char>& d) { BinaryByCompare(s, d); }
void ConvertToBinary(const ArrayNT<float>& s, ArrayNT<unsigned char>& d) { BinaryByCompare(s, d); }
void ConvertToBinary(const ArrayNT<double>& s, ArrayNT<unsigned char>& d) { BinaryByCompare(s, d); }
void ConvertToBinary(const ArrayNT<signed char>& s, ArrayNT<unsigned char>& d) { BinaryByLoop(s, d); }
void ConvertToBinary(const ArrayNT<unsigned int>& s, ArrayNT<unsigned char>& d) { BinaryByLoop(s, d); }
void ConvertToBinary(const ArrayNT<std::int64_t>& s, ArrayNT<unsigned char>& d) { BinaryByLoop(s, d); }
void ConvertToBinary(const ArrayNT<std::uint64_t>& s, ArrayNT<unsigned char>& d) { BinaryByLoop(s, d); }
