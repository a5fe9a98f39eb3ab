// The one-dimensional kernels: taps at t = 0 and 1, the cubic half-way weights and its
// exactness on quadratics, the table kernel against the linear one, and its checks.
#include <gtest/gtest.h>

#include <vector>

#include "TFormArray/Resample1d.h"

namespace {

// Runs one kernel over a buffer whose outputs take consecutive runs of k taps.
template <class W>
std::vector<W> RunKernel(Resample1d<W, double>& kernel, std::vector<W> buffer, double t, int count, int k) {
    std::vector<int> indices(static_cast<std::size_t>(count) * k);
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<int>(i);
    W* b = buffer.data();
    const int* cursor = indices.data();
    kernel.Apply(b, cursor, t, count, k);
    EXPECT_EQ(cursor, indices.data() + count * k);
    buffer.resize(static_cast<std::size_t>(count));
    return buffer;
}

CVector2<double> KernelValues(const std::vector<double>& v) {
    CVector2<double> values(static_cast<int>(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i) values[static_cast<int>(i)] = v[i];
    return values;
}

}  // namespace

TEST(Kernels, EndsReturnTheirTaps) {
    LinearResample1d<double, double> linear;
    CubicResample1d<double, double> cubic;
    NNResample1d<double, double> nearest;
    EXPECT_EQ(RunKernel<double>(linear, {3, 7, -2, 5}, 0.0, 2, 2), (std::vector<double>{3, -2}));
    EXPECT_EQ(RunKernel<double>(linear, {3, 7, -2, 5}, 1.0, 2, 2), (std::vector<double>{7, 5}));
    EXPECT_EQ(RunKernel<double>(cubic, {9, 3, 7, 1}, 0.0, 1, 4), (std::vector<double>{3}));
    EXPECT_EQ(RunKernel<double>(cubic, {9, 3, 7, 1}, 1.0, 1, 4), (std::vector<double>{7}));
    EXPECT_EQ(RunKernel<double>(nearest, {4, 8, 6}, 0.7, 3, 1), (std::vector<double>{4, 8, 6}));
}

TEST(Kernels, CubicHalfWayWeightsAndQuadratics) {
    CubicResample1d<double, double> cubic;
    const double p0 = 16, p1 = -32, p2 = 48, p3 = 80;
    EXPECT_EQ(RunKernel<double>(cubic, {p0, p1, p2, p3}, 0.5, 1, 4)[0],
              -0.0625 * p0 + 0.5625 * p1 + 0.5625 * p2 - 0.0625 * p3);
    // Catmull-Rom reproduces every quadratic between its inner taps.
    auto q = [](double x) { return 3 * x * x - 5 * x + 2; };
    for (double t : {0.125, 0.25, 0.5, 0.875}) {
        EXPECT_EQ(RunKernel<double>(cubic, {q(-1), q(0), q(1), q(2)}, t, 1, 4)[0], q(t)) << t;
    }
    // In float the taps come back exactly too.
    CubicResample1d<float, double> cubicF;
    EXPECT_EQ(RunKernel<float>(cubicF, {9, 3, 7, 1}, 0.0, 1, 4)[0], 3.0f);
}

// The linear kernel as a table: half size 1, sampled at 0, 1/2 and 1 (a table needs
// width + 1 values).
TEST(Kernels, LinearTableIsTheLinearKernel) {
    LUTResample1d<double, double> table(KernelValues({1, 0.5, 0}), 2);
    EXPECT_EQ(table.table, (std::vector<double>{0, 0.5, 1, 0.5, 0, 0}));
    EXPECT_EQ(table.scale, 2.0);
    LinearResample1d<double, double> linear;
    const std::vector<double> taps = {10, 30, -4, 12, 100, 0};
    for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        EXPECT_EQ(RunKernel<double>(table, taps, t, 3, 2), RunKernel<double>(linear, taps, t, 3, 2)) << t;
        EXPECT_EQ(table.weights, (std::vector<double>{1 - t, t})) << t;
    }
    // A wider table: at t = 0 the last tap reads the guard entry and weighs 0.
    LUTResample1d<double, double> wide(KernelValues({1, 0.75, 0.5, 0.25, 0}), 2);
    RunKernel<double>(wide, {1, 2}, 0.0, 1, 2);
    EXPECT_EQ(wide.weights, (std::vector<double>{1, 0}));
    // Float: single-precision products summed from tap 0.
    CVector2<float> fv(3);
    fv[0] = 1;
    fv[1] = 0.5f;
    fv[2] = 0;
    LUTResample1d<float, double> tableF(fv, 2);
    const float a = 0.1f, b = 0.7f;
    EXPECT_EQ(RunKernel<float>(tableF, {a, b}, 0.25, 1, 2)[0], 0.0f + 0.75f * a + 0.25f * b);
}

TEST(Kernels, CountZeroTouchesNothingAndNaNReadsNoTable) {
    LinearResample1d<double, double> linear;
    std::vector<double> buffer = {1, 2};
    std::vector<int> indices = {0, 1};
    double* b = buffer.data();
    const int* cursor = indices.data();
    linear.Apply(b, cursor, 0.5, 0, 2);
    EXPECT_EQ(cursor, indices.data());
    EXPECT_EQ(buffer, (std::vector<double>{1, 2}));
    LUTResample1d<double, double> table(KernelValues({1, 0.5, 0}), 2);
    EXPECT_TRUE(std::isnan(RunKernel<double>(table, {1, 2}, std::nan(""), 1, 2)[0]));
}

TEST(Kernels, TableChecks) {
    try {
        LUTResample1d<double, double> k(KernelValues({1, 0.5, 0}), 0);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.GetErrMessage(), "Error Message: Kernel size is too small");
    }
    try {
        LUTResample1d<double, double> k(KernelValues({1, 0.5, 0}), 3);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.GetErrMessage(), "Error Message: Number of kernel values is too small");
    }
}
