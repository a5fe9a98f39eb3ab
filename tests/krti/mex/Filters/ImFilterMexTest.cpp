// ImFilterMex end to end: every class, odd and even asymmetric kernels, both
// orientations, every border rule, "Same" and "Full", the plane-by-plane and the
// N-dimensional paths, against a direct correlation sum written here.
#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "FilterTestSupport.h"

using filtertest::Nd;
using zoraru::Array;

namespace {

// A 4 x 3 and a 3 x 3 kernel without any symmetry, integer weights so that every sum
// is exact in single precision.
Nd ImFilterKernel43() { return Nd{{4, 3}, {1, -2, 3, 0, 1, 2, -1, 4, 1, 2, 0, -3}}; }
// An odd size has a true middle element, while the four rows of the other kernel do not, so
// running both checks where the centre falls. The missing symmetry makes correlation and
// convolution give different results.
Nd ImFilterKernel33() { return Nd{{3, 3}, {2, 0, -1, 1, 3, 0, -2, 1, 1}}; }

// One combination of options, described twice: border is the word sent to ImFilterMex and mode is
// the number given to the reference sum. The two must name the same rule, or the comparison means
// nothing.
struct ImFilterCase {
    std::string border;  // "" for the default (const 0)
    // 1 is const, 2 symmetric, 3 replicate and 4 circular, as paired in ImFilterCases.
    int mode;
    // True sends "conv" and reverses the kernel for the reference; false sends "CORR" and uses the
    // kernel as it stands.
    bool conv;
    bool full;
};

// Crosses four borders, two orientations and two sizes into 16 cases. A new border rule needs a
// row in the table with the number that filtertest::Correlate uses for it.
std::vector<ImFilterCase> ImFilterCases() {
    std::vector<ImFilterCase> cases;
    const std::pair<std::string, int> borders[] = {{"", 1}, {"symmetric", 2}, {"replicate", 3}, {"circular", 4}};
    for (auto [word, mode] : borders)
        for (bool conv : {false, true})
            for (bool full : {false, true}) cases.push_back({word, mode, conv, full});
    return cases;
}

// Filter turns a case into an argument list and calls the filter, Expect compares one such call
// with the reference sum, and AllCases runs Expect over the 16 cases with both kernels.
class ImFilter : public EntryPointTest {
protected:
    // Arguments in more, such as a pad value, go right after the kernel and before the option
    // words.
    zoraru::Result Filter(const Array& image, const Array& kernel, const ImFilterCase& c,
                          std::vector<const mxArray*> more = {}) {
        // The three texts are locals because in keeps raw pointers to them until Call returns.
        // Their mixed spelling also checks that letter case is ignored.
        Array b = Text(c.border), o = Text(c.conv ? "conv" : "CORR"), s = Text(c.full ? "Full" : "same");
        std::vector<const mxArray*> in = {image.get(), kernel.get()};
        in.insert(in.end(), more.begin(), more.end());
        // With an empty border no word is sent at all, which exercises the default rule.
        if (!c.border.empty()) in.push_back(b.get());
        in.push_back(o.get());
        in.push_back(s.get());
        return Call("ImFilterMex", 1, in);
    }

    // T is the class of the image and of the result; the kernel is passed as double for each T.
    // The reference is summed in double and converted to T just before the comparison. A tol of 0
    // demands equality.
    template <class T>
    void Expect(const Nd& img, const Nd& ker, const ImFilterCase& c, double tol, double pad = 0,
                bool logical = false) {
        // Convolution is checked as correlation with the reversed kernel. The pad value is
        // converted to T before it enters the sum, so the reference expects conversion of the pad
        // itself and not just of the final result.
        const Nd want = filtertest::Correlate(img, c.conv ? filtertest::Reversed(ker) : ker, c.mode,
                                              filtertest::Store<T>(pad), c.full);
        Array image = logical ? zoraru::MakeLogical(std::vector<bool>(img.v.begin(), img.v.end()), img.dims)
                              : filtertest::ToHost<T>(img);
        Array padArray = zoraru::MakeScalar(pad);
        std::vector<const mxArray*> more;
        // A pad of 0 is left out of the call, so those cases rely on the filter's own default.
        if (pad != 0) more.push_back(padArray.get());
        zoraru::Result r = Filter(image, filtertest::ToHost<double>(ker), c, more);
        ASSERT_TRUE(r.ok()) << r.error;
        std::vector<unsigned> dims = DimsOf(r.outputs[0]);
        // The host drops trailing dimensions of size one beyond the second, so a reference size of
        // {5, 6, 1} has to be compared as {5, 6}.
        std::vector<unsigned> wantDims = want.dims;
        while (wantDims.size() > 2 && wantDims.back() == 1) wantDims.pop_back();
        EXPECT_EQ(dims, wantDims);
        std::vector<double> got;
        if (logical) {
            for (bool b : zoraru::Logical(r.outputs[0].get())) got.push_back(b ? 1 : 0);
        } else {
            got = filtertest::FromHost<T>(r.outputs[0].get());
        }
        // This must stop the function on a mismatch, because the loop below indexes want.v by the
        // size of got.
        ASSERT_EQ(got.size(), want.v.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            double w = filtertest::Store<T>(want.v[i]);
            // A logical result is 0 or 1, so a sum of 5 is expected as 1. Going through unsigned
            // char first keeps a negative sum from giving a negative expectation.
            if (logical) w = std::min(1.0, filtertest::Store<unsigned char>(want.v[i]));
            // The bound is relative for large values and absolute near zero: with tol 1e-6, an
            // expected 999 may differ by 0.001 and an expected 0 by 0.000001. ASSERT ends at the
            // first bad element, which keeps a wholly wrong image from flooding the log.
            ASSERT_NEAR(got[i], w, tol * (1 + std::fabs(w)))
                << "element " << i << " border " << c.mode << (c.conv ? " conv" : " corr") << (c.full ? " full" : " same");
        }
    }

    // Makes 32 comparisons per image: 16 cases times two kernels, all with the default pad of 0.
    template <class T>
    void AllCases(const Nd& img, double tol) {
        for (const ImFilterCase& c : ImFilterCases())
            for (const Nd& k : {ImFilterKernel43(), ImFilterKernel33()}) Expect<T>(img, k, c, tol);
    }
};

TEST_F(ImFilter, TwoDimensionalPathForEveryClass) {
    const Nd img = filtertest::Make({5, 6}, 1);
    // Integer classes use tolerance 0: the weights are whole numbers, so a correct result has no
    // rounding to excuse.
    AllCases<unsigned char>(img, 0);
    AllCases<signed char>(filtertest::Make({5, 6}, 2, 20, -10), 0);
    AllCases<unsigned short>(img, 0);
    AllCases<short>(filtertest::Make({5, 6}, 3, 200, -100), 0);
    // Single precision carries a relative error of about 1.2e-7 per operation, so 1e-6 leaves room
    // for a few roundings. Double gets 1e-12 for the same reason.
    AllCases<float>(filtertest::Make({5, 6}, 4, 1000, -500), 1e-6);
    AllCases<double>(filtertest::Make({5, 6}, 5, 1000, -500), 1e-12);
    // Kernels wider and taller than the image: the borders reach past the image again.
    AllCases<short>(filtertest::Make({2, 2}, 25, 50, -25), 0);
    // With a single row, the four-row kernel must reach at least two rows past one side, so
    // symmetric and circular have to repeat the image more than once.
    AllCases<float>(filtertest::Make({1, 3}, 26, 50, -25), 1e-6);
}

// The kernels have no third dimension, so even the circular rule must not bring values from one
// plane into another. Reading across a plane's end in memory would show up here.
TEST_F(ImFilter, PlanesOfAThreeDimensionalImageAreFilteredApart) {
    AllCases<unsigned char>(filtertest::Make({4, 5, 3}, 6), 0);
    AllCases<double>(filtertest::Make({4, 5, 3}, 7, 100, -50), 1e-12);
}

TEST_F(ImFilter, NDimensionalPathForEveryClass) {
    // A 4-d image with a 2-d kernel and 2-d / 3-d images with a 3-d kernel.
    const Nd k3{{2, 3, 2}, {1, -1, 2, 0, 3, 1, -2, 1, 0, 2, 1, -1}};
    for (const ImFilterCase& c : ImFilterCases()) {
        Expect<unsigned char>(filtertest::Make({4, 3, 2, 2}, 8), ImFilterKernel43(), c, 0);
        Expect<signed char>(filtertest::Make({4, 3, 2, 2}, 9, 20, -10), ImFilterKernel33(), c, 0);
        // The image has one plane and the kernel two, so the third dimension draws on the border.
        // "Full" gives 5 + 2 - 1 = 6, 4 + 3 - 1 = 6 and 1 + 2 - 1 = 2, while "Same" stays 5 x 4.
        Expect<unsigned short>(filtertest::Make({5, 4}, 10), k3, c, 0);
        Expect<short>(filtertest::Make({3, 4, 3}, 11, 50, -25), k3, c, 0);
        Expect<float>(filtertest::Make({3, 4, 3}, 12, 100, -50), k3, c, 1e-6);
        Expect<double>(filtertest::Make({4, 3, 2, 2}, 13, 100, -50), ImFilterKernel43(), c, 1e-12);
    }
}

TEST_F(ImFilter, FourDimensionalImageMatchesThePlanePath) {
    // Every 2-d plane of a 4-d image (N-d path) equals the same plane filtered alone.
    const Nd img = filtertest::Make({5, 4, 2, 2}, 14, 50);
    Array whole = filtertest::ToHost<double>(img);
    Array k = filtertest::ToHost<double>(ImFilterKernel43());
    Array sym = Text("symmetric");
    // Neither orientation nor size is given, so both calls of this test use the same defaults and
    // differ just in the shape of the image.
    zoraru::Result r = Call("ImFilterMex", 1, {whole.get(), k.get(), sym.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    const std::vector<double> all = zoraru::Real<double>(r.outputs[0].get());
    for (unsigned p = 0; p < 4; ++p) {
        // The first two dimensions are contiguous, so each plane is a run of 5 * 4 = 20 values:
        // plane 1 is elements 20 to 39. The 2 x 2 outer dimensions make four planes.
        Nd plane{{5, 4}, std::vector<double>(img.v.begin() + p * 20, img.v.begin() + (p + 1) * 20)};
        Array a = filtertest::ToHost<double>(plane);
        zoraru::Result one = Call("ImFilterMex", 1, {a.get(), k.get(), sym.get()});
        ASSERT_TRUE(one.ok());
        const std::vector<double> got = zoraru::Real<double>(one.outputs[0].get());
        // A tolerance is used because two paths may add the terms in a different order.
        for (unsigned i = 0; i < 20; ++i) EXPECT_NEAR(all[p * 20 + i], got[i], 1e-12);
    }
}

TEST_F(ImFilter, LogicalImagesGiveZeroOrOne) {
    // The reference sums these values as they are, while the filter receives them as logical. They
    // must therefore be 0 or 1, or the two sides would work on different images.
    const Nd img = filtertest::Make({5, 6}, 15, 2);
    for (const ImFilterCase& c : ImFilterCases()) Expect<unsigned char>(img, ImFilterKernel33(), c, 0, 0, true);
}

TEST_F(ImFilter, PadValuesAreRoundedAndSaturatedOnce) {
    const Nd img = filtertest::Make({4, 5}, 16);
    // With unit weights each border element adds exactly its stored value. A corner of the "Same"
    // result covers five border elements: a pad of 2.5 used unrounded would add 12.5, but one
    // rounded first adds 10 or 15.
    const Nd ones{{3, 3}, std::vector<double>(9, 1.0)};
    // The list mixes values beyond both ends of unsigned char, halves of either sign, one ordinary
    // value and magnitudes that no integer type can hold.
    for (double pad : {300.0, -1.0, 2.5, -2.5, 7.0, 1e300, -1e300})
        for (bool full : {false, true}) Expect<unsigned char>(img, ones, {"", 1, false, full}, 0, pad);
    Expect<short>(img, ones, {"", 1, false, true}, 0, 1e12);
    // For float the pad must keep its fraction; 2.25 is exact in binary, so conversion does not
    // change it.
    Expect<float>(img, ones, {"", 1, false, true}, 1e-6, 2.25);
    // NaN gives 0 for integers.
    Array image = filtertest::ToHost<unsigned char>(img);
    Array k = filtertest::ToHost<double>(ones);
    Array nan = zoraru::MakeScalar(std::nan(""));
    zoraru::Result r = Call("ImFilterMex", 1, {image.get(), k.get(), nan.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    // The reference uses pad 0 to stand for NaN. Its sums are compared without conversion to
    // unsigned char, so the image values must be small enough for nine of them to stay within 255.
    const Nd want = filtertest::Correlate(img, ones, 1, 0, false);
    EXPECT_EQ(filtertest::FromHost<unsigned char>(r.outputs[0].get()), want.v);
}

TEST_F(ImFilter, PadValueIsIgnoredByTheOtherRules) {
    const Nd img = filtertest::Make({4, 5}, 17);
    Array image = filtertest::ToHost<double>(img), k = filtertest::ToHost<double>(ImFilterKernel33());
    Array pad = zoraru::MakeScalar(50), rep = Text("replicate");
    // The two calls differ just by the pad of 50. Their results must be identical, as replicate
    // takes its border from the image.
    zoraru::Result a = Call("ImFilterMex", 1, {image.get(), k.get(), pad.get(), rep.get()});
    zoraru::Result b = Call("ImFilterMex", 1, {image.get(), k.get(), rep.get()});
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_EQ(zoraru::Real<double>(a.outputs[0].get()), zoraru::Real<double>(b.outputs[0].get()));
}

TEST_F(ImFilter, WordsAnywhereInAnyCase) {
    const Nd img = filtertest::Make({4, 5}, 18);
    const Nd ker = ImFilterKernel43();
    Array image = filtertest::ToHost<double>(img), k = filtertest::ToHost<double>(ker);
    Array full = Text("FULL"), conv = Text("conv"), pad = zoraru::MakeScalar(5);
    // Words may stand before or between the arrays, but the arrays keep their own order: image,
    // kernel, then pad.
    zoraru::Result r = Call("ImFilterMex", 1, {full.get(), image.get(), conv.get(), k.get(), pad.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    const Nd want = filtertest::Correlate(img, filtertest::Reversed(ker), 1, 5, true);
    // "Full" gives 4 + 4 - 1 = 7 rows and 5 + 3 - 1 = 7 columns.
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{7, 7}));
    const std::vector<double> got = zoraru::Real<double>(r.outputs[0].get());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want.v[i], 1e-12);
}

TEST_F(ImFilter, FullSizesAndEmptyImages) {
    Array k = filtertest::ToHost<double>(ImFilterKernel43()), full = Text("Full");
    Array img57 = filtertest::ToHost<double>(filtertest::Make({5, 7}, 19));
    zoraru::Result r = Call("ImFilterMex", 1, {img57.get(), k.get(), full.get()});
    ASSERT_TRUE(r.ok());
    // 5 + 4 - 1 = 8 and 7 + 3 - 1 = 9.
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{8, 9}));
    // A 2-d image with a 3-d kernel: "Same" keeps the image's size, "Full" grows by k - 1.
    Array k3 = zoraru::MakeNumeric<double>(std::vector<double>(27, 1.0), {3, 3, 3});
    Array img55 = filtertest::ToHost<double>(filtertest::Make({5, 5}, 20));
    r = Call("ImFilterMex", 1, {img55.get(), k3.get()});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{5, 5}));
    r = Call("ImFilterMex", 1, {img55.get(), k3.get(), full.get()});
    ASSERT_TRUE(r.ok());
    // The image counts as 5 x 5 x 1, so the third dimension becomes 1 + 3 - 1 = 3.
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{7, 7, 3}));
    // Empty images: the empty result of the class, or the all-zero "Full" result.
    Array empty = zoraru::MakeNumeric<unsigned char>({}, {0, 5});
    r = Call("ImFilterMex", 1, {empty.get(), k.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{0, 5}));
    // The empty result must keep the class of the image and not fall back to double.
    EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), _mx2qv_GetClassID(empty.get()));
    Array empty00 = zoraru::MakeNumeric<float>({}, {0, 0});
    Array k33 = filtertest::ToHost<double>(ImFilterKernel33());
    r = Call("ImFilterMex", 1, {empty00.get(), k33.get(), full.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    // An empty image can still have a non-empty "Full" result: 0 + 3 - 1 = 2 in each direction,
    // with nothing but the zero border to sum.
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{2, 2}));
    EXPECT_EQ(zoraru::Real<float>(r.outputs[0].get()), std::vector<float>(4, 0.0f));
    Array emptyInt = zoraru::MakeNumeric<std::int32_t>({}, {0, 3});
    // This class is refused as unsupported in the Errors test when the image has elements, yet an
    // empty image of it is accepted.
    EXPECT_TRUE(Call("ImFilterMex", 1, {emptyInt.get(), k.get()}).ok());
    Array emptyK = zoraru::MakeNumeric<double>({}, {0, 0});
    // With image and kernel both empty, "Full" would need a size of 0 + 0 - 1, which does not
    // exist, so an error is expected.
    EXPECT_EQ(ErrorOf("ImFilterMex", 1, {empty00.get(), emptyK.get(), full.get()}), Msg("Dimension mismatch"));
}

TEST_F(ImFilter, NaNKernelStoresZeroInIntegerImages) {
    // Four dimensions send this through the N-dimensional path. NaN times any value, even a zero
    // from the border, is NaN, so each sum is NaN and must be stored as 0.
    Array img = filtertest::ToHost<short>(filtertest::Make({3, 3, 2, 2}, 21));
    Array k = zoraru::MakeNumeric<double>({std::nan(""), 1.0}, {1, 2});
    zoraru::Result r = Call("ImFilterMex", 1, {img.get(), k.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    for (short v : zoraru::Real<short>(r.outputs[0].get())) EXPECT_EQ(v, 0);
}

// A plane tall enough for several bands of rows, each with the border its rows reach,
// under every rule, with a kernel that reaches across band edges, on four threads.
TEST_F(ImFilter, BandsOfRowsTakeTheWholePlanesBorders) {
    // Called without arguments, SetThreadsMex returns the current setting. The Result is a
    // temporary that ends with this statement, so Clone is needed to keep the value for the
    // restore at the end.
    Array before = Call("SetThreadsMex", 1, {}).outputs.at(0).Clone();
    Array four = zoraru::MakeScalar(4);
    ASSERT_TRUE(Call("SetThreadsMex", 1, {four.get()}).ok());
    const Nd img = filtertest::Make({37, 530}, 27, 256);
    // Nine elements along the second dimension reach four to each side, further than the three of
    // the other kernel.
    const Nd tall = Nd{{3, 9}, {1, -2, 3, 0, 1, 2, -1, 4, 1, 2, 0, -3, 1, 1, -1, 2, 0, 1, 3, -2, 1, 0, 2, -1, 1, 1, 2}};
    for (const ImFilterCase& c : ImFilterCases()) {
        // Skipping "Full" leaves eight cases, each run with two kernels and two classes.
        if (c.full) continue;
        for (const Nd& k : {ImFilterKernel43(), tall}) {
            Expect<unsigned char>(img, k, c, 0);
            Expect<float>(img, k, c, 1e-6);
        }
    }
    // The thread count outlives the test and has to be put back. A failed ASSERT inside Expect
    // returns from Expect alone, so control still gets here.
    ASSERT_TRUE(Call("SetThreadsMex", 1, {before.get()}).ok());
}

TEST_F(ImFilter, ResultsDoNotDependOnThePoolSize) {
    // ASSERT_TRUE needs a function without a return value, and on failure it leaves this lambda,
    // not the test.
    auto setThreads = [&](int n) {
        Array a = zoraru::MakeScalar(n);
        ASSERT_TRUE(Call("SetThreadsMex", 1, {a.get()}).ok());
    };
    Array before = Call("SetThreadsMex", 1, {}).outputs.at(0).Clone();
    // Large enough for strips that pay for their threads: 1, 4 and all threads agree.
    const Nd img = filtertest::Make({900, 700}, 22, 256);
    Array k = filtertest::ToHost<double>(filtertest::Make({5, 4}, 23, 7, -3));
    // hardware_concurrency may return 0 when the count is unknown; the lower bound of 2 keeps the
    // comparison between one thread and several.
    const int all = std::max(2, static_cast<int>(std::thread::hardware_concurrency()));
    for (int run = 0; run < 6; ++run) {
        // Runs 0 and 1 use double, 2 and 3 unsigned char, 4 and 5 float. In each pair the even run
        // compares one thread with four and the odd run one thread with the full count.
        const int cls = run / 2;
        Array image = cls == 0 ? filtertest::ToHost<double>(img)
                               : (cls == 1 ? filtertest::ToHost<unsigned char>(img) : filtertest::ToHost<float>(img));
        setThreads(1);
        zoraru::Result one = Call("ImFilterMex", 1, {image.get(), k.get()});
        setThreads(run % 2 == 0 ? 4 : all);
        zoraru::Result many = Call("ImFilterMex", 1, {image.get(), k.get()});
        ASSERT_TRUE(one.ok() && many.ok());
        if (cls == 0) {
            // Equality is exact even for floating point, so the way work is split among threads
            // must not change the order in which the terms of an element are added.
            EXPECT_EQ(zoraru::Real<double>(one.outputs[0].get()), zoraru::Real<double>(many.outputs[0].get()));
        } else if (cls == 1) {
            EXPECT_EQ(zoraru::Real<unsigned char>(one.outputs[0].get()),
                      zoraru::Real<unsigned char>(many.outputs[0].get()));
        } else {
            EXPECT_EQ(zoraru::Real<float>(one.outputs[0].get()), zoraru::Real<float>(many.outputs[0].get()));
        }
    }
    ASSERT_TRUE(Call("SetThreadsMex", 1, {before.get()}).ok());
}

TEST_F(ImFilter, Errors) {
    Array img = filtertest::ToHost<double>(filtertest::Make({4, 4}, 24));
    Array k = filtertest::ToHost<double>(ImFilterKernel33());
    Array i32 = zoraru::MakeNumeric<std::int32_t>({1, 2, 3, 4}, {2, 2});
    EXPECT_EQ(ErrorOf("ImFilterMex", 1, {i32.get(), k.get()}), Msg("Unsupported type"));
    EXPECT_EQ(ErrorOf("ImFilterMex", 1, {img.get()}).find("ImFilter") != std::string::npos, true);
    Array conv = Text("Conv"), corr = Text("Corr"), bad = Text("mirror");
    // "Conv" already settles the orientation, so the second orientation word is left over and is
    // judged as a border word; hence the message lists the border rules. The scalar is a
    // temporary, but it lives until the whole call expression ends.
    const std::string leftover = ErrorOf("ImFilterMex", 1, {img.get(), k.get(), conv.get(), zoraru::MakeScalar(0).get(), corr.get()});
    EXPECT_NE(leftover.find("const, symmetric, replicate, circular"), std::string::npos) << leftover;
    EXPECT_NE(ErrorOf("ImFilterMex", 1, {img.get(), k.get(), zoraru::MakeScalar(0).get(), bad.get()})
                  .find("Instead, it's value is:'mirror'"),
              std::string::npos);
    // Logical is accepted for images but not for the kernel, and the message must name the
    // argument at fault.
    Array logicalK = zoraru::MakeLogical({true}, {1, 1});
    EXPECT_NE(ErrorOf("ImFilterMex", 1, {img.get(), logicalK.get()}).find("\"Kernel\""), std::string::npos);
    Array complexImg = zoraru::MakeComplex<double>({1, 2}, {0, 1}, {1, 2});
    EXPECT_NE(ErrorOf("ImFilterMex", 1, {complexImg.get(), k.get()}).find("Expecting a real valued array."),
              std::string::npos);
    // The third numeric array is taken as the pad value, which must have exactly one element.
    Array twoPads = zoraru::MakeNumeric<double>({1, 2}, {1, 2});
    EXPECT_NE(ErrorOf("ImFilterMex", 1, {img.get(), k.get(), twoPads.get()}).find("Expecting scalar."),
              std::string::npos);
}

}  // namespace
