// FixFilterMex(Image, FilterName, Param1[, Param2][, border word]) -> every plane of a
// 2-d or 3-d image filtered by a predefined kernel. FilterName (any case): "gaussian",
// "laplacian", "unsharp", "lowpass", "highpass", "box", "sobel", "prewitt", "scharr",
// "roberts", "disc", "disk", "motion"; the parameters are those of GenFilterMex
// ([] for a default). Border word, anywhere: "const" (0), "symmetric", "replicate"
// (default), "circular". The result is the correlation of each plane with the kernel
// GenFilterMex returns for the same arguments, for every class.
//
// Classes: logical and uint8 give uint8 (smoothing) or int16 (gradient group: highpass,
// sobel, prewitt, scharr, roberts), uint16 gives uint16 or single, int16 int16, single
// single, double double; int8 and others: "Illegal value.". Integer and single images
// use the platform's fixed filters and single-precision kernels; double images the
// double kernel.
#include "Borders/Borders.h"
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Common/ParseFSpecial.h"
#include "Common/Transpose.h"
#include "Exception.h"
#include "Filters/FSpecial.h"
#include "Filters/ImFilter.h"
#include "Margins2d.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "mex/FixFilter/FixFilterT.h"

namespace {

// Entry i of the words goes with entry i of kFixFilterBorderValues, and that value is the mode
// handed unchanged to CopyWithBorders, so a new word needs its number at the same position.
const char* kFixFilterBorderWords[] = {"const", "symmetric", "replicate", "circular"};
const int kFixFilterBorderValues[] = {1, 2, 3, 4};
// This array and kFixFilterCodes are read in step and must both keep the 13 entries that
// ReadFixFilterArguments declares. The codes are what every later switch and comparison uses;
// "disc" and "disk" share 11, and no name yields 2.
const char* kFixFilterNames[] = {"gaussian", "laplacian", "unsharp", "lowpass", "highpass", "box",   "sobel",
                                 "prewitt",  "scharr",    "roberts", "disc",    "disk",     "motion"};
const int kFixFilterCodes[] = {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 11, 12};

// Checks the positional arguments in place. The border word has to be taken out of consideration
// first, because here position alone decides what an argument means.
void ReadFixFilterArguments(MexArgs& args) {
    const int n = args.GetSize();
    ArgumentTable table(n);
    table.names[0] = "Image";
    table.classes[0] = UINT8Types() | 0x33A;
    table.attributes[0] = atReal | at3d | atImage;
    table.names[1] = "FilterName";
    table.classes[1] = csChar;
    table.strings[1].strings = kFixFilterNames;
    table.strings[1].values = kFixFilterCodes;
    table.strings[1].count = 13;
    table.names[2] = "Param1";
    // Both parameters may be text or numbers; which form suits which filter is settled only later,
    // by ParseFSpecial, once the code is known.
    table.classes[2] = csChar | csNumericArray;
    table.defaults[2] = EmptyArray();
    table.names[3] = "Param2";
    table.classes[3] = csChar | csNumericArray;
    table.defaults[3] = EmptyArray();
    CheckArguments(args, table, 0);
}

// Picks the output class before any pixel is touched. Gradient kernels give negative responses, so
// 8-bit input widens to ipp16s and ipp16u to ipp32f, while smoothing keeps the type. An input type
// without a case ends in the exception, which is why the later switches can treat their default as
// ipp32f.
IppDataType GetFixFilterOutputType(IppDataType input, bool gradient, bool) {
    switch (input) {
        case ipp1u:
        case ipp8u: return gradient ? ipp16s : ipp8u;
        case ipp16u: return gradient ? ipp32f : ipp16u;
        case ipp16s: return ipp16s;
        case ipp32f: return ipp32f;
        case ipp64f: return ipp64f;
        default: break;
    }
    Exception::Verify(false, "Illegal value.", __FILE__, __LINE__, 0);
    return input;
}

// The double road: correlation of every plane with T, the transpose of the code's
// kernel (GenerateFilter's matrix), through ImFilter with T turned by half a turn.
void FixFilterDouble(int code, const double* p, const Array2dT<double>& image, Array2dT<double>& out,
                     const Size2d<int>& plane, int planes, int mode) {
    // The image is seen with x running down the rows of a MATLAB column, so the kernel matrix has
    // to be transposed to match: a k of width 5 and height 3 gives a t of width 3 and height 5.
    const Array2dT<double> k = MakeFixedKernel(code, p);
    Array2dT<double> t(Size2d<int>(k.GetHeight(), k.GetWidth()), C1);
    Transpose(k, t);
    const int w = t.GetWidth(), h = t.GetHeight();
    Array2dT<double> r(Size2d<int>(w, h), C1);
    // The half turn reverses both axes: for w = 3 and h = 1, the row 1 2 3 becomes 3 2 1. Without
    // it an asymmetric kernel such as Sobel would come out with the opposite sign.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) r.GetRowData(h - 1 - y)[w - 1 - x] = t.GetRowData(y)[x];
    // One buffer serves all planes, since CopyWithBorders refills it for each. Margins of half the
    // kernel on every side cover its reach: w = 5 needs 2 columns each way.
    Array2dT<double> buffer(plane, Margins2d(w / 2, w / 2, h / 2, h / 2), C1);
    for (int i = 0; i < planes; ++i) {
        // Planes lie one below the other along y. With a plane 4 wide and 5 high, plane 2 starts
        // at row 10.
        const Roi2d<int> roi(0, i * plane.height, plane.width, plane.height);
        Array2dT<double> s, d;
        image.GetRoiView(roi, s);
        out.GetRoiView(roi, d);
        CopyWithBorders(s, buffer, mode, 0.0);
        ImFilter(buffer, d, r);
    }
}

void FixFilterNegate(Array2dT<short>& a) {
    for (int y = 0; y < a.GetHeight(); ++y) {
        short* v = a.GetRowData(y);
        // Negating -32768 gives 32768, which does not fit a short, so that one value saturates to
        // 32767.
        for (int x = 0; x < a.GetWidth(); ++x) v[x] = v[x] == -32768 ? short(32767) : short(-v[x]);
    }
}
void FixFilterNegate(Array2dT<float>& a) {
    for (int y = 0; y < a.GetHeight(); ++y) {
        float* v = a.GetRowData(y);
        // Subtracting from 0.0f instead of using unary minus keeps a zero response at +0 rather
        // than turning it into -0.
        for (int x = 0; x < a.GetWidth(); ++x) v[x] = 0.0f - v[x];
    }
}

// Filters all planes into a view of the output array and then, if asked, flips the sign of the
// whole stack in one pass. The negation must come after the filter, as it works in place on the
// results. Tout has to match the type GetFixFilterOutputType chose for the output.
template <class Tin, class Tout>
void FixFilterGradient(int code, const Array2dT<Tin>& image, const AutoPtr<myArray>& output, const double* p,
                       const Size2d<int>& plane, int planes, int mode, bool negate) {
    Array2dT<Tout> out;
    GetArray2dT(output, out);
    FixFilterEdgeT<Tin, Tout>(code, image, out, p, plane, planes, mode, code == 5);
    if (negate) FixFilterNegate(out);
}

// Input and output share the element type T here, because smoothing never widens; both views are
// opened on the arrays themselves, without a converted copy.
template <class T>
void FixFilterSmooth(int code, const AutoPtr<myArray>& imageArg, const AutoPtr<myArray>& output, const double* p,
                     const Size2d<int>& plane, int planes, int mode) {
    Array2dT<T> image, out;
    GetArray2dT(imageArg, image);
    GetArray2dT(output, out);
    FixFilterKernelT<T>(code, image, out, p, plane, planes, mode);
}

}  // namespace

// Arguments are reduced to a border mode, a filter code and a parameter array; the output is
// created, and then one of three roads fills it: double, gradient or smoothing. A return inside
// the lambda ends only the body given to RunMexBody.
extern "C" void FixFilterMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("FixFilter", nlhs, 1, 1, nrhs, 3, 5, 0);

        MexArgs args(5);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        // The border word may stand anywhere, so it is searched for before the positional check;
        // 3, the value of "replicate", applies when none is given.
        const int mode = FindPropertyStart(kFixFilterBorderWords, kFixFilterBorderValues, 3, 4, args);
        ReadFixFilterArguments(args);
        AutoPtr<myArray> image(args[0]), name(args[1]);

        CVector2<int> dims;
        GetMyDims(image, dims);
        const int planes = dims.GetSize() == 3 ? dims[2] : 1;
        const int M = image->GetM();
        // GetN counts the columns of all planes together: a 100 x 50 x 3 image has 150, giving N =
        // 50. With no planes the division is skipped and the size comes from dims.
        const int N = planes > 0 ? image->GetN() / planes : dims[1];
        int code = 0;
        GetValue(name, code, 0);
        const bool gradient = code == 5 || code == 7 || code == 8 || code == 9 || code == 10;
        const IppDataType type = image->GetIppDataType();
        AutoPtr<myArray> output =
            CreateMyNdArray(dims, MyType(GetFixFilterOutputType(type, gradient, code == 5)), false);
        // The output is handed over before the work starts, so the early return below still
        // delivers an empty array of the right class. Filter parameters are not parsed for an
        // empty image.
        AssignOutput(outputs, output, 0);
        if (image->GetNumberOfElements() == 0) return;

        SafeVectorNT<double> pv(6);
        // Slots that ParseFSpecial does not set for a given filter must read as 0, since p is
        // copied from here whatever the code.
        for (int i = 0; i < 6; ++i) pv[i] = 0.0;
        ParseFSpecial(args[2], args[3], static_cast<unsigned>(code), pv);
        const double p[4] = {pv[0], pv[1], pv[2], pv[3]};
        // The fixed filters give Scharr, and Roberts with p[2] > 0, with the sign opposite to the
        // documented kernel. The double road returns before this flag is used, because it applies
        // the kernel itself.
        const bool negate = code == 9 || (code == 10 && p[2] > 0);
        const Size2d<int> plane(M, N);

        if (type == ipp64f) {
            Array2dT<double> in, out;
            GetArray2dT(image, in);
            GetArray2dT(output, out);
            FixFilterDouble(code, p, in, out, plane, planes, mode);
            return;
        }
        if (gradient) {
            switch (type) {
                case ipp1u:
                // Logical and uint8 pixels are both one byte each, so one view type serves the two
                // classes.
                case ipp8u: {
                    Array2dT<unsigned char> in;
                    GetArray2dT(image, in);
                    FixFilterGradient<unsigned char, short>(code, in, output, p, plane, planes, mode, negate);
                    break;
                }
                case ipp16u: {
                    Array2dT<unsigned short> in;
                    GetArray2dT(image, in);
                    // FixFilterEdgeT has no instance for unsigned short, so the pixels are widened
                    // to float first. Nothing is lost, as float holds every integer up to 65535
                    // exactly.
                    Array2dT<float> work(in.GetRoiSize(), C1);
                    for (int y = 0; y < in.GetHeight(); ++y)
                        for (int x = 0; x < in.GetWidth(); ++x) work.GetRowData(y)[x] = in.GetRowData(y)[x];
                    FixFilterGradient<float, float>(code, work, output, p, plane, planes, mode, negate);
                    break;
                }
                case ipp16s: {
                    Array2dT<short> in;
                    GetArray2dT(image, in);
                    FixFilterGradient<short, short>(code, in, output, p, plane, planes, mode, negate);
                    break;
                }
                default: {
                    Array2dT<float> in;
                    GetArray2dT(image, in);
                    FixFilterGradient<float, float>(code, in, output, p, plane, planes, mode, negate);
                }
            }
            return;
        }
        switch (type) {
            case ipp1u:
            case ipp8u: FixFilterSmooth<unsigned char>(code, image, output, p, plane, planes, mode); break;
            case ipp16u: FixFilterSmooth<unsigned short>(code, image, output, p, plane, planes, mode); break;
            case ipp16s: FixFilterSmooth<short>(code, image, output, p, plane, planes, mode); break;
            default: FixFilterSmooth<float>(code, image, output, p, plane, planes, mode);
        }
    });
}
