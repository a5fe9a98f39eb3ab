// FFT2Mex end to end: the fast and the general transform against a naive DFT, the
// classes read by value, the inverse, and the refusals.
#include <algorithm>
#include <cstdint>
#include <thread>

#include "FrequencyTestSupport.h"
#include "MexTestSupport.h"
#include "ipp.h"

namespace {

using zoraru::Array;
using namespace freqtest;

class FFT2 : public EntryPointTest {
protected:
    // The single complex output of a call that must succeed.
    std::vector<cd> Run(const std::string& direction, const Array& image, unsigned m, unsigned n) {
        Array dir = Text(direction);
        zoraru::Result r = Call("FFT2Mex", 1, {dir.get(), image.get()});
        EXPECT_TRUE(r.ok()) << r.error;
        if (!r.ok()) return {};
        const mxArray* out = r.outputs[0].get();
        EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{m, n}));
        const std::vector<float> re = zoraru::Real<float>(out), im = zoraru::Imag<float>(out);
        EXPECT_EQ(im.size(), re.size()) << "always complex";
        std::vector<cd> v(re.size());
        for (std::size_t i = 0; i < re.size() && i < im.size(); ++i) v[i] = cd(re[i], im[i]);
        return v;
    }
    static void ExpectNear(const std::vector<cd>& got, const std::vector<cd>& want, double tol) {
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].real(), want[i].real(), tol) << i;
            EXPECT_NEAR(got[i].imag(), want[i].imag(), tol) << i;
        }
    }
};

TEST_F(FFT2, RealDoubleFastAndGeneralSizesMatchNaiveDft) {
    for (auto [m, n] : {std::pair<unsigned, unsigned>{4, 8}, {5, 7}, {8, 6}, {1, 1}, {1, 5}}) {
        const std::vector<double> x = Samples(m * n, 3);
        Array image = zoraru::MakeNumeric<double>(x, {m, n});
        ExpectNear(Run("Fwd", image, m, n), NaiveDftN(ToComplex(x), {m, n}), 2e-4 * m * n);
    }
}

TEST_F(FFT2, InverseOfForwardGivesTheImageBack) {
    for (auto [m, n] : {std::pair<unsigned, unsigned>{4, 8}, {5, 7}}) {
        const std::vector<double> x = Samples(m * n, 5);
        Array image = zoraru::MakeNumeric<double>(x, {m, n});
        Array dir = Text("FWD");
        zoraru::Result fwd = Call("FFT2Mex", 1, {dir.get(), image.get()});
        ASSERT_TRUE(fwd.ok()) << fwd.error;
        const std::vector<cd> back = Run("inv", fwd.outputs[0], m, n);
        ExpectNear(back, ToComplex(x), 1e-4);
    }
    // The inverse of a real image stays complex: (1/MN) times the conjugate-sign sum.
    const std::vector<double> x = Samples(15, 9);
    std::vector<cd> want = NaiveDftN(ToComplex(x), {3, 5}, +1);
    for (cd& v : want) v /= 15.0;
    ExpectNear(Run("Inv", zoraru::MakeNumeric<double>(x, {3, 5}), 3, 5), want, 1e-5);
}

TEST_F(FFT2, ClassesAreTransformedFromTheirValues) {
    // uint8 by value (0..255, not scaled), logical as 0 and 1, single read in place.
    const std::vector<std::uint8_t> bytes = {0, 255, 17, 200, 3, 90};
    std::vector<double> asDouble(bytes.begin(), bytes.end());
    ExpectNear(Run("Fwd", zoraru::MakeNumeric<std::uint8_t>(bytes, {2, 3}), 2, 3),
               NaiveDftN(ToComplex(asDouble), {2, 3}), 1e-3);
    const std::vector<bool> bits = {true, false, true, true, false, false, true, false};
    std::vector<double> bitValues;
    for (bool b : bits) bitValues.push_back(b ? 1 : 0);
    ExpectNear(Run("Fwd", zoraru::MakeLogical(bits, {4, 2}), 4, 2), NaiveDftN(ToComplex(bitValues), {4, 2}), 1e-5);
    const std::vector<float> singles = {1.5f, -2.f, 0.25f, 8.f};
    ExpectNear(Run("Fwd", zoraru::MakeNumeric<float>(singles, {2, 2}), 2, 2),
               NaiveDftN(ToComplex({1.5, -2, 0.25, 8}), {2, 2}), 1e-5);
    // Complex int16, part by part; forward and inverse.
    const std::vector<std::int16_t> re = {1, -4, 7, 300, -2, 0}, im = {0, 5, -6, 2, 9, -100};
    const std::vector<cd> f = ToComplex(std::vector<double>(re.begin(), re.end()),
                                        std::vector<double>(im.begin(), im.end()));
    Array c16 = zoraru::MakeComplex<std::int16_t>(re, im, {3, 2});
    ExpectNear(Run("Fwd", c16, 3, 2), NaiveDftN(f, {3, 2}), 1e-3);
    std::vector<cd> inv = NaiveDftN(f, {3, 2}, +1);
    for (cd& v : inv) v /= 6.0;
    ExpectNear(Run("Inv", c16, 3, 2), inv, 1e-4);
}

TEST_F(FFT2, ConstantImageHasOnlyTheZeroFrequency) {
    for (auto [m, n] : {std::pair<unsigned, unsigned>{4, 4}, {3, 5}}) {
        std::vector<cd> want(m * n, 0.0);
        want[0] = 2.5 * m * n;
        ExpectNear(Run("Fwd", zoraru::MakeNumeric<double>(std::vector<double>(m * n, 2.5), {m, n}), m, n), want, 1e-4);
    }
}

TEST_F(FFT2, WithoutAnOutputVariableTheCallSucceeds) {
    Array dir = Text("Fwd");
    Array image = zoraru::MakeNumeric<double>(Samples(6, 1), {2, 3});
    zoraru::Result r = Call("FFT2Mex", 0, {dir.get(), image.get()});
    EXPECT_TRUE(r.ok()) << r.error;
}

TEST_F(FFT2, NoRowsGiveAnEmptyComplexResult) {
    Array dir = Text("Fwd");
    Array flat = zoraru::MakeNumeric<double>({}, {0, 3});
    zoraru::Result r = Call("FFT2Mex", 1, {dir.get(), flat.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(zoraru::Real<float>(r.outputs[0].get()).empty());
    EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kSingleClass);
}

TEST_F(FFT2, Refusals) {
    const std::string image = "Error while checking input argument #2, \"Image\"\n";
    Array fwd = Text("Fwd");
    Array x = zoraru::MakeNumeric<double>({1, 2, 3, 4}, {2, 2});
    Array cube = zoraru::MakeNumeric<double>(std::vector<double>(8, 1.0), {2, 2, 2});
    Array empty = zoraru::MakeNumeric<double>({}, {0, 0});
    Array u32 = zoraru::MakeComplex<std::uint32_t>({1, 2}, {3, 4}, {1, 2});
    Array number = zoraru::MakeScalar(1);
    EXPECT_EQ(ErrorOf("FFT2Mex", 1, {fwd.get(), cube.get()}), Msg(image + "Expecting 2d array."));
    EXPECT_EQ(ErrorOf("FFT2Mex", 1, {fwd.get(), empty.get()}), Msg(image + "Expecting non-empty."));
    EXPECT_EQ(ErrorOf("FFT2Mex", 1, {fwd.get(), u32.get()}), Msg("unsupported type"));
    EXPECT_EQ(ErrorOf("FFT2Mex", 1, {fwd.get()}), Msg("pointer was not initialized."));
    EXPECT_NE(ErrorOf("FFT2Mex", 1, {number.get(), x.get()}).find("\"Direction\""), std::string::npos);
    Array bad = Text("sideways");
    EXPECT_NE(ErrorOf("FFT2Mex", 1, {bad.get(), x.get()}).find("Instead it have value:'sideways'"),
              std::string::npos);
    EXPECT_EQ(ErrorOf("FFT2Mex", 1, {}), Msg("FFT2: number of input arguments must be at least 1."));
    EXPECT_EQ(ErrorOf("FFT2Mex", 2, {fwd.get(), x.get()}),
              Msg("FFT2: number of output arguments must be at most 1."));
}

// Large two-dimensional transforms: the same bits for one thread and for four, forward
// and inverse, from single and double images, at a power of two and at odd sizes.
TEST_F(FFT2, LargeTransformsAreTheSameForEveryPoolSize) {
    Array before = Call("SetThreadsMex", 1, {}).outputs.at(0).Clone();
    auto threads = [&](int k) {
        Array a = zoraru::MakeScalar(k);
        ASSERT_TRUE(Call("SetThreadsMex", 1, {a.get()}).ok());
    };
    // The last size is large enough for row and column bands taken together into blocks
    // that pay for their threads; the smaller ones stay one block or a few.
    const int all = std::max(2, static_cast<int>(std::thread::hardware_concurrency()));
    for (auto [m, n] : {std::pair<unsigned, unsigned>{512, 256}, {263, 257}, {1536, 1201}}) {
        const std::vector<double> x = Samples(m * n, 8);
        Array d = zoraru::MakeNumeric<double>(x, {m, n});
        Array f = zoraru::MakeNumeric<float>(std::vector<float>(x.begin(), x.end()), {m, n});
        for (const char* direction : {"Fwd", "Inv"}) {
            for (const Array* image : {&d, &f}) {
                threads(1);
                const std::vector<cd> one = Run(direction, *image, m, n);
                for (int k : {4, all}) {
                    threads(k);
                    const std::vector<cd> many = Run(direction, *image, m, n);
                    EXPECT_TRUE(one == many) << direction << " " << m << "x" << n << " threads " << k;
                }
            }
        }
    }
    ASSERT_TRUE(Call("SetThreadsMex", 1, {before.get()}).ok());
}

// The forward transform of a real image (row transforms, then the columns of the half
// spectrum in bands, the other half by symmetry) against the DFT written out, for every
// class, at prime and odd sizes of several bands each way, powers of two (256 rows: bands
// of 64 columns on one thread, of 32 on four, whole lines streamed) and vectors; one
// thread and four give the same bits.
TEST_F(FFT2, RealForwardOfEveryClassMatchesTheDftOnEveryPoolSize) {
    Array before = Call("SetThreadsMex", 1, {}).outputs.at(0).Clone();
    auto threads = [&](int k) {
        Array a = zoraru::MakeScalar(k);
        ASSERT_TRUE(Call("SetThreadsMex", 1, {a.get()}).ok());
    };
    for (auto [m, n] : {std::pair<unsigned, unsigned>{37, 41}, {64, 18}, {256, 6}, {1, 23}, {29, 1}, {2, 3}}) {
        const std::vector<int> digits = Digits(m * n, int(m));
        std::vector<cd> want;
        for (const std::string& name : RealClasses()) {
            std::vector<double> held;
            Array image = ImageOfClass(name, digits, m, n, held);
            if (name == "logical" || want.empty()) want = NaiveDftN(ToComplex(held), {m, n});
            threads(1);
            const std::vector<cd> one = Run("Fwd", image, m, n);
            threads(4);
            const std::vector<cd> four = Run("Fwd", image, m, n);
            EXPECT_TRUE(one == four) << name << " " << m << "x" << n;
            ExpectNear(four, want, 1e-6 * 9 * m * n);
            if (name == "logical") want.clear();  // the other classes hold the digits themselves
        }
    }
    ASSERT_TRUE(Call("SetThreadsMex", 1, {before.get()}).ok());
}

// The same transform on a 257 x 131 image against the two-dimensional road it replaced:
// the layer's two-dimensional real DFT into the packed layout, expanded to the full
// spectrum.
TEST_F(FFT2, RealForwardMatchesTheTwoDimensionalPackedRoad) {
    const int m = 257, n = 131;
    const std::vector<double> x = Samples(static_cast<std::size_t>(m) * n, 2);
    const std::vector<float> xf(x.begin(), x.end());
    const std::vector<cd> got = Run("Fwd", zoraru::MakeNumeric<float>(xf, {unsigned(m), unsigned(n)}), m, n);

    IppiDFTSpec_R_32f* spec = nullptr;
    ASSERT_EQ(ippiDFTInitAlloc_R_32f(&spec, IppiSize{m, n}, IPP_FFT_DIV_INV_BY_N, ippAlgHintAccurate), ippStsNoErr);
    std::vector<float> pack(xf.size());
    std::vector<Ipp32fc> full(xf.size());
    ASSERT_EQ(ippiDFTFwd_RToPack_32f_C1R(xf.data(), m * 4, pack.data(), m * 4, spec, nullptr), ippStsNoErr);
    ASSERT_EQ(ippiPackToCplxExtend_32f32fc_C1R(pack.data(), IppiSize{m, n}, m * 4, full.data(), m * 8), ippStsNoErr);
    ippiDFTFree_R_32f(spec);
    double largest = 0;
    for (const Ipp32fc& v : full) largest = std::max(largest, std::abs(cd(v.re, v.im)));
    ASSERT_EQ(got.size(), full.size());
    for (std::size_t i = 0; i < full.size(); ++i) {
        ASSERT_NEAR(got[i].real(), full[i].re, 2e-6 * largest) << i;
        ASSERT_NEAR(got[i].imag(), full[i].im, 2e-6 * largest) << i;
    }
}

}  // namespace
