// ApplyLutMex(Image, LUT)
// Applies a neighbourhood look-up table to a two-dimensional image: a table of 16
// entries indexes the 2 x 2 neighbourhood anchored at each pixel, one of 512 entries the
// 3 x 3 neighbourhood around it. The index is the sum of 2^(i + k j) over the set pixels,
// i along the first dimension and j along the second from the neighbourhood's first
// corner (k = 2 or 3); pixels outside the image count as clear. Every non-zero element
// of the image is set (NaN too). The result has the image's size and the table's class.
// Its messages name it "ApplyLUT".
#include <cstdint>

#include "ArrayNT.h"
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "Morphology/NhoodLUT.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "VectorNT.h"

template <class T>
void ApplyLutT(const AutoPtr<myArray>& table, const AutoPtr<myArray>& result, const Array2dT<unsigned char>& bw) {
    Array2dT<T> dst;
    GetArray2dT(result, dst);
    VectorNT<T> lut;
    GetVectorNT(table, lut);
    ComputeNhoodLut(bw, lut, dst, false);
}

extern "C" void ApplyLutMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("ApplyLUT", nlhs, 1, 1, nrhs, 1, 2, 0);
        MexArgs args(2);
        for (int k = 0; k < nrhs; ++k) args[k] = GetMyA(prhs[k]);
        ArgumentTable table(2);
        table.names[0] = "Image";
        table.classes[0] = csLogical | csUint8 | csNumericArray;
        table.attributes[0] = atReal | at2d;
        table.names[1] = "LUT";
        table.classes[1] = csLogical | csUint8 | csNumericArray;
        table.attributes[1] = atReal | atVector | atNonEmpty;
        CheckArguments(args, table, 0);
        Require(args[1].Get() != nullptr, "pointer was not initialized.");
        AutoPtr<myArray> image(args[0]), lut(args[1]);
        const int M = image->GetM(), N = image->GetN();
        const int n = lut->GetNumberOfElements();
        Require(n == 16 || n == 512,
                "The lookup table must contain 16 entries (2x2 neighborhood) or 512 entries (3x3 neighborhood)");
        AutoPtr<myArray> output = CreateMyMatrix(Size2d<int>(M, N), lut->GetMyType(), false);
        AssignOutput(outputs, output, 0);
        if (static_cast<long long>(M) * N == 0) return;
        Array2dT<unsigned char> bw;
        GetBinaryImage(image, bw);
        switch (lut->GetIppDataType()) {
            case ipp1u:
            case ipp8u: ApplyLutT<unsigned char>(lut, output, bw); break;
            case ipp8s: ApplyLutT<signed char>(lut, output, bw); break;
            case ipp16u: ApplyLutT<unsigned short>(lut, output, bw); break;
            case ipp16s: ApplyLutT<short>(lut, output, bw); break;
            case ipp32u: ApplyLutT<unsigned int>(lut, output, bw); break;
            case ipp32s: ApplyLutT<int>(lut, output, bw); break;
            case ipp32f: ApplyLutT<float>(lut, output, bw); break;
            case ipp64u: ApplyLutT<std::uint64_t>(lut, output, bw); break;
            case ipp64s: ApplyLutT<std::int64_t>(lut, output, bw); break;
            case ipp64f: ApplyLutT<double>(lut, output, bw); break;
            default: Fail("Unsupported type");
        }
    });
}
