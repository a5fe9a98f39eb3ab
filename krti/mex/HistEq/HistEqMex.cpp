// HistEqMex(Image[, TargetHistogram]) -> [equalised image, transformation curve]
// Image: uint8, uint16, int16, single or double (other numeric classes: "Unsupported
// type"), real, any number of dimensions: one histogram of 256 bins over all of it
// and one map. TargetHistogram: a number of flat bins (fraction dropped, more than 1:
// "Number of bins must be >1"; default 64) or the target's values (their sum must be
// a positive finite number). Output 1 has the image's class and dimensions; output 2
// is the 1 x 256 map scaled to [0, 1] in single precision: level k of m times
// single(1 / (m - 1)), so the top entry may pass 1 by a few parts in 10^8.
// Each element is mapped by the entry of the bin it was counted in: integer classes
// through a table over every value of the class, single and double through the unit
// range (values below 0 and NaN take the first entry, values above 1 the last).
#include <cmath>
#include <type_traits>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Common/Histogram.h"
#include "Common/Round.h"
#include "Common/RowBands.h"
#include "Exception.h"
#include "LUT/LUT.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "NIPPI/NIppiMoments.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "mex/HistEq/HistEq.h"

namespace {

// The 256-bin source histogram of the whole image, as shares of its element count.
template <class T>
void HistEqSource(const Array2dT<T>& image, VectorNT<float>& hist, bool unitRange) {
    VectorNT<int> counts(256);
    (void)unitRange;
    // uint8: every value its own bin, counted between the levels 0, 1, .., 256.
    VectorNT<int> levels(std::is_same_v<T, unsigned char> ? 257 : 0);
    for (int k = 0; k < levels.GetLength(); ++k) levels.GetData()[k] = k;
    HistogramCountBands<T>(image, counts, [&](const Array2dT<T>& band, VectorNT<int>& c) {
        if constexpr (std::is_floating_point_v<T>)
            return ippiHistogramUnit(band, c);
        else if constexpr (std::is_same_v<T, unsigned char>)
            return ippiHistogramRange(band, c, levels);
        else
            return ippiHistogram(band, c);
    });
    const double total = static_cast<double>(image.roiWidth) * static_cast<double>(image.roiHeight);
    const float scale = total > 0 ? static_cast<float>(1.0 / total) : 0.0f;
    for (int j = 0; j < 256; ++j) hist.GetData()[j] = static_cast<float>(counts.GetData()[j]) * scale;
}

// The 16-bit counter's bin of v (offset 32768 for int16): trunc((v + offset) * 255 /
// 65534 + 0.5) in single precision, as ippiHistogram counts it into 256 bins.
int HistEqBin16(int shifted) {
    const float factor = 255.0f / 65534.0f;
    const int k = static_cast<int>(static_cast<float>(shifted) * factor + 0.5f);
    return k < 255 ? k : 255;
}

// dst = table applied to src, over row bands on the thread pool (each element on its
// own, so the same image for every pool size).
template <class T, class Apply>
void HistEqApplyBands(const Array2dT<T>& src, Array2dT<T>& dst, Apply apply) {
    const int W = src.roiWidth;
    RunRowBands(src.roiHeight, 64, [&](int first, int rows) {
        Array2dT<T> in, out;
        src.GetRoiView(Roi2d<int>(0, first, W, rows), in);
        dst.GetRoiView(Roi2d<int>(0, first, W, rows), out);
        apply(in, out);
    });
}

// Integer classes of 16 bits: a table over every value, each value taking the entry
// of its own bin.
template <class T>
void HistEqApply16(const Array2dT<T>& image, Array2dT<T>& out, const VectorNT<int>& map, int m, int offset) {
    int values[256];
    for (int j = 0; j < 256; ++j) values[j] = Round(map.GetData()[j] * 65535.0 / (m - 1)) - offset;
    VectorNT<T> table(65536);
    for (int v = 0; v < 65536; ++v) table.GetData()[v] = static_cast<T>(values[HistEqBin16(v)]);
    HistEqApplyBands(image, out, [&table](const Array2dT<T>& in, Array2dT<T>& o) { ApplyLookUpTable(in, o, table); });
}

template <class T>
void HistEqRun(const AutoPtr<myArray>& image, const AutoPtr<myArray>& output, const VectorNT<float>& target,
               VectorNT<int>& map, float f) {
    Array2dT<T> src, dst;
    GetArray2dT(image, src);
    GetArray2dT(output, dst);
    VectorNT<float> hist(256);
    HistEqSource(src, hist, true);
    HistEqMap(hist, target, map);
    const int m = target.GetLength();
    if (src.roiWidth == 0 || src.roiHeight == 0) return;
    const int* mp = map.GetData();
    if constexpr (std::is_same_v<T, unsigned char>) {
        const float s = static_cast<float>(255.0 / (m - 1));
        VectorNT<unsigned char> table(256);
        for (int j = 0; j < 256; ++j) {
            const float v = std::nearbyint(static_cast<float>(mp[j]) * s);
            table.GetData()[j] = static_cast<unsigned char>(v < 0 ? 0 : (v > 255 ? 255 : v));
        }
        HistEqApplyBands(src, dst, [&table](const Array2dT<T>& in, Array2dT<T>& o) { ApplyLookUpTable(in, o, table); });
    } else if constexpr (std::is_same_v<T, unsigned short>) {
        HistEqApply16(src, dst, map, m, 0);
    } else if constexpr (std::is_same_v<T, short>) {
        HistEqApply16(src, dst, map, m, 32768);
    } else {
        VectorNT<T> table(256);
        for (int j = 0; j < 256; ++j) table.GetData()[j] = static_cast<T>(mp[j]) * static_cast<T>(f);
        HistEqApplyBands(src, dst, [&table](const Array2dT<T>& in, Array2dT<T>& o) { ApplyUnitRangeLut(in, o, table); });
    }
}

}  // namespace

// The 16-bit tables index by value (int16 shifted by 32768), so the short table above
// is built over the shifted values; ApplyLookUpTable indexes int16 the same way.
extern "C" void HistEqMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("HistEq", nlhs, 1, 2, nrhs, 1, 2, 0);

        MexArgs args(2);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        ArgumentTable table(2);
        table.names[0] = "Image";
        table.classes[0] = csNumericArray;
        table.attributes[0] = atReal;
        table.names[1] = "TargetHistogram";
        table.classes[1] = csNumericArray;
        table.attributes[1] = atReal | atVector;
        table.defaults[1] = SimpleArray(64.0);
        CheckArguments(args, table, 0);

        AutoPtr<myArray> image(args[0]);
        AutoPtr<myArray> targetArg(args[1]);
        VectorNT<float> target;
        if (targetArg->GetNumberOfElements() == 1) {
            int bins = 0;
            GetValue(targetArg, bins, 0);
            Require(bins > 1, "Number of bins must be >1");
            target.Init(bins);
            target.Set(1.0f);
        } else {
            target.Init(targetArg->GetNumberOfElements());
            if (target.GetLength() > 0) ConvertMyArray(targetArg, target, false);
        }
        double targetSum = 0;
        for (int i = 0; i < target.GetLength(); ++i) targetSum += target.GetData()[i];
        Require(target.GetLength() > 0 && targetSum > 0 && std::isfinite(targetSum),
                "Target histogram must have a positive sum");
        const int m = target.GetLength();
        const IppDataType type = image->GetIppDataType();
        Require(type == ipp8u || type == ipp16u || type == ipp16s || type == ipp32f || type == ipp64f,
                "Unsupported type");

        CVector2<int> dims;
        GetMyDims(image, dims);
        AutoPtr<myArray> output = CreateMyNdArray(dims, MyType(type), false);
        AssignOutput(outputs, output, 0);
        AutoPtr<myArray> curve =
            nlhs >= 2 ? CreateMyMatrix(Size2d<int>(1, 256), MyType(mtDouble), false) : AutoPtr<myArray>();
        if (curve.Get() != nullptr) AssignOutput(outputs, curve, 1);

        const float f = static_cast<float>(1.0 / (m - 1));
        VectorNT<int> map(256);
        switch (type) {
            case ipp8u: HistEqRun<unsigned char>(image, output, target, map, f); break;
            case ipp16u: HistEqRun<unsigned short>(image, output, target, map, f); break;
            case ipp16s: HistEqRun<short>(image, output, target, map, f); break;
            case ipp32f: HistEqRun<float>(image, output, target, map, f); break;
            default: HistEqRun<double>(image, output, target, map, f); break;
        }
        if (curve.Get() != nullptr) {
            VectorNT<double> c;
            GetVectorNT(curve, c);
            for (int j = 0; j < 256; ++j) c.GetData()[j] = static_cast<double>(map.GetData()[j]) * f;
        }
    });
}
