// DeconvWienerMex(Image, PSF[, NoiseCorr[, ICorr]]) -> the image restored by Wiener
// deconvolution, in its class and dimensions (M x N or M x N x P, each plane restored
// on its own in single precision with the same PSF and parameters).
//   Image: uint8, uint16, int16, single or double; non-empty, real, at most 3-D.
//   PSF, NoiseCorr, ICorr: any numeric class, real, 2-D, by value.
// Without ICorr (absent or empty) the third argument's first element is the
// noise-to-signal power ratio (0 when it is absent or empty); with ICorr the third
// argument is the noise autocorrelation and ICorr the image autocorrelation (one row
// or column: a radial profile).
// Its messages name it "Wiener Deconvolution".
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Common/Deconvolution.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "mex/DeconvLR/DeconvMexCommon.h"

namespace {

void DeconvWienerArguments(MexArgs& args) {
    ArgumentTable table(4);
    table.names[0] = "Image";
    table.classes[0] = deconvmex::kImageClasses;
    table.attributes[0] = atNonEmpty | atReal | at3d;
    const char* names[] = {"PSF", "NoiseCorr", "ICorr"};
    for (int i = 1; i < 4; ++i) {
        table.names[i] = names[i - 1];
        table.classes[i] = csNumericArray;
        table.attributes[i] = atReal | at2d;
    }
    table.defaults[2] = SimpleArray(0.0);
    table.defaults[3] = EmptyArray();
    CheckArguments(args, table, 0);
}

}  // namespace

template <class T>
void DeconvWienerT(const ArrayNT<float>& image, const AutoPtr<myArray>& output, const Size2d<int>& plane,
                   int planes, bool correlations, const Array2dT<float>& psf, const Array2dT<float>& imageCorr,
                   const Array2dT<float>& noise) {
    // An empty noise argument in the ratio form is the ratio 0.
    const float ratio = !correlations && noise.GetWidth() > 0 && noise.GetHeight() > 0 ? noise.GetRowData(0)[0] : 0.f;
    deconvmex::RestorePlanes<T>(image, output, plane, planes, [&](const Array2dT<float>& j, Array2dT<float>& r) {
        if (correlations)
            WienerDeconvolutionCorr(j, r, psf, imageCorr, noise);
        else
            WienerDeconvolution(j, r, psf, ratio);
    });
}

#define KRT_DECONVWIENER_INSTANCE(T)                                                                        \
    template void DeconvWienerT<T>(const ArrayNT<float>&, const AutoPtr<myArray>&, const Size2d<int>&, int, \
                                   bool, const Array2dT<float>&, const Array2dT<float>&, const Array2dT<float>&);
KRT_DECONVWIENER_INSTANCE(unsigned char)
KRT_DECONVWIENER_INSTANCE(unsigned short)
KRT_DECONVWIENER_INSTANCE(short)
KRT_DECONVWIENER_INSTANCE(float)
KRT_DECONVWIENER_INSTANCE(double)
#undef KRT_DECONVWIENER_INSTANCE

extern "C" void DeconvWienerMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("Wiener Deconvolution", nlhs, 1, 1, nrhs, 2, 4, 0);
        MexArgs args(4);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        DeconvWienerArguments(args);
        AutoPtr<myArray> image(args[0]);
        AutoPtr<myArray> psfArg(args[1]);
        AutoPtr<myArray> noiseArg(args[2]);
        AutoPtr<myArray> icorrArg(args[3]);

        const deconvmex::PlaneLayout layout = deconvmex::Layout(image);
        const IppDataType type = image->GetIppDataType();
        AutoPtr<myArray> output = CreateMyNdArray(layout.dims, MyType(type), false);
        AssignOutput(outputs, output, 0);
        ArrayNT<float> working;
        deconvmex::WorkingImage(image, layout.dims, working);
        Array2dT<float> noise, icorr, psf;
        deconvmex::FloatValues(noiseArg, true, noise);
        deconvmex::FloatValues(icorrArg, true, icorr);
        const bool correlations = !icorrArg->IsEmpty();
        deconvmex::FloatValues(psfArg, false, psf);

        const Size2d<int>& s = layout.size;
        const int p = layout.planes;
        auto run = [&](auto tag) {
            using T = decltype(tag);
            DeconvWienerT<T>(working, output, s, p, correlations, psf, icorr, noise);
        };
        switch (type) {
            case ipp8u: run(static_cast<unsigned char>(0)); break;
            case ipp16u: run(static_cast<unsigned short>(0)); break;
            case ipp16s: run(static_cast<short>(0)); break;
            case ipp32f: run(0.f); break;
            case ipp64f: run(0.0); break;
            default: Exception::Verify(false, "Unsupported type", __FILE__, __LINE__, 0);
        }
    });
}
