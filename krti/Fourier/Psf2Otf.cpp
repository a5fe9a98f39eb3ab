// PSF to OTF: zero padding, centring shift, forward N-dimensional DFT.
#include "Fourier/Psf2Otf.h"

#include <algorithm>
#include <cmath>

#include "Borders/Borders.h"
#include "Common/CircShift.h"
#include "Exception.h"
#include "Fourier/IdFourierN.h"
#include "NIPPI/NIppiExtrema.h"

namespace otfpsf {

// Turns a point-spread function into its transfer function and supplies the zero and real-result
// tests declared in the header. Both forms first look for an all-zero input through AllZero, which
// rests on Extremes, and then skip the transform. Otherwise they record the PSF's own extents,
// pad, shift and transform, in that order, because the shift depends on the extents before
// padding.
void Extremes(const ArrayNT<double>& a, double& minimum, double& maximum) {
    minimum = maximum = 0;
    if (a.GetNumEl() == 0) return;
    Array2dT<double> view;
    view = a;
    Exception::VerifyIPP(ippiMinMax(view, &minimum, &maximum), __FILE__, __LINE__);
}

bool AllZero(const ArrayNT<double>& a) {
    double lo = 0, hi = 0;
    Extremes(a, lo, hi);
    // Every element lies between the two extremes, so both being 0 leaves no other value.
    return lo == 0 && hi == 0;
}

void Zeros(const CVector2<int>& dims, ArrayNT<double>& a) {
    ArrayNT<double> z(dims);
    z.Set(0.0);
    a = z;
}

double Log2(double x) { return std::log(x) * 1.4426950408889634; }

// For 256 x 256, count is 65536 and logs is 16, so the estimate is 2^20 and the limit 2^-32: an
// imaginary peak below about 2.3e-10 of the real peak counts as rounding.
bool IsNegligibleImaginary(const ArrayNT<double>& re, const ArrayNT<double>& im, long long count,
                           const CVector2<int>& dims) {
    if (im.GetNumEl() == 0) return true;
    double minR, maxR, minI, maxI;
    Extremes(re, minR, maxR);
    Extremes(im, minI, maxI);
    // The largest magnitude follows from the extremes alone: values from -5 to 3 give max(3, 5) =
    // 5.
    const double aRe = std::max(maxR, -minR);
    const double aIm = std::max(maxI, -minI);
    double logs = 0;
    for (int k = 0; k < dims.GetSize(); ++k) logs += Log2(dims[k]);
    const double estimate = static_cast<double>(count) * logs;
    return estimate * 2.220446049250313e-16 > aIm / aRe;  // a NaN quotient is complex
}

}  // namespace otfpsf

namespace {

// a padded with zeros after it to outSize, when some extent grows.
void Pad(ArrayNT<double>& a, const CVector2<int>& outSize) {
    bool grows = false;
    for (int k = 0; k < outSize.GetSize(); ++k) grows = grows || a.GetDim(k) < outSize[k];
    if (!grows) return;
    ArrayNT<double> b(outSize);
    CVector2<int> starts(outSize.GetSize()), sizes(outSize.GetSize());
    for (int k = 0; k < outSize.GetSize(); ++k) {
        starts[k] = 0;
        sizes[k] = a.GetDim(k);
    }
    // The region is narrowed to the size of a at the origin, so the copy lands there and the rest
    // of b becomes border: 3 x 3 in 5 x 5 leaves 16 zeros.
    b.SetRoi(starts, sizes);
    CopyWithBorders(a, b, kBorderConstant, 0.0);
    // The region must span the whole array again, since the DFT rejects an array whose region is
    // smaller.
    b.SetRoi(starts, outSize);
    a = b;
}

CVector2<int> DimsOf(const ArrayNT<double>& a, int n) {
    CVector2<int> m(n);
    for (int k = 0; k < n; ++k) m[k] = a.GetDim(k);
    return m;
}

}  // namespace

void Psf2Otf(const ArrayNT<double>& psf, const CVector2<int>& outSize, ArrayNT<double>& otfRe,
             ArrayNT<double>& otfIm) {
    // An empty PSF takes the zero path as well.
    if (otfpsf::AllZero(psf)) {
        otfpsf::Zeros(outSize, otfRe);
        return;
    }
    // Taken before Pad, after which the extents would be those of outSize. With m = 3 and n = 8,
    // element 1 moves to index 0 and element 0 wraps to index 7.
    const CVector2<int> m = DimsOf(psf, outSize.GetSize());
    ArrayNT<double> a(psf);
    Pad(a, outSize);
    CircShiftCenter(a, m, outSize);
    IdFourierN().FwdRToC(a, otfRe, otfIm);
}

void Psf2Otf(const ArrayNT<double>& psfRe, const ArrayNT<double>& psfIm, const CVector2<int>& outSize,
             ArrayNT<double>& otfRe, ArrayNT<double>& otfIm) {
    // One part that is all zero is not enough; the other still needs the transform.
    if (otfpsf::AllZero(psfRe) && otfpsf::AllZero(psfIm)) {
        otfpsf::Zeros(outSize, otfRe);
        otfpsf::Zeros(outSize, otfIm);
        return;
    }
    const CVector2<int> m = DimsOf(psfRe, outSize.GetSize());
    ArrayNT<double> re(psfRe), im(psfIm);
    Pad(re, outSize);
    Pad(im, outSize);
    // Both parts are shifted by the same extents, those of the real part, so that each real value
    // stays paired with its imaginary value.
    CircShiftCenter(re, im, m, outSize);
    IdFourierN().FwdCToC(re, im, otfRe, otfIm);
}
