// ImAffineMex ("ImAffine") through the embedded host.
#include <algorithm>
#include <cmath>

#include "WarpTestSupport.h"

namespace {

using zoraru::Array;

// Fixture for the calls that must succeed. The refusals in the Messages test go through ErrorOf
// instead, because Warp treats an error as a test failure.
class ImAffine : public EntryPointTest {
protected:
    // The check is non-fatal, so a refused call is recorded with its error text and the result
    // still goes back to the caller. nlhs is the number of outputs requested: 1 for the image
    // alone, 2 to get the extent as well.
    zoraru::Result Warp(int nlhs, const std::vector<const mxArray*>& inputs) {
        zoraru::Result r = Call("ImAffineMex", nlhs, inputs);
        EXPECT_TRUE(r.ok()) << r.error;
        return r;
    }
};

// Arguments read as the two rows of the transform, with the shifts in third and sixth place. {1,
// 0, 5, 0, 1, 0} moves x by 5 and is stored as 1, 0, 0, 1, 5, 0.
Array Matrix(const std::vector<double>& rowMajor) {
    // 2 x 3 from rows, stored in column order.
    return Image<double>({rowMajor[0], rowMajor[3], rowMajor[1], rowMajor[4], rowMajor[2], rowMajor[5]}, {2, 3});
}

// Identity with "same" must reproduce class, dimensions and values alike. The channel counts
// include 2 and 5, so the warp is not tied to grey or three-channel images.
TEST_F(ImAffine, IdentitySameReturnsTheInput) {
    Array identity = Matrix({1, 0, 0, 0, 1, 0}), nearest = Text("nearest"), same = Text("same");
    for (unsigned C : {1u, 2u, 3u, 5u})
        for (const Array& image : EveryClass(6, 5, C)) {
            zoraru::Result r = Warp(1, {image.get(), identity.get(), nearest.get(), same.get()});
            EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), _mx2qv_GetClassID(image.get()));
            EXPECT_EQ(DimsOf(r.outputs[0]), DimsOf(image));
            EXPECT_EQ(ValuesOf(r.outputs[0]), ValuesOf(image)) << "class " << _mx2qv_GetClassID(image.get())
                                                               << ", channels " << C;
        }
}

TEST_F(ImAffine, TranslationInSameAndFull) {
    const unsigned M = 4, N = 8;
    std::vector<std::uint8_t> v(M * N);
    // Pixels run from 1 to 32, so a zero fill could not pass for image data.
    for (unsigned i = 0; i < M * N; ++i) v[i] = static_cast<std::uint8_t>(i + 1);
    Array image = Image<std::uint8_t>(v, {M, N});
    Array shift = Matrix({1, 0, 5, 0, 1, 0}), nearest = Text("nearest"), same = Text("same"), pad = Text("PadVal");
    Array nine = zoraru::MakeScalar(9);
    // The second output lists first row, first column, last row and last column, all 1-based.
    zoraru::Result s = Warp(2, {image.get(), shift.get(), nearest.get(), same.get(), pad.get(), nine.get()});
    const std::vector<std::uint8_t> out = Values<std::uint8_t>(s);
    // Index i + j * M walks column order. Output column 5 shows input column 0 and column 7 shows
    // input column 2, while columns 0 to 4 have no source and hold the pad value 9.
    for (unsigned i = 0; i < M; ++i)
        for (unsigned j = 0; j < N; ++j) EXPECT_EQ(out[i + j * M], j < 5 ? 9 : v[i + (j - 5) * M]) << i << "," << j;
    // The extent describes the warped frame: columns 6 .. N + 5.
    EXPECT_EQ(Values<double>(s, 1), (std::vector<double>{1, 6, M, N + 5.0}));
    // With neither "same" nor "ROI" the frame follows the warped image, so a pure shift loses no
    // pixel and needs no padding. The extent is then 1, 1, 4, 8, unlike the shifted one reported
    // for "same".
    zoraru::Result f = Warp(2, {image.get(), shift.get(), nearest.get()});
    EXPECT_EQ(Values<std::uint8_t>(f), v);
    EXPECT_EQ(Values<double>(f, 1), (std::vector<double>{1, 1, M, N}));
}

TEST_F(ImAffine, FullHoldsMirroredAndTurnedImages) {
    const unsigned M = 5, N = 7;
    std::vector<double> v(M * N);
    for (unsigned i = 0; i < M * N; ++i) v[i] = i + 1;
    Array image = Image<double>(v, {M, N}), nearest = Text("nearest");
    // Mirror of the columns: x -> -x.
    Array mirror = Matrix({-1, 0, 0, 0, 1, 0});
    // Columns 1 to 7 land on x = -1 to -7, so the extent runs from column -7 to column -1. The
    // leftmost output column is x = -7, which shows the last input column.
    zoraru::Result r = Warp(2, {image.get(), mirror.get(), nearest.get()});
    ASSERT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{M, N}));
    const std::vector<double> out = Values<double>(r);
    for (unsigned i = 0; i < M; ++i)
        for (unsigned j = 0; j < N; ++j) EXPECT_EQ(out[i + j * M], v[i + (N - 1 - j) * M]);
    EXPECT_EQ(Values<double>(r, 1), (std::vector<double>{1, -double(N), M, -1}));
    // [0 1 0; -1 0 0]: (x, y) -> (y, -x), a quarter turn; every pixel is kept.
    Array turn = Matrix({0, 1, 0, -1, 0, 0});
    zoraru::Result t = Warp(1, {image.get(), turn.get(), nearest.get()});
    ASSERT_EQ(DimsOf(t.outputs[0]), (std::vector<unsigned>{N, M}));
    // v is already ascending, so sorting the output and comparing proves that each pixel occurs
    // exactly once, wherever the turn put it. The 5 x 7 image becomes 7 x 5.
    std::vector<double> got = Values<double>(t), want = v;
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want);
}

TEST_F(ImAffine, ScalingPicksEverySecondPixel) {
    const unsigned M = 6, N = 8;
    std::vector<float> v(M * N);
    for (unsigned i = 0; i < M * N; ++i) v[i] = float(i);
    Array image = Image<float>(v, {M, N}), nearest = Text("nearest"), same = Text("same");
    Array half = Matrix({0.5, 0, 0, 0, 0.5, 0});
    zoraru::Result r = Warp(1, {image.get(), half.get(), nearest.get(), same.get()});
    const std::vector<float> out = Values<float>(r);
    // Output (x, y) shows input (2x, 2y), 1-based.
    for (unsigned i = 1; i <= M; ++i)
        for (unsigned j = 1; j <= N; ++j) {
            // Output (1, 1) shows input (2, 2), which is v[1 + 1 * 6] = 7. From row 4 or column 5
            // on, the source lies outside the image and the default fill of 0 is expected.
            const float expected = (2 * i <= M && 2 * j <= N) ? v[(2 * i - 1) + (2 * j - 1) * M] : 0.0f;
            EXPECT_EQ(out[(i - 1) + (j - 1) * M], expected) << i << "," << j;
        }
}

TEST_F(ImAffine, PadValuesAndRegions) {
    // The shift by two columns leaves element 0 of each "same" result without a source, so reading
    // that one element shows how the pad value was stored.
    Array shift = Matrix({1, 0, 2, 0, 1, 0}), same = Text("same"), pad = Text("PadVal");
    Array minus = zoraru::MakeScalar(-1), seven = zoraru::MakeScalar(7), minus5 = zoraru::MakeScalar(-5);
    Array u8 = Image<std::uint8_t>(std::vector<std::uint8_t>(12, 50), {3, 4});
    // The pad value is converted to the image class: -1 saturates to 0 in uint8, 7 becomes true in
    // a logical image, and int16 keeps -5.
    EXPECT_EQ(Values<std::uint8_t>(Warp(1, {u8.get(), shift.get(), same.get(), pad.get(), minus.get()}))[0], 0);
    Array logical = zoraru::MakeLogical(std::vector<bool>(12, false), {3, 4});
    zoraru::Result l = Warp(1, {logical.get(), shift.get(), same.get(), pad.get(), seven.get()});
    EXPECT_EQ(Bytes(l.outputs[0].get(), 12)[0], 1);
    Array i16 = Image<std::int16_t>(std::vector<std::int16_t>(12, 100), {3, 4});
    EXPECT_EQ(Values<std::int16_t>(Warp(1, {i16.get(), shift.get(), same.get(), pad.get(), minus5.get()}))[0], -5);
    // ROI [1 1 11 11] gives 10 x 10 from position (1, 1) of the warped frame.
    Array roi = Text("ROI"), box = Row<double>({1, 1, 11, 11});
    zoraru::Result r = Warp(1, {u8.get(), shift.get(), roi.get(), box.get()});
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{10, 10}));
    // A zero side: the empty result of that size.
    Array flat = Row<double>({3, 5, 3, 9});
    EXPECT_EQ(DimsOf(Warp(1, {u8.get(), shift.get(), roi.get(), flat.get()}).outputs[0]),
              (std::vector<unsigned>{4, 0}));
}

TEST_F(ImAffine, ResultsDoNotDependOnThePoolSize) {
    Array image = Image<std::uint8_t>(Pattern<std::uint8_t>(150 * 110, 256), {150, 110});
    // Fractional coefficients with shear put most samples between pixels, so the interpolation of
    // each method takes part in the comparison.
    Array m = Matrix({0.9, 0.3, 4, -0.25, 1.1, -3});
    std::vector<std::vector<std::uint8_t>> results;
    for (int threads : {1, 4}) {
        SetThreads(threads);
        for (const char* method : {"nearest", "linear", "cubic"}) {
            Array word = Text(method);
            results.push_back(Values<std::uint8_t>(Warp(1, {image.get(), m.get(), word.get()})));
        }
    }
    // The pool goes back to one thread before the comparisons. Entries 0 to 2 hold the three
    // methods on one thread and 3 to 5 the same methods on four, so i pairs with i + 3.
    SetThreads(1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(results[i], results[i + 3]) << i;
}

TEST_F(ImAffine, Messages) {
    Array image = Image<double>({1, 2, 3, 4}, {2, 2}), m = Matrix({1, 0, 0, 0, 1, 0});
    // Each bad argument breaks one rule: m33 is numeric but of the wrong size, while logicalM is 2
    // x 3 but of the wrong class. The two-element row serves both as a short ROI and as too many
    // pad values for a one-channel image.
    Array m33 = Image<double>({1, 0, 0, 0, 1, 0, 0, 0, 1}, {3, 3}), same = Text("same"), roi = Text("ROI");
    Array box = Row<double>({1, 1, 3, 3}), pad = Text("PadVal"), two = Row<double>({1, 2});
    Array i8 = Image<std::int8_t>({1, 2}, {1, 2}), bicub = Text("bicub"), logicalM = zoraru::MakeLogical(
                                                                               {true, false, false, true, false, false}, {2, 3});
    const std::string words =
        "Error while checking input argument #2, \nExcpecting one of the following strings:\nnearest, linear, "
        "bilinear, cubic, bicubic, full, same, ROI, PadVal.";
    // The inputs are raw pointers, so the arrays declared above must outlive this table.
    const struct {
        int nlhs;
        std::vector<const mxArray*> inputs;
        std::string error;
    } cases[] = {
        {1, {image.get()}, "ImAffine: number of input arguments must be at least 2."},
        {3, {image.get(), m.get()}, "ImAffine: number of output arguments must be at most 2."},
        {0, {image.get(), m.get()}, "ImAffine: number of output arguments must be at least 1."},
        {1, {image.get(), m33.get()}, "Transformation coefficient must be of size 2x3"},
        {1, {image.get(), m.get(), roi.get(), box.get(), same.get()},
         "In case \"ROI\" property is used, \"full\" and \"same\" have no meanning."},
        {1, {image.get(), m.get(), pad.get(), two.get()},
         "PadValue must be either a scalar or a vector with the number of elements = number of color channles"},
        {1, {image.get(), m.get(), roi.get(), two.get()}, "ROI must be of the form [x1,y1,x2,y2]"},
        {1, {image.get(), m.get(), bicub.get()}, words + "\nInstead, it's value is:'bicub'"},
        {1, {i8.get(), m.get()}, "Unsupported type"},
        {1, {image.get(), logicalM.get()},
         "Error while checking input argument #2, \"Transformation Coefficients\"\nExpecting one of the "
         "types:\nnumeric\nwhile input is logical."},
        {1, {image.get(), same.get()}, "pointer was not initialized."},
    };
    // The whole text is compared, so its spelling and line breaks are part of what is pinned.
    for (const auto& c : cases) EXPECT_EQ(ErrorOf("ImAffineMex", c.nlhs, c.inputs), Msg(c.error));
}

}  // namespace
