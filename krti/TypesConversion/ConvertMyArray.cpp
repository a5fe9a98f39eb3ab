// Converting copies between ZORARU arrays and typed arrays: a temporary view of the
// ZORARU data, shaped like the other side, and one conversion of the type layer.
#include "TypesConversion/ConvertMyArray.h"

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "Exception.h"
#include "MexArrays.h"
#include "NIPPI/NIppiCompare.h"
#include "TypesConversion/ConvertImage.h"

namespace {

// Ends a conversion whose element type or mode has no rule here. The callers reach it while
// choosing the conversion, before an element is written. Marking it noreturn relies on Verify
// throwing: if it came back, the behaviour would be undefined.
[[noreturn]] void Refuse(const char* message = "unsupported type") {
    Exception::Verify(false, message, __FILE__, __LINE__, 0);
    __builtin_unreachable();  // Verify throws
}

// The common start of a copy out of ZORARU: false for an empty source (nothing to
// do); "Sizes mismatch" unless the destination's region holds as many elements.
bool Prepare(const AutoPtr<myArray>& source, const ArrayN& destination) {
    const int n = source->GetNumberOfElements();
    // An empty source leaves the destination untouched whatever its size, and since callers return
    // at once, its element type is not examined either.
    if (n == 0) return false;
    // The product is taken in long long so that a large region cannot overflow int. Only the count
    // is compared, not the shape: a 2 x 6 source fits a 3 x 4 region, and the view then takes the
    // region's shape.
    Require(static_cast<long long>(destination.GetWidth()) * destination.GetHeight() == n, "Sizes mismatch");
    return true;
}

// Calls f with a view of S over `data` whose dimensions are `dims`; the view never
// owns the ZORARU memory and goes with this call.
template <class S, class F>
void WithView(const void* data, const CVector2<int>& dims, F&& f) {
    // The pointer carries no type, so S has to be the real element type of the memory; callers
    // pick it from GetIppDataType. f may also write through the view: ConvertBack passes the
    // memory of its destination here, although the parameter is const. f must not keep the view
    // after it returns.
    Array2dT<S> view;
    krt_mex_detail::ArrayNWrap::Wrap(view, data, dims, ArrayNT<S>::TypeCode());
    f(view);
}

// A view of the source's real data shaped like the destination's region.
template <class S, class F>
void FromSource(const AutoPtr<myArray>& source, const ArrayN& destination, F&& f) {
    // The region sizes are safe to impose on the source because Prepare has already found the
    // counts equal. Calling this without Prepare could give a view that reaches past the source's
    // data.
    WithView<S>(source->GetPr(), destination.GetRoiSizes(), f);
}

// Calls f(source view, destination row, row length) for every region row of the
// destination, one channel only (the generic element loops of this file).
template <class S, class D, class F>
void ForEachRow(const ArrayNT<S>& source, ArrayNT<D>& destination, F&& f) {
    // The width counts pixels and serves as the row length in elements, so with several channels
    // part of each row would stay unconverted. The loop also takes for granted that the source has
    // the same number of rows and elements per row, which holds for views made by FromSource.
    Require(destination.GetChannelType() == C1, "Illegal input value");
    const int width = destination.GetWidth();
    const int height = destination.GetHeight();
    for (int y = 0; y < height; ++y) f(source.GetRowData(y), destination.GetRowData(y), width);
}

// Mask of the non-zero elements: `on` where x != 0, else 0.
template <class S>
void NonZeroMask(const ArrayNT<S>& source, ArrayNT<unsigned char>& destination, unsigned char on) {
    // The test is for inequality, so negative values and NaN count as set, and -0.0 does not.
    // ConvertToBinary in the type layer differs for most signed and real types by testing x > 0:
    // -3 gives `on` here but 0 there.
    ForEachRow(source, destination, [on](const S* s, unsigned char* d, int n) {
        for (int x = 0; x < n; ++x) d[x] = s[x] != 0 ? on : 0;
    });
}

// int32 onto 0..255 by its whole range, as uint16 maps by 257: round((x + 2^31) /
// 16843009), halves to even; 16843009 = (2^32 - 1) / 255.
void RangeMapInt32(const ArrayNT<int>& source, ArrayNT<unsigned char>& destination) {
    // The shift is done in double, which holds every int32 value plus 2^31 exactly; in int the
    // addition would overflow. Traced: -2147483648 gives 0, -1 gives 127.49999997 and so 127, 0
    // gives 127.50000003 and so 128, 2147483647 gives 255. The result cannot leave 0..255, so the
    // cast needs no clamp.
    ForEachRow(source, destination, [](const int* s, unsigned char* d, int n) {
        for (int x = 0; x < n; ++x)
            d[x] = static_cast<unsigned char>(std::nearbyint((static_cast<double>(s[x]) + 2147483648.0) / 16843009.0));
    });
}

// Integer elements into int32, saturated at its range.
template <class S>
void SaturateIntoInt32(const ArrayNT<S>& source, ArrayNT<int>& destination) {
    // Signed and unsigned sources take separate paths, as one common 64-bit type cannot hold both
    // ranges. An int64 of -5000000000 becomes -2147483648, while int and signed char values pass
    // unchanged.
    ForEachRow(source, destination, [](const S* s, int* d, int n) {
        for (int x = 0; x < n; ++x) {
            if constexpr (std::is_signed_v<S>) {
                const std::int64_t v = static_cast<std::int64_t>(s[x]);
                d[x] = v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : static_cast<int>(v));
            } else {
                // Widening to uint64 keeps the comparison unsigned; through int64, a value of 2^63
                // or more would turn negative and miss the upper bound. No lower bound is needed.
                // 3000000000 becomes 2147483647.
                const std::uint64_t v = static_cast<std::uint64_t>(s[x]);
                d[x] = v > static_cast<std::uint64_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(v);
            }
        }
    });
}

// The region of an int16 destination receives the int16 elements unchanged.
void CopyShort(const ArrayNT<short>& source, ArrayNT<short>& destination) {
    // Serves int16 to int16, a pair for which ConvertImage declares no typed overload.
    ForEachRow(source, destination, [](const short* s, short* d, int n) {
        for (int x = 0; x < n; ++x) d[x] = s[x];
    });
}

}  // namespace

// ---- Out of ZORARU --------------------------------------------------------------------

void ConvertMyArrayToBinary(const AutoPtr<myArray>& source, ArrayNT<unsigned char>& destination, bool unitMask) {
    // The count is checked first, then the type code selects the view and NonZeroMask does the
    // work. Logical data shares the unsigned char branch because it is held in bytes.
    if (!Prepare(source, destination)) return;
    const unsigned char on = unitMask ? 1 : 255;
    auto mask = [&](const auto& view) { NonZeroMask(view, destination, on); };
    switch (source->GetIppDataType()) {
        case ipp1u:
        case ipp8u: FromSource<unsigned char>(source, destination, mask); break;
        case ipp8s: FromSource<signed char>(source, destination, mask); break;
        case ipp16u: FromSource<unsigned short>(source, destination, mask); break;
        case ipp16s: FromSource<short>(source, destination, mask); break;
        case ipp32u: FromSource<unsigned int>(source, destination, mask); break;
        case ipp32s: FromSource<int>(source, destination, mask); break;
        case ipp64u: FromSource<std::uint64_t>(source, destination, mask); break;
        case ipp64s: FromSource<std::int64_t>(source, destination, mask); break;
        case ipp32f: FromSource<float>(source, destination, mask); break;
        case ipp64f: FromSource<double>(source, destination, mask); break;
        default: Refuse();
    }
}

// Logical images are handed to GetArrayNT as they are; other types become a 0/1 mask, not 0/255.
void GetBinaryImage(const AutoPtr<myArray>& image, ArrayNT<unsigned char>& bw) {
    if (image->GetIppDataType() == ipp1u) {
        GetArrayNT(image, bw);
        return;
    }
    CVector2<int> dims;
    GetMyDims(image, dims);
    // Sizing bw from the image makes the count check in ConvertMyArrayToBinary hold. If the
    // element type is then refused, bw has already been reinitialised.
    bw.Init(dims);
    ConvertMyArrayToBinary(image, bw, true);
}

void GetBinaryImage(const AutoPtr<myArray>& image, Array2dT<unsigned char>& bw) {
    if (image->GetIppDataType() == ipp1u) {
        GetArray2dT(image, bw);
        return;
    }
    // M becomes the row length and N the number of rows, the same pairing that isSameShape uses
    // for two-dimensional arrays. One channel is required by the row loop behind the mask.
    bw.Init(Size2d<int>(image->GetM(), image->GetN()), C1);
    ConvertMyArrayToBinary(image, bw, true);
}

namespace {

// Into float or double: logical by its own rule; 64-bit integers by value only.
template <class D>
void ConvertIntoFloat(const AutoPtr<myArray>& source, ArrayNT<D>& destination, bool scale) {
    if (!Prepare(source, destination)) return;
    // The lambda is generic, so the overload is picked at compile time from the view's element
    // type, while `scale` chooses at run time between range mapping and value keeping.
    auto rule = [&](const auto& view) {
        if (scale) ConvertImage(view, destination);
        else CastImage(view, destination);
    };
    // ConvertImage has no typed overload for 64-bit integers, so a request to scale them is
    // refused before the cast.
    auto byValue = [&](const auto& view) {
        if (scale) Refuse();
        CastImage(view, destination);
    };
    // Logical data needs its own rule because its nominal range is {0, 1}: with scaling, a logical
    // 1 becomes 1.0, whereas an unsigned char 1 becomes 1/255, about 0.0039.
    auto logical = [&](const ArrayNT<unsigned char>& view) {
        if (scale) ConvertLogicalImage(view, destination);
        else CastLogicalImage(view, destination);
    };
    switch (source->GetIppDataType()) {
        case ipp1u: FromSource<unsigned char>(source, destination, logical); break;
        case ipp8u: FromSource<unsigned char>(source, destination, rule); break;
        case ipp8s: FromSource<signed char>(source, destination, rule); break;
        case ipp16u: FromSource<unsigned short>(source, destination, rule); break;
        case ipp16s: FromSource<short>(source, destination, rule); break;
        case ipp32u: FromSource<unsigned int>(source, destination, rule); break;
        case ipp32s: FromSource<int>(source, destination, rule); break;
        case ipp32f: FromSource<float>(source, destination, rule); break;
        case ipp64f: FromSource<double>(source, destination, rule); break;
        case ipp64u: FromSource<std::uint64_t>(source, destination, byValue); break;
        case ipp64s: FromSource<std::int64_t>(source, destination, byValue); break;
        default: Refuse();
    }
}

}  // namespace

// With `scale`, an unsigned char 255 arrives as 1.0; without it, as 255.0.
void ConvertMyArray(const AutoPtr<myArray>& source, ArrayNT<float>& destination, bool scale) {
    ConvertIntoFloat(source, destination, scale);
}

void ConvertMyArray(const AutoPtr<myArray>& source, ArrayNT<double>& destination, bool scale) {
    ConvertIntoFloat(source, destination, scale);
}

// Always maps ranges, there being no flag to keep values: an unsigned short 65535 becomes 255.
// Unsigned 32-bit and both 64-bit integer types are refused.
void ConvertMyArray(const AutoPtr<myArray>& source, ArrayNT<unsigned char>& destination) {
    if (!Prepare(source, destination)) return;
    auto rule = [&](const auto& view) { ConvertImage(view, destination); };
    auto logical = [&](const ArrayNT<unsigned char>& view) { ConvertLogicalImage(view, destination); };
    // int32 takes the mapping defined in this file instead of the typed ConvertImage overload for
    // the same pair, so changing that overload does not affect this path.
    auto int32 = [&](const ArrayNT<int>& view) { RangeMapInt32(view, destination); };
    switch (source->GetIppDataType()) {
        case ipp1u: FromSource<unsigned char>(source, destination, logical); break;
        case ipp8u: FromSource<unsigned char>(source, destination, rule); break;
        case ipp8s: FromSource<signed char>(source, destination, rule); break;
        case ipp16u: FromSource<unsigned short>(source, destination, rule); break;
        case ipp16s: FromSource<short>(source, destination, rule); break;
        case ipp32s: FromSource<int>(source, destination, int32); break;
        case ipp32f: FromSource<float>(source, destination, rule); break;
        case ipp64f: FromSource<double>(source, destination, rule); break;
        default: Refuse();
    }
}

// Maps ranges for all accepted types but int16, which is copied. 32-bit and 64-bit integers are
// refused.
void ConvertMyArray(const AutoPtr<myArray>& source, ArrayNT<short>& destination) {
    if (!Prepare(source, destination)) return;
    auto rule = [&](const auto& view) { ConvertImage(view, destination); };
    auto logical = [&](const ArrayNT<unsigned char>& view) { ConvertLogicalImage(view, destination); };
    auto copy = [&](const ArrayNT<short>& view) { CopyShort(view, destination); };
    switch (source->GetIppDataType()) {
        case ipp1u: FromSource<unsigned char>(source, destination, logical); break;
        case ipp8u: FromSource<unsigned char>(source, destination, rule); break;
        case ipp8s: FromSource<signed char>(source, destination, rule); break;
        case ipp16u: FromSource<unsigned short>(source, destination, rule); break;
        case ipp16s: FromSource<short>(source, destination, copy); break;
        case ipp32f: FromSource<float>(source, destination, rule); break;
        case ipp64f: FromSource<double>(source, destination, rule); break;
        default: Refuse();
    }
}

// An unsigned char 200 becomes 51400 (200 x 257) with `scale` and stays 200 without it. Wider
// integers than 16 bits are refused either way.
void ConvertMyArray(const AutoPtr<myArray>& source, ArrayNT<unsigned short>& destination, bool scale) {
    if (!Prepare(source, destination)) return;
    auto rule = [&](const auto& view) {
        if (scale) ConvertImage(view, destination);
        else CastImage(view, destination);
    };
    // A logical element is 65535 or 0 whatever the flag.
    auto logical = [&](const ArrayNT<unsigned char>& view) { ConvertLogicalImage(view, destination); };
    // CastImage has no typed overload from signed char to unsigned short, so int8 is accepted only
    // with scaling.
    auto int8 = [&](const ArrayNT<signed char>& view) {
        if (!scale) Refuse("Unsupported type");
        ConvertImage(view, destination);
    };
    switch (source->GetIppDataType()) {
        case ipp1u: FromSource<unsigned char>(source, destination, logical); break;
        case ipp8u: FromSource<unsigned char>(source, destination, rule); break;
        case ipp8s: FromSource<signed char>(source, destination, int8); break;
        case ipp16u: FromSource<unsigned short>(source, destination, rule); break;
        case ipp16s: FromSource<short>(source, destination, rule); break;
        case ipp32f: FromSource<float>(source, destination, rule); break;
        case ipp64f: FromSource<double>(source, destination, rule); break;
        default: Refuse();
    }
}

// Keeps values and never scales, so a logical 1 becomes 1 and can share the unsigned char branch.
// Reals are rounded with halves to even: 2.5 gives 2.
void ConvertMyArray(const AutoPtr<myArray>& source, ArrayNT<int>& destination) {
    if (!Prepare(source, destination)) return;
    auto rule = [&](const auto& view) { CastImage(view, destination); };
    // Covers the integer sources for which CastImage has no typed overload into int: signed char,
    // int, unsigned int and the 64-bit types. This route needs a one-channel destination.
    auto saturate = [&](const auto& view) { SaturateIntoInt32(view, destination); };
    switch (source->GetIppDataType()) {
        case ipp1u:
        case ipp8u: FromSource<unsigned char>(source, destination, rule); break;
        case ipp8s: FromSource<signed char>(source, destination, saturate); break;
        case ipp16u: FromSource<unsigned short>(source, destination, rule); break;
        case ipp16s: FromSource<short>(source, destination, rule); break;
        case ipp32u: FromSource<unsigned int>(source, destination, saturate); break;
        case ipp32s: FromSource<int>(source, destination, saturate); break;
        case ipp64u: FromSource<std::uint64_t>(source, destination, saturate); break;
        case ipp64s: FromSource<std::int64_t>(source, destination, saturate); break;
        case ipp32f: FromSource<float>(source, destination, rule); break;
        case ipp64f: FromSource<double>(source, destination, rule); break;
        default: Refuse();
    }
}

void ConvertMyComplexArray(const AutoPtr<myArray>& source, ArrayNT<float>& real, ArrayNT<float>& imaginary) {
    const int n = source->GetNumberOfElements();
    // The empty case comes before the complex check, so an empty source that is not complex is
    // accepted and both outputs stay as they were.
    if (n == 0) return;
    Require(real.GetNumEl() == n, "Sizes mismatch");
    // Has to pass before GetPi is used below, since a real array has no imaginary data to view.
    Require(source->IsComplex(), "source must be complex");
    Require(imaginary.GetNumEl() == real.GetNumEl(), "Sizes mismatch");
    // Both views take the dimensions of `real`, while `imaginary` has been checked for its element
    // count alone. The real part is converted first, so it is already written if the imaginary
    // conversion throws.
    const CVector2<int>& dims = real.GetDims();
    // The argument is a null pointer that is never dereferenced; it merely carries the element
    // type into the lambda, where remove_pointer_t recovers it as S.
    auto both = [&](auto* type) {
        typedef std::remove_pointer_t<decltype(type)> S;
        WithView<S>(source->GetPr(), dims, [&](const ArrayNT<S>& view) { CastImage(view, real); });
        WithView<S>(source->GetPi(), dims, [&](const ArrayNT<S>& view) { CastImage(view, imaginary); });
    };
    switch (source->GetIppDataType()) {
        case ipp8u: both(static_cast<unsigned char*>(nullptr)); break;
        case ipp8s: both(static_cast<signed char*>(nullptr)); break;
        case ipp16u: both(static_cast<unsigned short*>(nullptr)); break;
        case ipp16s: both(static_cast<short*>(nullptr)); break;
        case ipp32s: both(static_cast<int*>(nullptr)); break;
        case ipp32f: both(static_cast<float*>(nullptr)); break;
        case ipp64f: both(static_cast<double*>(nullptr)); break;
        default: Refuse();
    }
}

// ---- Back into ZORARU ------------------------------------------------------------------

bool isSameShape(const AutoPtr<myArray>& array, const ArrayN& a) {
    // From two dimensions up, the number of dimensions and each size must agree, so equal element
    // counts are not enough: 2 x 6 does not match 3 x 4.
    if (a.GetDimsNum() >= 2) {
        CVector2<int> dims;
        GetMyDims(array, dims);
        if (dims.GetSize() != a.GetDimsNum()) return false;
        for (int i = 0; i < dims.GetSize(); ++i)
            if (dims[i] != a.GetDims()[i]) return false;
        return true;
    }
    // An array described by width and height alone can match only a ZORARU array of at most two
    // dimensions, width against M and height against N.
    if (array->GetNumberOfDimensions() > 2) return false;
    const long long m = array->GetM(), n = array->GetN();
    if (a.GetWidth() == m && a.GetHeight() == n) return true;
    // Two empty arrays match here even when their sizes differ, such as 0 x 5 and 3 x 0. The long
    // long operands keep both products from overflowing.
    return static_cast<long long>(a.GetWidth()) * a.GetHeight() == 0 && m * n == 0;
}

namespace {

// Writes straight into the memory of an existing ZORARU array, whose own element type decides the
// conversion. `rowFits` relaxes the shape check to an element count, so a row of 12 can fill a 3 x
// 4 array. The view takes the source's dimensions, which makes both sides of the conversion agree
// in shape even then.
template <class T>
void ConvertBack(const ArrayNT<T>& source, const AutoPtr<myArray>& destination, bool scale, bool rowFits) {
    Require(rowFits ? destination->GetNumberOfElements() == source.GetNumEl() : isSameShape(destination, source),
          "Sizes mismatch");
    const CVector2<int>& dims = source.GetDims();
    void* data = destination->GetPr();
    // The view is the output here, hence the non-const reference, the reverse of the lambdas that
    // copy out of ZORARU.
    auto rule = [&](auto& view) {
        if (scale) ConvertImage(source, view);
        else CastImage(source, view);
    };
    switch (destination->GetIppDataType()) {
        // The values are first converted as for unsigned char, then those above 1 are cut to 1 in
        // place. With `scale`, 0.5 becomes 128 and then 1, but 0.001 rounds to 0 and stays 0, so
        // this is not a test for non-zero.
        case ipp1u:
            WithView<unsigned char>(data, dims, [&](Array2dT<unsigned char>& view) {
                rule(view);
                // ZORARU's logical arrays hold 0 and 1 only.
                Exception::VerifyIPP(ippiThreshold(view, 1, ippCmpGreater), __FILE__, __LINE__);
            });
            break;
        case ipp8u: WithView<unsigned char>(data, dims, rule); break;
        case ipp16u: WithView<unsigned short>(data, dims, rule); break;
        case ipp16s: WithView<short>(data, dims, rule); break;
        case ipp32s:
            WithView<int>(data, dims, [&](Array2dT<int>& view) {
                // ConvertImage has a typed overload into int from double but not from float, so
                // scaled float is refused. The choice by T is made at compile time.
                if constexpr (std::is_same_v<T, float>) {
                    if (scale) Refuse("unsupported mode");
                    CastImage(source, view);
                } else {
                    rule(view);
                }
            });
            break;
        case ipp32f: WithView<float>(data, dims, rule); break;
        case ipp64f: WithView<double>(data, dims, rule); break;
        // Signed char, unsigned 32-bit and 64-bit integer destinations end here.
        default: Refuse();
    }
}

}  // namespace

// A float source of height 1 may fill an array of another shape with the same number of elements;
// a taller one must match its shape.
void ConvertToMyArray(const ArrayNT<float>& source, const AutoPtr<myArray>& destination, bool scale) {
    ConvertBack(source, destination, scale, source.GetHeight() == 1);
}

// Unlike the float overload, a double source must match the destination's shape even when it is a
// single row.
void ConvertToMyArray(const ArrayNT<double>& source, const AutoPtr<myArray>& destination, bool scale) {
    ConvertBack(source, destination, scale, false);
}
