// TFormArrayMex end to end: counts, argument table and dimension checks in their
// order, output sizes, classes, results by hand (coordinate maps, transposition,
// carried dimensions, a 3-D affine transform, pad methods, fill values, custom tables),
// 32-bit extremes and the same result for 1 and 4 threads.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "TFormArraySupport.h"

namespace {

// Runs TFormArrayMex on small arrays whose results can be worked out by hand, and on calls that
// must fail with an exact message. Each test fills a TFormArrayCall, and its Inputs() become the
// argument list. Run expects success and hands back the outputs, while Error expects a failure and
// returns its text. OnLine sits on top of Run and reduces a call to one line of samples read at
// given positions, which keeps the pad rules apart from the other dimensions. Positions and
// dimension numbers are one-based, and arrays are stored column by column.
class TFormArray : public EntryPointTest {
protected:
    zoraru::Result Run(const TFormArrayCall& c) {
        zoraru::Result r = Call("TFormArrayMex", 1, c.Inputs());
        EXPECT_TRUE(r.ok()) << r.error;
        return r;
    }
    std::string Error(const TFormArrayCall& c, int nlhs = 1) { return ErrorOf("TFormArrayMex", nlhs, c.Inputs()); }

    // A line of samples resampled along dimension 1 at map positions.
    template <class T>
    std::vector<T> OnLine(const std::vector<T>& line, const std::string& pad, const std::string& kernel,
                          const std::vector<double>& positions, double fill = 0) {
        TFormArrayCall c;
        c.A = Image<T>(line, {static_cast<unsigned>(line.size()), 1});
        // The struct is made for one transform dimension, in line with the single entry in both
        // dimension lists. The map then has one row for each position and a single column.
        c.R = ResamplerStruct(pad, Names({kernel}), 1);
        c.tdimsA = Row<double>({1});
        c.tdimsB = Row<double>({1});
        c.map = zoraru::MakeNumeric<double>(positions, {static_cast<unsigned>(positions.size()), 1});
        c.fill = zoraru::MakeScalar(fill);
        zoraru::Result r = Run(c);
        // A failed call has already been recorded by Run. The empty vector keeps the caller from
        // reading an output that isn't there.
        return r.ok() ? Values<T>(r) : std::vector<T>();
    }
};

}  // namespace

TEST_F(TFormArray, CountsAndArgumentTable) {
    TFormArrayCall c;
    c.A = Image<double>({1, 2, 3, 4}, {2, 2});
    c.R = ResamplerStruct("fill", Names({"linear"}));
    c.tdimsA = Row<double>({1, 2});
    c.tdimsB = Row<double>({1, 2});
    c.size = Row<double>({2, 2});
    std::vector<const mxArray*> in = c.Inputs();
    // The list has eight entries, with absent arguments included, so the first five fall one short
    // of the minimum and one more pointer exceeds the maximum.
    EXPECT_EQ(ErrorOf("TFormArrayMex", 1, {in.begin(), in.begin() + 5}),
              Msg("TFormArray: number of input arguments must be at least 6."));
    std::vector<const mxArray*> nine = in;
    nine.push_back(in[0]);
    EXPECT_EQ(ErrorOf("TFormArrayMex", 1, nine), Msg("TFormArray: number of input arguments must be at most 8."));
    EXPECT_EQ(Error(c, 2), Msg("TFormArray: number of output arguments must be at most 1."));
    EXPECT_EQ(Error(c, 0), Msg("TFormArray: number of output arguments must be at least 1."));
    // Six inputs: the map and the fill values are empty.
    zoraru::Result r = Call("TFormArrayMex", 1, {in.begin(), in.begin() + 6});
    ASSERT_TRUE(r.ok()) << r.error;
    // The 2 x 2 grid hits each sample exactly, so the linear kernel returns the image itself.
    EXPECT_EQ(Values<double>(r), (std::vector<double>{1, 2, 3, 4}));
    TFormArrayCall wide = c;
    wide.A = zoraru::MakeNumeric<std::int64_t>({1, 2, 3, 4}, {2, 2});
    // rfind with start 0 matches at the beginning only, so this pins the argument's number and
    // name and leaves the rest of the message open.
    EXPECT_EQ(Error(wide).rfind(Msg("Error while checking input argument #1, \"Image\""), 0), 0u);
    TFormArrayCall zero = c;
    // Dimension numbers start at 1, so the 0 is refused by the argument table already, before the
    // dimension checks.
    zero.tdimsA = Row<double>({0, 1});
    EXPECT_EQ(Error(zero).rfind(Msg("Error while checking input argument #4, \"TDimsA\""), 0), 0u);
    TFormArrayCall single = c;
    // The fill values have no elements, yet their class still counts: single doesn't match the
    // double image.
    single.fill = zoraru::MakeNumeric<float>({}, {0, 0});
    EXPECT_EQ(Error(single), Msg("Types Mismatch"));
    TFormArrayCall cell = c;
    cell.R = zoraru::MakeCell({0, 0});
    EXPECT_EQ(Error(cell), Msg("Internal Error: Dynamic cast faild"));
}

TEST_F(TFormArray, DimensionChecksInTheirOrder) {
    TFormArrayCall c;
    c.A = Image<double>(std::vector<double>(12, 1), {3, 4});
    c.R = ResamplerStruct("fill", Names({"linear"}));
    c.tdimsA = Row<double>({1, 2});
    c.tdimsB = Row<double>({1, 2});
    c.size = Row<double>({2, 2});
    // Each case changes its own copy of the base call, so no case sees the change of another. The
    // message then shows which check came first.
    auto with = [&](auto change) {
        TFormArrayCall d = c;
        change(d);
        return Error(d);
    };
    EXPECT_EQ(with([](TFormArrayCall& d) { d.tdimsA = Row<double>({1, 1}); }), Msg("'TDimsA' must contain unique values."));
    // Both lists hold duplicates here, and the message names TDimsA, so that list is checked
    // before TDimsB.
    EXPECT_EQ(with([](TFormArrayCall& d) {
                  d.tdimsA = Row<double>({1, 1});
                  d.tdimsB = Row<double>({2, 2});
              }),
              Msg("'TDimsA' must contain unique values."));
    EXPECT_EQ(with([](TFormArrayCall& d) { d.tdimsB = Row<double>({2, 2}); }), Msg("'TDimsB' must contain unique values."));
    // The map would suit both dimension lists by itself: two point dimensions and a last size of
    // 2. Only the size that is still set makes the call fail.
    EXPECT_EQ(with([](TFormArrayCall& d) { d.map = zoraru::MakeNumeric<double>(std::vector<double>(8, 1), {2, 2, 2}); }),
              Msg("Both 'TMap' and 'TSizeB' are defined."));
    // The size is removed so that the map gets past the check above. Its last size is the number
    // of coordinates of a point, and 3 doesn't fit the two entries of TDimsA.
    EXPECT_EQ(with([](TFormArrayCall& d) {
                  d.size = NoArray();
                  d.map = zoraru::MakeNumeric<double>(std::vector<double>(12, 1), {2, 2, 3});
              }),
              Msg("'TMap' size must be consistent with 'TDimsA'"));
    // The last size 2 fits TDimsA, but the three sizes before it describe three output dimensions
    // where TDimsB names two.
    EXPECT_EQ(with([](TFormArrayCall& d) {
                  d.size = NoArray();
                  d.map = zoraru::MakeNumeric<double>(std::vector<double>(16, 1), {2, 2, 2, 2});
              }),
              Msg("'TMap' size must be consistent with 'TDimsB'"));
    // With a single entry in TDimsA the last size 2 isn't reported as a TDimsA mismatch. The map's
    // four dimensions are held against the two entries of TDimsB instead.
    EXPECT_EQ(with([](TFormArrayCall& d) {
                  d.size = NoArray();
                  d.tdimsA = Row<double>({1});
                  d.map = zoraru::MakeNumeric<double>(std::vector<double>(8, 1), {2, 2, 1, 2});
              }),
              Msg("'TMap' size must be consistent with 'TDimsB'"));
    // The transform takes points of three coordinates, while TDimsA names two dimensions.
    EXPECT_EQ(with([](TFormArrayCall& d) { d.tform = Affine3D({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}); }),
              Msg("'TForm' input dimension must be consistent with 'TDimA'"));
    // TDimsA still has the two entries that the 2-D transform needs, so the check of its input
    // side passes and the three entries of TDimsB are what fails.
    EXPECT_EQ(with([](TFormArrayCall& d) {
                  d.tform = ShiftTForm(0, 0);
                  d.tdimsB = Row<double>({1, 2, 3});
                  d.size = Row<double>({2, 2, 2});
              }),
              Msg("'TForm' input dimension must be consistent with 'TDimB'"));
    EXPECT_EQ(with([](TFormArrayCall& d) { d.size = Row<double>({2, 2, 2}); }),
              Msg("'TDimsB' and 'TSizeB' sizes must be consistent"));
    // Without a map, a missing size counts as zero entries against the two of TDimsB.
    EXPECT_EQ(with([](TFormArrayCall& d) { d.size = NoArray(); }), Msg("'TDimsB' and 'TSizeB' sizes must be consistent"));
    // The transform is absent and the three lists agree in length, so the only thing left to
    // refuse is dimension 3 of a 3 x 4 array.
    EXPECT_EQ(with([](TFormArrayCall& d) {
                  d.tdimsA = Row<double>({1, 2, 3});
                  d.tdimsB = Row<double>({1, 2, 3});
                  d.size = Row<double>({2, 2, 2});
              }),
              Msg("'TDimsA' values cannot exceed size of the input array"));
    EXPECT_EQ(with([](TFormArrayCall& d) { d.tform = zoraru::MakeStruct({1, 1}, {"a", "b"}); }),
              Msg("Second input is expected to be of a TForm struct"));
    EXPECT_EQ(with([](TFormArrayCall& d) {
                  // The empty name leaves inverse_fcn unset. The forward function alone isn't
                  // enough, because output points are mapped back into the input array.
                  d.tform = TFormStruct(2, 2, "fwd_affine", "", MatrixTData(MatrixFromRows({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}})));
              }),
              Msg("'TForm' is expected to have non-empty 'inverse_fcn' field"));
    // TDimsA and TDimsB of different lengths reach the pass.
    EXPECT_EQ(with([](TFormArrayCall& d) {
                  d.tdimsB = Row<double>({1, 2, 3});
                  d.size = Row<double>({2, 2, 2});
              }),
              Msg("Sizes mismatch"));
    // 70000 * 70000 is 4,900,000,000 elements, more than an unsigned 32-bit count can hold. The
    // call must fail before such an output is allocated.
    EXPECT_EQ(with([](TFormArrayCall& d) { d.size = Row<double>({70000, 70000}); }), Msg("Output size is out of range"));
    // Dimension lists without elements of any shape have no largest element to check.
    for (const std::vector<unsigned>& shape : {std::vector<unsigned>{1, 0}, std::vector<unsigned>{0, 1}}) {
        EXPECT_EQ(with([&](TFormArrayCall& d) { d.tdimsA = zoraru::MakeNumeric<double>({}, shape); }),
                  Msg("Error while checking input argument #4, \"TDimsA\"\nExpecting non-empty."));
        EXPECT_EQ(with([&](TFormArrayCall& d) {
                      d.tdimsB = zoraru::MakeNumeric<double>({}, shape);
                      // The size is emptied along with TDimsB so that the two lists still agree in
                      // length and can't cause the error.
                      d.size = zoraru::MakeNumeric<double>({}, shape);
                  }),
                  Msg("Error while checking input argument #5, \"TDimsB\"\nExpecting non-empty."));
    }
    // Output dimension numbers are bounded before the output's dimension list is made.
    EXPECT_EQ(with([](TFormArrayCall& d) { d.tdimsB = Row<double>({1, 1025}); }),
              Msg("'TDimsB' values cannot exceed 1024"));
}

TEST_F(TFormArray, OutputSizesAndClasses) {
    TFormArrayCall c;
    c.A = Image<std::uint8_t>(Pattern<std::uint8_t>(24, 256), {2, 4, 3});
    c.R = ResamplerStruct("fill", Names({"nearest"}));
    c.tdimsA = Row<double>({1, 2});
    c.tdimsB = Row<double>({1, 2});
    c.size = Row<double>({5, 6});
    // Dimensions 1 and 2 take the new sizes 5 and 6, and dimension 3, which isn't in TDimsA, is
    // carried with its 3 pages.
    EXPECT_EQ(DimsOf(Run(c).outputs[0]), (std::vector<unsigned>{5, 6, 3}));
    TFormArrayCall flat = c;
    flat.A = Image<std::uint8_t>(Pattern<std::uint8_t>(8, 256), {2, 4});
    flat.tdimsB = Row<double>({1, 3});
    // The input has no dimension to carry, so dimension 2, which TDimsB skips, becomes 1 between
    // the sizes 5 and 6.
    EXPECT_EQ(DimsOf(Run(flat).outputs[0]), (std::vector<unsigned>{5, 1, 6}));
    // Every accepted class is kept; the identity grid gives the array back.
    auto same = [&](Array a, const std::vector<unsigned>& dims) {
        TFormArrayCall d;
        d.A = std::move(a);
        d.R = ResamplerStruct("bound", Names({"cubic", "nearest"}));
        d.tdimsA = Row<double>({1, 2});
        d.tdimsB = Row<double>({1, 2});
        // A grid of the array's own size puts every point on a sample, where cubic and nearest
        // must both return that sample unchanged.
        d.size = Row<double>({static_cast<double>(dims[0]), static_cast<double>(dims[1])});
        zoraru::Result r = Run(d);
        // The class is read from d.A because a has been moved from by now.
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), _mx2qv_GetClassID(d.A.get()));
        return r;
    };
    EXPECT_EQ(Values<std::int8_t>(same(Image<std::int8_t>({-128, 127, 3, -4}, {2, 2}), {2, 2})),
              (std::vector<std::int8_t>{-128, 127, 3, -4}));
    EXPECT_EQ(Values<std::uint16_t>(same(Image<std::uint16_t>({0, 65535, 3, 4}, {2, 2}), {2, 2})),
              (std::vector<std::uint16_t>{0, 65535, 3, 4}));
    EXPECT_EQ(Values<std::int16_t>(same(Image<std::int16_t>({-32768, 32767, 3, 4}, {2, 2}), {2, 2})),
              (std::vector<std::int16_t>{-32768, 32767, 3, 4}));
    EXPECT_EQ(Values<std::uint8_t>(same(Image<std::uint8_t>({0, 255, 3, 4}, {2, 2}), {2, 2})),
              (std::vector<std::uint8_t>{0, 255, 3, 4}));
    EXPECT_EQ(Values<float>(same(Image<float>({0.1f, -2.5f, 3, 4}, {2, 2}), {2, 2})),
              (std::vector<float>{0.1f, -2.5f, 3, 4}));
    EXPECT_EQ(Values<double>(same(Image<double>({0.1, -2.5, 3, 4}, {2, 2}), {2, 2})),
              (std::vector<double>{0.1, -2.5, 3, 4}));
    // 32-bit extremes stay exact (the 32-bit integers are resampled in double).
    EXPECT_EQ(Values<std::int32_t>(same(Image<std::int32_t>({INT_MIN, INT_MAX, 16777217, -16777217}, {2, 2}), {2, 2})),
              (std::vector<std::int32_t>{INT_MIN, INT_MAX, 16777217, -16777217}));
    EXPECT_EQ(Values<std::uint32_t>(same(Image<std::uint32_t>({4294967295u, 4294967294u, 16777217u, 0u}, {2, 2}), {2, 2})),
              (std::vector<std::uint32_t>{4294967295u, 4294967294u, 16777217u, 0u}));
    // Logical: 0 and 1, a fill value of 5 included.
    TFormArrayCall mask;
    mask.A = zoraru::MakeLogical({true, false, true, true}, {2, 2});
    mask.R = ResamplerStruct("fill", Names({"linear"}));
    mask.tdimsA = Row<double>({1, 2});
    mask.tdimsB = Row<double>({1, 2});
    // The grid has three rows over an image of two, so the third row lies outside and takes the
    // fill value in both columns.
    mask.size = Row<double>({3, 2});
    mask.fill = zoraru::MakeScalar(5);
    zoraru::Result r = Run(mask);
    EXPECT_EQ(zoraru::Logical(r.outputs[0].get()), (std::vector<bool>{true, false, true, true, true, true}));
    // Reading the output as bool would turn a stored 5 into true and hide it. The raw bytes show
    // that the fill value was really reduced to 1.
    const std::uint8_t* raw = static_cast<const std::uint8_t*>(_mx2qv_GetPr(r.outputs[0].get()));
    for (int i = 0; i < 6; ++i) EXPECT_LE(raw[i], 1);
}

TEST_F(TFormArray, CoordinateMapsTranspositionAndCarriedDimensions) {
    // 3 x 4, value = 10 * column + row (one-based).
    std::vector<double> v;
    for (int col = 1; col <= 4; ++col)
        for (int row = 1; row <= 3; ++row) v.push_back(10 * col + row);
    TFormArrayCall c;
    c.A = Image<double>(v, {3, 4});
    c.tdimsA = Row<double>({1, 2});
    c.tdimsB = Row<double>({1, 2});
    // A 2 x 1 x 2 map: nearest reads the elements, linear at midpoints their means.
    c.map = zoraru::MakeNumeric<double>({3, 1.5, 2, 3.5}, {2, 1, 2});
    c.R = ResamplerStruct("fill", Names({"nearest"}));
    EXPECT_EQ(Values<double>(Run(c)), (std::vector<double>{23, 42}));  // (3, 2) and (2, 4): row 1.5 rounds up
    c.R = ResamplerStruct("fill", Names({"linear"}));
    // The second point lies midway between rows 1 and 2 and columns 3 and 4, so its four
    // neighbours weigh a quarter each, which gives 36.5.
    EXPECT_EQ(Values<double>(Run(c)), (std::vector<double>{23, (31.0 + 32 + 41 + 42) / 4}));
    // TDimsA [2 1], TDimsB [1 2] over a 4 x 3 grid: the transpose.
    TFormArrayCall t;
    t.A = Image<double>(v, {3, 4});
    t.R = ResamplerStruct("fill", Names({"nearest"}));
    // Entries of the two lists are paired by position: output dimension 1 runs along input
    // dimension 2, and output dimension 2 along input dimension 1. The size follows TDimsB, so its
    // 4 is the input's column count.
    t.tdimsA = Row<double>({2, 1});
    t.tdimsB = Row<double>({1, 2});
    t.size = Row<double>({4, 3});
    zoraru::Result r = Run(t);
    ASSERT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{4, 3}));
    const std::vector<double> got = Values<double>(r);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(got[i + 4 * j], v[j + 3 * i]) << i << "," << j;
    // A carried dimension travels unchanged: columns resampled, rows carried.
    TFormArrayCall carry;
    carry.A = Image<double>(v, {3, 4});
    carry.R = ResamplerStruct("fill", Names({"linear"}), 1);
    carry.tdimsA = Row<double>({2});
    carry.tdimsB = Row<double>({2});
    carry.map = zoraru::MakeNumeric<double>({1.5, 0}, {2, 1});
    // One fill value for each of the three carried rows, in place of a single value for all.
    carry.fill = zoraru::MakeNumeric<double>({7, 8, 9}, {3, 1});
    r = Run(carry);
    ASSERT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{3, 2}));
    // Column 1.5: the rows' means of columns 1 and 2; column 0: the fill value of each row.
    EXPECT_EQ(Values<double>(r), (std::vector<double>{16, 17, 18, 7, 8, 9}));
    // Rows resampled, the carried columns each with their own fill value.
    TFormArrayCall rows;
    rows.A = Image<double>(v, {3, 4});
    rows.R = ResamplerStruct("fill", Names({"nearest"}), 1);
    rows.tdimsA = Row<double>({1});
    rows.tdimsB = Row<double>({1});
    rows.map = zoraru::MakeNumeric<double>({2, 9}, {2, 1});
    rows.fill = zoraru::MakeNumeric<double>({-1, -2, -3, -4}, {4, 1});
    r = Run(rows);
    ASSERT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{2, 4}));
    // The transform dimension comes first in memory here, so samples and fill values alternate:
    // row 2 of column 1, then the fill value of column 1 for the missing row 9, and so on.
    EXPECT_EQ(Values<double>(r), (std::vector<double>{12, -1, 22, -2, 32, -3, 42, -4}));
    // No element along the transform dimension: every point takes the fill values.
    TFormArrayCall none;
    none.A = zoraru::MakeNumeric<double>({}, {0, 5});
    // Rules such as circular or replicate normally find a sample for any position, but an empty
    // line has none to repeat, so all five must fall back to the fill value.
    for (const char* pad : {"bound", "circular", "fill", "replicate", "symmetric"}) {
        none.R = ResamplerStruct(pad, Names({"linear"}), 1);
        none.tdimsA = Row<double>({1});
        none.tdimsB = Row<double>({1});
        none.size = Row<double>({2});
        none.fill = zoraru::MakeScalar(6);
        r = Run(none);
        // The carried dimension keeps its size 5 although the input holds no elements.
        EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{2, 5})) << pad;
        EXPECT_EQ(Values<double>(r), std::vector<double>(10, 6)) << pad;
    }
}

TEST_F(TFormArray, AffineVolumeAgainstTrilinearByHand) {
    // f on a 4 x 4 x 4 volume; forward (x, y, z) -> (y + 0.25, x - 0.5, z + 0.5).
    auto f = [](int i, int j, int k) { return static_cast<double>((i * 7 + j * 3 + k * 11 + i * j) % 17); };
    std::vector<double> v;
    for (int k = 1; k <= 4; ++k)
        for (int j = 1; j <= 4; ++j)
            for (int i = 1; i <= 4; ++i) v.push_back(f(i, j, k));
    TFormArrayCall c;
    c.A = Image<double>(v, {4, 4, 4});
    // Points are row vectors multiplied from the left, so the last row holds the offsets, and the
    // first two rows swap x and y.
    c.tform = Affine3D({{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0.25, -0.5, 0.5, 1}});
    c.R = ResamplerStruct("fill", Names({"linear"}), 3);
    c.tdimsA = Row<double>({1, 2, 3});
    c.tdimsB = Row<double>({1, 2, 3});
    c.size = Row<double>({4, 4, 4});
    c.fill = zoraru::MakeScalar(-1);
    const std::vector<double> got = Values<double>(Run(c));
    ASSERT_EQ(got.size(), 64u);
    int checked = 0;
    for (int k = 1; k <= 4; ++k)
        for (int j = 1; j <= 4; ++j)
            for (int i = 1; i <= 4; ++i) {
                // The inverse of the transform, written out: output point (2, 1, 2) reads the
                // input at (1.5, 1.75, 1.5).
                const double x = j + 0.5, y = i - 0.25, z = k - 0.5;
                const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y)),
                          z0 = static_cast<int>(std::floor(z));
                // Points without all eight neighbours inside the volume are skipped, since the
                // fill value would enter their result.
                if (x0 < 1 || y0 < 1 || z0 < 1 || x0 + 1 > 4 || y0 + 1 > 4 || z0 + 1 > 4) continue;
                const double tx = x - x0, ty = y - y0, tz = z - z0;
                // The interpolation goes one axis at a time: lx along the first dimension, ly
                // between two results of lx, and the last step between two results of ly. For the
                // point above the upper weights are 0.5, 0.75 and 0.5.
                auto lx = [&](int b, int c2) { return f(x0, b, c2) * (1 - tx) + f(x0 + 1, b, c2) * tx; };
                auto ly = [&](int c2) { return lx(y0, c2) * (1 - ty) + lx(y0 + 1, c2) * ty; };
                const double want = ly(z0) * (1 - tz) + ly(z0 + 1) * tz;
                EXPECT_NEAR(got[(i - 1) + 4 * (j - 1) + 16 * (k - 1)], want, 1e-12) << i << j << k;
                ++checked;
            }
    // Keeps the test from passing with an empty comparison, should the condition above skip nearly
    // every point. With these offsets 3 * 3 * 3 = 27 points remain.
    EXPECT_GT(checked, 10);
}

TEST_F(TFormArray, PadMethodsAtBothEndsOfALineOfFour) {
    // One-based positions -4 .. 10 read zero-based -5 .. 9 (nearest kernel).
    std::vector<double> positions;
    for (int p = -4; p <= 10; ++p) positions.push_back(p);
    const std::vector<double> line = {10, 20, 30, 40};
    auto expect = [&](const std::string& pad, const std::vector<int>& index) {
        std::vector<double> want;
        // A negative index stands for a position that no sample serves. It expects -1, the same
        // value that is passed as fill.
        for (int i : index) want.push_back(i < 0 ? -1 : line[i]);
        EXPECT_EQ(OnLine<double>(line, pad, "nearest", positions, -1), want) << pad;
    };
    // The index is taken modulo 4: -5 becomes 3 and 9 becomes 1.
    expect("circular", {3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1});
    expect("replicate", {0, 0, 0, 0, 0, 0, 1, 2, 3, 3, 3, 3, 3, 3, 3});
    // The line is mirrored with its end samples doubled, so the pattern repeats after 8: -1 reads
    // 0, -5 reads 3, 4 reads 3 and 9 reads 1.
    expect("symmetric", {3, 3, 2, 1, 0, 0, 1, 2, 3, 3, 2, 1, 0, 0, 1});
    expect("fill", {-1, -1, -1, -1, -1, 0, 1, 2, 3, -1, -1, -1, -1, -1, -1});
    // With the nearest kernel a position outside gets the fill value under this rule too, so the
    // list equals that of fill.
    expect("bound", {-1, -1, -1, -1, -1, 0, 1, 2, 3, -1, -1, -1, -1, -1, -1});
    // Cubic at the first and the last sample: the taps beyond the ends follow the rule.
    EXPECT_EQ(OnLine<double>(line, "circular", "cubic", {1.5}), OnLine<double>({40, 10, 20, 30}, "fill", "cubic", {2.5}));
}

TEST_F(TFormArray, CustomTableOnTheSecondTransformDimension) {
    // 2 x 4 x 3: dimension 0 carried, dimension 1 a custom linear table, dimension 2 nearest.
    std::vector<double> v;
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 2; ++i) v.push_back(100 * k + 10 * j + i);
    TFormArrayCall c;
    c.A = Image<double>(v, {2, 4, 3});
    std::vector<Array> kernels;
    // The table falls in a straight line from 1 to 0, so a sample half a step away gets the weight
    // 0.5.
    kernels.push_back(CustomKernel(1, {1, 0.5, 0}));
    kernels.push_back(Text("nearest"));
    c.R = ResamplerStruct("fill", std::move(kernels));
    c.tdimsA = Row<double>({2, 3});
    c.tdimsB = Row<double>({2, 3});
    // A single output point with two coordinates: 1.5 along dimension 2 and 2 along dimension 3.
    // The carried dimension 1 turns it into two results.
    c.map = zoraru::MakeNumeric<double>({1.5, 2}, {1, 1, 2});
    zoraru::Result r = Run(c);
    ASSERT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{2, 1}));
    // Columns 1 and 2 (zero-based 0, 1) of page 2 (zero-based 1), averaged.
    EXPECT_EQ(Values<double>(r), (std::vector<double>{105, 106}));
}

TEST_F(TFormArray, SameResultForOneAndFourThreads) {
    TFormArrayCall c;
    c.A = Image<std::uint8_t>(Pattern<std::uint8_t>(64 * 48 * 3, 256, 9), {64, 48, 3});
    c.tform = RotationTForm(20, 3, -2);
    c.R = ResamplerStruct("symmetric", Names({"cubic", "linear"}));
    // The swapped lists make the resampled dimensions differ from the storage order, and the third
    // dimension is carried, so the work that is shared out isn't one plain 2-D image.
    c.tdimsA = Row<double>({2, 1});
    c.tdimsB = Row<double>({2, 1});
    c.size = Row<double>({60, 70});
    SetThreads(1);
    zoraru::Result one = Run(c);
    SetThreads(4);
    zoraru::Result four = Run(c);
    SetThreads(1);
    // The comparison is exact: the number of threads may not change even the rounding of a single
    // element.
    EXPECT_EQ(Values<std::uint8_t>(one), Values<std::uint8_t>(four));
}
