// BwAreaMex and BwEulerMex end to end: hand-worked areas (corners 2.25, an L 3.125,
// diagonal lines (10 n - 2) / 8, rectangles at the border), Euler numbers of rings,
// diamonds and joined rings for both connectivities, every image class, refused input.
#include <cstdint>
#include <string>
#include <vector>

#include "MexTestSupport.h"

using zoraru::Array;

namespace {

class BwMeasuresMexTest : public EntryPointTest {
protected:
    double Scalar(const char* name, const std::vector<const mxArray*>& in) {
        zoraru::Result r = Call(name, 1, in);
        EXPECT_TRUE(r.ok()) << r.error;
        if (!r.ok()) return -1e300;
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kDoubleClass);
        const std::vector<double> v = zoraru::Real<double>(r.outputs[0].get());
        EXPECT_EQ(v.size(), 1u);
        return v.empty() ? -1e300 : v[0];
    }
    double Area(const Array& a) { return Scalar("BwAreaMex", {a.get()}); }
    double Euler(const Array& a, double conn) {
        Array c = zoraru::MakeScalar(conn);
        return Scalar("BwEulerMex", {a.get(), c.get()});
    }
};

// An m x n logical image with the listed (row, column) pixels set, 0-based.
Array Pixels(unsigned m, unsigned n, const std::vector<std::pair<int, int>>& set) {
    std::vector<bool> v(m * n, false);
    for (const auto& p : set) v[p.first + m * p.second] = true;
    return zoraru::MakeLogical(v, {m, n});
}

}  // namespace

TEST_F(BwMeasuresMexTest, Areas) {
    EXPECT_EQ(Area(Pixels(3, 3, {{1, 1}})), 1);
    EXPECT_EQ(Area(Pixels(3, 3, {{0, 0}, {0, 1}})), 2);
    EXPECT_EQ(Area(Pixels(3, 3, {{0, 0}, {1, 1}})), 2.25);
    EXPECT_EQ(Area(Pixels(3, 3, {{0, 0}, {1, 0}, {1, 1}})), 3.125);
    for (int n = 1; n <= 6; ++n) {
        std::vector<std::pair<int, int>> diag;
        for (int i = 0; i < n; ++i) diag.push_back({i, i});
        EXPECT_EQ(Area(Pixels(6, 6, diag)), (10.0 * n - 2) / 8) << n;
    }
    // A 3 x 4 block, touching the border or not, and the whole image.
    std::vector<std::pair<int, int>> block, inner;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            block.push_back({r, c});
            inner.push_back({r + 1, c + 2});
        }
    EXPECT_EQ(Area(Pixels(3, 4, block)), 12);
    EXPECT_EQ(Area(Pixels(6, 7, inner)), 12);
    EXPECT_EQ(Area(Pixels(4, 4, block)), 12);
    // Every class of the same pattern; empty images give 0.
    const std::vector<double> d = {1, 0, 0, 0, 1, 0, 1, 1, 0};
    std::vector<std::uint8_t> u(d.size());
    for (size_t i = 0; i < d.size(); ++i) u[i] = d[i] != 0 ? 255 : 0;
    const double expect = Area(Pixels(3, 3, {{0, 0}, {1, 1}, {0, 2}, {1, 2}}));
    EXPECT_EQ(Area(zoraru::MakeNumeric<double>(d, {3, 3})), expect);
    EXPECT_EQ(Area(zoraru::MakeNumeric<std::uint8_t>(u, {3, 3})), expect);
    EXPECT_EQ(Area(zoraru::MakeNumeric<double>({}, {0, 5})), 0);
    EXPECT_EQ(Area(zoraru::MakeLogical({}, {0, 0})), 0);
}

TEST_F(BwMeasuresMexTest, EulerNumbers) {
    EXPECT_EQ(Euler(Pixels(3, 3, {{1, 1}}), 4), 1);
    EXPECT_EQ(Euler(Pixels(3, 3, {{1, 1}}), 8), 1);
    EXPECT_EQ(Euler(Pixels(3, 3, {{0, 0}, {1, 1}}), 4), 2);
    EXPECT_EQ(Euler(Pixels(3, 3, {{0, 0}, {1, 1}}), 8), 1);
    const Array ring = Pixels(3, 3, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}, {2, 2}});
    EXPECT_EQ(Euler(ring, 4), 0);
    EXPECT_EQ(Euler(ring, 8), 0);
    const Array diamond = Pixels(3, 3, {{0, 1}, {1, 0}, {1, 2}, {2, 1}});
    EXPECT_EQ(Euler(diamond, 4), 4);
    EXPECT_EQ(Euler(diamond, 8), 0);
    // Two rings sharing a side: one object, two holes.
    std::vector<std::pair<int, int>> rings;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c)
            if (!(r == 1 && (c == 1 || c == 3))) rings.push_back({r, c});
    EXPECT_EQ(Euler(Pixels(3, 5, rings), 4), -1);
    EXPECT_EQ(Euler(Pixels(3, 5, rings), 8), -1);
    std::vector<bool> all(35, true);
    EXPECT_EQ(Euler(zoraru::MakeLogical(all, {5, 7}), 4), 1);
    // Default 8; classes; empty images.
    zoraru::Result r = Call("BwEulerMex", 1, {diamond.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(zoraru::Real<double>(r.outputs[0].get()), std::vector<double>{0});
    Array sevens = zoraru::MakeNumeric<std::uint8_t>({0, 7, 0, 7, 0, 7, 0, 7, 0}, {3, 3});
    EXPECT_EQ(Euler(sevens, 4), 4);
    Array int8conn = zoraru::MakeNumeric<std::int8_t>({4}, {1, 1});
    EXPECT_EQ(Scalar("BwEulerMex", {sevens.get(), int8conn.get()}), 4);
    Array empty = zoraru::MakeNumeric<double>({}, {0, 5});
    EXPECT_EQ(Euler(empty, 4), 0);
}

TEST_F(BwMeasuresMexTest, RefusedArguments) {
    const std::string conn = Msg("Unsupported connectivity type, \nconnectivity must be 4 or 8");
    Array image = Pixels(2, 2, {{0, 0}}), six = zoraru::MakeScalar(6), empty = zoraru::MakeNumeric<double>({}, {0, 5});
    Array yes = zoraru::MakeLogical({true}, {1, 1}), half = zoraru::MakeScalar(4.5), pair = Row<double>({4, 8});
    EXPECT_EQ(ErrorOf("BwEulerMex", 1, {image.get(), six.get()}), conn);
    EXPECT_EQ(ErrorOf("BwEulerMex", 1, {empty.get(), six.get()}), conn);
    EXPECT_EQ(ErrorOf("BwEulerMex", 1, {image.get(), yes.get()}), conn);
    EXPECT_NE(ErrorOf("BwEulerMex", 1, {image.get(), half.get()}), "");
    EXPECT_NE(ErrorOf("BwEulerMex", 1, {image.get(), pair.get()}).find("Expecting scalar."), std::string::npos);
    EXPECT_EQ(ErrorOf("BwEulerMex", 0, {image.get()}), Msg("BwEuler: number of output arguments must be at least 1."));
    EXPECT_EQ(ErrorOf("BwEulerMex", 1, {image.get(), six.get(), six.get()}),
              Msg("BwEuler: number of input arguments must be at most 2."));
    Array cube = zoraru::MakeLogical(std::vector<bool>(8, true), {2, 2, 2});
    EXPECT_NE(ErrorOf("BwEulerMex", 1, {cube.get()}).find("Expecting 2d array."), std::string::npos);
    EXPECT_NE(ErrorOf("BwAreaMex", 1, {cube.get()}).find("Expecting 2d array."), std::string::npos);
    Array text = Text("ab");
    EXPECT_NE(ErrorOf("BwAreaMex", 1, {text.get()}), "");
    EXPECT_EQ(ErrorOf("BwAreaMex", 0, {image.get()}), Msg("BwArea: number of output arguments must be at least 1."));
    EXPECT_EQ(ErrorOf("BwAreaMex", 1, {image.get(), image.get()}),
              Msg("BwArea: number of input arguments must be at most 1."));
}
