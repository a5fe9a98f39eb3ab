// IntLutMex(Image, LUT) -> LUT(Image + 1): every element of a uint8 or uint16 image (any
// dimensions) is an index into the table, counted from 0, and takes the table element
// found there, bit for bit. The result has the image's dimensions and the table's
// class (a logical table gives a logical result). A uint8 image needs a table of 256
// elements, a uint16 image one of 65536. An empty image gives the empty result of the
// table's class whatever the table's length. Logical images are refused ("Unsupported
// type"): their values are truth values, not indices.
// Its messages name it "IntLUT".
#include <cstdint>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "LUT/LUT.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/CreateMyNdArray.h"

namespace {

// A vector view of n elements of caller memory, whatever the array's own class.
template <class T>
void IntLutView(void* data, int n, VectorNT<T>& view) {
    view.InitData(static_cast<const T*>(data), Size2d<int>(n, 1), C1);
}

template <class Tin, class Tout>
void IntLutApply(const AutoPtr<myArray>& image, const AutoPtr<myArray>& lut, const AutoPtr<myArray>& output) {
    const int n = image->GetNumberOfElements();
    VectorNT<Tin> source;
    VectorNT<Tout> destination, table;
    IntLutView(image->GetPr(), n, source);
    IntLutView(output->GetPr(), n, destination);
    IntLutView(lut->GetPr(), lut->GetNumberOfElements(), table);
    LookUpByIndex(source, destination, table);
}

template <class Tin>
void IntLutByWidth(const AutoPtr<myArray>& image, const AutoPtr<myArray>& lut, const AutoPtr<myArray>& output) {
    switch (lut->GetIppDataType()) {
        case ipp1u:
        case ipp8u:
        case ipp8s: IntLutApply<Tin, unsigned char>(image, lut, output); break;
        case ipp16u:
        case ipp16s: IntLutApply<Tin, unsigned short>(image, lut, output); break;
        case ipp32u:
        case ipp32s:
        case ipp32f: IntLutApply<Tin, unsigned int>(image, lut, output); break;
        case ipp64u:
        case ipp64s: IntLutApply<Tin, std::uint64_t>(image, lut, output); break;
        case ipp64f: IntLutApply<Tin, double>(image, lut, output); break;
        default: Fail("Unsupported type.");
    }
}

}  // namespace

extern "C" void IntLutMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("IntLUT", nlhs, 1, 1, nrhs, 2, 2, 0);

        MexArgs args(2);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        ArgumentTable table(2);
        table.names[0] = "Image";
        table.classes[0] = csLogical | csUint8 | csUint16;
        table.attributes[0] = atReal;
        table.names[1] = "LUT";
        table.classes[1] = csNumericArray | csLogical;
        table.attributes[1] = atNonEmpty | atVector | atReal;
        CheckArguments(args, table, 0);
        AutoPtr<myArray> image(args[0]);
        AutoPtr<myArray> lut(args[1]);
        args[0].Reset();
        args[1].Reset();

        CVector2<int> dims;
        GetMyDims(image, dims);
        AutoPtr<myArray> output = CreateMyNdArray(dims, MyType(lut->GetIppDataType()), false);
        AssignOutput(outputs, output, 0);
        if (image->GetNumberOfElements() == 0) return;

        const int length = lut->GetNumberOfElements();
        switch (image->GetIppDataType()) {
            case ipp8u:
                Require(length == 256, "Length of uint8 lookup table must be 256.");
                IntLutByWidth<unsigned char>(image, lut, output);
                break;
            case ipp16u:
                Require(length == 65536, "Length of uint16 lookup table must be 65536.");
                IntLutByWidth<unsigned short>(image, lut, output);
                break;
            default: Fail("Unsupported type");
        }
    });
}
