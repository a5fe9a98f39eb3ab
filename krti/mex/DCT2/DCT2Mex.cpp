// DCT2Mex(Direction, Image[, Size1[, Size2]]) -> the two-dimensional orthonormal DCT
// (Direction "Fwd") or its inverse ("Inv") of a real two-dimensional image, zero-padded
// or cropped to m rows and n columns: Size1 = [m n], or Size1 = m and Size2 = n.
// Double images give a double result (CDCT2D, block-parallel rows), every other class
// a single one (CDCT2) computed from the values (uint8 200 is 200.0). The
// direction is a hidden leading argument: counts and argument numbers leave it out.
// An empty image gives a zero matrix of the requested size; a requested size with no
// elements for a non-empty image is IPP's size error on both paths.
// Its messages name it "DCT".
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "NIPPI/NIppiCopy.h"
#include "NIPPI/NIppiSet.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "mex/DCT2/DCT2.h"
#include "mex/DCT2/DCT2D.h"

namespace {

const char* kDCT2Directions[] = {"Fwd", "Inv"};
const int kDCT2DirectionValues[] = {1, 2};

void CheckDCT2Arguments(MexArgs& args) {
    ArgumentTable table(4);
    table.names[0] = "Direction";
    table.classes[0] = csChar;
    table.attributes[0] = 0;
    table.strings[0].strings = kDCT2Directions;
    table.strings[0].values = kDCT2DirectionValues;
    table.strings[0].count = 2;
    table.names[1] = "Image";
    table.classes[1] = UINT8Types() | csLogical | csNumericArray;
    table.attributes[1] = atReal | at2d;
    for (int i = 2; i < 4; ++i) {
        table.names[i] = i == 2 ? "Size1" : "Size2";
        table.classes[i] = csNumericArray;
        table.attributes[i] = atVector | atNonNegative | atInteger;
        table.defaults[i] = EmptyArray();
    }
    CheckArguments(args, table, -1);
}

bool SameSize(const Size2d<int>& a, const Size2d<int>& b) {
    if (a.width == b.width && a.height == b.height) return true;
    return static_cast<long long>(a.width) * a.height == 0 && static_cast<long long>(b.width) * b.height == 0;
}

// The image at the requested size: the source itself, or a zero-filled array holding
// its leading block.
template <class T>
void Working(const Array2dT<T>& source, const Size2d<int>& imageSize, const Size2d<int>& size, Array2dT<T>& work) {
    if (SameSize(imageSize, size)) {
        work = source;
        return;
    }
    work.Init(size, C1);
    Exception::VerifyIPP(ippiSet(work, T(0)), __FILE__, __LINE__);
    const Roi2d<int> block(0, 0, std::min(imageSize.width, size.width), std::min(imageSize.height, size.height));
    Array2dT<T> from, to;
    source.GetRoiView(block, from);
    work.GetRoiView(block, to);
    Exception::VerifyIPP(ippiCopy(from, to), __FILE__, __LINE__);
}

}  // namespace

extern "C" void DCT2Mex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("DCT", nlhs, 1, 1, nrhs, 2, 4, 1);
        MexArgs args(4);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        CheckDCT2Arguments(args);

        AutoPtr<myArray> direction(args[0]);
        AutoPtr<myArray> image(args[1]);
        AutoPtr<myArray> size1(args[2]);
        AutoPtr<myArray> size2(args[3]);

        const Size2d<int> imageSize(image->GetM(), image->GetN());
        Size2d<int> size = imageSize;
        if (!size1->IsEmpty()) {
            if (size2->IsEmpty()) {
                Exception::Verify(size1->GetNumberOfElements() == 2, "Second input should be [width,height]",
                                  __FILE__, __LINE__, 0);
                GetValue(size1, size.width, 0);
                GetValue(size1, size.height, 1);
            } else {
                Exception::Verify(size1->GetNumberOfElements() == 1, "Second input should be scalar (width)",
                                  __FILE__, __LINE__, 0);
                Exception::Verify(size2->GetNumberOfElements() == 1, "Third input should be scalar (height)",
                                  __FILE__, __LINE__, 0);
                GetValue(size1, size.width, 0);
                GetValue(size2, size.height, 0);
            }
        }
        // The host's arrays hold at most 2^31 - 1 elements.
        Exception::Verify(static_cast<long long>(size.width) * size.height <= 2147483647LL,
                          "Requested size is too large", __FILE__, __LINE__, 0);

        const bool isDouble = image->GetIppDataType() == ipp64f;
        AutoPtr<myArray> output = CreateMyMatrix(size, MyType(isDouble ? mtDouble : mtSingle), false);
        AssignOutput(outputs, output, 0);
        if (image->IsEmpty()) return;
        // A transform of no elements: IPP's size error, the same on both paths.
        if (static_cast<long long>(size.width) * size.height == 0)
            Exception::VerifyIPP(ippStsSizeErr, __FILE__, __LINE__);

        int code = 0;
        GetValue(direction, code, 0);
        const bool forward = code == 1;

        if (isDouble) {
            Array2dT<double> source, work, out;
            GetArray2dT(image, source, true);
            Working(source, imageSize, size, work);
            GetArray2dT(output, out, true);
            CDCT2D dct(size);
            if (forward)
                dct.Fwd(work, out);
            else
                dct.Inv(work, out);
        } else {
            Array2dT<float> source, work, out;
            if (image->GetIppDataType() == ipp32f) {
                GetArray2dT(image, source, true);
            } else {
                source.Init(imageSize, C1);
                ConvertMyArray(image, source, false);
            }
            Working(source, imageSize, size, work);
            GetArray2dT(output, out, true);
            CDCT2 dct(size);
            Exception::VerifyIPP(forward ? dct.Fwd(work, out) : dct.Inv(work, out), __FILE__, __LINE__);
        }
    });
}
