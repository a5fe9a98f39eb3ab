// ConnDefMex(Dimensions, Type) -> double 3 x 3 x ... x 3 array (Dimensions extents)
// Type "Minimal" (any letter case): ones at the centre and its 2 x Dimensions face
// neighbours; "Maximal": ones everywhere. Dimensions is a real integer scalar from 2
// to 17: from 18 on, 3^Dimensions doubles are more bytes than a host array holds
// (2^31 - 1), and the call fails as the output's creation would, with "Zoraru failed to
// allocate memory.", before anything is allocated.
#include <cmath>
#include <cstring>

#include "CheckInput/ArgumentExtent.h"
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "Strel/Connectivity.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

extern "C" void ConnDefMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("ConnDef", nlhs, 1, 1, nrhs, 2, 2, 0);
        MexArgs args(2);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        static const char* types[] = {"Minimal", "Maximal"};
        static const int typeValues[] = {0, 1};
        ArgumentTable table(2);
        table.names[0] = "Dimensions";
        table.classes[0] = csNumericArray | csLogical;
        table.attributes[0] = atNonEmpty | atScalar | atReal | atInteger;
        table.names[1] = "Connectivity Type";
        table.classes[1] = csChar;
        table.strings[1].strings = types;
        table.strings[1].values = typeValues;
        table.strings[1].count = 2;
        CheckArguments(args, table, 0);

        AutoPtr<myArray> dimsArg(args[0]);
        AutoPtr<myArray> typeArg(args[1]);
        double d = 0;
        GetValue(dimsArg, d, 0);
        Exception::Verify(d >= 2, "Input argument \"Dimensions\" must be >=2", __FILE__, __LINE__, 0);
        // 3^Dimensions doubles, tested in double so that no count wraps.
        CheckRequestedSize(std::pow(3.0, d), 1, static_cast<int>(sizeof(double)), "Zoraru failed to allocate memory.");
        const int n = static_cast<int>(d);
        int type = 0;
        GetValue(typeArg, type, 0);

        ArrayNT<double> mask;
        ConnDef(mask, n, type == 1);
        const int count = mask.GetNumEl();
        mask.GetData()[(count - 1) / 2] = 1.0;
        CVector2<int> dims;
        dims.Copy(mask.GetDims());
        AutoPtr<myArray> output = CreateMyNdArray(dims, MyType(mtDouble), false);
        AssignOutput(outputs, output, 0);
        std::memcpy(output->GetPr(), mask.GetData(), sizeof(double) * count);
    });
}
