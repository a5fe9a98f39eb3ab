// What the index's rows for geometry and sampling, transforms and registration, colour,
// histograms and statistics say, shown by their calls: each default, scale, order,
// output size and class a row states, on a small input where it is visible in the
// result, against a value worked out by hand (or a formula written here). The
// colour-map convention of docs/conventions.md is checked here too, per entry point that
// takes a map. Every test leaves the host's live-array count where it found it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "IndexCalls.h"
#include "IndexStatements.h"

namespace index_statements::b {

// Expected value of points outside the image in the ImPixelMex rows and of the moments with i + j
// > 5. A NaN is unequal to itself under ==, so an expected list that holds one cannot be checked
// with plain vector equality.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The values run down the columns, then plane by plane: element (r, c, p) of an M x N x P array,
// from 0, sits at r + M c + M N p. So {255, 0, 0, 0, 0, 255} as 1 x 2 x 3 is a red pixel followed
// by a blue one, and not two pixels written as R, G, B triples.
Array U8(const std::vector<std::uint8_t>& v, const std::vector<unsigned>& dims) { return zoraru::MakeNumeric(v, dims); }
// The same column order in double. The class is part of what a row tests: an index into a map
// counts from 0 in uint8 and from 1 in double, and a grey level is taken over 0 to 255 in uint8
// but as it stands in double.
Array D(const std::vector<double>& v, const std::vector<unsigned>& dims) { return zoraru::MakeNumeric(v, dims); }
// An n x 1 column. It is not interchangeable with a row of the same values: Interp2Mex gives its
// result in the shape of X, and TFormFwdMex refuses the point (1, 2) when it comes as a 2 x 1
// column.
Array Col(const std::vector<double>& v) { return D(v, {static_cast<unsigned>(v.size()), 1}); }

// Builds a transform by calling MakeTFormMex with the kind's name in front of the inputs given
// here. The list is taken by value, so it can be extended and then moved on without touching a
// list the caller still holds.
Array TForm(const char* type, Inputs in) {
    // The inputs are positional and the kind comes first, so the word goes to the front and the
    // matrix, bounds, point triples or member transforms move up one place behind it.
    in.insert(in.begin(), W(type));
    return Made("MakeTFormMex", std::move(in));
}

// Translation by (2, 3) on row vectors [x y 1]: [x y] -> [x + 2, y + 3].
Array Shift23() { return TForm("Affine", In(D({1, 0, 2, 0, 1, 3, 0, 0, 1}, {3, 3}))); }

// The 2 x 3 image [1 2 3; 4 5 6].
Array Small() { return U8({1, 4, 2, 5, 3, 6}, {2, 3}); }

// Adds nothing to its base class; its name is the suite name under which the tests below are
// listed and filtered.
class IndexStatementsB : public EntryPointTest {};

// Shared by the rotate, affine and perspective rows that pass both a window word and "ROI". It has
// to stay letter for letter what the entry points report, spelling included, or those three rows
// fail.
const std::string kRoiWithWindow =
    "Error Message: In case \"ROI\" property is used, \"full\" and \"same\" have no meanning.";

// A row of the table gives its label, the entry point called, a lambda that builds the inputs, the
// number of outputs asked for, and the outputs to check as {index from 0, class, size, values,
// tolerance}, where values and tolerance may be left out. An error text and a function for further
// checks may follow. A row may list fewer outputs than it asks for: the 3-output ImProfileMex row
// names just output 2, the profile itself.
TEST_F(IndexStatementsB, GeometryAndSampling) {
    // A 5 x 5 image whose element (r, c), from 0, holds 1 + 5 r + c.
    auto grid5 = [] {
        // One element per pixel, all of them overwritten by the loops below.
        std::vector<std::uint8_t> v(25);
        // The store runs down the columns (r + 5 c) while the values grow along the rows (5 r +
        // c), so exchanged axes give other numbers. In the profile from (1, 1) to (5, 3), the
        // sample (7/3, 5/3) rounds to column 2, row 2 and reads 1 + 5 + 1 = 7; (11/3, 7/3) rounds
        // to column 4, row 2 and reads 1 + 5 + 3 = 9; the end (5, 3) reads 1 + 10 + 4 = 15.
        for (unsigned r = 0; r < 5; ++r)
            for (unsigned c = 0; c < 5; ++c) v[r + 5 * c] = static_cast<std::uint8_t>(1 + 5 * r + c);
        return U8(v, {5, 5});
    };
    // Output centres of a 1 x 2 -> 1 x 4 resize at (k + 0.5) / 2 - 0.5, clamped to the
    // input: 0, 0.25, 0.75, 1 of the way from 0 to 255.
    const std::vector<Statement> table = {
        {"ImResizeMex: size is [rows columns]", "ImResizeMex",
         [] { return In(U8(std::vector<std::uint8_t>(6), {2, 3}), Row({4, 6})); }, 1, {{0, kU8, {4, 6}}}},
        {"ImResizeMex: a scale s gives ceil(M s) x ceil(N s)", "ImResizeMex",
         [] { return In(U8(std::vector<std::uint8_t>(24), {4, 6}), N(0.3)); }, 1, {{0, kU8, {2, 2}}}},
        {"ImResizeMex: \"bilinear\" by default, pixels as areas", "ImResizeMex",
         [] { return In(U8({0, 255}, {1, 2}), Row({1, 4})); }, 1, {{0, kU8, {1, 4}, {0, 64, 191, 255}}}},
        {"ImResizeMex: \"nearest\"", "ImResizeMex", [] { return In(U8({0, 255}, {1, 2}), Row({1, 4}), W("nearest")); },
         1, {{0, kU8, {1, 4}, {0, 0, 255, 255}}}},
        {"ImRotateMex: counter-clockwise; \"full\" by default holds the whole turned image", "ImRotateMex",
         [] { return In(Small(), N(90)); }, 1, {{0, kU8, {3, 2}, {3, 2, 1, 6, 5, 4}}}},
        {"ImRotateMex: \"same\" keeps the input's size", "ImRotateMex", [] { return In(Small(), N(90), W("same")); }, 1,
         {{0, kU8, {2, 3}}}},
        {"ImRotateMex: \"ROI\" [x1 y1 x2 y2], x columns, y rows, from 1, x2 and y2 excluded", "ImRotateMex",
         [] { return In(Small(), N(0), W("bilinear"), W("ROI"), Row({2, 1, 4, 3})); }, 1,
         {{0, kU8, {2, 2}, {2, 5, 3, 6}}}},
        {"ImRotateMex: a window word with \"ROI\" is refused", "ImRotateMex",
         [] { return In(Small(), N(0), W("bilinear"), W("full"), W("ROI"), Row({2, 1, 4, 3})); }, 1, {},
         kRoiWithWindow},
        // Half a turn about column 1, row 0 (from 0): (r, c) from (-r, 2 - c); row 1 is padding.
        {"ImRotateMex: \"Center\" [x y] from 0, x along the columns; \"PadVal\"", "ImRotateMex",
         [] {
             // The pad value 9 does not occur in the image, so a 9 in the result can only be
             // padding. Output row 0 reads columns 2, 1, 0 of input row 0, that is 3 2 1; output
             // row 1 would read row -1 and is padded throughout. Down the columns this makes 3 9 2
             // 9 1 9.
             return In(Small(), N(180), W("nearest"), W("same"), W("Center"), Row({1, 0}), W("PadVal"), N(9));
         },
         1, {{0, kU8, {2, 3}, {3, 9, 2, 9, 1, 9}}}},
        // T = [1 0 1; 0 1 0]: (x, y) -> (x + 1, y), one column to the right.
        {"ImAffineMex: (x, y) -> (a x + b y + c, d x + e y + f), x the column; extent of the warped image",
         "ImAffineMex", [] { return In(Small(), D({1, 0, 0, 1, 1, 0}, {2, 3}), W("bilinear"), W("same")); }, 2,
         {{0, kU8, {2, 3}, {0, 0, 1, 4, 2, 5}}, {1, kD, {2, 2}, {1, 2, 2, 4}}}},
        {"ImAffineMex: \"full\" drops the translation; extent [first last] along rows; along columns",
         "ImAffineMex", [] { return In(Small(), D({1, 0, 0, 1, 1, 0}, {2, 3})); }, 2,
         {{0, kU8, {2, 3}, {1, 4, 2, 5, 3, 6}}, {1, kD, {2, 2}, {1, 1, 2, 3}}}},
        {"ImAffineMex: x and y exchanged transpose", "ImAffineMex",
         [] { return In(Small(), D({0, 1, 1, 0, 0, 0}, {2, 3})); }, 2,
         {{0, kU8, {3, 2}, {1, 2, 3, 4, 5, 6}}, {1, kD, {2, 2}, {1, 1, 3, 2}}}},
        {"ImAffineMex: the ROI form", "ImAffineMex",
         [] { return In(Small(), D({1, 0, 0, 1, 1, 0}, {2, 3}), W("bilinear"), W("ROI"), Row({1, 1, 4, 3})); }, 1,
         {{0, kU8, {2, 3}, {0, 0, 1, 4, 2, 5}}}},
        {"ImAffineMex: a window word with \"ROI\" is refused", "ImAffineMex",
         [] { return In(Small(), D({1, 0, 0, 1, 1, 0}, {2, 3}), W("same"), W("ROI"), Row({1, 1, 4, 3})); }, 1, {},
         kRoiWithWindow},
        {"ImPerspectiveMex: 3 x 3 T on (x, y) = (column, row)", "ImPerspectiveMex",
         [] { return In(Small(), D({1, 0, 0, 0, 1, 0, 1, 0, 1}, {3, 3}), W("same")); }, 2,
         {{0, kU8, {2, 3}, {0, 0, 1, 4, 2, 5}}, {1, kD, {2, 2}, {1, 2, 2, 4}}}},
        {"ImPerspectiveMex: \"full\" drops the translation", "ImPerspectiveMex",
         [] { return In(Small(), D({1, 0, 0, 0, 1, 0, 1, 0, 1}, {3, 3})); }, 2,
         {{0, kU8, {2, 3}, {1, 4, 2, 5, 3, 6}}, {1, kD, {2, 2}, {1, 1, 2, 3}}}},
        {"ImPerspectiveMex: the ROI form", "ImPerspectiveMex",
         [] { return In(Small(), D({1, 0, 0, 0, 1, 0, 1, 0, 1}, {3, 3}), W("ROI"), Row({1, 1, 4, 3})); }, 1,
         {{0, kU8, {2, 3}, {0, 0, 1, 4, 2, 5}}}},
        {"ImPerspectiveMex: a window word with \"ROI\" is refused", "ImPerspectiveMex",
         [] { return In(Small(), D({1, 0, 0, 0, 1, 0, 1, 0, 1}, {3, 3}), W("full"), W("ROI"), Row({1, 1, 4, 3})); },
         1, {}, kRoiWithWindow},
        // [10 20; 30 40]: (2, 1) is row 1, column 2; (1.5, 2) halfway along row 2; (3, 1) outside.
        {"Interp2Mex: (X, Y) = (column, row) from 1, bilinear, 0 outside, X's shape, the image's class",
         "Interp2Mex", [] { return In(U8({10, 30, 20, 40}, {2, 2}), Row({2, 1.5, 3}), Row({1, 2, 1})); }, 1,
         {{0, kU8, {1, 3}, {20, 35, 0}}}},
        {"Interp2Mex: a column of points gives a column", "Interp2Mex",
         [] { return In(U8({10, 30, 20, 40}, {2, 2}), Col({2, 1.5}), Col({1, 2})); }, 1,
         {{0, kU8, {2, 1}, {20, 35}}}},
        {"Interp2Mex: \"nearest\" (halves up) and \"PadVal\"", "Interp2Mex",
         [] {
             // The points are those of the bilinear row above, which makes the two comparable. At
             // (1.5, 2) bilinear gives (30 + 40) / 2 = 35, while nearest takes column 1.5 up to 2
             // and gives 40. The point (3, 1) lies past the last column and now gives 7 in place
             // of 0.
             return In(U8({10, 30, 20, 40}, {2, 2}), Row({2, 1.5, 3}), Row({1, 2, 1}), W("nearest"), W("PadVal"),
                       N(7));
         },
         1, {{0, kU8, {1, 3}, {20, 40, 7}}}},
        {"PyrSampleMex: \"Down\" halves (ceil), a normalised kernel keeps a flat image", "PyrSampleMex",
         [] { return In(W("Down"), U8(std::vector<std::uint8_t>(35, 100), {5, 7})); }, 1,
         {{0, kU8, {3, 4}, std::vector<double>(12, 100)}}},
        {"PyrSampleMex: \"Reduce\" as \"Down\"", "PyrSampleMex",
         [] { return In(W("Reduce"), U8(std::vector<std::uint8_t>(35, 100), {5, 7})); }, 1, {{0, kU8, {3, 4}}}},
        {"PyrSampleMex: \"Up\" and \"Expand\" double", "PyrSampleMex",
         [] { return In(W("Expand"), U8(std::vector<std::uint8_t>(35, 100), {5, 7})); }, 1,
         {{0, kU8, {10, 14}, std::vector<double>(140, 100)}}},
        // [10 20 30; 40 50 60] at (3, 1), (1.4, 2) and (4, 1), outside.
        {"ImPixelMex: (Xi, Yi) = (column, row) from 1, nearest, NaN outside; 1 output: P", "ImPixelMex",
         [] { return In(U8({10, 40, 20, 50, 30, 60}, {2, 3}), Row({3, 1.4, 4}), Row({1, 2, 1})); }, 1,
         {{0, kD, {3, 3}, {30, 40, kNaN, 30, 40, kNaN, 30, 40, kNaN}}}},
        {"ImPixelMex: 3 outputs x, y, P", "ImPixelMex",
         [] { return In(U8({10, 40, 20, 50, 30, 60}, {2, 3}), Row({3, 1.4, 4}), Row({1, 2, 1})); }, 3,
         {{0, kD, {3, 1}, {3, 1.4, 4}}, {1, kD, {3, 1}, {1, 2, 1}}}},
        {"ImPixelMex: not 2 outputs", "ImPixelMex",
         [] { return In(U8({10, 40, 20, 50, 30, 60}, {2, 3}), Row({3}), Row({1})); }, 2, {},
         "Error Message: Number of output arguments must be 1 or 3"},
        {"ImPixelMex: halves go up", "ImPixelMex",
         [] { return In(U8({10, 40, 20, 50, 30, 60}, {2, 3}), Row({1.5}), Row({1.5})); }, 1,
         {{0, kD, {1, 3}, {50, 50, 50}}}},
        {"ImPixelMex: axis extents X, Y lead", "ImPixelMex",
         [] { return In(Row({0, 2}), Row({0, 1}), U8({10, 40, 20, 50, 30, 60}, {2, 3}), Row({0, 2}), Row({0, 1})); },
         1, {{0, kD, {2, 3}, {10, 60, 10, 60, 10, 60}}}},
        {"ImPixelMex: indexed uint8 from 0: the map's entry", "ImPixelMex",
         [] { return In(U8({0, 2}, {1, 2}), D({0, 1, 0, 0, 0, 1, 0, 0, 0.5}, {3, 3}), Row({1, 2}), Row({1, 1})); },
         1, {{0, kD, {2, 3}, {0, 0, 0, 1, 0, 0.5}}}},
        {"ImPixelMex: indexed double from 1", "ImPixelMex",
         [] { return In(Row({1, 3}), D({0, 1, 0, 0, 0, 1, 0, 0, 0.5}, {3, 3}), Row({1, 2}), Row({1, 1})); }, 1,
         {{0, kD, {2, 3}, {0, 0, 0, 1, 0, 0.5}}}},
        // From x = 1 to 5 the segment spans 4 whole pixels: 4 samples at 1, 7/3, 11/3, 5.
        {"ImProfileMex: by default as many samples as the segment's larger extent in whole pixels", "ImProfileMex",
         [] { return In(U8({10, 20, 30, 40, 50}, {1, 5}), Row({1, 5}), Row({1, 1})); }, 5,
         {{0, kD, {4, 1}, {1, 7.0 / 3, 11.0 / 3, 5}, 1e-12},
          {1, kD, {4, 1}, {1, 1, 1, 1}},
          {2, kD, {4, 1}, {10, 20, 40, 50}},
          {3, kD, {2, 1}, {1, 5}},
          {4, kD, {2, 1}, {1, 1}}}},
        {"ImProfileMex: n x 1 x 3 for RGB", "ImProfileMex",
         [] { return In(U8(std::vector<std::uint8_t>(15, 9), {1, 5, 3}), Row({1, 5}), Row({1, 1})); }, 1,
         {{0, kD, {4, 1, 3}, std::vector<double>(12, 9)}}},
        {"ImProfileMex: a sample count n", "ImProfileMex",
         [] { return In(U8({10, 20, 30, 40, 50}, {1, 5}), Row({1, 5}), Row({1, 1}), N(5)); }, 1,
         {{0, kD, {5, 1}, {10, 20, 30, 40, 50}}}},
        {"ImProfileMex: 3 outputs cx, cy, P", "ImProfileMex",
         [] { return In(U8({10, 20, 30, 40, 50}, {1, 5}), Row({1, 5}), Row({1, 1})); }, 3,
         {{2, kD, {4, 1}, {10, 20, 40, 50}}}},
        {"ImProfileMex: not 2 outputs", "ImProfileMex",
         [] { return In(U8({10, 20, 30, 40, 50}, {1, 5}), Row({1, 5}), Row({1, 1})); }, 2, {},
         "Error Message: Number of output arguments must be 1,3 or 5"},
        // (1, 1) to (5, 3): 4 columns, 2 rows; samples at (1, 1), (7/3, 5/3), (11/3, 7/3), (5, 3).
        {"ImProfileMex: the larger of the column and row extents", "ImProfileMex",
         [grid5] { return In(grid5(), Row({1, 5}), Row({1, 3})); }, 1, {{0, kD, {4, 1}, {1, 7, 9, 15}}}},
        {"ImTransformMex: XData, YData [first last] along columns; along rows", "ImTransformMex",
         [] { return In(Small(), Shift23()); }, 3,
         {{0, kU8, {2, 3}, {1, 4, 2, 5, 3, 6}}, {1, kD, {1, 2}, {3, 5}}, {2, kD, {1, 2}, {4, 5}}}},
        // The transform adds 1 to its first coordinate; B(x) = A(x - [1 0]).
        {"TFormArrayMex: tdimsA, tdimsB from 1, the array's class, fill 0", "TFormArrayMex",
         [] {
             // Read down its columns, the matrix is [1 0 0; 0 1 0; 1 0 1]; its last row adds (1,
             // 0) to a row vector. With the dimensions given as [1 2] the first coordinate is the
             // row, so the image moves one row down: row 1 is filled with 0 and row 2 holds the
             // old row 1, 1 2 3.
             return In(Small(), TForm("Affine", In(D({1, 0, 1, 0, 1, 0, 0, 0, 1}, {3, 3}))),
                       Made("MakeResamplerMex", In(W("linear"), W("fill"))), Row({1, 2}), Row({1, 2}), Row({2, 3}));
         },
         1, {{0, kU8, {2, 3}, {0, 1, 0, 2, 0, 3}}}},
        {"TFormArrayMex: the transform's first dimension on the array's second", "TFormArrayMex",
         [] {
             // The same transform with the dimensions given as [2 1]: its first coordinate is now
             // the column, and the image moves one column to the right. The output size follows
             // the same order, so [3 2] means 3 along the columns' dimension and 2 along the
             // rows', which is again a 2 x 3 result.
             return In(Small(), TForm("Affine", In(D({1, 0, 1, 0, 1, 0, 0, 0, 1}, {3, 3}))),
                       Made("MakeResamplerMex", In(W("linear"), W("fill"))), Row({2, 1}), Row({2, 1}), Row({3, 2}));
         },
         1, {{0, kU8, {2, 3}, {0, 0, 1, 4, 2, 5}}}},
        {"TFormArrayMex: fill values F", "TFormArrayMex",
         [] {
             // The empty input keeps the place before the fill values. The fill 7 is not among the
             // image's values 1 to 6, so the 7s of the first row show exactly the elements that
             // have no source, where the first of these rows had 0.
             return In(Small(), TForm("Affine", In(D({1, 0, 1, 0, 1, 0, 0, 0, 1}, {3, 3}))),
                       Made("MakeResamplerMex", In(W("linear"), W("fill"))), Row({1, 2}), Row({1, 2}), Row({2, 3}),
                       Empty(), N(7));
         },
         1, {{0, kU8, {2, 3}, {7, 1, 7, 2, 7, 3}}}},
    };
    // No array has been made up to here: the table holds lambdas, and the inputs come into being
    // when a row's lambda is called. A row that needs a local helper, such as grid5, captures it
    // by value.
    RunStatements(table);
}

// A transform is a struct whose fields say little by themselves, so the constructors are tested by
// what their result does: the inputs call MakeTFormMex, FlipTFormMex or FitCP2ModelMex, and
// TFormFwdMex or TFormInvMex is the entry point whose output is compared. A failure in such a row
// can therefore come from either of the two calls. The image rows on correlation, differences and
// control points follow in the same table.
TEST_F(IndexStatementsB, TransformsAndRegistration) {
    // A base image of two Gaussian spots and the input: the same, one row down and two
    // columns right.
    auto spots = [](int down, int right) {
        // A 30 x 30 image in double; the fractions of the spots would be lost in an integer class.
        std::vector<double> v(30 * 30);
        // r is the row and c the column, both from 0, whereas the points given to CPCorrMex count
        // from 1.
        for (int r = 0; r < 30; ++r)
            for (int c = 0; c < 30; ++c) {
                // Subtracting the shift moves the pattern forward: pixel (r, c) shows what the
                // base image has at (r - down, c - right). With spots(1, 2) the main peak goes
                // from row 12, column 14 to row 13, column 16. Counted from 1 as [x y], that is
                // from (15, 13) to (17, 14), the answer the CPCorrMex row expects.
                const double x = c - right, y = r - down;
                // The main spot has height 1 about column 14, row 12; the second has half the
                // height, is narrower and lies 4 pixels right and 4 down. It adds just 0.5
                // exp(-8), about 0.0002, at the main peak, but it makes the pattern unsymmetrical
                // about that peak.
                v[r + 30 * c] = std::exp(-((x - 14) * (x - 14) + (y - 12) * (y - 12)) / 8.0) +
                                0.5 * std::exp(-((x - 18) * (x - 18) + (y - 16) * (y - 16)) / 4.0);
            }
        return D(v, {30, 30});
    };
    // in -> ref is a translation by (2, 3).
    auto in6 = [] { return D({1, 5, 1, 9, 3, 7, 1, 1, 7, 2, 5, 9}, {6, 2}); };
    // These are the points of in6 with 2 added to x (the first six values) and 3 to y (the last
    // six): (1, 1) becomes (3, 4) and (7, 9) becomes (9, 12). A second-order polynomial in x and y
    // has six coefficients (1, x, y, xy, x^2, y^2), so fewer than six pairs could not determine
    // one. Keep the two lists in step when changing a point.
    auto ref6 = [] { return D({3, 7, 3, 11, 5, 9, 4, 4, 10, 5, 8, 12}, {6, 2}); };
    // The points used most, {1, 0, 1, 0} as 2 x 2, are the rows (1, 1) and (0, 0). Moved by (2, 3)
    // they become (3, 4) and (2, 3), which read down the columns is {3, 2, 4, 3}; moved back they
    // become (-1, -2) and (-2, -3), or {-1, -2, -2, -3}.
    const std::vector<Statement> table = {
        {"MakeTFormMex: \"Affine\" A on row vectors [x y 1]; TFormFwdMex: one point per row", "TFormFwdMex",
         [] { return In(Shift23(), D({1, 0, 1, 0}, {2, 2})); }, 1, {{0, kD, {2, 2}, {3, 2, 4, 3}}}},
        {"MakeTFormMex: \"Affine\" from point triples U, X", "TFormFwdMex",
         [] {
             // The triples, one point per row, are (0, 0), (1, 0), (0, 1) and (2, 3), (3, 3), (2,
             // 4). Each differs from its partner by (2, 3), so the fitted transform has to agree
             // with the matrix of the row above and the expected points are the same.
             return In(TForm("Affine", In(D({0, 1, 0, 0, 0, 1}, {3, 2}), D({2, 3, 2, 3, 3, 4}, {3, 2}))),
                       D({1, 0, 1, 0}, {2, 2}));
         },
         1, {{0, kD, {2, 2}, {3, 2, 4, 3}}}},
        {"MakeTFormMex: \"Box\" maps the first bounds onto the second", "TFormFwdMex",
         [] { return In(TForm("Box", In(D({0, 1, 0, 1}, {2, 2}), D({0, 10, 0, 20}, {2, 2}))), Row({0.5, 0.5})); }, 1,
         {{0, kD, {1, 2}, {5, 10}}}},
        {"MakeTFormMex: \"Composite\" maps through its last member first", "TFormFwdMex",
         [] {
             // The point and the two members are such that the order shows: doubling first gives
             // (1, 1) -> (2, 2) -> (4, 5), whereas the translation first would give (3, 4) and
             // then (6, 8).
             return In(TForm("Composite", In(Shift23(), TForm("Affine", In(D({2, 0, 0, 0, 2, 0, 0, 0, 1}, {3, 3}))))),
                       Row({1, 1}));
         },
         1, {{0, kD, {1, 2}, {4, 5}}}},
        {"MakeTFormMex: \"Projective\" divides by the third coordinate", "TFormFwdMex",
         [] { return In(TForm("Projective", In(D({1, 0, 0, 0, 1, 0, 0, 0, 2}, {3, 3}))), Row({1, 1})); }, 1,
         {{0, kD, {1, 2}, {0.5, 0.5}}}},
        {"TFormFwdMex: U1, U2 in, one coordinate per output", "TFormFwdMex",
         [] { return In(Shift23(), Col({1, 0}), Col({1, 0})); }, 2,
         {{0, kD, {2, 1}, {3, 2}}, {1, kD, {2, 1}, {4, 3}}}},
        // The Python note of docs/usage.md: a 1-D numpy array goes in as an N x 1 column, which is
        // no point of a 2-D form; the point is a 1 x 2 row.
        {"TFormFwdMex: the point (1, 2) as a 1 x 2 row", "TFormFwdMex", [] { return In(Shift23(), Row({1, 2})); }, 1,
         {{0, kD, {1, 2}, {3, 5}}}},
        {"TFormFwdMex: (1, 2) as a 2 x 1 column is refused", "TFormFwdMex", [] { return In(Shift23(), Col({1, 2})); },
         1, {}, "Error Message: Input coordinates must be consistent with TForm"},
        {"TFormInvMex: points mapped back", "TFormInvMex", [] { return In(Shift23(), D({1, 0, 1, 0}, {2, 2})); }, 1,
         {{0, kD, {2, 2}, {-1, -2, -2, -3}}}},
        {"FlipTFormMex: the inverse's forward map", "TFormFwdMex",
         [] { return In(Made("FlipTFormMex", In(Shift23())), D({1, 0, 1, 0}, {2, 2})); }, 1,
         {{0, kD, {2, 2}, {-1, -2, -2, -3}}}},
        {"FitCP2ModelMex: rows [x y]; a matrix model maps inPts onto refPts forward", "TFormFwdMex",
         [in6, ref6] { return In(Made("FitCP2ModelMex", In(in6(), ref6(), W("Affine"))), Row({0, 0})); }, 1,
         {{0, kD, {1, 2}, {2, 3}, 1e-9}}},
        {"FitCP2ModelMex: \"Polynomial\" carries refPts onto inPts, mapped back", "TFormInvMex",
         [in6, ref6] { return In(Made("FitCP2ModelMex", In(in6(), ref6(), W("Polynomial"))), Row({0, 0})); }, 1,
         {{0, kD, {1, 2}, {-2, -3}, 1e-9}}},
        {"FitCP2ModelMex: \"Polynomial\" has no forward map", "FitCP2ModelMex",
         [in6, ref6] { return In(in6(), ref6(), W("Polynomial")); }, 1, {}, "",
         [](const std::vector<Array>& out) {
             // The pointer is borrowed from the model in out[0] and is valid as long as that array
             // lives.
             const mxArray* forward = Field(out[0].get(), "forward_fcn");
             // A model without a forward map may lack the field or hold an empty array in it; both
             // are accepted. The null test has to come first, so that Count is not asked about a
             // field that is not there.
             EXPECT_TRUE(forward == nullptr || Count(forward) == 0);
         }},
        {"FitCP2ModelMex: \"Rigid\" fails", "FitCP2ModelMex", [in6, ref6] { return In(in6(), ref6(), W("Rigid")); },
         1, {}, "Error Message: Unsupported value"},
        {"MakeResamplerMex: the pad method, stored in lower case, is what TFormArrayMex pads with",
         "TFormArrayMex",
         [] {
             // The word is passed with a capital, which is what ties the stored lower-case name to
             // its later use. Output row 1 has its source one row above the image; replicating the
             // edge gives it row 1 again, so both rows are 1 2 3 where "fill" gave 0 0 0 over 1 2
             // 3.
             return In(Small(), TForm("Affine", In(D({1, 0, 1, 0, 1, 0, 0, 0, 1}, {3, 3}))),
                       Made("MakeResamplerMex", In(W("linear"), W("Replicate"))), Row({1, 2}), Row({1, 2}),
                       Row({2, 3}));
         },
         1, {{0, kU8, {2, 3}, {1, 1, 2, 2, 3, 3}}}},
        {"MakeResamplerMex: struct fields", "MakeResamplerMex", [] { return In(W("linear"), W("Fill")); }, 1, {}, "",
         [](const std::vector<Array>& out) {
             // Passed as "Fill" and read back as "fill": a comparison of the field with the word
             // as given would fail.
             EXPECT_EQ(zoraru::Text(Field(out[0].get(), "padmethod")), "fill");
             const double every = std::numeric_limits<double>::infinity();  // one kernel for every dimension
             // Comparing whole vectors also requires the field to hold exactly one element. Unlike
             // a NaN, an infinity equals itself, so == works here.
             EXPECT_EQ(Values(Field(out[0].get(), "ndims")), std::vector<double>{every});
         }},
        // The template [1 5; 2 3] is the source's rows 1-2, columns 2-3.
        {"NCC2Mex: \"full\" by default, single", "NCC2Mex",
         [] { return In(U8({1, 2, 5, 3}, {2, 2}), U8({9, 0, 6, 1, 2, 6, 5, 3, 1, 7, 4, 8}, {3, 4})); }, 1,
         {{0, kS, {4, 5}}}},
        {"NCC2Mex: \"same\"", "NCC2Mex",
         [] { return In(U8({1, 2, 5, 3}, {2, 2}), U8({9, 0, 6, 1, 2, 6, 5, 3, 1, 7, 4, 8}, {3, 4}), W("same")); }, 1,
         {{0, kS, {3, 4}}}},
        {"NCC2Mex: \"valid\", 1 where the template lies", "NCC2Mex",
         [] { return In(U8({1, 2, 5, 3}, {2, 2}), U8({9, 0, 6, 1, 2, 6, 5, 3, 1, 7, 4, 8}, {3, 4}), W("valid")); }, 1,
         {{0, kS, {2, 3}}}, "",
         [](const std::vector<Array>& out) { EXPECT_NEAR(Values(out[0].get())[2], 1.0, 1e-6); }},
        // [1 2] over [1 2 4]: sum (S - T)^2 / sqrt(sum T^2 sum S^2); outside the source 0.
        {"SSD2Mex: \"valid\" by default, single", "SSD2Mex",
         [] { return In(U8({1, 2}, {1, 2}), U8({1, 2, 4}, {1, 3})); },
         1, {{0, kS, {1, 2}, {0, 5 / std::sqrt(100.0)}, 1e-6}}},
        {"SSD2Mex: \"full\"", "SSD2Mex", [] { return In(U8({1, 2}, {1, 2}), U8({1, 2, 4}, {1, 3}), W("full")); }, 1,
         {{0, kS, {1, 4}, {2 / std::sqrt(5.0), 0, 0.5, 13 / std::sqrt(80.0)}, 1e-6}}},
        {"SAD2Mex: placements inside the image, double", "SAD2Mex",
         [] { return In(U8({1, 2}, {1, 2}), U8({1, 2, 4}, {1, 3})); }, 1, {{0, kD, {1, 2}, {0, 3}}}},
        {"CPCorrMex: points [x y] = [column row] from 1", "CPCorrMex",
         [spots] { return In(Row({15, 13}), Row({15, 13}), spots(1, 2), spots(0, 0)); }, 1,
         {{0, kD, {1, 2}, {17, 14}, 1e-9}}},
    };
    RunStatements(table);
}

// Lab of a grey g by the CIE formula with Y = g (linear RGB) or the sRGB curve's Y.
double LabL(double Y) { return 116 * std::cbrt(Y) - 16; }
// A straight line near black and a power above it. For 0.5: ((0.5 + 0.055) / 1.055)^2.4 = 0.2140,
// and LabL(0.2140) = 53.39, against 76.07 when 0.5 is taken as linear. That gap is what separates
// the "srgb2lab" row from the "RGB2Lab" one.
double SrgbToLinear(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }
// The BT.709 curve of GammaMex's default parameters.
double Bt709(double x) { return x < 0.018 ? 4.5 * x : 1.099 * std::pow(x, 0.45) - 0.099; }

// Neutral greys are used for Lab and Luv because their two chroma channels are 0, which leaves the
// lightness as the number to work out. LabL has just the cube-root branch of the CIE formula,
// which holds for Y above about 0.008856; the values passed here, 0.2140 and about 0.5, lie well
// above. A darker grey would need the linear branch as well.
TEST_F(IndexStatementsB, Colour) {
    // Red, green, blue rows below a black one: luminances 0.299, 0.587, 0.114.
    auto primaries = [] { return D({0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {4, 3}); };
    // Integer results are compared with values rounded by std::round. The luminances over uint8
    // are 0.299 x 255 = 76.2 -> 76, 0.587 x 255 = 149.7 -> 150 and 0.114 x 255 = 29.1 -> 29. The
    // uint8 grey 128 has L = 116 (128 / 255)^(1/3) - 16 = 76.19, and 76.19 x 2.55 = 194.3 -> 194.
    const std::vector<Statement> table = {
        {"ColorSpaceTransMex: \"RGB2Lab\" takes linear RGB: 0.5 grey has L = 116 0.5^(1/3) - 16 = 76.07",
         "ColorSpaceTransMex", [] { return In(W("RGB2Lab"), D({0.5, 0.5, 0.5}, {1, 1, 3})); }, 1,
         {{0, kD, {1, 1, 3}, {LabL(0.5), 0, 0}, 1e-3}}},
        {"ApplyCFormMex with MakeCFormMex(\"srgb2lab\"): the sRGB curve, 0.5 grey has L = 53.39", "ApplyCFormMex",
         [] { return In(D({0.5, 0.5, 0.5}, {1, 3}), Made("MakeCFormMex", In(W("srgb2lab")))); }, 1,
         {{0, kD, {1, 3}, {LabL(SrgbToLinear(0.5)), 0, 0}, 0.02}}},
        {"ColorSpaceTransMex: \"RGB2Luv\" as linear", "ColorSpaceTransMex",
         [] { return In(W("RGB2Luv"), D({0.5, 0.5, 0.5}, {1, 1, 3})); }, 1,
         {{0, kD, {1, 1, 3}, {LabL(0.5), 0, 0}, 1e-3}}},
        {"ColorSpaceTransMex: \"WhitePoint\" D65 by default: white has a = b = 0", "ColorSpaceTransMex",
         [] { return In(W("RGB2Lab"), D({1, 1, 1}, {1, 1, 3})); }, 1, {{0, kD, {1, 1, 3}, {100, 0, 0}, 1e-3}}},
        {"ColorSpaceTransMex: uint8 keeps its class, Lab encoded (L 255 / 100, a and b + 128)", "ColorSpaceTransMex",
         [] { return In(W("RGB2Lab"), U8({128, 128, 128}, {1, 1, 3})); }, 1,
         {{0, kU8, {1, 1, 3}, {std::round(LabL(128 / 255.0) * 2.55), 128, 128}}}},
        {"ColorSpaceTransMex: \"RGB2GRAY\" of an image is M x N", "ColorSpaceTransMex",
         [] { return In(W("RGB2GRAY"), U8(std::vector<std::uint8_t>(18), {2, 3, 3})); }, 1, {{0, kU8, {2, 3}}}},
        {"ColorSpaceTransMex: a map keeps N x 3", "ColorSpaceTransMex",
         [] { return In(W("RGB2GRAY"), Row({1, 0, 0})); }, 1, {{0, kD, {1, 3}, {0.299, 0.299, 0.299}, 1e-6}}},
        {"ColorSpaceTransMex: \"RGB2NTSC\" of uint8 is single", "ColorSpaceTransMex",
         [] { return In(W("RGB2NTSC"), U8(std::vector<std::uint8_t>(18), {2, 3, 3})); }, 1, {{0, kS, {2, 3, 3}}}},
        {"MakeCFormMex: \"WhitePoint\" D50 by default: D50's XYZ has a = b = 0", "ApplyCFormMex",
         [] { return In(Row({0.9642, 1, 0.8249}), Made("MakeCFormMex", In(W("xyz2lab")))); }, 1,
         {{0, kD, {1, 3}, {100, 0, 0}, 1e-2}}},
        {"ApplyCFormMex: an image keeps its shape; uint8 Lab comes back uint8", "ApplyCFormMex",
         [] { return In(U8({128, 128, 128}, {1, 1, 3}), Made("MakeCFormMex", In(W("srgb2lab")))); }, 1,
         {{0, kU8, {1, 1, 3}}}},
        {"ApplyCFormMex: single stays single", "ApplyCFormMex",
         [] {
             // The element type is spelled out because a braced list gives the compiler nothing to
             // deduce it from. The row fixes the class and size of the result and leaves its
             // values open.
             return In(zoraru::MakeNumeric<float>({0.5f, 0.5f, 0.5f}, {1, 1, 3}),
                       Made("MakeCFormMex", In(W("srgb2lab"))));
         },
         1, {{0, kS, {1, 1, 3}}}},
        {"ApplyCFormMex: uint8 XYZ comes back uint16", "ApplyCFormMex",
         [] { return In(U8({128, 128, 128}, {1, 1, 3}), Made("MakeCFormMex", In(W("srgb2xyz")))); }, 1,
         {{0, kU16, {1, 1, 3}}}},
        {"ImageEncoderMex: Lab to uint8 (L 255 / 100, a, b + 128)", "ImageEncoderMex",
         [] { return In(D({50, 0, 0}, {1, 1, 3}), W("Lab"), W("uint8")); }, 1, {{0, kU8, {1, 1, 3}, {128, 128, 128}}}},
        {"ImageEncoderMex: Lab to uint16 (L 65280 / 100, (a, b + 128) 256)", "ImageEncoderMex",
         [] { return In(Row({50, -10, 20}), W("Lab"), W("uint16")); }, 1,
         {{0, kU16, {1, 3}, {32640, 118 * 256, 148 * 256}}}},
        {"ImageEncoderMex: XYZ to uint16 (32768 per 1)", "ImageEncoderMex",
         [] { return In(Row({0.5, 1, 0.25}), W("XYZ"), W("uint16")); }, 1, {{0, kU16, {1, 3}, {16384, 32768, 8192}}}},
        {"ImageEncoderMex: uint8 Lab to double", "ImageEncoderMex",
         [] { return In(U8({128, 128, 128}, {1, 1, 3}), W("Lab"), W("double")); }, 1,
         {{0, kD, {1, 1, 3}, {128 * 100 / 255.0, 0, 0}, 1e-5}}},
        {"RGB2IndMex: n [] gives every colour, uint8 indices from 0, the map in [0, 1]", "RGB2IndMex",
         [] { return In(U8({255, 0, 0, 0, 0, 255}, {1, 2, 3})); }, 2,
         {{0, kU8, {1, 2}, {0, 1}}, {1, kD, {2, 3}, {1, 0, 0, 0, 0, 1}}}},
        {"Gray2IndMex: 64 levels by default, round(x 63 / 255), uint8 from 0, map in [0, 1]", "Gray2IndMex",
         [] { return In(U8({0, 128, 255}, {1, 3})); }, 2, {{0, kU8, {1, 3}, {0, 32, 63}}}, "",
         [](const std::vector<Array>& out) {
             // One row per level and three columns, whatever the number of levels present in the
             // image. The index of 128 is round(128 x 63 / 255) = round(31.6) = 32.
             EXPECT_EQ(zoraru::Dims(out[1].get()), (std::vector<unsigned>{64, 3}));
             // Element 1 is the second entry of the first column, one step of 1 / 63 above black.
             EXPECT_NEAR(Values(out[1].get())[1], 1 / 63.0, 1e-12);
             // Element 63 is the last entry of the first column. It is compared exactly: the
             // brightest level has to be 1 itself and not a value rounded near it.
             EXPECT_EQ(Values(out[1].get())[63], 1.0);
         }},
        {"Gray2IndMex: 2 levels for logical", "Gray2IndMex",
         [] { return In(zoraru::MakeLogical({false, true}, {1, 2})); },
         2, {{0, kU8, {1, 2}, {0, 1}}, {1, kD, {2, 3}, {0, 1, 0, 1, 0, 1}}}},
        {"Gray2IndMex: uint16 indices past 256 levels", "Gray2IndMex",
         [] { return In(zoraru::MakeNumeric<std::uint16_t>({0, 65535}, {1, 2}), N(300)); }, 1,
         {{0, kU16, {1, 2}, {0, 299}}}},
        {"Ind2GrayMex: uint8 indices from 0, the luminance in uint8", "Ind2GrayMex",
         [primaries] { return In(U8({0, 1, 2, 3}, {1, 4}), primaries()); }, 1,
         {{0, kU8, {1, 4}, {0, std::round(0.299 * 255), std::round(0.587 * 255), std::round(0.114 * 255)}}}},
        {"Ind2GrayMex: uint16 over its range", "Ind2GrayMex",
         [primaries] { return In(zoraru::MakeNumeric<std::uint16_t>({0, 1, 2, 3}, {1, 4}), primaries()); }, 1,
         {{0, kU16, {1, 4}, {0, std::round(0.299 * 65535), std::round(0.587 * 65535), std::round(0.114 * 65535)}}}},
        {"Ind2GrayMex: double indices from 1", "Ind2GrayMex",
         [primaries] { return In(Row({1, 2, 3, 4}), primaries()); }, 1,
         {{0, kD, {1, 4}, {0, 0.299, 0.587, 0.114}, 1e-12}}},
        {"IntLutMex: indices from 0, the table's class", "IntLutMex",
         [] {
             // One entry for each uint8 value, so that every index 0 to 255 has a place in the
             // table.
             std::vector<std::int16_t> lut(256);
             // Entry i holds -i, which makes the result show the index that was looked up:
             // counting from 1 would turn the input 1 into 0 and not -1. The value -255 fits
             // neither int8 nor uint8, so the output has to take the table's class.
             for (int i = 0; i < 256; ++i) lut[i] = static_cast<std::int16_t>(-i);
             return In(U8({0, 1, 255}, {1, 3}), zoraru::MakeNumeric(lut, {1, 256}));
         },
         1, {{0, kI16, {1, 3}, {0, -1, -255}}}},
        // Labels 0, 1, 2, 5 with a map of red, green, blue: white, then rows 1, 2 and the last.
        {"Label2RGBMex: label k row k, past the map the last row, 0 white; uint8 M x N x 3", "Label2RGBMex",
         [] { return In(Row({0, 1, 2, 5}), D({1, 0, 0, 0, 1, 0, 0, 0, 1}, {3, 3})); }, 1,
         {{0, kU8, {1, 4, 3}, {255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255}}}},
        // jet(1) = [0 1 1]: the map the largest label (1) asks for.
        {"Label2RGBMex: \"jet\" by default", "Label2RGBMex", [] { return In(Row({0, 1})); }, 1,
         {{0, kU8, {1, 2, 3}, {255, 0, 255, 255, 255, 255}}}},
        {"Label2RGBMex: a 0 x 3 map is \"jet\"; zerocolor", "Label2RGBMex",
         [] { return In(Row({0, 1}), D({}, {0, 3}), Row({0, 0, 0})); }, 1,
         {{0, kU8, {1, 2, 3}, {0, 0, 0, 255, 0, 255}}}},
        {"GammaMex: BT.709 by default (4.5 x below 0.018, 1.099 x^0.45 - 0.099 above)", "GammaMex",
         [] { return In(W("Fwd"), Row({0.01, 0.5, 1})); }, 1, {{0, kD, {1, 3}, {0.045, Bt709(0.5), 1}, 1e-12}}},
        {"GammaMex: \"Inv\" undoes it", "GammaMex", [] { return In(W("Inv"), Row({0.045, Bt709(0.5)})); }, 1,
         {{0, kD, {1, 2}, {0.01, 0.5}, 1e-9}}},
        {"GammaMex: integer classes on the normalised value", "GammaMex",
         [] { return In(W("Fwd"), U8({0, 128, 255}, {1, 3})); }, 1,
         {{0, kU8, {1, 3}, {0, std::round(255 * Bt709(128 / 255.0)), 255}}}},
        {"Im2BWMex: strictly above 0.5 of the class's range by default", "Im2BWMex",
         [] { return In(U8({127, 128}, {1, 2})); }, 1, {{0, kL, {1, 2}, {0, 1}}}},
        {"Im2BWMex: float levels as they are", "Im2BWMex", [] { return In(Row({0.5, 0.51})); }, 1,
         {{0, kL, {1, 2}, {0, 1}}}},
        {"Im2BWMex: RGB through its luminance", "Im2BWMex", [] { return In(U8({255, 0, 0, 255, 0, 0}, {1, 2, 3})); }, 1,
         {{0, kL, {1, 2}, {0, 1}}}},
        {"Im2BWMex: indexed through its map", "Im2BWMex",
         [] { return In(U8({0, 1}, {1, 2}), D({0, 1, 0, 1, 0, 1}, {2, 3}), N(0.5)); }, 1, {{0, kL, {1, 2}, {0, 1}}}},
        {"ImAdjustMex: in and out in [0, 1] of the class's range", "ImAdjustMex",
         [] { return In(U8({64, 128}, {1, 2}), Row({0.25, 0.5}), Row({0, 1})); }, 1,
         {{0, kU8, {1, 2}, {std::round((64 / 255.0 - 0.25) * 4 * 255), 255}}}},
        {"ImAdjustMex: out range", "ImAdjustMex", [] { return In(Row({0, 1}), Row({0, 1}), Row({0.2, 0.4})); }, 1,
         {{0, kD, {1, 2}, {0.2, 0.4}, 1e-12}}},
        {"ImAdjustMex: gamma", "ImAdjustMex", [] { return In(Row({0.25}), Row({0, 1}), Row({0, 1}), N(2)); }, 1,
         {{0, kD, {1, 1}, {0.0625}, 1e-12}}},
        // 0 .. 99 once each: the limits are 1 and 98 (StretchLimMex below).
        {"ImAdjustMex: in by default the stretch limits", "ImAdjustMex",
         [] {
             std::vector<std::uint8_t> v(100);
             // 100 values that differ, so each level from 0 to 99 holds one hundredth of the image
             // and the limits can be counted off by hand.
             for (int i = 0; i < 100; ++i) v[i] = static_cast<std::uint8_t>(i);
             return In(U8(v, {1, 100}));
         },
         1, {}, "",
         [](const std::vector<Array>& out) {
             // The row lists no expected outputs; the check compares with a formula for a choice
             // of elements. Since the image is one row, element i is the pixel whose value was i.
             const std::vector<double> v = Values(out[0].get());
             // The choice covers both sides of the two limits, 0 and 1 at the low end and 98 and
             // 99 at the high end, with two values between them.
             for (int i : {0, 1, 2, 50, 98, 99}) {
                 // The limits 1 and 98 are 97 levels apart. 0 falls below the low one and is
                 // clamped to 0; 2 gives 255 / 97 = 2.6 -> 3; 50 gives 49 x 255 / 97 = 128.8 ->
                 // 129; 98 gives 255, and 99 is clamped to it.
                 const double expected = std::round(std::min(1.0, std::max(0.0, (i - 1) / 97.0)) * 255);
                 EXPECT_EQ(v[i], expected) << "value " << i;
             }
         }},
        {"ImComplementMex: uint8 255 - x", "ImComplementMex", [] { return In(U8({10}, {1, 1})); }, 1,
         {{0, kU8, {1, 1}, {245}}}},
        {"ImComplementMex: int16 -1 - x", "ImComplementMex",
         [] { return In(zoraru::MakeNumeric<std::int16_t>({5}, {1, 1})); }, 1, {{0, kI16, {1, 1}, {-6}}}},
        {"ImComplementMex: double 1 - x", "ImComplementMex", [] { return In(Row({0.25})); }, 1,
         {{0, kD, {1, 1}, {0.75}}}},
        {"ImComplementMex: logical not", "ImComplementMex",
         [] { return In(zoraru::MakeLogical({true, false}, {1, 2})); },
         1, {{0, kL, {1, 2}, {0, 1}}}},
        // The low limit is the first level whose share of the values below it and at it
        // passes 0.01, the high one the first that reaches 0.99.
        {"StretchLimMex: [0.01 0.99] by default, in [0, 1] of the class's range", "StretchLimMex",
         [] {
             // With one value per level, level 0 brings the share to 0.01, which does not pass the
             // lower tolerance; level 1 brings it to 0.02 and is the low limit. The share reaches
             // 0.99 at level 98, the high limit. Both are then divided by 255.
             std::vector<std::uint8_t> v(100);
             for (int i = 0; i < 100; ++i) v[i] = static_cast<std::uint8_t>(i);
             return In(U8(v, {10, 10}));
         },
         1, {{0, kD, {2, 1}, {1 / 255.0, 98 / 255.0}, 1e-12}}},
        {"StretchLimMex: a tolerance t: [t 1 - t]", "StretchLimMex",
         [] {
             // The same image with t = 0.1: levels 0 to 9 make up 0.10, so level 10 is the first
             // to pass it, and 1 - t = 0.9 is reached by the 90 values up to level 89.
             std::vector<std::uint8_t> v(100);
             for (int i = 0; i < 100; ++i) v[i] = static_cast<std::uint8_t>(i);
             return In(U8(v, {10, 10}), N(0.1));
         },
         1, {{0, kD, {2, 1}, {10 / 255.0, 89 / 255.0}, 1e-12}}},
        {"StretchLimMex: 2 x C", "StretchLimMex", [] { return In(U8(std::vector<std::uint8_t>(12, 7), {2, 2, 3})); },
         1, {{0, kD, {2, 3}}}},
    };
    RunStatements(table);
}

// A logical index reads as double 0 and 1: 0 lies below the first row and is clamped to
// it, 1 is row 1, so both give row 1's luminance (red, 0.299; row 2, green, would give
// 0.587), in double, with a warning.
TEST_F(IndexStatementsB, Ind2GrayReadsALogicalIndexAsRowOneWithAWarning) {
    // Taken before the block in which every array of this test is created, for comparison after
    // the block has released them.
    const long live = zoraru::LiveArrays();
    {
        // The map's rows are red and green, so a wrong row shows at once. The index holds 0 once
        // and 1 twice: 0 is clamped up to row 1, and 1 is row 1 already. Read from 0, as uint8
        // would be, the two 1s would give green's 0.587.
        Array index = zoraru::MakeLogical({false, true, true}, {1, 3}), map = D({1, 0, 0, 1, 0, 0}, {2, 3});
        // The entry point is called directly so that the result's warnings can be compared. It
        // gets raw pointers, and index and map keep ownership until the end of the block.
        const zoraru::Result r = zoraru::Call("Ind2GrayMex", 1, {index.get(), map.get()});
        // Stops the test on an error, before outputs[0] is read.
        ASSERT_TRUE(r.ok()) << r.error;
        CheckArray(r.outputs[0].get(), {0, kD, {1, 3}, {0.299, 0.299, 0.299}, 1e-12});
        // The whole list is compared, so exactly one warning is expected, however many pixels the
        // index has.
        EXPECT_EQ(r.warnings, std::vector<std::string>({"Logical image is treated as Im2Double(Image,'Indexed')"}));
    }
    // This has to stay outside the block: inside it the index, the map and the result's output
    // would still count as live.
    EXPECT_EQ(zoraru::LiveArrays(), live);
}

// The inputs are a few pixels each, so that counts, moments and norms can be done by hand. Counts
// and bin centres are given without a tolerance, while quantities that go through a root, a
// logarithm or single precision mostly get one of 1e-6.
TEST_F(IndexStatementsB, HistogramsAndStatistics) {
    // A single 1 at row 2, column 3 of a 3 x 4 image: m(i, j) = 3^(i-1) 2^(j-1).
    auto dot = [] {
        std::vector<std::uint8_t> v(12);
        // Row 2, column 3 counted from 1 is row 1, column 2 from 0, hence element 1 + 3 x 2 = 7.
        // With a single 1 in the image the sums reduce to one term: m(2, 3) = 3 x 2^2 = 12, found
        // at element 1 + 4 x 2 = 9 of the 4 x 4 result. About the centroid, which is that pixel,
        // every moment kept but the first is 0.
        v[1 + 3 * 2] = 1;
        return U8(v, {3, 4});
    };
    // A short name that keeps the 4 x 4 moment lists readable. Each has six such entries, at (4,
    // 2), (3, 3), (4, 3), (2, 4), (3, 4) and (4, 4).
    const double n = kNaN;
    // Pearson's r of [1 2 3] and [2 4 7]: cov 5, deviations sqrt(2) and sqrt(114) / 3.
    const double pearson = 5 / (std::sqrt(2.0) * std::sqrt(114.0) / 3);
    // With three bins over 0 to 255 the centres are 0, 127.5 and 255, and the nearest centre
    // decides: 0 and 0 go to the first, 128 to the second, 255 to the third, giving 2 1 1. The
    // per-plane row has the planes [0 255] and [255 255], so its columns are [1 1] and [0 2].
    const std::vector<Statement> table = {
        {"HistogramMex: a bin count, centres over the class's range", "HistogramMex",
         [] { return In(U8({0, 0, 255, 128}, {1, 4}), N(3)); }, 2,
         {{0, kD, {3, 1}, {2, 1, 1}}, {1, kD, {3, 1}, {0, 127.5, 255}}}},
        {"HistogramMex: 256 bins by default", "HistogramMex", [] { return In(U8({0, 0, 255, 128}, {1, 4})); }, 2,
         {{0, kD, {256, 1}}, {1, kD, {256, 1}}}, "",
         [](const std::vector<Array>& out) {
             // With 256 bins a uint8 level and its bin, counted from 0, have the same number, so
             // the values 0, 128 and 255 can be looked up directly in both outputs.
             const std::vector<double> counts = Values(out[0].get()), x = Values(out[1].get());
             EXPECT_EQ(counts[0], 2);
             EXPECT_EQ(counts[128], 1);
             EXPECT_EQ(counts[255], 1);
             // The centre equals the level itself: 256 centres from 0 to 255 are exactly 1 apart.
             EXPECT_EQ(x[128], 128);
         }},
        {"HistogramMex: 2 bins for logical", "HistogramMex",
         [] { return In(zoraru::MakeLogical({true, false, true}, {1, 3})); }, 2,
         {{0, kD, {2, 1}, {1, 2}}, {1, kD, {2, 1}, {0, 1}}}},
        {"HistogramMex: per plane", "HistogramMex", [] { return In(U8({0, 255, 255, 255}, {1, 2, 2}), N(2)); }, 1,
         {{0, kD, {2, 2}, {1, 1, 0, 2}}}},
        {"HistogramMex: \"Boundary\": k edges, k - 1 bins, the last row 0", "HistogramMex",
         [] { return In(Row({0.1, 0.6, 0.7}), Row({0, 0.5, 1}), W("Boundary")); }, 1,
         {{0, kD, {3, 1}, {1, 2, 0}}}},
        {"HistEqMex: 64 flat bins by default; the map 1 x 256 from 0 to 63 single(1/63)", "HistEqMex",
         [] { return In(U8({0, 64, 128, 255}, {1, 4})); }, 2, {{0, kU8, {1, 4}}, {1, kD, {1, 256}}}, "",
         [](const std::vector<Array>& out) {
             // Every value is one of the 64 levels round(k single(255/63)).
             const float step = static_cast<float>(255.0 / 63);
             for (double v : Values(out[0].get())) {
                 // Recovers the level number from the rounded pixel. Rounding moved the value by
                 // at most 0.5, well under half the step of about 4.05, so the nearest k is the
                 // right one: 65 / 4.048 = 16.06 gives k = 16.
                 const double k = std::round(v / step);
                 // Rebuilds the pixel from k in single precision and requires it to match: 16 x
                 // 4.048 = 64.76 -> 65. A value such as 66 also leads to k = 16 but fails here.
                 // std::nearbyint takes halves to even in the default rounding mode, unlike
                 // std::round.
                 EXPECT_EQ(v, std::nearbyint(static_cast<float>(k) * step)) << v;
             }
             // Every entry k single(1/63), k in 0 .. 63: the top one just above 1.
             const double unit = static_cast<float>(1.0 / 63);
             const std::vector<double> T = Values(out[1].get());
             for (double t : T) {
                 // Entries are about 1 / 63 apart, so dividing by the unit and rounding gives the
                 // level number. The range test that follows rejects numbers outside the 64
                 // levels.
                 const double k = std::round(t / unit);
                 // Exact equality is sound here: k needs at most 6 bits and the single-precision
                 // unit 24, so their product fits a double without rounding. Computing the unit in
                 // double would break the match.
                 EXPECT_TRUE(k >= 0 && k <= 63 && t == k * unit) << t;
             }
             // The last entry, for the brightest input, has to be the top level. Comparing with 1
             // would fail, because 1/63 rounded to single is slightly too large and 63 times it
             // ends just above 1.
             EXPECT_EQ(T.back(), 63 * unit);
         }},
        {"HistEqMex: hgram 2 gives two levels", "HistEqMex", [] { return In(U8({0, 64, 128, 255}, {1, 4}), N(2)); }, 1,
         {}, "",
         [](const std::vector<Array>& out) {
             // Two levels over 0 to 255 leave no value between the ends. Which pixel goes to which
             // level is left open.
             for (double v : Values(out[0].get())) EXPECT_TRUE(v == 0 || v == 255) << v;
         }},
        {"CLAHEMex: the image's class and size", "CLAHEMex",
         [] { return In(zoraru::MakeLogical(std::vector<bool>(64, true), {8, 8}), W("NumTiles"), Row({2, 2})); }, 1,
         {{0, kL, {8, 8}}}},
        // [5 0 0 5]: the splits after bins 1, 2 and 3 all separate the two peaks; their mean
        // index 2 of 4 gives the level (2 - 1) / 3 and t = 4 / 3; a perfect split is fully
        // effective.
        {"HistThreshMex: threshold n times the level, criterion n x 1 single, effectiveness", "HistThreshMex",
         [] { return In(Row({5, 0, 0, 5}), W("Otsu")); }, 3,
         {{0, kD, {1, 1}, {4.0 / 3}, 1e-6}, {1, kS, {4, 1}}, {2, kD, {1, 1}, {1}, 1e-6}}},
        {"HistThreshMex: six bins", "HistThreshMex", [] { return In(Row({5, 0, 0, 0, 0, 5}), W("Otsu")); }, 1,
         {{0, kD, {1, 1}, {6 * 2.0 / 5}, 1e-6}}},
        // 200 at (1, 1), 100 at (2, 2) and (3, 3): joined to the strong pixel diagonally only.
        {"ImThresholdMex: conn 8 by default, thresholds in the image's values", "ImThresholdMex",
         [] { return In(U8({200, 0, 0, 0, 100, 0, 0, 0, 100}, {3, 3}), N(50), N(150)); }, 1,
         {{0, kL, {3, 3}, {1, 0, 0, 0, 1, 0, 0, 0, 1}}}},
        {"ImThresholdMex: conn 4", "ImThresholdMex",
         [] { return In(U8({200, 0, 0, 0, 100, 0, 0, 0, 100}, {3, 3}), N(50), N(150), N(4)); }, 1,
         {{0, kL, {3, 3}, {1, 0, 0, 0, 0, 0, 0, 0, 0}}}},
        {"ImageFuncMex: \"Mean\"", "ImageFuncMex", [] { return In(W("Mean"), Row({1, 2, 3, 4})); }, 1,
         {{0, kD, {1, 1}, {2.5}, 1e-12}}},
        {"ImageFuncMex: \"Std\" divides by n - 1", "ImageFuncMex", [] { return In(W("Std"), Row({1, 2, 3, 4})); }, 1,
         {{0, kD, {1, 1}, {std::sqrt(5.0 / 3)}, 1e-6}}},
        {"ImageFuncMex: \"Entropy\" in bits", "ImageFuncMex",
         [] { return In(W("Entropy"), U8({0, 0, 255, 255}, {1, 4})); },
         1, {{0, kD, {1, 1}, {1}, 1e-6}}},
        {"ImageNormMex: \"L2\" by default", "ImageNormMex", [] { return In(Row({3, 4})); }, 1,
         {{0, kD, {1, 1}, {5}, 1e-6}}},
        {"ImageNormMex: B [] and a name", "ImageNormMex", [] { return In(Row({3, 4}), Empty(), W("L1")); }, 1,
         {{0, kD, {1, 1}, {7}, 1e-6}}},
        {"ImageNormMex: \"L_inf\"", "ImageNormMex", [] { return In(Row({3, -4}), W("L_inf")); }, 1,
         {{0, kD, {1, 1}, {4}, 1e-6}}},
        {"ImageNormMex: of A - B", "ImageNormMex", [] { return In(Row({3, 4}), Row({3, 0})); }, 1,
         {{0, kD, {1, 1}, {4}, 1e-6}}},
        {"ImageNormMex: \"MI\" in bits", "ImageNormMex",
         [] { return In(U8({0, 255, 0, 255}, {1, 4}), U8({0, 255, 0, 255}, {1, 4}), W("MI")); }, 1,
         {{0, kD, {1, 1}, {1}, 1e-6}}},
        {"ImageNormMex: \"Corr\"", "ImageNormMex", [] { return In(Row({1, 2, 3}), Row({2, 4, 7}), W("Corr")); }, 1,
         {{0, kD, {1, 1}, {pearson}, 1e-6}}},
        {"ImMomentsMex: (i, j) sums v c^(i-1) r^(j-1), c column, r row, from 1; NaN where i + j > 5",
         "ImMomentsMex", [dot] { return In(dot()); }, 1,
         {{0, kD, {4, 4}, {1, 3, 9, 27, 2, 6, 18, n, 4, 12, n, n, 8, n, n, n}}}},
        {"ImMomentsMex: \"Central\" about the centroid", "ImMomentsMex", [dot] { return In(dot(), W("Central")); }, 1,
         {{0, kD, {4, 4}, {1, 0, 0, 0, 0, 0, 0, n, 0, 0, n, n, 0, n, n, n}}}},
        {"ImMomentsMex: \"Hu\" 7 x 1", "ImMomentsMex", [dot] { return In(dot(), W("Hu")); }, 1, {{0, kD, {7, 1}}}},
        // [0 255]: levels 1 and 8 of 8; the pair (1, 8) at element 1 + 8 7.
        {"CoOccurrenceMex: \"Offset\" [0 1] (the next column), 8 levels over the class's range", "CoOccurrenceMex",
         [] { return In(U8({0, 255}, {1, 2})); }, 2, {{0, kD, {8, 8}}, {1, kS, {1, 2}, {1, 8}}}, "",
         [](const std::vector<Array>& out) {
             std::vector<double> expected(64);
             // Level 1 followed by level 8 is row 1, column 8 of the 8 x 8 matrix, at 0 + 8 x 7 =
             // 56. The image has one horizontal pair, so the count is 1.
             expected[56] = 1;
             // Comparing the whole matrix shows that the one pair is counted once, and that no
             // other element is touched.
             EXPECT_EQ(Values(out[0].get()), expected);
         }},
        {"CoOccurrenceMex: \"Offset\" [rows columns]", "CoOccurrenceMex",
         [] { return In(U8({0, 255}, {2, 1}), W("Offset"), Row({1, 0})); }, 1, {{0, kD, {8, 8}}}, "",
         [](const std::vector<Array>& out) { EXPECT_EQ(Values(out[0].get())[56], 1); }},
        {"CoOccurrenceMex: 2 levels for logical", "CoOccurrenceMex",
         [] { return In(zoraru::MakeLogical({true, false}, {1, 2})); }, 1, {{0, kD, {2, 2}, {0, 1, 0, 0}}}},
        {"CoOccurrenceMex: k offsets give k planes; \"Symmetric\"", "CoOccurrenceMex",
         [] { return In(U8({0, 255}, {1, 2}), W("Offset"), D({0, 0, 1, -1}, {2, 2}), W("Symmetric"), N(1)); }, 1,
         {{0, kD, {8, 8, 2}}}, "",
         [](const std::vector<Array>& out) {
             // The offsets are the rows [0 1] and [0 -1], right and left neighbour. Each has its
             // own 8 x 8 plane, and the second plane starts at element 64.
             const std::vector<double> v = Values(out[0].get());
             // Element 56 is the pair (1, 8) and element 7 the pair (8, 1). Without "Symmetric"
             // the single pair of this image would be counted once and the sum would be 1; counted
             // in both orders it is 2.
             EXPECT_EQ(v[56] + v[7], 2);
             // The left neighbour sees the same pair from the other end, so the total in its plane
             // is 2 as well.
             EXPECT_EQ(v[64 + 56] + v[64 + 7], 2);
         }},
        {"CoOccurrencePropsMex: every statistic in order, 1 x K each", "CoOccurrencePropsMex",
         [] { return In(D({1, 0, 0, 1, 0, 1, 1, 0}, {2, 2, 2})); }, 1, {}, "",
         [](const std::vector<Array>& out) {
             // Borrowed from out[0], which keeps the struct and the fields read from it below
             // alive.
             const mxArray* s = out[0].get();
             // The order matters: name f is compared with field number f, and the values listed
             // next are in the same order.
             const char* names[] = {"Contrast", "Correlation", "Energy", "Homogeneity", "MutualInformation"};
             // [1 0; 0 1] and [0 1; 1 0], normalised.
             const std::vector<double> values[] = {{0, 1}, {1, -1}, {0.5, 0.5}, {1, 0.5}, {1, 1}};
             // An ASSERT, since the loop below asks for field numbers 0 to 4 and must not run on a
             // struct with fewer.
             ASSERT_EQ(_mx2qv_GetNumberOfFields(s), 5);
             for (int f = 0; f < 5; ++f) {
                 EXPECT_STREQ(_mx2qv_GetFieldNameByNumber(s, f), names[f]);
                 // The arguments are the element, then the field. The struct has its results in
                 // element 0, and the two matrices appear as the two columns of each field.
                 const mxArray* v = _mx2qv_GetFieldByNumber(s, 0, f);
                 EXPECT_EQ(zoraru::Dims(v), (std::vector<unsigned>{1, 2})) << names[f];
                 const std::vector<double> got = Values(v);
                 // Normalised, each matrix has two entries of 0.5. On the diagonal the levels
                 // agree: contrast 0, correlation 1, homogeneity 1. Off it they differ by 1:
                 // contrast 0.5 + 0.5 = 1, correlation -1, homogeneity 1 / (1 + 1) = 0.5. In both
                 // cases the energy is 0.25 + 0.25 = 0.5, and knowing one level fixes the other,
                 // which is 1 bit.
                 for (int k = 0; k < 2; ++k) EXPECT_NEAR(got[k], values[f][k], 1e-6) << names[f];
             }
         }},
        {"CoOccurrencePropsMex: names", "CoOccurrencePropsMex",
         [] { return In(D({1, 0, 0, 1}, {2, 2}), W("Energy")); }, 1, {}, "",
         [](const std::vector<Array>& out) {
             // One name gives one field: the other four statistics must be absent, not empty.
             ASSERT_EQ(_mx2qv_GetNumberOfFields(out[0].get()), 1);
             // Two entries of 0.5 give 0.25 + 0.25. These are exact in binary, so no tolerance is
             // needed.
             EXPECT_EQ(Values(Field(out[0].get(), "Energy")), std::vector<double>{0.5});
         }},
    };
    RunStatements(table);
}

// Two arrays of the same class, shape and content (structs and cells field by field;
// function handles only by class).
bool Same(const mxArray* a, const mxArray* b) {
    // Two nulls count as the same and a null never equals an array. The recursion below relies on
    // this, since a cell or field that was not set may come back as null.
    if (a == nullptr || b == nullptr) return a == b;
    const int c = _mx2qv_GetClassID(a);
    // Class and shape are settled first. After this the element count of a holds for b too, and
    // the loops and the memory comparison below can use it for both.
    if (c != _mx2qv_GetClassID(b) || zoraru::Dims(a) != zoraru::Dims(b)) return false;
    const std::size_t n = Count(a);
    // Handles are accepted once class and shape agree. This has to come before the memory
    // comparison at the end, which would otherwise treat a handle as numeric data.
    if (c == zoraru::kFunctionClass) return true;
    if (c == zoraru::kCellClass) {
        // Cells are compared in storage order, and each may itself be a cell, a struct or a
        // numeric array, hence the recursion.
        for (std::size_t i = 0; i < n; ++i)
            if (!Same(_mx2qv_GetCell(a, static_cast<int>(i)), _mx2qv_GetCell(b, static_cast<int>(i)))) return false;
        return true;
    }
    if (c == zoraru::kStructClass) {
        const int fields = _mx2qv_GetNumberOfFields(a);
        // Needed before the loop, which asks both structs for the fields by a's numbering.
        if (fields != _mx2qv_GetNumberOfFields(b)) return false;
        for (int f = 0; f < fields; ++f) {
            // Fields are paired by number, so two structs with the same fields in another order
            // are different. The std::string makes this a comparison of characters; two const
            // char* would compare addresses.
            if (std::string(_mx2qv_GetFieldNameByNumber(a, f)) != _mx2qv_GetFieldNameByNumber(b, f)) return false;
            // A struct array has n elements that share their field names but hold their own
            // values, so each field is compared for each element.
            for (std::size_t i = 0; i < n; ++i)
                if (!Same(_mx2qv_GetFieldByNumber(a, static_cast<int>(i), f),
                          _mx2qv_GetFieldByNumber(b, static_cast<int>(i), f)))
                    return false;
        }
        return true;
    }
    // The size in bytes of one element. It stays 1 for the classes not named below, such as uint8
    // and logical.
    std::size_t size = 1;
    if (c == zoraru::kDoubleClass || c == zoraru::kInt64Class || c == zoraru::kUint64Class) size = 8;
    else if (c == zoraru::kSingleClass || c == zoraru::kInt32Class || c == zoraru::kUint32Class) size = 4;
    else if (c == zoraru::kInt16Class || c == zoraru::kUint16Class) size = 2;
    // An empty array may have no data, and memcmp must not be given a null pointer even for a
    // length of 0.
    if (n == 0) return true;
    // A comparison of bits, with no tolerance: NaNs with the same bits count as equal, which ==
    // would deny, while 0 and -0 differ. Leaving out a default and spelling it out must therefore
    // lead to the very same result, not to a close one.
    return std::memcmp(_mx2qv_GetPr(a), _mx2qv_GetPr(b), n * size) == 0;
}

// The defaults a row shows, passed as it shows them, give what leaving them out gives.
TEST_F(IndexStatementsB, TheDefaultsShownMayBeSpelledOut) {
    // The inputs to add after the row's minimal ones (which some of them use).
    const std::vector<std::pair<const char*, std::function<Inputs(const IndexCall&)>>> table = {
        {"ImResizeMex", [](const IndexCall&) { return In(W("bilinear")); }},
        {"ImRotateMex", [](const IndexCall&) { return In(W("bilinear"), W("full"), W("PadVal"), N(0)); }},
        {"ImAffineMex", [](const IndexCall&) { return In(W("bilinear"), W("full"), W("PadVal"), N(0)); }},
        {"ImPerspectiveMex", [](const IndexCall&) { return In(W("bilinear"), W("full"), W("PadVal"), N(0)); }},
        {"Interp2Mex", [](const IndexCall&) { return In(W("bilinear"), W("PadVal"), N(0)); }},
        {"PyrSampleMex", [](const IndexCall&) { return In(W("Ratio"), N(2)); }},
        {"ImProfileMex", [](const IndexCall&) { return In(N(7), W("nearest")); }},  // [1 8], [1 8]: 7
        {"ImTransformMex", [](const IndexCall&) { return In(W("linear"), W("FillValues"), N(0)); }},
        {"TFormArrayMex", [](const IndexCall&) { return In(Empty(), Empty()); }},
        {"FitCP2ModelMex", [](const IndexCall&) { return In(N(2)); }},
        {"NCC2Mex", [](const IndexCall&) { return In(W("full")); }},
        {"SSD2Mex", [](const IndexCall&) { return In(W("valid")); }},
        {"CPCorrMex", [](const IndexCall&) { return In(W("TplSize"), N(11), W("SearchHalfSize"), N(5)); }},
        {"RGB2IndMex", [](const IndexCall&) { return In(Empty(), W("dither")); }},
        {"Gray2IndMex", [](const IndexCall&) { return In(N(64)); }},
        {"Label2RGBMex", [](const IndexCall&) { return In(W("jet"), Row({1, 1, 1}), W("noshuffle")); }},
        {"GammaMex", [](const IndexCall&) { return In(Empty()); }},
        {"Im2BWMex", [](const IndexCall&) { return In(N(0.5)); }},
        {"ImAdjustMex",
         [](const IndexCall& row) { return In(Made("StretchLimMex", row.inputs()), Row({0, 1}), N(1)); }},
        {"StretchLimMex", [](const IndexCall&) { return In(Row({0.01, 0.99})); }},
        {"HistogramMex", [](const IndexCall&) { return In(Empty(), W("Centers")); }},
        {"HistEqMex", [](const IndexCall&) { return In(N(64)); }},
        {"CLAHEMex",
         [](const IndexCall&) {
             // Every word is followed by its value, so the pairs must stay together when one is
             // added or removed.
             return In(W("NumTiles"), Row({8, 8}), W("ClipLimit"), N(0.01), W("NBins"), N(256), W("Range"), W("Full"),
                       W("Distribution"), W("Uniform"), W("Alpha"), N(0.4));
         }},
        {"ImThresholdMex", [](const IndexCall&) { return In(N(8)); }},
        {"ImageNormMex", [](const IndexCall&) { return In(Empty(), W("L2")); }},
        {"ImMomentsMex", [](const IndexCall&) { return In(W("Spatial")); }},
        {"CoOccurrenceMex",
         [](const IndexCall&) { return In(W("Offset"), Row({0, 1}), W("NumLevels"), N(8), W("Symmetric"), N(0)); }},
        {"CoOccurrencePropsMex", [](const IndexCall&) { return In(W("all")); }},
    };
    // Kept in a local for the whole loop, because row below points into it.
    const std::vector<IndexCall> rows = IndexCallsB();
    for (const auto& [name, defaults] : table) {
        // Adds the entry point's name to every failure in this turn of the loop; the assertions do
        // not name it themselves.
        SCOPED_TRACE(name);
        const IndexCall* row = nullptr;
        // The search runs to the end of the list, so the last row with the name would be the one
        // used if there were several.
        for (const IndexCall& c : rows)
            if (c.name == name) row = &c;
        // A name in the table that has no row in the index fails here, before the pointer is used.
        ASSERT_NE(row, nullptr);
        // inputs() is called twice, so the two lists start with the same content but are built
        // separately, and what is appended to one does not show in the other.
        Inputs plain = row->inputs(), spelled = row->inputs();
        // The defaults are built from the row because some depend on its inputs: ImAdjustMex needs
        // the stretch limits of its own image. The temporary list lives until the loop ends, and
        // its arrays are moved into spelled, which then owns them.
        for (Array& a : defaults(*row)) spelled.push_back(std::move(a));
        // All the outputs the row allows are asked for, so a default that affects just a later
        // output is noticed too.
        const zoraru::Result left = zoraru::Call(name, row->maxOutputs, Pointers(plain));
        const zoraru::Result shown = zoraru::Call(name, row->maxOutputs, Pointers(spelled));
        // Both calls must succeed before their outputs are compared; two calls failing alike would
        // prove nothing about the defaults.
        ASSERT_TRUE(left.ok()) << left.error;
        ASSERT_TRUE(shown.ok()) << shown.error;
        for (int k = 0; k < row->maxOutputs; ++k)
            EXPECT_TRUE(Same(left.outputs[k].get(), shown.outputs[k].get())) << "output " << k + 1;
    }
}

// The colour-map convention of docs/conventions.md: a map of 0-255 values, as ImReadMex gives a
// palette, is refused by some entry points, saturated (every component from 1 up read
// as 1) by others, and handed back as it is by ImPixelMex.
TEST_F(IndexStatementsB, AColourMapOfBytes) {
    // Row 1 is black and row 2 is [0.5 0.25 1] times the scale, so map(255) has the row [127.5
    // 63.75 255]. The three components of row 2 differ, and from scale 255 on saturation shows as
    // 1 1 1.
    auto map = [](double scale) { return D({0, 0.5 * scale, 0, 0.25 * scale, 0, scale}, {2, 3}); };
    // Label 2 picks row 2. In [0, 1] it gives 127.5 -> 128, 63.75 -> 64 and 255; the byte map has
    // all three components above 1 and gives white.
    const std::vector<Statement> table = {
        {"Ind2GrayMex refuses", "Ind2GrayMex", [map] { return In(U8({0, 1}, {1, 2}), map(255)); }, 1, {},
         "Error Message: ColorMap values should be between 0 to 1"},
        {"Im2BWMex refuses", "Im2BWMex", [map] { return In(U8({0, 1}, {1, 2}), map(255), N(0.5)); }, 1, {},
         "Error Message: Input argument #2 is expected to be a colormap, with values between 0 to 1."},
        {"Label2RGBMex in [0, 1]", "Label2RGBMex", [map] { return In(Row({2}), map(1)); }, 1,
         {{0, kU8, {1, 1, 3}, {128, 64, 255}}}},
        {"Label2RGBMex saturates", "Label2RGBMex", [map] { return In(Row({2}), map(255)); }, 1,
         {{0, kU8, {1, 1, 3}, {255, 255, 255}}}},
        // A grey of 100 is nearer 127.5 than 0, but nearer 0 than 255.
        {"RGB2IndMex in [0, 1]", "RGB2IndMex",
         [] { return In(U8({100, 100, 100}, {1, 1, 3}), D({0, 0.5, 0, 0.5, 0, 0.5}, {2, 3}), W("nodither")); }, 1,
         {{0, kU8, {1, 1}, {1}}}},
        {"RGB2IndMex saturates, and hands the map back as given", "RGB2IndMex",
         [] {
             // The entry 127.5 is read as 1, that is 255 in the image's range. The grey 100 is
             // then 100 away from black and 155 from white, so it takes index 0. In [0, 1] the
             // second entry stood for 127.5, just 27.5 away, and the index was 1. The second
             // output still has 127.5, so the saturated map is not what is returned.
             return In(U8({100, 100, 100}, {1, 1, 3}), D({0, 127.5, 0, 127.5, 0, 127.5}, {2, 3}), W("nodither"));
         },
         2, {{0, kU8, {1, 1}, {0}}, {1, kD, {2, 3}, {0, 127.5, 0, 127.5, 0, 127.5}}}},
        {"ImPixelMex hands the entry back", "ImPixelMex",
         [map] { return In(U8({0, 1}, {1, 2}), map(255), Row({2}), Row({1})); }, 1,
         {{0, kD, {1, 3}, {127.5, 63.75, 255}}}},
    };
    RunStatements(table);

    // The writers: the palette read back. ImReadMex gives it in bytes, DicomReadMex in [0, 1].
    const TempFolder folder;
    // One round trip: what writes the file, what reads it back, and the range in which the palette
    // returns.
    struct Writer {
        const char* name;
        const char* reader;
        // Name inside the temporary folder. Both scales use the same path in turn, so a file has
        // to be read back before the next one is written.
        const char* file;
        double unit;  // what 1 reads back as
    };
    const Writer writers[] = {{"ImWriteMex", "ImReadMex", "map.png", 255},
                              {"DicomWriteMex", "DicomReadMex", "map.dcm", 1}};
    for (const Writer& w : writers) {
        // The same colours once in [0, 1] and once in bytes; with the two writers this makes four
        // round trips.
        for (double scale : {1.0, 255.0}) {
            SCOPED_TRACE(std::string(w.name) + (scale == 1 ? " in [0, 1]" : " saturates"));
            const std::string path = folder.path() + "/" + w.file;
            // The word is an input of ImReadMex alone. The arrays are held in locals because the
            // calls below take plain pointers to them.
            const Array image = U8({0, 1}, {1, 2}), colours = map(scale), file = W(path), word = W("Image");
            // No output is asked for: the effect of a writer is its file, which is judged by
            // reading it back.
            const zoraru::Result written = zoraru::Call(w.name, 0, {image.get(), colours.get(), file.get()});
            ASSERT_TRUE(written.ok()) << written.error;
            // The readers differ in their inputs: ImReadMex takes the word "Image" before the
            // path, DicomReadMex the path alone. Both are asked for two outputs, as the palette is
            // the second. The std::string makes the test compare text and not addresses.
            const zoraru::Result read = std::string(w.reader) == "ImReadMex"
                                            ? zoraru::Call(w.reader, 2, {word.get(), file.get()})
                                            : zoraru::Call(w.reader, 2, {file.get()});
            ASSERT_TRUE(read.ok()) << read.error;
            const std::vector<double> palette = Values(read.outputs[1].get());
            // The number of rows is taken from the result, since a palette longer than the two
            // colours written is accepted. It is also the distance between the columns in the
            // index below.
            const std::size_t rows = palette.size() / 3;
            // The comparison reads row 2, so there must be at least two rows.
            ASSERT_GE(rows, 2u);
            // Row 2: 1 1 1 when saturated, else 0.5 0.25 1 within a step of 8 bits.
            const double expected[3] = {scale == 1 ? 0.5 : 1, scale == 1 ? 0.25 : 1, 1};
            // Row 2 of column c is element 1 + c rows; dividing by the unit brings both readers to
            // [0, 1]. Stored in 8 bits, 0.5 becomes 127 or 128, that is 0.498 or 0.502, which is
            // within the tolerance of one step, 1 / 255 = 0.0039. The saturated 1 is far outside
            // it.
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(palette[1 + c * rows] / w.unit, expected[c], 1.0 / 255) << c;
        }
    }
}

}  // namespace index_statements::b
