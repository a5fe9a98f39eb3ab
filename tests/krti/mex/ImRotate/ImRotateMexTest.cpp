// ImRotateMex ("ImRotate") through the embedded host.
#include <cmath>

#include "GeoTestSupport.h"

namespace {

using zoraru::Array;

// Runs ImRotateMex through the embedded host and checks where pixels land, how large the output
// is, what fills the uncovered area and which error texts come back. A test builds its inputs as
// Array objects, hands their raw pointers to Rotate and reads the result with DimsOf, Values and
// At, so the arrays have to stay alive until the call returns. Expected pixels come from index
// arithmetic in the test, from a literal table, or from a second call that must agree. Calls meant
// to fail go through ErrorOf, since Rotate records any error as a test failure. Tests that change
// the thread count set it back to 1.
class ImRotate : public EntryPointTest {
protected:
    zoraru::Result Rotate(const std::vector<const mxArray*>& inputs) {
        zoraru::Result r = Call("ImRotateMex", 1, inputs);
        // A fatal ASSERT cannot be used in a function that returns a value, so a failed call is
        // recorded here and the test goes on with the returned result. Callers that need an output
        // to exist must check for themselves.
        EXPECT_TRUE(r.ok()) << r.error;
        return r;
    }
};

// Element (r, c) (0-based) of an M x N column-order image.
template <class T>
T At(const std::vector<T>& v, unsigned M, unsigned r, unsigned c) {
    // M must be the row count of the array being read, which for a turned image is the output's
    // and not the input's. With M = 3, element (1, 2) is at 1 + 2 * 3 = 7.
    return v[r + c * M];
}

TEST_F(ImRotate, ABrightPixelTurnsCounterClockwise) {
    // Top-middle pixel of a 3 x 3 image; a quarter turn counter-clockwise on the
    // display takes it to the middle of the left column.
    std::vector<std::uint8_t> v(9, 0);
    // Row 0, column 1, which is index 3 in column order.
    v[0 + 1 * 3] = 200;
    Array image = Image<std::uint8_t>(v, {3, 3});
    Array angle = zoraru::MakeScalar(90);
    for (const char* method : {"nearest", "linear", "cubic"}) {
        // "same" keeps the output at 3 x 3, so it can be compared with a nine-element vector.
        Array word = Text(method), same = Text("same");
        zoraru::Result r = Rotate({image.get(), angle.get(), word.get(), same.get()});
        std::vector<std::uint8_t> expected(9, 0);
        // Row 1, column 0, which is index 1. The match has to be exact for linear and cubic too:
        // after a quarter turn each output pixel falls right on a source pixel, so interpolation
        // must not spread the 200 to its neighbours.
        expected[1 + 0 * 3] = 200;
        EXPECT_EQ(Values<std::uint8_t>(r), expected) << method;
    }
}

TEST_F(ImRotate, QuarterTurnsAreExact) {
    const unsigned M = 4, N = 5;
    std::vector<double> v(M * N);
    // The values run from 1 to 5.75 in steps of 0.25, all distinct, non-zero and exact in binary.
    // A misplaced element or a zero fill therefore cannot pass for the right one.
    for (unsigned i = 0; i < M * N; ++i) v[i] = 0.25 * i + 1;
    Array image = Image<double>(v, {M, N});
    for (const char* method : {"nearest", "linear", "cubic"}) {
        Array word = Text(method);
        // -90 and 270 are the same turn and must give the same pixels; 0 and 360 must both return
        // the image unchanged.
        for (double a : {90.0, -90.0, 180.0, 360.0, 0.0, 270.0}) {
            Array angle = zoraru::MakeScalar(a);
            zoraru::Result r = Rotate({image.get(), angle.get(), word.get()});
            // An odd number of quarter turns swaps the sides. For -90 and 270 the remainder is 90,
            // giving a 5 x 4 output; for 180 and 360 it is 0, and the output stays 4 x 5.
            const bool odd = std::fmod(std::fabs(a), 180.0) == 90.0;
            const unsigned m = odd ? N : M, n = odd ? M : N;
            // This check is fatal because the loops below index the output with m and n.
            ASSERT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{m, n})) << a;
            const std::vector<double> out = Values<double>(r);
            for (unsigned i = 0; i < m; ++i)
                for (unsigned j = 0; j < n; ++j) {
                    // rot90 counter-clockwise k times.
                    const int k = (static_cast<int>(std::lround(a / 90.0)) % 4 + 4) % 4;
                    // For k = 0 the source is the output position itself. The cases below replace
                    // it for the other turns, and -90 arrives here as k = (-1 + 4) % 4 = 3.
                    unsigned si = i, sj = j;
                    // Output (0, 0) takes source (0, 4), the top right corner of the 4 x 5 image.
                    if (k == 1) { si = j; sj = N - 1 - i; }
                    if (k == 2) { si = M - 1 - i; sj = N - 1 - j; }
                    // Output (0, 0) takes source (3, 0), the bottom left corner.
                    if (k == 3) { si = M - 1 - j; sj = i; }
                    EXPECT_EQ(At(out, m, i, j), At(v, M, si, sj)) << method << " angle " << a << " at " << i << "," << j;
                }
        }
    }
}

TEST_F(ImRotate, LooseSidesAre4kPlus1AndCentred) {
    const unsigned M = 10, N = 20;
    // An image of ones makes each non-zero output pixel a pixel of the turned rectangle, because
    // the default fill is zero.
    Array image = Image<float>(std::vector<float>(M * N, 1.0f), {M, N});
    for (double a : {30.0, -17.5, 135.0, 200.0}) {
        Array angle = zoraru::MakeScalar(a), nearest = Text("nearest"), loose = Text("loose");
        zoraru::Result r = Rotate({image.get(), angle.get(), nearest.get(), loose.get()});
        const std::vector<unsigned> d = DimsOf(r.outputs[0]);
        // A side of 4k + 1 is odd, so the output has a whole pixel at its centre, at index 2k.
        EXPECT_EQ(d[0] % 4, 1u) << a;
        EXPECT_EQ(d[1] % 4, 1u) << a;
        // The extent of the turned corner centres fits: w cos + h sin, and so on.
        const double c = std::fabs(std::cos(a * M_PI / 180)), s = std::fabs(std::sin(a * M_PI / 180));
        // For 30 degrees this is 9 * 0.866 + 19 * 0.5 + 1 = 18.3 rows, so the smallest side of the
        // form 4k + 1 that fits is 21. The columns need 9 * 0.5 + 19 * 0.866 + 1 = 22.0, so at
        // least 25.
        EXPECT_GE(d[0], (M - 1) * c + (N - 1) * s + 1) << a;
        EXPECT_GE(d[1], (M - 1) * s + (N - 1) * c + 1) << a;
        // The turned rectangle sits in the middle: its centroid is the output's centre.
        const std::vector<float> out = Values<float>(r);
        // These gather the row sum, the column sum and the number of covered pixels. If nothing is
        // covered, the division below gives NaN and the EXPECT_NEAR checks fail.
        double sr = 0, sc = 0, count = 0;
        for (unsigned i = 0; i < d[0]; ++i)
            for (unsigned j = 0; j < d[1]; ++j)
                if (At(out, d[0], i, j) != 0) { sr += i; sc += j; ++count; }
        // The tolerance of 0.3 pixel leaves room for nearest-neighbour sampling, which takes or
        // drops whole pixels along the slanted edges.
        EXPECT_NEAR(sr / count, (d[0] - 1) / 2.0, 0.3) << a;
        EXPECT_NEAR(sc / count, (d[1] - 1) / 2.0, 0.3) << a;
        // Turning keeps the area, so about 200 pixels stay covered; the tolerance accepts 170 to
        // 230.
        EXPECT_NEAR(count, M * N, 0.15 * M * N) << a;
    }
}

TEST_F(ImRotate, CropIsSameAndLooseIsFull) {
    Array image = Image<std::uint8_t>(Pattern<std::uint8_t>(7 * 9, 256), {7, 9});
    Array angle = zoraru::MakeScalar(33);
    // The upper-case "LOOSE" also shows that option words are matched without regard to case.
    const std::pair<const char*, const char*> pairs[] = {{"crop", "same"}, {"LOOSE", "full"}};
    for (const auto& p : pairs) {
        Array a = Text(p.first), b = Text(p.second);
        zoraru::Result ra = Rotate({image.get(), angle.get(), a.get()});
        // Here the word stands before the angle, so this call also shows that the angle need not
        // be the second input.
        zoraru::Result rb = Rotate({image.get(), b.get(), angle.get()});
        // Sizes are compared separately because Values gives a flat vector that does not show the
        // shape.
        EXPECT_EQ(DimsOf(ra.outputs[0]), DimsOf(rb.outputs[0]));
        EXPECT_EQ(Values<std::uint8_t>(ra), Values<std::uint8_t>(rb)) << p.first;
    }
    Array none = zoraru::MakeScalar(33);
    // With no window word the result must equal that of "full". The input named none is simply the
    // same angle, 33, in an array of its own.
    zoraru::Result def = Rotate({image.get(), none.get()});
    Array full = Text("full");
    zoraru::Result rf = Rotate({image.get(), angle.get(), full.get()});
    EXPECT_EQ(Values<std::uint8_t>(def), Values<std::uint8_t>(rf));
}

TEST_F(ImRotate, CenterIsZeroBasedColumnThenRow) {
    const unsigned M = 5, N = 6;
    std::vector<double> v(M * N);
    // Values start at 1, so a 0 in the output can only be fill.
    for (unsigned i = 0; i < M * N; ++i) v[i] = i + 1;
    Array image = Image<double>(v, {M, N});
    Array angle = zoraru::MakeScalar(90), nearest = Text("nearest"), same = Text("same"), name = Text("Center");
    // Centre [x y] = [2 1]: column 2, row 1 (0-based). A counter-clockwise quarter turn
    // takes offset (dr, dc) from the centre to (-dc, dr).
    Array centre = Row<double>({2, 1});
    zoraru::Result r = Rotate({image.get(), angle.get(), nearest.get(), same.get(), name.get(), centre.get()});
    const std::vector<double> out = Values<double>(r);
    // The indices are signed because source positions can fall below zero.
    for (int i = 0; i < int(M); ++i)
        for (int j = 0; j < int(N); ++j) {
            // For output (0, 1), dr = -1 and dc = -1, so the source is row 0, column 3, which
            // holds 16. For output (0, 0) the source row is 1 - 2 = -1, outside the image, so the
            // pixel must be 0.
            const int dr = i - 1, dc = j - 2;
            const int sr = 1 + dc, sc = 2 - dr;  // source of (dr, dc): (dc, -dr)
            const bool inside = sr >= 0 && sr < int(M) && sc >= 0 && sc < int(N);
            EXPECT_EQ(At(out, M, i, j), inside ? At(v, M, sr, sc) : 0.0) << i << "," << j;
        }
    // The default centre equals [(N - 1)/2, (M - 1)/2].
    Array mid = Row<double>({(N - 1) / 2.0, (M - 1) / 2.0}), a30 = zoraru::MakeScalar(30);
    // Both calls use the default method and window, and the results must be equal bit for bit in
    // value, not just close. For 5 x 6 the explicit centre is [2.5, 2].
    zoraru::Result d1 = Rotate({image.get(), a30.get()});
    zoraru::Result d2 = Rotate({image.get(), a30.get(), name.get(), mid.get()});
    EXPECT_EQ(Values<double>(d1), Values<double>(d2));
}

TEST_F(ImRotate, PadValuesAreStoredInTheImageClass) {
    // At 45 degrees the corners of the loose output lie outside the turned image, so the first
    // element shows the stored pad value.
    Array angle = zoraru::MakeScalar(45), pad = Text("PadVal");
    // The table covers clamping to the class range (300 gives 255, -200 gives -128), rounding (2.5
    // gives 3) and NaN, which gives 0. The single case expects 0.1 after rounding to float. The
    // image is filled with 5, which is not an expected corner in any row, so an image pixel cannot
    // pass as padding.
    const struct {
        const char* what;
        Array image;
        double padValue;
        double expected;  // the corner of the loose output
    } cases[] = {
        {"int8 -128", Image<std::int8_t>(std::vector<std::int8_t>(16, 5), {4, 4}), -128, -128},
        {"int16 -1", Image<std::int16_t>(std::vector<std::int16_t>(16, 5), {4, 4}), -1, -1},
        {"uint8 -1", Image<std::uint8_t>(std::vector<std::uint8_t>(16, 5), {4, 4}), -1, 0},
        {"uint8 300", Image<std::uint8_t>(std::vector<std::uint8_t>(16, 5), {4, 4}), 300, 255},
        {"uint8 2.5", Image<std::uint8_t>(std::vector<std::uint8_t>(16, 5), {4, 4}), 2.5, 3},
        {"uint8 NaN", Image<std::uint8_t>(std::vector<std::uint8_t>(16, 5), {4, 4}), NAN, 0},
        {"int8 -200", Image<std::int8_t>(std::vector<std::int8_t>(16, 5), {4, 4}), -200, -128},
        {"uint16 -3.5", Image<std::uint16_t>(std::vector<std::uint16_t>(16, 5), {4, 4}), -3.5, 0},
        {"single", Image<float>(std::vector<float>(16, 5), {4, 4}), 0.1, double(0.1f)},
    };
    for (const auto& c : cases) {
        Array value = zoraru::MakeScalar(c.padValue);
        zoraru::Result r = Rotate({c.image.get(), angle.get(), pad.get(), value.get()});
        // Rotate does not stop the test on failure, so this must come before the output is
        // touched.
        ASSERT_TRUE(r.ok()) << c.what;
        const mxArray* out = r.outputs[0].get();
        EXPECT_EQ(_mx2qv_GetClassID(out), _mx2qv_GetClassID(c.image.get())) << c.what;
        double corner = 0;
        // The data must be read with the element type of its class; widening to double then lets
        // one comparison serve all rows.
        switch (_mx2qv_GetClassID(out)) {
            case zoraru::kInt8Class: corner = zoraru::Real<std::int8_t>(out)[0]; break;
            case zoraru::kInt16Class: corner = zoraru::Real<std::int16_t>(out)[0]; break;
            case zoraru::kUint8Class: corner = zoraru::Real<std::uint8_t>(out)[0]; break;
            case zoraru::kUint16Class: corner = zoraru::Real<std::uint16_t>(out)[0]; break;
            default: corner = zoraru::Real<float>(out)[0];
        }
        EXPECT_EQ(corner, c.expected) << c.what;
    }
    // Logical: any non-zero pad is true.
    Array logical = zoraru::MakeLogical(std::vector<bool>(16, false), {4, 4}), seven = zoraru::MakeScalar(7);
    // The image is all false, so a true corner can only come from the pad value 7.
    zoraru::Result r = Rotate({logical.get(), angle.get(), pad.get(), seven.get()});
    EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kLogicalClass);
    EXPECT_EQ(static_cast<const std::uint8_t*>(_mx2qv_GetPr(r.outputs[0].get()))[0], 1);  // the byte 1
    // One value per channel.
    Array rgb = Image<std::uint8_t>(std::vector<std::uint8_t>(4 * 4 * 3, 9), {4, 4, 3});
    Array three = Row<double>({1, 2, 3});
    zoraru::Result rc = Rotate({rgb.get(), angle.get(), pad.get(), three.get()});
    const std::vector<unsigned> d = DimsOf(rc.outputs[0]);
    const std::vector<std::uint8_t> out = Values<std::uint8_t>(rc);
    // Plane k starts at k * rows * columns, and its first element is that plane's top left corner,
    // which must hold 1, 2 and 3 in turn.
    for (unsigned k = 0; k < 3; ++k) EXPECT_EQ(out[k * d[0] * d[1]], k + 1);
}

TEST_F(ImRotate, EveryChannelCountTurnsLikeOnePlane) {
    const unsigned M = 6, N = 7;
    for (unsigned C : {2u, 3u, 4u, 5u}) {
        const std::vector<std::uint16_t> v = Pattern<std::uint16_t>(M * N * C, 60000, C);
        Array image = Image<std::uint16_t>(v, {M, N, C});
        Array angle = zoraru::MakeScalar(25);
        zoraru::Result r = Rotate({image.get(), angle.get()});
        const std::vector<std::uint16_t> out = Values<std::uint16_t>(r);
        const std::vector<unsigned> d = DimsOf(r.outputs[0]);
        // The size check is fatal because the plane offsets below rely on a rows, columns,
        // channels layout.
        ASSERT_EQ(d.size(), 3u);
        for (unsigned k = 0; k < C; ++k) {
            // Channel k is the run of 42 elements starting at k * 42, copied out as an image of
            // its own. Turning it alone must give the same plane as turning it along with the
            // others.
            Array plane = Image<std::uint16_t>(std::vector<std::uint16_t>(v.begin() + k * M * N, v.begin() + (k + 1) * M * N),
                                               {M, N});
            zoraru::Result rp = Rotate({plane.get(), angle.get()});
            const std::vector<std::uint16_t> one = Values<std::uint16_t>(rp);
            EXPECT_TRUE(std::equal(one.begin(), one.end(), out.begin() + k * d[0] * d[1])) << C << " plane " << k;
        }
    }
}

TEST_F(ImRotate, ResultsDoNotDependOnThePoolSize) {
    Array image = Image<std::uint8_t>(Pattern<std::uint8_t>(120 * 90, 256), {120, 90});
    Array angle = zoraru::MakeScalar(30);
    // Results 0 to 2 come from one thread and 3 to 5 from four, in the same method order, so i and
    // i + 3 differ in thread count alone.
    std::vector<std::vector<std::uint8_t>> results;
    for (int threads : {1, 4}) {
        SetThreads(threads);
        for (const char* method : {"nearest", "linear", "cubic"}) {
            Array word = Text(method);
            results.push_back(Values<std::uint8_t>(Rotate({image.get(), angle.get(), word.get()})));
        }
    }
    SetThreads(1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(results[i], results[i + 3]) << i;
}

TEST_F(ImRotate, RegionOutputs) {
    Array image = Image<double>(Pattern<double>(8 * 8, 100), {8, 8});
    Array angle = zoraru::MakeScalar(0), roi = Text("ROI"), nearest = Text("nearest");
    Array box = Row<double>({2, 3, 5, 7});  // columns 2..4, rows 3..6
    zoraru::Result r = Rotate({image.get(), angle.get(), nearest.get(), roi.get(), box.get()});
    // The end coordinates are exclusive: columns 5 - 2 = 3 and rows 7 - 3 = 4.
    ASSERT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{4, 3}));
    const std::vector<double> in = Values<double>(Rotate({image.get(), angle.get(), nearest.get()}));
    const std::vector<double> out = Values<double>(r);
    // The box counts from 1, so its first column 2 and first row 3 are the 0-based column 1 and
    // row 2 of the full result. At angle 0 that result keeps the image's 8 rows.
    for (unsigned i = 0; i < 4; ++i)
        for (unsigned j = 0; j < 3; ++j) EXPECT_EQ(At(out, 4, i, j), At(in, 8, i + 2, j + 1));
    // A zero side gives an empty result of that size.
    Array flat = Row<double>({3, 5, 3, 9});
    // x1 = x2 = 3 gives no columns, while 9 - 5 = 4 rows remain. This must succeed, not raise an
    // error.
    zoraru::Result e = Rotate({image.get(), angle.get(), roi.get(), flat.get()});
    EXPECT_EQ(DimsOf(e.outputs[0]), (std::vector<unsigned>{4, 0}));
}

// An angle, or a "Center", that is not finite turns nothing: the rotation's shift is
// refused (IPP's coefficient status) in every window and on every pool size, before any
// output size is worked out from it.
TEST_F(ImRotate, AnglesAndCentresThatAreNotFiniteAreRefused) {
    const std::string refused = Msg("ippStsCoeffErr: Incorrect values for transformation coefficients");
    Array image = Image<std::uint8_t>(Pattern<std::uint8_t>(30 * 20, 256), {30, 20});
    Array ten = zoraru::MakeScalar(10), centre = Text("Center");
    Array loose = Text("loose"), crop = Text("crop"), full = Text("full"), same = Text("same");
    Array roi = Text("ROI"), box = Row<double>({2, 2, 9, 9});
    for (int threads : {1, 4}) {
        SetThreads(threads);
        for (double a : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
            Array angle = zoraru::MakeScalar(a);
            // The same angle is tried with no window word, with each of the four words and with an
            // ROI, so a window that works out its size differently cannot skip the refusal.
            for (const std::vector<const mxArray*>& inputs :
                 {std::vector<const mxArray*>{image.get(), angle.get()}, {image.get(), angle.get(), loose.get()},
                  {image.get(), angle.get(), full.get()}, {image.get(), angle.get(), crop.get()},
                  {image.get(), angle.get(), same.get()}, {image.get(), angle.get(), roi.get(), box.get()}})
                EXPECT_EQ(ErrorOf("ImRotateMex", 1, inputs), refused) << a << ", " << threads << " threads";
        }
        // One centre has a NaN x and the other an infinite y, so each coordinate is tested alone
        // with a finite angle.
        for (const std::vector<double>& c : {std::vector<double>{std::nan(""), 3}, {4, HUGE_VAL}}) {
            Array at = Row<double>(c);
            for (const mxArray* window : {loose.get(), crop.get()})
                EXPECT_EQ(ErrorOf("ImRotateMex", 1, {image.get(), ten.get(), window, centre.get(), at.get()}), refused)
                    << c[0] << " " << c[1] << ", " << threads << " threads";
        }
    }
    SetThreads(1);
    // The largest finite angles still turn.
    Array far = zoraru::MakeScalar(1e300);
    // Success is all that is checked here; the size and pixels for such an angle are left open.
    EXPECT_TRUE(Rotate({image.get(), far.get()}).ok());
}

TEST_F(ImRotate, Messages) {
    Array image = Image<double>({1, 2, 3, 4}, {2, 2}), angle = zoraru::MakeScalar(10);
    Array roi = Text("ROI"), box = Row<double>({1, 1, 3, 3}), crop = Text("crop"), pad = Text("PadVal");
    Array centre = Text("Center"), bicub = Text("bicub"), three = Row<double>({1, 2, 3});
    Array empty = zoraru::MakeNumeric<double>({}, {0, 0}), i32 = Image<std::int32_t>({1, 2}, {1, 2});
    Array cube = zoraru::MakeNumeric<double>(std::vector<double>(16, 1), {2, 2, 2, 2});
    Array nearest = Text("nearest"), logicalAngle = zoraru::MakeLogical({true}, {1, 1});
    const std::string imageArg = "Error while checking input argument #1, \"Image\"\n";
    // Messages are compared as whole strings, so spelling, punctuation and line breaks here must
    // stay exactly as they are.
    const std::string words =
        "\nExcpecting one of the following strings:\nnearest, linear, bilinear, cubic, bicubic, full, same, loose, "
        "crop, ROI, PadVal.";
    // Some rows show which check wins. Without a free numeric input the angle counts as missing,
    // even when a number follows "PadVal", because that number belongs to the property. In the
    // eight-input row this is reported ahead of the three-element "Center". A second method word
    // is refused like an unknown word.
    const struct {
        std::vector<const mxArray*> inputs;
        std::string error;
    } cases[] = {
        {{image.get()}, Msg("ImRotate: number of input arguments must be at least 2.")},
        {{image.get(), angle.get(), nearest.get(), nearest.get(), nearest.get(), nearest.get(), nearest.get(),
          nearest.get(), nearest.get()},
         Msg("ImRotate: number of input arguments must be at most 8.")},
        {{image.get(), angle.get(), roi.get(), box.get(), crop.get()},
         Msg("In case \"ROI\" property is used, \"full\" and \"same\" have no meanning.")},
        {{image.get(), angle.get(), pad.get()}, Msg("Property \"PadVal\" must be followed by a value.")},
        {{image.get(), angle.get(), bicub.get()}, Msg("Error while checking input argument #2, " + words +
                                                      "\nInstead, it's value is:'bicub'")},
        {{image.get(), angle.get(), nearest.get(), nearest.get()},
         Msg("Error while checking input argument #2, " + words + "\nInstead, it's value is:'nearest'")},
        {{image.get(), angle.get(), centre.get(), three.get()}, Msg("\"Center\" property should be of followed by [x,y]")},
        {{image.get(), angle.get(), roi.get(), three.get()}, Msg("ROI must be of the form [x1,y1,x2,y2]")},
        {{image.get(), angle.get(), pad.get(), three.get()},
         Msg("PadValue must be either a scalar or a vector with the number of elements = number of color channles")},
        {{i32.get(), angle.get()}, Msg("Unsupported type")},
        {{image.get(), empty.get()}, Msg("Position is out of range")},
        {{image.get(), nearest.get()}, Msg("pointer was not initialized.")},
        {{image.get(), nearest.get(), pad.get(), angle.get(), roi.get(), box.get(), centre.get(), three.get()},
         Msg("pointer was not initialized.")},
        {{empty.get(), angle.get()}, Msg(imageArg + "Expecting non-empty.")},
        {{cube.get(), angle.get()}, Msg(imageArg + "Expecting 3d array.")},
        {{image.get(), three.get()}, Msg("Error while checking input argument #2, \"Angle\"\nExpecting scalar.")},
        {{image.get(), logicalAngle.get()},
         Msg("Error while checking input argument #2, \"Angle\"\nExpecting one of the types:\nnumeric\nwhile input is "
             "logical.")},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf("ImRotateMex", 1, c.inputs), c.error);
    // Together with the next check this pins the output count to exactly one.
    EXPECT_EQ(ErrorOf("ImRotateMex", 0, {image.get(), angle.get()}),
              Msg("ImRotate: number of output arguments must be at least 1."));
    EXPECT_EQ(ErrorOf("ImRotateMex", 2, {image.get(), angle.get()}),
              Msg("ImRotate: number of output arguments must be at most 1."));
}

}  // namespace
