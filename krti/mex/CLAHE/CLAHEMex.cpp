// CLAHEMex(Image, 'NumTiles', [nr nc], 'ClipLimit', c, 'NBins', n, 'Range', r,
// 'Distribution', d, 'Alpha', a) -> the image after contrast-limited adaptive
// histogram equalisation, of the image's class and size.
// Image: logical, uint8, uint16, int16, single or double; real, 2-D, non-empty.
// Integer classes are scaled to [0, 1] (int16 shifted by 32768 first) and back with
// rounding to nearest and saturation; a logical image is read as 0 and 1 and is true
// where the equalised value is at least 0.5; single and double images are used as
// they are. "NumTiles" (default [8 8], tiles along the rows and along the columns,
// each at least 2 and at most the image's size), "ClipLimit" in [0, 1] (0.01),
// "NBins" (256, truncated; at least 1 after truncation; huge values saturate),
// "Range" "Full" ([0 1]) or "Original" (the image's minimum and maximum),
// "Distribution" "Uniform", "Rayleigh" or "Exponential", "Alpha" (0.4, > 0).
// Its messages name it "AdaptHistEq".
#include <cmath>
#include <climits>
#include <string>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Common/RowBands.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "NIPPI/NIppiExtrema.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "mex/CLAHE/AdaptHistEq.h"

namespace {

const char* kClaheRanges[] = {"Full", "Original"};
const int kClaheRangeCodes[] = {1, 0};
const char* kClaheDistributions[] = {"Uniform", "Rayleigh", "Exponential"};
const int kClaheDistributionCodes[] = {0, 1, 2};

struct ClaheOptions {
    int tilesAlongRows = 8, tilesAlongColumns = 8;
    double clipLimit = 0.01;
    int nBins = 256;
    bool fullRange = true;
    int distribution = 0;
    double alpha = 0.4;
};

int ClaheStringOption(const AutoPtr<myA>& arg, const char** strings, const int* codes, int count, int fallback,
                      const char* name) {
    if (arg.Get() == nullptr) return fallback;
    const std::string text = GetStdString(AutoPtr<myArray>(arg));
    return CheckStringArgument(text.c_str(), strings, codes, count, "AdaptHistEq", name, -1);
}

ClaheOptions ClaheReadOptions(MexArgs& args) {
    ClaheOptions o;
    const AutoPtr<myA> tiles = ParsePropertyValues("NumTiles", args, AutoPtr<myA>(), csNumericArray,
                                                   atNonEmpty | atVector | atReal | atPositive);
    if (tiles.Get() != nullptr) {
        AutoPtr<myArray> t(tiles);
        Require(t->GetNumberOfElements() == 2, "\"NumTiles\" should be followed by [height,width]");
        GetValue(t, o.tilesAlongRows, 0);
        GetValue(t, o.tilesAlongColumns, 1);
        Require(o.tilesAlongRows >= 2 && o.tilesAlongColumns >= 2,
                "\"NumTiles\" must be at least 2 for both width and height");
    }
    const AutoPtr<myA> clip =
        ParsePropertyValues("ClipLimit", args, SimpleArray(0.01), csNumericArray, atNonEmpty | atScalar | atReal);
    GetValue(AutoPtr<myArray>(clip), o.clipLimit, 0);
    Require(o.clipLimit >= 0 && o.clipLimit <= 1, "\"ClipLimit\" should be range between 0 to 1");
    const AutoPtr<myA> bins = ParsePropertyValues("NBins", args, SimpleArray(256.0), csNumericArray,
                                                  atNonEmpty | atScalar | atReal | atPositive);
    double b = 0;
    GetValue(AutoPtr<myArray>(bins), b, 0);
    o.nBins = b >= 2147483647.0 ? INT_MAX : static_cast<int>(b);
    Require(o.nBins >= 1, "\"NBins\" must be at least 1");
    const AutoPtr<myA> range =
        ParsePropertyValues("Range", args, AutoPtr<myA>(), csChar, atNonEmpty | atVector | atReal);
    o.fullRange = ClaheStringOption(range, kClaheRanges, kClaheRangeCodes, 2, 1, "Range") != 0;
    const AutoPtr<myA> distribution =
        ParsePropertyValues("Distribution", args, AutoPtr<myA>(), csChar, atNonEmpty | atVector | atReal);
    o.distribution =
        ClaheStringOption(distribution, kClaheDistributions, kClaheDistributionCodes, 3, 0, "Distribution");
    const AutoPtr<myA> alpha = ParsePropertyValues("Alpha", args, SimpleArray(0.4), csNumericArray,
                                                   atNonEmpty | atScalar | atReal | atPositive);
    GetValue(AutoPtr<myArray>(alpha), o.alpha, 0);
    return o;
}

// Into the working image: integer classes scaled by a single-precision factor.
template <class T>
void ClaheToFloat(const AutoPtr<myArray>& image, Array2dT<float>& work, float offset, float scale) {
    Array2dT<T> view;
    GetArray2dT(image, view);
    RunRowBands(view.roiHeight, 64, [&](int first, int rows) {
        for (int y = first; y < first + rows; ++y) {
            const T* s = view.GetRowData(y);
            float* d = work.GetRowData(y);
            for (int x = 0; x < view.roiWidth; ++x) {
                const float v = static_cast<float>(s[x]);
                d[x] = offset != 0 ? (v + offset) * scale : v * scale;
            }
        }
    });
}

// Back into the output: x * scale - offset rounded to nearest (ties to even, by the
// float addition of 1.5 * 2^23 in the default rounding mode) and saturated to lo..hi;
// NaN gives lo.
template <class T>
void ClaheFromFloat(const Array2dT<float>& work, const AutoPtr<myArray>& output, float scale, float offset, float lo,
                    float hi) {
    Array2dT<T> view;
    GetArray2dT(output, view);
    const float magic = 12582912.0f;
    RunRowBands(view.roiHeight, 64, [&](int first, int rows) {
        for (int y = first; y < first + rows; ++y) {
            const float* s = work.GetRowData(y);
            T* d = view.GetRowData(y);
            for (int x = 0; x < view.roiWidth; ++x) {
                float v = s[x] * scale - offset;
                v = v >= lo ? (v > hi ? hi : v) : lo;
                d[x] = static_cast<T>((v + magic) - magic);
            }
        }
    });
}

void ClaheRun(AdaptHistEq& engine, const Array2dT<float>& source, Array2dT<float>& result, const ClaheOptions& o) {
    float rangeMin = 0, rangeMax = 1;
    if (!o.fullRange) CheckIpp(ippiMinMax(source, &rangeMin, &rangeMax));
    engine.Compute(source, result, static_cast<float>(o.clipLimit), rangeMin, rangeMax, 1.0f, o.distribution, o.alpha);
}

}  // namespace

extern "C" void CLAHEMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("AdaptHistEq", nlhs, 1, 1, nrhs, 1, 13, 0);
        MexArgs args(nrhs);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        AutoPtr<myArray> image(args[0]);
        // Properties are looked up after the image.
        AutoPtr<myA> imageArg = args[0];
        args[0].Reset();
        const ClaheOptions o = ClaheReadOptions(args);
        args[0] = imageArg;

        ArgumentTable table(args.GetSize());
        for (int i = 1; i < args.GetSize(); ++i) table.names[i] = nullptr;
        table.names[0] = "Image";
        table.classes[0] = UINT8Types() | csLogical | csUint16 | csInt16 | csSingle | csDouble;
        table.attributes[0] = atNonEmpty | at2d | atReal | atImage;
        CheckArguments(args, table, 0);

        const int M = image->GetM(), N = image->GetN();
        Require(o.tilesAlongRows <= M && o.tilesAlongColumns <= N, "number of tiles must be less than image dimensions");
        const IppDataType type = image->GetIppDataType();
        // Every class's road writes the output whole: made without clearing.
        CVector2<int> outDims(2);
        outDims[0] = M;
        outDims[1] = N;
        AutoPtr<myArray> output = CreateMyNdArrayUncleared(outDims, MyType(type));
        AssignOutput(outputs, output, 0);

        AdaptHistEq engine;
        engine.Init(Size2d<int>(M, N), Size2d<int>(o.tilesAlongRows, o.tilesAlongColumns), o.nBins);
        if ((type == ipp8u || type == ipp1u) && engine.ByteTablesFit()) {
            // Bytes in, bytes out: the values byte * scale are never written out as an
            // image of their own.
            Array2dT<unsigned char> source, result;
            GetArray2dT(image, source);
            GetArray2dT(output, result);
            const float scale = type == ipp8u ? static_cast<float>(1.0 / 255) : 1.0f;
            float rangeMin = 0, rangeMax = 1;
            if (!o.fullRange) {
                unsigned char lo = 0, hi = 0;
                CheckIpp(ippiMinMax(source, &lo, &hi));
                rangeMin = static_cast<float>(lo) * scale;
                rangeMax = static_cast<float>(hi) * scale;
            }
            engine.Compute8u(source, result, scale, type == ipp1u, static_cast<float>(o.clipLimit), rangeMin, rangeMax,
                             1.0f, o.distribution, o.alpha);
            return;
        }
        if (type == ipp32f) {
            Array2dT<float> source, result;
            GetArray2dT(image, source);
            GetArray2dT(output, result);
            ClaheRun(engine, source, result, o);
            return;
        }
        // The engine reads its source only while padding it, so the result may take
        // the source's place.
        Array2dT<float> source(Size2d<int>(M, N), C1);
        Array2dT<float>& result = source;
        switch (type) {
            case ipp1u: ClaheToFloat<unsigned char>(image, source, 0.0f, 1.0f); break;
            case ipp8u: ClaheToFloat<unsigned char>(image, source, 0.0f, static_cast<float>(1.0 / 255)); break;
            case ipp16u: ClaheToFloat<unsigned short>(image, source, 0.0f, static_cast<float>(1.0 / 65535)); break;
            case ipp16s: ClaheToFloat<short>(image, source, 32768.0f, static_cast<float>(1.0 / 65535)); break;
            default: ClaheToFloat<double>(image, source, 0.0f, 1.0f); break;
        }
        ClaheRun(engine, source, result, o);
        switch (type) {
            case ipp1u: {
                Array2dT<unsigned char> view;
                GetArray2dT(output, view);
                RunRowBands(N, 64, [&](int first, int rows) {
                    for (int y = first; y < first + rows; ++y)
                        for (int x = 0; x < M; ++x) view.GetRowData(y)[x] = result.GetRowData(y)[x] >= 0.5f ? 1 : 0;
                });
                break;
            }
            case ipp8u: ClaheFromFloat<unsigned char>(result, output, 255.0f, 0.0f, 0, 255); break;
            case ipp16u: ClaheFromFloat<unsigned short>(result, output, 65535.0f, 0.0f, 0, 65535); break;
            case ipp16s: ClaheFromFloat<short>(result, output, 65535.0f, 32768.0f, -32768, 32767); break;
            default: {
                Array2dT<double> view;
                GetArray2dT(output, view);
                RunRowBands(N, 64, [&](int first, int rows) {
                    for (int y = first; y < first + rows; ++y)
                        for (int x = 0; x < M; ++x) view.GetRowData(y)[x] = result.GetRowData(y)[x];
                });
                break;
            }
        }
    });
}
