// SetThreadsMex([n]) -> [poolSize]
// Sets the number of worker threads of every block-parallel operation and of IPP;
// with an output, returns the pool size in force after the call (int32 scalar).
// n: a real, finite, integer-valued scalar (logical or any numeric class). Values
// below 1 set 1; values above the pool limit set the limit; [] or no input leaves
// the pool as it is.
// Its messages name it "SetNumberOfThreads".
#include <algorithm>
#include <thread>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "MatLink.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

namespace {

// Largest pool: four threads per hardware thread. Every block-parallel run builds a
// scheduler arena of the pool size, so an unbounded count would only cost memory
// and start-up time.
int MaxPoolSize() {
    const unsigned hardware = std::thread::hardware_concurrency();
    return static_cast<int>(std::max(1u, hardware) * 4u);
}

}  // namespace

extern "C" void SetThreadsMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("SetNumberOfThreads", nlhs, 0, 1, nrhs, 0, 1, 0);

        MexArgs args(1);
        if (nrhs > 0) args[0] = GetMyA(prhs[0]);

        ArgumentTable table(1);
        table.names[0] = "Num";
        table.classes[0] = csLogical | UINT8Types() | csNumericArray;
        table.attributes[0] = atScalar | atReal | atInteger | atFinite | atImage;
        table.defaults[0] = EmptyArray();
        CheckArguments(args, table, 0);

        AutoPtr<myArray> count(args[0]);
        args[0].Reset();
        if (!count->IsEmpty()) {
            int n = 0;
            GetValue(count, n, 0);
            SetThreadPoolSize(std::clamp(n, 1, MaxPoolSize()));
        }

        if (nlhs == 1) {
            AutoPtr<myArray> result = CreateMyVector(1, MyType(mtInt32), false);
            AssignOutput(outputs, result, 0);
            SetValue(result, GetThreadPoolSize(), 0);
        }
    });
}
