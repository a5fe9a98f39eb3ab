// CoOccurrenceMex(Image, 'GrayLimits', [low high], 'NumLevels', L, 'Offset', [dr dc; ...],
// 'Symmetric', s) -> [L x L x k double counts, image levels (single, 1..L)].
// Image: any numeric or logical 2-D real array, quantised to L levels (default 8; 2
// for logical) between the limits (default the nominal range of its class; int64 and
// uint64 need them). Plane i counts the pairs (level at (r, c), level at
// (r + dr, c + dc)) over the pixels whose partner lies inside the image. A non-zero
// "Symmetric" adds each plane's transpose to it (pairs counted in both orders, the
// diagonal doubled). Offsets are saturated to the 32-bit range; an offset as large as
// the image gives an all-zero plane.
// Its messages name it "GrayCoMat".
#include <climits>
#include <cmath>
#include <cstdint>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Common/CoOccurrence.h"
#include "Exception.h"
#include "IppUtils.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

namespace {

const char* kGrayCoMatProperties[] = {"GrayLimits", "Offset", "NumLevels", "Symmetric"};

int GrayCoMatSaturate(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT_MAX;
    if (v <= -2147483648.0) return INT_MIN;
    return static_cast<int>(v);
}

// One plane of counts into the double output plane (L x L, x the reference level).
void GrayCoMatStorePlane(const Array2dT<int>& counts, double* plane, int L, bool symmetric) {
    for (int q = 0; q < L; ++q) {
        const int* row = counts.GetRowData(q);
        for (int p = 0; p < L; ++p) {
            double v = static_cast<double>(row[p]);
            if (symmetric) v += static_cast<double>(counts.GetRowData(p)[q]);
            plane[static_cast<std::size_t>(q) * L + p] = v;
        }
    }
}

// The image's levels: classes of 8 and 16 bits (logical as bytes 0 and 1) by value
// through their table, every other class through a single-precision copy.
template <class T>
void GrayCoMatQuantize(const AutoPtr<myArray>& image, Array2dT<T>& levels, float low, float high, int L) {
    const bool empty = image->GetNumberOfElements() == 0;
    auto byValue = [&](auto tag) {
        Array2dT<decltype(tag)> v;
        GetArray2dT(image, v);
        QuantizeGrayLevels(v, levels, low, high, L);
    };
    switch (empty ? ippUndef : image->GetIppDataType()) {
        case ipp1u:
        case ipp8u: byValue(static_cast<unsigned char>(0)); return;
        case ipp8s: byValue(static_cast<signed char>(0)); return;
        case ipp16u: byValue(static_cast<unsigned short>(0)); return;
        case ipp16s: byValue(static_cast<short>(0)); return;
        default: {
            Array2dT<float> source(Size2d<int>(image->GetM(), image->GetN()), C1);
            if (!empty) ConvertMyArray(image, source, false);
            QuantizeGrayLevels(source, levels, low, high, L);
        }
    }
}

template <class T>
void GrayCoMatRun(const AutoPtr<myArray>& image, float low, float high, int L, const ArrayNT<double>& offsets,
                  bool symmetric, const AutoPtr<myArray>& counts, const AutoPtr<myArray>& levelsOut) {
    Array2dT<T> levels(Size2d<int>(image->GetM(), image->GetN()), C1);
    GrayCoMatQuantize(image, levels, low, high, L);
    const int k = offsets.GetDim(0);
    Array2dT<int> plane(Size2d<int>(L, L), C1);
    double* out = static_cast<double*>(counts->GetPr());
    for (int i = 0; i < k; ++i) {
        const int dx = GrayCoMatSaturate(offsets.GetRowData(0)[i]);
        const int dy = GrayCoMatSaturate(offsets.GetRowData(1)[i]);
        GrayCoMatrix(levels, plane, dx, dy);
        GrayCoMatStorePlane(plane, out + static_cast<std::size_t>(i) * L * L, L, symmetric);
    }
    if (levelsOut.Get() != nullptr) {
        Array2dT<float> dst;
        GetArray2dT(levelsOut, dst);
        for (int y = 0; y < levels.roiHeight; ++y)
            for (int x = 0; x < levels.roiWidth; ++x)
                dst.GetRowData(y)[x] = static_cast<float>(levels.GetRowData(y)[x]) + 1.0f;
    }
}

}  // namespace

extern "C" void CoOccurrenceMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("GrayCoMat", nlhs, 1, 2, nrhs, 1, 9, 0);
        MexArgs args(9);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);

        CheckArgument(args[0], csNumericArray | csLogical, at2d | atReal | atImage, "Image", 1, nullptr);
        AutoPtr<myArray> image(args[0]);
        args[0].Reset();
        const IppDataType type = image->GetIppDataType();

        AutoPtr<myA> limitsArg =
            ParsePropertyValues("GrayLimits", args, AutoPtr<myA>(), csNumericArray, atVector | atReal);
        AutoPtr<myA> levelsArg = ParsePropertyValues("NumLevels", args, SimpleArray(type == ipp1u ? 2 : 8),
                                                     csNumericArray, atScalar | atReal | atInteger | atPositive);
        AutoPtr<myA> offsetArg =
            ParsePropertyValues("Offset", args, AutoPtr<myA>(), csNumericArray, at2d | atReal | atInteger);
        AutoPtr<myA> symmetricArg = ParsePropertyValues("Symmetric", args, SimpleArray(0.0),
                                                        csNumericArray | csLogical,
                                                        atNonEmpty | atScalar | atReal | atInteger);
        CheckStringOption(kGrayCoMatProperties, 4, args, 1, 9);

        double low = 0, high = 0;
        if (limitsArg.Get() == nullptr || limitsArg->IsEmpty()) {
            low = GetRangeMinType(type);
            high = GetRangeMaxType(type);
        } else {
            AutoPtr<myArray> limits(limitsArg);
            Require(limits->GetNumberOfElements() == 2, "GrayLimits property must be followed by 2 values [low,high]");
            GetValue(limits, low, 0);
            GetValue(limits, high, 1);
        }
        int L = 0;
        GetValue(AutoPtr<myArray>(levelsArg), L, 0);
        Require(L > 0, "number of levels must be positive");
        Require(L <= 4096, "number of levels exceeding the maximum of 4096");

        ArrayNT<double> offsets;
        if (offsetArg.Get() == nullptr || offsetArg->IsEmpty()) {
            offsets.Init(Size2d<int>(1, 2), C1);
            offsets.GetRowData(0)[0] = 0;
            offsets.GetRowData(1)[0] = 1;
        } else {
            AutoPtr<myArray> offset(offsetArg);
            CVector2<int> dims;
            GetMyDims(offset, dims);
            Require(dims.GetSize() == 2 && dims[1] == 2, "Offset property must be followed by [x,2] array");
            offsets.Init(Size2d<int>(dims[0], 2), C1);
            ConvertMyArray(offset, offsets, false);
        }
        double symmetricValue = 0;
        GetValue(AutoPtr<myArray>(symmetricArg), symmetricValue, 0);
        const bool symmetric = symmetricValue != 0;

        const int k = offsets.GetDim(0);
        Require(static_cast<std::int64_t>(L) * L * k <= INT_MAX, "Memory allocation failed");
        CVector2<int> outDims(3);
        outDims[0] = L;
        outDims[1] = L;
        outDims[2] = k;
        AutoPtr<myArray> counts = CreateMyNdArray(outDims, MyType(mtDouble), false);
        AssignOutput(outputs, counts, 0);
        AutoPtr<myArray> levelsOut;
        if (nlhs >= 2) {
            levelsOut = CreateMyMatrix(Size2d<int>(image->GetM(), image->GetN()), MyType(mtSingle), false);
            AssignOutput(outputs, levelsOut, 1);
        }

        const float lowF = static_cast<float>(low), highF = static_cast<float>(high);
        if (L <= 256)
            GrayCoMatRun<unsigned char>(image, lowF, highF, L, offsets, symmetric, counts, levelsOut);
        else
            GrayCoMatRun<short>(image, lowF, highF, L, offsets, symmetric, counts, levelsOut);
    });
}
