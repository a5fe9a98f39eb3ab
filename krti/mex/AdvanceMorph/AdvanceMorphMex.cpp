// AdvanceMorphMex(OpType, Image[, Parameter][, ConnDef]) -> B
// OpType (any letter case): "HMin", "HMax", "ExtendedMin", "ExtendedMax" take
// (Image, Parameter = h, default 0, ConnDef); "ClearBorder", "RegionalMin",
// "RegionalMax" take (Image, ConnDef). Image: uint8, int8, uint16, int16, single or
// double, real, any dimensions. B: the image's class for HMin, HMax and ClearBorder,
// logical for the extrema. ConnDef absent or empty: every neighbour of the
// 3 x ... x 3 block. For the integer classes h is rounded (halves up) as a double,
// so an h beyond the class is refused by the transform itself.
// Its messages name it "AdvancedMorph".
#include <cmath>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "Strel/Mex2Conn.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "mex/AdvanceMorph/AdvanceMorph.h"

extern "C" void AdvanceMorphMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("AdvancedMorph", nlhs, 1, 1, nrhs, 2, 5, 1);

        static const char* names[] = {"HMin", "HMax", "ClearBorder", "RegionalMin", "RegionalMax", "ExtendedMin",
                                      "ExtendedMax"};
        static const int values[] = {0, 1, 2, 3, 4, 5, 6};
        MexArgs opArgs(1);
        opArgs[0] = GetMyA(prhs[0]);
        ArgumentTable opTable(1);
        opTable.names[0] = "OpType";
        opTable.classes[0] = csChar;
        opTable.attributes[0] = atNonEmpty | atVector;
        opTable.strings[0].strings = names;
        opTable.strings[0].values = values;
        opTable.strings[0].count = 7;
        CheckArguments(opArgs, opTable, 0);
        int op = 0;
        {
            AutoPtr<myArray> opArray(opArgs[0]);
            opArgs[0].Reset();
            GetValue(opArray, op, 0);
        }

        const bool withH = op < 32 && ((1 << op) & 0x63) != 0;
        AutoPtr<myArray> image, parameter, connArg;
        double h = 0.0;
        if (withH) {
            MexArgs args(4);
            for (int k = 1; k < nrhs && k <= 4; ++k) args[k - 1] = GetMyA(prhs[k]);
            ArgumentTable table(4);
            table.names[0] = "Image";
            table.classes[0] = UINT8Types() | csNumericArray;
            table.attributes[0] = atReal | atImage;
            table.names[1] = "Parameter";
            table.classes[1] = UINT8Types() | csNumericArray;
            table.attributes[1] = atVector;
            table.defaults[1] = SimpleArray(0.0);
            table.names[2] = "ConnDef";
            table.classes[2] = csNumericArray;
            table.attributes[2] = atReal | atInteger | atImage;
            table.defaults[2] = EmptyArray();
            table.names[3] = "";
            CheckArguments(args, table, 0);
            image = AutoPtr<myArray>(args[0]);
            parameter = AutoPtr<myArray>(args[1]);
            connArg = AutoPtr<myArray>(args[2]);
            GetValue(parameter, h, 0);
        } else {
            CheckArgsCount("AdvancedMorph", nlhs, 1, 1, nrhs, 2, 4, 0);
            MexArgs args(3);
            for (int k = 1; k < nrhs && k <= 3; ++k) args[k - 1] = GetMyA(prhs[k]);
            ArgumentTable table(3);
            table.names[0] = "Image";
            table.classes[0] = UINT8Types() | csNumericArray;
            table.attributes[0] = atReal | atImage;
            table.names[1] = "ConnDef";
            table.classes[1] = csNumericArray;
            table.attributes[1] = atReal | atInteger | atImage;
            table.defaults[1] = EmptyArray();
            table.names[2] = "";
            CheckArguments(args, table, 0);
            image = AutoPtr<myArray>(args[0]);
            connArg = AutoPtr<myArray>(args[1]);
        }

        CVector2<int> dims;
        GetMyDims(image, dims);
        CConnectivity conn;
        Mex2Conn(AutoPtr<myA>(connArg), conn, dims.GetSize(), true);
        Exception::Verify(op >= 0 && op <= 6, "unknown operation type", __FILE__, __LINE__, 0);
        const IppDataType type = image->GetIppDataType();
        AutoPtr<myArray> output = CreateMyNdArray(dims, op <= 2 ? MyType(type) : MyType(mtLogical), false);
        AssignOutput(outputs, output, 0);
        if (image->GetNumberOfElements() == 0) return;

        // Integer classes: h rounded with halves up, kept as a double.
        const double hInt = std::floor(h + 0.5);
        switch (type) {
            case ipp8u: AdvanceMorph<unsigned char>(op, image, output, hInt, conn); break;
            case ipp8s: AdvanceMorph<signed char>(op, image, output, hInt, conn); break;
            case ipp16u: AdvanceMorph<unsigned short>(op, image, output, hInt, conn); break;
            case ipp16s: AdvanceMorph<short>(op, image, output, hInt, conn); break;
            case ipp32f: AdvanceMorph<float>(op, image, output, h, conn); break;
            case ipp64f: AdvanceMorph<double>(op, image, output, h, conn); break;
            default: Exception::Verify(false, "Unsupported type", __FILE__, __LINE__, 0);
        }
    });
}
