// HistogramMex ("ImHist") through the embedded host: bin rules of every class against
// counts worked out by hand or by a nearest-centre rule written here, planes, bin
// locations, the "Bins" forms and the refusals.
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "MexTestSupport.h"

namespace {

using zoraru::Array;

const double kInf = std::numeric_limits<double>::infinity();

// Both helpers run the entry point through the inherited Call and flatten one output. A failed
// call is reported with EXPECT, which doesn't stop the test, and an empty vector comes back, so
// later cases still run and the failure stays recorded even where an empty result is expected.
class HistogramMexTest : public EntryPointTest {
protected:
    // Counts (and their dimensions) of ImHist(inputs...).
    std::vector<double> Counts(const std::vector<const mxArray*>& inputs, std::vector<unsigned>* dims = nullptr) {
        zoraru::Result r = Call("HistogramMex", 1, inputs);
        EXPECT_TRUE(r.ok()) << r.error;
        // EXPECT_TRUE lets execution go on, so this return is what keeps outputs[0] from being
        // read after a failed call. In that case dims keeps its earlier content.
        if (!r.ok()) return {};
        // Counts are double whatever the class of the image.
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kDoubleClass);
        if (dims != nullptr) *dims = DimsOf(r.outputs[0]);
        return zoraru::Real<double>(r.outputs[0].get());
    }
    // Asks for two outputs and reads the second one, so unlike Counts it also covers the call form
    // that returns the bin locations.
    std::vector<double> Locations(const std::vector<const mxArray*>& inputs) {
        zoraru::Result r = Call("HistogramMex", 2, inputs);
        EXPECT_TRUE(r.ok()) << r.error;
        if (!r.ok()) return {};
        return zoraru::Real<double>(r.outputs[1].get());
    }
};

// Every value of [low, high] counted into the bin of its nearest centre; a value
// exactly between two centres goes to the lower bin (tieUp false) or the upper one.
std::vector<double> NearestCentreCounts(long low, long high, const std::vector<double>& centres, bool tieUp) {
    // Needs at least one centre, because counts[best] is written for every value, and ascending
    // centres, because "lower" and "upper" bin are decided by index.
    std::vector<double> counts(centres.size(), 0);
    for (long v = low; v <= high; ++v) {
        std::size_t best = 0;
        // The search starts at bin 0 and moves on only to a strictly nearer centre, or to an
        // equally near one with tieUp. For centres 0 and 4, value 2 is at distance 2 from both: it
        // stays in bin 0 with tieUp false and moves to bin 1 with tieUp true.
        for (std::size_t k = 1; k < centres.size(); ++k) {
            const double dBest = std::fabs(v - centres[best]), d = std::fabs(v - centres[k]);
            if (d < dBest || (d == dBest && tieUp)) best = k;
        }
        counts[best] += 1;
    }
    return counts;
}

// n evenly spaced values from a to b, for n of at least 1. A single value is b, which also avoids
// dividing by n - 1 = 0. Spread(0, 255, 10) steps by 255 / 9 = 28.33.
std::vector<double> Spread(double a, double b, int n) {
    std::vector<double> v(n);
    for (int i = 0; i < n; ++i) v[i] = n == 1 ? b : a + i * ((b - a) / (n - 1));
    // Written again so that the last value is exactly b, whatever rounding the steps gathered.
    v[n - 1] = b;
    return v;
}

template <class T>
Array AllValues(long low, long high) {
    std::vector<T> v;
    // The counter is a long, not a T: with T = uint8_t it would wrap from 255 to 0 and the loop up
    // to 255 would not end.
    for (long x = low; x <= high; ++x) v.push_back(static_cast<T>(x));
    return zoraru::MakeNumeric<T>(v, {static_cast<unsigned>(v.size()), 1});
}

TEST_F(HistogramMexTest, BinRulesOfEveryClass) {
    const Array centers = Text("Centers"), boundary = Text("Boundary");
    // Eleven values, with 1 present twice. Two default bins have centres 0 and 255 and split at
    // 127.5, so 127 is the last of nine values in the first bin and 128 and 255 make up the
    // second.
    const Array u8 = Row<std::uint8_t>({0, 1, 2, 9, 10, 19, 20, 127, 128, 255, 1});
    // With two default bins the centres are -32768 and 32767 and the midpoint is -0.5, so -1 goes
    // down and 0 goes up: 2 and 4.
    const Array i16 = Row<std::int16_t>({-32768, -1, 0, 1, 2, 32767});
    const Array two = zoraru::MakeScalar(2);
    const Array c02 = Row<double>({0, 2});
    // Edges bound half-open bins: [0, 10) takes 0, 1, 1, 2, 9 and [10, 20) takes 10, 19. The last
    // edge opens no bin, so its count is 0, and 20 and above are not counted.
    const Array e01020 = Row<double>({0, 10, 20});
    // Rounding an edge up keeps the result for whole numbers: v >= 0.5 is the same as v >= 1, and
    // v < 10.2 the same as v < 11.
    const Array eFrac = Row<double>({0.5, 10.2});
    const Array three = zoraru::MakeScalar(3);
    // Three bins over 0 to 1 have centres 0, 0.5 and 1 and split at 0.25 and 0.75. The tie 0.25
    // goes up, and -0.2 and 7, outside the range, still count in the end bins.
    const Array unit = Row<float>({-0.2f, 0.2f, 0.25f, 0.6f, 0.8f, 7});
    const Array c01 = Row<double>({0, 1});
    // Only -1e30 lands in the bin of 0, and 0.5 and 1e30 in the bin of 1. The largest finite
    // single and both infinities are left out, which gives {1, 2} from six values.
    const Array farSingle = Row<float>({3.4028235e38f, std::numeric_limits<float>::infinity(),
                                        -std::numeric_limits<float>::infinity(), -1e30f, 1e30f, 0.5f});
    // 0.49999999999 is 0.5 in single precision: the midpoint of centres 0 and 1,
    // which belongs to the upper bin.
    const Array nearHalf = Row<double>({0.49999999999, 0.4999, 2e300});
    const Array logical = zoraru::MakeLogical({true, false, true, false, false, true}, {2, 3});
    // The table stores bare pointers, so the arrays it refers to are named locals that outlive the
    // loop below.
    const struct {
        const char* what;
        std::vector<const mxArray*> inputs;
        std::vector<double> expected;
    } cases[] = {
        {"uint8, 2 bins", {u8.get(), two.get()}, {9, 2}},
        {"uint8 centres 0 2: 1 goes down", {u8.get(), c02.get()}, {3, 8}},
        {"int16 centres 0 2: 1 goes up", {i16.get(), c02.get()}, {3, 3}},
        {"int16, 2 default bins split at 0", {i16.get(), two.get()}, {2, 4}},
        {"edges 0 10 20", {u8.get(), e01020.get(), boundary.get()}, {5, 2, 0}},
        {"edges 0.5 10.2 become 1 11", {u8.get(), eFrac.get(), boundary.get()}, {5, 0}},
        {"single over the unit range, 3 bins", {unit.get(), three.get()}, {2, 2, 2}},
        {"single centres: extremes uncounted", {farSingle.get(), c01.get(), centers.get()}, {1, 2}},
        {"double compared in single precision", {nearHalf.get(), c01.get()}, {1, 1}},
        {"logical", {logical.get()}, {3, 3}},
    };
    for (const auto& c : cases) EXPECT_EQ(Counts(c.inputs), c.expected) << c.what;
}

TEST_F(HistogramMexTest, DefaultBinsAreNearestCentres) {
    // uint8 and uint16 ties go to the lower bin, int16 ties to the upper one.
    const Array ten = zoraru::MakeScalar(10), seven = zoraru::MakeScalar(7), one = zoraru::MakeScalar(1);
    const Array u8 = AllValues<std::uint8_t>(0, 255);
    const Array u16 = AllValues<std::uint16_t>(0, 65535);
    const Array i16 = AllValues<std::int16_t>(-32768, 32767);
    // uint8 has 256 default bins, one for each value, and the input holds each value once.
    std::vector<double> byValue(256, 1);
    EXPECT_EQ(Counts({u8.get()}), byValue);
    // No midpoint of these evenly spread centres is a whole number, here or in the next two
    // checks, so they test the nearest-centre rule alone. The ties are tested by the given centres
    // further down.
    EXPECT_EQ(Counts({u8.get(), ten.get()}), NearestCentreCounts(0, 255, Spread(0, 255, 10), false));
    EXPECT_EQ(Counts({u16.get(), seven.get()}), NearestCentreCounts(0, 65535, Spread(0, 65535, 7), false));
    EXPECT_EQ(Counts({i16.get(), ten.get()}), NearestCentreCounts(-32768, 32767, Spread(-32768, 32767, 10), true));
    // A single bin takes all 65536 values. The braces make a vector with one element of that
    // value, not a vector of that length.
    EXPECT_EQ(Counts({i16.get(), one.get()}), std::vector<double>{65536});
    // Centres given by the caller, with a midpoint falling on a value (2 between 0 and 4).
    const Array given = Row<double>({0, 4, 100, 250});
    EXPECT_EQ(Counts({u8.get(), given.get()}), NearestCentreCounts(0, 255, {0, 4, 100, 250}, false));
    EXPECT_EQ(Counts({i16.get(), given.get()}), NearestCentreCounts(-32768, 32767, {0, 4, 100, 250}, true));
}

TEST_F(HistogramMexTest, BinsForms) {
    const Array u8 = Row<std::uint8_t>({0, 1, 2, 9, 10, 19, 20, 127, 128, 255});
    // The midpoints are 50 and 150: seven values lie below 50, 127 and 128 lie between, and 255
    // lies above.
    const Array row = Row<double>({0, 100, 200});
    const Array column = zoraru::MakeNumeric<double>({0, 100, 200}, {3, 1});
    const Array int16Row = Row<std::int16_t>({0, 100, 200});
    // A column of centres reads like the row; the class of "Bins" does not matter.
    const std::vector<double> byRow = Counts({u8.get(), row.get()});
    EXPECT_EQ(byRow, (std::vector<double>{7, 2, 1}));
    EXPECT_EQ(Counts({u8.get(), column.get()}), byRow);
    EXPECT_EQ(Counts({u8.get(), int16Row.get()}), byRow);
    // A matrix: as many default bins as columns.
    const Array matrix = zoraru::MakeNumeric<double>(std::vector<double>(12, 7), {3, 4});
    EXPECT_EQ(Counts({u8.get(), matrix.get()}), (std::vector<double>{7, 1, 1, 1}));
    // A fractional count is truncated.
    const Array twoNine = zoraru::MakeScalar(2.9);
    EXPECT_EQ(Counts({u8.get(), twoNine.get()}), (std::vector<double>{8, 2}));
    // Locations depend only on the count and the class.
    EXPECT_EQ(Locations({u8.get(), row.get()}), (std::vector<double>{0, 127.5, 255}));
    // The temporary scalar lives until the end of the full expression, so its pointer stays valid
    // for the call.
    EXPECT_EQ(Locations({u8.get(), zoraru::MakeScalar(3).get()}), (std::vector<double>{0, 127.5, 255}));
    const Array i16 = Row<std::int16_t>({0});
    EXPECT_EQ(Locations({i16.get(), zoraru::MakeScalar(2).get()}), (std::vector<double>{-32768, 32767}));
    const Array sgl = Row<float>({0});
    EXPECT_EQ(Locations({sgl.get(), zoraru::MakeScalar(3).get()}), (std::vector<double>{0, 0.5, 1}));
    const Array lg = zoraru::MakeLogical({true}, {1, 1});
    EXPECT_EQ(Locations({lg.get()}), (std::vector<double>{0, 1}));
    const std::vector<double> u8Locations = Locations({u8.get()});
    // An ASSERT, because the loop below indexes 256 entries.
    ASSERT_EQ(u8Locations.size(), 256u);
    for (int k = 0; k < 256; ++k) EXPECT_EQ(u8Locations[k], k);
}

TEST_F(HistogramMexTest, PlanesAreCountedColumnByColumn) {
    // 2 x 3 x 5 uint16: plane p holds p + 1 copies of 1000 p and the rest 65535.
    std::vector<std::uint16_t> values;
    // Values are pushed in storage order, with the plane changing slowest, so each run of six is
    // one plane. Plane 4 holds 4000 five times and 65535 once.
    for (int p = 0; p < 5; ++p)
        for (int i = 0; i < 6; ++i) values.push_back(i <= p ? static_cast<std::uint16_t>(1000 * p) : 65535);
    const Array image = zoraru::MakeNumeric<std::uint16_t>(values, {2, 3, 5});
    // The top edge 65536 is past the uint16 range. It is needed for 65535 to fall inside a
    // half-open bin, [65535, 65536).
    const Array edges = Row<double>({0, 500, 5000, 65535, 65536});
    const Array boundary = Text("Boundary");
    std::vector<unsigned> dims;
    const std::vector<double> counts = Counts({image.get(), edges.get(), boundary.get()}, &dims);
    EXPECT_EQ(dims, (std::vector<unsigned>{5, 5}));
    // Five counts for each plane, one plane after another. Plane 0 has its value 0 in [0, 500),
    // while 1000 to 4000 of the other planes fall in [500, 5000).
    const std::vector<double> expected = {1, 0, 0, 5, 0,  // plane 0: one 0, five 65535, last row 0
                                          0, 2, 0, 4, 0, 0, 3, 0, 3, 0, 0, 4, 0, 2, 0, 0, 5, 0, 1, 0};
    EXPECT_EQ(counts, expected);
    // Default bins: 256 rows, 5 columns, each column summing to the plane's 6 elements.
    const std::vector<double> full = Counts({image.get()}, &dims);
    EXPECT_EQ(dims, (std::vector<unsigned>{256, 5}));
    for (int p = 0; p < 5; ++p) {
        double sum = 0;
        for (int k = 0; k < 256; ++k) sum += full[p * 256 + k];
        EXPECT_EQ(sum, 6) << "plane " << p;
        // With 256 bins the centres are 257 apart, so 4000 is far from the last bin, which holds
        // just the 65535s: 6 - (p + 1) = 5 - p.
        EXPECT_EQ(full[p * 256 + 255], 5 - p) << "plane " << p;
    }
}

TEST_F(HistogramMexTest, EmptyImagesGiveZeroCounts) {
    std::vector<unsigned> dims;
    // A 0 x 0 image still has one plane, hence one column of zeros. The 2 x 3 x 0 image below has
    // no plane, so its result keeps the 4 rows but has no columns.
    const Array empty = zoraru::MakeNumeric<std::uint8_t>({}, {0, 0});
    EXPECT_EQ(Counts({empty.get()}, &dims), std::vector<double>(256, 0));
    EXPECT_EQ(dims, (std::vector<unsigned>{256, 1}));
    const Array noPlanes = zoraru::MakeNumeric<double>({}, {2, 3, 0});
    EXPECT_TRUE(Counts({noPlanes.get(), zoraru::MakeScalar(4).get()}, &dims).empty());
    EXPECT_EQ(dims, (std::vector<unsigned>{4, 0}));
}

// Images large enough to be counted in several row bands, on one and four threads,
// against counts made here element by element: uint8 by value, single over the unit
// range (NaN nowhere), int16 between given edges, and a three-plane image plane by
// plane.
TEST_F(HistogramMexTest, LargeImagesOnOneAndFourThreads) {
    // Called without input, the entry point hands back the current setting. The Result is a
    // temporary, so the value is cloned to outlive this statement and be passed back at the end.
    const Array before = Call("SetThreadsMex", 1, {}).outputs.at(0).Clone();
    const unsigned M = 263, N = 389;
    std::vector<std::uint8_t> bytes(M * N * 3);
    std::vector<float> reals(M * N);
    std::vector<std::int16_t> shorts(M * N);
    // A fixed seed and unsigned arithmetic that wraps modulo 2^32 give the same images on every
    // run.
    std::uint32_t s = 4242;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        s = s * 1664525u + 1013904223u;
        // Two of three bytes are kept below 17, so the counts are very uneven, while every third
        // can take any value.
        bytes[k] = static_cast<std::uint8_t>((s >> 10) % (k % 3 == 0 ? 256 : 17));
        if (k < reals.size()) {
            // Values run from -0.2 to 1.1999, so both sides of the unit range are reached, and
            // each index divisible by 101 holds a NaN.
            reals[k] = k % 101 == 0 ? std::numeric_limits<float>::quiet_NaN()
                                    : static_cast<float>((s >> 8) % 14000) / 10000.0f - 0.2f;
            // The shift is done in int, where 0 to 65535 minus 32768 covers exactly the int16
            // range.
            shorts[k] = static_cast<std::int16_t>(static_cast<int>((s >> 12) % 65536) - 32768);
        }
    }
    std::vector<double> wantU8(256 * 3, 0), wantF(256, 0), wantI16(5, 0);
    // The integer division gives the plane: each has 263 * 389 = 102307 elements, so k = 102307 is
    // the first to count from entry 256 on.
    for (std::size_t k = 0; k < bytes.size(); ++k) wantU8[bytes[k] + 256 * (k / (M * N))] += 1;
    for (float v : reals) {
        // NaN belongs to no bin. It must also be skipped before the cast below, since converting
        // it to int is undefined.
        if (std::isnan(v)) continue;
        // Values outside the range are clamped to the end bins and the rest go to the nearest of
        // 256 centres, halves up: 0.5 gives 127.5 + 0.5 = 128.
        wantF[v < 0 ? 0 : (v > 1 ? 255 : static_cast<int>(v * 255.0f + 0.5f))] += 1;
    }
    // Negative values and 32767 itself match no half-open interval, and the fifth count stays 0.
    const std::vector<double> edges = {0, 7, 1000, 30000, 32767};
    for (std::int16_t v : shorts)
        for (std::size_t k = 0; k + 1 < edges.size(); ++k)
            if (v >= edges[k] && v < edges[k + 1]) wantI16[k] += 1;
    const Array u8 = zoraru::MakeNumeric<std::uint8_t>(bytes, {M, N, 3});
    const Array f32 = zoraru::MakeNumeric<float>(reals, {M, N});
    const Array i16 = zoraru::MakeNumeric<std::int16_t>(shorts, {M, N});
    const Array edgeArg = Row<double>(edges), boundary = Text("Boundary");
    for (int threads : {1, 4}) {
        const Array n = zoraru::MakeScalar(threads);
        ASSERT_TRUE(Call("SetThreadsMex", 0, {n.get()}).ok());
        EXPECT_EQ(Counts({u8.get()}), wantU8) << threads << " threads";
        EXPECT_EQ(Counts({f32.get()}), wantF) << threads << " threads";
        EXPECT_EQ(Counts({i16.get(), edgeArg.get(), boundary.get()}), wantI16) << threads << " threads";
    }
    // The thread setting persists between calls, so it is put back for whatever runs next.
    ASSERT_TRUE(Call("SetThreadsMex", 1, {before.get()}).ok());
}

TEST_F(HistogramMexTest, Refusals) {
    const Array u8 = Row<std::uint8_t>({1, 2});
    const Array logical = zoraru::MakeLogical({true, false}, {1, 2});
    const Array i8 = Row<std::int8_t>({1});
    const Array fourD = zoraru::MakeNumeric<std::uint8_t>(std::vector<std::uint8_t>(16, 0), {2, 2, 2, 2});
    // 0.5 is truncated to 0 bins, so it draws the same message as 0.
    const Array zero = zoraru::MakeScalar(0), half = zoraru::MakeScalar(0.5), three = zoraru::MakeScalar(3);
    const Array negative = Row<double>({-1, 2});
    const Array logicalBins = zoraru::MakeLogical({true}, {1, 1});
    const Array badType = Text("Edges");
    EXPECT_EQ(ErrorOf("HistogramMex", 1, {u8.get(), zero.get()}), Msg("Number of bins must be at least 1"));
    EXPECT_EQ(ErrorOf("HistogramMex", 1, {u8.get(), half.get()}), Msg("Number of bins must be at least 1"));
    EXPECT_EQ(ErrorOf("HistogramMex", 1, {logical.get(), three.get()}),
              Msg("For image of type 'logical' the number of bins must be 2"));
    // For these only the refusal itself is checked, not its text: image class, four dimensions, a
    // negative centre, logical bins, an unknown type word, too many inputs and none.
    const std::vector<std::vector<const mxArray*>> failing = {
        {i8.get()}, {fourD.get()}, {u8.get(), negative.get()}, {u8.get(), logicalBins.get()},
        {u8.get(), three.get(), badType.get()}, {u8.get(), three.get(), badType.get(), three.get()}, {}};
    for (const auto& in : failing) EXPECT_FALSE(ErrorOf("HistogramMex", 1, in).empty());
    EXPECT_NE(ErrorOf("HistogramMex", 1, {i8.get()}).find("Image"), std::string::npos);
    // Three outputs are one more than the call provides, and the message names the operation.
    EXPECT_NE(ErrorOf("HistogramMex", 3, {u8.get()}).find("ImHist"), std::string::npos);
}

}  // namespace
