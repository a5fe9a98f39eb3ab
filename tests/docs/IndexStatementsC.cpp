// What the rows of docs/entry-points.md say from "Arithmetic and noise" to "Image files
// and DICOM", shown by each row's call on a small input where the statement is visible:
// defaults, scales, orders, origins, output sizes and classes, each against a value
// worked out by hand, with the host's live-array count back after every case.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "IndexStatements.h"

namespace index_statements::c {

constexpr double kPi = 3.141592653589793;

class IndexStatementsC : public EntryPointTest {};

// ---- making inputs -------------------------------------------------------------------------

// An m x n array of the class of T from its values written row after row.
template <class T>
Array Mat(unsigned m, unsigned n, const std::vector<double>& rowMajor) {
    return Num<T>(M(m, n, rowMajor));
}

Array LogicalMat(unsigned m, unsigned n, const std::vector<int>& rowMajor) {
    return Logical(M(m, n, std::vector<double>(rowMajor.begin(), rowMajor.end())));
}

// An m x n array of one value.
template <class T>
Array Fill(unsigned m, unsigned n, double value) {
    return zoraru::MakeNumeric<T>(std::vector<T>(m * n, static_cast<T>(value)), {m, n});
}

// ---- reading outputs -----------------------------------------------------------------------

int ClassOf(const mxArray* a) { return _mx2qv_GetClassID(a); }

// Element (r, c), from 1, of a matrix.
double At(const mxArray* a, unsigned r, unsigned c) {
    return Values(a)[(r - 1) + _mx2qv_GetM(a) * (c - 1)];
}

std::vector<std::string> FieldNames(const mxArray* s) {
    std::vector<std::string> names;
    for (int f = 0; f < _mx2qv_GetNumberOfFields(s); ++f) names.emplace_back(_mx2qv_GetFieldNameByNumber(s, f));
    return names;
}

using Dims = std::vector<unsigned>;

// A folder of this run for the file cases, removed at exit.
const std::string& Folder() {
    static const TempFolder dir;
    return dir.path();
}

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void Put(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) b[at + k] = static_cast<unsigned char>(v >> (8 * k));
}

// The low `bytes` bytes of v, little endian.
std::string LittleEndian(std::uint32_t v, int bytes) {
    std::string b;
    for (int k = 0; k < bytes; ++k) b.push_back(static_cast<char>(v >> (8 * k)));
    return b;
}

// ---- Arithmetic and noise -------------------------------------------------------------------

TEST_F(IndexStatementsC, ImArithmaticKeepsAClassRoundsAndSaturates) {
    struct Case {
        const char* what;
        const char* op;
        std::function<Array()> a, b;
        int cls;
        std::vector<double> expected;
    };
    const std::vector<Case> cases = {
        {"uint8 sum saturates", "ImAdd", [] { return Mat<std::uint8_t>(1, 2, {200, 10}); }, [] { return N(100); },
         zoraru::kUint8Class, {255, 110}},
        {"uint8 difference saturates at 0", "ImSubtract", [] { return Mat<std::uint8_t>(1, 2, {10, 30}); },
         [] { return N(20); }, zoraru::kUint8Class, {0, 10}},
        {"uint8 quotient rounded", "ImDivide", [] { return Mat<std::uint8_t>(1, 2, {5, 7}); },
         [] { return N(3); }, zoraru::kUint8Class, {2, 2}},
        {"logical A gives double", "ImAdd", [] { return LogicalMat(1, 2, {1, 1}); },
         [] { return LogicalMat(1, 2, {1, 0}); }, zoraru::kDoubleClass, {2, 1}},
        {"logical A, ImAbsDiff gives logical", "ImAbsDiff", [] { return LogicalMat(1, 2, {1, 1}); },
         [] { return LogicalMat(1, 2, {1, 0}); }, zoraru::kLogicalClass, {0, 1}},
        {"int16 absolute difference", "ImAbsDiff", [] { return Mat<std::int16_t>(1, 2, {-5, 3}); },
         [] { return Mat<std::int16_t>(1, 2, {5, 3}); }, zoraru::kInt16Class, {10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Array op = Text(c.op), a = c.a(), b = c.b();
        std::vector<Array> out = Outputs("ImArithmaticMex", 1, {op.get(), a.get(), b.get()});
        ASSERT_TRUE(out[0]);
        EXPECT_EQ(ClassOf(out[0].get()), c.cls);
        EXPECT_EQ(Values(out[0].get()), c.expected);
    }
}

TEST_F(IndexStatementsC, ImLinCombSumsPairsAndAConstantInAClass) {
    struct Case {
        const char* what;
        std::function<std::vector<Array>()> in;
        int cls;
        std::vector<double> expected;
    };
    const std::vector<Case> cases = {
        // 0.5 x 3 = 1.5: halves away from zero; 2 x 200 saturates.
        {"A1's class, rounded", [] { return In(N(0.5), Mat<std::uint8_t>(1, 2, {3, 200})); }, zoraru::kUint8Class,
         {2, 100}},
        {"saturated", [] { return In(N(2), Mat<std::uint8_t>(1, 2, {3, 200})); }, zoraru::kUint8Class, {6, 255}},
        {"two pairs and a constant",
         [] { return In(N(1), Mat<std::uint8_t>(1, 2, {3, 200}), N(-1), Mat<std::uint8_t>(1, 2, {1, 50}), N(7)); },
         zoraru::kUint8Class, {9, 157}},
        {"a class word last", [] { return In(N(0.5), Mat<std::uint8_t>(1, 2, {3, 200}), N(0.25), Text("double")); },
         zoraru::kDoubleClass, {1.75, 100.25}},
        {"logical gives double", [] { return In(N(0.5), LogicalMat(1, 2, {1, 0})); },
         zoraru::kDoubleClass, {0.5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Array> out = Outputs("ImLinCombMex", 1, Pointers(c.in()));
        ASSERT_TRUE(out[0]);
        EXPECT_EQ(ClassOf(out[0].get()), c.cls);
        EXPECT_EQ(Values(out[0].get()), c.expected);
    }
}

// Mean and standard deviation of the values.
std::pair<double, double> MeanStd(const std::vector<double>& v) {
    const double mean = std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
    double s = 0;
    for (double x : v) s += (x - mean) * (x - mean);
    return {mean, std::sqrt(s / double(v.size()))};
}

TEST_F(IndexStatementsC, ImNoiseDefaultsAreInTheClassUnits) {
    // 128 x 128 of one value: the default parameters show in the statistics, in the
    // units of the class (range 255 for uint8, 1 for double).
    const unsigned n = 128;
    struct Case {
        const char* what;
        std::function<Array()> image;
        const char* type;
        double mean, std, tolerance;
    };
    const std::vector<Case> cases = {
        {"gaussian, uint8: std 25.5", [&] { return Fill<std::uint8_t>(n, n, 128); }, "gaussian", 128, 25.5, 1.0},
        {"gaussian, double: std 0.1", [&] { return Fill<double>(n, n, 0.5); }, "gaussian", 0.5, 0.1, 0.004},
        // Uniform on [0, 0.2 range): mean 0.1 range, std 0.2 range / sqrt(12).
        {"uniform, uint8: [0, 51)", [&] { return Fill<std::uint8_t>(n, n, 100); }, "uniform", 125.5, 51 / std::sqrt(12.0), 1.0},
        {"uniform, double: [0, 0.2)", [&] { return Fill<double>(n, n, 0.5); }, "uniform", 0.6, 0.2 / std::sqrt(12.0), 0.004},
        // Speckle: times 1 + noise of variance 0.04.
        {"speckle, double: variance 0.04", [&] { return Fill<double>(n, n, 0.5); }, "speckle", 0.5, 0.5 * 0.2, 0.004},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Array image = c.image(), type = Text(c.type);
        std::vector<Array> out = Outputs("ImNoiseMex", 1, {image.get(), type.get()});
        ASSERT_TRUE(out[0]);
        EXPECT_EQ(ClassOf(out[0].get()), ClassOf(image.get()));
        const auto [mean, std] = MeanStd(Values(out[0].get()));
        EXPECT_NEAR(mean, c.mean, c.tolerance);
        EXPECT_NEAR(std, c.std, c.tolerance);
    }
    // Salt and pepper: density 0.05, half of it 0 and half the class's top.
    Array image = Fill<std::uint8_t>(n, n, 128), type = Text("salt & pepper");
    std::vector<Array> out = Outputs("ImNoiseMex", 1, {image.get(), type.get()});
    ASSERT_TRUE(out[0]);
    const std::vector<double> v = Values(out[0].get());
    const double zeros = double(std::count(v.begin(), v.end(), 0.0)) / double(v.size());
    const double tops = double(std::count(v.begin(), v.end(), 255.0)) / double(v.size());
    EXPECT_NEAR(zeros, 0.025, 0.008);
    EXPECT_NEAR(tops, 0.025, 0.008);
}

TEST_F(IndexStatementsC, ImDitherDiffusesToTwoLevelsOfTheClassByDefault) {
    // A flat quarter grey: error diffusion (the default "FS") keeps its mean with two
    // levels, where "None" rounds every element down to 0.
    const unsigned n = 16;
    struct Case {
        const char* what;
        std::function<Array()> image;
        std::vector<std::string> options;
        double top;        // the class's upper level
        double onesShare;  // share of the elements at the upper level
    };
    const std::vector<Case> cases = {
        {"double, defaults", [&] { return Fill<double>(n, n, 0.25); }, {}, 1, 0.25},
        {"uint8, defaults", [&] { return Fill<std::uint8_t>(n, n, 64); }, {}, 255, 64 / 255.0},
        {"double, None", [&] { return Fill<double>(n, n, 0.25); }, {"None"}, 1, 0},
        {"double above 1 clamped", [&] { return Fill<double>(n, n, 1.5); }, {}, 1, 1},
        {"double below 0 clamped", [&] { return Fill<double>(n, n, -0.5); }, {}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Array image = c.image();
        std::vector<Array> words;
        std::vector<const mxArray*> in = {image.get()};
        for (const std::string& w : c.options) {
            words.push_back(Text(w));
            in.push_back(words.back().get());
        }
        std::vector<Array> out = Outputs("ImDitherMex", 1, in);
        ASSERT_TRUE(out[0]);
        EXPECT_EQ(ClassOf(out[0].get()), ClassOf(image.get()));
        const std::vector<double> v = Values(out[0].get());
        const double ones = double(std::count(v.begin(), v.end(), c.top));
        EXPECT_EQ(ones + double(std::count(v.begin(), v.end(), 0.0)), double(v.size())) << "two levels";
        EXPECT_NEAR(ones / double(v.size()), c.onesShare, 0.02);
    }
}

TEST_F(IndexStatementsC, DotProdIsADoubleScalarOfTheWholeSum) {
    // 200 x 200 twice does not fit uint8: the sum is of the values, as double.
    Array a = Mat<std::uint8_t>(2, 2, {200, 200, 1, 2}), b = Mat<std::uint8_t>(2, 2, {200, 200, 3, 4});
    std::vector<Array> out = Outputs("DotProdMex", 1, {a.get(), b.get()});
    ASSERT_TRUE(out[0]);
    EXPECT_EQ(ClassOf(out[0].get()), zoraru::kDoubleClass);
    EXPECT_EQ(zoraru::Dims(out[0].get()), Dims({1, 1}));
    EXPECT_EQ(Values(out[0].get()), std::vector<double>({80011}));
}

// ---- Frequency and deconvolution ------------------------------------------------------------

TEST_F(IndexStatementsC, FFT2IsComplexSingleWithZeroFrequencyFirst) {
    // [1 2; 3 4] as uint8 by value: F(1,1) = 10, F(2,1) = 1 + 2 - 3 - 4 = -4,
    // F(1,2) = 1 - 2 + 3 - 4 = -2, F(2,2) = 1 - 2 - 3 + 4 = 0.
    Array fwd = Text("Fwd"), inv = Text("Inv"), image = Mat<std::uint8_t>(2, 2, {1, 2, 3, 4});
    std::vector<Array> f = Outputs("FFT2Mex", 1, {fwd.get(), image.get()});
    ASSERT_TRUE(f[0]);
    EXPECT_EQ(ClassOf(f[0].get()), zoraru::kSingleClass);
    EXPECT_TRUE(_mx2qv_IsComplex(f[0].get()));
    EXPECT_EQ(zoraru::Real<float>(f[0].get()), std::vector<float>({10, -4, -2, 0}));
    // The inverse is divided by M x N: 4 at (1,1) alone gives 1 everywhere.
    Array delta = Mat<double>(2, 2, {4, 0, 0, 0});
    std::vector<Array> g = Outputs("FFT2Mex", 1, {inv.get(), delta.get()});
    ASSERT_TRUE(g[0]);
    EXPECT_EQ(zoraru::Real<float>(g[0].get()), std::vector<float>({1, 1, 1, 1}));
}

TEST_F(IndexStatementsC, DCT2IsOrthonormalPaddedToTheSizeAndSingleButForDouble) {
    // Ones(2, 2): the orthonormal DC term is 4 / sqrt(2 x 2) = 2; padded to 2 x 3 it is
    // 4 / sqrt(6).
    struct Case {
        const char* what;
        std::function<Array()> image;
        std::vector<std::function<Array()>> size;
        int cls;
        Dims dims;
        double dc;
    };
    const std::vector<Case> cases = {
        {"double", [] { return Fill<double>(2, 2, 1); }, {}, zoraru::kDoubleClass, {2, 2}, 2},
        {"uint8 by value", [] { return Fill<std::uint8_t>(2, 2, 1); }, {}, zoraru::kSingleClass, {2, 2}, 2},
        {"sz = [2 3]", [] { return Fill<double>(2, 2, 1); }, {[] { return Row({2, 3}); }}, zoraru::kDoubleClass,
         {2, 3}, 4 / std::sqrt(6.0)},
        {"rows, columns", [] { return Fill<double>(2, 2, 1); }, {[] { return N(2); }, [] { return N(3); }},
         zoraru::kDoubleClass, {2, 3}, 4 / std::sqrt(6.0)},
        {"cropped to [1 1]", [] { return Fill<double>(2, 2, 1); }, {[] { return Row({1, 1}); }},
         zoraru::kDoubleClass, {1, 1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Array fwd = Text("Fwd"), image = c.image();
        std::vector<Array> sizes;
        std::vector<const mxArray*> in = {fwd.get(), image.get()};
        for (const auto& s : c.size) {
            sizes.push_back(s());
            in.push_back(sizes.back().get());
        }
        std::vector<Array> out = Outputs("DCT2Mex", 1, in);
        ASSERT_TRUE(out[0]);
        EXPECT_EQ(ClassOf(out[0].get()), c.cls);
        EXPECT_EQ(zoraru::Dims(out[0].get()), c.dims);
        std::vector<double> v = Values(out[0].get());
        EXPECT_NEAR(v[0], c.dc, 1e-6);
        if (c.dims == Dims({2, 2})) {
            for (std::size_t k = 1; k < v.size(); ++k) EXPECT_NEAR(v[k], 0, 1e-6);
        }
    }
}

TEST_F(IndexStatementsC, DctMtxRowsAreFrequencies) {
    // N = 3: D(k, n) = c(k) sqrt(2/3) cos(pi (2n + 1) k / 6); row 1 is 1/sqrt(3),
    // D(2, 1) = sqrt(2/3) cos(pi/6) = 1/sqrt(2), D(2, 3) = -1/sqrt(2).
    Array n = N(3);
    std::vector<Array> out = Outputs("DctMtxMex", 1, {n.get()});
    ASSERT_TRUE(out[0]);
    EXPECT_EQ(ClassOf(out[0].get()), zoraru::kDoubleClass);
    EXPECT_EQ(zoraru::Dims(out[0].get()), Dims({3, 3}));
    EXPECT_NEAR(At(out[0].get(), 1, 2), 1 / std::sqrt(3.0), 1e-15);
    EXPECT_NEAR(At(out[0].get(), 2, 1), 1 / std::sqrt(2.0), 1e-15);
    EXPECT_NEAR(At(out[0].get(), 2, 2), 0, 1e-15);
    EXPECT_NEAR(At(out[0].get(), 2, 3), -1 / std::sqrt(2.0), 1e-15);
}

TEST_F(IndexStatementsC, DWT2GivesFourSingleHalvesAndTheInverseDoubles) {
    // Haar on a 4 x 4 image of ones: approximation 2 (the orthonormal pair).
    Array fwd = Text("Fwd"), image = Fill<std::uint8_t>(4, 4, 1), haar = Text("haar");
    std::vector<Array> parts = Outputs("DWT2Mex", 4, {fwd.get(), image.get(), haar.get()});
    ASSERT_TRUE(parts[3]);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(ClassOf(parts[k].get()), zoraru::kSingleClass);
        EXPECT_EQ(zoraru::Dims(parts[k].get()), Dims({2, 2}));
    }
    for (double v : Values(parts[0].get())) EXPECT_NEAR(v, 2, 1e-6);
    // The border: "db4" (taps (1 + s, 3 + s, 3 - s, 1 - s) / (4 sqrt 2), s = sqrt 3)
    // reaches one sample past the 4 x 4 image. By default, as with "const", that sample
    // is 0 and each output sees three taps: (7 - s) / (4 sqrt 2) on one side, (7 + s) /
    // (4 sqrt 2) on the other, their products in two dimensions; "symmetric" keeps the
    // constant, 2.
    const double s3 = std::sqrt(3.0), lo = (7 - s3) / (4 * std::sqrt(2.0)), hi = (7 + s3) / (4 * std::sqrt(2.0));
    Array db4 = Text("db4"), ones = Fill<double>(4, 4, 1);
    for (const char* border : {"", "const", "symmetric"}) {
        SCOPED_TRACE(border);
        Array word = Text(border);
        std::vector<const mxArray*> in = {fwd.get(), ones.get(), db4.get()};
        if (*border) in.push_back(word.get());
        std::vector<Array> a = Outputs("DWT2Mex", 4, in);
        ASSERT_TRUE(a[0]);
        const std::vector<double> got = Values(a[0].get());
        const std::vector<double> want = std::string(border) == "symmetric"
                                             ? std::vector<double>(4, 2)
                                             : std::vector<double>({lo * lo, lo * hi, lo * hi, hi * hi});
        for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(got[k], want[k], 1e-5) << k;
    }
    Array inv = Text("Inv");
    std::vector<Array> back =
        Outputs("DWT2Mex", 1, {inv.get(), parts[0].get(), parts[1].get(), parts[2].get(), parts[3].get(), haar.get()});
    ASSERT_TRUE(back[0]);
    EXPECT_EQ(ClassOf(back[0].get()), zoraru::kSingleClass);
    EXPECT_EQ(zoraru::Dims(back[0].get()), Dims({4, 4}));
    for (double v : Values(back[0].get())) EXPECT_NEAR(v, 1, 1e-6);
}

TEST_F(IndexStatementsC, Psf2OtfMovesTheCentreToTheOriginAndOtf2PsfMovesItBack) {
    // A 3 x 3 delta at its centre (2, 2) = floor(3/2) + 1 is at the origin after the
    // move: its transform is 1 everywhere, also padded to 4 x 4.
    Array psf = Mat<std::uint8_t>(3, 3, {0, 0, 0, 0, 1, 0, 0, 0, 0}), sz = Row({4, 4});
    std::vector<Array> otf = Outputs("Psf2OtfMex", 1, {psf.get(), sz.get()});
    ASSERT_TRUE(otf[0]);
    EXPECT_EQ(ClassOf(otf[0].get()), zoraru::kDoubleClass);
    EXPECT_EQ(zoraru::Dims(otf[0].get()), Dims({4, 4}));
    EXPECT_EQ(Values(otf[0].get()), std::vector<double>(16, 1.0));
    // A delta one column right of the centre: F(1, 2) = exp(-2 pi i / 3), not 1.
    Array right = Mat<double>(3, 3, {0, 0, 0, 0, 0, 1, 0, 0, 0});
    std::vector<Array> shifted = Outputs("Psf2OtfMex", 1, {right.get()});
    ASSERT_TRUE(shifted[0]);
    ASSERT_TRUE(_mx2qv_IsComplex(shifted[0].get()));
    EXPECT_NEAR(zoraru::Real<double>(shifted[0].get())[3], std::cos(2 * kPi / 3), 1e-12);
    EXPECT_NEAR(zoraru::Imag<double>(shifted[0].get())[3], -std::sin(2 * kPi / 3), 1e-12);
    // Back: ones(4, 4) cut to 3 x 3 is the delta at (2, 2).
    Array ones = Fill<double>(4, 4, 1), three = Row({3, 3});
    std::vector<Array> back = Outputs("Otf2PsfMex", 1, {ones.get(), three.get()});
    ASSERT_TRUE(back[0]);
    EXPECT_EQ(ClassOf(back[0].get()), zoraru::kDoubleClass);
    std::vector<double> v = Values(back[0].get());
    ASSERT_EQ(v.size(), 9u);
    for (std::size_t k = 0; k < 9; ++k) EXPECT_NEAR(v[k], k == 4 ? 1 : 0, 1e-12) << k;
}

// The circular convolution of an m x n image with a 3 x 3 kernel centred on (2, 2).
std::vector<double> Blur(const std::vector<double>& image, unsigned m, unsigned n, const std::vector<double>& k3) {
    std::vector<double> out(m * n, 0);
    for (unsigned r = 0; r < m; ++r)
        for (unsigned c = 0; c < n; ++c)
            for (int i = -1; i <= 1; ++i)
                for (int j = -1; j <= 1; ++j)
                    out[r + m * c] += k3[(i + 1) + 3 * (j + 1)] * image[(r + m - i) % m + m * ((c + n - j) % n)];
    return out;
}

TEST_F(IndexStatementsC, DeconvolutionsKeepTheClassAndTheirDefaults) {
    // Wiener with nsr 0 (the default) inverts a circular blur whose transform has no zero.
    const unsigned m = 8, n = 8;
    std::vector<double> image(m * n);
    for (unsigned k = 0; k < image.size(); ++k) image[k] = double((k * 37) % 11) / 10.0;
    const std::vector<double> kernel = {0, 0.1, 0, 0.1, 0.6, 0.1, 0, 0.1, 0};
    Array blurred = zoraru::MakeNumeric<double>(Blur(image, m, n, kernel), {m, n});
    Array psf = zoraru::MakeNumeric<double>(kernel, {3, 3});
    std::vector<Array> w = Outputs("DeconvWienerMex", 1, {blurred.get(), psf.get()});
    ASSERT_TRUE(w[0]);
    EXPECT_EQ(ClassOf(w[0].get()), zoraru::kDoubleClass);
    const std::vector<double> restored = Values(w[0].get());
    for (std::size_t k = 0; k < image.size(); ++k) EXPECT_NEAR(restored[k], image[k], 1e-4) << k;

    // The image's class comes back from each; the blind one's PSF is single, psf0's
    // size, sum 1.
    std::vector<double> ramp(64);
    for (unsigned k = 0; k < 64; ++k) ramp[k] = 10 + 3 * k;
    Array u8 = Mat<std::uint8_t>(8, 8, ramp);
    Array box = Fill<double>(3, 3, 1.0 / 9);
    for (const char* name : {"DeconvWienerMex", "DeconvLRMex", "DeconvBlindMex", "EdgeTaperMex"}) {
        SCOPED_TRACE(name);
        std::vector<Array> out = Outputs(name, std::string(name) == "DeconvBlindMex" ? 2 : 1, {u8.get(), box.get()});
        ASSERT_TRUE(out[0]);
        EXPECT_EQ(ClassOf(out[0].get()), zoraru::kUint8Class);
        EXPECT_EQ(zoraru::Dims(out[0].get()), Dims({8, 8}));
        if (std::string(name) == "DeconvBlindMex") {
            ASSERT_TRUE(out[1]);
            EXPECT_EQ(ClassOf(out[1].get()), zoraru::kSingleClass);
            EXPECT_EQ(zoraru::Dims(out[1].get()), Dims({3, 3}));
            const std::vector<double> p = Values(out[1].get());
            EXPECT_NEAR(std::accumulate(p.begin(), p.end(), 0.0), 1, 1e-5);
        }
    }
    // Ten iterations by default: the call without them is the call with 10, not with 1.
    for (const char* name : {"DeconvLRMex", "DeconvBlindMex"}) {
        SCOPED_TRACE(name);
        Array ten = N(10), one = N(1);
        const int nlhs = std::string(name) == "DeconvBlindMex" ? 2 : 1;
        std::vector<Array> byDefault = Outputs(name, nlhs, {u8.get(), box.get()});
        std::vector<Array> byTen = Outputs(name, nlhs, {u8.get(), box.get(), ten.get()});
        std::vector<Array> byOne = Outputs(name, nlhs, {u8.get(), box.get(), one.get()});
        ASSERT_TRUE(byDefault[0] && byTen[0] && byOne[0]);
        EXPECT_EQ(Values(byDefault[0].get()), Values(byTen[0].get()));
        EXPECT_NE(Values(byDefault[0].get()), Values(byOne[0].get()));
    }
    // Lucy-Richardson damping is of the image's class, in its units.
    Array ten = N(10), damping = N(5);
    Refused("DeconvLRMex", 1, {u8.get(), box.get(), ten.get(), damping.get()},
            "Damping argument must be of the same class as the image");
    Array damping8 = Mat<std::uint8_t>(1, 1, {5});
    EXPECT_TRUE(Outputs("DeconvLRMex", 1, {u8.get(), box.get(), ten.get(), damping8.get()})[0]);
    // EdgeTaper blends an image into its blurred copy: a flat image stays flat.
    Array flat = Fill<std::uint8_t>(8, 8, 100);
    std::vector<Array> t = Outputs("EdgeTaperMex", 1, {flat.get(), box.get()});
    ASSERT_TRUE(t[0]);
    EXPECT_EQ(Values(t[0].get()), std::vector<double>(64, 100));
}

TEST_F(IndexStatementsC, DemosaicReadsThePatternRowByRowFromTheTopLeft) {
    // A flat colour (red 200, green 100, blue 50) sampled through each pattern: every
    // plane comes back flat in the interior when the pattern is read as named.
    const unsigned m = 6, n = 6;
    for (const std::string pattern : {"RGGB", "BGGR", "GRBG", "GBRG"}) {
        SCOPED_TRACE(pattern);
        std::vector<std::uint8_t> mosaic(m * n);
        for (unsigned r = 0; r < m; ++r)
            for (unsigned c = 0; c < n; ++c) {
                const char colour = pattern[2 * (r % 2) + (c % 2)];
                mosaic[r + m * c] = colour == 'R' ? 200 : colour == 'G' ? 100 : 50;
            }
        Array image = zoraru::MakeNumeric<std::uint8_t>(mosaic, {m, n}), word = Text(pattern);
        std::vector<Array> out = Outputs("DemosaicMex", 1, {image.get(), word.get()});
        ASSERT_TRUE(out[0]);
        EXPECT_EQ(ClassOf(out[0].get()), zoraru::kUint8Class);
        EXPECT_EQ(zoraru::Dims(out[0].get()), Dims({m, n, 3}));
        const std::vector<double> v = Values(out[0].get());
        const double planes[3] = {200, 100, 50};
        for (unsigned p = 0; p < 3; ++p)
            for (unsigned r = 2; r < m - 2; ++r)
                for (unsigned c = 2; c < n - 2; ++c) EXPECT_EQ(v[r + m * c + m * n * p], planes[p]) << p << r << c;
    }
}

// ---- Projections ---------------------------------------------------------------------------

// The row, from 1, of a column's largest element.
unsigned ArgMaxInColumn(const mxArray* a, unsigned column) {
    const unsigned m = _mx2qv_GetM(a);
    const std::vector<double> v = Values(a);
    const auto first = v.begin() + std::ptrdiff_t(m) * (column - 1);
    return unsigned(std::max_element(first, first + m) - first) + 1;
}

TEST_F(IndexStatementsC, RadonMeasuresAnglesFromTheXAxisAndBinsFromTheCentrePixel) {
    // One pixel in a 4 x 4 image (centre pixel (2, 2) = floor((4 + 1) / 2)): at row 1,
    // column 4 it lies 2 right of and 1 above the centre. At 0 degrees it projects onto
    // x = 2, at 90 degrees (counter-clockwise, y up) onto 1.
    std::vector<double> pixels(16, 0);
    pixels[0 + 4 * 3] = 1;
    Array image = zoraru::MakeNumeric<double>(pixels, {4, 4}), theta = Row({0, 90});
    std::vector<Array> out = Outputs("RadonMex", 2, {image.get(), theta.get()});
    ASSERT_TRUE(out[1]);
    const std::vector<double> xp = Values(out[1].get());
    ASSERT_EQ(_mx2qv_GetN(out[0].get()), 2) << "a column per angle";
    EXPECT_EQ(xp[ArgMaxInColumn(out[0].get(), 1) - 1], 2);
    EXPECT_EQ(xp[ArgMaxInColumn(out[0].get(), 2) - 1], 1);
    EXPECT_EQ(ClassOf(out[0].get()), zoraru::kDoubleClass);
    // theta = 0:179 by default: 180 columns; a single image gives single projections.
    Array single = zoraru::MakeNumeric<float>(std::vector<float>(16, 1.0f), {4, 4});
    std::vector<Array> all = Outputs("RadonMex", 1, {single.get()});
    ASSERT_TRUE(all[0]);
    EXPECT_EQ(_mx2qv_GetN(all[0].get()), 180);
    EXPECT_EQ(ClassOf(all[0].get()), zoraru::kSingleClass);
}

TEST_F(IndexStatementsC, iRadonCentresItsImageOnPixelHalfN) {
    // A point 2 rows above and 2 columns right of RadonMex's centre pixel (5, 5) of a
    // 9 x 9 image, projected at 0, 5, ..., 175 degrees (a column per angle) and back:
    // the reconstruction's largest element is 2 rows above and 2 columns right of its
    // own centre pixel, (floor(N/2), floor(N/2)) from 1 for an N x N output: one row
    // and column before RadonMex's for odd N, the same for even N.
    std::vector<double> pixels(81, 0);
    pixels[2 + 9 * 6] = 1;  // row 3, column 7
    std::vector<double> angles;
    for (int a = 0; a < 180; a += 5) angles.push_back(a);
    Array image = zoraru::MakeNumeric<double>(pixels, {9, 9}), theta = Row(angles);
    std::vector<Array> r = Outputs("RadonMex", 1, {image.get(), theta.get()});
    ASSERT_TRUE(r[0]);
    for (const unsigned n : {9u, 10u}) {
        SCOPED_TRACE(n);
        Array outputSize = Text("OutputSize"), size = N(n);
        std::vector<Array> back = Outputs("iRadonMex", 2, {r[0].get(), theta.get(), outputSize.get(), size.get()});
        ASSERT_TRUE(back[1]);
        EXPECT_EQ(ClassOf(back[0].get()), zoraru::kDoubleClass);
        EXPECT_EQ(zoraru::Dims(back[0].get()), Dims({n, n}));
        const std::vector<double> v = Values(back[0].get());
        const std::ptrdiff_t peak = std::max_element(v.begin(), v.end()) - v.begin();
        EXPECT_EQ(peak % n + 1, n / 2 - 2) << "row";
        EXPECT_EQ(peak / n + 1, n / 2 + 2) << "column";
    }
    // Projections of another class give a single image.
    Array r8 = zoraru::MakeNumeric<std::uint8_t>(std::vector<std::uint8_t>(15 * 4, 1), {15, 4}),
          theta4 = Row({0, 45, 90, 135});
    std::vector<Array> single = Outputs("iRadonMex", 1, {r8.get(), theta4.get()});
    ASSERT_TRUE(single[0]);
    EXPECT_EQ(ClassOf(single[0].get()), zoraru::kSingleClass);
    // The default size: 2 floor(rows(R) / (2 sqrt 2)).
    std::vector<Array> byDefault = Outputs("iRadonMex", 1, {r[0].get(), theta.get()});
    ASSERT_TRUE(byDefault[0]);
    const unsigned expected = 2 * unsigned(std::floor(_mx2qv_GetM(r[0].get()) / (2 * std::sqrt(2.0))));
    EXPECT_EQ(zoraru::Dims(byDefault[0].get()), Dims({expected, expected}));
}

TEST_F(IndexStatementsC, FanBeamDefaultsAndItsReconstruction) {
    // Defaults: sensors on an arc 1 degree apart, rotations 0, 1, ..., 359 degrees;
    // one row per sensor, one column per rotation.
    Array image = Fill<double>(9, 9, 0), d = N(20);
    std::vector<Array> out = Outputs("FanBeamMex", 3, {image.get(), d.get()});
    ASSERT_TRUE(out[2]);
    const std::vector<double> sensors = Values(out[1].get()), angles = Values(out[2].get());
    ASSERT_EQ(angles.size(), 360u);
    for (std::size_t k = 0; k < angles.size(); ++k) EXPECT_EQ(angles[k], double(k));
    EXPECT_EQ(zoraru::Dims(out[0].get()), Dims({unsigned(sensors.size()), 360}));
    ASSERT_GE(sensors.size(), 3u);
    for (std::size_t k = 1; k < sensors.size(); ++k) EXPECT_NEAR(sensors[k] - sensors[k - 1], 1, 1e-12);
    EXPECT_NEAR(sensors.front(), -sensors.back(), 1e-12) << "centred on the central ray";
    // "Line" with a spacing of 2: sensor positions 2 pixels apart.
    Array geometry = Text("FanSensorGeometry"), line = Text("Line"), spacing = Text("FanSensorSpacing"), two = N(2);
    std::vector<Array> lined =
        Outputs("FanBeamMex", 2, {image.get(), d.get(), geometry.get(), line.get(), spacing.get(), two.get()});
    ASSERT_TRUE(lined[1]);
    const std::vector<double> positions = Values(lined[1].get());
    ASSERT_GE(positions.size(), 3u);
    for (std::size_t k = 1; k < positions.size(); ++k) EXPECT_NEAR(positions[k] - positions[k - 1], 2, 1e-12);

    // A point 4 rows above and 3 columns right of the centre pixel (11, 11) and back:
    // the double reconstruction's largest element is as far from its own centre pixel
    // (floor(N/2), floor(N/2)) = (10, 10), as iRadonMex's.
    std::vector<double> pixels(21 * 21, 0);
    pixels[6 + 21 * 13] = 1;  // row 7, column 14
    Array point = zoraru::MakeNumeric<double>(pixels, {21, 21}), d40 = N(40), size21 = Text("OutputSize"), n21 = N(21);
    std::vector<Array> f = Outputs("FanBeamMex", 1, {point.get(), d40.get()});
    ASSERT_TRUE(f[0]);
    std::vector<Array> back = Outputs("iFanBeamMex", 2, {f[0].get(), d40.get(), size21.get(), n21.get()});
    ASSERT_TRUE(back[0]);
    EXPECT_EQ(ClassOf(back[0].get()), zoraru::kDoubleClass);
    EXPECT_EQ(zoraru::Dims(back[0].get()), Dims({21, 21}));
    const std::vector<double> v = Values(back[0].get());
    EXPECT_EQ(std::max_element(v.begin(), v.end()) - v.begin(), 5 + 21 * 12);
}

TEST_F(IndexStatementsC, PhantomDefaultsAndAxes) {
    // Defaults: 256 x 256, "modified shepp-logan", whose intensities are 1, -0.98,
    // -0.02, ...; "shepp-logan" has 1, -0.8, -0.2, ....
    std::vector<Array> byDefault = Outputs("PhantomMex", 2, {});
    ASSERT_TRUE(byDefault[1]);
    EXPECT_EQ(zoraru::Dims(byDefault[0].get()), Dims({256, 256}));
    EXPECT_EQ(ClassOf(byDefault[0].get()), zoraru::kDoubleClass);
    EXPECT_EQ(_mx2qv_GetN(byDefault[1].get()), 6);
    EXPECT_EQ(At(byDefault[1].get(), 2, 1), -0.98);
    Array original = Text("shepp-logan"), n = N(16);
    std::vector<Array> named = Outputs("PhantomMex", 2, {original.get()});
    ASSERT_TRUE(named[1]);
    EXPECT_EQ(zoraru::Dims(named[0].get()), Dims({256, 256}));
    EXPECT_EQ(At(named[1].get(), 2, 1), -0.8);
    std::vector<Array> sized = Outputs("PhantomMex", 1, {n.get()});
    ASSERT_TRUE(sized[0]);
    EXPECT_EQ(zoraru::Dims(sized[0].get()), Dims({16, 16}));
    // A small disc at x = 0.5, y = 0.5 in a 21 x 21 image: column j from 0 at
    // -1 + 2j/20, row i at 1 - 2i/20, so the disc is at row 6, column 16 (from 1):
    // right of and above the centre.
    Array table = Row({1, 0.05, 0.05, 0.5, 0.5, 0}), n21 = N(21);
    std::vector<Array> disc = Outputs("PhantomMex", 1, {table.get(), n21.get()});
    ASSERT_TRUE(disc[0]);
    EXPECT_EQ(At(disc[0].get(), 6, 16), 1);
    EXPECT_EQ(At(disc[0].get(), 16, 16), 0);
    EXPECT_EQ(At(disc[0].get(), 6, 6), 0);
    const std::vector<double> v = Values(disc[0].get());
    EXPECT_EQ(std::accumulate(v.begin(), v.end(), 0.0), 1) << "the disc holds one pixel centre";
}

// ---- Features -----------------------------------------------------------------------------

// An n x n image of `top` in rows and columns n/4 + 1 .. 3n/4, 0 around.
template <class T>
Array Square(unsigned n, double top) {
    std::vector<T> v(n * n, T(0));
    for (unsigned c = n / 4; c < 3 * n / 4; ++c)
        for (unsigned r = n / 4; r < 3 * n / 4; ++r) v[r + n * c] = static_cast<T>(top);
    return zoraru::MakeNumeric<T>(v, {n, n});
}

TEST_F(IndexStatementsC, EdgeThresholdsAreForTheImageMappedOntoZeroOne) {
    // A uint8 square of 255 and a double square of 1 are the same image mapped onto
    // [0, 1]: the same edges and the same threshold, given or returned.
    for (const char* method : {"Sobel", "Prewitt", "Roberts", "Canny"}) {
        SCOPED_TRACE(method);
        Array word = Text(method), u8 = Square<std::uint8_t>(16, 255), f64 = Square<double>(16, 1);
        std::vector<Array> a = Outputs("EdgeMex", 2, {word.get(), u8.get()});
        std::vector<Array> b = Outputs("EdgeMex", 2, {word.get(), f64.get()});
        ASSERT_TRUE(a[1] && b[1]);
        EXPECT_EQ(ClassOf(a[0].get()), zoraru::kLogicalClass);
        EXPECT_EQ(Values(a[0].get()), Values(b[0].get()));
        EXPECT_EQ(Values(a[1].get()), Values(b[1].get()));
        EXPECT_EQ(Values(a[1].get()).size(), std::string(method) == "Canny" ? 2u : 1u);
        // The returned threshold given back gives the same edges.
        std::vector<Array> again = Outputs("EdgeMex", 1, {word.get(), u8.get(), a[1].get()});
        ASSERT_TRUE(again[0]);
        EXPECT_EQ(Values(again[0].get()), Values(a[0].get()));
        const std::vector<double> e = Values(a[0].get());
        EXPECT_GT(std::accumulate(e.begin(), e.end(), 0.0), 0) << "the step is found";
    }
    // Canny's one threshold t: [0.4 t, t].
    Array canny = Text("Canny"), image = Square<double>(16, 1), t = N(0.5);
    std::vector<Array> c = Outputs("EdgeMex", 2, {canny.get(), image.get(), t.get()});
    ASSERT_TRUE(c[1]);
    ASSERT_EQ(Values(c[1].get()).size(), 2u);
    EXPECT_NEAR(Values(c[1].get())[0], 0.2, 1e-7);
    EXPECT_NEAR(Values(c[1].get())[1], 0.5, 1e-7);
    // "LoG": sigma follows the threshold (the fourth input); at most two outputs.
    Array log = Text("LoG"), none = zoraru::MakeNumeric<double>({}, {0, 0}), sigma1 = N(1), sigma3 = N(3);
    std::vector<Array> s1 = Outputs("EdgeMex", 1, {log.get(), image.get(), none.get(), sigma1.get()});
    std::vector<Array> s3 = Outputs("EdgeMex", 1, {log.get(), image.get(), none.get(), sigma3.get()});
    ASSERT_TRUE(s1[0] && s3[0]);
    EXPECT_NE(Values(s1[0].get()), Values(s3[0].get()));
    Refused("EdgeMex", 3, {log.get(), image.get()}, "LoG Crossing Edge: number of output arguments must be at most 2.");
}

TEST_F(IndexStatementsC, CornerDefaultsAndTheMappedIntegerImage) {
    // A square of 255 in uint8 and of 1 in single: the same measure, in single.
    std::vector<double> sq(64, 0);
    for (unsigned r = 2; r < 6; ++r)
        for (unsigned c = 2; c < 6; ++c) sq[r * 8 + c] = 1;
    std::vector<double> sq255(sq);
    for (double& x : sq255) x *= 255;
    Array u8 = Mat<std::uint8_t>(8, 8, sq255), f32 = Mat<float>(8, 8, sq), f64 = Mat<double>(8, 8, sq);
    std::vector<Array> a = Outputs("CornerMex", 1, {u8.get()});
    std::vector<Array> b = Outputs("CornerMex", 1, {f32.get()});
    std::vector<Array> c = Outputs("CornerMex", 1, {f64.get()});
    ASSERT_TRUE(a[0] && b[0] && c[0]);
    EXPECT_EQ(ClassOf(a[0].get()), zoraru::kSingleClass);
    EXPECT_EQ(ClassOf(c[0].get()), zoraru::kDoubleClass);
    EXPECT_EQ(Values(a[0].get()), Values(b[0].get()));
    // The defaults: "Harris", k = 0.04, five Gaussian taps of sigma 1.5 (sum 1).
    std::vector<double> taps(5);
    for (int i = -2; i <= 2; ++i) taps[i + 2] = std::exp(-i * i / (2 * 1.5 * 1.5));
    const double sum = std::accumulate(taps.begin(), taps.end(), 0.0);
    for (double& x : taps) x /= sum;
    Array harris = Text("Harris"), kName = Text("SensitivityFactor"), k = N(0.04), cName = Text("FilterCoefficients"),
          coefficients = Row(taps), k2 = N(0.2), minEig = Text("MinimumEigenvalue");
    std::vector<Array> spelled =
        Outputs("CornerMex", 1, {f64.get(), harris.get(), kName.get(), k.get(), cName.get(), coefficients.get()});
    ASSERT_TRUE(spelled[0]);
    const std::vector<double> x = Values(c[0].get()), y = Values(spelled[0].get());
    for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(x[i], y[i], 1e-12) << i;
    std::vector<Array> otherK = Outputs("CornerMex", 1, {f64.get(), harris.get(), kName.get(), k2.get()});
    ASSERT_TRUE(otherK[0]);
    EXPECT_NE(Values(otherK[0].get()), x);
    // k is Harris's only: "MinimumEigenvalue" refuses it.
    Refused("CornerMex", 1, {f64.get(), minEig.get(), kName.get(), k2.get()},
            "'ScaleFactor' property is only applicable to 'Harris' corners.");
}

TEST_F(IndexStatementsC, HoughLinesAreColumnCosPlusRowSinFromZero) {
    // A vertical line in column 4 (from 1) of a 40 x 40 image: column 3 from 0, so
    // column cos(0) + row sin(0) = 3: the peak is at theta 0, rho 3.
    std::vector<int> v(1600, 0);
    for (unsigned r = 0; r < 40; ++r) v[r * 40 + 3] = 1;
    Array bw = LogicalMat(40, 40, v), transform = Text("HoughTransform"), peaks = Text("HoughPeaks"),
          lines = Text("HoughLines"), pixels = Text("HoughPixels"), minLength = Text("MinLength"), ten = N(10);
    std::vector<Array> h = Outputs("HoughMex", 3, {transform.get(), bw.get()});
    ASSERT_TRUE(h[2]);
    const std::vector<double> theta = Values(h[1].get()), rho = Values(h[2].get());
    EXPECT_EQ(theta.front(), -90);
    std::vector<Array> p = Outputs("HoughMex", 1, {peaks.get(), h[0].get()});
    ASSERT_TRUE(p[0]);
    ASSERT_EQ(zoraru::Dims(p[0].get()), Dims({1, 2}));
    const std::vector<double> peak = Values(p[0].get());  // [rho index, theta index] from 1
    EXPECT_EQ(rho[std::size_t(peak[0]) - 1], 3);
    EXPECT_EQ(theta[std::size_t(peak[1]) - 1], 0);
    // The segment's ends, [x y] = [column row] from 1.
    std::vector<Array> s =
        Outputs("HoughMex", 1, {lines.get(), bw.get(), h[1].get(), h[2].get(), p[0].get(), minLength.get(), ten.get()});
    ASSERT_TRUE(s[0]);
    ASSERT_EQ(_mx2qv_GetN(s[0].get()) * _mx2qv_GetM(s[0].get()), 1);
    std::vector<double> ends = Values(Field(s[0].get(), "point1"));
    const std::vector<double> end2 = Values(Field(s[0].get(), "point2"));
    ends.insert(ends.end(), end2.begin(), end2.end());
    std::vector<double> sorted = {std::min(ends[1], ends[3]), std::max(ends[1], ends[3])};
    EXPECT_EQ(ends[0], 4);
    EXPECT_EQ(ends[2], 4);
    EXPECT_EQ(sorted, std::vector<double>({1, 40}));
    // The bin's pixels, n x 2 [x y].
    std::vector<Array> px = Outputs("HoughMex", 1, {pixels.get(), bw.get(), h[1].get(), h[2].get(), p[0].get()});
    ASSERT_TRUE(px[0]);
    ASSERT_EQ(zoraru::Dims(px[0].get()), Dims({40, 2}));
    for (unsigned k = 1; k <= 40; ++k) EXPECT_EQ(At(px[0].get(), k, 1), 4);
}

// HoughLines' defaults, "FillGap" 20 and "MinLength" 40, on one vertical line in column 4
// (from 1) of a 101 x 8 image, its pixels in rows 0-39, 60-70 and 90-100 (from 0). Pixels
// 21 apart (rows 39 and 60) are not joined, 20 apart (70 and 90) are; the run 0-39 has its
// ends 39 apart and is dropped, the joined run 60-100 has them 40 apart and is kept: one
// segment, [x y] from 1, from [4 61] to [4 101], at theta 0 and rho 3.
TEST_F(IndexStatementsC, HoughLinesJoinGapsUpToTwentyAndKeepSegmentsFromFortyByDefault) {
    const long live = zoraru::LiveArrays();
    {
        std::vector<int> v(101 * 8, 0);
        for (unsigned r = 0; r <= 100; ++r)
            if (r <= 39 || (r >= 60 && r <= 70) || r >= 90) v[r * 8 + 3] = 1;
        Array bw = LogicalMat(101, 8, v), transform = Text("HoughTransform"), lines = Text("HoughLines");
        std::vector<Array> h = Outputs("HoughMex", 3, {transform.get(), bw.get()});
        ASSERT_TRUE(h[2]);
        // The line's bin, [rho index, theta index] from 1.
        const std::vector<double> theta = Values(h[1].get()), rho = Values(h[2].get());
        const auto t = std::find(theta.begin(), theta.end(), 0.0);
        const auto r = std::find(rho.begin(), rho.end(), 3.0);
        ASSERT_TRUE(t != theta.end() && r != rho.end());
        Array peak = Mat<double>(1, 2, {double(r - rho.begin() + 1), double(t - theta.begin() + 1)});
        std::vector<Array> s = Outputs("HoughMex", 1, {lines.get(), bw.get(), h[1].get(), h[2].get(), peak.get()});
        ASSERT_TRUE(s[0]);
        ASSERT_EQ(zoraru::Dims(s[0].get()), Dims({1, 1}));
        EXPECT_EQ(Values(Field(s[0].get(), "point1")), std::vector<double>({4, 61}));
        EXPECT_EQ(Values(Field(s[0].get(), "point2")), std::vector<double>({4, 101}));
        EXPECT_EQ(Values(Field(s[0].get(), "theta")), std::vector<double>({0}));
        EXPECT_EQ(Values(Field(s[0].get(), "rho")), std::vector<double>({3}));
    }
    EXPECT_EQ(zoraru::LiveArrays(), live);
}

// A one-stage cascade of one classifier over an h x w window of the engine that
// accepts every window.
Array AcceptAll(double h, double w) {
    Array s = zoraru::MakeStruct(
        {1, 1}, {"stageThreshold", "rects", "weights", "thresholds", "below", "above", "counts"});
    zoraru::SetField(s, 0, "stageThreshold", N(-1));
    zoraru::SetField(s, 0, "rects", Mat<double>(2, 4, {0, 0, h, w, 0, 0, h, w}));
    zoraru::SetField(s, 0, "weights", zoraru::MakeNumeric<double>({1, 1}, {2, 1}));
    zoraru::SetField(s, 0, "thresholds", N(0));
    zoraru::SetField(s, 0, "below", N(0));
    zoraru::SetField(s, 0, "above", N(0));
    zoraru::SetField(s, 0, "counts", N(2));
    return s;
}

TEST_F(IndexStatementsC, HaarBoxesGiveTheRowFirstFromZero) {
    // A 3 x 3 window on a 4 x 6 image at scale 1: 2 x 4 positions, x the row (0 or 1)
    // and y the column (0 .. 3) of the window's first pixel; the far corner 3 beyond.
    Array image = Fill<std::uint8_t>(4, 6, 100), model = AcceptAll(3, 3);
    std::vector<Array> out = Outputs("HaarClassifierMex", 1, {image.get(), model.get()});
    ASSERT_TRUE(out[0]);
    EXPECT_EQ(ClassOf(out[0].get()), zoraru::kDoubleClass);
    ASSERT_EQ(zoraru::Dims(out[0].get()), Dims({8, 4}));
    std::vector<std::vector<double>> boxes;
    for (unsigned k = 1; k <= 8; ++k)
        boxes.push_back({At(out[0].get(), k, 1), At(out[0].get(), k, 2), At(out[0].get(), k, 3), At(out[0].get(), k, 4)});
    std::sort(boxes.begin(), boxes.end());
    std::vector<std::vector<double>> expected;
    for (double x = 0; x < 2; ++x)
        for (double y = 0; y < 4; ++y) expected.push_back({x, y, x + 3, y + 3});
    EXPECT_EQ(boxes, expected);
}

// ---- Regions, graphs and regions of interest -------------------------------------------------

TEST_F(IndexStatementsC, RegionPropertiesPointsAndOrientation) {
    // Label 1: a horizontal bar in row 2, columns 2 to 4; label 2: a vertical bar in
    // column 6, rows 1 to 4; label 3: a diagonal falling to the right (rows 5 to 7 at
    // columns 1 to 3); label 4: a diagonal rising to the right (rows 7 to 5 at columns
    // 5 to 7).
    Array labels = Mat<double>(7, 7, {0, 0, 0, 0, 0, 2, 0,  //
                                      0, 1, 1, 1, 0, 2, 0,  //
                                      0, 0, 0, 0, 0, 2, 0,  //
                                      0, 0, 0, 0, 0, 2, 0,  //
                                      3, 0, 0, 0, 0, 0, 4,  //
                                      0, 3, 0, 0, 0, 4, 0,  //
                                      0, 0, 3, 0, 4, 0, 0});
    Array centroid = Text("Centroid"), box = Text("BoundingBox"), orientation = Text("Orientation");
    std::vector<Array> out = Outputs("RegionPropertiesMex", 1, {labels.get(), centroid.get(), box.get(), orientation.get()});
    ASSERT_TRUE(out[0]);
    ASSERT_EQ(zoraru::Dims(out[0].get()), Dims({4, 1}));
    // [column row] from 1; the box from the pixel edges: [left top width height].
    EXPECT_EQ(Values(Field(out[0].get(), "Centroid")), std::vector<double>({3, 2}));
    EXPECT_EQ(Values(Field(out[0].get(), "BoundingBox")), std::vector<double>({1.5, 1.5, 3, 1}));
    EXPECT_EQ(Values(Field(out[0].get(), "Centroid", 1)), std::vector<double>({6, 2.5}));
    // Orientation: degrees from the row direction (along a row, toward higher
    // columns), counter-clockwise as the image is shown (rows downward).
    const double expected[4] = {0, 90, -45, 45};
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(Values(Field(out[0].get(), "Orientation", k))[0], expected[k], 1e-9) << "label " << k + 1;
    // Alone: Area, Centroid and BoundingBox; "all": 22 properties.
    std::vector<Array> plain = Outputs("RegionPropertiesMex", 1, {labels.get()});
    ASSERT_TRUE(plain[0]);
    EXPECT_EQ(FieldNames(plain[0].get()), std::vector<std::string>({"Area", "Centroid", "BoundingBox"}));
    Array all = Text("all");
    std::vector<Array> every = Outputs("RegionPropertiesMex", 1, {labels.get(), all.get()});
    ASSERT_TRUE(every[0]);
    EXPECT_EQ(_mx2qv_GetNumberOfFields(every[0].get()), 22);

    // Labels 1 and 3 only: three elements, the second's fields all empty (no value held).
    Array gap = Mat<double>(2, 3, {1, 0, 0,  //
                                   0, 0, 3});
    std::vector<Array> gapped = Outputs("RegionPropertiesMex", 1, {gap.get()});
    ASSERT_TRUE(gapped[0]);
    ASSERT_EQ(zoraru::Dims(gapped[0].get()), Dims({3, 1}));
    for (const char* name : {"Area", "Centroid", "BoundingBox"}) {
        EXPECT_EQ(Field(gapped[0].get(), name, 1), nullptr) << name;
        EXPECT_NE(Field(gapped[0].get(), name, 2), nullptr) << name;
    }
    EXPECT_EQ(Values(Field(gapped[0].get(), "Centroid", 2)), std::vector<double>({3, 2}));
}

TEST_F(IndexStatementsC, Im2GraphNumbersNodesColumnMajorFromOne) {
    // A 2 x 3 image: nodes 1 2 in column 1, 3 4 in column 2, 5 6 in column 3.
    struct Case {
        double conn;
        std::vector<std::vector<double>> edges;  // from, to, weight; each one way (from < to)
    };
    const double d = std::sqrt(2.0);
    const std::vector<Case> cases = {
        {4, {{1, 2, 1}, {1, 3, 1}, {2, 4, 1}, {3, 4, 1}, {3, 5, 1}, {4, 6, 1}, {5, 6, 1}}},
        {8,
         {{1, 2, 1}, {1, 3, 1}, {1, 4, d}, {2, 3, d}, {2, 4, 1}, {3, 4, 1}, {3, 5, 1}, {3, 6, d}, {4, 5, d}, {4, 6, 1},
          {5, 6, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.conn);
        Array size = Row({2, 3}), conn = N(c.conn);
        std::vector<Array> out = Outputs("Im2GraphMex", 3, {size.get(), conn.get()});
        ASSERT_TRUE(out[2]);
        const std::vector<double> from = Values(out[0].get()), to = Values(out[1].get()), w = Values(out[2].get());
        ASSERT_EQ(from.size(), 2 * c.edges.size());
        std::vector<std::vector<double>> got;
        for (std::size_t k = 0; k < from.size(); ++k)
            if (from[k] < to[k]) got.push_back({from[k], to[k], std::round(w[k] * 1e9) / 1e9});
        std::vector<std::vector<double>> expected = c.edges;
        for (auto& e : expected) e[2] = std::round(e[2] * 1e9) / 1e9;
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, expected);
    }
}

TEST_F(IndexStatementsC, MaximalPathCountsNodesFromZero) {
    // Two nodes, two stages: nodes [1 0; 3 5] (a column per stage), a move from node 1
    // to node 2 (from 1) worth 10. Best: node 0 then node 1 (from 0), 1 + 10 + 5 = 16.
    // Into node 0 of stage 1 the best is from node 1 (3 + 0), into node 1 from node 0.
    Array nodes = Mat<double>(2, 2, {1, 0, 3, 5}), edges = Mat<double>(2, 2, {0, 10, 0, 0});
    std::vector<Array> out = Outputs("MaximalPathMex", 3, {nodes.get(), edges.get()});
    ASSERT_TRUE(out[2]);
    EXPECT_EQ(ClassOf(out[0].get()), zoraru::kInt32Class);
    EXPECT_EQ(Values(out[0].get()), std::vector<double>({0, 1}));
    EXPECT_EQ(ClassOf(out[1].get()), zoraru::kDoubleClass);
    EXPECT_EQ(Values(out[1].get()), std::vector<double>({16}));
    EXPECT_EQ(ClassOf(out[2].get()), zoraru::kInt32Class);
    EXPECT_EQ(zoraru::Dims(out[2].get()), Dims({2, 1}));
    EXPECT_EQ(Values(out[2].get()), std::vector<double>({1, 0}));
}

TEST_F(IndexStatementsC, MinCutFlowsFromTheTTerminalToTheSTerminal) {
    // Chain 1 -> 2 -> 3 with G(1, 2) = 3, G(2, 3) = 1 (the capacity from row to column);
    // node 1 fed by t, node 3 draining to s: the flow is 1, the cut falls between 2 and
    // 3, nodes 1 and 2 on the t side (0), node 3 on the s side (1). With node 1 tied
    // to s and node 3 to t nothing flows.
    struct Case {
        const char* what;
        std::vector<double> s, t;
        double flow;
        std::vector<double> labels;
    };
    const std::vector<Case> cases = {
        {"t at node 1, s at node 3", {0, 0, 5}, {5, 0, 0}, 1, {0, 0, 1}},
        {"s at node 1, t at node 3", {5, 0, 0}, {0, 0, 5}, 0, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Array g = zoraru::MakeSparse(3, 3, {0, 1}, {0, 0, 1, 2}, {3, 1});  // G(1, 2) and G(2, 3)
        Array s = zoraru::MakeNumeric<double>(c.s, {3, 1}), t = zoraru::MakeNumeric<double>(c.t, {3, 1});
        std::vector<Array> out = Outputs("MinCutMex", 2, {g.get(), s.get(), t.get()});
        ASSERT_TRUE(out[1]);
        EXPECT_EQ(Values(out[1].get()), std::vector<double>({c.flow}));
        EXPECT_EQ(ClassOf(out[0].get()), zoraru::kUint8Class);
        const std::vector<double> labels = Values(out[0].get());
        EXPECT_EQ(labels[0], c.labels[0]);
        EXPECT_EQ(labels[2], c.labels[2]);
        if (c.flow == 1) {
            EXPECT_EQ(labels[1], c.labels[1]);
        }
    }
}

TEST_F(IndexStatementsC, PolygonMasksTakeXAlongTheColumns) {
    // x from 0.5 to 3.5, y from 0.5 to 2.2: pixel centres in columns 1 to 3 and rows
    // 1 and 2. By default m = ceil(2.2) = 3 rows, n = ceil(3.5) = 4 columns.
    const std::vector<int> inside = {1, 1, 1, 0,  //
                                     1, 1, 1, 0,  //
                                     0, 0, 0, 0};
    Array x = Row({0.5, 3.5, 3.5, 0.5}), y = Row({0.5, 0.5, 2.2, 2.2});
    std::vector<Array> out = Outputs("RasterPolygonMex", 1, {x.get(), y.get()});
    ASSERT_TRUE(out[0]);
    EXPECT_EQ(ClassOf(out[0].get()), zoraru::kLogicalClass);
    Array expected = LogicalMat(3, 4, inside);
    EXPECT_EQ(zoraru::Dims(out[0].get()), Dims({3, 4}));
    EXPECT_EQ(Values(out[0].get()), Values(expected.get()));
    // The size as [m n] or m, n.
    Array mn = Row({2, 5}), m = N(2), n = N(5);
    std::vector<Array> a = Outputs("RasterPolygonMex", 1, {x.get(), y.get(), mn.get()});
    std::vector<Array> b = Outputs("RasterPolygonMex", 1, {x.get(), y.get(), m.get(), n.get()});
    ASSERT_TRUE(a[0] && b[0]);
    EXPECT_EQ(zoraru::Dims(a[0].get()), Dims({2, 5}));
    EXPECT_EQ(zoraru::Dims(b[0].get()), Dims({2, 5}));
    // Even-odd: the square traced twice encloses nothing.
    Array x2 = Row({0.5, 3.5, 3.5, 0.5, 0.5, 3.5, 3.5, 0.5}), y2 = Row({0.5, 0.5, 2.2, 2.2, 0.5, 0.5, 2.2, 2.2});
    std::vector<Array> twice = Outputs("RasterPolygonMex", 1, {x2.get(), y2.get()});
    ASSERT_TRUE(twice[0]);
    EXPECT_EQ(Values(twice[0].get()), std::vector<double>(12, 0));

    // ROIPolyMex: xi columns and yi rows on the image's grid; 3 outputs add the closed
    // vertex lists, 5 the axis ranges first.
    Array image = Fill<std::uint8_t>(3, 4, 9);
    std::vector<Array> one = Outputs("ROIPolyMex", 1, {image.get(), x.get(), y.get()});
    ASSERT_TRUE(one[0]);
    EXPECT_EQ(Values(one[0].get()), Values(expected.get()));
    std::vector<Array> five = Outputs("ROIPolyMex", 5, {image.get(), x.get(), y.get()});
    ASSERT_TRUE(five[4]);
    EXPECT_EQ(Values(five[0].get()), std::vector<double>({1, 4}));
    EXPECT_EQ(Values(five[1].get()), std::vector<double>({1, 3}));
    EXPECT_EQ(Values(five[2].get()), Values(expected.get()));
    EXPECT_EQ(Values(five[3].get()), std::vector<double>({0.5, 3.5, 3.5, 0.5, 0.5}));
    EXPECT_EQ(Values(five[4].get()), std::vector<double>({0.5, 0.5, 2.2, 2.2, 0.5}));
    Array m3 = N(3), n4 = N(4);
    std::vector<Array> sized = Outputs("ROIPolyMex", 3, {m3.get(), n4.get(), x.get(), y.get()});
    ASSERT_TRUE(sized[2]);
    EXPECT_EQ(Values(sized[0].get()), Values(expected.get()));
    EXPECT_EQ(zoraru::Dims(sized[1].get()), Dims({5, 1}));
}

TEST_F(IndexStatementsC, ROIFillFillsTheInteriorFromTheBorder) {
    // Rows valued 1 .. 5 and a wrong centre: the block of rows and columns 2 to 4 is
    // the region; its interior pixel (3, 3) takes the harmonic value 3 of its border.
    std::vector<double> rows(25);
    for (unsigned r = 0; r < 5; ++r)
        for (unsigned c = 0; c < 5; ++c) rows[r * 5 + c] = r + 1;
    rows[2 * 5 + 2] = 100;
    std::vector<int> block(25, 0);
    for (unsigned r = 1; r < 4; ++r)
        for (unsigned c = 1; c < 4; ++c) block[r * 5 + c] = 1;
    Array image = Mat<std::uint8_t>(5, 5, rows), mask = LogicalMat(5, 5, block);
    std::vector<double> expected = Values(image.get());
    expected[2 + 5 * 2] = 3;
    std::vector<Array> out = Outputs("ROIFillMex", 2, {image.get(), mask.get()});
    ASSERT_TRUE(out[1]);
    EXPECT_EQ(ClassOf(out[0].get()), zoraru::kUint8Class);
    EXPECT_EQ(Values(out[0].get()), expected);
    EXPECT_EQ(Values(out[1].get()), Values(mask.get()));
    // The same region as a polygon: xi columns, yi rows; 3 outputs are [x, y, J].
    Array xi = Row({1.5, 4.5, 4.5, 1.5}), yi = Row({1.5, 1.5, 4.5, 4.5});
    std::vector<Array> poly = Outputs("ROIFillMex", 3, {image.get(), xi.get(), yi.get()});
    ASSERT_TRUE(poly[2]);
    EXPECT_EQ(Values(poly[0].get()), std::vector<double>({1, 5}));
    EXPECT_EQ(Values(poly[2].get()), expected);
}

TEST_F(IndexStatementsC, ROIColorBoundsAreInclusive) {
    Array image = Mat<std::uint8_t>(1, 4, {10, 20, 30, 40}), low = N(20), high = N(30), set = Row({10, 30});
    std::vector<Array> range = Outputs("ROIColorMex", 1, {image.get(), low.get(), high.get()});
    std::vector<Array> values = Outputs("ROIColorMex", 1, {image.get(), set.get()});
    ASSERT_TRUE(range[0] && values[0]);
    EXPECT_EQ(ClassOf(range[0].get()), zoraru::kLogicalClass);
    EXPECT_EQ(Values(range[0].get()), std::vector<double>({0, 1, 1, 0}));
    EXPECT_EQ(Values(values[0].get()), std::vector<double>({1, 0, 1, 0}));
}

TEST_F(IndexStatementsC, FloodFillSeedsAreRowColumnAndTheDefaultsShow) {
    // 7s at (1, 2), (1, 3) and (2, 4), touching (1, 3) corner to corner; an 8 at (2, 2).
    Array image = Mat<std::uint8_t>(3, 5, {0, 7, 7, 0, 0,  //
                                           0, 8, 0, 7, 0,  //
                                           0, 0, 0, 0, 0});
    struct Case {
        const char* what;
        std::vector<std::function<Array()>> more;  // inputs after the seeds
        std::vector<double> seed;
        std::vector<double> filled;  // row-major
        std::vector<double> stats;
    };
    const std::vector<Case> cases = {
        {"defaults: value 0, conn 8, Normal", {}, {1, 2},
         {0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0}, {3, 2, 4, 1, 2}},
        {"conn 4", {[] { return N(0); }, [] { return N(4); }}, {1, 2},
         {0, 0, 0, 0, 0, 0, 8, 0, 7, 0, 0, 0, 0, 0, 0}, {2, 2, 3, 1, 1}},
        {"Range [0 1] takes the 8", {[] { return N(1); }, [] { return N(8); }, [] { return Text("Range"); }},
         {1, 2}, {0, 1, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0}, {4, 2, 4, 1, 2}},
        {"seed [2 1]: row 2, column 1", {[] { return N(5); }}, {2, 1},
         {5, 7, 7, 5, 5, 5, 8, 5, 7, 5, 5, 5, 5, 5, 5}, {11, 1, 5, 1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Array seed = Row(c.seed);
        std::vector<Array> more;
        std::vector<const mxArray*> in = {image.get(), seed.get()};
        for (const auto& f : c.more) {
            more.push_back(f());
            in.push_back(more.back().get());
        }
        std::vector<Array> out = Outputs("FloodFillMex", 2, in);
        ASSERT_TRUE(out[1]);
        Array expected = Mat<std::uint8_t>(3, 5, c.filled);
        EXPECT_EQ(ClassOf(out[0].get()), zoraru::kUint8Class);
        EXPECT_EQ(Values(out[0].get()), Values(expected.get()));
        EXPECT_EQ(Values(out[1].get()), c.stats);
    }
}

TEST_F(IndexStatementsC, CheckerBoardStartsDarkAndDimsItsRightHalf) {
    // n = 1, rows = 1, cols = 2: a 2 x 4 board, right half light at 0.7.
    Array one = N(1), two = N(2);
    std::vector<Array> out = Outputs("CheckerBoardMex", 1, {one.get(), one.get(), two.get()});
    ASSERT_TRUE(out[0]);
    Array expected = Mat<double>(2, 4, {0, 1, 0, 0.7, 1, 0, 0.7, 0});
    EXPECT_EQ(Values(out[0].get()), Values(expected.get()));
    // Defaults 8, 5, 5: 80 x 80, squares of 8.
    std::vector<Array> byDefault = Outputs("CheckerBoardMex", 1, {});
    ASSERT_TRUE(byDefault[0]);
    EXPECT_EQ(ClassOf(byDefault[0].get()), zoraru::kDoubleClass);
    EXPECT_EQ(zoraru::Dims(byDefault[0].get()), Dims({80, 80}));
    EXPECT_EQ(At(byDefault[0].get(), 8, 8), 0);
    EXPECT_EQ(At(byDefault[0].get(), 8, 9), 1);
    EXPECT_EQ(At(byDefault[0].get(), 1, 41), 0.7);
    EXPECT_EQ(At(byDefault[0].get(), 9, 41), 0);
}

TEST_F(IndexStatementsC, WindowingIsRadialUnlessSeparable) {
    // 3 x 3 of ones: Hamming is 1 at the centre and 0.08 at r = 1 (edge midpoints);
    // a corner at r = sqrt(2) is beyond 1, 0.08 radially, 0.08 x 0.08 separably.
    struct Case {
        const char* what;
        std::vector<const char*> words;
        std::vector<double> expected;  // row-major
    };
    const std::vector<Case> cases = {
        {"radial Hamming", {"Hamming"}, {0.08, 0.08, 0.08, 0.08, 1, 0.08, 0.08, 0.08, 0.08}},
        {"separable Hamming", {"Hamming", "Sep"}, {0.0064, 0.08, 0.0064, 0.08, 1, 0.08, 0.0064, 0.08, 0.0064}},
        {"radial Bartlett", {"Bartlett"}, {0, 0, 0, 0, 1, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Array image = Fill<double>(3, 3, 1);
        std::vector<Array> words;
        std::vector<const mxArray*> in = {image.get()};
        for (const char* w : c.words) {
            words.push_back(Text(w));
            in.push_back(words.back().get());
        }
        std::vector<Array> out = Outputs("WindowingMex", 1, in);
        ASSERT_TRUE(out[0]);
        EXPECT_EQ(ClassOf(out[0].get()), zoraru::kDoubleClass);
        Array expected = Mat<double>(3, 3, c.expected);
        const std::vector<double> got = Values(out[0].get()), want = Values(expected.get());
        for (std::size_t k = 0; k < 9; ++k) EXPECT_NEAR(got[k], want[k], 1e-12) << k;
    }
    // uint8 keeps its class: 200 x 0.08 = 16.
    Array image = Fill<std::uint8_t>(3, 3, 200), hamming = Text("Hamming");
    std::vector<Array> out = Outputs("WindowingMex", 1, {image.get(), hamming.get()});
    ASSERT_TRUE(out[0]);
    EXPECT_EQ(ClassOf(out[0].get()), zoraru::kUint8Class);
    EXPECT_EQ(At(out[0].get(), 2, 2), 200);
    EXPECT_EQ(At(out[0].get(), 1, 1), 16);
}

// ---- Image files and DICOM -------------------------------------------------------------------

// A bottom-up BMP of palette indices; rows given top first, `bits` 1 or 8.
std::vector<unsigned char> Bmp(int bits, const std::vector<std::vector<int>>& rows,
                               const std::vector<std::array<int, 3>>& palette) {
    const int height = int(rows.size()), width = int(rows[0].size());
    const int stride = ((width * bits + 31) / 32) * 4;
    const int paletteBytes = 4 * int(palette.size());
    const int offset = 14 + 40 + paletteBytes;
    std::vector<unsigned char> b(std::size_t(offset + stride * height), 0);
    b[0] = 'B';
    b[1] = 'M';
    Put(b, 2, std::uint32_t(b.size()), 4);
    Put(b, 10, std::uint32_t(offset), 4);
    Put(b, 14, 40, 4);
    Put(b, 18, std::uint32_t(width), 4);
    Put(b, 22, std::uint32_t(height), 4);
    Put(b, 26, 1, 2);
    Put(b, 28, std::uint32_t(bits), 2);
    Put(b, 46, std::uint32_t(palette.size()), 4);
    for (std::size_t k = 0; k < palette.size(); ++k) {
        b[54 + 4 * k] = static_cast<unsigned char>(palette[k][2]);
        b[55 + 4 * k] = static_cast<unsigned char>(palette[k][1]);
        b[56 + 4 * k] = static_cast<unsigned char>(palette[k][0]);
    }
    for (int r = 0; r < height; ++r) {
        unsigned char* line = &b[std::size_t(offset + stride * (height - 1 - r))];
        for (int c = 0; c < width; ++c) {
            if (bits == 8)
                line[c] = static_cast<unsigned char>(rows[r][c]);
            else if (rows[r][c] != 0)
                line[c / 8] |= static_cast<unsigned char>(0x80 >> (c % 8));
        }
    }
    return b;
}

// ImReadMex's image and map of a file.
std::pair<Array, Array> Read(const std::string& path) {
    Array image = Text("Image"), name = Text(path);
    std::vector<Array> out = Outputs("ImReadMex", 2, {image.get(), name.get()});
    return {std::move(out[0]), std::move(out[1])};
}

TEST_F(IndexStatementsC, ImReadGivesTheBitmapsPaletteAsItsMap) {
    // A 1-bit image is logical, true on the lighter palette entry, whichever order the
    // file's palette has; its map is then [255 255 255; 0 0 0], which shows true as
    // black.
    const std::vector<std::vector<int>> bits = {{0, 1, 1}, {1, 0, 0}};
    struct Case {
        const char* what;
        std::vector<std::array<int, 3>> palette;
        std::vector<int> truth;  // row-major: where the lighter entry is
    };
    const std::vector<Case> cases = {
        {"palette black, white", {{0, 0, 0}, {255, 255, 255}}, {0, 1, 1, 1, 0, 0}},
        {"palette white, black", {{255, 255, 255}, {0, 0, 0}}, {1, 0, 0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Folder() + "/bits.bmp";
        WriteBytes(path, Bmp(1, bits, c.palette));
        auto [image, map] = Read(path);
        ASSERT_TRUE(image && map);
        EXPECT_EQ(ClassOf(image.get()), zoraru::kLogicalClass);
        Array truth = LogicalMat(2, 3, c.truth);
        EXPECT_EQ(Values(image.get()), Values(truth.get()));
        EXPECT_EQ(ClassOf(map.get()), zoraru::kDoubleClass);
        EXPECT_EQ(Values(map.get()), std::vector<double>({255, 0, 255, 0, 255, 0}));
    }
    // An 8-bit palette image of three colours: its indices from 0 as uint8 and the
    // palette as FreeImage gives it, 0-255: 256 rows, the file's three first.
    const std::string path = Folder() + "/three.bmp";
    WriteBytes(path, Bmp(8, {{0, 1, 2}, {2, 1, 0}}, {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}}));
    auto [image, map] = Read(path);
    ASSERT_TRUE(image && map);
    EXPECT_EQ(ClassOf(image.get()), zoraru::kUint8Class);
    Array indices = Mat<std::uint8_t>(2, 3, {0, 1, 2, 2, 1, 0});
    EXPECT_EQ(Values(image.get()), Values(indices.get()));
    ASSERT_EQ(zoraru::Dims(map.get()), Dims({256, 3}));
    for (unsigned k = 0; k < 3; ++k)
        for (unsigned p = 0; p < 3; ++p) EXPECT_EQ(At(map.get(), k + 1, p + 1), 10 + 30 * k + 10 * p);
    // An 8-bit grey PNG: a map all the same, the grey ramp of 256 rows.
    const std::string png = Folder() + "/grey.png";
    Array grey = Mat<std::uint8_t>(2, 2, {0, 64, 128, 255}), pngName = Text(png);
    Outputs("ImWriteMex", 0, {grey.get(), pngName.get()});
    auto [greyBack, ramp] = Read(png);
    ASSERT_TRUE(greyBack && ramp);
    EXPECT_EQ(Values(greyBack.get()), Values(grey.get()));
    ASSERT_EQ(zoraru::Dims(ramp.get()), Dims({256, 3}));
    for (unsigned k = 1; k <= 256; ++k)
        for (unsigned p = 1; p <= 3; ++p) EXPECT_EQ(At(ramp.get(), k, p), k - 1);
    // An RGB file has no map: [], and a third output is [] too.
    const std::string rgb = Folder() + "/rgb.png";
    Array colour = zoraru::MakeNumeric<std::uint8_t>(std::vector<std::uint8_t>(12, 7), {2, 2, 3}), rgbName = Text(rgb);
    Outputs("ImWriteMex", 0, {colour.get(), rgbName.get()});
    Array word = Text("Image");
    std::vector<Array> three = Outputs("ImReadMex", 3, {word.get(), rgbName.get()});
    ASSERT_TRUE(three[2]);
    EXPECT_TRUE(_mx2qv_IsEmpty(three[1].get()));
    EXPECT_TRUE(_mx2qv_IsEmpty(three[2].get()));
}

TEST_F(IndexStatementsC, ImReadRefusesFilesThatHoldLessThanTheyDeclare) {
    // An 8-bit BMP of 2 x 3 pixels (two rows of 4 bytes after the palette) reads whole;
    // a pixel short (the last row's padding byte and its last pixel), or its header
    // declaring 20000 x 20000 over the same bytes, it is refused before anything is
    // decoded, on both roads and for "Exif".
    const std::vector<unsigned char> whole = Bmp(8, {{0, 1, 2}, {2, 1, 0}}, {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}});
    std::vector<unsigned char> large = whole;
    for (int at : {18, 22}) {
        large[at] = 0x20;
        large[at + 1] = 0x4E;  // 20000
    }
    const std::string truncated = "Truncated image file: its pixel data end before the image does";
    for (const auto& bytes : {std::vector<unsigned char>(whole.begin(), whole.end() - 2), large}) {
        const std::string path = Folder() + "/less.bmp";
        WriteBytes(path, bytes);
        Array image = Text("Image"), exif = Text("Exif"), name = Text(path), wic = Text("WIC");
        Refused("ImReadMex", 2, {image.get(), name.get()}, truncated);
        Refused("ImReadMex", 2, {exif.get(), name.get()}, truncated);
        Refused("ImReadMex", 2, {image.get(), name.get(), wic.get()}, truncated);
    }
    WriteBytes(Folder() + "/whole.bmp", whole);
    EXPECT_TRUE(Read(Folder() + "/whole.bmp").first);
}

TEST_F(IndexStatementsC, ImWriteWritesFloatAsEightBitsAndIndicesFromOne) {
    // double [0 0.5 1 1.5] as 8 bits of [0, 1]: 0, 128 (127.5 rounded), 255, 255.
    const std::string path = Folder() + "/float.png";
    Array image = Row({0, 0.5, 1, 1.5}), name = Text(path);
    Outputs("ImWriteMex", 0, {image.get(), name.get()});
    auto [back, map] = Read(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(ClassOf(back.get()), zoraru::kUint8Class);
    EXPECT_EQ(Values(back.get()), std::vector<double>({0, 128, 255, 255}));
    // Indexed: double X from 1, the map in [0, 1]; read back, indices from 0 and the
    // map's bytes.
    const std::string indexed = Folder() + "/indexed.png";
    Array x = Row({1, 2, 3, 1}), colours = Mat<double>(3, 3, {0, 0, 0, 1, 1, 1, 1, 0, 0}), target = Text(indexed);
    Outputs("ImWriteMex", 0, {x.get(), colours.get(), target.get()});
    auto [ix, imap] = Read(indexed);
    ASSERT_TRUE(ix && imap);
    EXPECT_EQ(Values(ix.get()), std::vector<double>({0, 1, 2, 0}));
    ASSERT_GE(_mx2qv_GetM(imap.get()), 3);
    EXPECT_EQ(At(imap.get(), 2, 1), 255);
    EXPECT_EQ(At(imap.get(), 3, 1), 255);
    EXPECT_EQ(At(imap.get(), 3, 2), 0);
    // No BMP writer.
    Array bmp = Text(Folder() + "/image.bmp");
    Refused("ImWriteMex", 0, {image.get(), bmp.get()}, "Unsupported file format.");
}

// An m x n uint8 image of noise (a linear congruential sequence), which no lossy coder
// keeps level for level.
Array Noise(unsigned m, unsigned n) {
    std::vector<std::uint8_t> v(std::size_t(m) * n);
    std::uint32_t x = 12345;
    for (std::uint8_t& p : v) {
        x = x * 1103515245u + 12345u;
        p = static_cast<std::uint8_t>(x >> 16);
    }
    return zoraru::MakeNumeric<std::uint8_t>(v, {m, n});
}

TEST_F(IndexStatementsC, ImWriteJpeg2000IsLossyUnlessQualityIsOne) {
    // "Quality" is a compression ratio, 8 when not given: the file read back differs
    // from the image but for 1.
    const Array image = Noise(64, 64);
    struct Case {
        const char* file;
        double quality;  // NaN: none given
        bool lossless;
    };
    const double none = std::nan("");
    const std::vector<Case> cases = {
        {"noise.j2k", none, false}, {"noise-8.j2k", 8, false}, {"noise-1.j2k", 1, true}, {"noise-0.j2k", 0, false},
        {"noise-2.j2k", 2, false},  {"noise.jp2", none, false}, {"noise-1.jp2", 1, true},
    };
    std::vector<double> byDefault;  // the .j2k written without "Quality", read back
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Array name = Text(Folder() + "/" + c.file), word = Text("Quality"), quality = N(c.quality);
        if (std::isnan(c.quality))
            Outputs("ImWriteMex", 0, {image.get(), name.get()});
        else
            Outputs("ImWriteMex", 0, {image.get(), name.get(), word.get(), quality.get()});
        auto [back, map] = Read(Folder() + "/" + c.file);
        ASSERT_TRUE(back);
        ASSERT_EQ(zoraru::Dims(back.get()), Dims({64, 64}));
        const std::vector<double> got = Values(back.get());
        EXPECT_EQ(got == Values(image.get()), c.lossless);
        if (std::string(c.file) == "noise.j2k") byDefault = got;
        if (c.quality == 8) {
            EXPECT_EQ(got, byDefault) << "not the default's file";
        }
    }
    // Under 32 pixels on either side: refused, lossless or not; 32 x 32 is written.
    const std::string tooSmall = "Error: Number of resolutions is too high in comparison to the size of tiles\n";
    struct Size {
        unsigned m, n;
        double quality;
        bool written;
    };
    for (const Size& s : std::vector<Size>{{31, 64, none, false}, {64, 31, none, false}, {16, 16, 1, false},
                                           {32, 32, none, true}, {32, 32, 1, true}}) {
        SCOPED_TRACE(std::to_string(s.m) + " x " + std::to_string(s.n));
        Array small = Noise(s.m, s.n), name = Text(Folder() + "/small.jp2"), word = Text("Quality"),
              quality = N(s.quality);
        std::vector<const mxArray*> in = {small.get(), name.get()};
        if (!std::isnan(s.quality)) in.insert(in.end(), {word.get(), quality.get()});
        if (s.written)
            Outputs("ImWriteMex", 0, in);
        else
            Refused("ImWriteMex", 0, in, tooSmall);
    }
}

// An Analyze 7.5 pair of x = 4 by y = 3 int16 voxels v(x, y) = 10 y + x (from 0),
// stored x fastest, in the given byte order; the header's path.
std::string AnalyzePair(const std::string& base, bool bigEndian) {
    std::vector<unsigned char> header(348, 0);
    auto put = [&](std::size_t at, std::uint32_t v, int bytes) {
        for (int k = 0; k < bytes; ++k)
            header[at + std::size_t(k)] =
                static_cast<unsigned char>(v >> (8 * (bigEndian ? bytes - 1 - k : k)));
    };
    put(0, 348, 4);
    put(40, 2, 2);  // two dimensions: x = 4, y = 3
    put(42, 4, 2);
    put(44, 3, 2);
    put(70, 4, 2);  // int16
    put(72, 16, 2);
    WriteBytes(base + ".hdr", header);
    std::vector<unsigned char> voxels;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            const std::uint16_t v = static_cast<std::uint16_t>(10 * y + x - 5);
            voxels.push_back(static_cast<unsigned char>(bigEndian ? v >> 8 : v & 0xFF));
            voxels.push_back(static_cast<unsigned char>(bigEndian ? v & 0xFF : v >> 8));
        }
    WriteBytes(base + ".img", voxels);
    return base + ".hdr";
}

TEST_F(IndexStatementsC, AnalyzeVolumesHaveRowsAlongYInEitherByteOrder) {
    // Row y + 1, column x + 1 holds 10 y + x - 5; int16 stays int16.
    Array expected = Mat<std::int16_t>(3, 4, {-5, -4, -3, -2, 5, 6, 7, 8, 15, 16, 17, 18});
    for (const bool big : {false, true}) {
        SCOPED_TRACE(big ? "big-endian" : "little-endian");
        const std::string hdr = AnalyzePair(Folder() + (big ? "/be" : "/le"), big);
        Array name = Text(hdr), img = Text(hdr.substr(0, hdr.size() - 3) + "img");
        std::vector<Array> info = Outputs("Analyze75InfoMex", 1, {name.get()});
        ASSERT_TRUE(info[0]);
        EXPECT_EQ(zoraru::Dims(info[0].get()), Dims({1, 1}));
        EXPECT_EQ(zoraru::Text(Field(info[0].get(), "ByteOrder")), big ? "ieee-be" : "ieee-le");
        EXPECT_EQ(Values(Field(info[0].get(), "Dimensions")), std::vector<double>({4, 3}));
        for (const mxArray* source : std::vector<const mxArray*>{name.get(), img.get(), info[0].get()}) {
            std::vector<Array> v = Outputs("Analyze75ReadMex", 1, {source});
            ASSERT_TRUE(v[0]);
            EXPECT_EQ(ClassOf(v[0].get()), zoraru::kInt16Class);
            EXPECT_EQ(zoraru::Dims(v[0].get()), Dims({3, 4}));
            EXPECT_EQ(Values(v[0].get()), Values(expected.get()));
        }
    }
}

// One data element, explicit VR little endian: OB, OW and SQ with a 4-byte length.
std::vector<unsigned char> Element(std::uint16_t group, std::uint16_t element, const char* vr,
                                   const std::string& value) {
    const std::string v(vr);
    const bool longLength = v == "OB" || v == "OW" || v == "SQ";
    const std::string b = LittleEndian(group, 2) + LittleEndian(element, 2) + v +
                          (longLength ? LittleEndian(0, 2) + LittleEndian(std::uint32_t(value.size()), 4)
                                      : LittleEndian(std::uint32_t(value.size()), 2)) +
                          value;
    return {b.begin(), b.end()};
}

// A sequence item of defined length holding these elements' bytes.
std::string Item(const std::vector<unsigned char>& elements) {
    return LittleEndian(0xFFFE, 2) + LittleEndian(0xE000, 2) + LittleEndian(std::uint32_t(elements.size()), 4) +
           std::string(elements.begin(), elements.end());
}

// A UID or text value padded to an even length (a UID with a zero byte, text with a
// space).
std::string Even(std::string value, char pad) {
    if (value.size() % 2 != 0) value.push_back(pad);
    return value;
}

std::vector<unsigned char> US(std::uint16_t group, std::uint16_t element, std::uint16_t value) {
    return Element(group, element, "US", LittleEndian(value, 2));
}

// A DICOM file byte by byte: the preamble, the file meta group (explicit VR little endian,
// as the format has it) naming this storage class and transfer syntax, then the data
// set's bytes as given.
std::vector<unsigned char> DicomFile(const std::string& storageClass, const std::string& syntax,
                                     const std::vector<unsigned char>& dataSet) {
    std::vector<unsigned char> meta, b(128, 0);
    auto add = [](std::vector<unsigned char>& to, const std::vector<unsigned char>& e) {
        to.insert(to.end(), e.begin(), e.end());
    };
    add(meta, Element(0x0002, 0x0001, "OB", std::string("\0\1", 2)));
    add(meta, Element(0x0002, 0x0002, "UI", Even(storageClass, '\0')));
    add(meta, Element(0x0002, 0x0010, "UI", Even(syntax, '\0')));
    b.insert(b.end(), {'D', 'I', 'C', 'M'});
    add(b, Element(0x0002, 0x0000, "UL", LittleEndian(std::uint32_t(meta.size()), 4)));
    add(b, meta);
    add(b, dataSet);
    return b;
}

const char* const kSecondaryCapture = "1.2.840.10008.5.1.4.1.1.7";
const char* const kExplicitLittleEndian = "1.2.840.10008.1.2.1";

// A DICOM file byte by byte (explicit VR little endian): a rows x columns grey image
// of `bits` bits allocated and stored, pixel data as given; `dataSet` holds elements of
// tags below (0028,0002), written ahead of the image's.
std::vector<unsigned char> Dicom(std::uint16_t rows, std::uint16_t columns, std::uint16_t bits,
                                 const std::vector<unsigned char>& pixels,
                                 const std::vector<unsigned char>& dataSet = {}) {
    std::vector<unsigned char> b = dataSet;
    auto add = [&b](const std::vector<unsigned char>& e) { b.insert(b.end(), e.begin(), e.end()); };
    auto us = [&](std::uint16_t g, std::uint16_t e, std::uint16_t v) { add(US(g, e, v)); };
    us(0x0028, 0x0002, 1);
    add(Element(0x0028, 0x0004, "CS", "MONOCHROME2 "));
    us(0x0028, 0x0010, rows);
    us(0x0028, 0x0011, columns);
    us(0x0028, 0x0100, bits);
    us(0x0028, 0x0101, bits);
    us(0x0028, 0x0102, std::uint16_t(bits - 1));
    us(0x0028, 0x0103, 0);
    add(Element(0x7FE0, 0x0010, "OB", std::string(pixels.begin(), pixels.end())));
    return DicomFile(kSecondaryCapture, kExplicitLittleEndian, b);
}

TEST_F(IndexStatementsC, DicomReadsFramesFromOneAndRefusesOneBitImages) {
    // Two 2 x 3 frames written and read back: "Frames" counts from 1.
    const std::string path = Folder() + "/frames.dcm";
    std::vector<std::uint8_t> frames(12);
    for (unsigned k = 0; k < 12; ++k) frames[k] = std::uint8_t(k);
    Array image = zoraru::MakeNumeric<std::uint8_t>(frames, {2, 3, 1, 2}), name = Text(path);
    Outputs("DicomWriteMex", 0, {image.get(), name.get()});
    Array framesWord = Text("Frames"), two = N(2);
    std::vector<Array> second = Outputs("DicomReadMex", 4, {name.get(), framesWord.get(), two.get()});
    ASSERT_TRUE(second[3]);
    EXPECT_EQ(ClassOf(second[0].get()), zoraru::kUint8Class);
    EXPECT_EQ(Values(second[0].get()), std::vector<double>({6, 7, 8, 9, 10, 11}));
    EXPECT_TRUE(_mx2qv_IsEmpty(second[1].get())) << "no palette";
    EXPECT_TRUE(_mx2qv_IsEmpty(second[2].get())) << "alpha";
    // A palette written in [0, 1] comes back in [0, 1]: DicomWriteMex writes its 8-bit
    // levels as the high bytes of 16-bit entries, which read back at their 16 bits, so 1
    // (level 255) comes back as 255 x 256 / 65535.
    const std::string palette = Folder() + "/palette.dcm";
    Array x = Mat<std::uint8_t>(2, 2, {0, 1, 1, 0}), map = Mat<double>(2, 3, {0, 0, 0, 1, 1, 1}), target = Text(palette);
    Outputs("DicomWriteMex", 0, {x.get(), map.get(), target.get()});
    std::vector<Array> withMap = Outputs("DicomReadMex", 2, {target.get()});
    ASSERT_TRUE(withMap[1]);
    EXPECT_EQ(Values(withMap[0].get()), Values(x.get()));
    ASSERT_EQ(_mx2qv_GetN(withMap[1].get()), 3);
    EXPECT_EQ(At(withMap[1].get(), 1, 1), 0);
    EXPECT_NEAR(At(withMap[1].get(), 2, 1), 65280.0 / 65535.0, 1e-15);
    // A 1-bit image (a binary segmentation) is refused.
    const std::string bit = Folder() + "/bits.dcm";
    WriteBytes(bit, Dicom(8, 8, 1, std::vector<unsigned char>(8, 0x5A)));
    Array bitName = Text(bit);
    Refused("DicomReadMex", 1, {bitName.get()}, "Unsupported data type");
    // The same file with 8 bits a pixel is read.
    const std::string byte = Folder() + "/bytes.dcm";
    WriteBytes(byte, Dicom(2, 4, 8, {1, 2, 3, 4, 5, 6, 7, 8}));
    Array byteName = Text(byte);
    std::vector<Array> bytes = Outputs("DicomReadMex", 1, {byteName.get()});
    ASSERT_TRUE(bytes[0]);
    Array rowsFirst = Mat<std::uint8_t>(2, 4, {1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(Values(bytes[0].get()), Values(rowsFirst.get()));
}

TEST_F(IndexStatementsC, DicomMetadataGoesInByNameAndComesBackAsNameValue) {
    // A metadata struct of "Name", "Value": the dictionary's name is written, an
    // unknown one listed with a reason.
    const std::string path = Folder() + "/named.dcm";
    Array image = Fill<std::uint8_t>(2, 2, 3), name = Text(path);
    Array meta = zoraru::MakeStruct({2, 1}, {"Name", "Value"});
    zoraru::SetField(meta, 0, "Name", Text("Patient's Name"));
    zoraru::SetField(meta, 0, "Value", Text("Doe^Jane"));
    zoraru::SetField(meta, 1, "Name", Text("No Such Attribute"));
    zoraru::SetField(meta, 1, "Value", Text("x"));
    std::vector<Array> list = Outputs("DicomWriteMex", 1, {image.get(), name.get(), meta.get()});
    ASSERT_TRUE(list[0]);
    ASSERT_EQ(_mx2qv_GetM(list[0].get()) * _mx2qv_GetN(list[0].get()), 1);
    EXPECT_EQ(zoraru::Text(Field(list[0].get(), "name")), "No Such Attribute");
    std::vector<Array> info = Outputs("DicomInfoMex", 1, {name.get()});
    ASSERT_TRUE(info[0]);
    EXPECT_EQ(FieldNames(info[0].get()), std::vector<std::string>({"name", "value"}));
    const unsigned n = _mx2qv_GetM(info[0].get());
    EXPECT_EQ(zoraru::Dims(info[0].get()), Dims({n, 1}));
    int found = 0;
    for (unsigned k = 0; k < n; ++k) {
        const std::string entry = zoraru::Text(Field(info[0].get(), "name", int(k)));
        const mxArray* value = Field(info[0].get(), "value", int(k));
        if (entry == "Patient's Name") {
            ++found;
            EXPECT_EQ(zoraru::Text(Field(value, "FamilyName")), "Doe");
        } else if (entry == "Rows") {
            ++found;
            EXPECT_EQ(Values(value), std::vector<double>({2}));
        }
    }
    EXPECT_EQ(found, 2);
}

// The value of the first entry `name` of a DicomInfoMex list, null when there is none;
// `count` receives how many entries have that name.
const mxArray* EntryValue(const mxArray* info, const std::string& name, int* count = nullptr) {
    const mxArray* value = nullptr;
    int n = 0;
    for (int k = 0; k < int(_mx2qv_GetM(info) * _mx2qv_GetN(info)); ++k) {
        if (zoraru::Text(Field(info, "name", k)) != name) continue;
        if (n++ == 0) value = Field(info, "value", k);
    }
    if (count != nullptr) *count = n;
    return value;
}

// The items of a sequence as DicomInfoMex gives them: a 2 x 1 struct of "name", "value",
// each entry "Item" with "(no value)".
void ExpectTwoEmptyItems(const mxArray* sequence) {
    ASSERT_NE(sequence, nullptr);
    ASSERT_EQ(ClassOf(sequence), zoraru::kStructClass);
    EXPECT_EQ(FieldNames(sequence), std::vector<std::string>({"name", "value"}));
    ASSERT_EQ(zoraru::Dims(sequence), Dims({2, 1}));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(zoraru::Text(Field(sequence, "name", i)), "Item");
        EXPECT_EQ(zoraru::Text(Field(sequence, "value", i)), "(no value)");
    }
}

// A file whose Referenced Image Sequence (0008,1140) holds two items, each with a
// Referenced SOP Class UID and a Referenced SOP Instance UID. DicomInfoMex gives the
// sequence as one entry whose value lists the items without their elements; passed back to
// DicomWriteMex as a value, those items are refused, while items with empty values are
// written as empty items. The metadata's fields go "Name", then "Value".
TEST_F(IndexStatementsC, DicomSequencesComeBackAsEmptyItems) {
    const long live = zoraru::LiveArrays();
    const std::string sopClass("1.2.840.10008.5.1.4.1.1.7\0", 26);
    std::string items;
    for (const std::string instance : {"1.2.3.4", "1.2.3.5"}) {
        std::vector<unsigned char> item = Element(0x0008, 0x1150, "UI", sopClass);
        const std::vector<unsigned char> uid = Element(0x0008, 0x1155, "UI", instance + '\0');
        item.insert(item.end(), uid.begin(), uid.end());
        items += Item(item);
    }
    const std::string path = Folder() + "/sequence.dcm";
    WriteBytes(path, Dicom(2, 2, 8, {1, 2, 3, 4}, Element(0x0008, 0x1140, "SQ", items)));

    Array sequence;  // the sequence's value as DicomInfoMex gives it
    {
        Array name = Text(path);
        std::vector<Array> info = Outputs("DicomInfoMex", 1, {name.get()});
        ASSERT_TRUE(info[0]);
        int entries = 0;
        const mxArray* value = EntryValue(info[0].get(), "Referenced Image Sequence", &entries);
        EXPECT_EQ(entries, 1);
        ExpectTwoEmptyItems(value);
        for (const char* inner : {"Referenced SOP Class UID", "Referenced SOP Instance UID"})
            EXPECT_EQ(EntryValue(info[0].get(), inner), nullptr) << inner << ": the items' elements are no entries";
        ASSERT_NE(value, nullptr);
        sequence = Array(_mx2qv_DuplicateArray(value));
    }
    EXPECT_EQ(zoraru::LiveArrays(), live + 5) << "the copy of the sequence alone: a struct and its four texts";

    auto metadata = [](Array value) {
        Array meta = zoraru::MakeStruct({1, 1}, {"Name", "Value"});
        zoraru::SetField(meta, 0, "Name", Text("Referenced Image Sequence"));
        zoraru::SetField(meta, 0, "Value", std::move(value));
        return meta;
    };
    // Passed back: the sequence is listed and not written.
    {
        const std::string back = Folder() + "/sequence-back.dcm";
        Array image = Fill<std::uint8_t>(2, 2, 3), target = Text(back), meta = metadata(std::move(sequence));
        std::vector<Array> list = Outputs("DicomWriteMex", 1, {image.get(), target.get(), meta.get()});
        ASSERT_TRUE(list[0]);
        ASSERT_EQ(_mx2qv_GetM(list[0].get()) * _mx2qv_GetN(list[0].get()), 1);
        EXPECT_EQ(zoraru::Text(Field(list[0].get(), "name")), "Referenced Image Sequence");
        EXPECT_EQ(zoraru::Text(Field(list[0].get(), "reason")), "Error Message: Sequence items cannot hold values");
        std::vector<Array> info = Outputs("DicomInfoMex", 1, {target.get()});
        ASSERT_TRUE(info[0]);
        EXPECT_EQ(EntryValue(info[0].get(), "Referenced Image Sequence"), nullptr);
    }
    EXPECT_EQ(zoraru::LiveArrays(), live);
    // Two items with empty values: written, and read back as the file's two items were.
    {
        const std::string written = Folder() + "/sequence-empty.dcm";
        Array image = Fill<std::uint8_t>(2, 2, 3), target = Text(written);
        Array meta = metadata(zoraru::MakeStruct({2, 1}, {"name", "value"}));
        std::vector<Array> list = Outputs("DicomWriteMex", 1, {image.get(), target.get(), meta.get()});
        ASSERT_TRUE(list[0]);
        EXPECT_EQ(_mx2qv_GetM(list[0].get()) * _mx2qv_GetN(list[0].get()), 0);
        std::vector<Array> info = Outputs("DicomInfoMex", 1, {target.get()});
        ASSERT_TRUE(info[0]);
        ExpectTwoEmptyItems(EntryValue(info[0].get(), "Referenced Image Sequence"));
    }
    EXPECT_EQ(zoraru::LiveArrays(), live);
    // "Value" before "Name" is refused.
    {
        Array image = Fill<std::uint8_t>(2, 2, 3), target = Text(Folder() + "/swapped.dcm");
        Array meta = zoraru::MakeStruct({1, 1}, {"Value", "Name"});
        zoraru::SetField(meta, 0, "Name", Text("Patient's Name"));
        zoraru::SetField(meta, 0, "Value", Text("Doe^Jane"));
        Refused("DicomWriteMex", 1, {image.get(), target.get(), meta.get()},
                "'MetaData' argument should have two fields: 'Name' and 'Value'");
    }
    EXPECT_EQ(zoraru::LiveArrays(), live);
}

TEST_F(IndexStatementsC, DicomWritesInt8ImagesThatDicomReadRefuses) {
    const std::string path = Folder() + "/int8.dcm";
    Array image = Mat<std::int8_t>(2, 3, {-3, -2, -1, 0, 1, 2}), name = Text(path);
    Outputs("DicomWriteMex", 0, {image.get(), name.get()});
    // The file holds signed 8-bit samples...
    std::vector<Array> info = Outputs("DicomInfoMex", 1, {name.get()});
    ASSERT_TRUE(info[0]);
    const std::pair<const char*, double> signedBytes[] = {{"Bits Allocated", 8}, {"Pixel Representation", 1}};
    for (const auto& [entry, value] : signedBytes) {
        const mxArray* v = EntryValue(info[0].get(), entry);
        ASSERT_NE(v, nullptr) << entry;
        EXPECT_EQ(Values(v), std::vector<double>({value})) << entry;
    }
    // ...which DicomReadMex does not read; the text ends in a space.
    Refused("DicomReadMex", 1, {name.get()}, "no support for 8-bits signed data ");
}

// A 3-sample 8-bit image of rows x columns under this photometric interpretation,
// samples interleaved, with this pixel data element, in a file of this transfer syntax.
std::vector<unsigned char> ColourDicom(const std::string& syntax, const std::string& photometric, std::uint16_t rows,
                                       std::uint16_t columns, const std::vector<unsigned char>& pixelData) {
    std::vector<unsigned char> b;
    auto add = [&b](const std::vector<unsigned char>& e) { b.insert(b.end(), e.begin(), e.end()); };
    add(US(0x0028, 0x0002, 3));
    add(Element(0x0028, 0x0004, "CS", Even(photometric, ' ')));
    add(US(0x0028, 0x0006, 0));
    add(US(0x0028, 0x0010, rows));
    add(US(0x0028, 0x0011, columns));
    add(US(0x0028, 0x0100, 8));
    add(US(0x0028, 0x0101, 8));
    add(US(0x0028, 0x0102, 7));
    add(US(0x0028, 0x0103, 0));
    add(pixelData);
    return DicomFile(kSecondaryCapture, syntax, b);
}

std::vector<unsigned char> NativePixels(const std::vector<unsigned char>& samples) {
    return Element(0x7FE0, 0x0010, "OB", Even(std::string(samples.begin(), samples.end()), '\0'));
}

// Encapsulated pixel data: an empty offset table, then the codestream as one fragment.
std::vector<unsigned char> EncapsulatedPixels(std::vector<unsigned char> codestream) {
    if (codestream.size() % 2 != 0) codestream.push_back(0);
    const std::string b = LittleEndian(0x7FE0, 2) + LittleEndian(0x0010, 2) + "OB" + LittleEndian(0, 2) +
                          LittleEndian(0xFFFFFFFF, 4) + Item({}) + Item(codestream) + LittleEndian(0xFFFE, 2) +
                          LittleEndian(0xE0DD, 2) + LittleEndian(0, 4);
    return {b.begin(), b.end()};
}

std::vector<unsigned char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The red (254, 0, 0) as full-range YCbCr, worked by hand: Y = 0.299 x 254 = 75.9,
// Cb = 128 - 0.168736 x 254 = 85.1, Cr = 128 + 0.5 x 254 = 255; and back,
// R = 76 + 1.402 x 127 = 254.05, G = 76 + 0.344136 x 43 - 0.714136 x 127 = 0.10,
// B = 76 - 1.772 x 43 = -0.20, so (254, 0, 0).
TEST_F(IndexStatementsC, DicomReadConvertsYbrFullAndGivesTheOtherYCbCrFormsAsSamples) {
    // The codestreams: a 32 x 32 red image as JPEG (YCbCr inside) and as JPEG 2000,
    // lossless (its reversible colour transform) and lossy (the irreversible one).
    std::vector<double> red(32 * 32 * 3, 0);
    std::fill(red.begin(), red.begin() + 32 * 32, 254);
    const Array redImage = Num<std::uint8_t>(Matrix{{32, 32, 3}, red});
    auto codestream = [&redImage](const std::string& file, double quality) {
        Array name = Text(Folder() + "/" + file), word = Text("Quality"), q = N(quality);
        Outputs("ImWriteMex", 0, {redImage.get(), name.get(), word.get(), q.get()});
        return ReadBytes(Folder() + "/" + file);
    };
    const std::vector<unsigned char> jpeg = codestream("red.jpg", 100), rct = codestream("red.j2k", 1),
                                     ict = codestream("red-lossy.j2k", 8);
    using Pixel = std::array<double, 3>;
    struct Case {
        const char* what;
        const char* syntax;
        const char* photometric;
        std::uint16_t rows, columns;
        std::vector<unsigned char> pixelData;
        std::vector<Pixel> expected;  // pixel by pixel along the row; one: every pixel
        double tol;
    };
    const char* const jpegBaseline = "1.2.840.10008.1.2.4.50";
    const std::vector<Case> cases = {
        {"YBR_FULL, converted", kExplicitLittleEndian, "YBR_FULL", 1, 2,
         NativePixels({76, 85, 255, 150, 128, 128}), {{254, 0, 0}, {150, 150, 150}}, 0},
        // Y1 Y2 Cb Cr: the pair's Cb and Cr on both pixels.
        {"YBR_FULL_422, samples", kExplicitLittleEndian, "YBR_FULL_422", 1, 2, NativePixels({76, 150, 85, 255}),
         {{76, 85, 255}, {150, 85, 255}}, 0},
        {"JPEG YBR_FULL_422, samples", jpegBaseline, "YBR_FULL_422", 32, 32, EncapsulatedPixels(jpeg),
         {{76, 85, 255}}, 1},
        {"JPEG YBR_PARTIAL_422, samples", jpegBaseline, "YBR_PARTIAL_422", 32, 32, EncapsulatedPixels(jpeg),
         {{76, 85, 255}}, 1},
        {"JPEG 2000 YBR_RCT, RGB", "1.2.840.10008.1.2.4.90", "YBR_RCT", 32, 32, EncapsulatedPixels(rct),
         {{254, 0, 0}}, 0},
        {"JPEG 2000 YBR_ICT, RGB", "1.2.840.10008.1.2.4.91", "YBR_ICT", 32, 32, EncapsulatedPixels(ict),
         {{254, 0, 0}}, 2},
    };
    Array samples422;  // the YBR_FULL_422 case's image, written back below
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Folder() + "/colour.dcm";
        WriteBytes(path, ColourDicom(c.syntax, c.photometric, c.rows, c.columns, c.pixelData));
        Array name = Text(path);
        std::vector<Array> out = Outputs("DicomReadMex", 1, {name.get()});
        ASSERT_TRUE(out[0]);
        ASSERT_EQ(zoraru::Dims(out[0].get()), Dims({c.rows, c.columns, 3}));
        const std::vector<double> v = Values(out[0].get());
        const std::size_t plane = std::size_t(c.rows) * c.columns;
        for (std::size_t k = 0; k < plane; ++k) {
            const Pixel& want = c.expected.size() == 1 ? c.expected[0] : c.expected[k];
            for (std::size_t p = 0; p < 3; ++p)
                ASSERT_NEAR(v[k + p * plane], want[p], c.tol) << "pixel " << k << ", sample " << p;
        }
        if (std::string(c.photometric) == "YBR_FULL_422" && c.rows == 1) samples422 = std::move(out[0]);
    }
    // DicomWriteMex writes 3 samples as RGB: the YCbCr samples written back are now the
    // colour (76, 85, 255), not red.
    ASSERT_TRUE(samples422);
    const std::string back = Folder() + "/colour-back.dcm";
    Array backName = Text(back);
    Outputs("DicomWriteMex", 0, {samples422.get(), backName.get()});
    std::vector<Array> info = Outputs("DicomInfoMex", 1, {backName.get()});
    ASSERT_TRUE(info[0]);
    const mxArray* photometric = EntryValue(info[0].get(), "Photometric Interpretation");
    ASSERT_NE(photometric, nullptr);
    EXPECT_EQ(zoraru::Text(photometric), "RGB");
    std::vector<Array> again = Outputs("DicomReadMex", 1, {backName.get()});
    ASSERT_TRUE(again[0]);
    EXPECT_EQ(Values(again[0].get()), std::vector<double>({76, 150, 85, 85, 255, 255}));
    // ColorSpaceTransMex's "YCbCr2RGB" is the studio-range form, Y from 16 to 235
    // (255 / 219 a level): Y 16, 128, 235 with Cb = Cr = 128 give 0, 130 (130.4), 255,
    // where the full-range formula keeps Y.
    Array conversion = Text("YCbCr2RGB");
    Array greys = zoraru::MakeNumeric<std::uint8_t>({16, 128, 235, 128, 128, 128, 128, 128, 128}, {1, 3, 3});
    std::vector<Array> studio = Outputs("ColorSpaceTransMex", 1, {conversion.get(), greys.get()});
    ASSERT_TRUE(studio[0]);
    EXPECT_EQ(Values(studio[0].get()), std::vector<double>({0, 130, 255, 0, 130, 255, 0, 130, 255}));
}

TEST_F(IndexStatementsC, DicomWriteOfSeveralFramesNeedsACtOrMrObjectTypeForMostClasses) {
    // Under the default object type (a multi-frame secondary capture), and under "secondary
    // capture image storage", several frames are written as uint8 or uint16 grey or uint8
    // RGB only; "ct image storage" and "mr image storage" write them all. One frame is
    // written whatever its class.
    struct Case {
        const char* what;
        int cls;
        unsigned samples, frames;
        bool byDefault;
        std::string readBack;  // empty: the values come back; else DicomReadMex's refusal
    };
    const std::string int8 = "no support for 8-bits signed data ", argb = "Expecting 3 samples per pixel";
    const std::vector<Case> cases = {
        {"uint8 grey", kU8, 1, 2, true, ""},
        {"uint16 grey", kU16, 1, 2, true, ""},
        {"uint8 RGB", kU8, 3, 2, true, ""},
        {"int8 grey", zoraru::kInt8Class, 1, 2, false, int8},
        {"int16 grey", kI16, 1, 2, false, ""},
        {"uint32 grey", kU32, 1, 2, false, ""},
        {"int32 grey", kI32, 1, 2, false, ""},
        {"uint16 RGB", kU16, 3, 2, false, ""},
        {"int16 RGB", kI16, 3, 2, false, ""},
        {"uint32 RGB", kU32, 3, 2, false, ""},
        {"int32 RGB", kI32, 3, 2, false, ""},
        {"uint8 ARGB", kU8, 4, 2, false, argb},
        {"uint16 ARGB", kU16, 4, 2, false, argb},
        {"one frame of uint16 RGB", kU16, 3, 1, true, ""},
        {"one frame of int32 grey", kI32, 1, 1, true, ""},
    };
    const std::vector<std::string> objectTypes = {"", "secondary capture image storage", "ct image storage",
                                                  "mr image storage"};
    for (const Case& c : cases) {
        std::vector<double> counting(2 * 3 * c.samples * c.frames);
        std::iota(counting.begin(), counting.end(), 0.0);
        const Matrix m{c.frames > 1 ? Dims{2, 3, c.samples, c.frames} : Dims{2, 3, c.samples}, counting};
        Array image;
        switch (c.cls) {
            case zoraru::kUint8Class: image = Num<std::uint8_t>(m); break;
            case zoraru::kInt8Class: image = Num<std::int8_t>(m); break;
            case zoraru::kUint16Class: image = Num<std::uint16_t>(m); break;
            case zoraru::kInt16Class: image = Num<std::int16_t>(m); break;
            case zoraru::kUint32Class: image = Num<std::uint32_t>(m); break;
            default: image = Num<std::int32_t>(m); break;
        }
        for (const std::string& type : objectTypes) {
            SCOPED_TRACE(std::string(c.what) + ", object type \"" + type + "\"");
            const std::string path = Folder() + "/frames.dcm";
            Array name = Text(path), word = Text("ObjectType"), value = Text(type);
            std::vector<const mxArray*> in = {image.get(), name.get()};
            if (!type.empty()) in.insert(in.end(), {word.get(), value.get()});
            if (!c.byDefault && (type.empty() || type == "secondary capture image storage")) {
                Refused("DicomWriteMex", 0, in, "Fail while writing to file");
                continue;
            }
            Outputs("DicomWriteMex", 0, in);
            if (!c.readBack.empty()) {
                Refused("DicomReadMex", 1, {name.get()}, c.readBack);
                continue;
            }
            std::vector<Array> back = Outputs("DicomReadMex", 1, {name.get()});
            ASSERT_TRUE(back[0]);
            EXPECT_EQ(ClassOf(back[0].get()), c.cls);
            EXPECT_EQ(Values(back[0].get()), counting);
        }
    }
}

// A file of this storage class and modality, explicit VR little endian, whose data set
// holds these further elements (of tags above (0008,0060)) and no image.
std::vector<unsigned char> NoImageDicom(const std::string& storageClass, const std::string& modality,
                                        const std::vector<unsigned char>& elements) {
    std::vector<unsigned char> b;
    auto add = [&b](const std::vector<unsigned char>& e) { b.insert(b.end(), e.begin(), e.end()); };
    add(Element(0x0008, 0x0016, "UI", Even(storageClass, '\0')));
    add(Element(0x0008, 0x0018, "UI", Even("1.2.3.4.5", '\0')));
    add(Element(0x0008, 0x0060, "CS", Even(modality, ' ')));
    add(elements);
    return DicomFile(storageClass, kExplicitLittleEndian, b);
}

std::vector<unsigned char> Joined(const std::vector<std::vector<unsigned char>>& elements) {
    std::vector<unsigned char> b;
    for (const std::vector<unsigned char>& e : elements) b.insert(b.end(), e.begin(), e.end());
    return b;
}

TEST_F(IndexStatementsC, DicomFilesWithoutAnImageAreReadByDicomInfoAlone) {
    std::string samples;  // a waveform of 2 channels x 4 samples, 16 bits
    for (std::uint32_t k = 0; k < 8; ++k) samples += LittleEndian(100 * k, 2);
    struct Case {
        const char* what;
        const char* storageClass;
        const char* modality;
        std::vector<unsigned char> elements;
    };
    const std::vector<Case> cases = {
        {"RT plan", "1.2.840.10008.5.1.4.1.1.481.5", "RTPLAN", Element(0x300A, 0x0002, "SH", Even("PLAN1", ' '))},
        {"RT structure set", "1.2.840.10008.5.1.4.1.1.481.3", "RTSTRUCT",
         Joined({Element(0x3006, 0x0002, "SH", "SET1"),
                 Element(0x3006, 0x0020, "SQ",
                         Item(Joined({Element(0x3006, 0x0022, "IS", Even("1", ' ')),
                                      Element(0x3006, 0x0026, "LO", "BODY")})))})},
        {"structured report", "1.2.840.10008.5.1.4.1.1.88.11", "SR",
         Joined({Element(0x0040, 0xA040, "CS", Even("CONTAINER", ' ')), Element(0x0040, 0xA050, "CS", "SEPARATE")})},
        {"waveform", "1.2.840.10008.5.1.4.1.1.9.1.1", "ECG",
         Element(0x5400, 0x0100, "SQ",
                 Item(Joined({US(0x003A, 0x0005, 2), Element(0x003A, 0x0010, "UL", LittleEndian(4, 4)),
                              Element(0x003A, 0x001A, "DS", "500 "), US(0x5400, 0x1004, 16),
                              Element(0x5400, 0x1006, "CS", "SS"), Element(0x5400, 0x1010, "OW", samples)})))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Folder() + "/no-image.dcm";
        WriteBytes(path, NoImageDicom(c.storageClass, c.modality, c.elements));
        Array name = Text(path);
        std::vector<Array> info = Outputs("DicomInfoMex", 1, {name.get()});
        ASSERT_TRUE(info[0]);
        const mxArray* modality = EntryValue(info[0].get(), "Modality");
        ASSERT_NE(modality, nullptr);
        EXPECT_EQ(zoraru::Text(modality), c.modality);
        Refused("DicomReadMex", 1, {name.get()}, "Could not read file: " + path + "\n");
    }
}

}  // namespace index_statements::c
