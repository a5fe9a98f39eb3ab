// [X, map] = RGB2IndMex(RGB[, Levels][, "dither" | "nodither"])
// RGB: M x N x 3 uint8, uint16, single or double (floating values in [0, 1]). Levels:
//   missing or []  every pixel its own colour: labels 0 .. P - 1 (uint8 up to 256
//                  pixels, uint16 up to 65536) or 1 .. P (double), map = the pixels;
//   X in [0, 1)    tolerance: a uniform grid of round(1/X) steps per channel (at most
//                  39, with a warning), only the colours in use, sorted by blue, green,
//                  red; uint8 0-based labels up to 256 colours, else double 1-based;
//   X >= 1         at most floor(X) colours by variance-based quantisation;
//   an n x 3 map   the given colour map (double, finite, non-negative, n <= 65536;
//                  components above 1 are read as 1), handed back as given.
// The map output is double. Dithering (Floyd-Steinberg error diffusion, default on)
// applies to the grid, the quantised map and a given map of more than one row.
// Option words are matched whole and without regard to case.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Common/RoundHalfAway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "NCT/FSDither.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "mex/RGB2Ind/CMUnique.h"
#include "mex/RGB2Ind/CQ.h"

namespace {

const char* kRgb2IndOptions[] = {"dither", "nodither"};
const int kRgb2IndOptionValues[] = {1, 0};

// The image's samples, P per channel, in one contiguous buffer.
template <class T>
struct Rgb2IndSamples {
    VectorNT<T> buffer;
    int pixels = 0;
    // P x 3: row c is channel c.
    Array2dT<T> Rows() const {
        Array2dT<T> v;
        v.InitData(buffer.GetData(), Size2d<int>(pixels, 3), C1);
        return v;
    }
};

// The labels of an M x N image written into a new index image of the class.
template <class T, class L>
void Rgb2IndWrite(const L* labels, int count, double offset, const AutoPtr<myArray>& index) {
    VectorNT<T> out;
    GetVectorNT(index, out);
    for (int i = 0; i < count; ++i) out.GetData()[i] = static_cast<T>(labels[i] + offset);
}

AutoPtr<myArray> Rgb2IndMap(const Array2dT<double>& map) {
    const int k = map.GetWidth();
    CVector2<int> dims(2);
    dims[0] = k;
    dims[1] = 3;
    AutoPtr<myArray> out = CreateMyNdArray(dims, MyType(mtDouble), false);
    if (k == 0) return out;
    Array2dT<double> view;
    GetArray2dT(out, view);
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < k; ++i) view.GetRowData(c)[i] = map.GetRowData(c)[i];
    return out;
}

}  // namespace

extern "C" void RGB2IndMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("RGB2Ind", nlhs, 1, 2, nrhs, 1, 3, 0);

        MexArgs args(nrhs);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        const bool dither = FindPropertyStart(kRgb2IndOptions, kRgb2IndOptionValues, 1, 2, args) > 0;
        const int left = args.GetSize();
        Require(left >= 1, "RGB2Ind: number of input arguments must be at least 1.");
        ArgumentTable table(left);
        table.names[0] = "Image";
        table.classes[0] = csUint8 | csUint16 | csSingle | csDouble;
        table.attributes[0] = atReal | atImage;
        if (left > 1) {
            table.names[1] = "Levels";
            table.classes[1] = csNumericArray;
            table.attributes[1] = atReal | atImage;
        }
        for (int i = 2; i < left; ++i) table.names[i] = nullptr;
        CheckArguments(args, table, 0);
        AutoPtr<myArray> image(args[0]);
        AutoPtr<myArray> levels;
        if (left > 1 && args[1].Get() != nullptr) levels = AutoPtr<myArray>(args[1]);

        CVector2<int> dims;
        GetMyDims(image, dims);
        Require(dims.GetSize() == 3 && dims[2] == 3, "Expection RGB image with 3 planes");
        const int m = dims[0], n = dims[1], pixels = m * n;

        enum { kIdentity, kTolerance, kLevels, kColourMap } mode = kIdentity;
        double x = 0;
        if (levels.Get() != nullptr && levels->GetNumberOfElements() > 1) {
            mode = kColourMap;
        } else if (levels.Get() != nullptr && levels->GetNumberOfElements() == 1) {
            GetValue(levels, x, 0);
            Require(x >= 0, "Input argument 'Tolerance'/'Levels' must be >0.");
            mode = x < 1 ? kTolerance : kLevels;
            if (mode == kLevels) Require(x <= 2147483647.0, "Input argument 'Levels' is too large.");
        }

        // The 8-bit form (range mapped), read by the dithering and the quantiser.
        Rgb2IndSamples<unsigned char> bytes;
        bytes.pixels = pixels;
        bytes.buffer.Init(3 * pixels);
        if (pixels > 0) {
            Array2dT<unsigned char> rows = bytes.Rows();
            ConvertMyArray(image, rows);
        }
        Array2dT<unsigned char> planes;
        planes.InitData(bytes.buffer.GetData(), Size2d<int>(m, n), P3);
        // The double form, read only where the values are used as they are.
        auto doubleForm = [&]() {
            Rgb2IndSamples<double> values;
            values.pixels = pixels;
            values.buffer.Init(3 * pixels);
            if (pixels > 0) {
                Array2dT<double> rows = values.Rows();
                ConvertMyArray(image, rows, true);
            }
            return values;
        };

        AutoPtr<myArray> index, mapOut;
        CVector2<int> indexSize(2);
        indexSize[0] = m;
        indexSize[1] = n;
        switch (mode) {
            case kIdentity: {
                const MyType type = pixels <= 256 ? MyType(mtUint8) : (pixels <= 65536 ? MyType(mtUint16) : MyType(mtDouble));
                index = CreateMyNdArray(indexSize, type, false);
                std::vector<int> labels(pixels);
                for (int i = 0; i < pixels; ++i) labels[i] = i;
                if (pixels <= 256)
                    Rgb2IndWrite<unsigned char>(labels.data(), pixels, 0, index);
                else if (pixels <= 65536)
                    Rgb2IndWrite<unsigned short>(labels.data(), pixels, 0, index);
                else
                    Rgb2IndWrite<double>(labels.data(), pixels, 1, index);
                if (nlhs > 1) mapOut = Rgb2IndMap(doubleForm().Rows());
                break;
            }
            case kTolerance: {
                const int finest = 39;  // floor(cube root of 65536) - 1
                const double inverse = x == 0 ? finest + 1 : 1 / x;
                int steps = inverse > finest + 1 ? finest + 1 : RoundHalfAway(inverse);
                if (steps > finest) {
                    std::ostringstream text;
                    text << "Tolerance is too low. Using tolerance=" << 1.0 / finest << "\n";
                    WarnMsgTxt(text.str().c_str());
                    steps = finest;
                }
                const int l = steps + 1, colours = l * l * l;
                // Colour i: green (i mod L), red ((i div L) mod L), blue (i div L^2), over steps.
                Array2dT<double> grid(Size2d<int>(colours, 3), C1);
                const double unit = 1.0 / steps;
                for (int i = 0; i < colours; ++i) {
                    grid.GetRowData(1)[i] = (i % l) * unit;
                    grid.GetRowData(0)[i] = ((i / l) % l) * unit;
                    grid.GetRowData(2)[i] = (i / (l * l)) * unit;
                }
                VectorNT<double> labels(pixels), used(pixels);
                if (pixels > 0 && dither) {
                    Array2dT<unsigned short> dithered(Size2d<int>(m, n), C1);
                    CFSDither().Dither(planes, grid, 5, 8, dithered);
                    for (int y = 0; y < n; ++y)
                        for (int i = 0; i < m; ++i) labels.GetData()[y * m + i] = dithered.GetRowData(y)[i];
                } else if (pixels > 0) {
                    const Rgb2IndSamples<double> values = doubleForm();
                    const Array2dT<double> rows = values.Rows();
                    for (int i = 0; i < pixels; ++i) {
                        int q[3];
                        for (int c = 0; c < 3; ++c) {
                            const double v = rows.GetRowData(c)[i] * steps;
                            // NaN counts as 0; values outside [0, 1] stay on the grid.
                            q[c] = !(v > 0) ? 0 : (v >= steps ? steps : RoundHalfAway(v));
                        }
                        labels.GetData()[i] = q[1] + l * q[0] + static_cast<double>(l) * l * q[2];
                    }
                }
                Array2dT<double> compact(Size2d<int>(0, 3), C1);
                if (pixels > 0) CMUnique(labels, grid, used, compact);
                double largest = 0;
                for (int i = 0; i < pixels; ++i) largest = std::max(largest, used.GetData()[i]);
                if (largest <= 256) {
                    index = CreateMyNdArray(indexSize, MyType(mtUint8), false);
                    Rgb2IndWrite<unsigned char>(used.GetData(), pixels, -1, index);
                } else {
                    index = CreateMyNdArray(indexSize, MyType(mtDouble), false);
                    Rgb2IndWrite<double>(used.GetData(), pixels, 0, index);
                }
                if (nlhs > 1) mapOut = Rgb2IndMap(compact);
                break;
            }
            case kLevels: {
                int k = static_cast<int>(x);
                Array2dT<unsigned char> quantised;
                VectorNT<unsigned short> labels(pixels);
                CQ quantiser;
                quantiser.Quantize(bytes.Rows(), k, quantised, labels);
                Array2dT<double> map(Size2d<int>(k, 3), C1);
                for (int c = 0; c < 3; ++c)
                    for (int i = 0; i < k; ++i) map.GetRowData(c)[i] = quantised.GetRowData(c)[i] / 255.0;
                if (dither && k > 1 && pixels > 0) {
                    Array2dT<unsigned short> dithered(Size2d<int>(m, n), C1);
                    CFSDither().Dither(planes, map, 5, 8, dithered);
                    for (int y = 0; y < n; ++y)
                        for (int i = 0; i < m; ++i) labels.GetData()[y * m + i] = dithered.GetRowData(y)[i];
                }
                if (k <= 256) {
                    index = CreateMyNdArray(indexSize, MyType(mtUint8), false);
                    Rgb2IndWrite<unsigned char>(labels.GetData(), pixels, 0, index);
                } else {
                    index = CreateMyNdArray(indexSize, MyType(mtUint16), false);
                    Rgb2IndWrite<unsigned short>(labels.GetData(), pixels, 0, index);
                }
                if (nlhs > 1) mapOut = Rgb2IndMap(map);
                break;
            }
            case kColourMap: {
                AutoPtr<myA> given(levels);
                CheckArgument(given, csDouble, atNonEmpty | at2d | atReal | atNonNegative | atFinite, "ColorMap", 2,
                              nullptr);
                Require(levels->GetN() == 3, "Expecting ColorMap of size N x 3");
                const int rows = levels->GetM();
                Require(rows <= 65536, "Expecting ColorMap of size N x 3 with N <= 65536");
                Array2dT<double> map;
                GetArray2dT(levels, map);
                Array2dT<unsigned short> labels(Size2d<int>(m, n), C1);
                if (pixels > 0) {
                    const bool diffuse = dither && rows > 1;
                    CFSDither().Dither(planes, map, 5, diffuse ? 8 : 4, labels);
                }
                std::vector<unsigned short> flat(pixels);
                for (int y = 0; y < n; ++y)
                    for (int i = 0; i < m; ++i) flat[y * m + i] = labels.GetRowData(y)[i];
                if (rows <= 256) {
                    index = CreateMyNdArray(indexSize, MyType(mtUint8), false);
                    Rgb2IndWrite<unsigned char>(flat.data(), pixels, 0, index);
                } else {
                    index = CreateMyNdArray(indexSize, MyType(mtUint16), false);
                    Rgb2IndWrite<unsigned short>(flat.data(), pixels, 0, index);
                }
                if (nlhs > 1) mapOut = Rgb2IndMap(map);
                break;
            }
        }
        AssignOutput(outputs, index, 0);
        if (nlhs > 1) AssignOutput(outputs, mapOut, 1);
    });
}
