// WienerFilterMex(Image[, NhoodSize[, Noise]], border word, "PadVal", values) ->
// [filtered, noise]: the adaptive Wiener filter of a 2-D image, or of every plane of a
// 3-D one, over a neighbourhood NhoodSize = [r c] of r rows and c columns (default
// [3 3], both above 2; anchor row r / 2, column c / 2, integer halves). Classes:
// uint8, int8, uint16, int16, single, double; the result has the image's class and
// units.
//
// With window mean m and variance s2 (divisor r * c) and the plane's noise variance n:
// out = m + max(s2 - n, 0) / max(s2, n) * (x - m), computed on the class range mapped
// to [0, 1] (uint8 v / 255, int8 (v + 128) / 255, uint16 v / 65535, int16
// (v + 32768) / 65535; single and double keep their values). Noise levels, given or
// estimated (the mean over the plane of the local variances, in double), are variances
// in that scale; the second output holds the level of each plane, a column of one per
// plane. Both the estimate and the filter run over fixed bands of rows on the thread
// pool: the result is the same for every pool size.
//
// The border word ("const" by default, "symmetric", "replicate", "circular") and the
// pair "PadVal", values (one value, or one per plane; default 0 for every class) may
// stand anywhere. Pad values are rounded and saturated once into the image's class.
#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "Borders/Borders.h"
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Common/RowBands.h"
#include "Exception.h"
#include "Filters/NhoodBorder.h"
#include "Filters/NhoodPadValue.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "NIPPI/NIppiRankFilter.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

namespace {

const char* kWienerBorderWords[] = {"const", "symmetric", "replicate", "circular"};
const int kWienerBorderModes[] = {1, 2, 3, 4};
const char* kWienerAllWords[] = {"const", "symmetric", "replicate", "circular", "PadVal"};

void WienerVerify(bool ok, const char* message) { Exception::Verify(ok, message, __FILE__, __LINE__, 0); }

inline double WienerUnit(unsigned char v) { return v / 255.0; }
inline double WienerUnit(short v) { return (v + 32768.0) / 65535.0; }
inline double WienerUnit(float v) { return v; }

struct WienerCall {
    int w = 3, h = 3;
    int planes = 1;
    BorderType mode = 1;
    std::vector<double> noise;
    bool estimate = true;
};

// The planes of a working array (all dimensions past the second stacked).
template <class T>
void WienerPlane(ArrayNT<T>& all, int p, Array2dT<T>& plane) {
    all.GetPlane(p, plane);
}

// Mean over the W x H region of the bordered plane of the window variances (divisor
// w * h), in the [0, 1] scale. Each window's sums are taken in double in mask order,
// one pass along the row per mask element; the rows are summed in bands of 64 on the
// thread pool and the bands' totals added in order, so the level is the same for
// every pool size.
template <class T>
double WienerNoiseEstimate(const Array2dT<T>& bordered, int w, int h, const Point2d<int>& anchor) {
    const int W = bordered.GetWidth(), H = bordered.GetHeight();
    const int bandRows = 64;
    std::vector<double> totals(static_cast<std::size_t>((H + bandRows - 1) / bandRows), 0.0);
    const double n = static_cast<double>(w) * h;
    RunRowBands(H, bandRows, [&](int first, int rows) {
        std::vector<double> s(static_cast<std::size_t>(W)), q(static_cast<std::size_t>(W));
        double total = 0;
        for (int y = first; y < first + rows; ++y) {
            std::fill(s.begin(), s.end(), 0.0);
            std::fill(q.begin(), q.end(), 0.0);
            for (int j = 0; j < h; ++j) {
                const T* row = bordered.GetRowData(y + j - anchor.y) - anchor.x;
                for (int i = 0; i < w; ++i)
                    for (int x = 0; x < W; ++x) {
                        const double v = WienerUnit(row[x + i]);
                        s[static_cast<std::size_t>(x)] += v;
                        q[static_cast<std::size_t>(x)] += v * v;
                    }
            }
            for (int x = 0; x < W; ++x) {
                const double m = s[static_cast<std::size_t>(x)] / n;
                total += q[static_cast<std::size_t>(x)] / n - m * m;
            }
        }
        totals[static_cast<std::size_t>(first / bandRows)] = total;
    });
    double total = 0;
    for (double t : totals) total += t;
    const double count = static_cast<double>(W) * H;
    return count > 0 ? total / count : 0.0;
}

// The planes one after the other; within a plane the filter runs over bands of 64
// rows on the thread pool (the same bands for every pool size).
template <class T>
void WienerRun(WienerCall& c, ArrayNT<T>& src, ArrayNT<T>& dst, const std::vector<T>& pads) {
    const Point2d<int> anchor(c.w / 2, c.h / 2);
    for (int p = 0; p < c.planes; ++p) {
        Array2dT<T> in, out, bordered;
        WienerPlane(src, p, in);
        WienerPlane(dst, p, out);
        const Margins2d m = NhoodMargins(in.GetWidth(), in.GetHeight(), c.w, c.h, sizeof(T));
        NhoodBorderedCopy(in, bordered, m, c.mode, pads[p]);
        if (c.estimate) c.noise[p] = WienerNoiseEstimate(bordered, c.w, c.h, anchor);
        // A level of 0 would ask the platform for its own estimate: the smallest
        // positive single keeps "no noise" meaning no smoothing.
        const float level = c.noise[p] > 0 ? static_cast<float>(c.noise[p]) : 1e-30f;
        const int W = in.GetWidth();
        RunRowBands(in.GetHeight(), 64, [&](int first, int rows) {
            Array2dT<T> srcBand, outBand;
            bordered.GetRoiView(Roi2d<int>(0, first, W, rows), srcBand);
            out.GetRoiView(Roi2d<int>(0, first, W, rows), outBand);
            int bytes = 0;
            Exception::VerifyIPP(
                ippiFilterWienerGetBufferSize(Size2d<int>(W, rows), Size2d<int>(c.w, c.h), 1, &bytes), __FILE__,
                __LINE__);
            CVector2<unsigned char> buffer(bytes > 0 ? bytes : 1);
            Exception::VerifyIPP(
                ippiFilterWiener(srcBand, outBand, Size2d<int>(c.w, c.h), anchor, level, 0.f, 0.f, 0.f, buffer),
                __FILE__, __LINE__);
        });
    }
}

// The image's class S through the working type W: 8- and 16-bit classes of the other
// signedness flip their top bit (v + 128, v - 32768), double narrows to single.
template <class S, class W>
void WienerClass(WienerCall& c, const AutoPtr<myArray>& image, const AutoPtr<myArray>& output,
                 const CVector2<int>& dims3, const std::vector<double>& pads, unsigned flip) {
    ArrayNT<W> src(dims3), dst(dims3);
    VectorNT<S> in, out;
    GetVectorNT(image, in);
    GetVectorNT(output, out);
    const long long count = in.GetLength();
    W* s = src.GetPlaneData(0);
    const S* i0 = in.GetData();
    std::vector<W> pv(pads.size());
    if constexpr (std::is_floating_point_v<W>) {
        for (long long i = 0; i < count; ++i) s[i] = static_cast<W>(i0[i]);
        for (std::size_t p = 0; p < pads.size(); ++p) pv[p] = static_cast<W>(NhoodPadValue<S>(pads[p]));
    } else {
        typedef std::make_unsigned_t<W> U;
        for (long long i = 0; i < count; ++i) s[i] = static_cast<W>(static_cast<U>(static_cast<U>(i0[i]) ^ flip));
        for (std::size_t p = 0; p < pads.size(); ++p)
            pv[p] = static_cast<W>(static_cast<U>(static_cast<U>(NhoodPadValue<S>(pads[p])) ^ flip));
    }
    WienerRun(c, src, dst, pv);
    const W* d = dst.GetPlaneData(0);
    S* o = out.GetData();
    if constexpr (std::is_floating_point_v<W>) {
        for (long long i = 0; i < count; ++i) o[i] = static_cast<S>(d[i]);
    } else {
        typedef std::make_unsigned_t<W> U;
        for (long long i = 0; i < count; ++i) o[i] = static_cast<S>(static_cast<U>(static_cast<U>(d[i]) ^ flip));
    }
}

}  // namespace

extern "C" void WienerFilterMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("WienerFilter", nlhs, 1, 2, nrhs, 1, 6, 0);

        MexArgs args(6);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        WienerCall c;
        c.mode = FindPropertyStart(kWienerBorderWords, kWienerBorderModes, 1, 4, args);
        AutoPtr<myArray> padArg = ParsePropertyValues("PadVal", args, EmptyArray(), 0x20000, atReal | atVector);

        const int n = args.GetSize();
        ArgumentTable table(n);
        const char* names[] = {"Image", "Nhood Size", "Noise"};
        for (int i = 0; i < n && i < 3; ++i) table.names[i] = names[i];
        for (int i = 3; i < n; ++i) table.names[i] = "";
        if (n > 0) {
            table.classes[0] = 0x20004;
            table.attributes[0] = atReal | at3d;
        }
        if (n > 1) {
            table.classes[1] = 0x20000;
            table.attributes[1] = atReal | atVector | atInteger | atPositive;
            table.defaults[1] = EmptyArray();
        }
        if (n > 2) {
            table.classes[2] = 0x20000;
            table.attributes[2] = atReal | atScalar | atNonNegative;
            table.defaults[2] = EmptyArray();
        }
        CheckArguments(args, table, 0);
        AutoPtr<myArray> image(args[0]);
        AutoPtr<myArray> sizeArg(args[1]);
        AutoPtr<myArray> noiseArg(args[2]);
        for (int i = 0; i < 3 && i < args.GetSize(); ++i) args[i].Reset();
        CheckStringOption(kWienerAllWords, 5, args, 0, args.GetSize());
        WienerVerify(image.Get() != nullptr, "pointer was not initialized.");

        CVector2<int> dims;
        GetMyDims(image, dims);
        c.planes = dims.GetSize() == 3 ? dims[2] : 1;
        const IppDataType type = image->GetIppDataType();
        AutoPtr<myArray> output = CreateMyNdArray(dims, MyType(type), false);
        AssignOutput(outputs, output, 0);
        AutoPtr<myArray> levels;
        if (nlhs == 2) {
            levels = CreateMyVector(c.planes, MyType(ipp64f), false);
            AssignOutput(outputs, levels, 1);
        }
        if (image->GetNumberOfElements() == 0) return;

        if (sizeArg.Get() != nullptr && sizeArg->GetNumberOfElements() != 0) {
            GetValue(sizeArg, c.w, 0);
            GetValue(sizeArg, c.h, 1);
        }
        WienerVerify(c.w > 2 && c.h > 2, "Nhood Size must be >2 in both dimensions");

        std::vector<double> pads(static_cast<std::size_t>(c.planes), 0.0);
        if (padArg->GetNumberOfElements() != 0) {
            const int k = padArg->GetNumberOfElements();
            WienerVerify(k == c.planes || k == 1, "Padding val must be single value, or a value per plane");
            for (int p = 0; p < c.planes; ++p) GetValue(padArg, pads[p], k == 1 ? 0 : p);
        }
        c.noise.assign(static_cast<std::size_t>(c.planes), 0.0);
        if (noiseArg.Get() != nullptr && noiseArg->GetNumberOfElements() != 0) {
            double v = 0;
            GetValue(noiseArg, v, 0);
            c.noise.assign(static_cast<std::size_t>(c.planes), v);
            c.estimate = false;
        }

        // Working types: uint8 for uint8 and int8 (shifted), int16 for int16 and uint16
        // (shifted), single for single and double.
        CVector2<int> work3(3);
        work3[0] = dims[0];
        work3[1] = dims[1];
        work3[2] = c.planes;
        switch (type) {
            case ipp8u: WienerClass<unsigned char, unsigned char>(c, image, output, work3, pads, 0); break;
            case ipp8s: WienerClass<signed char, unsigned char>(c, image, output, work3, pads, 0x80); break;
            case ipp16u: WienerClass<unsigned short, short>(c, image, output, work3, pads, 0x8000); break;
            case ipp16s: WienerClass<short, short>(c, image, output, work3, pads, 0); break;
            case ipp32f: WienerClass<float, float>(c, image, output, work3, pads, 0); break;
            case ipp64f: WienerClass<double, float>(c, image, output, work3, pads, 0); break;
            default: WienerVerify(false, "unsupported data type");
        }
        if (nlhs == 2) {
            VectorNT<double> out;
            GetVectorNT(levels, out);
            for (int p = 0; p < c.planes; ++p) out.GetData()[p] = c.noise[p];
        }
    });
}
