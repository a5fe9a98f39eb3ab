// Mat2GrayMex(Image[, Range]) -> double image of the same dimensions in [0, 1]
// Image: logical or numeric, real, non-empty. Range: two numbers [low high]; without
// it the image's minimum and maximum. low maps to 0 and high to 1, linearly; values
// beyond the bounds are clamped to 0 and 1, and so is a constant image (equal
// bounds), whose values are kept before the clamp. NaN stays NaN.
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "ipp.h"
#include "mex/Mat2Gray/Mat2Gray.h"

extern "C" void Mat2GrayMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("Mat2Gray", nlhs, 1, 1, nrhs, 1, 2, 0);

        MexArgs args(2);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        ArgumentTable table(2);
        table.names[0] = "Image";
        table.classes[0] = UINT8Types() | csLogical | csNumericArray;
        table.attributes[0] = atNonEmpty | atReal | atImage;
        table.names[1] = "Range";
        table.classes[1] = csNumericArray;
        table.attributes[1] = atNonEmpty | atVector | atReal | atImage;
        CheckArguments(args, table, 0);

        AutoPtr<myArray> image(args[0]);
        AutoPtr<myArray> range(args[1]);
        args[0].Reset();
        args[1].Reset();

        CVector2<int> dims;
        GetMyDims(image, dims);
        AutoPtr<myArray> output = CreateMyNdArray(dims, MyType(mtDouble), false);
        AssignOutput(outputs, output, 0);

        double low = 0, high = 0;
        const bool rangeGiven = range.Get() != nullptr;
        if (rangeGiven) {
            Exception::Verify(range->GetNumberOfElements() == 2,
                              "Second input argument, \"Range\" should have 2 elements", __FILE__, __LINE__, 0);
            GetValue(range, low, 0);
            GetValue(range, high, 1);
        }

        VectorNT<double> out;
        GetVectorNT(output, out);
        switch (image->GetIppDataType()) {
            case ipp1u:
            case ipp8u: Mat2GrayT<unsigned char>(image, out, low, high, rangeGiven); break;
            case ipp8s: Mat2GrayT<signed char>(image, out, low, high, rangeGiven); break;
            case ipp16u: Mat2GrayT<unsigned short>(image, out, low, high, rangeGiven); break;
            case ipp16s: Mat2GrayT<short>(image, out, low, high, rangeGiven); break;
            case ipp32s: Mat2GrayT<int>(image, out, low, high, rangeGiven); break;
            case ipp32f: Mat2GrayT<float>(image, out, low, high, rangeGiven); break;
            case ipp64f: Mat2GrayT<double>(image, out, low, high, rangeGiven); break;
            default: {
                VectorNT<double> values(out.GetLength());
                ConvertMyArray(image, values, false);
                Mat2GrayValues(values, out, low, high, rangeGiven);
            }
        }

        // The workers clamp in every case: the bounds of a constant image leave its own
        // values, which need not lie in [0, 1].
    });
}
