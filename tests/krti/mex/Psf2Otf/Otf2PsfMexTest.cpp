// Otf2PsfMex end to end: the round trip through Psf2OtfMex for odd and even sizes and
// with padding, the OutSize rules, all-zero, empty and class cases.
#include <cstdint>

#include "OtfPsfTestSupport.h"

namespace {

using zoraru::Array;
using namespace otftest;

// Checks Otf2PsfMex in two ways: as the inverse of Psf2OtfMex, and against a naive inverse DFT on
// data without symmetry. Run makes the calls with or without OutSize, and Read turns a result into
// complex values plus a flag for real storage, so one comparison serves both kinds. Success is
// asserted before an output is read, because a failed call may have none. The remaining tests fix
// the size rules and the special cases for zero, empty and integer input.
class Otf2Psf : public EntryPointTest {
protected:
    zoraru::Result Run(const Array& otf, const Array& outSize = Array()) {
        std::vector<const mxArray*> in = {otf.get()};
        // A default Array() means the argument is left out, so the function gets one input.
        if (outSize) in.push_back(outSize.get());
        return Call("Otf2PsfMex", 1, in);
    }
};

TEST_F(Otf2Psf, RoundTripGivesThePsfBack) {
    struct Case {
        unsigned m0, m1, n0, n1;
    };
    // The cases mix odd and even sides because the shift is floor(m / 2): 1 for m = 3 and 2 for m
    // = 4. No n is below its m, as Psf2OtfMex refuses that.
    for (const Case& c : {Case{3, 3, 3, 3}, Case{4, 4, 4, 4}, Case{3, 3, 8, 8}, Case{3, 4, 6, 7}, Case{3, 4, 8, 8},
                          Case{4, 4, 7, 5}}) {
        const std::vector<double> psf = freqtest::Samples(c.m0 * c.m1, int(c.m0 * 10 + c.m1));
        Array a = zoraru::MakeNumeric<double>(psf, {c.m0, c.m1});
        Array n = Row<double>({double(c.n0), double(c.n1)});
        zoraru::Result otf = Call("Psf2OtfMex", 1, {a.get(), n.get()});
        ASSERT_TRUE(otf.ok()) << otf.error;
        // Asking for the PSF's own size cuts the padding off again: a 3 x 4 PSF in a 6 x 7 OTF
        // must come back as 3 x 4.
        Array m = Row<double>({double(c.m0), double(c.m1)});
        zoraru::Result back = Run(otf.outputs[0], m);
        ASSERT_TRUE(back.ok()) << back.error;
        const Values v = Read(back.outputs[0]);
        // The transforms leave rounding noise in the imaginary part, and the result must drop it
        // and be stored as real.
        EXPECT_TRUE(v.real) << c.m0 << "x" << c.m1 << " in " << c.n0 << "x" << c.n1;
        EXPECT_EQ(v.dims, (std::vector<unsigned>{c.m0, c.m1}));
        for (std::size_t i = 0; i < psf.size(); ++i) EXPECT_NEAR(v.v[i].real(), psf[i], 1e-12) << i;
    }
}

TEST_F(Otf2Psf, InverseDftShiftedByHalfTheOutputSize) {
    // psf(i) = X((i - floor(n/2)) mod q) with X the inverse DFT: checked on a random OTF.
    const unsigned q0 = 6, q1 = 5, n0 = 3, n1 = 4;
    // Independent real and imaginary parts give the OTF no conjugate symmetry, so the PSF must
    // stay complex.
    const std::vector<double> re = freqtest::Samples(30, 5), im = freqtest::Samples(30, 6);
    Array otf = zoraru::MakeComplex<double>(re, im, {q0, q1});
    Array n = Row<double>({double(n0), double(n1)});
    zoraru::Result r = Run(otf, n);
    ASSERT_TRUE(r.ok()) << r.error;
    std::vector<cd> x = freqtest::NaiveDftN(freqtest::ToComplex(re, im), {q0, q1}, +1);
    // The naive sum is not normalised, so it is divided by the 6 * 5 elements.
    for (cd& v : x) v /= 30.0;
    const Values got = Read(r.outputs[0]);
    ASSERT_FALSE(got.real);
    for (unsigned j = 0; j < n1; ++j)
        for (unsigned i = 0; i < n0; ++i) {
            // Adding q0 before subtracting keeps the unsigned value from wrapping: for i = 0 it
            // gives (0 + 6 - 1) % 6 = 5. Without it, the wrapped value mod 6 would be 3. The
            // origin of x lands at (1, 2).
            const cd want = x[(i + q0 - n0 / 2) % q0 + q0 * ((j + q1 - n1 / 2) % q1)];
            EXPECT_LT(std::abs(got.v[i + n0 * j] - want), 1e-12);
        }
}

TEST_F(Otf2Psf, OutSizeRules) {
    Array otf = zoraru::MakeNumeric<double>(freqtest::Samples(16, 7), {4, 4});
    // Missing sizes count as 1 and trailing ones are dropped: {4} gives 4 x 1 and {4, 4, 1, 1}
    // gives 4 x 4. {4, 4, 2} fails because 2 exceeds the implied third size 1, while 0 is within
    // it and gives an empty result.
    Array s4 = Row<double>({4}), s4411 = Row<double>({4, 4, 1, 1}), s442 = Row<double>({4, 4, 2}),
          s440 = Row<double>({4, 4, 0}), s54 = Row<double>({5, 4});
    zoraru::Result a = Run(otf, s4);
    ASSERT_TRUE(a.ok()) << a.error;
    EXPECT_EQ(DimsOf(a.outputs[0]), (std::vector<unsigned>{4, 1}));
    zoraru::Result b = Run(otf, s4411);
    ASSERT_TRUE(b.ok()) << b.error;
    EXPECT_EQ(DimsOf(b.outputs[0]), (std::vector<unsigned>{4, 4}));
    EXPECT_EQ(Run(otf, s442).error, Msg("OutSize must be <= Size(OTF)"));
    EXPECT_EQ(Run(otf, s54).error, Msg("OutSize must be <= Size(OTF)"));
    zoraru::Result e = Run(otf, s440);
    ASSERT_TRUE(e.ok()) << e.error;
    EXPECT_EQ(DimsOf(e.outputs[0]), (std::vector<unsigned>{4, 4, 0}));
    EXPECT_EQ(ErrorOf("Otf2PsfMex", 2, {otf.get()}), Msg("Otf2Psf: number of output arguments must be at most 1."));
}

TEST_F(Otf2Psf, ZeroEmptyAndClasses) {
    Array s23 = Row<double>({2, 3});
    for (bool complex : {false, true}) {
        Array zero = complex ? zoraru::MakeComplex<double>(std::vector<double>(12, 0.0), std::vector<double>(12, 0.0),
                                                           {3, 4})
                             : zoraru::MakeNumeric<double>(std::vector<double>(12, 0.0), {3, 4});
        zoraru::Result r = Run(zero, s23);
        ASSERT_TRUE(r.ok()) << r.error;
        const Values v = Read(r.outputs[0]);
        // An all-zero OTF gives a real result even when it was stored as complex.
        EXPECT_TRUE(v.real);
        EXPECT_EQ(v.v, std::vector<cd>(6, cd(0, 0)));
    }
    zoraru::Result bare = Run(zoraru::MakeNumeric<double>({}, {0, 0}));
    ASSERT_TRUE(bare.ok()) << bare.error;
    EXPECT_TRUE(Read(bare.outputs[0]).v.empty());
    // An empty OTF is exempt from the rule that OutSize must not exceed it: 2 x 3 is accepted and
    // filled with zeros.
    zoraru::Result padded = Run(zoraru::MakeNumeric<double>({}, {0, 0}), s23);
    ASSERT_TRUE(padded.ok()) << padded.error;
    EXPECT_EQ(Read(padded.outputs[0]).v, std::vector<cd>(6, cd(0, 0)));
    EXPECT_EQ(Run(zoraru::MakeNumeric<std::int8_t>({1, 2}, {1, 2})).error, Msg("unsupported type"));
    // Complex int8 is accepted although real int8 is refused just above; only success is checked.
    zoraru::Result c8 = Run(zoraru::MakeComplex<std::int8_t>({4, 0}, {0, 0}, {1, 2}));
    ASSERT_TRUE(c8.ok()) << c8.error;
    zoraru::Result u8 = Run(zoraru::MakeNumeric<std::uint8_t>({255}, {1, 1}));
    ASSERT_TRUE(u8.ok()) << u8.error;
    // A single element is its own inverse DFT, so 255 must return as 255 and not as a signed -1.
    EXPECT_EQ(Read(u8.outputs[0]).v[0].real(), 255.0);
}

}  // namespace
