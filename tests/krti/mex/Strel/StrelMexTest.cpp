// StrelMex end to end: every shape against hand-made masks and independent
// formulas, the composed neighbourhood of decomposed shapes against the Minkowski
// (max-plus) sum of their elements, reflection and translation, and the messages.
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "MexTestSupport.h"

using zoraru::Array;

namespace {

// A 2-d mask in column order; rows[i][j] == '1' marks cell (i, j).
struct Mask {
    unsigned m = 0, n = 0;
    std::vector<int> v;
    bool operator==(const Mask& o) const { return m == o.m && n == o.n && v == o.v; }
};

std::ostream& operator<<(std::ostream& os, const Mask& k) {
    os << k.m << "x" << k.n << "\n";
    for (unsigned i = 0; i < k.m; ++i) {
        for (unsigned j = 0; j < k.n; ++j) os << k.v[i + j * k.m];
        os << "\n";
    }
    return os;
}

Mask FromRows(const std::vector<std::string>& rows) {
    Mask k;
    k.m = static_cast<unsigned>(rows.size());
    k.n = static_cast<unsigned>(rows[0].size());
    k.v.assign(k.m * k.n, 0);
    for (unsigned i = 0; i < k.m; ++i)
        for (unsigned j = 0; j < k.n; ++j) k.v[i + j * k.m] = rows[i][j] == '1';
    return k;
}

// The (2a+1)-square of cells whose offsets satisfy the predicate.
template <class F>
Mask Grid(int a, F inside) {
    Mask k;
    k.m = k.n = 2 * a + 1;
    k.v.assign(k.m * k.n, 0);
    for (int j = -a; j <= a; ++j)
        for (int i = -a; i <= a; ++i) k.v[(i + a) + (j + a) * k.m] = inside(i, j) ? 1 : 0;
    return k;
}

Mask OfLogical(const mxArray* a) {
    Mask k;
    std::vector<unsigned> d = zoraru::Dims(a);
    k.m = d.size() > 0 ? d[0] : 0;
    k.n = d.size() > 1 ? d[1] : 0;
    for (bool b : zoraru::Logical(a)) k.v.push_back(b ? 1 : 0);
    return k;
}

const mxArray* Field(const mxArray* s, int f) { return _mx2qv_GetFieldByNumber(s, 0, f); }
int Cells(const mxArray* s) { return static_cast<int>(zoraru::Dims(Field(s, 2))[1]); }
Mask Element(const mxArray* s, int i) { return OfLogical(_mx2qv_GetCell(Field(s, 2), i)); }
std::vector<double> ElementHeights(const mxArray* s, int i) {
    return zoraru::Real<double>(_mx2qv_GetCell(Field(s, 3), i));
}
Mask Nhood(const mxArray* s) { return OfLogical(Field(s, 0)); }
std::vector<double> Heights(const mxArray* s) { return zoraru::Real<double>(Field(s, 1)); }

// The composition of the elements (max-plus sum of their members' offsets c - lead
// and heights), as an array whose origin sits at the summed leading extents.
struct Composed {
    Mask nhood;
    std::vector<double> height;  // -inf outside
};

Composed Compose(const mxArray* s) {
    std::map<std::pair<int, int>, double> reach{{{0, 0}, 0.0}};
    int lead0 = 0, lead1 = 0, trail0 = 0, trail1 = 0;
    for (int e = 0; e < Cells(s); ++e) {
        const Mask k = Element(s, e);
        const std::vector<double> h = ElementHeights(s, e);
        const int l0 = (static_cast<int>(k.m) - 1) >> 1, l1 = (static_cast<int>(k.n) - 1) >> 1;
        lead0 += l0;
        lead1 += l1;
        trail0 += k.m - 1 - l0;
        trail1 += k.n - 1 - l1;
        std::map<std::pair<int, int>, double> next;
        for (const auto& [p, v] : reach)
            for (unsigned j = 0; j < k.n; ++j)
                for (unsigned i = 0; i < k.m; ++i) {
                    if (!k.v[i + j * k.m]) continue;
                    const std::pair<int, int> q{p.first + static_cast<int>(i) - l0, p.second + static_cast<int>(j) - l1};
                    const double c = v + h[i + j * k.m];
                    auto it = next.find(q);
                    if (it == next.end() || c > it->second) next[q] = c;
                }
        reach = next;
    }
    Composed r;
    r.nhood.m = 1 + lead0 + trail0;
    r.nhood.n = 1 + lead1 + trail1;
    r.nhood.v.assign(r.nhood.m * r.nhood.n, 0);
    r.height.assign(r.nhood.m * r.nhood.n, -INFINITY);
    for (const auto& [p, v] : reach) {
        const unsigned at = (p.first + lead0) + (p.second + lead1) * r.nhood.m;
        r.nhood.v[at] = 1;
        r.height[at] = v;
    }
    return r;
}

// Host arrays of a result: the array itself and everything its fields and cells hold.
long Tree(const mxArray* a) {
    if (a == nullptr) return 0;
    long n = 1;
    if (_mx2qv_IsStruct(a)) {
        for (int f = 0; f < _mx2qv_GetNumberOfFields(a); ++f) n += Tree(_mx2qv_GetFieldByNumber(a, 0, f));
    } else if (_mx2qv_IsCell(a)) {
        const std::vector<unsigned> d = zoraru::Dims(a);
        size_t count = 1;
        for (unsigned x : d) count *= x;
        for (size_t i = 0; i < count; ++i) n += Tree(_mx2qv_GetCell(a, static_cast<int>(i)));
    }
    return n;
}

class StrelMexTest : public EntryPointTest {
protected:
    // A call that must succeed; afterwards the host holds what it held before plus
    // the result with its fields and cells.
    zoraru::Result Good(const std::vector<const mxArray*>& args) {
        const long before = zoraru::LiveArrays();
        zoraru::Result r = zoraru::Call("StrelMex", 1, args);
        EXPECT_TRUE(r.ok()) << r.error;
        long held = 0;
        for (const zoraru::Array& a : r.outputs) held += Tree(a.get());
        EXPECT_EQ(zoraru::LiveArrays(), before + held);
        return r;
    }
    Array Construct(std::vector<const mxArray*> args) {
        Array method = Text("Construct");
        args.insert(args.begin(), method.get());
        zoraru::Result r = Good(args);
        return r.ok() ? std::move(r.outputs[0]) : Array();
    }
    Array Shape(const std::string& name, std::vector<double> params) {
        Array shape = Text(name);
        std::vector<Array> held;
        std::vector<const mxArray*> args{shape.get()};
        for (double p : params) {
            held.push_back(zoraru::MakeScalar(p));
            args.push_back(held.back().get());
        }
        return Construct(args);
    }
    std::string ShapeError(const std::string& name, std::vector<Array> params) {
        Array method = Text("Construct"), shape = Text(name);
        std::vector<const mxArray*> args{method.get(), shape.get()};
        for (const Array& p : params) args.push_back(p.get());
        return ErrorOf("StrelMex", 1, args);
    }
    Array Transform(const std::string& method, const mxArray* s, const mxArray* extra = nullptr) {
        Array m = Text(method);
        std::vector<const mxArray*> args{m.get(), s};
        if (extra != nullptr) args.push_back(extra);
        zoraru::Result r = Good(args);
        return r.ok() ? std::move(r.outputs[0]) : Array();
    }
    // The struct's invariants: "height" has the dimensions of "nhood", "se" and "he"
    // hold as many cells, cell i of "he" the dimensions of cell i of "se".
    void ExpectWellFormed(const mxArray* s) {
        EXPECT_EQ(zoraru::Dims(Field(s, 0)), zoraru::Dims(Field(s, 1)));
        EXPECT_EQ(zoraru::Dims(Field(s, 2)), zoraru::Dims(Field(s, 3)));
        for (int i = 0; i < Cells(s); ++i)
            EXPECT_EQ(zoraru::Dims(_mx2qv_GetCell(Field(s, 2), i)), zoraru::Dims(_mx2qv_GetCell(Field(s, 3), i)));
    }
    void ExpectComposedNhood(const mxArray* s) {
        const Composed c = Compose(s);
        EXPECT_EQ(Nhood(s), c.nhood);
    }
};

// The centre m x n cells of a larger mask with the same centre; empty when a
// member lies outside them.
Mask Crop(const Mask& k, unsigned m, unsigned n) {
    const unsigned di = (k.m - m) / 2, dj = (k.n - n) / 2;
    Mask r;
    r.m = m;
    r.n = n;
    int outside = 0;
    for (unsigned j = 0; j < k.n; ++j)
        for (unsigned i = 0; i < k.m; ++i) {
            const int v = k.v[i + j * k.m];
            if (i >= di && i < di + m && j >= dj && j < dj + n)
                r.v.push_back(0);
            else
                outside += v;
        }
    for (unsigned j = 0; j < n; ++j)
        for (unsigned i = 0; i < m; ++i) r.v[i + j * m] = k.v[(i + di) + (j + dj) * k.m];
    if (outside != 0) r.v.clear();
    return r;
}

Mask Ones(unsigned m, unsigned n) {
    Mask k;
    k.m = m;
    k.n = n;
    k.v.assign(m * n, 1);
    return k;
}

bool Zero(const std::vector<double>& v) {
    for (double x : v)
        if (x != 0) return false;
    return true;
}

}  // namespace

TEST_F(StrelMexTest, SquaresAndRectangles) {
    Array s3 = Shape("Square", {3});
    ASSERT_EQ(Cells(s3.get()), 1);
    EXPECT_EQ(Element(s3.get(), 0), Ones(3, 3));
    EXPECT_EQ(Nhood(s3.get()), Ones(3, 3));
    EXPECT_TRUE(Zero(Heights(s3.get())));
    ExpectWellFormed(s3.get());

    Array s4 = Shape("square", {4});
    ASSERT_EQ(Cells(s4.get()), 2);
    EXPECT_EQ(Element(s4.get(), 0), Ones(4, 1));
    EXPECT_EQ(Element(s4.get(), 1), Ones(1, 4));
    EXPECT_EQ(Nhood(s4.get()), Ones(4, 4));
    ExpectWellFormed(s4.get());
}

TEST_F(StrelMexTest, RectangleSplitsAtRatioTwo) {
    Array name = Text("Rectangle");
    Array a = Row<double>({3, 6}), b = Row<double>({2, 9});
    Array r = Construct({name.get(), a.get()});
    ASSERT_EQ(Cells(r.get()), 2);
    EXPECT_EQ(Element(r.get(), 0), Ones(3, 1));
    EXPECT_EQ(Element(r.get(), 1), Ones(1, 6));
    EXPECT_EQ(Nhood(r.get()), Ones(3, 6));
    Array q = Construct({b.get(), name.get()});
    ASSERT_EQ(Cells(q.get()), 1);
    EXPECT_EQ(Element(q.get(), 0), Ones(2, 9));
}

TEST_F(StrelMexTest, Diamonds) {
    const auto diamond = [](int a) { return Grid(a, [a](int i, int j) { return std::abs(i) + std::abs(j) <= a; }); };
    Array d2 = Shape("Diamond", {2});
    ASSERT_EQ(Cells(d2.get()), 1);
    EXPECT_EQ(Element(d2.get(), 0), diamond(2));
    EXPECT_EQ(Nhood(d2.get()), diamond(2));

    Array d3 = Shape("Diamond", {3});
    ASSERT_EQ(Cells(d3.get()), 3);
    EXPECT_EQ(Element(d3.get(), 0), FromRows({"010", "111", "010"}));
    EXPECT_EQ(Element(d3.get(), 1), FromRows({"010", "101", "010"}));
    EXPECT_EQ(Element(d3.get(), 2), FromRows({"010", "101", "010"}));
    EXPECT_EQ(Nhood(d3.get()), diamond(3));
    ExpectComposedNhood(d3.get());

    Array d5 = Shape("Diamond", {5});
    ASSERT_EQ(Cells(d5.get()), 4);
    EXPECT_EQ(Element(d5.get(), 2), FromRows({"00100", "00000", "10001", "00000", "00100"}));
    EXPECT_EQ(Nhood(d5.get()), diamond(5));
    ExpectWellFormed(d5.get());
}

TEST_F(StrelMexTest, Octagons) {
    Array o3 = Shape("Octagon", {3});
    ASSERT_EQ(Cells(o3.get()), 4);
    const Mask oct3 = Grid(3, [](int i, int j) { return std::abs(i) + std::abs(j) <= 4; });
    EXPECT_EQ(Nhood(o3.get()), oct3);
    EXPECT_EQ(Element(o3.get(), 0), FromRows({"000", "111", "000"}));
    EXPECT_EQ(Element(o3.get(), 1), FromRows({"010", "010", "010"}));
    EXPECT_EQ(Element(o3.get(), 2), FromRows({"100", "010", "001"}));
    EXPECT_EQ(Element(o3.get(), 3), FromRows({"001", "010", "100"}));
    // The decomposition composes to the octagon.
    EXPECT_EQ(Crop(Compose(o3.get()).nhood, 7, 7), oct3);

    Array o6 = Shape("Octagon", {6});
    ASSERT_EQ(Cells(o6.get()), 8);
    const Mask oct6 = Grid(6, [](int i, int j) { return std::abs(i) + std::abs(j) <= 8; });
    EXPECT_EQ(Nhood(o6.get()), oct6);
    EXPECT_EQ(Crop(Compose(o6.get()).nhood, 13, 13), oct6);
}

TEST_F(StrelMexTest, LinesPairsAndPeriodicLines) {
    Array l = Shape("Line", {5, 45});
    EXPECT_EQ(Element(l.get(), 0), FromRows({"001", "010", "100"}));
    EXPECT_EQ(Nhood(Shape("Line", {3, 0}).get()), Ones(1, 3));
    EXPECT_EQ(Nhood(Shape("Line", {3, 90}).get()), Ones(3, 1));
    EXPECT_EQ(Nhood(Shape("Line", {4, 0}).get()), Ones(1, 5));
    EXPECT_EQ(Nhood(Shape("Line", {1, 30}).get()), Ones(1, 1));

    Array name = Text("Pair"), off = Row<double>({-1, 2});
    Array p = Construct({off.get(), name.get()});
    EXPECT_EQ(Nhood(p.get()), FromRows({"00001", "00100", "00000"}));

    Array pl = Text("PeriodicLine"), three = zoraru::MakeScalar(2), diag = Row<double>({1, 1});
    Array q = Construct({pl.get(), three.get(), diag.get()});
    EXPECT_EQ(Nhood(q.get()), FromRows({"10000", "01000", "00100", "00010", "00001"}));
}

TEST_F(StrelMexTest, DisksExactAndDecomposed) {
    const auto disk = [](int a) {
        return Grid(a, [a](int i, int j) {
            const float x = static_cast<float>(i), y = static_cast<float>(j);
            return std::sqrt(x * x + y * y) <= static_cast<float>(a);
        });
    };
    for (int n : {0, 4}) {
        Array d2 = Shape("Disk", {2, static_cast<double>(n)});
        ASSERT_EQ(Cells(d2.get()), 1);
        EXPECT_EQ(Nhood(d2.get()), disk(2));
    }
    EXPECT_EQ(Nhood(Shape("Disk", {3, 0}).get()), disk(3));
    Array d10 = Shape("Disk", {10, 0});
    ASSERT_EQ(Cells(d10.get()), 1);
    EXPECT_EQ(Nhood(d10.get()), disk(10));

    // Radius 3, four directions: p = 1, 0, 1, 0; two one-cell lines dropped; two
    // 3-cell lines added.
    Array d3 = Shape("Disk", {3});
    ASSERT_EQ(Cells(d3.get()), 4);
    EXPECT_EQ(Element(d3.get(), 0), Ones(3, 1));
    EXPECT_EQ(Element(d3.get(), 1), Ones(1, 3));
    EXPECT_EQ(Element(d3.get(), 2), Ones(3, 1));
    EXPECT_EQ(Element(d3.get(), 3), Ones(1, 3));
    EXPECT_EQ(Nhood(d3.get()), Ones(5, 5));

    // Radius 10, four directions: periodic lines p = 3, 2, 3, 2, then two 5-cell lines.
    Array d = Shape("Disk", {10, 4});
    ASSERT_EQ(Cells(d.get()), 6);
    EXPECT_EQ(Element(d.get(), 0), Ones(7, 1));
    EXPECT_EQ(Element(d.get(), 1), FromRows({"10000", "01000", "00100", "00010", "00001"}));
    EXPECT_EQ(Element(d.get(), 4), Ones(5, 1));
    EXPECT_EQ(Element(d.get(), 5), Ones(1, 5));
    ExpectComposedNhood(d.get());
    ExpectWellFormed(d.get());
    // Six and eight directions compose too.
    for (double n : {6.0, 8.0}) ExpectComposedNhood(Shape("Disk", {7, n}).get());
}

TEST_F(StrelMexTest, BallsExact) {
    // Radius below 1 truncates to 0: one cell of height 1.
    Array b0 = Shape("Ball", {0.5, 7, 0});
    ASSERT_EQ(Cells(b0.get()), 1);
    EXPECT_EQ(Nhood(b0.get()), Ones(1, 1));
    EXPECT_EQ(Heights(b0.get()), std::vector<double>{1.0});

    // The same with the default eight directions.
    Array b08 = Shape("Ball", {0.5, 7});
    ASSERT_EQ(Cells(b08.get()), 1);
    EXPECT_EQ(Heights(b08.get()), std::vector<double>{1.0});

    Array b1 = Shape("Ball", {1, 5, 0});
    EXPECT_EQ(Nhood(b1.get()), FromRows({"010", "111", "010"}));
    EXPECT_EQ(Heights(b1.get())[4], 5.0);

    Array b3 = Shape("Ball", {3, 6, 0});
    ASSERT_EQ(Cells(b3.get()), 1);
    const Mask ball = Grid(3, [](int i, int j) { return i * i + j * j <= 9; });
    EXPECT_EQ(Nhood(b3.get()), ball);
    const std::vector<double> h = Heights(b3.get());
    EXPECT_EQ(h, ElementHeights(b3.get(), 0));
    for (int j = -3; j <= 3; ++j)
        for (int i = -3; i <= 3; ++i) {
            const float r2 = static_cast<float>(i * i + j * j);
            const float z = r2 <= 9.0f ? std::sqrt(9.0f - r2) * static_cast<float>(6.0 / 3) : 0.0f;
            EXPECT_EQ(h[(i + 3) + (j + 3) * 7], static_cast<double>(z)) << i << "," << j;
        }
    EXPECT_EQ(h[3 + 3 * 7], 6.0);
    EXPECT_EQ(h[3 + 6 * 7], 0.0);  // a member of height 0
    EXPECT_EQ(ball.v[3 + 6 * 7], 1);
}

TEST_F(StrelMexTest, BallsDecomposed) {
    // Radius 1, eight directions: every direction rounds to the origin, eight
    // one-cell elements of the profile's value at 0 times H / 8.
    Array b1 = Shape("Ball", {1, 4});
    ASSERT_EQ(Cells(b1.get()), 8);
    const double q0 = std::pow(std::sin(49 * 3.14159265358979323846 / 99), 2);
    for (int e = 0; e < 8; ++e) {
        EXPECT_EQ(Element(b1.get(), e), Ones(1, 1));
        EXPECT_NEAR(ElementHeights(b1.get(), e)[0], q0 * 4 / 8, 1e-12);
    }
    EXPECT_EQ(Nhood(b1.get()), Ones(1, 1));
    EXPECT_NEAR(Heights(b1.get())[0], q0 * 4, 1e-12);

    // Radius 3, eight directions: the composed heights are the max-plus sum of the
    // elements; cells outside the neighbourhood hold -Inf.
    Array b3 = Shape("Ball", {3, 6, 8});
    ASSERT_EQ(Cells(b3.get()), 8);
    const Composed c = Compose(b3.get());
    EXPECT_EQ(Nhood(b3.get()), c.nhood);
    const std::vector<double> h = Heights(b3.get());
    ASSERT_EQ(h.size(), c.height.size());
    for (size_t k = 0; k < h.size(); ++k) {
        if (std::isinf(c.height[k]))
            EXPECT_EQ(h[k], -INFINITY) << k;
        else
            EXPECT_NEAR(h[k], c.height[k], 1e-12) << k;
    }
    ExpectWellFormed(b3.get());
}

TEST_F(StrelMexTest, ArbitraryNeighbourhoods) {
    Array nh = zoraru::MakeLogical({1, 0, 0, 1, 1, 0, 0, 0, 1}, {3, 3});
    Array s = Construct({nh.get()});
    ASSERT_EQ(Cells(s.get()), 1);
    EXPECT_EQ(Nhood(s.get()), FromRows({"110", "010", "001"}));
    EXPECT_EQ(Element(s.get(), 0), Nhood(s.get()));
    EXPECT_TRUE(Zero(Heights(s.get())));

    // With heights: the struct's height is the given one; the element's heights are
    // zero on non-member cells.
    Array hs = zoraru::MakeNumeric<double>({1, 2, 3, 4, 5, 6, 7, 8, 9}, {3, 3});
    Array t = Construct({nh.get(), hs.get()});
    EXPECT_EQ(Heights(t.get()), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(ElementHeights(t.get(), 0), (std::vector<double>{1, 0, 0, 4, 5, 0, 0, 0, 9}));

    // An all-ones 4 x 4 neighbourhood is built as a box: two lines.
    Array ones = zoraru::MakeNumeric<double>(std::vector<double>(16, 1.0), {4, 4});
    Array b = Construct({ones.get()});
    ASSERT_EQ(Cells(b.get()), 2);
    EXPECT_EQ(Nhood(b.get()), Ones(4, 4));

    // No neighbourhood: empty fields and no elements.
    Array name = Text("Arbitrary");
    Array e = Construct({name.get()});
    EXPECT_EQ(zoraru::Dims(Field(e.get(), 2)), (std::vector<unsigned>{1, 0}));
    EXPECT_EQ(Nhood(e.get()).v.size(), 0u);
    ExpectWellFormed(e.get());
}

TEST_F(StrelMexTest, ReflectionGrowsEvenSizes) {
    Array nh = zoraru::MakeLogical({1, 0, 0, 1, 1, 0, 0, 0, 1}, {3, 3});  // (0,0) (0,1) (1,1) (2,2)
    Array s = Construct({nh.get()});
    Array r = Transform("Reflect", s.get());
    EXPECT_EQ(Nhood(r.get()), FromRows({"100", "010", "011"}));
    EXPECT_EQ(Element(r.get(), 0), FromRows({"100", "010", "011"}));
    // Twice: back to the source (odd sizes).
    Array rr = Transform("reflect", r.get());
    EXPECT_EQ(Nhood(rr.get()), Nhood(s.get()));

    Array s4 = Shape("Square", {4});
    Array r4 = Transform("Reflect", s4.get());
    EXPECT_EQ(Element(r4.get(), 0), FromRows({"1", "1", "1", "1", "0"}));
    EXPECT_EQ(Element(r4.get(), 1), FromRows({"11110"}));
    EXPECT_EQ(Nhood(r4.get()), FromRows({"11110", "11110", "11110", "11110", "00000"}));

    // Heights travel with their cells.
    Array hs = zoraru::MakeNumeric<double>({1, 2, 3, 4, 5, 6, 7, 8, 9}, {3, 3});
    Array full = zoraru::MakeNumeric<double>(std::vector<double>(9, 1.0), {3, 3});
    Array t = Construct({full.get(), hs.get()});
    Array rt = Transform("Reflect", t.get());
    EXPECT_EQ(Heights(rt.get()), (std::vector<double>{9, 8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(ElementHeights(rt.get(), 0), (std::vector<double>{9, 8, 7, 6, 5, 4, 3, 2, 1}));
}

TEST_F(StrelMexTest, Translation) {
    Array s3 = Shape("Square", {3});
    Array down = Row<double>({1, 0});
    Array t = Transform("Translate", s3.get(), down.get());
    const Mask moved = FromRows({"000", "000", "111", "111", "111"});
    EXPECT_EQ(Element(t.get(), 0), moved);
    EXPECT_EQ(Nhood(t.get()), moved);

    // One offset on a 2-d element: (1, 0).
    Array one = zoraru::MakeScalar(-1);
    Array u = Transform("Translate", s3.get(), one.get());
    EXPECT_EQ(Nhood(u.get()), FromRows({"111", "111", "111", "000", "000"}));

    // A third offset adds a dimension: 3 x 3 x 3 with the last plane set.
    Array deep = Row<double>({0, 0, 1});
    Array v = Transform("Translate", s3.get(), deep.get());
    const mxArray* e = _mx2qv_GetCell(Field(v.get(), 2), 0);
    EXPECT_EQ(zoraru::Dims(e), (std::vector<unsigned>{3, 3, 3}));
    const std::vector<bool> cells = zoraru::Logical(e);
    for (int k = 0; k < 27; ++k) EXPECT_EQ(cells[k], k >= 18) << k;
    ExpectWellFormed(v.get());

    // Only the first element of a decomposition moves; the full neighbourhood follows.
    Array d3 = Shape("Diamond", {3});
    Array right = Row<double>({0, 2});
    Array w = Transform("Translate", d3.get(), right.get());
    ASSERT_EQ(Cells(w.get()), 3);
    EXPECT_EQ(Element(w.get(), 1), Element(d3.get(), 1));
    EXPECT_EQ(Element(w.get(), 0), FromRows({"0000010", "0000111", "0000010"}));
    ExpectComposedNhood(w.get());
    // Translating back restores the neighbourhood's members around the centre.
    Array left = Row<double>({0, -2});
    Array back = Transform("Translate", w.get(), left.get());
    EXPECT_EQ(Nhood(back.get()), Nhood(d3.get()));
}

TEST_F(StrelMexTest, ParameterMessages) {
    using zoraru::MakeScalar;
    std::vector<Array> none;
    EXPECT_EQ(ShapeError("Diamond", {}), Msg("\"Diamond\" strel needs ones input"));
    EXPECT_EQ(ShapeError("Disk", {}), Msg("\"Disk\" strel needs Radius input"));
    EXPECT_EQ(ShapeError("Line", [] {
                  std::vector<Array> v;
                  v.push_back(zoraru::MakeScalar(3));
                  return v;
              }()),
              Msg("\"Line\" strel needs length, angle inputs"));
    EXPECT_EQ(ShapeError("Octagon", {}), Msg("\"Octagon\" strel needs ones input"));
    EXPECT_EQ(ShapeError("Pair", {}), Msg("\"Pair\" strel needs 1 input"));
    EXPECT_EQ(ShapeError("PeriodicLine", {}), Msg("\"PeriodicLine\" strel needs 2 inputs"));
    EXPECT_EQ(ShapeError("Rectangle", {}), Msg("\"Rectangle\" strel needs one input parameter, size"));
    EXPECT_EQ(ShapeError("Square", [] {
                  std::vector<Array> v;
                  v.push_back(zoraru::MakeNumeric<double>({}, {0, 0}));
                  return v;
              }()),
              Msg("\"Square\" strel needs one input parameter, size"));
    EXPECT_EQ(ShapeError("Ball", {}), Msg("\"Ball\" strel needs two input parameters, Radius and Height"));

    auto args = [](std::initializer_list<double> values) {
        std::vector<Array> v;
        for (double x : values) v.push_back(zoraru::MakeScalar(x));
        return v;
    };
    EXPECT_EQ(ShapeError("Disk", args({5, 2})), Msg("\"N\" must have ones of the following values: 0,4,6,8"));
    EXPECT_EQ(ShapeError("Octagon", args({10})), Msg("\"Octagon\" size must be a multiple of 3"));
    EXPECT_EQ(ShapeError("Ball", args({5, 2, 3})), Msg("Forth input parameter must be an even integer"));
    EXPECT_EQ(ShapeError("Ball", args({5, 2, -4})), Msg("Input \"N\" must be non-negative"));
    {
        std::vector<Array> v;
        v.push_back(Row<double>({1, 2, 3}));
        EXPECT_EQ(ShapeError("Pair", std::move(v)), Msg("Input \"Offsets\" must be of the form [row,column]"));
    }
    EXPECT_EQ(ShapeError("Rectangle", args({5})), Msg("Input \"size\" must be of the form [width,height]"));
    {
        Array nh = zoraru::MakeNumeric<double>(std::vector<double>(9, 1), {3, 3});
        Array h = zoraru::MakeNumeric<double>(std::vector<double>(12, 1), {3, 4});
        Array m = Text("Construct");
        EXPECT_EQ(ErrorOf("StrelMex", 1, {m.get(), nh.get(), h.get()}),
                  Msg("Size of \"Height\" is expected to be the same as the size of \"NHood\""));
    }
    // Values that would overflow a size, or are not numbers, are refused.
    EXPECT_EQ(ShapeError("Square", args({1e8})), Msg("Input \"Size\" must be finite and at most 16777216 in magnitude"));
    EXPECT_EQ(ShapeError("Disk", args({INFINITY})),
              Msg("Input \"Radius\" must be finite and at most 16777216 in magnitude"));
    EXPECT_EQ(ShapeError("Line", args({5, NAN})), Msg("Input \"Angle\" must be finite"));
    EXPECT_EQ(ShapeError("Ball", args({5, INFINITY})), Msg("Input \"Height\" must be finite"));
    EXPECT_EQ(ShapeError("Octagon", args({3000000})), Msg("Structuring element is too large"));
    EXPECT_EQ(ShapeError("Disk", args({20000, 0})), Msg("Structuring element is too large"));
    EXPECT_EQ(ShapeError("Square", args({16777216})), Msg("Structuring element is too large"));
    {
        std::vector<Array> v;
        v.push_back(Row<double>({1e7, 1e7}));
        EXPECT_EQ(ShapeError("Pair", std::move(v)), Msg("Structuring element is too large"));
    }
}

TEST_F(StrelMexTest, MethodAndStructMessages) {
    Array s3 = Shape("Square", {3});
    Array isFlat = Text("IsFlat"), seq = Text("Sequence"), tr = Text("Translate");
    EXPECT_EQ(ErrorOf("StrelMex", 1, {isFlat.get(), s3.get()}), Msg("Illegal value"));
    EXPECT_EQ(ErrorOf("StrelMex", 1, {seq.get(), s3.get()}), Msg("Illegal value"));
    EXPECT_EQ(ErrorOf("StrelMex", 1, {tr.get(), s3.get()}), Msg("pointer was not initialized."));
    EXPECT_NE(ErrorOf("StrelMex", 0, {tr.get(), s3.get()}).find("Strel: number of output arguments"),
              std::string::npos);

    // Fields by position: "height" first fails the unsigned-char view.
    Array swapped = zoraru::MakeStruct({1, 1}, {"height", "nhood", "se", "he"});
    zoraru::SetField(swapped, 0, "height", zoraru::MakeNumeric<double>({0}, {1, 1}));
    zoraru::SetField(swapped, 0, "nhood", zoraru::MakeLogical({true}, {1, 1}));
    zoraru::SetField(swapped, 0, "se", zoraru::MakeCell({1, 0}));
    zoraru::SetField(swapped, 0, "he", zoraru::MakeCell({1, 0}));
    Array reflect = Text("Reflect");
    EXPECT_EQ(ErrorOf("StrelMex", 1, {reflect.get(), swapped.get()}), Msg("Types Mismatch"));

    // A "height" of other dimensions than "nhood", and a "nhood" with fewer
    // dimensions than its elements, are refused before anything is read from them.
    auto make = [](Array nhood, Array height, Array element) {
        Array s = zoraru::MakeStruct({1, 1}, {"nhood", "height", "se", "he"});
        Array se = zoraru::MakeCell({1, 1}), he = zoraru::MakeCell({1, 1});
        const std::vector<unsigned> d = zoraru::Dims(element.get());
        size_t count = 1;
        for (unsigned x : d) count *= x;
        zoraru::SetCell(he, 0, zoraru::MakeNumeric<double>(std::vector<double>(count, 0.0), d));
        zoraru::SetCell(se, 0, std::move(element));
        zoraru::SetField(s, 0, "nhood", std::move(nhood));
        zoraru::SetField(s, 0, "height", std::move(height));
        zoraru::SetField(s, 0, "se", std::move(se));
        zoraru::SetField(s, 0, "he", std::move(he));
        return s;
    };
    Array bad1 = make(zoraru::MakeLogical(std::vector<bool>(9, true), {3, 3}),
                      zoraru::MakeNumeric<double>(std::vector<double>(3, 0.0), {1, 3}),
                      zoraru::MakeLogical(std::vector<bool>(9, true), {3, 3}));
    EXPECT_EQ(ErrorOf("StrelMex", 1, {reflect.get(), bad1.get()}),
              Msg("Field \"height\" must have the dimensions of field \"nhood\""));
    Array bad2 = make(zoraru::MakeLogical(std::vector<bool>(9, true), {3, 3}),
                      zoraru::MakeNumeric<double>(std::vector<double>(9, 0.0), {3, 3}),
                      zoraru::MakeLogical(std::vector<bool>(27, true), {3, 3, 3}));
    Array off = Row<double>({1, 0});
    EXPECT_EQ(ErrorOf("StrelMex", 1, {tr.get(), bad2.get(), off.get()}),
              Msg("Field \"nhood\" must have at least as many dimensions as its elements"));
    // Struct shapes: too few fields, no element, element fields that are no cells,
    // a first argument of another class.
    Array three = zoraru::MakeStruct({1, 1}, {"nhood", "height", "se"});
    EXPECT_EQ(ErrorOf("StrelMex", 1, {reflect.get(), three.get()}), Msg("field number exceed struct dimensions"));
    Array noElement = zoraru::MakeStruct({1, 0}, {"nhood", "height", "se", "he"});
    EXPECT_EQ(ErrorOf("StrelMex", 1, {reflect.get(), noElement.get()}), Msg("field index exceed struct dimensions"));
    Array plain = zoraru::MakeStruct({1, 1}, {"nhood", "height", "se", "he"});
    zoraru::SetField(plain, 0, "se", zoraru::MakeNumeric<double>({1}, {1, 1}));
    zoraru::SetField(plain, 0, "he", zoraru::MakeNumeric<double>({0}, {1, 1}));
    EXPECT_EQ(ErrorOf("StrelMex", 1, {reflect.get(), plain.get()}), Msg("Internal Error: Dynamic cast faild"));
    Array emptyDouble = zoraru::MakeNumeric<double>({}, {0, 0});
    EXPECT_EQ(ErrorOf("StrelMex", 1, {reflect.get(), emptyDouble.get()}), Msg("Internal Error: Dynamic cast faild"));
    Array cell = zoraru::MakeCell({1, 1});
    EXPECT_EQ(ErrorOf("StrelMex", 1, {cell.get()}), Msg("Internal Error: Dynamic cast faild"));
    // A misspelt shape name stays a parameter and fails its class check.
    Array construct = Text("Construct"), misspelt = Text("Dsik"), five = zoraru::MakeScalar(5);
    const std::string e = ErrorOf("StrelMex", 1, {construct.get(), misspelt.get(), five.get()});
    EXPECT_NE(e.find("#1, \"Param1\""), std::string::npos) << e;
    Array shortName = Text("Constr");
    EXPECT_NE(ErrorOf("StrelMex", 1, {shortName.get(), five.get()})
                  .find("Construct, Reflect, Translate, IsFlat, Sequence, \nInstead it have value:'Constr'."),
              std::string::npos);

    Array huge = Row<double>({1e9, 0});
    EXPECT_EQ(ErrorOf("StrelMex", 1, {tr.get(), s3.get(), huge.get()}),
              Msg("Input \"Offsets\" must be finite and at most 16777216 in magnitude"));
    Array far = Row<double>({16000000, 16000000});
    EXPECT_EQ(ErrorOf("StrelMex", 1, {tr.get(), s3.get(), far.get()}), Msg("Structuring element is too large"));
}
