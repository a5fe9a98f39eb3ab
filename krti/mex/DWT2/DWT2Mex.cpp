// DWT2Mex('Fwd', Image[, LowPass, HighPass][, wavelet][, border]) -> [A, Y, X, XY]
// DWT2('Inv', A, Y, X, XY[, LowPass, HighPass][, wavelet][, border]) -> image
// One level of the two-dimensional wavelet transform in single precision. wavelet:
// "haar", "db1", "db2" (2 taps), "db4" (4 taps), "db6" (6 taps); without one the filters
// are the caller's (the analysis pair forward, the synthesis pair inverse). border:
// "const" (0, the default), "symmetric", "replicate", "circular". Options stand anywhere
// after the direction, in any order and letter case. Images are taken by value
// (uint8 keeps 0..255). Forward outputs are M/2 x N/2; the inverse output is 2M x 2N.
// The images are padded by what both the filters' anchors and the IPP layer's reach
// need on each side, so caller filters of any length work.
// Its messages name it "DWT2", "DWT2 Fwd" or "DWT2 Inv" (by operation).
#include <algorithm>

#include "Borders/Borders.h"
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "mex/DWT2/DWT2.h"

namespace {

const char* kDWT2Directions[] = {"Fwd", "Inv"};
const int kDWT2DirectionValues[] = {1, 2};
const char* kWavelets[] = {"haar", "db1", "db2", "db4", "db6"};
const int kWaveletCodes[] = {1, 1, 2, 3, 4};
const char* kBorders[] = {"const", "symmetric", "replicate", "circular"};
const int kBorderModes[] = {kBorderConstant, kBorderSymmetric, kBorderReplicate, kBorderCircular};

int ReadDirection(const mxArray* input) {
    MexArgs args(1);
    args[0] = GetMyA(input);
    ArgumentTable table(1);
    table.names[0] = "Direction";
    table.classes[0] = csChar;
    table.attributes[0] = atNonEmpty | atVector;
    table.strings[0].strings = kDWT2Directions;
    table.strings[0].values = kDWT2DirectionValues;
    table.strings[0].count = 2;
    CheckArguments(args, table, 0);
    int direction = 0;
    GetValue(AutoPtr<myArray>(args[0]), direction, 0);
    return direction;
}

// Image names then the two filters; slots beyond them have no name ("Too many input
// arguments" when filled).
void CheckPositional(MexArgs& args, const char* const* imageNames, int images) {
    ArgumentTable table(args.GetSize());
    for (int i = 0; i < args.GetSize(); ++i) {
        if (i < images) {
            table.names[i] = imageNames[i];
            table.classes[i] = UINT8Types() | csNumericArray;
            table.attributes[i] = atNonEmpty | at2d | atReal | atImage;
        } else if (i < images + 2) {
            table.names[i] = i == images ? "low-pass" : "high-pass";
            table.classes[i] = csNumericArray;
            table.attributes[i] = atVector;
            table.defaults[i] = EmptyArray();
        } else {
            table.names[i] = nullptr;
        }
    }
    CheckArguments(args, table, 0);
}

void ToFilter(const AutoPtr<myArray>& array, VectorNT<float>& filter) {
    filter.Init(array->GetNumberOfElements());
    if (filter.GetLength() > 0) ConvertMyArray(array, filter, false);
}

// The filters of the direction run: built-in by code, else the caller's pair; the other
// direction's pair gets the same taps (it only feeds the bank that is not used).
void Filters(int code, MexArgs& args, int lowSlot, bool forward, VectorNT<float>& fl, VectorNT<float>& fh,
             VectorNT<float>& il, VectorNT<float>& ih) {
    if (code != 0) {
        GetWaveletFilters(code, fl, fh, il, ih);
        return;
    }
    VectorNT<float> low, high;
    ToFilter(AutoPtr<myArray>(args[lowSlot]), low);
    ToFilter(AutoPtr<myArray>(args[lowSlot + 1]), high);
    fl = low;
    fh = high;
    il = low;
    ih = high;
    (void)forward;
}

// The image converted by value into a padded buffer whose border is filled by mode.
void Padded(const AutoPtr<myArray>& image, int leftTop, int rightBottom, BorderType mode, Array2dT<float>& buffer) {
    const Margins2d margins(leftTop, rightBottom, leftTop, rightBottom);
    buffer.InitPadded(Size2d<int>(image->GetM(), image->GetN()), margins, C1);
    ConvertMyArray(image, buffer, false);
    FillBorders(buffer, mode, 0.0f);
}

AutoPtr<myArray> Output(CSafeVector<mxArray*>& outputs, const Size2d<int>& size, int slot, Array2dT<float>& view) {
    AutoPtr<myArray> out = CreateMyMatrix(size, MyType(mtSingle), false);
    AssignOutput(outputs, out, slot);
    GetArray2dT(out, view, true);
    return out;
}

void Forward(int nlhs, CSafeVector<mxArray*>& outputs, int nrhs, const mxArray* prhs[]) {
    CheckArgsCount("DWT2 Fwd", nlhs, 4, 4, nrhs, 2, 5, 0);
    MexArgs args(5);
    for (int i = 1; i < nrhs; ++i) args[i - 1] = GetMyA(prhs[i]);
    const int code = FindPropertyStart(kWavelets, kWaveletCodes, 0, 5, args);
    const BorderType mode = FindPropertyStart(kBorders, kBorderModes, kBorderConstant, 4, args);
    const char* names[] = {"Image"};
    CheckPositional(args, names, 1);

    VectorNT<float> fl, fh, il, ih;
    Filters(code, args, 1, true, fl, fh, il, ih);
    const int l1 = fl.GetLength(), l2 = fh.GetLength();
    const int a1 = (l1 + 1) / 2, a2 = (l2 + 1) / 2;

    AutoPtr<myArray> image(args[0]);
    const Size2d<int> half(image->GetM() / 2, image->GetN() / 2);
    Array2dT<float> approx, detailY, detailX, detailXY;
    Output(outputs, half, 0, approx);
    Output(outputs, half, 1, detailY);
    Output(outputs, half, 2, detailX);
    Output(outputs, half, 3, detailXY);

    int leftTop = 0, rightBottom = 0;
    CDWT2::ForwardMargins(l1, a1, l2, a2, leftTop, rightBottom);
    Array2dT<float> source;
    Padded(image, leftTop, rightBottom, mode, source);
    CDWT2 dwt(fl, a1, fh, a2, il, a1, ih, a2, C1);
    dwt.Forward(source, approx, detailX, detailY, detailXY);
}

void Inverse(int nlhs, CSafeVector<mxArray*>& outputs, int nrhs, const mxArray* prhs[]) {
    CheckArgsCount("DWT2 Inv", nlhs, 1, 1, nrhs, 6, 8, 0);
    MexArgs args(8);
    for (int i = 1; i < nrhs; ++i) args[i - 1] = GetMyA(prhs[i]);
    const int code = FindPropertyStart(kWavelets, kWaveletCodes, 0, 5, args);
    const BorderType mode = FindPropertyStart(kBorders, kBorderModes, kBorderConstant, 4, args);
    const char* names[] = {"Approximated Image", "X Detail", "Y Detail", "XY Detail"};
    CheckPositional(args, names, 4);

    AutoPtr<myArray> approx(args[0]), x(args[1]), y(args[2]), xy(args[3]);
    for (const AutoPtr<myArray>* c : {&x, &y, &xy})
        Exception::Verify((*c)->GetM() == approx->GetM() && (*c)->GetN() == approx->GetN(),
                          "All wavelet components must be of the same size", __FILE__, __LINE__, 0);

    VectorNT<float> fl, fh, il, ih;
    Filters(code, args, 4, false, fl, fh, il, ih);
    const int l1 = il.GetLength(), l2 = ih.GetLength();
    const int m1 = l1 - 1 - (l1 + 1) / 2, m2 = l2 - 1 - (l2 + 1) / 2;

    const long long rows = 2LL * approx->GetM(), columns = 2LL * approx->GetN();
    Exception::Verify(rows * columns <= 2147483647LL, "Output size is too large", __FILE__, __LINE__, 0);
    Array2dT<float> dst;
    Output(outputs, Size2d<int>(static_cast<int>(rows), static_cast<int>(columns)), 0, dst);

    int leftTop = 0, rightBottom = 0;
    CDWT2::InverseMargins(l1, m1, l2, m2, leftTop, rightBottom);
    Array2dT<float> a, yBuffer, xBuffer, xyBuffer;
    Padded(approx, leftTop, rightBottom, mode, a);
    Padded(y, leftTop, rightBottom, mode, yBuffer);
    Padded(x, leftTop, rightBottom, mode, xBuffer);
    Padded(xy, leftTop, rightBottom, mode, xyBuffer);
    CDWT2 dwt(fl, m1, fh, m2, il, m1, ih, m2, C1);
    // "Y Detail" is the IPP x-detail and "X Detail" the IPP y-detail, as the forward
    // transform returns them.
    dwt.Inverse(a, yBuffer, xBuffer, xyBuffer, dst);
}

}  // namespace

extern "C" void DWT2Mex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("DWT2", nlhs, 1, 4, nrhs, 2, 10, 0);
        const int direction = ReadDirection(prhs[0]);
        if (direction == 1)
            Forward(nlhs, outputs, nrhs, prhs);
        else
            Inverse(nlhs, outputs, nrhs, prhs);
    });
}
