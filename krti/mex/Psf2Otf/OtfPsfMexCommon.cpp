// Shared pieces of the PSF/OTF entry points.
#include "mex/Psf2Otf/OtfPsfMexCommon.h"

#include "Exception.h"
#include "MexArrays.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

namespace otfpsf {

void CheckArguments(MexArgs& args, const char* name) {
    ArgumentTable table(2);
    table.names[0] = name;
    table.classes[0] = csNumericArray;
    table.attributes[0] = atImage;
    table.names[1] = "OutSize";
    table.classes[1] = csNumericArray;
    table.attributes[1] = atVector | atNonNegative | atInteger;
    // An omitted OutSize becomes an empty array, which Psf2OtfMex tests with IsEmpty to fall back
    // to the PSF's own size.
    table.defaults[1] = EmptyArray();
    ::CheckArguments(args, table, 0);
}

CVector2<int> Copy(const CVector2<int>& v) {
    CVector2<int> c(v.GetSize());
    for (int i = 0; i < v.GetSize(); ++i) c[i] = v[i];
    return c;
}

CVector2<int> ReadSizes(const AutoPtr<myArray>& array) {
    const int n = array->GetNumberOfElements();
    CVector2<int> v(n);
    for (int i = 0; i < n; ++i) GetValue(array, v[i], i);
    return v;
}

// Never shortens: {5, 7} with n = 4 gives {5, 7, 1, 1}, while with n = 1 it stays {5, 7}.
CVector2<int> Extended(const CVector2<int>& v, int n) {
    if (v.GetSize() >= n) return Copy(v);
    CVector2<int> e(n);
    for (int i = 0; i < n; ++i) e[i] = i < v.GetSize() ? v[i] : 1;
    return e;
}

void CheckCount(const CVector2<int>& sizes) {
    // Floating point keeps the product from wrapping as an int would: 65536 x 65536 gives
    // 4294967296 and is refused.
    long double count = 1;
    for (int i = 0; i < sizes.GetSize(); ++i) count *= sizes[i];
    Exception::Verify(count <= 2147483647.0L, "OutSize is too large", __FILE__, __LINE__, 0);
}

void RealData(const AutoPtr<myArray>& array, const CVector2<int>& dims, ArrayNT<double>& a) {
    // dims goes unused on this path, so a caller that needs trailing dimensions extends the result
    // itself, as Psf2OtfMex does with ExtendDimension.
    if (array->GetIppDataType() == ipp64f) {
        GetArrayNT(array, a);
        return;
    }
    a.Init(dims);
    ConvertMyArray(array, a, false);
}

// source must be the host array behind array: for classes other than double, re is converted from
// array but im from source.
void ComplexData(const AutoPtr<myArray>& array, const void* source, const CVector2<int>& dims, ArrayNT<double>& re,
                 ArrayNT<double>& im) {
    if (array->GetIppDataType() == ipp64f) {
        GetComplexArrayNT(array, re, im);
        return;
    }
    re.Init(dims);
    ConvertMyArray(array, re, false);
    im.Init(dims);
    ConvertMyArray(GetMyCArray(source), im, false);
}

namespace {
void CopyInto(const ArrayNT<double>& src, void* data) {
    if (src.GetNumEl() == 0) return;
    ArrayNT<double> view;
    // The view lays src's dimensions over data, so data must have room for src.GetNumEl() doubles.
    krt_mex_detail::ArrayNWrap::Wrap(view, data, src.GetDims(), ipp64f);
    view.CopyRoi(src);
}
}  // namespace

void Output(CSafeVector<mxArray*>& outputs, const CVector2<int>& sizes, const ArrayNT<double>& R,
            const ArrayNT<double>& I, bool real) {
    AutoPtr<myArray> out = CreateMyNdArray(sizes, MyType(mtDouble), !real);
    CopyInto(R, out->GetPr());
    if (!real) CopyInto(I, out->GetPi());
    AssignOutput(outputs, out, 0);
}

}  // namespace otfpsf
