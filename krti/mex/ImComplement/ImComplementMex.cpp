// ImComplementMex(Image) -> the complement of every element, same class and dimensions.
// Image: logical, uint8, int8, uint16, int16, uint32, int32, single or double, real,
// any number of dimensions. logical: x XOR 1; unsigned classes: max - x; signed
// integer classes: -1 - x (the bitwise complement, which never saturates); single and
// double: 1 - x (NaN stays NaN, Inf becomes -Inf). An empty image gives the empty
// result of its class and dimensions.
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "Morphology/ImHMax.h"
#include "TypesConversion/CreateMyNdArray.h"

namespace {

// The bitwise complement of the 32-bit classes, element by element.
template <class T>
void ImComplementWords(const AutoPtr<myArray>& image, const AutoPtr<myArray>& output) {
    VectorNT<T> in, out;
    GetVectorNT(image, in);
    GetVectorNT(output, out);
    const T* s = in.GetData();
    T* d = out.GetData();
    const int n = in.GetLength();
    for (int i = 0; i < n; ++i) d[i] = static_cast<T>(~s[i]);
}

template <class T>
void ImComplementArray(const AutoPtr<myArray>& image, const AutoPtr<myArray>& output) {
    ArrayNT<T> in, out;
    GetArrayNT(image, in);
    GetArrayNT(output, out);
    ImComplement(in, out);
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
        AutoPtr<myArray> output = CreateMyNdArray(dims, MyType(image->GetIppDataType()), false);
        AssignOutput(outputs, output, 0);
        if (image->GetNumberOfElements() == 0) return;

        switch (image->GetIppDataType()) {
            case ipp1u: {
                VectorNT<unsigned char> in, out;
                GetVectorNT(image, in);
                GetVectorNT(output, out);
                const unsigned char* s = in.GetData();
                unsigned char* d = out.GetData();
                for (int i = 0; i < in.GetLength(); ++i) d[i] = static_cast<unsigned char>(s[i] ^ 1u);
                break;
            }
            case ipp8u: ImComplementArray<unsigned char>(image, output); break;
            case ipp8s: ImComplementArray<signed char>(image, output); break;
            case ipp16u: ImComplementArray<unsigned short>(image, output); break;
            case ipp16s: ImComplementArray<short>(image, output); break;
            case ipp32u: ImComplementWords<unsigned int>(image, output); break;
            case ipp32s: ImComplementWords<int>(image, output); break;
            case ipp32f: ImComplementArray<float>(image, output); break;
            case ipp64f: ImComplementArray<double>(image, output); break;
            default: Fail("Unsupported type");
        }
    });
}
