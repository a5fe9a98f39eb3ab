// N-dimensional DFT through the host functions "fftn" and "ifftn".
#include "Fourier/IdFourierN.h"

#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/CreateMyNdArray.h"

namespace {

// Runs each transform of the class through one routine, Transform; the public operations differ
// only in the host function name and in whether an imaginary source is passed. Transform checks
// the sources, fills a host array, calls the host, checks the type and size of the result, and
// only then writes the destinations. The sources are not read after the call, and a check that
// fails leaves the destinations unwritten.
void CheckWhole(const ArrayNT<double>& a, const CVector2<int>& dims) {
    bool same = a.GetDimsNum() == dims.GetSize();
    // The dimension counts are compared first and the loop stops at the first difference, so no
    // index passes the end of dims. An 8 x 8 array with a 4 x 4 region fails here.
    for (int k = 0; same && k < dims.GetSize(); ++k) same = a.GetRoiSize(k) == dims[k] && a.GetDim(k) == dims[k];
    Exception::Verify(same, "Sizes mismatch: Src, Dst", __FILE__, __LINE__, 0);
}

// Copies a whole array into host storage of the same dimensions.
void ToHost(const ArrayNT<double>& src, void* data, const CVector2<int>& dims) {
    ArrayNT<double> view;
    // The view lies over the host's memory, so CopyRoi writes straight into the host array.
    krt_mex_detail::ArrayNWrap::Wrap(view, data, dims, ipp64f);
    view.CopyRoi(src);
}

// Copies host storage of dims into a new array of the library.
void FromHost(const void* data, const CVector2<int>& dims, ArrayNT<double>& dst) {
    ArrayNT<double> view;
    krt_mex_detail::ArrayNWrap::Wrap(view, data, dims, ipp64f);
    ArrayNT<double> copy(dims);
    copy.CopyRoi(view);
    dst = copy;
}

void Transform(const char* name, const ArrayNT<double>& srcRe, const ArrayNT<double>* srcIm, ArrayNT<double>& dstRe,
               ArrayNT<double>& dstIm) {
    const CVector2<int> dims = srcRe.GetDims();
    CheckWhole(srcRe, dims);
    if (srcIm != nullptr) CheckWhole(*srcIm, dims);
    // The product is kept in 64 bits: 3000 x 3000 x 300 is 2.7e9 elements, more than an int holds.
    long long count = 1;
    for (int k = 0; k < dims.GetSize(); ++k) count *= dims[k];

    AutoPtr<myArray> input = CreateMyNdArray(dims, MyType(mtDouble), srcIm != nullptr);
    if (count > 0) {
        ToHost(srcRe, input->GetPr(), dims);
        if (srcIm != nullptr) ToHost(*srcIm, input->GetPi(), dims);
    }
    AutoPtr<myFunction> function = GetMyStrFunction(name);
    const AutoPtr<myA> inputs[1] = {AutoPtr<myA>(input)};
    AutoPtr<myA> outputs[1];
    function->Call(1, outputs, 1, inputs);
    AutoPtr<myArray> result(outputs[0]);  // "Internal Error: Dynamic cast faild" for other kinds
    // FromHost reads the result as doubles, so another element type must be stopped before its
    // pointer is wrapped.
    Exception::Verify(result->GetIppDataType() == ipp64f, "Types Mismatch", __FILE__, __LINE__, 0);
    // Only the element count is compared, as the result is viewed with the source's dimensions: a
    // 4 x 4 result for a 4 x 4 x 1 source passes with 16.
    Exception::Verify(result->GetNumberOfElements() == count, "Sizes mismatch: Src, Dst", __FILE__, __LINE__, 0);
    if (count == 0) {
        dstRe.Init(dims);
        dstIm.Init(dims);
        return;
    }
    FromHost(result->GetPr(), dims, dstRe);
    if (result->IsComplex()) {
        FromHost(result->GetPi(), dims, dstIm);
    } else {
        ArrayNT<double> zeros(dims);
        zeros.Set(0.0);
        dstIm = zeros;
    }
}

}  // namespace

void IdFourierN::FwdCToC(const ArrayNT<double>& srcRe, const ArrayNT<double>& srcIm, ArrayNT<double>& dstRe,
                         ArrayNT<double>& dstIm) {
    Transform("fftn", srcRe, &srcIm, dstRe, dstIm);
}
void IdFourierN::FwdRToC(const ArrayNT<double>& src, ArrayNT<double>& dstRe, ArrayNT<double>& dstIm) {
    Transform("fftn", src, nullptr, dstRe, dstIm);
}
void IdFourierN::InvCToC(const ArrayNT<double>& srcRe, const ArrayNT<double>& srcIm, ArrayNT<double>& dstRe,
                         ArrayNT<double>& dstIm) {
    Transform("ifftn", srcRe, &srcIm, dstRe, dstIm);
}
void IdFourierN::InvRToC(const ArrayNT<double>& src, ArrayNT<double>& dstRe, ArrayNT<double>& dstIm) {
    Transform("ifftn", src, nullptr, dstRe, dstIm);
}
