// Element access: readers and writer of one element, texts, extremes, field look-up.
#include "TypesConversion/GetValue.h"

#include <cmath>
#include <limits>
#include <strings.h>
#include <type_traits>
#include <utility>

#include "Exception.h"
#include "MexArrays.h"
#include "NIPPI/NIppiExtrema.h"
#include "ipp.h"

namespace {

// x converted to D: floating targets take the nearest value; integer targets
// saturate at their range, floating sources are truncated toward zero first and NaN
// gives 0.
template <class D, class S>
D SaturateCast(S x) {
    // Returning here means no clamping for floating targets: a NaN stays NaN, and an integer too
    // wide for the target's mantissa loses its low digits.
    if constexpr (std::is_floating_point_v<D>) {
        return static_cast<D>(x);
    } else if constexpr (std::is_floating_point_v<S>) {
        // NaN has to be caught first: both comparisons below are false for it, and the cast at the
        // end would then be undefined.
        if (std::isnan(x)) return D(0);
        const double lo = static_cast<double>(std::numeric_limits<D>::min());
        const double hi = static_cast<double>(std::numeric_limits<D>::max());
        const double v = static_cast<double>(x);
        // The bounds are tested before the cast because converting an out-of-range floating value
        // to an integer is undefined. For an unsigned char target, 300.7 gives 255, -0.5 gives 0
        // and 12.9 reaches the cast and gives 12.
        if (v <= lo) return std::numeric_limits<D>::min();
        // For a 64-bit signed target hi becomes 2^63, one above the largest value, so a test with
        // > alone would let 2^63 through to the cast.
        if (v >= hi) return std::numeric_limits<D>::max();  // hi may have rounded up
        return static_cast<D>(v);
    } else {
        // These comparisons go by mathematical value. With a plain < an int of -1 against an
        // unsigned minimum of 0 would be turned into a huge positive number and end up at the
        // wrong limit.
        if (std::cmp_less(x, std::numeric_limits<D>::min())) return std::numeric_limits<D>::min();
        if (std::cmp_greater(x, std::numeric_limits<D>::max())) return std::numeric_limits<D>::max();
        return static_cast<D>(x);
    }
}

// A bool target has its own branch because saturation would turn -3 into false, the lower limit.
// The NaN test is needed as well, since NaN != 0 is true.
template <class D, class S>
D Convert(S x) {
    if constexpr (std::is_same_v<D, bool>) {
        if constexpr (std::is_floating_point_v<S>) return x != 0 && !std::isnan(x);
        else return x != 0;
    } else {
        return SaturateCast<D>(x);
    }
}

// Calls f with element pos of the array, typed by the element type the array reports
// (logical as an unsigned char of 0 or 1).
template <class F>
void VisitElement(const myArray& array, int pos, bool allow64, F&& f) {
    // The switch runs at run time, so f is compiled for every element type listed and must accept
    // them all; the callers pass generic lambdas.
    const IppDataType type = array.GetIppDataType();
    const void* data = array.GetPr();
    // The null pointers passed to this helper are never dereferenced. They only carry the element
    // type, which sets both the cast and the stride by which pos is scaled.
    auto at = [&](auto* typed) { return static_cast<decltype(typed)>(const_cast<void*>(data))[pos]; };
    switch (type) {
        // A logical byte other than 0 or 1, such as 2, is reduced to 1 here, so callers see only
        // those two values.
        case ipp1u: f(static_cast<unsigned char>(at(static_cast<unsigned char*>(nullptr)) != 0 ? 1 : 0)); return;
        case ipp8u: f(at(static_cast<unsigned char*>(nullptr))); return;
        case ipp8s: f(at(static_cast<signed char*>(nullptr))); return;
        case ipp16u: f(at(static_cast<unsigned short*>(nullptr))); return;
        case ipp16s: f(at(static_cast<short*>(nullptr))); return;
        case ipp32u: f(at(static_cast<unsigned int*>(nullptr))); return;
        case ipp32s: f(at(static_cast<int*>(nullptr))); return;
        case ipp32f: f(at(static_cast<float*>(nullptr))); return;
        case ipp64f: f(at(static_cast<double*>(nullptr))); return;
        case ipp64u:
            // With allow64 false the 64-bit classes leave the switch and fail like an unknown
            // type.
            if (allow64) {
                f(at(static_cast<std::uint64_t*>(nullptr)));
                return;
            }
            break;
        case ipp64s:
            if (allow64) {
                f(at(static_cast<std::int64_t*>(nullptr)));
                return;
            }
            break;
        default: break;
    }
    Require(false, "unsupported type");
}

// All the GetValue overloads end here. The value is assigned only inside the visitor, so a bad
// position or an unsupported class leaves the caller's variable as it was. An empty array rejects
// every position.
template <class T>
void ReadOne(const AutoPtr<myArray>& array, T& value, int pos) {
    Require(pos >= 0 && pos < array->GetNumberOfElements(), "Position is out of range");
    VisitElement(*array, pos, true, [&](auto x) { value = Convert<T>(x); });
}

// D must be the element type that the array really stores, because pos is scaled by its size.
// SetValue ensures this by choosing D from the array's class.
template <class D, class T>
void Store(const myArray& array, const T& value, int pos) {
    static_cast<D*>(array.GetPr())[pos] = SaturateCast<D>(value);
}

}  // namespace

template <class T>
void GetValue(const AutoPtr<myArray>& array, T& value, int pos) {
    ReadOne(array, value, pos);
}
// The template body is visible only in this source file, so these two instantiations are what
// other files can link to. A further type needs its own line here or an overload.
template void GetValue<int>(const AutoPtr<myArray>&, int&, int);
template void GetValue<unsigned int>(const AutoPtr<myArray>&, unsigned int&, int);

void GetValue(const AutoPtr<myArray>& array, double& value, int pos) { ReadOne(array, value, pos); }
void GetValue(const AutoPtr<myArray>& array, float& value, int pos) { ReadOne(array, value, pos); }
void GetValue(const AutoPtr<myArray>& array, unsigned char& value, int pos) { ReadOne(array, value, pos); }
void GetValue(const AutoPtr<myArray>& array, signed char& value, int pos) { ReadOne(array, value, pos); }
// Reading goes through unsigned char because a signed char target would saturate at 127. A stored
// 200 thus arrives as the byte 0xC8.
void GetValue(const AutoPtr<myArray>& array, char& value, int pos) {
    unsigned char byte = 0;
    ReadOne(array, byte, pos);
    value = static_cast<char>(byte);
}
void GetValue(const AutoPtr<myArray>& array, short& value, int pos) { ReadOne(array, value, pos); }
void GetValue(const AutoPtr<myArray>& array, unsigned short& value, int pos) { ReadOne(array, value, pos); }
void GetValue(const AutoPtr<myArray>& array, bool& value, int pos) { ReadOne(array, value, pos); }

void GetValues(const AutoPtr<myArray>& array, CVector2<double>& output, const CVector2<int>& positions) {
    Require(output.GetSize() == positions.GetSize(), "Sizes mismatch");
    const IppDataType type = array->GetIppDataType();
    // Checked ahead of the loop, so a 64-bit array is refused even when no positions are given,
    // and before any output is written.
    Require(type != ipp64u && type != ipp64s, "unsupported type");
    const int n = array->GetNumberOfElements();
    for (int i = 0; i < positions.GetSize(); ++i) {
        const int p = positions[i];
        Require(p >= 0 && p < n, "Index out of range");
        VisitElement(*array, p, false, [&](auto x) { output[i] = static_cast<double>(x); });
    }
}

template <class T>
void SetValue(AutoPtr<myArray> array, const T& value, int pos) {
    Require(pos >= 0 && pos < array->GetNumberOfElements(), "Position is out of range");
    const myArray& a = *array;
    switch (static_cast<int>(array->GetMyType())) {
        // The value is tested for non-zero before any integer conversion, so 0.5 is stored as 1,
        // where truncation would have made it 0.
        case mtLogical: static_cast<unsigned char*>(a.GetPr())[pos] = Convert<bool>(value) ? 1 : 0; return;
        case mtUint8:
        case mtChar: Store<unsigned char>(a, value, pos); return;
        case mtInt8: Store<signed char>(a, value, pos); return;
        case mtUint16: Store<unsigned short>(a, value, pos); return;
        case mtInt16: Store<short>(a, value, pos); return;
        case mtUint32: Store<unsigned int>(a, value, pos); return;
        case mtInt32: Store<int>(a, value, pos); return;
        case mtUint64: Store<std::uint64_t>(a, value, pos); return;
        case mtInt64: Store<std::int64_t>(a, value, pos); return;
        case mtSingle: Store<float>(a, value, pos); return;
        case mtDouble: Store<double>(a, value, pos); return;
        default: Require(false, "unsupported type");
    }
}
template void SetValue<unsigned char>(AutoPtr<myArray>, const unsigned char&, int);
// A char of 0xC8 may be -56 as a signed number and would saturate to 0 in a uint8 array. Cast to
// unsigned char first, it is written as 200, and into an int8 array it saturates to 127.
template <>
void SetValue<char>(AutoPtr<myArray> array, const char& value, int pos) {
    SetValue(array, static_cast<unsigned char>(value), pos);
}
template void SetValue<signed char>(AutoPtr<myArray>, const signed char&, int);
template void SetValue<unsigned short>(AutoPtr<myArray>, const unsigned short&, int);
template void SetValue<short>(AutoPtr<myArray>, const short&, int);
template void SetValue<unsigned int>(AutoPtr<myArray>, const unsigned int&, int);
template void SetValue<int>(AutoPtr<myArray>, const int&, int);
template void SetValue<std::int64_t>(AutoPtr<myArray>, const std::int64_t&, int);
template void SetValue<float>(AutoPtr<myArray>, const float&, int);
template void SetValue<double>(AutoPtr<myArray>, const double&, int);

void GetString(const AutoPtr<myArray>& array, CVector2<char>& text) {
    Require(static_cast<int>(array->GetMyType()) == mtChar, "Types Mismatch");
    // The extra element holds the terminator: a text of 3 characters gets a buffer of 4 with the
    // zero at index 3, and an empty one gets just the zero.
    const int n = array->GetNumberOfElements() + 1;
    text.Resize(n);
    text[n - 1] = '\0';
    array->GetString(text.GetData(), n);
}

void GetFunctionName(const AutoPtr<myFunction>& function, CVector2<char>& name) {
    Require(function->GetClassSet() == csFunction, "Types Mismatch");
    const int limit = 200;
    name.Resize(limit);
    // The first byte makes the result an empty string should no name be written. The last byte,
    // set after the call, ends a name that fills the buffer, so at most 199 characters survive.
    name[0] = '\0';
    function->GetName(name.GetData(), limit);
    name[limit - 1] = '\0';
}

namespace {

// Every element type used with this helper, up to 32-bit integers and double, converts to double
// exactly, so the extremes lose nothing on the way out.
template <class T>
void ImageMinMax(const AutoPtr<myArray>& array, double& minimum, double& maximum) {
    VectorNT<T> view;
    GetVectorNT(array, view);
    T lo = T(), hi = T();
    Exception::VerifyIPP(ippiMinMax(view, &lo, &hi), __FILE__, __LINE__);
    minimum = static_cast<double>(lo);
    maximum = static_cast<double>(hi);
}

}  // namespace

void GetMinMax(const AutoPtr<myArray>& array, double& minimum, double& maximum) {
    const int n = array->GetNumberOfElements();
    // This comes before the class is looked at, so an empty array gives NaN even for a class that
    // the switch below refuses.
    if (n == 0) {
        minimum = maximum = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    switch (array->GetIppDataType()) {
        case ipp1u:
        case ipp8u: ImageMinMax<unsigned char>(array, minimum, maximum); return;
        case ipp16u: ImageMinMax<unsigned short>(array, minimum, maximum); return;
        case ipp16s: ImageMinMax<short>(array, minimum, maximum); return;
        case ipp32s: ImageMinMax<int>(array, minimum, maximum); return;
        case ipp32f: ImageMinMax<float>(array, minimum, maximum); return;
        case ipp64f: ImageMinMax<double>(array, minimum, maximum); return;
        // This case works on the flat data pointer and the element count instead of a typed view;
        // its status passes through the same check.
        case ipp32u: {
            Ipp32u lo = 0, hi = 0;
            Exception::VerifyIPP(ippsMinMax_32u(static_cast<const Ipp32u*>(array->GetPr()), n, &lo, &hi),
                                 __FILE__, __LINE__);
            minimum = lo;
            maximum = hi;
            return;
        }
        default: Require(false, "unsupported type");
    }
}

// The output index is itself the loop counter, which is why it holds the field count after a
// failed search. With fields "Gain" and "gain", either spelling finds whichever comes first.
bool FindFieldName(const AutoPtr<myStructArray>& s, const std::string& name, int& index) {
    const int n = s->GetNumberOfFields();
    for (index = 0; index < n; ++index)
        if (strcasecmp(s->GetFieldName(index), name.c_str()) == 0) return true;
    return false;
}

bool HasField(const AutoPtr<myStructArray>& s, const std::string& name) {
    int index = 0;
    return FindFieldName(s, std::string(name), index);
}
