// SSD2Mex(Tpl, Src[, Size]) -> single map of the normalised squared distance
// sum (S - T)^2 / sqrt(sum T^2 sum S^2) of the template over every placement.
// Tpl, Src: logical or numeric, non-empty, 2-d, real, finite; the template may not
// have more rows or columns than the source. Size: "valid" (default), "same" or
// "full", in any letter case (the sizes of NCC).
// Two logical, uint8, int8, uint16 or single inputs of one class are read in place;
// everything else is copied into single precision by value. No spread test and no
// scaling: a template of zeros reaches the map, where a window of zeros scores 0 and
// any other window +Inf. Source samples outside the image ("same", "full") are 0.
// Its messages name it "SSD".
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "Registration/MatchArguments.h"
#include "Registration/Registration.h"
#include "TypesConversion/GetValue.h"

namespace {

template <class T>
void DistanceInPlace(const AutoPtr<myArray>& tpl, const AutoPtr<myArray>& src, Array2dT<float>& map, int shape) {
    Array2dT<T> t, s;
    GetArray2dT(tpl, t);
    GetArray2dT(src, s);
    SqrDistanceMap(s, t, map, shape);
}

}  // namespace

// The argument table of SSD: Tpl, Src, Size (a char vector, default "valid").
void ReadSSD2Arguments(MexArgs& args) {
    ArgumentTable table(3);
    SetMatchImageArguments(table);
    SetMatchSizeArgument(table, "valid", atVector | atImage);
    CheckArguments(args, table, 0);
}

extern "C" void SSD2Mex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("SSD", nlhs, 1, 1, nrhs, 2, 3, 0);

        MexArgs args(3);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        ReadSSD2Arguments(args);
        AutoPtr<myArray> tpl(args[0]);
        AutoPtr<myArray> src(args[1]);
        AutoPtr<myArray> size(args[2]);
        int shape = 1;
        GetValue(size, shape, 0);

        CheckTemplateSize(tpl, src);
        Array2dT<float> map;
        CreateMatchMap(outputs,
                       GetSqrDistanceMapSize(Size2d<int>(src->GetM(), src->GetN()),
                                             Size2d<int>(tpl->GetM(), tpl->GetN()), shape),
                       map);

        const IppDataType type = tpl->GetIppDataType();
        if (type == src->GetIppDataType()) {
            switch (type) {
                case ipp1u:
                case ipp8u: DistanceInPlace<unsigned char>(tpl, src, map, shape); return;
                case ipp8s: DistanceInPlace<signed char>(tpl, src, map, shape); return;
                case ipp16u: DistanceInPlace<unsigned short>(tpl, src, map, shape); return;
                case ipp32f: DistanceInPlace<float>(tpl, src, map, shape); return;
                default: break;
            }
        }
        Array2dT<float> s, t;
        ConvertToSingle(src, s);
        ConvertToSingle(tpl, t);
        SqrDistanceMap(s, t, map, shape);
    });
}
