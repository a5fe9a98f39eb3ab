// NCC2Mex ("NCC") through the embedded host: map sizes, values against Pearson's r
// per placement written here, the spread test, the scaling of private copies, the
// template-size test and the argument checks.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <thread>

#include "TemplateMatchSupport.h"

namespace {

using namespace match_test;
using zoraru::Array;

// Runs the NCC2Mex entry point on small matrices and compares each score map with a reference map
// computed from the same matrices, or checks the exact error text of a refused call. Map is the
// common route for successful calls: it passes the arrays, checks the output class and hands the
// scores back as doubles in column order, so row i, column j of a map with R rows sits at i + R *
// j. Template comes before source in each two-array call. The pool size is state shared beyond a
// single test, so the test that changes it also restores it.
class NCC2 : public EntryPointTest {
protected:
    // The single map of NCC(tpl, src[, size]).
    std::vector<double> Map(const Array& tpl, const Array& src, const char* size, int rows, int cols) {
        // Built even when size is null, but passed only when a size was given. It must be a named
        // object because the call receives raw pointers that have to stay valid until it returns.
        Array shape = Text(size ? size : "");
        zoraru::Result r = size ? Call("NCC2Mex", 1, {tpl.get(), src.get(), shape.get()})
                                : Call("NCC2Mex", 1, {tpl.get(), src.get()});
        EXPECT_TRUE(r.ok()) << r.error;
        // The expectation above records a failure without leaving the function, so this return
        // keeps the code below from reading an output that is not there. Callers then get an empty
        // vector.
        if (!r.ok()) return {};
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kSingleClass);
        return MapOf<float>(r.outputs[0], rows, cols);
    }
};

// Values lie in 0 to 22, and those of the template below in 0 to 16, so both convert exactly to
// each element class used here.
const Matrix kSrc = Make(9, 7, [](int i, int j) { return (i * 37 + j * 11 + i * j * 5) % 23; });
const Matrix kTpl = Make(3, 4, [](int i, int j) { return (i * 13 + j * 7 + 5) % 17; });

TEST_F(NCC2, ShapesGiveTheirSizesAndPearsonPerPlacement) {
    const struct {
        const char* size;
        Shape shape;
        // Written out by hand for the 9 x 7 source and 3 x 4 template: full is 9 + 3 - 1 = 11 by 7
        // + 4 - 1 = 10, valid is 9 - 3 + 1 = 7 by 7 - 4 + 1 = 4.
        int rows, cols;
    } cases[] = {
        {nullptr, kFull, 11, 10}, {"full", kFull, 11, 10}, {"same", kSame, 9, 7}, {"valid", kValid, 7, 4},
        {"FULL", kFull, 11, 10},  {"Same", kSame, 9, 7},   {"vAlId", kValid, 7, 4},
    };
    // A null size makes the two-input call, whose result must equal the full map. Mixed-case names
    // must select the same shapes as lower-case ones.
    for (const auto& c : cases)
        ExpectMap(Map(ToArray<std::uint8_t>(kTpl), ToArray<std::uint8_t>(kSrc), c.size, c.rows, c.cols),
                  NaiveMap(kSrc, kTpl, c.shape, Pearson), 2e-6, c.size ? c.size : "default");
}

TEST_F(NCC2, EveryPathMatchesPearson) {
    // Values that fit every class; negative ones for int8 and the float paths.
    const Matrix s = Make(9, 7, [](int i, int j) { return ((i * 37 + j * 11 + i * j * 5) % 23) - 9.0; });
    // Ranges from -6 to 10, and the source above from -9 to 13, so both signs occur within int8.
    const Matrix t = Make(3, 4, [](int i, int j) { return ((i * 13 + j * 7 + 5) % 17) - 6.0; });
    // Reaches at most 1000 * 22 + 8 = 22008, far beyond a byte but within uint16.
    const Matrix s16 = Make(9, 7, [](int i, int j) { return 1000.0 * ((i * 37 + j * 11) % 23) + i; });
    // Spans -2700 to 3900 in whole numbers, which single precision holds exactly, so the reference
    // sees the same input as the entry point.
    const Matrix big = Make(9, 7, [&s](int i, int j) { return 300.0 * s.At(i, j); });
    const struct {
        const char* what;
        Array tpl, src;
        Matrix ms, mt;
    } cases[] = {
        {"uint8", ToArray<std::uint8_t>(kTpl), ToArray<std::uint8_t>(kSrc), kSrc, kTpl},
        {"int8", ToArray<std::int8_t>(t), ToArray<std::int8_t>(s), s, t},
        {"uint16", ToArray<std::uint16_t>(kTpl), ToArray<std::uint16_t>(s16), s16, kTpl},
        {"single", ToArray<float>(t), ToArray<float>(big), big, t},
        {"double", ToArray<double>(t), ToArray<double>(big), big, t},
        {"int16", ToArray<std::int16_t>(t), ToArray<std::int16_t>(s), s, t},
        {"uint8 with single", ToArray<float>(t), ToArray<std::uint8_t>(kSrc), kSrc, t},
    };
    for (const Shape shape : {kSame, kValid, kFull})
        for (const auto& c : cases) {
            int rows = 0, cols = 0, di = 0, dj = 0;
            // Fills rows and cols for this shape; di and dj are required by the call but not read
            // here.
            Geometry(c.ms, c.mt, shape, rows, cols, di, dj);
            // Indexed by the Shape value itself, so the order of the names must follow the numeric
            // order of the enumerators.
            const char* names[] = {"same", "valid", "full"};
            ExpectMap(Map(c.tpl, c.src, names[shape], rows, cols), NaiveMap(c.ms, c.mt, shape, Pearson), 2e-5,
                      std::string(c.what) + " " + names[shape]);
        }
}

TEST_F(NCC2, TemplateCutFromTheSourceScoresOneAtItsPlace) {
    // Takes rows 4 to 6 and columns 2 to 5 of the source, so the perfect match belongs at
    // placement (4, 2).
    const Matrix tpl = Make(3, 4, [](int i, int j) { return kSrc.At(i + 4, j + 2); });
    const std::vector<double> map = Map(ToArray<std::uint8_t>(tpl), ToArray<std::uint8_t>(kSrc), "valid", 7, 4);
    // Stops the test on a wrong size, since the next check indexes the map directly.
    ASSERT_EQ(map.size(), 28u);
    // Placement (4, 2) in a map of 7 rows is element 4 + 2 * 7 = 18.
    EXPECT_NEAR(map[4 + 2 * 7], 1.0, 1e-6);
    // A correlation cannot exceed 1; the margin allows for rounding.
    for (double v : map) EXPECT_LE(v, 1.0 + 1e-6);
    // A template of the source's size: one score, 1.
    EXPECT_NEAR(Map(ToArray<float>(kSrc), ToArray<float>(kSrc), "valid", 1, 1).at(0), 1.0, 1e-6);
    // Only the size is checked: 9 * 7 = 63 placements, though all but the centred one reach past
    // the source's edge.
    EXPECT_EQ(Map(ToArray<float>(kSrc), ToArray<float>(kSrc), "same", 9, 7).size(), 63u);
}

TEST_F(NCC2, FlatSourceWindowsScoreZero) {
    // Rows 0-4 and columns 0-3 hold one value; the template does not.
    const Matrix s = Make(9, 7, [](int i, int j) { return i < 5 && j < 4 ? 40.0 : (i * 7 + j * 3) % 11; });
    // Both element types are run, because a flat window has zero variance and the score would
    // otherwise be a division by zero.
    for (const bool single : {false, true}) {
        const Array tpl = single ? ToArray<float>(kTpl) : ToArray<std::uint8_t>(kTpl);
        const Array src = single ? ToArray<float>(s) : ToArray<std::uint8_t>(s);
        const std::vector<double> map = Map(tpl, src, "valid", 7, 4);
        ASSERT_EQ(map.size(), 28u);
        // Bounds keep the 3 x 4 window wholly inside the flat block: j can only be 0 and i runs
        // from 0 to 2, giving three placements. The comparison is exact, so a tiny rounding
        // residue fails.
        for (int j = 0; j + 4 <= 4; ++j)
            for (int i = 0; i + 3 <= 5; ++i) EXPECT_EQ(map[i + 7 * j], 0.0) << i << ", " << j << " single " << single;
    }
}

// A 640 x 480 image with an 11 x 11 template takes the platform's FFT tiles, whose
// last tiles along each axis are partial.
TEST_F(NCC2, LargeImageWithPartialTilesMatchesPearson) {
    // The fixed seed repeats the sequence on a given standard library. Another library may draw
    // other numbers, which does no harm because the reference is computed from the same matrices.
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> d(0, 255);
    const Matrix s = Make(640, 480, [&](int, int) { return d(rng); });
    const Matrix t = Make(11, 11, [&](int, int) { return d(rng); });
    ExpectMap(Map(ToArray<std::uint8_t>(t), ToArray<std::uint8_t>(s), "valid", 630, 470),
              NaiveMap(s, t, kValid, Pearson), 2e-5, "valid");
    ExpectMap(Map(ToArray<std::uint8_t>(t), ToArray<std::uint8_t>(s), "same", 640, 480),
              NaiveMap(s, t, kSame, Pearson), 2e-5, "same");
}

// The map's blocks run on the pool: a source of many blocks gives the same bits on 1, 4
// and all threads, with a small template (direct sums) and a large one (FFT tiles), in
// both element roads (uint8 in place, single).
TEST_F(NCC2, MapsAreTheSameOnEveryPoolSize) {
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> d(0, 255);
    const Matrix s = Make(700, 530, [&](int, int) { return d(rng); });
    // hardware_concurrency may return 0 when the count is unknown; the floor of 2 keeps this a run
    // with more than one thread.
    const int all = std::max(2, static_cast<int>(std::thread::hardware_concurrency()));
    // The assertion inside returns from the lambda only, so a failed change of pool size is
    // recorded and the test goes on.
    auto pool = [&](int n) {
        Array a = zoraru::MakeScalar(n);
        ASSERT_TRUE(Call("SetThreadsMex", 0, {a.get()}).ok());
    };
    // Reads the pool size before the first change. The Result is a temporary that ends with this
    // statement, hence the clone.
    Array before = Call("SetThreadsMex", 1, {}).outputs.at(0).Clone();
    for (int side : {7, 31}) {
        // The template has side + 2 columns, so the full map has 530 + (side + 2) - 1 = 530 + side
        // + 1 of them; for side 7 the map is 706 x 538.
        const Matrix t = Make(side, side + 2, [&](int i, int j) { return s.At(i + 100, j + 60); });
        for (const bool single : {false, true}) {
            const Array ta = single ? ToArray<float>(t) : ToArray<std::uint8_t>(t);
            const Array sa = single ? ToArray<float>(s) : ToArray<std::uint8_t>(s);
            pool(1);
            // The single-thread map is the baseline for the larger pools.
            const std::vector<double> one = Map(ta, sa, "full", 700 + side - 1, 530 + side + 1);
            for (int n : {4, all}) {
                pool(n);
                // Vectors are compared without tolerance, so a different summation order that
                // changes one last digit fails. A NaN would fail too, as it never equals itself.
                EXPECT_EQ(Map(ta, sa, "full", 700 + side - 1, 530 + side + 1), one)
                    << side << (single ? " single" : " uint8") << " threads " << n;
            }
        }
    }
    ASSERT_TRUE(Call("SetThreadsMex", 0, {before.get()}).ok());
}

TEST_F(NCC2, TemplatesWithoutSpreadAreRefused) {
    const std::string noSpread = Msg("Standard deviation of Tpl must be > 0");
    const Array src = ToArray<std::uint8_t>(kSrc);
    // The constant is 7 rather than 0, so the refusal depends on lack of variation and not on an
    // all-zero template.
    const Array flat8 = ToArray<std::uint8_t>(Make(3, 3, [](int, int) { return 7; }));
    EXPECT_EQ(ErrorOf("NCC2Mex", 1, {flat8.get(), src.get()}), noSpread);
    const Array flatLogical = ToLogical(Make(2, 2, [](int, int) { return 1; }));
    // A checkerboard has spread of its own, which leaves the template as the only cause of the
    // error.
    const Array srcLogical = ToLogical(Make(5, 5, [](int i, int j) { return (i + j) % 2; }));
    EXPECT_EQ(ErrorOf("NCC2Mex", 1, {flatLogical.get(), srcLogical.get()}), noSpread);
    // A 0 x 3 template passes the non-empty check (one dimension is not 0) but has
    // no samples, so no spread, on both paths.
    const Array noRows8 = zoraru::MakeNumeric<std::uint8_t>({}, {0, 3});
    const Array noRowsF = zoraru::MakeNumeric<float>({}, {0, 3});
    EXPECT_EQ(ErrorOf("NCC2Mex", 1, {noRows8.get(), src.get()}), noSpread);
    EXPECT_EQ(ErrorOf("NCC2Mex", 1, {noRowsF.get(), src.get()}), noSpread);
    // Single: a span of 2^-23 or less is no spread; 1e-6 is.
    const Array srcF = ToArray<float>(kSrc);
    // The span is exactly 2^-23, the boundary value, which must still be refused.
    const Array eps = zoraru::MakeNumeric<float>({0.0f, 1.1920928955078125e-07f, 0.0f, 0.0f}, {2, 2});
    EXPECT_EQ(ErrorOf("NCC2Mex", 1, {eps.get(), srcF.get()}), noSpread);
    const Array tiny = zoraru::MakeNumeric<float>({0.0f, 1e-6f, 0.0f, 1e-6f}, {2, 2});
    // Acceptance is shown by the map's size alone: (9 - 2 + 1) * (7 - 2 + 1) = 8 * 6 = 48.
    EXPECT_EQ(Map(tiny, srcF, "valid", 8, 6).size(), 48u);
}

TEST_F(NCC2, CallersSingleArraysAreNotScaled) {
    // Template values run from -70 to 230 and source values from 0 to 1600, so rescaling the
    // caller's data in place would show.
    const Matrix t = Make(3, 3, [](int i, int j) { return 50.0 * (i + 2 * j) - 70; });
    const Array tpl = ToArray<float>(t);
    const Array src = ToArray<float>(Make(6, 5, [](int i, int j) { return 400.0 * ((i * 7 + j * 3) % 5); }));
    // The vectors hold their own copies of the elements, so they keep the old values whatever the
    // call does to the arrays.
    const std::vector<float> tplBefore = zoraru::Real<float>(tpl.get());
    const std::vector<float> srcBefore = zoraru::Real<float>(src.get());
    // The returned scores are ignored; the call is made for its possible effect on its inputs.
    Map(tpl, src, "valid", 4, 3);
    EXPECT_EQ(zoraru::Real<float>(tpl.get()), tplBefore);
    EXPECT_EQ(zoraru::Real<float>(src.get()), srcBefore);
}

TEST_F(NCC2, LogicalInputs) {
    // The comparison yields 0 or 1, so the reference works on the same numbers as the logical
    // array.
    const Matrix s = Make(6, 5, [](int i, int j) { return (i * 3 + j * 5) % 4 == 0; });
    const Matrix t = Make(2, 3, [](int i, int j) { return (i + j) % 2; });
    // Logical with logical: read in place as bytes 0 and 1.
    ExpectMap(Map(ToLogical(t), ToLogical(s), "valid", 5, 3), NaiveMap(s, t, kValid, Pearson), 2e-6, "logical");
    // Logical with uint8: converted by value into single precision.
    ExpectMap(Map(ToArray<std::uint8_t>(t), ToLogical(s), "full", 7, 7), NaiveMap(s, t, kFull, Pearson), 2e-6,
              "logical with uint8");
}

TEST_F(NCC2, TemplateLargerThanTheSourceIsRefused) {
    const std::string text = Msg("Template image cannot be larger from the source image in both width and height");
    const Array src = ToArray<std::uint8_t>(kSrc);
    // Exceeds the 9 x 7 source in rows only, and the next template in columns only: one oversized
    // dimension is enough for refusal, despite the word "both" in the message. Both templates
    // vary, so the spread test is not what rejects them.
    const Array taller = ToArray<std::uint8_t>(Make(10, 2, [](int i, int j) { return i + j; }));
    const Array wider = ToArray<std::uint8_t>(Make(2, 8, [](int i, int j) { return i + j; }));
    EXPECT_EQ(ErrorOf("NCC2Mex", 1, {taller.get(), src.get()}), text);
    EXPECT_EQ(ErrorOf("NCC2Mex", 1, {wider.get(), src.get()}), text);
}

TEST_F(NCC2, ArgumentMessages) {
    const Array tpl = ToArray<std::uint8_t>(kTpl);
    const Array src = ToArray<std::uint8_t>(kSrc);
    // A prefix of "valid" is not accepted; the name must be complete, although its case is
    // ignored.
    const Array abbreviated = Text("val");
    const Array number = zoraru::MakeScalar(1);
    const Array text = Text("abc");
    const Array complex = zoraru::MakeComplex<double>({1, 2, 3, 4}, {0, 1, 0, 0}, {2, 2});
    // All ones, so it lacks spread as well; the expected message shows that the dimension check
    // comes first.
    const Array cube = zoraru::MakeNumeric<double>(std::vector<double>(8, 1), {2, 2, 2});
    const Array inf = zoraru::MakeNumeric<double>({1, 2, INFINITY, 4}, {2, 2});
    // Both dimensions are 0 here, which the non-empty check rejects, unlike a 0 x 3 array.
    const Array empty = zoraru::MakeNumeric<double>({}, {0, 0});
    const struct {
        int nlhs;
        // Raw pointers into the arrays above, which must therefore outlive the table. In the
        // four-input row the third argument is also invalid, so the count must be checked before
        // the values.
        std::vector<const mxArray*> inputs;
        std::string message;
    } cases[] = {
        {0, {tpl.get(), src.get()}, Msg("NCC: number of output arguments must be at least 1.")},
        {2, {tpl.get(), src.get()}, Msg("NCC: number of output arguments must be at most 1.")},
        {1, {tpl.get()}, Msg("NCC: number of input arguments must be at least 2.")},
        {1, {tpl.get(), src.get(), abbreviated.get(), src.get()}, Msg("NCC: number of input arguments must be at most 3.")},
        {1, {tpl.get(), src.get(), abbreviated.get()}, 
         Msg("Error while evaluating input argument #3 of function \n expected to be one of the following strings:\n"
             "valid, same, full, \nInstead it have value:'val'.")},
        {1, {tpl.get(), src.get(), number.get()}, 
         Msg("Error while checking input argument #3, \"Size\"\nExpecting one of the types:\ncharacter (char)\n"
             "while input is double precision float (double).")},
        {1, {text.get(), src.get()}, 
         Msg("Error while checking input argument #1, \"Tpl\"\nExpecting one of the types:\nlogical, \nnumeric\n"
             "while input is a characters array")},
        {1, {tpl.get(), complex.get()}, 
         Msg("Error while checking input argument #2, \"Src\"\nExpecting a real valued array.")},
        {1, {cube.get(), src.get()}, 
         Msg("Error while checking input argument #1, \"Tpl\"\nExpecting 2d array.")},
        {1, {tpl.get(), inf.get()}, 
         Msg("Error while checking input argument #2, \"Src\"\nExpecting finite values.")},
        {1, {empty.get(), src.get()}, 
         Msg("Error while checking input argument #1, \"Tpl\"\nExpecting non-empty.")},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf("NCC2Mex", c.nlhs, c.inputs), c.message);
}

}  // namespace
