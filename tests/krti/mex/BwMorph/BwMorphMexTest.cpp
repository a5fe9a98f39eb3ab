// BwMorphMex end to end: hand-worked fixtures in the host's [row, column] terms (thin,
// shrink on the transposed image, skeleton, spur, erosion at the edge), operation
// names in any case, counts (default, Inf, 2.9, between 0 and 1, logical), image
// classes, empty images, 1 and 4 threads, the transposed operations on an image the
// pool splits, and refused arguments.
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "MexTestSupport.h"
#include "MorphTestSupport.h"

using zoraru::Array;

namespace {

typedef std::set<std::pair<int, int>> HostPixels;  // 1-based (row, column)

Array HostImage(unsigned m, unsigned n, const HostPixels& set) {
    std::vector<bool> v(m * n, false);
    for (const auto& p : set) v[(p.first - 1) + m * (p.second - 1)] = true;
    return zoraru::MakeLogical(v, {m, n});
}

HostPixels HostBlock(int r0, int r1, int c0, int c1) {
    HostPixels s;
    for (int c = c0; c <= c1; ++c)
        for (int r = r0; r <= r1; ++r) s.insert({r, c});
    return s;
}

class BwMorphMexTest : public EntryPointTest {
protected:
    std::vector<bool> Run(const char* op, const Array& image, const Array* count = nullptr) {
        Array name = zoraru::MakeChar(op);
        std::vector<const mxArray*> in = {name.get(), image.get()};
        if (count != nullptr) in.push_back(count->get());
        zoraru::Result r = Call("BwMorphMex", 1, in);
        EXPECT_TRUE(r.ok()) << op << ": " << r.error;
        if (!r.ok()) return {};
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kLogicalClass);
        EXPECT_EQ(zoraru::Dims(r.outputs[0].get()), zoraru::Dims(image.get()));
        return zoraru::Logical(r.outputs[0].get());
    }
    HostPixels Set(const char* op, unsigned m, unsigned n, const HostPixels& set, double count = 1) {
        Array c = zoraru::MakeScalar(count);
        const std::vector<bool> v = Run(op, HostImage(m, n, set), &c);
        HostPixels out;
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i]) out.insert({static_cast<int>(i % m) + 1, static_cast<int>(i / m) + 1});
        return out;
    }
};

const double kHostInf = std::numeric_limits<double>::infinity();

}  // namespace

TEST_F(BwMorphMexTest, FixturesInHostTerms) {
    for (int threads : {1, 4}) {
        SetThreads(threads);
        // Thin of a 2 x 2 block: the pixel one row below its first.
        EXPECT_EQ(Set("thin", 6, 6, HostBlock(3, 4, 3, 4), kHostInf), (HostPixels{{4, 3}}));
        // Shrink runs on the transposed image: the 2 x 2 block keeps (row 4, column 3)
        // as well, reached through the other sub-field order.
        EXPECT_EQ(Set("shrink", 6, 6, HostBlock(3, 4, 3, 4), kHostInf), (HostPixels{{4, 3}}));
        EXPECT_EQ(Set("shrink", 7, 7, HostBlock(3, 5, 3, 5), kHostInf), (HostPixels{{4, 4}}));
        // Skeleton of the 5 x 5 block with one and two cycles (transposed; the block
        // and its skeleton are symmetric under transposition).
        HostPixels twice = {{2, 2}, {6, 2}, {3, 3}, {5, 3}, {3, 4}, {4, 4}, {5, 4}, {3, 5}, {5, 5}, {2, 6}, {6, 6}};
        HostPixels t;
        for (const auto& p : twice) t.insert({p.second, p.first});
        EXPECT_EQ(Set("skel", 7, 7, HostBlock(2, 6, 2, 6), 2), t);
        EXPECT_EQ(Set("skeleton", 7, 7, HostBlock(2, 6, 2, 6), kHostInf), t);
        // Spur of a bar with a stem: one cycle, then to the end.
        HostPixels bar = HostBlock(2, 8, 4, 4);
        bar.insert({{5, 5}, {5, 6}});
        HostPixels once = HostBlock(3, 7, 4, 4);
        once.insert({5, 5});
        EXPECT_EQ(Set("spur", 9, 8, bar, 1), once);
        EXPECT_EQ(Set("SPUR", 9, 8, bar, kHostInf), (HostPixels{{5, 4}}));
        // The first two columns set (x is the row, y the column): "erode" keeps column 1,
        // "open" and "tophat" clear everything.
        const HostPixels cols = HostBlock(1, 5, 1, 2);
        EXPECT_EQ(Set("erode", 5, 4, cols), HostBlock(1, 5, 1, 1));
        EXPECT_EQ(Set("open", 5, 4, cols), HostPixels{});
        EXPECT_EQ(Set("tophat", 5, 4, cols, 7), HostPixels{});
        EXPECT_EQ(Set("dilate", 5, 4, cols, kHostInf), HostBlock(1, 5, 1, 4));
    }
    SetThreads(4);
}

TEST_F(BwMorphMexTest, NamesCountsAndClasses) {
    std::uint32_t seed = 3;
    const unsigned m = 11, n = 9;
    std::vector<bool> bw(m * n);
    for (size_t i = 0; i < bw.size(); ++i) bw[i] = NextRandom(seed) % 2 == 0;
    Array image = zoraru::MakeLogical(bw, {m, n});
    EXPECT_EQ(Run("DiLaTe", image), Run("dilate", image));
    EXPECT_EQ(Run("skel", image), Run("skeleton", image));
    // Counts: default 1; 2.9 twice; between 0 and 1 once; true once.
    Array one = zoraru::MakeScalar(1), two = zoraru::MakeScalar(2), twoNine = zoraru::MakeScalar(2.9);
    Array half = zoraru::MakeScalar(0.5), yes = zoraru::MakeLogical({true}, {1, 1});
    for (const char* op : {"majority", "thin", "erode", "skel", "spur", "shrink", "thicken", "bothat"}) {
        EXPECT_EQ(Run(op, image), Run(op, image, &one)) << op;
        EXPECT_EQ(Run(op, image, &twoNine), Run(op, image, &two)) << op;
        EXPECT_EQ(Run(op, image, &half), Run(op, image, &one)) << op;
        EXPECT_EQ(Run(op, image, &yes), Run(op, image, &one)) << op;
    }
    // Applying "thin" once to its own result is applying it twice.
    const std::vector<bool> thinOnce = Run("thin", image);
    EXPECT_EQ(Run("thin", zoraru::MakeLogical(thinOnce, {m, n})), Run("thin", image, &two));
    // Classes: every non-zero element is set.
    std::vector<double> d(bw.size());
    std::vector<std::uint8_t> u(bw.size());
    std::vector<std::int16_t> s(bw.size());
    for (size_t i = 0; i < bw.size(); ++i) {
        d[i] = bw[i] ? (i % 3 == 0 ? NAN : -0.5) : 0.0;
        u[i] = bw[i] ? 255 : 0;
        s[i] = bw[i] ? -7 : 0;
    }
    const std::vector<bool> ref = Run("fatten", image);
    EXPECT_EQ(Run("fatten", zoraru::MakeNumeric<double>(d, {m, n})), ref);
    EXPECT_EQ(Run("fatten", zoraru::MakeNumeric<std::uint8_t>(u, {m, n})), ref);
    EXPECT_EQ(Run("fatten", zoraru::MakeNumeric<std::int16_t>(s, {m, n})), ref);
    // Empty images give empty logical results.
    EXPECT_TRUE(Run("thin", zoraru::MakeNumeric<double>({}, {0, 5})).empty());
    EXPECT_TRUE(Run("skel", zoraru::MakeLogical({}, {0, 0})).empty());
}

TEST_F(BwMorphMexTest, RefusedArguments) {
    Array image = zoraru::MakeLogical({1, 0, 1, 1}, {2, 2});
    Array dil = zoraru::MakeChar("dil"), thin = zoraru::MakeChar("thin");
    EXPECT_NE(ErrorOf("BwMorphMex", 1, {dil.get(), image.get()}).find("Instead it have value:'dil'."),
              std::string::npos);
    const std::string positive = Msg("Error while checking input argument #3, \"Iterations\"\nExpecting positive values.");
    Array zero = zoraru::MakeScalar(0), minus = zoraru::MakeScalar(-1), no = zoraru::MakeLogical({false}, {1, 1});
    Array pair = Row<double>({0, 1});
    for (const Array* c : {&zero, &minus, &no, &pair})
        EXPECT_EQ(ErrorOf("BwMorphMex", 1, {thin.get(), image.get(), c->get()}), positive);
    Array empty = zoraru::MakeNumeric<double>({}, {0, 0});
    EXPECT_EQ(ErrorOf("BwMorphMex", 1, {thin.get(), image.get(), empty.get()}), Msg("Position is out of range"));
    Array volume = zoraru::MakeLogical(std::vector<bool>(8, true), {2, 2, 2});
    EXPECT_EQ(ErrorOf("BwMorphMex", 1, {thin.get(), volume.get()}),
              Msg("Error while checking input argument #2, \"Image\"\nExpecting 2d array."));
    Array complex = zoraru::MakeComplex<double>({1, 0, 1, 1}, {1, 1, 1, 1}, {2, 2});
    EXPECT_EQ(ErrorOf("BwMorphMex", 1, {thin.get(), complex.get()}),
              Msg("Error while checking input argument #2, \"Image\"\nExpecting a real valued array."));
    Array number = zoraru::MakeScalar(3);
    EXPECT_NE(ErrorOf("BwMorphMex", 1, {number.get(), image.get()}).find("Expecting one of the types:"),
              std::string::npos);
    EXPECT_EQ(ErrorOf("BwMorphMex", 0, {thin.get(), image.get()}),
              Msg("BwMorph: number of output arguments must be at least 1."));
    EXPECT_EQ(ErrorOf("BwMorphMex", 1, {thin.get()}), Msg("BwMorph: number of input arguments must be at least 2."));
}

// The operations that run on the transposed image, on an image the pool splits into
// strips (odd sizes): "hbreak" against the H patterns found straight in the host's
// terms, the others on 4 threads as on 1.
TEST_F(BwMorphMexTest, TransposedOperationsOnThePool) {
    const unsigned m = 2001, n = 2047;
    std::vector<bool> bw(m * n);
    std::uint32_t seed = 9;
    for (size_t i = 0; i < bw.size(); ++i) bw[i] = NextRandom(seed) % 4 != 0;
    const Array image = zoraru::MakeLogical(bw, {m, n});
    // A set pixel is cleared where its neighbourhood is one of the two H patterns: the
    // neighbour (row + di, column + dj) weighs 2^(3 (dj + 1) + (di + 1)).
    auto at = [&](int i, int j) { return i >= 0 && j >= 0 && i < int(m) && j < int(n) && bw[i + size_t(m) * j]; };
    std::vector<bool> expect(bw.size());
    for (int j = 0; j < int(n); ++j)
        for (int i = 0; i < int(m); ++i) {
            int index = 0;
            for (int dj = -1; dj <= 1; ++dj)
                for (int di = -1; di <= 1; ++di) index += at(i + di, j + dj) ? 1 << (3 * (dj + 1) + (di + 1)) : 0;
            expect[i + size_t(m) * j] = at(i, j) && index != 381 && index != 471;
        }
    ASSERT_NE(expect, bw);
    const Array once = zoraru::MakeScalar(1), twice = zoraru::MakeScalar(2), all = zoraru::MakeScalar(kHostInf);
    std::vector<std::vector<bool>> results[2];
    for (int t = 0; t < 2; ++t) {
        SetThreads(t == 0 ? 1 : 4);
        EXPECT_EQ(Run("hbreak", image, &once), expect) << t;
        results[t] = {Run("fatten", image, &all), Run("shrink", image, &twice), Run("spur", image, &once)};
    }
    EXPECT_EQ(results[1], results[0]);
    SetThreads(4);
}
