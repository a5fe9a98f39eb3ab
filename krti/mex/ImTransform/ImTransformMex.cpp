// [B, XData, YData] = ImTransformMex(Image, TForm, [Interp], properties...): the image
// resampled through the inverse of a two-dimensional tform struct onto an output grid
// of the transform's output space.
//   Interp: a kernel name ("nearest", "linear" (default), "bilinear", "cubic",
//     "bicubic") or a resampler struct; a struct whose "resamp_fcn" is a function handle
//     does the resampling itself in the host.
//   "UData", "VData": the input's first and last pixel centres (default 1 .. cols,
//     1 .. rows); "XData", "YData": the output's (default: the forward-mapped corners
//     and edge midpoints of the input); "XYScale": the output pixel spacing (default the
//     input's, widened when the output would exceed about twice the input); "Size":
//     output rows and columns; "FillValues": values of output pixels that map outside
//     (one, or one per plane as a column), saturated to the class.
//   XData, YData: [first last] of the output grid.
// Every class but 64-bit integers; planes (dimensions from the third on) are carried
// along. Logical results are 0 and 1.
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Common/TForm/BoxTForm.h"
#include "Common/TForm/CompositeTForm.h"
#include "Common/TForm/ParseTForm.h"
#include "Common/TForm/TFormStruct.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TFormArray/ResamplerVocabulary.h"
#include "TFormArray/TFormArrayByFunction.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "mex/ImTransform/ImTransform.h"

namespace {

// The two positional arguments; positions after them are not checked.
void CheckImTransformArgs(MexArgs& args) {
    // Property pairs may have left fewer than the two positional arguments.
    Require(args.GetSize() >= 2, "ImTransform: number of input arguments must be at least 2.");
    ArgumentTable table(args.GetSize());
    table.names[0] = "Image";
    table.classes[0] = csLogical | csUint8 | csNumericArray;
    table.attributes[0] = atNonEmpty | atReal;
    table.names[1] = "TForm";
    table.classes[1] = csStruct;
    CheckArguments(args, table, 0);
}

// outBox (x, y, width, height): the box of the forward-mapped corners and edge
// midpoints of the input box.
void FindOutputBounds(const double inputBox[4], const CTForm* tform, double outBox[4]) {
    Require(tform != nullptr, "NULL pointer");
    Require(tform->HasForward(),
            "TForm is missing forward transformation. Cannot compute boundary. Please specify the boundary using "
            "'XData' and 'YData' properties.");
    const double a = inputBox[0], b = inputBox[1], e = inputBox[2], f = inputBox[3];
    const double cu[4] = {a, a + e, a, a + e}, cv[4] = {b, b, b + f, b + f};
    double points[16];
    for (int i = 0; i < 4; ++i) {
        points[i] = cu[i];
        points[8 + i] = cv[i];
    }
    const int edges[4][2] = {{0, 1}, {0, 2}, {1, 3}, {2, 3}};
    for (int i = 0; i < 4; ++i) {
        points[4 + i] = (cu[edges[i][0]] + cu[edges[i][1]]) / 2;
        points[12 + i] = (cv[edges[i][0]] + cv[edges[i][1]]) / 2;
    }
    double mapped[16];
    tform->Forward(points, mapped, 8);
    // NaN points take part in neither extreme.
    double xmin = DBL_MAX, xmax = -DBL_MAX, ymin = DBL_MAX, ymax = -DBL_MAX;
    for (int i = 0; i < 8; ++i) {
        if (mapped[i] < xmin) xmin = mapped[i];
        if (mapped[i] > xmax) xmax = mapped[i];
        if (mapped[8 + i] < ymin) ymin = mapped[8 + i];
        if (mapped[8 + i] > ymax) ymax = mapped[8 + i];
    }
    outBox[0] = xmin;
    outBox[1] = ymin;
    outBox[2] = xmax - xmin;
    outBox[3] = ymax - ymin;
}

// The input's own spacing, widened so that the output stays near twice the input.
void GetDefaultScale(const int inputSize[2], double uStart, double uEnd, double vStart, double vEnd,
                     const double outBox[4], double& sx, double& sy) {
    const int rows = inputSize[0], cols = inputSize[1];
    if (cols == 1) {
        Require(uEnd - uStart == 0, "Inconsistent 'UData'");
        sx = 1;
    } else {
        sx = (uEnd - uStart) / (cols - 1);
    }
    if (rows == 1) {
        Require(vEnd - vStart == 0, "Inconsistent 'VData'");
        sy = 1;
    } else {
        sy = (vEnd - vStart) / (rows - 1);
    }
    const double e = 0.5 * std::min(outBox[2] / cols, outBox[3] / rows);
    if (sx <= e || sy <= e) {
        const double factor = e / std::max(sx, sy);
        sx *= factor;
        sy *= factor;
    }
}

double ImTransformValue(const AutoPtr<myA>& a, int i) {
    double v = 0.0;
    GetValue(AutoPtr<myArray>(a), v, i);
    return v;
}

// The pair of a two-element property.
void ImTransformPair(const AutoPtr<myA>& a, const char* message, double& first, double& last) {
    Require(a->GetNumberOfElements() == 2, message);
    first = ImTransformValue(a, 0);
    last = ImTransformValue(a, 1);
}

void ImTransformScale(const AutoPtr<myA>& scale, double& sx, double& sy) {
    Require(scale->GetNumberOfElements() <= 2, "Property 'XYScale' should be a vector with 1 or 2 values");
    sx = ImTransformValue(scale, 0);
    sy = scale->GetNumberOfElements() == 2 ? ImTransformValue(scale, 1) : sx;
}

AutoPtr<myArray> ImTransformRow(const double* values, int n) {
    AutoPtr<myArray> row = CreateMyMatrix(Size2d<int>(1, n), MyType(mtDouble), false);
    for (int i = 0; i < n; ++i) SetValue<double>(row, values[i], i);
    return row;
}

// The resampler's function does the work: a map of [colsOut, rowsOut, 2] input
// positions, the output size in the order of its transform dimensions [2 1].
void ImTransformByFunction(AutoPtr<myA>& result, const AutoPtr<myArray>& image, const AutoPtr<CTForm>& tform,
                           const AutoPtr<myStructArray>& resampler, const CVector2<int>& imageDims,
                           const CVector2<int>& outDims, const AutoPtr<myArray>& fillValues) {
    const double order[2] = {2.0, 1.0};
    AutoPtr<myArray> tdimsA = ImTransformRow(order, 2);
    AutoPtr<myArray> tdimsB = ImTransformRow(order, 2);
    const double size[2] = {static_cast<double>(outDims[1]), static_cast<double>(outDims[0])};
    AutoPtr<myArray> tsizeB = ImTransformRow(size, 2);
    AutoPtr<myArray> map = CreateMyMatrix(Size2d<int>(0, 0), MyType(mtDouble), false);
    TFormArrayByFunction(result, image, resampler, tdimsA, tdimsB, tsizeB, map, fillValues, imageDims, outDims,
                         tform);
}

// Whether the transform may call back into the host while it maps points.
bool ImTransformCallsBack(const CTForm& tform) {
    return tform.kind == tfCallback || tform.kind == tfComposite || tform.kind == tfFlippedComposite;
}

}  // namespace

extern "C" void ImTransformMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("ImTransform", nlhs, 1, 3, nrhs, 2, 19, 0);
        MexArgs args(nrhs);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);

        const int vector4 = atNonEmpty | atVector | atReal | atFinite;
        const AutoPtr<myA> none;
        AutoPtr<myA> uData = ParsePropertyValues("UData", args, none, csNumericArray, vector4);
        AutoPtr<myA> vData = ParsePropertyValues("VData", args, none, csNumericArray, vector4);
        AutoPtr<myA> xData = ParsePropertyValues("XData", args, none, csNumericArray, vector4);
        AutoPtr<myA> yData = ParsePropertyValues("YData", args, none, csNumericArray, vector4);
        AutoPtr<myA> xyScale = ParsePropertyValues("XYScale", args, none, csNumericArray, vector4 | atPositive);
        AutoPtr<myA> sizeValue = ParsePropertyValues("Size", args, none, csNumericArray,
                                                     atNonEmpty | atVector | atReal | atNonNegative | atInteger);
        AutoPtr<myA> fillValue = ParsePropertyValues("FillValues", args, none, csNumericArray, atNonEmpty | atReal);
        AutoPtr<myA> interp;
        if (args.GetSize() >= 3) {
            interp = args[2];
            args[2].Reset();
        }
        CheckImTransformArgs(args);
        AutoPtr<myArray> image(args[0]);
        args[0].Reset();
        AutoPtr<myStructArray> tformStruct(args[1]);
        args[1].Reset();
        // An image without elements passes the row-and-column test of the check; it has
        // nothing to resample (and its plane count would divide by zero).
        Require(image->GetNumberOfElements() > 0,
                "Error while checking input argument #1, \"Image\"\nExpecting non-empty.");

        Require(IsTFormStruct(tformStruct, 1), "Second argument should be a 'TForm' struct");
        AutoPtr<CTForm> transform;
        ParseTForm(transform, tformStruct, false);
        Require(transform->CheckDimensions(2, 2), "'TForm' in/out dimension must be = 2");
        Require(transform->HasInverse(), "'TForm' is expected to have non-empty 'inverse_fcn' field");
        const bool callsBack = ImTransformCallsBack(*transform);

        CVector2<int> imageDims;
        GetMyDims(image, imageDims);
        const int rows = imageDims[0], cols = imageDims[1];
        double uStart = 1, uEnd = cols, vStart = 1, vEnd = rows;
        if (vData.Get() != nullptr) ImTransformPair(vData, "Property 'VData' should be a vector with 2 values", vStart, vEnd);
        if (uData.Get() != nullptr) ImTransformPair(uData, "Property 'UData' should be a vector with 2 values", uStart, uEnd);

        Require((xData.Get() != nullptr) == (yData.Get() != nullptr), "Properties 'XData' and 'YData' must be both defined");
        double xStart = 0, xEnd = 0, yStart = 0, yEnd = 0, w = 0, h = 0;
        if (xData.Get() != nullptr) {
            ImTransformPair(xData, "Property 'XData' should be a vector with 2 Values", xStart, xEnd);
            ImTransformPair(yData, "Property 'YData' should be a vector with 2 values", yStart, yEnd);
            w = xEnd - xStart;
            h = yEnd - yStart;
        } else {
            const double inputBox[4] = {uStart, vStart, uEnd - uStart, vEnd - vStart};
            double outBox[4];
            FindOutputBounds(inputBox, transform.Get(), outBox);
            xStart = outBox[0];
            yStart = outBox[1];
            w = outBox[2];
            h = outBox[3];
            xEnd = xStart + w;
            yEnd = yStart + h;
        }
        double ncols = 0, nrows = 0, sx = 0, sy = 0;
        if (sizeValue.Get() != nullptr) {
            Require(sizeValue->GetNumberOfElements() == 2, "Property 'Size' should be a vector with 2 values");
            nrows = ImTransformValue(sizeValue, 0);
            ncols = ImTransformValue(sizeValue, 1);
            if (xyScale.Get() != nullptr) {
                ImTransformScale(xyScale, sx, sy);
                xEnd = xStart + (ncols - 1) * sx;
                yEnd = yStart + (nrows - 1) * sy;
            }
        } else {
            if (xyScale.Get() != nullptr) {
                ImTransformScale(xyScale, sx, sy);
            } else {
                const int inputSize[2] = {rows, cols};
                const double outBox[4] = {xStart, yStart, w, h};
                GetDefaultScale(inputSize, uStart, uEnd, vStart, vEnd, outBox, sx, sy);
            }
            ncols = std::ceil(w / sx) + 1;
            nrows = std::ceil(h / sy) + 1;
            xEnd = xStart + (ncols - 1) * sx;
            yEnd = yStart + (nrows - 1) * sy;
        }
        // Decreasing or degenerate ranges, zero spacings and infinite bounds give counts
        // below 1, infinite or NaN: refused before any conversion to int.
        const double least = sizeValue.Get() != nullptr ? 0.0 : 1.0;
        const double rowsOutD = std::ceil(nrows), colsOutD = std::ceil(ncols);
        std::int64_t planes = 1;
        for (int i = 2; i < imageDims.GetSize(); ++i) planes *= imageDims[i];
        const char* outOfRange = "Output size is out of range";
        Require(rowsOutD >= least && colsOutD >= least && rowsOutD <= INT_MAX && colsOutD <= INT_MAX, outOfRange);
        Require(rowsOutD * colsOutD * static_cast<double>(planes) <= static_cast<double>(INT_MAX), outOfRange);
        const int outSize[2] = {static_cast<int>(rowsOutD), static_cast<int>(colsOutD)};

        AutoPtr<CTForm> outputBox = HoldTForm(new CBoxTForm());
        const double boxSize[2] = {ncols, nrows}, boxLow[2] = {xStart, yStart}, boxHigh[2] = {xEnd, yEnd};
        static_cast<CBoxTForm*>(outputBox.Get())->SetFromSize(boxSize, boxLow, boxHigh, 2);
        outputBox->Flip();
        AutoPtr<CTForm> inputBox = HoldTForm(new CBoxTForm());
        const double inSize[2] = {static_cast<double>(cols), static_cast<double>(rows)};
        const double inLow[2] = {uStart, vStart}, inHigh[2] = {uEnd, vEnd};
        static_cast<CBoxTForm*>(inputBox.Get())->SetFromSize(inSize, inLow, inHigh, 2);
        AutoPtr<CTForm> composite = HoldTForm(new CCompositeTForm(3, false));
        CCompositeTForm* chain = static_cast<CCompositeTForm*>(composite.Get());
        chain->SetMember(outputBox, 0);
        chain->SetMember(transform, 1);
        chain->SetMember(inputBox, 2);
        transform = composite;

        ArrayNT<double> fill;
        AutoPtr<myArray> fillArray;
        if (fillValue.Get() != nullptr) {
            fillArray = fillValue;
            CVector2<int> fillDims;
            GetMyDims(fillArray, fillDims);
            fill.Init(fillDims);
            ConvertMyArray(fillArray, fill, false);
        } else {
            CVector2<int> one(1);
            one[0] = 1;
            fill.Init(one);
            fill.GetData()[0] = 0.0;
        }

        CVector2<int> outDims;
        outDims.Copy(imageDims);
        outDims[0] = outSize[0];
        outDims[1] = outSize[1];
        const IppDataType type = image->GetIppDataType();
        Require(type != ipp64s && type != ipp64u, "Unsupported type");

        const double xRange[2] = {xStart, xEnd}, yRange[2] = {yStart, yEnd};
        if (interp.Get() != nullptr && interp->GetClassSet() == csStruct &&
            IsCustomResampler(AutoPtr<myStructArray>(interp))) {
            // The function's result is output 1; nothing else is made before it.
            AutoPtr<myA> result;
            ImTransformByFunction(result, image, transform, AutoPtr<myStructArray>(interp), imageDims, outDims,
                                  fillArray);
            Require(result.Get() != nullptr, "pointer was not initialized.");
            AssignOutput(outputs, result, 0);
            if (nlhs > 1) AssignOutput(outputs, ImTransformRow(xRange, 2), 1);
            if (nlhs > 2) AssignOutput(outputs, ImTransformRow(yRange, 2), 2);
            return;
        }

        // The resampling writes every element of the output (a point inside or its fill
        // values), so it is not cleared first (a failed call's outputs are dropped).
        AutoPtr<myArray> output = CreateMyNdArrayUncleared(outDims, MyType(type));
        AssignOutput(outputs, output, 0);
        if (nlhs > 1) AssignOutput(outputs, ImTransformRow(xRange, 2), 1);
        if (nlhs > 2) AssignOutput(outputs, ImTransformRow(yRange, 2), 2);

        switch (type) {
            case ipp1u:
            case ipp8u:
                ImTransform<unsigned char>(image, output, transform, interp, outSize, fill, callsBack);
                break;
            case ipp8s: ImTransform<signed char>(image, output, transform, interp, outSize, fill, callsBack); break;
            case ipp16u:
                ImTransform<unsigned short>(image, output, transform, interp, outSize, fill, callsBack);
                break;
            case ipp16s: ImTransform<short>(image, output, transform, interp, outSize, fill, callsBack); break;
            case ipp32u: ImTransform<unsigned int>(image, output, transform, interp, outSize, fill, callsBack); break;
            case ipp32s: ImTransform<int>(image, output, transform, interp, outSize, fill, callsBack); break;
            case ipp32f: ImTransform<float>(image, output, transform, interp, outSize, fill, callsBack); break;
            case ipp64f: ImTransform<double>(image, output, transform, interp, outSize, fill, callsBack); break;
            default: Fail("Unsupported type");
        }
        if (type == ipp1u) {
            // Logical results are 0 and 1 (a fill value of 5 included).
            unsigned char* p = static_cast<unsigned char*>(output->GetPr());
            const int n = output->GetNumberOfElements();
            for (int i = 0; i < n; ++i)
                if (p[i] > 1) p[i] = 1;
        }
    });
}
