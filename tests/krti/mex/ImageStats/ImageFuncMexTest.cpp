// ImageFuncMex ("Entropy") through the embedded host: means and sample deviations
// against the formulas, entropies against -sum p log2 p of counted levels.
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "MexTestSupport.h"

namespace {

using zoraru::Array;

// Runs the entry point on small images and compares its one scalar with a value worked out by hand
// or by a plain reference formula. The tests build arrays with FuncRow or the support helpers and
// pass them with a function name to Stat, which checks the call, the 1 by 1 shape and real versus
// complex before returning the number. Entropy tests take expected values from FuncEntropyRef
// where counting by hand would be tedious. Calls that must fail go through ErrorOf instead, since
// Stat records any error as a test failure.
class ImageFuncMexTest : public EntryPointTest {
protected:
    // Real value, and the imaginary part when the result is complex.
    double Stat(const std::string& func, const Array& image, double* imag = nullptr) {
        Array f = Text(func);
        zoraru::Result r = Call("ImageFuncMex", 1, {f.get(), image.get()});
        EXPECT_TRUE(r.ok()) << r.error;
        // EXPECT_TRUE does not stop the function, so this return keeps a failed call from reading
        // an output that may not exist. The value is one no test expects.
        if (!r.ok()) return -12345;
        EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{1, 1}));
        // Leaving imag null is itself a check: the result must then be real.
        EXPECT_EQ(_mx2qv_IsComplex(r.outputs[0].get()), imag != nullptr);
        if (imag != nullptr) *imag = zoraru::Imag<double>(r.outputs[0].get())[0];
        return zoraru::Real<double>(r.outputs[0].get())[0];
    }
};

// Values are written as doubles and converted to T, so one list can serve several classes. Without
// dims the image is a 1 by n row; given dims must multiply to the number of values.
template <class T>
Array FuncRow(std::vector<double> v, std::vector<unsigned> dims = {}) {
    std::vector<T> t(v.begin(), v.end());
    if (dims.empty()) dims = {1u, static_cast<unsigned>(v.size())};
    return zoraru::MakeNumeric<T>(t, dims);
}

// Entropy in bits of levels that must lie in 0..255, since they index the table directly. {3, 200,
// 200, 3} gives two shares of 0.5 and so 1 bit.
double FuncEntropyRef(const std::vector<int>& levels) {
    std::vector<double> count(256, 0);
    for (int k : levels) count[k] += 1;
    double e = 0;
    for (double c : count) {
        const double p = c / levels.size();
        // The floor is 2^-23. It also skips empty bins, where 0 * log2(0) would turn the sum into
        // NaN.
        if (p >= 1.1920928955078125e-7) e -= p * std::log2(p);
    }
    return e;
}

TEST_F(ImageFuncMexTest, MeanAndSampleStdInEveryClass) {
    const std::vector<double> v = {1, 2, 3, 4};
    const std::vector<unsigned> dims = {2, 1, 2};  // any number of dimensions
    std::vector<Array> images;
    images.push_back(FuncRow<std::uint8_t>(v, dims));
    images.push_back(FuncRow<std::int8_t>(v, dims));
    images.push_back(FuncRow<std::uint16_t>(v, dims));
    images.push_back(FuncRow<std::int16_t>(v, dims));
    images.push_back(FuncRow<std::uint32_t>(v, dims));
    images.push_back(FuncRow<std::int32_t>(v, dims));
    images.push_back(FuncRow<std::uint64_t>(v, dims));
    images.push_back(FuncRow<std::int64_t>(v, dims));
    images.push_back(FuncRow<float>(v, dims));
    images.push_back(FuncRow<double>(v, dims));
    for (const Array& image : images) {
        // The squared deviations from 2.5 add up to 5 and are divided by n - 1 = 3. The class ID
        // in the message tells which image failed.
        EXPECT_NEAR(Stat("Std", image), std::sqrt(5.0 / 3.0), 1e-12) << _mx2qv_GetClassID(image.get());
        EXPECT_NEAR(Stat("mean", image), 2.5, 1e-12) << _mx2qv_GetClassID(image.get());
    }
    Array logical = zoraru::MakeLogical({true, false, true, true}, {2, 2});
    EXPECT_NEAR(Stat("MEAN", logical), 0.75, 1e-12);
    EXPECT_NEAR(Stat("STD", logical), 0.5, 1e-12);  // sqrt((3 * 1/16 + 9/16) / 3)
}

TEST_F(ImageFuncMexTest, ComplexMeanAndStd) {
    for (bool single : {false, true}) {
        Array z = single ? zoraru::MakeComplex<float>({1, 2, 3, 4}, {4, 0, 2, 2}, {2, 2})
                         : zoraru::MakeComplex<double>({1, 2, 3, 4}, {4, 0, 2, 2}, {2, 2});
        double im = 0;
        EXPECT_NEAR(Stat("Mean", z, &im), 2.5, 1e-12);
        EXPECT_NEAR(im, 2.0, 1e-12);
        // The variances of the two parts add up: the imaginary deviations 2, -2, 0, 0 give 8 / 3.
        // No imag pointer is passed because the deviation of a complex image must be real.
        EXPECT_NEAR(Stat("Std", z), std::sqrt(5.0 / 3.0 + 8.0 / 3.0), 1e-12);
        Array one = zoraru::MakeComplex<double>({3}, {4}, {1, 1});
        // One sample gives 0, not the NaN of dividing 0 by n - 1 = 0.
        EXPECT_EQ(Stat("Std", one), 0.0);
    }
}

TEST_F(ImageFuncMexTest, NotANumberAndEmptyImages) {
    const double inf = std::numeric_limits<double>::infinity();
    for (double bad : {inf, -inf, std::numeric_limits<double>::quiet_NaN()}) {
        Array image = Row<double>({1, bad, 3});
        EXPECT_TRUE(std::isnan(Stat("Std", image))) << bad;
        Array single = Row<float>({1, static_cast<float>(bad), 3});
        EXPECT_TRUE(std::isnan(Stat("Std", single))) << bad;
    }
    std::vector<Array> empties;
    empties.push_back(zoraru::MakeNumeric<double>({}, {0, 0}));
    empties.push_back(zoraru::MakeNumeric<std::uint8_t>({}, {0, 5}));
    empties.push_back(Text(""));
    for (const Array& e : empties) {
        EXPECT_TRUE(std::isnan(Stat("Mean", e)));
        EXPECT_TRUE(std::isnan(Stat("Std", e)));
    }
    Array func = Text("Entropy");
    // Entropy refuses the 0 by 0 double with an error but returns NaN for the 0 by 5 uint8 image
    // below, while Mean and Std return NaN for both. Argument #1 is the image, so the function
    // name is not counted.
    EXPECT_EQ(ErrorOf("ImageFuncMex", 1, {func.get(), empties[0].get()}),
              Msg("Error while checking input argument #1, \"Image\"\nExpecting non-empty."));
    EXPECT_TRUE(std::isnan(Stat("Entropy", empties[1])));
    EXPECT_EQ(Stat("Std", Row<double>({7})), 0.0);
    EXPECT_EQ(Stat("Entropy", Row<double>({0.3})), 0.0);
}

TEST_F(ImageFuncMexTest, Entropy) {
    EXPECT_NEAR(Stat("entropy", zoraru::MakeLogical({true, false, false, true}, {2, 2})), 1.0, 1e-12);
    EXPECT_EQ(Stat("Entropy", zoraru::MakeLogical({true, true, true}, {1, 3})), 0.0);
    EXPECT_EQ(Stat("Entropy", zoraru::MakeLogical({false, false}, {1, 2})), 0.0);
    EXPECT_NEAR(Stat("Entropy", FuncRow<std::uint8_t>({3, 200, 200, 3})), 1.0, 1e-12);
    // A double image in [0, 1] counts as round(255 x); values outside fall into 0 and 255.
    std::vector<double> x;
    std::vector<int> lev;
    for (int i = 0; i < 60; ++i) {
        // 37 and 61 share no factor, so the 60 values are distinct and run from -0.1 to 1.1. Six
        // of them end up at level 0 and six at level 255, which exercises both clamps.
        const double v = ((i * 37) % 61) / 50.0 - 0.1;
        x.push_back(v);
        const double r = std::floor(255 * v + 0.5);
        lev.push_back(r < 0 ? 0 : (r > 255 ? 255 : static_cast<int>(r)));
    }
    EXPECT_NEAR(Stat("Entropy", FuncRow<double>(x, {6, 10})), FuncEntropyRef(lev), 1e-12);
    std::vector<double> u16;
    lev.clear();
    for (int i = 0; i < 40; ++i) {
        // Spreads values over the 16-bit range. Dividing by 257 maps 65535 to 255, and 7919
        // becomes 30.8, which rounds to level 31.
        u16.push_back((i * 7919) % 65536);
        lev.push_back(static_cast<int>(std::floor(u16.back() / 257 + 0.5)));
    }
    EXPECT_NEAR(Stat("Entropy", FuncRow<std::uint16_t>(u16)), FuncEntropyRef(lev), 1e-12);
}

TEST_F(ImageFuncMexTest, ALevelBelowTheShareFloorIsLeftOut) {
    // One pixel in 2^23 + 2 has a share just under 2^-23, so level 7 must add nothing. Counting it
    // would add about 2.7e-6, far beyond the tolerance. At n = 2^23 the share would equal the
    // floor.
    const unsigned n = (1u << 23) + 2;
    std::vector<std::uint8_t> v(n, 0);
    v[n / 2] = 7;
    Array image = zoraru::MakeNumeric<std::uint8_t>(v, {n, 1});
    const double p0 = static_cast<double>(n - 1) / n;
    EXPECT_NEAR(Stat("Entropy", image), -p0 * std::log2(p0), 1e-12);
}

TEST_F(ImageFuncMexTest, Messages) {
    Array image = Row<double>({1, 2});
    Array median = Text("Median"), entropy = Text("Entropy");
    EXPECT_NE(ErrorOf("ImageFuncMex", 1, {median.get(), image.get()}).find("expected to be one of the following strings"),
              std::string::npos);
    EXPECT_EQ(ErrorOf("ImageFuncMex", 1, {entropy.get()}), Msg("pointer was not initialized."));
    EXPECT_EQ(ErrorOf("ImageFuncMex", 1, {entropy.get(), image.get(), image.get()}),
              Msg("Entropy: number of input arguments must be at most 1."));
    EXPECT_EQ(ErrorOf("ImageFuncMex", 1, {}), Msg("Entropy: number of input arguments must be at least 0."));
    Array z = zoraru::MakeComplex<double>({1, 2}, {1, 1}, {1, 2});
    // Entropy takes neither complex nor int8 images, though Mean and Std accept both in the tests
    // above.
    EXPECT_EQ(ErrorOf("ImageFuncMex", 1, {entropy.get(), z.get()}),
              Msg("Error while checking input argument #1, \"Image\"\nExpecting a real valued array."));
    Array i8 = FuncRow<std::int8_t>({1, 2});
    EXPECT_NE(ErrorOf("ImageFuncMex", 1, {entropy.get(), i8.get()}).find("Expecting one of the types:"),
              std::string::npos);
    Array cell = zoraru::MakeCell({1, 1});
    Array mean = Text("Mean");
    EXPECT_NE(ErrorOf("ImageFuncMex", 1, {mean.get(), cell.get()}).find("Expecting one of the types:"),
              std::string::npos);
}

}  // namespace
