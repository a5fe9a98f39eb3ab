// WindowingMex(Image, WindowingMethod[, 'Sep']) -> the image times a window
// Image: a non-empty real two-dimensional uint8, uint16, single or double matrix
// (int16 passes the class check and is refused with "Unsupported type"); the result
// has its size and class. WindowingMethod: "Hamming" or "Bartlett", any letter case,
// whole words. The flag word "Sep" (any letter case, at any position among the
// inputs) chooses the separable window, the product of a window along the rows and
// one along the columns; without it the window is radial, a function of the
// normalised distance from the centre. A double image one element wide or high has
// the coordinate 0 and the weight 1 along that axis. uint8 and uint16 products are
// rounded to nearest.
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "mex/Windowing/Windowing.h"

namespace {

const char* kWindowingMethodNames[2] = {"Hamming", "Bartlett"};
const int kWindowingMethodCodes[2] = {1, 2};
const char* kWindowingFlagNames[1] = {"Sep"};
const int kWindowingFlagValues[1] = {1};

template <class T>
void WindowingOf(const AutoPtr<myArray>& image, const AutoPtr<myArray>& output, int method, int separable) {
    // An image of one row and no columns (or the reverse) passes the checks: its
    // result has no elements to compute.
    if (image->IsEmpty()) return;
    Array2dT<T> source, destination;
    GetArray2dT(image, source, true);
    GetArray2dT(output, destination, true);
    Windowing<T>(source, destination, method, separable);
}

}  // namespace

extern "C" void WindowingMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("Windowing", nlhs, 1, 1, nrhs, 2, 3, 0);

        MexArgs args(nrhs);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        const int separable = FindPropertyStart(kWindowingFlagNames, kWindowingFlagValues, 0, 1, args);

        // One entry per remaining input: a third one has no name and is refused; when
        // the flag word was one of two inputs, the method's entry has no slot.
        static const StrVal methods = {kWindowingMethodNames, kWindowingMethodCodes, 2};
        ArgumentTable table(args.GetSize());
        for (int i = 2; i < args.GetSize(); ++i) table.names[i] = nullptr;
        table.names[0] = "Image";
        table.classes[0] = UINT8Types() | csUint16 | csInt16 | csSingle | csDouble;
        table.attributes[0] = atNonEmpty | at2d | atReal;
        table.names[1] = "WindowingMethod";
        table.classes[1] = csChar;
        table.attributes[1] = atNonEmpty | atVector;
        table.strings[1] = methods;
        CheckArguments(args, table, 0);

        AutoPtr<myArray> image(args[0]), methodArg(args[1]);
        args[0].Reset();
        args[1].Reset();
        CVector2<int> dims;
        GetMyDims(image, dims);
        int method = 0;
        GetValue(methodArg, method, 0);

        CVector2<int> size(2);
        size[0] = dims[0];
        size[1] = dims[1];
        AutoPtr<myArray> output = CreateMyNdArray(size, MyType(image->GetIppDataType()), false);
        AssignOutput(outputs, output, 0);

        switch (image->GetIppDataType()) {
            case ipp8u: WindowingOf<unsigned char>(image, output, method, separable); break;
            case ipp16u: WindowingOf<unsigned short>(image, output, method, separable); break;
            case ipp32f: WindowingOf<float>(image, output, method, separable); break;
            case ipp64f: WindowingOf<double>(image, output, method, separable); break;
            default: Fail("Unsupported type");
        }
    });
}
