// DCT2Mex end to end: the transform equals D_M X D_N' with D from DctMtxMex (two
// independent roads), in single and double; padding and cropping; the size rules; the
// double path with 1 and 4 threads.
#include <cstdint>

#include "FrequencyTestSupport.h"
#include "MexTestSupport.h"
#include "ipp.h"

namespace {

using zoraru::Array;

// Fixture for the DCT2Mex tests. Each helper reaches the code under test through Call by entry
// point name, so argument checks run as well as the transform. Matrices travel as flat
// column-major vectors: element (i, j) of an M x N matrix is at i + M * j.
class DCT2 : public EntryPointTest {
protected:
    // Takes D_n from DctMtxMex rather than from a formula here, so the references are only as good
    // as that entry point; its own tests check it against cosines and for orthonormal rows.
    std::vector<double> Dct(unsigned n) {
        Array size = zoraru::MakeScalar(n);
        zoraru::Result r = Call("DctMtxMex", 1, {size.get()});
        EXPECT_TRUE(r.ok()) << r.error;
        return zoraru::Real<double>(r.outputs[0].get());
    }
    // D_M X D_N' (forward) or D_M' X D_N (inverse) of an M x N column-major matrix.
    std::vector<double> ByMatrices(const std::vector<double>& x, unsigned m, unsigned n, bool forward) {
        const std::vector<double> dm = Dct(m), dn = Dct(n);
        // The inverse swaps the two indices, which reads the transpose; that undoes the forward
        // transform because the rows of D are orthonormal. With m = 4, DM(1, 2) reads dm[9]
        // forward and dm[6] inverse.
        auto DM = [&](unsigned i, unsigned j) { return forward ? dm[i + m * j] : dm[j + m * i]; };
        auto DN = [&](unsigned i, unsigned j) { return forward ? dn[i + n * j] : dn[j + n * i]; };
        std::vector<double> y(m * n, 0.0);
        for (unsigned i = 0; i < m; ++i)
            for (unsigned j = 0; j < n; ++j) {
                double s = 0;
                // The plain fourfold sum takes (m * n)^2 products, 724201 for the 37 x 23 images
                // below. Keep it to small sizes; the large tests compare thread counts, a round
                // trip or IPP instead.
                for (unsigned a = 0; a < m; ++a)
                    for (unsigned b = 0; b < n; ++b) s += DM(i, a) * x[a + m * b] * DN(j, b);
                y[i + m * j] = s;
            }
        return y;
    }
    // The pointers in more are borrowed and follow the image as Size1 and Size2, so their arrays
    // must outlive the call. With more left empty, no size is passed at all.
    zoraru::Result Dct2(const std::string& dir, const Array& image, std::vector<const mxArray*> more = {}) {
        Array d = Text(dir);
        std::vector<const mxArray*> in = {d.get(), image.get()};
        in.insert(in.end(), more.begin(), more.end());
        return Call("DCT2Mex", 1, in);
    }
    void SetThreads(int n) {
        Array a = zoraru::MakeScalar(n);
        // ASSERT needs a void function, and a failure here leaves this helper only, not the test
        // that called it.
        ASSERT_TRUE(Call("SetThreadsMex", 1, {a.get()}).ok());
    }
};

TEST_F(DCT2, DoubleAndSingleEqualTheMatrixProducts) {
    // A square, a tall, a wide and both kinds of vector. Only the first pair names its type; the
    // list's element type is deduced from it.
    for (auto [m, n] : {std::pair<unsigned, unsigned>{4, 4}, {5, 3}, {1, 6}, {7, 1}, {6, 9}}) {
        const std::vector<double> x = freqtest::Samples(m * n, int(m + n));
        const std::vector<float> xf(x.begin(), x.end());
        for (bool forward : {true, false}) {
            // The odd letter case is deliberate coverage: with the Fwd and Inv used elsewhere it
            // pins that the direction is matched without regard to case.
            const std::string dir = forward ? "fwd" : "INV";
            const std::vector<double> want = ByMatrices(x, m, n, forward);
            zoraru::Result d = Dct2(dir, zoraru::MakeNumeric<double>(x, {m, n}));
            ASSERT_TRUE(d.ok()) << d.error;
            const std::vector<double> got = zoraru::Real<double>(d.outputs[0].get());
            for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << m << "x" << n;
            // The single reference starts from the rounded floats, widened again, so the rounding
            // of x to float is not counted as an error of the transform.
            const std::vector<double> wantF = ByMatrices(std::vector<double>(xf.begin(), xf.end()), m, n, forward);
            zoraru::Result s = Dct2(dir, zoraru::MakeNumeric<float>(xf, {m, n}));
            ASSERT_TRUE(s.ok()) << s.error;
            const std::vector<float> gotF = zoraru::Real<float>(s.outputs[0].get());
            for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(gotF[i], wantF[i], 1e-4) << m << "x" << n;
        }
    }
}

TEST_F(DCT2, OtherClassesGiveSingleFromTheirValues) {
    const std::vector<std::uint8_t> bytes = {200, 0, 17, 255, 3, 90};
    // The reference takes the bytes at face value, so the test fails if integers are scaled on the
    // way in: 255 must enter as 255, not as 1.
    const std::vector<double> want = ByMatrices({200, 0, 17, 255, 3, 90}, 2, 3, true);
    zoraru::Result r = Dct2("Fwd", zoraru::MakeNumeric<std::uint8_t>(bytes, {2, 3}));
    ASSERT_TRUE(r.ok()) << r.error;
    const std::vector<float> got = zoraru::Real<float>(r.outputs[0].get());
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(got[i], want[i], 1e-3);
    zoraru::Result b = Dct2("Fwd", zoraru::MakeLogical({true, false, true, true}, {2, 2}));
    ASSERT_TRUE(b.ok()) << b.error;
    // The first coefficient is the sum of all elements over sqrt(M * N). Three true values in a 2
    // x 2 image give 3 / 2 = 1.5.
    EXPECT_NEAR(zoraru::Real<float>(b.outputs[0].get())[0], 1.5f, 1e-6);
    zoraru::Result big = Dct2("Fwd", zoraru::MakeNumeric<std::uint64_t>({1, 2, 3, 4}, {2, 2}));
    ASSERT_TRUE(big.ok()) << big.error;
    // The same rule for 64-bit integers: (1 + 2 + 3 + 4) / 2 = 5.
    EXPECT_NEAR(zoraru::Real<float>(big.outputs[0].get())[0], 5.f, 1e-5);
}

TEST_F(DCT2, PaddingAndCropping) {
    const std::vector<double> x = freqtest::Samples(16, 2);  // 4 x 4
    Array image = zoraru::MakeNumeric<double>(x, {4, 4});
    // [6 5]: the image in rows 1..4 and columns 1..4, zeros after.
    std::vector<double> padded(30, 0.0);
    // The column stride grows from 4 to 6, so the zeros fall at the end of each column as well as
    // in the last one: x[4], the top of the second column, moves to padded[6].
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) padded[i + 6 * j] = x[i + 4 * j];
    Array s65 = Row<double>({6, 5}), s6 = zoraru::MakeScalar(6), s5 = zoraru::MakeScalar(5);
    const std::vector<double> want = ByMatrices(padded, 6, 5, true);
    // The size may come as one two-element vector or as two scalars, and both forms must give the
    // same 6 x 5 result.
    for (std::vector<const mxArray*> more : {std::vector<const mxArray*>{s65.get()}, {s6.get(), s5.get()}}) {
        zoraru::Result r = Dct2("Fwd", image, more);
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{6, 5}));
        const std::vector<double> got = zoraru::Real<double>(r.outputs[0].get());
        for (int i = 0; i < 30; ++i) EXPECT_NEAR(got[i], want[i], 1e-12);
    }
    // [2 3]: rows 1..2 and columns 1..3 only.
    std::vector<double> cropped;
    // Cropping acts on the image before the transform, not on the coefficients after it. The
    // samples kept are x[0], x[1], x[4], x[5], x[8] and x[9].
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 2; ++i) cropped.push_back(x[i + 4 * j]);
    Array s23 = Row<double>({2, 3});
    const std::vector<float> xf(x.begin(), x.end());
    const std::vector<double> wantC = ByMatrices(cropped, 2, 3, true);
    // Cropping goes through the single path, while the padding above goes through the double one.
    zoraru::Result c = Dct2("Fwd", zoraru::MakeNumeric<float>(xf, {4, 4}), {s23.get()});
    ASSERT_TRUE(c.ok()) << c.error;
    const std::vector<float> gotC = zoraru::Real<float>(c.outputs[0].get());
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(gotC[i], wantC[i], 1e-4);
    // The image's own size is the same as no size; an empty Size1 ignores Size2.
    Array s44 = Row<double>({4, 4}), none = zoraru::MakeNumeric<double>({}, {0, 0}), nine = zoraru::MakeScalar(9);
    zoraru::Result same = Dct2("Fwd", image, {s44.get()});
    zoraru::Result ignored = Dct2("Fwd", image, {none.get(), nine.get()});
    zoraru::Result plain = Dct2("Fwd", image);
    ASSERT_TRUE(same.ok() && ignored.ok() && plain.ok());
    // Compared without a tolerance: naming the image's own size must not change a single bit.
    EXPECT_EQ(zoraru::Real<double>(same.outputs[0].get()), zoraru::Real<double>(plain.outputs[0].get()));
    EXPECT_EQ(zoraru::Real<double>(ignored.outputs[0].get()), zoraru::Real<double>(plain.outputs[0].get()));
}

TEST_F(DCT2, EmptyImages) {
    Array empty = zoraru::MakeNumeric<double>({}, {0, 0});
    Array s44 = Row<double>({4, 4});
    // With a size given, an empty image counts as all padding, so the result is 4 x 4 zeros rather
    // than an error.
    zoraru::Result r = Dct2("Fwd", empty, {s44.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(zoraru::Real<double>(r.outputs[0].get()), std::vector<double>(16, 0.0));
    // Without a size an empty image gives an empty result, which for a uint8 input is still of
    // class single.
    zoraru::Result e = Dct2("Fwd", zoraru::MakeNumeric<std::uint8_t>({}, {0, 3}));
    ASSERT_TRUE(e.ok()) << e.error;
    EXPECT_TRUE(zoraru::Real<float>(e.outputs[0].get()).empty());
}

TEST_F(DCT2, SizeMessagesAndRefusals) {
    Array image = zoraru::MakeNumeric<double>(freqtest::Samples(4, 1), {2, 2});
    Array s69 = Row<double>({6, 9}), s6 = zoraru::MakeScalar(6), s9 = zoraru::MakeScalar(9);
    // The form of Size1 depends on Size2: a scalar when Size2 is present, a two-element vector
    // when it stands alone. These messages count from the image, so their second input is Size1.
    EXPECT_EQ(zoraru::Result(Dct2("Fwd", image, {s69.get(), s9.get()})).error,
              Msg("Second input should be scalar (width)"));
    EXPECT_EQ(Dct2("Fwd", image, {s6.get()}).error, Msg("Second input should be [width,height]"));
    EXPECT_EQ(Dct2("Fwd", image, {s6.get(), s69.get()}).error, Msg("Third input should be scalar (height)"));
    zoraru::Result ok = Dct2("Fwd", image, {s6.get(), s9.get()});
    ASSERT_TRUE(ok.ok()) << ok.error;
    // The first number sets the rows and the second the columns, although the messages call them
    // width and height.
    EXPECT_EQ(DimsOf(ok.outputs[0]), (std::vector<unsigned>{6, 9}));
    // No elements requested for a non-empty image: IPP's size error on both paths.
    Array s03 = Row<double>({0, 3});
    // A zero inside Size1 is a real request for no rows, unlike an empty Size1, which counts as no
    // size.
    const std::string sizeErr = Dct2("Fwd", zoraru::MakeNumeric<float>({1, 2, 3, 4}, {2, 2}), {s03.get()}).error;
    EXPECT_NE(sizeErr.find("ippStsSizeErr"), std::string::npos) << sizeErr;
    // The whole text must agree between double and single, not just the name of the status.
    EXPECT_EQ(Dct2("Fwd", image, {s03.get()}).error, sizeErr);

    const std::string img = "Error while checking input argument #1, \"Image\"\n";
    EXPECT_EQ(Dct2("Fwd", zoraru::MakeNumeric<double>(std::vector<double>(8, 1), {2, 2, 2})).error,
              Msg(img + "Expecting 2d array."));
    EXPECT_EQ(Dct2("Fwd", zoraru::MakeComplex<double>({1}, {1}, {1, 1})).error,
              Msg(img + "Expecting a real valued array."));
    Array logical = zoraru::MakeLogical({true, false}, {1, 2});
    // rfind with position 0 matches only at the start, so this is a prefix test; the list of types
    // that follows in the message is left free.
    EXPECT_EQ(Dct2("Fwd", image, {logical.get()}).error.rfind(
                  Msg("Error while checking input argument #2, \"Size1\"\nExpecting one of the types:"), 0),
              0u);
    Array matrix = zoraru::MakeNumeric<double>({1, 2, 3, 4}, {2, 2}), negative = Row<double>({-1, 2});
    EXPECT_EQ(Dct2("Fwd", image, {matrix.get()}).error,
              Msg("Error while checking input argument #2, \"Size1\"\nExpecting vector."));
    EXPECT_EQ(Dct2("Fwd", image, {negative.get()}).error.rfind(
                  Msg("Error while checking input argument #2, \"Size1\""), 0),
              0u);
    Array number = zoraru::MakeScalar(1);
    // ErrorOf is called directly because Dct2 turns its direction into text every time. The
    // numbers after # count from zero with the direction as #0, which makes the image #1 and Size1
    // #2.
    EXPECT_EQ(ErrorOf("DCT2Mex", 1, {number.get(), image.get()}).rfind(
                  Msg("Error while checking input argument #0, \"Direction\""), 0),
              0u);
    // One argument is passed and the message still asks for at least one: the direction is not
    // counted. The count is also checked before the direction's type, since a number as direction
    // draws the other message above.
    EXPECT_EQ(ErrorOf("DCT2Mex", 1, {number.get()}), Msg("DCT: number of input arguments must be at least 1."));
}

TEST_F(DCT2, DoublePathIsTheSameForEveryPoolSize) {
    const unsigned m = 300, n = 70;  // many blocks of rows in both passes
    Array image = zoraru::MakeNumeric<double>(freqtest::Samples(m * n, 4), {m, n});
    // Called without input, SetThreadsMex hands back the value that the last line restores. The
    // clone is needed because the result holding the output is destroyed at the end of this
    // statement. The setting persists between calls, so it must be put back for later tests.
    Array before = Call("SetThreadsMex", 1, {}).outputs.at(0).Clone();
    SetThreads(1);
    zoraru::Result one = Dct2("Fwd", image);
    SetThreads(4);
    zoraru::Result four = Dct2("Fwd", image);
    ASSERT_TRUE(one.ok() && four.ok());
    // Exact equality: how the work is split between threads must not affect rounding.
    EXPECT_EQ(zoraru::Real<double>(one.outputs[0].get()), zoraru::Real<double>(four.outputs[0].get()));
    // The round trip stands in for ByMatrices, which would need 441 million products at this size.
    // It also runs the inverse with four threads.
    zoraru::Result back = Dct2("Inv", four.outputs[0]);
    ASSERT_TRUE(back.ok());
    const std::vector<double> x = freqtest::Samples(m * n, 4), y = zoraru::Real<double>(back.outputs[0].get());
    // Every 97th sample is checked, 217 of 21000. As 97 shares no factor with 300, the checks move
    // through different rows instead of staying in a few. Samples must return the same values for
    // the same arguments, since x is generated anew here.
    for (std::size_t i = 0; i < x.size(); i += 97) EXPECT_NEAR(y[i], x[i], 1e-11);
    ASSERT_TRUE(Call("SetThreadsMex", 1, {before.get()}).ok());
}

// Large two-dimensional transforms: the same bits for one thread and for four, forward
// and inverse, single and double, at a power of two and at odd sizes.
TEST_F(DCT2, LargeTransformsAreTheSameForEveryPoolSize) {
    Array before = Call("SetThreadsMex", 1, {}).outputs.at(0).Clone();
    for (auto [m, n] : {std::pair<unsigned, unsigned>{512, 256}, {263, 257}}) {
        const std::vector<double> x = freqtest::Samples(m * n, 6);
        Array d = zoraru::MakeNumeric<double>(x, {m, n});
        Array f = zoraru::MakeNumeric<float>(std::vector<float>(x.begin(), x.end()), {m, n});
        for (const char* direction : {"Fwd", "Inv"}) {
            SetThreads(1);
            // Both directions take the same samples; the inverse is not fed the forward result.
            // This test pins only that the bits agree, and leaves the values to the comparisons
            // with the matrices and with IPP.
            zoraru::Result d1 = Dct2(direction, d), f1 = Dct2(direction, f);
            SetThreads(4);
            zoraru::Result d4 = Dct2(direction, d), f4 = Dct2(direction, f);
            ASSERT_TRUE(d1.ok() && f1.ok() && d4.ok() && f4.ok());
            EXPECT_EQ(zoraru::Real<double>(d4.outputs[0].get()), zoraru::Real<double>(d1.outputs[0].get()));
            EXPECT_EQ(zoraru::Real<float>(f4.outputs[0].get()), zoraru::Real<float>(f1.outputs[0].get()));
        }
    }
    ASSERT_TRUE(Call("SetThreadsMex", 1, {before.get()}).ok());
}

// The rows-then-columns road (columns in blocks of 16) against the matrix products, for
// every class, forward and inverse, at prime and odd sizes of several blocks each way, a
// power of two and vectors; one thread and four give the same bits.
TEST_F(DCT2, EveryClassMatchesTheMatrixProductsOnEveryPoolSize) {
    Array before = Call("SetThreadsMex", 1, {}).outputs.at(0).Clone();
    // 37 = 2 * 16 + 5 and 23 = 16 + 7 end in a partial block of 16, while 32 and 16 fill theirs
    // exactly. The vectors make one of the two passes a transform of length 1.
    for (auto [m, n] : {std::pair<unsigned, unsigned>{37, 23}, {32, 16}, {1, 19}, {17, 1}}) {
        const std::vector<int> digits = freqtest::Digits(m * n, int(n));
        for (const std::string& name : freqtest::RealClasses()) {
            std::vector<double> held;
            // The call fills held with the image's values as doubles. The reference is built from
            // held and not from digits, so it follows what an array of that class really contains.
            Array image = freqtest::ImageOfClass(name, digits, m, n, held);
            for (bool forward : {true, false}) {
                const std::vector<double> want = ByMatrices(held, m, n, forward);
                SetThreads(1);
                zoraru::Result one = Dct2(forward ? "Fwd" : "Inv", image);
                SetThreads(4);
                zoraru::Result four = Dct2(forward ? "Fwd" : "Inv", image);
                ASSERT_TRUE(one.ok() && four.ok()) << one.error << four.error;
                // Only a double image gives a double result; the other classes are read back as
                // single, with a wider tolerance.
                if (name == "double") {
                    const std::vector<double> a = zoraru::Real<double>(one.outputs[0].get());
                    EXPECT_EQ(a, zoraru::Real<double>(four.outputs[0].get())) << m << "x" << n;
                    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(a[i], want[i], 1e-11) << i;
                } else {
                    const std::vector<float> a = zoraru::Real<float>(one.outputs[0].get());
                    EXPECT_EQ(a, zoraru::Real<float>(four.outputs[0].get())) << name << " " << m << "x" << n;
                    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(a[i], want[i], 2e-4) << name << " " << i;
                }
            }
        }
    }
    ASSERT_TRUE(Call("SetThreadsMex", 1, {before.get()}).ok());
}

// A 257 x 131 image against the roads the transform had before: single against the
// layer's two-dimensional image DCT, double against the one-dimensional double DCT of
// every row and then of every column of the result (the same transforms, so the same
// bits).
TEST_F(DCT2, RoadsMatchTheEarlierOnes) {
    const int m = 257, n = 131;
    const std::vector<double> x = freqtest::Samples(static_cast<std::size_t>(m) * n, 3);
    const std::vector<float> xf(x.begin(), x.end());
    for (bool forward : {true, false}) {
        zoraru::Result s = Dct2(forward ? "Fwd" : "Inv", zoraru::MakeNumeric<float>(xf, {unsigned(m), unsigned(n)}));
        zoraru::Result d = Dct2(forward ? "Fwd" : "Inv", zoraru::MakeNumeric<double>(x, {unsigned(m), unsigned(n)}));
        ASSERT_TRUE(s.ok() && d.ok()) << s.error << d.error;

        // Single: one call of the image DCT of m x n pixels (width m, height n).
        std::vector<float> image(xf.size());
        // The status is kept and asserted only after the spec is freed, so a failing transform
        // does not leak it.
        IppStatus st = ippStsNoErr;
        if (forward) {
            IppiDCTFwdSpec_32f* spec = nullptr;
            ASSERT_EQ(ippiDCTFwdInitAlloc_32f(&spec, IppiSize{m, n}, ippAlgHintAccurate), ippStsNoErr);
            // IPP steps are in bytes: 257 * 4 = 1028, with no gap between rows. One IPP row is one
            // column of the array, hence width m. With a null buffer IPP allocates its own work
            // memory.
            st = ippiDCTFwd_32f_C1R(xf.data(), m * 4, image.data(), m * 4, spec, nullptr);
            ippiDCTFwdFree_32f(spec);
        } else {
            IppiDCTInvSpec_32f* spec = nullptr;
            ASSERT_EQ(ippiDCTInvInitAlloc_32f(&spec, IppiSize{m, n}, ippAlgHintAccurate), ippStsNoErr);
            st = ippiDCTInv_32f_C1R(xf.data(), m * 4, image.data(), m * 4, spec, nullptr);
            ippiDCTInvFree_32f(spec);
        }
        ASSERT_EQ(st, ippStsNoErr);
        const std::vector<float> single = zoraru::Real<float>(s.outputs[0].get());
        // A tolerance is needed here, since the single road and the image DCT need not round
        // alike.
        for (std::size_t i = 0; i < image.size(); ++i) ASSERT_NEAR(single[i], image[i], 2e-4) << i;

        // Double: rows of m samples, then columns of n.
        auto dct = [forward](std::vector<double>& v) {
            std::vector<double> out(v.size());
            const int len = static_cast<int>(v.size());
            if (forward) {
                IppsDCTFwdSpec_64f* spec = nullptr;
                ASSERT_EQ(ippsDCTFwdInitAlloc_64f(&spec, len, ippAlgHintAccurate), ippStsNoErr);
                ASSERT_EQ(ippsDCTFwd_64f(v.data(), out.data(), spec, nullptr), ippStsNoErr);
                ippsDCTFwdFree_64f(spec);
            } else {
                IppsDCTInvSpec_64f* spec = nullptr;
                ASSERT_EQ(ippsDCTInvInitAlloc_64f(&spec, len, ippAlgHintAccurate), ippStsNoErr);
                ASSERT_EQ(ippsDCTInv_64f(v.data(), out.data(), spec, nullptr), ippStsNoErr);
                ippsDCTInvFree_64f(spec);
            }
            v.swap(out);
        };
        std::vector<double> want(x.size());
        for (int j = 0; j < n; ++j) {
            // Rows are meant in the IPP sense: m adjacent samples, which are column j of the
            // array. For j = 2 this copies x[514] up to but not including x[771]. The index is
            // widened before the multiplication.
            std::vector<double> row(x.begin() + std::ptrdiff_t(j) * m, x.begin() + std::ptrdiff_t(j + 1) * m);
            dct(row);
            std::copy(row.begin(), row.end(), want.begin() + std::ptrdiff_t(j) * m);
        }
        // The second pass reads want, the result of the first, and not x. Working in place is
        // possible because each i gathers and writes back only its own n elements, m apart.
        for (int i = 0; i < m; ++i) {
            std::vector<double> column(n);
            for (int j = 0; j < n; ++j) column[j] = want[i + std::size_t(j) * m];
            dct(column);
            for (int j = 0; j < n; ++j) want[i + std::size_t(j) * m] = column[j];
        }
        // Equality to the bit also ties the double road to this order of passes and to the
        // accurate hint. Columns first would be the same transform on paper but could round
        // differently.
        EXPECT_EQ(zoraru::Real<double>(d.outputs[0].get()), want);
    }
}

}  // namespace
