// ImArithmaticMex(Operation, Image1, Image2) -> Image1 op Image2
// Operation: "ImAdd", "ImSubtract", "ImMultiply", "ImDivide" or "ImAbsDiff" (any
// letter case). Image1, Image2: logical or numeric up to 32 bits, real. A one-element
// Image2 is a constant of any of those classes; otherwise Image2 must have Image1's
// dimensions and class. The result has Image1's dimensions and class, except that a
// logical Image1 gives double (logical for "ImAbsDiff"). An empty Image1 gives the
// empty result without looking at Image2.
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "mex/ImArithmatic/ImArithmatic.h"

namespace {

enum eArithmaticOperation { aoImAdd = 0, aoImAbsDiff = 1, aoImDivide = 3, aoImMultiply = 4, aoImSubtract = 5 };

const char* kArithmaticNames[] = {"ImAdd", "ImAbsDiff", "ImDivide", "ImMultiply", "ImSubtract"};
const int kArithmaticCodes[] = {aoImAdd, aoImAbsDiff, aoImDivide, aoImMultiply, aoImSubtract};

// Logical up to double: no 64-bit integers, no char.
const int kArithmaticImageClasses = 0x3FE;

}  // namespace

void CheckImArithmaticArguments(MexArgs& args) {
    ArgumentTable table(3);
    table.names[0] = "Operation";
    table.classes[0] = csChar;
    table.attributes[0] = atReal;
    table.strings[0].strings = kArithmaticNames;
    table.strings[0].values = kArithmaticCodes;
    table.strings[0].count = 5;
    table.names[1] = "Image1";
    table.classes[1] = kArithmaticImageClasses;
    table.attributes[1] = atReal;
    table.defaults[1] = EmptyArray();
    table.names[2] = "Image2";
    table.classes[2] = kArithmaticImageClasses;
    table.attributes[2] = atReal;
    CheckArguments(args, table, 0);
}

extern "C" void ImArithmaticMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("ImArithmatic", nlhs, 1, 1, nrhs, 1, 3, 1);

        MexArgs args(3);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        CheckImArithmaticArguments(args);

        AutoPtr<myArray> operation(args[0]);
        int code = -1;
        GetValue(operation, code, 0);
        AutoPtr<myArray> image1(args[1]);
        AutoPtr<myArray> image2(args[2]);

        CVector2<int> dims;
        GetMyDims(image1, dims);
        IppDataType outputType = image1->GetIppDataType();
        if (outputType == ipp1u && code != aoImAbsDiff) outputType = ipp64f;
        // Every worker writes every element of the result (or fails, and the host drops
        // a failed call's outputs), so it is not cleared first.
        AutoPtr<myArray> output = CreateMyNdArrayUncleared(dims, MyType(outputType));
        AssignOutput(outputs, output, 0);

        if (image1->GetNumberOfElements() == 0) return;

        const char* sameDimensions = "First and second argmuent should have the same dimensions";
        if (image2->GetNumberOfElements() == 1) {
            double c = 0;
            GetValue(image2, c, 0);
            switch (code) {
                case aoImAdd: ImAddScalar(image1, c, output); return;
                case aoImSubtract: ImSubtractScalar(image1, c, output); return;
                case aoImMultiply: ImMultiplyScalar(image1, c, output); return;
                case aoImDivide: ImDivideScalar(image1, c, output); return;
                case aoImAbsDiff: Exception::Verify(false, sameDimensions, __FILE__, __LINE__, 0); return;
                default: Exception::Verify(false, "Unsupported operation", __FILE__, __LINE__, 0); return;
            }
        }

        CVector2<int> dims2;
        GetMyDims(image2, dims2);
        Exception::Verify(dims == dims2, sameDimensions, __FILE__, __LINE__, 0);
        Exception::Verify(image2->GetIppDataType() == image1->GetIppDataType(),
                          "First and second argmuent should have the same class", __FILE__, __LINE__, 0);
        switch (code) {
            case aoImAdd: ImAddImages(image1, image2, output); return;
            case aoImAbsDiff: ImAbsDiffImages(image1, image2, output); return;
            case aoImDivide: ImDivideImages(image1, image2, output); return;
            case aoImMultiply: ImMultiplyImages(image1, image2, output); return;
            case aoImSubtract: ImSubtractImages(image1, image2, output); return;
            default: Exception::Verify(false, "Unsupported operation", __FILE__, __LINE__, 0);
        }
    });
}
