// FloodFillMex(Image, Seed[, FloodVal[, Connectivity[, FFType[, [Low,High]]]]]) -> [J, Stats]
// Fills the connected regions of a two-dimensional logical, uint8, uint16, int16,
// single or double image that contain the seeds with FloodVal (default 0) and
// returns the filled image in the image's class.
// Seed: K x 2, row k the 1-based [row column] of seed k (cut toward zero; a seed
//   outside the image fills nothing). Seeds are filled in order on one image.
// Connectivity: 4 or 8 (default 8).
// FFType (any letter case): "Normal" (default) fills the pixels equal to the seed's
//   value; "Range" those within [seed - Low, seed + High]; "Gradient" grows from a
//   filled neighbour u to the pixels within [u - Low, u + High]. [Low,High] defaults
//   to [0 1]; both must be >= 0 in the Range and Gradient modes.
// Values: uint8, uint16 and int16 images take FloodVal rounded (halves away from
//   zero) and saturated to the class, NaN 0; logical images 1 for any non-zero
//   FloodVal but NaN. Logical and uint8 images take Low and High cut toward zero and
//   saturated to 0..255. The other classes are compared in single precision; a
//   double image keeps every unfilled pixel exactly and its filled pixels get FloodVal.
// Stats (second output): K x 5 double, row k [area, first column, last column,
//   first row, last row] of seed k's region; [0 1 0 1 0] for a seed that fills
//   nothing (outside the image, or an image without elements).
#include <cmath>
#include <type_traits>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Common/Transpose.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "NIPPI/NIppiArithC.h"
#include "NIPPI/NIppiCopy.h"
#include "NIPPI/NIppiSet.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "mex/FloodFill/FloodFillMex.h"

namespace {

const char* kFloodFillTypeNames[3] = {"Normal", "Gradient", "Range"};
const int kFloodFillTypeCodes[3] = {1, 2, 3};

// The worker's fill-mode code of an FFType code.
int FloodFillModeOf(int typeCode) {
    switch (typeCode) {
        case 1: return ffNormal;
        case 2: return ffGradient;
        case 3: return ffRange;
        default: Fail("Unsupported value");
    }
}

// Stats rows from the area vector and the 1-based box table.
void FloodFillWriteStats(Array2dT<double>& stats, const VectorNT<double>& area, const Array2dT<int>& box) {
    const int count = area.GetLength();
    for (int k = 0; k < count; ++k) {
        const int* row = box.GetRowData(k);
        stats.GetRowData(0)[k] = area.GetData()[k];
        stats.GetRowData(1)[k] = row[2];
        stats.GetRowData(2)[k] = row[3];
        stats.GetRowData(3)[k] = row[0];
        stats.GetRowData(4)[k] = row[1];
    }
}

// Working image of a uint16, int16, single or double image: its values in single
// precision.
void FloodFillFloatWork(const AutoPtr<myArray>& image, Array2dT<float>& work) {
    work.Init(Size2d<int>(image->GetM(), image->GetN()), C1);
    ConvertMyArray(image, work, false);
}

template <class Tout>
void FloodFillFromFloat(const AutoPtr<myArray>& image, const AutoPtr<myArray>& output, Array2dT<int>& box,
                        VectorNT<double>& area, const Array2dT<double>& seeds, int mode, int connectivity,
                        double fill, const VectorNT<double>& deltas) {
    Array2dT<Tout> out;
    GetArray2dT(output, out, true);
    if constexpr (std::is_same_v<Tout, double>) {
        // Unfilled pixels keep their own values: the worker writes only the filled ones.
        Array2dT<double> in;
        GetArray2dT(image, in, true);
        CheckIpp(ippiCopy(in, out));
    }
    Array2dT<float> work;
    FloodFillFloatWork(image, work);
    FloodFillImage<float, Tout>(work, out, box, area, seeds, mode, connectivity, fill, deltas);
}

}  // namespace

void ReadFloodFillArguments(MexArgs& args) {
    static const StrVal types = {kFloodFillTypeNames, kFloodFillTypeCodes, 3};
    ArgumentTable table(6);
    table.names[0] = "Image";
    table.classes[0] = csLogical | csUint8 | csUint16 | csInt16 | csSingle | csDouble;
    table.attributes[0] = atReal | at2d;
    table.names[1] = "Seed";
    table.classes[1] = csNumericArray;
    table.attributes[1] = atNonEmpty | atReal | at2d | atPositive;
    table.names[2] = "FloodVal";
    table.classes[2] = csNumericArray;
    table.attributes[2] = atScalar;
    table.defaults[2] = SimpleArray(0.0);
    table.names[3] = "Connectivity";
    table.classes[3] = csNumericArray;
    table.attributes[3] = atScalar | atInteger | atPositive;
    table.defaults[3] = SimpleArray(8.0);
    table.names[4] = "FFType";
    table.classes[4] = csChar;
    table.defaults[4] = SimpleArray("Normal");
    table.strings[4] = types;
    table.names[5] = "[Low,High]";
    table.classes[5] = csNumericArray;
    table.attributes[5] = atReal | atVector;
    table.defaults[5] = EmptyArray();
    CheckArguments(args, table, 0);
}

extern "C" void FloodFillMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("FloodFill", nlhs, 1, 2, nrhs, 2, 6, 0);

        MexArgs args(6);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        ReadFloodFillArguments(args);
        AutoPtr<myArray> image(args[0]), seedArg(args[1]), fillArg(args[2]), connArg(args[3]), typeArg(args[4]),
            deltaArg(args[5]);
        for (int i = 0; i < 6; ++i) args[i].Reset();

        const int m = image->GetM();
        const int n = image->GetN();
        const int seedCount = seedArg->GetM();
        Require(seedArg->GetN() == 2, "the second input is expected to be of width = 2");

        // Seed table: row k = [row, column] of seed k.
        Array2dT<double> seedColumns(Size2d<int>(seedCount, 2), C1);
        ConvertMyArray(seedArg, seedColumns, false);
        Array2dT<double> seeds(Size2d<int>(2, seedCount), C1);
        Transpose(seedColumns, seeds);

        double fill = 0;
        GetValue(fillArg, fill, 0);
        int connectivity = 0;
        GetValue(connArg, connectivity, 0);
        Require(connectivity == 4 || connectivity == 8, "Unsupported connectivity type, \nconnectivity must be 4 or 8");
        int typeCode = 0;
        GetValue(typeArg, typeCode, 0);
        const int mode = FloodFillModeOf(typeCode);

        VectorNT<double> deltas(2);
        if (deltaArg->IsEmpty()) {
            deltas.GetData()[0] = 0.0;
            deltas.GetData()[1] = 1.0;
        } else {
            Require(deltaArg->GetNumberOfElements() == 2, "The fifth parameter must have 2 values");
            GetValue(deltaArg, deltas.GetData()[0], 0);
            GetValue(deltaArg, deltas.GetData()[1], 1);
        }

        AutoPtr<myArray> output = CreateMyMatrix(Size2d<int>(m, n), MyType(image->GetIppDataType()), false);
        AssignOutput(outputs, output, 0);

        VectorNT<double> area;
        Array2dT<int> box;
        if (nlhs == 2) {
            area.Init(seedCount);
            box.Init(Size2d<int>(4, seedCount), C1);
        }

        if (!image->IsEmpty()) {
            switch (image->GetIppDataType()) {
                case ipp1u:
                case ipp8u: {
                    // Logical images hold 0 and 1: any non-zero fill value but NaN is 1.
                    if (image->GetIppDataType() == ipp1u) fill = (fill != 0 && !std::isnan(fill)) ? 1.0 : 0.0;
                    Array2dT<unsigned char> in, out;
                    GetArray2dT(image, in, true);
                    GetArray2dT(output, out, true);
                    Array2dT<unsigned char> work(Size2d<int>(m, n), C1);
                    CheckIpp(ippiCopy(in, work));
                    FloodFillImage<unsigned char, unsigned char>(work, out, box, area, seeds, mode, connectivity,
                                                                 fill, deltas);
                    break;
                }
                case ipp16u:
                    FloodFillFromFloat<unsigned short>(image, output, box, area, seeds, mode, connectivity, fill,
                                                       deltas);
                    break;
                case ipp16s:
                    FloodFillFromFloat<short>(image, output, box, area, seeds, mode, connectivity, fill, deltas);
                    break;
                case ipp32f:
                    FloodFillFromFloat<float>(image, output, box, area, seeds, mode, connectivity, fill, deltas);
                    break;
                case ipp64f:
                    FloodFillFromFloat<double>(image, output, box, area, seeds, mode, connectivity, fill, deltas);
                    break;
                default: Fail("type not supported");
            }
        } else if (nlhs == 2) {
            // Nothing is filled: every seed gets area 0 and the box [0 -1 0 -1].
            area.Set(0.0);
            CheckIpp(ippiSet(box, 0));
            for (int k = 0; k < seedCount; ++k) box.GetRowData(k)[1] = box.GetRowData(k)[3] = -1;
        }

        if (nlhs == 2) {
            CheckIpp(ippiAddC(box, 1));
            AutoPtr<myArray> statsArray = CreateMyMatrix(Size2d<int>(seedCount, 5), MyType(mtDouble), false);
            AssignOutput(outputs, statsArray, 1);
            Array2dT<double> stats;
            GetArray2dT(statsArray, stats, true);
            FloodFillWriteStats(stats, area, box);
        }
    });
}
