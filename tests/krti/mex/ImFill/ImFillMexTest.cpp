// ImFillMex end to end: binary hole filling and filling from seeds (linear indices
// and subscripts, refused when outside the image), grey hole filling for every class
// against hand-worked and direct results, three-dimensional cavities, masks that are
// and refused inputs.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "MorphTestSupport.h"

using zoraru::Array;

namespace {

class ImFillMexTest : public EntryPointTest {
protected:
    zoraru::Result Fill(const std::vector<const mxArray*>& in) {
        zoraru::Result r = Call("ImFillMex", 1, in);
        EXPECT_TRUE(r.ok()) << r.error;
        return r;
    }
    std::vector<bool> FillBw(const std::vector<const mxArray*>& in) {
        zoraru::Result r = Fill(in);
        if (!r.ok()) return {};
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kLogicalClass);
        return zoraru::Logical(r.outputs[0].get());
    }
    template <class T>
    std::vector<T> FillGrey(const std::vector<T>& values, const std::vector<unsigned>& dims,
                            const Array* conn = nullptr) {
        Array image = zoraru::MakeNumeric<T>(values, dims);
        std::vector<const mxArray*> in = {image.get()};
        Array holes = Text("holes");
        if (conn != nullptr) in.push_back(conn->get());
        in.push_back(holes.get());
        zoraru::Result r = Fill(in);
        if (!r.ok()) return {};
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::ClassOf<T>::value);
        return zoraru::Real<T>(r.outputs[0].get());
    }
};

// 5 x 5 of false with a ring of eight trues around the centre.
std::vector<bool> Ring() {
    std::vector<bool> v(25, false);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c)
            if (r != 2 || c != 2) v[r + 5 * c] = true;
    return v;
}

}  // namespace

TEST_F(ImFillMexTest, BinaryHoles) {
    Array ring = zoraru::MakeLogical(Ring(), {5, 5});
    std::vector<bool> filled = Ring();
    filled[12] = true;
    for (const char* word : {"holes", "HOLES", "HoLeS"}) {
        Array w = Text(word);
        EXPECT_EQ(FillBw({ring.get(), w.get()}), filled);
    }
    Array w = Text("holes");
    EXPECT_EQ(FillBw({w.get(), ring.get()}), filled);
    // Rows (1 1 1), (1 0 1), (1 1 0): a hole for the 4-neighbourhood, not for 8.
    Array corner = zoraru::MakeLogical({1, 1, 1, 1, 0, 1, 1, 1, 0}, {3, 3});
    Array eight = zoraru::MakeScalar(8);
    EXPECT_EQ(FillBw({corner.get(), w.get()}), (std::vector<bool>{1, 1, 1, 1, 1, 1, 1, 1, 0}));
    EXPECT_EQ(FillBw({corner.get(), eight.get(), w.get()}), (std::vector<bool>{1, 1, 1, 1, 0, 1, 1, 1, 0}));
}

TEST_F(ImFillMexTest, BinaryHolesInVolumesAndOddMasks) {
    // 5 x 5 x 5 of true with an empty centre: a cavity for any mask.
    std::vector<bool> cube(125, true);
    cube[62] = false;
    Array c = zoraru::MakeLogical(cube, {5, 5, 5}), w = Text("holes"), c26 = zoraru::MakeScalar(26);
    EXPECT_EQ(FillBw({c.get(), w.get()}), std::vector<bool>(125, true));
    // Open the cavity to the first plane through a column along dimension 2.
    std::vector<bool> open = cube;
    open[2 + 5 * 2 + 25 * 0] = open[2 + 5 * 2 + 25 * 1] = false;
    Array o = zoraru::MakeLogical(open, {5, 5, 5});
    EXPECT_EQ(FillBw({o.get(), w.get()}), open);
    // A cavity whose only way out is a corner contact: closed for 6, open for 26.
    std::vector<bool> corner(64, true);
    corner[1 + 4 * 1 + 16 * 1] = false;  // (1,1,1)
    corner[0 + 4 * 0 + 16 * 0] = false;  // (0,0,0), on the border
    Array k = zoraru::MakeLogical(corner, {4, 4, 4});
    std::vector<bool> closed = corner;
    closed[1 + 4 * 1 + 16 * 1] = true;
    EXPECT_EQ(FillBw({k.get(), w.get()}), closed);
    EXPECT_EQ(FillBw({k.get(), c26.get(), w.get()}), corner);
}

TEST_F(ImFillMexTest, SeedLocations) {
    Array ring = zoraru::MakeLogical(Ring(), {5, 5});
    std::vector<bool> outside(25, true);
    outside[12] = false;
    std::vector<bool> centre = Ring();
    centre[12] = true;
    Array linear = zoraru::MakeNumeric<double>({1, 25}, {2, 1}), thirteen = zoraru::MakeScalar(13);
    EXPECT_EQ(FillBw({ring.get(), linear.get()}), outside);
    EXPECT_EQ(FillBw({ring.get(), thirteen.get()}), centre);
    Array sub = zoraru::MakeNumeric<double>({3, 3}, {1, 2});
    EXPECT_EQ(FillBw({ring.get(), sub.get()}), centre);
    // A column is read as linear indices: 3 and 3, the same background region.
    Array column = zoraru::MakeNumeric<double>({3, 3}, {2, 1});
    EXPECT_EQ(FillBw({ring.get(), column.get()}), outside);
    // A seed on the foreground changes nothing; a seed given twice is harmless.
    Array onRing = zoraru::MakeNumeric<std::uint8_t>({7, 7}, {2, 1});
    EXPECT_EQ(FillBw({ring.get(), onRing.get()}), Ring());
    // No holes and no locations: an unchanged copy.
    EXPECT_EQ(FillBw({ring.get()}), Ring());
    Array noholes = Text("noholes");
    EXPECT_EQ(FillBw({ring.get(), noholes.get()}), Ring());
}

TEST_F(ImFillMexTest, SeedsOutsideTheImageAreRefused) {
    Array image = zoraru::MakeLogical(std::vector<bool>(9, false), {3, 3});
    Array ten = zoraru::MakeScalar(10);
    EXPECT_EQ(ErrorOf("ImFillMex", 1, {image.get(), ten.get()}),
              Msg("The 'locations' linear index exceeds the number of image elements"));
    Array row4 = zoraru::MakeNumeric<double>({4, 1}, {1, 2}), col4 = zoraru::MakeNumeric<double>({1, 4}, {1, 2});
    EXPECT_EQ(ErrorOf("ImFillMex", 1, {image.get(), row4.get()}), Msg("The 'locations' data must lie inside the image"));
    EXPECT_EQ(ErrorOf("ImFillMex", 1, {image.get(), col4.get()}), Msg("The 'locations' data must lie inside the image"));
    Array three = zoraru::MakeNumeric<double>({3, 3, 1}, {1, 3});
    EXPECT_EQ(ErrorOf("ImFillMex", 1, {image.get(), three.get()}),
              Msg("The 'locations' data must be an array of width = number of dimensions"));
    for (double bad : {0.0, -1.0, 1.5}) {
        Array b = zoraru::MakeScalar(bad);
        EXPECT_NE(ErrorOf("ImFillMex", 1, {image.get(), b.get()}).find("Locations"), std::string::npos) << bad;
    }
}

// "Locations" is uint8, uint16, int16, single or double: the other integer classes and
// logical are refused at the argument check, with the five classes listed; each
// accepted class seeds the centre of the ring.
TEST_F(ImFillMexTest, LocationClasses) {
    Array ring = zoraru::MakeLogical(Ring(), {5, 5});
    std::vector<bool> centre = Ring();
    centre[12] = true;
    const std::string head =
        "Error while checking input argument #2, \"Locations\"\nExpecting one of the types:\n"
        "unsigned 8-bit integer (uint8), \nunsigned 16-bit integer (uint16), \nsigned 16-bit integer (int16), \n"
        "single precision float (single), \ndouble precision float (double)\nwhile input is ";
    const std::pair<Array, std::string> refused[] = {
        {zoraru::MakeNumeric<std::int8_t>({13}, {1, 1}), "signed 8-bit integer (int8)."},
        {zoraru::MakeNumeric<std::int32_t>({13}, {1, 1}), "signed 32-bit integer (int32)."},
        {zoraru::MakeNumeric<std::uint32_t>({13}, {1, 1}), "unsigned 32-bit integer (uint32)."},
        {zoraru::MakeNumeric<std::int64_t>({13}, {1, 1}), "signed 64-bit integer (int64)."},
        {zoraru::MakeNumeric<std::uint64_t>({13}, {1, 1}), "unsigned 64-bit integer (uint64)."},
        {zoraru::MakeLogical({true}, {1, 1}), "logical."},
    };
    for (const auto& [loc, tail] : refused)
        EXPECT_EQ(ErrorOf("ImFillMex", 1, {ring.get(), loc.get()}), Msg(head + tail)) << tail;
    const Array accepted[] = {zoraru::MakeNumeric<std::uint8_t>({13}, {1, 1}),
                              zoraru::MakeNumeric<std::uint16_t>({13}, {1, 1}),
                              zoraru::MakeNumeric<std::int16_t>({13}, {1, 1}), zoraru::MakeNumeric<float>({13}, {1, 1}),
                              zoraru::MakeScalar(13)};
    for (const Array& loc : accepted) EXPECT_EQ(FillBw({ring.get(), loc.get()}), centre);
}

TEST_F(ImFillMexTest, GreyHoles) {
    // uint8 rows (9 9 9), (9 0 9), (9 9 0).
    const std::vector<std::uint8_t> u = {9, 9, 9, 9, 0, 9, 9, 9, 0};
    Array eight = zoraru::MakeScalar(8);
    EXPECT_EQ(FillGrey<std::uint8_t>(u, {3, 3}), (std::vector<std::uint8_t>{9, 9, 9, 9, 9, 9, 9, 9, 0}));
    EXPECT_EQ(FillGrey<std::uint8_t>(u, {3, 3}, &eight), u);
    // Nested basins: inner 0 in a ring of 5 in a basin of 2 inside a rim of 9.
    std::vector<std::int16_t> nested(49, 9);
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 5; ++c) nested[r + 7 * c] = 2;
    for (int r = 2; r <= 4; ++r)
        for (int c = 2; c <= 4; ++c) nested[r + 7 * c] = 5;
    nested[3 + 7 * 3] = 0;
    EXPECT_EQ(FillGrey<std::int16_t>(nested, {7, 7}), std::vector<std::int16_t>(49, 9));
    // Signed extremes map onto each other through the complement exactly.
    const std::vector<std::int8_t> s = {127, 127, 127, 127, -128, 127, 127, 127, 127};
    EXPECT_EQ(FillGrey<std::int8_t>(s, {3, 3}), std::vector<std::int8_t>(9, 127));
    // Values outside holes come back unchanged, 0.1 and 1e-20 included.
    const std::vector<double> d = {0.1, 1e-20, -3.5, 0.25};
    EXPECT_EQ(FillGrey<double>(d, {2, 2}), d);
    const std::vector<float> f = {0.1f, 1, 1, 1, 0.5f, 1, 1, 1, 1e-20f};
    EXPECT_EQ(FillGrey<float>(f, {3, 3}), (std::vector<float>{0.1f, 1, 1, 1, 1, 1, 1, 1, 1e-20f}));
    // 5 x 5 of ones with a central 3 x 3 block of 0.5; touching a side it stays.
    std::vector<double> block(25, 1.0), side(25, 1.0);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) {
            block[r + 5 * c] = 0.5;
            side[(r - 1) + 5 * c] = 0.5;
        }
    EXPECT_EQ(FillGrey<double>(block, {5, 5}), std::vector<double>(25, 1.0));
    EXPECT_EQ(FillGrey<double>(side, {5, 5}), side);
}

TEST_F(ImFillMexTest, GreyCavityInAVolume) {
    std::vector<std::uint16_t> v(27, 40);
    v[13] = 3;
    Array six = zoraru::MakeScalar(6);
    EXPECT_EQ(FillGrey<std::uint16_t>(v, {3, 3, 3}, &six), std::vector<std::uint16_t>(27, 40));
    v[4] = 3;  // the cavity now reaches the first plane
    EXPECT_EQ(FillGrey<std::uint16_t>(v, {3, 3, 3}, &six), v);
}

TEST_F(ImFillMexTest, NumericImagesRefuseSeedsAndNoholes) {
    Array u = zoraru::MakeNumeric<std::uint8_t>({9, 9, 9, 9, 0, 9, 9, 9, 9}, {3, 3});
    zoraru::Result r = Fill({u.get()});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(zoraru::Real<std::uint8_t>(r.outputs[0].get()), std::vector<std::uint8_t>(9, 9));
    Array seed = zoraru::MakeScalar(5), noholes = Text("noholes");
    EXPECT_EQ(ErrorOf("ImFillMex", 1, {u.get(), seed.get()}),
              Msg("Locations and \"noholes\" apply to logical images only"));
    EXPECT_EQ(ErrorOf("ImFillMex", 1, {u.get(), noholes.get()}),
              Msg("Locations and \"noholes\" apply to logical images only"));
}

TEST_F(ImFillMexTest, RefusedInputsAndEmptyImages) {
    Array i32 = zoraru::MakeNumeric<std::int32_t>({1, 2}, {1, 2}), w = Text("holes");
    EXPECT_EQ(ErrorOf("ImFillMex", 1, {i32.get(), w.get()}), Msg("Unsupported type"));
    Array ring = zoraru::MakeLogical(Ring(), {5, 5});
    Array pair = zoraru::MakeNumeric<double>({2, 3}, {1, 2});
    EXPECT_EQ(ErrorOf("ImFillMex", 1, {ring.get(), pair.get(), w.get()}),
              Msg("Connectivity definition array must be of size 3x3x...x3"));
    Array zero = zoraru::MakeNumeric<double>(std::vector<double>(9, 1), {3, 3});
    zero = zoraru::MakeNumeric<double>({1, 1, 1, 1, 0, 1, 1, 1, 1}, {3, 3});
    EXPECT_NE(ErrorOf("ImFillMex", 1, {ring.get(), zero.get(), w.get()}).find("Connectivity"), std::string::npos);
    Array e = zoraru::MakeLogical({}, {0, 5});
    zoraru::Result r = Fill({e.get()});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{0, 5}));
    Array e0 = zoraru::MakeLogical({}, {0, 0});
    EXPECT_NE(ErrorOf("ImFillMex", 1, {e0.get(), w.get()}).find("Image"), std::string::npos);
    EXPECT_NE(ErrorOf("ImFillMex", 0, {ring.get()}).find("ImFill: number of output"), std::string::npos);
    EXPECT_EQ(ErrorOf("ImFillMex", 1, {w.get()}), Msg("ImFill: number of input arguments must be at least 1."));
    EXPECT_NE(ErrorOf("ImFillMex", 1, {ring.get(), w.get(), w.get(), w.get()}).find("ImFill: number of input"),
              std::string::npos);
}

namespace {

// Hole filling by its definition: a breadth-first flood of the background from every
// background element on the image border, under the 4- or 8-neighbourhood; what it
// does not reach is set.
std::vector<bool> ReferenceFill(const std::vector<bool>& image, int w, int h, int conn) {
    std::vector<bool> out = image;
    std::vector<char> reached(image.size(), 0);
    std::vector<int> queue;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x == 0 || y == 0 || x == w - 1 || y == h - 1) && !image[x + w * y]) {
                reached[x + w * y] = 1;
                queue.push_back(x + w * y);
            }
    for (size_t head = 0; head < queue.size(); ++head) {
        const int x = queue[head] % w, y = queue[head] / w;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if ((dx == 0 && dy == 0) || (conn == 4 && dx != 0 && dy != 0)) continue;
                const int a = x + dx, b = y + dy;
                if (a < 0 || b < 0 || a >= w || b >= h) continue;
                const int q = a + w * b;
                if (image[q] || reached[q]) continue;
                reached[q] = 1;
                queue.push_back(q);
            }
    }
    for (size_t k = 0; k < image.size(); ++k)
        if (!image[k] && !reached[k]) out[k] = true;
    return out;
}

}  // namespace

// Images large enough for the fill to go in strips on a pool of four: one thread and
// four give the definition's result, at sizes that leave a short last strip, for sparse
// and dense foregrounds and both neighbourhoods.
TEST_F(ImFillMexTest, BinaryHolesInStripsMatchTheDefinition) {
    const int saved = PoolSize();
    const std::vector<std::pair<unsigned, unsigned>> sizes = {{2048, 300}, {1001, 333}, {300, 1501}};
    Array holes = Text("holes");
    std::uint32_t seed = 9;
    for (const auto& [w, h] : sizes)
        for (unsigned percent : {47u, 62u}) {
            std::vector<bool> image(static_cast<size_t>(w) * h);
            for (size_t k = 0; k < image.size(); ++k) image[k] = NextRandom(seed) % 100 < percent;
            Array a = zoraru::MakeLogical(image, {w, h});
            for (int c : {4, 8}) {
                Array conn = zoraru::MakeScalar(c);
                const std::vector<bool> expect = ReferenceFill(image, static_cast<int>(w), static_cast<int>(h), c);
                for (int threads : {1, 4}) {
                    SetThreads(threads);
                    EXPECT_EQ(FillBw({a.get(), conn.get(), holes.get()}), expect)
                        << w << " x " << h << ", " << percent << "%, " << c << ", " << threads << " threads";
                }
            }
        }
    SetThreads(saved);
}

// The background joins the border only through a zig-zag corridor whose columns cross
// every strip boundary of a 2048 x 300 image (512 columns four apart), entered at the
// top of its first column; single background elements inside the walls, two away from
// the corridor, are holes under both neighbourhoods. The corridor stays open, the
// pockets are filled, on one thread and on four.
TEST_F(ImFillMexTest, HolesBesideAZigZagCorridor) {
    const int saved = PoolSize();
    const unsigned w = 2048, h = 300;
    std::vector<bool> image(static_cast<size_t>(w) * h, true);
    for (size_t p : ZigZag(w, h, 2, 4)) image[p] = false;
    image[2] = false;  // the entrance, on the border
    std::vector<bool> filled = image;
    for (unsigned x = 4; x + 2 < w; x += 4)
        for (unsigned y = 4; y + 4 < h; y += 5) image[x + w * y] = false;
    Array a = zoraru::MakeLogical(image, {w, h}), holes = Text("holes");
    for (int c : {4, 8}) {
        Array conn = zoraru::MakeScalar(c);
        EXPECT_EQ(ReferenceFill(image, w, h, c), filled);
        for (int threads : {1, 4}) {
            SetThreads(threads);
            EXPECT_EQ(FillBw({a.get(), conn.get(), holes.get()}), filled) << c << ", " << threads << " threads";
        }
    }
    // Closing the entrance makes the whole corridor a hole.
    std::vector<bool> closed = image;
    closed[2] = true;
    Array b = zoraru::MakeLogical(closed, {w, h});
    for (int threads : {1, 4}) {
        SetThreads(threads);
        EXPECT_EQ(FillBw({b.get(), holes.get()}), std::vector<bool>(closed.size(), true)) << threads << " threads";
    }
    SetThreads(saved);
}

// Grey hole filling of numeric images in strips: one thread and four agree, bit for bit.
TEST_F(ImFillMexTest, GreyHolesInStripsGiveTheResultOfOneThread) {
    const int saved = PoolSize();
    const unsigned w = 2048, h = 300;
    std::uint32_t seed = 21;
    std::vector<double> v(static_cast<size_t>(w) * h);
    for (double& x : v) x = static_cast<double>(NextRandom(seed) % 60);
    const auto check = [&](auto zero) {
        using T = decltype(zero);
        const std::vector<T> values(v.begin(), v.end());
        for (int c : {4, 8}) {
            Array conn = zoraru::MakeScalar(c);
            SetThreads(1);
            const std::vector<T> one = FillGrey<T>(values, {w, h}, &conn);
            SetThreads(4);
            EXPECT_TRUE(SameBits(FillGrey<T>(values, {w, h}, &conn), one)) << c << ", " << sizeof(T);
            EXPECT_NE(one, values);
        }
    };
    check(std::uint8_t());
    check(float());
    check(std::int16_t());
    // Values of both signs with zeros of both signs: the planes go as one strip on
    // every pool size, and the bits agree.
    for (size_t k = 0; k < v.size(); ++k) {
        v[k] -= 30;
        if (v[k] == 0 && k % 2 == 0) v[k] = -0.0;
    }
    check(float());
    check(double());
    SetThreads(saved);
}
