// TFormFwdMex and TFormInvMex ("TFormFwd", "TFormInv") through the embedded host.
#include <cmath>
#include <limits>

#include "TFormTestSupport.h"

namespace {

using zoraru::Array;

// (x, y) -> (2x + 0.5y + 3, -x + 1.5y + 4).
const std::vector<std::vector<double>> kAffineRows = {{2, -1}, {0.5, 1.5}, {3, 4}};

// Applies the map of kAffineRows by hand. The result holds all x values and then all y values, as
// in a P x 2 matrix, so coordinate i of point p is at p + i * P. For example (1, 2) gives (2 + 1 +
// 3, -1 + 3 + 4) = (6, 6). Both inputs must have the same length.
std::vector<double> AffineOf(const std::vector<double>& xs, const std::vector<double>& ys) {
    std::vector<double> out(xs.size() * 2);
    for (std::size_t p = 0; p < xs.size(); ++p) {
        out[p] = 2 * xs[p] + 0.5 * ys[p] + 3;
        out[p + xs.size()] = -xs[p] + 1.5 * ys[p] + 4;
    }
    return out;
}

class TFormMap : public EntryPointTest {
protected:
    // A failure is recorded without ending the test, and the failed Result still comes back.
    // CallingFormsAndShapes asks r.ok() again before it reads the outputs.
    zoraru::Result Map(const std::string& name, int nlhs, const std::vector<const mxArray*>& inputs) {
        zoraru::Result r = Call(name, nlhs, inputs);
        EXPECT_TRUE(r.ok()) << name << ": " << r.error;
        return r;
    }
};

TEST_F(TFormMap, AffineMapsByTheHandWorkedFormulaAndBack) {
    const std::vector<double> xs = {0, 1, -2, 3.5, 10}, ys = {0, 2, 1, -4, 0.25};
    std::vector<double> u = xs;
    u.insert(u.end(), ys.begin(), ys.end());
    Array U = zoraru::MakeNumeric<double>(u, {5, 2});
    Array T = AffineTForm(kAffineRows);
    zoraru::Result f = Map("TFormFwdMex", 1, {T.get(), U.get()});
    EXPECT_EQ(DimsOf(f.outputs[0]), (std::vector<unsigned>{5, 2}));
    ExpectNear(Values<double>(f), AffineOf(xs, ys), 1e-12, "forward");
    // The mapped points go straight back in, so this checks the inverse against the input and not
    // against a second formula. Rounding on the way there and back calls for the tolerance.
    zoraru::Result b = Map("TFormInvMex", 1, {T.get(), f.outputs[0].get()});
    ExpectNear(Values<double>(b), u, 1e-12, "back");
    // The older order gives the same.
    zoraru::Result g = Map("TFormFwdMex", 1, {U.get(), T.get()});
    // Only the order of the arguments differs, so the arithmetic is the same and the values must
    // match exactly, as they must for the inverse below.
    EXPECT_EQ(Values<double>(g), Values<double>(f));
    zoraru::Result h = Map("TFormInvMex", 1, {f.outputs[0].get(), T.get()});
    EXPECT_EQ(Values<double>(h), Values<double>(b));
}

TEST_F(TFormMap, CallingFormsAndShapes) {
    Array T = AffineTForm(kAffineRows);
    struct Case {
        std::vector<unsigned> dims;  // of U, or of U1 and U2 when separate
        bool separate;
        int nlhs;
        std::vector<unsigned> want;  // dims of every output
    };
    // A single array has its coordinates along the last dimension, so 3 x 4 x 2 holds 12 points.
    // Separate arrays keep their shape and gain a last dimension of 2, except that 4 x 1 columns
    // join to 4 x 2 and not 4 x 1 x 2. A 1 x 4 row does become 1 x 4 x 2. With two outputs each
    // coordinate has an array of its own.
    const Case cases[] = {
        {{5, 2}, false, 1, {5, 2}}, {{5, 2}, false, 2, {5, 1}},  {{3, 4}, true, 1, {3, 4, 2}},
        {{3, 4}, true, 2, {3, 4}},  {{1, 4}, true, 1, {1, 4, 2}}, {{4, 1}, true, 1, {4, 2}},
        {{4, 1}, true, 2, {4, 1}},  {{0, 2}, false, 1, {0, 2}},  {{3, 4, 2}, false, 1, {3, 4, 2}},
        {{3, 4, 2}, false, 2, {3, 4}},
    };
    for (const Case& c : cases) {
        std::size_t n = 1;
        for (unsigned d : c.dims) n *= d;
        const std::vector<double> a = Pattern<double>(n, 50, 3), b = Pattern<double>(n, 50, 11);
        std::vector<double> xs, ys;
        std::vector<const mxArray*> inputs = {T.get()};
        Array U1, U2;
        if (c.separate) {
            U1 = zoraru::MakeNumeric<double>(a, c.dims);
            U2 = zoraru::MakeNumeric<double>(b, c.dims);
            inputs.push_back(U1.get());
            inputs.push_back(U2.get());
            xs = a;
            ys = b;
        } else {
            U1 = zoraru::MakeNumeric<double>(a, c.dims);
            inputs.push_back(U1.get());
            // The coordinates of a single array lie one after the other in memory whatever its
            // shape, so the first half is x and the second half y. For 0 x 2 both halves are
            // empty.
            xs.assign(a.begin(), a.begin() + n / 2);
            ys.assign(a.begin() + n / 2, a.end());
        }
        const std::vector<double> want = AffineOf(xs, ys);
        const std::string what = std::to_string(c.dims[0]) + "x" + std::to_string(c.dims[1]) +
                                 (c.separate ? " separate" : " single") + ", " + std::to_string(c.nlhs) + " out";
        zoraru::Result r = Map("TFormFwdMex", c.nlhs, inputs);
        if (!r.ok()) continue;
        ASSERT_EQ(r.outputs.size(), static_cast<std::size_t>(c.nlhs)) << what;
        if (c.nlhs == 1) {
            EXPECT_EQ(DimsOf(r.outputs[0]), c.want) << what;
            ExpectNear(Values<double>(r), want, 1e-12, what);
        } else {
            const std::size_t P = xs.size();
            for (int i = 0; i < c.nlhs; ++i) {
                EXPECT_EQ(zoraru::detail::Count(r.outputs[i].get()), P) << what;
                if (c.dims.size() > 2 || c.separate) {
                    EXPECT_EQ(DimsOf(r.outputs[i]), c.want) << what;
                }
                // Output i holds coordinate i, so it is compared with the slice of P values that
                // starts at i * P in the expected result.
                ExpectNear(Values<double>(r, i), std::vector<double>(want.begin() + i * P, want.begin() + (i + 1) * P),
                           1e-12, what);
            }
        }
    }
}

TEST_F(TFormMap, ProjectiveDividesByTheLastCoordinateAndKeepsAZeroDenominator) {
    // [x y 1] * T = [x, y, 1 - x]: (x, y) -> (x, y) / (1 - x).
    Array T = ProjectiveTForm({{1, 0, -1}, {0, 1, 0}, {0, 0, 1}});
    // The points are (0.5, 1), (2, 3), (1, 2) and (0, 5), with denominators 0.5, -1, 0 and 1. The
    // first becomes (1, 2), and the second (-2, -3), which shows that a negative denominator is
    // allowed.
    Array U = zoraru::MakeNumeric<double>({0.5, 2, 1, 0, 1, 3, 2, 5}, {4, 2});
    zoraru::Result f = Map("TFormFwdMex", 1, {T.get(), U.get()});
    const std::vector<double> out = Values<double>(f);
    ASSERT_EQ(out.size(), 8u);
    EXPECT_DOUBLE_EQ(out[0], 1);
    EXPECT_DOUBLE_EQ(out[4], 2);
    EXPECT_DOUBLE_EQ(out[1], -2);
    EXPECT_DOUBLE_EQ(out[5], -3);
    // The division by zero is not reported as an error. It leaves non-finite values for this point
    // alone, and the point after it is mapped as usual.
    EXPECT_FALSE(std::isfinite(out[2]));  // x = 1: denominator 0
    EXPECT_FALSE(std::isfinite(out[6]));
    EXPECT_DOUBLE_EQ(out[3], 0);
    EXPECT_DOUBLE_EQ(out[7], 5);
    // The finite points come back through the inverse.
    Array X = zoraru::MakeNumeric<double>({1, -2, 0, 2, -3, 5}, {3, 2});
    zoraru::Result b = Map("TFormInvMex", 1, {T.get(), X.get()});
    ExpectNear(Values<double>(b), {0.5, 2, 0, 1, 3, 5}, 1e-12, "back");
}

TEST_F(TFormMap, KindNamesIgnoreCaseAndMayBeHandles) {
    const std::vector<double> u = {1, 2, 3, 4};
    Array U = zoraru::MakeNumeric<double>(u, {2, 2});
    const std::vector<double> want = AffineOf({1, 2}, {3, 4});
    Array upper = TFormStruct(2, 2, "", "INV_AFFINE", MatrixTData(MatrixFromRows(kAffineRows)));
    ExpectNear(Values<double>(Map("TFormFwdMex", 1, {upper.get(), U.get()})), want, 1e-12, "upper case");
    Array handle = TFormStruct(2, 2, "", "", MatrixTData(MatrixFromRows(kAffineRows)));
    // The body of the handle is empty, so the mapping can succeed only if the handle's name is
    // used to find the kind.
    zoraru::SetField(handle, 0, "inverse_fcn",
                     zoraru::MakeFunctionHandle("inv_affine", [](int, mxArray**, int, const mxArray**) {}));
    ExpectNear(Values<double>(Map("TFormFwdMex", 1, {handle.get(), U.get()})), want, 1e-12, "handle");
    // A sixth field after tdata is ignored; tdata's first field is the matrix whatever its name.
    Array wide = zoraru::MakeStruct({1, 1}, {"ndims_in", "ndims_out", "forward_fcn", "inverse_fcn", "tdata", "extra"});
    zoraru::SetField(wide, 0, "ndims_in", zoraru::MakeScalar(2));
    zoraru::SetField(wide, 0, "ndims_out", zoraru::MakeScalar(2));
    zoraru::SetField(wide, 0, "inverse_fcn", Text("inv_affine"));
    // The matrix goes into the first field although that is called Tinv, and the field called T
    // stays unset. Reading by name instead of by position would find no matrix.
    Array swapped = zoraru::MakeStruct({1, 1}, {"Tinv", "T"});
    zoraru::SetField(swapped, 0, "Tinv", MatrixFromRows(kAffineRows));
    zoraru::SetField(wide, 0, "tdata", std::move(swapped));
    ExpectNear(Values<double>(Map("TFormFwdMex", 1, {wide.get(), U.get()})), want, 1e-12, "sixth field");
}

TEST_F(TFormMap, ErrorsInOrder) {
    Array T = AffineTForm(kAffineRows);
    Array U52 = zoraru::MakeNumeric<double>(Pattern<double>(10, 9), {5, 2});
    // U34 and U43 both hold 12 values, so passing them together fails only if the shapes are
    // compared and not just the element counts.
    Array U34 = zoraru::MakeNumeric<double>(Pattern<double>(12, 9), {3, 4});
    Array U43 = zoraru::MakeNumeric<double>(Pattern<double>(12, 9), {4, 3});
    Array U13 = zoraru::MakeNumeric<double>({1, 2, 3}, {1, 3});
    Array U50 = zoraru::MakeNumeric<double>({}, {5, 0});
    Array single = zoraru::MakeNumeric<float>(Pattern<float>(10, 9), {5, 2});
    Array nan = zoraru::MakeNumeric<double>({1, std::numeric_limits<double>::quiet_NaN(), 3, 4}, {2, 2});
    Array plain = zoraru::MakeStruct({1, 1}, {"a"});
    Array two = zoraru::MakeStruct({1, 2}, TFormFields());
    Array cell = zoraru::MakeCell({1, 1});
    // Its tdata is valid but both names are empty, so there is no kind to choose and the tform
    // counts as empty.
    Array empty = TFormStruct(2, 2, "", "", MatrixTData(MatrixFromRows(kAffineRows)));
    Array notStruct = TFormStruct(2, 2, "", "inv_affine", MatrixFromRows(kAffineRows));
    // A numeric matrix of the wrong class and a text are refused with different messages, so the
    // two structs reach two separate checks of the same field.
    Array intMatrix = TFormStruct(2, 2, "", "inv_affine", MatrixTData(zoraru::MakeNumeric<int>({1, 0, 0, 0, 1, 0}, {3, 2})));
    Array textField = TFormStruct(2, 2, "", "inv_affine", MatrixTData(Text("abc")));
    // Off by 1e-7 in the last element and already refused, so the tolerance of the last-column
    // check must be smaller than that.
    Array badColumn = AffineTForm({{1, 0, 0}, {0, 1, 0}, {0, 0, 1.0000001}});
    // The linear part has the determinant 1 * 4 - 2 * 2 = 0. Its last column is not given, so the
    // matrix passes the shape checks and fails only when it is inverted.
    Array singular = AffineTForm({{1, 2}, {2, 4}, {0, 0}});
    // The last element is positive but tiny, and it is refused all the same, so the check compares
    // with a small threshold and not with zero itself.
    Array smallProj = ProjectiveTForm({{1, 0, 0}, {0, 1, 0}, {0, 0, 1e-8}});
    // The affine kind accepts this 3 x 2 matrix, as the other tests show. The projective kind
    // needs the third column for its denominator and takes only a square one.
    Array nonSquare = TFormStruct(2, 2, "", "inv_projective", MatrixTData(MatrixFromRows(kAffineRows)));
    Array handle = zoraru::MakeFunctionHandle("h", [](int, mxArray**, int, const mxArray**) {});
    Array kindField = TFormStruct(2, 2, "", "", MatrixTData(MatrixFromRows(kAffineRows)));
    zoraru::SetField(kindField, 0, "inverse_fcn", zoraru::MakeScalar(3));
    struct Case {
        const char* name;
        int nlhs;
        std::vector<const mxArray*> inputs;
        std::string message;
    };
    // The first argument decides which message applies: a struct that is no tform is named as a
    // bad first input, while a numeric first argument leads to the check of the (U, TForm) form.
    // That form takes exactly two arguments, so U52 followed by T twice is refused.
    const Case cases[] = {
        {"TFormFwdMex", 0, {T.get(), U52.get()}, "TFormFwd"},
        {"TFormInvMex", 1, {T.get()}, "TFormInv"},
        {"TFormFwdMex", 1, {plain.get(), U52.get()}, Msg("First input is expected to be of a TForm struct")},
        {"TFormFwdMex", 1, {two.get(), U52.get()}, Msg("First input is expected to be of a TForm struct")},
        {"TFormFwdMex", 1, {U52.get(), T.get(), T.get()},
         Msg("Expecting input argument of the form (TForm,U1,U2,..,Un) or (U,TForm)")},
        {"TFormFwdMex", 1, {U52.get(), U52.get()},
         Msg("Expecting input argument of the form (TForm,U1,U2,..,Un) or (U,TForm)")},
        {"TFormFwdMex", 1, {U52.get(), plain.get()},
         Msg("Expecting input argument of the form (TForm,U1,U2,..,Un) or (U,TForm)")},
        {"TFormFwdMex", 1, {cell.get(), T.get()}, Msg("Coordinates arguments must be numeric arrays")},
        {"TFormInvMex", 1, {T.get(), cell.get()}, Msg("Coordinates arguments must be numeric arrays")},
        {"TFormFwdMex", 1, {T.get(), U34.get(), U43.get()},
         Msg("Dimensions of coordinates U1,U2 ... Un must be identical")},
        {"TFormFwdMex", 1, {T.get(), U34.get(), handle.get()}, Msg("Internal Error: Dynamic cast faild")},
        {"TFormFwdMex", 3, {T.get(), U52.get()}, Msg("Output coordinates must be consistent with TForm")},
        {"TFormInvMex", 1, {T.get(), U13.get()}, Msg("Input coordinates must be consistent with TForm")},
        {"TFormFwdMex", 1, {T.get(), U50.get()}, Msg("Input coordinates must be consistent with TForm")},
        {"TFormFwdMex", 1, {T.get(), U34.get(), U34.get(), U34.get()},
         Msg("Input coordinates must be consistent with TForm")},
        {"TFormFwdMex", 1, {empty.get(), U52.get()}, Msg("TForm is empty")},
        {"TFormFwdMex", 1, {kindField.get(), U52.get()}, Msg("Types Mismatch")},
        {"TFormFwdMex", 1, {notStruct.get(), U52.get()}, Msg("Expecting TData to be of struct type")},
        {"TFormFwdMex", 1, {textField.get(), U52.get()}, Msg("Expecting TData field to be of numeric type")},
        {"TFormFwdMex", 1, {intMatrix.get(), U52.get()}, Msg("Types Mismatch")},
        {"TFormFwdMex", 1, {badColumn.get(), U52.get()}, Msg("Matrix last column must be of the form [0;0;...;0;1]")},
        {"TFormFwdMex", 1, {smallProj.get(), U52.get()}, Msg("Matrix last element must be > 0")},
        {"TFormFwdMex", 1, {nonSquare.get(), U52.get()}, Msg("Input matrix must be square")},
    };
    for (const Case& c : cases) {
        const std::string error = ErrorOf(c.name, c.nlhs, c.inputs);
        // The bare names stand for a wrong number of arguments, where only the function's name is
        // looked for in the text. Other messages have to match in full.
        if (c.message == "TFormFwd" || c.message == "TFormInv")
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
        else
            EXPECT_EQ(error, c.message) << c.name;
    }
    // Argument checks of the coordinates: single precision and NaN are refused.
    EXPECT_NE(ErrorOf("TFormFwdMex", 1, {T.get(), single.get()}).find("#2"), std::string::npos);
    // "#2" is the position of the coordinates in the call. Only this part of the text is pinned,
    // so the rest of the wording may change.
    EXPECT_NE(ErrorOf("TFormInvMex", 1, {T.get(), nan.get()}).find("#2"), std::string::npos);
    // A singular linear part fails in the inversion.
    EXPECT_FALSE(ErrorOf("TFormFwdMex", 1, {singular.get(), U52.get()}).empty());
}

}  // namespace
