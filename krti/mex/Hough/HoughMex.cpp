// HoughMex(OpType, ...): the straight-line Hough family.
//   "HoughTransform" (Image, "RhoResolution", 1, "ThetaResolution", 1) -> [H, theta,
//     rho]: H single nrho x ntheta, theta in degrees from -90 up (1 x ntheta), rho in
//     pixels (1 x nrho); a line is column cos(theta) + row sin(theta) = rho, 0-based.
//   "HoughPeaks" (H[, PeaksNum], "Threshold", 0.5 max, "NHoodSize", size(H) / 50) ->
//     npeaks x 2 [rho index, theta index], 1-based; H int32, single or double.
//   "HoughLines" (Image, theta, rho, peaks, "FillGap", 20, "MinLength", 40) -> a
//     1 x n struct array "point1", "point2" ([x y] = [column row], 1-based), "theta"
//     (degrees), "rho".
//   "HoughPixels" (Image, theta, rho, bin [rho index, theta index]) -> n x 2 [x y].
// Images: logical as it is, any other numeric class non-zero where set. An int32
// threshold is rounded up (a cell reaches it when its count is at least the value);
// neighbourhood sizes below 1 count as 1.
// Its messages name it "Hough", "Hough Lines", "Hough Peaks" or "Hough Pixels" (by
// operation).
#include <climits>
#include <cmath>
#include <limits>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "NIPPEXT/NIppExt.h"
#include "NIPPI/NIppiExtrema.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "mex/Hough/HoughLines.h"

namespace {

// Serves the host's Hough calls: the first argument picks one of four operations, which checks its
// arguments, converts them for the engine and builds the host results. The host stores matrices by
// column, so a library row is a host column and library x is a host row index.
// HoughTransformOperation allows for this by turning the angles, while the line and pixel
// operations swap the coordinates in HoughSetPixels. Indices and points are 1-based outside and
// 0-based inside.
const char* kHoughOperations[] = {"HoughTransform", "HoughPeaks", "HoughLines", "HoughPixels"};
// Parallel to kHoughOperations and matched by the switch in HoughMex, where 3 falls to the
// default; a new operation needs an entry in both arrays, a larger count in
// CheckHoughOpTypeArgument and a case.
const int kHoughOperationCodes[] = {0, 1, 2, 3};
const char* kHoughTransformProperties[] = {"RhoResolution", "ThetaResolution"};
const char* kHoughPeaksProperties[] = {"NHoodSize", "Threshold"};
const char* kHoughLinesProperties[] = {"FillGap", "MinLength"};
const int kHoughImageClasses = csNumericArray | csLogical;

// The argument list of an operation: prhs[1] .. prhs[nrhs - 1] in `length` slots.
MexArgs HoughArguments(int nrhs, const mxArray* prhs[], int length) {
    // The length must be at least nrhs - 1. The operations see to this by calling CheckArgsCount
    // first with a matching upper limit: 6 arguments for 5 slots, 7 for 6, 9 for 8 and 5 for 4.
    MexArgs args(length);
    for (int i = 1; i < nrhs; ++i) args[i - 1] = GetMyA(prhs[i]);
    return args;
}

void CheckHoughOpTypeArgument(MexArgs& args) {
    ArgumentTable table(args.GetSize());
    table.names[0] = "OpType";
    table.classes[0] = csChar;
    table.attributes[0] = atVector;
    // Ties the names to their codes, so that HoughMex can read the checked argument as an integer.
    table.strings[0].strings = kHoughOperations;
    table.strings[0].values = kHoughOperationCodes;
    table.strings[0].count = 4;
    CheckArguments(args, table, 0);
}

void CheckHoughTransformArguments(MexArgs& args) {
    ArgumentTable table(args.GetSize());
    table.names[0] = "Image";
    table.classes[0] = kHoughImageClasses;
    table.attributes[0] = atImage | atNonEmpty | at2d | atReal;
    CheckArguments(args, table, 0);
}

void CheckHoughPeaksArguments(MexArgs& args) {
    ArgumentTable table(args.GetSize());
    table.names[0] = "HoughImage";
    table.classes[0] = kHoughImageClasses;
    table.attributes[0] = atImage | atNonEmpty | at2d | atReal;
    table.names[1] = "PeaksNum";
    table.classes[1] = csNumericArray;
    table.attributes[1] = atNonEmpty | atScalar | atReal | atInteger;
    table.defaults[1] = SimpleArray(1.0);
    CheckArguments(args, table, 0);
}

// Used by HoughLinesOperation and HoughPixelsOperation, whose four positional arguments line up;
// the bin of the latter therefore passes under the name peaks. The q x 2 shape, or the count of 2
// for a bin, is left to the operation.
void CheckHoughLinesArguments(MexArgs& args) {
    ArgumentTable table(args.GetSize());
    table.names[0] = "Image";
    table.classes[0] = kHoughImageClasses;
    table.attributes[0] = atImage | atNonEmpty | at2d | atReal;
    table.names[1] = "theta";
    table.names[2] = "rho";
    table.names[3] = "peaks";
    for (int i = 1; i < 4; ++i) table.classes[i] = csNumericArray;
    table.attributes[1] = atNonEmpty | atVector | atReal;
    table.attributes[2] = atNonEmpty | atVector | atReal;
    table.attributes[3] = atNonEmpty | at2d | atReal | atInteger;
    CheckArguments(args, table, 0);
}

// The image as 0/1 bytes: a logical image viewed in place, any other class through
// the mask copy (non-zero is set).
Array2dT<unsigned char> HoughBinaryImage(const AutoPtr<myArray>& image) {
    Array2dT<unsigned char> bytes;
    GetBinaryImage(image, bytes);
    return bytes;
}

// The column and row indices (0-based) of the set pixels, as floats.
void HoughSetPixels(const Array2dT<unsigned char>& image, VectorNT<float>& columns, VectorNT<float>& rows) {
    const int capacity = static_cast<int>(static_cast<double>(image.GetWidth()) * image.GetHeight() * 0.1);
    CDynamicVector2<int> xs(capacity), ys(capacity);
    const int n = FindValueSubs(image, 1, xs, ys);
    columns = VectorNT<float>(n);
    rows = VectorNT<float>(n);
    for (int i = 0; i < n; ++i) {
        // FindValueSubs counts x within a library row, which is a host column, so its y is the
        // host column. The set pixel at host row 3, column 7 (1-based) comes as x = 2, y = 6 and
        // is stored as column 6, row 2.
        columns.GetData()[i] = static_cast<float>(ys[i]);
        rows.GetData()[i] = static_cast<float>(xs[i]);
    }
}

// numel values of a numeric array as floats (value kept), times factor unless 1.
SafeVectorNT<float> HoughAxis(const AutoPtr<myArray>& values, float factor) {
    const int n = static_cast<int>(values->GetNumberOfElements());
    SafeVectorNT<float> axis(n);
    ConvertMyArray(values, axis, false);
    if (factor != 1.0f)
        for (int i = 0; i < n; ++i) axis.GetData()[i] = axis.GetData()[i] * factor;
    return axis;
}

void HoughTransformOperation(CSafeVector<mxArray*>& outputs, int nlhs, int nrhs, const mxArray* prhs[]) {
    CheckArgsCount("Hough", nlhs, 1, 3, nrhs, 2, 6, 0);
    MexArgs args = HoughArguments(nrhs, prhs, 5);
    CheckHoughTransformArguments(args);
    AutoPtr<myArray> image(args[0]);
    args[0].Reset();
    const int positive = atNonEmpty | atScalar | atReal | atPositive;
    AutoPtr<myArray> rhoArg(ParsePropertyValues("RhoResolution", args, SimpleArray(1.0), csNumericArray, positive));
    AutoPtr<myArray> thetaArg(
        ParsePropertyValues("ThetaResolution", args, SimpleArray(1.0), csNumericArray, positive));
    float rhoResolution = 1.0f, thetaResolution = 1.0f;
    GetValue(rhoArg, rhoResolution, 0);
    GetValue(thetaArg, thetaResolution, 0);
    // Below 90 the quotient 90 / resolution exceeds 1, so HoughAxes gets a K of at least 2 and the
    // axis at least 4 angles.
    Require(thetaResolution < 90.0f, "The theta resolution must be <90 [degrees]");
    CheckStringOption(kHoughTransformProperties, 2, args, 1, args.GetSize());

    const Array2dT<unsigned char> bytes = HoughBinaryImage(image);
    VectorNT<float> thetaAxis, rhoAxis;
    // Host rows run along x, so the row count M goes in as the width.
    HoughAxes(Size2d<int>(image->GetM(), image->GetN()), thetaResolution, rhoResolution, thetaAxis, rhoAxis);
    SafeVectorNT<float> theta, rho;
    theta = thetaAxis;
    rho = rhoAxis;
    const int nTheta = theta.GetLength(), nRho = rho.GetLength();
    // The engine sees the host's rows as x: pi/2 - theta turns its x cos + y sin into
    // column cos(theta) + row sin(theta).
    for (int i = 0; i < nTheta; ++i) theta.GetData()[i] = theta.GetData()[i] * -1.0f + 1.5707964f;

    // Sized rho by theta on the host side; stored by column, this has one angle per library row,
    // the layout of the accumulator, so the copy below goes row by row without a transpose.
    AutoPtr<myArray> counts = CreateMyMatrix(Size2d<int>(nRho, nTheta), MyType(mtSingle), false);
    AssignOutput(outputs, counts, 0);
    AutoPtr<myArray> angles, distances;
    if (nlhs >= 2) {
        angles = CreateMyMatrix(Size2d<int>(1, nTheta), MyType(mtSingle), false);
        AssignOutput(outputs, angles, 1);
    }
    if (nlhs >= 3) {
        distances = CreateMyMatrix(Size2d<int>(1, nRho), MyType(mtSingle), false);
        AssignOutput(outputs, distances, 2);
    }
    // The vote counts in int, while the host gets single, which holds whole counts up to 16777216
    // exactly.
    Array2dT<int> accumulator(Size2d<int>(nRho, nTheta), C1);
    HoughTransform(bytes, accumulator, theta, rho, 1);
    Array2dT<float> view;
    GetArray2dT(counts, view);
    for (int t = 0; t < nTheta; ++t) {
        const int* s = accumulator.GetRowData(t);
        float* d = view.GetRowData(t);
        for (int r = 0; r < nRho; ++r) d[r] = static_cast<float>(s[r]);
    }
    if (nlhs >= 2) {
        float* d = static_cast<float*>(angles->GetPr());
        // Undoes the turn above and goes to degrees. The first axis angle -pi/2 was turned to pi,
        // and pi x -57.29578 + 90 gives -90; at 1 degree resolution the next one comes out as -89.
        for (int i = 0; i < nTheta; ++i) d[i] = theta.GetData()[i] * -57.29578f + 90.0f;
    }
    if (nlhs >= 3) {
        float* d = static_cast<float*>(distances->GetPr());
        for (int i = 0; i < nRho; ++i) d[i] = rho.GetData()[i];
    }
}

void HoughPeaksOperation(CSafeVector<mxArray*>& outputs, int nlhs, int nrhs, const mxArray* prhs[]) {
    CheckArgsCount("Hough Peaks", nlhs, 1, 1, nrhs, 2, 7, 0);
    MexArgs args = HoughArguments(nrhs, prhs, 6);
    CheckHoughPeaksArguments(args);
    AutoPtr<myArray> accumulator(args[0]);
    AutoPtr<myArray> count(args[1]);
    args[0].Reset();
    args[1].Reset();
    // The default -1 marks a missing threshold: a given one has to be positive, so the tests for
    // below 0 further down pick out the default.
    AutoPtr<myArray> thresholdArg(ParsePropertyValues("Threshold", args, SimpleArray(-1.0), csNumericArray,
                                                      atNonEmpty | atScalar | atReal | atPositive));
    AutoPtr<myArray> nhoodArg(
        ParsePropertyValues("NHoodSize", args, EmptyArray(), csNumericArray, atVector | atReal | atPositive));
    const int M = accumulator->GetM(), N = accumulator->GetN();
    // Host rows are distances and columns angles. An H of 724 x 180 gets 14 x 3; fewer than 50
    // rows give 0, which the peak search raises to 1.
    int nhoodRho = M / 50, nhoodTheta = N / 50;
    if (nhoodArg->GetNumberOfElements() > 0) {
        GetValue(nhoodArg, nhoodRho, 0);
        GetValue(nhoodArg, nhoodTheta, 1);
    }
    // The start index is the first slot after the positional arguments: 2 here, 1 for
    // HoughTransform and 4 for HoughLines.
    CheckStringOption(kHoughPeaksProperties, 2, args, 2, args.GetSize());
    int numPeaks = 1;
    double threshold = -1.0;
    GetValue(count, numPeaks, 0);
    GetValue(thresholdArg, threshold, 0);

    CDynamicVector2<IppiPoint> peaks(0);
    switch (accumulator->GetIppDataType()) {
        case ipp32s: {
            Array2dT<int> view;
            GetArray2dT(accumulator, view);
            if (threshold < 0) {
                int lowest = 0, highest = 0;
                CheckIpp(ippiMinMaxIndx(view, &lowest, &highest));
                threshold = 0.5 * highest;
            }
            // Counts are whole, so rounding up keeps the meaning of the threshold: a maximum of 7
            // gives 3.5, which becomes 4, and a count of 3 fails either way. Values beyond int are
            // clamped, as casting them would be undefined.
            const double up = std::ceil(threshold);
            const int t = up >= 2147483647.0 ? INT_MAX : (up <= -2147483648.0 ? INT_MIN : static_cast<int>(up));
            // The distance size goes in as the width, since a library row runs over the distances.
            HoughPeaks(view, peaks, numPeaks, t, nhoodRho, nhoodTheta);
            break;
        }
        case ipp32f: {
            Array2dT<float> view;
            GetArray2dT(accumulator, view);
            if (threshold < 0) {
                float highest = 0;
                CheckIpp(ippiMax(view, &highest));
                threshold = 0.5 * highest;
            }
            HoughPeaks(view, peaks, numPeaks, static_cast<float>(threshold), nhoodRho, nhoodTheta);
            break;
        }
        case ipp64f: {
            Array2dT<double> view;
            GetArray2dT(accumulator, view);
            if (threshold < 0) {
                double highest = 0;
                CheckIpp(ippiMax(view, &highest));
                threshold = 0.5 * highest;
            }
            HoughPeaks(view, peaks, numPeaks, threshold, nhoodRho, nhoodTheta);
            break;
        }
        default: Fail("first input is expected to be int32,single or double");
    }
    const int n = peaks.GetSize();
    AutoPtr<myArray> result = CreateMyMatrix(Size2d<int>(n, 2), MyType(mtDouble), false);
    AssignOutput(outputs, result, 0);
    for (int i = 0; i < n; ++i) {
        // The result is filled by linear index down the columns: i falls in the rho column and i +
        // n in the theta column. A peak {x = 36, y = 89} gives the row (37, 90).
        SetValue(result, static_cast<double>(peaks[i].x) + 1.0, i);
        SetValue(result, static_cast<double>(peaks[i].y) + 1.0, i + n);
    }
}

void HoughLinesOperation(CSafeVector<mxArray*>& outputs, int nlhs, int nrhs, const mxArray* prhs[]) {
    CheckArgsCount("Hough Lines", nlhs, 1, 1, nrhs, 5, 9, 0);
    MexArgs args = HoughArguments(nrhs, prhs, 8);
    CheckHoughLinesArguments(args);
    AutoPtr<myArray> image(args[0]), thetaArg(args[1]), rhoArg(args[2]), peaksArg(args[3]);
    for (int i = 0; i < 4; ++i) args[i].Reset();
    const int positive = atNonEmpty | atScalar | atReal | atPositive;
    AutoPtr<myArray> gapArg(ParsePropertyValues("FillGap", args, SimpleArray(20.0), csNumericArray, positive));
    AutoPtr<myArray> lengthArg(ParsePropertyValues("MinLength", args, SimpleArray(40.0), csNumericArray, positive));
    CheckStringOption(kHoughLinesProperties, 2, args, 4, args.GetSize());
    const Array2dT<unsigned char> bytes = HoughBinaryImage(image);

    Require(thetaArg->GetM() <= 1 && rhoArg->GetM() <= 1, "theta and rho are expected to be column vectors");
    // The engine takes radians and the host gives degrees: 90 becomes about 1.5708.
    const SafeVectorNT<float> theta = HoughAxis(thetaArg, 0.017453292f);
    const SafeVectorNT<float> rho = HoughAxis(rhoArg, 1.0f);
    Require(peaksArg->GetN() == 2, "Peaks should be q * 2 array");
    const int q = peaksArg->GetM();
    Array2dT<int> peakValues(Size2d<int>(q, 2), C1);
    ConvertMyArray(peaksArg, peakValues);
    CDynamicVector2<IppiPoint> peaks(q);
    for (int i = 0; i < q; ++i) {
        // Library row 0 holds the first host column, the rho indices, and row 1 the theta indices.
        // The point puts theta first, as HoughPixels expects, so the host peak (37, 90) becomes
        // {89, 36}. The subtraction is done in 64 bits because INT_MIN - 1 does not fit an int.
        const long long r = static_cast<long long>(peakValues.GetRowData(0)[i]) - 1;
        const long long t = static_cast<long long>(peakValues.GetRowData(1)[i]) - 1;
        // Indices that do not fit stay off the axes.
        IppiPoint p = {t < INT_MIN ? INT_MIN : static_cast<int>(t), r < INT_MIN ? INT_MIN : static_cast<int>(r)};
        peaks[i] = p;
    }
    int fillGap = 20, minLength = 40;
    GetValue(gapArg, fillGap, 0);
    GetValue(lengthArg, minLength, 0);
    VectorNT<float> columns, rows;
    // Columns go in as A and rows as B, so the engine computes column cos(theta) + row sin(theta)
    // directly and the host's angles are used without the pi/2 turn of HoughTransformOperation.
    HoughSetPixels(bytes, columns, rows);
    CDynamicVector2<IppiPoint> points(4);
    CDynamicVector2<CPolarLine> lines(2);
    HoughLines(columns, rows, peaks, theta, rho, fillGap, minLength, points, lines);

    // The order fixes the field numbers used by SetField below: 0 and 1 for the points, 2 for
    // theta, 3 for rho.
    const char* fields[] = {"point1", "point2", "theta", "rho"};
    unsigned int dims[2] = {1, static_cast<unsigned int>(lines.GetSize())};
    AutoPtr<myStructArray> result = CreateMyStructArray(2, dims, 4, fields);
    AssignOutput(outputs, result, 0);
    for (int i = 0; i < lines.GetSize(); ++i) {
        for (int k = 0; k < 2; ++k) {
            // HoughLines appends two points per line, start then end.
            const IppiPoint p = points[2 * i + k];
            AutoPtr<myArray> point = CreateMyMatrix(Size2d<int>(1, 2), MyType(mtDouble), false);
            SetValue(point, static_cast<double>(p.x) + 1.0, 0);
            SetValue(point, static_cast<double>(p.y) + 1.0, 1);
            result->SetField(i, k, AutoPtr<myA>(point));
        }
        AutoPtr<myArray> theta = CreateMyMatrix(Size2d<int>(1, 1), MyType(mtDouble), false);
        SetValue(theta, static_cast<double>(lines[i].theta) * 180.0 / 3.141592653589793, 0);
        result->SetField(i, 2, AutoPtr<myA>(theta));
        AutoPtr<myArray> rho = CreateMyMatrix(Size2d<int>(1, 1), MyType(mtDouble), false);
        // The distance gets no shift by 1: it is measured from the 0-based origin, so 1 has to be
        // taken from both coordinates of point1 or point2 before they are put into the line
        // equation.
        SetValue(rho, static_cast<double>(lines[i].rho), 0);
        result->SetField(i, 3, AutoPtr<myA>(rho));
    }
}

void HoughPixelsOperation(CSafeVector<mxArray*>& outputs, int nlhs, int nrhs, const mxArray* prhs[]) {
    CheckArgsCount("Hough Pixels", nlhs, 1, 1, nrhs, 5, 5, 0);
    MexArgs args = HoughArguments(nrhs, prhs, 4);
    CheckHoughLinesArguments(args);
    AutoPtr<myArray> image(args[0]), thetaArg(args[1]), rhoArg(args[2]), binArg(args[3]);
    const Array2dT<unsigned char> bytes = HoughBinaryImage(image);
    const SafeVectorNT<float> theta = HoughAxis(thetaArg, 0.017453292f);
    const SafeVectorNT<float> rho = HoughAxis(rhoArg, 1.0f);
    Require(binArg->GetNumberOfElements() == 2,
            "'bin' argument is expected to be of the from [theta index,rho index].");
    int rhoIndex = 0, thetaIndex = 0;
    // Rho comes first, as in the rows HoughPeaks returns, while the engine's bin has theta first.
    GetValue(binArg, rhoIndex, 0);
    GetValue(binArg, thetaIndex, 1);
    // INT_MIN is passed on as it is, since subtracting 1 would overflow; like index 0, which
    // becomes -1, it lies off the axes and is refused by the lookups in HoughPixels.
    const IppiPoint bin = {thetaIndex == INT_MIN ? INT_MIN : thetaIndex - 1, rhoIndex == INT_MIN ? INT_MIN : rhoIndex - 1};
    VectorNT<float> columns, rows;
    HoughSetPixels(bytes, columns, rows);
    CDynamicVector2<float> xs(50), ys(50);
    HoughPixels(columns, rows, bin, theta, rho, xs, ys);
    const int n = xs.GetSize();
    AutoPtr<myArray> result = CreateMyMatrix(Size2d<int>(n, 2), MyType(mtDouble), false);
    AssignOutput(outputs, result, 0);
    for (int i = 0; i < n; ++i) {
        SetValue(result, static_cast<double>(xs[i] + 1.0f), i);
        SetValue(result, static_cast<double>(ys[i] + 1.0f), i + n);
    }
}

}  // namespace

extern "C" void HoughMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    // Tested up front, because prhs[0] is read below before an operation checks its own argument
    // count.
    if (nrhs < 1) {
        ErrMsgTxt("no inputs");
        return;
    }
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        MexArgs op(1);
        op[0] = GetMyA(prhs[0]);
        CheckHoughOpTypeArgument(op);
        int code = 0;
        GetValue(AutoPtr<myArray>(op[0]), code, 0);
        // The argument check admits the four listed names, so the default stands for HoughPixels,
        // code 3.
        switch (code) {
            case 0: HoughTransformOperation(outputs, nlhs, nrhs, prhs); break;
            case 1: HoughPeaksOperation(outputs, nlhs, nrhs, prhs); break;
            case 2: HoughLinesOperation(outputs, nlhs, nrhs, prhs); break;
            default: HoughPixelsOperation(outputs, nlhs, nrhs, prhs); break;
        }
    });
}
