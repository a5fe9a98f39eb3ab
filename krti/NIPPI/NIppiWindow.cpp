// Window wrappers: one IPP call for the types IPP has, and the double windows
// computed here, radially or as a product of two axis windows.
#include "NIPPI/NIppiWindow.h"

#include <cmath>

#include "NIPPI/NIppiConventions.h"
#include "VectorNT.h"

namespace {

using namespace nippi;

constexpr double kWindowPi = 3.14159265358979323846;

using WindowFn = double (*)(double);
using AxisFn = double (*)(int, int);

// T picks the pixel type and fn has to accept the same one. The single size handed to IPP is the
// source's, which is valid for both images only because the sizes were compared first.
template <class T, class Fn>
IppStatus CallIpp(const Array2dT<T>& src, Array2dT<T>& dst, Fn fn) {
    CheckSizes(src, dst, "Src, Dst");
    const ImageArg<const T> s = In(src);
    const ImageArg<T> d = Out(dst);
    return fn(s.data, s.step, d.data, d.step, s.size);
}

// Normalised coordinate of sample j of n in [-1, 1]. A single sample sits at the
// centre: (n - 1) / 2 would be 0 and the division would give NaN everywhere.
double Coordinate(int j, int n) {
    // The ends land on -1 and 1: for n = 5 the samples give -1, -0.5, 0, 0.5, 1. For even n no
    // sample hits the centre: n = 4 gives -1, -1/3, 1/3, 1.
    if (n == 1) return 0.0;
    return (j - (n - 1) / 2.0) / ((n - 1) / 2.0);
}

// Corners lie beyond the unit circle, at r = 1.414, where 1 - r would turn negative and flip the
// sign of the pixel.
double BartlettWindow(double r) { return r > 1.0 ? 0.0 : 1.0 - r; }
// At r = 0 the cosine is -1 and the weight 1; at r = 1 it is 0.08, so the constant continues
// without a jump. Unclamped, the cosine would rise again towards the corners.
double HammingWindow(double r) { return r > 1.0 ? 0.08 : 0.54 - 0.46 * std::cos(kWindowPi * r + kWindowPi); }

// Axis windows; one sample weighs 1.
double BartlettAxis(int j, int n) {
    // For n = 5 the weights are 0, 0.5, 1, 0.5, 0. For n = 1 the factor 2 / (n - 1) would divide
    // by zero.
    if (n == 1) return 1.0;
    return (2.0 / (n - 1)) * ((n - 1) / 2.0 - std::fabs(j - (n - 1) / 2.0));
}
double HammingAxis(int j, int n) {
    // For n = 5 the weights are 0.08, 0.54, 1, 0.54, 0.08; the ends never reach 0, unlike
    // Bartlett.
    if (n == 1) return 1.0;
    return 0.54 - 0.46 * std::cos(j * (2.0 * kWindowPi / (n - 1)));
}

// Element (i, j) of a double array: its ROI data pointer, i row steps and j pixel sizes further.
const double* At(const ImageArg<const double>& a, int i, int j, int pixel) {
    // The offset is counted in bytes, and j is widened before the multiplication so that the
    // product is not formed in int.
    return reinterpret_cast<const double*>(reinterpret_cast<const unsigned char*>(a.Row(i)) +
                                           static_cast<std::ptrdiff_t>(j) * pixel);
}
double* At(const ImageArg<double>& a, int i, int j, int pixel) {
    return reinterpret_cast<double*>(reinterpret_cast<unsigned char*>(a.Row(i)) +
                                     static_cast<std::ptrdiff_t>(j) * pixel);
}

// The weight depends on both coordinates through the root, so it is worked out per pixel. In a 3x3
// Bartlett window only the centre, with r = 0, keeps its value; the edge midpoints have r = 1 and
// the corners more.
IppStatus Radial(const Array2dT<double>& src, Array2dT<double>& dst, WindowFn window) {
    CheckSizes(src, dst, "Src, Dst");
    const ImageArg<const double> s = In(src);
    const ImageArg<double> d = Out(dst);
    const int w = s.size.width, h = s.size.height;
    for (int i = 0; i < h; ++i) {
        // y is constant along a row, so it is computed once outside the inner loop.
        const double y = Coordinate(i, h);
        for (int j = 0; j < w; ++j) {
            const double x = Coordinate(j, w);
            *At(d, i, j, dst.GetPixelSize()) = window(std::sqrt(x * x + y * y)) * *At(s, i, j, src.GetPixelSize());
        }
    }
    return ippStsNoErr;
}

IppStatus Separable(const Array2dT<double>& src, Array2dT<double>& dst, AxisFn axis) {
    CheckSizes(src, dst, "Src, Dst");
    const ImageArg<const double> s = In(src);
    const ImageArg<double> d = Out(dst);
    const int w = s.size.width, h = s.size.height;
    // Tabulating both axes needs w + h window evaluations instead of two per pixel.
    VectorNT<double> wx(w), wy(h);
    for (int j = 0; j < w; ++j) wx.GetData()[j] = axis(j, w);
    for (int i = 0; i < h; ++i) wy.GetData()[i] = axis(i, h);
    // The row weight is applied first and the column weight second; regrouping the factors could
    // change the last bits of the result. A 5x5 Hamming corner gets 0.08 * 0.08 = 0.0064.
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j)
            *At(d, i, j, dst.GetPixelSize()) = (wy.GetData()[i] * *At(s, i, j, src.GetPixelSize())) * wx.GetData()[j];
    return ippStsNoErr;
}

}  // namespace

// NAME is pasted onto the IPP suffix, so it has to be the exact stem of the three IPP functions.
#define KRT_NIPPI_WINDOW_DEF(NAME, DOUBLE_FORM, WEIGHT)                                                  \
    IppStatus NAME(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& Dst) {                  \
        return CallIpp(Src, Dst, NAME##_8u_C1R);                                                         \
    }                                                                                                    \
    IppStatus NAME(const Array2dT<unsigned short>& Src, Array2dT<unsigned short>& Dst) {                \
        return CallIpp(Src, Dst, NAME##_16u_C1R);                                                        \
    }                                                                                                    \
    IppStatus NAME(const Array2dT<float>& Src, Array2dT<float>& Dst) { return CallIpp(Src, Dst, NAME##_32f_C1R); } \
    IppStatus NAME(const Array2dT<double>& Src, Array2dT<double>& Dst) { return DOUBLE_FORM(Src, Dst, WEIGHT); }
// The form and the weight go together: Radial takes a function of the distance, Separable one of
// index and count, and a mixed pair does not compile.
KRT_NIPPI_WINDOW_DEF(ippiWinBartlett, Radial, BartlettWindow)
KRT_NIPPI_WINDOW_DEF(ippiWinHamming, Radial, HammingWindow)
KRT_NIPPI_WINDOW_DEF(ippiWinBartlettSep, Separable, BartlettAxis)
KRT_NIPPI_WINDOW_DEF(ippiWinHammingSep, Separable, HammingAxis)
#undef KRT_NIPPI_WINDOW_DEF
