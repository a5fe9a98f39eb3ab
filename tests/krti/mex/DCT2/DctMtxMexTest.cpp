// DctMtxMex end to end: the matrix against its formula, orthonormality, the classes
// of Size and the refusals.
#include <cmath>
#include <cstdint>

#include "MexTestSupport.h"

namespace {

using zoraru::Array;

class DctMtx : public EntryPointTest {
protected:
    std::vector<double> Matrix(const Array& size, unsigned n) {
        zoraru::Result r = Call("DctMtxMex", 1, {size.get()});
        EXPECT_TRUE(r.ok()) << r.error;
        if (!r.ok()) return {};
        EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{n, n}));
        return zoraru::Real<double>(r.outputs[0].get());
    }
};

TEST_F(DctMtx, SmallSizesByHand) {
    EXPECT_NEAR(Matrix(zoraru::MakeScalar(1), 1)[0], 1.0, 1e-15);
    const double h = std::sqrt(0.5);
    const std::vector<double> two = Matrix(zoraru::MakeScalar(2), 2);  // column-major
    const double want2[] = {h, h, h, -h};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(two[i], want2[i], 1e-15);
    const std::vector<double> four = Matrix(zoraru::MakeScalar(4), 4);
    const double c1 = std::cos(3.14159265358979323846 / 8) / std::sqrt(2.0);
    const double c3 = std::cos(3 * 3.14159265358979323846 / 8) / std::sqrt(2.0);
    const double row1[] = {c1, c3, -c3, -c1};
    for (int n = 0; n < 4; ++n) {
        EXPECT_NEAR(four[0 + 4 * n], 0.5, 1e-15) << "first row constant";
        EXPECT_NEAR(four[1 + 4 * n], row1[n], 1e-15);
    }
}

TEST_F(DctMtx, RowsAreOrthonormal) {
    for (unsigned n = 1; n <= 9; ++n) {
        const std::vector<double> d = Matrix(zoraru::MakeScalar(n), n);
        for (unsigned i = 0; i < n; ++i)
            for (unsigned j = 0; j < n; ++j) {
                double s = 0;
                for (unsigned k = 0; k < n; ++k) s += d[i + n * k] * d[j + n * k];
                EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-14) << n << ": " << i << "," << j;
            }
    }
}

TEST_F(DctMtx, SizeOfAnyNumericClass) {
    const std::vector<double> want = Matrix(zoraru::MakeScalar(4), 4);
    EXPECT_EQ(Matrix(zoraru::MakeNumeric<std::int8_t>({4}, {1, 1}), 4), want);
    EXPECT_EQ(Matrix(zoraru::MakeNumeric<float>({4.f}, {1, 1}), 4), want);
}

TEST_F(DctMtx, Refusals) {
    const std::string size = "Error while checking input argument #1, \"Size\"\n";
    Array zero = zoraru::MakeScalar(0), negative = zoraru::MakeScalar(-3), half = zoraru::MakeScalar(2.5);
    Array pair = Row<double>({2, 3});
    Array flag = zoraru::MakeLogical({true}, {1, 1});
    Array empty = zoraru::MakeNumeric<double>({}, {0, 0});
    Array complex = zoraru::MakeComplex<double>({2}, {1}, {1, 1});
    for (const Array* a : {&zero, &negative, &half, &flag})
        EXPECT_EQ(ErrorOf("DctMtxMex", 1, {a->get()}).rfind(Msg(size), 0), 0u);
    EXPECT_EQ(ErrorOf("DctMtxMex", 1, {pair.get()}), Msg(size + "Expecting scalar."));
    EXPECT_EQ(ErrorOf("DctMtxMex", 1, {empty.get()}), Msg(size + "Expecting non-empty."));
    EXPECT_EQ(ErrorOf("DctMtxMex", 1, {complex.get()}), Msg(size + "Expecting a real valued array."));
    EXPECT_EQ(ErrorOf("DctMtxMex", 1, {}), Msg("DCT Matrix: number of input arguments must be at least 1."));
    EXPECT_EQ(ErrorOf("DctMtxMex", 0, {half.get()}),
              Msg("DCT Matrix: number of output arguments must be at least 1."));
}

// Every N whose N x N double matrix passes 2^31 - 1 bytes fails as the matrix's creation
// would, whatever the class and value of N, and nothing is left behind (checked by the
// fixture after every call). 16384 is the first such N (16384^2 * 8 = 2^31); 3037000500
// is the first whose N^2 * 8 passes 2^63, the others pass 2^63 in N^2 alone. Floating
// sizes beyond int never get this far: the argument check's integer test refuses them.
TEST_F(DctMtx, SizesNoArrayHoldsFailAlike) {
    const struct {
        const char* label;
        Array size;
    } cases[] = {
        {"16384", zoraru::MakeScalar(16384)},
        {"50000", zoraru::MakeScalar(50000)},
        {"int32 max", zoraru::MakeNumeric<std::int32_t>({INT32_MAX}, {1, 1})},
        {"uint32 max", zoraru::MakeNumeric<std::uint32_t>({UINT32_MAX}, {1, 1})},
        {"int64 3037000500", zoraru::MakeNumeric<std::int64_t>({std::int64_t(3037000500)}, {1, 1})},
        {"int64 2^62", zoraru::MakeNumeric<std::int64_t>({std::int64_t(1) << 62}, {1, 1})},
        {"int64 max", zoraru::MakeNumeric<std::int64_t>({INT64_MAX}, {1, 1})},
        {"uint64 max", zoraru::MakeNumeric<std::uint64_t>({UINT64_MAX}, {1, 1})},
        {"double 2^31 - 1", zoraru::MakeScalar(2147483647.0)},
        {"single 2^30", zoraru::MakeNumeric<float>({1073741824.0f}, {1, 1})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf("DctMtxMex", 1, {c.size.get()}), Msg("Zoraru failed to allocate memory.")) << c.label;
}

}  // namespace
