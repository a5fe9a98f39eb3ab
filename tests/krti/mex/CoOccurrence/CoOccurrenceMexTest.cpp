// CoOccurrenceMex ("GrayCoMat") and CoOccurrencePropsMex ("GrayCoProps") through the
// embedded host. Counts are checked against a direct count of pixel pairs over a
// quantisation written out here; the statistics against their formulas evaluated in
// double on the normalised matrix.
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "MexTestSupport.h"

namespace {

using zoraru::Array;

// Serves as an input value and, in the tables of expected statistics, as the mark for a result
// that must be NaN.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// round((v - low) (L - 1) / (high - low)), halves away from zero, clamped; NaN 0.
int QuantRef(double v, double low, double high, int L) {
    // Limits that coincide in single precision put every value on level 0, which also keeps the
    // division below away from a zero range. A NaN limit fails this comparison and is caught by
    // the isnan test instead.
    if (std::fabs(static_cast<float>(high) - static_cast<float>(low)) < 1.1920928955078125e-7) return 0;
    // With limits 0 and 255 and L = 8, 18 gives 0.494 and level 0, while 19 gives 0.522 and level
    // 1. Limits in descending order make the divisor negative and so reverse the scale.
    const double pos = (v - low) * (L - 1) / (high - low);
    if (std::isnan(pos)) return 0;
    const double r = pos >= 0 ? std::floor(pos + 0.5) : -std::floor(0.5 - pos);
    // The clamp comes before the conversion to int, so an infinite or huge position never reaches
    // the cast, which would be undefined for it.
    return r < 0 ? 0 : (r > L - 1 ? L - 1 : static_cast<int>(r));
}

// L x L counts of (level(r, c), level(r + dr, c + dc)), column-major, element (p, q) at
// q * L + p.
std::vector<double> PairCountRef(const std::vector<int>& lev, int M, int N, int L, long long dr, long long dc) {
    std::vector<double> out(static_cast<std::size_t>(L) * L, 0);
    for (long long c = 0; c < N; ++c)
        for (long long r = 0; r < M; ++r) {
            // 64-bit sums let a shift such as -2147483648 be added to a position without overflow.
            const long long r2 = r + dr, c2 = c + dc;
            // A pixel whose partner falls outside the image adds nothing. A shift (dr, dc) smaller
            // than the image therefore leaves (M - |dr|) * (N - |dc|) pairs.
            if (r2 < 0 || r2 >= M || c2 < 0 || c2 >= N) continue;
            const int p = lev[static_cast<std::size_t>(c * M + r)], q = lev[static_cast<std::size_t>(c2 * M + r2)];
            // The level of the first pixel selects the row and that of its shifted partner the
            // column, so swapping them would give the transposed matrix.
            out[static_cast<std::size_t>(q) * L + p] += 1;
        }
    return out;
}

std::vector<double> CoSample(int M, int N, int seed) {
    std::vector<double> v;
    // The values are whole numbers from 0 to 255 fixed by index and seed, so a test can store them
    // as uint8 or double without changing them. With seed 3 the first two are 93 and 191.
    for (int i = 0; i < M * N; ++i) v.push_back(static_cast<double>((i * 97 + seed * 31 + (i * i) % 13) % 256));
    return v;
}

class CoOccurrenceMexTest : public EntryPointTest {
protected:
    // The levels pointer also decides how many outputs are requested: two when it is set, one
    // otherwise. After a failed call the result is empty and *levels keeps what it held before.
    std::vector<double> Counts(const std::vector<const mxArray*>& in, std::vector<unsigned> dims,
                               std::vector<float>* levels = nullptr) {
        zoraru::Result r = Call("CoOccurrenceMex", levels ? 2 : 1, in);
        EXPECT_TRUE(r.ok()) << r.error;
        if (!r.ok()) return {};
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::ClassOf<double>::value);
        EXPECT_EQ(DimsOf(r.outputs[0]), dims);
        if (levels != nullptr) {
            EXPECT_EQ(_mx2qv_GetClassID(r.outputs[1].get()), zoraru::ClassOf<float>::value);
            *levels = zoraru::Real<float>(r.outputs[1].get());
        }
        return zoraru::Real<double>(r.outputs[0].get());
    }
    // Field name -> values of a GrayCoProps result, in field order.
    std::vector<std::pair<std::string, std::vector<double>>> Props(const std::vector<const mxArray*>& in) {
        // The struct holds one array per field besides itself.
        const long before = zoraru::LiveArrays();
        // The inputs exist before the count of live arrays is taken, so a difference afterwards
        // comes from the call itself.
        zoraru::Result r = zoraru::Call("CoOccurrencePropsMex", 1, in);
        EXPECT_TRUE(r.ok()) << r.error;
        std::vector<std::pair<std::string, std::vector<double>>> out;
        if (!r.ok()) {
            // A refused call must not leave an array behind, so the count has to be back where it
            // started.
            EXPECT_EQ(zoraru::LiveArrays(), before);
            return out;
        }
        const mxArray* s = r.outputs[0].get();
        // The result is still held by r here. With all five statistics the count is before + 6:
        // the struct and its five values.
        EXPECT_EQ(zoraru::LiveArrays(), before + 1 + _mx2qv_GetNumberOfFields(s));
        EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{1, 1}));
        for (int f = 0; f < _mx2qv_GetNumberOfFields(s); ++f) {
            const mxArray* v = _mx2qv_GetFieldByNumber(s, 0, f);
            // Pairs are appended in field order instead of going into a map, because the tests
            // compare the order of the names too.
            out.emplace_back(_mx2qv_GetFieldNameByNumber(s, f), zoraru::Real<double>(v));
        }
        return out;
    }
};

TEST_F(CoOccurrenceMexTest, QuantisationCases) {
    struct Case {
        std::vector<double> values, limits;
        int L;
        std::vector<float> levels;  // level + 1
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The second case has limits 0 and 7 with 8 levels, so a value is its own position: 2.5 rounds
    // up to 3 and is reported as 4, and -0.5 rounds to -1 and is clamped to 0. In the third the
    // limits descend, so the position is 1 - v and 0.5 lands on level 1, reported as 2.
    const std::vector<Case> cases = {
        {{18, 19, 255, -3, 300}, {0, 255}, 8, {1, 2, 8, 1, 8}},
        {{2.5, 3.49, -0.5, kNaN, inf, -inf, 1e30}, {0, 7}, 8, {4, 4, 1, 1, 8, 1, 8}},
        {{1, 0, 0.5, 2, -1}, {1, 0}, 2, {1, 2, 2, 1, 2}},
        {{1, 7, 100, kNaN}, {5, 5}, 8, {1, 1, 1, 1}},
        {{0, 0.5, 1, 0.25}, {kNaN, 1}, 8, {1, 1, 1, 1}},
    };
    Array gl = Text("GrayLimits"), nl = Text("NumLevels");
    for (const Case& c : cases) {
        Array image = Row(c.values), limits = Row(c.limits), levels = zoraru::MakeScalar(c.L);
        std::vector<float> got;
        // Only the size of the count matrix is checked here, through dims; the levels carry the
        // result of the case.
        Counts({image.get(), gl.get(), limits.get(), nl.get(), levels.get()},
               {static_cast<unsigned>(c.L), static_cast<unsigned>(c.L)}, &got);
        EXPECT_EQ(got, c.levels) << c.values[0];
    }
    // Default limits of the class: uint8 [0 255] with 8 levels; logical 2 levels.
    Array u8 = zoraru::MakeNumeric<std::uint8_t>({18, 19, 255, 0}, {2, 2});
    std::vector<float> got;
    std::vector<double> counts = Counts({u8.get()}, {8, 8}, &got);
    EXPECT_EQ(got, (std::vector<float>{1, 2, 8, 1}));
    Array logical = zoraru::MakeLogical({true, false, true, true}, {2, 2});
    counts = Counts({logical.get()}, {2, 2}, &got);
    // The values are column-major, so the image has the rows (1, 1) and (0, 1), with true on level
    // 1 and reported as 2.
    EXPECT_EQ(got, (std::vector<float>{2, 1, 2, 2}));
    // Pairs (r, c) -> (r, c + 1): (1, 1)->(1, 2) is (2, 2), (2, 1)->(2, 2) is (1, 2).
    EXPECT_EQ(counts, (std::vector<double>{0, 0, 1, 1}));
}

// Classes of 8 and 16 bits are quantised by value through a table: the same levels
// and counts as their values given in single precision (the per-element road), for
// default and odd limits, 8-bit and 16-bit level counts, limits that collapse, on an
// image tall enough for several counting bands, on one and four threads.
TEST_F(CoOccurrenceMexTest, IntegerClassesMatchTheirValuesInSinglePrecision) {
    // Called without inputs, SetThreadsMex returns the current setting. The clone outlives the
    // temporary result, so the setting can be put back at the end of the test.
    const Array before = Call("SetThreadsMex", 1, {}).outputs.at(0).Clone();
    const unsigned M = 131, N = 613;
    std::vector<double> raw(M * N);
    std::uint32_t s = 99;
    for (double& v : raw) {
        s = s * 1664525u + 1013904223u;
        // The generator works modulo 2^32 through unsigned wrap-around, and its fixed start makes
        // each run use the same image. The shift drops the lowest bits, which repeat after short
        // periods in such generators, and leaves values below 2^24.
        v = static_cast<double>(s >> 8);
    }
    // Returns the image in the class numbered cls and leaves the same numbers in values, from
    // which the caller builds the single-precision copy. Both must come from one pass for the
    // comparison to mean anything.
    auto image = [&](int cls, std::vector<double>& values) -> Array {
        values.resize(raw.size());
        for (std::size_t k = 0; k < raw.size(); ++k) {
            const std::uint32_t r = static_cast<std::uint32_t>(raw[k]);
            switch (cls) {
                case 0: values[k] = r % 256; break;
                // The remainder is unsigned, so it is converted to int before 128 is subtracted;
                // otherwise values below 128 would wrap to large positive numbers.
                case 1: values[k] = static_cast<int>(r % 256) - 128; break;
                case 2: values[k] = r % 65536; break;
                case 3: values[k] = static_cast<int>(r % 65536) - 32768; break;
                default: values[k] = r % 2; break;
            }
        }
        switch (cls) {
            case 0: return zoraru::MakeNumeric<std::uint8_t>(std::vector<std::uint8_t>(values.begin(), values.end()), {M, N});
            case 1: return zoraru::MakeNumeric<std::int8_t>(std::vector<std::int8_t>(values.begin(), values.end()), {M, N});
            case 2: return zoraru::MakeNumeric<std::uint16_t>(std::vector<std::uint16_t>(values.begin(), values.end()), {M, N});
            case 3: return zoraru::MakeNumeric<std::int16_t>(std::vector<std::int16_t>(values.begin(), values.end()), {M, N});
            default: return zoraru::MakeLogical(std::vector<bool>(values.begin(), values.end()), {M, N});
        }
    };
    // The rows follow the numbering of the switch above: uint8, int8, uint16, int16, logical. A
    // new class has to be added in both places.
    const double nominal[5][2] = {{0, 255}, {-128, 127}, {0, 65535}, {-32768, 32767}, {0, 1}};
    Array gl = Text("GrayLimits"), nl = Text("NumLevels"), off = Text("Offset");
    // Column-major 4 x 2: the first four values are row shifts and the last four column shifts,
    // which gives (0, 1), (1, 0), (-1, 1) and (1, -1).
    Array offsets = zoraru::MakeNumeric<double>({0, 1, -1, 1, 1, 0, 1, -1}, {4, 2});
    for (int cls = 0; cls < 5; ++cls) {
        std::vector<double> values;
        const Array img = image(cls, values);
        // Single precision holds each 8-bit and 16-bit integer exactly, so the copy loses nothing
        // and a mismatch has to come from the quantising or the counting.
        const Array single = zoraru::MakeNumeric<float>(std::vector<float>(values.begin(), values.end()), {M, N});
        const double lo = nominal[cls][0], hi = nominal[cls][1];
        // In order: the nominal range, a narrower range with fractional ends so that values are
        // clamped on both sides, the range reversed, and two equal limits that put everything on
        // level 0.
        const std::vector<std::vector<double>> limits = {
            {lo, hi}, {lo + (hi - lo) / 7.3, hi - (hi - lo) / 3.1}, {hi, lo}, {lo + 0.4, lo + 0.4}};
        for (const auto& lim : limits)
            for (int L : {cls == 4 ? 2 : 8, 256, 300}) {
                const Array limArg = Row(lim), levArg = zoraru::MakeScalar(L);
                // The third dimension is one page per offset. The largest level index is 255 for L
                // = 256, which still fits a byte, and 299 for L = 300, which does not.
                const std::vector<unsigned> dims = {static_cast<unsigned>(L), static_cast<unsigned>(L), 4};
                std::vector<float> wantLevels;
                // The reference is computed once, before the thread loop, so both thread counts
                // are held against the same numbers.
                const std::vector<double> want = Counts(
                    {single.get(), gl.get(), limArg.get(), nl.get(), levArg.get(), off.get(), offsets.get()}, dims,
                    &wantLevels);
                for (int threads : {1, 4}) {
                    const Array n = zoraru::MakeScalar(threads);
                    ASSERT_TRUE(Call("SetThreadsMex", 0, {n.get()}).ok());
                    std::vector<float> gotLevels;
                    EXPECT_EQ(Counts({img.get(), gl.get(), limArg.get(), nl.get(), levArg.get(), off.get(),
                                      offsets.get()},
                                     dims, &gotLevels),
                              want)
                        << "class " << cls << ", L " << L << ", limits " << lim[0] << " " << lim[1];
                    EXPECT_EQ(gotLevels, wantLevels);
                }
            }
        // Default limits: the class's nominal range.
        const Array loHi = Row(std::vector<double>{lo, hi});
        const unsigned L0 = cls == 4 ? 2u : 8u;
        const Array levels0 = zoraru::MakeScalar(static_cast<double>(L0));
        // Leaving out limits and level count must equal passing them explicitly: the nominal range
        // with 2 levels for logical and 8 for the other classes.
        EXPECT_EQ(Counts({img.get()}, {L0, L0}),
                  Counts({single.get(), gl.get(), loHi.get(), nl.get(), levels0.get()}, {L0, L0}));
    }
    // The thread count outlives a call, so without this the following tests would run with the 4
    // threads set last.
    ASSERT_TRUE(Call("SetThreadsMex", 1, {before.get()}).ok());
}

TEST_F(CoOccurrenceMexTest, FourOffsetsAgainstADirectCount) {
    const int M = 7, N = 6, L = 8;
    const std::vector<double> v = CoSample(M, N, 3);
    std::vector<std::uint8_t> bytes(v.begin(), v.end());
    Array image = zoraru::MakeNumeric<std::uint8_t>(bytes, {M, N});
    // Read by rows, the offsets are (0, 1), (-1, 1), (-1, 0) and (-1, -1), the same pairs as dr
    // and dc below. Both lists must change together.
    Array offsets = zoraru::MakeNumeric<double>({0, -1, -1, -1, 1, 1, 0, -1}, {4, 2});
    Array off = Text("Offset");
    std::vector<double> got = Counts({image.get(), off.get(), offsets.get()}, {L, L, 4});
    std::vector<int> lev;
    for (double x : v) lev.push_back(QuantRef(x, 0, 255, L));
    const int dr[] = {0, -1, -1, -1}, dc[] = {1, 1, 0, -1};
    for (int i = 0; i < 4; ++i) {
        const std::vector<double> want = PairCountRef(lev, M, N, L, dr[i], dc[i]);
        // The pages follow each other in memory, each of L * L = 64 counts, so page 2 covers
        // elements 128 to 191.
        EXPECT_EQ(std::vector<double>(got.begin() + i * L * L, got.begin() + (i + 1) * L * L), want) << i;
    }
    // Default offset [0 1]: M * (N - 1) pairs.
    std::vector<double> d = Counts({image.get()}, {L, L});
    double total = 0;
    for (double x : d) total += x;
    EXPECT_EQ(total, M * (N - 1));
}

TEST_F(CoOccurrenceMexTest, DiagonalHistogramAndOffsetsBeyondTheImage) {
    const int M = 5, N = 4, L = 8;
    const std::vector<double> v = CoSample(M, N, 1);
    Array image = zoraru::MakeNumeric<double>(v, {M, N});
    Array gl = Text("GrayLimits"), limits = Row<double>({0, 255}), off = Text("Offset");
    // With the shift (0, 0) each pixel is its own partner, so the counts can only fall on the
    // diagonal and form the histogram of levels; level 3 is element 3 * 8 + 3 = 27.
    Array zero = zoraru::MakeNumeric<double>({0, 0}, {1, 2});
    std::vector<double> diag = Counts({image.get(), gl.get(), limits.get(), off.get(), zero.get()}, {L, L});
    std::vector<double> hist(L * L, 0);
    for (double x : v) {
        const int k = QuantRef(x, 0, 255, L);
        hist[static_cast<std::size_t>(k * L + k)] += 1;
    }
    EXPECT_EQ(diag, hist);
    // A shift by exactly M rows or N columns is the smallest that leaves no pair. The value
    // -2147483648 is included because its negation does not fit a 32-bit int.
    const std::vector<std::vector<double>> far = {
        {M, 0}, {0, N}, {-M, 0}, {0, -N}, {M + 100, -N - 100}, {-2147483648.0, 0}, {0, -2147483648.0}};
    std::vector<Array> offsets;
    for (const std::vector<double>& o : far) offsets.push_back(zoraru::MakeNumeric<double>(o, {1, 2}));
    // Offsets beyond the 32-bit range in 64-bit classes saturate.
    offsets.push_back(zoraru::MakeNumeric<std::uint32_t>({4294967295u, 0}, {1, 2}));
    offsets.push_back(zoraru::MakeNumeric<std::int64_t>({0, -9000000000000000000LL}, {1, 2}));
    offsets.push_back(zoraru::MakeNumeric<std::int64_t>({9000000000000000000LL, 1}, {1, 2}));
    // Each count must be 0. If the uint32 value 4294967295 were merely cut to 32 signed bits it
    // would become -1 and yield 4 * 4 = 16 pairs on this 5 x 4 image.
    for (const Array& offset : offsets) {
        std::vector<double> got = Counts({image.get(), gl.get(), limits.get(), off.get(), offset.get()}, {L, L});
        EXPECT_EQ(got, std::vector<double>(L * L, 0.0));
    }
    // A double beyond the 32-bit range is no integer to the argument check.
    Array huge = zoraru::MakeNumeric<double>({1e10, 0}, {1, 2});
    EXPECT_EQ(ErrorOf("CoOccurrenceMex", 1, {image.get(), off.get(), huge.get()}),
              Msg("Error while checking input argument #1, \"Offset\"\nExpecting integer values."));
}

TEST_F(CoOccurrenceMexTest, SymmetricAddsTheTranspose) {
    const int M = 6, N = 5, L = 4;
    const std::vector<double> v = CoSample(M, N, 7);
    Array image = zoraru::MakeNumeric<double>(v, {M, N});
    // The limits are given because the samples reach 255, while a double image without limits is
    // quantised over 0 to 1, as the reference in the test of 16-bit levels assumes.
    Array gl = Text("GrayLimits"), limits = Row<double>({0, 255}), nl = Text("NumLevels"), four = zoraru::MakeScalar(L);
    Array sym = Text("symmetric"), one = zoraru::MakeScalar(1), off = Text("Offset");
    Array offset = zoraru::MakeNumeric<double>({1, -1}, {1, 2});
    std::vector<double> plain =
        Counts({image.get(), gl.get(), limits.get(), nl.get(), four.get(), off.get(), offset.get()}, {L, L});
    std::vector<double> both = Counts(
        {image.get(), sym.get(), one.get(), gl.get(), limits.get(), nl.get(), four.get(), off.get(), offset.get()},
        {L, L});
    // Element (p, q) gains the count of (q, p), so a diagonal element is exactly doubled. The full
    // loop over p and q checks both triangles.
    for (int p = 0; p < L; ++p)
        for (int q = 0; q < L; ++q)
            EXPECT_EQ(both[q * L + p], plain[q * L + p] + plain[p * L + q]) << p << "," << q;
    Array half = zoraru::MakeScalar(0.5);
    EXPECT_NE(ErrorOf("CoOccurrenceMex", 1, {image.get(), sym.get(), half.get()}).find("integer values"),
              std::string::npos);
}

TEST_F(CoOccurrenceMexTest, SixteenBitLevelsCountAlike) {
    const int M = 9, N = 8;
    std::vector<double> v;
    for (int i = 0; i < M * N; ++i) v.push_back(((i * 37) % 101) / 100.0);
    Array image = zoraru::MakeNumeric<double>(v, {M, N});
    Array nl = Text("NumLevels"), off = Text("Offset");
    Array offset = zoraru::MakeNumeric<double>({1, 1}, {1, 2});
    // These two counts lie on either side of the byte limit for level indices: 255 is the last
    // index with 256 levels and 256 with 257.
    for (int L : {256, 257}) {
        Array levels = zoraru::MakeScalar(L);
        std::vector<float> lv;
        std::vector<double> got = Counts({image.get(), nl.get(), levels.get(), off.get(), offset.get()},
                                         {static_cast<unsigned>(L), static_cast<unsigned>(L)}, &lv);
        std::vector<int> lev;
        // The reference rounds the double to single precision first, since a value close to the
        // border of two levels could otherwise land on the other one.
        for (double x : v) lev.push_back(QuantRef(static_cast<float>(x), 0, 1, L));
        EXPECT_EQ(got, PairCountRef(lev, M, N, L, 1, 1)) << L;
        for (std::size_t i = 0; i < lev.size(); ++i) EXPECT_EQ(lv[i], lev[i] + 1.0f);
    }
    Array max = zoraru::MakeScalar(4096), tooMany = zoraru::MakeScalar(4097);
    Array small = zoraru::MakeNumeric<double>({0, 1}, {1, 2});
    // The two pixels 0 and 1 take the lowest and highest level, so the default shift (0, 1) gives
    // a single pair, in row 0 of the last column.
    std::vector<double> big = Counts({small.get(), nl.get(), max.get()}, {4096, 4096});
    EXPECT_EQ(big[4095u * 4096u + 0u], 1.0);  // level 0 next to level 4095
    EXPECT_EQ(ErrorOf("CoOccurrenceMex", 1, {small.get(), nl.get(), tooMany.get()}),
              Msg("number of levels exceeding the maximum of 4096"));
}

TEST_F(CoOccurrenceMexTest, Messages) {
    Array image = zoraru::MakeNumeric<double>({0, 0.5, 1, 0.25}, {2, 2});
    Array gl = Text("GrayLimits"), off = Text("Offset"), foo = Text("Foo");
    Array three = Row<double>({0, 1, 2});
    EXPECT_EQ(ErrorOf("CoOccurrenceMex", 1, {image.get(), gl.get(), three.get()}),
              Msg("GrayLimits property must be followed by 2 values [low,high]"));
    Array wide = zoraru::MakeNumeric<double>({0, 1, 1}, {1, 3});
    EXPECT_EQ(ErrorOf("CoOccurrenceMex", 1, {image.get(), off.get(), wide.get()}),
              Msg("Offset property must be followed by [x,2] array"));
    Array frac = zoraru::MakeNumeric<double>({1.5, 0}, {1, 2});
    EXPECT_NE(ErrorOf("CoOccurrenceMex", 1, {image.get(), off.get(), frac.get()}).find("integer values"),
              std::string::npos);
    EXPECT_EQ(ErrorOf("CoOccurrenceMex", 1, {image.get(), foo.get()}),
              Msg("Error while checking input argument #1, \nExcpecting one of the following strings:\n"
                  "GrayLimits, Offset, NumLevels, Symmetric.\nInstead, it's value is:'Foo'"));
    // An int64 image is refused only for want of limits: with 0 to 1000 given below, 500 gives
    // position 3.5 and level 4, and 250 gives 1.75 and level 2, each reported one higher.
    Array i64 = zoraru::MakeNumeric<std::int64_t>({0, 500, 1000, 250}, {2, 2});
    EXPECT_EQ(ErrorOf("CoOccurrenceMex", 1, {i64.get()}), Msg("unsupported type"));
    Array limits = Row<double>({0, 1000});
    std::vector<float> lv;
    Counts({i64.get(), gl.get(), limits.get()}, {8, 8}, &lv);
    EXPECT_EQ(lv, (std::vector<float>{1, 5, 8, 3}));
    Array cube = zoraru::MakeNumeric<double>(std::vector<double>(8, 0), {2, 2, 2});
    EXPECT_NE(ErrorOf("CoOccurrenceMex", 1, {cube.get()}).find("Expecting 2d array."), std::string::npos);
}

// ---- GrayCoProps -----------------------------------------------------------------

// Statistics of a W x H matrix (column-major, x the row index) normalised to 1.
std::vector<double> PropsRef(const std::vector<double>& m, int W, int H) {
    // The sum must not be 0, as every element is divided by it; matrices of zeros are covered by
    // the hand-worked table instead.
    double S = 0;
    for (double x : m) S += x;
    std::vector<double> p(m.size());
    for (std::size_t i = 0; i < m.size(); ++i) p[i] = m[i] / S;
    auto P = [&](int x, int y) { return p[static_cast<std::size_t>(y * W + x)]; };
    double contrast = 0, energy = 0, homog = 0, mx = 0, my = 0;
    std::vector<double> px(W, 0), py(H, 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            contrast += (y - x) * (y - x) * P(x, y);
            energy += P(x, y) * P(x, y);
            homog += P(x, y) / (1 + std::abs(y - x));
            mx += x * P(x, y);
            my += y * P(x, y);
            // The row and column sums and both means have to be complete before the second pass,
            // which uses them for the variances, the covariance and the mutual information.
            px[x] += P(x, y);
            py[y] += P(x, y);
        }
    double sx = 0, sy = 0, cov = 0, mi = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            sx += (x - mx) * (x - mx) * P(x, y);
            sy += (y - my) * (y - my) * P(x, y);
            cov += (x - mx) * (y - my) * P(x, y);
            // Empty cells are skipped because 0 * log2(0) would give NaN. Where P is positive both
            // marginal sums are positive too, so the quotient is defined.
            if (P(x, y) > 0) mi += P(x, y) * std::log2(P(x, y) / (px[x] * py[y]));
        }
    // The order must match kAllProps, since the tests pair the two by index.
    return {contrast, cov / std::sqrt(sx * sy), energy, homog, mi};
}

const std::vector<std::string> kAllProps = {"Contrast", "Correlation", "Energy", "Homogeneity", "MutualInformation"};

TEST_F(CoOccurrenceMexTest, PropsOfTheHandWorkedMatrices) {
    struct Case {
        std::vector<double> m;
        std::vector<double> want;
    };
    // Equal weight on the diagonal gives correlation 1 and mutual information 2 * 0.5 * log2(0.5 /
    // 0.25) = 1. A single filled cell has no variance, so its correlation is 0 / 0 and NaN; a
    // matrix of zeros also has NaN as mutual information, but 0 for contrast, energy and
    // homogeneity.
    const std::vector<Case> cases = {
        {{1, 0, 0, 1}, {0, 1, 0.5, 1, 1}},
        {{0, 0.5, 0.5, 0}, {1, -1, 0.5, 0.5, 1}},
        {{0, 0, 0, 3}, {0, kNaN, 1, 1, 0}},
        {{0, 0, 0, 0}, {0, kNaN, 0, 0, kNaN}},
    };
    for (const Case& c : cases) {
        Array m = zoraru::MakeNumeric<double>(c.m, {2, 2});
        auto got = Props({m.get()});
        ASSERT_EQ(got.size(), 5u);
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(got[k].first, kAllProps[k]);
            ASSERT_EQ(got[k].second.size(), 1u);
            // NaN compares unequal to itself and fails any tolerance, so it needs its own check.
            if (std::isnan(c.want[k]))
                EXPECT_TRUE(std::isnan(got[k].second[0])) << kAllProps[k];
            else
                EXPECT_NEAR(got[k].second[0], c.want[k], 1e-6) << kAllProps[k] << " " << c.m[1];
        }
    }
}

TEST_F(CoOccurrenceMexTest, PropsAgainstTheFormulasOnAStack) {
    const int W = 8, H = 8, K = 3;
    std::vector<double> v;
    for (int i = 0; i < W * H * K; ++i) v.push_back(static_cast<double>((i * 53 + (i * i) % 29) % 17));
    Array stack = zoraru::MakeNumeric<double>(v, {W, H, K});
    auto got = Props({stack.get()});
    ASSERT_EQ(got.size(), 5u);
    for (int j = 0; j < K; ++j) {
        const std::vector<double> want =
            PropsRef(std::vector<double>(v.begin() + j * W * H, v.begin() + (j + 1) * W * H), W, H);
        for (int k = 0; k < 5; ++k) {
            ASSERT_EQ(got[k].second.size(), static_cast<std::size_t>(K));
            // The tolerance grows with the expected value and keeps an absolute floor: 1e-5 for a
            // value of 0 and 2.1e-4 for 20.
            EXPECT_NEAR(got[k].second[j], want[k], 1e-5 * (1 + std::fabs(want[k]))) << kAllProps[k] << " " << j;
        }
    }
    // A stack without pages still yields the five fields, each with no values.
    Array none = zoraru::MakeNumeric<double>({}, {8, 8, 0});
    got = Props({none.get()});
    ASSERT_EQ(got.size(), 5u);
    for (const auto& f : got) EXPECT_TRUE(f.second.empty());
}

TEST_F(CoOccurrenceMexTest, PropsNameParsing) {
    Array m = zoraru::MakeNumeric<double>({1, 2, 3, 4}, {2, 2});
    // Passes the extra arguments after the matrix and keeps only the field names, so the cases
    // below test the parsing and not the statistics.
    auto names = [&](const std::vector<const mxArray*>& extra) {
        std::vector<const mxArray*> in = {m.get()};
        in.insert(in.end(), extra.begin(), extra.end());
        std::vector<std::string> out;
        for (const auto& f : Props(in)) out.push_back(f.first);
        return out;
    };
    const std::vector<std::string> ce = {"Contrast", "Energy"};
    Array a = Text("energy,Contrast"), e = Text("Energy"), C = Text("CONTRAST"), semi = Text("Energy;Contrast"),
          blank = Text("Energy Contrast"), all = Text("all"), bad = Text("Nonsense"), contr = Text("Contr"),
          empty = Text("");
    Array cell = zoraru::MakeCell({1, 2});
    zoraru::SetCell(cell, 0, Text("Energy"));
    zoraru::SetCell(cell, 1, Text("Contrast"));
    Array one = zoraru::MakeCell({1, 1});
    zoraru::SetCell(one, 0, Text("Energy"));
    // Fields come out in the fixed order of the statistics and not in the order asked for, so
    // Energy before Contrast still gives Contrast first. Case, separator and the use of a cell
    // make no difference either.
    EXPECT_EQ(names({a.get()}), ce);
    EXPECT_EQ(names({e.get(), C.get()}), ce);
    EXPECT_EQ(names({cell.get()}), ce);
    EXPECT_EQ(names({semi.get()}), ce);
    EXPECT_EQ(names({blank.get()}), ce);
    EXPECT_EQ(names({e.get(), e.get()}), (std::vector<std::string>{"Energy"}));
    EXPECT_EQ(names({all.get()}), kAllProps);
    // Nothing after "all" is examined, so the unknown name raises no error. The reverse order
    // fails further down, because the unknown name is met first.
    EXPECT_EQ(names({all.get(), bad.get()}), kAllProps);
    EXPECT_EQ(names({empty.get()}), std::vector<std::string>{});
    // A cell ends the reading of names as well: the unknown text behind it is neither reported nor
    // added.
    EXPECT_EQ(names({one.get(), bad.get()}), (std::vector<std::string>{"Energy"}));
    const std::string list =
        "Expecting for one of the following strings: Contrast, Correlation, Energy, Homogeneity, "
        "MutualInformation, all while input string was ";
    EXPECT_EQ(ErrorOf("CoOccurrencePropsMex", 1, {m.get(), bad.get(), all.get()}), Msg(list + "Nonsense"));
    // Names have to be complete; a leading part of "Contrast" is refused like any unknown word,
    // and the message quotes it as given.
    EXPECT_EQ(ErrorOf("CoOccurrencePropsMex", 1, {m.get(), contr.get()}), Msg(list + "Contr"));
    Array number = zoraru::MakeScalar(3);
    EXPECT_NE(ErrorOf("CoOccurrencePropsMex", 1, {m.get(), number.get()}).find("\"Properties\""), std::string::npos);
    Array negative = zoraru::MakeNumeric<double>({1, -1, 0, 0}, {2, 2});
    EXPECT_NE(ErrorOf("CoOccurrencePropsMex", 1, {negative.get()}).find("non-negative values"), std::string::npos);
    Array four = zoraru::MakeNumeric<double>(std::vector<double>(16, 1), {2, 2, 2, 2});
    EXPECT_NE(ErrorOf("CoOccurrencePropsMex", 1, {four.get()}).find("Expecting 3d array."), std::string::npos);
}

}  // namespace
