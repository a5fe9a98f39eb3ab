// Blending of an image into its blurred copy near the edges.
#include "mex/EdgeTaper/EdgeTaper.h"

#include <algorithm>

#include "Exception.h"
#include "Fourier/Fourier1.h"
#include "Fourier/Psf2Otf.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/CreateMyNdArray.h"

namespace {

// p[k] = sum of the elements whose index in dimension d is k (storage order).
std::vector<double> TaperProjection(const ArrayNT<double>& psf, int d) {
    // The first dimension varies fastest in storage, so below, the product of the extents before
    // d, is the step between neighbours along d. For a 3 x 4 array and d = 1, below is 3 and
    // element 7 goes to p[(7 / 3) % 4] = p[2].
    const int dims = psf.GetDimsNum();
    long long below = 1;
    for (int i = 0; i < d; ++i) below *= psf.GetDim(i);
    const int h = psf.GetDim(d);
    std::vector<double> p(static_cast<std::size_t>(h), 0.0);
    const long long count = psf.GetNumEl();
    const double* data = psf.GetData();
    (void)dims;
    for (long long i = 0; i < count; ++i) p[static_cast<std::size_t>((i / below) % h)] += data[i];
    return p;
}

// The view is laid over data, so the copy lands in the host array's own memory. data must have
// room for as many doubles as src has elements.
void TaperCopyToHost(const ArrayNT<double>& src, void* data) {
    ArrayNT<double> view;
    krt_mex_detail::ArrayNWrap::Wrap(view, data, src.GetDims(), ipp64f);
    view.CopyRoi(src);
}

}  // namespace

// Computed as the inverse transform of the power spectrum. For p = {1, 2, 1} and n = 8 the 7
// points are 6, 4, 1, 0, 0, 1, 4; the closing value 6 and the division by 6 give 1, 0.667, 0.167,
// 0, 0, 0.167, 0.667, 1. The projection must not be all zero, and entries from n - 1 on would be
// dropped.
void AutocorrelationProfile(const VectorNT<double>& projection, int n, VectorNT<double>& profile) {
    Require(profile.GetLength() == n && n >= 2, "Sizes mismatch");
    const int length = n - 1;
    const int h = projection.GetLength();
    CFourier1<double, Ipp64fc> transform(7, length);
    VectorNT<Ipp64fc> x(length), y(length);
    for (int k = 0; k < length; ++k) {
        x.GetData()[k].re = k < h ? projection.GetData()[k] : 0.0;
        x.GetData()[k].im = 0.0;
    }
    transform.FwdCToC(x, y);
    for (int k = 0; k < length; ++k) {
        const Ipp64fc v = y.GetData()[k];
        x.GetData()[k].re = v.re * v.re + v.im * v.im;
        x.GetData()[k].im = 0.0;
    }
    transform.InvCToC(x, y);
    double* b = profile.GetData();
    for (int k = 0; k < length; ++k) b[k] = y.GetData()[k].re;
    b[n - 1] = b[0];
    // The maximum sits at lag 0, and dividing by it also cancels any constant factor of the
    // transform pair or of the PSF.
    const double m = *std::max_element(b, b + n);
    const double scale = 1.0 / m;
    for (int k = 0; k < n; ++k) b[k] = b[k] * scale;
}

void ComputeTaperProfiles(const ArrayNT<double>& psf, const CVector2<int>& dims,
                          std::vector<VectorNT<double>>& profiles) {
    profiles.clear();
    for (int d = 0; d < dims.GetSize(); ++d) {
        VectorNT<double> profile(dims[d]);
        if (psf.GetDim(d) == 1) {
            // A zero profile contributes a factor of 1 to the weight, so nothing is tapered along
            // this dimension.
            profile.Set(0.0);
        } else {
            const std::vector<double> p = TaperProjection(psf, d);
            VectorNT<double> projection(static_cast<int>(p.size()));
            std::copy(p.begin(), p.end(), projection.GetData());
            AutocorrelationProfile(projection, dims[d], profile);
        }
        profiles.push_back(profile);
    }
}

void EdgeTaper(const ArrayNT<double>& image, const ArrayNT<double>& psf, ArrayNT<double>& result) {
    const int nd = image.GetDimsNum();
    Require(psf.GetDimsNum() == nd && result.GetDimsNum() == nd, "Dimension mismatch");
    const CVector2<int> dims = image.GetDims();
    for (int d = 0; d < nd; ++d) Require(result.GetDim(d) == dims[d], "Dimension mismatch");
    // The bound keeps the autocorrelation, 2h - 1 points long, from overlapping itself on the n -
    // 1 point circle: n = 8 admits h up to 3, needing 5 of 7 points. It also rejects image extents
    // of 1 and 2, even for h = 1. The long long factor avoids int overflow.
    for (int d = 0; d < nd; ++d)
        Require(2LL * psf.GetDim(d) < dims[d], "PSF size must be < (1/2 * Image size) in every dimension");
    // A projection of zeros would leave a profile of 0 / 0.
    for (int d = 0; d < nd; ++d) {
        if (psf.GetDim(d) == 1) continue;
        const std::vector<double> p = TaperProjection(psf, d);
        Require(std::any_of(p.begin(), p.end(), [](double v) { return v != 0.0; }),
                    "PSF must have a non-zero projection onto every dimension");
    }

    const long long psfCount = psf.GetNumEl();
    const double* b = psf.GetData();
    ArrayNT<double> normalised = psf;
    // One negative or NaN value fails this test, and the PSF then keeps its own scale.
    if (std::all_of(b, b + psfCount, [](double v) { return v >= 0.0; })) {
        double sum = 0;
        for (long long i = 0; i < psfCount; ++i) sum += b[i];
        const double scale = 1.0 / sum;
        ArrayNT<double> scaled(psf.GetDims());
        for (long long i = 0; i < psfCount; ++i) scaled.GetData()[i] = b[i] * scale;
        normalised = scaled;
    }

    ArrayNT<double> otfRe, otfIm;
    Psf2Otf(normalised, dims, otfRe, otfIm);
    AutoPtr<myArray> hostImage = CreateMyNdArray(dims, MyType(mtDouble), false);
    AutoPtr<myArray> hostOtf = CreateMyNdArray(dims, MyType(mtDouble), true);
    TaperCopyToHost(image, hostImage->GetPr());
    TaperCopyToHost(otfRe, hostOtf->GetPr());
    TaperCopyToHost(otfIm, hostOtf->GetPi());
    AutoPtr<myFunction> convotf = GetMyStrFunction("convotf");
    const AutoPtr<myA> inputs[2] = {AutoPtr<myA>(hostImage), AutoPtr<myA>(hostOtf)};
    AutoPtr<myA> outputs[1];
    convotf->Call(1, outputs, 2, inputs);
    AutoPtr<myArray> blurred(outputs[0]);
    // The type must be checked before the cast to const double*, and the count before the loop
    // reads g[i].
    Require(blurred->GetIppDataType() == ipp64f, "Types Mismatch");
    const long long count = image.GetNumEl();
    Require(blurred->GetNumberOfElements() == count, "Sizes mismatch");
    const double* g = static_cast<const double*>(blurred->GetPr());

    std::vector<VectorNT<double>> profiles;
    ComputeTaperProfiles(normalised, dims, profiles);

    const double* a = image.GetData();
    double* c = result.GetData();
    std::vector<int> index(static_cast<std::size_t>(nd), 0);
    for (long long i = 0; i < count; ++i) {
        double w = 1;
        for (int d = 0; d < nd; ++d) w = w * (1 - profiles[static_cast<std::size_t>(d)].GetData()[index[d]]);
        // At either end of a dimension in which the PSF extends, the profile is 1, so w is 0 and
        // the blurred value is taken whole. In one dimension, a profile value of 0.667 gives a
        // third of the image and two thirds of the copy.
        c[i] = a[i] * w + (1 - w) * g[i];
        // Advances the subscripts in step with i, first dimension fastest: for 3 x 4, (2, 0) is
        // followed by (0, 1).
        for (int d = 0; d < nd; ++d) {
            if (++index[d] < dims[d]) break;
            index[d] = 0;
        }
    }
}
