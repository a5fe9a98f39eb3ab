// ROIFillMex through the host. With the host's own "smldivide": the hand-worked 3 x 3
// regions, a 20 x 30 region against a banded direct solve of the Laplace system
// written here, NaN boundary values, the three input forms and six output forms, mask
// classes and the refused calls. Then with a recording "smldivide" registered by the
// test (it replaces the host's for the rest of the program, so this suite comes last
// in the file): the triplets and right-hand side handed over for the 3 x 3, 4 x 4 and
// side-by-side fixtures, the storage of solution values into each class, regions
// without interior that make no call, and bad solver results.
#include <cmath>
#include <cstring>
#include <limits>

#include "MexTestSupport.h"

namespace {

using zoraru::Array;

// The values are in column order, and v must hold m * n of them: row r, column c (from 0) is
// element r + c * m.
template <class T>
Array FillImage(unsigned m, unsigned n, const std::vector<T>& v) {
    return zoraru::MakeNumeric<T>(v, {m, n});
}

// 1 at rows r0..r1 and columns c0..c1 (1-based) of an m x n mask.
Array FillBlock(unsigned m, unsigned n, int r0, int r1, int c0, int c1) {
    // Everything starts unset, so a block whose last row or column comes before its first gives an
    // empty mask; 1, 0, 1, 0 is used that way below. In a 5 x 5 mask, rows 2-4 and columns 2-4
    // begin at element 1 + 1 * 5 = 6.
    std::vector<bool> v(static_cast<size_t>(m) * n, false);
    for (int c = c0; c <= c1; ++c)
        for (int r = r0; r <= r1; ++r) v[static_cast<size_t>(r - 1 + (c - 1) * m)] = true;
    return zoraru::MakeLogical(v, {m, n});
}

// The Laplace system of the interior of a mask (column order), written straight from
// the grid and solved by banded elimination: u(p) = mean of its four neighbours, the
// perimeter values known.
std::vector<double> FillDirectSolve(const std::vector<double>& image, const std::vector<bool>& mask, int m, int n) {
    // Rows and columns count from 0 here. A place off the grid counts as unset, so a pixel on the
    // image's edge can never be interior even when the mask covers it.
    auto in = [&](int r, int c) { return r >= 0 && c >= 0 && r < m && c < n && mask[static_cast<size_t>(r + c * m)]; };
    // The two tables are inverse to each other: number gives the unknown at a pixel, or -1 where
    // the value is known, and where gives the pixel of an unknown.
    std::vector<int> number(static_cast<size_t>(m) * n, -1), where;
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < m; ++r)
            if (in(r, c) && in(r - 1, c) && in(r + 1, c) && in(r, c - 1) && in(r, c + 1)) {
                number[static_cast<size_t>(r + c * m)] = static_cast<int>(where.size());
                where.push_back(r + c * m);
            }
    const int u = static_cast<int>(where.size());
    std::vector<std::vector<double>> a(static_cast<size_t>(u), std::vector<double>(static_cast<size_t>(u), 0.0));
    std::vector<double> b(static_cast<size_t>(u), 0.0);
    for (int k = 0; k < u; ++k) {
        a[k][k] = 4;
        // All four places are on the grid because only pixels with four set neighbours were
        // numbered, so no bounds check is needed.
        for (int q : {where[k] - m, where[k] - 1, where[k] + 1, where[k] + m}) {
            // A neighbour that is itself unknown gets a -1 in the matrix; a known one moves to the
            // right-hand side. A lone unknown with neighbours 10, 11, 10, 10 gives 4u = 41.
            if (number[static_cast<size_t>(q)] >= 0)
                a[k][static_cast<size_t>(number[static_cast<size_t>(q)])] -= 1;
            else
                b[k] += image[static_cast<size_t>(q)];
        }
    }
    // Gaussian elimination; the matrix is diagonally dominant and its bandwidth is m.
    for (int i = 0; i < u; ++i)
        for (int j = i + 1; j < std::min(u, i + m + 1); ++j) {
            // Rows further than m below i have nothing in column i: unknowns are numbered in pixel
            // order and neighbouring pixels are at most m apart. Elimination without row swaps
            // creates new entries only inside this band, so both inner loops can stop at i + m.
            const double f = a[j][i] / a[i][i];
            if (f == 0) continue;
            for (int l = i; l < std::min(u, i + m + 1); ++l) a[j][l] -= f * a[i][l];
            b[j] -= f * b[i];
        }
    std::vector<double> x(static_cast<size_t>(u));
    // Back substitution runs from the last unknown, since each row needs the values of the
    // unknowns after it.
    for (int i = u - 1; i >= 0; --i) {
        double s = b[i];
        for (int l = i + 1; l < std::min(u, i + m + 1); ++l) s -= a[i][l] * x[l];
        x[i] = s / a[i][i];
    }
    // Starting from a copy keeps every pixel outside the interior bit for bit, which the test
    // relies on when it uses equality to tell kept pixels from solved ones.
    std::vector<double> out = image;
    for (int k = 0; k < u; ++k) out[static_cast<size_t>(where[k])] = x[k];
    return out;
}

class ROIFillMex : public EntryPointTest {};

// With one unknown the result is the mean of four pixels: 41 / 4 = 10.25 is stored as 10, and 42 /
// 4 = 10.5 as 11. Rounding halves to even would give 10 in the second case.
TEST_F(ROIFillMex, ThreeByThreeRegionsRoundHalfUp) {
    // 5 x 5 uint8, region rows 2-4 x columns 2-4; centre (3, 3), its neighbours
    // (2, 3), (3, 2), (4, 3), (3, 4) in column order at 11, 7, 13, 17.
    for (const auto& k : std::vector<std::pair<std::vector<std::uint8_t>, std::uint8_t>>{
             {{10, 11, 10, 10}, 10}, {{10, 11, 11, 10}, 11}}) {
        std::vector<std::uint8_t> v(25);
        // The background starts at 100, far from the neighbours' 10 and 11, so a result that took
        // in a corner of the region or a pixel outside it would stand out.
        for (int i = 0; i < 25; ++i) v[static_cast<size_t>(i)] = static_cast<std::uint8_t>(100 + i);
        v[11] = k.first[0];
        v[7] = k.first[1];
        v[13] = k.first[2];
        v[17] = k.first[3];
        Array image = FillImage<std::uint8_t>(5, 5, v), mask = FillBlock(5, 5, 2, 4, 2, 4);
        zoraru::Result r = Call("ROIFillMex", 1, {image.get(), mask.get()});
        ASSERT_TRUE(r.ok()) << r.error;
        std::vector<std::uint8_t> expected = v;
        expected[12] = k.second;
        EXPECT_EQ(zoraru::Real<std::uint8_t>(r.outputs[0].get()), expected);
    }
}

TEST_F(ROIFillMex, RegionMatchesDirectSolveAndKeepsEverythingElse) {
    const int m = 24, n = 34;
    std::vector<double> v(static_cast<size_t>(m) * n);
    // The values jump from pixel to pixel, so the interior ones are far from solving the system
    // already and a fill that did nothing would be noticed.
    for (size_t i = 0; i < v.size(); ++i) v[i] = std::sin(0.37 * static_cast<double>(i)) * 50 + 0.1 * static_cast<double>(i % 7);
    std::vector<bool> region(v.size(), false);
    for (int c = 2; c < 32; ++c)
        for (int r = 2; r < 22; ++r) region[static_cast<size_t>(r + c * m)] = true;
    // A notch in the region's side, so the interior is not a plain rectangle.
    for (int r = 8; r < 12; ++r) region[static_cast<size_t>(r + 2 * m)] = region[static_cast<size_t>(r + 3 * m)] = false;
    // The region reaches 20 x 30 pixels. Its interior would be 18 x 28 = 504 without the notch,
    // which takes away 10: four in its inner column, four beside them, and one above and one
    // below.
    const std::vector<double> expected = FillDirectSolve(v, region, m, n);
    Array image = FillImage<double>(m, n, v), mask = zoraru::MakeLogical(region, {m, n});
    zoraru::Result r = Call("ROIFillMex", 2, {image.get(), mask.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    const std::vector<double> j = zoraru::Real<double>(r.outputs[0].get());
    int changed = 0;
    // Pixels the reference left alone must match exactly, while solved ones may differ by the
    // rounding of two different solvers.
    for (size_t i = 0; i < v.size(); ++i) {
        if (expected[i] == v[i]) {
            EXPECT_EQ(j[i], v[i]) << i;
        } else {
            ++changed;
            EXPECT_NEAR(j[i], expected[i], 1e-9) << i;
        }
    }
    // This guards the loop above from passing on a reference that changed next to nothing; 494
    // interior pixels leave a margin over 400.
    EXPECT_GT(changed, 400);
    EXPECT_EQ(zoraru::Logical(r.outputs[1].get()), region);

    // The same region in single precision: the values rounded once.
    std::vector<float> f(v.begin(), v.end());
    // The reference is solved from the single-precision values, not from v, so rounding the input
    // does not count as an error of the fill.
    std::vector<double> fd(f.begin(), f.end());
    const std::vector<double> expectedF = FillDirectSolve(fd, region, m, n);
    Array imageF = FillImage<float>(m, n, f);
    zoraru::Result rf = Call("ROIFillMex", 1, {imageF.get(), mask.get()});
    ASSERT_TRUE(rf.ok()) << rf.error;
    const std::vector<float> jf = zoraru::Real<float>(rf.outputs[0].get());
    // Near 50, neighbouring single values are about 4e-6 apart, so 1e-4 leaves room for the
    // storage rounding.
    for (size_t i = 0; i < f.size(); ++i) EXPECT_NEAR(jf[i], expectedF[i], 1e-4) << i;
}

TEST_F(ROIFillMex, NaNBoundaryGivesNaNInsideFloatImages) {
    std::vector<double> v(25, 1.0);
    v[7] = NAN;  // (3, 2): a neighbour of the centre
    Array image = FillImage<double>(5, 5, v), mask = FillBlock(5, 5, 2, 4, 2, 4);
    zoraru::Result r = Call("ROIFillMex", 1, {image.get(), mask.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    const std::vector<double> j = zoraru::Real<double>(r.outputs[0].get());
    // The NaN enters the right-hand side of the only equation, so the centre becomes NaN. Element
    // 7 is perimeter and keeps its own NaN, and the corner at 6 takes no part in the system.
    EXPECT_TRUE(std::isnan(j[12]));
    EXPECT_TRUE(std::isnan(j[7]));
    EXPECT_EQ(j[6], 1.0);
}

TEST_F(ROIFillMex, InputAndOutputForms) {
    const unsigned m = 7, n = 9;
    std::vector<std::uint16_t> v(m * n);
    for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<std::uint16_t>(1000 + 37 * (i % 11));
    Array image = FillImage<std::uint16_t>(m, n, v);
    // Class and orientation differ between the two on purpose of the checks below: both come back
    // as double. All the yi values are exact in single precision, so the later comparison can be
    // exact.
    Array xi = Row<double>({1.5, 7.5, 6.0, 2.0}), yi = zoraru::MakeNumeric<float>({1.5f, 2.0f, 6.5f, 6.0f}, {4, 1});
    Array size = Row<double>({m, n});
    // The expected mask comes from the separate rasterising entry point, so the polygon form is
    // held to the same pixels for the same vertices and size.
    zoraru::Result raster = Call("RasterPolygonMex", 1, {xi.get(), yi.get(), size.get()});
    ASSERT_TRUE(raster.ok()) << raster.error;
    const std::vector<bool> polygonMask = zoraru::Logical(raster.outputs[0].get());

    zoraru::Result poly = Call("ROIFillMex", 6, {image.get(), xi.get(), yi.get()});
    ASSERT_TRUE(poly.ok()) << poly.error;
    ASSERT_EQ(poly.outputs.size(), 6u);
    // No axes were passed, so the first two outputs are the default ranges, 1 to the column count
    // for X and 1 to the row count for Y.
    EXPECT_EQ(zoraru::Real<double>(poly.outputs[0].get()), (std::vector<double>{1, n}));
    EXPECT_EQ(zoraru::Real<double>(poly.outputs[1].get()), (std::vector<double>{1, m}));
    const std::vector<std::uint16_t> j = zoraru::Real<std::uint16_t>(poly.outputs[2].get());
    EXPECT_EQ(zoraru::Logical(poly.outputs[3].get()), polygonMask);
    EXPECT_EQ(DimsOf(poly.outputs[4]), (std::vector<unsigned>{1, 4}));
    EXPECT_EQ(zoraru::Real<double>(poly.outputs[4].get()), (std::vector<double>{1.5, 7.5, 6.0, 2.0}));
    EXPECT_EQ(zoraru::Real<double>(poly.outputs[5].get()), (std::vector<double>{1.5, 2.0, 6.5, 6.0}));

    // The mask form with the polygon's mask, and the axes form with X = [1 N], Y = [1 M],
    // give the same image; every output count lays the outputs out in its own order.
    Array mask = zoraru::MakeLogical(polygonMask, {m, n});
    // Y has a middle element, 5, and the image must still equal the one made with the default
    // range 1 .. 7, so that element must have no effect.
    Array X = Row<double>({1, n}), Y = Row<double>({1, 5, m});
    for (int nlhs = 1; nlhs <= 6; ++nlhs) {
        zoraru::Result r = Call("ROIFillMex", nlhs, {image.get(), mask.get()});
        ASSERT_TRUE(r.ok()) << r.error;
        // One or two outputs start with the image. From three on, X and Y come first and push the
        // image to slot 2.
        const int jSlot = nlhs >= 3 ? 2 : 0;
        EXPECT_EQ(zoraru::Real<std::uint16_t>(r.outputs[static_cast<size_t>(jSlot)].get()), j) << nlhs;
        // The mask follows the image directly, but three outputs end with the image, so there is
        // none to check for that count.
        if (nlhs == 2 || nlhs >= 4) {
            EXPECT_EQ(zoraru::Logical(r.outputs[static_cast<size_t>(jSlot + 1)].get()), polygonMask);
        }
        // The mask form has no polygon to hand back, so the vertex output is a 0 x 0 array.
        if (nlhs >= 5) {
            EXPECT_EQ(zoraru::Dims(r.outputs[4].get()), (std::vector<unsigned>{0, 0}));
        }
        zoraru::Result a = Call("ROIFillMex", nlhs, {X.get(), Y.get(), image.get(), xi.get(), yi.get()});
        ASSERT_TRUE(a.ok()) << a.error;
        EXPECT_EQ(zoraru::Real<std::uint16_t>(a.outputs[static_cast<size_t>(jSlot)].get()), j) << nlhs;
    }
    // The filled pixels are the interior ones: something changed, the rest did not.
    int changed = 0;
    // Only one direction is checked: a changed pixel must lie in the mask. A set pixel may well be
    // unchanged, as the region's perimeter is.
    for (size_t i = 0; i < v.size(); ++i) {
        if (j[i] != v[i]) {
            ++changed;
            EXPECT_TRUE(polygonMask[i]);
        }
    }
    EXPECT_GT(changed, 0);
}

TEST_F(ROIFillMex, MaskClassesAndWholeImage) {
    // Every non-zero element is set, negative ones included.
    std::vector<double> v(36);
    for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<double>((i * 13) % 17);
    Array image = FillImage<double>(6, 6, v);
    Array logicalMask = FillBlock(6, 6, 2, 5, 2, 5);
    const std::vector<bool> block = zoraru::Logical(logicalMask.get());
    std::vector<std::int8_t> i8(36, 0);
    std::vector<double> d(36, 0);
    for (size_t i = 0; i < 36; ++i)
        if (block[i]) {
            i8[i] = -3;
            // Element 7 gets -0.5 and element 8 gets NaN. Both are non-zero and must count as set,
            // although -0.5 cast to an integer would be 0.
            d[i] = i % 2 ? -0.5 : NAN;
        }
    Array maskI8 = zoraru::MakeNumeric<std::int8_t>(i8, {6, 6}), maskD = FillImage<double>(6, 6, d);
    zoraru::Result ref = Call("ROIFillMex", 2, {image.get(), logicalMask.get()});
    ASSERT_TRUE(ref.ok()) << ref.error;
    for (const Array* mask : {&maskI8, &maskD}) {
        zoraru::Result r = Call("ROIFillMex", 2, {image.get(), mask->get()});
        ASSERT_TRUE(r.ok()) << r.error;
        // Exact equality is right even for doubles, because the three masks describe the same
        // region and so the same system for the same solver.
        EXPECT_EQ(zoraru::Real<double>(r.outputs[0].get()), zoraru::Real<double>(ref.outputs[0].get()));
        EXPECT_EQ(zoraru::Logical(r.outputs[1].get()), block);
    }
    // A region covering the whole image: the outer ring is the boundary and stays.
    Array all = zoraru::MakeLogical(std::vector<bool>(36, true), {6, 6});
    zoraru::Result whole = Call("ROIFillMex", 1, {image.get(), all.get()});
    ASSERT_TRUE(whole.ok()) << whole.error;
    const std::vector<double> j = zoraru::Real<double>(whole.outputs[0].get());
    // Only the ring is compared. The 4 x 4 block inside it is solved and has no expected values
    // here.
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 6; ++r)
            if (r == 0 || c == 0 || r == 5 || c == 5) {
                EXPECT_EQ(j[static_cast<size_t>(r + 6 * c)], v[static_cast<size_t>(r + 6 * c)]);
            }
}

TEST_F(ROIFillMex, RefusedCalls) {
    Array image = FillImage<double>(3, 3, std::vector<double>(9, 1.0)), mask = FillBlock(3, 3, 1, 3, 1, 3);
    Array small = FillBlock(3, 2, 1, 3, 1, 2), xi = Row<double>({1, 2, 3}), yi = Row<double>({1, 2});
    Array empty = zoraru::MakeNumeric<double>({}, {0, 1}), i8 = zoraru::MakeNumeric<std::int8_t>(std::vector<std::int8_t>(9, 1), {3, 3});
    Array colour = zoraru::MakeNumeric<double>(std::vector<double>(27, 1.0), {3, 3, 3});
    Array range = Row<double>({1, 3}), inf = Row<double>({1, INFINITY, 2});
    const std::string image1 = "Error while checking input argument #1, \"Image\"\n";
    // Each row shows which check answers first. An empty yi is reported as a count mismatch, not
    // as empty, and an empty second argument of three is reported under the name "FillMask". The
    // infinite xi has as many elements as its partner, so only its value can be refused.
    const struct {
        std::vector<const mxArray*> inputs;
        std::string error;
    } cases[] = {
        {{image.get(), small.get()}, "Size of \"FillMask\" must be the same as the image size"},
        {{image.get(), xi.get(), yi.get()},
         "The number of the Y coordinates must be the same as the number of the X coordinates"},
        {{image.get(), xi.get(), empty.get()},
         "The number of the Y coordinates must be the same as the number of the X coordinates"},
        {{image.get(), empty.get(), xi.get()}, "Error while checking input argument #2, \"FillMask\"\nExpecting non-empty."},
        {{range.get(), range.get(), image.get(), xi.get(), yi.get()},
         "The number of the Y coordinates must be the same as the number of the X coordinates"},
        {{range.get(), range.get(), image.get(), inf.get(), xi.get()},
         "Error while checking input argument #4, \"Xi\"\nExpecting finite values."},
        {{range.get(), empty.get(), image.get(), xi.get(), xi.get()},
         "Error while checking input argument #2, \"Y\"\nExpecting non-empty."},
        {{image.get(), mask.get(), mask.get(), mask.get()}, "Number of input arguments must be 2,3,5"},
        {{colour.get(), mask.get()}, image1 + "Expecting 2d array."},
    };
    for (const auto& k : cases) EXPECT_EQ(ErrorOf("ROIFillMex", 1, k.inputs), Msg(k.error)) << k.error;
    // An int8 image is refused although an int8 mask is accepted, and the same holds for logical.
    // Only the start of the message is compared, which leaves out the list of types.
    EXPECT_EQ(ErrorOf("ROIFillMex", 1, {i8.get(), mask.get()}).rfind(Msg(image1 + "Expecting one of the types:"), 0), 0u);
    EXPECT_EQ(ErrorOf("ROIFillMex", 1, {mask.get(), mask.get()}).rfind(Msg(image1 + "Expecting one of the types:"), 0),
              0u);
    EXPECT_EQ(ErrorOf("ROIFillMex", 0, {image.get(), mask.get()}),
              Msg("ROIFill: number of output arguments must be at least 1."));
    // Seven is the first count above the longest output form.
    EXPECT_EQ(ErrorOf("ROIFillMex", 7, {image.get(), mask.get()}),
              Msg("ROIFill: number of output arguments must be at most 6."));
}

// ---- with a recording "smldivide" (must stay the last suite of this file) -------------

struct FillSolverLog {
    // The arrays hold the latest call only, while calls counts them all. mi and mj are row and
    // column numbers from 0, ms the matching matrix entries and mb the right-hand side, one
    // element per unknown.
    int calls = 0;
    std::vector<double> mi, mj, ms, mb;
    std::vector<double> reply;  // returned as it is when not empty
    bool replySingle = false;   // the reply as a single array
};

FillSolverLog& FillLog() {
    // The solver is registered as a plain function and cannot carry state of its own, so it and
    // the tests share this one object, created on first use.
    static FillSolverLog log;
    return log;
}

std::vector<double> FillHostValues(const mxArray* a) { return zoraru::Real<double>(a); }

// Records the four inputs, then answers with the prepared reply or, without one, with a real
// solution. A test can thus either inspect a genuine solve or dictate the values the fill has to
// store.
void FillRecordingSolver(int, mxArray* plhs[], int, const mxArray* prhs[]) {
    FillSolverLog& log = FillLog();
    ++log.calls;
    log.mi = FillHostValues(prhs[0]);
    log.mj = FillHostValues(prhs[1]);
    log.ms = FillHostValues(prhs[2]);
    log.mb = FillHostValues(prhs[3]);
    std::vector<double> x = log.reply;
    if (x.empty()) {  // a dense solve of the triplet system
        const size_t n = log.mb.size();
        std::vector<std::vector<double>> a(n, std::vector<double>(n + 1, 0.0));
        // Entries are added up, so repeated positions would sum. The indices are used as they
        // arrive, which only works because they count from 0.
        for (size_t t = 0; t < log.mi.size(); ++t) a[static_cast<size_t>(log.mi[t])][static_cast<size_t>(log.mj[t])] += log.ms[t];
        for (size_t i = 0; i < n; ++i) a[i][n] = log.mb[i];
        // The right-hand side is kept as column n of the matrix, so the row operations up to l <=
        // n update it too. There are no row swaps, so the system must have non-zero pivots, as the
        // fill's matrix with 4 on its diagonal does.
        for (size_t i = 0; i < n; ++i)
            for (size_t j = i + 1; j < n; ++j) {
                const double f = a[j][i] / a[i][i];
                for (size_t l = i; l <= n; ++l) a[j][l] -= f * a[i][l];
            }
        x.assign(n, 0.0);
        // The index is unsigned, so it is tested before it is lowered: the loop runs from n - 1 to
        // 0 and does nothing for n = 0. A condition of i >= 0 would never end.
        for (size_t i = n; i-- > 0;) {
            double s = a[i][n];
            for (size_t l = i + 1; l < n; ++l) s -= a[i][l] * x[l];
            x[i] = s / a[i][i];
        }
    }
    // The answer is a column whose length follows the reply, not the system, which lets a test
    // return the wrong number of values.
    const unsigned dims[2] = {static_cast<unsigned>(x.size()), 1};
    if (log.replySingle) {
        plhs[0] = _mx2qv_CreateNumericArray(2, dims, zoraru::kSingleClass, 0);
        auto* p = static_cast<float*>(_mx2qv_GetPr(plhs[0]));
        for (size_t i = 0; i < x.size(); ++i) p[i] = static_cast<float>(x[i]);
    } else {
        plhs[0] = _mx2qv_CreateNumericArray(2, dims, zoraru::kDoubleClass, 0);
        if (!x.empty()) std::memcpy(_mx2qv_GetPr(plhs[0]), x.data(), x.size() * sizeof(double));
    }
}

class ROIFillRecordedSolve : public EntryPointTest {
protected:
    // This function hides the one of the base class, so that one has to be called by name. The
    // registration happens once, before the first test of the suite.
    static void SetUpTestSuite() {
        EntryPointTest::SetUpTestSuite();
        zoraru::Register("smldivide", &FillRecordingSolver);
    }
    // A fresh log for each test keeps a prepared reply or a call count from leaking into the next
    // one.
    void SetUp() override { FillLog() = FillSolverLog(); }
};

TEST_F(ROIFillRecordedSolve, OneCallCarriesTheTriplets) {
    // 4 x 4 region in a 6 x 6 image: unknowns (3,3), (4,3), (3,4), (4,4) numbered down
    // the first interior column, then the second.
    std::vector<double> v(36);
    // With each pixel holding its own index, every term of a right-hand side names the pixel it
    // came from.
    for (size_t i = 0; i < 36; ++i) v[i] = static_cast<double>(i);
    Array image = FillImage<double>(6, 6, v), square = FillBlock(6, 6, 2, 5, 2, 5);
    ASSERT_TRUE(Call("ROIFillMex", 1, {image.get(), square.get()}).ok());
    EXPECT_EQ(FillLog().calls, 1);
    // The order is part of the check: the diagonal entries first, then the -1 entries unknown by
    // unknown with rising column. Unknown 1 is pixel 15, whose unknown neighbours are 14 (number
    // 0) and 21 (number 3).
    EXPECT_EQ(FillLog().mi, (std::vector<double>{0, 1, 2, 3, 0, 0, 1, 1, 2, 2, 3, 3}));
    EXPECT_EQ(FillLog().mj, (std::vector<double>{0, 1, 2, 3, 1, 2, 0, 3, 0, 3, 1, 2}));
    EXPECT_EQ(FillLog().ms, (std::vector<double>{4, 4, 4, 4, -1, -1, -1, -1, -1, -1, -1, -1}));
    // Right-hand sides: the perimeter neighbours only (pixel p holds the value p).
    EXPECT_EQ(FillLog().mb, (std::vector<double>{8 + 13, 9 + 16, 19 + 26, 22 + 27}));

    // Two unknowns side by side in one row: (2, 2) and (2, 3) of a 3 x 4 region.
    Array image2 = FillImage<double>(3, 4, std::vector<double>(v.begin(), v.begin() + 12));
    Array band = FillBlock(3, 4, 1, 3, 1, 4);
    // The log is cleared between the two fixtures, otherwise the call count would reach 2.
    FillLog() = FillSolverLog();
    ASSERT_TRUE(Call("ROIFillMex", 1, {image2.get(), band.get()}).ok());
    EXPECT_EQ(FillLog().calls, 1);
    EXPECT_EQ(FillLog().mi, (std::vector<double>{0, 1, 0, 1}));
    EXPECT_EQ(FillLog().mj, (std::vector<double>{0, 1, 1, 0}));
    EXPECT_EQ(FillLog().ms, (std::vector<double>{4, 4, -1, -1}));
    // The unknowns are pixels 4 and 7 and neighbour each other. Pixel 4 keeps 1, 3 and 5 as known
    // values, pixel 7 keeps 6, 8 and 10.
    EXPECT_EQ(FillLog().mb, (std::vector<double>{1 + 3 + 5, 6 + 8 + 10}));
}

TEST_F(ROIFillRecordedSolve, RegionsWithoutInteriorMakeNoCall) {
    std::vector<float> v(30);
    for (size_t i = 0; i < 30; ++i) v[i] = 0.5f * static_cast<float>(i);
    Array image = FillImage<float>(5, 6, v);
    // An interior pixel needs set neighbours on all four sides, which a single row, a single pixel
    // and an empty mask cannot offer.
    Array line = FillBlock(5, 6, 3, 3, 1, 6), pixel = FillBlock(5, 6, 2, 2, 4, 4), none = FillBlock(5, 6, 1, 0, 1, 0);
    // In a region two rows high each pixel lacks a set neighbour either above or below, so it is
    // all perimeter.
    Array twoWide = FillBlock(5, 6, 2, 3, 1, 6);
    // The polygon lies at columns 10 to 14, right of the six columns of the image, so it is a
    // valid call that selects no pixel.
    Array outX = Row<double>({10, 14, 14, 10}), outY = Row<double>({1, 1, 4, 4});
    for (const std::vector<const mxArray*>& inputs :
         std::vector<std::vector<const mxArray*>>{{image.get(), line.get()},
                                                  {image.get(), pixel.get()},
                                                  {image.get(), none.get()},
                                                  {image.get(), twoWide.get()},
                                                  {image.get(), outX.get(), outY.get()}}) {
        zoraru::Result r = Call("ROIFillMex", 1, inputs);
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(zoraru::Real<float>(r.outputs[0].get()), v);
    }
    EXPECT_EQ(FillLog().calls, 0);
}

TEST_F(ROIFillRecordedSolve, SolutionValuesStoredIntoEachClass) {
    // One unknown: the centre of a 3 x 3 region in a 5 x 5 image.
    Array mask = FillBlock(5, 5, 2, 4, 2, 4);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Integer classes round halves away from zero and clamp to their range: -2.5 becomes -3 in
    // int16 but 0 in the unsigned classes, and 70000 becomes 255, 65535 and 32767. NaN is stored
    // as 0.
    const struct {
        double solved;
        double u8, u16, i16;
    } cases[] = {
        {300.2, 255, 300, 300}, {-3, 0, 0, -3},           {254.5, 255, 255, 255}, {70000, 255, 65535, 32767},
        {-40000, 0, 0, -32768}, {-2.5, 0, 0, -3},         {2.5, 3, 3, 3},         {0.1, 0, 0, 0},
        {nan, 0, 0, 0},
    };
    // In an image of sevens the true solution is 7 as well. No case uses 7, so the value found at
    // the centre must have come from the reply.
    Array u8 = FillImage<std::uint8_t>(5, 5, std::vector<std::uint8_t>(25, 7));
    Array u16 = FillImage<std::uint16_t>(5, 5, std::vector<std::uint16_t>(25, 7));
    Array i16 = FillImage<std::int16_t>(5, 5, std::vector<std::int16_t>(25, 7));
    Array f32 = FillImage<float>(5, 5, std::vector<float>(25, 7));
    Array f64 = FillImage<double>(5, 5, std::vector<double>(25, 7));
    for (const auto& k : cases) {
        FillLog().reply = {k.solved};
        auto centre = [&](const Array& image) {
            zoraru::Result r = Call("ROIFillMex", 1, {image.get(), mask.get()});
            EXPECT_TRUE(r.ok()) << r.error;
            return r;
        };
        // Five classes per case mean five solver calls, which the count at the end of the test
        // depends on.
        zoraru::Result a = centre(u8), b = centre(u16), c = centre(i16), d = centre(f32), e = centre(f64);
        EXPECT_EQ(zoraru::Real<std::uint8_t>(a.outputs[0].get())[12], k.u8) << k.solved;
        EXPECT_EQ(zoraru::Real<std::uint16_t>(b.outputs[0].get())[12], k.u16) << k.solved;
        EXPECT_EQ(zoraru::Real<std::int16_t>(c.outputs[0].get())[12], k.i16) << k.solved;
        const float f = zoraru::Real<float>(d.outputs[0].get())[12];
        const double g = zoraru::Real<double>(e.outputs[0].get())[12];
        // NaN is not equal to itself, so it needs its own check. Otherwise a double image keeps
        // the value exactly, and a single one rounds it once, as for 300.2.
        if (std::isnan(k.solved)) {
            EXPECT_TRUE(std::isnan(f));
            EXPECT_TRUE(std::isnan(g));
        } else {
            EXPECT_EQ(f, static_cast<float>(k.solved));
            EXPECT_EQ(g, k.solved);
        }
        EXPECT_EQ(zoraru::Real<std::uint8_t>(a.outputs[0].get())[11], 7);
    }
    // Nine cases with five images each, and exactly one call per fill, also for the NaN reply.
    EXPECT_EQ(FillLog().calls, 5 * 9);
}

TEST_F(ROIFillRecordedSolve, BadSolverResultsAreRefused) {
    Array image = FillImage<double>(5, 5, std::vector<double>(25, 1.0)), mask = FillBlock(5, 5, 2, 4, 2, 4);
    // The region has one unknown, so two values are one too many.
    FillLog().reply = {1, 2};
    EXPECT_EQ(ErrorOf("ROIFillMex", 1, {image.get(), mask.get()}), Msg("Sizes mismatch"));
    FillLog().reply = {1};
    // The count is right this time, so the class of the reply is the only thing left to refuse.
    FillLog().replySingle = true;
    EXPECT_EQ(ErrorOf("ROIFillMex", 2, {image.get(), mask.get()}), Msg("Types Mismatch"));
    // The dense stand-in agrees with the hand-worked centre: the mean of 1, 1, 1, 1.
    FillLog() = FillSolverLog();
    zoraru::Result r = Call("ROIFillMex", 1, {image.get(), mask.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(zoraru::Real<double>(r.outputs[0].get())[12], 1.0);
}

}  // namespace
