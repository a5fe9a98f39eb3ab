// SAD2Mex ("SAD") through the embedded host: exact sums against a loop written here,
// the class of the result, the paths by class, the platform's thread count around
// the call and independence from the pool size.
#include <cstdint>

#include "TemplateMatchSupport.h"
#include "ippcore.h"

namespace {

using namespace match_test;
using zoraru::Array;

class SAD2 : public EntryPointTest {
protected:
    std::vector<double> Map(const Array& tpl, const Array& src, int rows, int cols) {
        zoraru::Result r = Call("SAD2Mex", 1, {tpl.get(), src.get()});
        EXPECT_TRUE(r.ok()) << r.error;
        if (!r.ok()) return {};
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kDoubleClass);
        return MapOf<double>(r.outputs[0], rows, cols);
    }
    void SetPool(int n) {
        Array count = zoraru::MakeScalar(n);
        ASSERT_TRUE(Call("SetThreadsMex", 0, {count.get()}).ok());
    }
};

const Matrix kSrc = Make(13, 11, [](int i, int j) { return (i * 37 + j * 11 + i * j * 5) % 200; });
const Matrix kTpl = Make(4, 3, [](int i, int j) { return (i * 53 + j * 29 + 7) % 180; });

TEST_F(SAD2, ExactSumsOnEveryPath) {
    const Matrix s = Make(13, 11, [](int i, int j) { return ((i * 37 + j * 11 + i * j * 5) % 200) - 100.0; });
    const Matrix t = Make(4, 3, [](int i, int j) { return ((i * 53 + j * 29 + 7) % 180) - 90.0; });
    const Matrix s16 = Make(13, 11, [](int i, int j) { return 300.0 * ((i * 7 + j * 3) % 200); });
    const struct {
        const char* what;
        Array tpl, src;
        Matrix ms, mt;
    } cases[] = {
        {"uint8", ToArray<std::uint8_t>(kTpl), ToArray<std::uint8_t>(kSrc), kSrc, kTpl},
        {"uint16", ToArray<std::uint16_t>(kTpl), ToArray<std::uint16_t>(s16), s16, kTpl},
        {"single", ToArray<float>(t), ToArray<float>(s), s, t},
        // int8 is converted into single precision first; the sums stay exact.
        {"int8", ToArray<std::int8_t>(t), ToArray<std::int8_t>(s), s, t},
        {"double", ToArray<double>(t), ToArray<double>(s), s, t},
        {"uint8 with double", ToArray<double>(t), ToArray<std::uint8_t>(kSrc), kSrc, t},
        {"logical", ToLogical(kTpl), ToLogical(kSrc), Make(13, 11, [](int i, int j) { return kSrc.At(i, j) != 0; }),
         Make(4, 3, [](int i, int j) { return kTpl.At(i, j) != 0; })},
    };
    for (const auto& c : cases) {
        const std::vector<double> got = Map(c.tpl, c.src, 10, 9);
        const Matrix expected = NaiveMap(c.ms, c.mt, kValid, AbsDiff);
        ASSERT_EQ(got.size(), expected.v.size()) << c.what;
        for (std::size_t k = 0; k < got.size(); ++k) EXPECT_EQ(got[k], expected.v[k]) << c.what << " element " << k;
    }
    // A template of the source's size: one sum, 0 for the source itself.
    EXPECT_EQ(Map(ToArray<std::uint8_t>(kSrc), ToArray<std::uint8_t>(kSrc), 1, 1).at(0), 0.0);
}

TEST_F(SAD2, PlatformThreadCountIsPutBack) {
    int saved = 0;
    ASSERT_EQ(ippGetNumThreads(&saved), ippStsNoErr);
    ASSERT_EQ(ippSetNumThreads(3), ippStsNoErr);
    Map(ToArray<std::uint8_t>(kTpl), ToArray<std::uint8_t>(kSrc), 10, 9);
    Map(ToArray<std::int8_t>(kTpl), ToArray<std::int16_t>(kSrc), 10, 9);
    int after = 0;
    ASSERT_EQ(ippGetNumThreads(&after), ippStsNoErr);
    EXPECT_EQ(after, 3);
    // And after a refused call.
    const Array taller = ToArray<std::uint8_t>(Make(14, 2, [](int i, int) { return i; }));
    const Array src = ToArray<std::uint8_t>(kSrc);
    ErrorOf("SAD2Mex", 1, {taller.get(), src.get()});
    ASSERT_EQ(ippGetNumThreads(&after), ippStsNoErr);
    EXPECT_EQ(after, 3);
    ippSetNumThreads(saved);
}

TEST_F(SAD2, SameMapWithOneAndFourThreads) {
    const Matrix s = Make(150, 90, [](int i, int j) { return (i * 31 + j * 17 + i * j) % 251; });
    const Matrix t = Make(9, 7, [](int i, int j) { return (i * 13 + j * 41) % 97; });
    const Array tpl = ToArray<std::uint8_t>(t), src = ToArray<std::uint8_t>(s);
    SetPool(1);
    const std::vector<double> one = Map(tpl, src, 142, 84);
    SetPool(4);
    const std::vector<double> four = Map(tpl, src, 142, 84);
    SetPool(1);
    EXPECT_EQ(one, four);
    const Matrix expected = NaiveMap(s, t, kValid, AbsDiff);
    EXPECT_EQ(four, expected.v);
}

TEST_F(SAD2, TemplateWithoutRowsGivesZeros) {
    const Array tpl = zoraru::MakeNumeric<std::uint8_t>({}, {0, 3});
    EXPECT_EQ(Map(tpl, ToArray<std::uint8_t>(kSrc), 14, 9), std::vector<double>(126, 0.0));
}

TEST_F(SAD2, Messages) {
    const Array tpl = ToArray<std::uint8_t>(kTpl), src = ToArray<std::uint8_t>(kSrc);
    const Array wider = ToArray<std::uint8_t>(Make(2, 12, [](int i, int j) { return i + j; }));
    const Array nan = zoraru::MakeNumeric<double>({1, NAN, 3, 4}, {2, 2});
    const struct {
        int nlhs;
        std::vector<const mxArray*> inputs;
        std::string message;
    } cases[] = {
        {0, {tpl.get(), src.get()}, Msg("SAD: number of output arguments must be at least 1.")},
        {1, {tpl.get()}, Msg("SAD: number of input arguments must be at least 2.")},
        {1, {tpl.get(), src.get(), src.get()}, Msg("SAD: number of input arguments must be at most 2.")},
        {1, {wider.get(), src.get()},
         Msg("Template image cannot be larger from the source image in both width and height")},
        {1, {nan.get(), src.get()}, Msg("Error while checking input argument #1, \"Tpl\"\nExpecting finite values.")},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf("SAD2Mex", c.nlhs, c.inputs), c.message);
}

}  // namespace
