// Psf2OtfMex end to end: the centring against a naive DFT, the real/complex rule, the
// OutSize rules and messages, all-zero and empty PSFs.
#include <cstdint>

#include "OtfPsfTestSupport.h"

namespace {

using zoraru::Array;
using namespace otftest;

// Compares Psf2OtfMex with a naive DFT of a PSF that CentredPsf has padded and shifted in plain
// loops. Run makes the calls with or without OutSize, and ExpectCentredDft builds on it for one
// pair of sizes. Read fills in zero imaginary parts for real results, so values can be compared
// whichever way they are stored. Whether the storage is real is tested separately, since it
// depends on the data. The last tests cover size errors, empty and all-zero input and other
// classes.
class Psf2Otf : public EntryPointTest {
protected:
    zoraru::Result Run(const Array& psf, const Array& outSize = Array()) {
        std::vector<const mxArray*> in = {psf.get()};
        if (outSize) in.push_back(outSize.get());
        return Call("Psf2OtfMex", 1, in);
    }
    // The sizes must satisfy m0 <= n0 and m1 <= n1, or CentredPsf would write outside its rows or
    // buffer. A failed ASSERT leaves only this helper, so the calling test goes on with its next
    // case.
    void ExpectCentredDft(const std::vector<double>& psf, unsigned m0, unsigned m1, unsigned n0, unsigned n1) {
        Array a = zoraru::MakeNumeric<double>(psf, {m0, m1});
        Array size = Row<double>({double(n0), double(n1)});
        zoraru::Result r = Run(a, size);
        ASSERT_TRUE(r.ok()) << r.error;
        const Values got = Read(r.outputs[0]);
        EXPECT_EQ(got.dims, (std::vector<unsigned>{n0, n1}));
        const std::vector<cd> want =
            freqtest::NaiveDftN(freqtest::ToComplex(CentredPsf(psf, m0, m1, n0, n1)), {n0, n1});
        for (std::size_t i = 0; i < want.size(); ++i) EXPECT_LT(std::abs(got.v[i] - want[i]), 1e-10) << i;
    }
};

TEST_F(Psf2Otf, CentringAgainstNaiveDft) {
    const std::vector<double> p9 = freqtest::Samples(9, 1), p16 = freqtest::Samples(16, 2);
    ExpectCentredDft(p9, 3, 3, 3, 3);   // psf(1,1) at the origin
    ExpectCentredDft(p9, 3, 3, 5, 5);   // psf(2,2) at (1,1), psf(0,0) at (4,4)
    ExpectCentredDft(p16, 4, 4, 4, 4);  // psf(2,2) at the origin
    // Different sides and parities on the two axes would expose swapped axes or a shared shift:
    // the shift is 1 for side 3 and 2 for side 4.
    ExpectCentredDft(freqtest::Samples(12, 3), 3, 4, 6, 7);
    // Element (0, 0) of the OTF is the sum of the PSF.
    Array a = zoraru::MakeNumeric<double>(p9, {3, 3});
    zoraru::Result r = Run(a);
    ASSERT_TRUE(r.ok());
    double sum = 0;
    for (double v : p9) sum += v;
    // At frequency zero every exponential is 1, and the shift only moves elements, so the sum
    // holds whatever the centring does.
    EXPECT_NEAR(Read(r.outputs[0]).v[0].real(), sum, 1e-12);
}

TEST_F(Psf2Otf, RealWhenTheImaginaryPartIsNegligible) {
    // This kernel is symmetric about its centre (1, 1). Once that element is at the origin the DFT
    // is real, apart from rounding; a wrong shift would make it complex.
    zoraru::Result sym = Run(zoraru::MakeNumeric<double>({1, 2, 1, 2, 4, 2, 1, 2, 1}, {3, 3}));
    ASSERT_TRUE(sym.ok());
    EXPECT_TRUE(Read(sym.outputs[0]).real);
    // After centring, 1 and 5 sit on opposite sides of the origin. Their sine terms cancel only in
    // part, leaving 5 - 1 = 4 times a sine, about 3.46 at its largest, far above rounding.
    zoraru::Result skew = Run(zoraru::MakeNumeric<double>({1, 0, 0, 0, 0, 0, 0, 0, 5}, {3, 3}));
    ASSERT_TRUE(skew.ok());
    EXPECT_FALSE(Read(skew.outputs[0]).real);
    // 1 x 1: the estimate is 0 and 0 > 0 is false: complex with imaginary part 0.
    zoraru::Result one = Run(zoraru::MakeScalar(7));
    ASSERT_TRUE(one.ok());
    const Values v = Read(one.outputs[0]);
    EXPECT_FALSE(v.real);
    EXPECT_EQ(v.v[0], cd(7, 0));
}

TEST_F(Psf2Otf, OutSizeRules) {
    Array psf = zoraru::MakeNumeric<double>(freqtest::Samples(9, 4), {3, 3});
    // {5} is refused although 5 >= 3, as it gives no size for the second axis, and {2, 5} fails on
    // the first. A third size of 2 pads a flat PSF in depth, while a trailing 1 is dropped.
    Array s5 = Row<double>({5}), s25 = Row<double>({2, 5}), s552 = Row<double>({5, 5, 2}), s331 = Row<double>({3, 3, 1});
    EXPECT_EQ(Run(psf, s5).error, Msg("OutSize must be >= Size(PSF)"));
    EXPECT_EQ(Run(psf, s25).error, Msg("OutSize must be >= Size(PSF)"));
    zoraru::Result deep = Run(psf, s552);
    ASSERT_TRUE(deep.ok()) << deep.error;
    EXPECT_EQ(DimsOf(deep.outputs[0]), (std::vector<unsigned>{5, 5, 2}));
    zoraru::Result flat = Run(psf, s331);
    ASSERT_TRUE(flat.ok()) << flat.error;
    EXPECT_EQ(DimsOf(flat.outputs[0]), (std::vector<unsigned>{3, 3}));
    const std::string out = "Error while checking input argument #2, \"OutSize\"\n";
    Array matrix = zoraru::MakeNumeric<double>({3, 3, 3, 3}, {2, 2}), negative = Row<double>({-3, 3});
    EXPECT_EQ(Run(psf, matrix).error, Msg(out + "Expecting vector."));
    // rfind with position 0 can only match at the start, so this is a prefix test that leaves the
    // rest of the message open.
    EXPECT_EQ(Run(psf, negative).error.rfind(Msg(out), 0), 0u);
    // 100000 * 100000 is 10^10 elements, which does not fit in 32 bits; the size has its own
    // message instead of a failed allocation.
    Array huge = Row<double>({100000, 100000});
    EXPECT_EQ(Run(psf, huge).error, Msg("OutSize is too large"));
    EXPECT_EQ(Run(zoraru::MakeLogical({true}, {1, 1})).error.rfind(
                  Msg("Error while checking input argument #1, \"PSF\"\nExpecting one of the types:"), 0),
              0u);
    // Run puts in a PSF every time, so the call without inputs goes through ErrorOf directly.
    EXPECT_EQ(ErrorOf("Psf2OtfMex", 1, {}), Msg("Psf2Otf: number of input arguments must be at least 1."));
}

TEST_F(Psf2Otf, ZeroEmptyAndOtherClasses) {
    Array size46 = Row<double>({4, 6});
    zoraru::Result zero = Run(zoraru::MakeNumeric<double>(std::vector<double>(9, 0.0), {3, 3}), size46);
    ASSERT_TRUE(zero.ok()) << zero.error;
    const Values z = Read(zero.outputs[0]);
    // Zero input is a case of its own: the result is real, whereas the 1 x 1 PSF holding 7 gives a
    // complex one. The size still follows OutSize.
    EXPECT_TRUE(z.real);
    EXPECT_EQ(z.dims, (std::vector<unsigned>{4, 6}));
    for (const cd& v : z.v) EXPECT_EQ(v, cd(0, 0));
    Array size23 = Row<double>({2, 3});
    // An empty PSF with an OutSize gives zeros of that size; without one the result is empty too.
    zoraru::Result empty = Run(zoraru::MakeNumeric<double>({}, {0, 0}), size23);
    ASSERT_TRUE(empty.ok()) << empty.error;
    EXPECT_EQ(Read(empty.outputs[0]).v, std::vector<cd>(6, cd(0, 0)));
    zoraru::Result bare = Run(zoraru::MakeNumeric<double>({}, {0, 0}));
    ASSERT_TRUE(bare.ok()) << bare.error;
    EXPECT_TRUE(Read(bare.outputs[0]).v.empty());
    // uint8 by value; complex single converted part by part.
    zoraru::Result bytes = Run(zoraru::MakeNumeric<std::uint8_t>({0, 255, 0, 0}, {2, 2}));
    ASSERT_TRUE(bytes.ok());
    // Element 0 is the sum of the PSF, so 255 shows that the byte was read as unsigned.
    EXPECT_NEAR(Read(bytes.outputs[0]).v[0].real(), 255.0, 1e-12);
    zoraru::Result c = Run(zoraru::MakeComplex<float>({1, 2, 3, 4}, {0.5f, 0, 0, -1}, {2, 2}));
    ASSERT_TRUE(c.ok()) << c.error;
    // For 2 x 2 the shift is 1 on both axes, which reverses the column-major order: element 0
    // takes the old element 3, 4 - 1i, and element 3 takes 1 + 0.5i.
    const std::vector<cd> f = {cd(4, -1), cd(3, 0), cd(2, 0), cd(1, 0.5)};  // centred: (1,1) first
    const std::vector<cd> want = freqtest::NaiveDftN(f, {2, 2});
    const Values got = Read(c.outputs[0]);
    for (int i = 0; i < 4; ++i) EXPECT_LT(std::abs(got.v[i] - want[i]), 1e-6);
}

}  // namespace
