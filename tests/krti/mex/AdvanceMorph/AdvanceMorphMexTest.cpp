// AdvanceMorphMex end to end: regional and extended extrema against their plateau
// definition (infinite plateaus included), H-transforms for every class (h = 0 is
// the identity), height rounding and refusals, border clearing with extent-2
// dimensions and negative doubles, and the argument layout of each operation.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "MorphTestSupport.h"

using zoraru::Array;

namespace {

class AdvanceMorphMexTest : public EntryPointTest {
protected:
    zoraru::Result Run(const std::string& op, const std::vector<const mxArray*>& rest) {
        Array name = Text(op);
        std::vector<const mxArray*> in = {name.get()};
        in.insert(in.end(), rest.begin(), rest.end());
        return Call("AdvanceMorphMex", 1, in);
    }
    std::string Error(const std::string& op, const std::vector<const mxArray*>& rest) {
        zoraru::Result r = Run(op, rest);
        EXPECT_EQ(r.status, 1) << op;
        return r.error;
    }
    template <class T>
    std::vector<T> Grey(const std::string& op, const std::vector<T>& image, const std::vector<unsigned>& dims,
                        const std::vector<const mxArray*>& more = {}) {
        Array img = zoraru::MakeNumeric<T>(image, dims);
        std::vector<const mxArray*> rest = {img.get()};
        rest.insert(rest.end(), more.begin(), more.end());
        zoraru::Result r = Run(op, rest);
        EXPECT_TRUE(r.ok()) << op << ": " << r.error;
        if (!r.ok()) return {};
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::ClassOf<T>::value);
        return zoraru::Real<T>(r.outputs[0].get());
    }
    template <class T>
    std::vector<bool> Extrema(const std::string& op, const std::vector<T>& image, const std::vector<unsigned>& dims,
                              const std::vector<const mxArray*>& more = {}) {
        Array img = zoraru::MakeNumeric<T>(image, dims);
        std::vector<const mxArray*> rest = {img.get()};
        rest.insert(rest.end(), more.begin(), more.end());
        zoraru::Result r = Run(op, rest);
        EXPECT_TRUE(r.ok()) << op << ": " << r.error;
        if (!r.ok()) return {};
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kLogicalClass);
        EXPECT_EQ(DimsOf(r.outputs[0]), dims);
        return zoraru::Logical(r.outputs[0].get());
    }
};

// Regional maxima by definition: an element belongs when its plateau (connected,
// equal values) has no neighbour above it; NaN elements always belong and never
// count as neighbours. Outside the image counts as nothing.
std::vector<bool> ReferenceRegionalMax(const std::vector<double>& v, unsigned w, unsigned h,
                                       const std::vector<std::array<int, 3>>& cells) {
    std::vector<bool> out(v.size(), false);
    std::vector<int> plateau(v.size(), -1);
    for (size_t s = 0; s < v.size(); ++s) {
        if (std::isnan(v[s])) {
            out[s] = true;
            continue;
        }
        if (plateau[s] >= 0) continue;
        std::vector<size_t> members = {s}, stack = {s};
        plateau[s] = static_cast<int>(s);
        bool top = true;
        while (!stack.empty()) {
            const size_t p = stack.back();
            stack.pop_back();
            const int x = p % w, y = p / w;
            for (const auto& c : cells) {
                const int a = x + c[0], b = y + c[1];
                if (a < 0 || b < 0 || a >= int(w) || b >= int(h)) continue;
                const size_t q = a + w * b;
                if (v[q] > v[p]) top = false;
                if (v[q] == v[p] && plateau[q] < 0) {
                    plateau[q] = static_cast<int>(s);
                    members.push_back(q);
                    stack.push_back(q);
                }
            }
        }
        for (size_t m : members) out[m] = top;
    }
    return out;
}

std::vector<double> Negated(std::vector<double> v) {
    for (double& x : v) x = -x;
    return v;
}

}  // namespace

TEST_F(AdvanceMorphMexTest, RegionalExtremaMatchTheDefinition) {
    std::uint32_t seed = 21;
    const unsigned w = 11, h = 9;
    std::vector<double> v(w * h);
    for (double& x : v) x = static_cast<double>(NextRandom(seed) % 4);
    const double inf = std::numeric_limits<double>::infinity();
    v[0] = v[1] = inf;      // a +Inf plateau on the edge
    v[20] = v[21] = -inf;   // a -Inf plateau inside
    v[w * h - 1] = -inf;    // a -Inf element in a corner
    v[50] = std::numeric_limits<double>::quiet_NaN();
    for (const std::vector<int>& cells : {Conn4(), Conn8(), std::vector<int>{1, 0, 1, 0, 0, 0, 1, 0, 1}}) {
        std::vector<double> m(cells.begin(), cells.end());
        Array conn = zoraru::MakeNumeric<double>(m, {3, 3});
        EXPECT_EQ(Extrema<double>("RegionalMax", v, {w, h}, {conn.get()}),
                  ReferenceRegionalMax(v, w, h, MaskCells(cells)));
        EXPECT_EQ(Extrema<double>("regionalmin", v, {w, h}, {conn.get()}),
                  ReferenceRegionalMax(Negated(v), w, h, MaskCells(cells)));
    }
    // Constant images, infinite ones included, are one extremum.
    for (double c : {-inf, 0.0, inf}) {
        EXPECT_EQ(Extrema<double>("RegionalMax", {c, c, c, c}, {2, 2}), std::vector<bool>(4, true)) << c;
        EXPECT_EQ(Extrema<float>("RegionalMin", {float(c), float(c)}, {1, 2}), std::vector<bool>(2, true)) << c;
    }
    EXPECT_EQ(Extrema<std::uint8_t>("RegionalMax", {0, 0, 0}, {1, 3}), std::vector<bool>(3, true));
    EXPECT_EQ(Extrema<std::int8_t>("RegionalMin", {127, -128, 127}, {1, 3}), (std::vector<bool>{0, 1, 0}));
    // NaN between 0 and 5 under 4 neighbours: 1 1 1.
    Array four = zoraru::MakeScalar(4);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(Extrema<double>("RegionalMin", {0, nan, 5}, {1, 3}, {four.get()}), std::vector<bool>(3, true));
}

TEST_F(AdvanceMorphMexTest, HTransformsAreTheIdentityForZero) {
    const std::vector<double> d = {0.1, 1e-20, -3, 7, 7, 2};
    const Array zero = zoraru::MakeScalar(0);
    EXPECT_EQ(Grey<double>("HMax", d, {2, 3}, {zero.get()}), d);
    EXPECT_EQ(Grey<double>("HMin", d, {2, 3}, {zero.get()}), d);
    const std::vector<float> f = {0.1f, 1e-20f, -3, 7, 7, 2};
    EXPECT_EQ(Grey<float>("HMin", f, {2, 3}), f);
    EXPECT_EQ(Grey<std::uint8_t>("HMin", {0, 255, 3, 9, 9, 2}, {2, 3}), (std::vector<std::uint8_t>{0, 255, 3, 9, 9, 2}));
    EXPECT_EQ(Grey<std::int8_t>("HMax", {-128, 127, 3, 9, 9, 2}, {2, 3}), (std::vector<std::int8_t>{-128, 127, 3, 9, 9, 2}));
    EXPECT_EQ(Grey<std::uint16_t>("HMin", {0, 65535, 3, 9, 9, 2}, {2, 3}), (std::vector<std::uint16_t>{0, 65535, 3, 9, 9, 2}));
    EXPECT_EQ(Grey<std::int16_t>("HMax", {-32768, 32767, 3, 9, 9, 2}, {2, 3}), (std::vector<std::int16_t>{-32768, 32767, 3, 9, 9, 2}));
}

TEST_F(AdvanceMorphMexTest, HTransformsFlattenShallowPeaks) {
    // A peak of height 3 over 1 and one of height 10 over 1: h = 4 removes the first
    // and lowers the second by 4.
    const std::vector<double> v = {1, 4, 1, 1, 11, 1};
    Array h4 = zoraru::MakeScalar(4);
    EXPECT_EQ(Grey<double>("HMax", v, {1, 6}, {h4.get()}), (std::vector<double>{1, 1, 1, 1, 7, 1}));
    EXPECT_EQ(Grey<double>("HMin", Negated(v), {1, 6}, {h4.get()}), Negated({1, 1, 1, 1, 7, 1}));
    EXPECT_EQ(Extrema<double>("ExtendedMax", v, {1, 6}, {h4.get()}), (std::vector<bool>{0, 0, 0, 0, 1, 0}));
    EXPECT_EQ(Extrema<double>("ExtendedMin", Negated(v), {1, 6}, {h4.get()}), (std::vector<bool>{0, 0, 0, 0, 1, 0}));
    // Parameter omitted: h = 0, the regional maxima.
    EXPECT_EQ(Extrema<double>("ExtendedMax", v, {1, 6}), (std::vector<bool>{0, 1, 0, 0, 1, 0}));
    // h = 2.5 rounds to 3 for uint8 (the peak of 3 goes) and stays 2.5 for double.
    Array h25 = zoraru::MakeScalar(2.5);
    EXPECT_EQ(Grey<std::uint8_t>("HMax", {1, 4, 1}, {1, 3}, {h25.get()}), (std::vector<std::uint8_t>{1, 1, 1}));
    EXPECT_EQ(Grey<double>("HMax", {1, 4, 1}, {1, 3}, {h25.get()}), (std::vector<double>{1, 1.5, 1}));
    // A 3-D image with the 8-neighbourhood works plane by plane, with 26 across.
    const std::vector<double> vol = {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9};
    Array c8 = zoraru::MakeScalar(8), h1 = zoraru::MakeScalar(1);
    EXPECT_EQ(Grey<double>("HMax", vol, {2, 3, 2}, {h1.get(), c8.get()}),
              (std::vector<double>{4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8}));
}

TEST_F(AdvanceMorphMexTest, HeightRoundingAndRefusals) {
    Array img16 = zoraru::MakeNumeric<std::int16_t>({1, 2}, {1, 2});
    Array imgF = zoraru::MakeNumeric<float>({1, 2}, {1, 2});
    Array small = zoraru::MakeScalar(-0.4);
    EXPECT_TRUE(Run("HMin", {img16.get(), small.get()}).ok());
    EXPECT_EQ(Error("HMin", {imgF.get(), small.get()}), Msg("ImHMin \"h\" parameter is expected to be >=0"));
    EXPECT_EQ(Error("HMax", {imgF.get(), small.get()}), Msg("ImHMax \"h\" parameter is expected to be >=0"));
    EXPECT_EQ(Error("ExtendedMin", {imgF.get(), small.get()}), Msg("ImExtendedMin \"h\" parameter is expected to be >=0"));
    EXPECT_EQ(Error("ExtendedMax", {imgF.get(), small.get()}), Msg("ImExtendedMax \"h\" parameter is expected to be >=0"));
    Array u8 = zoraru::MakeNumeric<std::uint8_t>({1, 2}, {1, 2});
    const std::string tooHigh = Msg("H value exceed the maximum for this type.");
    Array h300 = zoraru::MakeScalar(300), h255 = zoraru::MakeScalar(255);
    EXPECT_EQ(Error("HMax", {u8.get(), h300.get()}), tooHigh);
    EXPECT_TRUE(Run("HMax", {u8.get(), h255.get()}).ok());
    // Heights beyond 32-bit integers and infinity are refused, not wrapped.
    const double inf = std::numeric_limits<double>::infinity();
    for (double big : {2147483648.0, 1e12, inf}) {
        Array b = zoraru::MakeScalar(big);
        EXPECT_EQ(Error("HMax", {u8.get(), b.get()}), tooHigh) << big;
        EXPECT_EQ(Error("ExtendedMin", {img16.get(), b.get()}), tooHigh) << big;
    }
    Array hInf = zoraru::MakeScalar(inf);
    Array d = zoraru::MakeNumeric<double>({1, 2}, {1, 2});
    EXPECT_EQ(Error("HMax", {d.get(), hInf.get()}), tooHigh);
    Array empty = zoraru::MakeNumeric<double>({}, {0, 0});
    EXPECT_EQ(Error("HMax", {d.get(), empty.get()}), Msg("Position is out of range"));
}

TEST_F(AdvanceMorphMexTest, ClearBorder) {
    // 6 x 6: a block of 200 touching row 1, a block of 150 apart from it.
    std::vector<std::uint8_t> v(36, 0), expected(36, 0);
    for (int c = 1; c <= 2; ++c) v[0 + 6 * c] = v[1 + 6 * c] = 200;
    for (int r = 3; r <= 4; ++r)
        for (int c = 3; c <= 4; ++c) v[r + 6 * c] = expected[r + 6 * c] = 150;
    EXPECT_EQ(Grey<std::uint8_t>("ClearBorder", v, {6, 6}), expected);
    // Touching the 200 block diagonally: cleared with 8, kept with 4.
    std::vector<std::uint8_t> diag(36, 0), kept(36, 0);
    for (int c = 1; c <= 2; ++c) diag[0 + 6 * c] = diag[1 + 6 * c] = 200;
    diag[2 + 6 * 3] = kept[2 + 6 * 3] = 150;
    Array four = zoraru::MakeScalar(4), eight = zoraru::MakeScalar(8);
    EXPECT_EQ(Grey<std::uint8_t>("ClearBorder", diag, {6, 6}, {eight.get()}), std::vector<std::uint8_t>(36, 0));
    EXPECT_EQ(Grey<std::uint8_t>("ClearBorder", diag, {6, 6}, {four.get()}), kept);
    // Extent 2: both indices are border, so nothing of a 2 x 5 image survives.
    EXPECT_EQ(Grey<std::uint8_t>("ClearBorder", {0, 9, 9, 0, 9, 9, 0, 0, 0, 0}, {2, 5}),
              std::vector<std::uint8_t>(10, 0));
    // A 1 x 7 row: only the two ends are border positions.
    EXPECT_EQ(Grey<std::uint8_t>("ClearBorder", {3, 0, 5, 5, 0, 0, 4}, {1, 7}),
              (std::vector<std::uint8_t>{0, 0, 5, 5, 0, 0, 0}));
    // int8: background -128, an inner structure of 100 saturates at 127.
    std::vector<std::int8_t> s(25, -128), se(25, 0);
    s[12] = 100;
    se[12] = 127;
    EXPECT_EQ(Grey<std::int8_t>("ClearBorder", s, {5, 5}), se);
    // Negative doubles: the structure apart from the border keeps its height above
    // its surroundings; nothing is refused.
    std::vector<double> n(25, -5.0), ne(25, 0.0);
    n[12] = -2.0;
    ne[12] = 3.0;
    EXPECT_EQ(Grey<double>("ClearBorder", n, {5, 5}), ne);
    // 5 x 5 x 3 with a 2-D connectivity: planes 0 and 2 are not border planes.
    std::vector<double> vol(75, 0.0);
    vol[2 + 5 * 2] = 1.0;  // centre of plane 0
    EXPECT_EQ(Grey<double>("ClearBorder", vol, {5, 5, 3}, {eight.get()}), vol);
    EXPECT_EQ(Grey<double>("ClearBorder", vol, {5, 5, 3}), std::vector<double>(75, 0.0));
}

TEST_F(AdvanceMorphMexTest, ArgumentLayoutAndRefusals) {
    Array img = zoraru::MakeNumeric<double>({1, 2, 3, 4}, {2, 2}), zero = zoraru::MakeScalar(0);
    Array c8 = zoraru::MakeScalar(8);
    EXPECT_TRUE(Run("HMin", {img.get(), zero.get(), c8.get(), img.get()}).ok());  // a fifth input is ignored
    EXPECT_TRUE(Run("RegionalMax", {img.get(), c8.get(), img.get()}).ok());
    EXPECT_NE(Error("RegionalMax", {img.get(), c8.get(), img.get(), img.get()}).find("at most 4"), std::string::npos);
    EXPECT_NE(Error("HMin", {img.get(), zero.get(), c8.get(), img.get(), img.get()}).find("at most 4"),
              std::string::npos);
    EXPECT_NE(Error("HMin", {}).find("AdvancedMorph: number of input arguments must be at least 1"), std::string::npos);
    EXPECT_NE(Error("Opening", {img.get()}).find("HMin, HMax, ClearBorder"), std::string::npos);
    Array l = zoraru::MakeLogical({1, 0, 0, 1}, {2, 2});
    EXPECT_NE(Error("RegionalMax", {l.get()}).find("Image"), std::string::npos);
    Array i32 = zoraru::MakeNumeric<std::int32_t>({1, 2, 3, 4}, {2, 2});
    EXPECT_EQ(Error("RegionalMax", {i32.get()}), Msg("Unsupported type"));
    Array lconn = zoraru::MakeLogical(std::vector<bool>(9, true), {3, 3});
    EXPECT_NE(Error("RegionalMax", {img.get(), lconn.get()}).find("ConnDef"), std::string::npos);
    Array dconn = zoraru::MakeNumeric<double>(std::vector<double>(9, 1), {3, 3});
    EXPECT_TRUE(Run("RegionalMax", {img.get(), dconn.get()}).ok());
    // An empty image returns an empty output of the operation's class, whatever h is.
    Array e = zoraru::MakeNumeric<float>({}, {0, 4}), neg = zoraru::MakeScalar(-1);
    zoraru::Result r = Run("ExtendedMax", {e.get(), neg.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kLogicalClass);
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{0, 4}));
    r = Run("HMax", {e.get(), neg.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kSingleClass);
}
