// OrdFilter2Mex(Image, Order[, Mask[, PaddingType[, PaddingVal]]]) -> every pixel
// replaced by the Order-th smallest (1-based) of the image values under the ones of a
// 0/1 mask of m rows and n columns (default 3 x 3 ones), after padding by "zeros" (the
// value PaddingVal, default 0), "symmetric", "replicate" or "warp". Classes: uint8,
// int8, uint16, int16, int32, single, double. The mask cell over the pixel is row
// (m - 1) / 2, column (n - 1) / 2 (integer halves) on every path, the uint8 histogram
// path (masks of more than 50 cells) included. The padding value is converted once:
// rounded and saturated for integer classes (NaN gives 0).
#include <cstdint>
#include <type_traits>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "Filters/NhoodBorder.h"
#include "Filters/NhoodPadValue.h"
#include "Filters/OrdFilter2.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

namespace {

const char* kOrdFilterWords[] = {"zeros", "symmetric", "replicate", "warp"};
const int kOrdFilterModes[] = {1, 2, 3, 4};

struct OrdFilterCall {
    AutoPtr<myArray> image;
    AutoPtr<myArray> output;
    Array2dT<unsigned char> mask;
    int order = 0;
    BorderType mode = 1;
    double pad = 0;
};

template <class T>
void OrdFilterRun(OrdFilterCall& c) {
    Array2dT<T> in, out, bordered;
    GetArray2dT(c.image, in);
    GetArray2dT(c.output, out);
    const Margins2d m = NhoodMargins(in.GetWidth(), in.GetHeight(), c.mask.GetWidth(), c.mask.GetHeight(), sizeof(T));
    NhoodBorderedCopy(in, bordered, m, c.mode, NhoodPadValue<T>(c.pad));
    if constexpr (std::is_same_v<T, unsigned char>) {
        if (static_cast<long long>(c.mask.GetWidth()) * c.mask.GetHeight() > 50) {
            OrdFilter2Hist(bordered, out, c.order, c.mask);
            return;
        }
    }
    OrdFilter2(bordered, out, c.order, c.mask);
}

}  // namespace

extern "C" void OrdFilter2Mex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("OrdFilter2", nlhs, 1, 1, nrhs, 2, 5, 0);

        MexArgs args(5);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        ArgumentTable table(5);
        table.names[0] = "Image";
        table.classes[0] = csNumericArray;
        table.attributes[0] = atNonEmpty | at2d | atReal;
        table.names[1] = "Order";
        table.classes[1] = csNumericArray;
        table.attributes[1] = atNonEmpty | atScalar | atReal | atInteger | atPositive;
        table.names[2] = "Nhood Mask";
        table.classes[2] = csNumericArray;
        table.attributes[2] = at2d | atReal | atInteger;
        table.defaults[2] = EmptyArray();
        table.names[3] = "PaddingType";
        table.classes[3] = csChar;
        table.attributes[3] = atNonEmpty | atVector;
        table.strings[3].strings = kOrdFilterWords;
        table.strings[3].values = kOrdFilterModes;
        table.strings[3].count = 4;
        table.defaults[3] = SimpleArray("zeros");
        table.names[4] = "PaddingVal";
        table.classes[4] = csNumericArray;
        table.attributes[4] = atNonEmpty | atScalar | atReal;
        table.defaults[4] = SimpleArray(0.0);
        CheckArguments(args, table, 0);

        OrdFilterCall c;
        c.image = args[0];
        CVector2<int> dims;
        GetMyDims(c.image, dims);
        const IppDataType type = c.image->GetIppDataType();
        c.output = CreateMyMatrix(Size2d<int>(dims[0], dims[1]), MyType(type), false);
        AssignOutput(outputs, c.output, 0);

        AutoPtr<myArray> maskArg(args[2]);
        if (maskArg->GetNumberOfElements() == 0) {
            c.mask = Array2dT<unsigned char>(Size2d<int>(3, 3), C1);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 3; ++x) c.mask.GetRowData(y)[x] = 1;
        } else {
            CVector2<int> md;
            GetMyDims(maskArg, md);
            c.mask = Array2dT<unsigned char>(Size2d<int>(md[0], md[1]), C1);
            for (int y = 0; y < md[1]; ++y)
                for (int x = 0; x < md[0]; ++x) {
                    double v = 0;
                    GetValue(maskArg, v, x + y * md[0]);
                    Exception::Verify(v >= 0 && v <= 1, "Mask values should be '0' and '1'", __FILE__, __LINE__, 0);
                    c.mask.GetRowData(y)[x] = v != 0 ? 1 : 0;
                }
        }
        int order = 0;
        GetValue(AutoPtr<myArray>(args[1]), order, 0);
        c.order = order - 1;
        int mode = 1;
        GetValue(AutoPtr<myArray>(args[3]), mode, 0);
        c.mode = mode;
        GetValue(AutoPtr<myArray>(args[4]), c.pad, 0);

        const bool supported = type == ipp8u || type == ipp8s || type == ipp16u || type == ipp16s ||
                               type == ipp32s || type == ipp32f || type == ipp64f;
        Exception::Verify(supported, "unsupported mode", __FILE__, __LINE__, 0);
        if (c.image->GetNumberOfElements() == 0) return;
        switch (type) {
            case ipp8u: OrdFilterRun<unsigned char>(c); break;
            case ipp8s: OrdFilterRun<signed char>(c); break;
            case ipp16u: OrdFilterRun<unsigned short>(c); break;
            case ipp16s: OrdFilterRun<short>(c); break;
            case ipp32s: OrdFilterRun<int>(c); break;
            case ipp32f: OrdFilterRun<float>(c); break;
            case ipp64f: OrdFilterRun<double>(c); break;
            default: Exception::Verify(false, "unsupported mode", __FILE__, __LINE__, 0);
        }
    });
}
