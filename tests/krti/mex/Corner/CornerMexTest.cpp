// CornerMex end to end: hand-worked images, an independent structure-tensor
// computation, output classes, kernels as given, the pool size, and the messages.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "MexTestSupport.h"

using zoraru::Array;

namespace {

class Corner : public EntryPointTest {};

// Coefficients the reference uses wherever a call passes none, so they have to match the entry
// point's default. They sum to 1 within rounding, so smoothing leaves a constant gradient product
// unchanged.
const std::vector<double> kGauss = {0.120078384243213, 0.23388075658535, 0.292081718342872, 0.23388075658535,
                                    0.120078384243213};

// The measure written out: products of central differences on the interior, every
// other position (ring and margin) taking the products of the nearest interior pixel,
// smoothed with c * c', then Harris (method 0, constant k) or the smaller eigenvalue.
std::vector<double> ReferenceCorners(const std::vector<double>& img, long M, long N, const std::vector<double>& c,
                                     int method, double k) {
    // Images without an interior pixel return these zeros. The early return also keeps std::clamp
    // below valid, as it needs 1 <= M - 2 and 1 <= N - 2.
    std::vector<double> out(M * N, 0.0);
    if (M < 3 || N < 3) return out;
    // Column-major, as in host arrays: the row index runs fastest.
    auto at = [&](long r, long col) { return img[r + col * M]; };
    // Assumes an odd length, so the kernel has a centre: 5 coefficients give radius 2, 7 give 3.
    const long n = static_cast<long>(c.size()), rad = (n - 1) / 2;
    auto prod = [&](long r, long col, int which) {
        // Clamping the position instead of padding the image keeps r - 1 and r + 1 inside it. With
        // M = 5, rows -2 to 1 all use row 1, and rows 3 and beyond use row 3.
        r = std::clamp(r, 1L, M - 2);
        col = std::clamp(col, 1L, N - 2);
        // Differences are not halved, so a slope of 1 per pixel gives 2. dx runs along the rows
        // and dy along the columns.
        const double dx = at(r + 1, col) - at(r - 1, col), dy = at(r, col + 1) - at(r, col - 1);
        return which == 0 ? dx * dx : (which == 1 ? dx * dy : dy * dy);
    };
    for (long col = 0; col < N; ++col)
        for (long r = 0; r < M; ++r) {
            double s[3] = {0, 0, 0};
            // A true convolution: coefficient 0 meets the pixel at +rad and the last one the pixel
            // at -rad. The direction matters only for kernels that are not symmetric, like the one
            // in the random-image test.
            for (int w = 0; w < 3; ++w)
                for (long j = 0; j < n; ++j)
                    for (long i = 0; i < n; ++i) s[w] += c[i] * c[j] * prod(r + rad - i, col + rad - j, w);
            const double a = s[0], b = s[1], cc = s[2];
            // With a = 4, b = cc = 0 and k = 0.04, Harris gives 0 - 0.04 * 16 = -0.64 and the
            // smaller eigenvalue 2 - sqrt(4) = 0. These are the values expected for the ramp.
            out[r + col * M] = method == 0 ? a * cc - b * b - k * (a + cc) * (a + cc)
                                           : a / 2 + cc / 2 - std::sqrt(b * b + (a / 2 - cc / 2) * (a / 2 - cc / 2));
        }
    return out;
}

// The same seed gives the same image on each run. Expected values are computed from the returned
// pixels, so the tests do not depend on the numbers a particular standard library draws.
std::vector<double> RandomImage(long count, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<double> v(count);
    for (double& x : v) x = u(gen);
    return v;
}

template <class T>
Array Host(const std::vector<double>& v, unsigned M, unsigned N) {
    // Converts each element to T, so callers must pass values that T can hold; v must have M * N
    // elements in column-major order.
    std::vector<T> t(v.begin(), v.end());
    return zoraru::MakeNumeric<T>(t, {M, N});
}

// The flag must match the class of the output, since it selects the type the data is read as.
// Widening float to double is exact.
std::vector<double> AsDouble(const Array& a, bool single) {
    if (!single) return zoraru::Real<double>(a.get());
    const std::vector<float> f = zoraru::Real<float>(a.get());
    return std::vector<double>(f.begin(), f.end());
}

// The size check is fatal and protects the loop, but it leaves only this helper; the calling test
// goes on.
void ExpectNear(const std::vector<double>& got, const std::vector<double>& want, double tol, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << what << " at " << i;
}

TEST_F(Corner, RampAlongRowsAndOneInteriorPixel) {
    // I(r, c) = r: Dx = 2 everywhere, so a = 4 s^2 = 4, b = c = 0: Harris -0.04 * 16.
    const unsigned M = 7, N = 6;
    std::vector<double> ramp(M * N);
    for (unsigned c = 0; c < N; ++c)
        for (unsigned r = 0; r < M; ++r) ramp[r + c * M] = r;
    // Both floating classes run through the same expectations, with a wider tolerance for single
    // precision.
    for (bool single : {false, true}) {
        Array img = single ? Host<float>(ramp, M, N) : Host<double>(ramp, M, N);
        zoraru::Result h = Call("CornerMex", 1, {img.get()});
        ASSERT_TRUE(h.ok()) << h.error;
        EXPECT_EQ(DimsOf(h.outputs[0]), (std::vector<unsigned>{M, N}));
        // The border is expected to have the same value as the interior, since it reuses the
        // products of the nearest interior pixel.
        ExpectNear(AsDouble(h.outputs[0], single), std::vector<double>(M * N, -0.64), single ? 1e-5 : 1e-12, "harris");
        // Written in lower case, so this call also checks that the method name matches in any
        // letter case.
        Array method = Text("minimumeigenvalue");
        zoraru::Result e = Call("CornerMex", 1, {img.get(), method.get()});
        ASSERT_TRUE(e.ok()) << e.error;
        ExpectNear(AsDouble(e.outputs[0], single), std::vector<double>(M * N, 0.0), single ? 1e-5 : 1e-12, "mineig");
    }
    // 3 x 3: one interior pixel, so one value everywhere.
    const std::vector<double> small = {1, 4, 2, 7, 3, 9, 5, 0, 8};
    Array s = Host<double>(small, 3, 3);
    zoraru::Result r = Call("CornerMex", 1, {s.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    const std::vector<double> v = zoraru::Real<double>(r.outputs[0].get());
    // Equality is exact: all nine pixels smooth the same repeated products, so even the rounding
    // must agree. The reference comparison that follows checks the value itself.
    for (double x : v) EXPECT_EQ(x, v[0]);
    ExpectNear(v, ReferenceCorners(small, 3, 3, kGauss, 0, 0.04), 1e-12, "3x3");
}

TEST_F(Corner, RandomImageAgainstIndependentComputation) {
    // Unequal sides, so swapped rows and columns cannot go unnoticed.
    const unsigned M = 20, N = 17;
    const std::vector<double> img = RandomImage(M * N, 5);
    // Deliberately uneven: the lack of symmetry exposes a flipped kernel, and the sum of 2.55
    // exposes any normalization.
    const std::vector<double> coef = {0.2, 0.5, 1.0, 0.5, 0.2, 0.1, 0.05};
    Array cf = Row<double>(coef);
    for (bool single : {false, true}) {
        Array a = single ? Host<float>(img, M, N) : Host<double>(img, M, N);
        // The pixels are read back after rounding to float, so the reference starts from the
        // values the entry point sees and not from the original doubles.
        const std::vector<float> stored = single ? zoraru::Real<float>(a.get()) : std::vector<float>();
        const std::vector<double> base = single ? std::vector<double>(stored.begin(), stored.end()) : img;
        const double tol = single ? 2e-4 : 1e-10;
        zoraru::Result h = Call("CornerMex", 1, {a.get()});
        ASSERT_TRUE(h.ok()) << h.error;
        ExpectNear(AsDouble(h.outputs[0], single), ReferenceCorners(base, M, N, kGauss, 0, 0.04), tol, "default");
        Array k = zoraru::MakeScalar(0.1), kname = Text("SensitivityFactor"), cname = Text("filtercoefficients"),
              harris = Text("Harris");
        // Properties before the method, in any case.
        h = Call("CornerMex", 1, {a.get(), kname.get(), k.get(), harris.get(), cname.get(), cf.get()});
        ASSERT_TRUE(h.ok()) << h.error;
        // The tolerance grows with the result: smoothing along both dimensions multiplies the
        // products by up to 2.55 * 2.55 = 6.5, and Harris is quadratic in them, about 42 times.
        ExpectNear(AsDouble(h.outputs[0], single), ReferenceCorners(base, M, N, coef, 0, 0.1), tol * 20, "harris");
        Array eig = Text("MinimumEigenvalue");
        zoraru::Result e = Call("CornerMex", 1, {a.get(), eig.get(), cname.get(), cf.get()});
        ASSERT_TRUE(e.ok()) << e.error;
        // The reference ignores its last argument for method 1, hence the 0.
        ExpectNear(AsDouble(e.outputs[0], single), ReferenceCorners(base, M, N, coef, 1, 0), tol * 20, "mineig");
    }
}

TEST_F(Corner, CoefficientsAreUsedAsGiven) {
    const unsigned M = 9, N = 8;
    Array a = Host<double>(RandomImage(M * N, 9), M, N);
    Array cname = Text("FilterCoefficients"), eig = Text("MinimumEigenvalue");
    // The first kernel is four times the second. Applied along both dimensions that scales the
    // products by 16, and the smaller eigenvalue is linear in them, hence the factor 16 below;
    // normalized kernels would give equal results.
    Array whole = Row<double>({1, 2, 1}), unit = Row<double>({0.25, 0.5, 0.25});
    zoraru::Result big = Call("CornerMex", 1, {a.get(), eig.get(), cname.get(), whole.get()});
    zoraru::Result norm = Call("CornerMex", 1, {a.get(), eig.get(), cname.get(), unit.get()});
    ASSERT_TRUE(big.ok() && norm.ok()) << big.error << norm.error;
    const std::vector<double> b = zoraru::Real<double>(big.outputs[0].get()),
                              n = zoraru::Real<double>(norm.outputs[0].get());
    // The tolerance is relative for values above 1 and absolute below, so results near zero do not
    // demand impossible precision.
    for (size_t i = 0; i < b.size(); ++i) EXPECT_NEAR(b[i], 16 * n[i], 1e-12 * std::max(1.0, std::fabs(b[i])));
    // A single coefficient 1: no smoothing; with k = 0 Harris is the determinant.
    Array one = Row<double>({1}), kname = Text("SensitivityFactor"), zero = zoraru::MakeScalar(0.0);
    // Without smoothing the determinant is dx^2 * dy^2 - (dx * dy)^2, which is zero apart from
    // rounding, so the result must be within 1e-12 of zero at each pixel.
    zoraru::Result d = Call("CornerMex", 1, {a.get(), cname.get(), one.get(), kname.get(), zero.get()});
    ASSERT_TRUE(d.ok()) << d.error;
    const std::vector<double> img = zoraru::Real<double>(a.get());
    ExpectNear(zoraru::Real<double>(d.outputs[0].get()), ReferenceCorners(img, M, N, {1}, 0, 0), 1e-12, "det");
}

TEST_F(Corner, ClassesAndSmallImages) {
    const unsigned M = 6, N = 5;
    std::vector<double> raw(M * N);
    std::mt19937 gen(3);
    // Whole numbers from 0 to 255, which uint8 stores exactly and from which the int32 image below
    // is derived.
    for (double& x : raw) x = static_cast<double>(gen() % 256);
    // uint8: single result on the image mapped to [0, 1].
    Array u8 = Host<unsigned char>(raw, M, N);
    zoraru::Result r = Call("CornerMex", 1, {u8.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    std::vector<double> scaled(raw.size());
    // Rounded to float after the division, because the measure is computed in single precision for
    // this class.
    for (size_t i = 0; i < raw.size(); ++i) scaled[i] = static_cast<float>(raw[i] / 255.0);
    ASSERT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kSingleClass);
    ExpectNear(AsDouble(r.outputs[0], true), ReferenceCorners(scaled, M, N, kGauss, 0, 0.04), 1e-5, "uint8");
    // int32 over its whole range: double result on (x + 2^31) / (2^32 - 1).
    std::vector<double> wide(raw.size());
    // Spreads the 256 levels over int32 without overflow: 0 becomes -2147483648 and 255 becomes
    // 127 * 16777216 = 2130706432.
    for (size_t i = 0; i < raw.size(); ++i) wide[i] = (raw[i] - 128) * 16777216.0;
    Array i32 = Host<std::int32_t>(wide, M, N);
    r = Call("CornerMex", 1, {i32.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kDoubleClass);
    // Level 0 maps to 0 and level 255 to 4278190080 / 4294967295 = 0.996.
    for (size_t i = 0; i < raw.size(); ++i) scaled[i] = (wide[i] + 2147483648.0) / 4294967295.0;
    ExpectNear(zoraru::Real<double>(r.outputs[0].get()), ReferenceCorners(scaled, M, N, kGauss, 0, 0.04), 1e-12,
               "int32");
    // Fewer than 3 rows or columns: zeros of the image's size.
    for (const std::vector<unsigned>& dims : {std::vector<unsigned>{2, 5}, std::vector<unsigned>{5, 1}}) {
        // One case is short in rows and the other in columns, so each of the two limits is met
        // separately.
        Array s = Host<double>(std::vector<double>(dims[0] * dims[1], 3.0), dims[0], dims[1]);
        zoraru::Result z = Call("CornerMex", 1, {s.get()});
        ASSERT_TRUE(z.ok()) << z.error;
        EXPECT_EQ(DimsOf(z.outputs[0]), dims);
        EXPECT_EQ(zoraru::Real<double>(z.outputs[0].get()), std::vector<double>(dims[0] * dims[1], 0.0));
    }
}

TEST_F(Corner, ResultsDoNotDependOnThePoolSize) {
    // The lambda returns nothing, as a fatal assertion requires; a failure leaves the lambda and
    // not the test.
    auto setThreads = [&](int n) {
        Array a = zoraru::MakeScalar(n);
        ASSERT_TRUE(Call("SetThreadsMex", 1, {a.get()}).ok());
    };
    // Cloned because the Result holding this output is a temporary that ends with the statement.
    Array before = Call("SetThreadsMex", 1, {}).outputs.at(0).Clone();
    const unsigned M = 600, N = 90;
    const std::vector<double> img = RandomImage(M * N, 11);
    for (bool single : {false, true}) {
        Array a = single ? Host<float>(img, M, N) : Host<double>(img, M, N);
        setThreads(1);
        zoraru::Result one = Call("CornerMex", 1, {a.get()});
        setThreads(4);
        zoraru::Result four = Call("CornerMex", 1, {a.get()});
        ASSERT_TRUE(one.ok() && four.ok());
        // Compared without a tolerance: splitting the work must not change the order of additions
        // for a pixel, as that could alter the last bits.
        EXPECT_EQ(AsDouble(one.outputs[0], single), AsDouble(four.outputs[0], single));
    }
    // Puts the earlier pool size back, since the setting stays in force for later calls.
    ASSERT_TRUE(Call("SetThreadsMex", 1, {before.get()}).ok());
}

TEST_F(Corner, Messages) {
    Array img = Host<double>(RandomImage(25, 1), 5, 5);
    // Four coefficients have no centre element, so the kernel cannot be placed on a pixel.
    Array cname = Text("FilterCoefficients"), four = Row<double>({1, 2, 2, 1});
    EXPECT_EQ(ErrorOf("CornerMex", 1, {img.get(), cname.get(), four.get()}),
              Msg("'FilterCoefficients' must have an odd number of elements"));
    Array eig = Text("MinimumEigenvalue"), kname = Text("SensitivityFactor"), k = zoraru::MakeScalar(0.04);
    // The factor is the 0.04 that the default tests use, so the refusal comes from naming the
    // property with this method and not from its value.
    EXPECT_EQ(ErrorOf("CornerMex", 1, {img.get(), eig.get(), kname.get(), k.get()}),
              Msg("'ScaleFactor' property is only applicable to 'Harris' corners."));
    EXPECT_EQ(ErrorOf("CornerMex", 1, {img.get(), kname.get()}),
              Msg("Property \"SensitivityFactor\" must be followed by a value."));
    // A real 3 x 3 numeric image, so only its class stands in the way, and that has a message of
    // its own.
    Array i64 = Host<std::int64_t>(std::vector<double>(9, 1), 3, 3);
    EXPECT_EQ(ErrorOf("CornerMex", 1, {i64.get()}), Msg("Unsupported type"));
    // Refused by the argument checks: logical, three dimensions, an unknown method,
    // a negative factor, no output.
    Array logical = zoraru::MakeLogical(std::vector<bool>(9, true), {3, 3});
    // For this group only the status is checked, so the wording of these refusals can change
    // without breaking the test.
    EXPECT_EQ(Call("CornerMex", 1, {logical.get()}).status, 1);
    Array cube = zoraru::MakeNumeric<double>(std::vector<double>(27, 1), {3, 3, 3});
    EXPECT_EQ(Call("CornerMex", 1, {cube.get()}).status, 1);
    Array bad = Text("Corners");
    EXPECT_EQ(Call("CornerMex", 1, {img.get(), bad.get()}).status, 1);
    // Zero is accepted in CoefficientsAreUsedAsGiven, so the refusal applies to values below it.
    Array neg = zoraru::MakeScalar(-1.0);
    EXPECT_EQ(Call("CornerMex", 1, {img.get(), kname.get(), neg.get()}).status, 1);
    EXPECT_EQ(Call("CornerMex", 0, {img.get()}).status, 1);
    // A further positional number is ignored; an empty method is the default.
    Array extra = zoraru::MakeScalar(3.0), empty = Text("");
    zoraru::Result a = Call("CornerMex", 1, {img.get(), empty.get(), extra.get()});
    zoraru::Result b = Call("CornerMex", 1, {img.get()});
    ASSERT_TRUE(a.ok() && b.ok()) << a.error;
    // Exact equality with the plain call shows that neither additional input altered the
    // computation.
    EXPECT_EQ(zoraru::Real<double>(a.outputs[0].get()), zoraru::Real<double>(b.outputs[0].get()));
}

}  // namespace
