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
    Array huge = zoraru::MakeScalar(100000);
    EXPECT_EQ(ErrorOf("DctMtxMex", 1, {huge.get()}), Msg("Matrix size is too large"));
}

}  // namespace
