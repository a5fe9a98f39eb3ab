// MorphReconstructMex end to end: hand-worked regions, the reconstruction's
// definition checked on random fixtures for every class and connectivity, binary
// images, the marker-above-mask refusals of each route, and argument errors.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "MorphTestSupport.h"

using zoraru::Array;

namespace {

class MorphReconstructMexTest : public EntryPointTest {
protected:
    template <class T>
    std::vector<T> Recon(const std::vector<T>& marker, const std::vector<T>& mask, const std::vector<unsigned>& dims,
                         const Array* conn = nullptr) {
        Array j = zoraru::MakeNumeric<T>(marker, dims), i = zoraru::MakeNumeric<T>(mask, dims);
        std::vector<const mxArray*> in = {j.get(), i.get()};
        if (conn != nullptr) in.push_back(conn->get());
        zoraru::Result r = Call("MorphReconstructMex", 1, in);
        EXPECT_TRUE(r.ok()) << r.error;
        if (!r.ok()) return {};
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::ClassOf<T>::value);
        EXPECT_EQ(DimsOf(r.outputs[0]), dims);
        return zoraru::Real<T>(r.outputs[0].get());
    }
    std::string Refusal(const Array& j, const Array& i, const Array* conn = nullptr) {
        std::vector<const mxArray*> in = {j.get(), i.get()};
        if (conn != nullptr) in.push_back(conn->get());
        return ErrorOf("MorphReconstructMex", 1, in);
    }
};

Array MaskArray(const std::vector<int>& cells) {
    std::vector<double> v(cells.begin(), cells.end());
    return zoraru::MakeNumeric<double>(v, cells.size() == 27 ? std::vector<unsigned>{3, 3, 3}
                                                             : std::vector<unsigned>{3, 3});
}

template <class T>
void RandomPair(std::uint32_t seed, size_t n, std::vector<T>& marker, std::vector<T>& mask) {
    marker.resize(n);
    mask.resize(n);
    for (size_t k = 0; k < n; ++k) {
        const int a = static_cast<int>(NextRandom(seed) % 50), b = static_cast<int>(NextRandom(seed) % 50);
        mask[k] = static_cast<T>(std::max(a, b) - (std::is_signed<T>::value ? 20 : 0));
        marker[k] = static_cast<T>((NextRandom(seed) % 7 == 0 ? std::min(a, b) : 0) -
                                   (std::is_signed<T>::value ? 20 : 0));
        if (marker[k] > mask[k]) marker[k] = mask[k];
    }
}

template <class T>
void CheckAgainstDefinition(MorphReconstructMexTest* test, std::vector<T> (MorphReconstructMexTest::*recon)(
                                const std::vector<T>&, const std::vector<T>&, const std::vector<unsigned>&,
                                const Array*)) {
    struct Case {
        std::vector<unsigned> dims;
        std::vector<int> mask;
    };
    std::vector<int> six(27, 0), diag = {1, 0, 1, 0, 0, 0, 1, 0, 1}, sixCells = {1, 1, 0, 1, 0, 1, 0, 1, 1};
    for (int k : {4, 10, 12, 14, 16, 22}) six[k] = 1;
    const std::vector<Case> cases = {{{9, 7}, Conn4()},          {{9, 7}, Conn8()},
                                     {{9, 7}, diag},             {{9, 7}, sixCells},
                                     {{6, 5, 4}, Conn8()},       {{6, 5, 4}, six},
                                     {{6, 5, 4}, std::vector<int>(27, 1)}};
    std::uint32_t seed = 7;
    for (const Case& c : cases) {
        size_t n = 1;
        for (unsigned d : c.dims) n *= d;
        std::vector<T> marker, mask;
        RandomPair(seed++, n, marker, mask);
        Array conn = MaskArray(c.mask);
        const std::vector<T> got = (test->*recon)(marker, mask, c.dims, &conn);
        EXPECT_EQ(got, ReferenceReconstruct(marker, mask, c.dims, MaskCells(c.mask))) << c.mask.size();
        // Never above the mask, and reconstructing the result again changes nothing.
        for (size_t k = 0; k < got.size() && k < mask.size(); ++k) EXPECT_LE(got[k], mask[k]);
        EXPECT_EQ((test->*recon)(got, mask, c.dims, &conn), got);
    }
}

}  // namespace

TEST_F(MorphReconstructMexTest, RegionTakesTheSeedValue) {
    // A region of 200 on 0; a marker of 150 inside it.
    std::vector<std::uint8_t> mask(25, 0), marker(25, 0), expected(25, 0);
    for (int k : {6, 7, 11, 12, 13, 18}) {
        mask[k] = 200;
        expected[k] = 150;
    }
    mask[20] = 200;  // a region of its own
    marker[12] = 150;
    EXPECT_EQ(Recon<std::uint8_t>(marker, mask, {5, 5}), expected);
}

TEST_F(MorphReconstructMexTest, CornerContactAndDiagonalMasks) {
    // Two regions of 9 touching only at a corner; the seed lies in the first.
    const std::vector<double> mask = {9, 9, 0, 9, 9, 0, 0, 0, 9};
    const std::vector<double> marker = {0, 7, 0, 0, 0, 0, 0, 0, 0};
    Array four = zoraru::MakeScalar(4), eight = zoraru::MakeScalar(8);
    EXPECT_EQ(Recon<double>(marker, mask, {3, 3}, &four), (std::vector<double>{7, 7, 0, 7, 7, 0, 0, 0, 0}));
    EXPECT_EQ(Recon<double>(marker, mask, {3, 3}, &eight), (std::vector<double>{7, 7, 0, 7, 7, 0, 0, 0, 7}));
    // The four diagonal cells: the seed reaches only its diagonal neighbours.
    Array diag = MaskArray({1, 0, 1, 0, 0, 0, 1, 0, 1});
    EXPECT_EQ(Recon<double>(marker, mask, {3, 3}, &diag), (std::vector<double>{0, 7, 0, 7, 0, 0, 0, 0, 0}));
    const std::vector<double> full(9, 9.0);
    EXPECT_EQ(Recon<double>(marker, full, {3, 3}, &diag), (std::vector<double>{0, 7, 0, 7, 0, 7, 0, 7, 0}));
}

TEST_F(MorphReconstructMexTest, MatchesTheDefinitionForEveryClass) {
    CheckAgainstDefinition<double>(this, &MorphReconstructMexTest::Recon<double>);
    CheckAgainstDefinition<float>(this, &MorphReconstructMexTest::Recon<float>);
    CheckAgainstDefinition<std::int16_t>(this, &MorphReconstructMexTest::Recon<std::int16_t>);
    CheckAgainstDefinition<std::uint16_t>(this, &MorphReconstructMexTest::Recon<std::uint16_t>);
    CheckAgainstDefinition<std::int8_t>(this, &MorphReconstructMexTest::Recon<std::int8_t>);
    CheckAgainstDefinition<std::uint8_t>(this, &MorphReconstructMexTest::Recon<std::uint8_t>);
}

TEST_F(MorphReconstructMexTest, SerpentinePathAndLongQueues) {
    // A path one element wide winding through a 41 x 41 image: the seed at one end
    // reaches the other end, and the background stays 0.
    const unsigned n = 41;
    std::vector<std::uint16_t> mask(n * n, 0), marker(n * n, 0);
    for (unsigned col = 0; col < n; col += 2) {
        for (unsigned row = 0; row < n; ++row) mask[row + n * col] = 9;
        if (col + 1 < n) mask[((col / 2) % 2 == 0 ? n - 1 : 0) + n * (col + 1)] = 9;
    }
    marker[0] = 9;
    Array four = zoraru::MakeScalar(4);
    EXPECT_EQ(Recon<std::uint16_t>(marker, mask, {n, n}, &four), mask);
    EXPECT_EQ(Recon<std::uint16_t>(marker, mask, {n, n}), mask);
}

TEST_F(MorphReconstructMexTest, PlanesAndVolumes) {
    // 3 x 3 x 2 of 9, the seed in plane 0: a 2-D connectivity keeps plane 1 at 0.
    std::vector<double> mask(18, 9.0), marker(18, 0.0);
    marker[4] = 5;
    Array eight = zoraru::MakeScalar(8);
    std::vector<double> planeOnly(18, 0.0);
    for (int k = 0; k < 9; ++k) planeOnly[k] = 5;
    EXPECT_EQ(Recon<double>(marker, mask, {3, 3, 2}, &eight), planeOnly);
    EXPECT_EQ(Recon<double>(marker, mask, {3, 3, 2}), std::vector<double>(18, 5.0));
}

TEST_F(MorphReconstructMexTest, FloatExtremesAndNaN) {
    const double big = std::numeric_limits<double>::max();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Finite extremes take part like any other value.
    EXPECT_EQ(Recon<double>({-big, -big, -big}, {-big, -big, -big}, {1, 3}),
              (std::vector<double>{-big, -big, -big}));
    // A NaN marker element takes the mask value; a NaN mask element stays NaN and
    // passes nothing on.
    const std::vector<double> r = Recon<double>({nan, 0, 0, 0}, {5, 4, nan, 3}, {1, 4});
    EXPECT_EQ(r[0], 5);
    EXPECT_EQ(r[1], 4);
    EXPECT_TRUE(std::isnan(r[2]));
    EXPECT_EQ(r[3], 0);
}

TEST_F(MorphReconstructMexTest, LogicalImages) {
    const std::vector<bool> mask = {1, 1, 0, 1, 1, 0, 0, 0, 1};
    // Marker pixels outside the mask are not seeds; every marker pixel in the mask is.
    const std::vector<bool> marker = {0, 0, 1, 0, 0, 0, 0, 0, 1};
    Array j = zoraru::MakeLogical(marker, {3, 3}), i = zoraru::MakeLogical(mask, {3, 3});
    Array four = zoraru::MakeScalar(4);
    zoraru::Result r = Call("MorphReconstructMex", 1, {j.get(), i.get(), four.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kLogicalClass);
    EXPECT_EQ(zoraru::Logical(r.outputs[0].get()), (std::vector<bool>{0, 0, 0, 0, 0, 0, 0, 0, 1}));
    const std::vector<bool> seedInside = {1, 0, 0, 0, 0, 0, 0, 0, 0};
    Array s = zoraru::MakeLogical(seedInside, {3, 3});
    r = Call("MorphReconstructMex", 1, {s.get(), i.get(), four.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(zoraru::Logical(r.outputs[0].get()), (std::vector<bool>{1, 1, 0, 1, 1, 0, 0, 0, 0}));
    r = Call("MorphReconstructMex", 1, {s.get(), i.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(zoraru::Logical(r.outputs[0].get()), mask);
}

TEST_F(MorphReconstructMexTest, MarkerAboveMaskEachRoute) {
    Array four = zoraru::MakeScalar(4), eight = zoraru::MakeScalar(8), six = zoraru::MakeScalar(6);
    // Every class, including those once left to the platform primitive, refuses.
    Array j8 = zoraru::MakeNumeric<std::uint8_t>({1, 5, 1, 1}, {2, 2}),
          i8 = zoraru::MakeNumeric<std::uint8_t>({2, 2, 2, 2}, {2, 2});
    EXPECT_EQ(Refusal(j8, i8, &eight), Msg("Marker is greater Than Mask"));
    EXPECT_EQ(Refusal(j8, i8, &four), Msg("marker Greater Than Mask"));
    Array jf = zoraru::MakeNumeric<float>({1, 5, 1, 1}, {2, 2}), jf3 = zoraru::MakeNumeric<float>({1, 5, 1, 1}, {2, 1, 2}),
          f = zoraru::MakeNumeric<float>({2, 2, 2, 2}, {2, 2}), f3 = zoraru::MakeNumeric<float>({2, 2, 2, 2}, {2, 1, 2});
    EXPECT_EQ(Refusal(jf, f), Msg("Marker is greater Than Mask"));
    EXPECT_EQ(Refusal(jf3, f3, &six), Msg("Marker is greater than Mask"));
    Array diag = MaskArray({1, 0, 1, 0, 0, 0, 1, 0, 1});
    EXPECT_EQ(Refusal(jf, f, &diag), Msg("Marker is greater than Mask"));
    Array jd = zoraru::MakeNumeric<double>({0, 3}, {1, 2}), d = zoraru::MakeNumeric<double>({1, 2}, {1, 2});
    EXPECT_EQ(Refusal(jd, d, &four), Msg("marker Greater Than Mask"));
}

TEST_F(MorphReconstructMexTest, ArgumentErrorsAndEmptyInput) {
    Array a = zoraru::MakeNumeric<double>(std::vector<double>(12, 0), {3, 4});
    Array b = zoraru::MakeNumeric<double>(std::vector<double>(12, 0), {4, 3});
    EXPECT_EQ(Refusal(a, b), Msg("Marker and Mask must have the same dimensions"));
    Array l = zoraru::MakeLogical(std::vector<bool>(12, false), {3, 4});
    Array u = zoraru::MakeNumeric<std::uint8_t>(std::vector<std::uint8_t>(12, 0), {3, 4});
    EXPECT_EQ(Refusal(l, u), Msg("Marker & Mask images must be of the same data type"));
    Array c5 = zoraru::MakeScalar(5), c45 = zoraru::MakeScalar(4.5);
    EXPECT_EQ(Refusal(a, a, &c5), Msg("Scalar connectivity must be one of the following values: 4,6,8,18,26"));
    EXPECT_NE(Refusal(a, a, &c45).find("Connectivity"), std::string::npos);
    Array i32 = zoraru::MakeNumeric<std::int32_t>(std::vector<std::int32_t>(12, 0), {3, 4});
    EXPECT_NE(Refusal(i32, i32).find("Marker"), std::string::npos);
    EXPECT_NE(ErrorOf("MorphReconstructMex", 1, {a.get()}).find("Morphological Reconstruction: number of input"),
              std::string::npos);
    EXPECT_NE(ErrorOf("MorphReconstructMex", 3, {a.get(), a.get()}).find("number of output"), std::string::npos);
    // Empty marker and mask: the empty result of the class; the connectivity is not read.
    Array e = zoraru::MakeNumeric<float>({}, {0, 5}), bad = zoraru::MakeScalar(7);
    zoraru::Result r = Call("MorphReconstructMex", 1, {e.get(), e.get(), bad.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{0, 5}));
    EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kSingleClass);
}

TEST_F(MorphReconstructMexTest, SameResultWithOneAndFourThreads) {
    std::vector<double> marker, mask;
    RandomPair<double>(99, 40 * 30, marker, mask);
    SetThreads(1);
    const std::vector<double> one = Recon<double>(marker, mask, {40, 30});
    SetThreads(4);
    EXPECT_EQ(Recon<double>(marker, mask, {40, 30}), one);
}

namespace {

// A relief with long reaches: the mask the larger of two hashed values, the marker
// seeded on a seventh of the elements, as RandomPair; one element in 50 of the mask 0.
template <class T>
void StripPair(std::uint32_t seed, size_t n, std::vector<T>& marker, std::vector<T>& mask) {
    RandomPair<T>(seed, n, marker, mask);
    for (size_t k = 0; k < n; k += 50) mask[k] = marker[k] = static_cast<T>(std::is_signed<T>::value ? -20 : 0);
}

}  // namespace

// Images large enough for the plane route to cut them into strips on a pool of four:
// the result on one thread and on four is the same, bit for bit, for every class the
// route reconstructs and both neighbourhoods, at sizes that leave a short last strip.
TEST_F(MorphReconstructMexTest, StripsGiveTheResultOfOneThread) {
    const int saved = PoolSize();
    const std::vector<std::vector<unsigned>> sizes = {{2048, 300}, {1001, 333}, {300, 1501}};
    Array four = zoraru::MakeScalar(4), eight = zoraru::MakeScalar(8);
    std::uint32_t seed = 40;
    const auto check = [&](auto zero) {
        using T = decltype(zero);
        for (const auto& dims : sizes) {
            std::vector<T> marker, mask;
            StripPair<T>(seed++, static_cast<size_t>(dims[0]) * dims[1], marker, mask);
            for (const Array* conn : {&four, &eight}) {
                SetThreads(1);
                const std::vector<T> one = Recon<T>(marker, mask, dims, conn);
                SetThreads(4);
                const std::vector<T> pool = Recon<T>(marker, mask, dims, conn);
                EXPECT_TRUE(SameBits(pool, one)) << dims[0] << " x " << dims[1] << ", " << sizeof(T);
                // Not the marker: the reconstruction reached well beyond the seeds.
                EXPECT_NE(one, marker);
            }
        }
    };
    check(std::uint8_t());
    check(float());
    check(double());
    check(std::int16_t());
    SetThreads(saved);
}

// Logical images through the binary route, on one thread and on four.
TEST_F(MorphReconstructMexTest, LogicalStripsGiveTheResultOfOneThread) {
    const int saved = PoolSize();
    const unsigned w = 2048, h = 300;
    std::vector<bool> mask(w * h), marker(w * h, false);
    std::uint32_t seed = 5;
    for (size_t k = 0; k < mask.size(); ++k) mask[k] = NextRandom(seed) % 100 < 58;
    for (size_t k = 0; k < mask.size(); k += 997) marker[k] = true;
    Array j = zoraru::MakeLogical(marker, {w, h}), i = zoraru::MakeLogical(mask, {w, h});
    for (int c : {4, 8}) {
        Array conn = zoraru::MakeScalar(c);
        SetThreads(1);
        zoraru::Result one = Call("MorphReconstructMex", 1, {j.get(), i.get(), conn.get()});
        SetThreads(4);
        zoraru::Result pool = Call("MorphReconstructMex", 1, {j.get(), i.get(), conn.get()});
        ASSERT_TRUE(one.ok() && pool.ok());
        EXPECT_EQ(zoraru::Logical(pool.outputs[0].get()), zoraru::Logical(one.outputs[0].get())) << c;
    }
    SetThreads(saved);
}

// A corridor whose only path crosses every strip boundary of a 2048 x 300 image once
// per column (1024 columns), the mask falling along it from 250 to 50, the marker its
// mask value at the path's start: the whole corridor rises to its mask, on one thread
// and on four, under both neighbourhoods (the corridor's columns are two apart, so even
// the 8-neighbourhood finds no short cut that skips a lower element).
TEST_F(MorphReconstructMexTest, ZigZagCorridorAcrossEveryStrip) {
    const int saved = PoolSize();
    const unsigned w = 2048, h = 300;
    const std::vector<size_t> path = ZigZag(w, h, 0, 2);
    Array four = zoraru::MakeScalar(4), eight = zoraru::MakeScalar(8);
    const auto check = [&](auto zero) {
        using T = decltype(zero);
        std::vector<T> mask(static_cast<size_t>(w) * h, T(0)), marker(mask.size(), T(0));
        for (size_t k = 0; k < path.size(); ++k)
            mask[path[k]] = static_cast<T>(250 - static_cast<int>(200 * k / path.size()));
        marker[path[0]] = mask[path[0]];
        for (const Array* conn : {&four, &eight})
            for (int threads : {1, 4}) {
                SetThreads(threads);
                EXPECT_EQ(Recon<T>(marker, mask, {w, h}, conn), mask) << threads << " threads, " << sizeof(T);
            }
    };
    check(std::uint8_t());
    check(float());
    check(std::uint16_t());
    SetThreads(saved);
}

namespace {

// Reconstruction by its definition in two dimensions, swept forwards and backwards in
// turn (a corridor's legs run both ways) until a sweep changes nothing.
template <class T>
std::vector<T> ReferenceSweeps(std::vector<T> J, const std::vector<T>& I, int w, int h, int conn) {
    bool changed = true;
    for (int sweep = 0; changed; ++sweep) {
        changed = false;
        for (int k = 0; k < w * h; ++k) {
            const int p = sweep % 2 == 0 ? k : w * h - 1 - k, x = p % w, y = p / w;
            T v = J[static_cast<size_t>(p)];
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    if ((dx == 0 && dy == 0) || (conn == 4 && dx != 0 && dy != 0)) continue;
                    if (x + dx < 0 || y + dy < 0 || x + dx >= w || y + dy >= h) continue;
                    v = std::max(v, J[static_cast<size_t>(p + dx + w * dy)]);
                }
            v = std::min(v, I[static_cast<size_t>(p)]);
            if (v != J[static_cast<size_t>(p)]) {
                J[static_cast<size_t>(p)] = v;
                changed = true;
            }
        }
    }
    return J;
}

}  // namespace

// A corridor of eight legs 256 apart across the strips of a 2048 x 300 image, with
// random mask values along it and the marker at its start: the running minimum along
// the path, as the sweeping reference finds it, on one thread and on four.
TEST_F(MorphReconstructMexTest, RandomCorridorMatchesTheSweepingReference) {
    const int saved = PoolSize();
    const unsigned w = 2048, h = 300;
    const std::vector<size_t> path = ZigZag(w, h, 0, 256);
    std::vector<std::uint8_t> mask(static_cast<size_t>(w) * h, 0), marker(mask.size(), 0);
    std::uint32_t seed = 12;
    for (size_t p : path) mask[p] = static_cast<std::uint8_t>(60 + NextRandom(seed) % 190);
    marker[path[0]] = mask[path[0]];
    for (int c : {4, 8}) {
        Array conn = zoraru::MakeScalar(c);
        const std::vector<std::uint8_t> expect = ReferenceSweeps(marker, mask, w, h, c);
        EXPECT_NE(expect[path.back()], 0);
        for (int threads : {1, 4}) {
            SetThreads(threads);
            EXPECT_EQ(Recon<std::uint8_t>(marker, mask, {w, h}, &conn), expect) << c << ", " << threads << " threads";
        }
    }
    SetThreads(saved);
}

// Zeros of both signs in single and double: which one a pixel keeps depends on the
// order of the updates, so such planes go as one strip on every pool size.
TEST_F(MorphReconstructMexTest, ZerosOfBothSignsKeepTheOneThreadBits) {
    const int saved = PoolSize();
    const unsigned w = 2048, h = 300;
    const auto check = [&](auto zero) {
        using T = decltype(zero);
        std::vector<T> marker, mask;
        StripPair<T>(77, static_cast<size_t>(w) * h, marker, mask);
        std::uint32_t seed = 3;
        for (size_t k = 0; k < mask.size(); ++k) {
            const std::uint32_t r = NextRandom(seed) % 16;
            if (r == 0 && mask[k] >= 0) marker[k] = T(-0.0);
            if (r == 1) mask[k] = T(0), marker[k] = T(-0.0);
            if (r == 2 && mask[k] >= 0 && marker[k] <= 0) marker[k] = T(0);
        }
        for (int c : {4, 8}) {
            Array conn = zoraru::MakeScalar(c);
            SetThreads(1);
            const std::vector<T> one = Recon<T>(marker, mask, {w, h}, &conn);
            SetThreads(4);
            EXPECT_TRUE(SameBits(Recon<T>(marker, mask, {w, h}, &conn), one)) << c << ", " << sizeof(T);
        }
    };
    check(float());
    check(double());
    SetThreads(saved);
}
