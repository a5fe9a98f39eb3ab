// B = TFormArrayMex(A, TForm, R, TDimsA, TDimsB, TSizeB, [TMap], [F]): the N-dimensional
// array A resampled through the inverse of a tform struct. TDimsA (1-based dimensions
// of A) is the transform's input space, TDimsB (of the output) its output space; every
// other dimension of A is carried along into the output positions TDimsB leaves free.
// The output points are the grid of TSizeB (one size per entry of TDimsB) or the points
// of a coordinate map TMap; TForm may be [] (the points are input coordinates). R is a
// resampler struct (kernels and pad method per dimension); one whose "resamp_fcn" is a
// function handle does the resampling itself in the host. F: fill values (one, or
// along the carried dimensions). Missing TMap and F are empty. Nine classes; logical
// results are 0 and 1.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "CheckInput/ArgumentExtent.h"
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Common/TForm/ParseTForm.h"
#include "Common/TForm/TFormStruct.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TFormArray/ResamplerVocabulary.h"
#include "TFormArray/TFormArrayByFunction.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "mex/TFormArray/TFormArray.h"

namespace {

void CheckTFormArrayArguments(MexArgs& args) {
    ArgumentTable table(args.GetSize());
    const int positive = atNonEmpty | atVector | atReal | atInteger | atPositive;
    const char* names[8] = {"Image", "TForm", "Resampler", "TDimsA", "TDimsB", "Output Size", "Coordinates Map",
                            "Fill Values"};
    const int classes[8] = {csLogical | csUint8 | csInt8 | csUint16 | csInt16 | csUint32 | csInt32 | csSingle |
                                csDouble,
                            csStruct, csStruct, csNumericArray, csNumericArray, csNumericArray, csNumericArray,
                            csNumericArray};
    const int attributes[8] = {atNonEmpty | atReal, 0, 0, positive, positive,
                               atVector | atReal | atInteger | atPositive, atReal, atVector | atReal};
    for (int i = 0; i < 8; ++i) {
        table.names[i] = names[i];
        table.classes[i] = classes[i];
        table.attributes[i] = attributes[i];
    }
    CheckArguments(args, table, 0);
    // The dimension lists are searched for their largest element: a list without
    // elements (1 x 0 or 0 x 1 as well as 0 x 0) is refused as not non-empty.
    CheckHasElements(args[3], names[3], 4);
    CheckHasElements(args[4], names[4], 5);
}

// The elements of a numeric array as ints (saturated, truncated toward zero).
std::vector<int> TFormArrayInts(const AutoPtr<myArray>& a) {
    std::vector<int> v;
    if (a.Get() == nullptr) return v;
    const int n = a->GetNumberOfElements();
    for (int i = 0; i < n; ++i) {
        int x = 0;
        GetValue(a, x, i);
        v.push_back(x);
    }
    return v;
}

bool TFormArrayUnique(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return std::adjacent_find(v.begin(), v.end()) == v.end();
}

// The dimension lists against each other, the coordinate map and the transform. With
// a map, the output size becomes the map's first nB sizes.
void CheckTFormArrayDims(const std::vector<int>& tdimsA, const std::vector<int>& tdimsB, std::vector<int>& outputSize,
                         const std::vector<int>& mapSizes, const AutoPtr<CTForm>& tform) {
    const int nA = static_cast<int>(tdimsA.size()), nB = static_cast<int>(tdimsB.size());
    Require(TFormArrayUnique(tdimsA), "'TDimsA' must contain unique values.");
    Require(TFormArrayUnique(tdimsB), "'TDimsB' must contain unique values.");
    int L = 0;
    if (!mapSizes.empty()) {
        Require(outputSize.empty(), "Both 'TMap' and 'TSizeB' are defined.");
        const int d = static_cast<int>(mapSizes.size());
        L = d > nB ? mapSizes[nB] : 1;
        Require(L == nA, "'TMap' size must be consistent with 'TDimsA'");
        const int expected = nB == 1 ? 2 : (L == 1 ? nB : nB + 1);
        Require(d == expected, "'TMap' size must be consistent with 'TDimsB'");
        outputSize.assign(mapSizes.begin(), mapSizes.begin() + std::min(nB, d));
    }
    if (tform.Get() != nullptr) {
        Require(tform->ndimsIn == nA, "'TForm' input dimension must be consistent with 'TDimA'");
        Require(tform->ndimsOut == (mapSizes.empty() ? nB : L),
                "'TForm' input dimension must be consistent with 'TDimB'");
    }
    Require(static_cast<int>(outputSize.size()) == nB, "'TDimsB' and 'TSizeB' sizes must be consistent");
}

// Sizes along TDimsB, then the carried sizes of A in the free positions in order.
void GetTFormArrayOutputSize(const std::vector<int>& tdimsA, const std::vector<int>& tdimsB,
                             const CVector2<int>& dimsA, const std::vector<int>& outputSize, CSafeVector<int>& result) {
    const int nd = dimsA.GetSize();
    Require(*std::max_element(tdimsA.begin(), tdimsA.end()) < nd,
            "'TDimsA' values cannot exceed size of the input array");
    // TDimsB numbers the output's dimensions: they size the output's dimension list, so
    // they are bounded before it is made.
    Require(*std::max_element(tdimsB.begin(), tdimsB.end()) < kMaxArrayDimensions,
            "'TDimsB' values cannot exceed " + std::to_string(kMaxArrayDimensions));
    std::vector<int> carried;
    for (int d = 0; d < nd; ++d)
        if (std::find(tdimsA.begin(), tdimsA.end(), d) == tdimsA.end()) carried.push_back(dimsA[d]);
    const int nOut = std::max(*std::max_element(tdimsB.begin(), tdimsB.end()) + 1,
                              static_cast<int>(outputSize.size() + carried.size()));
    std::vector<int> size(nOut, 1);
    std::vector<bool> listed(nOut, false);
    for (std::size_t i = 0; i < tdimsB.size(); ++i) {
        size[tdimsB[i]] = outputSize[i];
        listed[tdimsB[i]] = true;
    }
    std::size_t next = 0;
    for (int d = 0; d < nOut && next < carried.size(); ++d)
        if (!listed[d]) size[d] = carried[next++];
    // The host counts elements in 32 bits.
    double count = 1;
    for (int s : size) count *= s;
    Require(count <= static_cast<double>(INT_MAX), "Output size is out of range");
    result = CSafeVector<int>(nOut);
    for (int d = 0; d < nOut; ++d) result[d] = size[d];
}

CSafeVector<int> TFormArrayList(const std::vector<int>& v) {
    CSafeVector<int> out(static_cast<int>(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i) out[static_cast<int>(i)] = v[i];
    return out;
}

}  // namespace

extern "C" void TFormArrayMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("TFormArray", nlhs, 1, 1, nrhs, 6, 8, 0);
        // A missing coordinate map or fill-value array is empty.
        MexArgs args(8);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        CheckTFormArrayArguments(args);
        AutoPtr<myArray> A(args[0]);

        AutoPtr<CTForm> transform;
        if (!args[1]->IsEmpty()) {
            AutoPtr<myStructArray> tformStruct(args[1]);
            Require(IsTFormStruct(tformStruct, 1), "Second input is expected to be of a TForm struct");
            ParseTForm(transform, tformStruct, false);
            Require(transform->HasInverse(), "'TForm' is expected to have non-empty 'inverse_fcn' field");
        }
        AutoPtr<myStructArray> R(args[2]);
        AutoPtr<myArray> tdimsAArg(args[3]), tdimsBArg(args[4]), sizeArg(args[5]), mapArg(args[6]),
            fillArg(args[7]);
        std::vector<int> tdimsA = TFormArrayInts(tdimsAArg), tdimsB = TFormArrayInts(tdimsBArg);
        for (int& d : tdimsA) --d;
        for (int& d : tdimsB) --d;
        std::vector<int> outputSize = TFormArrayInts(sizeArg);
        std::vector<int> mapSizes;
        if (mapArg.Get() != nullptr && !mapArg->IsEmpty()) {
            CVector2<int> dims;
            GetMyDims(mapArg, dims);
            mapSizes.assign(dims.GetData(), dims.GetData() + dims.GetSize());
        }
        CheckTFormArrayDims(tdimsA, tdimsB, outputSize, mapSizes, transform);
        CVector2<int> dimsA;
        GetMyDims(A, dimsA);
        CSafeVector<int> outDims;
        GetTFormArrayOutputSize(tdimsA, tdimsB, dimsA, outputSize, outDims);

        ArrayNT<double> fill;
        if (fillArg.Get() != nullptr) GetArrayNT(fillArg, fill);
        const CSafeVector<int> tdimsB0 = TFormArrayList(tdimsB), tdimsA0 = TFormArrayList(tdimsA);

        if (IsCustomResampler(R)) {
            AutoPtr<myA> result;
            TFormArrayByFunction(result, A, R, tdimsAArg, tdimsBArg, sizeArg, mapArg, fillArg, dimsA, outDims,
                                 transform);
            Require(result.Get() != nullptr, "pointer was not initialized.");
            AssignOutput(outputs, result, 0);
            return;
        }
        const IppDataType type = A->GetIppDataType();
        AutoPtr<myArray> output = CreateMyNdArray(outDims, MyType(type), false);
        AssignOutput(outputs, output, 0);
        switch (type) {
            case ipp1u:
            case ipp8u:
                TFormArrayT<unsigned char>(A, R, sizeArg, mapArg, output, transform, tdimsB0, tdimsA0, fill);
                break;
            case ipp8s: TFormArrayT<signed char>(A, R, sizeArg, mapArg, output, transform, tdimsB0, tdimsA0, fill); break;
            case ipp16u:
                TFormArrayT<unsigned short>(A, R, sizeArg, mapArg, output, transform, tdimsB0, tdimsA0, fill);
                break;
            case ipp16s: TFormArrayT<short>(A, R, sizeArg, mapArg, output, transform, tdimsB0, tdimsA0, fill); break;
            case ipp32u:
                TFormArrayT<unsigned int>(A, R, sizeArg, mapArg, output, transform, tdimsB0, tdimsA0, fill);
                break;
            case ipp32s: TFormArrayT<int>(A, R, sizeArg, mapArg, output, transform, tdimsB0, tdimsA0, fill); break;
            case ipp32f: TFormArrayT<float>(A, R, sizeArg, mapArg, output, transform, tdimsB0, tdimsA0, fill); break;
            case ipp64f: TFormArrayT<double>(A, R, sizeArg, mapArg, output, transform, tdimsB0, tdimsA0, fill); break;
            default: Fail("Unsupported type");
        }
        if (type == ipp1u) {
            unsigned char* p = static_cast<unsigned char*>(output->GetPr());
            const int n = output->GetNumberOfElements();
            for (int i = 0; i < n; ++i)
                if (p[i] > 1) p[i] = 1;
        }
    });
}
