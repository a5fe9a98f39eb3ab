// What the rows of docs/entry-points.md from "Threads and classes" to "Filtering" state,
// made visible: each default, scale, order, output size and output class a row names is
// shown by its call on a small input whose result is worked out by hand here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "IndexStatements.h"

namespace index_statements::a {

// Used both as an input and as an expected value: N(kInf) is a repeat count for BwMorphMex,
// BwDistMex must return it where no element is set, and -kInf is the value expected at the marker
// of a double image in ImImposeMinMex.
const double kInf = std::numeric_limits<double>::infinity();

// Rows are written as they are read, while M keeps them column-major, so {{1, 2}, {3, 4}} is
// stored 1, 3, 2, 4. A flat list in a test, such as a lookup table or a 3-D image, does not pass
// through this reordering.
Array D(const std::vector<std::vector<double>>& rows) { return Num<double>(M(rows)); }
// Num converts with static_cast, so a literal must already lie in 0 .. 255 and be whole: a
// fraction would be cut off, and a value outside the range has no defined conversion from double.
// The same holds for U16 with 0 .. 65535.
Array U8(const std::vector<std::vector<double>>& rows) { return Num<std::uint8_t>(M(rows)); }
Array U16(const std::vector<std::vector<double>>& rows) { return Num<std::uint16_t>(M(rows)); }
// Truth is decided by non-zero, not by value 1, so pictures may be written with any non-zero
// number and still read back as 0 / 1 through Values.
Array Bw(const std::vector<std::vector<double>>& rows) { return Logical(M(rows)); }

// The whole of an output.
Expect Out(int output, int cls, const std::vector<std::vector<double>>& rows, double tol = 0) {
    // Kept as a named local so that its two vectors can be moved into the expectation on the next
    // line.
    Matrix m = M(rows);
    // Builds the Expect in place. The last constructor argument is left out, so `at` stays -1 and
    // the values describe the whole array, not one element; the default tol of 0 asks for exact
    // equality.
    return {output, cls, std::move(m.dims), std::move(m.values), tol};
}

// The whole of an output given as a matrix.
Expect Whole(int cls, const Matrix& m) { return {0, cls, m.dims, m.values}; }

// One element (row r, column c from 1) of an output of the given size.
Expect At(int output, int cls, std::vector<unsigned> dims, unsigned r, unsigned c, double value, double tol = 0) {
    // Turns the 1-based row and column into the 0-based column-major index that Expect::at holds:
    // in a 3 x 3 output, row 2, column 3 gives 1 + 3 * 2 = 7. r and c must be at least 1, since
    // the subtraction is unsigned and would wrap at 0. Only the first plane can be addressed. It
    // has to run before the return, which moves dims away.
    const long at = static_cast<long>((r - 1) + dims[0] * (c - 1));
    // The single value goes with `at`, while dims still states the size of the whole output, so a
    // row using At checks class and size as well as the one element.
    return {output, cls, std::move(dims), {value}, tol, at};
}

// The sample standard deviation (divisor n - 1) of the values.
double SampleStd(const std::vector<double>& v) {
    // Two passes, first the mean and then the squared deviations from it. For 1 .. 9 the mean is
    // 5, the squares add up to 60, and the result is sqrt(60 / 8) = 2.7386.
    double mean = 0;
    for (double x : v) mean += x;
    mean /= static_cast<double>(v.size());
    double ss = 0;
    for (double x : v) ss += (x - mean) * (x - mean);
    // The divisor needs at least two values: one value gives 0 / 0, which is NaN, and on an empty
    // vector the unsigned size() - 1 wraps round.
    return std::sqrt(ss / static_cast<double>(v.size() - 1));
}

// The entropy in bits of a two-valued window holding a of one value and b of the other.
double Entropy2(double a, double b) {
    // Both counts must be above zero, because 0 * log2(0) is NaN and not 0. Five against four
    // gives 0.9911 bits and two against one gives 0.9183, far enough apart for a tolerance of 1e-5
    // to tell a 9 x 9 window from a 3 x 3 one.
    const double pa = a / (a + b), pb = b / (a + b);
    return -(pa * std::log2(pa) + pb * std::log2(pb));
}

// A 3 x 3 uint8 image holding 1 .. 9 row by row, so rows and columns tell apart.
Array Nine() { return U8({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}); }

// Adds nothing to EntryPointTest; it gives the tests below a suite name of their own.
class IndexStatementsA : public EntryPointTest {};

// The pool size outlasts a call, so the steps form one chain: what a step expects depends on what
// the step before it left behind. The test therefore notes the size at the start and puts it back
// at the end.
TEST_F(IndexStatementsA, SetThreadsClampsBelowOneAndLeavesThePoolWithoutAValue) {
    // Taken before the first input exists, so that the check on the last line covers the inputs
    // and outputs of the whole sequence, the restoring call included.
    const long live = zoraru::LiveArrays();
    // Calls the entry point once and returns the pool size it reports. The inputs are taken by
    // value, so the arrays stay alive in `in` while the call reads them through bare pointers.
    auto pool = [](std::vector<Array> in) {
        const zoraru::Result r = zoraru::Call("SetThreadsMex", 1, Pointers(in));
        // EXPECT and not ASSERT, since ASSERT leaves by a plain return and does not compile in a
        // lambda that returns a double. The next line does the early exit instead.
        EXPECT_TRUE(r.ok()) << r.error;
        // On failure there may be no output to read. -1 is no possible pool size, so the caller's
        // comparison fails as well.
        if (!r.ok()) return -1.0;
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), kI32);
        EXPECT_EQ(zoraru::Dims(r.outputs[0].get()), (std::vector<unsigned>{1, 1}));
        return Values(r.outputs[0].get())[0];
    };
    // A call without arguments only reports, so this reads the size the test has to restore.
    const double before = pool(In());
    EXPECT_GE(before, 1);
    struct Step {
        const char* statement;
        std::function<std::vector<Array>()> inputs;
        double pool;
    };
    // The order matters. Starting from 2, \"none\" must still report 2; then 0 is raised to 1, and
    // \"[]\" must still report that 1. Moving a step changes what its neighbours should expect.
    // The last step passes 3 as uint8, a value not seen before in the chain, so an ignored input
    // would show.
    const Step steps[] = {
        {"n: the pool size", [] { return In(N(2)); }, 2},
        {"none: unchanged", [] { return In(); }, 2},
        {"below 1: 1", [] { return In(N(0)); }, 1},
        {"[]: unchanged", [] { return In(Empty()); }, 1},
        {"any class", [] { return In(Num<std::uint8_t>(M({{3}}))); }, 3},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.statement);
        // The inputs are made here, step by step, and not when the table is built, so they are
        // gone again before the next step.
        EXPECT_EQ(pool(s.inputs()), s.pool);
    }
    // Gives later tests in the same process the pool they would have had without this one.
    pool(In(N(before)));
    EXPECT_EQ(zoraru::LiveArrays(), live);
}

// The inputs are picked so that the scales come out whole or short: 51 / 255 is 0.2, 65535 / 255
// is 257, and uint8 onto int16 is 257 x - 32768, which sends 255 to 32767. With \"Indexed\" the
// numbers are shifted by one and not scaled, so 256 in double becomes 255 in uint8.
TEST_F(IndexStatementsA, ClassConversionAndScaling) {
    // Rows with outputs use the short Statement constructor, which derives the number of outputs
    // from the expectations; refusals pass 1, an empty list and the message. In Mat2GrayMex with
    // [20 40], 10 maps to -0.5 and 50 to 1.5 before clamping, and 30 to 0.5. The 0 x 3 image has a
    // size but no pixel, which is what lets the \"INT8\" row succeed.
    RunStatements({
        {"uint8 range onto float [0, 1]", "ConvertImageMex", [] { return In(W("DOUBLE"), U8({{0, 51, 255}})); },
         {Out(0, kD, {{0, 0.2, 1}})}},
        {"float [0, 1] onto the uint8 range", "ConvertImageMex", [] { return In(W("UINT8"), D({{0, 0.2, 1}})); },
         {Out(0, kU8, {{0, 51, 255}})}},
        {"uint8 onto the whole uint16 range", "ConvertImageMex", [] { return In(W("UINT16"), U8({{0, 1, 255}})); },
         {Out(0, kU16, {{0, 257, 65535}})}},
        {"uint8 onto the whole int16 range", "ConvertImageMex", [] { return In(W("INT16"), U8({{0, 255}})); },
         {Out(0, kI16, {{-32768, 32767}})}},
        {"int32 input, its whole range onto [0, 1]", "ConvertImageMex",
         [] { return In(W("SINGLE"), Num<std::int32_t>(M({{-2147483648.0, 2147483647.0}}))); },
         {Out(0, kS, {{0, 1}})}},
        {"LOGICAL: non-zero is true", "ConvertImageMex", [] { return In(W("LOGICAL"), D({{0, 0.5, -2}})); },
         {Out(0, kL, {{0, 1, 1}})}},
        {"indices 1-based in float, 0-based in uint8", "ConvertImageMex",
         [] { return In(W("UINT8"), D({{1, 2, 256}}), W("Indexed")); }, {Out(0, kU8, {{0, 1, 255}})}},
        {"indices 0-based in uint16, 1-based in float", "ConvertImageMex",
         [] { return In(W("DOUBLE"), U16({{0, 1, 300}}), W("Indexed")); }, {Out(0, kD, {{1, 2, 301}})}},
        // "INT8" is one of the words, yet converts no pixel.
        {"\"INT8\": an image with pixels refused", "ConvertImageMex", [] { return In(W("INT8"), U8({{0, 255}})); },
         1, {}, Msg("unsupported type")},
        {"\"INT8\": an empty image gives an empty int8 array", "ConvertImageMex",
         [] { return In(W("INT8"), Num<double>(Matrix{{0, 3}, {}})); }, {Expect{0, zoraru::kInt8Class, {0, 3}}}},
        {"an unknown word: the message's word list names INT8", "ConvertImageMex",
         [] { return In(W("INT32"), U8({{0, 255}})); }, 1, {},
         Msg("Error while evaluating input argument #1 of function \n expected to be one of the following "
             "strings:\nLOGICAL, UINT8, INT8, UINT16, INT16, SINGLE, DOUBLE, \nInstead it have value:'INT32'.")},
        {"[low high] defaults to the image's minimum and maximum", "Mat2GrayMex",
         [] { return In(U8({{10, 20, 30}})); }, {Out(0, kD, {{0, 0.5, 1}})}},
        {"[low high] onto [0, 1], clamped", "Mat2GrayMex", [] { return In(U8({{10, 30, 50}}), D({{20, 40}})); },
         {Out(0, kD, {{0, 0.5, 1}})}},
        {"logical input", "Mat2GrayMex", [] { return In(Bw({{0, 1}})); }, {Out(0, kD, {{0, 1}})}},
    });
}

// Each shape by its "nhood" field (logical); a default too far from a hand-worked shape
// by the same field and decomposition ("se") as the explicit value gives.
TEST_F(IndexStatementsA, StrelShapesAndOffsetsAreFirstDimensionFirst) {
    // nhood is drawn in rows as the shape looks. The output is logical and read back as 0 / 1, so
    // the neighbourhood given as {{0, 2}, {1, 0}} is expected as {{0, 1}, {1, 0}}.
    struct StrelCase {
        const char* statement;
        std::function<std::vector<Array>()> inputs;
        Matrix nhood;
    };
    // The neighbourhood is centred on the origin, so an offset of [1 2] needs 2 * 1 + 1 = 3 rows
    // and 2 * 2 + 1 = 5 columns, with the origin at row 2, column 3 and the offset at row 3,
    // column 5. Reflect moves that point to row 1, column 1. Translate moves the lone origin to
    // row 3, column 5 and leaves the centre empty. PeriodicLine with p = 1 sets the multiples -1,
    // 0 and 1 of the offset. Rows count downwards, so the 45 degree line starts at the bottom
    // left.
    const StrelCase cases[] = {
        {"Square w", [] { return In(W("Construct"), W("Square"), N(2)); }, M({{1, 1}, {1, 1}})},
        {"Rectangle [m n]: m rows, n columns", [] { return In(W("Construct"), W("Rectangle"), D({{2, 3}})); },
         M({{1, 1, 1}, {1, 1, 1}})},
        {"Diamond r", [] { return In(W("Construct"), W("Diamond"), N(1)); }, M({{0, 1, 0}, {1, 1, 1}, {0, 1, 0}})},
        {"Disk r (r <= 2: the grid disk)", [] { return In(W("Construct"), W("Disk"), N(1)); },
         M({{0, 1, 0}, {1, 1, 1}, {0, 1, 0}})},
        {"Line length, 0 degrees: along a row", [] { return In(W("Construct"), W("Line"), N(3), N(0)); },
         M({{1, 1, 1}})},
        {"Line length, 90 degrees: along a column", [] { return In(W("Construct"), W("Line"), N(3), N(90)); },
         M({{1}, {1}, {1}})},
        {"Line length, 45 degrees: up to the right", [] { return In(W("Construct"), W("Line"), N(3), N(45)); },
         M({{0, 0, 1}, {0, 1, 0}, {1, 0, 0}})},
        {"Pair [row col]", [] { return In(W("Construct"), W("Pair"), D({{1, 2}})); },
         M({{0, 0, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 0, 1}})},
        {"PeriodicLine p, [row col]", [] { return In(W("Construct"), W("PeriodicLine"), N(1), D({{1, 2}})); },
         M({{1, 0, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 0, 1}})},
        {"a 0/1 neighbourhood", [] { return In(W("Construct"), D({{0, 2}, {1, 0}})); }, M({{0, 1}, {1, 0}})},
        {"Reflect: a pair at [1 2] through the origin",
         [] { return In(W("Reflect"), Made("StrelMex", In(W("Construct"), W("Pair"), D({{1, 2}})))); },
         M({{1, 0, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 0, 0}})},
        {"Translate: offsets first dimension first",
         [] { return In(W("Translate"), Made("StrelMex", In(W("Construct"), D({{1}}))), D({{1, 2}})); },
         M({{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 1}})},
        {"Octagon r: 2r + 1 square", [] { return In(W("Construct"), W("Octagon"), N(3)); },
         M({{0, 0, 1, 1, 1, 0, 0},
            {0, 1, 1, 1, 1, 1, 0},
            {1, 1, 1, 1, 1, 1, 1},
            {1, 1, 1, 1, 1, 1, 1},
            {1, 1, 1, 1, 1, 1, 1},
            {0, 1, 1, 1, 1, 1, 0},
            {0, 0, 1, 1, 1, 0, 0}})},
    };
    // Copies the neighbourhood into `nhood` and returns the result so that the caller can test it.
    // When the call fails, `nhood` and `parts` keep what they held, which for the callers below
    // means empty and 0. `parts` may be null when only the shape is wanted.
    auto nhoodOf = [](const std::vector<Array>& in, Matrix& nhood, std::size_t* parts = nullptr) {
        zoraru::Result r = zoraru::Call("StrelMex", 1, Pointers(in));
        if (r.ok()) {
            // s, and the field pointers read from it, belong to the output array held by r. They
            // are used only inside this block; Dims and Values hand back vectors that do not
            // depend on r.
            const mxArray* s = r.outputs[0].get();
            const mxArray* n = Field(s, "nhood");
            EXPECT_EQ(_mx2qv_GetClassID(n), kL);
            nhood.dims = zoraru::Dims(n);
            nhood.values = Values(n);
            if (parts) {
                // The number of pieces is the element count of the \"se\" field, taken as rows
                // times columns.
                const mxArray* se = Field(s, "se");
                *parts = static_cast<std::size_t>(_mx2qv_GetM(se)) * static_cast<std::size_t>(_mx2qv_GetN(se));
            }
        }
        return r;
    };
    for (const StrelCase& c : cases) {
        SCOPED_TRACE(c.statement);
        // Counted per case, so a leak is reported under the statement that caused it.
        const long live = zoraru::LiveArrays();
        {
            // The inner block makes r release its struct before the live arrays are counted again;
            // without it the output itself would look like a leak.
            Matrix got;
            const zoraru::Result r = nhoodOf(c.inputs(), got);
            EXPECT_TRUE(r.ok()) << r.error;
            // Sizes are compared before values because a 1 x 3 and a 3 x 1 line hold the same
            // three ones and differ only here.
            EXPECT_EQ(got.dims, c.nhood.dims);
            EXPECT_EQ(got.values, c.nhood.values);
        }
        EXPECT_EQ(zoraru::LiveArrays(), live);
    }
    // Two calls that must agree, one leaving the argument out and one giving it, for shapes too
    // large to draw by hand.
    struct DefaultCase {
        const char* statement;
        std::function<std::vector<Array>()> byDefault, explicitly;
    };
    // Radius 5 lies above the r <= 2 range in which the disk is the plain grid disk, so n has an
    // effect on the result.
    const DefaultCase defaults[] = {
        {"Disk r, n = 4", [] { return In(W("Construct"), W("Disk"), N(5)); },
         [] { return In(W("Construct"), W("Disk"), N(5), N(4)); }},
        {"Ball r, h, n = 8", [] { return In(W("Construct"), W("Ball"), N(5), N(2)); },
         [] { return In(W("Construct"), W("Ball"), N(5), N(2), N(8)); }},
    };
    for (const DefaultCase& c : defaults) {
        SCOPED_TRACE(c.statement);
        const long live = zoraru::LiveArrays();
        {
            // The results are temporaries that end with their statements; the comparison works on
            // the copies in a and b.
            Matrix a, b;
            // Both start at 0, so two failed calls would agree with each other; the check that
            // partsA exceeds 1 fails in that case.
            std::size_t partsA = 0, partsB = 0;
            EXPECT_TRUE(nhoodOf(c.byDefault(), a, &partsA).ok());
            EXPECT_TRUE(nhoodOf(c.explicitly(), b, &partsB).ok());
            EXPECT_EQ(a.dims, b.dims);
            EXPECT_EQ(a.values, b.values);
            EXPECT_EQ(partsA, partsB);
            EXPECT_GT(partsA, 1u) << "a decomposition, not the one-piece shape of n = 0";
        }
        EXPECT_EQ(zoraru::LiveArrays(), live);
    }
}

// In the row with heights, an output is the largest of neighbour plus height: beside the 9 that is
// 9 + 1 = 10, on it 9 + 2 = 11, and at the ends 0 + 2 = 2. The erosion row also shows the border
// rule: the first 1 survives although its window reaches outside the image, so outside positions
// do not erode.
TEST_F(IndexStatementsA, ConnectivityAndElementaryMorphology) {
    RunStatements({
        {"Minimal in 2-D: the centre and its faces, double 3 x 3", "ConnDefMex",
         [] { return In(N(2), W("Minimal")); }, {Out(0, kD, {{0, 1, 0}, {1, 1, 1}, {0, 1, 0}})}},
        {"Maximal in 3-D: 3 x 3 x 3 ones", "ConnDefMex", [] { return In(N(3), W("Maximal")); },
         {Expect{0, kD, {3, 3, 3}, std::vector<double>(27, 1)}}},
        {"dilate by a 1 x 3 mask, Same by default, the image's class", "ElementaryMorphMex",
         [] { return In(W("dilate"), U8({{0, 0, 9, 0, 0}}), D({{1, 1, 1}})); },
         {Out(0, kU8, {{0, 9, 9, 9, 0}})}},
        {"Full: every dimension grown by the mask's extent less one", "ElementaryMorphMex",
         [] { return In(W("dilate"), U8({{0, 0, 9, 0, 0}}), D({{1, 1, 1}}), Empty(), W("Full")); },
         {Out(0, kU8, {{0, 0, 9, 9, 9, 0, 0}})}},
        {"heights: added to the dilation", "ElementaryMorphMex",
         [] { return In(W("dilate"), U8({{0, 0, 9, 0, 0}}), D({{1, 1, 1}}), D({{1, 2, 1}})); },
         {Out(0, kU8, {{2, 10, 11, 10, 2}})}},
        {"a cell of masks applied in turn", "ElementaryMorphMex",
         [] {
             // Two equal masks: the first spreads the 9 from column 3 to columns 2 .. 4, the
             // second to 1 .. 5. The sixth column stays 0, so one mask too few or too many would
             // both show.
             Array masks = zoraru::MakeCell({1, 2});
             zoraru::SetCell(masks, 0, D({{1, 1, 1}}));
             zoraru::SetCell(masks, 1, D({{1, 1, 1}}));
             // The cell is moved into the inputs, which then own it together with its masks for
             // the length of the call.
             return In(W("dilate"), U8({{0, 0, 9, 0, 0, 0}}), std::move(masks));
         },
         {Out(0, kU8, {{9, 9, 9, 9, 9, 0}})}},
        {"Full with a cell: grown by each mask's extent less one", "ElementaryMorphMex",
         [] {
             // Each 1 x 3 mask adds two columns, so a width of 2 becomes 2 + 2 + 2 = 6. The 9 of
             // column 1 ends up at column 3 of the grown image and spreads two columns either way,
             // over 1 .. 5.
             Array masks = zoraru::MakeCell({1, 2});
             zoraru::SetCell(masks, 0, D({{1, 1, 1}}));
             zoraru::SetCell(masks, 1, D({{1, 1, 1}}));
             return In(W("dilate"), U8({{9, 0}}), std::move(masks), Empty(), W("Full"));
         },
         {Out(0, kU8, {{9, 9, 9, 9, 9, 0}})}},
        {"logical erosion stays logical", "ElementaryMorphMex",
         [] { return In(W("erode"), Bw({{1, 1, 1, 0}}), D({{1, 1, 1}})); }, {Out(0, kL, {{1, 1, 0, 0}})}},
    });
}

// 17 dimensions, the most that work: 3^17 = 129140163 doubles (1.03 x 10^9 bytes); 18 ask
// for 3^18 doubles (3.1 x 10^9 bytes), more than a host array holds. Minimal
// holds ones at the centre, linear index (3^17 - 1) / 2, and at the 34 cells one step from
// it along a dimension, centre -+ 3^k for k = 0 .. 16; zeros elsewhere. Read in place, as a
// copy would double the memory the case takes.
TEST_F(IndexStatementsA, ConnDefGivesSeventeenDimensionsAtMost) {
    const long live = zoraru::LiveArrays();
    {
        // Kept in named variables because the call gets bare pointers from get(); the arrays must
        // live until it returns.
        Array n = N(17), type = W("Minimal");
        const zoraru::Result r = zoraru::Call("ConnDefMex", 1, {n.get(), type.get()});
        // ASSERT leaves the test here on failure, before the missing output would be read.
        ASSERT_TRUE(r.ok()) << r.error;
        const mxArray* c = r.outputs[0].get();
        EXPECT_EQ(_mx2qv_GetClassID(c), kD);
        EXPECT_EQ(zoraru::Dims(c), std::vector<unsigned>(17, 3));
        // Recomputed as a size_t product, independent of the array, to give the bound for the scan
        // below.
        std::size_t count = 1;
        for (int k = 0; k < 17; ++k) count *= 3;
        // A product of threes is odd, so the middle is exact: (129140163 - 1) / 2 = 64570081, the
        // element whose position is 1, counted from 0, in all 17 dimensions.
        const std::size_t centre = (count - 1) / 2;
        std::vector<std::size_t> expectedOnes = {centre};
        // step takes the values 3^0 .. 3^16, the column-major strides of the 17 dimensions. That
        // gives 34 neighbours and, with the centre, 35 entries. centre - step cannot wrap below
        // zero, because the centre is itself the sum of these strides.
        for (std::size_t step = 1; step < count; step *= 3) {
            expectedOnes.push_back(centre - step);
            expectedOnes.push_back(centre + step);
        }
        // The scan below collects indices in rising order and the vectors are compared element by
        // element, so the expected list, built outwards from the centre, has to be sorted first.
        std::sort(expectedOnes.begin(), expectedOnes.end());
        // Points straight into the output, so it is valid only while r lives, to the end of this
        // block.
        const double* p = static_cast<const double*>(_mx2qv_GetPr(c));
        std::vector<std::size_t> ones;
        // Counts entries that are neither 0 nor 1. One total checked after the loop keeps a
        // failure to a single message, where a check per element could print millions.
        std::size_t others = 0;
        for (std::size_t k = 0; k < count; ++k) {
            if (p[k] == 1) ones.push_back(k);
            else if (p[k] != 0) ++others;
        }
        EXPECT_EQ(ones, expectedOnes);
        EXPECT_EQ(others, 0u) << "values other than 0 and 1";
    }
    // The block above has ended, so the large array is already released, both for this count and
    // before the next call asks for memory.
    EXPECT_EQ(zoraru::LiveArrays(), live);
    RunStatements({{"18 dimensions: the host's message", "ConnDefMex", [] { return In(N(18), W("Minimal")); }, 1, {},
                    Msg("Zoraru failed to allocate memory.")}});
}

// HMax lowers the peak of 5 by h = 2 to 3, and HMin lifts the pit of 2 by 3 to 5. ClearBorder
// subtracts what can be rebuilt from the border: under 8 the border's 4 travels up the diagonal,
// leaving 6 - 4 = 2 and 7 - 4 = 3; under 4 the diagonal is cut and only the border pixel itself
// goes. The ImImposeMin rows carry a tolerance, since pixels away from the marker may be lifted by
// a small step: for uint8, 7 becomes about 8.
TEST_F(IndexStatementsA, ConnectivityDefaultsOfReconstructionAndMinima) {
    // Two pixels that touch at a corner: one object under 8, two under 4.
    RunStatements({
        {"conn []: every neighbour (8 in 2-D)", "MorphReconstructMex",
         [] { return In(U8({{5, 0}, {0, 0}}), U8({{5, 0}, {0, 5}})); }, {Out(0, kU8, {{5, 0}, {0, 5}})}},
        {"conn 4", "MorphReconstructMex", [] { return In(U8({{5, 0}, {0, 0}}), U8({{5, 0}, {0, 5}}), N(4)); },
         {Out(0, kU8, {{5, 0}, {0, 0}})}},
        {"HMax by h, the image's class", "AdvanceMorphMex",
         [] { return In(W("HMax"), U8({{0, 0, 0}, {0, 5, 0}, {0, 0, 0}}), N(2)); },
         {Out(0, kU8, {{0, 0, 0}, {0, 3, 0}, {0, 0, 0}})}},
        {"h = 0 by default", "AdvanceMorphMex", [] { return In(W("HMax"), U8({{0, 0, 0}, {0, 5, 0}, {0, 0, 0}})); },
         {Out(0, kU8, {{0, 0, 0}, {0, 5, 0}, {0, 0, 0}})}},
        {"HMin by h", "AdvanceMorphMex", [] { return In(W("HMin"), U8({{9, 9, 9}, {9, 2, 9}, {9, 9, 9}}), N(3)); },
         {Out(0, kU8, {{9, 9, 9}, {9, 5, 9}, {9, 9, 9}})}},
        {"ExtendedMax: logical", "AdvanceMorphMex",
         [] { return In(W("ExtendedMax"), U8({{0, 0, 0}, {0, 5, 1}, {0, 0, 0}}), N(2)); },
         {Out(0, kL, {{0, 0, 0}, {0, 1, 0}, {0, 0, 0}})}},
        {"RegionalMax, conn []: 8 (the 8 beside the 9 at a corner is no maximum)", "AdvanceMorphMex",
         [] { return In(W("RegionalMax"), U8({{9, 0, 0}, {0, 8, 0}, {0, 0, 0}})); },
         {Out(0, kL, {{1, 0, 0}, {0, 0, 0}, {0, 0, 0}})}},
        {"RegionalMax, conn 4", "AdvanceMorphMex",
         [] { return In(W("RegionalMax"), U8({{9, 0, 0}, {0, 8, 0}, {0, 0, 0}}), N(4)); },
         {Out(0, kL, {{1, 0, 0}, {0, 1, 0}, {0, 0, 0}})}},
        {"RegionalMin: logical", "AdvanceMorphMex",
         [] { return In(W("RegionalMin"), U8({{5, 5, 5}, {5, 1, 5}, {5, 5, 5}})); },
         {Out(0, kL, {{0, 0, 0}, {0, 1, 0}, {0, 0, 0}})}},
        {"ClearBorder, conn []: 8 reaches the corner chain", "AdvanceMorphMex",
         [] { return In(W("ClearBorder"), U8({{0, 0, 0, 0}, {0, 7, 0, 0}, {0, 0, 6, 0}, {0, 0, 0, 4}})); },
         {Out(0, kU8, {{0, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 0}})}},
        {"ClearBorder, conn 4", "AdvanceMorphMex",
         [] { return In(W("ClearBorder"), U8({{0, 0, 0, 0}, {0, 7, 0, 0}, {0, 0, 6, 0}, {0, 0, 0, 4}}), N(4)); },
         {Out(0, kU8, {{0, 0, 0, 0}, {0, 7, 0, 0}, {0, 0, 6, 0}, {0, 0, 0, 0}})}},
        // A marker at one corner: the minimum is imposed there (the class minimum) and the
        // other low corner is lifted to the lowest pass: through the diagonal under 8,
        // over the 9s under 4.
        {"ImImposeMin conn []: 8", "ImImposeMinMex", [] { return In(D({{3, 9}, {9, 3}}), Bw({{1, 0}, {0, 0}})); },
         {Out(0, kD, {{-kInf, 9}, {9, 3}}, 0.01)}},
        {"ImImposeMin conn 4", "ImImposeMinMex",
         [] { return In(D({{3, 9}, {9, 3}}), Bw({{1, 0}, {0, 0}}), N(4)); },
         {Out(0, kD, {{-kInf, 9}, {9, 9}}, 0.01)}},
        {"ImImposeMin: the class minimum at the marker, the image's class", "ImImposeMinMex",
         [] { return In(U8({{7, 7, 7}}), D({{0, 1, 0}})); }, {Out(0, kU8, {{8, 0, 8}}, 1)}},
    });
}

// Several rows rest on column-major counting. Linear index 5 in a 3 x 3 image is its centre, the
// same pixel as [2 2]. Labels are given out column by column: under 4, the pixel in column 2 comes
// first, then the one in column 3, then the one in column 4, giving 1, 2, 3. Under 8 the first two
// touch at a corner and share label 1, so the last one gets 2 and the count falls to 2.
TEST_F(IndexStatementsA, FillingLabellingAndWatersheds) {
    // A plus with an empty centre: the centre is enclosed under 4 and open at the corners
    // under 8.
    const std::vector<std::vector<double>> plus = {{0, 1, 0}, {1, 0, 1}, {0, 1, 0}};
    // A ring round one hole.
    const std::vector<std::vector<double>> ring = {{1, 1, 1}, {1, 0, 1}, {1, 1, 1}};
    // The fill rows use the two shapes for opposite purposes: the plus separates connectivity 4
    // from 8, while the ring has a hole closed under both and so separates the ways of asking for
    // a fill. The numeric row passes neither seeds nor a word, and its pit of 1 is raised to the
    // surrounding 5.
    RunStatements({
        {"a linear index from 1, conn []: 4", "ImFillMex", [plus] { return In(Bw(plus), N(5)); },
         {Out(0, kL, {{0, 1, 0}, {1, 1, 1}, {0, 1, 0}})}},
        {"a [row col] row per seed", "ImFillMex", [plus] { return In(Bw(plus), D({{2, 2}})); },
         {Out(0, kL, {{0, 1, 0}, {1, 1, 1}, {0, 1, 0}})}},
        {"conn 8 leaks through the corners", "ImFillMex", [plus] { return In(Bw(plus), N(5), N(8)); },
         {Out(0, kL, {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}})}},
        {"neither locations nor \"holes\": unchanged", "ImFillMex", [ring] { return In(Bw(ring)); },
         {Out(0, kL, ring)}},
        {"\"holes\"", "ImFillMex", [ring] { return In(Bw(ring), W("holes")); },
         {Out(0, kL, {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}})}},
        {"conn, \"holes\"", "ImFillMex", [ring] { return In(Bw(ring), N(4), W("holes")); },
         {Out(0, kL, {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}})}},
        {"numeric images: holes filled, the image's class", "ImFillMex",
         [] { return In(U8({{5, 5, 5}, {5, 1, 5}, {5, 5, 5}})); }, {Out(0, kU8, {{5, 5, 5}, {5, 5, 5}, {5, 5, 5}})}},
        {"labels numbered in column order, conn []: 8", "LabelCCMex",
         [] { return In(Bw({{0, 0, 1, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}})); },
         {Out(0, kD, {{0, 0, 1, 0}, {0, 1, 0, 0}, {0, 0, 0, 2}}), Out(1, kD, {{2}})}},
        {"conn 4: the corner pair splits, first column first", "LabelCCMex",
         [] { return In(Bw({{0, 0, 1, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}}), N(4)); },
         {Out(0, kD, {{0, 0, 2, 0}, {0, 1, 0, 0}, {0, 0, 0, 3}}), Out(1, kD, {{3}})}},
        // A ridge down the middle column between two seeds.
        {"seeded: single labels, 0 on the line (Border 8)", "WatershedMex",
         [] {
             // Seed 1 sits in column 1 and seed 2 in column 5 of the middle row. The two floods
             // climb from both sides at the same pace and meet on the 9s of column 3, which become
             // the line of zeros.
             return In(U8({{0, 1, 9, 1, 0}, {0, 1, 9, 1, 0}, {0, 1, 9, 1, 0}}),
                       D({{0, 0, 0, 0, 0}, {1, 0, 0, 0, 2}, {0, 0, 0, 0, 0}}));
         },
         {Out(0, kS, {{1, 1, 0, 2, 2}, {1, 1, 0, 2, 2}, {1, 1, 0, 2, 2}})}},
        {"Border 0: no lines", "WatershedMex",
         [] {
             // Same image and seeds as the row before, so the only difference is the middle
             // column: without lines its pixels must join a basin, and they join the first.
             return In(U8({{0, 1, 9, 1, 0}, {0, 1, 9, 1, 0}, {0, 1, 9, 1, 0}}),
                       D({{0, 0, 0, 0, 0}, {1, 0, 0, 0, 2}, {0, 0, 0, 0, 0}}), W("Border"), N(0));
         },
         {Out(0, kS, {{1, 1, 1, 2, 2}, {1, 1, 1, 2, 2}, {1, 1, 1, 2, 2}})}},
        {"every regional minimum a basin, in column order; double, 0 on lines", "WatershedNMex",
         [] { return In(D({{0, 1, 9, 1, 0}, {0, 1, 9, 1, 0}, {0, 1, 9, 1, 0}})); },
         {Out(0, kD, {{1, 1, 0, 2, 2}, {1, 1, 0, 2, 2}, {1, 1, 0, 2, 2}})}},
        {"conn []: 8, so two minima touching at a corner are one basin", "WatershedNMex",
         [] { return In(D({{0, 5, 5}, {5, 0, 5}, {5, 5, 5}})); },
         {Out(0, kD, {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}})}},
    });
}

// The dilation rows share one pattern: a single pixel at the middle of 7 x 7 grows by one pixel on
// every side per pass, to 3 x 3, 5 x 5 and then the whole image. After that nothing changes, which
// is where a count of Inf stops.
TEST_F(IndexStatementsA, BinaryOperations) {
    std::vector<std::vector<double>> dot(7, std::vector<double>(7, 0));
    // Index 3 counted from 0 is the fourth of seven, three pixels from each edge, so one or two
    // passes stay clear of the border.
    dot[3][3] = 1;
    // Declaration order matters: block5 is copied from block3 while that is still all zero.
    std::vector<std::vector<double>> block3(7, std::vector<double>(7, 0)), block5 = block3,
        all(7, std::vector<double>(7, 1));
    for (int r = 1; r < 6; ++r)
        for (int c = 1; c < 6; ++c) {
            // The loops run over indices 1 .. 5 and fill the 5 x 5 block; the inner test keeps 2
            // .. 4 for the 3 x 3 block.
            block5[r][c] = 1;
            if (r > 1 && r < 5 && c > 1 && c < 5) block3[r][c] = 1;
        }
    // A 2 x 2 neighbourhood has 2^4 = 16 patterns and a 3 x 3 one 2^9 = 512, and the table needs
    // one entry for each pattern.
    std::vector<double> lut16(16), lut512(512);
    // Every entry is its own index, so the output shows directly which pattern was looked up. The
    // large table reaches 511, beyond uint8, and is therefore passed as uint16 below.
    for (int i = 0; i < 512; ++i) {
        if (i < 16) lut16[i] = i;
        lut512[i] = i;
    }
    // In the 3 x 3 lookup, the set pixel seen from the top left corner lies in the middle row (i =
    // 1) and right column (j = 2) of the neighbourhood, giving 2^(1 + 6) = 128; seen from itself
    // it is the centre, 2^(1 + 3) = 16; seen from the pixel on its right it is 2^1 = 2. The bottom
    // row cannot see it and looks up entry 0. A table read row by row would give other numbers.
    RunStatements({
        // The table holds its index, so the result is the index itself.
        {"2 x 2: 2^(i + 2j), the pixel itself at the top left", "ApplyLutMex",
         [lut16] { return In(Bw({{0, 1}, {1, 0}}), Num<std::uint8_t>({{16, 1}, lut16})); },
         {Out(0, kU8, {{2 + 4, 1}, {1, 0}})}},
        // The one set pixel, (1, 2), seen from each neighbourhood centred on a pixel.
        {"3 x 3: 2^(i + 3j) from the top left corner, the table's class", "ApplyLutMex",
         [lut512] { return In(Bw({{0, 1, 0}, {0, 0, 0}, {0, 0, 0}}), Num<std::uint16_t>({{512, 1}, lut512})); },
         {Out(0, kU16, {{128, 16, 2}, {64, 8, 1}, {0, 0, 0}})}},
        {"n = 1 by default, logical", "BwMorphMex", [dot] { return In(W("dilate"), Num<std::uint8_t>(M(dot))); },
         {Out(0, kL, block3)}},
        {"n times", "BwMorphMex", [dot] { return In(W("dilate"), Bw(dot), N(2)); }, {Out(0, kL, block5)}},
        {"Inf: until stable", "BwMorphMex", [dot] { return In(W("dilate"), Bw(dot), N(kInf)); },
         {Out(0, kL, all)}},
        {"se1 on the foreground, se2 on the background", "BwHitMissMex",
         [] {
             // se1 asks for a set pixel and se2 for eight unset neighbours, so the pair finds
             // isolated pixels. The one at row 2, column 2 qualifies; the two in column 4 touch
             // each other and drop out.
             return In(Bw({{0, 0, 0, 0}, {0, 1, 0, 1}, {0, 0, 0, 1}}), D({{1}}),
                       D({{1, 1, 1}, {1, 0, 1}, {1, 1, 1}}));
         },
         {Out(0, kL, {{0, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}})}},
        {"the two swapped", "BwHitMissMex",
         [] {
             // Exchanging the masks asks for an unset pixel with eight set neighbours. The image
             // has none, so the empty result shows that the order of the two inputs counts.
             return In(Bw({{0, 0, 0, 0}, {0, 1, 0, 1}, {0, 0, 0, 1}}), D({{1, 1, 1}, {1, 0, 1}, {1, 1, 1}}),
                       D({{1}}));
         },
         {Out(0, kL, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}})}},
        // Rows 1, 3 and 33 (from 1) set in a 33 x 1 column.
        {"Pack: bit b of word k is row 32k + b, uint32", "BwPackMex",
         [] {
             // 33 rows are one more than a word holds, so a second word is needed.
             std::vector<bool> v(33, false);
             // From 0, rows 0 and 2 fall in the first word as 1 + 4 = 5, and row 32 is bit 0 of
             // the second word, giving 1.
             v[0] = v[2] = v[32] = true;
             return In(W("Pack"), zoraru::MakeLogical(v, {33, 1}));
         },
         {Out(0, kU32, {{5}, {1}})}},
        {"UnPack: height 32 x the rows by default", "BwPackMex",
         [] { return In(W("UnPack"), Num<std::uint32_t>(M({{5}, {1}}))); },
         {[] {
             // The expected column is built by a lambda called on the spot. Two words unpack to 64
             // rows, not to the 33 that were packed, because the packed form does not hold the
             // height; rows 34 to 64 are zeros, and a caller who needs the exact height has to
             // pass it.
             std::vector<std::vector<double>> col(64, std::vector<double>(1, 0));
             col[0][0] = col[2][0] = col[32][0] = 1;
             return Out(0, kL, col);
         }()}},
        {"UnPack with a height", "BwPackMex", [] { return In(W("UnPack"), Num<std::uint32_t>(M({{5}})), N(3)); },
         {Out(0, kL, {{1}, {0}, {1}})}},
        {"area: one pixel 1, double", "BwAreaMex", [] { return In(Bw({{0, 0}, {0, 1}})); }, {Out(0, kD, {{1}})}},
        {"area: a filled 2 x 3 its pixel count", "BwAreaMex", [] { return In(Bw({{1, 1, 1}, {1, 1, 1}})); },
         {Out(0, kD, {{6}})}},
        // Zero-padded 2 x 2 windows: six hold one pixel (1/4 each), one the diagonal (3/4).
        {"area: a diagonal pair by its 2 x 2 patterns", "BwAreaMex", [] { return In(Bw({{1, 0}, {0, 1}})); },
         {Out(0, kD, {{2.25}})}},
        {"fewer than P elements removed, conn []: 8", "BwAreaOpenMex",
         [] { return In(Bw({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}), N(3)); },
         {Out(0, kL, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}})}},
        {"conn 4: three single pixels", "BwAreaOpenMex",
         [] { return In(Bw({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}), N(3), N(4)); },
         {Out(0, kL, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}})}},
        {"Euler number, conn 8 by default: a diagonal pair is one object", "BwEulerMex",
         [] { return In(Bw({{1, 0}, {0, 1}})); }, {Out(0, kD, {{1}})}},
        {"conn 4: two objects", "BwEulerMex", [] { return In(Bw({{1, 0}, {0, 1}}), N(4)); }, {Out(0, kD, {{2}})}},
        {"objects minus holes", "BwEulerMex", [] { return In(Bw({{1, 1, 1}, {1, 0, 1}, {1, 1, 1}})); },
         {Out(0, kD, {{0}})}},
        // Everything set but the top left corner: (2, 2) sees background only across a
        // corner.
        {"perimeter, conn []: face neighbours", "BwPerimMex",
         [] { return In(Bw({{0, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}})); },
         {Out(0, kL, {{0, 1, 1, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 1, 1}})}},
        {"perimeter, conn 8", "BwPerimMex",
         [] { return In(Bw({{0, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}}), N(8)); },
         {Out(0, kL, {{0, 1, 1, 1}, {1, 1, 0, 1}, {1, 0, 0, 1}, {1, 1, 1, 1}})}},
    });
}

TEST_F(IndexStatementsA, DistancesSelectionAndTracing) {
    // Straight-line distances from the corner pixel: sqrt(2) for one row and one column away,
    // sqrt(5) for one and two, sqrt(8) for two and two.
    const double r2 = std::sqrt(2.0), r5 = std::sqrt(5.0), r8 = std::sqrt(8.0);
    // One set pixel in a corner makes each output the distance to that pixel, so the metrics can
    // be compared on the same grid.
    const auto corner = [] { return Bw({{1, 0, 0}, {0, 0, 0}, {0, 0, 0}}); };
    // Three objects in a 3 x 4 image: (1, 4) with (2, 3) at its corner, and (3, 1).
    const std::vector<std::vector<double>> three = {{0, 0, 0, 1}, {0, 0, 1, 0}, {1, 0, 0, 0}};
    // A 2 x 3 block at rows 2-3, columns 2-4.
    const std::vector<std::vector<double>> block = {
        {0, 0, 0, 0, 0}, {0, 1, 1, 1, 0}, {0, 1, 1, 1, 0}, {0, 0, 0, 0, 0}};
    // The pixel one row and two columns away tells the metrics apart: sqrt(5) euclidean, 3
    // cityblock, 2 chessboard, and 1 + sqrt(2) quasi-euclidean, which is one diagonal step and one
    // straight one. In the BwSelectMex rows the indices are column-major from 1 in a 3-row image:
    // row 2, column 3 is 2 + 3 * 2 = 8, and row 1, column 4 is 10. The trace visits six pixels and
    // repeats its start, hence seven rows; -1 for maxlen leaves it uncut, and 3 keeps the first
    // three.
    RunStatements({
        {"euclidean by default, single", "BwDistMex", [corner] { return In(corner()); },
         {Out(0, kS, {{0, 1, 2}, {1, r2, r5}, {2, r5, r8}}, 1e-6)}},
        {"cityblock", "BwDistMex", [corner] { return In(corner(), W("cityblock")); },
         {Out(0, kS, {{0, 1, 2}, {1, 2, 3}, {2, 3, 4}})}},
        {"chessboard", "BwDistMex", [corner] { return In(corner(), W("chessboard")); },
         {Out(0, kS, {{0, 1, 2}, {1, 1, 2}, {2, 2, 2}})}},
        {"quasi-euclidean", "BwDistMex", [corner] { return In(corner(), W("quasi-euclidean")); },
         {Out(0, kS, {{0, 1, 2}, {1, r2, 1 + r2}, {2, 1 + r2, 2 * r2}}, 1e-6)}},
        {"Inf everywhere without a set element", "BwDistMex", [] { return In(Bw({{0, 0}})); },
         {Out(0, kS, {{kInf, kInf}})}},
        {"ultimate erosion: the distance map's maxima, logical", "BwUltErodeMex",
         [] { return In(Bw({{0, 0, 0, 0, 0}, {0, 1, 1, 1, 0}, {0, 1, 1, 1, 0}, {0, 1, 1, 1, 0}, {0, 0, 0, 0, 0}})); },
         {Out(0, kL, {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}})}},
        {"column c, row r from 1, conn 8 by default; indices 1-based", "BwSelectMex",
         [three] { return In(Bw(three), N(4), N(1)); },
         {Out(0, kL, {{0, 0, 0, 1}, {0, 0, 1, 0}, {0, 0, 0, 0}}), Out(1, kD, {{8}, {10}})}},
        {"conn 4", "BwSelectMex", [three] { return In(Bw(three), N(4), N(1), N(4)); },
         {Out(0, kL, {{0, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}}), Out(1, kD, {{10}})}},
        {"the column first: column 1, row 3", "BwSelectMex", [three] { return In(Bw(three), N(1), N(3)); },
         {Out(0, kL, {{0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}}), Out(1, kD, {{3}})}},
        {"P = [row col], n x 2 [row column], clockwise by default", "BwTraceMex",
         [block] { return In(Bw(block), D({{2, 2}}), W("N")); },
         {Out(0, kD, {{2, 2}, {2, 3}, {2, 4}, {3, 4}, {3, 3}, {3, 2}, {2, 2}})}},
        {"counterclockwise, after conn and maxlen", "BwTraceMex",
         [block] { return In(Bw(block), D({{2, 2}}), W("N"), N(8), N(-1), W("counterclockwise")); },
         {Out(0, kD, {{2, 2}, {3, 2}, {3, 3}, {3, 4}, {2, 4}, {2, 3}, {2, 2}})}},
        {"maxlen", "BwTraceMex", [block] { return In(Bw(block), D({{2, 2}}), W("N"), N(8), N(3)); },
         {Out(0, kD, {{2, 2}, {2, 3}, {2, 4}})}},
    });
}

TEST_F(IndexStatementsA, BoundariesOfObjectsAndHoles) {
    // A 3 x 3 ring round one hole at (3, 3), in a 5 x 5 image; and a pair touching at a
    // corner.
    const std::vector<std::vector<double>> ring = {
        {0, 0, 0, 0, 0}, {0, 1, 1, 1, 0}, {0, 1, 0, 1, 0}, {0, 1, 1, 1, 0}, {0, 0, 0, 0, 0}};
    // Eight pixels surround the hole and the start is repeated to close the path, so there are
    // nine rows. It runs clockwise from the first set pixel in column order. Both ring cases
    // expect it unchanged, since tracing holes must not alter the outer boundary.
    const Matrix outer = M({{2, 2}, {2, 3}, {2, 4}, {3, 4}, {4, 4}, {4, 3}, {4, 2}, {3, 2}, {2, 2}});
    // The fields follow the four outputs of the call. `parents` is one longer than the list of
    // boundaries, because its entry 0 belongs to the background.
    struct BoundaryCase {
        const char* statement;
        std::function<std::vector<Array>()> inputs;
        std::vector<Matrix> boundaries;  // n x 2 [row column] from 1
        Matrix labels;
        double objects;
        std::vector<double> parents;
    };
    // In the first case the ring is label 1 and its hole label 2, yet the object count stays 1.
    // The parents {0, 0, 1} read: background none, the ring none, the hole inside object 1. A lone
    // pixel still gives a closed boundary of two equal rows, as for the hole at (3, 3).
    const BoundaryCase cases[] = {
        {"objects and holes by default; single labels, count of objects, int32 parents",
         [ring] { return In(Bw(ring)); },
         {outer, M({{3, 3}, {3, 3}})},
         M({{0, 0, 0, 0, 0}, {0, 1, 1, 1, 0}, {0, 1, 2, 1, 0}, {0, 1, 1, 1, 0}, {0, 0, 0, 0, 0}}),
         1,
         {0, 0, 1}},
        {"\"NoHoles\": objects only", [ring] { return In(Bw(ring), N(8), W("NoHoles")); }, {outer},
         M({{0, 0, 0, 0, 0}, {0, 1, 1, 1, 0}, {0, 1, 0, 1, 0}, {0, 1, 1, 1, 0}, {0, 0, 0, 0, 0}}), 1, {0, 0}},
        {"conn 8 by default: a corner pair is one object", [] { return In(Bw({{1, 0}, {0, 1}})); },
         {M({{1, 1}, {2, 2}, {1, 1}})}, M({{1, 0}, {0, 1}}), 1, {0, 0}},
        {"conn 4: two objects, in column order", [] { return In(Bw({{1, 0}, {0, 1}}), N(4)); },
         {M({{1, 1}, {1, 1}}), M({{2, 2}, {2, 2}})}, M({{1, 0}, {0, 2}}), 2, {0, 0, 0}},
    };
    for (const BoundaryCase& c : cases) {
        SCOPED_TRACE(c.statement);
        const long live = zoraru::LiveArrays();
        {
            // Pointers works on a temporary vector of inputs, which lives to the end of this full
            // expression and so outlasts the call. Four outputs are asked for so that the labels,
            // count and parents are returned too.
            const zoraru::Result r = zoraru::Call("BoundariesMex", 4, Pointers(c.inputs()));
            ASSERT_TRUE(r.ok()) << r.error;
            const mxArray* b = r.outputs[0].get();
            ASSERT_TRUE(_mx2qv_IsCell(b));
            // Has to pass before the loop reads cells: with fewer boundaries than expected, the
            // loop would ask for cells that are not there.
            ASSERT_EQ(zoraru::Dims(b), (std::vector<unsigned>{static_cast<unsigned>(c.boundaries.size()), 1}));
            for (std::size_t k = 0; k < c.boundaries.size(); ++k) {
                // Cells are indexed from 0, but the message counts from 1 to agree with the
                // numbers in the label image.
                SCOPED_TRACE("boundary " + std::to_string(k + 1));
                CheckArray(_mx2qv_GetCell(b, static_cast<int>(k)), Whole(kD, c.boundaries[k]));
            }
            CheckArray(r.outputs[1].get(), Whole(kS, c.labels));
            CheckArray(r.outputs[2].get(), Out(2, kD, {{c.objects}}));
            // The parents are stated as a column, and their length comes from the expectation, so
            // a missing background entry fails on size before any value is looked at.
            CheckArray(r.outputs[3].get(), Expect{3, kI32, {static_cast<unsigned>(c.parents.size()), 1}, c.parents});
        }
        EXPECT_EQ(zoraru::LiveArrays(), live);
    }
}

TEST_F(IndexStatementsA, LinearFilters) {
    // Three different values, so every border rule leaves its own mark at the ends of the result.
    const auto row = [] { return D({{1, 2, 3}}); };
    const auto right = [] { return D({{0, 0, 1}}); };  // picks the right-hand neighbour
    // The 3 x 3 Gaussian of sigma 0.5 (GenFilterMex's defaults), by its formula.
    const double e1 = std::exp(-2.0), e2 = std::exp(-4.0), g = 1 + 4 * e1 + 4 * e2;
    // About 0.0113 at the corners, 0.0838 at the faces and 0.6193 at the centre. It serves twice:
    // as the kernel GenFilterMex returns and as the response of FixFilterMex to an impulse, which
    // reproduces a symmetric kernel.
    const std::vector<std::vector<double>> gauss = {
        {e2 / g, e1 / g, e2 / g}, {e1 / g, 1 / g, e1 / g}, {e2 / g, e1 / g, e2 / g}};
    // a is the corner weight alpha / (alpha + 1) = 0.1667 and b the face weight (1 - alpha) /
    // (alpha + 1) = 0.6667. With the centre at -4 / 1.2 the nine weights add up to 0, so a flat
    // image gives no response.
    const double a = 0.2 / 1.2, b = 0.8 / 1.2;  // laplacian, alpha 0.2: 4 / (alpha + 1) x ...
    // Under Corr the kernel {0, 0, 1} picks the right-hand neighbour and 1 2 3 gives 2 3 0; Conv
    // turns the kernel round, picks the left-hand one and gives 0 1 2. In the step image the
    // middle row gets -(1 + 2 + 1) * 9 = -36; with a zero border the outer columns lose one weight
    // and give -27. The negative results are why the gradient of a uint8 image needs a signed
    // class.
    RunStatements({
        {"Corr, const 0, Same by default", "ImFilterMex", [=] { return In(row(), right()); },
         {Out(0, kD, {{2, 3, 0}})}},
        {"padval", "ImFilterMex", [=] { return In(row(), right(), N(7)); }, {Out(0, kD, {{2, 3, 7}})}},
        {"padval, border, kind, size in the order shown", "ImFilterMex",
         [=] { return In(row(), right(), N(7), W("const"), W("Conv"), W("Full")); },
         {Out(0, kD, {{7, 7, 1, 2, 3}})}},
        {"Conv reverses the kernel", "ImFilterMex", [=] { return In(row(), right(), W("Conv")); },
         {Out(0, kD, {{0, 1, 2}})}},
        {"replicate", "ImFilterMex", [=] { return In(row(), right(), W("replicate")); }, {Out(0, kD, {{2, 3, 3}})}},
        {"circular", "ImFilterMex", [=] { return In(row(), right(), W("circular")); }, {Out(0, kD, {{2, 3, 1}})}},
        {"symmetric", "ImFilterMex", [=] { return In(row(), right(), W("symmetric")); }, {Out(0, kD, {{2, 3, 3}})}},
        {"Full: image plus kernel less one", "ImFilterMex", [=] { return In(row(), right(), W("Full")); },
         {Out(0, kD, {{1, 2, 3, 0, 0}})}},
        {"the words anywhere, the image's class", "ImFilterMex",
         [=] { return In(U8({{1, 2, 3}}), right(), W("replicate"), W("Conv")); }, {Out(0, kU8, {{1, 1, 2}})}},
        {"sobel: row r, column c is y = r, x = c", "GenFilterMex", [] { return In(W("sobel")); },
         {Out(0, kD, {{1, 2, 1}, {0, 0, 0}, {-1, -2, -1}})}},
        {"prewitt", "GenFilterMex", [] { return In(W("prewitt")); }, {Out(0, kD, {{1, 1, 1}, {0, 0, 0}, {-1, -1, -1}})}},
        {"gaussian: 3 x 3, sigma 0.5 by default", "GenFilterMex", [] { return In(W("gaussian")); },
         {Out(0, kD, gauss, 1e-12)}},
        {"laplacian: alpha 0.2 by default", "GenFilterMex", [] { return In(W("laplacian")); },
         {Out(0, kD, {{a, b, a}, {b, -4 / 1.2, b}, {a, b, a}}, 1e-12)}},
        {"average [m n]: m rows, n columns", "GenFilterMex", [] { return In(W("average"), D({{2, 3}})); },
         {Out(0, kD, {{1.0 / 6, 1.0 / 6, 1.0 / 6}, {1.0 / 6, 1.0 / 6, 1.0 / 6}}, 1e-15)}},
        {"motion at 0 degrees: along a row", "GenFilterMex", [] { return In(W("motion"), N(3), N(0)); },
         {Out(0, kD, {{1.0 / 3, 1.0 / 3, 1.0 / 3}}, 1e-15)}},
        // A step down the rows: the sobel kernel answers on the middle row; the last row
        // sees the step again under "replicate" and nothing under "const".
        {"gradient kernels of uint8: int16; replicate by default", "FixFilterMex",
         [] { return In(U8({{0, 0, 0}, {0, 0, 0}, {9, 9, 9}}), W("sobel"), Empty()); },
         {Out(0, kI16, {{0, 0, 0}, {-36, -36, -36}, {-36, -36, -36}})}},
        {"border const (0)", "FixFilterMex",
         [] { return In(U8({{0, 0, 0}, {0, 0, 0}, {9, 9, 9}}), W("sobel"), Empty(), Empty(), W("const")); },
         {Out(0, kI16, {{0, 0, 0}, {-27, -36, -27}, {0, 0, 0}})}},
        {"gradient kernels of uint16: single", "FixFilterMex",
         [] { return In(U16({{0, 0, 0}, {0, 0, 0}, {9, 9, 9}}), W("sobel"), Empty()); },
         {Out(0, kS, {{0, 0, 0}, {-36, -36, -36}, {-36, -36, -36}})}},
        {"p1 []: the default kernel (gaussian 3 x 3, sigma 0.5) on an impulse", "FixFilterMex",
         [] { return In(D({{0, 0, 0}, {0, 1, 0}, {0, 0, 0}}), W("gaussian"), Empty(), Empty(), W("const")); },
         {Out(0, kD, gauss, 1e-12)}},
        {"logical: uint8", "FixFilterMex", [] { return In(Bw({{1, 1}, {1, 1}}), W("gaussian"), Empty()); },
         {Out(0, kU8, {{1, 1}, {1, 1}})}},
        {"full by default, single: (M + m - 1) x (N + n - 1)", "Conv2Mex", [] { return In(D({{1, 2, 3}}), D({{1, 1}})); },
         {Out(0, kS, {{1, 3, 5, 3}})}},
        {"a convolution: the kernel reversed", "Conv2Mex", [] { return In(D({{1, 2, 3}}), D({{0, 1}})); },
         {Out(0, kS, {{0, 1, 2, 3}})}},
        {"same", "Conv2Mex", [] { return In(D({{1, 2, 3}}), D({{1, 0}}), W("same")); }, {Out(0, kS, {{2, 3, 0}})}},
        {"valid", "Conv2Mex", [] { return In(D({{1, 2, 3}}), D({{1, 0}}), W("valid")); }, {Out(0, kS, {{2, 3}})}},
        {"2-D full size", "Conv2Mex",
         [] { return In(U8({{1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}), D({{1, 2, 3}, {4, 5, 6}})); },
         {Out(0, kS, {{1, 2, 3, 0, 0, 0}, {4, 5, 6, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}})}},
        // I(r, c) = 10 r + c: one across the columns, ten down the rows.
        {"Gy across the columns, Gx down the rows; double for double", "ImGradientMex",
         [] { return In(D({{11, 12, 13}, {21, 22, 23}, {31, 32, 33}})); },
         {Out(0, kD, {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}), Out(1, kD, {{10, 10, 10}, {10, 10, 10}, {10, 10, 10}})}},
        {"single for uint8", "ImGradientMex", [] { return In(U8({{11, 12, 13}, {21, 22, 23}, {31, 32, 33}})); },
         {Out(0, kS, {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}), Out(1, kS, {{10, 10, 10}, {10, 10, 10}, {10, 10, 10}})}},
    });
}

// The median rows can be followed by sorting: with a zero border the corner window sorts to 0 0 0
// 0 0 1 2 4 5 and its fifth value is 0, while the top edge has three zeros before 1 .. 6 and gives
// 2. Under \"warp\" any 3 x 3 window of a 3 x 3 image holds all nine pixels, so the median is 5
// everywhere.
TEST_F(IndexStatementsA, RankAndLocalStatisticFilters) {
    // Nine(): 1 2 3 / 4 5 6 / 7 8 9. The corner (1, 1) under a 3 x 3 window sees 1, 2, 4, 5
    // and five outside positions.
    const std::vector<double> symCorner = {1, 1, 1, 1, 2, 2, 4, 4, 5}, zeroCorner = {0, 0, 0, 0, 0, 1, 2, 4, 5};
    // The centre window lies wholly inside the image and covers all nine pixels, so this value,
    // about 2.7386, does not depend on the border rule.
    const double sAll = SampleStd({1, 2, 3, 4, 5, 6, 7, 8, 9});
    // A 1 x 2 window covers a pixel and its right-hand neighbour, and the lower of the two is
    // taken, so the last column meets the zero border and gives 0. The range filter's corner is 5
    // - 1 = 4, where a zero border would give 5. The entropy rows for uint16 rest on scaling to 0
    // .. 255: 100 * 255 / 65535 is 0.39 and falls in bin 0, while 300 gives 1.17 and falls in the
    // next.
    RunStatements({
        {"[m n] = [3 3], zeros: the corner's median is a pad zero, the image's class", "MedianFilterMex",
         [] { return In(Nine(), D({{3, 3}})); }, {Out(0, kU8, {{0, 2, 0}, {2, 5, 3}, {0, 5, 0}})}},
        {"[]: 3 x 3", "MedianFilterMex", [] { return In(Nine(), Empty()); },
         {Out(0, kU8, {{0, 2, 0}, {2, 5, 3}, {0, 5, 0}})}},
        {"zeros with padval", "MedianFilterMex", [] { return In(Nine(), D({{3, 3}}), W("zeros"), N(9)); },
         {Out(0, kU8, {{9, 5, 9}, {7, 5, 8}, {9, 8, 9}})}},
        {"replicate", "MedianFilterMex", [] { return In(Nine(), D({{3, 3}}), W("replicate")); },
         {Out(0, kU8, {{2, 3, 3}, {4, 5, 6}, {7, 7, 8}})}},
        {"warp: circular", "MedianFilterMex", [] { return In(Nine(), D({{3, 3}}), W("warp")); },
         {Out(0, kU8, {{5, 5, 5}, {5, 5, 5}, {5, 5, 5}})}},
        {"[m n]: m rows, n columns", "MedianFilterMex", [] { return In(Nine(), D({{1, 3}})); },
         {Out(0, kU8, {{1, 2, 2}, {4, 5, 5}, {7, 8, 8}})}},
        {"an even count: the lower middle value, one column further right", "MedianFilterMex",
         [] { return In(Nine(), D({{1, 2}})); }, {Out(0, kU8, {{1, 2, 0}, {4, 5, 0}, {7, 8, 0}})}},
        {"order from 1 under 3 x 3 ones by default, zeros", "OrdFilter2Mex", [] { return In(Nine(), N(9)); },
         {Out(0, kU8, {{5, 6, 6}, {8, 9, 9}, {8, 9, 9}})}},
        {"order 1", "OrdFilter2Mex", [] { return In(Nine(), N(1)); },
         {Out(0, kU8, {{0, 0, 0}, {0, 1, 0}, {0, 0, 0}})}},
        {"a mask of m rows, n columns", "OrdFilter2Mex", [] { return In(Nine(), N(3), D({{1, 1, 1}})); },
         {Out(0, kU8, {{2, 3, 3}, {5, 6, 6}, {8, 9, 9}})}},
        {"zeros with padval", "OrdFilter2Mex", [] { return In(Nine(), N(1), Empty(), W("zeros"), N(4)); },
         {Out(0, kU8, {{1, 1, 2}, {1, 1, 2}, {4, 4, 4}})}},
        {"symmetric", "OrdFilter2Mex", [] { return In(Nine(), N(1), Empty(), W("symmetric")); },
         {Out(0, kU8, {{1, 1, 2}, {1, 1, 2}, {4, 4, 5}})}},
        {"int32 kept", "OrdFilter2Mex", [] { return In(Num<std::int32_t>(M({{-5, 7}})), N(2), D({{1, 1}})); },
         {Out(0, kI32, {{7, 7}})}},
        {"max minus min under 3 x 3 ones by default, outside left out; single", "RangeFilterMex",
         [] { return In(Nine()); }, {Out(0, kS, {{4, 5, 4}, {7, 8, 7}, {4, 5, 4}})}},
        {"a mask of m rows, n columns", "RangeFilterMex", [] { return In(Nine(), D({{1, 1, 1}})); },
         {Out(0, kS, {{1, 2, 1}, {1, 2, 1}, {1, 2, 1}})}},
        {"pad inputs have no effect", "RangeFilterMex", [] { return In(Nine(), Empty(), W("const"), N(100)); },
         {Out(0, kS, {{4, 5, 4}, {7, 8, 7}, {4, 5, 4}})}},
        {"n - 1, 3 x 3 ones, symmetric by default; single", "StdFilterMex", [] { return In(Nine()); },
         {At(0, kS, {3, 3}, 1, 1, SampleStd(symCorner), 1e-5), At(0, kS, {3, 3}, 2, 2, sAll, 1e-5)}},
        {"const with padval", "StdFilterMex", [] { return In(Nine(), Empty(), W("const"), N(0)); },
         {At(0, kS, {3, 3}, 1, 1, SampleStd(zeroCorner), 1e-5)}},
        {"const, padval 9", "StdFilterMex", [] { return In(Nine(), Empty(), W("const"), N(9)); },
         {At(0, kS, {3, 3}, 1, 1, SampleStd({9, 9, 9, 9, 9, 1, 2, 4, 5}), 1e-5)}},
        {"a mask of m rows, n columns", "StdFilterMex", [] { return In(Nine(), D({{1, 1, 1}})); },
         {At(0, kS, {3, 3}, 2, 2, 1, 1e-6), At(0, kS, {3, 3}, 1, 2, 1, 1e-6)}},
        // [0 255] mirrored into a 9 x 9 window: five of one, four of the other in every
        // row; a 3 x 3 window would hold two of one and one of the other.
        {"bits under 9 x 9 ones by default, mirrored; single", "EntropyFilterMex",
         [] { return In(U8({{0, 255}})); }, {Out(0, kS, {{Entropy2(5, 4), Entropy2(5, 4)}}, 1e-5)}},
        {"a 3 x 3 mask", "EntropyFilterMex", [] { return In(U8({{0, 255}}), D({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}})); },
         {Out(0, kS, {{Entropy2(2, 1), Entropy2(2, 1)}}, 1e-5)}},
        {"float [0, 1] onto 0 .. 255", "EntropyFilterMex", [] { return In(D({{0, 1}})); },
         {Out(0, kS, {{Entropy2(5, 4), Entropy2(5, 4)}}, 1e-5)}},
        {"float 0.001 shares the bin of 0", "EntropyFilterMex", [] { return In(D({{0, 0.001}})); },
         {Out(0, kS, {{0, 0}})}},
        {"uint16 by its range: 100 shares the bin of 0", "EntropyFilterMex", [] { return In(U16({{0, 100}})); },
         {Out(0, kS, {{0, 0}})}},
        {"uint16 by its range: 300 does not", "EntropyFilterMex", [] { return In(U16({{0, 300}})); },
         {Out(0, kS, {{Entropy2(5, 4), Entropy2(5, 4)}}, 1e-5)}},
    });
}

// A 3 x 3 uint8 image, 255 at the centre: every 3 x 3 window of it (zero padded) holds
// the centre once, so on [0, 1] each has mean 1/9 and variance 1/9 - 1/81 = 8/81.
TEST_F(IndexStatementsA, WienerFilterWorksOnTheClassRangeScaledToOne) {
    // The lone 255 becomes 1 once the class range is scaled to [0, 1], so window means and
    // variances are simple fractions.
    const auto spot = [] { return U8({{0, 0, 0}, {0, 255, 0}, {0, 0, 0}}); };
    // The estimated noise is the mean of the local variances, and here these are all equal, so no
    // variance is left above the noise and each pixel falls back to its window's mean: 255 / 9 =
    // 28.33, stored as 28.
    const std::vector<std::vector<double>> ninth(3, std::vector<double>(3, 28));  // 255 / 9 rounded
    // "PadVal" 255 (1 on [0, 1]): a corner window holds 6 ones (variance 18/81), an edge
    // window 4 (20/81), the centre's 1 (8/81).
    const double padded = (4 * 18.0 + 4 * 20.0 + 8.0) / 81.0 / 9.0;
    // Rows that check only output 1 still ask for two outputs, because the count follows the
    // highest output they name. The 3 x 5 window holds 15 positions and the spot once, giving 1/15
    // - 1/225.
    RunStatements({
        {"[3 3], noise estimated, const 0 by default; double noise", "WienerFilterMex",
         [=] { return In(spot()); }, {Out(0, kU8, ninth), Out(1, kD, {{8.0 / 81}}, 1e-12)}},
        {"[m n]: m rows, n columns", "WienerFilterMex", [=] { return In(spot(), D({{3, 5}})); },
         {Out(1, kD, {{1.0 / 15 - 1.0 / 225}}, 1e-12)}},
        {"noise given: 0 keeps the image", "WienerFilterMex", [=] { return In(spot(), D({{3, 3}}), N(0)); },
         {Out(0, kU8, {{0, 0, 0}, {0, 255, 0}, {0, 0, 0}}), Out(1, kD, {{0}})}},
        {"noise variances, a column of one per plane", "WienerFilterMex",
         [] {
             // Three 3 x 3 planes stored one after the other, column-major, so the first nine
             // values are plane 1.
             std::vector<std::uint8_t> v(27, 0);
             // Index 4 is the centre of the first plane. The other two planes are flat, so their
             // noise must be 0, which shows that the estimate is made plane by plane.
             v[4] = 255;
             return In(zoraru::MakeNumeric<std::uint8_t>(v, {3, 3, 3}));
         },
         {Out(1, kD, {{8.0 / 81}, {0}, {0}}, 1e-12)}},
        {"the border shown, then the pair \"PadVal\", v", "WienerFilterMex",
         [=] { return In(spot(), D({{3, 3}}), Empty(), W("const"), W("PadVal"), N(255)); },
         {Out(1, kD, {{padded}}, 1e-12)}},
    });
}

// The amounts are given per dimension, rows first, and the methods differ in what fills the new
// places. Padding by two on a row of three shows whether the edge is repeated: symmetric gives 2 1
// before the 1, while circular takes 2 3 from the far end.
TEST_F(IndexStatementsA, PadArraySizesMethodsAndDirections) {
    // One row of distinct values, so the origin of each padded element can be read off the result.
    const auto row = [] { return D({{1, 2, 3}}); };
    const auto two = [] { return D({{0, 2}}); };  // no rows, two columns each side
    // The circular, replicate and symmetric rows pass 0 as the padval, and no 0 turns up in their
    // results, so the value has no effect there. The pre and post rows grow one side only, from 3
    // to 5 columns. A single size of 1 pads the rows and leaves the columns alone, turning 1 x 3
    // into 3 x 3. The logical row replicates, so its new elements are 1 and not the 0 passed with
    // it.
    RunStatements({
        {"const 0, both by default; one size per dimension, rows first", "PadArrayMex",
         [=] { return In(row(), two()); }, {Out(0, kD, {{0, 0, 1, 2, 3, 0, 0}})}},
        {"padval", "PadArrayMex", [=] { return In(row(), two(), N(9)); }, {Out(0, kD, {{9, 9, 1, 2, 3, 9, 9}})}},
        {"circular", "PadArrayMex", [=] { return In(row(), two(), N(0), W("circular")); },
         {Out(0, kD, {{2, 3, 1, 2, 3, 1, 2}})}},
        {"replicate", "PadArrayMex", [=] { return In(row(), two(), N(0), W("replicate")); },
         {Out(0, kD, {{1, 1, 1, 2, 3, 3, 3}})}},
        {"symmetric", "PadArrayMex", [=] { return In(row(), two(), N(0), W("symmetric")); },
         {Out(0, kD, {{2, 1, 1, 2, 3, 3, 2}})}},
        {"pre", "PadArrayMex", [=] { return In(row(), two(), N(9), W("const"), W("pre")); },
         {Out(0, kD, {{9, 9, 1, 2, 3}})}},
        {"post, the words anywhere", "PadArrayMex", [=] { return In(row(), two(), W("post"), W("replicate")); },
         {Out(0, kD, {{1, 2, 3, 3, 3}})}},
        {"one size: the rows only", "PadArrayMex", [=] { return In(row(), N(1)); },
         {Out(0, kD, {{0, 0, 0}, {1, 2, 3}, {0, 0, 0}})}},
        {"the image's class", "PadArrayMex", [] { return In(Bw({{1}}), D({{1, 0}}), N(0), W("replicate")); },
         {Out(0, kL, {{1}, {1}, {1}})}},
    });
}

}  // namespace index_statements::a
