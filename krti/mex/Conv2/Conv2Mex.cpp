// Conv2Mex(Image, Kernel[, ConvSize]) -> the two-dimensional convolution in single
// precision. Image: logical or numeric, Kernel: numeric; both real, non-empty, 2-d.
// ConvSize (any case): "full" (default; (M + m - 1) x (N + n - 1)), "same" (M x N, the
// full result from row floor(m / 2) and column floor(n / 2)) or "valid"
// ((M - m + 1) x (N - n + 1)). F(r, c) = sum of Image(i, j) * Kernel(r - i, c - j). The
// kernel may not be larger than the image in either dimension ("Kernel image cannot be
// larger from the source in both width and height").
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "NIPPI/NIppiFilter.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

namespace {

const char* kConv2Words[] = {"valid", "same", "full"};
const int kConv2Codes[] = {1, 0, 2};

// The argument as a single-precision image: in place for single, else a value copy.
void Conv2Single(const AutoPtr<myArray>& a, Array2dT<float>& view) {
    if (a->GetIppDataType() == ipp32f) {
        GetArray2dT(a, view);
        return;
    }
    view = Array2dT<float>(Size2d<int>(a->GetM(), a->GetN()), C1);
    ConvertMyArray(a, view, false);
}

}  // namespace

extern "C" void Conv2Mex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("Conv2", nlhs, 1, 1, nrhs, 2, 3, 0);

        MexArgs args(3);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        ArgumentTable table(3);
        table.names[0] = "Image";
        table.classes[0] = UINT8Types() | csLogical | csNumericArray;
        table.attributes[0] = atNonEmpty | at2d | atReal | atImage;
        table.names[1] = "Kernel";
        table.classes[1] = UINT8Types() | csNumericArray;
        table.attributes[1] = atNonEmpty | at2d | atReal | atImage;
        table.names[2] = "ConvSize";
        table.classes[2] = csChar;
        table.attributes[2] = atNonEmpty | atVector;
        table.defaults[2] = SimpleArray("full");
        table.strings[2].strings = kConv2Words;
        table.strings[2].values = kConv2Codes;
        table.strings[2].count = 3;
        CheckArguments(args, table, 0);

        AutoPtr<myArray> image(args[0]), kernel(args[1]), size(args[2]);
        const int M = image->GetM(), N = image->GetN();
        const int m = kernel->GetM(), n = kernel->GetN();
        int code = 0;
        GetValue(size, code, 0);
        Exception::Verify(m <= M && n <= N, "Kernel image cannot be larger from the source in both width and height",
                          __FILE__, __LINE__, 0);
        Size2d<int> out;
        switch (code) {
            case 2: out = Size2d<int>(M + m - 1, N + n - 1); break;
            case 0: out = Size2d<int>(M, N); break;
            case 1: out = Size2d<int>(M - m + 1, N - n + 1); break;
            default: Exception::Verify(false, "Illegal value", __FILE__, __LINE__, 0);
        }
        // An image or kernel with a zero dimension (0 x 3 passes the checks): the empty
        // result, its sizes taken at 0 where the formula goes below.
        const bool empty = M == 0 || N == 0 || m == 0 || n == 0;
        if (empty) out = Size2d<int>(out.width < 0 ? 0 : out.width, out.height < 0 ? 0 : out.height);
        CVector2<int> outDims(2);
        outDims[0] = out.width;
        outDims[1] = out.height;
        // A non-empty result is written whole by the convolution.
        AutoPtr<myArray> output =
            empty ? CreateMyNdArray(outDims, MyType(mtSingle), false) : CreateMyNdArrayUncleared(outDims, MyType(mtSingle));
        AssignOutput(outputs, output, 0);
        if (empty) return;
        Array2dT<float> a, k, o;
        Conv2Single(image, a);
        Conv2Single(kernel, k);
        GetArray2dT(output, o);
        Exception::VerifyIPP(ippiConv(a, k, o, code), __FILE__, __LINE__);
    });
}
