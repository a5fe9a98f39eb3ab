// Frequency-domain deconvolution cores and their spectral helpers.
#include "Common/Deconvolution.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Common/CircShift.h"
#include "Common/RowBands.h"
#include "Common/VectorOp.h"
#include "Exception.h"
#include "IppUtils.h"
#include "NIPPEXT/NIppExt.h"
#include "NIPPI/NIppi.h"
#include "TypesConversion/ConvertImage.h"

namespace {

// Used as a floor for divisors and logarithm arguments, and as the relative limit below which a
// frequency is not significant.
const float kDeconvEps = 1.1920929e-7f;        // 2^-23, the single-precision epsilon
const double kDeconvEpsD = 2.220446049250313e-16;  // 2^-52
// Fraction of the largest denominator below which a denominator is replaced; it bounds how far
// weak frequencies are amplified.
const double kWienerThreshold = 1.4901e-8;
// A constant no larger than this in magnitude is treated as absent by WienerDeconvolution.
const float kSmallestNormal = 1.17549435e-38f;
// Added to the Lucy-Richardson scale before its reciprocal is taken, so that pixels with no weight
// do not divide by zero.
const float kLucyScaleOffset = 3.4527e-6f;

// Multiplied in 64 bits, so large planes cannot overflow into a false 0.
bool DeconvEmpty(const ArrayN& a) { return static_cast<long long>(a.GetWidth()) * a.GetHeight() == 0; }

bool DeconvSameSize(const ArrayN& a, const ArrayN& b) {
    return (a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight()) || (DeconvEmpty(a) && DeconvEmpty(b));
}

// f(row, width) for every row of the common region.
template <class F>
void DeconvRows(const ArrayN& shape, F f) {
    // Runs on the calling thread in row order, which lets callers keep running counters or sums in
    // the captured variables without locking.
    const int w = shape.GetWidth(), h = shape.GetHeight();
    for (int y = 0; y < h; ++y) f(y, w);
}

// The elementwise steps of large planes run in bands of kDeconvBandRows rows over the
// thread pool (each element's value is its own, whatever the band or thread).
constexpr int kDeconvBandRows = 64;
// Rounded up, so 130 rows make 3 bands, the last with 2 rows.
int DeconvBands(int rows) { return (rows + kDeconvBandRows - 1) / kDeconvBandRows; }

// f(band, rows) for every band of a plane of `size`, the region of its rows given;
// bytesPerElement read and written by one element's step.
template <class F>
void DeconvBandsRun(const Size2d<int>& size, double bytesPerElement, F f) {
    const ElementWork rowWork{bytesPerElement * size.width, 1.0};
    RunRowBands(size.height, kDeconvBandRows, rowWork, [&](int first, int count) {
        // The band number is recovered from the first row: row 128 belongs to band 2. Callers use
        // it as an index into storage sized by DeconvBands, so both must use the same band height.
        f(first / kDeconvBandRows, Roi2d<int>(0, first, size.width, count));
    });
}

// Every element below `level` becomes `value`.
void DeconvFloorTo(Array2dT<float>& a, float level, float value) {
    DeconvRows(a, [&](int y, int w) {
        float* p = a.GetRowData(y);
        // NaN fails the comparison and stays in the plane.
        for (int x = 0; x < w; ++x)
            if (p[x] < level) p[x] = value;
    });
}

void DeconvAddC(Array2dT<float>& a, float c) {
    DeconvRows(a, [&](int y, int w) {
        float* p = a.GetRowData(y);
        for (int x = 0; x < w; ++x) p[x] = p[x] + c;
    });
}

void DeconvCopy(const Array2dT<float>& src, Array2dT<float>& dst) { CheckIpp(ippiCopy(src, dst)); }

// dst = (a - b) x factor + a, negative values set to 0: the extrapolated prediction.
void DeconvPredict(const Array2dT<float>& a, const Array2dT<float>& b, float factor, Array2dT<float>& dst) {
    DeconvRows(a, [&](int y, int w) {
        const float* pa = a.GetRowData(y);
        const float* pb = b.GetRowData(y);
        float* d = dst.GetRowData(y);
        for (int x = 0; x < w; ++x) {
            // With a = 4, b = 3 and a factor of 0.5 the prediction is 4.5. With a = 1, b = 4 and a
            // factor of 1 it would be -2 and becomes 0. A factor of 0 simply reproduces a, cut at
            // 0.
            const float v = (pa[x] - pb[x]) * factor + pa[x];
            d[x] = v < 0.f ? 0.f : v;
        }
    });
}

// dst = a - b.
void DeconvDifference(const Array2dT<float>& a, const Array2dT<float>& b, Array2dT<float>& dst) {
    DeconvRows(a, [&](int y, int w) {
        const float* pa = a.GetRowData(y);
        const float* pb = b.GetRowData(y);
        float* d = dst.GetRowData(y);
        for (int x = 0; x < w; ++x) d[x] = pa[x] - pb[x];
    });
}

double DeconvDot(const Array2dT<float>& a, const Array2dT<float>& b) {
    double r = 0;
    DotProd(a, b, &r);
    return r;
}

// The extrapolation factor <g, gp> / (<gp, gp> + eps) clamped to [0, 1]; NaN gives 0.
double DeconvAcceleration(const Array2dT<float>& g, const Array2dT<float>& gp, double eps) {
    // The added eps makes the quotient 0 rather than 0 / 0 when gp is all zero, which is the case
    // before two steps have been taken.
    const double q = DeconvDot(g, gp) / (DeconvDot(gp, gp) + eps);
    if (std::isnan(q)) return 0.0;
    // The upper limit keeps the extrapolation to at most one full repeat of the last step, the
    // lower one keeps it from going backwards.
    return std::min(1.0, std::max(0.0, q));
}

// The PSF padded (or cut) to the size of `size` and centred on the origin.
void DeconvCentredPsf(const Array2dT<float>& psf, const Size2d<int>& size, Array2dT<float>& shifted) {
    Array2dT<float> padded(size, C1);
    PadToSize(psf, padded, 0.f);
    // The anchor is taken from the PSF's own size and not from the padded one, since padding
    // leaves the PSF in the top left corner.
    const Point2d<int> a = GetAnchor(psf.GetRoiSize());
    shifted.Init(size, C1);
    // The anchor element moves to (0, 0) and elements before it wrap round: with an anchor at
    // column 2 in a width of 8, column 0 goes to column 6. Without this shift a filtered image
    // would come out displaced by the anchor.
    CircShift2d(padded, Point2d<int>(-a.x, -a.y), shifted);
}

}  // namespace

// ---- Spectral helpers ------------------------------------------------------------------

void PadToSize(const Array2dT<float>& src, Array2dT<float>& dst, float value) {
    // Width and height are limited separately, so one call can pad in one direction and cut in the
    // other.
    const int cw = std::min(src.GetWidth(), dst.GetWidth());
    const int ch = std::min(src.GetHeight(), dst.GetHeight());
    DeconvRows(dst, [&](int y, int w) {
        float* d = dst.GetRowData(y);
        int x = 0;
        if (y < ch) {
            const float* s = src.GetRowData(y);
            for (; x < cw; ++x) d[x] = s[x];
        }
        // x carries on from the copied part, or from 0 in rows below the source: a width of 3 in a
        // destination of 5 leaves columns 3 and 4 for the fill value.
        for (; x < w; ++x) d[x] = value;
    });
}

void Psf2OtfPack(const Array2dT<float>& psf, CIppRCPack2DBlock<float>& otf) {
    // The spectrum's size decides the padding, so the caller must size otf to the image it will be
    // multiplied with.
    const Size2d<int> size = otf.GetRoiSize();
    Array2dT<float> shifted;
    DeconvCentredPsf(psf, size, shifted);
    CFourier2 transform(0, size);
    transform.FwdRToPack(shifted, otf);
}

void Psf2OtfComplex(const Array2dT<float>& psf, Array2dT<Ipp32fc>& otf) {
    const Size2d<int> size = otf.GetRoiSize();
    Array2dT<float> shifted;
    DeconvCentredPsf(psf, size, shifted);
    // The full complex spectrum is needed by WienerDeconvolutionCorr, which picks frequencies by
    // their x and y positions; the packed form does not hold one complex value per position.
    Array2dT<Ipp32fc> complex(size, C1);
    CastImage(shifted, complex);
    CFourier2 transform(2, size);
    transform.FwdCToC(complex, otf);
}

void Otf2PsfPack(const CIppRCPack2DBlock<float>& otf, Array2dT<float>& psf) {
    const Size2d<int> size = otf.GetRoiSize();
    CFourier2 transform(0, size);
    Array2dT<float> a(size, C1);
    transform.InvPackToR(otf, a);
    // This undoes DeconvCentredPsf: the shift has the opposite sign, and the cut to the PSF size
    // comes after it. Cutting first would lose the parts that had wrapped round to the far edges.
    const Point2d<int> anchor = GetAnchor(psf.GetRoiSize());
    Array2dT<float> b(size, C1);
    CircShift2d(a, anchor, b);
    PadToSize(b, psf, 0.f);
}

// ---- Wiener ----------------------------------------------------------------------------

void WienerDeconvolution(const Array2dT<float>& image, Array2dT<float>& result, const Array2dT<float>& psf,
                         float nsr) {
    Require(DeconvSameSize(image, result), "Sizes mismatch");
    // Empty images leave early, before a transform or a buffer of that size is set up.
    if (DeconvEmpty(image)) return;
    const Size2d<int> size = image.GetRoiSize();

    CIppRCPack2DBlock<float> otf(size, C1);
    Psf2OtfPack(psf, otf);
    Array2dT<float> modulus(size, C1);
    CheckIpp(ippiMagnitudePack(otf, modulus));
    // The denominators |H|^2 (+ K) in double and their largest modulus, band by band.
    Array2dT<double> denominator(size, C1);
    // One slot per band lets the bands record their maximum without sharing a variable; the slots
    // are combined after the run.
    std::vector<double> bandLargest(static_cast<std::size_t>(DeconvBands(size.height)), 0.0);
    DeconvBandsRun(size, 12.0, [&](int band, const Roi2d<int>& rows) {
        Array2dT<float> m;
        Array2dT<double> d;
        modulus.GetRoiView(rows, m);
        denominator.GetRoiView(rows, d);
        CheckIpp(ippiSqr(m, d));
        // Added before the maximum is taken, so the threshold below refers to the denominator
        // actually used. Without the constant the method is a plain inverse filter, held in check
        // only by that threshold.
        if (std::fabs(nsr) > kSmallestNormal) CheckIpp(ippiAddC(d, static_cast<double>(nsr)));
        double largest = 0;
        DeconvRows(d, [&](int y, int w) {
            const double* p = d.GetRowData(y);
            for (int x = 0; x < w; ++x) largest = std::max(largest, std::fabs(p[x]));
        });
        bandLargest[static_cast<std::size_t>(band)] = largest;
    });

    CFourier2 real(0, size);
    CIppRCPack2DBlock<float> spectrum(size, C1);
    real.FwdRToPack(image, spectrum);
    CheckIpp(ippiMulPackConj(otf, spectrum));  // spectrum = Y x conj(H)
    Array2dT<Ipp32fc> numerator(size, C1);
    // The packed product is expanded to one complex value per position, so that numerator and
    // denominator can be divided element by element.
    CheckIpp(ippiPackToCplxExtend(spectrum, numerator));

    double largest = 0;
    for (double b : bandLargest) largest = std::max(largest, b);
    // For a largest denominator of 1 the limit t is 1.4901e-8, and a denominator of 1e-10 is then
    // replaced by t.
    const double t = largest * kWienerThreshold;
    // Infinite when t is 0, but the loop tests t == 0 first and does not use s in that case.
    const double s = 1.0 / t;
    Array2dT<Ipp32fc> quotient(size, C1);
    DeconvBandsRun(size, 24.0, [&](int, const Roi2d<int>& rows) {
        for (int y = rows.y; y < rows.y + rows.height; ++y) {
            const double* d = denominator.GetRowData(y);
            const Ipp32fc* n = numerator.GetRowData(y);
            Ipp32fc* q = quotient.GetRowData(y);
            for (int x = 0; x < size.width; ++x) {
                const double re = n[x].re, im = n[x].im, v = d[x];
                if (t == 0.0) {  // every denominator is 0: nothing to restore
                    q[x].re = 0.f;
                    q[x].im = 0.f;
                } else if (v >= t || v <= -t) {
                    // Denominators large enough in magnitude divide directly.
                    q[x].re = static_cast<float>(re / v);
                    q[x].im = static_cast<float>(im / v);
                } else if (v < 0) {
                    // Small negative denominators, possible only when the added constant is
                    // negative, are replaced by -t, so the sign of the quotient is kept.
                    q[x].re = static_cast<float>(-re * s);
                    q[x].im = static_cast<float>(-im * s);
                } else {
                    // Small denominators from 0 upwards are replaced by t; multiplying by its
                    // reciprocal is the same division.
                    q[x].re = static_cast<float>(re * s);
                    q[x].im = static_cast<float>(im * s);
                }
            }
        }
    });

    CFourier2 complex(2, size);
    Array2dT<Ipp32fc> restored(size, C1);
    complex.InvCToC(quotient, restored);
    DeconvBandsRun(size, 12.0, [&](int, const Roi2d<int>& rows) {
        Array2dT<Ipp32fc> c;
        Array2dT<float> r;
        restored.GetRoiView(rows, c);
        result.GetRoiView(rows, r);
        // Only the real part is stored; each band writes its own rows of result through the view.
        Real(c, r);
    });
}

void WienerDeconvolutionCorr(const Array2dT<float>& image, Array2dT<float>& result, const Array2dT<float>& psf,
                             const Array2dT<float>& imageCorr, const Array2dT<float>& noiseCorr) {
    Require(DeconvSameSize(image, result), "Sizes mismatch");
    if (DeconvEmpty(image)) return;
    const Size2d<int> size = image.GetRoiSize();

    VectorNT<float> ratios;
    VectorNT<int> xs, ys;
    // The three lists run in parallel: entry i holds the position of one significant frequency and
    // its ratio. Everything below works on these n entries only.
    NoiseToSignalSpectrum(imageCorr, noiseCorr, size, ratios, xs, ys);
    const int n = xs.GetLength();

    CFourier2 transform(2, size);
    Array2dT<Ipp32fc> complexImage(size, C1);
    CastImage(image, complexImage);
    Array2dT<Ipp32fc> spectrum(size, C1);
    transform.FwdCToC(complexImage, spectrum);
    Array2dT<Ipp32fc> otf(size, C1);
    Psf2OtfComplex(psf, otf);

    VectorNT<Ipp32fc> h(n);
    // The values must be taken from otf before the next steps, which overwrite it with the
    // numerator.
    GetValuesAt(otf, xs, ys, h);
    VectorNT<double> den(n);
    for (int i = 0; i < n; ++i) {
        const double re = h.GetData()[i].re, im = h.GetData()[i].im;
        den.GetData()[i] = (re * re + im * im) + static_cast<double>(ratios.GetData()[i]);
    }
    CheckIpp(Conj(otf));
    CheckIpp(ippiMul(spectrum, otf));  // otf = conj(H) x Y
    VectorNT<Ipp32fc> nk(n);
    // Reads the numerators at the same positions, so nk, h and den share one index.
    GetValuesAt(otf, xs, ys, nk);

    double largest = 0;
    for (int i = 0; i < n; ++i) largest = std::max(largest, std::fabs(den.GetData()[i]));
    const double t = largest * kWienerThreshold;
    VectorNT<Ipp32fc> q(n);
    for (int i = 0; i < n; ++i) {
        double d = den.GetData()[i];
        // A denominator closer to 0 than t is moved out to t or -t. When t is 0 the test cannot
        // hold, and the zero branch below handles that case without dividing.
        if (d < t && d > -t) d = d < 0 ? -t : t;  // zero counts as positive
        Ipp32fc& out = q.GetData()[i];
        if (t == 0.0) {
            out.re = 0.f;
            out.im = 0.f;
        } else {
            out.re = static_cast<float>(static_cast<double>(nk.GetData()[i].re) / d);
            out.im = static_cast<float>(static_cast<double>(nk.GetData()[i].im) / d);
        }
    }
    Ipp32fc zero;
    zero.re = 0.f;
    zero.im = 0.f;
    // The plane is reused for the result, so the image's own spectrum must be cleared first.
    // Frequencies outside the lists then stay 0 and add nothing to the restored image. This can
    // happen only after the multiplication above has read it.
    CheckIpp(ippiSet(spectrum, zero));
    SetValuesAt(q, xs, ys, spectrum);
    Array2dT<Ipp32fc> restored(size, C1);
    transform.InvCToC(spectrum, restored);
    Real(restored, result);
}

void NoiseToSignalSpectrum(const Array2dT<float>& imageCorr, const Array2dT<float>& noiseCorr,
                           const Size2d<int>& size, VectorNT<float>& ratios, VectorNT<int>& xs, VectorNT<int>& ys) {
    Array2dT<float> a;
    // A single row is taken as a profile through the centre and spun into a two-dimensional
    // correlation; any other shape is used as it is.
    if (imageCorr.GetHeight() == 1 && imageCorr.GetWidth() >= 1) {
        VectorNT<float> profile(imageCorr.GetWidth());
        std::copy(imageCorr.GetRowData(0), imageCorr.GetRowData(0) + imageCorr.GetWidth(), profile.GetData());
        RadialCorrelation(profile, a);
    } else {
        a = imageCorr;
    }
    auto fitted = [&](const Array2dT<float>& c, Array2dT<float>& out) {
        if (c.GetWidth() == size.width && c.GetHeight() == size.height) {
            out = c;
            return;
        }
        out.Init(size, C1);
        // The correlation is padded in the corner without centring. Only magnitudes are taken from
        // its spectrum, and a circular shift does not change them.
        PadToSize(c, out, 0.f);
    };
    Array2dT<float> b, c;
    fitted(a, b);
    fitted(noiseCorr, c);

    CFourier2 transform(0, size);
    // One packed buffer serves both transforms in turn, so the magnitude of the first must be
    // taken before the second is made.
    CIppRCPack2DBlock<float> packed(size, C1);
    Array2dT<float> si(size, C1), sn(size, C1);
    transform.FwdRToPack(b, packed);
    CheckIpp(ippiMagnitudePack(packed, si));
    transform.FwdRToPack(c, packed);
    CheckIpp(ippiMagnitudePack(packed, sn));

    float m = 0.f;
    CheckIpp(ippiMax(sn, &m));
    // The limit comes from the largest noise magnitude but is applied to the image's magnitudes:
    // frequencies where the image is negligible beside the noise are left out.
    const float t = m * kDeconvEps;
    long long n = 0;
    // The first pass only counts, so that the lists can be allocated at their exact length.
    DeconvRows(si, [&](int y, int w) {
        const float* p = si.GetRowData(y);
        for (int x = 0; x < w; ++x) n += p[x] > t ? 1 : 0;
    });
    // No significant image frequency: refused like the empty copy the lists would need.
    if (n == 0) CheckIpp(ippStsSizeErr);
    xs.Init(static_cast<int>(n));
    ys.Init(static_cast<int>(n));
    ratios.Init(static_cast<int>(n));
    int k = 0;
    DeconvRows(si, [&](int y, int w) {
        const float* p = si.GetRowData(y);
        const float* q = sn.GetRowData(y);
        for (int x = 0; x < w; ++x) {
            // This must stay the exact opposite of the counting test, or k would not end at n. NaN
            // is left out by both.
            if (!(p[x] > t)) continue;
            xs.GetData()[k] = x;
            ys.GetData()[k] = y;
            // The divisor is above t, which is not negative, so it is never 0.
            ratios.GetData()[k] = q[x] / p[x];
            ++k;
        }
    });
}

void RadialCorrelation(const VectorNT<float>& profile, Array2dT<float>& out) {
    const int length = profile.GetLength();
    Require(length >= 1, "Sizes mismatch");
    // n samples run from the centre to the edge. A length of 5 gives n = 3 with the centre at
    // index 2; a length of 4 gives n = 2 with the centre at index 1, and its last sample is not
    // used.
    const int n = (length + 1) / 2;
    const float* p = profile.GetData();
    // Radii grid accumulated in double and stored as float.
    std::vector<float> grid(static_cast<std::size_t>(n) + 1);
    double acc = 0;
    for (int k = 0; k < n; ++k) {
        grid[k] = static_cast<float>(acc);
        // For n = 3 the radii are 0, 0.5 and 1. With a single sample there is no step, and the
        // test avoids dividing by zero.
        if (n > 1) acc += 1.0 / (n - 1);
    }
    // The extra point is the distance of the corners, the square root of 2 when the edge is at
    // radius 1.
    grid[n] = 1.41421354f;
    std::vector<float> values(static_cast<std::size_t>(n) + 1);
    for (int k = 0; k < n; ++k) values[k] = p[n - 1 + k];
    // Repeating the edge sample keeps the correlation constant from radius 1 out to the corners.
    values[n] = p[2 * n - 2];
    // Linear interpolation of the table at a radius in [0, sqrt 2].
    auto interpolate = [&](float r) {
        // upper_bound finds the first grid point beyond r, so the interval starts one before it.
        // With the grid 0, 0.5, 1, 1.414 and r = 0.5 it returns index 2, and k becomes 1.
        std::size_t k = static_cast<std::size_t>(std::upper_bound(grid.begin(), grid.end(), r) - grid.begin());
        k = k == 0 ? 0 : k - 1;
        // At or beyond the last grid point k steps back to the last interval, so that grid[k + 1]
        // exists.
        if (k >= grid.size() - 1) k = grid.size() - 2;
        const float f = (r - grid[k]) / (grid[k + 1] - grid[k]);
        return (1.f - f) * values[k] + f * values[k + 1];
    };
    // One quadrant, interpolated on and above its diagonal and mirrored below it.
    std::vector<float> quadrant(static_cast<std::size_t>(n) * n);
    for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j) {
            // For n = 3, i = 1 and j = 2 the radius is about 1.118, between the last two grid
            // points, so the edge sample is the result.
            const float r = std::sqrt(grid[j] * grid[j] + grid[i] * grid[i]);
            const float v = interpolate(r);
            quadrant[static_cast<std::size_t>(i) * n + j] = v;
            quadrant[static_cast<std::size_t>(j) * n + i] = v;
        }
    // n = 3 gives a 5 x 5 result centred at (2, 2), always of odd size.
    const int size = 2 * n - 1, c = n - 1;
    out.Init(Size2d<int>(size, size), C1);
    for (int y = 0; y < size; ++y) {
        float* row = out.GetRowData(y);
        const int dy = std::abs(y - c);
        // Distances from the centre index the quadrant, so the four quadrants are mirror images
        // and share the centre row and column.
        for (int x = 0; x < size; ++x) row[x] = quadrant[static_cast<std::size_t>(dy) * n + std::abs(x - c)];
    }
}

// ---- Lucy-Richardson -------------------------------------------------------------------

void LucyRichardsonCorrection(const Array2dT<float>& prediction, const Array2dT<float>& weighted,
                              const CIppRCPack2DBlock<float>& otf, CIppRCPack2DBlock<float>& correction,
                              float d22, float readoutNoise, IFourier2& transform) {
    const Size2d<int> size = prediction.GetRoiSize();
    CIppRCPack2DBlock<float> spectrum(size, C1);
    transform.FwdRToPack(prediction, spectrum);
    CheckIpp(ippiMulPack(otf, spectrum));  // spectrum = F(Y) x H
    Array2dT<float> blurred(size, C1);
    transform.InvPackToR(spectrum, blurred);
    // The same constant is already part of the weighted data, so both sides of the ratio carry it.
    DeconvAddC(blurred, readoutNoise);
    // The blurred plane is the divisor of the next step, so it must not contain zeros or negative
    // values.
    DeconvFloorTo(blurred, kDeconvEps, kDeconvEps);

    Array2dT<float> ratio(size, C1);
    CheckIpp(ippiDiv(blurred, weighted, ratio));  // ratio = wI / B
    // The ratio is floored as well, since the damping branch takes its logarithm.
    DeconvFloorTo(ratio, kDeconvEps, kDeconvEps);

    // Without damping the plain ratio goes on to the transform; the branch would otherwise divide
    // by a vanishing d22.
    if (std::fabs(d22) > kDeconvEps) {
        Array2dT<float> l(size, C1), power(size, C1);
        CheckIpp(ippiLn(ratio, l));
        const float inverse = 1.f / d22;
        DeconvRows(l, [&](int y, int w) {
            float* pl = l.GetRowData(y);
            const float* wi = weighted.GetRowData(y);
            const float* b = blurred.GetRowData(y);
            for (int x = 0; x < w; ++x) {
                // This measures how far the data wI lie from the blurred estimate B: wI ln(wI / B)
                // - wI + B, in units of d22 and capped at 1. Equal values give 0. With wI = 20, B
                // = 10 and d22 = 0.5 it is about 7.7 and is capped.
                float v = (pl[x] - 1.f) * wi[x] + b[x];
                v = v * inverse;
                pl[x] = v > 1.f ? 1.f : v;
            }
        });
        // The ninth power goes to a plane of its own, because the factor below needs the unraised
        // value too.
        CheckIpp(ippiPowx(l, power, 9.f));
        DeconvRows(l, [&](int y, int w) {
            const float* pl = l.GetRowData(y);
            const float* pp = power.GetRowData(y);
            float* e = ratio.GetRowData(y);
            for (int x = 0; x < w; ++x) {
                // The factor is 0 at 0 and 1 at 1, and stays small in between: 0.5 gives about
                // 0.002 * 5.5 = 0.011. Pixels that already agree with the data are therefore
                // hardly corrected, while those at the cap keep their full ratio.
                const float factor = pp[x] * (10.f - pl[x] * 9.f);
                e[x] = (e[x] - 1.f) * factor + 1.f;
            }
        });
    }
    // The spectrum of the ratio is returned instead of the corrected image, so the caller can
    // correlate it with the PSF, and in the blind case also with the image.
    transform.FwdRToPack(ratio, correction);
}

void LucyRichardson(const Array2dT<float>& image, Array2dT<float>& result, const Array2dT<float>& psf,
                    const Array2dT<float>& weights, int iterations, float damping, float readoutNoise) {
    Require(DeconvSameSize(image, result), "Sizes mismatch");
    const Size2d<int> size = image.GetRoiSize();
    Array2dT<float> previous(size, C1), difference(size, C1), previousDifference(size, C1);
    // The image itself is the first estimate.
    DeconvCopy(image, result);
    // The three working planes are passed on without being filled, because the iteration clears
    // them before it reads them.
    LucyRichardsonIterate(image, result, previous, difference, previousDifference, psf, weights, iterations, damping,
                          readoutNoise);
}

void LucyRichardsonIterate(const Array2dT<float>& image, Array2dT<float>& estimate, Array2dT<float>& previous,
                           Array2dT<float>& difference, Array2dT<float>& previousDifference,
                           const Array2dT<float>& psf, const Array2dT<float>& weights, int iterations, float damping,
                           float readoutNoise) {
    Require(DeconvSameSize(previous, estimate) && DeconvSameSize(difference, estimate) &&
                     DeconvSameSize(previousDifference, estimate) && DeconvSameSize(image, estimate) &&
                     DeconvSameSize(weights, estimate),
                 "Sizes mismatch");
    if (DeconvEmpty(estimate)) return;
    const Size2d<int> size = estimate.GetRoiSize();
    CFourier2 transform(0, size);
    CIppRCPack2DBlock<float> otf(size, C1);
    Psf2OtfPack(psf, otf);

    // 1 / (F^-1(F(W) conj(H)) + 3.4527e-6)
    CIppRCPack2DBlock<float> weightSpectrum(size, C1), product(size, C1), correction(size, C1);
    transform.FwdRToPack(weights, weightSpectrum);
    // Correlating the weights with the PSF gives, for each pixel, the total weight of the data it
    // contributes to. With all weights 1 and a PSF of sum 1 this is 1 everywhere.
    CheckIpp(ippiMulPackConj(weightSpectrum, otf, product));
    Array2dT<float> inverseScale(size, C1);
    transform.InvPackToR(product, inverseScale);
    DeconvAddC(inverseScale, kLucyScaleOffset);
    // Stored as a reciprocal, so that each iteration multiplies instead of dividing.
    CheckIpp(ippiDivCRev(inverseScale, 1.f));

    // The data carry the readout noise as the re-blurred estimate does.
    Array2dT<float> weighted(size, C1);
    DeconvRows(weighted, [&](int y, int w) {
        const float* j = image.GetRowData(y);
        const float* wt = weights.GetRowData(y);
        float* d = weighted.GetRowData(y);
        for (int x = 0; x < w; ++x) d[x] = (j[x] + readoutNoise) * wt[x];
    });
    const float d22 = static_cast<float>(0.5 * static_cast<double>(damping) * static_cast<double>(damping));

    // Every call starts its acceleration afresh: whatever the caller's planes held is discarded,
    // while estimate is kept as the starting point.
    CheckIpp(ippiSet(difference, 0.f));
    CheckIpp(ippiSet(previousDifference, 0.f));
    CheckIpp(ippiSet(previous, 0.f));
    Array2dT<float> prediction(size, C1);
    for (int k = 1; k <= iterations; ++k) {
        // The factor is 0 in the first two iterations, since previousDifference is still all zero
        // then. The first extrapolation can happen in the third.
        float lambda = static_cast<float>(DeconvDot(difference, previousDifference) /
                                          (DeconvDot(previousDifference, previousDifference) + kDeconvEps));
        // NaN is tested before the clamp and gives a step without extrapolation.
        lambda = std::isnan(lambda) ? 0.f : std::min(1.f, std::max(0.f, lambda));
        DeconvPredict(estimate, previous, lambda, prediction);
        LucyRichardsonCorrection(prediction, weighted, otf, correction, d22, readoutNoise, transform);
        // previous takes the old estimate only after the prediction has used the one before it,
        // and before the inverse transform below overwrites estimate.
        DeconvCopy(estimate, previous);
        CheckIpp(ippiMulPackConj(correction, otf, product));
        // For a moment estimate holds the back-projected correction and not an image; the loop
        // below turns it into one.
        transform.InvPackToR(product, estimate);
        DeconvRows(estimate, [&](int y, int w) {
            float* e = estimate.GetRowData(y);
            const float* p = prediction.GetRowData(y);
            const float* s = inverseScale.GetRowData(y);
            for (int x = 0; x < w; ++x) {
                // The update is multiplicative: a correction of 1.2 at a predicted value of 10
                // with scale 1 gives 12, and a correction of 1 keeps the prediction. A predicted 0
                // therefore stays 0.
                const float v = (e[x] * p[x]) * s[x];
                e[x] = v < 0.f ? 0.f : v;
            }
        });
        // The old difference must be saved before the next line replaces it. The differences are
        // measured from the prediction, not from the previous estimate.
        DeconvCopy(difference, previousDifference);
        DeconvDifference(estimate, prediction, difference);
    }
}

// ---- Blind -----------------------------------------------------------------------------

void BlindDeconvolution(const Array2dT<float>& image, Array2dT<float>& result, const Array2dT<float>& psf0,
                        Array2dT<float>& psf, const Array2dT<float>& weights, int iterations, float damping,
                        float readoutNoise) {
    Require(DeconvSameSize(image, result) && DeconvSameSize(psf0, psf), "Sizes mismatch");
    const Size2d<int> size = image.GetRoiSize(), psfSize = psf0.GetRoiSize();
    Array2dT<float> previous(size, C1), difference(size, C1), previousDifference(size, C1);
    Array2dT<float> previousPsf(psfSize, C1), psfDifference(psfSize, C1), previousPsfDifference(psfSize, C1);
    // BlindDeconvolutionIterate, unlike LucyRichardsonIterate, does not clear its working planes,
    // so a fresh run has to zero them here. The PSF planes can be empty while the image planes are
    // not, hence the test for each plane.
    for (Array2dT<float>* a : {&previous, &difference, &previousDifference, &previousPsf, &psfDifference,
                               &previousPsfDifference})
        if (!DeconvEmpty(*a)) CheckIpp(ippiSet(*a, 0.f));
    DeconvCopy(image, result);
    DeconvCopy(psf0, psf);
    BlindDeconvolutionIterate(image, result, previous, difference, previousDifference, psf0, psf, previousPsf,
                              psfDifference, previousPsfDifference, weights, iterations, damping, readoutNoise);
}

void BlindDeconvolutionIterate(const Array2dT<float>& image, Array2dT<float>& estimate, Array2dT<float>& previous,
                               Array2dT<float>& difference, Array2dT<float>& previousDifference,
                               const Array2dT<float>& psf0, Array2dT<float>& psf, Array2dT<float>& previousPsf,
                               Array2dT<float>& psfDifference, Array2dT<float>& previousPsfDifference,
                               const Array2dT<float>& weights, int iterations, float damping, float readoutNoise) {
    Require(DeconvSameSize(estimate, image) && DeconvSameSize(previous, image) &&
                     DeconvSameSize(difference, image) && DeconvSameSize(previousDifference, image) &&
                     DeconvSameSize(weights, image),
                 "Sizes mismatch");
    // The PSF planes only have to agree with psf0; their size is independent of the image's.
    Require(DeconvSameSize(psf, psf0) && DeconvSameSize(previousPsf, psf0) &&
                     DeconvSameSize(psfDifference, psf0) && DeconvSameSize(previousPsfDifference, psf0),
                 "Sizes mismatch");
    // With no iterations the estimate, the PSF and the working planes are all left as the caller
    // passed them.
    if (DeconvEmpty(image) || iterations <= 0) return;
    const Size2d<int> size = image.GetRoiSize(), psfSize = psf0.GetRoiSize();

    Array2dT<float> weighted(size, C1);
    DeconvRows(weighted, [&](int y, int w) {
        const float* j = image.GetRowData(y);
        const float* wt = weights.GetRowData(y);
        float* d = weighted.GetRowData(y);
        for (int x = 0; x < w; ++x) {
            const float v = (j[x] + readoutNoise) * wt[x];
            // Negative data are set to 0 here, a step that LucyRichardsonIterate does not take.
            d[x] = v < 0.f ? 0.f : v;
        }
    });
    CFourier2 transform(0, size);
    CIppRCPack2DBlock<float> weightSpectrum(size, C1), otf(size, C1), correction(size, C1), product(size, C1);
    // Transformed once and used in every iteration for both the image scale and the PSF scale.
    transform.FwdRToPack(weights, weightSpectrum);
    const float d22 = damping * damping * 0.5f;

    // Both factors stay 0 for the first two iterations of each call, even when the caller passes
    // in planes from an earlier call.
    double lambdaX = 0, lambdaP = 0;
    Array2dT<float> prediction(size, C1), scale(size, C1);
    Array2dT<float> psfPrediction(psfSize, C1), psfScale(psfSize, C1);
    const bool psfEmpty = DeconvEmpty(psf0);
    for (int k = 1; k <= iterations; ++k) {
        if (k > 2) lambdaX = DeconvAcceleration(difference, previousDifference, kDeconvEpsD);
        DeconvPredict(estimate, previous, static_cast<float>(lambdaX), prediction);
        if (k > 2 && !psfEmpty) lambdaP = DeconvAcceleration(psfDifference, previousPsfDifference, kDeconvEpsD);
        DeconvPredict(psf, previousPsf, static_cast<float>(lambdaP), psfPrediction);
        double s1 = 0;
        if (!psfEmpty) CheckIpp(ippiSum(psfPrediction, &s1, ippAlgHintNone));
        // The prediction has no negative elements, so a sum of 0 means it is all zero; the small
        // divisor keeps the reciprocal finite and the plane stays zero.
        if (s1 == 0) s1 += kDeconvEps;
        const float inverseSum = static_cast<float>(1.0 / s1);
        DeconvRows(psfPrediction, [&](int y, int w) {
            float* p = psfPrediction.GetRowData(y);
            // Scaled to a sum of 1, so that blurring with it keeps the overall brightness;
            // elements summing to 4 are each divided by 4.
            for (int x = 0; x < w; ++x) p[x] = p[x] * inverseSum;
        });

        Psf2OtfPack(psfPrediction, otf);
        // The correction is formed with the predicted PSF and then serves both updates below, so
        // the image and the PSF are corrected from the same comparison with the data.
        LucyRichardsonCorrection(prediction, weighted, otf, correction, d22, readoutNoise, transform);
        DeconvCopy(estimate, previous);

        // Image: scale from the current PSF, update from the correction correlated with it.
        Psf2OtfPack(psf, otf);
        // otf now holds the spectrum of the current PSF, which replaced the predicted one used for
        // the correction.
        CheckIpp(ippiMulPackConj(weightSpectrum, otf, product));
        transform.InvPackToR(product, scale);
        DeconvRows(scale, [&](int y, int w) {
            float* s = scale.GetRowData(y);
            // Rounding in the transforms can leave small negative values. They are cut to 0 before
            // the constant is added, so the divisor below is never smaller than that constant.
            for (int x = 0; x < w; ++x) s[x] = (s[x] < 0.f ? 0.f : s[x]) + kDeconvEps;
        });
        CheckIpp(ippiMulPackConj(correction, otf, product));
        transform.InvPackToR(product, estimate);
        DeconvRows(estimate, [&](int y, int w) {
            float* e = estimate.GetRowData(y);
            const float* p = prediction.GetRowData(y);
            const float* s = scale.GetRowData(y);
            for (int x = 0; x < w; ++x) {
                // Back-projected corrections below 1e-6, negative ones included, count as 0 and
                // set the pixel to 0.
                const float v = e[x] < 1e-6f ? 0.f : e[x];
                const float u = (v * p[x]) / s[x];
                e[x] = u < 0.f ? 0.f : u;
            }
        });
        DeconvCopy(difference, previousDifference);
        DeconvDifference(estimate, prediction, difference);
        // psf still holds its old values here, because the update below is the first step to
        // overwrite it.
        DeconvCopy(psf, previousPsf);
        // Without a PSF to update only the image part of each iteration runs.
        if (psfEmpty) continue;

        // PSF: scale and update from the correction correlated with the previous image.
        CIppRCPack2DBlock<float> imageSpectrum(size, C1);
        // previous holds the estimate from before this iteration's update, so the PSF step does
        // not see the new image.
        transform.FwdRToPack(previous, imageSpectrum);
        // From here otf is only a scratch buffer for products; the next iteration fills it again
        // before reading it as a PSF spectrum.
        CheckIpp(ippiMulPackConj(weightSpectrum, imageSpectrum, otf));
        // Shifts the correlation back from the origin and cuts it to the PSF's size, so only
        // offsets within the PSF are kept.
        Otf2PsfPack(otf, psfScale);
        DeconvAddC(psfScale, kDeconvEps);
        CheckIpp(ippiMulPackConj(correction, imageSpectrum, otf));
        // psf temporarily holds the back-projected correction, which the loop below multiplies by
        // the predicted PSF.
        Otf2PsfPack(otf, psf);
        DeconvRows(psf, [&](int y, int w) {
            float* p = psf.GetRowData(y);
            const float* b = psfPrediction.GetRowData(y);
            const float* s = psfScale.GetRowData(y);
            for (int x = 0; x < w; ++x) {
                const float v = (p[x] * b[x]) / s[x];
                p[x] = v < 0.f ? 0.f : v;
            }
        });
        double s2 = 0;
        CheckIpp(ippiSum(psf, &s2, ippAlgHintNone));
        // After the cut at 0 a zero sum means an all-zero PSF; dividing by the small constant
        // leaves it zero instead of producing NaN.
        if (s2 == 0) s2 += kDeconvEps;
        const float sum = static_cast<float>(s2);
        DeconvRows(psf, [&](int y, int w) {
            float* p = psf.GetRowData(y);
            // The PSF is handed on, and finally returned, with a sum of 1 unless it is all zero.
            for (int x = 0; x < w; ++x) p[x] = p[x] / sum;
        });
        DeconvCopy(psfDifference, previousPsfDifference);
        // Taken after the normalisation, so both operands are on the same scale when the next
        // acceleration factor is computed from them.
        DeconvDifference(psf, psfPrediction, psfDifference);
    }
}
