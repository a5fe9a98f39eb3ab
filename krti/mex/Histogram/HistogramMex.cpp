// HistogramMex(Image[, Bins[, BinsType]]) -> [counts, locations]
// Image: logical, uint8, uint16, int16, single or double, real, at most 3-D; an
// M x N x P image is counted plane by plane into the P columns of the nBins x P
// double counts. Bins: empty (256 bins, 2 for logical), a count (fraction dropped; at
// least 1: "Number of bins must be at least 1"), a row or column vector of k levels
// (k bins), or a matrix (as many bins as columns, default levels). BinsType:
// "Centers" (default) or "Boundary" (k edges make k - 1 bins; the last row stays 0).
// Output 2: nBins locations spread over the class's range (0 and 1 for logical), the
// same whatever the levels. An image without elements gives zero counts.
// Its messages name it "ImHist".
#include <type_traits>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Common/Histogram.h"
#include "Common/LinSpace.h"
#include "Exception.h"
#include "IppUtils.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

namespace {

const char* kHistogramBinsTypes[] = {"Centers", "Boundary"};
const int kHistogramBinsCodes[] = {0, 1};

// Counts every plane of the image (height planes * rows) into the rows of `out`
// (one row of nBins counts per plane).
template <class T>
void HistogramMexPlanes(const AutoPtr<myArray>& image, int rows, int planes, Array2dT<double>& out,
                        const VectorNT<double>& levels, bool levelsAreEdges, bool logical) {
    Array2dT<T> whole;
    GetArray2dT(image, whole);
    const int nBins = out.roiWidth;
    for (int p = 0; p < planes; ++p) {
        Array2dT<T> plane;
        whole.GetRoiView(Roi2d<int>(0, p * rows, whole.roiWidth, rows), plane);
        VectorNT<double> counts;
        out.GetRoiView(Roi2d<int>(0, p, nBins, 1), counts);
        if constexpr (std::is_same_v<T, unsigned char>) {
            if (logical) {
                HistogramLogical(plane, counts);
                continue;
            }
        }
        Histogram(plane, counts, levels, levelsAreEdges);
    }
}

}  // namespace

extern "C" void HistogramMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("ImHist", nlhs, 1, 2, nrhs, 1, 3, 0);

        MexArgs args(3);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        ArgumentTable table(3);
        table.names[0] = "Image";
        table.classes[0] = csLogical | csUint8 | csUint16 | csInt16 | csSingle | csDouble;
        table.attributes[0] = atReal | at3d;
        table.names[1] = "Bins";
        table.classes[1] = csNumericArray;
        table.attributes[1] = atReal | atNonNegative | at2d;
        table.defaults[1] = EmptyArray();
        table.names[2] = "Bins Type";
        table.classes[2] = csChar;
        table.attributes[2] = atReal | atNonEmpty | atVector;
        table.strings[2].strings = kHistogramBinsTypes;
        table.strings[2].values = kHistogramBinsCodes;
        table.strings[2].count = 2;
        table.defaults[2] = SimpleArray("Centers");
        CheckArguments(args, table, 0);

        AutoPtr<myArray> image(args[0]);
        AutoPtr<myArray> bins(args[1]);
        int binsType = 0;
        GetValue(AutoPtr<myArray>(args[2]), binsType, 0);
        const bool levelsAreEdges = binsType == 1;
        const IppDataType type = image->GetIppDataType();
        const bool logical = type == ipp1u;

        // Number of bins and the levels.
        int nBins = logical ? 2 : 256;
        VectorNT<double> levels;
        const int binsCount = bins->GetNumberOfElements();
        if (binsCount == 1) {
            GetValue(bins, nBins, 0);
            Require(nBins >= 1, "Number of bins must be at least 1");
        } else if (binsCount > 1) {
            if (bins->GetM() == 1 || bins->GetN() == 1) {
                nBins = binsCount;
                levels.Init(binsCount);
                ConvertMyArray(bins, levels, false);
            } else {
                nBins = bins->GetN();
            }
        }
        if (logical) Require(nBins == 2, "For image of type 'logical' the number of bins must be 2");

        CVector2<int> dims;
        GetMyDims(image, dims);
        const int rows = dims[1];
        const int planes = dims.GetSize() == 3 ? dims[2] : 1;

        CVector2<int> countsDims(2);
        countsDims[0] = nBins;
        countsDims[1] = planes;
        AutoPtr<myArray> countsOut = CreateMyNdArray(countsDims, MyType(mtDouble), false);
        AssignOutput(outputs, countsOut, 0);
        if (nlhs >= 2) {
            AutoPtr<myArray> locationsOut = CreateMyVector(nBins, MyType(mtDouble), false);
            AssignOutput(outputs, locationsOut, 1);
            VectorNT<double> locations;
            GetVectorNT(locationsOut, locations);
            if (logical) LinSpace(0.0, 1.0, nBins, locations);
            else LinSpace(GetRangeMinType(type), GetRangeMaxType(type), nBins, locations);
        }
        // Zero counts for an image without elements; nothing to count.
        if (image->GetNumberOfElements() == 0) return;

        Array2dT<double> out;
        GetArray2dT(countsOut, out);
        switch (type) {
            case ipp1u:
            case ipp8u:
                HistogramMexPlanes<unsigned char>(image, rows, planes, out, levels, levelsAreEdges, logical);
                break;
            case ipp16u:
                HistogramMexPlanes<unsigned short>(image, rows, planes, out, levels, levelsAreEdges, false);
                break;
            case ipp16s: HistogramMexPlanes<short>(image, rows, planes, out, levels, levelsAreEdges, false); break;
            case ipp32f: HistogramMexPlanes<float>(image, rows, planes, out, levels, levelsAreEdges, false); break;
            case ipp64f: HistogramMexPlanes<double>(image, rows, planes, out, levels, levelsAreEdges, false); break;
            default: Fail("Unsupported type");
        }
    });
}
