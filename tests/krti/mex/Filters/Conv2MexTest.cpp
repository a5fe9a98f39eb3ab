// Conv2Mex end to end: "full", "same" and "valid" against the convolution sum written
// here, with matrices, row and column vectors, and the messages.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "FilterTestSupport.h"

using filtertest::Nd;
using zoraru::Array;

namespace {

// F(r, c) = sum of I(i, j) K(r - i, c - j), (M + m - 1) x (N + n - 1), column order.
Nd Conv2Full(const Nd& img, const Nd& ker) {
    // Sizes are held as signed long because r - i and c - j below go negative; in the unsigned
    // type of dims they would wrap to huge values and pass the lower bound test.
    const long M = img.Dim(0), N = img.Dim(1), m = ker.Dim(0), n = ker.Dim(1);
    Nd f{{unsigned(M + m - 1), unsigned(N + n - 1)}, {}};
    f.v.assign(f.Count(), 0);
    for (long c = 0; c < N + n - 1; ++c)
        for (long r = 0; r < M + m - 1; ++r) {
            double s = 0;
            for (long j = 0; j < N; ++j)
                for (long i = 0; i < M; ++i) {
                    // The kernel offset is derived from the output and image positions. With a
                    // 6-row image and a 3-row kernel, output row 7 takes a term just from i = 5,
                    // where a = 2; for i = 4, a = 3 is already past the kernel.
                    const long a = r - i, b = c - j;
                    if (a >= 0 && a < m && b >= 0 && b < n) s += img.v[i + j * M] * ker.v[a + b * m];
                }
            f.v[r + c * (M + m - 1)] = s;
        }
    return f;
}

// Cuts a rows x cols window starting at (r0, c0). Nothing here checks the window, so the caller
// must keep it inside f. Pushing down each column in turn keeps the result in column order.
Nd Conv2Crop(const Nd& f, long r0, long c0, long rows, long cols) {
    Nd out{{unsigned(rows), unsigned(cols)}, {}};
    for (long c = 0; c < cols; ++c)
        for (long r = 0; r < rows; ++r) out.v.push_back(f.v[(r + r0) + (c + c0) * f.Dim(0)]);
    return out;
}

class Conv2 : public EntryPointTest {
protected:
    // Sums the full convolution once and derives the other two shapes by cropping it. The image
    // goes in as double and the kernel as single, and the result is read as single, hence the
    // tolerance rather than equality.
    void Expect(const Nd& img, const Nd& ker) {
        const Nd f = Conv2Full(img, ker);
        const long M = img.Dim(0), N = img.Dim(1), m = ker.Dim(0), n = ker.Dim(1);
        // For a 6 x 5 image and a 3 x 2 kernel, full is 8 x 6, same is the 6 x 5 window from (1,
        // 1), and valid the 4 x 4 window from (2, 1). An even kernel also starts at m / 2, so 4
        // rows start at row 2. The mixed capitals show that the shape words match in either case.
        const std::pair<std::string, Nd> cases[] = {
            {"full", f}, {"Same", Conv2Crop(f, m / 2, n / 2, M, N)}, {"VALID", Conv2Crop(f, m - 1, n - 1, M - m + 1, N - n + 1)}};
        Array a = filtertest::ToHost<double>(img), k = filtertest::ToHost<float>(ker);
        for (const auto& [word, want] : cases) {
            Array w = Text(word);
            zoraru::Result r = Call("Conv2Mex", 1, {a.get(), k.get(), w.get()});
            // A failed ASSERT leaves just this helper, so the later Expect lines of the test still
            // run.
            ASSERT_TRUE(r.ok()) << r.error;
            EXPECT_EQ(DimsOf(r.outputs[0]), want.dims) << word;
            const std::vector<float> got = zoraru::Real<float>(r.outputs[0].get());
            ASSERT_EQ(got.size(), want.v.size());
            for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want.v[i], 1e-4) << word << " " << i;
        }
    }
};

TEST_F(Conv2, FullSameValid) {
    // The kernel arguments 5 and -2 give whole weights from -2 to 2, so signs are exercised; image
    // samples run from 0 to 9.
    Expect(filtertest::Make({6, 5}, 1), filtertest::Make({3, 2}, 2, 5, -2));
    Expect(filtertest::Make({6, 5}, 3), filtertest::Make({2, 2}, 4, 5, -2));
    Expect(filtertest::Make({7, 6}, 5), filtertest::Make({4, 3}, 6, 5, -2));
    Expect(filtertest::Make({1, 8}, 7), filtertest::Make({1, 3}, 8, 5, -2));  // row vectors
    Expect(filtertest::Make({8, 1}, 9), filtertest::Make({3, 1}, 10, 5, -2));  // column vectors
    Expect(filtertest::Make({4, 4}, 11), filtertest::Make({4, 4}, 12, 5, -2));  // kernel of the image's size
    // With a 1 x 1 kernel the crop offsets are all 0 and the three shapes agree: the image times
    // 2.5.
    Expect(filtertest::Make({5, 3}, 13), Nd{{1, 1}, {2.5}});
}

TEST_F(Conv2, DefaultIsFullAndLogicalImagesAreZeroOne) {
    // A range of 2 gives samples of 0 and 1, so the conversion to logical loses nothing and img
    // can also feed the reference sum. Kernel values stay within 0 to 3, so each sum is at most 4
    // * 3 = 12, exact in single, and equality can be demanded.
    const Nd img = filtertest::Make({4, 3}, 14, 2);
    const Nd ker = filtertest::Make({2, 2}, 15, 4);
    Array a = zoraru::MakeLogical(std::vector<bool>(img.v.begin(), img.v.end()), img.dims);
    Array k = filtertest::ToHost<unsigned char>(ker);
    zoraru::Result r = Call("Conv2Mex", 1, {a.get(), k.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    const Nd want = Conv2Full(img, ker);
    EXPECT_EQ(DimsOf(r.outputs[0]), want.dims);
    const std::vector<float> got = zoraru::Real<float>(r.outputs[0].get());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], want.v[i]);
}

TEST_F(Conv2, ZeroDimensionsGiveEmptyResults) {
    // With 0 x 3 and 0 x 2 inputs, full has 0 + 0 - 1 = -1 rows, taken as 0, and 3 + 2 - 1 = 4
    // columns. Valid has 0 - 0 + 1 = 1 row and 3 - 2 + 1 = 2 columns, so it holds two elements
    // although both inputs are empty.
    Array img = zoraru::MakeNumeric<double>({}, {0, 3});
    Array k = zoraru::MakeNumeric<double>({}, {0, 2});
    // Sizes by the formulas, negative ones taken at 0; a sum over nothing is 0.
    const std::pair<const char*, std::vector<unsigned>> cases[] = {{"full", {0, 4}}, {"same", {0, 3}}, {"valid", {1, 2}}};
    for (const auto& [w, dims] : cases) {
        Array word = Text(w);
        zoraru::Result r = Call("Conv2Mex", 1, {img.get(), k.get(), word.get()});
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(DimsOf(r.outputs[0]), dims) << w;
        for (float v : zoraru::Real<float>(r.outputs[0].get())) EXPECT_EQ(v, 0.0f);
    }
}

// The tests count on the setting holding for the calls that follow, so each loop sets it before
// calling. A failed ASSERT ends this helper, not the calling test.
void SetThreads(int n) {
    Array a = zoraru::MakeScalar(n);
    ASSERT_TRUE(zoraru::Call("SetThreadsMex", 0, {a.get()}).ok());
}

// The full convolution summed as the convolution engine sums it, in single precision:
// kernel columns in turn, down each column, terms that fall outside the image left out.
std::vector<float> Conv2Float(const std::vector<float>& img, long M, long N, const std::vector<float>& ker, long m,
                              long n, long r0, long c0, long rows, long cols) {
    std::vector<float> out;
    for (long c = 0; c < cols; ++c)
        for (long r = 0; r < rows; ++r) {
            // The accumulator must stay single: each addition rounds, and a double sum or another
            // loop order would end in different last bits.
            float s = 0.0f;
            for (long b = 0; b < n; ++b)
                for (long a = 0; a < m; ++a) {
                    const long i = r + r0 - a, j = c + c0 - b;
                    // Outside terms are skipped rather than added as zero samples, since an
                    // infinite weight times 0 is NaN and would spoil the sum.
                    if (i >= 0 && i < M && j >= 0 && j < N) s += ker[a + b * m] * img[i + j * M];
                }
            out.push_back(s);
        }
    return out;
}

// Images large enough to be cut into blocks, odd sizes, even and odd kernels, every
// shape and several classes: the same bits as the sum above in its order, with one
// thread and with four. Non-integer samples make the order show in the last bits; a
// kernel with an infinite weight and an image with infinite and NaN samples keep the
// terms outside the image out of the sums.
TEST_F(Conv2, SameBitsAsTheOrderedSumOnOneAndFourThreads) {
    const long M = 203, N = 157;
    std::vector<float> img(M * N);
    unsigned seed = 7;
    for (float& v : img) {
        // Unsigned arithmetic wraps by definition, so the sequence is the same on every run. The
        // samples become multiples of 1/64 from 0 to just under 64.
        seed = seed * 1103515245u + 12345u;
        v = static_cast<float>((seed >> 8) % 4096) / 64.0f;  // exact in single and double
    }
    std::vector<float> special = img;
    // The infinity sits inside the image, at row 5 of column 20, while the NaN takes the last
    // corner, where kernels hang over the edge.
    special[5 + 20 * M] = std::numeric_limits<float>::infinity();
    special[M - 1 + (N - 1) * M] = std::numeric_limits<float>::quiet_NaN();
    struct KernelCase {
        long m, n;
        bool infinite;
    };
    const KernelCase kernels[] = {{5, 5, false}, {4, 3, false}, {1, 7, false}, {15, 15, false}, {3, 3, true}};
    struct Shape {
        const char* word;
        int code;
    };
    // The code just picks the crop of the reference below; 2 matches neither test there and keeps
    // the full window.
    const Shape shapes[] = {{"full", 2}, {"same", 0}, {"valid", 1}};
    for (const KernelCase& kc : kernels) {
        std::vector<float> ker(kc.m * kc.n);
        for (float& v : ker) {
            seed = seed * 1103515245u + 12345u;
            // Weights run from -100/37 to 99/37. Most are not binary fractions, so products round
            // and the summation order shows.
            v = static_cast<float>(static_cast<int>((seed >> 8) % 200) - 100) / 37.0f;
        }
        // Index 4 = 1 + 1 * 3 is the centre of the 3 x 3 kernel. In the outermost rows and columns
        // of the full shape it falls outside the image, and its term must be absent there.
        if (kc.infinite) ker[4] = std::numeric_limits<float>::infinity();
        for (const std::vector<float>* image : {&img, &special}) {
            Array a = zoraru::MakeNumeric<float>(*image, {unsigned(M), unsigned(N)});
            // The samples are exact in single, so the double copy must give the same bits as the
            // single image and can share its reference.
            Array d = zoraru::MakeNumeric<double>(std::vector<double>(image->begin(), image->end()),
                                                  {unsigned(M), unsigned(N)});
            Array k = zoraru::MakeNumeric<float>(ker, {unsigned(kc.m), unsigned(kc.n)});
            for (const Shape& sh : shapes) {
                // For the 15 x 15 kernel, full is 217 x 171 from (0, 0), same is 203 x 157 from
                // (7, 7), and valid is 189 x 143 from (14, 14).
                long r0 = 0, c0 = 0, rows = M + kc.m - 1, cols = N + kc.n - 1;
                if (sh.code == 0) r0 = kc.m / 2, c0 = kc.n / 2, rows = M, cols = N;
                if (sh.code == 1) r0 = kc.m - 1, c0 = kc.n - 1, rows = M - kc.m + 1, cols = N - kc.n + 1;
                const std::vector<float> want = Conv2Float(*image, M, N, ker, kc.m, kc.n, r0, c0, rows, cols);
                Array w = Text(sh.word);
                for (int threads : {1, 4}) {
                    SetThreads(threads);
                    for (const Array* in : {&a, &d}) {
                        zoraru::Result r = Call("Conv2Mex", 1, {in->get(), k.get(), w.get()});
                        ASSERT_TRUE(r.ok()) << r.error;
                        EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{unsigned(rows), unsigned(cols)}));
                        const std::vector<float> got = zoraru::Real<float>(r.outputs[0].get());
                        ASSERT_EQ(got.size(), want.size());
                        std::size_t differ = 0;
                        // Comparing bytes tells +0 from -0, which == would not. Two NaNs count as
                        // equal whatever their bits. Counting the differences gives one message
                        // instead of up to 37107.
                        for (std::size_t i = 0; i < got.size(); ++i)
                            if (std::memcmp(&got[i], &want[i], sizeof(float)) != 0 && !(got[i] != got[i] && want[i] != want[i]))
                                ++differ;
                        EXPECT_EQ(differ, 0u) << sh.word << " " << kc.m << "x" << kc.n << " threads " << threads;
                    }
                }
            }
        }
    }
    // uint8 and logical images and a uint8 kernel: whole numbers, exact sums.
    std::vector<std::uint8_t> g(M * N);
    std::vector<bool> bits(M * N);
    for (long i = 0; i < M * N; ++i) {
        seed = seed * 1103515245u + 12345u;
        g[i] = static_cast<std::uint8_t>(seed >> 24);
        bits[i] = (seed >> 20) % 3 == 0;
    }
    std::vector<std::uint8_t> k8(15 * 15);
    // The shift by 28 leaves weights of 0 to 15, so a sum is at most 225 * 15 * 255 = 860625. That
    // is below 2^24, so single precision holds every partial sum exactly and the order no longer
    // matters.
    for (auto& v : k8) v = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 28);
    const std::vector<float> gf(g.begin(), g.end()), bf(bits.begin(), bits.end()), kf(k8.begin(), k8.end());
    Array ga = zoraru::MakeNumeric<std::uint8_t>(g, {unsigned(M), unsigned(N)});
    Array ba = zoraru::MakeLogical(bits, {unsigned(M), unsigned(N)});
    Array ka = zoraru::MakeNumeric<std::uint8_t>(k8, {15, 15});
    Array same = Text("same");
    for (int threads : {1, 4}) {
        SetThreads(threads);
        zoraru::Result r = Call("Conv2Mex", 1, {ga.get(), ka.get(), same.get()});
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(zoraru::Real<float>(r.outputs[0].get()), Conv2Float(gf, M, N, kf, 15, 15, 7, 7, M, N));
        r = Call("Conv2Mex", 1, {ba.get(), ka.get(), same.get()});
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(zoraru::Real<float>(r.outputs[0].get()), Conv2Float(bf, M, N, kf, 15, 15, 7, 7, M, N));
    }
}

// An image large enough for strips that pay for their threads: 1, 4 and all threads
// give the same bits in every shape.
TEST_F(Conv2, LargeImageSameBitsOnEveryPoolSize) {
    const unsigned M = 900, N = 700;
    std::vector<float> img(std::size_t(M) * N), ker(15 * 13);
    std::uint32_t seed = 7;
    for (auto& v : img) v = static_cast<float>((seed = seed * 1103515245u + 12345u) >> 20) / 97.0f;
    for (auto& v : ker) v = static_cast<float>(static_cast<int>((seed = seed * 1103515245u + 12345u) >> 26) - 32) / 13.0f;
    Array a = zoraru::MakeNumeric<float>(img, {M, N}), k = zoraru::MakeNumeric<float>(ker, {15, 13});
    // hardware_concurrency may return 0 when the count is unknown; the floor of 2 keeps this run
    // threaded.
    const int all = std::max(2, static_cast<int>(std::thread::hardware_concurrency()));
    for (const char* shape : {"full", "same", "valid"}) {
        Array w = Text(shape);
        SetThreads(1);
        // The one-thread result is the yardstick here; no reference sum is made for this size.
        zoraru::Result one = Call("Conv2Mex", 1, {a.get(), k.get(), w.get()});
        ASSERT_TRUE(one.ok()) << one.error;
        for (int threads : {4, all}) {
            SetThreads(threads);
            zoraru::Result many = Call("Conv2Mex", 1, {a.get(), k.get(), w.get()});
            ASSERT_TRUE(many.ok()) << many.error;
            EXPECT_EQ(zoraru::Real<float>(many.outputs[0].get()), zoraru::Real<float>(one.outputs[0].get()))
                << shape << " threads " << threads;
        }
    }
}

TEST_F(Conv2, Errors) {
    // The 2 x 4 kernel is wider than the 4 x 3 image but not taller, and that one dimension is
    // enough for refusal in every shape.
    Array img = filtertest::ToHost<double>(filtertest::Make({4, 3}, 16));
    Array wide = filtertest::ToHost<double>(filtertest::Make({2, 4}, 17));
    for (const char* w : {"full", "same", "valid"}) {
        Array word = Text(w);
        EXPECT_EQ(ErrorOf("Conv2Mex", 1, {img.get(), wide.get(), word.get()}),
                  Msg("Kernel image cannot be larger from the source in both width and height"));
    }
    Array k = filtertest::ToHost<double>(filtertest::Make({2, 2}, 18));
    // Shape words must be complete: a prefix is refused with the list of accepted words.
    Array abbrev = Text("val");
    EXPECT_NE(ErrorOf("Conv2Mex", 1, {img.get(), k.get(), abbrev.get()}).find("valid, same, full"), std::string::npos);
    // A logical image is accepted above, a logical kernel is not. At 1 x 1 it would fit, so its
    // size cannot be the reason.
    Array logicalK = zoraru::MakeLogical({true}, {1, 1});
    EXPECT_NE(ErrorOf("Conv2Mex", 1, {img.get(), logicalK.get()}).find("\"Kernel\""), std::string::npos);
    Array empty = zoraru::MakeNumeric<double>({}, {0, 0});
    EXPECT_NE(ErrorOf("Conv2Mex", 1, {empty.get(), k.get()}).find("Expecting non-empty."), std::string::npos);
    Array cube = zoraru::MakeNumeric<double>(std::vector<double>(8, 1.0), {2, 2, 2});
    EXPECT_NE(ErrorOf("Conv2Mex", 1, {cube.get(), k.get()}).find("Expecting 2d array."), std::string::npos);
    EXPECT_FALSE(Call("Conv2Mex", 2, {img.get(), k.get()}).ok());
    EXPECT_FALSE(Call("Conv2Mex", 1, {img.get()}).ok());
}

}  // namespace
