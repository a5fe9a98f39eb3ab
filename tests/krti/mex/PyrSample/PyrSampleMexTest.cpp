// PyrSampleMex ("PyrSample") through the embedded host, against filters written here.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "WarpTestSupport.h"

namespace {

using zoraru::Array;

class PyrSample : public EntryPointTest {
protected:
    zoraru::Result Run(const std::vector<const mxArray*>& inputs) {
        zoraru::Result r = Call("PyrSampleMex", 1, inputs);
        EXPECT_TRUE(r.ok()) << r.error;
        return r;
    }
};

// Index mirrored about the end pixels of a line of n (a line of one repeats it).
int Mirror(int i, int n) {
    if (n == 1) return 0;
    while (i < 0 || i >= n) i = i < 0 ? -i : 2 * (n - 1) - i;
    return i;
}

// Separable filter of an M x N column-order image with a kernel, mirrored borders.
std::vector<double> Filter(const std::vector<double>& v, int M, int N, const std::vector<double>& k) {
    const int h = int(k.size()) / 2;
    std::vector<double> a(v.size()), b(v.size());
    for (int c = 0; c < N; ++c)
        for (int r = 0; r < M; ++r) {
            double s = 0;
            for (int t = -h; t <= h; ++t) s += k[t + h] * v[Mirror(r + t, M) + c * M];
            a[r + c * M] = s;
        }
    for (int c = 0; c < N; ++c)
        for (int r = 0; r < M; ++r) {
            double s = 0;
            for (int t = -h; t <= h; ++t) s += k[t + h] * a[r + Mirror(c + t, N) * M];
            b[r + c * M] = s;
        }
    return b;
}

// Reduction: the filtered image at even positions.
std::vector<double> Down(const std::vector<double>& v, int M, int N, const std::vector<double>& k) {
    const std::vector<double> f = Filter(v, M, N, k);
    const int m = (M + 1) / 2, n = (N + 1) / 2;
    std::vector<double> out(std::size_t(m) * n);
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < m; ++r) out[r + c * m] = f[2 * r + 2 * c * M];
    return out;
}

const std::vector<double> kGauss = {1 / 16.0, 4 / 16.0, 6 / 16.0, 4 / 16.0, 1 / 16.0};

TEST_F(PyrSample, ReduceAgainstTheGaussianByHand) {
    const std::vector<double> v = {1, 7, 3, 9, 4, 2, 8, 6, 5, 0, 3, 3, 9, 1, 7};  // 5 x 3
    Array image = Image<double>(v, {5, 3}), down = Text("reduce");
    zoraru::Result r = Run({down.get(), image.get()});
    ASSERT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{3, 2}));
    const std::vector<double> want = Down(v, 5, 3, kGauss), got = Values<double>(r);
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5) << i;
    // uint8 direction 2 and "Down" in any case are the same step.
    Array two = Image<std::uint8_t>({2}, {1, 1}), mixed = Text("dOwN");
    EXPECT_EQ(Values<double>(Run({two.get(), image.get()})), got);
    EXPECT_EQ(Values<double>(Run({mixed.get(), image.get()})), got);
}

TEST_F(PyrSample, ExpandAgainstTheUpStepByHand) {
    const int M = 3, N = 2;
    const std::vector<double> v = {8, 2, 6, 4, 10, 0};
    Array image = Image<float>(std::vector<float>(v.begin(), v.end()), {3, 2}), up = Text("Expand");
    zoraru::Result r = Run({up.get(), image.get()});
    ASSERT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{6, 4}));
    // Per axis: even outputs (s(i-1) + 6 s(i) + s(i+1)) / 8 with s mirrored about its
    // end pixels, odd outputs (s(i) + s(i+1)) / 2, the last odd one s(w - 1).
    auto upAxis = [](const std::vector<double>& s) {
        const int w = int(s.size());
        std::vector<double> out(2 * w);
        for (int i = 0; i < w; ++i) {
            out[2 * i] = (s[Mirror(i - 1, w)] + 6 * s[i] + s[Mirror(i + 1, w)]) / 8;
            out[2 * i + 1] = i + 1 < w ? (s[i] + s[i + 1]) / 2 : s[i];
        }
        return out;
    };
    std::vector<double> rows(std::size_t(2 * M) * N), want(std::size_t(2 * M) * 2 * N);
    for (int c = 0; c < N; ++c) {
        const std::vector<double> col = upAxis(std::vector<double>(v.begin() + c * M, v.begin() + (c + 1) * M));
        for (int r2 = 0; r2 < 2 * M; ++r2) rows[r2 + c * 2 * M] = col[r2];
    }
    for (int r2 = 0; r2 < 2 * M; ++r2) {
        std::vector<double> line(N);
        for (int c = 0; c < N; ++c) line[c] = rows[r2 + c * 2 * M];
        const std::vector<double> wide = upAxis(line);
        for (int c = 0; c < 2 * N; ++c) want[r2 + c * 2 * M] = wide[c];
    }
    const std::vector<float> got = Values<float>(r);
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5) << i;
}

// The Gaussian steps in the exact arithmetic of the system, on an M x N column-order
// plane: the image rows are ZORARU's columns. Down: 5-tap column sums (s(-2) + s(2)) +
// 4 (s(-1) + s(1)) + 6 s(0) in Acc, the same along the row at even positions, divided by
// 256. Up: even rows (s(-1) + 6 s(0)) + s(1), odd rows 4 (s(0) + s(1)) with the last row
// repeated, the same along the row, divided by 64.
template <class V, class Acc, class Fin>
std::vector<V> ExactDown(const std::vector<V>& v, int M, int N, Fin finish) {
    auto at = [&](int r, int c) { return static_cast<Acc>(v[Mirror(r, M) + std::size_t(Mirror(c, N)) * M]); };
    const int m = (M + 1) / 2, n = (N + 1) / 2;
    std::vector<V> out(std::size_t(m) * n);
    std::vector<Acc> acc(M);
    for (int c = 0; c < n; ++c) {
        for (int r = 0; r < M; ++r)
            acc[r] = (at(r, 2 * c - 2) + at(r, 2 * c + 2)) + 4 * (at(r, 2 * c - 1) + at(r, 2 * c + 1)) + 6 * at(r, 2 * c);
        auto a = [&](int r) { return acc[Mirror(r, M)]; };
        for (int r = 0; r < m; ++r)
            out[r + std::size_t(c) * m] =
                finish((a(2 * r - 2) + a(2 * r + 2)) + 4 * (a(2 * r - 1) + a(2 * r + 1)) + 6 * a(2 * r));
    }
    return out;
}

std::vector<float> ExactUp(const std::vector<float>& v, int M, int N) {
    auto at = [&](int r, int c) { return double(v[r + std::size_t(c) * M]); };
    std::vector<float> out(std::size_t(4) * M * N);
    std::vector<double> even(M), odd(M);
    for (int c = 0; c < N; ++c) {
        const int cm = Mirror(c - 1, N), cp = Mirror(c + 1, N), cn = c + 1 < N ? c + 1 : N - 1;
        for (int r = 0; r < M; ++r) {
            even[r] = (at(r, cm) + 6 * at(r, c)) + at(r, cp);
            odd[r] = 4 * (at(r, c) + at(r, cn));
        }
        for (int half = 0; half < 2; ++half) {
            const std::vector<double>& a = half == 0 ? even : odd;
            float* d = out.data() + std::size_t(2 * c + half) * 2 * M;
            for (int r = 0; r < M; ++r) {
                const int rm = Mirror(r - 1, M), rp = Mirror(r + 1, M), rn = r + 1 < M ? r + 1 : M - 1;
                d[2 * r] = float(((a[rm] + 6 * a[r]) + a[rp]) / 64.0);
                d[2 * r + 1] = float((4 * (a[r] + a[rn])) / 64.0);
            }
        }
    }
    return out;
}

// Sizes with one or two pixels on a side, odd sides and sides not a multiple of a vector,
// and planes large enough that the steps and the conversions are cut into bands (2048
// wide: bands of 24 destination rows, the last of 9; a double plane's of 8, the last of
// 1): every class's result equals the exact steps, bit for bit, on one thread and on four.
TEST_F(PyrSample, GaussianStepsAreExactOnEveryPoolSize) {
    Array before = Call("SetThreadsMex", 1, {}).outputs.at(0).Clone();
    Array down = Text("reduce"), up = Text("expand");
    const std::pair<int, int> sizes[] = {{1, 1},  {1, 7},   {7, 1},       {2, 2},    {3, 5},
                                         {5, 3},  {9, 17},  {33, 10},     {1027, 1030}, {2048, 161}};
    for (int threads : {1, 4}) {
        SetThreads(threads);
        for (auto [M, N] : sizes) {
            SCOPED_TRACE(std::to_string(M) + " x " + std::to_string(N) + ", threads " + std::to_string(threads));
            const std::size_t n = std::size_t(M) * N;
            const std::vector<unsigned> dims = {unsigned(M), unsigned(N)};
            const std::vector<unsigned> half = {unsigned((M + 1) / 2), unsigned((N + 1) / 2)};
            // double: to the nearest float, the float step, widened back.
            std::vector<double> d(n);
            const std::vector<std::uint16_t> p = Pattern<std::uint16_t>(n, 60000, M + N);
            for (std::size_t i = 0; i < n; ++i) d[i] = p[i] * 0.0123456789 - 300.0;
            std::vector<float> f(d.begin(), d.end());
            const auto floatFinish = [](double s) { return float(s / 256.0); };
            const std::vector<float> wantF = ExactDown<float, double>(f, M, N, floatFinish);
            Array image = Image<double>(d, dims);
            zoraru::Result r = Run({down.get(), image.get()});
            ASSERT_EQ(DimsOf(r.outputs[0]), half);
            EXPECT_EQ(Values<double>(r), std::vector<double>(wantF.begin(), wantF.end()));
            // single in its own type.
            Array single = Image<float>(f, dims);
            EXPECT_EQ(Values<float>(Run({down.get(), single.get()})), wantF);
            // uint8 in integers, rounded with halves upwards and saturated.
            const std::vector<std::uint8_t> b = Pattern<std::uint8_t>(n, 256, M * N);
            const auto byteFinish = [](int s) { return std::uint8_t(std::clamp((s + 128) >> 8, 0, 255)); };
            Array bytes = Image<std::uint8_t>(b, dims);
            EXPECT_EQ(Values<std::uint8_t>(Run({down.get(), bytes.get()})), (ExactDown<std::uint8_t, int>(b, M, N, byteFinish)));
            // uint16 and int16 through single precision, back to the nearest integer (halves
            // to even), saturated.
            const auto toInteger = [](const std::vector<float>& v, double lo, double hi) {
                std::vector<double> out(v.size());
                for (std::size_t i = 0; i < v.size(); ++i) out[i] = std::clamp(double(std::nearbyint(v[i])), lo, hi);
                return out;
            };
            std::vector<std::int16_t> s16(n);
            for (std::size_t i = 0; i < n; ++i) s16[i] = std::int16_t(int(p[i]) - 30000);
            const std::vector<float> f16(s16.begin(), s16.end()), fu16(p.begin(), p.end());
            Array shorts = Image<std::int16_t>(s16, dims), ushorts = Image<std::uint16_t>(p, dims);
            const std::vector<std::int16_t> gotS = Values<std::int16_t>(Run({down.get(), shorts.get()}));
            const std::vector<std::uint16_t> gotU = Values<std::uint16_t>(Run({down.get(), ushorts.get()}));
            EXPECT_EQ(std::vector<double>(gotS.begin(), gotS.end()),
                      toInteger(ExactDown<float, double>(f16, M, N, floatFinish), -32768, 32767));
            EXPECT_EQ(std::vector<double>(gotU.begin(), gotU.end()),
                      toInteger(ExactDown<float, double>(fu16, M, N, floatFinish), 0, 65535));
            // Expanding a double image: the float up step, widened.
            const std::vector<float> wantUp = ExactUp(f, M, N);
            EXPECT_EQ(Values<double>(Run({up.get(), image.get()})), std::vector<double>(wantUp.begin(), wantUp.end()));
        }
    }
    ASSERT_TRUE(Call("SetThreadsMex", 1, {before.get()}).ok());
}

TEST_F(PyrSample, KernelAndRatio) {
    const int M = 7, N = 5;
    const std::vector<float> v = Pattern<float>(M * N, 100);
    Array image = Image<float>(v, {unsigned(M), unsigned(N)}), down = Text("Down"), kernel = Text("Kernel");
    Array k = Row<double>({0.25, 0.5, 0.25});
    zoraru::Result r = Run({down.get(), image.get(), kernel.get(), k.get()});
    ASSERT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{4, 3}));
    const std::vector<double> want = Down(std::vector<double>(v.begin(), v.end()), M, N, {0.25, 0.5, 0.25});
    const std::vector<float> got = Values<float>(r);
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-4) << i;
    // A uint8 image with a kernel goes through single precision and comes back rounded.
    std::vector<std::uint8_t> b(v.begin(), v.end());
    Array bytes = Image<std::uint8_t>(b, {unsigned(M), unsigned(N)});
    const std::vector<std::uint8_t> gb = Values<std::uint8_t>(Run({down.get(), bytes.get(), kernel.get(), k.get()}));
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(gb[i], want[i], 0.5 + 1e-4) << i;
    // Ratio 1.5: ceil(w / 1.5) down; the given kernel is used, so it differs from the
    // default kernel's result.
    Array ratio = Text("ratio"), r15 = zoraru::MakeScalar(1.5);
    zoraru::Result withKernel = Run({down.get(), image.get(), ratio.get(), r15.get(), kernel.get(), k.get()});
    zoraru::Result withoutKernel = Run({down.get(), image.get(), ratio.get(), r15.get()});
    EXPECT_EQ(DimsOf(withKernel.outputs[0]), (std::vector<unsigned>{5, 4}));
    EXPECT_EQ(DimsOf(withoutKernel.outputs[0]), (std::vector<unsigned>{5, 4}));
    EXPECT_NE(Values<float>(withKernel), Values<float>(withoutKernel));
    // Up by 1.5: floor(w r).
    Array up = Text("up");
    EXPECT_EQ(DimsOf(Run({up.get(), image.get(), ratio.get(), r15.get()}).outputs[0]), (std::vector<unsigned>{10, 7}));
    // Ratio 2 given explicitly and an empty kernel are the defaults.
    Array r2 = zoraru::MakeScalar(2), none = zoraru::MakeNumeric<double>({}, {0, 0});
    EXPECT_EQ(Values<float>(Run({down.get(), image.get(), ratio.get(), r2.get(), kernel.get(), none.get()})),
              Values<float>(Run({down.get(), image.get()})));
}

TEST_F(PyrSample, PlanesAndClasses) {
    const unsigned M = 6, N = 5;
    const std::vector<std::uint16_t> v = Pattern<std::uint16_t>(M * N * 3, 60000);
    Array image = Image<std::uint16_t>(v, {M, N, 3}), down = Text("Reduce");
    zoraru::Result r = Run({down.get(), image.get()});
    ASSERT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{3, 3, 3}));
    const std::vector<std::uint16_t> out = Values<std::uint16_t>(r);
    for (unsigned p = 0; p < 3; ++p) {
        Array plane = Image<std::uint16_t>(std::vector<std::uint16_t>(v.begin() + p * M * N, v.begin() + (p + 1) * M * N),
                                           {M, N});
        const std::vector<std::uint16_t> one = Values<std::uint16_t>(Run({down.get(), plane.get()}));
        EXPECT_TRUE(std::equal(one.begin(), one.end(), out.begin() + p * 9)) << p;
    }
    Array logical = zoraru::MakeLogical({true, true, false, true, true, true}, {3, 2});
    zoraru::Result l = Run({down.get(), logical.get()});
    EXPECT_EQ(_mx2qv_GetClassID(l.outputs[0].get()), zoraru::kLogicalClass);
    for (double x : Bytes(l.outputs[0].get(), 2)) EXPECT_TRUE(x == 0 || x == 1);
    // int8 and int16 keep their sign through the steps; a flat image stays flat.
    Array s8 = Image<std::int8_t>(std::vector<std::int8_t>(12, -7), {4, 3});
    EXPECT_EQ(Values<std::int8_t>(Run({down.get(), s8.get()})), std::vector<std::int8_t>(4, -7));
    Array s16 = Image<std::int16_t>(std::vector<std::int16_t>(12, -300), {4, 3}), up = Text("UP");
    EXPECT_EQ(Values<std::int16_t>(Run({up.get(), s16.get()})), std::vector<std::int16_t>(48, -300));
}

TEST_F(PyrSample, Messages) {
    Array image = Image<double>({1, 2, 3, 4}, {2, 2}), down = Text("Down"), three = Image<std::uint8_t>({3}, {1, 1});
    Array upward = Text("Upward"), dbl = zoraru::MakeScalar(2), kernel = Text("Kernel"), even = Row<double>({1, 1});
    Array i32 = Image<std::int32_t>({1, 2}, {1, 2}), empty = zoraru::MakeNumeric<double>({}, {0, 0});
    Array ratio = Text("Ratio"), zero = zoraru::MakeScalar(0);
    const std::string direction = "Error while checking input argument #1, \"Direction\"\n";
    const struct {
        std::vector<const mxArray*> inputs;
        std::string error;
    } cases[] = {
        {{down.get()}, "PyrSample: number of input arguments must be at least 2."},
        {{down.get(), image.get(), kernel.get(), even.get(), ratio.get(), dbl.get(), dbl.get()},
         "PyrSample: number of input arguments must be at most 6."},
        {{three.get(), image.get()}, "Illegal value"},
        {{upward.get(), image.get()},
         "Error while evaluating input argument #1 of function \n expected to be one of the following strings:\nUp, "
         "Expand, Down, Reduce, \nInstead it have value:'Upward'."},
        {{dbl.get(), image.get()},
         direction + "Expecting one of the types:\nunsigned 8-bit integer (uint8), \ncharacter (char)\nwhile input is "
                     "double precision float (double)."},
        {{down.get(), image.get(), kernel.get()}, "Property \"Kernel\" must be followed by a value."},
        {{down.get(), image.get(), kernel.get(), even.get()}, "Kernel size must be odd >2"},
        {{down.get(), i32.get()}, "Unsupported type"},
        {{down.get(), empty.get()}, "Error while checking input argument #2, \"Image\"\nExpecting non-empty."},
        {{down.get(), image.get(), ratio.get(), zero.get()},
         "Error while checking input argument #2, \"Ratio\"\nExpecting positive values."},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf("PyrSampleMex", 1, c.inputs), Msg(c.error));
}

}  // namespace
