// ConnDefMex end to end: minimal and maximal connectivity arrays of 2 to 4
// dimensions against the face-neighbour rule, and the refused inputs (among them the
// counts whose array no host array can hold).
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "MexTestSupport.h"

using zoraru::Array;

namespace {

class ConnDefMexTest : public EntryPointTest {
protected:
    std::vector<double> Def(double dims, const std::string& type, std::vector<unsigned>* shape = nullptr) {
        Array d = zoraru::MakeScalar(dims), t = Text(type);
        zoraru::Result r = Call("ConnDefMex", 1, {d.get(), t.get()});
        EXPECT_TRUE(r.ok()) << r.error;
        if (!r.ok()) return {};
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kDoubleClass);
        EXPECT_FALSE(_mx2qv_IsComplex(r.outputs[0].get()));
        if (shape != nullptr) *shape = zoraru::Dims(r.outputs[0].get());
        return zoraru::Real<double>(r.outputs[0].get());
    }
};

// 1 where the subscripts differ from the centre by at most one in one dimension.
std::vector<double> Minimal(int n) {
    int count = 1;
    for (int i = 0; i < n; ++i) count *= 3;
    std::vector<double> v(count);
    for (int k = 0; k < count; ++k) {
        int off = 0, rest = k;
        for (int i = 0; i < n; ++i, rest /= 3) off += std::abs(rest % 3 - 1);
        v[k] = off <= 1 ? 1.0 : 0.0;
    }
    return v;
}

}  // namespace

TEST_F(ConnDefMexTest, MinimalAndMaximal) {
    std::vector<unsigned> shape;
    EXPECT_EQ(Def(2, "Minimal", &shape), (std::vector<double>{0, 1, 0, 1, 1, 1, 0, 1, 0}));
    EXPECT_EQ(shape, (std::vector<unsigned>{3, 3}));
    EXPECT_EQ(Def(2, "maximal"), std::vector<double>(9, 1.0));
    const std::vector<double> m3 = Def(3, "MINIMAL", &shape);
    EXPECT_EQ(shape, (std::vector<unsigned>{3, 3, 3}));
    std::vector<int> ones;
    for (int k = 0; k < 27; ++k)
        if (m3[k] == 1.0) ones.push_back(k);
    EXPECT_EQ(ones, (std::vector<int>{4, 10, 12, 13, 14, 16, 22}));
    EXPECT_EQ(Def(4, "Minimal", &shape), Minimal(4));
    EXPECT_EQ(shape, (std::vector<unsigned>{3, 3, 3, 3}));
    EXPECT_EQ(Def(4, "Maximal"), std::vector<double>(81, 1.0));
}

TEST_F(ConnDefMexTest, RefusedInputs) {
    Array t = Text("Minimal");
    for (double d : {1.0, 0.0, -3.0}) {
        Array dims = zoraru::MakeScalar(d);
        EXPECT_EQ(ErrorOf("ConnDefMex", 1, {dims.get(), t.get()}), Msg("Input argument \"Dimensions\" must be >=2"));
    }
    // From 18 dimensions on, 3^n doubles (8 x 3^18 = 3.1 x 10^9 bytes) are more than a host
    // array holds: refused as the output's creation would be, before anything is
    // allocated, also where 3^n overflows every integer type.
    for (double d : {18.0, 19.0, 20.0, 41.0, 1e9}) {
        Array dims = zoraru::MakeScalar(d);
        EXPECT_EQ(ErrorOf("ConnDefMex", 1, {dims.get(), t.get()}), Msg("Zoraru failed to allocate memory.")) << d;
    }
    Array frac = zoraru::MakeScalar(2.5);
    EXPECT_NE(ErrorOf("ConnDefMex", 1, {frac.get(), t.get()}).find("#1, \"Dimensions\""), std::string::npos);
    Array two = zoraru::MakeScalar(2), abbrev = Text("min");
    const std::string e = ErrorOf("ConnDefMex", 1, {two.get(), abbrev.get()});
    EXPECT_NE(e.find("Minimal"), std::string::npos);
    EXPECT_NE(e.find("Maximal"), std::string::npos);
    EXPECT_NE(ErrorOf("ConnDefMex", 1, {two.get()}).find("ConnDef: number of input arguments"), std::string::npos);
    EXPECT_NE(ErrorOf("ConnDefMex", 0, {two.get(), t.get()}).find("ConnDef: number of output arguments"), std::string::npos);
}
