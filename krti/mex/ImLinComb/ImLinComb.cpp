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
#include "TOperation.h"
#include "TypesConversion/GetValue.h"

namespace {

// Elements per block of the term loops: the accumulator block and one block of each
// input stay in the first-level cache while every term passes over them.
const int kLinCombBlock = 2048;
// Blocks per task of the parallel run (64K elements).
const int kLinCombBlocksPerTask = 32;

// Up to four terms fused over one run, the constant after them when kConstant:
// acc = (((acc + x0 k0) + x1 k1) ...) + constant, every step in double and rounded to
// Tacc, so the value of each element is exactly that of the term-by-term passes while
// the accumulator stays in a register. The body is compiled twice, for the portable
// baseline and for AVX2 (chosen at run time); without fused multiply-adds both give
// the same bits.
template <int G, bool kFirst, bool kConstant, class Tin, class Tacc>
inline __attribute__((always_inline)) void LinCombFusedBody(Tacc* __restrict acc, const Tin* const* x,
                                                            const double* k, double constant, int n) {
    const Tin* __restrict x0 = x[0];
    const Tin* __restrict x1 = G > 1 ? x[1] : x[0];
    const Tin* __restrict x2 = G > 2 ? x[2] : x[0];
    const Tin* __restrict x3 = G > 3 ? x[3] : x[0];
    const double k0 = k[0];
    const double k1 = G > 1 ? k[1] : 0.0;
    const double k2 = G > 2 ? k[2] : 0.0;
    const double k3 = G > 3 ? k[3] : 0.0;
    for (int j = 0; j < n; ++j) {
        // The accumulator holds 0 before the first group: 0 + x0 k0 without reading it.
        const double start = kFirst ? 0.0 : static_cast<double>(acc[j]);
        Tacc a = static_cast<Tacc>(start + static_cast<double>(x0[j]) * k0);
        if constexpr (G > 1) a = static_cast<Tacc>(static_cast<double>(a) + static_cast<double>(x1[j]) * k1);
        if constexpr (G > 2) a = static_cast<Tacc>(static_cast<double>(a) + static_cast<double>(x2[j]) * k2);
        if constexpr (G > 3) a = static_cast<Tacc>(static_cast<double>(a) + static_cast<double>(x3[j]) * k3);
        if constexpr (kConstant) a = static_cast<Tacc>(static_cast<double>(a) + constant);
        acc[j] = a;
    }
}

template <int G, bool kFirst, bool kConstant, class Tin, class Tacc>
__attribute__((target("avx2"))) void LinCombFusedAvx2(Tacc* acc, const Tin* const* x, const double* k,
                                                      double constant, int n) {
    LinCombFusedBody<G, kFirst, kConstant>(acc, x, k, constant, n);
}

template <int G, bool kFirst, bool kConstant, class Tin, class Tacc>
void LinCombFusedBase(Tacc* acc, const Tin* const* x, const double* k, double constant, int n) {
    LinCombFusedBody<G, kFirst, kConstant>(acc, x, k, constant, n);
}

bool LinCombHasAvx2() {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}

template <int G, bool kFirst, bool kConstant, class Tin, class Tacc>
void LinCombFused(Tacc* acc, const Tin* const* x, const double* k, double constant, int n) {
    if (LinCombHasAvx2()) LinCombFusedAvx2<G, kFirst, kConstant>(acc, x, k, constant, n);
    else LinCombFusedBase<G, kFirst, kConstant>(acc, x, k, constant, n);
}

template <bool kFirst, bool kConstant, class Tin, class Tacc>
void LinCombGroupOf(int g, Tacc* acc, const Tin* const* x, const double* k, double constant, int n) {
    switch (g) {
        case 1: return LinCombFused<1, kFirst, kConstant>(acc, x, k, constant, n);
        case 2: return LinCombFused<2, kFirst, kConstant>(acc, x, k, constant, n);
        case 3: return LinCombFused<3, kFirst, kConstant>(acc, x, k, constant, n);
        default: return LinCombFused<4, kFirst, kConstant>(acc, x, k, constant, n);
    }
}

// One group of g terms: the first group of a run starts from 0, the last one adds the
// constant.
template <class Tin, class Tacc>
void LinCombGroup(bool first, bool last, int g, Tacc* acc, const Tin* const* x, const double* k, double constant,
                  int n) {
    if (first) {
        if (last) LinCombGroupOf<true, true>(g, acc, x, k, constant, n);
        else LinCombGroupOf<true, false>(g, acc, x, k, constant, n);
    } else {
        if (last) LinCombGroupOf<false, true>(g, acc, x, k, constant, n);
        else LinCombGroupOf<false, false>(g, acc, x, k, constant, n);
    }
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

// The blocks of the term loops as a block-parallel operation: every element depends
// on its own inputs only, so the result is the same for every pool size.
template <class Tin, class Tacc>
class LinCombTermBlocks : public CTOperation1d {
public:
    LinCombTermBlocks(const CVector2<const Tin*>& data, const CVector2<double>& coefficients, double constant,
                      Tacc* acc, int n)
        : data(data), coefficients(coefficients), constant(constant), acc(acc), n(n) {}
    void InitRegion() override { range = Range1d(0, (n + kLinCombBlock - 1) / kLinCombBlock); }
    bool SetGrainSize() override {
        grain = kLinCombBlocksPerTask;
        return true;
    }
    void ProcessBlock(Range1d& block) override {
        for (int b = 0; b < block.count; ++b) {
            const int start = (static_cast<int>(block.begin) + b) * kLinCombBlock;
            const int len = n - start < kLinCombBlock ? n - start : kLinCombBlock;
            const int p = data.GetSize();
            const Tin* x[4];
            for (int t = 0; t < p; t += 4) {
                const int g = p - t < 4 ? p - t : 4;
                for (int i = 0; i < g; ++i) x[i] = data[t + i] + start;
                LinCombGroup(t == 0, t + g == p, g, acc + start, x, &coefficients[t], constant, len);
            }
            if (p == 0) {
                Tacc* a = acc + start;
                for (int j = 0; j < len; ++j) a[j] = static_cast<Tacc>(static_cast<double>(a[j]) + constant);
            }
        }
    }

private:
    const CVector2<const Tin*>& data;
    const CVector2<double>& coefficients;
    double constant;
    Tacc* acc;
    int n;
};

template <class Tin, class Tacc>
void AccumulateTerms(const CVector2<const Tin*>& data, const CVector2<double>& coefficients, double constant,
                     ArrayNT<Tacc>& accumulator) {
    const int n = accumulator.GetNumRoiEl();
    if (n <= 0) return;
    LinCombTermBlocks<Tin, Tacc> blocks(data, coefficients, constant, accumulator.GetData(), n);
    if (n <= kLinCombBlock * kLinCombBlocksPerTask) {
        // Too small to share out: one pass on this thread.
        blocks.InitRegion();
        Range1d all(0, (n + kLinCombBlock - 1) / kLinCombBlock);
        blocks.ProcessBlock(all);
        return;
    }
    blocks.Run();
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
