// BwMorphMex(operation, BW[, iterations])
// One of the named binary operations ("bothat", "bridge", "clean", "close", "diag",
// "dilate", "erode", "fatten", "fill", "hbreak", "majority", "perim4", "perim8",
// "open", "remove", "shrink", "skel" or "skeleton", "spur", "thicken", "thin",
// "tophat"; whole names, any case) applied to a two-dimensional binary image,
// `iterations` times (default 1; Inf until the image stops changing; a value between
// 0 and 1 counts as 1). The result is logical, of the image's size. Every non-zero
// element of a non-logical image is set (NaN too). "fatten", "hbreak", "shrink",
// "skel" and "spur" run on the transposed image.
#include <algorithm>
#include <cstring>

#include "ArrayNT.h"
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "Morphology/BwMorph.h"
#include "PayingGrain.h"
#include "TOperation.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

namespace {

const char* kBwMorphNames[] = {"bothat", "bridge", "clean",  "close",  "diag",     "dilate", "erode", "fatten",
                               "fill",   "hbreak", "majority", "perim4", "perim8", "open",   "remove", "shrink",
                               "skel",   "skeleton", "spur",  "thicken", "thin",    "tophat"};
const int kBwMorphCodes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 11, 14, 15, 16, 16, 17, 18, 19, 20};
const unsigned char kBwMorphTransposed[21] = {0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0};

// b(y, x) = a(x, y): strips of b's rows over the pool, each strip a tile of 64 x 64 at
// a time through a small buffer, so that a and b are both read and written along their
// rows (a column of an image whose row step is a power of two falls into few cache sets).
class CBwMorphTranspose : public CTOperation2d {
public:
    CBwMorphTranspose(const Array2dT<unsigned char>& a, Array2dT<unsigned char>& b) : a(a), b(b) {}
    void InitRegion() override { region = Roi2d<int>(0, 0, b.GetWidth(), b.GetHeight()); }
    // A byte read and written twice; a small image stays one block.
    bool SetGrainSize() override {
        PayingGrains2d(region.width, region.height, ElementWork{4.0, 1.0}, GetThreadPoolSize(), xGrain, yGrain);
        return true;
    }
    void ProcessBlock(Roi2d<int>& block) override {
        const int h = a.GetHeight(), xEnd = block.y + block.height;
        unsigned char tile[kTile][kTile];
        for (int x0 = block.y; x0 < xEnd; x0 += kTile) {
            const int nx = std::min(xEnd - x0, kTile);
            for (int y0 = 0; y0 < h; y0 += kTile) {
                const int ny = std::min(h - y0, kTile);
                for (int j = 0; j < ny; ++j) {
                    const unsigned char* r = a.GetRowData(y0 + j) + x0;
                    for (int i = 0; i < nx; ++i) tile[i][j] = r[i];
                }
                for (int i = 0; i < nx; ++i) std::memcpy(b.GetRowData(x0 + i) + y0, tile[i], static_cast<size_t>(ny));
            }
        }
    }

private:
    static constexpr int kTile = 64;
    const Array2dT<unsigned char>& a;
    Array2dT<unsigned char>& b;
};

void BwMorphTranspose(const Array2dT<unsigned char>& a, Array2dT<unsigned char>& b) {
    CBwMorphTranspose transpose(a, b);
    transpose.Run();
}

}  // namespace

extern "C" void BwMorphMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("BwMorph", nlhs, 1, 1, nrhs, 2, 3, 0);
        MexArgs args(3);
        for (int k = 0; k < nrhs; ++k) args[k] = GetMyA(prhs[k]);
        ArgumentTable table(3);
        table.names[0] = "Operation";
        table.classes[0] = csChar;
        table.attributes[0] = atNonEmpty | atVector;
        table.strings[0].strings = kBwMorphNames;
        table.strings[0].values = kBwMorphCodes;
        table.strings[0].count = 22;
        table.names[1] = "Image";
        table.classes[1] = csNumericArray | csLogical;
        table.attributes[1] = at2d | atReal | atImage;
        table.names[2] = "Iterations";
        table.classes[2] = csNumericArray | csLogical;
        table.attributes[2] = atPositive;
        table.defaults[2] = SimpleArray(1.0);
        CheckArguments(args, table, 0);
        AutoPtr<myArray> opArg(args[0]), image(args[1]), countArg(args[2]);
        const int M = image->GetM(), N = image->GetN();
        CVector2<int> dims;
        GetMyDims(image, dims);
        AutoPtr<myArray> output = CreateMyNdArray(dims, MyType(mtLogical), false);
        AssignOutput(outputs, output, 0);
        if (static_cast<long long>(M) * N == 0) return;
        int op = 0, count = 0;
        GetValue(opArg, op, 0);
        GetValue(countArg, count, 0);
        Array2dT<unsigned char> bw;
        GetBinaryImage(image, bw);
        Array2dT<unsigned char> result;
        GetArray2dT(output, result);
        if (op >= 0 && op <= 20 && kBwMorphTransposed[op]) {
            Array2dT<unsigned char> e(Size2d<int>(N, M), C1), f(Size2d<int>(N, M), C1);
            BwMorphTranspose(bw, e);
            BwMorph(e, f, op, count);
            BwMorphTranspose(f, result);
        } else {
            BwMorph(bw, result, op, count);
        }
    });
}
