// FFT2(Direction, Image) -> complex single matrix of the image's size
// Direction: "Fwd" (1) or "Inv" (2), any letter case. Image: logical or numeric, real
// or complex, non-empty, two-dimensional. The two-dimensional DFT in single precision
// (CFourier2: IPP's fast transform when both sizes are powers of two, the general one
// otherwise): forward unscaled, inverse divided by M x N, zero frequency at (1, 1).
// Integer and logical images are transformed from their values (uint8 0..255, not
// scaled). A call without an output variable returns the result as the host's answer.
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Common/RowBands.h"
#include "Exception.h"
#include "Fourier/Fourier2.h"
#include "IppRCPack2DBlock.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "NIPPEXT/NIppExt.h"
#include "NIPPI/NIppiSet.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

namespace {

const char* kFFT2Directions[] = {"Fwd", "Inv"};
const int kFFT2DirectionValues[] = {1, 2};

void ReadFFT2Arguments(MexArgs& args) {
    ArgumentTable table(2);
    table.names[0] = "Direction";
    table.classes[0] = csChar;
    table.attributes[0] = 0;
    table.strings[0].strings = kFFT2Directions;
    table.strings[0].values = kFFT2DirectionValues;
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

// The full spectrum of an RCPack2D image straight into the output's two parts (what
// ippiPackToCplxExtend followed by CplxToReal computes, without the complex image in
// between): the stored half and its Hermitian mirror A(W - fx, H - fy) = conj A(fx, fy).
void ExpandPack(const Array2dT<float>& pack, Array2dT<float>& re, Array2dT<float>& im) {
    const int w = pack.GetWidth(), h = pack.GetHeight();
    auto set = [&](int fx, int fy, float r, float i) {
        re.GetRowData(fy)[fx] = r;
        im.GetRowData(fy)[fx] = i;
    };
    const int middle = (w - 1) / 2;
    // Rows in blocks on the thread pool: row fy writes columns 1 .. middle of its own
    // row and columns W - middle .. W - 1 of its mirror row, so blocks never write the
    // same element.
    auto rows = [&](int fy0, int fy1) {
        for (int fy = fy0; fy < fy1; ++fy) {
            const float* p = pack.GetRowData(fy);
            const int my = fy == 0 ? 0 : h - fy;
            float* r0 = re.GetRowData(fy);
            float* i0 = im.GetRowData(fy);
            float* r1 = re.GetRowData(my);
            float* i1 = im.GetRowData(my);
            for (int fx = 1; fx <= middle; ++fx) {
                const float a = p[2 * fx - 1], b = p[2 * fx];
                r0[fx] = a;
                i0[fx] = b;
                r1[w - fx] = a;
                i1[w - fx] = -b;
            }
        }
    };
    // Output rows are independent: 64-row bands over the pool, the same bits for any size.
    RunRowBands(h, 64, [&](int first, int count) { rows(first, first + count); });
    // Columns 0 and, for an even width, W/2: one-dimensional Packs down the column.
    const int columns = w % 2 == 0 && w > 1 ? 2 : 1;
    for (int c = 0; c < columns; ++c) {
        const int fx = c == 0 ? 0 : w / 2;
        const int col = c == 0 ? 0 : w - 1;
        set(fx, 0, pack.GetRowData(0)[col], 0.f);
        for (int k = 1; 2 * k < h; ++k) {
            const float a = pack.GetRowData(2 * k - 1)[col], b = pack.GetRowData(2 * k)[col];
            set(fx, k, a, b);
            set(fx, h - k, a, -b);
        }
        if (h % 2 == 0 && h > 1) set(fx, h / 2, pack.GetRowData(h - 1)[col], 0.f);
    }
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
        if (!image->IsComplex() && forward) {
            // Real forward: IPP's real-input transform into the packed layout, expanded
            // straight into the output.
            Array2dT<float> src;
            RealImage(image, size, src);
            CFourier2 transform(fftReal32f, size);
            CIppRCPack2DBlock<float> packed(size, C1);
            transform.FwdRToPack(src, packed);
            ExpandPack(packed, outRe, outIm);
            return;
        }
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
