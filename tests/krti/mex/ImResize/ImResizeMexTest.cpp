// ImResizeMex ("ImResize") through the embedded host, against a resampler written
// here: pixels are squares, destination pixel d covers [d, d + 1) / f of the source.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <thread>

#include "WarpTestSupport.h"

namespace {

using zoraru::Array;

class ImResize : public EntryPointTest {
protected:
    zoraru::Result Resize(const std::vector<const mxArray*>& inputs) {
        zoraru::Result r = Call("ImResizeMex", 1, inputs);
        EXPECT_TRUE(r.ok()) << r.error;
        return r;
    }
};

double Sinc(double x) { return x == 0 ? 1.0 : std::sin(M_PI * x) / (M_PI * x); }

double Cubic(double x) {  // Catmull-Rom
    x = std::fabs(x);
    if (x < 1) return 1.5 * x * x * x - 2.5 * x * x + 1;
    if (x < 2) return -0.5 * x * x * x + 2.5 * x * x - 4 * x + 2;
    return 0;
}

// Weights w[d][s] of one axis from n source pixels to m destination pixels.
std::vector<std::vector<double>> AxisWeights(const std::string& method, int n, int m) {
    const double f = double(m) / n;
    std::vector<std::vector<double>> w(m, std::vector<double>(n, 0.0));
    auto clampIndex = [&](int i) { return std::min(std::max(i, 0), n - 1); };
    for (int d = 0; d < m; ++d) {
        const double centre = (d + 0.5) / f;  // in source squares
        const double pos = centre - 0.5;      // in source pixel centres
        if (method == "nearest") {
            w[d][clampIndex(int(std::floor(centre)))] = 1;
        } else if (method == "linear") {
            const int i = int(std::floor(pos));
            const double t = pos - i;
            w[d][clampIndex(i)] += 1 - t;
            w[d][clampIndex(i + 1)] += t;
        } else if (method == "cubic" || method == "lanczos") {
            const int i = int(std::floor(pos));
            const int lo = method == "cubic" ? i - 1 : i - 2, hi = method == "cubic" ? i + 2 : i + 3;
            double sum = 0;
            for (int k = lo; k <= hi; ++k) {
                const double x = pos - k;
                const double wk = method == "cubic" ? Cubic(x) : (std::fabs(x) < 3 ? Sinc(x) * Sinc(x / 3) : 0);
                w[d][clampIndex(k)] += wk;
                sum += wk;
            }
            for (double& x : w[d]) x /= sum;
        } else {  // super: the mean over the footprint
            const double a = d / f, b = (d + 1) / f;
            for (int s = 0; s < n; ++s) {
                const double overlap = std::max(0.0, std::min(b, s + 1.0) - std::max(a, double(s)));
                w[d][s] = overlap / (b - a);
            }
        }
    }
    return w;
}

std::vector<double> NaiveResize(const std::vector<double>& v, int M, int N, int W, int H, const std::string& method) {
    const auto wr = AxisWeights(method, M, W), wc = AxisWeights(method, N, H);
    std::vector<double> out(std::size_t(W) * H, 0.0);
    for (int r = 0; r < W; ++r)
        for (int c = 0; c < H; ++c) {
            double s = 0;
            for (int i = 0; i < M; ++i)
                for (int j = 0; j < N; ++j) s += wr[r][i] * wc[c][j] * v[i + j * M];
            out[r + c * W] = s;
        }
    return out;
}

TEST_F(ImResize, AgainstAHalfPixelResampler) {
    const struct {
        unsigned M, N, W, H;
    } sizes[] = {{9, 7, 5, 4}, {6, 5, 11, 8}, {8, 8, 4, 4}, {10, 6, 10, 3}};
    for (const auto& s : sizes) {
        const std::vector<float> v = Pattern<float>(s.M * s.N, 1000);
        Array image = Image<float>(v, {s.M, s.N});
        Array size = Row<double>({double(s.W), double(s.H)});
        for (const char* method : {"nearest", "linear", "cubic", "lanczos", "super"}) {
            if (std::string(method) == "super" && (s.W > s.M || s.H > s.N)) continue;
            Array word = Text(method);
            zoraru::Result r = Resize({image.get(), size.get(), word.get()});
            ASSERT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{s.W, s.H}));
            const std::vector<float> got = Values<float>(r);
            const std::vector<double> want =
                NaiveResize(std::vector<double>(v.begin(), v.end()), s.M, s.N, s.W, s.H, method);
            for (std::size_t i = 0; i < got.size(); ++i)
                EXPECT_NEAR(got[i], want[i], 0.02) << method << " " << s.M << "x" << s.N << " -> " << s.W << "x"
                                                   << s.H << " at " << i;
        }
    }
}

TEST_F(ImResize, SuperSamplingAveragesBlocks) {
    const std::vector<std::uint8_t> v = {0, 4, 10, 20, 8, 12, 30, 40, 100, 100, 7, 9, 100, 100, 11, 13};
    Array image = Image<std::uint8_t>(v, {4, 4}), scale = zoraru::MakeScalar(0.5), super = Text("super");
    const std::vector<std::uint8_t> out = Values<std::uint8_t>(Resize({image.get(), scale.get(), super.get()}));
    EXPECT_EQ(out, (std::vector<std::uint8_t>{6, 25, 100, 10}));
}

TEST_F(ImResize, OutputSizes) {
    const struct {
        unsigned M, N;
        std::vector<double> size;
        std::vector<unsigned> expected;
    } cases[] = {
        {100, 100, {1.1}, {111, 111}}, {100, 100, {0.55}, {56, 56}}, {100, 100, {0.5}, {50, 50}},
        {5, 7, {0.5}, {3, 4}},         {5, 7, {2.9, 3.9}, {2, 3}},   {5, 7, {0.5, 8}, {0, 8}},
    };
    for (const auto& c : cases) {
        Array image = Image<std::uint8_t>(std::vector<std::uint8_t>(c.M * c.N, 3), {c.M, c.N});
        Array size = Row<double>(c.size);
        zoraru::Result r = Resize({image.get(), size.get()});
        EXPECT_EQ(DimsOf(r.outputs[0]), c.expected) << c.M << "x" << c.N << " by " << c.size[0];
    }
}

TEST_F(ImResize, MethodWordsAndPositions) {
    Array image = Image<double>(Pattern<double>(6 * 8, 100), {6, 8}), scale = zoraru::MakeScalar(0.5);
    Array nearest = Text("nearest"), bicubic = Text("BiCubic"), cubic = Text("cubic");
    EXPECT_EQ(Values<double>(Resize({nearest.get(), image.get(), scale.get()})),
              Values<double>(Resize({image.get(), scale.get(), nearest.get()})));
    EXPECT_EQ(Values<double>(Resize({image.get(), bicubic.get(), scale.get()})),
              Values<double>(Resize({image.get(), scale.get(), cubic.get()})));
    // "super" keeps or reduces: [M, N / 2] and scale 1 pass.
    Array super = Text("super"), half = Row<double>({6, 4}), one = zoraru::MakeScalar(1);
    EXPECT_EQ(DimsOf(Resize({image.get(), half.get(), super.get()}).outputs[0]), (std::vector<unsigned>{6, 4}));
    EXPECT_EQ(Values<double>(Resize({image.get(), one.get(), super.get()})), zoraru::Real<double>(image.get()));
}

TEST_F(ImResize, PlanesAndClasses) {
    const unsigned M = 7, N = 6;
    Array scale = zoraru::MakeScalar(1.5);
    for (unsigned P : {2u, 3u, 5u}) {
        const std::vector<std::uint8_t> v = Pattern<std::uint8_t>(M * N * P, 256, P);
        Array image = Image<std::uint8_t>(v, {M, N, P});
        zoraru::Result r = Resize({image.get(), scale.get()});
        const std::vector<unsigned> d = DimsOf(r.outputs[0]);
        ASSERT_EQ(d, (std::vector<unsigned>{11, 9, P}));
        const std::vector<std::uint8_t> out = Values<std::uint8_t>(r);
        for (unsigned k = 0; k < P; ++k) {
            Array plane = Image<std::uint8_t>(std::vector<std::uint8_t>(v.begin() + k * M * N, v.begin() + (k + 1) * M * N),
                                              {M, N});
            const std::vector<std::uint8_t> one = Values<std::uint8_t>(Resize({plane.get(), scale.get()}));
            EXPECT_TRUE(std::equal(one.begin(), one.end(), out.begin() + k * d[0] * d[1])) << P << " plane " << k;
        }
    }
    // Double goes through single precision; int16 through single in [0, 1]; a flat
    // image stays flat; logical stays logical.
    Array d = Image<double>(std::vector<double>(12, 0.1), {3, 4}), unit = zoraru::MakeScalar(1), nearest = Text("nearest");
    EXPECT_EQ(Values<double>(Resize({d.get(), unit.get(), nearest.get()})), std::vector<double>(12, double(0.1f)));
    Array s = Image<std::int16_t>(std::vector<std::int16_t>(12, -1234), {3, 4}), two = zoraru::MakeScalar(2);
    EXPECT_EQ(Values<std::int16_t>(Resize({s.get(), two.get()})), std::vector<std::int16_t>(48, -1234));
    Array l = zoraru::MakeLogical(std::vector<bool>(12, true), {3, 4});
    zoraru::Result rl = Resize({l.get(), two.get()});
    EXPECT_EQ(_mx2qv_GetClassID(rl.outputs[0].get()), zoraru::kLogicalClass);
    EXPECT_EQ(Bytes(rl.outputs[0].get(), 48), std::vector<double>(48, 1));
}

TEST_F(ImResize, Messages) {
    Array image = Image<double>({1, 2, 3, 4}, {2, 2}), scale = zoraru::MakeScalar(0.5), super = Text("super");
    Array three = Row<double>({1, 2, 3}), grow = zoraru::MakeScalar(2), huge = zoraru::MakeScalar(1e10);
    Array bicub = Text("bicub"), nearest = Text("nearest"), i8 = Image<std::int8_t>({1, 2}, {1, 2});
    Array square = Image<double>({1, 2, 3, 4}, {2, 2}), zero = zoraru::MakeScalar(0);
    const std::string words =
        "\nExcpecting one of the following strings:\nnearest, linear, bilinear, cubic, bicubic, super, lanczos.";
    const struct {
        std::vector<const mxArray*> inputs;
        std::string error;
    } cases[] = {
        {{image.get()}, "ImResize: number of input arguments must be at least 2."},
        {{image.get(), scale.get(), nearest.get(), nearest.get(), nearest.get()},
         "ImResize: number of input arguments must be at most 4."},
        {{image.get(), three.get()}, "Second input argument should be of the form [xSize,ySize] or [scale]"},
        {{image.get(), grow.get(), super.get()}, "'super' interpolation type can only be applied to size reduction"},
        {{image.get(), scale.get(), bicub.get()}, "Error while checking input argument #2, " + words +
                                                      "\nInstead, it's value is:'bicub'"},
        {{image.get(), scale.get(), nearest.get(), nearest.get()},
         "Error while checking input argument #2, " + words + "\nInstead, it's value is:'nearest'"},
        {{image.get(), nearest.get()}, "pointer was not initialized."},
        {{i8.get(), scale.get()}, "Unsupported type"},
        {{image.get(), huge.get()}, "Output image is too large"},
        {{image.get(), square.get()}, "Error while checking input argument #2, \"output size\"\nExpecting vector."},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf("ImResizeMex", 1, c.inputs), Msg(c.error));
    EXPECT_EQ(ErrorOf("ImResizeMex", 0, {image.get(), scale.get()}),
              Msg("ImResize: number of output arguments must be at least 1."));
}

// An image without elements fails the non-empty attribute of "Image", whatever its
// class and whichever side is 0; the name may still come first.
TEST_F(ImResize, ImagesWithoutElementsAreRefused) {
    const std::string refused = Msg("Error while checking input argument #1, \"Image\"\nExpecting non-empty.");
    Array scale = zoraru::MakeScalar(0.5), size = Row<double>({4, 4}), nearest = Text("nearest");
    Array e05 = Image<double>({}, {0, 5}), e30 = Image<std::uint8_t>({}, {3, 0}), e330 = Image<float>({}, {3, 3, 0});
    Array e00 = Image<double>({}, {0, 0}), l05 = zoraru::MakeLogical({}, {5, 0});
    for (const Array* image : {&e05, &e30, &e330, &e00, &l05}) {
        EXPECT_EQ(ErrorOf("ImResizeMex", 1, {image->get(), scale.get()}), refused) << DimsOf(*image).size();
        EXPECT_EQ(ErrorOf("ImResizeMex", 1, {image->get(), size.get()}), refused);
        EXPECT_EQ(ErrorOf("ImResizeMex", 1, {nearest.get(), image->get(), size.get()}), refused);
    }
}

}  // namespace

namespace {

// The linear taps of destination index d of an axis resized from n to m samples whose
// taps fall inside: the first tap and the two weights, normalised as the resampler does.
struct LinearTaps {
    int first;
    double w0, w1;
};

LinearTaps LinearTapsOf(int n, int m, int d) {
    const double factor = double(m) / double(n);
    const double u = (1.0 / factor) * (d + 0.5) + -0.0 / factor - 0.5;
    const int first = int(std::floor(u));
    const double t = u - first;
    double w0 = 1.0 - t, w1 = t;
    const double sum = w0 + w1;
    if (sum != 1.0) {
        w0 /= sum;
        w1 /= sum;
    }
    EXPECT_TRUE(first >= 0 && first + 1 < n) << "the cases keep every tap inside";
    return {first, w0, w1};
}

// Single: each row first (p0 + (0 + (p1 - p0) w1)), then the columns (r0 + (r1 - r0) w1),
// in single precision with the weights rounded to single.
std::vector<float> LinearSingle(const std::vector<float>& v, int M, int N, int W, int H) {
    std::vector<float> out(std::size_t(W) * H);
    for (int c = 0; c < H; ++c) {
        const LinearTaps y = LinearTapsOf(N, H, c);
        for (int r = 0; r < W; ++r) {
            const LinearTaps x = LinearTapsOf(M, W, r);
            const float wx = static_cast<float>(x.w1), wy = static_cast<float>(y.w1);
            float h[2];
            for (int k = 0; k < 2; ++k) {
                const float p0 = v[x.first + std::size_t(y.first + k) * M];
                const float p1 = v[x.first + 1 + std::size_t(y.first + k) * M];
                const float m = (p1 - p0) * wx;
                const float sum = 0.0f + m;
                h[k] = p0 + sum;
            }
            const float m = (h[1] - h[0]) * wy;
            out[r + std::size_t(c) * W] = h[0] + m;
        }
    }
    return out;
}

// Q14 weights summing to one, the larger taking the rounding's remainder.
void Q14(const LinearTaps& t, int& q0, int& q1) {
    q0 = int(std::lround(t.w0 * 16384));
    q1 = int(std::lround(t.w1 * 16384));
    (std::fabs(t.w1) > std::fabs(t.w0) ? q1 : q0) += 16384 - (q0 + q1);
}

// uint8 in fixed point: rows (s0 q0 + s1 q1 + 2^7) >> 8, then (h0 q0 + h1 q1 + 2^19) >> 20.
std::vector<std::uint8_t> LinearBytes(const std::vector<std::uint8_t>& v, int M, int N, int W, int H) {
    std::vector<std::uint8_t> out(std::size_t(W) * H);
    for (int c = 0; c < H; ++c) {
        const LinearTaps y = LinearTapsOf(N, H, c);
        int qy0, qy1;
        Q14(y, qy0, qy1);
        for (int r = 0; r < W; ++r) {
            const LinearTaps x = LinearTapsOf(M, W, r);
            int qx0, qx1;
            Q14(x, qx0, qx1);
            int h[2];
            for (int k = 0; k < 2; ++k) {
                const int s0 = v[x.first + std::size_t(y.first + k) * M];
                const int s1 = v[x.first + 1 + std::size_t(y.first + k) * M];
                h[k] = (s0 * qx0 + s1 * qx1 + 128) >> 8;
            }
            const int q = (h[0] * qy0 + h[1] * qy1 + (1 << 19)) >> 20;
            out[r + std::size_t(c) * W] = static_cast<std::uint8_t>(std::clamp(q, 0, 255));
        }
    }
    return out;
}

std::vector<std::uint32_t> BitsOf(const std::vector<float>& v) {
    std::vector<std::uint32_t> b(v.size());
    std::memcpy(b.data(), v.data(), v.size() * sizeof(float));
    return b;
}

// Linear reductions against the two-pass formulas above, bit for bit, on 1 and 4
// threads: halvings (widths of one sample, of vectors and of vectors and a part, down to
// 1 x 1, and the 2048 x 2048 one that is cut into strips), halvings of the rows with the
// columns reduced by more (each output row from source rows of its own) or by less (rows
// shared), the other way round, and a reduction by neither. The single images hold
// fractions, signed zeros, subnormals, an infinity and a NaN. A halving is also run on a
// three-plane single image whose planes differ (one call over the planes): each plane
// gives its own formula.
// (All cases have M and N of at least 2.)
TEST_F(ImResize, LinearReductionsGiveTheTwoPassFormulas) {
    const struct {
        int M, N, W, H;
    } cases[] = {{2, 2, 1, 1},       {64, 64, 32, 32},  {66, 34, 33, 17},     {70, 130, 35, 65},
                 {130, 18, 65, 9},   {2, 130, 1, 65},   {200, 100, 100, 37},  {98, 301, 49, 150},
                 {64, 40, 32, 29},   {66, 35, 33, 30},  {99, 64, 50, 32},     {131, 67, 40, 29},
                 {2048, 2048, 1024, 1024}};
    for (const auto& k : cases) {
        const std::size_t n = std::size_t(k.M) * k.N;
        const std::vector<std::uint8_t> bytes = Pattern<std::uint8_t>(n, 256, 11);
        std::vector<float> single(n);
        const std::vector<unsigned> p = Pattern<unsigned>(n, 1 << 20, 5);
        for (std::size_t i = 0; i < n; ++i) single[i] = float(p[i]) / 7919.0f - 60.0f;
        const float specials[] = {-0.0f, 0.0f, 1e-45f, -1e-45f, -0.0f, -1e-45f, 3e38f, -3e38f, INFINITY, NAN};
        for (std::size_t i = 0; i < std::size(specials) && i < n; ++i) single[(i * 7919) % n] = specials[i];
        // A halving's first sample: the row sum 0 + (-1e-45 - -0) / 2 is +0, not the -0 of
        // the product, so that the first row gives +0 + +0 and the sample (+0 + -0) +0.
        single[0] = -0.0f;
        single[1] = single[k.M] = single[k.M + 1] = -1e-45f;
        const std::vector<std::uint8_t> wantBytes = LinearBytes(bytes, k.M, k.N, k.W, k.H);
        const std::vector<std::uint32_t> wantSingle = BitsOf(LinearSingle(single, k.M, k.N, k.W, k.H));
        const unsigned M = unsigned(k.M), N = unsigned(k.N);
        Array b = Image<std::uint8_t>(bytes, {M, N}), f = Image<float>(single, {M, N});
        Array size = Row<double>({double(k.W), double(k.H)}), word = Text("bilinear");
        Array half = zoraru::MakeScalar(0.5);
        const bool halving = 2 * k.W == k.M && 2 * k.H == k.N;
        // Planes 1 and 2: the first plane negated and halved, and read backwards.
        std::vector<float> planes(single);
        for (std::size_t i = 0; i < n; ++i) planes.push_back(-0.5f * single[i]);
        planes.insert(planes.end(), single.rbegin(), single.rend());
        std::vector<std::uint32_t> wantPlanes;
        for (int c = 0; c < 3 && halving; ++c) {
            const std::vector<float> plane(planes.begin() + c * n, planes.begin() + (c + 1) * n);
            const std::vector<std::uint32_t> want = BitsOf(LinearSingle(plane, k.M, k.N, k.W, k.H));
            wantPlanes.insert(wantPlanes.end(), want.begin(), want.end());
        }
        Array f3 = Image<float>(planes, {M, N, 3});
        for (int threads : {1, 4}) {
            SetThreads(threads);
            for (const Array* s : {&size, halving ? &half : &size}) {
                EXPECT_EQ(Values<std::uint8_t>(Resize({b.get(), s->get(), word.get()})), wantBytes)
                    << k.M << "x" << k.N << " threads " << threads;
                EXPECT_EQ(BitsOf(Values<float>(Resize({f.get(), s->get(), word.get()}))), wantSingle)
                    << k.M << "x" << k.N << " threads " << threads;
            }
            if (halving) {
                EXPECT_EQ(BitsOf(Values<float>(Resize({f3.get(), half.get(), word.get()}))), wantPlanes)
                    << k.M << "x" << k.N << " in three planes, threads " << threads;
            }
        }
    }
    SetThreads(1);
}

// The linear taps of destination index d of an axis resized from n >= 2 to m samples,
// taps outside folded onto the end samples: the first tap (n - 2 at most) and the two
// weights as the resampler forms them in double, then single.
struct FoldedTaps {
    int first;
    float w1;
};

FoldedTaps FoldedTapsOf(int n, int m, int d) {
    const double u = (double(n) / double(m)) * (d + 0.5) - 0.5;
    const int base = int(std::floor(u));
    const int first = std::clamp(base, 0, n - 2);
    const double t = u - base;
    double w[2] = {0.0, 0.0};
    w[std::clamp(std::clamp(base, 0, n - 1) - first, 0, 1)] += 1.0 - t;
    w[std::clamp(std::clamp(base + 1, 0, n - 1) - first, 0, 1)] += t;
    const double sum = w[0] + w[1];
    if (sum != 1.0) w[1] /= sum;
    return {first, static_cast<float>(w[1])};
}

// Single, any linear resize of an M x N image (M, N >= 2) with the taps folded at the
// edges: rows p0 + (0 + (p1 - p0) w1), then columns r0 + (r1 - r0) w1.
std::vector<float> FoldedLinearSingle(const std::vector<float>& v, int M, int N, int W, int H) {
    std::vector<float> out(std::size_t(W) * H);
    std::vector<FoldedTaps> xs(W);
    for (int r = 0; r < W; ++r) xs[r] = FoldedTapsOf(M, W, r);
    for (int c = 0; c < H; ++c) {
        const FoldedTaps y = FoldedTapsOf(N, H, c);
        for (int r = 0; r < W; ++r) {
            const FoldedTaps& x = xs[r];
            float h[2];
            for (int k = 0; k < 2; ++k) {
                const float p0 = v[x.first + std::size_t(y.first + k) * M];
                const float p1 = v[x.first + 1 + std::size_t(y.first + k) * M];
                const float m = (p1 - p0) * x.w1;
                h[k] = p0 + (0.0f + m);
            }
            const float m = (h[1] - h[0]) * y.w1;
            out[r + std::size_t(c) * W] = h[0] + m;
        }
    }
    return out;
}

// Single linear doublings (by the scale 2 and by the size) against the formula above, bit
// for bit, on 1 and 4 threads: widths of a few samples, of one and two vectors and a part,
// odd ones, and outputs large enough to be cut into strips over the threads. The images
// hold fractions, signed zeros, subnormals, an infinity and a NaN.
TEST_F(ImResize, LinearDoublingsGiveTheTwoPassFormula) {
    const struct {
        int M, N;
    } cases[] = {{2, 2}, {3, 5}, {4, 3}, {8, 9}, {9, 8}, {12, 7}, {16, 16}, {17, 4}, {33, 6}, {40, 41}, {131, 9}, {700, 650}};
    for (const auto& k : cases) {
        const std::size_t n = std::size_t(k.M) * k.N;
        std::vector<float> single(n);
        const std::vector<unsigned> p = Pattern<unsigned>(n, 1 << 20, 3);
        for (std::size_t i = 0; i < n; ++i) single[i] = float(p[i]) / 7919.0f - 60.0f;
        const float specials[] = {-0.0f, 0.0f, 1e-45f, -1e-45f, -0.0f, -1e-45f, 3e38f, -3e38f, INFINITY, NAN};
        for (std::size_t i = 0; i < std::size(specials) && i < n; ++i) single[(i * 7919 + 5) % n] = specials[i];
        const int W = 2 * k.M, H = 2 * k.N;
        const std::vector<std::uint32_t> want = BitsOf(FoldedLinearSingle(single, k.M, k.N, W, H));
        Array f = Image<float>(single, {unsigned(k.M), unsigned(k.N)});
        Array size = Row<double>({double(W), double(H)}), twice = zoraru::MakeScalar(2.0), word = Text("linear");
        for (int threads : {1, 4}) {
            SetThreads(threads);
            for (const Array* s : {&size, &twice})
                EXPECT_EQ(BitsOf(Values<float>(Resize({f.get(), s->get(), word.get()}))), want)
                    << k.M << "x" << k.N << " threads " << threads;
        }
    }
    SetThreads(1);
}

// With four threads every method and class gives the bits of one thread (one call over
// the whole image), growing and shrinking by factors that make the taps fall differently
// on every row; these outputs are small enough to stay one block, the large ones of the
// next test are cut into strips.
TEST_F(ImResize, RowBlocksGiveTheBitsOfOneCall) {
    const unsigned M = 157, N = 131;
    const std::vector<float> v = Pattern<float>(M * N * 3, 1000);
    std::vector<double> dv(v.begin(), v.end());
    std::vector<std::uint8_t> u8(v.size());
    std::vector<std::uint16_t> u16(v.size());
    std::vector<bool> bits(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        u8[i] = static_cast<std::uint8_t>(static_cast<unsigned>(v[i]) % 256);
        u16[i] = static_cast<std::uint16_t>(static_cast<unsigned>(v[i] * 53) % 65536);
        bits[i] = u8[i] % 3 == 0;
    }
    std::vector<Array> images, sizes;
    const std::size_t plane = std::size_t(M) * N;
    images.push_back(Image<float>(std::vector<float>(v.begin(), v.begin() + plane), {M, N}));
    images.push_back(Image<float>(v, {M, N, 3}));
    images.push_back(zoraru::MakeNumeric<double>(std::vector<double>(dv.begin(), dv.begin() + plane), {M, N}));
    images.push_back(zoraru::MakeNumeric<std::uint8_t>(u8, {M, N, 3}));
    images.push_back(zoraru::MakeNumeric<std::uint16_t>(std::vector<std::uint16_t>(u16.begin(), u16.begin() + plane), {M, N}));
    images.push_back(zoraru::MakeLogical(std::vector<bool>(bits.begin(), bits.begin() + plane), {M, N}));
    sizes.push_back(zoraru::MakeScalar(0.5));
    sizes.push_back(zoraru::MakeScalar(2.0));
    sizes.push_back(Row<double>({301, 67}));
    sizes.push_back(Row<double>({79, 263}));
    for (const char* method : {"nearest", "bilinear", "bicubic", "lanczos"}) {
        Array word = Text(method);
        for (std::size_t i = 0; i < images.size(); ++i)
            for (std::size_t s = 0; s < sizes.size(); ++s) {
                SetThreads(1);
                zoraru::Result one = Resize({images[i].get(), sizes[s].get(), word.get()});
                SetThreads(4);
                zoraru::Result four = Resize({images[i].get(), sizes[s].get(), word.get()});
                ASSERT_TRUE(one.ok() && four.ok());
                EXPECT_EQ(DimsOf(four.outputs[0]), DimsOf(one.outputs[0]));
                EXPECT_EQ(ValuesOf(four.outputs[0]), ValuesOf(one.outputs[0]))
                    << method << " image " << i << " size " << s;
            }
    }
}

// Outputs large enough for row strips that pay for their threads: 1, 4 and all threads
// give the same bits for every method, growing a float and a uint8 image by factors
// that make the taps fall differently on every row.
TEST_F(ImResize, LargeOutputsGiveTheSameBitsOnEveryPoolSize) {
    const unsigned M = 157, N = 131;
    const std::vector<float> v = Pattern<float>(M * N * 3, 1000);
    const std::size_t plane = std::size_t(M) * N;
    std::vector<std::uint8_t> u8(plane);
    for (std::size_t i = 0; i < plane; ++i) u8[i] = static_cast<std::uint8_t>(static_cast<unsigned>(v[i]) % 256);
    Array grey = Image<float>(std::vector<float>(v.begin(), v.begin() + plane), {M, N});
    Array bytes = zoraru::MakeNumeric<std::uint8_t>(u8, {M, N});
    Array greySize = Row<double>({2101, 2003}), bytesSize = Row<double>({3001, 2903});
    const int all = std::max(2, static_cast<int>(std::thread::hardware_concurrency()));
    for (const char* method : {"nearest", "bilinear", "bicubic", "lanczos"}) {
        Array word = Text(method);
        for (const bool isFloat : {true, false}) {
            const Array* image = isFloat ? &grey : &bytes;
            const Array& size = isFloat ? greySize : bytesSize;
            SetThreads(1);
            zoraru::Result one = Resize({image->get(), size.get(), word.get()});
            ASSERT_TRUE(one.ok()) << one.error;
            for (int threads : {4, all}) {
                SetThreads(threads);
                zoraru::Result many = Resize({image->get(), size.get(), word.get()});
                ASSERT_TRUE(many.ok()) << many.error;
                EXPECT_EQ(ValuesOf(many.outputs[0]), ValuesOf(one.outputs[0])) << method << " threads " << threads;
            }
        }
    }
}

// Nearest copies the source sample under each destination centre: source index
// floor((d + 1/2) n / m) along each axis, clamped. Images whose samples are their row
// (or column) index show which sample each output copied; a centre within 1e-9 of a
// sample border may go either way. Widths below, at and past 16 samples (the groups of
// the byte shuffles, with a last group that overlaps the one before), reductions whose
// 16 outputs span one or two source windows of 16 or more (one sample at a time),
// enlargements whose rows repeat (copies of the row before), 8-bit, 16-bit and logical
// images and three planes, on 1 and 4 threads.
TEST_F(ImResize, NearestCopiesTheSampleUnderEachCentre) {
    const struct {
        int M, N, W, H;
    } cases[] = {{40, 3, 20, 2},    {31, 17, 15, 16},   {200, 61, 100, 30}, {61, 200, 122, 400},
                 {250, 97, 77, 33}, {97, 250, 250, 97}, {33, 20, 17, 41},   {128, 128, 39, 255},
                 {255, 40, 254, 81}};
    auto acceptable = [](int n, int m, int d, int got) {
        const double centre = (d + 0.5) * double(n) / double(m);
        const int want = std::clamp(int(std::floor(centre)), 0, n - 1);
        if (got == want) return true;
        const double border = std::round(centre);
        return std::fabs(centre - border) < 1e-9 && got == std::clamp(int(border) - 1, 0, n - 1) && want == int(border);
    };
    Array word = Text("nearest");
    for (const auto& k : cases) {
        const unsigned M = unsigned(k.M), N = unsigned(k.N);
        std::vector<std::uint8_t> rows(std::size_t(M) * N * 3), columns(rows.size());
        for (std::size_t p = 0; p < 3; ++p)
            for (unsigned j = 0; j < N; ++j)
                for (unsigned i = 0; i < M; ++i) {
                    rows[i + j * M + p * M * N] = std::uint8_t(i);
                    columns[i + j * M + p * M * N] = std::uint8_t(j);
                }
        const std::size_t plane = std::size_t(M) * N;
        std::vector<std::uint16_t> rows16(plane), columns16(plane);
        for (std::size_t i = 0; i < plane; ++i) {
            rows16[i] = std::uint16_t(1000 + rows[i]);
            columns16[i] = std::uint16_t(1000 + columns[i]);
        }
        Array size = Row<double>({double(k.W), double(k.H)});
        for (int threads : {1, 4}) {
            SetThreads(threads);
            for (const bool byRows : {true, false}) {
                const std::vector<std::uint8_t>& v = byRows ? rows : columns;
                const std::vector<std::uint16_t>& v16 = byRows ? rows16 : columns16;
                Array bytes = Image<std::uint8_t>(std::vector<std::uint8_t>(v.begin(), v.begin() + plane), {M, N});
                Array planes = Image<std::uint8_t>(v, {M, N, 3});
                Array words = Image<std::uint16_t>(v16, {M, N});
                const std::vector<std::uint8_t> got = Values<std::uint8_t>(Resize({bytes.get(), size.get(), word.get()}));
                const std::vector<std::uint8_t> got3 = Values<std::uint8_t>(Resize({planes.get(), size.get(), word.get()}));
                const std::vector<std::uint16_t> got16 = Values<std::uint16_t>(Resize({words.get(), size.get(), word.get()}));
                ASSERT_EQ(got.size(), std::size_t(k.W) * k.H);
                ASSERT_EQ(got3.size(), 3 * got.size());
                ASSERT_EQ(got16.size(), got.size());
                for (int c = 0; c < k.H; ++c)
                    for (int r = 0; r < k.W; ++r) {
                        const std::size_t at = std::size_t(r) + std::size_t(c) * k.W;
                        const int n = byRows ? k.M : k.N, m = byRows ? k.W : k.H, d = byRows ? r : c;
                        EXPECT_TRUE(acceptable(n, m, d, got[at]))
                            << k.M << "x" << k.N << " -> " << k.W << "x" << k.H << " at " << r << "," << c << " got "
                            << int(got[at]) << " threads " << threads;
                        EXPECT_EQ(got16[at], 1000 + got[at]) << r << "," << c;
                        for (std::size_t p = 0; p < 3; ++p) EXPECT_EQ(got3[at + p * got.size()], got[at]) << r << "," << c;
                    }
            }
        }
        // Logical: the lowest bit of the row index.
        std::vector<bool> bits(plane);
        for (std::size_t i = 0; i < plane; ++i) bits[i] = (rows[i] & 1) != 0;
        Array logical = zoraru::MakeLogical(bits, {M, N});
        zoraru::Result r = Resize({logical.get(), size.get(), word.get()});
        const std::vector<bool> gotBits = zoraru::Logical(r.outputs[0].get());
        Array bytes = Image<std::uint8_t>(std::vector<std::uint8_t>(rows.begin(), rows.begin() + plane), {M, N});
        const std::vector<std::uint8_t> index = Values<std::uint8_t>(Resize({bytes.get(), size.get(), word.get()}));
        ASSERT_EQ(gotBits.size(), index.size());
        for (std::size_t i = 0; i < index.size(); ++i) EXPECT_EQ(gotBits[i], (index[i] & 1) != 0) << i;
    }
    SetThreads(1);
}

}  // namespace
