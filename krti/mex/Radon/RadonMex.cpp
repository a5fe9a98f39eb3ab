// RadonMex(Image[, theta]) -> [R, xp]: parallel-beam projections of a 2-D image at the
// angles theta (degrees, counter-clockwise from the rightward axis; default 0 .. 179).
// R has one column per angle and one row per bin; xp holds the bins' positions
// relative to the centre pixel ((M - 1) / 2, (N - 1) / 2, integer halving). Double
// images are projected in double precision, logical, uint8, uint16, int16, int32 and
// single images in single precision (R and xp single); int8, uint32 and the 64-bit
// classes are refused.
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "mex/Radon/Radon.h"

namespace {

// The angles phi = (theta - 90) pi / 180 of the path's precision, each pass rounded.
template <class T>
void RadonAngles(const AutoPtr<myArray>& theta, VectorNT<T>& phi) {
    if (theta.Get() == nullptr || theta->IsEmpty()) {
        phi.Init(180);
        for (int i = 0; i < 180; ++i) phi.GetData()[i] = static_cast<T>(i);
    } else {
        phi.Init(theta->GetNumberOfElements());
        ConvertMyArray(theta, phi, false);
    }
    const T factor = std::is_same_v<T, float> ? static_cast<T>(0.01745329238474369) : static_cast<T>(0.017453292519943295);
    T* p = phi.GetData();
    for (int i = 0; i < phi.GetLength(); ++i) {
        const T shifted = p[i] + static_cast<T>(-90);
        p[i] = shifted * factor;
    }
}

template <class T>
void RadonRun(const Array2dT<T>& image, const AutoPtr<myArray>& theta, int nlhs, CSafeVector<mxArray*>& outputs) {
    const int M = image.roiWidth;
    const int N = image.roiHeight;
    const T centre[2] = {static_cast<T>((M - 1) / 2), static_cast<T>((N - 1) / 2)};
    VectorNT<T> phi;
    RadonAngles(theta, phi);
    VectorNT<T> bins;
    RadonBinPositions(Size2d<int>(M, N), bins, centre);
    const int nb = bins.GetLength();
    const MyType type(std::is_same_v<T, float> ? mtSingle : mtDouble);

    AutoPtr<myArray> R = CreateMyMatrix(Size2d<int>(nb, phi.GetLength()), type, false);
    AssignOutput(outputs, R, 0);
    AutoPtr<myArray> xp;
    if (nlhs > 1) {
        xp = CreateMyMatrix(Size2d<int>(nb, 1), type, false);
        AssignOutput(outputs, xp, 1);
    }
    Array2dT<T> projections;
    if (phi.GetLength() > 0) GetArray2dT(R, projections);
    else projections.Init(Size2d<int>(nb, 0), C1);
    RadonTransform(image, projections, phi, bins, centre);
    if (nlhs > 1) {
        VectorNT<T> positions;
        GetVectorNT(xp, positions);
        for (int i = 0; i < nb; ++i) positions.GetData()[i] = bins.GetData()[i];
    }
}

}  // namespace

extern "C" void RadonMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("Radon", nlhs, 1, 2, nrhs, 1, 2, 0);
        MexArgs args(2);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        ArgumentTable table(2);
        table.names[0] = "Image";
        table.classes[0] = UINT8Types() | csLogical | csNumericArray;
        table.attributes[0] = atReal | at2d;
        table.names[1] = "theta";
        table.classes[1] = csNumericArray;
        table.attributes[1] = atReal | atVector;
        CheckArguments(args, table, 0);
        AutoPtr<myArray> image(args[0]);
        AutoPtr<myArray> theta;
        if (args[1].Get() != nullptr) theta = AutoPtr<myArray>(args[1]);

        switch (image->GetIppDataType()) {
            case ipp32f: {
                Array2dT<float> view;
                GetArray2dT(image, view);
                RadonRun(view, theta, nlhs, outputs);
                break;
            }
            case ipp1u:
            case ipp8u:
            case ipp16u:
            case ipp16s:
            case ipp32s: {
                Array2dT<float> copy(Size2d<int>(image->GetM(), image->GetN()), C1);
                ConvertMyArray(image, copy, false);
                RadonRun(copy, theta, nlhs, outputs);
                break;
            }
            case ipp64f: {
                Array2dT<double> view;
                GetArray2dT(image, view);
                RadonRun(view, theta, nlhs, outputs);
                break;
            }
            default: Exception::Verify(false, "Unsupported type", __FILE__, __LINE__, 0);
        }
    });
}
