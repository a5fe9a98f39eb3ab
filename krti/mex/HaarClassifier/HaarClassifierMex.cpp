// HaarClassifierMex(Image, Model, "Mask", mask, "Scale", scales) -> L x 4 double
// [x y x+w y+h] per accepted window, x along the image's rows and y along its columns,
// both 0-based; windows of every scale in scale order, within a scale in position order
// (column, then row of the host image: the engine's y, then x). Not merged or sorted.
// Model: a struct array, one element per stage, fields by position: threshold,
// rectangles R x 4 ([y x height width] of the engine), weights (R), classifier
// thresholds, below votes, above votes (C each) and rectangles per classifier (C, 2 or
// 3). Images other than uint8 are range-mapped to uint8; a mask allows a window where
// it is non-zero (any class) at the window's centre pixel. At scales of 2 and more only
// every s-th position is tried. A model whose unscaled window is below 3 x 3 is refused
// ("Region Size Error"); a scale whose window is below 3 or larger than the image finds
// nothing.
#include <climits>
#include <cmath>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "NIPPI/NIppiSet.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "mex/HaarClassifier/HaarDetector.h"

namespace {

// Field f of stage i as a numeric array.
AutoPtr<myArray> HaarField(AutoPtr<myStructArray>& model, int i, int f) {
    return AutoPtr<myArray>(model->GetField(i, f));
}

VectorNT<float> HaarFloats(const AutoPtr<myArray>& a) {
    VectorNT<float> v(static_cast<int>(a->GetNumberOfElements()));
    ConvertMyArray(a, v, false);
    return v;
}

void HaarReadStage(HaarDetector& detector, AutoPtr<myStructArray>& model, int i) {
    float threshold = 0.0f;
    GetValue(HaarField(model, i, 0), threshold, 0);
    AutoPtr<myArray> rectArg = HaarField(model, i, 1);
    Require(rectArg->GetN() == 4, "Feature array must be of size (Feature number)x(4)");
    const int R = rectArg->GetM();
    CVector2<IppiRect> rectangles(R);
    if (R > 0) {
        Array2dT<int> values(Size2d<int>(R, 4), C1);
        ConvertMyArray(rectArg, values);
        for (int j = 0; j < R; ++j)
            rectangles[j] = IppiRect{values.GetRowData(1)[j], values.GetRowData(0)[j], values.GetRowData(3)[j],
                                     values.GetRowData(2)[j]};
    }
    const VectorNT<float> weights = HaarFloats(HaarField(model, i, 2));
    const VectorNT<float> thresholds = HaarFloats(HaarField(model, i, 3));
    const VectorNT<float> below = HaarFloats(HaarField(model, i, 4));
    const VectorNT<float> above = HaarFloats(HaarField(model, i, 5));
    AutoPtr<myArray> countArg = HaarField(model, i, 6);
    VectorNT<int> counts(static_cast<int>(countArg->GetNumberOfElements()));
    ConvertMyArray(countArg, counts);
    detector.SetStage(i, threshold, rectangles, weights, thresholds, below, above, counts);
}

}  // namespace

extern "C" void HaarClassifierMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("HaarClassifier", nlhs, 1, 1, nrhs, 2, 6, 0);
        MexArgs args(6);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        const AutoPtr<myA> maskArg =
            ParsePropertyValues("Mask", args, AutoPtr<myA>(), csNumericArray | csLogical, atNonEmpty | at2d | atReal);
        const AutoPtr<myA> scaleArg = ParsePropertyValues("Scale", args, SimpleArray(1.0), csNumericArray,
                                                          atNonEmpty | atVector | atReal | atPositive);
        ArgumentTable table(args.GetSize());
        table.names[0] = "Image";
        table.classes[0] = csNumericArray;
        table.attributes[0] = atNonEmpty | at2d | atReal;
        table.names[1] = "Model";
        table.classes[1] = csStruct;
        for (int i = 2; i < args.GetSize(); ++i) table.names[i] = nullptr;
        CheckArguments(args, table, 0);
        AutoPtr<myArray> image(args[0]);
        AutoPtr<myStructArray> model(args[1]);

        AutoPtr<myArray> scaleValues(scaleArg);
        VectorNT<double> scales(static_cast<int>(scaleValues->GetNumberOfElements()));
        ConvertMyArray(scaleValues, scales, false);
        const int M = image->GetM(), N = image->GetN();
        const Size2d<int> size(M, N);

        Array2dT<unsigned char> allowed;
        if (maskArg.Get() != nullptr) {
            AutoPtr<myArray> mask(maskArg);
            Require(mask->GetM() == M && mask->GetN() == N, "The image and mask must have the same size.");
            if (mask->GetIppDataType() == ipp1u || mask->GetIppDataType() == ipp8u) {
                GetArray2dT(mask, allowed);
            } else {
                allowed = Array2dT<unsigned char>(size, C1);
                ConvertMyArrayToBinary(mask, allowed, true);
            }
        } else {
            allowed = Array2dT<unsigned char>(size, C1);
            CheckIpp(ippiSet(allowed, static_cast<unsigned char>(1)));
        }

        const int S = static_cast<int>(model->GetNumberOfElements());
        HaarDetector detector(S);
        for (int i = 0; i < S; ++i) HaarReadStage(detector, model, i);
        Require(detector.GetBaseWidth() >= 3 && detector.GetBaseHeight() >= 3, "Region Size Error");

        Array2dT<unsigned char> pixels;
        if (image->GetIppDataType() == ipp8u) {
            GetArray2dT(image, pixels);
        } else {
            pixels = Array2dT<unsigned char>(size, C1);
            ConvertMyArray(image, pixels);
        }
        Array2dT<float> sum(Size2d<int>(M + 1, N + 1), C1);
        Array2dT<double> squareSum(Size2d<int>(M + 1, N + 1), C1);
        detector.ComputeIntegrals(pixels, sum, squareSum);
        const int step = sum.GetRowStep() / static_cast<int>(sizeof(float));

        for (int k = 0; k < scales.GetLength(); ++k) {
            const double s = scales.GetData()[k];
            int w = 0, h = 0;
            if (!detector.ScaledWindow(s, w, h) || w < 3 || h < 3 || w > M || h > N) continue;
            detector.SetScale(step, 1, 9.9999997e-05, s);
            w = detector.GetWindowWidth();
            h = detector.GetWindowHeight();
            const int W = M - w + 1, H = N - h + 1, ox = w / 2 - 1, oy = h / 2 - 1;
            Array2dT<unsigned char> positions;
            if (s < 2.0) {
                allowed.GetRoiView(Roi2d<int>(ox, oy, W, H), positions);
            } else {
                positions = Array2dT<unsigned char>(Size2d<int>(W, H), C1);
                CheckIpp(ippiSet(positions, static_cast<unsigned char>(0)));
                const float fs = static_cast<float>(s);
                for (float yf = 0.0f; yf < static_cast<float>(H); yf += fs) {
                    const int y = static_cast<int>(yf);
                    for (float xf = 0.0f; xf < static_cast<float>(W); xf += fs) {
                        const int x = static_cast<int>(xf);
                        if (allowed.GetRowData(y + oy)[x + ox] != 0) positions.GetRowData(y)[x] = 1;
                    }
                }
            }
            detector.Detect(sum, squareSum, positions);
        }

        const std::vector<IppiRect>& found = detector.GetDetections();
        const int L = static_cast<int>(found.size());
        AutoPtr<myArray> result = CreateMyMatrix(Size2d<int>(L, 4), MyType(mtDouble), false);
        AssignOutput(outputs, result, 0);
        if (L == 0) return;
        Array2dT<double> view;
        GetArray2dT(result, view);
        for (int o = 0; o < L; ++o) {
            const IppiRect& r = found[static_cast<size_t>(o)];
            view.GetRowData(0)[o] = r.x;
            view.GetRowData(1)[o] = r.y;
            view.GetRowData(2)[o] = static_cast<double>(r.x) + r.width;
            view.GetRowData(3)[o] = static_cast<double>(r.y) + r.height;
        }
    });
}
