// EdgeMex's banded roads against the whole-image passes they replaced, through the
// host: Canny (smoothing, the two 9 x 9 derivatives, normalisation, threshold rule,
// the platform's Canny) and the gradient methods with thinning (derivative filters,
// mean, comparison, the thinning rule written out), bit for bit, on odd sizes, for
// the image classes, with pools of 1 and 4.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "Borders/Borders.h"
#include "Filters/DerivativeFilter.h"
#include "Margins2d.h"
#include "MatLink.h"
#include "MexTestSupport.h"
#include "NIPPI/NIppiStats.h"
#include "TypesConversion/ConvertMyArray.h"
#include "ippcv_canny.h"

using zoraru::Array;

namespace {

class EdgeRoads : public EntryPointTest {
protected:
    EdgeRoads() : before(zoraru::Call("SetThreadsMex", 1, {}).outputs.at(0).Clone()) {}
    ~EdgeRoads() override { zoraru::Call("SetThreadsMex", 1, {before.get()}); }
    void SetThreads(int n) {
        Array a = zoraru::MakeScalar(n);
        ASSERT_TRUE(Call("SetThreadsMex", 1, {a.get()}).ok());
    }
    Array before;
};

// A scene of the class: shading, two hard steps and noise, over the class's range.
Array RoadScene(const std::string& cls, unsigned M, unsigned N, unsigned seed) {
    std::mt19937 gen(seed);
    std::vector<double> u(M * N);
    for (unsigned c = 0; c < N; ++c)
        for (unsigned r = 0; r < M; ++r) {
            double v = 0.5 + 0.25 * std::sin(r / 7.0) * std::cos(c / 11.0);
            if ((r / 23 + c / 17) % 3 == 0) v += 0.2;
            v += (static_cast<double>(gen() % 101) - 50.0) / 1000.0;
            u[r + c * M] = std::clamp(v, 0.0, 1.0);
        }
    auto scaled = [&](double lo, double hi) {
        std::vector<double> s(u.size());
        for (std::size_t i = 0; i < u.size(); ++i) s[i] = std::round(lo + u[i] * (hi - lo));
        return s;
    };
    if (cls == "uint8") {
        const std::vector<double> s = scaled(0, 255);
        return zoraru::MakeNumeric<std::uint8_t>(std::vector<std::uint8_t>(s.begin(), s.end()), {M, N});
    }
    if (cls == "uint16") {
        const std::vector<double> s = scaled(0, 65535);
        return zoraru::MakeNumeric<std::uint16_t>(std::vector<std::uint16_t>(s.begin(), s.end()), {M, N});
    }
    if (cls == "int16") {
        const std::vector<double> s = scaled(-32768, 32767);
        return zoraru::MakeNumeric<std::int16_t>(std::vector<std::int16_t>(s.begin(), s.end()), {M, N});
    }
    if (cls == "single") return zoraru::MakeNumeric<float>(std::vector<float>(u.begin(), u.end()), {M, N});
    return zoraru::MakeNumeric<double>(u, {M, N});
}

// The image as the detector reads it: the library's conversion into a plain array, then
// a copy with a replicated border of m.
Array2dT<float> RoadSource(const Array& image, int m) {
    AutoPtr<myArray> a(GetMyA(image.get()));
    const Size2d<int> size(static_cast<int>(a->GetM()), static_cast<int>(a->GetN()));
    Array2dT<float> plain(size, C1), bordered(size, Margins2d(m, m, m, m), C1);
    ConvertMyArray(a, plain, true);
    CopyWithBorders(plain, bordered, kBorderReplicate, 0.0f);
    return bordered;
}

std::vector<bool> RoadMap(const zoraru::Result& r) { return zoraru::Logical(r.outputs.at(0).get()); }

const char* const kRoadClasses[] = {"uint8", "uint16", "int16", "single", "double"};
const std::pair<unsigned, unsigned> kRoadSizes[] = {{67, 45}, {301, 257}};

// Canny written out element by element: the row smoothing, the column smoothing and
// the two 9 x 9 derivatives as sums of products in the general filter's order (window
// rows top to bottom, each left to right, the kernel reversed about its anchor), every
// sum from 0, the image's edge values repeated beyond it; then the magnitude, the
// largest value, the products by its inverse, the thresholds by the 64-bin rule and
// the platform's Canny. A constant image has no gradient and no edge.
struct RoadCanny {
    std::vector<float> dx, dy;
    double low = 0, high = 0;
    std::vector<bool> edges;
};

RoadCanny RoadCannyOf(const Array2dT<float>& src) {
    const Size2d<int> size = src.GetRoiSize();
    const int w = size.width, h = size.height;
    const double twoPi = 6.283185307179586;
    float k9[9], kx[9][9];  // k9[u + 4]; kx[v + 4][u + 4], its transpose the kernel of dy
    for (int u = -4; u <= 4; ++u) {
        k9[u + 4] = static_cast<float>(std::exp(-u * u / 2.0) / twoPi);
        for (int v = -4; v <= 4; ++v)
            kx[v + 4][u + 4] = static_cast<float>(-2.0 * u * std::exp(-(u * u + v * v) / 2.0) / twoPi);
    }
    bool constant = true;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) constant = constant && src.GetRowData(y)[x] == src.GetRowData(0)[0];
    if (constant) {
        RoadCanny none;
        none.dx.assign(static_cast<std::size_t>(w) * h, 0.0f);
        none.dy = none.dx;
        none.edges.assign(none.dx.size(), false);
        return none;
    }
    auto cx = [w](int x) { return std::clamp(x, 0, w - 1); };
    auto cy = [h](int y) { return std::clamp(y, 0, h - 1); };
    auto at = [w](std::vector<float>& a, int x, int y) -> float& { return a[static_cast<std::size_t>(y) * w + x]; };
    std::vector<float> rows(static_cast<std::size_t>(w) * h), smooth(rows.size()), dx(rows.size()), dy(rows.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float sum = 0.0f;
            for (int i = 0; i < 9; ++i) sum += k9[8 - i] * src.GetRowData(y)[cx(x + i - 4)];
            at(rows, x, y) = sum;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float sum = 0.0f;
            for (int j = 0; j < 9; ++j) sum += k9[8 - j] * at(rows, x, cy(y + j - 4));
            at(smooth, x, y) = sum;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float a = 0.0f, b = 0.0f;
            for (int j = 0; j < 9; ++j)
                for (int i = 0; i < 9; ++i) {
                    const float g = at(smooth, cx(x + i - 4), cy(y + j - 4));
                    a += kx[8 - j][8 - i] * g;
                    b += kx[8 - i][8 - j] * g;
                }
            at(dx, x, y) = a;
            at(dy, x, y) = b;
        }
    RoadCanny r;
    r.dx = dx;
    r.dy = dy;
    std::vector<float> m(r.dx.size());
    float largest = 0;
    for (std::size_t i = 0; i < m.size(); ++i) {
        const float a = r.dx[i] * r.dx[i], b = r.dy[i] * r.dy[i];
        m[i] = std::sqrt(a + b);
        largest = std::max(largest, m[i]);
    }
    const float inverse = static_cast<float>(1.0 / static_cast<double>(largest));
    float mx = 0;
    for (std::size_t i = 0; i < m.size(); ++i) {
        r.dx[i] *= inverse;
        r.dy[i] *= inverse;
        m[i] *= inverse;
        mx = std::max(mx, m[i]);
    }
    float level[65];
    for (int i = 0; i <= 64; ++i) level[i] = static_cast<float>(i * static_cast<double>(mx) / 65.0);
    long long counts[64] = {};
    for (float v : m)
        for (int k = 0; k < 64; ++k)
            if (v >= level[k] && v < level[k + 1]) ++counts[k];
    const long long limit = static_cast<long long>(static_cast<float>(static_cast<double>(w) * h) * 0.7f);
    long long sum = 0;
    int n = 0;
    for (int k = 0; k < 64; ++k) {
        sum += counts[k];
        ++n;
        if (sum > limit) break;
    }
    r.high = static_cast<double>(mx) * 1.5 * (1.0 / 64.0) * n;
    r.low = r.high * 0.4000000059604645;
    int bytes = 0;
    EXPECT_EQ(ippiCannyGetSize(IppiSize{w, h}, &bytes), ippStsNoErr);
    std::vector<Ipp8u> buffer(static_cast<std::size_t>(bytes)), e(static_cast<std::size_t>(w) * h);
    EXPECT_EQ(ippiCanny_32f8u_C1R(r.dx.data(), w * 4, r.dy.data(), w * 4, e.data(), w, IppiSize{w, h},
                                  static_cast<float>(r.low), static_cast<float>(r.high), buffer.data()),
              ippStsNoErr);
    for (Ipp8u v : e) r.edges.push_back(v != 0);
    return r;
}

// The same values bit for bit (the sign of a zero included).
bool RoadSameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST_F(EdgeRoads, CannyEqualsTheElementForm) {
    Array canny = Text("Canny"), cannyD = Text("CannyD");
    // Widths (the host's rows) that take every path of the vector rows: none, the
    // remainder alone, strips of one, two and six vectors.
    const std::pair<unsigned, unsigned> sizes[] = {{1, 1}, {5, 3}, {31, 12}, {57, 40}, {67, 45}, {301, 257}};
    for (auto [M, N] : sizes)
        for (const char* cls : kRoadClasses) {
            Array image = RoadScene(cls, M, N, M + N);
            const RoadCanny want = RoadCannyOf(RoadSource(image, 5));
            for (int threads : {1, 4}) {
                SetThreads(threads);
                zoraru::Result r = Call("EdgeMex", 4, {canny.get(), image.get()});
                ASSERT_TRUE(r.ok()) << r.error;
                SCOPED_TRACE(std::string(cls) + ", " + std::to_string(M) + " x " + std::to_string(N) + ", " +
                             std::to_string(threads) + " threads");
                // Output 4 runs along the host's rows (the detector's x): dx.
                EXPECT_TRUE(RoadSameBits(zoraru::Real<float>(r.outputs[3].get()), want.dx));
                EXPECT_TRUE(RoadSameBits(zoraru::Real<float>(r.outputs[2].get()), want.dy));
                EXPECT_EQ(zoraru::Real<double>(r.outputs[1].get()),
                          (std::vector<double>{static_cast<float>(want.low), static_cast<float>(want.high)}));
                EXPECT_EQ(RoadMap(r), want.edges);
                // The derivatives fed back, with one output and with four.
                for (int nlhs : {1, 4}) {
                    zoraru::Result d = Call("EdgeMex", nlhs, {cannyD.get(), r.outputs[2].get(), r.outputs[3].get()});
                    ASSERT_TRUE(d.ok()) << d.error;
                    EXPECT_EQ(RoadMap(d), want.edges) << nlhs << " outputs";
                }
            }
        }
}

// The same values, NaN matching NaN whatever its bits.
bool RoadSameOrNaN(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(std::isnan(a[i]) && std::isnan(b[i])) && std::memcmp(&a[i], &b[i], sizeof(float)) != 0) return false;
    return true;
}

// A single image holding an infinity or a NaN: the derivatives near it take every
// tap (a zero weight times an infinity is NaN), the rest as before.
TEST_F(EdgeRoads, CannyWithNonFiniteValuesEqualsTheElementForm) {
    Array canny = Text("Canny");
    const unsigned M = 70, N = 90;
    for (float odd : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        Array scene = RoadScene("single", M, N, 7);
        std::vector<float> v = zoraru::Real<float>(scene.get());
        v[40 + 50 * M] = odd;
        Array image = zoraru::MakeNumeric<float>(v, {M, N});
        const RoadCanny want = RoadCannyOf(RoadSource(image, 5));
        for (int threads : {1, 4}) {
            SetThreads(threads);
            zoraru::Result r = Call("EdgeMex", 4, {canny.get(), image.get()});
            ASSERT_TRUE(r.ok()) << r.error;
            SCOPED_TRACE(std::to_string(odd) + ", " + std::to_string(threads) + " threads");
            EXPECT_TRUE(RoadSameOrNaN(zoraru::Real<float>(r.outputs[3].get()), want.dx));
            EXPECT_TRUE(RoadSameOrNaN(zoraru::Real<float>(r.outputs[2].get()), want.dy));
            EXPECT_EQ(zoraru::Real<double>(r.outputs[1].get()),
                      (std::vector<double>{static_cast<float>(want.low), static_cast<float>(want.high)}));
            EXPECT_EQ(RoadMap(r), want.edges);
        }
    }
}

TEST_F(EdgeRoads, GradientThinningEqualsTheWholeImagePasses) {
    struct Method {
        const char* word;
        int kind;       // the derivative filter
        int margin;     // the source's border
        double scale;   // of the automatic threshold
        double units;   // the threshold reported in the user's units
        int o[4];       // the thinning pairs' row offsets
    };
    const Method methods[] = {{"Sobel", 3, 1, 4.0, 0.125, {0, 0, 0, 0}},
                              {"Prewitt", 0, 1, 4.0, 1.0 / 6.0, {0, 0, 0, 0}},
                              {"Roberts", 1, 2, 6.0, 0.5, {1, -1, -1, 1}}};
    for (const Method& method : methods)
        for (auto [M, N] : kRoadSizes)
            for (const char* cls : kRoadClasses) {
                Array image = RoadScene(cls, M, N, 3 * M + N), word = Text(method.word);
                const Array2dT<float> src = RoadSource(image, method.margin);
                const Size2d<int> size = src.GetRoiSize();
                const int w = size.width, h = size.height;
                Array2dT<float> gx(size, C1), gy(size, C1), sq(size, C1);
                DerivativeFilter(src, gx, method.kind, 1, 33, 1);
                DerivativeFilter(src, gy, method.kind, 4, 33, 1);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const float a = gx.GetRowData(y)[x], b = gy.GetRowData(y)[x];
                        sq.GetRowData(y)[x] = a * a + b * b;
                    }
                double mean = 0;
                ASSERT_EQ(ippiMean(sq, &mean, ippAlgHintAccurate), ippStsNoErr);
                const double t2 = method.scale * mean;
                auto m = [&](int x, int y) -> float {  // 0 outside
                    return x < 0 || y < 0 || x >= w || y >= h ? 0.0f : sq.GetRowData(y)[x];
                };
                std::vector<bool> want(static_cast<std::size_t>(w) * h);
                const int* o = method.o;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const float c = m(x, y);
                        if (!(c > static_cast<float>(t2))) continue;
                        const float a = std::fabs(gx.GetRowData(y)[x]), b = std::fabs(gy.GetRowData(y)[x]);
                        const bool across = c >= m(x - 1, y + o[0]) && c > m(x + 1, y + o[1]) && a >= b;
                        const bool along = c >= m(x + o[2], y - 1) && c > m(x + o[3], y + 1) && b >= a;
                        want[static_cast<std::size_t>(y) * w + x] = across || along;
                    }
                for (int threads : {1, 4}) {
                    SetThreads(threads);
                    zoraru::Result r = Call("EdgeMex", 2, {word.get(), image.get()});
                    ASSERT_TRUE(r.ok()) << r.error;
                    SCOPED_TRACE(std::string(method.word) + ", " + cls + ", " + std::to_string(M) + " x " +
                                 std::to_string(N) + ", " + std::to_string(threads) + " threads");
                    EXPECT_EQ(zoraru::Real<double>(r.outputs[1].get()),
                              std::vector<double>{static_cast<float>(std::sqrt(t2)) * method.units});
                    EXPECT_EQ(RoadMap(r), want);
                }
            }
}

}  // namespace
