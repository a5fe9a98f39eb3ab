// BwAreaMex and BwEulerMex end to end: hand-worked areas (corners 2.25, an L 3.125,
// diagonal lines (10 n - 2) / 8, rectangles at the border), Euler numbers of rings,
// diamonds and joined rings for both connectivities, every image class, refused input;
// large random images against components counted by flood fill and areas summed window
// by window, on 1 and 4 threads.
#include <cstdint>
#include <string>
#include <utility>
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

// An m x n image (column-major) framed by one ring of 0: (m + 2) x (n + 2).
std::vector<char> Framed(const std::vector<bool>& v, int m, int n) {
    std::vector<char> f(static_cast<size_t>(m + 2) * (n + 2), 0);
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < m; ++r) f[(r + 1) + (m + 2) * (c + 1)] = v[r + m * c];
    return f;
}

// Components of the pixels equal to `value` of a framed fm x fn image, under 4 or 8
// connectivity, by flood fill.
int Components(const std::vector<char>& f, int fm, int fn, char value, int connectivity) {
    std::vector<char> seen(f.size(), 0);
    std::vector<int> stack;
    int count = 0;
    for (int p = 0; p < fm * fn; ++p) {
        if (seen[p] || f[p] != value) continue;
        ++count;
        seen[p] = 1;
        stack.push_back(p);
        while (!stack.empty()) {
            const int q = stack.back(), qr = q % fm, qc = q / fm;
            stack.pop_back();
            for (int dc = -1; dc <= 1; ++dc)
                for (int dr = -1; dr <= 1; ++dr) {
                    if ((dr == 0 && dc == 0) || (connectivity == 4 && dr != 0 && dc != 0)) continue;
                    const int r = qr + dr, c = qc + dc, t = r + fm * c;
                    if (r < 0 || c < 0 || r >= fm || c >= fn || seen[t] || f[t] != value) continue;
                    seen[t] = 1;
                    stack.push_back(t);
                }
        }
    }
    return count;
}

// The area by its window rule: every 2 x 2 window of the framed image adds 0, 1/4, 1/2
// (two side by side), 3/4 (two diagonal), 7/8 or 1 for its 0 .. 4 set pixels.
double WindowArea(const std::vector<char>& f, int fm, int fn) {
    double eighths = 0;
    for (int c = 0; c + 1 < fn; ++c)
        for (int r = 0; r + 1 < fm; ++r) {
            const int a = f[r + fm * c], b = f[r + 1 + fm * c], d = f[r + fm * (c + 1)], e = f[r + 1 + fm * (c + 1)];
            const int set = a + b + d + e;
            static const int kBySet[5] = {0, 2, 4, 7, 8};
            eighths += set == 2 && a == e ? 6 : kBySet[set];
        }
    return eighths / 8;
}

}  // namespace

TEST_F(BwMeasuresMexTest, LargeImagesOnEveryPoolSize) {
    auto setThreads = [&](int n) {
        Array a = zoraru::MakeScalar(n);
        ASSERT_TRUE(Call("SetThreadsMex", 1, {a.get()}).ok());
    };
    Array before = Call("SetThreadsMex", 1, {}).outputs.at(0).Clone();
    std::uint32_t state = 17;
    // Widths and heights about the vector lengths, and an image the pool splits.
    const std::vector<std::pair<int, int>> sizes = {{1, 70}, {70, 1}, {33, 31}, {64, 65}, {257, 129}, {2050, 2049}};
    for (const auto& [m, n] : sizes) {
        std::vector<bool> v(static_cast<size_t>(m) * n);
        for (size_t i = 0; i < v.size(); ++i) v[i] = ((state = state * 1664525u + 1013904223u) >> 9) % 100 < 47;
        Array image = zoraru::MakeLogical(v, {static_cast<unsigned>(m), static_cast<unsigned>(n)});
        // Objects minus holes: the framed background is one component more than the holes.
        const std::vector<char> f = Framed(v, m, n);
        const int fm = m + 2, fn = n + 2;
        const double euler4 = Components(f, fm, fn, 1, 4) - (Components(f, fm, fn, 0, 8) - 1);
        const double euler8 = Components(f, fm, fn, 1, 8) - (Components(f, fm, fn, 0, 4) - 1);
        const double area = WindowArea(f, fm, fn);
        for (int threads : {1, 4}) {
            setThreads(threads);
            EXPECT_EQ(Euler(image, 4), euler4) << m << " x " << n << ", " << threads;
            EXPECT_EQ(Euler(image, 8), euler8) << m << " x " << n << ", " << threads;
            EXPECT_EQ(Area(image), area) << m << " x " << n << ", " << threads;
        }
    }
    // All set, long rows: every window of four holds the table's largest entry.
    Array full = zoraru::MakeLogical(std::vector<bool>(2050 * 70, true), {2050, 70});
    for (int threads : {1, 4}) {
        setThreads(threads);
        EXPECT_EQ(Area(full), 2050.0 * 70) << threads;
        EXPECT_EQ(Euler(full, 8), 1) << threads;
    }
    ASSERT_TRUE(Call("SetThreadsMex", 1, {before.get()}).ok());
}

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
