// ImMomentsMex ("ImMoments") through the embedded host. References are direct sums
// over the pixels with 1-based row r and column c, and Hu's invariants written out
// from central moments summed directly about the centroid.
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "MexTestSupport.h"

namespace {

using zoraru::Array;

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Column-major M x N values (element (r, c) at (c - 1) * M + r - 1).
struct MomentsPicture {
    int M, N;
    std::vector<double> v;
    double At(int r, int c) const { return v[static_cast<std::size_t>((c - 1) * M + r - 1)]; }
};

MomentsPicture MomentsSample() {
    MomentsPicture p{5, 4, {}};
    for (int i = 0; i < 20; ++i) p.v.push_back(static_cast<double>((i * 37 + 11) % 23));
    return p;
}

// 4 x 4 reference, element (i, j) = total of v c^(i-1) r^(j-1) (about the centroid
// when central), column-major, NaN where i + j > 5.
std::vector<double> MomentsReference(const MomentsPicture& p, bool central) {
    double s = 0, sr = 0, sc = 0;
    for (int c = 1; c <= p.N; ++c)
        for (int r = 1; r <= p.M; ++r) {
            s += p.At(r, c);
            sr += p.At(r, c) * r;
            sc += p.At(r, c) * c;
        }
    const double rb = central ? sr / s : 0, cb = central ? sc / s : 0;
    std::vector<double> out(16, kNaN);
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j) {
            if (i + j > 5) continue;
            double t = 0;
            for (int c = 1; c <= p.N; ++c)
                for (int r = 1; r <= p.M; ++r) t += p.At(r, c) * std::pow(c - cb, i - 1) * std::pow(r - rb, j - 1);
            out[static_cast<std::size_t>((j - 1) * 4 + i - 1)] = t;
        }
    return out;
}

// Hu's invariants, p the power of the row number.
std::vector<double> HuReference(const MomentsPicture& p) {
    const std::vector<double> mu = MomentsReference(p, true);
    auto m = [&](int pr, int qc) { return mu[static_cast<std::size_t>(pr * 4 + qc)]; };
    auto eta = [&](int pr, int qc) { return m(pr, qc) / std::pow(m(0, 0), 1.0 + (pr + qc) / 2.0); };
    const double n20 = eta(2, 0), n02 = eta(0, 2), n11 = eta(1, 1);
    const double n30 = eta(3, 0), n03 = eta(0, 3), n21 = eta(2, 1), n12 = eta(1, 2);
    return {n20 + n02,
            std::pow(n20 - n02, 2) + 4 * n11 * n11,
            std::pow(n30 - 3 * n12, 2) + std::pow(3 * n21 - n03, 2),
            std::pow(n30 + n12, 2) + std::pow(n21 + n03, 2),
            (n30 - 3 * n12) * (n30 + n12) * (std::pow(n30 + n12, 2) - 3 * std::pow(n21 + n03, 2)) +
                (3 * n21 - n03) * (n21 + n03) * (3 * std::pow(n30 + n12, 2) - std::pow(n21 + n03, 2)),
            (n20 - n02) * (std::pow(n30 + n12, 2) - std::pow(n21 + n03, 2)) + 4 * n11 * (n30 + n12) * (n21 + n03),
            (3 * n21 - n03) * (n30 + n12) * (std::pow(n30 + n12, 2) - 3 * std::pow(n21 + n03, 2)) -
                (n30 - 3 * n12) * (n21 + n03) * (3 * std::pow(n30 + n12, 2) - std::pow(n21 + n03, 2))};
}

template <class T>
Array MomentsArray(const MomentsPicture& p) {
    std::vector<T> v(p.v.begin(), p.v.end());
    return zoraru::MakeNumeric<T>(v, {static_cast<unsigned>(p.M), static_cast<unsigned>(p.N)});
}

void ExpectClose(const std::vector<double>& got, const std::vector<double>& want, double rel, const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t k = 0; k < got.size(); ++k) {
        if (std::isnan(want[k])) {
            EXPECT_TRUE(std::isnan(got[k])) << what << " " << k;
        } else {
            EXPECT_NEAR(got[k], want[k], rel * (std::fabs(want[k]) + 1)) << what << " " << k;
        }
    }
}

class ImMomentsMexTest : public EntryPointTest {
protected:
    std::vector<double> Moments(const std::vector<const mxArray*>& in, std::vector<unsigned> dims = {4, 4}) {
        zoraru::Result r = Call("ImMomentsMex", 1, in);
        EXPECT_TRUE(r.ok()) << r.error;
        if (!r.ok()) return {};
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::ClassOf<double>::value);
        EXPECT_EQ(DimsOf(r.outputs[0]), dims);
        return zoraru::Real<double>(r.outputs[0].get());
    }
};

TEST_F(ImMomentsMexTest, ThreeByTwoExampleInEveryCallForm) {
    Array image = zoraru::MakeNumeric<double>({0, 0, 0, 0, 0, 1}, {3, 2});
    Array spatial = Text("Spatial"), lower = Text("spatial"), upper = Text("SPATIAL");
    // (i, j) column-major: (1,1) 1, (2,1) 2, (3,1) 4, (4,1) 8, (1,2) 3, (2,2) 6, (3,2) 12,
    // (1,3) 9, (2,3) 18, (1,4) 27.
    const std::vector<double> want = {1, 2, 4, 8, 3, 6, 12, kNaN, 9, 18, kNaN, kNaN, 27, kNaN, kNaN, kNaN};
    Array u8 = zoraru::MakeNumeric<std::uint8_t>({0, 0, 0, 0, 0, 1}, {3, 2});
    for (const std::vector<const mxArray*>& in :
         std::vector<std::vector<const mxArray*>>{{image.get()},
                                                  {image.get(), spatial.get()},
                                                  {lower.get(), image.get()},
                                                  {image.get(), upper.get()},
                                                  {u8.get()}})
        ExpectClose(Moments(in), want, 0, "3 x 2");
}

TEST_F(ImMomentsMexTest, OnePixelOfFive) {
    Array central = Text("Central");
    for (bool dbl : {true, false}) {
        Array image = dbl ? zoraru::MakeNumeric<double>({5}, {1, 1}) : zoraru::MakeNumeric<std::uint8_t>({5}, {1, 1});
        std::vector<double> s = Moments({image.get()});
        std::vector<double> c = Moments({image.get(), central.get()});
        for (int i = 1; i <= 4; ++i)
            for (int j = 1; j <= 4; ++j) {
                const std::size_t k = static_cast<std::size_t>((j - 1) * 4 + i - 1);
                if (i + j > 5) {
                    EXPECT_TRUE(std::isnan(s[k]) && std::isnan(c[k]));
                } else {
                    EXPECT_EQ(s[k], 5.0);
                    EXPECT_EQ(c[k], i == 1 && j == 1 ? 5.0 : 0.0) << dbl << " " << i << "," << j;
                }
            }
    }
}

TEST_F(ImMomentsMexTest, EveryClassAgainstDirectSums) {
    const MomentsPicture p = MomentsSample();
    const std::vector<double> spatial = MomentsReference(p, false), central = MomentsReference(p, true);
    const std::vector<double> hu = HuReference(p);
    Array c = Text("central"), h = Text("Hu");
    std::vector<Array> images;
    images.push_back(MomentsArray<double>(p));
    images.push_back(MomentsArray<float>(p));
    images.push_back(MomentsArray<std::uint8_t>(p));
    images.push_back(MomentsArray<std::uint16_t>(p));
    images.push_back(MomentsArray<std::int8_t>(p));
    images.push_back(MomentsArray<std::int16_t>(p));
    for (const Array& image : images) {
        ExpectClose(Moments({image.get()}), spatial, 1e-12, "spatial");
        std::vector<double> got = Moments({image.get(), c.get()});
        ExpectClose(got, central, 1e-9, "central");
        EXPECT_EQ(got[1], 0.0);  // (2, 1) and (1, 2) vanish about the centroid
        EXPECT_EQ(got[4], 0.0);
        ExpectClose(Moments({h.get(), image.get()}, {7, 1}), hu, 1e-9, "hu");
    }
}

TEST_F(ImMomentsMexTest, TransposeKeepsSixInvariantsAndFlipsTheSeventh) {
    const MomentsPicture p = MomentsSample();
    MomentsPicture t{p.N, p.M, std::vector<double>(p.v.size())};
    for (int c = 1; c <= p.N; ++c)
        for (int r = 1; r <= p.M; ++r) t.v[static_cast<std::size_t>((r - 1) * t.M + c - 1)] = p.At(r, c);
    Array h = Text("Hu");
    for (bool dbl : {true, false}) {
        Array a = dbl ? MomentsArray<double>(p) : MomentsArray<float>(p);
        Array b = dbl ? MomentsArray<double>(t) : MomentsArray<float>(t);
        std::vector<double> x = Moments({a.get(), h.get()}, {7, 1}), y = Moments({b.get(), h.get()}, {7, 1});
        ASSERT_EQ(x.size(), 7u);
        ASSERT_EQ(y.size(), 7u);
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(x[k], y[k], 1e-9 * std::fabs(x[k]) + 1e-15) << k;
        EXPECT_NE(x[6], 0.0);
        EXPECT_NEAR(x[6], -y[6], 1e-9 * std::fabs(x[6])) << dbl;
    }
}

TEST_F(ImMomentsMexTest, ZeroTotalAndEmptyRegionKeepTheEnginesAnswers) {
    Array c = Text("Central"), h = Text("Hu");
    Array zeros = zoraru::MakeNumeric<double>({0, 0, 0, 0}, {2, 2});
    std::vector<double> mu = Moments({zeros.get(), c.get()});
    EXPECT_EQ(mu[0], 0.0);
    EXPECT_TRUE(std::isnan(mu[2]));  // (3, 1): mu(0, 2) needs the centroid
    std::vector<double> phi = Moments({zeros.get(), h.get()}, {7, 1});
    EXPECT_TRUE(std::isnan(phi[0]));
    Array plusMinus = zoraru::MakeNumeric<double>({1, -1, 2, -2}, {2, 2});
    mu = Moments({plusMinus.get(), c.get()});
    EXPECT_FALSE(std::isfinite(mu[8]));  // total 0: mu(2, 0) divides by it

    Array zeros8 = zoraru::MakeNumeric<std::uint8_t>({0, 0, 0, 0}, {2, 2});
    const std::string zeroTotal = Msg("ippStsMoment00ZeroErr: Moment value M(0,0) is too small to continue calculations");
    EXPECT_EQ(ErrorOf("ImMomentsMex", 1, {zeros8.get(), c.get()}), zeroTotal);
    EXPECT_EQ(ErrorOf("ImMomentsMex", 1, {zeros8.get(), h.get()}), zeroTotal);
    std::vector<double> s = Moments({zeros8.get()});
    EXPECT_EQ(s[0], 0.0);

    Array empty8 = zoraru::MakeNumeric<std::uint8_t>({}, {0, 5});
    EXPECT_EQ(ErrorOf("ImMomentsMex", 1, {empty8.get()}), Msg("ippStsSizeErr: Incorrect value for data size"));
    Array emptyD = zoraru::MakeNumeric<double>({}, {0, 5});
    s = Moments({emptyD.get()});
    EXPECT_EQ(s[0], 0.0);
    EXPECT_EQ(s[13 - 1], 0.0);
}

TEST_F(ImMomentsMexTest, Refusals) {
    const std::string prefix = "Error while checking input argument #1, \"Image\"\n";
    Array i32 = zoraru::MakeNumeric<std::int32_t>({1, 2}, {1, 2});
    EXPECT_EQ(ErrorOf("ImMomentsMex", 1, {i32.get()}), Msg("Unsupported type"));
    Array logical = zoraru::MakeLogical({true, false}, {1, 2});
    EXPECT_NE(ErrorOf("ImMomentsMex", 1, {logical.get()}).find(prefix + "Expecting one of the types:"),
              std::string::npos);
    Array cube = zoraru::MakeNumeric<double>(std::vector<double>(12, 1), {2, 2, 3});
    EXPECT_EQ(ErrorOf("ImMomentsMex", 1, {cube.get()}), Msg(prefix + "Expecting 2d array."));
    Array cplx = zoraru::MakeComplex<double>({1, 2}, {0, 1}, {1, 2});
    EXPECT_EQ(ErrorOf("ImMomentsMex", 1, {cplx.get()}), Msg(prefix + "Expecting a real valued array."));
    Array none = zoraru::MakeNumeric<double>({}, {0, 0});
    EXPECT_EQ(ErrorOf("ImMomentsMex", 1, {none.get()}), Msg(prefix + "Expecting non-empty."));
    Array hu = Text("Hu"), mean = Text("Mean"), three = zoraru::MakeScalar(3);
    EXPECT_EQ(ErrorOf("ImMomentsMex", 1, {hu.get()}), Msg("pointer was not initialized."));
    Array image = zoraru::MakeNumeric<double>({1, 2}, {1, 2});
    EXPECT_EQ(ErrorOf("ImMomentsMex", 1, {image.get(), three.get()}), Msg("Too many input arguments"));
    EXPECT_EQ(ErrorOf("ImMomentsMex", 1, {image.get(), mean.get()}), Msg("Too many input arguments"));
    EXPECT_NE(ErrorOf("ImMomentsMex", 0, {image.get()}).find("number of output arguments must be at least "),
              std::string::npos);
    EXPECT_NE(ErrorOf("ImMomentsMex", 1, {image.get(), hu.get(), hu.get()})
                  .find("number of input arguments must be at most "),
              std::string::npos);
}

}  // namespace
