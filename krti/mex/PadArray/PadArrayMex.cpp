// PadArrayMex(Image, PadSize[, PadVal], method, direction) -> the image padded.
// Image: logical or numeric, real, any number of dimensions; PadSize: non-negative
// integers, one per leading dimension (at most one per dimension; the dimensions past
// the last pad size are not padded). Option words, anywhere and in any case: the
// method "const" (default) / "circular" / "replicate" / "symmetric" and the direction
// "pre" / "post" / "both" (default). With an empty third argument the pad value may be
// given as the pair "PadVal", value instead.
//
// Along every dimension d of size n, with the input starting at pre[d], an output
// index i takes the input element at t = i - pre[d] folded by the method: "const"
// gives the pad value outside 0 .. n - 1, "replicate" clamps, "circular" wraps
// (t mod n), "symmetric" mirrors with the edge repeated. An empty input gives an
// output filled with the pad value whatever the method.
//
// The pad value is converted once: integer classes round and saturate (NaN gives 0),
// a logical pad is 0 or 1, single rounds to the nearest single. Padded sizes that do
// not fit a 32-bit dimension, or an element count that does not fit a 32-bit
// count, are refused before anything is allocated.
#include <cstdint>
#include <limits>

#include "Borders/Borders.h"
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "Filters/NhoodPadValue.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

namespace {

const char* kPadArrayMethodWords[] = {"const", "circular", "replicate", "symmetric"};
const int kPadArrayMethodValues[] = {1, 4, 3, 2};
const char* kPadArrayDirectionWords[] = {"pre", "post", "both"};
const int kPadArrayDirectionValues[] = {0, 1, 2};
const char* kPadArrayAllWords[] = {"const", "circular", "replicate", "symmetric", "pre", "post", "both"};

void PadArrayVerify(bool ok, const char* message) { Exception::Verify(ok, message, __FILE__, __LINE__, 0); }

template <class T>
void PadArrayT(const AutoPtr<myArray>& input, const AutoPtr<myArray>& output, const CVector2<int>& pre,
               BorderType mode, T value) {
    ArrayNT<T> src, dst;
    GetArrayNT(input, src);
    GetArrayNT(output, dst);
    if (input->GetNumberOfElements() == 0) {
        VectorNT<T> all;
        GetVectorNT(output, all);
        T* p = all.GetData();
        const long long n = all.GetLength();
        for (long long i = 0; i < n; ++i) p[i] = value;
        return;
    }
    CVector2<int> sizes(src.GetDimsNum());
    CVector2<int> starts(src.GetDimsNum());
    for (int d = 0; d < src.GetDimsNum(); ++d) {
        sizes[d] = src.GetDim(d);
        starts[d] = d < pre.GetSize() ? pre[d] : 0;
    }
    dst.SetRoi(starts, sizes);
    CopyWithBorders(src, dst, mode, value);
}

}  // namespace

extern "C" void PadArrayMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("PadArray", nlhs, 1, 1, nrhs, 2, 5, 0);

        MexArgs args(5);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        const BorderType mode = FindPropertyStart(kPadArrayMethodWords, kPadArrayMethodValues, 1, 4, args);
        const int direction = FindPropertyStart(kPadArrayDirectionWords, kPadArrayDirectionValues, 2, 3, args);

        const int n = args.GetSize();
        ArgumentTable table(n);
        const char* names[] = {"Image", "PadSize", "PadVal", "", ""};
        for (int i = 0; i < n && i < 5; ++i) table.names[i] = names[i];
        if (n > 0) {
            table.classes[0] = UINT8Types() | 0x20002;
            table.attributes[0] = atReal;
        }
        if (n > 1) {
            table.classes[1] = 0x20000;
            table.attributes[1] = 0x5CA;
        }
        if (n > 2) {
            table.classes[2] = 0x20000;
            table.attributes[2] = atScalar | atReal;
            table.defaults[2] = EmptyArray();
        }
        CheckArguments(args, table, 0);

        AutoPtr<myArray> image(args[0]);
        AutoPtr<myArray> padSizeArg(args[1]);
        AutoPtr<myArray> padArg(args[2]);
        for (int i = 0; i < 3 && i < args.GetSize(); ++i) args[i].Reset();
        PadArrayVerify(image.Get() != nullptr && padSizeArg.Get() != nullptr, "pointer was not initialized.");

        AutoPtr<myArray> padValue;
        if (padArg.Get() != nullptr && padArg->GetNumberOfElements() != 0) {
            padValue = padArg;
        } else {
            padValue = ParsePropertyValues("PadVal", args, SimpleArray(0), 0x20000, 0x4A);
        }
        CheckStringOption(kPadArrayAllWords, 7, args, 0, args.GetSize());

        CVector2<int> dims;
        GetMyDims(image, dims);
        const int nd = dims.GetSize();
        PadArrayVerify(padValue->GetNumberOfElements() == 1, "Padding val must be a scalar");
        double pad = 0;
        GetValue(padValue, pad, 0);
        const int padCount = static_cast<int>(padSizeArg->GetNumberOfElements());
        PadArrayVerify(padCount <= nd, "The padding vector length can't exceed the number of dimensions.");

        CVector2<int> pre(nd), outDims(nd);
        // Counted in bytes: the padded array is seen as an array of the library, which
        // holds at most 2^31 - 1 of them.
        long long total = GetPixelSizeType(image->GetIppDataType());
        for (int d = 0; d < nd; ++d) {
            int p = 0;
            if (d < padCount) GetValue(padSizeArg, p, d);
            const int before = direction == 1 ? 0 : p;
            const int after = direction == 0 ? 0 : p;
            const long long size = static_cast<long long>(dims[d]) + before + after;
            PadArrayVerify(size <= std::numeric_limits<int>::max(), "Padded size exceeds the largest array size");
            pre[d] = before;
            outDims[d] = static_cast<int>(size);
            total *= size;
            PadArrayVerify(total <= std::numeric_limits<int>::max(), "Padded size exceeds the largest array size");
        }

        const IppDataType type = image->GetIppDataType();
        AutoPtr<myArray> output = CreateMyNdArray(outDims, MyType(type), false);
        AssignOutput(outputs, output, 0);

        switch (type) {
            case ipp1u: PadArrayT<unsigned char>(image, output, pre, mode, NhoodPadLogical(pad)); break;
            case ipp8u: PadArrayT<unsigned char>(image, output, pre, mode, NhoodPadValue<unsigned char>(pad)); break;
            case ipp8s: PadArrayT<signed char>(image, output, pre, mode, NhoodPadValue<signed char>(pad)); break;
            case ipp16u: PadArrayT<unsigned short>(image, output, pre, mode, NhoodPadValue<unsigned short>(pad)); break;
            case ipp16s: PadArrayT<short>(image, output, pre, mode, NhoodPadValue<short>(pad)); break;
            case ipp32u: PadArrayT<unsigned int>(image, output, pre, mode, NhoodPadValue<unsigned int>(pad)); break;
            case ipp32s: PadArrayT<int>(image, output, pre, mode, NhoodPadValue<int>(pad)); break;
            case ipp32f: PadArrayT<float>(image, output, pre, mode, NhoodPadValue<float>(pad)); break;
            case ipp64u:
                PadArrayT<std::uint64_t>(image, output, pre, mode, NhoodPadValue<std::uint64_t>(pad));
                break;
            case ipp64s: PadArrayT<std::int64_t>(image, output, pre, mode, NhoodPadValue<std::int64_t>(pad)); break;
            case ipp64f: PadArrayT<double>(image, output, pre, mode, pad); break;
            default: PadArrayVerify(false, "Unsupported type");
        }
    });
}
