// ImComplementMex(Image) -> the complement of every element, same class and dimensions.
// Image: logical, uint8, int8, uint16, int16, uint32, int32, single or double, real,
// any number of dimensions. logical: x XOR 1; unsigned classes: max - x; signed
// integer classes: -1 - x (the bitwise complement, which never saturates); single and
// double: 1 - x (NaN stays NaN, Inf becomes -Inf). An empty image gives the empty
// result of its class and dimensions.
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Common/PointRows.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/CreateMyNdArray.h"

namespace {

// The integer classes: -1 - x and max - x are the bitwise complement of x, so the
// bytes of the whole array are complemented as bytes, in vectors (PointRows.h), in
// bands over the pool where they pay.
void ImComplementBytes(const AutoPtr<myArray>& image, const AutoPtr<myArray>& output, int bytesPerElement) {
    const unsigned char* s = static_cast<const unsigned char*>(image->GetPr());
    unsigned char* d = static_cast<unsigned char*>(output->GetPr());
    const long long n = static_cast<long long>(image->GetNumberOfElements()) * bytesPerElement;
    RunPointBands(n, 2.0, [&](long long begin, long long count) { NotRow8u(s + begin, count, d + begin); });
}

// logical: x XOR 1; single and double: 1 - x; element by element, in bands over the
// pool where they pay.
template <class T, class F>
void ImComplementEach(const AutoPtr<myArray>& image, const AutoPtr<myArray>& output, F f) {
    const T* s = static_cast<const T*>(image->GetPr());
    T* d = static_cast<T*>(output->GetPr());
    RunPointBands(image->GetNumberOfElements(), 2.0 * sizeof(T), [&](long long begin, long long count) {
        for (long long i = begin; i < begin + count; ++i) d[i] = f(s[i]);
    });
}

}  // namespace

extern "C" void ImComplementMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("ImComplement", nlhs, 1, 1, nrhs, 1, 1, 0);

        MexArgs args(1);
        args[0] = GetMyA(prhs[0]);
        ArgumentTable table(1);
        table.names[0] = "Image";
        table.classes[0] = csLogical | csUint8 | csInt8 | csUint16 | csInt16 | csUint32 | csInt32 | csSingle |
                           csDouble;
        table.attributes[0] = atReal;
        CheckArguments(args, table, 0);
        AutoPtr<myArray> image(args[0]);
        args[0].Reset();

        CVector2<int> dims;
        GetMyDims(image, dims);
        // Every element is complemented into the result, so it is not cleared first.
        AutoPtr<myArray> output = CreateMyNdArrayUncleared(dims, MyType(image->GetIppDataType()));
        AssignOutput(outputs, output, 0);
        if (image->GetNumberOfElements() == 0) return;

        switch (image->GetIppDataType()) {
            case ipp1u:
                ImComplementEach<unsigned char>(image, output,
                                                [](unsigned char v) { return static_cast<unsigned char>(v ^ 1u); });
                break;
            case ipp8u:
            case ipp8s: ImComplementBytes(image, output, 1); break;
            case ipp16u:
            case ipp16s: ImComplementBytes(image, output, 2); break;
            case ipp32u:
            case ipp32s: ImComplementBytes(image, output, 4); break;
            case ipp32f: ImComplementEach<float>(image, output, [](float v) { return 1.0f - v; }); break;
            case ipp64f: ImComplementEach<double>(image, output, [](double v) { return 1.0 - v; }); break;
            default: Fail("Unsupported type");
        }
    });
}
