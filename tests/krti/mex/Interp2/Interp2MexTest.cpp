// Interp2Mex ("Interp2") through the embedded host, against samplers written here.
#include <cmath>
#include <cstring>
#include <limits>

#include "WarpTestSupport.h"

namespace {

using zoraru::Array;

const double kNaN = std::numeric_limits<double>::quiet_NaN();

class Interp2 : public EntryPointTest {
protected:
    // A failed call is reported with its own error text, and the result is still handed back.
    zoraru::Result Sample(const std::vector<const mxArray*>& inputs) {
        zoraru::Result r = Call("Interp2Mex", 1, inputs);
        EXPECT_TRUE(r.ok()) << r.error;
        return r;
    }
};

// The naive samplers: (x, y) 1-based, x column, y row; neighbours outside read pad.
struct Naive {
    // Held by reference and read in column order: the vector must outlive the sampler, so the
    // tests pass named vectors and not temporaries.
    const std::vector<double>& v;
    int M, N;
    double pad;
    // Takes 0-based indices, so callers subtract 1 from the coordinates first.
    double P(int r, int c) const { return (r >= 0 && r < M && c >= 0 && c < N) ? v[r + c * M] : pad; }
    static double CR(double t, int k) {  // Catmull-Rom weight of tap k in -1..2
        // Halfway between two pixels (t = 0.5) the distances are 1.5, 0.5, 0.5, 1.5 and the
        // weights -0.0625, 0.5625, 0.5625, -0.0625, which add up to 1. At t = 0 tap 0 has weight 1
        // and the rest 0.
        const double x = std::fabs(t - k);
        if (x < 1) return 1.5 * x * x * x - 2.5 * x * x + 1;
        if (x < 2) return -0.5 * x * x * x + 2.5 * x * x - 4 * x + 2;
        return 0;
    }
    double Linear(double x, double y) const {
        const double cx = x - 1, cy = y - 1;
        // The floor matters left of the first pixel: a bare cast would turn -0.5 into 0 instead of
        // -1. The cast comes before the range test, so coordinates given to this sampler must be
        // finite and fit an int.
        const int c = int(std::floor(cx)), r = int(std::floor(cy));
        // Column -1 still blends the pad with the first pixel, and column N - 1 the last pixel
        // with the pad. Beyond these both taps lie outside, so the answer is the pad itself.
        if (c < -1 || c > N - 1 || r < -1 || r > M - 1) return pad;
        const double fx = cx - c, fy = cy - r;
        auto w = [](double f, int k) { return k == 0 ? 1 - f : f; };
        // Taps of zero weight are skipped, not multiplied in, because 0 * NaN is NaN and would
        // spoil the sum.
        double s = 0;
        for (int a = 0; a < 2; ++a)
            for (int b = 0; b < 2; ++b)
                if (w(fx, a) != 0 && w(fy, b) != 0) s += w(fx, a) * w(fy, b) * P(r + b, c + a);
        return s;
    }
    double Cubic(double x, double y) const {
        const double cx = x - 1, cy = y - 1;
        const int c = int(std::floor(cx)), r = int(std::floor(cy));
        // The four taps reach one pixel further than the linear ones: from c = -2 tap 2 still
        // touches column 0, and from c = N tap -1 still touches column N - 1.
        if (c < -2 || cx > N + 1 || r < -2 || cy > M + 1) return pad;
        const double fx = cx - c, fy = cy - r;
        double s = 0;
        for (int a = -1; a <= 2; ++a)
            for (int b = -1; b <= 2; ++b) {
                const double w = CR(fx, a) * CR(fy, b);
                if (w != 0) s += w * P(r + b, c + a);
            }
        return s;
    }
};

TEST_F(Interp2, WholeNumbersGiveThePixelsInEveryMode) {
    const unsigned M = 5, N = 4;
    const std::vector<float> v = Pattern<float>(M * N, 500);
    Array image = Image<float>(v, {M, N});
    std::vector<double> xs, ys;
    // The row runs fastest, so the coordinate arrays list the pixels in storage order and the
    // output must equal v element for element.
    for (unsigned c = 1; c <= N; ++c)
        for (unsigned r = 1; r <= M; ++r) { xs.push_back(c); ys.push_back(r); }
    Array X = Image<double>(xs, {M, N}), Y = Image<double>(ys, {M, N});
    // The NaN pad shows up any outside neighbour that is multiplied by a zero weight at the
    // border, which a pad of 7 would hide.
    for (double padValue : {7.0, kNaN})
        for (const char* method : {"nearest", "linear", "cubic"}) {
            Array word = Text(method), pad = Text("PadVal"), value = zoraru::MakeScalar(padValue);
            EXPECT_EQ(Values<float>(Sample({image.get(), X.get(), Y.get(), word.get(), pad.get(), value.get()})), v)
                << method << " pad " << padValue;
        }
    // Y picks the row and X the column; every supported class.
    Array X1 = Row<double>({2}), Y1 = Row<double>({3});
    for (const Array& im : EveryClass(5, 4, 1)) {
        const std::vector<double> all = ValuesOf(im);
        zoraru::Result r = Sample({im.get(), X1.get(), Y1.get(), });
        // x = 2 and y = 3 are column 1 and row 2 counted from 0, hence element 2 + 1 * 5 = 7. With
        // the axes swapped it would be element 11.
        EXPECT_EQ(ValuesOf(r.outputs[0]), std::vector<double>{all[2 + 1 * 5]}) << _mx2qv_GetClassID(im.get());
    }
}

TEST_F(Interp2, NearestAndLinearAtTheEdges) {
    Array image = Image<double>({2, 4, 6, 8}, {2, 2}), nearest = Text("nearest"), pad = Text("PadVal");
    // Along the first row the pixels are 2 and 6. The half at 1.5 goes up to column 2 and 1.49
    // stays in column 1, but 0.5 is already outside and gives the pad.
    Array ten = zoraru::MakeScalar(10), one = Row<double>({1, 1, 1}), coords = Row<double>({1.5, 1.49, 0.5});
    EXPECT_EQ(Values<double>(Sample({image.get(), coords.get(), one.get(), nearest.get(), pad.get(), ten.get()})),
              (std::vector<double>{6, 2, 10}));
    // Linear: 0.5 is the mean of the pad and the edge pixel; 0 and size + 1 are pad.
    Array lc = Row<double>({0.5, 0, 3, 2});
    Array lr = Row<double>({1, 1, 1, 1});
    // No method word is passed, so this also fixes linear as the default. The last place, 2, is a
    // whole number and gives pixel 6 itself.
    EXPECT_EQ(Values<double>(Sample({image.get(), lc.get(), lr.get(), pad.get(), ten.get()})),
              (std::vector<double>{6, 10, 10, 6}));
    // uint8: the mean 127.5 is rounded to 128 wherever it falls.
    Array u8 = Image<std::uint8_t>({0, 0, 0, 255, 255, 255, 0, 0, 0}, {3, 3});
    Array hx = Row<double>({1.5, 2.5}), hy = Row<double>({2, 1});
    Array zero = zoraru::MakeScalar(0), full = zoraru::MakeScalar(255), edge = Row<double>({0.5}), mid = Row<double>({2});
    // The columns are 0, 255, 0, so the first place blends upwards and the second downwards; both
    // means must round the same way.
    EXPECT_EQ(Values<std::uint8_t>(Sample({u8.get(), hx.get(), hy.get(), pad.get(), zero.get()})),
              (std::vector<std::uint8_t>{128, 128}));
    // Here the 127.5 comes from the pad 255 and the edge pixel 0, so blending with the pad has to
    // round like blending inside.
    EXPECT_EQ(Values<std::uint8_t>(Sample({u8.get(), edge.get(), mid.get(), pad.get(), full.get()})),
              (std::vector<std::uint8_t>{128}));
}

TEST_F(Interp2, AgainstNaiveBilinearAndCatmullRom) {
    const int M = 6, N = 7;
    const std::vector<double> v = Pattern<double>(M * N, 1000);
    std::vector<double> xs, ys;
    const std::vector<double> rx = Pattern<double>(400, 12000, 3), ry = Pattern<double>(400, 11000, 5);
    for (int i = 0; i < 400; ++i) {
        // With N = 7 the cubic taps lose all contact with the image below x = -1 and above x = 9,
        // so the range covers the interior, the blended band and pure pad on both sides.
        xs.push_back(rx[i] / 1000.0 - 2.5);  // -2.5 .. 9.5
        ys.push_back(ry[i] / 1000.0 - 2.5);
    }
    Array image = Image<double>(v, {unsigned(M), unsigned(N)}), X = Image<double>(xs, {20, 20}), Y = Image<double>(ys, {20, 20});
    Array pad = Text("PadVal"), value = zoraru::MakeScalar(3.5);
    const Naive naive{v, M, N, 3.5};
    Array linear = Text("linear"), cubic = Text("bicubic");
    const std::vector<double> l = Values<double>(Sample({image.get(), X.get(), Y.get(), linear.get(), pad.get(), value.get()}));
    // The method word stands between X and Y here: it is recognised wherever it comes among the
    // coordinates. "bicubic" must match the same reference as Catmull-Rom.
    const std::vector<double> c = Values<double>(Sample({image.get(), X.get(), cubic.get(), Y.get(), pad.get(), value.get()}));
    for (int i = 0; i < 400; ++i) {
        // The naive sum adds its terms in its own order, so only closeness is asked for here.
        // ExactLinear serves where bits are compared.
        EXPECT_NEAR(l[i], naive.Linear(xs[i], ys[i]), 1e-9) << xs[i] << "," << ys[i];
        EXPECT_NEAR(c[i], naive.Cubic(xs[i], ys[i]), 1e-9) << xs[i] << "," << ys[i];
    }
    // uint8 cubic across a step: overshoots are clamped, other values rounded.
    std::vector<std::uint8_t> step(M * N);
    // i / M is the column, so columns 0 to 2 are 0 and the rest 255.
    for (int i = 0; i < M * N; ++i) step[i] = (i / M) >= 3 ? 255 : 0;
    std::vector<double> sv(step.begin(), step.end());
    Array s8 = Image<std::uint8_t>(step, {unsigned(M), unsigned(N)});
    const std::vector<std::uint8_t> got = Values<std::uint8_t>(Sample({s8.get(), X.get(), Y.get(), cubic.get()}));
    // The call above passes no PadVal, and the reference pad of 0 stands for that default.
    const Naive ns{sv, M, N, 0};
    for (int i = 0; i < 400; ++i) {
        const double e = std::min(255.0, std::max(0.0, ns.Cubic(xs[i], ys[i])));
        // The reference is left unrounded: rounding may move a value by up to 0.5, and the extra
        // 1e-4 allows for arithmetic error in the weights near a half.
        EXPECT_NEAR(got[i], e, 0.5 + 1e-4) << xs[i] << "," << ys[i];
    }
}

// The pool size, set (n > 0) or read (n = 0) through the entry point that holds it.
int PoolSize(int n) {
    Array value = zoraru::MakeScalar(n);
    // Calling with no input reads the size without changing it.
    zoraru::Result r = n > 0 ? zoraru::Call("SetThreadsMex", 1, {value.get()}) : zoraru::Call("SetThreadsMex", 1, {});
    // -1 can't be a real size, so a caller can tell a failed call from an answer.
    return r.ok() ? zoraru::Real<std::int32_t>(r.outputs[0].get())[0] : -1;
}

// Bilinear in double, step by step: the row blends first (a zero fraction takes the
// left pixel alone), then the two rows (a zero fraction takes the upper row alone).
double ExactLinear(const std::vector<double>& v, int M, int N, double pad, double X, double Y) {
    // The names are crossed on purpose of the layout: cx comes from Y because rows are the first,
    // contiguous dimension.
    const double cx = Y - 1, cy = X - 1;  // along the rows of the matrix, then its columns
    // Written as a negated range test so that NaN, which fails every comparison, also gives the
    // pad. It must precede the casts, since converting NaN or 1e12 to int is undefined.
    if (!(cx >= -1 && cx < M && cy >= -1 && cy < N)) return pad;
    const int U = int(std::floor(cx)), V = int(std::floor(cy));
    const auto P = [&](int r, int c) { return (r >= 0 && r < M && c >= 0 && c < N) ? v[r + c * M] : pad; };
    const double fx = cx - U, fy = cy - V;
    // Taking the pixel alone keeps its bits: -0.0 * 1 + 5 * 0 would give +0.0, and an infinite
    // neighbour times 0 would give NaN.
    const auto row = [&](int c) { return fx == 0 ? P(U, c) : P(U, c) * (1 - fx) + P(U + 1, c) * fx; };
    const double top = row(V);
    // The second row is not even evaluated when fy is 0. The order of these operations is part of
    // the expected result, as another order could round differently.
    return fy == 0 ? top : (1 - fy) * top + fy * row(V + 1);
}

bool SameDouble(double a, double b) {
    // memcmp tells -0.0 from 0.0, which == does not. NaNs match whatever their payload.
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

// Coordinates for a region large enough to be shared out over four threads: mostly
// inside, whole numbers along one axis or both, the band around the image, beyond it,
// NaN and huge values.
std::vector<double> Places(std::size_t n, int size, unsigned seed) {
    std::vector<double> v(n);
    unsigned s = seed;
    for (std::size_t i = 0; i < n; ++i) {
        s = s * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so they are dropped. The
        // unsigned arithmetic wraps by definition, and a given seed yields the same places on each
        // run.
        const unsigned r = s >> 8;
        // t runs from -1.5 up to just under size + 2.5, past the blended band at both ends.
        const double t = (r % 100000) / 100000.0 * (size + 4) - 1.5;
        switch (r % 29) {
            case 0: v[i] = std::floor(t); break;
            case 1: v[i] = kNaN; break;
            case 2: v[i] = (r & 1 ? 1 : -1) * 1e12; break;
            // Gives exactly 0.5, 1.5 or 2.5: the border half and two halves between pixels.
            case 3: v[i] = 0.5 + (r % 3); break;
            default: v[i] = t;
        }
    }
    return v;
}

TEST_F(Interp2, EveryPoolSizeGivesTheSameBits) {
    const int M = 37, N = 29;
    const unsigned P = 611, Q = 253;  // output of 611 x 253: odd sizes, many strips
    std::vector<double> v = Pattern<double>(M * N, 100000, 7);
    // Leaves values with fractions and of both signs, so that a change in the order of operations
    // can show in the last bits.
    for (double& e : v) e = e / 1000 - 50;
    v[5] = -0.0;                                          // a signed zero kept where taken alone
    v[M * 3 + 7] = std::numeric_limits<double>::infinity();  // never reached through a zero weight
    Array image = Image<double>(v, {unsigned(M), unsigned(N)}), linear = Text("linear"), pad = Text("PadVal");
    // The pool size persists between calls, so it is read here and put back at the end for the
    // tests that follow.
    const int pool = PoolSize(0);
    ASSERT_GT(pool, 0);
    // The large grid, and small ones with rows shorter than a vector or not a multiple
    // of its length.
    const unsigned shapes[][2] = {{P, Q}, {1, 1}, {3, 1}, {7, 3}, {5, 9}};
    for (const auto& shape : shapes)
        for (double padValue : {3.25, kNaN}) {
            const std::size_t n = std::size_t(shape[0]) * shape[1];
            // x is spread over the N columns and y over the M rows. The two seeds differ for each
            // shape, so the coordinates don't move in step.
            const std::vector<double> xs = Places(n, N, 11 + shape[0]), ys = Places(n, M, 23 + shape[1]);
            Array X = Image<double>(xs, {shape[0], shape[1]}), Y = Image<double>(ys, {shape[0], shape[1]});
            Array value = zoraru::MakeScalar(padValue);
            for (int threads : {1, 4}) {
                PoolSize(threads);
                const std::vector<double> got =
                    Values<double>(Sample({image.get(), X.get(), Y.get(), linear.get(), pad.get(), value.get()}));
                // Stops here on a wrong size, as the loop below indexes got up to n.
                ASSERT_EQ(got.size(), n);
                int wrong = 0;
                for (std::size_t i = 0; i < n; ++i) {
                    const double e = ExactLinear(v, M, N, padValue, xs[i], ys[i]);
                    // The counter sits after the && and so rises on each mismatch, while only the
                    // first five are printed.
                    if (!SameDouble(got[i], e) && ++wrong <= 5)
                        ADD_FAILURE() << threads << " threads, " << shape[0] << " x " << shape[1] << ", pad "
                                      << padValue << ", at (" << xs[i] << ", " << ys[i] << "): " << got[i]
                                      << " instead of " << e;
                }
                EXPECT_EQ(wrong, 0) << threads << " threads, " << shape[0] << " x " << shape[1];
            }
        }
    // Every class and method, two channels: the values on four threads are those on one.
    const std::vector<double> xf = Places(P * Q, 6, 5), yf = Places(P * Q, 5, 9);
    // The places are drawn for 6 columns and 5 rows, the size of the images made below.
    Array Xs = Image<double>(xf, {P, Q}), Ys = Image<double>(yf, {P, Q});
    for (const Array& im : EveryClass(5, 6, 2))
        for (const char* method : {"nearest", "linear", "cubic"}) {
            Array word = Text(method), value = zoraru::MakeScalar(7);
            std::vector<double> one;
            // One thread has to come first: its values become the reference for the run on four.
            // The pad is a plain 7, since == would find NaN unequal to itself.
            for (int threads : {1, 4}) {
                PoolSize(threads);
                zoraru::Result r = Sample({im.get(), Xs.get(), Ys.get(), word.get(), pad.get(), value.get()});
                ASSERT_TRUE(r.ok());
                const std::vector<double> got = ValuesOf(r.outputs[0]);
                if (threads == 1) one = got;
                else EXPECT_TRUE(got == one) << _mx2qv_GetClassID(im.get()) << " " << method;
            }
        }
    PoolSize(pool);
}

// A result of 16 MB or more (here 1600 x 1400 places, 18 MB) shared out over threads has
// its rows stored past the caches; the values are the exact ones on four threads as on
// one, with interior runs broken by places outside and NaN (so that runs start at every
// alignment).
TEST_F(Interp2, LargeGridsKeepTheirBits) {
    const int M = 301, N = 203;
    const unsigned P = 1600, Q = 1400;
    std::vector<double> v = Pattern<double>(M * N, 100000, 3);
    for (double& e : v) e = e / 1000 - 50;
    Array image = Image<double>(v, {unsigned(M), unsigned(N)}), linear = Text("linear");
    std::vector<double> xs(std::size_t(P) * Q), ys(xs.size());
    unsigned s = 41;
    for (unsigned c = 0; c < Q; ++c)
        for (unsigned r = 0; r < P; ++r) {
            const std::size_t i = r + std::size_t(c) * P;
            // The largest x is 1 + 195.86 + 0.3 + 0.06 = 197.22, below N = 203, and the largest y
            // is 289.52, below M = 301. Every place is therefore interior until the lines below
            // move some out.
            xs[i] = 1 + (c * 0.14 + 0.3) + (r % 7) * 0.01;
            ys[i] = 1 + (r * 0.18 + 0.7);
            s = s * 1103515245u + 12345u;
            // About one place in 97 becomes NaN and another one in 97 falls above the image, which
            // cuts the columns into runs of irregular length.
            const unsigned k = (s >> 8) % 97;
            if (k == 0) xs[i] = kNaN;
            if (k == 1) ys[i] = -3;
        }
    Array X = Image<double>(xs, {P, Q}), Y = Image<double>(ys, {P, Q});
    const int pool = PoolSize(0);
    for (int threads : {1, 4}) {
        PoolSize(threads);
        // No pad is given, so places outside must equal the 0.0 passed to ExactLinear.
        const std::vector<double> got = Values<double>(Sample({image.get(), X.get(), Y.get(), linear.get()}));
        ASSERT_EQ(got.size(), xs.size());
        int wrong = 0;
        for (std::size_t i = 0; i < got.size(); ++i)
            if (!SameDouble(got[i], ExactLinear(v, M, N, 0.0, xs[i], ys[i])) && ++wrong <= 5)
                ADD_FAILURE() << threads << " threads, at (" << xs[i] << ", " << ys[i] << "): " << got[i];
        EXPECT_EQ(wrong, 0) << threads << " threads";
    }
    PoolSize(pool);
}

TEST_F(Interp2, ChannelsShapesAndPads) {
    const unsigned M = 3, N = 4;
    const std::vector<std::uint16_t> v = Pattern<std::uint16_t>(M * N * 3, 60000);
    Array image = Image<std::uint16_t>(v, {M, N, 3});
    Array X = Image<double>({1, 2, 9, 4, 1, 2}, {2, 3}), Y = Image<double>({1, 3, 1, 2, 0, 3}, {2, 3});
    // One pad per channel, in channel order. The upper-case word checks that case is ignored.
    Array pad = Text("PadVal"), three = Row<double>({1, 2, 3}), nearest = Text("NEAREST");
    zoraru::Result r = Sample({image.get(), nearest.get(), X.get(), Y.get(), pad.get(), three.get()});
    ASSERT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{2, 3, 3}));
    const std::vector<std::uint16_t> out = Values<std::uint16_t>(r);
    const double xs[6] = {1, 2, 9, 4, 1, 2}, ys[6] = {1, 3, 1, 2, 0, 3};
    for (unsigned k = 0; k < 3; ++k)
        for (int i = 0; i < 6; ++i) {
            // Two of the six places lie outside: x = 9 is past the 4 columns, and y = 0 is above
            // the first row.
            const bool inside = xs[i] >= 1 && xs[i] <= N && ys[i] >= 1 && ys[i] <= M;
            // For k = 1 and the place (2, 3) the index is 2 + 1 * 3 + 1 * 12 = 17. Outside,
            // channel k must show its own pad, k + 1.
            const int expected = inside ? v[(ys[i] - 1) + (xs[i] - 1) * M + k * M * N] : int(k + 1);
            EXPECT_EQ(out[i + 6 * k], expected) << k << "," << i;
        }
    // int16 pads keep their value; out-of-range pads saturate.
    Array s = Image<std::int16_t>({1, 2, 3, 4}, {2, 2}), far = Row<double>({5}), m5 = zoraru::MakeScalar(-5);
    Array big = zoraru::MakeScalar(1e6);
    EXPECT_EQ(Values<std::int16_t>(Sample({s.get(), far.get(), far.get(), pad.get(), m5.get()})), std::vector<std::int16_t>{-5});
    // Without PadVal the place outside gives 0.
    EXPECT_EQ(Values<std::int16_t>(Sample({s.get(), far.get(), far.get()})), std::vector<std::int16_t>{0});
    EXPECT_EQ(Values<std::int16_t>(Sample({s.get(), far.get(), far.get(), pad.get(), big.get()})),
              std::vector<std::int16_t>{32767});
    // An empty image returns the empty result of X's shape, whatever its class.
    Array e8 = zoraru::MakeNumeric<std::int8_t>({}, {0, 3});
    // int8 is refused as an unsupported type when the image has pixels (see Messages), so the
    // empty case has to be settled before the class is checked.
    zoraru::Result re = Sample({e8.get(), X.get(), Y.get()});
    EXPECT_EQ(DimsOf(re.outputs[0]), (std::vector<unsigned>{2, 3}));
    EXPECT_EQ(_mx2qv_GetClassID(re.outputs[0].get()), zoraru::kInt8Class);
}

TEST_F(Interp2, Messages) {
    Array image = Image<double>({1, 2, 3, 4}, {2, 2}), X = Row<double>({1, 2}), Y = Row<double>({1, 2});
    Array Y3 = Row<double>({1, 2, 3}), pad = Text("PadVal"), two = Row<double>({1, 2});
    Array rgb = Image<double>(std::vector<double>(12, 1), {2, 2, 3}), spline = Text("spline");
    Array i8 = Image<std::int8_t>({1, 2}, {1, 2}), lx = zoraru::MakeLogical({true}, {1, 1}), near = Text("nearest");
    // Messages are compared whole, so the spelling here has to match the library's text letter for
    // letter.
    const std::string words =
        "\nExcpecting one of the following strings:\nnearest, linear, bilinear, cubic, bicubic.";
    // The inputs are raw pointers into the arrays above, which must stay alive until the loop has
    // run. In the case that ends with a method word in place of Y, the expected error concerns the
    // coordinate that was never set, not the word.
    const struct {
        std::vector<const mxArray*> inputs;
        std::string error;
    } cases[] = {
        {{image.get(), X.get()}, "Interp2: number of input arguments must be at least 3."},
        {{image.get(), X.get(), Y.get(), near.get(), near.get(), near.get(), near.get()},
         "Interp2: number of input arguments must be at most 6."},
        {{image.get(), X.get(), Y.get(), pad.get()}, "Property \"PadVal\" must be followed by a value."},
        {{image.get(), X.get(), Y.get(), spline.get()},
         "Error while checking input argument #3, " + words + "\nInstead, it's value is:'spline'"},
        {{image.get(), X.get(), Y3.get()}, "The size of the coordinates array must be the same."},
        {{rgb.get(), X.get(), Y.get(), pad.get(), two.get()},
         "PadValue must be either a scalar or a vector with the number of elements = number of color channles"},
        {{i8.get(), X.get(), Y.get()}, "unsupported type"},
        {{image.get(), X.get(), near.get()}, "pointer was not initialized."},
        {{image.get(), lx.get(), Y.get()},
         "Error while checking input argument #2, \"X\"\nExpecting one of the types:\nnumeric\nwhile input is logical."},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf("Interp2Mex", 1, c.inputs), Msg(c.error));
    // Asking for no output is an error too, so the result can't be silently dropped.
    EXPECT_EQ(ErrorOf("Interp2Mex", 0, {image.get(), X.get(), Y.get()}),
              Msg("Interp2: number of output arguments must be at least 1."));
}

}  // namespace
