// NCC2Mex(Tpl, Src[, Size]) -> single map of the normalised cross-correlation of the
// template over the source, both means removed.
// Tpl, Src: logical or numeric, non-empty, 2-d, real, finite; the template may not
// have more rows or columns than the source. Size: "full" (default), "same" or
// "valid", in any letter case: (Ms + Mt - 1) x (Ns + Nt - 1), Ms x Ns, or
// (Ms - Mt + 1) x (Ns - Nt + 1).
// Two logical, uint8, int8 or uint16 inputs of one class are read in place; a
// template without spread (maximum = minimum) is refused. Everything else (single,
// other classes, two classes) is copied into single precision by value; the copies,
// never the caller's arrays, are scaled into [-1, 1] when their magnitude exceeds 1,
// and a template whose values span 2^-23 or less is refused.
// Scores: "full" places the template from x - Mt + 1, "same" is the centre of the full
// map (anchor (Mt - 1) / 2); source samples outside the image are 0 and enter the
// window means. A source window without variance scores 0.
// Its messages name it "NCC".
#include <algorithm>
#include <cmath>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "NIPPI/NIppiArithC.h"
#include "NIPPI/NIppiExtrema.h"
#include "Registration/MatchArguments.h"
#include "Registration/Registration.h"
#include "TypesConversion/GetValue.h"

namespace {

const char* kNoSpread = "Standard deviation of Tpl must be > 0";

// Typed path: the template's spread, then the map, both views in place.
template <class T>
void CorrelateInPlace(const AutoPtr<myArray>& tpl, const AutoPtr<myArray>& src, Array2dT<float>& map, int shape) {
    Array2dT<T> t, s;
    GetArray2dT(tpl, t);
    GetArray2dT(src, s);
    T lo = T(), hi = T();
    const bool empty = tpl->GetNumberOfElements() == 0;
    if (!empty) Exception::VerifyIPP(ippiMinMax(t, &lo, &hi), __FILE__, __LINE__);
    Exception::Verify(!empty && hi > lo, kNoSpread, __FILE__, __LINE__, 0);
    CrossCorrMap(s, t, map, shape);
}

void MinMax(const Array2dT<float>& image, float& lo, float& hi) {
    lo = hi = 0;
    if (static_cast<long long>(image.roiWidth) * image.roiHeight > 0)
        Exception::VerifyIPP(ippiMinMax(image, &lo, &hi), __FILE__, __LINE__);
}

}  // namespace

// The argument table of NCC: Tpl, Src, Size (default "full").
void ReadNCC2Arguments(MexArgs& args) {
    ArgumentTable table(3);
    SetMatchImageArguments(table);
    SetMatchSizeArgument(table, "full", 0);
    CheckArguments(args, table, 0);
}

// Scales the image in place by 1 / m, m = max(|minimum|, |maximum|) in single
// precision, when m exceeds 1.
void NormalizeMagnitude(Array2dT<float>& image, float minimum, float maximum) {
    const float m = std::max(std::fabs(minimum), std::fabs(maximum));
    if (m > 1) Exception::VerifyIPP(ippiMulC(image, 1.0f / m), __FILE__, __LINE__);
}

extern "C" void NCC2Mex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("NCC", nlhs, 1, 1, nrhs, 2, 3, 0);

        MexArgs args(3);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        ReadNCC2Arguments(args);
        AutoPtr<myArray> tpl(args[0]);
        AutoPtr<myArray> src(args[1]);
        AutoPtr<myArray> size(args[2]);
        int shape = 0;
        GetValue(size, shape, 0);

        CheckTemplateSize(tpl, src);
        Array2dT<float> map;
        CreateMatchMap(outputs,
                       GetCrossCorrMapSize(Size2d<int>(src->GetM(), src->GetN()),
                                           Size2d<int>(tpl->GetM(), tpl->GetN()), shape),
                       map);

        const IppDataType type = tpl->GetIppDataType();
        if (type == src->GetIppDataType()) {
            switch (type) {
                case ipp1u:
                case ipp8u: CorrelateInPlace<unsigned char>(tpl, src, map, shape); return;
                case ipp8s: CorrelateInPlace<signed char>(tpl, src, map, shape); return;
                case ipp16u: CorrelateInPlace<unsigned short>(tpl, src, map, shape); return;
                default: break;
            }
        }
        // Single precision: private copies, so the scaling never reaches the caller.
        Array2dT<float> s, t;
        ConvertToSingle(src, s);
        ConvertToSingle(tpl, t);
        float lo = 0, hi = 0;
        MinMax(s, lo, hi);
        NormalizeMagnitude(s, lo, hi);
        MinMax(t, lo, hi);
        Exception::Verify(tpl->GetNumberOfElements() > 0 && hi - lo > 1.1920928955078125e-07, kNoSpread, __FILE__,
                          __LINE__, 0);
        NormalizeMagnitude(t, lo, hi);
        CrossCorrMap(s, t, map, shape);
    });
}
