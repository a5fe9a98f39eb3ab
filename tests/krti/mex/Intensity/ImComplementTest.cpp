// ImComplementMex ("ImComplement"): the complement of every class by its own rule.
#include <cmath>
#include <cstdint>
#include <limits>

#include "IntensityTestSupport.h"

namespace {

class ImComplement : public IntensityTest {
protected:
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
    const std::vector<double> d = Complement<double>({0.25, 2, -1, inf, NAN}, {1, 5}, kDoubleId);
    ASSERT_EQ(d.size(), 5u);
    EXPECT_EQ(d[0], 0.75);
    EXPECT_EQ(d[1], -1.0);
    EXPECT_EQ(d[2], 2.0);
    EXPECT_EQ(d[3], -inf);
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
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<std::uint8_t>(i * 7);
    const std::vector<std::uint8_t> out = Complement<std::uint8_t>(values, {2, 3, 3, 2}, kUint8Id);
    ASSERT_EQ(out.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(out[i], 255 - values[i]) << i;
}

TEST_F(ImComplement, EmptyKeepsClassAndDimensions) {
    EXPECT_TRUE(Complement<std::uint8_t>({}, {0, 3}, kUint8Id).empty());
    EXPECT_TRUE(Complement<double>({}, {4, 0, 2}, kDoubleId).empty());
}

TEST_F(ImComplement, RefusedInputs) {
    zoraru::Array i64 = Mat<std::int64_t>({1}, {1, 1});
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
