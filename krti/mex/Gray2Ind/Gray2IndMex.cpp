// Gray2IndMex(Image[, Levels]) -> [index image, gray colour map]
// Image: logical or uint8, uint16, int16, single, double (other numeric classes:
// "Unsupported type"), any dimensions. Levels L: a number in [1, 65536], default 2 for
// a logical image and 64 otherwise; its integer part counts the levels. Every value x
// of the nominal range [0, R] (R = 255, 65535, 1; int16 shifted by 32768 to uint16)
// becomes round(x (L - 1) / R), ties to even, clipped to [0, L - 1]; NaN gives 0; a
// logical true gives L - 1. The index image is uint8 for L <= 256, else uint16; the
// map holds L rows of gray i / (L - 1) (one row of 0 when L is 1).
#include <cmath>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "mex/Gray2Ind/MuClInt.h"

namespace {

template <class Tout, class Tin>
void MapGrayToIndexAs(const VectorNT<Tin>& source, const AutoPtr<myArray>& index, double m, int top) {
    VectorNT<Tout> destination;
    GetVectorNT(index, destination);
    MuClInt(source, destination, m, top);
}

// The index image of a gray image with nominal top R and L levels.
template <class T>
void MapGrayToIndex(const VectorNT<T>& source, const AutoPtr<myArray>& index, int levels, double range) {
    const double m = (levels - 1) / range;
    if (levels <= 256)
        MapGrayToIndexAs<unsigned char>(source, index, m, levels - 1);
    else
        MapGrayToIndexAs<unsigned short>(source, index, m, levels - 1);
}

template <class T>
void Gray2IndView(const AutoPtr<myArray>& image, const AutoPtr<myArray>& index, int levels, double range) {
    VectorNT<T> source;
    GetVectorNT(image, source);
    MapGrayToIndex(source, index, levels, range);
}

template <class Tout>
void Gray2IndLogical(const VectorNT<unsigned char>& bits, const AutoPtr<myArray>& index, int levels) {
    VectorNT<Tout> out;
    GetVectorNT(index, out);
    const Tout value = static_cast<Tout>(levels - 1);
    for (int i = 0; i < bits.GetLength(); ++i) out.GetData()[i] = bits.GetData()[i] != 0 ? value : Tout(0);
}

}  // namespace

extern "C" void Gray2IndMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("Gray2Ind", nlhs, 1, 2, nrhs, 1, 2, 0);

        MexArgs args(2);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        ArgumentTable table(2);
        table.names[0] = "Image";
        table.classes[0] = csLogical | csNumericArray;
        table.attributes[0] = atReal;
        table.names[1] = "Levels";
        table.classes[1] = csNumericArray;
        table.attributes[1] = atReal | atScalar;
        CheckArguments(args, table, 0);
        AutoPtr<myArray> image(args[0]);
        AutoPtr<myArray> levelsArg(args[1]);
        args[0].Reset();
        args[1].Reset();

        const IppDataType type = image->GetIppDataType();
        double value = type == ipp1u ? 2 : 64;
        if (levelsArg.Get() != nullptr && levelsArg->GetNumberOfElements() > 0) GetValue(levelsArg, value, 0);
        Require(value <= 65536, "Second input argument, \"Levels\" exceed its maximum allowed value (65535).");
        Require(value >= 1, "Second input argument, \"Levels\" exceed its minimum allowed value (1).");
        // The integer part counts the levels, so no index reaches past the map.
        const int levels = static_cast<int>(std::floor(value));

        CVector2<int> dims;
        GetMyDims(image, dims);
        AutoPtr<myArray> index = CreateMyNdArray(dims, MyType(levels <= 256 ? ipp8u : ipp16u), false);
        AssignOutput(outputs, index, 0);
        if (nlhs > 1) {
            AutoPtr<myArray> map = CreateMyMatrix(Size2d<int>(levels, 3), MyType(mtDouble), false);
            AssignOutput(outputs, map, 1);
            Array2dT<double> view;
            GetArray2dT(map, view);
            const double d = levels - 1 > 1 ? levels - 1 : 1;
            for (int c = 0; c < 3; ++c)
                for (int i = 0; i < levels; ++i) view.GetRowData(c)[i] = i / d;
        }

        switch (type) {
            case ipp1u: {
                VectorNT<unsigned char> bits;
                GetVectorNT(image, bits);
                if (bits.GetLength() == 0) break;
                if (levels <= 256)
                    Gray2IndLogical<unsigned char>(bits, index, levels);
                else
                    Gray2IndLogical<unsigned short>(bits, index, levels);
                break;
            }
            case ipp8u: Gray2IndView<unsigned char>(image, index, levels, 255.0); break;
            case ipp16u: Gray2IndView<unsigned short>(image, index, levels, 65535.0); break;
            case ipp16s: {
                VectorNT<short> signedView;
                GetVectorNT(image, signedView);
                VectorNT<unsigned short> shifted(signedView.GetLength());
                for (int i = 0; i < signedView.GetLength(); ++i)
                    shifted.GetData()[i] = static_cast<unsigned short>(signedView.GetData()[i] + 32768);
                MapGrayToIndex(shifted, index, levels, 65535.0);
                break;
            }
            case ipp32f: Gray2IndView<float>(image, index, levels, 1.0); break;
            case ipp64f: Gray2IndView<double>(image, index, levels, 1.0); break;
            default: Fail("Unsupported type");
        }
    });
}
