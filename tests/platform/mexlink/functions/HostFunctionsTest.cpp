// The Fourier host functions against a naive DFT written in the test, and "smldivide"
// on a hand-solved and a singular system; every call through _mx2qv_CallFunction.
#include <gtest/gtest.h>

#include <cmath>

#include "FrequencyTestSupport.h"
#include "zoraru.hpp"

namespace {

using zoraru::Array;
using namespace freqtest;

// The shape is {1, n}. The cast is needed because a braced list refuses to narrow size_t to
// unsigned.
Array Row(const std::vector<double>& v) {
    return zoraru::MakeNumeric<double>(v, {1u, static_cast<unsigned>(v.size())});
}

// Calls the host function `name` inside one host call; returns the result.
zoraru::Result CallHost(const std::string& name, const std::vector<const mxArray*>& inputs) {
    // The lambda holds its own copy of `name`, so the text behind c_str() lives as long as the
    // gateway does.
    zoraru::Gateway g = [name](int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
        std::vector<mxArray*> in;
        // The call takes an array of non-const pointers while a gateway receives const ones. Only
        // the pointers are copied; the arrays stay owned by the test that made them.
        for (int i = 0; i < nrhs; ++i) in.push_back(const_cast<mxArray*>(prhs[i]));
        _mx2qv_CallFunction(nlhs, plhs, nrhs, in.data(), name.c_str());
    };
    // One output is asked for. A failing host function shows up in the result's status and error,
    // so tests check ok() before they touch outputs[0].
    return zoraru::Invoke(g, 1, inputs);
}

std::vector<cd> Values(const zoraru::Array& a) {
    const std::vector<double> re = zoraru::Real<double>(a.get()), im = zoraru::Imag<double>(a.get());
    return ToComplex(re, im);
}

class HostFunctions : public ::testing::Test {
protected:
    // The count is taken before the test body runs and compared after the body's locals are gone.
    // Each Array and Result of a test must therefore have released its arrays by then, and a leak
    // in a host function fails the test that called it.
    HostFunctions() : live(zoraru::LiveArrays()) {}
    ~HostFunctions() override { EXPECT_EQ(zoraru::LiveArrays(), live); }
    const long live;
};

TEST_F(HostFunctions, FftnAndIfftnMatchNaiveDftInOneToThreeDimensions) {
    // A row, a column, a matrix and two blocks. The extents within a shape differ, so a transform
    // that mixed up two dimensions would not match.
    const std::vector<std::vector<unsigned>> shapes = {{1, 5}, {6, 1}, {3, 4}, {3, 4, 2}, {2, 3, 5}};
    for (const auto& dims : shapes) {
        std::size_t n = 1;
        for (unsigned d : dims) n *= d;
        const std::vector<double> re = Samples(n, 1), im = Samples(n, 2);
        for (bool complex : {false, true}) {
            Array x = complex ? zoraru::MakeComplex<double>(re, im, dims) : zoraru::MakeNumeric<double>(re, dims);
            // `f` is the input in complex form, the reference for both the forward transform and
            // the round trip.
            const std::vector<cd> f = complex ? ToComplex(re, im) : ToComplex(re);
            zoraru::Result fwd = CallHost("fftn", {x.get()});
            ASSERT_TRUE(fwd.ok()) << fwd.error;
            EXPECT_EQ(zoraru::Dims(fwd.outputs[0].get()), dims);
            const std::vector<cd> got = Values(fwd.outputs[0]), want = NaiveDftN(f, dims);
            for (std::size_t i = 0; i < n; ++i) EXPECT_LT(std::abs(got[i] - want[i]), 1e-10);
            // At zero frequency every DFT factor is 1, so the first element is the plain sum of
            // the samples. This checks the scale without relying on NaiveDftN.
            if (!complex) {
                double sum = 0;
                for (double v : re) sum += v;
                EXPECT_NEAR(got[0].real(), sum, 1e-10);
            }
            // The forward transform is unscaled, so the inverse has to divide by n to get back to
            // f: by 12 for the 3 by 4 shape.
            zoraru::Result inv = CallHost("ifftn", {fwd.outputs[0].get()});
            ASSERT_TRUE(inv.ok()) << inv.error;
            const std::vector<cd> back = Values(inv.outputs[0]);
            ASSERT_EQ(back.size(), n) << "always complex";
            for (std::size_t i = 0; i < n; ++i) EXPECT_LT(std::abs(back[i] - f[i]), 1e-12);
        }
    }
    // A 0 by 3 array has no elements; fftn must succeed and return no data rather than report an
    // error.
    Array empty = zoraru::MakeNumeric<double>({}, {0, 3});
    zoraru::Result e = CallHost("fftn", {empty.get()});
    ASSERT_TRUE(e.ok()) << e.error;
    EXPECT_TRUE(zoraru::Real<double>(e.outputs[0].get()).empty());
}

TEST_F(HostFunctions, ConvOtfIsTheCircularConvolution) {
    // An OTF made from a kernel k is fftn(k); convotf then gives the circular convolution
    // of the image with k, written out here directly.
    const std::vector<unsigned> dims = {4, 5};
    const std::vector<double> image = Samples(20, 3);
    std::vector<double> kernel(20, 0.0);
    // Elements are stored column by column, (a, b) at a + 4 * b, so index 1 is (1, 0) and index 4
    // is (0, 1). The result at (i, j) is half the pixel itself plus a quarter each of its
    // neighbours in the previous row and the previous column.
    kernel[0] = 0.5;
    kernel[1] = 0.25;
    kernel[4] = 0.25;  // (0, 1)
    Array k = zoraru::MakeNumeric<double>(kernel, dims);
    zoraru::Result otf = CallHost("fftn", {k.get()});
    ASSERT_TRUE(otf.ok());
    Array img = zoraru::MakeNumeric<double>(image, dims);
    zoraru::Result r = CallHost("convotf", {img.get(), otf.outputs[0].get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(zoraru::Imag<double>(r.outputs[0].get()).empty()) << "real result";
    const std::vector<double> got = zoraru::Real<double>(r.outputs[0].get());
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 4; ++i) {
            double s = 0;
            // Adding the extent before % keeps the index from going negative, as -1 % 4 is -1 in
            // C++. For i = j = 0 the sum is 0.5 * image[0] + 0.25 * image[3] + 0.25 * image[16],
            // the last two wrapped round from the far edges.
            for (int b = 0; b < 5; ++b)
                for (int a = 0; a < 4; ++a) s += kernel[a + 4 * b] * image[(i - a + 4) % 4 + 4 * ((j - b + 5) % 5)];
            EXPECT_NEAR(got[i + 4 * j], s, 1e-12);
        }
    // A real OTF of ones leaves the image as it is.
    Array ones = zoraru::MakeNumeric<double>(std::vector<double>(20, 1.0), dims);
    // Ones at every frequency are the transform of a single 1 at (0, 0), and convolving with that
    // changes nothing.
    zoraru::Result same = CallHost("convotf", {img.get(), ones.get()});
    ASSERT_TRUE(same.ok());
    const std::vector<double> s = zoraru::Real<double>(same.outputs[0].get());
    for (int i = 0; i < 20; ++i) EXPECT_NEAR(s[i], image[i], 1e-12);
}

TEST_F(HostFunctions, SmlDivideSolvesAndRefuses) {
    // [4 1 0; 1 3 1; 0 1 2] x = [1 2 3], the (0,0) entry given as 3 + 1 (duplicates add).
    Array mi = Row({0, 0, 0, 1, 1, 1, 2, 2});
    // Equal positions in mi, mj and ms form one entry: zero-based row, zero-based column, value.
    // The first two entries both name (0, 0); keeping just the last would put 1 there instead of 4
    // and give another solution.
    Array mj = Row({0, 0, 1, 0, 1, 2, 1, 2});
    Array ms = Row({3, 1, 1, 1, 3, 1, 1, 2});
    Array mb = Row({1, 2, 3});
    zoraru::Result r = CallHost("smldivide", {mi.get(), mj.get(), ms.get(), mb.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    // The right-hand side goes in as a row, yet the solution comes back as a column.
    EXPECT_EQ(zoraru::Dims(r.outputs[0].get()), (std::vector<unsigned>{3, 1}));
    const std::vector<double> x = zoraru::Real<double>(r.outputs[0].get());
    // Solved by hand: x = [2/9, 1/9, 13/9].
    EXPECT_NEAR(x[0], 2.0 / 9, 1e-14);
    // Check by rows: 8/9 + 1/9 = 1, 2/9 + 3/9 + 13/9 = 2, 1/9 + 26/9 = 3.
    EXPECT_NEAR(x[1], 1.0 / 9, 1e-14);
    EXPECT_NEAR(x[2], 13.0 / 9, 1e-14);

    // These entries make [1 0; 2 0]: nothing is stored in column 1, so the matrix is singular.
    Array si = Row({0, 1}), sj = Row({0, 0}), ss = Row({1, 2}), sb = Row({1, 1});
    zoraru::Result singular = CallHost("smldivide", {si.get(), sj.get(), ss.get(), sb.get()});
    EXPECT_EQ(singular.status, 1);
    EXPECT_NE(singular.error.find("smldivide"), std::string::npos) << singular.error;
    // Row 3 lies outside a system with two right-hand values, whose rows are 0 and 1.
    Array outside = Row({0, 3});
    zoraru::Result bad = CallHost("smldivide", {outside.get(), sj.get(), ss.get(), sb.get()});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.error.find("smldivide"), std::string::npos);
}

TEST_F(HostFunctions, SmlDivideNonSymmetricNonFiniteAndBadIndices) {
    // [2 1; 0 3] x = [3 6]: x = [0.5 2].
    Array mi = Row({0, 0, 1}), mj = Row({0, 1, 1}), ms = Row({2, 1, 3}), mb = Row({3, 6});
    // The matrix above is symmetric and cannot tell rows from columns. This one can: with mi and
    // mj swapped the answer would be [1.5 1.5].
    zoraru::Result r = CallHost("smldivide", {mi.get(), mj.get(), ms.get(), mb.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    const std::vector<double> x = zoraru::Real<double>(r.outputs[0].get());
    EXPECT_NEAR(x[0], 0.5, 1e-15);
    EXPECT_NEAR(x[1], 2.0, 1e-15);
    // A NaN right-hand side is not a singular matrix: its solution is NaN.
    Array nb = Row({NAN, 6});
    zoraru::Result nanRhs = CallHost("smldivide", {mi.get(), mj.get(), ms.get(), nb.get()});
    ASSERT_TRUE(nanRhs.ok()) << nanRhs.error;
    // The first row reads 2 * x[0] + x[1] = NaN, so x[0] is NaN. The second row alone gives x[1].
    EXPECT_TRUE(std::isnan(zoraru::Real<double>(nanRhs.outputs[0].get())[0]));
    // One case has an index that is no whole number, the other has two column indices for three
    // rows and values.
    Array fraction = Row({0, 0.5, 1}), shortJ = Row({0, 1});
    for (const auto& inputs : std::vector<std::vector<const mxArray*>>{{fraction.get(), mj.get(), ms.get(), mb.get()},
                                                                       {mi.get(), shortJ.get(), ms.get(), mb.get()}}) {
        zoraru::Result bad = CallHost("smldivide", inputs);
        EXPECT_EQ(bad.status, 1);
        // rfind with position 0 can match only at the start, so the message must begin with the
        // function's name, not merely contain it.
        EXPECT_EQ(bad.error.rfind("smldivide:", 0), 0u) << bad.error;
    }
}

TEST_F(HostFunctions, BadInputsNameTheFunction) {
    Array text = zoraru::MakeChar("abc");
    Array a = zoraru::MakeNumeric<double>({1, 2, 3, 4}, {2, 2}), b = zoraru::MakeNumeric<double>({1, 2}, {1, 2});
    Array c = zoraru::MakeComplex<double>({1, 2, 3, 4}, {1, 1, 1, 1}, {2, 2});
    Array single = zoraru::MakeNumeric<float>({1, 2}, {1, 2});
    // The cases hold bare pointers into the arrays above, which must outlive the loop. They cover
    // a wrong class, single precision, no input, shapes that differ, a complex image and too few
    // inputs.
    const struct {
        const char* name;
        std::vector<const mxArray*> inputs;
    } cases[] = {
        {"fftn", {text.get()}},       {"fftn", {single.get()}},      {"ifftn", {}},
        {"convotf", {a.get(), b.get()}}, {"convotf", {c.get(), a.get()}}, {"smldivide", {a.get()}},
    };
    for (const auto& k : cases) {
        zoraru::Result r = CallHost(k.name, k.inputs);
        EXPECT_EQ(r.status, 1) << k.name;
        EXPECT_EQ(r.error.rfind(std::string(k.name) + ":", 0), 0u) << r.error;
    }
}

// "str2func" makes a handle to a registered function: "func2str" names it and "feval"
// runs the registered callable.
TEST_F(HostFunctions, Str2FuncMakesAHandleThatFevalRunsAndFunc2StrNames) {
    zoraru::Register("str2func_twice", [](int, mxArray* plhs[], int, const mxArray* prhs[]) {
        // release() hands the new array over to the caller; otherwise the temporary would free it
        // on return. prhs[0] is the 21 passed below, as feval does not pass the handle on.
        plhs[0] = zoraru::MakeScalar(2 * zoraru::Real<double>(prhs[0])[0]).release();
    });
    Array name = zoraru::MakeChar("str2func_twice");
    zoraru::Result h = CallHost("str2func", {name.get()});
    ASSERT_TRUE(h.ok()) << h.error;
    // The class is compared with that of a handle built directly. That temporary lives until the
    // whole comparison is done.
    EXPECT_EQ(_mx2qv_GetClassID(h.outputs[0].get()), _mx2qv_GetClassID(
        zoraru::MakeFunctionHandle("x", [](int, mxArray**, int, const mxArray**) {}).get()));
    zoraru::Result back = CallHost("func2str", {h.outputs[0].get()});
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(zoraru::Text(back.outputs[0].get()), "str2func_twice");
    Array x = zoraru::MakeScalar(21);
    zoraru::Result run = CallHost("feval", {h.outputs[0].get(), x.get()});
    ASSERT_TRUE(run.ok()) << run.error;
    EXPECT_EQ(zoraru::Real<double>(run.outputs[0].get()), std::vector<double>{42});

    // A name without a function makes a handle; calling it is what fails.
    Array unknown = zoraru::MakeChar("no_such_function");
    zoraru::Result late = CallHost("str2func", {unknown.get()});
    ASSERT_TRUE(late.ok()) << late.error;
    // The name is looked up at the call, so the error appears here and not in str2func.
    zoraru::Result missing = CallHost("feval", {late.outputs[0].get()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.error, "Undefined function \"no_such_function\".");
    // The second input is of class char but 2 by 2, so being text is not enough: it must be a
    // vector.
    Array number = zoraru::MakeScalar(1), matrix = zoraru::MakeChar("abcd", {2, 2});
    for (const mxArray* bad : {number.get(), matrix.get()}) {
        zoraru::Result r = CallHost("str2func", {bad});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.error, "str2func: the input must be a character vector.");
    }
}

}  // namespace
