// RangeFilterMex(Image[, NHood[, PadType[, PadVal]]]) -> single: the largest minus the
// smallest image value under the mask's non-zero elements (default 3 x 3 ones), the
// element (i, j) of an m x n mask over image element (r + i - m / 2, c + j - n / 2),
// positions outside the image left out (RangeFilter.h). Classes: logical, uint8,
// uint16, int16, single, double (int16 and double through single precision, values
// kept). PadType and PadVal are accepted and have no effect.
// Its messages name it "Range Filter".
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "Filters/NhoodMask.h"
#include "Filters/RangeFilter.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"

extern "C" void RangeFilterMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("Range Filter", nlhs, 1, 1, nrhs, 1, 4, 0);

        MexArgs args(4);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        ArgumentTable table(4);
        table.names[0] = "Image";
        table.classes[0] = UINT8Types() | 0x20002;
        table.attributes[0] = 0x1052;
        table.names[1] = "NHood";
        table.classes[1] = 0x20002;
        table.attributes[1] = 0x1050;
        table.defaults[1] = EmptyArray();
        table.names[2] = "PadType";
        table.names[3] = "PadVal";
        CheckArguments(args, table, 0);

        AutoPtr<myArray> image(args[0]);
        AutoPtr<myArray> nhood(args[1]);
        CVector2<int> dims;
        GetMyDims(image, dims);
        // Every element is written by the filter below.
        CVector2<int> outDims(2);
        outDims[0] = dims[0];
        outDims[1] = dims[1];
        AutoPtr<myArray> output = CreateMyNdArrayUncleared(outDims, MyType(ipp32f));
        AssignOutput(outputs, output, 0);

        Array2dT<unsigned char> mask;
        GetNhoodMask(nhood, 3, mask);

        Array2dT<float> dst;
        GetArray2dT(output, dst);
        switch (image->GetIppDataType()) {
            case ipp1u:
            case ipp8u: {
                Array2dT<unsigned char> src;
                GetArray2dT(image, src);
                RangeFilter(src, dst, mask);
                break;
            }
            case ipp16u: {
                Array2dT<unsigned short> src;
                GetArray2dT(image, src);
                RangeFilter(src, dst, mask);
                break;
            }
            case ipp32f: {
                Array2dT<float> src;
                GetArray2dT(image, src);
                RangeFilter(src, dst, mask);
                break;
            }
            case ipp16s:
            case ipp64f: {
                Array2dT<float> src(Size2d<int>(dims[0], dims[1]), C1);
                ConvertMyArray(image, src, false);
                RangeFilter(src, dst, mask);
                break;
            }
            default: Exception::Verify(false, "unsupported type", __FILE__, __LINE__, 0);
        }
    });
}
