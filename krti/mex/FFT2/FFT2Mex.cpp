// FFT2(Direction, Image) -> complex single matrix of the image's size
// Direction: "Fwd" (1) or "Inv" (2), any letter case. Image: logical or numeric, real
// or complex, non-empty, two-dimensional. The two-dimensional DFT in single precision
// (CFourier2: IPP's fast transform when both sizes are powers of two, the general one
// otherwise): forward unscaled, inverse divided by M x N, zero frequency at (1, 1).
// Integer and logical images are transformed from their values (uint8 0..255, not
// scaled). A call without an output variable returns the result as the host's answer.
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "Fourier/Fourier2.h"
#include "IppRCPack2DBlock.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "NIPPEXT/NIppExt.h"
#include "NIPPI/NIppiComplex.h"
#include "NIPPI/NIppiSet.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

namespace {

const char* kDirections[] = {"Fwd", "Inv"};
const int kDirectionValues[] = {1, 2};

void ReadFFT2Arguments(MexArgs& args) {
    ArgumentTable table(2);
    table.names[0] = "Direction";
    table.classes[0] = csChar;
    table.attributes[0] = 0;
    table.strings[0].strings = kDirections;
    table.strings[0].values = kDirectionValues;
    table.strings[0].count = 2;
    table.names[1] = "Image";
    table.classes[1] = csLogical | UINT8Types() | csNumericArray;
    table.attributes[1] = atNonEmpty | at2d | atImage;
    CheckArguments(args, table, 0);
}

// The real image in single precision: the ZORARU data itself when it is single, else a
// copy converted by value.
void RealImage(const AutoPtr<myArray>& image, const Size2d<int>& size, Array2dT<float>& src) {
    if (image->GetIppDataType() == ipp32f) {
        GetArray2dT(image, src, true);
        return;
    }
    src.Init(size, C1);
    ConvertMyArray(image, src, false);
}

}  // namespace

extern "C" void FFT2Mex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        // The host always has room for one output: without an output variable the
        // result becomes its answer.
        outputs.Attach(nlhs > 1 ? nlhs : 1, plhs);
        CheckArgsCount("FFT2", nlhs, 0, 1, nrhs, 1, 2, 0);

        MexArgs args(2);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        ReadFFT2Arguments(args);

        AutoPtr<myArray> direction(args[0]);
        AutoPtr<myArray> image(args[1]);
        int code = 0;
        GetValue(direction, code, 0);
        const bool forward = code == 1;

        const int M = image->GetM();
        const int N = image->GetN();
        const Size2d<int> size(M, N);
        AutoPtr<myArray> output = CreateMyMatrix(size, MyType(mtSingle), true);
        AssignOutput(outputs, output, 0);
        if (static_cast<long long>(M) * N == 0) return;

        Array2dT<float> outRe, outIm;
        GetArray2dT(output, outRe, true);
        GetArray2dT(output, outIm, false);
        Array2dT<Ipp32fc> result(size, C1);

        if (image->IsComplex()) {
            Array2dT<float> re(size, C1), im(size, C1);
            ConvertMyComplexArray(image, re, im);
            Array2dT<Ipp32fc> input(size, C1);
            RealToCplx(re, input);
            ImagToCplx(im, input);
            CFourier2 transform(fftComplex32fc, size);
            if (forward)
                transform.FwdCToC(input, result);
            else
                transform.InvCToC(input, result);
        } else if (forward) {
            Array2dT<float> src;
            RealImage(image, size, src);
            CFourier2 transform(fftReal32f, size);
            CIppRCPack2DBlock<float> packed(size, C1);
            transform.FwdRToPack(src, packed);
            Exception::VerifyIPP(ippiPackToCplxExtend(packed, result), __FILE__, __LINE__);
        } else {
            CFourier2 transform(fftComplex32fc, size);
            Array2dT<Ipp32fc> input(size, C1);
            Exception::VerifyIPP(ippiSet(input, Ipp32fc{0.f, 0.f}), __FILE__, __LINE__);
            Array2dT<float> src;
            RealImage(image, size, src);
            RealToCplx(src, input);
            transform.InvCToC(input, result);
        }
        CplxToReal(result, outRe, outIm);
    });
}
