// EdgeMex end to end: gradient steps and ramps, thresholds fed back, zero crossings
// of a given response, the LoG kernels, Canny against its histogram rule and the
// platform's hysteresis, derivatives fed back, the pool size and the messages.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "MexTestSupport.h"
#include "ippcv_canny.h"
#include "krtmem.h"

using zoraru::Array;

namespace {

// Each test calls EdgeMex through the embedded host and checks its outputs, which come in the
// order map, threshold, then two gradient components. Expected maps are written by hand, computed
// by an independent rule in the test, or taken from a second call that must agree.
class Edge : public EntryPointTest {
protected:
    // The pool size outlives the call, so tests that use this read the former size first and set
    // it again at the end. A failing ASSERT here leaves only this helper, not the calling test.
    void SetThreads(int n) {
        Array a = zoraru::MakeScalar(n);
        ASSERT_TRUE(Call("SetThreadsMex", 1, {a.get()}).ok());
    }
};

// The values are taken column by column, as the host stores them: row r of column c is v[r + c *
// M].
Array Img(const std::vector<double>& v, unsigned M, unsigned N) { return zoraru::MakeNumeric<double>(v, {M, N}); }

// A fixed seed makes runs repeatable, but the standard leaves the distribution's exact values to
// the library. Tests therefore derive their expectations from the image or the outputs and
// hard-code no numbers from it.
std::vector<double> RandomImage(unsigned count, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<double> v(count);
    for (double& x : v) x = u(gen);
    return v;
}

// A smooth random image: a few blobs on a gentle ramp.
std::vector<double> BlobImage(unsigned M, unsigned N, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<double> v(M * N, 0.0);
    for (int b = 0; b < 6; ++b) {
        // Radii lie between 3 and 9 pixels and heights between 0.3 and 1. The draws happen in the
        // order of declaration, so reordering these variables changes the image for a given seed.
        const double r0 = u(gen) * M, c0 = u(gen) * N, rad = 3 + u(gen) * 6, h = 0.3 + 0.7 * u(gen);
        for (unsigned c = 0; c < N; ++c)
            for (unsigned r = 0; r < M; ++r)
                if ((r - r0) * (r - r0) + (c - c0) * (c - c0) < rad * rad) v[r + c * M] += h;
    }
    // Overlapping blobs add up, hence the division by 3. The ramp gives the areas between blobs a
    // small slope, so their gradient is not exactly zero.
    for (unsigned c = 0; c < N; ++c)
        for (unsigned r = 0; r < M; ++r) v[r + c * M] = v[r + c * M] / 3 + 0.001 * (r + c);
    return v;
}

// at() throws when the output is missing, so callers check ok() first.
std::vector<bool> Map(const zoraru::Result& r) { return zoraru::Logical(r.outputs.at(0).get()); }
std::vector<double> Vals(const zoraru::Result& r, int i) { return zoraru::Real<double>(r.outputs.at(i).get()); }
std::vector<float> Floats(const zoraru::Result& r, int i) { return zoraru::Real<float>(r.outputs.at(i).get()); }

// The set elements of a map as (row, column) pairs.
std::vector<std::pair<unsigned, unsigned>> SetPixels(const std::vector<bool>& m, unsigned M) {
    std::vector<std::pair<unsigned, unsigned>> p;
    // Elements run down the columns: with M = 6, element 20 is row 2 of column 3.
    for (unsigned i = 0; i < m.size(); ++i)
        if (m[i]) p.push_back({i % M, i / M});
    return p;
}

// The Laplacian-of-Gaussian kernel written out (n x n, sigma).
std::vector<double> LoG(int n, double sigma) {
    std::vector<double> g(n * n), k(n * n);
    // The centre of the kernel: for n = 13 it is 6, and x and y run from -6 to 6.
    const double h = (n - 1) / 2.0;
    double mx = 0, sum = 0;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const double x = i - h, y = j - h;
            g[i + j * n] = std::exp(-(x * x + y * y) / (2 * sigma * sigma));
            mx = std::max(mx, g[i + j * n]);
        }
    for (double& v : g) {
        // Tails below a millionth of the peak are dropped before the sum is taken, so the division
        // by the sum below makes the remaining weights add up to 1. Dropping them afterwards would
        // leave the kernel slightly off.
        if (v < 1e-6 * mx) v = 0;
        sum += v;
    }
    double mean = 0;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const double x = i - h, y = j - h;
            // The Laplacian factor is negative inside the circle of radius sigma x sqrt(2) and
            // positive outside it; that change of sign is what marks an edge as a zero crossing.
            k[i + j * n] = g[i + j * n] / sum * (x * x + y * y - 2 * sigma * sigma) / std::pow(sigma, 4);
            mean += k[i + j * n];
        }
    mean /= n * n;
    // Cutting the kernel to n x n leaves a small non-zero sum. Taking the mean away brings the sum
    // to 0, so a flat area gives no response whatever its brightness.
    for (double& v : k) v -= mean;
    return k;
}

TEST_F(Edge, UnitStepAndThinning) {
    // Columns 0..3 are 0, 4..7 are 1: Sobel's magnitude is 0.5 in columns 3 and 4.
    const unsigned M = 6, N = 8;
    std::vector<double> step(M * N);
    for (unsigned c = 0; c < N; ++c)
        for (unsigned r = 0; r < M; ++r) step[r + c * M] = c >= 4 ? 1.0 : 0.0;
    // The threshold 0.25 lies between the two magnitudes that occur, 0 and 0.5. Despite its name,
    // thin holds the word that turns thinning off.
    Array img = Img(step, M, N), sobel = Text("Sobel"), t = zoraru::MakeScalar(0.25), thin = Text("nothinning");
    zoraru::Result r = Call("EdgeMex", 4, {sobel.get(), img.get(), t.get(), thin.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    const std::vector<float> g2 = Floats(r, 2), g1 = Floats(r, 3);
    for (unsigned i = 0; i < M * N; ++i) {
        const unsigned c = i / M;
        // The weights 1, 2, 1 times 1/8 turn a step of 1 into 4/8 = 0.5. The frame is checked as
        // well: column 7 has only ones beside it and would show a gradient if pixels outside the
        // image counted as 0.
        EXPECT_NEAR(std::sqrt(g1[i] * g1[i] + g2[i] * g2[i]), (c == 3 || c == 4) ? 0.5 : 0.0, 1e-7) << i;
    }
    EXPECT_EQ(Vals(r, 1), std::vector<double>{0.25});
    std::vector<bool> both(M * N), later(M * N);
    for (unsigned i = 0; i < M * N; ++i) {
        both[i] = i / M == 3 || i / M == 4;
        // Columns 3 and 4 tie at 0.5. Thinning keeps a pixel that is at least as large as the one
        // before it and larger than the one after: column 3 fails 0.5 > 0.5, column 4 passes with
        // 0.5 >= 0.5 and 0.5 > 0.
        later[i] = i / M == 4;
    }
    EXPECT_EQ(Map(r), both);
    zoraru::Result thinned = Call("EdgeMex", 1, {sobel.get(), img.get(), t.get()});
    ASSERT_TRUE(thinned.ok()) << thinned.error;
    EXPECT_EQ(Map(thinned), later);
    // The step runs across the columns: a vertical edge.
    Array vertical = Text("VERTICAL"), horizontal = Text("horizontal");
    // The direction word stands before the image here and after the other arguments in the next
    // call, and in capitals: neither its place nor its case matters.
    zoraru::Result v = Call("EdgeMex", 1, {sobel.get(), vertical.get(), img.get(), t.get(), thin.get()});
    zoraru::Result h = Call("EdgeMex", 1, {sobel.get(), img.get(), t.get(), thin.get(), horizontal.get()});
    ASSERT_TRUE(v.ok() && h.ok()) << v.error << h.error;
    EXPECT_EQ(Map(v), both);
    // With "horizontal" only the change down the rows counts, and every column of this image is
    // constant.
    EXPECT_EQ(Map(h), std::vector<bool>(M * N, false));
    // An argument beyond the positional ones is ignored.
    Array foo = Text("foo");
    zoraru::Result extra = Call("EdgeMex", 1, {sobel.get(), img.get(), t.get(), foo.get()});
    ASSERT_TRUE(extra.ok()) << extra.error;
    EXPECT_EQ(Map(extra), later);
}

TEST_F(Edge, RampGradientsInUserUnits) {
    const unsigned M = 7, N = 6;
    std::vector<double> ramp(M * N);
    // The value equals the row index, so the slope is one unit per pixel down the rows and zero
    // across the columns.
    for (unsigned c = 0; c < N; ++c)
        for (unsigned r = 0; r < M; ++r) ramp[r + c * M] = r;
    Array img = Img(ramp, M, N);
    for (const char* method : {"Sobel", "Prewitt"}) {
        Array m = Text(method);
        zoraru::Result r = Call("EdgeMex", 4, {m.get(), img.get()});
        ASSERT_TRUE(r.ok()) << r.error;
        const std::vector<float> g2 = Floats(r, 2), g1 = Floats(r, 3);
        // The frame is left out: a pixel in the first or last row lacks a neighbour on one side,
        // so its difference does not span two rows.
        for (unsigned c = 1; c + 1 < N; ++c)
            for (unsigned row = 1; row + 1 < M; ++row) {
                // Both methods give the true slope although their weights differ: Sobel sums to 8
                // and is scaled by 1/8, Prewitt sums to 6 and is scaled by 1/6. The sign is
                // negative where values grow with the row.
                EXPECT_NEAR(g1[row + c * M], -1.0f, 1e-6) << method;
                EXPECT_NEAR(g2[row + c * M], 0.0f, 1e-6) << method;
            }
    }
}

TEST_F(Edge, AutomaticGradientThresholdFedBack) {
    const unsigned M = 23, N = 19;
    Array img = Img(RandomImage(M * N, 7), M, N);
    const struct {
        const char* name;
        // The factor on the mean squared gradient. With 4 the threshold is twice the root mean
        // square of the gradient; Roberts uses 6.
        double scale;
    } cases[] = {{"Sobel", 4}, {"Prewitt", 4}, {"Roberts", 6}};
    for (const auto& c : cases) {
        Array m = Text(c.name);
        zoraru::Result a = Call("EdgeMex", 4, {m.get(), img.get()});
        ASSERT_TRUE(a.ok()) << a.error;
        // In user units the threshold is sqrt(scale x mean(G1^2 + G2^2)).
        const std::vector<float> g2 = Floats(a, 2), g1 = Floats(a, 3);
        double mean = 0;
        // The sum is kept in double so that rounding over the 437 pixels stays well below the
        // relative tolerance of 1e-5.
        for (unsigned i = 0; i < M * N; ++i) mean += double(g1[i]) * g1[i] + double(g2[i]) * g2[i];
        mean /= M * N;
        const double t = Vals(a, 1).at(0);
        EXPECT_NEAR(t, std::sqrt(c.scale * mean), 1e-5 * t) << c.name;
        // The reported threshold must be the very value that was applied: a rounded one could flip
        // pixels whose magnitude lies next to it, and the maps are compared exactly.
        Array given = zoraru::MakeScalar(t);
        zoraru::Result b = Call("EdgeMex", 2, {m.get(), img.get(), given.get()});
        ASSERT_TRUE(b.ok()) << b.error;
        EXPECT_EQ(Map(b), Map(a)) << c.name;
        EXPECT_EQ(Vals(b, 1), Vals(a, 1)) << c.name;
        // A negative threshold counts as 0: every pixel with a gradient.
        Array negative = zoraru::MakeScalar(-1), thin = Text("nothinning");
        zoraru::Result z = Call("EdgeMex", 2, {m.get(), img.get(), negative.get(), thin.get()});
        ASSERT_TRUE(z.ok()) << z.error;
        // The threshold output reports the 0 that was used, not the -1 that was given.
        EXPECT_EQ(Vals(z, 1), std::vector<double>{0.0});
    }
}

TEST_F(Edge, ZeroCrossingOfTheImageItself) {
    // Kernel [1]: the response is the image. Each case: the image (M x N, values
    // by rows of the host matrix), the threshold, the expected marked pixels.
    Array zc = Text("ZeroCross"), one = zoraru::MakeScalar(1.0);
    const unsigned M = 5, N = 5;
    // The tables below are written as the matrix reads, row by row, while the host stores columns:
    // row 1, column 2 is entry 7 of the table and element 11 of the array.
    auto byRows = [&](const std::vector<double>& rows) {
        std::vector<double> v(M * N);
        for (unsigned r = 0; r < M; ++r)
            for (unsigned c = 0; c < N; ++c) v[r + c * M] = rows[r * N + c];
        return v;
    };
    auto mapOf = [&](const std::vector<int>& rows) {
        std::vector<bool> v(M * N);
        for (unsigned r = 0; r < M; ++r)
            for (unsigned c = 0; c < N; ++c) v[r + c * M] = rows[r * N + c] != 0;
        return v;
    };
    // Pixels of the outermost rows and columns are not marked, so a step across the whole image
    // shows as three marks: in the first case row 1, columns 1 to 3. Steps between -1 and 1 have a
    // difference of 2, and that has to exceed the threshold, not just reach it.
    const struct {
        std::vector<double> image;
        double threshold;
        std::vector<int> expected;
    } cases[] = {
        // - to + down the rows: the negative pixel above the step.
        {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
         0.5,
         {0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // + to - down the rows: the negative pixel below the step (its own backward difference).
        {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
         0.5,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // + to - across the columns.
        {{1, 1, -1, -1, -1, 1, 1, -1, -1, -1, 1, 1, -1, -1, -1, 1, 1, -1, -1, -1, 1, 1, -1, -1, -1},
         0.5,
         {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
        // - between two + across the columns, differences not above the threshold.
        {{1, -1, 1, 1, 1, 1, -1, 1, 1, 1, 1, -1, 1, 1, 1, 1, -1, 1, 1, 1, 1, -1, 1, 1, 1}, 2.0, std::vector<int>(25, 0)},
        // A zero between + and - (difference 2): marked when 2 > 2 x threshold.
        {{1, 0, -1, -1, -1, 1, 0, -1, -1, -1, 1, 0, -1, -1, -1, 1, 0, -1, -1, -1, 1, 0, -1, -1, -1},
         0.9,
         {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {{1, 0, -1, -1, -1, 1, 0, -1, -1, -1, 1, 0, -1, -1, -1, 1, 0, -1, -1, -1, 1, 0, -1, -1, -1},
         1.0,
         std::vector<int>(25, 0)},
        // Sign changes on the frame only: nothing.
        {{-1, 1, -1, 1, -1, 1, 2, 2, 2, 1, -1, 2, 2, 2, -1, 1, 2, 2, 2, 1, -1, 1, -1, 1, -1}, 0.5, std::vector<int>(25, 0)},
    };
    int index = 0;
    for (const auto& c : cases) {
        Array img = Img(byRows(c.image), M, N), t = zoraru::MakeScalar(c.threshold);
        zoraru::Result r = Call("EdgeMex", 2, {zc.get(), img.get(), t.get(), one.get()});
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(Map(r), mapOf(c.expected)) << "case " << index;
        // The threshold is held in single precision: 0.9 comes back as the nearest float widened
        // to double, not as the double 0.9.
        EXPECT_EQ(Vals(r, 1), std::vector<double>{static_cast<float>(c.threshold)});
        ++index;
    }
    // Automatic threshold 0.75 mean |S|; a two-row image has no interior.
    std::vector<double> v = byRows(cases[0].image);
    // An empty threshold asks for the automatic one. All values are 1 or -1, so the mean of |S| is
    // 1 and the threshold 0.75, still below the difference of 2: the map stays that of the first
    // case.
    Array img = Img(v, M, N), none = zoraru::MakeNumeric<double>({}, {0, 0});
    zoraru::Result a = Call("EdgeMex", 2, {zc.get(), img.get(), none.get(), one.get()});
    ASSERT_TRUE(a.ok()) << a.error;
    EXPECT_NEAR(Vals(a, 1).at(0), 0.75, 1e-7);
    EXPECT_EQ(Map(a), mapOf(cases[0].expected));
    // Stored by columns, this is a row of -1 above a row of 1: a clear sign change, but both rows
    // belong to the frame.
    Array narrow = Img({-1, 1, -1, 1, -1, 1, -1, 1, -1, 1}, 2, 5);
    zoraru::Result n = Call("EdgeMex", 1, {zc.get(), narrow.get(), none.get(), one.get()});
    ASSERT_TRUE(n.ok()) << n.error;
    EXPECT_EQ(Map(n), std::vector<bool>(10, false));
}

TEST_F(Edge, LoGKernels) {
    const unsigned M = 40, N = 36;
    Array img = Img(RandomImage(M * N, 3), M, N), log = Text("LoG"), zc = Text("ZeroCross"),
          none = zoraru::MakeNumeric<double>({}, {0, 0});
    const struct {
        double sigma;
        int n;
    } cases[] = {{2.0, 13}, {5.0, 31}, {0.5, 5}};
    // "LoG" with a sigma must act as "ZeroCross" with the same kernel passed in. The sizes listed
    // equal 2 x ceil(3 x sigma) + 1: 0.5 gives 2 x 2 + 1 = 5.
    for (const auto& c : cases) {
        const std::vector<double> k = LoG(c.n, c.sigma);
        // The kernel is built in double and rounded to single once, at the end, so the error of
        // its sum stays small.
        Array kernel = zoraru::MakeNumeric<float>(std::vector<float>(k.begin(), k.end()),
                                                  {unsigned(c.n), unsigned(c.n)});
        Array sigma = zoraru::MakeScalar(c.sigma);
        zoraru::Result a = Call("EdgeMex", 2, {log.get(), img.get(), none.get(), sigma.get()});
        zoraru::Result b = Call("EdgeMex", 2, {zc.get(), img.get(), none.get(), kernel.get()});
        ASSERT_TRUE(a.ok() && b.ok()) << a.error << b.error;
        // The thresholds may differ in their last digits because the two kernels are computed
        // separately; the maps must still be equal.
        EXPECT_NEAR(Vals(a, 1).at(0), Vals(b, 1).at(0), 1e-5 * Vals(b, 1).at(0)) << c.sigma;
        EXPECT_EQ(Map(a), Map(b)) << c.sigma;
        // Two empty maps would also compare equal, so at least one edge is required.
        EXPECT_FALSE(SetPixels(Map(a), M).empty());
    }
    // No sigma: 2.
    zoraru::Result d = Call("EdgeMex", 1, {log.get(), img.get()});
    Array two = zoraru::MakeScalar(2.0);
    zoraru::Result e = Call("EdgeMex", 1, {log.get(), img.get(), none.get(), two.get()});
    ASSERT_TRUE(d.ok() && e.ok());
    EXPECT_EQ(Map(d), Map(e));
    // The upper limit itself is allowed, as the case with sigma 5 above shows; 0 is not.
    for (double bad : {0.0, -1.0, 5.5}) {
        Array s = zoraru::MakeScalar(bad);
        EXPECT_EQ(ErrorOf("EdgeMex", 1, {log.get(), img.get(), none.get(), s.get()}),
                  Msg("The value of input parameter 'sigma' must be 0<sigma<=5"));
        // Not reported for an empty image, whose outputs are empty and 0.
        zoraru::Result empty = Call("EdgeMex", 2, {log.get(), none.get(), none.get(), s.get()});
        // The same bad sigma passes here, so an empty image is answered before sigma is checked.
        ASSERT_TRUE(empty.ok()) << empty.error;
        EXPECT_EQ(zoraru::detail::Count(empty.outputs[0].get()), 0u);
        EXPECT_EQ(_mx2qv_GetClassID(empty.outputs[0].get()), zoraru::kLogicalClass);
        EXPECT_EQ(Vals(empty, 1), std::vector<double>{0.0});
    }
    Array canny = Text("Canny");
    zoraru::Result ec = Call("EdgeMex", 4, {canny.get(), none.get()});
    ASSERT_TRUE(ec.ok()) << ec.error;
    // Canny reports a low and a high threshold, so even an empty image yields two zeros where the
    // other methods yield one.
    EXPECT_EQ(Vals(ec, 1), (std::vector<double>{0.0, 0.0}));
    // An image with rows but no columns: the gradients are the same empty array as the map.
    Array thin = zoraru::MakeNumeric<double>({}, {5, 0});
    for (const char* method : {"Canny", "Sobel"}) {
        Array word = Text(method);
        zoraru::Result et = Call("EdgeMex", 4, {word.get(), thin.get()});
        ASSERT_TRUE(et.ok()) << et.error;
        for (int k : {2, 3}) {
            EXPECT_EQ(zoraru::detail::Count(et.outputs[k].get()), 0u) << method;
            EXPECT_EQ(_mx2qv_GetClassID(et.outputs[k].get()), zoraru::kSingleClass) << method;
            // The element count is 0 for any shape with an empty side, so rows and columns are
            // compared separately.
            EXPECT_EQ(_mx2qv_GetM(et.outputs[k].get()), _mx2qv_GetM(et.outputs[0].get())) << method;
            EXPECT_EQ(_mx2qv_GetN(et.outputs[k].get()), _mx2qv_GetN(et.outputs[0].get())) << method;
        }
    }
}

// The Canny thresholds of the histogram rule on the normalised magnitude.
std::vector<double> CannyRule(const std::vector<float>& g2, const std::vector<float>& g1) {
    // Recomputes the automatic thresholds from the returned derivatives and gives them as low,
    // high, in the order of EdgeMex's second output.
    std::vector<float> mag(g1.size());
    float mx = 0;
    for (size_t i = 0; i < mag.size(); ++i) {
        mag[i] = std::sqrt(g1[i] * g1[i] + g2[i] * g2[i]);
        mx = std::max(mx, mag[i]);
    }
    std::vector<long> counts(64, 0);
    for (float m : mag) {
        for (int k = 0; k < 64; ++k) {
            // The levels are computed in double and then rounded to single, so a magnitude on a
            // boundary falls into one bin only. With 64 bins but steps of 1/65, the top is left
            // out: for a largest value of 1.3 the steps are 0.02 and magnitudes from 1.28 up are
            // not counted.
            const float lo = static_cast<float>(k * double(mx) / 65.0), hi = static_cast<float>((k + 1) * double(mx) / 65.0);
            if (m >= lo && m < hi) ++counts[k];
        }
    }
    // The share is taken in single precision and cut to a whole number: 48 x 40 = 1920 pixels give
    // 1344, so the scan stops once 1345 or more are counted.
    const long limit = static_cast<long>(static_cast<float>(mag.size()) * 0.7f);
    long sum = 0;
    int n = 0;
    for (int k = 0; k < 64; ++k) {
        sum += counts[k];
        // Counts the bins taken, including the one that passes the limit. It ends at 64 if the
        // limit is never passed, for example when many magnitudes lie in the uncounted top.
        ++n;
        if (sum > limit) break;
    }
    // With a largest magnitude of 0.4 and 10 bins this gives 0.4 x 1.5 x 10 / 64 = 0.09375. From
    // 43 bins on the factor exceeds 1 and the high threshold lies above the largest magnitude.
    const double high = double(mx) * 1.5 * n / 64;
    // The factor is 0.4 as a single-precision number, written out in double.
    return {high * 0.4000000059604645, high};
}

TEST_F(Edge, CannyThresholdsHysteresisAndDerivatives) {
    const unsigned M = 48, N = 40;
    Array img = Img(BlobImage(M, N, 11), M, N), canny = Text("Canny");
    zoraru::Result a = Call("EdgeMex", 4, {canny.get(), img.get()});
    ASSERT_TRUE(a.ok()) << a.error;
    const std::vector<float> g2 = Floats(a, 2), g1 = Floats(a, 3);
    const std::vector<double> rule = CannyRule(g2, g1), t = Vals(a, 1);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_NEAR(t[0], rule[0], 1e-6);
    EXPECT_NEAR(t[1], rule[1], 1e-6);
    // Guards the comparisons of maps below: they would prove little if the image had no edges.
    EXPECT_FALSE(SetPixels(Map(a), M).empty());

    // Given [0.1 0.3]: the platform's Canny on the returned derivatives (output 4
    // runs along the host's rows, the platform's x).
    Array given = Row<double>({0.1, 0.3});
    zoraru::Result b = Call("EdgeMex", 4, {canny.get(), img.get(), given.get()});
    ASSERT_TRUE(b.ok()) << b.error;
    EXPECT_EQ(Vals(b, 1), (std::vector<double>{static_cast<float>(0.1), static_cast<float>(0.3)}));
    // The library's x axis follows memory, and memory runs down the host's columns. The component
    // along the rows (output 4) is therefore dx, and swapping the two would turn the direction
    // used to thin the edges.
    std::vector<float> dx = Floats(b, 3), dy = Floats(b, 2);
    std::vector<unsigned char> edges(M * N);
    // Width comes first: one line of the library's image is one column of the host's, M elements
    // long. The steps passed below are in bytes, M * 4 for floats and M for the edge map.
    const IppiSize roi = {int(M), int(N)};
    int bytes = 0;
    ASSERT_EQ(ippiCannyGetSize(roi, &bytes), 0);
    std::vector<unsigned char> buffer(bytes);
    ASSERT_EQ(ippiCanny_32f8u_C1R(dx.data(), int(M * 4), dy.data(), int(M * 4), edges.data(), int(M), roi, 0.1f, 0.3f,
                                  buffer.data()),
              0);
    std::vector<bool> expected(M * N);
    // The library marks edges with a non-zero byte while the host's map is logical, so only zero
    // or non-zero is compared.
    for (unsigned i = 0; i < M * N; ++i) expected[i] = edges[i] != 0;
    EXPECT_EQ(Map(b), expected);

    // One value t: [0.4 t, t].
    Array single = zoraru::MakeScalar(0.3);
    zoraru::Result s = Call("EdgeMex", 2, {canny.get(), img.get(), single.get()});
    ASSERT_TRUE(s.ok()) << s.error;
    // 0.4 x 0.3 = 0.12, and the given value itself stays the high threshold.
    EXPECT_NEAR(Vals(s, 1)[0], 0.12, 1e-7);
    EXPECT_NEAR(Vals(s, 1)[1], 0.3, 1e-7);

    // The derivatives fed back give the same map and thresholds.
    Array cannyD = Text("CannyD");
    // The two derivatives go in as they came out, output 3 before output 4, and no threshold is
    // given, so both are worked out again.
    zoraru::Result d = Call("EdgeMex", 4, {cannyD.get(), a.outputs[2].get(), a.outputs[3].get()});
    ASSERT_TRUE(d.ok()) << d.error;
    EXPECT_EQ(Map(d), Map(a));
    EXPECT_NEAR(Vals(d, 1)[1], t[1], 1e-6);
    const std::vector<float> d2 = Floats(d, 2), d1 = Floats(d, 3);
    for (unsigned i = 0; i < M * N; ++i) {
        // Computing on the returned values can change their last digits, so they are compared
        // within 1e-6, while the map above has to match exactly.
        EXPECT_NEAR(d2[i], g2[i], 1e-6);
        EXPECT_NEAR(d1[i], g1[i], 1e-6);
    }

    // A constant image: no division, thresholds [0 0], no edge.
    Array flat = Img(std::vector<double>(M * N, 0.5), M, N);
    zoraru::Result f = Call("EdgeMex", 4, {canny.get(), flat.get()});
    ASSERT_TRUE(f.ok()) << f.error;
    EXPECT_EQ(Vals(f, 1), (std::vector<double>{0.0, 0.0}));
    EXPECT_EQ(Map(f), std::vector<bool>(M * N, false));
    // A division by a largest magnitude of 0 would give NaN, which is not equal to 0 and would
    // fail here.
    for (float v : Floats(f, 2)) EXPECT_EQ(v, 0.0f);
}

TEST_F(Edge, SobelThinningKeepsTheMaximaAcrossTheEdge) {
    // Small integers, so the gradients, their squares and sums are exact: the thinning
    // rule is applied here to the squared magnitude of the direction (g1^2 + g2^2, g1^2
    // or g2^2) from the returned components
    // (g1 = out4 / 0.125, g2 = out3 / -0.125) and to the map without thinning. An odd
    // size wider than a vector row; pools of 1 and 4; the three directions.
    Array before = Call("SetThreadsMex", 1, {}).outputs.at(0).Clone();
    const unsigned M = 67, N = 45;
    std::mt19937 gen(38);
    std::vector<double> v(M * N);
    // Values 0 to 9 keep the weighted sums within 4 x 9 = 36, so the squares add up to 2592 at
    // most. Single precision holds this exactly, and ties between neighbours are real ties.
    for (double& x : v) x = static_cast<double>(gen() % 10);
    Array img = Img(v, M, N), sobel = Text("Sobel"), t = zoraru::MakeScalar(0.5), thin = Text("nothinning");
    for (const char* direction : {"both", "horizontal", "vertical"}) {
        Array dir = Text(direction);
        zoraru::Result plain = Call("EdgeMex", 4, {sobel.get(), img.get(), t.get(), thin.get(), dir.get()});
        ASSERT_TRUE(plain.ok()) << plain.error;
        const std::vector<float> g2 = Floats(plain, 2), g1 = Floats(plain, 3);
        const std::vector<bool> unthinned = Map(plain);
        // Each flag tells whether its component counts: "both" sets the two of them, a single
        // direction only one.
        const bool restrictH = std::string(direction) != "vertical", restrictV = std::string(direction) != "horizontal";
        auto sq = [&](long r, long c) -> double {  // the squared magnitude of the direction, 0 outside
            if (r < 0 || c < 0 || r >= long(M) || c >= long(N)) return 0.0;
            // Dividing by the scale brings back the whole-number sums. Being a power of two, 0.125
            // loses no digits either way.
            const double a = g1[r + c * M] / 0.125, b = g2[r + c * M] / -0.125;
            return (restrictH ? a * a : 0.0) + (restrictV ? b * b : 0.0);
        };
        std::vector<bool> want(M * N, false);
        for (long c = 0; c < long(N); ++c)
            for (long r = 0; r < long(M); ++r) {
                // Thinning can only remove pixels: one that failed the threshold stays unset
                // whatever its neighbours are.
                if (!unthinned[r + c * M]) continue;
                const double m = sq(r, c), a = std::fabs(g1[r + c * M]), b = std::fabs(g2[r + c * M]);
                // A tie goes to the later pixel, as >= faces the previous row and > the next. When
                // both directions count, the row test applies only if the row component is at
                // least as strong: with a = 3 and b = 5 the pixel can survive only through the
                // column test below, with a = b through either.
                const bool h = m >= sq(r - 1, c) && m > sq(r + 1, c) && (!restrictH || a >= b);
                const bool w = m >= sq(r, c - 1) && m > sq(r, c + 1) && (!restrictV || b >= a);
                want[r + c * M] = h || w;
            }
        // A pixel's fate depends on its neighbours, so the result must not change with the way the
        // image is divided among threads.
        for (int threads : {1, 4}) {
            SetThreads(threads);
            zoraru::Result thinned = Call("EdgeMex", 1, {sobel.get(), img.get(), t.get(), dir.get()});
            ASSERT_TRUE(thinned.ok()) << thinned.error;
            EXPECT_EQ(Map(thinned), want) << direction << ", " << threads << " threads";
        }
    }
    ASSERT_TRUE(Call("SetThreadsMex", 1, {before.get()}).ok());
}

TEST_F(Edge, ResultsDoNotDependOnThePoolSize) {
    Array before = Call("SetThreadsMex", 1, {}).outputs.at(0).Clone();
    // Large enough for blocks that pay for their threads: 1, 4 and all threads agree.
    const unsigned M = 1200, N = 1000;
    Array img = Img(BlobImage(M, N, 5), M, N);
    // hardware_concurrency may return 0 when the number is unknown; the maximum keeps at least two
    // threads, so the comparison with one thread still means something.
    const int all = std::max(2, static_cast<int>(std::thread::hardware_concurrency()));
    for (const char* method : {"Canny", "LoG", "Sobel"}) {
        Array m = Text(method);
        // LoG refuses more than two outputs, so its derivatives are neither asked for nor
        // compared.
        const int nlhs = std::string(method) == "LoG" ? 2 : 4;
        // The single-threaded run is the reference. Results are compared with plain equality, so
        // even a different order of summation that changed the last digit would show.
        SetThreads(1);
        zoraru::Result one = Call("EdgeMex", nlhs, {m.get(), img.get()});
        for (int threads : {4, all}) {
            SetThreads(threads);
            zoraru::Result many = Call("EdgeMex", nlhs, {m.get(), img.get()});
            ASSERT_TRUE(one.ok() && many.ok()) << one.error << many.error;
            EXPECT_EQ(Map(one), Map(many)) << method << " " << threads;
            EXPECT_EQ(Vals(one, 1), Vals(many, 1)) << method << " " << threads;
            if (nlhs == 4) {
                EXPECT_EQ(Floats(one, 2), Floats(many, 2)) << method << " " << threads;
            }
        }
    }
    ASSERT_TRUE(Call("SetThreadsMex", 1, {before.get()}).ok());
}

// The edge map's memory is not cleared before the detector writes it: every method
// writes all of it. Large blocks released just before with 0xFF or 0x00 in every byte
// are handed out again for the map (4 MiB, a large block); the map holds 0 and 1
// only and is the same after either.
TEST_F(Edge, EveryMethodWritesTheWholeMap) {
    const unsigned M = 1024, N = 4096;
    // The map takes one byte per element, so 1024 x 4096 elements are exactly 4 MiB. The blocks
    // dirtied below have this size so that the allocator can hand one of them out again for the
    // map.
    const std::size_t bytes = std::size_t(M) * N;
    std::vector<double> v = BlobImage(M, 64, 3);
    v.resize(bytes);
    // Repeats the first 64 columns over the remaining ones, which is far cheaper than drawing
    // blobs over all 4096. The resize above must come first, since this writes into the new part.
    for (std::size_t i = std::size_t(M) * 64; i < bytes; ++i) v[i] = v[i % (std::size_t(M) * 64)];
    Array img = Img(v, M, N);
    const unsigned count = static_cast<unsigned>(bytes);
    // CannyD takes two derivative images instead of a picture; random values do, since only the
    // writing of the map matters here.
    Array dx = Img(RandomImage(count, 8), M, N), dy = Img(RandomImage(count, 9), M, N);
    auto dirty = [&](unsigned char fill) {
        std::vector<void*> blocks;
        // All six blocks are held at once and freed only after the last is filled. Freeing each in
        // turn could return the same block six times and leave the others untouched.
        for (int i = 0; i < 6; ++i) {
            void* b = krtMemAlloc(bytes, 64, 0);
            ASSERT_NE(b, nullptr);
            std::fill(static_cast<unsigned char*>(b), static_cast<unsigned char*>(b) + bytes, fill);
            blocks.push_back(b);
        }
        for (void* b : blocks) krtMemFree(b);
    };
    const std::vector<std::vector<const char*>> calls = {
        {"Sobel"}, {"Sobel", "nothinning"}, {"Prewitt", "horizontal"}, {"Roberts"}, {"Roberts", "nothinning"},
        {"LoG"}, {"ZeroCross"}, {"Canny"}, {"CannyD"}};
    for (const auto& words : calls) {
        SCOPED_TRACE(words[0]);
        // The argument list holds bare pointers, so the arrays made in this loop are kept here
        // until the calls are done.
        std::vector<Array> held;
        std::vector<const mxArray*> in;
        held.push_back(Text(words[0]));
        in.push_back(held.back().get());
        if (std::string(words[0]) == "CannyD") {
            in.push_back(dx.get());
            in.push_back(dy.get());
        } else {
            in.push_back(img.get());
        }
        for (std::size_t i = 1; i < words.size(); ++i) {
            held.push_back(Text(words[i]));
            in.push_back(held.back().get());
        }
        std::vector<std::vector<unsigned char>> maps;
        for (unsigned char fill : {0xFF, 0x00}) {
            dirty(fill);
            zoraru::Result r = Call("EdgeMex", 1, in);
            ASSERT_TRUE(r.ok()) << r.error;
            // The raw bytes are read because a conversion to bool would turn a leftover 0xFF into
            // an ordinary true.
            const unsigned char* p = static_cast<const unsigned char*>(_mx2qv_GetPr(r.outputs.at(0).get()));
            maps.emplace_back(p, p + bytes);
            EXPECT_EQ(std::count_if(p, p + bytes, [](unsigned char b) { return b > 1; }), 0) << int(fill);
        }
        // Completes the check above: a leftover 0xFF is caught there as a value over 1, but a
        // leftover 0x00 looks like a valid false. A byte that was never written would differ
        // between the two runs.
        EXPECT_EQ(maps[0], maps[1]);
    }
}

TEST_F(Edge, Messages) {
    Array img = Img(RandomImage(30, 1), 6, 5), sobel = Text("Sobel"), log = Text("LoG"), canny = Text("Canny"),
          cannyD = Text("CannyD");
    EXPECT_EQ(ErrorOf("EdgeMex", 1, {sobel.get()}),
              Msg("EdgeDetection: number of input arguments must be at least 2."));
    EXPECT_EQ(ErrorOf("EdgeMex", 5, {sobel.get(), img.get()}),
              Msg("EdgeDetection: number of output arguments must be at most 4."));
    // The limit depends on the method: LoG has no derivatives to return, so three outputs are
    // already too many, while the general limit is four.
    EXPECT_EQ(ErrorOf("EdgeMex", 3, {log.get(), img.get()}),
              Msg("LoG Crossing Edge: number of output arguments must be at most 2."));
    Array three = Row<double>({0.1, 0.2, 0.3});
    EXPECT_EQ(ErrorOf("EdgeMex", 1, {canny.get(), img.get(), three.get()}),
              Msg("The threshold parameter is expected to be either [threshold] or [low threshold,high threshold]."));
    Array other = Img(RandomImage(20, 2), 5, 4);
    // The two derivatives must have equal sizes; here they are 6 x 5 and 5 x 4.
    EXPECT_EQ(ErrorOf("EdgeMex", 1, {cannyD.get(), img.get(), other.get()}), Msg("Sizes mismatch"));
    Array bad = Text("Sobell");
    // Only a part of the message is looked for, so the rest of its text may change without failing
    // the test.
    EXPECT_NE(ErrorOf("EdgeMex", 1, {bad.get(), img.get()}).find("Error while evaluating input argument #2"),
              std::string::npos);
    Array logical = zoraru::MakeLogical(std::vector<bool>(30, true), {6, 5});
    EXPECT_NE(ErrorOf("EdgeMex", 1, {sobel.get(), logical.get()}).find("Error while checking input argument #1"),
              std::string::npos);
    Array thin = Text("thinning");
    // The word is taken as an option and not as the image, so the call has its two arguments but
    // no picture to work on.
    EXPECT_EQ(ErrorOf("EdgeMex", 1, {sobel.get(), thin.get()}), Msg("pointer was not initialized."));
    // A uint8 image of 0 and 1 is accepted.
    Array u8 = zoraru::MakeNumeric<std::uint8_t>(std::vector<std::uint8_t>(30, 1), {6, 5});
    zoraru::Result r = Call("EdgeMex", 1, {sobel.get(), u8.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    // A constant image has zero gradients and so an automatic threshold of 0. The empty map shows
    // that a magnitude must exceed the threshold: 0 > 0 is false.
    EXPECT_EQ(Map(r), std::vector<bool>(30, false));
}

}  // namespace
