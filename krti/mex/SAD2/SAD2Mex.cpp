// SAD2Mex(Tpl, Src) -> double map of the sums of absolute differences of the template
// over every placement wholly inside the source: (Ms - Mt + 1) x (Ns - Nt + 1).
// Tpl, Src: logical or numeric, non-empty, 2-d, real, finite; the template may not
// have more rows or columns than the source. Two logical, uint8, uint16 or single
// inputs of one class are read in place; everything else (int8 included) is copied
// into single precision by value. The map is shared out over the thread pool; the
// platform's own thread count is 1 meanwhile and restored on every way out.
// Its messages name it "SAD".
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "Registration/MatchArguments.h"
#include "Registration/Registration.h"
#include "ipp.h"

namespace {

// Holds the platform's thread count at 1 for its lifetime and puts back the count it
// found, however the scope is left.
class PlatformThreadsOff {
public:
    PlatformThreadsOff() {
        Exception::VerifyIPP(ippGetNumThreads(&saved_), __FILE__, __LINE__);
        Exception::VerifyIPP(ippSetNumThreads(1), __FILE__, __LINE__);
    }
    ~PlatformThreadsOff() {
        if (!restored_) ippSetNumThreads(saved_);
    }
    // The normal way out, with the status checked.
    void Restore() {
        restored_ = true;
        Exception::VerifyIPP(ippSetNumThreads(saved_), __FILE__, __LINE__);
    }
    PlatformThreadsOff(const PlatformThreadsOff&) = delete;
    PlatformThreadsOff& operator=(const PlatformThreadsOff&) = delete;

private:
    int saved_ = 1;
    bool restored_ = false;
};

template <class T>
void DifferencesInPlace(const AutoPtr<myArray>& tpl, const AutoPtr<myArray>& src, Array2dT<double>& map) {
    Array2dT<T> t, s;
    GetArray2dT(tpl, t);
    GetArray2dT(src, s);
    AbsDiffMap(s, t, map, 1);
}

void Differences(const AutoPtr<myArray>& tpl, const AutoPtr<myArray>& src, Array2dT<double>& map) {
    const IppDataType type = tpl->GetIppDataType();
    if (type == src->GetIppDataType()) {
        switch (type) {
            case ipp1u:
            case ipp8u: DifferencesInPlace<unsigned char>(tpl, src, map); return;
            case ipp16u: DifferencesInPlace<unsigned short>(tpl, src, map); return;
            case ipp32f: DifferencesInPlace<float>(tpl, src, map); return;
            default: break;
        }
    }
    Array2dT<float> s, t;
    ConvertToSingle(src, s);
    ConvertToSingle(tpl, t);
    AbsDiffMap(s, t, map, 1);
}

}  // namespace

// The argument table of SAD: Tpl, Src.
void ReadSAD2Arguments(MexArgs& args) {
    ArgumentTable table(2);
    SetMatchImageArguments(table);
    CheckArguments(args, table, 0);
}

extern "C" void SAD2Mex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("SAD", nlhs, 1, 1, nrhs, 2, 2, 0);

        MexArgs args(2);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        ReadSAD2Arguments(args);
        AutoPtr<myArray> tpl(args[0]);
        AutoPtr<myArray> src(args[1]);

        CheckTemplateSize(tpl, src);
        Array2dT<double> map;
        CreateMatchMap(outputs,
                       GetSqrDistanceMapSize(Size2d<int>(src->GetM(), src->GetN()),
                                             Size2d<int>(tpl->GetM(), tpl->GetN()), 1),
                       map);

        PlatformThreadsOff threadsOff;
        Differences(tpl, src, map);
        threadsOff.Restore();
    });
}
