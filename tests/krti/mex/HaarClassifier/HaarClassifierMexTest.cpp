// HaarClassifierMex end to end: a two-rectangle stage worked out by hand, an accepting
// stage at scales 1 and 2, masks, refused models, and the pool size.
#include <cstdint>
#include <string>
#include <vector>

#include "MexTestSupport.h"

using zoraru::Array;

namespace {

// Feeds small images and hand-built cascades to HaarClassifierMex and compares the returned
// rectangles, order included. Tests describe a cascade as Stage values, Model turns them into the
// struct array the entry point reads, and Rows lays the expected detections out in column order to
// match the output. Rectangles are engine y, x, height, width, where engine x runs along host rows
// and engine y along host columns. Detections are expected scale by scale, then by y, then by x.
// The thread count outlives a call, so the test that changes it reads the old value first and puts
// it back.
class Haar : public EntryPointTest {
protected:
    // It has to return void, because a failed ASSERT_TRUE leaves the function with a plain return.
    void SetThreads(int n) {
        Array a = zoraru::MakeScalar(n);
        ASSERT_TRUE(Call("SetThreadsMex", 1, {a.get()}).ok());
    }
};

// The rectangles of successive classifiers lie one after another in rects, and counts tells how
// many belong to each, so the counts must add up to the number of rectangles and of weights.
// thresholds, below and above hold one entry per classifier. A window whose votes total less than
// threshold is dropped.
struct Stage {
    double threshold;
    std::vector<std::vector<double>> rects;  // rows [y x height width] of the engine
    std::vector<double> weights, thresholds, below, above, counts;
};

Array Column(const std::vector<double>& v) {
    return zoraru::MakeNumeric<double>(v, {static_cast<unsigned>(v.size()), 1u});
}

// A rectColumns below 4 cuts off the last columns, which gives a malformed rectangle array for the
// refusal test. With no stages the struct array is 1 x 0 and the loop sets nothing.
Array Model(const std::vector<Stage>& stages, unsigned rectColumns = 4) {
    Array s = zoraru::MakeStruct({1, static_cast<unsigned>(stages.size())},
                                 {"stageThreshold", "rects", "weights", "thresholds", "below", "above", "counts"});
    for (size_t i = 0; i < stages.size(); ++i) {
        const Stage& st = stages[i];
        const unsigned R = static_cast<unsigned>(st.rects.size());
        // Column order: column c of rectangle j sits at j + c * R. With the two rectangles of
        // BandStage, the width of the second lands at 1 + 3 * 2 = 7.
        std::vector<double> r(R * rectColumns, 0.0);
        for (unsigned j = 0; j < R; ++j)
            for (unsigned c = 0; c < rectColumns && c < st.rects[j].size(); ++c) r[j + c * R] = st.rects[j][c];
        const int k = static_cast<int>(i);
        zoraru::SetField(s, k, "stageThreshold", zoraru::MakeScalar(st.threshold));
        zoraru::SetField(s, k, "rects", zoraru::MakeNumeric<double>(r, {R, rectColumns}));
        zoraru::SetField(s, k, "weights", Column(st.weights));
        zoraru::SetField(s, k, "thresholds", Column(st.thresholds));
        zoraru::SetField(s, k, "below", Column(st.below));
        zoraru::SetField(s, k, "above", Column(st.above));
        zoraru::SetField(s, k, "counts", Row<double>(st.counts));
    }
    return s;
}

// Upper two rows of a 4 x 3 window (host rows x columns) minus the lower two: votes 1
// where positive.
Stage BandStage() { return {0.5, {{0, 0, 3, 2}, {0, 2, 3, 2}}, {1, -1}, {0}, {0}, {1}, {2}}; }

// Every window accepted: votes 0 and a negative stage threshold.
Stage AcceptingStage() { return {-1, {{0, 0, 3, 3}, {0, 0, 3, 3}}, {1, 1}, {0}, {0}, {0}, {2}}; }

std::vector<double> Rows(const std::vector<std::vector<double>>& rows) {
    // L x 4 in the host's column order.
    const size_t L = rows.size();
    // Entry (o, c) goes to o + c * L, so nine detections put their x values in elements 0..8 and
    // their y values in 9..17.
    std::vector<double> v(L * 4);
    for (size_t o = 0; o < L; ++o)
        for (size_t c = 0; c < 4; ++c) v[o + c * L] = rows[o][c];
    return v;
}

// Band image: rows 0..2 at 100, the rest 0 (8 x 5).
std::vector<std::uint8_t> Band() {
    // Row r of column c is element r + c * 8, so the inner loop fills the top three rows of each
    // column.
    std::vector<std::uint8_t> v(8 * 5, 0);
    for (unsigned c = 0; c < 5; ++c)
        for (unsigned r = 0; r < 3; ++r) v[r + c * 8] = 100;
    return v;
}

// A window at row x takes rows x and x + 1 minus rows x + 2 and x + 3 over three columns: 600 -
// 300 = 300 at x = 0, 600 at x = 1, 300 at x = 2, and 0 at x = 3 and 4. A difference of 0 does not
// exceed the classifier threshold 0, so it gets the below vote 0 and misses the stage threshold
// 0.5.
TEST_F(Haar, TwoRectangleStageByHand) {
    Array img = zoraru::MakeNumeric<std::uint8_t>(Band(), {8, 5}), model = Model({BandStage()});
    zoraru::Result r = Call("HaarClassifierMex", 1, {img.get(), model.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    // Upper rows brighter for window rows 0, 1, 2; windows 4 x 3, positions 0..4 x 0..2.
    std::vector<std::vector<double>> want;
    // x runs fastest, and the vector comparison checks this order too.
    for (double y = 0; y < 3; ++y)
        for (double x = 0; x < 3; ++x) want.push_back({x, y, x + 4, y + 3});
    EXPECT_EQ(zoraru::Real<double>(r.outputs[0].get()), Rows(want));
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{9, 4}));
    // The same image in double, range-mapped to uint8.
    const std::vector<std::uint8_t> band = Band();
    std::vector<double> d(band.begin(), band.end());
    // Floating images span 0..1, so the grey level 100 is passed as 100 / 255.
    for (double& v : d) v /= 255;
    Array dbl = zoraru::MakeNumeric<double>(d, {8, 5});
    zoraru::Result rd = Call("HaarClassifierMex", 1, {dbl.get(), model.get()});
    ASSERT_TRUE(rd.ok()) << rd.error;
    EXPECT_EQ(zoraru::Real<double>(rd.outputs[0].get()), Rows(want));
    // Classifier order does not matter; a rectangle without area adds nothing, not even
    // to the window.
    Stage three = {0.5, {{0, 0, 3, 2}, {0, 2, 3, 2}, {40, 40, 0, 5}}, {1, -1, 7}, {0}, {0}, {1}, {3}};
    // If the third rectangle counted, the window would reach to row 45 and column 40 and fit
    // nowhere in the 8 x 5 image. The same nine rows therefore show that it is left out.
    Array model3 = Model({three});
    zoraru::Result r3 = Call("HaarClassifierMex", 1, {img.get(), model3.get()});
    ASSERT_TRUE(r3.ok()) << r3.error;
    EXPECT_EQ(zoraru::Real<double>(r3.outputs[0].get()), Rows(want));
    // A stage without classifiers totals 0: it accepts when its threshold is below 0.
    Stage empty = {-1, {}, {}, {}, {}, {}, {}};
    // The empty stage comes second, so the nine windows that pass the band stage must also survive
    // a total of 0 against -1.
    Array withEmpty = Model({BandStage(), empty});
    zoraru::Result re = Call("HaarClassifierMex", 1, {img.get(), withEmpty.get()});
    ASSERT_TRUE(re.ok()) << re.error;
    EXPECT_EQ(zoraru::Real<double>(re.outputs[0].get()), Rows(want));
    empty.threshold = 0.5;
    Array rejecting = Model({BandStage(), empty});
    zoraru::Result rr = Call("HaarClassifierMex", 1, {img.get(), rejecting.get()});
    ASSERT_TRUE(rr.ok()) << rr.error;
    EXPECT_EQ(zoraru::detail::Count(rr.outputs[0].get()), 0u);
    // Two stages: the second rejects everything.
    Stage never = AcceptingStage();
    // The votes of this stage stay 0, which is below 0.5 for every window.
    never.threshold = 0.5;
    Array model2 = Model({BandStage(), never});
    zoraru::Result r2 = Call("HaarClassifierMex", 1, {img.get(), model2.get()});
    ASSERT_TRUE(r2.ok()) << r2.error;
    EXPECT_EQ(zoraru::detail::Count(r2.outputs[0].get()), 0u);
    // A result without detections still has to be a double array.
    EXPECT_EQ(_mx2qv_GetClassID(r2.outputs[0].get()), zoraru::kDoubleClass);
}

// The expected list holds 80 windows for scale 1 followed by 12 for scale 2. At scale 2 the window
// side is 6 and the step is 2, so x takes 0, 2, 4, 6 and y takes 0, 2, 4.
TEST_F(Haar, AcceptingStageAtScalesOneAndTwo) {
    const unsigned M = 12, N = 10;
    Array img = zoraru::MakeNumeric<std::uint8_t>(std::vector<std::uint8_t>(M * N, 7), {M, N});
    Array model = Model({AcceptingStage()}), scale = Text("scale"), scales = Row<double>({1, 2});
    zoraru::Result r = Call("HaarClassifierMex", 1, {img.get(), model.get(), scale.get(), scales.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    std::vector<std::vector<double>> want;
    for (double y = 0; y + 3 <= N; ++y)
        for (double x = 0; x + 3 <= M; ++x) want.push_back({x, y, x + 3, y + 3});
    EXPECT_EQ(want.size(), 80u);  // (M - 3 + 1)(N - 3 + 1)
    for (double y = 0; y + 6 <= N; y += 2)
        for (double x = 0; x + 6 <= M; x += 2) want.push_back({x, y, x + 6, y + 6});
    EXPECT_EQ(zoraru::Real<double>(r.outputs[0].get()), Rows(want));
    // A scale whose window is larger than the image, or below 3, finds nothing.
    Array big = Row<double>({5, 0.5});
    // Scale 5 makes the window side 15, more than the 12 rows, and scale 0.5 makes it 1.5, less
    // than 3.
    zoraru::Result none = Call("HaarClassifierMex", 1, {img.get(), model.get(), scale.get(), big.get()});
    ASSERT_TRUE(none.ok()) << none.error;
    EXPECT_EQ(zoraru::detail::Count(none.outputs[0].get()), 0u);
    // A rectangle reaching beyond any image: no window fits, nothing found.
    Stage far = AcceptingStage();
    // Offset plus size is 4000000000, past the largest 32-bit signed value 2147483647. A sum
    // wrapped to a negative number would leave the other rectangle to define a 3 x 3 window that
    // fits.
    far.rects[1] = {2000000000, 2000000000, 2000000000, 2000000000};
    Array farModel = Model({far});
    zoraru::Result f = Call("HaarClassifierMex", 1, {img.get(), farModel.get()});
    ASSERT_TRUE(f.ok()) << f.error;
    EXPECT_EQ(zoraru::detail::Count(f.outputs[0].get()), 0u);
}

TEST_F(Haar, Masks) {
    Array img = zoraru::MakeNumeric<std::uint8_t>(Band(), {8, 5}), model = Model({BandStage()}), mask = Text("MASK");
    // A window is governed by the pixel (x + 1, y + 0) of a 4 x 3 window.
    std::vector<double> m(40, 0.0);
    // Element 2 + 1 * 8 is row 2, column 1, which is the governing pixel of the window at x = 1, y
    // = 1. That window also passes the band stage, so it is the single detection left.
    m[2 + 1 * 8] = -3;  // any non-zero value allows
    Array dmask = zoraru::MakeNumeric<double>(m, {8, 5});
    zoraru::Result r = Call("HaarClassifierMex", 1, {img.get(), model.get(), mask.get(), dmask.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(zoraru::Real<double>(r.outputs[0].get()), Rows({{1, 1, 5, 4}}));
    Array zeros = zoraru::MakeLogical(std::vector<bool>(40, false), {8, 5});
    zoraru::Result z = Call("HaarClassifierMex", 1, {img.get(), model.get(), mask.get(), zeros.get()});
    ASSERT_TRUE(z.ok()) << z.error;
    EXPECT_EQ(zoraru::detail::Count(z.outputs[0].get()), 0u);
    // The transposed size has the same 40 elements, so comparing element counts alone would let it
    // through.
    Array wrong = zoraru::MakeLogical(std::vector<bool>(40, true), {5, 8});
    EXPECT_EQ(ErrorOf("HaarClassifierMex", 1, {img.get(), model.get(), mask.get(), wrong.get()}),
              Msg("The image and mask must have the same size."));
}

TEST_F(Haar, RefusedModels) {
    Array img = zoraru::MakeNumeric<std::uint8_t>(Band(), {8, 5});
    // In order: a missing width column, one weight for two rectangles, two thresholds for one
    // classifier, a count of 3 for two rectangles, a classifier of four, a negative x, a negative
    // height, and a 2 x 2 window. The classifier of four has four weights and a count of 4, so its
    // sizes agree and the rectangle limit is what refuses it.
    const struct {
        Stage stage;
        unsigned columns;
        const char* message;
    } cases[] = {
        {BandStage(), 3, "Feature array must be of size (Feature number)x(4)"},
        {{0.5, {{0, 0, 3, 2}, {0, 2, 3, 2}}, {1}, {0}, {0}, {1}, {2}}, 4, "Sizes mismatch"},
        {{0.5, {{0, 0, 3, 2}, {0, 2, 3, 2}}, {1, -1}, {0}, {0, 1}, {1}, {2}}, 4, "Sizes mismatch"},
        {{0.5, {{0, 0, 3, 2}, {0, 2, 3, 2}}, {1, -1}, {0}, {0}, {1}, {3}}, 4, "Sizes mismatch"},
        {{0.5, {{0, 0, 3, 2}, {0, 2, 3, 2}, {0, 0, 1, 1}, {0, 0, 1, 1}}, {1, -1, 1, 1}, {0}, {0}, {1}, {4}}, 4,
         "Classifiers must have 2 or 3 rectangles"},
        {{0.5, {{0, -1, 3, 2}, {0, 2, 3, 2}}, {1, -1}, {0}, {0}, {1}, {2}}, 4,
         "Feature rectangles must have non-negative offsets and sizes"},
        {{0.5, {{0, 0, 3, 2}, {0, 2, -3, 2}}, {1, -1}, {0}, {0}, {1}, {2}}, 4,
         "Feature rectangles must have non-negative offsets and sizes"},
        {{0.5, {{0, 0, 2, 2}, {0, 0, 2, 2}}, {1, -1}, {0}, {0}, {1}, {2}}, 4, "Region Size Error"},
    };
    for (const auto& c : cases) {
        Array model = Model({c.stage}, c.columns);
        EXPECT_EQ(ErrorOf("HaarClassifierMex", 1, {img.get(), model.get()}), Msg(c.message)) << c.message;
    }
    // With no stages there is no rectangle to give the window a size, so the message is the one
    // for a window that is too small.
    Array empty = Model({});
    EXPECT_EQ(ErrorOf("HaarClassifierMex", 1, {img.get(), empty.get()}), Msg("Region Size Error"));
    Array model = Model({BandStage()}), extra = zoraru::MakeScalar(1);
    EXPECT_EQ(ErrorOf("HaarClassifierMex", 1, {img.get(), model.get(), extra.get()}), Msg("Too many input arguments"));
    EXPECT_EQ(ErrorOf("HaarClassifierMex", 1, {img.get()}),
              Msg("HaarClassifier: number of input arguments must be at least 2."));
    // Counts given as int32 and rectangles as int8: every numeric class reads.
    Stage st = BandStage();
    Array typed = Model({st});
    zoraru::SetField(typed, 0, "counts", zoraru::MakeNumeric<std::int32_t>({2}, {1, 1}));
    // Listed by columns: y 0 0, x 0 2, height 3 3, width 2 2, the same rectangles as in BandStage.
    zoraru::SetField(typed, 0, "rects", zoraru::MakeNumeric<std::int8_t>({0, 0, 0, 2, 3, 3, 2, 2}, {2, 4}));
    zoraru::Result r = Call("HaarClassifierMex", 1, {img.get(), typed.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{9, 4}));
}

TEST_F(Haar, ResultsDoNotDependOnThePoolSize) {
    // Called without inputs, SetThreadsMex returns the current setting. The clone keeps it after
    // the temporary result is gone.
    Array before = Call("SetThreadsMex", 1, {}).outputs.at(0).Clone();
    const unsigned M = 160, N = 130;
    std::vector<std::uint8_t> v(M * N);
    for (unsigned i = 0; i < v.size(); ++i) v[i] = static_cast<std::uint8_t>((i * 37) % 251);
    Array img = zoraru::MakeNumeric<std::uint8_t>(v, {M, N}), scale = Text("Scale"), scales = Row<double>({1, 1.5, 2.5});
    for (const Stage& st : {AcceptingStage(), BandStage()}) {
        Array model = Model({st});
        SetThreads(1);
        zoraru::Result one = Call("HaarClassifierMex", 1, {img.get(), model.get(), scale.get(), scales.get()});
        SetThreads(4);
        zoraru::Result four = Call("HaarClassifierMex", 1, {img.get(), model.get(), scale.get(), scales.get()});
        ASSERT_TRUE(one.ok() && four.ok()) << one.error << four.error;
        // Equality covers the row order, so detections found by different threads must come back
        // in the order of a single-threaded run.
        EXPECT_EQ(zoraru::Real<double>(one.outputs[0].get()), zoraru::Real<double>(four.outputs[0].get()));
        // Count is in elements, four per detection, so this asks for more than 250 detections and
        // keeps two empty results from passing as equal.
        EXPECT_GT(zoraru::detail::Count(one.outputs[0].get()), 1000u);
    }
    ASSERT_TRUE(Call("SetThreadsMex", 1, {before.get()}).ok());
}

}  // namespace
