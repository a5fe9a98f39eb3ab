// ImTransformMex's output grid (outputs 2 and 3, default spacing, "Size", "XYScale"),
// and the road through a resampler's own function.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImTransformSupport.h"

namespace {

// Pins down the grid a call samples when the caller leaves it open, gives it in part or gives it
// in full, by comparing the size of output 1 and the bounds in outputs 2 and 3 with numbers worked
// out by hand. GridOf makes a three-output call and turns it into plain vectors. The last test
// puts a lambda in the resampler struct instead; it records its arguments in locals of the test,
// which are checked once the call has returned.
class ImTransformGrid : public EntryPointTest {
protected:
    // Output dims, XData and YData of one call.
    struct Grid {
        // Rows first, then columns, whereas x below belongs to the columns and y to the rows.
        std::vector<unsigned> dims;
        // The bounds as [first last] sample positions: {1, 3} with 3 columns means samples at 1, 2
        // and 3.
        std::vector<double> x, y;
    };
    // A failed call is reported and gives an empty Grid, so the outputs are not read and the
    // comparisons that follow see empty vectors.
    Grid GridOf(const std::vector<const mxArray*>& inputs) {
        zoraru::Result r = Call("ImTransformMex", 3, inputs);
        EXPECT_TRUE(r.ok()) << r.error;
        if (!r.ok()) return {};
        return {DimsOf(r.outputs[0]), Values<double>(r, 1), Values<double>(r, 2)};
    }
};

}  // namespace

TEST_F(ImTransformGrid, DefaultBoundsAndSpacing) {
    Array image = Image<std::uint8_t>(Pattern<std::uint8_t>(64, 256), {8, 8});
    // Not square, so that rows and columns mixed up would show as 3 x 5 or as swapped bounds.
    Array tall = Image<std::uint8_t>(Pattern<std::uint8_t>(15, 256), {5, 3});
    Array identity = ShiftTForm(0, 0), enlarge = ScaleTForm(4), shrink = ScaleTForm(0.25);
    Grid g = GridOf({tall.get(), identity.get()});
    EXPECT_EQ(g.dims, (std::vector<unsigned>{5, 3}));
    EXPECT_EQ(g.x, (std::vector<double>{1, 3}));
    EXPECT_EQ(g.y, (std::vector<double>{1, 5}));
    // Enlarged by 4: corners 4 .. 32, spacing widened to 0.5 * 28 / 8 = 1.75.
    g = GridOf({image.get(), enlarge.get()});
    // At that spacing 28 / 1.75 = 16 steps, and so 17 samples each way.
    EXPECT_EQ(g.dims, (std::vector<unsigned>{17, 17}));
    EXPECT_EQ(g.x, (std::vector<double>{4, 32}));
    // Shrunk by 4: corners 0.25 .. 2, spacing 1, the far edge moved onto the grid.
    g = GridOf({image.get(), shrink.get()});
    // The span of 1.75 is no whole number of steps; it is rounded up to 2, which makes 3 samples
    // and ends at 0.25 + 2 = 2.25.
    EXPECT_EQ(g.dims, (std::vector<unsigned>{3, 3}));
    EXPECT_EQ(g.x, (std::vector<double>{0.25, 2.25}));
}

TEST_F(ImTransformGrid, SizeAndScale) {
    Array image = Image<double>({1, 2, 3, 4}, {2, 2});
    Array identity = ShiftTForm(0, 0);
    // The scale name is spelled in lower case on purpose: property names have to be found whatever
    // their case.
    Array sizeName = Text("Size"), xName = Text("XData"), yName = Text("YData"), scaleName = Text("xyscale");
    // Size is given as rows, columns: 100 rows along y and 200 columns along x.
    Array size = Row<double>({100, 200}), unit = Row<double>({0, 1}), half = Row<double>({0.5, 0.5}),
          one = zoraru::MakeScalar(0.5);
    Grid g = GridOf({image.get(), identity.get(), sizeName.get(), size.get(), xName.get(), unit.get(), yName.get(),
                     unit.get()});
    EXPECT_EQ(g.dims, (std::vector<unsigned>{100, 200}));
    EXPECT_EQ(g.x, (std::vector<double>{0, 1}));
    EXPECT_EQ(g.y, (std::vector<double>{0, 1}));
    // With Size, bounds and scale all given, the far bound gives way: the near edge 0 stays, and x
    // ends at 0 + (200 - 1) * 0.5 = 99.5, y at (100 - 1) * 0.5 = 49.5.
    g = GridOf({image.get(), identity.get(), sizeName.get(), size.get(), xName.get(), unit.get(), yName.get(),
                unit.get(), scaleName.get(), half.get()});
    EXPECT_EQ(g.x, (std::vector<double>{0, 99.5}));
    EXPECT_EQ(g.y, (std::vector<double>{0, 49.5}));
    // One scale value serves both directions: [1, 2] at 0.5 gives 3 samples each way.
    g = GridOf({image.get(), identity.get(), scaleName.get(), one.get()});
    EXPECT_EQ(g.dims, (std::vector<unsigned>{3, 3}));
    EXPECT_EQ(g.y, (std::vector<double>{1, 2}));
    // A nearest resampling onto the finer grid by hand: pixel centres 1, 1.5, 2.
    Array nearest = Text("nearest");
    zoraru::Result r = Call("ImTransformMex", 1, {image.get(), identity.get(), nearest.get(), scaleName.get(), one.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    // Values run down the columns, the image being [1 3; 2 4]. The centre 1.5 lies halfway and
    // takes pixel 2, so the first column reads rows 1, 2, 2 and the second output column already
    // repeats input column 2.
    EXPECT_EQ(Values<double>(r), (std::vector<double>{1, 2, 2, 3, 4, 4, 3, 4, 4}));
    // A Size of 0 rows gives an empty result of the image's class.
    Array none = Row<double>({0, 3});
    r = Call("ImTransformMex", 1, {image.get(), identity.get(), sizeName.get(), none.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{0, 3}));
}

TEST_F(ImTransformGrid, ResamplerFunctionReceivesTheCoordinateMap) {
    // Filled through the lambda's reference capture, so it has to outlive the calls made with the
    // handle; a later call overwrites what an earlier one left.
    struct Seen {
        int nrhs = 0;
        std::vector<unsigned> mDims;
        std::vector<double> m, tdimsA, tdimsB, fsizeA, fsizeB;
        std::vector<unsigned> fDims;
        bool sameStruct = false;
    } seen;
    // Stays null until the function has run, which the check on it below tests before looking at
    // the struct.
    const mxArray* resamplerSeen = nullptr;
    Array handle = zoraru::MakeFunctionHandle("imtransform_resampler", [&](int, mxArray* plhs[], int nrhs,
                                                                           const mxArray* prhs[]) {
        seen.nrhs = nrhs;
        seen.mDims = zoraru::Dims(prhs[1]);
        seen.m = zoraru::Real<double>(prhs[1]);
        seen.tdimsA = zoraru::Real<double>(prhs[2]);
        seen.tdimsB = zoraru::Real<double>(prhs[3]);
        seen.fsizeA = zoraru::Real<double>(prhs[4]);
        seen.fsizeB = zoraru::Real<double>(prhs[5]);
        seen.fDims = zoraru::Dims(prhs[6]);
        resamplerSeen = prhs[7];
        // release() gives the array up to the caller through plhs. Its 1 x 2 shape has nothing to
        // do with the 3 x 2 x 2 grid, which shows that the result is passed on unaltered.
        plhs[0] = zoraru::MakeNumeric<double>({42, 43}, {1, 2}).release();
    });
    Array s = ResamplerStruct("fill", Names({"linear"}));
    // The struct takes the handle over; the local variable is not to be used afterwards.
    zoraru::SetField(s, 0, "resamp_fcn", std::move(handle));
    // 3 rows x 2 columns x 2 planes, shifted by one column: input x = output x - 1.
    Array image = Image<std::uint8_t>(Pattern<std::uint8_t>(12, 256), {3, 2, 2});
    Array shift = ShiftTForm(1, 0), xName = Text("XData"), yName = Text("YData"), x = Row<double>({1, 2}),
          y = Row<double>({1, 3});
    zoraru::Result r =
        Call("ImTransformMex", 3, {image.get(), shift.get(), s.get(), xName.get(), x.get(), yName.get(), y.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(seen.nrhs, 8);
    EXPECT_EQ(seen.mDims, (std::vector<unsigned>{2, 3, 2}));  // [colsOut, rowsOut, 2]
    // Points in the order of the box of columns 1 .. 2 (fastest) and rows 1 .. 3.
    EXPECT_EQ(seen.m, (std::vector<double>{0, 1, 0, 1, 0, 1, 1, 1, 2, 2, 3, 3}));
    // Dimension 2 (columns) comes before dimension 1 (rows), in step with the columns-first layout
    // of the map.
    EXPECT_EQ(seen.tdimsA, (std::vector<double>{2, 1}));
    EXPECT_EQ(seen.tdimsB, (std::vector<double>{2, 1}));
    EXPECT_EQ(seen.fsizeA, (std::vector<double>{3, 2, 2}));
    EXPECT_EQ(seen.fsizeB, (std::vector<double>{3, 2, 2}));
    EXPECT_EQ(seen.fDims, (std::vector<unsigned>{0, 0}));  // no "FillValues": []
    EXPECT_EQ(resamplerSeen != nullptr && zoraru::FieldNumber(resamplerSeen, "resamp_fcn") == 2, true);
    EXPECT_EQ(Values<double>(r), (std::vector<double>{42, 43}));  // whatever the function returns
    EXPECT_EQ(Values<double>(r, 1), (std::vector<double>{1, 2}));
    // With "FillValues" the function receives them; its failure is the call's.
    Array fillName = Text("FillValues"), fill = zoraru::MakeNumeric<double>({7, 8}, {2, 1});
    r = Call("ImTransformMex", 1, {image.get(), shift.get(), s.get(), fillName.get(), fill.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(seen.fDims, (std::vector<unsigned>{2, 1}));
    Array failing = zoraru::MakeFunctionHandle("imtransform_failing", [](int, mxArray**, int, const mxArray**) {
        // The text is expected back exactly as given here, without the Msg wrapper that the
        // function's own errors are compared with.
        _mx2qv_ErrMsgTxt("resampler refused");
    });
    Array bad = ResamplerStruct("fill", Names({"linear"}));
    zoraru::SetField(bad, 0, "resamp_fcn", std::move(failing));
    EXPECT_EQ(ErrorOf("ImTransformMex", 3, {image.get(), shift.get(), bad.get()}), "resampler refused");
}
