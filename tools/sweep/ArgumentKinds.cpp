// The table of hostile argument kinds: empty arrays of every shape, NaN and infinities,
// 2^31, 2^53 and 1e300 where a size or a count may go, every class, complex values,
// 3-D, 4-D and 5-D arrays, text, cells, structs, sparse matrices and function handles.
#include "ArgumentKinds.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace {

using zoraru::Array;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The product of the dimensions: {6, 5, 3} gives 90, one zero anywhere gives 0, and an empty list
// gives 1.
std::size_t CountOf(const std::vector<unsigned>& dims) {
    std::size_t n = 1;
    for (unsigned d : dims) n *= d;
    return n;
}

// A numeric array whose element i is value(i), converted to T.
template <class T, class F>
Array Filled(const std::vector<unsigned>& dims, F value) {
    std::vector<T> v(CountOf(dims));
    // Converting a double outside the range of an integer type T is undefined in C++, so callers
    // must pick values that fit T.
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<T>(value(i));
    return zoraru::MakeNumeric<T>(v, dims);
}

// Passes no data at all, so dims must contain a zero to agree with it.
template <class T>
Array Empty(const std::vector<unsigned>& dims) {
    return zoraru::MakeNumeric<T>({}, dims);
}

// Makes a row: three values become a 1x3 array.
Array Doubles(const std::vector<double>& v) {
    return zoraru::MakeNumeric<double>(v, {1u, static_cast<unsigned>(v.size())});
}

// A small ramp image of M x N (x P ...) with values spread over [0, range).
template <class T>
Array Ramp(const std::vector<unsigned>& dims, double range, double offset = 0) {
    const std::size_t n = CountOf(dims);
    // Stepping by 7 modulo n scatters the values instead of letting them rise steadily. For 6x5, n
    // is 30 and shares no factor with 7, so each of the 30 levels occurs once. As uint8 with range
    // 256, element 1 is 256 * 7 / 30 = 59.7, stored as 59, and the highest is 256 * 29 / 30,
    // stored as 247. The fraction stays below 1, so offset + range itself is not reached and may
    // lie just past the type's maximum.
    return Filled<T>(dims, [&](std::size_t i) { return offset + range * double((i * 7) % n) / double(n); });
}

Array Checker(const std::vector<unsigned>& dims) {
    std::vector<bool> v(CountOf(dims));
    // Elements run down the columns, so i / dims[0] is the column and i % dims[0] the row. In a
    // 6x5 array element 0 is true, element 1 (next row) and element 6 (next column) are false. On
    // further pages the column number simply counts on. The first dimension must not be zero.
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = ((i / dims[0]) + (i % dims[0])) % 2 == 0;
    return zoraru::MakeLogical(v, dims);
}

// Function handles: one that fails, one that gives NaN, one that gives an empty array.
Array FailingHandle() {
    return zoraru::MakeFunctionHandle("sweep_fails", [](int, mxArray**, int, const mxArray**) {
        _mx2qv_ErrMsgTxt("sweep: the handle failed");
    });
}
Array NaNHandle() {
    return zoraru::MakeFunctionHandle("sweep_nan", [](int nlhs, mxArray** plhs, int, const mxArray**) {
        // One output is filled even when nlhs is 0, so the caller has a result to look at.
        // release() gives up ownership, so that the array outlives the temporary that made it.
        for (int i = 0; i < (nlhs > 0 ? nlhs : 1); ++i) plhs[i] = zoraru::MakeScalar(kNaN).release();
    });
}
Array EmptyHandle() {
    return zoraru::MakeFunctionHandle("sweep_empty", [](int nlhs, mxArray** plhs, int, const mxArray**) {
        for (int i = 0; i < (nlhs > 0 ? nlhs : 1); ++i) plhs[i] = Empty<double>({0, 0}).release();
    });
}

// A struct of one element with the given fields, each set by its maker.
Array StructOf(const std::vector<std::pair<std::string, std::function<Array()>>>& fields,
               std::vector<unsigned> dims = {1, 1}) {
    std::vector<std::string> names;
    for (const auto& f : fields) names.push_back(f.first);
    Array s = zoraru::MakeStruct(dims, names);
    // The makers run again for each element, so elements do not share a field's array: a 2x1
    // struct with one field calls its maker twice.
    for (std::size_t e = 0; e < CountOf(dims); ++e)
        for (const auto& f : fields) zoraru::SetField(s, static_cast<int>(e), f.first, f.second());
    return s;
}

// A tform-like struct whose counts and data are hostile.
Array HostileTForm(double ndims) {
    // Both counts get the same value. With 2^31 a reader that converts it to a 32-bit int meets a
    // number one above the largest int, and with NaN a comparison such as n < 1 is false, so a
    // check written that way lets it through.
    return StructOf({{"ndims_in", [=] { return zoraru::MakeScalar(ndims); }},
                     {"ndims_out", [=] { return zoraru::MakeScalar(ndims); }},
                     {"forward_fcn", [] { return Empty<double>({0, 0}); }},
                     {"inverse_fcn", [] { return Empty<double>({0, 0}); }},
                     {"tdata", [] { return Doubles({kNaN, kInf, 1e300}); }}});
}

// Labels serve as keys: KindIndex returns the first match, so a repeated label would hide the
// later kind. BaseLists looks up seven of them by their exact text, and renaming one of those
// makes it throw.
std::vector<ArgumentKind> MakeKinds() {
    std::vector<ArgumentKind> k;
    // Stores the recipe and not an array, so building the table in the parent creates no host
    // arrays that would be inherited by the children.
    auto add = [&](std::string label, std::function<Array()> make) { k.push_back({std::move(label), std::move(make)}); };
    // v is captured by value because the maker runs long after this call has returned.
    auto scalar = [&](std::string label, double v) { add(std::move(label), [v] { return zoraru::MakeScalar(v); }); };
    auto row = [&](std::string label, std::vector<double> v) { add(std::move(label), [v] { return Doubles(v); }); };

    // Plausible values (the bases use them) come first.
    add("uint8 6x5", [] { return Ramp<std::uint8_t>({6, 5}, 256); });
    add("double 6x5", [] { return Ramp<double>({6, 5}, 1); });
    add("logical 6x5", [] { return Checker({6, 5}); });
    scalar("3", 3);
    row("[2 2]", {2, 2});
    add("'same'", [] { return zoraru::MakeChar("same"); });
    scalar("1", 1);

    // Empty arrays of every shape and class.
    add("[] (double 0x0)", [] { return Empty<double>({0, 0}); });
    add("double 0x5", [] { return Empty<double>({0, 5}); });
    add("double 5x0", [] { return Empty<double>({5, 0}); });
    add("double 1x0", [] { return Empty<double>({1, 0}); });
    add("double 0x1", [] { return Empty<double>({0, 1}); });
    add("double 3x3x0", [] { return Empty<double>({3, 3, 0}); });
    add("double 0x3x3", [] { return Empty<double>({0, 3, 3}); });
    add("double 2x2x0x2", [] { return Empty<double>({2, 2, 0, 2}); });
    add("uint8 0x0", [] { return Empty<std::uint8_t>({0, 0}); });
    add("uint8 0x5", [] { return Empty<std::uint8_t>({0, 5}); });
    add("uint8 3x0", [] { return Empty<std::uint8_t>({3, 0}); });
    add("uint8 3x3x0", [] { return Empty<std::uint8_t>({3, 3, 0}); });
    add("single 3x3x0", [] { return Empty<float>({3, 3, 0}); });
    add("int16 0x4", [] { return Empty<std::int16_t>({0, 4}); });
    add("logical 0x5", [] { return zoraru::MakeLogical({}, {0, 5}); });
    add("logical 0x0", [] { return zoraru::MakeLogical({}, {0, 0}); });
    add("'' (char 0x0)", [] { return zoraru::MakeChar("", {0, 0}); });
    add("char 1x0", [] { return zoraru::MakeChar("", {1, 0}); });
    add("{} (cell 0x0)", [] { return zoraru::MakeCell({0, 0}); });
    add("struct 0x0", [] { return zoraru::MakeStruct({0, 0}, {}); });
    // A compressed column matrix has one more column start than it has columns, so even with no
    // columns the list holds a single 0.
    add("sparse 0x0", [] { return zoraru::MakeSparse(0, 0, {}, {0}, {}); });

    // Scalars where a size, a count, an index or a parameter may go.
    scalar("0", 0);
    scalar("-1", -1);
    scalar("0.5", 0.5);
    scalar("2", 2);
    scalar("5", 5);
    // Squared, this is 1.6e9, which still fits in a 32-bit int, but at 8 bytes per element it
    // becomes 12.8e9 bytes, which does not.
    scalar("40000", 40000);
    scalar("NaN", kNaN);
    scalar("Inf", kInf);
    scalar("-Inf", -kInf);
    // The next three sit on the edges of a 32-bit int: 2^31 is the first value that does not fit,
    // 2^31-1 overflows when 1 is added, and -2^31 has no positive counterpart.
    scalar("2^31", 2147483648.0);
    scalar("2^31-1", 2147483647.0);
    scalar("-2^31", -2147483648.0);
    // Keeping the low 32 bits of this value gives 0, so a huge size can turn into an empty one.
    scalar("2^32", 4294967296.0);
    // From here on doubles no longer hold every integer: 2^53 + 1 rounds back to 2^53, so a loop
    // that counts in doubles by 1 would stop advancing.
    scalar("2^53", 9007199254740992.0);
    scalar("1e300", 1e300);
    scalar("-1e300", -1e300);
    // Not zero, yet its square underflows to zero, so a test of the value itself does not protect
    // a division by its square.
    scalar("1e-300", 1e-300);
    // Equal to 0 in a comparison, but dividing 1 by it gives -Inf.
    scalar("-0", -0.0);
    add("uint8 255", [] { return zoraru::MakeNumeric<std::uint8_t>({255}, {1, 1}); });
    add("int8 -128", [] { return zoraru::MakeNumeric<std::int8_t>({-128}, {1, 1}); });
    add("int32 2^31-1", [] { return zoraru::MakeNumeric<std::int32_t>({2147483647}, {1, 1}); });
    add("uint32 2^32-1", [] { return zoraru::MakeNumeric<std::uint32_t>({4294967295u}, {1, 1}); });
    // Fits in int64, while doubling it gives 2^63, which does not.
    add("int64 2^62", [] { return zoraru::MakeNumeric<std::int64_t>({std::int64_t(1) << 62}, {1, 1}); });
    // As a double this rounds up to 2^64, which no longer fits when converted back to uint64.
    add("uint64 2^64-1", [] { return zoraru::MakeNumeric<std::uint64_t>({~std::uint64_t(0)}, {1, 1}); });
    add("single NaN", [] { return zoraru::MakeNumeric<float>({std::numeric_limits<float>::quiet_NaN()}, {1, 1}); });
    add("single Inf", [] { return zoraru::MakeNumeric<float>({std::numeric_limits<float>::infinity()}, {1, 1}); });
    add("logical true", [] { return zoraru::MakeLogical({true}, {1, 1}); });
    add("complex 1+1i", [] { return zoraru::MakeComplex<double>({1}, {1}, {1, 1}); });

    // Vectors where sizes, ranges or coordinates may go.
    row("[NaN NaN]", {kNaN, kNaN});
    row("[Inf Inf]", {kInf, kInf});
    row("[-Inf 1]", {-kInf, 1});
    // The product 2^62 fits in 64 bits, but 8 bytes per element make 2^65, which wraps to 0 in a
    // size_t.
    row("[2^31 2^31]", {2147483648.0, 2147483648.0});
    // Both values fit in a 32-bit int, yet their product is 2e18 elements, or 1.6e19 bytes as
    // doubles, which is past the signed 64-bit range.
    row("[1e9 2e9]", {1e9, 2e9});
    row("[40000 40000]", {40000, 40000});
    // The product is exactly 2^32, which becomes 0 in 32-bit unsigned arithmetic.
    row("[65536 65536]", {65536, 65536});
    row("[2^53 2^53]", {9007199254740992.0, 9007199254740992.0});
    row("[1e300 1e300]", {1e300, 1e300});
    row("[0 0]", {0, 0});
    row("[-1 -1]", {-1, -1});
    row("[0.5 0.5]", {0.5, 0.5});
    row("[1 2 3]", {1, 2, 3});
    row("[1 2 3 4]", {1, 2, 3, 4});
    row("[2 2 2 2 2 2]", {2, 2, 2, 2, 2, 2});
    row("[1 1e9 2e9 4]", {1, 1e9, 2e9, 4});
    add("[1;2;3]", [] { return zoraru::MakeNumeric<double>({1, 2, 3}, {3, 1}); });

    // Images of every class and of more dimensions than two.
    add("int8 6x5", [] { return Ramp<std::int8_t>({6, 5}, 256, -128); });
    add("uint16 6x5", [] { return Ramp<std::uint16_t>({6, 5}, 65536); });
    add("int16 6x5", [] { return Ramp<std::int16_t>({6, 5}, 65536, -32768); });
    add("int32 6x5", [] { return Ramp<std::int32_t>({6, 5}, 1e6, -5e5); });
    // The range stays under 2^32 so that the conversion is defined, while the upper values, up to
    // about 3.87e9, are beyond a signed 32-bit int.
    add("uint32 6x5", [] { return Ramp<std::uint32_t>({6, 5}, 4e9); });
    add("int64 6x5", [] { return Ramp<std::int64_t>({6, 5}, 1e6); });
    add("uint64 6x5", [] { return Ramp<std::uint64_t>({6, 5}, 1e6); });
    add("single 6x5", [] { return Ramp<float>({6, 5}, 1); });
    add("double 6x5 NaN", [] { return Filled<double>({6, 5}, [](std::size_t) { return kNaN; }); });
    // Neighbours down a column have opposite signs, so a sum over them is Inf - Inf, which is NaN.
    add("double 6x5 +-Inf", [] { return Filled<double>({6, 5}, [](std::size_t i) { return i % 2 ? kInf : -kInf; }); });
    // Sums of two such values are still finite, but a product would be 1e600 and overflows to
    // infinity.
    add("double 6x5 1e300", [] { return Filled<double>({6, 5}, [](std::size_t i) { return i % 2 ? 1e300 : -1e300; }); });
    add("double 6x5 2^31", [] { return Filled<double>({6, 5}, [](std::size_t) { return 2147483648.0; }); });
    add("complex 6x5", [] {
        std::vector<double> re(30), im(30, 0.5);
        for (int i = 0; i < 30; ++i) re[i] = i / 30.0;
        return zoraru::MakeComplex<double>(re, im, {6, 5});
    });
    add("uint8 6x5x3", [] { return Ramp<std::uint8_t>({6, 5, 3}, 256); });
    add("double 6x5x3", [] { return Ramp<double>({6, 5, 3}, 1); });
    add("uint8 4x4x4", [] { return Ramp<std::uint8_t>({4, 4, 4}, 256); });
    add("double 3x3x3x3", [] { return Ramp<double>({3, 3, 3, 3}, 1); });
    add("uint8 2x2x2x2x2", [] { return Ramp<std::uint8_t>({2, 2, 2, 2, 2}, 256); });
    add("uint8 1x1x5", [] { return Ramp<std::uint8_t>({1, 1, 5}, 256); });
    add("uint8 1x1", [] { return zoraru::MakeNumeric<std::uint8_t>({7}, {1, 1}); });
    add("uint8 1x200", [] { return Ramp<std::uint8_t>({1, 200}, 256); });
    add("uint8 200x1", [] { return Ramp<std::uint8_t>({200, 1}, 256); });
    add("double 256x3", [] { return Ramp<double>({256, 3}, 1); });
    // In a 3x3 array stored by columns the diagonal lies at elements 0, 4 and 8, the multiples of
    // 4.
    add("double 3x3 eye", [] { return Filled<double>({3, 3}, [](std::size_t i) { return i % 4 == 0 ? 1.0 : 0.0; }); });
    add("double 3x3 zeros", [] { return Filled<double>({3, 3}, [](std::size_t) { return 0.0; }); });
    add("logical 4x4x4", [] { return Checker({4, 4, 4}); });

    // Text.
    for (const char* w : {"x", "abc", "full", "valid", "holes", "nearest", "affine", "sobel", "erode", "all"})
        add(std::string("'") + w + "'", [w] { return zoraru::MakeChar(w); });
    add("char 1x1000", [] { return zoraru::MakeChar(std::string(1000, 'q')); });
    add("char 2x3", [] { return zoraru::MakeChar("abcdef", {2, 3}); });
    // The length 5 is given explicitly because building the string from the bare literal would
    // stop at the NUL and keep two characters.
    add("char with NUL", [] { return zoraru::MakeChar(std::string("ab\0cd", 5), {1, 5}); });

    // Cells, structs, sparse matrices, function handles.
    add("{1, 2}", [] {
        Array c = zoraru::MakeCell({1, 2});
        zoraru::SetCell(c, 0, zoraru::MakeScalar(1));
        zoraru::SetCell(c, 1, zoraru::MakeScalar(2));
        return c;
    });
    add("{uint8 6x5}", [] {
        Array c = zoraru::MakeCell({1, 1});
        zoraru::SetCell(c, 0, Ramp<std::uint8_t>({6, 5}, 256));
        return c;
    });
    add("{{NaN}}", [] {
        Array inner = zoraru::MakeCell({1, 1});
        zoraru::SetCell(inner, 0, zoraru::MakeScalar(kNaN));
        Array c = zoraru::MakeCell({1, 1});
        // The inner cell is handed over by move, after its own element has been set.
        zoraru::SetCell(c, 0, std::move(inner));
        return c;
    });
    // No SetCell follows, so the four elements stay as MakeCell leaves them.
    add("cell 2x2 (unset)", [] { return zoraru::MakeCell({2, 2}); });
    add("struct (no fields)", [] { return zoraru::MakeStruct({1, 1}, {}); });
    add("struct a=NaN", [] { return StructOf({{"a", [] { return zoraru::MakeScalar(kNaN); }}}); });
    add("struct 2x1 a=[]", [] { return StructOf({{"a", [] { return Empty<double>({0, 0}); }}}, {2, 1}); });
    add("tform ndims=2^31", [] { return HostileTForm(2147483648.0); });
    add("tform ndims=NaN", [] { return HostileTForm(kNaN); });
    // Row indices come first, then the column starts, then the values. Column j owns the entries
    // from start j up to start j + 1, so 0, 1, 2, 3 gives one entry per column, in rows 0, 1 and
    // 2.
    add("sparse 3x3 eye", [] { return zoraru::MakeSparse(3, 3, {0, 1, 2}, {0, 1, 2, 3}, {1, 1, 1}); });
    // The starts 0, 1, 1, 2 leave the middle column empty: column 0 holds row 0 and column 2 holds
    // row 2.
    add("sparse logical 3x3", [] { return zoraru::MakeSparseLogical(3, 3, {0, 2}, {0, 1, 1, 2}, {true, true}); });
    add("@fails", FailingHandle);
    add("@NaN", NaNHandle);
    add("@empty", EmptyHandle);
    return k;
}

}  // namespace

const std::vector<ArgumentKind>& ArgumentKinds() {
    // Built once, on the first call. The sweep makes that call in the parent while planning, so
    // the children inherit the finished table and kind numbers mean the same on both sides of the
    // fork.
    static const std::vector<ArgumentKind> kinds = MakeKinds();
    return kinds;
}

int KindIndex(const std::string& label) {
    const std::vector<ArgumentKind>& kinds = ArgumentKinds();
    for (std::size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i].label == label) return static_cast<int>(i);
    // Stops the sweep when a label and the table have drifted apart, instead of running with a
    // wrong kind.
    throw std::out_of_range("No argument kind " + label);
}

const std::vector<std::vector<int>>& BaseLists() {
    static const std::vector<std::vector<int>> bases = [] {
        // Looked up by label because the numbers shift whenever a kind is inserted in the table.
        const int u8 = KindIndex("uint8 6x5"), d = KindIndex("double 6x5"), bw = KindIndex("logical 6x5");
        const int three = KindIndex("3"), two = KindIndex("[2 2]"), same = KindIndex("'same'"), one = KindIndex("1");
        // The rows must be at least as long as the first one: MakePlans limits the argument count
        // by the length of row 0 and then copies that many entries from the other rows too.
        return std::vector<std::vector<int>>{
            {u8, three, three, three, three, three},  // an image and counts
            {d, d, d, d, d, d},                       // images throughout
            {bw, two, same, one, one, one},           // a mask, a size, a word, scalars
        };
    }();
    return bases;
}
