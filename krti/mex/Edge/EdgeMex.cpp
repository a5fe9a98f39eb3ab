// EdgeMex(Method, ...) -> [BW, thresh, G2, G1]: edges of an image.
//   Method "Sobel", "Prewitt", "Roberts" (Image[, thresh]), "LoG" (Image[, thresh[,
//   sigma]]), "ZeroCross" (Image[, thresh[, Kernel]]), "Canny" (Image[, thresh]),
//   "CannyD" (Dx, Dy[, thresh]); the words "horizontal"/"vertical"/"both" and
//   "thinning"/"nothinning" may stand anywhere after the method.
// BW is logical of the image's size; thresh the threshold used ([low high] for the
// Canny methods) in the user's units: the detector's units times the first scale
// (1/8 Sobel, 1/6 Prewitt, 1/2 Roberts, 1 otherwise), given or automatic alike, so
// that a returned threshold fed back gives the same map. G2 and G1 are the detector's
// gradients times their scales (Canny: the normalised derivatives). Images are
// range-mapped to single precision and bordered by replication.
// Canny thresholds: [low high] as given; one value t gives high = max(t, 0) and
// low = 0.4 high. "CannyD" takes the two derivatives (Dx along ZORARU's columns, Dy
// along its rows, the same size) in place of the smoothed ones, values kept.
// Its messages name it "EdgeDetection".
#include <algorithm>
#include <cmath>

#include "Borders/Borders.h"
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Common/RowBands.h"
#include "Exception.h"
#include "Filters/FSpecial.h"
#include "Margins2d.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "NIPPI/NIppiArithC.h"
#include "NIPPI/NIppiLogic.h"
#include "TypesConversion/ConvertImage.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "mex/Edge/EdgeDetector.h"

namespace {

const char* kEdgeMethodWords[] = {"Sobel", "Prewitt", "Roberts", "LoG", "ZeroCross", "Canny", "CannyD"};
const int kEdgeMethodCodes[] = {0, 1, 2, 3, 4, 5, 6};
const char* kEdgeDirectionWords[] = {"horizontal", "vertical", "both"};
const int kEdgeDirectionCodes[] = {1, 2, 0};
const char* kEdgeThinningWords[] = {"nothinning", "thinning"};
const int kEdgeThinningCodes[] = {0, 1};

struct EdgeMethodSettings {
    const char* name;
    int maxOut;
    int maxIn;
    int positional;
    int detector;
    double firstScale;
    double secondScale;
};

const EdgeMethodSettings kEdgeSettings[7] = {
    {"Sobel Edge", 4, 5, 2, 0, 0.125, -0.125},
    {"Prewitt Edge", 4, 5, 2, 1, 1.0 / 6.0, -1.0 / 6.0},
    {"Roberts Edge", 4, 5, 2, 2, 0.5, -0.5},
    {"LoG Crossing Edge", 2, 6, 3, 4, 1.0, 1.0},
    {"Zero Crossing Edge", 2, 6, 3, 4, 1.0, 1.0},
    {"Canny Edge", 4, 6, 2, 5, 1.0, 1.0},
    {"Canny Derivative Edge", 4, 4, 3, 5, 1.0, 1.0},
};

// The positional arguments of a method with their checks.
void EdgeCheckPositional(int code, MexArgs& args) {
    ArgumentTable table(args.GetSize());
    const int image = atImage | at2d | atReal;
    if (code == 6) {
        table.names[0] = "Dx";
        table.names[1] = "Dy";
        table.names[2] = "thresh";
        table.attributes[0] = image | atNonEmpty;
        table.attributes[1] = image | atNonEmpty;
        table.attributes[2] = atVector | atReal;
        table.defaults[2] = EmptyArray();
    } else {
        table.names[0] = "Image";
        table.names[1] = "thresh";
        table.attributes[0] = image;
        table.attributes[1] = code == 5 ? (atVector | atReal) : (atScalar | atReal);
        table.defaults[1] = EmptyArray();
        if (code == 3 || code == 4) {
            table.names[2] = code == 3 ? "sigma" : "Kernel";
            table.attributes[2] = at2d | atReal;
            table.defaults[2] = EmptyArray();
        }
    }
    for (int i = 0; i < args.GetSize(); ++i) table.classes[i] = csNumericArray;
    CheckArguments(args, table, 0);
}

// The range mapping of one class into the source's region, band by band over the pool
// (the mapping is element by element, as the library's conversion makes it).
template <class T>
void EdgeConvertBands(const AutoPtr<myArray>& image, Array2dT<float>& source) {
    Array2dT<T> view;
    GetArray2dT(image, view);
    const int w = source.GetWidth();
    RunRowBands(source.GetHeight(), 64, [&](int first, int count) {
        Array2dT<T> from;
        Array2dT<float> to;
        view.GetRoiView(Roi2d<int>(0, first, w, count), from);
        source.GetRoiView(Roi2d<int>(0, first, w, count), to);
        ConvertImage(from, to);
    });
}

// A non-single image range-mapped into the bordered source's region: the classes the
// library's conversion maps by ConvertImage in bands, the others (logical, 64-bit
// integers) through that conversion itself.
void EdgeConvertSource(const AutoPtr<myArray>& image, Array2dT<float>& source) {
    switch (image->GetIppDataType()) {
        case ipp8u: EdgeConvertBands<unsigned char>(image, source); break;
        case ipp8s: EdgeConvertBands<signed char>(image, source); break;
        case ipp16u: EdgeConvertBands<unsigned short>(image, source); break;
        case ipp16s: EdgeConvertBands<short>(image, source); break;
        case ipp32u: EdgeConvertBands<unsigned int>(image, source); break;
        case ipp32s: EdgeConvertBands<int>(image, source); break;
        case ipp64f: EdgeConvertBands<double>(image, source); break;
        default: ConvertMyArray(image, source, true);
    }
}

// Canny's source row by row (CEdgeDetector::SourceRows): the rows of the image
// range-mapped as EdgeConvertSource maps them (a single image's copied) into the
// buffer, with their border.
template <class T>
CEdgeDetector::SourceRows EdgeMappedRows(const AutoPtr<myArray>& image) {
    Array2dT<T> view;
    GetArray2dT(image, view);
    return [view](int y, int count, float* buffer, std::ptrdiff_t& step) {
        const int w = view.GetWidth(), sw = w + 8;
        Array2dT<T> from;
        view.GetRoiView(Roi2d<int>(0, y, w, count), from);
        Array2dT<float> rows, to;
        rows.InitData(buffer, Size2d<int>(sw, count), C1);
        rows.GetRoiView(Roi2d<int>(4, 0, w, count), to);
        ConvertImage(from, to);
        for (int r = 0; r < count; ++r) {
            float* row = buffer + static_cast<std::ptrdiff_t>(r) * sw + 4;
            std::fill(row - 4, row, row[0]);
            std::fill(row + w, row + w + 4, row[w - 1]);
        }
        step = sw;
        return static_cast<const float*>(buffer + 4);
    };
}

// The rows of the classes that EdgeMappedRows maps; none (empty) for the others.
CEdgeDetector::SourceRows EdgeCannyRows(const AutoPtr<myArray>& image) {
    switch (image->GetIppDataType()) {
        case ipp8u: return EdgeMappedRows<unsigned char>(image);
        case ipp8s: return EdgeMappedRows<signed char>(image);
        case ipp16u: return EdgeMappedRows<unsigned short>(image);
        case ipp16s: return EdgeMappedRows<short>(image);
        case ipp32u: return EdgeMappedRows<unsigned int>(image);
        case ipp32s: return EdgeMappedRows<int>(image);
        case ipp32f: return EdgeMappedRows<float>(image);
        case ipp64f: return EdgeMappedRows<double>(image);
        default: return {};
    }
}

}  // namespace

extern "C" void EdgeMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("EdgeDetection", nlhs, 1, 4, nrhs, 2, 7, 0);

        MexArgs methodArg(1);
        methodArg[0] = GetMyA(prhs[0]);
        ArgumentTable methodTable(1);
        methodTable.names[0] = "Method";
        methodTable.classes[0] = csChar;
        methodTable.strings[0].strings = kEdgeMethodWords;
        methodTable.strings[0].values = kEdgeMethodCodes;
        methodTable.strings[0].count = 7;
        CheckArguments(methodArg, methodTable, 1);
        int code = 0;
        GetValue(AutoPtr<myArray>(methodArg[0]), code, 0);
        const EdgeMethodSettings& settings = kEdgeSettings[code];

        MexArgs args(7);
        for (int i = 1; i < nrhs; ++i) args[i - 1] = GetMyA(prhs[i]);
        const int direction = FindPropertyStart(kEdgeDirectionWords, kEdgeDirectionCodes, 0, 3, args);
        const int thinning = FindPropertyStart(kEdgeThinningWords, kEdgeThinningCodes, 1, 2, args);
        args.SetSize(settings.positional);
        CheckArgsCount(settings.name, nlhs, 1, settings.maxOut, nrhs, 2, settings.maxIn, 0);
        EdgeCheckPositional(code, args);

        AutoPtr<myArray> image(args[0]);
        AutoPtr<myArray> second;
        AutoPtr<myArray> thresh(args[code == 6 ? 2 : 1]);
        if (code == 6) {
            second = AutoPtr<myArray>(args[1]);
            Require(second->GetM() == image->GetM() && second->GetN() == image->GetN(), "Sizes mismatch");
        } else if (code == 3 || code == 4) {
            second = AutoPtr<myArray>(args[2]);
        }
        const bool canny = code >= 5;
        Require(!canny || thresh->GetNumberOfElements() <= 2,
                "The threshold parameter is expected to be either [threshold] or [low threshold,high threshold].");

        const int M = image->GetM(), N = image->GetN();
        const Size2d<int> size(M, N);
        // The edge map and the gradient outputs are written whole by every method that
        // gives them (no clearing pass); an empty image's are the empty array. "LoG"
        // checks its sigma after the outputs exist: its map is cleared, so that a
        // refused sigma leaves it all 0 as before.
        auto imageOutput = [&](MyType type) {
            if (static_cast<long long>(M) * N == 0 || (code == 3 && type.GetCode() == mtLogical))
                return CreateMyMatrix(size, type, false);
            CVector2<int> dims(2);
            dims[0] = M;
            dims[1] = N;
            return CreateMyNdArrayUncleared(dims, type);
        };
        AutoPtr<myArray> map = imageOutput(MyType(mtLogical));
        AssignOutput(outputs, map, 0);
        AutoPtr<myArray> thresholdOut, out3, out4;
        if (nlhs > 1) {
            thresholdOut = CreateMyVector(canny ? 2 : 1, MyType(mtDouble), false);
            AssignOutput(outputs, thresholdOut, 1);
        }
        if (nlhs > 2) {
            out3 = imageOutput(MyType(mtSingle));
            AssignOutput(outputs, out3, 2);
        }
        if (nlhs > 3) {
            out4 = imageOutput(MyType(mtSingle));
            AssignOutput(outputs, out4, 3);
        }
        if (static_cast<long long>(M) * N == 0) return;

        EdgeParams params(settings.detector, true, 0.0f, thinning != 0, direction);
        if (thresh->GetNumberOfElements() > 0) {
            params.autoThreshold = false;
            float t0 = 0.0f, t1 = 0.0f;
            GetValue(thresh, t0, 0);
            if (thresh->GetNumberOfElements() > 1) GetValue(thresh, t1, 1);
            params.threshold = static_cast<float>(std::max(t0, t1) / settings.firstScale);
            params.lowThreshold = static_cast<float>(std::min(t0, t1) / settings.firstScale);
            if (canny && thresh->GetNumberOfElements() == 1)
                params.lowThreshold = static_cast<float>(static_cast<double>(params.threshold) * 0.4000000059604645);
        }

        Margins2d margins(1, 1, 1, 1);
        if (code == 2) margins = Margins2d(2, 2, 2, 2);
        if (canny) margins = Margins2d(5, 5, 5, 5);
        if (code == 3 || code == 4) {
            params.sigma = 2.0f;
            if (code == 3 && second->GetNumberOfElements() > 0) {
                GetValue(second, params.sigma, 0);
                Require(params.sigma > 0.0f && params.sigma <= 5.0f,
                        "The value of input parameter 'sigma' must be 0<sigma<=5");
            }
            if (code == 4 && second->GetNumberOfElements() > 0) {
                params.kernel = Array2dT<float>(Size2d<int>(second->GetM(), second->GetN()), C1);
                ConvertMyArray(second, params.kernel, false);
            } else {
                const int n = static_cast<int>(1.0f + 2.0f * std::ceil(3.0f * params.sigma));
                params.kernel = LoGKernel<float>(Size2d<int>(n, n), params.sigma);
            }
            const int mx = params.kernel.GetWidth() / 2, my = params.kernel.GetHeight() / 2;
            margins = Margins2d(mx, mx, my, my);
        }

        Array2dT<unsigned char> edges;
        GetArray2dT(map, edges);
        Array2dT<float> gradient1, gradient2;
        if (nlhs > 2) {
            params.gradients = true;
            GetArray2dT(out3, gradient2);
            if (nlhs > 3)
                GetArray2dT(out4, gradient1);
            else
                gradient1 = Array2dT<float>(size, C1);
        }

        if (code == 6) {
            // The engine's dx runs along x (ZORARU's rows): that is Dy.
            Array2dT<float> dx(size, C1), dy(size, C1);
            ConvertMyArray(second, dx, false);
            ConvertMyArray(image, dy, false);
            if (nlhs <= 2) {
                gradient1 = Array2dT<float>(size, C1);
                gradient2 = Array2dT<float>(size, C1);
            }
            CEdgeDetector::CannyFromDerivatives(dx, dy, edges, gradient1, gradient2, params);
        } else if (CEdgeDetector::SourceRows rows = code == 5 ? EdgeCannyRows(image) : nullptr) {
            // Canny reads the image row by row, each range-mapped with its border as the
            // detector comes to it: no bordered copy of the whole image.
            if (nlhs <= 2) {
                gradient1 = Array2dT<float>(size, C1);
                gradient2 = Array2dT<float>(size, C1);
            }
            CEdgeDetector::DetectCanny(size, rows, edges, gradient1, gradient2, params);
        } else {
            // A single image is read in place and copied with its border; other classes
            // are range-mapped straight into the bordered source.
            Array2dT<float> source(size, margins, C1);
            if (image->GetIppDataType() == ipp32f) {
                Array2dT<float> plain;
                GetArray2dT(image, plain);
                CopyWithBorders(plain, source, kBorderReplicate, 0.0f);
            } else {
                EdgeConvertSource(image, source);
                FillBorders(source, kBorderReplicate, 0.0f);
            }
            // At most two outputs: the detector's form without component arrays.
            if (nlhs > 2)
                CEdgeDetector::Detect(source, edges, gradient1, gradient2, params);
            else
                CEdgeDetector::Detect(source, edges, params);
        }
        if (nlhs > 3 && settings.firstScale != 1.0)
            CheckIpp(ippiMulC(gradient1, static_cast<float>(settings.firstScale)));
        if (nlhs > 2 && settings.secondScale != 1.0)
            CheckIpp(ippiMulC(gradient2, static_cast<float>(settings.secondScale)));

        if (nlhs > 1) {
            const double s = settings.firstScale;
            if (canny) {
                SetValue(thresholdOut, static_cast<double>(params.lowThreshold) * s, 0);
                SetValue(thresholdOut, static_cast<double>(params.threshold) * s, 1);
            } else {
                SetValue(thresholdOut, static_cast<double>(params.threshold) * s, 0);
            }
        }
        // The detector's 0 / 255 map as 0 / 1, in bands of rows over the pool where that pays.
        const int w = edges.GetWidth();
        RunRowBands(edges.GetHeight(), 64, ElementWork{2.0 * w, 1.0}, [&](int first, int count) {
            Array2dT<unsigned char> band;
            edges.GetRoiView(Roi2d<int>(0, first, w, count), band);
            CheckIpp(ippiRShiftC(band, 7));
        });
    });
}
