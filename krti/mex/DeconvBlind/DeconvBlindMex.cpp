// [J, PSF] = DeconvBlindMex(Image, PSF0[, numOfIterations], properties...) -> the image
// restored by blind deconvolution in its class and dimensions (each plane on its own,
// in single precision, from the same initial PSF) and the PSF estimated from the last
// plane (single, PSF0's size; non-negative with sum 1 unless it became all 0).
//   Image: uint8, uint16, int16, single or double; non-empty, real, at most 3-D.
//   PSF0: any numeric class, real, 2-D, by value.
//   numOfIterations: positive integer, first element used (default 10).
// Properties (name in any letter case, anywhere in the list, each at most once):
//   "Damping": non-negative real scalar (default 0), as given;
//   "Weight": non-negative, 2-D, the plane's size ("The weights array must be of the
//     same size as the input image"); empty or absent: all 1;
//   "Noise": the readout noise, non-negative, first element used (default 0), as given.
// Its messages name it "Blind Deconvolution".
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

const char* kDeconvBlindProperties[] = {"Damping", "Weight", "Noise"};

void DeconvBlindPositional(MexArgs& args) {
    ArgumentTable table(args.GetSize());
    table.names[0] = "Image";
    table.classes[0] = deconvmex::kImageClasses;
    table.attributes[0] = atNonEmpty | at3d | atReal;
    table.names[1] = "PSF";
    table.classes[1] = csNumericArray;
    table.attributes[1] = at2d | atReal;
    table.names[2] = "numOfIterations";
    table.classes[2] = csNumericArray;
    table.attributes[2] = atReal | atInteger | atPositive;
    table.defaults[2] = SimpleArray(10.0);
    CheckArguments(args, table, 0);
}

}  // namespace

template <class T>
void DeconvBlindT(const ArrayNT<float>& image, const AutoPtr<myArray>& output, const Array2dT<float>& psf0,
                  Array2dT<float>& psf, const Size2d<int>& plane, int planes, int iterations,
                  const Array2dT<float>& weights, double damping, double readoutNoise) {
    deconvmex::RestorePlanes<T>(image, output, plane, planes, [&](const Array2dT<float>& j, Array2dT<float>& x) {
        BlindDeconvolution(j, x, psf0, psf, weights, iterations, static_cast<float>(damping),
                           static_cast<float>(readoutNoise));
    });
}

#define KRT_DECONVBLIND_INSTANCE(T)                                                                            \
    template void DeconvBlindT<T>(const ArrayNT<float>&, const AutoPtr<myArray>&, const Array2dT<float>&,    \
                                  Array2dT<float>&, const Size2d<int>&, int, int, const Array2dT<float>&, double, \
                                  double);
KRT_DECONVBLIND_INSTANCE(unsigned char)
KRT_DECONVBLIND_INSTANCE(unsigned short)
KRT_DECONVBLIND_INSTANCE(short)
KRT_DECONVBLIND_INSTANCE(float)
KRT_DECONVBLIND_INSTANCE(double)
#undef KRT_DECONVBLIND_INSTANCE

extern "C" void DeconvBlindMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("Blind Deconvolution", nlhs, 2, 2, nrhs, 2, 9, 0);
        MexArgs args(9);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);

        AutoPtr<myArray> dampingArg(ParsePropertyValues("Damping", args, AutoPtr<myA>(SimpleArray(0.0)), csNumericArray,
                                                        atNonEmpty | atScalar | atReal | atNonNegative));
        AutoPtr<myArray> weightArg(ParsePropertyValues("Weight", args, AutoPtr<myA>(EmptyArray()), csNumericArray,
                                                       at2d | atReal | atNonNegative));
        AutoPtr<myArray> noiseArg(ParsePropertyValues("Noise", args, AutoPtr<myA>(SimpleArray(0.0)), csNumericArray,
                                                      atNonEmpty | at2d | atReal | atNonNegative));
        DeconvBlindPositional(args);
        AutoPtr<myArray> image(args[0]);
        AutoPtr<myArray> psfArg(args[1]);
        AutoPtr<myArray> count(args[2]);
        for (int i = 0; i < 3; ++i) args[i] = AutoPtr<myA>();
        CheckStringOption(kDeconvBlindProperties, 3, args, 0, args.GetSize());

        const deconvmex::PlaneLayout layout = deconvmex::Layout(image);
        const Size2d<int> psfSize(psfArg->GetM(), psfArg->GetN());
        ArrayNT<float> working;
        deconvmex::WorkingImage(image, layout.dims, working);
        Array2dT<float> psf0;
        deconvmex::FloatValues(psfArg, true, psf0);
        if (psfArg->IsEmpty()) psf0.Init(psfSize, C1);
        const IppDataType type = image->GetIppDataType();
        AutoPtr<myArray> output = CreateMyNdArray(layout.dims, MyType(type), false);
        AutoPtr<myArray> psfOutput = CreateMyMatrix(psfSize, MyType(mtSingle), false);
        AssignOutput(outputs, output, 0);
        AssignOutput(outputs, psfOutput, 1);

        Array2dT<float> weights;
        deconvmex::Weights(weightArg, layout.size, weights);
        int iterations = 0;
        GetValue(count, iterations, 0);
        double damping = 0, readoutNoise = 0;
        GetValue(dampingArg, damping, 0);
        GetValue(noiseArg, readoutNoise, 0);
        Array2dT<float> psf;
        if (!psfArg->IsEmpty()) GetArray2dT(psfOutput, psf, true);
        else psf.Init(psfSize, C1);

        const Size2d<int>& s = layout.size;
        const int p = layout.planes;
        auto run = [&](auto tag) {
            using T = decltype(tag);
            DeconvBlindT<T>(working, output, psf0, psf, s, p, iterations, weights, damping, readoutNoise);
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
