// EntropyFilterMex(Image[, NHood]) -> single: the entropy in bits, -sum p log2 p, of the
// values under the odd-sized neighbourhood's set elements (default 9 x 9 ones) around
// every pixel, the image mirrored ("symmetric") beyond its edges. uint8 images are
// taken as they are, uint16, int16, single and double mapped onto 0 .. 255 by their
// class range (saturating), logical images as 0 and 1 - every class through the same
// local histograms, so entropies are never negative and a neighbourhood without set
// elements gives 0.
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "Filters/EntropyFilter2.h"
#include "Filters/NhoodBorder.h"
#include "Filters/NhoodMask.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"

extern "C" void EntropyFilterMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("EntropyFilter", nlhs, 1, 1, nrhs, 1, 2, 0);

        MexArgs args(2);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        ArgumentTable table(2);
        table.names[0] = "Image";
        table.classes[0] = UINT8Types() | 0x332;
        table.attributes[0] = 0x1052;
        table.names[1] = "NHood";
        table.classes[1] = 0x20002;
        table.attributes[1] = 0x1050;
        table.defaults[1] = EmptyArray();
        CheckArguments(args, table, 0);

        AutoPtr<myArray> image(args[0]);
        AutoPtr<myArray> nhood(args[1]);
        CVector2<int> dims;
        GetMyDims(image, dims);
        AutoPtr<myArray> output = CreateMyMatrix(Size2d<int>(dims[0], dims[1]), MyType(ipp32f), false);
        AssignOutput(outputs, output, 0);

        Array2dT<unsigned char> mask;
        GetNhoodMask(nhood, 9, mask);
        const int w = mask.GetWidth(), h = mask.GetHeight();
        Exception::Verify(w % 2 == 1 && h % 2 == 1, "Neighborhood must be of odd size in both dimensions", __FILE__,
                          __LINE__, 0);

        const IppDataType type = image->GetIppDataType();
        const bool supported = type == ipp1u || type == ipp8u || type == ipp16u || type == ipp16s || type == ipp32f ||
                               type == ipp64f;
        Exception::Verify(supported, "Unsupported type", __FILE__, __LINE__, 0);

        const Margins2d m = NhoodExactMargins(dims[0], dims[1], w / 2, w - w / 2 - 1, h / 2, h - h / 2 - 1, 1);
        Array2dT<unsigned char> bytes;
        if (type == ipp1u || type == ipp8u) {
            GetArray2dT(image, bytes);
        } else {
            bytes = Array2dT<unsigned char>(Size2d<int>(dims[0], dims[1]), C1);
            ConvertMyArray(image, bytes);
        }
        Array2dT<unsigned char> bordered;
        NhoodBorderedCopy(bytes, bordered, m, kBorderSymmetric, static_cast<unsigned char>(0));
        Array2dT<float> dst;
        GetArray2dT(output, dst);
        EntropyFilter2(bordered, dst, mask);
    });
}
