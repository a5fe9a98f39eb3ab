// ImComplementMex ("ImComplement"): the complement of every class by its own rule.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "IntensityTestSupport.h"

namespace {

// Runs the complement entry on small hand-worked images and on large generated ones, and compares
// the results exactly, with no tolerance. Numeric cases go through one helper that builds the
// image, makes the call, checks the dimensions and hands back the elements. Logical images are
// built and read separately, since they have their own construction and access functions. The
// thread count is state shared between calls, so the test that changes it reads it first and sets
// it back at the end.
class ImComplement : public IntensityTest {
protected:
    // Returns the elements in storage order, or an empty vector when the call fails, so outputs[0]
    // is not touched without a result. The dimension check is an EXPECT because the fatal ASSERT
    // macros can't be used in a function that returns a value.
    template <class T>
    std::vector<T> Complement(const std::vector<T>& values, std::vector<unsigned> dims, int classId) {
        zoraru::Array image = Mat<T>(values, dims);
        zoraru::Result r = Good("ImComplementMex", {image.get()}, classId);
        if (!r.ok()) return {};
        EXPECT_EQ(DimsOf(r.outputs[0]), dims);
        return zoraru::Real<T>(r.outputs[0].get());
    }
};

TEST_F(ImComplement, IntegerClassesMirrorTheirRange) {
    // Unsigned classes give max - x, so 100 becomes 255 - 100 = 155. Signed classes give -1 - x,
    // so -128 becomes 127 and 0 becomes -1; neither form can leave the range of its class.
    EXPECT_EQ(Complement<std::uint8_t>({0, 255, 100}, {1, 3}, kUint8Id), (std::vector<std::uint8_t>{255, 0, 155}));
    EXPECT_EQ(Complement<std::int8_t>({-128, -1, 0, 127}, {2, 2}, kInt8Id),
              (std::vector<std::int8_t>{127, 0, -1, -128}));
    EXPECT_EQ(Complement<std::uint16_t>({0, 65535, 1}, {3, 1}, kUint16Id),
              (std::vector<std::uint16_t>{65535, 0, 65534}));
    EXPECT_EQ(Complement<std::int16_t>({-32768, 32767, 0}, {1, 3}, kInt16Id),
              (std::vector<std::int16_t>{32767, -32768, -1}));
    EXPECT_EQ(Complement<std::uint32_t>({0u, 4294967295u, 7u}, {1, 3}, kUint32Id),
              (std::vector<std::uint32_t>{4294967295u, 0u, 4294967288u}));
    EXPECT_EQ(Complement<std::int32_t>({std::numeric_limits<std::int32_t>::min(), 5, -1}, {1, 3}, kInt32Id),
              (std::vector<std::int32_t>{2147483647, -6, 0}));
}

TEST_F(ImComplement, FloatingClassesGiveOneMinusX) {
    const double inf = std::numeric_limits<double>::infinity();
    // There is no clamping to 0..1: 2 gives -1 and -1 gives 2. The finite inputs are exact in
    // binary, so exact comparison is fair.
    const std::vector<double> d = Complement<double>({0.25, 2, -1, inf, NAN}, {1, 5}, kDoubleId);
    // Fatal, because the lines below index d and a failed call leaves it empty.
    ASSERT_EQ(d.size(), 5u);
    EXPECT_EQ(d[0], 0.75);
    EXPECT_EQ(d[1], -1.0);
    EXPECT_EQ(d[2], 2.0);
    EXPECT_EQ(d[3], -inf);
    // NaN is unequal to itself, so this element needs isnan, and the vector can't be compared as a
    // whole.
    EXPECT_TRUE(std::isnan(d[4]));
    const std::vector<float> f = Complement<float>({0.25f, 1.5f}, {2, 1}, kSingleId);
    EXPECT_EQ(f, (std::vector<float>{0.75f, -0.5f}));
}

TEST_F(ImComplement, LogicalFlipsAndDimensionsStay) {
    zoraru::Array image = zoraru::MakeLogical({true, false, false, true}, {2, 2});
    zoraru::Result r = Good("ImComplementMex", {image.get()}, kLogicalId);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(zoraru::Logical(r.outputs[0].get()), (std::vector<bool>{false, true, true, false}));

    std::vector<std::uint8_t> values(2 * 3 * 3 * 2);
    // 36 elements, so the largest value is 35 * 7 = 245 and nothing wraps in uint8.
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<std::uint8_t>(i * 7);
    const std::vector<std::uint8_t> out = Complement<std::uint8_t>(values, {2, 3, 3, 2}, kUint8Id);
    ASSERT_EQ(out.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(out[i], 255 - values[i]) << i;
}

// Large arrays (the wider classes in bands over the pool): every element by its class's
// rule on one and four threads, for lengths with and without a part vector or band.
TEST_F(ImComplement, LargeArraysOfEveryClassOnEveryPoolSize) {
    const int before = zoraru::Real<std::int32_t>(Call("SetThreadsMex", 1, {}).outputs.at(0).get()).at(0);
    // The lengths are 1, 15, 33, 133221, 65537 and 4196352; 33 and 65537 sit one past a power of
    // two.
    const std::vector<std::vector<unsigned>> shapes = {{1, 1}, {3, 5}, {33, 1}, {367, 363}, {65537, 1}, {2048, 2049}};
    for (const auto& shape : shapes) {
        const std::size_t n = static_cast<std::size_t>(shape[0]) * shape[1];
        std::vector<std::uint32_t> bits(n);
        std::uint32_t state = 11;
        // Unsigned arithmetic wraps modulo 2^32, and the fixed seed makes the data the same on
        // every run.
        for (std::size_t i = 0; i < n; ++i) bits[i] = state = state * 1664525u + 1013904223u;
        std::vector<std::uint8_t> u8(n), w8(n), wl(n);
        std::vector<std::int8_t> i8(n), wi8(n);
        std::vector<std::uint16_t> u16(n), w16(n);
        std::vector<std::int16_t> i16(n), wi16(n);
        std::vector<std::uint32_t> w32(n);
        std::vector<std::int32_t> i32(n), wi32(n);
        std::vector<float> f32(n), wf(n);
        std::vector<double> f64(n), wd(n);
        std::vector<bool> logical(n);
        for (std::size_t i = 0; i < n; ++i) {
            u8[i] = static_cast<std::uint8_t>(bits[i] >> 24);
            // Subtracting in int maps 0..255 onto -128..127, so the signed data can reach both
            // ends of its range.
            i8[i] = static_cast<std::int8_t>(static_cast<int>(u8[i]) - 128);
            u16[i] = static_cast<std::uint16_t>(bits[i] >> 16);
            i16[i] = static_cast<std::int16_t>(static_cast<int>(u16[i]) - 32768);
            // Widened to 64 bits so that small values go negative instead of wrapping: 0 becomes
            // -2147483648.
            i32[i] = static_cast<std::int32_t>(static_cast<std::int64_t>(bits[i]) - 2147483648LL);
            f32[i] = static_cast<float>(u16[i] / 65535.0);
            // Runs from -0.5 (remainder 0) to 1.498 (remainder 999), so values outside 0..1 are
            // covered too.
            f64[i] = (bits[i] % 1000) / 500.0 - 0.5;
            logical[i] = (bits[i] >> 7) & 1;
            w8[i] = static_cast<std::uint8_t>(255 - u8[i]);
            wi8[i] = static_cast<std::int8_t>(-1 - i8[i]);
            w16[i] = static_cast<std::uint16_t>(65535 - u16[i]);
            wi16[i] = static_cast<std::int16_t>(-1 - i16[i]);
            w32[i] = 4294967295u - bits[i];
            wi32[i] = static_cast<std::int32_t>(-1LL - i32[i]);
            wf[i] = 1.0f - f32[i];
            wd[i] = 1.0 - f64[i];
            wl[i] = logical[i] ? 0 : 1;
        }
        // The expected vectors don't depend on the thread count, so both pool sizes must reproduce
        // the same values.
        for (int threads : {1, 4}) {
            SetThreads(threads);
            const std::string what = std::to_string(shape[0]) + " x " + std::to_string(shape[1]) + ", " +
                                     std::to_string(threads) + " threads";
            EXPECT_TRUE(Complement<std::uint8_t>(u8, shape, kUint8Id) == w8) << "uint8 " << what;
            EXPECT_TRUE(Complement<std::int8_t>(i8, shape, kInt8Id) == wi8) << "int8 " << what;
            EXPECT_TRUE(Complement<std::uint16_t>(u16, shape, kUint16Id) == w16) << "uint16 " << what;
            EXPECT_TRUE(Complement<std::int16_t>(i16, shape, kInt16Id) == wi16) << "int16 " << what;
            EXPECT_TRUE(Complement<std::uint32_t>(bits, shape, kUint32Id) == w32) << "uint32 " << what;
            EXPECT_TRUE(Complement<std::int32_t>(i32, shape, kInt32Id) == wi32) << "int32 " << what;
            EXPECT_TRUE(Complement<float>(f32, shape, kSingleId) == wf) << "single " << what;
            EXPECT_TRUE(Complement<double>(f64, shape, kDoubleId) == wd) << "double " << what;
            zoraru::Array image = zoraru::MakeLogical(logical, shape);
            zoraru::Result r = Good("ImComplementMex", {image.get()}, kLogicalId);
            ASSERT_TRUE(r.ok());
            // Reads the stored bytes directly: a true element held as anything but 1 fails here,
            // which a vector<bool> could not show.
            const auto* bytes = static_cast<const std::uint8_t*>(_mx2qv_GetPr(r.outputs[0].get()));
            EXPECT_TRUE(std::vector<std::uint8_t>(bytes, bytes + n) == wl) << "logical " << what;
        }
    }
    SetThreads(before);
}

TEST_F(ImComplement, EmptyKeepsClassAndDimensions) {
    // One zero dimension makes the array empty, yet 0 x 3 and 4 x 0 x 2 must come back unchanged;
    // the helper makes that comparison.
    EXPECT_TRUE(Complement<std::uint8_t>({}, {0, 3}, kUint8Id).empty());
    EXPECT_TRUE(Complement<double>({}, {4, 0, 2}, kDoubleId).empty());
}

TEST_F(ImComplement, RefusedInputs) {
    zoraru::Array i64 = Mat<std::int64_t>({1}, {1, 1});
    // rfind with position 0 tests for a prefix, so the rest of the message may vary. The streamed
    // second call prints the full text on failure.
    EXPECT_EQ(Error("ImComplementMex", {i64.get()}).rfind("Error Message: Error while checking input argument #1, \"Image\"", 0), 0u)
        << Error("ImComplementMex", {i64.get()});
    zoraru::Array c = zoraru::MakeComplex<double>({1}, {1}, {1, 1});
    EXPECT_NE(Error("ImComplementMex", {c.get()}).find("Expecting a real valued array."), std::string::npos);
    zoraru::Array a = Scalar(1);
    EXPECT_EQ(Error("ImComplementMex", {a.get(), a.get()}),
              Msg("ImComplement: number of input arguments must be at most 1."));
    EXPECT_EQ(Error("ImComplementMex", {}), Msg("ImComplement: number of input arguments must be at least 1."));
}

}  // namespace
