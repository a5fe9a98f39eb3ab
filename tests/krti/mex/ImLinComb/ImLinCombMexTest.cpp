// ImLinCombMex ("ImLinComb") through the embedded host.
#include <cmath>
#include <cstdint>
#include <limits>

#include "MexTestSupport.h"

namespace {

using zoraru::Array;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

class ImLinComb : public EntryPointTest {
protected:
    // The output of a call that must succeed, as double values, with its class checked.
    std::vector<double> Combine(const std::vector<const mxArray*>& inputs, int expectedClass) {
        zoraru::Result r = Call("ImLinCombMex", 1, inputs);
        EXPECT_TRUE(r.ok()) << r.error;
        if (!r.ok()) return {};
        const mxArray* out = r.outputs[0].get();
        EXPECT_EQ(_mx2qv_GetClassID(out), expectedClass);
        EXPECT_EQ(zoraru::Dims(out), zoraru::Dims(inputs[1]));
        switch (_mx2qv_GetClassID(out)) {
            case zoraru::kUint8Class: return Convert(zoraru::Real<std::uint8_t>(out));
            case zoraru::kInt8Class: return Convert(zoraru::Real<std::int8_t>(out));
            case zoraru::kUint16Class: return Convert(zoraru::Real<std::uint16_t>(out));
            case zoraru::kInt16Class: return Convert(zoraru::Real<std::int16_t>(out));
            case zoraru::kUint32Class: return Convert(zoraru::Real<std::uint32_t>(out));
            case zoraru::kInt32Class: return Convert(zoraru::Real<std::int32_t>(out));
            case zoraru::kSingleClass: return Convert(zoraru::Real<float>(out));
            default: return zoraru::Real<double>(out);
        }
    }
    template <class T>
    static std::vector<double> Convert(const std::vector<T>& v) {
        return std::vector<double>(v.begin(), v.end());
    }
};

void ExpectSame(const std::vector<double>& got, const std::vector<double>& expected, const char* what) {
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (std::isnan(expected[i])) EXPECT_TRUE(std::isnan(got[i])) << what << " element " << i;
        else EXPECT_EQ(got[i], expected[i]) << what << " element " << i;
    }
}

Array S(double v) { return zoraru::MakeScalar(v); }

TEST_F(ImLinComb, SaturationAndRoundingHalvesAway) {
    Array a = zoraru::MakeNumeric<std::uint8_t>({100, 0, 3}, {1, 3});
    Array b = zoraru::MakeNumeric<std::uint8_t>({200, 1, 2}, {1, 3});
    Array one = S(1), half = S(0.5);
    ExpectSame(Combine({one.get(), a.get(), one.get(), b.get()}, zoraru::kUint8Class), {255, 1, 5}, "1, 1");
    ExpectSame(Combine({half.get(), a.get(), half.get(), b.get()}, zoraru::kUint8Class), {150, 1, 3}, "0.5, 0.5");
    Array s = zoraru::MakeNumeric<std::int16_t>({1, -1, 0}, {3, 1});
    Array k = S(2.5), c = S(0.49999);
    ExpectSame(Combine({k.get(), s.get()}, zoraru::kInt16Class), {3, -3, 0}, "int16 x 2.5");
    ExpectSame(Combine({c.get(), s.get()}, zoraru::kInt16Class), {0, 0, 0}, "0.49999");
    Array i8 = zoraru::MakeNumeric<std::int8_t>({1, -1, 100}, {1, 3});
    ExpectSame(Combine({k.get(), i8.get()}, zoraru::kInt8Class), {3, -3, 127}, "int8 x 2.5");
    // uint32 holds its whole range: 3000000000 + 0.4 rounds to 3000000000.
    Array u32 = zoraru::MakeNumeric<std::uint32_t>({3000000000u, 0}, {1, 2});
    Array frac = S(0.4);
    ExpectSame(Combine({one.get(), u32.get(), frac.get()}, zoraru::kUint32Class), {3000000000.0, 0}, "uint32");
}

TEST_F(ImLinComb, NaNAndInfiniteWeights) {
    Array a = zoraru::MakeNumeric<std::uint8_t>({0, 1, 2}, {1, 3});
    Array nan = S(kNaN), inf = S(kInf), minf = S(-kInf), one = S(1);
    Array single = Text("single"), uint16 = Text("uint16");
    // Integer outputs: a NaN weight leaves all zeros; NaN elements give 0; infinities
    // saturate.
    ExpectSame(Combine({nan.get(), a.get()}, zoraru::kUint8Class), {0, 0, 0}, "NaN coefficient");
    ExpectSame(Combine({one.get(), a.get(), nan.get()}, zoraru::kUint8Class), {0, 0, 0}, "NaN constant");
    ExpectSame(Combine({inf.get(), a.get()}, zoraru::kUint8Class), {0, 255, 255}, "inf x [0 1 2]");
    ExpectSame(Combine({minf.get(), a.get(), uint16.get()}, zoraru::kUint16Class), {0, 0, 0}, "-inf");
    ExpectSame(Combine({inf.get(), a.get(), minf.get()}, zoraru::kUint8Class), {0, 0, 0}, "inf - inf");
    Array i16 = zoraru::MakeNumeric<std::int16_t>({-1, 0, 1}, {1, 3});
    ExpectSame(Combine({inf.get(), i16.get()}, zoraru::kInt16Class), {-32768, 0, 32767}, "int16 x inf");
    // Float outputs keep NaN and the infinities.
    ExpectSame(Combine({nan.get(), a.get(), single.get()}, zoraru::kSingleClass), {kNaN, kNaN, kNaN}, "NaN single");
    Array d = zoraru::MakeNumeric<double>({0, 1, -2}, {1, 3});
    ExpectSame(Combine({inf.get(), d.get()}, zoraru::kDoubleClass), {kNaN, kInf, -kInf}, "inf double");
}

TEST_F(ImLinComb, CountsAndClassNames) {
    Array a = zoraru::MakeNumeric<std::int16_t>({10, -20}, {1, 2});
    Array k1 = S(3), k = S(-4);
    Array int16 = Text("int16"), mixed = Text("Single"), upper = Text("DOUBLE");
    ExpectSame(Combine({k1.get(), a.get(), int16.get()}, zoraru::kInt16Class), {30, -60}, "even, named");
    ExpectSame(Combine({k1.get(), a.get(), k.get(), int16.get()}, zoraru::kInt16Class), {26, -64}, "odd, named");
    ExpectSame(Combine({k1.get(), a.get(), k.get()}, zoraru::kInt16Class), {26, -64}, "odd: the constant");
    ExpectSame(Combine({k1.get(), a.get(), mixed.get()}, zoraru::kSingleClass), {30, -60}, "Single");
    ExpectSame(Combine({k1.get(), a.get(), k1.get(), a.get(), upper.get()}, zoraru::kDoubleClass), {60, -120},
               "two pairs, DOUBLE");
    Array logical = zoraru::MakeLogical({true, false}, {1, 2});
    ExpectSame(Combine({k1.get(), logical.get()}, zoraru::kDoubleClass), {3, 0}, "logical default double");
    Array uint8 = Text("UINT8");
    ExpectSame(Combine({k1.get(), logical.get(), uint8.get()}, zoraru::kUint8Class), {3, 0}, "logical to uint8");
    // A complex coefficient contributes its real part.
    Array complexK = zoraru::MakeComplex<double>({2}, {5}, {1, 1});
    ExpectSame(Combine({complexK.get(), a.get()}, zoraru::kInt16Class), {20, -40}, "complex coefficient");
}

// uint8 inputs accumulate in single precision unless the output is double.
TEST_F(ImLinComb, SingleAndDoubleAccumulation) {
    Array a = zoraru::MakeNumeric<std::uint8_t>({1}, {1, 1});
    Array big = S(1e8), one = S(1);
    Array single = Text("single"), dbl = Text("double"), u32 = Text("uint32");
    const float f = static_cast<float>(static_cast<double>(1e8f) + 1.0);  // 1e8: float steps are 8 there
    ExpectSame(Combine({big.get(), a.get(), one.get(), a.get(), single.get()}, zoraru::kSingleClass), {f}, "single");
    ExpectSame(Combine({big.get(), a.get(), one.get(), a.get(), u32.get()}, zoraru::kUint32Class), {f}, "uint32");
    ExpectSame(Combine({big.get(), a.get(), one.get(), a.get(), dbl.get()}, zoraru::kDoubleClass), {100000001.0},
               "double");
    // Term by term: the constant is added after the last term, each step rounded.
    Array fl = zoraru::MakeNumeric<float>({1.0f}, {1, 1});
    Array tiny = S(1e-8);
    ExpectSame(Combine({one.get(), fl.get(), tiny.get(), fl.get(), tiny.get()}, zoraru::kSingleClass), {1.0},
               "single steps");
}

// Large arrays are shared out over the pool in blocks: the result, element by element
// the term-by-term sum of the single accumulator, is the same for 1 and 4 threads.
// Five terms make a group of four and a group of one.
TEST_F(ImLinComb, SameResultForEveryPoolSize) {
    const unsigned n = 300001;
    std::vector<float> a(n), b(n);
    std::vector<std::uint8_t> c(n);
    for (unsigned i = 0; i < n; ++i) {
        a[i] = static_cast<float>(i % 977) * 0.37f - 100.0f;
        b[i] = static_cast<float>((i * 31) % 1013) * -1.13f;
        c[i] = static_cast<std::uint8_t>(i % 256);
    }
    Array fa = zoraru::MakeNumeric<float>(a, {n, 1}), fb = zoraru::MakeNumeric<float>(b, {n, 1});
    const std::vector<double> k = {0.1, -3.3, 7.0, 1e-3, 0.5};
    std::vector<Array> ks;
    for (double v : k) ks.push_back(S(v));
    Array constant = S(0.25);
    std::vector<float> expected(n);
    for (unsigned i = 0; i < n; ++i) {
        float acc = 0.0f;
        const float x[5] = {a[i], b[i], a[i], b[i], a[i]};
        for (int t = 0; t < 5; ++t) acc = static_cast<float>(static_cast<double>(acc) + static_cast<double>(x[t]) * k[t]);
        expected[i] = static_cast<float>(static_cast<double>(acc) + 0.25);
    }
    Array u8a = zoraru::MakeNumeric<std::uint8_t>(c, {1, n});
    Array half = S(0.5), name = Text("int16");
    zoraru::Result before = Call("SetThreadsMex", 1, {});
    ASSERT_TRUE(before.ok());
    Array original = S(zoraru::Real<std::int32_t>(before.outputs[0].get())[0]);
    for (int threads : {1, 4}) {
        Array pool = S(threads);
        ASSERT_TRUE(Call("SetThreadsMex", 1, {pool.get()}).ok());
        const std::vector<double> got = Combine({ks[0].get(), fa.get(), ks[1].get(), fb.get(), ks[2].get(), fa.get(),
                                                 ks[3].get(), fb.get(), ks[4].get(), fa.get(), constant.get()},
                                                zoraru::kSingleClass);
        ASSERT_EQ(got.size(), n);
        for (unsigned i = 0; i < n; ++i) ASSERT_EQ(got[i], static_cast<double>(expected[i])) << threads << " " << i;
        const std::vector<double> h = Combine({half.get(), u8a.get(), name.get()}, zoraru::kInt16Class);
        for (unsigned i = 0; i < n; ++i) ASSERT_EQ(h[i], std::floor(c[i] * 0.5 + 0.5)) << threads << " " << i;
    }
    EXPECT_TRUE(Call("SetThreadsMex", 1, {original.get()}).ok());
}

TEST_F(ImLinComb, Refusals) {
    Array a = zoraru::MakeNumeric<std::uint8_t>({1, 2, 3, 4, 5, 6}, {2, 3});
    Array at = zoraru::MakeNumeric<std::uint8_t>({1, 2, 3, 4, 5, 6}, {3, 2});
    Array logical = zoraru::MakeLogical({true, false, true, false, true, false}, {2, 3});
    Array k = S(1), k2 = zoraru::MakeNumeric<double>({1, 2}, {1, 2});
    Array text = Text("ab"), bad = Text("uint7"), u8name = Text("uint8");
    Array empty = zoraru::MakeNumeric<double>({}, {0, 0});
    Array complexA = zoraru::MakeComplex<double>({1}, {1}, {1, 1});
    Array i64 = zoraru::MakeNumeric<std::int64_t>({1, 2}, {1, 2});
    Array five = S(5);
    Array cell = zoraru::MakeCell({1, 1});
    Array dname = Text("double");
    const auto err = [&](std::vector<const mxArray*> in) { return ErrorOf("ImLinCombMex", 1, in); };
    EXPECT_EQ(err({five.get(), u8name.get()}), Msg("ImLinComb: number of input arguments must be at least 2."));
    EXPECT_EQ(err({five.get()}), Msg("ImLinComb: number of input arguments must be at least 2."));
    EXPECT_EQ(err({k2.get(), a.get()}),
              Msg("Error while checking input argument #1, \"coefficient\"\nExpecting scalar."));
    EXPECT_EQ(err({k.get(), a.get(), k.get(), text.get(), k.get()}).rfind(
                  Msg("Error while checking input argument #4, \"array\"\nExpecting one of the types:"), 0),
              0u);
    EXPECT_EQ(err({k.get(), a.get(), text.get()}),
              Msg("Expecting for one of the following strings: UINT8, INT8, UINT16, INT16, UINT32, INT32, SINGLE, "
                  "DOUBLE while input string was ab"));
    EXPECT_NE(err({k.get(), a.get(), bad.get()}).find("while input string was uint7"), std::string::npos);
    EXPECT_EQ(err({k.get(), a.get(), k.get(), logical.get()}), Msg("All array inputs should have the same data type"));
    EXPECT_EQ(err({k.get(), a.get(), k.get(), at.get()}), Msg("All array inputs should have the same size"));
    EXPECT_EQ(err({k.get(), a.get(), k.get(), a.get(), k2.get()}),
              Msg("Error while checking input argument #5, \"coefficient\"\nExpecting scalar."));
    EXPECT_EQ(err({empty.get(), a.get()}), Msg("Position is out of range"));
    EXPECT_EQ(err({k.get(), complexA.get()}),
              Msg("Error while checking input argument #2, \"array\"\nExpecting a real valued array."));
    EXPECT_EQ(err({k.get(), i64.get(), dname.get()}), Msg("Unsupported type"));
    EXPECT_EQ(err({k.get(), cell.get()}), Msg("Internal Error: Dynamic cast faild"));
}

}  // namespace
