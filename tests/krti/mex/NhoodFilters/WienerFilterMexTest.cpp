// WienerFilterMex end to end: the local-statistics formula written out here on the
// [0, 1] scale of each class, given and estimated noise (second output), per-plane
// pad values, border words anywhere, and the refusals.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "NhoodTestSupport.h"

using filtertest::Nd;
using zoraru::Array;

namespace {

// Indexed with mode - 1. The same mode number also goes to filtertest::Ext in the reference, so
// the order here must match the modes Ext knows, or the filter and the formula would use different
// border rules.
const char* kWienerWords[] = {"const", "symmetric", "replicate", "circular"};  // modes 1 .. 4

// Maps a class's range onto [0, 1]: lo is the class minimum and span is maximum minus minimum. For
// int16, {-32768, 65535} takes -32768 to 0 and 32767 to 1. The floating classes use {0, 1}, which
// leaves their values as they are.
struct WienerScale {
    double lo, span;  // unit = (v - lo) / span
};

// Filters every plane of img (values in the class's units) by the formula; noise < 0
// asks for the estimate, written back per plane.
std::vector<double> WienerDirect(const Nd& img, int w, int h, int mode, const std::vector<double>& pads,
                                 WienerScale sc, std::vector<double>& noise, bool estimate) {
    const long M = img.Dim(0), N = img.Dim(1), P = img.Dim(2);
    std::vector<double> out(img.v.size());
    for (long p = 0; p < P; ++p) {
        // Each plane is copied out as a 2-D image of its own, so the border rule extends it from
        // its own samples and pads[p] and cannot run on into the next plane.
        Nd plane;
        plane.dims = {img.Dim(0), img.Dim(1)};
        plane.v.assign(img.v.begin() + p * M * N, img.v.begin() + (p + 1) * M * N);
        std::vector<double> mean(M * N), var(M * N);
        double total = 0;
        for (long c = 0; c < N; ++c)
            for (long r = 0; r < M; ++r) {
                double s = 0, q = 0;
                for (long j = 0; j < h; ++j)
                    for (long i = 0; i < w; ++i) {
                        // The border is applied in class units and the sample scaled afterwards,
                        // so a pad of 9 on uint8 enters the sums as 9 / 255. An even side leans
                        // back: w = 4 covers offsets -2 to 1.
                        const double v = (filtertest::Ext(plane, {r + i - w / 2, c + j - h / 2}, mode, pads[p]) - sc.lo) / sc.span;
                        s += v;
                        q += v * v;
                    }
                const double n = static_cast<double>(w) * h;
                mean[r + c * M] = s / n;
                // The variance divides by the full window count n, not by n - 1.
                var[r + c * M] = q / n - (s / n) * (s / n);
                total += var[r + c * M];
            }
        // The estimate is the mean of the local variances, so it needs the whole plane finished
        // before the second pass can use it. It replaces whatever the caller had in noise[p], and
        // Expect later compares it with the second output.
        if (estimate) noise[p] = total / (M * N);
        // The formula works with the level rounded to single precision, while noise[p] keeps the
        // double for the comparison of levels.
        const double nz = static_cast<float>(noise[p]);
        for (long k = 0; k < M * N; ++k) {
            const double u = (plane.v[k] - sc.lo) / sc.span, m = mean[k], s2 = var[k];
            // Where the variance does not exceed the noise, f is 0 and the pixel becomes the local
            // mean. With s2 = 0.04 and nz = 0.01, f = 0.03 / 0.04 = 0.75, so u = 0.5 over m = 0.4
            // gives 0.475. A flat window with zero noise has den = 0, and the test on den avoids 0
            // / 0.
            const double den = std::max(s2, nz);
            const double f = den > 0 ? std::max(s2 - nz, 0.0) / den : 0.0;
            out[p * M * N + k] = (m + f * (u - m)) * sc.span + sc.lo;
        }
    }
    return out;
}

class WienerFilter : public EntryPointTest {
protected:
    // Runs the filter with two outputs and checks both against WienerDirect. The noise level is on
    // the [0, 1] scale, and a negative one asks for the estimate; pads and tol are in the units of
    // class T.
    template <class T>
    void Expect(const Nd& img, int w, int h, int mode, const std::vector<double>& pads, double givenNoise,
                WienerScale sc, double tol) {
        Array image = filtertest::ToHost<T>(img);
        Array size = Row<double>({double(w), double(h)});
        Array noiseArg = givenNoise < 0 ? zoraru::MakeNumeric<double>({}, {0, 0}) : zoraru::MakeScalar(givenNoise);
        Array word = Text(kWienerWords[mode - 1]), pv = Text("PadVal");
        Array padArg = Row<double>(pads);
        zoraru::Result r =
            Call("WienerFilterMex", 2, {image.get(), pv.get(), padArg.get(), size.get(), word.get(), noiseArg.get()});
        ASSERT_TRUE(r.ok()) << r.error;
        std::vector<double> storedPads = pads;
        // The reference gets the pads as class T holds them. WienerDirect reads pads[p] for each
        // plane, so a single pad is repeated to one per plane.
        for (double& p : storedPads) p = filtertest::Store<T>(p);
        if (storedPads.size() == 1) storedPads.assign(img.Dim(2), storedPads[0]);
        std::vector<double> noise(img.Dim(2), givenNoise);
        const std::vector<double> want = WienerDirect(img, w, h, mode, storedPads, sc, noise, givenNoise < 0);
        const std::vector<double> got = filtertest::FromHost<T>(r.outputs[0].get());
        ASSERT_EQ(got.size(), want.size());
        // WienerDirect returns unrounded values, so they pass through Store<T> before the
        // comparison. A tol of 1 then allows the integer classes one level of difference.
        for (std::size_t i = 0; i < got.size(); ++i)
            ASSERT_NEAR(got[i], filtertest::Store<T>(want[i]), tol) << "element " << i << " mode " << mode;
        const std::vector<double> levels = zoraru::Real<double>(r.outputs[1].get());
        ASSERT_EQ(levels.size(), noise.size());
        // The relative part leaves room for a level held in single precision: 0.01 as a float is
        // off by about 2e-10, against the 1.1e-8 allowed here.
        for (std::size_t p = 0; p < levels.size(); ++p) EXPECT_NEAR(levels[p], noise[p], 1e-9 + 1e-6 * noise[p]);
    }
};

TEST_F(WienerFilter, FormulaForEveryClassGivenAndEstimatedNoise) {
    const Nd img = filtertest::Make({9, 8}, 61, 200);
    for (int mode = 1; mode <= 4; ++mode)
        for (double noise : {-1.0, 0.01}) {
            Expect<std::uint8_t>(img, 3, 3, mode, {9}, noise, {0, 255}, 1);
            Expect<std::int8_t>(filtertest::Make({9, 8}, 62, 250, -125), 3, 5, mode, {-9}, noise, {-128, 255}, 1);
            Expect<std::uint16_t>(filtertest::Make({9, 8}, 63, 60000), 4, 4, mode, {9}, noise, {0, 65535}, 1);
            Expect<std::int16_t>(filtertest::Make({9, 8}, 64, 60000, -30000), 3, 3, mode, {9}, noise, {-32768, 65535}, 1);
            // The floating images are not scaled to [0, 1], so the noise is raised to suit their
            // larger variances: 0.01 becomes 1, and -1 becomes -100, which still asks for the
            // estimate.
            Expect<float>(filtertest::Make({9, 8}, 65, 100), 5, 3, mode, {0.5}, noise * 100, {0, 1}, 1e-4);
            Expect<double>(filtertest::Make({9, 8}, 66, 100), 3, 3, mode, {0.5}, noise * 100, {0, 1}, 1e-4);
        }
}

// Planes tall enough for several row bands, on one and four threads: the formula, and
// bit for bit the same image and levels on both pool sizes.
TEST_F(WienerFilter, RowBandsOnOneAndFourThreads) {
    // The pool size outlives a call, so it is kept here and put back at the end of the test. Clone
    // gives a copy that survives the temporary result.
    const Array before = Call("SetThreadsMex", 1, {}).outputs.at(0).Clone();
    const Nd bytes = filtertest::Make({23, 151, 2}, 71, 256);
    const Nd reals = filtertest::Make({31, 140}, 72, 1000);
    for (int threads : {1, 4}) {
        nhoodtest::SetPool(threads);
        Expect<std::uint8_t>(bytes, 3, 5, 2, {0, 7}, -1, {0, 255}, 1);
        Expect<float>(reals, 5, 4, 1, {3}, -1, {0, 1}, 1e-2);
        Expect<std::int16_t>(filtertest::Make({19, 133}, 73, 60000, -30000), 3, 3, 3, {0}, 0.001, {-32768, 65535}, 1);
    }
    const Array size = Row<double>({5, 3});
    // The argument zero only carries the sample type; its value is not used. ASSERT_TRUE leaves
    // just the lambda on failure, which therefore has to return void.
    auto sameOnBoth = [&](const Array& image, auto zero) {
        typedef decltype(zero) T;
        std::vector<std::vector<T>> out;
        std::vector<std::vector<double>> levels;
        for (int threads : {1, 4}) {
            nhoodtest::SetPool(threads);
            zoraru::Result r = Call("WienerFilterMex", 2, {image.get(), size.get()});
            ASSERT_TRUE(r.ok()) << r.error;
            out.push_back(zoraru::Real<T>(r.outputs[0].get()));
            levels.push_back(zoraru::Real<double>(r.outputs[1].get()));
        }
        // memcmp reads out[0].size() samples from both buffers, so the sizes must agree first.
        // Unlike ==, it also tells 0.0 from -0.0.
        ASSERT_EQ(out[0].size(), out[1].size());
        EXPECT_EQ(std::memcmp(out[0].data(), out[1].data(), out[0].size() * sizeof(T)), 0);
        EXPECT_EQ(std::memcmp(levels[0].data(), levels[1].data(), levels[0].size() * sizeof(double)), 0);
    };
    sameOnBoth(filtertest::ToHost<std::uint8_t>(bytes), std::uint8_t(0));
    sameOnBoth(filtertest::ToHost<float>(reals), 0.0f);
    sameOnBoth(filtertest::ToHost<double>(reals), 0.0);
    ASSERT_TRUE(Call("SetThreadsMex", 1, {before.get()}).ok());
}

TEST_F(WienerFilter, PlanesArePaddedWithTheirOwnValues) {
    const Nd img = filtertest::Make({6, 5, 3}, 67, 200);
    for (int mode = 1; mode <= 4; ++mode) {
        // Three pads for three planes are taken one each; the single 50 in the next call serves
        // all three planes.
        Expect<std::uint8_t>(img, 3, 3, mode, {0, 1, 2}, -1, {0, 255}, 1);
        Expect<double>(img, 3, 4, mode, {50}, -1, {0, 1}, 1e-3);
    }
}

TEST_F(WienerFilter, DefaultsAndInt16PadsWithZero) {
    const Nd img = filtertest::Make({7, 6}, 68, 2000, -1000);
    Array image = filtertest::ToHost<std::int16_t>(img);
    zoraru::Result r = Call("WienerFilterMex", 2, {image.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    std::vector<double> noise(1, -1);
    // The default pad is 0 in class units, which is 32768 / 65535, about 0.5, on the unit scale. A
    // pad of 0 on the unit scale would be -32768 and would darken the border.
    const std::vector<double> want = WienerDirect(img, 3, 3, 1, {0}, {-32768, 65535}, noise, true);
    const std::vector<double> got = filtertest::FromHost<std::int16_t>(r.outputs[0].get());
    for (std::size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], filtertest::Store<std::int16_t>(want[i]), 1);
    // The border word anywhere, in any case.
    Array sym = Text("Symmetric");
    // The word stands before the image and in mixed case, and only one output is requested, so the
    // levels are not compared here.
    r = Call("WienerFilterMex", 1, {sym.get(), image.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    const std::vector<double> wantSym = WienerDirect(img, 3, 3, 2, {0}, {-32768, 65535}, noise, true);
    const std::vector<double> gotSym = filtertest::FromHost<std::int16_t>(r.outputs[0].get());
    for (std::size_t i = 0; i < gotSym.size(); ++i) ASSERT_NEAR(gotSym[i], filtertest::Store<std::int16_t>(wantSym[i]), 1);
}

TEST_F(WienerFilter, Errors) {
    Array img = filtertest::ToHost<double>(filtertest::Make({5, 5}, 69, 10));
    // Each pair fails in a different dimension, so both sides are checked. The scalar 5 is refused
    // as well, but its message is left open.
    Array s25 = Row<double>({2, 5}), s51 = Row<double>({5, 1}), s5 = zoraru::MakeScalar(5);
    EXPECT_EQ(ErrorOf("WienerFilterMex", 1, {img.get(), s25.get()}), Msg("Nhood Size must be >2 in both dimensions"));
    EXPECT_EQ(ErrorOf("WienerFilterMex", 1, {img.get(), s51.get()}), Msg("Nhood Size must be >2 in both dimensions"));
    EXPECT_NE(ErrorOf("WienerFilterMex", 1, {img.get(), s5.get()}), "");
    Array cube = filtertest::ToHost<double>(filtertest::Make({4, 4, 3}, 70, 10));
    Array pv = Text("PadVal"), two = Row<double>({1, 2});
    // Two pads for three planes are neither one value nor one per plane.
    EXPECT_EQ(ErrorOf("WienerFilterMex", 1, {cube.get(), pv.get(), two.get()}),
              Msg("Padding val must be single value, or a value per plane"));
    Array i32 = zoraru::MakeNumeric<std::int32_t>({1, 2, 3, 4}, {2, 2});
    EXPECT_EQ(ErrorOf("WienerFilterMex", 1, {i32.get()}), Msg("unsupported data type"));
    // Logical images are refused with a message naming the argument, int32 images with one about
    // the data type.
    Array lg = zoraru::MakeLogical({true, false, true, true}, {2, 2});
    EXPECT_NE(ErrorOf("WienerFilterMex", 1, {lg.get()}).find("\"Image\""), std::string::npos);
    // The two empty arrays fill the size and noise places, so the second border word is what
    // remains to be refused.
    Array c1 = Text("const"), c2 = Text("circular"), e = zoraru::MakeNumeric<double>({}, {0, 0});
    EXPECT_NE(ErrorOf("WienerFilterMex", 1, {img.get(), e.get(), e.get(), c1.get(), c2.get()})
                  .find("const, symmetric, replicate, circular, PadVal"),
              std::string::npos);
    EXPECT_NE(ErrorOf("WienerFilterMex", 0, {img.get()}).find("WienerFilter"), std::string::npos);
    EXPECT_NE(ErrorOf("WienerFilterMex", 3, {img.get()}).find("WienerFilter"), std::string::npos);
    // An empty image returns at once.
    Array empty = zoraru::MakeNumeric<double>({}, {0, 4});
    // The size {2, 5} is refused above for a 5 x 5 image but passes here, because an empty image
    // returns before the size is checked.
    zoraru::Result r = Call("WienerFilterMex", 1, {empty.get(), s25.get()});
    ASSERT_TRUE(r.ok()) << r.error;
}

}  // namespace
