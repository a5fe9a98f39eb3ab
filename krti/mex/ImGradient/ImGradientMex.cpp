// [Gy, Gx] = ImGradientMex(Image): the two directional derivatives of every M x N plane of
// a 2-d or 3-d image, central differences inside and one-sided differences on the
// first and last rows and columns. Gx (second output) differs along the rows (the
// first dimension), Gy (first output) along the columns. Image: uint8, uint16, int16,
// single or double, real, non-empty, at most three dimensions, planes of at least
// 3 x 3; double images give double results, the others single.
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "Filters/GradientModulus.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"

namespace {

template <class T>
void ImGradientPlanes(const Array2dT<T>& image, const AutoPtr<myArray>& second, const AutoPtr<myArray>& first,
                      int planes, const Size2d<int>& plane) {
    Array2dT<T> gx, gy;
    GetArray2dT(second, gx);
    GetArray2dT(first, gy);
    for (int i = 0; i < planes; ++i) {
        const Roi2d<int> r(0, i * plane.height, plane.width, plane.height);
        Array2dT<T> s, x, y;
        image.GetRoiView(r, s);
        gx.GetRoiView(r, x);
        gy.GetRoiView(r, y);
        ImageGradient(s, x, y);
    }
}

}  // namespace

extern "C" void ImGradientMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("ImGradient", nlhs, 2, 2, nrhs, 1, 1, 0);

        MexArgs args(1);
        args[0] = GetMyA(prhs[0]);
        ArgumentTable table(1);
        table.names[0] = "Image";
        table.classes[0] = UINT8Types() | csNumericArray;
        table.attributes[0] = atNonEmpty | at3d | atReal | atImage;
        CheckArguments(args, table, 0);
        AutoPtr<myArray> image(args[0]);

        CVector2<int> dims;
        GetMyDims(image, dims);
        const int planes = dims.GetSize() == 3 ? dims[2] : 1;
        const int M = image->GetM();
        const int N = planes > 0 ? image->GetN() / planes : 0;
        const IppDataType type = image->GetIppDataType();
        const MyType outType(type == ipp64f ? mtDouble : mtSingle);
        AutoPtr<myArray> second = CreateMyNdArray(dims, outType, false);
        AssignOutput(outputs, second, 1);
        AutoPtr<myArray> first = CreateMyNdArray(dims, outType, false);
        AssignOutput(outputs, first, 0);

        // An image with a zero dimension (3 x 3 x 0) passes the checks: empty results.
        if (image->GetNumberOfElements() == 0) return;
        const Size2d<int> plane(M, N);
        switch (type) {
            case ipp8u:
            case ipp16u:
            case ipp16s: {
                Array2dT<float> work(Size2d<int>(M, image->GetN()), C1);
                ConvertMyArray(image, work, false);
                ImGradientPlanes(work, second, first, planes, plane);
                break;
            }
            case ipp32f: {
                Array2dT<float> view;
                GetArray2dT(image, view);
                ImGradientPlanes(view, second, first, planes, plane);
                break;
            }
            case ipp64f: {
                Array2dT<double> view;
                GetArray2dT(image, view);
                ImGradientPlanes(view, second, first, planes, plane);
                break;
            }
            default: Exception::Verify(false, "Unsupported type", __FILE__, __LINE__, 0);
        }
    });
}
