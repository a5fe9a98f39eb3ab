// The linear combination engine: argument reading and checks, the term loops and the
// conversion of the accumulator into the output class.
#include "mex/ImLinComb/ImLinComb.h"

#include <cstdint>
#include <type_traits>

#include "CheckInput/CheckInput.h"
#include "Common/RoundHalfAway.h"
#include "Exception.h"
#include "MexArrays.h"
#include "NIPPI/NIppiSet.h"
#include "TypesConversion/GetValue.h"

namespace {

// Elements per block of the term loops: the accumulator block and one block of each
// input stay in the first-level cache while every term passes over them.
const int kLinCombBlock = 2048;

// acc[j] = acc[j] + x[j] * k in double, rounded to Tacc.
template <class Tin, class Tacc>
void LinCombAddTerm(Tacc* acc, const Tin* x, double k, int n) {
    for (int j = 0; j < n; ++j)
        acc[j] = static_cast<Tacc>(static_cast<double>(acc[j]) + static_cast<double>(x[j]) * k);
}

template <class Tacc>
void LinCombAddConstant(Tacc* acc, double k, int n) {
    for (int j = 0; j < n; ++j) acc[j] = static_cast<Tacc>(static_cast<double>(acc[j]) + k);
}

// A coefficient or the constant: numeric (not logical, not char), at most one element
// per dimension; its first element as double (the real part of a complex value).
double LinCombReadCoefficient(const mxArray* argument, int number) {
    AutoPtr<myA> wrapped = GetMyA(argument);
    AutoPtr<myArray> array(wrapped);
    CheckArgument(wrapped, csNumericArray, atScalar, "coefficient", number, nullptr);
    double value = 0;
    GetValue(array, value, 0);
    return value;
}

template <class Tout, class Tacc>
void LinCombConvertTo(const ArrayNT<Tacc>& accumulator, const AutoPtr<myArray>& output) {
    ArrayNT<Tout> out;
    GetArrayNT(output, out);
    const Tacc* v = accumulator.GetData();
    Tout* d = out.GetData();
    const int n = accumulator.GetNumRoiEl();
    if constexpr (std::is_floating_point_v<Tout>) {
        for (int j = 0; j < n; ++j) d[j] = static_cast<Tout>(v[j]);
    } else {
        for (int j = 0; j < n; ++j) d[j] = SaturateRound<Tout>(static_cast<double>(v[j]));
    }
}

bool LinCombIsFloat(IppDataType type) { return type == ipp32f || type == ipp64f; }

}  // namespace

template <class Tin, class Tacc>
void AccumulateTerms(const CVector2<const Tin*>& data, const CVector2<double>& coefficients, double constant,
                     ArrayNT<Tacc>& accumulator) {
    const int n = accumulator.GetNumRoiEl();
    const int p = data.GetSize();
    Tacc* acc = accumulator.GetData();
    for (int start = 0; start < n; start += kLinCombBlock) {
        const int len = n - start < kLinCombBlock ? n - start : kLinCombBlock;
        for (int t = 0; t < p; ++t) LinCombAddTerm(acc + start, data[t] + start, coefficients[t], len);
        LinCombAddConstant(acc + start, constant, len);
    }
}

template <class Tacc>
void ConvertAccumulator(const ArrayNT<Tacc>& accumulator, const AutoPtr<myArray>& output) {
    switch (output->GetIppDataType()) {
        case ipp8u: return LinCombConvertTo<unsigned char>(accumulator, output);
        case ipp8s: return LinCombConvertTo<signed char>(accumulator, output);
        case ipp16u: return LinCombConvertTo<unsigned short>(accumulator, output);
        case ipp16s: return LinCombConvertTo<short>(accumulator, output);
        case ipp32u: return LinCombConvertTo<unsigned int>(accumulator, output);
        case ipp32s: return LinCombConvertTo<int>(accumulator, output);
        case ipp32f: return LinCombConvertTo<float>(accumulator, output);
        case ipp64f: return LinCombConvertTo<double>(accumulator, output);
        default: Exception::Verify(false, "Unsupported type", __FILE__, __LINE__, 0);
    }
}

template <class Tin, class Tacc>
void LinearCombination(const CSafeVector<const mxArray*>& arguments, IppDataType inputType, int n,
                       const CVector2<int>& dims, const AutoPtr<myArray>& output) {
    const int p = n / 2;
    CVector2<const Tin*> data(p);
    CVector2<double> coefficients(p);
    for (int i = 0; i < p; ++i) {
        coefficients[i] = LinCombReadCoefficient(arguments[2 * i], 2 * i + 1);

        AutoPtr<myA> wrapped = GetMyA(arguments[2 * i + 1]);
        AutoPtr<myArray> array(wrapped);
        CheckArgument(wrapped, csLogical | csNumericArray, atReal, "array", 2 * i + 2, nullptr);
        Exception::Verify(array->GetIppDataType() == inputType, "All array inputs should have the same data type",
                          __FILE__, __LINE__, 0);
        CVector2<int> arrayDims;
        GetMyDims(array, arrayDims);
        Exception::Verify(arrayDims == dims, "All array inputs should have the same size", __FILE__, __LINE__, 0);
        data[i] = static_cast<const Tin*>(array->GetPr());
    }
    const double constant = n % 2 == 1 ? LinCombReadCoefficient(arguments[n - 1], n) : 0.0;

    const IppDataType outputType = output->GetIppDataType();
    if (!LinCombIsFloat(outputType)) {
        // A NaN weight makes every element NaN, which an integer class stores as 0:
        // the output keeps the zeros it was made with.
        if (constant != constant) return;
        for (int i = 0; i < p; ++i)
            if (coefficients[i] != coefficients[i]) return;
    }
    if (output->GetNumberOfElements() == 0) return;

    if (outputType == ArrayNT<Tacc>::TypeCode()) {
        // The output is the accumulator; it was made zero-filled.
        ArrayNT<Tacc> accumulator;
        GetArrayNT(output, accumulator);
        AccumulateTerms(data, coefficients, constant, accumulator);
        return;
    }
    ArrayNT<Tacc> accumulator(dims);
    accumulator.Set(Tacc(0));
    AccumulateTerms(data, coefficients, constant, accumulator);
    // NaN elements (infinite weights meeting zeros or each other) become 0 in an
    // integer output by the conversion's own rule, so they need no mask first.
    ConvertAccumulator(accumulator, output);
}

#define KRT_LINCOMB_INSTANCE(TIN, TACC)                                                                         \
    template void LinearCombination<TIN, TACC>(const CSafeVector<const mxArray*>&, IppDataType, int,          \
                                               const CVector2<int>&, const AutoPtr<myArray>&);                \
    template void AccumulateTerms<TIN, TACC>(const CVector2<const TIN*>&, const CVector2<double>&, double,    \
                                             ArrayNT<TACC>&);
KRT_LINCOMB_INSTANCE(double, double)
KRT_LINCOMB_INSTANCE(float, float)
KRT_LINCOMB_INSTANCE(int, double)
KRT_LINCOMB_INSTANCE(unsigned int, double)
KRT_LINCOMB_INSTANCE(short, double)
KRT_LINCOMB_INSTANCE(unsigned short, double)
KRT_LINCOMB_INSTANCE(signed char, double)
KRT_LINCOMB_INSTANCE(signed char, float)
KRT_LINCOMB_INSTANCE(unsigned char, double)
KRT_LINCOMB_INSTANCE(unsigned char, float)
#undef KRT_LINCOMB_INSTANCE

template void ConvertAccumulator<float>(const ArrayNT<float>&, const AutoPtr<myArray>&);
template void ConvertAccumulator<double>(const ArrayNT<double>&, const AutoPtr<myArray>&);
