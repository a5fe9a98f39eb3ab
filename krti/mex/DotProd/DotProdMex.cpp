// DotProdMex(A, B) -> sum over all elements of A(i) * B(i), a 1 x 1 double.
// A, B: numeric (not logical), real, non-empty, of the same dimensions. Two arrays of
// one class are multiplied in that class by the typed dot products (uint8 products
// exact in 16 bits, uint16 and single summed in double, double in double); int16
// pairs and arrays of different classes are both brought to double by value first.
// Two int8, uint32, int32, uint64 or int64 arrays are refused ("Unsupported type").
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "NIPPEXT/NIppExt.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

namespace {

// Views of all elements of both inputs in their own class.
template <class T>
void DotProdT(const AutoPtr<myArray>& a, const AutoPtr<myArray>& b, double* result) {
    VectorNT<T> va, vb;
    GetVectorNT(a, va);
    GetVectorNT(b, vb);
    DotProd(va, vb, result);
}

// An input as double values: a view of a double array, a converted copy otherwise.
VectorNT<double> DotProdAsDouble(const AutoPtr<myArray>& input) {
    VectorNT<double> v;
    if (input->GetIppDataType() == ipp64f) {
        GetVectorNT(input, v);
    } else {
        v.Init(input->GetNumberOfElements());
        ConvertMyArray(input, v, false);
    }
    return v;
}

}  // namespace

void CheckDotProdArguments(MexArgs& args) {
    ArgumentTable table(2);
    table.names[0] = "A";
    table.names[1] = "B";
    for (int i = 0; i < 2; ++i) {
        table.classes[i] = csNumericArray;
        table.attributes[i] = atNonEmpty | atReal | atImage;
    }
    CheckArguments(args, table, 0);
}

extern "C" void DotProdMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("DotProd", nlhs, 1, 1, nrhs, 2, 2, 0);

        MexArgs args(2);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        CheckDotProdArguments(args);
        AutoPtr<myArray> a(args[0]);
        AutoPtr<myArray> b(args[1]);
        args[0].Reset();
        args[1].Reset();

        CVector2<int> dimsA, dimsB;
        GetMyDims(a, dimsA);
        GetMyDims(b, dimsB);
        Exception::Verify(dimsA == dimsB, "Both input array must have the same sizes.", __FILE__, __LINE__, 0);

        AutoPtr<myArray> output = CreateMyVector(1, MyType(mtDouble), false);
        AssignOutput(outputs, output, 0);

        double result = 0;
        const IppDataType type = a->GetIppDataType();
        if (type == b->GetIppDataType() && type != ipp16s) {
            switch (type) {
                case ipp8u: DotProdT<unsigned char>(a, b, &result); break;
                case ipp16u: DotProdT<unsigned short>(a, b, &result); break;
                case ipp32f: DotProdT<float>(a, b, &result); break;
                case ipp64f: DotProdT<double>(a, b, &result); break;
                default: Exception::Verify(false, "Unsupported type", __FILE__, __LINE__, 0);
            }
        } else {
            // Different classes, or two int16 arrays, for which no typed product exists.
            const VectorNT<double> da = DotProdAsDouble(a);
            const VectorNT<double> db = DotProdAsDouble(b);
            DotProd(da, db, &result);
        }
        SetValue(output, result, 0);
    });
}
