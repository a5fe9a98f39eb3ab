// ImTransformMex end to end: the identity for every class, kernel name and resampler
// struct; whole-pixel shifts with fill values entering; constant images; fill values
// and their saturation; planes; logical results; piecewise transforms; the errors in
// their order; the same result for 1 and 4 threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "ImTransformSupport.h"

namespace {

// Runs ImTransformMex on small images whose result is known beforehand and compares pixels
// exactly, or compares error texts in full. Run reports a failed call and returns its result,
// while Error returns only the message. The free templates further down take the fixture by
// reference and make their calls through Run, comparing bits where two routes to a result, or a
// formula written out in the test, have to agree. The thread count set by SetThreads holds beyond
// a single call, so the tests that raise it put it back to 1 for whatever runs next.
class ImTransform : public EntryPointTest {
public:
    // Public because the free function templates below call it on the fixture. The failure is
    // recorded without ending the test, so a caller that goes on to read outputs can look at ok()
    // first.
    zoraru::Result Run(const std::vector<const mxArray*>& inputs, int nlhs = 1) {
        zoraru::Result r = Call("ImTransformMex", nlhs, inputs);
        EXPECT_TRUE(r.ok()) << r.error;
        return r;
    }
    // nlhs can be set so that a wrong number of outputs may be asked for as well.
    std::string Error(const std::vector<const mxArray*>& inputs, int nlhs = 1) {
        return ErrorOf("ImTransformMex", nlhs, inputs);
    }

    // The identity transform gives the image back for every interpolation given.
    template <class T>
    void ExpectIdentity(const std::vector<T>& values, const std::vector<unsigned>& dims) {
        Array image = Image<T>(values, dims);
        Array identity = ShiftTForm(0, 0);
        std::vector<Array> interps;
        // The odd spellings are deliberate: interpolation names have to match whatever their case.
        for (const char* name : {"nearest", "linear", "cubic", "BILINEAR", "Bicubic"}) interps.push_back(Text(name));
        // At whole-pixel positions inside the image the padding has no say, so the five methods
        // must agree. The two structs per method swap which dimension gets cubic, in case the
        // kernels are not kept apart by dimension.
        for (const char* pad : {"bound", "circular", "fill", "replicate", "symmetric"}) {
            interps.push_back(ResamplerStruct(pad, Names({"nearest", "cubic"})));
            interps.push_back(ResamplerStruct(pad, Names({"Cubic", "linear"})));
        }
        std::vector<Array> custom;
        // One dimension takes its kernel from a table falling from 1 to 0, the other by name, so
        // both ways of giving a kernel meet in one struct.
        custom.push_back(CustomKernel(1, {1, 0.5, 0}));
        custom.push_back(Text("cubic"));
        interps.push_back(ResamplerStruct("fill", std::move(custom)));
        for (const Array& interp : interps) {
            zoraru::Result r = Run({image.get(), identity.get(), interp.get()});
            // Run has already reported the failure; the remaining interpolations are still tried,
            // without reading outputs that are not there.
            if (!r.ok()) continue;
            EXPECT_EQ(DimsOf(r.outputs[0]), dims);
            EXPECT_EQ(Values<T>(r), values) << typeid(T).name();
        }
        // No interpolation argument at all, so the default is used.
        zoraru::Result r = Run({image.get(), identity.get()});
        EXPECT_EQ(Values<T>(r), values) << "default interpolation";
    }
};

}  // namespace

TEST_F(ImTransform, IdentityForEveryClassAndInterpolation) {
    // Five rows by four columns: a result with rows and columns exchanged cannot pass.
    const std::vector<unsigned> dims = {5, 4};
    ExpectIdentity<std::uint8_t>(Pattern<std::uint8_t>(20, 256), dims);
    // Both ends of the range stand side by side, where a kernel that let a neighbour in, or a
    // wrong clamp, would change them.
    ExpectIdentity<std::int8_t>({-128, 127, 0, -1, 5, 6, -7, 8, 9, 10, 11, 12, 13, -14, 15, 16, 17, 18, 19, 20}, dims);
    ExpectIdentity<std::uint16_t>(Pattern<std::uint16_t>(20, 65536), dims);
    ExpectIdentity<std::int16_t>({-32768, 32767, 0, -1, 5, 6, -7, 8, 9, 10, 11, 12, 13, -14, 15, 16, 17, 18, 19, 20},
                                 dims);
    // 16777217 is 2^24 + 1, the first whole number a float cannot hold: on a way through single
    // precision it would come back as 16777216. 4294967295 would likewise round up to 2^32 and
    // leave the range.
    ExpectIdentity<std::uint32_t>({0u, 4294967295u, 16777217u, 3000000000u, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                                   16, 17, 18, 19, 20},
                                  dims);
    // The same trap as for the unsigned class, with both signs and both ends of the range.
    ExpectIdentity<std::int32_t>({INT_MIN, INT_MAX, 16777217, -16777217, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                                  17, 18, 19, 20},
                                 dims);
    ExpectIdentity<float>({0.1f, -2.5f, 1e6f, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, dims);
    // Neither the double 0.1 nor 1e12 survives a conversion to float, so double images have to be
    // computed in double.
    ExpectIdentity<double>({0.1, -2.5, 1e12, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, dims);
    // Planes are carried along.
    ExpectIdentity<std::uint8_t>(Pattern<std::uint8_t>(60, 256, 3), {5, 4, 3});
    // Logical stays logical.
    std::vector<bool> bits = {true, false, false, true, true, false, true, true, false, false, true, false};
    Array mask = zoraru::MakeLogical(bits, {4, 3});
    Array identity = ShiftTForm(0, 0), cubic = Text("cubic");
    zoraru::Result r = Run({mask.get(), identity.get(), cubic.get()});
    EXPECT_EQ(zoraru::Logical(r.outputs[0].get()), bits);
}

TEST_F(ImTransform, WholePixelShiftsLetTheFillValuesIn) {
    // 4 x 5 image; x (columns) moves by +2, y (rows) by -1, on the input's own grid.
    std::vector<double> v(20);
    // Values 1 .. 20 down the columns, all different, so a pixel read from the wrong place is
    // noticed.
    for (int i = 0; i < 20; ++i) v[i] = i + 1;
    Array image = Image<double>(v, {4, 5});
    // The bounds hold the output on the input's grid. Left to the default they would move along
    // with the image, and no fill value would come into view.
    Array shift = ShiftTForm(2, -1), xd = Row<double>({1, 5}), yd = Row<double>({1, 4}), fill = zoraru::MakeScalar(-9);
    Array xName = Text("XData"), yName = Text("YData"), fillName = Text("FillValues");
    for (const char* name : {"nearest", "linear", "cubic"}) {
        Array interp = Text(name);
        zoraru::Result r =
            Run({image.get(), shift.get(), interp.get(), xName.get(), xd.get(), yName.get(), yd.get(), fillName.get(),
                 fill.get()});
        const std::vector<double> got = Values<double>(r);
        for (int c = 0; c < 5; ++c)
            for (int row = 0; row < 4; ++row) {
                // Output column c reads input column c - 2 and output row reads input row + 1,
                // counted from 0. Columns 0 and 1 and the last row therefore fall outside.
                const bool inside = c >= 2 && row <= 2;
                // For row 0, column 2 this is v[1] = 2, the second pixel of the first input
                // column.
                const double want = inside ? v[(c - 2) * 4 + row + 1] : -9;
                // Exact equality holds for cubic too: at a whole-pixel position the neighbours
                // weigh nothing, so the -9 beside an edge pixel must not leak into it.
                EXPECT_EQ(got[c * 4 + row], want) << name << " (" << row << ", " << c << ")";
            }
    }
}

TEST_F(ImTransform, ConstantImagesStayConstant) {
    Array image = Image<std::uint8_t>(std::vector<std::uint8_t>(400, 77), {20, 20});
    // The fill equals the image, so pixels that mix the two along the slanted edges must also give
    // 77. Weights that do not add up to 1, or a result cut off instead of rounded, would show as
    // other values.
    Array rotation = RotationTForm(30), fillName = Text("FillValues"), fill = zoraru::MakeScalar(77);
    for (const char* name : {"nearest", "linear", "cubic"}) {
        Array interp = Text(name);
        zoraru::Result r = Run({image.get(), rotation.get(), interp.get(), fillName.get(), fill.get()});
        const std::vector<std::uint8_t> got = Values<std::uint8_t>(r);
        // The turned image needs a larger box than 20 x 20, so corners outside the image are part
        // of the test. It also keeps an empty result from matching the empty vector that would be
        // built from its size.
        ASSERT_GT(got.size(), 400u);
        EXPECT_EQ(got, std::vector<std::uint8_t>(got.size(), 77)) << name;
    }
}

TEST_F(ImTransform, FillValuesSaturateAndFollowThePlanes) {
    // Three output columns read input columns -1, 0 and 1: the first two are fill, the third is
    // the image's first column.
    Array shift = ShiftTForm(2, 0), xd = Row<double>({1, 3}), yd = Row<double>({1, 2});
    Array xName = Text("XData"), yName = Text("YData"), fillName = Text("FillValues");
    Array grey = Image<std::uint8_t>({1, 2, 3, 4, 5, 6}, {2, 3});
    // Out of range at either end is clamped, and a half is rounded up, so 2.5 becomes 3.
    const struct {
        double fill;
        std::uint8_t want;
    } cases[] = {{300, 255}, {-1, 0}, {2.5, 3}};
    for (const auto& c : cases) {
        Array fill = zoraru::MakeScalar(c.fill);
        zoraru::Result r = Run({grey.get(), shift.get(), xName.get(), xd.get(), yName.get(), yd.get(), fillName.get(),
                                fill.get()});
        EXPECT_EQ(Values<std::uint8_t>(r), (std::vector<std::uint8_t>{c.want, c.want, c.want, c.want, 1, 2})) << c.fill;
    }
    // RGB: one fill value per plane, as a column; a row is refused.
    Array rgb = Image<std::uint8_t>(std::vector<std::uint8_t>(18, 9), {2, 3, 3});
    Array red = zoraru::MakeNumeric<double>({255, 0, 0}, {3, 1});
    zoraru::Result r =
        Run({rgb.get(), shift.get(), xName.get(), xd.get(), yName.get(), yd.get(), fillName.get(), red.get()});
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{2, 3, 3}));
    // Every plane is four fill pixels followed by two nines; only the first plane has a fill other
    // than 0.
    EXPECT_EQ(Values<std::uint8_t>(r),
              (std::vector<std::uint8_t>{255, 255, 255, 255, 9, 9, 0, 0, 0, 0, 9, 9, 0, 0, 0, 0, 9, 9}));
    // The same three numbers as the accepted column, so the shape alone is what gets refused.
    Array row = Row<double>({255, 0, 0});
    EXPECT_EQ(Error({rgb.get(), shift.get(), xName.get(), xd.get(), yName.get(), yd.get(), fillName.get(), row.get()}),
              Msg("FillValue dimensions must be consistent with the transformation"));
    // Logical results are 0 and 1, a fill value of 5 included.
    Array mask = zoraru::MakeLogical({true, false, false, true, true, false}, {2, 3});
    Array five = zoraru::MakeScalar(5);
    r = Run({mask.get(), shift.get(), xName.get(), xd.get(), yName.get(), yd.get(), fillName.get(), five.get()});
    EXPECT_EQ(zoraru::Logical(r.outputs[0].get()), (std::vector<bool>{true, true, true, true, true, false}));
    // The stored bytes are looked at directly, because as bool a byte of 5 would read as true just
    // like 1.
    const std::uint8_t* raw = static_cast<const std::uint8_t*>(_mx2qv_GetPr(r.outputs[0].get()));
    for (int i = 0; i < 6; ++i) EXPECT_LE(raw[i], 1) << i;
}

TEST_F(ImTransform, PiecewiseOutsidePixelsTakeTheFillValue) {
    // Identity pieces over the unit square; the input's pixel centres at 0 and 1.
    Array t = zoraru::MakeStruct({1, 1}, {"Triangles", "ControlPoints", "OnHull", "ConvexHullVertices",
                                          "TriangleNeigh", "PiecewiseLinearTData"});
    // Stored by columns, so the rows are the triangles (1, 2, 3) and (1, 3, 4), counted from 1.
    zoraru::SetField(t, 0, "Triangles", zoraru::MakeNumeric<double>({1, 1, 2, 3, 3, 4}, {2, 3}));
    // Four x values and then four y values: the corners (0,0), (1,0), (1,1), (0,1). The two
    // triangles share the diagonal from corner 1 to corner 3.
    zoraru::SetField(t, 0, "ControlPoints", zoraru::MakeNumeric<double>({0, 1, 1, 0, 0, 0, 1, 1}, {4, 2}));
    zoraru::SetField(t, 0, "OnHull", zoraru::MakeNumeric<double>({1, 1, 1, 1}, {4, 1}));
    zoraru::SetField(t, 0, "ConvexHullVertices", zoraru::MakeNumeric<double>({1, 2, 3, 4}, {4, 1}));
    // Row 1 is (0, 0, 2) and row 2 is (1, 0, 0): the triangles name each other across the
    // diagonal, and 0 stands where there is no neighbour. This has to agree with the Triangles
    // above.
    zoraru::SetField(t, 0, "TriangleNeigh", zoraru::MakeNumeric<double>({0, 1, 0, 0, 2, 0}, {2, 3}));
    // One 3 x 2 page per triangle, each with the rows (1, 0), (0, 1), (0, 0): no change and no
    // offset.
    zoraru::SetField(t, 0, "PiecewiseLinearTData",
                     zoraru::MakeNumeric<double>({1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 0}, {3, 2, 2}));
    Array piecewise = TFormStruct(2, 2, "", "inv_piecewiselinear", std::move(t));
    Array image = Image<double>({1, 2, 3, 4}, {2, 2});
    Array u = Text("UData"), v = Text("VData"), x = Text("XData"), y = Text("YData"), size = Text("Size"),
          fillName = Text("FillValues");
    // The unit range as UData and VData puts the pixel centres on the control points. The output
    // range 0 .. 2 with 3 samples has centres 0, 1 and 2, so the last row and column lie outside
    // both triangles.
    Array unit = Row<double>({0, 1}), wide = Row<double>({0, 2}), three = Row<double>({3, 3}),
          fill = zoraru::MakeScalar(-1), nearest = Text("nearest");
    zoraru::Result r = Run({image.get(), piecewise.get(), nearest.get(), u.get(), unit.get(), v.get(), unit.get(),
                            x.get(), wide.get(), y.get(), wide.get(), size.get(), three.get(), fillName.get(),
                            fill.get()});
    // Points with a coordinate of exactly 1 lie on the hull and count as inside, hence 3 and 4;
    // anything with a coordinate of 2 gets -1.
    EXPECT_EQ(Values<double>(r), (std::vector<double>{1, 2, -1, 3, 4, -1, -1, -1, -1}));
}

TEST_F(ImTransform, ErrorsInTheirOrder) {
    Array image = Image<double>({1, 2, 3, 4}, {2, 2}), identity = ShiftTForm(0, 0);
    EXPECT_EQ(Error({image.get()}), Msg("ImTransform: number of input arguments must be at least 2."));
    EXPECT_EQ(Error({image.get(), identity.get()}, 4), Msg("ImTransform: number of output arguments must be at most 3."));
    EXPECT_EQ(Error({image.get(), identity.get()}, 0),
              Msg("ImTransform: number of output arguments must be at least 1."));
    Array sizeName = Text("Size"), two = Row<double>({2, 2});
    // Three arguments are passed, but the properties begin at "Size", which leaves the image alone
    // as a positional input.
    EXPECT_EQ(Error({image.get(), sizeName.get(), two.get()}),
              Msg("ImTransform: number of input arguments must be at least 2."));
    // The five names alone do not make a TForm; none of the fields has been given a value.
    Array notTForm = zoraru::MakeStruct({1, 1}, {"ndims_in", "ndims_out", "inverse_fcn", "forward_fcn", "tdata"});
    EXPECT_EQ(Error({image.get(), notTForm.get()}), Msg("Second argument should be a 'TForm' struct"));
    Array threeD = AffineTForm({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
    // A 4 x 4 matrix goes with three dimensions; both counts are set by hand to match it.
    zoraru::SetField(threeD, 0, "ndims_in", zoraru::MakeScalar(3));
    zoraru::SetField(threeD, 0, "ndims_out", zoraru::MakeScalar(3));
    EXPECT_EQ(Error({image.get(), threeD.get()}), Msg("'TForm' in/out dimension must be = 2"));
    // Resampling goes from output pixels back to input positions, so a transform with only a
    // forward function cannot serve.
    Array forwardOnly = TFormStruct(2, 2, "fwd_affine", "", MatrixTData(MatrixFromRows({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}})));
    EXPECT_EQ(Error({image.get(), forwardOnly.get()}), Msg("'TForm' is expected to have non-empty 'inverse_fcn' field"));
    Array xName = Text("XData"), yName = Text("YData"), scaleName = Text("XYScale"), uName = Text("UData");
    Array pair = Row<double>({1, 2}), triple = Row<double>({1, 2, 3}), down = Row<double>({2, 1}),
          flat = Row<double>({1, 1});
    EXPECT_EQ(Error({image.get(), identity.get(), xName.get(), pair.get()}),
              Msg("Properties 'XData' and 'YData' must be both defined"));
    EXPECT_EQ(Error({image.get(), identity.get(), xName.get(), triple.get(), yName.get(), pair.get()}),
              Msg("Property 'XData' should be a vector with 2 Values"));
    EXPECT_EQ(Error({image.get(), identity.get(), scaleName.get(), triple.get()}),
              Msg("Property 'XYScale' should be a vector with 1 or 2 values"));
    EXPECT_EQ(Error({image.get(), identity.get(), sizeName.get(), triple.get()}),
              Msg("Property 'Size' should be a vector with 2 values"));
    // Decreasing bounds and a zero input spacing give no output grid.
    EXPECT_EQ(Error({image.get(), identity.get(), xName.get(), down.get(), yName.get(), pair.get()}),
              Msg("Output size is out of range"));
    EXPECT_EQ(Error({image.get(), identity.get(), uName.get(), flat.get()}), Msg("Output size is out of range"));
    // 70000 x 70000 is 4.9e9 elements, more than 32 bits can count, although each side fits on its
    // own.
    Array huge = Row<double>({70000, 70000});
    EXPECT_EQ(Error({image.get(), identity.get(), sizeName.get(), huge.get()}), Msg("Output size is out of range"));
    // One column cannot have its first sample at 1 and its last at 2.
    Array one = Row<double>({2, 1});
    EXPECT_EQ(Error({image.get(), identity.get(), sizeName.get(), one.get(), xName.get(), pair.get(), yName.get(),
                     pair.get()}),
              Msg("Degenerated borders"));
    // Interp: neither text nor struct, a name that is none of the five.
    Array number = zoraru::MakeScalar(2), misspelt = Text("cubic ");
    EXPECT_EQ(Error({image.get(), identity.get(), number.get()}),
              Msg("\"Interp\" input argument is expected to be either string or a resampler struct"));
    EXPECT_EQ(Error({image.get(), identity.get(), misspelt.get()}),
              Msg("Expecting for one of the following strings: nearest, linear, bilinear, cubic, bicubic while input "
                  "string was cubic "));
    // Inside a resampler struct the message lists three names; bilinear and bicubic are words for
    // the plain text argument.
    Array badKernel = ResamplerStruct("fill", Names({"linear", "spline"}));
    EXPECT_EQ(Error({image.get(), identity.get(), badKernel.get()}),
              Msg("Expecting for one of the following strings: nearest, linear, cubic while input string was spline"));
    // The last argument makes the resampler one-dimensional, while the transform works on two.
    Array oneDim = ResamplerStruct("fill", Names({"linear"}), 1);
    EXPECT_EQ(Error({image.get(), identity.get(), oneDim.get()}),
              Msg("Reampler dimension must be equal or higher to the transformed "));
    // Images without elements and 64-bit integers are refused before any output.
    Array empty = zoraru::MakeNumeric<double>({}, {0, 5}), pages = zoraru::MakeNumeric<double>({}, {5, 5, 0});
    EXPECT_EQ(Error({empty.get(), identity.get()}),
              Msg("Error while checking input argument #1, \"Image\"\nExpecting non-empty."));
    EXPECT_EQ(Error({pages.get(), identity.get()}),
              Msg("Error while checking input argument #1, \"Image\"\nExpecting non-empty."));
    Array wide64 = zoraru::MakeNumeric<std::int64_t>({1, 2, 3, 4}, {2, 2});
    EXPECT_EQ(Error({wide64.get(), identity.get()}), Msg("Unsupported type"));
}

TEST_F(ImTransform, SameResultForOneAndFourThreads) {
    const unsigned m = 150, n = 110;
    Array image = Image<std::uint8_t>(Pattern<std::uint8_t>(m * n * 3, 256, 11), {m, n, 3});
    Array rotation = RotationTForm(30, 5, -3);
    for (const char* name : {"linear", "cubic"}) {
        Array interp = Text(name);
        // One thread gives the reference. The setting stays until it is changed again, hence the
        // return to 1 after the second run.
        SetThreads(1);
        zoraru::Result one = Run({image.get(), rotation.get(), interp.get()});
        SetThreads(4);
        zoraru::Result four = Run({image.get(), rotation.get(), interp.get()});
        SetThreads(1);
        EXPECT_EQ(Values<std::uint8_t>(one), Values<std::uint8_t>(four)) << name;
    }
    // Long output columns, which the pool takes as bands of columns strip by strip: every
    // point once, as on one thread (single and 8-bit planes, their vector kernels).
    const unsigned tall = 700, narrow = 45;
    Array size = Row<double>({tall, narrow}), word = Text("Size"), linear = Text("linear");
    Array single = Image<float>(Pattern<float>(tall * narrow, 1000, 3), {tall, narrow});
    Array bytes = Image<std::uint8_t>(Pattern<std::uint8_t>(tall * narrow, 256, 7), {tall, narrow});
    for (const Array* plane : {&single, &bytes}) {
        SetThreads(1);
        zoraru::Result one = Run({plane->get(), rotation.get(), linear.get(), word.get(), size.get()});
        SetThreads(4);
        zoraru::Result four = Run({plane->get(), rotation.get(), linear.get(), word.get(), size.get()});
        SetThreads(1);
        // Without this, two failed calls could go on to the comparison of outputs below.
        ASSERT_TRUE(one.ok() && four.ok());
        // The pointer tells which class to read, since both images have the same Array type.
        if (plane == &single) EXPECT_EQ(Values<float>(one), Values<float>(four));
        else EXPECT_EQ(Values<std::uint8_t>(one), Values<std::uint8_t>(four));
    }
}

// A plane resampled alone (one sub-element: the vector kernels of 8-bit and single
// images) gives the bits of the same plane resampled inside a three-plane image (the
// per-point road), for every class, nearest, linear and cubic, an odd image turned and
// sheared onto an odd output grid, on 1 and 4 threads.
template <class T>
void ExpectPlanesAloneAsTogether(ImTransform& test, double range) {
    // An input of 67 x 45 and an output of 31 x 101 have no side that is a multiple of a usual
    // vector width, so leftover points occur.
    const unsigned m = 67, n = 45;
    const std::vector<T> values = Pattern<T>(m * n * 3, static_cast<unsigned>(range), 5);
    Array three = Image<T>(values, {m, n, 3});
    // Rows of the matrix are for x, y and the offset. None of the four factors is exact in binary,
    // so a different order of operations on the two roads could show in the last bits.
    Array shear = AffineTForm({{0.93, 0.41, 0}, {-0.37, 1.08, 0}, {3.5, -2.25, 1}});
    Array size = Row<double>({31, 101}), word = Text("Size");
    for (const char* name : {"nearest", "linear", "cubic"}) {
        Array interp = Text(name);
        for (int threads : {1, 4}) {
            SetThreads(threads);
            zoraru::Result together = test.Run({three.get(), shear.get(), interp.get(), word.get(), size.get()});
            const std::vector<T> all = Values<T>(together);
            // The comparison below steps through this vector by plane, so its length has to be
            // right first.
            ASSERT_EQ(all.size(), std::size_t(31) * 101 * 3);
            for (unsigned p = 0; p < 3; ++p) {
                // Planes lie one after another, m * n = 3015 values each, so plane 2 starts at
                // value 6030.
                Array plane = Image<T>(std::vector<T>(values.begin() + p * m * n, values.begin() + (p + 1) * m * n),
                                       {m, n});
                zoraru::Result alone = test.Run({plane.get(), shear.get(), interp.get(), word.get(), size.get()});
                const std::vector<T> got = Values<T>(alone);
                ASSERT_EQ(got.size(), std::size_t(31) * 101);
                // Bytes are compared rather than values: 0 and -0 would be equal as numbers but
                // are different results here.
                EXPECT_TRUE(std::equal(got.begin(), got.end(), all.begin() + p * got.size(),
                                       [](T a, T b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }))
                    << typeid(T).name() << " " << name << " plane " << p << " threads " << threads;
            }
        }
    }
    SetThreads(1);
}

TEST_F(ImTransform, PlanesAloneGiveTheBitsOfPlanesTogether) {
    ExpectPlanesAloneAsTogether<std::uint8_t>(*this, 256);
    ExpectPlanesAloneAsTogether<std::int8_t>(*this, 256);
    ExpectPlanesAloneAsTogether<std::uint16_t>(*this, 65536);
    ExpectPlanesAloneAsTogether<std::int16_t>(*this, 65536);
    // Below 2^24, so these 32-bit values would also be exact in single precision; the extremes are
    // left to the identity test.
    ExpectPlanesAloneAsTogether<std::int32_t>(*this, 100000);
    ExpectPlanesAloneAsTogether<std::uint32_t>(*this, 100000);
    ExpectPlanesAloneAsTogether<float>(*this, 1000);
    ExpectPlanesAloneAsTogether<double>(*this, 1000);
}

TEST_F(ImTransform, CallbackTransformIsCalledOnceWithAllPoints) {
    // Static, because the registered function stays behind when the test ends and its lambda
    // captures nothing. Atomic, because the call is made with four threads set.
    static std::atomic<int> calls{0};
    static std::atomic<int> points{0};
    // A static initialiser runs once per process, so the name is registered only once even when
    // the test is repeated.
    static const bool registered = [] {
        zoraru::Register("imtransform_same", [](int, mxArray* plhs[], int, const mxArray* prhs[]) {
            ++calls;
            // The points arrive one per row, so the first dimension is their number.
            points = static_cast<int>(zoraru::Dims(prhs[0])[0]);
            // Hands the points back unchanged in a new array, which makes the callback an identity
            // and the expected image the input itself.
            plhs[0] = zoraru::MakeNumeric<double>(zoraru::Real<double>(prhs[0]), zoraru::Dims(prhs[0])).release();
        });
        return true;
    }();
    (void)registered;
    const unsigned m = 150, n = 110;
    const std::vector<std::uint8_t> values = Pattern<std::uint8_t>(m * n, 256, 5);
    Array image = Image<std::uint8_t>(values, {m, n});
    Array callback = TFormStruct(2, 2, "imtransform_same", "imtransform_same", zoraru::MakeScalar(1));
    // Bounds 1 .. 110 and 1 .. 150 at the default spacing put the output on the input's grid, so
    // the callback has 150 * 110 = 16500 points to map.
    Array xName = Text("XData"), yName = Text("YData"), x = Row<double>({1, n}), y = Row<double>({1, m});
    SetThreads(4);
    // The counter is static and would still hold the count of an earlier run.
    calls = 0;
    zoraru::Result r = Run({image.get(), callback.get(), xName.get(), x.get(), yName.get(), y.get()});
    SetThreads(1);
    // Even with four threads the points must go over in a single call, not one call per band.
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(points.load(), static_cast<int>(m * n));
    EXPECT_EQ(Values<std::uint8_t>(r), values);
}

// Affine bilinear warps of 8-bit and single planes against the formula written out here,
// at the edges of the sizes: a 1 x 1 image, one row, one column, odd sizes (every tail of
// the vector kernels), input of 2^16 rows and 2^15 columns, output lines of 2^16 + 3
// points and 2^15 + 1 lines, lines long and many enough to go by bands; 1 and 4 threads.
// The maps are [x y 1] * [a 0 0; c d 0; e f 1] with a and d powers of two and dyadic c,
// e, f: the inverse map is exact, so each output pixel (row Y, column X) reads the input
// at row v = (Y - f) / d and column u = (X - e - c v) / a whatever the order of the
// operations. A point with v or u at or beyond -1 or size + 2 takes the fill value; any
// other combines its four taps (those outside the image are the fill value):
// float(p(bv, bu) (1 - tv) + p(bv + 1, bu) tv) per column of the box, then r0 (1 - tu) +
// r1 tu in double; single stored as the float it rounds to, 8-bit as that float clamped
// to 0 .. 255 plus a half, truncated.
template <class T>
void ExpectAffineWarpsAsTheFormula(ImTransform& test) {
    // Input of m rows by n columns, output of rows by cols.
    struct Case {
        unsigned m, n, rows, cols;
    };
    const Case cases[] = {{1, 1, 5, 3},     {1, 23, 3, 37},     {29, 1, 41, 3},      {37, 29, 63, 41},
                          {65536, 6, 65539, 8}, {300, 70, 1031, 70}, {5, 32768, 3, 32769}};
    // Both values are exact as float, so the fill itself brings no rounding into the comparison.
    const double fillValue = std::is_integral_v<T> ? 7.0 : 0.25;
    for (const Case& k : cases) {
        // The power of two nearest to the ratio on a logarithmic scale: 63 / 37 = 1.70 gives 2,
        // and 5 / 1 gives 4. Dividing by it later loses nothing.
        auto power = [](double ratio) { return std::exp2(std::round(std::log2(ratio))); };
        const double d = power(static_cast<double>(k.rows) / k.m), a = power(static_cast<double>(k.cols) / k.n);
        // Keeps the slant small and dyadic. For m = 37 the factor is 3 / 128, so going down the
        // whole image moves the column read by 37 * 3 / 128 = 0.87; for any m it is at most 1.5.
        const double c = 3.0 * std::exp2(-std::ceil(std::log2(static_cast<double>(k.m))) - 1.0) * a;
        // The offsets push the image inwards. Output row 1 reads v = -1.25 - 2^-9 / d, beyond -1
        // and so pure fill, and the rows after it pass through the zone where fill and image mix.
        const double f = 1.0 + 1.25 * d + 0x1p-9, e = 1.0 + 0.75 * a - 0x1p-7;
        const std::vector<T> values =
            std::is_integral_v<T> ? Pattern<T>(std::size_t(k.m) * k.n, 256, 3)
                                  : [&] {
                                        std::vector<T> v = Pattern<T>(std::size_t(k.m) * k.n, 100003, 3);
                                        for (T& x : v) x = static_cast<T>((x - 50000.0) / 7.0);
                                        return v;
                                    }();
        std::vector<T> want(std::size_t(k.rows) * k.cols);
        // Row and column count from 1 and are whole numbers already, coming from floor. Outside
        // the image the fill is taken through float, as in the sums it enters.
        auto tap = [&](double r, double col) {
            if (r < 1 || r > k.m || col < 1 || col > k.n) return static_cast<double>(static_cast<float>(fillValue));
            return static_cast<double>(values[static_cast<std::size_t>(r - 1) + static_cast<std::size_t>(col - 1) * k.m]);
        };
        for (unsigned X = 1; X <= k.cols; ++X)
            for (unsigned Y = 1; Y <= k.rows; ++Y) {
                const double v = (Y - f) / d, u = (X - e - c * v) / a;
                T& out = want[(Y - 1) + std::size_t(X - 1) * k.rows];
                // The limits lie outside the mixing zone: for v between -1 and 0 both rows tapped
                // are already fill, and between 0 and 1 row 0 is fill while row 1 is image. The
                // far side does the same between m and m + 2.
                if (v <= -1 || v >= k.m + 2.0 || u <= -1 || u >= k.n + 2.0) {
                    out = static_cast<T>(fillValue);
                    continue;
                }
                const double bv = std::floor(v), bu = std::floor(u), tv = v - bv, tu = u - bu;
                // The cast to float belongs to the formula: each column of the box is rounded
                // before the two are combined, and leaving it out would change last bits.
                const double r0 = static_cast<float>(tap(bv, bu) * (1.0 - tv) + tap(bv + 1, bu) * tv);
                const double r1 = static_cast<float>(tap(bv, bu + 1) * (1.0 - tv) + tap(bv + 1, bu + 1) * tv);
                const double value = r0 * (1.0 - tu) + r1 * tu;
                if constexpr (std::is_integral_v<T>) {
                    const double rounded = static_cast<float>(value);
                    // Clamping comes before the half is added, so 255 becomes 255.5 and is cut to
                    // 255, while 256 or more cannot wrap round to a small number.
                    out = static_cast<T>(std::min(std::max(rounded, 0.0), 255.0) + 0.5);
                } else {
                    out = static_cast<T>(value);
                }
            }
        Array image = Image<T>(values, {k.m, k.n});
        Array map = AffineTForm({{a, 0, 0}, {c, d, 0}, {e, f, 1}});
        Array linear = Text("linear"), xName = Text("XData"), yName = Text("YData"), sizeName = Text("Size"),
              fillName = Text("FillValues");
        // Bounds 1 .. cols with cols samples give a spacing of exactly 1, so output pixel (Y, X)
        // sits at the coordinates Y and X used in the formula.
        Array x = Row<double>({1, static_cast<double>(k.cols)}), y = Row<double>({1, static_cast<double>(k.rows)});
        Array size = Row<double>({static_cast<double>(k.rows), static_cast<double>(k.cols)});
        Array fill = zoraru::MakeScalar(fillValue);
        // The expected image was computed once, and both thread counts are held against it.
        for (int threads : {1, 4}) {
            SetThreads(threads);
            zoraru::Result r = test.Run({image.get(), map.get(), linear.get(), xName.get(), x.get(), yName.get(),
                                         y.get(), sizeName.get(), size.get(), fillName.get(), fill.get()});
            // Reset before the checks, since a failing ASSERT leaves the function at once.
            SetThreads(1);
            ASSERT_TRUE(r.ok());
            const std::vector<T> got = Values<T>(r);
            ASSERT_EQ(got.size(), want.size());
            std::size_t wrong = 0, first = 0;
            for (std::size_t i = 0; i < got.size(); ++i)
                if (std::memcmp(&got[i], &want[i], sizeof(T)) != 0 && wrong++ == 0) first = i;
            // One report per image instead of one per pixel. The index is turned back into a row
            // and column counted from 1, and the unary plus makes 8-bit values print as numbers
            // rather than characters.
            EXPECT_EQ(wrong, 0u) << typeid(T).name() << " image " << k.m << " x " << k.n << " output " << k.rows
                                 << " x " << k.cols << " threads " << threads << ": first at row "
                                 << first % k.rows + 1 << " column " << first / k.rows + 1 << " got "
                                 << +got[first] << " want " << +want[first];
        }
    }
}

TEST_F(ImTransform, AffineLinearWarpsMatchTheFormulaAtSizeEdges) {
    // The integer branch clamps to 0 .. 255, so 8-bit unsigned is the integer class the formula
    // fits.
    ExpectAffineWarpsAsTheFormula<std::uint8_t>(*this);
    ExpectAffineWarpsAsTheFormula<float>(*this);
}
