// ImArithmaticMex ("ImArithmatic") through the embedded host: every class and
// operation against a reference written here in double arithmetic, the pinned edge
// cases, the classes of the results and the refusals.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "MexTestSupport.h"

namespace {

using zoraru::Array;

// NaN never equals itself, so expected values holding it have to go through ExpectSame and not a
// plain vector comparison.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The enumerators index kOpNames, so both lists must keep the same order.
enum ArithOp { kAdd, kSubtract, kMultiply, kDivide, kAbsDiff };
const char* const kOpNames[] = {"ImAdd", "ImSubtract", "ImMultiply", "ImDivide", "ImAbsDiff"};

// Every element of a numeric or logical host array as double.
std::vector<double> AsDoubles(const mxArray* a) {
    // Each class listed here fits a double exactly, 32-bit integers and singles included, so later
    // comparisons lose nothing. An unlisted class records a failure and yields an empty vector.
    switch (_mx2qv_GetClassID(a)) {
        case zoraru::kLogicalClass: {
            std::vector<double> v;
            for (bool b : zoraru::Logical(a)) v.push_back(b ? 1 : 0);
            return v;
        }
// The braces give each case its own scope, so r can be declared again with another element type.
#define KRT_TEST_CLASS(ID, T)                                      \
    case ID: {                                                     \
        const std::vector<T> r = zoraru::Real<T>(a);               \
        return std::vector<double>(r.begin(), r.end());            \
    }
        KRT_TEST_CLASS(zoraru::kUint8Class, std::uint8_t)
        KRT_TEST_CLASS(zoraru::kInt8Class, std::int8_t)
        KRT_TEST_CLASS(zoraru::kUint16Class, std::uint16_t)
        KRT_TEST_CLASS(zoraru::kInt16Class, std::int16_t)
        KRT_TEST_CLASS(zoraru::kUint32Class, std::uint32_t)
        KRT_TEST_CLASS(zoraru::kInt32Class, std::int32_t)
        KRT_TEST_CLASS(zoraru::kSingleClass, float)
        KRT_TEST_CLASS(zoraru::kDoubleClass, double)
#undef KRT_TEST_CLASS
        default: ADD_FAILURE() << "unexpected class"; return {};
    }
}

// Negative values are mirrored so that halves move away from zero on both sides: 2.5 gives
// floor(3.0) = 3 and -2.5 gives -floor(3.0) = -3.
double HalfAway(double q) { return q >= 0 ? std::floor(q + 0.5) : -std::floor(0.5 - q); }

// q stored into an integer class [lo, hi]: NaN 0, saturated, rounded (halves away or,
// on the platform's division paths, to even).
double Store(double q, double lo, double hi, bool toEven) {
    // NaN has to be caught first, since it fails both range tests below and would reach the
    // rounding.
    if (q != q) return 0;
    // Saturation comes before rounding, so an infinity never reaches it: 257.5 becomes 255 in
    // uint8 and -0.4 becomes 0.
    if (q < lo) return lo;
    if (q > hi) return hi;
    // In the default rounding mode nearbyint takes 2.5 to 2, where HalfAway gives 3.
    return toEven ? std::nearbyint(q) : HalfAway(q);
}

// Division by zero goes to the limit on the side of the dividend's sign, and 0 / 0 gives 0. In
// uint8, 7 / 0 is 255; in int8, -7 / 0 is -128.
double ZeroRule(double a, double lo, double hi) { return a > 0 ? hi : (a < 0 ? lo : 0); }

// The reference result of one element of an integer class; b is the scalar when
// `scalar` holds.
double IntegerReference(ArithOp op, double a, double b, bool scalar, double lo, double hi) {
    // The class is recognised from its limits alone. The test hi <= 65535 also lets int8 through,
    // which is why the conditions below exclude hi == 127.
    const bool is16 = hi == 65535 || hi == 32767;
    const bool is8or16 = hi <= 65535;
    switch (op) {
        case kAdd:
        case kSubtract: {
            // Subtraction is the addition of the negated operand, so one path covers both. In
            // double, negating -2147483648 does not overflow.
            const double s = op == kAdd ? b : -b;
            if (s != s) return 0;
            if (!scalar) return Store(a + s, lo, hi, false);
            // The scalar is rounded first: uint8 plus -3.5 subtracts 4.
            const double bounded = s > 1e12 ? 1e12 : (s < -1e12 ? -1e12 : s);
            // 1e12 is far beyond any 32-bit range, so bounding the scalar there, infinities
            // included, cannot change a saturated sum. For uint8 10 and -3.5, HalfAway gives -4
            // and the result is 6.
            return Store(a + HalfAway(bounded), lo, hi, false);
        }
        // Zero times an infinite scalar is NaN, which Store turns into 0.
        case kMultiply: return Store(a * b, lo, hi, false);
        // The difference can exceed a signed class: int8 -128 against 127 differs by 255 and is
        // stored as 127.
        case kAbsDiff: return Store(std::fabs(a - b), lo, hi, false);
        case kDivide: {
            // -0.0 == 0 holds, so a negative zero follows the same rule and its sign is ignored.
            if (b == 0) return ZeroRule(a, lo, hi);
            bool toEven = false;
            if (scalar) {
                // Only whole scalars inside the class range divide with halves to even. For uint8,
                // 5 / 2 = 2.5 gives 2, while a divisor of 2.5 or 300 leaves toEven false. An
                // infinity passes the floor test but fails the limit on its size.
                const bool whole = b == std::floor(b) && std::fabs(b) <= 2147483647.0;
                if (lo == 0 && is8or16 && hi != 127) toEven = whole && b > 0 && b <= hi;  // uint8, uint16
                // int16 accepts negative whole divisors as well. int8 and the 32-bit classes match
                // neither line and keep halves away from zero.
                if (lo == -32768) toEven = whole && b >= lo && b <= hi;                   // int16
            } else {
                // Between images the divisor's value plays no part and the class alone decides. So
                // 5 / 2 gives 2 in uint8 and 3 in int8.
                toEven = is8or16 && (lo == 0 || is16) && hi != 127;  // uint8, uint16, int16
            }
            return Store(a / b, lo, hi, toEven);
        }
    }
    return 0;
}

// Computes in T, so single results carry single rounding before they are widened to double. When
// `scalar` holds, bs needs just one element, which is used for every a.
template <class T>
std::vector<double> FloatReference(ArithOp op, const std::vector<double>& as, const std::vector<double>& bs,
                                   bool scalar) {
    std::vector<double> out;
    for (std::size_t i = 0; i < as.size(); ++i) {
        const T a = static_cast<T>(as[i]);
        // The divisor is also kept in double because conversion to T can turn it into zero: 1e-50
        // is 0 as a float. The zero rule therefore tests bd, and when b is zero outside that rule
        // the division runs in double, so 0 / 1e-50 stays 0 and does not become NaN.
        const double bd = scalar ? bs[0] : bs[i];
        const T b = static_cast<T>(bd);
        T r = 0;
        switch (op) {
            case kAdd: r = a + b; break;
            case kSubtract: r = scalar ? a + static_cast<T>(-bd) : a - b; break;
            case kMultiply: r = a * b; break;
            // NaN fails the comparison and passes through the second branch as NaN. Equal operands
            // give -0 there, which still compares equal to 0.
            case kAbsDiff: r = a > b ? a - b : -(a - b); break;
            case kDivide:
                // A zero scalar of either sign follows the zero rule; image elements
                // divide as IEEE says (x / -0 = -inf).
                if (scalar && bd == 0) r = a > 0 ? kInf : (a < 0 ? -kInf : kNaN);
                else if (b == 0) r = static_cast<T>(static_cast<double>(a) / bd);
                else r = a / b;
                break;
        }
        out.push_back(r);
    }
    return out;
}

// An expected NaN demands a NaN, and everything else is compared with ==, so 0 and -0 count as the
// same. A size mismatch leaves only this helper, and the calling test goes on.
void ExpectSame(const std::vector<double>& got, const std::vector<double>& expected, const std::string& what) {
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (std::isnan(expected[i])) EXPECT_TRUE(std::isnan(got[i])) << what << " element " << i << " got " << got[i];
        else EXPECT_EQ(got[i], expected[i]) << what << " element " << i;
    }
}

// hi also selects the reference: nonzero means IntegerReference with these limits, zero means
// FloatReference. The length of values must be divisible by 3, because the scalar test shapes it
// as 3 rows.
struct ClassCase {
    const char* name;
    int classId;
    double lo, hi;  // 0 0 for floating classes
    std::vector<double> values;
};

// Values outside T go through WrapAllTo. The loop and table test relies on this when it passes 0
// to 65535 for an int16 image.
template <class T>
Array MakeOf(const std::vector<double>& v, const std::vector<unsigned>& dims) {
    return zoraru::MakeNumeric<T>(WrapAllTo<T>(v), dims);
}

// Turns a class id known only at run time into the template argument. An id not listed falls to
// double, so logical and int64 arrays are built directly in the tests that need them.
Array MakeClass(int classId, const std::vector<double>& v, const std::vector<unsigned>& dims) {
    switch (classId) {
        case zoraru::kUint8Class: return MakeOf<std::uint8_t>(v, dims);
        case zoraru::kInt8Class: return MakeOf<std::int8_t>(v, dims);
        case zoraru::kUint16Class: return MakeOf<std::uint16_t>(v, dims);
        case zoraru::kInt16Class: return MakeOf<std::int16_t>(v, dims);
        case zoraru::kUint32Class: return MakeOf<std::uint32_t>(v, dims);
        case zoraru::kInt32Class: return MakeOf<std::int32_t>(v, dims);
        case zoraru::kSingleClass: return MakeOf<float>(v, dims);
        default: return MakeOf<double>(v, dims);
    }
}

const std::vector<ClassCase>& Classes() {
    // Each list has 12 values, with the limits of the integer classes and their neighbours. Built
    // once on the first call, so the returned reference stays valid.
    static const std::vector<ClassCase> classes = {
        {"uint8", zoraru::kUint8Class, 0, 255, {0, 1, 2, 3, 5, 7, 100, 101, 103, 128, 254, 255}},
        {"int8", zoraru::kInt8Class, -128, 127, {-128, -127, -5, -3, -1, 0, 1, 2, 5, 100, 126, 127}},
        {"uint16", zoraru::kUint16Class, 0, 65535, {0, 1, 2, 3, 5, 7, 1000, 33000, 32768, 65000, 65534, 65535}},
        {"int16", zoraru::kInt16Class, -32768, 32767, {-32768, -32767, -16384, -5, -1, 0, 1, 3, 5, 16384, 32766, 32767}},
        {"uint32", zoraru::kUint32Class, 0, 4294967295.0,
         {0, 1, 2, 3, 5, 7, 65536, 2000000000, 3000000000.0, 4000000000.0, 4294967294.0, 4294967295.0}},
        {"int32", zoraru::kInt32Class, -2147483648.0, 2147483647.0,
         {-2147483648.0, -2147483647.0, -1000000, -5, -1, 0, 1, 3, 5, 1000000, 2147483646.0, 2147483647.0}},
        {"single", zoraru::kSingleClass, 0, 0, {-1e30, -3.5, -1, -0.0, 0, 0.25, 1, 2.5, 3, 1e-30, 7e20, kNaN}},
        {"double", zoraru::kDoubleClass, 0, 0, {-1e300, -3.5, -1, -0.0, 0, 0.25, 1, 2.5, 3, 1e-300, 7e200, kNaN}},
    };
    return classes;
}

// Zeros and halves of both signs, values just past a class limit such as 256 for uint8 and 32768
// for int16, sums that leave 32 bits, and 1e-50, which is zero in single. All are passed as double
// scalars, whatever the image class.
const std::vector<double> kScalars = {0,     -0.0,  0.5,  -0.5,   2,      -2,   2.5,         -2.5,  3.5,
                                      -3.5,  1,     -1,   0.49999, 255,   256,  300,         1000,  -1000,
                                      32768, 40000, 65535, 70000, 131071.3, 3e9, -3e9,       1e10,  -1e10,
                                      -2147483648.0, 2147483647.0, 1e-50, kInf, -kInf, kNaN};

// Values serves calls that must succeed and Error those that must be refused. Both leave the
// comparison of what they return to the test.
class ImArithmatic : public EntryPointTest {
protected:
    // The operation name goes first, then the two operands. The second may be an image or a
    // scalar.
    zoraru::Result Run(ArithOp op, const Array& a, const Array& b) {
        Array name = Text(kOpNames[op]);
        return Call("ImArithmaticMex", 1, {name.get(), a.get(), b.get()});
    }
    // Besides reading the result, this checks its class and that its dimensions are those of a,
    // the first operand.
    std::vector<double> Values(ArithOp op, const Array& a, const Array& b, int expectedClass, const std::string& what) {
        zoraru::Result r = Run(op, a, b);
        EXPECT_TRUE(r.ok()) << what << ": " << r.error;
        // A refused call has no output to read. The empty vector then also fails the size check in
        // ExpectSame, under the same label.
        if (!r.ok()) return {};
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), expectedClass) << what;
        EXPECT_EQ(zoraru::Dims(r.outputs[0].get()), DimsOf(a)) << what;
        return AsDoubles(r.outputs[0].get());
    }
    // One output is requested here, so the check on the number of outputs has to call ErrorOf
    // itself.
    std::string Error(std::vector<const mxArray*> inputs) { return ErrorOf("ImArithmaticMex", 1, inputs); }
};

// Every class, every scalar operation and every scalar of the list against the
// reference: saturation, rounding of the scalar and of the results, the zero rule, the
// IPP division paths' halves to even, NaN and the infinities.
TEST_F(ImArithmatic, ScalarOperationsMatchTheReferenceInEveryClass) {
    for (const ClassCase& c : Classes()) {
        const unsigned n = static_cast<unsigned>(c.values.size());
        // With 12 values the image is 3 x 4.
        Array image = MakeClass(c.classId, c.values, {3, n / 3});
        // ImAbsDiff is left out because it refuses a scalar second operand, as the Refusals test
        // shows.
        for (ArithOp op : {kAdd, kSubtract, kMultiply, kDivide}) {
            for (double x : kScalars) {
                Array scalar = zoraru::MakeScalar(x);
                const std::string what = std::string(c.name) + " " + kOpNames[op] + " " + std::to_string(x) +
                                         (std::signbit(x) && x == 0 ? " (-0)" : "");
                std::vector<double> expected;
                if (c.hi != 0) {
                    for (double a : c.values) expected.push_back(IntegerReference(op, a, x, true, c.lo, c.hi));
                } else if (c.classId == zoraru::kSingleClass) {
                    // FloatReference gets the scalar as a list of one element, matching its
                    // `scalar` mode.
                    expected = FloatReference<float>(op, c.values, {x}, true);
                } else {
                    expected = FloatReference<double>(op, c.values, {x}, true);
                }
                ExpectSame(Values(op, image, scalar, c.classId, what), expected, what);
            }
        }
    }
}

// The image forms: every element of one image against every element of another.
TEST_F(ImArithmatic, ImageOperationsMatchTheReferenceInEveryClass) {
    for (const ClassCase& c : Classes()) {
        std::vector<double> as, bs;
        // All ordered pairs of the 12 values give 144 elements, so each value meets every other,
        // and itself, on both sides.
        for (double a : c.values)
            for (double b : c.values) {
                as.push_back(a);
                bs.push_back(b);
            }
        const unsigned n = static_cast<unsigned>(as.size());
        // 144 elements become 36 x 2 x 2, so the image forms are also run on a third dimension.
        Array a = MakeClass(c.classId, as, {n / 4, 2, 2});
        Array b = MakeClass(c.classId, bs, {n / 4, 2, 2});
        for (ArithOp op : {kAdd, kSubtract, kMultiply, kDivide, kAbsDiff}) {
            const std::string what = std::string(c.name) + " images " + kOpNames[op];
            std::vector<double> expected;
            if (c.hi != 0) {
                // Passing false for `scalar` selects the image rules: the second operand is not
                // rounded first, and the class alone decides how division rounds.
                for (std::size_t i = 0; i < as.size(); ++i)
                    expected.push_back(IntegerReference(op, as[i], bs[i], false, c.lo, c.hi));
            } else if (c.classId == zoraru::kSingleClass) {
                expected = FloatReference<float>(op, as, bs, false);
            } else {
                expected = FloatReference<double>(op, as, bs, false);
            }
            ExpectSame(Values(op, a, b, c.classId, what), expected, what);
        }
    }
}

// Large uint8 images add in bands over the pool: every sum saturated at 255 on its own,
// on one and four threads, for shapes with and without a part band.
TEST_F(ImArithmatic, LargeUint8SumsSaturateElementByElementOnEveryPoolSize) {
    // Called without an argument, SetThreadsMex returns the current setting. The clone outlives
    // the temporary result and is handed back at the end of the test, so later tests see the pool
    // as it was.
    const Array before = Call("SetThreadsMex", 1, {}).outputs.at(0).Clone();
    // Sizes run from one element to 4196352. Among them are 256 x 512 = 131072, a power of two,
    // and 65537, one more than a power of two.
    const std::vector<std::vector<unsigned>> shapes = {{1, 1}, {3, 5}, {33, 1}, {256, 512}, {367, 363}, {65537, 1},
                                                       {2048, 2049}};
    for (const auto& shape : shapes) {
        const std::size_t n = static_cast<std::size_t>(shape[0]) * shape[1];
        std::vector<std::uint8_t> a(n), b(n);
        std::uint32_t state = 7;
        for (std::size_t i = 0; i < n; ++i) {
            // A fixed start value gives the same data on every run, and the unsigned product wraps
            // modulo 2^32 by definition. The operands come from different bytes of the state.
            state = state * 1664525u + 1013904223u;
            a[i] = static_cast<std::uint8_t>(state >> 24);
            b[i] = static_cast<std::uint8_t>(state >> 8);
        }
        std::vector<double> want(n);
        // Both bytes are promoted to int before they are added, so 200 + 100 is 300 and is then
        // cut to 255 without wrapping.
        for (std::size_t i = 0; i < n; ++i) want[i] = std::min(255, a[i] + b[i]);
        const Array x = zoraru::MakeNumeric<std::uint8_t>(a, shape), y = zoraru::MakeNumeric<std::uint8_t>(b, shape);
        for (int threads : {1, 4}) {
            const Array count = zoraru::MakeScalar(threads);
            ASSERT_TRUE(Call("SetThreadsMex", 0, {count.get()}).ok());
            const std::string what = std::to_string(shape[0]) + " x " + std::to_string(shape[1]) + ", " +
                                     std::to_string(threads) + " threads";
            // The vectors are compared whole, giving one failure line per shape and thread count
            // where element checks could print millions. No NaN occurs here, so == is enough.
            EXPECT_TRUE(Values(kAdd, x, y, zoraru::kUint8Class, what) == want) << what;
        }
    }
    ASSERT_TRUE(Call("SetThreadsMex", 1, {before.get()}).ok());
}

// The cases the rules settle one by one, written out.
TEST_F(ImArithmatic, PinnedCases) {
    // Each row is one pixel a, one double scalar x and the result written out by hand, so these
    // checks do not rest on IntegerReference. Clamping first would show: 128 / 300 = 0.43 gives 0,
    // but 128 / 255 = 0.502 would give 1. Likewise -32768 + 40000 is 7232, but would be -1 with
    // the scalar cut to 32767.
    const struct {
        ArithOp op;
        int classId;
        double a;
        double x;
        double expected;
    } cases[] = {
        // Platform divisions round halves to even, tables and loops away from zero.
        {kDivide, zoraru::kUint8Class, 5, 2, 2},
        {kMultiply, zoraru::kUint8Class, 5, 0.5, 3},
        {kMultiply, zoraru::kUint8Class, 101, 2.5, 253},
        {kMultiply, zoraru::kUint8Class, 103, 2.5, 255},
        {kAdd, zoraru::kUint8Class, 10, -3.5, 6},
        {kAdd, zoraru::kUint8Class, 10, 3.5, 14},
        // int32 sums in 64 bits: the scalar is not clamped first.
        {kAdd, zoraru::kInt32Class, -2147483648.0, 3e9, 852516352},
        {kSubtract, zoraru::kInt32Class, -1, -2147483648.0, 2147483647},
        {kSubtract, zoraru::kInt32Class, -2147483648.0, 1, -2147483648.0},
        // Whole scalars outside the class are not clamped before dividing.
        {kDivide, zoraru::kUint8Class, 128, 300, 0},
        {kDivide, zoraru::kUint16Class, 33000, 70000, 0},
        {kDivide, zoraru::kInt16Class, 16384, 40000, 0},
        {kMultiply, zoraru::kInt16Class, -1, 32768, -32768},
        // -0 divides as 0.
        {kDivide, zoraru::kUint8Class, 7, -0.0, 255},
        {kDivide, zoraru::kInt8Class, 7, -0.0, 127},
        {kDivide, zoraru::kInt8Class, -7, -0.0, -128},
        {kDivide, zoraru::kInt8Class, -128, -1, 127},
        {kAdd, zoraru::kInt16Class, -32768, 40000, 7232},
        {kAdd, zoraru::kUint32Class, 2e9, 3e9, 4294967295.0},
        {kSubtract, zoraru::kUint32Class, 4e9, 3e9, 1e9},
        {kDivide, zoraru::kUint32Class, 3, 2, 2},
        {kMultiply, zoraru::kInt32Class, -3, 0.5, -2},
        {kMultiply, zoraru::kInt16Class, -5, kInf, -32768},
        {kSubtract, zoraru::kInt8Class, 0, -254.6, 127},
    };
    // The image is 1 x 1, but x is still a double scalar, so the scalar rules apply.
    for (const auto& c : cases) {
        Array image = MakeClass(c.classId, {c.a}, {1, 1});
        Array x = zoraru::MakeScalar(c.x);
        const std::string what = std::string(kOpNames[c.op]) + " " + std::to_string(c.a) + " " + std::to_string(c.x);
        ExpectSame(Values(c.op, image, x, c.classId, what), {c.expected}, what);
    }
    // int8 -128 / image -1 and int32 -2147483648 / image -1 saturate.
    ExpectSame(Values(kDivide, MakeClass(zoraru::kInt8Class, {-128, 4}, {1, 2}),
                      MakeClass(zoraru::kInt8Class, {-1, 0}, {1, 2}), zoraru::kInt8Class, "int8 images"),
               {127, 127}, "int8 images");
    // -2147483648 / -1 is 2147483648, one more than int32 can hold, so the largest value is
    // expected. In the int8 pair above, 4 / 0 also reaches 127, by the zero rule.
    ExpectSame(Values(kDivide, MakeClass(zoraru::kInt32Class, {-2147483648.0}, {1, 1}),
                      MakeClass(zoraru::kInt32Class, {-1}, {1, 1}), zoraru::kInt32Class, "int32 scalar image"),
               {2147483647}, "int32 -2^31 / -1");
}

// uint16 x 0.5 takes the element loop up to 131070 elements and the table beyond:
// the values are the same.
TEST_F(ImArithmatic, Uint16LoopAndTableAgree) {
    for (unsigned n : {131070u, 131071u}) {
        std::vector<double> v(n);
        // Both lengths exceed 65536, so every uint16 value occurs at least once at either size.
        for (unsigned i = 0; i < n; ++i) v[i] = i % 65536;
        Array image = MakeClass(zoraru::kUint16Class, v, {1, n});
        Array half = zoraru::MakeScalar(0.5);
        const std::vector<double> got = Values(kMultiply, image, half, zoraru::kUint16Class, "uint16 x 0.5");
        // The length is checked before the loop indexes got.
        ASSERT_EQ(got.size(), n);
        // Odd values land on a half and must move up: 1 gives 0.5 and then 1, 3 gives 1.5 and then
        // 2. The first mismatch ends the test.
        for (unsigned i = 0; i < n; ++i) ASSERT_EQ(got[i], HalfAway(v[i] * 0.5)) << n << " element " << i;
        // int16 / 3 as well (loop up to 131072 elements, table above).
        Array i16 = MakeClass(zoraru::kInt16Class, v, {n, 1});
        // The divisor is 2.5. It is not whole, so the halves-to-even division does not apply and
        // HalfAway is the right reference.
        Array three = zoraru::MakeScalar(2.5);
        const std::vector<double> q = Values(kDivide, i16, three, zoraru::kInt16Class, "int16 / 2.5");
        // The expected value starts from the wrapped pixel: 40000 is stored as -25536, and -25536
        // / 2.5 = -10214.4 rounds to -10214.
        for (unsigned i = 0; i < n; ++i)
            ASSERT_EQ(q[i], HalfAway(static_cast<double>(WrapTo<std::int16_t>(v[i])) / 2.5)) << i;
    }
}

TEST_F(ImArithmatic, LogicalOperands) {
    // Together a and b run through all four combinations of false and true, in the order 00, 01,
    // 10, 11.
    Array a = zoraru::MakeLogical({false, false, true, true}, {2, 2});
    Array b = zoraru::MakeLogical({false, true, false, true}, {2, 2});
    // Arithmetic on logical images yields double, so 1 + 1 is 2 and 0 - 1 is -1 without
    // saturation. Only ImAbsDiff keeps the logical class.
    ExpectSame(Values(kAdd, a, b, zoraru::kDoubleClass, "add"), {0, 1, 1, 2}, "add");
    ExpectSame(Values(kSubtract, a, b, zoraru::kDoubleClass, "subtract"), {0, -1, 1, 0}, "subtract");
    ExpectSame(Values(kMultiply, a, b, zoraru::kDoubleClass, "multiply"), {0, 0, 0, 1}, "multiply");
    // Division follows IEEE here: 0 / 0 is NaN and 1 / 0 is infinite, where the integer classes
    // would give 0 and a limit.
    ExpectSame(Values(kDivide, a, b, zoraru::kDoubleClass, "divide"), {kNaN, 0, kInf, 1}, "divide");
    ExpectSame(Values(kAbsDiff, a, b, zoraru::kLogicalClass, "absdiff"), {0, 1, 1, 0}, "absdiff (xor)");
    // The sign of a zero scalar is ignored, so true / -0 gives plus infinity.
    Array zero = zoraru::MakeScalar(-0.0);
    ExpectSame(Values(kDivide, a, zero, zoraru::kDoubleClass, "/ -0"), {kNaN, kNaN, kInf, kInf}, "/ -0");
    Array inf = zoraru::MakeScalar(kInf);
    ExpectSame(Values(kDivide, a, inf, zoraru::kDoubleClass, "/ inf"), {0, 0, 0, 0}, "/ inf");
    // NaN reaches the false elements too, since 0 times NaN is NaN.
    Array nan = zoraru::MakeScalar(kNaN);
    ExpectSame(Values(kMultiply, a, nan, zoraru::kDoubleClass, "x NaN"), {kNaN, kNaN, kNaN, kNaN}, "x NaN");
    ExpectSame(Values(kAdd, a, zoraru::MakeScalar(0.5), zoraru::kDoubleClass, "+ 0.5"), {0.5, 0.5, 1.5, 1.5}, "+0.5");
}

// A constant of any class; names in any letter case; a 1 x 1 image is a constant.
TEST_F(ImArithmatic, ConstantsAndNames) {
    Array image = MakeClass(zoraru::kUint8Class, {1, 2, 250}, {1, 3});
    // The constant is int16 and the image uint8, so the rule that both classes must match does not
    // cover a 1 x 1 second operand. The result takes the class of the image.
    Array five = zoraru::MakeNumeric<std::int16_t>({5}, {1, 1});
    Array name = Text("imadd");
    zoraru::Result r = Call("ImArithmaticMex", 1, {name.get(), image.get(), five.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    ExpectSame(AsDoubles(r.outputs[0].get()), {6, 7, 255}, "imadd int16(5)");
    Array upper = Text("IMSUBTRACT");
    r = Call("ImArithmaticMex", 1, {upper.get(), image.get(), five.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    // 1 - 5 and 2 - 5 saturate at 0, and 250 - 5 = 245 is in range.
    ExpectSame(AsDoubles(r.outputs[0].get()), {0, 0, 245}, "IMSUBTRACT");
    Array one = MakeClass(zoraru::kUint8Class, {9}, {1, 1});
    Array two = MakeClass(zoraru::kUint8Class, {4}, {1, 1});
    ExpectSame(Values(kMultiply, one, two, zoraru::kUint8Class, "1 x 1"), {36}, "1 x 1 times 1 x 1");
}

// An empty first image is answered with an empty result before the second operand is looked at,
// whether that is missing or would not match.
TEST_F(ImArithmatic, EmptyImage1GivesTheEmptyResultClass) {
    Array name = Text("ImAdd");
    // Only the operation name is passed, so both images are missing and the call still succeeds.
    zoraru::Result r = Call("ImArithmaticMex", 1, {name.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kUint8Class);  // the empty default
    EXPECT_EQ(AsDoubles(r.outputs[0].get()).size(), 0u);

    Array emptyLogical = zoraru::MakeLogical({}, {0, 3});
    // This operand differs from the 0 x 3 image in both dimensions and class, a pair that would be
    // refused if the first image had elements.
    Array other = MakeClass(zoraru::kInt16Class, {1, 2}, {1, 2});
    r = Call("ImArithmaticMex", 1, {name.get(), emptyLogical.get(), other.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    // The empty result has the class a filled one would have: double for adding logical images,
    // logical for ImAbsDiff. It also keeps the 0 x 3 shape.
    EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kDoubleClass);
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{0, 3}));
    Array absdiff = Text("ImAbsDiff");
    r = Call("ImArithmaticMex", 1, {absdiff.get(), emptyLogical.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kLogicalClass);
}

TEST_F(ImArithmatic, Refusals) {
    Array add = Text("ImAdd");
    Array absdiff = Text("ImAbsDiff");
    // The four images separate the checks: u8t differs from u8 only in shape, i16 only in class,
    // and i16t in both. The last shows which refusal comes first.
    Array u8 = MakeClass(zoraru::kUint8Class, {1, 2, 3, 4, 5, 6}, {2, 3});
    Array u8t = MakeClass(zoraru::kUint8Class, {1, 2, 3, 4, 5, 6}, {3, 2});
    Array i16 = MakeClass(zoraru::kInt16Class, {1, 2, 3, 4, 5, 6}, {2, 3});
    Array i16t = MakeClass(zoraru::kInt16Class, {1, 2, 3, 4, 5, 6}, {3, 2});
    Array one = zoraru::MakeScalar(1);
    Array one8 = MakeClass(zoraru::kUint8Class, {1}, {1, 1});
    Array complex = zoraru::MakeComplex<double>({1, 2}, {1, 1}, {1, 2});
    Array i64 = zoraru::MakeNumeric<std::int64_t>({1, 2}, {1, 2});
    Array bad = Text("ImPower");
    Array number = zoraru::MakeScalar(0);
    // The texts are compared as they are delivered, spelling included.
    const std::string sameDims = Msg("First and second argmuent should have the same dimensions");
    const std::string image1 = "Error while checking input argument #2, \"Image1\"\n";
    const std::string image2 = "Error while checking input argument #3, \"Image2\"\n";
    // ImAbsDiff takes images only. A scalar is refused, and so is a pair of 1 x 1 images with
    // equal dimensions, both with the message about dimensions.
    EXPECT_EQ(Error({absdiff.get(), u8.get(), one.get()}), sameDims);
    EXPECT_EQ(Error({absdiff.get(), one8.get(), one8.get()}), sameDims);
    // Dimensions are checked before the class.
    EXPECT_EQ(Error({add.get(), u8.get(), i16t.get()}), sameDims);
    EXPECT_EQ(Error({add.get(), u8.get(), u8t.get()}), sameDims);
    EXPECT_EQ(Error({add.get(), u8.get(), i16.get()}), Msg("First and second argmuent should have the same class"));
    // With a non-empty first image the second operand is required, unlike in the empty case above.
    EXPECT_EQ(Error({add.get(), u8.get()}), Msg("pointer was not initialized."));
    EXPECT_EQ(Error({add.get(), complex.get(), one.get()}), Msg(image1 + "Expecting a real valued array."));
    EXPECT_EQ(Error({add.get(), u8.get(), complex.get()}), Msg(image2 + "Expecting a real valued array."));
    // rfind with position 0 finds a match only at the start, so this pins the opening of the
    // message and leaves the list of types after it open.
    EXPECT_EQ(Error({add.get(), i64.get(), one.get()}).rfind(Msg(image1 + "Expecting one of the types:"), 0), 0u);
    // Only fragments are looked up here: the rejected name as it was given and the list of
    // accepted names.
    EXPECT_NE(Error({bad.get(), u8.get(), one.get()}).find("Instead it have value:'ImPower'."), std::string::npos);
    EXPECT_NE(Error({bad.get(), u8.get(), one.get()}).find("ImAdd, ImAbsDiff, ImDivide, ImMultiply, ImSubtract"),
              std::string::npos);
    EXPECT_EQ(Error({number.get(), u8.get(), one.get()}).rfind(Msg("Error while checking input argument #1, \"Operation\"\nExpecting one of the types:"), 0), 0u);
    // The limits in these messages leave out the operation name. A call without any input
    // therefore falls below "at least 0", and the name plus three operands exceeds "at most 2".
    EXPECT_EQ(Error({}), Msg("ImArithmatic: number of input arguments must be at least 0."));
    EXPECT_EQ(Error({add.get(), u8.get(), one.get(), one.get()}),
              Msg("ImArithmatic: number of input arguments must be at most 2."));
    // The inputs are valid, so the zero output count alone causes this refusal.
    EXPECT_EQ(ErrorOf("ImArithmaticMex", 0, {add.get(), u8.get(), one.get()}),
              Msg("ImArithmatic: number of output arguments must be at least 1."));
}

}  // namespace
