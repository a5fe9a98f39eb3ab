// FitCP2ModelMex ("FitCP2Model"): control points made by known transforms are fitted
// and the returned tform structs map them back through TFormFwdMex / TFormInvMex.
#include <cmath>

#include "TFormTestSupport.h"

namespace {

using zoraru::Array;

// Builds an n-by-2 array in column-major order: all x values first, then all y values. {0, 1, 0}
// with {0, 0, 1} becomes the rows (0,0), (1,0), (0,1). The row count comes from xs alone, so ys
// must have the same length.
Array PointMatrix(const std::vector<double>& xs, const std::vector<double>& ys) {
    std::vector<double> v = xs;
    v.insert(v.end(), ys.begin(), ys.end());
    return zoraru::MakeNumeric<double>(v, {static_cast<unsigned>(xs.size()), 2});
}

struct PointSet {
    std::vector<double> x, y;
};

// n points spread over [-3, 5] x [-2, 4], none three on a line for small n.
PointSet Spread(int n) {
    PointSet s;
    for (int i = 0; i < n; ++i) {
        // The multiplier 7 scatters x over the range, but it shares a factor with n = 7 and n =
        // 14. For n = 7 the remainder is 0 at every i, and only the 0.1 * i term keeps the x
        // values apart.
        s.x.push_back(-3 + 8.0 * ((i * 7) % n) / n + 0.1 * i);
        // The quadratic term matters most when n is a multiple of 3. For n = 3 the remainder is 1
        // each time, so y would be 0 at all three points, which lie on a line; with the term they
        // become 0, 0.05 and 0.2, and an affine fit is possible.
        s.y.push_back(-2 + 6.0 * ((i * 3 + 1) % n) / n + 0.05 * i * i);
    }
    return s;
}

// Fit runs the model fit and checks what the models have in common; Map then sends points through
// the fitted struct. Both record a failure themselves and return something empty, so a test can go
// on with its next case.
class FitCP2Model : public EntryPointTest {
protected:
    // The fitted struct; it brings its fields along, so the count is checked at the end.
    Array Fit(const mxArray* in, const mxArray* ref, const std::string& model, const mxArray* parameter = nullptr) {
        // Owns the model name while its raw pointer sits in inputs, so it has to live until the
        // call returns.
        Array name = Text(model);
        std::vector<const mxArray*> inputs = {in, ref, name.get()};
        // Without a parameter the call gets three inputs, not a null fourth one, so the optional
        // argument is really absent.
        if (parameter != nullptr) inputs.push_back(parameter);
        zoraru::Result r = zoraru::Call("FitCP2ModelMex", 1, inputs);
        EXPECT_TRUE(r.ok()) << model << ": " << r.error;
        if (!r.ok()) return Array();
        EXPECT_EQ(FieldNamesOf(r.outputs[0].get()), TFormFields());
        EXPECT_EQ(zoraru::Real<double>(FieldOf(r.outputs[0].get(), "ndims_in")), std::vector<double>{2});
        EXPECT_EQ(zoraru::Real<double>(FieldOf(r.outputs[0].get(), "ndims_out")), std::vector<double>{2});
        // The element is part of a local object, which a plain return would not move, so the move
        // is spelled out to hand ownership to the caller.
        return std::move(r.outputs[0]);
    }
    // Returns the mapped points flattened by column, first coordinates and then second ones, which
    // is the layout PointMatrix produces. The result can therefore be compared directly with the
    // values of a point array.
    std::vector<double> Map(const char* name, const mxArray* tform, const mxArray* points) {
        zoraru::Result r = Call(name, 1, {tform, points});
        EXPECT_TRUE(r.ok()) << r.error;
        return r.ok() ? Values<double>(r) : std::vector<double>();
    }
};

// Each case computes reference points from a known map, fits, and then checks both directions: in
// points forward onto reference points, and reference points back. The maps belong to the fitted
// model's family, so extra points, as in the seven-point affine case, still leave no residual.
TEST_F(FitCP2Model, MatrixModelsMapInPointsOntoReferencePoints) {
    struct Case {
        const char* model;
        int n;
        // (x, y) -> (u, v)
        void (*map)(double, double, double&, double&);
        const char* fwd;
    };
    // The differing letter case of the names is deliberate: "Affine" and "affine", or "Similarity"
    // and "SIMILARITY", must select the same model. Four pairs give the projective case eight
    // equations for its eight unknowns.
    const Case cases[] = {
        {"Affine", 3, [](double x, double y, double& u, double& v) { u = 2 * x - 0.5 * y + 3; v = 0.25 * x + 1.5 * y - 1; },
         "fwd_affine"},
        {"affine", 7, [](double x, double y, double& u, double& v) { u = -x + 0.3 * y; v = 2 * x + y + 10; },
         "fwd_affine"},
        {"Projective", 4,
         [](double x, double y, double& u, double& v) {
             // The divisor has to stay away from zero on the sample points. For the four points of
             // Spread(4) it runs from about 0.958 to 1.07; the first one, (-3, -0.5), gives 0.98.
             const double w = 0.01 * x - 0.02 * y + 1;
             u = (1.2 * x + 0.1 * y + 2) / w;
             v = (-0.2 * x + 0.9 * y - 1) / w;
         },
         "fwd_projective"},
        // Rotation by 30 degrees, scale 1.5, shift (2, -1).
        {"NonReflective Similarity", 2,
         [](double x, double y, double& u, double& v) {
             // Scale and angle are folded into c and s, so with the shift there are four unknowns,
             // and two point pairs supply exactly four equations.
             const double c = 1.5 * std::cos(M_PI / 6), s = 1.5 * std::sin(M_PI / 6);
             u = c * x - s * y + 2;
             v = s * x + c * y - 1;
         },
         "fwd_affine"},
        {"Similarity", 4,
         [](double x, double y, double& u, double& v) {
             const double c = 0.5 * std::cos(1.0), s = 0.5 * std::sin(1.0);
             u = c * x - s * y - 4;
             v = s * x + c * y + 3;
         },
         "fwd_affine"},
        // The same with the x axis mirrored first.
        {"SIMILARITY", 4,
         [](double x, double y, double& u, double& v) {
             // Negating c in u and s in v replaces x by -x. The determinant turns from 0.25 to
             // -0.25, so a fit that tried only unmirrored similarities could not reproduce these
             // points.
             const double c = 0.5 * std::cos(1.0), s = 0.5 * std::sin(1.0);
             u = -c * x - s * y - 4;
             v = -s * x + c * y + 3;
         },
         "fwd_affine"},
    };
    for (const Case& c : cases) {
        const PointSet in = Spread(c.n);
        PointSet ref;
        for (int i = 0; i < c.n; ++i) {
            double u = 0, v = 0;
            c.map(in.x[i], in.y[i], u, v);
            ref.x.push_back(u);
            ref.y.push_back(v);
        }
        Array I = PointMatrix(in.x, in.y), R = PointMatrix(ref.x, ref.y);
        Array T = Fit(I.get(), R.get(), c.model);
        // Fit has already recorded the failure; skipping here avoids reading fields of an empty
        // array and lets the other models run.
        if (!T) continue;
        EXPECT_EQ(zoraru::Text(FieldOf(T.get(), "forward_fcn")), c.fwd) << c.model;
        EXPECT_EQ(FieldNamesOf(FieldOf(T.get(), "tdata")), (std::vector<std::string>{"T", "Tinv"}));
        ExpectNear(Map("TFormFwdMex", T.get(), I.get()), zoraru::Real<double>(R.get()), 1e-9, c.model);
        ExpectNear(Map("TFormInvMex", T.get(), R.get()), zoraru::Real<double>(I.get()), 1e-9, c.model);
    }
}

TEST_F(FitCP2Model, AffineMatrixFromThreePairs) {
    // (0,0) (1,0) (0,1) onto (3,-1) (5,-0.75) (2.5,0.5): T = [2 0.25 0; -0.5 1.5 0; 3 -1 1].
    Array I = PointMatrix({0, 1, 0}, {0, 0, 1}), R = PointMatrix({3, 5, 2.5}, {-1, -0.75, 0.5});
    Array T = Fit(I.get(), R.get(), "Affine");
    // The expected values list T by columns. Points multiply from the left as [x y 1], so the
    // shift is in the third row: [1 0 1] * T = (2 + 3, 0.25 - 1) = (5, -0.75), the second
    // reference point.
    ExpectNear(zoraru::Real<double>(FieldOf(FieldOf(T.get(), "tdata"), "T")), {2, -0.5, 3, 0.25, 1.5, -1, 0, 0, 1},
               1e-12, "T");
    // int16 points fit like double.
    Array I16 = zoraru::MakeNumeric<std::int16_t>({0, 1, 0, 0, 0, 1}, {3, 2});
    // Integers cannot hold 2.5 or -0.75, so this part uses its own reference points, with Rd as
    // their double twin.
    Array R16 = zoraru::MakeNumeric<std::int16_t>({3, 5, 2, -1, 0, 1}, {3, 2});
    Array Rd = PointMatrix({3, 5, 2}, {-1, 0, 1});
    Array T16 = Fit(I16.get(), R16.get(), "Affine");
    Array Td = Fit(I.get(), Rd.get(), "Affine");
    // Compared without a tolerance: int16 values convert to double exactly, so both fits start
    // from identical numbers.
    EXPECT_EQ(zoraru::Real<double>(FieldOf(FieldOf(T16.get(), "tdata"), "T")),
              zoraru::Real<double>(FieldOf(FieldOf(Td.get(), "tdata"), "T")));
}

// Here the roles are swapped: the in points are computed from the reference points, because these
// models are fitted from reference to in and only the inverse mapping is checked.
TEST_F(FitCP2Model, PolynomialsMapReferencePointsOntoInPoints) {
    struct Case {
        const char* model;
        double order;  // 0: no parameter
        int n;
        unsigned rows;
        void (*map)(double, double, double&, double&);
    };
    // rows is the number of terms x^i * y^j with i + j up to order k, (k + 1)(k + 2) / 2: 6, 10
    // and 15 for orders 2, 3 and 4. "Polynomial" without a parameter must give 6, so its default
    // order is 2. Where n equals rows the system is exactly determined; the other cases have spare
    // points, but their maps stay within the order, so the fit is still exact.
    const Case cases[] = {
        {"Polynomial", 0, 6, 6,
         [](double x, double y, double& u, double& v) { u = 1 + 0.5 * x - y + 0.1 * x * y; v = -2 + 0.02 * x * x + y; }},
        {"Quadratic", 0, 12, 6,
         [](double x, double y, double& u, double& v) { u = 0.3 * y * y - x; v = x + y + 0.01 * x * x; }},
        {"Cubic", 0, 12, 10,
         [](double x, double y, double& u, double& v) { u = x + 0.01 * x * x * y; v = y - 0.02 * y * y * y + 1; }},
        {"polynomial", 3, 10, 10,
         [](double x, double y, double& u, double& v) { u = 2 * x + 0.003 * x * x * x; v = -y + 0.01 * x * y * y; }},
        {"Polynomial", 4, 20, 15,
         [](double x, double y, double& u, double& v) { u = x + 0.001 * x * x * x * x; v = y + 0.002 * x * y * y * y; }},
    };
    for (const Case& c : cases) {
        const PointSet ref = Spread(c.n);
        PointSet in;
        for (int i = 0; i < c.n; ++i) {
            double u = 0, v = 0;
            c.map(ref.x[i], ref.y[i], u, v);
            in.x.push_back(u);
            in.y.push_back(v);
        }
        Array I = PointMatrix(in.x, in.y), R = PointMatrix(ref.x, ref.y);
        Array order = zoraru::MakeScalar(c.order);
        // An order of 0 becomes a null pointer, which Fit turns into a three-input call; the
        // scalar 0 itself is never passed.
        Array T = Fit(I.get(), R.get(), c.model, c.order > 0 ? order.get() : nullptr);
        if (!T) continue;
        EXPECT_EQ(zoraru::Text(FieldOf(T.get(), "inverse_fcn")), "inv_polynomial");
        EXPECT_EQ(FieldOf(T.get(), "forward_fcn"), nullptr);
        EXPECT_EQ(zoraru::Dims(FieldOf(T.get(), "tdata")), (std::vector<unsigned>{c.rows, 2}));
        ExpectNear(Map("TFormInvMex", T.get(), R.get()), zoraru::Real<double>(I.get()), 1e-9, c.model);
    }
}

TEST_F(FitCP2Model, PiecewiseLinearFieldsAreOneBased) {
    // The square's corners and its centre; in points = reference points shifted by (1, 2),
    // the centre moved further.
    const PointSet ref = {{0, 4, 4, 0, 2}, {0, 0, 4, 4, 2}};
    // A pure shift would put the centre at (3, 4); it is at (3.5, 4) instead, so no single affine
    // map fits all five pairs and the pieces have to differ.
    const PointSet in = {{1, 5, 5, 1, 3.5}, {2, 2, 6, 6, 4}};
    Array I = PointMatrix(in.x, in.y), R = PointMatrix(ref.x, ref.y);
    for (const char* model : {"piecewise linear", "Piecewise Affine"}) {
        Array T = Fit(I.get(), R.get(), model);
        if (!T) continue;
        const mxArray* t = FieldOf(T.get(), "tdata");
        EXPECT_EQ(FieldNamesOf(t), (std::vector<std::string>{"Triangles", "ControlPoints", "OnHull",
                                                              "ConvexHullVertices", "TriangleNeigh",
                                                              "PiecewiseLinearTData"}));
        EXPECT_EQ(zoraru::Text(FieldOf(T.get(), "inverse_fcn")), "inv_piecewiselinear");
        EXPECT_EQ(FieldOf(T.get(), "forward_fcn"), nullptr);
        const std::vector<double> tri = zoraru::Real<double>(FieldOf(t, "Triangles"));
        EXPECT_EQ(zoraru::Dims(FieldOf(t, "Triangles")), (std::vector<unsigned>{4, 3}));
        // Only the range of the indices is checked, so the triangles may come in any order and
        // start at any vertex.
        for (double v : tri) EXPECT_TRUE(v >= 1 && v <= 5) << v;
        // Unlike the vertex indices, 0 is allowed here, for a side without a neighbour. Each of
        // the four triangles has one such side, on the square's edge.
        for (double v : zoraru::Real<double>(FieldOf(t, "TriangleNeigh"))) EXPECT_TRUE(v >= 0 && v <= 4) << v;
        // The upper limit is 4, not 5, because point 5 is the centre and cannot be on the hull.
        for (double v : zoraru::Real<double>(FieldOf(t, "ConvexHullVertices"))) EXPECT_TRUE(v >= 1 && v <= 4) << v;
        EXPECT_EQ(zoraru::Real<double>(FieldOf(t, "OnHull")), (std::vector<double>{1, 1, 1, 1, 0}));
        EXPECT_EQ(zoraru::Real<double>(FieldOf(t, "ControlPoints")), zoraru::Real<double>(R.get()));
        // One 3-by-2 block of coefficients for each of the four triangles.
        EXPECT_EQ(zoraru::Dims(FieldOf(t, "PiecewiseLinearTData")), (std::vector<unsigned>{3, 2, 4}));
        // Every control point and every triangle's centroid maps by the pieces.
        ExpectNear(Map("TFormInvMex", T.get(), R.get()), zoraru::Real<double>(I.get()), 1e-12, model);
        // (2, 1) and (1, 2) lie halfway to the centre in the lower and the left triangle:
        // half the centre's extra shift (0.5, 0) on top of the corners' (1, 2).
        Array mid = PointMatrix({2, 1}, {1, 2});
        // Listed by columns: (2, 1) goes to (2 + 1 + 0.25, 1 + 2) = (3.25, 3) and (1, 2) goes to
        // (2.25, 4).
        ExpectNear(Map("TFormInvMex", T.get(), mid.get()), {3.25, 2.25, 3, 4}, 1e-12, "pieces");
    }
}

TEST_F(FitCP2Model, RefusalsAndTheirTexts) {
    // Fourteen points are one short of the 15 that an order 4 polynomial needs.
    const PointSet p14 = Spread(14), p2 = Spread(2);
    Array I14 = PointMatrix(p14.x, p14.y), I2 = PointMatrix(p2.x, p2.y);
    Array I3 = PointMatrix({0, 1, 0}, {0, 0, 1});
    Array wide = zoraru::MakeNumeric<double>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {2, 5});
    Array three = zoraru::MakeNumeric<double>(std::vector<double>(9, 1), {3, 3});
    Array four = zoraru::MakeScalar(4), five = zoraru::MakeScalar(5), seven = zoraru::MakeScalar(7);
    Array emptyParam = zoraru::MakeNumeric<double>({}, {0, 0}), half = zoraru::MakeScalar(2.5);
    Array affine = Text("Affine"), poly = Text("Polynomial"), rigid = Text("Rigid"), sim = Text("Similarity"),
          nrs = Text("NonReflective Similarity"), bad = Text("Affine model"), cell = zoraru::MakeCell({1, 1});
    // The inputs are borrowed pointers; the arrays declared above own the data and must outlive
    // the table.
    struct Case {
        std::vector<const mxArray*> inputs;
        std::string message;  // exact, or '#' and a part of it
    };
    // Some rows also fix which check comes first. Order 5 with 14 points would be short of points
    // too, since it has 21 terms, yet the message must be the one about the rank. The empty and
    // the fractional parameter are refused even with the affine model, which does not use the
    // value.
    const Case cases[] = {
        {{I2.get(), I2.get(), affine.get()}, Msg("To infer model of type 'Affine' at least 3 points needed")},
        {{I2.get(), I2.get(), sim.get()}, Msg("To infer model of type 'similarity' at least 3 points needed")},
        {{I14.get(), I14.get(), poly.get(), four.get()},
         Msg("To infer model of type 'Polynomial' at least 15 points needed")},
        {{I14.get(), I14.get(), poly.get(), five.get()}, Msg("Polynomial rank can be 2, 3 or 4")},
        {{I3.get(), I3.get(), rigid.get()}, Msg("Unsupported value")},
        {{wide.get(), wide.get(), affine.get()}, Msg("Points array must have size [2,n].")},
        {{three.get(), three.get(), affine.get()}, Msg("Points array must have size [2,n].")},
        {{I3.get(), I2.get(), affine.get()},
         Msg("The number of \"in\" points must be the same as the number of reference points.")},
        {{I3.get(), I3.get(), affine.get(), seven.get(), I3.get()}, "#Weights"},
        {{I3.get(), I3.get(), bad.get()}, "#Instead it have value:'Affine model'."},
        {{I3.get(), I3.get(), affine.get(), emptyParam.get()}, "#\"Parameter\""},
        {{I3.get(), I3.get(), affine.get(), half.get()}, "#\"Parameter\""},
        {{cell.get(), I3.get(), affine.get()}, "#\"In Points\""},
        {{I3.get(), I3.get()}, "#FitCP2Model"},
    };
    for (const Case& c : cases) {
        const std::string error = ErrorOf("FitCP2ModelMex", 1, c.inputs);
        // The '#' is only a marker and is cut off before the search; these rows pin a part of the
        // text, the others the whole of it.
        if (c.message[0] == '#')
            EXPECT_NE(error.find(c.message.substr(1)), std::string::npos) << error;
        else
            EXPECT_EQ(error, c.message);
    }
    // Two pairs are enough for the nonreflective similarity; a Parameter is checked but
    // has no effect on the affine model.
    zoraru::Result ok = zoraru::Call("FitCP2ModelMex", 1, {I2.get(), I2.get(), nrs.get()});
    EXPECT_TRUE(ok.ok()) << ok.error;
    // Three outputs pass the count check, but only the first is ever set: the host
    // refuses the call for the outputs left unset, and keeps nothing.
    EXPECT_EQ(ErrorOf("FitCP2ModelMex", 3, {I2.get(), I2.get(), nrs.get()}),
              "One or more output arguments not assigned during call to \"FitCP2ModelMex\".");
    // 7 is outside the 2 to 4 accepted for polynomials, yet it must pass here, so that range
    // applies to the polynomial model and not to the argument in general.
    zoraru::Result withParameter = zoraru::Call("FitCP2ModelMex", 1, {I3.get(), I3.get(), affine.get(), seven.get()});
    EXPECT_TRUE(withParameter.ok()) << withParameter.error;
    EXPECT_NE(ErrorOf("FitCP2ModelMex", 0, {I3.get(), I3.get(), affine.get()}).find("FitCP2Model"), std::string::npos);
}

}  // namespace
