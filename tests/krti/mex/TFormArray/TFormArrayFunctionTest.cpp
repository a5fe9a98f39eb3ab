// TFormArrayMex through a resampler's own function: the coordinate map M for several
// TDimsB, with and without a map and a transform; fill values; output 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TFormArraySupport.h"

namespace {

// Replaces the resampler's function with a lambda that records what TFormArrayMex hands it, so the
// tests can check the coordinate map M itself and not resampled values. The fixture's constructor
// puts the handle into R, Base builds a call around a duplicate of R, and Run makes the call,
// during which the lambda fills seen. Each run overwrites seen, so expectations on it must follow
// the run they belong to.
struct TFormArraySeen {
    int nrhs = 0;
    std::vector<unsigned> mDims, fDims;
    std::vector<double> m, fsizeA, fsizeB;
};

class TFormArrayFunction : public EntryPointTest {
protected:
    TFormArrayFunction() {
        // The lambda writes through this, so the handle must not be called after the fixture is
        // gone.
        Array handle = zoraru::MakeFunctionHandle("tformarray_resampler", [this](int, mxArray* plhs[], int nrhs,
                                                                                 const mxArray* prhs[]) {
            seen.nrhs = nrhs;
            seen.mDims = zoraru::Dims(prhs[1]);
            seen.m = zoraru::Real<double>(prhs[1]);
            seen.fsizeA = zoraru::Real<double>(prhs[4]);
            seen.fsizeB = zoraru::Real<double>(prhs[5]);
            seen.fDims = zoraru::Dims(prhs[6]);
            // An int16 -7 can't be mistaken for data of the double image of ones, so finding it in
            // output 1 shows that the function's result is passed on with its own class.
            plhs[0] = zoraru::MakeNumeric<std::int16_t>({-7}, {1, 1}).release();
        });
        R = ResamplerStruct("fill", Names({"linear"}));
        zoraru::SetField(R, 0, "resamp_fcn", std::move(handle));
    }
    TFormArrayCall Base(const std::vector<double>& tdimsB) {
        TFormArrayCall c;
        c.A = Image<double>(std::vector<double>(6, 1), {2, 3});
        c.R = Array(_mx2qv_DuplicateArray(R.get()));
        c.tdimsA = Row<double>({1, 2});
        c.tdimsB = Row<double>(tdimsB);
        return c;
    }
    zoraru::Result Run(const TFormArrayCall& c, int count = 7) {
        std::vector<const mxArray*> in = c.Inputs();
        // Cuts the list from its end: 7 leaves out the fill values, 6 the map as well.
        in.resize(static_cast<std::size_t>(count));
        zoraru::Result r = Call("TFormArrayMex", 1, in);
        EXPECT_TRUE(r.ok()) << r.error;
        return r;
    }

    TFormArraySeen seen;
    Array R;
};

}  // namespace

TEST_F(TFormArrayFunction, GridMapsInTheOrderOfTDimsB) {
    for (const std::vector<double>& order : {std::vector<double>{1, 2}, {2, 1}, {1, 3}}) {
        TFormArrayCall c = Base(order);
        c.size = Row<double>({2, 3});
        zoraru::Result r = Run(c);
        EXPECT_EQ(seen.nrhs, 8);
        // The sizes in TDimsB's order: [2, 3, 2], first coordinate fastest.
        EXPECT_EQ(seen.mDims, (std::vector<unsigned>{2, 3, 2}));
        // The first six values are the first coordinate of the 2 x 3 points, the last six the
        // second. They are equal for all three orders, because M follows the position in TDimsB
        // and not the dimension number.
        EXPECT_EQ(seen.m, (std::vector<double>{1, 2, 1, 2, 1, 2, 1, 1, 2, 2, 3, 3}));
        EXPECT_EQ(seen.fsizeA, (std::vector<double>{2, 3}));
        EXPECT_EQ(seen.fDims, (std::vector<unsigned>{0, 0}));  // no fill values: []
        EXPECT_EQ(Values<std::int16_t>(r), (std::vector<std::int16_t>{-7}));
    }
    // Left from the last order, {1, 3}: dimension 2 isn't named in TDimsB and gets size 1.
    EXPECT_EQ(seen.fsizeB, (std::vector<double>{2, 1, 3}));
    TFormArrayCall swapped = Base({2, 1});
    swapped.size = Row<double>({2, 3});
    Run(swapped, 6);
    // Here the sizes are sorted by dimension: TDimsB {2, 1} gives 2 to dimension 2 and 3 to
    // dimension 1.
    EXPECT_EQ(seen.fsizeB, (std::vector<double>{3, 2}));
}

TEST_F(TFormArrayFunction, MapsAndTransforms) {
    // A map without a transform arrives as it is.
    TFormArrayCall c = Base({1, 2});
    c.map = zoraru::MakeNumeric<double>({1.5, 2, 3, 4}, {2, 1, 2});
    c.fill = zoraru::MakeNumeric<double>({5}, {1, 1});
    Run(c, 8);
    EXPECT_EQ(seen.mDims, (std::vector<unsigned>{2, 1, 2}));
    EXPECT_EQ(seen.m, (std::vector<double>{1.5, 2, 3, 4}));
    EXPECT_EQ(seen.fDims, (std::vector<unsigned>{1, 1}));
    // With a transform the map's points are mapped through its inverse: x - 1, y - 2.
    c.tform = ShiftTForm(1, 2);
    Run(c, 8);
    EXPECT_EQ(seen.m, (std::vector<double>{0.5, 1, 1, 2}));
    // And the grid's.
    TFormArrayCall g = Base({1, 2});
    g.tform = ShiftTForm(1, 2);
    g.size = Row<double>({2, 1});
    Run(g);
    EXPECT_EQ(seen.mDims, (std::vector<unsigned>{2, 1, 2}));
    // The grid points (1, 1) and (2, 1) become (0, -1) and (1, -1).
    EXPECT_EQ(seen.m, (std::vector<double>{0, 1, -1, -1}));
}
