// ImPerspectiveMex ("ImPerspective") through the embedded host.
#include <cmath>
#include <limits>

#include "WarpTestSupport.h"

namespace {

using zoraru::Array;

// Warp is the path for calls that must succeed: it records the error text if one comes back and
// hands on the whole result, pixels first and the extent second when two outputs are asked for.
// Refused calls go to ErrorOf directly.
class ImPerspective : public EntryPointTest {
protected:
    zoraru::Result Warp(int nlhs, const std::vector<const mxArray*>& inputs) {
        zoraru::Result r = Call("ImPerspectiveMex", nlhs, inputs);
        EXPECT_TRUE(r.ok()) << r.error;
        return r;
    }
};

// 3 x 3 from rows, stored in column order.
Array Matrix(const double m[9]) {
    // Picks the row-ordered elements column by column: m[0], m[3], m[6] form the first column, and
    // the x translation m[2] lands at index 6.
    return Image<double>({m[0], m[3], m[6], m[1], m[4], m[7], m[2], m[5], m[8]}, {3, 3});
}

// With nearest sampling and the identity, each output pixel sits exactly on an input pixel, so
// values must match bit for bit for all the classes and channel counts tried. "same" keeps the
// output frame equal to the input frame.
TEST_F(ImPerspective, IdentitySameReturnsTheInput) {
    const double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    Array identity = Matrix(id), nearest = Text("nearest"), same = Text("same");
    for (unsigned C : {1u, 2u, 3u, 5u})
        for (const Array& image : EveryClass(5, 6, C)) {
            zoraru::Result r = Warp(1, {image.get(), identity.get(), nearest.get(), same.get()});
            EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), _mx2qv_GetClassID(image.get()));
            EXPECT_EQ(ValuesOf(r.outputs[0]), ValuesOf(image)) << "class " << _mx2qv_GetClassID(image.get())
                                                               << ", channels " << C;
        }
}

// With 0 0 1 as third row the transform is affine, so the results can be compared with a shift
// worked out by hand and with ImAffineMex.
TEST_F(ImPerspective, AffineRowsBehaveAsImAffine) {
    const unsigned M = 4, N = 8;
    std::vector<std::uint8_t> v(M * N);
    // The pixels run from 1 to 32, all distinct and none 0, so a 0 in the output can come from the
    // fill alone.
    for (unsigned i = 0; i < M * N; ++i) v[i] = static_cast<std::uint8_t>(i + 1);
    Array image = Image<std::uint8_t>(v, {M, N}), nearest = Text("nearest"), same = Text("same");
    const double shift[9] = {1, 0, 5, 0, 1, 0, 0, 0, 1};
    Array m = Matrix(shift);
    zoraru::Result s = Warp(2, {image.get(), m.get(), nearest.get(), same.get()});
    const std::vector<std::uint8_t> out = Values<std::uint8_t>(s);
    // A shift of 5 columns: output column j holds input column j - 5, and the first five columns
    // have no source. For i = 0, j = 5 the value is v[0] = 1.
    for (unsigned i = 0; i < M; ++i)
        for (unsigned j = 0; j < N; ++j) EXPECT_EQ(out[i + j * M], j < 5 ? 0 : v[i + (j - 5) * M]);
    // Without "same" the output covers the full transformed image, so nothing is cut off and no
    // fill appears.
    zoraru::Result f = Warp(2, {image.get(), m.get(), nearest.get()});
    EXPECT_EQ(Values<std::uint8_t>(f), v);
    // The extent is first row, first column, last row, last column. It is 1, 1, 4, 8 and not
    // columns 6 to 13: for an affine matrix the translation does not move the full frame.
    EXPECT_EQ(Values<double>(f, 1), (std::vector<double>{1, 1, M, N}));
    // Same options through ImAffine give the same pixels and extent.
    Array a = Image<double>({1, 0, 0, 1, 5, 0}, {2, 3});
    zoraru::Result fa = Call("ImAffineMex", 2, {image.get(), a.get(), nearest.get(), same.get()});
    EXPECT_EQ(Values<std::uint8_t>(fa), out);
    // The second outputs must agree too, so both entry points place the frame of "same" alike.
    EXPECT_EQ(Values<double>(fa, 1), Values<double>(s, 1));
}

// The third row 0 0 2 makes w = 2 for all points, and dividing by it halves the coordinates. It
// checks that w is applied even where it is constant.
TEST_F(ImPerspective, HalvingByTheThirdRow) {
    const unsigned M = 7, N = 6;
    std::vector<std::uint8_t> v(M * N);
    for (unsigned i = 0; i < M * N; ++i) v[i] = static_cast<std::uint8_t>(i + 1);
    Array image = Image<std::uint8_t>(v, {M, N}), nearest = Text("nearest"), same = Text("same");
    const double halve[9] = {1, 0, 0, 0, 1, 0, 0, 0, 2};
    Array m = Matrix(halve);
    const std::vector<std::uint8_t> out = Values<std::uint8_t>(Warp(1, {image.get(), m.get(), nearest.get(), same.get()}));
    for (unsigned i = 1; i <= M; ++i)
        for (unsigned j = 1; j <= N; ++j) {
            // Output (i, j), counted from 1, shows input (2i, 2j), which exists for i <= 3 and j
            // <= 3. For (1, 1) that is v[1 + 7] = 9.
            const int expected = (2 * i <= M && 2 * j <= N) ? v[(2 * i - 1) + (2 * j - 1) * M] : 0;
            EXPECT_EQ(out[(i - 1) + (j - 1) * M], expected) << i << "," << j;
        }
    zoraru::Result f = Warp(1, {image.get(), m.get(), nearest.get()});
    // The halved image spans (7 - 1) / 2 = 3 rows and (6 - 1) / 2 = 2.5 columns; rounding up and
    // adding the first pixel gives 4 x 4.
    EXPECT_EQ(DimsOf(f.outputs[0]),
              (std::vector<unsigned>{unsigned(std::ceil((M - 1) / 2.0)) + 1, unsigned(std::ceil((N - 1) / 2.0)) + 1}));
}

// "full" of a true perspective against an inverse-mapping warp written here: the
// frame from all four corners, each output pixel sampled at its inverse image.
TEST_F(ImPerspective, FullAgainstAnInverseMappingWarp) {
    const unsigned M = 12, N = 15;
    std::vector<double> v(M * N);
    for (unsigned i = 0; i < M * N; ++i) v[i] = i + 1;
    Array image = Image<double>(v, {M, N}), nearest = Text("nearest");
    // The small terms in the third row make w grow from 1.003 at pixel (1, 1) to 1.042 at the
    // opposite corner. As it stays positive, the image of the rectangle is bounded by its four
    // corners.
    const double t[9] = {1, 0.1, 3, 0.05, 1, -2, 0.002, 0.001, 1};
    Array m = Matrix(t);
    zoraru::Result r = Warp(2, {image.get(), m.get(), nearest.get()});
    // Forward map of (x column, y row), 1-based.
    auto fwd = [&](double x, double y, double& X, double& Y) {
        const double w = t[6] * x + t[7] * y + t[8];
        X = (t[0] * x + t[1] * y + t[2]) / w;
        Y = (t[3] * x + t[4] * y + t[5]) / w;
    };
    // Start values far outside the possible range, so the first corner replaces all of them.
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    for (double cx : {1.0, double(N)})
        for (double cy : {1.0, double(M)}) {
            double X, Y;
            fwd(cx, cy, X, Y);
            x0 = std::min(x0, X); x1 = std::max(x1, X); y0 = std::min(y0, Y); y1 = std::max(y1, Y);
        }
    // Output pixels are one unit apart starting at the smallest coordinate; rounding the span up
    // and adding 1 puts the last pixel on or beyond the largest.
    const unsigned rows = unsigned(std::ceil(y1 - y0)) + 1, cols = unsigned(std::ceil(x1 - x0)) + 1;
    ASSERT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{rows, cols}));
    // Here the translation does count, unlike in the affine case. The comparison is exact, so
    // regrouping the arithmetic in fwd may change a last bit and fail it.
    EXPECT_EQ(Values<double>(r, 1), (std::vector<double>{y0, x0, y0 + rows - 1, x0 + cols - 1}));
    // Inverse by Cramer's rule on the 3 x 3 matrix.
    const double a = t[0], b = t[1], c = t[2], d = t[3], e = t[4], f = t[5], g = t[6], h = t[7], k = t[8];
    // These are the cofactors without the division by the determinant. The missing factor appears
    // in numerator and denominator below and cancels, so the positions are unaffected.
    const double inv[9] = {e * k - f * h, c * h - b * k, b * f - c * e, f * g - d * k, a * k - c * g,
                           c * d - a * f, d * h - e * g, b * g - a * h, a * e - b * d};
    const std::vector<double> out = Values<double>(r);
    int compared = 0;
    for (unsigned i = 0; i < rows; ++i)
        for (unsigned j = 0; j < cols; ++j) {
            // Turns the 0-based output indices into coordinates of the transformed plane, with
            // (x0, y0) at the first pixel.
            const double X = x0 + j, Y = y0 + i;
            const double w = inv[6] * X + inv[7] * Y + inv[8];
            const double xs = (inv[0] * X + inv[1] * Y + inv[2]) / w, ys = (inv[3] * X + inv[4] * Y + inv[5]) / w;
            // Skip positions within rounding of a pixel edge.
            if (std::fabs(xs - std::floor(xs) - 0.5) < 1e-6 || std::fabs(ys - std::floor(ys) - 0.5) < 1e-6) continue;
            // A pixel owns the half unit around its centre, so the image reaches from 0.5 to N +
            // 0.5 and not just from 1 to N.
            const bool inside = xs >= 0.5 && xs < N + 0.5 && ys >= 0.5 && ys < M + 0.5;
            // Rounds to the nearest pixel, then moves from 1-based to 0-based. A source at xs =
            // 3.2, ys = 2.7 is column 3, row 3: v[2 + 2 * 12] = 27.
            const double expected = inside ? v[(unsigned(std::lround(ys)) - 1) + (unsigned(std::lround(xs)) - 1) * M] : 0;
            // The pixels are whole numbers up to 180, which single precision holds exactly, so the
            // conversion does not loosen the comparison.
            EXPECT_EQ(out[i + j * rows], float(expected)) << i << "," << j;
            ++compared;
        }
    // Guards the skip above: if more than about a tenth of the positions were passed over, the
    // test would prove little and has to fail.
    EXPECT_GT(compared, int(rows * cols * 9 / 10));
}

// Here w = 1 - 0.5 x, which is 0.5 at column 1, 0 at column 2 and negative after it, so part of
// the image has no finite place in the plane.
TEST_F(ImPerspective, TheHorizon) {
    Array image = Image<float>(std::vector<float>(25, 1), {5, 5}), same = Text("same");
    const double t[9] = {1, 0, 0, 0, 1, 0, -0.5, 0, 1};  // w <= 0 from column 2 on
    Array m = Matrix(t);
    // The full frame would have to be unbounded, so the call without "same" is refused.
    EXPECT_EQ(ErrorOf("ImPerspectiveMex", 1, {image.get(), m.get()}), Msg("Output image is too large"));
    zoraru::Result r = Warp(2, {image.get(), m.get(), same.get()});
    // "same" takes its size from the input, so the call still works, while the reported extent is
    // infinite on all four sides.
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{5, 5}));
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(Values<double>(r, 1), (std::vector<double>{-inf, -inf, inf, inf}));
}

// Runs the three methods with one thread and again with four, and requires identical pixels, not
// just close ones.
TEST_F(ImPerspective, ResultsDoNotDependOnThePoolSize) {
    Array image = Image<std::uint16_t>(Pattern<std::uint16_t>(130 * 100, 65536), {130, 100});
    const double t[9] = {1, 0.1, 3, 0.05, 1, -2, 0.001, 0.002, 1};
    Array m = Matrix(t);
    std::vector<std::vector<std::uint16_t>> results;
    for (int threads : {1, 4}) {
        SetThreads(threads);
        for (const char* method : {"nearest", "linear", "cubic"}) {
            Array word = Text(method);
            // Results are appended thread count by thread count, so entries 0 to 2 belong to one
            // thread and 3 to 5 to four threads, in the same order of methods.
            results.push_back(Values<std::uint16_t>(Warp(1, {image.get(), m.get(), word.get()})));
        }
    }
    // The thread count outlives the loop, so it is set back to one.
    SetThreads(1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(results[i], results[i + 3]) << i;
}

// A table of refused calls with the exact text, spelling included. The arrays above must outlive
// the table, since its rows hold raw pointers to them. Two rows depend on word parsing: "full"
// after "same" is refused because the extent was already chosen, and PadVal in place of the matrix
// leaves the matrix unset.
TEST_F(ImPerspective, Messages) {
    Array image = Image<double>({1, 2, 3, 4}, {2, 2}), pad = Text("PadVal"), two = Row<double>({1, 2});
    Array m23 = Image<double>({1, 0, 0, 1, 0, 0}, {2, 3}), i8 = Image<std::int8_t>({1, 2}, {1, 2});
    const double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    Array m = Matrix(id), pad1 = zoraru::MakeScalar(1), same = Text("same"), full = Text("full");
    const struct {
        int nlhs;
        std::vector<const mxArray*> inputs;
        std::string error;
    } cases[] = {
        {1, {image.get()}, "ImPerspective: number of input arguments must be at least 2."},
        {3, {image.get(), m.get()}, "ImPerspective: number of output arguments must be at most 2."},
        {1, {image.get(), m23.get()}, "Transformation coefficient must be of size 3x3"},
        // The pad values are read before the size of the matrix is tested.
        {1, {image.get(), m23.get(), pad.get(), two.get()},
         "PadValue must be either a scalar or a vector with the number of elements = number of color channles"},
        {1, {i8.get(), m.get()}, "Unsupported type"},
        {1, {image.get(), m.get(), same.get(), full.get()},
         "Error while checking input argument #2, \nExcpecting one of the following strings:\nnearest, linear, "
         "bilinear, cubic, bicubic, full, same, ROI, PadVal.\nInstead, it's value is:'full'"},
        {1, {image.get(), pad.get(), pad1.get()}, "pointer was not initialized."},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf("ImPerspectiveMex", c.nlhs, c.inputs), Msg(c.error));
}

}  // namespace
