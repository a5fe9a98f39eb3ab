// DWT2Mex end to end: haar by hand, round trips with "circular", options in any order
// and case, and the refusals.
#include <cmath>
#include <cstdint>

#include "FrequencyTestSupport.h"
#include "MexTestSupport.h"

namespace {

using zoraru::Array;

// Runs DWT2Mex through the host interface and compares the outputs with hand-computed values, with
// the input image or with a second call. The helpers put the direction text first, then the
// numeric arrays, then the option texts, and ask for four outputs forward and one inverse. The
// four forward outputs can go straight into the inverse in the order they came. The argument lists
// hold bare pointers, so the text arrays stay in local variables until the call returns.
class DWT2 : public EntryPointTest {
protected:
    // Filters passed in extra land between the image and the option texts. A failed call is
    // returned like any other, so the caller decides whether to check ok() or the error text.
    zoraru::Result Fwd(const Array& image, std::vector<std::string> options, std::vector<const mxArray*> extra = {}) {
        Array dir = Text("Fwd");
        std::vector<Array> texts;
        for (const std::string& o : options) texts.push_back(Text(o));
        std::vector<const mxArray*> in = {dir.get(), image.get()};
        in.insert(in.end(), extra.begin(), extra.end());
        for (const Array& t : texts) in.push_back(t.get());
        return Call("DWT2Mex", 4, in);
    }
    // The direction is sent in lower case here, while Fwd capitalises it, so the inverse tests
    // also cover case-blind reading of the direction.
    zoraru::Result Inv(const std::vector<const mxArray*>& parts, std::vector<std::string> options) {
        Array dir = Text("inv");
        std::vector<Array> texts;
        for (const std::string& o : options) texts.push_back(Text(o));
        std::vector<const mxArray*> in = {dir.get()};
        in.insert(in.end(), parts.begin(), parts.end());
        for (const Array& t : texts) in.push_back(t.get());
        return Call("DWT2Mex", 1, in);
    }
    static std::vector<float> F(const Array& a) { return zoraru::Real<float>(a.get()); }
};

TEST_F(DWT2, HaarOnEightBySixByHand) {
    const unsigned m = 8, n = 6;
    const std::vector<double> x = freqtest::Samples(m * n, 1);
    // Host arrays are stored column by column, so with m = 8 the sample in row 2, column 1 is
    // x[10].
    auto X = [&](unsigned i, unsigned j) { return x[i + m * j]; };
    zoraru::Result r = Fwd(zoraru::MakeNumeric<double>(x, {m, n}), {"haar"});
    ASSERT_TRUE(r.ok()) << r.error;
    for (const Array& o : r.outputs) EXPECT_EQ(DimsOf(o), (std::vector<unsigned>{4, 3}));
    const std::vector<float> A = F(r.outputs[0]), Y = F(r.outputs[1]), Xd = F(r.outputs[2]), XY = F(r.outputs[3]);
    for (unsigned j = 0; j < 3; ++j)
        for (unsigned i = 0; i < 4; ++i) {
            // The 2 by 2 block behind one output sample. For i = 1, j = 2 it covers rows 2 and 3
            // of columns 4 and 5, so a is x[34] and the result sits at k = 9.
            const double a = X(2 * i, 2 * j), b = X(2 * i + 1, 2 * j), c = X(2 * i, 2 * j + 1),
                         d = X(2 * i + 1, 2 * j + 1);
            const unsigned k = i + 4 * j;
            // The divisor is 2 and not 4: each of the two passes multiplies by about 0.7071, and
            // the product of both is one half.
            EXPECT_NEAR(A[k], (a + b + c + d) / 2, 1e-5);
            EXPECT_NEAR(Xd[k], (a - b + c - d) / 2, 1e-5) << "third output: differences along the rows index";
            EXPECT_NEAR(Y[k], (a + b - c - d) / 2, 1e-5) << "second output: differences along the columns";
            EXPECT_NEAR(XY[k], (a - b - c + d) / 2, 1e-5);
        }
    // The same values for HAAR, db1 and db2, and with the option before the image's filters.
    for (const char* name : {"HAAR", "db1", "Db2"}) {
        // db2 has to select the same two taps as haar; the longer filters start at db4.
        zoraru::Result s = Fwd(zoraru::MakeNumeric<double>(x, {m, n}), {name});
        ASSERT_TRUE(s.ok()) << s.error;
        // Compared exactly, because the names should lead to identical filters and so to identical
        // arithmetic.
        for (int o = 0; o < 4; ++o) EXPECT_EQ(F(s.outputs[o]), F(r.outputs[o])) << name;
    }
}

// Wrapping the border is what makes the round trip exact up to the edge. With a constant border,
// filters longer than two taps mix outside zeros into the edge samples, and the halved components
// no longer hold enough to restore them.
TEST_F(DWT2, CircularRoundTripGivesTheImageBack) {
    // Both sizes are even, as the forward call requires, but the 6 by 5 components have an odd
    // side, which the inverse must accept.
    const unsigned m = 12, n = 10;
    const std::vector<double> x = freqtest::Samples(m * n, 2);
    for (const char* name : {"haar", "db4", "db6"}) {
        zoraru::Result f = Fwd(zoraru::MakeNumeric<double>(x, {m, n}), {name, "circular"});
        ASSERT_TRUE(f.ok()) << f.error;
        // The options come in the opposite order from the forward call, so the inverse parser is
        // exercised both ways too.
        zoraru::Result b = Inv({f.outputs[0].get(), f.outputs[1].get(), f.outputs[2].get(), f.outputs[3].get()},
                               {"circular", name});
        ASSERT_TRUE(b.ok()) << b.error;
        EXPECT_EQ(DimsOf(b.outputs[0]), (std::vector<unsigned>{m, n}));
        const std::vector<float> y = F(b.outputs[0]);
        for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(y[i], x[i], 1e-4) << name << " " << i;
    }
}

TEST_F(DWT2, OptionsInAnyOrderAndCase) {
    const std::vector<double> x = freqtest::Samples(64, 3);
    // The calls form two pairs: a and b differ only in option order and case, c and d only in
    // whether the constant border is spelled out.
    zoraru::Result a = Fwd(zoraru::MakeNumeric<double>(x, {8, 8}), {"circular", "db4"});
    zoraru::Result b = Fwd(zoraru::MakeNumeric<double>(x, {8, 8}), {"DB4", "Circular"});
    zoraru::Result c = Fwd(zoraru::MakeNumeric<double>(x, {8, 8}), {"db4"});
    zoraru::Result d = Fwd(zoraru::MakeNumeric<double>(x, {8, 8}), {"db4", "const"});
    ASSERT_TRUE(a.ok() && b.ok() && c.ok() && d.ok());
    for (int o = 0; o < 4; ++o) {
        EXPECT_EQ(F(a.outputs[o]), F(b.outputs[o]));
        EXPECT_EQ(F(c.outputs[o]), F(d.outputs[o])) << "constant 0 is the default border";
    }
    // Without this check the pairs above would also agree if the border option were ignored
    // altogether.
    EXPECT_NE(F(a.outputs[0]), F(c.outputs[0]));
    // Caller filters equal to the built-in analysis pair give the built-in result; a
    // uint8 image is transformed from its values.
    Array low = zoraru::MakeNumeric<double>({0.707106769, 0.707106769}, {1, 2});
    // The minus sign comes first, as in the analysis table. The synthesis order {h, -h} would flip
    // the sign of the detail outputs.
    Array high = zoraru::MakeNumeric<double>({-0.707106769, 0.707106769}, {1, 2});
    const std::vector<std::uint8_t> bytes = {0, 255, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140};
    zoraru::Result own = Fwd(zoraru::MakeNumeric<std::uint8_t>(bytes, {4, 4}), {}, {low.get(), high.get()});
    zoraru::Result haar = Fwd(zoraru::MakeNumeric<std::uint8_t>(bytes, {4, 4}), {"haar"});
    ASSERT_TRUE(own.ok() && haar.ok()) << own.error;
    // Exact equality is possible because nine significant digits are enough to name one particular
    // float, so the caller's doubles should narrow to the built-in taps.
    for (int o = 0; o < 4; ++o) EXPECT_EQ(F(own.outputs[o]), F(haar.outputs[o]));
    // The first block holds bytes 0, 1, 4 and 5 of the column-wise data, giving 325 / 2 = 162.5. A
    // rescaled input or an output rounded to integers would miss that value.
    EXPECT_NEAR(F(haar.outputs[0])[0], (0 + 255 + 30 + 40) / 2.0, 1e-4);
}

TEST_F(DWT2, InverseShapes) {
    std::vector<Array> parts;
    for (int i = 0; i < 4; ++i) parts.push_back(zoraru::MakeNumeric<double>(freqtest::Samples(35, i), {5, 7}));
    zoraru::Result r = Inv({parts[0].get(), parts[1].get(), parts[2].get(), parts[3].get()}, {"db6"});
    ASSERT_TRUE(r.ok()) << r.error;
    // Each side doubles, 5 by 7 to 10 by 14, whatever the filter length.
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{10, 14}));
    // The inputs are double, yet the result is single, which is why F can read outputs as float.
    EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kSingleClass);
    Array small = zoraru::MakeNumeric<double>(freqtest::Samples(30, 9), {5, 6});
    // Only the third component differs, and only by one column, so comparing just the first two
    // would not be enough.
    EXPECT_EQ(Inv({parts[0].get(), parts[1].get(), small.get(), parts[3].get()}, {"db6"}).error,
              Msg("All wavelet components must be of the same size"));
}

TEST_F(DWT2, Refusals) {
    Array odd = zoraru::MakeNumeric<double>(freqtest::Samples(35, 1), {7, 5});
    EXPECT_EQ(Fwd(odd, {"haar"}).error, Msg("Size(Src) should be equal to 2*Size(ApproxDst)"));
    Array even = zoraru::MakeNumeric<double>(freqtest::Samples(16, 1), {4, 4});
    const std::string noFilters = Fwd(even, {}).error;
    // With neither a name nor filters, the failure surfaces as an IPP status. Only the status name
    // is looked for, so the wording around it may change.
    EXPECT_NE(noFilters.find("ippStsSizeErr"), std::string::npos) << noFilters;
    EXPECT_EQ(Fwd(zoraru::MakeNumeric<double>(std::vector<double>(8, 1), {2, 2, 2}), {"haar"}).error,
              Msg("Error while checking input argument #1, \"Image\"\nExpecting 2d array."));
    EXPECT_EQ(Fwd(zoraru::MakeComplex<double>({1, 2, 3, 4}, {1, 1, 1, 1}, {2, 2}), {"haar"}).error,
              Msg("Error while checking input argument #1, \"Image\"\nExpecting a real valued array."));
    // A position of 0 from rfind means that the message starts with this text; the list of types
    // after it is left open.
    EXPECT_EQ(Fwd(zoraru::MakeLogical({true, false, true, true}, {2, 2}), {"haar"})
                  .error.rfind(Msg("Error while checking input argument #1, \"Image\"\nExpecting one of the types:"), 0),
              0u);
    // Only the first wavelet name is an option; the second fails the positional check.
    EXPECT_EQ(Fwd(even, {"haar", "db4"}).error.rfind(Msg("Error while checking input argument #2, \"low-pass\""), 0),
              0u);
    Array dir = Text("Fwd"), wavelet = Text("haar");
    // The only argument after the direction is a wavelet name, so there is no image to work on.
    EXPECT_EQ(ErrorOf("DWT2Mex", 4, {dir.get(), wavelet.get()}), Msg("pointer was not initialized."));
    EXPECT_EQ(ErrorOf("DWT2Mex", 1, {dir.get(), even.get()}),
              Msg("DWT2 Fwd: number of output arguments must be at least 4."));
    Array up = Text("Up");
    EXPECT_NE(ErrorOf("DWT2Mex", 4, {up.get(), even.get()}).find("Instead it have value:'Up'"), std::string::npos);
}

}  // namespace
