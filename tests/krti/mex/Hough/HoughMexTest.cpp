// HoughMex end to end: axes, the accumulator against a vote written out here (both
// sides of 1000 pixels, two pool sizes), peaks on hand-made accumulators, segments
// and bin pixels of drawn lines, and the messages.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "MexTestSupport.h"

using zoraru::Array;

namespace {

// Wraps the two calls that most tests repeat: setting the thread count and running the transform,
// whose outputs are the accumulator, the theta axis and the rho axis, in that order.
class Hough : public EntryPointTest {
protected:
    // Returns void because ASSERT_TRUE leaves the function with a plain return. A failed assertion
    // therefore ends this helper, not the test that called it.
    void SetThreads(int n) {
        Array a = zoraru::MakeScalar(n);
        ASSERT_TRUE(Call("SetThreadsMex", 1, {a.get()}).ok());
    }
    // A failure is reported here and the result is returned either way. Passing nlhs = 1 asks for
    // the accumulator alone.
    zoraru::Result Transform(const Array& image, int nlhs = 3) {
        Array op = Text("HoughTransform");
        zoraru::Result r = Call("HoughMex", nlhs, {op.get(), image.get()});
        EXPECT_TRUE(r.ok()) << r.error;
        return r;
    }
};

// A logical image with the given (row, column) pixels set.
Array Picture(unsigned M, unsigned N, const std::vector<std::pair<unsigned, unsigned>>& pixels) {
    // Storage is column by column, so pixel (r, c) is element r + c * M. Listing a pixel twice
    // does no harm.
    std::vector<bool> v(M * N, false);
    for (const auto& p : pixels) v[p.first + p.second * M] = true;
    return zoraru::MakeLogical(v, {M, N});
}

// Exactly count distinct pixels, so that a case of 999 really stays under 1000. count must not
// exceed M * N, or the loop would never end. The output of mt19937 is fixed by the standard, so a
// seed gives the same pixels everywhere.
std::vector<std::pair<unsigned, unsigned>> RandomPixels(unsigned M, unsigned N, unsigned count, unsigned seed) {
    std::mt19937 gen(seed);
    std::vector<bool> used(M * N, false);
    std::vector<std::pair<unsigned, unsigned>> p;
    while (p.size() < count) {
        const unsigned i = gen() % (M * N);
        if (used[i]) continue;
        used[i] = true;
        // Turns the element index back into row and column: with M = 60, i = 125 is row 5 of
        // column 2.
        p.push_back({i % M, i / M});
    }
    return p;
}

// The vote written out from its rule: angle a = pi/2 - theta (single precision), a
// pixel at host row r and column c lands in bin round(r cos a + c sin a) + L with the
// products and sums in single precision and halves to even.
std::vector<float> Vote(unsigned M, unsigned N, const std::vector<std::pair<unsigned, unsigned>>& pixels) {
    // L is the image diagonal rounded up, the largest distance a bin must hold. For 100 x 50 it is
    // ceil(sqrt(99^2 + 49^2)) = ceil(110.46) = 111, which gives 2 * 111 + 1 = 223 rows.
    const double L = std::ceil(std::sqrt(double(M - 1) * (M - 1) + double(N - 1) * (N - 1)));
    const unsigned nr = unsigned(2 * L + 1), nt = 180;
    std::vector<float> h(nr * nt, 0.0f);
    // The angle is kept in double and grows by repeated addition, and is narrowed to single only
    // for use. Results are compared exactly, so a change of precision or order of operations here
    // could move a pixel near a bin boundary.
    double angle = -3.141592653589793 / 2;
    for (unsigned t = 0; t < nt; ++t) {
        // Runs from pi at t = 0 down through pi / 2 at t = 90, where theta is about 0.
        const float a = static_cast<float>(angle) * -1.0f + 1.5707964f;
        const float c = std::cos(a), s = std::sin(a);
        for (const auto& p : pixels) {
            // Adding L moves the range -L to L to 0 to 2L, so the bin index is not negative.
            const float v = (float(p.first) * c + float(p.second) * s) + float(L);
            // nearbyint follows the current rounding mode, by default halves to even: 2.5 becomes
            // 2 and 3.5 becomes 4. Each angle owns one column of nr bins, and every pixel votes
            // once in each column.
            h[unsigned(std::nearbyint(v)) + t * nr] += 1;
        }
        angle += (3.141592653589793 / 2) / 90;
    }
    return h;
}

// cls picks the class: 0 double, 1 single, otherwise int32. The int32 form drops fractions, so the
// callers pass whole numbers.
Array Accumulator(const std::vector<double>& v, unsigned M, unsigned N, int cls) {
    if (cls == 0) return zoraru::MakeNumeric<double>(v, {M, N});
    if (cls == 1) return zoraru::MakeNumeric<float>(std::vector<float>(v.begin(), v.end()), {M, N});
    return zoraru::MakeNumeric<std::int32_t>(std::vector<std::int32_t>(v.begin(), v.end()), {M, N});
}

TEST_F(Hough, Axes) {
    Array img = Picture(100, 50, {{3, 4}, {50, 20}});
    zoraru::Result r = Transform(img);
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{223, 180}));
    EXPECT_EQ(DimsOf(r.outputs[1]), (std::vector<unsigned>{1, 180}));
    EXPECT_EQ(DimsOf(r.outputs[2]), (std::vector<unsigned>{1, 223}));
    const std::vector<float> theta = zoraru::Real<float>(r.outputs[1].get()), rho = zoraru::Real<float>(r.outputs[2].get());
    // The axes are in degrees and single precision, hence the tolerance. Theta ends at 89, since
    // 90 would describe the same lines as -90.
    for (unsigned i = 0; i < 180; ++i) EXPECT_NEAR(theta[i], -90.0 + i, 2e-5);
    for (unsigned i = 0; i < 223; ++i) EXPECT_NEAR(rho[i], -111.0 + i, 1e-5);
    // Names are accepted in any letter case. A resolution of 0.7 is adjusted to divide 90 evenly:
    // 90 / 0.7 = 128.57 is rounded up to 129 steps on each side, so there are 258 angles spaced 90
    // / 129 = 0.6977 apart.
    Array op = Text("houghtransform"), name = Text("thetaresolution"), res = zoraru::MakeScalar(0.7);
    zoraru::Result f = Call("HoughMex", 2, {op.get(), img.get(), name.get(), res.get()});
    ASSERT_TRUE(f.ok()) << f.error;
    EXPECT_EQ(DimsOf(f.outputs[0]), (std::vector<unsigned>{223, 258}));
    const std::vector<float> fine = zoraru::Real<float>(f.outputs[1].get());
    ASSERT_EQ(fine.size(), 258u);
    for (unsigned i = 0; i < 258; ++i) EXPECT_NEAR(fine[i], -90.0 + i * 90.0 / 129, 2e-5);
    // One pixel: a single distance sample, every angle votes in it.
    zoraru::Result one = Transform(Picture(1, 1, {{0, 0}}));
    EXPECT_EQ(DimsOf(one.outputs[0]), (std::vector<unsigned>{1, 180}));
    EXPECT_EQ(zoraru::Real<float>(one.outputs[0].get()), std::vector<float>(180, 1.0f));
    zoraru::Result none = Transform(Picture(1, 1, {}));
    EXPECT_EQ(zoraru::Real<float>(none.outputs[0].get()), std::vector<float>(180, 0.0f));
}

TEST_F(Hough, AccumulatorAgainstTheVote) {
    Array before = Call("SetThreadsMex", 1, {}).outputs.at(0).Clone();
    // 999 and 1000 pixels on the same image size test both sides of the limit. The count also
    // serves as the seed.
    const struct {
        unsigned M, N, count;
    } cases[] = {{60, 45, 300}, {70, 80, 999}, {70, 80, 1000}, {90, 64, 2500}};
    for (const auto& c : cases) {
        const auto pixels = RandomPixels(c.M, c.N, c.count, c.count);
        Array img = Picture(c.M, c.N, pixels);
        const std::vector<float> want = Vote(c.M, c.N, pixels);
        for (int threads : {1, 4}) {
            SetThreads(threads);
            zoraru::Result r = Transform(img, 1);
            // Exact equality of floats is intended: the counts are whole numbers and must not
            // depend on the number of threads.
            EXPECT_EQ(zoraru::Real<float>(r.outputs[0].get()), want) << c.count << " pixels, " << threads;
        }
    }
    // Any class: non-zero is set.
    std::vector<double> values(30 * 20, 0.0);
    const auto pixels = RandomPixels(30, 20, 40, 3);
    // Negative and large values alternate, and each must add one vote, not its own weight.
    for (size_t i = 0; i < pixels.size(); ++i) values[pixels[i].first + pixels[i].second * 30] = i % 2 ? -2.0 : 200.0;
    Array dbl = zoraru::MakeNumeric<double>(values, {30, 20});
    EXPECT_EQ(zoraru::Real<float>(Transform(dbl, 1).outputs[0].get()), Vote(30, 20, pixels));
    ASSERT_TRUE(Call("SetThreadsMex", 1, {before.get()}).ok());
}

TEST_F(Hough, PeaksOnHandMadeAccumulators) {
    Array op = Text("HoughPeaks");
    // Puts the operation name and the accumulator in front of the optional inputs. On failure it
    // returns {-1}, which equals none of the expected results, since indices start at 1. The
    // output has q rows and 2 columns, so all rho indices come first, then all theta indices.
    auto peaks = [&](const Array& h, std::vector<const mxArray*> more) {
        std::vector<const mxArray*> in = {op.get(), h.get()};
        in.insert(in.end(), more.begin(), more.end());
        zoraru::Result r = Call("HoughMex", 1, in);
        EXPECT_TRUE(r.ok()) << r.error;
        return r.ok() ? zoraru::Real<double>(r.outputs[0].get()) : std::vector<double>{-1};
    };
    // 6 x 5, ties at (2, 2) and (4, 1) (host row, column): the lower column first.
    std::vector<double> v(30, 0.0);
    v[1 + 1 * 6] = 9;
    v[3 + 0 * 6] = 9;
    v[5 + 4 * 6] = 7;
    v[0 + 3 * 6] = 4;
    // A 1 x 1 neighbourhood clears only the peak itself, and the threshold of 1 keeps the zeros
    // out, so all four cells are found, largest first.
    Array num = zoraru::MakeScalar(4), nh = Text("NHoodSize"), one = Row<double>({1, 1}), th = Text("Threshold"),
          low = zoraru::MakeScalar(1);
    for (int cls = 0; cls < 3; ++cls) {
        Array h = Accumulator(v, 6, 5, cls);
        // [rho index, theta index] per row: (4,1), (2,2), (6,5), (1,4).
        EXPECT_EQ(peaks(h, {num.get(), nh.get(), one.get(), th.get(), low.get()}),
                  (std::vector<double>{4, 2, 6, 1, 1, 2, 5, 4}))
            << cls;
        // Default threshold: half the largest, so the 4 is not a peak.
        EXPECT_EQ(peaks(h, {num.get(), nh.get(), one.get()}), (std::vector<double>{4, 2, 6, 1, 2, 5})) << cls;
        // Default count: one peak.
        EXPECT_EQ(peaks(h, {}), (std::vector<double>{4, 1})) << cls;
        // A 5 x 3 neighbourhood at the edge clears rows 2..6 of columns 1..2 only.
        Array wide = Row<double>({5, 3});
        // Clearing around (4, 1) also removes the equal 9 at (2, 2), so the 7 and the 4 follow.
        EXPECT_EQ(peaks(h, {num.get(), nh.get(), wide.get(), th.get(), low.get()}),
                  (std::vector<double>{4, 6, 1, 1, 5, 4}))
            << cls;
        // Threshold 7.5: the 7 is not a peak.
        Array t = zoraru::MakeScalar(7.5);
        // The options come in the opposite order here, which must make no difference.
        EXPECT_EQ(peaks(h, {num.get(), th.get(), t.get(), nh.get(), one.get()}), (std::vector<double>{4, 2, 1, 2}));
        // Asking for zero peaks is valid and gives an empty result, not an error.
        Array zero = zoraru::MakeScalar(0);
        zoraru::Result e = Call("HoughMex", 1, {op.get(), h.get(), zero.get()});
        ASSERT_TRUE(e.ok()) << e.error;
        EXPECT_EQ(zoraru::detail::Count(e.outputs[0].get()), 0u);
        // Even sizes reach one cell further after the peak than before it.
        std::vector<double> col(8, 0.0);
        col[3] = 9;
        col[5] = 8;
        col[1] = 7;
        Array c = Accumulator(col, 8, 1, cls), two = zoraru::MakeScalar(2);
        // The values 7, 9, 8 stand in rows 2, 4, 6. Size 4 clears rows 3 to 6 around the 9, so the
        // 7 in row 2 is next. Size 3 clears 3 to 5 and leaves the 8. Size 5 clears 2 to 6, and
        // nothing reaches the threshold any more. Size 0.5 is accepted and clears neither
        // neighbour.
        const struct {
            double size;
            std::vector<double> want;
        } sizes[] = {{4, {4, 2, 1, 1}}, {3, {4, 6, 1, 1}}, {5, {4, 1}}, {0.5, {4, 6, 1, 1}}};
        for (const auto& z : sizes) {
            Array size = Row<double>({z.size, 1});
            EXPECT_EQ(peaks(c, {two.get(), nh.get(), size.get(), th.get(), low.get()}), z.want) << z.size;
        }
    }
    // int32: a threshold of 6.5 is reached by 7, not by 6.
    std::vector<double> w(6, 0.0);
    w[2] = 6;
    Array i32 = Accumulator(w, 3, 2, 2), t = zoraru::MakeScalar(6.5), n1 = zoraru::MakeScalar(1);
    // Truncating the threshold to 6 for an integer accumulator would wrongly admit this cell.
    EXPECT_EQ(peaks(i32, {n1.get(), th.get(), t.get()}), std::vector<double>{});
    w[2] = 7;
    Array i32b = Accumulator(w, 3, 2, 2);
    EXPECT_EQ(peaks(i32b, {n1.get(), th.get(), t.get()}), (std::vector<double>{3, 1}));
    // Zeros: every peak a cell of its own.
    Array zeros = Accumulator(std::vector<double>(12, 0.0), 4, 3, 2), three = zoraru::MakeScalar(3);
    // With a largest value of 0 the default threshold is 0 as well, and a zero reaches it. The
    // first three cells of column 1 are taken in storage order.
    EXPECT_EQ(peaks(zeros, {three.get()}), (std::vector<double>{1, 2, 3, 1, 1, 1}));
    Array many = zoraru::MakeScalar(20);
    // Only 12 cells exist, so 20 requested peaks become 12, each with two indices.
    EXPECT_EQ(peaks(zeros, {many.get()}).size(), 24u);
    // Peaks count given as int8.
    Array i8 = zoraru::MakeNumeric<std::int8_t>({2}, {1, 1});
    EXPECT_EQ(peaks(zeros, {i8.get()}).size(), 4u);
    Array u16 = zoraru::MakeNumeric<std::uint16_t>(std::vector<std::uint16_t>(4, 1), {2, 2});
    EXPECT_EQ(ErrorOf("HoughMex", 1, {op.get(), u16.get()}), Msg("first input is expected to be int32,single or double"));
}

TEST_F(Hough, SegmentsAndBinPixelsOfDrawnLines) {
    const unsigned M = 40, N = 50;
    std::vector<std::pair<unsigned, unsigned>> pixels;
    // The two lines share pixel (27, 20), reached by the diagonal at k = 12, so each segment has
    // to be followed through the crossing.
    for (unsigned r = 5; r <= 30; ++r) pixels.push_back({r, 20});  // column 20, rows 5..30
    for (unsigned k = 0; k <= 20; ++k) pixels.push_back({15 + k, 8 + k});  // a diagonal
    Array img = Picture(M, N, pixels);
    zoraru::Result t = Transform(img);
    // The 11 x 11 neighbourhood clears the bins around the first peak, so that the second peak is
    // the other line and not a near copy of the same one.
    Array peaksOp = Text("HoughPeaks"), two = zoraru::MakeScalar(2), nh = Text("NHoodSize"), size = Row<double>({11, 11});
    zoraru::Result p = Call("HoughMex", 1, {peaksOp.get(), t.outputs[0].get(), two.get(), nh.get(), size.get()});
    ASSERT_TRUE(p.ok()) << p.error;
    ASSERT_EQ(DimsOf(p.outputs[0]), (std::vector<unsigned>{2, 2}));
    Array linesOp = Text("HoughLines"), minName = Text("MinLength"), minLength = zoraru::MakeScalar(10);
    // Struct results: their fields are host arrays too; the fixture checks the count at the end.
    zoraru::Result l = zoraru::Call("HoughMex", 1,
                            {linesOp.get(), img.get(), t.outputs[1].get(), t.outputs[2].get(), p.outputs[0].get(),
                             minName.get(), minLength.get()});
    ASSERT_TRUE(l.ok()) << l.error;
    const mxArray* s = l.outputs[0].get();
    // One segment for each peak: neither line may be split at the crossing or elsewhere.
    ASSERT_EQ(DimsOf(l.outputs[0]), (std::vector<unsigned>{1, 2}));
    std::vector<std::vector<double>> ends;
    for (int i = 0; i < 2; ++i) {
        const std::vector<double> p1 = zoraru::Real<double>(_mx2qv_GetFieldByNumber(s, i, zoraru::FieldNumber(s, "point1")));
        const std::vector<double> p2 = zoraru::Real<double>(_mx2qv_GetFieldByNumber(s, i, zoraru::FieldNumber(s, "point2")));
        const double theta = zoraru::Real<double>(_mx2qv_GetFieldByNumber(s, i, zoraru::FieldNumber(s, "theta")))[0] * 3.141592653589793 / 180;
        const double rho = zoraru::Real<double>(_mx2qv_GetFieldByNumber(s, i, zoraru::FieldNumber(s, "rho")))[0];
        for (const auto& q : {p1, p2}) {
            // The segment's theta, in degrees, and rho must describe its own end points: with
            // 0-based x and y, x cos(theta) + y sin(theta) is rho to within half a distance bin.
            EXPECT_NEAR((q[0] - 1) * std::cos(theta) + (q[1] - 1) * std::sin(theta), rho, 0.5) << i;
        }
        ends.push_back({p1[0], p1[1], p2[0], p2[1]});
    }
    // Sorting makes the check independent of which line had the first peak. The diagonal starts at
    // x = 9 and so comes before the column at x = 21.
    std::sort(ends.begin(), ends.end());
    // [x y] = [column row], 1-based.
    EXPECT_EQ(ends[0], (std::vector<double>{9, 16, 29, 36}));
    EXPECT_EQ(ends[1], (std::vector<double>{21, 6, 21, 31}));
    // The bin pixels of the first peak, ordered along its line.
    const std::vector<double> pk = zoraru::Real<double>(p.outputs[0].get());
    // The peaks are a 2 x 2 array stored by columns, so elements 0 and 2 form its first row. The
    // bin takes the pair in that same order.
    Array pixOp = Text("HoughPixels"), bin = Row<double>({pk[0], pk[2]});
    zoraru::Result b = Call("HoughMex", 1, {pixOp.get(), img.get(), t.outputs[1].get(), t.outputs[2].get(), bin.get()});
    ASSERT_TRUE(b.ok()) << b.error;
    const std::vector<double> xy = zoraru::Real<double>(b.outputs[0].get());
    const unsigned n = unsigned(xy.size() / 2);
    // The shorter line has 21 pixels, so this holds whichever line gave the first peak.
    ASSERT_GE(n, 21u);
    // Equal x at both ends means a vertical line, where only y can increase. Adding n then moves
    // the comparison from the x column to the y column.
    const bool byRows = xy[0] == xy[n - 1];
    for (unsigned i = 1; i < n; ++i) EXPECT_LT(xy[i - 1 + (byRows ? n : 0)], xy[i + (byRows ? n : 0)]);
    // A minimum length no segment reaches: a 1 x 0 struct array.
    Array long_ = zoraru::MakeScalar(100);
    zoraru::Result e = zoraru::Call("HoughMex", 1,
                            {linesOp.get(), img.get(), t.outputs[1].get(), t.outputs[2].get(), p.outputs[0].get(),
                             minName.get(), long_.get()});
    ASSERT_TRUE(e.ok()) << e.error;
    EXPECT_EQ(DimsOf(e.outputs[0]), (std::vector<unsigned>{1, 0}));
}

TEST_F(Hough, Messages) {
    Array img = Picture(5, 6, {{1, 1}}), tr = Text("HoughTransform"), lines = Text("HoughLines"),
          pix = Text("HoughPixels");
    EXPECT_EQ(ErrorOf("HoughMex", 1, {}), "no inputs");
    // The transform insists on an output: a call with nlhs = 0 is refused.
    EXPECT_EQ(ErrorOf("HoughMex", 0, {tr.get(), img.get()}), Msg("Hough: number of output arguments must be at least 1."));
    Array res = Text("ThetaResolution"), ninety = zoraru::MakeScalar(90);
    EXPECT_EQ(ErrorOf("HoughMex", 1, {tr.get(), img.get(), res.get(), ninety.get()}),
              Msg("The theta resolution must be <90 [degrees]"));
    // Letter case is ignored in operation names, but a shortened name is not accepted.
    Array partial = Text("HoughPeak");
    EXPECT_NE(ErrorOf("HoughMex", 1, {partial.get(), img.get()}).find("Error while evaluating input argument #1"),
              std::string::npos);
    Array foo = Text("Foo"), three = zoraru::MakeScalar(3);
    // The text is matched letter for letter, including its spelling, and lists the valid option
    // names.
    EXPECT_NE(ErrorOf("HoughMex", 1, {tr.get(), img.get(), foo.get(), three.get()})
                  .find("Excpecting one of the following strings:\nRhoResolution, ThetaResolution"),
              std::string::npos);
    zoraru::Result t = Transform(img);
    // The transform returns its axes as 1 x n rows and those are accepted; a 3 x 1 theta draws
    // this message.
    Array column = zoraru::MakeNumeric<double>({1, 2, 3}, {3, 1}), peaks = Row<double>({1, 1}),
          peaks3 = Row<double>({1, 1, 1});
    EXPECT_EQ(ErrorOf("HoughMex", 1, {lines.get(), img.get(), column.get(), t.outputs[2].get(), peaks.get()}),
              Msg("theta and rho are expected to be column vectors"));
    EXPECT_EQ(ErrorOf("HoughMex", 1, {lines.get(), img.get(), t.outputs[1].get(), t.outputs[2].get(), peaks3.get()}),
              Msg("Peaks should be q * 2 array"));
    EXPECT_EQ(ErrorOf("HoughMex", 1, {pix.get(), img.get(), t.outputs[1].get(), t.outputs[2].get(), peaks3.get()}),
              Msg("'bin' argument is expected to be of the from [theta index,rho index]."));
    // Bin indices start at 1 and the theta axis has 180 entries, so 0 and 181 are the nearest
    // values outside on either side. One is tried through the pixel call, the other through the
    // line call.
    Array offAxis = Row<double>({1, 0}), beyond = Row<double>({1, 181});
    EXPECT_EQ(ErrorOf("HoughMex", 1, {pix.get(), img.get(), t.outputs[1].get(), t.outputs[2].get(), offAxis.get()}),
              Msg("Index out of range"));
    EXPECT_EQ(ErrorOf("HoughMex", 1, {lines.get(), img.get(), t.outputs[1].get(), t.outputs[2].get(), beyond.get()}),
              Msg("Index out of range"));
    // The diagonal of a 5 x 6 image is about 6.4, so this resolution would need some 10^13
    // distance rows for each angle. The size has to be refused before memory is requested.
    Array tiny = Text("RhoResolution"), small = zoraru::MakeScalar(1e-12);
    EXPECT_EQ(ErrorOf("HoughMex", 1, {tr.get(), img.get(), tiny.get(), small.get()}), Msg("Hough array is too large"));
}

}  // namespace
