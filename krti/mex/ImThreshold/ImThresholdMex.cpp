// ImThresholdMex(Image, Low, High[, Connectivity]) -> logical of the image's dimensions
// Image: uint8, uint16, int16, single or double (other numeric classes: "Unsupported
// type"), real, non-empty. Low and High: real scalars, low <= high ("The low threshold
// must be <= the high threshold.", NaN included). Connectivity: a scalar 4, 6, 8, 18,
// 26 or a 3 x ... x 3 array of 0 and 1; absent: every neighbour of the image's
// dimension count (8 in 2-D, 26 in 3-D).
#include "mex/ImThreshold/ImThresholdMex.h"

#include <cstdint>
#include <type_traits>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "Morphology/ImReconstruct.h"
#include "Strel/Mex2Conn.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

namespace {

// 255 where the element reaches the threshold (as real numbers), else 0.
template <class T, class C>
void ImThresholdMask(const ArrayNT<T>& image, ArrayNT<unsigned char>& mask, C threshold, int width, int rows) {
    for (int y = 0; y < rows; ++y) {
        const T* src = image.GetRowData(y);
        unsigned char* dst = mask.GetRowData(y);
        // The comparison runs in C, so with C double an integer image keeps a fractional
        // threshold: at 99.5 a pixel of 100 gives 255 and one of 99 gives 0. A NaN pixel compares
        // false and gives 0.
        for (int x = 0; x < width; ++x) dst[x] = static_cast<C>(src[x]) >= threshold ? 255 : 0;
    }
}

// Dimensions of an N-dimensional array as a vector.
CVector2<int> ImThresholdDims(const ArrayN& a) {
    CVector2<int> dims(a.dimsNum);
    for (int k = 0; k < a.dimsNum; ++k) dims[k] = a.GetDim(k);
    return dims;
}

}  // namespace

// Hysteresis in two masks: reconstruction grows the pixels at or above high through the connected
// pixels at or above low, so a region of the low mask stays whole if it holds at least one high
// pixel and is dropped otherwise. With low 10 and high 20, the row 5 12 25 11 3 12 becomes 0 1 1 1
// 0 0: the last 12 touches no pixel of 20 or more.
template <class T>
void ImThresholdT(const ArrayNT<T>& image, ArrayNT<unsigned char>& out, double low, double high,
                  const CConnectivity& conn) {
    const CVector2<int> dims = ImThresholdDims(image);
    const CVector2<int> outDims = ImThresholdDims(out);
    bool same = dims.GetSize() == outDims.GetSize();
    // The dimension counts are compared first and the loop stops at the first difference, so
    // outDims is not read past its end.
    for (int k = 0; same && k < dims.GetSize(); ++k) same = dims[k] == outDims[k];
    Require(same, "Sizes mismatch");
    // The product is formed in 64 bits, and an image with a zero side returns before the division
    // by width below.
    std::int64_t count = 1;
    for (int k = 0; k < dims.GetSize(); ++k) count *= dims[k];
    if (count == 0) return;
    const int width = dims[0];
    // Every dimension after the first is folded into rows: a 4 x 5 x 3 image gives count 60, width
    // 4 and 15 rows.
    const int rows = static_cast<int>(count / width);

    ArrayNT<unsigned char> mask, marker;
    mask.Init(dims);
    marker.Init(dims);
    // For single images the thresholds are rounded to single as well. A stored 0.7 is about
    // 0.69999999, which would miss a double threshold of 0.7 but reaches the rounded one. Rounding
    // keeps low <= high, so the marker still lies within the mask.
    if constexpr (std::is_same_v<T, float>) {
        ImThresholdMask(image, mask, static_cast<float>(low), width, rows);
        ImThresholdMask(image, marker, static_cast<float>(high), width, rows);
    } else {
        ImThresholdMask(image, mask, low, width, rows);
        ImThresholdMask(image, marker, high, width, rows);
    }
    ImReconstructLogical(marker, mask, out, conn);
    // Turns 255 into 1 and leaves 0, in place, for the logical result.
    for (int y = 0; y < rows; ++y) {
        unsigned char* row = out.GetRowData(y);
        for (int x = 0; x < width; ++x) row[x] = static_cast<unsigned char>(row[x] >> 7);
    }
}

// The template's body is in this source file, so callers elsewhere can link only to the element
// types instantiated here. A new type needs a line here and a case in the switch of
// ImThresholdMex.
template void ImThresholdT<unsigned char>(const ArrayNT<unsigned char>&, ArrayNT<unsigned char>&, double, double,
                                          const CConnectivity&);
template void ImThresholdT<unsigned short>(const ArrayNT<unsigned short>&, ArrayNT<unsigned char>&, double, double,
                                           const CConnectivity&);
template void ImThresholdT<short>(const ArrayNT<short>&, ArrayNT<unsigned char>&, double, double,
                                  const CConnectivity&);
template void ImThresholdT<float>(const ArrayNT<float>&, ArrayNT<unsigned char>&, double, double,
                                  const CConnectivity&);
template void ImThresholdT<double>(const ArrayNT<double>&, ArrayNT<unsigned char>&, double, double,
                                   const CConnectivity&);

namespace {

// T must be the element type the image really holds; the switch in ImThresholdMex pairs the two.
template <class T>
void ImThresholdRun(const AutoPtr<myArray>& image, ArrayNT<unsigned char>& out, double low, double high,
                    const CConnectivity& conn) {
    ArrayNT<T> view;
    GetArrayNT(image, view);
    ImThresholdT(view, out, low, high, conn);
}

}  // namespace

extern "C" void ImThresholdMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("ImThreshold", nlhs, 1, 1, nrhs, 3, 4, 0);

        MexArgs args(4);
        // The count check above keeps i within the four slots. With three inputs the last slot
        // stays as constructed, and Mex2Conn receives it as the absent connectivity.
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        ArgumentTable table(4);
        table.names[0] = "Image";
        table.classes[0] = csNumericArray | UINT8Types();
        table.attributes[0] = atNonEmpty | atReal | atImage;
        table.names[1] = "Low Threshold";
        table.classes[1] = csNumericArray;
        table.attributes[1] = atNonEmpty | atScalar | atReal | atImage;
        table.names[2] = "High Threshold";
        table.classes[2] = csNumericArray;
        table.attributes[2] = atNonEmpty | atScalar | atReal | atImage;
        table.names[3] = "Connectivity";
        table.classes[3] = csNumericArray;
        table.attributes[3] = atNonEmpty | atReal | atInteger | atImage;
        CheckArguments(args, table, 0);

        AutoPtr<myArray> image(args[0]);
        CVector2<int> dims;
        GetMyDims(image, dims);
        AutoPtr<myArray> output = CreateMyNdArray(dims, MyType(0), false);
        AssignOutput(outputs, output, 0);
        // The result is written straight into the output's elements through out; nothing is copied
        // back afterwards.
        ArrayNT<unsigned char> out;
        GetArrayNT(output, out);

        double low = 0, high = 0;
        GetValue(AutoPtr<myArray>(args[1]), low, 0);
        GetValue(AutoPtr<myArray>(args[2]), high, 0);
        // Stated as low <= high so that a NaN on either side fails too. Equal thresholds pass:
        // marker and mask are then the same, and the result is a plain threshold.
        Require(low <= high, "The low threshold must be <= the high threshold.");

        CConnectivity conn(0, 0);
        Mex2Conn(AutoPtr<myA>(args[3]), conn, dims.GetSize(), true);

        switch (image->GetIppDataType()) {
            case ipp8u: ImThresholdRun<unsigned char>(image, out, low, high, conn); break;
            case ipp16u: ImThresholdRun<unsigned short>(image, out, low, high, conn); break;
            case ipp16s: ImThresholdRun<short>(image, out, low, high, conn); break;
            case ipp32f: ImThresholdRun<float>(image, out, low, high, conn); break;
            case ipp64f: ImThresholdRun<double>(image, out, low, high, conn); break;
            default: Fail("Unsupported type");
        }
    });
}
