// The resampler struct reader.
#include "TFormArray/ParseResampler.h"

#include <climits>
#include <cstdint>
#include <vector>

#include "CheckInput/CheckInput.h"
#include "Exception.h"
#include "TFormArray/ResamplerVocabulary.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/GetValue.h"
#include "VectorNT.h"

// Works in two passes over tdims. The first reads and checks the entries and fills the
// per-dimension tables; the second installs the custom tables after Init. They cannot be merged,
// because a kernel's slot depends on the final flags of all lower dimensions.
template <class W>
void ParseResampler(const AutoPtr<myStructArray>& resamplerStruct, const CVector2<int>& tdims,
                    const CVector2<int>& dimSizes, CSeparableResampler<W>& resampler) {
    AutoPtr<myStructArray> s(resamplerStruct);
    AutoPtr<myFunction> function(s->GetField(0, 2));
    AutoPtr<myArray> ndimsField(s->GetField(0, 0));
    AutoPtr<myArray> padField(s->GetField(0, 1));
    double ndims = 0.0;
    GetValue(ndimsField, ndims, 0);
    CVector2<char> padText;
    GetString(padField, padText);
    const int pad = FindEnumValue(padText.GetData(), GetPadMethodNames(), GetPadMethodIds(), 5);
    Require(function.Get() == nullptr, "Can't handle custom resampler");
    AutoPtr<myCellArray> rdata(s->GetField(0, 3));
    Require(rdata.Get() != nullptr, "Resampler structure is illegal");
    const int n = tdims.GetSize();
    // The struct may allow more dimensions than are transformed: two transform dimensions pass
    // with ndims 3 and fail with ndims 1.
    Require(!(static_cast<double>(n) > ndims), "Reampler dimension must be equal or higher to the transformed ");

    const int dims = dimSizes.GetSize();
    // The defaults describe a carried dimension: flag 1 and its full size. The loop over tdims
    // then turns the transform dimensions into flag 0 and size 1.
    CVector2<int> codes(dims), widths(dims), sizes(dims), flags(dims);
    for (int d = 0; d < dims; ++d) {
        codes[d] = 0;
        widths[d] = 0;
        sizes[d] = dimSizes[d];
        flags[d] = 1;
    }
    // Keeps the KVals arrays until Init has run; a null entry means there is no custom table to
    // install.
    std::vector<AutoPtr<myA>> values(dims);
    const int m = rdata->GetNumberOfElements();
    for (int i = 0; i < n; ++i) {
        const int d = tdims[i];
        Require(d >= 0 && d < dims, "index is out of range");
        // Entries follow the order of tdims, not the dimension numbers: with tdims {2, 0}, entry 0
        // belongs to dimension 2.
        AutoPtr<myA> entry = rdata->GetCell(m == 1 ? 0 : i);
        Require(entry.Get() != nullptr, "pointer was not initialized.");
        if (entry->GetClassSet() == csCell) {
            AutoPtr<myCellArray> kernel(entry);
            Require(kernel->GetNumberOfElements() == 2, "Custom interpolation kernel must be of the form {KHalfSize,KVals}");
            AutoPtr<myA> halfSize = kernel->GetCell(0);
            Require(halfSize.Get() != nullptr, "pointer was not initialized.");
            CheckArgument(halfSize, csNumericArray, atScalar | atReal | atInteger | atPositive | atFinite, "KHSize", -1,
                          nullptr);
            double h = 0.0;
            GetValue(AutoPtr<myArray>(halfSize), h, 0);
            // The full width is twice the half size, so 2 gives 4. Doubling in floating point lets
            // the limit be tested before narrowing: a half size of 1073741824 gives 2147483648,
            // one above INT_MAX, and is rejected.
            const double width = 2.0 * static_cast<double>(static_cast<std::int64_t>(h));
            Require(width <= static_cast<double>(INT_MAX), "Resampler kernel is too large");
            widths[d] = static_cast<int>(width);
            // Code -1 marks a custom kernel; a named kernel gets its id from the table and keeps
            // width 0.
            codes[d] = -1;
            sizes[d] = 1;
            flags[d] = 0;
            AutoPtr<myA> kernelValues = kernel->GetCell(1);
            Require(kernelValues.Get() != nullptr, "pointer was not initialized.");
            CheckArgument(kernelValues, csNumericArray, atVector | atReal | atFinite, "KVals", -1, nullptr);
            values[d] = kernelValues;
        } else {
            CVector2<char> name;
            GetString(AutoPtr<myArray>(entry), name);
            codes[d] = GetEnumValue(name.GetData(), GetKernelNames(), GetKernelIds(), 3);
            sizes[d] = 1;
            flags[d] = 0;
        }
    }
    resampler.Init(codes, widths, sizes, flags, pad);

    for (int i = 0; i < n; ++i) {
        const int d = tdims[i];
        if (values[d].Get() == nullptr) continue;
        // The slot of dimension d: the transform dimensions below it come first.
        int slot = 0;
        // With three dimensions and tdims {2, 0}, the flags are {0, 1, 0}, so dimension 2 gets
        // slot 1 and dimension 0 gets slot 0.
        for (int e = 0; e < d; ++e)
            if (flags[e] == 0) ++slot;
        AutoPtr<myArray> array(values[d]);
        const int count = array->GetNumberOfElements();
        VectorNT<double> converted(count);
        // Conversion is skipped for an empty array, and SetCustomKernel then receives an empty
        // table.
        if (count > 0) ConvertMyArray(array, converted, false);
        CVector2<W> table(count);
        for (int j = 0; j < count; ++j) table[j] = static_cast<W>(converted.GetData()[j]);
        resampler.SetCustomKernel(slot, table, widths[d]);
        // Clearing the handle also makes a dimension listed twice in tdims install its table only
        // once.
        values[d].Reset();
    }
}

template void ParseResampler<float>(const AutoPtr<myStructArray>&, const CVector2<int>&, const CVector2<int>&,
                                    CSeparableResampler<float>&);
template void ParseResampler<double>(const AutoPtr<myStructArray>&, const CVector2<int>&, const CVector2<int>&,
                                     CSeparableResampler<double>&);
