// StdFilterMex(Image[, NHood[, PadType[, PadVal]]]) -> single: the standard deviation
// (normalised by S - 1) of the image values under the set elements of NHood (default
// 3 x 3 ones), NHood element (i, j) of an m x n neighbourhood over image element
// (r - m / 2 + i, c - n / 2 + j), the image extended by "symmetric" (default),
// "const" (PadVal, its first element, default 0), "replicate" or "circular". Every
// class, logical included, is taken by value in single precision. A neighbourhood with
// fewer than two set elements is refused: "Mask must contain more than one element".
// Its messages name it "Std Filter".
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "Filters/NhoodBorder.h"
#include "Filters/NhoodMask.h"
#include "Filters/StdFilt.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

namespace {

const char* kStdFilterWords[] = {"const", "circular", "replicate", "symmetric"};
const int kStdFilterModes[] = {1, 4, 3, 2};

}  // namespace

extern "C" void StdFilterMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("Std Filter", nlhs, 1, 1, nrhs, 1, 4, 0);

        MexArgs args(4);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        ArgumentTable table(4);
        table.names[0] = "Image";
        table.classes[0] = UINT8Types() | 0x20002;
        table.attributes[0] = atReal | at2d;
        table.names[1] = "NHood";
        table.classes[1] = UINT8Types() | 0x20002;
        table.attributes[1] = atReal | at2d;
        table.defaults[1] = EmptyArray();
        table.names[2] = "PadType";
        table.classes[2] = csChar;
        table.strings[2].strings = kStdFilterWords;
        table.strings[2].values = kStdFilterModes;
        table.strings[2].count = 4;
        table.defaults[2] = SimpleArray("symmetric");
        table.names[3] = "PadVal";
        table.classes[3] = 0x20000;
        table.attributes[3] = atReal | atVector;
        table.defaults[3] = SimpleArray(0.0);
        CheckArguments(args, table, 0);

        AutoPtr<myArray> image(args[0]);
        AutoPtr<myArray> nhood(args[1]);
        CVector2<int> dims;
        GetMyDims(image, dims);
        AutoPtr<myArray> output = CreateMyMatrix(Size2d<int>(dims[0], dims[1]), MyType(ipp32f), false);
        AssignOutput(outputs, output, 0);
        if (image->GetNumberOfElements() == 0) return;

        // The neighbourhood in its own orientation (StdFilt correlates directly).
        Array2dT<unsigned char> mask;
        if (nhood->GetNumberOfElements() != 0) {
            CVector2<int> md;
            GetMyDims(nhood, md);
            Exception::Verify(md[0] * static_cast<long long>(md[1]) > 1, "Mask must contain more than one element",
                              __FILE__, __LINE__, 0);
        }
        GetNhoodMask(nhood, 3, mask);
        int mode = 2;
        GetValue(AutoPtr<myArray>(args[2]), mode, 0);
        double pad = 0;
        GetValue(AutoPtr<myArray>(args[3]), pad, 0);

        const Margins2d m = NhoodMargins(dims[0], dims[1], mask.GetWidth(), mask.GetHeight(), sizeof(float));
        Array2dT<float> single(Size2d<int>(dims[0], dims[1]), C1);
        ConvertMyArray(image, single, false);
        Array2dT<float> bordered;
        NhoodBorderedCopy(single, bordered, m, mode, static_cast<float>(pad));
        Array2dT<float> dst;
        GetArray2dT(output, dst);
        StdFilt(bordered, dst, mask);
    });
}
