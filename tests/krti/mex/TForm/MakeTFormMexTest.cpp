// MakeTFormMex ("MakeTForm") through the embedded host; the made structs are mapped
// back through TFormFwdMex and TFormInvMex.
#include <cmath>

#include "TFormTestSupport.h"

namespace {

using zoraru::Array;

class MakeTForm : public EntryPointTest {
protected:
    zoraru::Result Make(const std::vector<const mxArray*>& inputs) {
        // A struct result brings its fields along: the count is checked at the test's end.
        zoraru::Result r = zoraru::Call("MakeTFormMex", 1, inputs);
        EXPECT_TRUE(r.ok()) << r.error;
        if (r.ok()) {
            EXPECT_EQ(FieldNamesOf(r.outputs[0].get()), TFormFields());
        }
        return r;
    }
    std::vector<double> Map(const char* name, const mxArray* tform, const std::vector<double>& u) {
        Array U = zoraru::MakeNumeric<double>(u, {static_cast<unsigned>(u.size() / 2), 2});
        zoraru::Result r = Call(name, 1, {tform, U.get()});
        EXPECT_TRUE(r.ok()) << r.error;
        return r.ok() ? Values<double>(r) : std::vector<double>();
    }
};

TEST_F(MakeTForm, AffineFromMatrixAndFromPoints) {
    Array type = Text("affine");
    Array A = MatrixFromRows({{2, 0}, {0, 2}, {2, 3}});
    zoraru::Result m = Make({type.get(), A.get()});
    const mxArray* s = m.outputs[0].get();
    EXPECT_EQ(zoraru::Text(FieldOf(s, "forward_fcn")), "fwd_affine");
    EXPECT_EQ(zoraru::Text(FieldOf(s, "inverse_fcn")), "inv_affine");
    EXPECT_EQ(zoraru::Real<double>(FieldOf(s, "ndims_in")), std::vector<double>{2});
    const mxArray* tdata = FieldOf(s, "tdata");
    EXPECT_EQ(FieldNamesOf(tdata), (std::vector<std::string>{"T", "Tinv"}));
    EXPECT_EQ(zoraru::Real<double>(FieldOf(tdata, "T")), (std::vector<double>{2, 0, 2, 0, 2, 3, 0, 0, 1}));
    ExpectNear(zoraru::Real<double>(FieldOf(tdata, "Tinv")), {0.5, 0, -1, 0, 0.5, -1.5, 0, 0, 1}, 1e-15, "Tinv");
    // Three pairs give the same transform: U = [0 0; 1 0; 0 1] onto [2 3; 4 3; 2 5].
    Array U = MatrixFromRows({{0, 0}, {1, 0}, {0, 1}}), X = MatrixFromRows({{2, 3}, {4, 3}, {2, 5}});
    Array upper = Text("AFFINE");
    zoraru::Result p = Make({upper.get(), U.get(), X.get()});
    ExpectNear(zoraru::Real<double>(FieldOf(FieldOf(p.outputs[0].get(), "tdata"), "T")),
               {2, 0, 2, 0, 2, 3, 0, 0, 1}, 1e-12, "from points");
    ExpectNear(Map("TFormFwdMex", p.outputs[0].get(), {1, -1, 2, 0.5}), {4, 0, 7, 4}, 1e-12, "forward");
    ExpectNear(Map("TFormInvMex", p.outputs[0].get(), {4, 0, 7, 4}), {1, -1, 2, 0.5}, 1e-12, "back");
}

TEST_F(MakeTForm, ProjectiveFromMatrixAndFromFourPairs) {
    Array type = Text("Projective");
    Array U = MatrixFromRows({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    Array X = MatrixFromRows({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    zoraru::Result p = Make({type.get(), U.get(), X.get()});
    ExpectNear(zoraru::Real<double>(FieldOf(FieldOf(p.outputs[0].get(), "tdata"), "T")),
               {2, 0, 0, 0, 2, 0, 0, 0, 1}, 1e-12, "square");
    // A general quadrilateral: every pair is met.
    Array Q = MatrixFromRows({{1, 1}, {5, 2}, {6, 7}, {0, 4}});
    zoraru::Result q = Make({type.get(), U.get(), Q.get()});
    ExpectNear(Map("TFormFwdMex", q.outputs[0].get(), {0, 1, 1, 0, 0, 0, 1, 1}), {1, 5, 6, 0, 1, 2, 7, 4}, 1e-9,
               "quad");
    Array P = MatrixFromRows({{1, 0, 0}, {0, 1, 0}, {0, 0, -1}});
    zoraru::Result n = Make({type.get(), P.get()});
    ExpectNear(Map("TFormFwdMex", n.outputs[0].get(), {1, 2}), {-1, -2}, 0, "negative last element");
}

TEST_F(MakeTForm, BoxFromBoundsAndSize) {
    Array type = Text("box");
    Array in = MatrixFromRows({{0, 2}, {8, 2}}), out = MatrixFromRows({{0, 5}, {32, 5}});
    zoraru::Result b = Make({type.get(), in.get(), out.get()});
    const mxArray* tdata = FieldOf(b.outputs[0].get(), "tdata");
    EXPECT_EQ(zoraru::Real<double>(FieldOf(tdata, "scale")), (std::vector<double>{4, 1}));
    EXPECT_EQ(zoraru::Real<double>(FieldOf(tdata, "shift")), (std::vector<double>{0, 3}));
    EXPECT_EQ(DimsOf(Array(_mx2qv_DuplicateArray(FieldOf(tdata, "scale")))), (std::vector<unsigned>{1, 2}));
    EXPECT_EQ(Map("TFormFwdMex", b.outputs[0].get(), {3, 1}), (std::vector<double>{12, 4}));
    EXPECT_EQ(Map("TFormInvMex", b.outputs[0].get(), {12, 4}), (std::vector<double>{3, 1}));
    Array size = Row<double>({256, 256}), low = Row<double>({0, 0}), high = Row<double>({1, 1});
    zoraru::Result s = Make({type.get(), size.get(), low.get(), high.get()});
    const mxArray* t2 = FieldOf(s.outputs[0].get(), "tdata");
    ExpectNear(zoraru::Real<double>(FieldOf(t2, "scale")), {1 / 255.0, 1 / 255.0}, 1e-17, "scale");
    ExpectNear(zoraru::Real<double>(FieldOf(t2, "shift")), {-1 / 255.0, -1 / 255.0}, 1e-17, "shift");
}

TEST_F(MakeTForm, CustomCopiesItsParameters) {
    Array type = Text("Custom"), two = zoraru::MakeNumeric<int>({2}, {1, 1}), three = zoraru::MakeScalar(3);
    Array f = zoraru::MakeFunctionHandle("myfwd", [](int, mxArray**, int, const mxArray**) {});
    Array none = zoraru::MakeNumeric<double>({}, {0, 0}), data = Row<double>({1, 2, 3});
    zoraru::Result c = Make({type.get(), two.get(), three.get(), f.get(), none.get(), data.get()});
    const mxArray* s = c.outputs[0].get();
    EXPECT_EQ(_mx2qv_GetClassID(FieldOf(s, "ndims_in")), _mx2qv_GetClassID(two.get()));
    EXPECT_EQ(zoraru::Real<double>(FieldOf(s, "ndims_out")), std::vector<double>{3});
    EXPECT_EQ(zoraru::detail::Count(FieldOf(s, "inverse_fcn")), 0u);
    EXPECT_EQ(zoraru::Real<double>(FieldOf(s, "tdata")), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(ErrorOf("MakeTFormMex", 1, {type.get(), two.get(), three.get(), none.get(), none.get(), data.get()}),
              Msg("'ForwardFunc' and 'InverseFunc' cannot be both empty"));
}

TEST_F(MakeTForm, CompositeCountsFromTheChainEnds) {
    Array type = Text("Composite");
    Array a = TFormStruct(3, 2, "", "g", Array()), b = TFormStruct(2, 3, "", "h", Array());
    // The chain a(b(x)): b takes 2 and gives 3, a takes 3 and gives 2.
    zoraru::Result c = Make({type.get(), a.get(), b.get()});
    const mxArray* s = c.outputs[0].get();
    EXPECT_EQ(zoraru::Real<double>(FieldOf(s, "ndims_in")), std::vector<double>{2});
    EXPECT_EQ(zoraru::Real<double>(FieldOf(s, "ndims_out")), std::vector<double>{2});
    EXPECT_EQ(zoraru::Text(FieldOf(s, "forward_fcn")), "fwd_composite");
    EXPECT_EQ(zoraru::Text(FieldOf(s, "inverse_fcn")), "inv_composite");
    EXPECT_EQ(DimsOf(Array(_mx2qv_DuplicateArray(FieldOf(s, "tdata")))), (std::vector<unsigned>{1, 2}));
    EXPECT_EQ(zoraru::Text(FieldOf(FieldOf(s, "tdata"), "inverse_fcn", 1)), "h");
    // The struct-array form takes the same members.
    Array list = zoraru::MakeStruct({1, 2}, TFormFields());
    zoraru::SetField(list, 0, "ndims_in", zoraru::MakeScalar(3));
    zoraru::SetField(list, 0, "ndims_out", zoraru::MakeScalar(2));
    zoraru::SetField(list, 1, "ndims_in", zoraru::MakeScalar(2));
    zoraru::SetField(list, 1, "ndims_out", zoraru::MakeScalar(3));
    zoraru::Result l = Make({type.get(), list.get()});
    EXPECT_EQ(zoraru::Real<double>(FieldOf(l.outputs[0].get(), "ndims_in")), std::vector<double>{2});
    EXPECT_EQ(ErrorOf("MakeTFormMex", 1, {type.get(), b.get(), b.get()}), Msg("TForms dimensions must be consistent"));
    EXPECT_EQ(ErrorOf("MakeTFormMex", 1, {type.get(), list.get(), a.get()}), Msg("Expecting TForm struct"));
    Array emptyList = zoraru::MakeStruct({0, 0}, TFormFields());
    EXPECT_EQ(ErrorOf("MakeTFormMex", 1, {type.get(), emptyList.get()}), Msg("Expecting TForm struct"));
    Array other = zoraru::MakeStruct({1, 1}, {"a"});
    EXPECT_EQ(ErrorOf("MakeTFormMex", 1, {type.get(), other.get()}), Msg("Expecting TForm struct"));
}

TEST_F(MakeTForm, Errors) {
    Array affine = Text("Affine"), projective = Text("Projective"), custom = Text("Custom"), box = Text("Box");
    Array aff = Text("aff"), one = zoraru::MakeScalar(1), cell = zoraru::MakeCell({1, 1});
    Array A22 = MatrixFromRows({{1, 0}, {0, 1}}), A34 = MatrixFromRows({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}});
    Array A32 = MatrixFromRows({{1, 0}, {0, 1}, {0, 0}});
    Array A3 = zoraru::MakeNumeric<double>(std::vector<double>(18, 1), {3, 3, 2});
    Array colinear = MatrixFromRows({{0, 0}, {1, 1}, {2, 2}}), U23 = MatrixFromRows({{0, 0, 1}, {1, 0, 1}});
    Array quadLine = MatrixFromRows({{0, 0}, {1, 0}, {2, 1}, {3, 2}});
    Array square = MatrixFromRows({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    Array in3 = MatrixFromRows({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}), in = MatrixFromRows({{2}, {2}}),
          outBad = MatrixFromRows({{5}, {6}});
    Array size = Row<double>({4, 4}), low3 = Row<double>({0, 0, 0}), fname = Text("f");
    struct Case {
        std::vector<const mxArray*> inputs;
        std::string message;
    };
    const Case cases[] = {
        {{affine.get()}, ""},
        {{aff.get(), one.get()}, "#Affine, Projective, Custom, Box, Composite"},
        {{affine.get(), A22.get(), A22.get(), A22.get()}, Msg("'Affine' TForm can have 1 or 2 parameters.")},
        {{projective.get(), A22.get(), A22.get(), A22.get()}, Msg("'Projective' TForm can have 1 or 2 parameters.")},
        {{custom.get(), one.get(), one.get(), one.get(), one.get()}, Msg("'Custom' TForm must have 5 parameters.")},
        {{box.get(), one.get()}, Msg("'Box' TForm can have 2 or 3 parameters.")},
        {{affine.get(), A22.get()}, Msg("Input matrix must be at least of size 2 x 2")},
        {{projective.get(), A22.get()}, Msg("Input matrix must be at least of size 2 x 2")},
        {{affine.get(), A34.get()}, Msg("Input matrix must be square or N x (N-1)")},
        {{projective.get(), A32.get()}, Msg("Input matrix must be square")},
        {{affine.get(), A3.get()}, "#1"},
        {{affine.get(), A32.get(), cell.get()}, "#2"},
        {{affine.get(), colinear.get(), A32.get()}, Msg("Input points cannot be colinear")},
        {{affine.get(), U23.get(), A32.get()}, Msg("Expecting first transfomation parameter to be 2 by 3 matrix")},
        {{affine.get(), A32.get(), U23.get()}, Msg("Expecting second transfomation parameter to be 2 by 3 matrix")},
        {{projective.get(), A32.get(), square.get()}, Msg("Expecting first transfomation parameter to be 2 by 4 matrix")},
        {{projective.get(), quadLine.get(), square.get()}, Msg("Input points cannot be colinear")},
        {{projective.get(), square.get(), quadLine.get()}, Msg("Input points cannot be colinear")},
        {{box.get(), in.get(), outBad.get()}, Msg("Degenerated borders")},
        {{box.get(), in3.get(), in3.get()}, Msg("'InBounds' must be of width = 2")},
        {{box.get(), in.get(), in3.get()}, Msg("'InBounds' and 'OutBounds' must be of the same size")},
        {{box.get(), size.get(), low3.get(), size.get()}, Msg("Sizes mismatch")},
        {{custom.get(), one.get(), one.get(), fname.get(), one.get(), one.get()}, "#3"},
    };
    for (const Case& c : cases) {
        const std::string error = ErrorOf("MakeTFormMex", 1, c.inputs);
        if (c.message.empty() || c.message[0] == '#')
            EXPECT_NE(error.find(c.message.empty() ? "MakeTForm" : c.message.substr(c.message[0] == '#' && c.message.size() > 3 ? 1 : 0)), std::string::npos) << c.message << " / " << error;
        else
            EXPECT_EQ(error, c.message);
    }
    EXPECT_NE(ErrorOf("MakeTFormMex", 0, {affine.get(), A32.get()}).find("MakeTForm"), std::string::npos);
}

}  // namespace
