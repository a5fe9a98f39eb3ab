// ImFillMex(Image[, Locations[, Connectivity]])
// ImFillMex(Image[, Connectivity], "holes" | "noholes")  (at most three inputs)
// A logical image is filled in its holes ("holes") or from seed locations: linear
// indices (a column or a single number) or subscripts (one row per seed, one column
// per dimension), all 1-based and inside the image, of class uint8, uint16, int16,
// single or double. A numeric image (uint8, int8, uint16, int16, single, double)
// always has its holes filled by reconstruction; seed locations and "noholes" do not
// apply to it and are refused. The option word may stand anywhere and takes the place
// of the locations: beside it, a number is the connectivity. Connectivity: a scalar
// (4, 6, 8, 18, 26) or an all-one 3 x ... x 3 array; default the face neighbours (4 in
// two dimensions, 6 in three).
// A logical image with neither "holes" nor locations comes back unchanged.
#include <cmath>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "Morphology/ImFill.h"
#include "Strel/Mex2Conn.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

namespace {

template <class T>
void ImFillTyped(const AutoPtr<myArray>& image, const AutoPtr<myArray>& output, const CConnectivity& conn) {
    ArrayNT<T> src, dst;
    GetArrayNT(image, src);
    GetArrayNT(output, dst);
    ImFill(src, dst, conn);
}

// The seeds as zero-based subscripts, one row of N per seed (ArrayNT<int> N x k).
void ImFillSeeds(const AutoPtr<myArray>& locations, const CVector2<int>& dims, ArrayNT<int>& seeds) {
    const int n = dims.GetSize();
    const int count = locations->GetNumberOfElements();
    CVector2<int> shape(2);
    shape[0] = n;
    if (count == 0) {
        shape[1] = 0;
        seeds.Init(shape);
        return;
    }
    long long total = 1;
    for (int i = 0; i < n; ++i) total *= dims[i];
    if (locations->GetN() <= 1) {
        shape[1] = count;
        seeds.Init(shape);
        int* s = seeds.GetData();
        for (int k = 0; k < count; ++k) {
            double value = 0;
            GetValue(locations, value, k);
            Exception::Verify(value <= static_cast<double>(total),
                              "The 'locations' linear index exceeds the number of image elements", __FILE__, __LINE__,
                              0);
            long long index = static_cast<long long>(value) - 1;
            for (int i = 0; i < n; ++i) {
                s[static_cast<long long>(k) * n + i] = static_cast<int>(index % dims[i]);
                index /= dims[i];
            }
        }
        return;
    }
    const int rows = locations->GetM();
    Exception::Verify(locations->GetN() == n, "The 'locations' data must be an array of width = number of dimensions",
                      __FILE__, __LINE__, 0);
    shape[1] = rows;
    seeds.Init(shape);
    int* s = seeds.GetData();
    for (int k = 0; k < rows; ++k)
        for (int i = 0; i < n; ++i) {
            double value = 0;
            GetValue(locations, value, k + i * rows);
            Exception::Verify(value <= static_cast<double>(dims[i]), "The 'locations' data must lie inside the image",
                              __FILE__, __LINE__, 0);
            s[static_cast<long long>(k) * n + i] = static_cast<int>(value) - 1;
        }
}

}  // namespace

extern "C" void ImFillMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("ImFill", nlhs, 1, 1, nrhs, 1, 3, 0);
        MexArgs args(3);
        for (int k = 0; k < nrhs; ++k) args[k] = GetMyA(prhs[k]);
        static const char* words[] = {"holes", "noholes"};
        static const int wordValues[] = {1, 0};
        const int word = FindPropertyStart(words, wordValues, -1, 2, args);

        AutoPtr<myArray> image, locations, connArg;
        if (word >= 0) {
            ArgumentTable table(2);
            table.names[0] = "Image";
            table.classes[0] = csNumericArray | csLogical;
            table.attributes[0] = atNonEmpty | atReal | atImage;
            table.names[1] = "Connectivity";
            table.classes[1] = csNumericArray;
            table.attributes[1] = atInteger | atPositive;
            CheckArguments(args, table, 0);
            image = AutoPtr<myArray>(args[0]);
            connArg = AutoPtr<myArray>(args[1]);
            locations = EmptyArray();
            args[0].Reset();
            args[1].Reset();
        } else {
            ArgumentTable table(3);
            table.names[0] = "Image";
            table.classes[0] = UINT8Types() | csNumericArray | csLogical;
            table.attributes[0] = atReal | atImage;
            table.names[1] = "Locations";
            table.classes[1] = csUint8 | csUint16 | csInt16 | csSingle | csDouble;
            table.attributes[1] = at2d | atReal | atInteger | atPositive | atImage;
            table.defaults[1] = EmptyArray();
            table.names[2] = "Connectivity";
            table.classes[2] = csNumericArray;
            table.attributes[2] = atInteger | atPositive;
            table.defaults[2] = EmptyArray();
            CheckArguments(args, table, 0);
            image = AutoPtr<myArray>(args[0]);
            locations = AutoPtr<myArray>(args[1]);
            connArg = AutoPtr<myArray>(args[2]);
            args[0].Reset();
            args[1].Reset();
            args[2].Reset();
        }
        CheckStringOption(words, 2, args, 0, args.GetSize());
        // The option word alone leaves no image.
        Exception::Verify(image.Get() != nullptr, "ImFill: number of input arguments must be at least 1.", __FILE__,
                          __LINE__, 0);

        const bool holes = locations->GetNumberOfElements() == 0 && word == 1;
        CVector2<int> dims;
        GetMyDims(image, dims);
        CConnectivity conn;
        Mex2Conn(AutoPtr<myA>(connArg), conn, dims.GetSize(), false);

        const IppDataType type = image->GetIppDataType();
        if (type == ipp8u || type == ipp8s || type == ipp16u || type == ipp16s || type == ipp32f || type == ipp64f) {
            Exception::Verify(locations->GetNumberOfElements() == 0 && word != 0,
                              "Locations and \"noholes\" apply to logical images only", __FILE__, __LINE__, 0);
        }
        AutoPtr<myArray> output = CreateMyNdArray(dims, MyType(type), false);
        AssignOutput(outputs, output, 0);
        if (image->GetNumberOfElements() == 0) return;

        switch (type) {
            case ipp1u: {
                ArrayNT<unsigned char> src, dst;
                GetArrayNT(image, src);
                GetArrayNT(output, dst);
                if (holes) {
                    ImFillHoles(src, dst, 1, conn);
                } else {
                    ArrayNT<int> seeds;
                    ImFillSeeds(locations, dims, seeds);
                    ImFillLocations(src, dst, seeds, 1, conn);
                }
                break;
            }
            case ipp8u: ImFillTyped<unsigned char>(image, output, conn); break;
            case ipp8s: ImFillTyped<signed char>(image, output, conn); break;
            case ipp16u: ImFillTyped<unsigned short>(image, output, conn); break;
            case ipp16s: ImFillTyped<short>(image, output, conn); break;
            case ipp32f: ImFillTyped<float>(image, output, conn); break;
            case ipp64f: ImFillTyped<double>(image, output, conn); break;
            default: Exception::Verify(false, "Unsupported type", __FILE__, __LINE__, 0);
        }
    });
}
