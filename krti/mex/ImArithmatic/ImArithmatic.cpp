// Pixelwise arithmetic workers: addition, subtraction, multiplication and division by
// a scalar or by an image of the same size and class, and the absolute difference of
// two images, for logical, uint8, int8, uint16, int16, uint32, int32, single and
// double. Operands and result are read and written in place through typed views.
#include "mex/ImArithmatic/ImArithmatic.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "ArrayNT.h"
#include "Common/Clamp.h"
#include "Common/PointRows.h"
#include "Common/RoundHalfAway.h"
#include "Exception.h"
#include "LUT/LUT.h"
#include "MexArrays.h"
#include "NIPPCV/NIppcvAccumulation.h"
#include "NIPPI/NIppiArith.h"
#include "NIPPI/NIppiArithC.h"
#include "NIPPI/NIppiCompare.h"
#include "NIPPI/NIppiLogic.h"
#include "NIPPI/NIppiSet.h"
#include "VectorNT.h"

namespace {

// Up to this many elements a 16-bit image with a fractional scalar is computed element
// by element; larger ones go through a table of all 65536 input values.
const int kArithLoopLimit = 131072;
// Used for uint16 multiplication alone; uint16 division takes kArithLoopLimit. The bound is
// inclusive: 131070 elements still run the loop and 131071 go through the table.
const int kArithLoopLimitUint16Multiply = 131070;

// Shared default branch of the class switches. __FILE__ and __LINE__ expand here, so the reported
// position is this function and does not tell which operation met the class.
void ArithUnsupported() { Exception::Verify(false, "Unsupported type", __FILE__, __LINE__, 0); }

// T is the caller's promise about the storage class and must agree with the case label the call
// stands under. Logical (ipp1u) images are viewed as unsigned char; their results are viewed as
// double, except in ImAbsDiffImages, where the result is unsigned char too.
template <class T>
Array2dT<T> ArithView(const AutoPtr<myArray>& array) {
    Array2dT<T> view;
    GetArray2dT(array, view);
    return view;
}

// Every element of the result set to value.
template <class T>
void ArithFill(const AutoPtr<myArray>& result, T value) {
    // The image itself is not read: callers come here when the scalar alone settles the result, as
    // with NaN, an infinity, or a scalar so large that every sum saturates.
    Array2dT<T> out = ArithView<T>(result);
    CheckIpp(ippiSet(out, value));
}

// d = f(a) and d = f(a, b), element by element over the region.
template <class A, class D, class F>
void ArithEach(const Array2dT<A>& a, Array2dT<D>& d, F f) {
    // The region comes from a alone, so d must be at least as large. Row pointers are fetched anew
    // for each y, so the two arrays may have different row strides.
    const int w = a.roiWidth;
    const int h = a.roiHeight;
    for (int y = 0; y < h; ++y) {
        const A* ra = a.GetRowData(y);
        D* rd = d.GetRowData(y);
        for (int x = 0; x < w; ++x) rd[x] = f(ra[x]);
    }
}

// Two-operand form of ArithEach. Only a's region sets the loop bounds; b and d are not compared
// with it here, so equal sizes are a precondition.
template <class A, class D, class F>
void ArithEach2(const Array2dT<A>& a, const Array2dT<A>& b, Array2dT<D>& d, F f) {
    const int w = a.roiWidth;
    const int h = a.roiHeight;
    for (int y = 0; y < h; ++y) {
        const A* ra = a.GetRowData(y);
        const A* rb = b.GetRowData(y);
        D* rd = d.GetRowData(y);
        for (int x = 0; x < w; ++x) rd[x] = f(ra[x], rb[x]);
    }
}

// The element loop over image and result of one class.
template <class T, class F>
void ArithEachOf(const AutoPtr<myArray>& image, const AutoPtr<myArray>& result, F f) {
    // Image and result share the one class T here. The logical cases, which read unsigned char and
    // write double, build their own views and call ArithEach directly.
    const Array2dT<T> a = ArithView<T>(image);
    Array2dT<T> out = ArithView<T>(result);
    ArithEach(a, out, f);
}

// T has to be named by the caller, since the array handles carry no static type, while F is
// deduced from the lambda.
template <class T, class F>
void ArithEachOf2(const AutoPtr<myArray>& image1, const AutoPtr<myArray>& image2, const AutoPtr<myArray>& result,
                  F f) {
    const Array2dT<T> a = ArithView<T>(image1);
    const Array2dT<T> b = ArithView<T>(image2);
    Array2dT<T> out = ArithView<T>(result);
    ArithEach2(a, b, out, f);
}

// An exact integer saturated to T.
template <class T>
T ArithSaturate(std::int64_t v) {
    // The limits are held in 64 bits, so the comparison happens before any narrowing; for the 8-,
    // 16- and 32-bit classes used here both limits fit. With T = short, 40000 gives 32767 and
    // -40000 gives -32768; with an unsigned T, lo is 0 and negative values give 0.
    const std::int64_t lo = std::numeric_limits<T>::lowest();
    const std::int64_t hi = std::numeric_limits<T>::max();
    return static_cast<T>(v < lo ? lo : (v > hi ? hi : v));
}

// x is an integer of the 32-bit signed range (never NaN or infinite).
bool ArithWhole(double x) { return x == static_cast<double>(RoundHalfAway(x)); }

// The result through a table of op(v) for every value v of the 8- or 16-bit class:
// 0 where op(v) is NaN, op(v) clamped to the class and rounded elsewhere
// (SaturateRound is exactly that).
template <class T, class F>
void ArithThroughTable(const AutoPtr<myArray>& image, const AutoPtr<myArray>& result, F op) {
    // The table is ordered from the lowest class value up, so a signed class is shifted by lo: for
    // int8, lo = -128, the table has 127 + 128 + 1 = 256 entries and v = -100 sits in entry 28.
    // With op(v) = 1.5 v that entry is -150 clamped to -128.
    const int lo = std::numeric_limits<T>::lowest();
    const int hi = std::numeric_limits<T>::max();
    VectorNT<T> table(hi - lo + 1);
    T* entry = table.GetData();
    // v is an int and not a T: a counter of the class itself could never exceed hi, and the loop
    // would not end.
    for (int v = lo; v <= hi; ++v) {
        const double q = op(static_cast<double>(v));
        entry[v - lo] = SaturateRound<T>(q);
    }
    // From here on op is not called again, so its cost does not grow with the image; each pixel is
    // one lookup.
    const Array2dT<T> a = ArithView<T>(image);
    Array2dT<T> out = ArithView<T>(result);
    ApplyLookUpTable(a, out, table);
}

// A 16-bit image through the element loop (at most `limit` elements) or the table.
template <class T, class F>
void ArithLoopOrTable(const AutoPtr<myArray>& image, const AutoPtr<myArray>& result, int limit, F op) {
    // Both branches apply SaturateRound<T>(op(v)) to the same double v, so the limit decides only
    // the cost, not the result. The table always needs 65536 evaluations of op for a 16-bit class,
    // which a small image would not repay.
    if (image->GetNumberOfElements() <= limit) {
        ArithEachOf<T>(image, result, [op](T v) { return SaturateRound<T>(op(static_cast<double>(v))); });
    } else {
        ArithThroughTable<T>(image, result, op);
    }
}

// ---- addition of a scalar ----------------------------------------------------------
// Subtraction of x is addition of -x: every rule below is symmetric in the sign of
// the scalar (RoundHalfAway included), so one body serves both.

// uint8 and uint16: the scalar clamped to the class maximum and rounded, added or
// subtracted as its magnitude by IPP (which saturates).
template <class T>
void ArithAddScalarUnsigned(const AutoPtr<myArray>& image, double x, const AutoPtr<myArray>& result) {
    // NaN compares unequal to itself. The result is 0, the same value the table paths give for a
    // NaN result.
    if (x != x) {
        ArithFill<T>(result, T(0));
        return;
    }
    // Clamping to hi loses nothing, since adding or subtracting the class maximum already
    // saturates every pixel, and it keeps infinities and huge scalars away from RoundHalfAway and
    // the cast. For uint8, x = 300.7 is added as 255.
    const double hi = std::numeric_limits<T>::max();
    const Array2dT<T> a = ArithView<T>(image);
    Array2dT<T> out = ArithView<T>(result);
    // An unsigned constant cannot carry a sign, so the sign selects the operation. With uint8 and
    // x = -2.5 the magnitude rounds to 3 and is subtracted: 10 becomes 7, and 2 saturates at 0.
    if (x >= 0) {
        CheckIpp(ippiAddC(a, out, static_cast<T>(RoundHalfAway(x < hi ? x : hi)), 0));
    } else {
        CheckIpp(ippiSubC(a, out, static_cast<T>(RoundHalfAway(-x < hi ? -x : hi)), 0));
    }
}

// The int8 range is 255 wide, so from +-255 on every sum saturates (-128 + 255 = 127) and a fill
// is enough.
void ArithAddScalarInt8(const AutoPtr<myArray>& image, double x, const AutoPtr<myArray>& result) {
    if (x != x) return ArithFill<signed char>(result, 0);
    if (x >= 255) return ArithFill<signed char>(result, 127);
    if (x <= -255) return ArithFill<signed char>(result, -128);
    // NaN and the large scalars are gone by now, so m lies in -255..255. That is too wide for a
    // signed char but fits the short constant of this subtraction, which receives -m: x = 2.5
    // gives m = 3, and subtracting -3 turns 10 into 13.
    const int m = RoundHalfAway(x);
    const Array2dT<signed char> a = ArithView<signed char>(image);
    Array2dT<signed char> out = ArithView<signed char>(result);
    CheckIpp(ippiSubC(a, out, static_cast<short>(-m)));
}

// Beyond +-65535, the width of the int16 range, every sum saturates. NaN fails both comparisons
// and is caught by the third test, so RoundHalfAway sees only finite scalars within +-65535.
void ArithAddScalarInt16(const AutoPtr<myArray>& image, double x, const AutoPtr<myArray>& result) {
    if (x > 65535) return ArithFill<short>(result, 32767);
    if (x < -65535) return ArithFill<short>(result, -32768);
    if (x != x) return ArithFill<short>(result, 0);
    const int m = RoundHalfAway(x);
    // The IPP constant is itself a short, so only an m of that range can be passed without loss.
    if (m >= -32768 && m <= 32767) {
        const Array2dT<short> a = ArithView<short>(image);
        Array2dT<short> out = ArithView<short>(result);
        CheckIpp(ippiAddC(a, out, static_cast<short>(m), 0));
        return;
    }
    // Here m is between 32768 and 65535 in magnitude. Cutting it to the short range first would be
    // wrong: -32768 + 40000 is 7232, while -32768 + 32767 would give -1. The sum is therefore
    // formed in 64 bits and saturated after.
    ArithEachOf<short>(image, result, [m](short v) { return ArithSaturate<short>(static_cast<std::int64_t>(v) + m); });
}

// Same scheme as the smaller unsigned classes, but the rounding is done with floor in double, as a
// magnitude up to 4294967295 does not fit a signed 32-bit integer.
void ArithAddScalarUint32(const AutoPtr<myArray>& image, double x, const AutoPtr<myArray>& result) {
    const double inf = std::numeric_limits<double>::infinity();
    if (x == inf) return ArithFill<unsigned int>(result, 4294967295u);
    // NaN has to be settled here: the clamp below would fail its comparison, pick 4294967295 and
    // add it, giving the maximum in place of 0.
    if (x == -inf || x != x) return ArithFill<unsigned int>(result, 0u);
    const double magnitude = x < 0 ? -x : x;
    // The clamp comes before the rounding, so the largest value reaching the cast is
    // floor(4294967295.5) = 4294967295, which still fits. Adding 0.5 to a magnitude rounds halves
    // away from zero: x = -2.5 gives k = 3, subtracted below.
    const unsigned int k = static_cast<unsigned int>(std::floor((magnitude < 4294967295.0 ? magnitude : 4294967295.0) + 0.5));
    const Array2dT<unsigned int> a = ArithView<unsigned int>(image);
    Array2dT<unsigned int> out = ArithView<unsigned int>(result);
    CheckIpp(x < 0 ? ippiSubC(a, out, k) : ippiAddC(a, out, k));
}

// int32: the sum is formed in 64 bits and saturated, so a scalar beyond the int32
// range still counts in full (-2147483648 + 3e9 = 852516352). Beyond +-2^33 every sum
// saturates, so the scalar is bounded there before rounding.
void ArithAddScalarInt32(const AutoPtr<myArray>& image, double x, const AutoPtr<myArray>& result) {
    // Infinities and NaN are answered before the conversion to a 64-bit integer, which the
    // language leaves undefined for NaN.
    const double inf = std::numeric_limits<double>::infinity();
    if (x == inf) return ArithFill<int>(result, 2147483647);
    if (x == -inf) return ArithFill<int>(result, -2147483647 - 1);
    if (x != x) return ArithFill<int>(result, 0);
    const double c = Clamp(x, -8589934592.0, 8589934592.0);
    // Halves away from zero, as RoundHalfAway, kept in 64 bits.
    const std::int64_t r = static_cast<std::int64_t>(c >= 0 ? std::floor(c + 0.5) : -std::floor(0.5 - c));
    // With r within +-2^33 and v within the int32 range, the 64-bit sum cannot overflow.
    ArithEachOf<int>(image, result, [r](int v) { return ArithSaturate<int>(static_cast<std::int64_t>(v) + r); });
}

// Picks the rule by the class of the image. The result must already have its matching class:
// double for a logical image, otherwise the class of the image.
void ArithAddScalar(const AutoPtr<myArray>& image, double x, const AutoPtr<myArray>& result) {
    switch (image->GetIppDataType()) {
        // Logical pixels are neither rounded nor saturated: true + 0.5 is stored as 1.5. NaN and
        // infinite scalars need no rule of their own, since double carries them.
        case ipp1u: {
            const Array2dT<unsigned char> a = ArithView<unsigned char>(image);
            Array2dT<double> out = ArithView<double>(result);
            ArithEach(a, out, [x](unsigned char v) { return static_cast<double>(v) + x; });
            return;
        }
        case ipp8u: return ArithAddScalarUnsigned<unsigned char>(image, x, result);
        case ipp16u: return ArithAddScalarUnsigned<unsigned short>(image, x, result);
        case ipp8s: return ArithAddScalarInt8(image, x, result);
        case ipp16s: return ArithAddScalarInt16(image, x, result);
        case ipp32u: return ArithAddScalarUint32(image, x, result);
        case ipp32s: return ArithAddScalarInt32(image, x, result);
        case ipp32f: {
            const Array2dT<float> a = ArithView<float>(image);
            Array2dT<float> out = ArithView<float>(result);
            // The scalar is rounded to single before the addition, so the sum may differ in the
            // last place from one formed in double and then rounded.
            CheckIpp(ippiAddC(a, out, static_cast<float>(x)));
            return;
        }
        case ipp64f: {
            const Array2dT<double> a = ArithView<double>(image);
            Array2dT<double> out = ArithView<double>(result);
            CheckIpp(ippiAddC(a, out, x));
            return;
        }
        default: ArithUnsupported();
    }
}

// Zero-divisor results of an integer class: maximum, minimum, 0 by the dividend's sign.
template <class T>
T ArithZeroQuotient(double a) {
    // The dividend arrives as a double, which holds each 8-, 16- and 32-bit integer exactly. For
    // an unsigned class the negative case cannot occur: with uint8, 5 / 0 gives 255 and 0 / 0
    // gives 0.
    if (a > 0) return std::numeric_limits<T>::max();
    if (a < 0) return std::numeric_limits<T>::lowest();
    return T(0);
}

// Single and double divided by a zero scalar: +inf, -inf, NaN by the dividend's sign.
template <class T>
T ArithFloatZeroQuotient(T a) {
    // A NaN dividend fails both comparisons and ends as NaN together with 0.
    if (a > 0) return std::numeric_limits<T>::infinity();
    if (a < 0) return -std::numeric_limits<T>::infinity();
    return std::numeric_limits<T>::quiet_NaN();
}

// uint8 + uint8 saturated at 255, in one pass over bands shared out over the pool
// where they pay, the bytes in vectors (PointRows.h): each sum depends on its two
// elements alone.
void ArithAddUint8Images(const AutoPtr<myArray>& image1, const AutoPtr<myArray>& image2,
                         const AutoPtr<myArray>& result) {
    // The three buffers are treated as flat runs of elements, without rows or planes. The count
    // comes from image1, so image2 and result must hold at least as many bytes.
    const unsigned char* a = static_cast<const unsigned char*>(image1->GetPr());
    const unsigned char* b = static_cast<const unsigned char*>(image2->GetPr());
    unsigned char* d = static_cast<unsigned char*>(result->GetPr());
    // begin shifts all three pointers alike, so each result byte is formed from the bytes at its
    // own position in both operands.
    RunPointBands(image1->GetNumberOfElements(), 3.0, [&](long long begin, long long count) {
        AddSaturateRow8u(a + begin, b + begin, count, d + begin);
    });
}

}  // namespace

// The result is filled, not created: the caller supplies it with the size of the image and the
// class described at ArithAddScalar.
void ImAddScalar(const AutoPtr<myArray>& image, double value, const AutoPtr<myArray>& result) {
    ArithAddScalar(image, value, result);
}

// Negation keeps NaN as NaN and swaps the infinities, so the special cases of ArithAddScalar also
// serve subtraction: uint8 minus infinity becomes plus -infinity, which gives 0.
void ImSubtractScalar(const AutoPtr<myArray>& image, double value, const AutoPtr<myArray>& result) {
    ArithAddScalar(image, -value, result);
}

void ImMultiplyScalar(const AutoPtr<myArray>& image, double x, const AutoPtr<myArray>& result) {
    // Used by the 8- and 16-bit paths. The product is formed in double, so nothing wraps before
    // SaturateRound clamps it.
    const auto product = [x](double v) { return v * x; };
    switch (image->GetIppDataType()) {
        case ipp1u: {
            // Only NaN is singled out. An infinite scalar runs through the loop, where true gives
            // the infinity and false gives 0 x inf = NaN.
            if (x != x) return ArithFill<double>(result, x);
            const Array2dT<unsigned char> a = ArithView<unsigned char>(image);
            Array2dT<double> out = ArithView<double>(result);
            ArithEach(a, out, [x](unsigned char v) { return static_cast<double>(v) * x; });
            return;
        }
        case ipp8u: {
            // Clamping a whole scalar to 0..255 keeps the products exact: a negative one gives 0
            // everywhere, and one above 255 saturates each pixel from 1 up, just as 255 does,
            // while 0 stays 0. Fractional, NaN and infinite scalars, and those outside the 32-bit
            // range, take the table.
            if (ArithWhole(x)) {
                const Array2dT<unsigned char> a = ArithView<unsigned char>(image);
                Array2dT<unsigned char> out = ArithView<unsigned char>(result);
                CheckIpp(ippiMulC(a, out, static_cast<unsigned char>(Clamp(x, 0, 255)), 0));
                return;
            }
            return ArithThroughTable<unsigned char>(image, result, product);
        }
        // A table of 256 entries is cheap enough to serve each scalar, whole or not, so int8 has
        // no separate IPP path.
        case ipp8s: return ArithThroughTable<signed char>(image, result, product);
        case ipp16u: {
            // Same reasoning as for uint8, with 65535 as the clamp.
            if (ArithWhole(x)) {
                const Array2dT<unsigned short> a = ArithView<unsigned short>(image);
                Array2dT<unsigned short> out = ArithView<unsigned short>(result);
                CheckIpp(ippiMulC(a, out, static_cast<unsigned short>(Clamp(x, 0, 65535)), 0));
                return;
            }
            return ArithLoopOrTable<unsigned short>(image, result, kArithLoopLimitUint16Multiply, product);
        }
        case ipp16s: {
            // A whole scalar outside the class would be clamped by IPP's constant form
            // (-1 x 32768 would give -32767): such scalars take the exact paths.
            if (ArithWhole(x) && x >= -32768 && x <= 32767) {
                const Array2dT<short> a = ArithView<short>(image);
                Array2dT<short> out = ArithView<short>(result);
                CheckIpp(ippiMulC(a, out, static_cast<short>(x), 0));
                return;
            }
            // Takes fractional scalars and whole ones outside the class. For x = 40000 a pixel of
            // -1 gives -40000, clamped to -32768.
            return ArithLoopOrTable<short>(image, result, kArithLoopLimit, product);
        }
        case ipp32u:
            if (x != x) return ArithFill<unsigned int>(result, 0u);
            // v is promoted to double, which holds any 32-bit value exactly, so a large product
            // exceeds the class limit visibly and is saturated instead of wrapping.
            return ArithEachOf<unsigned int>(image, result,
                                             [x](unsigned int v) { return SaturateRound<unsigned int>(v * x); });
        case ipp32s:
            if (x != x) return ArithFill<int>(result, 0);
            return ArithEachOf<int>(image, result, [x](int v) { return SaturateRound<int>(v * x); });
        case ipp32f: {
            const Array2dT<float> a = ArithView<float>(image);
            Array2dT<float> out = ArithView<float>(result);
            // The scalar is rounded to single first: 0.1 multiplies as the nearest single value,
            // not as the double.
            CheckIpp(ippiMulC(a, out, static_cast<float>(x)));
            return;
        }
        case ipp64f: {
            const Array2dT<double> a = ArithView<double>(image);
            Array2dT<double> out = ArithView<double>(result);
            CheckIpp(ippiMulC(a, out, x));
            return;
        }
        default: ArithUnsupported();
    }
}

// The statuses of IPP's constant divisions are not examined: they are only called
// with a divisor that is not 0.
void ImDivideScalar(const AutoPtr<myArray>& image, double x, const AutoPtr<myArray>& result) {
    // -0 divides as 0: every zero divisor follows the zero rule.
    if (x == 0) x = 0.0;
    const double inf = std::numeric_limits<double>::infinity();
    // An infinite divisor gets its own flag because finite / infinity is 0 for either sign, so the
    // integer and logical cases can fill without reading the image.
    const bool infinite = x == inf || x == -inf;
    const auto quotient = [x](double v) { return v / x; };
    switch (image->GetIppDataType()) {
        case ipp1u: {
            // The fill writes +0.0 for both infinities; the division itself would give -0.0 for a
            // negative infinite divisor.
            if (infinite) return ArithFill<double>(result, 0.0);
            if (x != x) return ArithFill<double>(result, x);
            const Array2dT<unsigned char> a = ArithView<unsigned char>(image);
            Array2dT<double> out = ArithView<double>(result);
            // A zero divisor needs no test here: x is +0 by now, so double division gives +inf for
            // true and NaN for false.
            ArithEach(a, out, [x](unsigned char v) { return static_cast<double>(v) / x; });
            return;
        }
        case ipp8u: {
            // Only whole divisors from 1 to 255 fit the IPP constant. Larger ones must not be
            // clamped, as 200 / 300 = 0.67 rounds to 1 while 200 / 255 would be a different
            // quotient; they go to the table.
            if (ArithWhole(x) && x > 0 && x <= 255) {
                const Array2dT<unsigned char> a = ArithView<unsigned char>(image);
                Array2dT<unsigned char> out = ArithView<unsigned char>(result);
                ippiDivC(a, out, static_cast<unsigned char>(x), 0);
                return;
            }
            // A negative divisor makes every quotient 0 or less, which saturates to 0, so the
            // table is spared.
            if (ArithWhole(x) && x < 0) return ArithFill<unsigned char>(result, 0);
            // A zero divisor also ends here: v / 0 is infinite for v > 0 and becomes 255, and 0 /
            // 0 is NaN and becomes 0, in agreement with ArithZeroQuotient.
            return ArithThroughTable<unsigned char>(image, result, quotient);
        }
        // Covers each divisor, zero included: -5 / 0 is -inf and gives -128, 5 / 0 gives 127.
        // These signs depend on x being +0, which the first statement of the function ensures.
        case ipp8s: return ArithThroughTable<signed char>(image, result, quotient);
        case ipp16u: {
            if (x == 0) {
                const Array2dT<unsigned short> a = ArithView<unsigned short>(image);
                Array2dT<unsigned short> out = ArithView<unsigned short>(result);
                // Replaces each value greater than 0 by 65535 and leaves 0 alone, which is the
                // zero-divisor rule for an unsigned class in one IPP call.
                CheckIpp(ippiThreshold_Val(a, out, 0, 65535, ippCmpGreater));
                return;
            }
            // Must follow the zero test and precede the others: what passes is finite and not 0,
            // so the loop or table below never forms 0 / 0.
            if (infinite || x != x) return ArithFill<unsigned short>(result, 0);
            if (ArithWhole(x) && x > 0 && x <= 65535) {
                const Array2dT<unsigned short> a = ArithView<unsigned short>(image);
                Array2dT<unsigned short> out = ArithView<unsigned short>(result);
                ippiDivC(a, out, static_cast<unsigned short>(x), 0);
                return;
            }
            if (ArithWhole(x) && x < 0) return ArithFill<unsigned short>(result, 0);
            // Left over are fractional divisors and whole ones above 65535; the latter still
            // matter, since 65535 / 70000 = 0.94 rounds to 1.
            return ArithLoopOrTable<unsigned short>(image, result, kArithLoopLimit, quotient);
        }
        case ipp16s: {
            if (x == 0) {
                // The sign of the pixel selects among three results, so the single threshold used
                // for uint16 would not do.
                return ArithEachOf<short>(image, result, [](short v) { return ArithZeroQuotient<short>(v); });
            }
            if (infinite || x != x) return ArithFill<short>(result, 0);
            // This range contains 0, but the zero test above has already returned, so IPP never
            // gets a zero divisor from here.
            if (ArithWhole(x) && x >= -32768 && x <= 32767) {
                const Array2dT<short> a = ArithView<short>(image);
                Array2dT<short> out = ArithView<short>(result);
                ippiDivC(a, out, static_cast<short>(x), 0);
                return;
            }
            // Whole divisors beyond the class come here as well: -32768 / 40000 = -0.82 rounds to
            // -1, which a constant clamped to 32767 could not guarantee.
            return ArithLoopOrTable<short>(image, result, kArithLoopLimit, quotient);
        }
        case ipp32u:
            if (infinite || x != x) return ArithFill<unsigned int>(result, 0u);
            if (x == 0) {
                // Zero is handled per pixel before the general quotient, so the division below has
                // a finite divisor other than 0.
                return ArithEachOf<unsigned int>(image, result,
                                                 [](unsigned int v) { return ArithZeroQuotient<unsigned int>(v); });
            }
            // The quotient is formed in double and saturated: 3000000000 / 0.5 = 6000000000 gives
            // 4294967295, and a negative divisor gives 0.
            return ArithEachOf<unsigned int>(image, result,
                                             [x](unsigned int v) { return SaturateRound<unsigned int>(v / x); });
        case ipp32s:
            if (infinite || x != x) return ArithFill<int>(result, 0);
            if (x == 0) return ArithEachOf<int>(image, result, [](int v) { return ArithZeroQuotient<int>(v); });
            // Dividing in double also covers -2147483648 / -1, which would overflow as an int
            // division; here it is 2147483648 and saturates to 2147483647.
            return ArithEachOf<int>(image, result, [x](int v) { return SaturateRound<int>(v / x); });
        case ipp32f: {
            if (x == 0) return ArithEachOf<float>(image, result, [](float v) { return ArithFloatZeroQuotient(v); });
            // The narrowed divisor is tested again because a double other than 0 can become 0 in
            // single: 1e-50 passes the test above and still gives xs = 0, which must not reach the
            // IPP call.
            const float xs = static_cast<float>(x);
            if (xs == 0) {
                // A divisor too small for single precision: the quotient in double,
                // rounded once (0 stays 0, other values overflow to +-inf).
                return ArithEachOf<float>(image, result, [x](float v) { return static_cast<float>(v / x); });
            }
            const Array2dT<float> a = ArithView<float>(image);
            Array2dT<float> out = ArithView<float>(result);
            ippiDivC(a, out, xs);
            return;
        }
        case ipp64f: {
            // No second test is needed after this one, since the divisor is passed on without
            // narrowing.
            if (x == 0) return ArithEachOf<double>(image, result, [](double v) { return ArithFloatZeroQuotient(v); });
            const Array2dT<double> a = ArithView<double>(image);
            Array2dT<double> out = ArithView<double>(result);
            ippiDivC(a, out, x);
            return;
        }
        default: ArithUnsupported();
    }
}

void ImAddImages(const AutoPtr<myArray>& image1, const AutoPtr<myArray>& image2, const AutoPtr<myArray>& result) {
    // The class of image1 alone selects the case; image2 is viewed with the same type unchecked,
    // so equal classes and sizes are the caller's duty.
    switch (image1->GetIppDataType()) {
        case ipp1u: {
            const Array2dT<unsigned char> a = ArithView<unsigned char>(image1);
            const Array2dT<unsigned char> b = ArithView<unsigned char>(image2);
            Array2dT<double> out = ArithView<double>(result);
            // The bytes are added as int and stored as double, so true + true is 2.
            ArithEach2(a, b, out, [](unsigned char u, unsigned char v) { return static_cast<double>(u + v); });
            return;
        }
// Body of a case where one call does the work. CALL is written in terms of a, b and out declared
// here, and the enclosing function must name its parameters image1, image2 and result. The closing
// return makes a break needless. Being a macro, it stays usable in the functions below until the
// #undef at the end.
#define KRT_ARITH_IMAGES(TYPE, CALL)                               \
    {                                                              \
        const Array2dT<TYPE> a = ArithView<TYPE>(image1);          \
        const Array2dT<TYPE> b = ArithView<TYPE>(image2);          \
        Array2dT<TYPE> out = ArithView<TYPE>(result);              \
        CALL;                                                      \
        return;                                                    \
    }
        case ipp8u: return ArithAddUint8Images(image1, image2, result);
        case ipp8s: KRT_ARITH_IMAGES(signed char, CheckIpp(ippiAdd(a, b, out)))
        case ipp16u: KRT_ARITH_IMAGES(unsigned short, CheckIpp(ippiAdd(a, b, out)))
        case ipp16s: KRT_ARITH_IMAGES(short, CheckIpp(ippiAdd(a, b, out, 0)))
        case ipp32u: KRT_ARITH_IMAGES(unsigned int, CheckIpp(ippiAdd(a, b, out)))
        case ipp32s: KRT_ARITH_IMAGES(int, CheckIpp(ippiAdd(a, b, out, 0)))
        case ipp32f: KRT_ARITH_IMAGES(float, CheckIpp(ippiAdd(a, b, out)))
        case ipp64f: KRT_ARITH_IMAGES(double, CheckIpp(ippiAdd(a, b, out)))
        default: ArithUnsupported();
    }
}

// IPP's two-source subtraction forms its second source minus its first: B goes first.
void ImSubtractImages(const AutoPtr<myArray>& image1, const AutoPtr<myArray>& image2,
                      const AutoPtr<myArray>& result) {
    switch (image1->GetIppDataType()) {
        case ipp1u: {
            const Array2dT<unsigned char> a = ArithView<unsigned char>(image1);
            const Array2dT<unsigned char> b = ArithView<unsigned char>(image2);
            Array2dT<double> out = ArithView<double>(result);
            // u - v is an int difference, so false - true is -1 and survives in the double result.
            ArithEach2(a, b, out, [](unsigned char u, unsigned char v) { return static_cast<double>(u - v); });
            return;
        }
        case ipp8u: KRT_ARITH_IMAGES(unsigned char, CheckIpp(ippiSub(b, a, out, 0)))
        case ipp8s: KRT_ARITH_IMAGES(signed char, CheckIpp(ippiSub(b, a, out)))
        case ipp16u: KRT_ARITH_IMAGES(unsigned short, CheckIpp(ippiSub(b, a, out, 0)))
        case ipp16s: KRT_ARITH_IMAGES(short, CheckIpp(ippiSub(b, a, out, 0)))
        case ipp32u:
            // Comparing first avoids the unsigned wrap: 3 - 5 gives 0 and not 4294967294.
            return ArithEachOf2<unsigned int>(image1, image2, result, [](unsigned int u, unsigned int v) {
                return u >= v ? u - v : 0u;
            });
        case ipp32s:
            // The difference of two int32 values needs up to 33 bits, so it is taken in 64:
            // -2147483648 - 1 saturates back to -2147483648.
            return ArithEachOf2<int>(image1, image2, result, [](int u, int v) {
                return ArithSaturate<int>(static_cast<std::int64_t>(u) - v);
            });
        case ipp32f: KRT_ARITH_IMAGES(float, CheckIpp(ippiSub(b, a, out)))
        case ipp64f: KRT_ARITH_IMAGES(double, CheckIpp(ippiSub(b, a, out)))
        default: ArithUnsupported();
    }
}

void ImMultiplyImages(const AutoPtr<myArray>& image1, const AutoPtr<myArray>& image2,
                      const AutoPtr<myArray>& result) {
    switch (image1->GetIppDataType()) {
        case ipp1u: {
            const Array2dT<unsigned char> a = ArithView<unsigned char>(image1);
            const Array2dT<unsigned char> b = ArithView<unsigned char>(image2);
            Array2dT<double> out = ArithView<double>(result);
            // With pixels of 0 and 1 the product is the logical AND, stored as 0.0 or 1.0.
            ArithEach2(a, b, out, [](unsigned char u, unsigned char v) { return static_cast<double>(u * v); });
            return;
        }
        case ipp8u: KRT_ARITH_IMAGES(unsigned char, CheckIpp(ippiMul(b, a, out, 0)))
        case ipp8s:
            // The extreme product is -128 x -128 = 16384, which saturates to 127.
            return ArithEachOf2<signed char>(image1, image2, result, [](signed char u, signed char v) {
                return ArithSaturate<signed char>(static_cast<std::int64_t>(u) * v);
            });
        case ipp16u: KRT_ARITH_IMAGES(unsigned short, CheckIpp(ippiMul(b, a, out, 0)))
        case ipp16s: KRT_ARITH_IMAGES(short, CheckIpp(ippiMul(b, a, out, 0)))
        case ipp32u:
            // A product of two uint32 values can exceed the signed 64-bit range, so ArithSaturate
            // would not serve. Double is exact below 2^53, and anything above 4294967295 saturates
            // anyway, so its rounding never shows in the result.
            return ArithEachOf2<unsigned int>(image1, image2, result, [](unsigned int u, unsigned int v) {
                return SaturateRound<unsigned int>(static_cast<double>(u) * v);
            });
        case ipp32s:
            // The largest magnitude is 2^31 x 2^31 = 2^62, which a signed 64-bit integer holds.
            return ArithEachOf2<int>(image1, image2, result, [](int u, int v) {
                return ArithSaturate<int>(static_cast<std::int64_t>(u) * v);
            });
        case ipp32f: KRT_ARITH_IMAGES(float, CheckIpp(ippiMul(b, a, out)))
        case ipp64f: KRT_ARITH_IMAGES(double, CheckIpp(ippiMul(b, a, out)))
        default: ArithUnsupported();
    }
}

// IPP's two-source division forms its second source over its first: B goes first.
// Its statuses are not examined, so a zero divisor (a warning there) ends nothing.
void ImDivideImages(const AutoPtr<myArray>& image1, const AutoPtr<myArray>& image2,
                    const AutoPtr<myArray>& result) {
    switch (image1->GetIppDataType()) {
        case ipp1u: {
            const Array2dT<unsigned char> a = ArithView<unsigned char>(image1);
            const Array2dT<unsigned char> b = ArithView<unsigned char>(image2);
            Array2dT<double> out = ArithView<double>(result);
            // Zero divisors follow floating-point division: true / false is +inf and false / false
            // is NaN.
            ArithEach2(a, b, out, [](unsigned char u, unsigned char v) {
                return static_cast<double>(u) / static_cast<double>(v);
            });
            return;
        }
        case ipp8u: KRT_ARITH_IMAGES(unsigned char, ippiDiv(b, a, out, 0))
        case ipp8s:
            // Zero is tested per pixel, then the quotient is formed in double: -128 / -1 = 128
            // saturates to 127.
            return ArithEachOf2<signed char>(image1, image2, result, [](signed char u, signed char v) {
                return v == 0 ? ArithZeroQuotient<signed char>(u)
                              : SaturateRound<signed char>(static_cast<double>(u) / v);
            });
        case ipp16u: KRT_ARITH_IMAGES(unsigned short, ippiDiv(b, a, out, 0))
        case ipp16s: KRT_ARITH_IMAGES(short, ippiDiv(b, a, out, 0))
        case ipp32u:
            // No saturation is needed: v is at least 1, so the quotient never exceeds u, and
            // floor(4294967295 + 0.5) is still 4294967295. Halves go up: 7 / 2 = 3.5 gives 4.
            return ArithEachOf2<unsigned int>(image1, image2, result, [](unsigned int u, unsigned int v) {
                return v == 0 ? ArithZeroQuotient<unsigned int>(u)
                              : static_cast<unsigned int>(std::floor(static_cast<double>(u) / v + 0.5));
            });
        case ipp32s:
            // The double quotient keeps -2147483648 / -1 from overflowing; it saturates to
            // 2147483647.
            return ArithEachOf2<int>(image1, image2, result, [](int u, int v) {
                return v == 0 ? ArithZeroQuotient<int>(u) : SaturateRound<int>(static_cast<double>(u) / v);
            });
        case ipp32f: KRT_ARITH_IMAGES(float, ippiDiv(b, a, out))
        case ipp64f: KRT_ARITH_IMAGES(double, ippiDiv(b, a, out))
        default: ArithUnsupported();
    }
}

void ImAbsDiffImages(const AutoPtr<myArray>& image1, const AutoPtr<myArray>& image2,
                     const AutoPtr<myArray>& result) {
    // Unlike the other operations on two images, a logical pair gives a result viewed as unsigned
    // char and not as double, so the caller must supply a one-byte result there. For pixels of 0
    // and 1, XOR equals the absolute difference.
    switch (image1->GetIppDataType()) {
        case ipp1u: KRT_ARITH_IMAGES(unsigned char, CheckIpp(ippiXor(a, b, out)))
        case ipp8u: KRT_ARITH_IMAGES(unsigned char, CheckIpp(ippiAbsDiff(a, b, out)))
        case ipp8s:
            // The difference is taken as int and can reach 127 - (-128) = 255, more than the class
            // holds, so it is cut at 127.
            return ArithEachOf2<signed char>(image1, image2, result, [](signed char u, signed char v) {
                const int d = u > v ? u - v : v - u;
                return static_cast<signed char>(d < 127 ? d : 127);
            });
        case ipp16u: KRT_ARITH_IMAGES(unsigned short, CheckIpp(ippiAbsDiff(a, b, out)))
        case ipp16s:
            // Same as int8: 32767 - (-32768) = 65535 is cut at 32767.
            return ArithEachOf2<short>(image1, image2, result, [](short u, short v) {
                const int d = u > v ? u - v : v - u;
                return static_cast<short>(d < 32767 ? d : 32767);
            });
        case ipp32u:
            // Subtracting the smaller from the larger never wraps, and the result always fits the
            // class.
            return ArithEachOf2<unsigned int>(image1, image2, result,
                                              [](unsigned int u, unsigned int v) { return u >= v ? u - v : v - u; });
        case ipp32s:
            return ArithEachOf2<int>(image1, image2, result, [](int u, int v) {
                // In 64 bits neither the difference nor its negation can overflow; the extreme,
                // 4294967295, saturates to 2147483647.
                const std::int64_t d = static_cast<std::int64_t>(u) - v;
                return ArithSaturate<int>(d < 0 ? -d : d);
            });
        case ipp32f: KRT_ARITH_IMAGES(float, CheckIpp(ippiAbsDiff(a, b, out)))
        case ipp64f:
            // If either operand is NaN the comparison is false and the second branch passes the
            // NaN on.
            return ArithEachOf2<double>(image1, image2, result, [](double u, double v) { return u > v ? u - v : -(u - v); });
        default: ArithUnsupported();
    }
}

#undef KRT_ARITH_IMAGES
