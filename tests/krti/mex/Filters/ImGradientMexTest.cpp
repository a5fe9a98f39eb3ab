// ImGradientMex end to end: central and one-sided differences on hand-worked images,
// planes of a 3-d image, output classes, and the messages.
#include <string>
#include <vector>

#include "FilterTestSupport.h"

using filtertest::Nd;
using zoraru::Array;

namespace {

// Runs ImGradientMex through the entry-point harness and compares its two outputs with values
// worked by hand or with GradientAlong, a plain reference loop in double. The first output is
// matched with differences across columns (dimension 1), the second with differences down rows
// (dimension 0). Comparisons are exact, with no tolerance, so the test images need values and
// halved differences that the working type can represent. Results are read only after the call is
// asserted to have succeeded. The thread test also changes a setting that outlives a call, and
// puts it back at the end.
class ImGradient : public EntryPointTest {};

// Differences along dimension dim (0 rows, 1 columns) of every plane.
std::vector<double> GradientAlong(const Nd& img, int dim) {
    // The size along dim must be at least 2, because the first and last elements each read a
    // neighbour. P has to be 1 for a 2-d image, or the plane loop would not run.
    const long M = img.Dim(0), N = img.Dim(1), P = img.Dim(2);
    std::vector<double> g(img.v.size());
    for (long p = 0; p < P; ++p)
        for (long c = 0; c < N; ++c)
            for (long r = 0; r < M; ++r) {
                // Column-major offset within plane p: in a 5 x 4 plane, row 2 of column 3 is
                // element 2 + 3 * 5 = 17, plus 20 for each earlier plane.
                auto at = [&](long rr, long cc) { return img.v[rr + cc * M + p * M * N]; };
                const long n = dim == 0 ? M : N, i = dim == 0 ? r : c;
                // Moves along the chosen dimension with the other index held, so the three cases
                // below serve both directions.
                auto step = [&](long k) { return dim == 0 ? at(k, c) : at(r, k); };
                double v;
                // The ends use an undivided one-sided difference and the interior half the
                // distance between both neighbours: 0 255 255 gives 255, 255 / 2 = 127.5 and 0.
                if (i == 0)
                    v = step(1) - step(0);
                else if (i == n - 1)
                    v = step(n - 1) - step(n - 2);
                else
                    v = (step(i + 1) - step(i - 1)) / 2;
                g[r + c * M + p * M * N] = v;
            }
    return g;
}

TEST_F(ImGradient, HandWorkedCases) {
    // [1 2 3; 4 5 6; 7 8 9]: first output 1 everywhere, second 3 everywhere.
    Array a = zoraru::MakeNumeric<double>({1, 4, 7, 2, 5, 8, 3, 6, 9}, {3, 3});
    zoraru::Result r = Call("ImGradientMex", 2, {a.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(zoraru::Real<double>(r.outputs[0].get()), std::vector<double>(9, 1.0));
    EXPECT_EQ(zoraru::Real<double>(r.outputs[1].get()), std::vector<double>(9, 3.0));
    // uint8 [0 255 255] in every row: single precision, no rounding: [255 127.5 0].
    Array u = zoraru::MakeNumeric<unsigned char>({0, 0, 0, 255, 255, 255, 255, 255, 255}, {3, 3});
    r = Call("ImGradientMex", 2, {u.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    // Values are listed column by column, so each group of three is one column of the result. The
    // rows are identical, which makes the second output zero.
    EXPECT_EQ(zoraru::Real<float>(r.outputs[0].get()),
              (std::vector<float>{255, 255, 255, 127.5f, 127.5f, 127.5f, 0, 0, 0}));
    EXPECT_EQ(zoraru::Real<float>(r.outputs[1].get()), std::vector<float>(9, 0.0f));
}

TEST_F(ImGradient, EveryClassAndThreeDimensionalPlanes) {
    for (const std::vector<unsigned>& dims : {std::vector<unsigned>{5, 4}, std::vector<unsigned>{4, 6, 3}}) {
        const Nd img = filtertest::Make(dims, 3, 100);
        // The order matters: gy, taken along dimension 1, is the reference for output 0, and gx
        // for output 1.
        const std::vector<double> gy = GradientAlong(img, 1), gx = GradientAlong(img, 0);
        for (int cls = 0; cls < 5; ++cls) {
            Array a = cls == 0   ? filtertest::ToHost<unsigned char>(img)
                      : cls == 1 ? filtertest::ToHost<unsigned short>(img)
                      : cls == 2 ? filtertest::ToHost<short>(img)
                      : cls == 3 ? filtertest::ToHost<float>(img)
                                 : filtertest::ToHost<double>(img);
            zoraru::Result r = Call("ImGradientMex", 2, {a.get()});
            ASSERT_TRUE(r.ok()) << r.error;
            EXPECT_EQ(DimsOf(r.outputs[0]), dims);
            // Only a double image gives double outputs; the other four classes give single,
            // widened here to compare with the double reference.
            const std::vector<double> g0 =
                cls == 4 ? zoraru::Real<double>(r.outputs[0].get()) : filtertest::FromHost<float>(r.outputs[0].get());
            const std::vector<double> g1 =
                cls == 4 ? zoraru::Real<double>(r.outputs[1].get()) : filtertest::FromHost<float>(r.outputs[1].get());
            EXPECT_EQ(g0, gy) << cls;
            EXPECT_EQ(g1, gx) << cls;
        }
    }
}

// An image large enough for bands of rows on several threads: the differences against
// the reference on 1 and on 4 threads, both working types.
TEST_F(ImGradient, BandsOnThePoolGiveTheDifferences) {
    // 1201 rows do not divide evenly by 4, so four bands cannot all be the same height.
    const std::vector<unsigned> dims{1201, 1100};
    const Nd img = filtertest::Make(dims, 7, 1000);
    const std::vector<double> gy = GradientAlong(img, 1), gx = GradientAlong(img, 0);
    // A failed ASSERT_TRUE leaves only this lambda, not the test.
    auto setThreads = [&](int n) {
        Array t = zoraru::MakeScalar(n);
        ASSERT_TRUE(Call("SetThreadsMex", 1, {t.get()}).ok());
    };
    // Called without an argument, SetThreadsMex reports the current count. The clone is kept
    // because the temporary result ends with this statement.
    Array before = Call("SetThreadsMex", 1, {}).outputs.at(0).Clone();
    for (int threads : {1, 4}) {
        setThreads(threads);
        for (bool single : {false, true}) {
            Array a = single ? filtertest::ToHost<unsigned short>(img) : filtertest::ToHost<double>(img);
            zoraru::Result r = Call("ImGradientMex", 2, {a.get()});
            ASSERT_TRUE(r.ok()) << r.error;
            const std::vector<double> g0 = single ? filtertest::FromHost<float>(r.outputs[0].get())
                                                  : zoraru::Real<double>(r.outputs[0].get());
            const std::vector<double> g1 = single ? filtertest::FromHost<float>(r.outputs[1].get())
                                                  : zoraru::Real<double>(r.outputs[1].get());
            EXPECT_EQ(g0, gy) << threads << " " << single;
            EXPECT_EQ(g1, gx) << threads << " " << single;
        }
    }
    // Restores the saved count so that later tests in the process do not run with 4 threads.
    ASSERT_TRUE(Call("SetThreadsMex", 1, {before.get()}).ok());
}

TEST_F(ImGradient, Errors) {
    Array i8 = zoraru::MakeNumeric<signed char>(std::vector<signed char>(9, 1), {3, 3});
    EXPECT_EQ(ErrorOf("ImGradientMex", 2, {i8.get()}), Msg("Unsupported type"));
    Array i32 = zoraru::MakeNumeric<std::int32_t>(std::vector<std::int32_t>(9, 1), {3, 3});
    EXPECT_EQ(ErrorOf("ImGradientMex", 2, {i32.get()}), Msg("Unsupported type"));
    // Three columns are enough, but two rows are not: both dimensions must hold the filter.
    Array thin = zoraru::MakeNumeric<double>(std::vector<double>(6, 1), {2, 3});
    EXPECT_EQ(ErrorOf("ImGradientMex", 2, {thin.get()}), Msg("Filter kernel exceeding image borders"));
    // Logical input is refused with a message naming the argument, unlike the plain "Unsupported
    // type" for int8 and int32; only that part of the text is matched.
    Array logical = zoraru::MakeLogical(std::vector<bool>(9, true), {3, 3});
    EXPECT_NE(ErrorOf("ImGradientMex", 2, {logical.get()}).find("\"Image\""), std::string::npos);
    Array empty = zoraru::MakeNumeric<double>({}, {0, 0});
    EXPECT_NE(ErrorOf("ImGradientMex", 2, {empty.get()}).find("Expecting non-empty."), std::string::npos);
    // A zero third dimension passes the checks and gives two empty results of its shape.
    Array flat = zoraru::MakeNumeric<unsigned char>({}, {3, 3, 0});
    zoraru::Result r = Call("ImGradientMex", 2, {flat.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{3, 3, 0}));
    EXPECT_EQ(DimsOf(r.outputs[1]), (std::vector<unsigned>{3, 3, 0}));
    Array fourD = zoraru::MakeNumeric<double>(std::vector<double>(81, 1), {3, 3, 3, 3});
    EXPECT_NE(ErrorOf("ImGradientMex", 2, {fourD.get()}).find("Expecting 3d array."), std::string::npos);
    Array ok = zoraru::MakeNumeric<double>(std::vector<double>(9, 1), {3, 3});
    // The image itself is acceptable, so the failure comes from requesting one output instead of
    // two.
    EXPECT_FALSE(Call("ImGradientMex", 1, {ok.get()}).ok());
}

}  // namespace
