// The polynomial, piecewise-linear, composite and callback kinds read from tform
// structs and mapped through TFormFwdMex / TFormInvMex, and FlipTFormMex on every
// kind; expected values come from the formulas written out here.
#include <cmath>
#include <limits>

#include "TFormTestSupport.h"

namespace {

using zoraru::Array;

// The count lives in a function-local static and is handed out by reference, so it keeps growing
// over all tests of the process. A test must therefore compare it with a value read just before,
// not with an absolute number.
int& CallbackCalls() {
    static int calls = 0;
    return calls;
}

// Callbacks of the tests, registered once by name. Each receives (U, tdata) with U a
// P x D double matrix and returns a P x D' double matrix.
void RegisterTFormCallbacks() {
    // The fixture's constructor runs this function for each test, but a static initialiser runs
    // just once per process, so the names are registered a single time. The lambda's result serves
    // only to give the static something to hold.
    static const bool done = [] {
        // Multiplies every coordinate by tdata(1) / divides by it.
        zoraru::Register("g3_scale", [](int, mxArray* plhs[], int, const mxArray* prhs[]) {
            // The input is copied into a vector and the result takes the dimensions of prhs[0], so
            // an empty 0 x 2 matrix gives an empty 0 x 2 result. release() gives up the wrapper's
            // ownership, since the matrix must outlive this function in plhs[0].
            const std::vector<double> u = zoraru::Real<double>(prhs[0]);
            const double k = zoraru::Real<double>(prhs[1])[0];
            std::vector<double> x(u.size());
            for (std::size_t i = 0; i < u.size(); ++i) x[i] = u[i] * k;
            plhs[0] = zoraru::MakeNumeric<double>(x, zoraru::Dims(prhs[0])).release();
        });
        // Undoes g3_scale. The tests use factors such as 4, a power of two, so the product and the
        // quotient are exact and the round trip can be compared with EXPECT_EQ.
        zoraru::Register("g3_unscale", [](int, mxArray* plhs[], int, const mxArray* prhs[]) {
            const std::vector<double> u = zoraru::Real<double>(prhs[0]);
            const double k = zoraru::Real<double>(prhs[1])[0];
            std::vector<double> x(u.size());
            for (std::size_t i = 0; i < u.size(); ++i) x[i] = u[i] / k;
            plhs[0] = zoraru::MakeNumeric<double>(x, zoraru::Dims(prhs[0])).release();
        });
        // (x, y) -> (x, y, x + y).
        zoraru::Register("g3_lift", [](int, mxArray* plhs[], int, const mxArray* prhs[]) {
            // Matrices are stored column by column: the x values fill [0, P), the y values [P, 2P)
            // and the sums [2P, 3P). With P = 4 and a first point (1, 3), x[0] = 1, x[4] = 3 and
            // x[8] = 4. The input must have at least two columns.
            const std::vector<double> u = zoraru::Real<double>(prhs[0]);
            const unsigned P = zoraru::Dims(prhs[0])[0];
            std::vector<double> x(3 * P);
            for (unsigned p = 0; p < P; ++p) {
                x[p] = u[p];
                x[P + p] = u[P + p];
                x[2 * P + p] = u[p] + u[P + p];
            }
            plhs[0] = zoraru::MakeNumeric<double>(x, {P, 3}).release();
        });
        // (x, y, z) -> (x z, y - z).
        zoraru::Register("g3_drop", [](int, mxArray* plhs[], int, const mxArray* prhs[]) {
            // Reads three columns, so it can take the output of g3_lift directly. The lifted point
            // (1, 3, 4) becomes (1 * 4, 3 - 4) = (4, -1).
            const std::vector<double> u = zoraru::Real<double>(prhs[0]);
            const unsigned P = zoraru::Dims(prhs[0])[0];
            std::vector<double> x(2 * P);
            for (unsigned p = 0; p < P; ++p) {
                x[p] = u[p] * u[2 * P + p];
                x[P + p] = u[P + p] - u[2 * P + p];
            }
            plhs[0] = zoraru::MakeNumeric<double>(x, {P, 2}).release();
        });
        // Returns its points unchanged and counts its calls.
        zoraru::Register("g3_count", [](int, mxArray* plhs[], int, const mxArray* prhs[]) {
            // The increment comes before any look at the points, so a call with an empty matrix
            // counts too.
            ++CallbackCalls();
            plhs[0] = zoraru::MakeNumeric<double>(zoraru::Real<double>(prhs[0]), zoraru::Dims(prhs[0])).release();
        });
        // Raises instead of filling plhs, which lets a test follow the text of an error thrown
        // inside a callback up to the caller.
        zoraru::Register("g3_raise", [](int, mxArray*[], int, const mxArray*[]) { _mx2qv_ErrMsgTxt("g3 raised"); });
        // The dimensions are those of the input and only the class is wrong, so a refusal can come
        // from the type check alone and not from a size check.
        zoraru::Register("g3_single", [](int, mxArray* plhs[], int, const mxArray* prhs[]) {
            plhs[0] = zoraru::MakeNumeric<float>(std::vector<float>(zoraru::detail::Count(prhs[0]), 1.0f),
                                                 zoraru::Dims(prhs[0]))
                          .release();
        });
        // The class is right but there is always exactly one row. The mismatch shows only when the
        // caller passes a number of points other than one.
        zoraru::Register("g3_short", [](int, mxArray* plhs[], int, const mxArray*[]) {
            plhs[0] = zoraru::MakeNumeric<double>({1, 2}, {1, 2}).release();
        });
        return true;
    }();
    (void)done;
}

// Puts the coordinates in column order: Points({1, 2}, {3, 4}) stores 1, 2, 3, 4 as a 2 x 2 matrix
// whose rows are the points (1, 3) and (2, 4). The row count is taken from xs alone, so ys must
// have the same length.
Array Points(const std::vector<double>& xs, const std::vector<double>& ys) {
    std::vector<double> v = xs;
    v.insert(v.end(), ys.begin(), ys.end());
    return zoraru::MakeNumeric<double>(v, {static_cast<unsigned>(xs.size()), 2});
}

// A K x 2 parameter matrix with the given (1-based row, column) entries set.
Array PolynomialTData(unsigned K, const std::vector<std::vector<double>>& entries) {
    // Each entry is {row, column, value}, and everything not named stays zero, so an empty list
    // gives an all-zero matrix. For K = 10 the entry {7, 2, 1} lands at index (2 - 1) * 10 + 7 - 1
    // = 16. Rows must lie in 1..K and columns in 1..2, as the index is not checked.
    std::vector<double> v(2 * K, 0.0);
    for (const auto& e : entries) v[(static_cast<unsigned>(e[1]) - 1) * K + static_cast<unsigned>(e[0]) - 1] = e[2];
    return zoraru::MakeNumeric<double>(v, {K, 2});
}

// The two triangles of the unit square, (0,0) (1,0) (1,1) and (0,0) (1,1) (0,1), with
// an affine block per triangle ([p q 1] * block).
Array SquareTData(const std::vector<double>& block1, const std::vector<double>& block2,
                  std::vector<double> triangles = {1, 1, 2, 3, 3, 4}, std::vector<double> neighbours = {0, 1, 0, 0, 2, 0},
                  unsigned triangleColumns = 3) {
    // The order of these names matters: a struct with the first two exchanged is refused. The
    // default triangle list is stored by columns, so {1, 1, 2, 3, 3, 4} reads as the rows (1, 2,
    // 3) and (1, 3, 4). The default neighbours read as (0, 0, 2) and (1, 0, 0): each triangle
    // names the other at its edge along the diagonal between vertices 1 and 3, and 0 stands where
    // there is no neighbour.
    Array t = zoraru::MakeStruct({1, 1}, {"Triangles", "ControlPoints", "OnHull", "ConvexHullVertices", "TriangleNeigh",
                                          "PiecewiseLinearTData"});
    // The row count follows from the column count, so eight numbers in four columns still describe
    // two triangles and only the width is wrong.
    const unsigned T = static_cast<unsigned>(triangles.size()) / triangleColumns;
    zoraru::SetField(t, 0, "Triangles", zoraru::MakeNumeric<double>(triangles, {T, triangleColumns}));
    // The first four numbers are the x values and the last four the y values, which gives vertices
    // 1 to 4 as (0, 0), (1, 0), (1, 1) and (0, 1), running round the square.
    zoraru::SetField(t, 0, "ControlPoints", zoraru::MakeNumeric<double>({0, 1, 1, 0, 0, 0, 1, 1}, {4, 2}));
    zoraru::SetField(t, 0, "OnHull", zoraru::MakeNumeric<double>({1, 1, 1, 1}, {4, 1}));
    zoraru::SetField(t, 0, "ConvexHullVertices", zoraru::MakeNumeric<double>({1, 2, 3, 4}, {4, 1}));
    const unsigned NT = static_cast<unsigned>(neighbours.size()) / 3;
    zoraru::SetField(t, 0, "TriangleNeigh", zoraru::MakeNumeric<double>(neighbours, {NT, 3}));
    // The blocks are stacked along a third dimension, six numbers each. Two blocks give 3 x 2 x 2,
    // while an empty block2 leaves 3 x 2 x 1, one block too few for two triangles.
    std::vector<double> blocks = block1;
    blocks.insert(blocks.end(), block2.begin(), block2.end());
    zoraru::SetField(t, 0, "PiecewiseLinearTData",
                     zoraru::MakeNumeric<double>(blocks, {3, 2, static_cast<unsigned>(blocks.size() / 6)}));
    return t;
}

// Stored by columns as 3 x 2: the first column (1, 0, 0) gives x = p and the second (0, 1, 0)
// gives y = q. In the same way {2, 0, 1, 0, 2, 1} means x = 2p + 1 and y = 2q + 1.
const std::vector<double> kIdentityBlock = {1, 0, 0, 0, 1, 0};

// Registers the callbacks before any test body runs and wraps the two calls most tests need, Map
// for TFormFwdMex or TFormInvMex and Flip for FlipTFormMex.
class TFormKinds : public EntryPointTest {
protected:
    TFormKinds() { RegisterTFormCallbacks(); }
    // A failed call is recorded but does not end the test, and the caller gets an empty vector. A
    // test that goes on to index the values therefore asserts their number first. An empty vector
    // is also the regular result for zero points.
    std::vector<double> Map(const char* name, const mxArray* tform, const mxArray* points) {
        zoraru::Result r = Call(name, 1, {tform, points});
        EXPECT_TRUE(r.ok()) << name << ": " << r.error;
        return r.ok() ? Values<double>(r) : std::vector<double>();
    }
    // FlipTForm's result (a struct brings its fields: checked at the test's end).
    Array Flip(const mxArray* tform) {
        zoraru::Result r = zoraru::Call("FlipTFormMex", 1, {tform});
        EXPECT_TRUE(r.ok()) << r.error;
        // Without a result there is no outputs[0] to look at, so the check of the field names has
        // to be skipped. The caller then holds an empty Array.
        if (!r.ok()) return Array();
        EXPECT_EQ(FieldNamesOf(r.outputs[0].get()), TFormFields());
        return std::move(r.outputs[0]);
    }
};

// Each case maps the single point (2, 3) with only a few coefficients set, so a term in the wrong
// row shows up as a wrong value. The tdata is used as given in whichever direction its name
// stands.
TEST_F(TFormKinds, PolynomialsOfThreeDegreesByTheirTerms) {
    Array P = Points({2}, {3});
    struct Case {
        unsigned K;
        std::vector<std::vector<double>> entries;
        std::vector<double> want;
    };
    // K is the number of terms p^a q^b with a + b up to 2, 3 or 4. At (2, 3), rows 2 and 5 hold p
    // and p^2, so the second case gives x = 2 + 4 = 6. Row 7 holds p^2 q = 12 and row 15 holds q^4
    // = 81.
    const Case cases[] = {
        {6, {{2, 1, 1}, {3, 2, 1}}, {2, 3}},             // identity
        {6, {{2, 1, 1}, {3, 2, 1}, {5, 1, 1}}, {6, 3}},  // x = p + p^2
        {10, {{7, 2, 1}}, {0, 12}},                       // y = p^2 q
        {15, {{15, 1, 1}}, {81, 0}},                      // x = q^4
    };
    for (const Case& c : cases) {
        Array T = TFormStruct(2, 2, "", "inv_polynomial", PolynomialTData(c.K, c.entries));
        EXPECT_EQ(Map("TFormInvMex", T.get(), P.get()), c.want) << c.K;
        // Forward is not defined: the size check of the missing matrix refuses it, but an
        // empty point set passes.
        EXPECT_EQ(ErrorOf("TFormFwdMex", 1, {T.get(), P.get()}), Msg("Wrong size"));
        Array none = zoraru::MakeNumeric<double>({}, {0, 2});
        EXPECT_TRUE(Map("TFormFwdMex", T.get(), none.get()).empty());
        // The same matrix named in forward_fcn maps forward.
        Array F = TFormStruct(2, 2, "INV_POLYNOMIAL", "", PolynomialTData(c.K, c.entries));
        // The name is in upper case here and must still be recognised, with the same values as the
        // lower-case name gives in the other direction.
        EXPECT_EQ(Map("TFormFwdMex", F.get(), P.get()), c.want) << c.K;
    }
    // Every term of the quartic at once against the written-out sum.
    std::vector<double> coeffs(30);
    // The coefficients cycle through seven multiples of 0.25 from -0.5 to 1. Since 15 is not a
    // multiple of 7, the y column starts at another place in the cycle (-0.25 instead of -0.5), so
    // exchanged columns would not go unnoticed.
    for (std::size_t i = 0; i < coeffs.size(); ++i) coeffs[i] = 0.25 * static_cast<double>(i % 7) - 0.5;
    Array T = TFormStruct(2, 2, "", "inv_polynomial", zoraru::MakeNumeric<double>(coeffs, {15, 2}));
    const std::vector<double> ps = {0.5, -1.25, 2}, qs = {1.5, 0.75, -2};
    const std::vector<double> got = Map("TFormInvMex", T.get(), Points(ps, qs).get());
    ASSERT_EQ(got.size(), 6u);
    for (std::size_t j = 0; j < 3; ++j) {
        const double p = ps[j], q = qs[j];
        // This is the row order of the tdata: by rising degree, and within a degree the mixed
        // terms before the pure powers. Changing the order here without changing the evaluation
        // would pair the coefficients with the wrong terms.
        const double t[15] = {1, p, q, p * q, p * p, q * q, p * p * q, p * q * q, p * p * p, q * q * q,
                              p * p * p * q, p * p * q * q, p * q * q * q, p * p * p * p, q * q * q * q};
        double x = 0, y = 0;
        for (int k = 0; k < 15; ++k) {
            x += coeffs[k] * t[k];
            y += coeffs[15 + k] * t[k];
        }
        // The sum may be built in another order than here, and floating-point addition depends on
        // order, so the values are compared with a tolerance.
        EXPECT_NEAR(got[j], x, 1e-12);
        EXPECT_NEAR(got[3 + j], y, 1e-12);
    }
}

TEST_F(TFormKinds, PolynomialFlipMovesTheNameToForward) {
    Array T = TFormStruct(2, 2, "", "inv_polynomial", PolynomialTData(10, {{7, 2, 1}, {2, 1, 1}}));
    Array F = Flip(T.get());
    const mxArray* s = F.get();
    EXPECT_EQ(zoraru::Text(FieldOf(s, "forward_fcn")), "inv_polynomial");
    // For this kind the unused name is a field that was not set and reads as null. The piecewise
    // kind leaves an empty char array in its place.
    EXPECT_EQ(FieldOf(s, "inverse_fcn"), nullptr);
    EXPECT_EQ(zoraru::Real<double>(FieldOf(s, "tdata")), zoraru::Real<double>(FieldOf(T.get(), "tdata")));
    // The field still belongs to the struct, so a duplicate is wrapped. An Array around the field
    // itself would release memory that the struct releases as well.
    EXPECT_EQ(DimsOf(Array(_mx2qv_DuplicateArray(FieldOf(s, "tdata")))), (std::vector<unsigned>{10, 2}));
    Array P = Points({2, -1}, {3, 4});
    // Flipping moves the name and keeps the coefficients, so both directions evaluate the same
    // polynomial and the values must agree exactly.
    EXPECT_EQ(Map("TFormFwdMex", s, P.get()), Map("TFormInvMex", T.get(), P.get()));
    // Twice gives the input back.
    Array back = Flip(s);
    EXPECT_EQ(zoraru::Text(FieldOf(back.get(), "inverse_fcn")), "inv_polynomial");
    EXPECT_EQ(FieldOf(back.get(), "forward_fcn"), nullptr);
}

TEST_F(TFormKinds, PiecewiseMapsByTheTriangleHoldingThePoint) {
    Array T = TFormStruct(2, 2, "", "inv_piecewiselinear", SquareTData(kIdentityBlock, kIdentityBlock));
    // The points are (0.25, 0.5), (2, 2) and (1, 1). The result has the three x values first, so
    // point k is found at got[k] and got[3 + k].
    const std::vector<double> got = Map("TFormInvMex", T.get(), Points({0.25, 2, 1}, {0.5, 2, 1}).get());
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[0], 0.25);
    EXPECT_EQ(got[3], 0.5);
    EXPECT_TRUE(std::isnan(got[1]) && std::isnan(got[4]));  // outside
    EXPECT_EQ(got[2], 1);  // a vertex counts as inside
    EXPECT_EQ(got[5], 1);
    // x = 2p + 1, y = 2q + 1 in the first triangle only.
    Array S = TFormStruct(2, 2, "", "inv_piecewiselinear", SquareTData({2, 0, 1, 0, 2, 1}, kIdentityBlock));
    // (0.5, 0.25) lies below the diagonal and goes through the first block to (2, 1.5). (0.25,
    // 0.5) lies above it and keeps its values.
    EXPECT_EQ(Map("TFormInvMex", S.get(), Points({0.5, 0.25}, {0.25, 0.5}).get()),
              (std::vector<double>{2, 0.25, 1.5, 0.5}));
    EXPECT_EQ(ErrorOf("TFormFwdMex", 1, {S.get(), Points({0.5}, {0.25}).get()}),
              Msg("'TForm' is expected to have non-empty 'forward_fcn' field"));
    // Read with the name in forward_fcn it maps forward only.
    Array F = TFormStruct(2, 2, "inv_piecewiselinear", "", SquareTData({2, 0, 1, 0, 2, 1}, kIdentityBlock));
    EXPECT_EQ(Map("TFormFwdMex", F.get(), Points({0.5}, {0.25}).get()), (std::vector<double>{2, 1.5}));
    EXPECT_EQ(ErrorOf("TFormInvMex", 1, {F.get(), Points({0.5}, {0.25}).get()}),
              Msg("'TForm' is expected to have non-empty 'inverse_fcn' field"));
    // A NaN point (coordinates are checked finite, so it comes out of a projective
    // member with a zero denominator: (1, 0) -> (1 / 0, 0 / 0)) maps to NaN and ends.
    Array P = ProjectiveTForm({{1, 0, -1}, {0, 1, 0}, {0, 0, 1}});
    Array type = Text("Composite");
    // The last member is applied first when mapping forward, so P must come after F for its NaN to
    // reach the piecewise map. The second point goes through P to (0.25, 0.25) / 0.75 = (1/3,
    // 1/3), which shows that a NaN does not spoil the points after it.
    zoraru::Result chain = zoraru::Call("MakeTFormMex", 1, {type.get(), F.get(), P.get()});
    ASSERT_TRUE(chain.ok()) << chain.error;
    const std::vector<double> viaNaN = Map("TFormFwdMex", chain.outputs[0].get(), Points({1, 0.25}, {0, 0.25}).get());
    ASSERT_EQ(viaNaN.size(), 4u);
    EXPECT_TRUE(std::isnan(viaNaN[0]) && std::isnan(viaNaN[2]));
    EXPECT_NEAR(viaNaN[1], 2 / 3.0 + 1, 1e-15);  // (1/3, 1/3) in the first triangle
    EXPECT_NEAR(viaNaN[3], 2 / 3.0 + 1, 1e-15);
    // A grid of points against the two maps written out.
    std::vector<double> xs, ys;
    for (int i = 0; i <= 8; ++i)
        for (int j = 0; j <= 8; ++j) {
            // The small shift moves two of every three points off the regular grid. It is left out
            // for i = 8, where it would push x beyond 1 and out of the square.
            xs.push_back(i / 8.0 + (j % 3) * 1e-3 * (i < 8));
            ys.push_back(j / 8.0);
        }
    const std::vector<double> mapped = Map("TFormInvMex", S.get(), Points(xs, ys).get());
    ASSERT_EQ(mapped.size(), 2 * xs.size());
    for (std::size_t k = 0; k < xs.size(); ++k) {
        // Points exactly on the diagonal belong to both triangles and are expected in the first.
        // That holds because of the order of the grid: (3/8, 3/8) follows (0.377, 0.25), which
        // lies below the diagonal, and the search starts from the triangle of the preceding point.
        // Another loop order could change the expected values.
        const bool first = ys[k] <= xs[k];
        EXPECT_DOUBLE_EQ(mapped[k], first ? 2 * xs[k] + 1 : xs[k]) << k;
        EXPECT_DOUBLE_EQ(mapped[xs.size() + k], first ? 2 * ys[k] + 1 : ys[k]) << k;
    }
}

TEST_F(TFormKinds, PiecewiseTablesThatDoNotFitAreRefused) {
    Array P = Points({0.5}, {0.25});
    struct Case {
        Array tdata;
        std::string message;
    };
    // Has the same six names as SquareTData but with the first two exchanged, and no values, so
    // the refusal must rest on the layout of the struct.
    Array reordered = zoraru::MakeStruct({1, 1}, {"ControlPoints", "Triangles", "OnHull", "ConvexHullVertices",
                                                  "TriangleNeigh", "PiecewiseLinearTData"});
    std::vector<Case> cases;
    // Vertex numbers count from 1, so 0 is as wrong as the 5 in the next case, which goes beyond
    // the four control points.
    cases.push_back({SquareTData(kIdentityBlock, kIdentityBlock, {0, 1, 2, 3, 3, 4}),
                     "Triangle list must match the number of vertices"});
    cases.push_back({SquareTData(kIdentityBlock, kIdentityBlock, {1, 1, 2, 3, 3, 5}),
                     "Triangle list must match the number of vertices"});
    // A neighbour number beyond the two triangles would lead the walk out of the table.
    cases.push_back({SquareTData(kIdentityBlock, kIdentityBlock, {1, 1, 2, 3, 3, 4}, {0, 1, 0, 0, 3, 0}),
                     "Triangle neighbours must match the number of triangles"});
    // Eight entries in four columns keep two rows, so just the width of the triangle list is at
    // fault.
    cases.push_back({SquareTData(kIdentityBlock, kIdentityBlock, {1, 1, 2, 3, 3, 4, 4, 2}, {0, 1, 0, 0, 2, 0}, 4),
                     "Sizes mismatch"});
    // The second block is empty, which leaves one affine block for two triangles.
    cases.push_back({SquareTData(kIdentityBlock, {}), "Wrong size"});
    cases.push_back({std::move(reordered), "Invalid structure of the tdata field"});
    cases.push_back({PolynomialTData(6, {}), "Expecting TData to be of struct type"});
    // Each tdata is moved into its tform, so the loop needs a non-const reference and a case can
    // be used only once.
    for (Case& c : cases) {
        Array T = TFormStruct(2, 2, "", "inv_piecewiselinear", std::move(c.tdata));
        EXPECT_EQ(ErrorOf("TFormInvMex", 1, {T.get(), P.get()}), Msg(c.message)) << c.message;
    }
}

TEST_F(TFormKinds, PiecewiseFlipsAsACallbackThatReadsBackForward) {
    Array T = TFormStruct(2, 2, "", "inv_piecewiselinear", SquareTData({2, 0, 1, 0, 2, 1}, kIdentityBlock));
    Array F = Flip(T.get());
    const mxArray* s = F.get();
    EXPECT_EQ(zoraru::Text(FieldOf(s, "forward_fcn")), "inv_piecewiselinear");
    // The unused direction holds an empty array rather than null, and the next check pins its
    // class to that of a text. This is the form in which a callback struct marks a direction it
    // does not have.
    EXPECT_EQ(zoraru::detail::Count(FieldOf(s, "inverse_fcn")), 0u);
    EXPECT_EQ(_mx2qv_GetClassID(FieldOf(s, "inverse_fcn")), _mx2qv_GetClassID(Text("a").get()));
    EXPECT_EQ(zoraru::Real<double>(FieldOf(s, "ndims_in")), std::vector<double>{2});
    Array P = Points({0.5, 0.25}, {0.25, 0.5});
    EXPECT_EQ(Map("TFormFwdMex", s, P.get()), Map("TFormInvMex", T.get(), P.get()));
}

TEST_F(TFormKinds, CompositeChainsItsMembersInBothOrders) {
    // A (entry 0): (x, y) -> (2x + 0.5y + 3, -x + 1.5y + 4); B (entry 1): box scale (4, 1),
    // shift (0, 3). Forward = A(B(X)), inverse = B^-1(A^-1(U)).
    Array A = AffineTForm({{2, -1}, {0.5, 1.5}, {3, 4}});
    Array boxData = zoraru::MakeStruct({1, 1}, {"scale", "shift"});
    zoraru::SetField(boxData, 0, "scale", Row<double>({4, 1}));
    zoraru::SetField(boxData, 0, "shift", Row<double>({0, 3}));
    Array B = TFormStruct(2, 2, "fwd_box", "inv_box", std::move(boxData));
    Array type = Text("composite");
    // The members are passed from the outermost to the innermost, so B, the last one, is applied
    // first when mapping forward.
    zoraru::Result made = zoraru::Call("MakeTFormMex", 1, {type.get(), A.get(), B.get()});
    ASSERT_TRUE(made.ok()) << made.error;
    const mxArray* C = made.outputs[0].get();
    const std::vector<double> xs = {1, -2, 0.5}, ys = {0, 3, -1};
    std::vector<double> want(6);
    for (std::size_t p = 0; p < 3; ++p) {
        // The point (1, 0) goes through B to (4, 3) and through A to (8 + 1.5 + 3, -4 + 4.5 + 4) =
        // (12.5, 4.5). With the members in the other order the values would differ, so the test
        // tells the two orders apart.
        const double bx = 4 * xs[p], by = ys[p] + 3;
        want[p] = 2 * bx + 0.5 * by + 3;
        want[3 + p] = -bx + 1.5 * by + 4;
    }
    Array X = Points(xs, ys);
    const std::vector<double> forward = Map("TFormFwdMex", C, X.get());
    ExpectNear(forward, want, 1e-12, "A(B(X))");
    Array U = zoraru::MakeNumeric<double>(forward, {3, 2});
    ExpectNear(Map("TFormInvMex", C, U.get()), zoraru::Real<double>(X.get()), 1e-12, "back");
    // The flipped composite maps forward as the original maps inverse, and its struct is
    // the original's with the counts and the names exchanged.
    Array F = Flip(C);
    EXPECT_EQ(zoraru::Text(FieldOf(F.get(), "forward_fcn")), "inv_composite");
    EXPECT_EQ(zoraru::Text(FieldOf(F.get(), "inverse_fcn")), "fwd_composite");
    ExpectNear(Map("TFormFwdMex", F.get(), U.get()), zoraru::Real<double>(X.get()), 1e-12, "flipped forward");
    ExpectNear(Map("TFormInvMex", F.get(), X.get()), want, 1e-12, "flipped inverse");
    Array twice = Flip(F.get());
    for (const char* field : {"ndims_in", "ndims_out"})
        EXPECT_EQ(zoraru::Real<double>(FieldOf(twice.get(), field)), zoraru::Real<double>(FieldOf(C, field)));
    for (const char* field : {"forward_fcn", "inverse_fcn"})
        EXPECT_EQ(zoraru::Text(FieldOf(twice.get(), field)), zoraru::Text(FieldOf(C, field)));
    // Index 1 picks the second member, B. After two flips it must be at its old place with its own
    // names unchanged.
    EXPECT_EQ(zoraru::Text(FieldOf(FieldOf(twice.get(), "tdata"), "inverse_fcn", 1)), "inv_box");
    // Three members end in the destination without a copy; the result is the same chain.
    zoraru::Result three = zoraru::Call("MakeTFormMex", 1, {type.get(), A.get(), B.get(), B.get()});
    ASSERT_TRUE(three.ok()) << three.error;
    std::vector<double> want3(6);
    for (std::size_t p = 0; p < 3; ++p) {
        // B applied twice scales x by 4 * 4 = 16 and shifts y by 3 + 3 = 6. The point (1, 0)
        // becomes (16, 6) and then, through A, (38, -3).
        const double bx = 16 * xs[p], by = ys[p] + 6;
        want3[p] = 2 * bx + 0.5 * by + 3;
        want3[3 + p] = -bx + 1.5 * by + 4;
    }
    ExpectNear(Map("TFormFwdMex", three.outputs[0].get(), X.get()), want3, 1e-12, "A(B(B(X)))");
}

TEST_F(TFormKinds, CallbacksByNameAndByHandleMapBothWays) {
    Array byName = TFormStruct(2, 2, "g3_scale", "g3_unscale", zoraru::MakeScalar(4));
    Array byHandle = TFormStruct(2, 2, "", "", zoraru::MakeScalar(4));
    // The handle's own body does nothing, so the scaled values expected below can only come from
    // the function registered under its name.
    zoraru::SetField(byHandle, 0, "forward_fcn",
                     zoraru::MakeFunctionHandle("g3_scale", [](int, mxArray**, int, const mxArray**) {}));
    zoraru::SetField(byHandle, 0, "inverse_fcn",
                     zoraru::MakeFunctionHandle("g3_unscale", [](int, mxArray**, int, const mxArray**) {}));
    Array X = Points({1, -2, 0.5}, {3, 0, 8});
    for (const mxArray* t : {byName.get(), byHandle.get()}) {
        const std::vector<double> f = Map("TFormFwdMex", t, X.get());
        // Four times the points (1, 3), (-2, 0) and (0.5, 8), x values first. The products are
        // exact, so no tolerance is needed.
        EXPECT_EQ(f, (std::vector<double>{4, -8, 2, 12, 0, 32}));
        Array U = zoraru::MakeNumeric<double>(f, {3, 2});
        EXPECT_EQ(Map("TFormInvMex", t, U.get()), zoraru::Real<double>(X.get()));
    }
    // Flipped: names as char arrays, counts exchanged, tdata copied.
    Array F = Flip(byHandle.get());
    EXPECT_EQ(zoraru::Text(FieldOf(F.get(), "forward_fcn")), "g3_unscale");
    EXPECT_EQ(zoraru::Text(FieldOf(F.get(), "inverse_fcn")), "g3_scale");
    EXPECT_EQ(zoraru::Real<double>(FieldOf(F.get(), "tdata")), std::vector<double>{4});
    // The flipped tform runs g3_unscale forward, so the values are those of X divided by 4.
    EXPECT_EQ(Map("TFormFwdMex", F.get(), X.get()), (std::vector<double>{0.25, -0.5, 0.125, 0.75, 0, 2}));
    // No points still call the function, with an empty P x 2 matrix.
    Array counting = TFormStruct(2, 2, "g3_count", "", zoraru::MakeScalar(0));
    Array none = zoraru::MakeNumeric<double>({}, {0, 2});
    // Read right before the call, as the count may already have grown. The check below then asks
    // for exactly one more call, not one per point.
    const int before = CallbackCalls();
    zoraru::Result empty = Call("TFormFwdMex", 1, {counting.get(), none.get()});
    ASSERT_TRUE(empty.ok()) << empty.error;
    EXPECT_EQ(DimsOf(empty.outputs[0]), (std::vector<unsigned>{0, 2}));
    EXPECT_EQ(CallbackCalls(), before + 1);
    // One direction only.
    Array forwardOnly = TFormStruct(2, 2, "g3_scale", "", zoraru::MakeScalar(2));
    EXPECT_EQ(ErrorOf("TFormInvMex", 1, {forwardOnly.get(), X.get()}),
              Msg("'TForm' is expected to have non-empty 'inverse_fcn' field"));
    // With a single direction the flip moves the name over to the other side and leaves an empty
    // one behind, so the result can be mapped inverse only.
    Array flippedOnly = Flip(forwardOnly.get());
    EXPECT_EQ(zoraru::detail::Count(FieldOf(flippedOnly.get(), "forward_fcn")), 0u);
    EXPECT_EQ(Map("TFormInvMex", flippedOnly.get(), X.get()), (std::vector<double>{2, -4, 1, 6, 0, 16}));
}

TEST_F(TFormKinds, CallbacksThatChangeTheCoordinateCount) {
    // 2 -> 3 alone.
    Array lift = TFormStruct(2, 3, "g3_lift", "", zoraru::MakeScalar(0));
    Array X = Points({1, 2, -1, 0.5}, {3, -4, 1, 2});
    zoraru::Result r = Call("TFormFwdMex", 1, {lift.get(), X.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{4, 3}));
    // The third column holds the sums x + y: 1 + 3 = 4, 2 - 4 = -2, -1 + 1 = 0 and 0.5 + 2 = 2.5.
    EXPECT_EQ(Values<double>(r), (std::vector<double>{1, 2, -1, 0.5, 3, -4, 1, 2, 4, -2, 0, 2.5}));
    // With as many outputs as coordinates each output is one column, and index 2 picks the sums.
    // Two outputs are neither one matrix nor one array per coordinate, so that call is refused.
    zoraru::Result three = Call("TFormFwdMex", 3, {lift.get(), X.get()});
    ASSERT_TRUE(three.ok()) << three.error;
    EXPECT_EQ(Values<double>(three, 2), (std::vector<double>{4, -2, 0, 2.5}));
    EXPECT_EQ(ErrorOf("TFormFwdMex", 2, {lift.get(), X.get()}), Msg("Output coordinates must be consistent with TForm"));
    // The chain drop(lift(X)) of a 3 -> 2 member (entry 0) and a 2 -> 3 member (entry 1).
    Array drop = TFormStruct(3, 2, "g3_drop", "", zoraru::MakeScalar(0));
    Array type = Text("Composite");
    zoraru::Result made = zoraru::Call("MakeTFormMex", 1, {type.get(), drop.get(), lift.get()});
    ASSERT_TRUE(made.ok()) << made.error;
    const mxArray* C = made.outputs[0].get();
    // The composite takes its input count from the member applied first (lift, 2) and its output
    // count from the one applied last (drop, 2). The 3 between them does not show outside.
    EXPECT_EQ(zoraru::Real<double>(FieldOf(C, "ndims_in")), std::vector<double>{2});
    EXPECT_EQ(zoraru::Real<double>(FieldOf(C, "ndims_out")), std::vector<double>{2});
    std::vector<double> want(8);
    const std::vector<double> u = zoraru::Real<double>(X.get());
    for (int p = 0; p < 4; ++p) {
        // Written with the same operations as the two callbacks, so the comparison can be exact.
        // The point (1, 3) has z = 4 and ends at (4, -1).
        const double x = u[p], y = u[4 + p], z = x + y;
        want[p] = x * z;
        want[4 + p] = y - z;
    }
    EXPECT_EQ(Map("TFormFwdMex", C, X.get()), want);
    // Members whose counts do not chain are refused when mapped.
    Array bad = TFormStruct(2, 2, "fwd_composite", "inv_composite", zoraru::MakeStruct({1, 2}, TFormFields()));
    // The member list is filled in place inside the struct that owns it, hence the const_cast
    // below. FieldOf gives a view, which must not be released here.
    const mxArray* list = FieldOf(bad.get(), "tdata");
    for (int i = 0; i < 2; ++i) {
        // Fields are addressed by number: 0 and 1 are the counts, 2 the forward name and 4 the
        // tdata, while 3, the inverse name, stays unset. Member 1 runs first and gives two
        // coordinates, but member 0 asks for three. release() hands each value over to the struct.
        _mx2qv_SetFieldByNumber(const_cast<mxArray*>(list), i, 0, zoraru::MakeScalar(i == 0 ? 3 : 2).release());
        _mx2qv_SetFieldByNumber(const_cast<mxArray*>(list), i, 1, zoraru::MakeScalar(2).release());
        _mx2qv_SetFieldByNumber(const_cast<mxArray*>(list), i, 2, Text(i == 0 ? "g3_drop" : "g3_scale").release());
        _mx2qv_SetFieldByNumber(const_cast<mxArray*>(list), i, 4, zoraru::MakeScalar(1).release());
    }
    EXPECT_EQ(ErrorOf("TFormFwdMex", 1, {bad.get(), X.get()}), Msg("TForms dimensions must be consistent"));
}

TEST_F(TFormKinds, CallbackFailuresReachTheCaller) {
    Array X = Points({1, 2}, {3, 4});
    Array raising = TFormStruct(2, 2, "g3_raise", "", zoraru::MakeScalar(0));
    // The callback's text arrives unchanged, without what Msg puts around the library's own
    // messages.
    EXPECT_EQ(ErrorOf("TFormFwdMex", 1, {raising.get(), X.get()}), "g3 raised");
    Array unknown = TFormStruct(2, 2, "g3_nosuch", "", zoraru::MakeScalar(0));
    // A name that is not one of the built-in kinds is taken for a callback, so an unknown one is
    // reported as an undefined function and not as a bad tform.
    EXPECT_EQ(ErrorOf("TFormFwdMex", 1, {unknown.get(), X.get()}), Msg("Undefined function \"g3_nosuch\"."));
    Array single = TFormStruct(2, 2, "g3_single", "", zoraru::MakeScalar(0));
    EXPECT_EQ(ErrorOf("TFormFwdMex", 1, {single.get(), X.get()}), Msg("Types Mismatch"));
    Array shortResult = TFormStruct(2, 2, "g3_short", "", zoraru::MakeScalar(0));
    // Two points call for a 2 x 2 result and g3_short gives 1 x 2. X must keep more than one point
    // for this check to mean anything.
    EXPECT_EQ(ErrorOf("TFormFwdMex", 1, {shortResult.get(), X.get()}), Msg("Sizes mismatch: Src, Dst"));
    Array noTData = TFormStruct(2, 2, "g3_scale", "", Array());
    EXPECT_EQ(ErrorOf("TFormFwdMex", 1, {noTData.get(), X.get()}), Msg("pointer was not initialized."));
    Array zeroDims = TFormStruct(0, 2, "g3_scale", "", zoraru::MakeScalar(1));
    EXPECT_EQ(ErrorOf("TFormFwdMex", 1, {zeroDims.get(), X.get()}), Msg("'ndims_in' and 'ndims_out' must be positive"));
    Array numericName = TFormStruct(2, 2, "", "g3_scale", zoraru::MakeScalar(1));
    // The name is overwritten after the struct is built, as TFormStruct takes names as text. The
    // valid inverse name does not help: the bad field is refused by itself.
    zoraru::SetField(numericName, 0, "forward_fcn", zoraru::MakeScalar(1));
    EXPECT_EQ(ErrorOf("TFormFwdMex", 1, {numericName.get(), X.get()}),
              Msg("\"forward_fcn\" is expected to be either a function handler of a string"));
    // Flip refuses a struct that is not one 1 x 1 tform struct.
    Array two = zoraru::MakeStruct({1, 2}, TFormFields()), plain = zoraru::MakeStruct({1, 1}, {"a"});
    // The first struct has the right fields but two elements, the second has one element but the
    // wrong field. Both conditions are needed for a tform.
    EXPECT_EQ(ErrorOf("FlipTFormMex", 1, {two.get()}), Msg("First argument is expected to be a TForm struct"));
    EXPECT_EQ(ErrorOf("FlipTFormMex", 1, {plain.get()}), Msg("First argument is expected to be a TForm struct"));
    EXPECT_NE(ErrorOf("FlipTFormMex", 1, {X.get()}).find("\"TForm\""), std::string::npos);
    EXPECT_NE(ErrorOf("FlipTFormMex", 2, {raising.get()}).find("FlipTForm"), std::string::npos);
    EXPECT_NE(ErrorOf("FlipTFormMex", 0, {raising.get()}).find("FlipTForm"), std::string::npos);
    // A callback without tdata fails while writing, after the result was handed over:
    // nothing is kept.
    EXPECT_EQ(ErrorOf("FlipTFormMex", 1, {noTData.get()}), Msg("pointer was not initialized."));
    // A reading failure of a member ends the flip of a composite.
    Array brokenMember = TFormStruct(2, 2, "fwd_composite", "inv_composite", zoraru::MakeStruct({1, 1}, TFormFields()));
    EXPECT_EQ(ErrorOf("FlipTFormMex", 1, {brokenMember.get()}), Msg("TForm is empty"));
}

TEST_F(TFormKinds, AffineFlipMapsForwardAsTheOriginalMapsInverse) {
    Array T = AffineTForm({{2, -1}, {0.5, 1.5}, {3, 4}});
    Array F = Flip(T.get());
    EXPECT_EQ(zoraru::Text(FieldOf(F.get(), "inverse_fcn")), "inv_affine");
    Array X = Points({1, -2, 0.5}, {3, 0, 8});
    ExpectNear(Map("TFormFwdMex", F.get(), X.get()), Map("TFormInvMex", T.get(), X.get()), 1e-12, "flipped");
    Array twice = Flip(F.get());
    // Stored by columns: (2, 0.5, 3), (-1, 1.5, 4) and (0, 0, 1). The matrix was given with two
    // columns and comes back as the full 3 x 3 form.
    ExpectNear(zoraru::Real<double>(FieldOf(FieldOf(twice.get(), "tdata"), "T")), {2, 0.5, 3, -1, 1.5, 4, 0, 0, 1},
               1e-12, "twice");
    // A sixth field is not carried over.
    Array wide = zoraru::MakeStruct({1, 1}, {"ndims_in", "ndims_out", "forward_fcn", "inverse_fcn", "tdata", "x"});
    for (const char* f : {"ndims_in", "ndims_out"}) zoraru::SetField(wide, 0, f, zoraru::MakeScalar(2));
    zoraru::SetField(wide, 0, "inverse_fcn", Text("inv_affine"));
    zoraru::SetField(wide, 0, "tdata", MatrixTData(MatrixFromRows({{2, -1}, {0.5, 1.5}, {3, 4}})));
    // The returned struct is dropped because Flip itself compares its field names with the five of
    // a tform, which is the whole check here.
    Flip(wide.get());
}

// Point sets of several pieces (the maps share points out over the pool in pieces of
// 16384): the same values with 1 and 4 threads, and each point by its own formula
// written out here in the same operation order, bit for bit.
TEST_F(TFormKinds, ManyPointsGiveTheSameValuesOnOneAndFourThreads) {
    // The setting is kept to be put back at the end, so that later tests run as before. The Result
    // is a temporary that dies with this statement, so the value has to be cloned out of it.
    Array before = Call("SetThreadsMex", 1, {}).outputs.at(0).Clone();
    // ASSERT_TRUE needs a function returning void and leaves only that function. A failure in here
    // is recorded, but the test body goes on.
    auto setThreads = [&](int n) {
        Array a = zoraru::MakeScalar(n);
        ASSERT_TRUE(Call("SetThreadsMex", 1, {a.get()}).ok());
    };
    // Three full pieces and a rest of 7, 49159 points in all, so a short last piece is covered
    // too.
    const std::size_t P = 3 * 16384 + 7;
    std::vector<double> xs(P), ys(P);
    for (std::size_t i = 0; i < P; ++i) {
        // The periods 1009 and 997 do not divide 16384, so the pieces hold different values and
        // results written to the wrong piece would show. All values keep the denominator of the
        // projective map near 1 and away from zero.
        xs[i] = 0.001 * static_cast<double>(i % 1009) - 0.3;
        ys[i] = 0.002 * static_cast<double>(i % 997) + 0.1;
    }
    Array U = Points(xs, ys);
    // Forward through T = [2 -1 1e-3; 0.5 1.5 2e-3; 3 4 1] (row-vector convention).
    Array A = AffineTForm({{2, -1, 0}, {0.5, 1.5, 0}, {3, 4, 1}});
    Array R = ProjectiveTForm({{2, -1, 1e-3}, {0.5, 1.5, 2e-3}, {3, 4, 1}});
    std::vector<double> affine(2 * P), projective(2 * P);
    for (std::size_t i = 0; i < P; ++i) {
        const double x = xs[i], y = ys[i];
        affine[i] = (x * 2 + y * 0.5) + 3;
        affine[P + i] = (x * -1 + y * 1.5) + 4;
        // The reciprocal is formed once and multiplied in. Dividing each coordinate by the
        // denominator would round differently and break the comparison bit for bit.
        const double w = 1.0 / ((x * 1e-3 + y * 2e-3) + 1);
        projective[i] = ((x * 2 + y * 0.5) + 3) * w;
        projective[P + i] = ((x * -1 + y * 1.5) + 4) * w;
    }
    // Two triangles of the unit square with different maps: x = 2p + 1, y = 2q + 1 in
    // triangle 1 (below the diagonal), the identity in triangle 2 (above). A point on
    // the diagonal lies in both and keeps the triangle of the point before it, the
    // first point of each piece the first triangle.
    Array S = TFormStruct(2, 2, "", "inv_piecewiselinear", SquareTData({2, 0, 1, 0, 2, 1}, kIdentityBlock));
    std::vector<double> ps(P), qs(P), piecewise(2 * P);
    int previous = 1;
    for (std::size_t i = 0; i < P; ++i) {
        // Each piece is made to start on the diagonal. Point 16383 lies above it, so a search that
        // carried its triangle across the border would give point 16384 the identity, (0.5, 0.5),
        // where (2, 2) is expected.
        const int kind = i % 16384 == 0 ? 1 : static_cast<int>(i % 3);  // 0 above, 1 on, 2 below
        ps[i] = kind == 0 ? 0.25 : (kind == 1 ? 0.5 : 0.75);
        qs[i] = kind == 0 ? 0.75 : (kind == 1 ? 0.5 : 0.25);
        // On the diagonal the triangle depends on the point before: point 1 follows point 0 in
        // triangle 1 and maps to (2, 2), while point 4 follows point 3 above the diagonal and
        // stays at (0.5, 0.5). The update of previous must come after this line.
        const int triangle = kind == 0 ? 2 : (kind == 2 ? 1 : (i % 16384 == 0 ? 1 : previous));
        previous = triangle;
        piecewise[i] = triangle == 1 ? 2 * ps[i] + 1 : ps[i];
        piecewise[P + i] = triangle == 1 ? 2 * qs[i] + 1 : qs[i];
    }
    Array V = Points(ps, qs);
    // Both thread counts are compared with the same expected values, which also makes them equal
    // to each other. The pieces are cut in the same way either way, or the points on the diagonal
    // would differ.
    for (int threads : {1, 4}) {
        setThreads(threads);
        EXPECT_EQ(Map("TFormFwdMex", A.get(), U.get()), affine) << threads << " threads";
        EXPECT_EQ(Map("TFormFwdMex", R.get(), U.get()), projective) << threads << " threads";
        EXPECT_EQ(Map("TFormInvMex", S.get(), V.get()), piecewise) << threads << " threads";
    }
    ASSERT_TRUE(Call("SetThreadsMex", 1, {before.get()}).ok());
}

}  // namespace
