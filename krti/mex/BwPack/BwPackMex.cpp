// BwPackMex("Pack", BW) / BwPackMex("UnPack", BWP[, Height])
// Packs a binary image into 32-bit words, 32 pixels of a column per word, or unpacks
// such words back into a logical image. Packed: a uint32 matrix of ceil(M / 32) x N;
// bit b of element (k, c) holds the pixel of row 32k + b, column c; bits for rows at or
// beyond M are 0. "BW" may be logical or any numeric class (every non-zero element is
// set); an empty "BW" gives an empty uint32 array. Unpacking gives Height x N (default
// 32 x the packed rows); rows beyond 32 x the packed rows stay false.
// Its messages name it "BwPack" or "BwUnPack" (by operation).
#include <algorithm>

#include "ArrayNT.h"
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

// Word x / 32 of packed row y receives pixel (x, y) in bit x mod 32; the words start at 0.
void BwPackWords(const Array2dT<unsigned char>& image, Array2dT<unsigned int>& packed) {
    Require(image.GetHeight() == packed.GetHeight(), "Sizes mismatch");
    const int w = image.GetWidth();
    for (int y = 0; y < image.GetHeight(); ++y) {
        const unsigned char* s = image.GetRowData(y);
        unsigned int* d = packed.GetRowData(y);
        for (int x = 0; x < w; ++x) d[x >> 5] |= static_cast<unsigned int>(s[x] != 0) << (x & 31);
    }
}

// Pixel (x, y) = bit x mod 32 of word x / 32 of packed row y, over the image's width.
void BwUnpackWords(const Array2dT<unsigned int>& packed, Array2dT<unsigned char>& image) {
    Require(image.GetHeight() == packed.GetHeight(), "Sizes mismatch");
    const int w = image.GetWidth();
    for (int y = 0; y < image.GetHeight(); ++y) {
        const unsigned int* s = packed.GetRowData(y);
        unsigned char* d = image.GetRowData(y);
        for (int x = 0; x < w; ++x) d[x] = static_cast<unsigned char>((s[x >> 5] >> (x & 31)) & 1u);
    }
}

extern "C" void BwPackMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("BwPack", nlhs, 1, 1, nrhs, 1, 3, 0);
        MexArgs args(3);
        for (int k = 0; k < nrhs; ++k) args[k] = GetMyA(prhs[k]);
        static const char* kBwPackWords[] = {"Pack", "UnPack"};
        static const int kBwPackCodes[] = {0, 1};
        {
            MexArgs first(1);
            first[0] = args[0];
            ArgumentTable table(1);
            table.names[0] = "Operation";
            table.classes[0] = csChar;
            table.attributes[0] = atNonEmpty | atReal | atImage;
            table.strings[0].strings = kBwPackWords;
            table.strings[0].values = kBwPackCodes;
            table.strings[0].count = 2;
            CheckArguments(first, table, 0);
            args[0] = first[0];
        }
        int code = 0;
        GetValue(AutoPtr<myArray>(args[0]), code, 0);
        if (code == 0) {
            CheckArgsCount("BwPack", nlhs, 1, 1, nrhs - 1, 1, 1, 0);
            CheckArgument(args[1], csNumericArray | csLogical, at2d | atReal, "BW", 1, nullptr);
            AutoPtr<myArray> bw(args[1]);
            if (bw->GetNumberOfElements() == 0) {
                AutoPtr<myArray> output = CreateMyVector(0, MyType(mtUint32), false);
                AssignOutput(outputs, output, 0);
                return;
            }
            const int M = bw->GetM(), N = bw->GetN();
            Array2dT<unsigned char> image;
            GetBinaryImage(bw, image);
            AutoPtr<myArray> output = CreateMyMatrix(Size2d<int>((M + 31) / 32, N), MyType(mtUint32), false);
            AssignOutput(outputs, output, 0);
            Array2dT<unsigned int> packed;
            GetArray2dT(output, packed);
            BwPackWords(image, packed);
            return;
        }
        CheckArgsCount("BwUnPack", nlhs, 1, 1, nrhs - 1, 1, 2, 0);
        CheckArgument(args[1], csUint32, at2d | atReal, "BWP", 1, nullptr);
        AutoPtr<myArray> bwp(args[1]);
        const int M = bwp->GetM(), N = bwp->GetN();
        long long height = 32LL * M;
        if (nrhs == 3) {
            CheckArgument(args[2], csNumericArray | csLogical, atNonEmpty | atScalar | atReal | atInteger | atPositive,
                          "Height", 2, nullptr);
            double value = 0;
            GetValue(AutoPtr<myArray>(args[2]), value, 0);
            Require(value <= 2147483647.0, "Height is too large");
            height = static_cast<long long>(value);
        }
        Require(height <= 2147483647LL, "Height is too large");
        AutoPtr<myArray> output = CreateMyMatrix(Size2d<int>(static_cast<int>(height), N), MyType(mtLogical), false);
        AssignOutput(outputs, output, 0);
        if (N == 0 || height == 0) return;
        Array2dT<unsigned int> packed;
        if (M > 0) GetArray2dT(bwp, packed);
        Array2dT<unsigned char> image, region;
        GetArray2dT(output, image);
        const int w = static_cast<int>(std::min<long long>(32LL * M, height));
        if (w == 0) return;
        image.GetRoiView(Roi2d<int>(0, 0, w, N), region);
        BwUnpackWords(packed, region);
    });
}
