// Label2RGBMex(Labels[, ColorMap[, ZeroColor[, Order]]]) -> M x N x 3 uint8 image.
// Labels: M x N logical, uint8, uint16, single or double, non-negative whole numbers.
// Label 0 takes ZeroColor (a colour name or three values in [0, 1], default white);
// label k takes row k of the colour map, and labels past its last row the last row.
// ColorMap: an n x 3 matrix (any numeric class, read by value; components above 1
// give 255, below 0 give 0), the name or handle of a colour-map function called with
// the largest label, or empty for "jet". "shuffle" puts the rows in a fixed
// pseudo-random order (the generator seeded with 1017 at every call, ties kept in row
// order); "noshuffle" keeps them. Rows equal to ZeroColor are named in a warning.
#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Common/String2Color.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "ipp.h"
#include "mex/Label2RGB/Label2RGB.h"

namespace {

const char* kLabel2RGBOrders[] = {"shuffle", "noshuffle"};
const int kLabel2RGBOrderValues[] = {1, 0};

// The colour map of a colour-map function called with the number of colours.
void Label2RGBCallMap(AutoPtr<myFunction>& function, int colours, Array2dT<double>& map) {
    AutoPtr<myArray> count = CreateMyMatrix(Size2d<int>(1, 1), MyType(mtDouble), false);
    SetValue(count, static_cast<double>(colours), 0);
    const AutoPtr<myA> inputs[1] = {AutoPtr<myA>(count)};
    AutoPtr<myA> outputs[1];
    function->Call(1, outputs, 1, inputs);
    CheckArgument(outputs[0], csNumericArray, atNonEmpty | at2d | atReal, "Colormap function", -1, nullptr);
    AutoPtr<myArray> result(outputs[0]);
    Require(result->GetN() == 3, "Colormap returned by user function should be of size N x 3");
    map = Array2dT<double>(Size2d<int>(result->GetM(), 3), C1);
    ConvertMyArray(result, map, false);
}

// New row idx[i] = old row i, idx the ascending order of n uniform values.
void Label2RGBShuffle(Array2dT<double>& map) {
    const int n = map.GetWidth();
    if (n == 0) return;
    std::vector<float> r(n);
    unsigned int seed = 1017;
    CheckIpp(ippsRandUniform_Direct_32f(r.data(), n, 0.0f, 1.0f, &seed));
    std::vector<int> idx(n);
    std::iota(idx.begin(), idx.end(), 0);
    std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) { return r[a] < r[b]; });
    Array2dT<double> shuffled(Size2d<int>(n, 3), C1);
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < n; ++i) shuffled.GetRowData(c)[idx[i]] = map.GetRowData(c)[i];
    map = shuffled;
}

// The largest label (NaN without labels).
double Label2RGBHighest(const AutoPtr<myArray>& labels) {
    const int n = labels->GetNumberOfElements();
    if (n == 0) return std::numeric_limits<double>::quiet_NaN();
    const void* data = labels->GetPr();
    switch (labels->GetIppDataType()) {
        case ipp1u:
        case ipp8u: return LabelMaximum(static_cast<const unsigned char*>(data), n);
        case ipp16u: return LabelMaximum(static_cast<const unsigned short*>(data), n);
        case ipp32f: return LabelMaximum(static_cast<const float*>(data), n);
        case ipp64f: return LabelMaximum(static_cast<const double*>(data), n);
        default: Fail("Unsupported type");
    }
}

template <class T>
void Label2RGBMap(const AutoPtr<myArray>& labels, const AutoPtr<myArray>& output, const Array2dT<double>& table) {
    Array2dT<unsigned char> bytes(Size2d<int>(table.GetWidth(), 3), C1);
    ConvertColorTable(table, bytes);
    Array2dT<T> in;
    GetArray2dT(labels, in);
    Array2dT<unsigned char> rgb, red, green, blue;
    GetImageArray2dT(output, rgb, P3);
    rgb.GetChannel(0, red);
    rgb.GetChannel(1, green);
    rgb.GetChannel(2, blue);
    MapLabelsToRGB(in, red, green, blue, bytes);
}

}  // namespace

extern "C" void Label2RGBMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("Label2RGB", nlhs, 1, 1, nrhs, 1, 4, 0);

        MexArgs args(4);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        ArgumentTable table(4);
        table.names[0] = "Labels";
        table.classes[0] = csLogical | csUint8 | csUint16 | csSingle | csDouble;
        table.attributes[0] = atNonEmpty | at2d | atReal | atNonNegative | atInteger | atFinite;
        table.names[1] = "ColorMap";
        table.classes[1] = csNumericArray | csChar | csFunction;
        table.attributes[1] = atNonEmpty | at2d | atReal;
        table.names[2] = "ZeroColor";
        table.classes[2] = csNumericArray | csChar;
        table.attributes[2] = atVector | atReal;
        table.names[3] = "Order";
        table.classes[3] = csChar;
        table.strings[3].strings = kLabel2RGBOrders;
        table.strings[3].values = kLabel2RGBOrderValues;
        table.strings[3].count = 2;
        CheckArguments(args, table, 0);
        AutoPtr<myArray> labels(args[0]);

        CVector2<int> dims;
        GetMyDims(labels, dims);
        const double highest = Label2RGBHighest(labels);
        // The number of colours asked for: the largest label, saturated to int (0 without labels).
        int colours = 0;
        if (highest >= static_cast<double>(INT_MAX))
            colours = INT_MAX;
        else if (highest > 0)
            colours = static_cast<int>(highest);

        CVector2<int> outDims(3);
        outDims[0] = dims[0];
        outDims[1] = dims[1];
        outDims[2] = 3;
        AutoPtr<myArray> output = CreateMyNdArray(outDims, MyType(mtUint8), false);
        AssignOutput(outputs, output, 0);

        Array2dT<double> map;
        AutoPtr<myA>& mapArg = args[1];
        if (mapArg.Get() == nullptr || mapArg->IsEmpty()) {
            AutoPtr<myFunction> function = GetMyStrFunction("jet");
            Label2RGBCallMap(function, colours, map);
        } else if (mapArg->GetClassSet() == csFunction) {
            AutoPtr<myFunction> function(mapArg);
            Label2RGBCallMap(function, colours, map);
        } else if (mapArg->GetClassSet() == csChar) {
            AutoPtr<myArray> text(mapArg);
            AutoPtr<myFunction> function = GetMyStrFunction(GetStdString(text).c_str());
            Label2RGBCallMap(function, colours, map);
        } else {
            AutoPtr<myArray> given(mapArg);
            Require(given->GetN() == 3, "Second input argument, \"ColorMap\" should be of size N x 3");
            map = Array2dT<double>(Size2d<int>(given->GetM(), 3), C1);
            ConvertMyArray(given, map, false);
        }

        double zero[3] = {1, 1, 1};
        if (args[2].Get() != nullptr) {
            AutoPtr<myArray> colour(args[2]);
            if (colour->GetClassSet() == csChar) {
                CSafeVector<double> rgb(3);
                String2Color(GetStdString(colour), rgb);
                for (int c = 0; c < 3; ++c) zero[c] = rgb[c];
            } else {
                Require(colour->GetNumberOfElements() == 3, "\"ZeroColor\" vector must have 3 values");
                for (int c = 0; c < 3; ++c) {
                    GetValue(colour, zero[c], c);
                    Require(zero[c] >= 0 && zero[c] <= 1, "\"ZeroColor\" values must be between 0 to 1");
                }
            }
        }

        bool shuffle = false;
        if (args[3].Get() != nullptr) {
            AutoPtr<myArray> order(args[3]);
            GetValue(order, shuffle, 0);
        }
        if (shuffle) Label2RGBShuffle(map);

        const int n = map.GetWidth();
        std::string clash;
        for (int i = 0; i < n; ++i) {
            if (map.GetRowData(0)[i] == zero[0] && map.GetRowData(1)[i] == zero[1] && map.GetRowData(2)[i] == zero[2])
                clash += (clash.empty() ? "" : ", ") + std::to_string(i + 1);
        }
        if (!clash.empty()) WarnMsgTxt(("Label(s) #" + clash + " has the same color as 'ZeroColor'\n").c_str());

        Array2dT<double> colourTable(Size2d<int>(n + 1, 3), C1);
        for (int c = 0; c < 3; ++c) {
            double* row = colourTable.GetRowData(c);
            row[0] = zero[c] * 255;
            for (int i = 0; i < n; ++i) row[i + 1] = map.GetRowData(c)[i] * 255;
        }
        if (labels->GetNumberOfElements() == 0) return;

        switch (labels->GetIppDataType()) {
            case ipp1u:
            case ipp8u: Label2RGBMap<unsigned char>(labels, output, colourTable); break;
            case ipp16u: Label2RGBMap<unsigned short>(labels, output, colourTable); break;
            case ipp32f: Label2RGBMap<float>(labels, output, colourTable); break;
            case ipp64f: Label2RGBMap<double>(labels, output, colourTable); break;
            default: Fail("Unsupported type");
        }
    });
}
