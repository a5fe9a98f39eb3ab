// Ramp filter design, projection filtering and the back projection.
#include "mex/iRadon/iRadon.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <type_traits>

#include "Common/Interp.h"
#include "Common/Spline.h"
#include "Exception.h"
#include "Fourier/Fourier1.h"
#include "NIPPI/NIppiSet.h"

namespace {

constexpr double kIRadonPi = 3.141592653589793;

// Complex product as the signal layer forms it.
template <class C>
inline C IRadonMul(const C& a, const C& b) {
    // The result is built in a local, so the imaginary part still reads the original a.re even
    // when the caller assigns the product back over an operand, as FilterProjectionsT does with
    // y[k].
    C r;
    r.re = a.re * b.re - a.im * b.im;
    r.im = a.re * b.im + a.im * b.re;
    return r;
}

// Maps a sample type to its complex type, transform class and transform type code. The primary
// template has no definition, so any T other than float or double fails to compile.
template <class T>
struct IRadonFFTOf;
template <>
struct IRadonFFTOf<float> {
    typedef Ipp32fc Complex;
    typedef CFFT FFT;
    static constexpr int kType = fftComplex32fc;
};
template <>
struct IRadonFFTOf<double> {
    typedef Ipp64fc Complex;
    typedef CFFTD FFT;
    static constexpr int kType = fftComplex64fc;
};

template <class T>
void FilterProjectionsT(const Array2dT<T>& projections, Array2dT<T>& filtered, const VectorNT<Ipp64fc>& filter) {
    typedef typename IRadonFFTOf<T>::Complex C;
    // The products are formed in 64 bits so that large sizes cannot overflow. Two empty arrays
    // pass even if their shapes differ, such as 0 x 5 and 3 x 0.
    const bool bothEmpty = static_cast<std::int64_t>(projections.roiWidth) * projections.roiHeight == 0 &&
                           static_cast<std::int64_t>(filtered.roiWidth) * filtered.roiHeight == 0;
    Require(bothEmpty || (projections.roiWidth == filtered.roiWidth &&
                                projections.roiHeight == filtered.roiHeight),
                  "mismatch sizes");
    const int len = projections.roiWidth;
    const int count = projections.roiHeight;
    // Leaves before the filter is examined, so an empty projection set accepts a filter of any
    // length.
    if (len <= 0 || count <= 0) return;
    const int nf = filter.GetLength();
    int order = 0;
    Require(nf >= len && IsPowerOfTwoSize(nf, order), "mismatch sizes");

    VectorNT<C> X(nf);
    VectorNT<C> Y(nf);
    VectorNT<C> H(nf);
    const Ipp64fc* f = filter.GetData();
    // The response is converted to the working precision once, since every row uses the same one.
    for (int k = 0; k < nf; ++k) {
        H.GetData()[k].re = static_cast<T>(f[k].re);
        H.GetData()[k].im = static_cast<T>(f[k].im);
    }
    typename IRadonFFTOf<T>::FFT fft(IRadonFFTOf<T>::kType, order);
    C* x = X.GetData();
    C* y = Y.GetData();
    const C* h = H.GetData();
    for (int i = 0; i < count; ++i) {
        const T* src = projections.GetRowData(i);
        for (int k = 0; k < len; ++k) {
            x[k].re = src[k];
            x[k].im = 0;
        }
        // The tail must be cleared again for every row, because the inverse transform of the
        // previous row wrote its output into X.
        for (int k = len; k < nf; ++k) x[k].re = x[k].im = 0;
        fft.FwdCToC(X, Y);
        // Multiplying bins is a circular convolution over nf samples. The zero tail keeps one end
        // of a projection from wrapping onto the other; with nf equal to len there is no tail and
        // the ends do mix.
        for (int k = 0; k < nf; ++k) y[k] = IRadonMul(y[k], h[k]);
        fft.InvCToC(Y, X);
        T* dst = filtered.GetRowData(i);
        for (int k = 0; k < len; ++k) dst[k] = x[k].re;
    }
}

}  // namespace

void DesignRampFilter(int filterCode, int projectionLength, float frequencyScale, VectorNT<Ipp64fc>& filter) {
    Require(filterCode >= 0 && filterCode <= 4, "Illegal Value");
    // A length of 100 gives ceil(log2 200) = 8, hence 256 bins; a length of 20 gives 6, hence 64.
    const double order = std::ceil(std::log(2.0 * static_cast<double>(projectionLength)) / std::log(2.0));
    // Keeps 2^order within an int. The negated test lets a NaN order through (negative length),
    // and the next line turns that, like the minus infinity of length 0, into 0 and then the
    // minimum of 64.
    Require(!(order > 30), "Memory allocation failed");
    int nf = order < 0 || std::isnan(order) ? 0 : static_cast<int>(std::pow(2.0f, static_cast<float>(order)));
    if (nf < 64) nf = 64;
    // Bins 0 to nf / 2 inclusive, 33 of them for nf = 64; the rest follow by symmetry.
    const int count = static_cast<int>(0.5 * nf + 1);
    const double d = static_cast<double>(frequencyScale);
    const double eps = static_cast<double>(1e-6f);
    const double step = 2.0 * kIRadonPi / nf;
    // The small margin keeps a bin lying exactly on the cutoff from being lost to rounding, such
    // as bin nf / 2 at d = 1.
    const double cut = kIRadonPi * d + eps;
    const double half = 0.5 / d;
    const double inverse = 1.0 / d;
    VectorNT<double> r(count);
    double* p = r.GetData();
    for (int k = 0; k < count; ++k) {
        const double w = step * k;
        double v = 2.0 * k / nf;
        // With nf = 64 and d = 0.5 the cutoff is pi / 2, so bin 16 is kept and bins 17 to 32
        // become 0. At bin 16 the ramp is 0.5; code 3 scales it by 0.08 to 0.04 and code 4 brings
        // it to 0.
        if (w > cut) {
            p[k] = 0;
            continue;
        }
        // Bin 0 skips the window: its ramp value is already 0, and case 1 would divide 0 by 0
        // there.
        if (k > 0) {
            switch (filterCode) {
                case 1: {
                    const double s = w * half;
                    v = v * std::sin(s) / s;
                    break;
                }
                case 2: v = v * std::cos(w * half); break;
                case 3: v = v * (0.54 + 0.46 * std::cos(w * inverse)); break;
                case 4: v = v * (0.5 + 0.5 * std::cos(w * inverse)); break;
                default: break;
            }
        }
        p[k] = v;
    }
    filter.Init(nf);
    Ipp64fc* out = filter.GetData();
    for (int k = 0; k < count; ++k) out[k] = Ipp64fc{p[k], 0.0};
    // Mirrors the inner bins into the negative frequencies: for nf = 64, out[33] takes p[31] and
    // out[63] takes p[1]. Bins 0 and 32 have no partner. This even symmetry is what makes filtered
    // real samples come out real, so FilterProjectionsT can keep only the real part.
    for (int j = 0; j + 2 < count; ++j) out[count + j] = Ipp64fc{p[count - 2 - j], 0.0};
}

void FilterProjections(const Array2dT<float>& projections, Array2dT<float>& filtered,
                       const VectorNT<Ipp64fc>& filter) {
    FilterProjectionsT(projections, filtered, filter);
}
void FilterProjections(const Array2dT<double>& projections, Array2dT<double>& filtered,
                       const VectorNT<Ipp64fc>& filter) {
    FilterProjectionsT(projections, filtered, filter);
}

// ---- Back projection ---------------------------------------------------------------

template <class T>
TiRadon<T, Ipp64fc>::TiRadon(const Array2dT<T>& projections, const VectorNT<Ipp64fc>& filter,
                             const VectorNT<T>& angles, int outputSize, const VectorNT<T>& rowCoordinates,
                             const VectorNT<T>& columnCoordinates, Array2dT<T>& output, int interpolation)
    : projections(projections),
      filter(filter),
      angles(angles),
      rowCoordinates(rowCoordinates),
      columnCoordinates(columnCoordinates),
      output(output),
      interpolation(interpolation),
      centre(projections.roiWidth / 2) {
    const int len = projections.roiWidth;
    const int count = projections.roiHeight;
    // Fewer angles than rows are allowed; the surplus rows are filtered but never read by
    // ProcessBlock.
    Require(angles.GetLength() <= count, "Region Size Error");
    Require(rowCoordinates.GetLength() >= output.roiWidth && columnCoordinates.GetLength() >= output.roiHeight,
                  "Sizes mismatch");

    Array2dT<T> work(Size2d<int>(len, count), C1);
    if (len > 0 && count > 0) Exception::VerifyIPP(ippiSet(work, static_cast<T>(0)), __FILE__, __LINE__);
    // Filtering comes before padding, so the filter's length is checked against the original
    // sample count, and the samples added below are plain zeros rather than filter tails.
    FilterProjections(projections, work, filter);

    // Zero padding so that every output pixel's line meets the projection axis.
    const double padded = 1.0 + 2.0 * std::ceil(static_cast<double>(outputSize) / std::sqrt(2.0));
    // An outputSize of 128 gives 1 + 2 * 91 = 183 samples. Projections already that long are left
    // as they are.
    if (padded > len) {
        // Checked in double before the cast to int; counting at least one row also bounds the
        // width when there are no projections.
        Require(padded * (count > 0 ? count : 1) <= static_cast<double>(std::numeric_limits<int>::max()),
                      "Memory allocation failed");
        const int width = static_cast<int>(padded);
        const int p = width - len;
        Array2dT<T> wide(Size2d<int>(width, count), C1);
        if (count > 0) {
            Exception::VerifyIPP(ippiSet(wide, static_cast<T>(0)), __FILE__, __LINE__);
            for (int i = 0; i < count; ++i) {
                const T* s = work.GetRowData(i);
                T* d = wide.GetRowData(i) + p / 2;
                for (int k = 0; k < len; ++k) d[k] = s[k];
            }
        }
        // The centre must move by the same p / 2 as the samples. For len = 100 and width 183, p /
        // 2 is 41 and the centre goes from 50 to 91, which is again width / 2.
        centre += p / 2;
        work = wide;
    }
    filtered = work;
    // An empty output returns only after the size checks and the filtering, so their errors are
    // still raised; the interpolation code is not checked on this path.
    if (output.roiWidth <= 0 || output.roiHeight <= 0) return;
    // ProcessBlock only adds to the output, so it has to start from zero.
    Exception::VerifyIPP(ippiSet(this->output, static_cast<T>(0)), __FILE__, __LINE__);
    Run();
}

template <class T>
TiRadon<T, Ipp64fc>::~TiRadon() {}

template <class T>
void TiRadon<T, Ipp64fc>::InitRegion() {
    region = Roi2d<int>(0, 0, output.roiWidth, output.roiHeight);
}

// The block width follows the number of angles, not the image width: 180 angles give 180, 1000
// give 256.
template <class T>
bool TiRadon<T, Ipp64fc>::SetGrainSize() {
    const int n = angles.GetLength();
    xGrain = n < 256 ? n : 256;
    yGrain = 32;
    return true;
}

// Adds every angle's contribution to one block. Working buffers are local and only pixels inside
// the block are written, so disjoint blocks do not disturb each other. Each pixel sums its angles
// in index order, however the image is divided.
template <class T>
void TiRadon<T, Ipp64fc>::ProcessBlock(Roi2d<int>& block) {
    const int w = block.width;
    const int h = block.height;
    const int na = angles.GetLength();
    if (w <= 0 || h <= 0 || na == 0) return;
    // The switch below relies on this check: its default case dereferences the spline, which
    // exists only for code 3.
    Require(interpolation >= 0 && interpolation <= 3, "Unsupported interpolation type");
    const int len = filtered.roiWidth;
    const T* A = rowCoordinates.GetData() + block.x;
    const T* B = columnCoordinates.GetData() + block.y;
    const T* phi = angles.GetData();
    const T origin = static_cast<T>(centre);

    VectorNT<T> xc(w);
    VectorNT<T> t(w);
    VectorNT<T> R(w);
    VectorNT<T> q(len);
    for (int k = 0; k < len; ++k) q.GetData()[k] = static_cast<T>(k);
    VectorNT<T> slopes;
    VectorNT<T> secants;
    VectorNT<T> scaled;
    VectorNT<int> cells;
    if (interpolation == 1) {
        slopes.Init(len);
        secants.Init(len);
        scaled.Init(w);
        cells.Init(w);
    }
    T* pxc = xc.GetData();
    T* pt = t.GetData();
    T* pr = R.GetData();
    const T last = static_cast<T>(len - 1);
    const T size = static_cast<T>(len);

    for (int i = 0; i < na; ++i) {
        VectorNT<T> row;
        filtered.GetRoiView(Roi2d<int>(0, i, len, 1), row);
        const T* P = row.GetData();
        const T s = std::sin(phi[i]);
        const T c = std::cos(phi[i]);
        // The position splits into a cosine part, computed once per angle, and a base computed
        // once per output row, leaving one addition per pixel.
        for (int j = 0; j < w; ++j) pxc[j] = A[j] * c;
        std::unique_ptr<CSpline<T>> spline;
        // The spline depends only on the projection's samples, so one per angle serves all rows of
        // the block.
        if (interpolation == 3) spline.reset(new CSpline<T>(q, row));
        for (int k = 0; k < h; ++k) {
            const T base = origin + B[k] * s;
            for (int j = 0; j < w; ++j) pt[j] = pxc[j] + base;
            switch (interpolation) {
                case 0:
                    for (int j = 0; j < w; ++j) {
                        const T f = std::floor(pt[j]);
                        // Requires a right-hand neighbour, so m + 1 stays in range: with 183
                        // samples, 181.5 blends samples 181 and 182, while exactly 182 gives 0.
                        // NaN fails the comparison too and never reaches the cast.
                        if (f >= 0 && f < last) {
                            const int m = static_cast<int>(f);
                            pr[j] = (pt[j] - f) * (P[m + 1] - P[m]) + P[m];
                        } else {
                            pr[j] = 0;
                        }
                    }
                    break;
                case 2:
                    for (int j = 0; j < w; ++j) {
                        // In the default rounding mode ties go to the even index, so 2.5 reads
                        // sample 2 and 3.5 reads sample 4; -0.5 rounds to negative zero and still
                        // reads sample 0.
                        const T r = std::nearbyint(pt[j]);
                        pr[j] = r >= 0 && r < size ? P[static_cast<int>(r)] : static_cast<T>(0);
                    }
                    break;
                case 1:
                    // R still holds the previous row's values, so it is cleared in case the call
                    // leaves some positions unwritten.
                    for (int j = 0; j < w; ++j) pr[j] = 0;
                    Interp1CubicGrid(q, row, t, R, slopes, secants, scaled, cells);
                    break;
                default: spline->Evaluate(t, R); break;
            }
            // A position that is not a number adds nothing.
            for (int j = 0; j < w; ++j)
                if (std::isnan(pt[j])) pr[j] = 0;
            T* o = output.GetRowData(block.y + k) + block.x;
            for (int j = 0; j < w; ++j) o[j] += pr[j];
        }
    }
}

// The member definitions live in this source file, so other sources can link only against these
// two instantiations.
template class TiRadon<float, Ipp64fc>;
template class TiRadon<double, Ipp64fc>;

void InverseRadon(const Array2dT<float>& projections, const VectorNT<Ipp64fc>& filter, const VectorNT<float>& angles,
                  int outputSize, const VectorNT<float>& rowCoordinates, const VectorNT<float>& columnCoordinates,
                  Array2dT<float>& image, int interpolation) {
    // The constructor does all the work and the object is then dropped; the sum is left unscaled
    // for the caller.
    TiRadon<float, Ipp64fc> op(projections, filter, angles, outputSize, rowCoordinates, columnCoordinates, image,
                               interpolation);
}

void InverseRadon(const Array2dT<double>& projections, const VectorNT<Ipp64fc>& filter,
                  const VectorNT<double>& angles, int outputSize, const VectorNT<double>& rowCoordinates,
                  const VectorNT<double>& columnCoordinates, Array2dT<double>& image, int interpolation) {
    TiRadon<double, Ipp64fc> op(projections, filter, angles, outputSize, rowCoordinates, columnCoordinates, image,
                                interpolation);
}
