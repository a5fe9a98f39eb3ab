// DeconvLRMex(Image, PSF[, numOfIterations[, Damping[, Weight[, ReadoutNoise]]]]) -> the
// image restored by accelerated, damped Lucy-Richardson deconvolution, in its class and
// dimensions (M x N or M x N x P, each plane restored on its own in single precision).
//   Image: uint8, uint16, int16, single or double; non-empty, real, at most 3-D.
//   PSF: any numeric class, real, 2-D, by value.
//   numOfIterations: positive integer, first element used (default 10).
//   Damping: a non-negative scalar of the image's class ("Damping argument must be of
//     the same class as the image"), in the image's units: uint8 d / 255, uint16 and
//     int16 d / 65535 (scaled like the image, without its offset), single and double
//     as given. Absent: no damping.
//   Weight: non-negative, 2-D, the plane's size ("The weights array must be of the
//     same size as the input image"); empty or absent: all 1.
//   ReadoutNoise: non-negative, first element used, as given (default 0).
// Inputs 7 to 9 are accepted and ignored.
// Its messages name it "Lucy-Richardson Deconvolution".
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Common/Deconvolution.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "mex/DeconvLR/DeconvMexCommon.h"

namespace {

void DeconvLRArguments(MexArgs& args) {
    ArgumentTable table(9);
    table.names[0] = "Image";
    table.classes[0] = deconvmex::kImageClasses;
    table.attributes[0] = atNonEmpty | atReal | at3d;
    table.names[1] = "PSF";
    table.classes[1] = csNumericArray;
    table.attributes[1] = atReal | at2d;
    table.names[2] = "numOfIterations";
    table.classes[2] = csNumericArray;
    table.attributes[2] = atReal | atInteger | atPositive;
    table.defaults[2] = SimpleArray(10.0);
    table.names[3] = "Damping";
    table.classes[3] = csNumericArray;
    table.attributes[3] = atNonEmpty | atScalar | atReal | atNonNegative;
    table.names[4] = "Weight";
    table.classes[4] = csNumericArray;
    table.attributes[4] = atReal | atNonNegative | at2d;
    table.defaults[4] = EmptyArray();
    table.names[5] = "Readout Noise";
    table.classes[5] = csNumericArray;
    table.attributes[5] = atNonEmpty | atReal | atNonNegative | at2d;
    table.defaults[5] = SimpleArray(0.0);
    CheckArguments(args, table, 0);
}

// The damping in the working scale of an image of the given class.
double DeconvLRDamping(double value, IppDataType imageType) {
    switch (imageType) {
        case ipp8u: return value / 255.0;
        case ipp16u:
        case ipp16s: return value / 65535.0;
        default: return value;
    }
}

}  // namespace

template <class T>
void DeconvLRT(const ArrayNT<float>& image, const AutoPtr<myArray>& output, const Array2dT<float>& psf,
               const Size2d<int>& plane, int planes, int iterations, const Array2dT<float>& weights, double damping,
               double readoutNoise) {
    deconvmex::RestorePlanes<T>(image, output, plane, planes,
                                [&](const Array2dT<float>& j, Array2dT<float>& r) {
                                    LucyRichardson(j, r, psf, weights, iterations, static_cast<float>(damping),
                                                   static_cast<float>(readoutNoise));
                                });
}

#define KRT_DECONVLR_INSTANCE(T)                                                                                 \
    template void DeconvLRT<T>(const ArrayNT<float>&, const AutoPtr<myArray>&, const Array2dT<float>&,        \
                               const Size2d<int>&, int, int, const Array2dT<float>&, double, double);
KRT_DECONVLR_INSTANCE(unsigned char)
KRT_DECONVLR_INSTANCE(unsigned short)
KRT_DECONVLR_INSTANCE(short)
KRT_DECONVLR_INSTANCE(float)
KRT_DECONVLR_INSTANCE(double)
#undef KRT_DECONVLR_INSTANCE

extern "C" void DeconvLRMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("Lucy-Richardson Deconvolution", nlhs, 1, 1, nrhs, 2, 9, 0);
        MexArgs args(9);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        DeconvLRArguments(args);
        AutoPtr<myArray> image(args[0]);
        AutoPtr<myArray> psfArg(args[1]);
        AutoPtr<myArray> count(args[2]);
        AutoPtr<myA> dampingSlot = args[3];
        AutoPtr<myArray> weightArg(args[4]);
        AutoPtr<myArray> noise(args[5]);

        const deconvmex::PlaneLayout layout = deconvmex::Layout(image);
        ArrayNT<float> working;
        deconvmex::WorkingImage(image, layout.dims, working);
        Array2dT<float> psf;
        deconvmex::FloatValues(psfArg, true, psf);
        const IppDataType type = image->GetIppDataType();
        AutoPtr<myArray> output = CreateMyNdArray(layout.dims, MyType(type), false);
        AssignOutput(outputs, output, 0);

        Array2dT<float> weights;
        deconvmex::Weights(weightArg, layout.size, weights);
        int iterations = 0;
        GetValue(count, iterations, 0);
        double damping = 0;
        if (dampingSlot.Get() != nullptr) {
            AutoPtr<myArray> d(dampingSlot);
            Exception::Verify(d->GetIppDataType() == type, "Damping argument must be of the same class as the image",
                              __FILE__, __LINE__, 0);
            double value = 0;
            GetValue(d, value, 0);
            damping = DeconvLRDamping(value, type);
        }
        double readoutNoise = 0;
        GetValue(noise, readoutNoise, 0);

        const Size2d<int>& s = layout.size;
        const int p = layout.planes;
        auto run = [&](auto tag) {
            using T = decltype(tag);
            DeconvLRT<T>(working, output, psf, s, p, iterations, weights, damping, readoutNoise);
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
