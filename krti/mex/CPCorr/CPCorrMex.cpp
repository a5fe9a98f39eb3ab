// CPCorrMex(InPoints, BasePoints, InImage, BaseImage[, 'TplSize', v][, 'SearchHalfSize', v])
// -> n x 2 double: the input points refined by correlation against the base points.
// Points: n x 2 double (x, y) counted from 1, one pair per row. Images: logical or
// numeric, non-empty, 2-d, real. 'TplSize': [x y] or a scalar for both, odd integers
// > 1 (read as ints toward zero), the template's columns and rows (default 11).
// 'SearchHalfSize': [x y] or a scalar, odd integers > 1, the largest shift along the
// columns and rows is the value less 1 (default 5). Property names are whole and
// case-blind; anything else left over, a property given twice included, is refused.
// Two logical, uint8, uint16 or single images of one class are read in place;
// everything else is range-converted into single precision (uint8 / 255, ...).
// A point keeps its position when its windows do not fit its images, when the best
// correlation is below 0.5 (flat windows score 0) or when the shift leaves the search
// range (see CControlPointCorrelator).
#include <string>

#include "CPCorr/CControlPointCorrelator.h"
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

namespace {

const char* kProperties[] = {"TplSize", "SearchHalfSize"};

// One size property: x and y from a scalar or a two-element vector, each odd and
// > 1. False when the property is absent or empty.
bool ReadSizeProperty(MexArgs& args, const char* name, int& x, int& y) {
    AutoPtr<myArray> value(ParsePropertyValues(name, args, AutoPtr<myA>(), csNumericArray,
                                               atNonEmpty | atVector | atReal | atPositive));
    if (value.Get() == nullptr || value->GetNumberOfElements() == 0) return false;
    const std::string property = std::string("'") + name + "'";
    Exception::Verify(value->GetNumberOfElements() <= 2,
                      (property + " property must be followed by either a scalar or vector of length 2 ([x,y]).").c_str(),
                      __FILE__, __LINE__, 0);
    GetValue(value, x, 0);
    y = x;
    if (value->GetNumberOfElements() == 2) GetValue(value, y, 1);
    Exception::Verify(x % 2 != 0 && y % 2 != 0, (property + " value must be an odd integer.").c_str(), __FILE__, __LINE__, 0);
    Exception::Verify(x > 1 && y > 1, (property + " value must be >1 .").c_str(), __FILE__, __LINE__, 0);
    return true;
}

template <class T>
void RefineInPlace(const AutoPtr<myArray>& inImage, const AutoPtr<myArray>& baseImage,
                   const CControlPointCorrelator<T>& correlator, const VectorNT<double>& baseRows,
                   const VectorNT<double>& baseCols, VectorNT<double>& inRows, VectorNT<double>& inCols) {
    Array2dT<T> input, base;
    GetArray2dT(inImage, input);
    GetArray2dT(baseImage, base);
    correlator.Refine(baseRows, baseCols, base, inRows, inCols, input);
}

}  // namespace

// The argument table of CPCorr: the four positional arguments; the property slots
// are not checked here.
void ReadCPCorrArguments(MexArgs& args) {
    ArgumentTable table(8);
    const char* names[] = {"InPoints", "BasePoints", "InImage", "BaseImage"};
    for (int i = 0; i < 4; ++i) {
        table.names[i] = names[i];
        table.classes[i] = i < 2 ? static_cast<int>(csNumericArray) : UINT8Types() | csLogical | csNumericArray;
        table.attributes[i] = i < 2 ? atNonEmpty | at2d | atReal | atFinite | atImage : atNonEmpty | at2d | atReal | atImage;
    }
    CheckArguments(args, table, 0);
}

extern "C" void CPCorrMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("CPCorr", nlhs, 1, 1, nrhs, 4, 8, 0);

        MexArgs args(8);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        ReadCPCorrArguments(args);
        AutoPtr<myArray> inPoints(args[0]);
        AutoPtr<myArray> basePoints(args[1]);
        AutoPtr<myArray> inImage(args[2]);
        AutoPtr<myArray> baseImage(args[3]);
        for (int i = 0; i < 4; ++i) args[i].Reset();

        // Half sizes and ranges as (rows, columns): a value [x y] gives x columns, y rows.
        Size2d<int> tplHalf(5, 5), search(5, 5);
        int x = 0, y = 0;
        if (ReadSizeProperty(args, "TplSize", x, y)) tplHalf = Size2d<int>((y - 1) / 2, (x - 1) / 2);
        if (ReadSizeProperty(args, "SearchHalfSize", x, y)) search = Size2d<int>(y, x);
        CheckStringOption(kProperties, 2, args, 2, args.GetSize());

        Exception::Verify(inPoints->GetN() == 2 && basePoints->GetN() == 2, "Points array must have size [2,n].",
                          __FILE__, __LINE__, 0);
        Exception::Verify(inPoints->GetM() == basePoints->GetM(),
                          "The number of \"in\" points must be the same as the number of base points.", __FILE__,
                          __LINE__, 0);
        const int n = inPoints->GetM();
        AutoPtr<myArray> result = CreateMyMatrix(Size2d<int>(n, 2), MyType(ipp64f), false);
        AssignOutput(outputs, result, 0);

        Array2dT<double> in, base;
        GetArray2dT(inPoints, in);
        GetArray2dT(basePoints, base);
        VectorNT<double> baseRows(n), baseCols(n), inRows(n), inCols(n);
        for (int k = 0; k < n; ++k) {
            baseRows.GetData()[k] = base.GetRowData(1)[k] - 1;
            baseCols.GetData()[k] = base.GetRowData(0)[k] - 1;
            inRows.GetData()[k] = in.GetRowData(1)[k] - 1;
            inCols.GetData()[k] = in.GetRowData(0)[k] - 1;
        }

        const IppDataType inType = inImage->GetIppDataType();
        const IppDataType baseType = baseImage->GetIppDataType();
        const bool same = inType == baseType;
        if (same && (inType == ipp1u || inType == ipp8u)) {
            const CControlPointCorrelator<unsigned char> correlator(tplHalf, search, 0.5);
            RefineInPlace(inImage, baseImage, correlator, baseRows, baseCols, inRows, inCols);
        } else if (same && inType == ipp16u) {
            const CControlPointCorrelator<unsigned short> correlator(tplHalf, search, 0.5);
            RefineInPlace(inImage, baseImage, correlator, baseRows, baseCols, inRows, inCols);
        } else {
            const CControlPointCorrelator<float> correlator(tplHalf, search, 0.5);
            if (same && inType == ipp32f) {
                RefineInPlace(inImage, baseImage, correlator, baseRows, baseCols, inRows, inCols);
            } else {
                Array2dT<float> input(Size2d<int>(inImage->GetM(), inImage->GetN()), C1);
                Array2dT<float> baseF(Size2d<int>(baseImage->GetM(), baseImage->GetN()), C1);
                ConvertMyArray(inImage, input, true);
                ConvertMyArray(baseImage, baseF, true);
                correlator.Refine(baseRows, baseCols, baseF, inRows, inCols, input);
            }
        }

        Array2dT<double> out;
        GetArray2dT(result, out);
        for (int k = 0; k < n; ++k) {
            out.GetRowData(0)[k] = inCols.GetData()[k] + 1;
            out.GetRowData(1)[k] = inRows.GetData()[k] + 1;
        }
    });
}
