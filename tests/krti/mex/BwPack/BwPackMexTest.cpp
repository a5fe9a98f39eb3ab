// BwPackMex end to end: packing into 32-bit words and back, heights that are not a
// multiple of 32, empty and numeric images, and refused arguments.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "MexTestSupport.h"

using zoraru::Array;

namespace {

class BwPackMexTest : public EntryPointTest {
protected:
    // On a failed call dims is left as it was, since the return comes before it is written.
    std::vector<std::uint32_t> Pack(const Array& bw, std::vector<unsigned>* dims = nullptr) {
        Array op = Text("Pack");
        zoraru::Result r = Call("BwPackMex", 1, {op.get(), bw.get()});
        EXPECT_TRUE(r.ok()) << r.error;
        if (!r.ok()) return {};
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::ClassOf<std::uint32_t>::value);
        if (dims != nullptr) *dims = zoraru::Dims(r.outputs[0].get());
        return zoraru::Real<std::uint32_t>(r.outputs[0].get());
    }
    // A height of 0 means that the argument is left out, so the refusal of a real zero height has
    // to be tested through ErrorOf instead. Here dims must not be null.
    std::vector<bool> Unpack(const Array& p, double height, std::vector<unsigned>* dims) {
        Array op = Text("UnPack"), h = zoraru::MakeScalar(height);
        std::vector<const mxArray*> in = {op.get(), p.get()};
        if (height > 0) in.push_back(h.get());
        zoraru::Result r = Call("BwPackMex", 1, in);
        EXPECT_TRUE(r.ok()) << r.error;
        if (!r.ok()) return {};
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kLogicalClass);
        *dims = zoraru::Dims(r.outputs[0].get());
        return zoraru::Logical(r.outputs[0].get());
    }
};

}  // namespace

TEST_F(BwPackMexTest, HandWorkedWords) {
    // Forty rows need two words per column. Index 32 is bit 0 of the second word and index 39 is
    // bit 7, giving 1 + 128 = 129; the second column stays 0.
    std::vector<bool> v(80, false);
    v[0] = v[32] = v[39] = true;  // rows 1, 33 and 40 of column 1
    Array bw = zoraru::MakeLogical(v, {40, 2});
    std::vector<unsigned> dims;
    const std::vector<std::uint32_t> words = Pack(bw, &dims);
    EXPECT_EQ(dims, (std::vector<unsigned>{2, 2}));
    EXPECT_EQ(words, (std::vector<std::uint32_t>{1, 129, 0, 0}));
    Array p = zoraru::MakeNumeric<std::uint32_t>(words, {2, 2});
    // Without a height all the bits come back: 2 words * 32 = 64 rows, the last 24 of them
    // padding.
    std::vector<bool> all = Unpack(p, 0, &dims);
    EXPECT_EQ(dims, (std::vector<unsigned>{64, 2}));
    std::vector<bool> expect(128, false);
    expect[0] = expect[32] = expect[39] = true;
    EXPECT_EQ(all, expect);
    EXPECT_EQ(Unpack(p, 40, &dims), v);
    EXPECT_EQ(dims, (std::vector<unsigned>{40, 2}));
    // 70 rows exceed the 64 that the words hold, and rows 65 to 70 must come back clear.
    std::vector<bool> longer = Unpack(p, 70, &dims);
    EXPECT_EQ(dims, (std::vector<unsigned>{70, 2}));
    std::vector<bool> expect70(140, false);
    expect70[0] = expect70[32] = expect70[39] = true;
    EXPECT_EQ(longer, expect70);
}

TEST_F(BwPackMexTest, RoundTripsAndNumericImages) {
    std::uint32_t state = 99;
    // Heights just below and just above a word boundary; 100 is three full words plus 4 bits.
    for (unsigned m : {1u, 31u, 33u, 65u, 100u}) {
        const unsigned n = 3;
        std::vector<bool> v(m * n);
        std::vector<double> d(m * n);
        for (unsigned i = 0; i < m * n; ++i) {
            // Unsigned arithmetic wraps modulo 2^32, so the sequence is the same on each run. Bits
            // are taken from higher up because the lowest bits of such a generator repeat quickly.
            state = state * 1664525u + 1013904223u;
            v[i] = (state >> 19) & 1;
            // Set pixels become -2.5 or 7.0, so negative and fractional values must pack as 1 as
            // well.
            d[i] = v[i] ? ((state >> 8) & 1 ? -2.5 : 7.0) : 0.0;
        }
        Array bw = zoraru::MakeLogical(v, {m, n}), grey = zoraru::MakeNumeric<double>(d, {m, n});
        std::vector<unsigned> dims;
        const std::vector<std::uint32_t> words = Pack(bw, &dims);
        // An assertion, because the loops below index words by these sizes. For m = 65, (65 + 31)
        // / 32 = 3.
        ASSERT_EQ(dims, (std::vector<unsigned>{(m + 31) / 32, n}));
        // Each bit read directly.
        for (unsigned c = 0; c < n; ++c)
            for (unsigned r = 0; r < 32 * dims[0]; ++r) {
                // The least significant bit is the topmost row: r = 39 is read from word 1, bit 7.
                const bool bit = (words[r / 32 + dims[0] * c] >> (r % 32)) & 1u;
                // r runs on through the padding, which must be 0; for m = 33 that is r = 33 to 63.
                // Testing r < m first keeps v from being read in the next column or past its end.
                EXPECT_EQ(bit, r < m && v[r + m * c]) << m << " " << r << " " << c;
            }
        EXPECT_EQ(Pack(grey), words);
        Array p = zoraru::MakeNumeric<std::uint32_t>(words, dims);
        EXPECT_EQ(Unpack(p, m, &dims), v) << m;
    }
    // NaN is set like any other non-zero value.
    Array nan = zoraru::MakeNumeric<double>({0, std::numeric_limits<double>::quiet_NaN(), 0}, {3, 1});
    // The NaN is at index 1, so the word is 2^1 = 2.
    EXPECT_EQ(Pack(nan), (std::vector<std::uint32_t>{2}));
    Array empty = zoraru::MakeNumeric<double>({}, {0, 0});
    std::vector<unsigned> dims;
    EXPECT_TRUE(Pack(empty, &dims).empty());
}

TEST_F(BwPackMexTest, RefusedArguments) {
    // "Packs" extends a valid name by one letter, so matching only the start of the name would
    // wrongly accept it.
    Array pack = Text("Pack"), unpack = Text("UnPack"), lower = Text("unpack"), other = Text("Packs");
    Array bw = zoraru::MakeLogical({true, false}, {2, 1}), five = zoraru::MakeScalar(5);
    Array grey = zoraru::MakeNumeric<double>({1, 2}, {2, 1});
    Array p = zoraru::MakeNumeric<std::uint32_t>({1}, {1, 1});
    Array zero = zoraru::MakeScalar(0), half = zoraru::MakeScalar(2.5);
    Array cube = zoraru::MakeLogical(std::vector<bool>(8, true), {2, 2, 2});
    // The counts in these messages leave out the operation name: the name alone is reported as too
    // few, and two arguments after it as more than 1.
    EXPECT_EQ(ErrorOf("BwPackMex", 1, {pack.get()}),
              Msg("BwPack: number of input arguments must be at least 1."));
    EXPECT_EQ(ErrorOf("BwPackMex", 1, {pack.get(), bw.get(), five.get()}),
              Msg("BwPack: number of input arguments must be at most 1."));
    // The prefix follows the operation, so the name has to be read before the count is reported.
    EXPECT_EQ(ErrorOf("BwPackMex", 1, {unpack.get()}),
              Msg("BwUnPack: number of input arguments must be at least 1."));
    EXPECT_EQ(ErrorOf("BwPackMex", 0, {pack.get(), bw.get()}),
              Msg("BwPack: number of output arguments must be at least 1."));
    EXPECT_NE(ErrorOf("BwPackMex", 1, {other.get(), bw.get()}), "");
    EXPECT_NE(ErrorOf("BwPackMex", 1, {five.get(), bw.get()}), "");
    // Unpacking refuses words given as doubles, and packing refuses a three-dimensional image.
    EXPECT_NE(ErrorOf("BwPackMex", 1, {unpack.get(), grey.get()}), "");
    EXPECT_NE(ErrorOf("BwPackMex", 1, {pack.get(), cube.get()}), "");
    // The words are valid here, as the last call of this test shows, so the refusal comes from the
    // height: zero, then a fraction.
    EXPECT_NE(ErrorOf("BwPackMex", 1, {unpack.get(), p.get(), zero.get()}), "");
    EXPECT_NE(ErrorOf("BwPackMex", 1, {unpack.get(), p.get(), half.get()}), "");
    // The operation name matches without regard to case.
    zoraru::Result r = Call("BwPackMex", 1, {lower.get(), p.get()});
    EXPECT_TRUE(r.ok()) << r.error;
}
