// HistThreshMex(Histogram, Method) -> [threshold, criterion, effectiveness]
// Histogram: a real numeric vector of n counts (values kept as they are). Method:
// "Otsu" or "MaxEnt". Output 1: n times the method's threshold on [0, 1] (the mean
// index of the best splits times n / (n - 1)); output 2: the n x 1 single criterion
// per split; output 3: Otsu's effectiveness (0 for "MaxEnt", and 0 when the histogram
// total is at most 2^-23).
// Its messages name it "ImThreshold".
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Common/ImThreshold.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

namespace {

const char* kHistThreshMethods[] = {"Otsu", "MaxEnt"};
const int kHistThreshCodes[] = {0, 1};

}  // namespace

extern "C" void HistThreshMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("ImThreshold", nlhs, 1, 3, nrhs, 2, 2, 0);

        MexArgs args(2);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        ArgumentTable table(2);
        table.names[0] = "Histogram";
        table.classes[0] = csNumericArray;
        table.attributes[0] = atNonEmpty | atVector | atReal | atImage;
        table.names[1] = "Method";
        table.classes[1] = csChar;
        table.attributes[1] = atNonEmpty | atVector | atReal | atImage;
        table.strings[1].strings = kHistThreshMethods;
        table.strings[1].values = kHistThreshCodes;
        table.strings[1].count = 2;
        CheckArguments(args, table, 0);

        AutoPtr<myArray> histArg(args[0]);
        const int n = histArg->GetNumberOfElements();
        AutoPtr<myArray> thresholdOut = CreateMyVector(1, MyType(mtDouble), false);
        AssignOutput(outputs, thresholdOut, 0);
        VectorNT<float> criterion;
        if (nlhs >= 2) {
            AutoPtr<myArray> criterionOut = CreateMyVector(n, MyType(ipp32f), false);
            AssignOutput(outputs, criterionOut, 1);
            GetVectorNT(criterionOut, criterion);
        } else {
            criterion.Init(n);
            criterion.Set(0.0f);
        }
        AutoPtr<myArray> effectivenessOut =
            nlhs >= 3 ? CreateMyVector(1, MyType(mtDouble), false) : AutoPtr<myArray>();
        if (effectivenessOut.Get() != nullptr) AssignOutput(outputs, effectivenessOut, 2);

        VectorNT<float> hist(n);
        ConvertMyArray(histArg, hist, false);
        int method = -1;
        GetValue(AutoPtr<myArray>(args[1]), method, 0);
        double t = 0;
        if (method == 0) {
            COtsuThreshold otsu;
            double effectiveness = 0;
            t = otsu.ComputeThreshold(hist, criterion, effectiveness);
            if (effectivenessOut.Get() != nullptr) SetValue(effectivenessOut, effectiveness, 0);
        } else if (method == 1) {
            CMaxEntropyThreshold entropy;
            t = entropy.ComputeThreshold(hist, criterion);
        } else {
            Fail("Unsupported value");
        }
        SetValue(thresholdOut, static_cast<double>(n) * t, 0);
    });
}
